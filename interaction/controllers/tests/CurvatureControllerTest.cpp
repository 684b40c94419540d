// The curvature controller over the curvature operator's own list, in a
// dialog assembled as its dialog definition assembles it: every name it
// reaches exists with the kind it uses, the scale of each comb mode with
// its step, the scale suggestion a new type asks for, display values that
// only redraw, the directions never both off, the start with and without a
// selection, the colour sync and values outside the ranges refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "features/other/RynCurvatureOperator.h"
#include "features/other/RynDeviationOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUICurvatureCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/ui/zh_input.h"

namespace {

// Wraps a literal as the string type that the parameter lookups take.
HevKrWString CurvatureTestW(const char16_t* text) { return HevKrWString(text); }
// Copies each char16_t into one char, so only plain ASCII names come through unchanged. That is
// enough for the parameter names printed in failures and put into input items.
std::string CurvatureTestN(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

// The real controller with a counter on MarkUndoStep, which the tests use to tell how many times
// it applied. It forwards to the base class, so the controller behaves as it does without the
// counter.
class CountingCurvatureCtrl : public RynUICurvatureCtrl {
public:
    using RynUICurvatureCtrl::RynUICurvatureCtrl;
    void MarkUndoStep(const char* key) override {
        ++applies;
        RynUICurvatureCtrl::MarkUndoStep(key);
    }
    // Opening already adds one, so a test that measures a single change sets this back to 0 first.
    int applies = 0;
};

// Counts the colour notices of an operator. It lives on the test's stack, so the test calls
// UnsubscribeAll before it goes out of scope.
class CurvatureColourNotices : public HevKrEventSubscriber {
public:
    void On(HevKrAnalysisOperator::ColorChangeEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// Counts the implicit applies the dialog's group sends its dialog.
class CurvatureImplicitApplies : public HevKrEventSubscriber {
public:
    void On(HevKrParUIImplicitApply&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// Shared set-up: SetUp makes the operator and its list, and each test calls Open when it is ready.
// The gap between the two lets a test put values into m_list that the controller must pick up on
// opening.
class CurvatureControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        m_op = HevKrMakeRef<RynCurvatureOperator>();
        // Fills m_list through the reference passed in. The same list then goes to the operator
        // here and to the controller in Open, so reading m_list shows what the controller wrote
        // for the operator.
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
    }
    void TearDown() override {
        // TearDown also runs when SetUp fails or a test never calls Open, and m_dialog is null in
        // both cases.
        if (m_dialog) {
            m_dialog->Disconnect();
        }
    }
    // The dialog set up round a new controller; the objects given are the
    // input's picks when the dialog opens.
    void Open(const std::vector<const CRhinoObject*>& objects = {}, bool setUp = true) {
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorCurvature"), CurvatureTestW(u"Curvature"), false);
        m_control = HevKrMakeRef<CountingCurvatureCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorCurvatureDlgWnd"));
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        // The picks go in after assembly, because Fill finds the input through the controller's
        // group, and before the set-up notice, so that the controller starts with its input
        // already filled.
        if (!objects.empty()) {
            Fill(objects);
        }
        // With setUp false the caller gets an assembled dialog whose set-up has not run. It can
        // then subscribe to the group first and must post the set-up itself.
        if (!setUp) {
            return;
        }
        controller_dialog_test::PostSetUp(Group());
        // A failed ASSERT here leaves only Open, not the test that called it.
        ASSERT_TRUE(m_control->IsInitialised());
    }
    // Reads the group from the controller on each call, so it works only after Open has created
    // m_control.
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Gives null both for a name the group lacks and for a parameter of another class. Tests
    // therefore check the result before using it, or use the null to skip setting a value.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(CurvatureTestW(name)).Get());
    }
    HevKrParUISelInfo* Input() const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(CurvatureTestW(u"Input")).Get());
    }
    // Replaces the picks of the input with one info per object, in the order given. A null object
    // ends the call before the input is touched.
    void Fill(const std::vector<const CRhinoObject*>& objects) {
        ASSERT_NE(Input(), nullptr);
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (const CRhinoObject* object : objects) {
            ASSERT_NE(object, nullptr);
            infos.push_back(HevKrFeatureInfo::FromObject(object));
        }
        Input()->SetFeatureInfos(infos);
        Input()->RestoreBReps();
    }
    // Posts the change notice for one parameter. Tests that need several values in place first use
    // the setters of the group directly and then post a single change.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(CurvatureTestW(name));
        ASSERT_TRUE(parameter) << CurvatureTestN(name);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    // The value is stored before the notice is posted, so the controller reads the new value when
    // it handles the change. SetInt and SetDouble keep the same order.
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(CurvatureTestW(name), value);
        Change(name);
    }
    void SetInt(const char16_t* name, int value) {
        Group()->SetInt(CurvatureTestW(name), value);
        Change(name);
    }
    void SetDouble(const char16_t* name, double value) {
        Group()->SetDouble(CurvatureTestW(name), value);
        Change(name);
    }
    // Reads the value shown in the group. The operator's own value is read from m_list, and some
    // tests check both.
    double D(const char16_t* name) const { return Group()->GetDouble(CurvatureTestW(name)); }
    // A quarter circle of radius 10 in the plane z = 0.
    const CRhinoObject* AddArc() {
        // The angle is in radians: half of pi, so the arc runs from (10, 0, 0) to (0, 10, 0).
        const ON_Arc arc(ON_Plane::World_xy, 10.0, 1.5707963267948966);
        return Doc()->AddCurveObject(ON_ArcCurve(arc));
    }

    HevKrRefPtr<RynCurvatureOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<CountingCurvatureCtrl> m_control;
    // Not owned by the fixture, and null until Open has assembled the dialog.
    HevKrUiDlgHeadless* m_window = nullptr;
};

TEST_F(CurvatureControllerTest, EveryNameTheControllerUsesExistsWithItsKind) {
    Open();
    // A second list straight from the operator. The controller already works on m_list, so the
    // names are checked against a list it has never had.
    HevKrRefPtr<HevKrParList> fresh;
    m_op->CreateParameterList(fresh);
    for (const char16_t* name : RynUICurvatureCtrl::GetLinkedNames()) {
        EXPECT_TRUE(fresh->FindParameter(CurvatureTestW(name))) << "the operator has no " << CurvatureTestN(name);
        EXPECT_TRUE(Group()->FindParameter(CurvatureTestW(name))) << "the group has no " << CurvatureTestN(name);
    }
    ExpectLookedUpNamesIn(*Group(), RynUICurvatureCtrl::GetLookedUpNames());
    EXPECT_EQ(Group()->GetName(), CurvatureTestW(u"RynCurvature"));
    EXPECT_TRUE(Group()->storeSettings);
}

TEST_F(CurvatureControllerTest, TheGroupCarriesTheRangesStorageAndInputOfTheDialog) {
    Open();
    struct Range {
        const char16_t* name;
        double minimum, maximum;
    };
    // The group must carry these limits itself, since typed values are refused against them. The
    // upper end belongs to the range: 100 graphs are accepted and 101 are not.
    for (const Range& r : {Range{u"NumberGraphs", 1, 100}, Range{u"NumberPoints", 5, 100},
                           Range{u"ScalingFactor", 1e-6, 1e10}}) {
        ASSERT_NE(Value(r.name), nullptr) << CurvatureTestN(r.name);
        EXPECT_DOUBLE_EQ(Value(r.name)->GetMinimum(), r.minimum) << CurvatureTestN(r.name);
        EXPECT_DOUBLE_EQ(Value(r.name)->GetMaximum(), r.maximum) << CurvatureTestN(r.name);
    }
    for (const char16_t* name : {u"Type", u"NumberGraphs", u"NumberPoints", u"AddOnMode", u"RadiusScalingFactor",
                                 u"CurvatureScalingFactor", u"DisplayMode"}) {
        ASSERT_NE(Value(name), nullptr) << CurvatureTestN(name);
        EXPECT_EQ(Value(name)->GetDisplayHint(), 2) << CurvatureTestN(name);
    }
    HevKrParUISelInfo* input = Input();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetPrompt(), CurvatureTestW(u"SelectInput"));
    EXPECT_EQ(input->GetMinimumCount(), 1);
    EXPECT_EQ(input->GetMaximumCount(), 0);
    for (int type : {HevKrSelectSurface, HevKrSelectCurve, HevKrSelectEdge}) {
        EXPECT_TRUE(input->IsAllowedType(type)) << type;
    }
    EXPECT_FALSE(input->IsAllowedType(HevKrSelectMesh));
    EXPECT_FALSE(input->GetSelectionFlag()) << "the input is not required";
    EXPECT_TRUE(input->IsItemMarkingOff());
    EXPECT_TRUE(input->GetShortcutFlag());
    // An index of 0 or more shows that the input is registered with the controller's selection
    // request.
    EXPECT_GE(m_control->GetSelectionRequest()->IndexOfInput(input), 0);
}

// Each comb mode keeps its own scale: the shown scale and its step follow
// the mode, and an edit of the shown scale goes to the current mode's
// stored scale only.
TEST_F(CurvatureControllerTest, EachCombModeKeepsItsOwnScaleAndStep) {
    // Set before Open, because the opening itself must choose the scale: mode 0 with a stored 500
    // has to show 500 and take the step of 1000.
    m_list->SetInt(CurvatureTestW(u"AddOnMode"), 0);
    m_list->SetDouble(CurvatureTestW(u"CurvatureScalingFactor"), 500);
    m_list->SetDouble(CurvatureTestW(u"RadiusScalingFactor"), 0.25);
    Open();
    EXPECT_DOUBLE_EQ(D(u"ScalingFactor"), 500);
    EXPECT_DOUBLE_EQ(Value(u"ScalingFactor")->GetStepSize(), 1000);
    struct Step {
        const char* what;
        const char16_t* name;
        double value;  // AddOnMode as a number, or the shown scale
        double shown, step, curvatureScale, radiusScale;
    };
    // The rows run in order and build on each other. The edit to 0.75 in mode 1 goes to the radius
    // scale, so mode 0 still brings back 500, and the last row finds 0.75 again. In mode 2 the 9
    // is shown but reaches neither stored scale, and the step stays at the 1000 of the mode
    // before.
    const Step steps[] = {
        {"radius mode", u"AddOnMode", 1, 0.25, 0.01, 500, 0.25},
        {"scale edited in the radius mode", u"ScalingFactor", 0.75, 0.75, 0.01, 500, 0.75},
        {"curvature mode again", u"AddOnMode", 0, 500, 1000, 500, 0.75},
        {"scale edited in the curvature mode", u"ScalingFactor", 2500, 2500, 1000, 2500, 0.75},
        {"an unknown mode leaves the scale", u"AddOnMode", 2, 2500, 1000, 2500, 0.75},
        {"and an edit in it stores nothing", u"ScalingFactor", 9, 9, 1000, 2500, 0.75},
        {"radius mode again", u"AddOnMode", 1, 0.75, 0.01, 2500, 0.75},
    };
    for (const Step& s : steps) {
        // The table holds every value as a double, but AddOnMode is an integer parameter and has
        // to be set as one.
        if (CurvatureTestW(s.name) == CurvatureTestW(u"AddOnMode")) {
            SetInt(s.name, static_cast<int>(s.value));
        } else {
            SetDouble(s.name, s.value);
        }
        EXPECT_DOUBLE_EQ(D(u"ScalingFactor"), s.shown) << s.what;
        EXPECT_DOUBLE_EQ(Value(u"ScalingFactor")->GetStepSize(), s.step) << s.what;
        EXPECT_DOUBLE_EQ(D(u"CurvatureScalingFactor"), s.curvatureScale) << s.what;
        EXPECT_DOUBLE_EQ(D(u"RadiusScalingFactor"), s.radiusScale) << s.what;
        // The group and the operator's list must agree after each step, otherwise the dialog would
        // show a scale that the operator does not use.
        EXPECT_DOUBLE_EQ(m_list->GetDouble(CurvatureTestW(u"RadiusScalingFactor")), s.radiusScale) << s.what;
        EXPECT_DOUBLE_EQ(m_list->GetDouble(CurvatureTestW(u"ScalingFactor")), s.shown) << s.what;
    }
}

TEST_F(CurvatureControllerTest, OpeningWithoutASelectionStartsThePick) {
    Open();
    // OK and preview are wanted even with nothing picked, in line with an input that is not
    // required.
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), Input());
    // The opening marks one step even without a selection, so this count alone does not tell the
    // two ways of opening apart.
    EXPECT_EQ(m_control->applies, 1);
}

TEST_F(CurvatureControllerTest, OpeningOnASelectionAppliesAtOnce) {
    // Opened without set-up, so that the subscription below is in place before the apply that the
    // set-up sends.
    Open({AddArc()}, false);
    CurvatureImplicitApplies sent;
    sent.Subscribe(Group(), HevKrParUIImplicitApply(), &CurvatureImplicitApplies::On, 0);
    controller_dialog_test::PostSetUp(Group());
    EXPECT_EQ(m_control->applies, 1);
    // Checked apart from the controller's own count: that one shows MarkUndoStep ran, this one
    // that the notice really went out through the group.
    EXPECT_EQ(sent.count, 1) << "the dialog received no apply";
    sent.UnsubscribeAll();
    // With picks present the request must not be left waiting on the input, unlike the start
    // without a selection.
    EXPECT_NE(m_control->GetSelectionRequest()->GetCurrentInput(), Input());
}

// Which changes compute again (an implicit apply) and which only redraw.
TEST_F(CurvatureControllerTest, ChangesThatComputeAgainAndChangesThatRedraw) {
    Open({AddArc()});
    ASSERT_EQ(m_op->Execute(0), 0);
    ASSERT_EQ(m_op->GetResults().size(), 1u);
    // Kept to compare addresses later: the same pointer means that the result was not replaced.
    const HevKrAnalysisResult* computed = m_op->GetResults()[0].Get();
    struct Case {
        const char16_t* name;
        double value;
        bool applies;
        bool suggests;
    };
    // A new Type turns SuggestScale on as well as applying. The SuggestScale row posts the value 0
    // and still ends with true, so a change of that parameter acts as a request whatever value it
    // carries. Scale, inversion and display mode leave the apply count at 0.
    const Case cases[] = {
        {u"Type", 1, true, true},          {u"SuggestScale", 0, true, true},
        {u"NumberGraphs", 5, true, false}, {u"NumberPoints", 12, true, false},
        {u"Invert", 1, false, false},      {u"DisplayMode", 1, false, false},
        {u"ScalingFactor", 3000, false, false}, {u"Input", 0, true, false},
    };
    for (const Case& c : cases) {
        const std::string what = CurvatureTestN(c.name);
        // Cleared without a notice in each round, so that a flag left on by the Type row cannot
        // pass for the result of a later row.
        Group()->SetBool(CurvatureTestW(u"SuggestScale"), false);
        m_control->applies = 0;
        HevKrParValue* value = Value(c.name);
        // A parameter that is not a HevKrParUIValue gets no new value here, only the change notice
        // below.
        if (value != nullptr) {
            switch (value->GetKind()) {
                case HevKrParKindBool: value->SetBool(c.value != 0); break;
                case HevKrParKindInt: value->SetInt(static_cast<int>(c.value)); break;
                default: value->SetDouble(c.value); break;
            }
        }
        Change(c.name);
        EXPECT_EQ(m_control->applies, c.applies ? 1 : 0) << what;
        EXPECT_EQ(Group()->GetBool(CurvatureTestW(u"SuggestScale")), c.suggests) << what;
        EXPECT_EQ(m_list->GetBool(CurvatureTestW(u"SuggestScale")), c.suggests) << what;
        ASSERT_EQ(m_op->GetResults().size(), 1u) << what;
        // This holds for the applying rows too: the controller asks for a new computation but does
        // not replace the result itself while handling the change.
        EXPECT_EQ(m_op->GetResults()[0].Get(), computed) << what << ": computed again";
    }
}

TEST_F(CurvatureControllerTest, TheDirectionsAreNeverBothOff) {
    Open();
    struct Case {
        const char16_t* switched;
        bool u, v, uAfter, vAfter;
    };
    // The first two flags are the state before the switch, the last two the state after. With only
    // U on, switching U off must turn V on. With both on, switching U off leaves V as it was.
    const Case cases[] = {
        {u"DirectionU", true, false, false, true},
        {u"DirectionV", false, true, true, false},
        {u"DirectionU", true, true, false, true},
        {u"DirectionV", true, true, true, false},
    };
    for (const Case& c : cases) {
        // The start state is set without notices, so the controller cannot correct it before the
        // switch under test.
        Group()->SetBool(CurvatureTestW(u"DirectionU"), c.u);
        Group()->SetBool(CurvatureTestW(u"DirectionV"), c.v);
        m_control->applies = 0;
        SetBool(c.switched, false);
        const std::string what = CurvatureTestN(c.switched) + (c.u ? " U" : "") + (c.v ? " V" : "");
        EXPECT_EQ(m_list->GetBool(CurvatureTestW(u"DirectionU")), c.uAfter) << what;
        EXPECT_EQ(m_list->GetBool(CurvatureTestW(u"DirectionV")), c.vAfter) << what;
        // One apply is expected even in the rows where the controller changes the second direction
        // itself.
        EXPECT_EQ(m_control->applies, 1) << what;
    }
}

TEST_F(CurvatureControllerTest, TheColoursFollowEachOther) {
    Open();
    CurvatureColourNotices notices;
    // Subscribed after Open, so notices sent during the opening are not counted.
    notices.Subscribe(m_op.Get(), HevKrAnalysisOperator::ColorChangeEvent(), &CurvatureColourNotices::On, 0);
    // Each component gets its own value, 40, 41 and 42, so a copy that mixes up the positions
    // would show.
    for (int i = 0; i < 3; ++i) Group()->SetIntAt(CurvatureTestW(u"IndividualColor"), i, 40 + i);
    SetBool(u"IndColor", true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_list->GetIntAt(CurvatureTestW(u"CurvatureColor"), i), 40 + i);
    // Switched off without a notice. The colour change posted below has to turn it on again, which
    // is checked after the copy.
    Group()->SetBool(CurvatureTestW(u"IndColor"), false);
    for (int i = 0; i < 3; ++i) Group()->SetIntAt(CurvatureTestW(u"CurvatureColor"), i, 90 + i);
    Change(u"CurvatureColor");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_list->GetIntAt(CurvatureTestW(u"IndividualColor"), i), 90 + i);
    EXPECT_TRUE(m_list->GetBool(CurvatureTestW(u"IndColor")));
    // One notice for each posted change: IndColor, then CurvatureColor. The silent setter calls
    // add none.
    EXPECT_EQ(notices.count, 2);
    SetBool(u"Invert", true);
    EXPECT_EQ(notices.count, 2);
    notices.UnsubscribeAll();
}

// A build operator of another class: no scale write-back, nothing of the
// operator touched.
TEST_F(CurvatureControllerTest, AnotherOperatorGetsNoScaleWriteBack) {
    Open();
    auto other = HevKrMakeRef<RynDeviationOperator>();
    // Swapped in after Open, so the controller has started normally and only the following edit
    // meets the other operator.
    m_control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(other.Get()));
    const double stored = D(u"CurvatureScalingFactor");
    // The added 123 makes the shown scale differ from the stored one, so a write-back could not go
    // unnoticed.
    SetDouble(u"ScalingFactor", stored + 123);
    EXPECT_DOUBLE_EQ(D(u"CurvatureScalingFactor"), stored);
}

TEST_F(CurvatureControllerTest, ValuesOutsideTheRangesAreRefused) {
    Open();
    ASSERT_NE(m_window, nullptr);
    struct Case {
        const char16_t* name;
        const char* text;
        bool taken;
    };
    // The rows sit at or beyond the limits: 4 is just under the minimum of 5 points, 100 graphs is
    // the maximum itself and 101 is past it. A scale of 0 is below 1e-6 and 2e10 is above 1e10.
    // The accepted rows show that valid text still gets through after a refusal.
    const Case cases[] = {
        {u"NumberPoints", "0", false},    {u"NumberPoints", "1000000000", false},
        {u"NumberPoints", "4", false},    {u"NumberPoints", "30", true},
        {u"NumberGraphs", "0", false},    {u"NumberGraphs", "101", false},
        {u"NumberGraphs", "100", true},   {u"ScalingFactor", "0", false},
        {u"ScalingFactor", "-5", false},  {u"ScalingFactor", "2e10", false},
        {u"ScalingFactor", "400", true},
    };
    int line = 0;
    for (const Case& c : cases) {
        const std::string name = CurvatureTestN(c.name);
        const std::string what = name + "=" + c.text;
        HevKrParUIValue* value = Value(c.name);
        ASSERT_NE(value, nullptr) << what;
        // Reads either kind as a double, so that one set of comparisons serves the integer counts
        // and the scale.
        const auto number = [value] {
            return value->GetKind() == HevKrParKindInt ? static_cast<double>(value->GetInt()) : value->GetDouble();
        };
        const double before = number();
        // Several rows use the same name, so the log is emptied each time. Otherwise an entry from
        // an earlier refusal would satisfy the search below.
        zh::ClearInputLog();
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.source = "curvature-ranges";
        item.line = ++line;
        item.name = name;
        item.value = c.text;
        EXPECT_EQ(m_window->OnDialogItem(item), c.taken) << what;
        if (c.taken) {
            EXPECT_DOUBLE_EQ(number(), std::stod(c.text)) << what;
            continue;
        }
        // Compared exactly, because a refused value must leave the old one untouched and not be
        // clamped: 101 graphs must not become 100.
        EXPECT_EQ(number(), before) << what;
        EXPECT_GE(number(), value->GetMinimum()) << what;
        EXPECT_LE(number(), value->GetMaximum()) << what;
        bool logged = false;
        // A refusal must also leave a log entry that names the parameter.
        for (const std::string& entry : zh::InputLog()) {
            logged = logged || entry.find(name) != std::string::npos;
        }
        EXPECT_TRUE(logged) << what;
    }
}

// Stands outside the fixture because it needs a list built by hand: one without the input and both
// stored scales, and with a mode of the wrong kind.
TEST(CurvatureControllerBadListTest, MissingOrMistypedValuesLeaveTheirRulesOut) {
    auto list = HevKrMakeRef<HevKrParList>(u"HevKrCurvature", 14);
    // A double here, while the operator's own list takes AddOnMode as an integer. The controller
    // must cope with the kind as well as with the absent names.
    auto mode = HevKrMakeRef<HevKrParValue>(HevKrWString(u"AddOnMode"), HevKrParKindDouble);
    mode->SetDouble(1.0);
    list->AddParameter(mode);
    auto scale = HevKrMakeRef<HevKrParValue>(HevKrWString(u"ScalingFactor"), HevKrParKindDouble);
    scale->SetDouble(7.0);
    list->AddParameter(scale);
    auto dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorCurvature"), CurvatureTestW(u"Curvature"), false);
    auto control = HevKrMakeRef<CountingCurvatureCtrl>(list.Get());
    auto op = HevKrMakeRef<RynCurvatureOperator>();
    controller_dialog_test::Assemble(*dialog, *control, op.Get());
    HevKrParUI* group = control->GetParameterList().Get();
    ASSERT_NE(group, nullptr);
    controller_dialog_test::PostSetUp(group);
    // Posts both changes so that the mode rule and the scale rule each run without the values they
    // depend on.
    for (const char16_t* name : {u"AddOnMode", u"ScalingFactor"}) {
        // A parameter that the group does not have is passed over, so the test does not require
        // the mistyped one to be shown.
        if (HevKrRefPtr<HevKrParBase> parameter = group->FindParameter(CurvatureTestW(name))) {
            controller_dialog_test::PostChange(group, parameter.Get());
        }
    }
    // Without the stored scales the shown one is left as it is.
    EXPECT_DOUBLE_EQ(list->GetDouble(CurvatureTestW(u"ScalingFactor")), 7.0);
    EXPECT_FALSE(group->FindParameter(CurvatureTestW(u"Input")));
    // Done by hand, since there is no fixture TearDown to do it.
    dialog->Disconnect();
}

}  // namespace
