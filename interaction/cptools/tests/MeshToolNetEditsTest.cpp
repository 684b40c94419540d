// The control-net tool's reactions to its context menu, chosen through the
// tool's own frame: knots and rows inserted and removed (shape, rule and
// limits), inverting, adjusting the view, the compass and symmetry entries
// of an unbound tool, the coordinate-mode cycle, and handlers whose
// preconditions fail leaving everything as it was.
#include <algorithm>

#include "MeshToolEditTestSupport.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIFacades.h"

using namespace mesh_edit_test;

namespace {

class MeshToolNetEdits : public MeshEditFixture {};

// The stored control point (i, j).
Krx3DPoint Cp(const KrxNurbsDiPar& s, int i, int j) {
    Krx3DPoint p;
    s.GetControlPoint(i, j, p);
    return p;
}

struct KnotCase {
    const char* name;
    NetSpec net;
};

TEST_F(MeshToolNetEdits, InsertKnotOnAnInnerRowRaisesLowOrdersToFourAndKeepsTheShape) {
    const KnotCase cases[] = {
        {"U order 2", MakeNet(2, 4, 5, 4, {0, 1, 2, 3, 4}, {2, 1, 1, 1, 2}, {0, 1}, {4, 4})},
        {"U order 3", MakeNet(3, 4, 5, 4, {0, 1, 2, 3}, {3, 1, 1, 3}, {0, 1}, {4, 4})},
        {"U order 4", MakeNet(4, 3, 6, 5, {0, 1, 2, 3}, {4, 1, 1, 4}, {0, 1, 2, 3}, {3, 1, 1, 3})},
    };
    for (const KnotCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.net);
        const HevKrRefPtr<KrxNurbsDiPar> before = StoredSurface();
        ASSERT_TRUE(before);
        PickLine(2, 1, true);
        Choose(u"InsertKnot");
        const HevKrRefPtr<KrxNurbsDiPar> after = StoredSurface();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->GetOrderU(), std::max(4, c.net.orderU));
        EXPECT_GT(after->GetNumberOfControlPointsU(), c.net.nU);
        EXPECT_EQ(after->GetNumberOfControlPointsV(), c.net.nV);
        EXPECT_LT(FarthestApart(*before, *after), 1e-9);
        TearDown();
        SetUp();
    }
}

TEST_F(MeshToolNetEdits, InsertKnotOnABorderRowChangesNothing) {
    Prepare(Net6x5Orders43());
    const std::vector<double> before = Stored();
    PickLine(0, 1, true);
    Choose(u"InsertKnot");
    EXPECT_EQ(Stored(), before);
    PickLine(1, 4, false);  // across, on the last column
    Choose(u"InsertKnot");
    EXPECT_EQ(Stored(), before);
}

TEST_F(MeshToolNetEdits, InsertRowSubdividesAtTheBorderAndDoublesInside) {
    // Border: the active point is on row 0, so the picked span of every row
    // gets its midpoint as a new column.
    Prepare(Patch4x4());
    PickLine(0, 1, true);
    Choose(u"InsertRow");
    HevKrRefPtr<KrxNurbsDiPar> s = StoredSurface();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->GetNumberOfControlPointsU(), 4);
    ASSERT_EQ(s->GetNumberOfControlPointsV(), 5);
    EXPECT_EQ(s->GetOrderV(), 5);
    for (int i = 0; i < 4; ++i) {
        const Krx3DPoint mid = (SpecPoint(spec, i, 1) + SpecPoint(spec, i, 2)) * 0.5;
        const int source[5] = {0, 1, -1, 2, 3};
        for (int j = 0; j < 5; ++j) {
            const Krx3DPoint want = source[j] < 0 ? mid : SpecPoint(spec, i, source[j]);
            EXPECT_LT(Cp(*s, i, j).DistanceTo(want), 1e-12) << i << " " << j;
        }
    }
    TearDown();
    SetUp();

    // Inside: the active point (1, 1) is inner, so row 1 is doubled.
    Prepare(Patch4x4());
    PickLine(1, 1, true);
    Choose(u"InsertRow");
    s = StoredSurface();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->GetNumberOfControlPointsU(), 5);
    ASSERT_EQ(s->GetNumberOfControlPointsV(), 4);
    EXPECT_EQ(s->GetOrderU(), 5);
    const int source[5] = {0, 1, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(Cp(*s, i, j).DistanceTo(SpecPoint(spec, source[i], j)), 0.0) << i << " " << j;
        }
    }
}

TEST_F(MeshToolNetEdits, InsertionsStopAtSixteenAndRemovalsAtTwo) {
    // Two rows of sixteen points: no seventeenth column, no fewer rows.
    Prepare(MakeNet(2, 16, 2, 16, {0, 1}, {2, 2}, {0, 1}, {16, 16}));
    const std::vector<double> before = Stored();
    PickLine(0, 3, true);
    Choose(u"InsertRow");
    EXPECT_EQ(Stored(), before);
    Choose(u"RemoveRow");
    EXPECT_EQ(Stored(), before);
    // A row across may still come: the U direction has room.
    PickLine(0, 3, false);
    Choose(u"InsertRow");
    const HevKrRefPtr<KrxNurbsDiPar> s = StoredSurface();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetNumberOfControlPointsU(), 3);
    EXPECT_EQ(s->GetNumberOfControlPointsV(), 16);
    // Two columns: no removal across.
    TearDown();
    SetUp();
    Prepare(MakeNet(4, 2, 4, 2, {0, 1}, {4, 4}, {0, 1}, {2, 2}));
    const std::vector<double> narrow = Stored();
    PickLine(1, 0, false);
    Choose(u"RemoveRow");
    EXPECT_EQ(Stored(), narrow);
}

TEST_F(MeshToolNetEdits, RemoveRowDropsThePickedRowAndLowersTheOrder) {
    Prepare(MakeNet(4, 4, 4, 4, {0, 1}, {4, 4}, {0, 1}, {4, 4}));
    PickLine(1, 1, true);
    Choose(u"RemoveRow");
    const HevKrRefPtr<KrxNurbsDiPar> s = StoredSurface();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->GetNumberOfControlPointsU(), 3);
    EXPECT_EQ(s->GetOrderU(), 3);
    const int source[3] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(Cp(*s, i, j).DistanceTo(SpecPoint(spec, source[i], j)), 0.0);
        }
    }
}

TEST_F(MeshToolNetEdits, InvertSwapsUAndVOnAPointAndReversesAcrossALine) {
    const NetSpec s = Net6x5Orders43();
    Prepare(s);
    PickPoint(2, 3);
    Choose(u"Invert");
    HevKrRefPtr<KrxNurbsDiPar> out = StoredSurface();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetOrderU(), s.orderV);
    EXPECT_EQ(out->GetOrderV(), s.orderU);
    ASSERT_EQ(out->GetNumberOfControlPointsU(), s.nV);
    for (int i = 0; i < s.nU; ++i) {
        for (int j = 0; j < s.nV; ++j) {
            EXPECT_EQ(Cp(*out, j, i).DistanceTo(SpecPoint(s, i, j)), 0.0);
        }
    }
    TearDown();
    SetUp();

    // A line along a row reverses V.
    Prepare(s);
    PickLine(2, 1, true);
    Choose(u"Invert");
    out = StoredSurface();
    ASSERT_TRUE(out);
    ASSERT_EQ(out->GetNumberOfControlPointsV(), s.nV);
    for (int i = 0; i < s.nU; ++i) {
        for (int j = 0; j < s.nV; ++j) {
            EXPECT_EQ(Cp(*out, i, s.nV - 1 - j).DistanceTo(SpecPoint(s, i, j)), 0.0);
        }
    }
}

TEST_F(MeshToolNetEdits, AdjustViewWithFewerThanThreeSelectedPointsLeavesTheView) {
    Prepare(Net6x5Orders43());
    std::vector<bool> flags(30, false);
    flags[7] = flags[8] = true;
    tool->SetFixSelection(flags);
    PickPoint(1, 2);
    KrxMatPlane before;
    HevKrCurrentView().GetViewPlane(before);
    Choose(u"AdjustView");
    KrxMatPlane after;
    HevKrCurrentView().GetViewPlane(after);
    Krx3DVector n0, n1;
    before.GetNormal(n0);
    after.GetNormal(n1);
    EXPECT_LT((n1 - n0).Length(), 1e-12);
}

TEST_F(MeshToolNetEdits, AdjustViewAlongAWholeRowLooksAtItEdgeOn) {
    // A line at the start of a row, picked near its first end: the whole
    // row stands for the line, and one of the view's axes or its direction
    // follows the row's chord.
    Prepare(Net6x5Orders43());
    PickLine(2, 0, true);
    Choose(u"AdjustView");
    KrxMatPlane plane;
    HevKrCurrentView().GetViewPlane(plane);
    Krx3DVector x, y;
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    const Krx3DVector d = SpecPoint(spec, 2, 4) - SpecPoint(spec, 2, 0);
    const double alongX = std::fabs(x.GetNormalized().Dot(d.GetNormalized()));
    const double alongY = std::fabs(y.GetNormalized().Dot(d.GetNormalized()));
    Krx3DVector n;
    plane.GetNormal(n);
    const double alongN = std::fabs(n.GetNormalized().Dot(d.GetNormalized()));
    EXPECT_NEAR(std::max({alongX, alongY, alongN}), 1.0, 1e-9);
}

TEST_F(MeshToolNetEdits, AnUnboundToolAlignsTheCompassAndSavesNoPlaneButEditsNoNet) {
    Prepare(Net6x5Orders43(), false);
    const std::vector<double> before = Stored();
    PickPoint(2, 2);
    // The compass and symmetry entries need no surface; they run without
    // a host compass or document and change nothing of the net.
    Choose(u"AlignCompass");
    Choose(u"AlignCompassToRow");
    Choose(u"SaveSymmetryPlane");
    for (const char16_t* entry : {u"InsertRow", u"RemoveRow", u"InsertKnot", u"Invert", u"Harmonize"}) {
        Choose(entry);
    }
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(net->GetRows(), 6);
    EXPECT_EQ(net->GetColumns(), 5);
}

TEST_F(MeshToolNetEdits, FailedPreconditionsChangeNothing) {
    // A bound tool whose list holds no surface.
    MakeTool(true, false, false);
    net = tool->GetMeshHandle();
    for (const char16_t* entry : {u"InsertRow", u"RemoveRow", u"InsertKnot", u"Invert", u"Harmonize",
                                  u"AdjustView", u"Overcrown"}) {
        Choose(entry);
    }
    EXPECT_FALSE(tool->GetSurface());
}

TEST_F(MeshToolNetEdits, ThePointHandlesValueChangeCyclesTheCoordinateMode) {
    auto mode = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"MeshCoorMode"), HevKrParKindInt);
    mode->SetInt(1);
    group->AddParameter(mode);
    Prepare(Net6x5Orders43());
    std::vector<int> seen;
    for (int k = 0; k < 3; ++k) {
        net->Publish(HevKrUIDlgChangeValueEvent(), 0);
        seen.push_back(mode->GetInt());
        EXPECT_EQ(tool->GetMoveMode(), mode->GetInt());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 5, 1}));
    mode->SetInt(3);
    net->Publish(HevKrUIDlgChangeValueEvent(), 0);
    EXPECT_EQ(mode->GetInt(), 1);
}

}  // namespace
