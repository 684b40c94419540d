// The blend controller's value mappings and dependent states, as tables
// written out by hand: CLC mode and type, the trim check boxes, the tension
// and radius stores, the enabled states that follow CLC and the
// continuities, the coupling choice, planar boundaries, the support display
// after a trim, the selection focus, the end of a tool change and the offset
// and support-point controls.
#include "interaction/controllers/tests/BlendCtrlTestSupport.h"

#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "topology/HevKrTopObject.h"

namespace {

// Shared ground for the tests below. The helpers read the enabled and visible state of a named
// value and put document objects into named selection inputs. The tests themselves set values by
// name, call one method on m_control and read the same names back.
class BlendCtrlMapping : public BlendCtrlTest {
protected:
    // The base set-up runs first, because Make() and the helpers build on the fixture it prepares.
    void SetUp() override {
        BlendCtrlTest::SetUp();
        Make();
    }
    // The result of Value() is dereferenced directly, so the name has to be one the controller's
    // group knows.
    bool Enabled(const char16_t* name) const { return Value(name)->IsEnabled(); }
    bool Shown(const char16_t* name) const { return Value(name)->IsVisible(); }
    // A plane surface put into the input, as a pick does.
    void PickPlaneInto(const char16_t* name, double height = 0.0) {
        ON_PlaneSurface surface(ON_Plane(ON_3dPoint(0, 0, height), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        // The extents bound the plane to 0..10 along each axis; passing true gives the surface
        // domain the same interval, so parameters and lengths agree.
        surface.SetExtents(0, ON_Interval(0, 10), true);
        surface.SetExtents(1, ON_Interval(0, 10), true);
        ON_Brep brep;
        // NewFace stores its own copy of the surface, so the local surface may go out of scope
        // once the brep is in the document.
        brep.NewFace(surface);
        PickObjectInto(name, Doc()->AddBrepObject(brep));
    }
    void PickLineInto(const char16_t* name) {
        PickObjectInto(name, AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
    }
    // A fatal assertion leaves only this helper; the calling test goes on and then fails at its
    // own checks. Picks add to what the input already holds, so a test that picks in a loop has to
    // empty the input between cases.
    void PickObjectInto(const char16_t* name, const CRhinoObject* object) {
        ASSERT_NE(object, nullptr);
        HevKrParUISelInfo* input = Input(name);
        // The name is narrowed because a char16_t string would not print readably in the failure
        // message.
        ASSERT_NE(input, nullptr) << BlendCtrlTestNarrow(name);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        input->AddBRepAccess(item.Get());
    }
    void EnableOk() { Group()->SetOkEnabled(true, true); }
};

}  // namespace

TEST_F(BlendCtrlMapping, ClcModeWritesSwitchAndType) {
    // "CLCType" is preset to 9 so that "unchanged" shows.
    struct Case {
        int mode;
        bool on;
        int type;
    };
    // Modes and types are equal except for 3 and 5, which are swapped: mode 3 writes type 5 and
    // mode 5 writes type 3. Values outside 1..7, here 0, 8, -1 and 99, switch CLC off and leave
    // the preset 9 in place.
    const Case cases[] = {{0, false, 9}, {1, true, 1}, {2, true, 2}, {3, true, 5}, {4, true, 4}, {5, true, 3},
                          {6, true, 6},  {7, true, 7}, {8, false, 9}, {-1, false, 9}, {99, false, 9}};
    for (const Case& c : cases) {
        PutInt(u"CLCType", 9);
        // The switch starts as the opposite of the expected state, so a call that writes nothing
        // fails in both directions.
        PutBool(u"CLCOn", !c.on);
        PutInt(u"CLCMode", c.mode);
        m_control->ApplyClcMode();
        EXPECT_EQ(Bool(u"CLCOn"), c.on) << "mode " << c.mode;
        EXPECT_EQ(Int(u"CLCType"), c.type) << "mode " << c.mode;
    }
}

TEST_F(BlendCtrlMapping, ClcModeFollowsSwitchAndType) {
    struct Case {
        bool on;
        int type;
        int mode;
    };
    // The reverse table. An off switch wins over the type, so off with type 7 still gives mode 0.
    // With the switch on, a type outside 1..7, here 0, 9 and -2, falls back to mode 1.
    const Case cases[] = {{false, 3, 0}, {false, 7, 0}, {true, 1, 1}, {true, 2, 2}, {true, 3, 5}, {true, 4, 4},
                          {true, 5, 3},  {true, 6, 6},  {true, 7, 7}, {true, 0, 1}, {true, 9, 1}, {true, -2, 1}};
    for (const Case& c : cases) {
        // 42 appears nowhere in the expected column, so a mode left unwritten is noticed.
        PutInt(u"CLCMode", 42);
        PutBool(u"CLCOn", c.on);
        PutInt(u"CLCType", c.type);
        m_control->SyncClcMode();
        EXPECT_EQ(Int(u"CLCMode"), c.mode) << "on " << c.on << " type " << c.type;
    }
}

TEST_F(BlendCtrlMapping, EveryClcModeSurvivesApplyAndSync) {
    for (int mode = 0; mode <= 7; ++mode) {
        PutInt(u"CLCMode", mode);
        m_control->ApplyClcMode();
        // Overwriting the mode forces the sync to rebuild it from "CLCOn" and "CLCType" alone. For
        // mode 3, applying writes type 5, and syncing turns on with type 5 back into 3.
        PutInt(u"CLCMode", -5);
        m_control->SyncClcMode();
        EXPECT_EQ(Int(u"CLCMode"), mode);
    }
    // Mode 8 is no mode: CLC off, the type kept, and syncing shows 0.
    PutInt(u"CLCType", 4);
    PutInt(u"CLCMode", 8);
    m_control->ApplyClcMode();
    EXPECT_FALSE(Bool(u"CLCOn"));
    EXPECT_EQ(Int(u"CLCType"), 4);
    m_control->SyncClcMode();
    EXPECT_EQ(Int(u"CLCMode"), 0);
}

TEST_F(BlendCtrlMapping, TrimCheckBoxesFromGlobalTrimAndMode) {
    struct Case {
        bool global;
        int mode;
        bool first;
        bool second;
    };
    // Without the global trim both boxes are cleared whatever the mode, as mode 2 shows. With it,
    // mode 0 checks the first box, 1 the second and 2 both; 3 and -1 check none.
    const Case cases[] = {{false, 0, false, false}, {false, 2, false, false}, {true, 0, true, false},
                          {true, 1, false, true},   {true, 2, true, true},    {true, 3, false, false},
                          {true, -1, false, false}};
    for (const Case& c : cases) {
        // Both boxes start inverted, so each expected state needs a real write.
        PutBool(u"TrimBase", !c.first);
        PutBool(u"TrimBase2", !c.second);
        PutBool(u"GlobalTrim", c.global);
        PutInt(u"TrimMode", c.mode);
        m_control->ApplyTrimMode();
        EXPECT_EQ(Bool(u"TrimBase"), c.first) << c.global << " " << c.mode;
        EXPECT_EQ(Bool(u"TrimBase2"), c.second) << c.global << " " << c.mode;
    }
}

TEST_F(BlendCtrlMapping, GlobalTrimAndModeFromTheCheckBoxes) {
    struct Case {
        bool first;
        bool second;
        bool global;
        int mode;
    };
    // Both boxes off and both boxes on give the same mode, 2; the global trim flag alone tells the
    // two apart.
    const Case cases[] = {{false, false, false, 2}, {true, false, true, 0}, {false, true, true, 1},
                          {true, true, true, 2}};
    for (const Case& c : cases) {
        PutBool(u"GlobalTrim", !c.global);
        // 7 is not an expected mode, so it shows when syncing leaves the mode alone.
        PutInt(u"TrimMode", 7);
        PutBool(u"TrimBase", c.first);
        PutBool(u"TrimBase2", c.second);
        m_control->SyncTrimMode();
        EXPECT_EQ(Bool(u"GlobalTrim"), c.global) << c.first << c.second;
        EXPECT_EQ(Int(u"TrimMode"), c.mode) << c.first << c.second;
    }
    // Mode 3 clears both boxes; syncing them switches the global trim off.
    PutBool(u"GlobalTrim", true);
    PutInt(u"TrimMode", 3);
    m_control->ApplyTrimMode();
    m_control->SyncTrimMode();
    EXPECT_FALSE(Bool(u"GlobalTrim"));
    EXPECT_EQ(Int(u"TrimMode"), 2);
}

TEST_F(BlendCtrlMapping, TensionAndRadiusStoresKeepEachMeaning) {
    // The three name arrays share one order, A1, A2, E1, E2, so the same index means the same
    // factor in each. Reordering one of them alone breaks the comparisons.
    const char16_t* const factors[4] = {u"TensionFactorA1", u"TensionFactorA2", u"TensionFactorE1",
                                        u"TensionFactorE2"};
    const char16_t* const tensionStore[4] = {u"TensionBackUpA1", u"TensionBackUpA2", u"TensionBackUpE1",
                                             u"TensionBackUpE2"};
    const char16_t* const radiusStore[4] = {u"RadiusFactorA1", u"RadiusFactorA2", u"RadiusFactorE1",
                                            u"RadiusFactorE2"};
    // Each name gets its own number, for example 30, 31, 32, 33 for base 30, so factors swapped
    // between slots are caught as well as factors from the wrong store.
    auto put = [&](const char16_t* const names[4], double base) {
        for (int i = 0; i < 4; ++i) {
            PutDouble(names[i], base + i);
        }
    };
    auto expect = [&](const char16_t* const names[4], double base, const std::string& what) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(Double(names[i]), base + i) << what << " " << BlendCtrlTestNarrow(names[i]);
        }
    };
    struct Case {
        // Storing and restoring have separate columns because they choose differently: mode 7
        // stores into the radius store but restores from the tension store. Modes 0 and -1 use the
        // tension store and modes 2, 3 and 5 the radius store wherever they appear in the table.
        int storeMode;
        bool intoRadius;  // where storing writes
        int restoreMode;
        bool fromRadius;  // where restoring reads
    };
    const Case cases[] = {{0, false, 2, true}, {-1, false, 0, false}, {2, true, 0, false},
                          {7, true, 7, false}, {3, true, 5, true},    {0, false, 7, false}};
    for (const Case& c : cases) {
        const std::string what = "store " + std::to_string(c.storeMode) + ", restore " + std::to_string(c.restoreMode);
        // The three bases differ so that a value names its source. After storing in mode 2, the
        // radius store holds 30 to 33 and the tension store still holds 10 to 13.
        put(tensionStore, 10.0);
        put(radiusStore, 20.0);
        put(factors, 30.0);
        PutInt(u"CLCMode", c.storeMode);
        m_control->StoreTensionFactors();
        expect(c.intoRadius ? radiusStore : tensionStore, 30.0, what + ": stored");
        // The store that was not chosen must keep its preset, 10 when the radius store was written
        // and 20 otherwise.
        expect(c.intoRadius ? tensionStore : radiusStore, c.intoRadius ? 10.0 : 20.0, what + ": other store");
        // Storing also sets the captions, and they follow the same choice as the store: radius
        // texts when the radius store was written, tension texts otherwise.
        EXPECT_EQ(Group()->GetWString(HevKrWString(u"TensionTextA")),
                  c.intoRadius ? m_control->GetTensionRadiusTextA() : m_control->GetTensionTextA())
            << what;
        EXPECT_EQ(Group()->GetWString(HevKrWString(u"TensionTextE")),
                  c.intoRadius ? m_control->GetTensionRadiusTextE() : m_control->GetTensionTextE())
            << what;
        // Restoring reads the store of the restore mode.
        put(tensionStore, 40.0);
        put(radiusStore, 50.0);
        PutInt(u"CLCMode", c.restoreMode);
        m_control->RestoreTensionFactors();
        expect(factors, c.fromRadius ? 50.0 : 40.0, what + ": restored");
        EXPECT_EQ(Group()->GetWString(HevKrWString(u"TensionTextA")),
                  c.fromRadius ? m_control->GetTensionRadiusTextA() : m_control->GetTensionTextA())
            << what;
    }
}

TEST_F(BlendCtrlMapping, ClcAndContinuitiesEnableTheirValues) {
    // The three flags follow different rules. "CLCType" is enabled when CLC is on.
    // "MinimumCrossRadius" needs mode 0 and a continuity of 1 on at least one side, so 2/2
    // disables it and 2/1 enables it. "TensionMode" needs mode 0 and a nonzero continuity on
    // either side. Mode -1 disables all three although CLC is off.
    struct Case {
        int mode;
        int c1;
        int c2;
        bool type;
        bool minimumRadius;
        bool tensionMode;
    };
    const Case cases[] = {
        {0, 0, 0, false, false, false}, {0, 1, 0, false, true, true},  {0, 0, 1, false, true, true},
        {0, 2, 2, false, false, true},  {0, 2, 1, false, true, true},  {1, 1, 1, true, false, false},
        {7, 2, 0, true, false, false},  {-1, 1, 2, false, false, false},
    };
    for (const Case& c : cases) {
        const std::string what =
            "mode " + std::to_string(c.mode) + " c1 " + std::to_string(c.c1) + " c2 " + std::to_string(c.c2);
        // Starting enabled means that each expected "disabled" has to be written by the call and
        // cannot be left over from the case before.
        for (const char16_t* name : {u"CLCType", u"MinimumCrossRadius", u"TensionMode"}) {
            Value(name)->SetEnabled(true);
        }
        PutInt(u"CLCMode", c.mode);
        PutInt(u"Edge1Continuity", c.c1);
        PutInt(u"Edge2Continuity", c.c2);
        m_control->UpdateClcDependencies();
        EXPECT_EQ(Enabled(u"CLCType"), c.type) << what;
        EXPECT_EQ(Enabled(u"MinimumCrossRadius"), c.minimumRadius) << what;
        EXPECT_EQ(Enabled(u"TensionMode"), c.tensionMode) << what;
        // It ends by applying the mode.
        EXPECT_EQ(Bool(u"CLCOn"), c.mode >= 1 && c.mode <= 7) << what;
    }
}

TEST_F(BlendCtrlMapping, CouplingChoiceWritesManualCouplingAndMode) {
    struct Case {
        int combo;
        bool manual;
        int mode;
    };
    // Choice 5 stands for manual coupling and is stored as mode 1, the same mode as choice 1;
    // "ManualCoupling" is what separates them. The other choices pass through as the mode with
    // manual off.
    const Case cases[] = {{5, true, 1}, {2, false, 2}, {1, false, 1}, {3, false, 3}, {0, false, 0}};
    for (const Case& c : cases) {
        PutBool(u"ManualCoupling", !c.manual);
        // Neither a choice nor an expected mode is 9, so a skipped write shows.
        PutInt(u"CouplingMode", 9);
        PutInt(u"CouplingCombo", c.combo);
        m_control->ApplyCouplingCombo();
        EXPECT_EQ(Bool(u"ManualCoupling"), c.manual) << "combo " << c.combo;
        EXPECT_EQ(Int(u"CouplingMode"), c.mode) << "combo " << c.combo;
    }
}

TEST_F(BlendCtrlMapping, OnlyValueOneMakesABoundaryPlanar) {
    struct Case {
        int planar;
        bool isPlanar;
    };
    // The test is for equality with 1, not for nonzero: -1, -2 and 2 count as not planar.
    const Case cases[] = {{1, true}, {0, false}, {-1, false}, {-2, false}, {2, false}};
    for (const Case& c : cases) {
        const std::string what = "Boundary1Planar " + std::to_string(c.planar);
        // Every case begins with one curve in the input, because a planar boundary empties it and
        // the case before has cleared it at its end.
        PickLineInto(u"Boundary1");
        PutInt(u"Boundary1Planar", c.planar);
        PutInt(u"Boundary2Planar", 0);
        PutInt(u"Boundary1OffsetMode", 2);
        // Both continuities are nonzero here, so the enabled states below depend on the planar
        // value alone and not on a missing continuity.
        PutInt(u"Edge1Continuity", 2);
        PutInt(u"Edge2Continuity", 1);
        m_control->UpdatePlanarBoundaries();
        // Both directions are checked in one comparison: planar must leave the input empty, not
        // planar must leave the picked line in it.
        EXPECT_EQ(Input(u"Boundary1")->GetBRepAccessCount() == 0, c.isPlanar) << what;
        EXPECT_EQ(Shown(u"Boundary1Plane"), c.isPlanar) << what;
        EXPECT_FALSE(Shown(u"Boundary2Plane")) << what;
        EXPECT_EQ(Enabled(u"Edge1Boundary"), !c.isPlanar) << what;
        EXPECT_EQ(Enabled(u"Edge2Boundary"), !c.isPlanar) << what;
        // The second boundary is not planar in any case, so its two continuities stay enabled and
        // show that the sides are handled separately.
        EXPECT_TRUE(Enabled(u"Edge1Boundary2")) << what;
        EXPECT_TRUE(Enabled(u"Edge2Boundary2")) << what;
        // A boundary curve shows the continuity caption and ends the offset
        // boundary; the plane took the curve away: the edge caption.
        EXPECT_EQ(Group()->GetWString(HevKrWString(u"Boundary1Edge1Text")),
                  c.isPlanar ? m_control->GetEdgeText() : m_control->GetContinuityText())
            << what;
        // The preset 2 has to become 0 in both branches, for a planar boundary and for one with a
        // curve.
        EXPECT_EQ(Int(u"Boundary1OffsetMode"), 0) << what;
        // Emptied for the next case; otherwise the not planar cases would pile up lines in the
        // input.
        Input(u"Boundary1")->RemoveAllBRepAccesses();
    }
    // Without a boundary curve and not planar: the edge caption, the offset
    // boundary kept.
    PutInt(u"Boundary2Planar", 0);
    PutInt(u"Boundary2OffsetMode", 2);
    m_control->UpdatePlanarBoundaries();
    EXPECT_EQ(Group()->GetWString(HevKrWString(u"Boundary2Edge1Text")), m_control->GetEdgeText());
    EXPECT_EQ(Int(u"Boundary2OffsetMode"), 2);
    // A boundary continuity needs a continuity on its side.
    PutInt(u"Edge2Continuity", 0);
    m_control->UpdatePlanarBoundaries();
    EXPECT_TRUE(Enabled(u"Edge1Boundary2"));
    EXPECT_FALSE(Enabled(u"Edge2Boundary2"));
    EXPECT_FALSE(Enabled(u"Edge2Boundary"));
}

TEST_F(BlendCtrlMapping, TrimmedSupportsAreShownAsTheTrimLeftThem) {
    PickPlaneInto(u"Support1Input");
    PickPlaneInto(u"Support2Input", 5.0);
    struct Case {
        // Read as two bits: 1 marks the first support as trimmed, 2 the second, 3 both and 0 none.
        // A support is highlighted when it is trimmed, its trim box is checked and the display is
        // not suppressed. With 3 and the first box off, both flags are set but just the second
        // support shows.
        int trimDone;
        bool trimBase;
        bool trimBase2;
        bool suppress;
        bool base1;  // trimmed flags afterwards
        bool base2;
        bool shown1;
        bool shown2;
    };
    // Starting from both flags off; -1 keeps what the case before left.
    const Case cases[] = {
        {3, true, true, false, true, true, true, true},      {-1, true, true, false, true, true, true, true},
        {1, true, true, false, true, false, true, false},    {2, true, true, false, false, true, false, true},
        {3, false, true, false, true, true, false, true},    {3, true, true, true, true, true, false, false},
        {0, true, true, false, false, false, false, false},  {-1, true, true, false, false, false, false, false},
    };
    // The order of the rows matters: each row with -1 repeats the flags of the row above it, both
    // on after 3 and both off after 0.
    for (const Case& c : cases) {
        const std::string what = "ResultTrimDone " + std::to_string(c.trimDone);
        PutInt(u"ResultTrimDone", c.trimDone);
        PutBool(u"TrimBase", c.trimBase);
        PutBool(u"TrimBase2", c.trimBase2);
        // The value and both boxes are read by this call, so they are set before it; the flags it
        // leaves on the controller carry over into the next case.
        m_control->UpdateSupportHighlight(c.suppress);
        EXPECT_EQ(m_control->IsBaseTrimmed(1), c.base1) << what;
        EXPECT_EQ(m_control->IsBaseTrimmed(2), c.base2) << what;
        EXPECT_EQ(Input(u"Support1Input")->IsHighlighted(), c.shown1) << what;
        EXPECT_EQ(Input(u"Support2Input")->IsHighlighted(), c.shown2) << what;
    }
}

TEST_F(BlendCtrlMapping, SelectionEndsWhenThePageHasNothingLeftToSelect) {
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    ASSERT_NE(request, nullptr);
    // Makes the first edge input current again and reports whether that worked. It is called anew
    // after a selection has ended, since there is no current input then.
    auto active = [&]() {
        request->RequestCurrent(Input(u"Edge1Input"));
        return request->GetCurrentInput() != nullptr;
    };
    PickLineInto(u"Edge1Input");
    PickLineInto(u"Edge2Input");
    PickPlaneInto(u"Support1Input");
    // Page 0 with "Support2Input" empty: the selection goes on.
    ASSERT_TRUE(active());
    m_control->UpdateSelectionFocus(0);
    EXPECT_NE(request->GetCurrentInput(), nullptr);
    // All four hold objects: it ends.
    PickPlaneInto(u"Support2Input", 5.0);
    m_control->UpdateSelectionFocus(0);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    // Page 5 with both boundaries empty goes on; page 3 has nothing to
    // select and always ends.
    ASSERT_TRUE(active());
    m_control->UpdateSelectionFocus(5);
    EXPECT_NE(request->GetCurrentInput(), nullptr);
    // No new request is made here: the selection kept on page 5 is the one that page 3 has to end.
    m_control->UpdateSelectionFocus(3);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    // With "QuickApply" the selection is kept even when nothing is left.
    const HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"QuickApply"));
    ASSERT_TRUE(option);
    const bool before = option->GetBool();
    option->SetBool(true);
    ASSERT_TRUE(active());
    // The same page ended the selection a moment ago, so the option is the one thing that makes
    // the difference.
    m_control->UpdateSelectionFocus(3);
    EXPECT_NE(request->GetCurrentInput(), nullptr);
    option->SetBool(before);
}

TEST_F(BlendCtrlMapping, FinishingAToolChangeEndsTheDragOnlyWithBothArguments) {
    struct Case {
        bool a;
        bool b;
        int dragAfter;
    };
    // The change mode falls from 3 to 0 with both arguments true and stays 3 otherwise; the apply
    // request is expected in all four cases.
    const Case cases[] = {{true, true, 0}, {true, false, 3}, {false, true, 3}, {false, false, 3}};
    for (const Case& c : cases) {
        EnableOk();
        m_control->SetChangeMode(3);
        // Cleared for each case, so that a request left by the case before does not count.
        Group()->applyRequested = false;
        m_control->FinishToolChange(c.a, c.b);
        EXPECT_EQ(m_control->GetChangeMode(), c.dragAfter) << c.a << c.b;
        EXPECT_TRUE(Group()->applyRequested) << c.a << c.b;
    }
}

TEST_F(BlendCtrlMapping, OffsetControlsFollowTheSelectionCheck) {
    // A side is enabled when it is complete or when supports alone are used. Its value is enabled
    // with a nonzero offset that does not go through a point, and the end value and law need
    // offset 2 as well: offset 1 without a point enables "Offset1Value" but not "LawType1".
    struct Case {
        bool side1;
        bool side2;
        bool supportsOnly;
        int offset1Before;
        int offset2Before;
        bool point1Before;
        // afterwards
        int offset1;
        int offset2;
        bool point1;
        bool point2;
        bool side1Enabled;   // "Offset1Dist", "Offset1Point", "Offset1"
        bool side2Enabled;
        bool value1Enabled;  // "Offset1Value"
        bool end1Enabled;    // "Offset1EValue", "LawType1"
    };
    const Case cases[] = {
        // Supports only, both offsets off: both sides switch to point offsets.
        {false, false, true, 0, 0, false, 1, 1, true, true, true, true, false, false},
        // Supports only, an offset already set: nothing switched.
        {false, false, true, 2, 0, false, 2, 0, false, false, true, true, true, true},
        // Side 2 incomplete: its offset is reset and disabled.
        {true, false, false, 1, 2, false, 1, 0, false, false, true, false, true, false},
        // Both complete, side 1 by value with a law.
        {true, true, false, 2, 1, false, 2, 1, false, false, true, true, true, true},
        // Side 1 through a point: its values are disabled.
        {true, true, false, 1, 1, true, 1, 1, true, false, true, true, false, false},
        // Side 1 incomplete: reset.
        {false, true, false, 2, 1, true, 0, 1, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.side1) + std::to_string(c.side2) + std::to_string(c.supportsOnly) +
                                 " offsets " + std::to_string(c.offset1Before) + "/" + std::to_string(c.offset2Before);
        PutInt(u"Offset1", c.offset1Before);
        PutInt(u"Offset2", c.offset2Before);
        PutBool(u"Offset1Point", c.point1Before);
        PutBool(u"Offset2Point", false);
        // Both distance flags start on, so an incomplete side must clear its own. In the third
        // case "Offset2Dist" goes off while "Offset1Dist" stays on.
        PutBool(u"Offset1Dist", true);
        PutBool(u"Offset2Dist", true);
        m_control->UpdateOffsetControls(c.side1, c.side2, c.supportsOnly);
        EXPECT_EQ(Int(u"Offset1"), c.offset1) << what;
        EXPECT_EQ(Int(u"Offset2"), c.offset2) << what;
        EXPECT_EQ(Bool(u"Offset1Point"), c.point1) << what;
        EXPECT_EQ(Bool(u"Offset2Point"), c.point2) << what;
        // The distance flag survives under the same condition that enables the side, so no extra
        // column is needed for it.
        EXPECT_EQ(Bool(u"Offset1Dist"), c.side1 || c.supportsOnly) << what;
        EXPECT_EQ(Bool(u"Offset2Dist"), c.side2 || c.supportsOnly) << what;
        // These three controls share one enabled state, so they are checked against a single
        // column of the table.
        for (const char16_t* name : {u"Offset1Dist", u"Offset1Point", u"Offset1"}) {
            EXPECT_EQ(Enabled(name), c.side1Enabled) << what << " " << BlendCtrlTestNarrow(name);
        }
        for (const char16_t* name : {u"Offset2Dist", u"Offset2Point", u"Offset2"}) {
            EXPECT_EQ(Enabled(name), c.side2Enabled) << what << " " << BlendCtrlTestNarrow(name);
        }
        EXPECT_EQ(Enabled(u"Offset1Value"), c.value1Enabled) << what;
        EXPECT_EQ(Enabled(u"Offset1EValue"), c.end1Enabled) << what;
        EXPECT_EQ(Enabled(u"LawType1"), c.end1Enabled) << what;
    }
}

TEST_F(BlendCtrlMapping, SupportPointsSnapToTheirSupportAndShowOnlyWithOne) {
    PutBool(u"Offset1Point", true);
    PutBool(u"Offset2Point", false);
    // No support on side 1: hidden even with a point offset.
    m_control->UpdateSupportPoints();
    EXPECT_FALSE(Shown(u"Support1Point"));
    EXPECT_FALSE(Shown(u"Support2Point"));
    PickPlaneInto(u"Support1Input");
    PickPlaneInto(u"Support2Input", 5.0);
    m_control->UpdateSupportPoints();
    EXPECT_TRUE(Shown(u"Support1Point"));
    EXPECT_FALSE(Shown(u"Support2Point"));  // no point offset on side 2
    // Side 2 is included although its point is hidden: the snap object follows the support, while
    // the point offset decides just the visibility.
    for (int side = 1; side <= 2; ++side) {
        const char16_t* point = side == 1 ? u"Support1Point" : u"Support2Point";
        const char16_t* input = side == 1 ? u"Support1Input" : u"Support2Input";
        HevKrParUITopoAttr::ObjectList snaps;
        Value(point)->GetTopoAttr<HevKrParUITopoAttr>()->GetSnapObjects(snaps);
        // Asserted because the next line reads the first entry; an empty list must stop the test
        // here.
        ASSERT_EQ(snaps.size(), 1u) << side;
        // The pointers are compared, so the snap object has to be the very object held by the
        // input and not an equal one.
        EXPECT_EQ(snaps[0].Get(), Input(input)->GetTopObject(0).Get()) << side;
    }
}

TEST_F(BlendCtrlMapping, WithoutOperatorTheSelectionIsNeverComplete) {
    // All four inputs are filled below, so the missing operator is the one reason left for the
    // check to fail.
    m_control->SetBlendOperator(nullptr);
    PickLineInto(u"Edge1Input");
    PickLineInto(u"Edge2Input");
    PickPlaneInto(u"Support1Input");
    PickPlaneInto(u"Support2Input", 5.0);
    // Both states start enabled, so the check has to withdraw them itself. The wanted flags then
    // read false while okEnabled still reads true.
    Group()->SetOkEnabled(true, true);
    Group()->SetPreviewEnabled(true, true);
    EXPECT_FALSE(m_control->ValidateSelection());
    // Set, not yet published.
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_TRUE(Group()->okEnabled);
    EXPECT_FALSE(Shown(u"OrderToolSupport"));
}

namespace {

// Plane pieces given by origin and two axes, 10 by 10 along the axes.
ON_PlaneSurface BlendMappingPlane(const ON_3dPoint& origin, const ON_3dVector& x, const ON_3dVector& y) {
    ON_PlaneSurface surface(ON_Plane(origin, x, y));
    surface.SetExtents(0, ON_Interval(0, 10), true);
    surface.SetExtents(1, ON_Interval(0, 10), true);
    return surface;
}

}  // namespace

// The selection check asks the blend operator: complete with both edge
// chains on their supports, or with two supports alone that meet in exactly
// one curve; the three flags it hands on set the offset controls.
TEST_F(BlendCtrlMapping, TheOperatorDecidesWhetherTheSelectionIsComplete) {
    // Without an operator the check returns false whatever is picked, so it is set before the
    // first case.
    m_control->SetBlendOperator(m_op.Get());
    const ON_3dVector ex(1, 0, 0);
    const ON_3dVector ey(0, 1, 0);
    const ON_3dVector ez(0, 0, 1);
    // All faces go into one brep and so into one document object. Two walls therefore count as a
    // single support with two faces, which is what the two-line case needs.
    auto add = [this](const std::vector<ON_PlaneSurface>& faces) {
        ON_Brep brep;
        for (const ON_PlaneSurface& face : faces) {
            brep.NewFace(face);
        }
        return Doc()->AddBrepObject(brep);
    };
    struct Case {
        const char* what;
        bool edges;
        std::vector<ON_PlaneSurface> support1;
        std::vector<ON_PlaneSurface> support2;
        bool complete;
        bool supportsOnly;
    };
    // The floor z = 0 from (0, 0) to (10, 10); a wall x = 5 across it, a
    // parallel floor at z = 5, and two walls x = 2 and x = 8.
    const ON_PlaneSurface floor = BlendMappingPlane(ON_3dPoint(0, 0, 0), ex, ey);
    // The wall starts at z = -5 and reaches z = 5, so it crosses the floor along the line x = 5, z
    // = 0, from y = 0 to y = 10.
    const ON_PlaneSurface wall = BlendMappingPlane(ON_3dPoint(5, 0, -5), ey, ez);
    const ON_PlaneSurface high = BlendMappingPlane(ON_3dPoint(0, 0, 5), ex, ey);
    // Against the floor, these two walls give the lines x = 2 and x = 8, one curve more than a
    // complete selection of supports alone allows.
    const ON_PlaneSurface wallA = BlendMappingPlane(ON_3dPoint(2, 0, -5), ey, ez);
    const ON_PlaneSurface wallB = BlendMappingPlane(ON_3dPoint(8, 0, -5), ey, ez);
    const Case cases[] = {
        {"edges on two supports", true, {floor}, {high}, true, false},
        {"supports meeting in one line", false, {floor}, {wall}, true, true},
        {"parallel supports", false, {floor}, {high}, false, false},
        {"supports meeting in two lines", false, {floor}, {wallA, wallB}, false, false},
    };
    for (const Case& c : cases) {
        // Everything is emptied first, because picks add up and the later cases must not keep the
        // edge lines of the first one.
        for (const char16_t* name : {u"Edge1Input", u"Edge2Input", u"Support1Input", u"Support2Input"}) {
            Input(name)->RemoveAllBRepAccesses();
        }
        // Supports alone switch to point offsets when both offsets are 0. The second case leaves
        // them at 1 with the points on, so each case starts from zero again.
        PutInt(u"Offset1", 0);
        PutInt(u"Offset2", 0);
        PutBool(u"Offset1Point", false);
        PutBool(u"Offset2Point", false);
        if (c.edges) {
            PickLineInto(u"Edge1Input");
            // This line lies at z = 5 on the higher floor, while the first edge runs at z = 0 on
            // the lower one, so each edge has its own support.
            PickObjectInto(u"Edge2Input", AddLine(ON_3dPoint(0, 0, 5), ON_3dPoint(10, 0, 5)));
        }
        PickObjectInto(u"Support1Input", add(c.support1));
        PickObjectInto(u"Support2Input", add(c.support2));
        // This call has to come first: the OK state, the visibility and the offset values checked
        // below are all set by it.
        EXPECT_EQ(m_control->ValidateSelection(), c.complete) << c.what;
        EXPECT_EQ(Group()->okEnabledWanted, c.complete) << c.what;
        EXPECT_EQ(Shown(u"OrderToolSupport"), c.complete) << c.what;
        // Supports alone switch both sides to offsets through a point; a
        // side without edge chain is reset and disabled otherwise.
        EXPECT_EQ(Int(u"Offset1"), c.supportsOnly ? 1 : 0) << c.what;
        EXPECT_EQ(Bool(u"Offset2Point"), c.supportsOnly) << c.what;
        // In the two incomplete cases there are neither edges nor a usable pair of supports, so
        // the offset is 0 and also disabled; with edges it is 0 but can be edited.
        EXPECT_EQ(Enabled(u"Offset1"), c.edges || c.supportsOnly) << c.what;
    }
}
