// The foot of a box leaning back (its leaning side's top over -x) on a
// plate, filleted round both bottom edges with circular sections at many
// leans and radii, run as the fillet feature sets the operator up, and
// measured on the result converted to OpenCASCADE against OpenCASCADE's
// own fillet of the plate fused with the box and against the closed form.
//
// Plate z = 0 over [-100, 100]^2, normal up; the box's side y = 0 for x in
// [-100, 0] (normal +y) and its side from the upright edge back to
// y = -100 with its top at x = 100 tan(lean), normal out of the box; both
// 100 high and joined along the edge. Each case is built as one valid
// shell, every shared edge of which meets within the approximation
// tolerance 0.01, or refused naming why with both supports as they were.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletLeaningBox.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "testing/KrxGoldenSection.h"
#include "topology/HevKrTopBody.h"

// A namespace of its own: the folder's tests are built joined, and their
// helpers have the same names.
namespace leaning_back_corner {
namespace {

using fillet_feature::ErrorsSaid;

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::FeatureRun;
using fillet_feature::RunAsTheFeature;
using fillet_feature::SideOf;
using fillet_figures::AreaWhere;
using fillet_figures::Figures;
using fillet_figures::FiguresOf;
using fillet_figures::FiguresOfShape;

using fillet_leaning::Box;
using fillet_leaning::LeaningBox;
using fillet_leaning::PeerLeaningBox;

// The largest distance, over every edge two faces of the shape share,
// between the two faces' points at one parameter of the edge (each face's
// surface at its own curve on it), searched at 400 samples an edge and
// refined round the largest; the edge's point where it is largest.
struct Seam {
    double apart = 0.0;
    gp_Pnt where;
    int edges = 0;
};

Seam WidestSeam(const TopoDS_Shape& shape) {
    Seam seam;
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
    for (int k = 1; k <= owners.Extent(); ++k) {
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(k));
        const TopTools_ListOfShape& faces = owners.FindFromIndex(k);
        if (BRep_Tool::Degenerated(edge) || faces.Extent() != 2) continue;
        ++seam.edges;
        const TopoDS_Face f0 = TopoDS::Face(faces.First()), f1 = TopoDS::Face(faces.Last());
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const auto negated = [&](double t) {
            const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
            return -s0.Value(a.X(), a.Y()).Distance(s1.Value(b.X(), b.Y()));
        };
        const double t0 = c0.FirstParameter(), t1 = c0.LastParameter();
        double at = t0;
        const double found = -KrxGoldenSection::ScannedMinimum(negated, t0, t1, 400, 60, &at);
        if (found > seam.apart) {
            seam.apart = found;
            seam.where = BRepAdaptor_Curve(edge).Value(at);
        }
    }
    return seam;
}

// The sides of the box in closed form at radius r: the ball along the
// leaning side touches it r (1 + sin l) / cos l from the edge's foot
// (measured along the plate), along the upright side at height r.
double UprightSide(double lean, double r) {
    const double t = std::tan(lean * M_PI / 180.0);
    return 100.0 * (100.0 - r) + t * (100.0 * 100.0 - r * r) / 2.0;
}

double LeaningSide(double lean, double r) {
    const double l = lean * M_PI / 180.0;
    return 100.0 * (100.0 / std::cos(l) - r * (1.0 + std::sin(l)) / std::cos(l));
}

FeatureRun RunOnBox(const Box& box, double r) {
    const int plateSign = SideOf(box.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const int sidesSign = SideOf(box.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
    return RunAsTheFeature(box.plate, box.sides, plateSign, sidesSign, r, 1);
}

class FilletLeaningBackCorner : public UtilityTest::FreshFactoryTest {};

// One box leaning back at radius r with circular sections: built as one
// valid shell of the plate, both sides, both strips and the corner, every
// free edge on the model's limits, the sides the closed form's, the plate
// and the fillet together OpenCASCADE's within 0.5 % of its fillet, and
// every edge two faces share meeting within the approximation tolerance 0.01
// where both faces are taken at one parameter of it; or refused saying
// why, nothing handed out and both supports as they were. OpenCASCADE
// builds every case of the tables below, and so must the run.
void ExpectBuiltOrRefused(double lean, double r) {
    SCOPED_TRACE(testing::Message() << "lean " << lean << ", radius " << r);
    const Box box = LeaningBox(lean);
    const Figures plateBefore = FiguresOf(box.plate), sidesBefore = FiguresOf(box.sides);
    const FeatureRun run = RunOnBox(box, r);
    const std::string said = ErrorsSaid();
    std::string why;
    const Figures peer = PeerLeaningBox(box.t, r, why);
    ASSERT_TRUE(why.empty()) << why;
    const double t = box.t;
    const auto onPlate = [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; };
    const auto onUpright = [](const gp_Pnt& p) { return std::fabs(p.Z()) > 1e-6 && std::fabs(p.Y()) < 1e-6; };
    const auto onLeaning = [t](const gp_Pnt& p) {
        return std::fabs(p.Z()) > 1e-6 && std::fabs(p.Y()) > 1e-6 && std::fabs(p.X() - t * p.Z()) < 1e-6;
    };
    // The peer's fused solid has the slab's and the box's outer faces too.
    const auto peerFilletFace = [t](const gp_Pnt& p) {
        return p.Z() > 1e-6 && p.Z() < 100.0 - 1e-6 && std::fabs(p.Y()) > 1e-6 && std::fabs(p.X() - t * p.Z()) > 1e-6 &&
               std::fabs(p.X()) < 100.0 - 1e-6 && std::fabs(p.Y()) < 100.0 - 1e-6;
    };
    const double peerFillet = AreaWhere(peer, peerFilletFace), peerPlate = AreaWhere(peer, onPlate);
    if (!run.ran) {
        std::printf("lean %5.1f, r %4.1f: refused (%s); peer's fillet %.3f\n", lean, r, said.c_str(), peerFillet);
        ADD_FAILURE() << "refused (" << said << ") where the peer builds a fillet of " << peerFillet;
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_FALSE(said.empty()) << "a refusal says why";
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        EXPECT_EQ(FiguresOf(box.plate).areas, plateBefore.areas);
        EXPECT_EQ(FiguresOf(box.sides).areas, sidesBefore.areas);
        return;
    }
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_EQ(run.trimmed, 3);
    EXPECT_TRUE(said.empty()) << said;
    ASSERT_TRUE(f.converted);
    EXPECT_TRUE(f.valid);
    EXPECT_EQ(f.shells, 1);
    EXPECT_EQ(f.areas.size(), 6u);
    for (const gp_Pnt& m : f.freeMiddles) {
        EXPECT_TRUE(std::max(std::fabs(m.X()), std::fabs(m.Y())) > 100.0 - 1e-6 || m.Z() > 100.0 - 1e-6)
            << "a free edge inside the model through " << m.X() << ", " << m.Y() << ", " << m.Z();
    }
    const double plate = AreaWhere(f, onPlate), upright = AreaWhere(f, onUpright), leaning = AreaWhere(f, onLeaning);
    const double fillet =
        AreaWhere(f, [&](const gp_Pnt& p) { return !onPlate(p) && !onUpright(p) && !onLeaning(p); });
    const Seam seam = WidestSeam(f.shape);
    std::printf("lean %5.1f, r %4.1f: built; upright %.3f / %.3f, leaning %.3f / %.3f; fillet %.3f, peer %.3f; plate "
                "and fillet %.3f, peer %.3f; %d seams, widest %.2e at (%.2f, %.2f, %.2f)\n",
                lean, r, upright, UprightSide(lean, r), leaning, LeaningSide(lean, r), fillet, peerFillet,
                plate + fillet, peerPlate + peerFillet, seam.edges, seam.apart, seam.where.X(), seam.where.Y(),
                seam.where.Z());
    EXPECT_NEAR(upright, UprightSide(lean, r), 1e-3 * UprightSide(lean, r));
    EXPECT_NEAR(leaning, LeaningSide(lean, r), 1e-3 * LeaningSide(lean, r));
    // The corner is the ball rolling round the edge on the plate: it covers
    // less of the plate beside the edge than the peer's corner (about
    // 0.897 r^2 of the r x r square against the peer's (pi - 2) r^2), so the
    // plate and the fillet together are held to the peer's, and the fillet
    // alone within that difference besides.
    EXPECT_NEAR(plate + fillet, peerPlate + peerFillet, 0.005 * peerFillet);
    EXPECT_NEAR(fillet, peerFillet, 0.005 * peerFillet + (M_PI - 2.0 - 0.897) * r * r);
    EXPECT_GE(seam.edges, 9);
    EXPECT_LT(seam.apart, 0.01) << "faces apart at " << seam.where.X() << ", " << seam.where.Y() << ", "
                                << seam.where.Z();
}

void ExpectEveryLeanBack(double r) {
    for (const double lean : {-2.0, -5.0, -10.0, -15.0, -20.0, -25.0, -30.0}) ExpectBuiltOrRefused(lean, r);
}

}  // namespace

// The table by radius, each leaning back by 2 to 30 degrees: at the small
// radii the strip the cut leaves under the fillet on a side is narrower
// than a thirtieth of the side; at the large one the corner patch and the
// upright strip run along their common edge each at its own pace.
TEST_F(FilletLeaningBackCorner, AtRadiusOneEveryLeanBackIsBuilt) { ExpectEveryLeanBack(1.0); }

TEST_F(FilletLeaningBackCorner, AtRadiusTwoEveryLeanBackIsBuilt) { ExpectEveryLeanBack(2.0); }

TEST_F(FilletLeaningBackCorner, AtRadiusFiveEveryLeanBackIsBuilt) { ExpectEveryLeanBack(5.0); }

TEST_F(FilletLeaningBackCorner, AtRadiusTenEveryLeanBackIsBuiltWithItsSeamsClosed) { ExpectEveryLeanBack(10.0); }

}  // namespace leaning_back_corner
