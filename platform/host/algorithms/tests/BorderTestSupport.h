// Shared by the border's tests: breps with seams, poles and apexes, a brep
// comparison up to renumbering, and small builders.
#pragma once

#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace bordertest {

// Total trimmed area of the brep's faces, by the stand-in's own integration.
double StandInArea(const ON_Brep& brep);
// Area of a shape by OpenCASCADE.
double OcctArea(const TopoDS_Shape& shape);

// Structural and geometric equality up to renumbering of edges and vertices and a
// cyclic shift of each loop: faces in order, m_bRev, loops in order, per trim its
// type, m_bRev3d, 2-D curve (allowing a linear reparametrisation), edge curve and
// vertices, all within tol.
::testing::AssertionResult SameBrep(const ON_Brep& a, const ON_Brep& b, double tol);

// Reverses every edge's 3-D curve: the edge's vertices swap and all its trims toggle
// m_bRev3d (the brep stays valid and describes the same faces).
void ReverseAllEdges(ON_Brep& brep);

// One-face breps through OpenCASCADE primitives converted by zh::FromShape.
std::unique_ptr<ON_Brep> Sphere(double radius);
std::unique_ptr<ON_Brep> Cone(double radius, double height);
std::unique_ptr<ON_Brep> Revolution();
// An untrimmed closed tube on a periodic (unclamped, wrapped) cubic surface.
std::unique_ptr<ON_Brep> PeriodicCylinder(double radius, double height);
// An untrimmed plane face over [x0, x1] x [y0, y1] at height z (u = x, v = y).
std::unique_ptr<ON_Brep> PlaneFace(double x0, double x1, double y0, double y1, double z);
// Two unit faces sharing the edge x = 1 (z = 0, [0, 2] x [0, 1]) as one brep.
std::unique_ptr<ON_Brep> TwoFaces();
// A box [0, a] x [0, b] x [0, c] as one closed brep.
std::unique_ptr<ON_Brep> Box(double a, double b, double c);
// A bilinear face through four corners (p00, p10, p01, p11 in u, v order).
std::unique_ptr<ON_Brep> Quad(ON_3dPoint p00, ON_3dPoint p10, ON_3dPoint p01, ON_3dPoint p11);

// Deletes what an output array holds and empties it.
template <class T>
void DeleteAll(ON_SimpleArray<T*>& a)
{
    for (int i = 0; i < a.Count(); ++i) delete a[i];
    a.Empty();
}

}  // namespace bordertest
