/*
 * Runs the drag steps of a tool's handles through six filters at fixed positions, and keeps the
 * tool's setting handles, context menu and edited frame. A step enters HandleDrag, which first
 * reads the Ctrl and Shift bits, then records start frames in state 1 or chains the filters in the
 * later states; the handle is then dragged to the result. Setting values arrive through the
 * OnSupport methods, whose index picks the filter setter. Colour, cursor, menu and drawing mode
 * are passed on by walking the child list, so they reach just the handles present at that moment.
 * The mouse-input count and the special vertex snapping mode are shared by all tools of the
 * process.
 */
#include "interaction/tools/HevKrUI3DTool.h"

#include <cmath>
#include <utility>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"

#include "interaction/handles/HevKrUI3DHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "model/document/HevKrGeoFeature.h"

namespace {

// The setting names and support kinds of the eight filter settings.
struct SettingSpec {
    const char* name;
    int kind;
};
// The rows follow the order of the Setting enum, because BindSetting indexes them with it. The
// kinds match the callback that handles the index: OnSupportBool takes the 0 rows, OnSupportInt
// the 1 row, OnSupportDouble the 2 rows.
const SettingSpec kSettings[8] = {{"AAttenuationSwitch", 0}, {"AAttenuationFactor", 2}, {"AStaticSwitch", 0},
                                  {"AStaticValue", 2},       {"AStaticDirection", 1},   {"ADiscreteSwitch", 0},
                                  {"ASpecialVertexSnapping", 0}, {"AVertexSnapRadius", 2}};

int g_mouseInputUsers = 0;
int g_specialVertexSnappingMode = 0;
// The function-local static is built on first use, so a switch can be installed even during the
// static initialisation of another file.
std::function<void(bool)>& MouseInputSwitch() {
    static std::function<void(bool)> listenerSwitch;
    return listenerSwitch;
}

bool InNormalGroup(int mode) { return mode == 3 || mode == 5 || mode == 7; }

// 0.01 degree.
const double kFrameAngle = 0.00017453292519943296;

// A vector of practically no length gives 0, which HasToolFrameChanged reads as unchanged. The
// cosine is clamped because rounding can push it just past 1 or -1, where acos gives NaN; NaN
// compares false with any limit, so opposite axes could then pass for equal ones.
double AngleBetween(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length(), lb = b.Length();
    if (la < 1e-300 || lb < 1e-300) {
        return 0.0;
    }
    double c = a.Dot(b) / (la * lb);
    c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
    return std::acos(c);
}

Krx3DVector AxisZ(const Krx3DAxis& frame) {
    Krx3DVector v;
    frame.GetZAxis(v);
    return v;
}

Krx3DVector AxisX(const Krx3DAxis& frame) {
    Krx3DVector v;
    frame.GetXAxis(v);
    return v;
}

Krx3DPoint Origin(const Krx3DAxis& frame) {
    Krx3DPoint p;
    frame.GetOrigin(p);
    return p;
}

}  // namespace

HevKrUI3DTool::HevKrUI3DTool(const HevKrString& name, int kind, int fixedSizeMode)
    : HevKrUIList(name), m_container(HevKrMakeRef<HevKrUI3DToolCont>(fixedSizeMode, true)) {
    SetKindValue(kind);
    // The positions are a contract: the setters cast by them without a check, and ApplyFilters
    // runs the filters in this order.
    m_filters[0] = HevKrMakeRef<HevKrUI3DDiscreteFilter>();
    m_filters[1] = HevKrMakeRef<HevKrUI3DStaticFilter>();
    m_filters[2] = HevKrMakeRef<HevKrUI3DGeoFilter>();
    m_filters[3] = HevKrMakeRef<HevKrUI3DGeoDirFilter>();
    m_filters[4] = HevKrMakeRef<HevKrUI3DAttenuationFilter>();
    m_filters[5] = HevKrMakeRef<HevKrUI3DStepFilter>();
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        const HevKrWString group(u"UI3DToolConfig");
        if (HevKrRefPtr<HevKrParList> config = options->GetOptionGroup(group)) {
            m_cursorType = config->GetInt(HevKrWString(u"UI3DToolCursorType"));
        }
    }
}

HevKrUI3DTool::~HevKrUI3DTool() = default;

HevKrUI3DFilter* HevKrUI3DTool::GetFilter(int position) const {
    return position >= 0 && position < 6 ? m_filters[position].Get() : nullptr;
}

bool HevKrUI3DTool::HandleDrag(HevKrUI3DFilterHandle* h, Krx3DAxis& frame, int& state, int m) {
    const bool ctrl = (m & 1) != 0;
    bool ctrlSnapping = true;
    if (ctrl && !m_attenuationByKeyOn && m_attenuationByKeyAllowed) {
        // The filter's start becomes the frame at which Ctrl was first seen, so Ctrl pressed
        // midway attenuates from there and not from the start of the drag.
        m_filters[4]->SetStartAxis(frame);
        SetAttenuationSwitch(true);
        m_attenuationByKeyOn = true;
    } else {
        // Letting go of Ctrl midway leaves attenuation on until the end step. The flag keeps this
        // branch from switching off attenuation that came from the setting alone.
        if (state == 3 && m_attenuationByKeyOn) {
            SetAttenuationSwitch(false);
            m_attenuationByKeyOn = false;
        }
        // Both paths leave ctrlSnapping equal to ctrl, so a single Ctrl press can start
        // attenuation and snapping in the same step.
        ctrlSnapping = ctrl;
    }
    auto startSnapping = [&](int snapState) {
        // Both geometry filters get the current frame as their start before SetGeoSnap enables
        // them, so snapping is measured from where the key was pressed.
        m_filters[2]->SetStartAxis(frame);
        m_filters[3]->SetStartAxis(frame);
        if (h != nullptr) {
            h->SetSnapState(snapState);
        }
        SetGeoSnap(true);
        m_snappingByKeyOn = true;
    };
    if (ctrlSnapping && !m_snappingByKeyOn && m_snappingByKeyAllowed && !m_fixedSnapObjects &&
        (state == 2 || !m_snapByKeyOnlyWhileDragging)) {
        startSnapping(-1);
    }
    const int k = m & 3;
    // While snapping is on, the state follows the keys: Ctrl alone gives -1, Shift alone 1, both
    // 2. With no key held the last state stays.
    if (k != 0 && m_snappingByKeyOn && m_snappingByKeyAllowed && !m_fixedSnapObjects && h != nullptr) {
        h->SetSnapState(k == 1 ? -1 : (k == 2 ? 1 : 2));
    }
    // Skipped when Ctrl has just started snapping above, so the state 2 set for both keys is not
    // overwritten with 1. Shift does not look at m_snapByKeyOnlyWhileDragging.
    if ((m & 2) != 0 && !m_snappingByKeyOn && m_snappingByKeyAllowed && m_snapByShiftAllowed &&
        !m_fixedSnapObjects) {
        startSnapping(1);
    }
    if (state == 3) {
        // Snapping by key ends before the last pass, so the end step meets the geometry filters
        // already disabled.
        if (m_snappingByKeyOn) {
            SetGeoSnap(false);
            m_snappingByKeyOn = false;
        }
        ApplyFilters(h, frame, state, m);
    } else if (state == 1) {
        // A start step only records the frame. ApplyFilters is not called, so the snap marks keep
        // their values from the step before.
        StartFilters(frame);
    } else if (state != 0) {
        ApplyFilters(h, frame, state, m);
    }
    // Comes after the filters, so that the container follows the filtered frame and not the raw
    // input.
    if (m_followDrags) {
        m_container->SetFrame(frame);
        m_container->Redraw();
    }
    return true;
}

// The filters form a chain: each one gets the frame left by those before it, and "applied" tells
// it whether an earlier one took effect. If filters 0 and 1 both apply, filter 1 works on the
// frame already stepped by filter 0. Reordering them changes the result.
void HevKrUI3DTool::ApplyFilters(HevKrUI3DFilterHandle* h, Krx3DAxis& frame, int& state, int m) {
    // Cleared before the null test, so that a step without a handle drops the old marks too.
    m_directionSnapped = false;
    m_vertexSnapped = false;
    if (h == nullptr) {
        return;
    }
    bool applied = false;
    for (int i = 0; i < 6; ++i) {
        HevKrUI3DFilter& f = *m_filters[i];
        f.SetHandleContext(h, m, applied);
        f.SetCurrentAxis(frame);
        bool changed = false;
        if (f.Apply(state, m, changed)) {
            if (i == HevKrUI3DFilter::kGeo) {
                // The index is not reset by later steps, so it belongs to the current step only
                // while m_vertexSnapped is true. The cast relies on kGeo being the position of the
                // geometry filter in m_filters.
                m_snappedIndex = static_cast<HevKrUI3DGeoFilter&>(f).GetSnappedIndex();
                m_vertexSnapped = true;
            }
            f.GetResultAxis(frame);
            if (changed) {
                m_toolFrame = frame;
                m_toolFrameChanged = true;
            }
            if (i == HevKrUI3DFilter::kGeoDir) {
                m_directionSnapped = true;
            }
            applied = true;
        }
    }
    // Runs even when no filter applied, so the handle's filter side still gets the frame of this
    // step.
    h->SetFrame(frame);
}

void HevKrUI3DTool::StartFilters(const Krx3DAxis& frame) {
    for (auto& f : m_filters) {
        f->SetStartAxis(frame);
    }
}

// The index alone decides; the name is not read. An index that belongs to a setting of another
// type is ignored, here and in the two methods below.
void HevKrUI3DTool::OnSupportBool(const HevKrWString&, bool value, int index) {
    switch (index) {
    case kAttenuationSwitch:
        SetAttenuationSwitch(value);
        break;
    case kStaticSwitch:
        SetStaticSwitch(value);
        break;
    case kDiscreteSwitch:
        SetDiscreteSwitch(value);
        break;
    case kSpecialVertexSnapping:
        SetSpecialVertexSnapping(value);
        break;
    default:
        break;
    }
}

void HevKrUI3DTool::OnSupportInt(const HevKrWString&, int value, int index) {
    if (index == kStaticDirection) {
        SetStaticDirection(value);
    }
}

void HevKrUI3DTool::OnSupportDouble(const HevKrWString&, double value, int index) {
    switch (index) {
    case kAttenuationFactor:
        SetAttenuationFactor(value);
        break;
    case kStaticValue:
        SetStaticValue(value);
        break;
    case kVertexSnapRadius:
        SetVertexSnapRadius(value);
        break;
    default:
        break;
    }
}

bool HevKrUI3DTool::IsStaticSwitchOn() const {
    const auto* f = dynamic_cast<const HevKrUI3DStaticFilter*>(m_filters[1].Get());
    return f != nullptr && f->IsEnabled();
}

// One value feeds two filters: 5 gives the static filter -5 and the discrete filter a step of 5,
// while -5 gives 5 and again a step of 5.
void HevKrUI3DTool::SetStaticValue(double value) {
    static_cast<HevKrUI3DStaticFilter&>(*m_filters[1]).SetValue(-value);
    static_cast<HevKrUI3DDiscreteFilter&>(*m_filters[0]).SetStep(std::fabs(value));
}

void HevKrUI3DTool::SetStaticDirection(int index) {
    static_cast<HevKrUI3DStaticFilter&>(*m_filters[1]).SetDirectionIndex(index);
}

void HevKrUI3DTool::SetAttenuationFactor(double factor) {
    static_cast<HevKrUI3DAttenuationFilter&>(*m_filters[4]).SetFactor(factor);
}

void HevKrUI3DTool::SetVertexSnapRadius(double radius) {
    static_cast<HevKrUI3DGeoFilter&>(*m_filters[2]).SetVertexSnapRadius(radius);
}

void HevKrUI3DTool::SetGeoSnap(bool on) {
    m_filters[2]->SetEnabled(on);
    m_filters[3]->SetEnabled(on);
    if (!on) {
        HideSnapMarkers();
        HideRepSnapMarkers();
    }
}

// With a null handle the inner call still updates the key state and the start frames, but
// ApplyFilters returns before any filter runs, so the frame stays as given.
bool HevKrUI3DTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    // The handle takes the filtered frame at every step, the start and
    // steps without a drag included (a fixed handle stays where it is).
    const bool result = HandleDrag(handle != nullptr ? handle->GetFilterHandle() : nullptr, frame, state, modifiers);
    if (handle != nullptr) {
        handle->DragTo(frame);
    }
    return result;
}

void HevKrUI3DTool::BindSetting(int index, const HevKrWString& parameterName) {
    if (index < 0 || index >= 8) {
        return;
    }
    m_settingNames[index] = parameterName;
    // The old handle leaves the child list first, so that the setting does not end up with two
    // children. The reference in m_settingHandles keeps it alive through RemoveChild, until the
    // assignment below.
    if (m_settingHandles[index]) {
        RemoveChild(m_settingHandles[index].Get());
    }
    m_settingHandles[index] = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString(kSettings[index].name),
                                                                   parameterName, kSettings[index].kind, index, true);
}

HevKrUI3DHandle* HevKrUI3DTool::GetSettingHandle(int index) const {
    return index >= 0 && index < 8 ? m_settingHandles[index].Get() : nullptr;
}

const HevKrWString& HevKrUI3DTool::GetSettingName(int index) const {
    // The result is a reference, so an index out of range needs an empty name that outlives the
    // call.
    static const HevKrWString none;
    return index >= 0 && index < 8 ? m_settingNames[index] : none;
}

void HevKrUI3DTool::UpdateHandleLayout(HevKrUI3DHandle*, int, int) {}
void HevKrUI3DTool::OnHandleEditState(HevKrUI3DHandle*, const HevKrUIEditState&) {}
void HevKrUI3DTool::OnHandleClick(HevKrUI3DHandle*) {}
void HevKrUI3DTool::ApplyToolAttr(HevKrParUIToolAttr*, HevKrUI3DHandle*) {}
void HevKrUI3DTool::ApplyTopoAttr(HevKrParUITopoAttr*, HevKrUI3DHandle*) {}
void HevKrUI3DTool::SetToolEnabled(bool, HevKrUI3DHandle*) {}
void HevKrUI3DTool::PlaceAuxHandles(bool) {}
void HevKrUI3DTool::Redraw() { m_container->Redraw(); }
void HevKrUI3DTool::OnSupportText(const HevKrWString&, const HevKrWString&, int) {}
void HevKrUI3DTool::OnSupportPoint(const HevKrWString&, const Krx3DPoint&, int) {}
void HevKrUI3DTool::OnSupportAxis(const HevKrWString&, const Krx3DPoint&, const Krx3DVector&, int) {}
void HevKrUI3DTool::OnSupportPlane(const HevKrWString&, const KrxMatPlane&, int) {}

// ---------------------------------------------------------------- handles

void HevKrUI3DTool::SetMoveMode(int mode) {
    // Going from 3 to 5 stays inside the group and just stores the mode; 0 to 3 passes true to the
    // handles, 7 to 0 passes false. The mode is stored first, so a handle that asks GetMoveMode
    // meanwhile gets the new one.
    const bool tell = InNormalGroup(mode) != InNormalGroup(m_moveMode);
    m_moveMode = mode;
    if (!tell) {
        return;
    }
    for (int i = 0; i < GetChildCount(); ++i) {
        auto* handle = dynamic_cast<HevKrUI3DHandle*>(GetChildAt(i));
        if (handle != nullptr && handle->followsMoveMode) {
            handle->SetAlternativeDrawable(InNormalGroup(mode));
        }
    }
}

void HevKrUI3DTool::SetHandleColor(int red, int green, int blue) {
    for (int i = 0; i < GetChildCount(); ++i) {
        if (auto* handle = dynamic_cast<HevKrUI3DHandle*>(GetChildAt(i))) {
            handle->SetRepColor(red, green, blue);
        }
    }
}

// Later calls return at once, so the handles must already be children at the first call; one added
// afterwards gets no cursor type from here.
void HevKrUI3DTool::ApplyCursorType() {
    if (m_cursorApplied) {
        return;
    }
    m_cursorApplied = true;
    for (int i = 0; i < GetChildCount(); ++i) {
        if (auto* handle = dynamic_cast<HevKrUI3DHandle*>(GetChildAt(i))) {
            handle->SetCursorMode(m_cursorType);
        }
    }
}

// ---------------------------------------------------------------- attached and visible

void HevKrUI3DTool::SetParent(HevKrUIList* parent) {
    HevKrUIList::SetParent(parent);
    // A null parent does not clear the flag: a tool that once had a parent still counts as
    // attached. The flag is set before Show, because showing the handles depends on it.
    if (parent != nullptr) {
        m_attached = true;
    }
    Show(IsVisible());
}

void HevKrUI3DTool::ApplyStoredVisibility() {
    m_attached = true;
    Show(IsVisible());
}

// ---------------------------------------------------------------- context menu

void HevKrUI3DTool::GetContextMenu(HevKrRefPtr<HevKrUIContextMenu>& out, const HevKrString& name) {
    if (!m_contextMenu) {
        HevKrString menuName = name;
        if (menuName.GetLength() == 0) {
            menuName = GetName();
            menuName += HevKrString("ContextMenu");
        }
        m_contextMenu = HevKrMakeRef<HevKrUIContextMenu>(this, menuName);
        // The handles are told only when the menu is made here; a call that finds a menu just
        // returns it.
        PassContextMenu();
    }
    out = m_contextMenu;
}

void HevKrUI3DTool::SetContextMenu(HevKrUIContextMenu* menu) {
    // The member takes the menu before SetParent is called on it. A null menu clears the member,
    // and the handles are then passed null.
    m_contextMenu = menu;
    if (menu != nullptr) {
        menu->SetParent(this);
    }
    PassContextMenu();
}

void HevKrUI3DTool::DropContextMenu() {
    if (!m_contextMenu) {
        return;
    }
    // Released first, because PassContextMenu reads the member and has to hand out null now.
    m_contextMenu.Reset();
    PassContextMenu();
}

void HevKrUI3DTool::PassContextMenu() {
    for (int i = 0; i < GetChildCount(); ++i) {
        auto* handle = dynamic_cast<HevKrUI3DHandle*>(GetChildAt(i));
        if (handle != nullptr) {
            HevKrRefPtr<HevKrUI3DHandleRep> rep;
            handle->GetRep(rep);
            // A handle without a drawable is skipped. It gets the menu only if this runs again
            // once the drawable exists.
            if (rep) {
                handle->SetContextMenu(m_contextMenu.Get());
            }
        }
    }
}

// ---------------------------------------------------------------- copies

void HevKrUI3DTool::CopyStateTo(HevKrUI3DTool* target) const {
    // Copying a tool onto itself would replace its own support handles with clones, so that case
    // returns early.
    if (target == nullptr || target == this) {
        return;
    }
    for (int i = 0; i < 8; ++i) {
        target->m_settingNames[i] = m_settingNames[i];
        const auto* support = dynamic_cast<const HevKrUI3DSupportHandle*>(m_settingHandles[i].Get());
        // Where this tool has no support handle, the target keeps its own one, although its
        // setting name has been overwritten.
        if (support != nullptr) {
            if (target->m_settingHandles[i]) {
                target->RemoveChild(target->m_settingHandles[i].Get());
            }
            target->m_settingHandles[i] = support->CloneForTool(target);
        }
    }
    for (int i = 0; i < 6; ++i) {
        target->m_filters[i]->Assign(*m_filters[i]);
    }
    if (m_contextMenu) {
        HevKrRefPtr<HevKrUIContextMenu> menu;
        // A target that already has a menu gets the items into that one, and the name passed here
        // is then unused.
        target->GetContextMenu(menu, m_contextMenu->GetName());
        m_contextMenu->CopyItemsTo(menu.Get());
    }
}

void HevKrUI3DTool::CopyFiltersFrom(const HevKrUI3DTool* other) {
    if (other == nullptr || other == this) {
        return;
    }
    for (int i = 0; i < 6; ++i) {
        m_filters[i]->AssignFrom(other->m_filters[i]);
    }
}

// ---------------------------------------------------------------- tool frame

void HevKrUI3DTool::SetToolFrame(const Krx3DAxis& frame) {
    if (m_toolFrameKept) {
        m_toolFrame = frame;
        m_toolFrameChanged = true;
    }
}

// The mark is cleared only when a difference is reported; a difference within the limits leaves it
// set, so the next call compares again. For kinds 4, 5 and 6 a shift or a turn about Z does not
// count. For kind 8 a shift of 0.002 counts, one of 0.0005 does not. The remaining kinds report no
// change.
bool HevKrUI3DTool::HasToolFrameChanged(const Krx3DAxis& frame) {
    if (!m_toolFrameKept || !m_toolFrameChanged) {
        return false;
    }
    bool changed = false;
    if (m_frameKind == 4 || m_frameKind == 5 || m_frameKind == 6) {
        changed = AngleBetween(AxisZ(frame), AxisZ(m_toolFrame)) > kFrameAngle;
    } else if (m_frameKind == 8 && !m_fixedGeometry) {
        changed = Origin(frame).DistanceTo(Origin(m_toolFrame)) > 0.001 ||
                  AngleBetween(AxisZ(frame), AxisZ(m_toolFrame)) > kFrameAngle ||
                  AngleBetween(AxisX(frame), AxisX(m_toolFrame)) > kFrameAngle;
    }
    if (changed) {
        m_toolFrameChanged = false;
    }
    return changed;
}

void HevKrUI3DTool::TakeFixedGeometry(HevKrBaseUnknown* geometry) {
    HevKrGeoFeature feature(geometry);
    // Once the flag is set, HasToolFrameChanged reports nothing for kind 8; kinds 4, 5 and 6 do
    // not look at it.
    m_fixedGeometry = feature.GetFlag();
}

// ---------------------------------------------------------------- class operations

void HevKrUI3DTool::ComputeBoundingSphere(const std::vector<Krx3DPoint>& points, Krx3DPoint& centre,
                                          double& radius) {
    if (points.empty()) {
        centre = Krx3DPoint();
        radius = 0.0;
        return;
    }
    double x = 0.0, y = 0.0, z = 0.0;
    for (const Krx3DPoint& p : points) {
        x += p.GetX();
        y += p.GetY();
        z += p.GetZ();
    }
    const double f = 1.0 / static_cast<double>(points.size());
    centre = Krx3DPoint(x * f, y * f, z * f);
    double largest = 0.0;
    for (const Krx3DPoint& p : points) {
        const double d = p.DistanceTo(centre);
        largest = d > largest ? d : largest;
    }
    radius = 1.1 * largest;
}

// Only the first user switches the listener on and only the last one switches it off, so calls
// with true and false must be paired. Switching off at count 0 still tells the host false, but the
// count does not go negative. The switch is tested before each call, because calling an empty
// std::function throws.
void HevKrUI3DTool::EnableMouseInput(bool on) {
    std::function<void(bool)>& listenerSwitch = MouseInputSwitch();
    if (on) {
        if (g_mouseInputUsers++ == 0 && listenerSwitch) {
            listenerSwitch(true);
        }
        return;
    }
    if (g_mouseInputUsers > 0) {
        --g_mouseInputUsers;
        if (g_mouseInputUsers == 0 && listenerSwitch) {
            listenerSwitch(false);
        }
    } else if (listenerSwitch) {
        listenerSwitch(false);
    }
}

int HevKrUI3DTool::GetMouseInputUserCount() { return g_mouseInputUsers; }

// Installing makes no call, whatever the count is. A host that wants to hear of the first user
// installs the switch before that user is counted.
void HevKrUI3DTool::SetMouseInputSwitch(std::function<void(bool)> listenerSwitch) {
    MouseInputSwitch() = std::move(listenerSwitch);
}

void HevKrUI3DTool::SetSpecialVertexSnappingMode(int mode) { g_specialVertexSnappingMode = mode; }

int HevKrUI3DTool::GetSpecialVertexSnappingMode() { return g_specialVertexSnappingMode; }

void HevKrUI3DTool::SetTextGroup(int group) {
    if (m_container) {
        m_container->SetTextGroup(group);
    }
}
