// The sweep model (profile-sweep.zh3dm): a profile swept along a spine and
// held by guide curves on a support, and a patch matched to its four
// neighbours, on the layer "Surfaces":
// - "Support": a bicubic sheet, x from 0 to SupportLength along U, its
//   rows fanning out along x (so that its iso-curves across V diverge);
// - "Guide1", "Guide2": the support's iso-curves at V = GuideV and 1 -
//   GuideV, lying on it exactly;
// - "Spine": a curve along x over the middle of the support, of several
//   knot intervals with tangent-continuous joints (one sweep segment each);
// - "Profile": an arch in the plane x = 0 from Guide1's start to Guide2's;
// - "SweepTwoGuides": the profile swept along the spine between both
//   guides, scaled to their distance;
// - "SweepOneGuide": the profile swept along the spine held by Guide1 alone,
//   moved by OneGuideOffset so that it stands beside the other sweep;
// - "Grid00" ... "Grid22": a 3 x 3 grid of bicubic patches cut from one
//   sheet bent into a trough across its diagonal, turned by 45 degrees
//   about the vertical and moved by GridOffset, whose middle patch "Grid11"
//   was lifted and tilted and then matched to its four neighbours with
//   curvature continuity by the four-sided matching (left as moved with the
//   unmatched writer).
#pragma once

#include <string>

class CRhinoDoc;

namespace orvane_demo {

struct ProfileSweepLayout {
    static constexpr double kSupportLength = 50.0;
    // Half the support's width at x = 0; it grows by kSupportFan along x.
    static constexpr double kSupportHalfWidth = 16.0;
    static constexpr double kSupportFan = 0.3;
    static constexpr double kGuideV = 0.2;
    // Height of the spine above the support's middle.
    static constexpr double kSpineHeight = 4.0;
    // Spine intervals (one sweep segment each).
    static constexpr int kSpineSpans = 3;
    // Height of the profile's arch above its chord.
    static constexpr double kArchHeight = 3.5;
    static constexpr double kOneGuideOffset[3] = {0.0, -52.0, 0.0};
    static constexpr double kGridOffset[3] = {84.0, -62.0, 0.0};
    // The grid's sheet bent into a trough across its diagonal, and turned
    // so that the trough runs along x (stripes that cross all four sides of
    // the middle patch at 45 degrees).
    static constexpr double kGridBend = 0.02;
    // The four-sided match of the middle patch.
    static constexpr int kGridContinuity = 2;
};

// Adds the objects and frames the views on them; matched false leaves the
// grid's middle patch as it was moved.
bool BuildProfileSweepDocument(CRhinoDoc& doc, bool matched, std::string* error = nullptr);
// Builds the model into a new document and saves it to the path.
bool WriteProfileSweepModel(const std::string& utf8_path, std::string* error = nullptr);
// The same with the grid's middle patch not matched.
bool WriteProfileSweepUnmatchedModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
