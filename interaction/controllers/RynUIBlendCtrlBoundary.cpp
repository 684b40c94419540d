// The blend controller's reactions to the two boundaries and the two edge
// offsets. Boundary 1 closes the blend at its A end and boundary 2 at its E
// end, by a picked curve, a plane or an offset of the edge; each edge chain
// can also be offset on its support by a distance, through a point, or by a
// law between a start and an end value.
#include "interaction/controllers/RynUIBlendCtrl.h"

#include <algorithm>

#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIBlendCtrlNames.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"

namespace {

namespace BN = RynBlendName;

// What each boundary reaction touches: the input, its planar switch, plane,
// offset mode and value, the boundary continuities at its end (side 1 and
// side 2) and the tension factors at its end.
struct BlendBoundaryNames {
    const char16_t* input;
    const char16_t* planar;
    const char16_t* plane;
    const char16_t* offsetMode;
    const char16_t* offsetValue;
    const char16_t* continuity1;
    const char16_t* continuity2;
    const char16_t* tension1;
    const char16_t* tension2;
};
const BlendBoundaryNames kBlendBoundaries[2] = {
    {BN::Boundary1, BN::Boundary1Planar, BN::Boundary1Plane, BN::Boundary1OffsetMode, BN::Boundary1OffsetValue,
     BN::Edge1Boundary, BN::Edge2Boundary, BN::TensionFactorA1, BN::TensionFactorA2},
    {BN::Boundary2, BN::Boundary2Planar, BN::Boundary2Plane, BN::Boundary2OffsetMode, BN::Boundary2OffsetValue,
     BN::Edge1Boundary2, BN::Edge2Boundary2, BN::TensionFactorE1, BN::TensionFactorE2},
};

// The link buttons: the continuity they copy and where to.
struct BlendBoundaryLink {
    const char16_t* button;
    const char16_t* source;
    const char16_t* targets[3];
};
const BlendBoundaryLink kBlendBoundaryLinks[] = {
    {BN::BoundaryLinkFromA1ToAll, BN::Edge1Boundary, {BN::Edge1Boundary2, BN::Edge2Boundary, BN::Edge2Boundary2}},
    {BN::BoundaryLinkFromA2ToAll, BN::Edge2Boundary, {BN::Edge1Boundary, BN::Edge1Boundary2, BN::Edge2Boundary2}},
    {BN::BoundaryLinkFromE1ToAll, BN::Edge1Boundary2, {BN::Edge1Boundary, BN::Edge2Boundary, BN::Edge2Boundary2}},
    {BN::BoundaryLinkFromE2ToAll, BN::Edge2Boundary2, {BN::Edge1Boundary, BN::Edge1Boundary2, BN::Edge2Boundary}},
    {BN::BoundaryLinkFromA1ToA2, BN::Edge1Boundary, {BN::Edge2Boundary, nullptr, nullptr}},
    {BN::BoundaryLinkFromA2ToA1, BN::Edge2Boundary, {BN::Edge1Boundary, nullptr, nullptr}},
    {BN::BoundaryLinkFromE1ToE2, BN::Edge1Boundary2, {BN::Edge2Boundary2, nullptr, nullptr}},
    {BN::BoundaryLinkFromE2ToE1, BN::Edge2Boundary2, {BN::Edge1Boundary2, nullptr, nullptr}},
};

// The offset values of one side.
struct BlendOffsetNames {
    const char16_t* offset;
    const char16_t* dist;
    const char16_t* point;
    const char16_t* value;
    const char16_t* endValue;
};
const BlendOffsetNames kBlendOffsets[2] = {
    {BN::Offset1, BN::Offset1Dist, BN::Offset1Point, BN::Offset1Value, BN::Offset1EValue},
    {BN::Offset2, BN::Offset2Dist, BN::Offset2Point, BN::Offset2Value, BN::Offset2EValue},
};

}  // namespace

void RynUIBlendCtrl::ReactPlanarBoundaries(HevKrParBase* parameter) {
    for (int end = 0; end < 2; ++end) {
        const BlendBoundaryNames& names = kBlendBoundaries[end];
        const bool planar = Is(parameter, names.planar);
        if (!planar && !Is(parameter, names.plane)) {
            continue;
        }
        AlignBoundaryPlane(end == 0);
        // -2 asks the tool recompute to lay the plane through the corners and
        // to set the value back to 1.
        if (planar && GetInt(names.planar) == 1) {
            SetInt(names.planar, -2);
        }
    }
}

void RynUIBlendCtrl::ReactOffsetsAndSupportPoints(HevKrParBase* parameter, ChangeFlags& flags) {
    if (parameter == nullptr) {
        return;
    }
    for (int side = 0; side < 2; ++side) {
        const BlendOffsetNames& own = kBlendOffsets[side];
        const bool offsetValue = Is(parameter, own.dist) || Is(parameter, own.point) || Is(parameter, own.offset) ||
                                 Is(parameter, own.value) || Is(parameter, own.endValue);
        if (!offsetValue) {
            continue;
        }
        flags.recomputeRequest = true;
        if (Is(parameter, own.dist) || Is(parameter, own.point)) {
            // Distance and point exclude one another.
            const bool byDist = Is(parameter, own.dist);
            const bool on = GetBool(byDist ? own.dist : own.point);
            SetInt(own.offset, on ? 1 : 0);
            if (on) {
                SetBool(byDist ? own.point : own.dist, false);
            }
        } else if (Is(parameter, own.offset)) {
            if (GetInt(own.offset) == 0) {
                SetBool(own.point, false);
            }
        } else if (Is(parameter, own.value)) {
            const double value = GetDouble(own.value);
            SetDouble(own.endValue, value);
            if (side == 0) {
                // The first side's value carries over to the second side
                // while the second side keeps one value along its chain.
                const BlendOffsetNames& other = kBlendOffsets[1];
                if (GetDouble(other.endValue) == GetDouble(other.value)) {
                    SetDouble(other.endValue, value);
                }
                SetDouble(other.value, value);
            }
        }
        ValidateSelection();
        return;
    }
    if (Is(parameter, BN::LawType1) || Is(parameter, BN::LawType2)) {
        if (ValidateSelection()) {
            MarkUndoStep();
        }
        return;
    }
    if (Is(parameter, BN::Support1Point) || Is(parameter, BN::Support2Point)) {
        // Only the end of a drag of the point tool counts.
        if (GetChangeMode() != 3) {
            return;
        }
        flags.recomputeRequest = true;
        if (ValidateSelection()) {
            SetChangeMode(0);
            MarkUndoStep();
        }
    }
}

void RynUIBlendCtrl::ReactBoundaryInput(HevKrParBase* parameter, ChangeFlags& flags) {
    for (const BlendBoundaryNames& names : kBlendBoundaries) {
        if (!Is(parameter, names.input)) {
            continue;
        }
        flags.recomputeRequest = true;
        flags.toolLawChange = true;
        HevKrParUISelInfo* input = FindInput(names.input);
        if (input == nullptr || input->GetBRepAccessCount() > 0) {
            // A boundary curve replaces the plane and the continuities at
            // that end.
            SetInt(names.planar, 0);
            SetInt(names.continuity1, 0);
            SetInt(names.continuity2, 0);
            if (GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
        } else {
            // The boundary curve was removed: the tensions at that end start
            // afresh.
            SetDouble(names.tension1, 1.0);
            SetDouble(names.tension2, 1.0);
        }
        return;
    }
}

void RynUIBlendCtrl::ReactBoundaryContinuities(HevKrParBase* parameter) {
    for (const BlendBoundaryNames& names : kBlendBoundaries) {
        const bool first = Is(parameter, names.continuity1);
        if (!first && !Is(parameter, names.continuity2)) {
            continue;
        }
        // Towards a boundary curve the blend is at most tangent, the same on
        // both sides.
        if (HoldsObjects(names.input)) {
            const char16_t* own = first ? names.continuity1 : names.continuity2;
            const int value = std::min(GetInt(own), 1);
            SetInt(own, value);
            SetInt(first ? names.continuity2 : names.continuity1, value);
        }
        return;
    }
}

void RynUIBlendCtrl::ReactBoundaryLinks(HevKrParBase* parameter) {
    for (const BlendBoundaryLink& link : kBlendBoundaryLinks) {
        if (!Is(parameter, link.button)) {
            continue;
        }
        const int value = GetInt(link.source);
        for (const char16_t* target : link.targets) {
            if (target != nullptr) {
                SetInt(target, value);
            }
        }
        return;
    }
}

void RynUIBlendCtrl::ReactBoundaryOffsetMode(HevKrParBase* parameter) {
    for (int end = 0; end < 2; ++end) {
        const BlendBoundaryNames& own = kBlendBoundaries[end];
        if (!Is(parameter, own.offsetMode)) {
            continue;
        }
        const int mode = GetInt(own.offsetMode);
        SetEnabled(own.offsetValue, mode == 2);
        if (mode > 0) {
            // An offset boundary replaces the curve and the plane at its
            // end, and only one end is closed by an offset.
            if (HevKrParUISelInfo* input = FindInput(own.input)) {
                input->RemoveAllBRepAccesses();
            }
            SetInt(own.planar, 0);
            const BlendBoundaryNames& other = kBlendBoundaries[1 - end];
            SetInt(other.offsetMode, 0);
            SetEnabled(other.offsetValue, false);
        }
        return;
    }
}
