// The flange controller over a flange operator on a stand-in document: the
// group it builds (against the operator's own list, so a misspelt name fails
// instead of switching a rule off), the ranges and the tolerance bindings,
// what a target, a support and the flange modes switch, and the length and
// angle laws with the tool array.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "features/surface/RynFlangeOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIFlangeCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrSelectionRequest.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "platform/win/win_api.h"

namespace {

constexpr double kFlangePi = 3.141592653589793;

std::string FlangeCtrlNarrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

// The controller, counting the undo steps it asks for.
class CountingFlangeCtrl : public RynUIFlangeCtrl {
public:
    CountingFlangeCtrl(HevKrParList* list, bool edit) : RynUIFlangeCtrl(list, edit) {}
    void MarkUndoStep(const char* key) override {
        ++undoSteps;
        RynUIFlangeCtrl::MarkUndoStep(key);
    }
    int undoSteps = 0;
};

class FlangeControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        zh::ResetInputState();
        m_op = HevKrMakeRef<RynFlangeOperator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
    }
    void TearDown() override {
        zh::ResetInputState();
        if (m_dialog) {
            m_dialog->Disconnect();
        }
    }
    void Make(bool edit = false) {
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorFlange"), HevKrWString(u"Flange"), edit);
        m_control = HevKrMakeRef<CountingFlangeCtrl>(m_list.Get(), edit);
        m_control->SetMessageGroup(HevKrString("ZorFlangeDlgWnd"));
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParBase* Find(const char16_t* name) const { return Group()->FindParameter(HevKrWString(name)).Get(); }
    HevKrParUIValue* Value(const char16_t* name) const { return dynamic_cast<HevKrParUIValue*>(Find(name)); }
    double Double(const char16_t* name) const { return Group()->GetDouble(HevKrWString(name)); }
    int Int(const char16_t* name) const { return Group()->GetInt(HevKrWString(name)); }
    bool Bool(const char16_t* name) const { return Group()->GetBool(HevKrWString(name)); }
    bool Enabled(const char16_t* name) const {
        HevKrParUIValue* value = Value(name);
        EXPECT_NE(value, nullptr) << FlangeCtrlNarrow(name);
        return value != nullptr && value->IsEnabled();
    }
    void Post(HevKrParBase* parameter, int mode = 0) {
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter, mode, 0, 0, false);
    }
    void ChangeDouble(const char16_t* name, double value) {
        Group()->SetDouble(HevKrWString(name), value);
        Post(Find(name));
    }
    void ChangeInt(const char16_t* name, int value) {
        Group()->SetInt(HevKrWString(name), value);
        Post(Find(name));
    }
    void ChangeBool(const char16_t* name, bool value) {
        Group()->SetBool(HevKrWString(name), value);
        Post(Find(name));
    }
    // The object (or one of its edges) picked into the group's input.
    void Pick(const char16_t* name, const CRhinoObject* object, int edge = -1) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(Find(name));
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(edge < 0 ? HevKrFeatureInfo::FromObject(object).Get()
                                      : HevKrFeatureInfo::FromComponent(
                                            object, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, edge))
                                            .Get());
        input->AddBRepAccess(item.Get());
        Post(input);
    }
    void Unpick(const char16_t* name) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(Find(name));
        ASSERT_NE(input, nullptr);
        input->RemoveAllBRepAccesses();
        Post(input);
    }
    // The plate [0, 100] x [0, 60] at z = 0 as one face; the index of its
    // edge y = 0.
    const CRhinoObject* AddPlate(int& edge) {
        ON_PlaneSurface surface(ON_Plane::World_xy);
        surface.SetExtents(0, ON_Interval(0, 100), true);
        surface.SetExtents(1, ON_Interval(0, 60), true);
        ON_NurbsSurface nurbs;
        surface.GetNurbForm(nurbs);
        ON_Brep brep;
        brep.NewFace(nurbs);
        edge = -1;
        for (int i = 0; i < brep.m_E.Count(); ++i) {
            const ON_BrepEdge& e = brep.m_E[i];
            if (e.PointAt(e.Domain().Mid()).DistanceTo(ON_3dPoint(50, 0, 0)) < 1e-6) {
                edge = i;
            }
        }
        return Doc()->AddBrepObject(brep);
    }
    HevKrParArray* Tools() const { return dynamic_cast<HevKrParArray*>(Find(u"FlangeToolParArray")); }
    HevKrRefPtr<HevKrParList> Tool(int index) const {
        HevKrRefPtr<HevKrParList> element;
        if (Tools() != nullptr) {
            Tools()->GetElement(index, element);
        }
        return element;
    }
    // A curve picked as flange curve and two tools inserted after the last
    // one, as the end gauge's menu inserts them.
    void TwoTools() {
        Pick(u"FlangeCurve", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)));
        ChangeBool(u"FlangeToolInsertEnd", true);
        ChangeBool(u"FlangeToolInsertEnd", true);
        ASSERT_NE(Tools(), nullptr);
        ASSERT_EQ(Tools()->GetCount(), 2);
    }

    HevKrRefPtr<RynFlangeOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<CountingFlangeCtrl> m_control;
    HevKrUiDlgHeadless* m_window = nullptr;
};

}  // namespace

// The group as the dialog and its tools need it, listed by hand: the
// values that only the dialog has with their kinds, a choice of the linked
// operator values, and every name the reactions look up.
TEST_F(FlangeControllerTest, TheGroupHoldsTheListedValuesAndTheOperatorHasEveryLinkedName) {
    Make();
    EXPECT_EQ(Group()->GetName(), HevKrWString(u"RynFlange"));
    EXPECT_EQ(m_control->GetKindCode(), 4);
    EXPECT_TRUE(HevKrIsA<HevKrUIControl>(m_control.Get()));
    for (const char16_t* name : RynUIFlangeCtrl::GetLinkedNames()) {
        HevKrRefPtr<HevKrParBase> child;
        m_list->FindChild(HevKrWString(name), child);
        EXPECT_TRUE(child) << "the operator has no " << FlangeCtrlNarrow(name);
    }
    for (const char16_t* name : RynUIFlangeCtrl::GetLookedUpNames()) {
        EXPECT_NE(Find(name), nullptr) << "the group has no " << FlangeCtrlNarrow(name);
    }
    const struct {
        const char16_t* name;
        int kind;
    } dialogValues[] = {
        {u"AdaptNormals", 0},       {u"FlangeToolInsertStart", 0}, {u"FlangeToolInsertEnd", 0},
        {u"FlangeToolDeleteAll", 0}, {u"OrderToolSupport", 10},     {u"TabPage", 1},
        {u"GlobalPointTolPar", 3},  {u"GlobalNormalTolPar", 3},    {u"GlobalWidthTolPar", 3},
        {u"GetTolerances", 0},      {u"OvercrowningInvert", 0},    {u"OvercrowningOrder", 1},
    };
    for (const auto& v : dialogValues) {
        HevKrParUIValue* value = Value(v.name);
        ASSERT_NE(value, nullptr) << FlangeCtrlNarrow(v.name);
        EXPECT_EQ(value->GetKind(), v.kind) << FlangeCtrlNarrow(v.name);
    }
    EXPECT_FALSE(Value(u"OrderToolSupport")->IsVisible());
    EXPECT_EQ(Int(u"TabPage"), 0);
    EXPECT_FALSE(Bool(u"GetTolerances"));
    for (const char16_t* name : {u"ApproxOrder", u"ApproxTolerance", u"NormalTolerance", u"SegmentTolerance",
                                 u"SmoothingFactor", u"Parametrisierung", u"FlangeCurve", u"SupportSurface",
                                 u"TargetSurface", u"Length1", u"Angle2", u"Circular", u"CircularMode",
                                 u"KnotQuality", u"TolerancesTab"}) {
        EXPECT_NE(Find(name), nullptr) << FlangeCtrlNarrow(name);
    }
    // The frames the tools drag start hidden.
    for (const char16_t* name :
         {u"FlangePos1Tool", u"FlangePos2Tool", u"FlangeBeginPosition", u"FlangeEndPosition", u"Direction"}) {
        ASSERT_NE(Value(name), nullptr) << FlangeCtrlNarrow(name);
        EXPECT_FALSE(Value(name)->IsVisible()) << FlangeCtrlNarrow(name);
    }
    EXPECT_NE(Find(u"DirectionGeoCtl"), nullptr);
    // The ranges.
    EXPECT_DOUBLE_EQ(Value(u"Length1")->GetMinimum(), -9999.0);
    EXPECT_DOUBLE_EQ(Value(u"Length2")->GetMaximum(), 99999.0);
    EXPECT_DOUBLE_EQ(Value(u"Angle1")->GetMinimum(), -kFlangePi);
    EXPECT_DOUBLE_EQ(Value(u"Angle2")->GetMaximum(), kFlangePi);
    EXPECT_DOUBLE_EQ(Value(u"ApproxOrder")->GetMinimum(), 3.0);
    EXPECT_DOUBLE_EQ(Value(u"ApproxOrder")->GetMaximum(), 16.0);
    EXPECT_NEAR(Value(u"NormalTolerance")->GetMaximum(), 2.0 * kFlangePi / 180.0, 1e-10);
    EXPECT_DOUBLE_EQ(Value(u"CircularRadius")->GetMaximum(), 10000.0);
}

// A new flange takes its tolerances from the global options, an edited one
// keeps the feature's.
TEST_F(FlangeControllerTest, OnlyANewFlangeBindsItsTolerancesToTheGlobalOptions) {
    const struct {
        const char16_t* name;
        const char16_t* option;
    } bindings[] = {{u"ApproxTolerance", u"PointTolerance"},
                    {u"NormalTolerance", u"NewNormalTolerance"},
                    {u"SegmentTolerance", u"Width"},
                    {u"Segmentation", u"SegmentationMode"}};
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edited" : "new");
        Make(edit);
        for (const auto& b : bindings) {
            HevKrParUIValue* value = Value(b.name);
            ASSERT_NE(value, nullptr) << FlangeCtrlNarrow(b.name);
            EXPECT_EQ(value->GetOptionLinkFlag(), !edit) << FlangeCtrlNarrow(b.name);
            if (!edit) {
                EXPECT_EQ(value->GetOptionLinkName(), HevKrWString(b.option)) << FlangeCtrlNarrow(b.name);
            }
        }
        // The copies the "GetTolerances" button takes are bound either way.
        EXPECT_TRUE(Value(u"GlobalPointTolPar")->GetOptionLinkFlag());
        EXPECT_EQ(Value(u"GlobalNormalTolPar")->GetOptionLinkName(), HevKrWString(u"NewNormalTolerance"));
        m_dialog->Disconnect();
        m_dialog.Reset();
    }
}

// Values typed beyond their ranges are refused by the dialog and leave the
// value as it was.
TEST_F(FlangeControllerTest, TypedValuesBeyondTheRangesAreRefused) {
    const struct {
        const char16_t* name;
        const char* text;
        bool taken;
    } cases[] = {
        {u"Length1", "-9999", true},   {u"Length1", "-10000", false}, {u"Length2", "99999", true},
        {u"Length2", "100000", false}, {u"ApproxOrder", "2", false},  {u"ApproxOrder", "16", true},
        {u"ApproxOrder", "17", false}, {u"CircularRadius", "-1", false},
        {u"SmoothingFactor", "1001", false}, {u"Length1", "nan", false}, {u"Angle1", "inf", false},
    };
    Make();
    ASSERT_NE(m_window, nullptr);
    int line = 0;
    for (const auto& c : cases) {
        const std::string what = FlangeCtrlNarrow(c.name) + "=" + c.text;
        HevKrParUIValue* value = Value(c.name);
        ASSERT_NE(value, nullptr) << what;
        value->SetEnabled(true);
        auto number = [value]() {
            return value->GetCategory() == HevKrParKindInt ? static_cast<double>(value->GetInt()) : value->GetDouble();
        };
        const double before = number();
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.source = "flange-ranges";
        item.line = ++line;
        item.name = FlangeCtrlNarrow(c.name);
        item.value = c.text;
        EXPECT_EQ(m_window->OnDialogItem(item), c.taken) << what;
        EXPECT_DOUBLE_EQ(number(), c.taken ? std::stod(c.text) : before) << what;
    }
}

// A point or curve target fixes lengths and angles, a surface target only
// the lengths.
TEST_F(FlangeControllerTest, ATargetDisablesWhatItFixes) {
    int edge = -1;
    const CRhinoObject* plate = AddPlate(edge);
    const struct {
        const char* what;
        int kind;  // 0 none, 1 point, 2 line, 3 surface
        bool lengths;
        bool angles;
    } cases[] = {
        {"no target", 0, true, true},
        {"point", 1, false, false},
        {"line", 2, false, false},
        {"surface", 3, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_op = HevKrMakeRef<RynFlangeOperator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
        Make();
        Pick(u"FlangeCurve", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)));
        ChangeBool(u"FlangeToolInsertEnd", true);
        ASSERT_EQ(Tools()->GetCount(), 1);
        if (c.kind == 1) {
            Pick(u"TargetSurface", AddPoint(50, 30, 40));
        } else if (c.kind == 2) {
            Pick(u"TargetSurface", AddLine(ON_3dPoint(0, 0, 10), ON_3dPoint(100, 0, 10)));
        } else if (c.kind == 3) {
            Pick(u"TargetSurface", plate);
        }
        // A point or line fixes the whole law: its tools go.
        EXPECT_EQ(Tools()->GetCount(), c.kind == 1 || c.kind == 2 ? 0 : 1);
        EXPECT_EQ(m_op->FindToolArray()->GetCount(), Tools()->GetCount());
        if (Tools()->GetCount() == 0) {
            ChangeBool(u"FlangeToolInsertEnd", true);
        }
        EXPECT_EQ(Enabled(u"Length1"), c.lengths);
        EXPECT_EQ(Enabled(u"Length2"), c.lengths);
        ASSERT_GT(Tools()->GetCount(), 0);
        auto* toolLength = dynamic_cast<HevKrParUIValue*>(Tool(0)->FindParameter(HevKrWString(u"FlangeToolLength")).Get());
        ASSERT_NE(toolLength, nullptr);
        EXPECT_EQ(toolLength->IsEnabled(), c.lengths);
        for (const char16_t* name : {u"Angle1", u"Angle2", u"FlangeToolInsertStart", u"FlangeToolInsertEnd"}) {
            EXPECT_EQ(Enabled(name), c.angles) << FlangeCtrlNarrow(name);
        }
        m_dialog->Disconnect();
        m_dialog.Reset();
    }
}

// The order tool stands on the flange curve at 0.4 x (start + end): with
// 0.2 and 0.8 at 40 % of the line's length.
TEST_F(FlangeControllerTest, TheOrderToolStandsOnTheCurveAtFourTenthsOfStartPlusEnd) {
    Make();
    m_control->PlaceOrderTool();
    EXPECT_FALSE(Value(u"OrderToolSupport")->IsVisible()) << "no curve, no tool";
    Pick(u"FlangeCurve", AddLine(ON_3dPoint(10, 5, 0), ON_3dPoint(110, 5, 0)));
    Group()->SetDouble(HevKrWString(u"StartParameter"), 0.2);
    Group()->SetDouble(HevKrWString(u"EndParameter"), 0.8);
    m_control->PlaceOrderTool();
    EXPECT_TRUE(Value(u"OrderToolSupport")->IsVisible());
    Krx3DPoint point;
    HevKrParValueAccess(Group(), HevKrWString(u"OrderToolSupport")).GetPoint(point);
    EXPECT_NEAR((point - Krx3DPoint(50, 5, 0)).Length(), 0.0, 1e-9);
}

// Removing the support switches off what needs one; selecting it again
// brings back the point-on-support choice the dialog opened with.
TEST_F(FlangeControllerTest, RemovingAndReselectingTheSupport) {
    m_list->SetBool(HevKrWString(u"UsePointOnSupport"), true);
    int edge = -1;
    const CRhinoObject* plate = AddPlate(edge);
    ASSERT_GE(edge, 0);
    Make();
    EXPECT_TRUE(m_control->GetRememberedPointOnSupport());
    Pick(u"FlangeCurve", plate, edge);
    Pick(u"SupportSurface", plate);
    ChangeInt(u"Continuity", 1);
    ChangeInt(u"FlangeIntValue", 2);
    EXPECT_EQ(Int(u"Continuity"), 1);
    Unpick(u"SupportSurface");
    EXPECT_EQ(Int(u"Continuity"), 0);
    EXPECT_FALSE(Enabled(u"Continuity"));
    EXPECT_FALSE(Bool(u"UsePointOnSupport"));
    EXPECT_EQ(Int(u"FlangeIntValue"), 0);
    EXPECT_FALSE(Enabled(u"UsePointOnSupport"));
    EXPECT_TRUE(Enabled(u"SpecialRotation"));
    Pick(u"SupportSurface", plate);
    EXPECT_TRUE(Bool(u"UsePointOnSupport"));
    EXPECT_TRUE(Enabled(u"Continuity"));
    EXPECT_FALSE(Enabled(u"SpecialRotation"));
    EXPECT_FALSE(Enabled(u"FlangeNormalType"));
}

// A curve target and a support surface exclude each other.
TEST_F(FlangeControllerTest, ACurveTargetAndASupportExcludeEachOther) {
    int edge = -1;
    const CRhinoObject* plate = AddPlate(edge);
    Make();
    Pick(u"FlangeCurve", plate, edge);
    Pick(u"SupportSurface", plate);
    Pick(u"TargetSurface", AddLine(ON_3dPoint(0, 0, 10), ON_3dPoint(0, 0, 30)));
    auto* support = dynamic_cast<HevKrFeatureInput*>(Find(u"SupportSurface"));
    auto* target = dynamic_cast<HevKrFeatureInput*>(Find(u"TargetSurface"));
    EXPECT_EQ(support->GetBRepAccessCount(), 0);
    EXPECT_EQ(target->GetBRepAccessCount(), 1);
    Pick(u"SupportSurface", plate);
    EXPECT_EQ(target->GetBRepAccessCount(), 0);
    EXPECT_EQ(support->GetBRepAccessCount(), 1);
}

TEST_F(FlangeControllerTest, TheFlangeModesExcludeEachOther) {
    int edge = -1;
    const CRhinoObject* plate = AddPlate(edge);
    Make();
    Pick(u"FlangeCurve", plate, edge);
    Pick(u"SupportSurface", plate);
    ChangeBool(u"FlangeToolInsertEnd", true);
    ASSERT_EQ(Tools()->GetCount(), 1);
    // Continuity: no second side, no arc, no overcrowning, every angle -90
    // degrees.
    ChangeInt(u"BothSides", 1);
    ChangeBool(u"Circular", true);
    ChangeBool(u"OvercrowningChecked", true);
    ChangeInt(u"Continuity", 1);
    EXPECT_EQ(Int(u"BothSides"), 0);
    EXPECT_FALSE(Bool(u"Circular"));
    EXPECT_FALSE(Bool(u"OvercrowningChecked"));
    EXPECT_EQ(Int(u"OvercrowningOrder"), 99);
    EXPECT_DOUBLE_EQ(Double(u"Angle1"), -kFlangePi / 2.0);
    EXPECT_DOUBLE_EQ(Double(u"Angle2"), -kFlangePi / 2.0);
    EXPECT_DOUBLE_EQ(Tool(0)->GetDouble(HevKrWString(u"FlangeToolAngle")), -kFlangePi / 2.0);
    // An arc of mode 1 switches both sides and overcrowning off as well.
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        ChangeBool(u"Circular", false);
        ChangeInt(u"OvercrowningOrder", 0);
        ASSERT_TRUE(Bool(u"OvercrowningChecked"));
        Group()->SetInt(HevKrWString(u"CircularMode"), mode);
        Group()->SetInt(HevKrWString(u"BothSides"), 1);
        Group()->SetInt(HevKrWString(u"Continuity"), 1);
        ChangeBool(u"Circular", true);
        EXPECT_EQ(Int(u"Continuity"), 0);
        EXPECT_EQ(Int(u"BothSides"), mode == 1 ? 0 : 1);
        EXPECT_EQ(Bool(u"OvercrowningChecked"), mode != 1);
    }
    // Overcrowning resets the continuity; off, its angle adaption is 0.
    ChangeInt(u"Continuity", 1);
    ChangeInt(u"OvercrowningOrder", 1);
    EXPECT_EQ(Int(u"Continuity"), 0);
    Group()->SetInt(HevKrWString(u"OvercrowningAdaptAngle"), 3);
    ChangeInt(u"OvercrowningOrder", 99);
    EXPECT_EQ(Int(u"OvercrowningAdaptAngle"), 0);
    EXPECT_FALSE(Enabled(u"OvercrowningAdaptAngle"));
    // The special rotation and the frame normal are never both on.
    for (const char16_t* first : {u"SpecialRotation", u"FlangeNormalType"}) {
        const char16_t* other = std::u16string(first) == u"SpecialRotation" ? u"FlangeNormalType" : u"SpecialRotation";
        Group()->SetBool(HevKrWString(other), true);
        ChangeBool(first, true);
        EXPECT_TRUE(Bool(first));
        EXPECT_FALSE(Bool(other));
    }
}

TEST_F(FlangeControllerTest, ChangingThePropagationResetsTheRange) {
    Make();
    Pick(u"FlangeCurve", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)));
    Group()->SetDouble(HevKrWString(u"StartParameter"), 0.25);
    Group()->SetDouble(HevKrWString(u"EndParameter"), 0.5);
    ChangeInt(u"Propagation", 1);
    EXPECT_DOUBLE_EQ(Double(u"StartParameter"), 0.0);
    EXPECT_DOUBLE_EQ(Double(u"EndParameter"), 1.0);
}

// A constant law is edited as one value; Shift moves a variable law without
// changing its shape; Ctrl makes a constant law variable.
TEST_F(FlangeControllerTest, TheLengthLawFollowsTheModifierKeys) {
    Make();
    TwoTools();
    ChangeBool(u"VariableLength", false);
    ChangeDouble(u"Length1", 30.0);
    EXPECT_DOUBLE_EQ(Double(u"Length2"), 30.0);
    EXPECT_DOUBLE_EQ(Tool(0)->GetDouble(HevKrWString(u"FlangeToolLength")), 30.0);
    EXPECT_DOUBLE_EQ(Tool(1)->GetDouble(HevKrWString(u"FlangeToolLength")), 30.0);

    // 10, 12, 14, 16; Shift and "Length1" 15 shifts everything by 5.
    Group()->SetBool(HevKrWString(u"VariableLength"), true);
    Group()->SetDouble(HevKrWString(u"Length1"), 10.0);
    Group()->SetDouble(HevKrWString(u"Length2"), 16.0);
    Tool(0)->SetDouble(HevKrWString(u"FlangeToolLength"), 12.0);
    Tool(1)->SetDouble(HevKrWString(u"FlangeToolLength"), 14.0);
    m_control->RememberLengthsAndAngles(1);
    EXPECT_EQ(m_control->GetLengthList(), (std::vector<double>{10.0, 12.0, 14.0, 16.0}));
    {
        controller_test::HeldKeys keys(true, false);
        ChangeDouble(u"Length1", 15.0);
    }
    EXPECT_DOUBLE_EQ(Double(u"Length2"), 21.0);
    EXPECT_DOUBLE_EQ(Tool(0)->GetDouble(HevKrWString(u"FlangeToolLength")), 17.0);
    EXPECT_DOUBLE_EQ(Tool(1)->GetDouble(HevKrWString(u"FlangeToolLength")), 19.0);
    EXPECT_EQ(m_control->GetLengthList(), (std::vector<double>{15.0, 17.0, 19.0, 21.0}));

    // Ctrl with "Length2" on a constant law makes it variable and leaves the
    // rest.
    ChangeBool(u"VariableLength", false);
    EXPECT_DOUBLE_EQ(Double(u"Length2"), 15.0) << "switching the law off spreads the start";
    {
        controller_test::HeldKeys keys(false, true);
        ChangeDouble(u"Length2", 40.0);
    }
    EXPECT_TRUE(Bool(u"VariableLength"));
    EXPECT_DOUBLE_EQ(Double(u"Length1"), 15.0);
    EXPECT_DOUBLE_EQ(Tool(0)->GetDouble(HevKrWString(u"FlangeToolLength")), 15.0);
}

// Dragging one tool's angle with Ctrl sets the whole angle law to it, and
// the drag is one undo step, recorded when it ends.
TEST_F(FlangeControllerTest, ACtrlAngleDragSetsTheLawAndIsOneUndoStep) {
    Make();
    TwoTools();
    HevKrRefPtr<HevKrParBase> angle = Tool(1)->FindParameter(HevKrWString(u"FlangeToolAngle"));
    ASSERT_TRUE(angle);
    const int before = m_control->undoSteps;
    {
        controller_test::HeldKeys keys(false, true);
        for (int step = 0; step < 3; ++step) {
            Tool(1)->SetDouble(HevKrWString(u"FlangeToolAngle"), 0.1 * (step + 1));
            Post(angle.Get(), step == 2 ? 3 : 1);
            if (step < 2) {
                EXPECT_EQ(m_control->undoSteps, before) << "no undo step during the drag";
            }
        }
    }
    EXPECT_EQ(m_control->undoSteps, before + 1);
    EXPECT_NEAR(Double(u"Angle1"), 0.3, 1e-12);
    EXPECT_NEAR(Double(u"Angle2"), 0.3, 1e-12);
    EXPECT_NEAR(Tool(0)->GetDouble(HevKrWString(u"FlangeToolAngle")), 0.3, 1e-12);
}

// The tool-array buttons: an insertion at the end of an empty array makes
// both laws variable; deleting all tools of equal ends makes them constant.
TEST_F(FlangeControllerTest, TheToolArrayButtons) {
    Make();
    Pick(u"FlangeCurve", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)));
    ASSERT_EQ(Tools()->GetCount(), 0);
    EXPECT_FALSE(Bool(u"VariableLength"));
    ChangeBool(u"FlangeToolInsertEnd", true);
    ASSERT_EQ(Tools()->GetCount(), 1);
    EXPECT_EQ(Tools()->GetCount(), m_op->FindToolArray()->GetCount());
    EXPECT_TRUE(Bool(u"VariableLength"));
    EXPECT_TRUE(Bool(u"VariableAngle"));
    // Midway between start and end.
    EXPECT_NEAR(Tool(0)->GetDouble(HevKrWString(u"FlangeToolChordalParameter")), 0.5, 1e-12);
    ChangeBool(u"FlangeToolInsertStart", true);
    ASSERT_EQ(Tools()->GetCount(), 2);
    EXPECT_NEAR(Tool(0)->GetDouble(HevKrWString(u"FlangeToolChordalParameter")), 0.25, 1e-12);
    // An element's own delete removes that tool only.
    ChangeBool(u"FlangeToolInsertEnd", true);
    ASSERT_EQ(Tools()->GetCount(), 3);
    // The tool clicked makes its element the current one.
    Tools()->MakeCurrentElement(1);
    HevKrRefPtr<HevKrParBase> remove = Tool(1)->FindParameter(HevKrWString(u"FlangeToolDelete"));
    ASSERT_TRUE(remove);
    Post(remove.Get());
    ASSERT_EQ(Tools()->GetCount(), 2);
    EXPECT_EQ(m_op->FindToolArray()->GetCount(), 2);
    EXPECT_NEAR(Tool(0)->GetDouble(HevKrWString(u"FlangeToolChordalParameter")), 0.25, 1e-12);
    EXPECT_NEAR(Tool(1)->GetDouble(HevKrWString(u"FlangeToolChordalParameter")), 0.75, 1e-12);
    ChangeBool(u"FlangeToolDeleteAll", true);
    EXPECT_EQ(Tools()->GetCount(), 0);
    EXPECT_EQ(m_op->FindToolArray()->GetCount(), 0);
    EXPECT_FALSE(Bool(u"VariableLength"));
    EXPECT_FALSE(Bool(u"VariableAngle"));
}

// Another page ends a running selection at once; on the first page it ends
// only once every input holds objects.
TEST_F(FlangeControllerTest, TheSelectionFocusFollowsThePageAndTheInputs) {
    int edge = -1;
    const CRhinoObject* plate = AddPlate(edge);
    Make();
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    ASSERT_NE(request, nullptr);
    request->ActivateFirst(true);
    ASSERT_NE(request->GetCurrentInput(), nullptr);
    ChangeInt(u"TabPage", 1);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    ChangeInt(u"TabPage", 0);
    request->ActivateFirst(true);
    ASSERT_NE(request->GetCurrentInput(), nullptr);
    m_control->UpdateSelectionFocus(0);
    EXPECT_NE(request->GetCurrentInput(), nullptr) << "the inputs are still empty";
    auto fill = [&](const char16_t* name, const CRhinoObject* object, int index) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(Find(name));
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(index < 0 ? HevKrFeatureInfo::FromObject(object).Get()
                                       : HevKrFeatureInfo::FromComponent(
                                             object, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, index))
                                             .Get());
        input->AddBRepAccess(item.Get());
    };
    fill(u"FlangeCurve", plate, edge);
    fill(u"SupportSurface", plate, -1);
    m_control->UpdateSelectionFocus(0);
    EXPECT_NE(request->GetCurrentInput(), nullptr) << "the target is still empty";
    fill(u"TargetSurface", AddPoint(50, -20, 30), -1);
    m_control->UpdateSelectionFocus(0);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
}

// Dragging an end frame along the flange curve moves that end of the range
// to the frame's foot on the curve; the markers follow the ends.
TEST_F(FlangeControllerTest, DraggingAnEndFrameMovesThatEndOfTheRange) {
    int edge = -1;
    const CRhinoObject* plate = AddPlate(edge);
    Make();
    Pick(u"FlangeCurve", plate, edge);
    Pick(u"SupportSurface", plate);
    HevKrParValueAccess start(Group(), HevKrWString(u"FlangePos1Tool"));
    ASSERT_TRUE(start.IsValid());
    KrxMatPlane plane = start.GetPlane();
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    // The frame sits on the start of the edge; drag it to x = 30 or 70 (the
    // edge may run either way), a little off the curve.
    const bool increasing = origin[0] < 50.0;
    const Krx3DPoint target(increasing ? 30.0 : 70.0, 0.5, 0.0);
    Krx3DVector x, y;
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    start.SetPlane(KrxMatPlane(target, x, y));
    Post(Find(u"FlangePos1Tool"));
    EXPECT_NEAR(Double(u"StartParameter"), 0.3, 1e-6);
    EXPECT_NEAR(Double(u"EndParameter"), 1.0, 1e-12);
    Krx3DPoint begin;
    HevKrParValueAccess(Group(), HevKrWString(u"FlangeBeginPosition")).GetPoint(begin);
    EXPECT_NEAR((begin - Krx3DPoint(target[0], 0.0, 0.0)).Length(), 0.0, 1e-6);
    EXPECT_TRUE(Value(u"FlangeBeginPosition")->IsVisible());
}

// The switches that enable their dependants, and the values that mirror
// each other.
TEST_F(FlangeControllerTest, SwitchesEnableTheirDependantsAndMirrorsFollow) {
    Make();
    const struct {
        const char16_t* name;
        int on;
        int off;
        std::vector<const char16_t*> dependants;
    } rules[] = {
        {u"Circular", 1, 0, {u"CircularRadius", u"CircularMode"}},
        {u"BothSides", 1, 0, {u"BothConnectionMode", u"BothLengthMode", u"BothLengthFactor"}},
        {u"AngularCorrection", 1, 0, {u"AddNormalSmoothingFactor"}},
        {u"Edge1Extend", 1, 0, {u"Edge1ExtendValue"}},
        {u"Edge2Extend", 1, 0, {u"Edge2ExtendValue"}},
        {u"VariableAngle", 1, 0, {u"LawType"}},
        // An order of their own only while the order mode is fixed.
        {u"OrderDefMode", 0, 1, {u"ApproxOrder", u"OrderToolSupport"}},
    };
    for (const auto& r : rules) {
        SCOPED_TRACE(FlangeCtrlNarrow(r.name));
        HevKrParUIValue* value = Value(r.name);
        ASSERT_NE(value, nullptr);
        for (const bool on : {true, false}) {
            if (value->GetCategory() == HevKrParKindBool) {
                ChangeBool(r.name, on ? r.on != 0 : r.off != 0);
            } else {
                ChangeInt(r.name, on ? r.on : r.off);
            }
            for (const char16_t* dependant : r.dependants) {
                EXPECT_EQ(Enabled(dependant), on) << FlangeCtrlNarrow(dependant) << (on ? " on" : " off");
            }
        }
    }
    // The parametrisation 1 or 2 is also the order mode.
    for (int mode : {1, 2}) {
        ChangeInt(u"OrderDefMode", 0);
        ChangeInt(u"Parametrisierung", mode);
        EXPECT_EQ(Int(u"OrderDefMode"), mode);
        EXPECT_FALSE(Enabled(u"ApproxOrder"));
    }
    ChangeBool(u"AdaptNormals", true);
    EXPECT_EQ(Int(u"AdaptConnection"), 1);
    ChangeBool(u"AdaptNormals", false);
    EXPECT_EQ(Int(u"AdaptConnection"), 0);
    ChangeBool(u"AdaptSegmentation", true);
    EXPECT_FALSE(Bool(u"FlangeBoolValue"));
    ChangeBool(u"FlangeBoolValue", true);
    EXPECT_FALSE(Bool(u"AdaptSegmentation"));
}

// Opened without a selection the dialog hides the frames and makes the law
// constant; opened on an edited flange's selection it places them at once.
// A stored continuity excludes both sides and overcrowning from the start.
TEST_F(FlangeControllerTest, OpeningTheDialogWithAndWithoutASelection) {
    m_list->SetDouble(HevKrWString(u"Length1"), 12.0);
    m_list->SetDouble(HevKrWString(u"Length2"), 18.0);
    m_list->SetDouble(HevKrWString(u"Angle1"), 0.25);
    m_list->SetDouble(HevKrWString(u"Angle2"), -0.5);
    m_list->SetInt(HevKrWString(u"Continuity"), 1);
    m_list->SetInt(HevKrWString(u"BothSides"), 1);
    m_list->SetBool(HevKrWString(u"OvercrowningChecked"), true);
    Make();
    EXPECT_DOUBLE_EQ(Double(u"Length2"), 12.0);
    EXPECT_DOUBLE_EQ(Double(u"Angle2"), 0.25);
    EXPECT_FALSE(Bool(u"UseFixSupportNormal"));
    EXPECT_EQ(Int(u"BothSides"), 0);
    EXPECT_FALSE(Bool(u"OvercrowningChecked"));
    for (const char16_t* name : {u"FlangePos1Tool", u"FlangePos2Tool", u"FlangeBeginPosition", u"FlangeEndPosition"}) {
        EXPECT_FALSE(Value(name)->IsVisible()) << FlangeCtrlNarrow(name);
    }
    EXPECT_EQ(m_control->GetLengthList(), (std::vector<double>{12.0, 12.0}));
    m_dialog->Disconnect();
    m_dialog.Reset();

    // An edited flange: its curve is in the operator's list already.
    int edge = -1;
    const CRhinoObject* plate = AddPlate(edge);
    m_op = HevKrMakeRef<RynFlangeOperator>();
    m_op->CreateParameterList(m_list);
    m_op->SetParameterList(m_list);
    HevKrRefPtr<HevKrParBase> curve;
    m_list->FindChild(HevKrWString(u"FlangeCurve"), curve);
    auto* input = dynamic_cast<HevKrFeatureInput*>(curve.Get());
    ASSERT_NE(input, nullptr);
    input->SetFeatureInfos(
        {HevKrFeatureInfo::FromComponent(plate, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, edge))});
    m_list->SetDouble(HevKrWString(u"Length2"), 18.0);
    Make(true);
    EXPECT_DOUBLE_EQ(Double(u"Length2"), 18.0) << "an edited law stays as it was";
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    EXPECT_TRUE(Value(u"FlangeBeginPosition")->IsVisible());
    EXPECT_TRUE(Value(u"FlangeEndPosition")->IsVisible());
    Krx3DPoint begin, end;
    HevKrParValueAccess(Group(), HevKrWString(u"FlangeBeginPosition")).GetPoint(begin);
    HevKrParValueAccess(Group(), HevKrWString(u"FlangeEndPosition")).GetPoint(end);
    // The two ends of the plate's edge y = 0.
    EXPECT_NEAR(std::fabs(begin[0] - end[0]), 100.0, 1e-6);
    EXPECT_NEAR(std::hypot(begin[1], begin[2]), 0.0, 1e-6);
    EXPECT_NEAR(std::hypot(end[1], end[2]), 0.0, 1e-6);
}

// The "Direction" frame is picked and shown only while it decides the
// flange: a curve, no curve target, and no support or the special rotation.
TEST_F(FlangeControllerTest, TheDirectionIsOfferedOnlyWhileItDecides) {
    int edge = -1;
    const CRhinoObject* plate = AddPlate(edge);
    Make();
    auto* pick = dynamic_cast<HevKrParUISelInfo*>(Find(u"Direction_Sel"));
    ASSERT_NE(pick, nullptr) << "the frame has its pick input";
    Pick(u"FlangeCurve", plate, edge);
    EXPECT_TRUE(Value(u"Direction")->IsVisible());
    EXPECT_TRUE(pick->IsActive());
    Pick(u"SupportSurface", plate);
    EXPECT_FALSE(Value(u"Direction")->IsVisible());
    EXPECT_FALSE(pick->IsActive());
    Unpick(u"SupportSurface");
    Pick(u"TargetSurface", AddLine(ON_3dPoint(0, 0, 10), ON_3dPoint(0, 0, 30)));
    EXPECT_FALSE(Value(u"Direction")->IsVisible());
    EXPECT_FALSE(pick->IsActive());
}

// The measure along the cosine needs an angle law on one side of the right
// angle: 80 to 95 degrees switches it off and disables it, 80 to 89.9
// degrees leaves it to the user.
TEST_F(FlangeControllerTest, TheCosineMeasureNeedsAnAngleLawOnOneSide) {
    Make();
    const double degree = kFlangePi / 180.0;
    ChangeBool(u"VariableAngle", true);
    Group()->SetBool(HevKrWString(u"SchachtMass"), true);
    ChangeDouble(u"Angle1", 80.0 * degree);
    ChangeDouble(u"Angle2", 89.9 * degree);
    EXPECT_TRUE(Bool(u"SchachtMass"));
    EXPECT_TRUE(Enabled(u"SchachtMass"));
    ChangeDouble(u"Angle2", 95.0 * degree);
    EXPECT_FALSE(Bool(u"SchachtMass"));
    EXPECT_FALSE(Enabled(u"SchachtMass"));
    ChangeDouble(u"Angle2", 85.0 * degree);
    EXPECT_TRUE(Enabled(u"SchachtMass"));
    EXPECT_FALSE(Bool(u"SchachtMass")) << "switched off stays off";
}

// A tool's own length: alone without a key, the whole law moved by its
// change with Shift, the whole law set to it with Ctrl.
TEST_F(FlangeControllerTest, AToolLengthMovesOrSetsTheLawWithTheModifierKeys) {
    Make();
    TwoTools();
    auto reset = [this]() {
        Group()->SetBool(HevKrWString(u"VariableLength"), true);
        Group()->SetDouble(HevKrWString(u"Length1"), 10.0);
        Group()->SetDouble(HevKrWString(u"Length2"), 16.0);
        Tool(0)->SetDouble(HevKrWString(u"FlangeToolLength"), 12.0);
        Tool(1)->SetDouble(HevKrWString(u"FlangeToolLength"), 14.0);
        m_control->RememberLengthsAndAngles(1);
    };
    const struct {
        const char* what;
        bool shift;
        bool ctrl;
        double start, other, end;
    } cases[] = {
        {"no key", false, false, 10.0, 14.0, 16.0},
        {"shift", true, false, 13.0, 17.0, 19.0},
        {"ctrl", false, true, 15.0, 15.0, 15.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        Tools()->MakeCurrentElement(0);
        Tool(0)->SetDouble(HevKrWString(u"FlangeToolLength"), 15.0);
        HevKrRefPtr<HevKrParBase> length = Tool(0)->FindParameter(HevKrWString(u"FlangeToolLength"));
        ASSERT_TRUE(length);
        {
            controller_test::HeldKeys keys(c.shift, c.ctrl);
            Post(length.Get());
        }
        EXPECT_DOUBLE_EQ(Double(u"Length1"), c.start);
        EXPECT_DOUBLE_EQ(Tool(0)->GetDouble(HevKrWString(u"FlangeToolLength")), 15.0);
        EXPECT_DOUBLE_EQ(Tool(1)->GetDouble(HevKrWString(u"FlangeToolLength")), c.other);
        EXPECT_DOUBLE_EQ(Double(u"Length2"), c.end);
    }
}

// A picked flange curve has the operator prepare the tools: the whole line
// projects (there is no support), the begin and end tools stand at its ends,
// the direction frame moves onto the curve, and
// until a result exists the approximation follows the suggestion (order 4,
// parametrisation 2 for a curve that follows no iso-lines of a support).
TEST_F(FlangeControllerTest, APickedCurvePreparesTheToolsAndSuggestsTheApproximation) {
    Make();
    Group()->SetInt(HevKrWString(u"ApproxOrder"), 9);
    Group()->SetInt(HevKrWString(u"OrderDefMode"), 0);
    Group()->SetInt(HevKrWString(u"Parametrisierung"), 0);
    Pick(u"FlangeCurve", AddLine(ON_3dPoint(10, 5, 0), ON_3dPoint(110, 5, 0)));
    EXPECT_DOUBLE_EQ(Double(u"FirstProjectableParameter"), 0.0);
    EXPECT_DOUBLE_EQ(Double(u"LastProjectableParameter"), 1.0);
    EXPECT_DOUBLE_EQ(Double(u"StartParameter"), 0.0);
    EXPECT_DOUBLE_EQ(Double(u"EndParameter"), 1.0);
    Krx3DPoint begin, end;
    HevKrParValueAccess(Group(), HevKrWString(u"FlangeBeginPosition")).GetPoint(begin);
    HevKrParValueAccess(Group(), HevKrWString(u"FlangeEndPosition")).GetPoint(end);
    EXPECT_NEAR((begin - Krx3DPoint(10, 5, 0)).Length(), 0.0, 1e-6);
    EXPECT_NEAR((end - Krx3DPoint(110, 5, 0)).Length(), 0.0, 1e-6);
    Krx3DPoint origin;
    HevKrParValueAccess(Group(), HevKrWString(u"Direction")).GetOrigin(origin);
    // Where along the curve the direction tool goes is the topology
    // operator's choice; it stands on the curve, inside it.
    EXPECT_NEAR(origin[1], 5.0, 1e-6);
    EXPECT_NEAR(origin[2], 0.0, 1e-6);
    EXPECT_GT(origin[0], 10.0 + 1e-3);
    EXPECT_LT(origin[0], 110.0 - 1e-3);
    EXPECT_EQ(Int(u"ApproxOrder"), 4);
    EXPECT_EQ(Int(u"OrderDefMode"), 2);
    EXPECT_EQ(Int(u"Parametrisierung"), 2);
}
