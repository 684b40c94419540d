/*
 * A menu choice arrives here as a parameter, is matched by name to an index, and that index
 * selects what happens to a private copy of the tool's frame. Orientation commands rewrite the
 * copy and publish a modify event, while freeze and creation commands leave it as it is and
 * publish an event of their own. The tool feeds the copy through SetPlane and can read the result
 * back with GetPlane. The name table, the Command enum and the parameter array share one index,
 * which ties lookup, enabling and dispatch together.
 */
#include "interaction/tools/HevKrUIPlaneToolContext.h"

#include <cmath>
#include <string>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/document/HevKrCPlanesManager.h"

namespace {

// The order must match the Command enum, because an index found here is used directly as a command
// and as an index into m_values. The array size is fixed by kCommandCount, so a forgotten name
// would leave a null pointer at the end that the loops below would read.
const char16_t* const kPlaneContextNames[HevKrUIPlaneToolContext::kCommandCount] = {
    u"PlaneFreeze", u"CreatePlaneExplicit", u"CreateAxisExplicit", u"CreateAxisSystemExplicit",
    u"CreatePointExplicit", u"CreatePlaneImplicit", u"SetX", u"SetY", u"SetZ", u"SetC", u"SetV", u"SetTrace",
    u"SetCPlane", u"SetAX", u"SetAY", u"SetAZ", u"Normal"};

// A unit vector; a zero one becomes (1, 0, 0).
Krx3DVector UnitOr100(const Krx3DVector& v) {
    // Cross products of parallel axes give a zero vector, which has no direction to scale to. The
    // negated comparison also catches NaN, and the finite test catches an overflowed length. An
    // ordinary vector is scaled: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    const double length = v.Length();
    if (!(length > 0.0) || !std::isfinite(length)) {
        return Krx3DVector(1.0, 0.0, 0.0);
    }
    return v * (1.0 / length);
}

// Each UTF-16 unit is cut down to one char, so this suits ASCII text only, which the command names
// are.
HevKrString Narrow(const char16_t* text) {
    std::string s;
    for (const char16_t* c = text; *c != 0; ++c) {
        s.push_back(static_cast<char>(*c));
    }
    return HevKrString(s.c_str());
}

}  // namespace

HevKrUIPlaneToolContext::HevKrUIPlaneToolContext(HevKrUIList* parentMenu, const HevKrString& name, int unused,
                                                 bool normalEntry)
    : HevKrUIContextMenuFrame(parentMenu, name), m_normalEntry(normalEntry) {
    (void)unused;
    // Every command gets a parameter, even one without a menu entry such as SetC or SetAX, so it
    // can still be found by name and dispatched. SetEnabled and SetFreezeState use these pointers
    // without a null test and rely on this loop having run.
    for (int i = 0; i < kCommandCount; ++i) {
        m_values[i] = HevKrMakeRef<HevKrParUIValue>(HevKrWString(kPlaneContextNames[i]), HevKrParKindBool);
        m_values[i]->SetBool(false);
    }
    SetMessageTable("HevKrEditPlaneTool");
    for (const char16_t* entry : {u"SetX", u"SetY", u"SetZ", u"SetCPlane", u"SetV", u"SetTrace"}) {
        AddCommandEntry(Narrow(entry), HevKrWString(entry));
    }
    // The flag decides only about the menu entry; the "Normal" parameter exists either way.
    if (m_normalEntry) {
        AddCommandEntry("Normal", HevKrWString(u"Normal"));
    }
    AddCommandEntry("CreatePlaneExplicit", HevKrWString(u"CreatePlaneExplicit"));
    InitFromParameter();
}

HevKrUIPlaneToolContext::~HevKrUIPlaneToolContext() = default;

HevKrParUIValue* HevKrUIPlaneToolContext::GetCommandValue(int command) const {
    return command >= 0 && command < kCommandCount ? m_values[command].Get() : nullptr;
}

void HevKrUIPlaneToolContext::FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) {
    (void)index;
    // The search is by exact name, and a miss leaves out untouched, so the caller can tell a miss
    // only by what it put there before.
    for (int i = 0; i < kCommandCount; ++i) {
        if (name == HevKrWString(kPlaneContextNames[i])) {
            out = HevKrRefPtr<HevKrParBase>(m_values[i].Get());
            return;
        }
    }
}

void HevKrUIPlaneToolContext::Disconnect() {
    // Listeners are dropped before the base class disconnects, so nothing published during that
    // step can reach them.
    RemoveAllListeners();
    HevKrUIContextMenuFrame::Disconnect();
}

// Passing notify as false lets the tool update the copy without getting an event back for its own
// change. Both fields are stored before publishing, so a listener that calls GetPlane sees the new
// state.
void HevKrUIPlaneToolContext::SetPlane(const Krx3DAxis& frame, bool normal, bool notify) {
    m_frame = frame;
    m_normal = normal;
    if (notify) {
        Publish(HevKrParModifyEvent(false, -1), 0);
    }
}

bool HevKrUIPlaneToolContext::GetPlane(Krx3DAxis& frame) const {
    frame = m_frame;
    return m_normal;
}

// There is no range check; command must be a valid Command below kCommandCount.
void HevKrUIPlaneToolContext::SetEnabled(int command, bool enabled) { m_values[command]->SetEnabled(enabled); }

void HevKrUIPlaneToolContext::SetOrientationEnabled(bool enabled) {
    // Only the orientation commands and Normal are switched; freeze and the creation commands keep
    // their state. The menu is refreshed once, after the whole group has changed.
    for (int c : {kSetX, kSetY, kSetZ, kSetC, kSetV, kSetTrace, kSetCPlane, kSetAX, kSetAY, kSetAZ, kNormal}) {
        SetEnabled(c, enabled);
    }
    InitFromParameter();
}

void HevKrUIPlaneToolContext::SetImplicitPlaneEnabled(bool enabled) {
    SetEnabled(kCreatePlaneImplicit, enabled);
    InitFromParameter();
}

void HevKrUIPlaneToolContext::SetFreezeState(bool frozen) {
    // This is the one place that changes m_frozen. Choosing the freeze command merely publishes
    // the wanted state, and the tool confirms it by calling back here.
    m_frozen = frozen;
    m_values[kPlaneFreeze]->SetBool(frozen);
    InitFromParameter();
}

void HevKrUIPlaneToolContext::PublishModify() { Publish(HevKrUI3DPlaneModifyEvent(), 0); }

void HevKrUIPlaneToolContext::UpdateDepFromUI(HevKrParBase* parameter, int, int, bool, int) {
    if (parameter == nullptr) {
        return;
    }
    // A listener may release this frame while an event is being published, so a reference is held
    // until the method returns.
    const HevKrRefPtr<HevKrUIPlaneToolContext> keep(this);
    int command = -1;
    for (int i = 0; i < kCommandCount; ++i) {
        // Matching goes by name and not by pointer, so another parameter object carrying a
        // command's name triggers it too. An unknown name leaves -1, which ends in the default
        // case without an event.
        if (parameter->GetName() == HevKrWString(kPlaneContextNames[i])) {
            command = i;
            break;
        }
    }
    Krx3DVector x, y, z;
    // The axes are read before any case changes the frame, because SetV builds on the old y axis
    // and SetTrace on the old z axis.
    m_frame.GetAxes(x, y, z);
    switch (command) {
    case kPlaneFreeze:
        Publish(HevKrUI3DPlaneFreezeEvent(m_values[kPlaneFreeze]->GetBool()), 0);
        return;
    case kCreatePlaneExplicit:
    case kCreatePlaneImplicit:
        m_normal = false;
        Publish(HevKrUI3DPlaneCreateEvent(command == kCreatePlaneExplicit), 0);
        return;
    case kCreateAxisSystemExplicit:
        m_normal = false;
        Publish(HevKrUI3DAxisSystemCreateEvent(), 0);
        return;
    case kCreateAxisExplicit:
        m_normal = false;
        Publish(HevKrUI3DAxisCreateEvent(), 0);
        return;
    case kCreatePointExplicit:
        m_normal = false;
        Publish(HevKrUI3DPointCreateEvent(), 0);
        return;
    case kSetX:
        m_normal = false;
        // The axes are rotated cyclically so that the frame's z axis points along model X and the
        // system stays right-handed: (0,1,0) x (0,0,1) = (1,0,0). SetY and SetZ follow the same
        // pattern.
        m_frame.SetAxes(Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0));
        break;
    case kSetY:
        m_normal = false;
        m_frame.SetAxes(Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
        break;
    case kSetZ:
        m_normal = false;
        m_frame.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
        break;
    case kSetC: {
        m_normal = false;
        HevKrCurrentCompass compass;
        compass.GetAxis(m_frame);
        break;
    }
    case kSetV: {
        m_normal = false;
        Krx3DAxis view;
        HevKrCurrentView().GetViewAxis(view);
        Krx3DVector v;
        view.GetZAxis(v);
        // The view's z axis becomes the frame's z axis, and the old y axis is kept as closely as
        // possible. With y = (0,1,0) and v = (0,0,1), newX is (1,0,0) and newY is (0,1,0). If y is
        // parallel to v the cross product vanishes and newX falls back to (1,0,0).
        const Krx3DVector newX = UnitOr100(y.Cross(v));
        const Krx3DVector newY = UnitOr100(v.Cross(newX));
        m_frame.SetAxes(newX, newY, v);
        break;
    }
    case kSetTrace: {
        m_normal = false;
        KrxMatPlane plane;
        HevKrCurrentView().GetViewPlane(plane);
        Krx3DVector n;
        plane.GetNormal(n);
        // The new z axis lies in the view plane at right angles to the old z axis, which becomes
        // the new x axis. For n = (0,0,1) and z = (1,0,0), a is (0,1,0) and b is (0,0,-1), a
        // right-handed set in the order z, b, a.
        const Krx3DVector a = UnitOr100(n.Cross(z));
        const Krx3DVector b = UnitOr100(a.Cross(z));
        m_frame.SetAxes(z, b, a);
        break;
    }
    case kSetCPlane: {
        m_normal = false;
        HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
        KrxMatPlane plane;
        // Without a current construction plane a default-constructed one is used, so the command
        // still sets a frame and publishes.
        if (!planes.GetPlane(planes.GetCurrentIndex(), plane)) {
            plane = KrxMatPlane();
        }
        m_frame = Krx3DAxis(plane);
        break;
    }
    case kSetAX:
    case kSetAY:
    case kSetAZ: {
        Krx3DAxis system;
        if (!HevKrCurrentAxis().GetAxis(system)) {
            system = Krx3DAxis();
        }
        Krx3DVector ax, ay, az;
        system.GetAxes(ax, ay, az);
        // The same cyclic order as for the model axes puts the chosen axis of the system last, as
        // the frame's z axis.
        if (command == kSetAX) {
            m_frame.SetAxes(ay, az, ax);
        } else if (command == kSetAY) {
            m_frame.SetAxes(az, ax, ay);
        } else {
            m_frame.SetAxes(ax, ay, az);
        }
        break;
    }
    case kNormal:
        // Only the flag changes; the frame copy stays, and a later orientation or creation command
        // clears the flag again.
        m_normal = true;
        break;
    default:
        return;
    }
    PublishModify();
}
