// The deviation controller over the deviation operator's own list, in a
// dialog assembled as its dialog definition assembles it: every name it
// reaches exists with the kind it uses, the group's ranges and inputs, the
// order of the two inputs (a surface input changes places with a curve
// reference), the number of graphs following the number of points, the
// directions never both off, display values that redraw without a new
// computation, the colour sync, and values outside the ranges refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "features/other/RynCurvatureOperator.h"
#include "features/other/RynDeviationOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIDeviationCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/ui/zh_input.h"

namespace {

HevKrWString DeviationTestW(const char16_t* text) { return HevKrWString(text); }
std::string DeviationTestN(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

// The controller with a count of the implicit applies it asks for.
class CountingDeviationCtrl : public RynUIDeviationCtrl {
public:
    using RynUIDeviationCtrl::RynUIDeviationCtrl;
    void MarkUndoStep(const char* key) override {
        ++applies;
        RynUIDeviationCtrl::MarkUndoStep(key);
    }
    int applies = 0;
};

// Counts the colour-change notices of an analysis operator.
class DeviationColourNotices : public HevKrEventSubscriber {
public:
    void On(HevKrAnalysisOperator::ColorChangeEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

class DeviationControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        m_op = HevKrMakeRef<RynDeviationOperator>();
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorDeviation"), DeviationTestW(u"Deviation"), false);
        m_control = HevKrMakeRef<CountingDeviationCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorDeviationDlgWnd"));
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
    }
    void TearDown() override { m_dialog->Disconnect(); }

    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(DeviationTestW(name)).Get());
    }
    HevKrParUISelInfo* Selection(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(DeviationTestW(name)).Get());
    }
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(DeviationTestW(name));
        ASSERT_TRUE(parameter) << DeviationTestN(name);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(DeviationTestW(name), value);
        Change(name);
    }
    void SetInt(const char16_t* name, int value) {
        Group()->SetInt(DeviationTestW(name), value);
        Change(name);
    }
    // The objects as the picks of the input, without a change sent.
    void Fill(const char16_t* name, const std::vector<const CRhinoObject*>& objects) {
        HevKrParUISelInfo* input = Selection(name);
        ASSERT_NE(input, nullptr) << DeviationTestN(name);
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (const CRhinoObject* object : objects) {
            ASSERT_NE(object, nullptr);
            infos.push_back(HevKrFeatureInfo::FromObject(object));
        }
        input->SetFeatureInfos(infos);
        input->RestoreBReps();
    }
    // The serial numbers of the objects an input holds, in order.
    std::vector<unsigned> Serials(const char16_t* name) const {
        std::vector<unsigned> out;
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : Selection(name)->GetFeatureInfos(false, false)) {
            out.push_back(info && info->GetObject() != nullptr ? info->GetObject()->RuntimeSerialNumber() : 0u);
        }
        return out;
    }
    const CRhinoObject* AddFace(double z, double half = 5) {
        ON_Plane plane = ON_Plane::World_xy;
        plane.origin = ON_3dPoint(0, 0, z);
        plane.UpdateEquation();
        auto* surface = new ON_PlaneSurface(plane);
        surface->SetExtents(0, ON_Interval(-half, half), true);
        surface->SetExtents(1, ON_Interval(-half, half), true);
        ON_Surface* handed = surface;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(handed));
        return Doc()->AddBrepObject(*brep);
    }
    const CRhinoObject* AddCurve(double z) { return AddLine(ON_3dPoint(-4, 0, z), ON_3dPoint(4, 0, z)); }
    static unsigned Serial(const CRhinoObject* object) { return object->RuntimeSerialNumber(); }

    HevKrRefPtr<RynDeviationOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<CountingDeviationCtrl> m_control;
    HevKrUiDlgHeadless* m_window = nullptr;
};

// Against the tolerant look-ups: a name missing from the list, or there in
// another kind, would switch its rule off without a word.
TEST_F(DeviationControllerTest, EveryNameTheControllerUsesExistsWithItsKind) {
    HevKrRefPtr<HevKrParList> fresh;
    m_op->CreateParameterList(fresh);
    for (const char16_t* name : RynUIDeviationCtrl::GetLinkedNames()) {
        EXPECT_TRUE(fresh->FindParameter(DeviationTestW(name))) << "the operator has no " << DeviationTestN(name);
        EXPECT_TRUE(Group()->FindParameter(DeviationTestW(name))) << "the group has no " << DeviationTestN(name);
    }
    ExpectLookedUpNamesIn(*Group(), RynUIDeviationCtrl::GetLookedUpNames());
    EXPECT_EQ(Group()->GetName(), DeviationTestW(u"RynDeviation"));
    EXPECT_TRUE(Group()->storeSettings);
}

TEST_F(DeviationControllerTest, TheGroupCarriesTheRangesStorageAndInputsOfTheDialog) {
    struct Range {
        const char16_t* name;
        double minimum, maximum, step;
    };
    for (const Range& r : {Range{u"NumberGraphs", 1, 100, 1}, Range{u"NumberPoints", 5, 100, 1},
                           Range{u"ScalingFactor", 1e-6, 1000, 1}}) {
        HevKrParUIValue* value = Value(r.name);
        ASSERT_NE(value, nullptr) << DeviationTestN(r.name);
        EXPECT_DOUBLE_EQ(value->GetMinimum(), r.minimum) << DeviationTestN(r.name);
        EXPECT_DOUBLE_EQ(value->GetMaximum(), r.maximum) << DeviationTestN(r.name);
        EXPECT_DOUBLE_EQ(value->GetStepSize(), r.step) << DeviationTestN(r.name);
    }
    for (const char16_t* name :
         {u"NumberGraphs", u"NumberPoints", u"NormalDirection", u"ShowMin", u"ShowMax", u"DisplayMode"}) {
        ASSERT_NE(Value(name), nullptr) << DeviationTestN(name);
        EXPECT_EQ(Value(name)->GetDisplayHint(), 2) << DeviationTestN(name);
    }
    struct Input {
        const char16_t* name;
        const char16_t* prompt;
        int maximum;
        std::vector<int> accepted;
        std::vector<int> refused;
    };
    const Input inputs[] = {
        {u"Input", u"SelectInput", 1, {HevKrSelectEdge, HevKrSelectCurve, HevKrSelectSurface}, {HevKrSelectMesh}},
        {u"Reference", u"SelectReference", 0, {HevKrSelectEdge, HevKrSelectCurve, HevKrSelectSurface, HevKrSelectMesh},
         {HevKrSelectPoint}},
    };
    for (const Input& expected : inputs) {
        const std::string name = DeviationTestN(expected.name);
        HevKrParUISelInfo* input = Selection(expected.name);
        ASSERT_NE(input, nullptr) << name;
        EXPECT_EQ(input->GetPrompt(), DeviationTestW(expected.prompt)) << name;
        EXPECT_EQ(input->GetMinimumCount(), 1) << name;
        EXPECT_EQ(input->GetMaximumCount(), expected.maximum) << name;
        for (int type : expected.accepted) {
            EXPECT_TRUE(input->IsAllowedType(type)) << name << " type " << type;
        }
        for (int type : expected.refused) {
            EXPECT_FALSE(input->IsAllowedType(type)) << name << " type " << type;
        }
        EXPECT_TRUE(input->IsItemMarkingOff()) << name;
        EXPECT_TRUE(input->GetSelectionFlag()) << name;
        EXPECT_TRUE(input->GetShortcutFlag()) << name;
        ASSERT_NE(m_control->GetSelectionRequest(), nullptr);
        EXPECT_GE(m_control->GetSelectionRequest()->IndexOfInput(input), 0) << name;
    }
}

// Opened without objects: preview and OK are wanted on, the input's pick
// starts, nothing is applied.
TEST_F(DeviationControllerTest, OpeningWithoutObjectsStartsThePickOfTheInput) {
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    ASSERT_NE(m_control->GetSelectionRequest(), nullptr);
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), Selection(u"Input"));
    EXPECT_EQ(m_control->applies, 0);
}

// The order of the two inputs as the base validates the selection: of a
// surface and a curve, the curve always ends up as the input.
TEST_F(DeviationControllerTest, ASurfaceInputChangesPlacesWithACurveReference) {
    struct Case {
        const char* what;
        bool inputIsSurface;
        bool referenceIsSurface;
        bool swapped;
    };
    const Case cases[] = {
        {"surface input, curve reference", true, false, true},
        {"curve input, surface reference", false, true, false},
        {"curve input, curve reference", false, false, false},
        {"surface input, surface reference", true, true, false},
    };
    double z = 0;
    for (const Case& c : cases) {
        const CRhinoObject* input = c.inputIsSurface ? AddFace(z += 10) : AddCurve(z += 10);
        const CRhinoObject* reference = c.referenceIsSurface ? AddFace(z += 10) : AddCurve(z += 10);
        Fill(u"Input", {input});
        Fill(u"Reference", {reference});
        EXPECT_TRUE(m_control->ValidateSelection()) << c.what;
        const unsigned first = Serial(c.swapped ? reference : input);
        const unsigned second = Serial(c.swapped ? input : reference);
        EXPECT_EQ(Serials(u"Input"), std::vector<unsigned>{first}) << c.what;
        EXPECT_EQ(Serials(u"Reference"), std::vector<unsigned>{second}) << c.what;
        // The operator's list follows the group.
        auto* operatorInput = dynamic_cast<HevKrFeatureInput*>(m_list->FindParameter(DeviationTestW(u"Input")).Get());
        ASSERT_NE(operatorInput, nullptr);
        ASSERT_EQ(operatorInput->GetFeatureInfos(false, false).size(), 1u) << c.what;
        EXPECT_EQ(operatorInput->GetFeatureInfos(false, false)[0]->GetObject()->RuntimeSerialNumber(), first)
            << c.what;
    }
    // Picked in that order, the reference's pick swaps them and applies.
    const CRhinoObject* face = AddFace(z += 10);
    const CRhinoObject* curve = AddCurve(z += 10);
    Fill(u"Input", {face});
    Fill(u"Reference", {curve});
    m_control->applies = 0;
    Change(u"Reference");
    EXPECT_EQ(Serials(u"Input"), std::vector<unsigned>{Serial(curve)});
    EXPECT_EQ(Serials(u"Reference"), std::vector<unsigned>{Serial(face)});
    EXPECT_EQ(m_control->applies, 1);
}

// The picks and the implicit apply: a complete selection applies; two
// objects in "Input" or no reference leave the analysis unapplied.
TEST_F(DeviationControllerTest, OnlyACompleteSelectionIsApplied) {
    struct Case {
        const char* what;
        int inputs;
        int references;
        bool valid;
    };
    const Case cases[] = {
        {"one input, one reference", 1, 1, true},
        {"one input, two references", 1, 2, true},
        {"two inputs", 2, 1, false},
        {"no reference", 1, 0, false},
        {"no input", 0, 1, false},
    };
    double z = 0;
    for (const Case& c : cases) {
        std::vector<const CRhinoObject*> inputs, references;
        for (int i = 0; i < c.inputs; ++i) inputs.push_back(AddCurve(z += 1));
        for (int i = 0; i < c.references; ++i) references.push_back(AddFace(z += 1));
        Fill(u"Input", inputs);
        Fill(u"Reference", references);
        EXPECT_EQ(m_control->ValidateSelection(), c.valid) << c.what;
        m_control->applies = 0;
        Change(u"Reference");
        EXPECT_EQ(m_control->applies, c.valid ? 1 : 0) << c.what;
    }
}

// A picked input moves the pick on to the reference, and applies only once
// the reference is there too.
TEST_F(DeviationControllerTest, APickedInputMovesOnToTheReference) {
    Fill(u"Input", {AddCurve(1)});
    Change(u"Input");
    EXPECT_EQ(m_control->applies, 0);
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), Selection(u"Reference"));
    Fill(u"Reference", {AddFace(3)});
    Change(u"Input");
    EXPECT_EQ(m_control->applies, 1);
}

TEST_F(DeviationControllerTest, TheDirectionsAreNeverBothOff) {
    struct Case {
        const char16_t* switched;
        bool u, v;  // before; the switched one is then turned off
        bool uAfter, vAfter;
    };
    const Case cases[] = {
        {u"DirectionU", true, false, false, true},
        {u"DirectionV", false, true, true, false},
        {u"DirectionU", true, true, false, true},
        {u"DirectionV", true, true, true, false},
    };
    for (const Case& c : cases) {
        Group()->SetBool(DeviationTestW(u"DirectionU"), c.u);
        Group()->SetBool(DeviationTestW(u"DirectionV"), c.v);
        m_control->applies = 0;
        SetBool(c.switched, false);
        const std::string what = DeviationTestN(c.switched) + (c.u ? " U" : "") + (c.v ? " V" : "");
        EXPECT_EQ(Group()->GetBool(DeviationTestW(u"DirectionU")), c.uAfter) << what;
        EXPECT_EQ(Group()->GetBool(DeviationTestW(u"DirectionV")), c.vAfter) << what;
        EXPECT_EQ(m_list->GetBool(DeviationTestW(u"DirectionU")), c.uAfter) << what;
        EXPECT_EQ(m_list->GetBool(DeviationTestW(u"DirectionV")), c.vAfter) << what;
        EXPECT_EQ(m_control->applies, 1) << what;
    }
}

TEST_F(DeviationControllerTest, TheNumberOfGraphsFollowsTheNumberOfPoints) {
    SetInt(u"NumberPoints", 20);
    EXPECT_EQ(Group()->GetInt(DeviationTestW(u"NumberGraphs")), 20);
    EXPECT_EQ(m_list->GetInt(DeviationTestW(u"NumberGraphs")), 20);
    EXPECT_EQ(m_control->applies, 1);
    // A number of graphs of its own is taken back to the number of points.
    SetInt(u"NumberGraphs", 7);
    EXPECT_EQ(Group()->GetInt(DeviationTestW(u"NumberGraphs")), 20);
    EXPECT_EQ(m_control->applies, 2);
    m_control->applies = 0;
    SetBool(u"NormalDirection", true);
    EXPECT_EQ(m_control->applies, 1);
}

// A line above a plate: the labels, the scale and the display mode redraw
// the result the last computation made, without computing again.
TEST_F(DeviationControllerTest, DisplayValuesRedrawWithoutANewComputation) {
    Fill(u"Input", {AddLine(ON_3dPoint(-3, 0, 2), ON_3dPoint(3, 0, 2))});
    Fill(u"Reference", {AddFace(0)});
    ASSERT_EQ(m_op->Execute(0), 0);
    ASSERT_EQ(m_op->GetResults().size(), 1u);
    const HevKrAnalysisResult* computed = m_op->GetResults()[0].Get();
    EXPECT_TRUE(m_op->GetLabels().empty());
    m_control->applies = 0;
    SetBool(u"ShowMax", true);
    ASSERT_EQ(m_op->GetLabels().size(), 1u);
    EXPECT_EQ(std::string(m_op->GetLabels()[0].GetData()), "Max: 2.0000");
    SetBool(u"ShowMin", true);
    EXPECT_EQ(m_op->GetLabels().size(), 2u);
    Group()->SetDouble(DeviationTestW(u"ScalingFactor"), 5.0);
    Change(u"ScalingFactor");
    SetInt(u"DisplayMode", 1);
    EXPECT_EQ(m_control->applies, 0);
    ASSERT_EQ(m_op->GetResults().size(), 1u);
    EXPECT_EQ(m_op->GetResults()[0].Get(), computed) << "the result was computed again";
    SetBool(u"ShowMax", false);
    SetBool(u"ShowMin", false);
    EXPECT_TRUE(m_op->GetLabels().empty());
}

// The colour sync and the colour-change notice of the analysis.
TEST_F(DeviationControllerTest, TheColoursFollowEachOther) {
    DeviationColourNotices notices;
    notices.Subscribe(m_op.Get(), HevKrAnalysisOperator::ColorChangeEvent(), &DeviationColourNotices::On, 0);
    const auto colour = [this](const char16_t* name) {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i) out.push_back(Group()->GetIntAt(DeviationTestW(name), i));
        return out;
    };
    const auto set = [this](const char16_t* name, int r, int g, int b) {
        Group()->SetIntAt(DeviationTestW(name), 0, r);
        Group()->SetIntAt(DeviationTestW(name), 1, g);
        Group()->SetIntAt(DeviationTestW(name), 2, b);
    };
    // "IndColor" on takes the analysis's own colour.
    set(u"IndividualColor", 10, 20, 30);
    SetBool(u"IndColor", true);
    EXPECT_EQ(colour(u"DeviationColor"), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(notices.count, 1);
    // A new drawing colour becomes the own colour and switches it on.
    Group()->SetBool(DeviationTestW(u"IndColor"), false);
    set(u"DeviationColor", 200, 100, 50);
    Change(u"DeviationColor");
    EXPECT_EQ(colour(u"IndividualColor"), (std::vector<int>{200, 100, 50}));
    EXPECT_TRUE(Group()->GetBool(DeviationTestW(u"IndColor")));
    EXPECT_EQ(m_list->GetIntAt(DeviationTestW(u"IndividualColor"), 0), 200);
    EXPECT_EQ(notices.count, 2);
    // "IndColor" off copies nothing of the own colour: the analysis draws in
    // the global colour again. A label switch sends no colour notice.
    set(u"IndividualColor", 1, 2, 3);
    SetBool(u"IndColor", false);
    EXPECT_NE(colour(u"DeviationColor"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(colour(u"IndividualColor"), (std::vector<int>{1, 2, 3}));
    SetBool(u"ShowMin", true);
    EXPECT_EQ(notices.count, 3);
    EXPECT_EQ(m_control->applies, 0);
    notices.UnsubscribeAll();
}

// A build operator of another class: the colour sync still runs, the
// operator is left alone.
TEST_F(DeviationControllerTest, AnotherOperatorIsLeftAlone) {
    auto other = HevKrMakeRef<RynCurvatureOperator>();
    m_control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(other.Get()));
    Group()->SetIntAt(DeviationTestW(u"DeviationColor"), 0, 77);
    Change(u"DeviationColor");
    EXPECT_EQ(Group()->GetIntAt(DeviationTestW(u"IndividualColor"), 0), 77);
    SetBool(u"ShowMax", true);
    EXPECT_TRUE(other->GetLabels().empty());
    controller_dialog_test::PostSetUp(Group());
    EXPECT_EQ(m_control->applies, 0);
}

// Values outside the controller's ranges, as a macro's "set" gives them:
// refused and logged, the value unchanged.
TEST_F(DeviationControllerTest, ValuesOutsideTheRangesAreRefused) {
    ASSERT_NE(m_window, nullptr);
    struct Case {
        const char16_t* name;
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        {u"NumberPoints", "0", false},        {u"NumberPoints", "1000000000", false},
        {u"NumberPoints", "4", false},        {u"NumberPoints", "101", false},
        {u"NumberPoints", "5", true},         {u"NumberPoints", "100", true},
        {u"NumberGraphs", "0", false},        {u"NumberGraphs", "101", false},
        {u"ScalingFactor", "0", false},       {u"ScalingFactor", "-1", false},
        {u"ScalingFactor", "1000.5", false},  {u"ScalingFactor", "0.5", true},
    };
    int line = 0;
    for (const Case& c : cases) {
        const std::string name = DeviationTestN(c.name);
        const std::string what = name + "=" + c.text;
        HevKrParUIValue* value = Value(c.name);
        ASSERT_NE(value, nullptr) << what;
        const auto number = [value] {
            return value->GetKind() == HevKrParKindInt ? static_cast<double>(value->GetInt()) : value->GetDouble();
        };
        const double before = number();
        zh::ClearInputLog();
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.source = "deviation-ranges";
        item.line = ++line;
        item.name = name;
        item.value = c.text;
        EXPECT_EQ(m_window->OnDialogItem(item), c.taken) << what;
        if (c.taken) {
            EXPECT_DOUBLE_EQ(number(), std::stod(c.text)) << what;
            continue;
        }
        EXPECT_EQ(number(), before) << what;
        EXPECT_GE(number(), value->GetMinimum()) << what;
        EXPECT_LE(number(), value->GetMaximum()) << what;
        bool logged = false;
        for (const std::string& entry : zh::InputLog()) {
            logged = logged || entry.find(name) != std::string::npos;
        }
        EXPECT_TRUE(logged) << what;
    }
}

// A list that misses values or holds one of another kind (a stored
// analysis of an older or damaged file): the controller leaves those rules
// out, answers an incomplete selection and changes nothing it cannot find.
TEST(DeviationControllerBadListTest, MissingOrMistypedValuesLeaveTheirRulesOut) {
    auto list = HevKrMakeRef<HevKrParList>(u"HevKrDeviation", 14);
    auto points = HevKrMakeRef<HevKrParValue>(HevKrWString(u"NumberPoints"), HevKrParKindDouble);
    points->SetDouble(12.5);
    list->AddParameter(points);
    auto input = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Input"), HevKrParKindInt);
    list->AddParameter(input);
    auto dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorDeviation"), DeviationTestW(u"Deviation"), false);
    auto control = HevKrMakeRef<CountingDeviationCtrl>(list.Get());
    auto op = HevKrMakeRef<RynDeviationOperator>();
    controller_dialog_test::Assemble(*dialog, *control, op.Get());
    HevKrParUI* group = control->GetParameterList().Get();
    ASSERT_NE(group, nullptr);
    controller_dialog_test::PostSetUp(group);
    EXPECT_FALSE(control->ValidateSelection());
    for (const char16_t* name : {u"NumberPoints", u"Input"}) {
        if (HevKrRefPtr<HevKrParBase> parameter = group->FindParameter(DeviationTestW(name))) {
            controller_dialog_test::PostChange(group, parameter.Get());
        }
    }
    EXPECT_FALSE(group->FindParameter(DeviationTestW(u"Reference")));
    EXPECT_FALSE(group->FindParameter(DeviationTestW(u"NumberGraphs")));
    EXPECT_DOUBLE_EQ(list->GetDouble(DeviationTestW(u"NumberPoints")), 12.5);
    dialog->Disconnect();
}

}  // namespace
