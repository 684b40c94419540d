/*
 * Moves an ON_Viewport's camera for zooming, orbiting, panning and framing a box, and fits its
 * frustum to a port size. Each move works on a copy of the viewport, which Commit assigns back
 * only if it is still valid, so a move that answers false changes nothing. The point moved about
 * comes from the caller; panning and framing also hand it back changed, once the camera has been
 * committed.
 */
#include "zorhost/views/ViewNavigation.h"

#include <algorithm>
#include <cmath>

namespace zorhost {

namespace {

// A zero vector comes back unchanged instead of being divided by zero; OrbitView relies on that to
// detect a missing axis.
ON_3dVector Unit(const ON_3dVector& v)
{
    const double len = v.Length();
    return len > 0.0 ? v * (1.0 / len) : v;
}

// Rotation of a vector about a unit axis by an angle (Rodrigues).
ON_3dVector Rotate(const ON_3dVector& v, const ON_3dVector& k, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return v * c + ON_CrossProduct(k, v) * s + k * ((k * v) * (1.0 - c));
}

bool Commit(ON_Viewport& vp, const ON_Viewport& changed)
{
    if (!changed.IsValid()) return false;
    vp = changed;
    return true;
}

}  // namespace

ON_3dPoint DefaultTarget(const ON_Viewport& vp)
{
    const double d = 0.5 * (vp.FrustumNear() + vp.FrustumFar());
    return vp.CameraLocation() + Unit(vp.CameraDirection()) * d;
}

bool ZoomView(ON_Viewport& vp, const ON_3dPoint& target, double factor)
{
    if (!(factor > 0.0) || !std::isfinite(factor)) return false;
    ON_Viewport v = vp;
    if (v.IsParallelProjection()) {
        double l, r, b, t, n, f;
        if (!v.GetFrustum(&l, &r, &b, &t, &n, &f)) return false;
        const double cx = 0.5 * (l + r), cy = 0.5 * (b + t);
        // The window scales about its own centre and the camera stays put: 0..10 with factor 0.5
        // becomes 2.5..7.5.
        if (!v.SetFrustum(cx + (l - cx) * factor, cx + (r - cx) * factor, cy + (b - cy) * factor,
                          cy + (t - cy) * factor, n, f)) {
            return false;
        }
        return Commit(vp, v);
    }
    const ON_3dVector back = v.CameraLocation() - target;
    const double dist = back.Length();
    if (!(dist > 0.0)) return false;
    const ON_3dVector dir = Unit(v.CameraDirection());
    const ON_3dPoint loc = target + back * factor;
    if (!v.SetCameraLocation(loc)) return false;
    // Keep the target between the planes.
    double l, r, b, t, n, f;
    if (v.GetFrustum(&l, &r, &b, &t, &n, &f)) {
        const double depth = (target - loc) * dir;
        if (depth > 0.0 && (depth < n || depth > f)) {
            const double nn = std::max(depth * 0.01, 1e-6);
            // Scaling the window along with the near plane keeps the view angle. With n = 1 and
            // depth 0.5, nn is 0.005 and so is s.
            const double s = nn / n;
            v.SetFrustum(l * s, r * s, b * s, t * s, nn, std::max(f, depth * 4.0));
        }
    }
    return Commit(vp, v);
}

bool OrbitView(ON_Viewport& vp, const ON_3dPoint& target, double dx, double dy)
{
    constexpr double kRadPerPixel = 0.5 * 3.14159265358979323846 / 180.0;
    ON_Viewport v = vp;
    ON_3dVector offset = v.CameraLocation() - target;
    ON_3dVector dir = v.CameraDirection();
    ON_3dVector up = v.CameraUp();
    const ON_3dVector z(0.0, 0.0, 1.0);
    const double yaw = -dx * kRadPerPixel;
    // Offset, direction and up turn together, so the target keeps its place in the picture even
    // when the camera does not look straight at it.
    offset = Rotate(offset, z, yaw);
    dir = Rotate(dir, z, yaw);
    up = Rotate(up, z, yaw);
    // Taken after the yaw, so the tilt axis is that of the turned camera. If dir and up are
    // parallel there is no axis and the tilt is skipped.
    const ON_3dVector x = Unit(ON_CrossProduct(dir, up));
    if (x.Length() > 0.0) {
        const double pitch = -dy * kRadPerPixel;
        offset = Rotate(offset, x, pitch);
        dir = Rotate(dir, x, pitch);
        up = Rotate(up, x, pitch);
    }
    if (!v.SetCameraLocation(target + offset) || !v.SetCameraDirection(dir) || !v.SetCameraUp(up)) return false;
    return Commit(vp, v);
}

bool PanView(ON_Viewport& vp, ON_3dPoint& target, double dx, double dy)
{
    ON_Viewport v = vp;
    double l, r, b, t, n, f;
    int pl, pr, pb, pt;
    if (!v.GetFrustum(&l, &r, &b, &t, &n, &f) || !v.GetScreenPort(&pl, &pr, &pb, &pt)) return false;
    const double width = std::abs(pr - pl);
    if (!(width > 0.0)) return false;
    double units = (r - l) / width;  // world units per pixel
    if (v.IsPerspectiveProjection()) {
        const double depth = (target - v.CameraLocation()) * Unit(v.CameraDirection());
        // The frustum window is measured at the near plane, so its scale grows with depth: 0.005
        // units per pixel at n = 1 is 0.05 at depth 10. With the target behind the camera, the
        // middle depth serves instead.
        units *= (depth > 0.0 ? depth : 0.5 * (n + f)) / n;
    }
    // The camera goes against the drag; dy keeps its sign because pixels count down while CameraY
    // points up.
    const ON_3dVector move = v.CameraX() * (-dx * units) + v.CameraY() * (dy * units);
    if (!v.SetCameraLocation(v.CameraLocation() + move)) return false;
    if (!Commit(vp, v)) return false;
    target = target + move;
    return true;
}

bool ZoomExtents(ON_Viewport& vp, const ON_BoundingBox& box, ON_3dPoint& target)
{
    if (!box.IsValid()) return false;
    ON_Viewport v = vp;
    const ON_3dPoint c = box.Center();
    const double radius = std::max(0.5 * box.Diagonal().Length(), 1e-3);
    const ON_3dVector dir = Unit(v.CameraDirection());
    double l, r, b, t, n, f;
    if (!v.GetFrustum(&l, &r, &b, &t, &n, &f)) return false;
    const double margin = 1.1;
    if (v.IsParallelProjection()) {
        const double dist = 4.0 * radius;
        const double half_w = 0.5 * (r - l), half_h = 0.5 * (t - b);
        // The box as the camera sees it: its corners' reach across the view.
        ON_3dPoint corners[8];
        box.GetCorners(corners);
        double reach_x = 0.0, reach_y = 0.0;
        for (const ON_3dPoint& p : corners) {
            reach_x = std::max(reach_x, std::abs((p - c) * v.CameraX()));
            reach_y = std::max(reach_y, std::abs((p - c) * v.CameraY()));
        }
        double s = margin * std::max(reach_x / half_w, reach_y / half_h);
        // No reach across the view means the box is a point or a line along the view direction, so
        // its radius sets the scale.
        if (!(s > 0.0)) s = margin * radius / std::min(half_w, half_h);
        if (!v.SetCameraLocation(c - dir * dist) ||
            !v.SetFrustum(-half_w * s, half_w * s, -half_h * s, half_h * s, dist - 2.0 * radius,
                          dist + 2.0 * radius)) {
            return false;
        }
    } else {
        // The narrower half angle of the frustum.
        const double tan_half = std::min(std::min(-l, r), std::min(-b, t)) / n;
        if (!(tan_half > 0.0)) return false;
        // The distance at which the box's bounding sphere touches the narrower sides, plus a
        // tenth: tan_half 0.5 gives about 2.46 radii.
        const double dist = margin * radius / std::sin(std::atan(tan_half));
        // In a wide view the camera stands within two radii, where the difference would go
        // negative; a thousandth of the distance keeps the near plane in front.
        const double nn = std::max(dist - 2.0 * radius, dist * 1e-3);
        const double s = nn / n;
        if (!v.SetCameraLocation(c - dir * dist) || !v.SetFrustum(l * s, r * s, b * s, t * s, nn, dist + 2.0 * radius)) {
            return false;
        }
    }
    if (!Commit(vp, v)) return false;
    target = c;
    return true;
}

bool FitViewToPort(ON_Viewport& vp, int width, int height)
{
    if (width < 1 || height < 1) return false;
    ON_Viewport v = vp;
    if (!v.SetScreenPort(0, width, height, 0, 0, 1)) return false;
    double l, r, b, t, n, f;
    if (!v.GetFrustum(&l, &r, &b, &t, &n, &f)) return false;
    const double aspect = static_cast<double>(width) / height;
    const double cx = 0.5 * (l + r);
    // An 800 x 400 port has aspect 2, so a window 10 high becomes 20 wide.
    const double half_w = 0.5 * (t - b) * aspect;
    if (!v.SetFrustum(cx - half_w, cx + half_w, b, t, n, f)) return false;
    return Commit(vp, v);
}

}  // namespace zorhost
