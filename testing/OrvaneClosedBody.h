// Checks that a fillet's result is one closed body, measured by OpenCASCADE
// on the border's shape of it, not by the fillet's own measures: validity
// under BRepCheck_Analyzer, one shell, the free edges ShapeAnalysis_FreeBounds
// finds (each must lie where the model's faces end), and along every edge
// between a curved face and another face the position gap and the normal
// angle of the two faces at 20 points (GeomLProp_SLProps on both faces at
// the edge's p-curve points).
#pragma once

#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace orvane_test {

// Whether the face lies in a plane: a 5 x 5 sample of its domain within
// 1e-7 of the plane through three of its corners.
inline bool IsPlanarFace(const TopoDS_Face& face)
{
    BRepAdaptor_Surface s(face);
    const double u0 = s.FirstUParameter(), u1 = s.LastUParameter(), v0 = s.FirstVParameter(),
                 v1 = s.LastVParameter();
    const gp_Pnt a = s.Value(u0, v0), b = s.Value(u1, v0), c = s.Value(u0, v1), d = s.Value(u1, v1);
    gp_Vec n = gp_Vec(a, b).Crossed(gp_Vec(a, c));
    if (n.Magnitude() < 1e-12) n = gp_Vec(b, d).Crossed(gp_Vec(b, a));
    if (n.Magnitude() < 1e-12) return false;
    n.Normalize();
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const gp_Pnt p = s.Value(u0 + (u1 - u0) * i / 4.0, v0 + (v1 - v0) * j / 4.0);
            if (std::fabs(gp_Vec(a, p).Dot(n)) > 1e-7) return false;
        }
    }
    return true;
}

// The point and unit normal of a face at the point of fraction t of an
// edge's p-curve on it. False where the normal is not defined; `located`
// tells whether the point was found all the same.
inline bool FacePointOnEdge(const TopoDS_Edge& edge, const TopoDS_Face& face, double t, gp_Pnt& point,
                            gp_Dir& normal, bool* located = nullptr)
{
    if (located != nullptr) *located = false;
    double f = 0.0, l = 0.0;
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, f, l);
    if (pcurve.IsNull()) return false;
    const gp_Pnt2d uv = pcurve->Value(f + (l - f) * t);
    GeomLProp_SLProps props(BRep_Tool::Surface(face), uv.X(), uv.Y(), 1, 1e-9);
    point = props.Value();
    if (located != nullptr) *located = true;
    if (!props.IsNormalDefined()) return false;
    normal = props.Normal();
    return true;
}

// One edge between two faces, at 20 points: the largest position gap, and
// the largest line angle between the normals (the faces' senses may differ)
// over the samples the skip predicate leaves (the others are counted). A
// sample where a face has no normal is not measured, unless the skip
// predicate takes it (a patch's side collapsed to a point there).
struct SharedEdgeFigures {
    double gap = 0.0;
    double angle = 0.0;
    double skippedAngle = 0.0;
    int skipped = 0;
    bool measured = true;
};

inline SharedEdgeFigures MeasureSharedEdge(const TopoDS_Edge& edge, const TopoDS_Face& a, const TopoDS_Face& b,
                                           const std::function<bool(const gp_Pnt&)>& skip = nullptr)
{
    SharedEdgeFigures out;
    for (int k = 0; k < 20; ++k) {
        const double t = k / 19.0;
        gp_Pnt pa, pb;
        gp_Dir na, nb;
        bool locatedA = false, locatedB = false;
        const bool normalA = FacePointOnEdge(edge, a, t, pa, na, &locatedA);
        const bool normalB = FacePointOnEdge(edge, b, t, pb, nb, &locatedB);
        if (!normalA || !normalB) {
            if (locatedA && locatedB && skip && skip(pa) && skip(pb)) {
                out.gap = std::max(out.gap, pa.Distance(pb));
                ++out.skipped;
            } else {
                out.measured = false;
            }
            continue;
        }
        out.gap = std::max(out.gap, pa.Distance(pb));
        const double angle = std::acos(std::min(1.0, std::fabs(na.Dot(nb))));
        if (skip && skip(pa)) {
            ++out.skipped;
            out.skippedAngle = std::max(out.skippedAngle, angle);
        } else {
            out.angle = std::max(out.angle, angle);
        }
    }
    return out;
}

// The shape's figures as a closed body.
struct ClosedBodyFigures {
    bool valid = false;
    int shells = 0;
    int faces = 0;
    int freeEdges = 0;
    // Free edges some point of which (of 11) lies off every allowed place,
    // with the middle point of each.
    std::vector<gp_Pnt> strayFreeEdges;
};

// allowed tells whether a point of a free edge may lie there (on the
// model's outer limits).
inline ClosedBodyFigures MeasureClosedBody(const TopoDS_Shape& shape, double tolerance,
                                           const std::function<bool(const gp_Pnt&)>& allowed)
{
    ClosedBodyFigures out;
    if (shape.IsNull()) return out;
    out.valid = BRepCheck_Analyzer(shape).IsValid();
    for (TopExp_Explorer it(shape, TopAbs_SHELL); it.More(); it.Next()) ++out.shells;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) ++out.faces;
    ShapeAnalysis_FreeBounds bounds(shape, tolerance, false, false);
    for (const TopoDS_Compound& wires : {bounds.GetClosedWires(), bounds.GetOpenWires()}) {
        for (TopExp_Explorer it(wires, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(it.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            double f = 0.0, l = 0.0;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, f, l);
            if (curve.IsNull()) continue;
            ++out.freeEdges;
            bool on = true;
            for (int k = 0; k <= 10 && on; ++k) on = allowed(curve->Value(f + (l - f) * k / 10.0));
            if (!on) out.strayFreeEdges.push_back(curve->Value(0.5 * (f + l)));
        }
    }
    return out;
}

// Calls visit for every edge between two different faces of the shape, at
// least one of them not planar (fillet faces, corner patches), with the two
// faces.
inline void ForEachCurvedSharedEdge(
    const TopoDS_Shape& shape,
    const std::function<void(const TopoDS_Edge&, const TopoDS_Face&, const TopoDS_Face&, bool, bool)>& visit)
{
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
    for (int i = 1; i <= owners.Extent(); ++i) {
        if (owners(i).Extent() != 2) continue;
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
        if (BRep_Tool::Degenerated(edge)) continue;
        const TopoDS_Face a = TopoDS::Face(owners(i).First());
        const TopoDS_Face b = TopoDS::Face(owners(i).Last());
        if (a.IsSame(b)) continue;
        const bool planarA = IsPlanarFace(a), planarB = IsPlanarFace(b);
        if (planarA && planarB) continue;
        visit(edge, a, b, planarA, planarB);
    }
}

}  // namespace orvane_test
