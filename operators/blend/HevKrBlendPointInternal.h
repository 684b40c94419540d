// Small helpers shared by the blend point's sources: support evaluations at
// a contact and the section-polygon arithmetic.
#pragma once

#include <cstddef>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

// Unit normal of the support at uv (along dS/du x dS/dv); the zero vector
// when the normal cannot be formed.
inline Krx3DVector BlendPointSupportNormal(const KrxNurbsDiPar& support, const double* uv) {
    Krx3DVector su;
    Krx3DVector sv;
    support.EvaluateFirstTo(uv, su, sv);
    Krx3DVector n = su.Cross(sv);
    const double length = n.Length();
    if (!(length > 1e-12)) {
        return Krx3DVector();
    }
    return n * (1.0 / length);
}

// Control point i of a section polygon (x, y, z per point).
inline Krx3DPoint BlendPointPolygonPoint(const std::vector<double>& polygon, int i) {
    const std::size_t k = static_cast<std::size_t>(3 * i);
    return Krx3DPoint(polygon[k], polygon[k + 1], polygon[k + 2]);
}

inline void BlendPointSetPolygonPoint(std::vector<double>& polygon, int i, const Krx3DPoint& p) {
    const std::size_t k = static_cast<std::size_t>(3 * i);
    polygon[k] = p[0];
    polygon[k + 1] = p[1];
    polygon[k + 2] = p[2];
}

inline void BlendPointAppendPolygonPoint(std::vector<double>& polygon, const Krx3DPoint& p) {
    polygon.push_back(p[0]);
    polygon.push_back(p[1]);
    polygon.push_back(p[2]);
}

// Raises the Bezier polygon P0 ... Pn by one degree without changing the
// curve: Pn is appended, then for i from n down to 1
// Pi = (i / (n + 1)) P(i-1) + (1 - i / (n + 1)) Pi.
inline void BlendPointElevateDegree(int& pointCount, std::vector<double>& polygon) {
    if (pointCount < 1 || polygon.size() < static_cast<std::size_t>(3 * pointCount)) {
        return;
    }
    polygon.resize(static_cast<std::size_t>(3 * pointCount));
    const int n = pointCount - 1;
    BlendPointAppendPolygonPoint(polygon, BlendPointPolygonPoint(polygon, n));
    for (int i = n; i >= 1; --i) {
        const double a = static_cast<double>(i) / static_cast<double>(n + 1);
        for (int c = 0; c < 3; ++c) {
            const std::size_t k = static_cast<std::size_t>(3 * i + c);
            polygon[k] = a * polygon[k - 3] + (1.0 - a) * polygon[k];
        }
    }
    ++pointCount;
}
