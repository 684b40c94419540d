// Fillets whose contact crosses a closed support face's own seam, run as
// the fillet feature sets the operator up (constant radius, ends not
// bounded, approximation tolerance 0.01, position tolerance 0.5) and
// measured on the result converted to OpenCASCADE: face areas (BRepGProp),
// free boundary (ShapeAnalysis_FreeBounds), shells, BRepCheck_Analyzer and
// the angle the fillet covers about the ring's axis.
//
// Where a closed face's seam runs is a matter of how the face was
// parametrised, not of its shape: turning the seam must not change the
// fillet, or the run answers false with a message and hands out nothing.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "platform/host/document/rhinoSdk.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::OneWholeShell;
using fillet_feature::FeatureRun;
using fillet_feature::RunAsTheFeature;
using fillet_feature::SideOf;

// The figures of a result: the area of the faces on each support (sorted by
// the supports' closed-form distance at every node of their mesh) and of
// the rest, the free boundary, shells, validity and the angle the fillet
// faces' mesh covers about the ring's axis.
struct SeamFigures {
    bool converted = false, valid = false;
    int shells = 0, faces = 0;
    double first = 0.0, second = 0.0, fillet = 0.0, freeBoundary = 0.0, angle = 0.0;
};

using Distance = std::function<double(const gp_Pnt&)>;
using Angle = std::function<double(const gp_Pnt&)>;

// How far the face's mesh nodes lie from a support at most.
double SeamLargestOff(const TopoDS_Face& face, const Distance& off) {
    TopLoc_Location location;
    const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
    if (t.IsNull() || t->NbNodes() == 0) return 1e300;
    double largest = 0.0;
    for (int i = 1; i <= t->NbNodes(); ++i) largest = std::max(largest, std::fabs(off(t->Node(i))));
    return largest;
}

double SeamFreeBoundary(const TopoDS_Shape& shape) {
    double length = 0.0;
    const ShapeAnalysis_FreeBounds bounds(shape, 1e-4, false, false);
    for (const TopoDS_Compound& wires : {bounds.GetClosedWires(), bounds.GetOpenWires()}) {
        for (TopExp_Explorer it(wires, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(it.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            length += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge));
        }
    }
    return length;
}

// The angle in degrees the nodes of a fine mesh of the faces cover about an
// axis: 360 less the widest gap between their angles, in one-degree bins.
double SeamAngleCovered(const std::vector<TopoDS_Face>& faces, const Angle& angleOf) {
    bool bins[360] = {};
    for (const TopoDS_Face& face : faces) {
        BRepMesh_IncrementalMesh mesh(face, 0.01, false, 0.05);
        TopLoc_Location location;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
        if (t.IsNull()) continue;
        for (int i = 1; i <= t->NbNodes(); ++i) {
            double degrees = angleOf(t->Node(i)) * 180.0 / M_PI;
            degrees -= 360.0 * std::floor(degrees / 360.0);
            bins[std::min(359, int(degrees))] = true;
        }
    }
    int covered = 0;
    for (bool b : bins) covered += b ? 1 : 0;
    return covered;
}

// The same angle from the faces' edges, sampled every 0.02 along their
// length: a strip round the axis covers the angles its boundary does, and
// the edges are sampled far more cheaply than a fine mesh is made.
double SeamEdgeAngleCovered(const std::vector<TopoDS_Face>& faces, const Angle& angleOf) {
    bool bins[360] = {};
    for (const TopoDS_Face& face : faces) {
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(it.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            const BRepAdaptor_Curve curve(edge);
            const double length = GCPnts_AbscissaPoint::Length(curve);
            const int count = std::max(64, int(std::ceil(length / 0.02)));
            for (int k = 0; k <= count; ++k) {
                const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / count;
                double degrees = angleOf(curve.Value(t)) * 180.0 / M_PI;
                degrees -= 360.0 * std::floor(degrees / 360.0);
                bins[std::min(359, int(degrees))] = true;
            }
        }
    }
    int covered = 0;
    for (bool b : bins) covered += b ? 1 : 0;
    return covered;
}

// `byEdges` takes the angle from the fillet faces' edges instead of a fine
// mesh of them.
SeamFigures SeamFiguresOf(const TopoDS_Shape& shape, const Distance& offFirst, const Distance& offSecond,
                          const Angle& angleOf, bool byEdges = false) {
    SeamFigures f;
    if (shape.IsNull()) return f;
    f.converted = true;
    f.valid = BRepCheck_Analyzer(shape).IsValid();
    for (TopExp_Explorer it(shape, TopAbs_SHELL); it.More(); it.Next()) ++f.shells;
    BRepMesh_IncrementalMesh mesh(shape, 0.05, false, 0.2);
    std::vector<TopoDS_Face> fillets;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        ++f.faces;
        GProp_GProps properties;
        BRepGProp::SurfaceProperties(face, properties, 1e-9);
        if (SeamLargestOff(face, offFirst) < 0.02) {
            f.first += properties.Mass();
        } else if (SeamLargestOff(face, offSecond) < 0.02) {
            f.second += properties.Mass();
        } else {
            f.fillet += properties.Mass();
            fillets.push_back(face);
        }
    }
    f.freeBoundary = SeamFreeBoundary(shape);
    f.angle = byEdges ? SeamEdgeAngleCovered(fillets, angleOf) : SeamAngleCovered(fillets, angleOf);
    return f;
}

SeamFigures SeamFiguresOf(const Holder& object, const Distance& offFirst, const Distance& offSecond,
                          const Angle& angleOf, bool byEdges = false) {
    std::string why;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(object, why);
    if (shape.IsNull() && object) std::printf("not converted: %s\n", why.c_str());
    return SeamFiguresOf(shape, offFirst, offSecond, angleOf, byEdges);
}

void SeamPrint(const char* what, const FeatureRun& run, const SeamFigures& f) {
    std::printf(
        "%-44s run %d, trimmed %d, %3.0f deg; %.3f / %.3f / fillet %.3f, free %.3f, %d shell(s), %d faces, "
        "valid %d\n",
        what, int(run.ran), run.trimmed, f.angle, f.first, f.second, f.fillet, f.freeBoundary, f.shells, f.faces,
        int(f.valid));
}

// The figures of one run equal those of another within the relative
// tolerance.
void SeamExpectSame(const SeamFigures& f, const SeamFigures& reference, double relative) {
    EXPECT_GE(f.angle, reference.angle - 1.0);
    EXPECT_NEAR(f.first, reference.first, relative * reference.first);
    EXPECT_NEAR(f.second, reference.second, relative * reference.second);
    EXPECT_NEAR(f.fillet, reference.fillet, relative * reference.fillet);
    EXPECT_NEAR(f.freeBoundary, reference.freeBoundary, relative * reference.freeBoundary);
}

// A refused run hands out nothing, posts a message and leaves the supports
// as they were.
void SeamExpectRefused(const FeatureRun& run, const Holder& first, const Holder& second) {
    EXPECT_FALSE(run.ran);
    EXPECT_FALSE(run.op->filletResult);
    EXPECT_FALSE(run.op->resultCopy);
    EXPECT_TRUE(run.op->support1.Get() == first.Get());
    EXPECT_TRUE(run.op->support2.Get() == second.Get());
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    EXPECT_FALSE(messages.empty()) << "refused without a message";
}

// The crossing pipes: the main pipe of radius 10 about the x axis, x in
// [-30, 30], its seam turned `mainSeam` degrees from the top line z = 10
// towards -y; the branch of radius 9 about the line x = 0, y = 0.5 along z,
// z in [0, 30], its seam turned `branchSeam` degrees from +x towards +y.
// Both one closed face of exact rational quadratic quarters, normals out.
struct SeamPipes {
    Holder main, branch;
};

SeamPipes SeamPipesTurned(double mainSeam, double branchSeam) {
    const double a = mainSeam * M_PI / 180.0, b = branchSeam * M_PI / 180.0;
    const Krx3DVector x(1, 0, 0), z(0, 0, 1);
    const Krx3DVector mainFirst(0, -std::sin(a), std::cos(a)), mainSecond(0, -std::cos(a), -std::sin(a));
    const Krx3DVector branchFirst(std::cos(b), std::sin(b), 0), branchSecond(-std::sin(b), std::cos(b), 0);
    SeamPipes pipes;
    pipes.main = Holder(UtilityTest::SurfaceBody(
        fillet_pairs::WholeCylinder(Krx3DPoint(0, 0, 0), x, mainFirst, mainSecond, 10.0, -30.0, 30.0)));
    pipes.branch = Holder(UtilityTest::SurfaceBody(
        fillet_pairs::WholeCylinder(Krx3DPoint(0, 0.5, 0), z, branchFirst, branchSecond, 9.0, 0.0, 30.0)));
    return pipes;
}

FeatureRun SeamPipesRun(const SeamPipes& pipes, int continuity = 1) {
    return RunAsTheFeature(pipes.main, pipes.branch,
                           SideOf(pipes.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1)),
                           SideOf(pipes.branch, Krx3DPoint(0, -8.5, 20), Krx3DVector(0, -1, 0)), 2.0,
                           continuity);
}

const Distance kOffMain = [](const gp_Pnt& p) { return std::hypot(p.Y(), p.Z()) - 10.0; };
const Distance kOffBranch = [](const gp_Pnt& p) { return std::hypot(p.X(), p.Y() - 0.5) - 9.0; };
const Angle kAboutBranch = [](const gp_Pnt& p) { return std::atan2(p.Y() - 0.5, p.X()); };

// The ring of one run on the crossing pipes against the reference run's:
// printed, the whole result, and the same figures within 0.1 %.
void SeamExpectPipesAsReference(const char* what, const FeatureRun& run, const SeamFigures& reference) {
    const SeamFigures f = SeamFiguresOf(run.op->filletResult, kOffMain, kOffBranch, kAboutBranch);
    SeamPrint(what, run, f);
    EXPECT_TRUE(OneWholeShell(run, f));
    if (!OneWholeShell(run, f)) return;
    SeamExpectSame(f, reference, 0.001);
}

class FilletClosedSeam : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

// The crossing pipes with r = 2, circular sections, the main pipe's seam
// turned all round its axis (through the branch's footprint on top, across
// the contact on its flanks, away from it below) and the branch's seam all
// round its own. The seam turned away below is the reference; the free
// boundary is the pipes' three end circles 2 (2 pi 10) + 2 pi 9.
TEST_F(FilletClosedSeam, CrossingPipesGetTheSameRingWhereverEitherSeamIsTurned) {
  // Circular sections over the whole table, curvature-continuous ones (the
  // dialog's default) where the main pipe's seam crosses the contact.
  for (int continuity : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "continuity " << continuity);
    const double freeBoundary = 2.0 * (2.0 * M_PI * 10.0) + 2.0 * M_PI * 9.0;
    const FeatureRun away = SeamPipesRun(SeamPipesTurned(180.0, 270.0), continuity);
    const SeamFigures reference = SeamFiguresOf(away.op->filletResult, kOffMain, kOffBranch, kAboutBranch);
    SeamPrint("main seam 180, branch seam 270 (reference)", away, reference);
    ASSERT_TRUE(OneWholeShell(away, reference));
    EXPECT_GE(reference.angle, 359.0);
    EXPECT_NEAR(reference.freeBoundary, freeBoundary, 1e-3);
    const struct {
        double main, branch;
        bool both;  // also with curvature-continuous sections
    } cases[] = {{0, 270, true},   {45, 270, true},   {90, 270, false}, {137, 270, false}, {-60, 270, true},
                 {180, 0, false}, {180, 137, false}, {0, 90, false},   {0, 0, true}};
    for (const auto& c : cases) {
        if (continuity == 2 && !c.both) continue;
        char what[64];
        std::snprintf(what, sizeof what, "main seam %g, branch seam %g", c.main, c.branch);
        SCOPED_TRACE(what);
        const FeatureRun run = SeamPipesRun(SeamPipesTurned(c.main, c.branch), continuity);
        SeamExpectPipesAsReference(what, run, reference);
    }
  }
}

// The main pipe with its parameters exchanged, closed in v instead of u:
// the seam lies across the other parameter, and the ring must not mind.
TEST_F(FilletClosedSeam, ASeamAcrossEitherParameterGivesTheSameRing) {
    const FeatureRun away = SeamPipesRun(SeamPipesTurned(180.0, 270.0));
    const SeamFigures reference = SeamFiguresOf(away.op->filletResult, kOffMain, kOffBranch, kAboutBranch);
    ASSERT_TRUE(OneWholeShell(away, reference));
    const struct {
        double main, branch;
        bool swapMain, swapBranch;
    } cases[] = {{0, 270, true, false}, {45, 270, true, false}, {180, 270, true, false},
                 {0, 0, false, true},   {0, 137, true, true}};
    for (const auto& c : cases) {
        char what[80];
        std::snprintf(what, sizeof what, "main seam %g%s, branch seam %g%s", c.main, c.swapMain ? " (v)" : "",
                      c.branch, c.swapBranch ? " (v)" : "");
        SCOPED_TRACE(what);
        const double a = c.main * M_PI / 180.0, b = c.branch * M_PI / 180.0;
        const Krx3DVector x(1, 0, 0), z(0, 0, 1);
        HevKrRefPtr<KrxNurbsDiPar> main = fillet_pairs::WholeCylinder(
            Krx3DPoint(0, 0, 0), x, Krx3DVector(0, -std::sin(a), std::cos(a)),
            Krx3DVector(0, -std::cos(a), -std::sin(a)), 10.0, -30.0, 30.0);
        HevKrRefPtr<KrxNurbsDiPar> branch = fillet_pairs::WholeCylinder(
            Krx3DPoint(0, 0.5, 0), z, Krx3DVector(std::cos(b), std::sin(b), 0),
            Krx3DVector(-std::sin(b), std::cos(b), 0), 9.0, 0.0, 30.0);
        if (c.swapMain) main->SwapUV();
        if (c.swapBranch) branch->SwapUV();
        SeamPipes pipes;
        pipes.main = Holder(UtilityTest::SurfaceBody(main));
        pipes.branch = Holder(UtilityTest::SurfaceBody(branch));
        const FeatureRun run = SeamPipesRun(pipes);
        SeamExpectPipesAsReference(what, run, reference);
    }
}

// A post of radius 8 (z in [0, 30]) on the floor z = 0 over [-30, 30]^2, its
// seam turned all round the post, the post closed in u and in v; r = 2,
// circular sections. The ball's centre runs on the circle of radius 10 at
// height 2, so in closed form the floor keeps 60^2 - pi 10^2, the post
// 2 pi 8 28, the fillet is the quarter torus 2 pi 2 (10 pi / 2 - 2), and the
// free boundary is the floor's border and the post's top circle, 240 + 16 pi.
TEST_F(FilletClosedSeam, APostOnAFloorGetsTheClosedFormWhereverItsSeamIsTurned) {
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, o[3] = {-30, -30, 0};
    const Holder floor(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, ux, uy, 0, 60, 0, 60)));
    const Distance offFloor = [](const gp_Pnt& p) { return p.Z(); };
    const Distance offPost = [](const gp_Pnt& p) { return std::hypot(p.X(), p.Y()) - 8.0; };
    const Angle aboutPost = [](const gp_Pnt& p) { return std::atan2(p.Y(), p.X()); };
    const double floorArea = 3600.0 - M_PI * 100.0, postArea = 2.0 * M_PI * 8.0 * 28.0;
    const double ringArea = 2.0 * M_PI * 2.0 * (10.0 * M_PI / 2.0 - 2.0), freeBoundary = 240.0 + 16.0 * M_PI;
    const struct {
        double seam;
        bool swap;
    } cases[] = {{0, false},   {45, false},  {90, false}, {137, false},
                 {180, false}, {270, false}, {30, true},  {225, true}};
    for (const auto& c : cases) {
        char what[64];
        std::snprintf(what, sizeof what, "post seam %g%s", c.seam, c.swap ? " (v)" : "");
        SCOPED_TRACE(what);
        const double a = c.seam * M_PI / 180.0;
        HevKrRefPtr<KrxNurbsDiPar> surface = fillet_pairs::WholeCylinder(
            Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1), Krx3DVector(std::cos(a), std::sin(a), 0),
            Krx3DVector(-std::sin(a), std::cos(a), 0), 8.0, 0.0, 30.0);
        if (c.swap) surface->SwapUV();
        const Holder post(UtilityTest::SurfaceBody(surface));
        const FeatureRun run =
            RunAsTheFeature(floor, post, SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
                            SideOf(post, Krx3DPoint(0, -8, 15), Krx3DVector(0, -1, 0)), 2.0, 1);
        const SeamFigures f = SeamFiguresOf(run.op->filletResult, offFloor, offPost, aboutPost);
        SeamPrint(what, run, f);
        EXPECT_TRUE(OneWholeShell(run, f));
        if (!OneWholeShell(run, f)) continue;
        EXPECT_GE(f.angle, 359.0);
        EXPECT_NEAR(f.first, floorArea, 0.001 * floorArea);
        EXPECT_NEAR(f.second, postArea, 0.001 * postArea);
        EXPECT_NEAR(f.fillet, ringArea, 0.002 * ringArea);
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3);
    }
}

namespace {

// The faces of the shape that are not planar (the peer's solids have planar
// caps) sorted onto the supports as the run's result is.
SeamFigures SeamPeerFigures(const TopoDS_Shape& shape, const Distance& offFirst, const Distance& offSecond,
                            const Angle& angleOf) {
    SeamFigures f;
    f.converted = !shape.IsNull();
    if (shape.IsNull()) return f;
    BRepMesh_IncrementalMesh mesh(shape, 0.05, false, 0.2);
    std::vector<TopoDS_Face> fillets;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        if (BRepAdaptor_Surface(face).GetType() == GeomAbs_Plane) continue;
        GProp_GProps properties;
        BRepGProp::SurfaceProperties(face, properties, 1e-9);
        if (SeamLargestOff(face, offFirst) < 0.02) {
            f.first += properties.Mass();
        } else if (SeamLargestOff(face, offSecond) < 0.02) {
            f.second += properties.Mass();
        } else {
            f.fillet += properties.Mass();
            fillets.push_back(face);
        }
    }
    f.angle = SeamAngleCovered(fillets, angleOf);
    return f;
}

}  // namespace

// OpenCASCADE's fillet of the crossing pipes as solids fused together, r = 2
// along their intersection: the ring of the seam on top is the peer's ring.
TEST_F(FilletClosedSeam, CrossingPipesWithTheSeamOnTopAreOpenCascadesFillet) {
    BRepPrimAPI_MakeCylinder mainSolid(gp_Ax2(gp_Pnt(-30, 0, 0), gp_Dir(1, 0, 0)), 10.0, 60.0);
    BRepPrimAPI_MakeCylinder branchSolid(gp_Ax2(gp_Pnt(0, 0.5, 0), gp_Dir(0, 0, 1)), 9.0, 30.0);
    BRepAlgoAPI_Fuse fused(mainSolid.Shape(), branchSolid.Shape());
    ASSERT_TRUE(fused.IsDone());
    // The intersection: the edges between a face on the main pipe and one
    // on the branch.
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(fused.Shape(), TopAbs_EDGE, TopAbs_FACE, owners);
    BRepFilletAPI_MakeFillet peer(fused.Shape());
    int edges = 0;
    for (int k = 1; k <= owners.Extent(); ++k) {
        const TopTools_ListOfShape& faces = owners.FindFromIndex(k);
        if (faces.Extent() != 2) continue;
        const BRepAdaptor_Surface a(TopoDS::Face(faces.First())), b(TopoDS::Face(faces.Last()));
        if (a.GetType() != GeomAbs_Cylinder || b.GetType() != GeomAbs_Cylinder) continue;
        if (a.Cylinder().Radius() == b.Cylinder().Radius()) continue;
        peer.Add(2.0, TopoDS::Edge(owners.FindKey(k)));
        ++edges;
    }
    ASSERT_GT(edges, 0);
    peer.Build();
    ASSERT_TRUE(peer.IsDone());
    const SeamFigures expected = SeamPeerFigures(peer.Shape(), kOffMain, kOffBranch, kAboutBranch);
    const FeatureRun run = SeamPipesRun(SeamPipesTurned(0.0, 270.0));
    const SeamFigures f = SeamFiguresOf(run.op->filletResult, kOffMain, kOffBranch, kAboutBranch);
    SeamPrint("OpenCASCADE", FeatureRun{run.op, true, 3}, expected);
    SeamPrint("main seam 0, branch seam 270", run, f);
    ASSERT_TRUE(OneWholeShell(run, f));
    EXPECT_GE(expected.angle, 359.0);
    EXPECT_GE(f.angle, 359.0);
    EXPECT_NEAR(f.first, expected.first, 0.005 * expected.first);
    EXPECT_NEAR(f.second, expected.second, 0.005 * expected.second);
    EXPECT_NEAR(f.fillet, expected.fillet, 0.005 * expected.fillet);
}

// A pipe of radius 10 about the x axis (x in [-30, 30]) through the plane
// z = 5 over [-30, 30]^2 (two faces joined along y = 0), the ball above the plane and outside the pipe,
// r = 2: the ball's centre runs 7 above the plane and 12 from the axis, so
// the contacts are the lines y = +-sqrt(95) on the plane and the pipe's
// lines in the directions (0, +-sqrt(95), 7) / 12, an angle
// alpha = acos(7 / 12) either side of the top. The plane keeps
// 2 x 60 (30 - sqrt(95)), the pipe the arc over the top, 2 alpha 10 x 60,
// each fillet r alpha x 60, and the free boundary is the plane's border
// outside the contacts, the fillets' end arcs and the pipe's end arcs. The
// pipe's seam is turned all round, onto a contact exactly and 1e-6 beside
// it: each run builds the closed form or answers false with a message and
// leaves the supports as they were.
TEST_F(FilletClosedSeam, APipeThroughAPlaneWithItsSeamOnOrBesideAContact) {
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, o1[3] = {-30, -30, 5}, o2[3] = {-30, 0, 5};
    const Holder plane(fillet_pairs::JoinedFaces(
        {fillet_test::MakePlane(o1, ux, uy, 0, 60, 0, 30), fillet_test::MakePlane(o2, ux, uy, 0, 60, 0, 30)}));
    ASSERT_TRUE(plane);
    const double alpha = std::acos(7.0 / 12.0), c = std::sqrt(95.0);
    const double planeArea = 2.0 * 60.0 * (30.0 - c), pipeArea = 2.0 * alpha * 10.0 * 60.0;
    const double filletArea = 2.0 * (2.0 * alpha * 60.0);
    const double freeBoundary = 2.0 * (60.0 + 2.0 * (30.0 - c)) + 4.0 * 2.0 * alpha + 2.0 * 10.0 * 2.0 * alpha;
    const Distance offPlane = [](const gp_Pnt& p) { return p.Z() - 5.0; };
    const Distance offPipe = [](const gp_Pnt& p) { return std::hypot(p.Y(), p.Z()) - 10.0; };
    const Angle none = [](const gp_Pnt&) { return 0.0; };
    const double beside = 1e-6 / 10.0;  // the angle of 1e-6 on the pipe
    const struct {
        const char* name;
        double seam;  // radians from the top towards +y
    } cases[] = {{"seam at the bottom", M_PI},
                 {"seam on top", 0.0},
                 {"seam at 45 degrees", M_PI / 4.0},
                 {"seam on the contact", alpha},
                 {"seam 1e-6 inside the contact", alpha - beside},
                 {"seam 1e-6 outside the contact", alpha + beside},
                 {"seam on the other contact", -alpha},
                 {"seam 1e-6 beside the other contact", -alpha - beside},
                 {"seam at 100 degrees", 100.0 * M_PI / 180.0},
                 {"seam at 120 degrees", 120.0 * M_PI / 180.0},
                 {"seam at 150 degrees", 150.0 * M_PI / 180.0},
                 {"seam at 200 degrees", 200.0 * M_PI / 180.0},
                 {"seam at 250 degrees", 250.0 * M_PI / 180.0},
                 {"seam at 10 degrees", 10.0 * M_PI / 180.0},
                 {"seam at 30 degrees", 30.0 * M_PI / 180.0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Krx3DVector first(0, std::sin(k.seam), std::cos(k.seam)), second(0, -std::cos(k.seam), std::sin(k.seam));
        const Holder pipe(UtilityTest::SurfaceBody(
            fillet_pairs::WholeCylinder(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), first, second, 10.0, -30.0, 30.0)));
        const SeamFigures planeBefore = SeamFiguresOf(plane, offPlane, offPipe, none);
        const SeamFigures pipeBefore = SeamFiguresOf(pipe, offPlane, offPipe, none);
        const FeatureRun run =
            RunAsTheFeature(plane, pipe, SideOf(plane, Krx3DPoint(0, 20, 5), Krx3DVector(0, 0, 1)),
                            SideOf(pipe, Krx3DPoint(0, 0, 10), Krx3DVector(0, 0, 1)), 2.0, 1);
        const SeamFigures f = SeamFiguresOf(run.op->filletResult, offPlane, offPipe, none);
        SeamPrint(k.name, run, f);
        if (!run.ran) {
            SeamExpectRefused(run, plane, pipe);
            EXPECT_NEAR(SeamFiguresOf(plane, offPlane, offPipe, none).first, planeBefore.first, 1e-9);
            EXPECT_NEAR(SeamFiguresOf(pipe, offPlane, offPipe, none).second, pipeBefore.second, 1e-9);
            continue;
        }
        EXPECT_TRUE(OneWholeShell(run, f));
        if (!OneWholeShell(run, f)) continue;
        EXPECT_NEAR(f.first, planeArea, 0.001 * planeArea);
        EXPECT_NEAR(f.second, pipeArea, 0.001 * pipeArea);
        EXPECT_NEAR(f.fillet, filletArea, 0.002 * filletArea);
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 0.01);
    }
}

// The pipe through the plane at other heights h (the plane one face or two
// joined along y = 0), with the seam turned so that both contacts lie in one
// half of the pipe, beside the seam or across from it: the ball's centre runs
// h + 2 above the axis at 12 from it, alpha = acos((h + 2) / 12), the plane's
// contacts at y = +-c with c = sqrt(144 - (h + 2)^2). Each run gives the
// closed form or answers false with a message, supports unchanged.
TEST_F(FilletClosedSeam, APipeThroughAPlaneAtAnyHeightGetsTheClosedFormWithBothContactsInOneHalf) {
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
    const Distance offPipe = [](const gp_Pnt& p) { return std::hypot(p.Y(), p.Z()) - 10.0; };
    const Angle none = [](const gp_Pnt&) { return 0.0; };
    for (const double h : {-3.0, -1.0, 1.5, 3.0, 6.5}) {
        for (const bool split : {false, true}) {
            const double o1[3] = {-30, -30, h}, o2[3] = {-30, 0, h};
            const Holder plane(split ? fillet_pairs::JoinedFaces({fillet_test::MakePlane(o1, ux, uy, 0, 60, 0, 30),
                                                                  fillet_test::MakePlane(o2, ux, uy, 0, 60, 0, 30)})
                                     : Holder(UtilityTest::SurfaceBody(fillet_test::MakePlane(o1, ux, uy, 0, 60, 0, 60))));
            ASSERT_TRUE(plane);
            const double alpha = std::acos((h + 2.0) / 12.0), c = std::sqrt(144.0 - (h + 2.0) * (h + 2.0));
            const double planeArea = 2.0 * 60.0 * (30.0 - c), pipeArea = 2.0 * alpha * 10.0 * 60.0;
            const double filletArea = 2.0 * (2.0 * alpha * 60.0);
            const double freeBoundary =
                2.0 * (60.0 + 2.0 * (30.0 - c)) + 4.0 * 2.0 * alpha + 2.0 * 10.0 * 2.0 * alpha;
            const Distance offPlane = [h](const gp_Pnt& p) { return p.Z() - h; };
            const double degrees = alpha * 180.0 / M_PI;
            // Seams beside the contacts on the far side, below the plane and
            // half way between the contact and the plane's line on the pipe.
            for (const double seam : {degrees + 15.0, degrees + 45.0, 180.0 + 20.0, 360.0 - degrees - 30.0}) {
                char name[96];
                std::snprintf(name, sizeof(name), "plane at %.1f%s, seam at %.1f degrees", h, split ? " (two faces)" : "",
                              seam);
                SCOPED_TRACE(name);
                const double turn = seam * M_PI / 180.0;
                const Krx3DVector first(0, std::sin(turn), std::cos(turn)), second(0, -std::cos(turn), std::sin(turn));
                const Holder pipe(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
                    Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), first, second, 10.0, -30.0, 30.0)));
                const SeamFigures planeBefore = SeamFiguresOf(plane, offPlane, offPipe, none);
                const SeamFigures pipeBefore = SeamFiguresOf(pipe, offPlane, offPipe, none);
                const FeatureRun run = RunAsTheFeature(
                    plane, pipe, SideOf(plane, Krx3DPoint(0, 20, h), Krx3DVector(0, 0, 1)),
                    SideOf(pipe, Krx3DPoint(0, 0, 10), Krx3DVector(0, 0, 1)), 2.0, 1);
                const SeamFigures f = SeamFiguresOf(run.op->filletResult, offPlane, offPipe, none);
                SeamPrint(name, run, f);
                if (!run.ran) {
                    SeamExpectRefused(run, plane, pipe);
                    EXPECT_NEAR(SeamFiguresOf(plane, offPlane, offPipe, none).first, planeBefore.first, 1e-9);
                    EXPECT_NEAR(SeamFiguresOf(pipe, offPlane, offPipe, none).second, pipeBefore.second, 1e-9);
                    continue;
                }
                EXPECT_TRUE(OneWholeShell(run, f));
                if (!OneWholeShell(run, f)) continue;
                EXPECT_NEAR(f.first, planeArea, 0.001 * planeArea);
                EXPECT_NEAR(f.second, pipeArea, 0.001 * pipeArea);
                EXPECT_NEAR(f.fillet, filletArea, 0.002 * filletArea);
                EXPECT_NEAR(f.freeBoundary, freeBoundary, 0.01);
            }
        }
    }
}

namespace {

// A pipe as the host makes it: one face ruled between the plane's circle
// and the same circle moved `length` along the plane's normal, its seam an
// edge of the face on both its sides, where the plane's x axis points.
Holder SeamHostPipe(const ON_Plane& plane, double radius, double length) {
    const ON_Circle start(plane, radius);
    ON_Plane endPlane = plane;
    endPlane.SetOrigin(plane.origin + plane.zaxis * length);
    const ON_Circle end(endPlane, radius);
    const ON_ArcCurve from(start), to(end);
    ON_NurbsSurface* wall = ON_NurbsSurface::CreateRuledSurface(from, to);
    if (wall == nullptr) return Holder();
    ON_Brep pipe;
    pipe.NewFace(*wall);
    delete wall;
    return Holder(UtilityTest::BrepBody(pipe));
}

}  // namespace

// The sides the fillet takes on its supports when none is given: where most
// of the one support lies against the other. For the crossing pipes made as
// the host makes them, that is outside both wherever either seam runs; the
// sides where the ball lies outside both are read from the pipes' own
// normals. With them the ring is the one of the seam turned away.
TEST_F(FilletClosedSeam, TheSidesTakenForCrossingPipesDoNotTurnWithTheirSeams) {
    const struct {
        double main, branch;
    } cases[] = {{180, 0}, {0, 0}, {45, 0}, {90, 0}, {137, 0}, {270, 0}, {0, 90}, {0, 180}, {180, 225}};
    double reference = 0.0;
    for (const auto& c : cases) {
        char what[64];
        std::snprintf(what, sizeof what, "main seam %g, branch seam %g", c.main, c.branch);
        SCOPED_TRACE(what);
        const double a = c.main * M_PI / 180.0, b = c.branch * M_PI / 180.0;
        // The main pipe's seam turned a from the top towards -y, its normal
        // +x; the branch's from +x towards +y, its normal +z.
        SeamPipes pipes;
        pipes.main = SeamHostPipe(ON_Plane(ON_3dPoint(-30, 0, 0), ON_3dVector(0, -std::sin(a), std::cos(a)),
                                           ON_3dVector(0, -std::cos(a), -std::sin(a))),
                                  10.0, 60.0);
        pipes.branch = SeamHostPipe(ON_Plane(ON_3dPoint(0, 0.5, 0), ON_3dVector(std::cos(b), std::sin(b), 0),
                                             ON_3dVector(-std::sin(b), std::cos(b), 0)),
                                    9.0, 30.0);
        ASSERT_TRUE(pipes.main && pipes.branch);
        const int outside1 = SideOf(pipes.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1));
        const int outside2 = SideOf(pipes.branch, Krx3DPoint(0, -8.5, 20), Krx3DVector(0, -1, 0));
        fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(2.0, 0, 0, 2, 0.01));
        driver.withPick = false;
        HevKrRefPtr<HevKrTopFilletOperator310> op(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        driver.SetUp(*op, pipes.main, pipes.branch, Holder(), true);
        int side1 = 0, side2 = 0;
        op->ComputeOrientations(side1, side2);
        std::printf("%-32s sides %d %d, outside both %d %d\n", what, side1, side2, outside1, outside2);
        EXPECT_EQ(side1, outside1);
        EXPECT_EQ(side2, outside2);
        const FeatureRun run = RunAsTheFeature(pipes.main, pipes.branch, side1, side2, 2.0, 2);
        const SeamFigures f = SeamFiguresOf(run.op->filletResult, kOffMain, kOffBranch, kAboutBranch);
        SeamPrint(what, run, f);
        EXPECT_TRUE(OneWholeShell(run, f));
        if (!OneWholeShell(run, f)) continue;
        EXPECT_GE(f.angle, 359.0);
        const double total = f.first + f.second + f.fillet;
        if (reference == 0.0) reference = total;
        EXPECT_NEAR(total, reference, 0.001 * reference);
    }
}

// The pipe through the plane (one face) at the heights h = -1, 0 and 1.5
// about its axis, its seam turned all round in steps of 15 degrees and to
// odd angles between (at h = -3, 3 and 6.5 every 45 degrees and at odd
// angles, a few of them just inside a contact):
// wherever the seam lies, the trims lie on the
// contacts, so every figure is the closed form (alpha = acos((h + 2) / 12),
// the plane's contacts at y = +-sqrt(144 - (h + 2)^2)): both supports
// trimmed, one valid shell, the supports' areas within 0.01 %, the fillet's
// (fitted to 0.01) within 0.1 % and the free boundary within 1e-3. A pipe cut
// a hair inside its contact keeps a free boundary shorter by twice the gap
// at each end and an area smaller by the gap times its length (0.0055 gives
// 0.033 and 0.33).
TEST_F(FilletClosedSeam, APipeThroughAPlaneGetsTheClosedFormWhereverItsSeamIsTurned) {
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
    const Distance offPipe = [](const gp_Pnt& p) { return std::hypot(p.Y(), p.Z()) - 10.0; };
    const Angle none = [](const gp_Pnt&) { return 0.0; };
    std::vector<double> seams;
    for (int k = 0; k < 24; ++k) seams.push_back(15.0 * k);
    for (double odd : {7.0, 11.0, 40.0, 41.0, 81.0, 161.0, 199.0, 200.0, 200.5, 203.25, 227.0, 279.0, 320.0, 331.0}) {
        seams.push_back(odd);
    }
    // Lower and higher planes, at fewer seams: every 45 degrees, where the
    // pipe's cut end arcs ran out of step with their trims, and where the
    // pipe's cut between the contacts split it a sliver beside a knot or
    // kept a piece beyond a contact.
    std::vector<double> fewer;
    for (int k = 0; k < 8; ++k) fewer.push_back(45.0 * k);
    for (double odd : {25.0, 55.0, 84.0, 85.0, 97.0, 148.0, 151.0, 209.0, 212.0, 254.0, 259.0, 275.0, 276.0, 291.0}) {
        fewer.push_back(odd);
    }
    // Seams a few degrees inside a contact of the higher planes, where the
    // pipe's contact was traced on past the seam on the surface's
    // extension, which leaves the circle as it goes.
    for (double odd : {38.0, 40.0, 316.0, 320.0, 322.0, 325.0}) fewer.push_back(odd);
    for (const double h : {-1.0, 0.0, 1.5, -3.0, 3.0, 6.5}) {
        const double o[3] = {-30, -30, h};
        const Holder plane(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, ux, uy, 0, 60, 0, 60)));
        const double alpha = std::acos((h + 2.0) / 12.0), c = std::sqrt(144.0 - (h + 2.0) * (h + 2.0));
        const double planeArea = 2.0 * 60.0 * (30.0 - c), pipeArea = 2.0 * alpha * 10.0 * 60.0;
        const double filletArea = 2.0 * (2.0 * alpha * 60.0);
        const double freeBoundary = 2.0 * (60.0 + 2.0 * (30.0 - c)) + 4.0 * 2.0 * alpha + 2.0 * 10.0 * 2.0 * alpha;
        const Distance offPlane = [h](const gp_Pnt& p) { return p.Z() - h; };
        for (const double seam : std::fabs(h) < 2.0 ? seams : fewer) {
            char name[64];
            std::snprintf(name, sizeof(name), "plane at %.1f, seam at %.2f degrees", h, seam);
            SCOPED_TRACE(name);
            const double turn = seam * M_PI / 180.0;
            const Krx3DVector first(0, std::sin(turn), std::cos(turn)), second(0, -std::cos(turn), std::sin(turn));
            const Holder pipe(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
                Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), first, second, 10.0, -30.0, 30.0)));
            const FeatureRun run =
                RunAsTheFeature(plane, pipe, SideOf(plane, Krx3DPoint(0, 20, h), Krx3DVector(0, 0, 1)),
                                SideOf(pipe, Krx3DPoint(0, 0, 10), Krx3DVector(0, 0, 1)), 2.0, 1);
            // Converted at 1e-6: the pipe's end arcs cut short at the
            // contacts keep their exact curves, and their trims must run in
            // step with them, or the edges' tolerances grow past what the
            // conversion allows.
            TopoDS_Shape shape;
            std::string why;
            const ON_Brep* brep = run.op->filletResult ? OperatorTest::BrepOf(run.op->filletResult.Get()) : nullptr;
            if (brep != nullptr && !zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) std::printf("%s\n", why.c_str());
            const SeamFigures f = SeamFiguresOf(shape, offPlane, offPipe, none);
            SeamPrint(name, run, f);
            EXPECT_TRUE(OneWholeShell(run, f));
            if (!OneWholeShell(run, f)) continue;
            EXPECT_NEAR(f.first, planeArea, 1e-4 * planeArea);
            EXPECT_NEAR(f.second, pipeArea, 1e-4 * pipeArea);
            EXPECT_NEAR(f.fillet, filletArea, 0.001 * filletArea);
            EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3);
        }
    }
}

// Crossing pipes of other shapes: the branch of radius rb about the line
// x = 0, y = offset along z over the main pipe of radius 10, the main pipe's
// seam turned all round, across the contact on its flanks and through the
// branch's footprint on top, and the branch's seam turned too. The ring is
// the one with both seams turned away (the main pipe's below, the branch's
// towards -y): the same angle, areas within 0.1 %, and the free boundary is
// the pipes' three end circles, 2 (2 pi 10) + 2 pi rb; or the run is refused
// with its reason and the pipes stay as they were.
TEST_F(FilletClosedSeam, BranchesOffCentreAndOfOtherRadiiGetTheSameRingWhereverTheSeamsAreTurned) {
    const struct {
        double offset, radius;
    } branches[] = {{0.0, 9.0}, {3.0, 5.0}, {0.5, 2.0}, {3.0, 2.0}};
    for (const auto& b : branches) {
        const double offset = b.offset, rb = b.radius;
        auto pipesTurned = [&](double mainSeam, double branchSeam) {
            const double a = mainSeam * M_PI / 180.0, c = branchSeam * M_PI / 180.0;
            SeamPipes pipes;
            pipes.main = Holder(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
                Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, -std::sin(a), std::cos(a)),
                Krx3DVector(0, -std::cos(a), -std::sin(a)), 10.0, -30.0, 30.0)));
            pipes.branch = Holder(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
                Krx3DPoint(0, offset, 0), Krx3DVector(0, 0, 1), Krx3DVector(std::cos(c), std::sin(c), 0),
                Krx3DVector(-std::sin(c), std::cos(c), 0), rb, 0.0, 30.0)));
            return pipes;
        };
        const Distance offBranch = [&](const gp_Pnt& p) { return std::hypot(p.X(), p.Y() - offset) - rb; };
        const Angle aboutBranch = [&](const gp_Pnt& p) { return std::atan2(p.Y() - offset, p.X()); };
        auto runOn = [&](const SeamPipes& pipes) {
            return RunAsTheFeature(pipes.main, pipes.branch,
                                   SideOf(pipes.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1)),
                                   SideOf(pipes.branch, Krx3DPoint(0, offset - rb, 20), Krx3DVector(0, -1, 0)), 1.0, 1);
        };
        char what[96];
        std::snprintf(what, sizeof what, "branch radius %g at y = %g", rb, offset);
        SCOPED_TRACE(what);
        const FeatureRun away = runOn(pipesTurned(180.0, 270.0));
        const SeamFigures reference = SeamFiguresOf(away.op->filletResult, kOffMain, offBranch, aboutBranch);
        SeamPrint(what, away, reference);
        ASSERT_TRUE(OneWholeShell(away, reference));
        EXPECT_GE(reference.angle, 359.0);
        EXPECT_NEAR(reference.freeBoundary, 2.0 * (2.0 * M_PI * 10.0) + 2.0 * M_PI * rb, 1e-3);
        for (const auto& seams : std::vector<std::pair<double, double>>{
                 {0, 270}, {60, 270}, {-45, 270}, {0, 0}}) {
            char turned[192];
            std::snprintf(turned, sizeof turned, "%s, main seam %g, branch seam %g", what, seams.first, seams.second);
            SCOPED_TRACE(turned);
            const SeamPipes pipes = pipesTurned(seams.first, seams.second);
            const SeamFigures before[2] = {SeamFiguresOf(pipes.main, kOffMain, offBranch, aboutBranch),
                                           SeamFiguresOf(pipes.branch, kOffMain, offBranch, aboutBranch)};
            const FeatureRun run = runOn(pipes);
            const SeamFigures f = SeamFiguresOf(run.op->filletResult, kOffMain, offBranch, aboutBranch);
            SeamPrint(turned, run, f);
            if (!run.ran) {
                // Refused: with its reason, the pipes as they were.
                SeamExpectRefused(run, pipes.main, pipes.branch);
                EXPECT_NEAR(SeamFiguresOf(pipes.main, kOffMain, offBranch, aboutBranch).first, before[0].first, 1e-9);
                EXPECT_NEAR(SeamFiguresOf(pipes.branch, kOffMain, offBranch, aboutBranch).second, before[1].second,
                            1e-9);
                continue;
            }
            EXPECT_TRUE(OneWholeShell(run, f));
            if (!OneWholeShell(run, f)) continue;
            SeamExpectSame(f, reference, 0.001);
        }
    }
}

namespace {

// The crossing pipes with a branch of radius `rb` about the line x = 0,
// y = `offset` along z (z in [0, 30]) over the main pipe of radius 10, the
// main pipe's seam turned `mainSeam` degrees from the top towards -y, the
// branch's `branchSeam` degrees from +x towards +y; the ball outside both.
struct SeamBranch {
    double rb = 9.0, offset = 0.0, r = 1.0;
    int continuity = 1;
};

SeamPipes SeamBranchTurned(const SeamBranch& b, double mainSeam, double branchSeam) {
    const double a = mainSeam * M_PI / 180.0, c = branchSeam * M_PI / 180.0;
    SeamPipes pipes;
    pipes.main = Holder(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
        Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, -std::sin(a), std::cos(a)),
        Krx3DVector(0, -std::cos(a), -std::sin(a)), 10.0, -30.0, 30.0)));
    pipes.branch = Holder(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
        Krx3DPoint(0, b.offset, 0), Krx3DVector(0, 0, 1), Krx3DVector(std::cos(c), std::sin(c), 0),
        Krx3DVector(-std::sin(c), std::cos(c), 0), b.rb, 0.0, 30.0)));
    return pipes;
}

FeatureRun SeamBranchRun(const SeamBranch& b, const SeamPipes& pipes) {
    return RunAsTheFeature(pipes.main, pipes.branch, SideOf(pipes.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1)),
                           SideOf(pipes.branch, Krx3DPoint(0, b.offset - b.rb, 20), Krx3DVector(0, -1, 0)), b.r,
                           b.continuity);
}

// One member against the reference ring of its branch: the whole ring
// (one valid shell, both supports trimmed, the angle, every area within
// 0.1 %, the free boundary the pipes' three end circles); or, where
// `mayRefuse`, a refusal with its reason and both pipes as they were.
void SeamExpectBranchAsReference(const char* what, const SeamBranch& b, const SeamPipes& pipes,
                                 const SeamFigures& reference, bool mayRefuse) {
    const Distance offBranch = [&b](const gp_Pnt& p) { return std::hypot(p.X(), p.Y() - b.offset) - b.rb; };
    const Angle aboutBranch = [&b](const gp_Pnt& p) { return std::atan2(p.Y() - b.offset, p.X()); };
    // The pipes whole: 2 pi 10 x 60 and 2 pi rb x 30.
    const double mainArea = 2.0 * M_PI * 10.0 * 60.0, branchArea = 2.0 * M_PI * b.rb * 30.0;
    const FeatureRun run = SeamBranchRun(b, pipes);
    const SeamFigures f = SeamFiguresOf(run.op->filletResult, kOffMain, offBranch, aboutBranch, true);
    SeamPrint(what, run, f);
    if (!run.ran && mayRefuse) {
        const HevKrRefPtr<HevKrErrorMessage> said = HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError);
        std::printf("  refused: %s\n", said && said->GetId() != nullptr ? said->GetId() : "(no message)");
        SeamExpectRefused(run, pipes.main, pipes.branch);
        EXPECT_NEAR(SeamFiguresOf(pipes.main, kOffMain, offBranch, aboutBranch).first, mainArea, 1e-6 * mainArea);
        EXPECT_NEAR(SeamFiguresOf(pipes.branch, kOffMain, offBranch, aboutBranch).second, branchArea,
                    1e-6 * branchArea);
        return;
    }
    EXPECT_TRUE(OneWholeShell(run, f));
    if (!OneWholeShell(run, f)) return;
    SeamExpectSame(f, reference, 0.001);
    EXPECT_NEAR(f.freeBoundary, 2.0 * (2.0 * M_PI * 10.0) + 2.0 * M_PI * b.rb, 1e-3);
}

// The reference of a branch: both seams turned away from the ring (the main
// pipe's below, the branch's towards -y), measured and checked whole.
SeamFigures SeamBranchReference(const SeamBranch& b) {
    const Distance offBranch = [&b](const gp_Pnt& p) { return std::hypot(p.X(), p.Y() - b.offset) - b.rb; };
    const Angle aboutBranch = [&b](const gp_Pnt& p) { return std::atan2(p.Y() - b.offset, p.X()); };
    const FeatureRun away = SeamBranchRun(b, SeamBranchTurned(b, 180.0, 270.0));
    const SeamFigures reference = SeamFiguresOf(away.op->filletResult, kOffMain, offBranch, aboutBranch, true);
    SeamPrint("  seams turned away (reference)", away, reference);
    EXPECT_TRUE(OneWholeShell(away, reference));
    EXPECT_GE(reference.angle, 359.0);
    EXPECT_NEAR(reference.freeBoundary, 2.0 * (2.0 * M_PI * 10.0) + 2.0 * M_PI * b.rb, 1e-3);
    return reference;
}

}  // namespace

// Seams that cross the ring where it runs beside a seam of the other pipe:
// the main pipe's seam through the ring between its lowest point and the
// branch's seam, the seams touching the ring at its end nearest the main
// pipe's top, both in one place. Each builds the ring of the seams turned
// away.
TEST_F(FilletClosedSeam, SeamsCrossingTheRingBesideEachOtherGiveTheRingOfTheSeamsTurnedAway) {
    const struct {
        SeamBranch branch;
        std::vector<std::pair<double, double>> seams;  // main, branch
    } cases[] = {{{9.0, 0.0, 1.0, 1}, {{60, 270}, {65, 270}, {300, 270}, {60, 90}}},
                 {{2.0, 3.0, 1.0, 1}, {{0, 270}, {0, 90}}},
                 {{5.0, 3.0, 1.0, 1}, {{0, 270}}},
                 {{9.0, 0.5, 2.0, 1}, {{0, 270}, {60, 270}}},
                 {{9.0, 0.0, 1.0, 2}, {{60, 270}}},
                 {{2.0, 3.0, 1.0, 2}, {{0, 270}}}};
    for (const auto& c : cases) {
        const SeamBranch& b = c.branch;
        char what[96];
        std::snprintf(what, sizeof what, "branch %g at y %g, r %g, continuity %d", b.rb, b.offset, b.r, b.continuity);
        SCOPED_TRACE(what);
        std::printf("%s\n", what);
        const SeamFigures reference = SeamBranchReference(b);
        for (const auto& [mainSeam, branchSeam] : c.seams) {
            char turned[96];
            std::snprintf(turned, sizeof turned, "  main seam %g, branch seam %g", mainSeam, branchSeam);
            SCOPED_TRACE(turned);
            SeamExpectBranchAsReference(turned, b, SeamBranchTurned(b, mainSeam, branchSeam), reference, false);
        }
    }
    // The main pipe's seam 1e-6 beside the place where it touches the ring,
    // either way (once through a sliver of the ring 0.005 long): the ring
    // of the seams turned away, or a refusal with its reason and the pipes
    // as they were.
    const SeamBranch b{2.0, 3.0, 1.0, 1};
    const double beside = 1e-6 / 10.0 * 180.0 / M_PI;
    const SeamFigures reference = SeamBranchReference(b);
    for (const auto& [mainSeam, branchSeam] :
         std::vector<std::pair<double, double>>{{beside, 270}, {-beside, 270}, {beside, 0}, {-beside, 90}}) {
        char turned[96];
        std::snprintf(turned, sizeof turned, "  main seam %g, branch seam %g", mainSeam, branchSeam);
        SCOPED_TRACE(turned);
        SeamExpectBranchAsReference(turned, b, SeamBranchTurned(b, mainSeam, branchSeam), reference, true);
    }
}

// Branches of radii 2 to 9.5 at y 0, 0.5 and 3 where they fit on the main
// pipe, fillet radii 1, 2 and 4 where the ball fits, circular sections and a
// few curvature-continuous ones: the main pipe's seam turned every 15
// degrees round its axis and the branch's to 0, 90, 200 and 270 degrees (each
// branch samples every third main seam, starting one further on than the
// branch before, so that over the table every main seam is taken several
// times, with each branch seam). Each member builds the ring of its
// branch with both seams turned away, or is refused with its reason, the
// pipes as they were; never a part of the ring.
TEST_F(FilletClosedSeam, BranchesOfEveryRadiusGetTheRingOfTheSeamsTurnedAwayWhereverTheSeamsAre) {
    const SeamBranch branches[] = {{2.0, 0.0, 1.0, 1}, {2.0, 0.5, 2.0, 1}, {2.0, 3.0, 1.0, 1}, {5.0, 0.0, 2.0, 1},
                                   {5.0, 0.5, 4.0, 1}, {5.0, 3.0, 1.0, 1}, {8.0, 0.0, 1.0, 1}, {8.0, 0.5, 2.0, 1},
                                   {9.0, 0.0, 2.0, 1}, {9.0, 0.5, 1.0, 1}, {9.5, 0.0, 1.0, 1}, {5.0, 3.0, 2.0, 2},
                                   {9.0, 0.0, 1.0, 2}};
    // 270 puts the branch's seam through the ring's lowest point.
    const double branchSeams[4] = {0.0, 90.0, 200.0, 270.0};
    int index = 0;
    for (const SeamBranch& b : branches) {
        char what[96];
        std::snprintf(what, sizeof what, "branch %g at y %g, r %g, continuity %d", b.rb, b.offset, b.r, b.continuity);
        SCOPED_TRACE(what);
        std::printf("%s\n", what);
        const SeamFigures reference = SeamBranchReference(b);
        for (int k = index % 3; k < 24; k += 3) {
            const double mainSeam = 15.0 * k, branchSeam = branchSeams[(k / 3 + index) % 4];
            char turned[96];
            std::snprintf(turned, sizeof turned, "  main seam %g, branch seam %g", mainSeam, branchSeam);
            SCOPED_TRACE(turned);
            SeamExpectBranchAsReference(turned, b, SeamBranchTurned(b, mainSeam, branchSeam), reference, true);
        }
        ++index;
    }
}

// Branches nearly as wide as the main pipe (8 to 9.8, at y 0 and 0.3 where
// they fit on it), r 1 and 2, both continuities, with the main pipe's seam
// turned through the branch's footprint on top in 10-degree steps (the footprint's half
// angle from the ball's centre, rb + r from the branch's axis and 10 + r
// from the main pipe's, towards the nearer flank) and the branch's seam at
// 0, 90 and 270 degrees. The seam parts the region inside the contact in
// two; the main pipe keeps all of itself outside the contact: the ring of
// the seams turned away (areas within 0.1 %, the free boundary the pipes'
// three end circles, one shell), or a refusal with its reason and the pipes
// as they were. Each branch takes every third step, one further on than
// the branch before, so that over the table every step is taken.
TEST_F(FilletClosedSeam, WideBranchesKeepTheWholeMainPipeWhereverTheMainSeamCrossesTheirFootprint) {
    const SeamBranch branches[] = {{8.0, 0.0, 1.0, 1}, {9.0, 0.3, 2.0, 1}, {9.5, 0.0, 1.0, 1}, {9.5, 0.3, 1.0, 1},
                                   {9.8, 0.0, 2.0, 1}, {8.0, 0.3, 2.0, 2}, {9.5, 0.0, 1.0, 2}, {9.8, 0.0, 1.0, 2}};
    const double branchSeams[3] = {0.0, 90.0, 270.0};
    int index = 0;
    for (const SeamBranch& b : branches) {
        char what[96];
        std::snprintf(what, sizeof what, "branch %g at y %g, r %g, continuity %d", b.rb, b.offset, b.r, b.continuity);
        SCOPED_TRACE(what);
        std::printf("%s\n", what);
        const SeamFigures reference = SeamBranchReference(b);
        const double reach = b.rb + b.r - std::fabs(b.offset);
        const double half = std::atan2(reach, std::sqrt(std::pow(10.0 + b.r, 2) - reach * reach)) * 180.0 / M_PI;
        int step = 0;
        for (double mainSeam = -10.0 * std::floor(half / 10.0); mainSeam < half; mainSeam += 10.0, ++step) {
            if ((step + index) % 3 != 0) continue;
            const double branchSeam = branchSeams[(step / 3) % 3];
            char turned[96];
            std::snprintf(turned, sizeof turned, "  main seam %g, branch seam %g", mainSeam, branchSeam);
            SCOPED_TRACE(turned);
            SeamExpectBranchAsReference(turned, b, SeamBranchTurned(b, mainSeam, branchSeam), reference, true);
        }
        ++index;
    }
}

namespace {

// The whole sphere of radius R about the origin: a closed rational
// quadratic circle in u (its seam in the direction `first`, on towards
// `second`), a half circle in v from the south pole to the north pole along
// `up` (the three unit vectors right-handed); normal outwards.
HevKrRefPtr<KrxNurbsDiPar> SeamSphere(const Krx3DVector& first, const Krx3DVector& second, const Krx3DVector& up,
                                      double R) {
    const double w = std::sqrt(0.5);
    std::vector<double> net;
    for (int i = 0; i <= 8; ++i) {
        const double a = i * M_PI / 4.0, reach = i % 2 == 0 ? 1.0 : std::sqrt(2.0), wi = i % 2 == 0 ? 1.0 : w;
        const Krx3DVector radial = first * (reach * std::cos(a)) + second * (reach * std::sin(a));
        for (int j = 0; j <= 4; ++j) {
            const double b = -M_PI / 2.0 + j * M_PI / 4.0, lift = j % 2 == 0 ? 1.0 : std::sqrt(2.0);
            const double wj = j % 2 == 0 ? 1.0 : w;
            const Krx3DVector p = radial * (R * lift * std::cos(b)) + up * (R * lift * std::sin(b));
            const double weight = wi * wj;
            net.insert(net.end(), {weight * p[0], weight * p[1], weight * p[2], weight});
        }
    }
    const double uk[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int um[5] = {3, 2, 2, 2, 3};
    const double vk[3] = {0.0, 0.5, 1.0};
    const int vm[3] = {3, 2, 3};
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(3, 5, uk, um), KrxKnotVector(3, 3, vk, vm), 4, true));
}

}  // namespace

// A post of radius 5 about the z axis (z in [15, 45]) standing on the
// sphere of radius 20 about the origin at its north pole, the sphere's
// pole on the axis and its seam turned all round, the post's seam too;
// r = 2, circular sections. The ball's centre runs 7 from the axis and 22
// from the sphere's centre, at the height h = sqrt(22^2 - 7^2): the sphere
// keeps all but the cap of height 20 (1 - h / 22), the post 2 pi 5 (45 - h),
// the fillet is the torus piece 2 pi 2 (7 dpsi + 2 (sin psi1 - sin pi))
// between the directions psi = pi (to the post) and psi1 (to the sphere's
// centre), and the free boundary is the post's top circle: the areas
// within 0.1 %, the free boundary within 1e-3. Or refused with its reason,
// the supports as they were.
TEST_F(FilletClosedSeam, APostOnASpheresPoleGetsTheClosedFormWhereverTheSeamsAreTurned) {
    const double R = 20.0, rp = 5.0, r = 2.0, rho = rp + r, d = R + r, h = std::sqrt(d * d - rho * rho);
    const double psi1 = std::atan2(-h / d, -rho / d) + 2.0 * M_PI, dpsi = psi1 - M_PI;
    const double sphereArea = 4.0 * M_PI * R * R - 2.0 * M_PI * R * R * (1.0 - h / d);
    const double postArea = 2.0 * M_PI * rp * (45.0 - h);
    const double filletArea = 2.0 * M_PI * r * (rho * dpsi + r * (std::sin(psi1) - std::sin(M_PI)));
    const double freeBoundary = 2.0 * M_PI * rp;
    const Distance offSphere = [R](const gp_Pnt& p) { return std::hypot(std::hypot(p.X(), p.Y()), p.Z()) - R; };
    const Distance offPost = [rp](const gp_Pnt& p) { return std::hypot(p.X(), p.Y()) - rp; };
    const Angle aboutPost = [](const gp_Pnt& p) { return std::atan2(p.Y(), p.X()); };
    for (const double sphereSeam : {0.0, 137.0, 250.0}) {
        for (const double postSeam : {0.0, 200.0}) {
            char name[80];
            std::snprintf(name, sizeof name, "sphere seam %g, post seam %g", sphereSeam, postSeam);
            SCOPED_TRACE(name);
            const double a = sphereSeam * M_PI / 180.0, b = postSeam * M_PI / 180.0;
            const Holder sphere(UtilityTest::SurfaceBody(SeamSphere(Krx3DVector(std::cos(a), std::sin(a), 0),
                                                                    Krx3DVector(-std::sin(a), std::cos(a), 0),
                                                                    Krx3DVector(0, 0, 1), R)));
            const Holder post(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
                Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1), Krx3DVector(std::cos(b), std::sin(b), 0),
                Krx3DVector(-std::sin(b), std::cos(b), 0), rp, 15.0, 45.0)));
            const SeamFigures before[2] = {SeamFiguresOf(sphere, offSphere, offPost, aboutPost),
                                           SeamFiguresOf(post, offSphere, offPost, aboutPost)};
            const FeatureRun run =
                RunAsTheFeature(sphere, post, SideOf(sphere, Krx3DPoint(0, 0, 20), Krx3DVector(0, 0, 1)),
                                SideOf(post, Krx3DPoint(5, 0, 30), Krx3DVector(1, 0, 0)), r, 1);
            const SeamFigures f = SeamFiguresOf(run.op->filletResult, offSphere, offPost, aboutPost);
            SeamPrint(name, run, f);
            if (!run.ran) {
                SeamExpectRefused(run, sphere, post);
                EXPECT_NEAR(SeamFiguresOf(sphere, offSphere, offPost, aboutPost).first, before[0].first, 1e-9);
                EXPECT_NEAR(SeamFiguresOf(post, offSphere, offPost, aboutPost).second, before[1].second, 1e-9);
                continue;
            }
            EXPECT_TRUE(OneWholeShell(run, f));
            if (!OneWholeShell(run, f)) continue;
            EXPECT_GE(f.angle, 359.0);
            EXPECT_NEAR(f.first, sphereArea, 0.001 * sphereArea);
            EXPECT_NEAR(f.second, postArea, 0.001 * postArea);
            EXPECT_NEAR(f.fillet, filletArea, 0.001 * filletArea);
            EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3);
        }
    }
}

// The kernel's radius fillet traced between supports of which one or both
// are closed faces with their seams turned across the fillet: where both
// contacts of a trace lie on their surfaces' own domains (not on the
// surfaces' extensions past a boundary), the rails lie on the exact
// supports within the trace's tolerance (1e-4), and those parts of the
// traces together cover the whole fillet. A trace that runs on a closed surface's extension past its seam follows
// the closed shape only near the seam, and the part of the fillet it stands
// for is missing from the face, or built off the support.
namespace {

using SeamOff = std::function<double(const double*)>;
using SeamBin = std::function<int(const double*)>;

bool SeamInDomain(const KrxNurbsDiPar& surface, const double* uv) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    return uv[0] >= u0 && uv[0] <= u1 && uv[1] >= v0 && uv[1] <= v1;
}

// The traces sampled densely: the largest distance of a rail point off its
// exact support where both contacts lie on their domains, and the bins
// (of `bins`) those points fill.
struct SeamTraceCover {
    double worstOff = 0.0;
    std::vector<bool> filled;
    int Missing() const { return int(std::count(filled.begin(), filled.end(), false)); }
};

SeamTraceCover SeamTraceOf(KrxRadiusOrChordFillet& fillet, const KrxNurbsDiPar& first, const KrxNurbsDiPar& second,
                  const SeamOff& offFirst, const SeamOff& offSecond, const SeamBin& binOf, int bins) {
    SeamTraceCover trace;
    trace.filled.assign(size_t(bins), false);
    for (int s = 0; s < fillet.GetSegmentCount(); ++s) {
        fillet.SetCurrentSegment(s);
        double t0 = 0.0, t1 = 0.0;
        fillet.GetDomain(&t0, &t1);
        const int count = 4000;
        for (int k = 0; k <= count; ++k) {
            const double t = t0 + (t1 - t0) * k / count;
            double uv1[2], uv2[2], d[2], e[2];
            fillet.EvaluateFirstContact(t, uv1, d, e);
            fillet.EvaluateSecondContact(t, uv2, d, e);
            if (!SeamInDomain(first, uv1) || !SeamInDomain(second, uv2)) continue;
            double p1[3], p2[3], q[3], r[3];
            fillet.EvaluateFirstRail(t, p1, q, r);
            fillet.EvaluateSecondRail(t, p2, q, r);
            trace.worstOff = std::max({trace.worstOff, std::fabs(offFirst(p1)), std::fabs(offSecond(p2))});
            const int bin = binOf(p1);
            if (bin >= 0 && bin < bins) trace.filled[size_t(bin)] = true;
        }
    }
    return trace;
}

int SeamSideFor(const KrxNurbsDiPar& s, double u, double v, const double* wanted) {
    return fillet_test::KeepsSide(s, u, v, wanted) ? 1 : -1;
}

}  // namespace

// A pipe of radius 10 about the x axis (x in [-30, 30]) through the plane
// z = h, r = 2, the ball above the plane and outside the pipe: two fillets
// along x whose contacts on the pipe lie alpha = acos((h + 2) / 12) either
// side of the top. The pipe's seam turned onto the top, between the
// contacts a few degrees inside one of them, and below: every half-unit
// of x on both fillets is traced on both faces, on the exact supports.
TEST(FilletSeamTrace, APipeThroughAPlaneIsTracedOnItsFaceWhereverItsSeamIsTurned) {
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
    const struct {
        double h, seam;  // the seam in degrees from the top towards +y
    } cases[] = {{6.5, 322.0}, {6.5, 316.0}, {6.5, 38.0}, {6.5, 0.0}, {6.5, 180.0}, {3.0, 325.0}, {0.0, 330.0}};
    for (const auto& c : cases) {
        char what[64];
        std::snprintf(what, sizeof what, "plane at %g, seam at %g degrees", c.h, c.seam);
        SCOPED_TRACE(what);
        const double o[3] = {-30, -30, c.h};
        HevKrRefPtr<KrxNurbsDiPar> plane = fillet_test::MakePlane(o, ux, uy, 0, 60, 0, 60);
        const double turn = c.seam * M_PI / 180.0;
        HevKrRefPtr<KrxNurbsDiPar> pipe = fillet_pairs::WholeCylinder(
            Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, std::sin(turn), std::cos(turn)),
            Krx3DVector(0, -std::cos(turn), std::sin(turn)), 10.0, -30.0, 30.0);
        auto fillet = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
        fillet->gridSampling = true;
        const double up[3] = {0, 0, 1};
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        pipe->GetDomain(u0, u1, v0, v1);
        // The pipe's normal at its middle, turned outwards.
        const double mid[2] = {0.5 * (u0 + u1), 0.5 * (v0 + v1)};
        Krx3DPoint p;
        pipe->EvaluatePointTo(mid, p);
        const double out[3] = {0.0, p[1], p[2]};
        fillet->SetFirstSurface(plane.Get(), SeamSideFor(*plane, 5.0, 5.0, up));
        fillet->SetSecondSurface(pipe.Get(), SeamSideFor(*pipe, mid[0], mid[1], out));
        fillet->SetRadius(2.0);
        fillet->SetClearanceTolerance(0.01);
        ASSERT_TRUE(fillet->Compute());
        // Bins of half a unit along x, those of the fillet at +y first.
        const SeamBin bin = [](const double* q) {
            const int along = std::min(119, std::max(0, int((q[0] + 30.0) / 0.5)));
            return q[1] > 0.0 ? along : 120 + along;
        };
        const double h = c.h;
        const SeamTraceCover trace = SeamTraceOf(
            *fillet, *plane, *pipe, [h](const double* q) { return q[2] - h; },
            [](const double* q) { return std::hypot(q[1], q[2]) - 10.0; }, bin, 240);
        std::printf("%-36s %d traces, %d of 240 bins missing, rails off the supports %.2e\n", what,
                    fillet->GetSegmentCount(), trace.Missing(), trace.worstOff);
        EXPECT_EQ(trace.Missing(), 0);
        EXPECT_LT(trace.worstOff, 1e-4);  // the trace's tolerance
    }
}

// The crossing pipes: the main pipe of radius 10 about the x axis, the
// branch of radius rb about the line x = 0, y = offset along z, r = 1, the
// main pipe's seam turned through the ring beside the branch's seam (and
// elsewhere): every degree of the ring about the branch's axis is traced on
// both faces, on the exact pipes.
TEST(FilletSeamTrace, CrossingPipesAreTracedOnTheirFacesAllRoundWhereverTheSeamsAreTurned) {
    const struct {
        double rb, offset, mainSeam, branchSeam;
    } cases[] = {{9.0, 0.0, 60.0, 270.0}, {9.0, 0.0, 65.0, 270.0}, {9.0, 0.0, 300.0, 270.0}, {9.0, 0.0, 180.0, 270.0},
                 {9.0, 0.5, 0.0, 270.0},  {5.0, 3.0, 0.0, 270.0},  {8.0, 0.5, 60.0, 200.0}};
    for (const auto& c : cases) {
        char what[96];
        std::snprintf(what, sizeof what, "branch %g at y %g, main seam %g, branch seam %g", c.rb, c.offset, c.mainSeam,
                      c.branchSeam);
        SCOPED_TRACE(what);
        const double a = c.mainSeam * M_PI / 180.0, b = c.branchSeam * M_PI / 180.0;
        HevKrRefPtr<KrxNurbsDiPar> main = fillet_pairs::WholeCylinder(
            Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, -std::sin(a), std::cos(a)),
            Krx3DVector(0, -std::cos(a), -std::sin(a)), 10.0, -30.0, 30.0);
        HevKrRefPtr<KrxNurbsDiPar> branch = fillet_pairs::WholeCylinder(
            Krx3DPoint(0, c.offset, 0), Krx3DVector(0, 0, 1), Krx3DVector(std::cos(b), std::sin(b), 0),
            Krx3DVector(-std::sin(b), std::cos(b), 0), c.rb, 0.0, 30.0);
        // Both normals turned away from the axes: the ball lies outside both.
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        main->GetDomain(u0, u1, v0, v1);
        const double uvMain[2] = {0.0, 0.5 * (v0 + v1)};
        Krx3DPoint point;
        main->EvaluatePointTo(uvMain, point);
        const double mainOut[3] = {0.0, point[1], point[2]};
        branch->GetDomain(u0, u1, v0, v1);
        const double uvBranch[2] = {0.0, 0.5 * (v0 + v1)};
        branch->EvaluatePointTo(uvBranch, point);
        const double branchOut[3] = {point[0], point[1] - c.offset, 0.0};
        auto fillet = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
        fillet->gridSampling = true;
        fillet->SetFirstSurface(main.Get(), SeamSideFor(*main, uvMain[0], uvMain[1], mainOut));
        fillet->SetSecondSurface(branch.Get(), SeamSideFor(*branch, uvBranch[0], uvBranch[1], branchOut));
        fillet->SetRadius(1.0);
        fillet->SetClearanceTolerance(0.01);
        ASSERT_TRUE(fillet->Compute());
        const double offset = c.offset, rb = c.rb;
        const SeamBin degree = [offset](const double* q) {
            double d = std::atan2(q[1] - offset, q[0]) * 180.0 / M_PI;
            d -= 360.0 * std::floor(d / 360.0);
            return std::min(359, int(d));
        };
        const SeamTraceCover trace = SeamTraceOf(
            *fillet, *main, *branch, [](const double* q) { return std::hypot(q[1], q[2]) - 10.0; },
            [offset, rb](const double* q) { return std::hypot(q[0], q[1] - offset) - rb; }, degree, 360);
        std::printf("%-52s %d traces, %d of 360 degrees missing, rails off the pipes %.2e\n", what,
                    fillet->GetSegmentCount(), trace.Missing(), trace.worstOff);
        EXPECT_EQ(trace.Missing(), 0);
        EXPECT_LT(trace.worstOff, 1e-4);  // the trace's tolerance
    }
}
