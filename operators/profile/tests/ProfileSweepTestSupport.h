// Shared set-up of the profile sweep tests: curve and surface bodies made
// through the bound factory, and a profile operator filled through the
// base's setters the way the profile feature fills it before a run.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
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

// The exact circle of the radius about the centre in the plane of the two
// unit axes, starting on the first axis: rational quadratic, four quarters.
inline HevKrRefPtr<KrxNurbsMonoForm> ExactCircle(const Krx3DPoint& centre, double radius, const Krx3DVector& x,
                                                 const Krx3DVector& y) {
    const double knots[5] = {0.0, 1.0, 2.0, 3.0, 4.0};
    const int mults[5] = {3, 2, 2, 2, 3};
    const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    std::vector<double> values;
    for (int i = 0; i < 9; ++i) {
        const double w = i % 2 == 0 ? 1.0 : std::sqrt(0.5);
        const Krx3DPoint p = centre + x * (radius * cx[i]) + y * (radius * cy[i]);
        values.insert(values.end(), {w * p[0], w * p[1], w * p[2], w});
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(3, 5, knots, mults), 4, 1, true);
}

// A cubic of the given spans fitted through 400 points of the helix of the
// radius about the z axis, rising by the pitch per turn, over the turns,
// starting at (radius, 0, 0).
inline HevKrRefPtr<KrxNurbsMonoForm> Helix(double radius, double pitch, double turns, int spans) {
    const int samples = 400;
    std::vector<double> parameters, values;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / (samples - 1);
        const double a = 2.0 * M_PI * turns * t;
        parameters.push_back(t);
        values.insert(values.end(), {radius * std::cos(a), radius * std::sin(a), pitch * turns * t});
    }
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
    KrxMonoFormFitting fitting(KrxKnotVector(4, spans + 1, knots.data(), mults.data()), 3, 1, samples, parameters,
                               values, 1);
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (fitting.Solve()) fitting.GetResult(curve);
    return curve;
}

// The point and the unit tangent of a curve at t.
inline void PointAndTangent(const KrxNurbsMonoForm& curve, double t, Krx3DPoint& point, Krx3DVector& tangent) {
    double p[3], d[3];
    curve.EvaluateFormRaw(t, false, 0, p, d);
    point = Krx3DPoint(p);
    tangent = Krx3DVector(d[0], d[1], d[2]);
    tangent.Normalize();
}

// The exact circle of the radius about the spine's start point in the plane
// normal to the spine there, starting on the side of the spine's tangent x z
// (or x y where the tangent runs along z).
inline HevKrRefPtr<KrxNurbsMonoForm> NormalCircle(const KrxNurbsMonoForm& spine, double radius) {
    Krx3DPoint p;
    Krx3DVector t;
    PointAndTangent(spine, spine.GetStartParameter(), p, t);
    Krx3DVector across = t.Cross(Krx3DVector(0, 0, 1));
    if (across.Length() < 1e-6) across = t.Cross(Krx3DVector(0, 1, 0));
    across.Normalize();
    Krx3DVector up = across.Cross(t);
    up.Normalize();
    return ExactCircle(p, radius, across, up);
}

// A dense polyline of a curve, for distances measured apart from the
// operator: the largest distance from its chords to the curve is far below
// the tolerances the tests check.
struct DensePolyline {
    std::vector<Krx3DPoint> points;

    DensePolyline(const KrxNurbsMonoForm& curve, int segments) {
        const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
        for (int k = 0; k <= segments; ++k) {
            double p[3];
            curve.EvaluateFormRaw(t0 + (t1 - t0) * k / segments, false, 0, p);
            points.emplace_back(p);
        }
    }

    // Distance of q from the polyline, by brute force over every chord.
    double Distance(const Krx3DPoint& q) const {
        double best = 1e300;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const Krx3DVector d = points[k + 1] - points[k];
            const Krx3DVector w = q - points[k];
            const double dd = d.Dot(d);
            const double s = dd > 0.0 ? std::min(1.0, std::max(0.0, w.Dot(d) / dd)) : 0.0;
            best = std::min(best, (w - d * s).Length());
        }
        return best;
    }
};

// Sample points of a surface on an (n + 1) x (m + 1) grid of its domain.
inline std::vector<Krx3DPoint> SurfaceGrid(const KrxNurbsDiPar& surface, int n, int m) {
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= m; ++j) {
            const double uv[2] = {u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / m};
            Krx3DPoint p;
            Krx3DVector normal;
            surface.EvaluatePointNormalTo(uv, p, normal);
            points.push_back(p);
        }
    }
    return points;
}

// How far the result lies off the canal surface of the radius about the
// spine: the largest | distance from the spine - radius | over 31 x 29
// samples of every face, against 20001 spine samples. -1 without a face.
inline double CanalDeviation(const HevKrRefPtr<HevKrTopObject>& result, const DensePolyline& spine, double radius) {
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(result);
    double worst = surfaces.empty() ? -1.0 : 0.0;
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        for (const Krx3DPoint& q : SurfaceGrid(*s, 30, 28)) {
            worst = std::max(worst, std::fabs(spine.Distance(q) - radius));
        }
    }
    return worst;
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
    // 0: the orders below; otherwise cubic (the profile feature's default).
    int orderTypeProfile = 0, orderTypeSpine = 0;
    int orderProfile = 6, orderSpine = 6;
    // The profile feature's default is off: the sections are sampled.
    bool approxDerivatives = true;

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
        op->SetOrders(orderProfile, orderSpine, orderTypeProfile, orderTypeSpine, true, false);
        op->SetTolerances(approxTolerance, 0.5, 0.00872664626, 0.000174532925, 0.5, approxDerivatives, false, false);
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
