/*
 * Turns mouse events into incremental changes of the active view's camera. A button press starts a
 * drag and fixes its speed, centre and mode; each move with the button down then runs one step,
 * which changes a copy of the view's viewport and sets it back through Commit. The end point of a
 * step is the start point of the next, so the modes work on small differences. Releasing the
 * button that started the mode ends the drag. An event without Alt resets the state, so one picked
 * centre serves the drags made while Alt stays down.
 */
#include "host/services/HevKrUI3DViewManipulatorRHN.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrGlobalOptions.h"
#include "host/services/HevKrPickRequest.h"
#include "host/services/HevKrUI3DDrawablesRHN.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDisplayRHN.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/win/win_api.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The colour is read once, at the first call, and kept for the life of the program; a later change
// of the display attribute does not reach the marker.
ON_Color& MarkerColour() {
    static ON_Color colour = HevKrDisplayManagerAttributes::GetInstance().GetColor(16);
    return colour;
}

// The centre of the turn: a point in the marker colour.
class CentreMarker : public HevKrDisplayRHN_BaseObject {
public:
    explicit CentreMarker(const ON_3dPoint& point) : m_point(point) {
        SetColor(MarkerColour());
        BoundingBox().Set(point, false);
        BoundingBox().Set(point, true);
    }
    void Draw(CRhinoDisplayPipeline& pipeline) const override { pipeline.DrawPoint(m_point, 3, 0, GetColor()); }

private:
    ON_3dPoint m_point;
};

void SetArrowCursor() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }

void DeferredRedraw() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->DeferredRedraw();
    }
}

void RedrawView() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->Redraw();
    }
}

ON_3dPoint TargetOf(const ON_Viewport& vp) {
    const Krx3DPoint t = HevKrUI3DScreen::TargetPoint(vp);
    return ON_3dPoint(t.GetX(), t.GetY(), t.GetZ());
}

}  // namespace

HevKrUI3DViewManipulatorRHN& HevKrUI3DViewManipulatorRHN::GetInstance() {
    static HevKrUI3DViewManipulatorRHN instance;
    return instance;
}

HevKrUI3DViewManipulatorRHN::HevKrUI3DViewManipulatorRHN() : m_display(HevKrDisplayRHN::Create()) {
    // Made before the display services are installed, the marker's conduit
    // comes at the first step (ShowCentre).
    (void)MarkerColour();
}

HevKrUI3DViewManipulatorRHN::~HevKrUI3DViewManipulatorRHN() {
    ClearMarker();
    m_display.reset();
    m_enabled = false;
}

void HevKrUI3DViewManipulatorRHN::ClearMarker() {
    if (m_display) {
        m_display->Clear();
    }
}

int HevKrUI3DViewManipulatorRHN::GetMarkerCount() const { return m_display ? m_display->GetCount() : 0; }

// The host gives pixels per unit, so the result is its inverse: 4 pixels per unit give 0.25. A
// scale too close to zero is returned as it is, which avoids the division and makes a pan by it
// stand still.
double HevKrUI3DViewManipulatorRHN::GetUnitsPerPixel(const ON_3dPoint& point) {
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return 1.0;
    }
    double s = 0.0;
    view->ActiveViewport().VP().GetWorldToScreenScale(point, &s);
    return s > 1e-15 ? 1.0 / s : s;
}

// Leaves the view at its last committed step. Dropping m_centrePicked is what makes the next drag
// pick a new centre.
void HevKrUI3DViewManipulatorRHN::Reset() {
    m_mode = kIdle;
    m_startX = m_startY = -1;
    m_axisDecided = false;
    m_centrePicked = false;
    ClearMarker();
    DeferredRedraw();
    SetArrowCursor();
}

bool HevKrUI3DViewManipulatorRHN::OnMouseEvent(HevKrMouseEventRHN* event) {
    if (!m_enabled || event == nullptr) {
        return false;
    }
    // Tested before the handled flag, so that letting go of Alt ends a drag even on an event
    // somebody else has handled.
    if (!event->alt) {
        Reset();
        return false;
    }
    if (event->handled) {
        return true;
    }
    switch (event->kind) {
    case HevKrMouseEventRHN::kMove:
        if (event->buttonDown && m_mode != kIdle) {
            m_currentX = event->x;
            m_currentY = event->y;
            m_axisLock = event->shift;
            if (m_mode == kRotate) {
                Rotate();
            } else if (m_mode == kPan) {
                Pan();
            } else {
                ZoomRoll();
            }
            // Without Shift the axis choice is dropped, so the next press of Shift decides anew
            // from the motion at that moment.
            if (!m_axisLock) {
                m_axisDecided = false;
            }
            event->handled = true;
            m_startX = m_currentX;
            m_startY = m_currentY;
        }
        break;
    case HevKrMouseEventRHN::kLeftDown:
        // During a zoom or roll the left button changes the speed instead of starting a rotation;
        // the right button does the same during a rotation.
        m_mode == kZoomRoll ? ToggleFineSpeed() : StartDrag(*event);
        event->handled = true;
        break;
    case HevKrMouseEventRHN::kMiddleDown:
        // Panning does not use the speed, so the middle button has no toggle and starts a pan even
        // over a running drag.
        StartDrag(*event);
        event->handled = true;
        break;
    case HevKrMouseEventRHN::kRightDown:
        m_mode == kRotate ? ToggleFineSpeed() : StartDrag(*event);
        event->handled = true;
        break;
    case HevKrMouseEventRHN::kLeftUp:
    case HevKrMouseEventRHN::kRightUp:
    case HevKrMouseEventRHN::kMiddleUp:
        // The release must match the mode. Letting go of the button that toggled the speed leaves
        // the drag running and the event unhandled.
        if ((event->kind == HevKrMouseEventRHN::kLeftUp && m_mode == kRotate) ||
            (event->kind == HevKrMouseEventRHN::kRightUp && m_mode == kZoomRoll) ||
            (event->kind == HevKrMouseEventRHN::kMiddleUp && m_mode == kPan)) {
            EndDrag();
            event->handled = true;
        }
        break;
    default:
        break;
    }
    return event->handled;
}

void HevKrUI3DViewManipulatorRHN::ToggleFineSpeed() { m_speed = m_speed == m_baseSpeed ? m_baseSpeed / 10.0 : m_baseSpeed; }

void HevKrUI3DViewManipulatorRHN::StartDrag(const HevKrMouseEventRHN& event) {
    SetArrowCursor();
    m_baseSpeed = 2.0;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        bool dynamic = false;
        options->GetBool(u"DynamicNavigation", dynamic);
        double range = 20.0, low = 0.1, high = 2.0;
        options->GetDouble(u"DynamicNavigationRange", range);
        options->GetDouble(u"DynamicNavigationMin", low);
        options->GetDouble(u"DynamicNavigationMax", high);
        if (dynamic) {
            CRhinoView* view = RhinoApp().ActiveView();
            double s = 0.0;
            // The range must be positive because it divides below. If a condition fails, the base
            // speed stays at 2.0.
            if (view != nullptr && range > 0.0 &&
                view->ActiveViewport().VP().GetWorldToScreenScale(m_centre, &s)) {
                s = std::min(s, range);
                // Falls linearly from high at scale 0 to low at the range. With 20, 0.1 and 2.0, a
                // scale of 5 gives 0.75 * 1.9 + 0.1 = 1.525; the clamp keeps larger scales at 0.1.
                m_baseSpeed = (1.0 - s / range) * (high - low) + low;
            }
        } else {
            m_baseSpeed = high;
        }
    }
    m_speed = m_baseSpeed;
    m_startX = event.x;
    m_startY = event.y;
    m_stepped = false;
    // The flag is set even when the pick misses: the former centre then stays, and no new pick is
    // tried until Reset.
    if (!m_centrePicked) {
        if (m_pickCentre) {
            PickCentre(m_startX, m_startY);
        }
        m_speed = m_baseSpeed;
        m_centrePicked = true;
    }
    m_axisLock = event.shift;
    // The host's own cursors for the modes are not part of the stand-in.
    if (event.kind == HevKrMouseEventRHN::kLeftDown) {
        m_mode = kRotate;
    } else if (event.kind == HevKrMouseEventRHN::kMiddleDown) {
        m_mode = kPan;
    } else {
        m_mode = kZoomRoll;
    }
}

// Keeps m_centrePicked, so another drag under the same Alt press turns about the same centre.
void HevKrUI3DViewManipulatorRHN::EndDrag() {
    m_startX = m_startY = m_currentX = m_currentY = -1;
    m_axisDecided = false;
    // Only a drag that stepped has a viewport of its own to set; without a
    // step the stored one belongs to an earlier drag (or is the default).
    CRhinoView* view = RhinoApp().ActiveView();
    if (m_stepped && view != nullptr) {
        view->ActiveViewport().SetVP(m_viewport, false);
        RedrawView();
    }
    m_stepped = false;
    ClearMarker();
    DeferredRedraw();
    SetArrowCursor();
    m_mode = kIdle;
}

void HevKrUI3DViewManipulatorRHN::Delta(int& dx, int& dy) {
    dx = m_currentX - m_startX;
    dy = m_currentY - m_startY;
    if (!m_axisLock) {
        return;
    }
    if (!m_axisDecided) {
        // Decided on the first locked step and kept, so the motion cannot jump between axes: (5,
        // -3) becomes (5, 0), and a later (1, -8) becomes (1, 0). A tie counts as vertical.
        m_horizontalDominant = std::abs(dx) > std::abs(dy);
        m_axisDecided = true;
    }
    if (m_horizontalDominant) {
        dy = 0;
    } else {
        dx = 0;
    }
}

// Needs an active view, which BeginStep has checked for the calling step. The marker is placed
// first so that the redraw already shows it.
void HevKrUI3DViewManipulatorRHN::Commit(const ON_Viewport& vp) {
    ShowCentre();
    CRhinoView* view = RhinoApp().ActiveView();
    view->ActiveViewport().SetVP(vp, false);
    RedrawView();
    m_viewport = vp;
    m_stepped = true;
}

bool HevKrUI3DViewManipulatorRHN::BeginStep(ON_Viewport& vp, int& dx, int& dy) {
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return false;
    }
    Delta(dx, dy);
    // A copy: the view itself does not change before Commit.
    vp = view->ActiveViewport().VP();
    if (!m_pickCentre) {
        m_centre = TargetOf(vp);
    }
    return true;
}

void HevKrUI3DViewManipulatorRHN::Rotate() {
    int dx = 0, dy = 0;
    ON_Viewport vp;
    if (!BeginStep(vp, dx, dy)) {
        return;
    }
    // Horizontal motion turns about the camera's up direction, vertical motion about its right
    // direction. The motion sets only the axis; the angle is m_speed degrees a step, however far
    // the pointer went. The camera turns by the negative angle, so the model seems to follow the
    // pointer.
    const ON_3dVector axis = static_cast<double>(dy) * vp.CameraX() + static_cast<double>(dx) * vp.CameraY();
    if (axis.Length() > 0.0) {
        vp.Transform(ON_Xform::RotationTransformation(-m_speed * kPi / 180.0, axis, m_centre));
    }
    Commit(vp);
}

void HevKrUI3DViewManipulatorRHN::Pan() {
    int dx = 0, dy = 0;
    ON_Viewport vp;
    if (!BeginStep(vp, dx, dy)) {
        return;
    }
    // The camera moves against the pointer so that the scene follows it; dy keeps its sign because
    // screen y grows downwards. At 0.25 units per pixel, 10 pixels to the right move the camera
    // 2.5 units to the left.
    const ON_3dVector v = (static_cast<double>(-dx) * vp.CameraX() + static_cast<double>(dy) * vp.CameraY()) *
                          GetUnitsPerPixel(m_centre);
    vp.Transform(ON_Xform::TranslationTransformation(v));
    Commit(vp);
}

void HevKrUI3DViewManipulatorRHN::ZoomRoll() {
    int dx = 0, dy = 0;
    ON_Viewport vp;
    if (!BeginStep(vp, dx, dy)) {
        return;
    }
    if (dy != 0) {
        // A fixed factor per step: moving up zooms in, from a distance of 100 to 96. When the step
        // also rolls, the zoom is gentler, 100 to 99.
        const double factor = dy < 0 ? (dx != 0 ? 0.99 : 0.96) : (dx != 0 ? 1.01 : 1.04);
        if (vp.IsPerspectiveProjection()) {
            vp.Transform(ON_Xform::ScaleTransformation(m_centre, factor));
        } else {
            ON_Xform w2s;
            vp.GetXform(ON::world_cs, ON::screen_cs, w2s);
            const ON_3dPoint before = w2s * m_centre;
            const int e = static_cast<int>(before.x), f = static_cast<int>(before.y);
            double l = 0, r = 0, b = 0, t = 0, n = 0, fa = 0;
            vp.GetFrustum(&l, &r, &b, &t, &n, &fa);
            // In a parallel projection the camera distance does not change the size seen, so the
            // frustum window is scaled: a width of 200 becomes 192 at 0.96. Near and far stay.
            vp.SetFrustum(l * factor, r * factor, b * factor, t * factor, n, fa);
            vp.Transform(ON_Xform::ScaleTransformation(m_centre, factor));
            vp.GetXform(ON::world_cs, ON::screen_cs, w2s);
            const ON_3dPoint after = w2s * m_centre;
            const int o = static_cast<int>(after.x), rr = static_cast<int>(after.y);
            const double u = GetUnitsPerPixel(m_centre);
            vp.Transform(ON_Xform::TranslationTransformation(
                ON_3dVector((o - e) * u, (rr - f) * u, 0.0)));
        }
    }
    if (dx != 0) {
        // As in Rotate, the angle per step is fixed and only the sign of dx counts: at speed 2.0,
        // a dx of -3 rolls by +2 degrees.
        const double degrees = dx < 0 ? m_speed : -m_speed;
        vp.Transform(ON_Xform::RotationTransformation(degrees * kPi / 180.0, vp.CameraZ(), m_centre));
    }
    Commit(vp);
}

// Rebuilt at each step, since the centre may follow the view's target, and cleared first so that
// one marker at most remains. A display that could not be made earlier is tried again; without one
// the step goes on unmarked.
void HevKrUI3DViewManipulatorRHN::ShowCentre() {
    if (!m_display) {
        m_display = HevKrDisplayRHN::Create();
    }
    if (!m_display) {
        return;
    }
    m_display->Clear();
    if (m_mode != kIdle) {
        m_display->Add(std::make_unique<CentreMarker>(m_centre));
    }
}

bool HevKrUI3DViewManipulatorRHN::PickCentre(int x, int y) {
    HevKrPickRequest request;
    request.SetKind(HevKrPickRequest::kObject);
    request.SetScreenPoint(x, y);
    request.SetRadius(500);
    ON_3dPoint point;
    // m_centre is written only after a hit, so a miss leaves the former centre in use.
    if (!PickPoint(request, point)) {
        return false;
    }
    m_centre = point;
    return true;
}
