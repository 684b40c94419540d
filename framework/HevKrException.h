// The single exception type of the kernel and the topology operators. Kernel
// value types and solvers throw it on degenerate input that has no result; the
// code that runs kernel steps catches it and turns it into a plain failure.
// It carries no message and no code: the catcher decides what the user hears.
#pragma once

class HevKrException {
public:
    HevKrException() = default;
    HevKrException(const HevKrException&) = default;
    HevKrException& operator=(const HevKrException&) = default;
    virtual ~HevKrException() = default;
};
