// Plane adjustment of rows and columns of a control net: after each
// adjustment the adjusted rows and columns are planar by the test's own
// least-squares plane, fixed rows and columns stay where they were, a row
// made planar keeps its plane while its column is adjusted, a net of two
// rows has no inner row, type 6 puts a row onto its chord or onto the line
// of the picked segment, type 14 fits a curve through three points, and a
// line parameter of 0.5 takes the end of the picked segment.
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <vector>

#include "MeshToolTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "testing/OrvanePlanarLane.h"

using namespace mesh_tool_test;

namespace {

constexpr double kPlanar = 1e-9;

// A net whose every row and column is curved out of any plane.
std::vector<Krx3DPoint> WavyNet(int rows, int columns) {
    std::vector<Krx3DPoint> out;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            out.emplace_back(10.0 * j + 0.7 * i * j, 10.0 * i + 0.3 * j * j + 0.2 * i * i,
                             2.0 * std::sin(0.9 * j + 0.4 * i) + 0.5 * i * j - 0.3 * i * i);
        }
    }
    return out;
}

class MeshPlaneAdjust : public ::testing::Test {
protected:
    void Net(int rows, int columns) {
        data.SetNet(rows, columns, WavyNet(rows, columns));
        before = data.points;
    }
    Krx3DPoint P(int r, int c) const { return data.points[static_cast<size_t>(r * data.columnCount + c)]; }
    Krx3DPoint Old(int r, int c) const { return before[static_cast<size_t>(r * data.columnCount + c)]; }
    std::vector<Krx3DPoint> Row(int r, int from = 0, int to = -1) const {
        std::vector<Krx3DPoint> out;
        for (int c = from; c <= (to < 0 ? data.columnCount - 1 : to); ++c) {
            out.push_back(P(r, c));
        }
        return out;
    }
    std::vector<Krx3DPoint> Column(int c) const {
        std::vector<Krx3DPoint> out;
        for (int r = 0; r < data.rowCount; ++r) {
            out.push_back(P(r, c));
        }
        return out;
    }
    // The largest distance of the points from their own least-squares plane.
    static double OffPlane(const std::vector<Krx3DPoint>& points) {
        const gp_Pln plane = orvane_test::LanePlane(points);
        double worst = 0.0;
        for (const Krx3DPoint& p : points) {
            worst = std::max(worst, plane.Distance(gp_Pnt(p.GetX(), p.GetY(), p.GetZ())));
        }
        return worst;
    }
    static double OffLine(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& p) {
        const Krx3DVector d = (b - a) * (1.0 / (b - a).Length());
        return d.Cross(p - a).Length();
    }
    HevKrUI3DMeshManipData data;
    std::vector<Krx3DPoint> before;
};

TEST_F(MeshPlaneAdjust, OneRowWithAPickedPointAdjustsTheRowThenItsColumnAndTheRowKeepsItsPlane) {
    Net(5, 6);
    for (int type : {0, 2, 3}) {
        SCOPED_TRACE(type);
        data.points = before;
        data.alignPlaneType = type;
        data.SetPick(true, true, 2, 2, Old(2, 2), 0.0);
        HevKrUI3DMeshTool::PlaneAdjustNet(data, 0, true, 2, 2);
        ASSERT_GT(OffPlane(std::vector<Krx3DPoint>(before.begin() + 12, before.begin() + 18)), 0.1);
        EXPECT_LT(OffPlane(Row(2)), kPlanar);
        EXPECT_LT(OffPlane(Column(2)), kPlanar);
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 6; ++c) {
                if (r != 2 && c != 2) {
                    EXPECT_EQ(P(r, c).DistanceTo(Old(r, c)), 0.0) << r << "," << c;
                }
            }
            // The column's points moved along their row segments (towards
            // column 1, the neighbour in the net's first half).
            if (r != 2) {
                EXPECT_LT(OffLine(Old(r, 1), Old(r, 2), P(r, 2)), kPlanar) << r;
            }
        }
    }
}

TEST_F(MeshPlaneAdjust, AllRowsOfAPickedRowLineAndTheFixAreaStays) {
    Net(6, 5);
    data.alignPlaneType = 2;
    data.SetPick(false, true, 3, 1, Old(3, 1), 0.3);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 1, false, 3, 1);
    for (int r = 0; r < 6; ++r) {
        EXPECT_LT(OffPlane(Row(r)), kPlanar) << r;
    }
    // Fixed rows 0 and 5 and fixed column 0: neither adjusted nor moved; the
    // free points of every adjusted row share one plane.
    data.points = before;
    data.fixAreaOn = true;
    data.SetFixedRowsStart(1);
    data.SetFixedRowsEnd(1);
    data.SetFixedColumnsStart(1);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 1, false, 3, 1);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (r == 0 || r == 5 || c == 0) {
                EXPECT_EQ(P(r, c).DistanceTo(Old(r, c)), 0.0) << r << "," << c;
            }
        }
        if (r > 0 && r < 5) {
            EXPECT_LT(OffPlane(Row(r, 1)), kPlanar) << r;
            EXPECT_GT(P(r, 2).DistanceTo(Old(r, 2)), 1e-6) << r;
        }
    }
    // "PlaneAdjustAllInner" with inner rows only: rows 0 and 5 stay.
    data.points = before;
    data.fixAreaOn = false;
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 2, false, 3, 1);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(P(0, c).DistanceTo(Old(0, c)), 0.0);
        EXPECT_EQ(P(5, c).DistanceTo(Old(5, c)), 0.0);
    }
    for (int r = 1; r < 5; ++r) {
        EXPECT_LT(OffPlane(Row(r)), kPlanar) << r;
    }
}

TEST_F(MeshPlaneAdjust, AllInnerRowsOfATwoRowNetAdjustNothing) {
    Net(2, 6);
    data.alignPlaneType = 2;
    data.SetPick(false, true, 0, 2, Old(0, 2), 0.5);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 2, false, 0, 2);
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(data.points[k].DistanceTo(before[k]), 0.0) << k;
    }
}

TEST_F(MeshPlaneAdjust, TypeSixPutsTheRowOntoItsChordOrOntoThePickedSegmentsLine) {
    struct Case {
        int column;
        double lineParameter;
        int lineStart;
        int lineEnd;
    };
    // The outer end of the first segment, the outer end of the last one,
    // and the middle of an inner segment.
    for (const Case& k : {Case{0, 0.2, 0, 5}, Case{4, 0.8, 0, 5}, Case{2, 0.5, 2, 3}}) {
        SCOPED_TRACE(k.column);
        Net(4, 6);
        data.alignPlaneType = 6;
        data.SetPick(false, true, 1, k.column, Old(1, k.column), k.lineParameter);
        HevKrUI3DMeshTool::PlaneAdjustNet(data, 0, false, 1, k.column);
        for (int c = 0; c < 6; ++c) {
            EXPECT_LT(OffLine(Old(1, k.lineStart), Old(1, k.lineEnd), P(1, c)), kPlanar) << c;
            // A foot on the line: the move is orthogonal to it.
            const Krx3DVector d = Old(1, k.lineEnd) - Old(1, k.lineStart);
            EXPECT_NEAR((P(1, c) - Old(1, c)).Dot(d), 0.0, 1e-9 * d.Length() * 10.0) << c;
        }
        for (int r : {0, 2, 3}) {
            for (int c = 0; c < 6; ++c) {
                EXPECT_EQ(P(r, c).DistanceTo(Old(r, c)), 0.0);
            }
        }
    }
}

TEST_F(MeshPlaneAdjust, TypeFourteenFitsACurveThroughTheFirstTheNearerAndTheLastPoint) {
    Net(3, 6);
    data.alignPlaneType = 14;
    data.SetPick(true, true, 1, 2, Old(1, 2), 0.0);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 0, true, 1, 2);
    // The quadratic through the three points over their chord parameters.
    const Krx3DPoint a = Old(1, 0), b = Old(1, 2), c = Old(1, 5);
    const double t0 = 0.0, t1 = a.DistanceTo(b), t2 = t1 + b.DistanceTo(c);
    auto curve = [&](double t) {
        const double la = (t - t1) * (t - t2) / ((t0 - t1) * (t0 - t2));
        const double lb = (t - t0) * (t - t2) / ((t1 - t0) * (t1 - t2));
        const double lc = (t - t0) * (t - t1) / ((t2 - t0) * (t2 - t1));
        return Krx3DPoint(la * a[0] + lb * b[0] + lc * c[0], la * a[1] + lb * b[1] + lc * c[1],
                          la * a[2] + lb * b[2] + lc * c[2]);
    };
    auto distance = [&](const Krx3DPoint& p) {
        double best = 0.0, bestD = 1e300;
        for (int k = 0; k <= 4000; ++k) {
            const double t = t2 * k / 4000.0;
            const double d = curve(t).DistanceTo(p);
            if (d < bestD) {
                bestD = d;
                best = t;
            }
        }
        double lo = best - t2 / 4000.0, hi = best + t2 / 4000.0;
        for (int k = 0; k < 200; ++k) {
            const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
            if (curve(m1).DistanceTo(p) < curve(m2).DistanceTo(p)) {
                hi = m2;
            } else {
                lo = m1;
            }
        }
        return curve(0.5 * (lo + hi)).DistanceTo(p);
    };
    EXPECT_EQ(P(1, 0).DistanceTo(a), 0.0);
    EXPECT_EQ(P(1, 5).DistanceTo(c), 0.0);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_LT(distance(P(1, k)), 1e-7) << k;
    }
    EXPECT_LT(P(1, 2).DistanceTo(b), 1e-7);
    EXPECT_LT(OffPlane(Row(1)), kPlanar);
}

TEST_F(MeshPlaneAdjust, LineParameterOneHalfTakesTheEndOfThePickedSegment) {
    // Type 3: the plane through the first, the last and the nearer point.
    struct Case {
        double lineParameter;
        int nearer;
    };
    for (const Case& k : {Case{0.5, 2}, Case{0.4999, 1}}) {
        SCOPED_TRACE(k.lineParameter);
        Net(4, 6);
        data.alignPlaneType = 3;
        data.SetPick(false, true, 2, 1, Old(2, 1), k.lineParameter);
        HevKrUI3DMeshTool::PlaneAdjustNet(data, 0, false, 2, 1);
        EXPECT_LT(P(2, 0).DistanceTo(Old(2, 0)), 1e-12);
        EXPECT_LT(P(2, 5).DistanceTo(Old(2, 5)), 1e-12);
        EXPECT_LT(P(2, k.nearer).DistanceTo(Old(2, k.nearer)), 1e-12);
        const int other = k.nearer == 2 ? 1 : 2;
        EXPECT_GT(P(2, other).DistanceTo(Old(2, other)), 1e-3);
        EXPECT_LT(OffPlane(Row(2)), kPlanar);
    }
}

TEST_F(MeshPlaneAdjust, SelectedPointsGiveTheLineOrPlaneOfAPickedPoint) {
    Net(4, 5);
    data.SetPick(true, true, 1, 1, Old(1, 1), 0.0);
    // Two selected points: onto their line.
    data.SelectPoint(0, 0);
    data.SelectPoint(3, 4);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 3, true, 1, 1);
    EXPECT_LT(OffLine(Old(0, 0), Old(3, 4), P(1, 1)), kPlanar);
    // Three selected points: onto their plane.
    data.points = before;
    data.SelectPoint(0, 4);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 3, true, 1, 1);
    EXPECT_LT(OffPlane({Old(0, 0), Old(0, 4), Old(3, 4), P(1, 1)}), kPlanar);
    EXPECT_GT(P(1, 1).DistanceTo(Old(1, 1)), 1e-3);
    // A picked line along a row: its nearer end onto the line through the
    // segment's other end and the point beyond it.
    data.points = before;
    data.ClearSelection();
    const Krx3DPoint pick = Old(2, 1) + (Old(2, 2) - Old(2, 1)) * 0.8;
    data.activeRow = data.activeColumn = -1;
    data.SetPick(false, true, 2, 1, pick, 0.8);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 3, false, 2, 1);
    EXPECT_LT(OffLine(Old(2, 1), Old(2, 0), P(2, 2)), kPlanar);
    EXPECT_EQ(P(2, 1).DistanceTo(Old(2, 1)), 0.0);
    // Bad input: a kind outside 0 to 3 and a pick outside the net change nothing.
    data.points = before;
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 7, true, 1, 1);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 3, true, 9, 9);
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(data.points[k].DistanceTo(before[k]), 0.0) << k;
    }
}

TEST_F(MeshPlaneAdjust, IntersectingMovesFollowTheColumnsAndSymmetryMirrorsTheAdjustedRow) {
    Net(4, 5);
    data.alignPlaneType = 2;
    data.alignIntersect = true;
    data.symmetryOn = true;
    data.symmetryMirrorsColumns = false;
    // The mirror plane y = 15.
    data.symmetryPlane = KrxMatPlane(Krx3DPoint(0, 15, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    data.SetPick(false, true, 1, 2, Old(1, 2), 0.3);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 0, false, 1, 2);
    EXPECT_LT(OffPlane(Row(1)), kPlanar);
    for (int c = 0; c < 5; ++c) {
        // Row 1 lies in the net's first half: its points move along the
        // column towards row 0.
        EXPECT_LT(OffLine(Old(0, c), Old(1, c), P(1, c)), kPlanar) << c;
        const Krx3DPoint m = P(2, c);
        EXPECT_NEAR(m[0], P(1, c)[0], 1e-12) << c;
        EXPECT_NEAR(m[1], 30.0 - P(1, c)[1], 1e-12) << c;
        EXPECT_NEAR(m[2], P(1, c)[2], 1e-12) << c;
        EXPECT_EQ(P(0, c).DistanceTo(Old(0, c)), 0.0);
        EXPECT_EQ(P(3, c).DistanceTo(Old(3, c)), 0.0);
    }
}

TEST_F(MeshPlaneAdjust, BlendedPlanesOfInnerRowsKeepTheirChords) {
    Net(5, 5);
    data.alignPlaneType = 2;
    data.alignBlend = true;
    data.SetPick(false, true, 2, 1, Old(2, 1), 0.3);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 1, false, 2, 1);
    for (int r = 0; r < 5; ++r) {
        EXPECT_LT(OffPlane(Row(r)), kPlanar) << r;
        if (r > 0 && r < 4) {
            // The blended plane runs through the row's first point along its chord.
            EXPECT_LT(P(r, 0).DistanceTo(Old(r, 0)), 1e-12) << r;
            EXPECT_LT(P(r, 4).DistanceTo(Old(r, 4)), 1e-12) << r;
        }
    }
}

TEST_F(MeshPlaneAdjust, FairingARowKeepsItsCountAndAStraightRowStaysOnItsLine) {
    Net(3, 6);
    // Row 1 straight, its points unevenly spaced on the line.
    const double xs[] = {0.0, 7.0, 11.0, 26.0, 33.0, 50.0};
    for (int c = 0; c < 6; ++c) {
        data.points[static_cast<size_t>(6 + c)] = Krx3DPoint(xs[c], 2.0 * xs[c], 5.0);
    }
    before = data.points;
    data.alignPlaneType = 13;
    data.SetPick(false, true, 1, 2, Old(1, 2), 0.3);
    HevKrUI3DMeshTool::PlaneAdjustNet(data, 0, false, 1, 2);
    for (int c = 0; c < 6; ++c) {
        EXPECT_TRUE(std::isfinite(P(1, c)[0]) && std::isfinite(P(1, c)[1]) && std::isfinite(P(1, c)[2])) << c;
        EXPECT_LT(OffLine(Old(1, 0), Old(1, 5), P(1, c)), 1e-6) << c;
        EXPECT_EQ(P(0, c).DistanceTo(Old(0, c)), 0.0);
        EXPECT_EQ(P(2, c).DistanceTo(Old(2, c)), 0.0);
    }
}

// The point handle's plane adjustment moves its own net and shows it.
class MeshPlaneAdjustHandle : public MeshToolFixture {};

TEST_F(MeshPlaneAdjustHandle, ThePointHandlesAdjustmentMakesEveryRowPlanarAndShowsIt) {
    Store(surface, Net6x5Orders43(), 0);
    MakeTool();
    HevKrUI3DMeshPosHandle* handle = tool->GetMeshHandle();
    ASSERT_NE(handle, nullptr);
    handle->SetNetSize(6, 5);
    handle->SetNetPoints(WavyNet(6, 5));
    HevKrUI3DMeshManipData& data = handle->GetManipData();
    data.alignPlaneType = 2;
    data.SetPick(false, true, 2, 1, data.GetPoint(2, 1), 0.3);
    handle->PlaneAdjust(1);
    std::vector<Krx3DPoint> shown;
    ASSERT_NE(handle->GetNetRep(), nullptr);
    handle->GetNetRep()->GetNetPoints(shown);
    ASSERT_EQ(shown.size(), 30u);
    for (int r = 0; r < 6; ++r) {
        std::vector<Krx3DPoint> row(shown.begin() + 5 * r, shown.begin() + 5 * r + 5);
        const gp_Pln plane = orvane_test::LanePlane(row);
        for (const Krx3DPoint& p : row) {
            EXPECT_LT(plane.Distance(gp_Pnt(p.GetX(), p.GetY(), p.GetZ())), kPlanar) << r;
        }
    }
}

}  // namespace
