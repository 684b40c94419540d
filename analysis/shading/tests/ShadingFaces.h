// Real faces for the shading tests: single-face bodies on NURBS patches of
// revolution (cylinder, sphere zone, torus), a bicubic patch and a plane;
// their analysis meshes from the host's tessellation; and the OpenCASCADE
// twin of a NURBS surface for independent curvature values.
#pragma once

#include <Geom_BSplineSurface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrONObjectHolder.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace shading_faces {

constexpr double kPi = 3.14159265358979323846;

// A profile point (x, z) with its weight.
struct ProfilePoint {
    double x, z, w;
};

// A single-span rational quadratic arc of the profile plane, centre (cx, cz),
// from angle a0 to a1 (less than 180 degrees apart).
inline std::vector<ProfilePoint> ProfileArc(double cx, double cz, double r, double a0, double a1) {
    const double half = 0.5 * (a1 - a0), mid = 0.5 * (a0 + a1);
    const double w = std::cos(half);
    return {{cx + r * std::cos(a0), cz + r * std::sin(a0), 1.0},
            {cx + r / w * std::cos(mid), cz + r / w * std::sin(mid), w},
            {cx + r * std::cos(a1), cz + r * std::sin(a1), 1.0}};
}

// The profile revolved about z from angle 0 to sweep (at most 120 degrees,
// one rational quadratic span in u); v follows the profile (one span).
inline ON_NurbsSurface* Revolved(const std::vector<ProfilePoint>& profile, double sweep) {
    const int nv = static_cast<int>(profile.size());
    auto* s = new ON_NurbsSurface(3, true, 3, nv, 3, nv);
    const double ku[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) s->SetKnot(0, i, ku[i]);
    for (int i = 0; i < s->KnotCount(1); ++i) s->SetKnot(1, i, i < nv - 1 ? 0.0 : 1.0);
    const double half = 0.5 * sweep, wu = std::cos(half);
    const double cx[3] = {1.0, std::cos(half) / wu, std::cos(sweep)};
    const double cy[3] = {0.0, std::sin(half) / wu, std::sin(sweep)};
    const double w[3] = {1.0, wu, 1.0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < nv; ++j) {
            const ProfilePoint& p = profile[static_cast<std::size_t>(j)];
            const double wt = w[i] * p.w;
            s->SetCV(i, j, ON_4dPoint(wt * p.x * cx[i], wt * p.x * cy[i], wt * p.z, wt));
        }
    }
    return s;
}

// Turns the surface about the z axis.
inline ON_NurbsSurface* RotatedZ(ON_NurbsSurface* s, double angle) {
    const double c = std::cos(angle), sn = std::sin(angle);
    for (int i = 0; i < s->CVCount(0); ++i) {
        for (int j = 0; j < s->CVCount(1); ++j) {
            double* cv = s->CV(i, j);
            const double x = cv[0], y = cv[1];
            cv[0] = c * x - sn * y;
            cv[1] = sn * x + c * y;
        }
    }
    return s;
}

// A quarter cylinder of radius R about z, height h.
inline ON_NurbsSurface* QuarterCylinder(double R, double h) {
    return Revolved({{R, 0.0, 1.0}, {R, h, 1.0}}, 0.5 * kPi);
}

// A sphere zone of radius R about the origin between latitudes -60 and 60
// degrees, a third of the way round.
inline ON_NurbsSurface* SphereZone(double R) {
    return Revolved(ProfileArc(0.0, 0.0, R, -kPi / 3.0, kPi / 3.0), 2.0 * kPi / 3.0);
}

// A torus patch (tube centre radius R, tube radius r), tube angles 60 to 180
// degrees (the outer top to the inner equator), a quarter round.
inline ON_NurbsSurface* TorusPatch(double R, double r) {
    return Revolved(ProfileArc(R, 0.0, r, kPi / 3.0, kPi), 0.5 * kPi);
}

// A wavy bicubic patch of about 60 x 40.
inline ON_NurbsSurface* Bicubic() {
    auto* s = new ON_NurbsSurface(3, false, 4, 4, 5, 6);
    s->MakeClampedUniformKnotVector(0, 1.0);
    s->MakeClampedUniformKnotVector(1, 1.0);
    s->SetDomain(0, 0.0, 1.0);
    s->SetDomain(1, 0.0, 1.0);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 6; ++j) {
            s->SetCV(i, j, ON_3dPoint(15.0 * i + j, 8.0 * j, 6.0 * std::sin(1.3 * i + 0.7 * j) + 0.5 * i * j));
        }
    }
    return s;
}

// A flat bilinear patch in z = 3.
inline ON_NurbsSurface* FlatPatch() {
    auto* s = new ON_NurbsSurface(3, false, 2, 2, 2, 2);
    s->MakeClampedUniformKnotVector(0, 1.0);
    s->MakeClampedUniformKnotVector(1, 1.0);
    s->SetCV(0, 0, ON_3dPoint(0, 0, 3));
    s->SetCV(1, 0, ON_3dPoint(40, 0, 3));
    s->SetCV(0, 1, ON_3dPoint(0, 30, 3));
    s->SetCV(1, 1, ON_3dPoint(40, 30, 3));
    return s;
}

// The OpenCASCADE twin of a NURBS surface (same parameters).
inline Handle(Geom_BSplineSurface) Twin(const ON_NurbsSurface& s) {
    const int nu = s.CVCount(0), nv = s.CVCount(1);
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double* cv = s.CV(i, j);
            const double w = s.IsRational() ? cv[3] : 1.0;
            poles.SetValue(i + 1, j + 1, gp_Pnt(cv[0] / w, cv[1] / w, cv[2] / w));
            weights.SetValue(i + 1, j + 1, w);
        }
    }
    auto knots = [&s](int dir, std::vector<double>& values, std::vector<int>& mults) {
        std::vector<double> flat;
        flat.push_back(s.Knot(dir, 0));
        for (int i = 0; i < s.KnotCount(dir); ++i) flat.push_back(s.Knot(dir, i));
        flat.push_back(s.Knot(dir, s.KnotCount(dir) - 1));
        for (double k : flat) {
            if (!values.empty() && k == values.back()) {
                ++mults.back();
            } else {
                values.push_back(k);
                mults.push_back(1);
            }
        }
    };
    std::vector<double> ku, kv;
    std::vector<int> mu, mv;
    knots(0, ku, mu);
    knots(1, kv, mv);
    TColStd_Array1OfReal uk(1, static_cast<int>(ku.size())), vk(1, static_cast<int>(kv.size()));
    TColStd_Array1OfInteger um(1, static_cast<int>(mu.size())), vm(1, static_cast<int>(mv.size()));
    for (std::size_t i = 0; i < ku.size(); ++i) {
        uk.SetValue(static_cast<int>(i) + 1, ku[i]);
        um.SetValue(static_cast<int>(i) + 1, mu[i]);
    }
    for (std::size_t i = 0; i < kv.size(); ++i) {
        vk.SetValue(static_cast<int>(i) + 1, kv[i]);
        vm.SetValue(static_cast<int>(i) + 1, mv[i]);
    }
    return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, s.Degree(0), s.Degree(1));
}

// 1 / max(|k1|, |k2|) from OpenCASCADE (+infinity where both vanish).
inline double PeerRadius(const Handle(Geom_BSplineSurface)& twin, double u, double v) {
    GeomLProp_SLProps props(twin, u, v, 2, 1e-12);
    if (!props.IsCurvatureDefined()) {
        return std::nan("");
    }
    const double m = std::max(std::fabs(props.MinCurvature()), std::fabs(props.MaxCurvature()));
    return m > 1e-8 ? 1.0 / m : HUGE_VAL;
}

// A body of one face on the surface (taken over), with its face.
struct FaceBody {
    HevKrRefPtr<HevKrTopBody> body;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    const ON_Brep* brep = nullptr;
};

inline FaceBody MakeBody(ON_Brep* brep) {
    FaceBody out;
    out.brep = brep;
    out.body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(brep));
    if (out.body) {
        out.body->GetFaces(out.faces);
    }
    return out;
}

inline FaceBody MakeFaceBody(ON_Surface* surface) { return MakeBody(ON_Brep::Create(surface)); }

// A brep of several untrimmed faces, one per surface (taken over).
inline FaceBody MakeMultiFaceBody(const std::vector<ON_Surface*>& surfaces) {
    auto* brep = new ON_Brep();
    for (ON_Surface* s : surfaces) {
        brep->NewFace(*s);
        delete s;
    }
    return MakeBody(brep);
}

// The host's analysis meshes of the brep, one per face in face order.
inline std::vector<std::unique_ptr<ON_Mesh>> Meshes(const ON_Brep& brep, double sag) {
    ON_MeshParameters parameters;
    parameters.m_tolerance = sag;
    ON_SimpleArray<ON_Mesh*> made;
    std::vector<std::unique_ptr<ON_Mesh>> out;
    if (zh::MeshBrepFaces(brep, parameters, made)) {
        for (int i = 0; i < made.Count(); ++i) out.emplace_back(made[i]);
    }
    return out;
}

}  // namespace shading_faces
