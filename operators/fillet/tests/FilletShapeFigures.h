// The figures of a fillet run's result (or of a support) measured on the
// body converted to OpenCASCADE: whether it converts, BRepCheck_Analyzer's
// validity, the number of shells, each face's area (BRepGProp, adaptive) with
// a point well inside it, and the free boundary by ShapeAnalysis_FreeBounds
// (its length and the middle of each free edge). Tests sort the faces by
// their points and sum the areas of those they take.
#pragma once

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <gp_Pnt2d.hxx>
#include <BRepTools.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletPeerShells.h"

namespace fillet_figures {

struct Figures {
    bool converted = false, valid = false;
    int shells = 0;
    double freeBoundary = 0.0;
    std::vector<double> areas;
    std::vector<gp_Pnt> points;       // a point inside each face
    std::vector<gp_Pnt> freeMiddles;  // the middle of each free edge
    TopoDS_Shape shape;               // what was measured
};

// A point of the face well inside it: its surface at the middle of the
// largest triangle of its mesh, in parameters; far off where the face has
// no mesh.
inline gp_Pnt PointInside(const TopoDS_Face& face) {
    TopLoc_Location location;
    const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
    if (t.IsNull() || t->NbTriangles() == 0 || !t->HasUVNodes()) return gp_Pnt(1e9, 1e9, 1e9);
    int best = 1;
    double largest = -1.0;
    for (int k = 1; k <= t->NbTriangles(); ++k) {
        int a, b, c;
        t->Triangle(k).Get(a, b, c);
        const double area = gp_Vec(t->Node(a), t->Node(b)).Crossed(gp_Vec(t->Node(a), t->Node(c))).Magnitude();
        if (area > largest) largest = area, best = k;
    }
    int a, b, c;
    t->Triangle(best).Get(a, b, c);
    const gp_XY uv = (t->UVNode(a).XY() + t->UVNode(b).XY() + t->UVNode(c).XY()) / 3.0;
    return BRepAdaptor_Surface(face).Value(uv.X(), uv.Y());
}

// The figures of the shape; all empty for a null one.
inline Figures FiguresOfShape(const TopoDS_Shape& shape) {
    Figures f;
    if (shape.IsNull()) return f;
    f.shape = shape;
    f.converted = true;
    f.valid = BRepCheck_Analyzer(shape).IsValid();
    for (TopExp_Explorer it(shape, TopAbs_SHELL); it.More(); it.Next()) ++f.shells;
    BRepMesh_IncrementalMesh mesh(shape, 0.05, false, 0.2);
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        GProp_GProps properties;
        BRepGProp::SurfaceProperties(it.Current(), properties, 1e-9);
        f.areas.push_back(properties.Mass());
        f.points.push_back(PointInside(TopoDS::Face(it.Current())));
    }
    const ShapeAnalysis_FreeBounds bounds(shape, false, false, false);
    for (const TopoDS_Compound& wires : {bounds.GetClosedWires(), bounds.GetOpenWires()}) {
        for (TopExp_Explorer it(wires, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(it.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            const BRepAdaptor_Curve curve(edge);
            f.freeBoundary += GCPnts_AbscissaPoint::Length(curve);
            f.freeMiddles.push_back(curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter())));
        }
    }
    return f;
}

// The figures of the body converted; not converted (all empty) for a null
// body or one that does not convert.
inline Figures FiguresOf(const HevKrTopFilletOperator::ObjectHolder& object) {
    std::string why;
    return FiguresOfShape(fillet_peer::ShapeOfBody(object, why));
}

// The sum of the areas of the faces whose point the test takes.
inline double AreaWhere(const Figures& f, const std::function<bool(const gp_Pnt&)>& take) {
    double sum = 0.0;
    for (size_t k = 0; k < f.areas.size(); ++k) {
        if (take(f.points[k])) sum += f.areas[k];
    }
    return sum;
}

// The sum of the areas of the faces every node of whose mesh the test takes
// (a face told by one point inside it may be a fillet face whose point lies
// beside its contact); the other faces go to `others` when given.
inline double AreaWhereAllNodes(const Figures& f, const std::function<bool(const gp_Pnt&)>& take,
                                std::vector<TopoDS_Face>* others = nullptr) {
    double sum = 0.0;
    size_t k = 0;
    for (TopExp_Explorer it(f.shape, TopAbs_FACE); it.More() && k < f.areas.size(); it.Next(), ++k) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
        bool all = !t.IsNull() && t->NbNodes() > 0;
        for (int n = 1; all && n <= t->NbNodes(); ++n) all = take(t->Node(n).Transformed(location.Transformation()));
        if (all) {
            sum += f.areas[k];
        } else if (others != nullptr) {
            others->push_back(face);
        }
    }
    return sum;
}

// The unit normal of the face at (u, v), oriented as the face is; false
// where the surface has none.
inline bool FaceNormal(const BRepAdaptor_Surface& surface, const TopoDS_Face& face, double u, double v, gp_Pnt& p,
                       gp_Dir& n) {
    BRepLProp_SLProps props(surface, u, v, 1, 1e-12);
    p = props.Value();
    if (!props.IsNormalDefined()) return false;
    n = props.Normal();
    if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
    return true;
}

// Every edge of the shape that two faces share (a closed face's own seam
// too, both faces then the same), degenerate edges left out.
inline void ForEachSharedEdge(const TopoDS_Shape& shape,
                              const std::function<void(const TopoDS_Edge&, const TopoDS_Face&, const TopoDS_Face&)>& take) {
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
    for (int k = 1; k <= owners.Extent(); ++k) {
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(k));
        const TopTools_ListOfShape& faces = owners.FindFromIndex(k);
        if (BRep_Tool::Degenerated(edge) || faces.Extent() != 2) continue;
        take(edge, TopoDS::Face(faces.First()), TopoDS::Face(faces.Last()));
    }
}

// A sample of an edge two faces share: the edge's point at t, a share of
// the way along its curve, and each face's parameters there on its own
// curve of the edge.
struct SharedEdgeSample {
    const TopoDS_Face& f0;
    const TopoDS_Face& f1;
    const BRepAdaptor_Surface& s0;
    const BRepAdaptor_Surface& s1;
    const BRepAdaptor_Curve& curve;
    double t, share;
    gp_Pnt2d a, b;
};

// Every shared edge of the shape (see ForEachSharedEdge) at 401 samples,
// its ends included.
inline void ForEachSharedEdgeSample(const TopoDS_Shape& shape,
                                    const std::function<void(const SharedEdgeSample&)>& take) {
    ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        const BRepAdaptor_Curve curve(edge);
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        for (int i = 0; i <= 400; ++i) {
            const double t = t0 + (t1 - t0) * i / 400.0;
            take(SharedEdgeSample{f0, f1, s0, s1, curve, t, i / 400.0, c0.Value(t), c1.Value(t)});
        }
    });
}

// Of every edge two different faces share, the largest distance at one
// parameter between the edge's curve and each face's point on its own
// curve of the edge, and between the two faces' points: 400 samples an
// edge; where it is largest goes to where.
inline double WidestSeam(const TopoDS_Shape& shape, gp_Pnt& where) {
    double widest = 0.0;
    ForEachSharedEdgeSample(shape, [&](const SharedEdgeSample& k) {
        const gp_Pnt e = k.curve.Value(k.t);
        const gp_Pnt p = k.s0.Value(k.a.X(), k.a.Y()), q = k.s1.Value(k.b.X(), k.b.Y());
        const double apart = std::max({p.Distance(q), p.Distance(e), q.Distance(e)});
        if (apart > widest) widest = apart, where = e;
    });
    return widest;
}

// Of every edge two different faces share, the largest angle between the
// two faces' normals (as lines, so either face's orientation does) at the
// edge's point, each taken through the face's own curve of the edge: 400
// samples an edge, points where a face has no normal (a section shrunk to a
// point) left out; where it is largest goes to where.
inline double WidestNormalTurn(const TopoDS_Shape& shape, gp_Pnt& where, TopoDS_Face* face0 = nullptr,
                               TopoDS_Face* face1 = nullptr, double* share = nullptr) {
    double widest = 0.0;
    ForEachSharedEdgeSample(shape, [&](const SharedEdgeSample& k) {
        if (k.f0.IsSame(k.f1)) return;
        gp_Pnt p, q;
        gp_Dir n0, n1;
        if (!FaceNormal(k.s0, k.f0, k.a.X(), k.a.Y(), p, n0) || !FaceNormal(k.s1, k.f1, k.b.X(), k.b.Y(), q, n1)) return;
        const double turn = std::acos(std::min(1.0, std::fabs(n0.Dot(n1))));
        if (turn > widest) {
            widest = turn, where = k.curve.Value(k.t);
            if (face0 != nullptr) *face0 = k.f0;
            if (face1 != nullptr) *face1 = k.f1;
            if (share != nullptr) *share = k.share;
        }
    });
    return widest;
}

// Every closed face's own seam (one edge the face runs along on both sides,
// which ForEachSharedEdge leaves out) at 401 samples, its ends included:
// the face, its surface, the edge's curve and parameter, and the face's
// points in parameters on its two curves of the edge.
struct OwnSeamSample {
    const TopoDS_Face& face;
    const BRepAdaptor_Surface& surface;
    const BRepAdaptor_Curve& curve;
    double t;
    gp_Pnt2d a, b;
};

inline void ForEachOwnSeamSample(const TopoDS_Shape& shape, const std::function<void(const OwnSeamSample&)>& take) {
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face face = TopoDS::Face(f.Current());
        const BRepAdaptor_Surface surface(face);
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge) || !BRep_Tool::IsClosed(edge, face)) continue;
            const BRepAdaptor_Curve curve(edge);
            const BRepAdaptor_Curve2d one(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)), face);
            const BRepAdaptor_Curve2d other(TopoDS::Edge(edge.Oriented(TopAbs_REVERSED)), face);
            const double t0 = one.FirstParameter(), t1 = one.LastParameter();
            for (int i = 0; i <= 400; ++i) {
                const double t = t0 + (t1 - t0) * i / 400.0;
                take(OwnSeamSample{face, surface, curve, t, one.Value(t), other.Value(t)});
            }
        }
    }
}

// Of every closed face's own seam, the largest angle between the face's
// normals on its two curves of the edge (as lines): points where the face
// has no normal left out; where it is largest goes to where. WidestNormalTurn
// leaves these seams out.
inline double WidestNormalTurnAcrossOwnSeams(const TopoDS_Shape& shape, gp_Pnt& where) {
    double widest = 0.0;
    ForEachOwnSeamSample(shape, [&](const OwnSeamSample& k) {
        gp_Pnt p, q;
        gp_Dir n0, n1;
        if (!FaceNormal(k.surface, k.face, k.a.X(), k.a.Y(), p, n0) ||
            !FaceNormal(k.surface, k.face, k.b.X(), k.b.Y(), q, n1)) {
            return;
        }
        const double turn = std::acos(std::min(1.0, std::fabs(n0.Dot(n1))));
        if (turn > widest) widest = turn, where = p;
    });
    return widest;
}

// Of every closed face's own seam, the largest distance between the face's
// points on its two curves of the edge and the edge's own point; where it
// is largest goes to where. WidestSeam leaves these seams out.
inline double WidestSeamAcrossOwnSeams(const TopoDS_Shape& shape, gp_Pnt& where) {
    double widest = 0.0;
    ForEachOwnSeamSample(shape, [&](const OwnSeamSample& k) {
        const gp_Pnt p = k.surface.Value(k.a.X(), k.a.Y()), q = k.surface.Value(k.b.X(), k.b.Y()),
                     c = k.curve.Value(k.t);
        const double apart = std::max({p.Distance(q), p.Distance(c), q.Distance(c)});
        if (apart > widest) widest = apart, where = c;
    });
    return widest;
}

// Each free edge of a shape that does not lie on the model's limits (17
// points along it, as the caller tells them), handed over with its two
// ends and its tangents there; returns how many there were. The fillet's
// end curves, where the run cuts its ends at the supports' limits.
inline int ForEachEndCurve(const TopoDS_Shape& shape, const std::function<bool(const gp_Pnt&)>& onLimits,
                           const std::function<void(gp_Pnt&, gp_Vec&, gp_Pnt&, gp_Vec&)>& take) {
    int endCurves = 0;
    const ShapeAnalysis_FreeBounds bounds(shape, false, false, false);
    for (const TopoDS_Compound& wires : {bounds.GetClosedWires(), bounds.GetOpenWires()}) {
        for (TopExp_Explorer it(wires, TopAbs_EDGE); it.More(); it.Next()) {
            const BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
            const double a = curve.FirstParameter(), b = curve.LastParameter();
            bool limit = true;
            for (int i = 0; i <= 16 && limit; ++i) limit = onLimits(curve.Value(a + (b - a) * i / 16.0));
            if (limit) continue;
            ++endCurves;
            gp_Pnt p, q;
            gp_Vec dp, dq;
            curve.D1(a, p, dp);
            curve.D1(b, q, dq);
            take(p, dp, q, dq);
        }
    }
    return endCurves;
}

// The largest of off(p) over the faces of a shape not lying on a support
// (by onASupport at a point inside each), each face sampled on a (k + 1) x
// (k + 1) grid of its parameter box, the points inside its trims; where
// it is largest goes to where.
inline double FarthestOverFreeFaces(const TopoDS_Shape& shape, int k,
                                    const std::function<bool(const gp_Pnt&)>& onASupport,
                                    const std::function<double(const gp_Pnt&)>& off, gp_Pnt& where) {
    double widest = 0.0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        const TopoDS_Face face = TopoDS::Face(e.Current());
        if (onASupport(PointInside(face))) continue;
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face);
        // The face's trims classified once for the whole grid: points near a
        // trim still go to the exact classification.
        BRepTopAdaptor_FClass2d inside(face, 1e-7);
        for (int i = 0; i <= k; ++i) {
            for (int j = 0; j <= k; ++j) {
                const double u = u0 + (u1 - u0) * i / k, v = v0 + (v1 - v0) * j / k;
                if (inside.Perform(gp_Pnt2d(u, v)) == TopAbs_OUT) continue;
                const gp_Pnt p = surface.Value(u, v);
                const double d = off(p);
                if (d > widest) widest = d, where = p;
            }
        }
    }
    return widest;
}

}  // namespace fillet_figures
