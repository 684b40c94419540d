// Boundary triangles for the three-sided blend tests.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace ThreeSideShapes {

// Owns the surfaces and curves on them.
struct Boundary {
    std::vector<HevKrRefPtr<KrxNurbsPCurve>> curves;
    KrxNurbsPCurve* operator[](int k) const { return curves[static_cast<std::size_t>(k)].Get(); }
};

inline HevKrRefPtr<KrxNurbsPCurve> OnIso(const KrxNurbsDiPar& s, double u) {
    const double uv[4] = {u, 0.0, u, 1.0};
    KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(uv, kv, s));
}

// The quarter great circle of the sphere (centre c, radius r) from the unit
// direction a to the perpendicular unit direction b, as the iso-line u = 0.5
// of a cylinder strip tangent to the sphere along it (rational, exact).
inline HevKrRefPtr<KrxNurbsPCurve> QuarterArc(const Krx3DVector& c, double r, const Krx3DVector& a,
                                               const Krx3DVector& b, double width) {
    const Krx3DVector n = a.Cross(b);
    const Krx3DVector pts[3] = {c + a * r, c + (a + b) * r, c + b * r};
    const double w[3] = {1.0, std::sqrt(0.5), 1.0};
    std::vector<double> values;
    for (int i = 0; i < 2; ++i) {
        const Krx3DVector shift = n * (width * (i == 0 ? -0.5 : 0.5));
        for (int j = 0; j < 3; ++j) {
            const Krx3DVector p = pts[j] + shift;
            values.insert(values.end(), {w[j] * p.GetX(), w[j] * p.GetY(), w[j] * p.GetZ(), w[j]});
        }
    }
    KrxKnotVector ku(2, 0.0, 1.0, 0.001), kv(3, 0.0, 1.0, 0.001);
    KrxNurbsDiPar s(values, ku, kv, 4, true);
    return OnIso(s, 0.5);
}

// The octant of the sphere between the +x, +y and +z directions.
inline Boundary Octant(const Krx3DVector& c, double r) {
    const Krx3DVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    Boundary b;
    b.curves.push_back(QuarterArc(c, r, x, y, 0.4 * r));
    b.curves.push_back(QuarterArc(c, r, y, z, 0.4 * r));
    b.curves.push_back(QuarterArc(c, r, z, x, 0.4 * r));
    return b;
}

// A straight segment from p to q on a plane strip, with the control point of
// a cubic parameter curve spaced unevenly (so t is not proportional to
// length).
inline HevKrRefPtr<KrxNurbsPCurve> Segment(const Krx3DVector& p, const Krx3DVector& q, bool uneven,
                                            bool outAndBack = false) {
    const Krx3DVector e = q - p;
    Krx3DVector side = e.Cross(Krx3DVector(0, 0, 1));
    if (side.Length() < 1e-9) {
        side = e.Cross(Krx3DVector(1, 0, 0));
    }
    side = side * (1.0 / side.Length());
    // Plane S(u, v) = p + v e + (u - 0.5) side, bilinear.
    std::vector<double> values;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const Krx3DVector s = p + e * j + side * (i - 0.5);
            values.insert(values.end(), {s.GetX(), s.GetY(), s.GetZ()});
        }
    }
    KrxKnotVector ku(2, 0.0, 1.0, 0.001), kv(2, 0.0, 1.0, 0.001);
    KrxNurbsDiPar s(values, ku, kv, 3, false);
    double f[4] = {0.0, uneven ? 0.1 : 1.0 / 3.0, uneven ? 0.35 : 2.0 / 3.0, 1.0};
    if (outAndBack) {
        // Runs out towards q and comes back to p.
        f[1] = f[2] = 1.0;
        f[3] = 0.0;
    }
    const double uv[8] = {0.5, f[0], 0.5, f[1], 0.5, f[2], 0.5, f[3]};
    KrxKnotVector kc(4, 0.0, 1.0, 0.001);
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(uv, kc, s));
}

inline Boundary Triangle(const Krx3DVector& a, const Krx3DVector& b, const Krx3DVector& c, bool uneven) {
    Boundary t;
    t.curves.push_back(Segment(a, b, uneven));
    t.curves.push_back(Segment(b, c, uneven));
    t.curves.push_back(Segment(c, a, uneven));
    return t;
}

}  // namespace ThreeSideShapes
