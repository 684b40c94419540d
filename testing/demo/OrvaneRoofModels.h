// A roof and its neighbours, on the layer "Surfaces", each a bicubic 6 x 6
// patch on uniform knots whose control point (i, j) is the closed form at
// (i / 5, j / 5), s = sin(pi u):
// - "Roof": (100 u, (40 + 6 s) v, 6 v s + 2 sin(pi v) s); its edge at v = 1
//   runs (100 u, 40 + 6 s, 6 s);
// - "Drop" (roof-drop.zh3dm): (100 u, 60 + 6 s + 10 v, 6 s - 12 - 30 v), a
//   face below and beyond the roof's edge, to be blended to it;
// - "Wall" (roof-wall.zh3dm): (100 u, 40 + 6 s + 20 v, 6 s - 30 v), sharing
//   the roof's edge control point for control point and leaving it about 55
//   degrees down, to be matched to it.
// The edges meant: the roof's edge 2 (v = 1), the drop's and the wall's
// edge 0 (v = 0).
#pragma once

#include <string>

class CRhinoDoc;

namespace orvane_demo {

bool BuildRoofDropDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool BuildRoofWallDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the roof with its neighbour and saves it to
// the path (the document file alone).
bool WriteRoofDropModel(const std::string& utf8_path, std::string* error = nullptr);
bool WriteRoofWallModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
