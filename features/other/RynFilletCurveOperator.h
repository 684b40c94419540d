// The build operator of the fillet-curve feature ("HevKrFilletCurve"): a
// curve between two planar curves, a straight chamfer ("Continuity" 0), an
// order-6 circular arc (1) or a curvature-continuous profile (2 and 3),
// optionally through a picked point instead of at a given radius, and
// optionally trimming both inputs back to the fillet.
//
// The fillet's centre is where the two input curves, each offset by the
// effective radius to the side its "Offset1"/"Offset2" direction gives,
// meet; the feet of that centre on the inputs are the fillet's ends. The
// offsets are the free edges of flanges laid along the inputs. The
// effective radius is "Radius" times 1.5 for the G2 profile and 1.875 for
// the G3 profile (the profiles' curvature ratios), so that their extremal
// curvature matches the circle of "Radius".
//
// Every failure answers 3 with an empty result cell; the user-visible ones
// post their key in "ZorFilletCurveDlgWnd".
#pragma once

#include "features/surface/RynDatumModelingOperator.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopBody.h"

class HevKrParFactory;

class RynFilletCurveOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynFilletCurveOperator, RynDatumModelingOperator)

public:
    static constexpr const char* kMessageTable = "ZorFilletCurveDlgWnd";

    // Registers the template of "HevKrFilletCurve" once.
    RynFilletCurveOperator();
    ~RynFilletCurveOperator() override;
    RynFilletCurveOperator(const RynFilletCurveOperator&) = delete;
    RynFilletCurveOperator& operator=(const RynFilletCurveOperator&) = delete;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with the fillet (and the kept pieces of trimmed inputs) in the
    // result cell, 3 without a result. The mode is not read.
    int Execute(int mode) override;
    // Both curves give a topology object.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // ---- services of the dialog controller
    // Whether the two curves can be filleted at the current radius: both
    // present, not all control points on one line ("CurvesAreCollinear"),
    // all of them in one plane ("CurvesNotPlanar"), the curves no farther
    // apart than the effective radius ("RadiusTooSmall", also for a radius
    // that is not a positive number). Posts its messages itself.
    bool CheckInputs();
    // 1 when the "Point" input lies nearer to the first curve, 2 when nearer
    // to the second (ties go to the second), 0 when it cannot tell. The foot
    // on the nearer curve and its parameter on that curve's edge curve go
    // out.
    int FindNearestCurve(const HevKrRefPtr<HevKrTopBody>& curve1, const HevKrRefPtr<HevKrTopBody>& curve2,
                         double& parameter, Krx3DPoint& point);
    // The curve offset by the distance to the side of the direction (empty
    // when no offset could be made). A fresh flange operator is kept for
    // each computation.
    void ComputeOffsetCurve(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& curve, double distance,
                            const Krx3DVector& direction);

    // The factor of the effective radius for a continuity.
    static double ContinuityFactor(int continuity);
    HevKrTopFlangeOperator* GetTopFlangeOperator() const { return m_flange.Get(); }

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

private:
    int Build();
    double EffectiveRadius() const;
    // The control points of the fillet between H (tangent T1) and E (T2) on
    // the edge curves K1 and K2 at t1 and t2; false when none can be made.
    bool FilletControlPoints(int continuity, const KrxCurve& k1, double t1, const KrxCurve& k2, double t2,
                             std::vector<Krx3DPoint>& points);
    // The piece of the curve that stays when it is trimmed at the split
    // point, on the side away from the fillet's tangent point.
    HevKrRefPtr<HevKrTopBody> KeptPiece(const HevKrRefPtr<HevKrTopBody>& curve, const Krx3DPoint& split,
                                        const Krx3DPoint& tangentPoint);

    HevKrRefPtr<HevKrTopFlangeOperator> m_flange;
};
