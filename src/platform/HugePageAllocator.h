#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

// An allocator for large lookup tables that are read at random: blocks of a
// megabyte or more are placed on 2 MiB boundaries and offered to the kernel
// for transparent huge pages, so a lookup after the caches went cold costs
// one memory access instead of a page-table walk and then the access.
template<typename T>
struct HugePageAllocator
{
    using value_type = T;

    HugePageAllocator() = default;
    template<typename U>
    HugePageAllocator(const HugePageAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kThreshold) {
            if (void *block = std::malloc(bytes))
                return static_cast<T *>(block);
            throw std::bad_alloc();
        }
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void *block = std::aligned_alloc(kHugePage, rounded);
        if (!block)
            throw std::bad_alloc();
        madvise(block, rounded, MADV_HUGEPAGE); // advice only: failure leaves normal pages
        return static_cast<T *>(block);
    }

    void deallocate(T *block, std::size_t) noexcept { std::free(block); }

    template<typename U>
    bool operator==(const HugePageAllocator<U> &) const noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;
    static constexpr std::size_t kThreshold = std::size_t(1) << 17;
};
