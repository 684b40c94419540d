// Highlight lines: reflection-like stripes on the analysed surfaces. The
// mapping holds the stripe frame (a light direction with two cross axes) and
// the options and lets the kernel's highlight mapping compute each vertex's
// texture coordinate from its normal; the operation reads the parameters,
// builds the stripe texture and feeds the mapping.
#pragma once

#include "analysis/shading/HevKrHighlightsMapping.h"
#include "analysis/shading/HevKrShadingOperation.h"

class HevKrHighlightsOperation : public HevKrShadingOperation {
    HEVKR_DECLARE_CLASS(HevKrHighlightsOperation, HevKrShadingOperation)

    explicit HevKrHighlightsOperation(const HevKrRefPtr<HevKrParList>& parameters);

    void UpdateMapping(int unused, bool dynamicUpdate) override;
    void UpdateMaterial(const HevKrRefPtr<HevKrSpecialMaterial>& material) override;
};
