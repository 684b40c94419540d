// The blend controller's reactions at the four corners A1, A2, E1, E2: the
// tension and curvature factors of a side follow one another by the modifier
// keys, an angle turns its curvature tool, a dragged tension tool moves the
// region limits of its side, a blend position choice moves the facing corner,
// the continuity tools step a side's continuity and the curvature tool switch
// resets the curvature factors. Tool visibility after a new edge chain is
// here too: it depends on both chains.
#include "interaction/controllers/RynUIBlendCtrl.h"

#include <algorithm>
#include <cmath>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIBlendCtrlNames.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"

namespace {

namespace BN = RynBlendName;

bool BlendTensionKeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }
bool BlendTensionShiftDown() { return BlendTensionKeyDown(0x10); }
bool BlendTensionCtrlDown() { return BlendTensionKeyDown(0x11); }

// Corner order A1, A2, E1, E2: the partner (other end, same side) of corner c
// is c ^ 2, the facing corner (other side, same end) c ^ 1, its side c & 1.
const char16_t* const kBlendTensionFactors[4] = {BN::TensionFactorA1, BN::TensionFactorA2, BN::TensionFactorE1,
                                                 BN::TensionFactorE2};
const char16_t* const kBlendCurvatureFactors[4] = {BN::CurvatureFactorA1, BN::CurvatureFactorA2,
                                                   BN::CurvatureFactorE1, BN::CurvatureFactorE2};
const char16_t* const kBlendAngles[4] = {BN::AngleA1, BN::AngleA2, BN::AngleE1, BN::AngleE2};
const char16_t* const kBlendTensionTools[4] = {BN::TensionSupportA1, BN::TensionSupportA2, BN::TensionSupportE1,
                                               BN::TensionSupportE2};
const char16_t* const kBlendCurvatureTools[4] = {BN::CurvatureSupportA1, BN::CurvatureSupportA2,
                                                 BN::CurvatureSupportE1, BN::CurvatureSupportE2};

int BlendTensionCornerOf(const HevKrParBase* parameter, const char16_t* const (&names)[4]) {
    for (int corner = 0; corner < 4; ++corner) {
        if (RynUIBlendCtrl::Is(parameter, names[corner])) {
            return corner;
        }
    }
    return -1;
}

// The blend position choices, with the corner they name and the placement of
// the facing side's limit they ask for (1 align, 3 tangent, 2 orthogonal).
struct BlendPositionChoice {
    const char16_t* name;
    int corner;
    int placement;
};
const BlendPositionChoice kBlendPositionChoices[] = {
    {BN::BlendAlignPositionA1, RynUIBlendCtrl::kCornerA1, 1},
    {BN::BlendAlignPositionE1, RynUIBlendCtrl::kCornerE1, 1},
    {BN::BlendAlignPositionA2, RynUIBlendCtrl::kCornerA2, 1},
    {BN::BlendAlignPositionE2, RynUIBlendCtrl::kCornerE2, 1},
    {BN::BlendTangentPositionA1, RynUIBlendCtrl::kCornerA1, 3},
    {BN::BlendTangentPositionE1, RynUIBlendCtrl::kCornerE1, 3},
    {BN::BlendTangentPositionA2, RynUIBlendCtrl::kCornerA2, 3},
    {BN::BlendTangentPositionE2, RynUIBlendCtrl::kCornerE2, 3},
    {BN::BlendOrthogonalPositionA1, RynUIBlendCtrl::kCornerA1, 2},
    {BN::BlendOrthogonalPositionE1, RynUIBlendCtrl::kCornerE1, 2},
    {BN::BlendOrthogonalPositionA2, RynUIBlendCtrl::kCornerA2, 2},
    {BN::BlendOrthogonalPositionE2, RynUIBlendCtrl::kCornerE2, 2},
};

// SnapSideParameter's side (0 side 1, 1 side 2) and end (0 A, 1 E) for the
// limit facing a corner: the other side, at the corner's own end.
int BlendTensionFacingSide(int corner) { return (corner & 1) == 0 ? 1 : 0; }
int BlendTensionEnd(int corner) { return corner >= RynUIBlendCtrl::kCornerE1 ? 1 : 0; }

}  // namespace

void RynUIBlendCtrl::ReactTensionAngleCurvature(HevKrParBase* parameter) {
    if (Group() == nullptr || parameter == nullptr) {
        return;
    }
    const bool ctrl = BlendTensionCtrlDown();
    const bool shift = BlendTensionShiftDown();
    const bool both = ctrl && shift;
    const int drag = GetChangeMode();
    // A factor written by a coupling stays inside the range the dialog
    // offers; a value that is no number is not written at all.
    auto write = [this](const char16_t* name, double value, bool onlyEnabled) {
        HevKrParUIValue* target = FindValue(name);
        if (target == nullptr || (onlyEnabled && !target->IsEnabled()) || !std::isfinite(value)) {
            return;
        }
        target->SetDouble(std::clamp(value, target->GetMinimum(), target->GetMaximum()));
    };
    // The factor couplings of one kind (tension or curvature), for the
    // changed corner.
    auto couple = [&](const char16_t* const (&names)[4], bool curvature, int corner, bool onlyEnabled) {
        // A running drag keeps the coupling decision of its start.
        if (drag < 2) {
            m_side1EndsDiffer = std::fabs(GetRememberedFactor(curvature, kCornerA1) -
                                          GetRememberedFactor(curvature, kCornerE1)) > 0.001;
            m_side2EndsDiffer = std::fabs(GetRememberedFactor(curvature, kCornerA2) -
                                          GetRememberedFactor(curvature, kCornerE2)) > 0.001;
        }
        const int side = corner & 1;
        const int partner = corner ^ 2;
        const bool differ = side == 0 ? m_side1EndsDiffer : m_side2EndsDiffer;
        const bool locked = side == 0 ? m_side1Locked : m_side2Locked;
        // Equal ends move together unless Ctrl is held, different ends only
        // while it is; a closed chain's ends always move together.
        if ((ctrl == differ && !both) || locked) {
            write(names[partner], GetDouble(names[corner]), onlyEnabled);
        }
        if (shift) {
            const double shifted = GetDouble(names[corner]) - GetRememberedFactor(curvature, corner);
            write(names[partner], GetDouble(names[partner]) + shifted, onlyEnabled);
            if (ctrl) {
                // The whole side is copied to the other side.
                for (int own : {corner, partner}) {
                    write(names[own ^ 1], GetDouble(names[own]), onlyEnabled);
                }
            }
        }
    };

    const int tension = BlendTensionCornerOf(parameter, kBlendTensionFactors);
    if (tension >= 0) {
        couple(kBlendTensionFactors, false, tension, true);
        StoreTensionFactors();
        if (drag == 3) {
            SetChangeMode(0);
        }
        MarkUndoStep();
        return;
    }
    const int angle = BlendTensionCornerOf(parameter, kBlendAngles);
    if (angle >= 0) {
        RotateCurvatureSupport(kBlendTensionTools[angle], kBlendAngles[angle], kBlendCurvatureTools[angle]);
        // The A corners mirror on side 1's closed chain, the E corners on
        // side 2's.
        const bool mirror = angle < kCornerE1 ? m_side1Locked : m_side2Locked;
        if (ctrl || mirror) {
            const int partner = angle ^ 2;
            write(kBlendAngles[partner], -GetDouble(kBlendAngles[angle]), false);
            RotateCurvatureSupport(kBlendTensionTools[partner], kBlendAngles[partner], kBlendCurvatureTools[partner]);
        }
        MarkUndoStep();
        return;
    }
    const int curvature = BlendTensionCornerOf(parameter, kBlendCurvatureFactors);
    if (curvature >= 0) {
        couple(kBlendCurvatureFactors, true, curvature, false);
        FinishToolChange(drag == 3, true);
    }
}

void RynUIBlendCtrl::ReactTensionToolDrag(HevKrParBase* parameter, ChangeFlags& flags) {
    const int corner = BlendTensionCornerOf(parameter, kBlendTensionTools);
    HevKrParUIValue* tool = corner >= 0 ? FindValue(kBlendTensionTools[corner]) : nullptr;
    if (tool == nullptr) {
        return;
    }
    const int side = corner & 1;
    const char16_t* startName = side == 0 ? BN::StartParameter1 : BN::StartParameter2;
    const char16_t* endName = side == 0 ? BN::EndParameter1 : BN::EndParameter2;
    RynBlendOperator* op = GetBlendOperator();
    auto toolPoint = [this, corner]() {
        Krx3DPoint point;
        HevKrParValueAccess access(Group(), HevKrWString(kBlendTensionTools[corner]));
        access.GetPoint(point);
        return point;
    };
    const int drag = GetChangeMode();
    const bool shift = BlendTensionShiftDown();
    if (drag == 1 || shift) {
        // The drag starts: which end of the region is the tool nearer to.
        m_nearestEnd = -1;
        const Krx3DPoint point = toolPoint();
        if (op != nullptr) {
            int orientation = 1;
            const double t = op->GetChainParameter(side, point, orientation);
            if (t >= 0.0) {
                const double a = GetDouble(startName);
                const double e = GetDouble(endName);
                m_nearestEnd = std::fabs(t - e) > std::fabs(t - a) ? 1 : 0;
            }
        }
        if (shift) {
            SnapSideParameter(BlendTensionFacingSide(corner), BlendTensionEnd(corner), 2);
            flags.tensionToolMoved = true;
        }
    }
    if (drag == 3) {
        flags.tensionToolMoved = true;
        const Krx3DPoint point = toolPoint();
        if (op != nullptr) {
            int orientation = 1;
            const double t = op->GetChainParameter(side, point, orientation);
            // A point on no chain (t is -1: the side lost its chain during
            // the drag) leaves the region as it is rather than writing -1
            // into one of its parameters.
            if (t >= 0.0 && m_nearestEnd >= 0) {
                SetDouble(m_nearestEnd == 1 ? startName : endName, t);
            } else if (t >= 0.0) {
                const bool atStart = corner < kCornerE1;
                const bool start = orientation == -1 ? !atStart : atStart;
                SetDouble(start ? startName : endName, t);
            }
        }
        flags.recomputeRequest = true;
        SetChangeMode(0);
        MarkUndoStep();
    }
}

void RynUIBlendCtrl::ReactBlendPositions(bool modified, HevKrParBase* parameter, ChangeFlags& flags) {
    (void)modified;
    for (const BlendPositionChoice& choice : kBlendPositionChoices) {
        if (!Is(parameter, choice.name)) {
            continue;
        }
        SnapSideParameter(BlendTensionFacingSide(choice.corner), BlendTensionEnd(choice.corner), choice.placement);
        // The tool recompute runs next, in this same call.
        flags.recomputeRequest = true;
        MarkUndoStep();
        flags.tensionToolMoved = true;
        return;
    }
}

void RynUIBlendCtrl::ReactContinuityTool(HevKrParBase* parameter) {
    const bool first = Is(parameter, BN::ContToolAction1);
    if (!first && !Is(parameter, BN::ContToolAction2)) {
        return;
    }
    const bool shift = BlendTensionShiftDown();
    if (shift || BlendTensionCtrlDown()) {
        const char16_t* own = first ? BN::Edge1Continuity : BN::Edge2Continuity;
        const char16_t* other = first ? BN::Edge2Continuity : BN::Edge1Continuity;
        const int c = std::clamp(GetInt(own) + (shift ? 1 : -1), 0, 3);
        SetInt(own, c);
        if (!GetBool(BN::IndividualContinuities)) {
            SetInt(other, c);
        }
    }
    MarkUndoStep();
}

void RynUIBlendCtrl::ReactCurvatureToolSwitch(HevKrParBase* parameter) {
    if (!Is(parameter, BN::ShowCurvatureTools)) {
        return;
    }
    if (!GetBool(BN::ShowCurvatureTools)) {
        for (const char16_t* name : kBlendCurvatureFactors) {
            SetDouble(name, 1.0);
        }
        RefreshToolColours();
        MarkUndoStep();
    }
    UpdateCurvatureToolModes();
}

void RynUIBlendCtrl::UpdateToolVisibilityForChains() {
    RynBlendOperator* op = GetBlendOperator();
    bool both = false;
    if (op != nullptr) {
        const HevKrRefPtr<HevKrTopObject> chain1 = op->GetEdgeChain(HevKrWString(BN::Edge1Input), true);
        const HevKrRefPtr<HevKrTopObject> chain2 = op->GetEdgeChain(HevKrWString(BN::Edge2Input), true);
        both = chain1 && chain2;
    }
    for (const char16_t* name : kBlendTensionTools) {
        SetVisible(name, both);
    }
    SetVisible(BN::ContToolSupport1, both);
    SetVisible(BN::ContToolSupport2, both);
    SetVisible(BN::OrderToolSupport, both);
    const bool curvature = both && GetBool(BN::ShowCurvatureTools);
    for (const char16_t* name : kBlendCurvatureTools) {
        SetVisible(name, curvature);
    }
    if (!both) {
        if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) {
            display->Clear(true, false);
            display->NotifyModified();
        }
    }
}
