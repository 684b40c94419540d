#include "interaction/tools/HevKrUI3DPlaneTool.h"

#include <cmath>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DMovePlaneHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIContextMenuEntry.h"
#include "model/document/HevKrFeatureInfo.h"
#include "interaction/tools/HevKrUIDlgDirectionContext.h"
#include "interaction/tools/HevKrUIDlgEditWindows.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "interaction/tools/HevKrUIPlaneToolContext.h"
#include "interaction/tools/HevKrViewManip.h"
#include "model/features/HevKrGeoFeatFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

constexpr double kPlanePi = 3.14159265358979323846;
// Arcs are drawn as polylines of this many segments.
constexpr int kArcSegments = 24;

struct PlaneHandleRow {
    const char* name;
    int kind;      // element kind
    int hostKind;  // 1 along a line, 2 in a plane, 3 about a line, 4 about a point
};

// Creation order of the handles.
const int kCreationOrder[] = {
    HevKrUI3DPlaneTool::kPlaneYZ, HevKrUI3DPlaneTool::kPlaneXZ, HevKrUI3DPlaneTool::kPlaneXY,
    HevKrUI3DPlaneTool::kMoveX,   HevKrUI3DPlaneTool::kMoveY,   HevKrUI3DPlaneTool::kMoveZ,
    HevKrUI3DPlaneTool::kMoveZNormalView, HevKrUI3DPlaneTool::kRotateX, HevKrUI3DPlaneTool::kRotateY,
    HevKrUI3DPlaneTool::kRotateZ, HevKrUI3DPlaneTool::kPosition, HevKrUI3DPlaneTool::kSphere,
    HevKrUI3DPlaneTool::kSetX,    HevKrUI3DPlaneTool::kSetY,    HevKrUI3DPlaneTool::kSetZ,
    HevKrUI3DPlaneTool::kSetC};

const PlaneHandleRow kRows[HevKrUI3DPlaneTool::kHandleCount] = {
    {"PositionHandle", 12, 2},       {"MoveXHandle", 13, 1},       {"MoveYHandle", 13, 1},
    {"MoveZHandle", 13, 1},          {"MoveZHandleNormalView", 13, 1}, {"RotateXHandle", 13, 3},
    {"RotateYHandle", 13, 3},        {"RotateZHandleX", 13, 3},    {"RotateSphereHandle", 16, 4},
    {"MovePlaneYZHandle", 46, 2},    {"MovePlaneXZHandle", 46, 2}, {"MovePlaneXYHandle", 46, 2},
    {"SetXHandle", 17, 1},           {"SetYHandle", 18, 1},        {"SetZHandle", 19, 1},
    {"SetCHandle", 47, 1},           {"ScaleXHandle", 13, 1},      {"ScaleYHandle", 13, 1},
    {"ScaleZHandle", 13, 1}};

const Krx3DVector kAxes[3] = {Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)};

Krx3DVector PlaneToolUnit(const Krx3DVector& v) {
    const double length = v.Length();
    return length > 0.0 && std::isfinite(length) ? v * (1.0 / length) : Krx3DVector(1, 0, 0);
}

// The axis vectors of a frame, by index.
void FrameAxes(const Krx3DAxis& frame, Krx3DVector axes[3]) { frame.GetAxes(axes[0], axes[1], axes[2]); }

Krx3DPoint FrameOrigin(const Krx3DAxis& frame) {
    Krx3DPoint o;
    frame.GetOrigin(o);
    return o;
}

Krx3DPoint Local(double x, double y, double z) { return Krx3DPoint(x, y, z); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction

HevKrUI3DPlaneTool::HevKrUI3DPlaneTool(HevKrUIList* parent, const HevKrString& name,
                                       const HevKrWString& frameParameter, double size, bool screenFixed,
                                       bool geoSnapAllowed, bool eyeMode, bool positionOnly, int menuFlags,
                                       int displayVariant)
    : HevKrUI3DTool(name, 2, 0),
      m_size(size),
      m_screenFixed(screenFixed),
      m_geoSnapAllowed(geoSnapAllowed),
      m_eyeMode(eyeMode),
      m_positionOnly(positionOnly),
      m_displayVariant(displayVariant),
      m_menuFlags(menuFlags),
      m_frameParameter(frameParameter) {
    if (parent != nullptr) {
        SetParent(parent);
    }
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        if (HevKrRefPtr<HevKrParUIValue> option = options->GetOption(HevKrWString(u"GumballSize"))) {
            const double s = option->GetDouble();
            if (std::isfinite(s) && s > 0.0) {
                m_size = s;
            }
        }
    }
    m_ownContainer = HevKrMakeRef<HevKrUI3DToolCont>(0, false);
    m_referenceItem = HevKrMakeRef<HevKrBRepAccess>();
    MakeHandles();
    SetGeoSnap(m_geoSnapAllowed && !m_lockRotation && m_zAxisSwitch);
    if (HevKrUI3DMovePlaneHandle* position = GetPositionHandle()) {
        // The frame parameter's reference kind decides whether the tool keeps
        // its frame on a reference object.
        m_referenceKind = position->GetReferenceKind();
        m_frameKept = m_referenceKind != 0;
    }
    if (!m_positionOnly) {
        CreateContextMenu();
    }
    Show(IsVisible());
    SetViewTracking();
}

HevKrUI3DPlaneTool::~HevKrUI3DPlaneTool() { m_editWindow.Reset(); }

HevKrRefPtr<HevKrUI3DHandleRep> HevKrUI3DPlaneTool::MakeRep(int red, int green, int blue) const {
    HevKrUI3DHandleAttrImpl attributes;
    attributes.SetLineWidth(m_lineWidth);
    attributes.SetColor(red, green, blue);
    auto rep = HevKrMakeRef<HevKrUI3DHandleRep>(m_ownContainer.Get(), false, attributes, 1, 0);
    rep->SetName("HevPlaneTool");
    return rep;
}

void HevKrUI3DPlaneTool::PlaceMoveLine(int index, const Krx3DPoint& from, const Krx3DPoint& to) {
    m_lineFrom[index] = from;
    m_lineTo[index] = to;
    if (!m_handles[index]) {
        return;
    }
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    m_handles[index]->GetRep(rep);
    if (rep) {
        const Krx3DVector d = to - from;
        rep->SetArrowAt(0, from, PlaneToolUnit(d), d.Length(), 0.25);
    }
}

void HevKrUI3DPlaneTool::PlaceArc(int index, const Krx3DVector& axis, const Krx3DVector& start, double radius) {
    m_arcAxis[index] = axis;
    m_arcStart[index] = start;
    m_arcRadius[index] = radius;
}

bool HevKrUI3DPlaneTool::GetMoveLine(int index, Krx3DPoint& from, Krx3DPoint& to) const {
    if (index < 0 || index >= kHandleCount || !m_handles[index]) {
        return false;
    }
    from = m_lineFrom[index];
    to = m_lineTo[index];
    return true;
}

bool HevKrUI3DPlaneTool::GetRotateArc(int index, Krx3DVector& axis, Krx3DVector& start, double& radius) const {
    if (index < kRotateX || index > kRotateZ) {
        return false;
    }
    axis = m_arcAxis[index];
    start = m_arcStart[index];
    radius = m_arcRadius[index];
    return true;
}

void HevKrUI3DPlaneTool::MakeHandles() {
    const double s = m_size;
    const int n = m_arrowDirection;
    for (int index : kCreationOrder) {
        const PlaneHandleRow& row = kRows[index];
        int colour[3] = {255, 255, 255};
        int axis = -1;
        switch (index) {
        case kMoveX: case kRotateX: case kPlaneYZ: axis = 0; break;
        case kMoveY: case kRotateY: case kPlaneXZ: axis = 1; break;
        case kMoveZ: case kMoveZNormalView: case kRotateZ: case kPlaneXY: axis = 2; break;
        default: break;
        }
        if (axis >= 0) {
            for (int c = 0; c < 3; ++c) {
                colour[c] = m_colours[axis][c];
            }
        }
        if (index == kPosition) {
            // Drawn in the base tool's container, not pixel-scaled.
            HevKrRefPtr<HevKrUI3DToolCont> base;
            GetContainer(base);
            HevKrUI3DHandleAttrImpl attributes;
            attributes.SetColor(255, 255, 255);
            auto rep = HevKrMakeRef<HevKrUI3DHandleRep>(base.Get(), false, attributes, 0, 0);
            rep->AddPoint(Krx3DPoint());
            auto position =
                HevKrMakeRef<HevKrUI3DMovePlaneHandle>(this, HevKrString(row.name), rep.Get(), m_frameParameter, false);
            position->SetCursorMode(0);
            m_handles[index] = position;
            continue;
        }
        auto rep = MakeRep(colour[0], colour[1], colour[2]);
        switch (index) {
        case kMoveX: case kMoveY: case kMoveZ: case kMoveZNormalView:
            rep->AddArrow(Krx3DPoint(), Krx3DVector(1, 0, 0), 1.0, 0.25);
            break;
        case kRotateX: case kRotateY: case kRotateZ: {
            const Krx3DVector a = kAxes[axis];
            const Krx3DVector st = kAxes[(axis + 1) % 3];
            const Krx3DVector other = a.Cross(st);
            // Chords of pixel-sized lines, picked and drawn as the arc.
            const double r = m_axisLength * s;
            Krx3DPoint previous = Krx3DPoint() + st * r;
            for (int k = 1; k <= kArcSegments; ++k) {
                const double t = 0.5 * kPlanePi * k / kArcSegments;
                const Krx3DPoint p = Krx3DPoint() + (st * std::cos(t) + other * std::sin(t)) * r;
                rep->AddLine(previous, p);
                previous = p;
            }
            PlaceArc(index, a, st, r);
            break;
        }
        case kPlaneYZ: case kPlaneXZ: case kPlaneXY: {
            const Krx3DVector u = kAxes[(axis + 1) % 3];
            const Krx3DVector v = kAxes[(axis + 2) % 3];
            const Krx3DVector a = (u + v) * (0.08 * s);
            const Krx3DPoint p0 = Krx3DPoint() + a;
            const Krx3DPoint p1 = p0 + u * (0.32 * s);
            const Krx3DPoint p2 = p1 + v * (0.32 * s);
            const Krx3DPoint p3 = p0 + v * (0.32 * s);
            rep->AddLine(p0, p1);
            rep->AddLine(p1, p2);
            rep->AddLine(p2, p3);
            rep->AddLine(p3, p0);
            break;
        }
        case kSphere:
            rep->AddPoint(Local(0, 0, m_axisLength * m_zStretch * s));
            m_sphereCentre = Local(0, 0, m_axisLength * m_zStretch * s);
            break;
        case kSetX: case kSetY: case kSetZ: case kSetC: {
            static const char* const texts[] = {"X", "Y", "Z", "V"};
            const int which = index - kSetX;
            const double l = (m_axisLength + 0.2) * s;
            const Krx3DPoint at = which == 0   ? Local(l, 0, 0)
                                  : which == 1 ? Local(0, l, 0)
                                  : which == 2 ? Local(0, 0, l * m_zStretch)
                                               : Local(0, 0, -0.4 * s);
            const HevKrWString literal(which == 0 ? u"X" : which == 1 ? u"Y" : which == 2 ? u"Z" : u"V");
            rep->AddTextLine(at, Krx3DVector(1, 0, 0), HevKrString(texts[which]), true, false, &literal, 1.0);
            m_lineFrom[index] = at;
            m_lineTo[index] = at;
            break;
        }
        default:
            break;
        }
        auto handle = HevKrMakeRef<HevKrUI3DHandle>(this, HevKrString(row.name), row.kind, rep.Get(), HevKrWString(),
                                                    row.hostKind, false, false, false, false);
        m_handles[index] = handle;
    }
    PlaceMoveLine(kMoveX, Krx3DPoint(), Local(m_arrowLength * s * n, 0, 0));
    PlaceMoveLine(kMoveY, Krx3DPoint(), Local(0, m_arrowLength * s * n, 0));
    PlaceMoveLine(kMoveZ, Krx3DPoint(), Local(0, 0, m_arrowLength * m_zStretch * s * n));
    PlaceMoveLine(kMoveZNormalView, Krx3DPoint(), Local(-0.7 * m_arrowLength * s, -0.7 * m_arrowLength * s, 0));
    m_handles[kRotateZ]->SetHandleValue(kPlanePi / 180.0);
    m_handles[kSetC]->clickToTool = true;
    if (!m_positionOnly) {
        m_handles[kSphere]->geoDirMode = 2;
    }
    FollowFrame(nullptr, m_frame);
}

// ---------------------------------------------------------------------------
// Access

HevKrUI3DHandle* HevKrUI3DPlaneTool::GetHandle(int index) const {
    return index >= 0 && index < kHandleCount ? m_handles[index].Get() : nullptr;
}

HevKrUI3DMovePlaneHandle* HevKrUI3DPlaneTool::GetPositionHandle() const {
    return static_cast<HevKrUI3DMovePlaneHandle*>(m_handles[kPosition].Get());
}

void HevKrUI3DPlaneTool::GetScaleFactors(double& x, double& y, double& z) const {
    x = m_scale[0];
    y = m_scale[1];
    z = m_scale[2];
}

bool HevKrUI3DPlaneTool::IsScaleHandle(const HevKrUI3DHandle* handle) const {
    return handle != nullptr &&
           (handle == m_handles[kScaleX].Get() || handle == m_handles[kScaleY].Get() ||
            handle == m_handles[kScaleZ].Get());
}

// ---------------------------------------------------------------------------
// Visibility and activity

void HevKrUI3DPlaneTool::ShowHandle(int index, bool on) {
    if (m_handles[index]) {
        m_handles[index]->Show(on);
    }
}

void HevKrUI3DPlaneTool::Show(bool visible) {
    SetVisibleFlag(visible);
    const bool common = visible && m_handlesOn && !m_customPlane && GetParent() != nullptr;
    const bool d3 = common && m_zAxisSwitch;
    const bool freeTool = !m_positionOnly;
    const bool scaleHidden = m_anyDrag && !m_dragScale;
    ShowHandle(kMoveZ, d3);
    ShowHandle(kMoveZNormalView, d3 && m_parallel[2]);
    ShowHandle(kRotateX, d3 && freeTool);
    ShowHandle(kRotateY, d3 && freeTool);
    ShowHandle(kSphere, d3 && freeTool);
    ShowHandle(kSetZ, d3 && freeTool);
    ShowHandle(kSetC, d3 && freeTool && !m_anyDrag);
    ShowHandle(kPosition, common);
    ShowHandle(kMoveX, common && freeTool);
    ShowHandle(kMoveY, common && freeTool);
    ShowHandle(kPlaneYZ, d3 && freeTool && !m_parallel[1] && !m_parallel[2] && !m_inScreen[0]);
    ShowHandle(kPlaneXZ, d3 && freeTool && !m_parallel[0] && !m_parallel[2] && !m_inScreen[1]);
    ShowHandle(kPlaneXY, d3 && freeTool && !m_parallel[0] && !m_parallel[1] && !m_inScreen[2]);
    ShowHandle(kRotateZ, common && freeTool);
    ShowHandle(kSetX, common && freeTool);
    ShowHandle(kSetY, common && freeTool);
    ShowHandle(kScaleX, common && freeTool && !scaleHidden);
    ShowHandle(kScaleY, common && freeTool && !scaleHidden);
    ShowHandle(kScaleZ, d3 && !scaleHidden);
    Redraw();
}

void HevKrUI3DPlaneTool::SetHandlesOn(bool on) {
    m_handlesOn = on;
    Show(IsVisible());
}

void HevKrUI3DPlaneTool::SetCustomPlaneMode(bool on) {
    m_customPlane = on;
    Show(IsVisible());
}

void HevKrUI3DPlaneTool::HighlightHandles(bool active) {
    m_handlesActive = active;
    UpdateHandleStates();
    Redraw();
}

void HevKrUI3DPlaneTool::SetHandleValue(double value) {
    if (m_handles[kRotateZ]) {
        m_handles[kRotateZ]->SetHandleValue(value);
    }
}

void HevKrUI3DPlaneTool::UpdateHandleStates() {
    const bool a = m_handlesActive;
    const bool turnLocked = m_lockRotation || m_tiltLock || m_turnRestriction;
    const bool moveLocked = m_lockAllMoves || m_moveRestriction;
    auto set = [this](int index, bool active) {
        if (m_handles[index]) {
            m_handles[index]->SetEnabledState(active, true);
        }
    };
    for (int i : {kRotateX, kRotateY, kSphere, kSetX, kSetY, kSetZ, kSetC}) {
        set(i, a && !turnLocked);
    }
    set(kRotateZ, a && !m_lockRotation && !m_turnRestriction);
    for (int i : {kPlaneYZ, kPlaneXZ, kPlaneXY, kMoveZ, kMoveZNormalView}) {
        set(i, a && !moveLocked && !m_lockZ);
    }
    set(kPosition, a && !moveLocked && !m_lockX && !m_lockY && !m_lockZ);
    set(kMoveX, a && !moveLocked && !m_lockX);
    set(kMoveY, a && !moveLocked && !m_lockY);
    for (int i : {kScaleX, kScaleY, kScaleZ}) {
        set(i, a);
    }
    if (m_editWindow) {
        m_editWindow->SetEnabled(!turnLocked);
        if (!m_tiltLock && !m_turnRestriction && !m_moveRestriction) {
            m_editWindow->SetFrozen(false);
        }
    }
    if (m_directionContext) {
        m_directionContext->SetEntriesEnabled(!m_lockRotation);
    }
    if (m_contextFrame) {
        m_contextFrame->SetOrientationEnabled(!turnLocked);
        if (!m_restricted && !m_moveRestriction && !m_turnRestriction) {
            m_contextFrame->SetFreezeState(false);
        }
    }
    SetGeoSnap(m_geoSnapAllowed && !m_lockRotation && m_zAxisSwitch && !m_tiltLock && !m_turnRestriction);
    Redraw();
}

void HevKrUI3DPlaneTool::Redraw() {
    HevKrUI3DTool::Redraw();
    m_ownContainer->Redraw();
}

void HevKrUI3DPlaneTool::RefreshHandleDrawables() {
    for (int i : {kPosition, kMoveX, kMoveY, kMoveZ, kScaleX, kScaleY, kScaleZ, kRotateX, kRotateY, kRotateZ, kSphere,
                  kSetX, kSetY, kSetZ, kSetC}) {
        if (m_handles[i]) {
            m_handles[i]->RequestRedraw();
        }
    }
}

void HevKrUI3DPlaneTool::SetZAxisSwitch(bool on) {
    m_zAxisSwitch = on;
    if (!on) {
        RemoveContextMenu();
    }
    Show(IsVisible());
    for (int i : {kSetX, kSetY}) {
        if (m_handles[i]) {
            m_handles[i]->SetEnabledState(on, false);
        }
    }
    if (m_geoSnapAllowed) {
        SetGeoSnap(on && !m_lockRotation);
    }
}

// ---------------------------------------------------------------------------
// Drags

void HevKrUI3DPlaneTool::FollowFrame(HevKrUI3DHandle* dragged, const Krx3DAxis& frame) {
    Krx3DVector axes[3];
    FrameAxes(frame, axes);
    const Krx3DPoint o = FrameOrigin(frame);
    for (int i = 0; i < kHandleCount; ++i) {
        HevKrUI3DHandle* h = m_handles[i].Get();
        if (h == nullptr || h == dragged) {
            continue;
        }
        h->DragTo(frame);
        switch (i) {
        case kMoveX: h->SetDragDirection(axes[0]); break;
        case kMoveY: h->SetDragDirection(axes[1]); break;
        case kMoveZ: case kMoveZNormalView: h->SetDragDirection(axes[2]); break;
        case kPlaneYZ: h->SetDragPlane(KrxMatPlane(o, axes[1], axes[2])); break;
        case kPlaneXZ: h->SetDragPlane(KrxMatPlane(o, axes[0], axes[2])); break;
        case kPlaneXY: h->SetDragPlane(KrxMatPlane(o, axes[0], axes[1])); break;
        case kRotateX: h->SetDragLine(Krx3DLine(o, axes[0])); break;
        case kRotateY: h->SetDragLine(Krx3DLine(o, axes[1])); break;
        case kRotateZ: h->SetDragLine(Krx3DLine(o, axes[2])); break;
        case kSphere: h->SetDragPoint(o); break;
        case kScaleX: h->SetDragDirection(axes[0]); break;
        case kScaleY: h->SetDragDirection(axes[1]); break;
        case kScaleZ: h->SetDragDirection(axes[2]); break;
        default: break;
        }
    }
}

void HevKrUI3DPlaneTool::UpdateViewFlags() {
    Krx3DAxis view;
    HevKrCurrentView().GetViewAxis(view);
    Krx3DVector v;
    view.GetZAxis(v);
    Krx3DVector a[3];
    FrameAxes(m_frame, a);
    for (int i = 0; i < 3; ++i) {
        m_parallel[i] = a[i].LineAngleTo(v) < 0.1;
        m_inScreen[i] = std::fabs(a[i].Dot(v)) < 0.1;
    }
    Show(IsVisible());
    const double s = m_size;
    const int n = m_arrowDirection;
    const bool edgeOn = std::fabs(a[2].Dot(v)) < 0.001;
    const double hx = (a[2].LineAngleTo(v) < 0.001 || a[1].LineAngleTo(v) < 0.001 || edgeOn) ? 0.8 : 0.0;
    const double hy = (a[2].LineAngleTo(v) < 0.001 || a[0].LineAngleTo(v) < 0.001 || edgeOn) ? 0.8 : 0.0;
    PlaceMoveLine(kMoveX, Local(s * hx, 0, 0), Local(s * (0.8 + hx) * n, 0, 0));
    PlaceMoveLine(kMoveY, Local(0, s * hy, 0), Local(0, s * (0.8 + hy) * n, 0));
}

void HevKrUI3DPlaneTool::NormalViewMove(HevKrUI3DHandle* handle, Krx3DAxis& frame, int state) {
    HevKrUI3DHandle* normalView = m_handles[kMoveZNormalView].Get();
    if (normalView == nullptr) {
        return;
    }
    if (handle != normalView || !m_parallel[2]) {
        // Back to its line along Z.
        Krx3DVector z;
        m_frame.GetZAxis(z);
        if (handle == normalView) {
            normalView->SetDragDirection(z);
        }
        return;
    }
    // Seen along Z the line gives no motion: the handle follows the cursor
    // in the screen plane (its pointer point lies on the cursor's line) and
    // the vertical motion moves the frame along Z, 0.1 per pixel.
    Krx3DVector z;
    m_frame.GetZAxis(z);
    normalView->SetDragPlane(KrxMatPlane(FrameOrigin(frame), z));
    HevKrCurrentView view;
    Krx3DPoint pointer;
    normalView->GetPointerPoint(pointer);
    if (state == 1) {
        view.WorldToScreen(pointer, m_normalViewStart);
        m_normalViewFrame = m_frame;
        frame = m_frame;
        return;
    }
    if (state == 3) {
        frame = m_frame;
        return;
    }
    Krx2DPoint now;
    view.WorldToScreen(pointer, now);
    const double d = m_normalViewStart.GetY() - now.GetY();
    frame = m_frame;
    if (std::fabs(d) > 0.001 && std::isfinite(d)) {
        Krx3DVector keptZ;
        m_normalViewFrame.GetZAxis(keptZ);
        frame = m_normalViewFrame;
        frame.SetOrigin(FrameOrigin(m_normalViewFrame) + keptZ * (0.1 * d));
    }
}

bool HevKrUI3DPlaneTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    if (state == 1) {
        m_untouched = false;
    }
    if (m_viewDependent) {
        UpdateViewLocalFrame();
    }
    NormalViewMove(handle, frame, state);
    UpdateViewFlags();
    HevKrUI3DTool::HandleDrag(handle, frame, state, modifiers);
    if (state == 1) {
        m_dragStartFrame = frame;
    }
    if (m_handles[kScaleX] && m_handles[kScaleY] && m_handles[kScaleZ] && IsScaleHandle(handle)) {
        if (m_scaleGuard) {
            return true;
        }
        m_scaleGuard = true;
        const int axis = handle == m_handles[kScaleX].Get() ? 0 : handle == m_handles[kScaleY].Get() ? 1 : 2;
        // The filters ran in the base step above.
        if (state == 1) {
            m_scaleStart[axis] = m_scale[axis];
            m_scaleDragOrigin = FrameOrigin(frame);
        } else if (state == 2) {
            // The handle's length: the factor at the start plus the way
            // dragged along its axis, never below 0. The end step keeps the
            // last length (the handle is back on the frame by then).
            Krx3DVector a[3];
            FrameAxes(m_frame, a);
            const double length = m_scaleStart[axis] + (FrameOrigin(frame) - m_scaleDragOrigin).Dot(a[axis]);
            m_scale[axis] = std::isfinite(length) && length > 0.0 ? length : 0.0;
        }
        m_lineTo[kScaleX + axis] = Krx3DPoint() + kAxes[axis] * m_scale[axis];
        if (m_scalingSupport) {
            m_scalingSupport->WritePoint(Krx3DPoint(m_scale[0], m_scale[1], m_scale[2]), state, modifiers);
        }
        // The frame stays: the scale handle goes back onto it.
        handle->DragTo(m_frame);
        m_scaleGuard = false;
        return true;
    }
    ReferenceCheck(frame);
    if (m_editWindow) {
        m_editWindow->SetAxis(frame);
    }
    if (m_directionContext) {
        m_directionContext->SetAxis(frame, m_customPlane, !m_onReference);
    }
    if (m_contextFrame) {
        m_contextFrame->SetPlane(frame, m_customPlane, true);
    }
    if (!m_datumFactory) {
        m_datumFactory = HevKrMakeRef<HevKrUI3DGeoFactory>(nullptr, m_handles[kPosition].Get());
        if (m_contextFrame) {
            m_contextFrame->SetImplicitPlaneEnabled(m_datumFactory->IsAvailable());
        }
    }
    m_frame = frame;
    FollowFrame(handle, frame);
    m_ownContainer->SetFrame(m_frame);
    HevKrRefPtr<HevKrUI3DToolCont> base;
    GetContainer(base);
    base->SetBounds(FrameOrigin(frame), 1.0, 10000.0 * m_size);
    m_ownContainer->SetBounds(FrameOrigin(frame), 1.0, 10000.0 * m_size);
    return true;
}

void HevKrUI3DPlaneTool::UpdateHandleLayout(HevKrUI3DHandle* handle, int state, int modifiers) {
    (void)modifiers;
    if (handle == nullptr) {
        return;
    }
    const bool dragging = state == 1 || state == 2;
    m_dragX = m_dragY = m_dragZ = m_dragPlane = m_dragRotation = m_dragScale = false;
    if (IsScaleHandle(handle)) {
        m_dragScale = dragging;
    } else if (handle == m_handles[kMoveX].Get()) {
        m_dragX = dragging;
    } else if (handle == m_handles[kMoveY].Get()) {
        m_dragY = dragging;
    } else if (handle == m_handles[kMoveZ].Get() || handle == m_handles[kMoveZNormalView].Get()) {
        m_dragZ = dragging;
    } else if (handle == m_handles[kPlaneYZ].Get() || handle == m_handles[kPlaneXZ].Get() ||
               handle == m_handles[kPlaneXY].Get()) {
        m_dragPlane = dragging;
    } else if (handle == m_handles[kRotateX].Get() || handle == m_handles[kRotateY].Get() ||
               handle == m_handles[kRotateZ].Get() || handle == m_handles[kSphere].Get()) {
        m_dragRotation = dragging;
    }
    m_anyDrag = dragging;
    Show(IsVisible());
}

void HevKrUI3DPlaneTool::OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    HevKrUI3DHandle* position = m_handles[kPosition].Get();
    if (handle != position && position != nullptr) {
        HevKrUIEditState record = edit;
        record.valueWritten = false;
        position->NotifyEditState(record);
    }
    m_untouched = false;
}

void HevKrUI3DPlaneTool::ShowSnapMarker(const Krx3DPoint& point, const Krx3DVector& direction) {
    Krx3DPoint local;
    Krx3DVector localDirection;
    m_ownContainer->WorldToLocal(point, local);
    m_ownContainer->WorldVectorToLocal(direction, localDirection);
}

// ---------------------------------------------------------------------------
// Settings

HevKrRefPtr<HevKrUI3DSupportHandle> HevKrUI3DPlaneTool::MakeSupport(const char* setting, const HevKrWString& name,
                                                                   int kind) {
    return HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString(setting), name, kind, -1, true);
}

void HevKrUI3DPlaneTool::BindZAxisSwitch(const HevKrWString& name) {
    m_zAxisName = name;
    m_zAxisSupport = MakeSupport("AZAxisSwitch", name, HevKrUI3DSupportHandle::kBool);
}

void HevKrUI3DPlaneTool::BindZInvert(const HevKrWString& name) {
    m_zInvertName = name;
    m_zInvertSupport = MakeSupport("AZInvert", name, HevKrUI3DSupportHandle::kBool);
}

void HevKrUI3DPlaneTool::BindGeoDim(const HevKrWString& name) {
    m_geoDimName = name;
    m_geoDimSupport = MakeSupport("AGeoDim", name, HevKrUI3DSupportHandle::kInt);
}

void HevKrUI3DPlaneTool::BindViewDependent(const HevKrWString& name) {
    m_viewDependentName = name;
    m_viewDependentSupport = MakeSupport("AViewDependent", name, HevKrUI3DSupportHandle::kBool);
}

void HevKrUI3DPlaneTool::BindLightManipEnable(const HevKrWString& name) {
    m_lightManipName = name;
    m_lightManipSupport = MakeSupport("ALightManipEnable", name, HevKrUI3DSupportHandle::kBool);
}

void HevKrUI3DPlaneTool::BindCustomOptions(const HevKrWString& name) {
    m_customName = name;
    m_customSupport = MakeSupport("ACustomOptions", name, HevKrUI3DSupportHandle::kInt);
}

void HevKrUI3DPlaneTool::BindScaling3D(const HevKrWString& name) {
    m_scalingName = name;
    m_scalingBound = true;
    m_scalingSupport = MakeSupport("AScaling3D", name, HevKrUI3DSupportHandle::kPoint);
    m_arrowDirection = -1;
    const double s = m_size;
    PlaceMoveLine(kMoveX, Krx3DPoint(), Local(-m_arrowLength * s, 0, 0));
    PlaceMoveLine(kMoveY, Krx3DPoint(), Local(0, -m_arrowLength * s, 0));
    PlaceMoveLine(kMoveZ, Krx3DPoint(), Local(0, 0, -m_arrowLength * m_zStretch * s));
    for (int axis = 0; axis < 3; ++axis) {
        const int index = kScaleX + axis;
        if (m_handles[index]) {
            continue;
        }
        auto rep = MakeRep(m_colours[axis][0], m_colours[axis][1], m_colours[axis][2]);
        rep->AddLine(Krx3DPoint(), Krx3DPoint() + kAxes[axis] * 300.0);
        m_lineFrom[index] = Krx3DPoint();
        m_lineTo[index] = Krx3DPoint() + kAxes[axis] * 300.0;
        m_handles[index] = HevKrMakeRef<HevKrUI3DHandle>(this, HevKrString(kRows[index].name), kRows[index].kind,
                                                         rep.Get(), HevKrWString(), 1, false, false, false, false);
        m_handles[index]->DragTo(m_frame);
        Krx3DVector a[3];
        FrameAxes(m_frame, a);
        m_handles[index]->SetDragDirection(a[axis]);
    }
    Show(IsVisible());
}

void HevKrUI3DPlaneTool::OnSupportBool(const HevKrWString& name, bool value, int index) {
    HevKrUI3DTool::OnSupportBool(name, value, index);
    if (index != -1) {
        return;
    }
    if (m_zAxisSupport && name == m_zAxisName) {
        SetZAxisSwitch(value);
        Redraw();
    } else if (m_zInvertSupport && name == m_zInvertName) {
        SetInvert(value, true);
    } else if (m_viewDependentSupport && name == m_viewDependentName) {
        if (value != m_viewDependent) {
            m_viewDependent = value;
            if (m_directionContext) {
                m_directionContext->SetVDep(value);
            }
            SetViewTracking();
            Redraw();
        }
    } else if (m_lightManipSupport && name == m_lightManipName) {
        if (value != m_lightManip) {
            m_lightManip = value;
            if (m_directionContext) {
                m_directionContext->SetLightManip(value);
            }
        }
    }
}

void HevKrUI3DPlaneTool::OnSupportInt(const HevKrWString& name, int value, int index) {
    HevKrUI3DTool::OnSupportInt(name, value, index);
    if (index != -1) {
        return;
    }
    if (m_geoDimSupport && name == m_geoDimName) {
        SetGeoDim(value, true);
    } else if (m_customSupport && name == m_customName) {
        if (m_directionContext) {
            m_directionContext->SetCustomIndex(value);
        }
        m_customPlane = value != m_noCustom;
        Show(IsVisible());
        Redraw();
    }
}

void HevKrUI3DPlaneTool::OnSupportPoint(const HevKrWString& name, const Krx3DPoint& point, int index) {
    HevKrUI3DTool::OnSupportPoint(name, point, index);
    if (index != -1 || !m_scalingSupport || name != m_scalingName) {
        return;
    }
    if (!m_handles[kScaleX] || !m_handles[kScaleY] || !m_handles[kScaleZ]) {
        return;
    }
    const double f[3] = {point.GetX(), point.GetY(), point.GetZ()};
    for (int axis = 0; axis < 3; ++axis) {
        m_scale[axis] = std::isfinite(f[axis]) && f[axis] > 0.0 ? f[axis] : 0.0;
        m_lineTo[kScaleX + axis] = Krx3DPoint() + kAxes[axis] * m_scale[axis];
    }
    Redraw();
}

void HevKrUI3DPlaneTool::SetGeoDim(int dimension, bool redraw) {
    if (dimension != m_geoDim) {
        m_geoDim = dimension;
        // Only -1 to 2 are snap states of the position handle; its host side
        // of this system snaps to nothing, so the state is kept here.
        (void)(dimension >= -1 && dimension <= 2);
    }
    if (redraw) {
        Redraw();
    }
}

void HevKrUI3DPlaneTool::SetInvert(bool invert, bool redraw) {
    if (invert != m_zInvert) {
        m_zInvert = invert;
        if (HevKrUI3DMovePlaneHandle* position = GetPositionHandle()) {
            position->UpdateRepState(false);
        }
    }
    if (redraw) {
        Redraw();
    }
}

void HevKrUI3DPlaneTool::DescribeDirection(const Krx3DAxis& frame, HevKrString& text) const {
    constexpr double kTight = 0.00017453292519943296;
    Krx3DVector z;
    frame.GetZAxis(z);
    text = HevKrString("W");
    if (z.AngleTo(kAxes[0]) <= kTight) {
        text = HevKrString("XDir");
    } else if (z.AngleTo(kAxes[1]) <= kTight) {
        text = HevKrString("YDir");
    } else if (z.AngleTo(kAxes[2]) <= kTight) {
        text = HevKrString("ZDir");
    } else {
        Krx3DAxis compass;
        HevKrCurrentCompass().GetAxis(compass);
        Krx3DVector cz;
        compass.GetZAxis(cz);
        if (z.AngleTo(cz) <= kTight) {
            text = HevKrString("CDir");
        }
    }
}

// ---------------------------------------------------------------------------
// Tool attributes

void HevKrUI3DPlaneTool::DetachReference() {
    if (m_handles[kPosition]) {
        m_handles[kPosition]->TouchParameter();
    }
    m_referenceItem->SetFeatureInfo(nullptr);
}

void HevKrUI3DPlaneTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) {
    (void)handle;
    if (attributes == nullptr) {
        return;
    }
    if (attributes->IsPositionFixed()) {
        m_lockAllMoves = true;
    } else {
        m_lockAllMoves = false;
        m_lockX = attributes->IsXFixed();
        m_lockY = attributes->IsYFixed();
        m_lockZ = attributes->IsZFixed();
    }
    m_lockRotation = attributes->IsOrientationFixed();
    SetGeoSnap(m_lockRotation ? false : (m_geoSnapAllowed && m_zAxisSwitch));
    if (attributes->IsGeometrySnapping() != m_geoSnapAllowed) {
        m_geoSnapAllowed = attributes->IsGeometrySnapping();
        SetGeoSnap(m_geoSnapAllowed && !m_lockRotation && m_zAxisSwitch);
    }
    if (m_lockRotation && ((m_lockX && m_lockY && m_lockZ) || m_lockAllMoves)) {
        DetachReference();
        if (m_editWindow) {
            m_editWindow->Close();
        }
    }
    const int r = attributes->GetPlaneToolMode();
    m_restricted = r != 0;
    m_moveRestriction = r == 1 || r == 3;
    m_turnRestriction = r == 2 || r == 3;
    if (m_editWindow) {
        m_editWindow->SetFrozen(m_restricted);
    }
    if (m_directionContext) {
        m_directionContext->SetGrid(m_restricted);
    }
    if (m_contextFrame) {
        m_contextFrame->SetFreezeState(m_restricted);
    }
    UpdateHandleStates();
    Redraw();
}

// ---------------------------------------------------------------------------
// Clone and disconnect

void HevKrUI3DPlaneTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    auto clone = HevKrMakeRef<HevKrUI3DPlaneTool>(GetParent(), GetName(), m_frameParameter, m_size, m_screenFixed,
                                                 m_geoSnapAllowed, m_eyeMode, m_positionOnly, m_menuFlags, 0);
    if (m_zAxisSupport) {
        clone->BindZAxisSwitch(m_zAxisName);
    }
    if (m_zInvertSupport) {
        clone->BindZInvert(m_zInvertName);
    }
    if (m_geoDimSupport) {
        clone->BindGeoDim(m_geoDimName);
    }
    if (m_viewDependentSupport) {
        clone->BindViewDependent(m_viewDependentName);
    }
    if (m_lightManipSupport) {
        clone->BindLightManipEnable(m_lightManipName);
    }
    if (m_customSupport) {
        clone->BindCustomOptions(m_customName);
    }
    // A clone has the scale handles only when the source has them.
    if (m_scalingBound) {
        clone->BindScaling3D(m_scalingName);
    }
    clone->SetZAxisSwitch(m_zAxisSwitch);
    clone->Redraw();
    out = clone;
}

void HevKrUI3DPlaneTool::Disconnect() {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    for (auto& handle : m_handles) {
        if (handle) {
            handle->Disconnect();
            handle.Reset();
        }
    }
    for (auto* support : {&m_viewDependentSupport, &m_lightManipSupport, &m_customSupport, &m_onEditSupport}) {
        if (*support) {
            (*support)->Disconnect();
            support->Reset();
        }
    }
    if (m_viewManip) {
        Unsubscribe(m_viewManip.Get());
        m_viewManip->UnsubscribeAndRelease();
        m_viewManip.Reset();
    }
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        Unsubscribe(options.Get());
    }
    if (m_editWindow) {
        Unsubscribe(m_editWindow.Get());
    }
    if (m_contextFrame) {
        m_contextFrame->Disconnect();
    }
    HevKrUIList::Disconnect();
}

// ---------------------------------------------------------------------------
// Context menu and direction context

void HevKrUI3DPlaneTool::CreateContextMenu() {
    if (!m_contextMenu) {
        m_contextMenu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("ContextMenu"));
    }
    m_contextFrame = HevKrMakeRef<HevKrUIPlaneToolContext>(m_contextMenu.Get(), HevKrString("PlaneToolContextFrame"),
                                                          0, (m_menuFlags & 1) != 0);
    m_contextMenu->AddFrame(m_contextFrame.Get());
    HevKrUIPlaneToolContext* f = m_contextFrame.Get();
    Subscribe(f, HevKrUI3DPlaneModifyEvent(), &HevKrUI3DPlaneTool::OnPlaneModify, 0);
    Subscribe(f, HevKrUI3DPlaneFreezeEvent(), &HevKrUI3DPlaneTool::OnPlaneFreeze, 0);
    Subscribe(f, HevKrUI3DPlaneCreateEvent(), &HevKrUI3DPlaneTool::OnPlaneCreate, 0);
    Subscribe(f, HevKrUI3DAxisCreateEvent(), &HevKrUI3DPlaneTool::OnAxisCreate, 0);
    Subscribe(f, HevKrUI3DAxisSystemCreateEvent(), &HevKrUI3DPlaneTool::OnAxisSystemCreate, 0);
    Subscribe(f, HevKrUI3DPointCreateEvent(), &HevKrUI3DPlaneTool::OnPointCreate, 0);
}

void HevKrUI3DPlaneTool::RemoveContextMenu() {
    if (!m_contextMenu) {
        return;
    }
    if (m_contextFrame) {
        m_contextMenu->ClearIfOnlyFrame(m_contextFrame.Get());
        Unsubscribe(m_contextFrame.Get());
    }
    if (m_contextMenu->IsEmpty()) {
        m_contextMenu->Disconnect();
        m_contextMenu.Reset();
    }
    m_contextFrame.Reset();
}

void HevKrUI3DPlaneTool::AttachDirectionContext(HevKrUIDlgDirectionContext* d) {
    if (d == nullptr || d == m_directionContext.Get()) {
        return;
    }
    m_directionContext = HevKrRefPtr<HevKrUIDlgDirectionContext>(d);
    d->SetAxis(m_frame, m_customPlane, true);
    d->SetGrid(m_restricted);
    Subscribe(d, HevKrUI3DPlaneFreezeEvent(), &HevKrUI3DPlaneTool::OnPlaneFreeze, 0);
    Subscribe(d, HevKrUI3DPlaneModifyEvent(), &HevKrUI3DPlaneTool::OnPlaneModify, 0);
    Subscribe(d, HevKrUI3DPlaneCustomEvent(), &HevKrUI3DPlaneTool::OnPlaneCustom, 0);
    Subscribe(d, HevKrUI3DPlaneCreateEvent(), &HevKrUI3DPlaneTool::OnPlaneCreate, 0);
    Subscribe(d, HevKrUI3DAxisCreateEvent(), &HevKrUI3DPlaneTool::OnAxisCreate, 0);
}

void HevKrUI3DPlaneTool::SetNoCustomIndex(int index) {
    m_noCustom = index;
    if (m_directionContext) {
        m_directionContext->SetNoCustomIndex(index);
        if ((m_directionContext->GetEntryFlags() & HevKrUIDlgDirectionContext::kCustomGroup) != 0) {
            const auto& entries = m_directionContext->GetEntries();
            if (!entries.empty()) {
                if (auto* radio = dynamic_cast<HevKrUIContextMenuRadio*>(entries.back()->element.Get())) {
                    radio->AddValue(index);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Events

void HevKrUI3DPlaneTool::OnPlaneModify(HevKrUI3DPlaneModifyEvent&, HevKrEventSender& sender, int) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    HevKrEventSubscriber* publisher = sender.Get();
    Krx3DAxis frame = m_frame;
    bool customChanged = false, viewChanged = false, lightChanged = false;
    if (m_editWindow && publisher == m_editWindow.Get()) {
        m_editWindow->GetAxis(frame);
    } else if (m_contextFrame && publisher == m_contextFrame.Get()) {
        const bool n = m_contextFrame->GetPlane(frame);
        if (n != m_customPlane) {
            m_customPlane = n;
            Show(IsVisible());
            customChanged = true;
        }
    } else if (m_directionContext && publisher == m_directionContext.Get()) {
        const bool n = m_directionContext->GetAxis(frame);
        const int k = m_directionContext->GetAxisKind();
        if (n != m_customPlane) {
            m_customPlane = n;
            Show(IsVisible());
            customChanged = true;
        }
        const bool v = m_directionContext->IsVDep();
        if (v != m_viewDependent) {
            m_viewDependent = v;
            SetViewTracking();
            viewChanged = true;
        }
        const bool l = m_directionContext->IsLightManipActive();
        if (l != m_lightManip) {
            m_lightManip = l;
            lightChanged = true;
        }
        if (k == 0) {
            DetachReference();
            m_restricted = m_tiltLock = m_moveRestriction = m_turnRestriction = false;
            UpdateHandleStates();
            m_onReference = false;
            SetActive(false, m_referenceName, frame, true, false);
        }
    } else {
        return;
    }
    int state = 0;
    HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0);
    OnHandleEditState(nullptr, HevKrUIEditState());
    if (viewChanged && m_viewDependentSupport) {
        m_viewDependentSupport->WriteBool(m_viewDependent, 0, 0);
    }
    if (lightChanged && m_lightManipSupport) {
        m_lightManipSupport->WriteBool(m_lightManip, 0, 0);
    }
    if (customChanged && !m_customPlane && m_customSupport) {
        m_customSupport->WriteInt(m_noCustom, 0, 0);
    }
}

void HevKrUI3DPlaneTool::OnPlaneCustom(HevKrUI3DPlaneCustomEvent& event, HevKrEventSender&, int) {
    if (!m_directionContext) {
        return;
    }
    m_customPlane = event.value != m_noCustom;
    Show(IsVisible());
    if (m_customSupport) {
        m_customSupport->WriteInt(event.value, 0, 0);
    }
}

void HevKrUI3DPlaneTool::OnPlaneFreeze(HevKrUI3DPlaneFreezeEvent& event, HevKrEventSender&, int) {
    SetFrozen(event.flag);
}

void HevKrUI3DPlaneTool::SetFrozen(bool frozen) {
    m_restricted = m_tiltLock = m_moveRestriction = m_turnRestriction = false;
    if (frozen && !m_positionOnly) {
        HevKrUI3DMovePlaneHandle* position = GetPositionHandle();
        const int kind = position != nullptr ? position->GetReferenceKind() : 0;
        if (kind >= 4 && kind <= 6) {
            m_tiltLock = true;
        } else if (kind == 8) {
            m_moveRestriction = true;
            m_turnRestriction = !m_fixedGeometry;
        }
        m_restricted = true;
        if (position != nullptr) {
            position->SetUnfrozen(false);
        }
    }
    UpdateHandleStates();
}

void HevKrUI3DPlaneTool::OnPlaneCreate(HevKrUI3DPlaneCreateEvent& event, HevKrEventSender&, int) {
    if (event.flag) {
        // A new construction plane of the current document from the frame
        // (none without a document with a host side).
        HevKrGeoFeatFactory factory(HevKrPartDocument::GetCurrent());
        factory.CreatePlaneFromAxis(m_frame);
    }
    if (m_handles[kPosition]) {
        m_handles[kPosition]->NotifyEditState(HevKrUIEditState());
    }
}

void HevKrUI3DPlaneTool::OnAxisCreate(HevKrUI3DAxisCreateEvent&, HevKrEventSender&, int) {
    SetActive(false, m_referenceName, m_frame, false, false);
    if (m_handles[kPosition]) {
        m_handles[kPosition]->NotifyEditState(HevKrUIEditState());
    }
}

void HevKrUI3DPlaneTool::OnAxisSystemCreate(HevKrUI3DAxisSystemCreateEvent&, HevKrEventSender&, int) {
    SetActive(false, m_referenceName, m_frame, false, false);
    if (m_handles[kPosition]) {
        m_handles[kPosition]->NotifyEditState(HevKrUIEditState());
    }
}

void HevKrUI3DPlaneTool::OnPointCreate(HevKrUI3DPointCreateEvent&, HevKrEventSender&, int) {
    SetActive(false, m_referenceName, m_frame, false, false);
    if (m_handles[kPosition]) {
        m_handles[kPosition]->NotifyEditState(HevKrUIEditState());
    }
}

bool HevKrUI3DPlaneTool::HasToolFrameChanged(const Krx3DAxis& frame) {
    constexpr double kTight = 0.00017453292519943296;
    if (!m_frameKept || !m_onReference) {
        return false;
    }
    Krx3DVector a[3], b[3];
    FrameAxes(frame, a);
    FrameAxes(m_referenceFrame, b);
    bool detached = false;
    if (m_referenceKind >= 4 && m_referenceKind <= 6) {
        detached = std::fabs(a[2].AngleTo(b[2])) > kTight;
    } else if (m_referenceKind == 8 && !m_fixedGeometry) {
        detached = (FrameOrigin(frame) - FrameOrigin(m_referenceFrame)).Length() > 0.001 ||
                   std::fabs(a[2].AngleTo(b[2])) > kTight || std::fabs(a[0].AngleTo(b[0])) > kTight;
    }
    if (detached) {
        m_onReference = false;
    }
    return detached;
}

bool HevKrUI3DPlaneTool::ReferenceCheck(const Krx3DAxis& frame) {
    const bool detached = HasToolFrameChanged(frame);
    m_referenceName = HevKrWString();
    bool sync = false;
    if (detached) {
        DetachReference();
        sync = true;
    } else if (HevKrUI3DMovePlaneHandle* position = GetPositionHandle()) {
        bool fixedGeometry = m_fixedGeometry;
        position->GetReferenceName(m_referenceName, fixedGeometry);
        HevKrRefPtr<HevKrFeatureInfo> object;
        sync = position->GetReferenceInfo(object);
        if (sync) {
            m_referenceItem->SetFeatureInfo(object.Get());
        }
    }
    SetActive(m_onReference, m_referenceName, frame, sync, false);
    return detached;
}

void HevKrUI3DPlaneTool::SetActive(bool onReference, const HevKrWString& name, const Krx3DAxis& frame, bool sync,
                                   bool force) {
    (void)name, (void)frame;
    if ((m_untouched || force) && (onReference || force)) {
        if (m_editWindow) {
            m_editWindow->SetFrozen(onReference);
        }
        if (m_contextFrame) {
            m_contextFrame->SetFreezeState(onReference);
        }
    }
    if (sync) {
        SyncSelection(onReference);
    }
    Redraw();
}

void HevKrUI3DPlaneTool::SyncSelection(bool onReference) {
    HevKrWString name = m_frameParameter;
    name.Append(HevKrWString(u"_Sel"));
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(name, found, -1);
    auto* selection = dynamic_cast<HevKrParUISelInfo*>(found.Get());
    if (selection == nullptr) {
        return;
    }
    // No object of this system is ever the frame's reference, so the
    // selection keeps nothing.
    (void)onReference;
    selection->RemoveAllBRepAccesses();
}

void HevKrUI3DPlaneTool::ForwardSelection(HevKrEvent& event) {
    if (auto* select = dynamic_cast<HevKrUI3DPlaneSelectEvent*>(&event)) {
        HevKrUIDlgSelectEvent post;
        PostEvent(post, select->value);
    }
}

// ---------------------------------------------------------------------------
// Clicks: the edit-plane window, the compass edit

void HevKrUI3DPlaneTool::OnHandleClick(HevKrUI3DHandle* handle) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    if (handle == nullptr || (handle != m_handles[kPosition].Get() && handle != m_handles[kSetC].Get())) {
        return;
    }
    const int modifiers = HevKrUI3DHandle::GetGlobalModifiers();
    if ((modifiers & 3) != 0) {
        const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
        if (!options || m_lockAllMoves || m_lockRotation) {
            return;
        }
        if (!m_onEditSupport) {
            m_onEditSupport = MakeSupport("AOnEdit", HevKrWString(u"CompassEdit"), HevKrUI3DSupportHandle::kBool);
        }
        if (!m_onEditSupport) {
            return;
        }
        if (HevKrRefPtr<HevKrParUIValue> type = options->GetOption(HevKrWString(u"CompassEditType"))) {
            type->SetInt((modifiers & 1) != 0 ? 1 : 2);
        }
        if (HevKrRefPtr<HevKrParUIValue> points = options->GetOption(HevKrWString(u"CompassEditPoints"))) {
            Krx3DVector x, y, z;
            m_frame.GetAxes(x, y, z);
            const Krx3DPoint o = FrameOrigin(m_frame);
            points->SetDoubles({o.GetX(), o.GetY(), o.GetZ(), x.GetX(), x.GetY(), x.GetZ(), y.GetX(), y.GetY(),
                                y.GetZ()});
        }
        Subscribe(options.Get(), HevKrUI3DPlaneEditEvent(), &HevKrUI3DPlaneTool::OnCompassEdited, 0);
        m_onEditSupport->WriteBool(true, 0, 0);
        return;
    }
    if (m_editWindow) {
        Unsubscribe(m_editWindow.Get());
    }
    m_editWindow = HevKrMakeRef<HevKrUIDlgEditPlaneToolWindow>();
    if (m_handles[kPosition]) {
        m_handles[kPosition]->GetAxis(m_frame);
    }
    m_editWindow->SetAxis(m_frame);
    Subscribe(m_editWindow.Get(), HevKrUI3DPlaneModifyEvent(), &HevKrUI3DPlaneTool::OnPlaneModify, 0);
    m_editWindow->BeginEdit();
    Subscribe(m_editWindow.Get(), HevKrInvalidateEvent(), &HevKrUI3DPlaneTool::OnEditWindowClosed, 0);
}

void HevKrUI3DPlaneTool::OnCompassEdited(HevKrUI3DPlaneEditEvent&, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) {
        return;
    }
    HevKrRefPtr<HevKrParUIValue> points = options->GetOption(HevKrWString(u"CompassEditPoints"));
    if (!points) {
        return;
    }
    const std::vector<double> d = points->GetDoubles();
    if (d.size() != 9) {
        return;
    }
    Krx3DAxis frame;
    if (m_handles[kPosition]) {
        m_handles[kPosition]->GetAxis(frame);
    }
    const Krx3DVector a(d[3], d[4], d[5]);
    const Krx3DVector b(d[6], d[7], d[8]);
    frame.SetOrigin(Krx3DPoint(d[0], d[1], d[2]));
    frame.SetAxes(a, b, a.Cross(b));
    int state = 0;
    HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0);
    HevKrUIEditState record;
    record.modifiers = 1;
    OnHandleEditState(nullptr, record);
}

void HevKrUI3DPlaneTool::OnEditWindowClosed(HevKrInvalidateEvent&, HevKrEventSender&, int) {
    if (!m_editWindow) {
        return;
    }
    const HevKrRefPtr<HevKrUIDlgEditPlaneToolWindow> window = m_editWindow;
    Unsubscribe(window.Get());
    window->Close();
}

// ---------------------------------------------------------------------------
// View dependence

void HevKrUI3DPlaneTool::SetViewTracking() {
    if (m_viewDependent) {
        UpdateViewLocalFrame();
    }
    if (!m_viewManip) {
        m_viewManip = HevKrMakeRef<HevKrViewManip>();
    }
    m_viewManip->SetHold(true);
    UnsubscribeEvent(m_viewManip.Get(), HevKrUIViewerDestroyedEvent());
    UnsubscribeEvent(m_viewManip.Get(), HevKrUIViewChangeEvent());
    Subscribe(m_viewManip.Get(), HevKrUIViewerDestroyedEvent(), &HevKrUI3DPlaneTool::OnViewerDestroyed, 0);
    Subscribe(m_viewManip.Get(), HevKrUIViewChangeEvent(), &HevKrUI3DPlaneTool::OnViewChanged, 0);
}

void HevKrUI3DPlaneTool::UpdateViewLocalFrame() { HevKrCurrentView().WorldAxisToView(m_frame, m_viewFrame); }

void HevKrUI3DPlaneTool::OnViewChanged(HevKrUIViewChangeEvent&, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    HevKrCurrentView view;
    Krx3DAxis viewAxis;
    view.GetViewAxis(viewAxis);
    Krx3DVector a[3], b[3];
    FrameAxes(viewAxis, a);
    FrameAxes(m_viewFrame, b);
    if (std::fabs(a[0].AngleTo(b[0])) > 0.01 || std::fabs(a[1].AngleTo(b[1])) > 0.01 ||
        std::fabs(a[2].AngleTo(b[2])) > 0.01) {
        UpdateViewFlags();
        UpdateViewLocalFrame();
    }
    if (!m_viewDependent) {
        return;
    }
    KrxMatPlane plane;
    view.GetViewPlane(plane);
    Krx3DVector n;
    plane.GetNormal(n);
    if (!n.IsParallelTo(m_referenceDirection) || n.Dot(m_referenceDirection) < 0.0) {
        m_referenceDirection = n;
        Krx3DAxis f;
        view.ViewAxisToWorld(m_viewFrame, f);
        DetachReference();
        m_restricted = m_tiltLock = m_moveRestriction = m_turnRestriction = false;
        UpdateHandleStates();
        m_onReference = false;
        SetActive(false, m_referenceName, f, true, false);
        int state = 0;
        HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), f, state, 0);
        OnHandleEditState(nullptr, HevKrUIEditState());
    }
}

void HevKrUI3DPlaneTool::OnViewerDestroyed(HevKrUIViewerDestroyedEvent&, HevKrEventSender&, int) {
    if (!m_viewDependent) {
        return;
    }
    m_viewDependent = false;
    if (m_viewManip) {
        Unsubscribe(m_viewManip.Get());
        m_viewManip->UnsubscribeAndRelease();
        m_viewManip.Reset();
    }
}
