// Small geometric helpers the control-point modelling operator's tests
// share: Bernstein weights, a kernel surface described for the test B-reps'
// OpenCASCADE twins (alone or as a trimmed face), and the one face of a
// body.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace modeling_test {

inline double Distance(const Krx3DPoint& a, const Krx3DPoint& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The Bernstein polynomial j of degree n at t.
inline double Bernstein(int n, int j, double t) {
    double c = 1.0;
    for (int k = 1; k <= j; ++k) c = c * (n - j + k) / k;
    return c * std::pow(t, j) * std::pow(1.0 - t, n - j);
}

// The surface as a description for the twins of the test B-reps.
inline OrvaneTestBreps::Surface Describe(const KrxNurbsDiPar& s) {
    OrvaneTestBreps::Surface d;
    d.degreeU = s.GetOrderU() - 1;
    d.degreeV = s.GetOrderV() - 1;
    d.countU = s.GetNumberOfControlPointsU();
    d.countV = s.GetNumberOfControlPointsV();
    auto flat = [](const KrxKnotVector& k, std::vector<double>& out) {
        for (int i = 0; i < k.GetNumberOfKnots(); ++i) {
            for (int m = 0; m < k.GetMultiplicity(i); ++m) out.push_back(k.GetKnot(i));
        }
    };
    flat(s.GetKnotVectorU(), d.knotsU);
    flat(s.GetKnotVectorV(), d.knotsV);
    for (int i = 0; i < d.countU; ++i) {
        for (int j = 0; j < d.countV; ++j) {
            Krx3DPoint p;
            s.GetControlPoint(i, j, p);
            d.poles.push_back({p[0], p[1], p[2]});
        }
    }
    return d;
}

// The outer loop of straight trims through the corners (surface
// parameters) in their order, closed back to the first.
inline OrvaneTestBreps::Loop PolygonLoop(const std::vector<std::array<double, 2>>& corners) {
    OrvaneTestBreps::Loop loop;
    loop.outer = true;
    for (size_t k = 0; k < corners.size(); ++k) {
        const std::array<double, 2>& a = corners[k];
        const std::array<double, 2>& b = corners[(k + 1) % corners.size()];
        loop.trims.push_back(OrvaneTestBreps::Line2d(a[0], a[1], b[0], b[1]));
    }
    return loop;
}

// A B-rep of one face, "trimmed": the surface bounded by the loops.
inline OrvaneTestBreps::Description TrimmedFace(const KrxNurbsDiPar& s, const std::vector<OrvaneTestBreps::Loop>& loops) {
    OrvaneTestBreps::Description description;
    description.name = "trimmed";
    description.faces.push_back({Describe(s), loops});
    return description;
}

// The body's face when it has exactly one; empty otherwise.
inline HevKrRefPtr<HevKrTopFace> OnlyFace(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body != nullptr) body->GetFaces(faces);
    return faces.size() == 1 ? faces.front() : HevKrRefPtr<HevKrTopFace>();
}

}  // namespace modeling_test
