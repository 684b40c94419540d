// Exact surfaces for the construction operators' tests, as host NURBS
// surfaces: surfaces of revolution about the z axis (cylinder, sphere,
// torus; rational quadratic around, one span per quarter), planes, a
// wavy bicubic patch, the upper half of a cylinder about the x axis, and
// the host objects holding them.
#pragma once

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace construction_shapes {

// One point of a profile in the xz half plane: distance from the axis, height, weight.
struct ProfilePoint {
    double r, z, w;
};

// The profile (order and knots as the host counts them: order + count - 2)
// revolved about z by that many quarter turns; u runs around from +x
// counter-clockwise, v along the profile, so that a profile running upwards
// gives outward normals.
inline ON_NurbsSurface Revolved(const std::vector<ProfilePoint>& profile, int order, const std::vector<double>& knots,
                                int quarters = 4) {
    const double s = std::sqrt(0.5);
    const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    const double cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    const double cw[9] = {1, s, 1, s, 1, s, 1, s, 1};
    const int n = static_cast<int>(profile.size());
    const int m = 2 * quarters + 1;
    ON_NurbsSurface surface(3, true, 3, order, m, n);
    const double around[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (int k = 0; k < 2 * quarters + 2; ++k) {
        surface.SetKnot(0, k, k == 2 * quarters + 1 ? around[2 * quarters] : around[k]);
    }
    for (int k = 0; k < static_cast<int>(knots.size()); ++k) surface.SetKnot(1, k, knots[static_cast<std::size_t>(k)]);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            const ProfilePoint& p = profile[static_cast<std::size_t>(j)];
            const double w = cw[i] * p.w;
            surface.SetCV(i, j, ON_4dPoint(cx[i] * p.r * w, cy[i] * p.r * w, p.z * w, w));
        }
    }
    return surface;
}

inline ON_NurbsSurface Cylinder(double radius, double z0, double z1, int quarters = 4) {
    return Revolved({{radius, z0, 1.0}, {radius, z1, 1.0}}, 2, {0.0, 1.0}, quarters);
}

// The band of the sphere between latitudes -45 and +45 degrees, a quarter
// turn around.
inline ON_NurbsSurface SphereBand(double radius) {
    const double s = std::sqrt(0.5);
    return Revolved({{radius * s, -radius * s, 1}, {radius * 2.0 * s, 0, s}, {radius * s, radius * s, 1}}, 3,
                    {0, 0, 1, 1}, 1);
}

inline ON_NurbsSurface Sphere(double radius) {
    const double s = std::sqrt(0.5);
    return Revolved({{0, -radius, 1}, {radius, -radius, s}, {radius, 0, 1}, {radius, radius, s}, {0, radius, 1}}, 3,
                    {0, 0, 1, 1, 2, 2});
}

// The tube of radius r about the circle of radius R in z = 0, over the
// quarter turns asked (all four by default).
inline ON_NurbsSurface Torus(double R, double r, int quarters = 4) {
    const double s = std::sqrt(0.5);
    return Revolved({{R + r, 0, 1},
                     {R + r, r, s},
                     {R, r, 1},
                     {R - r, r, s},
                     {R - r, 0, 1},
                     {R - r, -r, s},
                     {R, -r, 1},
                     {R + r, -r, s},
                     {R + r, 0, 1}},
                    3, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, quarters);
}

// The plane patch corner + s a + t b, s and t in [0, 1].
inline ON_NurbsSurface Parallelogram(const ON_3dPoint& corner, const ON_3dVector& a, const ON_3dVector& b) {
    ON_NurbsSurface surface(3, false, 2, 2, 2, 2);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 2; ++k) surface.SetKnot(dir, k, static_cast<double>(k));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) surface.SetCV(i, j, corner + static_cast<double>(i) * a + static_cast<double>(j) * b);
    return surface;
}

// The square [-h, h]^2 of the plane through the origin with normal n.
inline ON_NurbsSurface PlaneThroughOrigin(const ON_3dVector& normal, double h) {
    ON_3dVector n = normal;
    n.Unitize();
    ON_3dVector a = std::fabs(n.z) < 0.9 ? ON_CrossProduct(n, ON_3dVector(0, 0, 1)) : ON_CrossProduct(n, ON_3dVector(1, 0, 0));
    a.Unitize();
    ON_3dVector b = ON_CrossProduct(n, a);
    return Parallelogram(ON_3dPoint(0, 0, 0) - h * a - h * b, 2.0 * h * a, 2.0 * h * b);
}

// A bicubic patch over [0, 100] x [0, 80] with waves of a few units.
inline ON_NurbsSurface WavyBicubic(double lift = 0.0) {
    ON_NurbsSurface surface(3, false, 4, 4, 4, 4);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 6; ++k) surface.SetKnot(dir, k, k < 3 ? 0.0 : 1.0);
    const double heights[4][4] = {{0, 4, -3, 1}, {5, -6, 8, 2}, {-2, 7, -5, 3}, {1, -3, 4, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            surface.SetCV(i, j, ON_3dPoint(100.0 * i / 3.0, 80.0 * j / 3.0, lift + heights[i][j]));
    return surface;
}

// A bicubic patch of spans x spans uniform spans whose control points lie
// on at(s, t), s and t in [0, 1] over the control net.
template <class At>
ON_NurbsSurface BicubicOnNet(int spans, const At& at) {
    const int n = spans + 3;
    ON_NurbsSurface surface(3, false, 4, 4, n, n);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < n + 2; ++k) surface.SetKnot(dir, k, std::min(std::max(k - 2, 0), spans));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) surface.SetCV(i, j, at(static_cast<double>(i) / (n - 1), static_cast<double>(j) / (n - 1)));
    return surface;
}

// The wavy patch turned a quarter about the vertical through its middle and
// lifted by 1: the two cross along two winding curves.
inline ON_NurbsSurface TurnedWavyBicubic() {
    ON_NurbsSurface turned = WavyBicubic(1.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            ON_3dPoint p;
            turned.GetCV(i, j, p);
            turned.SetCV(i, j, ON_3dPoint(50.0 - (p.y - 40.0), 40.0 + (p.x - 50.0), p.z));
        }
    return turned;
}

// Waves of 3 x 3 spans: control points on z = 6 sin(x/18) cos(y/23) over
// [0, 100]^2.
inline ON_NurbsSurface WavesOfNineSpans() {
    return BicubicOnNet(3, [](double s, double t) {
        const double x = 100.0 * s, y = 100.0 * t;
        return ON_3dPoint(x, y, 6.0 * std::sin(x / 18.0) * std::cos(y / 23.0));
    });
}

// A bent wall of 3 x 3 spans crossing those waves: control points on
// x = 50 + 9 sin(y/20) + 0.008 z^2, y in [0, 100], z in [-20, 20].
inline ON_NurbsSurface BentWall() {
    return BicubicOnNet(3, [](double s, double t) {
        const double y = 100.0 * s, z = -20.0 + 40.0 * t;
        return ON_3dPoint(50.0 + 9.0 * std::sin(y / 20.0) + 0.008 * z * z, y, z);
    });
}

// The upper half of the cylinder of the radius about the x axis, from x = 0
// to x = length: u along the axis (linear), v over the top from -y to +y
// (rational quadratic, one span per quarter).
inline ON_NurbsSurface HalfCylinder(double radius, double length) {
    ON_NurbsSurface s(3, true, 2, 3, 2, 5);
    s.SetKnot(0, 0, 0.0);
    s.SetKnot(0, 1, 1.0);
    const double v[6] = {0, 0, 1, 1, 2, 2};
    for (int k = 0; k < 6; ++k) s.SetKnot(1, k, v[k]);
    const double h = std::sqrt(0.5);
    const double ring[5][3] = {{-radius, 0, 1}, {-radius, radius, h}, {0, radius, 1}, {radius, radius, h},
                               {radius, 0, 1}};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 5; ++j) {
            const double w = ring[j][2];
            s.SetCV(i, j, ON_4dPoint(length * i * w, ring[j][0] * w, ring[j][1] * w, w));
        }
    }
    return s;
}

inline CRhinoObject* AddSurface(CRhinoDoc& doc, const ON_NurbsSurface& surface) {
    ON_Brep brep;
    brep.NewFace(surface);
    return doc.AddBrepObject(brep);
}

}  // namespace construction_shapes
