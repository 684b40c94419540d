// Root of the topology operators whose outcome is one topology object:
// built with its inputs, run once with Execute, and only when that returned
// true asked for the result. It adds nothing but GetResult: no fields, and
// the status of HevKrOperator (0) unless an operator keeps one of its own.
//
// Most operators under it are shells over an implementation object: without
// their main input (or without a factory bound to it) they have no
// implementation, Execute answers false and GetResult hands nothing out.
// A result handed out lives on its own: each GetResult of a shell wraps the
// implementation's result into a new handle.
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
