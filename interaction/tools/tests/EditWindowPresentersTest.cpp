// The presenters of the edit-plane, position and direction windows, with
// recording windows that let a test type values and press buttons the way
// the Qt windows do (write the value, then notify its list).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIDlgEditWindows.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Angles are handled in radians throughout, so 30 degrees is written as 30 * kEditPi / 180, about
// 0.5236.
constexpr double kEditPi = 3.14159265358979323846;

// The edit-plane window as the presenter sees it.
class EditPresFakePlaneWindow : public HevKrEditPlaneWindowInterface {
public:
    // The presenter makes its window through the factory, so the window registers itself to let a
    // test find it. When several are made, the latest one is the live one.
    explicit EditPresFakePlaneWindow(HevKrEditPresenterInterface* p) : presenter(p) { Live() = this; }
    ~EditPresFakePlaneWindow() override {
        // Only the registered window clears the slot. An older window that dies after a newer one
        // was made must leave the newer one reachable.
        if (Live() == this) {
            Live() = nullptr;
        }
    }
    // Returns a reference to the pointer, so the constructor and destructor can assign it. It is
    // null when the registered window is gone.
    static EditPresFakePlaneWindow*& Live() {
        static EditPresFakePlaneWindow* window = nullptr;
        return window;
    }
    // Value, Press, Type and Notify all read through this pointer, so they work only after the
    // presenter has called this.
    void SetParameters(HevKrParList* parameters) override { list = parameters; }
    void Show(bool show) override { visible = show; }
    bool IsVisible() override { return visible; }

    // Gives null for an unknown name or a parameter of another type. The helpers below use the
    // result unchecked, so they must be given names that exist in the list.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(list->GetValue(HevKrWString(name)).Get());
    }
    // Writes without notifying: several edits may wait for one notification.
    void Press(const char16_t* name) {
        // A press flips the switch instead of setting it to true, so two presses without a
        // notification between them put it back where it was.
        HevKrParUIValue* v = Value(name);
        v->SetBool(!v->GetBool());
    }
    void Type(const char16_t* name, double value) { Value(name)->SetDouble(value); }
    // Sent from XPosValue whatever was edited. One notification has to make the presenter look at
    // all pending changes, so a press of YRotIncr is reported through here as well.
    void Notify() { Value(u"XPosValue")->UpdateDependencies(Value(u"XPosValue")->GetFirstId(), true); }

    HevKrEditPresenterInterface* presenter = nullptr;
    HevKrParList* list = nullptr;
    bool visible = false;
};

class EditPresFakeVectorWindow : public HevKrEditVectorWindowInterface {
public:
    explicit EditPresFakeVectorWindow(HevKrEditPresenterInterface* p) : presenter(p) {}
    void SetValue(HevKrParUIValue* v) override { value = v; }
    void Show(bool show) override { visible = show; }
    bool IsVisible() override { return visible; }
    // Reads the bound value itself, so a test sees what the presenter wrote after any rounding or
    // scaling.
    std::vector<double> Shown() const { return value->GetDoubles(); }

    HevKrEditPresenterInterface* presenter = nullptr;
    HevKrParUIValue* value = nullptr;
    bool visible = false;
};

// Counts what a presenter publishes.
class EditPresListener : public HevKrEventSubscriber {
    // Each kind of event adds one letter to a single sequence, so a test can compare the exact
    // order or, through Count, only how often one kind came.
    HEVKR_DECLARE_CLASS(EditPresListener, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* presenter) {
        Subscribe(presenter, HevKrUI3DPlaneModifyEvent(), &EditPresListener::OnPlane, 0);
        Subscribe(presenter, HevKrParModifyEvent(), &EditPresListener::OnModify, 0);
        Subscribe(presenter, HevKrUI3DPlaneSelectEvent(), &EditPresListener::OnSelect, 0);
        Subscribe(presenter, HevKrInvalidateEvent(), &EditPresListener::OnInvalidate, 0);
    }
    void OnPlane(HevKrUI3DPlaneModifyEvent&, HevKrEventSender&, int) { order.push_back('P'); }
    void OnModify(HevKrParModifyEvent&, HevKrEventSender&, int) { order.push_back('M'); }
    // A select event carrying a value other than 0 becomes '?', which makes an order comparison
    // expecting 'S' fail.
    void OnSelect(HevKrUI3DPlaneSelectEvent& e, HevKrEventSender&, int) { order.push_back(e.value == 0 ? 'S' : '?'); }
    void OnInvalidate(HevKrInvalidateEvent&, HevKrEventSender&, int) { order.push_back('I'); }
    int Count(char c) const { return static_cast<int>(std::count(order.begin(), order.end(), c)); }
    std::vector<char> order;
};

class EditPresenters : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before a test makes a presenter, because the window is requested during the
        // presenter's construction. The factory passes the presenter's pointer on to the window's
        // constructor.
        SetEditPlaneWindowFactory(
            new HevKrSimpleFabricForwardArg<HevKrEditPlaneWindowInterface, EditPresFakePlaneWindow,
                                            HevKrEditPresenterInterface*>());
        SetEditVectorWindowFactory(
            new HevKrSimpleFabricForwardArg<HevKrEditVectorWindowInterface, EditPresFakeVectorWindow,
                                            HevKrEditPresenterInterface*>());
    }
    void TearDown() override {
        // The factories are set through free functions and outlast a single test, so they are
        // removed again to keep the fake windows out of other tests.
        SetEditPlaneWindowFactory(nullptr);
        SetEditVectorWindowFactory(nullptr);
    }
};

// The frame of a turn about world Z by a (radians), at an origin.
Krx3DAxis EditPresTurnedFrame(double a, const Krx3DPoint& origin) {
    return Krx3DAxis(origin, Krx3DVector(std::cos(a), std::sin(a), 0.0), Krx3DVector(-std::sin(a), std::cos(a), 0.0),
                     Krx3DVector(0, 0, 1));
}

// Some tests compare this with exactly 0.0, which holds only if all three coordinates are equal;
// others allow a rounding error.
double EditPresDistance(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length(); }
double EditPresDistance(const Krx3DVector& a, const Krx3DVector& b) { return (a - b).Length(); }

TEST_F(EditPresenters, OneNudgeOnAWorldFramePublishesTheNudgeAndTheReappliedValue) {
    auto presenter = HevKrMakeRef<HevKrUIDlgEditPlaneToolWindow>();
    EditPresFakePlaneWindow* window = EditPresFakePlaneWindow::Live();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->presenter, presenter.Get());
    // Window and presenter share one list, which is why edits through the window's pointer reach
    // the presenter.
    ASSERT_EQ(window->list, presenter->GetParameterList());
    EXPECT_FALSE(window->visible);
    // The list is closed once built.
    EXPECT_FALSE(window->list->AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Extra"), HevKrParKindBool)));

    // Done before the listener subscribes, so what setting the frame publishes does not enter the
    // counts below.
    presenter->SetAxis(Krx3DAxis(Krx3DPoint(1, 2, 3)));
    EditPresListener listener;
    listener.Listen(presenter.Get());
    presenter->BeginEdit();
    EXPECT_TRUE(window->visible);
    window->Press(u"XPosIncr");
    window->Notify();
    // The first event is the nudge from 1 to 11. The second comes when the new 11 is written into
    // XPosValue and applied to the frame again.
    EXPECT_EQ(listener.Count('P'), 2);
    Krx3DAxis frame;
    presenter->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_LT(EditPresDistance(o, Krx3DPoint(11, 2, 3)), 1e-12);  // the default increment 10
    EXPECT_DOUBLE_EQ(window->Value(u"XPosValue")->GetDouble(), 11.0);
    presenter->Close();
}

TEST_F(EditPresenters, PendingChangesApplyIncrementThenButtonThenPositionsThenAngles) {
    auto presenter = HevKrMakeRef<HevKrUIDlgEditPlaneToolWindow>();
    EditPresFakePlaneWindow* window = EditPresFakePlaneWindow::Live();
    const double a = 30.0 * kEditPi / 180.0;
    // A frame turned by 30 degrees tells its own X axis from world X; on an unturned frame the two
    // readings would give the same result.
    presenter->SetAxis(EditPresTurnedFrame(a, Krx3DPoint(4, -1, 2)));
    EditPresListener listener;
    listener.Listen(presenter.Get());
    // The new increment and the button in one notification: the button moves
    // by the new increment, along the frame's own X axis.
    window->Type(u"PosIncrementValue", 2.5);
    window->Press(u"XPosIncr");
    window->Notify();
    Krx3DAxis frame;
    presenter->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    // The expected origin is about (6.165, 0.25, 2). Moving by the old increment of 10 would give
    // about 12.66 for x, so the check also proves that the increment is applied before the button.
    EXPECT_LT(EditPresDistance(o, Krx3DPoint(4 + 2.5 * std::cos(a), -1 + 2.5 * std::sin(a), 2)), 1e-12);
    // The position increment is also the step size of the three position values.
    for (const char16_t* name : {u"XPosValue", u"YPosValue", u"ZPosValue"}) {
        EXPECT_DOUBLE_EQ(window->Value(name)->GetStepSize(), 2.5);
    }
    // The nudge, then x and y shown again (z did not change).
    EXPECT_EQ(listener.Count('P'), 3);

    // A typed position and a typed angle in one notification.
    listener.order.clear();
    window->Type(u"ZPosValue", -7.0);
    window->Type(u"XRotValue", 0.25);
    window->Notify();
    presenter->GetAxis(frame);
    frame.GetOrigin(o);
    // The typed -7 must survive the angle change in the same notification: rebuilding the axes may
    // not move the origin.
    EXPECT_DOUBLE_EQ(o.GetZ(), -7.0);
    // The typed X angle with the Y and Z angles read from the frame (0, a).
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    // Turning about world X first takes Y to (0, cx, sx); the turn about world Z then gives
    // (-cx*sz, cx*cz, sx). X is untouched by the first turn and ends at (cz, sz, 0).
    const double cx = std::cos(0.25), sx = std::sin(0.25), cz = std::cos(a), sz = std::sin(a);
    EXPECT_LT(EditPresDistance(x, Krx3DVector(cz, sz, 0)), 1e-12);
    EXPECT_LT(EditPresDistance(y, Krx3DVector(-cx * sz, cx * cz, sx)), 1e-12);
    EXPECT_LT(EditPresDistance(z, Krx3DVector(sx * sz, -sx * cz, cx)), 1e-12);
    // At least once each; re-reading the angles may add a re-apply.
    EXPECT_GE(listener.Count('P'), 2);
}

TEST_F(EditPresenters, TurnNudgesTurnAboutTheFramesOwnAxes) {
    auto presenter = HevKrMakeRef<HevKrUIDlgEditPlaneToolWindow>();
    EditPresFakePlaneWindow* window = EditPresFakePlaneWindow::Live();
    const double a = 0.4;
    // Turned by 0.4 so that the frame's own Y axis differs from world Y, which decides which of
    // the two a Y nudge uses.
    presenter->SetAxis(EditPresTurnedFrame(a, Krx3DPoint()));
    window->Type(u"RotIncrementValue", 0.1);
    window->Press(u"YRotIncr");
    window->Notify();
    Krx3DAxis frame;
    presenter->GetAxis(frame);
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    // About the frame's Y axis (-sin a, cos a, 0) by 0.1: Y stays, X tilts
    // towards -Z by sin 0.1.
    EXPECT_LT(EditPresDistance(y, Krx3DVector(-std::sin(a), std::cos(a), 0)), 1e-12);
    // In numbers X is about (0.916, 0.387, -0.0998), still of length 1.
    EXPECT_LT(EditPresDistance(x, Krx3DVector(std::cos(a) * std::cos(0.1), std::sin(a) * std::cos(0.1),
                                              -std::sin(0.1))), 1e-12);
    // For unit vectors this product is 1 only when they are perpendicular and right-handed. A
    // mirrored frame would give -1.
    EXPECT_NEAR(x.Cross(y).Dot(z), 1.0, 1e-12);
    // The rotation increment becomes the step size of all three angle values, just as the position
    // increment does for positions.
    for (const char16_t* name : {u"XRotValue", u"YRotValue", u"ZRotValue"}) {
        EXPECT_DOUBLE_EQ(window->Value(name)->GetStepSize(), 0.1);
    }
}

TEST_F(EditPresenters, CancelAfterNudgesRestoresTheFrameOfBeginEditExactly) {
    auto presenter = HevKrMakeRef<HevKrUIDlgEditPlaneToolWindow>();
    EditPresFakePlaneWindow* window = EditPresFakePlaneWindow::Live();
    const Krx3DAxis start = EditPresTurnedFrame(1.1, Krx3DPoint(0.3, 7.25, -2));
    presenter->SetAxis(start);
    // The frame that Cancel returns to is taken here, so this comes after SetAxis and before the
    // first nudge.
    presenter->BeginEdit();
    // Moves and turns are mixed and each is notified by itself, so rounding builds up over four
    // steps. Undoing them one by one would not give back the exact start.
    for (const char16_t* name : {u"XPosIncr", u"ZRotDecr", u"YPosDecr", u"XRotIncr"}) {
        window->Press(name);
        window->Notify();
    }
    Krx3DAxis moved;
    presenter->GetAxis(moved);
    Krx3DPoint o0, o1;
    start.GetOrigin(o0);
    moved.GetOrigin(o1);
    // Makes sure the frame really moved; otherwise a Cancel that does nothing would pass the
    // checks below.
    ASSERT_GT(EditPresDistance(o0, o1), 1.0);

    EditPresListener listener;
    // Subscribed only now, so the sequence holds what Cancel publishes and none of the nudges.
    listener.Listen(presenter.Get());
    // Called through the window's pointer, the way a button of the window reaches the presenter.
    window->presenter->Cancel();
    EXPECT_EQ(listener.order, (std::vector<char>{'P', 'S', 'I'}));
    Krx3DAxis back;
    presenter->GetAxis(back);
    Krx3DVector x0, y0, z0, x1, y1, z1;
    start.GetAxes(x0, y0, z0);
    back.GetAxes(x1, y1, z1);
    back.GetOrigin(o1);
    // Compared with exactly 0.0, not a tolerance: the saved frame itself has to come back, not one
    // computed from the steps.
    EXPECT_EQ(EditPresDistance(o0, o1), 0.0);
    EXPECT_EQ(EditPresDistance(x0, x1), 0.0);
    EXPECT_EQ(EditPresDistance(y0, y1), 0.0);
    EXPECT_EQ(EditPresDistance(z0, z1), 0.0);
    EXPECT_FALSE(window->visible);
    // No listener is left after the close.
    EXPECT_TRUE(presenter->GetListenerEntries().empty());
}

TEST_F(EditPresenters, AcceptBuildsTheFrameFromTheShownValuesWithinTheirRanges) {
    auto presenter = HevKrMakeRef<HevKrUIDlgEditPlaneToolWindow>();
    EditPresFakePlaneWindow* window = EditPresFakePlaneWindow::Live();
    struct Range {
        const char16_t* name;
        double minimum, maximum;
    };
    // A quarter turn either way is enough for Y: with full turns for X and Z, these ranges already
    // reach every orientation.
    for (const Range& r : {Range{u"XRotValue", -kEditPi, kEditPi}, Range{u"YRotValue", -kEditPi / 2, kEditPi / 2},
                           Range{u"ZRotValue", -kEditPi, kEditPi}}) {
        EXPECT_DOUBLE_EQ(window->Value(r.name)->GetMinimum(), r.minimum);
        EXPECT_DOUBLE_EQ(window->Value(r.name)->GetMaximum(), r.maximum);
    }
    // Shown values written without a notification (as a window may leave
    // them), one beyond its range.
    const double rx = 0.3, ry = -0.7, rz = 2.0;
    // Lies beyond the position range and comes out as 1e6 in the expected origin below.
    window->Type(u"XPosValue", 5e6);
    window->Type(u"YPosValue", -2.0);
    window->Type(u"ZPosValue", 0.5);
    window->Type(u"XRotValue", rx);
    window->Type(u"YRotValue", ry);
    window->Type(u"ZRotValue", rz);
    EditPresListener listener;
    listener.Listen(presenter.Get());
    // No notification came before this, so Accept has to read the values itself instead of relying
    // on changes it was told about.
    window->presenter->Accept();
    EXPECT_EQ(listener.order, (std::vector<char>{'P', 'S', 'I'}));
    Krx3DAxis frame;
    presenter->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    // The tolerance is wider than elsewhere because neighbouring doubles near 1e6 are already
    // about 1e-10 apart.
    EXPECT_LT(EditPresDistance(o, Krx3DPoint(1e6, -2.0, 0.5)), 1e-9);
    // The world axes turned about X by rx, then Y by ry, then Z by rz.
    const double cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry), cz = std::cos(rz),
                 sz = std::sin(rz);
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    // With these angles X is about (-0.318, 0.695, 0.644). All three angles differ from zero, so a
    // different order of the turns would miss at least one of the three axes.
    EXPECT_LT(EditPresDistance(x, Krx3DVector(cy * cz, cy * sz, -sy)), 1e-12);
    EXPECT_LT(EditPresDistance(y, Krx3DVector(sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy)), 1e-12);
    EXPECT_LT(EditPresDistance(z, Krx3DVector(cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy)), 1e-12);
}

TEST_F(EditPresenters, ATypedTiltBeyondNinetyDegreesIsClamped) {
    auto presenter = HevKrMakeRef<HevKrUIDlgEditPlaneToolWindow>();
    EditPresFakePlaneWindow* window = EditPresFakePlaneWindow::Live();
    // 3.0 is above the upper limit of about 1.5708, so the frame is built with that limit. An
    // unclamped 3.0 would leave X at about (-0.99, 0, -0.141).
    window->Type(u"YRotValue", 3.0);
    window->Notify();
    Krx3DAxis frame;
    presenter->GetAxis(frame);
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    // A tilt of exactly 90 degrees: X points down.
    EXPECT_LT(EditPresDistance(x, Krx3DVector(0, 0, -1)), 1e-12);
    // At this tilt the X and Z turns act about the same line, yet the frame must remain a proper
    // right-handed one.
    EXPECT_NEAR(x.Cross(y).Dot(z), 1.0, 1e-12);
}

TEST_F(EditPresenters, WithoutAFactoryThePresenterWorksWithoutAWindow) {
    // Overrides the factory from SetUp before the presenter is made, since the window is requested
    // during construction.
    SetEditPlaneWindowFactory(nullptr);
    auto presenter = HevKrMakeRef<HevKrUIDlgEditPlaneToolWindow>();
    EXPECT_EQ(presenter->GetWindow(), nullptr);
    presenter->SetAxis(Krx3DAxis(Krx3DPoint(1, 1, 1)));
    // Opening and cancelling must manage with a null window and still bring back the origin (1, 1,
    // 1) exactly.
    presenter->BeginEdit();
    presenter->Cancel();
    Krx3DAxis frame;
    presenter->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_EQ(EditPresDistance(o, Krx3DPoint(1, 1, 1)), 0.0);
}

TEST_F(EditPresenters, APositionPresenterRestoresTheFirstPositionUntilHidden) {
    auto presenter = HevKrMakeRef<HevKrUIDlgEditToolPosWindow>();
    // The cast reaches the fake's bound value and its presenter pointer, which the interface does
    // not offer.
    auto* window = dynamic_cast<EditPresFakeVectorWindow*>(presenter->GetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->value, presenter->GetValue());
    EXPECT_DOUBLE_EQ(presenter->GetValue()->GetMaximum(), 9999.0);
    EditPresListener listener;
    listener.Listen(presenter.Get());
    // This first call fixes the position that Cancel restores. The second call changes the value
    // but not that restore point.
    presenter->SetPosition(Krx3DPoint(1, 2, 3));
    presenter->SetPosition(Krx3DPoint(4, 5, 6));
    EXPECT_EQ(listener.Count('M'), 2);  // each change of the value
    presenter->SetPosition(Krx3DPoint(4, 5, 6));
    EXPECT_EQ(listener.Count('M'), 2);  // no change, no event
    presenter->Show();
    EXPECT_TRUE(presenter->IsVisible());
    listener.order.clear();
    window->presenter->Cancel();
    EXPECT_FALSE(presenter->IsVisible());
    // Invalidate comes last, after the value is back. The number of modify events before it is
    // left open, so only a minimum is checked.
    EXPECT_EQ(listener.order.back(), 'I');
    EXPECT_GE(listener.Count('M'), 1);
    Krx3DPoint p;
    presenter->GetPosition(p);
    EXPECT_EQ(EditPresDistance(p, Krx3DPoint(1, 2, 3)), 0.0);
    // Still the first position: only Hide takes a new one.
    presenter->SetPosition(Krx3DPoint(7, 7, 7));
    // The presenter is hidden at this point, so Cancel restores the position without needing a
    // visible window.
    presenter->Cancel();
    presenter->GetPosition(p);
    EXPECT_EQ(EditPresDistance(p, Krx3DPoint(1, 2, 3)), 0.0);
    // Forgets the restore point. The next position set, (8, 8, 8), becomes the new one and (9, 9,
    // 9) does not replace it.
    presenter->Hide();
    presenter->SetPosition(Krx3DPoint(8, 8, 8));
    presenter->SetPosition(Krx3DPoint(9, 9, 9));
    presenter->Cancel();
    presenter->GetPosition(p);
    EXPECT_EQ(EditPresDistance(p, Krx3DPoint(8, 8, 8)), 0.0);
    // A typed position beyond the window's range reads as its end.
    window->value->SetDoubles({20000.0, -20000.0, 1.0});
    presenter->GetPosition(p);
    EXPECT_EQ(EditPresDistance(p, Krx3DPoint(9999, -9999, 1)), 0.0);
}

TEST_F(EditPresenters, ADirectionPresenterKeepsTheTypedLengthAndShowsTinyComponentsAsZero) {
    auto presenter = HevKrMakeRef<HevKrUIDlgEditToolDirWindow>();
    auto* window = dynamic_cast<EditPresFakeVectorWindow*>(presenter->GetWindow());
    ASSERT_NE(window, nullptr);
    EditPresListener listener;
    listener.Listen(presenter.Get());
    // The first component is small but not zero, while the length is practically 1, so only that
    // component should change when shown.
    presenter->SetDirection(Krx3DVector(3e-7, 0.6, 0.8));
    const std::vector<double> shown = window->Shown();
    ASSERT_EQ(shown.size(), 3u);
    // Exactly zero, not merely close to it: the window must not show 3e-7.
    EXPECT_EQ(shown[0], 0.0);
    EXPECT_NEAR(shown[1], 0.6, 1e-12);
    EXPECT_NEAR(shown[2], 0.8, 1e-12);
    EXPECT_EQ(listener.Count('M'), 0);  // the presenter's own write publishes nothing

    // The user types (0, 0, 5): one event; the length 5 is kept afterwards.
    window->value->SetDoubles({0.0, 0.0, 5.0});
    EXPECT_EQ(listener.Count('M'), 1);
    presenter->SetDirection(Krx3DVector(1, 0, 0));
    // The unit vector (1, 0, 0) is stretched to the typed length 5, so the user's length survives
    // a new direction set by code.
    EXPECT_EQ(window->Shown(), (std::vector<double>{5.0, 0.0, 0.0}));
    // A vector shorter than 1e-6 is written as it is (and shown as zeros).
    presenter->SetDirection(Krx3DVector(5e-7, 0, 0));
    // Stretching to the kept length would have shown (5, 0, 0), so the zeros prove that this
    // vector was not scaled.
    EXPECT_EQ(window->Shown(), (std::vector<double>{0.0, 0.0, 0.0}));
    // Then no length is left to keep: a new direction stays as given.
    presenter->SetDirection(Krx3DVector(0, 2, 0));
    EXPECT_EQ(window->Shown(), (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST_F(EditPresenters, EachOpeningOfTheDirectionWindowHasItsOwnRestoreDirection) {
    auto presenter = HevKrMakeRef<HevKrUIDlgEditToolDirWindow>();
    auto* window = dynamic_cast<EditPresFakeVectorWindow*>(presenter->GetWindow());
    presenter->SetDirection(Krx3DVector(0, 0, 1));
    // The direction set just before, (0, 0, 1), is what this opening goes back to on Cancel.
    presenter->Show(true);
    window->value->SetDoubles({1.0, 0.0, 0.0});
    EditPresListener listener;
    listener.Listen(presenter.Get());
    window->presenter->Cancel();
    // A single modify event and, unlike the plane and position presenters, no invalidate.
    EXPECT_EQ(listener.order, (std::vector<char>{'M'}));
    Krx3DVector v;
    presenter->GetDirection(v);
    EXPECT_EQ(EditPresDistance(v, Krx3DVector(0, 0, 1)), 0.0);
    EXPECT_FALSE(presenter->IsVisible());

    // Accept re-arms as well: the next opening restores its own start.
    presenter->SetDirection(Krx3DVector(0, 1, 0));
    presenter->Show(true);
    window->presenter->Accept();
    // The first direction set after Accept is the new restore point. Without re-arming, the Cancel
    // below would bring back (0, 1, 0).
    presenter->SetDirection(Krx3DVector(1, 0, 0));
    window->value->SetDoubles({0.0, 0.0, -1.0});
    // Show was not called again after Accept, so the restore works for a closed window as well.
    presenter->Cancel();
    presenter->GetDirection(v);
    EXPECT_EQ(EditPresDistance(v, Krx3DVector(1, 0, 0)), 0.0);
}

}  // namespace
