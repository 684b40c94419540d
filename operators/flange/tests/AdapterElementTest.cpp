// The adapter element: its record fields and their rules, the planes that
// follow its corners, its trim points, cross-sections and merge, and the
// measures it takes of its supports and surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AdapterTestSupport.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/HevKrBoundTopFactory.h"

namespace {

using namespace AdapterTestSupport;

constexpr double kElementNaN = std::numeric_limits<double>::quiet_NaN();

TEST(AdapterElement, DefaultsAndTheOrientationRule) {
    auto e = MakeElement();
    EXPECT_EQ(e->GetContinuity(), 1);
    EXPECT_EQ(e->GetOrientationSign(), -1);
    EXPECT_EQ(e->GetCutFaceIndex(), -1);
    EXPECT_EQ(e->GetFilletIndex(), -1);
    EXPECT_TRUE(e->IsActive());
    double t1 = -1, t2 = -1;
    e->GetTensions(t1, t2);
    EXPECT_EQ(t1, 1.0);
    EXPECT_EQ(t2, 1.0);
    // Only 1 means true.
    for (int value : {1, 2, 0, -1}) {
        e->SetOrientation(value);
        EXPECT_EQ(e->GetOrientationSign(), value == 1 ? 1 : -1) << value;
    }
    EXPECT_STREQ(e->GetTypeDescriptor()->name, "HevKrTopAdapterElement");
}

TEST(AdapterElement, CuttingPlaneIsKeptOnlyForAPositiveMode) {
    auto e = MakeElement();
    const KrxMatPlane tilted(Krx3DPoint(1, 2, 3), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    e->SetCuttingPlane(4, 3, tilted);
    e->SetCuttingPlane(0, 7, KrxMatPlane());
    int mode = -1, flag = -1;
    KrxMatPlane out(Krx3DPoint(9, 9, 9), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    e->GetCuttingPlane(mode, flag, out);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(flag, 3);
    Krx3DPoint origin;
    out.GetOrigin(origin);
    EXPECT_EQ(origin, Krx3DPoint(9, 9, 9)) << "mode 0 leaves the caller's plane untouched";
    e->SetCuttingPlane(1, 1, tilted);
    e->GetCuttingPlane(mode, flag, out);
    out.GetOrigin(origin);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(origin, Krx3DPoint(1, 2, 3));
}

// A plane that follows a corner moves with it; with the plane flag it also
// turns so that it holds its X axis and is normal to the corner vector's part
// across X.
TEST(AdapterElement, CornersMoveTheirPlane) {
    const KrxMatPlane xy(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    struct Case {
        int mode, flag;
        bool start;
        Krx3DVector vector;
        bool moves, turns;
    };
    const Case cases[] = {
        {2, 1, true, {0, 1, 1}, false, false},  {1, 0, true, {0, 1, 1}, true, false},
        {1, 1, true, {3, 0, 0}, true, false},   {1, 1, true, {1, 1, 1}, true, true},
        {2, 1, false, {0, 0.5, 2}, true, true}, {1, 1, false, {0, 1, 1}, false, false},
    };
    for (const Case& c : cases) {
        auto e = MakeElement();
        e->SetCuttingPlane(c.mode, c.flag, xy);
        const Krx3DPoint corner(4, 5, 6);
        if (c.start) {
            e->SetStartCorner(corner, c.vector);
            EXPECT_EQ(e->StartCorner(), corner);
        } else {
            e->SetEndCorner(corner, c.vector);
            EXPECT_EQ(e->EndCorner(), corner);
        }
        Krx3DPoint origin;
        e->Plane().GetOrigin(origin);
        EXPECT_EQ(origin, c.moves ? corner : Krx3DPoint(0, 0, 0)) << c.mode << c.flag << c.start;
        Krx3DVector x, y, normal;
        e->Plane().GetAxes(x, y);
        e->Plane().GetNormal(normal);
        normal.Normalize();
        EXPECT_NEAR(x.Dot(Krx3DVector(1, 0, 0)), 1.0, 1e-12);
        if (c.turns) {
            // The normal is the unit part of the vector orthogonal to X.
            Krx3DVector across = c.vector - Krx3DVector(1, 0, 0) * c.vector.Dot(Krx3DVector(1, 0, 0));
            across.Normalize();
            EXPECT_NEAR(std::fabs(normal.Dot(across)), 1.0, 1e-12);
        } else {
            EXPECT_NEAR(normal.Dot(Krx3DVector(0, 0, 1)), 1.0, 1e-12);
        }
    }
}

TEST(AdapterElement, AnInactiveElementHidesItsSupportsButNotItsSideData) {
    auto e = MakeElement();
    const ObjectRef a = PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    const ObjectRef b = PlaneBody({0, 0, 0}, {0, 10, 0}, {0, 0, 10});
    const ObjectRef c = PlaneBody({0, 0, 0}, {0, 0, 10}, {10, 0, 0});
    e->AddTouchedSupport(a);
    e->AddTouchedSupport(ObjectRef());
    e->AddTouchedSupport(b);
    e->AddTouchedSupport(c);
    e->SetSideSupports(a, 2, 0, 0.7, 0.01, 1, b, 1, 1, 0.9, 0.02, 0);
    EXPECT_EQ(e->GetTouchedSupportCount(), 3);
    EXPECT_EQ(e->GetSideSupportCount(), 2);
    EXPECT_TRUE(e->TouchesSupport(c));
    EXPECT_FALSE(e->TouchesSupport(LineBody({0, 0, 0}, {1, 0, 0})));
    e->SetActive(false);
    EXPECT_EQ(e->GetTouchedSupportCount(), 0);
    EXPECT_EQ(e->GetSideSupportCount(), 0);
    ObjectRef s1, s2;
    int c1 = 0, i1 = 0, c2 = 0, i2 = 0;
    double t1 = 0, d1 = 0, t2 = 0, d2 = 0;
    e->GetSideData(s1, c1, i1, t1, d1, s2, c2, i2, t2, d2);
    EXPECT_FALSE(s1);
    EXPECT_FALSE(s2);
    EXPECT_EQ(c1, 2);
    EXPECT_EQ(i2, 1);
    EXPECT_DOUBLE_EQ(t1, 0.7);
    EXPECT_DOUBLE_EQ(d2, 0.02);
    int dir1 = -1, dir2 = -1;
    e->GetDirections(dir1, dir2);
    EXPECT_EQ(dir1, 1);
    EXPECT_EQ(dir2, 0);
    // One side set: one side support.
    auto one = MakeElement();
    one->SetSideSupports(ObjectRef(), 1, -1, 1, -1, 0, b, 1, 1, 1, 0, 0);
    EXPECT_EQ(one->GetSideSupportCount(), 1);
}

// The corners lie on the trim edges at the trim parameters' fractions of
// their length; bad positions and missing edges move nothing.
TEST(AdapterElement, TrimPointsLieOnTheTrimEdgesAtTheirFractions) {
    const ObjectRef face = PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 4, 0});
    const ObjectRef edge1 = PolylineBody({{0, 0, 0}, {6, 0, 0}, {10, 0, 0}});
    const ObjectRef edge2 = LineBody({0, 4, 0}, {10, 4, 0});
    auto e = MakeElement();
    e->SetStrip(face, nullptr, nullptr, nullptr, false, 0);
    ASSERT_EQ(e->GetDimensionKind(), 2);
    e->SetTrimEdges(edge1, Krx3DPoint(), edge2, Krx3DPoint());
    e->SetTrimParameters(0.75, 0.2, 0, 0);
    EXPECT_TRUE(e->ComputeTrimPoints());
    Krx3DPoint start, end;
    e->GetTrimPoints(start, end);
    EXPECT_NEAR((start - Krx3DPoint(7.5, 0, 0)).Length(), 0.0, 1e-9);
    EXPECT_NEAR((end - Krx3DPoint(2, 4, 0)).Length(), 0.0, 1e-9);
    for (double bad : {kElementNaN, 1.5, -0.1}) {
        e->SetTrimParameters(bad, 0.5, 0, 0);
        EXPECT_FALSE(e->ComputeTrimPoints()) << bad;
        e->GetTrimPoints(start, end);
        EXPECT_NEAR((start - Krx3DPoint(7.5, 0, 0)).Length(), 0.0, 1e-9);
    }
    e->SetTrimParameters(0.5, 0.5, 0, 0);
    e->SetTrimEdges(edge1, Krx3DPoint(), ObjectRef(), Krx3DPoint());
    EXPECT_FALSE(e->ComputeTrimPoints());
    // Without trim edges there is nothing to limit.
    ObjectRef l1, l2, m1, m2;
    e->GetLimitingEdges(l1, l2, m1, m2);
    EXPECT_FALSE(m1);
    EXPECT_FALSE(m2);

    // A curve fillet keeps its side points as corners.
    auto curve = MakeElement();
    curve->SetStrip(LineBody({0, 0, 0}, {1, 0, 0}), nullptr, nullptr, nullptr, false, 1);
    ASSERT_EQ(curve->GetDimensionKind(), 1);
    curve->SetTrimEdges(edge1, Krx3DPoint(1, 2, 3), edge2, Krx3DPoint(4, 5, 6));
    curve->SetTrimParameters(0.5, 0.5, 0, 0);
    EXPECT_FALSE(curve->ComputeTrimPoints());
    Krx3DPoint corner;
    curve->GetCorner(true, corner);
    EXPECT_EQ(corner, Krx3DPoint(1, 2, 3));
    curve->GetCorner(false, corner);
    EXPECT_EQ(corner, Krx3DPoint(4, 5, 6));
    l1.Reset();
    m1.Reset();
    curve->GetLimitingEdges(l1, l2, m1, m2);
    EXPECT_FALSE(l1);
    EXPECT_FALSE(m1);
}

// The cross-section is the strip face's iso curve through the point's foot:
// it lies on the face, passes the foot and runs across the strip.
TEST(AdapterElement, CrossSectionRunsAcrossTheNearestStripFace) {
    // Two faces of the plane z = 0 side by side; the strip runs along x.
    const ObjectRef left = PlaneBody({0, 0, 0}, {5, 0, 0}, {0, 4, 0});
    const ObjectRef right = PlaneBody({5, 0, 0}, {5, 0, 0}, {0, 4, 0});
    auto e = MakeElement();
    ObjectList strip{left, right};
    std::vector<int> signs{1, -1}, cross{1, 1};
    e->SetStrip(left, &strip, &signs, &cross, true, 0);
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    Krx3DVector direction, n0, n1;
    Krx3DPoint p0, p1;
    // On the common edge both faces are equally near: the first is taken.
    int index = -1;
    ASSERT_TRUE(e->GetCrossSection(Krx3DPoint(5, 1, 0.5), curve, direction, p0, n0, p1, n1, index));
    EXPECT_EQ(index, 0);
    index = -1;
    ASSERT_TRUE(e->GetCrossSection(Krx3DPoint(7, 1, 2), curve, direction, p0, n0, p1, n1, index));
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(curve);
    // Ends on the strip's two long sides at the foot's x; the running
    // direction is along x, reversed on the face of sign -1.
    EXPECT_NEAR(p0[0], 7.0, 1e-9);
    EXPECT_NEAR(p1[0], 7.0, 1e-9);
    EXPECT_NEAR(std::fabs(p1[1] - p0[1]), 4.0, 1e-9);
    EXPECT_NEAR(direction.Dot(Krx3DVector(-1, 0, 0)), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(n0[2]), 1.0, 1e-9);
    for (double t : {0.0, 0.3, 1.0}) {
        const double c = curve->GetStartParameter() + t * (curve->GetEndParameter() - curve->GetStartParameter());
        double p[3];
        curve->Evaluate(c, p);
        EXPECT_NEAR(p[2], 0.0, 1e-9);
        EXPECT_NEAR(p[0], 7.0, 1e-9);
    }
    // An index outside the strip and an empty strip give nothing.
    index = 2;
    EXPECT_FALSE(e->GetCrossSection(Krx3DPoint(7, 1, 2), curve, direction, p0, n0, p1, n1, index));
    auto empty = MakeElement();
    index = -1;
    EXPECT_FALSE(empty->GetCrossSection(Krx3DPoint(7, 1, 2), curve, direction, p0, n0, p1, n1, index));
    EXPECT_EQ(index, -1);
}

TEST(AdapterElement, MergeNeedsOneFilletOppositeOrientationsApartRangesAndDifferentCutFaces) {
    const ObjectRef fillet = PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 4, 0});
    auto make = [&](int orientation, double t1, double t2, int cut, bool stripFlag) {
        auto e = MakeElement();
        e->SetStrip(fillet, nullptr, nullptr, nullptr, stripFlag, 0);
        e->SetOrientation(orientation);
        e->SetTrimParameters(t1, t2, 0, 0);
        e->CutFaceIndex() = cut;
        return e;
    };
    ObjectRef merged, e1, e2;
    // The other's kept limit 1.0 counts as 0 on a strip whose first face is
    // cut: the ranges are then apart.
    auto a = make(1, 0.4, 0.6, 1, false);
    EXPECT_TRUE(a->MergeWith(make(-1, 0.3, 1.0, 0, true).Get(), merged, e1, e2));
    EXPECT_FALSE(a->MergeWith(make(-1, 0.3, 1.0, 0, false).Get(), merged, e1, e2));
    EXPECT_FALSE(a->MergeWith(make(1, 0.1, 0.2, 0, false).Get(), merged, e1, e2)) << "same orientation";
    EXPECT_FALSE(a->MergeWith(make(-1, 0.1, 0.2, 1, false).Get(), merged, e1, e2)) << "same cut face";
    EXPECT_TRUE(a->MergeWith(make(-1, 0.1, 0.2, 0, false).Get(), merged, e1, e2));
    // Equal positions on one fillet: the kept ranges touch, nothing goes.
    auto equal = make(1, 0.5, 0.5, 1, false);
    EXPECT_FALSE(equal->MergeWith(make(-1, 0.5, 0.5, 0, false).Get(), merged, e1, e2));
    // Another fillet face, or none.
    auto other = MakeElement();
    other->SetStrip(PlaneBody({0, 0, 1}, {10, 0, 0}, {0, 4, 0}), nullptr, nullptr, nullptr, false, 0);
    EXPECT_FALSE(a->MergeWith(other.Get(), merged, e1, e2));
    EXPECT_FALSE(a->MergeWith(nullptr, merged, e1, e2));
    // Never cut, the strip is not indexed: no merged face.
    EXPECT_FALSE(merged);
}

// Two elements on one strip of three faces, cut in its first and last face:
// the merged face joins both cut faces and the face between, and its trim
// edges are the strip's long sides.
TEST(AdapterElement, MergedFaceJoinsTheCutFacesAndTheFacesBetween) {
    const ObjectRef f0 = PlaneBody({0, 0, 0}, {3, 0, 0}, {0, 4, 0});
    const ObjectRef f1 = PlaneBody({3, 0, 0}, {3, 0, 0}, {0, 4, 0});
    const ObjectRef f2 = PlaneBody({6, 0, 0}, {3, 0, 0}, {0, 4, 0});
    const ObjectRef fillet = PlaneBody({0, 0, 0}, {9, 0, 0}, {0, 4, 0});
    ObjectList strip{f0, f1, f2};
    std::vector<int> signs{1, 1, 1}, cross{1, 1, 1};
    auto a = MakeElement();
    auto b = MakeElement();
    a->SetStrip(fillet, &strip, &signs, &cross, false, 0);
    b->SetStrip(fillet, &strip, &signs, &cross, false, 1);
    a->SetOrientation(1);
    a->SetTrimParameters(0.8, 0.8, 0, 0);
    b->SetTrimParameters(0.2, 0.2, 0, 0);
    a->CutFaceIndex() = 2;
    b->CutFaceIndex() = 0;
    a->CutFace() = f2;
    b->CutFace() = f0;
    ObjectRef merged, e1, e2;
    ASSERT_TRUE(a->MergeWith(b.Get(), merged, e1, e2));
    ASSERT_TRUE(merged);
    EXPECT_TRUE(PeerValid(merged));
    EXPECT_NEAR(PeerArea(merged), 36.0, 1e-6);
    ASSERT_TRUE(e1);
    ASSERT_TRUE(e2);
    for (const ObjectRef& edge : {e1, e2}) {
        Krx3DPoint s, t;
        dynamic_cast<const HevKrTopBody*>(edge.Get())->GetEndPoints(s, t);
        EXPECT_NEAR(s[1], t[1], 1e-9) << "a long side runs along x";
    }
}

// Side proximity: 0 when the nearer support is closer than the threshold,
// 1e30 otherwise, an unset support being infinitely far.
TEST(AdapterElement, SupportProximityAgainstTheSideSupports) {
    const ObjectRef floor = PlaneBody({-10, -10, 0}, {20, 0, 0}, {0, 20, 0});
    auto e = MakeElement();
    double v1 = 0, v2 = 0;
    e->GetSupportProximity({0, 0, 0}, {0, 0, 0}, 1.0, v1, v2);
    EXPECT_EQ(v1, 1e30) << "no support and no fillet face";
    e->SetSideSupports(floor, 1, 0, 1, 0, 0, ObjectRef(), 1, -1, 1, -1, 0);
    e->GetSupportProximity({0, 0, 0.5}, {0, 0, 1.0}, 1.0, v1, v2);
    EXPECT_EQ(v1, 0.0);
    EXPECT_EQ(v2, 1e30) << "exactly at the threshold";
    e->GetSupportProximity({0, 0, 0.999}, {0, 0, -3.0}, 1.0, v1, v2);
    EXPECT_EQ(v1, 0.0);
    EXPECT_EQ(v2, 1e30);
    // Without side supports the fillet face is measured.
    auto f = MakeElement();
    f->SetFilletFace(floor, 0);
    f->GetSupportProximity({1, 1, 0.2}, {1, 1, 2}, 0.5, v1, v2);
    EXPECT_EQ(v1, 0.0);
    EXPECT_EQ(v2, 1e30);
}

// The chord length of four points on an iso line, against the closed form on
// a parabola x = u, y = u^2 (z = 5 v).
TEST(AdapterElement, IsoLengthIsTheChordPolygonOfFourPoints) {
    KrxKnotVector ku(3, 0.0, 1.0, 0.001), kv(2, 0.0, 1.0, 0.001);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    const Krx3DPoint net[3] = {{0, 0, 0}, {0.5, 0, 0}, {1, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) s->SetControlPoint(i, j, net[i] + Krx3DVector(0, 0, 5.0 * j));
    }
    // Chords between u = 0, 1/3, 2/3, 1: dx = 1/3, dy = 1/9, 3/9, 5/9.
    double expected = 0.0;
    for (double dy : {1.0 / 9.0, 3.0 / 9.0, 5.0 / 9.0}) expected += std::hypot(1.0 / 3.0, dy);
    EXPECT_NEAR(HevKrTopAdapterElement::ApproximateIsoLength(s.Get(), false, 0.5, 1.0, 0.0), expected, 1e-12);
    // Over half the range: u = 0.5 .. 1 in thirds.
    double half = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double u0 = 0.5 + k / 6.0, u1 = 0.5 + (k + 1) / 6.0;
        half += std::hypot(u1 - u0, u1 * u1 - u0 * u0);
    }
    EXPECT_NEAR(HevKrTopAdapterElement::ApproximateIsoLength(s.Get(), false, 0.2, 0.5, 1.0), half, 1e-12);
    // Along V the line is straight: 5 times the range.
    EXPECT_NEAR(HevKrTopAdapterElement::ApproximateIsoLength(s.Get(), true, 0.3, 0.2, 0.8), 3.0, 1e-12);
    EXPECT_EQ(HevKrTopAdapterElement::ApproximateIsoLength(s.Get(), true, 0.3, 0.4, 0.4), 0.0);
    EXPECT_EQ(HevKrTopAdapterElement::ApproximateIsoLength(nullptr, true, 0.3, 0.4, 0.6), 0.0);
}

// A curve on a plane ends at the U end boundary and leaves it along the given
// tangent: the end control point goes onto the boundary at the target's foot,
// its neighbour along the tangent into the domain.
TEST(AdapterElement, PCurveEndIsFittedToTheBoundaryAndTheTangent) {
    auto plane = PlanePatch({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    // Parameter curve from (0.2, 0.2) to (0.5, 0.5), its end exactly in the
    // middle across U.
    std::vector<double> values{0.2, 0.2, 0.3, 0.3, 0.4, 0.4, 0.5, 0.5};
    KrxNurbsMonoForm uvCurve(values, KrxKnotVector(4, 0.0, 1.0, 0.001), 2, 1, false);
    KrxNurbsPCurve curve(uvCurve, *plane);
    HevKrTopAdapterElement::AdjustPCurveEnd(false, true, 4, &curve, Krx3DPoint(10, 6, 0), Krx3DVector(1, 0, 0));
    KrxNurbsMonoForm* pc = curve.GetParameterCurvePtr();
    ASSERT_NE(pc, nullptr);
    const int n = pc->GetNumberOfControlPoints();
    std::vector<double> end, before;
    pc->GetControlPoint(0, n - 1, end);
    pc->GetControlPoint(0, n - 2, before);
    ASSERT_GE(end.size(), 2u);
    ASSERT_GE(before.size(), 2u);
    // The tie goes to the U end boundary; the target's foot there is v = 0.6.
    EXPECT_NEAR(end[0], 1.0, 1e-9);
    EXPECT_NEAR(end[1], 0.6, 1e-9);
    // The neighbour lies on the line through the end along U, inside.
    EXPECT_NEAR(before[1], 0.6, 1e-9);
    EXPECT_LT(before[0], 1.0);
    EXPECT_GE(before[0], 0.0);
    // Nothing without a curve.
    HevKrTopAdapterElement::AdjustPCurveEnd(true, true, 4, nullptr, Krx3DPoint(), Krx3DVector(1, 0, 0));
}

TEST(AdapterElement, SideGeometryPrefersRelimitedEdgesAndFallsBackOnRequest) {
    auto e = MakeElement();
    const ObjectRef edge1 = LineBody({0, 0, 0}, {10, 0, 0});
    const ObjectRef edge2 = LineBody({0, 4, 0}, {10, 4, 0});
    e->SetTrimEdges(edge1, Krx3DPoint(1, 0, 0), edge2, Krx3DPoint(1, 4, 0));
    e->SetTrimParameters(0.1, 0.2, 1, 0);
    e->SetDirections(1, 0);
    ObjectRef g1, g2;
    Krx3DPoint q1, q2;
    int sign1 = 0, sign2 = 0, d1 = -1, d2 = -1, snap1 = -1, snap2 = -1;
    e->GetSideGeometry(g1, q1, sign1, d1, snap1, g2, q2, sign2, d2, snap2, false);
    EXPECT_FALSE(g1);
    EXPECT_FALSE(g2);
    EXPECT_EQ(sign1, -1);
    EXPECT_EQ(sign2, -1);
    e->SetOrientation(1);
    e->GetSideGeometry(g1, q1, sign1, d1, snap1, g2, q2, sign2, d2, snap2, true);
    EXPECT_EQ(g1, edge1);
    EXPECT_EQ(g2, edge2);
    EXPECT_EQ(q2, Krx3DPoint(1, 4, 0));
    EXPECT_EQ(sign1, 1);
    EXPECT_EQ(d1, 1);
    EXPECT_EQ(snap1, 1);
    EXPECT_EQ(snap2, 0);
}

TEST(AdapterElement, OtherFacesAndOuterBoundary) {
    const ObjectRef face = PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 4, 0});
    auto e = MakeElement();
    ObjectRef boundary;
    e->GetOuterBoundary(boundary);
    EXPECT_FALSE(boundary) << "empty strip";
    ObjectList others{face};
    e->GetOtherFaces(others);
    EXPECT_TRUE(others.empty()) << "no fillet face";
    ObjectList strip{face};
    e->SetStrip(face, &strip, nullptr, nullptr, false, 0);
    EXPECT_TRUE(e->CoversFilletFace());
    e->GetOtherFaces(others);
    EXPECT_TRUE(others.empty()) << "the one face is the strip";
    e->GetOuterBoundary(boundary);
    ASSERT_TRUE(boundary);
    // The boundary runs round the face: every sampled point of the face's
    // rim is on it.
    HevKrRefPtr<HevKrTopBody> body;
    body = boundary;
    ASSERT_TRUE(body);
    for (const Krx3DPoint& p : {Krx3DPoint(3, 0, 0), Krx3DPoint(10, 2, 0), Krx3DPoint(7, 4, 0), Krx3DPoint(0, 1, 0)}) {
        EXPECT_NEAR(body->ClosestPoint(p, nullptr, nullptr, 0.0), 0.0, 1e-6);
    }
    EXPECT_GT(body->ClosestPoint(Krx3DPoint(5, 2, 0), nullptr, nullptr, 0.0), 1.9);

    // A fillet of three faces with a strip of one: the other two are handed
    // out as bodies of their own.
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    for (const ObjectRef& f : {PlaneBody({0, 0, 0}, {3, 0, 0}, {0, 4, 0}), PlaneBody({3, 0, 0}, {3, 0, 0}, {0, 4, 0}),
                               PlaneBody({6, 0, 0}, {3, 0, 0}, {0, 4, 0})}) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        dynamic_cast<const HevKrTopBody*>(f.Get())->GetFaces(faces);
        cells.emplace_back(faces.front().Get());
    }
    const ObjectRef three(GetBoundTopFactory(nullptr)->CreateBodyFromFaces(cells, nullptr).Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> threeFaces;
    dynamic_cast<const HevKrTopBody*>(three.Get())->GetFaces(threeFaces);
    ASSERT_EQ(threeFaces.size(), 3u);
    auto partial = MakeElement();
    ObjectList middle{ObjectRef(threeFaces[1].Get())};
    partial->SetStrip(three, &middle, nullptr, nullptr, false, 0);
    EXPECT_FALSE(partial->CoversFilletFace());
    partial->GetOtherFaces(others);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_NEAR(PeerArea(others[0]) + PeerArea(others[1]), 24.0, 1e-6);
    for (const ObjectRef& other : others) {
        EXPECT_GT(dynamic_cast<const HevKrTopBody*>(other.Get())->ClosestPoint(Krx3DPoint(4.5, 2, 0), nullptr,
                                                                                 nullptr, 0.0),
                  1.4)
            << "the strip's face is not among them";
    }
}

}  // namespace
