/*
 * Translates between the host's active view and the kernel's points, vectors and planes, and
 * passes view events and high-definition settings on to the interaction layer. The active view is
 * looked up afresh in each call, so a change of view takes effect at the next one; only the screen
 * size and aspect are kept between calls. Operations that move the camera work on a copy of the
 * viewport and hand it back when the change succeeded. The high-definition settings live in one
 * process-wide record that all HevKrViewManipImpl objects share.
 */
#include "host/services/HevKrCurrentViewImpl.h"

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrGlobalOptions.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/win/win_api.h"

namespace {

std::shared_ptr<HevKrCurrentViewImpl>& Shared() {
    static std::shared_ptr<HevKrCurrentViewImpl> shared;
    return shared;
}

// Can be null, so callers test the result before use; the pointer is not kept beyond the call that
// asked for it.
CRhinoView* ActiveView() {
    return RhinoApp().ActiveView();
}

ON_3dPoint ToOn(const Krx3DPoint& p) {
    return ON_3dPoint(p[0], p[1], p[2]);
}

Krx3DPoint FromOn(const ON_3dPoint& p) {
    return Krx3DPoint(p.x, p.y, p.z);
}

Krx3DVector FromOn(const ON_3dVector& v) {
    return Krx3DVector(v.x, v.y, v.z);
}

// The view plane at mid-depth: its origin on the camera's line of sight,
// half-way between the near and far distances, axes the camera's X and Y.
ON_Plane MidPlane(const ON_Viewport& vp) {
    double l, r, b, t, n, f;
    vp.GetFrustum(&l, &r, &b, &t, &n, &f);
    // Scaled to length 1 first because it is multiplied by a distance: with near 1 and far 9 the
    // origin lies 5 units in front of the camera. An unscaled direction of length 2 would put it
    // at 10.
    ON_3dVector direction = vp.CameraDirection();
    direction = direction / direction.Length();
    return ON_Plane(vp.CameraLocation() + direction * (0.5 * (n + f)), vp.CameraX(), vp.CameraY());
}

struct HighDefinition {
    bool on = false;
    bool maxSizeOption = false;
    double maxSize = 1.0;
};

// Static storage lets the static getters answer without an object; until high definition is first
// switched on they answer the defaults above.
HighDefinition& HD() {
    static HighDefinition hd;
    return hd;
}

}  // namespace

HevKrCurrentViewImpl::HevKrCurrentViewImpl() {
    UpdateScreenPort();
}

HevKrCurrentViewImpl::~HevKrCurrentViewImpl() = default;

// Renewing replaces the shared pointer, not the object: whoever holds the earlier instance goes on
// with it and with the screen size it last read.
std::shared_ptr<HevKrCurrentViewImpl> HevKrCurrentViewImpl::GetShared(bool renew) {
    if (renew || !Shared()) {
        Shared() = std::make_shared<HevKrCurrentViewImpl>();
    }
    return Shared();
}

void HevKrCurrentViewImpl::ReleaseShared() {
    Shared().reset();
}

bool HevKrCurrentViewImpl::HasActiveView() const {
    return ActiveView() != nullptr;
}

void HevKrCurrentViewImpl::ScreenToWorld(const Krx2DPoint& screen, Krx3DPoint& world) const {
    ScreenToWorld(ActiveView(), screen, world);
}

void HevKrCurrentViewImpl::ScreenToWorld(const CRhinoView* view, const Krx2DPoint& screen, Krx3DPoint& world) const {
    if (view == nullptr) {
        return;
    }
    // A screen point has no depth, so 0.0 is supplied: the answer is one point on the line of
    // sight through the pixel, not a hit on geometry. Without a transform, world stays as it was.
    ON_Xform xform;
    if (view->ActiveViewport().VP().GetXform(ON::screen_cs, ON::world_cs, xform)) {
        world = FromOn(xform * ON_3dPoint(screen[0], screen[1], 0.0));
    }
}

void HevKrCurrentViewImpl::WorldToScreen(const Krx3DPoint& world, Krx2DPoint& screen) const {
    const CRhinoView* view = ActiveView();
    ON_Xform xform;
    if (view != nullptr && view->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, xform)) {
        const ON_3dPoint s = xform * ToOn(world);
        screen = Krx2DPoint(s.x, s.y);
    }
}

// All eight corners are projected because, in a turned or perspective view, the extremes on screen
// can come from any of them.
void HevKrCurrentViewImpl::GetScreenBox(const Krx3DBox& box, Krx2DPoint& min, Krx2DPoint& max) const {
    if (!HasActiveView()) {
        return;
    }
    double lo[3];
    double hi[3];
    box.GetCorners(lo, hi);
    // Starts inside out, so that the first projected corner replaces both the minimum and the
    // maximum.
    double minX = 9999999.9, minY = 9999999.9, maxX = -9999999.9, maxY = -9999999.9;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the counter choose low or high for x, y and z: corner 5 (binary 101)
        // is high x, low y, high z.
        const Krx3DPoint p((corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1], (corner & 4) ? hi[2] : lo[2]);
        Krx2DPoint s;
        WorldToScreen(p, s);
        minX = std::min(minX, s[0]);
        minY = std::min(minY, s[1]);
        maxX = std::max(maxX, s[0]);
        maxY = std::max(maxY, s[1]);
    }
    min = Krx2DPoint(minX, minY);
    max = Krx2DPoint(maxX, maxY);
}

bool HevKrCurrentViewImpl::GetCameraLocation(Krx3DPoint& location) const {
    const CRhinoView* view = ActiveView();
    if (view == nullptr) {
        return false;
    }
    const ON_Viewport& vp = view->ActiveViewport().VP();
    // Written before the projection is tested: in a parallel view the result is false although the
    // location has been filled in, so false does not mean that there was no camera.
    location = FromOn(vp.CameraLocation());
    return vp.IsPerspectiveProjection();
}

void HevKrCurrentViewImpl::GetCursorPosition(int& x, int& y) const {
    const CRhinoView* view = ActiveView();
    if (view == nullptr) {
        return;
    }
    // GetCursorPos answers in screen pixels; the view turns them into its own client pixels, which
    // are negative when the cursor is left of or above the view.
    POINT p{0, 0};
    GetCursorPos(&p);
    view->ScreenToClient(&p);
    x = p.x;
    y = p.y;
}

void HevKrCurrentViewImpl::GetViewPlane(KrxMatPlane& plane) const {
    const CRhinoView* view = ActiveView();
    if (view == nullptr) {
        return;
    }
    const ON_Plane p = MidPlane(view->ActiveViewport().VP());
    plane = KrxMatPlane(FromOn(p.origin), FromOn(p.xaxis), FromOn(p.yaxis));
}

void HevKrCurrentViewImpl::GetScreenSize(double& width, double& height) {
    // Read again on each call, which is why this method is not const. Without an active view the
    // sizes of the last successful reading are handed out.
    UpdateScreenPort();
    width = m_width;
    height = m_height;
}

// Moves the camera rigidly with the mid-depth plane: the transform that carries that plane onto
// the given one is applied to the whole viewport, so the camera ends up at half depth from the
// given origin, looking at it.
void HevKrCurrentViewImpl::AlignViewToPlane(const KrxMatPlane& plane) {
    CRhinoView* view = ActiveView();
    if (view == nullptr) {
        return;
    }
    ON_Viewport vp = view->ActiveViewport().VP();
    Krx3DPoint o;
    Krx3DVector x, y;
    plane.GetOrigin(o);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    ON_Xform rotation;
    rotation.Rotation(MidPlane(vp), ON_Plane(ToOn(o), ON_3dVector(x[0], x[1], x[2]), ON_3dVector(y[0], y[1], y[2])));
    // The view gets the copy back only when the transform succeeded; otherwise its camera stays
    // untouched.
    if (vp.Transform(rotation)) {
        view->ActiveViewport().SetVP(vp, true);
    }
}

void HevKrCurrentViewImpl::ZoomToBox(const Krx3DBox& box) {
    CRhinoView* view = ActiveView();
    if (view == nullptr) {
        return;
    }
    Krx3DBox grown(box);
    double lo[3];
    double hi[3];
    box.GetCorners(lo, hi);
    const double diagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                      (hi[2] - lo[2]) * (hi[2] - lo[2]));
    // A box of 30 by 40 by 0 has a diagonal of 50 and grows by 5 on every side, so a flat box
    // gains thickness too.
    grown.Inflate(diagonal / 10.0);
    Krx2DPoint min, max;
    // Must be computed with the present camera: the rectangle that ZoomToScreenRect takes is in
    // pixels of the projection before the zoom.
    GetScreenBox(grown, min, max);
    ON_Viewport vp = view->ActiveViewport().VP();
    if (vp.ZoomToScreenRect(static_cast<int>(std::lround(min[0])), static_cast<int>(std::lround(min[1])),
                            static_cast<int>(std::lround(max[0])), static_cast<int>(std::lround(max[1])))) {
        view->ActiveViewport().SetVP(vp, true);
    }
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->Redraw();
    }
}

void HevKrCurrentViewImpl::UpdateScreenPort() {
    const CRhinoView* view = ActiveView();
    if (view == nullptr) {
        return;
    }
    const ON_Viewport& vp = view->ActiveViewport().VP();
    int l = 0, r = 0, b = 0, t = 0;
    if (vp.GetScreenPort(&l, &r, &b, &t)) {
        // The port's edges may run in either direction, so the size is the absolute difference:
        // bottom 600 and top 0 give a height of 600. When the port can't be read the earlier size
        // stays, while the aspect below falls back to 1.
        m_width = static_cast<float>(std::abs(r - l));
        m_height = static_cast<float>(std::abs(b - t));
    }
    double aspect = 1.0;
    m_aspect = vp.GetScreenPortAspect(aspect) ? static_cast<float>(aspect) : 1.0f;
}

void HevKrViewManipImpl::PublishViewStretched(int size) {
    HevKrUIViewStretchedEvent event;
    event.flag = size != 0;
    Publish(event, 0);
}

void HevKrViewManipImpl::PublishViewChange() {
    Publish(HevKrUIViewChangeEvent(), 0);
}

void HevKrViewManipImpl::PublishViewParChanged() {
    Publish(HevKrUIViewParChangedEvent(), 0);
}

void HevKrViewManipImpl::PublishViewerUpdate() {
    Publish(HevKrUIViewerUpdateEvent(), 0);
}

void HevKrViewManipImpl::PublishViewerDestroyed() {
    Publish(HevKrUIViewerDestroyedEvent(), 0);
}

void HevKrViewManipImpl::PublishEndAreaZoom() {
    Publish(HevKrUIEndAreaZoomEvent(), 0);
}

// Switching off clears just the flag; the size option and maximum size keep the values of the last
// switching on.
void HevKrViewManipImpl::SetHighDefinition(bool on) {
    HighDefinition& hd = HD();
    hd.on = on;
    if (!on) {
        return;
    }
    // Reset before reading, so that values from an earlier switching on don't survive when there
    // are no global options.
    hd.maxSizeOption = false;
    hd.maxSize = 1.0;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        options->GetBool(u"HDMaxSizeOption", hd.maxSizeOption);
        options->GetDouble(u"HDMaxSize", hd.maxSize);
    }
}

bool HevKrViewManipImpl::IsHighDefinition() {
    return HD().on;
}

bool HevKrViewManipImpl::GetHighDefinitionMaxSizeOption() {
    return HD().maxSizeOption;
}

double HevKrViewManipImpl::GetHighDefinitionMaxSize() {
    return HD().maxSize;
}
