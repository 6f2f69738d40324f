#pragma once

// The little-endian byte format of the compiled rule cache. A reader never
// trusts a length: every read is checked against what is left.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace filterlists {

std::uint64_t checksum64(const char *data, std::size_t size);

class ByteWriter
{
public:
    std::string bytes;

    void u8(std::uint8_t v) { bytes.push_back(char(v)); }
    void u16(std::uint16_t v) { raw(&v, sizeof v); }
    void u32(std::uint32_t v) { raw(&v, sizeof v); }
    void u64(std::uint64_t v) { raw(&v, sizeof v); }
    void str(std::string_view s)
    {
        u32(std::uint32_t(s.size()));
        bytes.append(s);
    }

private:
    void raw(const void *p, std::size_t n) { bytes.append(static_cast<const char *>(p), n); }
};

class ByteReader
{
public:
    ByteReader(const char *data, std::size_t size)
        : p_(data), end_(data + size) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return p_ == end_; }
    std::size_t left() const { return std::size_t(end_ - p_); }

    std::uint8_t u8() { std::uint8_t v = 0; raw(&v, 1); return v; }
    std::uint16_t u16() { std::uint16_t v = 0; raw(&v, sizeof v); return v; }
    std::uint32_t u32() { std::uint32_t v = 0; raw(&v, sizeof v); return v; }
    std::uint64_t u64() { std::uint64_t v = 0; raw(&v, sizeof v); return v; }
    std::string_view str()
    {
        const std::uint32_t n = u32();
        if (!ok_ || n > left()) {
            ok_ = false;
            return {};
        }
        std::string_view s(p_, n);
        p_ += n;
        return s;
    }
    // A count of items that each take at least `minBytes`: a damaged count
    // cannot make the reader reserve more than the data could hold.
    std::uint32_t count(std::size_t minBytes)
    {
        const std::uint32_t n = u32();
        if (!ok_ || std::size_t(n) * minBytes > left()) {
            ok_ = false;
            return 0;
        }
        return n;
    }

private:
    void raw(void *out, std::size_t n)
    {
        if (!ok_ || n > left()) {
            ok_ = false;
            return;
        }
        std::memcpy(out, p_, n);
        p_ += n;
    }

    const char *p_;
    const char *end_;
    bool ok_ = true;
};

} // namespace filterlists
