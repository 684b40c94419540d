// Fillets on supports split into joined faces anywhere, each independently
// of the other, run as the fillet feature sets the operator up (constant
// radius, ends not bounded, approximation tolerance 0.01, position
// tolerance 0.5), measured on the result converted to OpenCASCADE.
//
// The split must not change the result: every face of both supports is
// trimmed along the contact and joined with the fillet, the faces of each
// support add up to the one-face support's and the closed form's areas, the
// free boundary is the model's limits only (no free edge inside a support
// where one of its seams meets the contact), one valid shell.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <array>
#include <ctime>
#include <cmath>
#include <map>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSplitFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletWholeOrRefused.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "topology/HevKrTopBody.h"

namespace split_supports {

using fillet_feature::FeatureRun;
using fillet_feature::RunAsTheFeature;
using fillet_feature::SideOf;

// The planar quadrilateral z = 0 with the corners a, b, c, d in turn, as a
// bilinear patch.
HevKrRefPtr<KrxNurbsDiPar> Quad(const double a[2], const double b[2], const double c[2], const double d[2]) {
    const std::vector<double> net{a[0], a[1], 0, d[0], d[1], 0, b[0], b[1], 0, c[0], c[1], 0};
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0, 1), fillet_test::BezierKnots(2, 0, 1), 3, false));
}

// The wall of radius R about the z axis from angle a0 to a1 (radians,
// counter-clockwise), z in [0, h], in exact rational quadratic pieces of at
// most a quarter turn; u runs with the angle, so the normal points out.
HevKrRefPtr<KrxNurbsDiPar> Arc(double R, double h, double a0, double a1) {
    const int n = std::max(1, int(std::ceil((a1 - a0) / (0.5 * M_PI) - 1e-9)));
    const double step = (a1 - a0) / n, w = std::cos(0.5 * step);
    std::vector<double> net;
    for (int k = 0; k <= 2 * n; ++k) {
        const double angle = a0 + 0.5 * step * k;
        const double reach = k % 2 == 0 ? R : R / w, weight = k % 2 == 0 ? 1.0 : w;
        for (double z : {0.0, h}) {
            net.insert(net.end(),
                       {weight * reach * std::cos(angle), weight * reach * std::sin(angle), weight * z, weight});
        }
    }
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= n; ++k) {
        knots.push_back(double(k) / n);
        mult.push_back(k == 0 || k == n ? 3 : 2);
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(
        net, KrxKnotVector(3, n + 1, knots.data(), mult.data()), fillet_test::BezierKnots(2, 0, h), 4, true));
}

}  // namespace split_supports

using namespace split_supports;

class FilletSplitSupports : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

namespace {

using Corners = std::array<std::array<double, 2>, 4>;

// The floor z = 0 over [-30, 30]^2 as quadrilateral panels joined into one
// body.
Holder FloorOf(const std::vector<Corners>& panels) {
    Surfaces faces;
    for (const Corners& q : panels) faces.push_back(Quad(q[0].data(), q[1].data(), q[2].data(), q[3].data()));
    return Holder(fillet_pairs::JoinedFaces(faces));
}

// The floor cut along the line through (x0, -30) and (x1, 30), and the
// other way along the line through (-30, y0) and (30, y1).
std::vector<Corners> FloorAcross(double x0, double x1) {
    return {Corners{{{-30, -30}, {x0, -30}, {x1, 30}, {-30, 30}}},
            Corners{{{x0, -30}, {30, -30}, {30, 30}, {x1, 30}}}};
}
std::vector<Corners> FloorAlong(double y0, double y1) {
    return {Corners{{{-30, -30}, {30, -30}, {30, y1}, {-30, y0}}},
            Corners{{{-30, y0}, {30, y1}, {30, 30}, {-30, 30}}}};
}
// The floor in strips cut along the lines through (x0[k], -30) and
// (x1[k], 30), left to right.
std::vector<Corners> FloorStrips(const std::vector<double>& x0, const std::vector<double>& x1) {
    std::vector<Corners> strips;
    double a0 = -30, a1 = -30;
    for (size_t k = 0; k <= x0.size(); ++k) {
        const double b0 = k < x0.size() ? x0[k] : 30.0, b1 = k < x1.size() ? x1[k] : 30.0;
        strips.push_back(Corners{{{a0, -30}, {b0, -30}, {b1, 30}, {a1, 30}}});
        a0 = b0;
        a1 = b1;
    }
    return strips;
}
// The floor in four, cut at x = a and y = b.
std::vector<Corners> FloorInFour(double a, double b) {
    return {Corners{{{-30, -30}, {a, -30}, {a, b}, {-30, b}}}, Corners{{{a, -30}, {30, -30}, {30, b}, {a, b}}},
            Corners{{{-30, b}, {a, b}, {a, 30}, {-30, 30}}}, Corners{{{a, b}, {30, b}, {30, 30}, {a, 30}}}};
}

// The post of radius 8 about the z axis, z in [0, 30], in pieces joined
// along the lines at the given angles (degrees, ascending, less than a turn
// apart); one angle gives one closed face with its seam there.
Holder PostOf(const std::vector<double>& joins) {
    Surfaces pieces;
    for (size_t k = 0; k < joins.size(); ++k) {
        const double a0 = joins[k] * M_PI / 180.0;
        // The last piece runs on round to the first join.
        const double a1 = (k + 1 < joins.size() ? joins[k + 1] : joins[0] + 360.0) * M_PI / 180.0;
        pieces.push_back(Arc(8.0, 30.0, a0, a1));
    }
    return Holder(fillet_pairs::JoinedFaces(pieces));
}

}  // namespace

// A post of radius 8 (z in [0, 30]) on the floor z = 0 over [-30, 30]^2,
// r = 2, circular sections, each support as one face or split into joined
// faces: the floor along lines through the post's axis and off it, at right
// angles to the post's joins or not, in two and in four, in three to five
// strips across the ring; the post in halves
// joined at various angles and in three pieces. The ball's centre runs on the
// circle of radius 10 at height 2: in closed form the floor keeps 60^2 - pi
// 10^2, the post 2 pi 8 28, the fillet is 2 pi 2 (10 pi / 2 - 2), and the
// free boundary is the floor's border and the post's top circle, 240 + 16
// pi. Every face of both supports is kept and trimmed along the contact
// (no node of a floor face inside the circle of radius 10, none of a post
// face below z = 2), the areas are the one-face run's within 0.1 %, and
// every free edge lies on the model's limits.
TEST_F(FilletSplitSupports, APostOfPiecesOnAFloorOfPanelsIsTheOneFaceResult) {
    const double floorArea = 3600.0 - M_PI * 100.0, postArea = 2.0 * M_PI * 8.0 * 28.0;
    const double ringArea = 2.0 * M_PI * 2.0 * (10.0 * M_PI / 2.0 - 2.0), freeBoundary = 240.0 + 16.0 * M_PI;
    const std::vector<Corners> one{Corners{{{-30, -30}, {30, -30}, {30, 30}, {-30, 30}}}};
    const double slope = 30.0 * std::tan(M_PI / 6.0);
    const struct {
        const char* name;
        std::vector<Corners> floor;
        std::vector<double> post;
        int floorFaces = 0;  // in the result, where not one a panel
    } cases[] = {
        {"one face each", one, {0}},
        {"floor at x = 0, post joined at 0 and 180 degrees", FloorAcross(0, 0), {0, 180}},
        {"floor at x = 0, post joined at 90 and 270", FloorAcross(0, 0), {90, 270}},
        {"floor at x = 0, post in three", FloorAcross(0, 0), {10, 130, 250}},
        {"floor one face, post joined at 0 and 180", one, {0, 180}},
        {"floor at x = 0, post one face", FloorAcross(0, 0), {0}},
        {"floor at x = 3, post joined at 0 and 180", FloorAcross(3, 3), {0, 180}},
        {"floor at x = 3, post joined at 30 and 210", FloorAcross(3, 3), {30, 210}},
        {"floor at 30 degrees through the axis, post at 120 and 300", FloorAlong(-slope, slope), {120, 300}},
        {"floor at 30 degrees through the axis, post in three", FloorAlong(-slope, slope), {10, 130, 250}},
        {"floor slanting off the axis, post at 0 and 180", FloorAlong(-12, 20), {0, 180}},
        {"floor in four at x = 0, y = 0, post at 0 and 180", FloorInFour(0, 0), {0, 180}},
        {"floor in four at x = 0, y = 0, post at 45 and 160", FloorInFour(0, 0), {45, 160}},
        {"floor in four at x = 2, y = -3, post in three", FloorInFour(2, -3), {10, 130, 250}},
        // A strip both of whose sides cross the contact circle is cut in two
        // by it.
        {"floor in three strips at x = -4 and 5, post one face", FloorStrips({-4, 5}, {-4, 5}), {0}, 4},
        {"floor in three strips at x = -4 and 5, post in three", FloorStrips({-4, 5}, {-4, 5}), {10, 130, 250}, 4},
        {"floor in four strips through the ring, post in halves", FloorStrips({-9.5, 0, 9}, {-9.5, 0, 9}), {0, 180},
         6},
        {"floor in three slanting strips, post in four", FloorStrips({-14, 3}, {6, 12}), {20, 100, 200, 290}, 4},
        {"floor in five strips, post in three", FloorStrips({-11, -6, 1, 7}, {-11, -6, 1, 7}), {45, 170, 300}, 7},
    };
    const Distance toFloor = [](const gp_Pnt& p) { return std::fabs(p.Z()); };
    const Distance toPost = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y()) - 8.0); };
    double oneFace[3] = {0.0, 0.0, 0.0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Holder floor = FloorOf(c.floor), post = PostOf(c.post);
        ASSERT_TRUE(floor);
        ASSERT_TRUE(post);
        ASSERT_EQ(HevKrRefPtr<HevKrTopBody>(floor)->GetNumberOfFaces(), int(c.floor.size()));
        ASSERT_EQ(HevKrRefPtr<HevKrTopBody>(post)->GetNumberOfFaces(), int(c.post.size()));
        const FeatureRun run = RunAsTheFeature(floor, post, SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
                                               SideOf(post, Krx3DPoint(8, 0, 15), Krx3DVector(1, 0, 0)), 2.0, 1);
        const Figures f = Measure(run.op->filletResult, toFloor, toPost);
        std::printf("%-58s run %d, trimmed %d; floor %.3f (%d), post %.3f (%d), fillet %.3f, free %.3f, %d shell(s), "
                    "valid %d\n",
                    c.name, int(run.ran), run.trimmed, f.area[0], f.count[0], f.area[1], f.count[1], f.area[2],
                    f.freeBoundary, f.shells, int(f.valid));
        ASSERT_TRUE(run.ran);
        EXPECT_EQ(run.trimmed, 3);
        ASSERT_TRUE(f.converted);
        EXPECT_TRUE(f.valid);
        EXPECT_EQ(f.shells, 1);
        EXPECT_EQ(f.count[0], c.floorFaces > 0 ? c.floorFaces : int(c.floor.size()));
        EXPECT_EQ(f.count[1], int(c.post.size()));
        double inside = 1e300, below = 1e300;
        for (const auto& face : f.nodes[0]) {
            for (const gp_Pnt& p : face) inside = std::min(inside, std::hypot(p.X(), p.Y()));
        }
        for (const auto& face : f.nodes[1]) {
            for (const gp_Pnt& p : face) below = std::min(below, p.Z());
        }
        EXPECT_GT(inside, 10.0 - 0.02);
        EXPECT_GT(below, 2.0 - 0.02);
        if (c.floor.size() == 1 && c.post.size() == 1) std::copy(f.area, f.area + 3, oneFace);
        EXPECT_NEAR(f.area[0], oneFace[0], 0.001 * oneFace[0]);
        EXPECT_NEAR(f.area[1], oneFace[1], 0.001 * oneFace[1]);
        EXPECT_NEAR(f.area[2], oneFace[2], 0.001 * oneFace[2]);
        EXPECT_NEAR(f.area[0], floorArea, 0.001 * floorArea);
        EXPECT_NEAR(f.area[1], postArea, 0.001 * postArea);
        EXPECT_NEAR(f.area[2], ringArea, 0.001 * ringArea);
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 0.001 * freeBoundary);
        for (const gp_Pnt& m : f.freeMiddles) {
            const bool border = std::fabs(m.Z()) < 1e-3 && (std::fabs(std::fabs(m.X()) - 30.0) < 1e-3 ||
                                                            std::fabs(std::fabs(m.Y()) - 30.0) < 1e-3);
            const bool top = std::fabs(m.Z() - 30.0) < 1e-3 && std::fabs(std::hypot(m.X(), m.Y()) - 8.0) < 1e-3;
            EXPECT_TRUE(border || top) << "a free edge at " << m.X() << " " << m.Y() << " " << m.Z();
        }
    }
}

// The same post in halves, their joints turned to 0, 30, 90 and 137
// degrees, on the floor cut across at x = c: beside the post, through the
// post's wall (c = 8), through the fillet between the wall and the contact
// (c = 9.5), through the contact's neighbourhood outside it (c = 10.5) and
// off the ring (c = -15). The closed form as above, every face of both
// supports trimmed along the contact and kept; or refused with its reason,
// the supports as they were.
TEST_F(FilletSplitSupports, APostInHalvesTurnedAnywhereOnAFloorCutAnywhereIsTheClosedForm) {
    const double floorArea = 3600.0 - M_PI * 100.0, postArea = 2.0 * M_PI * 8.0 * 28.0;
    const double ringArea = 2.0 * M_PI * 2.0 * (10.0 * M_PI / 2.0 - 2.0), freeBoundary = 240.0 + 16.0 * M_PI;
    const Distance toFloor = [](const gp_Pnt& p) { return std::fabs(p.Z()); };
    const Distance toPost = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y()) - 8.0); };
    for (const double joint : {0.0, 30.0, 90.0, 137.0}) {
        for (const double c : {-15.0, 3.5, 8.0, 9.5, 10.5}) {
            char name[96];
            std::snprintf(name, sizeof name, "post joined at %g and %g, floor cut at x = %g", joint, joint + 180.0, c);
            SCOPED_TRACE(name);
            const Holder floor = FloorOf(FloorAcross(c, c)), post = PostOf({joint, joint + 180.0});
            ASSERT_TRUE(floor);
            ASSERT_TRUE(post);
            const Figures before[2] = {Measure(floor, toFloor, toPost), Measure(post, toFloor, toPost)};
            const FeatureRun run = RunAsTheFeature(floor, post, SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
                                                   SideOf(post, Krx3DPoint(8, 0, 15), Krx3DVector(1, 0, 0)), 2.0, 1);
            const Figures f = Measure(run.op->filletResult, toFloor, toPost);
            std::printf("%-52s run %d, trimmed %d; floor %.3f (%d), post %.3f (%d), fillet %.3f, free %.3f, %d "
                        "shell(s), valid %d\n",
                        name, int(run.ran), run.trimmed, f.area[0], f.count[0], f.area[1], f.count[1], f.area[2],
                        f.freeBoundary, f.shells, int(f.valid));
            if (!run.ran) {
                EXPECT_FALSE(run.op->filletResult);
                EXPECT_TRUE(HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError).Get() != nullptr);
                EXPECT_EQ(Measure(floor, toFloor, toPost).area[0], before[0].area[0]);
                EXPECT_EQ(Measure(post, toFloor, toPost).area[1], before[1].area[1]);
                continue;
            }
            EXPECT_EQ(run.trimmed, 3);
            ASSERT_TRUE(f.converted);
            EXPECT_TRUE(f.valid);
            EXPECT_EQ(f.shells, 1);
            EXPECT_EQ(f.count[0], 2);
            EXPECT_EQ(f.count[1], 2);
            double inside = 1e300, below = 1e300;
            for (const auto& face : f.nodes[0]) {
                for (const gp_Pnt& p : face) inside = std::min(inside, std::hypot(p.X(), p.Y()));
            }
            for (const auto& face : f.nodes[1]) {
                for (const gp_Pnt& p : face) below = std::min(below, p.Z());
            }
            EXPECT_GT(inside, 10.0 - 0.02);
            EXPECT_GT(below, 2.0 - 0.02);
            EXPECT_NEAR(f.area[0], floorArea, 0.001 * floorArea);
            EXPECT_NEAR(f.area[1], postArea, 0.001 * postArea);
            EXPECT_NEAR(f.area[2], ringArea, 0.001 * ringArea);
            EXPECT_NEAR(f.freeBoundary, freeBoundary, 0.001 * freeBoundary);
        }
    }
}

// The host's dialog sets the run up otherwise than the feature's defaults
// (the ends cut at the supports' limits, one domain kept, no boundary
// conditions inside, sharp edges from half a degree, see AsTheHostsDialog):
// a post in halves on a floor cut anywhere, at the feature's and at the
// dialog's tolerances, at two radii, is still the closed form: one valid
// shell of both floor panels, both post halves and the ring, the areas by
// Pappus' rule, the free boundary the floor's square and the post's top.
TEST_F(FilletSplitSupports, APostInHalvesOnAFloorCutAnywhereIsTheClosedFormAsTheHostsDialogSetsTheRunUp) {
    const Distance toFloor = [](const gp_Pnt& p) { return std::fabs(p.Z()); };
    const Distance toPost = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y()) - 8.0); };
    const double freeBoundary = 240.0 + 16.0 * M_PI;
    for (const bool dialogs : {false, true}) {
        for (const double r : {2.0, 5.0}) {
            const double contact = 8.0 + r;
            const double floorArea = 3600.0 - M_PI * contact * contact, postArea = 2.0 * M_PI * 8.0 * (30.0 - r);
            const double ringArea = 2.0 * M_PI * r * (M_PI * contact / 2.0 - r);
            const double tolerance = dialogs ? 0.001 : 0.01;
            for (const double joint : {0.0, 90.0, 137.0}) {
                for (const double c : {-15.0, 8.0, 10.5, 12.9}) {
                    char name[120];
                    std::snprintf(name, sizeof name, "%s tolerances, r %g, post joined at %g and %g, floor cut at x = %g",
                                  dialogs ? "the dialog's" : "the feature's", r, joint, joint + 180.0, c);
                    SCOPED_TRACE(name);
                    const Holder floor = FloorOf(FloorAcross(c, c)), post = PostOf({joint, joint + 180.0});
                    ASSERT_TRUE(floor);
                    ASSERT_TRUE(post);
                    const FeatureRun run = fillet_feature::RunAsTheHostsDialog(
                        floor, post, SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
                        SideOf(post, Krx3DPoint(8, 0, 15), Krx3DVector(1, 0, 0)), r, 1, dialogs);
                    ASSERT_TRUE(run.ran) << fillet_feature::ErrorsSaid();
                    const Figures f = Measure(run.op->filletResult, toFloor, toPost);
                    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
                    EXPECT_EQ(f.count[0], 2);
                    EXPECT_EQ(f.count[1], 2);
                    // No node of the trimmed floor inside the contact circle,
                    // none of the post below the ring's upper contact.
                    double inside = 1e300, below = 1e300;
                    for (const auto& face : f.nodes[0]) {
                        for (const gp_Pnt& p : face) inside = std::min(inside, std::hypot(p.X(), p.Y()));
                    }
                    for (const auto& face : f.nodes[1]) {
                        for (const gp_Pnt& p : face) below = std::min(below, p.Z());
                    }
                    EXPECT_GT(inside, contact - 2.0 * tolerance);
                    EXPECT_GT(below, r - 2.0 * tolerance);
                    EXPECT_NEAR(f.area[0], floorArea, 0.001 * floorArea);
                    EXPECT_NEAR(f.area[1], postArea, 0.001 * postArea);
                    EXPECT_NEAR(f.area[2], ringArea, 0.001 * ringArea);
                    EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-4 * freeBoundary);
                    std::string why;
                    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
                    gp_Pnt where;
                    EXPECT_LT(fillet_figures::WidestSeam(shape, where), tolerance)
                        << "at " << where.X() << " " << where.Y() << " " << where.Z();
                }
            }
        }
    }
}

namespace {

// The crowned hood (100 u, 60 v, 8 sin(pi u)(1 - 0.3 v) + 3 v^2), normal
// up, and the side (100 (1 - u), 50 + 6 sin(pi u) + 12 v, 20 - 40 v), normal
// towards the hood.
HevKrRefPtr<KrxNurbsDiPar> Hood() {
    return fillet_pairs::BicubicPatch([](double u, double v) {
        return Krx3DPoint(100 * u, 60 * v, 8 * std::sin(M_PI * u) * (1 - 0.3 * v) + 3 * v * v);
    });
}
HevKrRefPtr<KrxNurbsDiPar> Side() {
    return fillet_pairs::BicubicPatch([](double u, double v) {
        return Krx3DPoint(100 * (1 - u), 50 + 6 * std::sin(M_PI * u) + 12 * v, 20 - 40 * v);
    });
}

}  // namespace

// The crowned hood filleted with the side that crosses it, r = 4, circular
// sections, each split exactly along iso-lines into joined faces: the hood
// along v = 0.9 (the contact runs below the seam only near both ends), 0.5
// and 0.1 (below the contact), along u near one end, both ends, and into four;
// the side across the fillet and along it; either or both cut thrice, near
// the ends and between. The split changes nothing: every
// face's area adds up to the one-face run's within 0.1 % for each support and
// the fillet, the free boundary is the one-face run's, and every free edge
// lies on it (within 0.01), so no seam the contact crosses leaves a free edge
// inside a support.
TEST_F(FilletSplitSupports, AHoodAndSideSplitAnywhereAreTheOneFaceResult) {
    const HevKrRefPtr<KrxNurbsDiPar> hood = Hood(), side = Side();
    const Holder hoodWhole(fillet_pairs::JoinedFaces({hood})), sideWhole(fillet_pairs::JoinedFaces({side}));
    const auto to = split_supports::DistanceToBody;
    const Distance toHood = to(hoodWhole), toSide = to(sideWhole);
    const FeatureRun reference = RunAsTheFeature(hoodWhole, sideWhole, 1, 1, 4.0, 1);
    const Figures one = Measure(reference.op->filletResult, toHood, toSide);
    std::printf("one face each: run %d, trimmed %d; hood %.3f, side %.3f, fillet %.3f, free %.3f, %d shell(s), "
                "valid %d\n",
                int(reference.ran), reference.trimmed, one.area[0], one.area[1], one.area[2], one.freeBoundary,
                one.shells, int(one.valid));
    ASSERT_TRUE(reference.ran);
    ASSERT_EQ(reference.trimmed, 3);
    ASSERT_TRUE(one.valid);
    ASSERT_EQ(one.shells, 1);
    const struct {
        const char* name;
        Surfaces hood, side;
    } cases[] = {
        {"hood at v = 0.9", Pieces(hood, {0.9}, 1), {side}},
        {"hood at v = 0.5", Pieces(hood, {0.5}, 1), {side}},
        {"hood at v = 0.1", Pieces(hood, {0.1}, 1), {side}},
        {"hood at u = 0.03 and 0.97", Pieces(hood, {0.03, 0.97}, 0), {side}},
        {"hood in four at v = 0.9, u = 0.5", Pieces(hood, {0.9}, 1, {0.5}), {side}},
        {"side at u = 0.5", {hood}, Pieces(side, {0.5}, 0)},
        {"side at u = 0.02 and 0.98", {hood}, Pieces(side, {0.02, 0.98}, 0)},
        {"hood at v = 0.9, side at u = 0.5", Pieces(hood, {0.9}, 1), Pieces(side, {0.5}, 0)},
        {"hood at u = 0.03, side at v = 0.4", Pieces(hood, {0.03}, 0), Pieces(side, {0.4}, 1)},
        {"hood at v = 0.1, 0.5 and 0.9", Pieces(hood, {0.1, 0.5, 0.9}, 1), {side}},
        {"hood at u = 0.02, 0.05 and 0.97", Pieces(hood, {0.02, 0.05, 0.97}, 0), {side}},
        {"side at u = 0.02, 0.5 and 0.98", {hood}, Pieces(side, {0.02, 0.5, 0.98}, 0)},
        {"hood at u = 0.03, 0.5, 0.96, side at u = 0.04, 0.6, 0.97", Pieces(hood, {0.03, 0.5, 0.96}, 0),
         Pieces(side, {0.04, 0.6, 0.97}, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Holder first(fillet_pairs::JoinedFaces(c.hood)), second(fillet_pairs::JoinedFaces(c.side));
        ASSERT_EQ(HevKrRefPtr<HevKrTopBody>(first)->GetNumberOfFaces(), int(c.hood.size()));
        ASSERT_EQ(HevKrRefPtr<HevKrTopBody>(second)->GetNumberOfFaces(), int(c.side.size()));
        const FeatureRun run = RunAsTheFeature(first, second, 1, 1, 4.0, 1);
        const Figures f = Measure(run.op->filletResult, toHood, toSide);
        double farthest = 0.0;
        for (const gp_Pnt& m : f.freeMiddles) farthest = std::max(farthest, DistanceToEdges(m, one.freeEdges));
        std::printf("%-36s run %d, trimmed %d; hood %.3f (%d), side %.3f (%d), fillet %.3f, free %.3f, farthest free "
                    "edge %.2e, %d shell(s), valid %d\n",
                    c.name, int(run.ran), run.trimmed, f.area[0], f.count[0], f.area[1], f.count[1], f.area[2],
                    f.freeBoundary, farthest, f.shells, int(f.valid));
        ASSERT_TRUE(run.ran);
        EXPECT_EQ(run.trimmed, 3);
        ASSERT_TRUE(f.converted);
        EXPECT_TRUE(f.valid);
        EXPECT_EQ(f.shells, 1);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(f.area[k], one.area[k], 0.001 * one.area[k]) << k;
        EXPECT_NEAR(f.freeBoundary, one.freeBoundary, 0.001 * one.freeBoundary);
        EXPECT_LT(farthest, 0.01);
    }
}

// The bicubic floor and wall on the S-shaped edge, each split along
// iso-lines into joined faces where the contact runs: across the contact,
// and along it a hair beside it, the contact of the warped floor wandering
// across the line (a thin lens of the panel beyond the line lies under the
// fillet where the contact crosses to that panel), and a wall's last panel
// beyond the fillet's end, which the contact's run on past the end crosses.
// Each is the one-face run's result (each support's and the fillet's faces
// adding up to its areas within 0.1 %, its free boundary within 0.01 %,
// every free edge on its free boundary within 0.01 at seven points of each,
// every support face's mesh nodes on the one-face run's faces of that
// support within 0.02 (each run's contact within the approximation
// tolerance of the exact one, and the split may segment the chain
// elsewhere), one valid shell, both supports trimmed), or refused
// with its reason, nothing handed out and both supports as they were; never
// a lens kept under the fillet beside the contact, nor a panel dropped
// whole. The members marked built are built as the one-face run is: the
// contact crossing a join near a corner of its panel, leaving a panel
// through its end within a step of the samples, the run on past the contact's
// end crossing a join where a straight run on would stand off the curved
// support, a contact end stopping a few thousandths short of a leaning edge,
// a panel wholly under the fillet beside the fillet's end sections (whose
// points near the support lie over the strip the cut drops, not on the
// contact), the run on past the fillet's end dipping below a join, a run on
// crossing a panel's end a hair before a knot of its own, the contact
// clipping a corner of a panel by more than the approximation tolerance, the
// chain segmented at a join a few hundredths inside the fillet's end.
TEST_F(FilletSplitSupports, ABicubicFloorAndWallSplitBesideTheContactAreTheOneFaceResultOrRefused) {
    const HevKrRefPtr<KrxNurbsDiPar> floor = SEdgeFloor(), wall = SEdgeWall();
    const Holder floorWhole(UtilityTest::SurfaceBody(floor)), wallWhole(UtilityTest::SurfaceBody(wall));
    const auto to = split_supports::DistanceToBody;
    const Distance toFloor = to(floorWhole), toWall = to(wallWhole);
    const int sign1 = SideOf(floorWhole, Krx3DPoint(15, -7, 0), Krx3DVector(0, 0, 1));
    const int sign2 = SideOf(wallWhole, Krx3DPoint(15, 0, 7), Krx3DVector(0, -1, 0));
    const struct {
        double r;
        int continuity;
        std::vector<double> floorU, floorV, wallU, wallV;
        bool built;
    } cases[] = {
        {5.44, 1, {0.3793}, {}, {}, {}, false},
        {5.2, 1, {0.36}, {}, {}, {}, false},
        {3.97, 1, {0.2790}, {0.94}, {0.68}, {}, true},
        {3.97, 1, {0.2790}, {}, {}, {}, false},
        {5.9, 2, {0.4415}, {0.70}, {0.93}, {}, false},
        {5.9, 1, {}, {}, {0.93}, {}, false},
        {4.5, 1, {}, {0.6}, {0.95}, {}, false},
        {3.0, 2, {}, {}, {0.9}, {}, false},
        {2.0, 1, {0.14}, {}, {}, {}, false},
        // Curvature-continuous: the wall or the floor split across the
        // contact changes where the chain is segmented, so the fitted
        // contact's end tangent, not the fillet; the floor's run on past
        // the fillet's start follows the exact contact and cuts the same.
        {5.29, 2, {}, {}, {0.30}, {}, false},
        {5.13, 2, {}, {0.20}, {}, {}, false},
        {5.66, 2, {}, {0.69}, {}, {}, false},
        {5.91, 2, {}, {0.11}, {0.16, 0.74}, {}, false},
        {4.75, 2, {}, {0.87}, {}, {}, false},
        {5.5, 2, {}, {0.45}, {0.35}, {}, false},
        {6.0, 2, {}, {0.05}, {0.5}, {}, false},
        {4.9, 1, {}, {0.2}, {0.3}, {}, false},
        // A lens of the panel beyond the join at the contact's far end,
        // where the contact leaves through the floor's end.
        {5.44, 1, {0.3793}, {0.88}, {}, {0.3273}, true},
        // A sliver between the join and the run on past the contact's start
        // near the floor's end.
        {5.96, 1, {0.4614}, {}, {}, {}, true},
        // The run on crossing the join near a corner of the panel, or
        // dipping across it and back.
        {3.16, 1, {0.2521}, {}, {}, {}, true},
        {2.71, 1, {0.2115}, {}, {}, {}, true},
        {4.25, 1, {}, {}, {}, {0.2686}, true},
        {1.14, 1, {0.0927}, {}, {0.08}, {}, true},
        {2.95, 1, {}, {0.85}, {}, {0.2136}, true},
        {4.62, 1, {0.3633}, {}, {0.20}, {0.3256}, true},
        {3.77, 1, {0.3018}, {0.88}, {}, {0.3012}, true},
        {2.60, 1, {0.2030}, {0.89}, {0.92}, {0.1646}, true},
        {5.08, 1, {0.4002}, {0.73}, {0.14, 0.86}, {}, true},
        // The contact's end a few thousandths short of the wall's leaning
        // end, the wall split along the contact.
        {1.70, 1, {0.1345}, {}, {0.31}, {0.1511}, true},
        {1.62, 1, {}, {0.27, 0.88}, {}, {0.0962}, true},
        // The wall's lowest panel wholly under the fillet, dropped whole
        // (its join below the contact all along), at both continuities, with
        // the floor split across or along the contact too.
        {0.95, 1, {}, {0.42, 0.94}, {}, {0.0545}, true},
        {3.21, 1, {}, {0.20}, {0.13}, {0.1979}, true},
        {3.92, 1, {}, {0.28, 0.63}, {}, {0.2434}, true},
        {5.30, 1, {}, {}, {0.37}, {0.3354}, true},
        {1.31, 2, {0.0794}, {}, {0.48}, {0.1194}, true},
        // The floor split along its length a hair beside the contact.
        {0.78, 1, {0.0493}, {}, {0.68}, {}, true},
        {1.91, 1, {0.1328}, {0.55}, {}, {}, true},
        // The run on past the fillet's end dipping below the wall's join by
        // more than the approximation tolerance: the sliver of the panel
        // below kept, as the one-face run keeps it.
        {2.48, 1, {0.2092}, {}, {}, {0.1538}, true},
        // Both supports split anywhere, each on its own, the wall's lowest
        // panel under the fillet or the floor split beside the contact.
        {3.35, 1, {0.2401}, {0.74}, {0.25}, {0.2097}, true},
        {1.42, 1, {}, {0.71}, {0.26}, {0.0925}, true},
        {1.28, 1, {0.0875}, {0.08}, {0.12, 0.56}, {}, true},
        {0.92, 1, {}, {0.36}, {0.27}, {0.0566}, true},
        // The floor's panel beside the contact cut by a run on that crosses
        // its end a hair before a knot of its own: the piece between them
        // starts with a span about as short as the knot spacing.
        {2.48, 1, {0.1601}, {0.53}, {0.20}, {0.1290}, true},
        // The contact clipping a corner of a wall's panel (where the wall's
        // joins meet a hundredth below the contact) by more than the
        // approximation tolerance: that panel is cut along the contact too.
        {2.18, 1, {}, {0.30, 0.57}, {0.56}, {0.1496}, true},
        // The floor split across the contact a few hundredths inside the
        // fillet's end, the chain segmented at that join: the floor's run on
        // past the end starts at the fillet's corner along the exact contact.
        {5.56, 2, {}, {0.12, 0.58}, {}, {0.3488}, true},
        // The wall's panel beside the contact cut by a contact that crosses
        // its end a hair before a knot of its own, curvature-continuous.
        {1.77, 2, {}, {0.38, 0.77}, {0.92}, {0.1632}, true},
        // Other radii and splits, both continuities.
        {3.16, 2, {0.2521}, {}, {}, {}, false},
        {2.71, 2, {0.1900}, {0.5}, {}, {}, false},
        {4.25, 2, {}, {}, {0.6}, {0.2900}, false},
        {1.2, 1, {0.0800}, {}, {}, {0.0800}, false},
        {3.5, 1, {0.2400}, {}, {}, {0.2400}, false},
    };
    for (const auto& c : cases) {
        const std::string name = split_supports::SplitName(c.r, c.continuity, c.floorU, c.floorV, c.wallU, c.wallV);
        SCOPED_TRACE(name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const FeatureRun reference = RunAsTheFeature(floorWhole, wallWhole, sign1, sign2, c.r, c.continuity);
        const Figures one = Measure(reference.op->filletResult, toFloor, toWall);
        ASSERT_TRUE(fillet_feature::OneWholeShell(reference, one));
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const Holder first(fillet_pairs::JoinedFaces(PiecesUV(floor, c.floorU, c.floorV)));
        const Holder second(fillet_pairs::JoinedFaces(PiecesUV(wall, c.wallU, c.wallV)));
        const Figures before[2] = {Measure(first, toFloor, toWall), Measure(second, toFloor, toWall)};
        const FeatureRun run = RunAsTheFeature(first, second, sign1, sign2, c.r, c.continuity);
        const Figures f = Measure(run.op->filletResult, toFloor, toWall);
        const double farthest = FarthestFreeEdgePoint(f, one);
        const double off[2] = {FarthestSupportNode(f, one, 0), FarthestSupportNode(f, one, 1)};
        std::printf("%-60s run %d, trimmed %d; floor %.3f (one face %.3f), wall %.3f (%.3f), fillet %.3f (%.3f), "
                    "free %.3f (%.3f), farthest free edge %.2e, support nodes off %.2e %.2e, %d shell(s), valid %d\n",
                    name.c_str(), int(run.ran), run.trimmed, f.area[0], one.area[0], f.area[1], one.area[1], f.area[2],
                    one.area[2], f.freeBoundary, one.freeBoundary, farthest, off[0], off[1], f.shells, int(f.valid));
        if (c.built) { EXPECT_TRUE(run.ran) << fillet_feature::ErrorsSaid(); }
        if (!run.ran) {
            EXPECT_EQ(run.trimmed, 0);
            EXPECT_FALSE(run.op->filletResult);
            EXPECT_FALSE(run.op->support1Trimmed);
            EXPECT_FALSE(run.op->support2Trimmed);
            EXPECT_TRUE(HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError).Get() != nullptr);
            // Every free edge of both supports lies on the model's limits:
            // no strip runs off a support into the model.
            EXPECT_FALSE(fillet_pairs::Posted("FilletRunsOffSupport")) << fillet_feature::ErrorsSaid();
            const Figures now[2] = {Measure(first, toFloor, toWall), Measure(second, toFloor, toWall)};
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(now[k].faces, before[k].faces);
                EXPECT_EQ(now[k].area[k], before[k].area[k]);
            }
            continue;
        }
        EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(f.area[k], one.area[k], 0.001 * one.area[k]) << k;
        EXPECT_NEAR(f.freeBoundary, one.freeBoundary, 1e-4 * one.freeBoundary);
        EXPECT_LT(farthest, 0.01);
        for (int k = 0; k < 2; ++k) EXPECT_LT(off[k], 0.02) << k;
    }
}

namespace {

// The surface's face cut in two along the straight line from a to b in its
// parameters (the line's ends a little off the domain, where the surface
// runs on as its polynomial: a C1 cubic through the surface's points and
// tangents along the line, 64 spans), the two pieces joined again; null
// where the cut or the join fails.
Holder CutAlongParameterLine(const HevKrRefPtr<KrxNurbsDiPar>& s, std::array<double, 2> a, std::array<double, 2> b) {
    const HevKrRefPtr<HevKrTopBody> face = UtilityTest::SurfaceBody(s);
    const int spans = 64;
    std::vector<double> knots, controls;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spans; ++k) {
        const double t = double(k) / spans;
        knots.push_back(t);
        multiplicities.push_back(k == 0 || k == spans ? 4 : 2);
        const double uv[2] = {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
        std::vector<double> point, du, dv;
        s->EvaluateFirst(uv, point, du, dv);
        double tangent[3];
        for (int d = 0; d < 3; ++d) tangent[d] = (b[0] - a[0]) * du[d] + (b[1] - a[1]) * dv[d];
        const double h = 1.0 / spans / 3.0;
        for (const double step : {k == 0 ? 0.0 : -h, k == spans ? 0.0 : h}) {
            for (int d = 0; d < 3; ++d) controls.push_back(point[d] + step * tangent[d]);
        }
    }
    const HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrMakeRef<KrxNurbsMonoForm>(
        controls, KrxKnotVector(4, int(knots.size()), knots.data(), multiplicities.data()), 3, 1, false);
    const HevKrRefPtr<HevKrTopBody> wire = UtilityTest::WireBody({HevKrRefPtr<KrxCurve>(curve.Get())});
    HevKrTopTrimBodyAtWire cut(face, wire, nullptr, nullptr, true, false, false);
    cut.SetSide(0);
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
    if (cut.Execute()) cut.GetResults(pieces);
    if (pieces.size() != 2) return Holder();
    std::vector<HevKrRefPtr<HevKrTopObject>> objects;
    for (const auto& piece : pieces) objects.push_back(HevKrRefPtr<HevKrTopObject>(piece));
    int count = 0;
    const HevKrRefPtr<HevKrTopObject> result = fillet_pairs::JoinedObjects(objects, &count);
    return count == 1 ? Holder(result) : Holder();
}

}  // namespace

// The bicubic floor and wall on the S-shaped edge, each cut in two along a
// line slanting across its parameters: across the contact, or along the
// edge where the contact runs, crossing the contact at a shallow angle.
// Each is the one-face run's result (as the splits along iso-lines above:
// areas within 0.1 %, free boundary within 0.01 %, every free edge on the
// one-face run's free boundary within 0.01, support nodes within 0.02 of
// its faces, one valid shell); a refusal would have to name its reason,
// hand out nothing and leave both supports as they were, naming no
// run-off, but every member is built. In the last two the wall's contact,
// run on past the fillet's end, passes the corner where the slanting join
// meets the wall's end a hundredth or two outside the panel below the join
// and crosses the join at a shallow angle a few tenths of a unit on: the
// panel's cut must find that crossing too.
TEST_F(FilletSplitSupports, ABicubicFloorAndWallCutAlongSlantingLinesAreTheOneFaceResultOrRefused) {
    const HevKrRefPtr<KrxNurbsDiPar> floor = SEdgeFloor(), wall = SEdgeWall();
    const Holder floorWhole(UtilityTest::SurfaceBody(floor)), wallWhole(UtilityTest::SurfaceBody(wall));
    const auto to = split_supports::DistanceToBody;
    const Distance toFloor = to(floorWhole), toWall = to(wallWhole);
    const int sign1 = SideOf(floorWhole, Krx3DPoint(15, -7, 0), Krx3DVector(0, 0, 1));
    const int sign2 = SideOf(wallWhole, Krx3DPoint(15, 0, 7), Krx3DVector(0, -1, 0));
    // Lines in (across the edge, along it): the floor's (u, v), the wall's
    // (v, u); an empty line leaves that support whole.
    using Line = std::array<double, 4>;
    const struct {
        double r;
        int continuity;
        Line floorLine, wallLine;
    } cases[] = {
        {5.02, 1, {-0.01, 0.35, 1.01, 0.53}, {-0.01, 0.33, 1.01, 0.53}},
        {2.54, 2, {0.2088, -0.01, 0.2339, 1.01}, {-0.01, 0.89, 1.01, 0.72}},
        {2.43, 1, {}, {0.1914, -0.01, 0.1586, 1.01}},
        {3.88, 1, {}, {0.2732, -0.01, 0.2724, 1.01}},
        {4.99, 1, {0.2953, -0.01, 0.2236, 1.01}, {0.4765, -0.01, 0.4504, 1.01}},
        {2.80, 2, {}, {0.1321, -0.01, 0.1237, 1.01}},
        {3.22, 2, {-0.01, 0.34, 1.01, 0.56}, {}},
        {2.74, 1, {-0.01, 0.46, 1.01, 0.37}, {0.198, -0.01, 0.2145, 1.01}},
        {1.15, 1, {}, {0.083, -0.01, 0.1111, 1.01}},
    };
    const auto cutOrWhole = [](const HevKrRefPtr<KrxNurbsDiPar>& s, const Holder& whole, const Line& line, bool swap) {
        if (line == Line{}) return whole;
        return swap ? CutAlongParameterLine(s, {line[1], line[0]}, {line[3], line[2]})
                    : CutAlongParameterLine(s, {line[0], line[1]}, {line[2], line[3]});
    };
    for (const auto& c : cases) {
        char name[200];
        std::snprintf(name, sizeof name, "r %.2f, c%d, floor (%g %g)-(%g %g), wall (%g %g)-(%g %g)", c.r, c.continuity,
                      c.floorLine[0], c.floorLine[1], c.floorLine[2], c.floorLine[3], c.wallLine[0], c.wallLine[1],
                      c.wallLine[2], c.wallLine[3]);
        SCOPED_TRACE(name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const FeatureRun reference = RunAsTheFeature(floorWhole, wallWhole, sign1, sign2, c.r, c.continuity);
        const Figures one = Measure(reference.op->filletResult, toFloor, toWall);
        ASSERT_TRUE(fillet_feature::OneWholeShell(reference, one));
        const Holder first = cutOrWhole(floor, floorWhole, c.floorLine, false);
        const Holder second = cutOrWhole(wall, wallWhole, c.wallLine, true);
        ASSERT_TRUE(first && second) << "a support's cut failed";
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const Figures before[2] = {Measure(first, toFloor, toWall), Measure(second, toFloor, toWall)};
        const FeatureRun run = RunAsTheFeature(first, second, sign1, sign2, c.r, c.continuity);
        const Figures f = Measure(run.op->filletResult, toFloor, toWall);
        const double farthest = FarthestFreeEdgePoint(f, one);
        const double off[2] = {FarthestSupportNode(f, one, 0), FarthestSupportNode(f, one, 1)};
        std::printf("%-70s run %d; floor %.3f (one face %.3f), wall %.3f (%.3f), fillet %.3f (%.3f), free %.3f (%.3f), "
                    "farthest free edge %.2e, support nodes off %.2e %.2e%s\n",
                    name, int(run.ran), f.area[0], one.area[0], f.area[1], one.area[1], f.area[2], one.area[2],
                    f.freeBoundary, one.freeBoundary, farthest, off[0], off[1], fillet_feature::ErrorsSaid().c_str());
        EXPECT_TRUE(run.ran) << fillet_feature::ErrorsSaid();
        if (!run.ran) {
            EXPECT_EQ(run.trimmed, 0);
            EXPECT_FALSE(run.op->filletResult);
            EXPECT_FALSE(run.op->support1Trimmed);
            EXPECT_FALSE(run.op->support2Trimmed);
            EXPECT_TRUE(HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError).Get() != nullptr);
            EXPECT_FALSE(fillet_pairs::Posted("FilletRunsOffSupport")) << fillet_feature::ErrorsSaid();
            const Figures now[2] = {Measure(first, toFloor, toWall), Measure(second, toFloor, toWall)};
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(now[k].faces, before[k].faces);
                EXPECT_EQ(now[k].area[k], before[k].area[k]);
            }
            continue;
        }
        EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(f.area[k], one.area[k], 0.001 * one.area[k]) << k;
        EXPECT_NEAR(f.freeBoundary, one.freeBoundary, 1e-4 * one.freeBoundary);
        EXPECT_LT(farthest, 0.01);
        for (int k = 0; k < 2; ++k) EXPECT_LT(off[k], 0.02) << k;
    }
}

// The bicubic floor and wall on the S-shaped edge, run as the feature runs
// them, each split across the contact into N strips of equal parameter
// length (the floor along v, the wall along u, one support or both), N
// from 1 to 16: each is the one-face run's result (each support's and the
// fillet's areas within 1e-4 of it, its free boundary within 1e-4, every
// free edge on its free boundary within 0.01, every seam closed within
// 0.01 by OpenCASCADE's distances, one valid shell, both supports trimmed;
// the fillet, segmented at the joins, within 0.001 of the one-face run's
// area and 1e-4 of every other split's), and its time grows in proportion
// to the strips: each strip beyond the first costs at most 0.35 of the
// one-face run (the least of two runs, with 0.15 s for the machine's
// noise). The contact stops a little inside the floor at the wall's end,
// where the fillet ends; a trim of a support of many faces along that
// contact as it is would come back with nothing, at many times the cost of
// the face trim.
TEST_F(FilletSplitSupports, ABicubicPairSplitAcrossTheContactIntoStripsIsTheOneFaceResultAtACostInProportion) {
    const HevKrRefPtr<KrxNurbsDiPar> floor = SEdgeFloor(), wall = SEdgeWall();
    const Holder floorWhole(UtilityTest::SurfaceBody(floor)), wallWhole(UtilityTest::SurfaceBody(wall));
    const auto to = split_supports::DistanceToBody;
    const Distance toFloor = to(floorWhole), toWall = to(wallWhole);
    const int sign1 = SideOf(floorWhole, Krx3DPoint(15, -7, 0), Krx3DVector(0, 0, 1));
    const int sign2 = SideOf(wallWhole, Krx3DPoint(15, 0, 7), Krx3DVector(0, -1, 0));
    const auto even = [](int n) {
        std::vector<double> at;
        for (int k = 1; k < n; ++k) at.push_back(double(k) / n);
        return at;
    };
    // The run's time on this thread's own clock, so that other work on the
    // machine (tests run side by side) does not count against it.
    const auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
    };
    const auto timed = [&](const Holder& first, const Holder& second, double r, double& ms) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const double start = threadMs();
        FeatureRun run = RunAsTheFeature(first, second, sign1, sign2, r, 1);
        ms = threadMs() - start;
        return run;
    };
    for (const double r : {3.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << "r " << r);
        // The one-face run's time: the least of three.
        double oneMs = HUGE_VAL;
        FeatureRun reference;
        for (int k = 0; k < 3; ++k) {
            double ms = 0.0;
            reference = timed(floorWhole, wallWhole, r, ms);
            oneMs = std::min(oneMs, ms);
        }
        const Figures one = Measure(reference.op->filletResult, toFloor, toWall);
        ASSERT_TRUE(fillet_feature::OneWholeShell(reference, one));
        const struct {
            int floorStrips, wallStrips;
        } cases[] = {{2, 2}, {5, 1}, {1, 7}, {4, 12}, {16, 1}, {1, 16}, {16, 16}};
        double splitFillet = -1.0;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "floor in " << c.floorStrips << ", wall in " << c.wallStrips);
            const Holder first(fillet_pairs::JoinedFaces(Pieces(floor, even(c.floorStrips), 1)));
            const Holder second(fillet_pairs::JoinedFaces(Pieces(wall, even(c.wallStrips), 0)));
            ASSERT_EQ(HevKrRefPtr<HevKrTopBody>(first)->GetNumberOfFaces(), c.floorStrips);
            ASSERT_EQ(HevKrRefPtr<HevKrTopBody>(second)->GetNumberOfFaces(), c.wallStrips);
            double ms = 0.0, again = 0.0;
            const FeatureRun run = timed(first, second, r, ms);
            timed(first, second, r, again);
            ms = std::min(ms, again);
            const Figures f = Measure(run.op->filletResult, toFloor, toWall);
            const double farthest = FarthestFreeEdgePoint(f, one);
            gp_Pnt where;
            std::string why;
            const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
            const double seam = shape.IsNull() ? HUGE_VAL : fillet_figures::WidestSeam(shape, where);
            const int n = std::max(c.floorStrips, c.wallStrips);
            std::printf("r %.1f, floor in %d, wall in %d: run %d, %.0f ms (one face %.0f ms); floor %.4f (%.4f), "
                        "wall %.4f (%.4f), fillet %.4f (%.4f), free %.4f (%.4f), farthest free edge %.2e, seam %.2e\n",
                        r, c.floorStrips, c.wallStrips, int(run.ran), ms, oneMs, f.area[0], one.area[0], f.area[1],
                        one.area[1], f.area[2], one.area[2], f.freeBoundary, one.freeBoundary, farthest, seam);
            ASSERT_TRUE(run.ran) << fillet_feature::ErrorsSaid();
            EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
            EXPECT_EQ(f.count[0], c.floorStrips);
            EXPECT_EQ(f.count[1], c.wallStrips);
            for (int k = 0; k < 2; ++k) EXPECT_NEAR(f.area[k], one.area[k], 1e-4 * one.area[k]) << k;
            EXPECT_NEAR(f.area[2], one.area[2], 0.001 * one.area[2]);
            if (splitFillet < 0.0) splitFillet = f.area[2];
            EXPECT_NEAR(f.area[2], splitFillet, 1e-4 * splitFillet);
            EXPECT_NEAR(f.freeBoundary, one.freeBoundary, 1e-4 * one.freeBoundary);
            EXPECT_LT(farthest, 0.01);
            EXPECT_LT(seam, 0.01) << "at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
            EXPECT_LT(ms, oneMs * (1.0 + 0.35 * (n - 1)) + 150.0);
        }
    }
}

// The bicubic floor split along its length beside the contact, where the
// contact's end at the wall's end lies inside the floor and every free edge
// of both supports lies on the model's limits: the floor's piece beside the
// split is crossed by the contact several times. Built, the result is the
// one-face run's (one whole shell, both supports trimmed, areas within
// 1e-4, the same free boundary, every free edge on the one-face run's);
// refused, it names the support it could not trim, nothing handed out and
// both supports as they were: no strip runs off a support into the model
// there, so the run-off refusal (a strip leaving a support across a free
// edge of its own inside the model, as at a leaning corner's notch) is not
// what is said.
TEST_F(FilletSplitSupports, ASupportSplitBesideTheContactAtTheModelsLimitsIsTheOneFaceRunOrRefusedNamingTheTrim) {
    const HevKrRefPtr<KrxNurbsDiPar> floor = SEdgeFloor(), wall = SEdgeWall();
    const Holder floorWhole(UtilityTest::SurfaceBody(floor)), wallWhole(UtilityTest::SurfaceBody(wall));
    const int sign1 = SideOf(floorWhole, Krx3DPoint(15, -7, 0), Krx3DVector(0, 0, 1));
    const int sign2 = SideOf(wallWhole, Krx3DPoint(15, 0, 7), Krx3DVector(0, -1, 0));
    const Distance none = [](const gp_Pnt&) { return 1e300; };
    const auto to = split_supports::DistanceToBody;
    const Distance toFloor = to(floorWhole), toWall = to(wallWhole);
    const struct {
        double r;
        std::vector<double> floorU;
    } cases[] = {{5.44, {0.3793}}, {5.44, {0.37}}, {5.44, {0.39}}, {5.0, {0.3793}}, {5.2, {0.385}}};
    std::map<double, Figures> oneFace;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.r << ", floor u " << c.floorU[0]);
        const Holder first(fillet_pairs::JoinedFaces(PiecesUV(floor, c.floorU, {})));
        const Holder second(UtilityTest::SurfaceBody(wall));
        const Figures before[2] = {Measure(first, none, none), Measure(second, none, none)};
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const FeatureRun run = RunAsTheFeature(first, second, sign1, sign2, c.r, 1);
        const std::string said = fillet_feature::ErrorsSaid();
        if (run.ran) {
            if (oneFace.count(c.r) == 0) {
                const FeatureRun reference = RunAsTheFeature(floorWhole, wallWhole, sign1, sign2, c.r, 1);
                oneFace[c.r] = Measure(reference.op->filletResult, toFloor, toWall);
                ASSERT_TRUE(fillet_feature::OneWholeShell(reference, oneFace[c.r]));
            }
            const Figures& one = oneFace[c.r];
            const Figures f = Measure(run.op->filletResult, toFloor, toWall);
            EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
            EXPECT_EQ(run.trimmed, 3);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(f.area[k], one.area[k], 1e-4 * one.area[k]) << k;
            EXPECT_NEAR(f.freeBoundary, one.freeBoundary, 1e-4 * one.freeBoundary);
            EXPECT_LT(FarthestFreeEdgePoint(f, one), 0.01);
            continue;
        }
        fillet_whole::ExpectTrimRefused(*run.op, run.ran, run.trimmed);
        EXPECT_FALSE(fillet_pairs::Posted("FilletRunsOffSupport")) << said;
        const Figures now[2] = {Measure(first, none, none), Measure(second, none, none)};
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(now[k].faces, before[k].faces);
            EXPECT_EQ(now[k].area[2], before[k].area[2]);
        }
    }
}

// Its own namespace: the folder's tests are built joined.
namespace split_at_contact {

using fillet_feature::ErrorsSaid;
using fillet_feature::OneWholeShell;

// The panels turned by `angle` degrees about the post's axis.
std::vector<Corners> Turned(std::vector<Corners> panels, double angle) {
    const double a = angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    for (Corners& q : panels) {
        for (auto& p : q) p = {c * p[0] - s * p[1], s * p[0] + c * p[1]};
    }
    return panels;
}

// What a run of the post on a floor gave, measured on the converted body.
struct PostRun {
    FeatureRun run;
    Figures figures;
};

PostRun PostOnFloor(const Holder& floor, const Holder& post, double r, int continuity) {
    const Distance toFloor = [](const gp_Pnt& p) { return std::fabs(p.Z()); };
    const Distance toPost = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y()) - 8.0); };
    PostRun out;
    out.run = RunAsTheFeature(floor, post, SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
                              SideOf(post, Krx3DPoint(8, 0, 15), Krx3DVector(1, 0, 0)), r, continuity);
    out.figures = Measure(out.run.op->filletResult, toFloor, toPost);
    return out;
}

// The one-face floor's run at each radius and continuity, and the radius of
// its contact on the floor as measured there (from the area the floor keeps:
// the floor is the square less the disc the contact bounds).
struct Reference {
    double area[3] = {0.0, 0.0, 0.0};
    double contact = 0.0;
};

Reference ReferenceRun(const Holder& post, double r, int continuity) {
    const Holder one = FloorOf({Corners{{{-30, -30}, {30, -30}, {30, 30}, {-30, 30}}}});
    const PostRun reference = PostOnFloor(one, post, r, continuity);
    Reference out;
    EXPECT_TRUE(OneWholeShell(reference.run, reference.figures)) << "r " << r << ", continuity " << continuity;
    std::copy(reference.figures.area, reference.figures.area + 3, out.area);
    out.contact = std::sqrt((3600.0 - out.area[0]) / M_PI);
    return out;
}

// One member on the split floor: one valid shell, both supports trimmed,
// every panel kept, no node of a floor face inside the contact nor of a post
// face below the fillet's top, every area the one-face run's within 0.1 %,
// and every free edge on the floor's outline or the post's top, adding up to
// 240 + 16 pi.
void ExpectTheOneFaceResult(const char* name, const std::vector<Corners>& panels, const Holder& post, double r,
                            int continuity, const Reference& one, double turned = 0.0) {
    SCOPED_TRACE(name);
    const Holder floor = FloorOf(panels);
    ASSERT_TRUE(floor);
    const PostRun split = PostOnFloor(floor, post, r, continuity);
    const Figures& f = split.figures;
    double farthest = 0.0;
    const double back = -turned * M_PI / 180.0;
    for (const gp_Pnt& m : f.freeMiddles) {
        // On the floor's outline, the floor turned back.
        const double x = std::cos(back) * m.X() - std::sin(back) * m.Y(), y = std::sin(back) * m.X() + std::cos(back) * m.Y();
        const double border = std::fabs(m.Z()) + std::fabs(std::max(std::fabs(x), std::fabs(y)) - 30.0);
        const double top = std::fabs(m.Z() - 30.0) + std::fabs(std::hypot(m.X(), m.Y()) - 8.0);
        farthest = std::max(farthest, std::min(border, top));
    }
    std::printf("%-44s run %d, trimmed %d; floor %.3f (%d faces), post %.3f, fillet %.3f, free %.3f (farthest %.1e), "
                "%d shell(s), valid %d\n",
                name, int(split.run.ran), split.run.trimmed, f.area[0], f.count[0], f.area[1], f.area[2],
                f.freeBoundary, farthest, f.shells, int(f.valid));
    ASSERT_TRUE(OneWholeShell(split.run, f)) << ErrorsSaid();
    EXPECT_GE(f.count[0], int(panels.size()));
    double inside = 1e300;
    for (const auto& face : f.nodes[0]) {
        for (const gp_Pnt& p : face) inside = std::min(inside, std::hypot(p.X(), p.Y()));
    }
    EXPECT_GT(inside, one.contact - 0.02);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(f.area[k], one.area[k], 0.001 * one.area[k]) << k;
    const double freeBoundary = 240.0 + 16.0 * M_PI;
    EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-4 * freeBoundary);
    EXPECT_LT(farthest, 1e-3);
}

}  // namespace split_at_contact

// The post on a floor cut in two along a line tangent to the fillet's
// contact or just either side of it (by 0, 1e-4, 1e-3, 0.01 and 0.1), the
// line turned to several angles about the axis, at radii 1 to 4 and both
// continuities. The contact radius is measured on the one-face run (at
// circular sections it is 8 + r). A line crossing the contact a hair inside
// it cuts a lens thinner than the tolerance off one panel and gives the other
// a bite of that width; a line a hair outside touches the contact within the
// crossing distance without crossing it. Each is the one-face result.
TEST_F(FilletSplitSupports, AFloorCutAlongALineTangentToTheContactIsTheOneFaceResult) {
    using namespace split_at_contact;
    const Holder post = PostOf({0});
    const double offsets[] = {-0.1, -0.01, -1e-3, -1e-4, 0.0, 1e-4, 1e-3, 0.01, 0.1};
    const double angles[] = {90.0, 30.0, 135.0, 250.0, 0.0, 315.0};
    for (const int continuity : {1, 2}) {
        Reference one[5];
        for (int r = 1; r <= 4; ++r) {
            one[r] = ReferenceRun(post, r, continuity);
            // At circular sections the contact is the ball's circle on the floor.
            if (continuity == 1) {
                EXPECT_NEAR(one[r].contact, 8.0 + r, 1e-3 * (8.0 + r));
            }
        }
        for (int k = 0; k < 9; ++k) {
            const int r = 1 + (k + continuity) % 4;
            const double angle = angles[(k + 3 * (continuity - 1)) % 6], c = one[r].contact + offsets[k];
            char name[96];
            std::snprintf(name, sizeof name, "c%d r %d, line at %g deg, contact %+g", continuity, r, angle, offsets[k]);
            ExpectTheOneFaceResult(name, Turned(FloorAcross(c, c), angle), post, r, continuity, one[r], angle);
        }
    }
    // The line x = 8 + r tangent to the contact at each radius (it touches
    // the contact circle where it meets the x axis, on the post's seam): the
    // panel holding the contact keeps one loop through the touch.
    for (int r = 1; r <= 4; ++r) {
        char name[96];
        std::snprintf(name, sizeof name, "c1 r %d, x = %d", r, 8 + r);
        ExpectTheOneFaceResult(name, FloorAcross(8.0 + r, 8.0 + r), post, r, 1, ReferenceRun(post, r, 1), 0.0);
    }
}

// The post in pieces on a floor cut along a line tilted a little (its ends
// at x = c -+ t), a hair from the contact (c the contact's radius plus -2e-3
// to 5e-3), turned about the axis: the fitted contact ring passes within a
// ten-thousandth of the line without crossing it, crosses it for a short
// stretch, or crosses it. Where the ring comes that near the panel's line,
// the join gives the ring's edge a tolerance reaching past the line: the
// panel holding the ring cannot keep it as a hole of its own. Each is the
// one-face result, one valid shell by OpenCASCADE's check.
TEST_F(FilletSplitSupports, APostOfPiecesOnAFloorCutAlongATiltedLineAHairFromTheContactIsTheOneFaceResult) {
    using namespace split_at_contact;
    const struct {
        double r;
        std::vector<double> post;
        double offset, tilt, turned;
    } cases[] = {
        {6.25, {189, 233}, 0.00156, 0.274, 251.7},
        {6.25, {189, 233}, 0.001, 0.274, 251.7},
        {6.25, {189, 233}, 0.003, 0.274, 251.7},
        {6.25, {189, 233}, 0.00156, -0.2, 251.7},
        {6.25, {0}, 0.00156, 0.274, 251.7},
        {5.0, {40, 250}, 0.0015, 0.25, 110.0},
        {3.5, {10, 130, 250}, 0.0012, -0.28, 20.0},
        {6.25, {189, 233}, 0.0, 0.274, 251.7},
        {6.25, {189, 233}, 0.005, 0.274, 251.7},
        {6.25, {189, 233}, -0.0015, 0.274, 251.7},
        {6.25, {189, 233}, 0.0005, 0.1, 251.7},
        {2.0, {70, 200}, 0.0008, 0.3, 300.0},
        {4.5, {189, 233}, 0.0002, -0.25, 251.7},
    };
    for (const auto& c : cases) {
        const Holder post = PostOf(c.post);
        const Reference one = ReferenceRun(post, c.r, 1);
        const double at = one.contact + c.offset;
        char name[128];
        std::snprintf(name, sizeof name, "r %g, post in %zu, line %+g tilted %g turned %g", c.r, c.post.size(), c.offset,
                      c.tilt, c.turned);
        ExpectTheOneFaceResult(name, Turned(FloorAcross(at - c.tilt, at + c.tilt), c.turned), post, c.r, 1, one,
                               c.turned);
    }
}

// The post on a floor in four panels whose common corner lies on the
// contact, or inside or outside it by 0.1, 0.01, 1e-3, at several angles
// about the axis, radii 1 to 4 and both continuities. A corner a hair inside
// the contact leaves a sliver of the panel beyond it under the fillet; one a
// hair outside leaves a sliver of the panel before it beyond the contact:
// thinner than the tolerance it is dropped and the shell closes over it
// (every free edge still on the model's limits), wider it is a face of its
// own. Each is the one-face result.
TEST_F(FilletSplitSupports, AFloorOfPanelsMeetingAtTheContactIsTheOneFaceResult) {
    using namespace split_at_contact;
    const Holder post = PostOf({0});
    const double distances[] = {-0.1, -0.01, -1e-3, 0.0, 1e-3, 0.01, 0.1};
    const double angles[] = {45.0, 20.0, 160.0, 300.0, 235.0};
    for (const int continuity : {1, 2}) {
        Reference one[5];
        for (int r = 1; r <= 4; ++r) one[r] = ReferenceRun(post, r, continuity);
        for (int k = 0; k < 7; ++k) {
            const int r = 1 + (k + 2 * continuity) % 4;
            const double angle = angles[(k + continuity) % 5], at = one[r].contact + distances[k];
            const double a = at * std::cos(angle * M_PI / 180.0), b = at * std::sin(angle * M_PI / 180.0);
            char name[96];
            std::snprintf(name, sizeof name, "c%d r %d, corner at %g deg, contact %+g", continuity, r, angle,
                          distances[k]);
            ExpectTheOneFaceResult(name, FloorInFour(a, b), post, r, continuity, one[r]);
        }
    }
}

// A floor cut along a line tangent to the contact where the post's own seam
// meets the floor, the seam turned to 0, 45 and 90 degrees and the line with
// it: the contact's joint at the seam lies on the line, the panel beyond the
// line is touched there only (or loses a lens a hair thick round the joint,
// where the fitted contact passes over the line), and the panel holding the
// contact keeps one loop running round the contact from that point. Radii 1 to 4, both
// continuities; each is the one-face result (one valid shell by
// OpenCASCADE's check, every free edge on the model's limits).
TEST_F(FilletSplitSupports, AFloorCutTangentToTheContactAtThePostsSeamIsTheOneFaceResult) {
    using namespace split_at_contact;
    const struct {
        double seam;
        int continuity, r;
    } rows[] = {{0, 1, 1},  {0, 1, 2},  {0, 1, 3},  {0, 1, 4},  {0, 2, 1},  {0, 2, 2},  {0, 2, 3},  {90, 1, 2}, {90, 1, 3},
                {90, 2, 1}, {90, 2, 4}, {45, 1, 1}, {45, 1, 3}, {45, 1, 4}, {45, 2, 1}, {45, 2, 3}};
    for (const auto& row : rows) {
        const Holder post = PostOf({row.seam});
        const Reference one = ReferenceRun(post, row.r, row.continuity);
        char name[96];
        std::snprintf(name, sizeof name, "c%d r %d, seam and line at %g deg", row.continuity, row.r, row.seam);
        ExpectTheOneFaceResult(name, Turned(FloorAcross(one.contact, one.contact), row.seam), post, row.r,
                               row.continuity, one, row.seam);
    }
}

// A floor cut along a line outside the contact by less than the tolerance
// (1e-4, 1e-3), where the contact as fitted may bulge a hair over the line:
// the line turned a quarter and three quarters round from the post's seam
// (the middles of the contact's pieces), to 90 degrees, and onto the seam
// (the contact's joint), the seam at 0 and 137 degrees, radii 1 to 4, both
// continuities. Where the contact passes
// over the line the panel beyond it follows the contact there too; each is
// the one-face result.
TEST_F(FilletSplitSupports, AFloorCutJustOutsideTheContactIsTheOneFaceResult) {
    using namespace split_at_contact;
    const struct {
        double seam, angle, offset;
        int continuity, r;
    } rows[] = {{0, 90, 1e-3, 1, 4},    {0, 270, 1e-3, 1, 3},   {0, 90, 1e-4, 2, 2},    {0, 270, 1e-4, 2, 4},
                {137, 227, 1e-3, 1, 2}, {137, 47, 1e-4, 1, 1},  {137, 90, 1e-4, 1, 3},  {137, 90, 1e-4, 1, 4},
                {137, 227, 1e-4, 2, 3}, {137, 47, 1e-3, 2, 1},  {137, 90, 1e-3, 2, 4},  {0, 0, 1e-4, 2, 4}};
    for (const auto& row : rows) {
        const Holder post = PostOf({row.seam});
        const Reference one = ReferenceRun(post, row.r, row.continuity);
        const double c = one.contact + row.offset;
        char name[96];
        std::snprintf(name, sizeof name, "c%d r %d, seam %g, line at %g deg, contact %+g", row.continuity, row.r,
                      row.seam, row.angle, row.offset);
        ExpectTheOneFaceResult(name, Turned(FloorAcross(c, c), row.angle), post, row.r, row.continuity, one, row.angle);
    }
}

// A floor cut along a line tangent to the contact or within 1e-3 of it
// where the contact's piece (half a turn from the post's seam round to the
// opposite side) is near its end: the touch lies a few degrees from the
// piece's end, its ends and middle far from the panel beyond the line. The
// seam at 45 and 0 degrees, the line at 200 and 160, radii 1 to 4, both
// continuities; each is the one-face result.
TEST_F(FilletSplitSupports, AFloorCutNearTheContactBesideTheEndOfItsPieceIsTheOneFaceResult) {
    using namespace split_at_contact;
    const struct {
        double seam, angle;
        int continuity, r;
    } rows[] = {{45, 200, 1, 2}, {45, 200, 2, 3}, {0, 160, 1, 4}, {0, 200, 2, 1}};
    for (const auto& row : rows) {
        const Holder post = PostOf({row.seam});
        const Reference one = ReferenceRun(post, row.r, row.continuity);
        for (const double offset : {-1e-3, -1e-4, 0.0, 1e-4, 1e-3}) {
            const double c = one.contact + offset;
            char name[96];
            std::snprintf(name, sizeof name, "c%d r %d, seam %g, line at %g deg, contact %+g", row.continuity, row.r,
                          row.seam, row.angle, offset);
            ExpectTheOneFaceResult(name, Turned(FloorAcross(c, c), row.angle), post, row.r, row.continuity, one,
                                   row.angle);
        }
    }
}

// A floor cut along a line crossing the contact a hair inside it (by 1e-3,
// 0.01 and 0.1), the post's own seam between the line's two crossings: the
// panel beyond the line holds the contact's stretch on both sides of the
// seam, the fillet there running onto the post's far side across its seam.
// The seam at 0, 45, 90, 137, 250 and 300 degrees, the line turned from it
// by up to seven tenths of the half angle the lens spans on either side,
// radii 1 to 4, both continuities; each is the one-face result (one valid
// shell, every seam within the tolerance, every free edge on the model's
// limits).
TEST_F(FilletSplitSupports, AFloorCutAcrossTheContactEitherSideOfThePostsSeamIsTheOneFaceResult) {
    using namespace split_at_contact;
    const struct {
        double seam, turn, offset;  // turn: the line from the seam, in half angles of the lens
        int continuity, r;
    } rows[] = {{0, 0, -0.01, 2, 4},       {0, 0, -1e-3, 2, 4},     {0, 0, -0.01, 1, 1},    {0, 0, -0.1, 1, 2},
                {45, 0.5, -0.01, 1, 3},    {45, -0.5, -1e-3, 2, 2}, {45, 0.5, -0.1, 2, 1},  {90, -0.5, -0.01, 2, 2},
                {137, -0.6, -0.01, 1, 3},  {137, 0.3, -1e-3, 1, 4}, {137, -0.3, -0.1, 1, 1}, {250, 0.7, -0.01, 1, 2},
                {250, -0.3, -0.1, 2, 4},   {250, -0.7, -0.1, 1, 2}, {250, 0, -1e-3, 1, 3},  {300, 0.4, -0.01, 1, 4},
                {300, -0.4, -0.01, 2, 1},  {137, -0.6, -0.01, 2, 3}, {250, -0.7, -0.1, 1, 4}, {250, -0.7, -0.1, 2, 4}};
    for (const auto& row : rows) {
        const Holder post = PostOf({row.seam});
        const Reference one = ReferenceRun(post, row.r, row.continuity);
        const double c = one.contact + row.offset;
        // The line meets the contact at its own angle plus or minus the half
        // angle h, so the seam lies between its crossings.
        const double h = std::acos(c / one.contact) * 180.0 / M_PI;
        const double angle = row.seam - row.turn * h;
        char name[112];
        std::snprintf(name, sizeof name, "c%d r %d, seam %g, line at %.3f deg, contact %+g", row.continuity, row.r,
                      row.seam, angle, row.offset);
        ExpectTheOneFaceResult(name, Turned(FloorAcross(c, c), angle), post, row.r, row.continuity, one, angle);
    }
}

// A floor cut along a line through the contact, tangent to it or just
// outside it, where one of the line's crossings with the contact (or its
// touch) lies close to the post's own seam: a tenth of a degree, one
// degree, three degrees from it, the seam inside the lens the line cuts off
// the contact or outside it, on either side. The contact's pieces are
// joined at the seam and where they cross onto the panel beyond, so a piece
// may start on the line and cross it again a hair farther on, or run along
// it within the crossing distance up to its joint. The seam turned all
// round (0 to 359 degrees), the line 0.1, 0.018 to 0.012, 0.01 and 0.001
// inside the contact (lenses wider than twice the tolerance, between it and
// twice it, and thinner), on it and 0.01 outside, radii 1 to 4, both
// continuities; with them lines crossing the contact far
// from the seam, where the panel beyond takes a short stretch and the
// post's contact runs most of its round in one piece. Each is the one-face
// result: one valid shell, both supports trimmed, every area the one-face
// run's within 0.1 %, the free boundary the closed form's, every free edge
// on the model's limits.
TEST_F(FilletSplitSupports, AFloorCutAcrossTheContactBesideThePostsSeamIsTheOneFaceResult) {
    using namespace split_at_contact;
    const struct {
        double seam, from, offset;  // from: the crossing (or touch) nearest the seam, in degrees from it
        int side;                   // the way the lens runs on from that crossing
        int continuity, r;
    } rows[] = {{0, -0.1, -0.01, -1, 1, 2},  {211, -0.1, -0.01, -1, 2, 1}, {359, -0.1, 0.01, -1, 1, 1},
                {90, -0.1, -0.1, -1, 2, 3},  {90, -0.1, -0.01, -1, 2, 4},  {250, -0.1, -0.1, 1, 1, 3},
                {45, -0.1, -1e-3, 1, 1, 3},  {23, -1, -1e-3, -1, 1, 4},    {250, -1, -0.01, -1, 1, 3},
                {45, -1, -0.1, -1, 2, 2},    {0, -1, 0.0, 1, 1, 4},        {90, -1, -0.01, 1, 2, 3},
                {211, -3, -0.1, -1, 1, 1},   {250, -3, -0.01, -1, 2, 3},   {333, -3, -1e-3, -1, 1, 4},
                {90, -3, -1e-3, 1, 2, 3},    {180, 0.1, -0.01, 1, 1, 4},   {300, 0.1, -0.1, 1, 1, 4},
                {90, 0.1, -1e-3, -1, 2, 2},  {23, 1, 0.0, -1, 1, 1},       {180, 1, -0.01, 1, 1, 3},
                {300, 1, -1e-3, 1, 2, 4},    {45, 1, 0.01, 1, 2, 2},       {90, 3, -1e-3, -1, 1, 3},
                {211, 3, -0.01, -1, 2, 4},   {333, 3, -1e-3, 1, 1, 1},     {0, 3, -0.01, 1, 2, 4},
                {333, -1, -0.1, 1, 1, 4},    {180, -1, -0.1, 1, 2, 1},     {90, -1, -0.1, 1, 2, 4},
                {137, -0.1, -0.015, 1, 2, 2}, {250, 1, -0.012, -1, 1, 3},  {300, -1, -0.018, 1, 2, 4},
                // Lines outside the contact by the tolerance to three times
                // it, the touch 0.1 to 5 degrees from the seam: the contact's
                // joint at the seam lies off the line by a little more than
                // the tolerance (0.02 to 0.1), beside the panel beyond, which
                // stays whole.
                {45, 4, 0.01, 1, 1, 2},      {180, -3, 0.01, 1, 1, 2},     {211, 2.5, 0.01, 1, 1, 4},
                {137, -5, 0.01, 1, 2, 1},    {359, -3, 0.01, 1, 2, 1},     {23, 5, 0.01, -1, 1, 1},
                {300, -4, 0.012, 1, 2, 2},   {333, 3, 0.012, -1, 2, 3},    {0, -5, 0.012, 1, 1, 1},
                {180, 4, 0.012, 1, 2, 2},    {250, -5, 0.015, -1, 1, 3},   {93.8, -3, 0.015, 1, 2, 4},
                {137, 4, 0.015, 1, 1, 1},    {211, 5, 0.015, -1, 1, 4},    {359, 2, 0.02, 1, 1, 1},
                {300, 0.3, 0.02, -1, 2, 4},  {45, -0.1, 0.02, 1, 1, 2},    {118.2, 0.5, 0.02, -1, 1, 1},
                {90, 1.5, 0.02, 1, 2, 3},    {23.7, 1, 0.02, -1, 1, 2},    {333, -2, 0.02, -1, 1, 3},
                {280.2, 2.5, 0.02, 1, 2, 1}, {137, 0.1, 0.03, 1, 2, 3},    {359, -0.1, 0.03, 1, 2, 4},
                // Lines inside it by the tolerance to four times it.
                {180.4, -0.1, -0.03, -1, 2, 1}, {300, 3, -0.04, -1, 2, 4}, {45, 1, -0.012, 1, 1, 1},
                {4.2, -1, -0.04, 1, 1, 1},   {0, -0.3, -0.02, 1, 1, 4},    {180, -2.5, -0.02, -1, 2, 3},
                {250, 4, -0.03, 1, 1, 4},    {333, -2, -0.015, 1, 1, 4},
                // The seam half a degree inside the lens from a crossing: the
                // panel beyond holds the contact from the crossing to the
                // seam and on, in a piece shorter than the position
                // tolerance.
                {45, -0.5, -0.03, 1, 1, 1},
                // The crossing 0.001 to 0.03 along the contact from the seam
                // (hundredths of a degree), the contact's joint there a hair
                // past the line (inside the lens) or short of it, lenses
                // thinner than the tolerance to five times it: both panels
                // take that crossing at the joint.
                {23.9, -0.044, -0.0105, -1, 1, 4}, {0, 0.0955, -0.005, 1, 1, 4},    {23.9, 0.0511, -0.005, -1, 1, 4},
                {90, 0.0115, -0.005, -1, 1, 2},    {118.2, 0.0681, -0.002, -1, 1, 1}, {137, 0.0781, -0.002, 1, 2, 3},
                {137, 0.0955, -0.005, -1, 1, 4},   {180, 0.0681, -0.005, -1, 1, 1},  {211, 0.0681, -0.005, 1, 2, 1},
                {211, 0.0955, -0.005, 1, 2, 4},    {333, 0.0716, -0.005, -1, 2, 4},  {23.9, -0.0613, -0.03, 1, 2, 2},
                {0, -0.0955, -0.05, 1, 2, 4},      {45, -0.0557, -0.0105, -1, 2, 3}, {90, -0.1432, -0.002, -1, 1, 4},
                {23.9, -0.0511, -0.0105, -1, 1, 4}, {23.9, -0.0208, -0.0105, -1, 1, 3}, {45, -0.0064, -0.03, -1, 2, 1},
                {300, -0.0064, -0.03, -1, 2, 1},
                // The joint at the seam a few hundredths past the line, on
                // the side where the piece from the seam to the crossing
                // goes with the long stretch on the other panel: the lens
                // stretch then starts at the seam, its contact on the floor
                // running on over that piece, and its end section reads the
                // post's fillet on both sides of the seam.
                {45, -0.0557, -0.03, -1, 1, 3},    {137, -0.0511, -0.02, -1, 1, 4},   {61, -0.1563, -0.012, -1, 1, 3},
                {100, -0.1432, -0.012, -1, 1, 4},  {310, -0.0557, -0.015, -1, 1, 3},  {160, -0.05, -0.025, -1, 1, 3},
                {270, -0.0511, -0.02, -1, 1, 4},   {270, -0.0511, -0.02, 1, 1, 4},    {45, -0.0557, -0.03, -1, 2, 3},
                {200, -0.1, -0.012, -1, 1, 2},     {330, -0.03, -0.015, -1, 1, 1},    {75, -0.12, -0.012, 1, 1, 3},
                {137, -0.0511, -0.02, -1, 2, 4},   {61, -0.1563, -0.012, -1, 2, 3},   {5, -0.02, -0.02, -1, 1, 2},
                // The joint 0.014 to 0.021 along the contact short of a line
                // 0.016 to 0.05 inside it, or 0.009 to 0.019 past one 0.025
                // inside:
                // the contact's piece from the seam to the crossing, a few
                // hundredths long, is built before the long stretch as the
                // start of its strip, whose sections it must not crowd.
                {23.9, 0.0781, -0.05, -1, 2, 3},   {212.5, 0.0983, -0.0163, -1, 2, 3}, {163.2, 0.0628, -0.0282, -1, 2, 3},
                {40.8, -0.1063, -0.0251, 1, 1, 2}, {304.2, -0.036, -0.0252, 1, 2, 4},
                // Members round the seam, lines 0.005 to 0.05 inside the
                // contact and 0.005 to 0.03 outside, the crossing 0.001 to
                // 0.03 along it from the joint.
                {183.2, -0.063, 0.0079, -1, 1, 4}, {314.1, 0.081, 0.0206, 1, 1, 4},    {285.5, -0.1029, 0.0204, -1, 2, 1},
                {149.8, -0.1638, 0.0204, -1, 2, 1}, {325.5, 0.1407, -0.0386, -1, 1, 3}, {48.5, -0.0392, -0.0409, 1, 1, 1},
                {120.9, 0.005, -0.033, -1, 2, 4},  {102.6, 0.0098, -0.0342, 1, 2, 3}, {82.8, -0.018, -0.0247, -1, 1, 2},
                {53.4, -0.1175, -0.0266, 1, 1, 3}, {313.2, -0.0322, -0.0207, 1, 2, 3}, {220.5, -0.0369, -0.0287, 1, 2, 4},
                // The seam inside the lens 0.03 to 0.07 degrees past a
                // crossing, lines 0.03 to 0.05 inside the contact: the post
                // keeps a contact edge shorter than the tolerance between the
                // crossing and its seam, which the fillet's edge runs over
                // without a vertex there.
                {250, -0.0511, -0.05, 1, 1, 4},    {240, -0.0511, -0.045, 1, 2, 4},  {250, -0.07, -0.05, 1, 1, 4},
                {255, -0.0511, -0.05, -1, 1, 4},   {250, -0.0511, -0.05, -1, 2, 3},  {290, -0.035, -0.05, 1, 2, 4},
                {220, -0.06, -0.05, 1, 2, 3},      {270, -0.055, -0.03, 1, 1, 4},    {230, -0.07, -0.035, -1, 1, 4},
                // The crossing 0.015 to 0.03 degrees short of the seam on a
                // line 0.022 to 0.03 inside the contact: the piece of the
                // contact from the crossing to the seam is shorter than the
                // position tolerance, and the post's contact ring closes on
                // itself only within that gap, its end a hair off the seam.
                {352.4, -0.0281, -0.0238, 1, 1, 1}, {307.7, -0.021, -0.023, 1, 1, 1},  {60, -0.025, -0.024, 1, 1, 1},
                {200, -0.02, -0.022, -1, 1, 1},     {352.4, -0.0281, -0.0238, 1, 2, 1}, {130, -0.027, -0.03, 1, 1, 2},
                {170, -0.03, -0.025, 1, 1, 3},      {250, -0.015, -0.026, -1, 1, 1},
                // The crossing 0.11 to 0.14 degrees past the seam on a line
                // 0.004 to 0.006 inside the contact: the contact meets the
                // line at a glancing angle, and its joint at the seam lies
                // within the crossing distance of the line, short of the
                // lens, a little farther from the crossing than the
                // crossing tolerance.
                {279.6, 0.1307, -0.0052, 1, 1, 3}, {279.6, 0.1307, -0.0052, -1, 1, 3}, {279.6, 0.1307, -0.0052, 1, 2, 3},
                {100, 0.12, -0.005, 1, 1, 3},      {200, 0.14, -0.006, -1, 1, 2},      {30, 0.11, -0.004, 1, 2, 3},
                {150, 0.13, -0.005, 1, 1, 4},
                // The seam 0.015 to 0.025 degrees inside the lens from its
                // crossing, lines 0.03 to 0.05 inside the contact: the
                // contact's ring closes only within a few thousandths there,
                // and the lens's far crossing, five degrees on at a glancing
                // angle, lies in the middle of the curve beyond the gap.
                {97.7, -0.021, -0.0361, 1, 1, 1},  {97.7, -0.021, -0.0361, 1, 2, 1},  {97.7, -0.021, -0.0361, 1, 1, 3},
                {250, -0.02, -0.036, 1, 1, 1},     {30, -0.015, -0.045, -1, 1, 1},    {160, -0.025, -0.03, 1, 2, 2},
                {320, -0.021, -0.05, -1, 1, 4},
                // Members of a seeded survey refused "FilletNotJoinedToSupports"
                // (the seam inside the lens just past a crossing, the post's
                // contact edge between them shorter than the tolerance).
                {229.7, -0.0776, -0.0472, 1, 1, 1}, {275.5, -0.119, -0.0202, 1, 2, 4}, {175.7, -0.1295, -0.0422, 1, 1, 1},
                {19.6, -0.0574, -0.0359, 1, 2, 2},  {213.6, -0.0717, -0.0454, 1, 1, 2}, {107.3, -0.034, -0.0371, 1, 1, 2},
                {272.1, -0.0967, -0.0383, 1, 1, 4}, {102, -0.0387, -0.0385, -1, 1, 1},
                // The seam inside the lens 0.09 to 0.11 degrees short of its
                // far crossing (0.014 to 0.017 along the contact, more than
                // the tolerance and less than the join's reach), lines 0.018
                // to 0.025 inside the contact: the fillet's contact edge on
                // the floor ends at the seam, the panels' at the crossing,
                // and the fillet's edge takes a vertex of its own there.
                {189.7, -0.0985, -0.0209, -1, 1, 1}, {189.7, -0.09, -0.025, -1, 1, 1}, {189.7, -0.11, -0.0209, -1, 1, 1},
                {189.7, -0.11, -0.025, -1, 1, 1},    {100, -0.0985, -0.0209, -1, 1, 1}, {100, -0.11, -0.018, -1, 1, 1},
                {100, -0.11, -0.025, -1, 1, 1},      {320, -0.0985, -0.0209, -1, 1, 1}, {320, -0.11, -0.0209, -1, 1, 1},
                {320, -0.11, -0.018, -1, 1, 1},
                // The seam 0.09 to 0.11 degrees inside the lens from its
                // crossing, the other way round: the fillet's strip on the
                // far panel runs from the seam round to the crossing, and
                // the piece from the crossing on to the seam (on the lens's
                // panel, 0.014 to 0.017 long) closes the ring between the
                // strip's ends, its own segment, not taken for a double of
                // the strip.
                {320, -0.0985, -0.0209, 1, 1, 1},    {320, -0.09, -0.018, 1, 1, 1},     {320, -0.11, -0.025, 1, 1, 1},
                {320, -0.09, -0.025, 1, 1, 1},       {320, -0.11, -0.018, 1, 1, 1},     {140.2, -0.1007, -0.026, 1, 1, 1},
                // The post's ring crossing its seam a clear length from the
                // start of a curve whose parameter runs fast there, the
                // curve's far end a span of a thousandth.
                {20.8, -0.1754, -0.0498, 1, 1, 1},   {20.8, -0.17, -0.0498, 1, 1, 1},   {20.8, -0.1754, -0.0498, -1, 1, 1},
                {200.8, -0.1754, -0.0498, 1, 1, 1},  {20.8, -0.1754, -0.045, 1, 2, 1},  {20.8, -0.18, -0.05, 1, 1, 2},
                {95, -0.1754, -0.0498, 1, 1, 1}};
    for (const auto& row : rows) {
        const Holder post = PostOf({row.seam});
        const Reference one = ReferenceRun(post, row.r, row.continuity);
        const double c = one.contact + row.offset;
        // The line meets the contact at its own angle plus or minus the
        // half angle h of the lens (none for a line on or outside it).
        const double h = row.offset < 0.0 ? std::acos(c / one.contact) * 180.0 / M_PI : 0.0;
        const double angle = row.seam + row.side * (row.from + h);
        char name[128];
        std::snprintf(name, sizeof name, "c%d r %d, seam %g, crossing %+g deg from it, line at %.3f deg, contact %+g",
                      row.continuity, row.r, row.seam, row.side * row.from, angle, row.offset);
        ExpectTheOneFaceResult(name, Turned(FloorAcross(c, c), angle), post, row.r, row.continuity, one, angle);
    }
    const struct {
        double seam, angle, offset;
        int continuity, r;
    } far[] = {{0, 17, -0.01, 1, 1}, {0, 17, -0.01, 2, 1}, {0, 200, -0.01, 2, 1}, {137, 150, -0.01, 2, 3}};
    for (const auto& row : far) {
        const Holder post = PostOf({row.seam});
        const Reference one = ReferenceRun(post, row.r, row.continuity);
        const double c = one.contact + row.offset;
        char name[112];
        std::snprintf(name, sizeof name, "c%d r %d, seam %g, line at %g deg, contact %+g", row.continuity, row.r,
                      row.seam, row.angle, row.offset);
        ExpectTheOneFaceResult(name, Turned(FloorAcross(c, c), row.angle), post, row.r, row.continuity, one,
                               row.angle);
    }
}

