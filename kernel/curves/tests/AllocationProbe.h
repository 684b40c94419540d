// Allocation counter for the allocation-free checks of the hot paths. The
// test executable replaces the global operator new family once
// (AllocationProbe.cpp); while a probe is alive, every allocation made on the
// probe's thread is counted.
#pragma once

class AllocationProbe {
public:
    // Starts counting from 0 on the calling thread.
    AllocationProbe();
    // Stops counting.
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    // Allocations since construction (or the last Reset).
    long Count() const;
    void Reset();
};
