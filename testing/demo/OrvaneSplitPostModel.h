// A post on a floor, each of two joined faces (post-halves-on-floor.zh3dm),
// on the layer "Surfaces":
// - "Floor": z = 0 over [-30, 30]^2, normal +z, two planar faces joined
//   along x = 0;
// - "Post": radius 8 about the z axis, z in [0, 30], normal outwards, two
//   half cylinders (exact rational arcs) joined along x = +-8, y = 0.
// Both supports' seams pass through the post's axis at right angles.
#pragma once

#include <string>

class CRhinoDoc;

namespace orvane_demo {

struct SplitPostLayout {
    static constexpr double kFloorHalf = 30.0;
    static constexpr double kPostRadius = 8.0;
    static constexpr double kPostHeight = 30.0;
};

bool BuildSplitPostDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the floor and the post and saves them to the
// path (the document file alone).
bool WriteSplitPostModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
