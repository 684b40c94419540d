// The profile controller over the profile operator's own list on a stand-in
// document: the group it builds, the mode table and the command modes, the
// moving-frame translation, the rotations of the spine planes, the guide
// and spine rules, and the couplings edited through the operator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "features/other/RynProfileOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIProfileCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

constexpr double kPcPi = 3.141592653589793;
constexpr double kPcDegree = kPcPi / 180.0;

std::string PcNarrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

// The controller, counting the undo steps it asks for and publishes.
class CountingProfileCtrl : public RynUIProfileCtrl {
public:
    explicit CountingProfileCtrl(HevKrParList* list) : RynUIProfileCtrl(list) {}
    void MarkUndoStep(const char* key) override {
        ++undoSteps;
        RynUIProfileCtrl::MarkUndoStep(key);
    }
    void MarkUndoStepNow(const char* key) override {
        ++undoStepsNow;
        RynUIProfileCtrl::MarkUndoStepNow(key);
    }
    int undoSteps = 0;
    int undoStepsNow = 0;
};

class ProfileControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        zh::ResetInputState();
        m_op = HevKrMakeRef<RynProfileOperator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
    }
    void TearDown() override {
        zh::ResetInputState();
        if (m_dialog) {
            m_dialog->Disconnect();
        }
    }
    void Make(bool withOperator = true) {
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorProfile"), HevKrWString(u"Profile"), false);
        m_control = HevKrMakeRef<CountingProfileCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorProfileDlgWnd"));
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, withOperator ? m_op.Get() : nullptr);
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParBase* Find(const char16_t* name) const { return Group()->FindParameter(HevKrWString(name)).Get(); }
    HevKrParUIValue* Value(const char16_t* name) const { return dynamic_cast<HevKrParUIValue*>(Find(name)); }
    HevKrParUISelInfo* Input(const char16_t* name) const { return dynamic_cast<HevKrParUISelInfo*>(Find(name)); }
    double Double(const char16_t* name) const { return Group()->GetDouble(HevKrWString(name)); }
    int Int(const char16_t* name) const { return Group()->GetInt(HevKrWString(name)); }
    bool Bool(const char16_t* name) const { return Group()->GetBool(HevKrWString(name)); }
    bool Enabled(const char16_t* name) const {
        if (HevKrParUISelInfo* input = Input(name)) {
            return input->IsEnabled();
        }
        HevKrParUIValue* value = Value(name);
        EXPECT_NE(value, nullptr) << PcNarrow(name);
        return value != nullptr && value->IsEnabled();
    }
    int Count(const char16_t* name) const {
        HevKrParUISelInfo* input = Input(name);
        return input != nullptr ? input->GetBRepAccessCount() : -1;
    }
    void Post(HevKrParBase* parameter, int mode = 0) {
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter, mode, 0, 0, false);
    }
    void ChangeInt(const char16_t* name, int value) {
        Group()->SetInt(HevKrWString(name), value);
        Post(Find(name));
    }
    void ChangeBool(const char16_t* name, bool value) {
        Group()->SetBool(HevKrWString(name), value);
        Post(Find(name));
    }
    void ChangeDouble(const char16_t* name, double value) {
        Group()->SetDouble(HevKrWString(name), value);
        Post(Find(name));
    }
    void Pick(const char16_t* name, const CRhinoObject* object) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(Find(name));
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        input->AddBRepAccess(item.Get());
        Post(input);
    }
    void Unpick(const char16_t* name) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(Find(name));
        ASSERT_NE(input, nullptr);
        input->RemoveAllBRepAccesses();
        Post(input);
    }
    const CRhinoObject* Line(double y) { return AddLine(ON_3dPoint(0, y, 0), ON_3dPoint(100, y, 0)); }

    HevKrRefPtr<RynProfileOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<CountingProfileCtrl> m_control;
    HevKrUiDlgHeadless* m_window = nullptr;
};

// The rows of the command modes as the dialog's modes are described: the
// seven switches, then the seven numbers.
struct PcModeRow {
    bool flags[7];
    int ints[7];
};
const PcModeRow kPcModes[5] = {
    {{1, 0, 0, 0, 0, 0, 1}, {1, 4, 2, 0, 0, 4, 1}},
    {{1, 0, 1, 1, 0, 0, 0}, {0, 4, 2, 0, 0, 4, 1}},
    {{1, 1, 1, 1, 1, 1, 0}, {4, 4, 2, 0, 0, 2, 1}},
    {{1, 0, 1, 1, 0, 1, 1}, {1, 4, 2, 0, 0, 2, 1}},
    {{0, 0, 0, 1, 0, 1, 1}, {0, 4, 2, 0, 0, 4, 1}},
};

}  // namespace

TEST_F(ProfileControllerTest, TheGroupHoldsTheLinkedAndDialogValuesWithTheKindsTheRulesUse) {
    Make();
    EXPECT_EQ(Group()->GetName(), HevKrWString(u"RynProfile"));
    EXPECT_EQ(m_control->GetKindCode(), 4);
    for (const char16_t* name : RynUIProfileCtrl::GetLinkedNames()) {
        EXPECT_TRUE(m_list->FindParameter(HevKrWString(name))) << "the operator has no " << PcNarrow(name);
        // A linked sub-list brings its children, not itself.
        if (m_list->FindParameter(HevKrWString(name))->GetKind() != HevKrParKindList) {
            EXPECT_NE(Find(name), nullptr) << "the group has no " << PcNarrow(name);
        }
    }
    for (const char16_t* name : {u"SmoothTolerance", u"SmoothRemoveKnots", u"ApproxTolerance", u"SegmentTolerance"}) {
        EXPECT_NE(Find(name), nullptr) << PcNarrow(name);
    }
    for (const char16_t* name : RynUIProfileCtrl::GetDialogNames()) {
        EXPECT_NE(Find(name), nullptr) << PcNarrow(name);
        EXPECT_FALSE(m_list->FindParameter(HevKrWString(name))) << PcNarrow(name) << " is the dialog's own";
    }
    ExpectLookedUpNamesIn(*Group(), RynUIProfileCtrl::GetLookedUpNames());
    // Ranges: the rotations one turn in steps of a degree, the pipe angle a
    // degree to a full turn, the orders 4 to 16.
    const struct {
        const char16_t* name;
        double minimum;
        double maximum;
    } ranges[] = {{u"ProfileRotation", -kPcPi, kPcPi}, {u"ProfileRotationEnd", -kPcPi, kPcPi},
                  {u"PipeAngle", kPcDegree, 2 * kPcPi}, {u"OrderProfile", 4, 16}, {u"OrderSpine", 4, 16},
                  {u"ProfileExtrapolation", 0, 100}, {u"SmoothTolerance", 0.1, 10}};
    for (const auto& r : ranges) {
        HevKrParUIValue* value = Value(r.name);
        ASSERT_NE(value, nullptr) << PcNarrow(r.name);
        EXPECT_NEAR(value->GetMinimum(), r.minimum, 1e-12) << PcNarrow(r.name);
        EXPECT_NEAR(value->GetMaximum(), r.maximum, 1e-12) << PcNarrow(r.name);
    }
    EXPECT_NEAR(Value(u"ProfileRotation")->GetStepSize(), kPcDegree, 1e-15);
    EXPECT_DOUBLE_EQ(Double(u"GlobalTolerance"), Double(u"ApproxTolerance"));
    EXPECT_DOUBLE_EQ(Double(u"EdgeFittingTolerance"), Double(u"ApproxTolerance"));
    EXPECT_FALSE(Enabled(u"ProfileOriginType"));
    EXPECT_FALSE(Value(u"PlaneSpine")->IsVisible());
    EXPECT_EQ(Value(u"CommandMode")->GetDisplayHint(), 2);
    // Six inputs take picks, with their prompts; the supports and the spine
    // are filled by the controller.
    for (const char16_t* name : {u"ProfileInput", u"GuideInput", u"ProfileInputEnd", u"Guide2Input",
                                 u"GuideSupportInput", u"Guide2SupportInput"}) {
        EXPECT_FALSE(Input(name)->GetPrompt().GetLength() == 0) << PcNarrow(name);
    }
}

TEST_F(ProfileControllerTest, TheModeTableHoldsTheFiveRowsAndNothingBeyond) {
    RynUIProfileModeTable table;
    for (int m = 0; m < 5; ++m) {
        HevKrProfileModeInfo row;
        ASSERT_TRUE(table.GetRow(m, row));
        const bool flags[7] = {row.spineReplacesFirstGuide, row.secondProfile, row.firstCurve, row.firstCurveSupport,
                               row.secondGuide, row.secondGuideSupport, row.trim};
        const int ints[7] = {row.scalingType, row.uType, row.uStrength, row.vType, row.vStrength, row.wType,
                             row.wStrength};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(flags[i], kPcModes[m].flags[i]) << "mode " << m << " flag " << i + 1;
            EXPECT_EQ(ints[i], kPcModes[m].ints[i]) << "mode " << m << " int " << i + 1;
        }
    }
    HevKrProfileModeInfo untouched;
    untouched.scalingType = 99;
    for (int m : {-1, 5, 7, 1000}) {
        EXPECT_FALSE(table.GetRow(m, untouched)) << m;
        EXPECT_EQ(untouched.scalingType, 99);
        EXPECT_EQ(RynUIProfileCtrl::NormalisedCommandMode(m), 0) << m;
    }
}

// Each command mode: which inputs it lets the user fill, the values it
// prescribes and locks; the trim always ends off and locked.
TEST_F(ProfileControllerTest, EachCommandModeEnablesItsInputsAndLocksItsFrame) {
    Make();
    Pick(u"GuideInput", Line(0));
    for (int m = 1; m <= 4; ++m) {
        ChangeInt(u"ProfileGuideGlobContinuity", 0);
        ChangeInt(u"CommandMode", m);
        const PcModeRow& row = kPcModes[m];
        SCOPED_TRACE("mode " + std::to_string(m));
        EXPECT_TRUE(m_control->IsCommandModeActive());
        EXPECT_EQ(Enabled(u"ProfileInputEnd"), row.flags[1]);
        if (row.flags[0]) {
            EXPECT_EQ(Enabled(u"SpineInput"), row.flags[2]);
            EXPECT_EQ(Enabled(u"SpineSupportInput"), row.flags[3]);
            EXPECT_FALSE(Enabled(u"GuideInput"));
            EXPECT_FALSE(Enabled(u"GuideSupportInput"));
        } else {
            EXPECT_EQ(Enabled(u"GuideInput"), row.flags[2]);
        }
        EXPECT_EQ(Enabled(u"Guide2Input"), row.flags[4]);
        EXPECT_EQ(Enabled(u"Guide2SupportInput"), row.flags[5]);
        EXPECT_EQ(Bool(u"UseSpineAsFirstGuide"), row.flags[0]);
        EXPECT_FALSE(Bool(u"TrimProfile"));
        EXPECT_FALSE(Enabled(u"TrimProfile"));
        EXPECT_EQ(Int(u"ProfileScalingType"), row.ints[0]);
        EXPECT_EQ(Bool(u"ProfileGuideScaling"), row.ints[0] > 0);
        EXPECT_EQ(Int(u"PlaneUType"), row.ints[1]);
        EXPECT_EQ(Int(u"PlaneUStrongness"), row.ints[2]);
        EXPECT_EQ(Int(u"PlaneWType"), row.ints[5]);
        EXPECT_EQ(Int(u"PlaneWStrongness"), row.ints[6]);
        for (const char16_t* name : {u"PlaneUType", u"PlaneWType", u"PlaneWStrongness", u"ProfileGuideContinuity"}) {
            EXPECT_FALSE(Enabled(name)) << PcNarrow(name);
        }
        // Modes 3 and 4 need a tangent guide: continuity 0 goes to 1.
        const int g = m >= 3 ? 1 : 0;
        EXPECT_EQ(Int(u"ProfileGuideGlobContinuity"), g);
        EXPECT_EQ(Int(u"ProfileGuideContinuity"), g);
        EXPECT_EQ(Int(u"ProfileGuide2Continuity"), g);
    }
    // Mode 4 has no first-guide input: it is emptied.
    EXPECT_EQ(Count(u"GuideInput"), 0);
    // Back to the free mode: every input and the frame values are enabled
    // again; nothing is emptied.
    ChangeInt(u"CommandMode", 0);
    EXPECT_FALSE(m_control->IsCommandModeActive());
    for (const char16_t* name : {u"ProfileInputEnd", u"GuideInput", u"GuideSupportInput", u"SpineSupportInput",
                                 u"UseSpineAsFirstGuide", u"TrimProfile", u"PlaneUType", u"PlaneWStrongness"}) {
        EXPECT_TRUE(Enabled(name)) << PcNarrow(name);
    }
}

TEST_F(ProfileControllerTest, FromModeTwoToModeOneTheSecondProfileAndGuideAreEmptiedTheFirstGuideKept) {
    Make();
    ChangeInt(u"CommandMode", 2);
    Pick(u"GuideInput", Line(0));
    Pick(u"ProfileInputEnd", AddLine(ON_3dPoint(100, 0, 0), ON_3dPoint(100, 10, 0)));
    Pick(u"Guide2Input", Line(20));
    Pick(u"Guide2SupportInput", Line(30));
    ASSERT_EQ(Count(u"Guide2Input"), 1);
    ChangeInt(u"CommandMode", 1);
    EXPECT_EQ(Count(u"ProfileInputEnd"), 0);
    EXPECT_EQ(Count(u"Guide2Input"), 0);
    EXPECT_EQ(Count(u"Guide2SupportInput"), 0);
    EXPECT_FALSE(Enabled(u"ProfileInputEnd"));
    EXPECT_FALSE(Enabled(u"Guide2Input"));
    EXPECT_FALSE(Enabled(u"GuideInput"));
    EXPECT_EQ(Count(u"GuideInput"), 1);
}

// A command mode beyond the table, stored or typed, is the free mode: no
// row past the table is read and the initialisation is not entered again
// from within itself.
TEST_F(ProfileControllerTest, ACommandModeOutsideTheTableIsTheFreeMode) {
    for (int stored : {7, -1, 5}) {
        SCOPED_TRACE(stored);
        m_list->SetInt(HevKrWString(u"CommandMode"), stored);
        Make();
        EXPECT_EQ(Int(u"CommandMode"), 0);
        EXPECT_FALSE(m_control->IsCommandModeActive());
        for (const char16_t* name : {u"ProfileInputEnd", u"GuideInput", u"SpineSupportInput", u"TrimProfile"}) {
            EXPECT_TRUE(Enabled(name)) << PcNarrow(name);
        }
        m_dialog->Disconnect();
        m_dialog.Reset();
    }
    Make();
    for (int typed : {7, -3}) {
        ChangeInt(u"CommandMode", 2);
        ChangeInt(u"CommandMode", typed);
        EXPECT_EQ(Int(u"CommandMode"), 0) << typed;
        EXPECT_FALSE(m_control->IsCommandModeActive()) << typed;
        EXPECT_TRUE(Enabled(u"GuideInput")) << typed;
    }
}

TEST_F(ProfileControllerTest, MovingFrameTypesAndPlaneTypesTranslateBothWays) {
    const struct {
        int type;
        int u;
        int w;
        int us;
        int ws;
    } rows[] = {{0, 0, 2, 2, 1}, {1, 4, 2, 2, 1}, {2, 4, 2, 1, 2}, {3, 0, 4, 1, 2}, {4, 0, 4, 2, 1}, {5, 4, 4, 2, 1}};
    for (const auto& r : rows) {
        int u = -1, us = -1, w = -1, ws = -1;
        RynUIProfileCtrl::FrameOfMovingFrameType(r.type, u, us, w, ws);
        EXPECT_EQ(u, r.u) << r.type;
        EXPECT_EQ(w, r.w) << r.type;
        EXPECT_EQ(us, r.us) << r.type;
        EXPECT_EQ(ws, r.ws) << r.type;
        EXPECT_EQ(RynUIProfileCtrl::MovingFrameTypeOf(u, us, w, ws), r.type);
    }
    int u = -1, us = -1, w = -1, ws = -1;
    RynUIProfileCtrl::FrameOfMovingFrameType(7, u, us, w, ws);
    EXPECT_EQ(RynUIProfileCtrl::MovingFrameTypeOf(u, us, w, ws), 5);
    // Through the dialog: the choice writes the plane values, V fixed.
    Make();
    ChangeInt(u"MovingFrameType", 3);
    EXPECT_EQ(Int(u"PlaneUType"), 0);
    EXPECT_EQ(Int(u"PlaneWType"), 4);
    EXPECT_EQ(Int(u"PlaneVType"), 1);
    EXPECT_EQ(Int(u"PlaneVStrongness"), 0);
}

// The signed angle against planes turned by known angles about the normal.
TEST_F(ProfileControllerTest, TheSignedPlaneAngleIsTheTurnAboutTheNormal) {
    KrxMatPlane reference;
    reference.SetOrigin(Krx3DPoint(1, 2, 3));
    reference.SetAxes(Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    for (double a : {0.0, 0.3, -0.3, 1.5, -2.9, 3.0}) {
        KrxMatPlane turned = reference;
        const Krx3DVector x = Krx3DVector(0, 1, 0) * std::cos(a) + Krx3DVector(0, 0, 1) * std::sin(a);
        const Krx3DVector y = Krx3DVector(0, 0, 1) * std::cos(a) - Krx3DVector(0, 1, 0) * std::sin(a);
        turned.SetAxes(x, y);
        EXPECT_NEAR(RynUIProfileCtrl::SignedPlaneAngle(turned, reference), a, 1e-12) << a;
    }
}

TEST_F(ProfileControllerTest, ASpinePlaneDraggedTurnsBothRotationsUntilCtrlDecouplesThem) {
    Make();
    KrxMatPlane& start = m_control->StartReferencePlane();
    start.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    m_control->EndReferencePlane() = start;
    auto drag = [this](const char16_t* name, double angle) {
        HevKrRefPtr<HevKrParValue> value;
        Group()->FindChildValue(HevKrWString(name), value);
        ASSERT_TRUE(value);
        HevKrParValueAccess access(value);
        KrxMatPlane plane;
        plane.SetAxes(Krx3DVector(std::cos(angle), std::sin(angle), 0), Krx3DVector(-std::sin(angle), std::cos(angle), 0));
        access.SetPlane(plane);
        Post(Find(name), 2);
    };
    ASSERT_TRUE(m_control->IsEndRotationInUse());
    drag(u"PlaneSpine", 0.5);
    EXPECT_NEAR(Double(u"ProfileRotation"), 0.5, 1e-9);
    EXPECT_NEAR(Double(u"ProfileRotationEnd"), 0.5, 1e-9);
    // The end plane followed.
    {
        HevKrRefPtr<HevKrParValue> value;
        Group()->FindChildValue(HevKrWString(u"PlaneSpineEnd"), value);
        HevKrParValueAccess access(value);
        EXPECT_NEAR(RynUIProfileCtrl::SignedPlaneAngle(access.GetPlane(), m_control->EndReferencePlane()), 0.5, 1e-9);
    }
    // Ctrl pressed once: decoupled; the start alone turns, the difference
    // is remembered.
    zh::SetKeyDown(0x11, true);
    drag(u"PlaneSpine", 0.8);
    zh::SetKeyDown(0x11, false);
    EXPECT_FALSE(m_control->AreRotationsCoupled());
    EXPECT_NEAR(Double(u"ProfileRotation"), 0.8, 1e-9);
    EXPECT_NEAR(Double(u"ProfileRotationEnd"), 0.5, 1e-9);
    EXPECT_NEAR(m_control->GetRotationDifference(), -0.3, 1e-9);
    // Shift keeps the remembered difference.
    zh::SetKeyDown(0x10, true);
    drag(u"PlaneSpine", 1.0);
    zh::SetKeyDown(0x10, false);
    EXPECT_NEAR(Double(u"ProfileRotation"), 1.0, 1e-9);
    EXPECT_NEAR(Double(u"ProfileRotationEnd"), 0.7, 1e-9);
}

TEST_F(ProfileControllerTest, TheFirstGuideCompletesTheSelectionAndBecomesTheSpine) {
    Make();
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_TRUE(Enabled(u"ProfileRadiusB"));
    const int before = m_control->undoSteps;
    Pick(u"GuideInput", Line(0));
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    EXPECT_EQ(Count(u"SpineInput"), 1);
    EXPECT_TRUE(Input(u"SpineInput")->IsVisible());
    EXPECT_TRUE(Value(u"PlaneSpine")->IsVisible());
    EXPECT_GT(m_control->undoSteps, before);
    EXPECT_TRUE(Enabled(u"Guide2Input"));
    // A profile disables the pipe radius; a second profile switches the end
    // radius off.
    Pick(u"ProfileInput", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 10, 0)));
    EXPECT_FALSE(Enabled(u"ProfileRadiusB"));
    ChangeBool(u"ProfileRadiusEnd", true);
    EXPECT_TRUE(Enabled(u"ProfileRadiusE"));
    Pick(u"ProfileInputEnd", AddLine(ON_3dPoint(100, 0, 0), ON_3dPoint(100, 10, 0)));
    EXPECT_FALSE(Bool(u"ProfileRadiusEnd"));
    EXPECT_FALSE(Enabled(u"ProfileRadiusE"));
    // Emptying the first guide empties its support and disables the second
    // guide and its support.
    Pick(u"Guide2Input", Line(30));
    Unpick(u"GuideInput");
    EXPECT_FALSE(Enabled(u"Guide2Input"));
    EXPECT_FALSE(Enabled(u"Guide2SupportInput"));
    EXPECT_EQ(Count(u"Guide2Input"), 0);
    EXPECT_FALSE(Group()->okEnabledWanted);
}

TEST_F(ProfileControllerTest, TheSpineShowsItsImplicitPlaneAndTheProfileSupportStaysUnmarked) {
    Make();
    Pick(u"GuideInput", Line(0));
    Pick(u"ProfileInput", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 10, 0)));
    EXPECT_TRUE(Input(u"GuideSupportInput")->IsImplicitPlane());
    EXPECT_TRUE(Input(u"SpineSupportInput")->IsImplicitPlane());
    EXPECT_FALSE(Input(u"ProfileSupport")->IsImplicit());
}

// Small rules in a table: the value changed, and what must hold after.
TEST_F(ProfileControllerTest, ValueRulesKeepTheirPartners) {
    Make();
    ChangeBool(u"LinearLaws", true);
    EXPECT_FALSE(Bool(u"STypeLaws"));
    ChangeBool(u"STypeLaws", true);
    EXPECT_FALSE(Bool(u"LinearLaws"));
    const double approx = Double(u"ApproxTolerance");
    ChangeDouble(u"GlobalTolerance", approx * 7);
    EXPECT_DOUBLE_EQ(Double(u"GlobalTolerance"), approx);
    ChangeBool(u"SpineSmoothing", true);
    EXPECT_TRUE(Bool(u"SpineRefitC2"));
    ChangeBool(u"ExtrapolateProfile", true);
    EXPECT_TRUE(Enabled(u"ProfileExtrapolation"));
    ChangeBool(u"ExtrapolateProfile", false);
    EXPECT_FALSE(Enabled(u"ProfileExtrapolation"));
    ChangeInt(u"OrderTypeProfile", 1);
    EXPECT_FALSE(Enabled(u"OrderProfile"));
    ChangeBool(u"Dynamics", true);
    EXPECT_TRUE(Group()->autoApply);
    ChangeBool(u"Dynamics", false);
    EXPECT_FALSE(Group()->autoApply);
    // Negative codes do nothing.
    const int steps = m_control->undoSteps;
    for (int code : {-1, -2, -3}) {
        m_control->OnParameterChanged(true, code);
    }
    EXPECT_EQ(m_control->undoSteps, steps);
}

// Without a profile operator every operator step is skipped: the dialog
// values still follow.
TEST_F(ProfileControllerTest, WithoutTheProfileOperatorTheDialogValuesStillFollow) {
    Make(false);
    Pick(u"GuideInput", Line(0));
    EXPECT_EQ(Count(u"SpineInput"), 1);
    ChangeInt(u"CommandMode", 2);
    EXPECT_TRUE(Enabled(u"ProfileInputEnd"));
    ChangeBool(u"ManualCoupling", true);
    ChangeBool(u"InsertCenterTool", true);
    ChangeBool(u"InsertTool", true);
}

// Couplings through the operator: the switch needs both profiles; the
// centre insert on an empty list lands halfway on both; each switch is one
// undo step; a new start profile drops them.
TEST_F(ProfileControllerTest, CouplingsAreEditedThroughTheOperatorWhileManualCouplingIsOn) {
    Make();
    Pick(u"GuideInput", Line(0));
    Pick(u"ProfileInput", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 10, 0)));
    EXPECT_FALSE(Enabled(u"ManualCoupling"));
    EXPECT_FALSE(Enabled(u"InsertCenterTool"));
    Pick(u"ProfileInputEnd", AddLine(ON_3dPoint(100, 0, 0), ON_3dPoint(100, 10, 0)));
    EXPECT_TRUE(Enabled(u"ManualCoupling"));
    EXPECT_TRUE(Enabled(u"InsertCenterTool"));
    const int now = m_control->undoStepsNow;
    ChangeBool(u"ManualCoupling", true);
    EXPECT_EQ(m_control->undoStepsNow, now + 1);
    HevKrRefPtr<HevKrParBase> found;
    m_list->FindArray(HevKrWString(u"CouplingParArray"), found);
    auto* couplings = dynamic_cast<HevKrParArray*>(found.Get());
    ASSERT_NE(couplings, nullptr);
    while (couplings->GetCount() > 0) {
        couplings->RemoveElementAt(0, true, false);
    }
    ChangeBool(u"InsertCenterTool", true);
    ASSERT_EQ(couplings->GetCount(), 1);
    HevKrRefPtr<HevKrParList> element;
    couplings->GetElement(0, element);
    EXPECT_NEAR(element->GetDouble(HevKrWString(u"ChordalParameter1")), 0.5, 1e-12);
    EXPECT_NEAR(element->GetDouble(HevKrWString(u"ChordalParameter2")), 0.5, 1e-12);
    ChangeBool(u"ManualCoupling", false);
    EXPECT_EQ(couplings->GetCount(), 0);
    EXPECT_EQ(m_control->undoStepsNow, now + 3);
    ChangeBool(u"ManualCoupling", true);
    Pick(u"ProfileInput", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 12, 0)));
    EXPECT_FALSE(Bool(u"ManualCoupling"));
}

// Profile tools through the operator: inserted at the start, all deleted
// from the dialog; a spine chosen in the dialog removes them, the same
// change from the parameter side keeps them.
TEST_F(ProfileControllerTest, ProfileToolsAreTiedToTheSpineChosenInTheDialog) {
    Make();
    Pick(u"GuideInput", Line(0));
    HevKrRefPtr<HevKrParBase> found;
    m_list->FindArray(HevKrWString(u"ProfileToolParArray"), found);
    auto* tools = dynamic_cast<HevKrParArray*>(found.Get());
    ASSERT_NE(tools, nullptr);
    ChangeBool(u"InsertTool", true);
    ChangeBool(u"InsertTool", true);
    ASSERT_EQ(tools->GetCount(), 2);
    ChangeBool(u"DeleteAllTools", true);
    EXPECT_EQ(tools->GetCount(), 0);
    ChangeBool(u"InsertTool", true);
    ASSERT_EQ(tools->GetCount(), 1);
    // From the parameter side: kept.
    m_control->OnParameterChanged(false, Find(u"SpineInput")->GetFirstId());
    EXPECT_EQ(tools->GetCount(), 1);
    // From the dialog: removed.
    Post(Find(u"SpineInput"));
    EXPECT_EQ(tools->GetCount(), 0);
}

TEST_F(ProfileControllerTest, APlaneDragRecordsItsUndoStepOnlyWhenTheDragEnds) {
    Make();
    Pick(u"GuideInput", Line(0));
    const int before = m_control->undoSteps;
    Post(Find(u"PlaneProfile"), 2);
    Post(Find(u"PlaneSpine"), 2);
    EXPECT_EQ(m_control->undoSteps, before);
    Post(Find(u"PlaneProfile"), 3);
    EXPECT_EQ(m_control->undoSteps, before + 1);
    Post(Find(u"PlaneSpine"), 3);
    EXPECT_EQ(m_control->undoSteps, before + 2);
}

// A stored feature that used its spine as an implicit guide, with one guide
// and G0, opens with that guide as the second guide and the spine as first.
TEST_F(ProfileControllerTest, AStoredImplicitSpineGuideOpensAsSecondGuide) {
    auto* guide = dynamic_cast<HevKrFeatureInput*>(m_list->FindParameter(HevKrWString(u"GuideInput")).Get());
    ASSERT_NE(guide, nullptr);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(Line(0)).Get());
    guide->AddBRepAccess(item.Get());
    m_list->SetBool(HevKrWString(u"ImplicitSpineAsGuide"), true);
    m_list->SetInt(HevKrWString(u"ProfileGuideContinuity"), 0);
    Make();
    EXPECT_EQ(Count(u"Guide2Input"), 1);
    EXPECT_EQ(Count(u"GuideInput"), 1);
    EXPECT_TRUE(Bool(u"UseSpineAsFirstGuide"));
}

// Values a macro may set outside the dialog's ranges reach the handler
// without harm; the next change still follows the rules.
TEST_F(ProfileControllerTest, OutOfRangeValuesFromAMacroDoNotUpsetTheRules) {
    Make();
    Pick(u"GuideInput", Line(0));
    for (double radius : {0.0, -5.0, std::nan("")}) {
        ChangeDouble(u"ProfileRadiusB", radius);
    }
    ChangeDouble(u"PipeAngle", 0.0);
    ChangeDouble(u"ProfileRotation", std::nan(""));
    ChangeInt(u"MovingFrameType", 99);
    EXPECT_EQ(Int(u"PlaneUType"), 4);
    EXPECT_EQ(Int(u"PlaneWType"), 4);
    ChangeBool(u"LinearLaws", true);
    EXPECT_FALSE(Bool(u"STypeLaws"));
    EXPECT_TRUE(Group()->okEnabledWanted);
}
