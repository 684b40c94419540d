// Faces of known curvature for the tests and benchmarks: a square
// plane, a patch of a sphere and of a cylinder (exact, rational), and a
// bicubic patch that is exactly flat in its middle and bends up towards its
// border. Each is a kernel surface; Brep puts several into one brep, one
// untrimmed face each, in the order given.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"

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
