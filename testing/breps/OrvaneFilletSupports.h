// Support pairs for fillets, each described once by its B-spline faces and built twice
// (OrvaneTestBreps.h): the two supports as stand-in B-reps, one per support, and the
// faces of both sewn into one OpenCASCADE shell whose edges between the two supports
// are the edges a fillet rounds. Both forms share every surface and trim, so a fillet
// made on either side is made on the same geometry.
//
// In every pair the faces of a support are oriented alike, their normals towards the
// side where the fillet lies, and the supports meet along a chain of edges:
// - Fold: the floor z = 0 (y in [0, size]) and a wall leaning from the x axis at the
//   given angle to the floor, both x in [0, size], each cut across the edge into
//   `strips` faces (an open chain of that many edges).
// - PostInHoledFloor: the floor z = 0 over [-half, half]^2 holed at a post of radius R
//   and height h about the z axis; the post's wall and the hole in `ringFaces` faces
//   and trims (a closed chain of that many edges; one face has a seam).
// - SphereCapOnFloor: the floor holed where a sphere of radius Rs centred depth below
//   the floor meets it, and the sphere's band above the floor up to the parallel at
//   `topDegrees` of latitude (80: a cap near the pole; lower: a zone whose top ring
//   lies nearer the fillet's contact), in `ringFaces` faces (a closed chain).
// - BicubicOnSEdge: two bicubic patches meeting along a cubic S-shaped edge, the
//   floor about 15 wide on the -y side, the wall about 15 high, at about 90 degrees.
// - BoxCorner: the inside of a box corner: the floor z = 0 and the two walls y = 0 and
//   x = 0 (one support of two faces), each size x size (two edges meeting at the
//   corner, where the walls' own edge rises).
#pragma once

#include "testing/breps/OrvaneTestBreps.h"

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace OrvaneTestBreps {

struct FilletPair {
    std::string name;
    Description first, second;
    // A direction towards the fillet's side at the middle of the first face of each
    // support's surface (gives the sign of the support's orientation).
    std::array<double, 3> firstToward{{0, 0, 1}}, secondToward{{0, 0, 1}};
    // The edges between the supports (the chain a fillet runs along).
    int chainEdges = 1;
    // The distance from the point to the centre curve of the ball of the radius that
    // rolls between the supports, in closed form; empty when there is none. A point of
    // a fillet of that radius lies at the radius from it.
    std::function<double(const std::array<double, 3>& point, double radius)> centreDistance;
    // Where that closed form speaks for a point of a fillet of the radius; empty when
    // it speaks everywhere. (At the box corner the edges' fillets end in a corner patch
    // whose shape the closed form does not give.)
    std::function<bool(const std::array<double, 3>& point, double radius)> centreDistanceHolds;
};

FilletPair Fold(double angleDegrees, int strips, double size = 100.0);
FilletPair PostInHoledFloor(int ringFaces, double R = 30.0, double h = 60.0, double half = 100.0);
FilletPair SphereCapOnFloor(int ringFaces, double Rs = 40.0, double depth = 20.0, double half = 100.0,
                            double topDegrees = 80.0);
FilletPair BicubicOnSEdge();
FilletPair BoxCorner(double size = 100.0);

struct FilletTwins {
    std::string name;
    Twins first, second;
    // +1 when the normals of the support's surfaces point to the fillet's side, else -1.
    int sign1 = 1, sign2 = 1;
    // The faces of both supports sewn into one OpenCASCADE shell, and the shell's faces
    // of each support.
    TopoDS_Shape shell;
    std::vector<TopoDS_Face> firstFaces, secondFaces;
    // The shell's edges between a face of the first support and one of the second.
    std::vector<TopoDS_Edge> chain;
};

// Builds both forms and sews the shell; throws std::runtime_error when a step fails or
// the sewn shell does not have the pair's chain of edges.
FilletTwins BuildPair(const FilletPair& pair);

// A rational quadratic arc of the circle (centre, radius) from angle a0 to a1 (radians,
// |a1 - a0| <= pi / 2), on [0, 1].
Curve2d Arc2d(double cu, double cv, double radius, double a0, double a1);

// The band swept by the meridian (its (x, y) read as (radius, z)) turning about the z
// axis, in `faces` faces: one closed face with its seam at angle 0 (u on [0, 4]), or
// face k of four or more from angle 2 pi k / faces (u on [0, 1]); v along the meridian.
Description RevolvedBand(const std::string& name, int faces, const Curve2d& meridian);

}  // namespace OrvaneTestBreps
