// Faces that share edges whose crease varies along them, for the connection
// check's tests and benchmark: strips of bicubic patches meeting on iso lines,
// and pairs of bicubic patches meeting on a trim that is no iso line (a
// diagonal or a curve in the parameters), each with a crease that is
// constant, varies smoothly, or has a narrow bump. The geometry is known in
// closed form so that a dense scan can measure it independently.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "testing/breps/OrvaneTestBreps.h"

namespace OrvaneCreaseStrips {

enum class Crease { Constant, Smooth, Bump };

inline const char* CreaseName(Crease c) {
    return c == Crease::Constant ? "constant" : (c == Crease::Smooth ? "smooth" : "bump");
}

// The knots along v of a kind, flat as OpenCASCADE counts them: one cubic
// span, or (the bump) five knots packed within [0.49, 0.51], where a single
// pole changes the crease between two samples of 20 or 40 per edge.
inline std::vector<double> CreaseKnotsV(Crease c) {
    if (c == Crease::Bump) {
        return {0, 0, 0, 0, 0.49, 0.495, 0.5, 0.505, 0.51, 1, 1, 1, 1};
    }
    return {0, 0, 0, 0, 1, 1, 1, 1};
}

// The Greville abscissae of cubic knots.
inline std::vector<double> CreaseGreville(const std::vector<double>& knots) {
    std::vector<double> g;
    for (std::size_t j = 0; j + 4 < knots.size(); ++j) {
        g.push_back((knots[j + 1] + knots[j + 2] + knots[j + 3]) / 3.0);
    }
    return g;
}

// The extra slope across edge `edge` (1-based) at pole j of n.
inline double CreaseDelta(Crease c, int edge, int j, int n) {
    switch (c) {
    case Crease::Constant: return 0.03 + 0.002 * edge;
    case Crease::Smooth: return 0.03 + 0.02 * std::sin(2.1 * j + 0.7 * edge) + 0.001 * edge;
    case Crease::Bump: return j == n / 2 ? 0.08 + 0.01 * ((edge * 7) % 5) : 0.0;
    }
    return 0.0;
}

// A strip of edges + 1 bicubic patches along x, patch f over x in
// [10 f, 10 f + 10] and y in [0, 10] (u along x, v along y, both on [0, 1],
// y = 10 v), with the knots along v given: the patches share their sides at
// x = 10 f exactly (a wavy height along y, alternately 2 higher), each
// leaving its left side at the slope the previous one arrives with plus
// delta(f, j, n) at pole j of n (f 1-based), and bending at its left side by
// bend(f, j, n) more (its third row of poles raised, which leaves its slope
// at the left side as it is and flattens the one at its right side, which
// the next patch then leaves with).
// With `gap` (Bezier knots only) the right patch of every edge lifts its
// side by 3 gap v (1 - v) (1 - 2 v), which meets the left side at v = 0, 1/2,
// 1.
template <class Delta, class Bend>
OrvaneTestBreps::Description CreaseStripOf(int edges, const std::vector<double>& knots, Delta delta, Bend bend,
                                           double gap = 0.0) {
    const std::vector<double> g = CreaseGreville(knots);
    const int n = static_cast<int>(g.size());
    const double h = 10.0 / 3.0;
    auto edgeHeight = [&](int f, int j) { return 2.0 * (f % 2) + 0.5 * std::sin(3.9 * g[j] + 0.9 * f); };
    auto arriving = [&](int f) { return 0.1 * ((f % 3) - 1); };
    OrvaneTestBreps::Description d;
    for (int f = 0; f <= edges; ++f) {
        OrvaneTestBreps::Surface s;
        s.degreeU = s.degreeV = 3;
        s.countU = 4;
        s.countV = n;
        s.knotsU = {0, 0, 0, 0, 1, 1, 1, 1};
        s.knotsV = knots;
        s.poles.resize(static_cast<std::size_t>(4 * n));
        for (int j = 0; j < n; ++j) {
            const double y = 10.0 * g[j];
            const double lift = f > 0 && gap != 0.0 && n == 4 ? (j == 1 ? gap : (j == 2 ? -gap : 0.0)) : 0.0;
            const double z0 = edgeHeight(f, j) + lift;
            const double z3 = edgeHeight(f + 1, j);
            // The previous patch arrives at its right side the flatter by
            // its bend there.
            const double bent = f == 0 ? 0.0 : bend(f, j, n);
            const double before = f <= 1 ? 0.0 : bend(f - 1, j, n);
            const double leaving = f == 0 ? 0.05 : arriving(f - 1) - before / h + delta(f, j, n);
            // Each patch bends across as its end heights and slopes make it.
            const double z[4] = {z0, z0 + h * leaving, z3 - h * arriving(f) + bent, z3};
            for (int i = 0; i < 4; ++i) {
                s.poles[static_cast<std::size_t>(i * n + j)] = {10.0 * f + h * i, y, z[i]};
            }
        }
        OrvaneTestBreps::Face face;
        face.surface = s;
        face.loops = {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)};
        d.faces.push_back(face);
    }
    return d;
}

// The strip of a kind (see CreaseStripOf).
inline OrvaneTestBreps::Description CreaseStrip(int edges, Crease c, double gap = 0.0) {
    OrvaneTestBreps::Description d = CreaseStripOf(
        edges, CreaseKnotsV(c), [c](int f, int j, int n) { return CreaseDelta(c, f, j, n); },
        [](int, int, int) { return 0.0; }, gap);
    d.name = std::string("crease strip ") + CreaseName(c);
    return d;
}

// How the shared trim of a pair runs in the parameters: v = u (a straight
// line, affine, on no iso line) or v = (u + u^2) / 2 (a parabola).
enum class Trim { Diagonal, Curved };

inline const char* TrimName(Trim t) { return t == Trim::Diagonal ? "diagonal" : "curved"; }

// The trim's v at u.
inline double TrimV(Trim t, double u) { return t == Trim::Diagonal ? u : 0.5 * (u + u * u); }

// Two bicubic Bezier patches over [0, 10]^2 meeting on the trim: face 0 on
// S1 (a bowl with a ripple) below it (v < TrimV(u)), face 1 on S2 = S1 + (v - TrimV(u)) (c0 + c1 u)
// z above it, so that both carry the same points along the trim and the
// crease grows with c0 + c1 u (constant where c1 = 0).
inline OrvaneTestBreps::Description CreasePair(Trim t, double c0, double c1) {
    OrvaneTestBreps::Surface s1;
    s1.degreeU = s1.degreeV = 3;
    s1.countU = s1.countV = 4;
    s1.knotsU = s1.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 10.0 * i / 3.0, y = 10.0 * j / 3.0;
            s1.poles.push_back({x, y, 0.1 * std::sin(1.1 * i + 0.7 * j) + 0.02 * (x * x + 0.5 * y * y)});
        }
    }
    // The Bernstein coefficients of 1, u, u^2, u^3 (and of 1, v) in cubic
    // form.
    const double b[4][4] = {{1, 1, 1, 1}, {0, 1.0 / 3, 2.0 / 3, 1}, {0, 0, 1.0 / 3, 1}, {0, 0, 0, 1}};
    // (v - TrimV(u)) (c0 + c1 u) = c0 v + c1 u v - (the trim's polynomial in u)
    // (c0 + c1 u); the trim's polynomial: u (diagonal) or u/2 + u^2/2.
    const double p1 = t == Trim::Diagonal ? 1.0 : 0.5, p2 = t == Trim::Diagonal ? 0.0 : 0.5;
    // - (p1 u + p2 u^2)(c0 + c1 u) = -(c0 p1) u - (c0 p2 + c1 p1) u^2 - (c1 p2) u^3.
    const double mono[4] = {0.0, -c0 * p1, -(c0 * p2 + c1 * p1), -c1 * p2};
    OrvaneTestBreps::Surface s2 = s1;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double term = c0 * b[0][i] * b[1][j] + c1 * b[1][i] * b[1][j];
            for (int k = 1; k < 4; ++k) {
                term += mono[k] * b[k][i] * b[0][j];
            }
            s2.poles[static_cast<std::size_t>(i * 4 + j)][2] += term;
        }
    }
    OrvaneTestBreps::Curve2d up;  // (0, 0) to (1, 1) along the trim
    if (t == Trim::Diagonal) {
        up = OrvaneTestBreps::Line2d(0, 0, 1, 1);
    } else {
        up.degree = 2;
        up.knots = {0, 0, 0, 1, 1, 1};
        up.poles = {{0, 0}, {0.5, 0.25}, {1, 1}};
    }
    OrvaneTestBreps::Curve2d down = up;
    std::reverse(down.poles.begin(), down.poles.end());
    if (t == Trim::Diagonal) {
        down = OrvaneTestBreps::Line2d(1, 1, 0, 0);
    }
    OrvaneTestBreps::Description d;
    d.name = std::string("crease pair ") + TrimName(t);
    OrvaneTestBreps::Face below, above;
    below.surface = s1;
    OrvaneTestBreps::Loop lb;
    lb.trims = {OrvaneTestBreps::Line2d(0, 0, 1, 0), OrvaneTestBreps::Line2d(1, 0, 1, 1), down};
    below.loops = {lb};
    above.surface = s2;
    OrvaneTestBreps::Loop la;
    la.trims = {up, OrvaneTestBreps::Line2d(1, 1, 0, 1), OrvaneTestBreps::Line2d(0, 1, 0, 0)};
    above.loops = {la};
    d.faces = {below, above};
    return d;
}

}  // namespace OrvaneCreaseStrips
