/*
 * Exercises Krx3DBox with small numbers: construction, growth, union, intersection, region codes,
 * distances, segment and line hits, and the edges it displays. kUnit, the box from 0 to 1 on each
 * axis, serves as the shared reference and is never changed. ExpectLimits reads the six limits
 * through LimitsOf and compares them one by one. Emptiness is a flag held apart from the limits,
 * which is why many tests check both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/tests/TmpDisplayTestSupport.h"

namespace {

const Krx3DBox kUnit(0, 1, 0, 1, 0, 1);

struct Limits {
    double v[6];
};

Limits LimitsOf(const Krx3DBox& b) {
    Limits l;
    b.GetLimits(l.v[0], l.v[1], l.v[2], l.v[3], l.v[4], l.v[5]);
    return l;
}

// Compares without a tolerance, so it suits limits that are copied, picked by minimum or maximum,
// or computed without rounding.
void ExpectLimits(const Krx3DBox& b, double xmin, double xmax, double ymin, double ymax, double zmin, double zmax) {
    const Limits l = LimitsOf(b);
    const double e[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(l.v[i], e[i]) << "limit " << i;
    }
}

}  // namespace

TEST(Krx3DBoxTest, ConstructionAndCopies) {
    const Krx3DBox empty;
    EXPECT_TRUE(empty.IsEmpty());
    ExpectLimits(empty, 0, 0, 0, 0, 0, 0);
    ExpectLimits(kUnit, 0, 1, 0, 1, 0, 1);
    EXPECT_FALSE(kUnit.IsEmpty());

    // With false the corners are stored as given, so x runs from 2 to 1 and z from 5 to 4; with
    // true each pair is sorted.
    const Krx3DBox unordered(Krx3DPoint(2, 0, 5), Krx3DPoint(1, 3, 4), false);
    ExpectLimits(unordered, 2, 1, 0, 3, 5, 4);
    const Krx3DBox ordered(Krx3DPoint(2, 0, 5), Krx3DPoint(1, 3, 4), true);
    ExpectLimits(ordered, 1, 2, 0, 3, 4, 5);

    // A copy of an empty box is empty with zero limits.
    Krx3DBox flagged(kUnit);
    flagged.SetEmpty();
    ExpectLimits(flagged, 0, 1, 0, 1, 0, 1);  // the flag alone
    const Krx3DBox copy(flagged);
    EXPECT_TRUE(copy.IsEmpty());
    ExpectLimits(copy, 0, 0, 0, 0, 0, 0);
    Krx3DBox assigned(kUnit);
    assigned = flagged;
    ExpectLimits(assigned, 0, 0, 0, 0, 0, 0);
    assigned = kUnit;
    Krx3DBox& self = assigned;
    // The reference makes this a self-assignment, which must keep the limits and not clear them
    // before reading.
    assigned = self;
    ExpectLimits(assigned, 0, 1, 0, 1, 0, 1);

    // Equality compares the limits only.
    EXPECT_TRUE(flagged == kUnit);
    EXPECT_TRUE(Krx3DBox(0, 1, 0, 1, 0, 2) != kUnit);
}

TEST(Krx3DBoxTest, FromPointArray) {
    Krx3AxesArray grid(2, 3, 3);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            // x takes -1 and 0, y takes 0, 2 and 4, and z = i * j - 3 runs from -3 to -1 (i = 1, j
            // = 2), which gives the limits expected below.
            grid.SetXYZ(i - 1.0, 2.0 * j, i * j - 3.0, i, j);
        }
    }
    const Krx3DBox box(grid);
    EXPECT_FALSE(box.IsEmpty());
    ExpectLimits(box, -1, 0, 0, 4, -3, -1);

    // A last dimension of 2 holds no z, and a first dimension of 0 holds no points; both lead to
    // an empty box.
    const Krx3AxesArray wrongShape(2, 3, 2);
    EXPECT_TRUE(Krx3DBox(wrongShape).IsEmpty());
    const Krx3AxesArray none(0, 3, 3);
    const Krx3DBox noPoints(none);
    EXPECT_TRUE(noPoints.IsEmpty());
    ExpectLimits(noPoints, 0, 0, 0, 0, 0, 0);
}

TEST(Krx3DBoxTest, AddPointAndCorners) {
    Krx3DBox box;
    // The first point replaces the zero limits of the empty box. If they were merged instead, x
    // would run from 0 to 1.
    box.AddPoint(Krx3DPoint(1, 2, 3));
    EXPECT_FALSE(box.IsEmpty());
    ExpectLimits(box, 1, 1, 2, 2, 3, 3);
    box.AddPoint(Krx3DPoint(0, 5, 3));
    ExpectLimits(box, 0, 1, 2, 5, 3, 3);

    Krx3DBox corners;
    corners.SetMax(Krx3DPoint(4, 4, 4));  // empty: both corners
    ExpectLimits(corners, 4, 4, 4, 4, 4, 4);
    // SetMax has already ended the empty state, so SetMin now moves the lower corner alone and the
    // maximum stays at 4.
    corners.SetMin(Krx3DPoint(-1, 0, 1));
    ExpectLimits(corners, -1, 4, 0, 4, 1, 4);
    Krx3DPoint c;
    corners.GetCenter(c);
    EXPECT_EQ(c, Krx3DPoint(1.5, 2, 2.5));
    // The sides are 5, 4 and 3, so the diagonal is the root of 50 and the sphere's radius is half
    // of it.
    EXPECT_NEAR(corners.GetDiagonalLength(), std::sqrt(25.0 + 16 + 9), 1e-14);
    double center[3];
    EXPECT_NEAR(corners.GetBoundingSphere(center), 0.5 * std::sqrt(50.0), 1e-14);
    EXPECT_EQ(center[0], 1.5);
    double lo[3], hi[3];
    corners.GetCorners(lo, hi);
    EXPECT_EQ(lo[0], -1);
    EXPECT_EQ(hi[2], 4);

    corners.Inflate(0.5);
    ExpectLimits(corners, -1.5, 4.5, -0.5, 4.5, 0.5, 4.5);
    Krx3DBox empty;
    // An empty box must not grow, or it would turn into a real box from -1 to 1 around the origin.
    empty.Inflate(1);
    ExpectLimits(empty, 0, 0, 0, 0, 0, 0);
}

TEST(Krx3DBoxTest, UnionIgnoresEmptyBoxes) {
    Krx3DBox box(kUnit);
    box.Union(Krx3DBox());
    ExpectLimits(box, 0, 1, 0, 1, 0, 1);
    Krx3DBox empty;
    empty.Union(kUnit);
    EXPECT_FALSE(empty.IsEmpty());
    ExpectLimits(empty, 0, 1, 0, 1, 0, 1);
    box.Union(Krx3DBox(-1, 0.5, 2, 3, 0.2, 0.3));
    ExpectLimits(box, -1, 1, 0, 3, 0, 1);

    Krx3DBox u;
    u.SetUnion(kUnit, Krx3DBox(2, 3, -1, 0, 0.5, 4));
    EXPECT_FALSE(u.IsEmpty());
    ExpectLimits(u, 0, 3, -1, 1, 0, 4);
    u.SetUnion(Krx3DBox(), kUnit);
    ExpectLimits(u, 0, 1, 0, 1, 0, 1);
    // This order shows that the empty operand is skipped: merging its zero limits would pull the
    // minimum from 5 down to 0.
    u.SetUnion(Krx3DBox(5, 6, 5, 6, 5, 6), Krx3DBox());
    ExpectLimits(u, 5, 6, 5, 6, 5, 6);
    // u is operand and result at once, so its limits 5 to 6 must be read before they are
    // overwritten.
    u.SetUnion(u, kUnit);  // aliasing the result
    ExpectLimits(u, 0, 6, 0, 6, 0, 6);

    // The union contains every point of both boxes.
    const Krx3DBox a(-2, 0, 1, 4, 0, 1), b(1, 3, -1, 2, 5, 6);
    Krx3DBox ab;
    ab.SetUnion(a, b);
    for (const Krx3DBox* part : {&a, &b}) {
        Krx3DPoint lo, hi;
        part->GetMin(lo);
        part->GetMax(hi);
        // The union is itself an axis-aligned box, so if it holds the minimum and maximum corners
        // of a part, it holds the whole part.
        EXPECT_EQ(ab.DistanceTo(lo), 0.0);
        EXPECT_EQ(ab.DistanceTo(hi), 0.0);
    }
}

TEST(Krx3DBoxTest, OverlapAndIntersection) {
    const Krx3DBox touching(1, 2, 1, 2, 1, 2);
    // The gap to kUnit is 0.1 on each axis, which a tolerance of 0.2 bridges and a tolerance of 0
    // does not.
    const Krx3DBox apart(1.1, 2, 1.1, 2, 1.1, 2);
    EXPECT_TRUE(kUnit.Intersects(touching, 0));
    EXPECT_FALSE(kUnit.Intersects(apart, 0));
    EXPECT_TRUE(kUnit.Intersects(apart, 0.2));
    EXPECT_FALSE(kUnit.Intersects(Krx3DBox(), 100));
    Krx3DBox flagged(kUnit);
    flagged.SetEmpty();
    // The limits are those of kUnit and the tolerance is huge, so only the flag can make this
    // false.
    EXPECT_FALSE(flagged.Intersects(kUnit, 100));

    Krx3DBox cut(9, 9, 9, 9, 9, 9);
    // x is cut to 0.5 to 1, y to 0 to 0.25 and z to 0.1 to 0.2. The starting limits of 9 must not
    // leak into the result.
    cut.SetIntersection(kUnit, Krx3DBox(0.5, 3, -1, 0.25, 0.1, 0.2), 0);
    EXPECT_FALSE(cut.IsEmpty());
    ExpectLimits(cut, 0.5, 1, 0, 0.25, 0.1, 0.2);
    // Within the tolerance the result may be inverted.
    cut.SetIntersection(kUnit, apart, 0.2);
    EXPECT_FALSE(cut.IsEmpty());
    ExpectLimits(cut, 1.1, 1, 1.1, 1, 1.1, 1);
    // No overlap: only the flag is set, the limits stay.
    cut.SetIntersection(kUnit, apart, 0);
    EXPECT_TRUE(cut.IsEmpty());
    ExpectLimits(cut, 1.1, 1, 1.1, 1, 1.1, 1);
}

TEST(Krx3DBoxTest, RegionCodesAndDistance) {
    // The bits are 1 and 2 for below and above in x, 4 and 8 in y, 16 and 32 in z. Here x = -1 is
    // below and y = 2 is above, which gives 9.
    EXPECT_EQ(kUnit.GetRegionCode(-1, 2, 0.5), 1 + 8);
    EXPECT_EQ(kUnit.GetRegionCode(0.5, 0.5, 0.5), 0);
    EXPECT_EQ(kUnit.GetRegionCode(1, 0, 1), 0);  // on the box
    EXPECT_EQ(kUnit.GetRegionCode(2, -1, -1), 2 + 4 + 16);
    EXPECT_EQ(kUnit.GetRegionCode(0.5, 0.5, 7), 32);
    EXPECT_NEAR(kUnit.DistanceTo(Krx3DPoint(2, 2, 0.5)), std::sqrt(2.0), 1e-15);
    EXPECT_EQ(kUnit.DistanceTo(Krx3DPoint(0.3, 0.9, 0.1)), 0.0);
    // The point is 3 outside in x, inside in y and 4 outside in z, so the distance is the root of
    // 9 + 16.
    EXPECT_NEAR(kUnit.DistanceTo(Krx3DPoint(-3, 0.5, 5)), 5.0, 1e-15);
}

TEST(Krx3DBoxTest, SegmentClipping) {
    const struct {
        const char* name;
        Krx3DPoint p, q;
        bool hits;
    } cases[] = {
        {"across one slab (code test)", {-1, 0.5, 0.5}, {2, 0.5, 0.5}, true},
        {"beyond the face y = 1", {-1, 2, 0.5}, {2, 2, 0.5}, false},
        {"one clip lands on the box", {-1, -0.5, 0.5}, {2, 1, 0.5}, true},
        {"one clip lands beyond y = 1", {-1, -0.5, 0.5}, {0.5, 2, 0.5}, false},
        {"end inside", {0.5, 0.5, 0.5}, {7, 8, 9}, true},
        {"both below z", {-1, -1, -1}, {2, 2, -0.5}, false},
        {"diagonal through the box", {-1, -1, -1}, {2, 2, 2}, true},
        {"diagonal past a corner", {-1, 0.5, 0.5}, {0.5, 2.1, 0.5}, false},
        {"corner to corner outside", {2, -1, 0.5}, {-1, 2, 0.5}, true},
        {"skew miss in z", {-1, 0.5, 1.5}, {2, 0.5, 1.2}, false},
    };
    // Swapping the ends must not change the answer, so each case runs in both directions.
    for (const auto& c : cases) {
        EXPECT_EQ(kUnit.IntersectsSegment(c.p, c.q), c.hits) << c.name;
        EXPECT_EQ(kUnit.IntersectsSegment(c.q, c.p), c.hits) << c.name << " (reversed)";
    }
    // The degenerate segment lies exactly on the zero limits of the empty box, so the flag has to
    // decide.
    EXPECT_FALSE(Krx3DBox().IntersectsSegment(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 0)));
}

TEST(Krx3DBoxTest, SegmentClippingAgreesWithSampling) {
    // Dense sampling of random segments decides the reference answer; skip
    // segments that only graze the box, where sampling is not conclusive.
    unsigned state = 12345;
    // The seed is fixed and unsigned overflow wraps, so the sequence repeats on each run. The 16
    // bits taken are mapped to -1.5 to 2.5, which puts the ends inside and around the unit box.
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) & 0xFFFF) / 65535.0 * 4.0 - 1.5;
    };
    int checked = 0;
    for (int n = 0; n < 400; ++n) {
        const Krx3DPoint p(next(), next(), next()), q(next(), next(), next());
        double best = 1e30;
        for (int k = 0; k <= 2000; ++k) {
            const double t = k / 2000.0;
            best = std::min(best, kUnit.DistanceTo(p + (q - p) * t));
        }
        // No segment is longer than 4√3, about 6.93, so samples lie at most 0.0035 apart. A
        // segment that touches the box only between two samples has best below 0.002 and is
        // skipped here, not taken for a miss.
        if (best > 0 && best < 1e-2) {
            continue;
        }
        EXPECT_EQ(kUnit.IntersectsSegment(p, q), best == 0.0) << n;
        ++checked;
    }
    // Makes sure the skipping above has not emptied the test.
    EXPECT_GT(checked, 300);
}

TEST(Krx3DBoxTest, LineSlabTest) {
    EXPECT_TRUE(kUnit.IntersectsLine(Krx3DPoint(0.5, 0.5, 5), Krx3DVector(0, 0, 1), 1e-12));
    EXPECT_FALSE(kUnit.IntersectsLine(Krx3DPoint(2, 0.5, 5), Krx3DVector(0, 0, 1), 1e-12));
    // The line is infinite: the box behind the point counts.
    EXPECT_TRUE(kUnit.IntersectsLine(Krx3DPoint(3, 3, 3), Krx3DVector(1, 1, 1), 1e-12));
    EXPECT_FALSE(kUnit.IntersectsLine(Krx3DPoint(3, 3, 3), Krx3DVector(1, -1, 0), 1e-12));
    // x is within 0 to 1 for t from 0.5 to 1, and y = 0.5 + t reaches 1 at t = 0.5. The line
    // touches the box in one point, and that counts as a hit.
    EXPECT_TRUE(kUnit.IntersectsLine(Krx3DPoint(-1, 0.5, 0.5), Krx3DVector(2, 1, 0), 1e-12));
    // A component not above the tolerance counts as parallel to its slab.
    EXPECT_FALSE(kUnit.IntersectsLine(Krx3DPoint(1.5, 0.5, -5), Krx3DVector(-0.01, 0, 1), 0.1));
    // Now -0.1 exceeds the tolerance: x is inside for t from 5 to 15 and z for t from 5 to 6, so
    // the ranges overlap.
    EXPECT_TRUE(kUnit.IntersectsLine(Krx3DPoint(1.5, 0.5, -5), Krx3DVector(-0.1, 0, 1), 0.01));
}

TEST(Krx3DBoxDisplayTest, TwelveEdges) {
    const Krx3DBox box(0, 1, 0, 2, 0, 3);
    auto added = TmpDisplayTestSupport::Added([&] { box.ShowTmp(6); });
    ASSERT_EQ(added.size(), 12u);
    // The sides are 1, 2 and 3 long, so the length of an edge shows its axis. A box has four edges
    // along each axis, and these counters catch one drawn twice in place of another.
    int along[3] = {0, 0, 0};
    for (const auto& element : added) {
        Krx3DPoint start, end;
        ASSERT_TRUE(TmpDisplayTestSupport::LineEnds(element, start, end));
        EXPECT_EQ(element->color, 6);
        // Each edge joins two corners that differ in one coordinate.
        int differing = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(box.GetRegionCode(start[0], start[1], start[2]), 0);
            if (std::fabs(start[i] - end[i]) > 1e-12) {
                ++differing;
                ++along[i];
                EXPECT_NEAR(std::fabs(start[i] - end[i]), i + 1.0, 1e-12);
            }
        }
        EXPECT_EQ(differing, 1);
    }
    EXPECT_EQ(along[0], 4);
    EXPECT_EQ(along[1], 4);
    EXPECT_EQ(along[2], 4);
}
