// The polygon handle's move directions and constraints per move mode (checked
// as OpenCASCADE lines and planes), its leg directions, end handle frame and
// compass frames.
#include "interaction/cphandles/tests/PolyPosHandleTestSupport.h"

#include "interaction/tools/HevKrUIFacades.h"

namespace {

using namespace poly_pos_test;

class PolyPosHandleDirections : public PolyPosFixture {
protected:
    Krx3DPoint OnLeg(int i, double t) const { return P(i) + (P(i + 1) - P(i)) * t; }
    // The host's drag direction as a line through the point.
    gp_Lin DragLine(const Krx3DPoint& through) const {
        EXPECT_EQ(host->GetConstraintKind(), NetHost::kDirection);
        return gp_Lin(Gp(through), Gp(host->GetDirection()));
    }
    static bool SameDirection(const Krx3DVector& a, const Krx3DVector& b) {
        return gp_Dir(Gp(a)).Angle(gp_Dir(Gp(b))) < 1e-9;
    }
};

// Polygon (5), TangentLines (9) and TangentPlane (10) follow the leg the
// drawable chose: near a leg's start the forward leg (kind 6, marked 2 on
// every point, parity 1), near its end the backward leg (kind 5, marked 1,
// parity 0); the host moves along it.
TEST_F(PolyPosHandleDirections, LegModesFollowTheChosenLeg) {
    MakeHandle();
    for (const int mode : {5, 10}) {
        SetMode(mode);
        for (const double t : {0.3, 0.7}) {
            SCOPED_TRACE(mode * 10 + t);
            HoverAt(OnLeg(1, t));
            ASSERT_FALSE(handle->IsOnPoint());
            ASSERT_EQ(handle->GetPickIndex(), 1);
            const bool forward = t < 0.5;
            ASSERT_EQ(rep->GetPickKind(), forward ? 6 : 5);
            Krx3DVector stored;
            EXPECT_EQ(handle->GetStoredAlignDirection(stored), forward ? 6 : 5);
            EXPECT_EQ(rep->GetAlignDirectionParity(), forward ? 1 : 0);
            for (int k = 0; k < 5; ++k) {
                EXPECT_EQ(rep->GetPointRep(k)->GetPointType(), forward ? 2 : 1) << k;
            }
            // Along the leg to the next point, or back to the previous one.
            const gp_Lin line = DragLine(P(1));
            EXPECT_LT(line.Distance(Gp(forward ? P(2) : P(0))), 1e-9);
        }
    }
    // A point pick marks only the point.
    SetMode(5);
    HoverAt(P(3));
    ASSERT_TRUE(handle->IsOnPoint());
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(rep->GetPointRep(k)->GetPointType() != 0, k == 3) << k;
    }
}

// Tangent (4) moves along the curve tangent at the point and marks it with
// type 2; Normal (3) and Compass (2) along the in-plane normal, which stands
// on the tangent and on the curve's plane normal.
TEST_F(PolyPosHandleDirections, TangentAndNormalModesUseTheCurveFrame) {
    MakeHandle();
    SetMode(4);
    HoverAt(P(2));
    ASSERT_TRUE(handle->IsOnPoint());
    {
        const Krx3DVector t = tool->Tangent(2);
        EXPECT_LT(DragLine(P(2)).Distance(Gp(P(2) + t)), 1e-9);
        EXPECT_EQ(rep->GetPointRep(2)->GetPointType(), 2);
    }
    for (const int mode : {3, 2}) {
        SCOPED_TRACE(mode);
        SetMode(mode);
        HoverAt(P(1));
        ASSERT_EQ(handle->GetPickIndex(), 1);
        const gp_Lin line = DragLine(P(1));
        const Krx3DVector t = tool->Tangent(1);
        EXPECT_TRUE(gp_Pln(Gp(P(1)), Gp(t)).Contains(line, 1e-9, 1e-9));
        EXPECT_TRUE(gp_Pln(Gp(P(1)), Gp(tool->curveNormal)).Contains(line, 1e-9, 1e-9));
    }
}

// Leg directions: forward to the next point (the last point repeats the last
// leg), backward to the previous one (the first repeats the first leg).
// TangentLines gives every point the end legs, (1, 0, 0) for a vanishing one;
// two points get none.
TEST_F(PolyPosHandleDirections, LegDirectionsPerPoint) {
    MakeHandle();
    SetMode(1);
    for (int i = 0; i < 5; ++i) {
        const Krx3DVector forward = i < 4 ? P(i + 1) - P(i) : P(4) - P(3);
        const Krx3DVector backward = i > 0 ? P(i - 1) - P(i) : P(0) - P(1);
        EXPECT_LT((rep->GetForwardDirection(i) - forward).Length(), 1e-12) << i;
        EXPECT_LT((rep->GetBackwardDirection(i) - backward).Length(), 1e-12) << i;
    }
    FreshTool();
    original = Arch(0.0);
    original[4] = original[3];
    WritePoints(original);
    MakeHandle();
    SetMode(9);
    for (int i = 0; i < 5; ++i) {
        EXPECT_LT((rep->GetForwardDirection(i) - Krx3DVector(1, 0, 0)).Length(), 1e-12) << i;
        EXPECT_LT((rep->GetBackwardDirection(i) - (P(0) - P(1))).Length(), 1e-12) << i;
    }
    FreshTool();
    original = {Krx3DPoint(0, 0, 0), Krx3DPoint(5, 1, 0)};
    WritePoints(original);
    MakeHandle();
    SetMode(1);
    // No directions were given: the drawable answers its default.
    EXPECT_LT((rep->GetForwardDirection(0) - Krx3DVector(0, 0, 1)).Length(), 1e-12);
}

// The fixed-count handles sit a tenth along the end legs, looking inwards;
// one point leaves the outputs as they were.
TEST_F(PolyPosHandleDirections, EndHandleFrames) {
    MakeHandle();
    Krx3DPoint at;
    Krx3DVector d;
    handle->GetEndHandleFrame(true, at, d);
    EXPECT_LT(Gp(at).Distance(Gp(P(0) + (P(1) - P(0)) * 0.1)), 1e-12);
    EXPECT_TRUE(SameDirection(d, P(1) - P(0)));
    handle->GetEndHandleFrame(false, at, d);
    EXPECT_LT(Gp(at).Distance(Gp(P(4) + (P(3) - P(4)) * 0.1)), 1e-12);
    EXPECT_TRUE(SameDirection(d, P(3) - P(4)));
    FreshTool();
    original = {Krx3DPoint(1, 2, 3)};
    WritePoints(original);
    MakeHandle();
    at = Krx3DPoint(7, 7, 7);
    handle->GetEndHandleFrame(true, at, d);
    EXPECT_LT(Gp(at).Distance(gp_Pnt(7, 7, 7)), 1e-12);
}

// Compass on a point: Z the normal of the two legs at the point, the
// neighbours wrapping at the ends (the first point's previous one is the
// last); a curve on a surface takes the surface normal. Y = Z x (incoming
// leg), origin the point.
TEST_F(PolyPosHandleDirections, CompassOnAPointWrapsAtTheEnds) {
    original = Arch(1.5);
    WritePoints(original);
    MakeHandle();
    struct Case {
        int index, previous, next;
    };
    for (const Case c : {Case{0, 4, 1}, Case{4, 3, 0}, Case{2, 1, 3}}) {
        SCOPED_TRACE(c.index);
        HoverAt(P(c.index));
        ASSERT_TRUE(handle->IsOnPoint());
        ASSERT_EQ(handle->GetPickIndex(), c.index);
        Krx3DAxis axis;
        handle->ComputeAlignCompassAxis(false, false, axis);
        const Krx3DVector a = P(c.index) - P(c.previous), b = P(c.next) - P(c.index);
        const Krx3DVector n = a.Cross(b);
        Krx3DVector x, y, z;
        Krx3DPoint o;
        axis.GetAxes(x, y, z);
        axis.GetOrigin(o);
        EXPECT_TRUE(SameDirection(z, n));
        EXPECT_TRUE(SameDirection(y, n.Cross(a)));
        EXPECT_TRUE(SameDirection(x, y.Cross(z)));
        EXPECT_LT(Gp(o).Distance(Gp(P(c.index))), 1e-12);
    }
    tool->onSurface = true;
    tool->surfaceNormal = Krx3DVector(0.3, -0.2, 1.0);
    handle->RefreshFromTool(true);
    HoverAt(P(2));
    Krx3DAxis axis;
    handle->ComputeAlignCompassAxis(false, false, axis);
    Krx3DVector z;
    axis.GetZAxis(z);
    EXPECT_TRUE(SameDirection(z, tool->surfaceNormal));
}

// Compass on a leg: Z along the leg from its start (the chord from the first
// to the last point for "to row"), Y = Z x world Z; two points on a point
// pick use the chord as X.
TEST_F(PolyPosHandleDirections, CompassOnALegAndOnAChord) {
    MakeHandle();
    HoverAt(OnLeg(1, 0.4));
    ASSERT_FALSE(handle->IsOnPoint());
    for (const bool toRow : {false, true}) {
        SCOPED_TRACE(toRow);
        Krx3DAxis axis;
        handle->ComputeAlignCompassAxis(toRow, false, axis);
        const Krx3DVector d = toRow ? P(4) - P(0) : P(2) - P(1);
        Krx3DVector x, y, z;
        Krx3DPoint o;
        axis.GetAxes(x, y, z);
        axis.GetOrigin(o);
        EXPECT_TRUE(SameDirection(z, d));
        EXPECT_TRUE(SameDirection(y, d.Cross(Krx3DVector(0, 0, 1))));
        EXPECT_LT(Gp(o).Distance(Gp(toRow ? P(0) : P(1))), 1e-12);
    }
    FreshTool();
    original = {Krx3DPoint(0, 0, 0), Krx3DPoint(5, 1, 0)};
    WritePoints(original);
    MakeHandle(false);
    HoverAt(P(1));
    ASSERT_TRUE(handle->IsOnPoint());
    Krx3DAxis axis;
    handle->ComputeAlignCompassAxis(false, false, axis);
    Krx3DVector x, y, z;
    axis.GetAxes(x, y, z);
    const Krx3DVector chord = P(1) - P(0);
    EXPECT_TRUE(SameDirection(x, chord));
    EXPECT_TRUE(SameDirection(z, chord.Cross(Krx3DVector(0, 0, 1))));
}

// Rotation: rotate mode 2 turns about the chord from the first to the last
// point; other modes about the compass normal through the compass origin.
TEST_F(PolyPosHandleDirections, RotationAxesByRotateMode) {
    MakeHandle();
    SetMode(8);
    handle->SetRotateMode(2);
    EXPECT_FALSE(rep->IsRotateSideCheck());
    HoverAt(P(2));
    ASSERT_TRUE(handle->IsOnPoint());
    {
        const Krx3DLine axis = handle->GetRotationAxis();
        Krx3DPoint a;
        Krx3DVector d;
        axis.PointAt(0.0, a);
        axis.GetDirection(d);
        const gp_Lin line(Gp(a), Gp(d));
        EXPECT_LT(line.Distance(Gp(P(0))), 1e-9);
        EXPECT_LT(line.Distance(Gp(P(4))), 1e-9);
    }
    handle->SetRotateMode(1);
    EXPECT_TRUE(rep->IsRotateSideCheck());
    HoverAt(P(1));
    {
        Krx3DAxis compass;
        HevKrCurrentCompass().GetAxis(compass);
        Krx3DPoint o;
        Krx3DVector z;
        compass.GetOrigin(o);
        compass.GetZAxis(z);
        const Krx3DLine axis = handle->GetRotationAxis();
        Krx3DPoint a;
        Krx3DVector d;
        axis.PointAt(0.0, a);
        axis.GetDirection(d);
        EXPECT_LT(gp_Lin(Gp(o), Gp(z)).Distance(Gp(a)), 1e-9);
        EXPECT_LT(gp_Dir(Gp(d)).Angle(gp_Dir(Gp(z))), 1e-9);
    }
}

// The symmetry switch reaches the drawable and the tool's save entry; the
// symmetric arch gets its mark computed at once.
TEST_F(PolyPosHandleDirections, SymmetrySwitchReachesDrawableAndTool) {
    struct SaveEntryTool : StandInPolyTool {
        void EnableSaveSymmetryPlane(bool on) override { saves.push_back(on); }
        std::vector<bool> saves;
    };
    FreshTool();
    const auto own = HevKrMakeRef<SaveEntryTool>();
    own->points = points;
    tool = own;
    MakeHandle();
    handle->SetSymmetryPlane(KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0)));
    handle->SetSymmetrySwitch(true);
    EXPECT_TRUE(handle->IsSymmetryOn());
    EXPECT_TRUE(rep->IsSymmetricEditing());
    EXPECT_FALSE(handle->IsHighlightPending());
    EXPECT_TRUE(rep->IsSymmetric());
    handle->SetSymmetrySwitch(false);
    EXPECT_EQ(own->saves, (std::vector<bool>{true, false}));
}

}  // namespace
