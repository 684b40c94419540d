// Patch-box cache near a wire: marking the patches whose boxes the wire
// comes near, recording the wire parameters of the sampled points and
// narrowing to the patches with a point near the wire.
#include <gtest/gtest.h>

#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfacePatchBoxes.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

HevKrRefPtr<KrxWire> LineWire(const Krx3DPoint& a, const Krx3DPoint& b, bool parametrise = true) {
    std::vector<HevKrRefPtr<KrxCurve>> curves = {HevKrMakeRef<KrxLine>(a, b)};
    auto wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(curves));
    if (parametrise) {
        wire->BuildFullParametrisation(false, false);
    }
    return wire;
}

// A wire that crosses the wavy patch diagonally a little above it.
HevKrRefPtr<KrxWire> CrossingWire() { return LineWire(Krx3DPoint(-0.2, 0.2, 0.15), Krx3DPoint(2.6, 1.2, 0.1)); }

// Distance from a point to the segment a-b.
double SegmentDistance(const double* p, const double* a, const double* b) {
    double ab[3];
    double ap[3];
    Vec3Subtract(b, a, ab);
    Vec3Subtract(p, a, ap);
    const double t = std::min(1.0, std::max(0.0, Vec3Dot(ap, ab) / Vec3SquaredLength(ab)));
    double foot[3];
    Vec3AddScaled(a, t, ab, foot);
    return Vec3Distance(p, foot);
}

const double kA[3] = {-0.2, 0.2, 0.15};
const double kB[3] = {2.6, 1.2, 0.1};

}  // namespace

TEST(KrxSurfacePatchBoxesWire, MarksThePatchesNearTheWire) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    KrxSurfacePatchBoxes cache;
    ASSERT_GT(cache.Build(s, 0.25, false), 8);
    HevKrRefPtr<KrxWire> wire = CrossingWire();
    const double d = 0.1;
    const int active = cache.MarkNearWire(*wire, d);
    EXPECT_EQ(active, cache.GetActiveCount());
    EXPECT_GT(active, 0);
    EXPECT_LT(active, cache.GetPatchCount());
    for (int k = 0; k < cache.GetPatchCount(); ++k) {
        double centre[3];
        const double r = cache.GetBox(k).GetBoundingSphere(centre);
        const double gap = SegmentDistance(centre, kA, kB) - r;
        if (gap < d - 1e-9) {
            EXPECT_TRUE(cache.IsActive(k)) << k;
        } else if (gap > d + 1e-9) {
            EXPECT_FALSE(cache.IsActive(k)) << k;
        }
        // A patch with a sampled point near the wire is never dropped.
        int r0, r1, c0, c1;
        cache.GetPatchRange(k, r0, r1, c0, c1);
        for (int i = r0; i < r1; ++i) {
            for (int j = c0; j < c1; ++j) {
                double p[3];
                cache.GetPoint(i, j, p);
                if (SegmentDistance(p, kA, kB) < d) {
                    EXPECT_TRUE(cache.IsActive(k)) << k;
                }
            }
        }
    }
    // Marking again with a far wire restores nothing and drops everything;
    // a wire through everything brings every patch back.
    HevKrRefPtr<KrxWire> far = LineWire(Krx3DPoint(0, 0, 50), Krx3DPoint(1, 0, 50));
    EXPECT_EQ(cache.MarkNearWire(*far, d), 0);
    EXPECT_EQ(cache.MarkNearWire(*wire, 100.0), cache.GetPatchCount());
}

TEST(KrxSurfacePatchBoxesWire, ProjectsTheGridOfTheActivePatches) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    KrxSurfacePatchBoxes cache;
    ASSERT_GT(cache.Build(s, 0.25, false), 8);
    HevKrRefPtr<KrxWire> wire = CrossingWire();
    ASSERT_GT(cache.MarkNearWire(*wire, 0.25), 0);
    std::vector<bool> before(static_cast<std::size_t>(cache.GetPatchCount()));
    for (int k = 0; k < cache.GetPatchCount(); ++k) {
        before[static_cast<std::size_t>(k)] = cache.IsActive(k);
    }
    const double d = 0.12;
    ASSERT_TRUE(cache.ProjectGridOnWire(*wire, d));
    int recorded = 0;
    for (int i = 0; i < cache.GetSampleCountU(); ++i) {
        for (int j = 0; j < cache.GetSampleCountV(); ++j) {
            double w = 0.0;
            if (!cache.GetWireParameter(i, j, w)) {
                continue;
            }
            ++recorded;
            // The parameter is that of the closest wire point, within d.
            double p[3];
            double q[3];
            cache.GetPoint(i, j, p);
            wire->Evaluate(w, q);
            EXPECT_LE(Vec3Distance(p, q), d);
            EXPECT_NEAR(Vec3Distance(p, q), SegmentDistance(p, kA, kB), 1e-9);
        }
    }
    EXPECT_GT(recorded, 0);
    int active = 0;
    for (int k = 0; k < cache.GetPatchCount(); ++k) {
        int r0, r1, c0, c1;
        cache.GetPatchRange(k, r0, r1, c0, c1);
        // A row (column) shared with the patch before is that patch's while
        // it was active.
        const int pu = k / cache.GetPatchesV();
        const int pv = k % cache.GetPatchesV();
        if (pu > 0 && before[static_cast<std::size_t>(k - cache.GetPatchesV())]) {
            ++r0;
        }
        if (pv > 0 && before[static_cast<std::size_t>(k - 1)]) {
            ++c0;
        }
        bool nearPoint = false;
        bool ownRecorded = false;
        for (int i = r0; i < r1; ++i) {
            for (int j = c0; j < c1; ++j) {
                double p[3];
                cache.GetPoint(i, j, p);
                nearPoint = nearPoint || SegmentDistance(p, kA, kB) <= d;
                double w;
                ownRecorded = ownRecorded || cache.GetWireParameter(i, j, w);
            }
        }
        if (!before[static_cast<std::size_t>(k)]) {
            // Only narrowing: an inactive patch stays inactive.
            EXPECT_FALSE(cache.IsActive(k)) << k;
            continue;
        }
        // An active patch stays exactly when one of its points is near.
        EXPECT_EQ(cache.IsActive(k), nearPoint) << k;
        if (cache.IsActive(k)) {
            EXPECT_TRUE(ownRecorded) << k;
            ++active;
        }
    }
    EXPECT_EQ(active, cache.GetActiveCount());
    EXPECT_GT(active, 0);
}

TEST(KrxSurfacePatchBoxesWire, NegativeDistanceRecordsEveryActivePoint) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    KrxSurfacePatchBoxes cache;
    ASSERT_GT(cache.Build(s, 0.25, false), 8);
    HevKrRefPtr<KrxWire> wire = CrossingWire();
    const int marked = cache.MarkNearWire(*wire, 0.2);
    ASSERT_GT(marked, 0);
    ASSERT_TRUE(cache.ProjectGridOnWire(*wire, -1.0));
    EXPECT_EQ(cache.GetActiveCount(), marked);
    for (int k = 0; k < cache.GetPatchCount(); ++k) {
        if (!cache.IsActive(k)) {
            continue;
        }
        int r0, r1, c0, c1;
        cache.GetPatchRange(k, r0, r1, c0, c1);
        // Every point of the patch apart from a row or column it shares
        // with an active neighbour before it is its own to record.
        for (int i = r0 + 1; i < r1; ++i) {
            for (int j = c0 + 1; j < c1; ++j) {
                double w;
                EXPECT_TRUE(cache.GetWireParameter(i, j, w)) << k;
            }
        }
    }
}

TEST(KrxSurfacePatchBoxesWire, SinglePatchAndRefusals) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    KrxSurfacePatchBoxes cache;
    // Nothing built: nothing to mark or project.
    HevKrRefPtr<KrxWire> wire = CrossingWire();
    EXPECT_EQ(cache.MarkNearWire(*wire, 0.1), 0);
    EXPECT_FALSE(cache.ProjectGridOnWire(*wire, 0.1));

    ASSERT_EQ(cache.Build(s, 50.0, false), 1);
    ASSERT_EQ(cache.MarkNearWire(*wire, 0.1), 1);
    // The single patch keeps the whole grid: it stays with a distance just
    // above that of its nearest sample, and that sample is recorded.
    double nearest = 1e300;
    int nearestRow = 0;
    int nearestColumn = 0;
    for (int i = 0; i < cache.GetSampleCountU(); ++i) {
        for (int j = 0; j < cache.GetSampleCountV(); ++j) {
            double p[3];
            cache.GetPoint(i, j, p);
            if (SegmentDistance(p, kA, kB) < nearest) {
                nearest = SegmentDistance(p, kA, kB);
                nearestRow = i;
                nearestColumn = j;
            }
        }
    }
    ASSERT_TRUE(cache.ProjectGridOnWire(*wire, nearest * 0.99));
    EXPECT_FALSE(cache.IsActive(0));
    cache.MarkAll();
    ASSERT_TRUE(cache.ProjectGridOnWire(*wire, nearest * 1.01 + 1e-12));
    EXPECT_TRUE(cache.IsActive(0));
    double w;
    EXPECT_TRUE(cache.GetWireParameter(nearestRow, nearestColumn, w));
    // No point near a far wire: the single patch goes, and then there is
    // nothing left to project.
    HevKrRefPtr<KrxWire> above = LineWire(Krx3DPoint(0, 0, 3), Krx3DPoint(2, 1, 3));
    ASSERT_TRUE(cache.ProjectGridOnWire(*above, 0.5));
    EXPECT_EQ(cache.GetActiveCount(), 0);
    EXPECT_FALSE(cache.ProjectGridOnWire(*wire, 0.05));

    // A wire without a parametrisation gives no parameters: refused, flags
    // kept.
    cache.MarkAll();
    HevKrRefPtr<KrxWire> raw = LineWire(Krx3DPoint(-0.2, 0.2, 0.15), Krx3DPoint(2.6, 1.2, 0.1), false);
    EXPECT_FALSE(cache.ProjectGridOnWire(*raw, 0.1));
    EXPECT_EQ(cache.GetActiveCount(), 1);
}

TEST(KrxSurfacePatchBoxesWire, SurfaceNarrowsItsCacheToTheWire) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    const int patches = s.BuildSpanBoxGrid(0.25, false);
    ASSERT_GT(patches, 8);
    HevKrRefPtr<KrxWire> wire = CrossingWire();
    const int coarse = s.MarkSpanBoxesNearWire(*wire, 0.05, false);
    EXPECT_GT(coarse, 0);
    EXPECT_LT(coarse, patches);
    const int fine = s.MarkSpanBoxesNearWire(*wire, 0.05, true);
    EXPECT_GT(fine, 0);
    EXPECT_LE(fine, coarse);
    EXPECT_TRUE(s.RefineSpanBoxesNearWire(*wire, 0.05));
}
