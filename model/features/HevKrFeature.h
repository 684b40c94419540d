// The feature handle a build operator works for. Only its declaration is
// needed by the feature tree so far.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrFeature : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrFeature, HevKrBaseUnknown)

    HevKrFeature() = default;
    ~HevKrFeature() override = default;
};
