// The counting replacement of the global operator new/delete family. Kept in
// the same translation unit as AllocationProbe so that using the probe links
// it in.
#include "testing/OrvaneAllocationProbe.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised: allocations made before main are counted safely.
std::atomic<long> g_allocations{0};
std::atomic<long long> g_liveBytes{0};
// One peak for the whole process: constructing or resetting any probe sets it back to the current
// level, so probes that overlap share it.
std::atomic<long long> g_peakBytes{0};

// Sizes are what malloc_usable_size reports, not what was asked for, because Free receives only a
// pointer and must subtract the same amount. Null from a failed allocation passes through without
// changing the byte counters.
void* Counted(void* p) noexcept {
    if (p != nullptr) {
        const long long now =
            g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed) +
            static_cast<long long>(malloc_usable_size(p));
        long long peak = g_peakBytes.load(std::memory_order_relaxed);
        // A failed exchange reloads peak, so the loop ends once this thread has stored its value
        // or another has stored one at least as high.
        while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
    return p;
}

void Free(void* p) noexcept {
    if (p != nullptr) {
        // The size has to be read before std::free, after which p may no longer be inspected.
        g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
        std::free(p);
    }
}

void* Allocate(std::size_t size) noexcept {
    // Counts attempts, so a failed allocation is included. malloc(0) may return null, which
    // AllocateOrThrow would take for a failure, hence the 1 below.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return Counted(std::malloc(size != 0 ? size : 1));
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(alignment);
    if (a < sizeof(void*)) {
        a = sizeof(void*);
    }
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = ((size != 0 ? size : 1) + a - 1) / a * a;
    // Rounding example: 20 bytes at alignment 16 become (20 + 15) / 16 * 16 = 32, and 0 bytes at
    // alignment 64 become 64.
    return Counted(std::aligned_alloc(a, rounded));
}

// The nothrow operators hand on the null from Allocate; plain operator new must throw instead,
// which this layer adds.
void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

namespace OrvaneTesting {

// The counters are never zeroed; each probe keeps its own baseline and reports differences, which
// include the allocations of all threads.
AllocationProbe::AllocationProbe() : m_start(Total()), m_startBytes(g_liveBytes.load()) {
    g_peakBytes.store(m_startBytes);
}

long AllocationProbe::Count() const { return Total() - m_start; }

void AllocationProbe::Reset() {
    m_start = Total();
    m_startBytes = g_liveBytes.load();
    g_peakBytes.store(m_startBytes);
}

// Negative when blocks older than the baseline were freed since: 1000 bytes at the start with 200
// of them freed gives -200.
long long AllocationProbe::LiveBytes() const { return g_liveBytes.load() - m_startBytes; }

// Freeing does not lower it: 500 bytes allocated and freed, then 300 allocated, gives a peak of
// 500 while LiveBytes is 300.
long long AllocationProbe::PeakBytes() const { return g_peakBytes.load() - m_startBytes; }

long AllocationProbe::Total() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace OrvaneTesting

// Kept out of line so that the compiler pairs the calls by their names and
// not by the malloc and free inside.
__attribute__((noinline)) void* operator new(std::size_t size) { return AllocateOrThrow(size); }
__attribute__((noinline)) void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
__attribute__((noinline)) void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t alignment,
                                             const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
__attribute__((noinline)) void* operator new[](std::size_t size, std::align_val_t alignment,
                                               const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

// All delete forms end in Free, since std::free releases blocks from both malloc and
// aligned_alloc; size and alignment arguments are not needed. Replace them only together with the
// new forms, or Free would subtract bytes that Counted never added.
__attribute__((noinline)) void operator delete(void* p) noexcept { Free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { Free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { Free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { Free(p); }
// The nothrow forms run when a constructor throws after a nothrow new.
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
__attribute__((noinline)) void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
__attribute__((noinline)) void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
__attribute__((noinline)) void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Free(p);
}
