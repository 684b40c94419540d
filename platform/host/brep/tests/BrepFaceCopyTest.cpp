// Copies of some faces of a brep: the same brep, element by element, as the
// whole brep copied with the other faces deleted and the rest compacted.
#include "platform/host/brep/tests/BrepTestSupport.h"
#include "operators/fillet/tests/FilletChainPairs.h"
#include "testing/breps/OrvaneFilletSupports.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The copy by deletion over the whole brep: the other faces go without
// their edges, then the edges they alone used, then the vertices left
// without edges with the trims along no edge at them; the unused vertices
// are culled and everything compacted.
std::unique_ptr<ON_Brep> ByDeletion(const ON_Brep& b, const std::vector<int>& picked)
{
    std::unique_ptr<ON_Brep> r(new ON_Brep(b));
    std::vector<int> touched;
    for (int i = 0; i < r->m_F.Count(); ++i) {
        if (std::find(picked.begin(), picked.end(), i) != picked.end() || r->m_F[i].m_face_index != i) continue;
        for (int k = 0; k < r->m_F[i].m_li.Count(); ++k) {
            const ON_BrepLoop* l = r->m_L.At(r->m_F[i].m_li[k]);
            for (int j = 0; l && j < l->m_ti.Count(); ++j)
                if (const ON_BrepTrim* t = r->m_T.At(l->m_ti[j])) touched.push_back(t->m_ei);
        }
        r->DeleteFace(r->m_F[i], false);
    }
    for (int ei : touched) {
        ON_BrepEdge* e = r->m_E.At(ei);
        if (!e || e->m_edge_index != ei || e->m_ti.Count() != 0) continue;
        const int ends[2] = {e->m_vi[0], e->m_vi[1]};
        r->DeleteEdge(*e, false);
        for (int vi : ends)
            if (ON_BrepVertex* v = r->m_V.At(vi))
                if (v->m_vertex_index == vi && v->m_ei.Count() == 0) r->DeleteVertex(*v);
    }
    r->CullUnusedVertices();
    return r;
}

std::string List(const ON_SimpleArray<int>& x)
{
    std::string s;
    for (int k = 0; k < x.Count(); ++k) s += std::to_string(x[k]) + ",";
    return s;
}

void SameBox(const ON_BoundingBox& a, const ON_BoundingBox& b)
{
    EXPECT_EQ(a.IsValid(), b.IsValid());
    if (!a.IsValid() || !b.IsValid()) return;
    EXPECT_EQ(a.m_min.DistanceTo(b.m_min), 0.0);
    EXPECT_EQ(a.m_max.DistanceTo(b.m_max), 0.0);
}

// Same curve: same kind and domain, the same points at many parameters.
void SameCurve(const ON_Curve* a, const ON_Curve* b)
{
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    EXPECT_EQ(a->ClassId(), b->ClassId());
    EXPECT_EQ(a->Domain()[0], b->Domain()[0]);
    EXPECT_EQ(a->Domain()[1], b->Domain()[1]);
    for (int k = 0; k <= 16; ++k) {
        const double t = a->Domain().ParameterAt(k / 16.0);
        EXPECT_EQ(a->PointAt(t).DistanceTo(b->PointAt(t)), 0.0);
    }
}

void SameSurface(const ON_Surface* a, const ON_Surface* b)
{
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    EXPECT_EQ(a->ClassId(), b->ClassId());
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(a->Domain(d)[0], b->Domain(d)[0]);
        EXPECT_EQ(a->Domain(d)[1], b->Domain(d)[1]);
    }
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            const double u = a->Domain(0).ParameterAt(i / 6.0), v = a->Domain(1).ParameterAt(j / 6.0);
            EXPECT_EQ(a->PointAt(u, v).DistanceTo(b->PointAt(u, v)), 0.0);
        }
}

// Every field of every element, the links to the copy's own geometry, and
// the geometry itself.
void SameBrep(const ON_Brep& a, const ON_Brep& b)
{
    ASSERT_EQ(a.m_V.Count(), b.m_V.Count());
    ASSERT_EQ(a.m_E.Count(), b.m_E.Count());
    ASSERT_EQ(a.m_T.Count(), b.m_T.Count());
    ASSERT_EQ(a.m_L.Count(), b.m_L.Count());
    ASSERT_EQ(a.m_F.Count(), b.m_F.Count());
    ASSERT_EQ(a.m_C2.Count(), b.m_C2.Count());
    ASSERT_EQ(a.m_C3.Count(), b.m_C3.Count());
    ASSERT_EQ(a.m_S.Count(), b.m_S.Count());
    EXPECT_EQ(brep_test::BrokenLink(a), "");
    for (int i = 0; i < a.m_C2.Count(); ++i) SameCurve(a.m_C2[i], b.m_C2[i]);
    for (int i = 0; i < a.m_C3.Count(); ++i) SameCurve(a.m_C3[i], b.m_C3[i]);
    for (int i = 0; i < a.m_S.Count(); ++i) SameSurface(a.m_S[i], b.m_S[i]);
    for (int i = 0; i < a.m_V.Count(); ++i) {
        const ON_BrepVertex &x = a.m_V[i], &y = b.m_V[i];
        EXPECT_EQ(x.m_vertex_index, y.m_vertex_index);
        EXPECT_EQ(List(x.m_ei), List(y.m_ei));
        EXPECT_EQ(x.m_tolerance, y.m_tolerance);
        EXPECT_EQ(x.Point().DistanceTo(y.Point()), 0.0);
        EXPECT_EQ(x.Brep(), &a);
    }
    for (int i = 0; i < a.m_E.Count(); ++i) {
        const ON_BrepEdge &x = a.m_E[i], &y = b.m_E[i];
        EXPECT_EQ(x.m_edge_index, y.m_edge_index);
        EXPECT_EQ(x.m_c3i, y.m_c3i);
        EXPECT_EQ(x.m_vi[0], y.m_vi[0]);
        EXPECT_EQ(x.m_vi[1], y.m_vi[1]);
        EXPECT_EQ(List(x.m_ti), List(y.m_ti));
        EXPECT_EQ(x.m_tolerance, y.m_tolerance);
        EXPECT_EQ(x.Domain()[0], y.Domain()[0]);
        EXPECT_EQ(x.Domain()[1], y.Domain()[1]);
        EXPECT_EQ(x.ProxyCurveDomain()[0], y.ProxyCurveDomain()[0]);
        EXPECT_EQ(x.ProxyCurveDomain()[1], y.ProxyCurveDomain()[1]);
        EXPECT_EQ(x.ProxyCurveIsReversed(), y.ProxyCurveIsReversed());
        EXPECT_EQ(x.ProxyCurve(), a.m_C3[x.m_c3i]);
        EXPECT_EQ(x.Brep(), &a);
    }
    for (int i = 0; i < a.m_T.Count(); ++i) {
        const ON_BrepTrim &x = a.m_T[i], &y = b.m_T[i];
        EXPECT_EQ(x.m_trim_index, y.m_trim_index);
        EXPECT_EQ(x.m_c2i, y.m_c2i);
        EXPECT_EQ(x.m_ei, y.m_ei);
        EXPECT_EQ(x.m_li, y.m_li);
        EXPECT_EQ(x.m_vi[0], y.m_vi[0]);
        EXPECT_EQ(x.m_vi[1], y.m_vi[1]);
        EXPECT_EQ(x.m_bRev3d, y.m_bRev3d);
        EXPECT_EQ(x.m_type, y.m_type);
        EXPECT_EQ(x.m_iso, y.m_iso);
        EXPECT_EQ(x.m_tolerance[0], y.m_tolerance[0]);
        EXPECT_EQ(x.m_tolerance[1], y.m_tolerance[1]);
        SameBox(x.m_pbox, y.m_pbox);
        EXPECT_EQ(x.Domain()[0], y.Domain()[0]);
        EXPECT_EQ(x.Domain()[1], y.Domain()[1]);
        EXPECT_EQ(x.ProxyCurveIsReversed(), y.ProxyCurveIsReversed());
        EXPECT_EQ(x.ProxyCurve(), a.m_C2[x.m_c2i]);
        EXPECT_EQ(x.Brep(), &a);
    }
    for (int i = 0; i < a.m_L.Count(); ++i) {
        const ON_BrepLoop &x = a.m_L[i], &y = b.m_L[i];
        EXPECT_EQ(x.m_loop_index, y.m_loop_index);
        EXPECT_EQ(List(x.m_ti), List(y.m_ti));
        EXPECT_EQ(x.m_type, y.m_type);
        EXPECT_EQ(x.m_fi, y.m_fi);
        SameBox(x.m_pbox, y.m_pbox);
        EXPECT_EQ(x.Brep(), &a);
    }
    for (int i = 0; i < a.m_F.Count(); ++i) {
        const ON_BrepFace &x = a.m_F[i], &y = b.m_F[i];
        EXPECT_EQ(x.m_face_index, y.m_face_index);
        EXPECT_EQ(List(x.m_li), List(y.m_li));
        EXPECT_EQ(x.m_si, y.m_si);
        EXPECT_EQ(x.m_bRev, y.m_bRev);
        EXPECT_EQ(x.ProxySurface(), a.m_S[x.m_si]);
        EXPECT_EQ(x.Brep(), &a);
    }
}

struct Body {
    std::string name;
    std::unique_ptr<ON_Brep> brep;
};

// Bodies of many kinds: shared edges (the box, a fold's floor in strips),
// holes, a seam (cylinder, torus), a collapsed side (cone, sphere), faces
// deleted in the middle (with and without their edges: the second leaves
// edges of no face) and a loose edge of no face at all.
std::vector<Body> Bodies()
{
    std::vector<Body> out;
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds())
        out.push_back({OrvaneTestBreps::KindName(kind), std::move(OrvaneTestBreps::Make(kind).brep)});
    const OrvaneTestBreps::FilletPair fold = OrvaneTestBreps::Fold(90.0, 6);
    out.push_back({"fold floor", std::move(OrvaneTestBreps::Build(fold.first).brep)});
    const OrvaneTestBreps::FilletPair post = OrvaneTestBreps::PostInHoledFloor(4, 12.0);
    out.push_back({"holed floor", std::move(OrvaneTestBreps::Build(post.first).brep)});
    out.push_back({"post", std::move(OrvaneTestBreps::Build(post.second).brep)});

    auto mixed = [] {
        std::unique_ptr<ON_Brep> b = brep_test::SquareWithHole(2.0, 0.5);
        std::unique_ptr<ON_Surface> s[] = {std::unique_ptr<ON_Surface>(brep_test::Cylinder(1.0, 2.0)),
                                           std::unique_ptr<ON_Surface>(brep_test::Cone(1.0, 1.5)),
                                           std::unique_ptr<ON_Surface>(brep_test::WavyPatch()),
                                           std::unique_ptr<ON_Surface>(brep_test::Torus(3.0, 1.0)),
                                           std::unique_ptr<ON_Surface>(brep_test::Revolution(
                                               {{0, -1, 1}, {1, -1, 0.70710678118654746}, {1, 0, 1},
                                                {1, 1, 0.70710678118654746}, {0, 1, 1}}))};
        for (auto& srf : s)
            if (!b->NewFace(*srf)) return std::unique_ptr<ON_Brep>();
        b->m_F[2].m_bRev = true;
        return b;
    };
    out.push_back({"mixed", mixed()});
    {
        std::unique_ptr<ON_Brep> b = mixed();
        if (b) b->DeleteFace(b->m_F[1], true);
        out.push_back({"mixed, a face deleted", std::move(b)});
    }
    {
        std::unique_ptr<ON_Brep> b = std::move(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep);
        if (b) b->DeleteFace(b->m_F[2], false);
        out.push_back({"box, a face deleted without its edges", std::move(b)});
    }
    {
        std::unique_ptr<ON_Brep> b = mixed();
        if (b) {
            const int c3 = b->AddEdgeCurve(new ON_LineCurve(ON_3dPoint(5, 5, 5), ON_3dPoint(6, 5, 5)));
            ON_BrepVertex& v0 = b->NewVertex(ON_3dPoint(5, 5, 5), 0.0);
            ON_BrepVertex& v1 = b->NewVertex(ON_3dPoint(6, 5, 5), 0.0);
            b->NewEdge(v0, v1, c3);
        }
        out.push_back({"mixed and a loose edge", std::move(b)});
    }
    return out;
}

}  // namespace

// Every single face, every pair of neighbours in both orders, a face picked
// twice, and a random choice of faces in a random order with repeats: each
// copy is the copy by deletion, element for element, and valid.
TEST(BrepFaceCopy, PickedFacesAreTheBrepWithTheOthersDeleted)
{
    std::mt19937 rng(11);
    for (const Body& body : Bodies()) {
        SCOPED_TRACE(body.name);
        ASSERT_TRUE(body.brep);
        const ON_Brep& b = *body.brep;
        std::vector<int> live;
        for (int i = 0; i < b.m_F.Count(); ++i)
            if (b.m_F[i].m_face_index == i) live.push_back(i);
        ASSERT_GE(live.size(), 1u);
        std::vector<std::vector<int>> picks;
        for (size_t k = 0; k < live.size(); ++k) {
            picks.push_back({live[k]});
            if (k + 1 < live.size()) {
                picks.push_back({live[k], live[k + 1]});
                picks.push_back({live[k + 1], live[k]});
            }
        }
        picks.push_back({live[0], live[0]});
        for (int r = 0; r < 4; ++r) {
            std::vector<int> p;
            for (size_t k = 0; k < live.size() + 1; ++k)
                if (rng() % 2) p.push_back(live[rng() % live.size()]);
            if (p.empty()) p.push_back(live.back());
            picks.push_back(p);
        }
        picks.push_back(live);
        for (const std::vector<int>& p : picks) {
            std::string trace;
            for (int fi : p) trace += std::to_string(fi) + " ";
            SCOPED_TRACE(trace);
            std::unique_ptr<ON_Brep> sub(b.SubBrep(static_cast<int>(p.size()), p.data()));
            ASSERT_TRUE(sub);
            std::unique_ptr<ON_Brep> reference = ByDeletion(b, p);
            SameBrep(*sub, *reference);
            ON_TextLog log;
            EXPECT_EQ(sub->IsValid(&log), reference->IsValid()) << log.Text();
            // Into a given brep (its content replaced) the same.
            ON_Brep into(b);
            EXPECT_EQ(b.SubBrep(static_cast<int>(p.size()), p.data(), &into), &into);
            SameBrep(into, *reference);
        }
    }
}

// A bad list answers null and leaves a given brep as it was: no faces, a
// face out of range, a deleted face among good ones.
TEST(BrepFaceCopy, BadListsAnswerNull)
{
    std::unique_ptr<ON_Brep> b = std::move(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep);
    ASSERT_TRUE(b);
    const int n = b->m_F.Count();
    const int good[1] = {0};
    EXPECT_EQ(b->SubBrep(0, good), nullptr);
    EXPECT_EQ(b->SubBrep(1, nullptr), nullptr);
    const int outside[2] = {0, n};
    const int negative[2] = {1, -1};
    EXPECT_EQ(b->SubBrep(2, outside), nullptr);
    EXPECT_EQ(b->SubBrep(2, negative), nullptr);
    b->DeleteFace(b->m_F[1], true);
    const int deleted[2] = {0, 1};
    ON_Brep into(*b);
    EXPECT_EQ(b->SubBrep(2, deleted, &into), nullptr);
    EXPECT_EQ(into.m_F.Count(), b->m_F.Count());
    EXPECT_EQ(into.m_E.Count(), b->m_E.Count());
}

namespace {

// The supports of chains a fillet runs along, each cut across the chain
// into strips: folds of two angles, a floor under a cylindrical wall and a
// bicubic pair, in 4 and 16 strips, both sides.
std::vector<Body> ChainSupports()
{
    namespace tb = OrvaneTestBreps;
    std::vector<Body> out;
    for (int strips : {4, 16}) {
        const std::string in = " in " + std::to_string(strips) + " strips";
        for (double angle : {60.0, 120.0}) {
            const tb::FilletPair fold = tb::Fold(angle, strips);
            out.push_back({fold.name + " floor" + in, std::move(tb::Build(fold.first).brep)});
            out.push_back({fold.name + " wall" + in, std::move(tb::Build(fold.second).brep)});
        }
        for (const tb::FilletPair& whole : {fillet_chain_pairs::FloorAndCylinderWall(40.0), tb::BicubicOnSEdge()}) {
            const tb::FilletPair pair = fillet_chain_pairs::PairInStrips(whole, strips);
            out.push_back({pair.name + ", first", std::move(tb::Build(pair.first).brep)});
            out.push_back({pair.name + ", second", std::move(tb::Build(pair.second).brep)});
        }
    }
    return out;
}

double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
}

}  // namespace

// A brep looked at once for copies of its faces one by one gives for every
// face the copy SubBrep makes of it and the copy by deletion over the whole
// brep, element by element: on chains' supports in strips (made of faces
// alone) and on bodies that are not (a face deleted without its edges, a
// loose edge), which are copied by deletion; a bad index answers null.
TEST(BrepFaceCopy, CopiesOfABrepLookedAtOnceAreItsOneFaceSubBreps)
{
    std::vector<Body> bodies = ChainSupports();
    for (Body& body : Bodies()) bodies.push_back(std::move(body));
    for (const Body& body : bodies) {
        SCOPED_TRACE(body.name);
        ASSERT_TRUE(body.brep);
        const ON_Brep& b = *body.brep;
        const ON_BrepFaceCopies copies(b);
        EXPECT_EQ(&copies.Brep(), &b);
        int live = 0;
        for (int fi = 0; fi < b.m_F.Count(); ++fi) {
            if (b.m_F[fi].m_face_index != fi) {
                EXPECT_EQ(std::unique_ptr<ON_Brep>(copies.Copy(fi)), nullptr);
                continue;
            }
            ++live;
            SCOPED_TRACE(fi);
            std::unique_ptr<ON_Brep> copy(copies.Copy(fi));
            ASSERT_TRUE(copy);
            std::unique_ptr<ON_Brep> fresh(b.SubBrep(1, &fi));
            ASSERT_TRUE(fresh);
            SameBrep(*copy, *fresh);
            SameBrep(*copy, *ByDeletion(b, {fi}));
            EXPECT_EQ(copy->IsValid(), fresh->IsValid());
        }
        EXPECT_GE(live, 1);
        EXPECT_EQ(std::unique_ptr<ON_Brep>(copies.Copy(-1)), nullptr);
        EXPECT_EQ(std::unique_ptr<ON_Brep>(copies.Copy(b.m_F.Count())), nullptr);
    }
}

// A brep changed after the look (a loose edge added, which makes it no
// longer one of faces alone; a face deleted with its edges) is looked at
// again: each copy is still the copy by deletion of the brep as it stands.
TEST(BrepFaceCopy, CopiesOfABrepChangedAfterTheLookAreThoseOfTheBrepAsItStands)
{
    namespace tb = OrvaneTestBreps;
    for (int change = 0; change < 2; ++change) {
        SCOPED_TRACE(change == 0 ? "a loose edge added" : "a face deleted");
        std::unique_ptr<ON_Brep> b = std::move(tb::Build(tb::Fold(90.0, 5).first).brep);
        ASSERT_TRUE(b);
        const ON_BrepFaceCopies copies(*b);
        if (change == 0) {
            const int c3 = b->AddEdgeCurve(new ON_LineCurve(ON_3dPoint(5, 5, 5), ON_3dPoint(6, 5, 5)));
            ON_BrepVertex& v0 = b->NewVertex(ON_3dPoint(5, 5, 5), 0.0);
            ON_BrepVertex& v1 = b->NewVertex(ON_3dPoint(6, 5, 5), 0.0);
            b->NewEdge(v0, v1, c3);
        } else {
            b->DeleteFace(b->m_F[2], true);
        }
        for (int fi = 0; fi < b->m_F.Count(); ++fi) {
            if (b->m_F[fi].m_face_index != fi) continue;
            SCOPED_TRACE(fi);
            std::unique_ptr<ON_Brep> copy(copies.Copy(fi));
            ASSERT_TRUE(copy);
            SameBrep(*copy, *ByDeletion(*b, {fi}));
        }
    }
}

// Copying every face of a fold's floor in 64 and in 256 strips: four times
// the faces cost about four times as much (where each copy looked at the
// whole brep, sixteen). Thread CPU time, the least of three, with a wide
// margin.
TEST(BrepFaceCopy, CopyingEveryFaceOfABrepCostsInProportionToItsFaces)
{
    namespace tb = OrvaneTestBreps;
    std::unique_ptr<ON_Brep> small = std::move(tb::Build(tb::Fold(90.0, 64).first).brep);
    std::unique_ptr<ON_Brep> large = std::move(tb::Build(tb::Fold(90.0, 256).first).brep);
    ASSERT_TRUE(small && large);
    const auto timed = [](const ON_Brep& b, double& best) {
        const double start = ThreadMs();
        const ON_BrepFaceCopies copies(b);
        int made = 0;
        for (int fi = 0; fi < b.m_F.Count(); ++fi) made += std::unique_ptr<ON_Brep>(copies.Copy(fi)) ? 1 : 0;
        best = std::min(best, ThreadMs() - start);
        return made;
    };
    double a = 1e300, c = 1e300;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(timed(*small, a), small->m_F.Count());
        EXPECT_EQ(timed(*large, c), large->m_F.Count());
    }
    EXPECT_LE(c, 8.0 * a) << "64 faces " << a << " ms, 256 faces " << c << " ms";
}
