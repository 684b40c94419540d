// Faces of known curvature for the tests and benchmarks: a square
// plane, a patch of a sphere and of a cylinder (exact, rational), and a
// bicubic patch that is exactly flat in its middle and bends up towards its
// border. Each is a kernel surface; Brep puts several into one brep, one
// untrimmed face each, in the order given.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"

#include <array>
#include <cmath>
#include <vector>

namespace OrvaneCurvedPatches {

// The square [-s, s]^2 of the plane z = height.
inline HevKrRefPtr<KrxNurbsDiPar> Square(double s, double height = 0.0) {
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            net.insert(net.end(), {i == 0 ? -s : s, j == 0 ? -s : s, height});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                       false);
}

// The bilinear patch over four corners: u runs from c00 to c10, v from c00
// to c01.
inline HevKrRefPtr<KrxNurbsDiPar> Bilinear(const Krx3DPoint& c00, const Krx3DPoint& c10, const Krx3DPoint& c01,
                                           const Krx3DPoint& c11) {
    std::vector<double> net;
    for (const Krx3DPoint* p : {&c00, &c01, &c10, &c11}) net.insert(net.end(), {(*p)[0], (*p)[1], (*p)[2]});
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                       false);
}

// The sphere of radius rho about `centre`, latitudes -beta..beta (u) and
// longitudes -alpha..alpha (v) about the +x axis: (u, v) = (0.5, 0.5) is
// centre + (rho, 0, 0).
inline HevKrRefPtr<KrxNurbsDiPar> SpherePatch(double rho, const double* centre, double alpha, double beta) {
    const double ru[3] = {rho * std::cos(beta), rho / std::cos(beta), rho * std::cos(beta)};
    const double zu[3] = {-rho * std::sin(beta), 0.0, rho * std::sin(beta)};
    const double wu[3] = {1.0, std::cos(beta), 1.0};
    const double cx[3] = {std::cos(alpha), 1.0 / std::cos(alpha), std::cos(alpha)};
    const double cy[3] = {-std::sin(alpha), 0.0, std::sin(alpha)};
    const double wv[3] = {1.0, std::cos(alpha), 1.0};
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = wu[i] * wv[j];
            net.insert(net.end(), {w * (centre[0] + ru[i] * cx[j]), w * (centre[1] + ru[i] * cy[j]),
                                   w * (centre[2] + zu[i]), w});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

// The cylinder of radius r about the z axis through `centre`: z from -h to h
// (u, linear), angles -alpha..alpha about +x (v).
inline HevKrRefPtr<KrxNurbsDiPar> CylinderPatch(double r, const double* centre, double alpha, double h) {
    const double cx[3] = {std::cos(alpha), 1.0 / std::cos(alpha), std::cos(alpha)};
    const double cy[3] = {-std::sin(alpha), 0.0, std::sin(alpha)};
    const double wv[3] = {1.0, std::cos(alpha), 1.0};
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = wv[j];
            net.insert(net.end(), {w * (centre[0] + r * cx[j]), w * (centre[1] + r * cy[j]),
                                   w * (centre[2] + (i == 0 ? -h : h)), w});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

// A bicubic of 7 x 7 control points over [-size/2, size/2]^2 (shifted by
// `offset` along x) on 4 uniform spans per direction, the x and y control
// values at the Greville abscissae (so that x and y are linear in u and v).
// The control points of the outer ring are raised by `rise`, all others lie
// in z = 0: the middle 2 x 2 spans are exactly flat.
inline HevKrRefPtr<KrxNurbsDiPar> FlatMiddleBicubic(double size, double rise, double offset = 0.0) {
    const double greville[7] = {0.0, 1.0 / 12.0, 0.25, 0.5, 0.75, 11.0 / 12.0, 1.0};
    std::vector<double> net;
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            const bool ring = i == 0 || i == 6 || j == 0 || j == 6;
            net.insert(net.end(), {offset + size * (greville[i] - 0.5), size * (greville[j] - 0.5), ring ? rise : 0.0});
        }
    }
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int mults[5] = {4, 1, 1, 1, 4};
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(4, 5, knots, mults), KrxKnotVector(4, 5, knots, mults), 3,
                                       false);
}

// A clamped uniform bicubic of n x n control points, control point (i, j)
// placed on the formula at (u, v) = (i, j) / (n - 1): a surface close to the
// formula, not through it.
template <class F>
HevKrRefPtr<KrxNurbsDiPar> FormulaBicubic(int n, F formula) {
    std::vector<double> net;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const std::array<double, 3> p = formula(double(i) / (n - 1), double(j) / (n - 1));
            net.insert(net.end(), {p[0], p[1], p[2]});
        }
    }
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= n - 3; ++k) {
        knots.push_back(double(k) / (n - 3));
        mults.push_back(k == 0 || k == n - 3 ? 4 : 1);
    }
    const KrxKnotVector kv(4, static_cast<int>(knots.size()), knots.data(), mults.data());
    return HevKrMakeRef<KrxNurbsDiPar>(net, kv, kv, 3, false);
}

// A hood and a side panel that cross along y = 55 to 59 and share no edge:
// (100 u, 60 v, 8 sin(pi u)(1 - 0.3 v) + 3 v^2) and (100 (1 - u), 50 +
// 6 sin(pi u) + 12 v, 20 - 40 v), 6 x 6 each.
inline HevKrRefPtr<KrxNurbsDiPar> Hood() {
    return FormulaBicubic(6, [](double u, double v) {
        return std::array<double, 3>{100 * u, 60 * v, 8 * std::sin(M_PI * u) * (1 - 0.3 * v) + 3 * v * v};
    });
}
inline HevKrRefPtr<KrxNurbsDiPar> Side() {
    return FormulaBicubic(6, [](double u, double v) {
        return std::array<double, 3>{100 * (1 - u), 50 + 6 * std::sin(M_PI * u) + 12 * v, 20 - 40 * v};
    });
}
// A plate with a bump, 8 x 8: z = 6 exp(-((x - 60)^2 + (y - 40)^2) / 300)
// over [0, 100]^2.
inline HevKrRefPtr<KrxNurbsDiPar> BumpPlate() {
    return FormulaBicubic(8, [](double u, double v) {
        const double x = 100 * u, y = 100 * v;
        return std::array<double, 3>{x, y, 6 * std::exp(-((x - 60) * (x - 60) + (y - 40) * (y - 40)) / 300)};
    });
}

// A brep of one untrimmed face per surface, in order.
inline ON_Brep* Brep(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
    auto* brep = new ON_Brep();
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        const GeometryRef<ON_NurbsSurface> on = DiParToONNurbsSurface(s.Get());
        if (on.IsEmpty() || brep->NewFace(*on.object) == nullptr) {
            delete brep;
            return nullptr;
        }
    }
    brep->SetTolerancesBoxesAndFlags();
    return brep;
}

inline HevKrRefPtr<HevKrTopBody> BodyOver(ON_Object* object) {
    auto impl = HevKrMakeRef<HevKrTopBodyImpl>(GeometryRef<ON_Object>::Owning(object));
    return HevKrMakeRef<HevKrTopBody>(impl.Get());
}

inline HevKrRefPtr<HevKrTopBody> Body(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
    ON_Brep* brep = Brep(surfaces);
    return brep != nullptr ? BodyOver(brep) : HevKrRefPtr<HevKrTopBody>();
}

inline std::vector<HevKrRefPtr<HevKrTopFace>> Faces(const HevKrTopBody* body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body != nullptr) {
        body->GetFaces(faces);
    }
    return faces;
}

}  // namespace OrvaneCurvedPatches
