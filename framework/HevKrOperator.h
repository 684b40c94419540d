// Root of the run-once computations: created with its inputs, configured,
// run once with Execute, then asked for its status and results.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrOperator, HevKrBaseUnknown)

public:
    HevKrOperator() = default;
    ~HevKrOperator() override = default;

    virtual bool Execute() = 0;
    // The base keeps no status; operators with a richer outcome override it.
    virtual int GetStatus() { return 0; }
};
