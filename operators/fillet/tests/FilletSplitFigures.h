// The measures the split-support tests take of a fillet run's result
// converted to OpenCASCADE (which support each face lies on, areas, the free
// boundary, how far free edges and support faces stray from a reference
// run's), and supports cut exactly along their iso-lines into joined faces:
// the bicubic floor and wall meeting along an S-shaped edge among them.
#pragma once

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletPeerShells.h"

namespace split_supports {


using Holder = HevKrTopFilletOperator::ObjectHolder;
using Surfaces = std::vector<HevKrRefPtr<KrxNurbsDiPar>>;

// A distance of a point to something (a support as given).
using Distance = std::function<double(const gp_Pnt&)>;

// The distance of a point to a body (its faces as given, trims and all).
inline Distance DistanceToBody(const Holder& body) {
    return Distance([body](const gp_Pnt& p) {
        const Krx3DPoint point(p.X(), p.Y(), p.Z());
        return HevKrRefPtr<HevKrTopBody>(body)->ClosestPoint(point, nullptr, nullptr, 0.0);
    });
}

// Which support a face of the result lies on, from its mesh nodes: the
// closed-form distance of every node to that support below 0.02; -1 for a
// face on neither (the fillet's).
struct Figures {
    bool converted = false, valid = false;
    int shells = 0, faces = 0;
    int count[3] = {0, 0, 0};          // faces on support 1, support 2, neither (the fillet's)
    double area[3] = {0.0, 0.0, 0.0};  // their areas
    std::vector<std::vector<gp_Pnt>> nodes[3];  // the mesh nodes of each face
    std::vector<TopoDS_Face> faceShapes[3];     // the faces themselves
    double freeBoundary = 0.0;
    std::vector<TopoDS_Edge> freeEdges;
    std::vector<gp_Pnt> freeMiddles;
};

inline Figures Measure(const Holder& object, const Distance& toFirst, const Distance& toSecond) {
    Figures f;
    std::string why;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(object, why);
    if (shape.IsNull()) return f;
    f.converted = true;
    f.valid = BRepCheck_Analyzer(shape).IsValid();
    for (TopExp_Explorer it(shape, TopAbs_SHELL); it.More(); it.Next()) ++f.shells;
    BRepMesh_IncrementalMesh mesh(shape, 0.05, false, 0.2);
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        ++f.faces;
        const TopoDS_Face face = TopoDS::Face(it.Current());
        GProp_GProps properties;
        BRepGProp::SurfaceProperties(face, properties, 1e-9);
        TopLoc_Location location;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
        std::vector<gp_Pnt> nodes;
        bool on[2] = {!t.IsNull() && t->NbNodes() > 0, !t.IsNull() && t->NbNodes() > 0};
        for (int i = 1; !t.IsNull() && i <= t->NbNodes(); ++i) {
            const gp_Pnt p = t->Node(i).Transformed(location.Transformation());
            nodes.push_back(p);
            on[0] = on[0] && toFirst(p) < 0.02;
            on[1] = on[1] && toSecond(p) < 0.02;
        }
        const int which = on[0] ? 0 : on[1] ? 1 : 2;
        ++f.count[which];
        f.area[which] += properties.Mass();
        f.nodes[which].push_back(std::move(nodes));
        f.faceShapes[which].push_back(face);
    }
    const ShapeAnalysis_FreeBounds bounds(shape, 1e-4, false, false);
    for (const TopoDS_Compound& wires : {bounds.GetClosedWires(), bounds.GetOpenWires()}) {
        for (TopExp_Explorer it(wires, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(it.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            const BRepAdaptor_Curve curve(edge);
            f.freeBoundary += GCPnts_AbscissaPoint::Length(curve);
            f.freeEdges.push_back(edge);
            f.freeMiddles.push_back(curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter())));
        }
    }
    return f;
}

// The distance from the point to the nearest of the edges.
inline double DistanceToEdges(const gp_Pnt& p, const std::vector<TopoDS_Edge>& edges) {
    double best = 1e300;
    const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(p);
    for (const TopoDS_Edge& edge : edges) {
        BRepExtrema_DistShapeShape distance(vertex, edge);
        if (distance.IsDone()) best = std::min(best, distance.Value());
    }
    return best;
}

// The distance from the point to the nearest of the faces (trimmed).
inline double DistanceToFaces(const gp_Pnt& p, const std::vector<TopoDS_Face>& faces) {
    double best = 1e300;
    const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(p);
    for (const TopoDS_Face& face : faces) {
        BRepExtrema_DistShapeShape distance(vertex, face);
        if (distance.IsDone()) best = std::min(best, distance.Value());
    }
    return best;
}

// How far the free edges of `f` stray from those of `one`: the largest
// distance of a point of theirs (seven inside each) from the nearest of
// `one`'s free edges.
inline double FarthestFreeEdgePoint(const Figures& f, const Figures& one) {
    double farthest = 0.0;
    for (const TopoDS_Edge& edge : f.freeEdges) {
        const BRepAdaptor_Curve curve(edge);
        for (int k = 1; k < 8; ++k) {
            const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / 8.0;
            farthest = std::max(farthest, DistanceToEdges(curve.Value(t), one.freeEdges));
        }
    }
    return farthest;
}

// How far the faces of `f` on support k reach outside those of `one` on it:
// the largest distance of their mesh nodes (at most 150 of each face, spread
// over it) from `one`'s faces on that support. A lens of a panel kept under
// the fillet beside the contact lies off what the one-face run keeps.
inline double FarthestSupportNode(const Figures& f, const Figures& one, int k) {
    double farthest = 0.0;
    for (const auto& nodes : f.nodes[k]) {
        const size_t step = std::max<size_t>(1, nodes.size() / 150);
        for (size_t i = 0; i < nodes.size(); i += step) {
            farthest = std::max(farthest, DistanceToFaces(nodes[i], one.faceShapes[k]));
        }
    }
    return farthest;
}

// The surface cut at t in the direction (0 u, 1 v): the part before, the
// part after.
inline Surfaces SplitAt(const HevKrRefPtr<KrxNurbsDiPar>& s, double t, int direction) {
    auto after = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*s));
    KrxNurbsDiPar* before = nullptr;
    after->Split(t, true, direction, &before);
    return {HevKrRefPtr<KrxNurbsDiPar>::Adopt(before), after};
}

// The surface cut exactly (by knot insertion) along its iso-lines at the
// parameters of the direction (0 u, 1 v), in the order given, each piece
// cut on in the other direction at the `across` parameters.
inline Surfaces Pieces(const HevKrRefPtr<KrxNurbsDiPar>& s, const std::vector<double>& at, int direction,
                const std::vector<double>& across = {}) {
    Surfaces pieces;
    HevKrRefPtr<KrxNurbsDiPar> rest = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*s));
    for (double t : at) {
        Surfaces two = SplitAt(rest, t, direction);
        pieces.push_back(two[0]);
        rest = two[1];
    }
    pieces.push_back(rest);
    if (across.empty()) return pieces;
    Surfaces all;
    for (const auto& piece : pieces) {
        const Surfaces more = Pieces(piece, across, 1 - direction);
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

// A bicubic floor and wall meeting along a cubic S-shaped edge from (0, 0,
// 0) to (30, 0, 0): the floor, normal up, reaching about 15 towards -y from
// the edge (u across, from the edge; v along it); the wall, normal towards
// the floor, about 15 high (u along the edge, v up from it), both a little
// warped.
inline HevKrRefPtr<KrxNurbsDiPar> SEdgeFloor() {
    const double edge[4][3] = {{0, 0, 0}, {10, 5, 0.5}, {20, -5, -0.5}, {30, 0, 0}};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double bump = i == 0 ? 0.0 : 0.5 * std::sin(1.3 * j + 0.7 * i);
            net.insert(net.end(), {edge[j][0], edge[j][1] - 5.0 * i, edge[j][2] + bump});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(4, 0, 1), fillet_test::BezierKnots(4, 0, 1), 3, false));
}
inline HevKrRefPtr<KrxNurbsDiPar> SEdgeWall() {
    const double edge[4][3] = {{0, 0, 0}, {10, 5, 0.5}, {20, -5, -0.5}, {30, 0, 0}};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double lean = j == 0 ? 0.0 : 0.4 * std::cos(0.9 * i + 1.1 * j);
            net.insert(net.end(), {edge[i][0] + lean, edge[i][1] + 0.3 * lean, edge[i][2] + 5.0 * j});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(4, 0, 1), fillet_test::BezierKnots(4, 0, 1), 3, false));
}

// The surface cut along its iso-lines at the u parameters, each piece then
// at the v parameters.
inline Surfaces PiecesUV(const HevKrRefPtr<KrxNurbsDiPar>& s, const std::vector<double>& us, const std::vector<double>& vs) {
    if (us.empty()) return Pieces(s, vs, 1);
    return Pieces(s, us, 0, vs);
}

// A split member's name: its radius, continuity and the first iso-line
// each support is cut along ("-" for none).
inline std::string SplitName(double r, int continuity, const std::vector<double>& floorU,
                             const std::vector<double>& floorV, const std::vector<double>& wallU,
                             const std::vector<double>& wallV) {
    const auto first = [](const std::vector<double>& at) {
        return at.empty() ? std::string("-") : std::to_string(at[0]);
    };
    char name[160];
    std::snprintf(name, sizeof name, "r %.2f, c%d, floor u %s v %s, wall u %s v %s", r, continuity,
                  first(floorU).c_str(), first(floorV).c_str(), first(wallU).c_str(), first(wallV).c_str());
    return name;
}

}  // namespace split_supports
