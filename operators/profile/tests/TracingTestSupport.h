// A body of 2 x 2 faces for the projection tests: the quadrants of one
// smooth polynomial surface z = f(x, y) over [0, 20] x [0, 20], each a
// biquadratic patch of its own (exact: f has degree 2 in x and in y), with
// the inner edges shared. Built in both forms (stand-in and OpenCASCADE).
#pragma once

#include <array>
#include <cmath>

#include "testing/breps/OrvaneTestBreps.h"

namespace TracingTest {

inline double Height(double x, double y) { return 0.02 * x * x - 0.015 * y * y + 0.01 * x * y; }

// The surface over [0, 20] x [0, 20] cut into n x n such patches.
inline OrvaneTestBreps::Twins Grid(int n, const char* name) {
    using namespace OrvaneTestBreps;
    Description d;
    d.name = name;
    Loop loop;
    loop.trims = {Line2d(0, 0, 1, 0), Line2d(1, 0, 1, 1), Line2d(1, 1, 0, 1), Line2d(0, 1, 0, 0)};
    const double step = 20.0 / n;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x0 = step * i, x1 = x0 + step, y0 = step * j, y1 = y0 + step;
            // Blossoms of 1, x and x^2 on [x0, x1] give the Bezier poles.
            const double X1[3] = {x0, 0.5 * (x0 + x1), x1}, X2[3] = {x0 * x0, x0 * x1, x1 * x1};
            const double Y1[3] = {y0, 0.5 * (y0 + y1), y1}, Y2[3] = {y0 * y0, y0 * y1, y1 * y1};
            Surface s;
            s.degreeU = s.degreeV = 2;
            s.countU = s.countV = 3;
            s.knotsU = s.knotsV = {0, 0, 0, 1, 1, 1};
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    s.poles.push_back({X1[a], Y1[b], 0.02 * X2[a] - 0.015 * Y2[b] + 0.01 * X1[a] * Y1[b]});
            d.faces.push_back(Face{s, {loop}});
        }
    }
    return Build(d);
}

inline OrvaneTestBreps::Twins TwoByTwo() { return Grid(2, "2x2 faces"); }

}  // namespace TracingTest
