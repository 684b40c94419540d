// Random tensor-product B-spline surface data built twice: as our kernel
// surface and as OpenCASCADE's Geom_BSplineSurface (an independent peer, used
// only in tests and benchmarks). The peer gets the same knots and
// multiplicities, Cartesian poles and weights; our surface stores homogeneous
// coordinates (w*x, w*y, w*z, w) for a rational net.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <Geom_BSplineSurface.hxx>
#include <Standard_Handle.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace PeerSurfaces {

// One direction of a surface: distinct knots and their multiplicities.
struct KnotData {
    int order = 4;
    std::vector<double> knots;  // distinct, increasing
    std::vector<int> mults;     // ends = order

    int ControlPointCount() const {
        int n = 0;
        for (std::size_t i = 1; i < mults.size(); ++i) {
            n += mults[i];
        }
        return n;
    }
};

struct SurfaceData {
    KnotData u;
    KnotData v;
    bool rational = false;
    // Cartesian poles (3 values) and weights, index (i * nV + j), i along U.
    std::vector<double> poles;
    std::vector<double> weights;

    int CountU() const { return u.ControlPointCount(); }
    int CountV() const { return v.ControlPointCount(); }
};

struct RandomSurfaceOptions {
    int orderU = 4;
    int orderV = 4;
    int innerKnotsU = 3;
    int innerKnotsV = 3;
    // Interior multiplicities: random in 1 .. order - 1, or all simple.
    bool simpleKnots = false;
    bool rational = false;
    double minGap = 0.1;
    double maxGap = 1.5;
    double weightLow = 0.25;
    double weightHigh = 4.0;
    // Poles uniform in [-extent, extent]^3 ...
    double extent = 10.0;
    // ... or, when set, a height field over the regular grid of the knot
    // averages, heights in [-extent, extent] x `relief`: a surface without
    // folds, as a modelled one would be.
    bool heightField = false;
    double relief = 0.2;
};

inline KnotData MakeRandomKnots(std::mt19937& gen, int order, int inner, bool simple, double minGap, double maxGap) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> innerMult(1, order > 1 ? order - 1 : 1);
    KnotData k;
    k.order = order;
    double t = -2.0 + 4.0 * unit(gen);
    for (int i = 0; i < inner + 2; ++i) {
        if (i > 0) {
            t += minGap + (maxGap - minGap) * unit(gen);
        }
        k.knots.push_back(t);
        k.mults.push_back(i == 0 || i == inner + 1 ? order : (simple ? 1 : innerMult(gen)));
    }
    return k;
}

inline SurfaceData MakeRandomSurface(std::mt19937& gen, const RandomSurfaceOptions& o) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    SurfaceData s;
    s.rational = o.rational;
    s.u = MakeRandomKnots(gen, o.orderU, o.innerKnotsU, o.simpleKnots, o.minGap, o.maxGap);
    s.v = MakeRandomKnots(gen, o.orderV, o.innerKnotsV, o.simpleKnots, o.minGap, o.maxGap);
    const int nU = s.CountU();
    const int nV = s.CountV();
    const std::size_t entries = static_cast<std::size_t>(nU) * static_cast<std::size_t>(nV);
    s.poles.resize(3 * entries);
    s.weights.assign(entries, 1.0);
    for (std::size_t e = 0; e < entries; ++e) {
        double* p = &s.poles[3 * e];
        if (o.heightField) {
            const int i = static_cast<int>(e) / nV;
            const int j = static_cast<int>(e) % nV;
            p[0] = o.extent * (nU > 1 ? 2.0 * i / (nU - 1) - 1.0 : 0.0);
            p[1] = o.extent * (nV > 1 ? 2.0 * j / (nV - 1) - 1.0 : 0.0);
            p[2] = o.relief * o.extent * (2.0 * unit(gen) - 1.0);
        } else {
            for (int c = 0; c < 3; ++c) {
                p[c] = o.extent * (2.0 * unit(gen) - 1.0);
            }
        }
    }
    if (s.rational) {
        // Log-uniform, so that weights below and above 1 are equally likely.
        const double lo = std::log(o.weightLow);
        const double hi = std::log(o.weightHigh);
        for (double& w : s.weights) {
            w = std::exp(lo + (hi - lo) * unit(gen));
        }
    }
    return s;
}

inline KrxKnotVector MakeKnotVector(const KnotData& k) {
    return KrxKnotVector(k.order, static_cast<int>(k.knots.size()), k.knots.data(), k.mults.data());
}

// Our surface: storage dimension 3 (polynomial) or 4 (homogeneous, weight
// last), the net in U-major order.
inline KrxNurbsDiPar MakeOurs(const SurfaceData& s) {
    const int dim = s.rational ? 4 : 3;
    const std::size_t entries = s.weights.size();
    std::vector<double> values(entries * static_cast<std::size_t>(dim));
    for (std::size_t e = 0; e < entries; ++e) {
        const double w = s.weights[e];
        for (int c = 0; c < 3; ++c) {
            values[e * dim + c] = s.rational ? w * s.poles[3 * e + c] : s.poles[3 * e + c];
        }
        if (s.rational) {
            values[e * dim + 3] = w;
        }
    }
    return KrxNurbsDiPar(values, MakeKnotVector(s.u), MakeKnotVector(s.v), dim, s.rational);
}

// The peer surface. Knots are taken from our knot vectors as they store them,
// so that both sides see exactly the same values.
inline Handle(Geom_BSplineSurface) MakePeer(const SurfaceData& s, const KrxNurbsDiPar& ours) {
    const KrxKnotVector& ku = ours.GetKnotVectorU();
    const KrxKnotVector& kv = ours.GetKnotVectorV();
    auto fill = [](const KrxKnotVector& k, TColStd_Array1OfReal& knots, TColStd_Array1OfInteger& mults) {
        for (int i = 0; i < k.GetNumberOfKnots(); ++i) {
            knots.SetValue(i + 1, k.GetKnot(i));
            mults.SetValue(i + 1, k.GetMultiplicity(i));
        }
    };
    TColStd_Array1OfReal uKnots(1, ku.GetNumberOfKnots());
    TColStd_Array1OfInteger uMults(1, ku.GetNumberOfKnots());
    TColStd_Array1OfReal vKnots(1, kv.GetNumberOfKnots());
    TColStd_Array1OfInteger vMults(1, kv.GetNumberOfKnots());
    fill(ku, uKnots, uMults);
    fill(kv, vKnots, vMults);
    const int nU = s.CountU();
    const int nV = s.CountV();
    TColgp_Array2OfPnt poles(1, nU, 1, nV);
    TColStd_Array2OfReal weights(1, nU, 1, nV);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            const std::size_t e = static_cast<std::size_t>(i) * nV + j;
            poles.SetValue(i + 1, j + 1, gp_Pnt(s.poles[3 * e], s.poles[3 * e + 1], s.poles[3 * e + 2]));
            weights.SetValue(i + 1, j + 1, s.weights[e]);
        }
    }
    if (s.rational) {
        return new Geom_BSplineSurface(poles, weights, uKnots, vKnots, uMults, vMults, s.u.order - 1, s.v.order - 1);
    }
    return new Geom_BSplineSurface(poles, uKnots, vKnots, uMults, vMults, s.u.order - 1, s.v.order - 1);
}

}  // namespace PeerSurfaces
