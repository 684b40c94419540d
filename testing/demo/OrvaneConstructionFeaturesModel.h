// The stored construction features (construction-features.zh3dm): one
// stored feature of each construction operator that has no run of its own,
// with its inputs, stored before it was ever built, so that the first update
// after an open builds them all. The plug-in's creator makes the operators,
// so that the stored type names and codes are the plug-in's own.
#pragma once

#include <cmath>
#include <string>

class CRhinoDoc;

namespace orvane_demo {

// Every feature's inputs lie in a tile of their own, the tile's corner at
// (kStep * column, kStep * row, 0); the closed forms below are given in the
// tile's coordinates. Inputs are named "<Feature>.<input>", the features
// "<Feature>.1" (the names below without the ".1").
struct ConstructionFeaturesLayout {
    static constexpr double kStep = 160.0;
    // The transformation lies at the world origin (it scales about it): the
    // quadratic sheet through (20 i, 30 j, i == 1 ? 8 : 0), i < 3, j < 2,
    // moved by kMove along z and scaled by kScale.
    static constexpr double kMove = 30.0;
    static constexpr double kScale = 1.5;
    // Fillet curve: the lines from the corner along x and y, 40 long, the
    // round of radius kFilletRadius between them (continuity 1), the second
    // line kept past it.
    static constexpr double kFilletRadius = 10.0;
    // Curve offset: the line from the corner along x, kOffsetLength long,
    // offset along y by a linear law from kOffsetFrom to kOffsetTo.
    static constexpr double kOffsetLength = 100.0;
    static constexpr double kOffsetFrom = 5.0;
    static constexpr double kOffsetTo = 10.0;
    // Projection: the line x = 50, z = 50, y in [-15, 15], projected along
    // -z onto the half cylinder of radius kProjectionRadius about the x axis
    // (z >= 0), x in [0, 100].
    static constexpr double kProjectionRadius = 20.0;
    // Intersection: the cylinder of radius kCylinderRadius about z, z in
    // [-30, 30], and the plane through the corner whose normal makes
    // kPlaneAngle (radians) with z, the normal (sin, 0, cos).
    static constexpr double kCylinderRadius = 20.0;
    static constexpr double kPlaneAngle = 0.52359877559829887;  // 30 degrees
    // Intersection point: the sphere of radius kSphereRadius about the
    // corner and the line y = 5, z = 3, x in [-60, 60].
    static constexpr double kSphereRadius = 40.0;
    // Iso-curve: the torus of radii kTorusMajor and kTorusMinor about z, its
    // parallel through (kTorusMajor + kTorusMinor, 0, 0).
    static constexpr double kTorusMajor = 40.0;
    static constexpr double kTorusMinor = 15.0;
    // Surface offset: the plate [0, 100] x [0, 60] in z = 0 offset by
    // kSurfaceOffset.
    static constexpr double kSurfaceOffset = 5.0;
    // Join: the squares [0, a] x [0, a] and [a + kJoinGap, 2 a + kJoinGap] x
    // [0, a], a = kJoinSide.
    static constexpr double kJoinSide = 30.0;
    static constexpr double kJoinGap = 0.005;
    // Curve join: the line from the corner to (50, 0) and on to (50, 40).
    static constexpr double kCurveJoinLength = 90.0;
    // Convert: the bicubic of 3 x 4 spans over [0, 60] x [0, 80] with a
    // gentle wave, cut exactly into its 12 patches.
    static constexpr int kConvertSpansU = 3;
    static constexpr int kConvertSpansV = 4;
    // Morphing: the sheet over [20, 60] x [20, 50] lying 3 above the source
    // sheet over [0, 100] x [0, 80], morphed onto the target, the source
    // moved by (0, 0, kMorphLift).
    static constexpr double kMorphLift = 12.0;
    // Boundary: the square [0, a] x [0, a], a = kBoundarySide.
    static constexpr double kBoundarySide = 40.0;
    // Point creation: the end of the line from the corner to
    // (kPointLineLength, 0, 0), picked near its start.
    static constexpr double kPointLineLength = 50.0;
    // Line creation: between the points (10, 10, 0) and (40, 50, 0), 50
    // apart.
    static constexpr double kLineLength = 50.0;
    // Arc creation: the circle through (70, 40, 0), (40, 70, 0) and
    // (10, 40, 0), its centre (40, 40, 0) and radius kCircleRadius, in four
    // segments.
    static constexpr double kCircleRadius = 30.0;
};

// One stored feature: its name (the feature "<name>.1"), its type, its
// code and the corner of its tile.
struct ConstructionFeatureTile {
    const char* name;
    const char16_t* type;
    int code;
    double x, y;
};

// The tiles of the model, in the order the features are stored.
inline constexpr ConstructionFeatureTile kConstructionFeatureTiles[] = {
    {"Transformation", u"HevKrTransformation", 22, 0.0, 0.0},
    {"FilletCurve", u"HevKrFilletCurve", 7, 1 * ConstructionFeaturesLayout::kStep, 0.0},
    {"CurveOffset", u"RynXCrvOffset", 15, 2 * ConstructionFeaturesLayout::kStep, 0.0},
    {"Projection", u"HevKrXProjection", 17, 3 * ConstructionFeaturesLayout::kStep, 0.0},
    {"Intersection", u"HevKrIntersection", 16, 0.0, 1 * ConstructionFeaturesLayout::kStep},
    {"IntersectionPoint", u"HevKrIntersectionPoint", 25, 1 * ConstructionFeaturesLayout::kStep, 1 * ConstructionFeaturesLayout::kStep},
    {"IsoCurve", u"HevKrIsoCurve", 5, 2 * ConstructionFeaturesLayout::kStep, 1 * ConstructionFeaturesLayout::kStep},
    {"SurfaceOffset", u"HevKrOffset", 29, 3 * ConstructionFeaturesLayout::kStep, 1 * ConstructionFeaturesLayout::kStep},
    {"Join", u"HevKrJoin", 20, 0.0, 2 * ConstructionFeaturesLayout::kStep},
    {"CurveJoin", u"HevKrCurveJoin", 21, 1 * ConstructionFeaturesLayout::kStep, 2 * ConstructionFeaturesLayout::kStep},
    {"Convert", u"HevKrConvert", 28, 2 * ConstructionFeaturesLayout::kStep, 2 * ConstructionFeaturesLayout::kStep},
    {"Morphing", u"HevKrMorphing", 13, 3 * ConstructionFeaturesLayout::kStep, 2 * ConstructionFeaturesLayout::kStep},
    {"Boundary", u"HevKrXBoundary", 23, 0.0, 3 * ConstructionFeaturesLayout::kStep},
    {"PointCreation", u"HevKrXPointCreation", 24, 1 * ConstructionFeaturesLayout::kStep,
     3 * ConstructionFeaturesLayout::kStep},
    {"LineCreation", u"HevKrXLineCreation", 26, 2 * ConstructionFeaturesLayout::kStep,
     3 * ConstructionFeaturesLayout::kStep},
    {"ArcCreation", u"HevKrXArcCreation", 27, 3 * ConstructionFeaturesLayout::kStep,
     3 * ConstructionFeaturesLayout::kStep},
};

inline const ConstructionFeatureTile* ConstructionFeatureTiles(int* count)
{
    if (count) *count = static_cast<int>(sizeof(kConstructionFeatureTiles) / sizeof(ConstructionFeatureTile));
    return kConstructionFeatureTiles;
}

// The wave of the convert's and the morph's sheets over the tile.
inline double ConstructionWave(double x, double y) { return 2.0 * std::sin(0.1 * x) * std::cos(0.08 * y); }

// Adds the inputs and the stored features to the document and the feature
// manager (the plug-in's creator is set on the manager when it has none).
bool BuildConstructionFeaturesDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the model and saves it with the plug-in's
// data block (the feature definitions) to the path.
bool WriteConstructionFeaturesModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
