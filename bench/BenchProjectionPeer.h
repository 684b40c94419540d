// What the projection benchmarks measure on the OpenCASCADE side and on the
// result: the peer's projection of an edge onto a shape, sampled, and the
// distance of a point from the host body.
#pragma once

#include <BRepProj_Projection.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"

namespace BenchProjectionPeer {

// BRepProj_Projection of the edge onto the shape along the direction: each
// projected edge as samples + 1 points over its range.
inline std::vector<std::vector<gp_Pnt>> Project(const TopoDS_Edge& edge, const TopoDS_Shape& shape,
                                                const gp_Dir& direction, int samples) {
    BRepProj_Projection projection(edge, shape, direction);
    std::vector<std::vector<gp_Pnt>> out;
    for (; projection.More(); projection.Next()) {
        for (TopExp_Explorer ex(projection.Current(), TopAbs_EDGE); ex.More(); ex.Next()) {
            double a = 0, b = 0;
            Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(ex.Current()), a, b);
            if (c.IsNull()) continue;
            std::vector<gp_Pnt> pts;
            for (int i = 0; i <= samples; ++i) pts.push_back(c->Value(a + (b - a) * i / samples));
            out.push_back(pts);
        }
    }
    return out;
}

// The distance of the point from the host body (to its closest point); -1
// when none is found.
inline double FromBrep(const ON_Brep& brep, double x, double y, double z) {
    ON_3dPoint foot;
    ON_COMPONENT_INDEX ci;
    double s = 0, t = 0;
    if (!RhinoBrepClosestPoint(brep, ON_3dPoint(x, y, z), &ci, &s, &t, &foot, 0.0)) return -1.0;
    return foot.DistanceTo(ON_3dPoint(x, y, z));
}

}  // namespace BenchProjectionPeer
