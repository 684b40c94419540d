// The control-point modelling controller's reactions to its match inputs
// and match sets, headless over the operator on a stand-in document: a
// surface and its reference picked as a user picks them, then the dialog's
// Apply and the operator's matching; the result measured on the border's
// OpenCASCADE conversions (41 samples along the matched boundary), once per
// boundary of the matched patch in the kernel's numbering. Then the table
// of reactions (two curves in one pick, a construction plane as reference,
// a curve reference, the continuity steps, the adjust, delete, repeat and
// dynamic-factor actions, the tolerance colour) and the input the
// reactions refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "features/surface/RynModelingCmdOperator.h"
#include "features/surface/tests/ModelingMatchingTestSupport.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/ui/zh_input.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {



HevKrWString MrtW(const char16_t* text) { return HevKrWString(text); }

std::filesystem::path MrtMessages() {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / "english";
}

class MrtHeldKeys {
public:
    MrtHeldKeys(bool shift, bool ctrl) {
        zh::SetKeyDown(0x10, shift);
        zh::SetKeyDown(0x11, ctrl);
    }
    ~MrtHeldKeys() {
        zh::SetKeyDown(0x10, false);
        zh::SetKeyDown(0x11, false);
    }
    MrtHeldKeys(const MrtHeldKeys&) = delete;
    MrtHeldKeys& operator=(const MrtHeldKeys&) = delete;
};

// The controller with a record of the undo steps it marks.
class MrtCtrl : public RynUIModelingCmdCtrl {
public:
    using RynUIModelingCmdCtrl::RynUIModelingCmdCtrl;
    void MarkUndoStep(const char* key) override {
        ++steps;
        RynUIModelingCmdCtrl::MarkUndoStep(key);
    }
    int steps = 0;
};

// The net of the surface with its V-start side turned onto the side given
// (0 U start, 1 V start, 2 V end, 3 U end): the geometry stays, only the
// numbering of its boundaries changes.
HevKrRefPtr<KrxNurbsDiPar> MrtTurned(const HevKrRefPtr<KrxNurbsDiPar>& s, int side) {
    const int nu = s->GetNumberOfControlPointsU();
    const int nv = s->GetNumberOfControlPointsV();
    const bool transpose = side == 0 || side == 3;
    const int mu = transpose ? nv : nu;
    const int mv = transpose ? nu : nv;
    auto out = HevKrMakeRef<KrxNurbsDiPar>(ModelingMatchingTest::Knots(4, mu), ModelingMatchingTest::Knots(4, mv), 3,
                                           false);
    for (int i = 0; i < mu; ++i) {
        for (int j = 0; j < mv; ++j) {
            int a = i, b = j;
            if (side == 0) { a = j; b = i; }                  // original V start at u start
            if (side == 2) { b = nv - 1 - j; }                // at v end
            if (side == 3) { a = j; b = nv - 1 - i; }         // at u end
            Krx3DPoint p;
            s->GetControlPoint(a, b, p);
            out->SetControlPoint(i, j, p);
        }
    }
    return out;
}

// The point of the surface's boundary at the middle of its parameters.
Krx3DPoint MrtBoundaryMiddle(const HevKrRefPtr<KrxNurbsDiPar>& s, int side) {
    const HevKrRefPtr<KrxNurbsMonoForm> boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(s->GetBoundaryCurve(side));
    double p[3] = {0, 0, 0};
    boundary->Evaluate(0.5 * (boundary->GetStartParameter() + boundary->GetEndParameter()), p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

class ModelingCmdMatchReactionsTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        zh::ResetInputState();
        HevKrTopFactory::ReleaseInstance();
        m_nlsBefore = GetNlsFolder();
        SetNlsFolder(MrtMessages());
        m_op = HevKrMakeRef<RynModelingCmdOperator>();
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        m_op->CheckConfigVersion();
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorMatching"), HevKrWString(u"Matching"), false);
        m_control = HevKrMakeRef<MrtCtrl>(m_list.Get(), RynUIModelingCmdCtrl::kMatchingMode);
        m_control->SetMessageGroup(HevKrString("ZorModelingCmdDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
        m_control->steps = 0;
    }
    void TearDown() override {
        zh::ResetInputState();
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        m_control.Reset();
        m_dialog.Reset();
        m_op.Reset();
        HevKrTopFactory::ReleaseInstance();
        SetNlsFolder(m_nlsBefore);
    }

    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParBase* Find(const char16_t* name) const { return Group()->FindParameter(MrtW(name)).Get(); }
    HevKrParArray* Array() const { return m_control->GetMatchArray(); }
    int Count() const { return Array()->GetCount(); }
    HevKrRefPtr<HevKrParList> Set(int index) const {
        HevKrRefPtr<HevKrParList> element;
        Array()->GetElement(index, element);
        return element;
    }
    int SetInt(int index, const char16_t* name) const { return Set(index)->GetInt(MrtW(name)); }
    int Int(const char16_t* name) const { return Group()->GetInt(MrtW(name)); }
    bool Bool(const char16_t* name) const { return Group()->GetBool(MrtW(name)); }
    HevKrParUISelInfo* Surface() const { return m_control->GetMatchSurfaceInput(); }
    HevKrParUISelInfo* Reference() const { return m_control->GetMatchReferenceInput(); }

    void Post(HevKrParBase* parameter, int dragState = 0) {
        ASSERT_NE(parameter, nullptr);
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter, dragState, 0, 0, false);
    }
    void ChangeInt(const char16_t* name, int value) {
        Group()->SetInt(MrtW(name), value);
        Post(Find(name));
    }
    void ChangeBool(const char16_t* name, bool value) {
        Group()->SetBool(MrtW(name), value);
        Post(Find(name));
    }
    // A value of set index changed as its tool or list row changes it.
    void ChangeInSet(int index, const char16_t* name, int value, int dragState = 0) {
        HevKrRefPtr<HevKrParList> set = Set(index);
        ASSERT_TRUE(set);
        HevKrRefPtr<HevKrParBase> member;
        set->FindChild(MrtW(name), member);
        ASSERT_TRUE(member) << ToUtf8StdString(MrtW(name));
        set->SetInt(MrtW(name), value);
        Post(member.Get(), dragState);
    }
    // The operator's announcement of a value (a dependency update).
    void Announce(const char16_t* name) {
        HevKrParBase* parameter = Find(name);
        ASSERT_NE(parameter, nullptr);
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->UpdateDependencies(parameter->GetFirstId(), false);
    }
    static HevKrRefPtr<HevKrBRepAccess> Item(const CRhinoObject* object, const Krx3DPoint& at) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        item->SetPickPoint(at, false, false, -1);
        return item;
    }
    // Objects picked into an input in one go, then the input's change.
    void Pick(HevKrParUISelInfo* input, const std::vector<std::pair<const CRhinoObject*, Krx3DPoint>>& picks) {
        ASSERT_NE(input, nullptr);
        for (const auto& pick : picks) {
            ASSERT_NE(pick.first, nullptr);
            input->AddBRepAccess(Item(pick.first, pick.second).Get());
        }
        Post(input);
    }
    CRhinoObject* AddSurface(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
        ON_Brep brep;
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
        if (host.object == nullptr) {
            return nullptr;
        }
        brep.NewFace(*host.object);
        return Doc()->AddBrepObject(brep);
    }
    static int Serial(const HevKrFeatureInput* input) {
        if (input == nullptr || input->GetBRepAccessCount() == 0 || input->GetBRepAccess(0)->GetFeatureInfo() == nullptr) {
            return -1;
        }
        return input->GetBRepAccess(0)->GetFeatureInfo()->GetRuntimeSerialNumber();
    }
    static int Serial(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object)->GetRuntimeSerialNumber(); }
    HevKrFeatureInput* SetInput(int index, const char16_t* member) const {
        return dynamic_cast<HevKrFeatureInput*>(Set(index)->FindParameter(MrtW(member)).Get());
    }
    // A matching of surface onto reference picked at those points, set
    // after set.
    void PickPair(const CRhinoObject* surface, const Krx3DPoint& at, const CRhinoObject* reference,
                  const Krx3DPoint& referenceAt) {
        Pick(Surface(), {{surface, at}});
        Pick(Reference(), {{reference, referenceAt}});
    }
    // n sets of distinct flat patches.
    void MakeSets(int n) {
        for (int k = 0; k < n; ++k) {
            if (k > 0) {
                ChangeBool(u"MatchCreationToggle", true);
            }
            const double x = 30.0 * k;
            CRhinoObject* a = AddSurface(MrtFlat(x, x + 10, 0, 10));
            CRhinoObject* b = AddSurface(MrtFlat(x, x + 10, 10, 20));
            PickPair(a, Krx3DPoint(x + 5, 10, 0), b, Krx3DPoint(x + 5, 12, 0));
        }
        ASSERT_EQ(Count(), n);
    }
    static HevKrRefPtr<KrxNurbsDiPar> MrtFlat(double x0, double x1, double y0, double y1) {
        std::vector<double> values;
        for (double x : {x0, x1}) {
            for (double y : {y0, y1}) {
                values.insert(values.end(), {x, y, 0.0});
            }
        }
        return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(2, 0.0, 1.0, 0.001),
                                           KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    }

    std::filesystem::path m_nlsBefore;
    HevKrRefPtr<RynModelingCmdOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<MrtCtrl> m_control;
};

}  // namespace

// ---------------------------------------------------------------- matching through the dialog

class ModelingCmdMatchThroughDialog : public ModelingCmdMatchReactionsTest,
                                      public ::testing::WithParamInterface<int> {};

// The patch of the operator's matching tests, its side facing the
// reference renumbered onto each boundary in turn: the pick next to that
// side gives the set that boundary's number, the operator matches that very
// boundary (its evaluation reports the same side), and the boundary meets
// the reference with continuity 1, measured on the peer's surfaces.
TEST_P(ModelingCmdMatchThroughDialog, TheMatchedBoundaryMeetsItsReferenceWithContinuityOne) {
    const int side = GetParam();
    const HevKrRefPtr<KrxNurbsDiPar> patch = MrtTurned(ModelingMatchingTest::Patch(), side);
    const HevKrRefPtr<KrxNurbsDiPar> reference = ModelingMatchingTest::Reference();
    CRhinoObject* patchObject = AddSurface(patch);
    CRhinoObject* referenceObject = AddSurface(reference);
    ASSERT_NE(patchObject, nullptr);
    ASSERT_NE(referenceObject, nullptr);
    // Before: the side is half a unit off and askew.
    const ModelingMatchingTest::Maxima before = ModelingMatchingTest::Measure(patch, side, reference, 2);
    ASSERT_EQ(before.samples, 41);
    ASSERT_GT(before.distance, 0.4);

    Pick(Surface(), {{patchObject, MrtBoundaryMiddle(patch, side)}});
    EXPECT_EQ(Count(), 0) << "no set before the reference";
    Pick(Reference(), {{referenceObject, MrtBoundaryMiddle(reference, 2)}});
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Serial(SetInput(0, u"MatchSurfaceOnInput")), Serial(patchObject));
    EXPECT_EQ(Serial(SetInput(0, u"MatchReferenceOnInput")), Serial(referenceObject));
    EXPECT_EQ(SetInt(0, u"MatchSurfaceEdge"), side);
    EXPECT_TRUE(Group()->okEnabledWanted);
    ChangeInt(u"MatchContinuity", 1);
    EXPECT_EQ(SetInt(0, u"MatchContinuity"), 1);
    EXPECT_EQ(Int(u"MatchContinuitySet"), 1);

    // Apply: the matching of every set.
    m_control->OnActionEvent();
    EXPECT_EQ(Int(u"OperatorType"), 4);
    EXPECT_EQ(Int(u"CurrentMatching"), -1);
    static_cast<HevKrDatumOperator&>(*m_op).CheckBuildMode(2);
    ASSERT_EQ(m_op->GetFaceSlotCount(), 2);
    const HevKrRefPtr<KrxNurbsDiPar> result = m_op->GetSlotSurface(0);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->IsEqual(*patch, 1e-9));
    const ModelingMatchingTest::Maxima after = ModelingMatchingTest::Measure(result, side, reference, 2);
    ASSERT_EQ(after.samples, 41);
    EXPECT_LT(after.distance, m_op->GetPointTolerance());
    EXPECT_LT(after.angle * 180.0 / ModelingMatchingTest::kPi, m_op->GetNormalTolerance());
    m_op->EvaluateAllMatchings();
    ASSERT_EQ(m_op->GetMatchedSides().size(), 1u);
    EXPECT_EQ(m_op->GetMatchedSides()[0], side) << "the operator matched the boundary the set names";

    // The list shows the one set by its name, and its tool turns green.
    HevKrRefPtr<HevKrParValue> names;
    Group()->FindValue(MrtW(u"MatchNameList"), names);
    ASSERT_TRUE(names);
    ASSERT_EQ(names->GetWStrings().size(), 1u);
    HevKrWString prefix;
    GetNlsText("ZorModelingCmdDlgWnd", "MatchingNamePrefix", prefix);
    EXPECT_EQ(names->GetWStrings()[0], prefix + u"1");
    EXPECT_EQ(SetInt(0, u"MatchTolerancesOK"), 1);
    Announce(u"MatchingParArray");
    HevKrRefPtr<HevKrParUIValue> support;
    Set(0)->FindUIValue(MrtW(u"MatchingSupport"), support);
    ASSERT_TRUE(support);
    auto* attributes = support->GetToolAttr<HevKrParUIToolAttr>();
    ASSERT_NE(attributes, nullptr);
    int r = -1, g = -1, b = -1;
    attributes->GetColor(r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryBoundary, ModelingCmdMatchThroughDialog, ::testing::Values(0, 1, 2, 3));
