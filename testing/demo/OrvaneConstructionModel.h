// The construction model (construction.zh3dm): inputs of the profile, trim
// and extrapolation features, on the layer "Surfaces":
// - "SpineStraight": the line from (0, kStraightY, 0) to (kStraightLength,
//   kStraightY, 0), one span of order 2;
// - "SpineCircle": the circle of radius kCircleRadius about kCircleCentre in
//   the plane z = 0 (rational, as the host's arc gives it);
// - "Spine3": a cubic of three spans with double inner knots along x at
//   y = kSpine3Y, waving in z;
// - "ProfileCircle": the circle of radius kProfileRadius about Spine3's start
//   in the plane normal to Spine3's start tangent;
// - "Guide": Spine3 moved by (0, kProfileRadius, 0) along its y, so that it
//   passes through the profile circle's point nearest +y at the start;
// - "Plate": the planar face x, y in [0, kPlateSize] at z = 0, normal +z;
// - "Cutter": the line x = kCutterX across the plate, from y = -10 to
//   kPlateSize + 10 at z = 0;
// - "Bicubic": a bicubic single-span patch over x in [kBicubicX,
//   kBicubicX + 100], y in [0, 100], rising in a hump.
// The inputs of the fill, the curve trim and the untrim, and a second
// cutting curve for the plate:
// - "FillSide1" to "FillSide4": the four boundary curves of a bicubic
//   single-span patch over x in [0, 100], y in [kFillY, kFillY + 100]
//   (control point (i, j) at x = 100 i / 3, y = kFillY + 100 j / 3, the four
//   inner ones at z = kFillRise, the outer ones at z = kFillCornerRise (i -
//   1.5)(j - 1.5) / 2.25), head to tail around the patch: v = 0 along +u,
//   u = 1 along +v, v = 1 along -u, u = 0 along -v;
// - "CrossA" and "CrossB": two cubics in the plane z = 0 over x in
//   [kCrossX, kCrossX + 100], y in [kFillY, kFillY + 100] that cross once
//   near the square's centre, each running from one corner to the opposite;
// - "HolePlate": the planar face x in [kHolePlateX, kHolePlateX + 100],
//   y in [0, 100] at z = 0, normal +z, its surface parameters the world x
//   and y, with a round hole of radius kHoleRadius about its centre;
// - "CutCurve": a cubic in the plane z = 0 from below the plate's lower edge
//   (y = -10) to above its upper edge (y = kPlateSize + 10), meeting each
//   edge once between x = 50 and x = 75.
#pragma once

#include <string>

class CRhinoDoc;

namespace orvane_demo {

struct ConstructionLayout {
    static constexpr double kStraightY = -60.0;
    static constexpr double kStraightLength = 100.0;
    static constexpr double kCircleRadius = 50.0;
    static constexpr double kCircleCentre[3] = {-120.0, 50.0, 0.0};
    static constexpr double kSpine3Y = -130.0;
    static constexpr double kSpine3Length = 120.0;
    static constexpr double kProfileRadius = 5.0;
    static constexpr double kPlateSize = 100.0;
    static constexpr double kCutterX = 40.0;
    static constexpr double kBicubicX = 150.0;
    static constexpr double kFillY = 150.0;
    static constexpr double kFillRise = 20.0;
    static constexpr double kFillCornerRise = 4.0;
    static constexpr double kCrossX = 150.0;
    static constexpr double kHolePlateX = 300.0;
    static constexpr double kHoleRadius = 20.0;
    static constexpr double kCutCurve[4][2] = {{60.0, -10.0}, {80.0, 30.0}, {50.0, 70.0}, {70.0, 110.0}};
};

bool BuildConstructionDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the model and saves it to the path.
bool WriteConstructionModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
