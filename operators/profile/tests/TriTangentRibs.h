// Ribs for the tri-tangent fillet tests: two walls along y in [0, 80] and
// z in [0, 30] and a top, with the planes as the tests know them (unit
// normal towards the ball, offset) and the tests' own closed forms: the
// centre c(r) = N^-1 (d + r (1, 1, 1)) of the ball of radius r touching
// three planes, solved here, and a minimum search (dense samples, then
// golden section).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopTriTangentFilletOperatorImpl.h"
#include "testing/KrxGoldenSection.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace tri_tangent_ribs {

using UtilityTest::Bilinear;
using UtilityTest::SurfaceBody;

// A plane as the test knows it: unit normal towards the ball side and the
// offset d with n . x = d.
struct Plane {
    Krx3DVector n;
    double d = 0.0;
    double Height(const Krx3DPoint& p) const { return n.Dot(p - Krx3DPoint(0, 0, 0)) - d; }
};

inline Plane PlaneThrough(const Krx3DPoint& p, Krx3DVector n) {
    n = n * (1.0 / n.Length());
    return {n, n.Dot(p - Krx3DPoint(0, 0, 0))};
}

// The test's own 3 x 3 solve (Gaussian elimination with pivoting); false
// when the matrix is singular.
inline bool SolveLinear(double a[3][3], double b[3], double x[3]) {
    for (int c = 0; c < 3; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (std::fabs(a[pivot][c]) < 1e-9) return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (int r = c + 1; r < 3; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 3; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (int c = 2; c >= 0; --c) {
        double s = b[c];
        for (int k = c + 1; k < 3; ++k) s -= a[c][k] * x[k];
        x[c] = s / a[c][c];
    }
    return true;
}

// c(r) = N^-1 (d + r (1, 1, 1)); false for a singular N.
inline bool ClosedFormCentre(const Plane planes[3], double r, Krx3DPoint& c) {
    double a[3][3], b[3], x[3];
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) a[i][k] = planes[i].n[k];
        b[i] = planes[i].d + r;
    }
    if (!SolveLinear(a, b, x)) return false;
    c = Krx3DPoint(x[0], x[1], x[2]);
    return true;
}

// The oriented side of a surface body towards a point: +1 when the point
// lies on the side its face normal points to.
inline int SideTowards(const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& inside) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double u = 0, v = 0;
    faces[0]->ClosestPoint(inside, &u, &v);
    Krx3DPoint p;
    Krx3DVector n;
    faces[0]->EvaluatePointAndNormal(u, v, p, n);
    return n.Dot(inside - p) > 0.0 ? 1 : -1;
}

// Minimum over s in [lo, hi] of f(s): dense search, then golden section
// around the best sample.
inline double MinimumOver(const std::function<double(double)>& f, double lo, double hi) {
    return KrxGoldenSection::ScannedMinimum(f, lo, hi, 400, 60);
}

// The smallest (sign -1) or largest (+1) y of any foot point.
inline double FootExtent(const std::vector<HevKrTriTangentBall>& balls, double sign) {
    double best = -1e300;
    for (const HevKrTriTangentBall& ball : balls)
        for (const Krx3DPoint& f : ball.feet) best = std::max(best, sign * f[1]);
    return sign * best;
}

// One rib: two walls along y in [0, 80], z in [0, 30], and a top.
struct Rib {
    std::string name;
    Krx3DPoint wallB0, wallB1;  // wall B's feet at y = 0 and y = 80 (z = 0)
    double tilt = 0.0;          // the top's tilt about the y axis, degrees
};

struct RibModel {
    HevKrRefPtr<HevKrTopBody> wallA, wallB, top;
    Plane planes[3];
    int sides[3] = {1, 1, 1};
};

inline RibModel MakeRib(const Rib& rib) {
    RibModel m;
    const double h = 30.0;
    m.wallA = SurfaceBody(Bilinear({0, 0, 0}, {0, 80, 0}, {0, 0, h}, {0, 80, h}));
    const Krx3DPoint b0 = rib.wallB0, b1 = rib.wallB1;
    m.wallB = SurfaceBody(Bilinear(b0, b1, b0 + Krx3DVector(0, 0, h), b1 + Krx3DVector(0, 0, h)));
    // The top through (8, y, 30), tilted about the y axis, over the rib's
    // width and a little beyond.
    const double t = std::tan(rib.tilt * M_PI / 180.0);
    const auto z = [&](double x) { return h + t * (x - 8.0); };
    m.top = SurfaceBody(Bilinear({-2, 0, z(-2)}, {20, 0, z(20)}, {-2, 80, z(-2)}, {20, 80, z(20)}));
    const Krx3DPoint inside(0.5 * (b0[0] + b1[0]) * 0.5, 40, 0.5 * h);
    m.sides[0] = SideTowards(m.wallA, inside);
    m.sides[1] = SideTowards(m.wallB, inside);
    m.sides[2] = SideTowards(m.top, inside);
    m.planes[0] = PlaneThrough({0, 0, 0}, Krx3DVector(1, 0, 0));
    const Krx3DVector along = b1 - b0;
    Krx3DVector nB = Krx3DVector(0, 0, 1).Cross(along);
    if (nB.Dot(inside - b0) < 0) nB = -nB;
    m.planes[1] = PlaneThrough(b0, nB);
    m.planes[2] = PlaneThrough({8, 0, h}, Krx3DVector(t, 0, -1));
    return m;
}


}  // namespace tri_tangent_ribs
