// The fillet run round the corner of a box, set up through the fillet
// feature's protocol of setters, radius 5.
//
// A box standing on a plate: support 1 the plate's top face z = 0, support 2
// the box's two side faces y = 0 and x = 0 meeting at the corner's upright
// edge, joined into one body. The fillet runs along the foot of one side,
// round the corner and along the foot of the other. The two strips'
// contacts on the sides meet on the upright edge at (0, 0, 5); on the plate
// they leave the corner open between (0, 5, 0) and (5, 0, 0), where the ball
// turns round the edge. A patch closes that gap, and the fillet, the patch
// and both trimmed supports come out as one valid body.
//
// The box's own corner: support 1 its top face, support 2 its two sides as
// one body, the upright edge between them convex and not rounded. The
// strips' contacts on the sides meet on that edge; on the top they cross.
// The strips are cut where they meet, in the corner's bisecting plane, and
// no patch is needed.
#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletStationChecks.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

constexpr double kBoxApprox = 0.01;                // "ApproxTolerance"
constexpr double kBoxNormal = 0.5 * M_PI / 180.0;  // "NewNormalTolerance"
constexpr double kBoxRadius = 5.0;
constexpr double kBoxSize = 100.0;

// The run, keeping the surfaces as the support trims take them (the fitted
// strips with the corner patch merged between them).
class BoxRun : public HevKrTopFilletOperator310 {
public:
    BoxRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    void TrimSupportsAlongContacts(RunLists& lists) override {
        surfaces = lists.surfaces;
        HevKrTopFilletOperator310::TrimSupportsAlongContacts(lists);
    }
    void AssembleFilletBodies(RunLists& lists) override {
        bodies = lists.bodies;
        HevKrTopFilletOperator310::AssembleFilletBodies(lists);
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
};

struct BoxCorner {
    HevKrRefPtr<KrxNurbsDiPar> plate, sideY, sideX;
    HevKrRefPtr<HevKrTopObject> sides;
    int sign1 = 1, sign2 = 1;
};

// The plate [-100, 100]^2 (normal +z) and the box occupying x, y < 0: its
// sides y = 0 (x in [-100, 0], normal +y) and x = 0 (y in [-100, 0], normal
// +x), both 100 high, joined along the upright edge.
BoxCorner MakeBoxCorner() {
    using fillet_test::MakePlane;
    BoxCorner b;
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double plateOrigin[3] = {-kBoxSize, -kBoxSize, 0};
    b.plate = MakePlane(plateOrigin, ux, uy, 0, 2 * kBoxSize, 0, 2 * kBoxSize);
    const double yOrigin[3] = {-kBoxSize, 0, 0}, xOrigin[3] = {0, -kBoxSize, 0};
    b.sideY = MakePlane(yOrigin, uz, ux, 0, kBoxSize, 0, kBoxSize);
    b.sideX = MakePlane(xOrigin, uy, uz, 0, kBoxSize, 0, kBoxSize);
    std::vector<HevKrRefPtr<HevKrTopObject>> faces{HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(b.sideY)),
                                                   HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(b.sideX))};
    HevKrTopAssembleOperator join(faces, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    int pieces = 0;
    join.GetResultInfo(b.sides, pieces);
    const double up[3] = {0, 0, 1}, out[3] = {0, 1, 0};
    b.sign1 = fillet_test::KeepsSide(*b.plate, kBoxSize, kBoxSize, up) ? 1 : -1;
    b.sign2 = fillet_test::KeepsSide(*b.sideY, 50, 50, out) ? 1 : -1;
    return b;
}

Krx3DVector BoxNormal(const KrxNurbsDiPar& s, double u, double v) {
    Krx3DVector su, sv;
    const double uv[2] = {u, v};
    s.EvaluateFirstTo(uv, su, sv);
    Krx3DVector n = su.Cross(sv);
    n.Normalize();
    return n;
}

// The face of the body nearest to the point, with its distance.
HevKrRefPtr<HevKrTopFace> BoxNearestFace(const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& point,
                                         double& distance) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    HevKrRefPtr<HevKrTopFace> best;
    distance = -1.0;
    for (auto& face : faces) {
        const double d = face->ClosestPoint(point);
        if (d >= 0.0 && (distance < 0.0 || d < distance)) {
            distance = d;
            best = face;
        }
    }
    return best;
}

// The run set up as the fillet feature does on the box's plate (support 1)
// and its two sides (support 2), radius 5 with circular sections.
template <class Run = BoxRun>
HevKrRefPtr<Run> SetUpRun(const HevKrTopFilletOperator::ObjectHolder& support1,
                          const HevKrTopFilletOperator::ObjectHolder& support2, int sign1, int sign2, double radius,
                          int continuity = 1) {
    const fillet_feature::Settings settings =
        fillet_feature::ConstantRadiusSettings(radius, sign1, sign2, continuity, kBoxApprox);
    fillet_feature::Driver driver(settings);
    driver.withPick = false;
    HevKrRefPtr<Run> op = HevKrRefPtr<Run>::Adopt(new Run());
    driver.SetUp(*op, support1, support2, HevKrTopFilletOperator::ObjectHolder(), true);
    return op;
}

HevKrRefPtr<BoxRun> SetUpOnBox(const BoxCorner& box, double radius = kBoxRadius, int continuity = 1) {
    return SetUpRun(HevKrTopFilletOperator::ObjectHolder(UtilityTest::SurfaceBody(box.plate)),
                    HevKrTopFilletOperator::ObjectHolder(box.sides), box.sign1, box.sign2, radius, continuity);
}

class FilletBoxCorner : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletBoxCorner, TheCornerGapIsClosedByAPatchInOneValidBody) {
    BoxCorner box = MakeBoxCorner();
    ASSERT_TRUE(box.sides);
    HevKrRefPtr<BoxRun> op = SetUpOnBox(box);

    int trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    EXPECT_EQ(trimmed, 3);
    ASSERT_TRUE(op->filletResult);
    HevKrRefPtr<HevKrTopBody> result(op->filletResult);
    ASSERT_TRUE(result);

    // One valid body: plate, both sides, both strips and the corner patch.
    std::string why;
    const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op->filletResult, why);
    ASSERT_FALSE(joined.IsNull()) << why;
    EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
    int shells = 0, faces = 0;
    for (TopExp_Explorer it(joined, TopAbs_SHELL); it.More(); it.Next()) ++shells;
    for (TopExp_Explorer it(joined, TopAbs_FACE); it.More(); it.Next()) ++faces;
    EXPECT_EQ(shells, 1);
    EXPECT_EQ(faces, 6);

    // Where the ball turns round the upright edge it rolls on a horn torus:
    // its section in the plane of the corner's bisector is the quarter
    // circle of radius r about (r, r, r sqrt 2) / sqrt 2 from the plate to
    // the edge, whose middle point lies beside both strips. The body's face
    // there is the corner patch.
    const double r = kBoxRadius, h = r / std::sqrt(2.0);
    const Krx3DPoint onTorus(h - 0.5 * r, h - 0.5 * r, r - h);
    double offTorus = -1.0;
    HevKrRefPtr<HevKrTopFace> patch = BoxNearestFace(result, onTorus, offTorus);
    ASSERT_TRUE(patch);
    std::printf("corner patch: %.2e from the horn torus at the bisector\n", offTorus);
    EXPECT_LT(offTorus, 0.05 * r);

    // The two strips' end sections at the corner, from the plate (v = 0) to
    // the upright edge (v = 1), against the patch face: 50 points of each,
    // their distance to the face and the angle between the strip's normal
    // and the face's at the face's closest point. At the edge itself the two
    // strips' normals part by 90 degrees (each is the normal of its side):
    // no surface is tangent to both there, the patch's sides meet along one
    // line and its normal turns round that point. The edge point is not
    // among the samples, and the last one, 2 % of the section short of the
    // edge, is held to a looser bound.
    ASSERT_EQ(op->surfaces.size(), 3u);
    int strips = 0;
    for (const auto& s : op->surfaces) {
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        Krx3DPoint a, b;
        const double at0[2] = {u0, v0}, at1[2] = {u1, v0};
        s->EvaluatePointTo(at0, a);
        s->EvaluatePointTo(at1, b);
        // A strip reaches 100 along its side; the patch stays in the corner.
        const double corner = std::min(a.DistanceTo(Krx3DPoint(0, 0, 0)), b.DistanceTo(Krx3DPoint(0, 0, 0)));
        const double far = std::max(a.DistanceTo(Krx3DPoint(0, 0, 0)), b.DistanceTo(Krx3DPoint(0, 0, 0)));
        if (far < 50.0) continue;
        ++strips;
        const double u = a.DistanceTo(Krx3DPoint(0, 0, 0)) == corner ? u0 : u1;
        double distance = 0.0, angle = 0.0, last = 0.0;
        for (int j = 0; j < 50; ++j) {
            const double v = v0 + (v1 - v0) * j / 50.0;
            const double uv[2] = {u, v};
            Krx3DPoint p;
            s->EvaluatePointTo(uv, p);
            double fu = 0.0, fv = 0.0;
            distance = std::max(distance, patch->ClosestPoint(p, &fu, &fv));
            Krx3DPoint foot;
            Krx3DVector normal;
            patch->EvaluatePointAndNormal(fu, fv, foot, normal);
            const double cosine = std::fabs(BoxNormal(*s, u, v).Dot(normal));
            const double apart = std::acos(std::min(1.0, cosine));
            if (j < 49) {
                angle = std::max(angle, apart);
            } else {
                last = apart;
            }
        }
        std::printf("strip against the corner patch: distance %.2e, normals %.3f deg up to 96 %% of the section, "
                    "%.3f deg at 98 %%\n",
                    distance, angle * 180.0 / M_PI, last * 180.0 / M_PI);
        EXPECT_LE(distance, kBoxApprox);
        EXPECT_LE(angle, kBoxNormal);
        EXPECT_LE(last, 10.0 * kBoxNormal);
    }
    EXPECT_EQ(strips, 2);
}

namespace {

// A box's own corner: the top z = L over [0, L]^2 (normal +z) and the
// sides y = L (normal +y) and x = L (normal +x), L high, joined along their
// upright edge, the ball rolling inside the box.
BoxCorner MakeConvexBoxCorner(double side = kBoxSize) {
    using fillet_test::MakePlane;
    BoxCorner b;
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, side};
    b.plate = MakePlane(topOrigin, ux, uy, 0, side, 0, side);
    const double yOrigin[3] = {0, side, 0}, xOrigin[3] = {side, 0, 0};
    b.sideY = MakePlane(yOrigin, uz, ux, 0, side, 0, side);
    b.sideX = MakePlane(xOrigin, uy, uz, 0, side, 0, side);
    std::vector<HevKrRefPtr<HevKrTopObject>> faces{HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(b.sideY)),
                                                   HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(b.sideX))};
    HevKrTopAssembleOperator join(faces, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    int pieces = 0;
    join.GetResultInfo(b.sides, pieces);
    const double down[3] = {0, 0, -1}, in[3] = {0, -1, 0};
    b.sign1 = fillet_test::KeepsSide(*b.plate, 50, 50, down) ? 1 : -1;
    b.sign2 = fillet_test::KeepsSide(*b.sideY, 50, 50, in) ? 1 : -1;
    return b;
}

}  // namespace

TEST_F(FilletBoxCorner, TheConvexCornerCutsBothStripsInOneValidBody) {
    BoxCorner box = MakeConvexBoxCorner();
    ASSERT_TRUE(box.sides);
    HevKrRefPtr<BoxRun> op = SetUpOnBox(box);
    int trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    EXPECT_EQ(trimmed, 3);
    ASSERT_TRUE(op->filletResult);

    // One valid body: the top, both sides and the two strips, which meet
    // at the corner without a patch.
    std::string why;
    const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op->filletResult, why);
    ASSERT_FALSE(joined.IsNull()) << why;
    EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
    int shells = 0, faces = 0;
    for (TopExp_Explorer it(joined, TopAbs_SHELL); it.More(); it.Next()) ++shells;
    for (TopExp_Explorer it(joined, TopAbs_FACE); it.More(); it.Next()) ++faces;
    EXPECT_EQ(shells, 1);
    EXPECT_EQ(faces, 5);

    // The strips keep the radius: at 50 stations of each fitted surface the
    // cross curve runs on the circle through its ends and middle, whose
    // centre lies at r from the top and from the strip's own side.
    ASSERT_EQ(op->surfaces.size(), 2u);
    ASSERT_EQ(op->bodies.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const KrxNurbsDiPar& s = *op->surfaces[k];
        double u0, u1, v0, v1;
        s.GetDomain(u0, u1, v0, v1);
        const fillet_stations::V3 far = fillet_stations::At(s, 0.5 * (u0 + u1), v1);
        // Along the side x = 100 its contact has x = 100; along y = 100, y.
        const bool onX = std::fabs(far.x - kBoxSize) < 0.1;
        fillet_stations::Worst w;
        fillet_stations::CheckSurface(s, *box.plate, onX ? *box.sideX : *box.sideY,
                                      [](const fillet_stations::V3&) { return kBoxRadius; }, w);
        std::printf("strip %zu: contact %.2e, circle %.2e, centre %.2e, normals %.3f deg\n", k, w.contact, w.circle,
                    w.centre, w.angle * 180.0 / M_PI);
        EXPECT_LE(w.contact, kBoxApprox);
        EXPECT_LE(w.circle, kBoxApprox);
        EXPECT_LE(w.centre, kBoxApprox);

        // The trimmed strip stays on its own side of the corner's bisecting
        // plane x = y (x > y for the strip along x = 100): every sample of a
        // 40 x 10 grid of its surface that lies on its face.
        std::vector<HevKrRefPtr<HevKrTopFace>> stripFaces;
        op->bodies[k]->GetFaces(stripFaces);
        ASSERT_EQ(stripFaces.size(), 1u);
        // The untrimmed surface runs on across the plane, so the samples
        // there show the cut.
        double beyond = 0.0;
        int onFace = 0, crossing = 0;
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const double u = u0 + (u1 - u0) * i / 40.0, v = v0 + (v1 - v0) * j / 10.0;
                const fillet_stations::V3 p = fillet_stations::At(s, u, v);
                const double across = (onX ? p.y - p.x : p.x - p.y) / std::sqrt(2.0);
                if (across > kBoxApprox) ++crossing;
                if (!stripFaces[0]->IsPointOnFace(u, v, false, true, 0.0)) continue;
                ++onFace;
                beyond = std::max(beyond, across);
            }
        }
        std::printf("strip %zu: %d samples on its face, %.2e beyond the bisecting plane (%d of the surface)\n", k,
                    onFace, beyond, crossing);
        EXPECT_GT(crossing, 0);
        EXPECT_GT(onFace, 300);
        EXPECT_LE(beyond, kBoxApprox);
    }
}

namespace {

// A shell's faces and the length of its free boundary: the edges that only
// one face holds (degenerate edges have no length and are left out).
struct ShellFigures {
    int faces = 0;
    int shells = 0;
    double freeBoundary = 0.0;
};

ShellFigures FiguresOf(const TopoDS_Shape& shape) {
    ShellFigures f;
    for (TopExp_Explorer it(shape, TopAbs_SHELL); it.More(); it.Next()) ++f.shells;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) ++f.faces;
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
    for (int i = 1; i <= owners.Extent(); ++i) {
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
        if (owners(i).Extent() != 1 || BRep_Tool::Degenerated(edge)) continue;
        f.freeBoundary += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge));
    }
    return f;
}

// The box corner of side L as OpenCASCADE's own B-spline faces (the same
// bilinear nets), sewn.
TopoDS_Shape PeerSewnCorner(double side) {
    using fillet_peer::Plane;
    const gp_Vec ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    BRepBuilderAPI_Sewing sewing(1e-6);
    sewing.Add(BRepBuilderAPI_MakeFace(Plane(gp_Pnt(0, 0, side), ex, ey, 0, side, 0, side), 1e-7));
    sewing.Add(BRepBuilderAPI_MakeFace(Plane(gp_Pnt(0, side, 0), ez, ex, 0, side, 0, side), 1e-7));
    sewing.Add(BRepBuilderAPI_MakeFace(Plane(gp_Pnt(side, 0, 0), ey, ez, 0, side, 0, side), 1e-7));
    sewing.Perform();
    return sewing.SewedShape();
}

// OpenCASCADE's fillet at radius r of the sewn corner's shared edges that
// pick takes, which must be `expected` of them (named `which` if not).
template <class Pick>
ShellFigures PeerCornerEdgesFillet(double side, double r, int expected, const char* which, Pick pick,
                                   std::string& why) {
    const TopoDS_Shape shell = PeerSewnCorner(side);
    BRepFilletAPI_MakeFillet fillet(shell);
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shell, TopAbs_EDGE, TopAbs_FACE, owners);
    int edges = 0;
    for (int i = 1; i <= owners.Extent(); ++i) {
        if (owners(i).Extent() != 2) continue;
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
        if (!pick(edge)) continue;
        fillet.Add(r, edge);
        ++edges;
    }
    if (edges != expected) {
        why = "the sewn corner has " + std::to_string(edges) + " " + which;
        return {};
    }
    fillet.Build();
    if (!fillet.IsDone()) {
        why = "OpenCASCADE's fillet failed";
        return {};
    }
    return FiguresOf(fillet.Shape());
}

// The sewn corner with its two top edges filleted at radius r.
ShellFigures PeerCornerFillet(double side, double r, std::string& why) {
    // The top edges run at z = side; the upright edge stays sharp.
    const auto isTop = [side](const TopoDS_Edge& edge) {
        const BRepAdaptor_Curve curve(edge);
        const gp_Pnt middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
        return std::fabs(middle.Z() - side) <= 1e-6;
    };
    return PeerCornerEdgesFillet(side, r, 2, "top edges", isTop, why);
}


// Distance from the point to the body's faces as trimmed.
double BoxFaceDistance(const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& point) {
    double distance = -1.0;
    BoxNearestFace(body, point, distance);
    return distance;
}

// What a run that closed the convex corner must give: all three strips
// trimmed, one shell of the peer's faces whose free boundary is the closed
// form, the top and both sides kept a third of the side in, and the body cut
// back by more than `clear` at each of the cut points.
void ExpectTheCutCorner(const HevKrRefPtr<BoxRun>& op, int trimmed, const ShellFigures& ours,
                        const ShellFigures& peer, double closedForm, double side,
                        std::initializer_list<Krx3DPoint> cuts, double clear) {
    EXPECT_EQ(trimmed, 3);
    EXPECT_EQ(ours.shells, 1);
    EXPECT_EQ(ours.faces, peer.faces);
    EXPECT_NEAR(ours.freeBoundary, closedForm, kBoxApprox);
    HevKrRefPtr<HevKrTopBody> result(op->filletResult);
    ASSERT_TRUE(result);
    const double third = side / 3.0;
    for (const Krx3DPoint& kept :
         {Krx3DPoint(third, third, side), Krx3DPoint(side, third, third), Krx3DPoint(third, side, third)}) {
        EXPECT_LT(BoxFaceDistance(result, kept), 1e-6) << kept[0] << " " << kept[1] << " " << kept[2];
    }
    for (const Krx3DPoint& cut : cuts) {
        EXPECT_GT(BoxFaceDistance(result, cut), clear) << cut[0] << " " << cut[1] << " " << cut[2];
    }
}

}  // namespace

// The box's convex corner at several sizes and radii, against OpenCASCADE's
// fillet of the same two top edges and against the closed form of the cut
// box: the result is one shell of the two strips and the three trimmed
// faces, and its free boundary is the trimmed top's two outer sides
// (L - r each), each side's foot (L) and outer upright (L - r), and the
// quarter circles at the strips' far ends: 2 (L - r) + 2 (2 L - r) + pi r.
// The same with the supports picked the other way round.
TEST_F(FilletBoxCorner, TheConvexCornerIsTheCutBoxAtEverySizeAndRadius) {
    for (bool sidesFirst : {false, true}) {
        for (double side : {40.0, 100.0}) {
            for (double r : {1.0, 4.0, 10.0}) {
                SCOPED_TRACE(testing::Message()
                             << "side " << side << ", radius " << r << (sidesFirst ? ", the sides as support 1" : ""));
                BoxCorner box = MakeConvexBoxCorner(side);
                ASSERT_TRUE(box.sides);
                HevKrRefPtr<BoxRun> op =
                    sidesFirst ? SetUpRun(HevKrTopFilletOperator::ObjectHolder(box.sides),
                                          HevKrTopFilletOperator::ObjectHolder(UtilityTest::SurfaceBody(box.plate)),
                                          box.sign2, box.sign1, r)
                               : SetUpOnBox(box, r);
                int trimmed = -1;
                const bool ran = op->Run(trimmed);
                std::string why;
                const ShellFigures peer = PeerCornerFillet(side, r, why);
                ASSERT_TRUE(why.empty()) << why;
                const double closedForm = 2.0 * (side - r) + 2.0 * (2.0 * side - r) + M_PI * r;
                ShellFigures ours;
                if (ran && op->filletResult) {
                    const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op->filletResult, why);
                    ASSERT_FALSE(joined.IsNull()) << why;
                    EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
                    ours = FiguresOf(joined);
                }
                std::printf(
                    "side %g, r %g: run %d, trimmed %d; faces %d / %d (peer), shells %d; free boundary %.4f / "
                    "%.4f (peer) / %.4f (closed form)\n",
                    side, r, int(ran), trimmed, ours.faces, peer.faces, ours.shells, ours.freeBoundary,
                    peer.freeBoundary, closedForm);
                EXPECT_NEAR(peer.freeBoundary, closedForm, 1e-6 * closedForm);
                ASSERT_TRUE(ran);
                // Both supports are in the body, cut back where the strips run.
                const double third = side / 3.0;
                ExpectTheCutCorner(op, trimmed, ours, peer, closedForm, side,
                                   {Krx3DPoint(third, side - 0.5 * r, side), Krx3DPoint(side, third, side - 0.5 * r),
                                    Krx3DPoint(side - 0.5 * r, third, side)},
                                   0.05 * r);
            }
        }
    }
}

namespace {

// The orientation the fillet feature gives a support body for a ball on the
// side the direction points to: the body's own normal at the point.
int SideOfBody(const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& point, const Krx3DVector& towardsBall) {
    Krx3DPoint foot;
    Krx3DVector normal;
    body->ClosestPoint(point, &foot, &normal, 0.0);
    return normal.Dot(towardsBall) > 0.0 ? 1 : -1;
}

// OpenCASCADE's fillet of all three edges of the corner at radius r.
ShellFigures PeerThreeEdgeFillet(double side, double r, std::string& why) {
    return PeerCornerEdgesFillet(
        side, r, 3, "shared edges", [](const TopoDS_Edge&) { return true; }, why);
}

}  // namespace

// All three edges of the corner in two runs, as a designer would: first the
// upright edge between the two sides, then the top against the joined
// result of the first run. The second run's corner is the ball turning from
// the top strips onto the upright one; the body is OpenCASCADE's fillet of
// the three edges: one shell of the same faces, whose free boundary is the
// closed form 6 (L - r) + 3 pi r / 2 (each side loses r at its foot to the
// upright strip and r at its outer upright to the top one, and the upright
// strip's foot adds its quarter circle), or the second run says it could
// not close it.
TEST_F(FilletBoxCorner, TwoRunsInARowGiveTheCornerOfAllThreeEdges) {
    for (double side : {40.0, 100.0}) {
        for (double r : {1.0, 4.0, 10.0}) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", radius " << r);
            BoxCorner box = MakeConvexBoxCorner(side);
            const HevKrTopFilletOperator::ObjectHolder sideX(UtilityTest::SurfaceBody(box.sideX));
            const HevKrTopFilletOperator::ObjectHolder sideY(UtilityTest::SurfaceBody(box.sideY));
            const int signX = SideOfBody(HevKrRefPtr<HevKrTopBody>(sideX), Krx3DPoint(side, 0.5 * side, 0.5 * side),
                                         Krx3DVector(-1, 0, 0));
            const int signY = SideOfBody(HevKrRefPtr<HevKrTopBody>(sideY), Krx3DPoint(0.5 * side, side, 0.5 * side),
                                         Krx3DVector(0, -1, 0));
            HevKrRefPtr<BoxRun> upright = SetUpRun(sideX, sideY, signX, signY, r);
            int trimmed = -1;
            ASSERT_TRUE(upright->Run(trimmed));
            ASSERT_EQ(trimmed, 3);
            HevKrRefPtr<HevKrTopBody> sides(upright->filletResult);
            ASSERT_TRUE(sides);

            const HevKrTopFilletOperator::ObjectHolder top(UtilityTest::SurfaceBody(box.plate));
            const int signTop = SideOfBody(HevKrRefPtr<HevKrTopBody>(top), Krx3DPoint(0.5 * side, 0.5 * side, side),
                                           Krx3DVector(0, 0, -1));
            const int signSides = SideOfBody(sides, Krx3DPoint(side, 0.3 * side, 0.5 * side), Krx3DVector(-1, 0, 0));
            HevKrRefPtr<BoxRun> op = SetUpRun(top, HevKrTopFilletOperator::ObjectHolder(sides), signTop, signSides, r);
            const bool ran = op->Run(trimmed);
            std::string why;
            const ShellFigures peer = PeerThreeEdgeFillet(side, r, why);
            ASSERT_TRUE(why.empty()) << why;
            const double closedForm = 6.0 * (side - r) + 1.5 * M_PI * r;
            ShellFigures ours;
            if (ran && op->filletResult) {
                const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op->filletResult, why);
                ASSERT_FALSE(joined.IsNull()) << why;
                EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
                ours = FiguresOf(joined);
            }
            std::printf("two runs, side %g, r %g: run %d, trimmed %d; faces %d / %d (peer), shells %d; free boundary "
                        "%.4f / %.4f (peer) / %.4f (closed form)\n",
                        side, r, int(ran), trimmed, ours.faces, peer.faces, ours.shells, ours.freeBoundary,
                        peer.freeBoundary, closedForm);
            EXPECT_NEAR(peer.freeBoundary, closedForm, 1e-6 * closedForm);
            if (!ran) continue;  // refused: nothing to measure
            // The top and both sides are in the body, cut back where the
            // strips run.
            const double third = side / 3.0;
            ExpectTheCutCorner(op, trimmed, ours, peer, closedForm, side,
                               {Krx3DPoint(third, side - 0.5 * r, side), Krx3DPoint(side, side - 0.5 * r, third),
                                Krx3DPoint(side - 0.5 * r, side, third)},
                               0.05 * r);
        }
    }
}

namespace {

// The run with a first trimmed support that cannot be joined to anything:
// the cut's wire in its place.
class UnjoinableSupport : public BoxRun {
public:
    void TrimSupportsAlongContacts(RunLists& lists) override {
        BoxRun::TrimSupportsAlongContacts(lists);
        if (support1Trimmed) support1Trimmed = support1TrimWire;
    }
};

}  // namespace

// When the fillet cannot be joined with its trimmed supports, the run gives
// nothing and says why: no fillet alone, no trimmed support, and the
// supports as they were (the feature keeps them). It never hands out the
// strips, or a trimmed support, as the whole body. Either order of the join.
TEST_F(FilletBoxCorner, AJoinWithoutTheSupportsIsRefused) {
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "result orientation " << orientation);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        BoxCorner box = MakeConvexBoxCorner(40.0);
        const HevKrTopFilletOperator::ObjectHolder plate(UtilityTest::SurfaceBody(box.plate));
        HevKrRefPtr<UnjoinableSupport> op = SetUpRun<UnjoinableSupport>(
            plate, HevKrTopFilletOperator::ObjectHolder(box.sides), box.sign1, box.sign2, 4.0);
        op->SetResultOrientation(orientation, HevKrTopFilletOperator::ObjectHolder());
        int trimmed = -1;
        EXPECT_FALSE(op->Run(trimmed));
        EXPECT_EQ(trimmed, 0);
        EXPECT_FALSE(op->filletResult);
        EXPECT_FALSE(op->resultCopy);
        EXPECT_FALSE(op->support1Trimmed);
        EXPECT_FALSE(op->support2Trimmed);
        EXPECT_TRUE(fillet_pairs::Posted("FilletNotJoinedToSupports"));
        // The supports are the ones given, whole: the top's far corner and
        // a point of a side next to the edge the fillet would have cut.
        ASSERT_TRUE(op->support1.Get() == plate.Get());
        ASSERT_TRUE(op->support2.Get() == box.sides.Get());
        std::string why;
        const ShellFigures top = FiguresOf(fillet_peer::ShapeOfBody(plate, why));
        const ShellFigures sides = FiguresOf(fillet_peer::ShapeOfBody(box.sides, why));
        EXPECT_EQ(top.faces, 1);
        EXPECT_NEAR(top.freeBoundary, 4 * 40.0, 1e-6);
        EXPECT_EQ(sides.faces, 2);
        EXPECT_NEAR(sides.freeBoundary, 6 * 40.0, 1e-6);
    }
    HevKrErrorMsgHandler::Instance()->ClearMessages();
}

// Asked for curvature continuity, the strips' sections are no longer
// circular and the box corner's three-sided patch misses their tangency at
// every level (by about 4 degrees at level 2, 5 at level 1, its net folding);
// the corner is closed at either continuity by a patch of its own, one
// shell, never by that patch at a lower continuity.
TEST_F(FilletBoxCorner, ACornerClosesAtEitherContinuityNeverAtALowerOne) {
    for (const int continuity : {1, 2}) {
        SCOPED_TRACE(continuity);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        BoxCorner box = MakeBoxCorner();
        ASSERT_TRUE(box.sides);
        HevKrRefPtr<BoxRun> op = SetUpOnBox(box, kBoxRadius, continuity);
        int trimmed = -1;
        EXPECT_TRUE(op->Run(trimmed));
        EXPECT_EQ(trimmed, 3);
        EXPECT_FALSE(fillet_pairs::Posted("FilletCornerNotClosed"));
        std::string why;
        const ShellFigures result = FiguresOf(fillet_peer::ShapeOfBody(op->filletResult, why));
        EXPECT_EQ(result.shells, 1);
        EXPECT_EQ(result.faces, 6);
        EXPECT_FALSE(fillet_pairs::Posted("FilletCornerLowerContinuity"));
    }
}
