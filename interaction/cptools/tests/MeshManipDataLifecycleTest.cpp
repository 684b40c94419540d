// The manipulation data of a control net: construction, the process-wide
// registry, net input, the pick and the active point.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/Krx2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Everything in a namespace of its own: the test sources are compiled in batches.
namespace mesh_manip_lifecycle_test {

// A rows x columns net with distinct, non-collinear points.
std::vector<Krx3DPoint> WavyNet(int rows, int columns) {
    // Points are stored row by row, so point (r, c) sits at index r * columns + c, the layout
    // SetPoints expects. Neighbours are at least 1.5 apart, and the sine term in Z keeps the net
    // from being flat.
    std::vector<Krx3DPoint> pts;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            pts.emplace_back(1.5 * c, 2.0 * r, 0.3 * std::sin(c + 0.7 * r));
        }
    }
    return pts;
}

// Compares addresses and reads nothing through them, so it can also be asked about a net that has
// already been destroyed. It returns a count and not a flag, so that a net registered twice would
// show up as 2.
int CountRegistered(const HevKrUI3DMeshManipData* d) {
    int n = 0;
    for (HevKrUI3DMeshManipData* p : HevKrUI3DMeshManipData::RegisteredInstances()) {
        n += p == d ? 1 : 0;
    }
    return n;
}

TEST(MeshManipDataLifecycle, StartsWithTheDocumentedStateAndNamesItsClass) {
    HevKrUI3DMeshManipData d;
    const HevKrTypeDescriptor* type = d.GetTypeDescriptor();
    // The name is built from the pointer and the length together, so the check does not depend on
    // a terminating zero in the descriptor.
    EXPECT_EQ(std::string(type->name, type->length), "HevKrUI3DMeshManipData");
    EXPECT_TRUE(d.IsA(HevKrUI3DMeshManipData::StaticTypeDescriptor()));
    EXPECT_TRUE(d.IsA(HevKrEventSubscriber::StaticTypeDescriptor()));
    EXPECT_FALSE(d.IsA(HevKrCurrentView::StaticTypeDescriptor()));
    // -1 stands for no index, for the pick as well as for the active point. The pick kind already
    // has a value at this stage: a point, with lines taken along the row.
    EXPECT_EQ(d.row, -1);
    EXPECT_EQ(d.column, -1);
    EXPECT_EQ(d.activeRow, -1);
    EXPECT_TRUE(d.pointPicked);
    EXPECT_TRUE(d.lineAlongRow);
    EXPECT_EQ(d.rowCount, 0);
    EXPECT_EQ(d.lawAlong, 2);
    EXPECT_EQ(d.lawAcross, 2);
    EXPECT_EQ(d.alignPlaneType, 2);
    EXPECT_TRUE(d.symmetryMirrorsColumns);
    EXPECT_TRUE(d.sideTestOn);
    EXPECT_TRUE(d.ownAxisRotation);
    EXPECT_FALSE(d.fixAreaOn);
    // Reserved capacity is separate from content: the vectors have room from the start, yet points
    // is still empty, as the last check shows.
    EXPECT_GE(d.points.capacity(), 100u);
    EXPECT_GE(d.rowParameters.capacity(), 30u);
    EXPECT_GE(d.columnForwardDirections.capacity(), 100u);
    EXPECT_TRUE(d.points.empty());
}

TEST(MeshManipDataLifecycle, EveryInstanceIsRegisteredInOrderAndLeavesTheRegistryWhenDestroyed) {
    // Positions below are counted from this size, so the test also holds when other nets are alive
    // in the process.
    const std::size_t before = HevKrUI3DMeshManipData::RegisteredInstances().size();
    std::vector<std::unique_ptr<HevKrUI3DMeshManipData>> nets;
    for (int i = 0; i < 4; ++i) {
        nets.push_back(std::make_unique<HevKrUI3DMeshManipData>());
    }
    std::vector<HevKrUI3DMeshManipData*> all = HevKrUI3DMeshManipData::RegisteredInstances();
    ASSERT_EQ(all.size(), before + 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[before + static_cast<std::size_t>(i)], nets[static_cast<std::size_t>(i)].get());
    }
    // Destroying one in the middle unlinks exactly that one.
    const HevKrUI3DMeshManipData* second = nets[1].get();
    // Erasing shifts the later unique_ptrs down by one but leaves the nets themselves where they
    // are. From here nets[1] is the net created third, and its registered address is still the
    // same.
    nets.erase(nets.begin() + 1);
    EXPECT_FALSE(HevKrUI3DMeshManipData::IsRegistered(second));
    EXPECT_EQ(CountRegistered(second), 0);
    all = HevKrUI3DMeshManipData::RegisteredInstances();
    ASSERT_EQ(all.size(), before + 3);
    EXPECT_EQ(all[before], nets[0].get());
    EXPECT_EQ(all[before + 1], nets[1].get());
    EXPECT_EQ(all[before + 2], nets[2].get());
    for (const auto& n : nets) {
        EXPECT_EQ(CountRegistered(n.get()), 1);
    }
    nets.clear();
    EXPECT_EQ(HevKrUI3DMeshManipData::RegisteredInstances().size(), before);
}

TEST(MeshManipDataLifecycle, ANewSizeClearsTheSelectionAndPlanarityAndTheSameSizeKeepsThem) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 4);
    // The selection has an entry per point (3 * 4 = 12), while the planar flags and planes have
    // one per row or one per column.
    ASSERT_EQ(d.selection.size(), 12u);
    ASSERT_EQ(d.rowPlanar.size(), 3u);
    ASSERT_EQ(d.rowPlanes.size(), 3u);
    ASSERT_EQ(d.columnPlanar.size(), 4u);
    ASSERT_EQ(d.columnPlanes.size(), 4u);
    d.SelectPoint(1, 2);
    d.rowPlanar[2] = 1;
    d.columnPlanar[0] = 1;
    const KrxMatPlane tilted(Krx3DPoint(1, 2, 3), Krx3DVector(1, 1, 0), Krx3DVector(0, 0, 1));
    d.rowPlanes[1] = tilted;

    // Setting the size that is already in force must leave this state alone, so a caller may
    // repeat the call without losing the selection or the planes.
    d.SetNetSize(3, 4);
    EXPECT_TRUE(d.IsSelected(1, 2));
    EXPECT_EQ(d.rowPlanar[2], 1);
    EXPECT_EQ(d.columnPlanar[0], 1);
    EXPECT_EQ(d.rowPlanes[1], tilted);

    // Every kind of state set above is checked again: the 5 x 2 net has 10 selection entries, none
    // set, and fresh zero flags for its 5 rows and 2 columns.
    d.SetNetSize(5, 2);
    EXPECT_EQ(d.selection.size(), 10u);
    EXPECT_EQ(d.CountSelected(), 0);
    EXPECT_EQ(d.rowPlanar, std::vector<char>(5, 0));
    EXPECT_EQ(d.columnPlanar, std::vector<char>(2, 0));
    EXPECT_EQ(d.rowPlanes.size(), 5u);
    EXPECT_EQ(d.columnPlanes.size(), 2u);
    EXPECT_EQ(d.rowCount, 5);
    EXPECT_EQ(d.columnCount, 2);
    // The points are not the size's business.
    EXPECT_TRUE(d.points.empty());
}

TEST(MeshManipDataLifecycle, TheSizeClampsThePickToThePointsOrLinesOfTheNet) {
    struct Case {
        bool point;
        bool along;
        int row, column;
        int rows, columns;
        int expectRow, expectColumn;
    };
    // A picked point is limited to the last row and last column. A picked line is named by its
    // start, so it needs one more point after it: along a row of 4 points the last start is column
    // 2, and across 3 rows the last start is row 1. The upper limit wins over 0, so a 1 x 1 net
    // gives -1 in the direction of the line, and an empty net gives -1 for both.
    const Case cases[] = {
        {true, true, -1, -1, 3, 4, 0, 0},   {true, true, 7, 9, 3, 4, 2, 3},   {false, true, 2, 3, 3, 4, 2, 2},
        {false, false, 2, 3, 3, 4, 1, 3},   {false, true, -1, -1, 1, 1, 0, -1}, {false, false, -1, -1, 1, 1, -1, 0},
        {true, true, -1, -1, 0, 0, -1, -1}, {true, true, 4, 4, 0, 0, -1, -1}, {false, true, 1, 1, 2, 2, 1, 0},
    };
    for (const Case& k : cases) {
        HevKrUI3DMeshManipData d;
        // The pick is set while the net still has no size and must be kept as given: 7, 9 has to
        // survive until SetNetSize brings it down to 2, 3.
        d.SetPick(k.point, k.along, k.row, k.column, Krx3DPoint(), 0.0);
        d.SetNetSize(k.rows, k.columns);
        EXPECT_EQ(d.row, k.expectRow) << k.rows << "x" << k.columns << " pick " << k.row << "," << k.column;
        EXPECT_EQ(d.column, k.expectColumn) << k.rows << "x" << k.columns << " pick " << k.row << "," << k.column;
    }
}

TEST(MeshManipDataLifecycle, AOneByOneNetWithALinePickedGivesAnActivePointWithoutAColumn) {
    HevKrUI3DMeshManipData d;
    // Column 0 is a valid point of the 1 x 1 net but not a valid line start, so SetNetSize lowers
    // it to -1.
    d.SetPick(false, true, 0, 0, Krx3DPoint(5, 5, 5), 0.9);
    d.SetNetSize(1, 1);
    d.SetPoints({Krx3DPoint(1, 1, 1)});
    // Starting from 9 shows that both results are written, including the -1. Code that uses the
    // active point has to check the column before indexing with it.
    int r = 9;
    int c = 9;
    d.GetActivePoint(r, c);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, -1);
}

TEST(MeshManipDataLifecycle, ALinePickedNearItsEndKeepsTheEndActiveThroughTheDrag) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 4);
    d.SetPoints(WavyNet(3, 4));
    // The line from (1, 1) to (1, 2), picked at three quarters of its length.
    const Krx3DPoint start = d.GetPoint(1, 1);
    const Krx3DPoint end = d.GetPoint(1, 2);
    const Krx3DPoint nearEnd = start + (end - start) * 0.75;
    d.SetPick(false, true, 1, 1, nearEnd, 0.75);
    // While hovering, the active point is worked out anew at each call from the distance of the
    // pick point to the two ends of the line. At three quarters the end (1, 2) is nearer than the
    // start (1, 1).
    d.hoverActive = true;
    int r = -1;
    int c = -1;
    d.GetActivePoint(r, c);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 2);
    // First drag step: still recomputed from the pick.
    d.hoverActive = false;
    // The flag marks the step whose result is remembered. The call that follows must happen while
    // it is set, since later steps return the stored point.
    d.dragStart = true;
    d.GetActivePoint(r, c);
    EXPECT_EQ(c, 2);
    // Later steps: frozen, even with the pointer now next to the start.
    d.dragStart = false;
    // Moves the pick point alone and leaves the line parameter at 0.75. A fresh computation would
    // now give column 1, so the 2 below can come only from the stored point. The hover check after
    // it gives 1, which shows that the pick point decides and not the parameter.
    d.pickPoint = start;
    d.GetActivePoint(r, c);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 2);
    // A hover follows the pointer again.
    d.hoverActive = true;
    d.GetActivePoint(r, c);
    EXPECT_EQ(c, 1);

    // A line across the rows moves to the next row.
    d.SetPick(false, false, 0, 3, d.GetPoint(1, 3) + Krx3DVector(0, -0.1, 0), 0.95);
    // Hovering is still on, so the new pick takes effect at once. It lies 0.1 in Y before (1, 3)
    // on a line whose ends are 2.0 apart in Y, hence the parameter 0.95.
    d.GetActivePoint(r, c);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 3);
    // The pick exactly in the middle stays at the start (strictly nearer wins).
    const Krx3DPoint a = d.GetPoint(2, 0);
    const Krx3DPoint b = d.GetPoint(2, 1);
    d.SetPick(false, true, 2, 0, a * 0.5 + b * 0.5, 0.5);
    d.GetActivePoint(r, c);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 0);
}

TEST(MeshManipDataLifecycle, ThePickedLineAndThePositionOnItFollowTheLineParameter) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 4);
    d.SetPoints(WavyNet(3, 4));
    for (const bool along : {true, false}) {
        // The pick point is left at the origin, away from the line, because the line and the
        // position on it must follow from the indices and the parameter 0.3.
        d.SetPick(false, along, 1, 2, Krx3DPoint(), 0.3);
        const Krx3DPoint s = d.GetPoint(1, 2);
        const Krx3DPoint e = along ? d.GetPoint(1, 3) : d.GetPoint(2, 2);
        const Krx3DLine line = d.GetPickedLine();
        Krx3DPoint p0;
        Krx3DPoint p1;
        line.PointAt(0.0, p0);
        line.PointAt(1.0, p1);
        EXPECT_NEAR((p0 - s).Length(), 0.0, 1e-12);
        EXPECT_NEAR((p1 - e).Length(), 0.0, 1e-12);
        const Krx3DPoint q = d.GetPickPositionOnLine();
        EXPECT_NEAR((q - s).Length(), 0.3 * (e - s).Length(), 1e-12);
        // Both distances are needed: 0.3 and 0.7 of the length add up to the whole, so the
        // position must lie on the segment between the two ends and not merely at the right
        // distance from the start.
        EXPECT_NEAR((e - q).Length(), 0.7 * (e - s).Length(), 1e-12);
    }
    // SetPick puts the reference point at the pick; SetReferencePoint moves only it.
    d.SetPick(true, true, 0, 0, Krx3DPoint(1, 2, 3), 0.0);
    EXPECT_EQ(d.referencePoint, Krx3DPoint(1, 2, 3));
    d.SetReferencePoint(Krx3DPoint(4, 5, 6));
    EXPECT_EQ(d.referencePoint, Krx3DPoint(4, 5, 6));
    EXPECT_EQ(d.pickPoint, Krx3DPoint(1, 2, 3));
}

TEST(MeshManipDataLifecycle, CopiesOneEdgeIntoTheSameIndicesAndNothingForAnotherSizeOrCode) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 4);
    const std::vector<Krx3DPoint> net = WavyNet(3, 4);
    d.SetPoints(net);
    const Krx3DPoint marker(-7, -7, -7);
    // Codes 0 to 3 name the first row, the last column, the last row and the first column. The
    // loop also runs -1 and 4, for which the target must stay as it was.
    for (int edge = -1; edge <= 4; ++edge) {
        std::vector<Krx3DPoint> target(12, marker);
        d.CopyEdgePoints(3, 4, edge, target);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                const bool onEdge = (edge == 0 && r == 0) || (edge == 1 && c == 3) || (edge == 2 && r == 2) ||
                                    (edge == 3 && c == 0);
                const std::size_t i = static_cast<std::size_t>(r * 4 + c);
                EXPECT_EQ(target[i], onEdge ? net[i] : marker) << "edge " << edge << " at " << r << "," << c;
            }
        }
    }
    // A 4 x 3 net has 12 points as well, so comparing the totals would not be enough: rows and
    // columns must each match the net.
    std::vector<Krx3DPoint> target(12, marker);
    d.CopyEdgePoints(4, 3, 0, target);
    EXPECT_EQ(target, std::vector<Krx3DPoint>(12, marker));
    // A short target takes what fits.
    std::vector<Krx3DPoint> shortTarget(2, marker);
    // Edge 1 of the 3 x 4 net lies at indices 3, 7 and 11, all beyond a target of two entries.
    // Nothing is written and the target does not grow.
    d.CopyEdgePoints(3, 4, 1, shortTarget);
    EXPECT_EQ(shortTarget, std::vector<Krx3DPoint>(2, marker));
}

TEST(MeshManipDataLifecycle, PlainReadsCheckTheirEntries) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(2, 2);
    d.SetPoints(WavyNet(2, 2));
    // The lists are shorter than the four points of the net on purpose: index 2, point (1, 0), has
    // a row tangent but neither a column tangent nor a normal.
    const std::vector<Krx3DVector> u = {Krx3DVector(1, 0, 0), Krx3DVector(2, 0, 0), Krx3DVector(3, 0, 0)};
    const std::vector<Krx3DVector> v = {Krx3DVector(0, 1, 0)};
    const std::vector<Krx3DVector> n = {Krx3DVector(0, 0, 1), Krx3DVector(0, 0, 2)};
    d.SetDirectionFrames(u, v, n, {0.5, 0.25});
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(d.normalFactors, (std::vector<double>{0.5, 0.25}));
    Krx3DVector rowT(9, 9, 9);
    Krx3DVector colT(9, 9, 9);
    d.GetTangents(1, 0, rowT, colT);
    EXPECT_EQ(rowT, Krx3DVector(3, 0, 0));
    EXPECT_EQ(colT, Krx3DVector(9, 9, 9));
    // Index 3 is missing from both lists, so rowT still holds the value of the call before. A
    // caller has to preset the outputs, as a missing entry is not reported.
    d.GetTangents(1, 1, rowT, colT);
    EXPECT_EQ(rowT, Krx3DVector(3, 0, 0));
    EXPECT_EQ(d.GetNormal(0, 1), Krx3DVector(0, 0, 2));
    // Unlike the tangents, a missing normal is returned as the zero vector, for an index past the
    // list as well as for a negative row.
    EXPECT_EQ(d.GetNormal(1, 1), Krx3DVector());
    EXPECT_EQ(d.GetNormal(-1, 0), Krx3DVector());
    d.SetNormals({Krx3DVector(0, 1, 0)});
    EXPECT_EQ(d.GetNormal(0, 0), Krx3DVector(0, 1, 0));
    d.SetPick(true, true, 0, 0, Krx3DPoint(), 0.0);
    EXPECT_EQ(d.GetPickedNormal(), Krx3DVector(0, 1, 0));
    // No cross directions outside Align: the read gives the up direction.
    EXPECT_EQ(d.GetCrossDirection(0, 0), Krx3DVector(0, 0, 1));
    EXPECT_EQ(d.GetPickedCrossDirection(), Krx3DVector(0, 0, 1));
    EXPECT_EQ(d.GetActiveCrossDirection(), Krx3DVector(0, 0, 1));
    EXPECT_EQ(d.GetPoint(2, 0), Krx3DPoint());
    // Column 2 of row 0 would compute to index 2, which is the existing point (1, 0). The origin
    // comes back only if the column is checked against its own range.
    EXPECT_EQ(d.GetPoint(0, 2), Krx3DPoint());
    std::vector<Krx3DPoint> out;
    d.GetPoints(out);
    EXPECT_EQ(out, WavyNet(2, 2));
}

TEST(MeshManipDataLifecycle, SettingsAreStoredAsGiven) {
    HevKrUI3DMeshManipData d;
    d.SetLaw(true, 4);
    d.SetLaw(false, 0);
    EXPECT_EQ(d.lawAlong, 4);
    EXPECT_EQ(d.lawAcross, 0);
    d.SetAlignPlaneType(8);
    EXPECT_EQ(d.alignPlaneType, 8);
    const Krx3DLine axis(Krx3DPoint(1, 0, 0), Krx3DPoint(1, 0, 5));
    d.SetRotationAxis(axis);
    Krx3DPoint p;
    d.GetRotationAxis().PointAt(1.0, p);
    EXPECT_NEAR((p - Krx3DPoint(1, 0, 5)).Length(), 0.0, 1e-12);
    d.SetMoveMode(3);
    EXPECT_EQ(d.GetMoveMode(), 3);
}

// A view looking down the Z axis: the screen shows X and Y, scaled.
class TopView : public HevKrCurrentViewHost {
public:
    void ScreenToWorld(const Krx2DPoint&, Krx3DPoint&) const override {}
    // Drops Z and scales by 10 with Y reversed, so (0.5, 0.5, 0) lands on (5, -5). Screen distance
    // is therefore 10 times the distance in X and Y, whatever the depth.
    void WorldToScreen(const Krx3DPoint& w, Krx2DPoint& s) const override { s = Krx2DPoint(10 * w[0], -10 * w[1]); }
    bool GetCameraLocation(Krx3DPoint&) const override { return false; }
    void GetCursorPosition(int&, int&) const override {}
    void GetViewPlane(KrxMatPlane&) const override {}
    void GetScreenSize(double& w, double& h) override {
        w = 640;
        h = 480;
    }
    void AlignViewToPlane(const KrxMatPlane&) override {}
    void ZoomToBox(const Krx3DBox&) override {}
};

class MeshManipDataOtherNets : public ::testing::Test {
protected:
    void SetUp() override {
        // The first service makes a new TopView whenever it is asked for a view; the others do
        // nothing or return 0.
        HevKrCurrentView::SetServices(
            {[] { return std::shared_ptr<HevKrCurrentViewHost>(std::make_shared<TopView>()); }, [] {},
             [] { return 0; }, [] {}});
    }
    // The services are process-wide, so they are emptied again and later tests do not find this
    // view.
    void TearDown() override { HevKrCurrentView::SetServices({}); }
};

TEST_F(MeshManipDataOtherNets, OnlyOneNetGivesNoPoint) {
    // No net of an earlier test may outlive it: the registry starts empty.
    ASSERT_TRUE(HevKrUI3DMeshManipData::RegisteredInstances().empty());
    HevKrUI3DMeshManipData d;
    d.SetNetSize(2, 2);
    d.SetPoints(WavyNet(2, 2));
    Krx3DPoint nearest(4, 4, 4);
    // 1e30 is the answer when there is no candidate, and the output point keeps its old value.
    // Callers have to look at the distance before using the point.
    EXPECT_EQ(d.NearestPointOfOtherNets(Krx3DPoint(), nearest), 1e30);
    EXPECT_EQ(nearest, Krx3DPoint(4, 4, 4));
    // Another net without points gives none either.
    HevKrUI3DMeshManipData empty;
    EXPECT_EQ(d.NearestPointOfOtherNets(Krx3DPoint(), nearest), 1e30);
    EXPECT_EQ(nearest, Krx3DPoint(4, 4, 4));
}

TEST_F(MeshManipDataOtherNets, FindsTheNearestPointOnTheScreenAmongTheOtherNets) {
    HevKrUI3DMeshManipData self;
    self.SetNetSize(2, 2);
    // Its own points are right at the position and must be ignored.
    self.SetPoints(std::vector<Krx3DPoint>(4, Krx3DPoint(0.5, 0.5, 0)));
    HevKrUI3DMeshManipData a;
    a.SetNetSize(3, 4);
    a.SetPoints(WavyNet(3, 4));
    HevKrUI3DMeshManipData b;
    std::vector<Krx3DPoint> bp = WavyNet(2, 3);
    for (Krx3DPoint& p : bp) {
        // The shift puts the first point of b at (0.3, 0.9, 50), about 4.47 from the position on
        // the screen. The best point of a, the origin, is about 7.07 away there, although it is
        // far nearer in space.
        p = p + Krx3DVector(0.3, 0.9, 50.0);  // far away in depth, which the screen does not see
    }
    b.SetNetSize(2, 3);
    b.SetPoints(bp);
    const Krx3DPoint position(0.5, 0.5, 0);
    // Brute force over the other nets with the screen distance.
    double best = 1e30;
    Krx3DPoint expected;
    for (const std::vector<Krx3DPoint>* net : {&a.points, &b.points}) {
        for (const Krx3DPoint& p : *net) {
            // The reversed Y of the view does not matter here, since only differences enter the
            // distance; the factor 10 does, because the returned distance is compared as well.
            const double d = 10.0 * std::hypot(p[0] - position[0], p[1] - position[1]);
            if (d < best) {
                best = d;
                expected = p;
            }
        }
    }
    Krx3DPoint nearest;
    // The other nets are not passed in: a and b are found through the registry they joined on
    // construction. The points of self are at distance 0 and would win if it were not left out.
    const double got = self.NearestPointOfOtherNets(position, nearest);
    EXPECT_NEAR(got, best, 1e-9);
    EXPECT_EQ(nearest, expected);
    EXPECT_NEAR(expected[2], 50.0, 1.0);  // the deep net's point wins on the screen
}

}  // namespace mesh_manip_lifecycle_test
