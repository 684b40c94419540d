// The pieces a surface's span tree keeps between searches (split nets,
// bound boxes, shapes and what the convexity test takes from a net) change
// no answer: on random surfaces of every order 2 to 6, rational too, with C0
// and C1 knot lines and poles, searches through the surface's own tree (which
// keeps what every search before worked out) answer bit for bit as searches
// through a tree made afresh for each point (which has nothing kept), for
// points walked along the surface as a curve's samples are, points off it
// along the normal near and far, points anywhere about it, with and without a
// start foot, and for the within-reach search at reaches on both sides of the
// nearest distance; past the tree's budget too; and after an edit the
// surface's next search answers for the edited surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/queries/KrxSurfaceNearest.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceBruteForce.h"

namespace kept_pieces_test {

using Status = KrxSurfaceNearestSearch::Status;

struct Answer {
    Status status = KrxSurfaceNearestSearch::kNotFound;
    double uv[2] = {-7.0, -7.0};
    double distance = -7.0;
    int visited = 0;
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Same(const Answer& a, const Answer& b) {
    return a.status == b.status && SameBits(a.uv[0], b.uv[0]) && SameBits(a.uv[1], b.uv[1]) &&
           SameBits(a.distance, b.distance) && a.visited == b.visited;
}

std::string Describe(const Answer& a) {
    char text[160];
    std::snprintf(text, sizeof text, "status %d uv (%.17g, %.17g) distance %.17g visited %d", int(a.status), a.uv[0],
                  a.uv[1], a.distance, a.visited);
    return text;
}

// kind 0: Run from no start; 1: Run from the start foot; 2: RunWithin reach.
Answer Ask(KrxNurbsDiPar& s, const KrxSurfaceSpanTree& tree, KrxSurfaceNearestSearch& search, const double* P,
           int kind, const double* start, double reach) {
    Answer a;
    if (kind == 0) {
        a.status = search.Run(s, tree, P, s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV(), a.uv, a.distance);
    } else if (kind == 1) {
        a.uv[0] = start[0];
        a.uv[1] = start[1];
        double X[3];
        s.EvaluateRaw(start, true, true, X);
        a.distance = std::sqrt((X[0] - P[0]) * (X[0] - P[0]) + (X[1] - P[1]) * (X[1] - P[1]) +
                               (X[2] - P[2]) * (X[2] - P[2]));
        a.status = search.Run(s, tree, P, s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV(), a.uv, a.distance);
    } else {
        a.status = search.RunWithin(s, tree, P, s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV(), reach, a.uv,
                                    a.distance);
    }
    a.visited = search.GetPiecesVisited();
    return a;
}

// A point of the surface at uv, moved along its normal by height (in units
// of the surface's size there).
void OffSurface(KrxNurbsDiPar& s, const double* uv, double height, double* P) {
    double S[3], Su[3], Sv[3];
    s.EvaluateRaw(uv, true, true, S, Su, Sv);
    const double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
    const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double h = ln > 0.0 ? height / ln : 0.0;
    for (int c = 0; c < 3; ++c) P[c] = S[c] + h * n[c];
}

struct Tally {
    int asked = 0;
    int differ = 0;
};

// Every kind of search at P through the surface's tree and through a fresh
// one, the start foot at start.
void Compare(KrxNurbsDiPar& s, const double* P, const double* start, KrxSurfaceNearestSearch& kept,
             KrxSurfaceNearestSearch& fresh, Tally& tally, const std::string& what) {
    const KrxSurfaceSpanTree& tree = *s.GetSpanTree();
    Answer nearest;
    for (int kind = 0; kind < 2; ++kind) {
        const Answer a = Ask(s, tree, kept, P, kind, start, 0.0);
        const KrxSurfaceSpanTree blank(s);
        const Answer b = Ask(s, blank, fresh, P, kind, start, 0.0);
        ++tally.asked;
        if (!Same(a, b)) {
            ++tally.differ;
            ADD_FAILURE() << what << " kind " << kind << ": kept " << Describe(a) << ", fresh " << Describe(b);
        }
        if (kind == 0) nearest = b;
    }
    if (nearest.status != KrxSurfaceNearestSearch::kFound) return;
    for (const double f : {0.5, 0.999999, 1.000001, 2.0}) {
        const double reach = f * nearest.distance;
        const Answer a = Ask(s, tree, kept, P, 2, start, reach);
        const KrxSurfaceSpanTree blank(s);
        const Answer b = Ask(s, blank, fresh, P, 2, start, reach);
        ++tally.asked;
        if (!Same(a, b)) {
            ++tally.differ;
            ADD_FAILURE() << what << " within " << f << ": kept " << Describe(a) << ", fresh " << Describe(b);
        }
    }
}

}  // namespace kept_pieces_test

using namespace kept_pieces_test;

TEST(SurfaceNearestKeptPieces, SearchesThroughAKeepingTreeAnswerAsAFreshTreeBitForBit) {
    std::mt19937 rng(20270104);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    KrxSurfaceNearestSearch kept;
    KrxSurfaceNearestSearch fresh;
    Tally tally;
    int index = 0;
    int keeping = 0;
    for (int order = 2; order <= 6; ++order) {
        for (int variant = 0; variant < 4; ++variant, ++index) {
            KrxSurfaceBruteForce::RandomSurfaceSpec spec;
            spec.orderU = order;
            spec.orderV = 2 + (order + index) % 5;
            spec.spansU = 1 + index % 3;
            spec.spansV = 1 + (index + 1) % 3;
            spec.kink = variant % 3;
            spec.rational = variant % 2 == 1;
            spec.poles = variant == 3 ? 1 + index % 2 : 0;
            KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
            const double rect[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
            const std::string what = "order " + std::to_string(spec.orderU) + "x" + std::to_string(spec.orderV) +
                                     " variant " + std::to_string(variant);
            // A walk along a curve of the surface, as a side's samples: the
            // points on it and just off it, each searched from the foot of
            // the point before.
            const double a0[2] = {rect[0] + (rect[1] - rect[0]) * unit(rng), rect[2] + (rect[3] - rect[2]) * unit(rng)};
            const double a1[2] = {rect[0] + (rect[1] - rect[0]) * unit(rng), rect[2] + (rect[3] - rect[2]) * unit(rng)};
            double before[2] = {a0[0], a0[1]};
            for (int i = 0; i <= 60; ++i) {
                const double t = i / 60.0;
                const double uv[2] = {a0[0] + t * (a1[0] - a0[0]) + 0.02 * std::sin(7.0 * t) * (rect[1] - rect[0]),
                                      a0[1] + t * (a1[1] - a0[1])};
                const double q[2] = {std::min(std::max(uv[0], rect[0]), rect[1]),
                                     std::min(std::max(uv[1], rect[2]), rect[3])};
                double P[3];
                OffSurface(s, q, i % 3 == 0 ? 0.0 : (i % 3 == 1 ? 1e-7 : -2e-3), P);
                Compare(s, P, before, kept, fresh, tally, what + " walk " + std::to_string(i));
                before[0] = q[0];
                before[1] = q[1];
            }
            // Off the surface along the normal, near and far, both sides; and
            // anywhere about it.
            for (int k = 0; k < 12; ++k) {
                const double uv[2] = {rect[0] + (rect[1] - rect[0]) * unit(rng),
                                      rect[2] + (rect[3] - rect[2]) * unit(rng)};
                double P[3];
                if (k < 8) {
                    OffSurface(s, uv, (k % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, -3.0 + 3.5 * unit(rng)), P);
                } else {
                    for (int c = 0; c < 3; ++c) P[c] = -3.0 + 8.0 * unit(rng);
                }
                Compare(s, P, uv, kept, fresh, tally, what + " point " + std::to_string(k));
            }
            const KrxSurfaceSpanTree& tree = *s.GetSpanTree();
            if (tree.Kept().size() > tree.GetPatches().size()) ++keeping;
            EXPECT_LE(tree.KeptPool().size(), KrxSurfaceSpanTree::kKeptBudget) << what;
        }
    }
    EXPECT_EQ(tally.differ, 0) << "of " << tally.asked;
    // The pieces were kept and searched again (not a tree that kept nothing).
    EXPECT_GE(keeping, 15);
}

TEST(SurfaceNearestKeptPieces, ATreePastItsBudgetStillAnswersAsAFreshOne) {
    // Many spans searched all over: the tree keeps pieces up to its budget and
    // works the rest out as it goes.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const bool rational : {false, true}) {
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        spec.orderU = 6;
        spec.orderV = 5;
        spec.spansU = 8;
        spec.spansV = 7;
        spec.rational = rational;
        spec.kink = 1;
        KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        const double rect[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
        KrxSurfaceNearestSearch kept;
        KrxSurfaceNearestSearch fresh;
        Tally tally;
        for (int k = 0; k < 400; ++k) {
            const double uv[2] = {rect[0] + (rect[1] - rect[0]) * unit(rng), rect[2] + (rect[3] - rect[2]) * unit(rng)};
            double P[3];
            OffSurface(s, uv, (k % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, -4.0 + 3.0 * unit(rng)), P);
            Compare(s, P, uv, kept, fresh, tally, std::string(rational ? "rational" : "plain") + " point " +
                                                      std::to_string(k));
        }
        EXPECT_EQ(tally.differ, 0) << "of " << tally.asked;
        const KrxSurfaceSpanTree& tree = *s.GetSpanTree();
        const std::size_t perPiece =
            (sizeof(KrxSurfaceSpanTree::KeptPiece) + sizeof(double) - 1) / sizeof(double);
        // Filled to near its budget, never past it.
        EXPECT_LE(tree.KeptPool().size() + tree.Kept().size() * perPiece, KrxSurfaceSpanTree::kKeptBudget);
        EXPECT_GT(tree.KeptPool().size() + tree.Kept().size() * perPiece, KrxSurfaceSpanTree::kKeptBudget / 2);
    }
}

TEST(SurfaceNearestKeptPieces, AfterAnEditTheSurfaceIsSearchedAsItIsNow) {
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const bool rational : {false, true}) {
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        spec.rational = rational;
        KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        const double rect[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
        KrxSurfaceNearestSearch kept;
        KrxSurfaceNearestSearch fresh;
        // Points near the middle control point, searched so that its pieces
        // are kept.
        std::vector<std::vector<double>> points;
        std::vector<double> distances;
        for (int k = 0; k < 20; ++k) {
            const double uv[2] = {rect[0] + (rect[1] - rect[0]) * (0.4 + 0.2 * unit(rng)),
                                  rect[2] + (rect[3] - rect[2]) * (0.4 + 0.2 * unit(rng))};
            double P[3];
            OffSurface(s, uv, 0.05 + 0.1 * unit(rng), P);
            points.push_back({P[0], P[1], P[2]});
            double found[2];
            double d = -1.0;
            ASSERT_EQ(kept.Run(s, *s.GetSpanTree(), P, rect[0], rect[1], rect[2], rect[3], found, d),
                      KrxSurfaceNearestSearch::kFound);
            distances.push_back(d);
        }
        ASSERT_GT(s.GetSpanTree()->Kept().size(), s.GetSpanTree()->GetPatches().size());
        // Lift the middle control point towards the points.
        Krx3DPoint q;
        const int i = s.GetNumberOfControlPointsU() / 2, j = s.GetNumberOfControlPointsV() / 2;
        s.GetControlPoint(i, j, q);
        s.SetControlPoint(i, j, Krx3DPoint(q[0], q[1], q[2] + 0.5));
        Tally tally;
        int moved = 0;
        for (std::size_t k = 0; k < points.size(); ++k) {
            const std::vector<double>& P = points[k];
            const double start[2] = {0.5 * (rect[0] + rect[1]), 0.5 * (rect[2] + rect[3])};
            Compare(s, P.data(), start, kept, fresh, tally, "after the edit");
            // Its answer is the edited surface's: against the dense reference.
            double found[2];
            double d = -1.0;
            ASSERT_EQ(kept.Run(s, *s.GetSpanTree(), P.data(), rect[0], rect[1], rect[2], rect[3], found, d),
                      KrxSurfaceNearestSearch::kFound);
            const double reference = KrxSurfaceBruteForce::NearestDistance(s, P.data(), rect);
            EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(d, reference)) << d << " against " << reference;
            // The edit moved the surface under the point: a kept answer from
            // before would be off.
            if (std::fabs(d - distances[k]) > 1e-3) ++moved;
        }
        EXPECT_EQ(tally.differ, 0) << "of " << tally.asked;
        EXPECT_GE(moved, 10);
    }
}
