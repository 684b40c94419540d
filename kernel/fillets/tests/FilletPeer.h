// OpenCASCADE's constant-radius fillet on the supports of the fillet tests,
// rebuilt as its own B-spline faces (same control nets, knots and weights as
// FilletTestSupports.h): the 90 degree wedge of two half planes, and the
// plane z = 0 trimmed around a quarter cylinder standing on it. The two faces
// are sewn into an open shell and their common edge is filleted.
// Used by the tests and the benchmark only, as an independent peer.
#pragma once

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepTools.hxx>
#include <GC_MakeSegment.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fillet_peer {

// Bilinear B-spline patch origin + s du + t dv over [s0, s1] x [t0, t1].
inline Handle(Geom_BSplineSurface) Plane(const gp_Pnt& o, const gp_Vec& du, const gp_Vec& dv, double s0, double s1,
                                         double t0, double t1) {
    TColgp_Array2OfPnt poles(1, 2, 1, 2);
    const double s[2] = {s0, s1}, t[2] = {t0, t1};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            poles(i + 1, j + 1) = o.Translated(du * s[i] + dv * t[j]);
        }
    }
    TColStd_Array1OfReal uk(1, 2), vk(1, 2);
    TColStd_Array1OfInteger um(1, 2), vm(1, 2);
    uk(1) = s0, uk(2) = s1, vk(1) = t0, vk(2) = t1;
    um.Init(2);
    vm.Init(2);
    return new Geom_BSplineSurface(poles, uk, vk, um, vm, 1, 1);
}

// Quarter cylinder of radius r about z, x, y >= 0, z in [0, h]: u in [0, 1]
// along the rational quadratic arc, v = z.
inline Handle(Geom_BSplineSurface) QuarterCylinder(double r, double h) {
    TColgp_Array2OfPnt poles(1, 3, 1, 2);
    TColStd_Array2OfReal weights(1, 3, 1, 2);
    const double w = std::sqrt(0.5);
    const double arc[3][3] = {{r, 0, 1}, {r, r, w}, {0, r, 1}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            poles(i + 1, j + 1) = gp_Pnt(arc[i][0], arc[i][1], j == 0 ? 0.0 : h);
            weights(i + 1, j + 1) = arc[i][2];
        }
    }
    TColStd_Array1OfReal uk(1, 2), vk(1, 2);
    TColStd_Array1OfInteger um(1, 2), vm(1, 2);
    uk(1) = 0, uk(2) = 1, vk(1) = 0, vk(2) = h;
    um.Init(3);
    vm.Init(2);
    return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, 2, 1);
}

// Two faces sewn into a shell, and their common edge.
struct Shell {
    TopoDS_Shape shape;
    TopoDS_Edge edge;
    std::string error;  // empty when the shell was built
};

inline Shell Sew(const TopoDS_Face& a, const TopoDS_Face& b) {
    Shell s;
    BRepBuilderAPI_Sewing sewing(1e-6);
    sewing.Add(a);
    sewing.Add(b);
    sewing.Perform();
    s.shape = sewing.SewedShape();
    TopTools_IndexedDataMapOfShapeListOfShape faces;
    TopExp::MapShapesAndAncestors(s.shape, TopAbs_EDGE, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        if (faces(i).Extent() == 2) {
            if (!s.edge.IsNull()) {
                s.error = "more than one shared edge";
                return s;
            }
            s.edge = TopoDS::Edge(faces.FindKey(i));
        }
    }
    if (s.edge.IsNull()) {
        s.error = "sewing left no shared edge";
    }
    return s;
}

// Half planes z = 0 (y >= 0) and y = 0 (z >= 0), size x size, sharing the
// x axis from 0 to size.
inline Shell Wedge(double size) {
    const gp_Pnt o(0, 0, 0);
    const gp_Vec ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    const TopoDS_Face a = BRepBuilderAPI_MakeFace(Plane(o, ex, ey, 0, size, 0, size), 1e-7);
    const TopoDS_Face b = BRepBuilderAPI_MakeFace(Plane(o, ex, ez, 0, size, 0, size), 1e-7);
    return Sew(a, b);
}

// The quarter cylinder (radius R, height h) and the plane z = 0 over
// [-half, half]^2 trimmed to the region x, y >= 0 outside the cylinder, so
// that the two faces share the cylinder's bottom arc.
inline Shell PlaneAndCylinder(double R, double h, double half) {
    Shell s;
    Handle(Geom_BSplineSurface) cyl = QuarterCylinder(R, h);
    const TopoDS_Face b = BRepBuilderAPI_MakeFace(cyl, 1e-7);
    Handle(Geom_BSplineSurface) plane =
        Plane(gp_Pnt(-half, -half, 0), gp_Vec(1, 0, 0), gp_Vec(0, 1, 0), 0, 2 * half, 0, 2 * half);
    const Handle(Geom_Curve) arc = cyl->VIso(0.0);
    const gp_Pnt p0(R, 0, 0), p1(0, R, 0), p2(0, half, 0), p3(half, half, 0), p4(half, 0, 0);
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(arc));
    wire.Add(BRepBuilderAPI_MakeEdge(p1, p2));
    wire.Add(BRepBuilderAPI_MakeEdge(p2, p3));
    wire.Add(BRepBuilderAPI_MakeEdge(p3, p4));
    wire.Add(BRepBuilderAPI_MakeEdge(p4, p0));
    if (!wire.IsDone()) {
        s.error = "the plane's boundary wire failed";
        return s;
    }
    BRepBuilderAPI_MakeFace face(plane, wire.Wire(), true);
    if (!face.IsDone()) {
        s.error = "the trimmed plane face failed";
        return s;
    }
    // The wire's edges have no curves on the B-spline plane yet.
    ShapeFix_Face fix(face.Face());
    fix.Perform();
    return Sew(fix.Face(), b);
}

// The fillet of radius r along the shell's common edge: its faces.
struct Fillet {
    std::vector<TopoDS_Face> faces;
    std::string error;
};

inline Fillet MakeFillet(const Shell& shell, double r) {
    Fillet f;
    if (!shell.error.empty()) {
        f.error = shell.error;
        return f;
    }
    try {
        BRepFilletAPI_MakeFillet mk(shell.shape);
        mk.Add(r, shell.edge);
        mk.Build();
        if (!mk.IsDone()) {
            f.error = "MakeFillet not done, status " + std::to_string(static_cast<int>(mk.StripeStatus(1)));
            return f;
        }
        for (int i = 1; i <= mk.NbSurfaces(); ++i) {
            for (TopTools_ListIteratorOfListOfShape it(mk.NewFaces(i)); it.More(); it.Next()) {
                f.faces.push_back(TopoDS::Face(it.Value()));
            }
        }
        if (f.faces.empty()) {
            f.error = "MakeFillet gave no fillet face";
        }
    } catch (const Standard_Failure& e) {
        f.error = std::string("MakeFillet raised ") + e.GetMessageString();
    }
    return f;
}

// Calls visit(point) at n x m points spread evenly over each fillet face's
// parameter box.
inline void SampleFaces(const Fillet& f, int n, int m, const std::function<void(const gp_Pnt&)>& visit) {
    for (const TopoDS_Face& face : f.faces) {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face, false);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < m; ++j) {
                visit(surface.Value(u0 + (u1 - u0) * i / (n - 1), v0 + (v1 - v0) * j / (m - 1)));
            }
        }
    }
}

// The same over every face of a shape.
inline void SampleShapeFaces(const TopoDS_Shape& shape, int n, int m, const std::function<void(const gp_Pnt&)>& visit) {
    Fillet faces;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) faces.faces.push_back(TopoDS::Face(it.Current()));
    SampleFaces(faces, n, m, visit);
}

// Distance from p to the nearest of the fillet faces' surfaces (their
// parameter boxes), or -1 when no projection is found.
inline double DistanceToFillet(const Fillet& f, const gp_Pnt& p) {
    double best = -1.0;
    for (const TopoDS_Face& face : f.faces) {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        // The face's surface placed where the face is.
        const BRepAdaptor_Surface adaptor(face, false);
        const Handle(Geom_Surface) surface =
            Handle(Geom_Surface)::DownCast(adaptor.Surface().Surface()->Transformed(adaptor.Trsf()));
        GeomAPI_ProjectPointOnSurf projection(p, surface, u0, u1, v0, v1);
        if (projection.NbPoints() > 0 && (best < 0.0 || projection.LowerDistance() < best)) {
            best = projection.LowerDistance();
        }
    }
    return best;
}

// Distance from p to the nearest of the fillet faces as bounded by their
// trims, or -1 when no distance is found.
inline double DistanceToFilletFaces(const Fillet& f, const gp_Pnt& p) {
    const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(p);
    double best = -1.0;
    for (const TopoDS_Face& face : f.faces) {
        BRepExtrema_DistShapeShape distance(vertex, face);
        if (distance.IsDone() && (best < 0.0 || distance.Value() < best)) best = distance.Value();
    }
    return best;
}

}  // namespace fillet_peer
