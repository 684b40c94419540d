// The surface difference morphing that the system creates (through
// CreateDiParMorphing). It differs from KrxDiParMorphing::Run in the knot
// vectors only: with the target-knots flag the result is re-interpolated on
// T's own knot vectors (with T's orders), and then always re-fitted, even
// when S and T do not differ; without the flag it behaves as the base.
#pragma once

#include "kernel/continuity/KrxDiParMorphing.h"

class KrxDiParMorphing120 : public KrxDiParMorphing {
    HEVKR_DECLARE_CLASS(KrxDiParMorphing120, KrxDiParMorphing)
public:
    explicit KrxDiParMorphing120(const HevKrRefPtr<HevKrConfig>& config);
    ~KrxDiParMorphing120() override;

    // Status as KrxMorphStatus. With the flag and no samples: kMorphNoSamples.
    int Run() override;
};
