// The highlight-line controller over the highlights operator's own list: the
// group it sets up against a listing written out by hand, every name it
// reaches by name present in the operator's list (or made by the
// controller), and its reactions: paired values, the texture switches that
// exclude each other, the questioned tessellation tolerance, the switches
// of the shading type, ordered distances and thresholds, and the tunnel
// circle in the temporary display.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "features/other/RynHighlightsOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIHighlightsCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/tests/LiveObjects.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrPartDocument.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString HighlightsControllerW(const char16_t* text) { return HevKrWString(text); }
// Narrows each UTF-16 unit to one char, which keeps the text intact for ASCII alone. That is
// enough for the parameter names this suite prints in its failure messages.
std::string HighlightsControllerN(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

// Gives each test a dialog, a controller and an operator wired together over one parameter list. A
// test changes a value through the Set helpers, which write it into the controller's group and
// post the change, then reads back what the controller did to the other values.
class HighlightsControllerTest : public StandInDocumentTest {
protected:
    // The order matters: the operator creates the list, the controller is built over it, the
    // message group is set, and then the dialog is assembled and the set-up posted to the group.
    void SetUp() override {
        StandInDocumentTest::SetUp();
        m_op = HevKrMakeRef<RynHighlightsOperator>();
        m_op->CreateParameterList(m_list);
        // CreateParameterList fills m_list as an output argument. The same list then goes to the
        // operator here and to the controller below, so both start from the same parameters.
        m_op->SetParameterList(m_list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorHighlights"), HighlightsControllerW(u"Highlights"), false);
        m_control = HevKrMakeRef<RynUIHighlightsCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorHighlightsDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        // A fatal failure inside SetUp makes gtest skip the test body, so no test goes on to use
        // the group of a controller that did not initialise.
        ASSERT_TRUE(m_control->IsInitialised());
    }
    // The temporary display container is reached through a global instance, so a tunnel left in it
    // by one test would still be counted by the next. The instance may be null, hence the check.
    void TearDown() override {
        if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
            container->Clear(true, false);
        }
        m_dialog->Disconnect();
    }
    // Returns a plain pointer and takes no reference for the caller. The tunnel test, which runs
    // an update on the group directly, therefore holds a reference of its own meanwhile.
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Gives null in two cases: the group has no parameter of that name, or it has one that is not
    // a HevKrParUIValue. Selection inputs such as "Input" are cast to their own type in the tests
    // instead.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(HighlightsControllerW(name)).Get());
    }
    // Posts a change without altering the value, so it also serves for parameters that only
    // trigger something, such as "MaterialPicker". The ASSERT leaves just this helper when the
    // name is missing: the failure is recorded, but the calling test runs on.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(HighlightsControllerW(name));
        ASSERT_TRUE(parameter) << HighlightsControllerN(name);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    // Writes first and posts second, so the controller already finds the new value when it reacts.
    // Calling the group's own setter without Change prepares a value without posting anything, and
    // several tests rely on that difference.
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(HighlightsControllerW(name), value);
        Change(name);
    }
    void SetInt(const char16_t* name, int value) {
        Group()->SetInt(HighlightsControllerW(name), value);
        Change(name);
    }
    void SetDouble(const char16_t* name, double value) {
        Group()->SetDouble(HighlightsControllerW(name), value);
        Change(name);
    }
    // Reads the group's present value, so after a Set helper it shows what the controller left
    // there, which need not be what was written.
    bool B(const char16_t* name) const { return Group()->GetBool(HighlightsControllerW(name)); }
    double D(const char16_t* name) const { return Group()->GetDouble(HighlightsControllerW(name)); }

    HevKrRefPtr<RynHighlightsOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIHighlightsCtrl> m_control;
};

// Uses a list fresh from the operator for the linked names, not m_list, which the controller has
// already worked on. A name can then pass only if the operator itself creates it.
TEST_F(HighlightsControllerTest, EveryNameTheControllerUsesExists) {
    HevKrRefPtr<HevKrParList> list;
    m_op->CreateParameterList(list);
    for (const char16_t* name : RynUIHighlightsCtrl::GetLinkedNames()) {
        // EXPECT rather than ASSERT, so one run reports all the missing names instead of stopping
        // at the first.
        EXPECT_TRUE(list->FindParameter(HighlightsControllerW(name))) << "the operator has no value named " << HighlightsControllerN(name);
        // The task sub-list lands in the group child by child.
        if (HighlightsControllerW(name) != HighlightsControllerW(u"ProgressTask")) {
            EXPECT_TRUE(Group()->FindParameter(HighlightsControllerW(name))) << "the group has no value named " << HighlightsControllerN(name);
        }
    }
    // These names are looked for in the group alone, because the controller may have made them
    // itself; the operator's list need not have them.
    for (const char16_t* name : RynUIHighlightsCtrl::GetLookedUpNames()) {
        EXPECT_TRUE(Group()->FindParameter(HighlightsControllerW(name))) << "the group has no value named " << HighlightsControllerN(name);
    }
}

// One row of the listing. NaN means "not checked" in all four double columns, so a row can pin a
// range and leave the start value open. The storage column is an int and cannot hold NaN, so 0
// plays that part there.
struct HighlightsControllerExpected {
    const char16_t* name;
    double value;  // NaN: not checked
    double minimum;
    double maximum;
    double step;
    int storage;   // 0: not checked
};
// NaN compares unequal to everything, itself included, so the rows must be tested with std::isnan;
// a comparison with this constant would never recognise an unchecked column.
constexpr double HighlightsControllerX = NAN;
// The "SplitlinesAngle" row runs from -kPi to kPi, half a turn either way in radians, and its step
// 0.017453292519943295 is kPi / 180, one degree.
constexpr double kPi = 3.14159265358979323846;

// Written out from the controller's table of ranges and storage flags.
const HighlightsControllerExpected kListing[] = {
    {u"TessellateSAG", HighlightsControllerX, 0.0001, 1, 0.001, 2},
    {u"Density", 50, 1, 100, 1, 2},
    {u"Width", 50, 1, 100, 1, 2},
    {u"Sharpness", 80, 1, 100, 1, 2},
    {u"MaterialMix", 0, 0, 100, 1, 2},
    {u"RainbowDensity", 10, 1, 30, 1, 2},
    {u"TunnelRadius", 2000, 100, 10000, 100, 2},
    {u"IntDensity", HighlightsControllerX, 1, 100, HighlightsControllerX, 0},
    {u"IntMaterialMix", HighlightsControllerX, 0, 100, HighlightsControllerX, 0},
    {u"IntRainbowDensity", HighlightsControllerX, 1, 30, HighlightsControllerX, 0},
    {u"SplitlinesAngle", HighlightsControllerX, -kPi, kPi, 0.017453292519943295, 2},
    {u"FlatCurvatureRadius", HighlightsControllerX, 1, 1000000, 1, 2},
    {u"FlatControlRadius", HighlightsControllerX, 0.1, 100, 0.1, 2},
    {u"FlatGridRatio", HighlightsControllerX, 0.1, 100, 0.1, 2},
    {u"CurvRadius1", HighlightsControllerX, 0.1, 1e10, 1, 2},
    {u"CurvRadius2", HighlightsControllerX, 0.1, 1e10, 1, 2},
    {u"HeadImpactDiameter", HighlightsControllerX, 1, 1000, 1, 2},
    {u"RadiusNumber", HighlightsControllerX, 2, HighlightsControllerX, HighlightsControllerX, 2},
    {u"RadiusLimit", HighlightsControllerX, 100, HighlightsControllerX, HighlightsControllerX, 2},
    {u"Distance1", HighlightsControllerX, 1, 100000, 1, 2},
    {u"Distance5", HighlightsControllerX, 1, 100000, 1, 2},
    {u"Ambient", 10, 0, 100, 1, 2},
    {u"Diffuse", 50, 0, 100, 1, 2},
    {u"Specular", 0, 0, 100, 1, 1},
    {u"Roughness", 20, 0, 100, 1, 2},
    {u"Refraction", 1.51, 1, 2.4, 0.01, 2},
    {u"DiffuseH", 20, 0, 360, 1, 2},
    {u"DiffuseL", 90, 0, 100, 1, 2},
    {u"LightAmbient1", 25, 0, 100, 1, 2},
    {u"LightDiffuse1", 50, 0, 100, 1, 2},
    {u"NumberNeonLights", 10, 0, 20, 1, 2},
    {u"ShadingType", HighlightsControllerX, HighlightsControllerX, HighlightsControllerX, HighlightsControllerX, 2},
    {u"Direction", HighlightsControllerX, HighlightsControllerX, HighlightsControllerX, HighlightsControllerX, 2},
    {u"InputAll", HighlightsControllerX, HighlightsControllerX, HighlightsControllerX, HighlightsControllerX, 2},
    {u"VisibleOnly", HighlightsControllerX, HighlightsControllerX, HighlightsControllerX, HighlightsControllerX, 2},
    {u"Grid", HighlightsControllerX, HighlightsControllerX, HighlightsControllerX, HighlightsControllerX, 2},
};

// Walks the listing row by row, then checks what does not fit a row: kinds, enabled states, the
// limit that depends on another value, and the two selection inputs.
TEST_F(HighlightsControllerTest, TheGroupAfterSetUpMatchesTheListing) {
    EXPECT_EQ(Group()->GetName(), HighlightsControllerW(u"RynHighlights"));
    EXPECT_EQ(Group()->GetKind(), 26);
    EXPECT_TRUE(Group()->autoApply);
    EXPECT_TRUE(Group()->storeSettings);
    for (const HighlightsControllerExpected& e : kListing) {
        HevKrParUIValue* value = Value(e.name);
        // Fatal, because the checks below dereference the pointer; the first missing name
        // therefore ends the whole test.
        ASSERT_NE(value, nullptr) << HighlightsControllerN(e.name);
        if (!std::isnan(e.value)) {
            // Values of kind 1 are read as integers and the others as doubles. The integer is
            // widened, so one column of expected doubles serves both: an integer 50 compares equal
            // to 50.0.
            const double actual = value->GetKind() == 1 ? value->GetInt() : value->GetDouble();
            EXPECT_DOUBLE_EQ(actual, e.value) << HighlightsControllerN(e.name);
        }
        if (!std::isnan(e.minimum)) {
            EXPECT_DOUBLE_EQ(value->GetMinimum(), e.minimum) << HighlightsControllerN(e.name);
        }
        if (!std::isnan(e.maximum)) {
            EXPECT_DOUBLE_EQ(value->GetMaximum(), e.maximum) << HighlightsControllerN(e.name);
        }
        if (!std::isnan(e.step)) {
            EXPECT_DOUBLE_EQ(value->GetStepSize(), e.step) << HighlightsControllerN(e.name);
        }
        if (e.storage != 0) {
            // The storage column is compared with what GetDisplayHint returns; the two names mean
            // the same number here.
            EXPECT_EQ(value->GetDisplayHint(), e.storage) << HighlightsControllerN(e.name);
        }
    }
    EXPECT_EQ(Value(u"Direction")->GetKind(), 14);
    EXPECT_EQ(Value(u"Direction2")->GetKind(), 14);
    EXPECT_TRUE(B(u"NewTexture"));
    EXPECT_FALSE(Value(u"HeadImpacted")->IsEnabled());
    // The upper limit is compared with the current "RadiusLimit", not with a constant, because the
    // controller ties the two together. The test of the ordered distances checks that the tie
    // holds after a change.
    EXPECT_DOUBLE_EQ(Value(u"RadiusIncrement")->GetMaximum(), D(u"RadiusLimit"));
    auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HighlightsControllerW(u"Input")).Get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetPrompt(), HighlightsControllerW(u"MaterialElementSelection"));
    EXPECT_TRUE(input->IsAllowedType(6));
    EXPECT_EQ(input->GetMaximumCount(), 0);
    auto* reference = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HighlightsControllerW(u"SplitlinesReference")).Get());
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetMaximumCount(), 1);
    EXPECT_TRUE(reference->IsAllowedType(2));
    EXPECT_FALSE(reference->GetSelectionFlag());
    // The split-line reference carries the controller's own selection request. "Input" must stay
    // outside that request, which the next test checks.
    EXPECT_EQ(reference->GetSelectionRequest(), m_control->GetSelectionRequest());
}

// Switching "InputAll" off, and a material pick, hand the pick over to
// "Input": the dialog asks its command to start the selection of that input
// (the id the command looks the input up by), whatever the split-line
// reference's state. Switching it on again starts none.
TEST_F(HighlightsControllerTest, SwitchingInputAllOffStartsThePickOfTheInput) {
    auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HighlightsControllerW(u"Input")).Get());
    ASSERT_NE(input, nullptr);
    // The events carry an id and no name, so the id of "Input" is what tells its starts from those
    // of other inputs.
    const int inputId = input->GetFirstId();
    auto listener = HevKrMakeRef<DialogTest::CommandListener>();
    listener->Listen(m_dialog.Get());
    const auto startsOfInput = [&] {
        int starts = 0;
        for (const DialogTest::CommandListener::Heard& h : listener->Of("HevKrUIDlgSelectEvent")) {
            // The comparison adds 1 for a match and 0 otherwise, so selections started for another
            // input are heard but not counted.
            starts += h.code == inputId;
        }
        return starts;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        int starts;
    };
    // The steps run in this order on one dialog and build on each other: "InputAll off again" is a
    // real change only because the step before it switched the value on.
    const Step steps[] = {
        {"InputAll off", [&] { SetBool(u"InputAll", false); }, 1},
        {"InputAll on", [&] { SetBool(u"InputAll", true); }, 0},
        {"InputAll off again", [&] { SetBool(u"InputAll", false); }, 1},
        {"a material picked", [&] { Change(u"MaterialPicker"); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Emptied before each change, so the expected number belongs to that step alone and is no
        // running total.
        listener->heard.clear();
        step.change();
        EXPECT_EQ(startsOfInput(), step.starts);
    }
    // The request never takes the input as one of its own: its pick does not
    // move on to the split-line reference when it completes.
    ASSERT_NE(m_control->GetSelectionRequest(), nullptr);
    EXPECT_LT(m_control->GetSelectionRequest()->IndexOfInput(input), 0);
    listener->UnsubscribeAll();
}

// The examples tell truncation from rounding: 37.8 must give 37 and 99.99 must give 99, where
// rounding would give 38 and 100. In the other direction the integer 42 arrives as exactly 42.0.
TEST_F(HighlightsControllerTest, PairedValuesFollowEachOtherTruncated) {
    SetDouble(u"Density", 37.8);
    EXPECT_EQ(Group()->GetInt(HighlightsControllerW(u"IntDensity")), 37);
    SetInt(u"IntDensity", 42);
    EXPECT_DOUBLE_EQ(D(u"Density"), 42.0);
    SetDouble(u"Sharpness", 99.99);
    EXPECT_EQ(Group()->GetInt(HighlightsControllerW(u"IntSharpness")), 99);
}

// The switches are turned on one after another, each time checking that the ones turned on earlier
// have gone off. A switch has to be on before the step that clears it, or its FALSE would prove
// nothing.
TEST_F(HighlightsControllerTest, TextureSwitchesExcludeEachOther) {
    SetBool(u"Subdivide", true);
    SetBool(u"RainbowColors", true);
    SetBool(u"PlusRed", true);
    EXPECT_TRUE(B(u"PlusRed"));
    EXPECT_FALSE(B(u"Subdivide"));
    EXPECT_FALSE(B(u"RainbowColors"));
    EXPECT_FALSE(B(u"Grid"));
    // "NewTexture" is on after set-up, as the listing test checks, so it is the change to
    // "PlusRed" that turned it off.
    EXPECT_FALSE(B(u"NewTexture"));
    SetBool(u"Subdivide", true);
    EXPECT_FALSE(B(u"PlusRed"));
    // Switched on just before "Grid", so that finding it off below must be the work of "Grid".
    SetBool(u"TunnelMode", true);
    SetBool(u"Grid", true);
    EXPECT_FALSE(B(u"Subdivide"));
    EXPECT_FALSE(B(u"PlusRed"));
    EXPECT_FALSE(B(u"RainbowColors"));
    EXPECT_FALSE(B(u"TunnelMode"));
    // A rainbow density with neither of its two switches on subdivides.
    SetBool(u"Subdivide", false);
    SetBool(u"RainbowColors", false);
    // Both switches were turned off above, so the density has nothing to act on until the
    // controller turns "Subdivide" on. The same change also carries 12.0 over to the paired
    // integer.
    SetDouble(u"RainbowDensity", 12.0);
    EXPECT_TRUE(B(u"Subdivide"));
    EXPECT_EQ(Group()->GetInt(HighlightsControllerW(u"IntRainbowDensity")), 12);
}

TEST_F(HighlightsControllerTest, AFineToleranceNeedsAYes) {
    // Gives the controller a known accepted tolerance first; this is the value a refused change
    // has to fall back to.
    SetDouble(u"TessellateSAG", 0.02);
    ASSERT_DOUBLE_EQ(m_control->GetLastAcceptedTolerance(), 0.02);
    std::vector<std::u16string> asked;
    {
        // Answers the question with 4, the refusal, for as long as the block lasts, and records
        // the text asked. The new 0.0005 must then give way to the accepted 0.02.
        DialogTest::ScopedUser no(4, &asked);
        SetDouble(u"TessellateSAG", 0.0005);
    }
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_DOUBLE_EQ(D(u"TessellateSAG"), 0.02);
    {
        DialogTest::ScopedUser yes(3, &asked);
        SetDouble(u"TessellateSAG", 0.0005);
    }
    // The vector gathers over both blocks, so 2 means that the second attempt asked exactly once
    // more. The refusal was not remembered as an answer.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_DOUBLE_EQ(D(u"TessellateSAG"), 0.0005);
    EXPECT_DOUBLE_EQ(m_control->GetLastAcceptedTolerance(), 0.0005);
}

// Moves through types 2, 6, 4 and 0 in one run, because part of what is checked depends on the
// type before: what type 2 switched on, and the tolerance that type 6 replaces for a while.
TEST_F(HighlightsControllerTest, ShadingTypesSwitchFramesTessellationAndLights) {
    SetDouble(u"TessellateSAG", 0.02);
    SetInt(u"ShadingType", 2);
    EXPECT_FALSE(Value(u"Direction")->IsVisible());
    EXPECT_FALSE(Value(u"Direction2")->IsVisible());
    EXPECT_TRUE(B(u"ReTessellate"));
    // Type 2 turns re-tessellation on and locks the switch. Type 6 below unlocks it but does not
    // turn it off.
    EXPECT_FALSE(Value(u"ReTessellate")->IsEnabled());
    EXPECT_FALSE(Value(u"LightActive2")->IsEnabled());
    EXPECT_FALSE(Value(u"TessellateSAG")->IsEnabled());
    EXPECT_TRUE(B(u"InterruptableTask"));
    SetInt(u"ShadingType", 6);
    // Type 6 puts 0.01 in place of the user's 0.02, and type 4 below brings 0.02 back. The
    // controller therefore has to keep the user's value while type 6 is active.
    EXPECT_DOUBLE_EQ(D(u"TessellateSAG"), 0.01);
    EXPECT_TRUE(Value(u"ReTessellate")->IsEnabled());
    EXPECT_TRUE(B(u"ReTessellate")) << "leaving flat spots leaves it on";
    EXPECT_TRUE(Value(u"LightActive2")->IsEnabled());
    EXPECT_FALSE(B(u"InterruptableTask"));
    SetInt(u"ShadingType", 4);
    EXPECT_DOUBLE_EQ(D(u"TessellateSAG"), 0.02);
    EXPECT_FALSE(Value(u"Direction")->IsVisible());
    EXPECT_TRUE(Value(u"Direction2")->IsVisible());
    SetInt(u"ShadingType", 0);
    EXPECT_TRUE(Value(u"Direction")->IsVisible());
    EXPECT_FALSE(Value(u"Direction2")->IsVisible());
}

TEST_F(HighlightsControllerTest, DistancesStayOrderedAndCurvatureThresholdsFollow) {
    const double start[5] = {10, 20, 30, 40, 50};
    const char16_t* names[5] = {u"Distance1", u"Distance2", u"Distance3", u"Distance4", u"Distance5"};
    for (int i = 0; i < 5; ++i) {
        // Written without posting a change, so the controller cannot reorder the distances while
        // the starting row 10, 20, 30, 40, 50 is still being filled in.
        Group()->SetDouble(HighlightsControllerW(names[i]), start[i]);
    }
    // Lowering the middle value pulls the smaller ones down with it and leaves the larger ones
    // alone: 10, 20, 30, 40, 50 becomes 5, 5, 5, 40, 50.
    SetDouble(u"Distance3", 5);
    EXPECT_DOUBLE_EQ(D(u"Distance2"), 5);
    EXPECT_DOUBLE_EQ(D(u"Distance1"), 5);
    EXPECT_DOUBLE_EQ(D(u"Distance4"), 40);
    // Raising it pushes the larger ones up: 5, 5, 5, 40, 50 becomes 5, 5, 60, 60, 60. Equal
    // neighbours are allowed, which is why the loop below uses "less or equal".
    SetDouble(u"Distance3", 60);
    EXPECT_DOUBLE_EQ(D(u"Distance4"), 60);
    EXPECT_DOUBLE_EQ(D(u"Distance5"), 60);
    for (int i = 0; i + 1 < 5; ++i) {
        EXPECT_LE(D(names[i]), D(names[i + 1]));
    }
    Group()->SetDouble(HighlightsControllerW(u"CurvRadius1"), 8);
    // The first radius was set quietly to 8, above the new 5, so it has to come down to 5. The
    // third follows at 10, twice the second.
    SetDouble(u"CurvRadius2", 5);
    EXPECT_DOUBLE_EQ(D(u"CurvRadius1"), 5);
    EXPECT_DOUBLE_EQ(D(u"CurvRadius3"), 10);
    Group()->SetDouble(HighlightsControllerW(u"RadiusIncrement"), 300);
    // The increment of 300 now exceeds the limit of 200, so both its value and its maximum must
    // drop to 200.
    SetDouble(u"RadiusLimit", 200);
    EXPECT_DOUBLE_EQ(D(u"RadiusIncrement"), 200);
    EXPECT_DOUBLE_EQ(Value(u"RadiusIncrement")->GetMaximum(), 200);
    SetDouble(u"LightDiffuse1", 70);
    EXPECT_DOUBLE_EQ(D(u"LightSpecular1"), 70);
}

// Each axis switch must turn the plane behind "Direction" and release the switch used before. The
// same access object reads the normal both times, so the second check also needs it to see the
// turned plane.
TEST_F(HighlightsControllerTest, AxisTypesTurnTheDirectionFrame) {
    SetBool(u"XType", true);
    HevKrRefPtr<HevKrParValue> direction;
    Group()->FindChildValue(HighlightsControllerW(u"Direction"), direction);
    ASSERT_TRUE(direction);
    HevKrParValueAccess access(direction);
    Krx3DVector n;
    access.GetPlane().GetNormal(n);
    EXPECT_TRUE(n.IsParallelTo(Krx3DVector(1, 0, 0)));
    SetBool(u"ZType", true);
    EXPECT_FALSE(B(u"XType"));
    access.GetPlane().GetNormal(n);
    EXPECT_TRUE(n.IsParallelTo(Krx3DVector(0, 0, 1)));
}

// Draws the tunnel without a real transaction, by posting the update that follows a successful
// one, and then checks the geometry of the polyline in the temporary display.
TEST_F(HighlightsControllerTest, TheTunnelIsA64SegmentCircleAroundTheDirection) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(container, nullptr);
    // Starts from an empty container, so that the element count here and the zero at the end speak
    // of this tunnel alone.
    container->Clear(true, false);
    SetBool(u"Grid", false);
    SetBool(u"NewTexture", false);
    // Set without a change of its own, so the radius is already 500 when "TunnelMode" is switched
    // on.
    Group()->SetDouble(HighlightsControllerW(u"TunnelRadius"), 500);
    SetBool(u"TunnelMode", true);
    // A successful transaction redraws the tunnel.
    HevKrRefPtr<HevKrParBase> success = Group()->FindParameter(HighlightsControllerW(u"TransactionSuccess"));
    ASSERT_TRUE(success);
    // Holds a reference, so the group stays alive while the update runs through it.
    HevKrRefPtr<HevKrParUI> hold(Group());
    hold->UpdateDependencies(success->GetFirstId(), false);
    ASSERT_GE(container->GetElementCount(), 1);
    HevKrRefPtr<HevKrTmpDataElement> element;
    container->GetElement(container->GetElementCount() - 1, element);
    auto* line = dynamic_cast<HevKrTmpDataPolyLine*>(element.Get());
    ASSERT_NE(line, nullptr);
    // A closed polyline of 64 segments needs 65 points, because the last repeats the first.
    EXPECT_EQ(line->GetPointCount(), 65);
    EXPECT_EQ(line->color, 13);
    // Every point lies on the circle of radius 500 around the frame's axis.
    HevKrRefPtr<HevKrParValue> direction;
    Group()->FindChildValue(HighlightsControllerW(u"Direction"), direction);
    HevKrParValueAccess access(direction);
    access.Refresh();
    Krx3DPoint o;
    Krx3DDirection d;
    access.GetPoint(o);
    access.GetDirection(d);
    std::vector<double> xyz;
    line->GetCoordinates(xyz);
    // The coordinates come as one flat row of x, y, z, so 65 points make 195 numbers. Writing the
    // bound as i + 2 < size also keeps an empty row out of the loop, where size - 2 would wrap
    // round.
    for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) {
        const Krx3DVector r(xyz[i] - o.GetX(), xyz[i + 1] - o.GetY(), xyz[i + 2] - o.GetZ());
        EXPECT_NEAR(r.Length(), 500.0, 1e-6);
        // The distance alone would accept any point on a sphere of radius 500. A zero component
        // along the axis adds that the point lies in the plane through the origin of the frame,
        // and the two together give the circle.
        const double along = r.GetX() * d.GetX() + r.GetY() * d.GetY() + r.GetZ() * d.GetZ();
        EXPECT_NEAR(along, 0.0, 1e-6);
    }
    // Closed: first and last point agree.
    EXPECT_NEAR(xyz[0], xyz[xyz.size() - 3], 1e-6);
    EXPECT_NEAR(xyz[1], xyz[xyz.size() - 2], 1e-6);
    SetBool(u"TunnelMode", false);
    // Switching the mode off must take the drawn circle away again, not just stop further drawing.
    EXPECT_EQ(container->GetElementCount(), 0);
}

}  // namespace

namespace {

// Gives the object a name the user would see in the message.
void HighlightsControllerRename(CRhinoDoc& doc, const CRhinoObject* object, const char16_t* name) {
    // The object is const, so the name goes into a copy of its attributes, which the document then
    // applies.
    ON_3dmObjectAttributes attributes = object->Attributes();
    ASSERT_TRUE(attributes.SetName(ON_wString(name), false));
    ASSERT_TRUE(doc.ModifyObjectAttributes(CRhinoObjRef(object), attributes, false));
}

// Keeps one entry per info, with null where there is no info, so a comparison with an expected
// vector checks number and order together and an empty entry shows up as a difference.
std::vector<const CRhinoObject*> HighlightsControllerObjectsOf(HevKrFeatureInput* input) {
    std::vector<const CRhinoObject*> objects;
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
        objects.push_back(info ? info->GetObject() : nullptr);
    }
    return objects;
}

}  // namespace

// The analysis's feature writes a real result object into the document; the
// user picks it into "Input" together with two other objects: it is taken out
// again, the others keep their order, the analysed objects follow, and the
// error names the object.
TEST_F(HighlightsControllerTest, ItsOwnResultPickedIntoInputIsRemovedAndNamed) {
    // Released here and again at the end, so that the shared instance carries nothing over between
    // this test and its neighbours.
    HevKrModelAccess::ReleaseInstance();
    auto document = HevKrMakeRef<HevKrPartDocument>(HevKrMakeRef<HevKrPartDocumentImpl>(Doc()));
    auto feature = HevKrMakeRef<HevKrFeature>(HevKrWString(u"HevKrXHighlights"), document.Get(), false);
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    // The reference takes ownership of the brep it is given, so it gets a copy of its own and the
    // box keeps the original.
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(new ON_Brep(*box.brep)));
    ASSERT_TRUE(feature->CreateResult(body.Get(), false, 1));
    // Takes the last live object as the result, so this has to come right after CreateResult,
    // before the floor and the post are added to the document.
    const CRhinoObject* result = LiveObjects(*Doc()).back();
    ASSERT_TRUE(feature->Update(nullptr, true));
    ASSERT_EQ(feature->GetResultInfoList().size(), 1u);
    HighlightsControllerRename(*Doc(), result, u"Stripes of the fillet");
    m_op->SetFeature(feature);

    const CRhinoObject* floor = AddPlaneSurface(TiltedPlane());
    const CRhinoObject* post = AddBox();
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(post, nullptr);
    auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HighlightsControllerW(u"Input")).Get());
    auto* surface = dynamic_cast<HevKrFeatureInput*>(Group()->FindParameter(HighlightsControllerW(u"Surface")).Get());
    ASSERT_NE(input, nullptr);
    ASSERT_NE(surface, nullptr);

    auto messages = HevKrMakeRef<controller_test::ShownMessages>();
    // Subscribes to the shared error handler, which outlives this test, so the listener has to be
    // unsubscribed at the end.
    messages->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &controller_test::ShownMessages::On, 0);
    // Without the result among them, a pick stays whole and nothing is said.
    messages->Clear();
    input->SetFeatureInfos({HevKrFeatureInfo::FromObject(floor), HevKrFeatureInfo::FromObject(post)});
    Change(u"Input");
    EXPECT_EQ(HighlightsControllerObjectsOf(input), (std::vector<const CRhinoObject*>{floor, post}));
    EXPECT_TRUE(messages->All().empty());

    // The result sits between the other two, so removing it also shows that the floor still comes
    // before the post.
    input->SetFeatureInfos({HevKrFeatureInfo::FromObject(floor), HevKrFeatureInfo::FromObject(result),
                            HevKrFeatureInfo::FromObject(post)});
    Change(u"Input");
    EXPECT_EQ(HighlightsControllerObjectsOf(input), (std::vector<const CRhinoObject*>{floor, post}));
    // "Surface" holds the objects to be analysed and must match the cleaned pick, not the one the
    // user made.
    EXPECT_EQ(HighlightsControllerObjectsOf(surface), (std::vector<const CRhinoObject*>{floor, post}));
    const std::vector<HevKrRefPtr<HevKrErrorMessage>> said = messages->All();
    // Fatal, because the first message is read next. Exactly one also means that the correction of
    // "Input" did not raise the error a second time.
    ASSERT_EQ(said.size(), 1u);
    const HevKrRefPtr<HevKrErrorMessage>& message = said[0];
    EXPECT_STREQ(message->GetId(), "SelectedFeatureContainsShadedAnalysis");
    EXPECT_STREQ(message->GetGroup(), "ZorHighlightsDlgWnd");
    EXPECT_EQ(message->GetKind(), 3);
    ASSERT_EQ(message->GetArgumentCount(), 1);
    // The argument is the name given to the object above, so the user can tell which of the picked
    // objects was refused.
    EXPECT_EQ(message->GetArgumentList()[0], HighlightsControllerW(u"Stripes of the fillet"));

    // The same object picked by another analysis is no result of it: kept.
    m_op->SetFeature(HevKrMakeRef<HevKrFeature>(HevKrWString(u"HevKrXHighlights"), document.Get(), false));
    messages->Clear();
    // The operator now has a second feature with the same name in the same document, but one that
    // did not create this object. Removal therefore depends on the feature that owns the result,
    // not on the kind of analysis.
    input->SetFeatureInfos({HevKrFeatureInfo::FromObject(result)});
    Change(u"Input");
    EXPECT_EQ(HighlightsControllerObjectsOf(input), (std::vector<const CRhinoObject*>{result}));
    EXPECT_TRUE(messages->All().empty());
    messages->UnsubscribeAll();
    HevKrModelAccess::ReleaseInstance();
}
