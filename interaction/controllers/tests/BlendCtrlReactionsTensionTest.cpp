// The blend controller's corner reactions: the tension and curvature
// couplings of a side by the modifier keys, the angle mirror of a closed
// chain, the curvature tool colours, the continuity tools, the curvature
// tool switch and the corner tools' visibility without edge chains.
#include "interaction/controllers/tests/BlendCtrlReactionsTestSupport.h"

#include <cmath>
#include <string>

#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"

namespace {

namespace BN = RynBlendName;

// Drives the corner reactions one at a time and checks what each leaves behind: partner values,
// tool colours, visibility, per-call flags and the request for an undo step. A test builds a
// dialog, puts the start values, writes the changed value and then runs the reaction through the
// probe. The order matters, because the coupling compares the ends remembered at the last colour
// refresh with the value already written. Held modifier keys are shared state, so they are set
// through a scope object. Table tests mostly build a new dialog per row, so that no remembered end
// or drag state leaks into the next one.
class BlendTensionReactionsTest : public BlendReactionsTest {
protected:
    // The four tension factors set as the dialog last saw them (the final
    // refresh remembers them), without a reaction to the setting itself.
    void StartTensions(double a1, double e1, double a2 = 1.0, double e2 = 1.0) {
        PutDouble(BN::TensionFactorA1, a1);
        PutDouble(BN::TensionFactorE1, e1);
        PutDouble(BN::TensionFactorA2, a2);
        PutDouble(BN::TensionFactorE2, e2);
        // Has to come after the four writes. When A1 later goes from 1.0 to 1.5, the reaction
        // finds 1.5 already in place, so whether the ends were equal, and the change of 0.5, can
        // only come from what was remembered here.
        m_control->RefreshToolColours();
    }
    // The same start for the curvature factors. Side 2 defaults to equal ends of 1.0, so a copy
    // across from side 1 shows up as a departure from 1.0.
    void StartCurvatures(double a1, double e1, double a2 = 1.0, double e2 = 1.0) {
        PutDouble(BN::CurvatureFactorA1, a1);
        PutDouble(BN::CurvatureFactorE1, e1);
        PutDouble(BN::CurvatureFactorA2, a2);
        PutDouble(BN::CurvatureFactorE2, e2);
        m_control->RefreshToolColours();
    }
    // A corner value changed by the user, and the corner reactions to it.
    void ChangeCorner(const char16_t* name, double value, int drag = 0) {
        PutDouble(name, value);
        // React sets the drag state and clears the flags and the undo request before the call, so
        // checks made afterwards see the effect of this change alone. A drag of 0 is a change
        // outside a drag.
        React(&RynUIBlendCtrlReactionsProbe::TensionAngleCurvature, name, drag);
    }
};

// One change of A1 on side 1: the start ends, the keys held, the new value and the three other
// factors expected afterwards.
struct BlendTensionCouplingCase {
    const char* what;
    double a1;
    double e1;
    bool shift;
    bool ctrl;
    double newA1;
    double expectedE1;
    double expectedA2;  // the other side's factors (they start at 1.0)
    double expectedE2;
};

// Equal ends move together unless Ctrl is held, different ends only while it
// is; Shift then adds the change to the partner, and Ctrl with Shift copies
// the side onto the other side instead of the same-side copy.
const BlendTensionCouplingCase kBlendTensionCouplingCases[] = {
    {"equal ends, no key", 1.0, 1.0, false, false, 1.5, 1.5, 1.0, 1.0},
    {"equal ends, Ctrl", 1.0, 1.0, false, true, 1.5, 1.0, 1.0, 1.0},
    {"equal ends, Shift: copied, then shifted", 1.0, 1.0, true, false, 1.5, 2.0, 1.0, 1.0},
    {"different ends, no key", 1.0, 2.0, false, false, 1.5, 2.0, 1.0, 1.0},
    {"different ends, Ctrl", 1.0, 2.0, false, true, 1.5, 1.5, 1.0, 1.0},
    {"different ends, Shift", 1.0, 2.0, true, false, 1.5, 2.5, 1.0, 1.0},
    {"equal ends, Ctrl and Shift: shifted and copied across", 1.0, 1.0, true, true, 1.5, 1.5, 1.5, 1.5},
    {"a shift below the range stops at its minimum", 1.0, 0.5, true, false, 0.2, 0.01, 1.0, 1.0},
};

// Traces for A1 going from 1.0 to 1.5, a change of 0.5: equal ends with Shift copy 1.5 to E1 and
// then add 0.5, giving 2.0; different ends with Shift skip the copy, so 2.0 becomes 2.5. With both
// keys E1 is only shifted to 1.5, and side 1 is then copied to A2 and E2. In the last row the
// change is -0.8, so E1 would reach -0.3 and is held at 0.01.
TEST_F(BlendTensionReactionsTest, TheModifierKeysCoupleTheTensionFactorsOfASide) {
    for (const BlendTensionCouplingCase& c : kBlendTensionCouplingCases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        StartTensions(c.a1, c.e1);
        {
            // The inner block lets the keys go before the checks and before the next row builds
            // its dialog.
            BlendReactionsKeys keys(c.shift, c.ctrl);
            ChangeCorner(BN::TensionFactorA1, c.newA1);
        }
        EXPECT_DOUBLE_EQ(Double(BN::TensionFactorA1), c.newA1);
        // The partners may come from a sum such as 1.0 + 0.5, hence a tolerance; A1 is compared
        // exactly because it must keep the value just put.
        EXPECT_NEAR(Double(BN::TensionFactorE1), c.expectedE1, 1e-12);
        EXPECT_NEAR(Double(BN::TensionFactorA2), c.expectedA2, 1e-12);
        EXPECT_NEAR(Double(BN::TensionFactorE2), c.expectedE2, 1e-12);
        // The factors are stored for the mode they stand for (CLC off).
        EXPECT_NEAR(Double(BN::TensionBackUpE1), c.expectedE1, 1e-12);
    }
}

// Here the E end is the one changed, so the coupling is also checked from E to A. Side 2 has equal
// ends and side 1 different ones, which would expose a decision taken from the wrong side.
TEST_F(BlendTensionReactionsTest, TheSecondSideCouplesByItsOwnEnds) {
    MakeDialog();
    StartTensions(1.0, 3.0, 2.0, 2.0);
    ChangeCorner(BN::TensionFactorE2, 0.5);
    EXPECT_DOUBLE_EQ(Double(BN::TensionFactorA2), 0.5);
    // Side 1's different ends are left alone.
    EXPECT_DOUBLE_EQ(Double(BN::TensionFactorA1), 1.0);
    EXPECT_DOUBLE_EQ(Double(BN::TensionFactorE1), 3.0);
}

// Ends of 1.0 and 2.0 stay apart on an open side when no key is held. With side 1 locked, A1 must
// still follow E1 to 1.25.
TEST_F(BlendTensionReactionsTest, AClosedChainMovesBothEndsWhateverTheKeys) {
    MakeDialog();
    StartTensions(1.0, 2.0);
    m_control->SetSideLocked(1, true);
    ChangeCorner(BN::TensionFactorE1, 1.25);
    EXPECT_DOUBLE_EQ(Double(BN::TensionFactorA1), 1.25);
}

TEST_F(BlendTensionReactionsTest, ADisabledTensionIsNeverWrittenWhileADisabledCurvatureIs) {
    MakeDialog();
    // As a useful boundary at the E end leaves them.
    Value(BN::TensionFactorE1)->SetEnabled(false);
    Value(BN::CurvatureFactorE1)->SetEnabled(false);
    StartTensions(1.0, 1.0);
    StartCurvatures(1.0, 1.0);
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift" : "no key");
        BlendReactionsKeys keys(shift, false);
        // A1 grows by 0.5 in each pass, to 1.5 and then 2.0, so both passes are real changes. E1
        // must stay at 1.0 whether the coupling would copy or shift.
        ChangeCorner(BN::TensionFactorA1, Double(BN::TensionFactorA1) + 0.5);
        EXPECT_DOUBLE_EQ(Double(BN::TensionFactorE1), 1.0);
    }
    // The keys of the loop are released by now, so equal curvature ends take the plain copy, and
    // it reaches E1 although that value is disabled.
    ChangeCorner(BN::CurvatureFactorA1, 0.5);
    EXPECT_DOUBLE_EQ(Double(BN::CurvatureFactorE1), 0.5);
}

// A1 goes from 1.0 to -2.0, a change of -3.0. Shift copies -2.0 to E1 and adds -3.0, giving -5.0;
// both keys skip the copy, so E1 is 1.0 - 3.0 = -2.0, and side 1 then goes across to side 2.
TEST_F(BlendTensionReactionsTest, TheCurvatureFactorsCoupleAsTheTensionsDo) {
    struct Case {
        const char* what;
        bool shift;
        bool ctrl;
        double expectedE1;
        double expectedA2;
    } cases[] = {
        {"no key", false, false, -2.0, 1.0},
        {"Ctrl", false, true, 1.0, 1.0},
        {"Shift", true, false, -5.0, 1.0},
        {"Ctrl and Shift", true, true, -2.0, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        StartCurvatures(1.0, 1.0);
        BlendReactionsKeys keys(c.shift, c.ctrl);
        ChangeCorner(BN::CurvatureFactorA1, -2.0);
        EXPECT_DOUBLE_EQ(Double(BN::CurvatureFactorE1), c.expectedE1);
        EXPECT_DOUBLE_EQ(Double(BN::CurvatureFactorA2), c.expectedA2);
    }
    // A shift beyond the range stops at its end.
    MakeDialog();
    StartCurvatures(8.0, 8.0);
    BlendReactionsKeys keys(true, false);
    // The copy gives 9.5 and the shift adds another 1.5, so E1 would be 11.0 and is held at 10.0.
    ChangeCorner(BN::CurvatureFactorA1, 9.5);
    EXPECT_DOUBLE_EQ(Double(BN::CurvatureFactorE1), 10.0);
}

// The mirror is the negated angle: 0.2 on one end gives -0.2 on the other. The rows also fix which
// lock counts for which angle: A2 mirrors under the lock of side 1 but not of side 2, E2 under
// that of side 2, and E1 does not under that of side 1.
TEST_F(BlendTensionReactionsTest, AnAngleMirrorsToItsPartnerOnAClosedChainOrWithCtrl) {
    struct Case {
        const char* what;
        const char16_t* changed;
        const char16_t* partner;
        int lockedSide;  // 0 none
        bool ctrl;
        bool mirrored;
    } cases[] = {
        {"A2, side 1 locked", BN::AngleA2, BN::AngleE2, 1, false, true},
        {"A2, side 2 locked", BN::AngleA2, BN::AngleE2, 2, false, false},
        {"E2, side 2 locked", BN::AngleE2, BN::AngleA2, 2, false, true},
        {"E1, side 1 locked", BN::AngleE1, BN::AngleA1, 1, false, false},
        {"A1, nothing locked, Ctrl", BN::AngleA1, BN::AngleE1, 0, true, true},
        {"A1, nothing locked, no key", BN::AngleA1, BN::AngleE1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        if (c.lockedSide != 0) {
            m_control->SetSideLocked(c.lockedSide, true);
        }
        BlendReactionsKeys keys(false, c.ctrl);
        ChangeCorner(c.changed, 0.2);
        // An unmirrored partner still has the 0.0 of the new dialog. The undo step is expected in
        // both cases, since the changed angle itself is a change.
        EXPECT_DOUBLE_EQ(Double(c.partner), c.mirrored ? -0.2 : 0.0);
        EXPECT_TRUE(UndoStepAsked());
    }
}

TEST_F(BlendTensionReactionsTest, AMirroredAngleStaysWithinTheAnglesRange) {
    MakeDialog();
    BlendReactionsKeys keys(false, true);
    // An angle beyond 45 degrees typed in: its mirror stops at -45 degrees.
    ChangeCorner(BN::AngleA1, 1.0);
    // The angles are in radians: 1.0 is about 57 degrees, its mirror would be -1.0, and the limit
    // is a quarter of pi.
    EXPECT_DOUBLE_EQ(Double(BN::AngleE1), -0.7853981633974483);
    // A value that is no number is not mirrored.
    PutDouble(BN::AngleE1, 0.1);
    // E1 was put to 0.1 first, so an untouched partner can be told from the limit reached above
    // and from a reset to 0.
    ChangeCorner(BN::AngleA1, std::nan(""));
    EXPECT_DOUBLE_EQ(Double(BN::AngleE1), 0.1);
}

TEST_F(BlendTensionReactionsTest, ASidesCurvatureToolsShowWhetherItsFactorsAgree) {
    // Used when there is no options instance. Otherwise the option replaces it, so the expected
    // colour follows the setting in force.
    int global[3] = {220, 220, 220};
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        HevKrRefPtr<HevKrParUIValue> colour = options->GetOption(HevKrWString(u"UI3DToolColor"));
        ASSERT_TRUE(colour);
        const std::vector<int>& ints = colour->GetInts();
        ASSERT_EQ(ints.size(), 3u);
        std::copy(ints.begin(), ints.end(), global);
    }
    const std::vector<int> agree = {0, 255, 255};
    const std::vector<int> tool = {global[0], global[1], global[2]};
    // With A1 at 0.5, a difference of 0.0005 still counts as agreement and one of 0.002 does not,
    // so the tolerance lies between the two.
    struct Case {
        double e1;
        std::vector<int> colour;
    } cases[] = {{0.5005, agree}, {0.502, tool}, {0.4, tool}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e1);
        MakeDialog();
        // No refresh follows this write on purpose: remembered as different ends, the pair would
        // be coupled by Ctrl, and E1 would be overwritten with 0.5.
        PutDouble(BN::CurvatureFactorE1, c.e1);
        {
            // Ctrl keeps equal ends apart.
            BlendReactionsKeys keys(false, true);
            ChangeCorner(BN::CurvatureFactorA1, 0.5);
        }
        // The final refresh of the change.
        m_control->RefreshToolColours();
        // Stops the row if the coupling touched E1, because the colours below would then be judged
        // for other factors than the row names.
        ASSERT_DOUBLE_EQ(Double(BN::CurvatureFactorE1), c.e1);
        EXPECT_EQ(Colour(BN::CurvatureFactorA1), c.colour);
        EXPECT_EQ(Colour(BN::CurvatureFactorE1), c.colour);
        // Side 2 keeps its equal factors.
        EXPECT_EQ(Colour(BN::CurvatureFactorA2), agree);
    }
}

TEST_F(BlendTensionReactionsTest, AContinuityToolIsRedWhileItsSideFallsShort) {
    // Red means the current continuity is below the requested one, as with 1 against 2 or -1
    // against 0. Reaching or exceeding it gives green.
    struct Case {
        int current;
        int requested;
        std::vector<int> colour;
    } cases[] = {{1, 2, {255, 0, 0}}, {2, 2, {0, 255, 0}}, {3, 2, {0, 255, 0}}, {-1, 0, {255, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        MakeDialog();
        PutBool(BN::IndividualContinuities, true);
        PutInt(BN::CurrentEdge2Continuity, c.current);
        PutInt(BN::Edge2Continuity, c.requested);
        React(&RynUIBlendCtrlReactionsProbe::LinksTolerancesContinuityTools, BN::ContToolAction2);
        EXPECT_TRUE(UndoStepAsked());
        m_control->RefreshToolColours();
        EXPECT_EQ(Colour(BN::ContToolAction2), c.colour);
    }
}

// Shift raises the continuity by one up to 3, Ctrl lowers it by one down to 0. Both sides move
// together unless the continuities are individual; then the tool of side 2 takes 3 and 2 to 3 and
// 1.
TEST_F(BlendTensionReactionsTest, AContinuityToolStepsItsSideByTheKeyAndMarksOneStep) {
    struct Case {
        const char* what;
        const char16_t* tool;
        bool shift;
        bool ctrl;
        bool individual;
        int start1;
        int start2;
        int expected1;
        int expected2;
        bool step;  // Shift collects its changes without an undo step
    } cases[] = {
        {"Shift at 3 keeps 3", BN::ContToolAction1, true, false, false, 3, 3, 3, 3, false},
        {"Ctrl at 0 keeps 0", BN::ContToolAction1, false, true, false, 0, 0, 0, 0, true},
        {"Shift at 1 raises both", BN::ContToolAction1, true, false, false, 1, 1, 2, 2, false},
        {"Ctrl at 2 lowers both", BN::ContToolAction1, false, true, false, 2, 2, 1, 1, true},
        {"no key changes nothing", BN::ContToolAction1, false, false, false, 2, 2, 2, 2, true},
        {"individual: the own side only", BN::ContToolAction2, false, true, true, 3, 2, 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        PutBool(BN::IndividualContinuities, c.individual);
        PutInt(BN::Edge1Continuity, c.start1);
        PutInt(BN::Edge2Continuity, c.start2);
        {
            BlendReactionsKeys keys(c.shift, c.ctrl);
            React(&RynUIBlendCtrlReactionsProbe::LinksTolerancesContinuityTools, c.tool);
        }
        EXPECT_EQ(Int(BN::Edge1Continuity), c.expected1);
        EXPECT_EQ(Int(BN::Edge2Continuity), c.expected2);
        // The step depends on the key and not on whether a value changed: Ctrl at 0 and a click
        // without a key still ask for one.
        EXPECT_EQ(UndoStepAsked(), c.step);
    }
}

TEST_F(BlendTensionReactionsTest, SwitchingTheCurvatureToolsOffResetsTheCurvatureFactors) {
    MakeDialog();
    PutBool(BN::ShowCurvatureTools, true);
    for (const char16_t* name : {BN::CurvatureFactorA1, BN::CurvatureFactorA2, BN::CurvatureFactorE1,
                                 BN::CurvatureFactorE2}) {
        // Any value other than 1.0 would do; it makes the reset visible.
        PutDouble(name, -3.0);
    }
    PutBool(BN::ShowCurvatureTools, false);
    React(&RynUIBlendCtrlReactionsProbe::OvercrowningAndContinuities, BN::ShowCurvatureTools);
    for (const char16_t* name : {BN::CurvatureFactorA1, BN::CurvatureFactorA2, BN::CurvatureFactorE1,
                                 BN::CurvatureFactorE2}) {
        EXPECT_DOUBLE_EQ(Double(name), 1.0) << BlendCtrlTestNarrow(name);
    }
    EXPECT_TRUE(UndoStepAsked());
    // The remembered factor has to agree with the reset value as well, since the next coupling
    // decision starts from it.
    EXPECT_DOUBLE_EQ(m_control->GetRememberedFactor(true, RynUIBlendCtrl::kCornerE2), 1.0);
    // Switching them on keeps the factors.
    PutDouble(BN::CurvatureFactorA1, 2.0);
    PutBool(BN::ShowCurvatureTools, true);
    React(&RynUIBlendCtrlReactionsProbe::OvercrowningAndContinuities, BN::ShowCurvatureTools);
    // React cleared the request left by switching off, so this speaks for switching on alone.
    EXPECT_FALSE(UndoStepAsked());
    EXPECT_DOUBLE_EQ(Double(BN::CurvatureFactorA1), 2.0);
}

TEST_F(BlendTensionReactionsTest, WithoutBothEdgeChainsTheCornerToolsHideAndTheTemporaryDisplayEmpties) {
    MakeDialog();
    for (const char16_t* name : {BN::TensionSupportA1, BN::ContToolSupport1, BN::OrderToolSupport,
                                 BN::CurvatureSupportE2}) {
        // Shown by hand first, so that hiding them is a real change. The dialog has no edge chains
        // at this point.
        Value(name)->SetVisible(true);
    }
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(display, nullptr);
    display->AddElement(HevKrMakeRef<HevKrTmpDataPoint>(Krx3DPoint(1, 2, 3)));
    const int before = display->GetElementCount();
    // The added point gives the reaction something to remove, and clearing the mark makes sure
    // that a set mark afterwards comes from the reaction.
    display->SetModified(false);
    React(&RynUIBlendCtrlReactionsProbe::DependencyUpdate, BN::Edge1Input);
    for (const char16_t* name : {BN::TensionSupportA1, BN::ContToolSupport1, BN::OrderToolSupport,
                                 BN::CurvatureSupportE2}) {
        EXPECT_FALSE(Value(name)->IsVisible()) << BlendCtrlTestNarrow(name);
    }
    EXPECT_LT(display->GetElementCount(), before);
    EXPECT_TRUE(display->IsModified());
}

// Drag state 1 starts a drag, 2 continues it and 0 is a change outside a drag. The decision is
// taken at state 1 and must outlive a refresh that remembers equal ends.
TEST_F(BlendTensionReactionsTest, ADragKeepsTheCouplingDecisionOfItsStart) {
    for (int drag : {2, 0}) {
        SCOPED_TRACE(drag);
        MakeDialog();
        // Different ends when the drag starts: A1 moves alone.
        StartTensions(1.0, 2.0);
        ChangeCorner(BN::TensionFactorA1, 1.1, 1);
        EXPECT_DOUBLE_EQ(Double(BN::TensionFactorE1), 2.0);
        // The ends become equal meanwhile (the refresh after each step
        // remembers them).
        StartTensions(1.1, 1.1);
        ChangeCorner(BN::TensionFactorA1, 1.3, drag);
        // A running drag still moves A1 alone; a new change couples them.
        EXPECT_DOUBLE_EQ(Double(BN::TensionFactorE1), drag == 2 ? 1.1 : 1.3);
    }
}

// State 3 is the release: the reaction sets the change mode back to 0, while states 1 and 2 stay
// as they are. An undo step is asked for in all of these phases.
TEST_F(BlendTensionReactionsTest, TheEndOfAFactorsDragEndsTheDragAndMarksItsStep) {
    struct Case {
        const char16_t* factor;
        int drag;
        int dragAfter;
    } cases[] = {{BN::TensionFactorA2, 3, 0}, {BN::TensionFactorA2, 2, 2}, {BN::CurvatureFactorE1, 3, 0},
                 {BN::CurvatureFactorE1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(BlendCtrlTestNarrow(c.factor) + " " + std::to_string(c.drag));
        MakeDialog();
        ChangeCorner(c.factor, 0.75, c.drag);
        EXPECT_EQ(m_control->GetChangeMode(), c.dragAfter);
        EXPECT_TRUE(UndoStepAsked());
    }
}

// The steps share one dialog because they form a single drag: start, move, move with Shift,
// release. Before the release only the Shift move reports a moved tool; the release also asks for
// a recompute and an undo step.
TEST_F(BlendTensionReactionsTest, ATensionToolDragWithoutAnEdgeChainMovesNoLimitButEndsItsDrag) {
    MakeDialog();
    PutDouble(BN::StartParameter1, 0.2);
    PutDouble(BN::EndParameter1, 0.8);
    struct Step {
        int drag;
        bool shift;
        bool moved;
        bool recompute;
        bool step;
    } steps[] = {
        {1, false, false, false, false},
        {2, false, false, false, false},
        {2, true, true, false, false},
        {3, false, true, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.drag) + (s.shift ? " Shift" : ""));
        BlendReactionsKeys keys(s.shift, false);
        React(&RynUIBlendCtrlReactionsProbe::CouplingModeAndTensionDrags, BN::TensionSupportE1, s.drag);
        EXPECT_EQ(Flags().tensionToolMoved, s.moved);
        EXPECT_EQ(Flags().recomputeRequest, s.recompute);
        EXPECT_EQ(UndoStepAsked(), s.step);
        // No chain: no end of the region is nearer.
        EXPECT_EQ(m_control->GetNearestEnd(), -1);
        EXPECT_DOUBLE_EQ(Double(BN::StartParameter1), 0.2);
        EXPECT_DOUBLE_EQ(Double(BN::EndParameter1), 0.8);
    }
    // The last step put the mode at 3, so a 0 here shows that the release was handled even without
    // a chain.
    EXPECT_EQ(m_control->GetChangeMode(), 0);
}

TEST_F(BlendTensionReactionsTest, EveryBlendPositionChoiceMovesAToolAndRecomputes) {
    const char16_t* const choices[] = {
        BN::BlendAlignPositionA1,      BN::BlendAlignPositionE1,      BN::BlendAlignPositionA2,
        BN::BlendAlignPositionE2,      BN::BlendTangentPositionA1,    BN::BlendTangentPositionE1,
        BN::BlendTangentPositionA2,    BN::BlendTangentPositionE2,    BN::BlendOrthogonalPositionA1,
        BN::BlendOrthogonalPositionE1, BN::BlendOrthogonalPositionA2, BN::BlendOrthogonalPositionE2,
    };
    // One dialog serves all the choices, since React clears the flags and the undo request before
    // each of them.
    MakeDialog();
    for (const char16_t* name : choices) {
        SCOPED_TRACE(BlendCtrlTestNarrow(name));
        React(&RynUIBlendCtrlReactionsProbe::BlendPositions, name);
        EXPECT_TRUE(Flags().recomputeRequest);
        EXPECT_TRUE(Flags().tensionToolMoved);
        EXPECT_TRUE(UndoStepAsked());
    }
    // A link value is not a position choice. With the flags of the last choice cleared, the
    // reaction has to leave them unset.
    React(&RynUIBlendCtrlReactionsProbe::BlendPositions, BN::BoundaryLinkFromA1ToAll);
    EXPECT_FALSE(Flags().recomputeRequest);
    EXPECT_FALSE(UndoStepAsked());
}

}  // namespace
