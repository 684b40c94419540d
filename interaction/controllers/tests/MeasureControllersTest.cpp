// The distance, boundary, intersection point and plane creation controllers
// over their real operators' parameter lists, in headless dialogs: each
// selection input against a listing written from what the tools must
// accept, the names each controller reaches held against its operator's
// list, picks driven into the inputs, OK and Preview, the undo steps, the
// distance's temporary elements and the planes made from picked positions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "features/other/RynBoundaryOperator.h"
#include "features/other/RynIntersectionPointOperator.h"
#include "features/other/RynPlaneCreationOperator.h"
#include "features/other/RynRulerOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIBoundaryCtrl.h"
#include "interaction/controllers/RynUIDistanceCtrl.h"
#include "interaction/controllers/RynUIIntersectionPointCtrl.h"
#include "interaction/controllers/RynUIPlaneCreationCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "testing/KrxSurfaceBruteForce.h"

namespace {

HevKrWString McW(const char16_t* text) { return HevKrWString(text); }

// Wraps a controller so that the tests can read its steps member, the number of undo steps marked
// so far.
template <class Control>
using McCounting = controller_test::StepCounting<Control>;

// One selection input as the tool must set it up.
struct McInputRow {
    // Parameter name for the lookup in the group; a row whose name finds no selection input fails
    // at once.
    const char16_t* name;
    const char16_t* prompt;
    int minimum, maximum;
    bool countReport;
    int kind;
    std::vector<int> accepted;  // type codes taken
    // A code in neither list is not checked at all. The boundary row, for instance, says nothing
    // about codes 7 to 10.
    std::vector<int> refused;   // type codes refused
    // Expected GetSelectionFlag. In the distance and the plane creation it is true for the first
    // input alone.
    bool counted;
    bool extended;              // picks on objects (types 9 to 11)
};

// The temporary elements of the container's current group.
struct McShown {
    // Points, lines and numbers each keep the container's order, so points[0] belongs to the
    // earlier pick. The colours cover every element of whatever kind, so an index into them
    // matches an index into points only while nothing but points is shown.
    std::vector<Krx3DPoint> points;
    std::vector<std::pair<Krx3DPoint, Krx3DPoint>> lines;
    std::vector<std::pair<Krx3DPoint, double>> numbers;
    std::vector<int> colors;
};
// Takes a snapshot: the container is read once and the result does not follow later changes, so a
// test must call this again after each pick it wants to look at.
McShown McShownNow() {
    McShown shown;
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    for (int i = 0; i < container->GetElementCount(); ++i) {
        // Declared inside the loop so that each round starts from an empty reference; an index
        // that yields no element is then skipped instead of repeating the one before.
        HevKrRefPtr<HevKrTmpDataElement> e;
        container->GetElement(i, e);
        if (!e) continue;
        // Recorded before the casts, so elements that fit none of the kinds below still have their
        // colour checked.
        shown.colors.push_back(e->color);
        if (auto* p = dynamic_cast<HevKrTmpDataPoint*>(e.Get())) shown.points.push_back(p->GetPoint());
        if (auto* l = dynamic_cast<HevKrTmpDataLine*>(e.Get())) {
            Krx3DPoint a, b;
            l->GetPoints(a, b);
            shown.lines.emplace_back(a, b);
        }
        // Text that is not a number adds its colour and nothing else.
        if (auto* t = dynamic_cast<HevKrTmpDataText*>(e.Get()); t != nullptr && t->IsNumber()) {
            double value = 0.0;
            int digits = 0;
            // The digit count is needed for the call but is not kept; the tests compare the value,
            // not its formatting.
            t->GetNumber(value, digits);
            shown.numbers.emplace_back(t->GetPosition(), value);
        }
    }
    return shown;
}

// Builds one controller over the parameter list of its real operator, then drives it as a dialog
// would: Make assembles and starts everything, Pick, Clear and Change alter the parameters and
// post the change, and McShownNow shows what the controller drew. Group, Input and the helpers
// that use them work only after Make, because m_control is null until then.
class MeasureControllersTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // The container is one shared instance, so elements left by an earlier test would
        // otherwise be counted in this one.
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    }
    void TearDown() override {
        // The listener and the dialog are detached before the container is cleared and the
        // document goes, so neither is still connected while these are taken down. The null checks
        // cover a test that ends before Make has set them.
        if (m_listener) m_listener->UnsubscribeAll();
        if (m_dialog) m_dialog->Disconnect();
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        StandInDocumentTest::TearDown();
    }
    // The order matters: the operator creates the list, the same list goes back to the operator
    // and to the controller, and the dialog is assembled from both before set-up is posted. The
    // returned reference and m_control hold the same object; the typed one is there for steps and
    // for members of the concrete controller.
    template <class Operator, class Control>
    HevKrRefPtr<McCounting<Control>> Make() {
        auto op = HevKrMakeRef<Operator>();
        op->CreateParameterList(m_list);
        // An EXPECT and not an ASSERT, because the fatal macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(m_list);
        op->SetParameterList(m_list);
        m_op = HevKrRefPtr<HevKrBuildOperator>(op.Get());
        auto control = HevKrMakeRef<McCounting<Control>>(m_list.Get());
        m_control = HevKrRefPtr<HevKrUIControl>(control.Get());
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("Measure"), McW(u"Measure"), false);
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        m_listener = HevKrMakeRef<DialogTest::CommandListener>();
        m_listener->Listen(m_dialog.Get());
        // Posted last, when the dialog is assembled and the listener attached. The start states
        // the tests expect, such as okEnabledWanted, are those left by this call.
        controller_dialog_test::PostSetUp(Group());
        return control;
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Returns null both for an unknown name and for a parameter that is not a selection input.
    // Pick and ExpectInputs check for that; Clear and the direct uses in the tests rely on the
    // name being right.
    HevKrParUISelInfo* Input(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(McW(name)).Get());
    }
    // Tells the controller about a parameter that has already been altered. Setting a value or
    // emptying an input directly posts nothing from here, which some tests use on purpose to
    // prepare a state quietly. Its ASSERT leaves only this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(McW(name));
        ASSERT_TRUE(parameter) << QString::fromUtf16(name).toStdString();
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    // Adds one object with the position it was picked at and posts the change. The object is
    // appended, not exchanged, and nothing here enforces the input's maximum: a second pick into
    // an input that still holds one leaves two objects in it, which the boundary test uses as its
    // invalid case.
    void Pick(const char16_t* input, const CRhinoObject* object, const Krx3DPoint& at) {
        ASSERT_NE(object, nullptr);
        ASSERT_NE(Input(input), nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        // Resolved, as the selection agent hands its picks over.
        item->RestoreBRep();
        Input(input)->AddBRepAccess(item.Get());
        // Index 0 is the new object only if the input was empty before. Tests that pick repeatedly
        // into one input therefore depend on it being emptied in between, by the controller or by
        // hand.
        Input(input)->SetItemPickPoint(at, 0);
        Change(input);
    }
    // Unlike a bare RemoveAllBRepAccesses, this also posts the change, so the controller reacts to
    // the empty input.
    void Clear(const char16_t* input) {
        Input(input)->RemoveAllBRepAccesses();
        Change(input);
    }
    // Compares the inputs with the rows after set-up. An input that is not found ends the
    // function, so the rows after it go unchecked; other mismatches are collected, with the row's
    // name in the trace.
    void ExpectInputs(const std::vector<McInputRow>& rows) {
        HevKrParUISelReq* request = m_control->GetSelectionRequest();
        ASSERT_NE(request, nullptr);
        for (const McInputRow& row : rows) {
            SCOPED_TRACE(QString::fromUtf16(row.name).toStdString());
            HevKrParUISelInfo* input = Input(row.name);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->GetPrompt(), McW(row.prompt));
            EXPECT_EQ(input->GetMinimumCount(), row.minimum);
            EXPECT_EQ(input->GetMaximumCount(), row.maximum);
            EXPECT_EQ(input->GetCountReportFlag(), row.countReport);
            EXPECT_EQ(input->GetSelectionKind(), row.kind);
            // Not a column of the row, since every input in these tools takes single picks.
            EXPECT_FALSE(input->IsMultiplePick());
            for (int type : row.accepted) EXPECT_TRUE(input->IsAllowedType(type)) << type;
            for (int type : row.refused) EXPECT_FALSE(input->IsAllowedType(type)) << type;
            EXPECT_EQ(input->GetSelectionFlag(), row.counted);
            EXPECT_EQ(input->HasExtendedTypes(), row.extended);
            // An input must belong to the controller's own request object; having a request of
            // some kind is not enough.
            EXPECT_EQ(input->GetSelectionRequest(), request) << "not registered";
        }
    }

    // The list as the operator made it. Tests look names up here as well as in Group(), to show
    // that a name the controller reaches comes from the operator.
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrBuildOperator> m_op;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<HevKrUIControl> m_control;
    HevKrRefPtr<DialogTest::CommandListener> m_listener;
};

// ---------------------------------------------------------------- distance

TEST_F(MeasureControllersTest, TheDistanceTakesAnyPositionTwiceAndOffersOkAtOnce) {
    auto control = Make<RynDistanceOperator, RynUIDistanceCtrl>();
    EXPECT_EQ(Group()->GetName(), McW(u"RynDistance"));
    EXPECT_EQ(m_control->GetKindCode(), 0);
    EXPECT_FALSE(Group()->storeSettings) << "nothing of the distance is remembered";
    ExpectLookedUpNamesIn(*Group(), RynUIDistanceCtrl::GetLookedUpNames());
    for (const RynLookedUpName& looked : RynUIDistanceCtrl::GetLookedUpNames()) {
        EXPECT_TRUE(m_list->FindParameter(McW(looked.name))) << "not in the operator's list";
    }
    // All thirteen codes are accepted, which leaves the refused lists below empty.
    const std::vector<int> any = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    ExpectInputs({{u"Input1", u"SelectInput1", 1, 1, false, 0, any, {}, true, true},
                  {u"Input2", u"SelectInput2", 1, 1, false, 0, any, {}, false, true}});
    EXPECT_TRUE(Input(u"Input1")->GetShortcutFlag());
    EXPECT_TRUE(Input(u"Input2")->GetShortcutFlag());
    EXPECT_TRUE(Input(u"Input1")->IsItemMarkingOff()) << "candidates and picks not marked";
    EXPECT_TRUE(Input(u"Input2")->IsItemMarkingOff());
    EXPECT_TRUE(Group()->okEnabledWanted) << "OK from the start, empty inputs or not";
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_EQ(control->steps, 0);
}

TEST_F(MeasureControllersTest, EachPairOfPicksShowsItsMeasurementAndTheNextFirstPickRemovesIt) {
    Make<RynDistanceOperator, RynUIDistanceCtrl>();
    const CRhinoObject* a = AddPoint(1, 2, 3);
    const CRhinoObject* b = AddLine({0, 0, 0}, {10, 0, 0});
    // The expected measurement comes from these two positions: the differences are 3, -2 and -3,
    // so the distance is the root of 9 + 4 + 9 = 22, about 4.690, and the number stands at (2.5,
    // 1, 1.5).
    const Krx3DPoint p1(1, 2, 3), p2(4, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Pick(u"Input1", a, p1));
    McShown shown = McShownNow();
    ASSERT_EQ(shown.points.size(), 1u) << "the first pick shows its point";
    EXPECT_LT(shown.points[0].DistanceTo(p1), 1e-12);
    EXPECT_TRUE(shown.lines.empty());
    ASSERT_NO_FATAL_FAILURE(Pick(u"Input2", b, p2));
    shown = McShownNow();
    ASSERT_EQ(shown.points.size(), 2u);
    EXPECT_LT(shown.points[1].DistanceTo(p2), 1e-12);
    ASSERT_EQ(shown.lines.size(), 1u);
    // Both distances are added, so the sum is small only if each end fits. This also fixes the
    // direction: the line runs from the first pick to the second.
    EXPECT_LT(shown.lines[0].first.DistanceTo(p1) + shown.lines[0].second.DistanceTo(p2), 1e-12);
    ASSERT_EQ(shown.numbers.size(), 1u);
    EXPECT_NEAR(shown.numbers[0].second, std::sqrt(9.0 + 4.0 + 9.0), 1e-12);
    EXPECT_LT(shown.numbers[0].first.DistanceTo((p1 + p2) * 0.5), 1e-12) << "the number at the middle";
    // Every element in the distance colour (the option's 220, 220, 220).
    for (int color : shown.colors) EXPECT_EQ(color, HevKrColor(220, 220, 220).ToPackedRgb());
    // The controller empties both inputs itself once a pair is complete. Without that, the next
    // Pick would append a second object and put its position on the old one.
    EXPECT_EQ(Input(u"Input1")->GetBRepAccessCount(), 0) << "emptied for the next measurement";
    EXPECT_EQ(Input(u"Input2")->GetBRepAccessCount(), 0);
    // A third pick starts over: the previous elements go.
    ASSERT_NO_FATAL_FAILURE(Pick(u"Input1", b, Krx3DPoint(7, 0, 0)));
    shown = McShownNow();
    ASSERT_EQ(shown.points.size(), 1u);
    EXPECT_LT(shown.points[0].DistanceTo(Krx3DPoint(7, 0, 0)), 1e-12);
    EXPECT_TRUE(shown.lines.empty());
    EXPECT_TRUE(shown.numbers.empty());
}

TEST_F(MeasureControllersTest, WithDistanceTypeOneTheSecondPointIsTheNearestPointOfTheSecondObject) {
    Make<RynDistanceOperator, RynUIDistanceCtrl>();
    // Setting the value alone is silent; the change posted next is what makes the controller set
    // up the second input anew.
    Group()->SetInt(McW(u"DistanceType"), 1);
    ASSERT_NO_FATAL_FAILURE(Change(u"DistanceType"));
    EXPECT_FALSE(Input(u"Input2")->HasExtendedTypes()) << "the second pick is an object, not a position";
    // A curved surface the code was not written for, and positions above it.
    std::mt19937 rng(70140);
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(KrxSurfaceBruteForce::RandomSurface(rng, {}));
    CRhinoObject* object = controller_test::AddSurfaceObject(*Doc(), surface);
    ASSERT_NE(object, nullptr);
    // Holds the surface's whole domain, which is handed to the brute force search as the range to
    // look in.
    double rect[4];
    surface->GetDomain(rect[0], rect[1], rect[2], rect[3]);
    // Serves only to give the first pick an object. It lies at the origin while the picks do not,
    // so a measurement taken from the object instead of the pick position would show.
    const CRhinoObject* marker = AddPoint(0, 0, 0);
    for (const Krx3DPoint& p1 : {Krx3DPoint(1.0, 1.0, 3.0), Krx3DPoint(0.4, 1.7, -2.5), Krx3DPoint(1.6, 0.3, 1.2)}) {
        ASSERT_NO_FATAL_FAILURE(Pick(u"Input1", marker, p1));
        // Picked far from the foot: the pick point must not be taken.
        ASSERT_NO_FATAL_FAILURE(Pick(u"Input2", object, Krx3DPoint(2, 2, 0)));
        const McShown shown = McShownNow();
        ASSERT_EQ(shown.points.size(), 2u);
        ASSERT_EQ(shown.numbers.size(), 1u);
        const Krx3DPoint foot = shown.points[1];
        const double P[3] = {p1[0], p1[1], p1[2]};
        // The expected value is found independently of the controller. The three checks below
        // belong together: the number equals the nearest distance, the shown foot lies on the
        // surface, and the foot is that far from the first position. A right number beside a wrong
        // point would fail.
        const double nearest = KrxSurfaceBruteForce::NearestDistance(*surface, P, rect);
        const double F[3] = {foot[0], foot[1], foot[2]};
        EXPECT_NEAR(shown.numbers[0].second, nearest, 1e-5) << "the distance to the nearest point";
        EXPECT_LT(KrxSurfaceBruteForce::NearestDistance(*surface, F, rect), 1e-5) << "the foot lies on the surface";
        EXPECT_NEAR(p1.DistanceTo(foot), nearest, 1e-5);
    }
}

TEST_F(MeasureControllersTest, ChangingTheDistanceTypeHalfwayEmptiesBothInputsAndAsksForTheFirstAgain) {
    Make<RynDistanceOperator, RynUIDistanceCtrl>();
    ASSERT_NO_FATAL_FAILURE(Pick(u"Input1", AddPoint(1, 1, 1), Krx3DPoint(1, 1, 1)));
    ASSERT_EQ(McShownNow().points.size(), 1u);
    // Only the first round starts from a half-made measurement. The second goes back to type 0 and
    // shows that the second input regains its extended types.
    for (int type : {1, 0}) {
        Group()->SetInt(McW(u"DistanceType"), type);
        ASSERT_NO_FATAL_FAILURE(Change(u"DistanceType"));
        EXPECT_EQ(Input(u"Input1")->GetBRepAccessCount(), 0);
        EXPECT_EQ(Input(u"Input2")->GetBRepAccessCount(), 0);
        EXPECT_TRUE(McShownNow().points.empty()) << "the half measurement goes";
        // With both inputs empty, the selection must return to the first; otherwise the user would
        // be asked for a second position without a first one.
        EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), Input(u"Input1"));
        EXPECT_EQ(Input(u"Input2")->HasExtendedTypes(), type == 0);
    }
}

// ---------------------------------------------------------------- boundary

TEST_F(MeasureControllersTest, TheBoundaryTakesOneSurfaceOrEdgeAndRangesItsTolerances) {
    auto control = Make<RynBoundaryOperator, RynUIBoundaryCtrl>();
    EXPECT_EQ(Group()->GetName(), McW(u"RynBoundaryCmd"));
    EXPECT_EQ(m_control->GetKindCode(), 0);
    EXPECT_TRUE(Group()->storeSettings);
    ExpectLookedUpNamesIn(*Group(), RynUIBoundaryCtrl::GetLookedUpNames());
    // Codes 7 to 10 are in neither list, so this row makes no claim about them.
    ExpectInputs({{u"BoundarySelection", u"BoundarySelection", 1, 1, false, 0, {4, 5, 6, 13}, {1, 2, 3, 11, 12},
                   true, false}});
    // Angles are held in radians: the limits of 0.01 and 10 degrees are about 0.000175 and 0.1745,
    // and the step of one degree is about 0.01745.
    const struct {
        const char16_t* name;
        double minimum, maximum, step;
        int hint;
    } ranges[] = {{u"GapTolerance", 0.001, 10.0, 0.01, 2},
                  {u"AngleTolerance", M_PI / 180.0 * 0.01, M_PI / 180.0 * 10.0, M_PI / 180.0, 2}};
    for (const auto& r : ranges) {
        auto* value = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(McW(r.name)).Get());
        ASSERT_NE(value, nullptr);
        EXPECT_NEAR(value->GetMinimum(), r.minimum, 1e-15);
        EXPECT_NEAR(value->GetMaximum(), r.maximum, 1e-15);
        EXPECT_NEAR(value->GetStepSize(), r.step, 1e-15);
        EXPECT_EQ(value->GetDisplayHint(), r.hint);
    }
    auto* propagation = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(McW(u"Propagation")).Get());
    ASSERT_NE(propagation, nullptr);
    EXPECT_EQ(propagation->GetDisplayHint(), 2);
    // Nothing is picked yet, and unlike the distance this tool offers neither OK nor Preview until
    // a valid selection is there.
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_EQ(control->steps, 0);
}

TEST_F(MeasureControllersTest, TheBoundaryKeepsThePickOnASurfaceButNotOnAnEdgeAndRefusesTwoObjects) {
    auto control = Make<RynBoundaryOperator, RynUIBoundaryCtrl>();
    std::mt19937 rng(70141);
    CRhinoObject* plate = controller_test::AddSurfaceObject(
        *Doc(), HevKrMakeRef<KrxNurbsDiPar>(KrxSurfaceBruteForce::RandomSurface(rng, {})));
    const Krx3DPoint at(0.5, 0.25, 0.0);
    ASSERT_NO_FATAL_FAILURE(Pick(u"BoundarySelection", plate, at));
    Krx3DPoint stored;
    // Reads the parameter back from the group, so the check covers what the controller stored and
    // not only what it drew.
    HevKrParValueAccess(Group(), McW(u"ReferencePoint")).GetPoint(stored);
    EXPECT_LT(stored.DistanceTo(at), 1e-12);
    McShown shown = McShownNow();
    ASSERT_EQ(shown.points.size(), 1u);
    EXPECT_LT(shown.points[0].DistanceTo(at), 1e-12);
    EXPECT_EQ(shown.colors[0], 10);
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    EXPECT_EQ(control->steps, 1);
    // A second object: not valid.
    ASSERT_NO_FATAL_FAILURE(Pick(u"BoundarySelection", AddBox(), Krx3DPoint(0, 0, 0)));
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_EQ(control->steps, 1);
    // A curve (of dimension 1): valid, but no point stored or shown.
    Clear(u"BoundarySelection");
    // A value no pick in this test produces. It is set after the clearing, so finding it unchanged
    // below shows that the curve pick did not write the point.
    HevKrParValueAccess(Group(), McW(u"ReferencePoint")).SetPoint(Krx3DPoint(9, 9, 9));
    ASSERT_NO_FATAL_FAILURE(Pick(u"BoundarySelection", AddLine({0, 0, 0}, {1, 0, 0}), Krx3DPoint(0.5, 0, 0)));
    HevKrParValueAccess(Group(), McW(u"ReferencePoint")).GetPoint(stored);
    EXPECT_LT(stored.DistanceTo(Krx3DPoint(9, 9, 9)), 1e-12);
    // The point shown for the plate must be gone too, not merely no new one added.
    EXPECT_TRUE(McShownNow().points.empty());
    EXPECT_TRUE(Group()->okEnabledWanted);
    // The clearing and the curve pick together add one step.
    EXPECT_EQ(control->steps, 2);
}

// ---------------------------------------------------------------- intersection point

TEST_F(MeasureControllersTest, TheIntersectionPointTakesACurveAndAReferenceAndMarksStepsOnlyWhenBothAreThere) {
    auto control = Make<RynIntersectionPointOperator, RynUIIntersectionPointCtrl>();
    EXPECT_EQ(Group()->GetName(), McW(u"RynIntersectionPoint"));
    EXPECT_EQ(m_control->GetKindCode(), 4);
    EXPECT_TRUE(Group()->storeSettings);
    ExpectLookedUpNamesIn(*Group(), RynUIIntersectionPointCtrl::GetLookedUpNames());
    for (const RynLookedUpName& looked : RynUIIntersectionPointCtrl::GetLookedUpNames()) {
        EXPECT_TRUE(m_list->FindParameter(McW(looked.name))) << "not in the operator's list";
    }
    // The reference takes the curve's codes 2, 3 and 4 and also 5, 6 and 13. Codes 7 to 10 are in
    // neither list of either input.
    ExpectInputs({{u"Curve", u"SelectionPromptCurve", 1, 1, true, 0, {2, 3, 4}, {1, 5, 6, 11, 12, 13}, true, false},
                  {u"Reference", u"SelectionPromptReference", 1, 1, true, 0, {2, 3, 4, 5, 6, 13}, {1, 11, 12}, true,
                   false}});
    EXPECT_FALSE(Group()->okEnabledWanted) << "an empty start gets no OK";
    auto* type = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(McW(u"MinDistanceType")).Get());
    ASSERT_NE(type, nullptr);
    // MinDistanceType follows MinDistance: disabled at the start and enabled once the switch is on
    // and its change has been posted.
    EXPECT_FALSE(type->IsEnabled());
    Group()->SetBool(McW(u"MinDistance"), true);
    ASSERT_NO_FATAL_FAILURE(Change(u"MinDistance"));
    EXPECT_TRUE(type->IsEnabled());
    // Changing the option marks no step while the inputs are empty.
    EXPECT_EQ(control->steps, 0);
    ASSERT_NO_FATAL_FAILURE(Pick(u"Curve", AddLine({0, 0, 0}, {10, 0, 0}), Krx3DPoint(1, 0, 0)));
    EXPECT_EQ(control->steps, 0) << "only the curve: no undo step";
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    // The reference is made the current input first, so that the null current input checked after
    // the pick is the result of that pick and not a state left from before.
    request->RequestCurrent(Input(u"Reference"));
    // Crosses the first line at (5, 0, 0), though no point is computed here; the test looks only
    // at steps and the selection.
    ASSERT_NO_FATAL_FAILURE(Pick(u"Reference", AddLine({5, -5, 0}, {5, 5, 0}), Krx3DPoint(5, 1, 0)));
    EXPECT_EQ(control->steps, 1);
    EXPECT_EQ(request->GetCurrentInput(), nullptr) << "the reference ends the selection";
    // An action clears the change mark and nothing else.
    Group()->needsApply = true;
    // Called on the controller directly, since an action has no parameter whose change could be
    // posted. The step count is compared again because an action must not mark one even with both
    // inputs filled.
    m_control->OnParameterChanged(true, -2);
    EXPECT_FALSE(Group()->needsApply);
    EXPECT_EQ(control->steps, 1);
    // A start with both inputs held (an edit) offers OK and Preview.
    controller_dialog_test::PostSetUp(Group());
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
}

// ---------------------------------------------------------------- plane creation

class PlaneCreationControllerTest : public MeasureControllersTest {
protected:
    // Keeps the typed reference, through which the tests read steps and GetPositions. It must run
    // before the other helpers of this fixture.
    void MakePlane() { m_plane = Make<RynPlaneCreationOperator, RynUIPlaneCreationCtrl>(); }
    // The cast holds only because MakePlane put this type into m_control. The plane is returned by
    // value, so one taken before a pick can be compared with one taken after it.
    KrxMatPlane Plane() const { return static_cast<RynUIPlaneCreationCtrl*>(m_control.Get())->GetDirectionPlane(); }
    // Gives false for a missing parameter as well as for a hidden one. That the parameter exists
    // is shown by the test that expects true after the first pick.
    bool DirectionShown() const {
        auto* value = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(McW(u"Direction")).Get());
        return value != nullptr && value->IsVisible();
    }
    HevKrRefPtr<McCounting<RynUIPlaneCreationCtrl>> m_plane;
};

TEST_F(PlaneCreationControllerTest, ThePlaneTakesFivePositionsTheFirstAloneCounted) {
    ASSERT_NO_FATAL_FAILURE(MakePlane());
    EXPECT_EQ(Group()->GetName(), McW(u"RynPlaneCreationCmd"));
    EXPECT_EQ(m_control->GetKindCode(), 0);
    EXPECT_FALSE(Group()->storeSettings);
    ExpectLookedUpNamesIn(*Group(), RynUIPlaneCreationCtrl::GetLookedUpNames());
    for (const RynLookedUpName& looked : RynUIPlaneCreationCtrl::GetLookedUpNames()) {
        EXPECT_TRUE(m_list->FindParameter(McW(looked.name))) << "not in the operator's list";
    }
    // The first input takes every code except 9 to 11, while the other four are checked for just
    // those three. The positions 4 and 5 share one prompt.
    const std::vector<int> plain = {1, 2, 3, 4, 5, 6, 7, 8, 12, 13};
    ExpectInputs({{u"SelectionPos1", u"SelectPos1", 1, 1, false, 0, plain, {9, 10, 11}, true, false},
                  {u"SelectionPos2", u"SelectPos2", 1, 1, false, 0, {9, 10, 11}, {}, false, true},
                  {u"SelectionPos3", u"SelectPos3", 1, 1, false, 0, {9, 10, 11}, {}, false, true},
                  {u"SelectionPos4", u"SelectPosMean", 1, 1, false, 0, {9, 10, 11}, {}, false, true},
                  {u"SelectionPos5", u"SelectPosMean", 1, 1, false, 0, {9, 10, 11}, {}, false, true}});
    EXPECT_FALSE(Input(u"SelectionPos1")->IsKeepHostSelection());
    EXPECT_TRUE(Input(u"SelectionPos1")->IsItemMarkingOff());
    EXPECT_FALSE(Input(u"SelectionPos2")->IsItemMarkingOff());
    EXPECT_TRUE(Input(u"SelectionPos2")->IsKeepFeedback());
    EXPECT_FALSE(Input(u"SelectionPos3")->IsKeepFeedback());
    // The direction appears with the first position and goes again when that is cleared.
    EXPECT_FALSE(DirectionShown()) << "hidden at the start";
    EXPECT_FALSE(Group()->okEnabledWanted);
}

TEST_F(PlaneCreationControllerTest, ThePlaneFromThreePositionsContainsAllThree) {
    ASSERT_NO_FATAL_FAILURE(MakePlane());
    const CRhinoObject* marker = AddPoint(0, 0, 0);
    // Positions of no special place, the third off the line of the first two.
    const struct {
        Krx3DPoint a, b, c;
    } cases[] = {{{1, 2, 3}, {4, -1, 7}, {-2, 5, 0.5}},
                 {{0, 0, 0}, {0, 0, 10}, {3, 4, 0}},
                 {{10, 10, 10}, {10.5, 9, 10.2}, {11, 11, 8}}};
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos1", marker, c.a));
        // One position is enough for a plane, so the direction, OK and Preview are there before
        // the second pick.
        EXPECT_TRUE(DirectionShown());
        EXPECT_TRUE(Group()->okEnabledWanted);
        EXPECT_TRUE(Group()->previewEnabledWanted);
        ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos2", marker, c.b));
        ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos3", marker, c.c));
        const KrxMatPlane plane = Plane();
        for (const Krx3DPoint& p : {c.a, c.b, c.c}) EXPECT_LT(plane.DistanceTo(p), 1e-9);
        Krx3DPoint origin;
        plane.GetOrigin(origin);
        EXPECT_LT(origin.DistanceTo(c.a), 1e-9) << "the first position is the origin";
        // Exactly three in every round: a new first position starts the list over, which would
        // otherwise grow to six and nine.
        EXPECT_EQ(m_plane->GetPositions().size(), 3u);
        for (const char16_t* name : {u"SelectionPos1", u"SelectionPos2", u"SelectionPos3"}) {
            // Emptied without posting a change, so the controller keeps its state and the next
            // round begins with a first pick over an existing plane.
            Input(name)->RemoveAllBRepAccesses();
        }
    }
    EXPECT_EQ(m_plane->steps, 0) << "the plane marks no undo steps";
}

TEST_F(PlaneCreationControllerTest, EdgeCasesOfThePositions) {
    ASSERT_NO_FATAL_FAILURE(MakePlane());
    const CRhinoObject* marker = AddPoint(0, 0, 0);
    // A third position on the line of the origin and the normal: unchanged.
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos1", marker, Krx3DPoint(1, 1, 1)));
    // Together with the next position all three lie on the line x = 1, y = 1, and three positions
    // on one line do not determine a plane.
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos2", marker, Krx3DPoint(1, 1, 5)));
    const KrxMatPlane before = Plane();
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos3", marker, Krx3DPoint(1, 1, -3)));
    EXPECT_EQ(Plane(), before);
    // Clearing the first position: hidden, no OK, the second and third
    // emptied, the fourth kept and the plane as it was.
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos4", marker, Krx3DPoint(4, 4, 4)));
    // Taken after the fourth pick, so the comparison below shows the effect of the clearing alone.
    const KrxMatPlane kept = Plane();
    ASSERT_NO_FATAL_FAILURE(Clear(u"SelectionPos1"));
    EXPECT_FALSE(DirectionShown());
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_EQ(Input(u"SelectionPos2")->GetBRepAccessCount(), 0);
    EXPECT_EQ(Input(u"SelectionPos3")->GetBRepAccessCount(), 0);
    EXPECT_EQ(Input(u"SelectionPos4")->GetBRepAccessCount(), 1);
    EXPECT_EQ(Plane(), kept);
    // A fourth position with fewer than three in the list: world XY.
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos1", marker, Krx3DPoint(2, 3, 4)));
    // The fourth input kept its object through the clearing. It is emptied here so that the next
    // pick is the only one and its point belongs to it.
    Input(u"SelectionPos4")->RemoveAllBRepAccesses();
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos4", marker, Krx3DPoint(5, 5, 5)));
    EXPECT_EQ(Plane(), KrxMatPlane());
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), Input(u"SelectionPos5"))
        << "the fifth takes the next position";
    // Positions 4 and 5 take turns refitting the mean plane through all.
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos5", marker, Krx3DPoint(2, 7, 4)));
    const KrxMatPlane mean = Plane();
    for (const Krx3DPoint& p : {Krx3DPoint(2, 3, 4), Krx3DPoint(5, 5, 5), Krx3DPoint(2, 7, 4)}) {
        EXPECT_LT(mean.DistanceTo(p), 1e-9);
    }
    EXPECT_EQ(Input(u"SelectionPos4")->GetBRepAccessCount(), 0) << "the fourth waits for the next";
}

TEST_F(PlaneCreationControllerTest, AFirstPositionOnACurveTakesItsTangentAsNormalOnAPointTheNormalStays) {
    ASSERT_NO_FATAL_FAILURE(MakePlane());
    const KrxMatPlane start = Plane();
    // The normal before any pick, against which the pick on a point object is compared.
    Krx3DVector n0;
    start.GetNormal(n0);
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos1", AddPoint(3, 3, 3), Krx3DPoint(3, 3, 3)));
    Krx3DVector n;
    Plane().GetNormal(n);
    EXPECT_LT((n - n0).Length(), 1e-12);
    const Krx3DVector d(1, 2, 2);
    // Takes the point object out quietly, so the line becomes the only item and the pick position
    // is stored for it.
    Input(u"SelectionPos1")->RemoveAllBRepAccesses();
    // The line runs along (1, 2, 2), and the pick lies on it a third of the way from its start.
    ASSERT_NO_FATAL_FAILURE(Pick(u"SelectionPos1", AddLine({0, 0, 0}, {3, 6, 6}), Krx3DPoint(1, 2, 2)));
    Krx3DPoint origin;
    Plane().GetOrigin(origin);
    EXPECT_LT(origin.DistanceTo(Krx3DPoint(1, 2, 2)), 1e-12);
    Plane().GetNormal(n);
    // The absolute value accepts a normal in either sense. Dividing by the length of d, which is
    // 3, gives 1 only for a normal of unit length along the line.
    EXPECT_NEAR(std::fabs(n.Dot(d)) / d.Length(), 1.0, 1e-9) << "the line's direction";
}

// The active view's plane, as the host gives it.
class McViewHost : public HevKrCurrentViewHost {
public:
    // Only GetViewPlane gives something back. The other members exist because the interface asks
    // for them; they leave their arguments untouched, and the camera location reports failure.
    explicit McViewHost(const KrxMatPlane& plane) : m_plane(plane) {}
    void ScreenToWorld(const Krx2DPoint&, Krx3DPoint&) const override {}
    void WorldToScreen(const Krx3DPoint&, Krx2DPoint&) const override {}
    bool GetCameraLocation(Krx3DPoint&) const override { return false; }
    void GetCursorPosition(int&, int&) const override {}
    void GetViewPlane(KrxMatPlane& plane) const override { plane = m_plane; }
    void GetScreenSize(double&, double&) override {}
    void AlignViewToPlane(const KrxMatPlane&) override {}
    void ZoomToBox(const Krx3DBox&) override {}

private:
    KrxMatPlane m_plane;
};

TEST_F(PlaneCreationControllerTest, WithViewNormalApplyAndOkHandTheViewPlaneToTheOperator) {
    ASSERT_NO_FATAL_FAILURE(MakePlane());
    // Its origin is (1, 2, 3), so it cannot be taken for the default plane to which the loop
    // resets the operator.
    const KrxMatPlane view(Krx3DPoint(1, 2, 3), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    auto host = std::make_shared<McViewHost>(view);
    // The lambda shares ownership of the host, which keeps it alive for as long as the services
    // are set.
    HevKrCurrentView::SetServices({[host]() -> std::shared_ptr<HevKrCurrentViewHost> { return host; }, [] {}, nullptr,
                                   nullptr});
    auto* op = static_cast<RynPlaneCreationOperator*>(m_op.Get());
    for (const bool viewNormal : {false, true}) {
        for (const int code : {-2, -3}) {
            // Reset in every round. Otherwise the plane handed over for -2 with the option on
            // would still be there for -3, and that check would pass even if the second code did
            // nothing.
            op->SetViewPlane(KrxMatPlane());
            Group()->SetBool(McW(u"ViewNormal"), viewNormal);
            m_control->OnParameterChanged(true, code);
            // One comparison for both cases: with the option on the operator must hold the view's
            // plane, with it off it must not.
            EXPECT_EQ(op->GetViewPlane() == view, viewNormal) << code;
        }
    }
    // The services are shared by the whole program, so they are emptied again to keep this host
    // out of later tests. The loop uses only EXPECT, so a failed check does not skip this line.
    HevKrCurrentView::SetServices({});
}

}  // namespace
