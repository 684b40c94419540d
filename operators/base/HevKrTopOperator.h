// Root of the topology operators whose outcome is one topology object:
// built with its inputs, run once with Execute, and only when that returned
// true asked for the result.
#pragma once

#include "framework/HevKrOperator.h"
#include "topology/HevKrTopObject.h"

class HevKrTopOperator : public HevKrOperator {
    HEVKR_DECLARE_CLASS(HevKrTopOperator, HevKrOperator)

public:
    HevKrTopOperator() = default;
    ~HevKrTopOperator() override = default;

    // Hands out the result with a reference added; what `result` held
    // before is released. Each operator says what an absent result does to
    // the slot.
    virtual void GetResult(HevKrRefPtr<HevKrTopObject>& result) = 0;
};
