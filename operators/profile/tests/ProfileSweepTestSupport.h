// Shared set-up of the profile sweep tests: curve and surface bodies made
// through the bound factory, and a profile operator filled through the
// base's setters the way the profile feature fills it before a run.
#pragma once

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrProfileTopOperator320.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace ProfileSweepTest {

inline HevKrRefPtr<HevKrTopObject> CurveBody(const HevKrRefPtr<KrxNurbsMonoForm>& curve) {
    return HevKrRefPtr<HevKrTopObject>(
        GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(curve), false));
}

// A curve through the control points on the knots (order, distinct knots
// and multiplicities given).
inline HevKrRefPtr<KrxNurbsMonoForm> Curve(int order, const std::vector<double>& knots,
                                           const std::vector<int>& multiplicities,
                                           const std::vector<Krx3DPoint>& points) {
    const KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
    std::vector<double> values;
    for (const Krx3DPoint& p : points)
        for (int k = 0; k < 3; ++k) values.push_back(p[k]);
    return HevKrMakeRef<KrxNurbsMonoForm>(values, kv, 3, 1, false);
}

// The straight line from a to b as a cubic Bezier curve.
inline HevKrRefPtr<KrxNurbsMonoForm> Line(const Krx3DPoint& a, const Krx3DPoint& b) {
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 4; ++i) points.push_back(a + (b - a) * (i / 3.0));
    return Curve(4, {0.0, 1.0}, {4, 4}, points);
}

// The circle of the radius about the centre in the plane of the two unit
// axes, starting on the first axis.
inline HevKrRefPtr<KrxNurbsMonoForm> Circle(const Krx3DPoint& centre, double radius, const Krx3DVector& x,
                                            const Krx3DVector& y) {
    const KrxCircle circle(centre.GetData(), radius, x.GetData(), y.GetData(), false, 0.0, 2.0 * M_PI);
    return HevKrMakeRef<KrxNurbsMonoForm>(circle, false);
}

// The kernel surfaces of the result body's faces.
inline std::vector<HevKrRefPtr<KrxNurbsDiPar>> ResultSurfaces(const HevKrRefPtr<HevKrTopObject>& result) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    HevKrRefPtr<HevKrTopBody> body(result);
    if (!body) return surfaces;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (face && face->GetTrimmedSurface(surface, true) && surface) surfaces.push_back(surface);
    }
    return surfaces;
}

struct Sweep {
    HevKrRefPtr<HevKrTopObject> spine, spineSupport, profile, profileEnd;
    HevKrRefPtr<HevKrTopObject> guide, guideSupport, guide2, guide2Support;
    int guideContinuity = 0, guide2Continuity = 0;
    bool trimProfile = false;
    bool guideScaling = false;
    int scalingType = 1;
    int planeUType = 4, planeVType = 1, planeWType = 2;
    int planeUStrongness = 2, planeVStrongness = 0, planeWStrongness = 1;
    bool positioning = false;
    KrxMatPlane startPlane, endPlane;
    double rotation = 0.0, rotationEnd = 0.0;
    int originType = 0, originTypeEnd = 0;
    double approxTolerance = 0.005;
    std::vector<KrxCouplingData> couplings;
    bool sTypeLaws = false;
    bool segmentBoundaryNormalAdjust = false;

    // A fresh operator filled as the profile feature fills it.
    HevKrRefPtr<HevKrProfileTopOperator320> Make() const {
        HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
        HevKrRefPtr<HevKrProfileTopOperator> made;
        CreateProfileTopOperator(made, config.Get());
        HevKrRefPtr<HevKrProfileTopOperator320> op(made);
        op->SetInputs(spine.Get(), spineSupport.Get(), profile.Get(), profileEnd.Get(), nullptr);
        op->SetGuides(guide.Get(), guideSupport.Get(), guide2.Get(), guide2Support.Get(), trimProfile);
        op->SetProfileSupports(nullptr, nullptr);
        op->SetGuideContinuities(guideContinuity, guide2Continuity);
        op->SetEndConditions(0, 0, false, false);
        op->SetGuideScaling(guideScaling, scalingType);
        op->SetPlanes(planeUType, planeVType, planeWType, planeUStrongness, planeVStrongness, planeWStrongness,
                      positioning, startPlane, endPlane, rotation, rotationEnd, originType, originTypeEnd);
        op->SetSpineSmoothing(false, false, 0.0, true, false, 2, 0);
        op->SetOrders(6, 6, 0, 0, true, false);
        op->SetTolerances(approxTolerance, 0.5, 0.00872664626, 0.000174532925, 0.5, true, false, false);
        op->SetParameterCorrection(true);
        op->SetTestOutput(false);
        op->SetCouplings(couplings);
        op->sTypeLaws = sTypeLaws;
        op->segmentBoundaryNormalAdjust = segmentBoundaryNormalAdjust;
        return op;
    }

    // Runs once and, when the run asks for it, a second time (as the
    // feature does); the result of the last run.
    HevKrRefPtr<HevKrTopObject> Run(HevKrProfileTopOperator320& op, int* runs = nullptr) const {
        HevKrRefPtr<HevKrTopObject> result;
        op.Run(result);
        int count = 1;
        if (op.rerunRequested) {
            op.Run(result);
            ++count;
        }
        if (runs != nullptr) *runs = count;
        return result;
    }
};

}  // namespace ProfileSweepTest
