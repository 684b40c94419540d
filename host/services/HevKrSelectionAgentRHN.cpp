/*
 * Interactive selection in the host: a front agent takes selection requests and keyboard events,
 * and one process-wide worker runs the getters that fill the requested input with picked items.
 * The worker's StartSelection chooses a rectangle, point or object run, and the run blocks in its
 * getter, stores what was picked and cleans up. While a getter waits, OnKey can add items and
 * EndSelection can cancel it, so a run tests m_input again after its getter returns. m_input,
 * m_selecting, m_ending and the run depth counters are the state through which these nested calls
 * see each other.
 */
#include "host/services/HevKrSelectionAgentRHN.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "analysis/display/HevKrDisplayPrimitives.h"
#include "framework/HevKrEventHubs.h"
#include "host/services/HevKrSelectionGettersRHN.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDisplayServices.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrObjectStatus.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/win/win_api.h"

namespace {

// Holds a replacement clock; while it is empty, Now() reads the steady clock. As a function-local
// static it exists from the first use, so SetClock works before the worker has been made.
HevKrRhSelectionAgentImpl::Clock& ClockSlot() {
    static HevKrRhSelectionAgentImpl::Clock clock;
    return clock;
}

// Reads the state of the key at the moment of the call, not at the time of the click being
// handled. The mask keeps the "down now" bit and drops the others.
bool KeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }
bool ShiftDown() { return KeyDown(VK_SHIFT); }
bool CtrlDown() { return KeyDown(VK_CONTROL); }

void UnselectAllAndRedraw(bool redraw) {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->UnselectAll();
        if (redraw) {
            doc->Redraw();
        }
    }
}

void Redraw() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->Redraw();
    }
}

// Publishes an empty prompt: the prompt window shows the last text sent.
void ClearPromptMessage() { HevKrUserMessageDispatcher::Instance()->SendMessage(HevKrWString()); }

// The selection input behind a feature input (null for another input).
HevKrParUISelInfo* AsSelectionInput(HevKrFeatureInput* input) { return dynamic_cast<HevKrParUISelInfo*>(input); }

// Two different objects count as the same input when their ids match. A null on either side never
// matches, not even another null.
bool SameInput(const HevKrParUISelInfo* a, const HevKrParBase* b) {
    return a != nullptr && b != nullptr && (a == b || a->HasSameId(b));
}

void SetCursorScreenPoint(HevKrPickRequest& request) {
    // Preset to the origin, so a failed GetCursorPos gives the request a defined point instead of
    // stack contents.
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    request.SetScreenPoint(cursor.x, cursor.y);
}

// The mode the runs dispatch on: the rectangle, else the selection kind.
int ModeOf(const HevKrParUISelInfo& input) { return input.IsRectangleSelection() ? 5 : input.GetSelectionKind(); }

}  // namespace

// ---------------------------------------------------------------- worker

namespace {
// Lets Existing() answer whether there is a worker without creating one. It is set at the end of
// the constructor and cleared first in the destructor.
HevKrRhSelectionAgentImpl* g_worker = nullptr;
}  // namespace

HevKrRhSelectionAgentImpl& HevKrRhSelectionAgentImpl::Instance() {
    static HevKrRhSelectionAgentImpl worker;
    return worker;
}

HevKrRhSelectionAgentImpl* HevKrRhSelectionAgentImpl::Existing() { return g_worker; }

HevKrRhSelectionAgentImpl::HevKrRhSelectionAgentImpl()
    : m_feedback(HevKrDisplayRHN::Create()), m_pickRequest(std::make_unique<HevKrPickRequest>()) {
    // The fallback must be in place before the point getter is made, because the getter is given
    // the raw pointer to this conduit and draws into it.
    if (!m_feedback) {
        m_feedback = std::make_unique<HevKrHostDisplayRHN>();
    }
    m_pointGetter = std::make_unique<HevKrRhinoGetPoint>(m_feedback.get());
    m_feedbackColor = HevKrDisplayManagerAttributes::GetInstance().GetColor(16);
    m_pointGetter->SetColor(m_feedbackColor);
    g_worker = this;
}

HevKrRhSelectionAgentImpl::~HevKrRhSelectionAgentImpl() {
    g_worker = nullptr;
    // The getter draws into the conduit: it goes first.
    m_pointGetter.reset();
    m_feedback.reset();
}

void HevKrRhSelectionAgentImpl::SetClock(Clock clock) { ClockSlot() = std::move(clock); }

double HevKrRhSelectionAgentImpl::Now() const {
    if (ClockSlot()) {
        return ClockSlot()();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An input with a highlight colour of its own wins; the others, and the case of no input, use the
// colour read once in the constructor.
ON_Color HevKrRhSelectionAgentImpl::InputColor() const {
    if (m_input && m_input->HasCustomHighlightColor()) {
        return HevKrDisplayManagerAttributes::GetInstance().GetColor(m_input->GetHighlightColorIndex());
    }
    return m_feedbackColor;
}

// True while an object or point getter is waiting and the input permits key picks. A rectangle run
// does not count, since its depth is not looked at.
bool HevKrRhSelectionAgentImpl::IsSelecting() const {
    return m_input && m_input->IsKeyPickEnabled() && (m_objectRunDepth >= 1 || m_pointRunDepth >= 1);
}

void HevKrRhSelectionAgentImpl::ShowPlanesForInput(std::vector<bool>& saved) {
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    std::vector<bool> visibility;
    int viewPlanes = 0;
    planes.ListPlanes(visibility, viewPlanes);
    // The old visibilities are copied out before all planes are switched on; the caller hands the
    // copy back to SetVisibilities after the run.
    saved = visibility;
    planes.SetVisibilities(std::vector<bool>(visibility.size(), true));
}

// Runs the whole selection before it returns, because the chosen run blocks in its getter. Refused
// are inputs that are not selection inputs and all requests made while m_ending is set. Planes are
// shown for an input that accepts them and put back as they were once the run has unwound.
bool HevKrRhSelectionAgentImpl::StartSelection(const HevKrRefPtr<HevKrFeatureInput>& cell, bool force) {
    HevKrRefPtr<HevKrParUISelInfo> requested(AsSelectionInput(cell.Get()));
    if (!requested || m_ending) {
        return false;
    }
    bool result = true;
    if (!m_selecting) {
        ClearFeedback();
    }
    if (SameInput(m_input.Get(), requested.Get()) && !force) {
        return true;  // a repeated request leaves the running selection alone
    }
    requested->SetActive(true);
    // EndSelection answers true whenever m_selecting is set, so a request that interrupts a
    // running selection returns false.
    if (m_selecting) {
        // The running selection is ended; the new one is not started now
        // (ending refuses it until the cancelled getter has unwound).
        result = !EndSelection();
        m_restartPending = true;
    } else {
        m_input = requested;
        int minimum = 0;
        int maximum = 0;
        bool unique = false;
        int kind = 0;
        requested->GetRemainingCounts(minimum, maximum, unique, kind);
        const int mode = ModeOf(*requested);
        std::vector<bool> savedPlanes;
        const bool planes = requested->IsAllowedType(HevKrSelectPlane);
        if (planes) {
            ShowPlanesForInput(savedPlanes);
        }
        // The rectangle is tested first: ModeOf gives 5 for it whatever the selection kind, and it
        // must win over an input that also asks for points.
        if (mode == 5) {
            RunRectangleSelection();
        } else if (requested->IsPointSelection()) {
            HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
            m_planeShownByRun = false;
            // Outside mode 2 the current construction plane is shown during a point run. A false
            // from SetVisible is taken to mean that the plane was hidden before, and then it is
            // hidden again afterwards; a plane that was already visible is left alone.
            if (mode != 2) {
                m_planeIndex = manager.GetCurrentIndex();
                if (m_planeIndex >= 0) {
                    m_planeShownByRun = !manager.SetVisible(m_planeIndex, true);
                }
            }
            RunPointSelection(minimum, maximum, unique, mode);
            if (m_planeShownByRun && m_planeIndex >= 0) {
                manager.SetVisible(m_planeIndex, false);
            }
            m_planeShownByRun = false;
        } else {
            RunObjectSelection(minimum, maximum, unique, mode);
        }
        if (planes && !savedPlanes.empty()) {
            HevKrCPlanesManagerImpl::Instance().SetVisibilities(savedPlanes);
        }
    }
    requested->SetActive(false);
    return result;
}

// Ends the running selection from inside or outside its getter, and does nothing but answer false
// when m_selecting is clear. Code that must get past that test after a run has cleared the flag
// sets m_selecting to true just before the call.
bool HevKrRhSelectionAgentImpl::EndSelection() {
    if (!m_selecting) {
        return false;
    }
    m_ending = true;
    if (m_input) {
        m_input->SetActive(false);
    }
    // The host's cancel: the innermost waiting getter answers cancel, and
    // the run that waited in it goes on to its end. Only while the run's own
    // getter waits: otherwise the cancel would reach a getter that is not
    // the selection's (the command's own prompt around it).
    if (m_objectRunDepth > 0 || m_pointRunDepth > 0 || m_rectangleRunDepth > 0) {
        RhinoApp().RunScript(0, u"!\n", 0);
    }
    // The null m_input is what tells a run, once its getter returns, that the selection was ended
    // meanwhile. The run holds its own reference in a local, so the input lives on until the run
    // has finished with it.
    m_input.Reset();
    m_selecting = false;
    // Cleared on idle and not here, so that StartSelection goes on refusing requests until the
    // host has come to rest.
    HevKrOnIdle::Instance().Post([this] { m_ending = false; });
    return true;
}

// Sends one text to two places: the getter's command prompt and the prompt window. The limit is
// the maximum of the run, and it decides on the second sentence: 0 (no maximum) adds it, 3 adds it
// unless the input picks several at once, 1 never does.
void HevKrRhSelectionAgentImpl::BuildPrompt(CRhinoGet& getter, int limit) {
    if (!m_input) {
        return;
    }
    HevKrWString text;
    if (!m_input->HasOwnPrompt()) {
        // An input its dialog gave no prompt asks in general words, never
        // with the placeholder.
        GetNlsText("ZorFeatureNLS", "SelectObjects", text);
    } else {
        const HevKrWString& key = m_input->GetPrompt();
        // A key of a table from outside that lacks it shows as it stands.
        if (!GetNlsText(m_input->GetPromptTable().c_str(), ToUtf8StdString(key).c_str(), text)) {
            text = key;
        }
    }
    // The command line ends a prompt with its own ":"; a full stop is added
    // only where a second sentence follows, so no prompt reads ".:".
    if (limit == 0 || (limit > 1 && !m_input->IsMultiplePick())) {
        HevKrWString more;
        const char* moreKey = m_input->IsAddSelectionMode() ? "AddSelection" : "QuitSelection";
        if (!GetNlsText("ZorFeatureNLS", moreKey, more)) {
            more = HevKrWString(moreKey);
        }
        text += u". ";
        text += more;
    }
    getter.SetCommandPrompt(text.GetData());
    HevKrUserMessageDispatcher::Instance()->SendMessage(text);
}

void HevKrRhSelectionAgentImpl::AddObject(const CRhinoObject* object, const ON_COMPONENT_INDEX& component,
                                          bool hasPoint, const ON_3dPoint& point, bool unique,
                                          const CRhinoObjRef* reference) {
    // Adds one picked object, or a component of it, to the input unless it is held already. Held
    // items are compared by runtime serial number and then by component. With face 2 of an object
    // held, face 2 is refused but face 3 is taken; with the whole object held, both are refused.
    if (!m_input || object == nullptr) {
        return;
    }
    HevKrParUISelInfo::InfoList gathered;
    m_input->GetFeatureInfos(gathered, false, false);
    // With unique set, items held by the linked inputs count as duplicates too, so one object
    // cannot serve two inputs that belong together.
    if (unique) {
        HevKrParUISelInfo::InputList linked;
        m_input->GetLinkedInputs(linked);
        for (const auto& other : linked) {
            HevKrParUISelInfo::InfoList more;
            other->GetFeatureInfos(more, false, false);
            gathered.insert(gathered.end(), more.begin(), more.end());
        }
    }
    const int serial = static_cast<int>(object->RuntimeSerialNumber());
    for (const auto& info : gathered) {
        if (!info || info->GetRuntimeSerialNumber() != serial) {
            continue;
        }
        const HevKrFeatureInfoImpl* impl = info->GetImplPtr();
        // An item without an implementation gets a default component index, whose type is invalid,
        // and so counts as holding the whole object.
        const ON_COMPONENT_INDEX held = impl != nullptr ? impl->GetComponentIndex() : ON_COMPONENT_INDEX();
        if (held.m_type == ON_COMPONENT_INDEX::invalid_type ||
            (held.m_type == component.m_type && held.m_index == component.m_index)) {
            return;  // the object as a whole, or this component, is held
        }
    }
    if (m_refuseWorking) {
        const unsigned char* working = GetObjectWorkingObjectFlag(object);
        // An object without a flag is treated as an ordinary one and goes through; only a flag
        // that is present and not zero refuses it.
        if (working != nullptr && *working != 0) {
            return;
        }
    }
    // The item names the component it was picked on, so that the duplicate
    // test above tells another face of the same object from this one.
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    auto impl = HevKrMakeRef<HevKrFeatureInfoImpl>();
    const bool hasComponent = component.m_type != ON_COMPONENT_INDEX::invalid_type;
    impl->SetObject(object, hasComponent ? &component : nullptr);
    item->SetFeatureInfo(HevKrMakeRef<HevKrFeatureInfo>(impl).Get());
    if (hasPoint) {
        item->SetPickPoint(Krx3DPoint(point.x, point.y, point.z), false, false, -1);
    }
    double u = 0.0, v = 0.0;
    // Surface parameters are tried before a curve parameter. Without a reference, as for key
    // picks, the item stays without coordinates.
    if (reference != nullptr && reference->SurfaceParameter(&u, &v)) {
        item->SetCoordinates(u, v);
    } else if (reference != nullptr && reference->CurveParameter(&u)) {
        item->SetCoordinate(u);
    }
    item->RestoreBRep();
    m_input->AddBRepAccess(item.Get());
}

// Stores a bare point, with -1 as the index when it lies on no plane. No duplicate test is made,
// so the same point can be stored twice. Ctrl and Shift are read here, when the item is made.
void HevKrRhSelectionAgentImpl::AddPointItem(const ON_3dPoint& point, int planeIndex) {
    if (!m_input) {
        return;
    }
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetPickPoint(Krx3DPoint(point.x, point.y, point.z), CtrlDown(), ShiftDown(), planeIndex);
    m_input->AddBRepAccess(item.Get());
}

void HevKrRhSelectionAgentImpl::AddPoint(const ON_3dPoint& point, bool requirePlane, int planeIndex) {
    // With requirePlane set, a point with a negative plane index is dropped without a message.
    if (m_input && (!requirePlane || planeIndex >= 0)) {
        AddPointItem(point, planeIndex);
    }
}

// Wipes both the conduit and the getter's own drawing, then redraws. The point list is emptied but
// not released, so later code must not read a non-null m_pointList as a sign that points are held.
void HevKrRhSelectionAgentImpl::ClearFeedback() {
    m_feedback->Clear();
    m_pointGetter->ClearFeedback();
    if (m_pointList) {
        m_pointGetter->SetPolyline(*m_pointList);
        m_pointGetter->ClearFeedback();
        m_pointList->Empty();
    }
    Redraw();
}

void HevKrRhSelectionAgentImpl::DrawPointMarker(const ON_3dPoint& point, const ON_Color& color) {
    auto marker = std::make_unique<HevKrDisplayRHN_Point>(point);
    marker->SetColor(color);
    // The conduit takes ownership of the marker, which stays on screen until the conduit is
    // cleared.
    m_feedback->Add(std::move(marker));
}

// ---------------------------------------------------------------- runs

bool HevKrRhSelectionAgentImpl::SetupGetObject(HevKrRhinoGetObject& getter, int mode, bool disablePreselect,
                                               bool unique) {
    if (!m_input) {
        return false;
    }
    getter.ClearHighlights();
    getter.SetRefuseWorkingObjects(m_refuseWorking);
    ClearFeedback();
    unsigned int mask = 0;
    // The mask collects one bit for each kind of geometry the input allows. In modes other than 0
    // and 2, and in mode 2 when everything is allowed, it stays 0, and a zero mask means that no
    // geometry filter is set further down.
    if (mode == 0 || (mode == 2 && !m_input->IsAllowedType(HevKrSelectAll))) {
        const HevKrParUISelInfo& in = *m_input;
        if (in.IsAllowedType(HevKrSelectSegment) || in.IsAllowedType(HevKrSelectCurve)) {
            // Curves alone keep B-rep edges out; an input that also takes
            // edges (a blend's edge chain) must let them through.
            if (!in.IsAllowedType(HevKrSelectEdge)) {
                getter.SetGeometryAttributeFilter(CRhinoGetObject::wire_curve);
            }
            mask |= CRhinoGetObject::curve_object;
        }
        if (in.IsAllowedType(HevKrSelectPoint)) {
            mask |= CRhinoGetObject::point_object;
        }
        if (in.IsAllowedType(HevKrSelectEdge)) {
            mask |= CRhinoGetObject::edge_filter;
        }
        // A patch asks for the host's surface bit and a surface for its polysurface bit, so an
        // input that takes both sets both.
        if (in.IsAllowedType(HevKrSelectPatch)) {
            mask |= CRhinoGetObject::surface_object;
        }
        if (in.IsAllowedType(HevKrSelectSurface)) {
            mask |= CRhinoGetObject::polysrf_object;
        }
        if (in.IsAllowedType(HevKrSelectPatch) || in.IsAllowedType(HevKrSelectSurface)) {
            // Faces and surfaces are taken from B-reps themselves, not from
            // the proxies of SubD objects.
            getter.EnableSubDProxyBreps(false);
        }
        if (in.IsAllowedType(HevKrSelectMesh)) {
            mask |= CRhinoGetObject::mesh_object;
        }
        if (in.IsAllowedType(HevKrSelectSurfaceCorner)) {
            mask |= CRhinoGetObject::polyvertex_filter;
        }
        if (in.IsAllowedType(HevKrSelectSubD)) {
            mask |= 0x40000u;
        }
    }
    // What the linked inputs hold is kept out in the getter already. AddObject tests for
    // duplicates again, because key picks reach it without passing through this getter.
    if (unique) {
        HevKrParUISelInfo::InputList linked;
        m_input->GetLinkedInputs(linked);
        getter.ExcludeLinkedInputs(linked);
    } else {
        getter.ClearExclusions();
    }
    if (mask != 0) {
        getter.SetGeometryFilter(mask);
    }
    // Otherwise objects that were selected before the getter started could be taken as its answer
    // without the user being asked.
    if (disablePreselect) {
        getter.EnablePreSelect(false, true);
    }
    return true;
}

// Sends a line through the clicked pixel and lets the feature manager find the input that lies
// under it. Every step that fails (no feature, no view, no projection, no hit) falls back to the
// picked object, so a non-null pick never turns into null.
const CRhinoObject* HevKrRhSelectionAgentImpl::ResolveFeatureInput(const CRhinoObject* picked,
                                                                   const ON_3dPoint& selectionPoint) {
    // A Shift-click on a feature's result stands for the input of the
    // feature chain that lies under the click.
    HevKrRefPtr<HevKrFeatureInfo> reference = HevKrFeatureInfo::FromObject(picked);
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    HevKrFeatureDefinition* definition = manager.FindFeature(reference.Get());
    CRhinoView* view = RhinoApp().ActiveView();
    if (picked == nullptr || definition == nullptr || view == nullptr) {
        return picked;
    }
    const ON_Viewport& vp = view->ActiveViewport().VP();
    ON_Xform toScreen;
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, toScreen)) {
        return picked;
    }
    const ON_3dPoint screen = toScreen * selectionPoint;
    ON_Line frustum;
    // The test for finite values has to come before the casts, since converting a non-finite or
    // far too large double to int is undefined. The casts cut the position to whole pixels: 412.7
    // becomes 412.
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y) ||
        !vp.GetFrustumLine(static_cast<double>(static_cast<int>(screen.x)),
                           static_cast<double>(static_cast<int>(screen.y)), frustum) ||
        !frustum.IsValid()) {
        return picked;
    }
    const Krx3DLine line(Krx3DPoint(frustum.from.x, frustum.from.y, frustum.from.z),
                         Krx3DPoint(frustum.to.x, frustum.to.y, frustum.to.z));
    Krx3DPoint at;
    if (!reference->PickPoint(line, at, false, 1.0)) {
        return picked;
    }
    HevKrFeatureDefinition* reached = manager.FindInputAt(definition, reference, at, line);
    const CRhinoObject* named = nullptr;
    // A reached feature is named by its result object. When none is reached, the object that the
    // reference holds after the search is used.
    if (reached != nullptr) {
        named = reached->GetResult() ? reached->GetResult()->GetObject() : nullptr;
    } else if (reference) {
        named = reference->GetObject();
    }
    // A deleted object may still be referenced by a feature, so it is rejected here in favour of
    // the picked one.
    return named != nullptr && !named->IsDeleted() ? named : picked;
}

void HevKrRhSelectionAgentImpl::RestartOrFinish() {
    if (m_restartPending) {
        m_restartPending = false;
        StartSelection(HevKrRefPtr<HevKrFeatureInput>(m_input.Get()), true);
    } else if (m_input) {
        // The local reference keeps the input alive through the notification, whatever the
        // receivers do to m_input.
        HevKrRefPtr<HevKrParUISelInfo> input = m_input;
        input->NotifySelectionDone(false, false, false, false, false);
        m_input.Reset();
    }
}

// Here a and b are the minimum and maximum still to be picked, with b of 0 for no upper bound. An
// input with a bound, or not in add mode, gets its picks from one getter call, repeated if too
// many came. In add mode without a bound one click ends the run, unless Shift or an add request
// chains a second, open-ended call after it.
void HevKrRhSelectionAgentImpl::RunObjectSelection(int a, int b, bool unique, int mode) {
    HevKrRefPtr<HevKrParUISelInfo> input = m_input;
    if (!input) {
        return;
    }
    // An unbounded input that already holds items must not swallow the current host selection a
    // second time, and multiple pick always asks afresh.
    const bool disablePreselect = (b == 0 && input->GetBRepAccessCount() > 0) || input->IsMultiplePick();
    HevKrRhinoGetObject getter(m_feedback.get());
    getter.SetHighlightColor(InputColor());
    if (!SetupGetObject(getter, mode, disablePreselect, unique)) {
        return;
    }
    input->SetActive(true);
    BuildPrompt(getter, b);
    m_selecting = true;
    getter.SetHighlightCandidates(!input->IsItemMarkingOff());
    // Raised around all getter calls of this run. OnKey accepts keys and EndSelection sends the
    // host's cancel on the strength of this count, so it must be back down before the answer is
    // handled.
    ++m_objectRunDepth;
    bool orderFlag = false;
    bool continued = false;
    CRhinoGet::result r = CRhinoGet::nothing;
    const bool singleClick = input->IsAddSelectionMode();
    // Picks waiting for Enter are items of the input at once, as they will
    // be after Enter (replacing the items held where Enter replaces them),
    // so that its box lists them and the dialog's buttons take them. When the
    // getter ends by Enter or a cancel the input is put back as it was and
    // the getter's answer is handled as before; when the selection was ended
    // meanwhile (a button of the dialog, a click on a box) they stay.
    std::vector<HevKrRefPtr<HevKrBRepAccess>> waiting;
    std::vector<HevKrRefPtr<HevKrBRepAccess>> replaced;
    bool okSaved = false;
    bool okBefore = false;
    auto isWaiting = [&waiting](const HevKrBRepAccess* item) {
        return std::any_of(waiting.begin(), waiting.end(),
                           [item](const HevKrRefPtr<HevKrBRepAccess>& w) { return w.Get() == item; });
    };
    getter.SetPickListener([&](const CRhinoObjRef& ref, bool hasPoint, const ON_3dPoint& at) {
        // Once the selection was ended or given to another input, a late pick must not change this
        // one.
        if (m_input.Get() != input.Get()) {
            return false;
        }
        // Counts the items that were there before the getter's picks. With a maximum of 1, one old
        // item and one object in the getter, 1 + 1 exceeds 1, so the old item moves to the
        // replaced list.
        const int held = input->GetBRepAccessCount() - static_cast<int>(waiting.size());
        if ((b != 0 || (singleClick && !continued)) && held + getter.ObjectCount() > input->GetMaximumCount()) {
            std::vector<HevKrRefPtr<HevKrBRepAccess>> going;
            // Runs backwards so that a removal does not shift the items still to be visited;
            // inserting at the front then restores their original order.
            for (int i = input->GetBRepAccessCount() - 1; i >= 0; --i) {
                HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(i);
                if (!isWaiting(item.Get())) {
                    going.insert(going.begin(), item);
                    input->RemoveBRepAccessAt(i);
                }
            }
            replaced.insert(replaced.end(), going.begin(), going.end());
        }
        const int before = input->GetBRepAccessCount();
        if (hasPoint) {
            input->SetPickPoint(Krx3DPoint(at.x, at.y, at.z));
        }
        AddObject(ref.Object(), ref.GeometryComponentIndex(), hasPoint, at, unique, &ref);
        // AddObject drops duplicates and working objects without saying so, and the grown count is
        // the sign that an item was really added.
        if (input->GetBRepAccessCount() > before) {
            waiting.push_back(input->GetBRepAccess(input->GetBRepAccessCount() - 1));
        }
        // OK is offered once the picks complete the dialog's inputs, as after
        // Enter; the dialog itself is told nothing until Enter, so that
        // nothing is previewed or moved on from what may be only a part.
        if (auto* group = dynamic_cast<HevKrParUI*>(input->GetParent())) {
            // The state of OK is remembered once per getter call, before the first pick changes
            // it; later picks would save a value this code has set itself.
            if (!okSaved) {
                okBefore = group->okEnabledWanted;
                okSaved = true;
            }
            HevKrParUISelReq* request = input->GetSelectionRequest();
            group->SetOkEnabled(request != nullptr ? request->AreInputsComplete() : true, true);
        }
        return true;
    });
    // Every getter call of the run goes through here, so that the provisional items are undone
    // before the answer is read. If m_input has changed meanwhile, the input is left as the picks
    // made it. The lists are emptied in both cases, which lets the next call start fresh.
    auto getObjects = [&](int minimum, int maximum) {
        const CRhinoGet::result answer = getter.GetObjects(minimum, maximum);
        if (m_input.Get() == input.Get() && (!waiting.empty() || !replaced.empty())) {
            // Items are found by identity, not by a remembered index, since the dialog may have
            // removed some while the getter waited.
            for (const HevKrRefPtr<HevKrBRepAccess>& item : waiting) {
                for (int i = input->GetBRepAccessCount() - 1; i >= 0; --i) {
                    if (input->GetBRepAccess(i).Get() == item.Get()) {
                        input->RemoveBRepAccessAt(i);
                        break;
                    }
                }
            }
            // Comes after the waiting items are gone, so that the replaced items return in their
            // old order.
            for (const HevKrRefPtr<HevKrBRepAccess>& item : replaced) {
                input->AddBRepAccess(item.Get());
            }
            if (auto* group = dynamic_cast<HevKrParUI*>(input->GetParent()); group != nullptr && okSaved) {
                group->SetOkEnabled(okBefore, true);
            }
        }
        waiting.clear();
        replaced.clear();
        okSaved = false;
        return answer;
    };
    if (b != 0 || !singleClick) {
        if (input->IsMultiplePick()) {
            // The getter is called without an upper bound, so the bound is enforced here: with b
            // of 2, an answer of 3 objects asks again. The test of m_input stops the loop when the
            // selection was ended.
            do {
                r = getObjects(a, 0);
            } while (r == CRhinoGet::object && b > 0 && getter.ObjectCount() > b && m_input);
            // When two objects are caught together, the one with the smaller distance to the
            // cursor ray is added last. If that is object 0, the flag is set and the order becomes
            // 1, 0; if it is object 1, the order 0, 1 already fits.
            if (r == CRhinoGet::object && getter.ObjectCount() == 2) {
                SetCursorScreenPoint(*m_pickRequest);
                orderFlag = DistanceToCursorRay(*m_pickRequest, getter.Object(1).Object()) >
                            DistanceToCursorRay(*m_pickRequest, getter.Object(0).Object());
            }
        } else {
            r = getObjects(a, b);
        }
    } else {
        if (input->IsMultiplePick()) {
            do {
                r = getObjects(a, 0);
            } while (r == CRhinoGet::object && getter.ObjectCount() > 2 && m_input);
            // Shift turns a pick of several at once into a chain of single picks, and the change
            // stays on the input.
            if (ShiftDown()) {
                input->SetMultiplePick(false);
            }
        } else {
            r = getObjects(1, 1);
        }
        // The first pick is stored for good, then the getter is set up again and collects until
        // Enter. The continued flag makes the later picks add to the first one where a plain click
        // would replace it.
        if (r == CRhinoGet::object && m_input && (ShiftDown() || input->IsAddRequested())) {
            // While this is set, OnKey does not end the selection on Enter and leaves the key to
            // the getter.
            HevKrSetCandidateAccepted(true);
            const CRhinoObjRef first = getter.Object(0);
            AddObject(first.Object(), first.GeometryComponentIndex(), false, ON_3dPoint(), unique, &first);
            SetupGetObject(getter, mode, true, unique);
            // Must follow SetupGetObject, which clears the highlights of the getter.
            getter.Highlight(first.Object(), first.GeometryComponentIndex());
            getter.SetSelectionInput(input);
            continued = true;
            r = getObjects(0, 0);
        }
        input->SetAddRequested(false);
    }
    --m_objectRunDepth;
    m_keyPickDone = false;
    // A null m_input means that the selection was ended while the getter waited. The answer is
    // then ignored, and just the cleanup below runs.
    if (m_input) {
        bool finishOrKeep = false;
        if (r == CRhinoGet::nothing) {
            finishOrKeep = true;
        } else if (r == CRhinoGet::cancel) {
            // A cancel without Escape held down, on an input that takes patches or surfaces, is
            // treated as a pick at the cursor. With Escape, or for other inputs, it finishes the
            // run as Enter does.
            if (KeyDown(VK_ESCAPE) ||
                (!input->IsAllowedType(HevKrSelectPatch) && !input->IsAllowedType(HevKrSelectSurface))) {
                finishOrKeep = true;
            } else {
                SetCursorScreenPoint(*m_pickRequest);
                m_pickRequest->SetKind(input->IsAllowedType(HevKrSelectSurface) ? HevKrPickRequest::kSurface
                                                                                : HevKrPickRequest::kPatch);
                ON_3dPoint point;
                if (const CRhinoObject* found = PickObject(*m_pickRequest, point)) {
                    input->SetPickPoint(Krx3DPoint(point.x, point.y, point.z));
                    const ON_COMPONENT_INDEX ci = m_pickRequest->GetComponentIndex();
                    // No component means that the whole object was hit, and it is then shown as
                    // selected in the document.
                    if (ci.m_type == ON_COMPONENT_INDEX::invalid_type) {
                        found->Select(true, true, true);
                    }
                    AddObject(found, ci, true, point, unique);
                }
            }
        } else {
            HevKrSetCandidateAccepted(true);
            const int count = getter.ObjectCount();
            // A plain single click replaces the items (the maximum is 0).
            if ((b != 0 || (singleClick && !continued)) &&
                input->GetBRepAccessCount() + count > input->GetMaximumCount()) {
                input->RemoveAllBRepAccesses();
            }
            for (int k = 0; k < count; ++k) {
                // Turns the order round when the flag is set: for two objects, k of 0 reads object
                // 1 and k of 1 reads object 0.
                const int i = orderFlag ? count - 1 - k : k;
                const CRhinoObjRef ref = getter.Object(i);
                const CRhinoObject* object = ref.Object();
                ON_3dPoint at;
                const bool hasPoint = getter.SelectionPoint(i, at);
                if (hasPoint) {
                    input->SetPickPoint(Krx3DPoint(at.x, at.y, at.z));
                }
                // Looking through a feature's result is limited to one Shift-click on a whole
                // object with room for a single item. A picked face or edge is meant literally.
                if (k == 0 && hasPoint && b == 1 && ShiftDown() && count == 1 &&
                    ref.GeometryComponentIndex().m_type == ON_COMPONENT_INDEX::invalid_type) {
                    object = ResolveFeatureInput(object, at);
                }
                // When the object was exchanged for a feature's input, the reference still
                // describes the clicked one. It is left out so that its parameters are not stored
                // for the wrong object.
                AddObject(object, ref.GeometryComponentIndex(), hasPoint, at, unique,
                          object == ref.Object() ? &ref : nullptr);
                getter.Highlight(object, ref.GeometryComponentIndex());
            }
            m_selecting = false;
            input->SetActive(false);
        }
        if (finishOrKeep) {
            if (!m_ending) {
                input->SetActive(false);
            }
            if (input->GetBRepAccessCount() == 0) {
                input->NotifySelectionDone(false, false, false, false, false);
                // Set again to get past the test in EndSelection. That call resets m_input, which
                // keeps RestartOrFinish from notifying the input a second time.
                m_selecting = true;
                EndSelection();
            } else {
                m_selecting = false;
            }
        }
    }
    getter.ClearHighlights();
    m_feedback->Clear();
    UnselectAllAndRedraw(true);
    // Must be clear before RestartOrFinish: a StartSelection made from its notification would
    // otherwise be taken for one that interrupts a running selection.
    m_selecting = false;
    RestartOrFinish();
    ClearPromptMessage();
}

void HevKrRhSelectionAgentImpl::RunPointSelection(int a, int b, bool /*unique*/, int mode) {
    HevKrRefPtr<HevKrParUISelInfo> input = m_input;
    if (!input) {
        return;
    }
    m_pickRequest->SetKind(HevKrPickRequest::kObject);
    input->SetActive(true);
    BuildPrompt(*m_pointGetter, b);
    m_selecting = true;
    // The line through the points is needed when at least two can be picked. A list left from an
    // earlier run is emptied and used again.
    if (b >= 2) {
        if (m_pointList) {
            m_pointList->Empty();
        } else {
            m_pointList = std::make_unique<ON_Polyline>();
        }
    }
    // The first point is always asked for: a full input then has its points
    // replaced (with maximum 1 every click replaces the point).
    bool first = true;
    // A b of 0 never fills up, so such a run goes on until Enter, a cancel or an end from outside.
    // An input that is empty at first, with a minimum of 2 and a maximum of 4, accepts Enter from
    // the second point on and stops by itself after the fourth.
    while (m_input && (first || input->GetBRepAccessCount() < a || input->GetBRepAccessCount() < b || b == 0)) {
        // Once the input holds as many points as it needs, Enter ends the
        // run before the maximum.
        const int held = input->GetBRepAccessCount();
        m_pointGetter->AcceptNothing(!first && held >= 1 && held >= input->GetMinimumCount());
        first = false;
        // Raised just while the getter waits, so OnKey and EndSelection do not act on a point
        // getter that has already returned.
        ++m_pointRunDepth;
        const CRhinoGet::result r = m_pointGetter->GetPoint();
        --m_pointRunDepth;
        m_keyPickDone = false;
        if (r == CRhinoGet::nothing || r == CRhinoGet::cancel || !m_input) {
            break;
        }
        // Clicking on with a full input starts over: with a maximum of 1, the old point is removed
        // here and the new one is stored below.
        if (b != 0 && input->GetBRepAccessCount() >= b) {
            input->RemoveAllBRepAccesses();
        }
        ON_3dPoint point = m_pointGetter->Point();
        bool showAndStore = true;
        // With Shift held, the point is moved onto the face under the cursor. If no face is hit,
        // the getter's own point is kept.
        if (ShiftDown() && (input->IsAllowedType(HevKrSelectPatch) || input->IsAllowedType(HevKrSelectSurface) ||
                            input->IsAllowedType(HevKrSelectSubD))) {
            SetCursorScreenPoint(*m_pickRequest);
            m_pickRequest->SetKind(HevKrPickRequest::kPatch);
            ON_3dPoint onFace;
            if (PickPoint(*m_pickRequest, onFace)) {
                m_feedback->Clear();
                point = onFace;
            }
        } else if (mode == 2) {
            SetCursorScreenPoint(*m_pickRequest);
            m_pickRequest->SetKind(HevKrPickRequest::kPlanePoint);
            ON_3dPoint onPlane;
            int plane = -1;
            // In mode 2 the getter's point is not used unless the pick confirms it. A hit on a
            // plane is stored at once with its index, a hit elsewhere counts if the input allows
            // points, and a miss stores nothing and asks again.
            showAndStore = false;
            if (PickPoint(*m_pickRequest, onPlane, &plane)) {
                if (plane >= 0) {
                    AddPointItem(onPlane, plane);
                } else if (input->IsAllowedType(HevKrSelectPoint)) {
                    point = onPlane;
                    showAndStore = true;
                }
            }
        }
        if (!showAndStore) {
            continue;
        }
        const ON_Color color = InputColor();
        DrawPointMarker(point, color);
        m_pointGetter->SetColor(color);
        // The count is read before the new item is added, so the last point still joins the line:
        // with b of 3 and 2 points held, 2 < 3 appends the third.
        if (m_pointList && input->GetBRepAccessCount() < b) {
            m_pointList->Append(point);
            m_pointGetter->SetPolyline(*m_pointList);
        }
        ON_COMPONENT_INDEX ci;
        // A point that lies on an object is stored as that object with a pick point. AddObject's
        // duplicate test then applies, which bare points do not go through.
        if (const CRhinoObject* on = m_pointGetter->PointOnObject(&ci)) {
            AddObject(on, ci, true, point, false);
        } else {
            AddPointItem(point, -1);
        }
    }
    m_selecting = false;
    UnselectAllAndRedraw(false);
    if (!input->IsKeepFeedback()) {
        ClearFeedback();
    }
    ClearPromptMessage();
    if (m_restartPending) {
        RestartOrFinish();
    } else {
        input->NotifySelectionDone(false, false, false, false, false);
        // The notification may already have set up something else, so m_input is dropped only if
        // it still names this run's input.
        if (SameInput(m_input.Get(), input.Get())) {
            m_input.Reset();
        }
    }
}

// Stores a dragged rectangle as two point items, the upper left corner first and the lower right
// second. Nothing is stored when the drag was broken off, but the input is notified in either
// case.
void HevKrRhSelectionAgentImpl::RunRectangleSelection() {
    HevKrRefPtr<HevKrParUISelInfo> input = m_input;
    if (!input) {
        return;
    }
    HevKrRhinoGetRectangle getter;
    input->SetActive(true);
    BuildPrompt(getter, 1);
    m_selecting = true;
    Krx3DPoint lowerRight;
    Krx3DPoint upperLeft;
    // This counter lets EndSelection cancel the drag. OnKey does not look at it, so key picks are
    // not offered meanwhile.
    ++m_rectangleRunDepth;
    getter.GetRectangle(lowerRight, upperLeft);
    --m_rectangleRunDepth;
    if (m_input && getter.Result() == CRhinoGet::rect2d) {
        AddPointItem(ON_3dPoint(upperLeft.GetX(), upperLeft.GetY(), upperLeft.GetZ()), -1);
        AddPoint(ON_3dPoint(lowerRight.GetX(), lowerRight.GetY(), lowerRight.GetZ()), false, -1);
    }
    m_selecting = false;
    UnselectAllAndRedraw(false);
    if (!input->IsKeepFeedback()) {
        ClearFeedback();
    }
    input->NotifySelectionDone(false, false, false, false, false);
    if (SameInput(m_input.Get(), input.Get())) {
        m_input.Reset();
    }
    ClearPromptMessage();
}

// ---------------------------------------------------------------- key picking

bool HevKrRhSelectionAgentImpl::SetPickKindForKey(int key) {
    if (!m_input) {
        return false;
    }
    struct Entry {
        int key;
        int type;  // the allowed type it needs; -1: a point run waits
        int kind;
    };
    // Maps a key to what it picks, provided the input accepts that type: K picks a curve if curves
    // are allowed and is refused otherwise. D and O need a waiting point run instead of an allowed
    // type. A key must stand here once, because the first match decides.
    static const Entry kTable[] = {
        {'Q', HevKrSelectPoint, HevKrPickRequest::kPoint},
        {'K', HevKrSelectCurve, HevKrPickRequest::kCurve},
        {'A', HevKrSelectSegment, HevKrPickRequest::kSegment},
        {'F', HevKrSelectSurface, HevKrPickRequest::kSurface},
        {'P', HevKrSelectPatch, HevKrPickRequest::kPatch},
        {'V', HevKrSelectMesh, HevKrPickRequest::kMesh},
        {'G', HevKrSelectEdge, HevKrPickRequest::kEdge},
        {'H', HevKrSelectSurfaceCorner, HevKrPickRequest::kSurfaceCorner},
        {'C', HevKrSelectCurveEnd, HevKrPickRequest::kCurveEnd},
        {'W', HevKrSelectPlane, HevKrPickRequest::kPlanePoint},
        {'D', -1, HevKrPickRequest::kAnalysisCurve},
        {'O', -1, HevKrPickRequest::kControlPoint},
        {'S', HevKrSelectSubD, HevKrPickRequest::kSubD},
    };
    for (const Entry& e : kTable) {
        if (e.key != key) {
            continue;
        }
        const bool ok = e.type < 0 ? m_pointRunDepth >= 1 : m_input->IsAllowedType(e.type);
        if (!ok) {
            return false;
        }
        m_pickRequest->SetKind(e.kind);
        return true;
    }
    return false;
}

// Handles a key pressed while an object or point getter is waiting, and answers true when the key
// was used up. It works on the same input as the waiting run and, when the input is complete, ends
// that run through EndSelection.
bool HevKrRhSelectionAgentImpl::OnKey(int key) {
    if (!m_input || (m_objectRunDepth < 1 && m_pointRunDepth < 1)) {
        return false;
    }
    if (m_hasKeyTimer) {
        // The time counts from the last key that was used: after one at 10.0 s, a key at 10.1 s is
        // ignored and one at 10.3 s is taken. Enter is held back in the same way.
        if (Now() - m_keyTimerStart < 0.2) {
            return false;  // the auto-repeat of a held key
        }
        m_hasKeyTimer = false;
    }
    HevKrRefPtr<HevKrParUISelInfo> input = m_input;
    SetCursorScreenPoint(*m_pickRequest);
    const int maximum = input->GetMaximumCount();
    const int mode = ModeOf(*input);
    if (key == VK_RETURN) {
        // Enter finishes a point run, or an object run in which a key has picked something. For
        // picks made with the mouse in an object run, the getter handles Enter itself.
        if (!HevKrIsCandidateAccepted() && (m_pointRunDepth >= 1 || (m_objectRunDepth >= 1 && m_keyPickDone))) {
            m_pointGetter->ClearFeedback();
            input->NotifySelectionDone(false, false, false, false, false);
            m_selecting = true;
            EndSelection();
            m_feedback->Clear();
            UnselectAllAndRedraw(true);
        }
        return false;  // the host sees Enter too
    }
    if (!SetPickKindForKey(key)) {
        return false;
    }
    const bool pointRun = m_pointRunDepth >= 1;
    const bool objectRun = m_objectRunDepth >= 1;
    bool found = false;
    // A trial pick: in a point run the key takes an object if one lies under the cursor, and
    // otherwise places a point.
    if (pointRun && input->IsPointSelection()) {
        ON_3dPoint ignored;
        found = PickObject(*m_pickRequest, ignored) != nullptr;
    }
    // With K in a point run that allows curves, a curve under the cursor is taken as an object;
    // without one the key goes on to place a point. In an object run just the plane kind places a
    // point, and other kinds need an object.
    const bool placePoint =
        (pointRun && !found) || (objectRun && m_pickRequest->GetKind() == HevKrPickRequest::kPlanePoint);
    if (!placePoint && !objectRun && !found) {
        return false;
    }
    if (placePoint) {
        ON_3dPoint point;
        int plane = -1;
        if (!PickPoint(*m_pickRequest, point, &plane)) {
            return false;
        }
        // The same rule as in RunPointSelection: a plane hit keeps its index, and any other hit
        // counts only if the input allows points.
        if (mode == 2) {
            if (plane >= 0) {
                AddPointItem(point, plane);
            } else if (input->IsAllowedType(HevKrSelectPoint)) {
                AddPointItem(point, -1);
            }
        } else {
            AddPoint(point, false, -1);
        }
        // Nothing was stored, so the key is reported as unused and the repeat timer is not
        // started.
        if (input->GetBRepAccessCount() == 0) {
            return false;
        }
        m_keyPickDone = true;
        m_feedback->Clear();
        if (maximum > 1 && input->GetBRepAccessCount() < maximum && m_pointList) {
            m_pointList->Append(point);
            m_pointGetter->SetPolyline(*m_pointList);
        }
        DrawPointMarker(point, m_feedbackColor);
        // A line needs two points; with one, the marker alone is shown.
        if (m_pointList && m_pointList->Count() >= 2) {
            auto band = std::make_unique<HevKrDisplayRHN_Polyline>(*m_pointList);
            band->SetColor(m_feedbackColor);
            m_feedback->Add(std::move(band));
        }
    } else {
        ON_3dPoint point;
        const CRhinoObject* object = PickObject(*m_pickRequest, point);
        if (object == nullptr) {
            return false;
        }
        m_keyPickDone = true;
        ON_COMPONENT_INDEX ci;
        // The component is read only for inputs that take edges, patches or surfaces. For others
        // ci stays invalid, and the object is stored as a whole.
        if (input->IsAllowedType(HevKrSelectEdge) || input->IsAllowedType(HevKrSelectPatch) ||
            input->IsAllowedType(HevKrSelectSurface)) {
            ci = m_pickRequest->GetComponentIndex();
        }
        const int kind = m_pickRequest->GetKind();
        // For a corner or a curve end, the position is picked separately and replaces the point
        // where the object was hit; if that fails, the hit point stays.
        if (kind == HevKrPickRequest::kSurfaceCorner || kind == HevKrPickRequest::kCurveEnd) {
            ON_3dPoint end;
            if (PickPoint(*m_pickRequest, end)) {
                point = end;
            }
        }
        input->SetPickPoint(Krx3DPoint(point.x, point.y, point.z));
        // The host can show a whole object as selected, while a component is drawn into the
        // feedback conduit.
        if (ci.m_type == ON_COMPONENT_INDEX::invalid_type) {
            object->Select(true, true, true);
        } else {
            HevKrDrawComponent(m_feedback.get(), object, ci, InputColor(), false);
        }
        AddObject(object, ci, true, point, input->GetCountReportFlag());
    }
    // Finish test.
    const bool shift = ShiftDown();
    if (shift) {
        input->SetMultiplePick(false);
    }
    const bool singleClick = input->IsAddSelectionMode();
    // A maximum of 0 in add mode finishes on the first item, since any count reaches 0, but
    // holding Shift keeps the run open. A maximum of 2 with one item held goes on, unless the
    // input picks several at once.
    const bool finish = (maximum != 0 || (singleClick && !shift)) &&
                        (input->GetBRepAccessCount() >= maximum || input->IsMultiplePick());
    if (finish) {
        if (!input->IsKeepFeedback()) {
            m_pointGetter->ClearFeedback();
            m_feedback->Clear();
        }
        input->NotifySelectionDone(false, false, false, false, false);
        // The run's getter is still waiting at this point. EndSelection resets m_input and cancels
        // the getter, and the run then unwinds without handling an answer.
        m_selecting = true;
        EndSelection();
        UnselectAllAndRedraw(true);
    } else {
        Redraw();
    }
    // Started after the work is done, so that a slow pick does not use up the waiting time.
    m_hasKeyTimer = true;
    m_keyTimerStart = Now();
    return true;
}

// ---------------------------------------------------------------- front

HevKrSelectionAgentImplRHN::HevKrSelectionAgentImplRHN() : m_worker(&HevKrRhSelectionAgentImpl::Instance()) {
    // Keys arrive through this subscription even while the worker blocks in a getter, which is how
    // OnKeyboardEvent can act on a running selection.
    Subscribe(HevKrKeyboardEventHandler::Instance(), HevKrKeyboardEvent(),
              &HevKrSelectionAgentImplRHN::OnKeyboardEvent, 0);
}

HevKrSelectionAgentImplRHN::~HevKrSelectionAgentImplRHN() {
    // The worker is a process-wide static that this object does not own, so the pointer is just
    // dropped.
    m_worker = nullptr;
    m_input.Reset();
}

// Makes the requested input current and starts the worker on it, returning when that selection is
// over. A request for something that is not a selection input, or for nothing, ends the running
// selection instead.
bool HevKrSelectionAgentImplRHN::StartSelection(const HevKrRefPtr<HevKrFeatureInput>& requested, bool,
                                                HevKrSelectionAgent*) {
    HevKrRefPtr<HevKrFeatureInput> current = m_input;
    const bool other = requested.Get() != current.Get() &&
                       !(requested && current && current->HasSameId(requested.Get()));
    // A change to another input clears the host's selection, unless the new input asks to keep it,
    // and marks the former input inactive. A repeated request for the same input leaves both as
    // they are.
    if (other) {
        HevKrParUISelInfo* asked = AsSelectionInput(requested.Get());
        if (asked != nullptr && !asked->IsKeepHostSelection()) {
            UnselectAllAndRedraw(false);
        }
        if (HevKrParUISelInfo* was = AsSelectionInput(current.Get())) {
            was->SetActive(false);
        }
    }
    const HevKrParUISelInfo* currentSel = AsSelectionInput(current.Get());
    const HevKrParUISelInfo* askedSel = AsSelectionInput(requested.Get());
    // An input whose selection was ended stays the current one unless the new request explicitly
    // asks to resume.
    const bool keepEnded = currentSel != nullptr && currentSel->IsSelectionEnded() &&
                           !(askedSel != nullptr && askedSel->IsResumeRequested());
    if (!keepEnded) {
        m_input = requested;
    }
    HevKrParUISelInfo* input = AsSelectionInput(m_input.Get());
    if (input == nullptr) {
        m_input.Reset();
        return m_worker->EndSelection();
    }
    // The worker call below blocks, and an EndSelection that arrives meanwhile resets m_input;
    // this reference keeps the input alive until then.
    HevKrRefPtr<HevKrParUISelInfo> held(input);
    input->ClearResumeRequest();
    input->RequestSelection(false);
    // Must come before StartSelection, which sets up the getter with this flag and then blocks.
    m_worker->SetRefuseWorkingObjects(GetStoredFlag());
    return m_worker->StartSelection(requested, false);
}

bool HevKrSelectionAgentImplRHN::EndSelection(bool) {
    if (HevKrParUISelInfo* input = AsSelectionInput(m_input.Get())) {
        HevKrRefPtr<HevKrParUISelInfo> held(input);
        input->EndSelection();
        // The input is told and marked as ended before the worker cancels the getter, so the mark
        // is already there when the run unwinds.
        input->SetSelectionEnded();
    }
    m_input.Reset();
    return m_worker->EndSelection();
}

void HevKrSelectionAgentImplRHN::OnKeyboardEvent(HevKrEvent& event, HevKrEventSender&, int) {
    auto* key = dynamic_cast<HevKrKeyboardEvent*>(&event);
    // The system-key event repeats a key the plain event brought already.
    if (key == nullptr || key->handled || dynamic_cast<HevKrKeyboardSysKeyEvent*>(&event) != nullptr) {
        return;
    }
    // The event is marked as handled just when the worker used the key. Enter is answered with
    // false and so stays available to others.
    if (m_worker->OnKey(key->key)) {
        key->handled = true;
    }
}

// Creates the worker, with its conduit and point getter, if there is none yet.
bool HevKrIsSelecting() { return HevKrRhSelectionAgentImpl::Instance().IsSelecting(); }

// From here on, each agent that is requested is a new front object, and all of them share the one
// worker.
void HevKrInstallSelectionAgent() {
    HevKrSelectionAgentImpl::SetMaker(
        []() -> HevKrRefPtr<HevKrSelectionAgentImpl> { return HevKrMakeRef<HevKrSelectionAgentImplRHN>(); });
}

// Takes the maker away; fronts that already exist keep their subscription and go on working.
void HevKrRemoveSelectionAgent() { HevKrSelectionAgentImpl::SetMaker({}); }
