// Stands in for the host's own geometry kernel: the border between the stand-in's
// ON_Brep and OpenCASCADE's TopoDS_Shape. Only platform/host/algorithms/src and the
// tests and benchmarks of the border include this header.
//
// ON -> TopoDS (ToShape):
// - Curves and surfaces become B-splines: the flat ON knots (n + k - 2) get one more
//   end knot on each side. Unclamped and periodic data are clamped on the OpenCASCADE
//   copy by knot insertion (the parametrisation stays). Poles are CV / w; a weight
//   <= 0 or a non-finite value fails the conversion. A plane surface goes through its
//   bilinear NURBS form, so (u, v) stay the stand-in's; an offset surface becomes a
//   Geom_OffsetSurface of its converted base.
// - One vertex per ON vertex, one edge per ON edge on its 3-D curve over the edge's
//   domain (first vertex FORWARD, second REVERSED). Faces are built FORWARD and
//   handed out REVERSED when m_bRev; a wire per loop, the outer one first. Each trim
//   uses its edge, REVERSED when m_bRev3d, with the trim's 2-D curve (reversed when
//   m_bRev3d) mapped linearly onto the edge's range as its pcurve; a seam edge gets
//   both pcurves, the first for its FORWARD use. A singular trim becomes a
//   degenerated edge on its vertex.
// - Every edge then goes through BRepLib::SameParameter; an edge whose tolerance
//   grew above 10 x its creation tolerance gets ShapeFix_Edge::FixSameParameter,
//   and fails the conversion if it is still above.
// - Faces sharing edges form a shell; several shells go into a compound.
// - Creation tolerances: max(requested, the component's own, 1e-7).
//
// TopoDS -> ON (FromShape, FromFaces):
// - BRepBuilderAPI_NurbsConvert on a copy; periodic B-splines made non-periodic
//   (parameters kept). Vertices and edges are numbered in TopExp::MapShapes order,
//   made when a face uses them; degenerated edges give singular trims and no edge.
// - Faces are read FORWARD, m_bRev = (orientation == REVERSED); the outer wire first,
//   explored with BRepTools_WireExplorer. A trim whose edge is REVERSED in its wire
//   has m_bRev3d and its pcurve reversed and mapped back onto the edge's range.
//   INTERNAL and EXTERNAL edges (slits left by an open cutter) give no trim.
// - A face that fails is dropped and counted; FromShape and FromFaces then answer
//   null unless the caller lets faces drop. Edge and vertex tolerances come from
//   OpenCASCADE; one above 10 x max(requested, 1e-7) is measured again as the
//   true largest distance between the edge's curve and its curves on its faces
//   (each point's foot on the other curve, not the same parameter; a vertex: its
//   edges' tolerances and its distances from their ends) and fails the conversion
//   if that is still above.
#pragma once

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include <cstddef>
#include <string>
#include <vector>

class ON_Brep;
class ON_Curve;
class ON_NurbsCurve;
class ON_NurbsSurface;
class ON_Surface;

namespace zh {

// The tolerance OpenCASCADE gets for a requested one: max(tolerance, 1e-7).
double BorderTolerance(double tolerance);
// Results whose tolerances grew above this factor times the requested one fail.
constexpr double kBorderToleranceCap = 10.0;
// Breps reaching farther from the origin (or not finite) are not converted.
constexpr double kBorderMaxCoordinate = 1.0e5;

// Curves and surfaces. Null on failure (bad data, weight <= 0, non-finite values).
Handle(Geom_BSplineCurve) ToBSplineCurve(const ON_Curve& curve);
Handle(Geom2d_BSplineCurve) ToBSplineCurve2d(const ON_Curve& curve);
Handle(Geom_Surface) ToGeomSurface(const ON_Surface& surface);
ON_NurbsCurve* FromBSplineCurve(const Geom_BSplineCurve& curve);
ON_NurbsCurve* FromBSplineCurve2d(const Geom2d_BSplineCurve& curve);
ON_NurbsSurface* FromBSplineSurface(const Geom_BSplineSurface& surface);

// ON index -> TopoDS shape. Entries of components that were not converted are null.
struct ShapeIndexMaps {
    std::vector<TopoDS_Vertex> vertices;
    std::vector<TopoDS_Edge> edges;  // FORWARD
    std::vector<TopoDS_Face> faces;  // oriented as in the shape (REVERSED when m_bRev)
};

// Converts brep (it must pass IsValid). False on failure (also for geometry beyond
// kBorderMaxCoordinate); shape is then left null.
bool ToShape(const ON_Brep& brep, double tolerance, TopoDS_Shape& shape, ShapeIndexMaps* maps = nullptr,
             std::string* why = nullptr);

// As ToShape, but from brep's twin when brep and the tolerance are, bit for bit, what
// the twin was converted from (see zh_border_twin.cpp); otherwise converts afresh and
// keeps the result as brep's new twin. The shape answered is the twin's own: callers
// must not change it (Booleans run non-destructive on it, and nothing is meshed on it).
// A failed conversion drops the twin and fails as ToShape does.
bool ToShapeCached(const ON_Brep& brep, double tolerance, TopoDS_Shape& shape, ShapeIndexMaps* maps = nullptr,
                   std::string* why = nullptr);

// For tests and benchmarks: how often ToShapeCached used a twin (hits) and converted
// (misses) since the start, and the size of a brep's twin image in 8-byte words (0
// without a twin).
struct BorderTwinCounts {
    long hits = 0;
    long misses = 0;
};
BorderTwinCounts BorderTwinCountsSoFar();
std::size_t BorderTwinImageWords(const ON_Brep& brep);

struct FromShapeInfo {
    int dropped_faces = 0;
    // ON face i came from the i-th face kept: face_source[i] is its position in the
    // input list (FromFaces) or in TopExp::MapShapes order (FromShape).
    std::vector<int> face_source;
    // ON edge i stands for this edge of the input (before the NURBS conversion).
    std::vector<TopoDS_Edge> edges;
    std::string why;
};

// Converts the faces of shape. Null when nothing converts or when a face was dropped
// (unless bAllowDroppedFaces), or when a tolerance exceeds the cap.
ON_Brep* FromShape(const TopoDS_Shape& shape, double tolerance, FromShapeInfo* info = nullptr,
                   bool bAllowDroppedFaces = false);
// Converts the listed faces, in order, into one brep (edges shared where the faces
// share them). With bCloseJointsOnVertices, a loop's trims whose parameter curves
// end apart at a shared vertex, both ends on the vertex within its tolerance (a
// short edge sewing collapsed), take that parameter gap as their own tolerance.
ON_Brep* FromFaces(const std::vector<TopoDS_Face>& faces, double tolerance, FromShapeInfo* info = nullptr,
                   bool bAllowDroppedFaces = false, bool bCloseJointsOnVertices = false);

// Test hook: the next guarded border computation throws a Standard_Failure inside its
// guard, as if OpenCASCADE had failed there.
void ThrowInNextBorderCallForTesting();
// Called first inside every guard; throws when the hook above is armed.
void BorderTestThrowPoint();

}  // namespace zh
