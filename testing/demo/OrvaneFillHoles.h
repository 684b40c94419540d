// Two square holes to fill, on the layer "Surfaces", each 20 x 20 in z = 0
// and framed by four planar neighbours of one body, each 20 long and 10
// wide, leaving its side of the hole at a dihedral angle to the hole's plane:
// - "Hole175": corners (0, 0), (20, 0), (20, 20), (0, 20); the neighbours
//   at 175 degrees, a shallow bowl whose hole a tangent fill closes;
// - "Hole90": corners (50, 0), (70, 0), (70, 20), (50, 20); the neighbours
//   at 90 degrees, walls standing up, where no fill can be tangent.
// Each neighbour is its own face (plane surfaces, trimmed by lines as
// planes are); face k's edge 0 is its side of the hole, the sides counter-
// clockwise from the one at y = 0.
// Beside them, on the layer "Curves", two 20 x 20 squares in z = 0 of line
// curves with sides in pieces, to be filled by their plane:
// - "Five1".."Five5": corners (100, 0), (120, 0), (120, 20), (100, 20), the
//   side at y = 0 in two pieces split at x = 108 ("Five1", "Five2"), then
//   the other sides counter-clockwise;
// - "Six1".."Six6": corners (150, 0), (170, 0), (170, 20), (150, 20), the
//   sides at y = 0 and at y = 20 each in two pieces, split at x = 158 and
//   at x = 162 ("Six1", "Six2" and "Six4", "Six5").
#pragma once

#include <string>

class CRhinoDoc;

namespace orvane_demo {

bool BuildFillHolesDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the two holes and saves it to the path.
bool WriteFillHolesModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
