// The fillet controller over the revision-220 fillet operator's own list:
// the group it sets up (against a listing written out by hand), the names it
// looks up (each must exist in the operator's list, so a misspelt name fails
// here instead of silently switching a rule off), and its reactions to
// changes from the dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIFilletCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/features/HevKrSelectionRequest.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

// The list's lookups and string setters take HevKrWString, so the UTF-16 name literals of the
// tests go through this wrapper.
HevKrWString FilletControllerW(const char16_t* text) { return HevKrWString(text); }

// A tenth of a degree in radians: 0.1 * pi / 180 = 0.001745329252. The angle ranges in the listing
// are radians too: NewNormalTolerance runs from 0.01 degree (0.0001745329252) to 2 degrees
// (0.03490658504).
constexpr double kTenthDegree = 0.001745329252;

// A line of a macro after "idle": refused, with the reason named at the
// macro's second line in the input log.
::testing::AssertionResult FilletControllerMacroRefuses(const char* line, const char* reason) {
    // Cleared first, because a line that an earlier macro of the same name logged would otherwise
    // satisfy the search below.
    zh::ClearInputLog();
    if (zh::RunMacro(std::string("idle\n") + line + "\n", "fillet.zhm")) {
        return ::testing::AssertionFailure() << "the macro ran";
    }
    for (const std::string& m : zh::InputLog()) {
        // rfind with position 0 can match only at the start of the message, so this is a
        // starts-with test. The reason may stand anywhere after the prefix.
        if (m.rfind("fillet.zhm:2: ", 0) == 0 && m.find(reason) != std::string::npos) {
            return ::testing::AssertionSuccess();
        }
    }
    // Reports the first logged message, which usually shows how the wording differs. The empty log
    // is handled apart because front() needs an element.
    return ::testing::AssertionFailure() << (zh::InputLog().empty() ? std::string("no log") : zh::InputLog().front());
}

// Drives a RynUIFilletCtrl without a real window. Make builds the operator, its list, the dialog
// model and the controller. The Set helpers then write a value and post the change a widget would
// post, and the test reads the controller's reaction back from the group. Writing through Group()
// directly posts no such change and serves to lay out a starting state.
class FilletControllerTest : public StandInDocumentTest {
protected:
    // The simulated key state lives outside the fixture, so it is reset before and after each
    // test. A test that stops at a failed ASSERT while Shift is down then leaves nothing pressed
    // for the next one.
    void SetUp() override {
        StandInDocumentTest::SetUp();
        zh::ResetInputState();
    }
    void TearDown() override {
        zh::ResetInputState();
        // Null in a test that never calls Make, or that has dropped its dialog with Reset.
        if (m_dialog) {
            m_dialog->Disconnect();
        }
    }

    // A dialog as the fillet dialog definition assembles it, then set up.
    void Make(int type, bool edit = false, double storedRadius = -1.0) {
        // Type 0 is the fillet between two sets of surfaces, type 1 the edge fillet. A negative
        // storedRadius leaves the radius the operator's list came with.
        m_op = MakeFilletOperator220(type);
        HevKrRefPtr<HevKrParList> list;
        m_op->CreateParameterList(list);
        m_op->SetParameterList(list);
        // The radius has to be in the list before the controller is built on it and set up, since
        // the set-up is what judges a stored radius. 0.0 counts as a stored value, only negative
        // ones do not.
        if (storedRadius >= 0.0) {
            list->SetDouble(FilletControllerW(u"Radius"), storedRadius);
        }
        // From here the order matters: the controller needs the finished list, Assemble needs
        // dialog, controller and operator, and PostSetUp needs the group that the controller
        // holds.
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorFillet"), FilletControllerW(u"Fillet"), edit);
        m_control = HevKrMakeRef<RynUIFilletCtrl>(list.Get(), type, edit);
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        // A fatal failure inside a helper leaves only the helper. The calling test runs on, and
        // its own checks then work on a controller that is not initialised.
        ASSERT_TRUE(m_control->IsInitialised());
    }
    // Returns a plain pointer that owns nothing. It lasts as long as the controller keeps its
    // list, so it must not be kept across a second Make.
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Null in two cases: the group has no parameter of that name, or it has one that is not a
    // HevKrParUIValue. Tests that go on to use the pointer check it first.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(FilletControllerW(name)).Get());
    }
    // A change as a widget makes it: the value, then the group's UI change.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(FilletControllerW(name));
        // Stops at an unknown name before a null parameter is posted. A misspelt name in a test
        // therefore shows up here and not as a reaction that fails to come.
        ASSERT_TRUE(parameter) << "no value to change";
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    // The value is written before the change is posted, because the controller reads the new value
    // out of the group while it reacts. The double and bool forms keep the same order.
    void SetInt(const char16_t* name, int value) {
        Group()->SetInt(FilletControllerW(name), value);
        Change(name);
    }
    void SetDouble(const char16_t* name, double value) {
        Group()->SetDouble(FilletControllerW(name), value);
        Change(name);
    }
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(FilletControllerW(name), value);
        Change(name);
    }
    // The tool array holds the radii between the two ends of the fillet, one list per tool. Null
    // if the group has no such array.
    HevKrParArray* Tools() const {
        return dynamic_cast<HevKrParArray*>(Group()->FindParameter(FilletControllerW(u"FilletToolParArray")).Get());
    }
    // The radius at one tool. An index without an element gives NaN, which fails both
    // EXPECT_DOUBLE_EQ and EXPECT_GE, so a missing tool cannot pass as a right length.
    double ToolLength(int index) const {
        HevKrRefPtr<HevKrParList> element;
        return Tools()->GetElement(index, element) ? element->GetDouble(FilletControllerW(u"FlangeToolLength")) : NAN;
    }

    // The supports of the side-arrow tests, 40 by 40 from the origin: the
    // floor z = 0 and the wall x = 0.
    const CRhinoObject* AddPlane(const ON_Plane& p) {
        // The extents run from the plane's origin along its two axes, so the origin is a corner of
        // the face and not its middle. The third argument gives the surface the same interval as
        // its parameter domain.
        ON_PlaneSurface surface(p);
        surface.SetExtents(0, ON_Interval(0, 40), true);
        surface.SetExtents(1, ON_Interval(0, 40), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    // The axes are x and y, so the normal is x cross y = +z and points up, to the side where the
    // wall stands.
    const CRhinoObject* AddFloor() {
        return AddPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
    }
    // The axes are y and z, so the normal is y cross z = +x. Floor and wall share the edge along
    // y, and both normals point into the corner between them.
    const CRhinoObject* AddWall() {
        return AddPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1)));
    }
    // The floor and the wall added, and the two surface inputs (null where
    // one is missing), the first set to take a single support.
    struct FloorAndWall {
        const CRhinoObject* floor;
        const CRhinoObject* wall;
        HevKrParUISelInfo* s1;
        HevKrParUISelInfo* s2;
    };
    FloorAndWall AddFloorAndWall() {
        // A braced list is evaluated from left to right, so the floor is added to the document
        // before the wall.
        FloorAndWall out{AddFloor(), AddWall(), nullptr, nullptr};
        out.s1 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface1")).Get());
        out.s2 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface2")).Get());
        // With multiple picking on, a second surface in Surface1 is handed over to Surface2. The
        // tests that use this helper fill each side themselves and want no such move. A null input
        // is left for the caller's ASSERT.
        if (out.s1 != nullptr) {
            out.s1->SetMultiplePick(false);
        }
        return out;
    }
    // The object put into the input, as a pick does.
    static void PickInto(HevKrParUISelInfo* input, const CRhinoObject* object) {
        // Adds to what the input already holds and posts nothing. The caller follows up with
        // Change on the input's name, after setting a pick point if the test needs one.
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        input->AddBRepAccess(item.Get());
    }

    // Make replaces all three together. A test that calls it twice disconnects and resets the
    // dialog in between, because TearDown reaches only the last one.
    HevKrRefPtr<RynFilletOperator220> m_op;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIFilletCtrl> m_control;
};

// The names the controller takes from the operator all exist there, in both
// modes ("Surface2" and "Surface3" need not exist for the edge fillet).
TEST_F(FilletControllerTest, EveryLinkedNameExistsInTheOperatorsList) {
    // No dialog or controller is made here: the names come from a static table and are looked up
    // in a bare operator list for each of the two types.
    for (int mode = 0; mode < 2; ++mode) {
        HevKrRefPtr<RynFilletOperator220> op = MakeFilletOperator220(mode);
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        for (const char16_t* name : RynUIFilletCtrl::GetLinkedNames()) {
            HevKrRefPtr<HevKrParBase> found = list->FindParameter(FilletControllerW(name));
            // The message narrows the name character by character, which is right as long as
            // parameter names stay plain ASCII.
            EXPECT_TRUE(found) << "mode " << mode << ": the operator has no value named "
                           << std::string(name, name + std::char_traits<char16_t>::length(name));
        }
    }
}

// One row of the listing. The markers mean "skip this comparison", so a row pins down only what it
// spells out. A null option is skipped as well and does not claim that the value is unbound.
struct Expected {
    const char16_t* name;
    int kind;       // -1: not checked
    double minimum; // NaN: not checked
    double maximum;
    double step;
    int storage;    // 0: not checked
    const char16_t* option;  // bound global option; nullptr: none
};

// The skip marker for the three range columns. It has to be tested with isnan, since NaN compares
// unequal to everything, itself included.
constexpr double X = NAN;

// Written out from the controller's tables of dialog values and ranges.
const Expected kGroupListing[] = {
    {u"SmartApproximation", 0, X, X, X, 2, nullptr},
    {u"IndividualContinuity", 0, X, X, X, 1, nullptr},
    {u"GlobalTrim", 0, X, X, X, 1, nullptr},
    {u"TrimMode", 1, X, X, X, 1, nullptr},
    {u"Repair", 0, X, X, X, 1, nullptr},
    {u"RepairMode", 1, X, X, X, 1, nullptr},
    {u"FilletBeginPosition", 10, X, X, X, 1, nullptr},
    {u"FilletEndPosition", 10, X, X, X, 1, nullptr},
    {u"FilletInversionTool1", 0, X, X, X, 1, nullptr},
    {u"FilletInversionTool2", 0, X, X, X, 1, nullptr},
    {u"FilletInversionTool3", 0, X, X, X, 1, nullptr},
    {u"FilletPosDirTool", 12, X, X, X, 1, nullptr},
    {u"FilletPosDirTool2", 12, X, X, X, 1, nullptr},
    {u"ModeSupport", 10, X, X, X, 1, nullptr},
    {u"ModeSupport2", 10, X, X, X, 1, nullptr},
    {u"ModeAction", 0, X, X, X, 1, nullptr},
    {u"ModeAction2", 0, X, X, X, 1, nullptr},
    {u"FlangeToolInsertStart", 0, X, X, X, 1, nullptr},
    {u"FlangeToolInsertEnd", 0, X, X, X, 1, nullptr},
    {u"FlangeToolDeleteAll", 0, X, X, X, 1, nullptr},
    {u"TabPage", 1, X, X, X, 1, nullptr},
    {u"GlobalPointTolPar", 3, X, X, X, 1, u"PointTolerance"},
    {u"GlobalNormalTolPar", 3, X, X, X, 1, u"NewNormalTolerance"},
    {u"GlobalWidthTolPar", 3, X, X, X, 1, u"Width"},
    {u"GetTolerances", 0, X, X, X, 1, nullptr},
    {u"OrderToolSupport", 10, X, X, X, 1, nullptr},
    {u"ApproxTolerance", -1, 0.0001, X, 0.001, 0, u"PointTolerance"},
    {u"NewNormalTolerance", -1, 0.0001745329252, 0.03490658504, kTenthDegree, 0, u"NewNormalTolerance"},
    {u"ApproxCurvatureTolerance", -1, 0.01, 10.0, 1.0, 0, u"CurvatureContTolerance"},
    {u"SegmentTolerance", -1, X, X, 1.0, 0, u"Width"},
    {u"Segmentation", -1, X, X, X, 0, u"SegmentationMode"},
    {u"ApproxOrder", -1, 3.0, 16.0, X, 2, nullptr},
    {u"SmoothingFactor", -1, 0.0, 1000.0, 1.0, 0, nullptr},
    {u"FormMode", -1, X, X, X, 2, nullptr},
    {u"FormFactor", -1, 0.5, 1.5, 0.01, 2, nullptr},
    {u"RipMode", -1, X, X, X, 2, nullptr},
    {u"BoundaryMode", -1, X, X, X, 2, nullptr},
    {u"BoundaryMode2", -1, X, X, X, 2, nullptr},
    {u"ChordalType", -1, X, X, X, 2, nullptr},
    {u"OrderDefMode", -1, X, X, X, 2, nullptr},
    {u"Parametrisierung", -1, X, X, X, 2, nullptr},
    {u"CreateEdgeCurve1", 0, X, X, X, 1, nullptr},
    {u"CreateEdgeCurve2", 0, X, X, X, 1, nullptr},
    {u"OrderBezierMode", 1, X, X, X, 2, nullptr},
    {u"Radius", -1, 0.1, X, 1.0, 6, nullptr},
    {u"Radius2", -1, 0.1, X, 1.0, 6, nullptr},
    {u"FilletDoubleValue", -1, X, X, 0.1, 0, nullptr},
    {u"SharpEdgeTolerance", -1, 0.0, 3.14, kTenthDegree, 0, u"SharpEdgeTolerance"},
    {u"NormalProblemTolerance", -1, 0.0001, X, 0.01745329252, 0, nullptr},
    {u"InitialAngleTolerance", -1, 0.0, X, kTenthDegree, 0, nullptr},
    {u"RadiusRatio", -1, 0.5, 5.0, 0.1, 0, nullptr},
    {u"DomainIndicator", -1, 0.0, X, X, 0, nullptr},
    {u"MinimumCrossRadius", -1, X, X, 0.1, 2, nullptr},
    {u"Continuity", -1, X, X, X, 6, nullptr},
    {u"Continuity2", -1, X, X, X, 6, nullptr},
    {u"ChordalMode", -1, X, X, X, 6, nullptr},
    {u"RipCollMode", -1, X, X, X, 2, nullptr},
    {u"TrimOption", -1, X, X, X, 2, nullptr},
    {u"TrimOption2", -1, X, X, X, 2, nullptr},
    {u"GeometricTrim", -1, X, X, X, 2, nullptr},
    {u"GeometricTrim2", -1, X, X, X, 2, nullptr},
    {u"BoundaryCheckMode", -1, X, X, X, 2, nullptr},
    {u"BoundaryCheckMode2", -1, X, X, X, 2, nullptr},
    {u"Extrapolation", -1, X, X, X, 2, nullptr},
    {u"Extrapolation2", -1, X, X, X, 2, nullptr},
    {u"ChordalAdjustement", -1, X, X, X, 2, nullptr},
    {u"OvercrowningLength", -1, -10000.0, 10000.0, 1.0, 2, nullptr},
    {u"OvercrowningLength2", -1, -10000.0, 10000.0, 1.0, 2, nullptr},
    {u"OvercrowningType", -1, X, X, X, 2, nullptr},
    {u"OvercrowningInvert", 0, X, X, X, 1, nullptr},
    {u"OvercrowningOrder", 1, X, X, X, 1, nullptr},
};

TEST_F(FilletControllerTest, TheGroupAfterSetUpMatchesTheListing) {
    // Type 0 as a new fillet. The option links in the listing hold for this case; an edited fillet
    // has fewer of them.
    Make(0);
    EXPECT_EQ(Group()->GetName(), FilletControllerW(u"RynFillet"));
    EXPECT_EQ(Group()->GetKind(), 26);
    EXPECT_EQ(m_control->GetKindCode(), 4);
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_TRUE(Group()->optionSettings);
    EXPECT_FALSE(Group()->autoApply);
    // Takes each row by its markers. For ApproxTolerance only the minimum 0.0001, the step 0.001
    // and the link to PointTolerance are compared, while the kind, the maximum and the storage are
    // skipped.
    for (const Expected& e : kGroupListing) {
        const std::string name(e.name, e.name + std::char_traits<char16_t>::length(e.name));
        HevKrParUIValue* value = Value(e.name);
        // Fatal, because the checks below go through the pointer. The rest of the listing is not
        // looked at after a missing name.
        ASSERT_NE(value, nullptr) << name;
        if (e.kind >= 0) {
            EXPECT_EQ(value->GetKind(), e.kind) << name;
        }
        if (!std::isnan(e.minimum)) {
            EXPECT_DOUBLE_EQ(value->GetMinimum(), e.minimum) << name;
        }
        if (!std::isnan(e.maximum)) {
            EXPECT_DOUBLE_EQ(value->GetMaximum(), e.maximum) << name;
        }
        if (!std::isnan(e.step)) {
            EXPECT_DOUBLE_EQ(value->GetStepSize(), e.step) << name;
        }
        if (e.storage != 0) {
            // The storage column is compared with the display hint, the value's getter for that
            // number.
            EXPECT_EQ(value->GetDisplayHint(), e.storage) << name;
        }
        if (e.option != nullptr) {
            // The link has two parts: the flag says whether it is in force, the name says which
            // global option it follows. An edited fillet shows why both are checked, as there the
            // flag alone is off.
            EXPECT_TRUE(value->GetOptionLinkFlag()) << name;
            EXPECT_EQ(value->GetOptionLinkName(), FilletControllerW(e.option)) << name;
        }
    }
    // Start values of the dialog's own values.
    EXPECT_TRUE(Group()->GetBool(FilletControllerW(u"SmartApproximation")));
    EXPECT_TRUE(Group()->GetBool(FilletControllerW(u"FlangeToolInsertStart")));
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"OrderBezierMode")), 3);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"TabPage")), 0);
    // The tool values stay hidden until the operator placed them.
    for (const char16_t* hidden : {u"FilletBeginPosition", u"FilletEndPosition", u"FilletPosDirTool",
                                   u"FilletPosDirTool2", u"FilletInvPosDir1", u"ModeSupport", u"OrderToolSupport"}) {
        // The hidden values must exist all the same, because the placement later switches their
        // visibility and does not create them.
        ASSERT_NE(Value(hidden), nullptr);
        EXPECT_FALSE(Value(hidden)->IsVisible());
    }
    // Every tool length takes either sign up to 10000.
    auto* prototype = dynamic_cast<HevKrParList*>(Tools()->GetPrototypeParameter());
    ASSERT_NE(prototype, nullptr);
    // The range is set on the array's prototype, which is a list of its own. Value() searches the
    // group and would not find a name inside it.
    auto* length = dynamic_cast<HevKrParUIValue*>(prototype->FindParameter(FilletControllerW(u"FlangeToolLength")).Get());
    ASSERT_NE(length, nullptr);
    EXPECT_DOUBLE_EQ(length->GetMinimum(), -10000.0);
    EXPECT_DOUBLE_EQ(length->GetMaximum(), 10000.0);
    auto* position = dynamic_cast<HevKrParUIValue*>(prototype->FindParameter(FilletControllerW(u"FilletToolPosition")).Get());
    ASSERT_NE(position, nullptr);
    EXPECT_NE(position->GetTopoAttrInterface(), nullptr);
    // Elements made later are copies of that prototype.
    Tools()->AddElement(-1, -1, true);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(Tools()->GetElement(0, element));
    auto* elementLength = dynamic_cast<HevKrParUIValue*>(element->FindParameter(FilletControllerW(u"FlangeToolLength")).Get());
    ASSERT_NE(elementLength, nullptr);
    // The limit on the new element shows that the copy carries the widget's range along with the
    // number, so tools inserted later need no set-up of their own.
    EXPECT_DOUBLE_EQ(elementLength->GetMinimum(), -10000.0);
    // The approximation sub-list lands in the group under its own names.
    for (const char16_t* name : {u"ApproxTolerance", u"SegmentTolerance", u"SmoothingFactor", u"Parametrisierung"}) {
        EXPECT_NE(Value(name), nullptr);
    }
}

TEST_F(FilletControllerTest, AnEditedFilletKeepsItsToleranceBindingsOut) {
    // A new fillet has these five values linked to global options, as the listing shows. With the
    // edit flag the links are off, while SharpEdgeTolerance keeps its link in both cases.
    Make(0, /*edit=*/true);
    for (const char16_t* name : {u"ApproxTolerance", u"NewNormalTolerance", u"ApproxCurvatureTolerance",
                                 u"SegmentTolerance", u"Segmentation"}) {
        ASSERT_NE(Value(name), nullptr);
        EXPECT_FALSE(Value(name)->GetOptionLinkFlag());
    }
    EXPECT_TRUE(Value(u"SharpEdgeTolerance")->GetOptionLinkFlag());
}

TEST_F(FilletControllerTest, SelectionInputsOfTheTwoFillets) {
    Make(0);
    auto* s1 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface1")).Get());
    auto* s2 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface2")).Get());
    auto* hold = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"HoldCurve1")).Get());
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    ASSERT_NE(hold, nullptr);
    // A maximum of 0 next to a minimum of 1 cannot mean that nothing may be picked: it stands for
    // no upper limit. The hold curve, in contrast, takes one object at most.
    EXPECT_EQ(s1->GetMaximumCount(), 0);
    EXPECT_EQ(s1->GetMinimumCount(), 1);
    EXPECT_EQ(s1->GetPrompt(), FilletControllerW(u"Surface1Selection"));
    // Surface inputs take types 6, 5 and 13, the hold curve takes 4, 3 and 2. Type 4 is checked on
    // both sides, so that a curve cannot end up among the surfaces.
    EXPECT_TRUE(s1->IsAllowedType(6));
    EXPECT_TRUE(s1->IsAllowedType(5));
    EXPECT_TRUE(s1->IsAllowedType(13));
    EXPECT_FALSE(s1->IsAllowedType(4));
    EXPECT_EQ(s2->GetHighlightColorIndex(), 17);
    // The inputs share the controller's one selection request, which has a single current input at
    // a time.
    EXPECT_EQ(s2->GetSelectionRequest(), m_control->GetSelectionRequest());
    EXPECT_EQ(hold->GetMaximumCount(), 1);
    EXPECT_TRUE(hold->IsAllowedType(4));
    EXPECT_TRUE(hold->IsAllowedType(3));
    EXPECT_TRUE(hold->IsAllowedType(2));
    EXPECT_FALSE(hold->GetSelectionFlag()) << "a hold curve is not required";
    EXPECT_TRUE(s1->GetSelectionFlag());
    // Make is about to overwrite the dialog, the controller and the operator, so the first dialog
    // is disconnected while all of them are still there.
    m_dialog->Disconnect();
    m_dialog.Reset();

    Make(1);
    auto* edge = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface1")).Get());
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->GetMaximumCount(), 1);
    auto* none = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface2")).Get());
    // The edge fillet's group may or may not hold this input. If it does, it must not hang on a
    // request, or a pick could be directed to it.
    if (none != nullptr) {
        EXPECT_EQ(none->GetSelectionRequest(), nullptr) << "the edge fillet selects one set of surfaces";
    }
}

TEST_F(FilletControllerTest, ANewFilletWithATinyStoredRadiusOpensWithFive) {
    // Only Radius is stored. The second radius reads 5.0 too, because a fillet that is not
    // variable has the same radius at both ends.
    Make(0, false, 0.001);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius")), 5.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius2")), 5.0);
    EXPECT_TRUE(Group()->GetBool(FilletControllerW(u"NewAlgorithm")));
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"CommandStatus")), 0);
    // The operator's list follows the group.
    EXPECT_DOUBLE_EQ(m_op->GetParameterList()->GetDouble(FilletControllerW(u"Radius")), 5.0);
    m_dialog->Disconnect();
    m_dialog.Reset();
    // The counterpart: 3.0 is kept and passed on to Radius2. The two cases show that 0.001 is
    // replaced and 3.0 is not; they do not fix the limit between them.
    Make(0, false, 3.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius")), 3.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius2")), 3.0);
}

TEST_F(FilletControllerTest, TheLargerContinuitySetsTheRadiusRatio) {
    Make(0);
    // Starts at 1 so that the first step, to 2, is a real change.
    SetInt(u"Continuity", 1);
    const struct {
        int continuity;
        double ratio;
    } steps[] = {{2, 1.5}, {3, 1.85}, {2, 1.5}};
    // The ratio depends on the present continuity alone: going back from 3 to 2 gives 1.5 again
    // and does not keep 1.85. The test sets only the first side, so a matching Continuity2 is the
    // controller's doing.
    for (const auto& s : steps) {
        SetInt(u"Continuity", s.continuity);
        EXPECT_EQ(Group()->GetInt(FilletControllerW(u"Continuity2")), s.continuity) << "sides follow each other";
        EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"RadiusRatio")), s.ratio) << s.continuity;
        EXPECT_TRUE(Value(u"RadiusRatio")->IsEnabled());
    }
    // Below 2 the radius ratio has no use and is disabled, while ArcMode can be chosen.
    SetInt(u"Continuity", 1);
    EXPECT_FALSE(Value(u"RadiusRatio")->IsEnabled());
    EXPECT_TRUE(Value(u"ArcMode")->IsEnabled());
}

TEST_F(FilletControllerTest, FormModeRaisesContinuityAndFallsWithIt) {
    Make(0);
    SetInt(u"Continuity", 1);
    // Form mode goes together with a continuity of at least 2 on both sides. Switching it on from
    // continuity 1 lifts both; only the lower bound is checked, not the exact value.
    SetBool(u"FormMode", true);
    EXPECT_GE(Group()->GetInt(FilletControllerW(u"Continuity")), 2);
    EXPECT_GE(Group()->GetInt(FilletControllerW(u"Continuity2")), 2);
    EXPECT_TRUE(Value(u"FormFactor")->IsEnabled());
    // The same rule from the other end: lowering the continuity is not refused but takes form mode
    // with it, and the form factor is disabled.
    SetInt(u"Continuity", 1);
    EXPECT_FALSE(Group()->GetBool(FilletControllerW(u"FormMode")));
    EXPECT_FALSE(Value(u"FormFactor")->IsEnabled());
}

TEST_F(FilletControllerTest, ContinuityButtonsStepWithShiftAndCtrlWithinZeroToThree) {
    Make(0);
    // Begins at the upper limit, so the step up with Shift has nowhere to go and the value must
    // stay 3.
    SetInt(u"Continuity", 3);
    // 0x10 and 0x11 are the Windows key codes of Shift and Ctrl. The key has to be down before the
    // change is posted, since the controller looks at it while reacting. Shift steps up, Ctrl
    // down.
    zh::SetKeyDown(0x10, true);
    SetBool(u"ModeAction", true);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"Continuity")), 3);
    zh::SetKeyDown(0x10, false);
    // Set after Shift is released, so the plain assignment is not taken for a step.
    SetInt(u"Continuity", 0);
    zh::SetKeyDown(0x11, true);
    SetBool(u"ModeAction", false);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"Continuity")), 0);
    zh::SetKeyDown(0x11, false);
    zh::SetKeyDown(0x10, true);
    // From 0 one step up gives 1, away from both limits, and the second side follows. This shows
    // that the button works at all; the two checks before would also pass with a dead button.
    SetBool(u"ModeAction", true);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"Continuity")), 1);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"Continuity2")), 1);
    zh::SetKeyDown(0x10, false);
    SetBool(u"ModeAction", false);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"Continuity")), 1) << "no key, no change";
}

TEST_F(FilletControllerTest, ANormalToleranceOfOneDegreeSetsTheInitialAngleToATenth) {
    Make(0);
    // Written directly, so that only the normal tolerance below posts a change. 0.01 is well above
    // a tenth of a degree and has to come down.
    Group()->SetDouble(FilletControllerW(u"InitialAngleTolerance"), 0.01);
    // 0.0174 is just under one degree. The result is a tenth of a degree, 0.001745329252, and not
    // a tenth of the tolerance, which would be 0.00174; the margin of 1e-15 tells the two apart.
    SetDouble(u"NewNormalTolerance", 0.0174);
    EXPECT_NEAR(Group()->GetDouble(FilletControllerW(u"InitialAngleTolerance")), 0.001745329252, 1e-15);
    Group()->SetDouble(FilletControllerW(u"InitialAngleTolerance"), 0.001);
    // The other rule: 0.0005 lies below the initial angle of 0.001, so the angle is pulled down to
    // the tolerance itself.
    SetDouble(u"NewNormalTolerance", 0.0005);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"InitialAngleTolerance")), 0.0005) << "never above the normal tolerance";
}

TEST_F(FilletControllerTest, CurvatureFittingTightensAndRestoresSmoothingAndOrder) {
    Make(0);
    // Both values differ from what the mode sets, 0.1 and 8, so the restoring at the end can be
    // told from values that never changed.
    Group()->SetDouble(FilletControllerW(u"SmoothingFactor"), 0.5);
    Group()->SetInt(FilletControllerW(u"ApproxOrder"), 5);
    SetInt(u"CurvatureFittingMode", 1);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"SmoothingFactor")), 0.1);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"ApproxOrder")), 8);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"DiscretizationLevel")), 5);
    // Smoothing and order return to what they were before the mode, 0.5 and 5, so the controller
    // must have kept them when it was switched on. The discretization level goes from 5 to 2, a
    // value this test never set.
    SetInt(u"CurvatureFittingMode", 0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"SmoothingFactor")), 0.5);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"ApproxOrder")), 5);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"DiscretizationLevel")), 2);
}

TEST_F(FilletControllerTest, ShiftMovesTheWholeRadiusLaw) {
    Make(0);
    // The law is laid out without posting: 5.0 at the start, 4.0 and 9.0 at the tools, 6.0 at the
    // end.
    Group()->SetDouble(FilletControllerW(u"Radius"), 5.0);
    Group()->SetDouble(FilletControllerW(u"Radius2"), 6.0);
    ASSERT_NE(Tools(), nullptr);
    Tools()->AddElement(-1, -1, true);
    Tools()->AddElement(-1, -1, true);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(Tools()->GetElement(0, element));
    element->SetDouble(FilletControllerW(u"FlangeToolLength"), 4.0);
    ASSERT_TRUE(Tools()->GetElement(1, element));
    element->SetDouble(FilletControllerW(u"FlangeToolLength"), 9.0);
    // The controller shifts by the difference between the new radius and the one it remembers, as
    // the group holds only the new value once the change is posted. The direct writes above bypass
    // that memory, so it is refreshed here.
    m_control->SnapshotRadii();
    zh::SetKeyDown(0x10, true);
    // 5.0 to 7.0 is a shift of +2.0, applied to all the others: 6.0 becomes 8.0, the tools 4.0 and
    // 9.0 become 6.0 and 11.0.
    SetDouble(u"Radius", 7.0);
    zh::SetKeyDown(0x10, false);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius")), 7.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius2")), 8.0);
    EXPECT_DOUBLE_EQ(ToolLength(0), 6.0);
    EXPECT_DOUBLE_EQ(ToolLength(1), 11.0);
    // The remembered radii follow the fillet from start to end: Radius, the tools by index,
    // Radius2. They are updated after a shift, so the next one starts from these numbers.
    EXPECT_EQ(m_control->GetRadiusList(), (std::vector<double>{7.0, 6.0, 11.0, 8.0}));

    // Far down: the second radius stops at the smallest radius.
    zh::SetKeyDown(0x10, true);
    // 7.0 to 0.5 is a shift of -6.5, which takes Radius2 from 8.0 to 1.5. The first tool would go
    // from 6.0 to -0.5 and is held at the smallest radius instead.
    SetDouble(u"Radius", 0.5);
    zh::SetKeyDown(0x10, false);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius2")), 1.5);
    zh::SetKeyDown(0x10, true);
    // A further shift of -0.4 with the first tool already at its limit. No radius may fall below
    // 0.01, however often the law is moved down.
    SetDouble(u"Radius", 0.1);
    zh::SetKeyDown(0x10, false);
    EXPECT_GE(Group()->GetDouble(FilletControllerW(u"Radius2")), 0.01);
    EXPECT_GE(ToolLength(0), 0.01);
}

TEST_F(FilletControllerTest, WithoutShiftAConstantFilletTakesTheRadiusEverywhere) {
    Make(0);
    Tools()->AddElement(-1, -1, true);
    // With no key held and the fillet not variable, the new radius is copied to the end and to the
    // tool, whatever they held before.
    SetDouble(u"Radius", 8.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius2")), 8.0);
    EXPECT_DOUBLE_EQ(ToolLength(0), 8.0);
    // Ctrl makes the fillet variable: the others stay.
    zh::SetKeyDown(0x11, true);
    SetDouble(u"Radius", 4.0);
    zh::SetKeyDown(0x11, false);
    EXPECT_TRUE(Group()->GetBool(FilletControllerW(u"VariableFillet")));
    // The fillet now runs from 4.0 to 8.0: the end keeps the radius of the step before, because a
    // variable fillet no longer copies the first radius.
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius2")), 8.0);
}

// A macro's "set" items reach the group through the dialog's headless
// window as a widget's edit does: the controller reacts (a constant fillet's
// end radius follows), the operator's list follows the group; a value
// outside the widget's range, a word for a number, a missing name or a
// disabled value is refused with its line logged and changes nothing.
TEST_F(FilletControllerTest, MacroSetItemsEditTheGroupAsAWidgetWould) {
    Make(0);
    zh::ClearInputLog();
    EXPECT_TRUE(zh::RunMacro("set Radius=8\n", "fillet.zhm")) << zh::InputLog().front();
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius")), 8.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius2")), 8.0);
    // The third of three places to agree: the value edited, the radius that the controller made
    // follow, and the operator's own list, from which a fillet would be built.
    EXPECT_DOUBLE_EQ(m_op->GetParameterList()->GetDouble(FilletControllerW(u"Radius")), 8.0);

    // Read from the widget, so the test keeps to the very number that the macro's range check
    // uses. The listing has it as 0.1.
    const double lowest = Value(u"Radius")->GetMinimum();
    // A macro line and a piece of the message expected for it. The piece is searched for within
    // the logged line, so it need not be the whole sentence.
    struct Bad {
        const char* line;
        const char* reason;
    };
    const Bad bad[] = {
        {"set Radius=-1", "takes a number in"},
        {"set Radius=abc", "takes a number"},
        {"set Radius=1,5", "takes a number"},
        {"set NoSuchValue=1", "has no value \"NoSuchValue\""},
        {"set Continuity=1.5", "takes a whole number"},
        {"set Adapter=Floor", "is a selection: set it to pick"},
    };
    // The trace puts the macro line into any failure message, as the checks are the same for each
    // entry.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.line);
        EXPECT_TRUE(FilletControllerMacroRefuses(b.line, b.reason));
        // Holds for each refused line, also those that name another value: the radius is still the
        // 8.0 of the accepted macro.
        EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius")), 8.0);
    }
    // Just at the range's low end is taken.
    zh::ClearInputLog();
    std::ostringstream atLowest;
    // The classic locale writes a decimal point whatever the global locale is, and a comma is
    // refused, as "1,5" shows. With 17 digits a double survives the trip through text unchanged;
    // fewer could round the number to just below the limit and have it refused.
    atLowest.imbue(std::locale::classic());
    atLowest.precision(17);
    atLowest << "set Radius=" << lowest << "\n";
    EXPECT_TRUE(zh::RunMacro(atLowest.str(), "fillet.zhm"));
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius")), lowest);

    // A disabled value stays as it was.
    Value(u"RadiusRatio")->SetEnabled(false, true);
    const double ratio = Group()->GetDouble(FilletControllerW(u"RadiusRatio"));
    zh::ClearInputLog();
    // 2 lies within the ratio's range of 0.5 to 5.0, so the disabled state is the only ground for
    // refusing it.
    EXPECT_FALSE(zh::RunMacro("set RadiusRatio=2\n", "fillet.zhm"));
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"RadiusRatio")), ratio);
}

TEST_F(FilletControllerTest, TrimModeRepairAndFilletCurves) {
    Make(0);
    // Comes first because the trim mode is disabled while the global trim is off, as the end of
    // this sequence shows.
    SetBool(u"GlobalTrim", true);
    // Mode 2 trims both supports. Mode 1, set next, trims the second one only.
    SetInt(u"TrimMode", 2);
    EXPECT_TRUE(Group()->GetBool(FilletControllerW(u"TrimOption")));
    EXPECT_TRUE(Group()->GetBool(FilletControllerW(u"TrimOption2")));
    SetInt(u"TrimMode", 1);
    EXPECT_FALSE(Group()->GetBool(FilletControllerW(u"TrimOption")));
    EXPECT_TRUE(Group()->GetBool(FilletControllerW(u"TrimOption2")));
    SetBool(u"Repair", true);
    SetInt(u"RepairMode", 2);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"Support1CreationMode")), 2);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"Support2CreationMode")), 2);
    // Switching the global trim off clears both trims and also puts the two creation modes back to
    // 1, although the test never switches Repair off.
    SetBool(u"GlobalTrim", false);
    EXPECT_FALSE(Group()->GetBool(FilletControllerW(u"TrimOption")));
    EXPECT_FALSE(Group()->GetBool(FilletControllerW(u"TrimOption2")));
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"Support1CreationMode")), 1);
    EXPECT_EQ(Group()->GetInt(FilletControllerW(u"Support2CreationMode")), 1);
    EXPECT_FALSE(Value(u"TrimMode")->IsEnabled());

    // Sets up the conflict: a trim and the second curve are on when the first curve is asked for.
    SetBool(u"TrimOption", true);
    SetBool(u"CreateFilletCurve2", true);
    // The curve switched on last wins and the other is cleared, and neither trim stays on beside a
    // fillet curve. The checks come after both curves, so they do not tell which of the two
    // cleared the trim.
    SetBool(u"CreateFilletCurve1", true);
    EXPECT_FALSE(Group()->GetBool(FilletControllerW(u"CreateFilletCurve2")));
    EXPECT_FALSE(Group()->GetBool(FilletControllerW(u"TrimOption")));
    EXPECT_FALSE(Group()->GetBool(FilletControllerW(u"TrimOption2")));
}

TEST_F(FilletControllerTest, TwoSurfacesInOnePickPutTheSecondIntoSurface2) {
    Make(0);
    // Two squares through the origin, one with its normal along z and one along x, each reaching
    // from -1 to 1. They cross, so they are a plausible pair of supports.
    ON_PlaneSurface a(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)));
    a.SetExtents(0, ON_Interval(-1, 1), true);
    a.SetExtents(1, ON_Interval(-1, 1), true);
    ON_Brep brepA;
    brepA.NewFace(a);
    ON_PlaneSurface b(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0)));
    b.SetExtents(0, ON_Interval(-1, 1), true);
    b.SetExtents(1, ON_Interval(-1, 1), true);
    ON_Brep brepB;
    brepB.NewFace(b);
    const CRhinoObject* objA = Doc()->AddBrepObject(brepA);
    const CRhinoObject* objB = Doc()->AddBrepObject(brepB);
    auto* s1 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface1")).Get());
    auto* s2 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface2")).Get());
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    // The opposite of AddFloorAndWall: Surface1 has to accept both objects first, or there would
    // be nothing to hand over.
    s1->SetMultiplePick(true);
    for (const CRhinoObject* object : {objA, objB}) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        s1->AddBRepAccess(item.Get());
    }
    ASSERT_EQ(s1->GetBRepAccessCount(), 2);
    // One change for the whole pick, posted for Surface1 only. The controller itself fills
    // Surface2.
    Change(u"Surface1");
    EXPECT_EQ(s1->GetBRepAccessCount(), 1);
    ASSERT_EQ(s2->GetBRepAccessCount(), 1);
    // The first object picked stays and the second moves. The infos come from separate FromObject
    // calls, so they are compared by the object they stand for and not by pointer.
    EXPECT_TRUE(s1->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(HevKrFeatureInfo::FromObject(objA).Get()));
    EXPECT_TRUE(s2->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(HevKrFeatureInfo::FromObject(objB).Get()));
}

TEST_F(FilletControllerTest, AnInversionClickFlipsTheSideAndItsArrow) {
    Make(0);
    HevKrRefPtr<HevKrParValue> arrow;
    Group()->FindChildValue(FilletControllerW(u"FilletInvPosDir1"), arrow);
    ASSERT_TRUE(arrow);
    // Six numbers: the point (1, 2, 3), then the direction (0, 0, 1). Written by hand because no
    // support is picked here that would place the arrow.
    arrow->SetDoubles(std::vector<double>{1, 2, 3, 0, 0, 1});
    const bool before = Group()->GetBool(FilletControllerW(u"OrientSurface1"));
    SetBool(u"FilletInversionTool1", true);
    EXPECT_NE(Group()->GetBool(FilletControllerW(u"OrientSurface1")), before);
    // Checked before indexing. The flip may change the three direction numbers only, so element 2
    // stays 3.0 and element 5 goes from 1.0 to -1.0.
    ASSERT_GE(arrow->GetDoubles().size(), 6u);
    EXPECT_DOUBLE_EQ(arrow->GetDoubles()[2], 3.0) << "the point stays";
    EXPECT_DOUBLE_EQ(arrow->GetDoubles()[5], -1.0) << "the direction turns";
    // A change of the orientation itself turns the arrow but toggles nothing.
    const bool now = Group()->GetBool(FilletControllerW(u"OrientSurface1"));
    // Writes the value already there, and the posted change alone turns the arrow back from -1.0
    // to 1.0. The reaction hangs on the change and not on a difference in value.
    SetBool(u"OrientSurface1", now);
    EXPECT_EQ(Group()->GetBool(FilletControllerW(u"OrientSurface1")), now);
    EXPECT_DOUBLE_EQ(arrow->GetDoubles()[5], 1.0);
}

TEST_F(FilletControllerTest, SwitchingTheVariableFilletOffMakesItConstant) {
    Make(0);
    // Switched on first, so that switching it off below is a real transition. The radii 4.0 and
    // 9.0 then stay apart until that moment.
    SetBool(u"VariableFillet", true);
    Tools()->AddElement(-1, -1, true);
    Group()->SetDouble(FilletControllerW(u"Radius"), 4.0);
    Group()->SetDouble(FilletControllerW(u"Radius2"), 9.0);
    SetBool(u"VariableFillet", false);
    // The start radius wins: the end drops from 9.0 to 4.0, and whatever tools are left take the
    // same length.
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius2")), 4.0);
    for (int i = 0; i < Tools()->GetCount(); ++i) {
        EXPECT_DOUBLE_EQ(ToolLength(i), 4.0);
    }
}

TEST_F(FilletControllerTest, AToolLengthStaysAboveTheSmallestRadiusAndShiftMovesTheLaw) {
    Make(0);
    Group()->SetDouble(FilletControllerW(u"Radius"), 5.0);
    Group()->SetDouble(FilletControllerW(u"Radius2"), 6.0);
    Tools()->AddElement(-1, -1, true);
    Tools()->AddElement(-1, -1, true);
    HevKrRefPtr<HevKrParList> first;
    HevKrRefPtr<HevKrParList> second;
    ASSERT_TRUE(Tools()->GetElement(0, first));
    ASSERT_TRUE(Tools()->GetElement(1, second));
    first->SetDouble(FilletControllerW(u"FlangeToolLength"), 4.0);
    second->SetDouble(FilletControllerW(u"FlangeToolLength"), 9.0);
    // Remembers 5.0, 4.0, 9.0, 6.0 as the law from which shifts are measured.
    m_control->SnapshotRadii();
    // Posts a tool's change. The length sits in the element's own list and each tool has one of
    // the same name, so Change, which searches the group, cannot address it. The group is held by
    // a reference while it handles the change.
    auto change = [this](HevKrParList* element) {
        HevKrRefPtr<HevKrParBase> length = element->FindParameter(FilletControllerW(u"FlangeToolLength"));
        ASSERT_TRUE(length);
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(length.Get(), 0, 0, 0, false);
    };
    // A negative number is within the widget's range of -10000 to 10000, so it is the controller
    // that raises it to 0.01.
    first->SetDouble(FilletControllerW(u"FlangeToolLength"), -3.0);
    change(first.Get());
    EXPECT_DOUBLE_EQ(ToolLength(0), 0.01);
    EXPECT_DOUBLE_EQ(ToolLength(1), 9.0) << "without Shift the others stay";
    zh::SetKeyDown(0x10, true);
    // 9.0 to 10.0 is a shift of +1.0 for the others. The first tool ends at 1.01, that is 0.01 +
    // 1.0: the remembered law must have taken over the corrected length of the step before, not
    // the 4.0 of the snapshot.
    second->SetDouble(FilletControllerW(u"FlangeToolLength"), 10.0);
    change(second.Get());
    zh::SetKeyDown(0x10, false);
    EXPECT_DOUBLE_EQ(ToolLength(1), 10.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius")), 6.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(FilletControllerW(u"Radius2")), 7.0);
    EXPECT_DOUBLE_EQ(ToolLength(0), 1.01);
}

TEST_F(FilletControllerTest, InsertingAToolMakesTheFilletVariable) {
    Make(0);
    // Fatal, since the check below would prove nothing if the fillet were variable from the start.
    ASSERT_FALSE(Group()->GetBool(FilletControllerW(u"VariableFillet")));
    // This switch is already true after set-up, so here too the posted change sets the controller
    // off, not a new value.
    SetBool(u"FlangeToolInsertStart", true);
    EXPECT_TRUE(Group()->GetBool(FilletControllerW(u"VariableFillet")));
}

TEST_F(FilletControllerTest, DomainIndicatorFollowsTheNumberOfDomains) {
    Make(0);
    auto* indicator = Value(u"DomainIndicator");
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->IsEnabled()) << "one domain at most without a result";
    // 7 is deliberately more than the 3 domains set next. Both are written directly, so the
    // controller sees them together when the one change is posted.
    Group()->SetInt(FilletControllerW(u"DomainIndicator"), 7);
    Group()->SetInt(FilletControllerW(u"NumberOfDomainsInResult"), 3);
    Change(u"NumberOfDomainsInResult");
    EXPECT_TRUE(indicator->IsEnabled());
    EXPECT_DOUBLE_EQ(indicator->GetMaximum(), 3.0);
    // The maximum becomes the number of domains and the indicator is pulled from 7 down to it.
    EXPECT_EQ(indicator->GetInt(), 3);
    EXPECT_TRUE(Value(u"InternalBoundaryConditions")->IsEnabled());
    // With a single domain there is nothing to choose: the indicator is disabled and its value
    // follows the limit from 3 down to 1.
    Group()->SetInt(FilletControllerW(u"NumberOfDomainsInResult"), 1);
    Change(u"NumberOfDomainsInResult");
    EXPECT_FALSE(indicator->IsEnabled());
    EXPECT_EQ(indicator->GetInt(), 1);
}

// The tool placements come from the operator's preparation of the two
// supports (the fillet itself is not built in this release): the arrows of
// the two sides lie on their supports.
TEST_F(FilletControllerTest, PickedSupportsPlaceTheSideArrowsOnThem) {
    Make(0);
    const auto [floor, wall, s1, s2] = AddFloorAndWall();
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    for (auto [input, object, pick] : {std::make_tuple(s1, floor, Krx3DPoint(10, 10, 0)),
                                       std::make_tuple(s2, wall, Krx3DPoint(0, 10, 10))}) {
        // The item has to be in the input before its pick point is set, as the point is addressed
        // by the item's index, here 0. Each point lies on its own support.
        PickInto(input, object);
        input->SetItemPickPoint(pick, 0);
    }
    // Posted after both inputs are complete, so that both supports are there for the preparation
    // that places the arrows.
    Change(u"Surface1");
    Change(u"Surface2");
    const char16_t* arrows[2] = {u"FilletInvPosDir1", u"FilletInvPosDir2"};
    int shown = 0;
    for (int side = 0; side < 2; ++side) {
        // A hidden arrow is skipped and not read, as its numbers would mean nothing. The count
        // after the loop is what makes a missing arrow fail.
        if (!Value(arrows[side])->IsVisible()) {
            continue;
        }
        ++shown;
        HevKrRefPtr<HevKrParValue> arrow;
        Group()->FindChildValue(FilletControllerW(arrows[side]), arrow);
        ASSERT_GE(arrow->GetDoubles().size(), 6u);
        const std::vector<double>& n = arrow->GetDoubles();
        const Krx3DPoint point(n[0], n[1], n[2]);
        const Krx3DVector direction(n[3], n[4], n[5]);
        // Side 1 on the floor (z = 0), side 2 on the wall (x = 0).
        EXPECT_NEAR(side == 0 ? point.GetZ() : point.GetX(), 0.0, 1e-6) << "side " << side + 1;
        EXPECT_NEAR(direction.Length(), 1.0, 1e-6);
    }
    EXPECT_EQ(shown, 2) << "the operator placed both side arrows";
}

// A preview hides the supports (the build's trim hides what the surface
// inputs list). A support taken out of its input, as a click on the input's
// selection box does to pick it anew, is shown again at once, so that it can
// be seen and picked; the support the other input still holds stays hidden.
// Picked again, it stays in view until the next build hides it.
TEST_F(FilletControllerTest, ASupportTakenOutOfItsInputAfterAPreviewIsShownAgain) {
    Make(0);
    const auto [floor, wall, s1, s2] = AddFloorAndWall();
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    PickInto(s1, floor);
    Change(u"Surface1");
    PickInto(s2, wall);
    Change(u"Surface2");
    // The flag marks the inputs whose objects a build hides. Without it the hiding below would
    // have no effect and the test no starting point.
    ASSERT_TRUE(s1->IsHighlighted() && s2->IsHighlighted()) << "both sides are trimmed";
    for (HevKrParUISelInfo* input : {s1, s2}) {
        // Stands in for the build, of which only this step is needed here: hiding the objects of
        // each input.
        m_op->ApplyInputVisibility(input);
    }
    ASSERT_FALSE(floor->IsVisible());
    ASSERT_FALSE(wall->IsVisible());

    // What the box's click does before it starts the pick.
    HevKrRefPtr<HevKrParUISelInfo> held(s1);
    held->RemoveAllBRepAccesses();
    // Runs the reactions to the input's change. It has to follow the removal, since the supports
    // shown again are those that no input holds any more.
    held->UpdateDependencies(held->GetFirstId(), true);
    EXPECT_TRUE(floor->IsVisible()) << "the support taken out comes back into view";
    EXPECT_FALSE(wall->IsVisible()) << "the support still held stays hidden";

    PickInto(s1, floor);
    Change(u"Surface1");
    EXPECT_TRUE(floor->IsVisible()) << "a pick hides nothing by itself";
    m_op->ApplyInputVisibility(s1);
    EXPECT_FALSE(floor->IsVisible()) << "the next build hides the support again";
}

// The third surface of the full round: one face, not required, on the
// controller's selection request; the edge fillet has none.
TEST_F(FilletControllerTest, TheThirdSurfaceIsAnOptionalSingleFaceSelection) {
    Make(0);
    auto* s3 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface3")).Get());
    ASSERT_NE(s3, nullptr);
    EXPECT_EQ(s3->GetPrompt(), FilletControllerW(u"Surface3Selection"));
    // A minimum of 1 with the selection flag off: the count applies once something is picked,
    // while the flag is what lets the fillet do without it.
    EXPECT_EQ(s3->GetMinimumCount(), 1);
    EXPECT_EQ(s3->GetMaximumCount(), 1);
    for (int type : {6, 5, 13}) {
        EXPECT_TRUE(s3->IsAllowedType(type)) << type;
    }
    EXPECT_FALSE(s3->IsAllowedType(4)) << "a curve is no third surface";
    EXPECT_FALSE(s3->GetSelectionFlag()) << "the third surface is not required";
    // Its objects are hidden by the build only when both supports are trimmed.
    EXPECT_EQ(s3->IsHighlighted(), Group()->GetBool(FilletControllerW(u"TrimOption")) &&
                                       Group()->GetBool(FilletControllerW(u"TrimOption2")));
    EXPECT_EQ(s3->GetSelectionRequest(), m_control->GetSelectionRequest());
    m_dialog->Disconnect();
    m_dialog.Reset();

    Make(1);
    auto* none = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface3")).Get());
    if (none != nullptr) {
        EXPECT_EQ(none->GetSelectionRequest(), nullptr) << "the edge fillet has no third surface";
    }
}

// A third surface and hold curves exclude each other: the third surface
// picked after a hold curve empties the hold curves, a hold curve picked
// after it empties the third surface and hides its arrow. The arrow of the
// third surface stands on the picked face and points towards the supports,
// where the ball lies, whichever way the face's normal runs; the side flag
// says whether the normal had to be turned.
TEST_F(FilletControllerTest, ThirdSurfaceAndHoldCurvesEmptyEachOther) {
    // The order of the axes decides the normal: x then y gives +z, away from the supports, y then
    // x gives -z, towards them. The third case repeats -z with the face itself picked instead of
    // the whole object.
    struct Case {
        ON_3dVector xAxis;
        ON_3dVector yAxis;
        bool face;  // picked as the object's face, as a pick on it gives
    };
    const Case cases[] = {{ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), false},
                          {ON_3dVector(0, 1, 0), ON_3dVector(1, 0, 0), false},
                          {ON_3dVector(0, 1, 0), ON_3dVector(1, 0, 0), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face ? "face" : "object");
        Make(0);
        const auto [floor, wall, s1, s2] = AddFloorAndWall();
        ASSERT_NE(s1, nullptr);
        ASSERT_NE(s2, nullptr);
        auto* s3 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface3")).Get());
        auto* hold1 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"HoldCurve1")).Get());
        ASSERT_NE(s3, nullptr);
        ASSERT_NE(hold1, nullptr);
        for (auto [input, object, pick] : {std::make_tuple(s1, floor, Krx3DPoint(10, 10, 0)),
                                           std::make_tuple(s2, wall, Krx3DPoint(0, 10, 10))}) {
            PickInto(input, object);
            // Set before the change is posted, because the arrows are placed during that reaction,
            // and the third arrow later takes its direction from the two on the sides.
            input->SetItemPickPoint(pick, 0);
            Change(input == s1 ? u"Surface1" : u"Surface2");
        }
        // A lid over the corner, 20 above the floor.
        const ON_Plane lidPlane(ON_3dPoint(0, 0, 20), c.xAxis, c.yAxis);
        const CRhinoObject* lid = AddPlane(lidPlane);
        const CRhinoObject* curve =
            Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(5, 0, 0), ON_3dPoint(5, 40, 0)));
        ASSERT_NE(curve, nullptr);

        PickInto(hold1, curve);
        Change(u"HoldCurve1");
        // Fatal: without a hold curve in place, finding none later would prove nothing.
        ASSERT_EQ(hold1->GetBRepAccessCount(), 1);
        if (c.face) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(
                HevKrFeatureInfo::FromComponent(lid, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0)).Get());
            s3->AddBRepAccess(item.Get());
        } else {
            PickInto(s3, lid);
        }
        s3->SetItemPickPoint(Krx3DPoint(12, 14, 20), 0);
        Change(u"Surface3");
        EXPECT_EQ(s3->GetBRepAccessCount(), 1);
        EXPECT_EQ(hold1->GetBRepAccessCount(), 0) << "the third surface empties the hold curves";

        ASSERT_TRUE(Value(u"FilletInvPosDir3")->IsVisible());
        HevKrRefPtr<HevKrParValue> arrow;
        Group()->FindChildValue(FilletControllerW(u"FilletInvPosDir3"), arrow);
        ASSERT_TRUE(arrow);
        ASSERT_GE(arrow->GetDoubles().size(), 6u);
        const std::vector<double>& n = arrow->GetDoubles();
        // The arrow starts exactly at the pick point.
        EXPECT_NEAR(n[0], 12.0, 1e-6);
        EXPECT_NEAR(n[1], 14.0, 1e-6);
        EXPECT_NEAR(n[2], 20.0, 1e-6) << "the arrow stands on the lid";
        // Both side arrows lie below the lid: the arrow points down.
        EXPECT_NEAR(n[5], -1.0, 1e-6);
        // True for the first case only, where the normal is +z and the arrow must point down. With
        // the normal at -z the two agree and the flag stays off.
        const bool turned = lidPlane.zaxis.z > 0.0;
        EXPECT_EQ(Group()->GetBool(FilletControllerW(u"OrientSurface3")), turned);

        // The curve has to be picked anew, as the third surface emptied this input.
        PickInto(hold1, curve);
        Change(u"HoldCurve1");
        EXPECT_EQ(hold1->GetBRepAccessCount(), 1);
        EXPECT_EQ(s3->GetBRepAccessCount(), 0) << "a hold curve empties the third surface";
        EXPECT_FALSE(Value(u"FilletInvPosDir3")->IsVisible());
        // Each case builds its own dialog, so this one is taken down before the next Make replaces
        // the controller under it.
        m_dialog->Disconnect();
        m_dialog.Reset();
    }
}

// A macro's "box <selection>" does what a click on that selection's box
// does: the input's picks cleared and its selection the current one of the
// controller's request. A name that is no selection, a missing name or a
// disabled selection is refused with its line logged, the picks unchanged.
TEST_F(FilletControllerTest, MacroBoxItemsStartTheNamedSelection) {
    Make(0);
    const auto [floor, wall, s1, s2] = AddFloorAndWall();
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    auto* s3 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"Surface3")).Get());
    ASSERT_NE(s3, nullptr);
    PickInto(s1, floor);
    Change(u"Surface1");
    PickInto(s2, wall);
    Change(u"Surface2");
    // No change is posted for this pick. The test needs only something in the input that the macro
    // can clear.
    PickInto(s3, AddPlane(ON_Plane(ON_3dPoint(0, 0, 20), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0))));
    ASSERT_EQ(s3->GetBRepAccessCount(), 1);
    zh::ClearInputLog();
    EXPECT_TRUE(zh::RunMacro("box Surface3\n", "fillet.zhm")) << zh::InputLog().front();
    EXPECT_EQ(s3->GetBRepAccessCount(), 0) << "the box's click clears its picks";
    ASSERT_NE(m_control->GetSelectionRequest(), nullptr);
    // Clearing alone is not enough: the next pick must go to Surface3, so its input has to be the
    // request's current one.
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), s3);
    EXPECT_EQ(s1->GetBRepAccessCount(), 1) << "the other inputs keep theirs";
    EXPECT_EQ(s2->GetBRepAccessCount(), 1);

    auto* hold2 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FilletControllerW(u"HoldCurve2")).Get());
    ASSERT_NE(hold2, nullptr);
    // This input exists and is a selection, so the disabled state is the only reason to refuse it.
    hold2->SetEnabled(false);
    struct Bad {
        const char* line;
        const char* reason;
    };
    const Bad bad[] = {
        {"box Radius", "\"Radius\" is no selection"},
        {"box NoSuchInput", "no selection \"NoSuchInput\""},
        {"box HoldCurve2", "\"HoldCurve2\" is disabled"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.line);
        EXPECT_TRUE(FilletControllerMacroRefuses(b.line, b.reason));
        EXPECT_EQ(s1->GetBRepAccessCount(), 1);
        // A refused line must not start a selection either: the current input is still the one
        // chosen by the macro that ran.
        EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), s3);
    }
}

}  // namespace
