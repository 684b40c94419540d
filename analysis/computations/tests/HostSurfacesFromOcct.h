// Host (stand-in) NURBS surfaces and one-face breps made from OpenCASCADE's
// own B-spline forms of analytic surfaces, so that a test can measure the
// host geometry against the same surface evaluated by OpenCASCADE.
#pragma once

#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <TColStd_Array1OfReal.hxx>

#include <memory>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectHolder.h"

namespace HostSurfacesFromOcct {

// The B-spline form of the surface over [u0, u1] x [v0, v1].
inline Handle(Geom_BSplineSurface) BSplineOf(const Handle(Geom_Surface)& surface, double u0, double u1, double v0,
                                             double v1)
{
    Handle(Geom_RectangularTrimmedSurface) patch = new Geom_RectangularTrimmedSurface(surface, u0, u1, v0, v1);
    return GeomConvert::SurfaceToBSplineSurface(patch);
}

// The host surface with the same knots, poles and weights.
inline ON_NurbsSurface* HostSurface(const Geom_BSplineSurface& s)
{
    OrvaneTestBreps::Surface d;
    d.degreeU = s.UDegree();
    d.degreeV = s.VDegree();
    d.countU = s.NbUPoles();
    d.countV = s.NbVPoles();
    TColStd_Array1OfReal ku(1, d.countU + d.degreeU + 1), kv(1, d.countV + d.degreeV + 1);
    s.UKnotSequence(ku);
    s.VKnotSequence(kv);
    for (int i = ku.Lower(); i <= ku.Upper(); ++i) d.knotsU.push_back(ku(i));
    for (int i = kv.Lower(); i <= kv.Upper(); ++i) d.knotsV.push_back(kv(i));
    const bool rational = s.IsURational() || s.IsVRational();
    for (int i = 1; i <= d.countU; ++i) {
        for (int j = 1; j <= d.countV; ++j) {
            const gp_Pnt p = s.Pole(i, j);
            d.poles.push_back({p.X(), p.Y(), p.Z()});
            if (rational) d.weights.push_back(s.Weight(i, j));
        }
    }
    return OrvaneTestBreps::ToOnSurface(d);
}

// A one-face untrimmed brep on the host form of s, in an owning reference.
inline GeometryRef<ON_Brep> HostBrep(const Geom_BSplineSurface& s)
{
    ON_Surface* surface = HostSurface(s);
    return GeometryRef<ON_Brep>::Owning(ON_Brep::Create(surface));
}

}  // namespace HostSurfacesFromOcct
