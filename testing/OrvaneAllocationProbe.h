// Heap allocation counter for the checks that a hot path allocates nothing,
// and heap byte counter for the checks that an input costs a bounded multiple
// of its size.
//
// OrvaneAllocationProbe.cpp replaces the global operator new/delete family
// (every non-aligned and aligned form) with versions that count each
// allocation of the process. orvane_testing is a static library, so the
// replacement is linked into a test executable only when that executable
// uses this probe; the counter and the replacement share one translation unit
// for that reason. The replacement allocates through malloc/free, so it also
// runs under the address and undefined-behaviour sanitizers.
#pragma once

namespace OrvaneTesting {

// Counts the heap allocations made by any thread while it is alive.
class AllocationProbe {
public:
    // Starts counting from 0.
    AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    // Allocations since construction (or the last Reset).
    long Count() const;
    // Counts from 0 again; the peak starts again from the bytes live now.
    void Reset();

    // Heap bytes live now beyond those live at construction (or the last
    // Reset), by the allocator's usable sizes; negative when more was freed.
    long long LiveBytes() const;
    // The most heap bytes live at any moment since construction (or the last
    // Reset), beyond those live then. The peak is one for the process: the
    // probe made or reset last starts it again.
    long long PeakBytes() const;

    // Allocations of the whole process so far (never decreases).
    static long Total();

private:
    long m_start;
    long long m_startBytes;
};

}  // namespace OrvaneTesting
