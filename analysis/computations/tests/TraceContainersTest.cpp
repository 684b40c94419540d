// The tracer's containers: the keyed point array against an ordered set,
// trace points, and the trace result's polylines and curves.
#include <gtest/gtest.h>

#include "analysis/computations/HevKrCrvTracePoint.h"
#include "analysis/computations/HevKrCrvTraceResult.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "testing/KrxCurveBruteForce.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace {

// The key is stored as the edge index, and the tests read it back from there to tell which point
// an array slot holds. The returned reference is the only one, so a test can count references from
// 1.
HevKrRefPtr<HevKrCrvTracePoint> PointWithKey(int key, bool boundary = false) {
    return HevKrMakeRef<HevKrCrvTracePoint>(Krx3DPoint(key, 0, 0), Krx2DPoint(0.5, key), key, boundary, 0.0, 0);
}

// Walks by position and checks at each slot that the stored point belongs to the key beside it. An
// array that moved its keys without moving the points along would fail here even with correct
// keys.
std::vector<int> Keys(const HevKrTracePointArray& array) {
    std::vector<int> keys;
    for (int i = 0; i < array.GetCount(); ++i) {
        keys.push_back(array.GetKeyAt(i));
        EXPECT_EQ(array.GetAt(i)->GetEdgeIndex(), keys.back());
    }
    return keys;
}

TEST(KeyedRefArray, KeysStayAscendingWhateverTheInsertionOrder) {
    // The fixed seed makes the random orders the same on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::vector<int>> orders;
    std::vector<int> up(10);
    for (int k = 0; k < 10; ++k) {
        up[static_cast<std::size_t>(k)] = k;
    }
    orders.push_back(up);
    // The same ten keys descending, which makes each insertion go in front of those already there.
    orders.emplace_back(up.rbegin(), up.rend());
    for (int r = 0; r < 20; ++r) {
        std::vector<int> keys;
        // 60 draws from 451 possible values: repeated keys are likely within an order, so refused
        // insertions get exercised too.
        std::uniform_int_distribution<int> pick(-50, 400);
        for (int k = 0; k < 60; ++k) {
            keys.push_back(pick(rng));
        }
        orders.push_back(keys);
    }
    for (const std::vector<int>& order : orders) {
        HevKrTracePointArray array(10, &HevKrCrvTracePoint::KeyOf);
        std::set<int> reference;
        for (int key : order) {
            // Insert must report true exactly when the key is new, as the set does. The point is a
            // temporary that dies at the end of this statement, so the array has to take its own
            // reference for the later reads to work.
            EXPECT_EQ(array.Insert(PointWithKey(key).Get()), reference.insert(key).second);
        }
        EXPECT_EQ(Keys(array), std::vector<int>(reference.begin(), reference.end()));
        // Find and Get against the set, present and absent keys.
        for (int key = -60; key <= 410; ++key) {
            // The loop runs 10 past both ends of the drawn range, so keys below the first, above
            // the last and in the gaps are all looked up. Absent keys must give -1, not a
            // neighbouring position.
            const int index = array.Find(key);
            if (reference.count(key) != 0) {
                // An assertion that stops the test, because the index is used for access on the
                // next line.
                ASSERT_GE(index, 0);
                EXPECT_EQ(array.GetKeyAt(index), key);
                EXPECT_EQ(array.Get(key)->GetEdgeIndex(), key);
            } else {
                EXPECT_EQ(index, -1);
                EXPECT_FALSE(array.Get(key));
            }
        }
    }
}

TEST(KeyedRefArray, DuplicatesRemovalAndIteration) {
    HevKrTracePointArray array(10, &HevKrCrvTracePoint::KeyOf);
    EXPECT_FALSE(array.First());
    EXPECT_FALSE(array.Next());
    for (int key : {4, 8, 15, 16, 23, 42}) {
        ASSERT_TRUE(array.Insert(PointWithKey(key).Get()));
    }
    // A different point with a key already present. The array must keep its first point and refuse
    // this one.
    HevKrRefPtr<HevKrCrvTracePoint> other = PointWithKey(15);
    EXPECT_FALSE(array.Insert(other.Get()));
    EXPECT_EQ(other->GetRefCount(), 1) << "a refused point is not held";
    EXPECT_NE(array.Get(15), other);
    EXPECT_FALSE(array.Insert(nullptr));

    // First / Next walk in key order and stay null past the end.
    std::vector<int> walked;
    // The array itself remembers the position: First sets it to the start and Next moves it on.
    // Two such walks over one array would therefore disturb each other; the Iterator used further
    // down carries its own position.
    for (HevKrRefPtr<HevKrCrvTracePoint> p = array.First(); p; p = array.Next()) {
        walked.push_back(p->GetEdgeIndex());
    }
    EXPECT_EQ(walked, (std::vector<int>{4, 8, 15, 16, 23, 42}));
    EXPECT_FALSE(array.Next());
    EXPECT_FALSE(array.Next());

    // Remove returns the position the key had: 4, 8 and 15 stand before 16, hence 3. Removing it
    // again gives -1, as for a key that never was there.
    EXPECT_EQ(array.Remove(16), 3);
    EXPECT_EQ(array.Remove(16), -1);
    EXPECT_EQ(array.Remove(99), -1);
    EXPECT_EQ(Keys(array), (std::vector<int>{4, 8, 15, 23, 42}));

    // From key 8 up to, not including, key 42.
    HevKrTracePointArray::Iterator from = array.Begin();
    from.Advance();
    HevKrTracePointArray::Iterator to = array.Begin();
    // AtEnd is tested first, so Current is not read past the last entry if the key is missing.
    while (!to.AtEnd() && to.Current().key != 42) {
        to.Advance();
    }
    // The range is half-open: 8, 15 and 23 go, while 42, where the second iterator stands, stays.
    array.RemoveRange(from, to);
    EXPECT_EQ(Keys(array), (std::vector<int>{4, 42}));
    HevKrTracePointArray::Iterator it = array.Begin();
    // Two entries are left. Reset reports that there is a first one, the first advance reaches 42,
    // and the second runs off the end and returns false.
    EXPECT_TRUE(it.Reset());
    EXPECT_TRUE(it.AdvanceAndCheck());
    EXPECT_FALSE(it.AdvanceAndCheck());
}

// Follows the count of one point: 1 held by p, 2 with the array, 3 with the copy, 2 after the copy
// is cleared, and 1 once the array is gone.
TEST(KeyedRefArray, ReferencesAreCountedThroughCopiesAndClear) {
    HevKrRefPtr<HevKrCrvTracePoint> p = PointWithKey(3, true);
    EXPECT_TRUE(p->IsBoundary());
    EXPECT_FALSE(PointWithKey(3, false)->IsBoundary());
    {
        HevKrTracePointArray array(2, &HevKrCrvTracePoint::KeyOf);
        array.Insert(p.Get());
        EXPECT_EQ(p->GetRefCount(), 2);
        // Ten more points bring the total to 11, well over the 2 given to the constructor, so the
        // array must grow. The later count of 3 shows that growing neither lost nor doubled the
        // reference to p.
        for (int k = 10; k < 20; ++k) {
            array.Insert(PointWithKey(k).Get());
        }
        EXPECT_GE(array.GetCapacity(), 11);
        // The copy shares the points and adds one reference to each; the points are not
        // duplicated.
        HevKrTracePointArray copy(array);
        EXPECT_EQ(p->GetRefCount(), 3);
        EXPECT_EQ(Keys(copy), Keys(array));
        copy.Clear();
        EXPECT_EQ(copy.GetCount(), 0);
        EXPECT_FALSE(copy.First());
        EXPECT_EQ(p->GetRefCount(), 2);
    }
    EXPECT_EQ(p->GetRefCount(), 1);
}

// ------------------------------------------------------------ results

double BruteDistance(const KrxNurbsMonoForm& curve, const Krx3DPoint& p) {
    double t0 = 0.0, t1 = 0.0;
    curve.GetDomain(t0, t1);
    return KrxCurveBruteForce::BruteDistance(curve, p, t0, t1);
}

// Each inner list becomes one polyline, started by the flag on its first point. Without extras the
// value is 1.0 throughout, so nothing is cut; otherwise extras must have the same shape as
// polylines, since it is indexed alike. The parameter coordinates are only filler.
HevKrRefPtr<HevKrCrvTraceResult> ResultOf(const std::vector<std::vector<Krx3DPoint>>& polylines,
                                          const std::vector<std::vector<double>>& extras) {
    HevKrRefPtr<HevKrCrvTraceResult> result = HevKrMakeRef<HevKrCrvTraceResult>(1);
    // Reset empties the result, so it has to come before the points are added.
    result->Reset(nullptr);
    for (std::size_t p = 0; p < polylines.size(); ++p) {
        for (std::size_t k = 0; k < polylines[p].size(); ++k) {
            result->AddPoint(k == 0, polylines[p][k], Krx2DPoint(0.1 * k, 0.2 * p),
                             extras.empty() ? 1.0 : extras[p][k]);
        }
    }
    return result;
}

// Points on a helix rising 0.3 per radian, both ends included. n must be at least 2 because n - 1
// is the divisor: with n = 25 and turn = 2.5 the angle step is 2.5 / 24.
std::vector<Krx3DPoint> Arc(int n, double radius, double turn) {
    std::vector<Krx3DPoint> out;
    for (int k = 0; k < n; ++k) {
        const double a = turn * k / (n - 1);
        out.emplace_back(radius * std::cos(a), radius * std::sin(a), 0.3 * a);
    }
    return out;
}

TEST(TraceResult, FittedCurvesPassWithinTheToleranceOfEveryPoint) {
    const std::vector<Krx3DPoint> arc = Arc(25, 3.0, 2.5);
    for (double tolerance : {1e-2, 1e-3, 1e-4}) {
        SCOPED_TRACE(tolerance);
        // A new result for each tolerance, because GetCurves adds to the curves already built and
        // the count would not stay at 1.
        HevKrRefPtr<HevKrCrvTraceResult> result = ResultOf({arc}, {});
        const std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves = result->GetCurves(tolerance, 6);
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_LE(curves[0]->GetOrder(), 6);
        for (const Krx3DPoint& p : arc) {
            EXPECT_LT(BruteDistance(*curves[0], p), 1.5 * tolerance);
        }
    }
}

TEST(TraceResult, NegativeExtraValuesCutThePolylines) {
    const std::vector<Krx3DPoint> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    struct Case {
        std::vector<double> extras;
        std::size_t curves;
    };
    // A point with a negative value is dropped and splits the line there, and a piece needs two
    // points to give a curve. A cut at point 2 leaves 0-1 and 3-4, two curves. Cuts at 1 and 3
    // leave single points, so none. Cuts at both ends leave 1-2-3, one curve. Zero does not cut,
    // as the first row shows.
    const Case cases[] = {
        {{0.0, 1.0, 2.0, 0.5, 0.0}, 1},
        {{1.0, 1.0, -1.0, 1.0, 1.0}, 2},
        {{1.0, -1.0, 1.0, -1.0, 1.0}, 0},
        {{-1.0, -1.0, -1.0, -1.0, -1.0}, 0},
        {{-1.0, 1.0, 1.0, 1.0, -1.0}, 1},
    };
    for (const Case& c : cases) {
        // Positive tolerance fits curves and zero makes polyline curves; the cutting must agree in
        // both.
        for (double tolerance : {0.01, 0.0}) {
            HevKrRefPtr<HevKrCrvTraceResult> result = ResultOf({line}, {c.extras});
            EXPECT_EQ(result->GetCurves(tolerance, 6).size(), c.curves);
        }
    }
}

TEST(TraceResult, ZeroToleranceGivesPolylineCurvesWithChordKnots) {
    // The third point is within 0.001 of the second and takes its place.
    const std::vector<Krx3DPoint> points = {{0, 0, 0}, {3, 4, 0}, {3.0005, 4, 0}, {3.0005, 4, 2}};
    HevKrRefPtr<HevKrCrvTraceResult> result = ResultOf({points}, {});
    const std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves = result->GetCurves(0.0, 6);
    ASSERT_EQ(curves.size(), 1u);
    const KrxNurbsMonoForm& curve = *curves[0];
    EXPECT_EQ(curve.GetOrder(), 2);
    double t0 = 0.0, t1 = 0.0;
    curve.GetDomain(t0, t1);
    EXPECT_DOUBLE_EQ(t0, 0.0);
    // The accumulated distance keeps the short step.
    EXPECT_NEAR(t1, 5.0 + 0.0005 + 2.0, 1e-12);
    // Knots are accumulated chord lengths: 5 for the 3-4-5 step, then 0.0005, then 2. The middle
    // knot is thus 5.0005 and carries the third point, not the second.
    const double at[3] = {0.0, 5.0005, t1};
    const Krx3DPoint expected[3] = {points[0], points[2], points[3]};
    for (int k = 0; k < 3; ++k) {
        double p[3];
        curve.Evaluate(at[k], p);
        EXPECT_LT(Krx3DPoint(p).DistanceTo(expected[k]), 1e-12);
    }
    // Building again appends, Reset empties.
    EXPECT_EQ(result->GetCurves(0.0, 6).size(), 2u);
    // Reset must drop the points as well as the curves. If the points stayed, the next GetCurves
    // would build the polyline again.
    result->Reset(nullptr);
    EXPECT_TRUE(result->GetCurves(0.0, 6).empty());
}

TEST(TraceResult, LastSegmentNeedsTwoPointsInTheLastPolyline) {
    HevKrRefPtr<HevKrCrvTraceResult> result = HevKrMakeRef<HevKrCrvTraceResult>(2);
    Krx3DLine line;
    EXPECT_FALSE(result->GetLastSegment(line));
    result->AddPoint(true, Krx3DPoint(0, 0, 0), Krx2DPoint(), 0.0);
    result->AddPoint(false, Krx3DPoint(1, 0, 0), Krx2DPoint(), 0.0);
    result->AddPoint(false, Krx3DPoint(1, 2, 0), Krx2DPoint(), 0.0);
    ASSERT_TRUE(result->GetLastSegment(line));
    // The segment runs from (1, 0, 0) to (1, 2, 0). Distance 0 at y = 7 shows that the result is
    // treated as an endless line, not one that stops at its end points.
    EXPECT_NEAR(line.DistanceTo(Krx3DPoint(1, 7, 0)), 0.0, 1e-15);
    EXPECT_NEAR(line.DistanceTo(Krx3DPoint(4, 7, 0)), 3.0, 1e-15);
    // Starts a second polyline with a single point. The query looks only at the last polyline and
    // does not fall back to the three points of the first.
    result->AddPoint(true, Krx3DPoint(5, 5, 5), Krx2DPoint(), 0.0);
    EXPECT_FALSE(result->GetLastSegment(line));
    EXPECT_EQ(result->GetCounts(), (std::vector<int>{3, 1}));
    EXPECT_EQ(result->GetLevelIndex(), 2);
    // Four points in total: two parameters each make 8 numbers, three coordinates each make 12.
    EXPECT_EQ(result->GetUVCoordinates().size(), 8u);
    EXPECT_EQ(result->GetCoordinates().size(), 12u);
}

TEST(TraceResult, HighOrderCurvesFitWholePolylines) {
    const std::vector<Krx3DPoint> arc = Arc(30, 2.0, 1.5);
    std::vector<double> extras(arc.size(), 1.0);
    extras[10] = -1.0;  // not a cut here
    HevKrRefPtr<HevKrCrvTraceResult> result = ResultOf({arc}, {extras});
    // Adds its curve to the result before GetCurves runs, which is why that curve comes first in
    // the list below.
    result->BuildCurvesHighOrder(1e-4);
    const std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves = result->GetCurves(0.0, 6);
    // The high-order curve first, then the two polyline pieces.
    ASSERT_EQ(curves.size(), 3u);
    // The negative value at point 10 cuts only the polyline curves, into points 0 to 9 and 11 to
    // 29. The high-order curve ignores it and must pass near all 30 points, point 10 included.
    EXPECT_GE(curves[0]->GetOrder(), 8);
    for (const Krx3DPoint& p : arc) {
        EXPECT_LT(BruteDistance(*curves[0], p), 1e-4);
    }
}

}  // namespace
