// The whole fillet run on a post standing on a floor: the chain is a ring
// around the post, closed on itself across the post's seam. A ball of radius
// r rolling on the floor z = 0 against the cylinder of radius R has its
// centre on the circle of radius R + r at height r; so the fillet lies at r
// from that circle, the floor loses the disc of radius R + r and the post its
// foot below z = r, and the three are joined into one body. Checked against
// that closed form and against OpenCASCADE's fillet of the same edge.
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepTools.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

constexpr double kPostFloorH = 60.0;     // the post's height
constexpr double kPostFloorHalf = 100.0;  // half the floor's side

double PostFloorRadial(double x, double y) { return std::hypot(x, y); }

double PostFloorArea(const TopoDS_Shape& shape) {
    GProp_GProps properties;
    // The adaptive integration: the default one is off by 0.2 % on the
    // post's rational wall.
    BRepGProp::SurfaceProperties(shape, properties, 1e-9);
    return properties.Mass();
}

// 40 points along every edge of the body.
std::vector<Krx3DPoint> PostFloorEdgePoints(const HevKrTopFilletOperator::ObjectHolder& object) {
    std::vector<Krx3DPoint> points;
    HevKrRefPtr<HevKrTopBody> body(object);
    if (!body) return points;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (auto& edge : edges) {
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        for (int k = 0; k < 40; ++k) {
            Krx3DPoint p;
            edge->Evaluate(t0 + (t1 - t0) * k / 39.0, p);
            points.push_back(p);
        }
    }
    return points;
}

class FilletPostOnFloorRun : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletPostOnFloorRun, TheRingCutsTheFloorAndThePostAndJoinsThemIntoOneBody) {
    const double H = kPostFloorH, A = kPostFloorHalf;
    // The designer's post of radius 20 with fillets of 5 and 8, a thicker
    // post of radius 30, and both posts standing in a floor already holed
    // where they meet.
    const struct {
        double R, r;
        bool holed;
    } cases[] = {{20.0, 5.0, false}, {20.0, 8.0, false}, {30.0, 5.0, false}, {20.0, 5.0, true}, {30.0, 5.0, true}};
    for (const auto& c : cases) {
        const double R = c.R, r = c.r;
        SCOPED_TRACE("post radius " + std::to_string(R) + ", fillet radius " + std::to_string(r) +
                     (c.holed ? ", holed floor" : ""));
        const fillet_pairs::Supports pair = fillet_pairs::PostOnFloor(R, H, A);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, r);
        if (c.holed) {
            HevKrRefPtr<HevKrTopBody> holed = fillet_pairs::HoledFloor(pair, R);
            ASSERT_TRUE(holed);
            op->support1 = HevKrRefPtr<HevKrTopObject>(holed);
        }
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetTrimOptions(1, 1, 0);
        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed));
        EXPECT_EQ(trimmed, 3);
        const double tol = op->approxTolerance;

        // One valid body whose only free edges are the floor's outer border
        // and the post's top circle: the hole, the ring and the post's cut
        // are all shared by two faces.
        std::string why;
        const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op->filletResult, why);
        ASSERT_FALSE(joined.IsNull()) << why;
        EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
        TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
        TopExp::MapShapesAndAncestors(joined, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
        int freeEdges = 0, strayFreeEdges = 0;
        for (int i = 1; i <= edgeFaces.Extent(); ++i) {
            if (edgeFaces(i).Extent() != 1) continue;
            ++freeEdges;
            const TopoDS_Edge edge = TopoDS::Edge(edgeFaces.FindKey(i));
            const BRepAdaptor_Curve curve(edge);
            const gp_Pnt m = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
            const bool border = std::fabs(m.Z()) < 1e-6 && std::max(std::fabs(m.X()), std::fabs(m.Y())) > A - 1e-6;
            const bool top = std::fabs(m.Z() - H) < 1e-6;
            if (!border && !top) ++strayFreeEdges;
        }
        EXPECT_GE(freeEdges, 5);
        EXPECT_EQ(strayFreeEdges, 0);

        // The fillet alone: every sample at r from the ball's centre circle,
        // between the supports; its area is the closed form's (the ring is
        // whole, not a part of it).
        const TopoDS_Shape fillet = fillet_peer::ShapeOfBody(op->resultCopy, why);
        ASSERT_FALSE(fillet.IsNull()) << why;
        const fillet_peer::Shell shell = fillet_peer::PostInHoledFloor(R, H, A);
        const fillet_peer::Fillet theirs = fillet_peer::MakeFillet(shell, r);
        double radiusError = 0.0, largest = 0.0, lowest = 1e9, highest = -1e9, nearest = 1e9, farthest = -1e9;
        for (TopExp_Explorer it(fillet, TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face face = TopoDS::Face(it.Current());
            double u0, u1, v0, v1;
            BRepTools::UVBounds(face, u0, u1, v0, v1);
            const BRepAdaptor_Surface surface(face, false);
            for (int i = 0; i < 50; ++i) {
                for (int j = 0; j < 10; ++j) {
                    const gp_Pnt p = surface.Value(u0 + (u1 - u0) * i / 49.0, v0 + (v1 - v0) * j / 9.0);
                    const double rho = PostFloorRadial(p.X(), p.Y());
                    radiusError = std::max(radiusError, std::fabs(std::hypot(rho - (R + r), p.Z() - r) - r));
                    lowest = std::min(lowest, p.Z());
                    highest = std::max(highest, p.Z());
                    nearest = std::min(nearest, rho);
                    farthest = std::max(farthest, rho);
                    if (theirs.error.empty()) largest = std::max(largest, fillet_peer::DistanceToFilletFaces(theirs, p));
                }
            }
        }
        EXPECT_LE(radiusError, tol);
        EXPECT_GE(lowest, -tol);
        EXPECT_LE(highest, r + tol);
        EXPECT_GE(nearest, R - tol);
        EXPECT_LE(farthest, R + r + tol);
        // The quarter torus: 2 pi r ((R + r) pi / 2 - r).
        const double filletArea = PostFloorArea(fillet);
        const double ringArea = 2.0 * M_PI * r * ((R + r) * M_PI / 2.0 - r);
        EXPECT_NEAR(filletArea, ringArea, 0.005 * ringArea);

        // The floor keeps everything outside the circle of radius R + r,
        // and its hole's boundary lies on that circle; the post keeps its
        // wall above z = r, cut along the circle at that height.
        const TopoDS_Shape floor = fillet_peer::ShapeOfBody(op->support1Trimmed, why);
        const TopoDS_Shape post = fillet_peer::ShapeOfBody(op->support2Trimmed, why);
        ASSERT_FALSE(floor.IsNull()) << why;
        ASSERT_FALSE(post.IsNull()) << why;
        const double floorArea = 4.0 * A * A - M_PI * (R + r) * (R + r);
        const double postArea = 2.0 * M_PI * R * (H - r);
        EXPECT_NEAR(PostFloorArea(floor), floorArea, 2.0 * M_PI * (R + r) * tol);
        EXPECT_NEAR(PostFloorArea(post), postArea, 2.0 * M_PI * R * tol);
        for (int k = 0; k < 8; ++k) {
            const double a = (k + 0.3) * M_PI / 4.0, c = std::cos(a), s = std::sin(a);
            EXPECT_LT(fillet_pairs::FaceDistance(op->support1Trimmed, Krx3DPoint((R + r + 1) * c, (R + r + 1) * s, 0)), 1e-6);
            EXPECT_GT(fillet_pairs::FaceDistance(op->support1Trimmed, Krx3DPoint((R + r - 1) * c, (R + r - 1) * s, 0)), 0.9);
            EXPECT_LT(fillet_pairs::FaceDistance(op->support2Trimmed, Krx3DPoint(R * c, R * s, r + 1)), 1e-6);
            EXPECT_GT(fillet_pairs::FaceDistance(op->support2Trimmed, Krx3DPoint(R * c, R * s, r - 1)), 0.9);
        }
        double holeOff = 0.0, cutOff = 0.0;
        int holePoints = 0, cutPoints = 0;
        for (const Krx3DPoint& p : PostFloorEdgePoints(op->support1Trimmed)) {
            if (std::max(std::fabs(p[0]), std::fabs(p[1])) > A - 1e-6) continue;
            holeOff = std::max({holeOff, std::fabs(p[2]), std::fabs(PostFloorRadial(p[0], p[1]) - (R + r))});
            ++holePoints;
        }
        for (const Krx3DPoint& p : PostFloorEdgePoints(op->support2Trimmed)) {
            if (std::fabs(p[2] - H) < 1e-6) continue;
            // The seam runs up the wall; only the foot's cut is measured.
            if (p[2] > r + 1.0) continue;
            cutOff = std::max({cutOff, std::fabs(p[2] - r), std::fabs(PostFloorRadial(p[0], p[1]) - R)});
            ++cutPoints;
        }
        EXPECT_GT(holePoints, 0);
        EXPECT_GT(cutPoints, 0);
        EXPECT_LE(holeOff, tol);
        EXPECT_LE(cutOff, tol);

        // Against OpenCASCADE's fillet of the foot circle.
        if (!theirs.error.empty()) {
            std::printf("post %g, radius %g: OpenCASCADE's fillet failed: %s\n", R, r, theirs.error.c_str());
            continue;
        }
        EXPECT_LE(largest, tol);
        double theirFilletArea = 0.0;
        for (const TopoDS_Face& face : theirs.faces) theirFilletArea += PostFloorArea(face);
        EXPECT_NEAR(filletArea, theirFilletArea, 0.005 * theirFilletArea);
        BRepFilletAPI_MakeFillet whole(shell.shape);
        whole.Add(r, shell.edge);
        whole.Build();
        ASSERT_TRUE(whole.IsDone());
        const double theirSupports = PostFloorArea(whole.Shape()) - theirFilletArea;
        EXPECT_NEAR(PostFloorArea(joined) - filletArea, theirSupports, 0.005 * theirSupports);
        std::printf("post %g on %sfloor, radius %g: radius error %.2e, largest distance to OpenCASCADE's fillet %.2e, "
                    "fillet areas %.3f / %.3f (closed form %.3f)\n",
                    R, c.holed ? "holed " : "", r, radiusError, largest, filletArea, theirFilletArea, ringArea);
    }
}
