/*
 * Holds the presenters behind the small edit windows for a plane, a single value, a position and a
 * direction. Each vector or plane presenter owns its parameter values, hands them to its window,
 * and listens for changes made there. A change is read back clamped to the value's range and
 * published as an event, after which the owner asks for the result. The plane presenter also keeps
 * a frame of its own, from which its fields are refreshed after each applied edit. Busy flags
 * separate values the presenter writes from values the user enters, and the vector and plane
 * presenters save a state for Cancel.
 */
#include "interaction/tools/HevKrUIDlgEditWindows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "model/parameters/HevKrParUI.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One row for each value of the plane window. The constructor uses the row's index as the value's
// index too, so the rows must keep the order of the window's constants. Magnitude, range and step
// are used for double rows only; the -1 and zeros of the bool rows are never applied.
struct PlaneValueRow {
    const char16_t* name;
    int kind;
    int magnitude;
    double minimum;
    double maximum;
    double step;
};

// Lengths in model units (magnitude 4), angles in radians (magnitude 5).
const PlaneValueRow kPlaneRows[HevKrUIDlgEditPlaneToolWindow::kCount] = {
    {u"XPosValue", HevKrParKindDouble, 4, -1000000.0, 1000000.0, 1.0},
    {u"YPosValue", HevKrParKindDouble, 4, -1000000.0, 1000000.0, 1.0},
    {u"ZPosValue", HevKrParKindDouble, 4, -1000000.0, 1000000.0, 1.0},
    {u"XRotValue", HevKrParKindDouble, 5, -kPi, kPi, kPi / 180.0},
    {u"YRotValue", HevKrParKindDouble, 5, -kPi / 2.0, kPi / 2.0, kPi / 180.0},
    {u"ZRotValue", HevKrParKindDouble, 5, -kPi, kPi, kPi / 180.0},
    {u"PosIncrementValue", HevKrParKindDouble, 4, 0.001, 1000.0, 1.0},
    {u"RotIncrementValue", HevKrParKindDouble, 5, 0.001, kPi / 2.0, kPi / 180.0},
    {u"XPosIncr", HevKrParKindBool, -1, 0, 0, 0},
    {u"XPosDecr", HevKrParKindBool, -1, 0, 0, 0},
    {u"YPosIncr", HevKrParKindBool, -1, 0, 0, 0},
    {u"YPosDecr", HevKrParKindBool, -1, 0, 0, 0},
    {u"ZPosIncr", HevKrParKindBool, -1, 0, 0, 0},
    {u"ZPosDecr", HevKrParKindBool, -1, 0, 0, 0},
    {u"XRotIncr", HevKrParKindBool, -1, 0, 0, 0},
    {u"XRotDecr", HevKrParKindBool, -1, 0, 0, 0},
    {u"YRotIncr", HevKrParKindBool, -1, 0, 0, 0},
    {u"YRotDecr", HevKrParKindBool, -1, 0, 0, 0},
    {u"ZRotIncr", HevKrParKindBool, -1, 0, 0, 0},
    {u"ZRotDecr", HevKrParKindBool, -1, 0, 0, 0},
};

// A value typed beyond its range counts as its nearest end; NaN as 0 clamped.
double ClampToRange(const HevKrParUIValue& value) {
    double v = value.GetDouble();
    // NaN has to be dealt with before the clamp, since every comparison with it is false and it
    // would pass through. For a range of 0.001 to 1000, NaN becomes 0 and then 0.001.
    if (!std::isfinite(v)) {
        v = std::isnan(v) ? 0.0 : (v > 0 ? value.GetMaximum() : value.GetMinimum());
    }
    return std::min(std::max(v, value.GetMinimum()), value.GetMaximum());
}

// Counts the characters up to the terminating zero because the list takes its name with a length.
// The name must not be null.
HevKrRefPtr<HevKrParUI> MakeList(const char16_t* name) {
    std::size_t n = 0;
    while (name[n] != 0) {
        ++n;
    }
    return HevKrMakeRef<HevKrParUI>(name, static_cast<int>(n), HevKrParKindList);
}

// The vector value of the position and direction windows, kept in a list of
// its own so that the window binds it as any dialog value.
HevKrRefPtr<HevKrParUIValue> MakeVectorValue(HevKrRefPtr<HevKrParUI>& list, const char16_t* name, double limit) {
    // The caller's reference is replaced by the new list, so the caller keeps both the list and
    // the returned value.
    list = MakeList(u"");
    auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), HevKrParKindDirection);
    value->SetDoubles({0.0, 0.0, 1.0});
    list->AddParameter(value);
    value->SetMagnitude(4);
    value->SetMinMax(-limit, limit, 0.1);
    return value;
}

// The three components, each clamped to the value's range.
Krx3DVector ReadVector(const HevKrParUIValue& value) {
    std::vector<double> d = value.GetDoubles();
    // Missing components become 0 and surplus ones are dropped, so the three reads below are
    // always valid.
    d.resize(3, 0.0);
    for (double& c : d) {
        // A NaN would slip through the clamp, while infinities end at the limits. With a limit of
        // 1000, (2000, NaN, 5) reads as (1000, 0, 5).
        if (std::isnan(c)) {
            c = 0.0;
        }
        c = std::min(std::max(c, value.GetMinimum()), value.GetMaximum());
    }
    return Krx3DVector(d[0], d[1], d[2]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Edit-plane window

HevKrUIDlgEditPlaneToolWindow::HevKrUIDlgEditPlaneToolWindow() {
    m_window = CreateEditPlaneWindow(this);
    m_list = MakeList(u"HevKrEditPlaneTool");
    for (int i = 0; i < kCount; ++i) {
        const PlaneValueRow& row = kPlaneRows[i];
        m_values[i] = HevKrMakeRef<HevKrParUIValue>(HevKrWString(row.name), row.kind);
        m_list->AddParameter(m_values[i]);
        if (row.kind == HevKrParKindDouble) {
            m_values[i]->SetMagnitude(row.magnitude);
            m_values[i]->SetMinMax(row.minimum, row.maximum, row.step);
            m_values[i]->SetDouble(0.0);
        } else {
            m_values[i]->SetBool(false);
        }
    }
    // The two increments replace the 0 set in the loop, which lies below their minimum, and must
    // be in place before the step updates read them: 10 units and one degree.
    m_values[kPosIncrement]->SetDouble(10.0);
    m_values[kRotIncrement]->SetDouble(kPi / 180.0);
    UpdatePositionStep();
    UpdateRotationStep();
    m_list->Lock();
    // Filling in the start values is no edit. The flags are cleared before the subscription, so
    // the first notification finds only what changed later.
    m_list->ClearModified();
    Subscribe(m_list.Get(), HevKrParUIUpdateDepFromUI(), &HevKrUIDlgEditPlaneToolWindow::OnParametersChanged, 0);
    if (m_window) {
        m_window->SetParameters(m_list.Get());
    }
}

HevKrUIDlgEditPlaneToolWindow::~HevKrUIDlgEditPlaneToolWindow() {
    // The window goes first: it may still hold the list's values.
    m_window.reset();
}

HevKrParUIValue* HevKrUIDlgEditPlaneToolWindow::GetValue(int index) const {
    return index >= 0 && index < kCount ? m_values[index].Get() : nullptr;
}

// Unlike GetValue this does not check the index, which must be below kCount.
double HevKrUIDlgEditPlaneToolWindow::Read(int index) const { return ClampToRange(*m_values[index]); }

// Reads and clears the flag in one go, so that an edit is applied once only.
bool HevKrUIDlgEditPlaneToolWindow::TakeModified(int index) {
    HevKrParUIValue& value = *m_values[index];
    const bool modified = value.IsModified();
    value.ClearModified();
    return modified;
}

// The rows of the rotation matrix are the frame's axes. AnglesFromAxis fills its matrix the same
// way, and the two must stay in step, or angles shown in the fields would not lead back to the
// same frame.
void HevKrUIDlgEditPlaneToolWindow::AxesFromAngles(double rx, double ry, double rz, Krx3DVector& x, Krx3DVector& y,
                                                   Krx3DVector& z) {
    Krx3x3Matrix m;
    m.SetRotationAngles(rx, ry, rz);
    m.GetRow1(x);
    m.GetRow2(y);
    m.GetRow3(z);
}

// Answers false when the matrix gives no angles; both callers then go on with zeros.
bool HevKrUIDlgEditPlaneToolWindow::AnglesFromAxis(const Krx3DAxis& frame, double& rx, double& ry, double& rz) {
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    Krx3x3Matrix m;
    m.SetRow1(x);
    m.SetRow2(y);
    m.SetRow3(z);
    return m.GetRotationAngles(rx, ry, rz);
}

void HevKrUIDlgEditPlaneToolWindow::UpdateValuesFromAxis() {
    Krx3DPoint o;
    m_frame.GetOrigin(o);
    double rx = 0.0, ry = 0.0, rz = 0.0;
    if (!AnglesFromAxis(m_frame, rx, ry, rz)) {
        rx = ry = rz = 0.0;
    }
    // Listed in the order of the constants from kXPos to kZRot, since the loop finds each entry by
    // its distance from kXPos.
    const double shown[6] = {o.GetX(), o.GetY(), o.GetZ(), rx, ry, rz};
    for (int i = kXPos; i <= kZRot; ++i) {
        // While a notification is being worked through, a value the user
        // typed and that is still waiting for its turn keeps what was typed:
        // showing the frame must not overwrite it before it is applied.
        if (m_busy && m_values[i]->IsModified()) {
            continue;
        }
        m_values[i]->SetDouble(shown[i - kXPos]);
    }
}

// The fields are brought up to date before listeners are called, so a listener that looks at them
// finds the new frame.
void HevKrUIDlgEditPlaneToolWindow::NotifyAxisModified() {
    UpdateValuesFromAxis();
    Publish(HevKrUI3DPlaneModifyEvent(), 0);
}

void HevKrUIDlgEditPlaneToolWindow::SetAxis(const Krx3DAxis& frame) {
    m_frame = frame;
    UpdateValuesFromAxis();
    if (m_busy) {
        // Called back from one of this presenter's own events: the changes
        // still waiting in this notification keep their turn.
        return;
    }
    // What the presenter shows is no edit of the user's: the next
    // notification must not apply these values again.
    for (int i = kXPos; i <= kZRot; ++i) {
        m_values[i]->ClearModified();
    }
}

// Cancel returns to the frame held at this moment, so the frame to edit has to be set before this
// call.
void HevKrUIDlgEditPlaneToolWindow::BeginEdit() {
    m_restoreFrame = m_frame;
    SetVisible(true);
}

void HevKrUIDlgEditPlaneToolWindow::Accept() {
    // Takes over all six fields, including one whose change was not yet notified.
    ApplyValues();
    // Must come before Close, which removes all listeners.
    Publish(HevKrUI3DPlaneModifyEvent(), 0);
    Close();
}

void HevKrUIDlgEditPlaneToolWindow::Cancel() {
    // The saved frame is put back first, so that listeners reading the frame during the event get
    // the old one.
    m_frame = m_restoreFrame;
    Publish(HevKrUI3DPlaneModifyEvent(), 0);
    Close();
}

void HevKrUIDlgEditPlaneToolWindow::Close() {
    // A listener may give up the last reference during the select event in Detach; this one keeps
    // the object alive until the call ends.
    const HevKrRefPtr<HevKrUIDlgEditPlaneToolWindow> keep(this);
    SetVisible(false);
    Detach();
}

void HevKrUIDlgEditPlaneToolWindow::Detach() {
    const HevKrRefPtr<HevKrUIDlgEditPlaneToolWindow> keep(this);
    // The last event listeners receive from here; once they are removed, nothing more would reach
    // them.
    Publish(HevKrUI3DPlaneSelectEvent(0), 0);
    RemoveAllListeners();
}

void HevKrUIDlgEditPlaneToolWindow::SetVisible(bool visible) {
    if (m_window) {
        m_window->Show(visible);
    }
}

// Replaces one coordinate and keeps the others: with the origin at (1,2,3), a value of 9 gives
// (9,2,3). The Y and Z versions work alike.
void HevKrUIDlgEditPlaneToolWindow::SetOriginX(double value) {
    Krx3DPoint o;
    m_frame.GetOrigin(o);
    m_frame.SetOrigin(Krx3DPoint(value, o.GetY(), o.GetZ()));
}

void HevKrUIDlgEditPlaneToolWindow::SetOriginY(double value) {
    Krx3DPoint o;
    m_frame.GetOrigin(o);
    m_frame.SetOrigin(Krx3DPoint(o.GetX(), value, o.GetZ()));
}

void HevKrUIDlgEditPlaneToolWindow::SetOriginZ(double value) {
    Krx3DPoint o;
    m_frame.GetOrigin(o);
    m_frame.SetOrigin(Krx3DPoint(o.GetX(), o.GetY(), value));
}

// Splits the frame into its three angles, replaces one and builds the axes anew, so the angle is
// absolute and not added. Angles of (0.1, 0.2, 0.3) with which = 1 and angle = 0.5 become (0.1,
// 0.5, 0.3). The index must be 0 to 2.
void HevKrUIDlgEditPlaneToolWindow::SetAngle(int which, double angle) {
    double a[3] = {0.0, 0.0, 0.0};
    if (!AnglesFromAxis(m_frame, a[0], a[1], a[2])) {
        a[0] = a[1] = a[2] = 0.0;
    }
    a[which] = angle;
    Krx3DVector x, y, z;
    AxesFromAngles(a[0], a[1], a[2], x, y, z);
    m_frame.SetAxes(x, y, z);
}

void HevKrUIDlgEditPlaneToolWindow::SetRotationX(double angle) { SetAngle(0, angle); }
void HevKrUIDlgEditPlaneToolWindow::SetRotationY(double angle) { SetAngle(1, angle); }
void HevKrUIDlgEditPlaneToolWindow::SetRotationZ(double angle) { SetAngle(2, angle); }

void HevKrUIDlgEditPlaneToolWindow::ApplyPosition() {
    m_frame.SetOrigin(Krx3DPoint(Read(kXPos), Read(kYPos), Read(kZPos)));
}

void HevKrUIDlgEditPlaneToolWindow::ApplyRotation() {
    Krx3DVector x, y, z;
    // Builds the axes from all three fields at once, without first splitting the current frame
    // into angles as SetAngle does.
    AxesFromAngles(Read(kXRot), Read(kYRot), Read(kZRot), x, y, z);
    m_frame.SetAxes(x, y, z);
}

void HevKrUIDlgEditPlaneToolWindow::ApplyValues() {
    ApplyPosition();
    ApplyRotation();
}

// Changes only the step of the three position fields, not their values; SetRotationStep does the
// same for the angles.
void HevKrUIDlgEditPlaneToolWindow::SetPositionStep(double step) {
    for (int i = kXPos; i <= kZPos; ++i) {
        m_values[i]->SetStepSize(step);
    }
}

void HevKrUIDlgEditPlaneToolWindow::SetRotationStep(double step) {
    for (int i = kXRot; i <= kZRot; ++i) {
        m_values[i]->SetStepSize(step);
    }
}

void HevKrUIDlgEditPlaneToolWindow::UpdatePositionStep() { SetPositionStep(Read(kPosIncrement)); }
void HevKrUIDlgEditPlaneToolWindow::UpdateRotationStep() { SetRotationStep(Read(kRotIncrement)); }

// Moves along the frame's own axis, not the model's. If the frame's Z axis is (1,0,0), axis 2 with
// distance 10 takes the origin from (0,0,0) to (10,0,0).
void HevKrUIDlgEditPlaneToolWindow::MoveAlong(int axis, double distance) {
    Krx3DVector a[3];
    m_frame.GetAxes(a[0], a[1], a[2]);
    Krx3DPoint o;
    m_frame.GetOrigin(o);
    m_frame.SetOrigin(o + a[axis] * distance);
}

// Turns the frame about one of its own axes, starting from its present orientation; that axis
// itself stays unchanged. A quarter turn about axis 0 gives y' = z and z' = -y. Any index other
// than 0 and 1 means the Z axis.
void HevKrUIDlgEditPlaneToolWindow::RotateAbout(int axis, double angle) {
    Krx3DVector x, y, z;
    m_frame.GetAxes(x, y, z);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    switch (axis) {
    case 0:
        m_frame.SetAxes(x, y * c + z * s, z * c - y * s);
        break;
    case 1:
        m_frame.SetAxes(x * c - z * s, y, z * c + x * s);
        break;
    default:
        m_frame.SetAxes(x * c + y * s, y * c - x * s, z);
        break;
    }
}

void HevKrUIDlgEditPlaneToolWindow::OnParametersChanged(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int) {
    // The handler writes to the very values it listens to, so a notification raised by that work
    // is ignored here.
    if (m_busy) {
        return;
    }
    const HevKrRefPtr<HevKrUIDlgEditPlaneToolWindow> keep(this);
    m_busy = true;
    // Both increments are read before the buttons are handled, so a newly typed increment already
    // counts for a button pressed in the same notification.
    const double d = Read(kPosIncrement);
    const double t = Read(kRotIncrement);
    if (TakeModified(kPosIncrement)) {
        SetPositionStep(d);
    }
    if (TakeModified(kRotIncrement)) {
        SetRotationStep(t);
    }
    for (int button = kXPosIncr; button <= kZRotDecr; ++button) {
        // A press is recognised by the modified flag alone; the button's bool value is not read.
        if (!TakeModified(button)) {
            continue;
        }
        // Buttons come in pairs of increase and decrease for X, Y and Z, first the six moves, then
        // the six rotations. YRotDecr has offset 9: odd, so the sign is -1; (9 / 2) % 3 = 1, the Y
        // axis; and not below 6, so it rotates.
        const int offset = button - kXPosIncr;
        const double sign = (offset % 2 == 0) ? 1.0 : -1.0;
        const int axis = (offset / 2) % 3;
        if (offset < 6) {
            MoveAlong(axis, sign * d);
        } else {
            RotateAbout(axis, sign * t);
        }
        NotifyAxisModified();
    }
    // The flag is taken first, so the refresh in NotifyAxisModified may rewrite this field with
    // the clamped number: 2000000 typed here moves the origin to 1000000 and then shows as that.
    // YPos and ZPos, if still flagged, keep what was typed.
    if (TakeModified(kXPos)) {
        SetOriginX(Read(kXPos));
        NotifyAxisModified();
    }
    if (TakeModified(kYPos)) {
        SetOriginY(Read(kYPos));
        NotifyAxisModified();
    }
    if (TakeModified(kZPos)) {
        SetOriginZ(Read(kZPos));
        NotifyAxisModified();
    }
    // The angles are applied one at a time with an event after each, and those still waiting are
    // left alone by the refresh.
    for (int which = 0; which < 3; ++which) {
        if (TakeModified(kXRot + which)) {
            SetAngle(which, Read(kXRot + which));
            NotifyAxisModified();
        }
    }
    m_busy = false;
}

// ---------------------------------------------------------------------------
// Edit-value window

HevKrUIDlgEditValueWindow::HevKrUIDlgEditValueWindow(HevKrParUIValue* value) {
    // Creating the object is the whole operation: it loads the value into the window and shows it.
    // Without a window or a value nothing happens.
    HevKrEditValueWindowInterface* window = GetEditValueWindow();
    if (window != nullptr && value != nullptr) {
        window->SetValue(value);
        window->Show(true);
    }
}

void HevKrUIDlgEditValueWindow::SetWindow(HevKrEditValueWindowInterface* window) { SetEditValueWindow(window); }

// ---------------------------------------------------------------------------
// Position window

HevKrUIDlgEditToolPosWindow::HevKrUIDlgEditToolPosWindow() {
    m_window = CreateEditVectorWindow(this);
    // The value gets its start vector here, before the subscription below, so that this is not
    // reported as a change.
    m_value = MakeVectorValue(m_list, u"VectorComponents", 9999.0);
    if (m_window) {
        m_window->SetValue(m_value.Get());
    }
    Subscribe(m_value.Get(), HevKrEventParUIValue::ValueChanged(), &HevKrUIDlgEditToolPosWindow::OnValueChanged, 0);
}

HevKrUIDlgEditToolPosWindow::~HevKrUIDlgEditToolPosWindow() { m_window.reset(); }

void HevKrUIDlgEditToolPosWindow::SetPosition(const Krx3DPoint& point) {
    // The first point set while the flag is up is the one Cancel restores; later points only
    // change what is shown. After Hide, setting (1,2,3) and then (4,5,6) leaves (1,2,3) as the
    // point to go back to.
    if (m_takeRestore) {
        m_restore = point;
        m_takeRestore = false;
    }
    m_value->SetDoubles({point.GetX(), point.GetY(), point.GetZ()});
}

void HevKrUIDlgEditToolPosWindow::GetPosition(Krx3DPoint& point) const {
    // Reading through ReadVector keeps each coordinate within the range of 9999 either way, even
    // if more was typed.
    const Krx3DVector v = ReadVector(*m_value);
    point = Krx3DPoint(v.GetX(), v.GetY(), v.GetZ());
}

void HevKrUIDlgEditToolPosWindow::GetComponents(double& x, double& y, double& z) const {
    const Krx3DVector v = ReadVector(*m_value);
    x = v.GetX();
    y = v.GetY();
    z = v.GetZ();
}

// Leaves the restore point alone, unlike SetPosition.
void HevKrUIDlgEditToolPosWindow::SetComponents(double x, double y, double z) { m_value->SetDoubles({x, y, z}); }

void HevKrUIDlgEditToolPosWindow::Show() { SetVisible(true); }

void HevKrUIDlgEditToolPosWindow::Hide() {
    SetVisible(false);
    m_takeRestore = true;
}

bool HevKrUIDlgEditToolPosWindow::IsVisible() const { return m_window && m_window->IsVisible(); }

void HevKrUIDlgEditToolPosWindow::SetVisible(bool visible) {
    if (m_window) {
        m_window->Show(visible);
    }
}

void HevKrUIDlgEditToolPosWindow::Accept() {
    const HevKrRefPtr<HevKrUIDlgEditToolPosWindow> keep(this);
    SetVisible(false);
    // No modify event is needed, because OnValueChanged has already passed on each change as it
    // came.
    Publish(HevKrInvalidateEvent(), 0);
}

void HevKrUIDlgEditToolPosWindow::Cancel() {
    const HevKrRefPtr<HevKrUIDlgEditToolPosWindow> keep(this);
    SetVisible(false);
    // The old point is written back before the modify event, so that listeners fetch the restored
    // position.
    m_value->SetDoubles({m_restore.GetX(), m_restore.GetY(), m_restore.GetZ()});
    Publish(HevKrParModifyEvent(false, -1), 0);
    Publish(HevKrInvalidateEvent(), 0);
}

void HevKrUIDlgEditToolPosWindow::OnValueChanged(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    Publish(HevKrParModifyEvent(false, -1), 0);
}

// ---------------------------------------------------------------------------
// Direction window

HevKrUIDlgEditToolDirWindow::HevKrUIDlgEditToolDirWindow() {
    m_window = CreateEditVectorWindow(this);
    m_value = MakeVectorValue(m_list, u"DirComponents", 1000.0);
    if (m_window) {
        m_window->SetValue(m_value.Get());
    }
    Subscribe(m_value.Get(), HevKrEventParUIValue::ValueChanged(), &HevKrUIDlgEditToolDirWindow::OnValueChanged, 0);
}

HevKrUIDlgEditToolDirWindow::~HevKrUIDlgEditToolDirWindow() { m_window.reset(); }

bool HevKrUIDlgEditToolDirWindow::IsVisible() const { return m_window && m_window->IsVisible(); }

void HevKrUIDlgEditToolDirWindow::SetDirection(const Krx3DVector& direction) {
    Krx3DVector v = direction;
    // The direction is saved as given, before it is scaled for display.
    if (m_takeRestore) {
        m_restore = v;
        m_takeRestore = false;
    }
    // The new direction takes on the length of the vector now shown, so the user's scale survives:
    // with (0,0,5) in the window, (1,0,0) is shown as (5,0,0). A direction of almost no length is
    // not scaled, as dividing by it would blow up rounding noise.
    const double shown = ReadVector(*m_value).Length();
    const double length = v.Length();
    if (length > 1e-6 && shown < 1e6 && std::isfinite(length)) {
        v = v * (shown / length);
    }
    double c[3] = {v.GetX(), v.GetY(), v.GetZ()};
    for (double& x : c) {
        // Rounding residue such as 6e-17 would clutter the fields, so it is shown as a plain 0.
        if (std::fabs(x) < 1e-6 || std::isnan(x)) {
            x = 0.0;
        }
    }
    // Keeps OnValueChanged quiet during the write. Otherwise a direction set by the owner would
    // come back as if typed, and the direction context would rebuild its frame from it.
    m_busy = true;
    m_value->SetDoubles({c[0], c[1], c[2]});
    m_busy = false;
}

void HevKrUIDlgEditToolDirWindow::GetDirection(Krx3DVector& direction) const { direction = ReadVector(*m_value); }

void HevKrUIDlgEditToolDirWindow::GetComponents(double& x, double& y, double& z) const {
    const Krx3DVector v = ReadVector(*m_value);
    x = v.GetX();
    y = v.GetY();
    z = v.GetZ();
}

void HevKrUIDlgEditToolDirWindow::Show(bool visible) {
    if (!visible) {
        // Closing ends the edit, so the next direction set becomes the new restore point. Showing
        // does not touch it.
        m_takeRestore = true;
    }
    if (m_window) {
        m_window->Show(visible);
    }
}

void HevKrUIDlgEditToolDirWindow::Accept() {
    m_takeRestore = true;
    if (m_window) {
        m_window->Show(false);
    }
}

void HevKrUIDlgEditToolDirWindow::Cancel() {
    const HevKrRefPtr<HevKrUIDlgEditToolDirWindow> keep(this);
    m_takeRestore = true;
    if (m_window) {
        m_window->Show(false);
    }
    // The write is kept quiet and one modify event is sent afterwards by hand, so listeners take
    // over the restored direction once.
    m_busy = true;
    m_value->SetDoubles({m_restore.GetX(), m_restore.GetY(), m_restore.GetZ()});
    m_busy = false;
    Publish(HevKrParModifyEvent(false, -1), 0);
}

void HevKrUIDlgEditToolDirWindow::OnValueChanged(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    // Only changes that did not come from SetDirection or Cancel are passed on.
    if (!m_busy) {
        Publish(HevKrParModifyEvent(false, -1), 0);
    }
}
