// The regions RhinoIsPointOnFace keeps between calls: over many faces queried in an
// interleaved order, with copies that take regions over from their originals and with
// direct edits of the breps' arrays between queries, every answer must be the answer
// of a region built afresh for the face as it is at that moment. A new thread starts
// with no regions, so a thread per face and state gives the uncached answers.
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Query {
    double u, v, tol;
    bool boundaryCounts;
};

// A plane face of [-1, 1] x [-1, 1] with a round hole of radius 0.4 at (0.2, -0.1).
std::unique_ptr<ON_Brep> HoledPlane()
{
    auto brep = std::make_unique<ON_Brep>();
    ON_PlaneSurface plane(ON_Plane::World_xy);
    plane.SetExtents(0, ON_Interval(-1.0, 1.0), true);
    plane.SetExtents(1, ON_Interval(-1.0, 1.0), true);
    if (brep->NewFace(plane) == nullptr) return nullptr;
    ON_ArcCurve circle(ON_Circle(ON_3dPoint(0.2, -0.1, 0.0), 0.4));
    ON_SimpleArray<ON_Curve*> boundary;
    boundary.Append(&circle);
    if (!brep->NewPlanarFaceLoop(0, ON_BrepLoop::inner, boundary, true)) return nullptr;
    return brep;
}

// Points over the face's domain grown by a tenth on each side, and points a little off
// the trims on both sides, with tolerances from none to a few hundredths of the size.
std::vector<Query> QueriesFor(const ON_BrepFace& face, std::mt19937& rng, int count)
{
    const ON_Brep& brep = *face.Brep();
    const ON_Interval du = face.SurfaceOf()->Domain(0), dv = face.SurfaceOf()->Domain(1);
    double lo[3], hi[3];
    face.SurfaceOf()->GetBBox(lo, hi, false);
    const double size = ON_3dPoint(lo[0], lo[1], lo[2]).DistanceTo(ON_3dPoint(hi[0], hi[1], hi[2]));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double tols[] = {0.0, 1.0e-4 * size, 0.01 * size, 0.04 * size};
    std::vector<Query> out;
    for (int k = 0; k < count; ++k) {
        Query q;
        if (k % 2 == 0) {
            q.u = du.ParameterAt(-0.1 + 1.2 * unit(rng));
            q.v = dv.ParameterAt(-0.1 + 1.2 * unit(rng));
        } else {
            const ON_BrepLoop& loop = brep.m_L[face.m_li[static_cast<int>(unit(rng) * face.m_li.Count()) % face.m_li.Count()]];
            const ON_BrepTrim& trim = brep.m_T[loop.m_ti[static_cast<int>(unit(rng) * loop.m_ti.Count()) % loop.m_ti.Count()]];
            const ON_3dPoint p = trim.PointAt(trim.Domain().ParameterAt(unit(rng)));
            q.u = p.x + (unit(rng) - 0.5) * 0.02 * du.Length();
            q.v = p.y + (unit(rng) - 0.5) * 0.02 * dv.Length();
        }
        q.tol = tols[k % 4];
        q.boundaryCounts = (k / 4) % 2 == 0;
        out.push_back(q);
    }
    return out;
}

std::vector<char> Answers(const ON_BrepFace& face, const std::vector<Query>& queries)
{
    std::vector<char> out;
    for (const Query& q : queries) out.push_back(RhinoIsPointOnFace(face, q.tol, q.boundaryCounts, q.u, q.v) ? 1 : 0);
    return out;
}

std::vector<char> FreshAnswers(const ON_BrepFace& face, const std::vector<Query>& queries)
{
    std::vector<char> out;
    std::thread([&] { out = Answers(face, queries); }).join();
    return out;
}

// Bodies of every test kind, each also moved and scaled (other shapes) and copied as it
// is (the same shape at other addresses), and the holed plane with its copy.
std::vector<std::unique_ptr<ON_Brep>> Bodies(std::mt19937& rng)
{
    std::vector<std::unique_ptr<ON_Brep>> bodies;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
        bodies.push_back(std::make_unique<ON_Brep>(*tw.brep));
        bodies.push_back(std::make_unique<ON_Brep>(*tw.brep));
        for (int k = 0; k < 3; ++k) {
            auto moved = std::make_unique<ON_Brep>(*tw.brep);
            const ON_Xform x = ON_Xform::TranslationTransformation(ON_3dVector(unit(rng), unit(rng), unit(rng))) *
                               ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 0.5 + unit(rng));
            if (!moved->Transform(x)) return {};
            bodies.push_back(std::move(moved));
        }
    }
    std::unique_ptr<ON_Brep> plane = HoledPlane();
    if (!plane) return {};
    bodies.push_back(std::make_unique<ON_Brep>(*plane));
    bodies.push_back(std::move(plane));
    return bodies;
}

TEST(FaceQueryRegionCache, InterleavedQueriesOverManyFacesAnswerAsIfBuiltAfresh)
{
    std::mt19937 rng(5301);
    const std::vector<std::unique_ptr<ON_Brep>> bodies = Bodies(rng);
    ASSERT_FALSE(bodies.empty());
    struct FaceQueries {
        const ON_BrepFace* face;
        std::vector<Query> queries;
        std::vector<char> fresh;
    };
    std::vector<FaceQueries> all;
    for (const auto& b : bodies) {
        for (int fi = 0; fi < b->FaceCount(); ++fi) {
            FaceQueries fq{&b->m_F[fi], QueriesFor(b->m_F[fi], rng, 48), {}};
            fq.fresh = FreshAnswers(*fq.face, fq.queries);
            all.push_back(std::move(fq));
        }
    }
    ASSERT_GT(all.size(), 40u);
    // Each step asks one query of a face picked at random, so that lookups of many
    // faces alternate and copies keep taking the shared regions from one another.
    std::uniform_int_distribution<std::size_t> pick(0, all.size() - 1);
    int inside = 0, mismatches = 0;
    for (int step = 0; step < 6000; ++step) {
        const FaceQueries& fq = all[pick(rng)];
        const std::size_t k = static_cast<std::size_t>(step) % fq.queries.size();
        const Query& q = fq.queries[k];
        const bool a = RhinoIsPointOnFace(*fq.face, q.tol, q.boundaryCounts, q.u, q.v);
        inside += a ? 1 : 0;
        if (a != (fq.fresh[k] != 0)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    // Both answers occur often: the check is not of a constant.
    EXPECT_GT(inside, 600);
    EXPECT_LT(inside, 5400);
}

// A random run of direct edits of the breps' arrays and curves (which no counter sees)
// between queries: after every edit the face answers as a region built afresh for it,
// and the edits do change answers, so a region kept from before would be caught.
TEST(FaceQueryRegionCache, DirectEditsBetweenQueriesAreNeverAnsweredFromAStaleRegion)
{
    std::mt19937 rng(5302);
    std::vector<std::unique_ptr<ON_Brep>> bodies = Bodies(rng);
    ASSERT_FALSE(bodies.empty());
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> editKind(0, 5);
    int changed = 0;
    for (int step = 0; step < 120; ++step) {
        ON_Brep& brep = *bodies[static_cast<std::size_t>(unit(rng) * bodies.size()) % bodies.size()];
        const int fi = static_cast<int>(unit(rng) * brep.FaceCount()) % brep.FaceCount();
        const std::vector<Query> queries = QueriesFor(brep.m_F[fi], rng, 24);
        const std::vector<char> before = Answers(brep.m_F[fi], queries);
        ASSERT_EQ(before, FreshAnswers(brep.m_F[fi], queries)) << "step " << step;

        ON_BrepFace& face = brep.m_F[fi];
        ON_Surface* srf = brep.m_S[face.m_si];
        const ON_BrepLoop& outer = brep.m_L[face.m_li[0]];
        const int kind = editKind(rng);
        if (kind == 0) {
            // A trim curve scaled in place about its own start.
            const ON_BrepLoop& loop = brep.m_L[face.m_li[face.m_li.Count() - 1]];
            ON_Curve* c2 = brep.m_C2[brep.m_T[loop.m_ti[0]].m_c2i];
            ASSERT_TRUE(c2->Transform(ON_Xform::ScaleTransformation(c2->PointAtStart(), 0.6 + 0.3 * unit(rng))));
        } else if (kind == 1) {
            // The surface stretched in place (the trims stay, their images move).
            ASSERT_TRUE(srf->Transform(ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 1.5, 0.7, 1.0)));
        } else if (kind == 2 && face.m_li.Count() > 1) {
            // An inner loop dropped from the face.
            ASSERT_TRUE(face.m_li.Remove(face.m_li.Count() - 1));
        } else if (kind == 3 && ON_PlaneSurface::Cast(srf) != nullptr) {
            // A plane surface's extents or frame changed in place.
            ON_PlaneSurface& ps = *ON_PlaneSurface::Cast(srf);
            if (unit(rng) < 0.5) {
                ASSERT_TRUE(ps.SetExtents(0, ON_Interval(-1.0, 3.0)));
            } else {
                ps.m_plane = ON_Plane(ON_3dPoint(0.3, 0.0, 0.0), ON_3dVector(1, 0, 0.5), ON_3dVector(0, 1, 0));
            }
        } else if (kind == 4) {
            // The whole body replaced by the contents of another one at the same address.
            const ON_Brep& other = *bodies[static_cast<std::size_t>(unit(rng) * bodies.size()) % bodies.size()];
            if (&other != &brep) brep = other;
        } else {
            // An outer trim's curve moved a hair in place (its end no longer meets the
            // next trim's start: the loop is closed by a connecting edge).
            ON_Curve* c2 = brep.m_C2[brep.m_T[outer.m_ti[0]].m_c2i];
            ASSERT_NE(c2, nullptr);
            ASSERT_TRUE(c2->Transform(ON_Xform::TranslationTransformation(ON_3dVector(0.01, 0.0, 0.0))));
        }
        if (fi >= brep.FaceCount()) continue;
        const std::vector<char> after = Answers(brep.m_F[fi], queries);
        const std::vector<char> fresh = FreshAnswers(brep.m_F[fi], queries);
        ASSERT_EQ(after, fresh) << "step " << step << " edit " << kind;
        if (after != before) ++changed;
    }
    EXPECT_GT(changed, 20);
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A brep freed and another made where it lay is what a repeated operation on fresh
// copies meets: the same faces at the same addresses, of the same shape or of another.
// Here one brep object takes the contents of body A, of another shape B, and of A
// again, over and over: every answer is a fresh region's, and A's region, once built,
// is found again whatever lay at its faces' addresses meanwhile (found, a question of
// every face costs a small part of building; built afresh, about as much).
TEST(FaceQueryRegionCache, AFaceMadeWhereAFreedOneOfTheSameShapeLayIsAnsweredWithoutBuildingAgain)
{
    std::mt19937 rng(5303);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
        const ON_Brep a(*tw.brep);
        ON_Brep b(*tw.brep);
        ASSERT_TRUE(b.Transform(ON_Xform::ScaleTransformation(ON_3dPoint(0.1, 0.2, 0.3), 1.3, 0.8, 1.1)));
        // One question a face, of a point inside or beside its trims.
        std::vector<std::vector<Query>> queriesA, queriesB;
        for (int fi = 0; fi < a.FaceCount(); ++fi) queriesA.push_back(QueriesFor(a.m_F[fi], rng, 2));
        for (int fi = 0; fi < b.FaceCount(); ++fi) queriesB.push_back(QueriesFor(b.m_F[fi], rng, 2));
        // The answers of regions built afresh, each in a thread of its own.
        std::vector<std::vector<char>> freshA, freshB;
        for (int fi = 0; fi < a.FaceCount(); ++fi) freshA.push_back(FreshAnswers(a.m_F[fi], queriesA[fi]));
        for (int fi = 0; fi < b.FaceCount(); ++fi) freshB.push_back(FreshAnswers(b.m_F[fi], queriesB[fi]));
        // A thread with no regions yet.
        std::thread([&] {
            ON_Brep held(a);
            const ON_BrepFace* const first = &held.m_F[0];
            const auto ask = [&](const std::vector<std::vector<Query>>& queries,
                                 const std::vector<std::vector<char>>& fresh, const char* what) {
                const double start = ThreadSeconds();
                for (int fi = 0; fi < held.FaceCount(); ++fi) {
                    EXPECT_EQ(Answers(held.m_F[fi], queries[fi]), fresh[fi]) << OrvaneTestBreps::KindName(kind) << " " << what << " face " << fi;
                }
                return ThreadSeconds() - start;
            };
            double built = ask(queriesA, freshA, "A built");
            double again = 0.0;
            constexpr int kCycles = 12;
            for (int k = 0; k < kCycles; ++k) {
                held = b;
                ASSERT_EQ(&held.m_F[0], first) << "the faces moved: the case is not met";
                ask(queriesB, freshB, "B");
                held = a;
                ASSERT_EQ(&held.m_F[0], first);
                again += ask(queriesA, freshA, "A after B");
                // The same shape again, its curves and surfaces new objects.
                held = a;
                again += ask(queriesA, freshA, "A after A");
            }
            // Measured against the first build; the cycles' answers found, not built.
            EXPECT_LT(again / (2 * kCycles), 0.25 * built) << OrvaneTestBreps::KindName(kind) << ": built in " << built << " s";
        }).join();
    }
}

}  // namespace
