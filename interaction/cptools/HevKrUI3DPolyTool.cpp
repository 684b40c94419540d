// Construction, copies, visibility and the small operations of the
// control-polygon tool.
#include "interaction/cptools/HevKrUI3DPolyTool.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cphandles/HevKrUI3DPolyToolContext.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "kernel/curves/KrxCurve.h"
#include "topology/HevKrTopObject.h"

// Builds the complete set of handles for bound and unbound tools alike; the two flags decide only
// the point parameter name, the polygon colour and the menu entries. The points come later, so a
// new tool has an empty polygon.
HevKrUI3DPolyTool::HevKrUI3DPolyTool(HevKrUIList* parent, const HevKrString& name, bool curveBound,
                                     bool joinedPolygon)
    : HevKrUI3DTool(name, 24, 0), m_curveBound(curveBound), m_joinedPolygon(joinedPolygon) {
    // Holds the tool while the handles and the menu made below take and release references to it.
    const HevKrRefPtr<HevKrUI3DTool> keep(this);
    if (parent != nullptr) {
        SetParent(parent);
    }
    m_normalsRequestDirections.reserve(50);
    m_normalsRequestNormals.reserve(50);

    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (options) {
        if (HevKrRefPtr<HevKrParList> config = options->GetOptionGroup(HevKrWString(u"UI3DToolConfig"))) {
            const double radius = config->GetDouble(HevKrWString(u"UI3DMeshPointRadius"));
            // A group without the key keeps the default.
            if (radius > 0.0 && std::isfinite(radius)) {
                // A NaN already fails the comparison with zero; the isfinite test keeps out an
                // infinite radius.
                m_pointRadius = radius;
            }
        }
        const HevKrRefPtr<HevKrParUIValue> colour = options->GetOption(HevKrWString(u"GlobalColorControlPoints"));
        // A colour with fewer than three values is ignored as a whole, so the default is never
        // mixed with part of an option.
        if (colour && colour->GetInts().size() >= 3) {
            for (int c = 0; c < 3; ++c) {
                m_optionColor[c] = colour->GetInts()[static_cast<size_t>(c)];
            }
        }
    }
    SetAttenuationByKey(false);
    SetSnappingByKeyOnlyWhileDragging(true);

    // The three labels sit in containers of their own beside the display container. Whatever
    // affects the whole tool has to visit all four, as Redraw and UpdateVisibilityState do.
    m_orderContainer = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    m_fixMinContainer = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    m_fixMaxContainer = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    const HevKrWString pointsName = curveBound ? HevKrWString(u"NurbsCrvCtrlPoints") : HevKrWString();

    HevKrRefPtr<HevKrUI3DToolCont> display;
    GetContainer(display);
    HevKrUI3DHandleAttrImpl arrows;
    arrows.ResetState();
    // Pointers to the two members, so that one loop can fill both.
    HevKrRefPtr<HevKrUI3DExtrapolationHandle>* ends[2] = {&m_extrapolMinHandle, &m_extrapolMaxHandle};
    const char* const endNames[2] = {"ExtrapolMinHandle", "ExtrapolMaxHandle"};
    for (int k = 0; k < 2; ++k) {
        auto rep = HevKrMakeRef<HevKrUI3DExtrapolHandleRep>(display.Get(), arrows);
        *ends[k] = HevKrMakeRef<HevKrUI3DExtrapolationHandle>(this, HevKrString(endNames[k]), rep.Get(), HevKrWString());
        (*ends[k])->Show(m_extrapolVisible);
    }

    HevKrUI3DHandleAttrImpl polygon;
    polygon.SetLineWidth(1);
    if (joinedPolygon) {
        polygon.SetColor(0, 0, 255);
    } else {
        polygon.SetColor(m_optionColor[0], m_optionColor[1], m_optionColor[2]);
    }
    // The arrows take the option colour even on a joined tool, where only the polygon is blue.
    m_extrapolMinHandle->SetRepColor(m_optionColor[0], m_optionColor[1], m_optionColor[2]);
    m_extrapolMaxHandle->SetRepColor(m_optionColor[0], m_optionColor[1], m_optionColor[2]);
    m_polygonAttributes = polygon;
    auto polygonRep = HevKrMakeRef<HevKrUI3DPolyHandleRep>(display.Get(), polygon);
    m_polyHandle = HevKrMakeRef<HevKrUI3DPolyPosHandle>(this, HevKrString("PolyHandle"), polygonRep.Get(), pointsName);
    m_polyHandle->SetPointCount(0);
    m_polyHandle->CreateDirectionDrawable(1);
    m_polyHandle->CreateRotationDrawable(3);
    m_polyHandle->SetPointRadius(m_pointRadius);

    MakeLabel(m_orderContainer, m_orderHandle, "PolyOrderHandle", "%2d", 2, 16);
    MakeLabel(m_fixMinContainer, m_fixMinHandle, "FixMinHandle", "Fix%2d", 0, 16);
    MakeLabel(m_fixMaxContainer, m_fixMaxHandle, "FixMaxHandle", "Fix%2d", 0, 16);

    // The drag machinery starts idle, the point handle at the origin.
    Krx3DAxis idle(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    int state = 0;
    HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), idle, state, 0);

    // The context menu with the polygon operations; made once the point
    // handle exists, so that the handle receives it.
    HevKrRefPtr<HevKrUIContextMenu> menu;
    GetContextMenu(menu, HevKrString());
    m_contextFrame = HevKrMakeRef<HevKrUI3DPolyToolContext>(menu.Get(), HevKrString("FixPolyToolContextFrame"));
    menu->AddFrame(m_contextFrame.Get());
    m_contextFrame->SetForce3D(false);
    m_contextFrame->SetMarkerSymbol(11);
    if (!curveBound && !m_onSurface) {
        // An unbound tool has no curve of its own for these operations. HevKrUI3DPolyArray also
        // registers for match requests on its item tools only, so a request from a joined tool
        // would get no answer there.
        m_contextFrame->EnableHarmonize(false);
        m_contextFrame->EnableMatch(false);
        m_contextFrame->EnableForce2D(false);
    }
    m_contextFrame->EnableHarmonizeAngles(m_planar && curveBound);
    // Needs both the frame and the point handle, so it follows the creation of the two.
    SubscribeContextEvents(m_contextFrame.Get(), m_polyHandle.Get());

    // Comes last because it reaches into the point handle and all the containers.
    UpdateVisibilityState();
    Redraw();
    ApplyCursorType();
}

HevKrUI3DPolyTool::~HevKrUI3DPolyTool() {
    // The handles are released before the containers that their representations were made in.
    // Spelling this out keeps the order independent of how the members are declared.
    m_polyHandle.Reset();
    for (auto& h : m_attributeSupportHandles) {
        h.Reset();
    }
    m_orderHandle.Reset();
    m_fixMinHandle.Reset();
    m_fixMaxHandle.Reset();
    m_orderContainer.Reset();
    m_fixMinContainer.Reset();
    m_fixMaxContainer.Reset();
    m_extrapolMinHandle.Reset();
    m_extrapolMaxHandle.Reset();
    m_contextFrame.Reset();
    m_dragStartCurve.Reset();
    m_curveAccess.Reset();
    m_supportBody.Reset();
    m_supportSurface.Reset();
}

// Replaces the options by one text for each number from first to last, both included; if last is
// below first the list ends up empty. "Fix%2d" from 0 to 16 gives 17 entries, "Fix 0" to "Fix16",
// the blank coming from the field width of two.
void HevKrUI3DPolyTool::FillOptions(HevKrUI3DOptionHandle& handle, const char* format, int first, int last) {
    handle.ClearOptions();
    char text[32];
    for (int k = first; k <= last; ++k) {
        // snprintf cuts a longer text to the buffer, so a format must stay under 32 characters to
        // appear whole.
        std::snprintf(text, sizeof text, format, k);
        handle.AddOption(HevKrString(text));
    }
}

// The container has to exist already, because the label is made inside it. The finished handle is
// hidden and shows only once something else calls Show on it.
void HevKrUI3DPolyTool::MakeLabel(HevKrRefPtr<HevKrUI3DToolCont>& container,
                                  HevKrRefPtr<HevKrUI3DOptionHandle>& handle, const char* name, const char* format,
                                  int first, int last) {
    HevKrUI3DHandleAttrImpl white;
    white.SetColor(255, 255, 255);
    auto label = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), white, 0, 1, true, false);
    label->SetPosition(Krx3DPoint());
    label->SetTextDirection(Krx3DVector(0, 0, 1), 0);
    // The fix labels carry their word in their options.
    label->SetOrderCaptionFor(name);
    handle = HevKrMakeRef<HevKrUI3DOptionHandle>(this, HevKrString(name), label.Get(), HevKrWString());
    FillOptions(*handle, format, first, last);
    // Until a curve selects an option the label reads "2".
    label->SetLabel(HevKrString("2"));
    handle->Show(false);
}

// ---------------------------------------------------------------- copies

void HevKrUI3DPolyTool::CopySettingsTo(HevKrUI3DPolyTool& target) const {
    // Names are passed on rather than the support handles, so the target makes bindings of its
    // own. An attribute that is to survive copying needs its line here, since Clone and CloneTool
    // both rely on this method.
    const auto& n = m_attributeParameterNames;
    target.BindPolyMode(n[kPolyMode]);
    target.BindOrder(n[kOrder]);
    target.BindCoorMode(n[kCoorMode]);
    target.BindSymmetrySwitch(n[kSymmetrySwitch]);
    target.BindSymmetryPlane(n[kSymmetryPlane]);
    target.BindCoorModelMode(n[kCoorModelMode]);
    target.BindFixAreaVisible(n[kFixAreaVisible]);
    target.BindExtrapolVisible(n[kExtrapolVisible]);
    target.BindExtrapolMode(n[kExtrapolMode]);
    target.BindPlanarMode(n[kPlanarMode]);
    target.BindAlignPlaneTypeMode(n[kAlignPlaneTypeMode]);
    target.BindMarkerSymbol(n[kMarkerSymbol]);
    target.BindRotateMode(n[kRotateMode]);
    target.BindUsePreHighlight(n[kUsePreHighlight]);
    target.SetCursorContextMode(m_cursorContextMode);
    CopyStateTo(&target);
}

void HevKrUI3DPolyTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    // The copy is curve-bound whatever this tool is, and never a joined polygon.
    auto copy = HevKrMakeRef<HevKrUI3DPolyTool>(GetParent(), GetName(), true, false);
    CopySettingsTo(*copy);
    out = copy;
}

void HevKrUI3DPolyTool::CloneTool(HevKrRefPtr<HevKrUI3DPolyTool>& out, bool joinedPolygon) const {
    // The counterpart of Clone: the copy is unbound, and joinedPolygon only chooses its look.
    // HevKrUI3DPolyArray makes its joined tools this way.
    out = HevKrMakeRef<HevKrUI3DPolyTool>(GetParent(), GetName(), false, joinedPolygon);
    CopySettingsTo(*out);
    out->ApplyStoredVisibility();
    // Follows the settings, so that the copy ends with the visibility of its source.
    out->Show(IsVisible());
}

const HevKrWString& HevKrUI3DPolyTool::GetAttributeParameterName(int index) const {
    // The result is a reference, so an index outside the range needs a string that outlives the
    // call.
    static const HevKrWString none;
    return index >= 0 && index < kAttributeCount ? m_attributeParameterNames[static_cast<size_t>(index)] : none;
}

HevKrUI3DSupportHandle* HevKrUI3DPolyTool::GetAttributeSupportHandle(int index) const {
    return index >= 0 && index < kAttributeCount ? m_attributeSupportHandles[static_cast<size_t>(index)].Get()
                                                 : nullptr;
}

// ---------------------------------------------------------------- element

void HevKrUI3DPolyTool::Show(bool visible) {
    SetVisibleFlag(visible);
    UpdateVisibility();
}

void HevKrUI3DPolyTool::OnParModify(HevKrParBase* parameter, bool force) {
    const HevKrRefPtr<HevKrUI3DTool> keep(this);
    // The base class takes in the change first; the fix state is then synchronised with the curve
    // as it stands afterwards.
    HevKrUIList::OnParModify(parameter, force);
    SyncFixFromCurve();
}

void HevKrUI3DPolyTool::HighlightHandles(bool on, int state) {
    // The order label reacts only on a curve-bound tool.
    if (m_curveBound && m_orderHandle) {
        m_orderHandle->SetEnabledState(on, true);
    }
    (void)state;
    Redraw();
}

void HevKrUI3DPolyTool::SetCoorModelMode(int mode) {
    // The value is kept even if no parameter is bound to the attribute; the write below happens
    // only when a support handle exists.
    m_coorModelMode = mode;
    if (HevKrUI3DSupportHandle* h = GetAttributeSupportHandle(kCoorModelMode)) {
        h->WriteInt(mode, 0, 0);
    }
}

void HevKrUI3DPolyTool::UpdateHandleReps() {
    // The point handle passes the tool's menu on to its host side.
    PassContextMenu();
}

void HevKrUI3DPolyTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) {
    (void)handle;
    // Both arrows are needed, so that they change colour together or not at all.
    if (attributes == nullptr || !m_extrapolMinHandle || !m_extrapolMaxHandle) {
        return;
    }
    int r = 0, g = 0, b = 0;
    attributes->GetColor(r, g, b);
    m_extrapolMinHandle->SetRepColor(r, g, b);
    m_extrapolMaxHandle->SetRepColor(r, g, b);
}

void HevKrUI3DPolyTool::Redraw() {
    HevKrRefPtr<HevKrUI3DToolCont> display;
    GetContainer(display);
    // The raw pointers stay valid during the loop because display and the members hold the
    // references. The container from GetContainer may be null, hence the test.
    for (HevKrUI3DToolCont* c : {display.Get(), m_orderContainer.Get(), m_fixMinContainer.Get(),
                                 m_fixMaxContainer.Get()}) {
        if (c != nullptr) {
            c->Redraw();
        }
    }
    // A negative mode means that there are no cursor labels to bring up to date.
    if (m_cursorContextMode >= 0 && m_polyHandle) {
        m_polyHandle->UpdateCursorLabels(false);
    }
}

// ---------------------------------------------------------------- curve access

HevKrParCurveAccess* HevKrUI3DPolyTool::EnsureCurveAccess() {
    // The list is looked up on first use and kept from then on. A failed search is not remembered,
    // so a call made before the tool can reach its "NurbsCurve" does no harm and the next call
    // searches again. A parameter of that name that is no list counts as not found.
    if (!m_curveAccess) {
        HevKrRefPtr<HevKrParBase> found;
        FindParameter(HevKrWString(u"NurbsCurve"), found, -1);
        if (auto* list = dynamic_cast<HevKrParList*>(found.Get())) {
            m_curveAccess = HevKrMakeRef<HevKrParCurveAccess>(HevKrRefPtr<HevKrParList>(list));
        }
    }
    return m_curveAccess.Get();
}

bool HevKrUI3DPolyTool::ReadCurve(HevKrRefPtr<KrxCurve>& out) {
    // Cleared first, so that after a false return the caller never holds a curve from an earlier
    // read.
    out.Reset();
    HevKrParCurveAccess* access = EnsureCurveAccess();
    if (access == nullptr) {
        return false;
    }
    HevKrRefPtr<KrxCurve> curve;
    if (!access->GetCurve(curve) || !curve) {
        return false;
    }
    out = curve;
    return true;
}

// ---------------------------------------------------------------- visibility

void HevKrUI3DPolyTool::UpdateVisibilityState() {
    // Three independent conditions must hold. An item tool hidden by a joined polygon has
    // IsVisible true and m_displayEnabled false, so it is not shown; once the suppression ends it
    // appears again without another Show.
    m_shown = IsVisible() && m_displayEnabled && IsAttached();
    // The cursor is hidden separately; the container loop below only switches the display option.
    if (!m_shown && m_polyHandle) {
        m_polyHandle->HideCursor();
    }
    HevKrRefPtr<HevKrUI3DToolCont> display;
    GetContainer(display);
    for (HevKrUI3DToolCont* c : {display.Get(), m_orderContainer.Get(), m_fixMinContainer.Get(),
                                 m_fixMaxContainer.Get()}) {
        if (c != nullptr) {
            c->SetDisplayOption(m_shown);
        }
    }
}

void HevKrUI3DPolyTool::UpdateVisibility() {
    UpdateVisibilityState();
    Redraw();
}

void HevKrUI3DPolyTool::SetDisplaySuppressed(bool suppressed) {
    // Leaves the flag set by Show alone, so a tool switched off with Show(false) stays hidden when
    // the suppression ends.
    m_displayEnabled = !suppressed;
    UpdateVisibility();
}

// ---------------------------------------------------------------- accessors

int HevKrUI3DPolyTool::GetPointCount() const { return m_polyHandle ? m_polyHandle->GetPointCount() : 0; }

void HevKrUI3DPolyTool::GetPoint(int index, Krx3DPoint& point) const {
    // For an index outside the polygon the point keeps its old value and the caller gets no sign
    // of it, so callers go by GetPointCount.
    if (m_polyHandle && index >= 0 && index < m_polyHandle->GetPointCount()) {
        point = m_polyHandle->GetPolygonPoint(index);
    }
}

void HevKrUI3DPolyTool::GetPointDirection(int index, Krx3DVector& direction) const {
    // The index is passed on as it is. Without a point handle the direction keeps the value it
    // came in with.
    if (m_polyHandle) {
        direction = m_polyHandle->GetPointTangent(index);
    }
}

void HevKrUI3DPolyTool::GetKeptPointNormal(int index, Krx3DVector& normal) const {
    if (m_polyHandle) {
        normal = m_polyHandle->GetPointNormal(index);
    }
}

void HevKrUI3DPolyTool::GetFixSelection(std::vector<bool>& flags) {
    // Emptied first, so a tool without a curve reports no flags instead of the caller's old ones.
    flags.clear();
    if (HevKrParCurveAccess* access = EnsureCurveAccess()) {
        access->GetFixSelection(flags);
    }
}

void HevKrUI3DPolyTool::SetFixSelection(const std::vector<bool>& flags) {
    // Without a curve list the flags are dropped and nothing is kept for later.
    if (HevKrParCurveAccess* access = EnsureCurveAccess()) {
        access->SetFixSelection(flags);
    }
}

void HevKrUI3DPolyTool::UpdateBoundingSphere() {
    if (!m_polyHandle) {
        return;
    }
    std::vector<Krx3DPoint> points;
    m_polyHandle->GetPolygonPoints(points);
    // An empty polygon keeps its previous bounds; going on would divide by zero.
    if (points.empty()) {
        return;
    }
    Krx3DPoint centre;
    for (const Krx3DPoint& p : points) {
        centre = centre + Krx3DVector(p.GetData());
    }
    // The centre is the mean of the points and the radius the distance to the farthest one. This
    // encloses all points but need not be the smallest sphere: for x = 0, 0 and 6 the centre is 2
    // and the radius 4, where 3 around x = 3 would do.
    centre = Krx3DPoint(centre.GetX() / points.size(), centre.GetY() / points.size(), centre.GetZ() / points.size());
    double radius = 0.0;
    for (const Krx3DPoint& p : points) {
        radius = std::max(radius, p.DistanceTo(centre));
    }
    HevKrRefPtr<HevKrUI3DToolCont> display;
    GetContainer(display);
    if (display) {
        display->SetBounds(centre, radius, 0.0);
    }
}

void HevKrUI3DPolyTool::SetCursorContextMode(int mode) {
    // Stored even without a point handle, since Redraw tests it.
    m_cursorContextMode = mode;
    if (m_polyHandle) {
        // The menu takes the name bound for the coordinate mode at this moment. This is why
        // CopySettingsTo calls BindCoorMode before setting the cursor mode.
        m_polyHandle->BuildCursorMenu(mode, GetAttributeParameterName(kCoorMode));
    }
}

void HevKrUI3DPolyTool::EnableAlignEntries(bool on) {
    if (m_contextFrame) {
        m_contextFrame->EnablePlaneAdjust(on);
    }
}

void HevKrUI3DPolyTool::EnableMatchEntries(bool on) {
    if (m_contextFrame) {
        // On a surface the match entries stay off whatever the caller asks for.
        m_contextFrame->EnableMatch(on && !m_onSurface);
    }
}

void HevKrUI3DPolyTool::EnableSaveSymmetryEntry(bool on) {
    (void)on;
    if (m_contextFrame) {
        m_contextFrame->EnableSaveSymmetryPlane(m_curveBound);
    }
}

void HevKrUI3DPolyTool::Disconnect() {
    // Disconnecting may release the last outside reference, and the base call below still needs
    // the object.
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(this);
    if (m_contextFrame) {
        m_contextFrame->Disconnect();
    }
    HevKrUI3DTool::Disconnect();
}

void HevKrUI3DPolyTool::RefreshPointSelection() {
    if (m_polyHandle) {
        m_polyHandle->RefreshDrawable();
    }
}

void HevKrUI3DPolyTool::RefreshPointHandle() {
    if (m_polyHandle) {
        m_polyHandle->RefreshPointData();
    }
}

void HevKrUI3DPolyTool::RefreshSnapState() {
    // What is refreshed here is the point handle's set of leg directions; the points themselves
    // are not reloaded.
    if (m_polyHandle) {
        m_polyHandle->UpdateLegDirections();
    }
}

void HevKrUI3DPolyTool::GetPolygonColor(int& r, int& g, int& b) const { m_polygonAttributes.GetColor(r, g, b); }

void HevKrUI3DPolyTool::GetArrowColor(int& r, int& g, int& b) const {
    // Gives the colour from the options. A colour set later through ApplyToolAttr goes to the
    // arrows only and does not show up here.
    r = m_optionColor[0];
    g = m_optionColor[1];
    b = m_optionColor[2];
}

bool HevKrUI3DPolyTool::GetStoredEndPoints(Krx3DPoint& first, Krx3DPoint& last) const {
    // An unbound tool has no stored ends; it returns false and leaves both points as they were.
    if (!m_curveBound) {
        return false;
    }
    first = m_firstPoint;
    last = m_lastPoint;
    return true;
}
