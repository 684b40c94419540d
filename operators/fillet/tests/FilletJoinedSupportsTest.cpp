// Fillets between supports of several faces joined into one body, run as
// the fillet feature sets the operator up (constant radius, ends not
// bounded, approximation tolerance 0.01, position tolerance 0.5), measured
// on the result converted to OpenCASCADE: face areas (BRepGProp, adaptive),
// free boundary (ShapeAnalysis_FreeBounds), shells, BRepCheck_Analyzer.
//
// A support cut into faces must not change the fillet: every face the fillet
// does not consume is kept, trimmed where the fillet meets it, and joined
// with it, with the figures of the one-face support and of the closed form;
// or the run answers false, posts why and hands out nothing.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "testing/KrxGoldenSection.h"
#include "topology/HevKrTopBody.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using Surfaces = std::vector<HevKrRefPtr<KrxNurbsDiPar>>;
using fillet_figures::AreaWhere;
using fillet_figures::Figures;
using fillet_figures::FiguresOf;
using fillet_feature::OneWholeShell;
using fillet_feature::FeatureRun;
using fillet_feature::RunAsTheFeature;
using fillet_feature::SideOf;

double JoinedArea(const TopoDS_Shape& shape) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(shape, properties, 1e-9);
    return properties.Mass();
}

// How two faces meet along the edges they share with a face the test
// picks: the largest distance between their points at one edge parameter
// and the largest angle (radians) between their normals as lines, each
// searched at 400 samples an edge and refined by golden section around the
// largest. The angle is not asked at points `untangent` takes (where the
// edge runs onto a sharp edge of a support, whose faces no surface can be
// tangent to at once).
struct JoinedSeamFigures {
    int edges = 0;
    double gap = 0.0, angle = 0.0;
};

JoinedSeamFigures JoinedSeamsOf(const TopoDS_Shape& shape, const std::function<bool(const TopoDS_Face&)>& patch,
                                const std::function<bool(const gp_Pnt&)>& untangent) {
    JoinedSeamFigures figures;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (!patch(f0) && !patch(f1)) return;
        ++figures.edges;
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const double t0 = c0.FirstParameter(), t1 = c0.LastParameter();
        for (int figure = 0; figure < 2; ++figure) {
            auto negated = [&](double t) {
                const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
                gp_Pnt pa, pb;
                gp_Dir na, nb;
                const bool normals = fillet_figures::FaceNormal(s0, f0, a.X(), a.Y(), pa, na) &
                                     fillet_figures::FaceNormal(s1, f1, b.X(), b.Y(), pb, nb);
                if (figure == 0) return -pa.Distance(pb);
                if (!normals || untangent(pa)) return 0.0;
                return -std::min(na.Angle(nb), M_PI - na.Angle(nb));
            };
            double& largest = figure == 0 ? figures.gap : figures.angle;
            largest = std::max(largest, -KrxGoldenSection::ScannedMinimum(negated, t0, t1, 400, 60));
        }
    });
    return figures;
}

// The corner patch of a leaning box's fillet: of the faces but the three
// largest (the supports) the one farthest into the corner (largest x + y at a
// point inside it).
TopoDS_Face JoinedCornerFace(const TopoDS_Shape& shape) {
    BRepMesh_IncrementalMesh mesh(shape, 0.05, false, 0.2);
    std::vector<std::pair<double, TopoDS_Face>> faces;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        faces.push_back({JoinedArea(it.Current()), TopoDS::Face(it.Current())});
    }
    std::sort(faces.begin(), faces.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    TopoDS_Face corner;
    double farthest = -1e300;
    for (size_t k = 3; k < faces.size(); ++k) {
        const gp_Pnt p = fillet_figures::PointInside(faces[k].second);
        if (p.X() + p.Y() > farthest) farthest = p.X() + p.Y(), corner = faces[k].second;
    }
    return corner;
}

// The angle in degrees the shape covers about an axis: 360 less the widest
// gap between the angles of the nodes of a fine mesh of it.
double JoinedAngleCovered(const Holder& object, const std::function<double(const gp_Pnt&)>& angleOf) {
    std::string why;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(object, why);
    if (shape.IsNull()) return 0.0;
    BRepMesh_IncrementalMesh mesh(shape, 0.01, false, 0.05);
    std::vector<double> angles;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
        if (t.IsNull()) continue;
        for (int i = 1; i <= t->NbNodes(); ++i) angles.push_back(angleOf(t->Node(i)) * 180.0 / M_PI);
    }
    if (angles.empty()) return 0.0;
    std::sort(angles.begin(), angles.end());
    double gap = angles.front() + 360.0 - angles.back();
    for (size_t k = 1; k < angles.size(); ++k) gap = std::max(gap, angles[k] - angles[k - 1]);
    return 360.0 - gap;
}

// A refused run hands out nothing, posts its message and leaves the
// supports it was given as they were.
void JoinedExpectRefused(const FeatureRun& run, const char* message, const Holder& first, const Holder& second,
                         const Figures& firstBefore, const Figures& secondBefore) {
    EXPECT_FALSE(run.ran);
    EXPECT_EQ(run.trimmed, 0);
    EXPECT_FALSE(run.op->filletResult);
    EXPECT_FALSE(run.op->resultCopy);
    EXPECT_FALSE(run.op->support1Trimmed);
    EXPECT_FALSE(run.op->support2Trimmed);
    EXPECT_TRUE(fillet_pairs::Posted(message)) << message;
    EXPECT_TRUE(run.op->support1.Get() == first.Get());
    EXPECT_TRUE(run.op->support2.Get() == second.Get());
    for (const auto& [support, before] :
         {std::make_pair(&first, &firstBefore), std::make_pair(&second, &secondBefore)}) {
        const Figures now = FiguresOf(*support);
        ASSERT_EQ(now.areas.size(), before->areas.size());
        for (size_t k = 0; k < now.areas.size(); ++k) EXPECT_EQ(now.areas[k], before->areas[k]);
    }
}

// Planar panels z = 0 over the boxes [x0, x1] x [y0, y1].
Surfaces JoinedPanels(const std::vector<std::array<double, 4>>& boxes) {
    Surfaces panels;
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
    for (const auto& b : boxes) {
        const double o[3] = {b[0], b[2], 0};
        panels.push_back(fillet_test::MakePlane(o, ux, uy, 0, b[1] - b[0], 0, b[3] - b[2]));
    }
    return panels;
}

class FilletJoinedSupports : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

// A post of radius 8 (z in [0, 30]) on the floor z = 0 over [-30, 30]^2, the
// floor as one face and as panels joined along seams, two of them through
// the post's axis; r = 2, circular sections. The ball's centre runs on the
// circle of radius 10 at height 2, so in closed form the floor keeps
// 60^2 - pi 10^2, the post 2 pi 8 28, the fillet is the quarter torus
// 2 pi 2 (10 pi / 2 - 2), and the free boundary is the floor's border and
// the post's top circle, 240 + 16 pi.
TEST_F(FilletJoinedSupports, APostOnAFloorOfPanelsGetsTheWholeRingAndKeepsEveryPanel) {
    const double floorArea = 3600.0 - M_PI * 100.0, postArea = 2.0 * M_PI * 8.0 * 28.0;
    const double ringArea = 2.0 * M_PI * 2.0 * (10.0 * M_PI / 2.0 - 2.0), freeBoundary = 240.0 + 16.0 * M_PI;
    const struct {
        const char* name;
        std::vector<std::array<double, 4>> panels;
    } cases[] = {
        {"one face", {{-30, 30, -30, 30}}},
        {"two joined at x = 0", {{-30, 0, -30, 30}, {0, 30, -30, 30}}},
        {"two joined at x = 3", {{-30, 3, -30, 30}, {3, 30, -30, 30}}},
        {"three joined at x = -3 and 5", {{-30, -3, -30, 30}, {-3, 5, -30, 30}, {5, 30, -30, 30}}},
        {"four joined at x = 0 and y = 0", {{-30, 0, -30, 0}, {0, 30, -30, 0}, {-30, 0, 0, 30}, {0, 30, 0, 30}}},
    };
    const Holder post(UtilityTest::SurfaceBody(fillet_pairs::PostSurface(8.0, 30.0)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Holder floor(fillet_pairs::JoinedFaces(JoinedPanels(c.panels)));
        ASSERT_TRUE(floor);
        const FeatureRun run =
            RunAsTheFeature(floor, post, SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
                            SideOf(post, Krx3DPoint(8, 0, 15), Krx3DVector(1, 0, 0)), 2.0, 1);
        const Figures f = FiguresOf(run.op->filletResult);
        const double angle =
            JoinedAngleCovered(run.op->resultCopy, [](const gp_Pnt& p) { return std::atan2(p.Y(), p.X()); });
        const auto onFloor = [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; };
        const auto onPost = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y()) - 8.0) < 1e-6; };
        const double floorHas = AreaWhere(f, onFloor), postHas = AreaWhere(f, onPost);
        const double ringHas = AreaWhere(f, [&](const gp_Pnt& p) { return !onFloor(p) && !onPost(p); });
        std::printf(
            "post, floor %-30s run %d, trimmed %d, ring %.2f deg; floor %.3f, post %.3f, fillet %.3f, free "
            "%.3f, %d shell(s), %zu faces, valid %d\n",
            c.name, int(run.ran), run.trimmed, angle, floorHas, postHas, ringHas, f.freeBoundary, f.shells,
            f.areas.size(), int(f.valid));
        ASSERT_TRUE(OneWholeShell(run, f));
        EXPECT_GE(angle, 359.0);
        EXPECT_NEAR(floorHas, floorArea, 0.005 * floorArea);
        EXPECT_NEAR(postHas, postArea, 0.005 * postArea);
        EXPECT_NEAR(ringHas, ringArea, 0.005 * ringArea);
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3);
    }
}

// Crossing pipes: the main pipe of radius 10 about the x axis, x in [-30,
// 30], as one face and in faces joined across it, two of them through the
// middle of the ring; the branch of radius 8 about the line x = 0, y = 1
// along z, z in [0, 30], its seam on the plane x = 0 too. r = 2 with
// curvature-continuous sections. The ring goes once round the branch, the
// free boundary is the pipes' three end circles, 2 (2 pi 10) + 2 pi 8, and
// the faces are those of the one-face support.
TEST_F(FilletJoinedSupports, CrossingPipesGetTheWholeRingWhereverTheMainPipeIsCut) {
    const Krx3DVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const Holder branch(UtilityTest::SurfaceBody(
        fillet_pairs::WholeCylinder(Krx3DPoint(0, 1, 0), z, Krx3DVector(0, -1, 0), x, 8.0, 0.0, 30.0)));
    const double freeBoundary = 2.0 * (2.0 * M_PI * 10.0) + 2.0 * M_PI * 8.0;
    const struct {
        const char* name;
        std::vector<double> seams;
    } cases[] = {{"one face", {}},
                 {"two joined at x = 0", {0.0}},
                 {"two joined at x = 3", {3.0}},
                 {"three joined at x = -4 and 4", {-4.0, 4.0}},
                 {"four joined at x = -5, 0 and 5", {-5.0, 0.0, 5.0}}};
    double mainOne = 0.0, branchOne = 0.0, ringOne = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surfaces pieces;
        double from = -30.0;
        for (double seam : c.seams) {
            pieces.push_back(
                fillet_pairs::WholeCylinder(Krx3DPoint(0, 0, 0), x, Krx3DVector(0, 0, -1), y, 10.0, from, seam));
            from = seam;
        }
        pieces.push_back(
            fillet_pairs::WholeCylinder(Krx3DPoint(0, 0, 0), x, Krx3DVector(0, 0, -1), y, 10.0, from, 30.0));
        const Holder main(fillet_pairs::JoinedFaces(pieces));
        ASSERT_TRUE(main);
        const FeatureRun run =
            RunAsTheFeature(main, branch, SideOf(main, Krx3DPoint(20, 0, 10), z),
                            SideOf(branch, Krx3DPoint(0, -7, 15), Krx3DVector(0, -1, 0)), 2.0, 2);
        const Figures f = FiguresOf(run.op->filletResult);
        const double angle =
            JoinedAngleCovered(run.op->resultCopy, [](const gp_Pnt& p) { return std::atan2(p.Y() - 1.0, p.X()); });
        const auto onMain = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.Y(), p.Z()) - 10.0) < 1e-6; };
        const auto onBranch = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y() - 1.0) - 8.0) < 1e-6; };
        const double mainHas = AreaWhere(f, onMain), branchHas = AreaWhere(f, onBranch);
        const double ringHas = AreaWhere(f, [&](const gp_Pnt& p) { return !onMain(p) && !onBranch(p); });
        std::printf(
            "pipes, main pipe %-30s run %d, trimmed %d, ring %.2f deg; main %.3f, branch %.3f, fillet %.3f, "
            "free %.3f, %d shell(s), %zu faces, valid %d\n",
            c.name, int(run.ran), run.trimmed, angle, mainHas, branchHas, ringHas, f.freeBoundary, f.shells,
            f.areas.size(), int(f.valid));
        ASSERT_TRUE(OneWholeShell(run, f));
        EXPECT_GE(angle, 359.0);
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3);
        if (c.seams.empty()) {
            mainOne = mainHas, branchOne = branchHas, ringOne = ringHas;
            continue;
        }
        EXPECT_NEAR(mainHas, mainOne, 0.005 * mainOne);
        EXPECT_NEAR(branchHas, branchOne, 0.005 * branchOne);
        EXPECT_NEAR(ringHas, ringOne, 0.005 * ringOne);
    }
}

// The general demo model's L, a floor z = 0 over [0, 30] x [0, 20] and a
// wall y = 0 over x in [0, 30], z in [0, 15], r = 3 with circular sections,
// with the floor and the wall in panels joined across the fillet: in closed
// form the floor keeps 30 x 17, the wall 30 x 12, the fillet is 3 pi / 2 x
// 30, the free boundary 2 (30 + 17) + 2 (30 + 12) - 60 + 3 pi; and they are
// OpenCASCADE's figures for the one-face L of the same B-spline faces.
TEST_F(FilletJoinedSupports, AnLOfPanelsIsTheClosedFormAndOpenCascadesFillet) {
    const double ux[3] = {1, 0, 0}, uz[3] = {0, 0, 1};
    auto wallPanels = [&](const std::vector<double>& cuts) {
        Surfaces panels;
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double o[3] = {cuts[k], 0, 0};
            panels.push_back(fillet_test::MakePlane(o, ux, uz, 0, cuts[k + 1] - cuts[k], 0, 15));
        }
        return panels;
    };
    const gp_Pnt origin(0, 0, 0);
    const gp_Vec ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    const fillet_peer::Shell shell =
        fillet_peer::Sew(BRepBuilderAPI_MakeFace(fillet_peer::Plane(origin, ex, ey, 0, 30, 0, 20), 1e-7),
                         BRepBuilderAPI_MakeFace(fillet_peer::Plane(origin, ex, ez, 0, 30, 0, 15), 1e-7));
    ASSERT_TRUE(shell.error.empty()) << shell.error;
    BRepFilletAPI_MakeFillet peer(shell.shape);
    peer.Add(3.0, shell.edge);
    peer.Build();
    ASSERT_TRUE(peer.IsDone());
    const double peerArea = JoinedArea(peer.Shape());
    double peerFree = 0.0;
    const ShapeAnalysis_FreeBounds bounds(peer.Shape(), false, false, false);
    for (const TopoDS_Compound& wires : {bounds.GetClosedWires(), bounds.GetOpenWires()}) {
        for (TopExp_Explorer it(wires, TopAbs_EDGE); it.More(); it.Next()) {
            peerFree += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(TopoDS::Edge(it.Current())));
        }
    }
    const double freeBoundary = 2.0 * (30.0 + 17.0) + 2.0 * (30.0 + 12.0) - 60.0 + 3.0 * M_PI;
    const struct {
        const char* name;
        std::vector<std::array<double, 4>> floor;
        std::vector<double> wallCuts;
    } cases[] = {{"one face each", {{0, 30, 0, 20}}, {0, 30}},
                 {"the floor in two joined at x = 15", {{0, 15, 0, 20}, {15, 30, 0, 20}}, {0, 30}},
                 {"the wall in three", {{0, 30, 0, 20}}, {0, 10, 20, 30}},
                 {"the floor in two across the fillet", {{0, 30, 0, 2}, {0, 30, 2, 20}}, {0, 30}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Holder floor(fillet_pairs::JoinedFaces(JoinedPanels(c.floor)));
        const Holder wall(fillet_pairs::JoinedFaces(wallPanels(c.wallCuts)));
        const FeatureRun run =
            RunAsTheFeature(floor, wall, SideOf(floor, Krx3DPoint(15, 10, 0), Krx3DVector(0, 0, 1)),
                            SideOf(wall, Krx3DPoint(15, 0, 7), Krx3DVector(0, 1, 0)), 3.0, 1);
        const Figures f = FiguresOf(run.op->filletResult);
        const double floorHas = AreaWhere(f, [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; });
        const double wallHas = AreaWhere(f, [](const gp_Pnt& p) { return std::fabs(p.Y()) < 1e-6; });
        std::string why;
        const double total = JoinedArea(fillet_peer::ShapeOfBody(run.op->filletResult, why));
        std::printf(
            "L, %-36s run %d, trimmed %d; floor %.3f, wall %.3f, fillet %.3f; total %.3f / %.3f (peer), free "
            "%.3f / %.3f (peer), %d shell(s), valid %d\n",
            c.name, int(run.ran), run.trimmed, floorHas, wallHas, total - floorHas - wallHas, total, peerArea,
            f.freeBoundary, peerFree, f.shells, int(f.valid));
        ASSERT_TRUE(OneWholeShell(run, f));
        EXPECT_NEAR(floorHas, 30.0 * 17.0, 0.01);
        EXPECT_NEAR(wallHas, 30.0 * 12.0, 0.01);
        EXPECT_NEAR(total - floorHas - wallHas, 45.0 * M_PI, 0.005 * 45.0 * M_PI);
        EXPECT_NEAR(total, peerArea, 0.005 * peerArea);
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 0.01);
        EXPECT_NEAR(f.freeBoundary, peerFree, 0.01);
    }
}

namespace {

// A box standing on a plate: the plate z = 0 over [-100, 100]^2 (support 1)
// and the box's two sides (support 2) joined along their common edge, which
// rises from the origin leaning over +x by `lean` degrees: the side y = 0
// from x = -100 to that edge, and the side through the y axis leaning over
// +x, from the edge back to y = -100; both 100 high.
struct JoinedBox {
    Holder plate, sides;
};

JoinedBox JoinedLeaningBox(double lean) {
    const double t = std::tan(lean * M_PI / 180.0);
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
    const double plateOrigin[3] = {-100, -100, 0};
    // The side y = 0 between x = -100 and the edge (t z, 0, z).
    const std::vector<double> net{-100, 0, 0, 0, 0, 0, -100, 0, 100, 100 * t, 0, 100};
    const HevKrRefPtr<KrxNurbsDiPar> side = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0, 100), fillet_test::BezierKnots(2, 0, 100), 3, false));
    const double leaningOrigin[3] = {0, -100, 0}, up[3] = {t, 0, 1};
    const double upLength = std::sqrt(1.0 + t * t);
    const double upUnit[3] = {up[0] / upLength, 0, up[2] / upLength};
    JoinedBox box;
    box.plate = Holder(UtilityTest::SurfaceBody(fillet_test::MakePlane(plateOrigin, ux, uy, 0, 200, 0, 200)));
    box.sides = Holder(fillet_pairs::JoinedFaces(
        {side, fillet_test::MakePlane(leaningOrigin, uy, upUnit, 0, 100, 0, 100 * upLength)}));
    return box;
}

// The leaning box's closed form, r = 5: the ball's centre round the
// corner runs where it is 5 above the plate and 5 from the sides' edge, on
// the ellipse (x cos l - 5 sin l)^2 + y^2 = 25 at z = 5, from A's end ball
// (y = 0, on the leaning side's strip) to B's (x = 5 tan l, on the upright
// side's strip); the corner is the envelope of those balls, each section the
// ball's arc from its foot on the plate to its contact on the edge.
struct LeaningBoxForm {
    double lean, t, reachA;  // the lean in radians, tan(lean), A's reach on the plate and the side

    explicit LeaningBoxForm(double degrees)
        : lean(degrees * M_PI / 180.0),
          t(std::tan(lean)),
          reachA(5.0 * (1.0 + std::sin(lean)) / std::cos(lean)) {}
    gp_Pnt Centre(double phi) const {
        return gp_Pnt((5.0 * std::sin(lean) + 5.0 * std::cos(phi)) / std::cos(lean), 5.0 * std::sin(phi), 5.0);
    }
    // The corner's point at phi in [0, pi / 2] along the ball's path and s
    // in [0, 1] across its arc.
    gp_Pnt Corner(double phi, double s) const {
        const gp_Pnt c = Centre(phi);
        const gp_Vec d(std::sin(lean), 0.0, std::cos(lean));
        const gp_Vec toEdge = gp_Vec(c.XYZ()).Dot(d) * d - gp_Vec(c.XYZ());
        const gp_Vec e0(0, 0, -1), e2 = toEdge.Normalized();
        const double alpha = e0.Angle(e2);
        const gp_Vec across = (e2 - e0 * e2.Dot(e0)).Normalized();
        return c.Translated(5.0 * (std::cos(s * alpha) * e0 + std::sin(s * alpha) * across));
    }
    // The corner's area, by the midpoint rule on a fine grid.
    double CornerArea() const {
        const int n = 600, m = 300;
        const double hp = 0.5 * M_PI / n, hs = 1.0 / m;
        double area = 0.0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < m; ++j) {
                const double phi = (i + 0.5) * hp, s = (j + 0.5) * hs;
                const gp_Vec dp(Corner(phi - 0.5 * hp, s), Corner(phi + 0.5 * hp, s));
                const gp_Vec ds(Corner(phi, s - 0.5 * hs), Corner(phi, s + 0.5 * hs));
                area += dp.Crossed(ds).Magnitude();
            }
        }
        return area;
    }
    // How far the point lies from the corner's surface: its distance from
    // the path of the centres less the radius.
    double OffCorner(const gp_Pnt& p) const {
        double best = 1e300, at = 0.0;
        for (int k = 0; k <= 400; ++k) {
            const double phi = 0.5 * M_PI * k / 400.0, d = p.Distance(Centre(phi));
            if (d < best) best = d, at = phi;
        }
        double a = std::max(0.0, at - M_PI / 800.0), b = std::min(0.5 * M_PI, at + M_PI / 800.0);
        for (int k = 0; k < 60; ++k) {
            const double x = a + 0.382 * (b - a), y = b - 0.382 * (b - a);
            if (p.Distance(Centre(x)) < p.Distance(Centre(y))) b = y; else a = x;
        }
        return std::fabs(p.Distance(Centre(0.5 * (a + b))) - 5.0);
    }
    // The faces the run keeps, in closed form.
    double Plate() const {
        return 40000.0 - (1e4 + 5.0 * (100.0 + 5.0 * t) + 100.0 * reachA + 25.0 * M_PI / (4.0 * std::cos(lean)));
    }
    double UprightSide() const { return 9500.0 + t * (100.0 * 100.0 - 25.0) / 2.0; }
    double LeaningSide() const { return 100.0 * (100.0 / std::cos(lean) - reachA); }
    double StripB() const { return (100.0 + 5.0 * t) * 2.5 * M_PI; }
    double StripA() const { return 100.0 * 5.0 * (0.5 * M_PI + lean); }
    double FreeBoundary() const {
        return 400.0 + 95.0 + (100.0 - reachA) + (100.0 + 100.0 * t) + 95.0 + 100.0 +
               (100.0 / std::cos(lean) - reachA) + 2.5 * M_PI + 5.0 * (0.5 * M_PI + lean);
    }
};

}  // namespace

// The leaning box's foot, r = 5 with circular sections: round the corner
// the fillet strips along the two sides leave a gap on the plate and on the
// sides' edge, where the two strips' contacts reach the edge at heights of
// their own. The corner is closed by the ball rolling round the edge: one
// valid shell whose free edges all lie on the model's limits (the plate's
// border, the sides' tops and far ends), both supports trimmed, every face
// and the free boundary the closed form's, the corner on the envelope of
// the rolling ball within the tolerance. At any lean that envelope folds
// back into the balls near A's end (the centres' path turns more sharply
// than the radius there), right from A's end section: the corner leaves it
// there, and where it still folds by more than the tolerance (from about 5
// degrees on) the corner is another patch, the strips run straight on and
// blended (held against OpenCASCADE's corner in the box corner family):
// the same shell, strips, sides and free boundary, but neither the
// envelope's corner area nor its plate. A corner of curvature-continuous
// strips that no patch closes is refused with the message that says it is
// curvature continuity that cannot close it, the supports as they were. A
// four-sided patch over the strips' ends that misses tangency to them or
// to the supports (by 2 to 90 degrees beside the sides' edge at 8 to 30
// degrees) is no closing either: whatever closes the corner meets each
// neighbour within the tolerances along every edge it shares with it.
TEST_F(FilletJoinedSupports, ALeaningBoxCornerIsClosedOrRefused) {
    for (const int continuity : {1, 2}) {
        for (double lean : {0.0, 3.0, 8.0, 15.0, 30.0}) {
            SCOPED_TRACE(testing::Message() << "lean " << lean << ", continuity " << continuity);
            const JoinedBox box = JoinedLeaningBox(lean);
            ASSERT_TRUE(box.sides);
            const Figures plateBefore = FiguresOf(box.plate), sidesBefore = FiguresOf(box.sides);
            ASSERT_EQ(sidesBefore.shells, 1);
            const FeatureRun run = RunAsTheFeature(
                box.plate, box.sides, SideOf(box.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1)),
                SideOf(box.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0)), 5.0, continuity);
            const Figures f = FiguresOf(run.op->filletResult);
            int offLimits = 0;
            for (const gp_Pnt& m : f.freeMiddles) {
                const bool limit = std::max(std::fabs(m.X()), std::fabs(m.Y())) > 100.0 - 1e-6 || m.Z() > 100.0 - 1e-6;
                if (!limit) ++offLimits;
            }
            std::printf(
                "box leaning %4.1f deg, continuity %d: run %d, trimmed %d, %zu faces, %d shell(s), free %.3f, %d free "
                "edges off the limits, valid %d%s\n",
                lean, continuity, int(run.ran), run.trimmed, f.areas.size(), f.shells, f.freeBoundary, offLimits,
                int(f.valid),
                run.ran                                                     ? ""
                : fillet_pairs::Posted("FilletCornerNotClosedForCurvature") ? ", refused: corner not closed for curvature"
                                                                            : "");
            // Every tangent corner closes.
            if (continuity == 1) {
                ASSERT_TRUE(run.ran);
            }
            if (!run.ran) {
                JoinedExpectRefused(run, "FilletCornerNotClosedForCurvature", box.plate, box.sides, plateBefore,
                                    sidesBefore);
                continue;
            }
            ASSERT_TRUE(OneWholeShell(run, f));
            EXPECT_EQ(offLimits, 0);
            // Every edge of the corner patch meets its neighbour (a strip or
            // a support) within "ApproxTolerance" and, but where it runs onto
            // the sides' sharp edge, within "NewNormalTolerance": measured
            // on the faces themselves, densely and refined where largest.
            {
                std::string why;
                const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
                const TopoDS_Face corner = JoinedCornerFace(shape);
                ASSERT_FALSE(corner.IsNull());
                const gp_Dir edge(std::sin(lean * M_PI / 180.0), 0.0, std::cos(lean * M_PI / 180.0));
                const JoinedSeamFigures seams = JoinedSeamsOf(
                    shape, [&](const TopoDS_Face& face) { return face.IsSame(corner); },
                    [&](const gp_Pnt& p) { return gp_Lin(gp::Origin(), edge).Distance(p) < 0.2; });
                std::printf("  corner patch: %d edges shared, apart by %.2e, normals by %.3f deg\n", seams.edges,
                            seams.gap, seams.angle * 180.0 / M_PI);
                EXPECT_GE(seams.edges, 3);
                EXPECT_LT(seams.gap, 0.01);
                EXPECT_LT(seams.angle, 0.5 * M_PI / 180.0);
            }
            if (continuity != 1) continue;
            const LeaningBoxForm form(lean);
            const auto onPlate = [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; };
            // A point of the plate may lie on the sides' planes too.
            const auto onUpright = [&](const gp_Pnt& p) { return !onPlate(p) && std::fabs(p.Y()) < 1e-6; };
            const auto onLeaning = [&](const gp_Pnt& p) {
                return !onPlate(p) && std::fabs(p.X() - form.t * p.Z()) < 1e-6;
            };
            const auto onSupport = [&](const gp_Pnt& p) { return onPlate(p) || onUpright(p) || onLeaning(p); };
            const double plateHas = AreaWhere(f, onPlate), uprightHas = AreaWhere(f, onUpright);
            const double leaningHas = AreaWhere(f, [&](const gp_Pnt& p) { return onLeaning(p) && !onUpright(p); });
            const double stripA = AreaWhere(f, [&](const gp_Pnt& p) { return !onSupport(p) && p.Y() < -1.0; });
            const double stripB = AreaWhere(f, [&](const gp_Pnt& p) { return !onSupport(p) && p.X() < -1.0; });
            const double corner = AreaWhere(
                f, [&](const gp_Pnt& p) { return !onSupport(p) && p.X() >= -1.0 && p.Y() >= -1.0; });
            std::printf(
                "  plate %.3f / %.3f, upright %.3f / %.3f, leaning %.3f / %.3f, strip A %.3f / %.3f, strip B %.3f / "
                "%.3f, corner %.4f / %.4f, free %.3f / %.3f (closed form)\n",
                plateHas, form.Plate(), uprightHas, form.UprightSide(), leaningHas, form.LeaningSide(), stripA,
                form.StripA(), stripB, form.StripB(), corner, form.CornerArea(), f.freeBoundary, form.FreeBoundary());
            // Where the corner is the rolling ball's envelope (up to 3
            // degrees here).
            const bool envelope = lean <= 3.0;
            EXPECT_EQ(f.areas.size(), 6u);
            if (envelope) {
                EXPECT_NEAR(plateHas, form.Plate(), 1.0);
                EXPECT_NEAR(corner, form.CornerArea(), 0.005 * form.CornerArea());
            }
            EXPECT_NEAR(uprightHas, form.UprightSide(), 1.0);
            EXPECT_NEAR(leaningHas, form.LeaningSide(), 1.0);
            EXPECT_NEAR(stripA, form.StripA(), 0.005 * form.StripA());
            EXPECT_NEAR(stripB, form.StripB(), 0.005 * form.StripB());
            EXPECT_NEAR(f.freeBoundary, form.FreeBoundary(), 0.05);
            // The corner lies on the envelope of the rolling ball; where that
            // folds (any lean), the corner leaves it near the folding end,
            // by a hundredth of the radius at most.
            if (envelope) {
                std::string why;
                const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
                double worst = 0.0;
                for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
                    const TopoDS_Face face = TopoDS::Face(it.Current());
                    const BRepAdaptor_Surface surface(face);
                    const gp_Pnt middle = surface.Value(0.5 * (surface.FirstUParameter() + surface.LastUParameter()),
                                                        0.5 * (surface.FirstVParameter() + surface.LastVParameter()));
                    if (onSupport(middle) || middle.X() < -1.0 || middle.Y() < -1.0) continue;
                    for (int i = 0; i <= 40; ++i) {
                        for (int j = 0; j <= 20; ++j) {
                            const double u = surface.FirstUParameter() +
                                             (surface.LastUParameter() - surface.FirstUParameter()) * i / 40.0;
                            const double v = surface.FirstVParameter() +
                                             (surface.LastVParameter() - surface.FirstVParameter()) * j / 20.0;
                            worst = std::max(worst, form.OffCorner(surface.Value(u, v)));
                        }
                    }
                }
                std::printf("  corner off the rolling ball's envelope by at most %.2e\n", worst);
                EXPECT_LT(worst, lean == 0.0 ? 0.01 : 0.05);
            }
        }
    }
}

namespace {

// A floor z = 0 over y in [0, 20] and a wall y = 0 over z in [0, 15], both
// along x, the one reaching past the other by `over` at both ends: the
// shorter one runs over x in [0, 40].
struct JoinedOverhangs {
    Holder floor, wall;
    double floorLength, wallLength;
};

JoinedOverhangs JoinedOverhang(bool floorReaches, double over) {
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    JoinedOverhangs o;
    o.floorLength = 40.0 + (floorReaches ? 2.0 * over : 0.0);
    o.wallLength = 40.0 + (floorReaches ? 0.0 : 2.0 * over);
    const double floorOrigin[3] = {floorReaches ? -over : 0.0, 0, 0},
                 wallOrigin[3] = {floorReaches ? 0.0 : -over, 0, 0};
    o.floor = Holder(UtilityTest::SurfaceBody(fillet_test::MakePlane(floorOrigin, ux, uy, 0, o.floorLength, 0, 20)));
    o.wall = Holder(UtilityTest::SurfaceBody(fillet_test::MakePlane(wallOrigin, ux, uz, 0, o.wallLength, 0, 15)));
    return o;
}

}  // namespace

// Where the other support ends first the fillet ends there (its ends are
// not bounded), and its contact on the support that reaches on stops short
// of that support's boundary. The support is cut along the contact run on
// to its boundary, so that it keeps the piece the fillet bounds and loses
// the strip under it: overhangs 0, 1 and 10 at both ends, either support
// reaching past the other, r = 4, circular sections. In closed form the
// floor keeps (its length) x (20 - r), the wall (its length) x (15 - r), the
// fillet is pi r / 2 x 40, and the free boundary is the two trimmed faces'
// borders less the 40 they share with the fillet, and the fillet's two end
// arcs: 2 (floor length + wall length) - 80 + 2 (20 - r) + 2 (15 - r) + pi r.
// Without an overhang the figures are also OpenCASCADE's fillet of the same
// B-spline faces sewn along their edge.
TEST_F(FilletJoinedSupports, ASupportThatReachesPastTheOtherKeepsThePieceTheFilletBounds) {
    const double r = 4.0;
    for (bool floorReaches : {true, false}) {
        for (double over : {0.0, 1.0, 10.0}) {
            SCOPED_TRACE(testing::Message() << (floorReaches ? "floor" : "wall") << " reaching on by " << over);
            const JoinedOverhangs o = JoinedOverhang(floorReaches, over);
            const FeatureRun run = RunAsTheFeature(
                o.floor, o.wall, SideOf(o.floor, Krx3DPoint(20, 10, 0), Krx3DVector(0, 0, 1)),
                SideOf(o.wall, Krx3DPoint(20, 0, 7), Krx3DVector(0, 1, 0)), r, 1);
            const Figures f = FiguresOf(run.op->filletResult);
            const double floorHas = AreaWhere(f, [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; });
            const double wallHas = AreaWhere(f, [](const gp_Pnt& p) { return std::fabs(p.Y()) < 1e-6; });
            const double filletHas = AreaWhere(f, [](const gp_Pnt& p) { return p.Y() > 1e-6 && p.Z() > 1e-6; });
            const double freeBoundary =
                2.0 * (o.floorLength + o.wallLength) - 80.0 + 2.0 * (20.0 - r) + 2.0 * (15.0 - r) + M_PI * r;
            std::printf(
                "%s reaching on by %4.1f: run %d, trimmed %d; floor %.3f / %.3f, wall %.3f / %.3f, fillet "
                "%.3f / %.3f, free %.3f / %.3f (closed form), %d shell(s), valid %d\n",
                floorReaches ? "floor" : "wall ", over, int(run.ran), run.trimmed, floorHas, o.floorLength * (20.0 - r),
                wallHas, o.wallLength * (15.0 - r), filletHas, M_PI * r / 2.0 * 40.0, f.freeBoundary, freeBoundary,
                f.shells, int(f.valid));
            ASSERT_TRUE(OneWholeShell(run, f));
            EXPECT_EQ(f.areas.size(), 3u);
            EXPECT_NEAR(floorHas, o.floorLength * (20.0 - r), 0.01);
            EXPECT_NEAR(wallHas, o.wallLength * (15.0 - r), 0.01);
            EXPECT_NEAR(filletHas, M_PI * r / 2.0 * 40.0, 0.005 * M_PI * r / 2.0 * 40.0);
            EXPECT_NEAR(f.freeBoundary, freeBoundary, 0.01);
            if (over > 0.0) continue;
            const gp_Pnt origin(0, 0, 0);
            const gp_Vec ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
            const fillet_peer::Shell shell =
                fillet_peer::Sew(BRepBuilderAPI_MakeFace(fillet_peer::Plane(origin, ex, ey, 0, 40, 0, 20), 1e-7),
                                 BRepBuilderAPI_MakeFace(fillet_peer::Plane(origin, ex, ez, 0, 40, 0, 15), 1e-7));
            ASSERT_TRUE(shell.error.empty()) << shell.error;
            BRepFilletAPI_MakeFillet peer(shell.shape);
            peer.Add(r, shell.edge);
            peer.Build();
            ASSERT_TRUE(peer.IsDone());
            const ShapeAnalysis_FreeBounds bounds(peer.Shape(), false, false, false);
            double peerFree = 0.0;
            for (const TopoDS_Compound& wires : {bounds.GetClosedWires(), bounds.GetOpenWires()}) {
                for (TopExp_Explorer it(wires, TopAbs_EDGE); it.More(); it.Next()) {
                    peerFree += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(TopoDS::Edge(it.Current())));
                }
            }
            EXPECT_NEAR(f.freeBoundary, peerFree, 0.01);
            std::string why;
            const double peerArea = JoinedArea(peer.Shape());
            EXPECT_NEAR(JoinedArea(fillet_peer::ShapeOfBody(run.op->filletResult, why)), peerArea, 0.005 * peerArea);
        }
    }
}

// As the host's dialog sets the run up, the fillet's ends are cut at the
// supports' limits, tangent to them: where one support reaches past the
// other, each end of the fillet is a curve across it from the end of its
// contact on the shorter support to the end of its contact on the longer
// one, leaving each support tangentially along that support's limit. The
// floor z = 0 (y in [0, 20]) and the wall y = 0 (z in [0, 15]), the shorter
// over x in [0, 40], the other reaching past it by `over` at both ends; r 2
// to 6, both tolerance sets (the feature's 0.01 and the dialog's 0.001). In
// closed form: the fillet lies on the cylinder of radius r about the line
// y = z = r between the planes (the ball rolling between them), between
// the shorter support's ends and the longer's; the floor keeps (its length)
// x (20 - r), the wall (its length) x (15 - r); the fillet covers at least
// the strip over the shorter support (pi r / 2 x 40) and at most the strip
// over the longer (pi r / 2 x (40 + 2 over)), and, the two ends of each end
// curve lying at opposite corners of the strip beyond with tangents both
// across it, half of the strip beyond at each end (pi r / 2 x (40 +
// over)). Every free edge lies on a support's limit or is one of the two
// end curves (flush, the end arcs).
TEST_F(FilletJoinedSupports, ASupportThatReachesPastTheOtherAsTheHostsDialogSetsTheRunUpEndsTheFilletFromLimitToLimit) {
    struct Member {
        bool floorReaches;
        double over, r;
        bool dialogs;
    };
    const Member members[] = {{true, 0.0, 4.0, false},  {true, 1.0, 4.0, false},  {true, 10.0, 4.0, false},
                              {false, 1.0, 4.0, false}, {false, 10.0, 4.0, false}, {true, 3.0, 2.0, false},
                              {false, 0.5, 6.0, false}, {true, 6.0, 6.0, true},   {false, 3.0, 2.0, true},
                              {true, 10.0, 4.0, true},  {false, 0.0, 2.0, true}};
    for (const Member& m : members) {
        const double r = m.r, tolerance = m.dialogs ? 0.001 : 0.01;
        const double angleTolerance = (m.dialogs ? 0.1 : 0.5) * M_PI / 180.0;
        SCOPED_TRACE(testing::Message() << (m.floorReaches ? "floor" : "wall") << " reaching on by " << m.over
                                        << ", r " << r << (m.dialogs ? ", the dialog's tolerances" : ""));
        const JoinedOverhangs o = JoinedOverhang(m.floorReaches, m.over);
        const FeatureRun run = fillet_feature::RunAsTheHostsDialog(
            o.floor, o.wall, SideOf(o.floor, Krx3DPoint(20, 10, 0), Krx3DVector(0, 0, 1)),
            SideOf(o.wall, Krx3DPoint(20, 0, 7), Krx3DVector(0, 1, 0)), r, 1, m.dialogs);
        const Figures f = FiguresOf(run.op->filletResult);
        ASSERT_TRUE(OneWholeShell(run, f)) << fillet_feature::ErrorsSaid();
        std::vector<TopoDS_Face> fillets;
        const double floorHas = fillet_figures::AreaWhereAllNodes(f, [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; });
        const double wallHas = fillet_figures::AreaWhereAllNodes(f, [](const gp_Pnt& p) { return std::fabs(p.Y()) < 1e-6; });
        double filletHas = 0.0;
        fillet_figures::AreaWhereAllNodes(
            f, [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6 || std::fabs(p.Y()) < 1e-6; }, &fillets);
        for (const TopoDS_Face& face : fillets) {
            GProp_GProps properties;
            BRepGProp::SurfaceProperties(face, properties, 1e-9);
            filletHas += properties.Mass();
        }
        // On the ball's cylinder, within the long support's length.
        const double x0 = -m.over, x1 = 40.0 + m.over;
        double offCylinder = 0.0, outside = 0.0;
        for (const TopoDS_Face& face : fillets) {
            TopLoc_Location location;
            const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
            ASSERT_FALSE(t.IsNull());
            for (int n = 1; n <= t->NbNodes(); ++n) {
                const gp_Pnt p = t->Node(n).Transformed(location.Transformation());
                offCylinder = std::max(offCylinder, std::fabs(std::hypot(p.Y() - r, p.Z() - r) - r));
                outside = std::max({outside, p.Y() - r, p.Z() - r, x0 - p.X(), p.X() - x1});
            }
        }
        const double strip = M_PI * r / 2.0;
        std::printf("%s reaching on by %4.1f, r %.0f, tolerance %g: floor %.3f / %.3f, wall %.3f / %.3f, fillet %.3f "
                    "(%.3f to %.3f, half beyond %.3f), off the cylinder %.5f, outside %.5f, free %.3f\n",
                    m.floorReaches ? "floor" : "wall ", m.over, r, tolerance, floorHas, o.floorLength * (20.0 - r),
                    wallHas, o.wallLength * (15.0 - r), filletHas, strip * 40.0, strip * (40.0 + 2.0 * m.over),
                    strip * (40.0 + m.over), offCylinder, outside, f.freeBoundary);
        EXPECT_NEAR(floorHas, o.floorLength * (20.0 - r), 2.0 * tolerance * o.floorLength);
        EXPECT_NEAR(wallHas, o.wallLength * (15.0 - r), 2.0 * tolerance * o.wallLength);
        EXPECT_LT(offCylinder, tolerance);
        EXPECT_LT(outside, tolerance);
        EXPECT_GT(filletHas, strip * 40.0 * 0.995);
        EXPECT_LT(filletHas, strip * (40.0 + 2.0 * m.over) * 1.005);
        EXPECT_NEAR(filletHas, strip * (40.0 + m.over), 0.005 * strip * (40.0 + m.over));
        // The free edges: on the supports' limits, or the fillet's end
        // curves from G (the floor's contact end) to H (the wall's), each
        // leaving its support along that support's limit there.
        const double floorEnds[2] = {m.floorReaches ? x0 : 0.0, m.floorReaches ? x1 : 40.0};
        const double wallEnds[2] = {m.floorReaches ? 0.0 : x0, m.floorReaches ? 40.0 : x1};
        const auto onLimits = [&](const gp_Pnt& p) {
            const bool onFloor = std::fabs(p.Z()) < 1e-6, onWall = std::fabs(p.Y()) < 1e-6;
            return (onFloor && (std::fabs(p.X() - floorEnds[0]) < 1e-6 || std::fabs(p.X() - floorEnds[1]) < 1e-6 ||
                                std::fabs(p.Y() - 20.0) < 1e-6)) ||
                   (onWall && (std::fabs(p.X() - wallEnds[0]) < 1e-6 || std::fabs(p.X() - wallEnds[1]) < 1e-6 ||
                               std::fabs(p.Z() - 15.0) < 1e-6));
        };
        const auto endCurve = [&](gp_Pnt& p, gp_Vec& dp, gp_Pnt& q, gp_Vec& dq) {
            if (std::fabs(p.Z()) > std::fabs(q.Z())) std::swap(p, q), std::swap(dp, dq);
            // p on the floor, q on the wall, each at its contact's end.
            const double floorEnd = std::fabs(p.X() - floorEnds[0]) < std::fabs(p.X() - floorEnds[1]) ? floorEnds[0]
                                                                                                  : floorEnds[1];
            const double wallEnd = std::fabs(q.X() - wallEnds[0]) < std::fabs(q.X() - wallEnds[1]) ? wallEnds[0]
                                                                                              : wallEnds[1];
            EXPECT_LT(p.Distance(gp_Pnt(floorEnd, r, 0.0)), tolerance) << "G at " << p.X() << ", " << p.Y() << ", " << p.Z();
            EXPECT_LT(q.Distance(gp_Pnt(wallEnd, 0.0, r)), tolerance) << "H at " << q.X() << ", " << q.Y() << ", " << q.Z();
            EXPECT_LT(dp.Angle(gp_Vec(0, 1, 0)) < M_PI / 2 ? dp.Angle(gp_Vec(0, 1, 0)) : M_PI - dp.Angle(gp_Vec(0, 1, 0)),
                      angleTolerance)
                << "the end curve leaves the floor across its limit";
            EXPECT_LT(dq.Angle(gp_Vec(0, 0, 1)) < M_PI / 2 ? dq.Angle(gp_Vec(0, 0, 1)) : M_PI - dq.Angle(gp_Vec(0, 0, 1)),
                      angleTolerance)
                << "the end curve leaves the wall across its limit";
        };
        const int endCurves = fillet_figures::ForEachEndCurve(f.shape, onLimits, endCurve);
        // Flush, each end curve is the fillet's end arc.
        EXPECT_EQ(endCurves, 2);
    }
}

// The crowned hood filleted with the side that crosses it, r = 4: the ball
// leaves the side at the side's ends, x = 0 and 100, and its contact on the
// hood stops a little inside the hood's ends. The hood is cut along the
// contact run on to its ends: it keeps everything in front of the fillet
// and loses the strip from the contact to beyond the crossing.
TEST_F(FilletJoinedSupports, TheCrownedHoodIsCutAlongTheContactRunOnToItsEnds) {
    const HevKrRefPtr<KrxNurbsDiPar> hood = fillet_pairs::BicubicPatch([](double u, double v) {
        return Krx3DPoint(100 * u, 60 * v, 8 * std::sin(M_PI * u) * (1 - 0.3 * v) + 3 * v * v);
    });
    const HevKrRefPtr<KrxNurbsDiPar> side = fillet_pairs::BicubicPatch([](double u, double v) {
        return Krx3DPoint(100 * (1 - u), 50 + 6 * std::sin(M_PI * u) + 12 * v, 20 - 40 * v);
    });
    const Holder first(UtilityTest::SurfaceBody(hood)), second(UtilityTest::SurfaceBody(side));
    const FeatureRun run = RunAsTheFeature(first, second, 1, 1, 4.0, 2);
    const Figures f = FiguresOf(run.op->filletResult);
    std::printf("crowned hood and side: run %d, trimmed %d, %zu faces, %d shell(s), free %.3f, valid %d\n",
                int(run.ran), run.trimmed, f.areas.size(), f.shells, f.freeBoundary, int(f.valid));
    ASSERT_TRUE(OneWholeShell(run, f));
    EXPECT_EQ(f.areas.size(), 3u);
    // Points of the hood well in front of the fillet are kept, to its very
    // ends; points between the contact and the crossing are gone.
    const HevKrRefPtr<HevKrTopBody> kept(run.op->support1Trimmed);
    ASSERT_TRUE(kept);
    for (double u : {0.0, 0.005, 0.25, 0.5, 0.75, 0.995, 1.0}) {
        for (double v : {0.05, 0.4, 0.7}) {
            const double uv[2] = {u, v};
            Krx3DPoint p;
            hood->EvaluatePointTo(uv, p);
            EXPECT_LT(fillet_pairs::FaceDistance(kept, p), 1e-6) << u << " " << v;
        }
        const double uv[2] = {u, 0.93};
        Krx3DPoint p;
        hood->EvaluatePointTo(uv, p);
        EXPECT_GT(fillet_pairs::FaceDistance(kept, p), 0.5) << u;
    }
}

// Supports that are not quite one body: each builds the fillet right or
// answers false with a message, never a partial body with a true answer.
// On the post of radius 8 (r = 2): floor panels 0.05 apart at x = 0, which
// the join leaves unjoined (the fillet bridges the slit; the free boundary
// gains the slit's edges outside the ring and the fillet's contact where it
// passes over the slit, two arcs of the ring of radius 10, and loses the
// slit's width on the border: 240 - 2 g + 16 pi + 4 (30 - sqrt(100 - g^2 / 4))
// + 2 (20 asin(g / 20)));
// a sliver face 0.02 wide at the seam. On the floor and wall (r = 4, x in
// [0, 40]): the floor's seam exactly along the contact line y = 4 (the strip
// face is wholly under the fillet and goes, the other stays whole) and 0.02
// beside it. The seam exactly through the ring's centre is the post case
// above.
TEST_F(FilletJoinedSupports, SupportsThatAreNotQuiteOneBodyAreFilletedRightOrRefused) {
    const Holder post(UtilityTest::SurfaceBody(fillet_pairs::PostSurface(8.0, 30.0)));
    const double ux[3] = {1, 0, 0}, uz[3] = {0, 0, 1}, o[3] = {0, 0, 0};
    const Holder wall(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, ux, uz, 0, 40, 0, 15)));
    const double g = 0.05;
    const struct {
        const char* name;
        std::vector<std::array<double, 4>> panels;
        bool onThePost;
        double floorArea, freeBoundary;  // when it is filleted; 0: refusal allowed
    } cases[] = {
        {"panels 0.05 apart",
         {{-30, -g / 2, -30, 30}, {g / 2, 30, -30, 30}},
         true,
         3600.0 - 60.0 * g - (M_PI * 100.0 - 20.0 * g),
         240.0 - 2.0 * g + 16.0 * M_PI + 4.0 * (30.0 - std::sqrt(100.0 - g * g / 4.0)) + 40.0 * std::asin(g / 20.0)},
        {"a sliver face at the seam", {{-30, -0.01, -30, 30}, {-0.01, 0.01, -30, 30}, {0.01, 30, -30, 30}}, true, 0, 0},
        {"a seam along the contact",
         {{0, 40, 0, 4}, {0, 40, 4, 20}},
         false,
         40.0 * 16.0,
         2.0 * 40.0 + 2.0 * 16.0 + 2.0 * 11.0 + M_PI * 4.0},
        {"a seam 0.02 beside the contact", {{0, 40, 0, 4.02}, {0, 40, 4.02, 20}}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Holder floor(fillet_pairs::JoinedFaces(JoinedPanels(c.panels)));
        const Holder& other = c.onThePost ? post : wall;
        const Figures floorBefore = FiguresOf(floor), otherBefore = FiguresOf(other);
        const FeatureRun run =
            c.onThePost
                ? RunAsTheFeature(floor, post, SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
                                  SideOf(post, Krx3DPoint(8, 0, 15), Krx3DVector(1, 0, 0)), 2.0, 1)
                : RunAsTheFeature(floor, wall, SideOf(floor, Krx3DPoint(20, 10, 0), Krx3DVector(0, 0, 1)),
                                  SideOf(wall, Krx3DPoint(20, 0, 7), Krx3DVector(0, 1, 0)), 4.0, 1);
        const Figures f = FiguresOf(run.op->filletResult);
        const double floorHas = AreaWhere(f, [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; });
        std::printf("%-32s run %d, trimmed %d; floor %.3f, free %.3f, %zu faces, %d shell(s), valid %d\n", c.name,
                    int(run.ran), run.trimmed, floorHas, f.freeBoundary, f.areas.size(), f.shells, int(f.valid));
        if (!run.ran) {
            EXPECT_EQ(c.floorArea, 0.0) << "a case with a sound result was refused";
            JoinedExpectRefused(run, "TrimmingSupport1Fails", floor, other, floorBefore, otherBefore);
            continue;
        }
        ASSERT_TRUE(OneWholeShell(run, f));
        if (c.floorArea == 0.0) continue;
        EXPECT_NEAR(floorHas, c.floorArea, 0.005 * c.floorArea);
        EXPECT_NEAR(f.freeBoundary, c.freeBoundary, 0.01);
    }
}
