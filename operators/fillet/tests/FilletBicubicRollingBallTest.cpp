// Fillets of constant radius between bicubic supports, set up as the fillet
// feature sets them up, measured densely against the rolling ball itself:
// with circular sections every point of the fillet lies on the surface the
// ball of radius r sweeps rolling between the supports (its centre found by
// OpenCASCADE's distances to both supports), the face's normal along the
// ball's; with either continuity the contact edges lie on their supports and
// the fillet is tangent to them there. The figures are held to the run's own
// tolerances: 0.01 in position, half a degree in normals.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <GeomLProp_SLProps.hxx>
#include <TopExp_Explorer.hxx>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletTwinRuns.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"

namespace {

class FilletBicubicRollingBall : public UtilityTest::FreshFactoryTest {};

using Holder = HevKrTopFilletOperator::ObjectHolder;

constexpr double kPosition = 0.01;                 // the feature's approximation tolerance
constexpr double kNormal = 0.5 * M_PI / 180.0;    // the run's normal tolerance

// A pair of supports in both forms: stand-in bodies for the run, OpenCASCADE
// faces for the measures.
struct Pair {
    std::string name;
    Holder first, second;
    int sign1 = 1, sign2 = 1;
    std::vector<TopoDS_Face> firstFaces, secondFaces;
};

Pair SEdge() {
    const OrvaneTestBreps::FilletTwins t = OrvaneTestBreps::BuildPair(OrvaneTestBreps::BicubicOnSEdge());
    Pair p;
    p.name = t.name;
    p.first = Holder(UtilityTest::BrepBody(*t.first.brep));
    p.second = Holder(UtilityTest::BrepBody(*t.second.brep));
    p.sign1 = t.sign1;
    p.sign2 = t.sign2;
    p.firstFaces = t.firstFaces;
    p.secondFaces = t.secondFaces;
    return p;
}

// The patches meeting along the x axis at 70 to 110 degrees.
Pair Patches() {
    const fillet_pairs::Supports s = fillet_pairs::BicubicPatches();
    Pair p;
    p.name = s.name;
    p.first = Holder(UtilityTest::SurfaceBody(s.s1));
    p.second = Holder(UtilityTest::SurfaceBody(s.s2));
    p.sign1 = s.sign1;
    p.sign2 = s.sign2;
    p.firstFaces = {fillet_peer::BicubicFace(*s.s1)};
    p.secondFaces = {fillet_peer::BicubicFace(*s.s2)};
    return p;
}

// The patches of Patches with the wall laid from x0 to x1 along the common
// edge (the x axis; the floor runs from 0 to 20 along it): a wall reaching
// past the floor at an end, stopping short of it, or both. The wall from 10
// to 30 is the fillet feature's document test's wall moved by 10 along the
// edge.
Pair PatchesWallAlong(double x0, double x1) {
    const double angles[4] = {70.0, 85.0, 100.0, 110.0};
    std::vector<double> wall;
    for (int i = 0; i < 4; ++i) {
        const double a = angles[i] * M_PI / 180.0;
        for (int j = 0; j < 4; ++j) {
            const double x = x0 + (x1 - x0) * i / 3.0, w = 15.0 * j / 3.0;
            const double lean = j == 0 ? 0.0 : 0.4 * std::cos(0.9 * i + 1.1 * j);
            wall.insert(wall.end(), {x + lean, w * std::cos(a), w * std::sin(a)});
        }
    }
    fillet_pairs::Supports s = fillet_pairs::BicubicPatches();
    s.s2 = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(wall, fillet_test::BezierKnots(4, 0.0, 20.0),
                                                                 fillet_test::BezierKnots(4, 0.0, 15.0), 3, false));
    s.sign2 = fillet_test::KeepsSide(*s.s2, 10, 7, std::vector<double>{0, 1, 0}.data()) ? 1 : -1;
    Pair p;
    p.name = "bicubic patches, the wall from " + std::to_string(int(x0)) + " to " + std::to_string(int(x1));
    p.first = Holder(UtilityTest::SurfaceBody(s.s1));
    p.second = Holder(UtilityTest::SurfaceBody(s.s2));
    p.sign1 = s.sign1;
    p.sign2 = s.sign2;
    p.firstFaces = {fillet_peer::BicubicFace(*s.s1)};
    p.secondFaces = {fillet_peer::BicubicFace(*s.s2)};
    return p;
}

// Of the free edges of the fillet's faces in the whole result (fillet and
// trimmed supports joined), the largest distance of an edge's end to the
// nearer support face (OpenCASCADE's distance to the bounded face): a
// fillet's free boundary is its end sections, spanning from one support to
// the other, so both ends of every such edge lie on a support. A contact
// run on past a support's limit leaves a free edge whose far end lies off
// both. The fillet's faces are those of the result whose surface lies off
// both supports at the middle of the face's parameters (a strip's middle
// lies a share of the radius off them).
struct FreeEnds {
    bool converted = false;
    int shells = 0, filletFreeEdges = 0;
    double freeBoundary = 0.0, farthest = 0.0;
    gp_Pnt where;
    std::vector<gp_Pnt> freeMiddles;  // of every free edge of the result
};

FreeEnds FreeEndsOf(const HevKrTopFilletOperator::ObjectHolder& result, const Pair& pair) {
    FreeEnds out;
    const fillet_figures::Figures f = fillet_figures::FiguresOf(result);
    if (!f.converted) return out;
    out.converted = true;
    out.shells = f.shells;
    out.freeBoundary = f.freeBoundary;
    out.freeMiddles = f.freeMiddles;
    std::vector<TopoDS_Face> supports = pair.firstFaces;
    supports.insert(supports.end(), pair.secondFaces.begin(), pair.secondFaces.end());
    const auto toSupports = [&](const gp_Pnt& p) {
        double d = 1e300;
        const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(p);
        for (const TopoDS_Face& face : supports) {
            BRepExtrema_DistShapeShape distance(v, face);
            if (distance.IsDone() && distance.NbSolution() > 0) d = std::min(d, distance.Value());
        }
        return d;
    };
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(f.shape, TopAbs_EDGE, TopAbs_FACE, owners);
    for (int k = 1; k <= owners.Extent(); ++k) {
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(k));
        if (BRep_Tool::Degenerated(edge) || owners.FindFromIndex(k).Extent() != 1) continue;
        const TopoDS_Face face = TopoDS::Face(owners.FindFromIndex(k).First());
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        if (toSupports(BRepAdaptor_Surface(face).Value(0.5 * (u0 + u1), 0.5 * (v0 + v1))) < 0.05) continue;
        ++out.filletFreeEdges;
        const BRepAdaptor_Curve c(edge);
        for (const double t : {c.FirstParameter(), c.LastParameter()}) {
            const gp_Pnt q = c.Value(t);
            const double d = toSupports(q);
            if (d > out.farthest) out.farthest = d, out.where = q;
        }
    }
    return out;
}

// Of the fillet faces' edges that lie on a support (their middle within 0.05
// of it), the largest distance to that support and the largest angle between
// the fillet's normal and the support's, as lines, over 201 samples an edge;
// the number of such edges.
struct Contacts {
    int edges = 0;
    double distance = 0.0, angle = 0.0;
    gp_Pnt where;       // where the distance is largest
    gp_Pnt angleWhere;  // where the angle is
};

// Given the middles of the free edges of the whole result (fillet and
// trimmed supports joined), an edge whose middle is one of them is an end
// section's piece, left free there, and no contact.
Contacts ContactsOf(const std::vector<TopoDS_Face>& fillet, const Pair& pair,
                    const std::vector<gp_Pnt>* freeMiddles = nullptr) {
    Contacts out;
    for (const std::vector<TopoDS_Face>* support : {&pair.firstFaces, &pair.secondFaces}) {
        std::vector<Handle(Geom_Surface)> surfaces;
        for (const TopoDS_Face& f : *support) surfaces.push_back(BRep_Tool::Surface(f));
        for (const TopoDS_Face& face : fillet) {
            const BRepAdaptor_Surface s(face);
            for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
                const TopoDS_Edge edge = TopoDS::Edge(e.Current());
                if (BRep_Tool::Degenerated(edge)) continue;
                const BRepAdaptor_Curve c(edge);
                const BRepAdaptor_Curve2d c2(edge, face);
                const double t0 = c.FirstParameter(), t1 = c.LastParameter();
                gp_Pnt foot;
                if (!fillet_twins::ball_detail::FootInside(*support, surfaces, c.Value(0.5 * (t0 + t1)), foot) ||
                    foot.Distance(c.Value(0.5 * (t0 + t1))) > 0.05) {
                    continue;
                }
                if (freeMiddles != nullptr &&
                    std::any_of(freeMiddles->begin(), freeMiddles->end(), [&](const gp_Pnt& m) {
                        return m.Distance(c.Value(0.5 * (t0 + t1))) < 1e-5;
                    })) {
                    continue;
                }
                ++out.edges;
                for (int k = 0; k <= 200; ++k) {
                    const double t = t0 + (t1 - t0) * k / 200.0;
                    const gp_Pnt q = c.Value(t);
                    // Ends may lie on a support's border: the nearest point over the
                    // whole surface there.
                    double d = 1e300;
                    gp_Dir supportNormal;
                    bool normal = false;
                    for (const Handle(Geom_Surface)& g : surfaces) {
                        GeomAPI_ProjectPointOnSurf projection(q, g);
                        if (projection.NbPoints() < 1 || projection.LowerDistance() >= d) continue;
                        d = projection.LowerDistance();
                        double u, v;
                        projection.LowerDistanceParameters(u, v);
                        GeomLProp_SLProps props(g, u, v, 1, 1e-12);
                        normal = props.IsNormalDefined();
                        if (normal) supportNormal = props.Normal();
                    }
                    if (d > out.distance) out.where = q;
                    out.distance = std::max(out.distance, d);
                    gp_Pnt p;
                    gp_Dir n;
                    const gp_Pnt2d uv = c2.Value(t);
                    if (!normal || !fillet_figures::FaceNormal(s, face, uv.X(), uv.Y(), p, n)) continue;
                    const double turn = std::acos(std::min(1.0, std::fabs(n.Dot(supportNormal))));
                    if (turn > out.angle) out.angleWhere = q;
                    out.angle = std::max(out.angle, turn);
                }
            }
        }
    }
    return out;
}

TEST_F(FilletBicubicRollingBall, CircularSectionsLieOnTheBallsSurfaceAndContactsOnTheSupports) {
    struct Case {
        Pair (*pair)();
        double r;
        int continuity;
        // Set up as the S-edge pair's bench rows are (the run's defaults, the
        // fillet's ends held by the supports' ends) instead of as the feature.
        bool heldEnds = false;
    };
    const Case cases[] = {
        {SEdge, 1.0, 1},   {SEdge, 3.0, 1},   {SEdge, 5.0, 1},   {SEdge, 7.0, 1},        {Patches, 2.0, 1},
        {Patches, 5.0, 1}, {SEdge, 3.0, 2},   {SEdge, 6.0, 2},   {Patches, 4.0, 2},      {SEdge, 3.0, 1, true},
        {SEdge, 7.0, 1, true},
    };
    for (const Case& c : cases) {
        const Pair pair = c.pair();
        SCOPED_TRACE(testing::Message() << pair.name << ", r " << c.r << ", continuity " << c.continuity
                                        << (c.heldEnds ? ", ends held" : ""));
        HevKrRefPtr<HevKrTopFilletOperator310> op;
        int trimmed = 0;
        if (c.heldEnds) {
            op = fillet_twins::TwinOperator(OrvaneTestBreps::BuildPair(OrvaneTestBreps::BicubicOnSEdge()), c.r, true);
            ASSERT_TRUE(op->Run(trimmed));
        } else {
            const fillet_feature::FeatureRun run =
                fillet_feature::RunAsTheFeature(pair.first, pair.second, pair.sign1, pair.sign2, c.r, c.continuity);
            ASSERT_TRUE(run.ran);
            op = run.op;
            trimmed = run.trimmed;
        }
        EXPECT_EQ(trimmed, 3);
        TopoDS_Shape shape;
        const ON_Brep* fillet = op->resultCopy ? OperatorTest::BrepOf(op->resultCopy.Get()) : nullptr;
        ASSERT_TRUE(fillet != nullptr && zh::ToShape(*fillet, 1e-6, shape));
        const std::vector<TopoDS_Face> faces = fillet_twins::FacesOf(shape);
        ASSERT_FALSE(faces.empty());
        const Contacts contacts = ContactsOf(faces, pair);
        std::printf("%-34s r %g c%d%s: contacts %d, off the supports %.2e, normals apart %.3f deg", pair.name.c_str(), c.r,
                    c.continuity, c.heldEnds ? " held" : "", contacts.edges, contacts.distance, contacts.angle * 180.0 / M_PI);
        EXPECT_GE(contacts.edges, 2);
        EXPECT_LE(contacts.distance, kPosition);
        EXPECT_LE(contacts.angle, kNormal);
        if (c.continuity == 1) {
            const fillet_twins::BallDeviation ball =
                fillet_twins::OffTheBall(faces, pair.firstFaces, pair.secondFaces, c.r, 80, 13);
            std::printf(", off the ball %.2e at (%.2f %.2f %.2f), normal off %.3f deg, %d samples", ball.position,
                        ball.wherePosition.X(), ball.wherePosition.Y(), ball.wherePosition.Z(),
                        ball.normal * 180.0 / M_PI, ball.samples);
            EXPECT_GT(ball.samples, 500);
            EXPECT_LE(ball.position, kPosition);
            EXPECT_LE(ball.normal, kNormal);
        }
        std::printf("\n");
    }
}

// On the S-edge pair at radius 2 with its ends held, the strip first fitted
// turns from a support by a hair more than the angle tolerance along its rail
// (the fit's own dense figure), and the run is built with closer fits. That
// run stands as any: its contacts on the supports and tangent to them, its
// faces on the rolling ball's surface, all measured in OpenCASCADE. And the
// first fit's figure tells the closer fits at once: the run costs about what
// a run at a neighbouring radius with no closer fit does (1.6 times the r 4
// run, measured; trimming and joining the first fit's result before refusing
// it cost 2.8 times). Timed on the thread's own clock, the least of three
// runs of each in turn, so that tests running beside it do not count.
TEST_F(FilletBicubicRollingBall, AFitWhoseRailsPartFromTheSupportsIsMadeCloserWithoutTrimmingItFirst) {
    const auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
    };
    const Pair pair = SEdge();
    const OrvaneTestBreps::FilletTwins twins = OrvaneTestBreps::BuildPair(OrvaneTestBreps::BicubicOnSEdge());
    double closer = 1e300, plain = 1e300;
    for (int k = 0; k < 3; ++k) {
        for (const double r : {2.0, 4.0}) {
            SCOPED_TRACE(testing::Message() << "r " << r << ", run " << k);
            HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, r, true);
            int trimmed = 0;
            const double start = threadMs();
            const bool built = op->Run(trimmed);
            (r == 2.0 ? closer : plain) = std::min(r == 2.0 ? closer : plain, threadMs() - start);
            ASSERT_TRUE(built);
            EXPECT_EQ(trimmed, 3);
            if (k > 0) continue;
            TopoDS_Shape shape;
            const ON_Brep* fillet = op->resultCopy ? OperatorTest::BrepOf(op->resultCopy.Get()) : nullptr;
            ASSERT_TRUE(fillet != nullptr && zh::ToShape(*fillet, 1e-6, shape));
            const std::vector<TopoDS_Face> faces = fillet_twins::FacesOf(shape);
            ASSERT_FALSE(faces.empty());
            const Contacts contacts = ContactsOf(faces, pair);
            EXPECT_GE(contacts.edges, 2);
            EXPECT_LE(contacts.distance, kPosition);
            EXPECT_LE(contacts.angle, kNormal);
            const fillet_twins::BallDeviation ball =
                fillet_twins::OffTheBall(faces, pair.firstFaces, pair.secondFaces, r, 80, 13);
            EXPECT_GT(ball.samples, 500);
            EXPECT_LE(ball.position, kPosition);
            EXPECT_LE(ball.normal, kNormal);
        }
    }
    EXPECT_LE(closer, 2.1 * plain) << "r 2 " << closer << " ms, r 4 " << plain << " ms";
}

}  // namespace

// Set up as the host's dialog sets it up (the ends cut at the supports'
// limits, one domain, see AsTheHostsDialog), at the feature's and at the
// dialog's tolerances, each run gives the whole result, or it answers false
// naming why and hands nothing out: no fillet, no trimmed support. A whole
// result, measured in OpenCASCADE against the supports' own faces: its
// contacts on the supports and tangent to them, and every free edge of the
// fillet ending on a support (its end sections span between them; an end
// that ran on past a support's limit lies off it). Pairs of both kinds: the
// S-edge pair, whose floor ends where the wall's end leans past it, and the
// patches with the wall along the whole floor, reaching past it at one end
// or both, or stopping short of it. The S-edge pair at r 3 with curvature
// continuity once came back with its end cut beyond the floor's limit, its
// contact running 2.9 off the floor there, answered as success.
TEST_F(FilletBicubicRollingBall, AsTheHostsDialogSetsTheRunUpEachRunIsOnItsSupportsOrRefusedNamingWhy) {
    struct Case {
        std::function<Pair()> pair;
        double r;
        int continuity;
    };
    const std::function<Pair()> shifted = [] { return PatchesWallAlong(10.0, 30.0); };
    const std::function<Pair()> before = [] { return PatchesWallAlong(-6.0, 14.0); };
    const std::function<Pair()> inside = [] { return PatchesWallAlong(4.0, 16.0); };
    const std::function<Pair()> beyond = [] { return PatchesWallAlong(-4.0, 24.0); };
    std::vector<Case> cases = {{SEdge, 1.0, 1},   {SEdge, 3.0, 1},   {SEdge, 5.0, 1},   {SEdge, 3.0, 2},
                               {SEdge, 6.0, 2},   {Patches, 2.0, 1}, {Patches, 5.0, 1}, {Patches, 3.0, 2},
                               {Patches, 4.0, 2}};
    for (const std::function<Pair()>& make : {shifted, before, inside, beyond}) {
        for (const Case& c : std::vector<Case>{{make, 1.0, 1}, {make, 3.0, 1}, {make, 5.0, 1}, {make, 2.0, 2},
                                               {make, 4.0, 2}}) {
            cases.push_back(c);
        }
    }
    for (const bool dialogs : {false, true}) {
        for (const Case& c : cases) {
            const Pair pair = c.pair();
            SCOPED_TRACE(testing::Message() << pair.name << ", r " << c.r << ", continuity " << c.continuity
                                            << (dialogs ? ", the dialog's tolerances" : ", the feature's"));
            const fillet_feature::FeatureRun run = fillet_feature::RunAsTheHostsDialog(
                pair.first, pair.second, pair.sign1, pair.sign2, c.r, c.continuity, dialogs);
            const std::string said = fillet_feature::ErrorsSaid();
            std::printf("%-48s r %g c%d%s: %s", pair.name.c_str(), c.r, c.continuity, dialogs ? " dialog" : "",
                        run.ran ? "built" : ("refused " + said).c_str());
            if (!run.ran) {
                std::printf("\n");
                EXPECT_EQ(run.trimmed, 0);
                EXPECT_FALSE(said.empty()) << "refused without a reason";
                EXPECT_FALSE(run.op->filletResult);
                EXPECT_FALSE(run.op->assembledResult);
                EXPECT_FALSE(run.op->support1Trimmed);
                EXPECT_FALSE(run.op->support2Trimmed);
                continue;
            }
            EXPECT_EQ(run.trimmed, 3);
            TopoDS_Shape shape;
            const ON_Brep* fillet = run.op->resultCopy ? OperatorTest::BrepOf(run.op->resultCopy.Get()) : nullptr;
            ASSERT_TRUE(fillet != nullptr && zh::ToShape(*fillet, 1e-6, shape));
            const FreeEnds ends = FreeEndsOf(run.op->filletResult, pair);
            const Contacts contacts = ContactsOf(fillet_twins::FacesOf(shape), pair, &ends.freeMiddles);
            std::printf(", contacts %d, off the supports %.2e at (%.2f %.2f %.2f), normals apart %.3f deg at (%.2f %.2f %.2f); "
                        "%d shells, free boundary %.3f, %d free fillet edges, an end %.2e off at (%.2f %.2f %.2f)\n",
                        contacts.edges, contacts.distance, contacts.where.X(), contacts.where.Y(), contacts.where.Z(),
                        contacts.angle * 180.0 / M_PI, contacts.angleWhere.X(), contacts.angleWhere.Y(),
                        contacts.angleWhere.Z(), ends.shells, ends.freeBoundary, ends.filletFreeEdges,
                        ends.farthest, ends.where.X(), ends.where.Y(), ends.where.Z());
            EXPECT_GE(contacts.edges, 2);
            EXPECT_LE(contacts.distance, kPosition);
            EXPECT_LE(contacts.angle, kNormal);
            ASSERT_TRUE(ends.converted);
            EXPECT_EQ(ends.shells, 1);
            EXPECT_GE(ends.filletFreeEdges, 2);
            EXPECT_LE(ends.farthest, kPosition);
        }
    }
}
