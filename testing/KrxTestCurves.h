// Curve builders shared by the kernel's test folders (header only: the
// test executables link the kernel, the testing library does not).
#pragma once

#include <cmath>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"

namespace KrxTestCurves {

// A clamped knot vector of the given order for `controlPoints` control
// points: end knots of multiplicity `order` at a and b, simple inner knots
// spread evenly between them.
inline KrxKnotVector UniformKnots(int order, int controlPoints, double a = 0.0, double b = 1.0) {
    const int spans = controlPoints - order + 1;
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(a + (b - a) * static_cast<double>(k) / spans);
        mult.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, spans + 1, knots.data(), mult.data());
}

// A polynomial curve (3-D, or of the given dimension) through the given
// control points with a uniform clamped knot vector of the given order on
// [0, 1].
inline HevKrRefPtr<KrxNurbsMonoForm> Polynomial(const std::vector<double>& points, int order, int dimension = 3) {
    const int n = static_cast<int>(points.size()) / dimension;
    const KrxKnotVector kv = UniformKnots(order, n);
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(points, kv, dimension, 1, false));
}

// Sweep frame of a circular spine of the given radius about the z axis, as
// three points O, O + reach A, O + e_z with their first and second
// derivatives by the angle x (9 doubles each): A radial, so the profile plane
// contains the axis and the whole frame turns about e_z.
inline void CircularSweepFrame(double radius, double reach, double x, double* f, double* d1, double* d2) {
    const double c = std::cos(x), s = std::sin(x);
    const double o[3] = {radius * c, radius * s, 0.0}, o1[3] = {-radius * s, radius * c, 0.0},
                 o2[3] = {-radius * c, -radius * s, 0.0};
    const double a[3] = {c, s, 0.0}, a1[3] = {-s, c, 0.0}, a2[3] = {-c, -s, 0.0};
    for (int i = 0; i < 3; ++i) {
        f[i] = o[i];
        d1[i] = o1[i];
        d2[i] = o2[i];
        f[3 + i] = o[i] + reach * a[i];
        d1[3 + i] = o1[i] + reach * a1[i];
        d2[3 + i] = o2[i] + reach * a2[i];
        f[6 + i] = o[i] + (i == 2 ? 1.0 : 0.0);
        d1[6 + i] = o1[i];
        d2[6 + i] = o2[i];
    }
}

// One turn of the helix (r cos t, r sin t, c t), t in [0, 2 pi], fitted by
// an order-8 family of 16 spans through 400 samples; null when the fit
// fails.
inline HevKrRefPtr<KrxNurbsMonoForm> FittedHelix(double r, double c) {
    const double pi = 3.14159265358979323846;
    const int spans = 16;
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i <= spans; ++i) {
        knots.push_back(2.0 * pi * i / spans);
        mults.push_back(i == 0 || i == spans ? 8 : 1);
    }
    const KrxKnotVector kv(8, static_cast<int>(knots.size()), knots.data(), mults.data());
    const int samples = 400;
    std::vector<double> parameters;
    std::vector<double> coordinates;
    for (int i = 0; i < samples; ++i) {
        const double t = 2.0 * pi * i / (samples - 1);
        parameters.push_back(t);
        coordinates.insert(coordinates.end(), {r * std::cos(t), r * std::sin(t), c * t});
    }
    KrxMonoFormFitting fitting(kv, 3, 1, samples, parameters, coordinates, 1);
    HevKrRefPtr<KrxNurbsMonoForm> helix;
    if (fitting.Solve()) {
        fitting.GetResult(helix);
    }
    return helix;
}

}  // namespace KrxTestCurves
