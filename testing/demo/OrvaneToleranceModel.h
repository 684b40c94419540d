// The models the tolerance macros run on: shapes with a closed form, to see
// a construction's result against what it must be.
//
// tolerance-projection.zh3dm: "Cylinder", the exact cylinder x^2 + y^2 =
// 20^2, z in [-60, 60] (four rational quarters, one face), and "Helix", a
// clamped uniform cubic of 80 control points on the helix of radius 20 about
// z, one turn from z = -20 to z = 10.
// tolerance-offset.zh3dm: "Plate", the plate z = 0 over [-40, 40]^2, and
// "Circle", the exact circle of radius 20 about the origin in z = 0.
#pragma once

#include <string>

class CRhinoDoc;

namespace orvane_demo {

bool BuildToleranceProjectionDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteToleranceProjectionModel(const std::string& utf8_path, std::string* error = nullptr);
bool BuildToleranceOffsetDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteToleranceOffsetModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
