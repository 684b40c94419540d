// Shared set-up of the profile sweep tests: curve and surface bodies made
// through the bound factory, and a profile operator filled through the
// base's setters the way the profile feature fills it before a run.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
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
    // Blocks of kBlock chords: the first point of each and the length of its
    // chords, which bound how close any of them can come to a point.
    static constexpr std::size_t kBlock = 64;
    std::vector<double> blockLength;

    DensePolyline(const KrxNurbsMonoForm& curve, int segments) {
        const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
        for (int k = 0; k <= segments; ++k) {
            double p[3];
            curve.EvaluateFormRaw(t0 + (t1 - t0) * k / segments, false, 0, p);
            points.emplace_back(p);
        }
        for (std::size_t first = 0; first + 1 < points.size(); first += kBlock) {
            double length = 0.0;
            for (std::size_t k = first; k < std::min(first + kBlock, points.size() - 1); ++k) {
                length += points[k].DistanceTo(points[k + 1]);
            }
            blockLength.push_back(length);
        }
    }

    // Squared distance of q from the chords first .. last - 1.
    double SquaredDistance(const Krx3DPoint& q, std::size_t first, std::size_t last) const {
        double best = 1e300;
        for (std::size_t k = first; k < last; ++k) {
            const Krx3DPoint& a = points[k];
            const Krx3DPoint& b = points[k + 1];
            const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double w[3] = {q[0] - a[0], q[1] - a[1], q[2] - a[2]};
            const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            const double wd = w[0] * d[0] + w[1] * d[1] + w[2] * d[2];
            const double s = dd > 0.0 ? std::min(1.0, std::max(0.0, wd / dd)) : 0.0;
            const double e[3] = {w[0] - d[0] * s, w[1] - d[1] * s, w[2] - d[2] * s};
            best = std::min(best, e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        }
        return best;
    }

    // Distance of q from the polyline: every chord of every block that can
    // hold a nearer point than found so far (the block nearest by its bound
    // first).
    double Distance(const Krx3DPoint& q) const {
        const std::size_t blocks = blockLength.size();
        thread_local std::vector<double> bounds;
        bounds.resize(blocks);
        auto chords = [&](std::size_t i) {
            return SquaredDistance(q, i * kBlock, std::min((i + 1) * kBlock, points.size() - 1));
        };
        std::size_t nearest = 0;
        for (std::size_t i = 0; i < blocks; ++i) {
            bounds[i] = std::max(0.0, q.DistanceTo(points[i * kBlock]) - blockLength[i]);
            if (bounds[i] < bounds[nearest]) nearest = i;
        }
        double best = blocks > 0 ? chords(nearest) : 1e300;
        for (std::size_t i = 0; i < blocks; ++i) {
            if (i != nearest && bounds[i] * bounds[i] < best) best = std::min(best, chords(i));
        }
        return std::sqrt(best);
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

// The largest of f over a surface, searched where it is largest: f at
// `perSpan` steps over every knot span in both directions (each inner knot
// line from both sides), then a compass search (eight directions, halving
// steps, inside the domain) from the largest few samples. f takes a point
// of the surface.
template <typename F>
double LargestOverSurface(const KrxNurbsDiPar& surface, int perSpan, F f) {
    const KrxKnotVector& ku = surface.GetKnotVectorU();
    const KrxKnotVector& kv = surface.GetKnotVectorV();
    struct Sample {
        double value, u, v;
        bool leftU, leftV;
    };
    auto at = [&](double u, double v, bool leftU, bool leftV) {
        const double uv[2] = {u, v};
        double S[3];
        surface.EvaluateRaw(uv, leftU, leftV, S);
        return f(Krx3DPoint(S));
    };
    auto steps = [perSpan](const KrxKnotVector& k) {
        std::vector<std::pair<double, bool>> out;
        for (int i = 0; i + 1 < k.GetNumberOfKnots(); ++i) {
            for (int j = 0; j <= perSpan; ++j) {
                out.emplace_back(k.GetKnot(i) + (k.GetKnot(i + 1) - k.GetKnot(i)) * j / perSpan, j == perSpan);
            }
        }
        return out;
    };
    std::vector<Sample> samples;
    for (const auto& u : steps(ku)) {
        for (const auto& v : steps(kv)) samples.push_back({at(u.first, v.first, u.second, v.second), u.first,
                                                           v.first, u.second, v.second});
    }
    if (samples.empty()) return -1.0;
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.value > b.value; });
    double worst = samples.front().value;
    const double du = (ku.GetLastKnot() - ku.GetFirstKnot()) / (perSpan * std::max(1, ku.GetNumberOfKnots() - 1));
    const double dv = (kv.GetLastKnot() - kv.GetFirstKnot()) / (perSpan * std::max(1, kv.GetNumberOfKnots() - 1));
    for (std::size_t k = 0; k < std::min<std::size_t>(4, samples.size()); ++k) {
        double u = samples[k].u, v = samples[k].v, value = samples[k].value;
        for (double h = 0.5; h > 1e-4; h *= 0.5) {
            bool moved = true;
            while (moved) {
                moved = false;
                for (int d = 0; d < 8; ++d) {
                    const double a = d * M_PI / 4.0;
                    const double nu = std::min(ku.GetLastKnot(), std::max(ku.GetFirstKnot(), u + h * du * std::cos(a)));
                    const double nv = std::min(kv.GetLastKnot(), std::max(kv.GetFirstKnot(), v + h * dv * std::sin(a)));
                    const double w = at(nu, nv, nu < u, nv < v);
                    if (w > value) {
                        value = w;
                        u = nu;
                        v = nv;
                        moved = true;
                    }
                }
            }
        }
        worst = std::max(worst, value);
    }
    return worst;
}

// How far the result lies off the canal surface of the radius about the
// spine: the largest | distance from the spine - radius | over every face,
// searched where it is largest (LargestOverSurface, four steps per span),
// against the dense spine polyline. -1 without a face.
inline double CanalDeviation(const HevKrRefPtr<HevKrTopObject>& result, const DensePolyline& spine, double radius) {
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(result);
    double worst = surfaces.empty() ? -1.0 : 0.0;
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        worst = std::max(worst, LargestOverSurface(*s, 4, [&](const Krx3DPoint& q) {
                             return std::fabs(spine.Distance(q) - radius);
                         }));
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
