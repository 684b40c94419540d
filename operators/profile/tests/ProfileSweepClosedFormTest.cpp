// Sweeps through the profile operator against closed forms: the operator is
// filled as the profile feature fills it, run, and its result body is
// sampled densely by the test and measured against the exact surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <BRepCheck_Analyzer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <sstream>
#include <string>

#include "kernel/curves/KrxCircle.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "topology/HevKrTopFace.h"

namespace {

using ProfileSweepTest::Circle;
using ProfileSweepTest::CurveBody;
using ProfileSweepTest::Line;
using ProfileSweepTest::ResultSurfaces;
using ProfileSweepTest::Sweep;

// The operator's codes and snap state, shown when a sweep gives no result.
std::string ClosedFormRunState(const HevKrProfileTopOperator320& op) {
    std::ostringstream state;
    state << "errorCode " << op.errorCode << " warningCode " << op.warningCode << " kinds " << op.guideContactKind
          << " " << op.guide2ContactKind << " scaling " << op.snapScalingPossible << " two "
          << op.snapWithTwoProfiles << " snap " << op.snapSuccess;
    return state.str();
}

// The result body through the border's twin is a valid OpenCASCADE shape
// with the given number of faces.
void ClosedFormExpectValidBody(const HevKrRefPtr<HevKrTopObject>& result, int faces) {
    const ON_Brep* brep = OperatorTest::BrepOf(result.Get());
    ASSERT_NE(brep, nullptr);
    TopoDS_Shape shape;
    std::string why;
    ASSERT_TRUE(zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) << why;
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    int count = 0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++count;
    EXPECT_EQ(count, faces);
}

// Points of the surface on an n x n grid of its domain.
std::vector<Krx3DPoint> ClosedFormGrid(const KrxNurbsDiPar& surface, int n) {
    return ProfileSweepTest::SurfaceGrid(surface, n, n);
}

// Largest distance of the circle's own points from its radius: what the
// profile brings in before any sweep.
double ClosedFormCircleError(const KrxNurbsMonoForm& circle, const Krx3DPoint& centre, double radius) {
    double worst = 0.0;
    for (int k = 0; k <= 400; ++k) {
        const double t = circle.GetStartParameter() + (circle.GetEndParameter() - circle.GetStartParameter()) * k / 400.0;
        double p[3];
        circle.EvaluateFormRaw(t, false, 0, p);
        worst = std::max(worst, std::fabs(Krx3DPoint(p).DistanceTo(centre) - radius));
    }
    return worst;
}

TEST(ProfileSweepClosedForm, CircleAlongStraightSpineIsCylinder) {
    const double radius = 5.0;
    Sweep sweep;
    // Along X: the frame's secondary direction (Z by default) stays clear
    // of the spine.
    sweep.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0)));
    HevKrRefPtr<KrxNurbsMonoForm> circle =
        Circle(Krx3DPoint(0, 0, 0), radius, Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    sweep.profile = CurveBody(circle);
    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
    HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
    ASSERT_TRUE(result) << ClosedFormRunState(*op);
    EXPECT_EQ(op->errorCode, 0);
    const double allowed = sweep.approxTolerance + ClosedFormCircleError(*circle, Krx3DPoint(0, 0, 0), radius);
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(result);
    ASSERT_FALSE(surfaces.empty());
    double lowX = 1e30, highX = -1e30, worst = 0.0;
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        for (const Krx3DPoint& p : ClosedFormGrid(*s, 40)) {
            worst = std::max(worst, std::fabs(std::hypot(p[1], p[2]) - radius));
            lowX = std::min(lowX, p[0]);
            highX = std::max(highX, p[0]);
        }
    }
    EXPECT_LT(worst, allowed);
    EXPECT_NEAR(lowX, 0.0, allowed);
    EXPECT_NEAR(highX, 60.0, allowed);
    ClosedFormExpectValidBody(result, 1);
}

// Distance of a point from the infinite line through a with direction d.
double ClosedFormLineDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DVector& d) {
    Krx3DVector unit = d;
    unit.Normalize();
    const Krx3DVector w = p - a;
    return (w - unit * w.Dot(unit)).Length();
}

Krx3DPoint ClosedFormAt(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    Krx3DVector normal;
    surface.EvaluatePointNormalTo(uv, p, normal);
    return p;
}

// The two section ends of the only surface of a result at 20 stations
// along the spine (the first direction of the surface).
struct ClosedFormStation {
    Krx3DPoint first, last;
};

std::vector<ClosedFormStation> ClosedFormStations(const KrxNurbsDiPar& surface) {
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    std::vector<ClosedFormStation> stations;
    for (int k = 0; k < 20; ++k) {
        const double u = u0 + (u1 - u0) * (k + 0.5) / 20.0;
        stations.push_back({ClosedFormAt(surface, u, v0), ClosedFormAt(surface, u, v1)});
    }
    return stations;
}

TEST(ProfileSweepClosedForm, CircleAlongCircularSpineIsTorus) {
    const double radius = 5.0, core = 40.0;
    Sweep sweep;
    // Half of the core circle in the XY plane; the profile circle stands in
    // the XZ plane at its start (40, 0, 0).
    const KrxCircle arc(Krx3DPoint(0, 0, 0).GetData(), core, Krx3DVector(1, 0, 0).GetData(),
                        Krx3DVector(0, 1, 0).GetData(), false, 0.0, M_PI);
    sweep.spine = CurveBody(HevKrMakeRef<KrxNurbsMonoForm>(arc, false));
    HevKrRefPtr<KrxNurbsMonoForm> circle =
        Circle(Krx3DPoint(core, 0, 0), radius, Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    sweep.profile = CurveBody(circle);
    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
    HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
    ASSERT_TRUE(result) << ClosedFormRunState(*op);
    EXPECT_EQ(op->errorCode, 0);
    const double allowed = 2.0 * sweep.approxTolerance + ClosedFormCircleError(*circle, Krx3DPoint(core, 0, 0), radius);
    double worst = 0.0, highY = 0.0;
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : ResultSurfaces(result)) {
        for (const Krx3DPoint& p : ClosedFormGrid(*s, 40)) {
            // Distance from the core circle: through the nearest core point.
            const double r = std::hypot(p[0], p[1]);
            worst = std::max(worst, std::fabs(std::hypot(r - core, p[2]) - radius));
            highY = std::max(highY, p[1]);
        }
    }
    EXPECT_LT(worst, allowed);
    // The sweep went round the half circle.
    EXPECT_NEAR(highY, core + radius, allowed);
}

TEST(ProfileSweepClosedForm, LineProfileWithParallelGuideIsStripEndingOnGuide) {
    Sweep sweep;
    sweep.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0)));
    // The profile starts at the guide: its start is what snaps onto guide 1.
    sweep.profile = CurveBody(Line(Krx3DPoint(0, 10, 0), Krx3DPoint(0, 0, 0)));
    const Krx3DPoint guideStart(0, 10, 0);
    const Krx3DVector guideDirection(1, 0, 0);
    sweep.guide = CurveBody(Line(guideStart, Krx3DPoint(60, 10, 0)));
    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
    HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
    ASSERT_TRUE(result) << ClosedFormRunState(*op);
    EXPECT_EQ(op->errorCode, 0);
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(result);
    ASSERT_EQ(surfaces.size(), 1u);
    // A plane strip: every point in the plane z = 0, between the spine and
    // the guide.
    for (const Krx3DPoint& p : ClosedFormGrid(*surfaces[0], 30)) {
        EXPECT_NEAR(p[2], 0.0, sweep.approxTolerance);
        EXPECT_GT(p[1], -sweep.approxTolerance);
        EXPECT_LT(p[1], 10.0 + sweep.approxTolerance);
    }
    // The far edge lies on the guide: of the two section ends the one
    // nearer the guide is on it, at every station.
    for (const ClosedFormStation& st : ClosedFormStations(*surfaces[0])) {
        const double d = std::min(ClosedFormLineDistance(st.first, guideStart, guideDirection),
                                  ClosedFormLineDistance(st.last, guideStart, guideDirection));
        EXPECT_LT(d, sweep.approxTolerance);
    }
}

TEST(ProfileSweepClosedForm, TwoDivergingGuidesScaleTheSection) {
    Sweep sweep;
    sweep.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0)));
    sweep.profile = CurveBody(Line(Krx3DPoint(0, -5, 0), Krx3DPoint(0, 5, 0)));
    // y = -(5 + x / 12) and y = 5 + x / 12: the guides' distance at x is
    // 10 + x / 6.
    sweep.guide = CurveBody(Line(Krx3DPoint(0, -5, 0), Krx3DPoint(60, -10, 0)));
    sweep.guide2 = CurveBody(Line(Krx3DPoint(0, 5, 0), Krx3DPoint(60, 10, 0)));
    sweep.guideScaling = true;
    sweep.scalingType = 1;
    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
    HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
    ASSERT_TRUE(result) << ClosedFormRunState(*op);
    EXPECT_EQ(op->errorCode, 0);
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(result);
    ASSERT_EQ(surfaces.size(), 1u);
    const double tol = 2.0 * sweep.approxTolerance;
    for (const ClosedFormStation& st : ClosedFormStations(*surfaces[0])) {
        const Krx3DPoint& low = st.first[1] < st.last[1] ? st.first : st.last;
        const Krx3DPoint& high = st.first[1] < st.last[1] ? st.last : st.first;
        // Both ends on their guides, in one station plane.
        EXPECT_NEAR(low[1], -(5.0 + low[0] / 12.0), tol);
        EXPECT_NEAR(high[1], 5.0 + high[0] / 12.0, tol);
        EXPECT_NEAR(low[0], high[0], tol);
        EXPECT_NEAR(low.DistanceTo(high), 10.0 + 0.5 * (low[0] + high[0]) / 6.0, 2.0 * tol);
    }
}

TEST(ProfileSweepClosedForm, TwoProfilesBlendLinearlyAlongTheSpine) {
    Sweep sweep;
    sweep.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0)));
    sweep.profile = CurveBody(Line(Krx3DPoint(0, -5, 0), Krx3DPoint(0, 5, 0)));
    sweep.profileEnd = CurveBody(Line(Krx3DPoint(60, -10, 0), Krx3DPoint(60, 10, 0)));
    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
    HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
    ASSERT_TRUE(result) << ClosedFormRunState(*op);
    EXPECT_EQ(op->errorCode, 0);
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(result);
    ASSERT_EQ(surfaces.size(), 1u);
    const double tol = 2.0 * sweep.approxTolerance;
    for (const ClosedFormStation& st : ClosedFormStations(*surfaces[0])) {
        // At relative position t = x / 60 the section runs from
        // (x, -(5 + 5t), 0) to (x, 5 + 5t, 0).
        const double t = st.first[0] / 60.0;
        const Krx3DPoint& low = st.first[1] < st.last[1] ? st.first : st.last;
        const Krx3DPoint& high = st.first[1] < st.last[1] ? st.last : st.first;
        EXPECT_NEAR(low[1], -(5.0 + 5.0 * t), tol);
        EXPECT_NEAR(high[1], 5.0 + 5.0 * t, tol);
        EXPECT_NEAR(low[2], 0.0, tol);
        EXPECT_NEAR(high[2], 0.0, tol);
        EXPECT_NEAR(low.DistanceTo(high), 10.0 + 10.0 * t, 2.0 * tol);
    }
    ClosedFormExpectValidBody(result, 1);
}

// Across every joint of consecutive surfaces (the U end of one against the
// U start of the next): the same points and normals within half a degree,
// at 20 stations.
void ClosedFormExpectG1Joints(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, double tolerance) {
    for (size_t k = 0; k + 1 < surfaces.size(); ++k) {
        double a0, a1, av0, av1, b0, b1, bv0, bv1;
        surfaces[k]->GetDomain(a0, a1, av0, av1);
        surfaces[k + 1]->GetDomain(b0, b1, bv0, bv1);
        for (int j = 0; j < 20; ++j) {
            const double f = (j + 0.5) / 20.0;
            const double ua[2] = {a1, av0 + (av1 - av0) * f}, ub[2] = {b0, bv0 + (bv1 - bv0) * f};
            Krx3DPoint p, q;
            Krx3DVector n, m;
            surfaces[k]->EvaluatePointNormalTo(ua, p, n);
            surfaces[k + 1]->EvaluatePointNormalTo(ub, q, m);
            EXPECT_LT(p.DistanceTo(q), tolerance) << "joint " << k << " station " << j;
            EXPECT_LT(n.AngleTo(m), 0.00872664626) << "joint " << k << " station " << j;
        }
    }
}

TEST(ProfileSweepClosedForm, SpineOfSeveralIntervalsGivesOneTangentContinuousSegmentEach) {
    // A spine of two edges meeting tangentially: a straight piece, then a
    // bend in the XY plane. Swept with a circle, and with a single-span
    // line whose segment joints are smoothed with every surface flagged
    // ("SegmentBoundaryNormalAdjust").
    struct Case {
        HevKrRefPtr<KrxNurbsMonoForm> profile;
        bool boundaryNormalAdjust;
    };
    const Case cases[] = {
        {Circle(Krx3DPoint(0, 0, 0), 3.0, Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)), false},
        {Line(Krx3DPoint(0, 4, 0), Krx3DPoint(0, 0, 3)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boundaryNormalAdjust);
        Sweep sweep;
        sweep.spine = HevKrRefPtr<HevKrTopObject>(UtilityTest::WireBody(
            {HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(30, 0, 0))),
             HevKrRefPtr<KrxCurve>(ProfileSweepTest::Curve(
                 4, {0.0, 1.0}, {4, 4},
                 {Krx3DPoint(30, 0, 0), Krx3DPoint(40, 0, 0), Krx3DPoint(50, 5, 0), Krx3DPoint(55, 15, 0)}))}));
        sweep.profile = CurveBody(c.profile);
        sweep.segmentBoundaryNormalAdjust = c.boundaryNormalAdjust;
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
        ASSERT_TRUE(result) << "errorCode " << op->errorCode << " warningCode " << op->warningCode;
        EXPECT_EQ(op->errorCode, 0);
        const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(result);
        int breaks = 0;
        const KrxKnotVector& knots = op->spineCurve->GetKnotVectorConst();
        for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
            if (knots.GetMultiplicity(i) > knots.GetOrder() - 3) ++breaks;
        }
        EXPECT_EQ(static_cast<int>(surfaces.size()), breaks + 1);
        ASSERT_GE(surfaces.size(), 2u);
        ClosedFormExpectG1Joints(surfaces, sweep.approxTolerance);
        ClosedFormExpectValidBody(result, static_cast<int>(surfaces.size()));
    }
}

TEST(ProfileSweepClosedForm, ArchAlongAWavingSpineOfThreeIntervalsIsTangentContinuousAtItsJoints) {
    // A cubic spine waving in height, its inner knots double (tangent
    // joints), handed over as a chain of its three intervals; an arch
    // across it, scaled between two diverging guide lines. The segment fits
    // leave their ends free, so without the joint smoothing making the
    // joints tangent the normals jump by more than half a degree there.
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 8; ++i) points.emplace_back(80.0 * i / 7.0, 0.0, 6.0 + 1.5 * std::sin(0.8 * i));
    HevKrRefPtr<KrxNurbsMonoForm> spine =
        ProfileSweepTest::Curve(4, {0.0, 1.0, 2.0, 3.0}, {4, 2, 2, 4}, points);
    std::vector<HevKrRefPtr<KrxCurve>> pieces;
    for (int k = 2; k >= 1; --k) {
        KrxNurbsMonoForm* tail = nullptr;
        ASSERT_NE(spine->SplitRaw(static_cast<double>(k), false, &tail), 0);
        pieces.insert(pieces.begin(), HevKrRefPtr<KrxCurve>::Adopt(tail));
    }
    pieces.insert(pieces.begin(), HevKrRefPtr<KrxCurve>(spine));
    Sweep sweep;
    sweep.spine = HevKrRefPtr<HevKrTopObject>(UtilityTest::WireBody(pieces));
    const Krx3DPoint a(0, -14, -1), b(0, 14, -1);
    const Krx3DVector up(0, 0, 7);
    sweep.profile = CurveBody(ProfileSweepTest::Curve(4, {0.0, 1.0}, {4, 4}, {a, a + up, b + up, b}));
    sweep.guide = CurveBody(Line(a, Krx3DPoint(80, -18, -1)));
    sweep.guide2 = CurveBody(Line(b, Krx3DPoint(80, 18, -1)));
    sweep.guideScaling = true;
    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
    HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
    ASSERT_TRUE(result) << "errorCode " << op->errorCode << " warningCode " << op->warningCode;
    EXPECT_EQ(op->errorCode, 0);
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(result);
    ASSERT_EQ(surfaces.size(), 3u);
    ClosedFormExpectG1Joints(surfaces, sweep.approxTolerance);
    ClosedFormExpectValidBody(result, 3);
}

// The point at the arc-length fraction f of the curve, by the test's own
// quadrature (a fine polyline).
Krx3DPoint ClosedFormPointAtFraction(const KrxNurbsMonoForm& c, double f) {
    const int n = 20000;
    std::vector<double> lengths(1, 0.0);
    std::vector<Krx3DPoint> points;
    for (int k = 0; k <= n; ++k) {
        double p[3];
        c.EvaluateFormRaw(c.GetStartParameter() + (c.GetEndParameter() - c.GetStartParameter()) * k / n, false, 0, p);
        points.push_back(Krx3DPoint(p));
        if (k > 0) lengths.push_back(lengths.back() + points[k].DistanceTo(points[k - 1]));
    }
    const double target = f * lengths.back();
    for (int k = 1; k <= n; ++k) {
        if (lengths[k] >= target) {
            const double w = (target - lengths[k - 1]) / std::max(lengths[k] - lengths[k - 1], 1e-300);
            return points[k - 1] + (points[k] - points[k - 1]) * w;
        }
    }
    return points.back();
}

// The parameter of the iso-line u = u0 of the surface nearest the point.
double ClosedFormNearestV(const KrxNurbsDiPar& s, double u0, const Krx3DPoint& point) {
    double a0, a1, v0, v1;
    s.GetDomain(a0, a1, v0, v1);
    double best = v0, bestDistance = 1e300;
    for (int k = 0; k <= 2000; ++k) {
        const double v = v0 + (v1 - v0) * k / 2000.0;
        const double d = ClosedFormAt(s, u0, v).DistanceTo(point);
        if (d < bestDistance) {
            bestDistance = d;
            best = v;
        }
    }
    double lo = std::max(v0, best - (v1 - v0) / 2000.0), hi = std::min(v1, best + (v1 - v0) / 2000.0);
    for (int k = 0; k < 100; ++k) {
        const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
        if (ClosedFormAt(s, u0, m1).DistanceTo(point) < ClosedFormAt(s, u0, m2).DistanceTo(point)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    return 0.5 * (lo + hi);
}

TEST(ProfileSweepClosedForm, CoupledProfilesOfOtherKnotsMeetAlongIsoLines) {
    Sweep sweep;
    sweep.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0)));
    // A cubic of three spans at x = 0 and a quintic of two spans at x = 60,
    // in parallel planes, both beginning on the spine.
    sweep.profile = CurveBody(ProfileSweepTest::Curve(
        4, {0.0, 1.0, 2.0, 3.0}, {4, 1, 1, 4},
        {Krx3DPoint(0, 0, 0), Krx3DPoint(0, 2, 3), Krx3DPoint(0, 5, 4), Krx3DPoint(0, 8, 3), Krx3DPoint(0, 10, 1),
         Krx3DPoint(0, 12, 0)}));
    sweep.profileEnd = CurveBody(ProfileSweepTest::Curve(
        6, {0.0, 1.0, 2.0}, {6, 1, 6},
        {Krx3DPoint(60, 0, 0), Krx3DPoint(60, 1, 2), Krx3DPoint(60, 3, 4), Krx3DPoint(60, 6, 5), Krx3DPoint(60, 9, 5),
         Krx3DPoint(60, 12, 4), Krx3DPoint(60, 14, 2), Krx3DPoint(60, 15, 0)}));
    const double fractions[2][2] = {{0.3, 0.45}, {0.7, 0.6}};
    for (const auto& f : fractions) {
        KrxCouplingData coupling;
        coupling.SetParameters(f[0], f[1]);
        sweep.couplings.push_back(coupling);
    }
    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
    HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
    ASSERT_TRUE(result) << "errorCode " << op->errorCode << " warningCode " << op->warningCode;
    EXPECT_EQ(op->errorCode, 0);
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(result);
    ASSERT_EQ(surfaces.size(), 1u);
    ASSERT_TRUE(op->profileCurve);
    ASSERT_TRUE(op->profileEndCurve);
    double u0, u1, v0, v1;
    surfaces[0]->GetDomain(u0, u1, v0, v1);
    for (const auto& f : fractions) {
        SCOPED_TRACE(f[0]);
        const Krx3DPoint start = ClosedFormPointAtFraction(*op->profileCurve, f[0]);
        const Krx3DPoint end = ClosedFormPointAtFraction(*op->profileEndCurve, f[1]);
        const double v = ClosedFormNearestV(*surfaces[0], u0, start);
        EXPECT_LT(ClosedFormAt(*surfaces[0], u0, v).DistanceTo(start), 1e-6);
        EXPECT_LT(ClosedFormAt(*surfaces[0], u1, v).DistanceTo(end), 1e-6);
    }
}

}  // namespace
