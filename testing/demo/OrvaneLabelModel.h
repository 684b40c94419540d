// The small models the views' labels are judged on, side by side in one
// document:
// - "WedgeA" and "WedgeB": two planes meeting at 60 degrees along their edge
//   x = 40 (WedgeA the rectangle [0, 40] x [0, 30] at z = 0);
// - "Roof" and "Wall": a roof over x in [100, 160], y in [0, 40] whose front
//   edge is the curved edge it shares with the upright wall below it (the
//   edge rises from z = 20 at its ends to z = 26 at x = 130), and "Drop", a
//   strip like the roof's back 20 further out and 12 lower (y in [60, 80]);
// - "PatchA" and "PatchB": a gently raised patch over [200, 260] x [0, 40]
//   and an upright patch in the plane y = 20 crossing it from side to side,
//   and "Lid", the plane z = 12 over the raised patch;
// - "Guide": a planar curve at x in [300, 360] to sweep a profile along.
#pragma once

#include <string>

class CRhinoDoc;

namespace orvane_demo {

bool BuildLabelModelDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteLabelModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
