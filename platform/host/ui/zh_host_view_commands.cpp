// Stands in for the host SDK: the host's view commands, Zoom with its
// options and the camera history's UndoView and RedoView (see
// rhinoSdkCommandManager.h).
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_host_commands.h"
#include "platform/host/ui/zh_input.h"

namespace zh {
namespace hostcmd {

namespace {

bool ViewRedrawn(CRhinoView& view)
{
    if (CRhinoDoc* doc = view.GetDocument()) doc->Redraw();
    return true;
}

bool ZoomExtents(CRhinoView& view, const ON_BoundingBox& box) { return FrameBox(view, box) && ViewRedrawn(view); }

// The frustum window scaled about its centre (by 1/2 zooming in, by 2 out):
// everything at the view's centre stays there, in both projections.
bool ZoomByFactor(CRhinoView& view, double scale)
{
    ON_Viewport vp = view.ActiveViewport().VP();
    double l, r, b, t, n, f;
    if (!vp.GetFrustum(&l, &r, &b, &t, &n, &f)) return false;
    const double cx = 0.5 * (l + r), cy = 0.5 * (b + t);
    const double hx = 0.5 * (r - l) * scale, hy = 0.5 * (t - b) * scale;
    if (!vp.SetFrustum(cx - hx, cx + hx, cy - hy, cy + hy, n, f)) return false;
    return view.ActiveViewport().SetVP(vp, true) && ViewRedrawn(view);
}

struct CameraFrame {
    ON_3dVector x, y, d;  // right, up, looking direction (unit)
};

bool ViewCameraFrame(const ON_Viewport& vp, CameraFrame& frame)
{
    ON_3dPoint location;
    ON_3dVector z;
    if (!vp.GetCameraFrame(location, frame.x, frame.y, z)) return false;
    frame.d = -z;
    return frame.d.Unitize() && frame.x.Unitize() && frame.y.Unitize();
}

// Points the camera keeps its direction for: the view shows them as large
// as it can, centred, their outline touching two opposite edges of the view.
// A parallel view moves its camera sideways and scales its frustum; a
// perspective one keeps its angle of view and moves the camera (sideways
// and along its direction) until the outline fits, which a few steps of
// the fixed point below find to the last digits.
bool FramePoints(CRhinoView& view, const std::vector<ON_3dPoint>& points)
{
    ON_Viewport vp = view.ActiveViewport().VP();
    CameraFrame frame;
    double l, r, b, t, n, f;
    double aspect = 1.0;
    if (points.empty() || !ViewCameraFrame(vp, frame) || !vp.GetFrustum(&l, &r, &b, &t, &n, &f) ||
        !vp.GetScreenPortAspect(aspect)) {
        return false;
    }
    ON_3dPoint centre(0, 0, 0);
    for (const ON_3dPoint& p : points) centre = centre + p;
    centre = centre * (1.0 / static_cast<double>(points.size()));
    double radius = 0.0;
    for (const ON_3dPoint& p : points) radius = std::max(radius, p.DistanceTo(centre));
    if (!(radius > 0.0)) radius = 1.0;

    // The outline of the points in the camera's frame: x and y across, in
    // units of the frustum at the near plane for a perspective view.
    struct Outline {
        double x0, x1, y0, y1, z0, z1;
    };
    const bool perspective = vp.IsPerspectiveProjection();
    const auto outline = [&](const ON_3dPoint& location) {
        Outline o{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                  std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                  std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
        for (const ON_3dPoint& p : points) {
            const ON_3dVector v = p - location;
            const double z = v * frame.d;
            const double x = perspective ? (v * frame.x) / z : v * frame.x;
            const double y = perspective ? (v * frame.y) / z : v * frame.y;
            o.x0 = std::min(o.x0, x), o.x1 = std::max(o.x1, x);
            o.y0 = std::min(o.y0, y), o.y1 = std::max(o.y1, y);
            o.z0 = std::min(o.z0, z), o.z1 = std::max(o.z1, z);
        }
        return o;
    };

    if (perspective) {
        // The angle of view, kept; the frustum becomes symmetric about the axis.
        const double tx = 0.5 * (r - l) / n, ty = 0.5 * (t - b) / n;
        double distance = radius / std::min(tx, ty) + radius;
        ON_3dPoint location = centre - distance * frame.d;
        for (int step = 0; step < 100; ++step) {
            const Outline o = outline(location);
            if (!(o.z0 > 0.0)) {
                location = location - radius * frame.d;
                continue;
            }
            const double depth = (centre - location) * frame.d;
            const double cx = 0.5 * (o.x0 + o.x1), cy = 0.5 * (o.y0 + o.y1);
            const double grow = std::max((o.x1 - o.x0) / (2 * tx), (o.y1 - o.y0) / (2 * ty));
            location = location + (cx * depth) * frame.x + (cy * depth) * frame.y + (depth * (1.0 - grow)) * frame.d;
            if (std::fabs(grow - 1.0) < 1e-13 && std::fabs(cx) < 1e-13 * tx && std::fabs(cy) < 1e-13 * ty) break;
        }
        const Outline o = outline(location);
        if (!(o.z0 > 0.0)) return false;
        const double nearDist = std::max(0.5 * o.z0, 1e-6 * o.z1);
        const double farDist = std::max(2.0 * o.z1, nearDist * 2.0);
        if (!vp.SetCameraLocation(location) ||
            !vp.SetFrustum(-tx * nearDist, tx * nearDist, -ty * nearDist, ty * nearDist, nearDist, farDist)) {
            return false;
        }
    } else {
        const double away = std::max(2.0 * radius, n + radius);
        ON_3dPoint location = centre - away * frame.d;
        const Outline o = outline(location);
        location = location + (0.5 * (o.x0 + o.x1)) * frame.x + (0.5 * (o.y0 + o.y1)) * frame.y;
        double hx = 0.5 * (o.x1 - o.x0), hy = 0.5 * (o.y1 - o.y0);
        if (!(hx > 0.0) && !(hy > 0.0)) hx = hy = radius;
        if (hx < hy * aspect) {
            hx = hy * aspect;
        } else {
            hy = hx / aspect;
        }
        const Outline moved = outline(location);
        const double nearDist = std::max(std::min(n, 0.5 * moved.z0), 1e-6 * moved.z1);
        if (!vp.SetCameraLocation(location) ||
            !vp.SetFrustum(-hx, hx, -hy, hy, nearDist, std::max(f, 2.0 * moved.z1))) {
            return false;
        }
    }
    return view.ActiveViewport().SetVP(vp, true) && ViewRedrawn(view);
}

}  // namespace

bool ViewRectangle(const char16_t* firstPrompt, ON_3dPoint corners[2])
{
    for (int i = 0; i < 2; ++i) {
        CRhinoGetPoint get;
        get.SetCommandPrompt(i == 0 ? firstPrompt : u"Opposite corner of the rectangle");
        if (get.GetPoint() != CRhinoGet::point) return false;
        corners[i] = get.Point();
    }
    return true;
}

bool ViewScreenPoint(const ON_Viewport& vp, const ON_3dPoint& p, double& x, double& y)
{
    ON_Xform toScreen;
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, toScreen)) return false;
    const ON_3dPoint s = toScreen * p;
    x = s.x, y = s.y;
    return std::isfinite(x) && std::isfinite(y);
}

namespace {

// Window: what the rectangle shows fills the view (the rectangle widened to
// the view's shape about its centre).
bool ZoomWindow(CRhinoView& view, const ON_3dPoint corners[2])
{
    ON_Viewport vp = view.ActiveViewport().VP();
    double x0, y0, x1, y1, aspect;
    if (!ViewScreenPoint(vp, corners[0], x0, y0) || !ViewScreenPoint(vp, corners[1], x1, y1) || !vp.GetScreenPortAspect(aspect)) {
        return false;
    }
    const double cx = 0.5 * (x0 + x1), cy = 0.5 * (y0 + y1);
    double hx = 0.5 * std::fabs(x1 - x0), hy = 0.5 * std::fabs(y1 - y0);
    if (!(hx > 0.5) && !(hy > 0.5)) return false;
    if (hx < hy * aspect) {
        hx = hy * aspect;
    } else {
        hy = hx / aspect;
    }
    if (!vp.ZoomToScreenRect(static_cast<int>(std::lround(cx - hx)), static_cast<int>(std::lround(cy - hy)),
                             static_cast<int>(std::lround(cx + hx)), static_cast<int>(std::lround(cy + hy)))) {
        return false;
    }
    return view.ActiveViewport().SetVP(vp, true) && ViewRedrawn(view);
}

// Target: the camera turns nowhere; it moves so that it looks straight at
// the middle of the two corners, then the rectangle fills the view.
bool ZoomTarget(CRhinoView& view, const ON_3dPoint corners[2])
{
    const ON_3dPoint middle = 0.5 * (corners[0] + corners[1]);
    ON_Viewport vp = view.ActiveViewport().VP();
    CameraFrame frame;
    double l, r, b, t, n, f;
    if (!ViewCameraFrame(vp, frame) || !vp.GetFrustum(&l, &r, &b, &t, &n, &f)) return false;
    const ON_3dVector off = middle - vp.CameraLocation();
    const double depth = off * frame.d;
    if (vp.IsPerspectiveProjection() && !(depth > n)) return false;
    // Sideways onto the axis through the middle, frustum centred on the axis.
    if (!vp.SetCameraLocation(vp.CameraLocation() + (off * frame.x) * frame.x + (off * frame.y) * frame.y)) return false;
    const double hx0 = 0.5 * (r - l), hy0 = 0.5 * (t - b);
    if (!vp.SetFrustum(-hx0, hx0, -hy0, hy0, n, f)) return false;
    // The rectangle's half sizes across the view, in frustum units.
    const double unit = vp.IsPerspectiveProjection() ? n / depth : 1.0;
    double hx = 0.0, hy = 0.0;
    for (const ON_3dPoint& c : {corners[0], corners[1]}) {
        const ON_3dVector v = c - middle;
        hx = std::max(hx, std::fabs(v * frame.x) * unit);
        hy = std::max(hy, std::fabs(v * frame.y) * unit);
    }
    const double scale = std::max(hx / hx0, hy / hy0);
    if (!(scale > 0.0)) return false;
    if (!vp.SetFrustum(-hx0 * scale, hx0 * scale, -hy0 * scale, hy0 * scale, n, f)) return false;
    return view.ActiveViewport().SetVP(vp, true) && ViewRedrawn(view);
}

// The corners of the boxes of the selected objects.
std::vector<ON_3dPoint> ViewSelectedCorners(const CRhinoDoc& doc)
{
    std::vector<ON_3dPoint> corners;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted() || !o->IsSelected() || !o->Geometry()) continue;
        const ON_BoundingBox box = o->Geometry()->BoundingBox();
        if (!box.IsValid()) continue;
        for (int i = 0; i < 8; ++i) {
            corners.emplace_back(i & 1 ? box.m_max.x : box.m_min.x, i & 2 ? box.m_max.y : box.m_min.y,
                                 i & 4 ? box.m_max.z : box.m_min.z);
        }
    }
    return corners;
}

class ZoomCommand : public HostCommand {
public:
    ZoomCommand() : HostCommand(u"Zoom", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a09") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        static const char16_t* const kOptions[] = {u"Extents", u"Target", u"Window", u"Selected", u"In", u"Out"};
        std::string arg;
        int option = -1;
        if (ScriptArgument(arg)) {
            for (int i = 0; i < 6; ++i) {
                if (IsWord(arg, kOptions[i])) option = i;
            }
            if (option < 0) {
                Refuse("Zoom", "unknown option \"" + StripMarks(arg).substr(0, 40) +
                                   "\"; Extents, Target, Window, Selected, In or Out");
                return cancel;
            }
        } else {
            CRhinoGetOption get;
            get.SetCommandPrompt(u"Zoom");
            for (const char16_t* o : kOptions) get.AddCommandOption(ON_wString(o));
            if (get.GetOption() != CRhinoGet::option) return cancel;
            option = get.OptionIndex() - 1;
        }
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        CRhinoView* view = RhinoApp().ActiveView();
        if (!doc || !view) return nothing;
        switch (option) {
        case 0: {
            const ON_BoundingBox box = doc->TightBoundingBox(true);
            if (!box.IsValid()) return nothing;
            return ZoomExtents(*view, box) ? success : failure;
        }
        case 1:
        case 2: {
            ON_3dPoint corners[2];
            if (!ViewRectangle(option == 1 ? u"First corner of the target rectangle" : u"First corner of the window",
                              corners)) {
                return cancel;
            }
            const bool zoomed = option == 1 ? ZoomTarget(*view, corners) : ZoomWindow(*view, corners);
            if (!zoomed) {
                Refuse("Zoom", "the rectangle is empty or not in front of the camera; the view is as it was");
                return failure;
            }
            return success;
        }
        case 3: {
            const std::vector<ON_3dPoint> corners = ViewSelectedCorners(*doc);
            if (corners.empty()) {
                Refuse("Zoom", "nothing is selected");
                return nothing;
            }
            return FramePoints(*view, corners) ? success : failure;
        }
        default:
            return ZoomByFactor(*view, option == 4 ? 0.5 : 2.0) ? success : failure;
        }
    }
};

// UndoView and RedoView step through the active view's camera history.
class CameraStepCommand : public HostCommand {
public:
    CameraStepCommand(const char16_t* name, const char* id, bool back) : HostCommand(name, id), m_back(back) {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        CRhinoView* view = RhinoApp().ActiveView();
        if (!view) return nothing;
        CRhinoViewport& port = view->ActiveViewport();
        if (!(m_back ? port.UndoCamera() : port.RedoCamera())) {
            Refuse(m_back ? "UndoView" : "RedoView",
                   m_back ? "no earlier view to go back to" : "no later view to go forward to");
            return nothing;
        }
        ViewRedrawn(*view);
        return success;
    }

private:
    bool m_back;
};

// MaxViewport: the active view alone fills the view area, the others hidden;
// run again (or with the others already hidden) every view is shown.
class MaxViewportCommand : public HostCommand {
public:
    MaxViewportCommand() : HostCommand(u"MaxViewport", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a18") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        CRhinoView* active = RhinoApp().ActiveView();
        if (!doc || !active) return nothing;
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views);
        bool othersShown = false;
        for (int i = 0; i < views.Count(); ++i) {
            if (views[i] != active && !views[i]->IsHidden()) othersShown = true;
        }
        for (int i = 0; i < views.Count(); ++i) views[i]->SetHidden(othersShown && views[i] != active);
        active->SetHidden(false);
        if (othersShown) {
            RhinoApp().Print("%s maximized.\n", ON_String(active->ActiveViewport().Name()).Array());
        } else {
            RhinoApp().Print("Every view shown.\n");
        }
        ViewRedrawn(*active);
        return success;
    }
};

}  // namespace

void EnsureViewCommands()
{
    static ZoomCommand zoom;
    static CameraStepCommand undoView(u"UndoView", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a10", true);
    static CameraStepCommand redoView(u"RedoView", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a11", false);
    static MaxViewportCommand maxViewport;
}

}  // namespace hostcmd
}  // namespace zh
