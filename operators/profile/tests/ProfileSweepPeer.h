// OpenCASCADE's pipe shell as the peer of the profile sweep, for the tests
// and the benchmark: the same profile swept along the same spine, and the
// distance of a point from the peer's faces.
#pragma once

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>

#include <algorithm>
#include <memory>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "testing/OrvaneOcctTwins.h"

namespace ProfileSweepPeer {

inline TopoDS_Wire Wire(const KrxNurbsMonoForm& curve) {
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(OrvaneOcctTwins::CurveTwin(curve)).Edge()).Wire();
}

// The pipe shell of the profile along the spine: with a guide, the guide is
// its auxiliary curve (the profile's start point runs along it); without
// one the binormal stays Z. An empty shape when the peer fails.
inline TopoDS_Shape Pipe(const TopoDS_Wire& spine, const TopoDS_Wire& profile, const TopoDS_Wire* guide,
                         double tolerance) {
    BRepOffsetAPI_MakePipeShell pipe(spine);
    if (guide != nullptr) {
        pipe.SetMode(*guide, false);
    } else {
        pipe.SetMode(gp_Dir(0.0, 0.0, 1.0));
    }
    pipe.SetTolerance(tolerance, tolerance, 0.00872664626);
    pipe.Add(profile);
    pipe.Build();
    return pipe.IsDone() ? pipe.Shape() : TopoDS_Shape();
}

inline int FaceCount(const TopoDS_Shape& shape) {
    int faces = 0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++faces;
    return faces;
}

// The surfaces of the peer's faces, and the distance of a point from the
// nearest of them (their feet by OpenCASCADE's own projection).
struct Faces {
    // One projector per face, set up once (its search grid is built then).
    std::vector<std::unique_ptr<GeomAPI_ProjectPointOnSurf>> projectors;

    explicit Faces(const TopoDS_Shape& shape) {
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
            Add(BRep_Tool::Surface(TopoDS::Face(e.Current())));
        }
    }

    explicit Faces(const std::vector<Handle(Geom_Surface)>& surfaces) {
        for (const Handle(Geom_Surface)& s : surfaces) Add(s);
    }

    void Add(const Handle(Geom_Surface)& s) {
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        projectors.push_back(std::make_unique<GeomAPI_ProjectPointOnSurf>());
        projectors.back()->Init(s, u0, u1, v0, v1);
    }

    double Distance(const Krx3DPoint& q) const {
        double best = 1e300;
        for (const std::unique_ptr<GeomAPI_ProjectPointOnSurf>& foot : projectors) {
            foot->Perform(gp_Pnt(q[0], q[1], q[2]));
            if (foot->NbPoints() > 0) best = std::min(best, foot->LowerDistance());
        }
        return best;
    }
};

}  // namespace ProfileSweepPeer
