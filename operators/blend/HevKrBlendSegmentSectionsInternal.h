// Shared between the section computation of a blend segment and its three end
// condition steps (tangent, curvature, third order): the view of the section
// net as rows of control points, the data the end steps read from the
// segment, and the end steps themselves. Internal to the blend folder.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrBlendPoint;
class HevKrBlendSegment;
class HevKrBlendSegmentBoundary;
class HevKrTopBody;
class HevKrTopObject;

// Process-wide developer trace level of the segment's section computation;
// 0 unless a developer raises it, and nothing in the system does.
int& HevKrBlendSegmentTraceLevel();

// The section net: rows of formsCount control points, x, y, z each, row after
// row. Row r, point i starts at 3 * (formsCount * r + i).
struct HevKrSegsecNet {
    std::vector<double>& coordinates;
    int formsCount;
    int rowCount;

    Krx3DPoint Get(int row, int index) const {
        const std::size_t at = 3 * (static_cast<std::size_t>(formsCount) * row + index);
        return Krx3DPoint(coordinates[at], coordinates[at + 1], coordinates[at + 2]);
    }
    void Set(int row, int index, const Krx3DPoint& p) {
        const std::size_t at = 3 * (static_cast<std::size_t>(formsCount) * row + index);
        coordinates[at] = p.GetX();
        coordinates[at + 1] = p.GetY();
        coordinates[at + 2] = p.GetZ();
    }
};

// What the end steps read of the segment and of the section call.
struct HevKrSegsecContext {
    std::vector<HevKrBlendPoint*> points;  // rail order
    const HevKrBlendSegmentBoundary* startBoundary = nullptr;
    const HevKrBlendSegmentBoundary* endBoundary = nullptr;
    int isoDirection1 = -1;
    int isoDirection2 = -1;
    int orientation1 = 1;
    int orientation2 = 1;
    int configVersion = 1;
    int continuity1 = 0;
    int continuity2 = 0;
    double edgeTolerance = 0.0;
    HevKrTopBody* supportShape1 = nullptr;
    HevKrTopBody* supportShape2 = nullptr;
    // The revision's end conditions; false: the base class's (the points
    // choose the iso cells, no retries, no contact-tangent switches, no
    // degree raise, legs always keep their lengths).
    bool revision = true;
};

// The context of a segment for a section call: its points, boundaries, iso
// directions, orientations and version, with the call's continuities, edge
// tolerance and support shapes (a shape that is not a body counts as none).
HevKrSegsecContext HevKrSegsecMakeContext(const HevKrBlendSegment& segment, int continuity1, int continuity2,
                                          double edgeTolerance, const HevKrRefPtr<HevKrTopObject>& supportShape1,
                                          const HevKrRefPtr<HevKrTopObject>& supportShape2);

// Interpolation weight of row k between the two end rows: |to - value| /
// |to - from|. False when the spread |to - from| is 0 or the weight is not a
// number: the caller then leaves its inner rows alone.
bool HevKrSegsecWeight(double value, double from, double to, double& weight);

// The weight of a point (by its blend parameter) fading an end condition
// along the segment: 1 at the row of that end (the start's when atStart),
// 0 at the other end's; false as for HevKrSegsecWeight.
bool HevKrSegsecEndWeight(const HevKrSegsecContext& context, bool atStart, double parameter, double& weight);

// Tangent conditions at the start and then at the end of the segment. The
// tangent modes that held (start side 1, start side 2, end side 1, end side
// 2: a mode 1 whose cross derivative was too short counts as 0) go to
// tangentModes; the curvature step reads them.
void HevKrSegsecApplyEndTangents(const HevKrSegsecContext& context, HevKrSegsecNet& net, int tangentModes[4]);

// Curvature conditions at both ends; may raise the degree of every row (the
// net's formsCount follows).
void HevKrSegsecApplyEndCurvatures(const HevKrSegsecContext& context, HevKrSegsecNet& net,
                                   const int tangentModes[4]);

// Third-order conditions at both ends.
void HevKrSegsecApplyEndThirdOrder(const HevKrSegsecContext& context, HevKrSegsecNet& net);
