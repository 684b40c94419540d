// The build operator of the point creation feature ("HevKrXPointCreation"):
// a point on or near the picked object (the pick point, its foot point, the
// start, middle or end of a curve or the corner of a surface), or at the
// typed coordinates when nothing is picked. A point taken from the input
// is written back into the coordinates.
#pragma once

#include "framework/HevKrString.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrFeatureInput;
class HevKrParFactory;
class HevKrTopBody;
class Krx3DPoint;

class RynPointCreationOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynPointCreationOperator, HevKrBuildOperator)

public:
    // Registers the parameter template on first use.
    RynPointCreationOperator();
    ~RynPointCreationOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with a point body as result, 3 without one (typed coordinates that
    // are not finite numbers). The mode is not read.
    int Execute(int mode) override;
    bool HasRequiredInputs() override { return true; }
    HevKrWString GetFeatureType() const override;

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

    // The point the picked object gives for the list's "Type", "Distance",
    // "DistanceValue", "DistanceUnit" and "VMax"; false when nothing of it
    // can be read (the coordinates are used then).
    bool PointFromInput(Krx3DPoint& out);

private:
    HevKrFeatureInput* FindInput(const char16_t* name) const;
    bool PointOnCurve(const HevKrTopBody& body, int type, Krx3DPoint& out) const;
    bool PointOnSurface(const HevKrTopBody& body, int type, const Krx3DPoint& pick, Krx3DPoint& out) const;
};
