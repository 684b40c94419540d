// The build operator of the four-point patch ("HevKrX4PtPatch"): one
// untrimmed patch from picked points, four corners or two or three points
// from which the missing corners follow, bilinear in shape and raised to
// the chosen orders. The picks are consumed by every build, so the feature
// cannot be rebuilt later from its inputs; only the orders are stored.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrParFactory;

class RynSurfaceCreationOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynSurfaceCreationOperator, HevKrBuildOperator)

public:
    // Registers the parameter template on first use.
    RynSurfaceCreationOperator();
    ~RynSurfaceCreationOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when a patch was made; 3 when the picks give fewer than two or more
    // than four distinct corners, or the orders are not 2 to 16 (no result
    // then). The picks are cleared either way. The mode is not read.
    int Execute(int mode) override;
    // Always true: the picks are optional until the build.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // The corners from the picks of "SelectedPoints1" (or of
    // "SelectedPoints2" when the first holds none): two points give the
    // rectangle in the first axis with them as a diagonal, three the
    // parallelogram; other counts come back as they are.
    std::vector<Krx3DPoint> CollectCornerPoints() const;

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    HevKrFeatureInput* FindInput(const char16_t* name) const;
};
