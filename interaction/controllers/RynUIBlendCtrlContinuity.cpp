// The blend controller's reactions that keep the continuities, the
// cross-section law (CLC), the support trims, the approximation tolerances
// and the overcrowning consistent with one another, and its reactions to the
// command-state values every dialog carries ("UndoRedoToggle",
// "TransactionSuccess", "ResultTrimDone") and to the edge extensions.
#include "interaction/controllers/RynUIBlendCtrl.h"

#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIBlendCtrlNames.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

namespace BN = RynBlendName;

// The values of one side: its continuity and the blend's continuities to
// the two boundaries at its corners.
struct BlendContinuitySide {
    const char16_t* continuity;
    // Continuity to boundary 1, at the side's A corner; boundary2 holds the one to boundary 2, at
    // its E corner.
    const char16_t* boundary;
    const char16_t* boundary2;
    // ReactCommandState counts this input's objects to find a side that has lost its support.
    const char16_t* support;
};
// Indexed by side 0 or 1, like the first index of m_held, whereas GetHeldValue takes side 1 or 2.
const BlendContinuitySide kBlendContinuitySides[2] = {
    {BN::Edge1Continuity, BN::Edge1Boundary, BN::Edge1Boundary2, BN::Support1Input},
    {BN::Edge2Continuity, BN::Edge2Boundary, BN::Edge2Boundary2, BN::Support2Input},
};

// The initial angle tolerance stays at a tenth of a degree unless the normal
// tolerance is finer.
constexpr double kBlendTenthDegreeBound = 0.001745329251;
// A tenth of a degree in radians, rounded up: the exact value is about 0.00174532925199. A
// tolerance converted from 0.1 degrees would therefore fail a >= test against this constant, so
// the test uses the slightly lower bound above.
constexpr double kBlendTenthDegree = 0.001745329252;

}  // namespace

// Overwrites the values without keeping them and leaves m_held untouched. A caller that wants them
// back later goes through HoldSideAtPoint.
void RynUIBlendCtrl::ZeroSideContinuity(int side, bool withContinuity) {
    const BlendContinuitySide& names = kBlendContinuitySides[side];
    if (withContinuity) {
        SetInt(names.continuity, 0);
    }
    SetInt(names.boundary, 0);
    SetInt(names.boundary2, 0);
}

// Safe to repeat: kept[1] below 0 means that nothing is held, so only the first call copies the
// boundary continuities. With continuity 2 and boundary continuities 1 and 0, the first call keeps
// {2, 1, 0} and sets all three values to 0; a second call would read those zeros, but finds
// kept[1] at 1 and leaves the kept values alone.
void RynUIBlendCtrl::HoldSideAtPoint(int side, bool withContinuity) {
    const BlendContinuitySide& names = kBlendContinuitySides[side];
    int* kept = m_held[side];
    if (kept[1] < 0) {
        kept[0] = -1;
        kept[1] = GetInt(names.boundary);
        kept[2] = GetInt(names.boundary2);
    }
    // Tested separately because an earlier call without the continuity leaves kept[0] at -1; a
    // later call with it can still add the value before it is zeroed.
    if (withContinuity && kept[0] < 0) {
        kept[0] = GetInt(names.continuity);
    }
    ZeroSideContinuity(side, withContinuity);
}

void RynUIBlendCtrl::ReleaseHeldSide(int side) {
    const BlendContinuitySide& names = kBlendContinuitySides[side];
    int* kept = m_held[side];
    if (kept[1] < 0) {
        return;
    }
    // -1 here means that the continuity itself was not held, so its present value stays.
    if (kept[0] >= 0) {
        SetInt(names.continuity, kept[0]);
    }
    SetInt(names.boundary, kept[1]);
    SetInt(names.boundary2, kept[2]);
    // Without this, a second release would write the old values over newer settings, and the next
    // hold would not read fresh ones.
    ForgetHeldSide(side);
}

void RynUIBlendCtrl::ForgetHeldSide(int side) { m_held[side][0] = m_held[side][1] = m_held[side][2] = -1; }

void RynUIBlendCtrl::ReactUndoRedoToggle(HevKrParBase* parameter, ChangeFlags& flags) {
    if (!Is(parameter, BN::UndoRedoToggle)) {
        return;
    }
    flags.undoRedoToggle = true;
    UpdateSegmentation(false, false, true);
    // Derives "CLCOn" and "CLCType" from "CLCMode" again, so after undo or redo the operator's
    // mode decides and not the dialog's two values.
    UpdateClcDependencies();
    RefreshToolColours();
    UpdateToleranceButton(HevKrWString(BN::NewNormalTolerance));
}

void RynUIBlendCtrl::ReactSegmentation(HevKrParBase* parameter) {
    if (Is(parameter, BN::Segmentation)) {
        UpdateSegmentation(false, true, true);
    } else if (Is(parameter, BN::Parametrisierung)) {
        UpdateOrderMode(true, true);
    }
}

// Each setting exists in a dialog shape and an operator shape. The changed value decides the
// direction of the translation, and the else chain keeps one call from translating both ways.
void RynUIBlendCtrl::ReactClcAndTrim(HevKrParBase* parameter) {
    if (Is(parameter, BN::CLCOn) || Is(parameter, BN::CLCType)) {
        // The mode comes first because the choice of factor store depends on the CLC state; the
        // tools are then sized from the restored factors.
        SyncClcMode();
        RestoreTensionFactors();
        UpdateTensionTools();
        UpdateCurvatureToolModes();
        // Type 7 joins a tangent side to a side at position: the two sides
        // take different continuities.
        if (GetBool(BN::CLCOn) && GetInt(BN::CLCType) == 7) {
            SetBool(BN::IndividualContinuities, true);
            SetEnabled(BN::Edge2Continuity, true);
            // A side already at 1 keeps it, side 1 having precedence: 1 and 1 become 1 and 0,
            // while 2 and 1 become 0 and 1. With neither at 1, such as 2 and 2, the result is 1
            // and 0.
            if (GetInt(BN::Edge1Continuity) == 1) {
                SetInt(BN::Edge2Continuity, 0);
            } else if (GetInt(BN::Edge2Continuity) == 1) {
                SetInt(BN::Edge1Continuity, 0);
            } else {
                SetInt(BN::Edge1Continuity, 1);
                SetInt(BN::Edge2Continuity, 0);
            }
        }
    } else if (Is(parameter, BN::CLCMode)) {
        ApplyClcMode();
    } else if (Is(parameter, BN::GlobalTrim) || Is(parameter, BN::TrimMode)) {
        ApplyTrimMode();
    } else if (Is(parameter, BN::TrimBase) || Is(parameter, BN::TrimBase2)) {
        SyncTrimMode();
    }
}

void RynUIBlendCtrl::ReactLinksTolerancesContinuityTools(HevKrParBase* parameter) {
    if (parameter == nullptr) {
        return;
    }
    ReactBoundaryLinks(parameter);
    if (Is(parameter, BN::NewNormalTolerance)) {
        const double normal = GetDouble(BN::NewNormalTolerance);
        // Lowering the normal tolerance to 0.001 pulls a larger angle tolerance down to 0.001;
        // raising it to 0.0015 then changes nothing.
        if (normal < GetDouble(BN::InitialAngleTolerance)) {
            SetDouble(BN::InitialAngleTolerance, normal);
        }
        // Comes second so that it overrides the step above: with normal 0.01 and angle 0.02, the
        // angle becomes 0.01 first and ends at a tenth of a degree.
        if (normal >= kBlendTenthDegreeBound) {
            SetDouble(BN::InitialAngleTolerance, kBlendTenthDegree);
        }
    }
    if (Is(parameter, BN::ApproxTolerance) || Is(parameter, BN::NewNormalTolerance) ||
        Is(parameter, BN::SegmentTolerance)) {
        UpdateToleranceButton(HevKrWString(BN::NewNormalTolerance));
    }
    if (Is(parameter, BN::GetTolerances)) {
        ApplyGlobalTolerances(HevKrWString(BN::NewNormalTolerance));
    }
    if (Is(parameter, BN::ContToolAction1) || Is(parameter, BN::ContToolAction2)) {
        ReactContinuityTool(parameter);
    } else if (Is(parameter, BN::ApproxOrder)) {
        // The order tool's drag marks its step when it starts and ends.
        const int drag = GetChangeMode();
        if (drag == 1 || drag == 3) {
            MarkUndoStep();
        }
    } else if (Is(parameter, BN::OrderDefMode)) {
        MarkUndoStep();
    }
}

void RynUIBlendCtrl::ReactContinuityConsequences(bool modified, HevKrParBase* parameter, ChangeFlags& flags) {
    for (int side = 0; side < 2; ++side) {
        const BlendContinuitySide& names = kBlendContinuitySides[side];
        // A recompute request checks both sides, whichever value changed; otherwise only a
        // modified continuity checks its own side.
        if (!((modified && Is(parameter, names.continuity)) || flags.recomputeRequest)) {
            continue;
        }
        if (GetInt(names.continuity) > 0) {
            // A tangent side and overcrowning exclude one another, unless the
            // cross-section law is on.
            if (!GetBool(BN::CLCOn)) {
                SwitchOffOvercrowning();
            }
        } else {
            // The continuity is not written, and values held in m_held survive for
            // ReleaseHeldSide.
            ZeroSideContinuity(side, false);
        }
    }
}

void RynUIBlendCtrl::ReactOvercrowningAndContinuities(HevKrParBase* parameter) {
    if (parameter == nullptr) {
        return;
    }
    if (Is(parameter, BN::OvercrowningOrder)) {
        const int order = GetInt(BN::OvercrowningOrder);
        if ((order == 0 || order == 1) && !GetBool(BN::CLCOn)) {
            for (int side = 0; side < 2; ++side) {
                if (GetInt(kBlendContinuitySides[side].continuity) > 0) {
                    // Nothing is kept aside here, so a later release does not bring these values
                    // back.
                    ZeroSideContinuity(side, true);
                }
            }
        }
    }
    const bool first = Is(parameter, BN::Edge1Continuity);
    const bool second = Is(parameter, BN::Edge2Continuity);
    const bool individualChanged = Is(parameter, BN::IndividualContinuities);
    if (first || second || individualChanged) {
        const bool individual = GetBool(BN::IndividualContinuities);
        if (!individual) {
            // The two continuities follow each other; a side without support
            // stays at position continuity.
            const int from = second ? 1 : 0;
            // Switching the individual continuities off copies side 1 to side 2: 1 and 2 become 1
            // and 1.
            const int to = 1 - from;
            const bool filled = to == 0 ? m_side1Filled : m_side2Filled;
            const int value = filled ? GetInt(kBlendContinuitySides[from].continuity) : 0;
            if (filled) {
                SetInt(kBlendContinuitySides[to].continuity, value);
                if (value < 1) {
                    ZeroSideContinuity(to, false);
                }
            } else {
                // The designer's continuity, shown on the other side, is
                // the one this side takes once it has its support.
                HoldSideAtPoint(to, true);
                // Must follow the hold, which resets this entry when it starts. If side 2 lacks
                // its support and side 1 is set to 2, side 2 shows 0 and ReleaseHeldSide later
                // gives it 2.
                m_held[to][0] = GetInt(kBlendContinuitySides[from].continuity);
            }
        }
        if (GetBool(BN::CLCOn) && GetInt(BN::CLCType) == 7) {
            if (individualChanged) {
                if (!individual) {
                    // Equal continuities cannot meet type 7, so the law is switched off before the
                    // factors are restored for the new mode.
                    SetInt(BN::CLCMode, 0);
                    RestoreTensionFactors();
                    UpdateTensionTools();
                }
            } else {
                // One side tangent, the other at position.
                const char16_t* own = first ? BN::Edge1Continuity : BN::Edge2Continuity;
                const char16_t* other = first ? BN::Edge2Continuity : BN::Edge1Continuity;
                // Overrides any copy made above: own value 0 gives the other side 1, own value 1
                // or 2 gives it 0.
                SetInt(other, GetInt(own) < 1 ? 1 : 0);
            }
        }
        if (GetBool(BN::ShowCurvatureTools)) {
            UpdateCurvatureToolModes();
        }
    }
    ReactCurvatureToolSwitch(parameter);
}

void RynUIBlendCtrl::ReactCommandState(HevKrParBase* parameter) {
    if (parameter == nullptr || Group() == nullptr) {
        return;
    }
    if (Is(parameter, BN::TransactionSuccess)) {
        const int success = GetInt(BN::TransactionSuccess);
        if (success == 3 || success == 4) {
            Group()->needsApply = true;
        }
        // A side whose support is gone, and not implied by the operator,
        // cannot keep a tangent continuity.
        for (int side = 0; side < 2; ++side) {
            const BlendContinuitySide& names = kBlendContinuitySides[side];
            HevKrParUISelInfo* support = FindInput(names.support);
            // An empty input alone is not enough, since an implicit support leaves it empty too.
            if (GetInt(names.continuity) > 0 && support != nullptr && support->GetBRepAccessCount() == 0 &&
                !support->IsImplicit()) {
                HoldSideAtPoint(side, true);
            }
        }
        // Comes after the loop because the colours compare the reached continuity with the
        // requested one, which the loop may have lowered.
        RefreshToolColours();
        return;
    }
    if (Is(parameter, BN::Edge1Extend)) {
        SetEnabled(BN::Edge1ExtendValue, GetBool(BN::Edge1Extend));
    } else if (Is(parameter, BN::Edge2Extend)) {
        SetEnabled(BN::Edge2ExtendValue, GetBool(BN::Edge2Extend));
    }
}

void RynUIBlendCtrl::ReactOvercrowningChecked(HevKrParBase* parameter) {
    if (Is(parameter, BN::OvercrowningChecked)) {
        // Applies whether or not the cross-section law is on, unlike the reaction to
        // "OvercrowningOrder".
        SetInt(BN::Edge1Continuity, 0);
        SetInt(BN::Edge2Continuity, 0);
    }
}
