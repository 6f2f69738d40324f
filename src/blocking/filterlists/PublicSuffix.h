#pragma once

#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

namespace filterlists {

// The registrable domain of a host ("news.bbc.co.uk" -> "bbc.co.uk"), which
// tells first-party requests from third-party ones. The rules come from
// Debian's public suffix list; without it, the last two labels, or three
// after a well-known second-level suffix such as co.uk.
// A hash of a domain name read from its end (FNV-1a): extending a suffix by
// one character to the left is one more step, so the suffixes of a host
// that start at a label all come from one pass over it.
constexpr std::uint64_t kRightHashSeed = 1469598103934665603ull;
inline std::uint64_t rightHashStep(std::uint64_t h, char c)
{
    return (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
}
std::uint64_t hashFromRight(std::string_view name);

class PublicSuffixList
{
public:
    static const PublicSuffixList &instance();

    explicit PublicSuffixList(std::string_view datText);
    PublicSuffixList(); // the fallback rules only

    bool hasFullList() const { return full_; }
    std::string_view publicSuffix(std::string_view host) const;
    std::string_view registrableDomain(std::string_view host) const;
    // The same for a host whose public suffix is already known.
    static std::string_view registrableDomainOf(std::string_view host, std::string_view suffix);

private:
    enum Kind : std::uint8_t { Rule = 1, Wildcard = 2, Exception = 4 };
    // One open-addressing table for all three kinds of rule, keyed by a hash
    // of the name that can be taken from the right, so that all the suffixes
    // of a host are hashed in one pass over it. Names are kept to rule out
    // a collision.
    struct Slot
    {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;
        std::uint16_t length = 0;
        std::uint8_t kinds = 0;
    };
    std::vector<Slot> slots_;
    std::string names_;
    std::size_t used_ = 0;
    bool full_ = false;

    void add(std::string_view name, Kind kind);
    std::uint8_t kindsOf(std::string_view name, std::uint64_t hash) const;
    void grow();
};

bool isIpAddress(std::string_view host);

} // namespace filterlists
