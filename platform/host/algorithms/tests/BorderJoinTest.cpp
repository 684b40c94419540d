// The join of breps against OpenCASCADE's sewing of the same faces: as many faces,
// shared and free edges and shells; every shared edge runs opposite ways in its two
// faces, lies on both within its tolerance (measured densely) and the result passes
// OpenCASCADE's checker. The cases join along exact, nearby, reversed and flipped
// edges, at corners of four faces, around a closed box, along a long edge against
// two short ones, and across a gap wider than the tolerance; and on the faces of test
// breps built through testing/breps: a box, a strip of bulging ruled patches and a
// rational cylinder in quarters. The gap the join measures between two edges it
// pairs is checked against a dense scan of both.
#include "platform/host/algorithms/src/zh_border_join.h"
#include "platform/host/algorithms/src/zh_border_ops.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/algorithms/tests/BorderTestSupport.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneFilletSupports.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// A bicubic patch of 6 x 6 control points over [x0, x0 + 1] x [y0, y0 + 1] with
// z = 0.2 sin(3x) cos(2y) at the control points; u runs along x (against x when
// uBackwards), v along y. `lift` raises the control points at x = x0 by that much.
std::unique_ptr<ON_Brep> Patch(double x0, double y0, bool uBackwards = false, double lift = 0.0)
{
    const int n = 6;
    ON_NurbsSurface s(3, false, 4, 4, n, n);
    s.MakeClampedUniformKnotVector(0, 1.0 / (n - 3));
    s.MakeClampedUniformKnotVector(1, 1.0 / (n - 3));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int col = uBackwards ? n - 1 - i : i;
            const double x = x0 + static_cast<double>(col) / (n - 1), y = y0 + static_cast<double>(j) / (n - 1);
            const double z = 0.2 * std::sin(3.0 * x) * std::cos(2.0 * y) + (col == 0 ? lift : 0.0);
            s.SetCV(i, j, ON_3dPoint(x, y, z));
        }
    auto b = std::make_unique<ON_Brep>();
    EXPECT_NE(b->NewFace(s), nullptr);
    b->SetTolerancesBoxesAndFlags();
    return b;
}

std::unique_ptr<ON_Brep> Flipped(std::unique_ptr<ON_Brep> b)
{
    b->Flip();
    return b;
}

// Shared edges have two faces, seams one face twice, free edges one face once.
struct Counts {
    int faces = 0, shared = 0, seams = 0, free = 0, shells = 0;
};

int Root(std::vector<int>& p, int i)
{
    while (p[static_cast<std::size_t>(i)] != i) i = p[static_cast<std::size_t>(i)];
    return i;
}

// OpenCASCADE's sewing of the breps' faces (converted each on its own).
Counts PeerCounts(const std::vector<const ON_Brep*>& breps, double tol)
{
    BRepBuilderAPI_Sewing sewing(tol);
    for (const ON_Brep* b : breps) {
        TopoDS_Shape s;
        EXPECT_TRUE(zh::ToShape(*b, tol, s));
        sewing.Add(s);
    }
    sewing.Perform();
    const TopoDS_Shape sewn = sewing.SewedShape();
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(sewn, TopAbs_FACE, faces);
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(sewn, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    Counts c;
    c.faces = faces.Extent();
    std::vector<int> parent(static_cast<std::size_t>(c.faces));
    std::iota(parent.begin(), parent.end(), 0);
    for (int i = 1; i <= edgeFaces.Extent(); ++i) {
        if (BRep_Tool::Degenerated(TopoDS::Edge(edgeFaces.FindKey(i)))) continue;
        std::vector<int> of;
        for (const TopoDS_Shape& f : edgeFaces(i)) {
            const int k = faces.FindIndex(f) - 1;
            if (std::find(of.begin(), of.end(), k) == of.end()) of.push_back(k);
        }
        const TopoDS_Edge& edge = TopoDS::Edge(edgeFaces.FindKey(i));
        if (of.size() == 1) {
            if (BRep_Tool::IsClosed(edge, TopoDS::Face(faces(of[0] + 1))))
                ++c.seams;
            else
                ++c.free;
        }
        if (of.size() == 2) {
            ++c.shared;
            parent[static_cast<std::size_t>(Root(parent, of[0]))] = Root(parent, of[1]);
        }
    }
    for (int f = 0; f < c.faces; ++f) c.shells += Root(parent, f) == f;
    return c;
}

// The largest distance, over 200 points along each trim of the edge, from the
// trim's point on its surface to the edge curve.
double DenseEdgeGap(const ON_Brep& b, const ON_BrepEdge& e)
{
    double worst = 0.0;
    for (int k = 0; k < e.m_ti.Count(); ++k) {
        const ON_BrepTrim& t = b.m_T[e.m_ti[k]];
        const ON_Interval d = t.Domain();
        for (int i = 0; i <= 200; ++i) {
            const ON_3dPoint uv = t.PointAt(d.ParameterAt(i / 200.0));
            const ON_3dPoint P = t.Face()->PointAt(uv.x, uv.y);
            double s = 0.0;
            EXPECT_TRUE(e.GetClosestPoint(P, &s));
            worst = std::max(worst, P.DistanceTo(e.PointAt(s)));
        }
    }
    return worst;
}

// +1 when the trim runs along its edge as its face's oriented boundary does.
int Sense(const ON_BrepTrim& t) { return (t.m_bRev3d ? -1 : 1) * (t.Face()->m_bRev ? -1 : 1); }

struct JoinCase {
    const char* name;
    std::function<std::vector<std::unique_ptr<ON_Brep>>()> make;
};

std::vector<std::unique_ptr<ON_Brep>> List(std::unique_ptr<ON_Brep> a, std::unique_ptr<ON_Brep> b,
                                           std::unique_ptr<ON_Brep> c = nullptr, std::unique_ptr<ON_Brep> d = nullptr)
{
    std::vector<std::unique_ptr<ON_Brep>> v;
    for (auto* p : {&a, &b, &c, &d})
        if (*p) v.push_back(std::move(*p));
    return v;
}

// Six separate faces around [0, 1]^3, some facing in, some out.
std::vector<std::unique_ptr<ON_Brep>> BoxFaces()
{
    using P = ON_3dPoint;
    std::vector<std::unique_ptr<ON_Brep>> v;
    v.push_back(bordertest::Quad(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0), P(1, 1, 0)));
    v.push_back(bordertest::Quad(P(0, 0, 1), P(1, 0, 1), P(0, 1, 1), P(1, 1, 1)));
    v.push_back(bordertest::Quad(P(0, 0, 0), P(1, 0, 0), P(0, 0, 1), P(1, 0, 1)));
    v.push_back(bordertest::Quad(P(0, 1, 0), P(0, 1, 1), P(1, 1, 0), P(1, 1, 1)));
    v.push_back(bordertest::Quad(P(0, 0, 0), P(0, 0, 1), P(0, 1, 0), P(0, 1, 1)));
    v.push_back(bordertest::Quad(P(1, 0, 0), P(1, 1, 0), P(1, 0, 1), P(1, 1, 1)));
    return v;
}

// Each face of a test brep described through testing/breps as a brep of its own, its
// edges' tolerances at least their gaps measured densely (a face's side may leave
// its edge curve by more than the builder says).
std::vector<std::unique_ptr<ON_Brep>> Separate(const OrvaneTestBreps::Description& d)
{
    const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    std::vector<std::unique_ptr<ON_Brep>> v;
    for (int fi = 0; fi < twins.brep->m_F.Count(); ++fi) {
        v.emplace_back(twins.brep->DuplicateFace(fi, false));
        if (!v.back()) {
            ADD_FAILURE() << "face " << fi;
            continue;
        }
        for (int ei = 0; ei < v.back()->m_E.Count(); ++ei) {
            ON_BrepEdge& e = v.back()->m_E[ei];
            e.m_tolerance = std::max(e.m_tolerance, DenseEdgeGap(*v.back(), e));
        }
    }
    return v;
}

// A closed rational cylinder of radius 3 and height 5 in four quarter faces (the last
// one meets the first across the surface's closing line), one of them flipped.
std::vector<std::unique_ptr<ON_Brep>> CylinderQuarters()
{
    OrvaneTestBreps::Description d;
    for (int q = 0; q < 4; ++q)
        d.faces.push_back(OrvaneTestBreps::Face{OrvaneTestBreps::CylinderSurface(3.0, 5.0),
                                                {OrvaneTestBreps::DomainLoop(q, 0.0, q + 1.0, 5.0)}});
    std::vector<std::unique_ptr<ON_Brep>> v = Separate(d);
    v[2]->Flip();
    return v;
}

// The faces of both supports of a fillet pair, each on its own.
std::vector<std::unique_ptr<ON_Brep>> SupportFaces(const OrvaneTestBreps::FilletPair& pair)
{
    std::vector<std::unique_ptr<ON_Brep>> v = Separate(pair.first);
    for (auto& b : Separate(pair.second)) v.push_back(std::move(b));
    return v;
}

// The sphere band of SphereCapOnFloor(1, 20, 10) in a floor whose hole is in three
// arcs from the band's seam (the band's closed edge against the arcs).
OrvaneTestBreps::FilletPair CapInAHoleOfThreeArcs()
{
    OrvaneTestBreps::FilletPair p = OrvaneTestBreps::SphereCapOnFloor(1, 20.0, 10.0);
    const double rho = std::sqrt(20.0 * 20.0 - 10.0 * 10.0) / 200.0, third = 2.0 * M_PI / 3.0;
    std::vector<OrvaneTestBreps::Curve2d>& hole = p.first.faces[0].loops[1].trims;
    hole.clear();
    for (int k = 0; k < 3; ++k) hole.push_back(OrvaneTestBreps::Arc2d(0.5, 0.5, rho, -third * k, -third * (k + 1)));
    p.name += ", the hole in three arcs";
    return p;
}

class BorderJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(BorderJoin, MakesWhatSewingMakesWithEveryEdgeOnBothFaces)
{
    const double tol = 0.01;
    const std::vector<std::unique_ptr<ON_Brep>> inputs = GetParam().make();
    std::vector<const ON_Brep*> in;
    ON_SimpleArray<ON_Brep*> array;
    double inputArea = 0.0;
    for (const auto& b : inputs) {
        in.push_back(b.get());
        array.Append(b.get());
        inputArea += bordertest::StandInArea(*b);
    }
    const Counts peer = PeerCounts(in, tol);
    ON_SimpleArray<ON_Brep*> joined;
    ASSERT_TRUE(zh::border::JoinMany(array, joined, tol)) << zh::border::LastReport().why;
    Counts ours;
    ours.shells = joined.Count();
    double area = 0.0;
    for (int i = 0; i < joined.Count(); ++i) {
        const ON_Brep& b = *joined[i];
        ASSERT_TRUE(b.IsValid());
        TopoDS_Shape shape;
        ASSERT_TRUE(zh::ToShape(b, tol, shape));
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        ours.faces += b.m_F.Count();
        area += bordertest::StandInArea(b);
        for (int ei = 0; ei < b.m_E.Count(); ++ei) {
            const ON_BrepEdge& e = b.m_E[ei];
            ours.free += e.m_ti.Count() == 1;
            if (e.m_ti.Count() != 2) continue;
            ++(b.m_T[e.m_ti[0]].Face() == b.m_T[e.m_ti[1]].Face() ? ours.seams : ours.shared);
            EXPECT_EQ(Sense(b.m_T[e.m_ti[0]]), -Sense(b.m_T[e.m_ti[1]])) << "edge " << ei;
            EXPECT_LE(DenseEdgeGap(b, e), std::max(e.m_tolerance, 1e-9) * 1.01 + 1e-9) << "edge " << ei;
        }
    }
    EXPECT_EQ(ours.faces, peer.faces);
    EXPECT_EQ(ours.shared, peer.shared);
    EXPECT_EQ(ours.seams, peer.seams);
    EXPECT_EQ(ours.free, peer.free);
    EXPECT_EQ(ours.shells, peer.shells);
    EXPECT_NEAR(area, inputArea, 1e-6 * inputArea);
    // The one-brep form answers a brep exactly when everything joins into one.
    std::unique_ptr<ON_Brep> one(zh::border::JoinOne(array, tol));
    EXPECT_EQ(one != nullptr, peer.shells == 1);
    bordertest::DeleteAll(joined);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BorderJoin,
    ::testing::Values(
        JoinCase{"Exact", [] { return List(Patch(0, 0), Patch(1, 0)); }},
        JoinCase{"WithinTolerance", [] { return List(Patch(0, 0), Patch(1, 0, false, 0.004)); }},
        JoinCase{"ReversedAndFlipped", [] { return List(Patch(0, 0), Flipped(Patch(1, 0, true))); }},
        JoinCase{"FourAtACorner",
                 [] {
                     return List(bordertest::PlaneFace(0, 1, 0, 1, 0), Flipped(bordertest::PlaneFace(1, 2, 0, 1, 0)),
                                 bordertest::PlaneFace(0, 1, 1, 2, 0), Flipped(bordertest::PlaneFace(1, 2, 1, 2, 0)));
                 }},
        JoinCase{"ClosedBox", [] { return BoxFaces(); }},
        JoinCase{"LongEdgeAgainstTwo",
                 [] {
                     return List(bordertest::PlaneFace(0, 2, 0, 1, 0), bordertest::PlaneFace(0, 1, 1, 2, 0),
                                 bordertest::PlaneFace(1, 2, 1, 2, 0));
                 }},
        JoinCase{"TestBoxFaces", [] { return Separate(OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::Box)); }},
        JoinCase{"BulgingStrip", [] { return Separate(OrvaneTestBreps::BulgingStrip(6)); }},
        JoinCase{"CylinderQuarters", [] { return CylinderQuarters(); }},
        JoinCase{"SphereBandInAHole",
                 [] { return SupportFaces(OrvaneTestBreps::SphereCapOnFloor(1, 20.0, 10.0)); }},
        JoinCase{"PostInAHole", [] { return SupportFaces(OrvaneTestBreps::PostInHoledFloor(1, 12.0)); }},
        JoinCase{"SphereBandInAHoleOfThreeArcs", [] { return SupportFaces(CapInAHoleOfThreeArcs()); }},
        JoinCase{"ApartByMoreThanTheTolerance",
                 [] { return List(bordertest::PlaneFace(0, 1, 0, 1, 0), bordertest::PlaneFace(1.05, 2, 0, 1, 0)); }}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Faces closing on themselves (a sphere band and a post, each one face along a seam)
// standing in a floor's hole, a closed edge or three arcs, against the band's closed
// edge: the join decides them alone, without handing them to sewing (the cases above
// check the result against sewing's).
TEST(BorderJoinAlone, PairsAClosedEdgeWithAHoleAndAFacesTwoSides)
{
    const OrvaneTestBreps::FilletPair pairs[] = {OrvaneTestBreps::SphereCapOnFloor(1, 20.0, 10.0),
                                                 OrvaneTestBreps::SphereCapOnFloor(1, 25.0, 5.0),
                                                 OrvaneTestBreps::PostInHoledFloor(1, 12.0), CapInAHoleOfThreeArcs()};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const std::vector<std::unique_ptr<ON_Brep>> faces = SupportFaces(pair);
        std::vector<const ON_Brep*> in;
        for (const auto& f : faces) in.push_back(f.get());
        std::unique_ptr<ON_Brep> joined;
        ASSERT_EQ(zh::border::JoinMatchingEdges(in, 0.01, joined), zh::border::EdgeJoin::kJoined);
        ASSERT_TRUE(joined->IsValid());
        int seams = 0;
        for (int ei = 0; ei < joined->m_E.Count(); ++ei) {
            const ON_BrepEdge& e = joined->m_E[ei];
            if (e.m_ti.Count() == 2 && joined->m_T[e.m_ti[0]].Face() == joined->m_T[e.m_ti[1]].Face()) {
                ++seams;
                EXPECT_EQ(joined->m_T[e.m_ti[0]].m_type, ON_BrepTrim::seam);
            }
        }
        EXPECT_GE(seams, 1);
    }
}

}  // namespace

namespace {

// A bicubic face over [x0, x0 + 1] x [0, 1] with nu x nv control points, z = amp
// sin(3x) cos(2y) at them; the column of control points at x = 1 (its first when the
// face lies right of x = 1, its last when left) is raised by lift[j] at its j-th point.
std::unique_ptr<ON_Brep> BorderFace(double x0, int nv, double amp, const std::vector<double>& lift)
{
    const int nu = 6;
    ON_NurbsSurface s(3, false, 4, 4, nu, nv);
    s.MakeClampedUniformKnotVector(0, 1.0 / (nu - 3));
    s.MakeClampedUniformKnotVector(1, 1.0 / (nv - 3));
    const int border = x0 < 1.0 ? nu - 1 : 0;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double x = x0 + static_cast<double>(i) / (nu - 1), y = static_cast<double>(j) / (nv - 1);
            double z = amp * std::sin(3.0 * x) * std::cos(2.0 * y);
            if (i == border && static_cast<std::size_t>(j) < lift.size()) z += lift[static_cast<std::size_t>(j)];
            s.SetCV(i, j, ON_3dPoint(x, y, z));
        }
    auto b = std::make_unique<ON_Brep>();
    EXPECT_NE(b->NewFace(s), nullptr);
    b->SetTolerancesBoxesAndFlags();
    return b;
}

// The brep's edge whose middle lies on x = 1.
const ON_BrepEdge* BorderEdge(const ON_Brep& b)
{
    for (int ei = 0; ei < b.m_E.Count(); ++ei) {
        const ON_BrepEdge& e = b.m_E[ei];
        if (std::fabs(e.PointAt(e.Domain().Mid()).x - 1.0) < 1e-9) return &e;
    }
    return nullptr;
}

// The largest distance from curve a to curve b by brute force: 2001 points along a,
// each against 1001 points along b, the nearest of them refined by a ternary search
// between its neighbours.
double DenseCurveGap(const ON_Curve& a, const ON_Curve& b)
{
    const int na = 2000, nb = 1000;
    const ON_Interval da = a.Domain(), db = b.Domain();
    std::vector<ON_3dPoint> bs(nb + 1);
    for (int j = 0; j <= nb; ++j) bs[static_cast<std::size_t>(j)] = b.PointAt(db.ParameterAt(static_cast<double>(j) / nb));
    double worst = 0.0;
    for (int i = 0; i <= na; ++i) {
        const ON_3dPoint P = a.PointAt(da.ParameterAt(static_cast<double>(i) / na));
        int best = 0;
        double nearest = bs[0].DistanceTo(P);
        for (int j = 1; j <= nb; ++j) {
            const double d = bs[static_cast<std::size_t>(j)].DistanceTo(P);
            if (d < nearest) nearest = d, best = j;
        }
        double lo = db.ParameterAt(static_cast<double>(std::max(best - 1, 0)) / nb);
        double hi = db.ParameterAt(static_cast<double>(std::min(best + 1, nb)) / nb);
        for (int it = 0; it < 40; ++it) {
            const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
            if (b.PointAt(m1).DistanceTo(P) < b.PointAt(m2).DistanceTo(P))
                hi = m2;
            else
                lo = m1;
        }
        worst = std::max(worst, std::min(nearest, b.PointAt(0.5 * (lo + hi)).DistanceTo(P)));
    }
    return worst;
}

struct GapCase {
    const char* name;
    int nvLeft, nvRight;  // control points along the border on each side
    double amp;           // the faces' waviness
    std::vector<double> lift;
};

std::vector<double> RoughLift(unsigned seed, int n, double amplitude)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-amplitude, amplitude);
    std::vector<double> lift(static_cast<std::size_t>(n));
    for (double& x : lift) x = u(rng);
    return lift;
}

std::vector<double> OneBump(int n, int at, double height)
{
    std::vector<double> lift(static_cast<std::size_t>(n), 0.0);
    lift[static_cast<std::size_t>(at)] = height;
    return lift;
}

std::vector<double> Ramp(int n, double top)
{
    std::vector<double> lift(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) lift[static_cast<std::size_t>(j)] = top * j / (n - 1);
    return lift;
}

// The join measures the gap between two edges it pairs (the joined edge's tolerance
// grows to it) as the largest a dense scan of both edges against each other finds,
// within a far smaller part of the tolerance than the tolerance itself; edges whose
// dense gap exceeds the tolerance are not joined. The edges run over different
// spans, lie on flat and wavy faces, coincide, part by a bump between samples, by a
// rough lift at every control point or by a ramp largest at an end.
TEST(BorderJoinGap, IsTheLargestADenseScanFinds)
{
    const double tol = 0.01;
    const GapCase cases[] = {
        {"coincident flat, other spans", 6, 9, 0.0, {}},
        {"coincident flat, same spans", 7, 7, 0.0, {}},
        {"wavy, other spans", 6, 9, 0.2, {}},
        {"one bump between samples", 6, 11, 0.0, OneBump(11, 4, 0.007)},
        {"one bump near an end, wavy", 6, 11, 0.2, OneBump(11, 1, 0.008)},
        {"rough lift", 8, 13, 0.0, RoughLift(7u, 13, 0.006)},
        {"rough lift, wavy", 5, 17, 0.2, RoughLift(11u, 17, 0.006)},
        {"rough lift, wavy, same spans", 9, 9, 0.2, RoughLift(23u, 9, 0.007)},
        {"ramp to an end", 6, 10, 0.2, Ramp(10, 0.009)},
        {"bump above the tolerance", 6, 11, 0.0, OneBump(11, 5, 0.02)},
        {"rough lift above the tolerance", 6, 13, 0.2, RoughLift(5u, 13, 0.03)},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ON_Brep> left = BorderFace(0.0, c.nvLeft, c.amp, {});
        const std::unique_ptr<ON_Brep> right = BorderFace(1.0, c.nvRight, c.amp, c.lift);
        const ON_BrepEdge* a = BorderEdge(*left);
        const ON_BrepEdge* b = BorderEdge(*right);
        ASSERT_TRUE(a && b);
        const double dense = std::max(DenseCurveGap(*a, *b), DenseCurveGap(*b, *a));
        const double inputs = std::max({a->m_tolerance, b->m_tolerance, 0.0});
        std::unique_ptr<ON_Brep> joined;
        const zh::border::EdgeJoin made = zh::border::JoinMatchingEdges({left.get(), right.get()}, tol, joined);
        if (dense > 1.001 * tol) {
            EXPECT_NE(made, zh::border::EdgeJoin::kJoined) << "dense gap " << dense;
            continue;
        }
        if (dense > 0.999 * tol) continue;  // either way within the scan's reach
        ASSERT_EQ(made, zh::border::EdgeJoin::kJoined) << "dense gap " << dense;
        int shared = 0;
        for (int ei = 0; ei < joined->m_E.Count(); ++ei) {
            const ON_BrepEdge& e = joined->m_E[ei];
            if (e.m_ti.Count() != 2) continue;
            ++shared;
            EXPECT_NEAR(e.m_tolerance, std::max(dense, inputs), 1e-7 + 1e-6 * dense) << "dense gap " << dense;
        }
        EXPECT_EQ(shared, 1);
    }
}

}  // namespace

namespace {

// A join's inputs found valid by one join are not checked again by the next while
// they stay as they were; an input broken after it was checked is refused as one
// broken the same way and never checked. Over inputs of several kinds, with each
// input in turn broken (its first vertex moved off its edges).
TEST(BorderJoinInputs, AnInputBrokenAfterAJoinIsRefusedByTheNext)
{
    const double tol = 0.01;
    const std::vector<std::pair<const char*, std::function<std::vector<std::unique_ptr<ON_Brep>>()>>> cases = {
        {"patches", [] { return List(Patch(0, 0), Patch(1, 0)); }},
        {"bulging strip", [] { return Separate(OrvaneTestBreps::BulgingStrip(4)); }},
        {"cylinder quarters", [] { return CylinderQuarters(); }},
    };
    auto arrayOf = [](const std::vector<std::unique_ptr<ON_Brep>>& breps) {
        ON_SimpleArray<ON_Brep*> array;
        for (const auto& b : breps) array.Append(b.get());
        return array;
    };
    auto breakIt = [](ON_Brep& b) { b.m_V[0].point.z += 0.5; };
    for (const auto& [name, make] : cases) {
        const std::vector<std::unique_ptr<ON_Brep>> inputs = make();
        ASSERT_GE(inputs.size(), 2u) << name;
        for (std::size_t broken = 0; broken < inputs.size(); ++broken) {
            SCOPED_TRACE(std::string(name) + ", input " + std::to_string(broken));
            const std::vector<std::unique_ptr<ON_Brep>> checked = make();
            std::unique_ptr<ON_Brep> first(zh::border::JoinOne(arrayOf(checked), tol));
            ASSERT_TRUE(first) << zh::border::LastReport().why;
            std::unique_ptr<ON_Brep> again(zh::border::JoinOne(arrayOf(checked), tol));
            ASSERT_TRUE(again) << zh::border::LastReport().why;
            EXPECT_EQ(again->m_F.Count(), first->m_F.Count());
            EXPECT_EQ(again->m_E.Count(), first->m_E.Count());
            // The same break on inputs never checked: what the join says of it.
            const std::vector<std::unique_ptr<ON_Brep>> fresh = make();
            breakIt(*fresh[broken]);
            EXPECT_FALSE(zh::border::JoinOne(arrayOf(fresh), tol));
            const std::string why = zh::border::LastReport().why;
            EXPECT_NE(why.find("not valid"), std::string::npos) << why;
            breakIt(*checked[broken]);
            EXPECT_FALSE(zh::border::JoinOne(arrayOf(checked), tol));
            EXPECT_EQ(zh::border::LastReport().why, why);
            // The join's result, checked when it was made, joins on as it is.
            ON_SimpleArray<ON_Brep*> onward;
            onward.Append(first.get());
            std::unique_ptr<ON_Brep> same(zh::border::JoinOne(onward, tol));
            ASSERT_TRUE(same) << zh::border::LastReport().why;
            EXPECT_EQ(same->m_F.Count(), first->m_F.Count());
        }
    }
}

}  // namespace

namespace {

// A face closing to a point (a fillet's strip pinched where its supports
// touch): a flat wedge, its apex a collapsed side, its two sides leaving the
// apex `degrees` apart, each side shared with a flat neighbour; the
// neighbours' far sides leave the apex too. Near the apex every side lies
// within the tolerance of the others, out to tol / sin(angle) from it.
std::vector<std::unique_ptr<ON_Brep>> WedgeWithNeighbours(double degrees, double length)
{
    const double h = 0.5 * degrees * M_PI / 180.0;
    const ON_3dPoint apex(0, 0, 0), A(length * std::cos(h), -length * std::sin(h), 0),
        B(length * std::cos(h), length * std::sin(h), 0);
    const ON_3dVector down(0, -0.5 * length, 0);
    return List(bordertest::Quad(apex, apex, A, B), bordertest::Quad(apex, A, apex + down, A + down),
                bordertest::Quad(apex, B, apex - down, B - down));
}

}  // namespace

// A wedge whose sides meet at its apex at an angle from 3 to 60 degrees,
// each side shared with a neighbour, at the join's tolerances: the join
// pairs the two sides with their neighbours' edges on its own (two shared
// edges, the rest free, one shell, as sewing the same faces gives), every
// shared edge within its tolerance of both faces. Two sides leaving one
// corner at an angle lie within the tolerance of each other near it, however
// small the angle; they are not edges running along each other. Edges that
// do (a short edge along a longer one from a corner both end at) are still
// left to sewing's cutting.
TEST(BorderJoinAlone, PairsTheSidesOfAFaceClosingToAPointWhateverTheirAngle)
{
    for (const double tol : {0.01, 0.001}) {
        for (const double degrees : {3.0, 5.5, 8.0, 12.0, 15.0, 30.0, 60.0}) {
            for (const double length : {1.0, 18.0}) {
                SCOPED_TRACE("apex " + std::to_string(degrees) + " degrees, sides " + std::to_string(length) +
                             " long, at " + std::to_string(tol));
                const std::vector<std::unique_ptr<ON_Brep>> faces = WedgeWithNeighbours(degrees, length);
                std::vector<const ON_Brep*> in;
                for (const auto& f : faces) in.push_back(f.get());
                const Counts peer = PeerCounts(in, tol);
                EXPECT_EQ(peer.shared, 2);
                std::unique_ptr<ON_Brep> joined;
                ASSERT_EQ(zh::border::JoinMatchingEdges(in, tol, joined), zh::border::EdgeJoin::kJoined);
                ASSERT_TRUE(joined->IsValid());
                Counts ours;
                ours.faces = joined->m_F.Count();
                for (int ei = 0; ei < joined->m_E.Count(); ++ei) {
                    const ON_BrepEdge& e = joined->m_E[ei];
                    ours.free += e.m_ti.Count() == 1;
                    if (e.m_ti.Count() != 2) continue;
                    ++ours.shared;
                    EXPECT_EQ(Sense(joined->m_T[e.m_ti[0]]), -Sense(joined->m_T[e.m_ti[1]])) << "edge " << ei;
                    EXPECT_LE(DenseEdgeGap(*joined, e), std::max(e.m_tolerance, 1e-9) * 1.01 + 1e-9) << "edge " << ei;
                }
                EXPECT_EQ(ours.faces, peer.faces);
                EXPECT_EQ(ours.shared, peer.shared);
                EXPECT_EQ(ours.free, peer.free);
            }
        }
    }
    const std::vector<std::unique_ptr<ON_Brep>> along =
        List(bordertest::PlaneFace(0, 2, 0, 1, 0), bordertest::PlaneFace(0, 1, 1, 2, 0));
    std::unique_ptr<ON_Brep> joined;
    EXPECT_EQ(zh::border::JoinMatchingEdges({along[0].get(), along[1].get()}, 0.01, joined),
              zh::border::EdgeJoin::kUndecided);
}
