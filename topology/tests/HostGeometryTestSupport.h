// Small planar B-reps and counting objects for the tests of the host geometry
// operations and the picking queries. Faces lie on planes z = const whose
// surface parameters (u, v) are the world (x, y), so that on-face answers can
// be checked against plain coordinate comparisons.
#pragma once

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <memory>

namespace HostGeometryTest {

// Objects that count how many of them are alive, to prove deletion.
struct CountingBrep : ON_Brep {
    static int& Live()
    {
        static int live = 0;
        return live;
    }
    CountingBrep() { ++Live(); }
    explicit CountingBrep(const ON_Brep& b) : ON_Brep(b) { ++Live(); }
    CountingBrep(const CountingBrep& o) : ON_Brep(o) { ++Live(); }
    ~CountingBrep() override { --Live(); }
    CountingBrep* Duplicate() const override { return new CountingBrep(*this); }
};

struct CountingCurve : ON_LineCurve {
    static int& Live()
    {
        static int live = 0;
        return live;
    }
    CountingCurve() : ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)) { ++Live(); }
    CountingCurve(const CountingCurve& o) : ON_LineCurve(o) { ++Live(); }
    ~CountingCurve() override { --Live(); }
    CountingCurve* Duplicate() const override { return new CountingCurve(*this); }
};

// The rectangle [x0, x1] x [y0, y1] of the plane z = height, with (u, v) = (x, y).
inline ON_PlaneSurface PlaneSurface(double x0, double x1, double y0, double y1, double height = 0.0)
{
    ON_Plane plane = ON_Plane::World_xy;
    plane.SetOrigin(ON_3dPoint(0.0, 0.0, height));
    ON_PlaneSurface s(plane);
    s.SetExtents(0, ON_Interval(x0, x1), true);
    s.SetExtents(1, ON_Interval(y0, y1), true);
    return s;
}

// A closed rectangle polyline at z = 0, counter-clockwise or clockwise.
inline ON_PolylineCurve* Rectangle(double x0, double y0, double x1, double y1, bool counterClockwise)
{
    ON_3dPointArray p;
    p.Append(ON_3dPoint(x0, y0, 0));
    if (counterClockwise) {
        p.Append(ON_3dPoint(x1, y0, 0));
        p.Append(ON_3dPoint(x1, y1, 0));
        p.Append(ON_3dPoint(x0, y1, 0));
    } else {
        p.Append(ON_3dPoint(x0, y1, 0));
        p.Append(ON_3dPoint(x1, y1, 0));
        p.Append(ON_3dPoint(x1, y0, 0));
    }
    p.Append(ON_3dPoint(x0, y0, 0));
    return new ON_PolylineCurve(p);
}

inline bool AddLoop(ON_Brep& brep, int fi, ON_BrepLoop::TYPE type, ON_PolylineCurve* curve)
{
    ON_SimpleArray<ON_Curve*> boundary;
    boundary.Append(curve);
    const bool ok = brep.NewPlanarFaceLoop(fi, type, boundary, true);
    delete curve;
    return ok;
}

// One untrimmed face [0, size]^2 on z = 0, optionally with the square hole
// [holeMin, holeMax]^2.
inline std::unique_ptr<ON_Brep> SquareFace(double size, double holeMin = 0.0, double holeMax = 0.0)
{
    auto brep = std::make_unique<ON_Brep>();
    if (!brep->NewFace(PlaneSurface(0.0, size, 0.0, size))) return nullptr;
    if (holeMax > holeMin &&
        !AddLoop(*brep, 0, ON_BrepLoop::inner, Rectangle(holeMin, holeMin, holeMax, holeMax, false)))
        return nullptr;
    brep->SetTolerancesBoxesAndFlags();
    return brep;
}

// A face on the surface [0, size]^2 (z = 0) whose outer loop is the square
// [lo, hi]^2 inside the domain.
inline std::unique_ptr<ON_Brep> TrimmedSquareFace(double size, double lo, double hi)
{
    auto brep = std::make_unique<ON_Brep>();
    const int si = brep->AddSurface(new ON_PlaneSurface(PlaneSurface(0.0, size, 0.0, size)));
    ON_BrepFace& face = brep->NewFace(si);
    if (!AddLoop(*brep, face.m_face_index, ON_BrepLoop::outer, Rectangle(lo, lo, hi, hi, true))) return nullptr;
    brep->SetTolerancesBoxesAndFlags();
    return brep;
}

// Two untrimmed square faces [0, size]^2 on the planes z = 0 and z = gap.
inline std::unique_ptr<ON_Brep> StackedFaces(double size, double gap)
{
    auto brep = std::make_unique<ON_Brep>();
    if (!brep->NewFace(PlaneSurface(0.0, size, 0.0, size, 0.0))) return nullptr;
    if (!brep->NewFace(PlaneSurface(0.0, size, 0.0, size, gap))) return nullptr;
    return brep;
}

// A mesh of one quad or two triangles over [0, size]^2 at z = height.
inline void AddSquare(ON_Mesh& mesh, double size, double height, bool quad)
{
    const int v = mesh.VertexCount();
    mesh.SetVertex(v + 0, ON_3dPoint(0, 0, height));
    mesh.SetVertex(v + 1, ON_3dPoint(size, 0, height));
    mesh.SetVertex(v + 2, ON_3dPoint(size, size, height));
    mesh.SetVertex(v + 3, ON_3dPoint(0, size, height));
    if (quad) {
        mesh.SetQuad(mesh.FaceCount(), v, v + 1, v + 2, v + 3);
    } else {
        mesh.SetTriangle(mesh.FaceCount(), v, v + 1, v + 2);
        mesh.SetTriangle(mesh.FaceCount(), v, v + 2, v + 3);
    }
}

}  // namespace HostGeometryTest
