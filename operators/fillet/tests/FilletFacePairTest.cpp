// The fillet between one pair of faces: the kernel fillet chosen for the
// operator's settings, its computation with one retry, and its solutions cut
// into segments on the faces. Checked on two planes at 90 degrees, a plane
// with a cylinder standing on it and two bicubic patches meeting at 70 to
// 110 degrees, against independent closest-point measures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "framework/HevKrTimer.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxHold2CurvesFillet.h"
#include "kernel/fillets/KrxHoldCurveFillet.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/primitives/Krx2D.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Segments = HevKrTopFilletOperator::SegmentList;

class FilletFacePair : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    void TearDown() override {
        HevKrTopFilletOperator::kernelFilletStepSetter = nullptr;
        HevKrTopFactory::ReleaseInstance();
    }

    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
};

HevKrRefPtr<HevKrTopFace> FaceOf(const HevKrRefPtr<HevKrTopBody>& body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) {
        body->GetFaces(faces);
    }
    return faces.empty() ? HevKrRefPtr<HevKrTopFace>() : faces[0];
}

HevKrRefPtr<HevKrTopFace> UntrimmedFace(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    return FaceOf(UtilityTest::SurfaceBody(surface));
}

// A face of the surface trimmed to the (u, v) box.
HevKrRefPtr<HevKrTopFace> BoxFace(const HevKrRefPtr<KrxNurbsDiPar>& surface, double u0, double u1, double v0,
                                  double v1) {
    HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    const Krx2DPoint c[4] = {Krx2DPoint(u0, v0), Krx2DPoint(u1, v0), Krx2DPoint(u1, v1), Krx2DPoint(u0, v1)};
    for (int i = 0; i < 4; ++i) {
        wire->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(
            new KrxNurbsPCurve(KrxNurbsMonoForm(Krx2DLine(c[i], c[(i + 1) % 4])), surface.Get())));
    }
    return FaceOf(GetBoundTopFactory(nullptr)->CreateFaceBodyFromWire(nullptr, surface, wire, 1));
}

// One face pair with the orientation signs that keep the fillet inside.
struct FacePair {
    HevKrRefPtr<KrxNurbsDiPar> s1, s2;
    HevKrRefPtr<HevKrTopFace> f1, f2;
    int sign1 = 1, sign2 = 1;
};

FacePair Wedge() {
    using namespace fillet_test;
    FacePair p;
    p.s1 = FirstHalfPlane(10.0, 10.0);
    p.s2 = SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    p.sign1 = Keep(*p.s1, 0, 0, 1) ? 1 : -1;
    p.sign2 = Keep(*p.s2, 0, 1, 0) ? 1 : -1;
    p.f1 = UntrimmedFace(p.s1);
    p.f2 = UntrimmedFace(p.s2);
    return p;
}

FacePair CylinderOnPlane() {
    using namespace fillet_test;
    FacePair p;
    const double o[3] = {-12, -12, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    p.s1 = MakePlane(o, du, dv, 0.0, 30.0, 0.0, 30.0);
    p.s2 = QuarterCylinder(10.0, 8.0);
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    p.sign1 = KeepsSide(*p.s1, 10, 10, up) ? 1 : -1;
    p.sign2 = KeepsSide(*p.s2, 0.5, 1.0, out) ? 1 : -1;
    p.f1 = UntrimmedFace(p.s1);
    p.f2 = UntrimmedFace(p.s2);
    return p;
}

// A bumped bicubic floor over x in [0, 20], y in [0, 15] whose edge y = 0 is
// the x axis, and a twisted bicubic wall rising from that edge at an angle
// that runs from 70 to 110 degrees to the floor.
FacePair BicubicPatches() {
    using namespace fillet_test;
    const double angles[4] = {70.0, 85.0, 100.0, 110.0};
    std::vector<double> floor, wall;
    for (int i = 0; i < 4; ++i) {
        const double a = angles[i] * M_PI / 180.0;
        for (int j = 0; j < 4; ++j) {
            const double x = 20.0 * i / 3.0;
            const double w = 15.0 * j / 3.0;
            const double bump = j == 0 ? 0.0 : 0.6 * std::sin(1.3 * i + 0.7 * j);
            floor.insert(floor.end(), {x, w, bump});
            const double lean = j == 0 ? 0.0 : 0.4 * std::cos(0.9 * i + 1.1 * j);
            wall.insert(wall.end(), {x + lean, w * std::cos(a), w * std::sin(a)});
        }
    }
    FacePair p;
    p.s1 = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(floor, BezierKnots(4, 0.0, 20.0), BezierKnots(4, 0.0, 15.0), 3, false));
    p.s2 = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(wall, BezierKnots(4, 0.0, 20.0), BezierKnots(4, 0.0, 15.0), 3, false));
    p.sign1 = KeepsSide(*p.s1, 10, 7, std::vector<double>{0, 0, 1}.data()) ? 1 : -1;
    p.sign2 = KeepsSide(*p.s2, 10, 7, std::vector<double>{0, 1, 0}.data()) ? 1 : -1;
    p.f1 = UntrimmedFace(p.s1);
    p.f2 = UntrimmedFace(p.s2);
    return p;
}

int RunPair(HevKrTopFilletOperator& op, FacePair& p, Segments& segments, int* count = nullptr) {
    int i1 = 0, i2 = 0, filletCount = 0, s1 = p.sign1, s2 = p.sign2;
    double total = 0.0, empty = 0.0;
    const int n = op.ComputeOneGeoFillet(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, i1, i2, filletCount, total, empty, s1,
                                         p.s1.Get(), p.f1, HevKrRefPtr<KrxNurbsPCurve>(), s2, p.s2.Get(), p.f2,
                                         HevKrRefPtr<KrxNurbsPCurve>(), segments);
    if (count != nullptr) {
        *count = filletCount;
    }
    return n;
}

// Global closest distance from a point to a surface.
double DistanceTo(KrxNurbsDiPar& surface, const double* p) {
    double uv[2] = {0.0, 0.0};
    return surface.ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), uv, false);
}

// Along each segment's range: both contact points on their faces, the centre
// at the radius from both faces (measured by the surfaces' global closest
// points, not by the fillet's own parameters).
void ExpectSectionsOnTheFaces(FacePair& p, const Segments& segments, double radius, double tolerance) {
    ASSERT_FALSE(segments.empty());
    for (const auto& segment : segments) {
        int index = 0;
        HevKrRefPtr<KrxGeoFillet> fillet = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(&index));
        ASSERT_TRUE(fillet);
        double a = 0.0, b = 0.0;
        segment->GetRange(&a, &b);
        ASSERT_LT(a, b);
        for (int k = 0; k <= 20; ++k) {
            const double t = a + (b - a) * k / 20.0;
            double p1[3], p2[3], c[3], d[3], dd[3];
            fillet->EvaluateFirstRail(t, p1, d, dd);
            fillet->EvaluateSecondRail(t, p2, d, dd);
            fillet->EvaluateCenter(t, c, d);
            EXPECT_LT(DistanceTo(*p.s1, p1), tolerance) << t;
            EXPECT_LT(DistanceTo(*p.s2, p2), tolerance) << t;
            EXPECT_NEAR(DistanceTo(*p.s1, c), radius, tolerance) << t;
            EXPECT_NEAR(DistanceTo(*p.s2, c), radius, tolerance) << t;
            // The contact points lie on the faces themselves, not only on
            // their (extended) surfaces.
            double uv1[2], uv2[2], d1[2], d2[2];
            fillet->EvaluateFirstContact(t, uv1, d1, d2);
            fillet->EvaluateSecondContact(t, uv2, d1, d2);
            EXPECT_TRUE(p.f1->IsPointOnFace(uv1[0], uv1[1], true, true, 0.01)) << t;
            EXPECT_TRUE(p.f2->IsPointOnFace(uv2[0], uv2[1], true, true, 0.01)) << t;
        }
    }
}

// The kernel fillet solves its sections to 1e-4 (its default tolerance) and
// interpolates between them; the geometry is checked ten times tighter (the
// largest departures seen are about 2.5e-6, on the cylinder).
constexpr double kSolveTolerance = 1e-5;

TEST_F(FilletFacePair, SegmentsOfTheThreePairsLieOnTheirFacesAtTheRadius) {
    struct Case {
        const char* name;
        FacePair (*make)();
    } cases[] = {{"wedge", Wedge}, {"cylinder on plane", CylinderOnPlane}, {"bicubic patches", BicubicPatches}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FacePair p = c.make();
        ASSERT_TRUE(p.f1 && p.f2);
        op->SetRadii(5.0, 5.0, 1.5, 0);
        Segments segments;
        int count = 0;
        EXPECT_GE(RunPair(*op, p, segments, &count), 1);
        EXPECT_EQ(count, 1);
        ASSERT_EQ(segments.size(), 1u);
        ExpectSectionsOnTheFaces(p, segments, 5.0, kSolveTolerance);
        // Untrimmed faces: the segment runs from boundary to boundary, so its
        // ends lie on a boundary of one of the surfaces.
        double a = 0.0, b = 0.0;
        segments[0]->GetRange(&a, &b);
        int index = 0;
        HevKrRefPtr<KrxGeoFillet> f = HevKrRefPtr<KrxGeoFillet>::Adopt(segments[0]->GetKernelFillet(&index));
        for (double t : {a, b}) {
            double uv1[2], uv2[2], d1[2], d2[2];
            f->EvaluateFirstContact(t, uv1, d1, d2);
            f->EvaluateSecondContact(t, uv2, d1, d2);
            double u0, u1, v0, v1, w0, w1, z0, z1;
            p.s1->GetDomain(u0, u1, v0, v1);
            p.s2->GetDomain(w0, w1, z0, z1);
            const double gap = std::min({std::fabs(uv1[0] - u0), std::fabs(uv1[0] - u1), std::fabs(uv1[1] - v0),
                                         std::fabs(uv1[1] - v1), std::fabs(uv2[0] - w0), std::fabs(uv2[0] - w1),
                                         std::fabs(uv2[1] - z0), std::fabs(uv2[1] - z1)});
            EXPECT_LT(gap, 1e-3) << t;
        }
        int first = -1, second = -1;
        segments[0]->GetIdentity(&first, &second);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 0);
    }
}

// The exits at a trimmed face's boundary follow its edges: here the contact
// line y = 5 of the wedge leaves the floor trimmed to x in [2, 7] across the
// edges x = 2 and x = 7, which run along y.
TEST_F(FilletFacePair, ATrimmedFaceCutsTheSegmentAtItsEdgesWithTheirDirections) {
    FacePair p = Wedge();
    p.f1 = BoxFace(p.s1, 2.0, 7.0, 0.0, 10.0);
    ASSERT_TRUE(p.f1);
    ASSERT_FALSE(p.f1->IsUntrimmed(false, 0.001));
    Segments segments;
    ASSERT_GE(RunPair(*op, p, segments), 1);
    ASSERT_EQ(segments.size(), 1u);
    ExpectSectionsOnTheFaces(p, segments, 5.0, kSolveTolerance);
    int index = 0;
    HevKrRefPtr<KrxGeoFillet> f = HevKrRefPtr<KrxGeoFillet>::Adopt(segments[0]->GetKernelFillet(&index));
    double a = 0.0, b = 0.0, p1[3], d[3], dd[3];
    segments[0]->GetRange(&a, &b);
    f->EvaluateFirstRail(a, p1, d, dd);
    const double xa = p1[0];
    f->EvaluateFirstRail(b, p1, d, dd);
    const double xb = p1[0];
    EXPECT_NEAR(std::min(xa, xb), 2.0, 1e-3);
    EXPECT_NEAR(std::max(xa, xb), 7.0, 1e-3);
    Krx3DVector start, end;
    segments[0]->GetFirstExits(&start, &end);
    const Krx3DVector y(0, 1, 0);
    EXPECT_LT(start.LineAngleTo(y), 1e-6);
    EXPECT_LT(end.LineAngleTo(y), 1e-6);
}

// The fitted surface of the wedge's segment reaches 2 beyond the segment at
// both ends (x from -2 to 12, in the segment's direction): the support trim
// wires are its contact curves cut back to the segment's contacts, x in
// [0, 10], run on past them by ten times the fit tolerance, so that a wire
// whose contact ends on the support's edge crosses that edge.
TEST_F(FilletFacePair, TrimWiresOfAnExtendedSurfaceStopAtTheSegmentsContacts) {
    FacePair p = Wedge();
    Segments segments;
    ASSERT_GE(RunPair(*op, p, segments), 1);
    ASSERT_EQ(segments.size(), 1u);
    // The exact fillet: the quarter circle about (x, 5, 5) from the floor's
    // (x, 5, 0) (V start) to the wall's (x, 0, 5) (V end), U along x the way
    // the segment runs, parametrised like the segment (the fillet parameter
    // runs linearly with x here).
    int index = 0;
    HevKrRefPtr<KrxGeoFillet> f = HevKrRefPtr<KrxGeoFillet>::Adopt(segments[0]->GetKernelFillet(&index));
    double ta = 0.0, tb = 0.0, q[3], dq[3], ddq[3];
    segments[0]->GetRange(&ta, &tb);
    f->EvaluateFirstRail(ta, q, dq, ddq);
    const double xa = q[0];
    const double dir = xa < 5.0 ? 1.0 : -1.0;
    const double w = std::sqrt(0.5);
    std::vector<double> net;
    for (double x : {xa - 2.0 * dir, 10.0 - xa + 2.0 * dir}) {
        for (const auto& q : {std::vector<double>{5, 0, 1}, std::vector<double>{0, 0, w}, std::vector<double>{0, 5, 1}}) {
            net.insert(net.end(), {q[2] * x, q[2] * q[0], q[2] * q[1], q[2]});
        }
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(
        net, fillet_test::BezierKnots(2, ta - 0.2 * (tb - ta), tb + 0.2 * (tb - ta)), fillet_test::BezierKnots(3, 0.0, 1.0), 4, true))};
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    HevKrTopFilletOperator::ObjectHolder wire1, wire2;
    Krx3DPoint k1, k2;
    Krx3DVector d1, d2;
    op->ComputeSupportTrimWires(factory, &segments, surfaces, {0}, wire1, wire2, k1, d1, k2, d2, false);
    const double runOn = 10.0 * op->approxTolerance;
    struct Expect {
        HevKrTopFilletOperator::ObjectHolder wire;
        Krx3DPoint start, end;
    } expects[] = {{wire1, Krx3DPoint(xa - dir * runOn, 5, 0), Krx3DPoint(10 - xa + dir * runOn, 5, 0)},
                   {wire2, Krx3DPoint(xa - dir * runOn, 0, 5), Krx3DPoint(10 - xa + dir * runOn, 0, 5)}};
    for (const Expect& e : expects) {
        auto* body = dynamic_cast<HevKrTopBody*>(e.wire.Get());
        ASSERT_NE(body, nullptr);
        Krx3DPoint a, b;
        body->GetEndPoints(a, b);
        EXPECT_LT(std::min(a.DistanceTo(e.start), b.DistanceTo(e.start)), 1e-4);
        EXPECT_LT(std::min(a.DistanceTo(e.end), b.DistanceTo(e.end)), 1e-4);
    }
    // The keep points sit at the contacts' start, not at the surface's.
    EXPECT_LT(k1.DistanceTo(Krx3DPoint(xa, 5, 0)), 1e-4);
    EXPECT_LT(k2.DistanceTo(Krx3DPoint(xa, 0, 5)), 1e-4);

    // A closed chain is never cut at its ends.
    HevKrTopFilletOperator::ObjectHolder closed1, closed2;
    op->ComputeSupportTrimWires(factory, &segments, surfaces, {0}, closed1, closed2, k1, d1, k2, d2, true);
    auto* body = dynamic_cast<HevKrTopBody*>(closed1.Get());
    ASSERT_NE(body, nullptr);
    Krx3DPoint a, b;
    body->GetEndPoints(a, b);
    EXPECT_NEAR(std::min(a[0], b[0]), -2.0, 1e-6);
    EXPECT_NEAR(std::max(a[0], b[0]), 12.0, 1e-6);
}

// The floor trimmed by an arch: a cubic from (2, 0) up to v = 9 and back to
// (8, 0), closed along v = 0. The floor's contact line v = 5 crosses that one
// edge twice, at s = 1/6 and 5/6 of the cubic, x = 2 + 6 (3 s^2 - 2 s^3):
// the first crossing comes from the distance search, the second from the
// search for further minima along the same edge.
TEST_F(FilletFacePair, AnEdgeCrossedTwiceGivesBothCrossingsWithTheEdgesTangents) {
    FacePair p = Wedge();
    HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    wire->AddCurve(HevKrRefPtr<KrxCurve>(fillet_test::CurveOn(p.s1.Get(), {2, 0, 2, 12, 8, 12, 8, 0})));
    wire->AddCurve(HevKrRefPtr<KrxCurve>(fillet_test::CurveOn(p.s1.Get(), {8, 0, 2, 0})));
    p.f1 = FaceOf(GetBoundTopFactory(nullptr)->CreateFaceBodyFromWire(nullptr, p.s1, wire, 1));
    ASSERT_TRUE(p.f1);
    ASSERT_FALSE(p.f1->IsUntrimmed(false, 0.001));
    Segments segments;
    ASSERT_GE(RunPair(*op, p, segments), 1);
    ASSERT_EQ(segments.size(), 1u);
    ExpectSectionsOnTheFaces(p, segments, 5.0, kSolveTolerance);
    int index = 0;
    HevKrRefPtr<KrxGeoFillet> f = HevKrRefPtr<KrxGeoFillet>::Adopt(segments[0]->GetKernelFillet(&index));
    double a = 0.0, b = 0.0, q[3], d[3], dd[3];
    segments[0]->GetRange(&a, &b);
    f->EvaluateFirstRail(a, q, d, dd);
    const double xa = q[0];
    f->EvaluateFirstRail(b, q, d, dd);
    const double xb = q[0];
    auto x = [](double s) { return 2.0 + 6.0 * (3.0 * s * s - 2.0 * s * s * s); };
    EXPECT_NEAR(std::min(xa, xb), x(1.0 / 6.0), 1e-4);
    EXPECT_NEAR(std::max(xa, xb), x(5.0 / 6.0), 1e-4);
    // The cubic's tangents there: (5, 24) and (5, -24) in (u, v) = (x, y).
    Krx3DVector start, end;
    segments[0]->GetFirstExits(&start, &end);
    const Krx3DVector up(5, 24, 0), down(5, -24, 0);
    const Krx3DVector& atLow = xa < xb ? start : end;
    const Krx3DVector& atHigh = xa < xb ? end : start;
    EXPECT_LT(atLow.LineAngleTo(up), 1e-4);
    EXPECT_LT(atHigh.LineAngleTo(down), 1e-4);
}

// A hold-curve fillet on the wedge: the floor's contact held to the line
// y = 5 from x = 1 to x = 8, the wall free. The circle through the held
// line tangent to both planes has radius 5; the segment runs along the held
// curve from one of its ends to the other.
TEST_F(FilletFacePair, AHoldCurveSegmentRunsAlongTheHeldCurve) {
    FacePair p = Wedge();
    HevKrRefPtr<KrxNurbsPCurve> held = fillet_test::CurveOn(p.s1.Get(), {1, 5, 8, 5});
    op->filletKind = 4;
    int i1 = 0, i2 = 0, count = 0, s1 = p.sign1, s2 = p.sign2;
    double total = 0.0, empty = 0.0;
    Segments segments;
    ASSERT_GE(op->ComputeOneGeoFillet(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, i1, i2, count, total, empty, s1,
                                      p.s1.Get(), p.f1, held, s2, p.s2.Get(), p.f2, nullptr, segments),
              1);
    ASSERT_EQ(segments.size(), 1u);
    ExpectSectionsOnTheFaces(p, segments, 5.0, kSolveTolerance);
    int index = 0;
    HevKrRefPtr<KrxGeoFillet> f = HevKrRefPtr<KrxGeoFillet>::Adopt(segments[0]->GetKernelFillet(&index));
    double a = 0.0, b = 0.0, q[3], d[3], dd[3];
    segments[0]->GetRange(&a, &b);
    double xs[2];
    for (int k = 0; k < 2; ++k) {
        f->EvaluateFirstRail(k == 0 ? a : b, q, d, dd);
        EXPECT_NEAR(q[1], 5.0, kSolveTolerance);
        xs[k] = q[0];
    }
    EXPECT_NEAR(std::min(xs[0], xs[1]), 1.0, 1e-3);
    EXPECT_NEAR(std::max(xs[0], xs[1]), 8.0, 1e-3);
}

TEST_F(FilletFacePair, BoundsNarrowTheSegmentAndAreFlagged) {
    FacePair p = Wedge();
    HevKrRefPtr<KrxGeoFillet> fillet;
    op->CreateKernelFillet(fillet, 0, 5.0, HevKrRefPtr<KrxNurbsBlendLaw>());
    fillet->SetFirstSurface(p.s1.Get(), p.sign1);
    fillet->SetSecondSurface(p.s2.Get(), p.sign2);
    ASSERT_TRUE(fillet->Compute());
    Segments whole;
    ASSERT_TRUE(op->CreateSegmentsOnFaces(fillet, 0, p.s1.Get(), p.s2.Get(), p.f1, p.f2, nullptr, nullptr, nullptr,
                                          nullptr, whole));
    ASSERT_EQ(whole.size(), 1u);
    double a = 0.0, b = 0.0;
    whole[0]->GetRange(&a, &b);
    EXPECT_EQ(whole[0]->GetLimitFlags(), 0);
    const double lower = a + 0.25 * (b - a), upper = a + 0.75 * (b - a);
    struct Case {
        const double* lo;
        const double* hi;
        int flags;
        double start, end;
    } cases[] = {{&lower, nullptr, 1, lower, b}, {nullptr, &upper, 2, a, upper}, {&lower, &upper, 3, lower, upper}};
    for (const Case& c : cases) {
        Segments segments;
        ASSERT_TRUE(op->CreateSegmentsOnFaces(fillet, 0, p.s1.Get(), p.s2.Get(), p.f1, p.f2, nullptr, nullptr, c.lo,
                                              c.hi, segments));
        ASSERT_EQ(segments.size(), 1u);
        double s = 0.0, e = 0.0;
        segments[0]->GetRange(&s, &e);
        EXPECT_DOUBLE_EQ(s, c.start);
        EXPECT_DOUBLE_EQ(e, c.end);
        EXPECT_EQ(segments[0]->GetLimitFlags(), c.flags);
    }
    // Bounds that leave nothing: no segment, but the runs matched.
    Segments none;
    EXPECT_TRUE(op->CreateSegmentsOnFaces(fillet, 0, p.s1.Get(), p.s2.Get(), p.f1, p.f2, nullptr, nullptr, &upper,
                                          &lower, none));
    EXPECT_TRUE(none.empty());
    // No solution of that index, or no faces: false.
    EXPECT_FALSE(op->CreateSegmentsOnFaces(fillet, 5, p.s1.Get(), p.s2.Get(), p.f1, p.f2, nullptr, nullptr, nullptr,
                                           nullptr, none));
    EXPECT_FALSE(op->CreateSegmentsOnFaces(fillet, 0, p.s1.Get(), p.s2.Get(), HevKrRefPtr<HevKrTopFace>(), p.f2,
                                           nullptr, nullptr, nullptr, nullptr, none));
    EXPECT_FALSE(op->CreateSegmentsOnFaces(HevKrRefPtr<KrxGeoFillet>(), 0, p.s1.Get(), p.s2.Get(), p.f1, p.f2,
                                           nullptr, nullptr, nullptr, nullptr, none));
}

TEST_F(FilletFacePair, TwoEqualSegmentsKeepOnlyTheFirst) {
    FacePair p = Wedge();
    Segments segments;
    ASSERT_GE(RunPair(*op, p, segments), 1);
    ASSERT_EQ(segments.size(), 1u);
    HevKrTopFilletSegment310* first = segments[0].Get();
    int index = 0;
    HevKrRefPtr<KrxGeoFillet> f = HevKrRefPtr<KrxGeoFillet>::Adopt(first->GetKernelFillet(&index));
    op->CreateSolutions(p.s1.Get(), p.s2.Get(), p.f1, p.f2, nullptr, nullptr, 0, 0, {}, f, 1, segments);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].Get(), first);
}

TEST_F(FilletFacePair, WithoutATimerNothingIsTimedButTheFilletIsCounted) {
    FacePair p = Wedge();
    int i1 = 3, i2 = 4, count = 7, s1 = p.sign1, s2 = p.sign2;
    double total = 1.5, empty = 2.5;
    Segments segments;
    EXPECT_GE(op->ComputeOneGeoFillet(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, i1, i2, count, total, empty, s1,
                                      p.s1.Get(), p.f1, nullptr, s2, p.s2.Get(), p.f2, nullptr, segments),
              1);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(total, 1.5);
    EXPECT_EQ(empty, 2.5);
    ASSERT_EQ(segments.size(), 1u);
    int a = -1, b = -1;
    segments[0]->GetIdentity(&a, &b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);

    // With a timer the lap is added to the total only.
    op->timer = std::make_unique<HevKrTimer>();
    Segments again;
    testing::internal::CaptureStdout();
    op->ComputeOneGeoFillet(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, i1, i2, count, total, empty, s1, p.s1.Get(), p.f1,
                            nullptr, s2, p.s2.Get(), p.f2, nullptr, again);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("After One Geo Fillet 3, 4"), std::string::npos);
    EXPECT_NE(printed.find("nRuns: 1"), std::string::npos);
    EXPECT_EQ(count, 9);
    EXPECT_GT(total, 1.5);
    EXPECT_EQ(empty, 2.5);
}

TEST_F(FilletFacePair, FacesThatNeverMeetGiveNoSolution) {
    FacePair p = Wedge();
    // The second plane moved far away: no fillet of radius 5 touches both.
    const double o[3] = {0, 100, 100}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
    p.s2 = fillet_test::MakePlane(o, du, dv, 0.0, 10.0, 0.0, 10.0);
    p.f2 = UntrimmedFace(p.s2);
    op->timer = std::make_unique<HevKrTimer>();
    int i1 = 0, i2 = 0, count = 0, s1 = p.sign1, s2 = 1;
    double total = 0.0, empty = 0.0;
    Segments segments;
    testing::internal::CaptureStdout();
    EXPECT_EQ(op->ComputeOneGeoFillet(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, i1, i2, count, total, empty, s1,
                                      p.s1.Get(), p.f1, nullptr, s2, p.s2.Get(), p.f2, nullptr, segments),
              0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("nSols: 0"), std::string::npos);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(segments.empty());
    EXPECT_EQ(total, empty);
}

// A kernel fillet whose computations answer a scripted list of stop codes.
class ScriptedFillet : public KrxGeoFillet {
public:
    std::vector<std::vector<int>> results;  // stop codes of each computation
    std::vector<bool> succeeds;
    bool throws = false;
    int computed = 0;
    std::vector<int> current;

    void SetTolerance(double) override {}
    bool Compute() override {
        const std::size_t k = static_cast<std::size_t>(computed++);
        if (throws) {
            throw HevKrException();
        }
        current = k < results.size() ? results[k] : std::vector<int>();
        return k < succeeds.size() ? static_cast<bool>(succeeds[k]) : true;
    }
    int GetBoundaryCrossingCount() override { return static_cast<int>(current.size()); }
    void GetBoundaryCrossing(int index, int* code, double* parameter) override {
        *code = current[static_cast<std::size_t>(index)];
        *parameter = index;
    }
    void EvaluateFirstContact(double, double*, double*, double*) override {}
    void EvaluateSecondContact(double, double*, double*, double*) override {}
    void EvaluateFirstRail(double, double*, double*, double*) override {}
    void EvaluateSecondRail(double, double*, double*, double*) override {}
    void EvaluateCenter(double, double*, double*) override {}
    double GetChord(double) override { return 0.0; }
};

// A kernel fillet along a straight spine: rails (t, 5, 0) and (t, 0, 5), the
// spine parameter equal to t.
class StraightLawFillet : public ScriptedFillet {
public:
    void GetDomain(double* first, double* last) override {
        *first = -100.0;
        *last = 100.0;
    }
    void EvaluateFirstRail(double t, double* p, double* d1, double* d2) override { Rail(t, 5, 0, p, d1, d2); }
    void EvaluateSecondRail(double t, double* p, double* d1, double* d2) override { Rail(t, 0, 5, p, d1, d2); }
    void EvaluateCenter(double t, double* c, double* d1) override { Rail(t, 5, 5, c, d1, nullptr); }
    double GetChord(double) override { return 5.0 * std::sqrt(2.0); }
    double GetSpineParameter(double t) override { return t; }

private:
    static void Rail(double t, double y, double z, double* p, double* d1, double* d2) {
        p[0] = t, p[1] = y, p[2] = z;
        if (d1 != nullptr) d1[0] = 1, d1[1] = 0, d1[2] = 0;
        if (d2 != nullptr) d2[0] = d2[1] = d2[2] = 0;
    }
};

// Segments of a law fillet lying beyond the spine [0, L] are dropped, unless
// all of them are; constant kinds and law kinds without a spine keep all.
TEST_F(FilletFacePair, SegmentsBeyondTheSpineAreDroppedUnlessAllAre) {
    HevKrRefPtr<StraightLawFillet> fillet = HevKrMakeRef<StraightLawFillet>();
    fillet->AddSegment();
    const double L = 10.0;
    struct Case {
        int kind;
        bool spine;
        std::vector<std::pair<double, double>> ranges;  // in units of L
        std::vector<int> kept;                          // indices of the ranges kept
    } cases[] = {
        {1, true, {{0.2, 0.5}, {1.2, 1.5}}, {0}},        // the second lies beyond the end
        {3, true, {{-0.8, -0.5}, {0.2, 0.5}}, {1}},      // the first lies before the start
        {1, true, {{1.1, 1.2}, {1.3, 1.5}}, {0, 1}},     // all beyond: none dropped
        {0, true, {{0.2, 0.5}, {1.2, 1.5}}, {0, 1}},     // a constant radius
        {1, false, {{0.2, 0.5}, {1.2, 1.5}}, {0, 1}},    // no spine
        {1, true, {{1.2, 1.5}}, {0}},                    // a single segment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + static_cast<int>(c.ranges.size()));
        op->filletKind = c.kind;
        op->spineWire = nullptr;
        if (c.spine) {
            op->spineWire = HevKrMakeRef<KrxWire>(
                std::vector<HevKrRefPtr<KrxCurve>>{UtilityTest::Segment({0, 0, 0}, {L, 0, 0})});
            op->spineWire->BuildFullParametrisation(false, true);
            ASSERT_NEAR(op->spineWire->GetEndParameter(), L, 1e-9);
        }
        Segments segments;
        for (const auto& r : c.ranges) {
            HevKrRefPtr<HevKrTopFilletSegment310> s(
                CreateTopFilletSegment(fillet.Get(), 0, op->segmentTolerance, op.Get(), op->config.Get()));
            s->SetRange(r.first * L, r.second * L, true);
            s->SetFirstContactRange(r.first * L, r.second * L);
            s->SetSecondContactRange(r.first * L, r.second * L);
            segments.push_back(s);
        }
        const Segments before = segments;
        op->CreateSolutions(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, {},
                            HevKrRefPtr<KrxGeoFillet>(fillet), 0, segments);
        ASSERT_EQ(segments.size(), c.kept.size());
        for (std::size_t k = 0; k < c.kept.size(); ++k) {
            EXPECT_EQ(segments[k].Get(), before[static_cast<std::size_t>(c.kept[k])].Get());
        }
    }
}

std::vector<double> g_steps;
void RecordStep(KrxGeoFillet*, double step) { g_steps.push_back(step); }

TEST_F(FilletFacePair, TheKernelFilletIsRetriedOnceWhenItStoppedShort) {
    struct Case {
        std::vector<std::vector<int>> codes;
        std::vector<bool> succeeds;
        bool throws;
        bool ok;
        int runs;
    } cases[] = {
        {{{2, 5}}, {true, true}, false, true, 2},          // one stop on each support
        {{{5, 2}}, {true, true}, false, true, 2},          // either order
        {{{-1, 6}}, {true, true}, false, true, 2},         // codes are signed
        {{{2, 3}}, {true}, false, true, 1},                // both on the first support
        {{{5, 6}}, {true}, false, true, 1},                // both on the second
        {{{2, 9}}, {true}, false, true, 1},                // a hold-curve end
        {{{0, 1, 4}, {0, 1, 4}}, {true, true}, false, true, 2},  // three entries: never a third run
        {{{1}}, {true}, false, true, 1},
        {{{2, 5}}, {true, false}, false, false, 2},        // the retry failing fails
        {{{2, 5}}, {false}, false, false, 1},              // a failed first run is not retried
        {{}, {}, true, false, 1},                          // a throwing computation is a failure
    };
    HevKrTopFilletOperator::kernelFilletStepSetter = RecordStep;
    for (const Case& c : cases) {
        ScriptedFillet f;
        f.AddSegment();
        f.SetCurrentSegment(0);
        f.results = c.codes;
        f.succeeds = c.succeeds;
        f.throws = c.throws;
        g_steps.clear();
        int runs = 0;
        EXPECT_EQ(op->ComputeKernelFilletWithRetry(f, runs), c.ok);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(f.computed, c.runs);
        ASSERT_EQ(g_steps.size(), static_cast<std::size_t>(c.runs - 1));
        for (double s : g_steps) {
            EXPECT_EQ(s, 2.0);
        }
    }
}

TEST_F(FilletFacePair, InsertSortedParameterKeepsTheListsSortedAndDistinct) {
    std::vector<double> p = {1.0, 2.0, 3.0};
    std::vector<Krx3DVector> d = {Krx3DVector(1, 0, 0), Krx3DVector(2, 0, 0), Krx3DVector(3, 0, 0)};
    HevKrTopFilletOperator::InsertSortedParameter(p, d, 2.0005, Krx3DVector(9, 9, 9));
    EXPECT_EQ(p, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(d.size(), 3u);
    HevKrTopFilletOperator::InsertSortedParameter(p, d, 4.0, Krx3DVector(4, 0, 0));
    HevKrTopFilletOperator::InsertSortedParameter(p, d, 2.5, Krx3DVector(2.5, 0, 0));
    HevKrTopFilletOperator::InsertSortedParameter(p, d, 0.5, Krx3DVector(0.5, 0, 0));
    ASSERT_EQ(p, (std::vector<double>{0.5, 1.0, 2.0, 2.5, 3.0, 4.0}));
    ASSERT_EQ(d.size(), p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(d[i][0], p[i]);
    }
}

// ---- the kernel fillet choice and the radius range

TEST_F(FilletFacePair, TheKernelFilletGetsTheScaledRadiusOrTheUnscaledChord) {
    FacePair p = Wedge();
    struct Case {
        int kind;
        int continuity1, continuity2;
        double expectedRadius;  // measured from the computed centre
        double expectedChord;   // -1: not checked
    } cases[] = {
        {0, 2, 2, 6.0, -1.0},  // 4 x 1.5
        {0, 2, 1, 4.0, -1.0},
        {0, 1, 1, 4.0, -1.0},
        // A chord of 4 between the planes at 90 degrees: radius 4 / sqrt(2).
        {2, 2, 2, 4.0 / std::sqrt(2.0), 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.continuity1 * 10 + c.continuity2);
        op->support1Continuity = c.continuity1;
        op->support2Continuity = c.continuity2;
        op->radiusRatio = 1.5;
        HevKrRefPtr<KrxGeoFillet> fillet;
        op->CreateKernelFillet(fillet, c.kind, 4.0, HevKrRefPtr<KrxNurbsBlendLaw>());
        ASSERT_TRUE(dynamic_cast<KrxRadiusOrChordFillet*>(fillet.Get()));
        fillet->SetFirstSurface(p.s1.Get(), p.sign1);
        fillet->SetSecondSurface(p.s2.Get(), p.sign2);
        ASSERT_TRUE(fillet->Compute());
        fillet->SetCurrentSegment(0);
        double t0 = 0.0, t1 = 0.0;
        fillet->GetDomain(&t0, &t1);
        const double t = 0.5 * (t0 + t1);
        double centre[3], d[3], p1[3], p2[3], dd[3];
        fillet->EvaluateCenter(t, centre, d);
        EXPECT_NEAR(DistanceTo(*p.s1, centre), c.expectedRadius, 1e-4);
        EXPECT_NEAR(DistanceTo(*p.s2, centre), c.expectedRadius, 1e-4);
        if (c.expectedChord > 0.0) {
            fillet->EvaluateFirstRail(t, p1, d, dd);
            fillet->EvaluateSecondRail(t, p2, d, dd);
            EXPECT_NEAR(std::hypot(p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]), c.expectedChord, 1e-4);
        }
    }
    // The stored law values are never scaled.
    EXPECT_EQ(op->radiusLawValues, (std::vector<double>{5.0, 5.0}));
}

TEST_F(FilletFacePair, HoldCurveKindsChooseTheHoldCurveFillets) {
    HevKrRefPtr<HevKrTopFilletOperator> o = op;
    HevKrRefPtr<KrxGeoFillet> fillet;
    o->holdCurve1 = HevKrTopFilletOperator::ObjectHolder(UtilityTest::SurfaceBody(fillet_test::FirstHalfPlane(1, 1)));
    o->CreateKernelFillet(fillet, 4, 5.0, HevKrRefPtr<KrxNurbsBlendLaw>());
    EXPECT_TRUE(dynamic_cast<KrxHoldCurveFillet*>(fillet.Get()));
    o->holdCurve2 = o->holdCurve1;
    o->CreateKernelFillet(fillet, 5, 5.0, HevKrRefPtr<KrxNurbsBlendLaw>());
    EXPECT_TRUE(dynamic_cast<KrxHold2CurvesFillet*>(fillet.Get()));
    // A negative kind: a radius fillet with nothing set.
    o->CreateKernelFillet(fillet, -1, 5.0, HevKrRefPtr<KrxNurbsBlendLaw>());
    EXPECT_TRUE(dynamic_cast<KrxRadiusOrChordFillet*>(fillet.Get()));
}

TEST_F(FilletFacePair, RadiusRangeAndModelSize) {
    op->startRadius = 5.0;
    op->endRadius = 3.0;
    op->radiusLawValues = {2.0, 8.0, 4.0};
    EXPECT_EQ(op->GetMaxRadius(), 8.0);
    EXPECT_EQ(op->GetMinRadius(), 2.0);
    op->radiusLawValues.clear();
    EXPECT_EQ(op->GetMaxRadius(), 5.0);
    EXPECT_EQ(op->GetMinRadius(), 3.0);

    // Without faces on one support: 10 x the largest radius, then cached.
    op->support1FaceSurfaces = {fillet_test::FirstHalfPlane(3.0, 4.0)};
    EXPECT_EQ(op->GetModelSize(), 50.0);
    op->startRadius = 9.0;
    EXPECT_EQ(op->GetModelSize(), 50.0);

    // Both supports with faces: the geometric mean of the control-box
    // diagonals (5, 13 and the cylinder's box sqrt(r^2 + r^2 + h^2)).
    op->modelSize = -1.0;
    op->support2FaceSurfaces = {fillet_test::FirstHalfPlane(5.0, 12.0), fillet_test::QuarterCylinder(2.0, 1.0)};
    const double expected = std::cbrt(5.0 * 13.0 * 3.0);
    EXPECT_NEAR(op->GetModelSize(), expected, 1e-12);

    // A face collapsed to a point has no length: the model size falls back
    // on the radii instead of becoming 0.
    op->modelSize = -1.0;
    const double o[3] = {1, 1, 1}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    op->support2FaceSurfaces = {fillet_test::MakePlane(o, du, dv, 0.0, 0.0, 0.0, 0.0)};
    EXPECT_EQ(op->GetModelSize(), 90.0);
}

}  // namespace
