// The build operator of the iso-curve feature ("HevKrIsoCurve"): the
// iso-parametric curve of the selected surfaces through a position, along
// the U or the V direction of the surface there. The position is carried in
// "Position" from build to build; a pick point handed in through "Point" is
// moved there once.
#pragma once

#include "features/surface/RynDatumModelingOperator.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrParFactory;

class RynIsoCurveOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynIsoCurveOperator, RynDatumModelingOperator)

public:
    RynIsoCurveOperator();
    ~RynIsoCurveOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with a valid curve, 3 without (the mode is not read; no messages).
    int Execute(int mode) override;
    // "Surface" references something.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // The picked position: the first vertex of the object "Point" references
    // (the reference is kept), or, for an object without vertices, the pick
    // point of its first item, after which "Point" is emptied so that such a
    // pick is used once. False without an object.
    bool GetPickedPoint(Krx3DPoint& point);

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    static constexpr double kTolerance = 0.01;

private:
    int Build();
};
