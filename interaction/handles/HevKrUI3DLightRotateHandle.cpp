/*
 * Draws a light direction on a sphere about the origin and lets it be turned. The drawing class
 * keeps the direction, a horizontal tangent and a drag flag, and builds its items again from these
 * when the light is set. The handle class carries the direction as the Z axis of its frame, which
 * a drag, a reversal or the value of a bound setting can place. A value comes in through
 * UpdateFromValue and goes out through NotifyEditState, which writes the axes back and commits.
 * Both work from the stored frame, so it has to be placed before the tool or the setting hears of
 * a change.
 */
#include "interaction/handles/HevKrUI3DLightRotateHandle.h"

#include <algorithm>
#include <cmath>

#include "kernel/primitives/KrxFiniteGeometry.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUI3DLightTool.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A light direction the drawing can use: unit, (0, 0, 1) when it has none.
Krx3DVector UsableLight(const Krx3DVector& v) {
    if (!KrxIsFinite(v) || !(v.Length() > 0.0)) {
        return Krx3DVector(0.0, 0.0, 1.0);
    }
    return v.GetNormalized();
}

const Krx3DVector kUp(0.0, 0.0, 1.0);

}  // namespace

// ---------------------------------------------------------------- drawing

HevKrUI3DRotateLightHandleRep::HevKrUI3DRotateLightHandleRep(HevKrUI3DToolCont* toolContainer,
                                                             const HevKrUI3DHandleAttrImpl& attributes, double radius,
                                                             int kind)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, kind <= kVertical ? 1 : 0, 0),
      m_radius(radius),
      m_kind(kind) {
    // The defaults used here, L = (1, 0, 0) and tangent (0, 1, 0), already keep the rule that the
    // two are perpendicular.
    Rebuild();
}

// A and L are perpendicular units, so the product has a length even with L along the vertical.
// Elsewhere it points down: L = (1, 0, 0) with A = (0, 1, 0) gives (0, 0, -1).
Krx3DVector HevKrUI3DRotateLightHandleRep::GetMeridianTangent() const {
    return m_horizontal.Cross(m_light).GetNormalized();
}

void HevKrUI3DRotateLightHandleRep::SetLight(const Krx3DVector& light, bool dragging, int red, int green,
                                             int blue) {
    m_light = UsableLight(light);
    // Along the vertical the horizontal tangent is undefined: the last one
    // stays, so that arrows and circles keep a place instead of NaN.
    const Krx3DVector a = kUp.Cross(m_light);
    // L is a unit vector, so this length is the sine of its angle to the vertical.
    if (a.Length() > 1e-9) {
        m_horizontal = a.GetNormalized();
    }
    if (m_kind == kSphere) {
        SetColor(red, green, blue);
    }
    m_circlesShown = dragging;
    // Rebuild reads the direction, the tangent and the circle flag, so it comes after all three
    // are set.
    Rebuild();
}

// The circle P runs on when turned about the vertical. With R = 100 and L = (0.6, 0, 0.8), P is
// (60, 0, 80), so the radius is 60 and the centre (0, 0, 80). The radius falls to 0 as L nears the
// vertical.
void HevKrUI3DRotateLightHandleRep::AddLatitudeCircle() {
    const Krx3DPoint p = Krx3DPoint() + m_light * m_radius;
    const double r = std::sqrt(p.GetX() * p.GetX() + p.GetY() * p.GetY());
    AddPlaneArc(Krx3DPoint(0.0, 0.0, m_radius * m_light.GetZ()), kUp, Krx3DVector(1.0, 0.0, 0.0), r, 0.0,
                2.0 * kPi);
}

void HevKrUI3DRotateLightHandleRep::AddMeridianCircle() {
    // The vertical plane through L: normal (L.y, -L.x, 0) is -A, and the
    // circle starts at the horizontal part of L, which is A x Z; both stay
    // defined along the vertical through the kept A.
    const Krx3DVector normal = m_horizontal * -1.0;
    // For L = (0.6, 0, 0.8), A is (0, 1, 0), the normal (0, -1, 0) and the start (1, 0, 0): the
    // circle lies in the XZ plane and passes through P.
    const Krx3DVector start = m_horizontal.Cross(kUp).GetNormalized();
    AddPlaneArc(Krx3DPoint(), normal, start, m_radius, 0.0, 2.0 * kPi);
}

// Item numbers last until the next call, as everything is cleared first. For the cursor kinds the
// arc becomes item 0, which UpdateCursorArc relies on; a later SetLight brings back the plain arc
// until UpdateCursorArc runs again.
void HevKrUI3DRotateLightHandleRep::Rebuild() {
    ClearDrawables();
    const Krx3DPoint p = Krx3DPoint() + m_light * m_radius;
    switch (m_kind) {
    case kSphere:
        AddLight(p, m_light * -1.0, m_symbolSize, m_symbolFactor);
        AddPoint(p);
        if (m_circlesShown) {
            AddLatitudeCircle();
            AddMeridianCircle();
        }
        break;
    case kHorizontal:
        AddArrow(p, m_horizontal, m_arrowSize, 0.3);
        AddArrow(p, m_horizontal * -1.0, m_arrowSize, 0.3);
        if (m_circlesShown) {
            AddLatitudeCircle();
        }
        break;
    case kVertical: {
        const Krx3DVector b = GetMeridianTangent();
        AddArrow(p, b, m_arrowSize, 0.3);
        AddArrow(p, b * -1.0, m_arrowSize, 0.3);
        if (m_circlesShown) {
            AddMeridianCircle();
        }
        break;
    }
    case kCursorArcUp:
    case kCursorArcDown: {
        // Until a reference line is applied, the arc is 30 degrees at radius 10 about L. The two
        // kinds sweep to opposite sides of the horizontal tangent.
        const double c = 30.0 * kPi / 180.0;
        AddPlaneArc(p, m_light, m_horizontal, 10.0, m_kind == kCursorArcUp ? 0.0 : -c,
                    m_kind == kCursorArcUp ? c : 0.0);
        break;
    }
    default:
        break;
    }
    (void)m_arrowFactor;
    (void)m_cursorArcLength;
}

// The arc turns about the line, centred at the foot. Its zero angle points from the foot to the
// origin at just that distance, so both kinds touch the origin and run to opposite sides of it.
// SetLine merely stores the line, so this has to be called after it.
void HevKrUI3DRotateLightHandleRep::UpdateCursorArc() {
    if (m_kind != kCursorArcUp && m_kind != kCursorArcDown) {
        return;
    }
    Krx3DPoint a, b;
    m_line.PointAt(0.0, a);
    m_line.PointAt(1.0, b);
    const Krx3DVector d = (b - a).GetNormalized();
    if (!(d.Length() > 0.0) || !KrxIsFinite(d)) {
        return;
    }
    Krx3DPoint foot;
    m_line.ClosestPoint(Krx3DPoint(), foot);
    const Krx3DVector v = Krx3DPoint() - foot;
    const double r = v.Length();
    if (!(r > 0.001) || !std::isfinite(r)) {
        return;
    }
    // Dividing by r keeps the arc's length constant until the quarter turn caps it. With a length
    // of 20, r = 40 gives 0.5 rad and an arc 20 long; r = 10 would give 2 rad, is cut to about
    // 1.571 and leaves an arc about 15.7 long.
    const double c = std::min(kPi / 2.0, m_cursorArcLength / r);
    ReplaceArc(0, foot, d, v.GetNormalized(), r, m_kind == kCursorArcUp ? 0.0 : -c, m_kind == kCursorArcUp ? c : 0.0);
}

// ---------------------------------------------------------------- handle

HevKrUI3DLightRotateHandle::HevKrUI3DLightRotateHandle(HevKrUI3DTool* tool, const HevKrString& name,
                                                       HevKrUI3DRotateLightHandleRep* rep)
    : HevKrUI3DHandle(tool, name, 15, rep, HevKrWString(), 3, false, true, true, false), m_tool(tool) {
    Init();
}

HevKrUI3DLightRotateHandle::HevKrUI3DLightRotateHandle(HevKrUI3DTool* tool, const HevKrString& name,
                                                       HevKrUI3DRotateLightHandleRep* rep,
                                                       const HevKrWString& parameterName)
    : HevKrUI3DHandle(tool, name, 15, rep, parameterName, 4, false, true, true, false), m_tool(tool) {
    // Init has to run before the value is read: it sets the starting axes and would overwrite a
    // direction taken from the setting.
    Init();
    // The setting's echo of a step's commit reaches the tool while it is
    // marked busy: the drawings keep the drag's look.
    markToolBusy = true;
    // The base read the value before this class could place the handle.
    InitFromParameter();
}

HevKrUI3DLightRotateHandle::~HevKrUI3DLightRotateHandle() = default;

void HevKrUI3DLightRotateHandle::Init() {
    // A turn is neither typed in nor stepped, attenuated or snapped.
    staticFilterOn = false;
    attenuationFilterOn = false;
    stepFilterOn = false;
    discreteFilterOn = false;
    geoFilterOn = false;
    geoDirFilterOn = false;
    holdCursorOnHover = true;
    clickToTool = true;
    // Z starts at (1, 0, 0), the drawing's own initial direction, so the two agree before the
    // first drag or value.
    m_frame.SetAxes(Krx3DVector(0.0, 0.0, 1.0), Krx3DVector(0.0, 1.0, 0.0), Krx3DVector(1.0, 0.0, 0.0));
    SetAxis(m_frame);
}

// Once the tool is released, UpdateVisible and UpdateEnable find m_tool empty and do nothing.
void HevKrUI3DLightRotateHandle::Disconnect() {
    m_tool.Reset();
    HevKrUI3DHandle::Disconnect();
}

// After Init, m_frame changes here alone, which keeps it equal to the axis given to the base.
void HevKrUI3DLightRotateHandle::SetFrame(const Krx3DAxis& frame) {
    m_frame = frame;
    SetAxis(frame);
}

bool HevKrUI3DLightRotateHandle::DragTo(const Krx3DAxis& frame) {
    // A fixed handle refuses drags, but a direction from the setting still places it, as
    // SetDirection does not come this way.
    if (IsFixed()) {
        return false;
    }
    SetFrame(frame);
    return true;
}

// The new Y is the old Y with its part along v taken out, and X completes a right-handed frame, so
// the handle does not spin about its own Z. From Init's axes, v = (0, 0, 1) gives X = (1, 0, 0)
// and leaves Y at (0, 1, 0).
void HevKrUI3DLightRotateHandle::SetDirection(const Krx3DVector& given) {
    Krx3DVector v = given;
    if (!KrxIsFinite(v) || !(v.Length() > 0.0)) {
        v = Krx3DVector(0.0, 0.0, 1.0);
    }
    v = v.GetNormalized();
    Krx3DVector x, y, z;
    m_frame.GetAxes(x, y, z);
    Krx3DVector x1, y1;
    // With v nearly along the old Y, that rest is too short to give a direction. The old X, which
    // is perpendicular to Y, is freed of its part along v instead.
    if (y.Cross(v).Length() < 0.001) {
        y1 = v.Cross(x).GetNormalized();
        x1 = y1.Cross(v).GetNormalized();
    } else {
        x1 = y.Cross(v).GetNormalized();
        y1 = v.Cross(x1).GetNormalized();
    }
    Krx3DAxis frame = m_frame;
    frame.SetAxes(x1, y1, v);
    SetFrame(frame);
}

void HevKrUI3DLightRotateHandle::UpdateFromValue(HevKrParValue* value) {
    if (value == nullptr) {
        return;
    }
    const int kind = value->GetKind();
    if (kind != HevKrParKindDirection && kind != HevKrParKindAxis && kind != HevKrParKindOrientation &&
        kind != HevKrParKindFrame) {
        return;
    }
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess access(held);
    access.Refresh();
    Krx3DVector v;
    if (kind == HevKrParKindDirection) {
        access.GetFirstVector(v);
    } else if (kind == HevKrParKindAxis) {
        Krx3DPoint point;
        access.GetPointAndDirection(point, v);
    } else {
        Krx3DDirection d;
        access.GetDirection(d);
        v = d;
    }
    // The tool is handed a copy of the frame, so the frame is placed first, and the call cannot
    // alter m_frame through its argument.
    SetDirection(v);
    Krx3DAxis frame = m_frame;
    int state = 0;
    DragViaTool(frame, state, 0);
}

void HevKrUI3DLightRotateHandle::UpdateToolAttr(HevKrParUIValue* value) {
    if (value == nullptr) {
        return;
    }
    if (HevKrParUIToolAttr* attributes = HevKrParUIToolAttr::Of(*value)) {
        SetToolAttr(attributes);
    }
}

void HevKrUI3DLightRotateHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    if (ui != nullptr && m_tool) {
        // The setting's visibility governs the whole tool, not just this handle.
        m_tool->Show(ui->IsVisible());
    }
}

void HevKrUI3DLightRotateHandle::UpdateEnable(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    if (ui == nullptr || !m_tool) {
        return;
    }
    if (auto* light = dynamic_cast<HevKrUI3DLightTool*>(m_tool.Get())) {
        light->HighlightHandles(ui->IsEnabled());
    }
}

void HevKrUI3DLightRotateHandle::SetHighlight(bool active) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (rep) {
        rep->SetHighlight(active ? 1 : 0, 0);
    }
}

// Without a name, a matching value or a usable Z nothing is written, yet the base is notified in
// every case, after any write.
void HevKrUI3DLightRotateHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    HevKrRefPtr<HevKrParBase> found;
    if (HasParameterName()) {
        FindParameter(GetElementParameterName(), found, -1);
    }
    auto* value = dynamic_cast<HevKrParValue*>(found.Get());
    Krx3DVector x, y, z;
    m_frame.GetAxes(x, y, z);
    if (value != nullptr && KrxIsFinite(z) && z.Length() > 0.0) {
        const int kind = value->GetKind();
        HevKrRefPtr<HevKrParValue> held(value);
        HevKrParValueAccess access(held);
        bool written = true;
        if (kind == HevKrParKindDirection) {
            access.SetVector(z);
        } else if (kind == HevKrParKindAxis) {
            Krx3DPoint point;
            Krx3DVector old;
            // An axis is written as point and direction together, so its present point is read
            // first and put back; otherwise turning the light would move the axis.
            access.Refresh();
            access.GetPointAndDirection(point, old);
            access.SetAxis(point, z);
        } else if (kind == HevKrParKindOrientation || kind == HevKrParKindFrame) {
            access.Refresh();
            access.SetFirstDirection(Krx3DDirection(z));
            // X goes along with Z, since one direction alone would leave the turn about Z open.
            access.SetSecondDirection(Krx3DDirection(x));
            access.WriteBack();
        } else {
            written = false;
        }
        if (written) {
            CommitParChange(value, edit, false);
        }
    }
    HevKrUI3DHandle::NotifyEditState(edit);
}

// X stays while Y and Z change sign, which is a rotation and keeps the frame's handedness.
// NotifyEditState writes from m_frame, so it has to follow SetFrame.
void HevKrUI3DLightRotateHandle::Reverse() {
    Krx3DVector x, y, z;
    m_frame.GetAxes(x, y, z);
    Krx3DAxis frame = m_frame;
    frame.SetAxes(x, y * -1.0, z * -1.0);
    SetFrame(frame);
    int state = 0;
    DragViaTool(frame, state, 0);
    NotifyEditState(HevKrUI3DEditState());
}
