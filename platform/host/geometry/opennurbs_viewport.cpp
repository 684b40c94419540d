// Stands in for the host SDK: ON_Viewport camera math (see the header for the
// coordinate conventions). The projections are the usual pinhole and
// orthographic maps onto the cube [-1, 1]^3, written out here directly.
#include "platform/host/geometry/opennurbs_viewport.h"

#include <algorithm>

#include <cmath>

ON_OBJECT_IMPLEMENT(ON_Viewport, ON_Geometry)

namespace {

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

ON_Viewport::ON_Viewport() = default;

bool ON_Viewport::IsValidCamera() const
{
    if (!m_location.IsValid() || !m_direction.IsValid() || !m_up.IsValid()) return false;
    if (m_direction.IsZero() || m_up.IsZero()) return false;
    ON_3dVector d = m_direction, u = m_up;
    d.Unitize();
    u.Unitize();
    return ON_CrossProduct(d, u).Length() > 1e-12;
}

bool ON_Viewport::IsValidFrustum() const
{
    const double* f = m_frustum;
    for (int i = 0; i < 6; ++i)
        if (!Finite(f[i])) return false;
    if (!(f[0] < f[1]) || !(f[2] < f[3]) || !(f[4] < f[5])) return false;
    if (m_projection == ON::perspective_view && !(f[4] > 0.0)) return false;
    return m_projection == ON::perspective_view || m_projection == ON::parallel_view;
}

bool ON_Viewport::IsValid(ON_TextLog* text_log) const
{
    const bool port = m_port[0] != m_port[1] && m_port[2] != m_port[3] && m_port[4] != m_port[5];
    if (IsValidCamera() && IsValidFrustum() && port) return true;
    if (text_log) text_log->Print("ON_Viewport: invalid camera, frustum or screen port.\n");
    return false;
}

bool ON_Viewport::SetProjection(ON::view_projection projection)
{
    if (projection != ON::parallel_view && projection != ON::perspective_view) return false;
    if (projection == ON::perspective_view && !(m_frustum[4] > 0.0)) return false;
    m_projection = projection;
    return true;
}

bool ON_Viewport::SetCameraLocation(const ON_3dPoint& location)
{
    if (!location.IsValid()) return false;
    m_location = location;
    return true;
}

bool ON_Viewport::SetCameraDirection(const ON_3dVector& direction)
{
    if (!direction.IsValid() || direction.IsZero()) return false;
    m_direction = direction;
    return true;
}

bool ON_Viewport::SetCameraUp(const ON_3dVector& up)
{
    if (!up.IsValid() || up.IsZero()) return false;
    m_up = up;
    return true;
}

bool ON_Viewport::GetCameraFrame(ON_3dPoint& location, ON_3dVector& xaxis, ON_3dVector& yaxis,
                                 ON_3dVector& zaxis) const
{
    if (!IsValidCamera()) return false;
    ON_3dVector z = -m_direction;
    z.Unitize();
    ON_3dVector y = m_up - z * (m_up * z);
    if (!y.Unitize()) return false;
    location = m_location;
    xaxis = ON_CrossProduct(y, z);
    yaxis = y;
    zaxis = z;
    return true;
}

ON_3dVector ON_Viewport::CameraX() const
{
    ON_3dPoint p;
    ON_3dVector x, y, z;
    return GetCameraFrame(p, x, y, z) ? x : ON_3dVector::ZeroVector;
}

ON_3dVector ON_Viewport::CameraY() const
{
    ON_3dPoint p;
    ON_3dVector x, y, z;
    return GetCameraFrame(p, x, y, z) ? y : ON_3dVector::ZeroVector;
}

ON_3dVector ON_Viewport::CameraZ() const
{
    ON_3dPoint p;
    ON_3dVector x, y, z;
    return GetCameraFrame(p, x, y, z) ? z : ON_3dVector::ZeroVector;
}

bool ON_Viewport::SetFrustum(double left, double right, double bottom, double top, double near_dist,
                             double far_dist)
{
    const double v[6] = {left, right, bottom, top, near_dist, far_dist};
    for (double x : v)
        if (!Finite(x)) return false;
    if (!(left < right) || !(bottom < top) || !(near_dist < far_dist)) return false;
    if (m_projection == ON::perspective_view && !(near_dist > 0.0)) return false;
    for (int i = 0; i < 6; ++i) m_frustum[i] = v[i];
    return true;
}

bool ON_Viewport::GetFrustum(double* left, double* right, double* bottom, double* top, double* near_dist,
                             double* far_dist) const
{
    double* out[6] = {left, right, bottom, top, near_dist, far_dist};
    for (int i = 0; i < 6; ++i)
        if (out[i]) *out[i] = m_frustum[i];
    return IsValidFrustum();
}

bool ON_Viewport::SetCamera35mmLensLength(double lens_length)
{
    double aspect = 0.0;
    if (!IsPerspectiveProjection() || !Finite(lens_length) || !(lens_length > 0.0) || !GetScreenPortAspect(aspect))
        return false;
    const double n = m_frustum[4];
    double hw, hh;
    if (aspect >= 1.0) {
        hw = 18.0 * n / lens_length;
        hh = hw / aspect;
    } else {
        hh = 18.0 * n / lens_length;
        hw = hh * aspect;
    }
    return SetFrustum(-hw, hw, -hh, hh, n, m_frustum[5]);
}

bool ON_Viewport::GetCamera35mmLensLength(double* lens_length) const
{
    double aspect = 0.0;
    if (!lens_length || !IsPerspectiveProjection() || !IsValidFrustum() || !GetScreenPortAspect(aspect)) return false;
    const double width = aspect >= 1.0 ? m_frustum[1] - m_frustum[0] : m_frustum[3] - m_frustum[2];
    *lens_length = 36.0 * m_frustum[4] / width;
    return true;
}

bool ON_Viewport::SetScreenPort(int port_left, int port_right, int port_bottom, int port_top, int port_near,
                                int port_far)
{
    if (port_left == port_right || port_bottom == port_top || port_near == port_far) return false;
    const int v[6] = {port_left, port_right, port_bottom, port_top, port_near, port_far};
    for (int i = 0; i < 6; ++i) m_port[i] = v[i];
    return true;
}

bool ON_Viewport::GetScreenPort(int* port_left, int* port_right, int* port_bottom, int* port_top, int* port_near,
                                int* port_far) const
{
    int* out[6] = {port_left, port_right, port_bottom, port_top, port_near, port_far};
    for (int i = 0; i < 6; ++i)
        if (out[i]) *out[i] = m_port[i];
    return m_port[0] != m_port[1] && m_port[2] != m_port[3];
}

bool ON_Viewport::GetScreenPortAspect(double& aspect) const
{
    const double w = std::fabs(double(m_port[1]) - m_port[0]);
    const double h = std::fabs(double(m_port[2]) - m_port[3]);
    if (!(w > 0.0) || !(h > 0.0)) return false;
    aspect = w / h;
    return true;
}

bool ON_Viewport::GetXform(ON::coordinate_system srcCS, ON::coordinate_system destCS, ON_Xform& xform) const
{
    if (!IsValid()) return false;
    const int from = static_cast<int>(srcCS), to = static_cast<int>(destCS);
    if (from < 0 || from > 3 || to < 0 || to > 3) return false;
    if (from == to) {
        xform = ON_Xform::IdentityTransformation;
        return true;
    }
    const int lo = from < to ? from : to;
    const int hi = from < to ? to : from;

    ON_3dPoint L;
    ON_3dVector X, Y, Z;
    GetCameraFrame(L, X, Y, Z);
    const double l = m_frustum[0], r = m_frustum[1], b = m_frustum[2], t = m_frustum[3];
    const double n = m_frustum[4], f = m_frustum[5];

    ON_Xform step[3];
    // world -> camera: coordinates along the camera axes.
    ON_Xform& wc = step[0];
    const ON_3dVector axes[3] = {X, Y, Z};
    for (int i = 0; i < 3; ++i) {
        wc.m_xform[i][0] = axes[i].x;
        wc.m_xform[i][1] = axes[i].y;
        wc.m_xform[i][2] = axes[i].z;
        wc.m_xform[i][3] = -(axes[i] * ON_3dVector(L));
    }
    wc.m_xform[3][3] = 1.0;
    // camera -> clip.
    ON_Xform& cc = step[1];
    if (IsPerspectiveProjection()) {
        cc.m_xform[0][0] = 2.0 * n / (r - l);
        cc.m_xform[0][2] = (r + l) / (r - l);
        cc.m_xform[1][1] = 2.0 * n / (t - b);
        cc.m_xform[1][2] = (t + b) / (t - b);
        cc.m_xform[2][2] = -(f + n) / (f - n);
        cc.m_xform[2][3] = -2.0 * f * n / (f - n);
        cc.m_xform[3][2] = -1.0;
    } else {
        cc.m_xform[0][0] = 2.0 / (r - l);
        cc.m_xform[0][3] = -(r + l) / (r - l);
        cc.m_xform[1][1] = 2.0 / (t - b);
        cc.m_xform[1][3] = -(t + b) / (t - b);
        cc.m_xform[2][2] = -2.0 / (f - n);
        cc.m_xform[2][3] = -(f + n) / (f - n);
        cc.m_xform[3][3] = 1.0;
    }
    // clip -> screen.
    ON_Xform& cs = step[2];
    const double pl = m_port[0], pr = m_port[1], pb = m_port[2], pt = m_port[3], pn = m_port[4], pf = m_port[5];
    cs.m_xform[0][0] = 0.5 * (pr - pl);
    cs.m_xform[0][3] = 0.5 * (pr + pl);
    cs.m_xform[1][1] = 0.5 * (pt - pb);
    cs.m_xform[1][3] = 0.5 * (pt + pb);
    cs.m_xform[2][2] = 0.5 * (pf - pn);
    cs.m_xform[2][3] = 0.5 * (pf + pn);
    cs.m_xform[3][3] = 1.0;

    ON_Xform m = ON_Xform::IdentityTransformation;
    for (int i = lo; i < hi; ++i) m = step[i] * m;
    if (from > to && !m.Invert()) return false;
    xform = m;
    return true;
}

bool ON_Viewport::GetFrustumLine(double screenx, double screeny, ON_Line& world_line) const
{
    if (!IsValid() || !Finite(screenx) || !Finite(screeny)) return false;
    ON_3dPoint L;
    ON_3dVector X, Y, Z;
    GetCameraFrame(L, X, Y, Z);
    const double l = m_frustum[0], r = m_frustum[1], b = m_frustum[2], t = m_frustum[3];
    const double n = m_frustum[4], f = m_frustum[5];
    // Fractions across the port, then the point on the near plane.
    const double sx = (screenx - m_port[0]) / (double(m_port[1]) - m_port[0]);
    const double sy = (screeny - m_port[2]) / (double(m_port[3]) - m_port[2]);
    const double xn = l + sx * (r - l);
    const double yn = b + sy * (t - b);
    double xf = xn, yf = yn;
    if (IsPerspectiveProjection()) {
        xf = xn * f / n;
        yf = yn * f / n;
    }
    const ON_3dPoint nearPoint = L + X * xn + Y * yn - Z * n;
    const ON_3dPoint farPoint = L + X * xf + Y * yf - Z * f;
    if (!nearPoint.IsValid() || !farPoint.IsValid()) return false;
    world_line = ON_Line(farPoint, nearPoint);
    return true;
}

bool ON_Viewport::GetWorldToScreenScale(const ON_3dPoint& point_in_frustum, double* pixels_per_unit) const
{
    if (!pixels_per_unit || !IsValid() || !point_in_frustum.IsValid()) return false;
    const double width = m_frustum[1] - m_frustum[0];
    const double pixels = std::fabs(double(m_port[1]) - m_port[0]);
    if (IsParallelProjection()) {
        *pixels_per_unit = pixels / width;
        return true;
    }
    const double depth = -((point_in_frustum - m_location) * CameraZ());
    if (!(depth > 0.0)) return false;
    *pixels_per_unit = pixels / (width * depth / m_frustum[4]);
    return true;
}

bool ON_Viewport::ZoomToScreenRect(int screen_x0, int screen_y0, int screen_x1, int screen_y1)
{
    if (!IsValid() || screen_x0 == screen_x1 || screen_y0 == screen_y1) return false;
    double l, r, b, t, n, f;
    int pl, pr, pb, pt;
    if (!GetFrustum(&l, &r, &b, &t, &n, &f) || !GetScreenPort(&pl, &pr, &pb, &pt)) return false;
    // Screen x runs from the port's left (frustum left) to its right, screen y
    // from the port's bottom (frustum bottom) to its top.
    auto wx = [&](int x) { return l + (x - pl) / static_cast<double>(pr - pl) * (r - l); };
    auto wy = [&](int y) { return b + (y - pb) / static_cast<double>(pt - pb) * (t - b); };
    const double x0 = wx(screen_x0), x1 = wx(screen_x1), y0 = wy(screen_y0), y1 = wy(screen_y1);
    ON_Viewport zoomed(*this);
    if (!zoomed.SetFrustum(std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1), n, f)) {
        return false;
    }
    *this = zoomed;
    return true;
}

bool ON_Viewport::Transform(const ON_Xform& xform)
{
    ON_Viewport moved(*this);
    if (!moved.SetCameraLocation(xform * m_location) || !moved.SetCameraDirection(xform * m_direction) ||
        !moved.SetCameraUp(xform * m_up) || !moved.IsValidCamera()) {
        return false;
    }
    *this = moved;
    return true;
}
