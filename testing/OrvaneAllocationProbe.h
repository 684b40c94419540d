// Heap allocation counter for the checks that a hot path allocates nothing.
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
    // Counts from 0 again.
    void Reset();

    // Allocations of the whole process so far (never decreases).
    static long Total();

private:
    long m_start;
};

}  // namespace OrvaneTesting
