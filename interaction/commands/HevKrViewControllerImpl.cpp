/*
 * Carries the state of a parameter group of display switches over to the host's display mode, the
 * result filter, the symmetry visualisation and the drawing conduit. Document, view and
 * availability events lead to ApplyViewState, which enables or disables the switches for the
 * current display mode and asks the group to update its dependencies; the answer comes back as a
 * call of ApplySwitches. That call walks the switches in a fixed order, and a step may change
 * other switches to keep the set consistent. The steps share m_allowed, the remembered display
 * mode and the pending view event. SetParameterList has to come before Initialise, since without a
 * group switches read as off and writes are dropped.
 */
#include "interaction/commands/HevKrViewControllerImpl.h"

#include "framework/HevKrGlobalOptions.h"
#include "analysis/shading/HevKrShadingFacades.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/tools/HevKrUI3DLightTool.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/document/HevKrDisplayGlobalAttributes.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDisplayRHN.h"
#include "model/document/HevKrDisplayServices.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

// The switches in the order they are applied; "SelectedCVs" comes last,
// after the pending view event is cleared.
const char16_t* const kApplyOrder[] = {
    u"Grid",          u"ViewNavigator",    u"Symmetry",         u"SymmetryMode",     u"SymmetryPlaneType",
    u"Features",      u"LightTool",        u"Surfaces",         u"SurfacesEdges",    u"SurfacesIsolines",
    u"SurfacesCVs",   u"SurfacesFaceCVs",  u"Curves",           u"CurvesEnds",       u"CurvesCVs",
    u"Meshes",        u"MeshesEdges",      u"MeshesVertices",   u"MeshesShading",    u"IndividualColors",
    u"IndividualMaterials", u"Feedback",   u"ShowReferences",   u"Ghosted",          u"ShowSpans",
    u"ShowUV",        u"UVTypes",          u"Hidden",           u"Curvatures",       u"ConnectChecker",
    u"ConnectCheckerCont"};

// Switches that act only in the system's display modes.
const char16_t* const kSystemOnly[] = {
    u"Surfaces",  u"SurfacesEdges",  u"SurfacesIsolines", u"SurfacesCVs", u"SurfacesFaceCVs", u"Curves",
    u"CurvesEnds", u"CurvesCVs",     u"Meshes",           u"MeshesEdges", u"MeshesVertices",  u"MeshesShading",
    u"Feedback",  u"ShowReferences", u"SelectedCVs",      u"Ghosted",     u"ShowSpans",       u"ShowUV",
    u"Hidden",    u"Features",       u"Curvatures",       u"ConnectChecker"};

// Compares the text and not the pointers, because the same name is written as separate literals in
// the tables and in the branches.
bool Is(const char16_t* a, const char16_t* b) {
    return std::u16string_view(a) == std::u16string_view(b);
}

// Null when there are no global options yet or the option is missing, so callers test the result
// before use.
HevKrRefPtr<HevKrParUIValue> AvailabilityOption() {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    return options ? options->GetOption(HevKrWString(u"CadSystemUiEnableDisplayOptions")) : nullptr;
}

HevKrRefPtr<HevKrParUIValue> RunningSwitch() {
    const HevKrRefPtr<HevKrParUI> group = HevKrUiController::GetInstance().GetParameterList();
    return group ? group->GetUIValue(HevKrWString(u"OrvaneUiIsRunning")) : nullptr;
}

}  // namespace

// The conduit may be null, and each use of m_display is guarded for that. Individual colours and
// materials start on, and stay so until the first pass over the switches writes the stored values.
HevKrViewControllerImpl::HevKrViewControllerImpl() : m_display(HevKrDisplayRHN::CreateFeatureDisplay()) {
    if (m_display) {
        m_display->SetIndividualColors(true);
        m_display->SetIndividualMaterials(true);
    }
    // The subscriptions last until UnsubscribeAll in the destructor. View events may arrive from
    // here on, but OnViewEvent drops them until a document is ready.
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    watcher.AddListener(this, HevKrViewEventImpl(), &HevKrViewControllerImpl::OnViewEvent, 0);
    watcher.AddListener(this, HevKrCloseDocumentEvent(), &HevKrViewControllerImpl::OnCloseDocument, 0);
    watcher.AddListener(this, HevKrEndOpenDocumentEvent(), &HevKrViewControllerImpl::OnEndOpenDocument, 0);
    watcher.AddListener(this, HevKrEndSaveDocumentEvent(), &HevKrViewControllerImpl::OnEndSaveDocument, 0);
    watcher.AddListener(this, HevKrBeginSaveDocumentEvent(), &HevKrViewControllerImpl::OnBeginSaveDocument, 0);
    // Both availability values are looked up once here, so they have to exist before this object
    // for their changes to be noticed. RefreshAvailability looks them up afresh each time it runs.
    if (const HevKrRefPtr<HevKrParUIValue> running = RunningSwitch()) {
        running->AddListener(this, HevKrEventParUIValue::ValueChanged(), &HevKrViewControllerImpl::OnAvailabilityChanged,
                             0);
    }
    if (const HevKrRefPtr<HevKrParUIValue> option = AvailabilityOption()) {
        option->AddListener(this, HevKrEventParUIValue::ValueChanged(), &HevKrViewControllerImpl::OnAvailabilityChanged,
                            0);
    }
}

// The light tool is disconnected before its reference is dropped. The group goes before the
// subscriptions end, so a handler that still ran would find no switches and ApplyViewState would
// return at once. The conduit goes last.
HevKrViewControllerImpl::~HevKrViewControllerImpl() {
    if (m_lightTool) {
        m_lightTool->Disconnect();
        m_lightTool.Reset();
    }
    m_group = nullptr;
    UnsubscribeAll();
    m_display.reset();
}

void HevKrViewControllerImpl::SetParameterList(const HevKrRefPtr<HevKrParUI>& group) {
    m_group = group;
}

// A missing group or an unknown name reads as false, so a misspelt switch name cannot be told from
// a switch that is off.
bool HevKrViewControllerImpl::Get(const char16_t* name) const {
    const HevKrRefPtr<HevKrParValue> value = m_group ? m_group->GetValue(HevKrWString(name)) : nullptr;
    return value && value->GetBool();
}

int HevKrViewControllerImpl::GetInt(const char16_t* name) const {
    const HevKrRefPtr<HevKrParValue> value = m_group ? m_group->GetValue(HevKrWString(name)) : nullptr;
    return value ? value->GetInt() : 0;
}

// Changes the value only and has no effect on the host by itself. The caller either writes the
// effect directly or relies on a later ApplySwitches, as ShowSwitch does.
void HevKrViewControllerImpl::Set(const char16_t* name, bool on) {
    if (const HevKrRefPtr<HevKrParValue> value = m_group ? m_group->GetValue(HevKrWString(name)) : nullptr) {
        value->SetBool(on);
    }
}

void HevKrViewControllerImpl::Enable(const char16_t* name, bool enabled) {
    if (m_group) {
        m_group->SetEnabled(HevKrWString(name), enabled);
    }
}

// The switch takes over the visualisation's state first, because RefreshAvailability applies the
// switch to the visualisation and would otherwise overwrite that state with the stored value.
void HevKrViewControllerImpl::Initialise() {
    Set(u"Symmetry", HevKrVisSymManip::GetInstance().GetVisible() != 0);
    RefreshAvailability();
}

void HevKrViewControllerImpl::OnAvailabilityChanged(HevKrEvent&, HevKrEventSender&, int) {
    RefreshAvailability();
}

// One of the two values being on is enough. m_allowed has to be set before the steps below, which
// all read it. The switches keep their own values: with ViewNavigator on and m_allowed false the
// navigator receives false, and it receives true again once m_allowed returns, without the user
// touching the switch.
void HevKrViewControllerImpl::RefreshAvailability() {
    const HevKrRefPtr<HevKrParUIValue> running = RunningSwitch();
    const HevKrRefPtr<HevKrParUIValue> option = AvailabilityOption();
    m_allowed = (running && running->GetBool()) || (option && option->GetBool());
    ApplyViewNavigator(Get(u"ViewNavigator"));
    ShowLightTool(Get(u"LightTool"));
    ApplySymmetry(Get(u"Symmetry"));
    ApplyViewState(std::string());
}

namespace {
// One setter shared by all instances. As a local static it is built on first use, so it can be
// installed before a controller exists.
HevKrViewControllerImpl::NavigatorSetter& Navigator() {
    static HevKrViewControllerImpl::NavigatorSetter setter;
    return setter;
}
}  // namespace

// Installing a setter does not call it; it hears the state the next time ViewNavigator is applied.
// An empty function removes the navigator.
void HevKrViewControllerImpl::SetViewNavigator(NavigatorSetter setter) { Navigator() = std::move(setter); }

void HevKrViewControllerImpl::ApplyViewNavigator(bool on) {
    if (Navigator()) {
        Navigator()(on && m_allowed);
    }
}

// The former tool is disconnected before it is released, so that two light tools are not connected
// at once.
void HevKrViewControllerImpl::CreateLightTool() {
    if (m_lightTool) {
        m_lightTool->Disconnect();
        m_lightTool.Reset();
    }
    m_lightTool = HevKrMakeRef<HevKrUI3DLightTool>(nullptr, HevKrString("LightTool1"), HevKrWString(), 100.0, 0u);
    m_lightTool->Show(false);
    m_lightTool->ShowAsStored();
}

// Unlike ShowLightTool, this also refreshes the view lights, and does so even when no tool has
// been created.
void HevKrViewControllerImpl::ApplyLightTool(bool on) {
    // The world-fixed lights again for the display mode in use.
    HevKrCurrentLights::GetInstance().UpdateViewLights();
    ShowLightTool(on);
}

void HevKrViewControllerImpl::ShowLightTool(bool on) {
    if (!m_lightTool) {
        return;
    }
    const bool show = m_allowed && IsShadedMode() && on;
    // The tool takes the light's direction before it becomes visible, so it does not appear with
    // an outdated one.
    if (show) {
        m_lightTool->SyncFromLight();
    }
    m_lightTool->Show(show);
}

// Judges the mode remembered by the last ApplyViewState, not the one the active view has now.
// Before the first such call the id is empty and the answer is false.
bool HevKrViewControllerImpl::IsShadedMode() const {
    if (m_displayModeId.empty()) {
        return false;
    }
    const ON_UUID id = ON_UuidFromString(m_displayModeId.c_str());
    return id == CRhinoDisplayAttrsMgr::ShadedModeId() || id == HevKrDisplayManagerAttributes::GetShadedModeId();
}

// Without an active view or a group nothing changes, and the remembered display mode stays the
// previous one.
void HevKrViewControllerImpl::ApplyViewState(const std::string& modeIdText) {
    const CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr || !m_group) {
        return;
    }
    const ON_UUID id =
        modeIdText.empty() ? view->ActiveViewport().DisplayModeId() : ON_UuidFromString(modeIdText.c_str());
    // A UUID in text form has 32 hex digits and 4 hyphens, so 37 characters hold it with its
    // terminator.
    char text[37] = {};
    ON_UuidToString(id, text);
    // Has to be stored before the light tool's switch is enabled below, because IsShadedMode reads
    // it.
    m_displayModeId = text;
    const int modeClass = HevKrDisplayManagerAttributes::ClassifyDisplayMode(id);
    const bool system = modeClass != 0;
    HevKrDisplayGlobalAttributes::GetInstance().SetFilterActive(system);

    Enable(u"LightTool", IsShadedMode() && m_allowed);
    for (const char16_t* name : kSystemOnly) {
        Enable(name, system);
    }
    // These two need their parent switch as well as the mode: in a system mode with ShowUV off,
    // ShowUV can be clicked but UVTypes cannot.
    Enable(u"UVTypes", system && Get(u"ShowUV"));
    Enable(u"ConnectCheckerCont", system && Get(u"ConnectChecker"));
    Enable(u"ViewNavigator", m_allowed);
    Enable(u"Symmetry", m_allowed);

    // The grid goes from the switch into the mode, so it looks the same whichever mode is chosen.
    // Edges and isolines go the other way: a system mode brings its own settings and the switches
    // follow them. This must precede the dependency update, or the full pass would write the
    // previous mode's edge and isoline values into the new mode.
    if (DisplayAttrsMgrListDesc* desc = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(id)) {
        CDisplayPipelineAttributes& attrs = *desc->m_pAttrs;
        const bool grid = Get(u"Grid");
        attrs.m_bShowGrid = grid;
        attrs.m_bShowGridAxes = grid;
        attrs.m_bShowWorldAxes = grid;
        if (system) {
            CRhinoDisplayAttrsMgr::UpdateAttributes(*desc);
            Set(u"SurfacesEdges", attrs.m_bShowSurfaceEdges);
            Set(u"SurfacesIsolines", attrs.m_bShowIsocurves);
        }
        CRhinoDisplayAttrsMgr::UpdateAttributes(*desc);
    }
    // The group answers with HevKrParUIUpdateDepFromPar, and the controller
    // applies every switch.
    m_group->UpdateDependencies(m_group->GetFirstId(), false);
}

// Takes the mode from the active view. On success desc can still be null, when the host has no
// description for that mode, so each step tests it before writing attributes.
bool HevKrViewControllerImpl::BuildContext(Context& context) const {
    const CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr || !m_group) {
        return false;
    }
    context.modeId = view->ActiveViewport().DisplayModeId();
    context.desc = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(context.modeId);
    context.modeClass = HevKrDisplayManagerAttributes::ClassifyDisplayMode(context.modeId);
    return true;
}

// With all false only modified switches are applied. A step may set another switch: one later in
// the order, such as SurfacesEdges set by Surfaces, can still be applied in this pass, but an
// earlier one, such as Surfaces set by SurfacesEdges, has already been passed. That is why such
// steps write the filter and the conduit themselves as well.
void HevKrViewControllerImpl::ApplySwitches(bool all) {
    Context context;
    if (!BuildContext(context)) {
        return;
    }
    HevKrDisplayGlobalAttributes::GetInstance().SetFilterActive(context.System());
    for (const char16_t* name : kApplyOrder) {
        const HevKrRefPtr<HevKrParValue> value = m_group->GetValue(HevKrWString(name));
        if (!value || !(all || value->IsModified())) {
            continue;
        }
        // The flag is cleared before the step runs, so that a change made by the step is not lost
        // with it.
        value->PublishModify();
        value->ClearModified();
        Apply(name, context);
    }
    // Cleared only after the loop, because ApplyMeshDecorations reads it. When the pass returns
    // early for want of a view, the flag stays set for the next one.
    m_viewEventPending = false;
    if (const HevKrRefPtr<HevKrParValue> selected = m_group->GetValue(HevKrWString(u"SelectedCVs"))) {
        if (all || selected->IsModified()) {
            if (m_display) {
                m_display->SetSelectedCVs(FeedbackGated(u"SelectedCVs"));
            }
            selected->PublishModify();
            selected->ClearModified();
        }
    }
    CRhinoDisplayAttrsMgr::SaveProfile();
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->DeferredRedraw();
    }
}

// Works in two stages: first the switch's own step, which may change other switches or the host,
// then its flag on the conduit. Names without a branch here, such as Features or Hidden, have the
// second stage only.
void HevKrViewControllerImpl::Apply(const char16_t* name, const Context& context) {
    const bool on = Get(name);
    if (Is(name, u"Grid")) {
        ApplyGrid(on, context);
    } else if (Is(name, u"ViewNavigator")) {
        ApplyViewNavigator(on);
    } else if (Is(name, u"Symmetry")) {
        ApplySymmetry(on);
    } else if (Is(name, u"SymmetryMode")) {
        HevKrVisSymManip::GetInstance().SetMode(GetInt(name));
    } else if (Is(name, u"SymmetryPlaneType")) {
        ApplySymmetryPlaneType(GetInt(name));
    } else if (Is(name, u"Surfaces")) {
        ApplySurfaces(on, context);
    } else if (Is(name, u"SurfacesEdges")) {
        ApplySurfaceEdges(on, context);
    } else if (Is(name, u"SurfacesIsolines")) {
        ApplySurfaceIsolines(on, context);
    } else if (Is(name, u"SurfacesCVs") || Is(name, u"SurfacesFaceCVs")) {
        ApplySurfaceDecorations(on, context);
    } else if (Is(name, u"Curves")) {
        ApplyCurves(on, context);
    } else if (Is(name, u"CurvesEnds") || Is(name, u"CurvesCVs")) {
        ApplyCurveDecorations(context);
    } else if (Is(name, u"Meshes")) {
        ApplyMeshes(on);
    } else if (Is(name, u"MeshesEdges") || Is(name, u"MeshesVertices") || Is(name, u"MeshesShading")) {
        ApplyMeshDecorations(context);
    } else if (Is(name, u"Feedback")) {
        ApplyFeedback(on);
    } else if (Is(name, u"ShowUV")) {
        Enable(u"UVTypes", on);
    } else if (Is(name, u"ConnectChecker")) {
        Enable(u"ConnectCheckerCont", on);
    } else if (Is(name, u"LightTool")) {
        ApplyLightTool(on);
    }
    if (m_display) {
        ApplyToDisplay(name, *m_display);
    }
}

// Lets Feedback hide a decoration without changing the decoration's own switch, so it returns when
// Feedback is switched on again.
bool HevKrViewControllerImpl::FeedbackGated(const char16_t* name) const {
    return Get(u"Feedback") && Get(name);
}

void HevKrViewControllerImpl::ApplyToDisplay(const char16_t* name, HevKrDisplayRHN& display) {
    const bool on = Get(name);
    // Grid, Surfaces, Curves, Meshes and Feedback write theirs in their
    // own steps.
    if (Is(name, u"Features")) {
        display.SetFeatures(on);
    } else if (Is(name, u"SurfacesCVs") || Is(name, u"SurfacesFaceCVs")) {
        // The conduit takes both flags in one call, so a change of either switch writes the pair
        // from the current values and not from the one being applied.
        display.SetSurfacesCVs(Get(u"SurfacesCVs"), Get(u"SurfacesFaceCVs"));
    } else if (Is(name, u"CurvesEnds")) {
        display.SetCurvesEnds(on);
        DeferredRedrawActiveDoc();
    } else if (Is(name, u"CurvesCVs")) {
        display.SetCurvesCVs(on);
        DeferredRedrawActiveDoc();
    } else if (Is(name, u"MeshesEdges")) {
        display.SetMeshesEdges(on);
    } else if (Is(name, u"MeshesVertices")) {
        display.SetMeshesVertices(on);
    } else if (Is(name, u"MeshesShading")) {
        display.SetMeshesShading(on);
    } else if (Is(name, u"IndividualColors") || Is(name, u"IndividualMaterials")) {
        if (Is(name, u"IndividualColors")) {
            display.SetIndividualColors(on);
        } else {
            display.SetIndividualMaterials(on);
        }
        // These two also mark the document as modified, which the other conduit flags do not.
        if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
            doc->SetModifiedFlag(true);
            doc->DeferredRedraw();
        }
    } else if (Is(name, u"ShowReferences")) {
        display.SetShowReferences(FeedbackGated(name));
    } else if (Is(name, u"Ghosted")) {
        // Off is passed as 2 and not as 0; ApplyFeedback uses the same pair of values.
        display.SetGhostMode(FeedbackGated(name) ? 1 : 2);
    } else if (Is(name, u"ShowSpans")) {
        display.SetShowSpans(FeedbackGated(name));
    } else if (Is(name, u"ShowUV")) {
        display.SetShowUV(FeedbackGated(name));
    } else if (Is(name, u"UVTypes")) {
        display.SetUVTypes(GetInt(name));
    } else if (Is(name, u"Hidden")) {
        display.SetHidden(on);
    } else if (Is(name, u"Curvatures")) {
        display.SetCurvatures(FeedbackGated(name));
    } else if (Is(name, u"ConnectChecker")) {
        display.SetConnectChecker(FeedbackGated(name));
    } else if (Is(name, u"ConnectCheckerCont")) {
        display.SetConnectCheckerCont(GetInt(name));
    }
}

// One switch drives the grid, its axes and the world axes together. Without a mode description the
// conduit's grid is left alone too, so that both keep agreeing.
void HevKrViewControllerImpl::ApplyGrid(bool on, const Context& context) {
    if (context.desc != nullptr) {
        CDisplayPipelineAttributes& attrs = *context.desc->m_pAttrs;
        attrs.m_bShowGrid = on;
        attrs.m_bShowGridAxes = on;
        attrs.m_bShowWorldAxes = on;
        CRhinoDisplayAttrsMgr::UpdateAttributes(*context.desc);
        if (m_display) {
            m_display->SetGrid(on);
            if (on) {
                m_display->FitGridToModel();
            }
        }
        if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
            doc->DeferredRedraw();
        }
    }
    CRhinoDisplayAttrsMgr::SaveProfile();
}

// Reports what the visualisation holds and not what the switch says, so it has to be called after
// the visualisation is changed.
void HevKrViewControllerImpl::PublishSymmetry() {
    DisplayAttributeEvent event;
    event.active = true;
    event.mode = static_cast<std::uint8_t>(HevKrVisSymManip::GetInstance().GetVisible() != 0 ? 1 : 0);
    event.plane = HevKrVisSymManip::GetInstance().GetPlane();
    HevKrDocumentEventWatcher::Instance().Publish(event, 0);
}

// While the tool is not allowed the switch may stay on with nothing shown: on true and m_allowed
// false give SetVisible(0), and the published mode is 0.
void HevKrViewControllerImpl::ApplySymmetry(bool on) {
    HevKrVisSymManip::GetInstance().SetVisible(on && m_allowed ? 1 : 0);
    PublishSymmetry();
}

void HevKrViewControllerImpl::ApplySymmetryPlaneType(int type) {
    HevKrVisSymManip::GetInstance().SetAxisPlane(type);
    PublishSymmetry();
}

void HevKrViewControllerImpl::ApplySurfaces(bool on, const Context& context) {
    HevKrDisplayGlobalAttributes& filter = HevKrDisplayGlobalAttributes::GetInstance();
    filter.SetSurfacesShown(on);
    if (m_display) {
        m_display->SetSurfaces(on);
    }
    // Example: Surfaces is switched on in a wireframe mode with edges, isolines and both CV
    // switches off. SurfacesEdges is then turned on in the switch, the filter and the mode, since
    // otherwise the switch would say on while no surface could be seen.
    if (on && context.modeClass == 1 && !Get(u"SurfacesEdges") && !Get(u"SurfacesCVs") &&
        !Get(u"SurfacesFaceCVs") && !Get(u"SurfacesIsolines")) {
        // A wireframe mode shows surfaces only through a decoration.
        Set(u"SurfacesEdges", true);
        filter.SetSurfaceEdgesShown(true);
        if (context.desc != nullptr) {
            context.desc->m_pAttrs->m_bShowSurfaceEdges = true;
            CRhinoDisplayAttrsMgr::UpdateAttributes(*context.desc);
        }
    }
}

// The surface-edge and isoline switches belong to the system's own display
// modes: the host's modes keep their own settings.
void HevKrViewControllerImpl::ApplySurfaceEdges(bool on, const Context& context) {
    if (context.System() && context.desc != nullptr) {
        context.desc->m_pAttrs->m_bShowSurfaceEdges = on;
        CRhinoDisplayAttrsMgr::UpdateAttributes(*context.desc);
    }
    ApplySurfaceDecorations(on, context);
    HevKrDisplayGlobalAttributes::GetInstance().SetSurfaceEdgesShown(on);
}

void HevKrViewControllerImpl::ApplySurfaceIsolines(bool on, const Context& context) {
    if (context.System() && context.desc != nullptr) {
        context.desc->m_pAttrs->m_bShowIsocurves = on;
        CRhinoDisplayAttrsMgr::UpdateAttributes(*context.desc);
    }
    ApplySurfaceDecorations(on, context);
}

// The argument is the state of the one decoration being applied. On in a system mode, it turns
// Surfaces on. In a wireframe mode with all four decorations off, it turns Surfaces off. In the
// remaining cases Surfaces is left alone: switching SurfacesCVs off while SurfacesEdges is on
// changes nothing here.
void HevKrViewControllerImpl::ApplySurfaceDecorations(bool on, const Context& context) {
    bool pass;
    if (on && context.System()) {
        Set(u"Surfaces", true);
        pass = true;
    } else if (context.modeClass == 1 && !Get(u"SurfacesEdges") && !Get(u"SurfacesCVs") &&
               !Get(u"SurfacesFaceCVs") && !Get(u"SurfacesIsolines")) {
        Set(u"Surfaces", false);
        pass = false;
    } else {
        return;
    }
    HevKrDisplayGlobalAttributes::GetInstance().SetSurfacesShown(pass);
    if (m_display) {
        m_display->SetSurfaces(pass);
    }
}

void HevKrViewControllerImpl::ApplyCurves(bool on, const Context&) {
    HevKrDisplayGlobalAttributes::GetInstance().SetCurvesShown(on);
    if (m_display) {
        m_display->SetCurves(on);
    }
    Set(u"Curves", on);
}

// Works in one direction only: a curve decoration turns Curves on, but switching both decorations
// off leaves Curves as it is.
void HevKrViewControllerImpl::ApplyCurveDecorations(const Context& context) {
    if (context.System() && (Get(u"CurvesCVs") || Get(u"CurvesEnds"))) {
        Set(u"Curves", true);
        HevKrDisplayGlobalAttributes::GetInstance().SetCurvesShown(true);
        if (m_display) {
            m_display->SetCurves(true);
        }
    }
}

void HevKrViewControllerImpl::ApplyMeshes(bool on) {
    HevKrDisplayGlobalAttributes::GetInstance().SetMeshesShown(on);
    if (m_display) {
        m_display->SetMeshes(on);
    }
    Set(u"Meshes", on);
    // Meshes need at least one decoration in order to be seen. Unlike the surfaces, this holds in
    // any display mode and not just in wireframe.
    if (on && !Get(u"MeshesEdges") && !Get(u"MeshesShading") && !Get(u"MeshesVertices")) {
        Set(u"MeshesEdges", true);
        if (m_display) {
            m_display->SetMeshesEdges(true);
        }
    }
}

void HevKrViewControllerImpl::ApplyMeshDecorations(const Context& context) {
    if (!context.System()) {
        return;
    }
    const bool any = Get(u"MeshesEdges") || Get(u"MeshesVertices") || Get(u"MeshesShading");
    // After a view event the decorations can only turn Meshes off; at other times they can only
    // turn it on. Example: with MeshesEdges on and Meshes off, a change of display mode leaves
    // Meshes off, whereas the user switching MeshesEdges on brings the meshes up. Without the
    // distinction, each change of mode would show meshes the user had hidden.
    if (m_viewEventPending ? !any : any) {
        Set(u"Meshes", any);
        HevKrDisplayGlobalAttributes::GetInstance().SetMeshesShown(any);
        if (m_display) {
            m_display->SetMeshes(any);
        }
    }
}

void HevKrViewControllerImpl::ApplyFeedback(bool on) {
    for (const char16_t* name :
         {u"Ghosted", u"SelectedCVs", u"ShowSpans", u"ShowUV", u"Curvatures", u"ConnectChecker", u"ShowReferences"}) {
        Enable(name, true);
    }
    Enable(u"UVTypes", Get(u"ShowUV"));
    Enable(u"ConnectCheckerCont", Get(u"ConnectChecker"));
    // Only the conduit is written and the switches keep their values, so switching Feedback on
    // again brings back the same decorations.
    if (m_display) {
        // Off, every decoration that only feedback shows goes.
        m_display->SetGhostMode(on && Get(u"Ghosted") ? 1 : 2);
        m_display->SetShowSpans(on && Get(u"ShowSpans"));
        m_display->SetShowUV(on && Get(u"ShowUV"));
        m_display->SetSelectedCVs(on && Get(u"SelectedCVs"));
        m_display->SetCurvatures(on && Get(u"Curvatures"));
        m_display->SetConnectChecker(on && Get(u"ConnectChecker"));
        m_display->SetShowReferences(on && Get(u"ShowReferences"));
    }
}

// A switch that is already on returns at once and is not applied again. Otherwise the pass also
// applies any other switch still marked as modified.
void HevKrViewControllerImpl::ShowSwitch(const char16_t* name) {
    if (!m_group || Get(name)) {
        return;
    }
    Set(name, true);
    ApplySwitches(false);
}

void HevKrViewControllerImpl::ApplyUpdateAlert(bool show, int mode) {
    if (m_display) {
        m_display->SetUpdateAlert(show, mode);
    }
}

// Without an active view the filter keeps the shaded state it had.
void HevKrViewControllerImpl::SetShadedFromActiveView() {
    if (const CRhinoView* view = RhinoApp().ActiveView()) {
        HevKrDisplayGlobalAttributes::GetInstance().SetShadedMode(view->ActiveViewport().DisplayModeIsShaded());
    }
}

// Events are ignored until a document has finished opening or saving, and again after it closes.
// The pending flag has to be set before the call, because the pass that call leads to reads it in
// ApplyMeshDecorations.
void HevKrViewControllerImpl::OnViewEvent(HevKrViewEventImpl& event, HevKrEventSender&, int) {
    if (!m_documentReady || !(event.IsDisplayModeChanged() || event.IsActiveViewChanged())) {
        return;
    }
    m_viewEventPending = true;
    OnDisplayModeChanged(event.GetDisplayModeId());
}

void HevKrViewControllerImpl::OnDisplayModeChanged(const std::string& modeIdText) {
    SetShadedFromActiveView();
    ApplyViewState(modeIdText);
}

// A newly opened document starts with surfaces and curves on and symmetry off, whatever the
// switches said before. The writes only change values; ApplyViewState at the end makes them take
// effect.
void HevKrViewControllerImpl::OnEndOpenDocument(HevKrEndOpenDocumentEvent&, HevKrEventSender&, int) {
    if (!m_group) {
        return;
    }
    Set(u"Surfaces", true);
    Set(u"Curves", true);
    // The decorations are cleared along with Meshes because the full pass below runs Meshes first
    // and its decorations afterwards: a decoration still on would turn Meshes on again in a system
    // mode.
    if (!Get(u"Meshes")) {
        Set(u"MeshesEdges", false);
        Set(u"MeshesVertices", false);
        Set(u"MeshesShading", false);
        HevKrDisplayGlobalAttributes::GetInstance().SetMeshesShown(false);
        if (m_display) {
            m_display->SetMeshes(false);
            m_display->SetMeshesEdges(false);
            m_display->SetMeshesVertices(false);
            m_display->SetMeshesShading(false);
        }
    }
    Set(u"Symmetry", false);
    m_documentReady = true;
    SetShadedFromActiveView();
    ApplyViewState(std::string());
}

void HevKrViewControllerImpl::OnBeginSaveDocument(HevKrBeginSaveDocumentEvent&, HevKrEventSender&, int) {
    if (!m_group) {
        return;
    }
    // Clears the decorations for the same reason as on opening: OnEndSaveDocument runs a full
    // pass, which could otherwise bring hidden meshes back.
    if (!Get(u"Meshes")) {
        Set(u"MeshesEdges", false);
        Set(u"MeshesVertices", false);
        Set(u"MeshesShading", false);
    }
    // The document is saved with every result visible.
    HevKrDisplayGlobalAttributes::GetInstance().ShowAllHidden();
}

// Also marks the document as ready, so one that was never opened from a file reacts to view events
// from its first save on. The filters are refreshed last, after the switches have been applied
// again.
void HevKrViewControllerImpl::OnEndSaveDocument(HevKrEndSaveDocumentEvent&, HevKrEventSender&, int) {
    m_documentReady = true;
    SetShadedFromActiveView();
    ApplyViewState(std::string());
    HevKrDisplayGlobalAttributes::GetInstance().RefreshFilters();
}

// The switches keep their values; only the filter is reset, and view events are ignored until the
// next document is ready.
void HevKrViewControllerImpl::OnCloseDocument(HevKrCloseDocumentEvent&, HevKrEventSender&, int) {
    m_documentReady = false;
    HevKrDisplayGlobalAttributes::GetInstance().ResetFilter();
}
