// The sample parameters a projector lays over its surface's knots are kept
// for the knot vectors asked for last: a projection from a start answers bit
// for bit as one made where nothing is kept (a thread of its own, whose kept
// samples start empty), on random surfaces of orders 2 to 6, rational too,
// over one to four spans, for points on, near and far from the surface; and
// after the knots change (a knot inserted, the order raised, the parameters
// reversed) the samples are those of the new knots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceBruteForce.h"

namespace projection_kept_samples_test {

struct Projected {
    bool ok = false;
    double uv[2] = {0.0, 0.0};
    int kind = -1;
};

Projected ProjectFrom(KrxNurbsDiPar& s, const Krx3DPoint& p, const double* start) {
    Projected out;
    KrxNormalProjOnSurf projection(p, &s);
    out.uv[0] = start[0];
    out.uv[1] = start[1];
    out.ok = projection.ProjectPointFrom(p, out.uv);
    out.uv[0] = projection.GetU();
    out.uv[1] = projection.GetV();
    out.kind = static_cast<int>(projection.GetFootKind());
    return out;
}

// The same projection on a thread of its own: nothing kept there.
Projected ProjectFromFresh(KrxNurbsDiPar& s, const Krx3DPoint& p, const double* start) {
    Projected out;
    std::thread([&] { out = ProjectFrom(s, p, start); }).join();
    return out;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Points on, near and far from s, each projected from a start beside its
// foot, warm and fresh; the number that differ.
int CompareProjections(KrxNurbsDiPar& s, std::mt19937& rng, int count, const std::string& what) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double rect[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
    int differ = 0;
    for (int k = 0; k < count; ++k) {
        const double uv[2] = {rect[0] + (rect[1] - rect[0]) * unit(rng), rect[2] + (rect[3] - rect[2]) * unit(rng)};
        double S[3], Su[3], Sv[3];
        s.EvaluateRaw(uv, true, true, S, Su, Sv);
        const double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2],
                             Su[0] * Sv[1] - Su[1] * Sv[0]};
        const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) + 1e-300;
        const double h = (k % 3 == 0 ? 0.0 : std::pow(10.0, -4.0 + 4.0 * unit(rng))) * (k % 2 == 0 ? 1.0 : -1.0);
        const Krx3DPoint p(S[0] + h * n[0] / ln, S[1] + h * n[1] / ln, S[2] + h * n[2] / ln);
        const double start[2] = {std::min(std::max(uv[0] + 0.05 * (unit(rng) - 0.5) * (rect[1] - rect[0]), rect[0]),
                                          rect[1]),
                                 std::min(std::max(uv[1] + 0.05 * (unit(rng) - 0.5) * (rect[3] - rect[2]), rect[2]),
                                          rect[3])};
        const Projected warm = ProjectFrom(s, p, start);
        const Projected fresh = ProjectFromFresh(s, p, start);
        if (warm.ok != fresh.ok || warm.kind != fresh.kind || !SameBits(warm.uv[0], fresh.uv[0]) ||
            !SameBits(warm.uv[1], fresh.uv[1])) {
            ++differ;
            ADD_FAILURE() << what << " point " << k << ": warm (" << warm.uv[0] << ", " << warm.uv[1] << ") "
                          << warm.ok << ", fresh (" << fresh.uv[0] << ", " << fresh.uv[1] << ") " << fresh.ok;
        }
    }
    return differ;
}

}  // namespace projection_kept_samples_test

using namespace projection_kept_samples_test;

TEST(ProjectionKeptSamples, ProjectionsFromAStartAnswerAsWhereNothingIsKept) {
    std::mt19937 rng(20270104);
    int index = 0;
    for (int order = 2; order <= 6; ++order) {
        for (int variant = 0; variant < 3; ++variant, ++index) {
            KrxSurfaceBruteForce::RandomSurfaceSpec spec;
            spec.orderU = order;
            spec.orderV = 2 + (order + index) % 5;
            spec.spansU = 1 + index % 4;
            spec.spansV = 1 + (index + 2) % 4;
            spec.kink = variant % 3;
            spec.rational = variant == 1;
            KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
            // Many projectors one after another on one surface: the kept
            // samples answer all but the first.
            EXPECT_EQ(CompareProjections(s, rng, 12, "order " + std::to_string(order) + " variant " +
                                                         std::to_string(variant)),
                      0);
        }
    }
}

TEST(ProjectionKeptSamples, AfterTheKnotsChangeTheSamplesAreTheNewKnots) {
    std::mt19937 rng(5);
    for (const bool rational : {false, true}) {
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        spec.orderU = 4;
        spec.orderV = 3;
        spec.spansU = 3;
        spec.spansV = 2;
        spec.rational = rational;
        KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        EXPECT_EQ(CompareProjections(s, rng, 8, "as made"), 0);
        // More control points along U: more samples there.
        s.InsertKnot(s.GetStartU() + 0.37 * (s.GetEndU() - s.GetStartU()), 1, 0);
        s.InsertKnot(s.GetStartU() + 0.61 * (s.GetEndU() - s.GetStartU()), 1, 0);
        EXPECT_EQ(CompareProjections(s, rng, 8, "knots inserted"), 0);
        ASSERT_TRUE(s.ElevateOrderV(2));
        EXPECT_EQ(CompareProjections(s, rng, 8, "order raised"), 0);
        s.ReverseU();
        EXPECT_EQ(CompareProjections(s, rng, 8, "reversed"), 0);
    }
}
