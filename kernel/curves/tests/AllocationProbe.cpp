// The replacement of the global operator new family for the whole test
// executable, counting while an AllocationProbe is alive on the thread.
#include "kernel/curves/tests/AllocationProbe.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long g_allocations = 0;
thread_local bool g_counting = false;

void* Allocate(std::size_t size) noexcept {
    if (g_counting) {
        ++g_allocations;
    }
    return std::malloc(size != 0 ? size : 1);
}

}  // namespace

AllocationProbe::AllocationProbe() {
    g_allocations = 0;
    g_counting = true;
}

AllocationProbe::~AllocationProbe() { g_counting = false; }

long AllocationProbe::Count() const { return g_allocations; }

void AllocationProbe::Reset() { g_allocations = 0; }

// Kept out of line so that the compiler pairs the calls by their names and
// not by the malloc and free inside.
__attribute__((noinline)) void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
