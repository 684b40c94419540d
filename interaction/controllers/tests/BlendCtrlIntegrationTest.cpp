// The blend controller as a user's edits reach it: every change goes through
// the change dispatch (the value first, then the group's UI change), so that
// the reactions, the tool recompute over the operator's analysis and the
// final refresh all run as in the dialog. The supports are two plates 30
// degrees apart with straight rails, so every expectation is read off their
// geometry.
#include "interaction/controllers/tests/BlendCtrlReactionsTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "framework/HevKrEventsCmd.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

namespace {

namespace BN = RynBlendName;

constexpr double kBlendIntegrationPi = 3.14159265358979323846;
// Plate1 in z = 0 over x in [-40, 0], Plate2 rising at 30 degrees from
// x = 20; both 60 wide along y. Rail 1 is Plate1's edge x = 0, rail 2
// Plate2's edge x = 20, both in z = 0 and running along +y.
constexpr double kBlendIntegrationLength = 40.0;
constexpr double kBlendIntegrationWidth = 60.0;
constexpr double kBlendIntegrationGap = 20.0;
constexpr double kBlendIntegrationTilt = 30.0 * kBlendIntegrationPi / 180.0;

// The parameter of the point's foot on the segment a-b, as a fraction of
// its length (the closest point of a straight rail, worked out by hand).
double BlendIntegrationFootFraction(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& p) {
    const Krx3DVector ab = b - a;
    const double t = (p - a).Dot(ab) / ab.Dot(ab);
    return std::fmin(1.0, std::fmax(0.0, t));
}

// The control points of every surface of a built blend, in face order.
using BlendIntegrationNet = std::vector<std::vector<Krx3DPoint>>;

BlendIntegrationNet BlendIntegrationNetOf(const HevKrRefPtr<HevKrTopObject>& result) {
    BlendIntegrationNet net;
    const auto* body = dynamic_cast<const HevKrTopBody*>(result.Get());
    if (body == nullptr) {
        return net;
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    for (const auto& surface : surfaces) {
        std::vector<Krx3DPoint> points;
        for (int i = 0; i < surface->GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < surface->GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint point;
                surface->GetControlPoint(i, j, point);
                points.push_back(point);
            }
        }
        net.push_back(points);
    }
    return net;
}

// The largest distance between matching control points; infinite when the
// two nets differ in shape.
double BlendIntegrationNetDistance(const BlendIntegrationNet& a, const BlendIntegrationNet& b) {
    if (a.empty() || a.size() != b.size()) {
        return HUGE_VAL;
    }
    double largest = 0.0;
    for (size_t s = 0; s < a.size(); ++s) {
        if (a[s].size() != b[s].size()) {
            return HUGE_VAL;
        }
        for (size_t k = 0; k < a[s].size(); ++k) {
            largest = std::fmax(largest, (a[s][k] - b[s][k]).Length());
        }
    }
    return largest;
}

// Stands in for the command's preview: each implicit apply the dialog asks
// for builds the operator as the command would, and the preview's net and
// smallest radius are kept.
class BlendIntegrationPreviewBuilder : public HevKrEventSubscriber {
public:
    void Listen(HevKrEventSubscriber* dialog, RynBlendOperator* op) {
        m_op = op;
        dialog->AddListener(this, HevKrEvent(), &BlendIntegrationPreviewBuilder::OnAny, 0);
    }
    void OnAny(HevKrEvent& event, HevKrEventSender&, int) {
        auto* action = dynamic_cast<HevKrUIActionEvent*>(&event);
        if (action == nullptr || !action->implicitAction || m_op == nullptr) {
            return;
        }
        ++builds;
        status = m_op->Execute(0);
        net = BlendIntegrationNetOf(m_op->GetResult());
        minimumRadius = m_op->GetParameterList()->GetDouble(HevKrWString(RynBlendName::ResultMinimumRadius));
    }
    int builds = 0;
    int status = -1;
    BlendIntegrationNet net;
    double minimumRadius = 0.0;

private:
    RynBlendOperator* m_op = nullptr;
};

class BlendCtrlIntegrationTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        zh::ResetInputState();
        m_op = HevKrMakeRef<RynBlendOperator>();
        HevKrRefPtr<HevKrParList> list;
        m_op->CreateParameterList(list);
        m_op->SetParameterList(list);
        AddPlatesAndRails();
    }
    void TearDown() override {
        zh::ResetInputState();
        if (m_dialog) {
            m_dialog->Disconnect();
        }
    }
    HevKrParList* OperatorList() const { return m_op->GetParameterList(); }
    // A new document with new plates and a new operator, for the next case
    // of a table: the dialog, the controller and the operator go first, as
    // they refer to the old document's objects.
    void StartAgain() {
        TearDown();
        m_dialog.Reset();
        m_control.Reset();
        m_op.Reset();
        SetUp();
    }

    static ON_Brep PlateBrep(int side) {
        const ON_Plane plane =
            side == 0 ? ON_Plane(ON_3dPoint(-kBlendIntegrationLength, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0))
                      : ON_Plane(ON_3dPoint(kBlendIntegrationGap, 0, 0),
                                 ON_3dVector(std::cos(kBlendIntegrationTilt), 0, std::sin(kBlendIntegrationTilt)),
                                 ON_3dVector(0, 1, 0));
        ON_PlaneSurface surface(plane);
        surface.SetExtents(0, ON_Interval(0, kBlendIntegrationLength), true);
        surface.SetExtents(1, ON_Interval(0, kBlendIntegrationWidth), true);
        ON_NurbsSurface nurbs;
        surface.GetNurbForm(nurbs);
        ON_Brep brep;
        brep.NewFace(nurbs);
        return brep;
    }
    // The index of the plate's edge along its rail (x = 0, respectively
    // x = 20, in z = 0), found by the edge's middle.
    static int NearEdge(int side) {
        const ON_Brep brep = PlateBrep(side);
        const ON_3dPoint middle(side == 0 ? 0.0 : kBlendIntegrationGap, 0.5 * kBlendIntegrationWidth, 0.0);
        for (int i = 0; i < brep.m_E.Count(); ++i) {
            if (brep.m_E[i].PointAt(brep.m_E[i].Domain().Mid()).DistanceTo(middle) < 1e-6) {
                return i;
            }
        }
        return -1;
    }

    void AddPlatesAndRails() {
        m_plate1 = Doc()->AddBrepObject(PlateBrep(0));
        m_plate2 = Doc()->AddBrepObject(PlateBrep(1));
        m_rail1 = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, kBlendIntegrationWidth, 0));
        m_rail2 = AddLine(ON_3dPoint(kBlendIntegrationGap, 0, 0),
                          ON_3dPoint(kBlendIntegrationGap, kBlendIntegrationWidth, 0));
    }
    void Refer(const char16_t* name, const CRhinoObject* object) {
        HevKrRefPtr<HevKrParBase> child;
        OperatorList()->FindChild(HevKrWString(name), child);
        auto* input = dynamic_cast<HevKrFeatureInput*>(child.Get());
        ASSERT_NE(input, nullptr);
        input->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }

    // A stored blend on the plates at G2 on both sides, opened for editing
    // as the blend dialog definition assembles its dialog; the set-up
    // reaches the controller as code -1.
    void Open() {
        Refer(BN::Edge1Input, m_rail1);
        Refer(BN::Edge2Input, m_rail2);
        Refer(BN::Support1Input, m_plate1);
        Refer(BN::Support2Input, m_plate2);
        OperatorList()->SetInt(HevKrWString(BN::Edge1Continuity), 2);
        OperatorList()->SetInt(HevKrWString(BN::Edge2Continuity), 2);
        // Plate2 lies on the far side of its rail.
        OperatorList()->SetBool(HevKrWString(BN::Invert2), true);
        ASSERT_NO_FATAL_FAILURE(AssembleDialog(true));
        ASSERT_TRUE(m_control->AreToolsPlaced()) << "the plates give four corner records";
    }

    // A new, empty blend as the blend command starts it: nothing picked,
    // nothing inverted, not in edit mode.
    void OpenNew() {
        ASSERT_NO_FATAL_FAILURE(AssembleDialog(false));
    }

    // The dialog as the blend dialog definition assembles it, the controller
    // in edit mode or not; the set-up reaches the controller as code -1.
    void AssembleDialog(bool editMode) {
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorBlend"), HevKrWString(u"Blend"), true);
        m_control = HevKrMakeRef<RynUIBlendCtrl>(OperatorList(), editMode);
        m_control->SetMessageGroup(HevKrString("ZorBlendDlgWnd"));
        m_dialog->SetController(HevKrRefPtr<HevKrUIControl>(m_control.Get()));
        m_dialog->SetParameterGroup(m_control->GetParameterList());
        auto presenter = HevKrMakeRef<HevKrUiDlgBase>(m_dialog->GetElements());
        HevKrUiDlgHeadless::Install(*presenter);
        m_dialog->SetPresenter(presenter);
        m_dialog->FinishSetup();
        m_control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(m_op.Get()));
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(nullptr, 0, 0, 1, false);
        ASSERT_TRUE(m_control->IsInitialised());
    }
    // The object (or one of its edges) put into the dialog's selection
    // input, then the input's change posted, as a pick and its Enter do.
    void Pick(const char16_t* name, const CRhinoObject* object, int edge = -1) {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(Find(name));
        ASSERT_NE(input, nullptr) << BlendCtrlTestNarrow(name);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(
            (edge < 0 ? HevKrFeatureInfo::FromObject(object)
                      : HevKrFeatureInfo::FromComponent(object, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, edge)))
                .Get());
        input->AddBRepAccess(item.Get());
        Post(input);
    }

    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParBase* Find(const char16_t* name) const { return Group()->FindParameter(HevKrWString(name)).Get(); }
    HevKrParUIValue* Value(const char16_t* name) const { return dynamic_cast<HevKrParUIValue*>(Find(name)); }
    int Int(const char16_t* name) const { return Group()->GetInt(HevKrWString(name)); }
    bool Bool(const char16_t* name) const { return Group()->GetBool(HevKrWString(name)); }
    double Double(const char16_t* name) const { return Group()->GetDouble(HevKrWString(name)); }
    void PutInt(const char16_t* name, int value) { Group()->SetInt(HevKrWString(name), value); }
    void PutBool(const char16_t* name, bool value) { Group()->SetBool(HevKrWString(name), value); }
    void PutDouble(const char16_t* name, double value) { Group()->SetDouble(HevKrWString(name), value); }

    // The group's UI change for a value already set, with the drag state of
    // the moment (1 start, 2 running, 3 end), as a widget or a 3D tool posts
    // it.
    void Post(HevKrParBase* parameter, int drag = 0) {
        ASSERT_NE(parameter, nullptr);
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter, drag, 0, 0, false);
    }
    void Post(const char16_t* name, int drag = 0) {
        HevKrParBase* parameter = Find(name);
        ASSERT_NE(parameter, nullptr) << BlendCtrlTestNarrow(name);
        Post(parameter, drag);
    }
    void ChangeInt(const char16_t* name, int value) {
        PutInt(name, value);
        Post(name);
    }
    void ChangeDouble(const char16_t* name, double value) {
        PutDouble(name, value);
        Post(name);
    }
    // A tool value moved to the point (direction and size kept), then its
    // change posted with the drag state.
    void MoveTool(const char16_t* name, const Krx3DPoint& point, int drag) {
        {
            HevKrParValueAccess access(Group(), HevKrWString(name));
            ASSERT_TRUE(access.IsValid()) << BlendCtrlTestNarrow(name);
            Krx3DPoint old;
            Krx3DDirection direction;
            double size = 0.0;
            access.GetPointDirectionValue(old, direction, size);
            access.SetPointDirectionValue(point, direction, size);
        }
        Post(name, drag);
    }

    HevKrParArray* DialogCouplings() const { return dynamic_cast<HevKrParArray*>(Find(BN::CouplingParArray)); }
    HevKrParArray* OperatorCouplings() const {
        HevKrRefPtr<HevKrParBase> found = OperatorList()->FindParameter(HevKrWString(BN::CouplingParArray));
        return dynamic_cast<HevKrParArray*>(found.Get());
    }
    // The two chordal parameters of every element, in array order.
    static std::vector<std::vector<double>> Chordals(HevKrParArray* array) {
        std::vector<std::vector<double>> out;
        for (int i = 0; array != nullptr && i < array->GetCount(); ++i) {
            HevKrRefPtr<HevKrParList> element;
            if (array->GetElement(i, element)) {
                out.push_back({element->GetDouble(HevKrWString(BN::ChordalParameter1)),
                               element->GetDouble(HevKrWString(BN::ChordalParameter2))});
            }
        }
        return out;
    }

    const Krx3DPoint m_rail1Start{0, 0, 0};
    const Krx3DPoint m_rail1End{0, kBlendIntegrationWidth, 0};
    HevKrRefPtr<RynBlendOperator> m_op;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIBlendCtrl> m_control;
    const CRhinoObject* m_plate1 = nullptr;
    const CRhinoObject* m_plate2 = nullptr;
    const CRhinoObject* m_rail1 = nullptr;
    const CRhinoObject* m_rail2 = nullptr;
};

// Three coupling elements made by the centre insert of a manual coupling;
// pressing the middle element's delete removes exactly that element from
// the operator's array and from the dialog's, the other two staying in
// their order with their own chordal parameters.
TEST_F(BlendCtrlIntegrationTest, CouplingToolDeleteRemovesTheMiddleElement) {
    Open();
    ChangeInt(BN::CouplingCombo, 5);
    ASSERT_TRUE(Bool(BN::ManualCoupling));
    ASSERT_NE(DialogCouplings(), nullptr);
    ASSERT_NE(OperatorCouplings(), nullptr);
    // The automatic coupling makes no elements: the array starts empty.
    ASSERT_EQ(OperatorCouplings()->GetCount(), 0);
    for (int n = 1; n <= 3; ++n) {
        PutBool(BN::InsertCenterTool, !Bool(BN::InsertCenterTool));
        Post(BN::InsertCenterTool);
        ASSERT_EQ(OperatorCouplings()->GetCount(), n);
        ASSERT_EQ(DialogCouplings()->GetCount(), n);
    }
    const std::vector<std::vector<double>> before = Chordals(OperatorCouplings());
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(Chordals(DialogCouplings()), before);
    // Three different elements, so that the survivors tell which went.
    ASSERT_NE(before[0], before[1]);
    ASSERT_NE(before[1], before[2]);
    ASSERT_NE(before[0], before[2]);

    HevKrRefPtr<HevKrParList> middle;
    ASSERT_TRUE(DialogCouplings()->GetElement(1, middle));
    HevKrRefPtr<HevKrParValue> press;
    middle->FindValue(HevKrWString(BN::CouplingToolDelete), press);
    ASSERT_TRUE(press);
    press->SetBool(!press->GetBool());
    Post(press.Get());

    const std::vector<std::vector<double>> expected = {before[0], before[2]};
    EXPECT_EQ(Chordals(OperatorCouplings()), expected);
    EXPECT_EQ(Chordals(DialogCouplings()), expected);
    // The next edit finds its own element.
    EXPECT_FALSE(DialogCouplings()->IsChanged());

    // Delete-all empties both arrays.
    PutBool(BN::CouplingToolDeleteAll, !Bool(BN::CouplingToolDeleteAll));
    Post(BN::CouplingToolDeleteAll);
    EXPECT_EQ(OperatorCouplings()->GetCount(), 0);
    EXPECT_EQ(DialogCouplings()->GetCount(), 0);
}

// "Boundary1Planar" set to 1 steps back through -2 to 1 within the one
// change: the tool recompute lays the plane through the A corners, which
// on these plates is the plane across both rails at their start (normal
// along the rails), and shows the plane tool. A later change leaves it 1.
TEST_F(BlendCtrlIntegrationTest, APlanarBoundaryIsLaidThroughTheStartCornersWithinTheChange) {
    Open();
    // A plane far from the blend and lying flat: only a plane laid anew
    // from the corners' tangents (the step through -2) stands across the
    // rails; aligning it to the corners alone would keep it flat.
    {
        HevKrParValueAccess access(Group(), HevKrWString(BN::Boundary1Plane));
        KrxMatPlane plane;
        plane.SetOrigin(Krx3DPoint(100, 100, 100));
        plane.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
        access.SetPlane(plane);
    }
    PutInt(BN::Boundary1Planar, 0);
    ChangeInt(BN::Boundary1Planar, 1);
    EXPECT_EQ(Int(BN::Boundary1Planar), 1);
    ASSERT_NE(Value(BN::Boundary1Plane), nullptr);
    EXPECT_TRUE(Value(BN::Boundary1Plane)->IsVisible());
    HevKrParValueAccess access(Group(), HevKrWString(BN::Boundary1Plane));
    const KrxMatPlane plane = access.GetPlane();
    const double y = Double(BN::StartParameter1) * kBlendIntegrationWidth;
    EXPECT_NEAR(plane.DistanceTo(Krx3DPoint(0, y, 0)), 0.0, 1e-6);
    EXPECT_NEAR(plane.DistanceTo(Krx3DPoint(kBlendIntegrationGap, y, 0)), 0.0, 1e-6);
    Krx3DVector normal;
    plane.GetNormal(normal);
    EXPECT_NEAR(std::fabs(normal.GetNormalized().Dot(Krx3DVector(0, 1, 0))), 1.0, 1e-6);
    // Boundary 2 was not asked for.
    EXPECT_EQ(Int(BN::Boundary2Planar), 0);
    ChangeDouble(BN::SmoothingFactor, 0.5);
    EXPECT_EQ(Int(BN::Boundary1Planar), 1);
}

// A tension tool dragged from near one end of its side's region and dropped
// on or beside rail 1 writes the parameter of the end it started nearer to
// (the start parameter when it started nearer the start) at the dropped
// point's own foot on the rail; the other parameter stays.
TEST_F(BlendCtrlIntegrationTest, ATensionToolDropWritesTheChainParameterOfTheDroppedPoint) {
    Open();
    const struct {
        const char* what;
        double from;  // where the drag starts, as a fraction of rail 1
        Krx3DPoint dropped;
        bool start;  // the start parameter is written, else the end one
    } cases[] = {
        {"on the rail", 0.15, Krx3DPoint(0, 18, 0), true},
        {"beside the rail, above Plate1", 0.15, Krx3DPoint(-3.0, 21.3, 2.0), true},
        {"beyond the gap", 0.15, Krx3DPoint(7.5, 39.0, -1.5), true},
        {"from near the end", 0.85, Krx3DPoint(1.0, 42.6, 0.5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutDouble(BN::StartParameter1, 0.1);
        PutDouble(BN::EndParameter1, 0.9);
        MoveTool(BN::TensionSupportE1, Krx3DPoint(0, c.from * kBlendIntegrationWidth, 0), 1);
        EXPECT_EQ(m_control->GetNearestEnd(), c.start ? 1 : 0);
        MoveTool(BN::TensionSupportE1, Krx3DPoint(0, 0.5 * kBlendIntegrationWidth, 0), 2);
        MoveTool(BN::TensionSupportE1, c.dropped, 3);
        const double foot = BlendIntegrationFootFraction(m_rail1Start, m_rail1End, c.dropped);
        EXPECT_NEAR(Double(BN::StartParameter1), c.start ? foot : 0.1, 1e-6);
        EXPECT_NEAR(Double(BN::EndParameter1), c.start ? 0.9 : foot, 1e-6);
        EXPECT_EQ(m_control->GetChangeMode(), 0);
    }
}

// A drag whose side lost its edge chain before the drop finds the dropped
// point on no chain: the region keeps its parameters, instead of taking -1
// for the one the drag started nearest to.
TEST_F(BlendCtrlIntegrationTest, ATensionToolDropOffEveryChainKeepsTheRegion) {
    Open();
    PutDouble(BN::StartParameter1, 0.1);
    PutDouble(BN::EndParameter1, 0.9);
    MoveTool(BN::TensionSupportE1, Krx3DPoint(0, 0.15 * kBlendIntegrationWidth, 0), 1);
    ASSERT_EQ(m_control->GetNearestEnd(), 1);
    // Edge 1 emptied meanwhile; its dependency update asks for the chains.
    auto* edge1 = dynamic_cast<HevKrParUISelInfo*>(Find(BN::Edge1Input));
    ASSERT_NE(edge1, nullptr);
    edge1->RemoveAllBRepAccesses();
    m_control->OnParameterChanged(false, edge1->GetFirstId());
    int sign = 0;
    ASSERT_LT(m_op->GetChainParameter(0, Krx3DPoint(0, 30, 0), sign), 0.0) << "side 1 has no chain any more";
    MoveTool(BN::TensionSupportE1, Krx3DPoint(0, 30, 0), 3);
    EXPECT_DOUBLE_EQ(Double(BN::StartParameter1), 0.1);
    EXPECT_DOUBLE_EQ(Double(BN::EndParameter1), 0.9);
    // The drag still ends.
    EXPECT_EQ(m_control->GetChangeMode(), 0);
}

// "Offset1Value" from 5 to 8 carries to the end value of side 1 and to side
// 2, whose end value follows only while it equals its start value; the
// selection check and the recompute of the same change keep the values.
TEST_F(BlendCtrlIntegrationTest, TheFirstOffsetValueCarriesToTheOtherOffsets) {
    const struct {
        const char* what;
        int offsetMode;  // "Offset1" and "Offset2"
        double offset2End;
        double expected2End;
    } cases[] = {
        {"no offsets, side 2 with one value", 0, 5.0, 8.0},
        {"no offsets, side 2 with a law", 0, 7.0, 7.0},
        {"distance offsets, side 2 with one value", 1, 5.0, 8.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        Open();
        for (const char16_t* name : {BN::Offset1, BN::Offset2}) {
            PutInt(name, c.offsetMode);
        }
        for (const char16_t* name : {BN::Offset1Dist, BN::Offset2Dist}) {
            PutBool(name, c.offsetMode != 0);
        }
        for (const char16_t* name : {BN::Offset1Value, BN::Offset1EValue, BN::Offset2Value}) {
            PutDouble(name, 5.0);
        }
        PutDouble(BN::Offset2EValue, c.offset2End);
        ChangeDouble(BN::Offset1Value, 8.0);
        EXPECT_DOUBLE_EQ(Double(BN::Offset1Value), 8.0);
        EXPECT_DOUBLE_EQ(Double(BN::Offset1EValue), 8.0);
        EXPECT_DOUBLE_EQ(Double(BN::Offset2Value), 8.0);
        EXPECT_DOUBLE_EQ(Double(BN::Offset2EValue), c.expected2End);
        EXPECT_EQ(Int(BN::Offset1), c.offsetMode);
        EXPECT_EQ(Int(BN::Offset2), c.offsetMode);
    }
}

// "TensionFactorA1" from 1.0 to 1.5 with equal ends: without a key E1
// follows, Ctrl keeps it, Shift adds the change after the copy; the other
// side stays, and the final refresh of the change remembers the new
// factors, so the next change starts from them.
TEST_F(BlendCtrlIntegrationTest, TheModifierKeysCoupleATensionChangeThroughTheDispatch) {
    const struct {
        const char* what;
        bool shift;
        bool ctrl;
        double e1;
    } cases[] = {
        {"no key", false, false, 1.5},
        {"Ctrl", false, true, 1.0},
        {"Shift", true, false, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        for (const char16_t* name : {BN::TensionFactorA1, BN::TensionFactorE1, BN::TensionFactorA2,
                                     BN::TensionFactorE2}) {
            OperatorList()->SetDouble(HevKrWString(name), 1.0);
        }
        Open();
        ASSERT_DOUBLE_EQ(Double(BN::TensionFactorA1), 1.0);
        ASSERT_DOUBLE_EQ(Double(BN::TensionFactorE1), 1.0);
        ASSERT_TRUE(Value(BN::TensionFactorE1)->IsEnabled());
        {
            BlendReactionsKeys keys(c.shift, c.ctrl);
            ChangeDouble(BN::TensionFactorA1, 1.5);
        }
        EXPECT_DOUBLE_EQ(Double(BN::TensionFactorA1), 1.5);
        EXPECT_NEAR(Double(BN::TensionFactorE1), c.e1, 1e-12);
        EXPECT_DOUBLE_EQ(Double(BN::TensionFactorA2), 1.0);
        EXPECT_DOUBLE_EQ(Double(BN::TensionFactorE2), 1.0);
        EXPECT_DOUBLE_EQ(m_control->GetRememberedFactor(false, RynUIBlendCtrl::kCornerA1), 1.5);
        EXPECT_NEAR(m_control->GetRememberedFactor(false, RynUIBlendCtrl::kCornerE1), c.e1, 1e-12);
        // The operator's list has them as the dialog does.
        EXPECT_DOUBLE_EQ(OperatorList()->GetDouble(HevKrWString(BN::TensionFactorA1)), 1.5);
        EXPECT_NEAR(OperatorList()->GetDouble(HevKrWString(BN::TensionFactorE1)), c.e1, 1e-12);
    }
}

// A new blend on the plates, made as a designer makes it: each side's edge
// (the plate's near edge) and support picked in the dialog's order, then
// both sides curvature continuous. Nobody touches "Invert1" or "Invert2":
// the tool recompute after the picks takes the senses from the operator's
// analysis, which turns side 2 over (Plate2 rises away from the gap), and
// the blend then builds. With side 2 turned back the operator makes none,
// which is what makes the sense a real answer and not a default.
TEST_F(BlendCtrlIntegrationTest, ANewBlendsPicksTakeTheSensesFromTheAnalysis) {
    OpenNew();
    EXPECT_FALSE(Bool(BN::Invert1));
    EXPECT_FALSE(Bool(BN::Invert2));
    const int edge1 = NearEdge(0);
    const int edge2 = NearEdge(1);
    ASSERT_GE(edge1, 0);
    ASSERT_GE(edge2, 0);
    Pick(BN::Edge1Input, m_plate1, edge1);
    Pick(BN::Support1Input, m_plate1);
    Pick(BN::Edge2Input, m_plate2, edge2);
    Pick(BN::Support2Input, m_plate2);
    EXPECT_TRUE(m_control->AreToolsPlaced());
    EXPECT_FALSE(Bool(BN::Invert1));
    EXPECT_TRUE(Bool(BN::Invert2));
    ChangeInt(BN::Edge1Continuity, 2);
    ChangeInt(BN::Edge2Continuity, 2);
    EXPECT_FALSE(Bool(BN::Invert1));
    EXPECT_TRUE(Bool(BN::Invert2));
    // The operator's list holds what the dialog shows.
    HevKrParList* list = OperatorList();
    ASSERT_TRUE(list->GetBool(HevKrWString(BN::Invert2)));
    m_op->SetJournal(HevKrMakeRef<HevKrJournal>());
    EXPECT_EQ(m_op->Execute(0), 0);
    EXPECT_TRUE(m_op->GetResult());
    list->SetBool(HevKrWString(BN::Invert2), false);
    EXPECT_EQ(m_op->Execute(0), 3);
    EXPECT_FALSE(m_op->GetResult());
}

// After every change of a value the build reads, the preview is built
// again: the surface shown (and the smallest radius the dialog shows with
// it) is the one Apply builds from the values as they stand, a fresh build
// of the operator on the same list, control point for control point.
TEST_F(BlendCtrlIntegrationTest, ThePreviewAfterEachChangeIsTheSurfaceApplyBuilds) {
    const struct {
        const char16_t* name;
        bool isInt;
        double value;
    } changes[] = {
        {BN::Edge1Continuity, true, 2},   {BN::Edge2Continuity, true, 2},   {BN::Edge2Continuity, true, 1},
        {BN::Edge1Boundary, true, 0},     {BN::Edge2Boundary2, true, 2},    {BN::TensionFactorA1, false, 1.6},
        {BN::TensionFactorE2, false, 0.7}, {BN::CurvatureFactorA1, false, 1.3}, {BN::Edge1Continuity, true, 1},
    };
    m_op->SetJournal(HevKrMakeRef<HevKrJournal>());
    OpenNew();
    BlendIntegrationPreviewBuilder preview;
    preview.Listen(m_dialog.Get(), m_op.Get());
    Pick(BN::Edge1Input, m_plate1, NearEdge(0));
    Pick(BN::Support1Input, m_plate1);
    Pick(BN::Edge2Input, m_plate2, NearEdge(1));
    Pick(BN::Support2Input, m_plate2);
    ASSERT_GT(preview.builds, 0) << "the picks give a preview";
    for (const auto& change : changes) {
        SCOPED_TRACE(BlendCtrlTestNarrow(change.name) + " " + std::to_string(change.value));
        const int before = preview.builds;
        if (change.isInt) {
            ChangeInt(change.name, static_cast<int>(change.value));
        } else {
            ChangeDouble(change.name, change.value);
        }
        ASSERT_GT(preview.builds, before) << "the change builds the preview again";
        ASSERT_EQ(preview.status, 0);
        // Apply: the operator built once more on the list as it stands.
        ASSERT_EQ(m_op->Execute(0), 0);
        const BlendIntegrationNet applied = BlendIntegrationNetOf(m_op->GetResult());
        EXPECT_LE(BlendIntegrationNetDistance(preview.net, applied), 1e-9);
        EXPECT_DOUBLE_EQ(preview.minimumRadius, OperatorList()->GetDouble(HevKrWString(BN::ResultMinimumRadius)));
    }
}

// A side picked without its support yet is held at point continuity; once
// its support is picked it takes back the continuities the dialog opened
// with (stored settings), whatever the order of the picks. So the same
// picks give the same values and the same blend, and the values the dialog
// ends with, stored and opened again, give that blend once more.
TEST_F(BlendCtrlIntegrationTest, TheSamePicksInAnyOrderGiveTheStoredContinuitiesAndTheSameBlend) {
    enum Step { E1, S1, E2, S2 };
    const std::vector<std::vector<Step>> orders = {
        {E1, S1, E2, S2}, {E1, E2, S1, S2}, {E1, E2, S2, S1}, {S1, E1, E2, S2}, {S1, S2, E1, E2},
    };
    const char16_t* const kept[] = {BN::Edge1Continuity, BN::Edge2Continuity, BN::Edge1Boundary,
                                    BN::Edge1Boundary2,  BN::Edge2Boundary,   BN::Edge2Boundary2};
    // The stored state: G2 on both sides, tangent to the boundaries but
    // curvature at E2.
    std::vector<int> stored = {2, 2, 1, 1, 1, 2};
    BlendIntegrationNet first;
    for (int session = 0; session < static_cast<int>(orders.size()) + 1; ++session) {
        // The last session opens on the values the first one ended with.
        const std::vector<Step>& order = orders[session < static_cast<int>(orders.size()) ? session : 0];
        SCOPED_TRACE("session " + std::to_string(session));
        StartAgain();
        m_op->SetJournal(HevKrMakeRef<HevKrJournal>());
        for (size_t k = 0; k < stored.size(); ++k) {
            OperatorList()->SetInt(HevKrWString(kept[k]), stored[k]);
        }
        OpenNew();
        for (Step pick : order) {
            switch (pick) {
                case E1: Pick(BN::Edge1Input, m_plate1, NearEdge(0)); break;
                case S1: Pick(BN::Support1Input, m_plate1); break;
                case E2: Pick(BN::Edge2Input, m_plate2, NearEdge(1)); break;
                case S2: Pick(BN::Support2Input, m_plate2); break;
            }
        }
        for (size_t k = 0; k < stored.size(); ++k) {
            EXPECT_EQ(Int(kept[k]), stored[k]) << BlendCtrlTestNarrow(kept[k]);
        }
        EXPECT_EQ(m_control->GetHeldValue(1, 1), -1);
        EXPECT_EQ(m_control->GetHeldValue(2, 1), -1);
        ASSERT_EQ(m_op->Execute(0), 0);
        const BlendIntegrationNet net = BlendIntegrationNetOf(m_op->GetResult());
        if (session == 0) {
            first = net;
            for (size_t k = 0; k < stored.size(); ++k) {
                stored[k] = Int(kept[k]);
            }
        } else {
            EXPECT_LE(BlendIntegrationNetDistance(net, first), 1e-9);
        }
    }
}

// While a side waits for its support it is held at point continuity, and
// the held values are the designer's: the settings keep those, not the
// zeros of the hold.
TEST_F(BlendCtrlIntegrationTest, ASideWaitingForItsSupportKeepsTheDesignersValuesAside) {
    m_op->SetJournal(HevKrMakeRef<HevKrJournal>());
    OperatorList()->SetInt(HevKrWString(BN::Edge1Continuity), 2);
    OperatorList()->SetInt(HevKrWString(BN::Edge2Continuity), 2);
    OperatorList()->SetInt(HevKrWString(BN::Edge2Boundary), 2);
    OperatorList()->SetInt(HevKrWString(BN::Edge2Boundary2), 1);
    OpenNew();
    Pick(BN::Edge1Input, m_plate1, NearEdge(0));
    Pick(BN::Support1Input, m_plate1);
    Pick(BN::Edge2Input, m_plate2, NearEdge(1));
    EXPECT_EQ(Int(BN::Edge2Boundary), 0);
    EXPECT_EQ(Int(BN::Edge2Boundary2), 0);
    EXPECT_EQ(m_control->GetHeldValue(2, 1), 2);
    EXPECT_EQ(m_control->GetHeldValue(2, 2), 1);
    EXPECT_EQ(m_control->GetHeldValue(1, 1), -1) << "side 1 has its support";
    Pick(BN::Support2Input, m_plate2);
    EXPECT_EQ(Int(BN::Edge2Continuity), 2);
    EXPECT_EQ(Int(BN::Edge2Boundary), 2);
    EXPECT_EQ(Int(BN::Edge2Boundary2), 1);
    EXPECT_EQ(m_control->GetHeldValue(2, 1), -1);
}

}  // namespace
