// OpenCASCADE's fillings of the dome hole, as the fill's tests and its
// benchmark build them: GeomFill_ConstrainedFilling through the four
// boundaries (position only) and BRepOffsetAPI_MakeFilling with the four
// supports (tangent), and the measures of a patch along the hole's sides.
#pragma once

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomFill_ConstrainedFilling.hxx>
#include <GeomFill_SimpleBound.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include "operators/segments/tests/HFillTestSupport.h"
#include "testing/OrvaneOcctTwins.h"

namespace HFillPeers {

struct Deviations {
    double position = 0.0;
    double angle = 0.0;
};

inline double Area(const TopoDS_Face& face) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    return props.Mass();
}

inline TopoDS_Face FaceOf(const Handle(Geom_Surface) & surface) {
    return BRepBuilderAPI_MakeFace(surface, 1e-7);
}

// Position only: the middle piece's four boundaries head to tail.
inline Handle(Geom_BSplineSurface) ConstrainedFilling(const HFillTest::DomeHole& hole) {
    Handle(Geom_BSplineSurface) middle = OrvaneOcctTwins::SurfaceTwin(hole.middle);
    Handle(Geom_BSplineCurve) c0 = Handle(Geom_BSplineCurve)::DownCast(middle->VIso(0.0));
    Handle(Geom_BSplineCurve) c1 = Handle(Geom_BSplineCurve)::DownCast(middle->UIso(1.0));
    Handle(Geom_BSplineCurve) c2 = Handle(Geom_BSplineCurve)::DownCast(middle->VIso(1.0));
    Handle(Geom_BSplineCurve) c3 = Handle(Geom_BSplineCurve)::DownCast(middle->UIso(0.0));
    c2->Reverse();
    c3->Reverse();
    auto bound = [](const Handle(Geom_BSplineCurve) & c) {
        return Handle(GeomFill_SimpleBound)(new GeomFill_SimpleBound(new GeomAdaptor_Curve(c), 1e-5, 1e-4));
    };
    GeomFill_ConstrainedFilling filling(8, 2);
    filling.Init(bound(c0), bound(c1), bound(c2), bound(c3));
    return filling.Surface();
}

// Tangent to the supports: each support's edge along the hole with its face.
inline TopoDS_Face MakeFilling(const HFillTest::DomeHole& hole, double* g0 = nullptr, double* g1 = nullptr) {
    const Krx3DPoint mids[4] = {HFillTest::At(hole.middle, 0.5, 0.0), HFillTest::At(hole.middle, 1.0, 0.5),
                                HFillTest::At(hole.middle, 0.5, 1.0), HFillTest::At(hole.middle, 0.0, 0.5)};
    BRepOffsetAPI_MakeFilling filling;
    for (int s = 0; s < 4; ++s) {
        const TopoDS_Face face = FaceOf(OrvaneOcctTwins::SurfaceTwin(hole.neighbours[s]));
        TopoDS_Edge best;
        double bestDistance = 1e300;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(e.Current());
            BRepAdaptor_Curve c(edge);
            const gp_Pnt m = c.Value(0.5 * (c.FirstParameter() + c.LastParameter()));
            const double d = m.Distance(gp_Pnt(mids[s][0], mids[s][1], mids[s][2]));
            if (d < bestDistance) {
                bestDistance = d;
                best = edge;
            }
        }
        filling.Add(best, face, GeomAbs_G1);
    }
    filling.Build();
    if (!filling.IsDone()) return TopoDS_Face();
    if (g0) *g0 = filling.G0Error();
    if (g1) *g1 = filling.G1Error();
    return TopoDS::Face(filling.Shape());
}

// Largest distance and normal angle of a surface along the hole's four
// sides at 45 samples each (OpenCASCADE's projection and properties for the
// peer, against the kernel normals of the supports).
inline Deviations Measure(const HFillTest::DomeHole& hole, const Handle(Geom_Surface) & surface) {
    Deviations out;
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < 45; ++k) {
            const double t = k / 44.0;
            const double uv[4][2] = {{t, 1.0}, {0.0, t}, {t, 0.0}, {1.0, t}};
            const Krx3DPoint q = HFillTest::At(hole.neighbours[s], uv[s][0], uv[s][1]);
            const Krx3DVector ns = HFillTest::NormalAt(hole.neighbours[s], uv[s][0], uv[s][1]);
            GeomAPI_ProjectPointOnSurf project(gp_Pnt(q[0], q[1], q[2]), surface);
            if (project.NbPoints() == 0) continue;
            out.position = std::max(out.position, project.LowerDistance());
            double u = 0.0, v = 0.0;
            project.LowerDistanceParameters(u, v);
            GeomLProp_SLProps props(surface, u, v, 1, 1e-9);
            if (!props.IsNormalDefined()) continue;
            const gp_Dir n = props.Normal();
            out.angle = std::max(out.angle, Krx3DVector(n.X(), n.Y(), n.Z()).LineAngleTo(ns));
        }
    }
    return out;
}

}  // namespace HFillPeers

namespace HFillPeers {
inline Handle(Geom_Surface) SurfaceOf(const TopoDS_Face& face) { return BRepAdaptor_Surface(face).Surface().Surface(); }
}  // namespace HFillPeers
