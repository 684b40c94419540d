// Random B-spline curve data built twice: as one of our curve families and
// as OpenCASCADE's Geom_BSplineCurve (an independent peer, used only in
// tests and benchmarks). The peer gets the same knots and multiplicities,
// Cartesian poles and weights; our family stores homogeneous coordinates
// (w*x, w*y, w*z, w) for a rational curve.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <Geom_BSplineCurve.hxx>
#include <Standard_Handle.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <random>
#include <vector>

namespace PeerCurves {

// A curve family: `forms` 3-D curves over one knot vector (clamped, or
// periodic when the end multiplicities are below the order).
struct CurveData {
    int order = 4;
    std::vector<double> knots;  // distinct knots, increasing
    std::vector<int> mults;     // their multiplicities (ends = order)
    int forms = 1;
    bool rational = false;
    // Cartesian poles and weights, index (control point * forms + form).
    std::vector<double> poles;  // 3 values per entry
    std::vector<double> weights;

    int ControlPointCount() const {
        int n = 0;
        for (std::size_t i = 1; i < mults.size(); ++i) {
            n += mults[i];
        }
        return n;
    }
};

struct RandomCurveOptions {
    int order = 4;
    int innerKnots = 4;
    // Multiplicity given to one interior knot (the others are random in
    // 1 .. order - 1); 0 leaves all of them random, -1 makes all simple.
    int forcedMultiplicity = 0;
    int forms = 1;
    bool rational = false;
    double minGap = 0.05;
    double maxGap = 1.5;
    double weightLow = 0.25;
    double weightHigh = 4.0;
    // Multiplicity of both end knots; below the order the curve is
    // periodic (0: the order, clamped).
    int endMultiplicity = 0;
};

inline CurveData MakeRandomCurve(std::mt19937& gen, const RandomCurveOptions& o) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    CurveData c;
    c.order = o.order;
    c.forms = o.forms;
    c.rational = o.rational;
    double k = -2.0 + 4.0 * unit(gen);
    const int distinct = o.innerKnots + 2;
    std::uniform_int_distribution<int> innerMult(1, o.order > 1 ? o.order - 1 : 1);
    std::uniform_int_distribution<int> forcedAt(1, o.innerKnots > 0 ? o.innerKnots : 1);
    const int forced = forcedAt(gen);
    for (int i = 0; i < distinct; ++i) {
        if (i > 0) {
            k += o.minGap + (o.maxGap - o.minGap) * unit(gen);
        }
        c.knots.push_back(k);
        int m = o.endMultiplicity > 0 ? o.endMultiplicity : o.order;
        if (i > 0 && i < distinct - 1) {
            if (o.forcedMultiplicity < 0 || o.order < 2) {
                m = 1;
            } else if (o.forcedMultiplicity > 0 && i == forced) {
                m = o.forcedMultiplicity;
            } else {
                m = innerMult(gen);
            }
        }
        c.mults.push_back(m);
    }
    const std::size_t entries = static_cast<std::size_t>(c.ControlPointCount()) * c.forms;
    c.poles.resize(3 * entries);
    c.weights.assign(entries, 1.0);
    for (double& v : c.poles) {
        v = -10.0 + 20.0 * unit(gen);
    }
    if (c.rational) {
        // Log-uniform, so that weights below and above 1 are equally likely.
        const double lo = std::log(o.weightLow);
        const double hi = std::log(o.weightHigh);
        for (double& w : c.weights) {
            w = std::exp(lo + (hi - lo) * unit(gen));
        }
    }
    return c;
}

inline KrxKnotVector MakeKnotVector(const CurveData& c) {
    return KrxKnotVector(c.order, static_cast<int>(c.knots.size()), c.knots.data(), c.mults.data());
}

// Our family: storage dimension 3 (polynomial) or 4 (homogeneous, weight
// last), rows of all forms for one control-point index side by side.
inline KrxNurbsMonoForm MakeOurs(const CurveData& c) {
    const int dim = c.rational ? 4 : 3;
    const std::size_t entries = c.weights.size();
    std::vector<double> values(entries * static_cast<std::size_t>(dim));
    for (std::size_t e = 0; e < entries; ++e) {
        const double w = c.weights[e];
        for (int j = 0; j < 3; ++j) {
            values[e * dim + j] = c.rational ? w * c.poles[3 * e + j] : c.poles[3 * e + j];
        }
        if (c.rational) {
            values[e * dim + 3] = w;
        }
    }
    return KrxNurbsMonoForm(values, MakeKnotVector(c), dim, c.forms, c.rational);
}

// The peer curve of one form. Knots are taken from our knot vector as it
// stores them, so that both sides see exactly the same values.
inline Handle(Geom_BSplineCurve) MakePeer(const CurveData& c, const KrxKnotVector& kv, int form) {
    const int N = kv.GetNumberOfKnots();
    const int n = kv.GetNumberOfControlPoints();
    TColStd_Array1OfReal knots(1, N);
    TColStd_Array1OfInteger mults(1, N);
    for (int i = 0; i < N; ++i) {
        knots.SetValue(i + 1, kv.GetKnot(i));
        mults.SetValue(i + 1, kv.GetMultiplicity(i));
    }
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
        const std::size_t e = static_cast<std::size_t>(i) * c.forms + form;
        poles.SetValue(i + 1, gp_Pnt(c.poles[3 * e], c.poles[3 * e + 1], c.poles[3 * e + 2]));
        weights.SetValue(i + 1, c.weights[e]);
    }
    const int degree = c.order - 1;
    const Standard_Boolean periodic = kv.IsPeriodic() ? Standard_True : Standard_False;
    if (c.rational) {
        // CheckRational off: the curve stays rational even if the random
        // weights happened to be equal.
        return new Geom_BSplineCurve(poles, weights, knots, mults, degree, periodic, Standard_False);
    }
    return new Geom_BSplineCurve(poles, knots, mults, degree, periodic);
}

}  // namespace PeerCurves
