// OpenCASCADE's own shells of the fillet run's support pairs, for the
// fillets OpenCASCADE makes on them: a bicubic patch as a B-spline face from
// the same control net, and a post standing in a floor holed at its foot as
// analytic faces sewn along the foot circle.
#pragma once

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <string>

#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopObject.h"

namespace fillet_peer {

// A polynomial bicubic Bezier patch as OpenCASCADE's B-spline face, from the
// same control net.
inline TopoDS_Face BicubicFace(const KrxNurbsDiPar& patch) {
    TColgp_Array2OfPnt poles(1, 4, 1, 4);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            Krx3DPoint p;
            patch.GetControlPoint(i, j, p);
            poles(i + 1, j + 1) = gp_Pnt(p[0], p[1], p[2]);
        }
    }
    double u0, u1, v0, v1;
    patch.GetDomain(u0, u1, v0, v1);
    TColStd_Array1OfReal uk(1, 2), vk(1, 2);
    TColStd_Array1OfInteger um(1, 2), vm(1, 2);
    uk(1) = u0, uk(2) = u1, vk(1) = v0, vk(2) = v1;
    um.Init(4);
    vm.Init(4);
    Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, uk, vk, um, vm, 3, 3);
    return BRepBuilderAPI_MakeFace(surface, 1e-7);
}

// The floor z = 0 over [-half, half]^2 holed at the post's foot and the
// post's wall (radius R about the z axis, height h), sewn along the foot
// circle: the shell's edge.
inline Shell PostInHoledFloor(double R, double h, double half) {
    const gp_Ax2 axis(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    const gp_Circ foot(axis, R);
    const gp_Pnt c[4] = {gp_Pnt(-half, -half, 0), gp_Pnt(half, -half, 0), gp_Pnt(half, half, 0),
                         gp_Pnt(-half, half, 0)};
    BRepBuilderAPI_MakeWire outer;
    for (int k = 0; k < 4; ++k) outer.Add(BRepBuilderAPI_MakeEdge(c[k], c[(k + 1) % 4]));
    BRepBuilderAPI_MakeFace floor(gp_Pln(axis), outer.Wire(), true);
    TopoDS_Wire hole = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(foot));
    hole.Reverse();
    floor.Add(hole);
    const TopoDS_Face wall = BRepBuilderAPI_MakeFace(gp_Cylinder(gp_Ax3(axis), R), 0.0, 2.0 * M_PI, 0.0, h);
    Shell shell;
    BRepBuilderAPI_Sewing sewing(1e-6);
    sewing.Add(floor.Face());
    sewing.Add(wall);
    sewing.Perform();
    shell.shape = sewing.SewedShape();
    // The foot circle is the one edge between two different faces (the
    // wall's seam lies twice on the wall).
    TopTools_IndexedDataMapOfShapeListOfShape faces;
    TopExp::MapShapesAndAncestors(shell.shape, TopAbs_EDGE, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        if (faces(i).Extent() == 2 && !faces(i).First().IsSame(faces(i).Last())) {
            shell.edge = TopoDS::Edge(faces.FindKey(i));
        }
    }
    if (shell.edge.IsNull()) shell.error = "the sewing left the foot circle unshared";
    return shell;
}

// The body in OpenCASCADE's form through the border; a null shape, with
// why, when it does not convert.
inline TopoDS_Shape ShapeOfBody(const HevKrRefPtr<HevKrTopObject>& object, std::string& why) {
    TopoDS_Shape shape;
    const ON_Brep* brep = OperatorTest::BrepOf(object.Get());
    if (brep == nullptr) {
        why = "no brep";
        return shape;
    }
    zh::ToShape(*brep, 1e-6, shape, nullptr, &why);
    return shape;
}

// OpenCASCADE's fillet of the corner (a, b, c) of the box [0, a] x [0, b]
// x [0, c]: its three faces sewn, the upright edge at ru, the top edges at
// rt. A null shape, with the reason in `why`, where it builds none.
inline TopoDS_Shape BoxCornerFillet(double a, double b, double c, double ru, double rt, std::string& why) {
    const gp_Vec ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    BRepBuilderAPI_Sewing sewing(1e-6);
    sewing.Add(BRepBuilderAPI_MakeFace(Plane(gp_Pnt(0, 0, c), ex, ey, 0, a, 0, b), 1e-7));
    sewing.Add(BRepBuilderAPI_MakeFace(Plane(gp_Pnt(0, b, 0), ez, ex, 0, c, 0, a), 1e-7));
    sewing.Add(BRepBuilderAPI_MakeFace(Plane(gp_Pnt(a, 0, 0), ey, ez, 0, b, 0, c), 1e-7));
    sewing.Perform();
    const TopoDS_Shape shell = sewing.SewedShape();
    BRepFilletAPI_MakeFillet fillet(shell);
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shell, TopAbs_EDGE, TopAbs_FACE, owners);
    int edges = 0;
    for (int i = 1; i <= owners.Extent(); ++i) {
        if (owners(i).Extent() != 2) continue;
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
        const BRepAdaptor_Curve curve(edge);
        const gp_Pnt m = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
        fillet.Add(std::fabs(m.Z() - c) < 1e-6 ? rt : ru, edge);
        ++edges;
    }
    if (edges != 3) {
        why = "the sewn corner has " + std::to_string(edges) + " shared edges";
        return {};
    }
    fillet.Build();
    if (!fillet.IsDone()) {
        why = "the peer's fillet failed";
        return {};
    }
    return fillet.Shape();
}

}  // namespace fillet_peer
