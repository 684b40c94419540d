// A family of spines for the profile sweep, shared by the tests and the
// benchmark: helices with their control points on the helix and fitted to
// points of it (several pitches and turns), a planar S-curve, waving planar
// spines of 1, 4 and 16 spans and a 3-D cubic. Each carries the exact circle
// in the plane normal to the spine at its start, and optionally a guide
// through the circle's start point that stays at the circle's radius from
// the spine in its normal planes, so that with and without the guide the
// exact sweep is the canal surface of the radius about the spine.
//
// The check of a result is the same for ours and for OpenCASCADE's pipe
// shell, and apart from both: every face sampled densely lies at the radius
// from the spine (against a dense polyline of it), and the exact section (the
// circle moved to the spine's point in its normal plane) at stations between
// the spine's knots lies on the result (each point projected onto the faces
// by OpenCASCADE).
#pragma once

#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "operators/profile/tests/ProfileSweepPeer.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "testing/OrvaneOcctTwins.h"

namespace ProfileSweepFamily {

struct Member {
    std::string name;
    HevKrRefPtr<KrxNurbsMonoForm> spine;
    double radius = 2.0;
    double tolerance = 0.005;
};

// Uniform knots of a clamped cubic of the given spans over [0, spans] or,
// with unit, over [0, 1].
inline void UniformKnots(int spans, bool unit, std::vector<double>& knots, std::vector<int>& mults) {
    knots.clear();
    mults.clear();
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(unit ? static_cast<double>(k) / spans : k);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
}

// A cubic of the given spans fitted (least squares, uniform knots on [0, 1])
// through `samples` points of f(t), t in [0, 1].
template <typename F>
HevKrRefPtr<KrxNurbsMonoForm> FittedCubic(int spans, int samples, F f) {
    std::vector<double> parameters, values;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / (samples - 1);
        const Krx3DPoint p = f(t);
        parameters.push_back(t);
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    std::vector<double> knots;
    std::vector<int> mults;
    UniformKnots(spans, true, knots, mults);
    KrxMonoFormFitting fitting(KrxKnotVector(4, spans + 1, knots.data(), mults.data()), 3, 1, samples, parameters,
                               values, 1);
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (fitting.Solve()) fitting.GetResult(curve);
    return curve;
}

inline Krx3DPoint HelixPoint(double radius, double pitch, double turns, double t) {
    const double a = 2.0 * M_PI * turns * t;
    return Krx3DPoint(radius * std::cos(a), radius * std::sin(a), pitch * turns * t);
}

// A cubic of the given spans whose control points lie on the helix, evenly
// in angle over the turns.
inline HevKrRefPtr<KrxNurbsMonoForm> HelixThroughControlPoints(double radius, double pitch, double turns, int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    UniformKnots(spans, false, knots, mults);
    std::vector<Krx3DPoint> points;
    const int n = spans + 3;
    for (int i = 0; i < n; ++i) points.push_back(HelixPoint(radius, pitch, turns, static_cast<double>(i) / (n - 1)));
    return ProfileSweepTest::Curve(4, knots, mults, points);
}

// A cubic of the given spans fitted to 400 points of the helix.
inline HevKrRefPtr<KrxNurbsMonoForm> FittedHelix(double radius, double pitch, double turns, int spans) {
    return FittedCubic(spans, 400, [=](double t) { return HelixPoint(radius, pitch, turns, t); });
}

// A planar cubic waving in Y along X, control points 10 apart.
inline HevKrRefPtr<KrxNurbsMonoForm> Waved(int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    UniformKnots(spans, false, knots, mults);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < spans + 3; ++i) points.emplace_back(10.0 * i, 6.0 * std::sin(0.8 * i), 0.0);
    return ProfileSweepTest::Curve(4, knots, mults, points);
}

// The family, spine by spine.
inline std::vector<Member> Family() {
    std::vector<Member> family;
    auto helix = [&](const std::string& name, const HevKrRefPtr<KrxNurbsMonoForm>& spine) {
        family.push_back({name, spine, 5.0, 0.01});
    };
    helix("helix, control points on it, 16 spans", HelixThroughControlPoints(40.0, 30.0, 1.0, 16));
    helix("helix, control points on it, 40 spans", HelixThroughControlPoints(40.0, 30.0, 1.0, 40));
    helix("helix fitted, pitch 30, 1 turn", FittedHelix(40.0, 30.0, 1.0, 37));
    // Pitch 12 leaves the tube of radius 5 a gap of 2 to the next turn.
    helix("helix fitted, pitch 12, 1 turn", FittedHelix(40.0, 12.0, 1.0, 37));
    helix("helix fitted, pitch 80, 1 turn", FittedHelix(40.0, 80.0, 1.0, 37));
    helix("helix fitted, pitch 30, 1/2 turn", FittedHelix(40.0, 30.0, 0.5, 19));
    helix("helix fitted, pitch 30, 2 turns", FittedHelix(40.0, 30.0, 2.0, 74));
    family.push_back({"planar S-curve, 8 spans",
                      FittedCubic(8, 400,
                                  [](double t) {
                                      return Krx3DPoint(80.0 * t + 6.0 * std::sin(2.0 * M_PI * t),
                                                        18.0 * std::sin(2.0 * M_PI * t), 0.0);
                                  }),
                      2.0, 0.005});
    for (int spans : {1, 4, 16}) {
        family.push_back({"waved, " + std::to_string(spans) + " span" + (spans > 1 ? "s" : ""), Waved(spans), 2.0,
                          0.005});
    }
    {
        std::vector<Krx3DPoint> points;
        for (int i = 0; i < 9; ++i) points.emplace_back(12.0 * i, 5.0 * std::sin(0.9 * i), 3.0 * std::cos(0.6 * i));
        std::vector<double> knots;
        std::vector<int> mults;
        UniformKnots(6, false, knots, mults);
        family.push_back({"3-D cubic, 6 spans", ProfileSweepTest::Curve(4, knots, mults, points), 2.0, 0.005});
    }
    return family;
}

// The unit normal of the spine at t that leans towards Z: Z less its part
// along the tangent (X where the tangent runs along Z).
inline void SpineFrame(const KrxNurbsMonoForm& spine, double t, Krx3DPoint& point, Krx3DVector& tangent,
                       Krx3DVector& up, Krx3DVector& across) {
    ProfileSweepTest::PointAndTangent(spine, t, point, tangent);
    Krx3DVector z(0, 0, 1);
    if (std::fabs(tangent.Dot(z)) > 0.999) z = Krx3DVector(1, 0, 0);
    up = z - tangent * tangent.Dot(z);
    up.Normalize();
    across = tangent.Cross(up);
    across.Normalize();
}

// The exact circle about the spine's start in its normal plane, starting on
// the side that leans towards Z.
inline HevKrRefPtr<KrxNurbsMonoForm> StartCircle(const KrxNurbsMonoForm& spine, double radius) {
    Krx3DPoint p;
    Krx3DVector t, up, across;
    SpineFrame(spine, spine.GetStartParameter(), p, t, up, across);
    return ProfileSweepTest::ExactCircle(p, radius, up, across);
}

// A guide through the circle's start point: a cubic fitted to the spine's
// points moved by the radius along the normal that leans towards Z. Its
// spans follow the spine's (at least 8, at most 80).
inline HevKrRefPtr<KrxNurbsMonoForm> Guide(const KrxNurbsMonoForm& spine, double radius) {
    const int spans = std::min(80, std::max(8, 2 * (spine.GetKnotVectorConst().GetNumberOfKnots() - 1)));
    const double t0 = spine.GetStartParameter(), t1 = spine.GetEndParameter();
    return FittedCubic(spans, 30 * spans, [&](double s) {
        Krx3DPoint p;
        Krx3DVector t, up, across;
        SpineFrame(spine, t0 + (t1 - t0) * s, p, t, up, across);
        return p + up * radius;
    });
}

// How far a result is from the exact sweep: `offTube`, the largest
// | distance from the spine - radius | of dense samples of every face;
// `sectionMiss`, the largest distance from the faces of the exact sections
// at stations between the spine's knots (and at its ends). -1 without faces.
struct Check {
    double offTube = -1.0;
    double sectionMiss = -1.0;
    int faces = 0;
};

inline std::vector<Handle(Geom_Surface)> ShapeSurfaces(const TopoDS_Shape& shape) {
    std::vector<Handle(Geom_Surface)> out;
    if (shape.IsNull()) return out;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        out.push_back(BRep_Tool::Surface(TopoDS::Face(e.Current())));
    }
    return out;
}

inline std::vector<Handle(Geom_Surface)> ResultTwins(const HevKrRefPtr<HevKrTopObject>& result) {
    std::vector<Handle(Geom_Surface)> out;
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : ProfileSweepTest::ResultSurfaces(result)) {
        out.push_back(OrvaneOcctTwins::SurfaceTwin(*s));
    }
    return out;
}

// Parameters over [a, b]: `perSpan` steps over every span between the
// distinct knots (or `plain` steps where there are none).
inline std::vector<double> DenseSteps(const Handle(Geom_Surface) & s, bool inU, int perSpan, int plain) {
    std::vector<double> knots;
    Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(s);
    if (!b.IsNull()) {
        const int n = inU ? b->NbUKnots() : b->NbVKnots();
        for (int i = 1; i <= n; ++i) knots.push_back(inU ? b->UKnot(i) : b->VKnot(i));
    } else {
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        for (int i = 0; i <= plain / perSpan; ++i) {
            const double a = inU ? u0 : v0, c = inU ? u1 : v1;
            knots.push_back(a + (c - a) * i / std::max(1, plain / perSpan));
        }
    }
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        for (int j = 0; j < perSpan; ++j) out.push_back(knots[i] + (knots[i + 1] - knots[i]) * j / perSpan);
    }
    if (!knots.empty()) out.push_back(knots.back());
    return out;
}

// The distance of each point from the nearest of the surfaces (its foot by
// OpenCASCADE's projection, each surface's projector set up once).
using Nearest = ProfileSweepPeer::Faces;

inline Check Measure(const std::vector<Handle(Geom_Surface)>& surfaces, const KrxNurbsMonoForm& spine, double radius,
                     const ProfileSweepTest::DensePolyline& axis, int stations = 48, int aroundCircle = 24,
                     int perSpan = 6) {
    Check c;
    c.faces = static_cast<int>(surfaces.size());
    if (surfaces.empty()) return c;
    c.offTube = 0.0;
    for (const Handle(Geom_Surface)& s : surfaces) {
        for (double u : DenseSteps(s, true, perSpan, 120)) {
            for (double v : DenseSteps(s, false, perSpan, 48)) {
                const gp_Pnt q = s->Value(u, v);
                c.offTube = std::max(c.offTube, std::fabs(axis.Distance(Krx3DPoint(q.X(), q.Y(), q.Z())) - radius));
            }
        }
    }
    const Nearest nearest(surfaces);
    c.sectionMiss = 0.0;
    const double t0 = spine.GetStartParameter(), t1 = spine.GetEndParameter();
    for (int k = 0; k <= stations + 1; ++k) {
        // The ends and stations at an offset that no uniform knots share.
        const double f = k == 0 ? 0.0 : k == stations + 1 ? 1.0 : (k - 1 + 0.4142) / stations;
        Krx3DPoint p;
        Krx3DVector t, up, across;
        SpineFrame(spine, t0 + (t1 - t0) * f, p, t, up, across);
        for (int j = 0; j < aroundCircle; ++j) {
            const double a = 2.0 * M_PI * (j + 0.25) / aroundCircle;
            const Krx3DPoint q = p + up * (radius * std::cos(a)) + across * (radius * std::sin(a));
            c.sectionMiss = std::max(c.sectionMiss, nearest.Distance(q));
        }
    }
    return c;
}

}  // namespace ProfileSweepFamily
