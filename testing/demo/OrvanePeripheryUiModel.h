// The model of the modelling tools' and the options' run
// (periphery-ui.zh3dm): the fillet model's "Floor" and "Post" and beside
// them "Half", one face of a bicubic surface whose edge v = 0 lies on the
// plane y = 0: the half of a part a designer mirrors into a whole.
// - "Half": 4 x 4 control points over x in [40, 80] and y in [0, 30], rows
//   of constant y at 0, 10, 20, 30; its height rises from 20 at y = 0 by the
//   bulge kHalfBulge over its first two rows, falling to 20 at y = 30: it
//   meets y = 0 square (no slope across the plane), as the half of a part
//   that is smooth across its middle does.
#pragma once

#include <string>

class CRhinoDoc;

namespace orvane_demo {

struct PeripheryUiLayout {
    static constexpr double kHalfX0 = 40.0;
    static constexpr double kHalfX1 = 80.0;
    static constexpr double kHalfDepth = 30.0;
    static constexpr double kHalfHeight = 20.0;
    static constexpr double kHalfBulge = 6.0;
};

// Control point (i along x, j along y) of "Half", as the model writes it.
inline void PeripheryUiHalfPoint(int i, int j, double point[3])
{
    using L = PeripheryUiLayout;
    point[0] = L::kHalfX0 + (L::kHalfX1 - L::kHalfX0) * i / 3.0;
    point[1] = L::kHalfDepth * j / 3.0;
    // A dome cut through its top by y = 0: the first two rows at one height,
    // so the surface leaves the plane level; the middle columns higher.
    const double across = (i == 1 || i == 2) ? 1.0 : 0.0;
    const double along = (j <= 1) ? 1.0 : (j == 2 ? 0.5 : 0.0);
    point[2] = L::kHalfHeight + L::kHalfBulge * along * (0.5 + 0.5 * across);
}

bool BuildPeripheryUiDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the fillet model and the half and saves
// them to the path, as WriteDocumentModel does.
bool WritePeripheryUiModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
