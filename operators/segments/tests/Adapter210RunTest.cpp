// The adapter run between two fillet strips that end against each other on
// two planes at 90 degrees (floor z = 0, wall y = 0): a strip of radius 5
// for x < 50 and one of radius 8 for x > 50. The adapter cuts both back by
// 10, joins their cut ends along floor and wall and fills the hole.
#include "operators/segments/HevKrTopAdapterElement210.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"

#include "framework/HevKrConfig.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/tests/Adapter210TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace adapter210_run_test {

using namespace adapter210_test;

constexpr double kHalfDegree = 0.5 * 3.14159265358979323846 / 180.0;

BodyRef Body(const HevKrRefPtr<KrxNurbsDiPar>& s) { return UtilityTest::SurfaceBody(s); }

// The relative position along the strip's first side curve (as the
// extraction orients it) of the station x, and whether x grows along it.
double RelativePosition(const BodyRef& strip, double x, double x0, double x1, bool& growing) {
    // A one-face strip runs along its long direction here, x (u).
    const BodyRef s1 = FirstSideCurve(strip);
    EXPECT_TRUE(s1);
    growing = true;
    if (!s1) return 0.5;
    Krx3DPoint a, b;
    s1->GetEndPoints(a, b);
    growing = b[0] > a[0];
    const double f = (x - x0) / (x1 - x0);
    return growing ? f : 1.0 - f;
}

struct Scene {
    BodyRef floor, wall, small, large;
    HevKrRefPtr<HevKrTopAdapterOperator210> op;
    bool ran = false;
};

// Changes of the corner scene for the cases of bad input.
struct Variation {
    const char* name = "as built";
    double t0 = -2.0, t1 = -2.0;  // relimit positions (-2: the cut 10 back)
    bool nullSupport = false;      // a null entry in the support list
    bool splitWall = false;        // one wall per strip: the supports do not pair
    double lift0 = 0.0, lift1 = 0.0;  // the strips raised off the floor
};

Scene RunCorner(const Variation& v = Variation()) {
    Scene s;
    s.floor = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0),
                                                             Krx3DPoint(0, 50, 0), Krx3DPoint(100, 50, 0)));
    const double wallEnd = v.splitWall ? 50.0 : 100.0;
    s.wall = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(wallEnd, 0, 0),
                                                            Krx3DPoint(0, 0, 50), Krx3DPoint(wallEnd, 0, 50)));
    const BodyRef secondWall = UtilityTest::SurfaceBody(UtilityTest::Bilinear(
        Krx3DPoint(50, 0, 0), Krx3DPoint(100, 0, 0), Krx3DPoint(50, 0, 50), Krx3DPoint(100, 0, 50)));
    s.small = Body(EdgeStrip(5.0, 0.0, 50.0, v.lift0));
    s.large = Body(EdgeStrip(8.0, 50.0, 100.0, v.lift1));
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopAdapterOperator> op;
    CreateTopAdapterOperator(op, config.Get());
    s.op = HevKrRefPtr<HevKrTopAdapterOperator210>(dynamic_cast<HevKrTopAdapterOperator210*>(op.Get()));
    if (!s.op) return s;

    HevKrTopAdapterOperator::ElementList elements;
    struct Input {
        BodyRef body;
        double x, x0, x1;
        bool keepLow;  // the part with x below the cut stays
    };
    const Input inputs[2] = {{s.small, 40.0, 0.0, 50.0, true}, {s.large, 60.0, 50.0, 100.0, false}};
    for (int i = 0; i < 2; ++i) {
        const Input& in = inputs[i];
        HevKrRefPtr<HevKrTopAdapterElement> e;
        CreateTopAdapterElement(e, config.Get());
        e->SetFilletFace(ObjectRef(in.body.Get()), 0);
        e->SetSwitchUV(true);
        e->SetReferenceFace(FirstFace(in.body));
        bool growing = true;
        double t = RelativePosition(in.body, in.x, in.x0, in.x1, growing);
        const double given = i == 0 ? v.t0 : v.t1;
        if (given != -2.0) t = given;
        e->SetTrimParameters(t, t, 0, 0);
        // Keeping the start of the strip keeps low x when the sides grow in x.
        e->SetOrientation(in.keepLow == growing ? 1 : -1);
        e->SetContinuity(1);
        e->SetTensions(1.0, 1.0);
        elements.push_back(e);
    }
    ObjectList supports{ObjectRef(s.floor.Get()), ObjectRef(s.wall.Get())};
    if (v.nullSupport) supports.insert(supports.begin() + 1, ObjectRef());
    if (v.splitWall) supports.push_back(ObjectRef(secondWall.Get()));
    SetUpAdapter(*s.op, supports, elements);
    s.op->SetGlobalTrim(true);
    unsigned char notImplemented = 1;
    s.ran = s.op->Run(notImplemented);
    EXPECT_EQ(notImplemented, 0);
    return s;
}

TEST(Adapter210RunTest, SettingsOfTheRevision) {
    HevKrRefPtr<HevKrTopAdapterOperator> op;
    CreateTopAdapterOperator(op, nullptr);
    auto* rev = dynamic_cast<HevKrTopAdapterOperator210*>(op.Get());
    ASSERT_NE(rev, nullptr);
    rev->SetTolerances(1.0, 0.05, 0.5, 0.02, 0.2, 0.3);
    rev->SetParameters(5, 1, 0.004, 0.5, 0.1, 0.001, 0.002, 1);
    // The revision leaves the tangent tolerance to SetTolerances.
    EXPECT_EQ(rev->GetTangentTolerance(), 0.02);
    EXPECT_EQ(rev->GetCurvatureTolerance(), 0.2);
    EXPECT_EQ(rev->GetG3Tolerance(), 0.3);
    // The dependent tolerance is max(0.01, factor x ApproxTolerance).
    EXPECT_DOUBLE_EQ(rev->SetTolerances(2.0, 0.05, 0.5, 0.02, 0.2, 0.3), 0.01);
    EXPECT_DOUBLE_EQ(rev->SetTolerances(5.0, 0.05, 0.5, 0.02, 0.2, 0.3), 0.02);
    EXPECT_DOUBLE_EQ(rev->GetTolerance(), 0.02);
    // Nothing to run without elements.
    unsigned char notImplemented = 1;
    EXPECT_FALSE(rev->Run(notImplemented));
    EXPECT_EQ(notImplemented, 0);
    EXPECT_FALSE(rev->GetResult());
}

TEST(Adapter210RunTest, TwoStripsOnTwoPlanes) {
    Scene s = RunCorner();
    ASSERT_TRUE(s.op);
    ASSERT_TRUE(s.ran);
    ASSERT_EQ(s.op->GetElements().size(), 2u);
    // Each element has the floor and the wall as its two supports.
    for (int k = 0; k < 2; ++k) {
        int start = -1, end = -1;
        s.op->GetWorkingSupports(k, start, end);
        EXPECT_TRUE((start == 0 && end == 1) || (start == 1 && end == 0)) << k << ": " << start << " " << end;
    }
    // The cuts lie at x = 40 and x = 60 on the strips, and the kept strips
    // end there.
    const double cutX[2] = {40.0, 60.0};
    const double radius[2] = {5.0, 8.0};
    for (int k = 0; k < 2; ++k) {
        auto* e = dynamic_cast<HevKrTopAdapterElement210*>(s.op->GetElements()[k].Get());
        ASSERT_NE(e, nullptr);
        Krx3DPoint c1, c2;
        e->GetCutEndPoints(c1, c2);
        EXPECT_NEAR(c1[0], cutX[k], 1e-3) << k;
        EXPECT_NEAR(c2[0], cutX[k], 1e-3) << k;
        const ObjectRef& strip = e->GetRelimitedStrip();
        ASSERT_TRUE(strip) << k;
        const double r = radius[k];
        const double keptX = k == 0 ? 20.0 : 80.0;
        const double goneX = k == 0 ? 45.0 : 55.0;
        const Krx3DPoint kept(keptX, r - r * std::sin(0.7), r - r * std::cos(0.7));
        const Krx3DPoint gone(goneX, r - r * std::sin(0.7), r - r * std::cos(0.7));
        EXPECT_LT(FaceDistance(strip, kept), 1e-4) << k;
        EXPECT_GT(FaceDistance(strip, gone), 4.0) << k;
    }

    // The boundary of the fill: the two cuts and the two connections, each
    // connection on its plane and tangent to the strips' side curves.
    ObjectList boundaries;
    s.op->GetBoundaries(boundaries);
    ASSERT_EQ(boundaries.size(), 4u);
    int onFloor = 0, onWall = 0;
    for (int k : {1, 3}) {
        HevKrRefPtr<KrxWire> wire;
        BodyRef(dynamic_cast<HevKrTopBody*>(boundaries[k].Get()))->GetOrientedEdgeWire(wire);
        ASSERT_TRUE(wire) << k;
        double largestZ = 0.0, largestY = 0.0;
        for (int i = 0; i < wire->GetCurveCount(); ++i) {
            double a = 0.0, b = 0.0;
            wire->GetCurveDomain(i, a, b);
            for (int j = 0; j <= 50; ++j) {
                Krx3DPoint p;
                wire->EvaluateCurveAt(a + (b - a) * j / 50.0, i, p);
                largestZ = std::max(largestZ, std::fabs(p[2]));
                largestY = std::max(largestY, std::fabs(p[1]));
            }
        }
        const bool floor = largestZ < 1e-6;
        const bool wall = largestY < 1e-6;
        EXPECT_TRUE(floor || wall) << k << " " << largestZ << " " << largestY;
        onFloor += floor ? 1 : 0;
        onWall += wall ? 1 : 0;
        // Tangent to the strips' side curves (along x) at both ends.
        Krx3DVector ts, te;
        wire->GetStartPointAndTangent(&ts);
        wire->GetEndPointAndTangent(&te);
        EXPECT_LT(ts.LineAngleTo(Krx3DVector(1, 0, 0)), kHalfDegree) << k;
        EXPECT_LT(te.LineAngleTo(Krx3DVector(1, 0, 0)), kHalfDegree) << k;
    }
    EXPECT_EQ(onFloor, 1);
    EXPECT_EQ(onWall, 1);

    // One body.
    const ObjectRef result = s.op->GetResult();
    ASSERT_TRUE(result);
    BodyRef body(dynamic_cast<HevKrTopBody*>(result.Get()));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetDimensionKind(), 2);
    // Valid for the open peer once through the border.
    {
        std::string why;
        EXPECT_TRUE(ValidForPeer(result, why)) << why;
    }
    const AdapterStatistics stats = StatisticsOf(*s.op);
    // Two relimited strips, the trimmed floor and wall and the fill.
    EXPECT_EQ(body->GetNumberOfFaces(), 5);
    EXPECT_EQ(stats.boundaryCount, 4);
    EXPECT_EQ(stats.violations, 0);
    EXPECT_EQ(stats.conflicts, 0);
    EXPECT_LT(stats.internalDeviation, s.op->GetApproxTolerance());
    EXPECT_LT(stats.normalDeviation, s.op->GetNewNormalTolerance());

    // Re-measured: along each of the fill's four boundaries the two faces of
    // the result that meet there lie within ApproxTolerance of the boundary
    // and their normals (the kernel's, at the global closest points) agree
    // within NewNormalTolerance.
    ExpectSmoothAlongBoundaries(body, boundaries, s.op->GetApproxTolerance(), s.op->GetNewNormalTolerance());
}

// Bad input answers without a crash and without an adapter body: relimit
// positions outside [0, 1] or not numbers leave the element uncut; two
// elements whose supports do not pair answer false, give no result and
// count no violation. A null support is skipped: the adapter is still built.
TEST(Adapter210RunTest, BadInputGivesNoAdapter) {
    struct Case {
        Variation v;
        bool result;
        bool answer = true;
    };
    Variation outside;
    outside.name = "position above 1";
    outside.t0 = 1.5;
    Variation negative;
    negative.name = "position below 0";
    negative.t1 = -0.25;
    Variation nan;
    nan.name = "position not a number";
    nan.t0 = std::nan("");
    Variation apart;
    apart.name = "supports do not pair";
    apart.splitWall = true;
    Variation null;
    null.name = "null support";
    null.nullSupport = true;
    const Case cases[] = {{outside, false}, {negative, false}, {nan, false}, {apart, false, false}, {null, true}};
    for (const Case& c : cases) {
        Scene s = RunCorner(c.v);
        ASSERT_TRUE(s.op) << c.v.name;
        EXPECT_EQ(s.ran, c.answer) << c.v.name;
        EXPECT_EQ(static_cast<bool>(s.op->GetResult()), c.result) << c.v.name;
        const AdapterStatistics stats = StatisticsOf(*s.op);
        if (!c.result) {
            EXPECT_EQ(stats.violations, 0) << c.v.name;
        }
        if (c.v.splitWall) {
            // The second strip rests on the second wall: no common pair.
            int start = -1, end = -1;
            s.op->GetWorkingSupports(1, start, end);
            EXPECT_TRUE(start == 2 || end == 2) << start << " " << end;
        }
    }
}

// Two elements on one curve body without supports: nothing to adapt, the
// run answers false. A strip whose body is a curve is its own cut.
TEST(Adapter210RunTest, TwoElementsOnOneCurveWithoutSupports) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopAdapterOperator> op;
    CreateTopAdapterOperator(op, config.Get());
    const ObjectRef curve(UtilityTest::PolylineBody({Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)}).Get());
    HevKrTopAdapterOperator::ElementList elements;
    for (int i = 0; i < 2; ++i) {
        HevKrRefPtr<HevKrTopAdapterElement> e;
        CreateTopAdapterElement(e, config.Get());
        e->SetFilletFace(curve, 0);
        e->SetTrimParameters(0.5, 0.5, 0, 0);
        elements.push_back(e);
    }
    op->SetElements(elements, 1);
    unsigned char notImplemented = 1;
    EXPECT_FALSE(op->Run(notImplemented));
    EXPECT_EQ(notImplemented, 0);
    EXPECT_FALSE(op->GetResult());
}

// Two elements on one strip with equal relimit positions: both cut at the
// same station, their cut ends meet, so no connection curve is needed and
// no fill is built; whatever is kept is a valid body.
TEST(Adapter210RunTest, TwoElementsOnOneStripAtEqualPositions) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrTopAdapterOperator210 op(config.Get());
    const BodyRef floor = UtilityTest::SurfaceBody(UtilityTest::Bilinear(
        Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0), Krx3DPoint(0, 50, 0), Krx3DPoint(100, 50, 0)));
    const BodyRef wall = UtilityTest::SurfaceBody(UtilityTest::Bilinear(
        Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0), Krx3DPoint(0, 0, 50), Krx3DPoint(100, 0, 50)));
    const BodyRef strip = Body(EdgeStrip(5.0, 0.0, 100.0));
    HevKrTopAdapterOperator::ElementList elements;
    for (int k = 0; k < 2; ++k) {
        HevKrRefPtr<HevKrTopAdapterElement> e;
        CreateTopAdapterElement(e, config.Get());
        e->SetFilletFace(ObjectRef(strip.Get()), 0);
        e->SetSwitchUV(true);
        e->SetReferenceFace(FirstFace(strip));
        e->SetTrimParameters(0.5, 0.5, 0, 0);
        e->SetOrientation(k == 0 ? 1 : -1);
        e->SetContinuity(1);
        elements.push_back(e);
    }
    SetUpAdapter(op, {ObjectRef(floor.Get()), ObjectRef(wall.Get())}, elements);
    unsigned char notImplemented = 1;
    EXPECT_TRUE(op.Run(notImplemented));
    ASSERT_EQ(op.GetElements().size(), 2u);
    for (int k = 0; k < 2; ++k) {
        auto* e = dynamic_cast<HevKrTopAdapterElement210*>(op.GetElements()[k].Get());
        ASSERT_NE(e, nullptr);
        Krx3DPoint c1, c2;
        e->GetCutEndPoints(c1, c2);
        EXPECT_NEAR(c1[0], 50.0, 1e-3) << k;
        EXPECT_NEAR(c2[0], 50.0, 1e-3) << k;
    }
    ObjectList boundaries;
    op.GetBoundaries(boundaries);
    EXPECT_NE(boundaries.size(), 4u);
    const ObjectRef result = op.GetResult();
    if (result) {
        std::string why;
        EXPECT_TRUE(ValidForPeer(result, why)) << why;
    }
}

// One strip 0.4 and the other 0.6 above the floor (PositionTolerance 0.5):
// the floor connection is made without projection, off the floor, and
// counts one violation; the wall connection lies on the wall.
TEST(Adapter210RunTest, EndsFarFromTheFloorCountAViolation) {
    Variation v;
    v.name = "lifted";
    v.lift0 = 0.4;
    v.lift1 = 0.6;
    Scene s = RunCorner(v);
    ASSERT_TRUE(s.op);
    ASSERT_TRUE(s.ran);
    const AdapterStatistics stats = StatisticsOf(*s.op);
    EXPECT_EQ(stats.violations, 1);
    ObjectList boundaries;
    s.op->GetBoundaries(boundaries);
    ASSERT_EQ(boundaries.size(), 4u);
    int offFloor = 0, onWall = 0;
    for (int k : {1, 3}) {
        Krx3DPoint a, b;
        BodyRef(dynamic_cast<HevKrTopBody*>(boundaries[k].Get()))->GetEndPoints(a, b);
        if (std::fabs(a[1]) < 1e-6 && std::fabs(b[1]) < 1e-6) {
            ++onWall;
        } else {
            // The ends stay where the strips' floor sides end: 0.4 and 0.6 up.
            const double low = std::min(a[2], b[2]), high = std::max(a[2], b[2]);
            EXPECT_NEAR(low, 0.4, 1e-6);
            EXPECT_NEAR(high, 0.6, 1e-6);
            ++offFloor;
        }
    }
    EXPECT_EQ(offFloor, 1);
    EXPECT_EQ(onWall, 1);
}

}  // namespace adapter210_run_test
