// The control-net drawables: hover picking in pixels of the active view
// against a brute-force search written here over the net's own points (the
// positions projected through the view's camera by the test), the tie rules,
// the parts a net of any size is made of, the fixed and active areas, the
// colours of coincident points, fixed rows and the net highlight, and the
// marker symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

const HevKrUI3DRgb kOrange{255, 127, 39};
const HevKrUI3DRgb kRed{233, 22, 22};
const HevKrUI3DRgb kYellow{233, 233, 22};
const HevKrUI3DRgb kCyan{0, 255, 255};
const HevKrUI3DRgb kNet{10, 20, 30};

// A wavy net of R x C points over [0, 10] x [0, 8], row i along x.
std::vector<Krx3DPoint> WavyNet(int rows, int columns) {
    std::vector<Krx3DPoint> p;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const double x = columns > 1 ? 10.0 * j / (columns - 1) : 0.0;
            const double y = rows > 1 ? 8.0 * i / (rows - 1) : 0.0;
            p.emplace_back(x + 0.3 * std::sin(1.7 * y), y + 0.2 * std::cos(0.9 * x),
                           std::sin(0.5 * x) * std::cos(0.4 * y));
        }
    }
    return p;
}

// What a pick should find, worked out from the net's points alone.
struct Expected {
    bool onPoint = false;
    bool alongRow = false;
    int row = -1;
    int column = -1;
    int kind = 0;
};

class MeshHandleRep : public ::testing::Test {
protected:
    void TearDown() override {
        if (net) {
            net->DetachParts();
            net.Reset();
        }
        container.Reset();
        HevKrRemoveUIHostServices();
    }
    void Start(bool topView) {
        if (topView) {
            zh::App::NewDocument();
            ON_SimpleArray<CRhinoView*> views;
            RhinoApp().ActiveDoc()->GetViewList(views);
            for (int i = 0; i < views.Count(); ++i) {
                const ON_Viewport& vp = views[i]->ActiveViewport().VP();
                if (vp.IsParallelProjection() && vp.CameraDirection().z < -0.99) {
                    view = views[i];
                }
            }
            ASSERT_NE(view, nullptr);
            RhinoApp().ActiveDoc()->SetActiveView(view);
        } else {
            ASSERT_TRUE(host_test::StartObliqueView(view));
        }
        HevKrInstallUIHostServices();
        container = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
        attributes.SetColor(kNet.red, kNet.green, kNet.blue);
        net = HevKrMakeRef<HevKrUI3DMeshHandleRep>(container.Get(), attributes, false);
    }
    Krx2DPoint Screen(const Krx3DPoint& p) const {
        const ON_3dPoint s = host_test::ScreenOf(*view, p);
        return Krx2DPoint(s.x, s.y);
    }
    static double Distance(const Krx2DPoint& a, const Krx2DPoint& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

    // The brute-force pick over the drawn middle 60 % of the segments.
    Expected BruteForce(const std::vector<Krx3DPoint>& p, int rows, int columns, const Krx3DPoint& cursor,
                        bool segmentsPickable = true) const {
        const Krx2DPoint c = Screen(cursor);
        auto segment = [&](const Krx3DPoint& a, const Krx3DPoint& b, double& t) {
            const Krx2DPoint s = Screen(a + (b - a) * 0.2), e = Screen(b - (b - a) * 0.2);
            const double dx = e[0] - s[0], dy = e[1] - s[1];
            t = ((c[0] - s[0]) * dx + (c[1] - s[1]) * dy) / (dx * dx + dy * dy);
            if (!(t >= 0.0 && t <= 1.0)) {
                return 1e300;
            }
            return std::hypot(c[0] - s[0] - t * dx, c[1] - s[1] - t * dy);
        };
        double best = 1e21, bestT = 0.0;
        int family = -1, si = -1, sk = -1;
        for (int i = 0; i < rows; ++i) {
            for (int k = 0; k + 1 < columns; ++k) {
                double t;
                const double d = segment(p[i * columns + k], p[i * columns + k + 1], t);
                if (d < best) {
                    best = d, bestT = t, family = 1, si = i, sk = k;
                }
            }
        }
        for (int i = 0; i + 1 < rows; ++i) {
            for (int k = 0; k < columns; ++k) {
                double t;
                const double d = segment(p[i * columns + k], p[(i + 1) * columns + k], t);
                if (d < best) {
                    best = d, bestT = t, family = 0, si = i, sk = k;
                }
            }
        }
        double pointBest = 1e300;
        int pi = 0;
        for (int k = 0; k < rows * columns; ++k) {
            const double d = Distance(Screen(p[k]), c);
            if (d < pointBest) {
                pointBest = d, pi = k;
            }
        }
        Expected e;
        if (pointBest < (segmentsPickable ? best : 1e20)) {
            e.onPoint = true;
            e.row = pi / columns;
            e.column = pi % columns;
            e.kind = family == 0 ? 3 : 1;
        } else {
            e.alongRow = family == 1;
            e.row = si;
            e.column = sk;
            e.kind = family == 1 ? (bestT < 0.5 ? 1 : 2) : (bestT < 0.5 ? 3 : 4);
        }
        return e;
    }
    static HevKrUI3DContRepRHN* Items(HevKrUI3DHandleRep& rep) {
        auto* impl = dynamic_cast<HevKrUI3DHandleRepImpl*>(rep.GetImpl());
        return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
    }
    static HevKrUI3DRgb Drawn(HevKrUI3DHandleRep& rep, int i) {
        const ON_Color c = Items(rep)->GetAt(i)->DrawColor();
        return HevKrUI3DRgb{c.Red(), c.Green(), c.Blue()};
    }
    static const HevKrUI3DFixedLineRHN* Line(HevKrUI3DHandleRep& rep, int i) {
        return dynamic_cast<const HevKrUI3DFixedLineRHN*>(Items(rep)->GetAt(i));
    }
    // The marker of a point drawable: its last item.
    static HevKrUI3DRgb Marker(HevKrUI3DMeshPointRep& rep) { return Drawn(rep, Items(rep)->GetCount() - 1); }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrUI3DToolCont> container;
    HevKrUI3DHandleAttrImpl attributes;
    HevKrRefPtr<HevKrUI3DMeshHandleRep> net;
};

}  // namespace

TEST_F(MeshHandleRep, HoverPicksWhatIsNearestOnTheScreen) {
    Start(false);
    std::mt19937 random(63);
    std::uniform_real_distribution<double> u(-1.0, 11.0), v(-1.0, 9.0), w(-2.0, 2.0);
    for (const auto& size : {std::pair<int, int>{4, 4}, {6, 5}, {3, 7}}) {
        const int rows = size.first, columns = size.second;
        const std::vector<Krx3DPoint> points = WavyNet(rows, columns);
        net->SetNetSizeAndPoints(rows, columns, points);
        int onPoints = 0, onSegments = 0;
        for (int n = 0; n < 300; ++n) {
            const Krx3DPoint cursor(u(random), v(random), w(random));
            const Expected e = BruteForce(points, rows, columns, cursor);
            int row = -7, column = -7;
            bool onPoint = false, alongRow = false;
            Krx3DPoint picked;
            double endFlag = -1.0;
            ASSERT_TRUE(net->PickNet(cursor, row, column, onPoint, alongRow, picked, endFlag));
            ASSERT_EQ(onPoint, e.onPoint) << n;
            EXPECT_EQ(row, e.row) << n;
            EXPECT_EQ(column, e.column) << n;
            EXPECT_EQ(net->GetPickKind(), e.kind) << n;
            if (onPoint) {
                ++onPoints;
                EXPECT_EQ(picked, points[row * columns + column]);
            } else {
                ++onSegments;
                EXPECT_EQ(alongRow, e.alongRow) << n;
                // The drawn end on the side of the foot point.
                const Krx3DPoint a = points[row * columns + column];
                const Krx3DPoint b =
                    alongRow ? points[row * columns + column + 1] : points[(row + 1) * columns + column];
                const bool second = e.kind == 2 || e.kind == 4;
                EXPECT_EQ(endFlag, second ? 1.0 : 0.0);
                EXPECT_LT((picked - (second ? b - (b - a) * 0.2 : a + (b - a) * 0.2)).Length(), 1e-12);
            }
            net->ClearPickHighlight(row, column, onPoint, alongRow);
        }
        // Both outcomes were seen on every net.
        EXPECT_GT(onPoints, 10);
        EXPECT_GT(onSegments, 10);
    }
}

TEST_F(MeshHandleRep, TiesKeepTheRowSegmentAndTheFirstPoint) {
    Start(true);
    // The column segment lies over the row segment on the screen of the top
    // view: (0,0)-(10,0) in the row, (0,0)-(10,0,5) in the column.
    const std::vector<Krx3DPoint> points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 5}, {30, 20, 0}};
    net->SetNetSizeAndPoints(2, 2, points);
    int row, column;
    bool onPoint, alongRow;
    Krx3DPoint picked;
    double endFlag;
    const Krx3DPoint cursor(4, 1, 0);
    // The test's own distances are equal.
    const double t = (Screen(cursor)[0] - Screen({2, 0, 0})[0]) / (Screen({8, 0, 0})[0] - Screen({2, 0, 0})[0]);
    ASSERT_GT(t, 0.0);
    ASSERT_LT(t, 0.5);
    ASSERT_TRUE(net->PickNet(cursor, row, column, onPoint, alongRow, picked, endFlag));
    EXPECT_FALSE(onPoint);
    EXPECT_TRUE(alongRow);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(net->GetPickKind(), 1);
    net->ClearPickHighlight(row, column, onPoint, alongRow);

    // Two points on one pixel: the first in row-major order.
    const std::vector<Krx3DPoint> stacked = {{0, 0, 0}, {5, 5, 0}, {0, 0, 3}, {6, 5, 0}};
    net->SetNetSizeAndPoints(2, 2, stacked);
    ASSERT_TRUE(net->PickNet(Krx3DPoint(-0.5, -0.5, 0), row, column, onPoint, alongRow, picked, endFlag));
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(picked, Krx3DPoint(0, 0, 0));
}

TEST_F(MeshHandleRep, WithSegmentPickingOffThePointIsPicked) {
    Start(false);
    const std::vector<Krx3DPoint> points = WavyNet(4, 4);
    net->SetNetSizeAndPoints(4, 4, points);
    // The middle of row segment (1, 1): far nearer to it than to any point.
    const Krx3DPoint cursor = points[5] * 0.5 + points[6] * 0.5;
    int row, column;
    bool onPoint, alongRow;
    Krx3DPoint picked;
    double endFlag;
    ASSERT_TRUE(net->PickNet(cursor, row, column, onPoint, alongRow, picked, endFlag));
    EXPECT_FALSE(onPoint);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    net->ClearPickHighlight(row, column, onPoint, alongRow);
    net->SetLinePickEnabled(false);
    const Expected e = BruteForce(points, 4, 4, cursor, false);
    ASSERT_TRUE(net->PickNet(cursor, row, column, onPoint, alongRow, picked, endFlag));
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(row, e.row);
    EXPECT_EQ(column, e.column);
    EXPECT_EQ(picked, points[e.row * 4 + e.column]);
    // An empty net picks nothing.
    net->ClearNet();
    EXPECT_FALSE(net->PickNet(cursor, row, column, onPoint, alongRow, picked, endFlag));
    EXPECT_EQ(net->GetPickKind(), 0);
}

TEST_F(MeshHandleRep, PickFeedbackHighlightsThePointOrTheWholeRowAndItsNearerEnd) {
    Start(false);
    const std::vector<Krx3DPoint> points = WavyNet(4, 5);
    net->SetNetSizeAndPoints(4, 5, points);
    HevKrUI3DMeshPointsRep& pts = *net->GetPoints();
    int row, column;
    bool onPoint, alongRow;
    Krx3DPoint picked;
    double endFlag;
    // Near the second end of row segment (2, 1).
    const Krx3DPoint cursor = points[2 * 5 + 1] * 0.3 + points[2 * 5 + 2] * 0.7;
    ASSERT_TRUE(net->PickNet(cursor, row, column, onPoint, alongRow, picked, endFlag));
    ASSERT_FALSE(onPoint);
    ASSERT_TRUE(alongRow);
    EXPECT_EQ(endFlag, 1.0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(2, k), 0), kOrange) << k;
        EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(1, k), 0), kNet) << k;
    }
    EXPECT_EQ(Marker(*pts.GetPointRep(2, 2)), kOrange);
    EXPECT_EQ(Marker(*pts.GetPointRep(2, 1)), kNet);
    net->ClearPickHighlight(row, column, onPoint, alongRow);
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(2, 0), 0), kNet);
    EXPECT_EQ(Marker(*pts.GetPointRep(2, 2)), kNet);
    // A selected end point keeps its highlight when the pick is cleared.
    std::vector<std::uint8_t> mask(20, 0);
    mask[2 * 5 + 2] = 1;
    mask[0] = 1;
    net->ApplySelection(mask, true);
    EXPECT_EQ(Marker(*pts.GetPointRep(0, 0)), kOrange);
    ASSERT_TRUE(net->PickNet(cursor, row, column, onPoint, alongRow, picked, endFlag));
    net->ClearPickHighlight(row, column, onPoint, alongRow);
    EXPECT_EQ(Marker(*pts.GetPointRep(2, 2)), kOrange);
    // Without pre-highlight a pick shows nothing.
    net->ApplySelection(std::vector<std::uint8_t>(20, 0), true);
    net->SetPreHighlightEnabled(false);
    ASSERT_TRUE(net->PickNet(points[7], row, column, onPoint, alongRow, picked, endFlag));
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(Marker(*pts.GetPointRep(1, 2)), kNet);
}

TEST_F(MeshHandleRep, PartsOfNetsOfEverySize) {
    Start(false);
    struct Case {
        int rows, columns, rowSegments, columnSegments;
    };
    for (const Case& c : {Case{1, 5, 4, 0}, Case{5, 1, 0, 4}, Case{1, 1, 0, 0}, Case{3, 4, 9, 8}, Case{0, 4, 0, 0}}) {
        net->SetNetSizeAndPoints(c.rows, c.columns, WavyNet(c.rows, c.columns));
        EXPECT_EQ(net->GetRowLines()->GetSegmentCount(), c.rowSegments) << c.rows << "x" << c.columns;
        EXPECT_EQ(net->GetColumnLines()->GetSegmentCount(), c.columnSegments) << c.rows << "x" << c.columns;
        EXPECT_EQ(net->GetPoints()->GetRows() * net->GetPoints()->GetColumns(), c.rows * c.columns);
        std::vector<Krx3DPoint> back;
        net->GetNetPoints(back);
        EXPECT_EQ(back, WavyNet(c.rows, c.columns));
    }
    // A point's lines toward its existing neighbours, 20 % of the way.
    const std::vector<Krx3DPoint> p = WavyNet(3, 4);
    net->SetNetSizeAndPoints(3, 4, p);
    HevKrUI3DMeshPointRep& corner = *net->GetPoints()->GetPointRep(0, 3);
    EXPECT_EQ(corner.GetLineMask(), 1u | 8u);
    EXPECT_LT((corner.GetAuxPoint(1) - (p[2] * 0.2 + p[3] * 0.8)).Length(), 1e-12);
    EXPECT_LT((corner.GetAuxPoint(8) - (p[7] * 0.2 + p[3] * 0.8)).Length(), 1e-12);
    EXPECT_EQ(net->GetPoints()->GetPointRep(1, 1)->GetLineMask(), 15u);
    // The same size again rebuilds nothing and keeps the marks.
    std::vector<std::uint8_t> rowFlags = {0, 1, 0};
    net->SetFixedRowsAndColumns(rowFlags, {});
    const HevKrUI3DMeshPointRep* before = net->GetPoints()->GetPointRep(1, 1);
    net->SetNetSize(3, 4);
    EXPECT_EQ(net->GetPoints()->GetPointRep(1, 1), before);
    EXPECT_EQ(net->GetRowFlags(), rowFlags);
    // Another size clears them.
    net->SetNetSize(4, 4);
    EXPECT_EQ(net->GetRowFlags(), std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(net->GetSelectionMask().size(), 16u);
    // A point list of the wrong length changes nothing.
    net->SetNetPoints(WavyNet(4, 4));
    net->SetNetPoints(WavyNet(2, 2));
    std::vector<Krx3DPoint> back;
    net->GetNetPoints(back);
    EXPECT_EQ(back, WavyNet(4, 4));
    EXPECT_TRUE(CastToMeshHandleRep(HevKrRefPtr<HevKrUI3DHandleRep>(net.Get())));
    EXPECT_FALSE(CastToMeshHandleRep(HevKrRefPtr<HevKrUI3DHandleRep>(net->GetPoints())));
    EXPECT_FALSE(CastToMeshHandleRep(nullptr));
}

TEST_F(MeshHandleRep, SegmentsDrawTheMiddleAndBorderTicksPointAwayFromTheNet) {
    Start(false);
    // The net Start made gives way to one with ticks; its parts let go of it
    // first, so that it is freed.
    net->DetachParts();
    net = HevKrMakeRef<HevKrUI3DMeshHandleRep>(container.Get(), attributes, true);
    const std::vector<Krx3DPoint> p = WavyNet(3, 4);
    net->SetNetSizeAndPoints(3, 4, p);
    HevKrUI3DMeshLineRep& first = *net->GetRowLines()->GetSegment(0, 1);
    Krx3DPoint s, e;
    first.GetEnds(s, e);
    EXPECT_LT((s - (p[1] + (p[2] - p[1]) * 0.2)).Length(), 1e-12);
    EXPECT_LT((e - (p[2] - (p[2] - p[1]) * 0.2)).Length(), 1e-12);
    ASSERT_TRUE(first.HasTicks());
    EXPECT_FALSE(net->GetRowLines()->GetSegment(1, 1)->HasTicks());
    EXPECT_TRUE(net->GetColumnLines()->GetSegment(1, 3)->HasTicks());
    // In the plane of the segment and the inner neighbour, perpendicular to
    // the segment, away from the neighbour.
    const Krx3DVector d = first.GetTickDirection();
    const Krx3DVector along = p[2] - p[1], inward = p[5] - p[1];
    EXPECT_NEAR(d.Length(), 1.0, 1e-12);
    EXPECT_NEAR(d.Dot(along), 0.0, 1e-9);
    EXPECT_NEAR(d.Dot(along.Cross(inward)), 0.0, 1e-9);
    EXPECT_LT(d.Dot(inward), 0.0);
    // The ticks hang from 30 % and 70 % of the drawn segment.
    const double length = std::min(0.5 * p[1].DistanceTo(p[5]), 0.06 * s.DistanceTo(e));
    EXPECT_LT((Line(first, 1)->end - (s + (e - s) * 0.3 - d * length)).Length(), 1e-9);
    // Last row: the inner neighbour is the row before.
    const Krx3DVector last = net->GetRowLines()->GetSegment(2, 0)->GetTickDirection();
    EXPECT_LT(last.Dot(p[4] - p[8]), 0.0);
}

TEST_F(MeshHandleRep, FixedCountsActiveRangeAndEdgeModelling) {
    Start(false);
    net->SetNetSizeAndPoints(4, 3, WavyNet(4, 3));
    net->SetFixedLeadingColumns(2);
    EXPECT_EQ(net->GetFixedLeadingColumns(), 2);
    // 3 - 2 - 1 leaves no free column: refused.
    net->SetFixedTrailingColumns(1);
    EXPECT_EQ(net->GetFixedTrailingColumns(), 0);
    net->SetFixedLeadingRows(1);
    net->SetFixedTrailingRows(1);
    net->SetFixedTrailingRows(3);
    net->SetFixedLeadingRows(-1);
    EXPECT_EQ(net->GetFixedLeadingRows(), 1);
    EXPECT_EQ(net->GetFixedTrailingRows(), 1);
    EXPECT_TRUE(net->HasFixedArea());
    // Active: columns 2..2, rows 1..2.
    HevKrUI3DMeshPointsRep& pts = *net->GetPoints();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(pts.GetPointRep(i, j)->IsActive(), j == 2 && i >= 1 && i <= 2) << i << "," << j;
        }
    }
    // No row segment has both ends in the one active column; column
    // segment (1, 2) joins rows 1 and 2.
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 2; ++k) {
            EXPECT_FALSE(net->GetRowLines()->GetSegment(i, k)->IsActive());
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(net->GetColumnLines()->GetSegment(i, k)->IsActive(), i == 1 && k == 2) << i << "," << k;
        }
    }
    // Inactive segments are not picked: only the active column segment or
    // points can be.
    int row, column;
    bool onPoint, alongRow;
    Krx3DPoint picked;
    double endFlag;
    const std::vector<Krx3DPoint> p = WavyNet(4, 3);
    ASSERT_TRUE(net->PickNet(p[0] * 0.5 + p[1] * 0.5, row, column, onPoint, alongRow, picked, endFlag));
    EXPECT_TRUE(onPoint || (!alongRow && row == 1 && column == 2));
    net->ClearPickHighlight(row, column, onPoint, alongRow);
    // Edge modelling: the border only, whatever the counts.
    net->SetEdgeModeling(true);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(pts.GetPointRep(i, j)->IsActive(), i == 0 || i == 3 || j == 0 || j == 2) << i << "," << j;
        }
    }
    EXPECT_TRUE(net->GetRowLines()->GetSegment(0, 0)->IsActive());
    EXPECT_FALSE(net->GetRowLines()->GetSegment(1, 0)->IsActive());
    EXPECT_TRUE(net->GetColumnLines()->GetSegment(1, 0)->IsActive());
    EXPECT_FALSE(net->GetColumnLines()->GetSegment(1, 1)->IsActive());
    net->SetEdgeModeling(false);
    EXPECT_FALSE(pts.GetPointRep(0, 0)->IsActive());
    // A smaller net clamps the trailing counts.
    net->SetNetSize(4, 2);
    EXPECT_EQ(net->GetFixedTrailingColumns(), 0);
}

TEST_F(MeshHandleRep, CoincidentPointsAreDrawnCyan) {
    Start(false);
    std::vector<Krx3DPoint> p = WavyNet(3, 3);
    p[4] = p[0] + Krx3DVector(0.0005, 0, 0);
    p[8] = p[2] + Krx3DVector(0, 0.001, 0);
    net->SetNetSizeAndPoints(3, 3, p);
    net->GetPoints()->SetColor(1, 2, 3);
    for (int k = 0; k < 9; ++k) {
        const HevKrUI3DRgb expected = k == 0 || k == 4 ? kCyan : HevKrUI3DRgb{1, 2, 3};
        EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(k / 3, k % 3)), expected) << k;
    }
    // Against the brute force over all pairs, on a net with many near pairs.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(0.0, 0.01);
    std::vector<Krx3DPoint> cloud;
    for (int k = 0; k < 100; ++k) {
        cloud.emplace_back(u(random), u(random), 0.0);
    }
    net->SetNetSizeAndPoints(10, 10, cloud);
    net->GetPoints()->SetColor(1, 2, 3);
    int cyan = 0;
    for (int a = 0; a < 100; ++a) {
        bool near = false;
        for (int b = 0; b < 100; ++b) {
            near = near || (a != b && cloud[a].DistanceTo(cloud[b]) < 0.001);
        }
        cyan += near ? 1 : 0;
        const HevKrUI3DRgb expected = near ? kCyan : HevKrUI3DRgb{1, 2, 3};
        EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(a / 10, a % 10)), expected) << a;
    }
    EXPECT_GT(cyan, 0);
    EXPECT_LT(cyan, 100);
}

TEST_F(MeshHandleRep, OverviewColoursOfFixedRowsNetHighlightAndTheNetsOwnColour) {
    Start(false);
    net->SetNetSizeAndPoints(3, 3, WavyNet(3, 3));
    // The net keeps the colour of its attribute block.
    net->SetColor(200, 0, 0);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(1, 1)), kNet);
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(0, 0), 0), kNet);
    // Row 0 and column 2 fixed: their points and lines red.
    net->SetFixedRowsAndColumns({1, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(0, 1)), kRed);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(2, 2)), kRed);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(1, 1)), kNet);
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(0, 1), 0), kRed);
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(1, 1), 0), kNet);
    EXPECT_EQ(Drawn(*net->GetColumnLines()->GetSegment(1, 2), 0), kRed);
    EXPECT_EQ(Drawn(*net->GetColumnLines()->GetSegment(1, 1), 0), kNet);
    // Flags of the wrong length are not taken.
    net->SetFixedRowsAndColumns({0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(net->GetRowFlags(), (std::vector<std::uint8_t>{1, 0, 0}));
    // The net highlight: every segment yellow, until it goes.
    net->SetNetHighlight(true);
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(1, 1), 0), kYellow);
    EXPECT_EQ(Drawn(*net->GetColumnLines()->GetSegment(1, 2), 0), kYellow);
    net->SetNetHighlight(false);
    EXPECT_EQ(Drawn(*net->GetColumnLines()->GetSegment(1, 2), 0), kRed);
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(1, 1), 0), kNet);
    // Marks on a row: the points' auxiliary lines of the type orange.
    net->MarkPoints(false, true, 1, 0, 2);
    HevKrUI3DMeshPointRep& mid = *net->GetPoints()->GetPointRep(1, 1);
    EXPECT_EQ(mid.GetPointType(), 2);
    EXPECT_EQ(Drawn(mid, 1), kOrange);
    EXPECT_EQ(net->GetPoints()->GetPointRep(0, 1)->GetPointType(), 0);
    net->ClearPointMarks();
    EXPECT_EQ(Drawn(mid, 1), kNet);
}

// The fixed flags come again with every drag step; what they show is the
// same whether a piece's flag changed or not: over the net highlight a fixed
// segment turns red, the others keep yellow, coincident points keep cyan.
TEST_F(MeshHandleRep, FixedFlagsShownAgainLookAsWhenFirstShown) {
    Start(false);
    std::vector<Krx3DPoint> p = WavyNet(3, 3);
    p[4] = p[5] + Krx3DVector(0.0005, 0, 0);
    net->SetNetSizeAndPoints(3, 3, p);
    net->GetPoints()->SetColor(kNet.red, kNet.green, kNet.blue);
    net->SetFixedRowsAndColumns({1, 0, 0}, {0, 0, 0});
    net->SetNetHighlight(true);
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(0, 0), 0), kYellow);
    net->ReapplyFixedRowsAndColumns();
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(0, 0), 0), kRed);
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(1, 0), 0), kYellow);
    EXPECT_EQ(Drawn(*net->GetColumnLines()->GetSegment(0, 0), 0), kYellow);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(0, 1)), kRed);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(1, 1)), kCyan);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(2, 2)), kNet);
    // A colour given to a piece behind the net's back is put right by the
    // flags as before.
    net->GetRowLines()->GetSegment(1, 1)->HevKrUI3DHandleRep::SetColor(1, 2, 3);
    net->GetPoints()->GetPointRep(2, 2)->HevKrUI3DHandleRep::SetColor(1, 2, 3);
    net->SetNetHighlight(false);
    net->GetRowLines()->GetSegment(1, 1)->HevKrUI3DHandleRep::SetColor(1, 2, 3);
    net->ReapplyFixedRowsAndColumns();
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(1, 1), 0), kNet);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(2, 2)), kNet);
    // Clearing the flags shows the pieces' own colours again.
    net->SetFixedRowsAndColumns({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Drawn(*net->GetRowLines()->GetSegment(0, 0), 0), kNet);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(0, 1)), kNet);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(1, 1)), kCyan);
}

TEST_F(MeshHandleRep, MarkerSymbolTenHidesEveryMarker) {
    Start(false);
    net->SetNetSizeAndPoints(2, 3, WavyNet(2, 3));
    auto markers = [&] {
        int shown = 0;
        for (int k = 0; k < 6; ++k) {
            HevKrUI3DMeshPointRep& rep = *net->GetPoints()->GetPointRep(k / 3, k % 3);
            shown += rep.IsMarkerShown() ? 1 : 0;
            EXPECT_EQ(Items(rep)->GetCount(), rep.GetLineCount() + (rep.IsMarkerShown() ? 1 : 0));
        }
        return shown;
    };
    EXPECT_EQ(markers(), 6);
    net->ResetTransform(10);
    EXPECT_EQ(markers(), 0);
    // New point drawables come without markers while the symbol is 10.
    net->SetNetSizeAndPoints(3, 3, WavyNet(3, 3));
    EXPECT_FALSE(net->GetPoints()->GetPointRep(2, 2)->IsMarkerShown());
    net->SetNetSizeAndPoints(2, 3, WavyNet(2, 3));
    net->ResetTransform(4);
    EXPECT_EQ(markers(), 6);
}

TEST_F(MeshHandleRep, ScreenLengthsAndNeighbourDistancesInPixels) {
    Start(false);
    const std::vector<Krx3DPoint> p = WavyNet(3, 3);
    net->SetNetSizeAndPoints(3, 3, p);
    const Krx3DVector v(0.5, -0.2, 0.3);
    EXPECT_NEAR(ScreenLengthAt(p[4], v), Distance(Screen(p[4]), Screen(p[4] + v)), 1e-9);
    double nearest = 1e300;
    for (int k : {1, 3, 5, 7}) {
        nearest = std::min(nearest, Distance(Screen(p[4]), Screen(p[k])));
    }
    EXPECT_NEAR(net->GetPoints()->NeighbourScreenDistance(1, 1, 0.5), 0.5 * nearest, 1e-9);
    EXPECT_EQ(net->GetPoints()->NeighbourScreenDistance(3, 0, 1.0), 1e30);
    EXPECT_EQ(net->GetPoints()->NeighbourScreenDistance(-1, 0, 1.0), 1e30);
}

TEST_F(MeshHandleRep, BadInputIsIgnoredWithoutACrash) {
    Start(false);
    int row = -3, column = -3;
    bool onPoint = false, alongRow = false;
    Krx3DPoint picked;
    double endFlag = 0.0;
    // Negative sizes make an empty net.
    net->SetNetSize(-2, 5);
    EXPECT_EQ(net->GetRows(), 0);
    EXPECT_FALSE(net->PickNet(Krx3DPoint(), row, column, onPoint, alongRow, picked, endFlag));
    // Broken points are never picked; the others still are.
    const double nan = std::nan("");
    std::vector<Krx3DPoint> p = WavyNet(3, 3);
    for (auto& q : p) {
        q = Krx3DPoint(nan, nan, nan);
    }
    net->SetNetSizeAndPoints(3, 3, p);
    EXPECT_FALSE(net->PickNet(Krx3DPoint(1, 1, 0), row, column, onPoint, alongRow, picked, endFlag));
    p = WavyNet(3, 3);
    p[4] = Krx3DPoint(1e300, 1e300, 1e300);
    p[0] = Krx3DPoint(nan, 0, 0);
    net->SetNetSizeAndPoints(3, 3, p);
    ASSERT_TRUE(net->PickNet(p[8], row, column, onPoint, alongRow, picked, endFlag));
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(row * 3 + column, 8);
    net->ClearPickHighlight(row, column, onPoint, alongRow);
    // A NaN cursor picks nothing.
    EXPECT_FALSE(net->PickNet(Krx3DPoint(nan, 0, 0), row, column, onPoint, alongRow, picked, endFlag));
    // Selection masks of any length; clearing picks outside the grid.
    net->ApplySelection({1}, true);
    net->ApplySelection(std::vector<std::uint8_t>(40, 1), false);
    net->ClearPickHighlight(7, 7, true, false);
    net->ClearPickHighlight(-1, 9, false, true);
    net->MarkPoints(true, false, 9, 9, 2);
    net->MarkPoints(false, false, 0, 9, 2);
    // A selected point is drawn orange whatever its colour; unselected, the
    // colour shows.
    net->GetPoints()->SetColor(1, 2, 3);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(0, 1)), kOrange);
    net->ApplySelection(std::vector<std::uint8_t>(9, 0), false);
    EXPECT_EQ(Marker(*net->GetPoints()->GetPointRep(0, 1)), (HevKrUI3DRgb{1, 2, 3}));
    // After the parts are detached the net still answers, drawing nothing.
    net->DetachParts();
    net->SetNetSizeAndPoints(2, 2, WavyNet(2, 2));
    net->ResetTransform(10);
    net->SetHighlight(0, 1);
}

TEST_F(MeshHandleRep, DetachingThePartsLetsTheNetAndItsPartsGo) {
    Start(false);
    net->SetNetSizeAndPoints(3, 3, WavyNet(3, 3));
    // Held by the test, by its three parts (their owner link and their
    // parent link) and by nobody else.
    EXPECT_EQ(net->GetRefCount(), 1 + 3 * 2);
    const HevKrRefPtr<HevKrUI3DMeshPointsRep> points(net->GetPoints());
    const HevKrRefPtr<HevKrUI3DMeshPointRep> point(points->GetPointRep(1, 1));
    net->DetachParts();
    EXPECT_EQ(net->GetRefCount(), 1);
    net.Reset();
    // The parts went with the net but for the test's hold, and their point
    // drawables no longer hold them.
    EXPECT_EQ(points->GetRefCount(), 1);
    EXPECT_EQ(point->GetRefCount(), 1);
    EXPECT_EQ(point->GetImpl(), nullptr);
}
