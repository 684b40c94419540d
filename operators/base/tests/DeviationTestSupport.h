// Surfaces for the deviation tests, built twice from one description: as
// kernel surfaces on one-face bodies of the topology factory and as
// OpenCASCADE faces (the independent distance peer). A nearest-point
// reference by dense sampling refined by the kernel's projection.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "TraceTestSurfaces.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>

#include <array>
#include <cmath>
#include <vector>

namespace DeviationTest {

struct Spec {
    int orderU = 4, orderV = 4;
    std::vector<double> knotsU, knotsV;  // distinct
    std::vector<int> multsU, multsV;
    int countU = 0, countV = 0;
    std::vector<std::array<double, 3>> poles;  // (i, j) at i * countV + j
    std::vector<double> weights;               // empty: not rational
};

inline HevKrRefPtr<KrxNurbsDiPar> Kernel(const Spec& s) {
    std::vector<double> net;
    const bool rational = !s.weights.empty();
    for (std::size_t k = 0; k < s.poles.size(); ++k) {
        const double w = rational ? s.weights[k] : 1.0;
        for (int c = 0; c < 3; ++c) {
            net.push_back(w * s.poles[k][c]);
        }
        if (rational) {
            net.push_back(w);
        }
    }
    const KrxKnotVector ku(s.orderU, static_cast<int>(s.knotsU.size()), s.knotsU.data(), s.multsU.data());
    const KrxKnotVector kv(s.orderV, static_cast<int>(s.knotsV.size()), s.knotsV.data(), s.multsV.data());
    return HevKrMakeRef<KrxNurbsDiPar>(net, ku, kv, rational ? 4 : 3, rational);
}

inline TopoDS_Face Occt(const Spec& s) {
    TColgp_Array2OfPnt poles(1, s.countU, 1, s.countV);
    TColStd_Array2OfReal weights(1, s.countU, 1, s.countV);
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) {
            const auto& p = s.poles[static_cast<std::size_t>(i * s.countV + j)];
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
            weights.SetValue(i + 1, j + 1, s.weights.empty() ? 1.0 : s.weights[static_cast<std::size_t>(i * s.countV + j)]);
        }
    }
    auto arrays = [](const std::vector<double>& k, const std::vector<int>& m, TColStd_Array1OfReal& ka,
                     TColStd_Array1OfInteger& ma) {
        for (std::size_t i = 0; i < k.size(); ++i) {
            ka.SetValue(static_cast<int>(i) + 1, k[i]);
            ma.SetValue(static_cast<int>(i) + 1, m[i]);
        }
    };
    TColStd_Array1OfReal ku(1, static_cast<int>(s.knotsU.size())), kv(1, static_cast<int>(s.knotsV.size()));
    TColStd_Array1OfInteger mu(1, static_cast<int>(s.multsU.size())), mv(1, static_cast<int>(s.multsV.size()));
    arrays(s.knotsU, s.multsU, ku, mu);
    arrays(s.knotsV, s.multsV, kv, mv);
    Handle(Geom_BSplineSurface) surface =
        s.weights.empty() ? new Geom_BSplineSurface(poles, ku, kv, mu, mv, s.orderU - 1, s.orderV - 1)
                          : new Geom_BSplineSurface(poles, weights, ku, kv, mu, mv, s.orderU - 1, s.orderV - 1);
    return BRepBuilderAPI_MakeFace(surface, 1e-7).Face();
}

// A bicubic patch over [x0, x0 + size] x [y0, y0 + size] with two spans
// each way, heights a wave of amplitude a, lifted by z0.
inline Spec Bicubic(double x0, double z0, double a, double size = 10.0, double y0 = 0.0) {
    Spec s;
    s.knotsU = s.knotsV = {0.0, 0.5, 1.0};
    s.multsU = s.multsV = {4, 1, 4};
    s.countU = s.countV = 5;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const double z = z0 + a * std::sin(1.3 * i + 0.4) * std::cos(0.9 * j - 0.2) + 0.1 * i * j;
            s.poles.push_back({x0 + size / 4.0 * i, y0 + size / 4.0 * j, z});
        }
    }
    return s;
}

// The bilinear rectangle [x0, x1] x [y0, y1] at height z.
inline Spec Plane(double x0, double x1, double y0, double y1, double z) {
    Spec s;
    s.orderU = s.orderV = 2;
    s.knotsU = s.knotsV = {0.0, 1.0};
    s.multsU = s.multsV = {2, 2};
    s.countU = s.countV = 2;
    s.poles = {{x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z}};
    return s;
}

// A quarter of the cylinder of radius r about the line y = 5, z = -r (along
// x from 0 to 10): u around (rational quadratic), v along x.
inline Spec Cylinder(double r) {
    Spec s;
    s.orderU = 3;
    s.orderV = 2;
    s.knotsU = {0.0, 1.0};
    s.multsU = {3, 3};
    s.knotsV = {0.0, 1.0};
    s.multsV = {2, 2};
    s.countU = 3;
    s.countV = 2;
    const double yz[3][2] = {{5.0 - r, -r}, {5.0 - r, 0.0}, {5.0, 0.0}};
    const double w[3] = {1.0, std::sqrt(0.5), 1.0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            s.poles.push_back({10.0 * j, yz[i][0], yz[i][1]});
            s.weights.push_back(w[i]);
        }
    }
    return s;
}

// Global nearest distance to the whole surface: dense sampling with a
// compass refinement, then the kernel's projection from there.
inline double Nearest(KrxNurbsDiPar& s, const Krx3DPoint& p, double* uvOut = nullptr) {
    const double P[3] = {p[0], p[1], p[2]};
    const double rect[4] = {s.GetKnotVectorU().GetFirstKnot(), s.GetKnotVectorU().GetLastKnot(),
                            s.GetKnotVectorV().GetFirstKnot(), s.GetKnotVectorV().GetLastKnot()};
    double uv[2];
    double best = KrxSurfaceBruteForce::NearestDistance(s, P, rect, uv, 80);
    KrxNormalProjOnSurf projection(&s);
    double refined[2] = {uv[0], uv[1]};
    if (projection.ProjectPointFrom(p, refined)) {
        const double d = KrxSurfaceBruteForce::PointDistance(s, P, refined);
        if (d < best) {
            best = d;
            uv[0] = refined[0];
            uv[1] = refined[1];
        }
    }
    if (uvOut != nullptr) {
        uvOut[0] = uv[0];
        uvOut[1] = uv[1];
    }
    return best;
}

inline double PeerDistance(const TopoDS_Face& face, const Krx3DPoint& p) {
    BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(), face);
    return dist.IsDone() ? dist.Value() : -1.0;
}

}  // namespace DeviationTest
