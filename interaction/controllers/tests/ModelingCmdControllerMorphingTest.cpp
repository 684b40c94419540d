// The control-point modelling controller over an operator that has read two
// datums on a stand-in document: a morphing or global modelling that is on
// takes the last datum as the operator's morph target (its object hidden,
// only its net shown in the tool colour), stopping it deletes that datum;
// a drag of the transformation plane hands the operator the rigid motion
// between the plane's two positions; the dynamic matching tools are shown
// exactly when the operator places them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommandServices.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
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

namespace {

HevKrWString MorphW(const char16_t* text) { return HevKrWString(text); }

// A bicubic 4 x 4 patch over [x0, x0 + 3] x [0, 3] at height z with a bump.
HevKrRefPtr<KrxNurbsDiPar> MorphPatch(double x0, double z) {
    // Sixteen points of three coordinates each, 48 values, with i in the outer loop and j running
    // fastest. For x0 = 5, z = 1 the point i = 2, j = 1 is (7, 1, 1 + 0.2 sin 2.7), about (7, 1,
    // 1.085).
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            values.push_back(x0 + i);
            values.push_back(j);
            values.push_back(z + 0.2 * std::sin(1.1 * i + 0.5 * j));
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001),
                                       3, false);
}

// The host display of objects: records the serials hidden.
class MorphDisplay : public HevKrFeatDispPropertiesImpl {
public:
    // The set belongs to the fixture and is only pointed to, so it must outlive every display
    // made. Many displays share it, which lets one made later for the same serial see what an
    // earlier one hid.
    MorphDisplay(std::set<int>* hidden, int serial) : m_hidden(hidden), m_serial(serial) {}
    // An object counts as visible until its serial is recorded, so an empty set means nothing is
    // hidden. The answer is reported as known in every case.
    bool IsVisible(bool& visible, int) override {
        visible = m_hidden->count(m_serial) == 0;
        return true;
    }
    void SetVisible(bool visible) override {
        if (visible) {
            m_hidden->erase(m_serial);
        } else {
            m_hidden->insert(m_serial);
        }
    }

private:
    std::set<int>* m_hidden;
    int m_serial;
};

class ModelingCmdControllerMorphingTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        zh::ResetInputState();
        // The maker captures the fixture, so TearDown has to take it out again before the fixture
        // goes. An empty reference gets serial -1 and still yields a usable display.
        HevKrFeatDispProperties::SetMaker([this](const HevKrRefPtr<HevKrFeatureInfo>& reference) {
            return std::unique_ptr<HevKrFeatDispPropertiesImpl>(
                new MorphDisplay(&m_hidden, reference ? reference->GetRuntimeSerialNumber() : -1));
        });
        m_op = HevKrMakeRef<RynModelingCmdOperator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
    }
    void TearDown() override {
        // A test that fails before Make leaves no dialog, hence the check. The dialog is
        // disconnected while the controller still exists.
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        // m_op and m_list are not released here; a test that calls TearDown itself and wants a
        // fresh operator must reset them.
        m_dialog.Reset();
        m_control.Reset();
        HevKrFeatDispProperties::SetMaker(nullptr);
        if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
            container->Clear(false, false);
        }
        zh::ResetInputState();
    }
    CRhinoObject* AddSurface(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
        return controller_test::AddSurfaceObject(*Doc(), surface);
    }
    static void Select(HevKrParList* list, const char16_t* name, const CRhinoObject* object) {
        // The lookup leaves found empty when the name is unknown, and the cast gives null for that
        // as well as for a parameter of another type. The assertion then leaves only this helper,
        // not the calling test; for the datums, the slot count in MakeWithTwoDatums catches the
        // missing entry.
        HevKrRefPtr<HevKrParBase> found;
        list->FindChild(MorphW(name), found);
        auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        input->AddBRepAccess(item.Get());
    }
    // Two datums read by the operator, then the dialog over it.
    void MakeWithTwoDatums(int mode = 7) {
        // The control points of the two patches span x from 0 to 3 and from 5 to 8, so the
        // surfaces lie apart. The order of the Select calls below makes m_last the datum at index
        // 1.
        m_first = AddSurface(MorphPatch(0.0, 0.0));
        m_last = AddSurface(MorphPatch(5.0, 1.0));
        ASSERT_NE(m_first, nullptr);
        ASSERT_NE(m_last, nullptr);
        Select(m_list.Get(), u"SelectedDatums", m_first);
        Select(m_list.Get(), u"SelectedDatums", m_last);
        // Must come after both selections: the slot count checked next shows that the operator has
        // read the two datums by then.
        m_op->SetControlPointMatching(false);
        ASSERT_EQ(m_op->GetSurfaceElementSlots().size(), 2u);
        Make(mode);
        ASSERT_EQ(m_control->GetDatumInput()->GetBRepAccessCount(), 2);
        // The dialog's copy of the net array holds both nets.
        HevKrParArray* nets = Surfaces();
        ASSERT_NE(nets, nullptr);
        // Does nothing when the array already has two elements. Without the second one Net(1)
        // would have nothing to find.
        while (nets->GetCount() < 2) {
            nets->AddElement(-1, -1, true);
        }
    }
    // Needs m_op and m_list from SetUp. The controller works on the operator's own list, and the
    // last check confirms that it found this operator and no other.
    void Make(int mode) {
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorModeling"), HevKrWString(u"ModelingCmd"), false);
        m_control = HevKrMakeRef<RynUIModelingCmdCtrl>(m_list.Get(), mode);
        m_control->SetMessageGroup(HevKrString("ZorModelingCmdDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_EQ(m_control->GetModelingOperator(), m_op.Get());
    }
    // A plain pointer into the controller, valid only while m_control lives; code that posts
    // through it takes its own reference first.
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParBase* Find(const char16_t* name) const { return Group()->FindParameter(MorphW(name)).Get(); }
    HevKrParUIValue* Value(const char16_t* name) const { return dynamic_cast<HevKrParUIValue*>(Find(name)); }
    HevKrParArray* Surfaces() const { return dynamic_cast<HevKrParArray*>(Find(u"ControlPtNurbsSurfaces")); }
    // Gives null when the element has no such member or it is not a UI value, so tests assert on
    // it before use. The net array itself must exist.
    HevKrParUIValue* Net(int element) const {
        HevKrRefPtr<HevKrParBase> found;
        Surfaces()->FindParameter(MorphW(u"NurbsSrfCtrlPoints"), found, element);
        return dynamic_cast<HevKrParUIValue*>(found.Get());
    }
    // Looks the object up by runtime serial, the same key the display maker uses, so no display
    // has to be kept to ask about it.
    bool Hidden(const CRhinoObject* object) const {
        return m_hidden.count(HevKrFeatureInfo::FromObject(object)->GetRuntimeSerialNumber()) != 0;
    }

    // Declared first, so it is destroyed after the fixture's other members, which may still lead
    // to displays pointing at it.
    std::set<int> m_hidden;
    HevKrRefPtr<RynModelingCmdOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIModelingCmdCtrl> m_control;
    CRhinoObject* m_first = nullptr;
    CRhinoObject* m_last = nullptr;
};

TEST_F(ModelingCmdControllerMorphingTest, AMorphingTakesTheLastDatumAsItsTarget) {
    struct Case {
        // The first two are the switches to set; taken is the expected outcome, true when either
        // switch is on.
        bool morphing, global, taken;
    };
    bool fresh = true;
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        // Each case on a fresh document and operator.
        if (!fresh) {
            // The test framework calls SetUp before the first case and TearDown after the last;
            // the two passes through this block add the pairs in between, three of each for three
            // cases.
            TearDown();
            m_op.Reset();
            m_list.Reset();
            m_hidden.clear();
            SetUp();
        }
        fresh = false;
        MakeWithTwoDatums();
        Group()->SetBool(MorphW(u"RunMorphing"), c.morphing);
        Group()->SetBool(MorphW(u"GlobalModelling"), c.global);
        // Both start at values that a taken target has to reset, to false and 0. In the case with
        // both switches off they must come through unchanged.
        Group()->SetBool(MorphW(u"CtrlPtMeshGlobal"), true);
        Group()->SetInt(MorphW(u"SplitToggle"), 1);
        m_control->OnDependencyUpdate(MorphW(u"SelectedDatums"));
        // Indices count from 0, so 1 is the second and last datum, and -1 means no target.
        EXPECT_EQ(m_op->GetMorphIndex(), c.taken ? 1 : -1) << c.morphing << c.global;
        EXPECT_EQ(Hidden(m_last), c.taken);
        EXPECT_FALSE(Hidden(m_first));
        EXPECT_EQ(Group()->GetBool(MorphW(u"CtrlPtMeshGlobal")), !c.taken);
        EXPECT_EQ(Group()->GetInt(MorphW(u"SplitToggle")), c.taken ? 0 : 1);
        ASSERT_NE(Net(0), nullptr);
        ASSERT_NE(Net(1), nullptr);
        // Only the first net depends on the case; the target's own net stays visible throughout.
        EXPECT_EQ(Net(0)->IsVisible(), !c.taken);
        EXPECT_TRUE(Net(1)->IsVisible());
        if (c.taken) {
            // Only the target's net is edited, in the tool colour.
            auto* attributes = Net(1)->GetToolAttr<HevKrParUIToolAttr>();
            ASSERT_NE(attributes, nullptr);
            int r = 0, g = 0, b = 0;
            attributes->GetColor(r, g, b);
            EXPECT_EQ(r, 0);
            EXPECT_EQ(g, 255);
            EXPECT_EQ(b, 255);
            // A target kept: a further update changes nothing.
            m_hidden.clear();
            m_control->OnDependencyUpdate(MorphW(u"SelectedDatums"));
            EXPECT_FALSE(Hidden(m_last));
            EXPECT_EQ(m_op->GetMorphIndex(), 1);
        }
    }
}

TEST_F(ModelingCmdControllerMorphingTest, StoppingTheMorphingDeletesTheTargetAndShowsEveryNet) {
    MakeWithTwoDatums();
    Group()->SetBool(MorphW(u"RunMorphing"), true);
    m_control->OnDependencyUpdate(MorphW(u"SelectedDatums"));
    ASSERT_EQ(m_op->GetMorphIndex(), 1);
    // Makes sure net 0 really was hidden, otherwise finding it visible at the end would prove
    // nothing.
    ASSERT_FALSE(Net(0)->IsVisible());
    m_control->StopMorphing(false);
    EXPECT_EQ(m_op->GetMorphIndex(), -1);
    EXPECT_FALSE(Group()->GetBool(MorphW(u"RunMorphing")));
    EXPECT_TRUE(m_last->IsDeleted());
    EXPECT_FALSE(m_first->IsDeleted());
    // Of the two datums only the first is left, in the operator as in the document.
    EXPECT_EQ(m_op->GetDatumCount(), 1);
    // The count is read after the stop, so the loop covers whatever nets remain without presuming
    // how many.
    for (int e = 0; e < Surfaces()->GetCount(); ++e) {
        ASSERT_NE(Net(e), nullptr);
        EXPECT_TRUE(Net(e)->IsVisible()) << e;
    }
}

// The plane goes from a first position to a second and a third, each turned
// and moved: each step hands over the motion between the two positions.
TEST_F(ModelingCmdControllerMorphingTest, ThePlaneDragHandsTheOperatorTheMotionOfThePlane) {
    MakeWithTwoDatums();
    HevKrParUIValue* tool = Value(u"TransformationPlane");
    ASSERT_NE(tool, nullptr);
    // Returns the plane as read back from the parameter, so the comparison uses what the
    // controller gets to see and not the raw input axes.
    auto place = [&](const Krx3DPoint& origin, const Krx3DVector& x, const Krx3DVector& y) {
        KrxMatPlane plane;
        plane.SetOrigin(origin);
        EXPECT_TRUE(plane.SetAxes(x, y));
        HevKrParValueAccess(Group(), MorphW(u"TransformationPlane")).SetPlane(plane);
        return HevKrParValueAccess(Group(), MorphW(u"TransformationPlane")).GetPlane();
    };
    // The reference keeps the group alive while the change is handled. The first post, with state
    // 1, sets the plane from which the next step's motion is measured.
    auto post = [&](int dragState) {
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(tool, dragState, 0, 0, false);
    };
    const double c = std::cos(0.4), s = std::sin(0.4);
    std::vector<KrxMatPlane> planes;
    planes.push_back(place(Krx3DPoint(1, 2, 3), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    post(1);
    planes.push_back(place(Krx3DPoint(2, -1, 4), Krx3DVector(c, s, 0), Krx3DVector(-s, c, 0)));
    post(2);
    auto check = [&](const KrxMatPlane& from, const KrxMatPlane& to) {
        Krx3DPoint o0, o1;
        from.GetOrigin(o0);
        to.GetOrigin(o1);
        // For the first step the origin goes from (1, 2, 3) to (2, -1, 4): the vector is (1, -3,
        // 1) and the centre is the new origin.
        EXPECT_LT((m_op->GetTransformationVector() - (o1 - o0)).Length(), 1e-12);
        EXPECT_LT((m_op->GetTransformationCentre() - o1).Length(), 1e-12);
        Krx3DVector a[3], b[3];
        from.GetAxes(a[0], a[1]);
        from.GetNormal(a[2]);
        to.GetAxes(b[0], b[1]);
        to.GetNormal(b[2]);
        for (int k = 0; k < 3; ++k) {
            double in[3] = {a[k][0], a[k][1], a[k][2]}, out[3];
            // The matrix must carry the old x axis, y axis and normal onto the new ones; three
            // independent directions fix it completely. In the first step (1, 0, 0) goes to about
            // (0.921, 0.389, 0).
            m_op->GetTransformationMatrix().Multiply(in, out);
            EXPECT_LT((Krx3DVector(out[0], out[1], out[2]) - b[k]).Length(), 1e-12) << k;
        }
        // A rotation: orthogonal with determinant 1.
        EXPECT_NEAR(m_op->GetTransformationMatrix().Determinant(), 1.0, 1e-12);
    };
    check(planes[0], planes[1]);
    EXPECT_EQ(Group()->GetInt(MorphW(u"OperatorType")), 31);
    // A tilt about the new x axis as well: the motion since the last step.
    planes.push_back(place(Krx3DPoint(0, 0, 7), Krx3DVector(c, s, 0), Krx3DVector(-s * c, c * c, s)));
    post(3);
    // Motion is counted per step: from (2, -1, 4) to (0, 0, 7) it is (-2, 1, 3), whereas from the
    // start of the drag it would be (-1, -2, 4).
    check(planes[1], planes[2]);
    // A plane that is not a number hands over no motion at all.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    {
        // Only the origin is spoiled, the axes stay valid. Reading it back proves that the
        // parameter kept the NaN and the controller really meets it.
        KrxMatPlane bad = planes[2];
        bad.SetOrigin(Krx3DPoint(nan, 0.0, 0.0));
        HevKrParValueAccess(Group(), MorphW(u"TransformationPlane")).SetPlane(bad);
        Krx3DPoint o;
        HevKrParValueAccess(Group(), MorphW(u"TransformationPlane")).GetPlane().GetOrigin(o);
        ASSERT_TRUE(std::isnan(o[0]));
    }
    post(2);
    // A NaN compares unequal to everything, so this also fails if one gets through. The trace of a
    // rotation is 1 + 2 cos of its angle and reaches 3 only for no rotation.
    EXPECT_EQ(m_op->GetTransformationVector().Length(), 0.0);
    EXPECT_NEAR(m_op->GetTransformationMatrix().Trace(), 3.0, 1e-15);
    EXPECT_TRUE(std::isfinite(m_op->GetTransformationCentre()[0]));
}

TEST_F(ModelingCmdControllerMorphingTest, DynamicToolsAreShownExactlyWhenTheOperatorPlacesThem) {
    // The second datum's V-start side over the first one's V-end edge.
    m_first = AddSurface(MorphPatch(0.0, 0.0));
    {
        // A patch starting 0.2 above the first one's V-end edge y = 3.
        std::vector<double> values;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                values.push_back(i);
                values.push_back(3.0 + j);
                // The first patch's last row, j = 3, has height 0.2 sin(1.1 i + 1.5). The same
                // term here puts the row j = 0 exactly 0.2 above it, and 0.1 j lets the surface
                // rise away from the edge.
                values.push_back(0.2 * std::sin(1.1 * i + 1.5) + 0.2 + 0.1 * j);
            }
        }
        m_last = AddSurface(HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(4, 0.0, 1.0, 0.001),
                                                        KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false));
    }
    HevKrRefPtr<HevKrParBase> found;
    m_list->FindChild(MorphW(u"MatchingParArray"), found);
    auto* matchings = dynamic_cast<HevKrParArray*>(found.Get());
    ASSERT_NE(matchings, nullptr);
    matchings->AddElement(-1, -1, false);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(matchings->GetElement(0, element));
    // These inputs sit inside the matching element, not at the top of the operator's list. The
    // upper patch is the one to match and the lower one its reference.
    Select(element.Get(), u"MatchSurfaceOnInput", m_last);
    Select(element.Get(), u"MatchReferenceOnInput", m_first);
    m_op->SetControlPointMatching(false);
    Krx3DVector a;
    Krx3DPoint p1, p2;
    Krx3DVector d1, d2;
    // Establishes that the operator itself can place the supports, so a tool missing later points
    // to the controller.
    ASSERT_TRUE(m_op->GetDynamicSupports(0, a, p1, p2, d1, d2));
    Make(RynUIModelingCmdCtrl::kMatchingMode);
    HevKrParUIValue* first = Value(u"DynamicMatchingSupport1");
    HevKrParUIValue* second = Value(u"DynamicMatchingSupport2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Group()->SetBool(MorphW(u"DynamicMatching"), true);
    // Two different values, neither of them 1, so the reset of each factor shows.
    Group()->SetDouble(MorphW(u"DynamicMatchingFactor1"), 0.25);
    Group()->SetDouble(MorphW(u"DynamicMatchingFactor2"), 0.5);
    m_control->UpdateDynamicMatchingTools();
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_DOUBLE_EQ(Group()->GetDouble(MorphW(u"DynamicMatchingFactor1")), 1.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(MorphW(u"DynamicMatchingFactor2")), 1.0);
    // Without the matching the operator places nothing: both hidden.
    matchings->RemoveElements(true, false);
    m_control->UpdateDynamicMatchingTools();
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
}

}  // namespace
