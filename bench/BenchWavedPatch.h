// The waved bicubic test patch of the border benchmarks: n x n control points
// over [x0, x0 + 1] x [y0, y0 + 1], heights amplitude * sin(fx x) cos(fy y).
#pragma once

#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <cmath>

inline ON_NurbsSurface WavedPatch(int n, double x0, double y0, double amplitude, double fx, double fy)
{
    ON_NurbsSurface s(3, false, 4, 4, n, n);
    s.MakeClampedUniformKnotVector(0, 1.0 / (n - 3));
    s.MakeClampedUniformKnotVector(1, 1.0 / (n - 3));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = static_cast<double>(i) / (n - 1), y = static_cast<double>(j) / (n - 1);
            s.SetCV(i, j, ON_3dPoint(x0 + x, y0 + y, amplitude * std::sin(fx * (x0 + x)) * std::cos(fy * (y0 + y))));
        }
    return s;
}
