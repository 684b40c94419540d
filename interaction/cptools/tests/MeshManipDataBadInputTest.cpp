// Bad input to the manipulation data of a control net: point counts that do
// not match the size, empty and one-line nets, points that are not numbers or
// huge, fix counts without a free line, short flag lists. Every operation
// answers without touching memory outside its vectors.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// Everything in a namespace of its own: the test sources are compiled in batches.
namespace mesh_manip_bad_input_test {

// One coordinate that is NaN or infinite is enough to make the result false. Krx3DDirection values
// are passed here too and need no overload of their own.
bool Finite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
bool Finite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The x value repeats every four points, so in a net of four columns it is the column number,
// while y grows evenly and z with the square of the index. With scale 1, point 5 is (1, 3.5, 2.5).
// A count of 0 gives an empty list.
std::vector<Krx3DPoint> Curved(int count, double scale) {
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < count; ++i) {
        pts.emplace_back(scale * (i % 4), scale * (0.7 * i), scale * 0.1 * i * i);
    }
    return pts;
}

// Runs every query of the object once; the caller checks what must hold.
void RunEverything(HevKrUI3DMeshManipData& d) {
    // These two vectors are handed from call to call without being cleared, so each query meets
    // whatever the one before left in them.
    std::vector<Krx3DVector> dirs;
    std::vector<Krx3DPoint> edge;
    int r = 0;
    int c = 0;
    // The object is changed for the caller: afterwards it is in mode 0, the last of the list, with
    // a different pick and selection. Fields read after this function are therefore those of mode
    // 0.
    for (const int mode : {5, 7, 9, 10, 4, 13, 0}) {
        d.SetMoveMode(mode);
        d.RebuildDirectionFields();
        for (const bool point : {true, false}) {
            for (const bool along : {true, false}) {
                // The values straddle both ends of the net: -1 and rowCount lie outside, 0 and
                // rowCount - 1 are the border lines. In an empty or one-line net some of them
                // coincide, and 1 is outside as well.
                for (const int pr : {-1, 0, 1, d.rowCount - 1, d.rowCount}) {
                    for (const int pc : {-1, 0, 1, d.columnCount - 1, d.columnCount}) {
                        d.SetPick(point, along, pr, pc, Krx3DPoint(0.2, 0.3, 0.4), 0.8);
                        d.hoverActive = true;
                        d.GetActivePoint(r, c);
                        d.GetNetDirections(dirs);
                        d.GetTangentDirections(dirs);
                        d.GetTangentPlaneDirections(dirs);
                        d.GetActivePlaneDirections(dirs, true, Krx3DVector(1, 1, 0));
                        d.CollectNetDirections(dirs, pr, pc);
                        d.CollectPlaneDirections(dirs, pr, pc, false, Krx3DVector());
                        d.GetActiveCrossDirection();
                        d.GetPickedCrossDirection();
                        d.GetPickedNormal();
                        d.GetPickedLine();
                        d.GetPickPositionOnLine();
                        d.GetEdgeOfInnerPick();
                        d.GetEdgePointNearPick(r, c);
                        d.GetEdgeOfPick(edge);
                        d.SelectPickedLine();
                        d.SelectPoint(pr, pc);
                        d.ToggleSelection(pr, pc);
                        Krx3DVector a;
                        Krx3DVector b;
                        d.GetRowBackDirection(pr, pc, a);
                        d.GetColumnForwardDirection(pr, pc, b);
                        d.GetTangents(pr, pc, a, b);
                        // -1 is also what GetEdgeOfPick answers when the points do not cover the
                        // net, so it has to be accepted as input here.
                        for (const int e : {-1, 0, 1, 2, 3, 4}) {
                            // A new target of three points for each edge code keeps one copy from
                            // influencing the next, and its length need not match the edge.
                            std::vector<Krx3DPoint> target(3);
                            d.CopyEdgePoints(d.rowCount, d.columnCount, e, target);
                        }
                    }
                }
            }
        }
        for (const bool columnEdge : {true, false}) {
            for (const bool startEdge : {true, false}) {
                Krx3DPoint middle;
                Krx3DDirection inward;
                d.GetEdgeMiddleFrame(columnEdge, startEdge, middle, inward);
                EXPECT_TRUE(Finite(inward));
                // A unit vector is demanded even where no direction can be derived, as in a net
                // without points.
                EXPECT_NEAR(inward.Length(), 1.0, 1e-12);
            }
        }
    }
    d.SelectRange(-3, -3, d.rowCount + 3, d.columnCount + 3);
    // The range overshoots the net by three lines on every side, so a 3x3 net must end with
    // exactly 9 selected points. The sign test is needed because -2 rows by 3 columns would
    // otherwise expect -6.
    EXPECT_EQ(d.CountSelected(), d.rowCount > 0 && d.columnCount > 0 ? d.rowCount * d.columnCount : 0);
    d.ClearSelectionInFixedArea();
}

TEST(MeshManipDataBadInput, NetsWhosePointsDoNotMatchTheirSizeAnswerWithoutReadingPastThePoints) {
    struct Case {
        int rows, columns, points;
    };
    // The list mixes exact fits, surplus points (3x3 with 20), shortages down to a single point
    // (4x3 with 11) and a negative row count.
    const Case cases[] = {{0, 0, 0}, {0, 0, 5}, {1, 1, 1}, {1, 1, 0}, {1, 5, 5}, {5, 1, 5}, {3, 3, 4},
                          {3, 3, 20}, {2, 2, 0}, {4, 3, 11}, {-2, 3, 6}};
    for (const Case& k : cases) {
        HevKrUI3DMeshManipData d;
        d.SetNetSize(k.rows, k.columns);
        d.SetPoints(Curved(k.points, 1.0));
        // Frames that are too short as well.
        d.SetDirectionFrames(std::vector<Krx3DVector>(2, Krx3DVector(1, 0, 0)), {}, std::vector<Krx3DVector>(1),
                             {});
        RunEverything(d);
        // Both signs are tested before the cast, since a product of -6 would turn into an enormous
        // unsigned size.
        const std::size_t n = k.rows > 0 && k.columns > 0 ? static_cast<std::size_t>(k.rows * k.columns) : 0;
        EXPECT_EQ(d.rowBackDirections.size(), n) << k.rows << "x" << k.columns << " with " << k.points;
        EXPECT_EQ(d.columnForwardDirections.size(), n);
        EXPECT_EQ(d.selection.size(), n);
        // The points stay as they were given, neither cut nor padded to the net size.
        EXPECT_EQ(d.points.size(), static_cast<std::size_t>(k.points));
        // Surplus points still count as covering: 3x3 with 20 does, 4x3 with 11 does not, and an
        // empty net is covered by any list.
        const bool covered = d.points.size() >= n;
        for (const std::vector<Krx3DVector>* field :
             {&d.rowBackDirections, &d.rowForwardDirections, &d.columnBackDirections, &d.columnForwardDirections}) {
            for (const Krx3DVector& v : *field) {
                EXPECT_TRUE(Finite(v));
                // Without points for the whole net the fields stay zero.
                if (!covered) {
                    EXPECT_EQ(v, Krx3DVector());
                }
            }
        }
        // The list starts with one entry so that finding it empty below proves the call cleared
        // it.
        std::vector<Krx3DPoint> edge(1);
        d.SetPick(true, true, 0, 1, Krx3DPoint(), 0.0);
        const int code = d.GetEdgeOfPick(edge);
        if (!covered) {
            EXPECT_EQ(code, -1);
            EXPECT_TRUE(edge.empty());
        }
    }
}

TEST(MeshManipDataBadInput, PointsThatAreNotNumbersGiveTheXDirectionAndFiniteCrossDirections) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 4);
    std::vector<Krx3DPoint> pts = Curved(12, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    pts[5] = Krx3DPoint(nan, 0.0, nan);  // (1, 1)
    d.SetPoints(pts);
    d.SetNormals(std::vector<Krx3DVector>(12, Krx3DVector(0, 0, 1)));
    // The fields are read right after this call, with no RebuildDirectionFields in between, so
    // they must be current when it returns. Index 5 is row 1, column 1 because 1 * 4 + 1 = 5.
    d.SetMoveMode(5);
    EXPECT_EQ(d.rowForwardDirections[4], Krx3DVector(1, 0, 0));   // (1, 0) toward (1, 1)
    EXPECT_EQ(d.rowBackDirections[6], Krx3DVector(1, 0, 0));      // (1, 2) toward (1, 1)
    EXPECT_EQ(d.columnForwardDirections[1], Krx3DVector(1, 0, 0)); // (0, 1) toward (1, 1)
    EXPECT_EQ(d.rowForwardDirections[5], Krx3DVector(1, 0, 0));   // from (1, 1) itself
    // Away from the point the fields are the plain differences.
    EXPECT_LT((d.rowForwardDirections[0] - (pts[1] - pts[0])).Length(), 1e-12);
    d.SetMoveMode(7);
    // Without this size check the loop below would pass on an empty list.
    ASSERT_EQ(d.crossDirections.size(), 12u);
    for (const Krx3DVector& v : d.crossDirections) {
        EXPECT_TRUE(Finite(v));
    }
    RunEverything(d);
}

TEST(MeshManipDataBadInput, HugePointsKeepFiniteDirectionsAndTheInwardDirectionOfTheirShape) {
    HevKrUI3DMeshManipData small;
    HevKrUI3DMeshManipData huge;
    small.SetNetSize(3, 4);
    huge.SetNetSize(3, 4);
    small.SetPoints(Curved(12, 1.0));
    // The coordinates themselves still fit in a double, the largest being about 1.2e301, but their
    // squares do not. A length taken as a plain root of summed squares would be infinite.
    huge.SetPoints(Curved(12, 1e300));
    small.SetNormals(std::vector<Krx3DVector>(12, Krx3DVector(0, 0, 1)));
    huge.SetNormals(std::vector<Krx3DVector>(12, Krx3DVector(0, 0, 1)));
    for (HevKrUI3DMeshManipData* d : {&small, &huge}) {
        d->SetMoveMode(7);
        for (const Krx3DVector& v : d->rowForwardDirections) {
            EXPECT_TRUE(Finite(v));
        }
        for (const Krx3DVector& v : d->crossDirections) {
            EXPECT_TRUE(Finite(v));
        }
    }
    for (const bool columnEdge : {true, false}) {
        for (const bool startEdge : {true, false}) {
            Krx3DPoint m1;
            Krx3DPoint m2;
            Krx3DDirection d1;
            Krx3DDirection d2;
            small.GetEdgeMiddleFrame(columnEdge, startEdge, m1, d1);
            huge.GetEdgeMiddleFrame(columnEdge, startEdge, m2, d2);
            EXPECT_TRUE(Finite(m2));
            // Scaling all points by one factor leaves directions unchanged, so both nets can be
            // compared directly.
            EXPECT_LT((d1 - d2).Length(), 1e-12);
            for (int k = 0; k < 3; ++k) {
                // The middle is scaled back first, because at this size rounding alone is far
                // larger than the tolerance.
                EXPECT_NEAR(m2[k] / 1e300, m1[k], 1e-12);
            }
        }
    }
    RunEverything(huge);
}

TEST(MeshManipDataBadInput, FixCountsStayWhenTheNetShrinksAndNoNewCountMayFillIt) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(6, 6);
    d.SetFixedRowsStart(4);
    // Five of six columns is the highest count that still leaves one free.
    d.SetFixedColumnsEnd(5);
    ASSERT_EQ(d.fixedRowsStart, 4);
    ASSERT_EQ(d.fixedColumnsEnd, 5);
    d.SetNetSize(3, 3);
    EXPECT_EQ(d.fixedRowsStart, 4);
    EXPECT_EQ(d.fixedColumnsEnd, 5);
    // Every line of the smaller net is fixed: any further count is refused.
    d.SetFixedRowsEnd(1);
    d.SetFixedColumnsStart(1);
    EXPECT_EQ(d.fixedRowsEnd, 0);
    EXPECT_EQ(d.fixedColumnsStart, 0);
    // Four fixed rows at the start cover all three rows of the net, so clearing the fixed area
    // must remove the whole selection.
    d.SelectRange(0, 0, 2, 2);
    EXPECT_TRUE(d.ClearSelectionInFixedArea());
    EXPECT_EQ(d.CountSelected(), 0);
    // A list of flags shorter than the net is not taken over.
    d.SetSelection(std::vector<char>(4, 1));
    // The selection was empty before, so even one flag taken from the short list would show in
    // this count.
    EXPECT_EQ(d.CountSelected(), 0);
}

TEST(MeshManipDataBadInput, TangentPlaneWithoutTangentsKeepsZeroEntries) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(4, 4);
    d.SetPoints(Curved(16, 1.0));
    // Only the first list has entries, three for a side of four points, and the other three lists
    // are empty. The frames are set before the mode so that the fields of mode 10 are built from
    // them.
    d.SetDirectionFrames(std::vector<Krx3DVector>(3, Krx3DVector(0, 1, 0)), {}, {}, {});
    d.SetMoveMode(10);
    // A shorter field ends the test here, before the unchecked indexing below could read past it.
    ASSERT_EQ(d.rowBackDirections.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(Finite(d.rowBackDirections[static_cast<std::size_t>(i)]));
        EXPECT_EQ(d.columnBackDirections[static_cast<std::size_t>(i)], Krx3DVector());
    }
    // The first row's start takes the one tangent that exists.
    EXPECT_EQ(d.rowBackDirections[0], Krx3DVector(0, -1, 0));
    RunEverything(d);
}

}  // namespace mesh_manip_bad_input_test
