// Faces with known geometry for the tracer's tests: a band of a sphere
// (exact, rational), the wave z = sin x (a cubic spline whose inflections
// sit on x = k pi by symmetry of its knots), a bowl z = -(x^2 + y^2) / 2
// (exact, biquadratic) and a flat square. Each becomes a one-face body of
// the topology factory.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

#include <cmath>
#include <vector>

namespace TraceTestSurfaces {

constexpr double kPi = 3.14159265358979323846;

// The sphere of radius r about c between latitudes a and b (radians,
// a < b, b - a below pi), over a quarter turn from +x to +y. U runs from
// latitude a to b, V around, so the surface normal points inwards: the
// tests put it on a reversed face, whose orientation factor turns it out.
inline HevKrRefPtr<KrxNurbsDiPar> SphereBand(double r, const double* c, double a, double b) {
    const double h = 0.5 * (b - a);
    const double m = 0.5 * (a + b);
    const double rho[3] = {r * std::cos(a), r * std::cos(m) / std::cos(h), r * std::cos(b)};
    const double z[3] = {r * std::sin(a), r * std::sin(m) / std::cos(h), r * std::sin(b)};
    const double wu[3] = {1.0, std::cos(h), 1.0};
    const double cx[3] = {1.0, 1.0, 0.0};
    const double cy[3] = {0.0, 1.0, 1.0};
    const double wv[3] = {1.0, std::sqrt(0.5), 1.0};
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = wu[i] * wv[j];
            net.push_back(w * (c[0] + rho[i] * cx[j]));
            net.push_back(w * (c[1] + rho[i] * cy[j]));
            net.push_back(w * (c[2] + z[i]));
            net.push_back(w);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

// z = sin x over x in [-pi/4, 2 pi + pi/4], y in [0, width]: u = x with
// knots at the multiples of pi/16 (cubic), v linear on [0, 1]. The control
// values are sin at the knot averages; on such uniform knots the spline's
// second derivative vanishes on x = k pi.
inline HevKrRefPtr<KrxNurbsDiPar> SineWave(double width) {
    const double h = kPi / 16.0;
    const int spans = 40;
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(-kPi / 4.0 + k * h);
        multiplicities.push_back(k == 0 || k == spans ? 4 : 1);
    }
    // Flat knot list for the averages.
    std::vector<double> flat;
    for (std::size_t k = 0; k < knots.size(); ++k) {
        for (int m = 0; m < multiplicities[k]; ++m) {
            flat.push_back(knots[k]);
        }
    }
    const int count = static_cast<int>(flat.size()) - 4;
    std::vector<double> net;
    for (int i = 0; i < count; ++i) {
        const double g = (flat[static_cast<std::size_t>(i) + 1] + flat[static_cast<std::size_t>(i) + 2] +
                          flat[static_cast<std::size_t>(i) + 3]) /
                         3.0;
        for (int j = 0; j < 2; ++j) {
            net.push_back(g);
            net.push_back(width * j);
            net.push_back(std::sin(g));
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(),
                                                          multiplicities.data()),
                                       KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
}

// z = -(x^2 + y^2) / 2 over [-1, 1] x [-1, 1], u = (x + 1) / 2, v = (y + 1) / 2.
inline HevKrRefPtr<KrxNurbsDiPar> Bowl() {
    const double a[3] = {1.0, -1.0, 1.0};
    const double x[3] = {-1.0, 0.0, 1.0};
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            net.push_back(x[i]);
            net.push_back(x[j]);
            net.push_back(-0.5 * (a[i] + a[j]));
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3,
                                       false);
}

// The square [-s, s]^2 in the plane z = 0, normal +z.
inline HevKrRefPtr<KrxNurbsDiPar> Square(double s) {
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            net.push_back(i == 0 ? -s : s);
            net.push_back(j == 0 ? -s : s);
            net.push_back(0.0);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                       false);
}

// A one-face body on the surface and its face.
struct FaceBody {
    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<HevKrTopFace> face;
    int orientation = 1;
};

inline FaceBody MakeFace(const HevKrRefPtr<KrxNurbsDiPar>& surface, int mode = 1) {
    FaceBody out;
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateSurfaceBodyImpl(nullptr, impl, surface.Get(), mode);
    HevKrTopFactory& factory = *HevKrTopFactory::Instance();
    out.body = factory.WrapBody(impl.Get());
    // The factory answers for bodies once it is bound to one.
    if (out.body) {
        factory.Bind(out.body.Get(), false);
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses;
    HevKrTopFactory::Instance()->GetFaces(out.body, faces, &senses);
    if (!faces.empty()) {
        out.face = faces.front();
        out.orientation = senses.empty() ? 1 : senses.front();
    }
    return out;
}

// Points along a kernel curve: count + 1 evenly in its parameter.
inline std::vector<Krx3DPoint> CurvePoints(const KrxNurbsMonoForm& curve, int count) {
    double t0 = 0.0;
    double t1 = 0.0;
    curve.GetDomain(t0, t1);
    std::vector<Krx3DPoint> out;
    for (int k = 0; k <= count; ++k) {
        double p[3] = {0.0, 0.0, 0.0};
        curve.Evaluate(t0 + (t1 - t0) * k / count, p);
        out.emplace_back(p[0], p[1], p[2]);
    }
    return out;
}

}  // namespace TraceTestSurfaces
