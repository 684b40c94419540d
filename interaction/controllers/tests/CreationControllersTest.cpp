// The creation controllers (curve through points and from control points,
// surface from points, circle, line, point) over the real creation
// operators' lists, in headless dialogs: each selection input against its
// listing, the names each controller reaches, the picks taken and the
// enabling that follows, when undo steps and the implicit OK are asked for,
// and the edge cases of each controller.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "features/other/RynArcCreationOperator.h"
#include "features/other/RynCurveCreationOperator.h"
#include "features/other/RynLineCreationOperator.h"
#include "features/other/RynPointCreationOperator.h"
#include "features/other/RynSurfaceCreationOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "interaction/controllers/RynUIArcCreationCtrl.h"
#include "interaction/controllers/RynUICurveCreationCtrl.h"
#include "interaction/controllers/RynUILineCreationCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"

namespace {

// Runs the creation controllers over their operators' lists and watches how picks and edits move
// the dialog's state. Make builds operator list, counting controller, dialog and subscribers, then
// posts the set-up. Pick puts a position or an object into an input, and Change posts the change
// and publishes the enable states. Results are read from the group, the operator's list, the
// controller's undo counters, the implicit OK counter and the collected message ids. A test that
// needs a second controller calls TearDown and SetUp in between, because Make does not take the
// previous dialog down.
HevKrWString CcT(const char16_t* text) { return HevKrWString(text); }

// The tests run a subclass that counts its undo steps and notes whether OK was offered at each
// one. Comparing stepsWhileOk with steps shows that none was marked while OK was off.
template <class Control>
using CountingCreationCtrl = controller_test::StepCounting<Control>;

// One selection input as the controller's listing gives it.
struct CcInputRow {
    const char16_t* name;
    const char16_t* prompt;
    int minimum;
    int maximum;
    bool countReport;
    int selectionKind;
    bool assemble;
    std::vector<int> accepted;  // among them
    std::vector<int> refused;   // none of them
    bool counted;               // the selection flag
    bool positions;             // asks for positions rather than objects
};

// The ids of the messages published for display.
class CcShownMessages : public HevKrEventSubscriber {
public:
    // Ids arrive only when the handler publishes its messages. A test that expects a message
    // therefore calls PublishMessages before asking Has.
    void On(HevKrErrorMessageEvent& event, HevKrEventSender&, int) {
        for (const auto& m : event.GetMessages()) ids.emplace_back(m->GetId());
    }
    // Looks through what was collected since SetUp. The list is not emptied between picks, so it
    // shows that a message appeared but not which pick caused it.
    bool Has(const char* id) const {
        for (const std::string& shown : ids) {
            if (shown == id) return true;
        }
        return false;
    }
    std::vector<std::string> ids;
};

// The implicit OKs the group asks the dialog for.
class CcOkRequests : public HevKrEventSubscriber {
public:
    // Only counts the request, so a test can go on after it and prove that no second one follows.
    void OnOk(HevKrParUIImplicitOK&, HevKrEventSender&, int) { ++oks; }
    int oks = 0;
};

// Fixture for one controller at a time. The reference members keep operator, list, dialog and
// controller alive until the next Make replaces them.
class CreationControllersTest : public StandInDocumentTest {
protected:
    // The message handler is shared by the whole program, so the subscriber is attached before any
    // controller exists and has to be detached again in TearDown.
    void SetUp() override {
        StandInDocumentTest::SetUp();
        m_shown = HevKrMakeRef<CcShownMessages>();
        m_shown->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &CcShownMessages::On, 0);
    }
    // Also called in the middle of tests, followed by SetUp. The listener and the dialog are not
    // reset here, so after such a pair the framework's own call reaches the same objects again,
    // and both have to bear being disconnected twice. Waiting messages are cleared so that the
    // next case does not see them.
    void TearDown() override {
        if (m_shown) m_shown->UnsubscribeAll();
        m_shown.Reset();
        if (m_listener) m_listener->UnsubscribeAll();
        if (m_oks) m_oks->UnsubscribeAll();
        m_oks.Reset();
        if (m_dialog) m_dialog->Disconnect();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        StandInDocumentTest::TearDown();
    }

    // Builds the set-up for any controller class: the extra arguments go to its constructor after
    // the list, as the mode does for curves. The operator has to make its list first, because the
    // controller receives the bare pointer to it.
    template <class Control, class Operator, class... Args>
    HevKrRefPtr<CountingCreationCtrl<Control>> Make(const HevKrRefPtr<Operator>& op, Args... args) {
        m_op = HevKrRefPtr<HevKrBuildOperator>(op.Get());
        op->CreateParameterList(m_list);
        op->SetParameterList(m_list);
        auto control = HevKrMakeRef<CountingCreationCtrl<Control>>(m_list.Get(), args...);
        m_control = HevKrRefPtr<HevKrUIControl>(control.Get());
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorCreation"), CcT(u"Creation"), false);
        controller_dialog_test::Assemble(*m_dialog, *m_control, op.Get());
        m_listener = HevKrMakeRef<DialogTest::CommandListener>();
        m_listener->Listen(m_dialog.Get());
        m_oks = HevKrMakeRef<CcOkRequests>();
        // Subscribed before the set-up is posted, so an OK asked for during the set-up would be
        // counted as well.
        m_oks->Subscribe(Group(), HevKrParUIImplicitOK(0, HevKrWString()), &CcOkRequests::OnOk, 0);
        controller_dialog_test::PostSetUp(Group());
        // The counting controller reads okEnabled when a step is marked, while the tests read
        // okEnabledWanted. The states are therefore published here and again after each posted
        // change.
        Group()->PublishEnableStates();
        return control;
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Null when the name is missing or belongs to a parameter that is not a selection input.
    HevKrParUISelInfo* Input(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(CcT(name)).Get());
    }
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(CcT(name)).Get());
    }
    // The value or pick has to be in the group already. The failure text reads the first four
    // characters of the name, so names passed here need at least four, as "Type" and "VMax" just
    // have.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(CcT(name));
        ASSERT_TRUE(parameter) << std::string(name, name + 4);
        controller_dialog_test::PostChange(Group(), parameter.Get());
        Group()->PublishEnableStates();
    }
    // A pick as the selection agent writes it: the object (none for a
    // position in space) with the place it was picked at.
    void Pick(const char16_t* input, const CRhinoObject* object, const Krx3DPoint& at) {
        // A pick is added to what the input holds, not put in its place. Tests that pick again
        // into an input that keeps its pick empty it first.
        HevKrParUISelInfo* target = Input(input);
        ASSERT_NE(target, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        // Without an object the item carries only its pick point, which is how a position in space
        // is told from a pick on geometry.
        if (object != nullptr) item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        item->SetPickPoint(at, false, false, -1);
        target->AddBRepAccess(item.Get());
        Change(input);
    }
    int OkRequests() const { return m_oks ? m_oks->oks : 0; }
    // An untrimmed plane face over [-2, 2] x [-1, 1] about the origin.
    CRhinoObject* AddPlate() {
        // The last argument of SetExtents makes the parameter domain follow the extents, so u runs
        // from -2 to 2 and v from -1 to 1. The corner (-2, -1) is therefore the start in both
        // directions and (2, 1) the end, which the corner test uses.
        ON_PlaneSurface surface(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        surface.SetExtents(0, ON_Interval(-2, 2), true);
        surface.SetExtents(1, ON_Interval(-1, 1), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    // A flat list of x, y, z, so n points give 3n numbers. Only for the curve controller, because
    // the value is dereferenced without a check.
    std::vector<double> Collected() const { return Value(u"SelectedPointsData")->GetDoubles(); }

    // Checks each row against the input of that name in the current group. A missing input is
    // fatal and ends the remaining rows, since there is nothing to compare them with.
    void ExpectInputs(const std::vector<CcInputRow>& rows) {
        for (const CcInputRow& row : rows) {
            const std::string name = QString::fromUtf16(row.name).toStdString();
            SCOPED_TRACE(name);
            HevKrParUISelInfo* input = Input(row.name);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->GetPrompt(), CcT(row.prompt));
            EXPECT_EQ(input->GetMinimumCount(), row.minimum);
            EXPECT_EQ(input->GetMaximumCount(), row.maximum);
            EXPECT_EQ(input->GetCountReportFlag(), row.countReport);
            EXPECT_EQ(input->GetSelectionKind(), row.selectionKind);
            EXPECT_EQ(input->IsAssembleMultiple(), row.assemble);
            for (int type : row.accepted) EXPECT_TRUE(input->IsAllowedType(type)) << type;
            for (int type : row.refused) EXPECT_FALSE(input->IsAllowedType(type)) << type;
            EXPECT_EQ(input->GetSelectionFlag(), row.counted);
            EXPECT_EQ(input->IsPointSelection(), row.positions);
            // An input outside the controller's selection request would look right in the group
            // but take no part in the controller's selection.
            EXPECT_EQ(input->GetSelectionRequest(), m_control->GetSelectionRequest()) << "registered";
        }
    }

    HevKrRefPtr<HevKrBuildOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<HevKrUIControl> m_control;
    HevKrRefPtr<DialogTest::CommandListener> m_listener;
    HevKrRefPtr<CcShownMessages> m_shown;
    HevKrRefPtr<CcOkRequests> m_oks;
};

// Every type: 1 to 8, 12, 13 and 0; with picks on objects also 9 to 11.
const std::vector<int> kAnyObject = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13};

// ---------------------------------------------------------------- listings

TEST_F(CreationControllersTest, TheCurveControllerSetsUpItsGroupAndItsTwoPointInputs) {
    // The mode goes to the operator and to the controller, and the two have to agree. Mode 1 is
    // the curve from control points, limited to 16 of them, and mode 0 allows 100.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto control = Make<RynUICurveCreationCtrl>(HevKrMakeRef<RynCurveCreationOperator>(mode), mode);
        EXPECT_EQ(Group()->GetName(), CcT(u"RynCurveCreationCmd"));
        EXPECT_EQ(control->GetKindCode(), 0);
        EXPECT_EQ(control->GetPointLimit(), mode == 1 ? 16 : 100);
        EXPECT_TRUE(Group()->storeSettings);
        ExpectLookedUpNamesIn(*Group(), RynUICurveCreationCtrl::GetLookedUpNames());
        for (const char16_t* name : RynUICurveCreationCtrl::GetLinkedNames()) {
            EXPECT_TRUE(m_list->FindParameter(CcT(name))) << "the operator's list has it";
        }
        // A copy is extended, because the shared list also serves the line's inputs, which must
        // refuse 9 to 11.
        std::vector<int> withControlPoints = kAnyObject;
        withControlPoints.insert(withControlPoints.end(), {9, 10, 11});
        ExpectInputs({
            {u"SelectedPoint1", u"Select2To16Points", 1, 1, false, 0, false, withControlPoints, {}, true, false},
            {u"SelectedPoint2", u"Select2To16Points", 1, 1, false, 0, false, withControlPoints, {}, true, false},
        });
        EXPECT_EQ(Value(u"Order")->GetMinimum(), 2.0);
        EXPECT_EQ(Value(u"Order")->GetMaximum(), 16.0);
        for (const char16_t* kept : {u"Order", u"Extrude", u"Direction", u"Length", u"Repeat", u"Connect", u"Lines"}) {
            EXPECT_EQ(Value(kept)->GetDisplayHint(), 2) << "kept in the settings file";
            // Compared as strings, since comparing the literals themselves would compare
            // addresses.
            if (CcT(kept) == CcT(u"Repeat") || CcT(kept) == CcT(u"Connect") || CcT(kept) == CcT(u"Lines")) {
                EXPECT_FALSE(Value(kept)->GetBool());
            }
        }
        // Initial state: the direction hidden, the length off with the
        // extrusion, the repeat options off with the repeat, OK offered.
        EXPECT_FALSE(Value(u"Direction")->IsVisible());
        EXPECT_FALSE(Value(u"Length")->IsEnabled());
        EXPECT_FALSE(Value(u"Connect")->IsEnabled());
        EXPECT_FALSE(Value(u"Lines")->IsEnabled());
        EXPECT_TRUE(Group()->okEnabledWanted);
        // Takes this mode's dialog down and starts a new document before the next pass calls Make.
        TearDown();
        SetUp();
    }
}

TEST_F(CreationControllersTest, TheSurfaceArcLineAndPointControllersSetUpTheirInputs) {
    std::vector<int> withControlPoints = kAnyObject;
    withControlPoints.insert(withControlPoints.end(), {9, 10, 11});
    {
        Make<RynUISurfaceCreationCtrl>(HevKrMakeRef<RynSurfaceCreationOperator>());
        EXPECT_EQ(Group()->GetName(), CcT(u"RynSurfaceCreationCmd"));
        ExpectLookedUpNamesIn(*Group(), RynUISurfaceCreationCtrl::GetLookedUpNames());
        // Both inputs ask for exactly four points, whatever range their prompt names.
        ExpectInputs({
            {u"SelectedPoints1", u"Select2To4Points", 4, 4, false, 0, false, withControlPoints, {}, true, false},
            {u"SelectedPoints2", u"Select2To4Points", 4, 4, false, 0, false, withControlPoints, {}, true, false},
        });
        for (const char16_t* order : {u"OrderU", u"OrderV"}) {
            EXPECT_EQ(Value(order)->GetMinimum(), 2.0);
            EXPECT_EQ(Value(order)->GetMaximum(), 16.0);
            EXPECT_EQ(Value(order)->GetDisplayHint(), 2);
        }
        EXPECT_TRUE(Group()->okEnabledWanted);
        TearDown();
        SetUp();
    }
    {
        Make<RynUIArcCreationCtrl>(HevKrMakeRef<RynArcCreationOperator>());
        EXPECT_EQ(Group()->GetName(), CcT(u"RynArcCreation"));
        ExpectLookedUpNamesIn(*Group(), RynUIArcCreationCtrl::GetLookedUpNames());
        // Only the centre carries the selection flag, and only the support reports its count. The
        // support also differs in refusing types that the three points take.
        ExpectInputs({
            {u"CirclePoint1", u"CenterPointSelection", 1, 1, false, 0, false, withControlPoints, {}, true, false},
            {u"CirclePoint2", u"Point2Selection", 1, 1, false, 0, false, withControlPoints, {}, false, false},
            {u"CirclePoint3", u"Point3Selection", 1, 1, false, 0, false, withControlPoints, {}, false, false},
            {u"CircleSupport", u"SupportSelection", 1, 1, true, 0, false, {5, 6, 13}, {1, 2, 3, 4, 11}, false,
             false},
        });
        // The feedback of the second point is kept while that of the third is not, so the two
        // inputs cannot be set up by the same lines.
        EXPECT_TRUE(Input(u"CirclePoint2")->IsKeepFeedback());
        EXPECT_FALSE(Input(u"CirclePoint3")->IsKeepFeedback());
        EXPECT_EQ(Value(u"CircleRadius")->GetMinimum(), 0.5);
        EXPECT_EQ(Value(u"CircleRadius")->GetMaximum(), 1000.0);
        EXPECT_EQ(Value(u"CircleRadius")->GetDisplayHint(), 2);
        EXPECT_EQ(Value(u"CircleNumOfSegments")->GetDisplayHint(), 2);
        EXPECT_TRUE(Group()->FindParameter(CcT(u"CircleNormalGeoCtl"))) << "the normal's choices are in the group";
        TearDown();
        SetUp();
    }
    {
        Make<RynUILineCreationCtrl>(HevKrMakeRef<RynLineCreationOperator>());
        EXPECT_EQ(Group()->GetName(), CcT(u"RynLineCreationCmd"));
        ExpectLookedUpNamesIn(*Group(), RynUILineCreationCtrl::GetLookedUpNames());
        // The ends are positions, typed or picked, so the line takes typed
        // points; no control points or meshes without picks on objects.
        ExpectInputs({
            {u"SelectionPoint1", u"SelectionPoint1", 1, 1, false, 0, false, kAnyObject, {9, 10, 11}, true, true},
            {u"SelectionPoint2", u"SelectionPoint2", 1, 1, false, 0, false, kAnyObject, {9, 10, 11}, true, true},
        });
        EXPECT_TRUE(Input(u"SelectionPoint1")->IsItemMarkingOff());
        // A lower limit of 1 keeps a typed length from being zero or negative, which would leave
        // the line without an extent along its direction.
        EXPECT_EQ(Value(u"LineLength")->GetMinimum(), 1.0);
        TearDown();
        SetUp();
    }
    {
        Make<RynUIPointCreationCtrl>(HevKrMakeRef<RynPointCreationOperator>());
        EXPECT_EQ(Group()->GetName(), CcT(u"RynPointCreationCmd"));
        ExpectLookedUpNamesIn(*Group(), RynUIPointCreationCtrl::GetLookedUpNames());
        ExpectInputs({{u"Input", u"Input", 1, 1, false, 0, false, withControlPoints, {}, true, false}});
        EXPECT_TRUE(Input(u"Input")->IsItemMarkingOff());
        for (const char16_t* c : {u"CoordinateX", u"CoordinateY", u"CoordinateZ"}) {
            // The limits lie evenly about zero because coordinates may be negative, unlike the
            // radius, length and order limits checked above.
            EXPECT_EQ(Value(c)->GetMinimum(), -100000.0);
            EXPECT_EQ(Value(c)->GetMaximum(), 100000.0);
            EXPECT_EQ(Value(c)->GetDisplayHint(), 1) << "not kept";
        }
        EXPECT_EQ(Value(u"DistanceValue")->GetDisplayHint(), 2);
        EXPECT_EQ(Value(u"DistanceUnit")->GetDisplayHint(), 2);
        EXPECT_TRUE(Group()->okEnabledWanted);
        EXPECT_TRUE(Group()->previewEnabledWanted);
    }
}

// ---------------------------------------------------------------- curve

TEST_F(CreationControllersTest, TheSixteenthControlPointRequestsTheImplicitOkAndEachPickBeforeAnUndoStep) {
    // Sixteen is the point limit of mode 1. Picks 1 to 15 each mark one undo step, and the
    // sixteenth asks for the OK instead, so the count ends at 15 steps and one request.
    auto control = Make<RynUICurveCreationCtrl>(HevKrMakeRef<RynCurveCreationOperator>(1), 1);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        // Alternates the two inputs as a user's picks would. Each is emptied once its position is
        // taken, so the positions pile up in SelectedPointsData in the order of picking, whichever
        // input they came through.
        const char16_t* input = i % 2 == 0 ? u"SelectedPoint1" : u"SelectedPoint2";
        // The coordinates differ from pick to pick and from each other, so a lost, repeated or
        // swapped position would show in the collected data.
        ASSERT_NO_FATAL_FAILURE(Pick(input, nullptr, Krx3DPoint(i, i * i, 0.5 * i)));
        EXPECT_EQ(Input(input)->GetBRepAccessCount(), 0) << "the position is taken and the input emptied";
        // Three numbers for each point: 3 after the first pick, 48 after the sixteenth.
        EXPECT_EQ(Collected().size(), 3u * (i + 1));
        EXPECT_EQ(control->steps, i < 15 ? i + 1 : 15);
        EXPECT_EQ(OkRequests(), i < 15 ? 0 : 1);
    }
    EXPECT_EQ(control->stepsWhileOk, control->steps) << "undo steps only while OK is offered";
    const std::vector<double> d = Collected();
    // The sixteenth point starts at index 45 and was picked at (15, 225, 7.5), so the last pick is
    // stored before the OK is asked for.
    EXPECT_EQ(d[3 * 15], 15.0);
    EXPECT_EQ(d[3 * 15 + 1], 225.0);
    // Read through the operator's list and not through the group. Equality with the group's data
    // shows that both reach the same positions.
    std::vector<double> inOperator = m_list->FindParameter(CcT(u"SelectedPointsData"))
                                         ? dynamic_cast<HevKrParValue*>(m_list->FindParameter(CcT(u"SelectedPointsData")).Get())->GetDoubles()
                                         : std::vector<double>();
    EXPECT_EQ(inOperator, d) << "the positions live in the operator's list";
}

TEST_F(CreationControllersTest, RepeatWithLinesAndConnectStartsTheNextLineAtTheEndOfThePrevious) {
    struct Case {
        bool connect;
        std::vector<double> kept;
        int extraSteps;
    };
    // After the points 1 and 2 form a line, the pick at 3 starts the next one. Without Connect
    // only (3, 0, 0) is kept. With Connect the previous end is carried over, giving (2, 0, 0) and
    // (3, 0, 0), which is already a line and marks one undo step.
    for (const Case& c : {Case{false, {3, 0, 0}, 0}, Case{true, {2, 0, 0, 3, 0, 0}, 1}}) {
        SCOPED_TRACE(c.connect);
        auto control = Make<RynUICurveCreationCtrl>(HevKrMakeRef<RynCurveCreationOperator>(0), 0);
        // Repeat goes first because it enables the other two. Each switch is posted separately,
        // since the controller reacts to posted changes.
        Value(u"Repeat")->SetBool(true);
        Change(u"Repeat");
        EXPECT_TRUE(Value(u"Lines")->IsEnabled());
        EXPECT_TRUE(Value(u"Connect")->IsEnabled());
        Value(u"Lines")->SetBool(true);
        Change(u"Lines");
        Value(u"Connect")->SetBool(c.connect);
        Change(u"Connect");
        ASSERT_NO_FATAL_FAILURE(Pick(u"SelectedPoint1", nullptr, Krx3DPoint(1, 0, 0)));
        ASSERT_NO_FATAL_FAILURE(Pick(u"SelectedPoint2", nullptr, Krx3DPoint(2, 0, 0)));
        const int before = control->steps;
        // Cleared just before the third pick, so the flag found set afterwards can only come from
        // that pick and not from an earlier one.
        m_op->SetKeepNewResult(false);
        ASSERT_NO_FATAL_FAILURE(Pick(u"SelectedPoint1", nullptr, Krx3DPoint(3, 0, 0)));
        EXPECT_EQ(Collected(), c.kept);
        EXPECT_TRUE(m_op->IsKeepNewResult()) << "the finished line stays, the next build makes a new one";
        EXPECT_EQ(control->steps - before, c.extraSteps);
        EXPECT_EQ(OkRequests(), 0) << "the dialog stays open";
        TearDown();
        SetUp();
    }
}

// An undo step is worth marking only when there is a curve to rebuild. The same Order change is
// made without points and again with two of them, and only the second one counts.
TEST_F(CreationControllersTest, OrderAndExtrudeChangesMarkUndoStepsOnlyWithTwoPoints) {
    auto control = Make<RynUICurveCreationCtrl>(HevKrMakeRef<RynCurveCreationOperator>(0), 0);
    Value(u"Order")->SetInt(3);
    Change(u"Order");
    EXPECT_EQ(control->steps, 0);
    // The extrusion on before any point: the direction stays hidden.
    Value(u"Extrude")->SetBool(true);
    Change(u"Extrude");
    // The direction needs both the extrusion and a first point, because it is drawn from that
    // point. The length depends on the extrusion alone, so it is enabled already.
    EXPECT_FALSE(Value(u"Direction")->IsVisible());
    EXPECT_TRUE(Value(u"Length")->IsEnabled());
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectedPoint1", nullptr, Krx3DPoint(4, 5, 6)));
    EXPECT_TRUE(Value(u"Direction")->IsVisible());
    Krx3DPoint origin;
    // The origin is read from the group's Direction value, which the controller has to move to the
    // point just picked.
    HevKrParValueAccess(Group(), CcT(u"Direction")).GetPoint(origin);
    EXPECT_LT(origin.DistanceTo(Krx3DPoint(4, 5, 6)), 1e-12) << "the direction starts at the first point";
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectedPoint2", nullptr, Krx3DPoint(7, 5, 6)));
    // The picks have marked steps of their own, so only the difference from here belongs to the
    // Order change.
    const int before = control->steps;
    Value(u"Order")->SetInt(2);
    Change(u"Order");
    EXPECT_EQ(control->steps, before + 1);
    Value(u"Extrude")->SetBool(false);
    Change(u"Extrude");
    // Switching the extrusion off hides the direction again although both points are still there.
    EXPECT_FALSE(Value(u"Direction")->IsVisible());
    EXPECT_FALSE(Value(u"Length")->IsEnabled());
}

TEST_F(CreationControllersTest, TheSurfaceWithoutRepeatEndsWithOkAndWithRepeatKeepsEachSurface) {
    auto control = Make<RynUISurfaceCreationCtrl>(HevKrMakeRef<RynSurfaceCreationOperator>());
    // The fixture posts the change after one pick without waiting for the four points the input
    // asks for. The controller thus reacts to the change itself, whatever the number of points.
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectedPoints1", nullptr, Krx3DPoint(0, 0, 0)));
    EXPECT_EQ(OkRequests(), 1);
    TearDown();
    SetUp();
    // A new controller starts with its counter at zero, so the counts below leave out the first
    // half of the test.
    control = Make<RynUISurfaceCreationCtrl>(HevKrMakeRef<RynSurfaceCreationOperator>());
    Value(u"Repeat")->SetBool(true);
    Change(u"Repeat");
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectedPoints1", nullptr, Krx3DPoint(0, 0, 0)));
    EXPECT_EQ(OkRequests(), 0);
    // With Repeat the surface stays and the next build makes another. Without it the implicit OK
    // would have ended the command, as the first half shows.
    EXPECT_TRUE(m_op->IsKeepNewResult());
    EXPECT_EQ(control->steps, 1);
    // Emptied: still an undo step and a kept result, but no selection asked.
    m_op->SetKeepNewResult(false);
    Input(u"SelectedPoints1")->RemoveAllBRepAccesses();
    Change(u"SelectedPoints1");
    // The total is 2: one step from the pick and one from emptying the input.
    EXPECT_EQ(control->steps, 2);
    EXPECT_TRUE(m_op->IsKeepNewResult());
    EXPECT_EQ(OkRequests(), 0);
}

// ---------------------------------------------------------------- circle

TEST_F(CreationControllersTest, ThreePointsOfACircleGiveItsRadiusAndTheNextPicksStartAgain) {
    auto control = Make<RynUIArcCreationCtrl>(HevKrMakeRef<RynArcCreationOperator>());
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Value(u"CircleNormal")->IsVisible());
    // A circle of radius 7 about (1, 2, 3) in a tilted plane.
    const KrxMatPlane plane(Krx3DPoint(1, 2, 3), Krx3DVector(1, 1, 2));
    Krx3DVector x;
    Krx3DVector y;
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    // The point at angle a, in radians, on the circle: the centre plus 7 times the combination of
    // the plane's axes. The three picks at 0.3, 2.0 and 4.4 spread round the circle, which keeps
    // the calculation of the centre well conditioned.
    const auto on = [&](double a) {
        return Krx3DPoint(1 + 7 * (std::cos(a) * x.GetX() + std::sin(a) * y.GetX()),
                          2 + 7 * (std::cos(a) * x.GetY() + std::sin(a) * y.GetY()),
                          3 + 7 * (std::cos(a) * x.GetZ() + std::sin(a) * y.GetZ()));
    };
    ASSERT_NO_FATAL_FAILURE(Pick(u"CirclePoint1", nullptr, on(0.3)));
    // One point is enough for a circle: it serves as the centre, with the radius and the normal
    // taken from the dialog.
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Value(u"CircleNormal")->IsVisible());
    EXPECT_TRUE(Value(u"CircleRadius")->IsEnabled());
    EXPECT_FALSE(Value(u"CircleProjNormal")->IsEnabled()) << "no support";
    ASSERT_NO_FATAL_FAILURE(Pick(u"CirclePoint2", nullptr, on(2.0)));
    ASSERT_NO_FATAL_FAILURE(Pick(u"CirclePoint3", nullptr, on(4.4)));
    // With three points the first is no longer the centre but lies on the circle like the others.
    // The radius becomes 7 and the centre moves from the first pick to (1, 2, 3).
    EXPECT_NEAR(Group()->GetDouble(CcT(u"CircleRadius")), 7.0, 1e-9);
    Krx3DPoint centre;
    HevKrParValueAccess(Group(), CcT(u"CircleNormal")).GetPoint(centre);
    EXPECT_LT(centre.DistanceTo(Krx3DPoint(1, 2, 3)), 1e-9);
    // Emptying these inputs is what lets the following picks begin a new definition instead of
    // adding to the finished one.
    EXPECT_EQ(Input(u"CirclePoint2")->GetBRepAccessCount(), 0) << "the definition is complete";
    EXPECT_EQ(Input(u"CirclePoint3")->GetBRepAccessCount(), 0);
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_EQ(control->stepsWhileOk, control->steps);
}

TEST_F(CreationControllersTest, ThreePointsOnALineAreRefusedWithTheirMessage) {
    auto control = Make<RynUIArcCreationCtrl>(HevKrMakeRef<RynArcCreationOperator>());
    ASSERT_NO_FATAL_FAILURE(Pick(u"CirclePoint1", nullptr, Krx3DPoint(0, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(Pick(u"CirclePoint2", nullptr, Krx3DPoint(1, 1, 1)));
    // Radius and step count are noted before the third pick, so the checks below show that the
    // refused point changed neither.
    const double radius = Group()->GetDouble(CcT(u"CircleRadius"));
    const int steps = control->steps;
    // All three points lie on the line x = y = z, so no circle of finite radius passes through
    // them.
    ASSERT_NO_FATAL_FAILURE(Pick(u"CirclePoint3", nullptr, Krx3DPoint(3, 3, 3)));
    EXPECT_TRUE(control->IsDefinitionRefused());
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_EQ(control->steps, steps) << "nothing is rebuilt from them";
    EXPECT_EQ(Group()->GetDouble(CcT(u"CircleRadius")), radius);
    // The message waits in the handler until it is published, and only then does the subscriber
    // see it.
    HevKrErrorMsgHandler::Instance()->PublishMessages(1, false);
    EXPECT_TRUE(m_shown->Has("PointsFixNoCircle"));
    // A new first point starts a new definition.
    ASSERT_NO_FATAL_FAILURE(Pick(u"CirclePoint1", nullptr, Krx3DPoint(5, 0, 0)));
    // The refusal must not outlast the points that caused it. The new first point (5, 0, 0) lies
    // off their line, and OK comes back with it.
    EXPECT_FALSE(control->IsDefinitionRefused());
    EXPECT_TRUE(Group()->okEnabledWanted);
}

TEST_F(CreationControllersTest, CircleEdgeCases) {
    // The radius changed before any point: nothing marked, OK stays off.
    auto control = Make<RynUIArcCreationCtrl>(HevKrMakeRef<RynArcCreationOperator>());
    // The radius is edited while there is no centre, so there is nothing to rebuild and nothing to
    // undo.
    Value(u"CircleRadius")->SetDouble(12.0);
    Change(u"CircleRadius");
    EXPECT_EQ(control->steps, 0);
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    // A change of id 0 is ignored (the reset call).
    m_control->OnParameterChanged(true, 0);
    EXPECT_EQ(control->steps, 0);
    // Point 2 emptied with a centre: an undo step.
    ASSERT_NO_FATAL_FAILURE(Pick(u"CirclePoint1", nullptr, Krx3DPoint(0, 0, 0)));
    // Read after the centre was picked, which may mark steps of its own.
    const int steps = control->steps;
    // The input is empty already, so posting its change stands for the user clearing it. With a
    // centre present the circle is still defined, hence the undo step.
    Change(u"CirclePoint2");
    EXPECT_EQ(control->steps, steps + 1);
    // A support that is a surface makes the projection switch available.
    ASSERT_NO_FATAL_FAILURE(
        Pick(u"CircleSupport", AddPlate(), Krx3DPoint(0, 0, 0)));
    // The counterpart of the check in the three-point test, where the switch stays disabled for
    // lack of a support.
    EXPECT_TRUE(Value(u"CircleProjNormal")->IsEnabled());
}

// ---------------------------------------------------------------- line

TEST_F(CreationControllersTest, TwoPositionsGiveTheLinesDirectionAndLengthAndEndTheSelection) {
    // The end minus the start is (3, 4, 12), whose length is the square root of 9 + 16 + 144,
    // which is 13. The length and the direction checked below follow from that.
    auto control = Make<RynUILineCreationCtrl>(HevKrMakeRef<RynLineCreationOperator>());
    EXPECT_FALSE(Group()->okEnabledWanted);
    // A second position alone changes nothing but the enabling.
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPoint2", nullptr, Krx3DPoint(4, 6, 15)));
    // Without a start there is no line, so the end alone offers neither OK nor a preview.
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    // The end is taken out again so that the picks below arrive in the usual order, start first.
    Input(u"SelectionPoint2")->RemoveAllBRepAccesses();
    Change(u"SelectionPoint2");
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPoint1", nullptr, Krx3DPoint(1, 2, 3)));
    // The start alone is enough, because the dialog's direction and length supply the other end.
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Value(u"Direction")->IsVisible()) << "between the two picks";
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    // Makes the second input the current one. The check further down that no input is current then
    // shows that the second pick ended the selection.
    request->RequestCurrent(Input(u"SelectionPoint2"));
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPoint2", nullptr, Krx3DPoint(4, 6, 15)));
    EXPECT_NEAR(Group()->GetDouble(CcT(u"LineLength")), 13.0, 1e-12);
    KrxMatPlane plane = HevKrParValueAccess(Group(), CcT(u"Direction")).GetPlane();
    Krx3DVector n;
    plane.GetNormal(n);
    // The plane's normal carries the line's direction. It is divided by its length because it need
    // not be a unit vector.
    EXPECT_NEAR(n.GetX() / n.Length(), 3.0 / 13.0, 1e-9);
    EXPECT_NEAR(n.GetZ() / n.Length(), 12.0 / 13.0, 1e-9);
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    EXPECT_LT(origin.DistanceTo(Krx3DPoint(1, 2, 3)), 1e-12);
    // With both ends fixed the direction and the length are results and no longer choices, so the
    // one is hidden and the other disabled.
    EXPECT_FALSE(Value(u"Direction")->IsVisible());
    EXPECT_FALSE(Value(u"LineLength")->IsEnabled()) << "the end fixes the length";
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    // The number of steps is left open. What counts is that there is at least one and that each
    // was marked while OK was offered.
    EXPECT_GE(control->steps, 1);
    EXPECT_EQ(control->stepsWhileOk, control->steps);
}

TEST_F(CreationControllersTest, ACurvePickedAsTheStartGivesItsTangentAndAPointObjectKeepsTheNormal) {
    struct Case {
        const char* what;
        bool curve;
        Krx3DVector expected;
    };
    for (const Case& c : {Case{"curve", true, Krx3DVector(0, 1, 0)}, Case{"point", false, Krx3DVector(0, 0, 1)}}) {
        SCOPED_TRACE(c.what);
        Make<RynUILineCreationCtrl>(HevKrMakeRef<RynLineCreationOperator>());
        // The curve runs along y at x = 5 and the point object sits at (5, 3, 0), so both cases
        // are picked at the same place. Only the kind of object can make the resulting directions
        // differ.
        CRhinoObject* object = c.curve ? AddLine(ON_3dPoint(5, 0, 0), ON_3dPoint(5, 10, 0)) : AddPoint(5, 3, 0);
        ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPoint1", object, Krx3DPoint(5, 3, 0)));
        KrxMatPlane plane = HevKrParValueAccess(Group(), CcT(u"Direction")).GetPlane();
        Krx3DVector n;
        plane.GetNormal(n);
        // The absolute value accepts either sense of the direction, since only the line it lies
        // along is under test here.
        EXPECT_NEAR(std::fabs(n.Dot(c.expected)) / n.Length(), 1.0, 1e-9);
        TearDown();
        SetUp();
    }
}

TEST_F(CreationControllersTest, CoincidentPointsGiveNoLine) {
    auto control = Make<RynUILineCreationCtrl>(HevKrMakeRef<RynLineCreationOperator>());
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPoint1", nullptr, Krx3DPoint(1, 2, 3)));
    // Noted after the start was picked, so the checks below show that the refused end neither
    // marks a step nor touches the length.
    const int steps = control->steps;
    const double length = Group()->GetDouble(CcT(u"LineLength"));
    // The points are 0.0005 apart, which has to count as coincident: such a line would have no
    // dependable direction.
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPoint2", nullptr, Krx3DPoint(1, 2, 3.0005)));
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_EQ(control->steps, steps);
    EXPECT_EQ(Group()->GetDouble(CcT(u"LineLength")), length);
    // The refusal is told by a message that waits in the handler, so it has to be published before
    // the subscriber can have it.
    HevKrErrorMsgHandler::Instance()->PublishMessages(1, false);
    EXPECT_TRUE(m_shown->Has("PointsCoincide"));
    // The end moved away: a line again.
    Input(u"SelectionPoint2")->RemoveAllBRepAccesses();
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPoint2", nullptr, Krx3DPoint(1, 2, 8)));
    EXPECT_TRUE(Group()->okEnabledWanted);
    // From z = 3 to z = 8 the length is 5. The refusal leaves nothing behind that would block the
    // next valid end.
    EXPECT_NEAR(Group()->GetDouble(CcT(u"LineLength")), 5.0, 1e-12);
}

// ---------------------------------------------------------------- point

TEST_F(CreationControllersTest, APickIsClassifiedAsStartMiddleEndOrAPositionOnTheCurve) {
    // A pick near an end is taken as that end: 0.0005 from the start gives type 2, while 0.0015
    // gives type 1, a position on the curve. Type 3 is the middle, here picked 0.0004 beside the
    // curve, and type 4 the end. The distance is offered only for types 2 and 4.
    struct Case {
        Krx3DPoint at;
        int type;
        bool distanceEnabled;
    };
    // The curve from (0, 0, 0) to (10, 0, 0).
    const Case cases[] = {
        {Krx3DPoint(0.0005, 0, 0), 2, true},  {Krx3DPoint(0.0015, 0, 0), 1, false},
        {Krx3DPoint(5, 0.0004, 0), 3, false}, {Krx3DPoint(9.9995, 0, 0), 4, true},
        {Krx3DPoint(7, 0, 0), 1, false},
    };
    Make<RynUIPointCreationCtrl>(HevKrMakeRef<RynPointCreationOperator>());
    CRhinoObject* curve = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.GetX());
        // Set again for each case, because a pick away from the ends switches it off. Without this
        // the rows after the second would start from false and the check for true at the end would
        // fail.
        Value(u"Distance")->SetBool(true);
        // One controller serves all the cases and Pick adds to the input, so the previous pick has
        // to go first.
        Input(u"Input")->RemoveAllBRepAccesses();
        ASSERT_NO_FATAL_FAILURE(Pick(u"Input", curve, c.at));
        EXPECT_EQ(Group()->GetInt(CcT(u"Type")), c.type);
        EXPECT_TRUE(Value(u"Type")->IsEnabled());
        EXPECT_EQ(Value(u"Distance")->IsEnabled(), c.distanceEnabled);
        EXPECT_EQ(Value(u"Distance")->GetBool(), c.distanceEnabled) << "switched off away from the ends";
        EXPECT_EQ(Value(u"DistanceValue")->IsEnabled(), c.distanceEnabled);
        // VMax belongs to surfaces, as the next test shows, so it stays disabled for a curve.
        EXPECT_FALSE(Value(u"VMax")->IsEnabled());
    }
}

// On a surface Type and VMax together name a corner. The controller is kept throughout, so each
// pick also has to clear what the one before it left.
TEST_F(CreationControllersTest, SurfaceCornersMeshesAndTypedCoordinates) {
    Make<RynUIPointCreationCtrl>(HevKrMakeRef<RynPointCreationOperator>());
    // The plane surface over [-2, 2] x [-1, 1] about the origin.
    CRhinoObject* plate = AddPlate();
    ASSERT_NO_FATAL_FAILURE(Pick(u"Input", plate, Krx3DPoint(2, 1, 0)));
    // The pick (2, 1) is the end of both directions of the plate: Type 4 gives the end in one and
    // VMax the end in the other.
    EXPECT_EQ(Group()->GetInt(CcT(u"Type")), 4);
    EXPECT_TRUE(Value(u"VMax")->GetBool());
    EXPECT_TRUE(Value(u"VMax")->IsEnabled());
    EXPECT_FALSE(Value(u"Distance")->IsEnabled());
    Input(u"Input")->RemoveAllBRepAccesses();
    ASSERT_NO_FATAL_FAILURE(Pick(u"Input", plate, Krx3DPoint(-2, -1, 0)));
    // The opposite corner (-2, -1) is the start, type 2.
    EXPECT_EQ(Group()->GetInt(CcT(u"Type")), 2);
    // A mesh: no type.
    Input(u"Input")->RemoveAllBRepAccesses();
    ASSERT_NO_FATAL_FAILURE(Pick(u"Input", AddMesh(), Krx3DPoint(0, 0, 0)));
    EXPECT_EQ(Group()->GetInt(CcT(u"Type")), 0);
    EXPECT_FALSE(Value(u"Type")->IsEnabled());
    // VMax was set by the first corner and must not linger for an object that has no corners.
    EXPECT_FALSE(Value(u"VMax")->GetBool());
    // A typed coordinate detaches the point from the object.
    ASSERT_NO_FATAL_FAILURE(Pick(u"Input", plate, Krx3DPoint(2, 1, 0)));
    // The plate has just been picked at x = 2. A typed 3 contradicts that pick, so the typed
    // position wins and the object is let go.
    Value(u"CoordinateX")->SetDouble(3.0);
    Change(u"CoordinateX");
    EXPECT_EQ(Input(u"Input")->GetBRepAccessCount(), 0);
    EXPECT_EQ(Group()->GetInt(CcT(u"Type")), 0);
}

TEST_F(CreationControllersTest, ThePercentUnitLimitsTheDistanceToAHundred) {
    // In percent 250 exceeds the limit and falls back to 0, it is not cut to 100. The value 60
    // fits and stays as it is.
    for (double value : {250.0, 60.0}) {
        SCOPED_TRACE(value);
        Make<RynUIPointCreationCtrl>(HevKrMakeRef<RynPointCreationOperator>());
        // Set without posting a change of its own, so the correction has to come from the change
        // of the unit.
        Value(u"DistanceValue")->SetDouble(value);
        Value(u"DistanceUnit")->SetInt(1);
        Change(u"DistanceUnit");
        EXPECT_EQ(Value(u"DistanceValue")->GetDouble(), value > 100.0 ? 0.0 : value);
        EXPECT_EQ(Value(u"DistanceValue")->GetMaximum(), 100.0);
        Value(u"DistanceUnit")->SetInt(0);
        Change(u"DistanceUnit");
        // The limit has to be lifted again with the unit, or lengths above 100 could no longer be
        // entered.
        EXPECT_EQ(Value(u"DistanceValue")->GetMaximum(), 100000.0);
        TearDown();
        SetUp();
    }
}

// Every name a controller links or reaches is in its operator's own list,
// so that a misspelt name fails here instead of switching a rule off.
TEST_F(CreationControllersTest, EveryNameTheControllersLinkIsInTheirOperatorsList) {
    // No controller is built here. The names come from the classes' static listings and the lists
    // straight from new operators.
    struct Case {
        const char* what;
        HevKrRefPtr<HevKrBuildOperator> op;
        std::vector<const char16_t*> linked;
        std::vector<RynLookedUpName> looked;
    };
    // Each new operator is held by the row's reference before the temporary that made it goes
    // away, so it lives as long as the table.
    const Case cases[] = {
        {"curve", HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynCurveCreationOperator>(0).Get()),
         RynUICurveCreationCtrl::GetLinkedNames(), RynUICurveCreationCtrl::GetLookedUpNames()},
        {"surface", HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynSurfaceCreationOperator>().Get()),
         RynUISurfaceCreationCtrl::GetLinkedNames(), RynUISurfaceCreationCtrl::GetLookedUpNames()},
        {"circle", HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynArcCreationOperator>().Get()),
         RynUIArcCreationCtrl::GetLinkedNames(), RynUIArcCreationCtrl::GetLookedUpNames()},
        {"line", HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynLineCreationOperator>().Get()),
         RynUILineCreationCtrl::GetLinkedNames(), RynUILineCreationCtrl::GetLookedUpNames()},
        {"point", HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynPointCreationOperator>().Get()),
         RynUIPointCreationCtrl::GetLinkedNames(), RynUIPointCreationCtrl::GetLookedUpNames()},
    };
    // The values the controllers make themselves are not the operator's.
    const std::vector<std::u16string> created = {u"Repeat", u"Connect", u"Lines"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<HevKrParList> list;
        c.op->CreateParameterList(list);
        ASSERT_TRUE(list);
        // Linked names are checked without exception: a value the controller makes itself has no
        // place among them.
        for (const char16_t* name : c.linked) {
            EXPECT_TRUE(list->FindParameter(CcT(name))) << QString::fromUtf16(name).toStdString();
        }
        for (const RynLookedUpName& looked : c.looked) {
            // Compared as strings, because the listings hold bare pointers. Only looked-up names
            // may be skipped in this way.
            if (std::find(created.begin(), created.end(), std::u16string(looked.name)) != created.end()) continue;
            HevKrRefPtr<HevKrParBase> found = list->FindParameter(CcT(looked.name));
            // Fatal, because the kind is read from the parameter found on the next line.
            ASSERT_TRUE(found) << QString::fromUtf16(looked.name).toStdString();
            EXPECT_EQ(found->GetKind(), looked.kind) << QString::fromUtf16(looked.name).toStdString();
        }
    }
}

}  // namespace
