// Patch-box cache of a surface: boxes bound their patches, patch layout and
// lookups, copy and release through the surface, pair search against brute
// force, and refusal of surfaces and steps it cannot sample.
#include <gtest/gtest.h>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfacePatchBoxes.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Bilinear flat rectangle [0, a] x [0, b] in the plane z = 0.
KrxNurbsDiPar FlatRectangle(double a, double b) {
    // The net is listed with V running fastest: (0, 0), (0, b), (a, 0), (a, b). U therefore runs
    // along x and V along y, and with both domains [0, 1] a parameter pair (u, v) lies at (a * u,
    // b * v, 0). The expected box corners and parameters in the tests rest on this layout.
    const std::vector<double> net = {0, 0, 0, 0, b, 0, a, 0, 0, a, b, 0};
    return KrxNurbsDiPar(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
}

// Order 5 in U and order 3 in V with an interior U knot of multiplicity
// order - 1 (a crease: C0) and a simple interior V knot.
KrxNurbsDiPar CreasedQuintic() {
    // The control point count per direction is the sum of the multiplicities without the first: 4
    // + 5 = 9 in U and 1 + 3 = 4 in V. The net loops below must produce exactly 9 x 4 points, so a
    // changed multiplicity means changed loop bounds.
    const double ku[3] = {0.0, 0.6, 1.0};
    const int mu[3] = {5, 4, 5};
    const double kv[3] = {0.0, 0.5, 1.0};
    const int mv[3] = {3, 1, 3};
    std::vector<double> net;
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.push_back(0.4 * i + 0.05 * j);
            net.push_back(0.5 * j + 0.1 * std::sin(0.8 * i));
            // Row 4 is the one the surface passes through at u = 0.6, because the knot there has
            // multiplicity order - 1. Lowering that row by 0.5 puts a real fold on the surface,
            // not just a knot where one would be allowed.
            net.push_back(0.6 * std::cos(0.9 * i + 0.5 * j) - (i == 4 ? 0.5 : 0.0));
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(5, 3, ku, mu), KrxKnotVector(3, 3, kv, mv), 3, false);
}

// Order 6 in both directions, single span, non-rational.
KrxNurbsDiPar Sextic() {
    // An order 6 direction with a single span has exactly six control points, hence the 6 x 6 net.
    // The domains [0, 2] and [-1, 1] differ from each other and from [0, 1], so a mix-up of U and
    // V or an assumed unit domain shows up.
    std::vector<double> net;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            net.push_back(0.5 * i);
            net.push_back(0.5 * j);
            net.push_back(0.4 * std::sin(1.7 * i - 0.6 * j) + 0.1 * i * j / 5.0);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(6, 0.0, 2.0, 0.001), KrxKnotVector(6, -1.0, 1.0, 0.001), 3, false);
}

// Biquadratic rational single patch whose middle control point carries a
// heavy weight, so that the surface runs close to it in a sharp bulge.
KrxNurbsDiPar HeavyWeightBulge() {
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The points are stored as (w * x, w * y, w * z, w). At the middle of the patch the
            // weights blend to 0.25 * 60 = 15 for the centre, 4 * 0.125 * 0.3 = 0.15 for the edges
            // and 4 * 0.0625 = 0.25 for the corners, so z = 15 * 2 / 15.4, about 1.95, just under
            // the control point at 2.
            const double w = (i == 1 && j == 1) ? 60.0 : (i == 1 || j == 1 ? 0.3 : 1.0);
            const double z = (i == 1 && j == 1) ? 2.0 : 0.0;
            net.push_back(w * i);
            net.push_back(w * j);
            net.push_back(w * z);
            net.push_back(w);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4, true);
}

// One surface with the arguments for its cache build. The surface is held as a factory, so every
// test that walks the list builds its own and cannot disturb another.
struct ShapeCase {
    std::string name;
    std::function<KrxNurbsDiPar()> make;
    double step;
    bool withDerivatives;
};

std::vector<ShapeCase> ShapeCases() {
    // These arrays are static because the lambdas below name them without capturing them and are
    // called after this function has returned.
    static const double centre[3] = {0.3, -0.2, 0.5};
    static const double base[3] = {1.0, 0.0, -1.0};
    return {
        {"wavy bicubic, fine", [] { return SurfaceShapes::WavyBicubic(); }, 0.35, false},
        {"wavy bicubic, coarse", [] { return SurfaceShapes::WavyBicubic(); }, 1.1, true},
        {"uneven rational", [] { return SurfaceShapes::UnevenRational(); }, 0.4, true},
        {"sphere octant", [] { return SurfaceShapes::SphereOctant(2.0, centre); }, 0.5, false},
        {"sphere octant, one patch", [] { return SurfaceShapes::SphereOctant(2.0, centre); }, 10.0, false},
        {"heavy weight bulge", [] { return HeavyWeightBulge(); }, 10.0, false},
        {"heavy weight bulge, fine", [] { return HeavyWeightBulge(); }, 0.5, false},
        {"uneven rational, one patch", [] { return SurfaceShapes::UnevenRational(); }, 10.0, false},
        {"cylinder quarter", [] { return SurfaceShapes::CylinderQuarter(1.5, 3.0, base); }, 0.6, true},
        {"bilinear rectangle", [] { return FlatRectangle(3.0, 2.0); }, 0.7, false},
        {"creased quintic", [] { return CreasedQuintic(); }, 0.45, false},
        {"sextic", [] { return Sextic(); }, 0.6, true},
    };
}

// The box is widened by eps on both sides of every axis, so a point exactly on a face counts as
// inside. Callers need a box that is not empty, since the corners are read without a check.
bool Inside(const Krx3DBox& box, const double* p, double eps) {
    double lo[3];
    double hi[3];
    box.GetCorners(lo, hi);
    for (int c = 0; c < 3; ++c) {
        if (p[c] < lo[c] - eps || p[c] > hi[c] + eps) {
            return false;
        }
    }
    return true;
}

// Reference answer for the pair search. The boxes are closed, so touching ones overlap, and the
// tolerance is applied once per axis to the gap: with one box ending at x = 1 and the other
// starting at 1.5, a tolerance of 0.5 is just enough. Axes are tested separately, so boxes apart
// along a diagonal may be farther from each other than the tolerance.
bool BoxesOverlap(const Krx3DBox& a, const Krx3DBox& b, double tolerance) {
    double alo[3], ahi[3], blo[3], bhi[3];
    a.GetCorners(alo, ahi);
    b.GetCorners(blo, bhi);
    for (int c = 0; c < 3; ++c) {
        if (alo[c] - tolerance > bhi[c] || blo[c] - tolerance > ahi[c]) {
            return false;
        }
    }
    return true;
}

// Pair k occupies entries 2k and 2k + 1 of the flat list. The set forgets the order and merges
// duplicates, so a test that must exclude duplicates has to compare the raw count with the set's
// size as well. With a count of zero the pointer is never read.
std::set<std::pair<int, int>> PairSet(const int* pairs, int count) {
    std::set<std::pair<int, int>> s;
    for (int k = 0; k < count; ++k) {
        s.insert({pairs[2 * k], pairs[2 * k + 1]});
    }
    return s;
}

}  // namespace

// Checks the layout first and the boxes second: the dense sampling takes its parameter ranges from
// the patches, so it covers the whole surface only if the patches leave no gap.
TEST(SpanBoxCache, EveryBoxContainsItsPatch) {
    for (const ShapeCase& c : ShapeCases()) {
        SCOPED_TRACE(c.name);
        KrxNurbsDiPar s = c.make();
        KrxSurfacePatchBoxes cache;
        const int count = cache.Build(s, c.step, c.withDerivatives);
        // Without this a build that produced nothing would pass, because the loops below would
        // have no patch to look at.
        ASSERT_GT(count, 0);
        EXPECT_EQ(count, cache.GetPatchesU() * cache.GetPatchesV());
        EXPECT_EQ(cache.GetActiveCount(), count);
        // The patches tile the domain: consecutive parameter ranges from the
        // domain start to its end.
        double prevEndU = s.GetStartU();
        // Patches are numbered with V fastest, so p * GetPatchesV() is the first patch of U block
        // p; for 3 x 2 patches these are 0, 2 and 4. In the V loop below, q alone walks through
        // block 0.
        for (int p = 0; p < cache.GetPatchesU(); ++p) {
            int r0, r1, c0, c1;
            cache.GetPatchRange(p * cache.GetPatchesV(), r0, r1, c0, c1);
            EXPECT_NEAR(cache.GetParameterU(r0), prevEndU, 1e-12);
            // Ranges are half-open, so the last sample row of a patch is r1 - 1. The next patch
            // must start at that same parameter, not one row later.
            prevEndU = cache.GetParameterU(r1 - 1);
        }
        EXPECT_NEAR(prevEndU, s.GetEndU(), 1e-12);
        double prevEndV = s.GetStartV();
        for (int q = 0; q < cache.GetPatchesV(); ++q) {
            int r0, r1, c0, c1;
            cache.GetPatchRange(q, r0, r1, c0, c1);
            EXPECT_NEAR(cache.GetParameterV(c0), prevEndV, 1e-12);
            prevEndV = cache.GetParameterV(c1 - 1);
        }
        EXPECT_NEAR(prevEndV, s.GetEndV(), 1e-12);

        // Dense sampling of every patch stays in its box.
        constexpr int kDense = 13;
        for (int k = 0; k < count; ++k) {
            int r0, r1, c0, c1;
            cache.GetPatchRange(k, r0, r1, c0, c1);
            const double u0 = cache.GetParameterU(r0);
            const double u1 = cache.GetParameterU(r1 - 1);
            const double v0 = cache.GetParameterV(c0);
            const double v1 = cache.GetParameterV(c1 - 1);
            const Krx3DBox& box = cache.GetBox(k);
            ASSERT_FALSE(box.IsEmpty());
            // The slack grows with the box so that rounding is judged relative to the coordinates:
            // a diagonal of 9 gives 1e-8. The added 1 keeps it above zero for a box shrunk to a
            // point.
            const double eps = 1e-9 * (1.0 + box.GetDiagonalLength());
            for (int a = 0; a < kDense; ++a) {
                for (int b = 0; b < kDense; ++b) {
                    // Both ends of the range are included: a = 0 gives u0 and a = 12 gives u1. The
                    // product with the double comes before the division, so no integer division
                    // takes place. Most of these points fall between the stored samples, where the
                    // box has to hold without having seen them.
                    const double uv[2] = {u0 + (u1 - u0) * a / (kDense - 1), v0 + (v1 - v0) * b / (kDense - 1)};
                    std::vector<double> p;
                    s.EvaluatePoint(uv, p);
                    ASSERT_TRUE(Inside(box, p.data(), eps))
                        << "patch " << k << " at (" << uv[0] << ", " << uv[1] << ")";
                }
            }
        }
    }
}

// Compares every stored sample with a fresh evaluation at its parameters. Normals are checked by
// their properties, unit length and a right angle to both stored derivatives, so their sign is
// left open.
TEST(SpanBoxCache, SamplesAreSurfacePointsAndNormalsWhenAsked) {
    for (const ShapeCase& c : ShapeCases()) {
        SCOPED_TRACE(c.name);
        KrxNurbsDiPar s = c.make();
        KrxSurfacePatchBoxes cache;
        ASSERT_GT(cache.Build(s, c.step, c.withDerivatives), 0);
        EXPECT_EQ(cache.HasDerivatives(), c.withDerivatives);
        for (int i = 0; i < cache.GetSampleCountU(); ++i) {
            for (int j = 0; j < cache.GetSampleCountV(); ++j) {
                const double uv[2] = {cache.GetParameterU(i), cache.GetParameterV(j)};
                std::vector<double> p;
                s.EvaluatePoint(uv, p);
                double q[3];
                cache.GetPoint(i, j, q);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(q[k], p[k], 1e-12);
                }
                // The value 7 is a marker: when the cache was built without derivatives, GetNormal
                // must return false and leave the caller's array as it was.
                double n[3] = {7.0, 7.0, 7.0};
                double su[3], sv[3];
                if (!c.withDerivatives) {
                    EXPECT_FALSE(cache.GetNormal(i, j, n));
                    EXPECT_EQ(n[0], 7.0);
                    continue;
                }
                ASSERT_TRUE(cache.GetNormal(i, j, n));
                ASSERT_TRUE(cache.GetDerivatives(i, j, su, sv));
                const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                // The comparison is exact on purpose: only a true zero vector is let through as
                // "no normal here", and any other length has to be 1.
                if (len == 0.0) {
                    continue;  // collapsed boundary (sphere pole)
                }
                EXPECT_NEAR(len, 1.0, 1e-9);
                const double lu = std::sqrt(su[0] * su[0] + su[1] * su[1] + su[2] * su[2]);
                const double lv = std::sqrt(sv[0] * sv[0] + sv[1] * sv[1] + sv[2] * sv[2]);
                // Dividing by the derivative's length turns the dot product into a cosine, so the
                // limit does not depend on the parametrization. The 1e-300 disappears in any
                // ordinary length and only prevents 0 / 0 where a derivative vanishes.
                EXPECT_NEAR((n[0] * su[0] + n[1] * su[1] + n[2] * su[2]) / (lu + 1e-300), 0.0, 1e-9);
                EXPECT_NEAR((n[0] * sv[0] + n[1] * sv[1] + n[2] * sv[2]) / (lv + 1e-300), 0.0, 1e-9);
            }
        }
    }
}

TEST(SpanBoxCache, ThreeByTwoSegmentsGiveSixPatchesSharingTheirBoundaryRows) {
    KrxNurbsDiPar s = FlatRectangle(3.0, 2.0);
    KrxSurfacePatchBoxes cache;
    ASSERT_EQ(cache.Build(s, 1.0, false), 6);
    EXPECT_EQ(cache.GetPatchesU(), 3);
    EXPECT_EQ(cache.GetPatchesV(), 2);
    int r0, r1, c0, c1;
    // With two patches along V, index 4 splits into 4 / 2 = 2 and 4 % 2 = 0, the last U block and
    // the first V patch.
    cache.GetPatchRange(4, r0, r1, c0, c1);
    // Patch 4 is U patch 2, V patch 0: its rows reach the last sample.
    EXPECT_EQ(r1, cache.GetSampleCountU());
    EXPECT_EQ(c0, 0);
    for (int p = 0; p + 1 < cache.GetPatchesU(); ++p) {
        int a0, a1, b0, b1, x0, x1, y0, y1;
        cache.GetPatchRange(p * 2, a0, a1, b0, b1);
        cache.GetPatchRange((p + 1) * 2, x0, x1, y0, y1);
        // Neighbouring half-open ranges overlap by exactly one row: the end of one is one past the
        // start of the next. The factor 2 in the calls above is the patch count along V.
        EXPECT_EQ(a1, x0 + 1);
        // The shared row lies on the break between the patches, at u = p + 1
        // on the 3-long side (parameter (p + 1) / 3).
        EXPECT_NEAR(cache.GetParameterU(x0), (p + 1) / 3.0, 1e-12);
    }
    // The patch of every node is one whose range holds it.
    for (int i = 0; i < cache.GetSampleCountU(); ++i) {
        for (int j = 0; j < cache.GetSampleCountV(); ++j) {
            // A node on a shared row or column lies in the ranges of several patches. Which of
            // them is returned is not fixed here, only that its range contains the node.
            const int k = cache.GetPatchIndex(i, j);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, 6);
            cache.GetPatchRange(k, r0, r1, c0, c1);
            EXPECT_TRUE(i >= r0 && i < r1 && j >= c0 && j < c1) << i << "," << j;
        }
    }
    // The boxes of a flat rectangle cut in 1 x 1 squares.
    for (int k = 0; k < 6; ++k) {
        // Integer division and remainder recover the square from the index: patch 5 has k / 2 = 2
        // and k % 2 = 1, so it spans [2, 3] in x and [1, 2] in y. The limits apply from both
        // sides, so on a flat patch the box must be tight and not merely large enough.
        double lo[3], hi[3];
        cache.GetBox(k).GetCorners(lo, hi);
        EXPECT_NEAR(lo[0], k / 2, 1e-12);
        EXPECT_NEAR(hi[0], k / 2 + 1, 1e-12);
        EXPECT_NEAR(lo[1], k % 2, 1e-12);
        EXPECT_NEAR(hi[1], k % 2 + 1, 1e-12);
        EXPECT_NEAR(hi[2] - lo[2], 0.0, 1e-12);
    }
}

TEST(SpanBoxCache, AStepLargerThanTheSurfaceGivesItsOwnBoundingBox) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    KrxSurfacePatchBoxes cache;
    ASSERT_EQ(cache.Build(s, 50.0, false), 1);
    const Krx3DBox& own = s.ComputeBoundingBox();
    double a0[3], a1[3], b0[3], b1[3];
    cache.GetBox(0).GetCorners(a0, a1);
    own.GetCorners(b0, b1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(a0[c], b0[c]);
        EXPECT_DOUBLE_EQ(a1[c], b1[c]);
    }
    // The cache reports the step it was asked for, not the size of the patch that came out of it.
    EXPECT_EQ(cache.GetStep(), 50.0);
}

TEST(SpanBoxCache, PairSearchFindsExactlyTheNearPatches) {
    KrxNurbsDiPar a = SurfaceShapes::WavyBicubic();
    KrxNurbsDiPar b = CreasedQuintic();
    // Move b so that it crosses part of a.
    for (int i = 0; i < b.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < b.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            b.GetControlPoint(i, j, p);
            // Swaps x and y, then scales and shifts. The surface is not rational, so moving every
            // control point by this affine map moves every surface point the same way. It has to
            // happen before the build below, which samples the surface as it is then.
            b.SetControlPoint(i, j, Krx3DPoint(0.8 * p[1] + 0.4, 0.9 * p[0] - 0.3, 0.5 * p[2] + 0.1));
        }
    }
    KrxSurfacePatchBoxes ca;
    KrxSurfacePatchBoxes cb;
    // More than four patches guarantees that the indices 1 and 2 switched off below exist and that
    // others stay active.
    ASSERT_GT(ca.Build(a, 0.3, false), 4);
    ASSERT_GT(cb.Build(b, 0.35, false), 4);
    // Some patches sit out on each side.
    ca.SetActive(1, false);
    cb.SetActive(2, false);
    // The tolerances run from touching boxes only to far beyond the size of both shapes. The same
    // two caches are searched each time, so every search must replace the previous result instead
    // of adding to it.
    for (double tolerance : {0.0, 0.05, 0.3, 10.0}) {
        SCOPED_TRACE(tolerance);
        const int n = ca.FindOverlaps(cb, tolerance);
        std::set<std::pair<int, int>> expected;
        for (int k = 0; k < ca.GetPatchCount(); ++k) {
            for (int l = 0; l < cb.GetPatchCount(); ++l) {
                if (ca.IsActive(k) && cb.IsActive(l) && BoxesOverlap(ca.GetBox(k), cb.GetBox(l), tolerance)) {
                    expected.insert({k, l});
                }
            }
        }
        // Starts at a value no search can return, so a count that was not written cannot match n.
        int count = -1;
        const int* pairs = ca.GetPairs(count);
        ASSERT_EQ(n, count);
        ASSERT_EQ(n, static_cast<int>(expected.size()));
        EXPECT_EQ(PairSet(pairs, count), expected);
        // Pairs come grouped by the searching side's patch index in rising order. The order of
        // partners within one group is not promised.
        for (int k = 1; k < count; ++k) {
            EXPECT_LE(pairs[2 * (k - 1)], pairs[2 * k]);
        }
        // The result belongs to the side that searched. The partner is not marked as origin and
        // lists no pairs, so later queries must go to ca, even those about patches of cb.
        EXPECT_TRUE(ca.IsSearchOrigin());
        EXPECT_FALSE(cb.IsSearchOrigin());
        EXPECT_EQ(cb.GetPairCount(), 0);
        EXPECT_EQ(ca.GetPartnerPatchesV(), cb.GetPatchesV());

        // Partners on both sides agree with the pair list.
        std::vector<int> list;
        // The wanted list comes out sorted because the set is walked in order, whereas the
        // returned one is sorted before comparing. The vector list is reused between calls, so
        // GetPartners has to clear it first.
        for (int k = 0; k < ca.GetPatchCount(); ++k) {
            std::vector<int> want;
            for (const auto& pr : expected) {
                if (pr.first == k) {
                    want.push_back(pr.second);
                }
            }
            EXPECT_EQ(ca.GetPartners(k, list, true), static_cast<int>(want.size()));
            std::sort(list.begin(), list.end());
            EXPECT_EQ(list, want);
        }
        for (int l = 0; l < cb.GetPatchCount(); ++l) {
            std::vector<int> want;
            for (const auto& pr : expected) {
                if (pr.second == l) {
                    want.push_back(pr.first);
                }
            }
            // With false the index is a patch of cb and the answer lists patches of ca, although
            // ca is still the one asked.
            ca.GetPartners(l, list, false);
            std::sort(list.begin(), list.end());
            EXPECT_EQ(list, want);
        }

        // Neighbour pairs against brute force, on both sides and in both
        // directions, for every combination of patches.
        for (int k = 0; k < ca.GetPatchCount(); ++k) {
            for (int l = 0; l < cb.GetPatchCount(); ++l) {
                const int pair[2] = {k, l};
                const int nva = ca.GetPatchesV();
                const int nvb = cb.GetPatchesV();
                // Direction 0 steps back one U patch, a whole block of nva indices; direction 1
                // steps back one V patch, index k - 1. The guards keep the step inside the grid:
                // with nva = 4, patch 8 has U neighbour 4 but no V neighbour, because 7 is the end
                // of the previous block. The pair (k, l) itself need not have been found.
                const bool wantU0 = k >= nva && expected.count({k - nva, l}) > 0;
                const bool wantV0 = k % nva > 0 && expected.count({k - 1, l}) > 0;
                const bool wantU1 = l >= nvb && expected.count({k, l - nvb}) > 0;
                const bool wantV1 = l % nvb > 0 && expected.count({k, l - 1}) > 0;
                EXPECT_EQ(ca.HasNeighbourPair(pair, true, 0), wantU0);
                EXPECT_EQ(ca.HasNeighbourPair(pair, true, 1), wantV0);
                EXPECT_EQ(ca.HasNeighbourPair(pair, false, 0), wantU1);
                EXPECT_EQ(ca.HasNeighbourPair(pair, false, 1), wantV1);
            }
        }
    }
}

TEST(SpanBoxCache, FarSurfacesHaveNoPairs) {
    KrxNurbsDiPar a = FlatRectangle(1.0, 1.0);
    KrxNurbsDiPar b = FlatRectangle(1.0, 1.0);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            Krx3DPoint p;
            b.GetControlPoint(i, j, p);
            // Lifts the second square to z = 5 above the first, so a tolerance of 1 finds nothing
            // and 10 finds pairs.
            b.SetControlPoint(i, j, Krx3DPoint(p[0], p[1], 5.0));
        }
    }
    KrxSurfacePatchBoxes ca;
    KrxSurfacePatchBoxes cb;
    ASSERT_GT(ca.Build(a, 0.25, false), 1);
    ASSERT_GT(cb.Build(b, 0.25, false), 1);
    EXPECT_EQ(ca.FindOverlaps(cb, 1.0), 0);
    EXPECT_EQ(ca.GetPairCount(), 0);
    EXPECT_EQ(cb.GetPairCount(), 0);
    const int pair[2] = {1, 1};
    // After a search without result the neighbour query must still be answerable, with false.
    EXPECT_FALSE(ca.HasNeighbourPair(pair, true, 0));
    // Nothing active on one side: no pairs either.
    EXPECT_GT(ca.FindOverlaps(cb, 10.0), 0);
    for (int k = 0; k < cb.GetPatchCount(); ++k) {
        cb.SetActive(k, false);
    }
    EXPECT_EQ(cb.GetActiveCount(), 0);
    // The search before this one found pairs, so the zero also shows that old pairs are dropped
    // when no patch takes part.
    EXPECT_EQ(ca.FindOverlaps(cb, 10.0), 0);
    EXPECT_EQ(cb.MarkAll(), cb.GetPatchCount());
    EXPECT_EQ(cb.GetActiveCount(), cb.GetPatchCount());
}

TEST(SpanBoxCache, ManyPairsAreAllKept) {
    KrxNurbsDiPar a = FlatRectangle(3.0, 3.0);
    KrxSurfacePatchBoxes ca;
    KrxSurfacePatchBoxes cb;
    const int n = ca.Build(a, 0.3, false);
    ASSERT_EQ(cb.Build(a, 0.3, false), n);
    // Demands at least 11 patches per side, which gives 121 pairs or more, so the list has to hold
    // many entries. The tolerance of 100 exceeds the 3 x 3 rectangle, so every patch pairs with
    // every other.
    ASSERT_GT(n * n, 100);
    EXPECT_EQ(ca.FindOverlaps(cb, 100.0), n * n);
    int count = 0;
    const int* pairs = ca.GetPairs(count);
    std::set<std::pair<int, int>> all;
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l) {
            all.insert({k, l});
        }
    }
    // The set of all has n * n entries, the same as the returned number, so equality excludes both
    // missing and repeated pairs.
    EXPECT_EQ(PairSet(pairs, count), all);
}

TEST(SpanBoxCache, CopyTakesOverTheSamplesBoxesAndPairs) {
    KrxSurfacePatchBoxes empty;
    KrxSurfacePatchBoxes emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetPatchCount(), 0);
    EXPECT_EQ(emptyCopy.GetSampleCountU(), 0);
    EXPECT_EQ(emptyCopy.GetPairCount(), 0);

    KrxNurbsDiPar a = SurfaceShapes::WavyBicubic();
    for (bool derivatives : {false, true}) {
        SCOPED_TRACE(derivatives);
        KrxSurfacePatchBoxes source;
        KrxSurfacePatchBoxes partner;
        ASSERT_GT(source.Build(a, 0.4, derivatives), 1);
        partner.Build(a, 0.5, false);
        // Switching a patch off and searching before the copy gives the source a state that
        // differs from a fresh build, so a copy that only rebuilt the boxes would be noticed.
        source.SetActive(0, false);
        ASSERT_GT(source.FindOverlaps(partner, 0.01), 0);

        KrxSurfacePatchBoxes copy(source);
        KrxSurfacePatchBoxes assigned;
        // The target already holds patches of another surface, with derivatives. Assignment must
        // replace all of it; when the source has no derivatives, the old ones must go too, which
        // the HasDerivatives and GetNormal checks below catch.
        assigned.Build(SurfaceShapes::UnevenRational(), 0.2, true);
        assigned = source;
        for (const KrxSurfacePatchBoxes* c : {&copy, &assigned}) {
            EXPECT_EQ(c->GetPatchCount(), source.GetPatchCount());
            EXPECT_EQ(c->GetActiveCount(), source.GetActiveCount());
            EXPECT_FALSE(c->IsActive(0));
            EXPECT_EQ(c->GetStep(), source.GetStep());
            EXPECT_EQ(c->HasDerivatives(), derivatives);
            EXPECT_TRUE(c->IsSearchOrigin());
            EXPECT_EQ(c->GetBreaksU(), source.GetBreaksU());
            EXPECT_EQ(c->GetBreaksV(), source.GetBreaksV());
            int n1 = 0, n2 = 0;
            const int* p1 = c->GetPairs(n1);
            const int* p2 = source.GetPairs(n2);
            EXPECT_EQ(PairSet(p1, n1), PairSet(p2, n2));
            for (int k = 0; k < source.GetPatchCount(); ++k) {
                double a0[3], a1[3], b0[3], b1[3];
                c->GetBox(k).GetCorners(a0, a1);
                source.GetBox(k).GetCorners(b0, b1);
                for (int i = 0; i < 3; ++i) {
                    // Exact equality is right here, since copied values involve no new rounding.
                    EXPECT_EQ(a0[i], b0[i]);
                    EXPECT_EQ(a1[i], b1[i]);
                }
            }
            for (int i = 0; i < source.GetSampleCountU(); ++i) {
                for (int j = 0; j < source.GetSampleCountV(); ++j) {
                    double x[3], y[3], nx[3], ny[3];
                    c->GetPoint(i, j, x);
                    source.GetPoint(i, j, y);
                    EXPECT_EQ(x[0], y[0]);
                    EXPECT_EQ(x[2], y[2]);
                    EXPECT_EQ(c->GetNormal(i, j, nx), derivatives);
                    if (derivatives) {
                        source.GetNormal(i, j, ny);
                        EXPECT_EQ(nx[1], ny[1]);
                    }
                }
            }
        }
    }
}

TEST(SpanBoxCache, SurfaceOwnsCopiesAndReleasesItsCache) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    // Before any build the query returns null, and the step pointer may be null when the caller
    // does not need the step.
    EXPECT_EQ(s.GetSpanBoxGrid(nullptr), nullptr);
    EXPECT_EQ(s.GetSpanBoxGridState(), false);
    const int n = s.BuildSpanBoxGrid(0.4, true);
    ASSERT_GT(n, 1);
    KrxSurfacePatchBoxes* grid = s.GetSpanBoxGrid(nullptr);
    ASSERT_NE(grid, nullptr);
    double step = 0.0;
    EXPECT_EQ(s.GetSpanBoxGrid(&step), grid);
    EXPECT_EQ(step, 0.4);
    // A rebuild works in place.
    EXPECT_GT(s.BuildSpanBoxGrid(0.2, false), n);
    // The address stays the same across a rebuild, so a pointer obtained earlier can still be
    // used, but its contents now belong to the new step.
    EXPECT_EQ(s.GetSpanBoxGrid(&step), grid);
    EXPECT_EQ(step, 0.2);
    int cu = 0, cv = 0;
    s.GetSpanBoxCounts(cu, cv);
    EXPECT_EQ(cu * cv, grid->GetPatchCount());
    EXPECT_EQ(s.GetSpanBoxGridCountU(), grid->GetSampleCountU());
    double xyz[3];
    // The first build had derivatives and the rebuild did not, so the normals of the first must
    // not survive.
    EXPECT_FALSE(s.GetSpanBoxGridNormal(0, 0, xyz));
    double value = 0.0;
    EXPECT_FALSE(s.GetSpanBoxGridValue(0, 0, value));

    // Copies: with the flag (and the clone) a separate equal cache; without
    // it none.
    KrxNurbsDiPar plain(s);
    EXPECT_EQ(plain.GetSpanBoxGrid(nullptr), nullptr);
    KrxNurbsDiPar withBoxes(s, true);
    ASSERT_NE(withBoxes.GetSpanBoxGrid(nullptr), nullptr);
    // The copy has to be a separate object; if both surfaces held the same cache, a rebuild or
    // reset on one would change the other.
    EXPECT_NE(withBoxes.GetSpanBoxGrid(nullptr), grid);
    EXPECT_EQ(withBoxes.GetSpanBoxGrid(nullptr)->GetPatchCount(), grid->GetPatchCount());
    HevKrRefPtr<KrxNurbsDiPar> clone = HevKrRefPtr<KrxNurbsDiPar>::Adopt(s.CloneWithSpanBoxes());
    ASSERT_NE(clone->GetSpanBoxGrid(&step), nullptr);
    EXPECT_EQ(step, 0.2);

    // Assignment replaces or drops the cache.
    KrxNurbsDiPar other = SurfaceShapes::UnevenRational();
    other.BuildSpanBoxGrid(0.5, false);
    other.CopyFrom(plain);
    EXPECT_EQ(other.GetSpanBoxGrid(nullptr), nullptr);
    // Unlike the plain copy constructor above, CopyFrom carries the cache along without a flag,
    // again as a separate object. From a source without a cache, as in the call before, the target
    // loses its own.
    other.CopyFrom(s);
    ASSERT_NE(other.GetSpanBoxGrid(nullptr), nullptr);
    EXPECT_NE(other.GetSpanBoxGrid(nullptr), grid);

    // A move takes the cache over.
    KrxNurbsDiPar moved(std::move(withBoxes));
    EXPECT_NE(moved.GetSpanBoxGrid(nullptr), nullptr);
    // Reading the moved-from surface is deliberate: it must have given up its cache, so that the
    // two never refer to the same one.
    EXPECT_EQ(withBoxes.GetSpanBoxGrid(nullptr), nullptr);
    other.MoveFrom(moved);
    EXPECT_NE(other.GetSpanBoxGrid(nullptr), nullptr);

    // From here on the pointer grid is not used again. Queries on a surface without a cache must
    // still answer, with null, zero or false.
    s.ResetSpanBoxGrid();
    EXPECT_EQ(s.GetSpanBoxGrid(&step), nullptr);
    EXPECT_EQ(s.MarkAllSpanBoxes(), 0);
    EXPECT_FALSE(s.IsPreviousBlockListed(1, 1, 0));
}

TEST(SpanBoxCache, SurfacePairingAndPreviousCellQueries) {
    KrxNurbsDiPar a = FlatRectangle(3.0, 2.0);
    KrxNurbsDiPar b = FlatRectangle(3.0, 2.0);
    ASSERT_EQ(a.BuildSpanBoxGrid(1.0, false), 6);
    // A partner without a cache yields zero pairs and is not built on demand, so both surfaces
    // need their own build before pairing.
    EXPECT_EQ(a.PairSpanBoxes(b, 0.0), 0);  // b has no cache
    ASSERT_EQ(b.BuildSpanBoxGrid(1.0, false), 6);
    // Identical flat rectangles: boxes overlap exactly with their touching
    // neighbours (touching counts) and themselves.
    const int n = a.PairSpanBoxes(b, 0.0);
    int count = 0;
    const int* pairs = a.GetSpanBoxPairs(count);
    ASSERT_EQ(n, count);
    std::set<std::pair<int, int>> got = PairSet(pairs, count);
    for (int k = 0; k < 6; ++k) {
        for (int l = 0; l < 6; ++l) {
            // Two patches touch when their U and V positions differ by at most one. Patches 0 and
            // 4 cover x in [0, 1] and [2, 3] and stay apart, while 0 and 3 share only a corner and
            // still count.
            const bool near = std::abs(k / 2 - l / 2) <= 1 && std::abs(k % 2 - l % 2) <= 1;
            EXPECT_EQ(got.count({k, l}) > 0, near) << k << "," << l;
        }
    }
    EXPECT_TRUE(a.GetSpanBoxGridState());
    EXPECT_FALSE(b.GetSpanBoxGridState());
    std::vector<int> partners;
    // Patch 0 pairs with itself and its touching neighbours 1, 2 and 3.
    EXPECT_EQ(a.GetSpanBoxPartners(0, partners, true), 4);
    // (2, 0): cell 0 one U block before 2 is paired with 0; cell 1 is not
    // the previous index of 2 (2 starts its block).
    EXPECT_TRUE(a.IsPreviousBlockListed(2, 0, 0));
    EXPECT_FALSE(a.IsPreviousIndexListed(2, 0, 0));
    // Patches 2 and 3 lie in the same U block, so the previous index of 3 is 2, and 2 is paired
    // with 0.
    EXPECT_TRUE(a.IsPreviousIndexListed(3, 0, 0));
    // (0, 5): on the partner side 5 - 2 = 3 is paired with 0, 4 is not.
    EXPECT_TRUE(a.IsPreviousBlockListed(0, 5, 1));
    EXPECT_FALSE(a.IsPreviousIndexListed(0, 5, 1));
    // The partner lists no pairs.
    EXPECT_FALSE(b.IsPreviousBlockListed(2, 0, 0));
    int r0, r1, c0, c1;
    a.GetSpanBoxRange(5, r0, r1, c0, c1);
    // The last node of the grid belongs to one patch only, so here the index is unambiguous,
    // unlike on a shared row.
    EXPECT_EQ(a.GetSpanBoxIndex(r1 - 1, c1 - 1), 5);
    EXPECT_EQ(r1, a.GetSpanBoxGridCountU());
    double p[3];
    a.GetSpanBoxGridPoint(r1 - 1, c1 - 1, p);
    EXPECT_NEAR(p[0], 3.0, 1e-12);
    EXPECT_NEAR(p[1], 2.0, 1e-12);
    EXPECT_NEAR(a.GetSpanBoxGridParameterV(c1 - 1), 1.0, 1e-12);
}

TEST(SpanBoxCache, SurfacesAndStepsItCannotSampleLeaveAnEmptyCache) {
    const double nan = std::nan("");
    struct BadCase {
        std::string name;
        std::function<KrxNurbsDiPar()> make;
        double step;
    };
    // The first four cases spoil the surface and keep a usable step; the last four spoil the step
    // on a good surface. For 1e-300 a length of 1 would need 1e300 segments, far more than an int
    // can count.
    const std::vector<BadCase> cases = {
        {"no knots", [] { return KrxNurbsDiPar(KrxKnotVector(), KrxKnotVector(), 3, false); }, 0.5},
        {"knot that is not a number",
         [] {
             // Order 2 with multiplicities 2 and 2 gives two control points per direction, which
             // matches the net, so the knot value is the only thing wrong.
             const double knots[2] = {0.0, std::nan("")};
             const int multiplicities[2] = {2, 2};
             const std::vector<double> net(2 * 2 * 3, 1.0);
             return KrxNurbsDiPar(net, KrxKnotVector(2, 2, knots, multiplicities),
                                  KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
         },
         0.5},
        {"net smaller than the knots",
         [] {
             // A single span of order 4 needs four control points along U, but the net has two.
             return KrxNurbsDiPar(Krx3AxesArray(2, 2, 3), KrxKnotVector(4, 0.0, 1.0, 0.001),
                                  KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
         },
         0.5},
        {"planar surface",
         [] {
             // The points have two coordinates only, whereas the boxes and samples are
             // three-dimensional.
             const std::vector<double> net(2 * 2 * 2, 1.0);
             return KrxNurbsDiPar(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 2,
                                  false);
         },
         0.5},
        {"zero step", [] { return SurfaceShapes::WavyBicubic(); }, 0.0},
        {"negative step", [] { return SurfaceShapes::WavyBicubic(); }, -0.3},
        {"not-a-number step", [nan] { return SurfaceShapes::WavyBicubic(); }, nan},
        {"vanishing step", [] { return SurfaceShapes::WavyBicubic(); }, 1e-300},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        KrxNurbsDiPar s = c.make();
        KrxSurfacePatchBoxes cache;
        EXPECT_EQ(cache.Build(s, c.step, true), 0);
        EXPECT_EQ(cache.GetPatchCount(), 0);
        EXPECT_EQ(cache.GetActiveCount(), 0);
        EXPECT_EQ(cache.GetSampleCountU(), 0);
        EXPECT_EQ(cache.MarkAll(), 0);
        // The markers of 9 show that the range is really written: asking for patch 0 of an empty
        // cache must give an empty range.
        int r0 = 9, r1 = 9, c0 = 9, c1 = 9;
        cache.GetPatchRange(0, r0, r1, c0, c1);
        EXPECT_EQ(r1, 0);
        KrxSurfacePatchBoxes other;
        // The surface is a temporary that is gone after this statement, so the searches below have
        // to work from what the cache stored itself.
        other.Build(SurfaceShapes::WavyBicubic(), 0.5, false);
        EXPECT_EQ(cache.FindOverlaps(other, 1.0), 0);
        EXPECT_EQ(other.FindOverlaps(cache, 1.0), 0);
        // Starts filled to show that the list is emptied even when there is nothing to report.
        std::vector<int> list = {1, 2};
        EXPECT_EQ(cache.GetPartners(0, list, true), 0);
        EXPECT_TRUE(list.empty());
        // Through the surface: a cache exists but holds no cell.
        EXPECT_EQ(s.BuildSpanBoxGrid(c.step, false), 0);
        // If the counts were left untouched, their product would be 1 and the check would fail.
        int cu = -1, cv = -1;
        s.GetSpanBoxCounts(cu, cv);
        EXPECT_EQ(cu * cv, 0);
    }
    // A failed build after a good one leaves no stale patches behind.
    KrxSurfacePatchBoxes cache;
    ASSERT_GT(cache.Build(SurfaceShapes::WavyBicubic(), 0.5, false), 0);
    EXPECT_EQ(cache.Build(SurfaceShapes::WavyBicubic(), -1.0, false), 0);
    EXPECT_EQ(cache.GetPatchCount(), 0);
}
