// The blend controller's boundary and offset reactions: the planar boundary
// asking for its plane, the offsets of the two edge chains, the boundary
// inputs and continuities, the link buttons and the offset boundary mode.
#include "interaction/controllers/tests/BlendCtrlReactionsTestSupport.h"

#include <algorithm>
#include <string>

namespace {

namespace BN = RynBlendName;

// Adds only the geometry that the tests share. The picks go into the inputs of the current dialog,
// so a test calls MakeDialog before either helper and picks again after each new dialog.
class BlendBoundaryReactionsTest : public BlendReactionsTest {
protected:
    // Two parallel lines as the two edges: a complete selection.
    void PickTwoEdges() {
        // Both edges run along x from 0 to 10, and the second is shifted by 5 in y and in z.
        PickInto(Input(BN::Edge1Input), AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
        PickInto(Input(BN::Edge2Input), AddLine(ON_3dPoint(0, 5, 5), ON_3dPoint(10, 5, 5)));
    }
    // And a support under each: both sides ready, so that the selection
    // check keeps their offset choices.
    void PickTwoSides() {
        // Each support's plane holds its edge: z = 0 contains the line at (y, z) = (0, 0), and y =
        // 5 contains the line at (5, 5).
        PickTwoEdges();
        PickInto(Input(BN::Support1Input), AddPlate(ON_Plane(ON_3dPoint(0, -10, 0), ON_3dVector(0, 0, 1))));
        PickInto(Input(BN::Support2Input), AddPlate(ON_Plane(ON_3dPoint(0, 5, 15), ON_3dVector(0, 1, 0))));
    }
};

// Each row keeps the changed name apart from the planar mode it checks, because the last row
// reports a change of the plane while the mode is what must stay at 1.
TEST_F(BlendBoundaryReactionsTest, APlanarBoundaryAsksForItsPlaneThroughTheCorners) {
    struct Case {
        const char16_t* changed;
        const char16_t* planar;
        int value;
        int expected;
    } cases[] = {
        // 1 becomes -2: the next tool recompute lays the plane and sets 1.
        {BN::Boundary1Planar, BN::Boundary1Planar, 1, -2},
        {BN::Boundary2Planar, BN::Boundary2Planar, 1, -2},
        // The other values are left for the recompute as they are.
        {BN::Boundary1Planar, BN::Boundary1Planar, 0, 0},
        {BN::Boundary1Planar, BN::Boundary1Planar, -1, -1},
        {BN::Boundary2Planar, BN::Boundary2Planar, -2, -2},
        // A moved plane keeps its mode.
        {BN::Boundary1Plane, BN::Boundary1Planar, 1, 1},
    };
    // A new dialog for each row keeps a -2 left by one row from passing as the result of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(BlendCtrlTestNarrow(c.changed) + " " + std::to_string(c.value));
        MakeDialog();
        // The value is stored before the reaction runs, since React gets only the name of what
        // changed and no new value.
        PutInt(c.planar, c.value);
        React(&RynUIBlendCtrlReactionsProbe::PlanarBoundaries, c.changed);
        EXPECT_EQ(Int(c.planar), c.expected);
    }
    // The other boundary is left alone.
    MakeDialog();
    // Boundary 2 starts at 1 because that is the one value in the table that its own reaction
    // would turn into -2. Starting from 0 would pass even if the reaction touched both boundaries.
    PutInt(BN::Boundary2Planar, 1);
    ChangeInt(&RynUIBlendCtrlReactionsProbe::PlanarBoundaries, BN::Boundary1Planar, 1);
    EXPECT_EQ(Int(BN::Boundary2Planar), 1);
}

// The distance and the point of a side are never both on, and the offset int follows them. In
// "point on", the side starts at offset 0 with the distance on; setting the point gives offset 1,
// distance off, point on. Turning off the active choice brings the offset back to 0.
TEST_F(BlendBoundaryReactionsTest, TheOffsetChoicesOfASideExcludeOneAnother) {
    struct Case {
        const char* what;
        const char16_t* changed;
        int startOffset;
        bool startDist;
        bool startPoint;
        bool value;  // the changed bool's new value; for "Offset1" the int
        int offset;
        bool dist;
        bool point;
    } cases[] = {
        {"point on", BN::Offset1Point, 0, true, false, true, 1, false, true},
        {"point off", BN::Offset1Point, 1, false, true, false, 0, false, false},
        {"distance on", BN::Offset1Dist, 0, false, true, true, 1, true, false},
        {"distance off", BN::Offset1Dist, 1, true, false, false, 0, false, false},
        {"offset 0 drops the point", BN::Offset1, 1, false, true, false, 0, false, false},
        {"offset 2 keeps the point", BN::Offset1, 1, false, true, true, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        PickTwoSides();
        // The start state is put in without a reaction of its own, so that the one React below
        // accounts for the whole difference between start and expected values.
        PutInt(BN::Offset1, c.startOffset);
        PutBool(BN::Offset1Dist, c.startDist);
        PutBool(BN::Offset1Point, c.startPoint);
        // The offset is an int while the table's value is a bool, so true stands for 2 and false
        // for 0. With the point on at offset 1, a change to 0 clears the point and a change to 2
        // leaves it on.
        if (RynUIBlendCtrl::Is(Find(c.changed), BN::Offset1)) {
            PutInt(BN::Offset1, c.value ? 2 : 0);
        } else {
            PutBool(c.changed, c.value);
        }
        React(&RynUIBlendCtrlReactionsProbe::OffsetsAndSupportPoints, c.changed);
        EXPECT_EQ(Int(BN::Offset1), c.offset);
        EXPECT_EQ(Bool(BN::Offset1Dist), c.dist);
        EXPECT_EQ(Bool(BN::Offset1Point), c.point);
        EXPECT_TRUE(Flags().recomputeRequest);
        // Side 2 is not touched.
        EXPECT_EQ(Int(BN::Offset2), 0);
        EXPECT_FALSE(Bool(BN::Offset2Point));
    }
    // The same rules on side 2.
    MakeDialog();
    // The two changes that follow share this dialog on purpose: the distance is turned on while
    // the point from the first change is still set, so the offset has to stay 1 while the point
    // goes off.
    PickTwoSides();
    ChangeBool(&RynUIBlendCtrlReactionsProbe::OffsetsAndSupportPoints, BN::Offset2Point, true);
    EXPECT_EQ(Int(BN::Offset2), 1);
    ChangeBool(&RynUIBlendCtrlReactionsProbe::OffsetsAndSupportPoints, BN::Offset2Dist, true);
    EXPECT_EQ(Int(BN::Offset2), 1);
    EXPECT_FALSE(Bool(BN::Offset2Point));
}

// Offset 1 is the leading value: it carries to its own end and to side 2. The end of side 2
// follows only if it equalled the start of side 2 before the change: 5 and 5 both become 8, while
// 5 and 7 become 8 and 7.
TEST_F(BlendBoundaryReactionsTest, TheFirstOffsetValueCarriesToTheOtherOffsets) {
    struct Case {
        const char* what;
        double offset2End;  // "Offset2EValue" before; "Offset2Value" is 5
        double expected2End;
    } cases[] = {
        {"side 2 with one value follows", 5.0, 8.0},
        {"side 2 with a law keeps its end", 7.0, 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        // These three share the value 5, so only the end of side 2, put in next, decides which
        // case is tested.
        for (const char16_t* name : {BN::Offset1Value, BN::Offset1EValue, BN::Offset2Value}) {
            PutDouble(name, 5.0);
        }
        PutDouble(BN::Offset2EValue, c.offset2End);
        ChangeDouble(&RynUIBlendCtrlReactionsProbe::OffsetsAndSupportPoints, BN::Offset1Value, 8.0);
        EXPECT_DOUBLE_EQ(Double(BN::Offset1EValue), 8.0);
        EXPECT_DOUBLE_EQ(Double(BN::Offset2Value), 8.0);
        EXPECT_DOUBLE_EQ(Double(BN::Offset2EValue), c.expected2End);
    }
    // The second value carries only to its own end.
    MakeDialog();
    // Side 1 gets two different values, 3 and 4, neither equal to the 9 set next, so a carry back
    // from side 2 to either of them would show.
    PutDouble(BN::Offset1Value, 3.0);
    PutDouble(BN::Offset1EValue, 4.0);
    ChangeDouble(&RynUIBlendCtrlReactionsProbe::OffsetsAndSupportPoints, BN::Offset2Value, 9.0);
    EXPECT_DOUBLE_EQ(Double(BN::Offset2EValue), 9.0);
    EXPECT_DOUBLE_EQ(Double(BN::Offset1Value), 3.0);
    EXPECT_DOUBLE_EQ(Double(BN::Offset1EValue), 4.0);
    // An end value carries nowhere.
    ChangeDouble(&RynUIBlendCtrlReactionsProbe::OffsetsAndSupportPoints, BN::Offset1EValue, 6.0);
    // The dialog still holds the results of the previous step, 3 and 9, so a 6 in either place
    // would mean that the end value had spread.
    EXPECT_DOUBLE_EQ(Double(BN::Offset1Value), 3.0);
    EXPECT_DOUBLE_EQ(Double(BN::Offset2Value), 9.0);
}

// The recompute and the undo step are separate requests. A law change asks for no recompute here,
// the end of a point drag asks for one even without edges, and the undo step needs both edges in
// either case.
TEST_F(BlendBoundaryReactionsTest, ALawOrAPointToolDragMarksAStepOnlyForACompleteSelection) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "incomplete");
        MakeDialog();
        if (complete) {
            PickTwoEdges();
        }
        React(&RynUIBlendCtrlReactionsProbe::OffsetsAndSupportPoints, BN::LawType1);
        EXPECT_EQ(UndoStepAsked(), complete);
        EXPECT_FALSE(Flags().recomputeRequest);
        // The point tool counts when its drag ends.
        for (int drag : {0, 1, 2}) {
            // The last argument is the change mode handed to the reaction: 0, 1 and 2 must do
            // nothing, and 3 is the end of the drag. With a complete selection the law change
            // above has already asked for a step, so these checks also show that the earlier
            // request no longer counts.
            React(&RynUIBlendCtrlReactionsProbe::OffsetsAndSupportPoints, BN::Support1Point, drag);
            EXPECT_FALSE(Flags().recomputeRequest) << drag;
            EXPECT_FALSE(UndoStepAsked()) << drag;
        }
        React(&RynUIBlendCtrlReactionsProbe::OffsetsAndSupportPoints, BN::Support2Point, 3);
        EXPECT_TRUE(Flags().recomputeRequest);
        EXPECT_EQ(UndoStepAsked(), complete);
        // With a complete selection the control's mode is back at 0 after the step is marked;
        // without one it keeps the 3 it was given.
        EXPECT_EQ(m_control->GetChangeMode(), complete ? 0 : 3);
    }
}

// Picking a curve and removing it report the same input name, so the two outcomes differ only by
// what the input holds when the reaction runs.
TEST_F(BlendBoundaryReactionsTest, ABoundaryCurveReplacesThePlaneAndItsRemovalTheTensions) {
    struct Case {
        const char16_t* input;
        const char16_t* planar;
        const char16_t* continuity1;
        const char16_t* continuity2;
        const char16_t* tension1;
        const char16_t* tension2;
        const char16_t* otherTension;
    } cases[] = {
        {BN::Boundary1, BN::Boundary1Planar, BN::Edge1Boundary, BN::Edge2Boundary, BN::TensionFactorA1,
         BN::TensionFactorA2, BN::TensionFactorE1},
        {BN::Boundary2, BN::Boundary2Planar, BN::Edge1Boundary2, BN::Edge2Boundary2, BN::TensionFactorE1,
         BN::TensionFactorE2, BN::TensionFactorA1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BlendCtrlTestNarrow(c.input));
        MakeDialog();
        // The modes start at 1 and the tensions at 2.0, away from the 0 and 1.0 they are reset to,
        // so that each reset is visible.
        PutInt(c.planar, 1);
        PutInt(c.continuity1, 1);
        PutInt(c.continuity2, 1);
        for (const char16_t* name : {c.tension1, c.tension2, c.otherTension}) {
            PutDouble(name, 2.0);
        }
        PickInto(Input(c.input), AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 5, 5)));
        React(&RynUIBlendCtrlReactionsProbe::Inputs, c.input);
        EXPECT_TRUE(Flags().recomputeRequest);
        EXPECT_TRUE(Flags().toolLawChange);
        EXPECT_EQ(Int(c.planar), 0);
        EXPECT_EQ(Int(c.continuity1), 0);
        EXPECT_EQ(Int(c.continuity2), 0);
        // Adding the curve clears the planar mode and both continuities of its end but leaves the
        // tensions; those change only on removal.
        EXPECT_DOUBLE_EQ(Double(c.tension1), 2.0);
        EXPECT_FALSE(UndoStepAsked());
        // The curve removed: the tensions at that end start afresh.
        Input(c.input)->RemoveAllBRepAccesses();
        React(&RynUIBlendCtrlReactionsProbe::Inputs, c.input);
        EXPECT_DOUBLE_EQ(Double(c.tension1), 1.0);
        EXPECT_DOUBLE_EQ(Double(c.tension2), 1.0);
        // The tension of the other end keeps its 2.0, which shows that the reset is limited to the
        // end whose curve was removed.
        EXPECT_DOUBLE_EQ(Double(c.otherTension), 2.0);
        EXPECT_FALSE(UndoStepAsked());
    }
}

// With a curve at that end, the changed continuity is capped at 1 and the result is given to the
// other side too: 3 becomes 1 and 1, and 0 becomes 0 and 0. Without a curve at that end, 3 stays
// and the other side is not written.
TEST_F(BlendBoundaryReactionsTest, TowardsABoundaryCurveTheBlendIsAtMostTangentOnBothSides) {
    struct Case {
        const char* what;
        bool curve;
        const char16_t* changed;
        int value;
        const char16_t* other;
        int expectedChanged;
        int expectedOther;
    } cases[] = {
        {"3 at A1 with a curve", true, BN::Edge1Boundary, 3, BN::Edge2Boundary, 1, 1},
        {"2 at A2 with a curve", true, BN::Edge2Boundary, 2, BN::Edge1Boundary, 1, 1},
        {"0 at A1 with a curve", true, BN::Edge1Boundary, 0, BN::Edge2Boundary, 0, 0},
        {"3 at A1 without a curve", false, BN::Edge1Boundary, 3, BN::Edge2Boundary, 3, 2},
        {"3 at E2 with a curve at A only", true, BN::Edge2Boundary2, 3, BN::Edge1Boundary2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        if (c.curve) {
            PickInto(Input(BN::Boundary1), AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 5, 5)));
        }
        // No row expects 2 where the sides are tied together, so a remaining 2 means that the
        // other side was left alone.
        PutInt(c.other, 2);
        ChangeInt(&RynUIBlendCtrlReactionsProbe::Inputs, c.changed, c.value);
        EXPECT_EQ(Int(c.changed), c.expectedChanged);
        EXPECT_EQ(Int(c.other), c.expectedOther);
    }
}

// A link copies once, from one source to one or three targets, and must leave the remaining
// continuities as they were.
TEST_F(BlendBoundaryReactionsTest, EachLinkButtonCopiesItsContinuityToItsTargets) {
    const char16_t* const all[4] = {BN::Edge1Boundary, BN::Edge2Boundary, BN::Edge1Boundary2, BN::Edge2Boundary2};
    struct Case {
        const char16_t* button;
        const char16_t* source;
        std::vector<const char16_t*> targets;
    } cases[] = {
        {BN::BoundaryLinkFromA1ToAll, BN::Edge1Boundary, {BN::Edge2Boundary, BN::Edge1Boundary2, BN::Edge2Boundary2}},
        {BN::BoundaryLinkFromA2ToAll, BN::Edge2Boundary, {BN::Edge1Boundary, BN::Edge1Boundary2, BN::Edge2Boundary2}},
        {BN::BoundaryLinkFromE1ToAll, BN::Edge1Boundary2, {BN::Edge1Boundary, BN::Edge2Boundary, BN::Edge2Boundary2}},
        {BN::BoundaryLinkFromE2ToAll, BN::Edge2Boundary2, {BN::Edge1Boundary, BN::Edge2Boundary, BN::Edge1Boundary2}},
        {BN::BoundaryLinkFromA1ToA2, BN::Edge1Boundary, {BN::Edge2Boundary}},
        {BN::BoundaryLinkFromA2ToA1, BN::Edge2Boundary, {BN::Edge1Boundary}},
        {BN::BoundaryLinkFromE1ToE2, BN::Edge1Boundary2, {BN::Edge2Boundary2}},
        {BN::BoundaryLinkFromE2ToE1, BN::Edge2Boundary2, {BN::Edge1Boundary2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BlendCtrlTestNarrow(c.button));
        MakeDialog();
        // With all four at 0 and only the source at 1, each 1 found afterwards on another name
        // must have been copied from the source.
        for (const char16_t* name : all) {
            PutInt(name, 0);
        }
        PutInt(c.source, 1);
        // Whatever the button's new value.
        PutBool(c.button, false);
        React(&RynUIBlendCtrlReactionsProbe::LinksTolerancesContinuityTools, c.button);
        for (const char16_t* name : all) {
            // The search compares pointers and not text, so the targets and the list of all names
            // must use the same BN constants. An equal literal written out here might not be
            // found.
            const bool target = std::find(c.targets.begin(), c.targets.end(), name) != c.targets.end();
            // The condition groups as (target or source) ? 1 : 0, so the source itself must also
            // still hold its 1.
            EXPECT_EQ(Int(name), target || name == c.source ? 1 : 0) << BlendCtrlTestNarrow(name);
        }
    }
}

// Modes 1 and 2 both take over the end: its curve and planar mode go, and the other end's offset
// is switched off. They differ only in the value field, which is enabled for mode 2 alone.
TEST_F(BlendBoundaryReactionsTest, AnOffsetBoundaryTakesItsEndFromCurveAndPlaneAndTheOtherEndsOffset) {
    struct Case {
        const char16_t* mode;
        const char16_t* value;
        const char16_t* input;
        const char16_t* planar;
        const char16_t* otherMode;
        const char16_t* otherValue;
    } ends[] = {
        {BN::Boundary1OffsetMode, BN::Boundary1OffsetValue, BN::Boundary1, BN::Boundary1Planar,
         BN::Boundary2OffsetMode, BN::Boundary2OffsetValue},
        {BN::Boundary2OffsetMode, BN::Boundary2OffsetValue, BN::Boundary2, BN::Boundary2Planar,
         BN::Boundary1OffsetMode, BN::Boundary1OffsetValue},
    };
    for (const Case& c : ends) {
        // Mode 0 is the control case: the curve, the planar mode 1 and the other end's mode 2 must
        // all survive it.
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(BlendCtrlTestNarrow(c.mode) + " " + std::to_string(mode));
            MakeDialog();
            PickInto(Input(c.input), AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 5, 5)));
            PutInt(c.planar, 1);
            PutInt(c.otherMode, 2);
            // The other end is set up as an active offset, mode 2 with its value field enabled, so
            // that switching it off can be seen in both places.
            Value(c.otherValue)->SetEnabled(true);
            ChangeInt(&RynUIBlendCtrlReactionsProbe::BoundaryOffsetMode, c.mode, mode);
            EXPECT_EQ(Value(c.value)->IsEnabled(), mode == 2);
            EXPECT_EQ(Input(c.input)->GetBRepAccessCount(), mode > 0 ? 0 : 1);
            EXPECT_EQ(Int(c.planar), mode > 0 ? 0 : 1);
            EXPECT_EQ(Int(c.otherMode), mode > 0 ? 0 : 2);
            EXPECT_EQ(Value(c.otherValue)->IsEnabled(), mode == 0);
        }
    }
}

}  // namespace
