// The blend dialog shows several settings in another shape than the
// operator stores them: one "CLCMode" for "CLCOn"/"CLCType", two trim check
// boxes for "GlobalTrim"/"TrimMode", one "CouplingCombo" for
// "ManualCoupling"/"CouplingMode", and one set of four tension factors that
// stands for the tensions while CLC is off and for the radius factors of the
// CLC sections while it is on. These operations translate between the two
// shapes and keep the dependent values enabled or shown.
#include <cmath>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "interaction/controllers/RynUIBlendCtrlNames.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "topology/HevKrTopObject.h"

namespace {

namespace N = RynBlendName;

// "CLCType" written for the "CLCMode" choices 1 to 7: the dialog lists
// "Chordal" (type 3) and "S-Type" (type 5) in each other's place.
constexpr int kBlendMappingClcTypeOfMode[8] = {0, 1, 2, 5, 4, 3, 6, 7};

// The three tables share the corner order A1, A2, E1, E2. StoreTensionFactors and
// RestoreTensionFactors pair their entries by index alone, so reordering one table means
// reordering all three.
const char16_t* const kBlendMappingFactors[4] = {N::TensionFactorA1, N::TensionFactorA2, N::TensionFactorE1,
                                                 N::TensionFactorE2};
const char16_t* const kBlendMappingTensionStore[4] = {N::TensionBackUpA1, N::TensionBackUpA2, N::TensionBackUpE1,
                                                      N::TensionBackUpE2};
const char16_t* const kBlendMappingRadiusStore[4] = {N::RadiusFactorA1, N::RadiusFactorA2, N::RadiusFactorE1,
                                                     N::RadiusFactorE2};

}  // namespace

// Mode 3 writes type 5 and mode 5 writes type 3; the other modes keep their number. Outside 1 to 7
// only CLCOn is written, so CLCType keeps its last value while CLC is off.
void RynUIBlendCtrl::ApplyClcMode() {
    const int mode = GetInt(N::CLCMode);
    if (mode >= 1 && mode <= 7) {
        SetBool(N::CLCOn, true);
        SetInt(N::CLCType, kBlendMappingClcTypeOfMode[mode]);
    } else {
        SetBool(N::CLCOn, false);
    }
}

// Reverse of ApplyClcMode, found by searching the same table so that the two directions cannot
// drift apart. With CLC on, type 5 is found at index 3 and gives mode 3.
void RynUIBlendCtrl::SyncClcMode() {
    if (!GetBool(N::CLCOn)) {
        SetInt(N::CLCMode, 0);
        return;
    }
    const int type = GetInt(N::CLCType);
    // A type that the table does not hold falls back to mode 1, so CLC that is on is not shown as
    // off.
    int mode = 1;
    for (int candidate = 1; candidate <= 7; ++candidate) {
        if (kBlendMappingClcTypeOfMode[candidate] == type) {
            mode = candidate;
        }
    }
    SetInt(N::CLCMode, mode);
}

// Choice 0 checks the first box, 1 the second and 2 both. Any other TrimMode clears both boxes
// even though GlobalTrim is on.
void RynUIBlendCtrl::ApplyTrimMode() {
    bool first = false;
    bool second = false;
    if (GetBool(N::GlobalTrim)) {
        switch (GetInt(N::TrimMode)) {
            case 0: first = true; break;
            case 1: second = true; break;
            case 2: first = second = true; break;
            default: break;
        }
    }
    SetBool(N::TrimBase, first);
    SetBool(N::TrimBase2, second);
}

void RynUIBlendCtrl::SyncTrimMode() {
    // The boxes form a two-bit number: first only is 1, second only 2, both 3. Subtracting 1 gives
    // the TrimMode that ApplyTrimMode turns back into the same boxes, e.g. both checked gives 3
    // and TrimMode 2.
    const int combined = (GetBool(N::TrimBase) ? 1 : 0) + 2 * (GetBool(N::TrimBase2) ? 1 : 0);
    if (combined > 0) {
        SetBool(N::GlobalTrim, true);
        SetInt(N::TrimMode, combined - 1);
    } else {
        SetBool(N::GlobalTrim, false);
        // With no box checked TrimMode rests at 2, so turning GlobalTrim on again makes
        // ApplyTrimMode check both boxes.
        SetInt(N::TrimMode, 2);
    }
}

// The store is picked by the CLCMode found at the time of the call. On a mode switch this has to
// run while the old mode is still set, otherwise the old factors land in the store of the new
// mode.
void RynUIBlendCtrl::StoreTensionFactors() {
    const bool tensions = GetInt(N::CLCMode) <= 0;
    const char16_t* const* store = tensions ? kBlendMappingTensionStore : kBlendMappingRadiusStore;
    for (int corner = 0; corner < 4; ++corner) {
        SetDouble(store[corner], GetDouble(kBlendMappingFactors[corner]));
    }
    SetWString(N::TensionTextA, tensions ? m_tensionTextA : m_tensionRadiusTextA);
    SetWString(N::TensionTextE, tensions ? m_tensionTextE : m_tensionRadiusTextE);
}

void RynUIBlendCtrl::RestoreTensionFactors() {
    // Mode 7 is stored in the radius store but restored from the tension
    // store, as the tension tools treat it like CLC off.
    const int mode = GetInt(N::CLCMode);
    const bool tensions = mode <= 0 || mode == 7;
    const char16_t* const* store = tensions ? kBlendMappingTensionStore : kBlendMappingRadiusStore;
    SetWString(N::TensionTextA, tensions ? m_tensionTextA : m_tensionRadiusTextA);
    SetWString(N::TensionTextE, tensions ? m_tensionTextE : m_tensionRadiusTextE);
    // All four values are read before any factor is written. ReactTensionAngleCurvature answers a
    // factor change with StoreTensionFactors, so mixing reads and writes could pick up store
    // entries already overwritten with factors not yet restored.
    double read[4];
    for (int corner = 0; corner < 4; ++corner) {
        read[corner] = GetDouble(store[corner]);
    }
    for (int corner = 0; corner < 4; ++corner) {
        SetDouble(kBlendMappingFactors[corner], read[corner]);
    }
}

void RynUIBlendCtrl::UpdateClcDependencies() {
    const int mode = GetInt(N::CLCMode);
    const int c1 = GetInt(N::Edge1Continuity);
    const int c2 = GetInt(N::Edge2Continuity);
    SetEnabled(N::CLCType, mode > 0);
    // The radius needs a side whose continuity is exactly 1, the tension mode any side above 0.
    // With CLC off and continuities 2 and 0, TensionMode is enabled and MinimumCrossRadius is not.
    SetEnabled(N::MinimumCrossRadius, mode == 0 && (c1 == 1 || c2 == 1));
    SetEnabled(N::TensionMode, mode == 0 && (c1 > 0 || c2 > 0));
    // The mode is also written through to CLCOn and CLCType, so a caller need not do that
    // separately.
    ApplyClcMode();
}

void RynUIBlendCtrl::ApplyCouplingCombo() {
    const int combo = GetInt(N::CouplingCombo);
    // Choice 5 is the manual one and stores coupling mode 1, the same number as choice 1;
    // ManualCoupling alone tells the two apart. The other choices are stored unchanged.
    if (combo == 5) {
        SetBool(N::ManualCoupling, true);
        SetInt(N::CouplingMode, 1);
    } else {
        SetBool(N::ManualCoupling, false);
        SetInt(N::CouplingMode, combo);
    }
}

void RynUIBlendCtrl::UpdatePlanarBoundaries() {
    const int c1 = GetInt(N::Edge1Continuity);
    const int c2 = GetInt(N::Edge2Continuity);
    const struct {
        const char16_t* planar;
        const char16_t* input;
        const char16_t* text;
        const char16_t* offsetMode;
    } boundaries[2] = {
        {N::Boundary1Planar, N::Boundary1, N::Boundary1Edge1Text, N::Boundary1OffsetMode},
        {N::Boundary2Planar, N::Boundary2, N::Boundary2Edge1Text, N::Boundary2OffsetMode},
    };
    bool planar[2] = {false, false};
    for (int b = 0; b < 2; ++b) {
        planar[b] = GetInt(boundaries[b].planar) == 1;
        HevKrParUISelInfo* input = FindInput(boundaries[b].input);
        // A planar boundary and picked elements exclude each other. The picks go before the count
        // is read below, so a planar boundary ends up in the branch without picks.
        if (planar[b] && input != nullptr) {
            input->RemoveAllBRepAccesses();
        }
        if (input != nullptr && input->GetBRepAccessCount() > 0) {
            SetWString(boundaries[b].text, m_continuityText);
            SetInt(boundaries[b].offsetMode, 0);
        } else {
            SetWString(boundaries[b].text, m_edgeText);
            // Without picks the offset mode is reset only for a planar boundary; a plain boundary
            // edge keeps its chosen mode.
            if (planar[b]) {
                SetInt(boundaries[b].offsetMode, 0);
            }
        }
    }
    // A boundary's continuity at an edge can be set only if the boundary is not planar and that
    // edge itself has a continuity above 0. With boundary 1 planar, both of its entries are
    // disabled whatever c1 and c2 are.
    const struct {
        const char16_t* name;
        bool enabled;
    } continuities[4] = {
        {N::Edge1Boundary, !planar[0] && c1 > 0},
        {N::Edge2Boundary, !planar[0] && c2 > 0},
        {N::Edge1Boundary2, !planar[1] && c1 > 0},
        {N::Edge2Boundary2, !planar[1] && c2 > 0},
    };
    for (const auto& entry : continuities) {
        SetEnabled(entry.name, entry.enabled);
        PublishValue(entry.name);
    }
    SetVisible(N::Boundary1Plane, planar[0]);
    PublishValue(N::Boundary1Plane);
    SetVisible(N::Boundary2Plane, planar[1]);
    PublishValue(N::Boundary2Plane);
}

void RynUIBlendCtrl::UpdateSupportHighlight(bool suppress) {
    const int trimmed = GetInt(N::ResultTrimDone);
    // ResultTrimDone reads as 1 for the first base, 2 for the second, 3 for both and 0 for none. A
    // negative value leaves the remembered flags as they were, so the highlight follows the last
    // known result.
    if (trimmed >= 0) {
        m_base1Trimmed = trimmed == 1 || trimmed == 3;
        m_base2Trimmed = trimmed == 2 || trimmed == 3;
    }
    const bool modifyReferences = GetBool(N::ModifyReferences);
    if (HevKrParUISelInfo* support1 = FindInput(N::Support1Input)) {
        support1->SetHighlighted(GetBool(N::TrimBase) && m_base1Trimmed && !modifyReferences && !suppress);
    }
    if (HevKrParUISelInfo* support2 = FindInput(N::Support2Input)) {
        support2->SetHighlighted(GetBool(N::TrimBase2) && m_base2Trimmed && !modifyReferences && !suppress);
    }
}

void RynUIBlendCtrl::UpdateSelectionFocus(int page) {
    static const char16_t* const kBlendMappingPage0[] = {N::Edge1Input, N::Edge2Input, N::Support1Input,
                                                         N::Support2Input};
    static const char16_t* const kBlendMappingPage5[] = {N::Boundary1, N::Boundary2};
    const char16_t* const* inputs = nullptr;
    int count = 0;
    if (page == 0) {
        inputs = kBlendMappingPage0;
        count = 4;
    } else if (page == 5) {
        inputs = kBlendMappingPage5;
        count = 2;
    }
    // A page other than 0 and 5 has no inputs to wait for, so the loop is skipped and a running
    // selection ends at once. An input that is not found does not hold the selection open either.
    for (int i = 0; i < count; ++i) {
        HevKrParUISelInfo* input = FindInput(inputs[i]);
        if (input != nullptr && input->GetBRepAccessCount() == 0) {
            return;  // still something to select
        }
    }
    if (HevKrParUISelReq* request = GetSelectionRequest()) {
        request->EndSelection();
    }
}

// The undo step is marked in every case; only the change mode reset depends on both flags.
// ReactTensionAngleCurvature passes drag == 3 as the first, so an earlier drag stage keeps its
// mode.
void RynUIBlendCtrl::FinishToolChange(bool a, bool b) {
    if (a && b) {
        SetChangeMode(0);
    }
    MarkUndoStep();
}

bool RynUIBlendCtrl::ValidateSelection() {
    bool side1 = false;
    bool side2 = false;
    bool supportsOnly = false;
    bool complete = false;
    // Without an operator all four flags stay false: the offsets are cleared and disabled, and
    // preview and OK are switched off.
    if (RynBlendOperator* blend = GetBlendOperator()) {
        complete = blend->CheckBlendInputs(side1, side2, supportsOnly);
    }
    // The offset controls come first because they may change Offset1Point and Offset2Point, which
    // UpdateSupportPoints reads to show or hide the points.
    UpdateOffsetControls(side1, side2, supportsOnly);
    UpdateSupportPoints();
    SetVisible(N::OrderToolSupport, complete);
    if (HevKrParUI* group = Group()) {
        group->SetPreviewEnabled(complete, false);
        group->SetOkEnabled(complete, false);
    }
    return complete;
}

void RynUIBlendCtrl::UpdateOffsetControls(bool side1Complete, bool side2Complete, bool supportsOnly) {
    for (const char16_t* name : {N::Offset1Dist, N::Offset2Dist, N::Offset1Point, N::Offset2Point, N::Offset1,
                                 N::Offset2, N::Offset1Value, N::Offset2Value, N::Offset1EValue, N::Offset2EValue,
                                 N::LawType1, N::LawType2}) {
        // The controls are handled all together or not at all: one missing name leaves every value
        // and enabled state untouched.
        if (!Has(name)) {
            return;
        }
    }
    if (supportsOnly) {
        // The point offset is preset only while both offsets are 0. If either side already has
        // one, the existing settings stay.
        if (GetInt(N::Offset1) == 0 && GetInt(N::Offset2) == 0) {
            SetInt(N::Offset1, 1);
            SetInt(N::Offset2, 1);
            SetBool(N::Offset1Point, true);
            SetBool(N::Offset2Point, true);
        }
    } else {
        if (!side1Complete) {
            SetBool(N::Offset1Dist, false);
            SetBool(N::Offset1Point, false);
            SetInt(N::Offset1, 0);
        }
        if (!side2Complete) {
            SetBool(N::Offset2Dist, false);
            SetBool(N::Offset2Point, false);
            SetInt(N::Offset2, 0);
        }
    }
    const struct {
        bool usable;
        const char16_t* dist;
        const char16_t* point;
        const char16_t* offset;
        const char16_t* value;
        const char16_t* endValue;
        const char16_t* law;
    } sides[2] = {
        {side1Complete || supportsOnly, N::Offset1Dist, N::Offset1Point, N::Offset1, N::Offset1Value,
         N::Offset1EValue, N::LawType1},
        {side2Complete || supportsOnly, N::Offset2Dist, N::Offset2Point, N::Offset2, N::Offset2Value,
         N::Offset2EValue, N::LawType2},
    };
    for (const auto& side : sides) {
        SetEnabled(side.dist, side.usable);
        SetEnabled(side.point, side.usable);
        SetEnabled(side.offset, side.usable);
        // Read after the resets above, so the states match the values just written. For a usable
        // side not offset by point, offset 1 enables only the value, while offset 2 adds the end
        // value and the law; 0 enables none of them.
        const bool byValue = side.usable && !GetBool(side.point);
        const int offset = GetInt(side.offset);
        SetEnabled(side.value, byValue && offset != 0);
        SetEnabled(side.endValue, byValue && offset == 2);
        SetEnabled(side.law, byValue && offset == 2);
    }
}

void RynUIBlendCtrl::UpdateSupportPoints() {
    const struct {
        HevKrParUIValue* point;
        const char16_t* pointName;
        const char16_t* input;
        const char16_t* offsetPoint;
    } sides[2] = {
        {m_supportPoint[0].Get(), N::Support1Point, N::Support1Input, N::Offset1Point},
        {m_supportPoint[1].Get(), N::Support2Point, N::Support2Input, N::Offset2Point},
    };
    for (const auto& side : sides) {
        HevKrParUISelInfo* input = FindInput(side.input);
        if (side.point == nullptr || input == nullptr) {
            continue;
        }
        bool hasSupport = false;
        if (HevKrParUITopoAttr* topo = side.point->GetTopoAttr<HevKrParUITopoAttr>()) {
            const HevKrRefPtr<HevKrTopObject> support =
                input->GetBRepAccessCount() > 0 ? input->GetTopObject(0) : HevKrRefPtr<HevKrTopObject>();
            if (support) {
                topo->SetSnapObject(support);
            } else {
                // Without a support the snap list is emptied, so the point does not go on snapping
                // to the one picked before.
                topo->SetSnapObjects({});
            }
            hasSupport = static_cast<bool>(support);
        }
        // The point shows only with a support to snap to and the offset by point switched on. A
        // point without a topology attribute stays hidden, as hasSupport is then never set.
        side.point->SetVisible(hasSupport && GetBool(side.offsetPoint));
        PublishValue(side.pointName);
    }
}
