// The offset-curve runs of the blend's edge chains, open to replacement so
// that what a side's chain asks of the offset-curve operator can be seen and
// answered without the operator (which computes no offset curve).
#pragma once

#include <functional>

#include "topology/HevKrTopObject.h"

// One run of the offset-curve operator: the side's chain on its support,
// offset by the start and end values under the law type.
struct RynBlendOffsetAttempt {
    HevKrRefPtr<HevKrTopObject> chain;
    HevKrRefPtr<HevKrTopObject> support;
    double startValue = 0.0;
    double endValue = 0.0;
    int lawType = 0;
};

// True with the offset chain in `result`; false when the run gave nothing.
using RynBlendOffsetRunner =
    std::function<bool(const RynBlendOffsetAttempt& attempt, HevKrRefPtr<HevKrTopObject>& result)>;

// Replaces the runs of every blend's offset-curve case; an empty runner puts
// the offset-curve operator back.
void SetBlendOffsetRunner(RynBlendOffsetRunner runner);
