// The analysis model (analysis-patches.zh3dm): surfaces whose analyses are
// known in closed form, in two rows on the layer "Surfaces":
// - "Cylinder": a quarter cylinder of radius 50 about the y axis (x, z >= 0,
//   y from 0 to 60);
// - "Sphere": a patch of the sphere of radius 40 about SphereCentre
//   (latitude 0 to 60 degrees, longitude -45 to 45 degrees);
// - "Torus": a patch of the torus (60, 15) about the vertical axis through
//   TorusCentre (a quarter turn around the axis, the upper half of the tube);
// - "Ruled": one object of two faces joined along x = RuledJoint, ruled
//   along z over y = a x^2 + b1 x^3 (x <= 0) and y = a x^2 + b2 x^3 (x >= 0)
//   in coordinates centred on the joint: position, tangent and curvature
//   continuous, the curvature's derivative jumping;
// - "Mesh": a latitude-longitude triangulated sphere of radius 40.5 about
//   MeshCentre;
// - "SCurve": the planar cubic y = x^3 on [-1, 1] scaled by 20 about
//   SCurveCentre (one inflection, at the centre);
// - "Faces2": one object of two planar faces joined along the line
//   x = 0, y in [FacesY0, FacesY0 + FacesLength]: z = 0 for x in
//   [-FacesWidth, 0], rising at FacesAngle degrees for x in [0, FacesWidth].
#pragma once

#include <string>

class CRhinoDoc;

namespace orvane_demo {

struct AnalysisPatchesLayout {
    static constexpr double kCylinderRadius = 50.0;
    static constexpr double kCylinderLength = 60.0;
    static constexpr double kSphereRadius = 40.0;
    static constexpr double kSphereCentre[3] = {100.0, 30.0, -20.0};
    static constexpr double kTorusMajor = 60.0;
    static constexpr double kTorusMinor = 15.0;
    static constexpr double kTorusCentre[3] = {-30.0, 100.0, 0.0};
    static constexpr double kRuledJoint[3] = {120.0, 130.0, 0.0};
    static constexpr double kRuledHalfWidth = 20.0;
    static constexpr double kRuledHeight = 30.0;
    static constexpr double kRuledA = 0.02;
    static constexpr double kRuledB1 = 1e-5;
    static constexpr double kRuledB2 = -1e-5;
    static constexpr double kMeshRadius = 40.5;
    static constexpr double kMeshCentre[3] = {210.0, 80.0, 0.0};
    static constexpr double kSCurveScale = 20.0;
    static constexpr double kSCurveCentre[3] = {0.0, -80.0, 0.0};
    static constexpr double kFacesWidth = 40.0;
    static constexpr double kFacesLength = 40.0;
    static constexpr double kFacesY0 = -160.0;
    static constexpr double kFacesAngle = 2.0;
};

// Adds the seven objects and frames the views on them.
bool BuildAnalysisPatchesDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Builds the model into a new document and saves it to the path.
bool WriteAnalysisPatchesModel(const std::string& utf8_path, std::string* error = nullptr);

// The flat-spot model (flat-middle.zh3dm): one surface "Flat", a bicubic of
// 4 x 4 spans over the square of side FlatSize about the origin whose outer
// ring of control points is raised by FlatRise, so that its middle 2 x 2
// spans are exactly flat.
struct FlatMiddleLayout {
    static constexpr double kFlatSize = 60.0;
    static constexpr double kFlatRise = 10.0;
};
bool WriteFlatMiddleModel(const std::string& utf8_path, std::string* error = nullptr);

// Two surfaces that cross without sharing an edge (hood-side-facing.zh3dm): "Hood"
// and "Side", each a 6 x 6 bicubic whose control points lie on
// (100 u, 60 v, 8 sin(pi u)(1 - 0.3 v) + 3 v^2) and
// (100 (1 - u), 50 + 6 sin(pi u) + 12 v, 20 - 40 v); they cross along
// y = 55 to 59.
bool WriteHoodAndSideModel(const std::string& utf8_path, std::string* error = nullptr);

// A plate with a bump (bump-plate.zh3dm): "Plate", an 8 x 8 bicubic whose
// control points lie on z = 6 exp(-((x - 60)^2 + (y - 40)^2) / 300) over
// [0, 100]^2.
bool WriteBumpPlateModel(const std::string& utf8_path, std::string* error = nullptr);

// The upper hemisphere of radius 40 about the origin as four rational
// octants whose collapsed sides meet at the pole (sphere-octants.zh3dm):
// "Hemisphere", the four joined along their meridians.
bool WriteSphereOctantsModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
