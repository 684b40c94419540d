/*
 * Checks how RhinoMergeCurves joins curves whose ends meet within a tolerance into longer ones,
 * and how its key array maps each input to its merged curve. Most tests go through MergeOf, which
 * calls the function and moves the raw results into owning pointers. A table of line segments
 * covers order, direction, gaps and closed chains, with ExpectMadeOf comparing each result to the
 * inputs it should contain. The last tests call the function directly, because they need output
 * arrays that already hold entries.
 */
#include "platform/host/algorithms/rhino_algorithms.h"

#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::unique_ptr<ON_LineCurve>>;

// The result of one call. It owns the merged curves, and count is kept apart from curves.size() so
// that a test can compare the two.
struct Merge {
    int count = 0;
    std::vector<std::unique_ptr<ON_Curve>> curves;
    std::vector<int> key;
};

// The output arrays start empty here, so every pointer in merged comes from the call and can be
// taken over.
Merge MergeOf(const std::vector<const ON_Curve*>& input, double tolerance, bool preserve) {
    ON_SimpleArray<const ON_Curve*> in;
    for (const ON_Curve* c : input) in.Append(c);
    ON_SimpleArray<ON_Curve*> merged;
    ON_SimpleArray<int> key;
    Merge out;
    out.count = RhinoMergeCurves(in, merged, tolerance, preserve, &key);
    for (int i = 0; i < merged.Count(); ++i) out.curves.emplace_back(merged[i]);
    for (int i = 0; i < key.Count(); ++i) out.key.push_back(key[i]);
    return out;
}

// EXPECT is used because an ASSERT can stand only in a function that returns void. A failure is
// recorded and the test goes on.
double Length(const ON_Curve& c) {
    double length = 0.0;
    EXPECT_TRUE(c.GetLength(&length));
    return length;
}

// Every sample of the merged curve lies on one of the inputs, and the
// merged length is the inputs' total: nothing lost, nothing invented.
void ExpectMadeOf(const ON_Curve& merged, const std::vector<const ON_Curve*>& parts, double tolerance) {
    double total = 0.0;
    for (const ON_Curve* p : parts) total += Length(*p);
    // Gaps that were bridged do not count as length. In the case with segments 0 to 1 and 1.005 to
    // 2 the total is 1 + 0.995 = 1.995, so a merge that stretched an end to close the gap would
    // give 2 and fail.
    EXPECT_NEAR(Length(merged), total, 1e-9);
    const ON_Interval d = merged.Domain();
    for (int i = 0; i <= 50; ++i) {
        const ON_3dPoint q = merged.PointAt(d.ParameterAt(i / 50.0));
        // If no input yields a closest point, best keeps this huge value and the check below
        // fails.
        double best = 1e300;
        for (const ON_Curve* p : parts) {
            double t = 0.0;
            if (p->GetClosestPoint(q, &t)) best = std::min(best, q.DistanceTo(p->PointAt(t)));
        }
        EXPECT_LT(best, tolerance) << "sample " << i;
    }
}

// One row of the table. key[i] is the number of the merged curve that input i is expected to end
// up in.
struct RhinoMergeCurvesCase {
    std::string name;
    // Segments as (x0, y0, x1, y1) on z = 0.
    std::vector<std::array<double, 4>> segments;
    double tolerance;
    bool preserve;
    int count;
    std::vector<int> key;
};

TEST(RhinoMergeCurves, TableOfChains) {
    // The second and third rows differ only in preserve. The middle segment runs from 2 to 1, so
    // it fits only when flipped: with free direction all three join, with direction kept none do.
    // The gaps of 0.005 and 0.02 lie on either side of the tolerance 0.01. In the last row the
    // chain holding the first input gets number 0.
    const std::vector<RhinoMergeCurvesCase> cases = {
        {"shuffled", {{2, 0, 3, 0}, {0, 0, 1, 0}, {1, 0, 2, 0}}, 0.01, true, 1, {0, 0, 0}},
        {"reversed, free direction", {{0, 0, 1, 0}, {2, 0, 1, 0}, {2, 0, 3, 0}}, 0.01, false, 1, {0, 0, 0}},
        {"reversed, direction kept", {{0, 0, 1, 0}, {2, 0, 1, 0}, {2, 0, 3, 0}}, 0.01, true, 3, {0, 1, 2}},
        {"gap below tolerance", {{0, 0, 1, 0}, {1.005, 0, 2, 0}}, 0.01, true, 1, {0, 0}},
        {"gap above tolerance", {{0, 0, 1, 0}, {1.02, 0, 2, 0}}, 0.01, true, 2, {0, 1}},
        {"closed square, shuffled", {{1, 1, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 1, 1}}, 0.01, true, 1,
         {0, 0, 0, 0}},
        {"two chains keep input order", {{5, 0, 6, 0}, {0, 0, 1, 0}, {6, 0, 7, 0}, {1, 0, 2, 0}}, 0.01, false, 2,
         {0, 1, 0, 1}},
    };
    for (const RhinoMergeCurvesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines owns the segments while input holds plain pointers to them. Those stay valid as
        // the vector grows, because only the owning pointers move.
        Lines lines;
        std::vector<const ON_Curve*> input;
        for (const auto& s : c.segments) {
            lines.push_back(std::make_unique<ON_LineCurve>(ON_3dPoint(s[0], s[1], 0), ON_3dPoint(s[2], s[3], 0)));
            input.push_back(lines.back().get());
        }
        const Merge m = MergeOf(input, c.tolerance, c.preserve);
        // These checks end the test on a wrong count, because the loop below indexes m.curves up
        // to c.count.
        ASSERT_EQ(m.count, c.count);
        ASSERT_EQ(static_cast<int>(m.curves.size()), c.count);
        EXPECT_EQ(m.key, c.key);
        for (int mi = 0; mi < c.count; ++mi) {
            std::vector<const ON_Curve*> parts;
            // Gathers the inputs expected in merged curve mi. For the two chains, mi = 1 collects
            // inputs 1 and 3.
            for (std::size_t i = 0; i < input.size(); ++i)
                if (c.key[i] == mi) parts.push_back(input[i]);
            ExpectMadeOf(*m.curves[static_cast<std::size_t>(mi)], parts, c.tolerance);
            // A merged curve runs continuously: consecutive segments meet
            // within the tolerance.
            if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(m.curves[static_cast<std::size_t>(mi)].get())) {
                for (int k = 1; k < poly->Count(); ++k)
                    EXPECT_LE(poly->SegmentCurve(k - 1)->PointAtEnd().DistanceTo(poly->SegmentCurve(k)->PointAtStart()),
                              c.tolerance);
            }
            // With the direction kept, every part runs the way it ran.
            if (c.preserve) {
                for (const ON_Curve* part : parts) {
                    const ON_Interval d = part->Domain();
                    // The midpoint is well away from the joints, where the tangent could belong to
                    // either neighbour.
                    const ON_3dPoint mid = part->PointAt(d.Mid());
                    double t = 0.0;
                    ASSERT_TRUE(m.curves[static_cast<std::size_t>(mi)]->GetClosestPoint(mid, &t));
                    const ON_3dVector tangent = m.curves[static_cast<std::size_t>(mi)]->TangentAt(t);
                    // Both tangents have unit length, so the product is the cosine of the angle
                    // between them. A part that was flipped gives about -1.
                    EXPECT_GT(ON_DotProduct(tangent, part->TangentAt(d.Mid())), 0.99);
                }
            }
        }
        // The inputs are as they were.
        for (std::size_t i = 0; i < c.segments.size(); ++i) {
            EXPECT_EQ(input[i]->PointAtStart(), ON_3dPoint(c.segments[i][0], c.segments[i][1], 0));
            EXPECT_EQ(input[i]->PointAtEnd(), ON_3dPoint(c.segments[i][2], c.segments[i][3], 0));
        }
    }
}

// The middle line runs against the other two, so the loop can close only because preserve is
// false.
TEST(RhinoMergeCurves, ClosedLoopEndsWhereItStarts) {
    ON_LineCurve a(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    ON_LineCurve b(ON_3dPoint(1, 1, 0), ON_3dPoint(1, 0, 0));  // against the loop
    ON_LineCurve c(ON_3dPoint(1, 1, 0), ON_3dPoint(0, 0, 0));
    const Merge m = MergeOf({&a, &b, &c}, 0.01, false);
    ASSERT_EQ(m.count, 1);
    EXPECT_LT(m.curves[0]->PointAtStart().DistanceTo(m.curves[0]->PointAtEnd()), 1e-12);
    // The chain keeps the first curve's direction.
    EXPECT_EQ(m.curves[0]->PointAtStart(), ON_3dPoint(0, 0, 0));
    // The start point alone would not settle the direction: the loop run backwards also starts at
    // the origin, but leaves it towards (1, 1) and gives a product of about 0.71.
    EXPECT_GT(ON_DotProduct(m.curves[0]->TangentAt(m.curves[0]->Domain()[0]), ON_3dVector(1, 0, 0)), 0.99);
}

// A null keeps its place in key as -1, so later inputs keep their positions, and the curves on
// either side of it still join.
TEST(RhinoMergeCurves, NullEntriesGetNoMergedCurve) {
    ON_LineCurve a(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    ON_LineCurve b(ON_3dPoint(1, 0, 0), ON_3dPoint(2, 0, 0));
    const Merge m = MergeOf({&a, nullptr, &b}, 0.01, true);
    ASSERT_EQ(m.count, 1);
    EXPECT_EQ(m.key, (std::vector<int>{0, -1, 0}));
}

// Bad input answers 0 and leaves the outputs as they were.
TEST(RhinoMergeCurves, BadInputLeavesOutputsAlone) {
    // These two would merge under a good tolerance, so in the rows that use them the 0 comes from
    // the tolerance alone.
    ON_LineCurve a(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    ON_LineCurve b(ON_3dPoint(1, 0, 0), ON_3dPoint(2, 0, 0));
    struct Bad {
        std::string name;
        std::vector<const ON_Curve*> curves;
        double tolerance;
    };
    const std::vector<Bad> bad = {
        {"tolerance 0", {&a, &b}, 0.0},        {"negative tolerance", {&a, &b}, -0.01},
        {"NaN tolerance", {&a, &b}, std::nan("")}, {"tolerance 1e3", {&a, &b}, 1e3},
        {"infinite tolerance", {&a, &b}, INFINITY}, {"no curves", {}, 0.01},
        {"only nulls", {nullptr, nullptr}, 0.01},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        ON_SimpleArray<const ON_Curve*> in;
        for (const ON_Curve* curve : c.curves) in.Append(curve);
        ON_SimpleArray<ON_Curve*> merged;
        // The entries put in beforehand, a null pointer and a 7, show whether a failed call
        // cleared or changed the arrays.
        merged.Append(nullptr);
        ON_SimpleArray<int> key;
        key.Append(7);
        EXPECT_EQ(RhinoMergeCurves(in, merged, c.tolerance, false, &key), 0);
        EXPECT_EQ(merged.Count(), 1);
        ASSERT_EQ(key.Count(), 1);
        EXPECT_EQ(key[0], 7);
    }
}

// Appended, not replaced: what the output arrays held stays in front.
TEST(RhinoMergeCurves, OutputsAreAppended) {
    ON_LineCurve a(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    ON_SimpleArray<const ON_Curve*> in;
    in.Append(&a);
    ON_SimpleArray<ON_Curve*> merged;
    merged.Append(nullptr);
    ON_SimpleArray<int> key;
    key.Append(9);
    // This call passes no key, so afterwards merged has grown by two curves in total but key by
    // only one number.
    ASSERT_EQ(RhinoMergeCurves(in, merged, 0.01, true), 1);
    ASSERT_EQ(RhinoMergeCurves(in, merged, 0.01, true, &key), 1);
    ASSERT_EQ(merged.Count(), 3);
    EXPECT_EQ(merged[0], nullptr);
    // Even a single input that joins nothing comes back as a new curve and not as the input's own
    // pointer. The deletes below depend on this, since a lives on the stack.
    EXPECT_NE(merged[1], &a);
    ASSERT_EQ(key.Count(), 2);
    EXPECT_EQ(key[0], 9);
    // The key counts merged curves within its own call. The curve sits at position 2 of merged,
    // yet its number is 0.
    EXPECT_EQ(key[1], 0);
    delete merged[1];
    delete merged[2];
}

}  // namespace
