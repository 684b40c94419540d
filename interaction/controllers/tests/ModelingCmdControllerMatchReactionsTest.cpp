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

#include <GeomAPI_ProjectPointOnSurf.hxx>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "features/surface/RynModelingCmdOperator.h"
#include "features/surface/tests/ModelingMatchingTestSupport.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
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
#include "model/features/HevKrSelectionRequest.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

HevKrWString MrtW(const char16_t* text) { return HevKrWString(text); }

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
        SetNlsFolder(controller_test::EnglishMessages());
        ASSERT_NO_FATAL_FAILURE(controller_test::MakeModelingOperator(m_op, m_list));
        m_op->CheckConfigVersion();
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorMatching"), HevKrWString(u"Matching"), false);
        m_control = HevKrMakeRef<controller_test::CountingModelingCtrl>(m_list.Get(), RynUIModelingCmdCtrl::kMatchingMode);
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
        // An action pressed again is a change again.
        if (set->GetInt(MrtW(name)) == value) {
            set->SetInt(MrtW(name), value + 1);
        }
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
        return controller_test::AddSurfaceObject(*Doc(), surface);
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
    HevKrRefPtr<controller_test::CountingModelingCtrl> m_control;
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

// ---------------------------------------------------------------- the reactions' table

// Two curves picked in one go: the second (with Ctrl the first) becomes the
// reference, each pick point goes to the end facing the other curve, so
// the set's edge indices name the ends that meet.
TEST_F(ModelingCmdMatchReactionsTest, TwoCurvesInOnePickSplitIntoSurfaceAndReference) {
    const ON_3dPoint a0(0, 0, 0), a1(10, 0, 0), b0(10.5, 0, 0), b1(20, 5, 0);
    const struct {
        bool ctrl;
        bool firstIsSurface;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ctrl ? "with Ctrl" : "without Ctrl");
        SetUp();
        CRhinoObject* first = AddLine(a0, a1);
        CRhinoObject* second = AddLine(b0, b1);
        {
            controller_test::HeldKeys keys(false, c.ctrl);
            Pick(Surface(), {{first, Krx3DPoint(3, 0, 0)}, {second, Krx3DPoint(15, 2.5, 0)}});
        }
        ASSERT_EQ(Surface()->GetBRepAccessCount(), 1);
        ASSERT_EQ(Reference()->GetBRepAccessCount(), 1);
        const CRhinoObject* surface = c.firstIsSurface ? first : second;
        const CRhinoObject* reference = c.firstIsSurface ? second : first;
        EXPECT_EQ(Serial(Surface()), Serial(surface));
        EXPECT_EQ(Serial(Reference()), Serial(reference));
        // The facing ends: a1 of the first curve, b0 of the second.
        Krx3DPoint p;
        ASSERT_TRUE(Surface()->GetPickPoint(p, 0));
        const Krx3DPoint surfaceEnd = c.firstIsSurface ? Krx3DPoint(10, 0, 0) : Krx3DPoint(10.5, 0, 0);
        EXPECT_LT((p - surfaceEnd).Length(), 1e-12);
        ASSERT_TRUE(Reference()->GetPickPoint(p, 0));
        const Krx3DPoint referenceEnd = c.firstIsSurface ? Krx3DPoint(10.5, 0, 0) : Krx3DPoint(10, 0, 0);
        EXPECT_LT((p - referenceEnd).Length(), 1e-12);
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(Serial(SetInput(0, u"MatchSurfaceOnInput")), Serial(surface));
        EXPECT_EQ(Serial(SetInput(0, u"MatchReferenceOnInput")), Serial(reference));
        EXPECT_EQ(SetInt(0, u"MatchSurfaceEdge"), c.firstIsSurface ? 1 : 0);
        EXPECT_EQ(SetInt(0, u"MatchReferenceEdge"), c.firstIsSurface ? 0 : 1);
        TearDown();
    }
}

// A reference picked on a construction plane becomes a hidden large plane
// surface in that plane, named as the plane; the set matches onto a plane,
// inside, along the plane's normal.
TEST_F(ModelingCmdMatchReactionsTest, AConstructionPlaneReferenceBecomesAHiddenLargePlane) {
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    std::vector<bool> visibility;
    int viewPlanes = 0;
    planes.ListPlanes(visibility, viewPlanes);
    ASSERT_GT(planes.GetPlaneCount(), 0);
    KrxMatPlane plane;
    ASSERT_TRUE(planes.GetPlane(0, plane));
    Krx3DPoint origin;
    Krx3DVector normal, xAxis, yAxis;
    plane.GetOrigin(origin);
    plane.GetNormal(normal);
    plane.GetAxes(xAxis, yAxis);
    // "Direction" keeps its point.
    {
        HevKrParValueAccess access(Group(), MrtW(u"Direction"));
        access.SetAxis(Krx3DPoint(1, 2, 3), Krx3DVector(0, 0, 0));
    }
    CRhinoObject* patch = AddSurface(MrtFlat(0, 10, 0, 10));
    Pick(Surface(), {{patch, Krx3DPoint(5, 0, 0)}});
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetPickPoint(Krx3DPoint(5, -3, 0), false, false, 0);
    Reference()->AddBRepAccess(item.Get());
    Post(Reference());

    HevKrFeatureInfo* planeReference = m_control->GetPlaneReference();
    ASSERT_NE(planeReference, nullptr);
    ASSERT_EQ(Reference()->GetBRepAccessCount(), 1);
    EXPECT_TRUE(Reference()->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(planeReference));
    EXPECT_FALSE(planeReference->IsVisible());
    EXPECT_EQ(ToUtf8StdString(planeReference->GetDisplayName().text), ToUtf8StdString(planes.GetName(0)));
    // A surface in the plane reaching a million units out along its axes.
    const HevKrRefPtr<HevKrTopObject> object = planeReference->GetTopObject();
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetDimensionKind(), 2);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    double u0, u1, v0, v1;
    surfaces[0]->GetDomain(u0, u1, v0, v1);
    double farthest = 0.0;
    for (double u : {u0, 0.5 * (u0 + u1), u1}) {
        for (double v : {v0, 0.5 * (v0 + v1), v1}) {
            const double uv[2] = {u, v};
            Krx3DPoint q;
            surfaces[0]->EvaluatePointTo(uv, q);
            EXPECT_LT(std::fabs((q - origin).Dot(normal)), 1e-6);
            farthest = std::max(farthest, std::max(std::fabs((q - origin).Dot(xAxis)), std::fabs((q - origin).Dot(yAxis))));
        }
    }
    EXPECT_NEAR(farthest, 1.0e6, 1.0);
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(Set(0)->GetBool(MrtW(u"MatchPlaneMatching")));
    EXPECT_TRUE(Set(0)->GetBool(MrtW(u"MatchInside")));
    HevKrParValueAccess direction(Group(), MrtW(u"Direction"));
    Krx3DPoint point;
    Krx3DVector vector;
    direction.GetPointAndDirection(point, vector);
    EXPECT_LT((point - Krx3DPoint(1, 2, 3)).Length(), 1e-12);
    EXPECT_LT(vector.Cross(normal).Length(), 1e-12);
    EXPECT_GT(vector.Length(), 0.5);
}

// The hidden plane is marked as hidden by the system: the mark lives with
// the host object while the document is open and goes when the user shows
// the plane. Saved and opened again, the plane is still there, hidden and
// named as before; the status marks are never written into the file, so it
// comes back as a plain hidden object.
TEST_F(ModelingCmdMatchReactionsTest, TheHiddenPlaneIsMarkedAuxiliaryAndComesBackHiddenAfterSaveAndOpen) {
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    std::vector<bool> visibility;
    int viewPlanes = 0;
    planes.ListPlanes(visibility, viewPlanes);
    ASSERT_GT(planes.GetPlaneCount(), 0);
    CRhinoObject* patch = AddSurface(MrtFlat(0, 10, 0, 10));
    Pick(Surface(), {{patch, Krx3DPoint(5, 0, 0)}});
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetPickPoint(Krx3DPoint(5, -3, 0), false, false, 0);
    Reference()->AddBRepAccess(item.Get());
    Post(Reference());

    HevKrFeatureInfo* planeReference = m_control->GetPlaneReference();
    ASSERT_NE(planeReference, nullptr);
    ASSERT_NE(planeReference->GetObject(), nullptr);
    EXPECT_FALSE(planeReference->IsVisible());
    EXPECT_TRUE(planeReference->IsHiddenBySystem());
    const ON_UUID id = planeReference->GetObject()->ModelObjectId();
    const std::string name = ToUtf8StdString(planeReference->GetDisplayName().text);
    ASSERT_FALSE(name.empty());

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("auxiliary-plane-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "plane.zh3dm";
    std::string error;
    ASSERT_TRUE(zh::App::SaveDocumentFile(ON_wString(file.string().c_str()).Str(), &error)) << error;

    // Shown by the user, the plane loses its mark.
    {
        HevKrFeatureInfo shown(*planeReference);
        shown.SetVisible(true);
        EXPECT_FALSE(shown.IsHiddenBySystem());
    }

    m_dialog->Disconnect();
    m_dialog.Reset();
    m_control.Reset();
    zh::DocumentFileReport report;
    CRhinoDoc* reopened = zh::App::OpenDocumentFile(ON_wString(file.string().c_str()).Str(), &report);
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(report.refused);
    const CRhinoObject* found = nullptr;
    for (CRhinoObject* object : reopened->ObjectTable()) {
        if (object != nullptr && !object->IsDeleted() && ON_UuidCompare(object->ModelObjectId(), id) == 0) {
            found = object;
        }
    }
    ASSERT_NE(found, nullptr) << "the plane is saved with the document";
    HevKrRefPtr<HevKrFeatureInfo> back = HevKrFeatureInfo::FromObject(found);
    EXPECT_FALSE(back->IsVisible());
    EXPECT_EQ(ToUtf8StdString(back->GetDisplayName().text), name);
    EXPECT_FALSE(back->IsHiddenBySystem()) << "the status marks stay out of the file";
    std::filesystem::remove_all(folder);
}

// A surface matched to a curve meets it in position only; a curve matched
// to a surface keeps the default continuity.
TEST_F(ModelingCmdMatchReactionsTest, ASurfaceMatchedToACurveGetsContinuityZero) {
    ASSERT_EQ(Int(u"MatchContinuitySet"), 2);
    const struct {
        bool surfaceFirst;
        int continuity;
    } cases[] = {{true, 0}, {false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surfaceFirst ? "surface onto curve" : "curve onto surface");
        SetUp();
        CRhinoObject* patch = AddSurface(MrtFlat(0, 10, 0, 10));
        CRhinoObject* line = AddLine(ON_3dPoint(0, 10, 0), ON_3dPoint(10, 10, 1));
        if (c.surfaceFirst) {
            PickPair(patch, Krx3DPoint(5, 10, 0), line, Krx3DPoint(5, 10, 0.5));
        } else {
            PickPair(line, Krx3DPoint(9, 10, 0.9), patch, Krx3DPoint(5, 10, 0));
        }
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(SetInt(0, u"MatchContinuity"), c.continuity);
        EXPECT_EQ(Int(u"MatchContinuity"), c.continuity);
        TearDown();
    }
}

// Shift raises and Ctrl lowers a set's continuity within G0 to G3 and asks
// for nothing; without a key the set is matched as one step.
TEST_F(ModelingCmdMatchReactionsTest, TheMatchingActionStepsTheContinuityOrMatchesTheSet) {
    MakeSets(2);
    const struct {
        bool shift;
        bool ctrl;
        int before;
        int after;
    } cases[] = {{true, false, 3, 3}, {false, true, 0, 0}, {true, false, 2, 3}, {false, true, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shift ? "Shift" : "Ctrl") + " on " + std::to_string(c.before));
        Set(0)->SetInt(MrtW(u"MatchContinuity"), c.before);
        Group()->SetInt(MrtW(u"OperatorType"), 2);
        m_control->steps = 0;
        {
            controller_test::HeldKeys keys(c.shift, c.ctrl);
            ChangeInSet(0, u"MatchingAction", 1);
        }
        EXPECT_EQ(SetInt(0, u"MatchContinuity"), c.after);
        EXPECT_EQ(Int(u"OperatorType"), 2);
        EXPECT_EQ(m_control->steps, 0);
    }
    Group()->SetBool(MrtW(u"MatchRepeatSelection"), true);
    ASSERT_EQ(Int(u"ExplicitMatching"), 1);
    ChangeInSet(0, u"MatchingAction", 1);
    EXPECT_EQ(Int(u"ExplicitMatching"), 0);
    EXPECT_EQ(m_control->GetCurrentMatchSet(), 0);
    EXPECT_EQ(Int(u"CurrentMatching"), 0);
    EXPECT_EQ(Int(u"OperatorType"), 4);
    EXPECT_EQ(m_control->steps, 1);
    EXPECT_TRUE(m_control->IsRepeatArmed());
}

TEST_F(ModelingCmdMatchReactionsTest, TheAdjustActionGivesEverySetTheContinuityOfItsSet) {
    MakeSets(3);
    const int continuities[3] = {0, 3, 1};
    for (int i = 0; i < 3; ++i) {
        Set(i)->SetInt(MrtW(u"MatchContinuity"), continuities[i]);
    }
    ChangeInSet(2, u"MatchingToolAdjustAction", 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SetInt(i, u"MatchContinuity"), 1) << i;
    }
    ChangeInSet(1, u"MatchingToolAdjustAction", 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SetInt(i, u"MatchContinuity"), 1) << i;
    }
    Set(0)->SetInt(MrtW(u"MatchContinuity"), 3);
    ChangeInSet(0, u"MatchingToolAdjustAction", 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SetInt(i, u"MatchContinuity"), 3) << i;
    }
}

// The delete toggle removes the set "ExplicitMatching" names, nothing for
// -1 or the number of sets; a set's own delete action removes that set.
TEST_F(ModelingCmdMatchReactionsTest, DeletingTakesOnlyASetThatExists) {
    MakeSets(3);
    for (int chosen : {-1, 3}) {
        Group()->SetInt(MrtW(u"ExplicitMatching"), chosen);
        ChangeBool(u"MatchDeleteToggle", true);
        EXPECT_EQ(Count(), 3) << chosen;
    }
    const std::string names[3] = {ToUtf8StdString(Set(0)->GetWString(MrtW(u"MatchExternalName"))),
                                  ToUtf8StdString(Set(1)->GetWString(MrtW(u"MatchExternalName"))),
                                  ToUtf8StdString(Set(2)->GetWString(MrtW(u"MatchExternalName")))};
    Group()->SetInt(MrtW(u"ExplicitMatching"), 1);
    ChangeBool(u"MatchDeleteToggle", true);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(ToUtf8StdString(Set(0)->GetWString(MrtW(u"MatchExternalName"))), names[0]);
    EXPECT_EQ(ToUtf8StdString(Set(1)->GetWString(MrtW(u"MatchExternalName"))), names[2]);
    ChangeInSet(0, u"MatchingToolDeleteAction", 1);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(ToUtf8StdString(Set(0)->GetWString(MrtW(u"MatchExternalName"))), names[2]);
}

// With the repeat toggle on every completed pair makes a set of its own
// and the surface selection starts again at once.
TEST_F(ModelingCmdMatchReactionsTest, TheRepeatToggleMakesANewSetForEveryPair) {
    CRhinoObject* seed = AddSurface(MrtFlat(-50, -40, 0, 10));
    Pick(Surface(), {{seed, Krx3DPoint(-45, 5, 0)}});
    ChangeBool(u"MatchRepeatToggle", true);
    EXPECT_EQ(Surface()->GetBRepAccessCount(), 0) << "the surface is picked again";
    std::vector<int> surfaces;
    for (int k = 0; k < 3; ++k) {
        const double x = 30.0 * k;
        CRhinoObject* a = AddSurface(MrtFlat(x, x + 10, 0, 10));
        CRhinoObject* b = AddSurface(MrtFlat(x, x + 10, 10, 20));
        PickPair(a, Krx3DPoint(x + 5, 10, 0), b, Krx3DPoint(x + 5, 12, 0));
        ASSERT_EQ(Count(), k + 1);
        EXPECT_EQ(Surface()->GetBRepAccessCount(), 0);
        EXPECT_TRUE(Bool(u"MatchRepeatToggle"));
        surfaces.push_back(Serial(a));
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Serial(SetInput(k, u"MatchSurfaceOnInput")), surfaces[k]) << k;
    }
    // Switched off, a further pair replaces the current set's.
    ChangeBool(u"MatchRepeatToggle", false);
    CRhinoObject* a = AddSurface(MrtFlat(200, 210, 0, 10));
    CRhinoObject* b = AddSurface(MrtFlat(200, 210, 10, 20));
    PickPair(a, Krx3DPoint(205, 10, 0), b, Krx3DPoint(205, 12, 0));
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Serial(SetInput(2, u"MatchSurfaceOnInput")), Serial(a));
}

// The two dynamic factors move together in mode 0 and apart in the other
// modes; Ctrl turns that round. Every change matches the explicit set.
TEST_F(ModelingCmdMatchReactionsTest, TheDynamicFactorsAreCoupledByModeAndCtrl) {
    MakeSets(2);
    const struct {
        int mode;
        bool ctrl;
        bool first;
        bool coupled;
    } cases[] = {{0, false, true, true},  {0, true, true, false},  {1, false, true, false}, {1, true, true, true},
                 {0, false, false, true}, {2, false, false, false}, {2, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.ctrl ? " Ctrl" : "") + (c.first ? " first" : " second"));
        Group()->SetInt(MrtW(u"DynamicMatchingMode"), c.mode);
        Group()->SetDouble(MrtW(u"DynamicMatchingFactor1"), 0.9);
        Group()->SetDouble(MrtW(u"DynamicMatchingFactor2"), 0.9);
        Group()->SetInt(MrtW(u"OperatorType"), 2);
        Group()->SetInt(MrtW(u"CurrentMatching"), -1);
        m_control->steps = 0;
        const char16_t* changed = c.first ? u"DynamicMatchingFactor1" : u"DynamicMatchingFactor2";
        const char16_t* other = c.first ? u"DynamicMatchingFactor2" : u"DynamicMatchingFactor1";
        {
            controller_test::HeldKeys keys(false, c.ctrl);
            Group()->SetDouble(MrtW(changed), 0.4);
            Post(Find(changed));
        }
        EXPECT_DOUBLE_EQ(Group()->GetDouble(MrtW(changed)), 0.4);
        EXPECT_DOUBLE_EQ(Group()->GetDouble(MrtW(other)), c.coupled ? 0.4 : 0.9);
        EXPECT_EQ(Int(u"CurrentMatching"), Int(u"ExplicitMatching"));
        EXPECT_EQ(Int(u"OperatorType"), 4);
        EXPECT_EQ(m_control->steps, 1);
    }
}

// The actions that ask for a matching: all sets, or the current one when
// a partial-matching tool is grabbed or let go.
TEST_F(ModelingCmdMatchReactionsTest, ApplyAllAndThePartialToolsAskForTheirMatching) {
    MakeSets(2);
    ChangeInt(u"ExplicitMatching", 0);
    const struct {
        const char16_t* name;
        int dragState;
        int current;  // -2: nothing asked
    } cases[] = {{u"MatchingApplyAll", 0, -1}, {u"MatchPartlyToolPos1", 1, 0}, {u"MatchPartlyToolPos2", 2, -2},
                 {u"MatchPartlyToolPos2", 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8StdString(MrtW(c.name)) + " " + std::to_string(c.dragState));
        Group()->SetInt(MrtW(u"OperatorType"), 2);
        Group()->SetInt(MrtW(u"CurrentMatching"), -2);
        m_control->steps = 0;
        Post(Find(c.name), c.dragState);
        EXPECT_EQ(Int(u"CurrentMatching"), c.current);
        EXPECT_EQ(Int(u"OperatorType"), c.current == -2 ? 2 : 4);
        EXPECT_EQ(m_control->steps, c.current == -2 ? 0 : 1);
    }
}

// Each option changed in the dialog becomes the default of the next set.
TEST_F(ModelingCmdMatchReactionsTest, TheOptionsOfTheCurrentSetBecomeTheDefaults) {
    MakeSets(1);
    const struct {
        const char16_t* option;
        const char16_t* setting;
    } bools[] = {{u"MatchExact", u"MatchExactOptionSet"}, {u"MatchExactAlignment", u"MatchExactAlignmentSet"},
                 {u"MatchBlendOption", u"MatchBlendOptionSet"}, {u"MatchInside", u"MatchInsideSet"},
                 {u"MatchEdges", u"MatchEdgesSet"}};
    for (const auto& b : bools) {
        for (bool on : {true, false}) {
            ChangeBool(b.option, on);
            EXPECT_EQ(Bool(b.setting), on) << ToUtf8StdString(MrtW(b.option));
        }
    }
    const struct {
        const char16_t* option;
        const char16_t* setting;
        int value;
    } ints[] = {{u"MatchExactLength", u"MatchExactLengthSet", 3}, {u"MatchBlendOptionFix", u"MatchBlendOptionFixSet", 0},
                {u"MatchContinuity", u"MatchContinuitySet", 3}};
    for (const auto& i : ints) {
        ChangeInt(i.option, i.value);
        EXPECT_EQ(Int(i.setting), i.value) << ToUtf8StdString(MrtW(i.option));
    }
    Set(0)->SetInt(MrtW(u"MatchEdgeMode1"), 1);
    Set(0)->SetInt(MrtW(u"MatchEdgeMode2"), 2);
    ChangeBool(u"MatchEdges", true);
    EXPECT_EQ(SetInt(0, u"MatchEdgeMode1"), 5);
    EXPECT_EQ(SetInt(0, u"MatchEdgeMode2"), 5);
}

// Swapping exchanges the set's inputs and edge indices; the dialog shows
// the swapped inputs.
TEST_F(ModelingCmdMatchReactionsTest, SwappingExchangesSurfaceAndReference) {
    CRhinoObject* a = AddSurface(MrtFlat(0, 10, 0, 10));
    CRhinoObject* b = AddSurface(MrtFlat(0, 10, 10, 20));
    PickPair(a, Krx3DPoint(5, 10, 0), b, Krx3DPoint(5, 12, 0));
    ASSERT_EQ(Count(), 1);
    Set(0)->SetInt(MrtW(u"MatchSurfaceEdge"), 2);
    Set(0)->SetInt(MrtW(u"MatchReferenceEdge"), 1);
    ChangeInSet(0, u"MatchSwapReference", 1);
    EXPECT_EQ(Serial(SetInput(0, u"MatchSurfaceOnInput")), Serial(b));
    EXPECT_EQ(Serial(SetInput(0, u"MatchReferenceOnInput")), Serial(a));
    EXPECT_EQ(SetInt(0, u"MatchSurfaceEdge"), 1);
    EXPECT_EQ(SetInt(0, u"MatchReferenceEdge"), 2);
    EXPECT_EQ(Serial(Surface()), Serial(b));
    EXPECT_EQ(Serial(Reference()), Serial(a));
    auto* dummy = dynamic_cast<HevKrFeatureInput*>(Find(u"SwapDummy"));
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetBRepAccessCount(), 0);
}

// Selecting a set's tool makes it the explicit set and ends a repeat.
TEST_F(ModelingCmdMatchReactionsTest, SelectingASetsToolMakesItCurrent) {
    MakeSets(2);
    ASSERT_EQ(Int(u"ExplicitMatching"), 1);
    Group()->SetBool(MrtW(u"MatchRepeatToggle"), true);
    ChangeInSet(0, u"MatchingToolSel", 1);
    EXPECT_EQ(Int(u"ExplicitMatching"), 0);
    EXPECT_EQ(m_control->GetCurrentMatchSet(), 0);
    EXPECT_FALSE(Bool(u"MatchRepeatToggle"));
    EXPECT_TRUE(Set(0)->GetBool(MrtW(u"MatchingToolSel")));
    EXPECT_FALSE(Set(1)->GetBool(MrtW(u"MatchingToolSel")));
}

// After a successful transaction an armed repeat empties both inputs,
// drops set 0 and starts the surface selection again; unarmed it keeps
// everything. Either way Preview and OK are on and the repeat is spent.
TEST_F(ModelingCmdMatchReactionsTest, ATransactionAfterARepeatedMatchingStartsTheNextOne) {
    for (bool armed : {false, true}) {
        SCOPED_TRACE(armed ? "armed" : "not armed");
        SetUp();
        MakeSets(1);
        Group()->SetBool(MrtW(u"MatchRepeatSelection"), armed);
        ChangeInSet(0, u"MatchingAction", 1);
        ASSERT_EQ(m_control->IsRepeatArmed(), armed);
        Group()->SetOkEnabled(false, false);
        Announce(u"TransactionSuccess");
        EXPECT_FALSE(m_control->IsRepeatArmed());
        EXPECT_EQ(Count(), armed ? 0 : 1);
        EXPECT_EQ(Surface()->GetBRepAccessCount(), armed ? 0 : 1);
        EXPECT_EQ(Reference()->GetBRepAccessCount(), armed ? 0 : 1);
        EXPECT_TRUE(Group()->okEnabledWanted);
        EXPECT_TRUE(Group()->previewEnabledWanted);
        TearDown();
    }
}

// ---------------------------------------------------------------- input the reactions refuse

// A datum matched onto itself, or onto a point, has nothing to meet: the
// reference is dropped and asked for again, no set takes the pair, and an
// existing set keeps what it had.
TEST_F(ModelingCmdMatchReactionsTest, ASurfaceOntoItselfOrOntoAPointMakesNoSet) {
    CRhinoObject* patch = AddSurface(MrtFlat(0, 10, 0, 10));
    CRhinoObject* point = AddPoint(5, 12, 0);
    PickPair(patch, Krx3DPoint(5, 10, 0), patch, Krx3DPoint(5, 2, 0));
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Reference()->GetBRepAccessCount(), 0);
    EXPECT_EQ(Surface()->GetBRepAccessCount(), 1);
    Pick(Reference(), {{point, Krx3DPoint(5, 12, 0)}});
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Reference()->GetBRepAccessCount(), 0);
    // Both in one pick.
    Surface()->RemoveAllBRepAccesses();
    Pick(Surface(), {{patch, Krx3DPoint(5, 10, 0)}, {patch, Krx3DPoint(1, 1, 0)}});
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Reference()->GetBRepAccessCount(), 0);
    // A set made before stays as it was.
    CRhinoObject* other = AddSurface(MrtFlat(0, 10, 10, 20));
    Surface()->RemoveAllBRepAccesses();
    PickPair(patch, Krx3DPoint(5, 10, 0), other, Krx3DPoint(5, 12, 0));
    ASSERT_EQ(Count(), 1);
    Pick(Surface(), {{other, Krx3DPoint(5, 12, 0)}});
    Pick(Reference(), {{other, Krx3DPoint(5, 15, 0)}});
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Serial(SetInput(0, u"MatchSurfaceOnInput")), Serial(patch));
    EXPECT_EQ(Serial(SetInput(0, u"MatchReferenceOnInput")), Serial(other));
}

// An explicit set beyond the list (or below it) makes an existing set
// current and deletes nothing.
TEST_F(ModelingCmdMatchReactionsTest, AnExplicitSetBeyondTheListFallsBackOnAnExistingOne) {
    MakeSets(2);
    for (int chosen : {5, 2, -4}) {
        SCOPED_TRACE(chosen);
        ChangeInt(u"ExplicitMatching", chosen);
        EXPECT_EQ(Count(), 2);
        const int now = Int(u"ExplicitMatching");
        EXPECT_GE(now, 0);
        EXPECT_LT(now, 2);
        EXPECT_EQ(m_control->GetCurrentMatchSet(), now);
        EXPECT_TRUE(Set(now)->GetBool(MrtW(u"MatchingToolSel")));
    }
}

// Sets that come with the operator's array without a name, or with the
// name of an earlier set, get names of their own; a new set never repeats
// a name either.
TEST_F(ModelingCmdMatchReactionsTest, EmptyOrRepeatedSetNamesAreReplaced) {
    MakeSets(3);
    const HevKrWString first = Set(0)->GetWString(MrtW(u"MatchExternalName"));
    Set(1)->SetWString(MrtW(u"MatchExternalName"), first);
    Set(2)->SetWString(MrtW(u"MatchExternalName"), HevKrWString());
    Announce(u"MatchingParArray");
    EXPECT_EQ(Set(0)->GetWString(MrtW(u"MatchExternalName")), first) << "the first of a name keeps it";
    auto distinctAndFilled = [this](int count) {
        HevKrRefPtr<HevKrParValue> list;
        Group()->FindValue(MrtW(u"MatchNameList"), list);
        ASSERT_TRUE(list);
        const std::vector<HevKrWString> names = list->GetWStrings();
        ASSERT_EQ(static_cast<int>(names.size()), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_GT(names[i].GetLength(), 0) << i;
            EXPECT_EQ(names[i], Set(i)->GetWString(MrtW(u"MatchExternalName"))) << i;
            for (int j = 0; j < i; ++j) {
                EXPECT_FALSE(names[i] == names[j]) << i << " repeats " << j;
            }
        }
    };
    distinctAndFilled(3);
    // The counter stands at 3, and set 0 holds the first name: renaming
    // set 2 to the next number's name makes that number skipped.
    HevKrWString prefix;
    GetNlsText("ZorModelingCmdDlgWnd", "MatchingNamePrefix", prefix);
    Set(2)->SetWString(MrtW(u"MatchExternalName"), prefix + u"7");
    for (int k = 0; k < 5; ++k) {
        ChangeBool(u"MatchCreationToggle", true);
    }
    ASSERT_EQ(Count(), 8);
    Announce(u"MatchingParArray");
    for (int i = 0; i < Count(); ++i) {
        Set(i)->SetInt(MrtW(u"MatchDefinitionState"), 3);
    }
    m_control->UpdateMatchNameList();
    distinctAndFilled(8);
}

// An object of several faces picked as the surface is refused with one
// "FeatureSelected" and dropped; the flat patch picked with it stays and
// the reference is asked for next.
TEST_F(ModelingCmdMatchReactionsTest, AnObjectOfSeveralFacesIsRefusedAsTheSurface) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    auto messages = HevKrMakeRef<controller_test::ShownMessages>();
    messages->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &controller_test::ShownMessages::On, 0);
    CRhinoObject* box = AddBox();
    Pick(Surface(), {{box, Krx3DPoint(0, 0, 0)}});
    EXPECT_EQ(Surface()->GetBRepAccessCount(), 0);
    int refused = 0;
    for (const auto& m : messages->All()) {
        if (std::string(m->GetId()) == "FeatureSelected") {
            ++refused;
            EXPECT_EQ(std::string(m->GetGroup()), "ZorModelingCmdDlgWnd");
        }
    }
    messages->UnsubscribeAll();
    EXPECT_EQ(refused, 1);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    CRhinoObject* patch = AddSurface(MrtFlat(0, 10, 0, 10));
    Pick(Surface(), {{patch, Krx3DPoint(5, 10, 0)}});
    EXPECT_EQ(Surface()->GetBRepAccessCount(), 1);
    EXPECT_EQ(Count(), 0);
    ASSERT_NE(m_control->GetSelectionRequest(), nullptr);
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), Reference());
}

// Matching the nets: the match objects become the datums (and go again when
// switched off); implicit matchings make a set for two touching datums.
TEST_F(ModelingCmdMatchReactionsTest, TheNetsOfTheMatchObjectsAndTheImplicitMatchings) {
    CRhinoObject* a = AddSurface(MrtFlat(0, 10, 0, 10));
    CRhinoObject* b = AddSurface(MrtFlat(0, 10, 10, 20));
    PickPair(a, Krx3DPoint(5, 10, 0), b, Krx3DPoint(5, 12, 0));
    ChangeBool(u"MatchControlPoints", true);
    HevKrParUISelInfo* datums = m_control->GetDatumInput();
    ASSERT_EQ(datums->GetBRepAccessCount(), 2);
    EXPECT_EQ(datums->GetBRepAccess(0)->GetFeatureInfo()->GetRuntimeSerialNumber(), Serial(a));
    EXPECT_EQ(datums->GetBRepAccess(1)->GetFeatureInfo()->GetRuntimeSerialNumber(), Serial(b));
    ChangeBool(u"MatchControlPoints", false);
    EXPECT_EQ(datums->GetBRepAccessCount(), 0);

    ChangeBool(u"MatchDeleteToggle", true);
    ASSERT_EQ(Count(), 0);
    for (const CRhinoObject* object : {a, b}) {
        datums->AddBRepAccess(Item(object, Krx3DPoint(5, 10, 0)).Get());
    }
    ChangeBool(u"GetMatchings", false);
    EXPECT_EQ(Count(), 0) << "switched off, nothing is looked for";
    ChangeBool(u"GetMatchings", true);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(SetInt(0, u"MatchContinuity"), 2);
}

// ---------------------------------------------------------------- the boundary an inside matching takes

// Inside a reference the operator takes the boundary the set names instead
// of finding one: a wall standing over a floor, its lower side renumbered
// onto each boundary in turn and picked there, comes down onto the floor
// along exactly that boundary (41 samples projected onto the peer's floor),
// while the opposite boundary stays where it was.
class ModelingCmdMatchInsideBoundary : public ModelingCmdMatchReactionsTest,
                                       public ::testing::WithParamInterface<int> {};

TEST_P(ModelingCmdMatchInsideBoundary, TheNamedBoundaryComesDownOntoTheFloor) {
    const int side = GetParam();
    const int opposite = 3 - side;
    auto floor = HevKrMakeRef<KrxNurbsDiPar>(ModelingMatchingTest::Knots(4, 4), ModelingMatchingTest::Knots(4, 4), 3,
                                             false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 10.0 * i / 3.0, y = -6.0 + 12.0 * j / 3.0;
            floor->SetControlPoint(i, j, Krx3DPoint(x, y, 0.01 * x - 0.005 * y * y));
        }
    }
    // Its V-start side 0.3 over the floor along y = 0.5, leaning as it rises.
    auto upright = HevKrMakeRef<KrxNurbsDiPar>(ModelingMatchingTest::Knots(4, 5), ModelingMatchingTest::Knots(4, 5), 3,
                                               false);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const double x = 2.0 + 6.0 * i / 4.0, h = 5.0 * j / 4.0;
            upright->SetControlPoint(i, j, Krx3DPoint(x, 0.5 + 0.6 * h, 0.3 + h + 0.01 * x));
        }
    }
    const HevKrRefPtr<KrxNurbsDiPar> wall = MrtTurned(upright, side);
    CRhinoObject* wallObject = AddSurface(wall);
    CRhinoObject* floorObject = AddSurface(floor);
    ASSERT_NE(wallObject, nullptr);
    ASSERT_NE(floorObject, nullptr);
    PickPair(wallObject, MrtBoundaryMiddle(wall, side), floorObject, Krx3DPoint(5, 0.5, 0));
    ASSERT_EQ(Count(), 1);
    ASSERT_EQ(SetInt(0, u"MatchSurfaceEdge"), side);
    ChangeInt(u"MatchContinuity", 0);
    ChangeBool(u"MatchInside", true);
    Set(0)->SetInt(MrtW(u"MatchInsideTrim"), 0);
    {
        HevKrParValueAccess access(Group(), MrtW(u"Direction"));
        access.SetAxis(Krx3DPoint(), Krx3DVector(0, 0, -1));
    }
    Post(Find(u"Direction"));
    ASSERT_TRUE(Set(0)->GetBool(MrtW(u"MatchInside")));

    m_control->OnActionEvent();
    static_cast<HevKrDatumOperator&>(*m_op).CheckBuildMode(2);
    const HevKrRefPtr<KrxNurbsDiPar> result = m_op->GetSlotSurface(0);
    ASSERT_TRUE(result);
    const Handle(Geom_Surface) F = ModelingMatchingTest::Twin(floor);
    ASSERT_FALSE(F.IsNull());
    auto worstOnFloor = [&F](const HevKrRefPtr<KrxNurbsDiPar>& s, int boundarySide) {
        const HevKrRefPtr<KrxNurbsMonoForm> boundary =
            HevKrRefPtr<KrxNurbsMonoForm>::Adopt(s->GetBoundaryCurve(boundarySide));
        double worst = 0.0;
        for (int k = 0; k <= 40; ++k) {
            double p[3] = {0, 0, 0};
            boundary->Evaluate(boundary->GetStartParameter() +
                                   (boundary->GetEndParameter() - boundary->GetStartParameter()) * k / 40.0,
                               p);
            GeomAPI_ProjectPointOnSurf foot(gp_Pnt(p[0], p[1], p[2]), F);
            worst = std::max(worst, foot.NbPoints() > 0 ? foot.LowerDistance() : 1e9);
        }
        return worst;
    };
    EXPECT_GT(worstOnFloor(wall, side), 0.25) << "before";
    EXPECT_LT(worstOnFloor(result, side), m_op->GetPointTolerance());
    EXPECT_GT(worstOnFloor(result, opposite), 4.0) << "the top stays up";
}

INSTANTIATE_TEST_SUITE_P(EveryBoundary, ModelingCmdMatchInsideBoundary, ::testing::Values(0, 1, 2, 3));

// Every name the match reactions look up, written out by hand: a misspelt
// name fails here instead of silently switching a reaction off.
TEST_F(ModelingCmdMatchReactionsTest, EveryNameTheMatchReactionsUseIsThere) {
    for (const char16_t* name :
         {u"MatchSurfaceSelInfo", u"MatchReferenceSelInfo", u"SwapDummy", u"Direction", u"MatchInsideSet",
          u"ExplicitMatching", u"MatchRepeatToggle", u"CurrentMatching", u"OperatorType", u"MatchRepeatSelection",
          u"MatchContinuitySet", u"MatchEdgesSet", u"MatchExactOptionSet", u"MatchExactAlignmentSet",
          u"MatchExactLengthSet", u"MatchBlendOptionSet", u"MatchBlendOptionFixSet", u"DynamicMatchingMode",
          u"DynamicMatchingFactor1", u"DynamicMatchingFactor2", u"GetMatchings", u"MatchControlPoints",
          u"DynamicMatching", u"MatchCombDisplay", u"MatchCreationToggle", u"MatchDeleteToggle", u"MatchingApplyAll",
          u"MatchPartlyToolPos1", u"MatchPartlyToolPos2", u"TransactionSuccess", u"MatchingParArray",
          u"MatchNameList"}) {
        EXPECT_NE(Find(name), nullptr) << ToUtf8StdString(HevKrWString(name));
    }
    MakeSets(1);
    for (const char16_t* member :
         {u"MatchSwapReference", u"MatchingToolSel", u"MatchingAction", u"MatchingToolAdjustAction",
          u"MatchingToolDeleteAction", u"MatchSurfaceEdge", u"MatchReferenceEdge", u"MatchContinuity",
          u"MatchExternalName", u"MatchSurfaceOnInput", u"MatchReferenceOnInput", u"MatchingSupport",
          u"MatchTolerancesOK", u"MatchDefinitionState", u"MatchExact", u"MatchExactAlignment", u"MatchExactLength",
          u"MatchBlendOption", u"MatchBlendOptionFix", u"MatchEdges", u"MatchEdgeMode1", u"MatchEdgeMode2",
          u"MatchPlaneMatching", u"MatchInside", u"MatchInsideTrim", u"MatchPartly", u"MatchToBasicSurface"}) {
        HevKrRefPtr<HevKrParBase> found;
        Set(0)->FindChild(MrtW(member), found);
        EXPECT_TRUE(found) << ToUtf8StdString(HevKrWString(member));
        // The dialog reaches the current set's members by name.
        EXPECT_NE(Find(member), nullptr) << ToUtf8StdString(HevKrWString(member));
    }
}

// An edge of another patch picked as the reference is a curve too.
TEST_F(ModelingCmdMatchReactionsTest, ASurfaceMatchedToAnEdgeGetsContinuityZero) {
    CRhinoObject* patch = AddSurface(MrtFlat(0, 10, 0, 10));
    CRhinoObject* other = AddSurface(MrtFlat(0, 10, 10, 20));
    Pick(Surface(), {{patch, Krx3DPoint(5, 10, 0)}});
    auto edge = HevKrMakeRef<HevKrBRepAccess>();
    edge->SetFeatureInfo(HevKrFeatureInfo::FromObject(other).Get());
    edge->SetReplacementInfo(HevKrFeatureInfo::FromComponent(other, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 0)).Get());
    edge->RestoreBRep();
    edge->SetPickPoint(Krx3DPoint(5, 10, 0), false, false, -1);
    Reference()->AddBRepAccess(edge.Get());
    Post(Reference());
    ASSERT_EQ(Reference()->GetBRepAccessCount(), 1);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(SetInt(0, u"MatchContinuity"), 0);
}
