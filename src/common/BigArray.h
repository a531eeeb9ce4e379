#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace trivenca {

// An allocator for arrays of millions of figures: large blocks are mapped on
// their own, so a freed block goes back to the system at once and a page
// costs nothing until it is written. Elements are left uninitialised by
// resize(n) (the caller fills them, usually on every core); a mapped block
// reads 0 until written.
template <class T> struct BigAllocator {
    using value_type = T;
    static constexpr std::size_t kMapped = std::size_t{2} << 20;

    BigAllocator() = default;
    template <class U> BigAllocator(const BigAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMapped) return std::allocator<T>().allocate(n);
        void* p =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMapped)
            std::allocator<T>().deallocate(p, n);
        else
            ::munmap(p, bytes);
    }
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U> bool operator==(const BigAllocator<U>&) const noexcept { return true; }
};

template <class T> using BigArray = std::vector<T, BigAllocator<T>>;

} // namespace trivenca
