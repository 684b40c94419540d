// The shared test B-reps: a box, a cylinder with a hole, a trimmed face with two holes
// and a face with four holes. Each is described once by its B-spline surfaces and trim
// curves and built twice from that description: through the host stand-in's building
// calls (ON_Brep, edges and vertices shared where faces meet) and as an OpenCASCADE twin
// (BRepBuilderAPI faces on Geom_BSplineSurface with Geom2d_BSplineCurve trims). The
// edges' 3-D curves are the ones OpenCASCADE builds from the trims
// (BRepLib::BuildCurves3d); the stand-in form gets copies of them, so both forms share
// every curve and surface.
#pragma once

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace OrvaneTestBreps {

// Knots are flat as OpenCASCADE counts them: each repeated by its multiplicity, the ends
// degree + 1 times. Empty weights: not rational.
struct Curve2d {
    int degree = 1;
    std::vector<double> knots;
    std::vector<std::array<double, 2>> poles;
    std::vector<double> weights;
};

struct Surface {
    int degreeU = 1, degreeV = 1;
    int countU = 0, countV = 0;
    std::vector<double> knotsU, knotsV;
    std::vector<std::array<double, 3>> poles;  // pole (i, j) at i * countV + j
    std::vector<double> weights;
};

// Trims run head to tail with the material on their left: an outer loop
// counter-clockwise, an inner loop clockwise.
struct Loop {
    bool outer = true;
    std::vector<Curve2d> trims;
};

struct Face {
    Surface surface;
    std::vector<Loop> loops;
};

struct Description {
    std::string name;
    std::vector<Face> faces;
};

enum class Kind { Box, CylinderWithHole, FaceWithTwoHoles, FaceWithFourHoles };

std::vector<Kind> AllKinds();
// An identifier for test names, e.g. "CylinderWithHole".
std::string KindName(Kind kind);
Description Describe(Kind kind);

struct Twins {
    std::string name;
    std::unique_ptr<ON_Brep> brep;   // the stand-in form
    // The OpenCASCADE form: one face, or a compound of faces that do not share their
    // edges (distances and classification do not need them shared).
    TopoDS_Shape shape;
    std::vector<TopoDS_Face> faces;  // faces[i] is the twin of brep->m_F[i]
};

// Builds both forms; throws std::runtime_error when OpenCASCADE refuses a step.
Twins Build(const Description& description);
Twins Make(Kind kind);

// Curve builders used by the descriptions (domain [0, 1] for a line, [0, 4] for a circle).
Curve2d Line2d(double u0, double v0, double u1, double v1);
Curve2d Circle2d(double cu, double cv, double radius, bool clockwise);
// The bilinear patch O + u A + v B over [0, 1]^2 (a parallelogram; its normal A x B).
Surface Bilinear(const std::array<double, 3>& O, const std::array<double, 3>& A, const std::array<double, 3>& B);
// The outer loop around the parameter box [u0, u1] x [v0, v1], counter-clockwise.
Loop DomainLoop(double u0, double v0, double u1, double v1);
// A closed cylinder about the z axis from z = 0 up: u in [0, 4] around from +x
// counter-clockwise (rational quadratic, one span per quarter, the same ring
// as Circle2d), v in [0, height] up.
Surface CylinderSurface(double radius, double height);
// A ruled patch over x0..x0 + 10 and y 0..10, u along x and v along y, both
// on [0, 1]: the side at x0 a cubic from height z0 bulging by
// 3 a v (1 - v) (1 - 2 v), the side at x0 + 10 straight at height z1.
Surface BulgingPatch(double x0, double z0, double z1, double a);
// `faces` bulging patches along x, each rising or falling by 5 over 10, the
// first flat and each later one bulging a little more: faces - 1 interior
// edges whose continuity varies along the strip.
Description BulgingStrip(int faces);
// A clamped curve of the degree with random poles in [-10, 10]^3 and simple
// inner knots evenly `span` apart from 0.
Handle(Geom_BSplineCurve) RandomClampedCurve(std::mt19937& rng, int degree, int poles, double span);

// Conversions from the description.
ON_NurbsSurface* ToOnSurface(const Surface& s);
ON_NurbsCurve* ToOnCurve(const Curve2d& c);
// A 3-D OpenCASCADE B-spline curve as a stand-in curve (knots and parameters kept).
ON_NurbsCurve* ToOnCurve(const Geom_BSplineCurve& c);
Handle(Geom_BSplineSurface) ToOcctSurface(const Surface& s);
Handle(Geom2d_BSplineCurve) ToOcctCurve(const Curve2d& c);

}  // namespace OrvaneTestBreps
