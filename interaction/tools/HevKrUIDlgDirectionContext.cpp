/*
 * Turns a direction choice into one frame, m_frame, and tells listeners about it. Choices reach
 * UpdateDepFromUI as parameters, either through the base class override or from OnGroupChanged,
 * which passes on the modified values of the bound group. There the choice is found by its name,
 * the group's flags are brought into line, and the frame is set before an event is published. A
 * typed direction comes in through OnDirectionTyped instead, and a ready frame through SetAxis.
 * The group may not be found, so its values are reached through accessors that accept an empty
 * entry.
 */
#include "interaction/tools/HevKrUIDlgDirectionContext.h"

#include <cmath>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/document/HevKrCPlanesManager.h"

namespace {

// The order must match the Value enum: BindGroup stores each value under its index here, and
// UpdateDepFromUI turns a name back into the same index. u"SetAX", for example, stands at 7, which
// is kSetAX.
const char16_t* const kDirectionValueNames[HevKrUIDlgDirectionContext::kValueCount] = {
    u"Grid", u"SetX", u"SetY", u"SetZ", u"SetC", u"SetV", u"SetCPlane", u"SetAX", u"SetAY", u"SetAZ", u"SetNormal",
    u"IsNormal", u"VDep", u"LightManip", u"Custom", u"EditComponents"};

}  // namespace

HevKrUIDlgDirectionContext::HevKrUIDlgDirectionContext(HevKrUIList* parent, const HevKrString& name, int entryFlags,
                                                       const HevKrWString& groupPrefix)
    : HevKrUIContextMenuFrame(parent, name), m_entryFlags(entryFlags) {
    // The name must be complete before BindGroup runs, because the group is looked up by it. A
    // prefix of u"Abc" would give u"AbcGeoCtl".
    m_groupName = groupPrefix;
    m_groupName.Append(HevKrWString(u"GeoCtl"));
    m_directionWindow = HevKrMakeRef<HevKrUIDlgEditToolDirWindow>();
    BindGroup();
    SetMessageTable("HevKrEditPlaneTool");
    AddCommandEntry("EditComponents", HevKrWString(u"EditComponents"));
    AddCommandEntry("SetX", HevKrWString(u"SetX"));
    AddCommandEntry("SetY", HevKrWString(u"SetY"));
    AddCommandEntry("SetZ", HevKrWString(u"SetZ"));
    AddCommandEntry("SetV", HevKrWString(u"SetV"));
    AddCommandEntry("SetCPlane", HevKrWString(u"SetCPlane"));
    // The flags are bits and can be combined: 5 adds the normal entry (1) and the light entry (4),
    // but neither VDep (2) nor the custom group (8).
    if ((entryFlags & kNormalEntry) != 0) {
        AddCommandEntry("Normal", HevKrWString(u"SetNormal"));
    }
    if ((entryFlags & kVDepEntry) != 0) {
        AddCheckEntry("Frame.VDep", HevKrWString(u"VDep"));
    }
    if ((entryFlags & kCustomGroup) != 0) {
        AddSeparator();
        AddRadioGroup("Frame.VDep", HevKrWString(u"Custom"));
    }
    if ((entryFlags & kLightManipEntry) != 0) {
        AddCheckEntry("Frame.LightManip", HevKrWString(u"LightManip"));
    }
    SetPlainKeys(true);
    InitFromParameter();
    Subscribe(m_directionWindow.Get(), HevKrParModifyEvent(), &HevKrUIDlgDirectionContext::OnDirectionTyped, 0);
}

HevKrUIDlgDirectionContext::~HevKrUIDlgDirectionContext() = default;

void HevKrUIDlgDirectionContext::BindGroup() {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(m_groupName, found, -1);
    auto* group = dynamic_cast<HevKrParList*>(found.Get());
    // Also covers a parameter that was found but is not a list. The earlier binding, if there is
    // one, stays as it was.
    if (group == nullptr) {
        return;
    }
    m_group = HevKrRefPtr<HevKrParList>(group);
    for (int i = 0; i < kValueCount; ++i) {
        m_values[i] = group->GetValue(HevKrWString(kDirectionValueNames[i]));
    }
    // Subscribing again to the same group adds nothing.
    UnsubscribeEvent(group, HevKrParUIUpdateDepFromUI());
    Subscribe(group, HevKrParUIUpdateDepFromUI(), &HevKrUIDlgDirectionContext::OnGroupChanged, 0);
}

HevKrParValue* HevKrUIDlgDirectionContext::GetGroupValue(int index) const {
    return index >= 0 && index < kValueCount ? m_values[index].Get() : nullptr;
}

// A value that is not bound reads as false, and the two setters below skip it, so callers need not
// test for a group.
bool HevKrUIDlgDirectionContext::GetBool(int index) const {
    return m_values[index] && m_values[index]->GetBool();
}

void HevKrUIDlgDirectionContext::SetBool(int index, bool value) {
    if (m_values[index]) {
        m_values[index]->SetBool(value);
    }
}

void HevKrUIDlgDirectionContext::SetInt(int index, int value) {
    if (m_values[index]) {
        m_values[index]->SetInt(value);
    }
}

void HevKrUIDlgDirectionContext::Disconnect() {
    RemoveAllListeners();
    HevKrUIContextMenuFrame::Disconnect();
}

void HevKrUIDlgDirectionContext::OnGroupChanged(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int) {
    if (!m_group) {
        return;
    }
    // Handling a choice publishes events, and a listener may drop the last reference to this
    // object or bind another group. Both are held until the loop ends.
    const HevKrRefPtr<HevKrUIDlgDirectionContext> keep(this);
    const HevKrRefPtr<HevKrParList> group = m_group;
    for (int i = 0; i < group->GetChildCount(); ++i) {
        HevKrRefPtr<HevKrParBase> child(group->GetChildAt(i));
        if (child && child->IsModified()) {
            UpdateDepFromUI(child.Get(), 0, 0, false, -1);
            // Cleared only after the choice was handled. Otherwise the next notification would
            // apply the same choice again, and a toggle such as VDep would flip back.
            child->ClearModified();
        }
    }
}

void HevKrUIDlgDirectionContext::SetAxes(const Krx3DVector& x, const Krx3DVector& y, const Krx3DVector& z) {
    m_frame.SetAxes(x, y, z);
}

void HevKrUIDlgDirectionContext::OnDirectionTyped(HevKrParModifyEvent&, HevKrEventSender&, int) {
    Krx3DVector v;
    m_directionWindow->GetDirection(v);
    // Written as a negated test so that a NaN length is turned away too; an infinite one is caught
    // by the second part.
    const double length = v.Length();
    if (!(length > 0.0) || !std::isfinite(length)) {
        // A zero direction gives no frame: the frame stays as it was.
        return;
    }
    v = v * (1.0 / length);
    Krx3DVector oldX, oldY, oldZ;
    m_frame.GetAxes(oldX, oldY, oldZ);
    // The new X axis is square to both the old Y axis and the new direction, which keeps Y as
    // close to its old place as it can be. With old Y (0,1,0) and v (1,0,0), x becomes (0,0,-1)
    // and y comes out as (0,1,0) again.
    Krx3DVector x = oldY.Cross(v);
    if (x.Length() < 1e-9) {
        // Typed along the old Y axis: the old Z axis, which is then across
        // the new direction, gives the X axis instead.
        x = oldZ.Cross(v);
    }
    // The cross product is shorter than 1 unless its inputs are perpendicular. Once x has unit
    // length, y needs no scaling, since v and x are perpendicular unit vectors.
    x = x * (1.0 / x.Length());
    const Krx3DVector y = v.Cross(x);
    SetAxes(x, y, v);
    Publish(HevKrUI3DPlaneModifyEvent(), 0);
}

// Writes the "no custom choice" index to both the member and the group, so that a standard choice
// leaves no custom entry selected.
void HevKrUIDlgDirectionContext::ResetCustom() {
    m_customIndex = m_noCustom;
    SetInt(kCustom, m_noCustom);
}

void HevKrUIDlgDirectionContext::UpdateDepFromUI(HevKrParBase* parameter, int, int, bool, int) {
    if (parameter == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUIDlgDirectionContext> keep(this);
    int which = -1;
    for (int i = 0; i < kValueCount; ++i) {
        if (parameter->GetName() == HevKrWString(kDirectionValueNames[i])) {
            which = i;
            break;
        }
    }
    // Cleared for every parameter, so a listener sees a nonzero kind only while one of the axis
    // system choices is being published.
    m_axisKind = 0;
    switch (which) {
    case kSetX:
    case kSetY:
    case kSetZ:
        SetBool(kIsNormal, false);
        ResetCustom();
        // The chosen model axis becomes the frame's Z axis, and the other two follow in cyclic
        // order, which keeps each frame right-handed: for X, (0,1,0) x (0,0,1) = (1,0,0).
        if (which == kSetX) {
            SetAxes(Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0));
        } else if (which == kSetY) {
            SetAxes(Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
        } else {
            SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
        }
        InitFromParameter();
        break;
    case kSetC: {
        SetBool(kIsNormal, false);
        ResetCustom();
        InitFromParameter();
        HevKrCurrentCompass().GetAxis(m_frame);
        break;
    }
    case kSetV: {
        SetBool(kIsNormal, false);
        ResetCustom();
        InitFromParameter();
        Krx3DAxis view;
        HevKrCurrentView().GetViewAxis(view);
        Krx3DVector x, y, z;
        view.GetAxes(x, y, z);
        SetAxes(x, y, z);
        break;
    }
    case kSetCPlane: {
        SetBool(kIsNormal, false);
        ResetCustom();
        InitFromParameter();
        HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
        KrxMatPlane plane;
        // When there is no current plane to read, a default constructed one supplies the axes.
        if (!planes.GetPlane(planes.GetCurrentIndex(), plane)) {
            plane = KrxMatPlane();
        }
        // Assigning the plane replaces the whole frame, so the origin is saved first and put back:
        // only the orientation is taken from the construction plane.
        Krx3DPoint origin;
        m_frame.GetOrigin(origin);
        m_frame = Krx3DAxis(plane);
        m_frame.SetOrigin(origin);
        break;
    }
    case kSetAX:
    case kSetAY:
    case kSetAZ: {
        SetBool(kIsNormal, false);
        // Gives 1, 2 or 3 for SetAX, SetAY and SetAZ; this relies on the three being neighbours in
        // the enum.
        m_axisKind = which - kSetAX + 1;
        ResetCustom();
        InitFromParameter();
        Krx3DAxis system;
        if (!HevKrCurrentAxis().GetAxis(system)) {
            system = Krx3DAxis();
        }
        Krx3DVector ax, ay, az;
        system.GetAxes(ax, ay, az);
        // Same cyclic scheme as for the model axes, with the system's own axes: SetAX takes ay,
        // az, ax as X, Y, Z.
        if (which == kSetAX) {
            SetAxes(ay, az, ax);
        } else if (which == kSetAY) {
            SetAxes(az, ax, ay);
        } else {
            SetAxes(ax, ay, az);
        }
        // Published here, and not at the end of the method, because listeners can read GetAxisKind
        // only until it is reset on the next line. The return then avoids a second event.
        Publish(HevKrUI3DPlaneModifyEvent(), 0);
        m_axisKind = 0;
        return;
    }
    case kSetNormal:
        SetBool(kIsNormal, true);
        ResetCustom();
        // A direction typed by hand no longer applies once the surface normal is chosen. Hiding
        // the window also makes its next direction the one that Cancel restores.
        m_directionWindow->Show(false);
        InitFromParameter();
        break;
    case kVDep:
        m_vdep = !m_vdep;
        break;
    case kLightManip:
        m_lightManip = !m_lightManip;
        break;
    case kEditComponents:
        SetBool(kIsNormal, false);
        ResetCustom();
        InitFromParameter();
        EditDirection();
        break;
    case kCustom:
        // Without a bound value the last index is kept. Listeners get the custom event with the
        // index in place of the plane event.
        m_customIndex = m_values[kCustom] ? m_values[kCustom]->GetInt() : m_customIndex;
        Publish(HevKrUI3DPlaneCustomEvent(m_customIndex), 0);
        return;
    // Names without a case, among them Grid and IsNormal, change no frame and publish nothing.
    default:
        return;
    }
    Publish(HevKrUI3DPlaneModifyEvent(), 0);
}

void HevKrUIDlgDirectionContext::SetAxis(const Krx3DAxis& frame, bool isNormal, bool notify) {
    m_frame = frame;
    SetBool(kIsNormal, isNormal);
    UpdateDirectionWindow();
    if (notify) {
        Publish(HevKrParModifyEvent(false, -1), 0);
    }
}

void HevKrUIDlgDirectionContext::SetCustomIndex(int index) {
    // Any index other than the "no custom" one counts as a normal choice. With m_noCustom at -1,
    // index 2 turns IsNormal on and -1 turns it off.
    SetBool(kIsNormal, index != m_noCustom);
    const int previous = m_customIndex;
    m_customIndex = index;
    SetInt(kCustom, index);
    InitFromParameter();
    // Setting the same index again refreshes the group and the menu but sends no event.
    if (index != previous) {
        Publish(HevKrUI3DPlaneCustomEvent(index), 0);
    }
}

void HevKrUIDlgDirectionContext::SetGrid(bool on) {
    SetBool(kGrid, on);
    InitFromParameter();
    Publish(HevKrParModifyEvent(false, -1), 0);
}

void HevKrUIDlgDirectionContext::SetLightManip(bool on) {
    // The state is held twice, in the group for the dialog and in the member for
    // IsLightManipActive, so both are written together.
    SetBool(kLightManip, on);
    m_lightManip = on;
    InitFromParameter();
}

void HevKrUIDlgDirectionContext::SetVDep(bool on) {
    SetBool(kVDep, on);
    m_vdep = on;
    InitFromParameter();
}

void HevKrUIDlgDirectionContext::SetEntriesEnabled(bool enabled) {
    for (int i : {kSetX, kSetY, kSetZ, kSetC, kSetV, kSetCPlane, kSetAX, kSetAY, kSetAZ, kVDep, kSetNormal}) {
        // The cast gives null for an empty entry as well as for a value of another type, and both
        // are skipped.
        if (auto* ui = dynamic_cast<HevKrParUIValue*>(m_values[i].Get())) {
            ui->SetEnabled(enabled);
        }
    }
    InitFromParameter();
}

bool HevKrUIDlgDirectionContext::GetAxis(Krx3DAxis& frame) const {
    // The frame is filled in whatever the answer is.
    frame = m_frame;
    return GetBool(kIsNormal);
}

bool HevKrUIDlgDirectionContext::IsGridOn() const { return GetBool(kGrid); }

bool HevKrUIDlgDirectionContext::IsLightManipActive() const { return m_lightManip && !GetBool(kGrid); }

void HevKrUIDlgDirectionContext::EditDirection() {
    // The window is loaded before it is shown; if it was closed before, this also records the
    // direction that its Cancel goes back to.
    UpdateDirectionWindow();
    m_directionWindow->Show(true);
}

void HevKrUIDlgDirectionContext::UpdateDirectionWindow() {
    Krx3DVector z;
    m_frame.GetZAxis(z);
    m_directionWindow->SetDirection(z);
}

void HevKrUIDlgDirectionContext::AddCustomEntry(int index, const HevKrWString& text) {
    // Without the flag the constructor added no radio group for the choice to belong to.
    if ((m_entryFlags & kCustomGroup) != 0) {
        AddRadioChoice(text, index);
    }
}
