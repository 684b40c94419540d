// Modelling type 4 keeps planar rows and columns planar: after a drag the
// flagged lane through the moved point is brought back into one plane with
// its turning angles spread by the lane's law, the crossing lane stays, a
// point on two planar lanes adjusts neither, a picked net line adjusts only
// its own direction, and a planar lane of three points is left alone.
#include <gp_Pln.hxx>

#include <string>

#include "MeshToolTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "testing/OrvanePlanarLane.h"

using namespace mesh_tool_test;

namespace {

// A 6 x 5 net whose row 2 lies curved in the tilted plane y = 20 + 0.1 x and
// whose column 3 lies in the plane x = 31 + 0.05 y.
NetSpec NetWithPlanarLanes() {
    NetSpec s = Net6x5Orders43();
    for (int i = 0; i < s.nU; ++i) {
        for (int j = 0; j < s.nV; ++j) {
            double* p = &s.points[3 * static_cast<size_t>(i * s.nV + j)];
            if (i == 2) {
                p[1] = 20.0 + 0.1 * p[0];
                p[2] = 3.0 * std::sin(0.8 * j) + 0.4 * j;
            }
            if (j == 3) {
                p[0] = 31.0 + 0.05 * p[1];
            }
        }
    }
    return s;
}

class MeshPlanarRows : public MeshToolFixture {
protected:
    void Bind(const NetSpec& s) {
        Store(surface, s, 4);
        MakeTool();
        tool->SetNetSize(s.nU, s.nV);
        tool->ReadSurface();
        ASSERT_TRUE(tool->GetSurface());
        handle = tool->GetMeshHandle();
        std::vector<Krx3DPoint> net;
        for (size_t k = 0; k < s.points.size(); k += 3) {
            net.emplace_back(s.points[k], s.points[k + 1], s.points[k + 2]);
        }
        handle->SetNetPoints(net);
    }
    Krx3DPoint At(int i, int j) const {
        Krx3DPoint p;
        tool->GetSurface()->GetControlPoint(i, j, p);
        return p;
    }
    std::vector<Krx3DPoint> Lane(bool rowLane, int index) const {
        std::vector<Krx3DPoint> out;
        const int count = rowLane ? tool->GetSurface()->GetNumberOfControlPointsV()
                                  : tool->GetSurface()->GetNumberOfControlPointsU();
        for (int k = 0; k < count; ++k) {
            out.push_back(rowLane ? At(index, k) : At(k, index));
        }
        return out;
    }
    std::vector<Krx3DPoint> All() const {
        std::vector<Krx3DPoint> out;
        for (int i = 0; i < tool->GetSurface()->GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < tool->GetSurface()->GetNumberOfControlPointsV(); ++j) {
                out.push_back(At(i, j));
            }
        }
        return out;
    }
    // The dragged point leaves its lanes' planes.
    void Drag(int i, int j, const Krx3DVector& by) { tool->GetSurface()->SetControlPoint(i, j, At(i, j) + by); }

    // The lane after the adjustment against the lane before it: one plane,
    // the ends on the old lane's plane where they were, the law's angles.
    static void ExpectLawKept(const std::vector<Krx3DPoint>& before, const std::vector<Krx3DPoint>& after, int law) {
        const gp_Pln oldPlane = orvane_test::LanePlane(before);
        const gp_Pln newPlane = orvane_test::LanePlane(after);
        std::vector<gp_Pnt> oldFeet;
        std::vector<gp_Pnt> now;
        for (size_t k = 0; k < after.size(); ++k) {
            EXPECT_LE(newPlane.Distance(gp_Pnt(after[k].GetX(), after[k].GetY(), after[k].GetZ())), 1e-9) << k;
            oldFeet.push_back(orvane_test::LaneFoot(oldPlane, before[k]));
            now.emplace_back(after[k].GetX(), after[k].GetY(), after[k].GetZ());
        }
        EXPECT_LE(now.front().Distance(oldFeet.front()), 1e-9);
        EXPECT_LE(now.back().Distance(oldFeet.back()), 1e-9);
        gp_Dir normal = newPlane.Axis().Direction();
        if (normal.Dot(oldPlane.Axis().Direction()) < 0.0) {
            normal.Reverse();
        }
        const std::vector<double> want = orvane_test::LaneLawAngles(orvane_test::LaneTurningAngles(oldFeet, oldPlane.Axis().Direction()), law);
        const std::vector<double> got = orvane_test::LaneTurningAngles(now, normal);
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k], want[k], 1e-9) << k;
        }
    }

    HevKrUI3DMeshPosHandle* handle = nullptr;
};

TEST_F(MeshPlanarRows, MovedPointInAPlanarRowKeepsTheRowPlanarByTheLawAlong) {
    for (int law = 0; law <= 5; ++law) {
        SCOPED_TRACE("law " + std::to_string(law));
        Bind(NetWithPlanarLanes());
        handle->GetManipData().SetRowPlanar(2, true);
        handle->SetMeshMode(true, law);
        handle->SetMeshMode(false, law == 2 ? 4 : 2);
        Drag(2, 1, Krx3DVector(0.4, 1.5, -0.8));
        const std::vector<Krx3DPoint> before = All();
        ASSERT_TRUE(tool->AdjustPlanarRows(2, 1, true, true, true));
        const std::vector<Krx3DPoint> after = All();
        ExpectLawKept(std::vector<Krx3DPoint>(before.begin() + 10, before.begin() + 15), Lane(true, 2), law);
        // Only the row moved: every other row, the moved column included,
        // keeps its points exactly.
        for (size_t k = 0; k < after.size(); ++k) {
            if (k / 5 != 2) {
                EXPECT_EQ(after[k].DistanceTo(before[k]), 0.0) << k;
            }
        }
        tool->Disconnect();
        root->Disconnect();
        tool.Reset();
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
}

TEST_F(MeshPlanarRows, MovedPointInAPlanarColumnFollowsTheLawAcross) {
    Bind(NetWithPlanarLanes());
    handle->GetManipData().SetColumnPlanar(3, true);
    handle->SetMeshMode(true, 0);
    handle->SetMeshMode(false, 5);
    Drag(4, 3, Krx3DVector(2.0, -0.5, 1.0));
    const std::vector<Krx3DPoint> before = Lane(false, 3);
    const std::vector<Krx3DPoint> row4 = Lane(true, 4);
    ASSERT_TRUE(tool->AdjustPlanarRows(4, 3, true, true, true));
    ExpectLawKept(before, Lane(false, 3), 5);
    const std::vector<Krx3DPoint> row4After = Lane(true, 4);
    for (size_t k = 0; k < row4.size(); ++k) {
        if (k != 3) {
            EXPECT_EQ(row4After[k].DistanceTo(row4[k]), 0.0) << k;
        }
    }
}

TEST_F(MeshPlanarRows, PointOnTwoPlanarLanesAdjustsNeither) {
    Bind(NetWithPlanarLanes());
    handle->GetManipData().SetRowPlanar(2, true);
    handle->GetManipData().SetColumnPlanar(3, true);
    Drag(2, 3, Krx3DVector(0.3, 0.9, 1.2));
    const std::vector<Krx3DPoint> before = All();
    EXPECT_FALSE(tool->AdjustPlanarRows(2, 3, true, true, true));
    EXPECT_FALSE(tool->AdjustPlanarRows(2, 3, true, false, true));
    const std::vector<Krx3DPoint> after = All();
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].DistanceTo(before[k]), 0.0) << k;
    }
}

TEST_F(MeshPlanarRows, PickedNetLineAdjustsOnlyItsOwnDirection) {
    for (bool alongRow : {true, false}) {
        SCOPED_TRACE(alongRow ? "line along the row" : "line across");
        Bind(NetWithPlanarLanes());
        // Both lanes through (2, 3) are planar; the line decides.
        handle->GetManipData().SetRowPlanar(2, true);
        handle->GetManipData().SetColumnPlanar(3, true);
        handle->SetMeshMode(true, 3);
        handle->SetMeshMode(false, 1);
        Drag(2, 3, Krx3DVector(0.3, 0.9, 1.2));
        const std::vector<Krx3DPoint> row = Lane(true, 2);
        const std::vector<Krx3DPoint> column = Lane(false, 3);
        ASSERT_TRUE(tool->AdjustPlanarRows(2, 3, false, alongRow, true));
        if (alongRow) {
            ExpectLawKept(row, Lane(true, 2), 3);
            const std::vector<Krx3DPoint> columnAfter = Lane(false, 3);
            for (size_t k = 0; k < column.size(); ++k) {
                if (k != 2) {
                    EXPECT_EQ(columnAfter[k].DistanceTo(column[k]), 0.0) << k;
                }
            }
        } else {
            ExpectLawKept(column, Lane(false, 3), 1);
            const std::vector<Krx3DPoint> rowAfter = Lane(true, 2);
            for (size_t k = 0; k < row.size(); ++k) {
                if (k != 3) {
                    EXPECT_EQ(rowAfter[k].DistanceTo(row[k]), 0.0) << k;
                }
            }
        }
        tool->Disconnect();
        root->Disconnect();
        tool.Reset();
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
}

TEST_F(MeshPlanarRows, PlanarRowOfThreePointsIsLeftUnchanged) {
    // A 4 x 3 net: rows of three points, columns of four.
    NetSpec s = MakeNet(3, 3, 4, 3, {0, 1, 2}, {3, 1, 3}, {0, 1}, {3, 3});
    Bind(s);
    handle->GetManipData().SetRowPlanar(1, true);
    handle->GetManipData().SetColumnPlanar(1, true);
    Drag(1, 1, Krx3DVector(0.5, 0.5, 2.0));
    const std::vector<Krx3DPoint> before = All();
    EXPECT_FALSE(tool->AdjustPlanarRows(1, 1, false, true, true));
    const std::vector<Krx3DPoint> after = All();
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].DistanceTo(before[k]), 0.0) << k;
    }
    // The column through the point has four and is adjusted.
    const std::vector<Krx3DPoint> column = Lane(false, 1);
    ASSERT_TRUE(tool->AdjustPlanarRows(1, 1, false, false, true));
    ExpectLawKept(column, Lane(false, 1), 2);
}

TEST_F(MeshPlanarRows, WhileDraggingAMovedEndPointIsRefused) {
    Bind(NetWithPlanarLanes());
    handle->GetManipData().SetRowPlanar(2, true);
    Drag(2, 0, Krx3DVector(0.0, 1.0, 1.0));
    const std::vector<Krx3DPoint> before = All();
    EXPECT_FALSE(tool->AdjustPlanarRows(2, 0, true, true, false));
    const std::vector<Krx3DPoint> after = All();
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].DistanceTo(before[k]), 0.0) << k;
    }
    // The final step adjusts it.
    EXPECT_TRUE(tool->AdjustPlanarRows(2, 0, true, true, true));
}

TEST_F(MeshPlanarRows, AppliedNetWithAPlanarRowIsWrittenPlanar) {
    const NetSpec s = NetWithPlanarLanes();
    Bind(s);
    // A fresh pick after the net is sized: the net line along row 0 at
    // its start, so the flagged row 0 is the one kept.
    ASSERT_FALSE(handle->IsOnPoint());
    ASSERT_TRUE(handle->IsAlongRow());
    ASSERT_EQ(handle->GetPickRow(), 0);
    std::vector<Krx3DPoint> net;
    handle->GetNetPoints(net);
    const std::vector<Krx3DPoint> rowBefore(net.begin(), net.begin() + 5);
    handle->GetManipData().SetRowPlanar(0, true);
    handle->SetMeshMode(true, 4);
    net[2] = net[2] + Krx3DVector(0.5, 2.0, -1.0);
    std::vector<Krx3DPoint> dragged(net.begin(), net.begin() + 5);
    ASSERT_TRUE(tool->ApplyNetPoints(net, false));
    const std::vector<double> stored = Stored();
    std::vector<Krx3DPoint> row;
    for (int j = 0; j < 5; ++j) {
        row.emplace_back(stored[3 * j], stored[3 * j + 1], stored[3 * j + 2]);
    }
    ExpectLawKept(dragged, row, 4);
    for (size_t k = 15; k < stored.size(); ++k) {
        EXPECT_EQ(stored[k], s.points[k]) << k;
    }
}

}  // namespace
