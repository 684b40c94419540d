// The fillet run's corner closings on real runs, set up through the fillet
// feature's protocol of setters, radius 5 (the convex box corner at radii 3,
// 4 and 5), each result measured as a closed
// body by OpenCASCADE on the border's shape of it:
//
// - a box standing on a plate, support 1 the plate, support 2 the box's two
//   sides joined along their upright edge. With upright sides the two
//   strips' contacts on the sides meet on the edge and a three-sided patch
//   closes the gap on the plate. With one side leaning by 15 degrees its
//   contact meets the edge higher than the other's: the strips' inner rails
//   miss each other by more than the tolerance, and the gap is closed over
//   the neighbouring strips by a four-sided patch between the two strips'
//   sections, a curve on the plate and a curve on a side;
// - two plates at 90 degrees with an adapter across the wall's contact line:
//   the chain is cut where the adapter's edges cross that line, and the gap
//   is closed against the adapter by a four-sided patch between the two
//   strips' ends, a curve on the adapter and a curve on the floor.
//
// In each case the run answers true with one body, valid under
// BRepCheck_Analyzer, whose free edges (ShapeAnalysis_FreeBounds) all lie
// where the supports end or on the adapter's boundary: none inside the
// fillet. Along every edge the corner patch shares with a strip, a support
// or the adapter, the two faces meet within "ApproxTolerance" and with
// normals within "NewNormalTolerance" (0.5 degree) at 20 points
// (GeomLProp_SLProps on both faces). Where the strips' normals part by 90
// degrees (the apex of a corner on the sides' upright edge) no surface can
// be tangent to both: only samples on that edge are left out, and counted.
#include <BRepAdaptor_Surface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "testing/OrvaneClosedBody.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr double kClosingApprox = 0.01;                // "ApproxTolerance"
constexpr double kClosingNormal = 0.5 * M_PI / 180.0;  // "NewNormalTolerance"
constexpr double kClosingRadius = 5.0;

// What one gap segment did, read after the run closed it.
struct GapOutcome {
    bool endFace = false;
    int joinMode = -1;
    int patchMade = -1;
    bool patch = false;
    int trims = 0;
};

// The run, keeping what its gap segments did.
class ClosingRun : public HevKrTopFilletOperator310 {
public:
    ClosingRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    void CloseCornerGaps(RunLists& lists) override {
        const GapSegmentList gaps = lists.gapSegments;
        HevKrTopFilletOperator310::CloseCornerGaps(lists);
        for (const auto& gap : gaps) {
            GapOutcome o;
            o.endFace = gap->HasEndFace();
            HevKrRefPtr<KrxNurbsDiPar> patch;
            HevKrRefPtr<HevKrTopBody> first, second;
            gap->GetResults(&patch, &first, &second, &o.joinMode, &o.patchMade, nullptr);
            o.patch = static_cast<bool>(patch);
            o.trims = (first ? 1 : 0) + (second ? 2 : 0);
            outcomes.push_back(o);
        }
    }
    std::vector<GapOutcome> outcomes;
};

using Holder = HevKrTopFilletOperator::ObjectHolder;

// The run set up as the fillet feature does, radius 5 unless told, circular
// sections.
HevKrRefPtr<ClosingRun> SetUpRun(const Holder& support1, const Holder& support2, int sign1, int sign2,
                                 const HevKrTopFilletOperator::ObjectList& adapters = {}, int continuity = 1,
                                 double radius = kClosingRadius) {
    const fillet_feature::Settings settings =
        fillet_feature::ConstantRadiusSettings(radius, sign1, sign2, continuity, kClosingApprox);
    fillet_feature::Driver driver(settings);
    driver.withPick = false;
    HevKrRefPtr<ClosingRun> op = HevKrRefPtr<ClosingRun>::Adopt(new ClosingRun());
    driver.SetUp(*op, support1, support2, Holder(), true);
    op->SetAdapters(adapters);
    return op;
}

int SideOf(const KrxNurbsDiPar& s, const double* towardsBall) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    return fillet_test::KeepsSide(s, 0.5 * (u0 + u1), 0.5 * (v0 + v1), towardsBall) ? 1 : -1;
}

struct Box {
    double min[3] = {1e300, 1e300, 1e300};
    double max[3] = {-1e300, -1e300, -1e300};
};

// One corner geometry: the supports, the places free edges may lie, the
// corner's neighbourhood (where the patch lies) and the apex line.
struct Corner {
    const char* name = "";
    Holder support1, support2;
    int sign1 = 1, sign2 = 1;
    HevKrTopFilletOperator::ObjectList adapters;
    std::function<bool(const gp_Pnt&)> onLimits;
    std::function<bool(const Box&)> nearCorner;
    std::function<bool(const gp_Pnt&)> atApex;
    int continuity = 1;
    double radius = kClosingRadius;
    // Whether a corner patch is made (else the strips are cut where they
    // meet).
    bool patch = true;
};

// A box standing on the plate z = 0 over [-length, 100]^2, occupying x, y < 0
// near the origin: its side y = 0 upright, its other side through the
// upright edge leaning by lean (radians) over +x, both 100 high and length
// long, joined along the edge. Lean 0 is the upright box.
Corner BoxOnPlate(double lean, double length = 100.0) {
    Corner c;
    c.name = lean != 0.0 ? "box with a leaning side on a plate" : length < 10.0 ? "short box on a plate" : "upright box on a plate";
    const double h = 100.0, t = std::tan(lean);
    // The plate reaches as far behind the box as its sides do.
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, origin[3] = {-length, -length, 0};
    HevKrRefPtr<KrxNurbsDiPar> plate = fillet_test::MakePlane(origin, ux, uy, 0, 100 + length, 0, 100 + length);
    // Side y = 0 from x = -100 to the edge; the other side from the edge
    // back to y = -100.
    HevKrRefPtr<KrxNurbsDiPar> sideY = UtilityTest::Bilinear(Krx3DPoint(-length, 0, 0), Krx3DPoint(0, 0, 0),
                                                             Krx3DPoint(-length, 0, h), Krx3DPoint(h * t, 0, h));
    HevKrRefPtr<KrxNurbsDiPar> sideX = UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(0, -length, 0),
                                                             Krx3DPoint(h * t, 0, h), Krx3DPoint(h * t, -length, h));
    std::vector<HevKrRefPtr<HevKrTopObject>> faces{HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(sideY)),
                                                   HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(sideX))};
    HevKrTopAssembleOperator join(faces, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> sides;
    int pieces = 0;
    join.GetResultInfo(sides, pieces);
    c.support1 = Holder(UtilityTest::SurfaceBody(plate));
    c.support2 = Holder(sides);
    const double up[3] = {0, 0, 1}, outY[3] = {0, 1, 0}, outX[3] = {std::cos(lean), 0, -std::sin(lean)};
    c.sign1 = SideOf(*plate, up);
    c.sign2 = SideOf(*sideY, outY);
    EXPECT_EQ(SideOf(*sideX, outX), c.sign2) << "the sides are not joined with one orientation";
    // The model ends at x = -100, y = -100 (the sides' far ends and the
    // plate's), x = 100, y = 100 (the plate's) and z = h (the sides' tops).
    c.onLimits = [h, length](const gp_Pnt& p) {
        return std::fabs(std::fabs(p.X()) - 100.0) <= kClosingApprox ||
               std::fabs(std::fabs(p.Y()) - 100.0) <= kClosingApprox || std::fabs(p.Z() - h) <= kClosingApprox ||
               std::fabs(p.X() + length) <= kClosingApprox || std::fabs(p.Y() + length) <= kClosingApprox;
    };
    c.nearCorner = [](const Box& box) {
        return box.max[0] < 20.0 && box.max[1] < 20.0 && box.min[0] > -20.0 && box.min[1] > -20.0;
    };
    const gp_Vec edge(std::sin(lean), 0.0, std::cos(lean));
    c.atApex = [edge](const gp_Pnt& p) {
        const gp_Vec w(p.XYZ());
        return (w - edge * w.Dot(edge)).Magnitude() <= kClosingApprox;
    };
    return c;
}

// The floor z = 0 and the wall y = 0 (two panels), both over x in [0, 100]
// and 60 wide,
// and the adapter: the band x in [40, 60], z in [2, 8] of the wall's plane,
// across the wall's contact line z = 5.
Corner PlatesWithAdapter() {
    Corner c;
    c.name = "two plates with an adapter";
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
    HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::MakePlane(origin, ux, uy, 0, 100, 0, 60);
    // The wall of two panels joined at x = 50: the fillet runs in two
    // segments, one per panel, and the adapter crosses the contact on each.
    const double middle[3] = {50, 0, 0};
    HevKrRefPtr<KrxNurbsDiPar> wall = fillet_test::MakePlane(origin, ux, uz, 0, 50, 0, 60);
    HevKrRefPtr<KrxNurbsDiPar> wall2 = fillet_test::MakePlane(middle, ux, uz, 0, 50, 0, 60);
    std::vector<HevKrRefPtr<HevKrTopObject>> panels{HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(wall)),
                                                    HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(wall2))};
    HevKrTopAssembleOperator join(panels, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> joinedWall;
    int pieces = 0;
    join.GetResultInfo(joinedWall, pieces);
    const double adapterOrigin[3] = {40, 0, 2};
    HevKrRefPtr<KrxNurbsDiPar> adapter = fillet_test::MakePlane(adapterOrigin, ux, uz, 0, 20, 0, 6);
    c.support1 = Holder(UtilityTest::SurfaceBody(floor));
    c.support2 = Holder(joinedWall);
    c.adapters.push_back(HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(adapter)));
    const double up[3] = {0, 0, 1}, out[3] = {0, 1, 0};
    c.sign1 = SideOf(*floor, up);
    c.sign2 = SideOf(*wall, out);
    // The model ends at x = 0 and x = 100, the floor at y = 60, the wall
    // at z = 60; the adapter's boundary is the rectangle x in {40, 60} or
    // z in {2, 8} on the wall's plane.
    c.onLimits = [](const gp_Pnt& p) {
        const bool adapterBoundary =
            std::fabs(p.Y()) <= kClosingApprox && p.X() >= 40.0 - kClosingApprox && p.X() <= 60.0 + kClosingApprox &&
            p.Z() >= 2.0 - kClosingApprox && p.Z() <= 8.0 + kClosingApprox &&
            (std::fabs(p.X() - 40.0) <= kClosingApprox || std::fabs(p.X() - 60.0) <= kClosingApprox ||
             std::fabs(p.Z() - 2.0) <= kClosingApprox || std::fabs(p.Z() - 8.0) <= kClosingApprox);
        return adapterBoundary || std::fabs(p.X()) <= kClosingApprox || std::fabs(p.X() - 100.0) <= kClosingApprox ||
               std::fabs(p.Y() - 60.0) <= kClosingApprox || std::fabs(p.Z() - 60.0) <= kClosingApprox;
    };
    c.nearCorner = [](const Box& box) { return box.min[0] > 35.0 && box.max[0] < 65.0; };
    c.atApex = [](const gp_Pnt&) { return false; };
    return c;
}

// The bounding box of a shape's face (of a 9 x 9 sample of its surface).
Box FaceBox(const TopoDS_Face& face) {
    BRepAdaptor_Surface s(face);
    Box box;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const gp_Pnt p = s.Value(s.FirstUParameter() + (s.LastUParameter() - s.FirstUParameter()) * i / 8.0,
                                     s.FirstVParameter() + (s.LastVParameter() - s.FirstVParameter()) * j / 8.0);
            const double q[3] = {p.X(), p.Y(), p.Z()};
            for (int k = 0; k < 3; ++k) {
                box.min[k] = std::min(box.min[k], q[k]);
                box.max[k] = std::max(box.max[k], q[k]);
            }
        }
    }
    return box;
}

// Runs the corner and checks its result; answers the gap outcomes.
std::vector<GapOutcome> RunAndCheck(const Corner& corner) {
    SCOPED_TRACE(corner.name);
    HevKrRefPtr<ClosingRun> op = SetUpRun(corner.support1, corner.support2, corner.sign1, corner.sign2,
                                          corner.adapters, corner.continuity, corner.radius);
    int trimmed = -1;
    EXPECT_TRUE(op->Run(trimmed));
    EXPECT_TRUE(op->filletResult);
    if (!op->filletResult) return op->outcomes;
    const ON_Brep* brep = OperatorTest::BrepOf(op->filletResult.Get());
    EXPECT_NE(brep, nullptr);
    if (!brep) return op->outcomes;
    TopoDS_Shape shape;
    std::string why;
    EXPECT_TRUE(zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) << why;
    const orvane_test::ClosedBodyFigures body = orvane_test::MeasureClosedBody(shape, kClosingApprox, corner.onLimits);
    EXPECT_TRUE(body.valid);
    EXPECT_EQ(body.shells, 1);
    EXPECT_GT(body.freeEdges, 0);
    for (const gp_Pnt& m : body.strayFreeEdges) {
        ADD_FAILURE() << "a free edge inside the fillet through " << m.X() << ", " << m.Y() << ", " << m.Z();
    }
    // The corner patch's edges: the curved faces near the corner.
    double gap = 0.0, angle = 0.0, apexAngle = 0.0;
    int edges = 0, apexSamples = 0;
    orvane_test::ForEachCurvedSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& a,
                                                   const TopoDS_Face& b, bool planarA, bool planarB) {
        const bool patchA = !planarA && corner.nearCorner(FaceBox(a));
        const bool patchB = !planarB && corner.nearCorner(FaceBox(b));
        if (!patchA && !patchB) return;
        const orvane_test::SharedEdgeFigures e = orvane_test::MeasureSharedEdge(edge, a, b, corner.atApex);
        EXPECT_TRUE(e.measured);
        ++edges;
        gap = std::max(gap, e.gap);
        angle = std::max(angle, e.angle);
        apexAngle = std::max(apexAngle, e.skippedAngle);
        apexSamples += e.skipped;
    });
    std::printf("%s: trimmed %d, %d faces, %d free edges; %d patch edges: gap %.2e, normals %.3f deg "
                "(%d apex samples left out, up to %.1f deg)\n",
                corner.name, trimmed, body.faces, body.freeEdges, edges, gap, angle * 180.0 / M_PI, apexSamples,
                apexAngle * 180.0 / M_PI);
    EXPECT_EQ(trimmed, 3);
    if (corner.patch) {
        EXPECT_GE(edges, 3);
    }
    EXPECT_LE(gap, kClosingApprox);
    EXPECT_LE(angle, kClosingNormal);
    return op->outcomes;
}

// A box's own corner of side 40: the top z = 40 over [0, 40]^2, the sides
// y = 40 and x = 40 joined along their upright edge, the ball rolling inside.
// The strips along the two top edges cross on the top and meet on the
// upright edge: they are cut in the corner's bisecting plane, no patch.
Corner ConvexBoxCorner(int continuity, double radius = kClosingRadius) {
    Corner c;
    c.radius = radius;
    c.name = continuity == 1 ? "convex box corner, tangent sections" : "convex box corner, curvature sections";
    const double l = 40.0;
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, l}, yOrigin[3] = {0, l, 0}, xOrigin[3] = {l, 0, 0};
    HevKrRefPtr<KrxNurbsDiPar> top = fillet_test::MakePlane(topOrigin, ux, uy, 0, l, 0, l);
    HevKrRefPtr<KrxNurbsDiPar> sideY = fillet_test::MakePlane(yOrigin, uz, ux, 0, l, 0, l);
    HevKrRefPtr<KrxNurbsDiPar> sideX = fillet_test::MakePlane(xOrigin, uy, uz, 0, l, 0, l);
    std::vector<HevKrRefPtr<HevKrTopObject>> faces{HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(sideY)),
                                                   HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(sideX))};
    HevKrTopAssembleOperator join(faces, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> sides;
    int pieces = 0;
    join.GetResultInfo(sides, pieces);
    c.support1 = Holder(UtilityTest::SurfaceBody(top));
    c.support2 = Holder(sides);
    const double down[3] = {0, 0, -1}, in[3] = {0, -1, 0};
    c.sign1 = SideOf(*top, down);
    c.sign2 = SideOf(*sideY, in);
    c.continuity = continuity;
    c.patch = false;
    // The model ends at x = 0, y = 0 (the far ends) and z = 0 (the feet).
    c.onLimits = [](const gp_Pnt& p) {
        return std::fabs(p.X()) <= kClosingApprox || std::fabs(p.Y()) <= kClosingApprox ||
               std::fabs(p.Z()) <= kClosingApprox;
    };
    c.nearCorner = [](const Box&) { return false; };
    c.atApex = [](const gp_Pnt&) { return false; };
    return c;
}

class FilletCornerClosings : public UtilityTest::FreshFactoryTest {};

}  // namespace

// The convex corner with either section, at three radii: the strips are cut
// where they meet and both supports are trimmed along them, one closed body.
// (With curvature sections the strips' trims at the corner once kept the
// pieces beyond the cut, and the supports could not be joined. At radius 3
// the cut, which leaves the apex tangent to one strip's end, came out of the
// strips' sewing a hair past that strip's parameter domain: the strips did
// not join, and neither support was trimmed.)
TEST_F(FilletCornerClosings, AConvexBoxCornerCutsBothStripsWithEitherSection) {
    for (int continuity : {1, 2}) {
        for (double radius : {3.0, 4.0, 5.0}) {
            SCOPED_TRACE(radius);
            const std::vector<GapOutcome> gaps = RunAndCheck(ConvexBoxCorner(continuity, radius));
            ASSERT_EQ(gaps.size(), 1u);
            EXPECT_EQ(gaps[0].patchMade, 0);
            EXPECT_FALSE(gaps[0].patch);
            EXPECT_EQ(gaps[0].trims, 3);
        }
    }
}

// Upright sides: the inner rails meet on the edge, and the corner is the
// ball rolling round the edge on the plate, a patch of its own between the
// strips whose side along the edge is collapsed to the strips' common
// contact (no four-sided closing, no three-sided patch, whose tangency to
// the strips fails at small radii).
TEST_F(FilletCornerClosings, AnUprightBoxCornerIsClosedByTheBallRollingRoundTheEdge) {
    const std::vector<GapOutcome> gaps = RunAndCheck(BoxOnPlate(0.0));
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_FALSE(gaps[0].endFace);
    EXPECT_EQ(gaps[0].patchMade, 1);
    EXPECT_TRUE(gaps[0].patch);
}

// Short sides (4 long, less than the gap's width on the plate): the ball
// rolling round the edge closes the corner the same way, before the strips'
// short chords would send it to the closing over the neighbouring strips.
TEST_F(FilletCornerClosings, ABoxCornerWithShortSidesIsClosedByTheBallRollingRoundTheEdge) {
    const std::vector<GapOutcome> gaps = RunAndCheck(BoxOnPlate(0.0, 4.0));
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_FALSE(gaps[0].endFace);
    EXPECT_EQ(gaps[0].patchMade, 1);
    EXPECT_TRUE(gaps[0].patch);
}

// The adapter cuts the chain, and the gap against it is closed by the
// four-sided patch.
TEST_F(FilletCornerClosings, TheGapAtAnAdapterIsClosedAgainstItsFace) {
    const std::vector<GapOutcome> gaps = RunAndCheck(PlatesWithAdapter());
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_TRUE(gaps[0].endFace);
    EXPECT_EQ(gaps[0].patchMade, 1);
    EXPECT_TRUE(gaps[0].patch);
}


