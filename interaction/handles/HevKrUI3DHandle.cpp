/*
 * Implements a draggable 3D handle that stands between a host object, which reports pointer
 * events, and a tool, which carries out the drag. A hover enters through OnPreactivateEvent, and
 * Preactivate then turns the tool's move mode into a drag constraint that is kept in the m_drag
 * fields, passed to the host and drawn by the cursor. A drag step enters through OnChangeValue,
 * which passes the frame to the tool's HandleDrag and flushes the deferred commit afterwards.
 * Drawable, host and cursor can each be absent, so the methods test them before use. The host
 * maker is shared by the whole process and has to be set before a handle is constructed, or that
 * handle gets no host.
 */
#include "interaction/handles/HevKrUI3DHandle.h"

#include "interaction/handles/HevKrUI3DCursorHandle.h"

#include <cmath>

#include "kernel/primitives/KrxFiniteGeometry.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUIFacades.h"

namespace {

// A function-local static is initialised on the first call, so the value is usable even during
// static initialisation of other units. The reference lets getter and setter share one cell for
// the whole process.
int& GlobalModifiers() {
    static int bits = 0;
    return bits;
}

// InitFields increments this and the destructor decrements it. Both constructors run InitFields
// once, so the count stays balanced; a new constructor has to do the same.
int& LiveHandles() {
    static int count = 0;
    return count;
}

// Holds an empty callable until SetHostMaker fills it. Calling it empty would fail, so MakeHost
// and the constructor test it first.
HevKrUI3DHandle::HostMaker& HostMakerCell() {
    static HevKrUI3DHandle::HostMaker maker;
    return maker;
}

// Start value for constraint planes: whatever finds no plane of its own, such as ViewPlane without
// a view, leaves this one in place.
KrxMatPlane WorldXY() { return KrxMatPlane(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)); }

Krx3DVector NormalOf(const KrxMatPlane& plane) {
    Krx3DVector n;
    plane.GetNormal(n);
    return n;
}

// The active view's plane; unchanged without a view.
void ViewPlane(KrxMatPlane& plane) {
    HevKrCurrentView view;
    view.GetViewPlane(plane);
}

}  // namespace

// The filters' view of a handle: its filter switches by filter position, its
// drag constraint and its value.
class HevKrUI3DHandleFilterView : public HevKrUI3DFilterHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DHandleFilterView, HevKrUI3DFilterHandle)
    explicit HevKrUI3DHandleFilterView(HevKrUI3DHandle* handle) : m_handle(handle) {}
    // The handle's destructor calls this, because a filter may hold the view longer than the
    // handle lives. From then on the queries give neutral answers: false, 0 or 0.0. The back
    // pointer is a plain one, since the handle itself holds a counted reference to the view and a
    // counted one back would keep both alive for good.
    void Forget() { m_handle = nullptr; }
    bool HasFilterFlag(int position) const override {
        if (m_handle == nullptr) {
            return false;
        }
        switch (position) {
        case HevKrUI3DFilter::kDiscrete:
            return m_handle->discreteFilterOn;
        case HevKrUI3DFilter::kStatic:
            return m_handle->staticFilterOn;
        case HevKrUI3DFilter::kGeo:
            return m_handle->geoFilterOn;
        case HevKrUI3DFilter::kGeoDir:
            return m_handle->geoDirFilterOn;
        case HevKrUI3DFilter::kAttenuation:
            return m_handle->attenuationFilterOn;
        case HevKrUI3DFilter::kStep:
            return m_handle->stepFilterOn;
        default:
            return false;
        }
    }
    void GetConstraintState(bool& plane, bool& line, KrxMatPlane& constraintPlane, Krx3DDirection& direction,
                            Krx3DLine& constraintLine) const override {
        // Cleared first, so a forgotten handle reports no constraint. The plane, direction and
        // line arguments then keep what the caller put in them.
        plane = line = false;
        if (m_handle != nullptr) {
            Krx3DVector d;
            m_handle->GetConstraintState(plane, line, constraintPlane, d, constraintLine);
            // A zero vector has no direction to normalise. The caller's direction stays as it was
            // in that case, so it should hold a usable value before the call.
            if (d.Length() > 0.0) {
                direction = Krx3DDirection(d);
            }
        }
    }
    double GetHandleValue() const override { return m_handle != nullptr ? m_handle->GetHandleValue() : 0.0; }
    // A handle that steps its value itself answers true (the step filter
    // then leaves the frame alone).
    bool SetNumericValue(bool on, double step) override {
        return m_handle != nullptr && m_handle->SetNumericValue(on ? 1 : 0, step);
    }
    void SetSnapActive(bool) override {}
    void ResetSnap() override {}
    bool PickObject(bool) override { return m_handle != nullptr && m_handle->PickObject(); }
    void WriteParameterValues(bool on, int index, int i1, int i2, int i3, double d1, double d2) override {
        if (m_handle != nullptr) {
            m_handle->WriteParameterValues(on, index, i1, i2, i3, d1, d2);
        }
    }
    void SetSnapState(int state) override {
        if (m_handle != nullptr) {
            m_handle->SetSnapState(state);
        }
    }
    int GetDirectionMode() const override { return m_handle != nullptr ? m_handle->geoDirMode : 0; }
    HevKrUI3DPointSnapContext* GetPointSnapContext() override { return nullptr; }
    HevKrUI3DDirSnapContext* GetDirSnapContext() override { return nullptr; }

private:
    HevKrUI3DHandle* m_handle;
};

int HevKrUI3DHandle::GetGlobalModifiers() { return GlobalModifiers(); }
// Keeps the two low bits and drops the rest, so 7 is stored as 3. OnChangeValue reads bit 1 as
// Ctrl and bit 2 as Shift.
void HevKrUI3DHandle::SetGlobalModifiers(int bits) { GlobalModifiers() = bits & 3; }
int HevKrUI3DHandle::GetLiveCount() { return LiveHandles(); }
void HevKrUI3DHandle::SetHostMaker(HostMaker maker) { HostMakerCell() = std::move(maker); }
bool HevKrUI3DHandle::HasHostMaker() { return static_cast<bool>(HostMakerCell()); }

// Builds a host without storing it in a handle; the result is an empty reference while no maker is
// set, so the caller has to test it.
HevKrRefPtr<HevKrUI3DHandleHost> HevKrUI3DHandle::MakeHost(HevKrUI3DToolContHost* container, const HevKrString& name,
                                                          HevKrUI3DHandleRepHost* rep, int first, int second,
                                                          int third) {
    if (!HostMakerCell()) {
        return {};
    }
    return HostMakerCell()(container, name, rep, first, second, third);
}

// Common start of both constructors. The filter view gets a pointer to the handle while it is
// still under construction and just stores it. A handle without a parent tool may switch to the
// plane normal during a drag; with a parent, the tool decides.
void HevKrUI3DHandle::InitFields(HevKrUI3DTool* parent) {
    ++LiveHandles();
    m_filterView = HevKrMakeRef<HevKrUI3DHandleFilterView>(this);
    m_dragPlane = WorldXY();
    m_specialPlane = WorldXY();
    m_normalSwitchAllowed = parent == nullptr || !parent->IsNormalSwitchForbidden();
}

HevKrUI3DHandle::HevKrUI3DHandle(HevKrUI3DTool* parent, const HevKrString& name, int typeCode,
                                 HevKrUI3DHandleRep* rep, const HevKrWString& parameterName, int hostKind,
                                 bool fixed, bool moveFrameEnabled, bool visibilityFromParameter,
                                 bool withCursor)
    : HevKrUIElement(parent, name, typeCode, nullptr, parameterName), m_rep(rep), m_fixed(fixed),
      m_moveFrameEnabled(moveFrameEnabled), m_visibilityFromParameter(visibilityFromParameter),
      m_cursorAllowed(withCursor) {
    InitFields(parent);
    if (hostKind == 3) {
        // Start step for this host kind. It holds until UpdateFromValue copies the step size of a
        // UI value over it.
        m_stepValue = 0.017453292519943295;
    }
    // The maker receives null for whatever is missing: the container when there is no parent or
    // the parent has none, and the drawable's host part when no drawable was given.
    if (HostMakerCell()) {
        HevKrUI3DToolContHost* container = nullptr;
        if (parent != nullptr) {
            HevKrRefPtr<HevKrUI3DToolCont> cont;
            parent->GetContainer(cont);
            container = cont ? cont->GetImpl() : nullptr;
        }
        m_impl = HostMakerCell()(container, name, rep != nullptr ? rep->GetImpl() : nullptr, hostKind, 0, 0);
    }
    // Has to come after m_impl is set, because SubscribeHost returns at once without a host and
    // nothing in this constructor repeats it.
    SubscribeHost();
    // The first attribute block of the process loads the default colour.
    HevKrUI3DHandleAttrImpl defaults;
    (void)defaults;
    if (withCursor) {
        // Both the options object and the single option may be missing; m_cursorCrosshairs then
        // keeps its default.
        const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
        HevKrRefPtr<HevKrParUIValue> option =
            options ? options->GetOption(HevKrWString(u"CursorCrosshairs")) : HevKrRefPtr<HevKrParUIValue>();
        if (option) {
            m_cursorCrosshairs = option->GetBool();
        }
        // The cursor starts hidden. It appears when Preactivate runs for a hover, not when the
        // handle itself is shown.
        m_cursor = HevKrMakeRef<HevKrUI3DCursorHandle>(this, 8.0, 0.6, false);
        m_cursor->Show(false);
        m_cursor->SetEnabledLook(m_cursorActive && m_cursorOn, false);
    }
    InitFromParameter();
}

// Light form of the handle: it takes no drawable and makes neither host nor cursor, and it
// switches the static and attenuation filters off. No host events are subscribed here either.
HevKrUI3DHandle::HevKrUI3DHandle(HevKrUI3DTool* parent, const HevKrString& name, int typeCode,
                                 const HevKrWString& parameterName, bool visibilityFromParameter)
    : HevKrUIElement(parent, name, typeCode, nullptr, parameterName),
      m_visibilityFromParameter(visibilityFromParameter) {
    InitFields(parent);
    staticFilterOn = false;
    attenuationFilterOn = false;
    InitFromParameter();
}

HevKrUI3DHandle::~HevKrUI3DHandle() {
    // Events are unsubscribed before the host is detached, so the host can't call back into a
    // handle that is being destroyed. The base class still exists here, but members of derived
    // classes are already gone.
    if (m_impl) {
        UnsubscribeAll();
        m_impl->Detach();
        m_impl.Reset();
    }
    m_rep.Reset();
    if (m_cursor) {
        // The cursor may outlive this handle in a running drag step of its
        // own; it must not reach back here.
        m_cursor->Detach();
        m_cursor.Reset();
    }
    // The cast is valid because InitFields stored exactly this type. Code that puts another filter
    // view into m_filterView has to change this line too.
    static_cast<HevKrUI3DHandleFilterView*>(m_filterView.Get())->Forget();
    --LiveHandles();
}

// These four subscriptions are the ways in which control reaches the handle from the host: value
// change, hover start, hover end and edit. The handlers take a reference on the handle themselves,
// because they may run code that releases it.
void HevKrUI3DHandle::SubscribeHost() {
    if (!m_impl) {
        return;
    }
    Subscribe(m_impl.Get(), HevKrUIDlgChangeValueEvent(), &HevKrUI3DHandle::OnChangeValue, 0);
    Subscribe(m_impl.Get(), HevKrUIPreactivateEvent(), &HevKrUI3DHandle::OnPreactivateEvent, 0);
    Subscribe(m_impl.Get(), HevKrUIEndPreactivateEvent(), &HevKrUI3DHandle::OnEndPreactivateEvent, 0);
    Subscribe(m_impl.Get(), HevKrUIEditEvent(), &HevKrUI3DHandle::OnEdit, 0);
}

// Gives null both without a parent and when the parent is some other kind of element, so each
// caller has to test the result.
HevKrUI3DTool* HevKrUI3DHandle::GetTool() const { return dynamic_cast<HevKrUI3DTool*>(GetParent()); }

// ---- element overrides ----

void HevKrUI3DHandle::Show(bool visible) {
    // While the handle is hidden or suppressed, nothing is drawn or removed here and just the wish
    // is recorded in m_handleVisible. Example: after SetHidden(true), Show(true) draws nothing,
    // and the later SetHidden(false) shows the handle, provided it isn't suppressed.
    if (!m_hidden && !m_suppressedHandle) {
        if (m_rep) {
            m_rep->Show(visible);
        }
        if (m_impl) {
            m_impl->Show(visible);
            if (!visible) {
                m_impl->ForgetHover();
            }
        }
        // Show(true) doesn't bring the cursor back, since that depends on a hover.
        if (!visible && m_cursor) {
            m_cursor->Show(false);
        }
    }
    m_handleVisible = visible;
}

// Overrides visibility without touching m_handleVisible, so releasing it restores what was last
// asked for through Show. Three conditions must agree before the handle reappears: not suppressed,
// not hidden, and wanted visible.
void HevKrUI3DHandle::Suppress(bool on) {
    m_suppressedHandle = on;
    if (on) {
        if (m_rep) {
            m_rep->Show(false);
        }
        if (m_cursor) {
            m_cursor->Show(false);
        }
        if (m_impl) {
            m_impl->Show(false);
            m_impl->ForgetHover();
        }
        RequestRedraw();
    } else if (m_handleVisible && !m_hidden) {
        if (m_rep) {
            m_rep->Show(true);
        }
        if (m_impl) {
            m_impl->Show(true);
        }
        RequestRedraw();
    }
}

// A second switch, independent of Suppress, which also remembers the wished visibility. Unlike
// Suppress it leaves the cursor alone and asks for no redraw, so a caller that needs either has to
// do it.
void HevKrUI3DHandle::SetHidden(bool hidden) {
    m_hidden = hidden;
    if (hidden) {
        if (m_rep) {
            m_rep->Show(false);
        }
        if (m_impl) {
            m_impl->Show(false);
            m_impl->ForgetHover();
        }
    } else if (m_handleVisible && !m_suppressedHandle) {
        if (m_rep) {
            m_rep->Show(true);
        }
        if (m_impl) {
            m_impl->Show(true);
        }
    }
}

void HevKrUI3DHandle::Disconnect() {
    if (m_impl) {
        // m_impl stays set after this, so the destructor will unsubscribe and detach the host once
        // more.
        Unsubscribe(m_impl.Get());
        m_impl->Detach();
    }
    if (m_cursor) {
        // The local reference keeps the cursor alive through both calls, even if one of them makes
        // the handle drop m_cursor.
        const HevKrRefPtr<HevKrUI3DCursorHandle> cursor = m_cursor;
        cursor->Show(false);
        cursor->Detach();
        m_cursor.Reset();
    }
    if (IsBusy() && m_rep) {
        // Disconnected while it commits: the drawable leaves the display now.
        m_rep->RemoveDrawables();
        m_rep->ReleaseImplementation();
        m_rep.Reset();
    }
    HevKrUIElement::Disconnect();
}

// Handles can't be copied through this interface: the caller gets an empty reference and has to
// cope with it.
void HevKrUI3DHandle::Clone(HevKrRefPtr<HevKrUIBase>& out) const { out.Reset(); }

// Null and values of category 0 change nothing. A value that isn't a UI value has no enabled flag,
// so the handle is enabled and keeps its step size.
void HevKrUI3DHandle::UpdateFromValue(HevKrParValue* value) {
    if (value == nullptr || value->GetCategory() == 0) {
        return;
    }
    auto* ui = dynamic_cast<HevKrParUIValue*>(value);
    SetEnabledState(ui == nullptr || ui->IsEnabled(), true);
    if (ui != nullptr) {
        m_stepValue = ui->GetStepSize();
    }
}

void HevKrUI3DHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    // The parameter's visibility counts just for handles constructed with that flag. It goes
    // through Show, so hiding and suppression still win over it.
    if (ui != nullptr && m_visibilityFromParameter) {
        Show(ui->IsVisible());
    }
}

void HevKrUI3DHandle::UpdateEnable(HevKrParBase* parameter) {
    if (auto* ui = dynamic_cast<HevKrParUIValue*>(parameter)) {
        SetEnabledState(ui->IsEnabled(), true);
    }
}

void HevKrUI3DHandle::UpdateVariant(HevKrParBase*) {}
void HevKrUI3DHandle::OnEnableUpdated(HevKrParBase*) {}

// ---- handle operations ----

void HevKrUI3DHandle::SetEnabledState(bool enabled, bool greyWhenDisabled) {
    m_enabledState = enabled;
    if (m_rep) {
        m_rep->SetEnabledState(enabled, greyWhenDisabled);
    }
    if (m_cursor) {
        // The cursor looks enabled when three things hold: the handle is enabled, the cursor is
        // active and the cursor is switched on. A parameter that disables the handle thus greys
        // the cursor as well.
        m_cursor->SetEnabledLook(enabled && m_cursorActive && m_cursorOn, false);
    }
}

void HevKrUI3DHandle::SetCursorActive(bool active) {
    m_cursorActive = active;
    if (m_cursor) {
        m_cursor->SetEnabledLook(m_enabledState && m_cursorActive && m_cursorOn, false);
    }
}

// A fixed handle refuses the move and answers false; the frame of host and cursor then stays where
// it was.
bool HevKrUI3DHandle::DragTo(const Krx3DAxis& frame) {
    if (m_fixed) {
        return false;
    }
    SetAxis(frame);
    return true;
}

// The tool gets a null handle here, unlike in OnChangeValue, which passes the handle itself. An
// override of HandleDrag therefore has to accept null.
void HevKrUI3DHandle::DragViaTool(Krx3DAxis& frame, int& state, int modifiers) {
    if (HevKrUI3DTool* tool = GetTool()) {
        tool->HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, modifiers);
    }
}

void HevKrUI3DHandle::SetToolAttr(HevKrParUIToolAttr* attributes) {
    // With an own colour the incoming one is dropped, not kept for later, so m_colour still holds
    // the last colour taken before.
    if (attributes == nullptr || m_ownColour) {
        return;
    }
    // The tool does the colouring in this case, and m_colour isn't updated.
    if (m_toolColoursHandle) {
        if (HevKrUI3DTool* tool = GetTool()) {
            tool->ApplyToolAttr(attributes, nullptr);
        }
        return;
    }
    attributes->GetColor(m_colour[0], m_colour[1], m_colour[2]);
    if (m_rep) {
        m_rep->SetColor(m_colour[0], m_colour[1], m_colour[2]);
    }
}

void HevKrUI3DHandle::SetTopoAttr(HevKrParUITopoAttr* attributes, bool withHandle) {
    if (HevKrUI3DTool* tool = GetTool()) {
        tool->ApplyTopoAttr(attributes, withHandle ? this : nullptr);
    }
}

// Takes a snapshot of the process-wide keys. OnEdit decides by this snapshot and not by the keys
// held at the moment of the click.
int HevKrUI3DHandle::CaptureModifiers() {
    m_modifiers = GlobalModifiers();
    return m_modifiers;
}

// Writes the snap result into the topology attributes of the handle's parameter; a to d become
// snap values 1 to 4. When the lookup finds no UI value, or the value carries no such attributes,
// the result is dropped silently.
void HevKrUI3DHandle::WriteParameterValues(bool flag, int a, int b, int c, int d, double e, double f) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    auto* ui = dynamic_cast<HevKrParUIValue*>(found.Get());
    if (ui == nullptr) {
        return;
    }
    if (HevKrParUITopoAttr* topo = HevKrParUITopoAttr::Of(*ui)) {
        topo->SetSnapped(flag);
        topo->SetSnapValue1(a);
        topo->SetSnapValue2(b);
        topo->SetSnapValue3(c);
        topo->SetSnapValue4(d);
        topo->SetSnapParameter1(e);
        topo->SetSnapParameter2(f);
    }
}

void HevKrUI3DHandle::UpdateConstraint(int axisLock) {
    m_axisLock = axisLock;
    ComputeConstraintPlane();
}

void HevKrUI3DHandle::ComputeConstraintPlane() {
    // A handle without a moving frame keeps its constraint. The new axis lock is stored by then,
    // but no plane is computed from it.
    if (!m_moveFrameEnabled) {
        return;
    }
    KrxMatPlane plane = WorldXY();
    // The 7 stands for no kind of its own, so ApplyAxisLock uses m_axisLock. With lock 1 the plane
    // comes back spanned by y and the normal, and its own normal along x becomes the cursor's
    // arrow.
    const bool isDirection = ApplyAxisLock(plane, false, 7);
    if (m_cursor) {
        m_cursor->ResetFrame();
        m_cursor->SetFrame(Krx3DAxis(plane), true);
        if (isDirection) {
            m_cursor->ShowDirection(NormalOf(plane));
        } else {
            m_cursor->ShowPlane(plane);
        }
    }
}

// Answers false in every case. m_picked is set even without a host and stays set until
// OnChangeValue has handled a drag event.
bool HevKrUI3DHandle::PickObject() {
    if (m_impl) {
        m_impl->PickObject();
    }
    m_picked = true;
    return false;
}

void HevKrUI3DHandle::TouchParameter() {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
        value->SetUnbound(true);
    }
}

void HevKrUI3DHandle::UpdateCursor() {
    if (m_impl) {
        // The call also refreshes m_snapKind, which the marker needs below. This method can show
        // the marker but doesn't remove it; HideSnapMarker does that.
        m_snapped = m_impl->GetSnapState(m_snapKind);
    }
    if (m_snapped && m_cursor && m_cursor->IsShown()) {
        m_cursor->ShowSnapMarker(true, m_snapKind);
    }
}

void HevKrUI3DHandle::RequestRedraw() {
    if (HevKrUI3DTool* tool = GetTool()) {
        tool->Redraw();
    }
}

// Hands out all fields, whichever of them applies, so the two flags have to be read first. Plane,
// direction and line keep old values while another constraint is in force. After SetDragDirection
// both flags are false.
void HevKrUI3DHandle::GetConstraintState(bool& isPlane, bool& isLine, KrxMatPlane& plane, Krx3DVector& direction,
                                         Krx3DLine& line) const {
    isPlane = m_dragIsPlane;
    isLine = m_dragIsLine;
    plane = m_dragPlane;
    direction = m_dragDirection;
    line = m_dragLine;
}

void HevKrUI3DHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    // State 3 ends a drag, and the handle then drops its highlight by a preactivation without
    // hover. With an active cursor the visibility update is held back, so the cursor stays on
    // screen. The old flag is put back instead of false, which keeps nested calls correct.
    if (edit.state == 3) {
        const bool before = m_suppressCursorUpdate;
        if (m_cursorActive && m_cursorOn) {
            m_suppressCursorUpdate = true;
        }
        Preactivate(m_lastPoint, false, false, true);
        m_suppressCursorUpdate = before;
    }
}

// Takes just the origin from the incoming plane and replaces its axes with those of the handle's
// frame. The caller therefore has to pass a plane with a meaningful origin.
void HevKrUI3DHandle::GetNormalConstraint(const Krx3DPoint&, bool, KrxMatPlane& plane) {
    Krx3DAxis frame;
    GetAxis(frame);
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    Krx3DVector x, y;
    frame.GetXAxis(x);
    frame.GetYAxis(y);
    plane = KrxMatPlane(origin, x, y);
}

void HevKrUI3DHandle::GetTangentConstraint(const Krx3DPoint& point, bool moveCursor, KrxMatPlane& plane) {
    GetNormalConstraint(point, moveCursor, plane);
}

void HevKrUI3DHandle::GetMeshConstraint(const Krx3DPoint&, bool, std::vector<Krx3DVector>& directions) {
    Krx3DAxis frame;
    GetAxis(frame);
    Krx3DVector x, y;
    frame.GetXAxis(x);
    frame.GetYAxis(y);
    // Opposite directions stand next to each other, and callers rely on that order: entries 0 and
    // 2 span the plane, entries 0 and 1 don't. Four entries also make Preactivate allow the whole
    // plane in the net modes.
    directions = {x * -1.0, x, y * -1.0, y};
}

bool HevKrUI3DHandle::GetTangentLinesConstraint(const Krx3DPoint& point, bool moveCursor,
                                                std::vector<Krx3DVector>& directions) {
    GetMeshConstraint(point, moveCursor, directions);
    return false;
}

bool HevKrUI3DHandle::GetCrossTangentsConstraint(const Krx3DPoint&, bool, std::vector<Krx3DVector>& directions) {
    Krx3DAxis frame;
    GetAxis(frame);
    Krx3DVector x;
    frame.GetXAxis(x);
    directions = {x * -1.0, x};
    return false;
}

int HevKrUI3DHandle::GetMeshPlaneConstraint(const Krx3DPoint& point, bool moveCursor,
                                            std::vector<Krx3DVector>& directions) {
    GetCrossTangentsConstraint(point, moveCursor, directions);
    // Kinds 1 to 3 name a direction, 4 to 6 a plane, and 7 refers ApplyAxisLock to the stored axis
    // lock.
    return 7;
}

void HevKrUI3DHandle::GetAlignDirection(Krx3DVector& direction) {
    Krx3DAxis frame;
    GetAxis(frame);
    frame.GetZAxis(direction);
}

bool HevKrUI3DHandle::SnapPoint(const Krx3DPoint& point, Krx3DPoint& snapped, bool directionSnap,
                                HevKrRefPtr<HevKrBaseUnknown>& object) {
    // Preset with the input, so the caller can use the result even when the answer is false.
    snapped = point;
    if (!m_impl) {
        return false;
    }
    // Snapping is forced on for this one query and the host's setting is put back at the end.
    // m_snapDuringDrag isn't involved, so an early return added in between would leave the host
    // out of step with it.
    const bool before = m_impl->GetSnapDuringDrag();
    m_impl->SetSnapDuringDrag(true);
    m_impl->ComputeSnap(point, directionSnap);
    bool ok = false;
    if (directionSnap) {
        if (m_impl->IsDirectionSnapActive()) {
            // The object is filled for a direction snap; a point snap leaves the caller's
            // reference as it was.
            m_impl->GetDirectionSnap(snapped, object);
            ok = true;
        }
    } else {
        ok = m_impl->GetSnapState(m_snapKind);
        if (ok) {
            m_impl->GetSnappedPoint(snapped);
        }
    }
    m_impl->SetSnapDuringDrag(before);
    return ok;
}

// The raw mode is the tool's own, or 0 without a tool. Otherwise settings of the handle come
// first, in this order: special plane, cross tangents, mesh plane. Example: with the tool in kMesh
// and a special plane that doesn't override net modes, the special plane is passed over and the
// cross-tangent flag is looked at next.
int HevKrUI3DHandle::GetMoveMode(bool raw) {
    HevKrUI3DTool* tool = GetTool();
    const int m = tool != nullptr ? tool->GetMoveMode() : 0;
    if (raw) {
        return m;
    }
    if (m_hasSpecialPlane) {
        const bool netMode = m == kMesh || m == kTangentLines || m == kTangentPlane;
        if (!netMode || m_specialPlaneOverridesNetModes) {
            return kSpecialPlane;
        }
    }
    if (m_crossTangents) {
        return kCrossTangents;
    }
    if (m_meshPlane) {
        return kMeshPlane;
    }
    return m;
}

// ---- constraint ----

void HevKrUI3DHandle::SetDragPlane(const KrxMatPlane& plane) {
    // The setters for plane, direction and line change the flags and the host together. Code that
    // writes the m_drag fields directly has to tell the host itself, or the pointer keeps moving
    // under the old constraint.
    m_dragIsLine = false;
    m_dragPlane = plane;
    m_dragIsPlane = true;
    if (m_impl) {
        m_impl->SetDragPlane(plane);
    }
}

void HevKrUI3DHandle::SetDragDirection(const Krx3DVector& direction) {
    m_dragIsLine = false;
    m_dragDirection = direction;
    m_dragIsPlane = false;
    if (m_impl) {
        m_impl->SetDragDirection(direction);
    }
}

void HevKrUI3DHandle::SetDragLine(const Krx3DLine& line) {
    m_dragLine = line;
    m_dragIsLine = true;
    m_dragIsPlane = false;
    if (m_impl) {
        m_impl->SetDragLine(line);
    }
}

void HevKrUI3DHandle::SetDragPoint(const Krx3DPoint& point) {
    m_dragIsLine = false;
    if (m_impl) {
        m_impl->SetDragPoint(point);
    }
}

void HevKrUI3DHandle::SetSpecialPlane(const KrxMatPlane& plane, bool overridesNetModes) {
    // Just stored here; the host learns of the plane when the next hover makes Preactivate choose
    // kSpecialPlane.
    m_specialPlane = plane;
    m_hasSpecialPlane = true;
    m_specialPlaneOverridesNetModes = overridesNetModes;
}

void HevKrUI3DHandle::SetNormalDirectionPlane(bool on) {
    if (m_impl) {
        m_normalDirectionPlane = on;
        m_impl->SetNormalDirectionPlane(on);
    }
}

void HevKrUI3DHandle::CreateDirectionDrawable(int hostKind) {
    if (m_impl && hostKind != 0) {
        m_impl->CreateDirectionDrawable(hostKind);
    }
}

void HevKrUI3DHandle::CreateRotationDrawable(int hostKind) {
    if (m_impl && hostKind != 0) {
        m_impl->CreateRotationDrawable(hostKind);
    }
}

void HevKrUI3DHandle::ShowDirectionDrawable(bool on) {
    if (m_impl) {
        m_impl->ShowDirectionDrawable(on);
    }
}

void HevKrUI3DHandle::ShowRotationDrawable(bool on) {
    if (m_impl) {
        m_impl->ShowRotationDrawable(on);
    }
}

// Turns the plane to that one of its three coordinate planes which faces the viewer most, so a
// pointer movement maps well onto it. Example: with world axes and a view normal of (0.6, 0.8, 0),
// the amounts are 0.6, 0.8 and 0, so y wins and the plane is spanned by the normal and x.
void HevKrUI3DHandle::AlignPlaneToView(KrxMatPlane& plane, const KrxMatPlane& viewPlane) {
    const Krx3DVector v = NormalOf(viewPlane);
    Krx3DVector x, y;
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    const Krx3DVector n = NormalOf(plane);
    // Absolute values, because a plane seen from behind is as good as one seen from the front.
    const double dX = std::fabs(x.Dot(v));
    const double dY = std::fabs(y.Dot(v));
    const double dN = std::fabs(n.Dot(v));
    int best = -1;
    double most = 0.0;
    // The comparisons are strict, so on a tie the earlier candidate stays: x before y before the
    // normal. If all three amounts are zero, best stays -1 and the plane isn't changed.
    if (dX > 0.0) {
        best = 0;
        most = dX;
    }
    if (dY > most) {
        best = 1;
        most = dY;
    }
    if (dN > most) {
        best = 2;
        most = dN;
    }
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    switch (best) {
    case 0:
        plane = KrxMatPlane(origin, y, n);
        break;
    case 1:
        plane = KrxMatPlane(origin, n, x);
        break;
    case 2:
        plane = KrxMatPlane(origin, x, y);
        break;
    default:
        break;
    }
}

// Turns an axis lock into a drag constraint and tells the caller whether it is a direction. Kinds
// 1 to 3 allow movement along x, y or the normal, and 4 to 6 within a plane. The plane argument is
// input and output: callers draw the cursor from it and take its normal as the arrow.
bool HevKrUI3DHandle::ApplyAxisLock(KrxMatPlane& plane, bool useNormal, int kind) {
    // A free plane is used exactly as given unless one axis is locked. The test looks at
    // m_axisLock and not at kind, so a plane kind passed by the caller has no effect here.
    if (m_freePlane && (m_axisLock < 1 || m_axisLock > 3)) {
        ShowDirectionDrawable(false);
        ShowRotationDrawable(false);
        SetDragPlane(plane);
        m_axisLabel = HevKrString();
        return false;
    }
    Krx3DVector x, y;
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    // Axes, normal and origin are read before the switch, because its cases overwrite the plane
    // they come from.
    const Krx3DVector n = NormalOf(plane);
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    const int mode = GetMoveMode(false);
    // Any kind but 7 overrides the stored lock: kind 5 with m_axisLock 1 gives the plane of the
    // normal and x, not the direction x.
    const int k = kind == 7 ? m_axisLock : kind;
    // Builds the last part of the cursor's label key. For the x axis that is "X" in model mode and
    // "AX" in axis-system mode, which ends up as "TransformationAxisAX" below.
    auto axisSuffix = [mode](const char* letter) {
        if (mode == kModel || mode == kMeshPlane) {
            return HevKrString(letter);
        }
        if (mode == kAxisSystem) {
            return HevKrString("A") + HevKrString(letter);
        }
        return HevKrString("None");
    };
    bool isDirection = false;
    switch (k) {
    case 1:
        // The plane is spanned by the two other axes, so its normal lies along the allowed
        // direction. Preactivate and ComputeConstraintPlane draw the arrow from that normal, so
        // plane and direction have to be changed together.
        plane = KrxMatPlane(origin, y, n);
        ShowDirectionDrawable(true);
        SetDragDirection(x);
        isDirection = true;
        m_axisLabel = axisSuffix("X");
        break;
    case 2:
        plane = KrxMatPlane(origin, n, x);
        ShowDirectionDrawable(true);
        SetDragDirection(y);
        isDirection = true;
        m_axisLabel = axisSuffix("Y");
        break;
    case 3:
        plane = KrxMatPlane(origin, x, y);
        ShowDirectionDrawable(true);
        SetDragDirection(n);
        isDirection = true;
        m_axisLabel = axisSuffix("Z");
        break;
    case 4:
    case 5:
    case 6:
        plane = k == 4 ? KrxMatPlane(origin, x, y) : (k == 5 ? KrxMatPlane(origin, n, x) : KrxMatPlane(origin, y, n));
        ShowDirectionDrawable(false);
        ShowRotationDrawable(false);
        SetDragPlane(plane);
        m_axisLabel = HevKrString("None");
        break;
    default:
        // Here the incoming plane already has the allowed direction as its normal and is kept as
        // it is.
        if (useNormal) {
            ShowDirectionDrawable(true);
            SetDragDirection(n);
            isDirection = true;
        } else {
            plane = KrxMatPlane(origin, x, y);
            ShowDirectionDrawable(false);
            ShowRotationDrawable(false);
            if (mode == kModel || mode == kAxisSystem) {
                // World XY is the fallback when there is no active view; the alignment then works
                // with the z axis as the view direction.
                KrxMatPlane view = WorldXY();
                ViewPlane(view);
                AlignPlaneToView(plane, view);
            }
            SetDragPlane(plane);
        }
        m_axisLabel = HevKrString("None");
        break;
    }
    if (m_cursor) {
        m_cursor->SetZLabelKey(HevKrString("TransformationAxis") + m_axisLabel);
    }
    return isDirection;
}

// Undoes the switch to the normal that OnChangeValue makes. The switch leaves m_dragPlane
// untouched, so that field still holds the plane to return to. Without a switch the method returns
// at once, which lets drag steps call it freely.
void HevKrUI3DHandle::RestorePlaneConstraint() {
    if (!m_normalSwitched) {
        return;
    }
    ShowDirectionDrawable(false);
    ShowRotationDrawable(false);
    m_dragIsLine = false;
    m_dragIsPlane = true;
    if (m_impl) {
        m_impl->SetDragPlane(m_dragPlane);
    }
    if (m_cursor) {
        m_cursor->ResetFrame();
        m_cursor->SetFrame(Krx3DAxis(m_dragPlane), true);
        m_cursor->ShowPlane(m_dragPlane);
    }
    m_normalSwitched = false;
    RequestRedraw();
    if (m_impl) {
        m_impl->RefreshView();
    }
}

void HevKrUI3DHandle::Preactivate(const Krx3DPoint& point, bool hover, bool noDrawableHighlight, bool moveCursor) {
    // Kept for hover ends as well, since RefreshHover, NotifyEditState and OnEndPreactivateEvent
    // replay the last point.
    m_lastPoint = point;
    bool isDirection = false;
    bool rotation = false;
    if (!noDrawableHighlight && m_rep) {
        m_rep->SetSelected(hover, 0);
    }
    KrxMatPlane plane = WorldXY();
    bool found = true;
    std::vector<Krx3DVector> directions;
    // The constraint is worked out on a hover and left alone when the hover ends, so a drag or a
    // later step still finds it.
    if (m_moveFrameEnabled && hover) {
        const int mode = GetMoveMode(false);
        switch (mode) {
        case kView:
            ShowDirectionDrawable(false);
            ShowRotationDrawable(false);
            ViewPlane(plane);
            AdjustModelPlane(plane);
            SetDragPlane(plane);
            break;
        case kModel:
            AdjustModelPlane(plane);
            isDirection = ApplyAxisLock(plane, false, 7);
            break;
        case kCompass:
        case kNormal:
            ShowDirectionDrawable(true);
            GetNormalConstraint(point, true, plane);
            SetDragDirection(NormalOf(plane));
            isDirection = true;
            break;
        case kTangent:
            GetTangentConstraint(point, true, plane);
            break;
        case kMesh:
        case kTangentLines:
        case kTangentPlane:
            GetTangentConstraint(point, true, plane);
            GetMeshConstraint(point, true, directions);
            // More than two directions leave the whole plane free. With one or two, the arrow
            // follows m_dragDirection as it stands after GetMeshConstraint, provided the
            // normal-direction plane is on. In the remaining cases nothing was found, and the
            // cursor is hidden further down.
            if (directions.size() > 2) {
                SetDragPlane(plane);
            } else if (!directions.empty() && m_normalDirectionPlane) {
                Krx3DPoint o;
                plane.GetOrigin(o);
                plane = KrxMatPlane(o, m_dragDirection);
                isDirection = true;
            } else {
                found = false;
            }
            break;
        case kSpecialPlane:
            SetDragPlane(m_specialPlane);
            plane = m_specialPlane;
            break;
        case kAlign: {
            ShowDirectionDrawable(true);
            Krx3DVector v;
            GetAlignDirection(v);
            SetDragDirection(v);
            plane = KrxMatPlane(point, v);
            isDirection = true;
            break;
        }
        case kRotation: {
            // The movement turns around the compass's z axis through its origin. The plane is
            // perpendicular to that axis, so its normal again gives the cursor's direction.
            ShowRotationDrawable(true);
            Krx3DAxis frame;
            HevKrCurrentCompass compass;
            compass.GetAxis(frame);
            Krx3DPoint o;
            Krx3DVector z;
            frame.GetOrigin(o);
            frame.GetZAxis(z);
            m_dragLine = Krx3DLine(o, z);
            m_dragIsLine = true;
            m_dragIsPlane = false;
            if (m_impl) {
                m_impl->SetDragLine(m_dragLine);
            }
            plane = KrxMatPlane(o, z);
            isDirection = true;
            rotation = true;
            break;
        }
        case kAxisSystem: {
            ShowDirectionDrawable(false);
            ShowRotationDrawable(false);
            Krx3DAxis frame;
            HevKrCurrentAxis axis;
            axis.GetAxis(frame);
            Krx3DPoint o;
            Krx3DVector x, y;
            frame.GetOrigin(o);
            frame.GetXAxis(x);
            frame.GetYAxis(y);
            plane = KrxMatPlane(o, x, y);
            AdjustModelPlane(plane);
            isDirection = ApplyAxisLock(plane, false, 7);
            break;
        }
        case kCrossTangents:
            GetTangentConstraint(point, true, plane);
            GetCrossTangentsConstraint(point, true, directions);
            break;
        case kMeshPlane: {
            int kind = GetMeshPlaneConstraint(point, true, directions);
            const size_t count = directions.size();
            if (count > 2) {
                if (kind != 4 && kind != 5 && kind != 6) {
                    // Entries 0 and 2 are taken because the first two may be opposite to each
                    // other, as in GetMeshConstraint, and would span no plane. The kind then
                    // becomes 7, so the stored axis lock works within the new plane.
                    plane = KrxMatPlane(point, directions[0], directions[2]);
                    kind = 7;
                }
                isDirection = ApplyAxisLock(plane, false, kind);
            } else if (count >= 1) {
                if (kind >= 1 && kind <= 3) {
                    isDirection = ApplyAxisLock(plane, true, kind);
                } else if (kind == 0) {
                    // With kind 0 the first direction serves as the plane's normal, and
                    // ApplyAxisLock allows movement along it.
                    plane = KrxMatPlane(point, directions[0]);
                    isDirection = ApplyAxisLock(plane, true, 0);
                }
            } else {
                found = false;
            }
            break;
        }
        default:
            break;
        }
    }
    // The end of a hover leaves m_found alone, as nothing was searched for then.
    if (hover) {
        m_found = found;
    }
    if (m_moveFrameEnabled && m_cursor) {
        // Holds the cursor for the rest of the block, since the calls on it could make the handle
        // release m_cursor.
        const HevKrRefPtr<HevKrUI3DCursorHandle> cursor = m_cursor;
        if (!m_suppressCursorUpdate) {
            // The cursor is a candidate for hiding when the handle is invisible, or when the hover
            // ended and the cursor isn't active, on and sticky all at once. Even then it stays
            // while the pointer is near its centre or its Ctrl state is held, so it remains within
            // reach.
            if (!m_handleVisible || (!hover && !(m_cursorActive && m_cursorOn && m_cursorSticky))) {
                Krx3DPoint p;
                if (m_impl) {
                    m_impl->GetHoverPoint(p);
                }
                if (cursor->IsAwayFromCenter(p) && !cursor->IsCtrlHeld()) {
                    cursor->Show(false);
                }
            }
            if (hover && m_handleVisible && cursorOnHover) {
                cursor->Show(found);
                cursor->ShowCenterCircle(false);
            }
        }
        if (hover) {
            // The cursor takes its axes from the constraint plane but its origin from the hovered
            // point. During a drag cursorAtPointer can move that origin on to the pointer, except
            // while the rotation is shown.
            Krx3DAxis frame(plane);
            frame.SetOrigin(point);
            if (cursorAtPointer && !cursor->IsRotationShown()) {
                CursorOrigin(frame, false);
            }
            cursor->ResetFrame();
            cursor->SetFrame(frame, !moveCursor);
            if (isDirection && rotation) {
                cursor->ShowRotation();
            } else if (isDirection) {
                cursor->ShowDirection(NormalOf(plane));
            } else {
                cursor->ShowPlane(plane);
            }
        }
    }
    // A handle without a cursor of its own takes away the current one, which would otherwise still
    // show the constraint of another handle.
    if (hover && !m_cursor) {
        HevKrUI3DCursorHandle::HideCurrent();
    }
    RequestRedraw();
}

// The host side reports a pointer point only while a drag runs; on a hover
// the cursor goes to the hovered point.
void HevKrUI3DHandle::CursorOrigin(Krx3DAxis& frame, bool) const {
    if (m_impl && m_dragging) {
        Krx3DPoint p;
        m_impl->GetPointerPoint(p);
        // A view seen edge-on can yield a point that isn't finite; the frame then keeps the origin
        // the caller set.
        if (KrxIsFinite(p)) {
            frame.SetOrigin(p);
        }
    }
}

// ---- frame, drawable and host side ----

void HevKrUI3DHandle::GetAxis(Krx3DAxis& frame) const {
    if (m_impl) {
        m_impl->GetAxis(frame);
    } else {
        frame = Krx3DAxis();
    }
}

void HevKrUI3DHandle::SetAxis(const Krx3DAxis& frame) {
    if (m_impl) {
        m_impl->SetAxis(frame);
    }
    // While m_cursorDriving is set the cursor isn't moved from here, so a move that comes from the
    // cursor doesn't feed back into it.
    if (m_cursor && !m_cursorDriving) {
        // Works on a copy, so shifting the cursor to the pointer doesn't change the frame the host
        // was given.
        Krx3DAxis at = frame;
        if (cursorAtPointer && !m_cursor->IsDirectionSet() && !m_cursor->IsRotationShown()) {
            CursorOrigin(at, true);
        }
        m_cursor->MoveTo(at);
    }
}

// Repeats the last hover to recompute the constraint, for instance after a mode change. The
// highlight isn't touched and the cursor is neither shown nor hidden, though its frame is set
// anew.
void HevKrUI3DHandle::RefreshHover(bool moveCursor) {
    const bool before = m_suppressCursorUpdate;
    m_suppressCursorUpdate = true;
    Preactivate(m_lastPoint, true, true, moveCursor);
    m_suppressCursorUpdate = before;
}

void HevKrUI3DHandle::HideCursor() {
    if (m_cursor) {
        m_cursor->Show(false);
    }
}

void HevKrUI3DHandle::SetRepColor(int red, int green, int blue) {
    if (m_rep) {
        m_rep->SetColor(red, green, blue);
    }
}

void HevKrUI3DHandle::TakeTopoAttr(HevKrParUIValue* value) {
    if (HevKrParUITopoAttr* attributes = value != nullptr ? HevKrParUITopoAttr::Of(*value) : nullptr) {
        SetTopoAttr(attributes, true);
    }
}

void HevKrUI3DHandle::TakeToolAttr(HevKrParUIValue* value, bool passAll) {
    HevKrParUIToolAttr* attributes = value != nullptr ? HevKrParUIToolAttr::Of(*value) : nullptr;
    if (attributes == nullptr) {
        return;
    }
    // The two ways differ in memory: SetToolAttr respects an own colour and may store the new one
    // in m_colour, while the other branch just paints the drawable and leaves m_colour as it was.
    if (passAll) {
        SetToolAttr(attributes);
    } else {
        int r = 0, g = 0, b = 0;
        attributes->GetColor(r, g, b);
        SetRepColor(r, g, b);
    }
}

void HevKrUI3DHandle::SetOwnColour(bool on) {
    m_ownColour = on;
    // Going back to the tool's colour repaints with the last one SetToolAttr stored. Colours that
    // arrived while the own colour was on are not in m_colour.
    if (!on && m_rep) {
        m_rep->SetColor(m_colour[0], m_colour[1], m_colour[2]);
    }
}

void HevKrUI3DHandle::GetPointerPoint(Krx3DPoint& point) const {
    point = Krx3DPoint();
    if (m_impl) {
        m_impl->GetPointerPoint(point);
    }
}

// The line runs from the point where the drag started to the present pointer point. Without a host
// the caller gets a default line.
void HevKrUI3DHandle::GetDragLine(Krx3DLine& line) const {
    if (!m_impl) {
        line = Krx3DLine();
        return;
    }
    Krx3DPoint a, b;
    m_impl->GetDragStartPoint(a);
    m_impl->GetPointerPoint(b);
    line = Krx3DLine(a, b);
}

bool HevKrUI3DHandle::GetSnappedPoint(Krx3DPoint& point) {
    if (!m_impl) {
        return false;
    }
    // Called for its side effect of refreshing m_snapKind. The answer of this method comes from
    // GetSnappedPoint.
    m_impl->GetSnapState(m_snapKind);
    return m_impl->GetSnappedPoint(point);
}

void HevKrUI3DHandle::SetSnapState(int state) {
    // Values outside -1 to 2 are ignored without notice and the host keeps its state.
    if (state >= -1 && state <= 2 && m_impl) {
        m_impl->SetSnapState(state);
    }
}

void HevKrUI3DHandle::SetSnapDuringDrag(bool on) {
    if (m_impl) {
        m_impl->SetSnapDuringDrag(on);
    }
    // Recorded even without a host, so the flag alone doesn't prove that a host has been told.
    m_snapDuringDrag = on;
}

void HevKrUI3DHandle::SetContextMenu(HevKrUIContextMenu* menu) {
    if (m_impl) {
        m_impl->SetContextMenu(menu);
    }
    if (m_cursor) {
        m_cursor->SetContextMenu(menu);
    }
}

void HevKrUI3DHandle::SetGeoDirSnapping(bool on) {
    if (m_impl) {
        m_impl->SetGeoDirSnapping(on);
    }
    // Geometry and direction snapping exclude each other when this is switched on. Switching it
    // off doesn't bring geoFilterOn back; the caller has to set that again if it is wanted.
    if (on) {
        geoFilterOn = false;
        geoDirFilterOn = true;
    } else {
        geoDirFilterOn = false;
    }
}

void HevKrUI3DHandle::SetConstraintEnabled(bool on) {
    m_constraintEnabled = on;
    if (m_impl) {
        m_impl->SetConstraintEnabled(on);
    }
}

void HevKrUI3DHandle::ApplySnapMode() {
    if (m_impl) {
        m_impl->SetSpecialVertexSnapping(HevKrUI3DTool::GetSpecialVertexSnappingMode() != 0);
    }
}

void HevKrUI3DHandle::SetPickMode(int mode) {
    if (m_impl && mode >= -1 && mode <= 2) {
        m_impl->SetPickMode(mode);
    }
}

void HevKrUI3DHandle::SetDrawScale(double scale) {
    if (m_impl) {
        m_impl->SetDrawScale(scale);
    }
}

bool HevKrUI3DHandle::GetIntValue(int& value) {
    value = 0;
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    if (auto* v = dynamic_cast<HevKrParValue*>(found.Get())) {
        value = v->GetInt();
    }
    // False means the value is 0 or that no parameter value was found; the two can't be told apart
    // from the result.
    return value != 0;
}

void HevKrUI3DHandle::SetRepName(const HevKrString& text) {
    if (m_rep) {
        m_rep->SetName(text);
    }
}

void HevKrUI3DHandle::SetRepNameAndLabel(const HevKrString& text, const HevKrString& label) {
    if (m_rep) {
        m_rep->SetName(text);
        m_rep->SetLabel(label);
    }
}

void HevKrUI3DHandle::CallRepSetLabel(const HevKrString& label) {
    if (m_rep) {
        m_rep->SetLabel(label);
    }
}

void HevKrUI3DHandle::CallRepSetText(const HevKrWString& text) {
    if (m_rep) {
        m_rep->SetText(text);
    }
}

void HevKrUI3DHandle::SetCursorMode(int mode) {
    // Mode 0 switches the cursor off, 1 switches it on, and 2 also makes it sticky, so that
    // Preactivate can leave it standing after the hover ends.
    m_cursorOn = mode != 0;
    m_cursorSticky = mode == 2;
    if (m_cursor) {
        m_cursor->SetEnabledLook(mode != 0 && m_cursorActive, false);
        m_cursor->SetSticky(m_cursorSticky);
    }
}

void HevKrUI3DHandle::PickAtPoint(const Krx3DPoint& point) {
    if (m_impl) {
        m_impl->PickAt(point);
    }
}

void HevKrUI3DHandle::ApplyDefaultSnapKinds() {
    if (m_impl) {
        m_impl->SetSnapKinds(7);
    }
}

void HevKrUI3DHandle::SetSnapFilterOption(int option) {
    if (m_impl) {
        m_impl->SetSnapFilterOption(option);
        m_impl->SetSnapKinds(7);
    }
}

void HevKrUI3DHandle::UpdateSnapState(HevKrParBase* parameter) {
    if (!m_impl) {
        return;
    }
    m_snapped = m_impl->GetSnapState(m_snapKind);
    auto* value = dynamic_cast<HevKrParValue*>(parameter);
    // The object flag is refreshed for values of kind 7 with geometry type 1 to 3. For anything
    // else, null included, it keeps its old value; UpdateObjectSnapped refreshes it without this
    // condition.
    if (value != nullptr && value->GetKind() == 7 && value->GetGeometryType() >= 1 && value->GetGeometryType() <= 3) {
        m_objectSnapped = m_impl->IsObjectSnapped();
    }
}

void HevKrUI3DHandle::UpdateObjectSnapped() {
    if (m_impl) {
        m_objectSnapped = m_impl->IsObjectSnapped();
    }
}

// ---- events of the host side ----

void HevKrUI3DHandle::OnPreactivateEvent(HevKrUIPreactivateEvent&, HevKrEventSender&, int) {
    // Code run from here may release the last outside reference to the handle. This one keeps the
    // object alive until the handler returns.
    const HevKrRefPtr<HevKrUI3DHandle> keep(this);
    Krx3DAxis frame;
    GetAxis(frame);
    // Seeds the fallback frame before a drag starts, so OnChangeValue has a finite frame even if
    // its very first step gives none.
    if (KrxIsFinite(frame)) {
        m_lastFiniteFrame = frame;
    }
    // OnEdit uses this snapshot, so the keys held when the hover began decide what a click does.
    m_modifiers = GlobalModifiers();
    if (m_cursor) {
        m_cursor->MakeCurrent();
    }
    Krx3DPoint hover;
    if (m_impl) {
        m_impl->GetHoverPoint(hover);
    }
    Preactivate(hover, true, false, !holdCursorOnHover);
}

void HevKrUI3DHandle::OnEndPreactivateEvent(HevKrUIEndPreactivateEvent&, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrUI3DHandle> keep(this);
    Preactivate(m_lastPoint, false, false, true);
}

void HevKrUI3DHandle::OnEdit(HevKrUIEditEvent&, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrUI3DHandle> keep(this);
    // The flags are tried in a fixed order: control-point editing, then click to the tool, then
    // click to the handle itself. If several are set, the first one wins.
    if (controlPointEdit) {
        // The comparison is with exactly 2. With Ctrl and Shift together the snapshot is 3, so
        // neither modifier branch applies and the click goes to the tool as a double-click event.
        if (m_modifiers == 2 && onControlPoint) {
            // The numeric position window comes with the control-point tools.
            Krx3DPoint point;
            if (m_impl) {
                m_impl->GetHoverPoint(point);
            }
            OnModifierClick(point, true, nullptr);
        } else if (m_modifiers == 2) {
            const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
            HevKrRefPtr<HevKrParUIValue> option =
                options ? options->GetOption(HevKrWString(u"QuickSelectContextID")) : HevKrRefPtr<HevKrParUIValue>();
            if (option) {
                // The option is written before the event is published, so a listener that reads
                // the option finds the new value.
                option->SetInt(meshModeAlong == 2 ? 12 : 13);
                options->Publish(HevKrUIQuickSelectEvent(), 0);
            }
        } else if (HevKrUI3DTool* tool = GetTool()) {
            if (onControlPoint) {
                tool->Publish(HevKrCtrlPtDblClkEvent(0), 0);
            } else {
                tool->Publish(HevKrMeshDblClkEvent(0), 0);
            }
        }
    } else if (clickToTool) {
        if (HevKrUI3DTool* tool = GetTool()) {
            tool->OnHandleClick(this);
        }
    } else if (clickToSelf) {
        OnClick();
    }
}

// Runs one event of a drag from start to finish: repair the frame, note the keys, adapt the
// constraint, let the tool act, move the cursor, then commit. State 1 is the kind of step in which
// the constraint may switch and the frame may be projected; state 3 closes the drag.
void HevKrUI3DHandle::OnChangeValue(HevKrUIDlgChangeValueEvent& event, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrUI3DHandle> keep(this);
    const int state = event.kind;
    // Set to swallow a drag. The flag is cleared below, outside this block, when state 3 arrives,
    // so the next drag works again.
    if (!ignoreDrag) {
        Krx3DAxis frame;
        GetAxis(frame);
        if (KrxIsFinite(frame)) {
            m_lastFiniteFrame = frame;
        } else {
            // A degenerate view gave no point: the step goes on from the last
            // frame that had one, and the host side returns there.
            frame = m_lastFiniteFrame;
            if (m_impl) {
                m_impl->SetAxis(frame);
            }
        }
        // Has to be set before the cursor is moved, as CursorOrigin asks for the pointer just
        // while this is true. It is cleared at the end of this block, not at the end of the drag.
        m_dragging = state != 0;
        const int m = GlobalModifiers();
        // The flags mark a key that went down since the last event and are cleared each time, so
        // they hold for a single event. Example: going from 1 to 3 sets the Shift flag but not the
        // Ctrl flag.
        m_ctrlNewlyPressed = false;
        m_shiftNewlyPressed = false;
        if (m != m_dragModifiers) {
            m_shiftNewlyPressed = (m_dragModifiers & 2) == 0 && (m & 2) != 0;
            m_ctrlNewlyPressed = (m_dragModifiers & 1) == 0 && (m & 1) != 0;
            m_dragModifiers = m;
        }
        if (state == 1 && m_normalSwitchAllowed) {
            // With both keys held, a plane drag turns into one along the plane's normal. The
            // fields are set by hand and m_dragPlane is kept, because RestorePlaneConstraint needs
            // it to go back.
            if ((m & 3) == 3 && m_dragIsPlane && !m_noNormalSwitch) {
                ShowDirectionDrawable(true);
                m_dragIsLine = false;
                m_dragIsPlane = false;
                m_dragDirection = NormalOf(m_dragPlane);
                if (m_impl) {
                    m_impl->SetDragDirection(m_dragDirection);
                }
                if (m_cursor) {
                    m_cursor->ResetFrame();
                    m_cursor->SetFrame(Krx3DAxis(m_dragPlane), true);
                    m_cursor->ShowDirection(m_dragDirection);
                }
                m_normalSwitched = true;
                RequestRedraw();
            } else {
                RestorePlaneConstraint();
            }
        }
        int toolState = state;
        // A projected step is passed to the tool as state 0. The local state stays 1, and the
        // tests further down go by that one.
        if (state == 1 && ProjectDrag(frame)) {
            toolState = 0;
        }
        HevKrUI3DEditState record;
        record.state = toolState;
        record.modifiers = m;
        // Switched on before the handle or the tool can write a value, so their writes wait for
        // the flush below. A return added in between would leave them pending.
        HevKrUIBase::SetDeferredCommitMode(true);
        // A handle without a parameter is notified before the tool acts. One with a parameter is
        // notified afterwards, when the record holds the state as HandleDrag left it.
        if (!HasParameterName()) {
            NotifyEditState(record);
        }
        HevKrUI3DTool* tool = GetTool();
        // Keeps the tool alive through the calls below, even if the drag makes its owner let go of
        // it.
        const HevKrRefPtr<HevKrUIBase> keepTool(tool);
        if (tool != nullptr) {
            // Not zero just while HandleDrag runs, so code called from there can ask which kind of
            // step is under way.
            m_currentDragState = state;
            const bool moved = tool->HandleDrag(this, frame, toolState, m);
            m_currentDragState = 0;
            tool->UpdateHandleLayout(this, toolState, m);
            record.state = toolState;
            if (moved) {
                tool->OnHandleEditState(this, record);
            }
        }
        if (HasParameterName()) {
            NotifyEditState(record);
        }
        if (m_cursor) {
            const HevKrRefPtr<HevKrUI3DCursorHandle> cursor = m_cursor;
            if (!m_cursorDriving) {
                Krx3DAxis at;
                GetAxis(at);
                if (cursorAtPointer && !cursor->IsDirectionSet() && !cursor->IsRotationShown()) {
                    CursorOrigin(at, true);
                }
                cursor->MoveTo(at);
            }
            if (state == 3) {
                cursor->ShowCenterCircle(false);
            }
        }
        // The tool may have let go of the handle inside its own commit.
        tool = GetTool();
        // The pointer is fetched again because the handle may have lost its parent by now, and it
        // may be null. The mark covers the flush, the moment in which the deferred writes are
        // carried out.
        if (markToolBusy && tool != nullptr) {
            tool->SetBusyMark(true);
        }
        m_picked = false;
        if (state == 3) {
            // Comes before the flush, so whatever the commit triggers already sees the plane
            // constraint again.
            RestorePlaneConstraint();
        }
        HevKrUIBase::FlushDeferredCommit();
        if (tool != nullptr) {
            tool->SetBusyMark(false);
        }
        m_dragging = false;
    }
    if (state == 3) {
        ignoreDrag = false;
    }
}

void HevKrUI3DHandle::HideSnapMarker() {
    if (m_cursor) {
        m_cursor->ShowSnapMarker(false, 0);
    }
    m_snapped = false;
}

namespace {

// The length of the cross product is compared with both lengths, so the test depends on the angle
// and not on size. Opposite vectors count as parallel: (0, 0, 2) and (0, 0, -1) pass. A zero
// vector is parallel to nothing.
bool Parallel(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length(), lb = b.Length();
    return la > 0.0 && lb > 0.0 && a.Cross(b).Length() <= 1e-9 * la * lb;
}

}  // namespace

void HevKrUI3DHandle::UpdateCursorLabels(bool netLabels) {
    // The labels follow the handle's effective mode, while the menu path uses the tool's raw mode.
    // The two differ when, for example, a special plane replaces the tool's mode on this handle.
    const int mode = GetMoveMode(false);
    const int raw = GetMoveMode(true);
    HevKrString menuPath("CursorMenu.MeshContextMenu.");
    if (raw >= 0 && raw < static_cast<int>(moveModeNames.size())) {
        menuPath += moveModeNames[static_cast<size_t>(raw)];
    }
    const char* first = "";
    const char* second = "None";
    bool single = false;
    bool crosshairs = false;
    HevKrString firstAxis, secondAxis;
    bool fromPlane = false;
    switch (mode) {
    case kView: first = "V"; crosshairs = m_cursorCrosshairs; break;
    case kModel: fromPlane = true; crosshairs = m_cursorCrosshairs; break;
    case kCompass: first = "N"; single = true; break;
    case kNormal: first = "O"; single = true; break;
    case kTangent: first = "T"; single = !netLabels; break;
    case kMesh: first = "M"; single = !netLabels; break;
    case kRotation: first = "R"; break;
    case kTangentLines: first = "L"; single = !netLabels; break;
    case kTangentPlane: first = "P"; single = !netLabels; break;
    case kAxisSystem: fromPlane = true; crosshairs = m_cursorCrosshairs; break;
    case kCrossTangents: first = "E"; break;
    case kMeshPlane: fromPlane = true; break;
    default: first = "None"; break;
    }
    // The axis letters come from the drag plane: its normal is compared with the model axes or
    // with those of the current axis system. In axis-system mode a normal along Z gives "X" and
    // "Y", and with the prefix "TransformationAxisAX" and "TransformationAxisAY". A tilted plane
    // gets "None" twice and no prefix.
    if (fromPlane) {
        Krx3DVector X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
        if (mode == kAxisSystem) {
            Krx3DAxis frame;
            HevKrCurrentAxis axis;
            axis.GetAxis(frame);
            frame.GetAxes(X, Y, Z);
        }
        const Krx3DVector n = NormalOf(m_dragPlane);
        const char* a = "None";
        const char* b = "None";
        // The pairs follow the cyclic order X, Y, Z, which matches the order in which
        // ApplyAxisLock spans its planes.
        if (Parallel(n, X)) {
            a = "Y", b = "Z";
        } else if (Parallel(n, Y)) {
            a = "Z", b = "X";
        } else if (Parallel(n, Z)) {
            a = "X", b = "Y";
        }
        const bool prefixed = mode == kAxisSystem && HevKrString(a) != HevKrString("None");
        firstAxis = HevKrString("TransformationAxis") + HevKrString(prefixed ? "A" : "") + HevKrString(a);
        secondAxis = HevKrString("TransformationAxis") + HevKrString(prefixed ? "A" : "") + HevKrString(b);
    } else {
        firstAxis = HevKrString("TransformationAxis") + HevKrString(first);
        secondAxis = HevKrString("TransformationAxis") + HevKrString(second);
    }
    if (!m_cursor) {
        return;
    }
    // A single label changes just the Z key; menu path and crosshairs then keep their earlier
    // setting.
    if (single) {
        m_cursor->SetZLabelKey(firstAxis);
    } else {
        m_cursor->SetLabelKeys(menuPath, firstAxis, secondAxis);
        m_cursor->SetCrosshairs(crosshairs, false);
    }
}

void HevKrUI3DHandle::ShowCursorFrame(bool moveToOrigin, const KrxMatPlane& plane, bool asDirection, bool asRotation,
                                      bool directionSet, const std::vector<Krx3DVector>& directions) {
    if (!m_cursor) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DCursorHandle> cursor = m_cursor;
    // Explicit directions replace the drawing from the plane, which then supplies at most the
    // origin. Just four or two entries are drawn; with any other count the cursor keeps its look.
    if (directionSet) {
        if (moveToOrigin) {
            Krx3DPoint origin;
            plane.GetOrigin(origin);
            cursor->SetFrame(Krx3DAxis(origin), false);
        }
        if (directions.size() == 4) {
            cursor->ShowPlaneDirections(directions[0], directions[1], directions[2], directions[3]);
        } else if (directions.size() == 2) {
            cursor->ShowLineDirections(directions[0], directions[1]);
        }
        return;
    }
    // Same sequence as at the end of Preactivate, except that the origin stays that of the plane
    // unless the pointer replaces it.
    cursor->ResetFrame();
    Krx3DAxis frame(plane);
    if (cursorAtPointer && !cursor->IsRotationShown()) {
        CursorOrigin(frame, false);
    }
    cursor->SetFrame(frame, !moveToOrigin);
    if (asDirection) {
        if (asRotation) {
            cursor->ShowRotation();
        } else {
            cursor->ShowDirection(NormalOf(plane));
        }
    } else {
        cursor->ShowPlane(plane);
    }
}

void HevKrUI3DHandle::BuildCursorMenu(int contextMode, const HevKrWString& parameterName) {
    const int mode = GetMoveMode(false);
    HevKrString name;
    // A mode outside the table leaves the name empty, so the menu path ends after its last dot.
    if (mode >= 0 && mode < static_cast<int>(moveModeNames.size())) {
        name = moveModeNames[static_cast<size_t>(mode)];
    }
    if (!m_cursor) {
        return;
    }
    const HevKrString none("TransformationAxisNone");
    // The labels start as "None" until UpdateCursorLabels sets real keys. Context mode 1 turns
    // both last switches on, mode 0 just the first, and other values neither.
    m_cursor->CreateLabels(HevKrString("HevKrMeshTool"), HevKrString("CursorMenu.MeshContextMenu.") + name, none,
                           none, none, contextMode == 0 || contextMode == 1, contextMode == 1);
    std::vector<HevKrString> texts = {HevKrString("HevKrMeshTool"), HevKrString("CursorMenu"),
                                      HevKrString("MeshContextMenu")};
    // The mode names follow the three fixed texts, so a mode's name sits at its own index plus 3.
    texts.insert(texts.end(), moveModeNames.begin(), moveModeNames.end());
    std::vector<int> ids = {0, 5, 1, 11, 2, 3, 4, 9, 7, 8};
    m_cursor->SetMenuEntries(texts, ids, parameterName);
}
