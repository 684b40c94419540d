// The build operator of the intersection-point feature
// ("HevKrIntersectionPoint"): the point where a curve meets a reference curve
// or a reference surface, or, when two curves miss each other and the user
// allows it, a point at their closest approach.
#pragma once

#include "features/surface/RynDatumModelingOperator.h"

class HevKrParFactory;

class RynIntersectionPointOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynIntersectionPointOperator, RynDatumModelingOperator)

public:
    RynIntersectionPointOperator();
    ~RynIntersectionPointOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with a point, 3 without (the mode is not read). Curves farther apart
    // than kTouchDistance without "MinDistance", and a curve/surface
    // intersection that finds nothing, post "CurvesDoNotIntersect"
    // ("ZorIntersectionPointDlgWnd"); missing inputs and references of
    // other kinds answer 3 silently.
    int Execute(int mode) override;
    // Both "Curve" and "Reference" give a topology object.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    // Curves at most this far apart meet.
    static constexpr double kTouchDistance = 0.001;

private:
    int Build();
    int BuildOnCurve(const HevKrRefPtr<HevKrTopObject>& curve, const HevKrRefPtr<HevKrTopObject>& reference);
    int BuildOnSurface(const HevKrRefPtr<HevKrTopObject>& curve, const HevKrRefPtr<HevKrTopObject>& reference);
    void SetPoint(const Krx3DPoint& point);
};
