// The blend controller's reactions to the selection inputs, the page focus,
// the coupling choice and mode, the coupling and closing tools, and the
// dependency updates that follow the operator's own changes. Corresponding
// points of the two edge chains are coupled automatically, or by hand
// through the elements of "CouplingParArray" while "CouplingCombo" is 5; on
// closed chains the closing tools fix where each chain starts.
#include "interaction/controllers/RynUIBlendCtrl.h"

#include <vector>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIBlendCtrlNames.h"
#include "kernel/primitives/KrxToolData.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopBody.h"

namespace {

namespace BN = RynBlendName;

// The high bit of the 16-bit state is set while the key is down; the low bit is only the toggle
// state, so the mask keeps an earlier press of Shift from counting.
bool BlendInputsShiftDown() { return (GetKeyState(0x10) & 0x8000) != 0; }

// The coupling tools by the name of the changed value; 0 for any other.
struct BlendCouplingTool {
    const char16_t* name;
    // The numbers carry meaning in ReactCouplingTools: 1 to 7 need manual coupling, 8 and 9 give
    // the side as code - 8, and 10 to 15 are split by arithmetic into side and placement mode. A
    // new tool must not break these ranges.
    int code;
};
// From 10 on, the entries must stay in pairs of side 1 then side 2, because the side is taken from
// whether the code is even or odd.
const BlendCouplingTool kBlendCouplingTools[] = {
    {BN::InsertCenterTool, 1},         {BN::CouplingSupport1, 2},         {BN::CouplingSupport2, 3},
    {BN::CouplingToolInsertBefor, 4},  {BN::CouplingToolInsertAfter, 5},  {BN::CouplingToolDelete, 6},
    {BN::CouplingToolDeleteAll, 7},    {BN::ClosingSupport1, 8},          {BN::ClosingSupport2, 9},
    {BN::CouplingToolAlign1, 10},      {BN::CouplingToolAlign2, 11},      {BN::CouplingToolOrthogonal1, 12},
    {BN::CouplingToolOrthogonal2, 13}, {BN::CouplingToolTangent1, 14},    {BN::CouplingToolTangent2, 15},
};

int BlendCouplingToolCode(const HevKrParBase* parameter) {
    for (const BlendCouplingTool& tool : kBlendCouplingTools) {
        if (RynUIBlendCtrl::Is(parameter, tool.name)) {
            return tool.code;
        }
    }
    return 0;
}

// The element list's own name: the search of an element by that name finds
// the element itself, which is changed when any of its values is.
constexpr char16_t kBlendCouplingElement[] = u"CouplingParameter";

// The values of an element whose change tells which element a coupling tool
// edited.
const char16_t* const kBlendCouplingEdited[] = {
    kBlendCouplingElement,       BN::CouplingSupport1,        BN::CouplingSupport2,
    BN::CouplingToolAlign1,      BN::CouplingToolAlign2,      BN::CouplingToolOrthogonal1,
    BN::CouplingToolOrthogonal2, BN::CouplingToolTangent1,    BN::CouplingToolTangent2,
};

// The closing tool of a side and the corner tools that stand at the closing
// point: the side's A and E tension and curvature tools.
struct BlendClosingSide {
    const char16_t* closing;
    const char16_t* tensionA;
    const char16_t* curvatureA;
    const char16_t* tensionE;
    const char16_t* curvatureE;
};
// Indexed by a side counted from 0, so entry 0 holds the tools whose names end in 1.
const BlendClosingSide kBlendClosingSides[2] = {
    {BN::ClosingSupport1, BN::TensionSupportA1, BN::CurvatureSupportA1, BN::TensionSupportE1, BN::CurvatureSupportE1},
    {BN::ClosingSupport2, BN::TensionSupportA2, BN::CurvatureSupportA2, BN::TensionSupportE2, BN::CurvatureSupportE2},
};

Krx3DPoint BlendInputsPointOf(HevKrParList* group, const char16_t* name) {
    Krx3DPoint point;
    HevKrParValueAccess access(group, HevKrWString(name));
    access.GetPoint(point);
    return point;
}

}  // namespace

// Puts the tension and curvature tools of both ends, A and E, on one point, because a closed chain
// starts and ends at its closing point. It serves the end of a closing drag in ReactCouplingTools
// as well as the operator's own change in ReactDependencyUpdate.
void RynUIBlendCtrl::MoveCornerToolsToClosing(int side, const Krx3DPoint& point) {
    const BlendClosingSide& names = kBlendClosingSides[side];
    for (int end = 0; end < 2; ++end) {
        const char16_t* tension = end == 0 ? names.tensionA : names.tensionE;
        HevKrParValueAccess access(Group(), HevKrWString(tension));
        if (!access.IsValid()) {
            // Without its tension tool an end is left out altogether, since the curvature tool
            // takes its size from there.
            continue;
        }
        Krx3DPoint old;
        Krx3DDirection direction;
        double size = 0.0;
        // Direction and size are read first and written back with the new point, so that the move
        // keeps the tension that was set; the old point is dropped.
        access.GetPointDirectionValue(old, direction, size);
        access.SetPointDirectionValue(point, direction, size);
        Krx3DVector out;
        PlaceCurvatureSupport(end == 0 ? names.curvatureA : names.curvatureE, point, out, size);
    }
}

// Runs for user changes and dependency updates alike, since the dispatch calls it before it looks
// at the modified flag. The page number serves directly as the focus index, while a changed second
// boundary moves the focus to 5 whatever page is open.
void RynUIBlendCtrl::ReactPageFocus(HevKrParBase* parameter) {
    if (Is(parameter, BN::TabPage)) {
        UpdateSelectionFocus(GetInt(BN::TabPage));
    } else if (Is(parameter, BN::Boundary2)) {
        UpdateSelectionFocus(5);
    }
}

// Reached for user changes only. It does not recompute the tools itself: it sets flags that the
// dispatch reads further on, when it decides on RecomputeTools. The first kind of input that
// matches ends the method.
void RynUIBlendCtrl::ReactInputs(HevKrParBase* parameter, ChangeFlags& flags) {
    if (parameter == nullptr) {
        return;
    }
    const bool edge = Is(parameter, BN::Edge1Input) || Is(parameter, BN::Edge2Input);
    const bool support = Is(parameter, BN::Support1Input) || Is(parameter, BN::Support2Input);
    const bool boundary = Is(parameter, BN::Boundary1) || Is(parameter, BN::Boundary2);
    if (edge || support || boundary) {
        // Requested before any validation, so an incomplete selection reaches RecomputeTools too,
        // which then marks the tools as not placed when an edge chain is missing.
        flags.recomputeRequest = true;
        // A curve picked as the first support is the second edge.
        if (Is(parameter, BN::Support1Input)) {
            HevKrParUISelInfo* input = FindInput(BN::Support1Input);
            HevKrParUISelInfo* edge2 = FindInput(BN::Edge2Input);
            const HevKrRefPtr<HevKrTopObject> object = TopObjectOf(BN::Support1Input);
            const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
            HevKrRefPtr<HevKrBRepAccess> first = input != nullptr ? input->GetBRepAccess(0) : HevKrRefPtr<HevKrBRepAccess>();
            if (body != nullptr && body->GetDimensionKind() == 1 && first && edge2 != nullptr) {
                // The counted reference in "first" was taken before this line and keeps the access
                // alive once the input has dropped it, so that it can be handed to the second
                // edge.
                input->RemoveAllBRepAccesses();
                edge2->SetBRepAccess(first.Get());
                if (HevKrParUISelInfo* support2 = FindInput(BN::Support2Input)) {
                    support2->RequestSelection(false);
                }
                // The changed value is still the first support, so this flag is what leads into
                // the edge branch below. It also makes RecomputeTools report change code 2, the
                // second edge, instead of 3.
                flags.edgeRedirected = true;
            }
        }
        if (boundary) {
            // The validation stands first in the condition so that it runs for each edge or
            // support change; only a second support that leaves the selection valid ends the
            // running selection.
            ReactBoundaryInput(parameter, flags);
        } else if (ValidateSelection() && Is(parameter, BN::Support2Input) && GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
        if (edge || flags.edgeRedirected) {
            // A new edge chain drops the manual coupling of the old one.
            if (GetBool(BN::ManualCoupling)) {
                if (RynBlendOperator* op = GetBlendOperator()) {
                    op->ClearCoupling();
                }
                SetVisible(BN::ClosingSupport1, false);
                SetBool(BN::ManualCoupling, false);
                SetInt(BN::CouplingMode, 1);
                // The combo has to leave 5 here: the dispatch reads it again after this method,
                // and a 5 would make RecomputeTools bind the coupling tools instead of treating
                // the new chains as automatically coupled.
                SetInt(BN::CouplingCombo, 1);
            }
            // Validated again because the redirect above may have changed the inputs; the undo
            // step is marked only for a valid selection.
            if (ValidateSelection()) {
                MarkUndoStep();
            }
        } else if (support) {
            // The support point starts where the support was picked.
            const bool first = Is(parameter, BN::Support1Input);
            const char16_t* inputName = first ? BN::Support1Input : BN::Support2Input;
            const char16_t* pointName = first ? BN::Support1Point : BN::Support2Point;
            HevKrParUISelInfo* input = FindInput(inputName);
            if (Has(pointName) && input != nullptr && input->GetBRepAccessCount() > 0) {
                Krx3DPoint point;
                // The pick point of the first access is preferred; if there is none, the midpoint
                // of the picked body takes its place.
                if (!input->GetPickPoint(point, 0)) {
                    const HevKrRefPtr<HevKrTopObject> object = TopObjectOf(inputName);
                    if (const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get())) {
                        Krx3DVector unused;
                        body->GetMidPoint(point, unused);
                    }
                }
                HevKrParValueAccess access(Group(), HevKrWString(pointName));
                access.SetPoint(point);
            }
            if (ValidateSelection()) {
                MarkUndoStep();
            }
        }
        return;
    }
    if (Is(parameter, BN::Edge1Boundary) || Is(parameter, BN::Edge2Boundary) ||
        Is(parameter, BN::Edge1Boundary2) || Is(parameter, BN::Edge2Boundary2)) {
        ReactBoundaryContinuities(parameter);
        return;
    }
    if (Is(parameter, BN::Propagation1) || Is(parameter, BN::Propagation2)) {
        flags.recomputeRequest = true;
        if (ValidateSelection()) {
            MarkUndoStep();
        }
        return;
    }
    if (Is(parameter, BN::AddOrderForBoundary)) {
        if (ValidateSelection()) {
            MarkUndoStep();
        }
    }
}

void RynUIBlendCtrl::ReactCouplingModeAndTensionDrags(HevKrParBase* parameter, ChangeFlags& flags) {
    if (Is(parameter, BN::Invert1) || Is(parameter, BN::Invert2) || Is(parameter, BN::EdgeInvert)) {
        flags.invertChange = true;
    }
    if (Is(parameter, BN::CouplingMode)) {
        const int mode = GetInt(BN::CouplingMode);
        // Mode 0 has no entry of its own in the combo and is shown as 1, the same mapping as at
        // the set-up of the dialog.
        SetInt(BN::CouplingCombo, mode != 0 ? mode : 1);
        flags.couplingModeChange = true;
        return;
    }
    ReactTensionToolDrag(parameter, flags);
}

// Gives the element a coupling tool acts on. Codes 2 to 6 and 10 to 15 look for a changed element;
// the others, and a search without a hit, take the middle one: index 2 of 4 elements, 0 of one or
// of none.
int RynUIBlendCtrl::EditedCouplingIndex(int code) {
    auto* array = dynamic_cast<HevKrParArray*>(Group()->FindParameter(HevKrWString(BN::CouplingParArray)).Get());
    const int count = array != nullptr ? array->GetCount() : 0;
    if (((code >= 2 && code <= 6) || (code >= 10 && code <= 15)) && count > 0) {
        // The element the tool edited is the first one with a changed value.
        for (int i = 0; i < count; ++i) {
            for (const char16_t* name : kBlendCouplingEdited) {
                // The lowest changed index wins, so marks left from an earlier edit would hide the
                // element edited now. That is why ReactCouplingTools clears them once an edit has
                // been carried out.
                if (array->IsParameterChanged(HevKrWString(name), i)) {
                    return i;
                }
            }
        }
    }
    return count / 2;
}

void RynUIBlendCtrl::ReactCouplingTools(HevKrParBase* parameter, ChangeFlags& flags) {
    (void)flags;
    const int code = BlendCouplingToolCode(parameter);
    const bool manual = GetInt(BN::CouplingCombo) == 5;
    // Inserting, dragging and deleting need the manual coupling; the
    // closing tools and the placements work on any.
    if (!((code > 0 && manual) || code > 7)) {
        return;
    }
    const int index = EditedCouplingIndex(code);
    auto* array = dynamic_cast<HevKrParArray*>(Group()->FindParameter(HevKrWString(BN::CouplingParArray)).Get());
    auto clearMarks = [array]() {
        if (array != nullptr) {
            array->ClearChanged();
        }
    };
    RynBlendOperator* op = GetBlendOperator();
    const HevKrRefPtr<HevKrTopObject> chain1 =
        op != nullptr ? op->GetEdgeChain(HevKrWString(BN::Edge1Input), false) : HevKrRefPtr<HevKrTopObject>();
    const HevKrRefPtr<HevKrTopObject> chain2 =
        op != nullptr ? op->GetEdgeChain(HevKrWString(BN::Edge2Input), false) : HevKrRefPtr<HevKrTopObject>();
    const int drag = GetChangeMode();
    const bool shift = BlendInputsShiftDown();
    // Both chains come from the operator, so this test also guarantees that op is not null in the
    // cases below.
    if (chain1 && chain2) {
        switch (code) {
            case 1:
            case 4:
            case 5:
                // Only code 4 inserts before the element. Code 1 does no search and therefore
                // works at the middle of the list, for example at index 1 of 3.
                op->InsertCouplingElement(index, code == 4);
                BindCouplingSupports(chain1, chain2);
                break;
            case 2:
            case 3:
                // A dragged coupling point counts when the drag ends, or at
                // once with Shift.
                if (drag == 3 || shift) {
                    // Shift passes mode 2, the same one the orthogonal tools 12 and 13 pass below;
                    // a plain drag passes 0. Moves without Shift leave the marks standing, so that
                    // the end of the drag still finds its element.
                    op->UpdateCouplingPoint(index, code == 2 ? 0 : 1, shift ? 2 : 0);
                    clearMarks();
                }
                break;
            case 6:
                op->RemoveCouplingElement(index);
                clearMarks();
                break;
            case 7:
                op->ClearCoupling();
                clearMarks();
                break;
            case 8:
            case 9:
                if (drag == 3) {
                    const int side = code - 8;
                    const char16_t* closing = kBlendClosingSides[side].closing;
                    Krx3DPoint point = BlendInputsPointOf(Group(), closing);
                    op->MoveClosingPoint(side == 0 ? chain1 : chain2, side, point);
                    HevKrParValueAccess access(Group(), HevKrWString(closing));
                    access.SetPoint(point);
                    // The corner tools follow after the closing tool has its point, so that all of
                    // them stand together at the new start of the chain.
                    MoveCornerToolsToClosing(side, point);
                    clearMarks();
                }
                break;
            default: {
                // 10 ... 15: align, orthogonal, tangent, for side 1 and 2.
                const int side = (code - 10) % 2;
                const int mode = (code - 10) / 2 + 1;
                op->UpdateCouplingPoint(index, side, mode);
                clearMarks();
                break;
            }
        }
    }
    // With Shift held the point is updated during the drag as well, but the undo step waits for
    // its end, so that one drag does not fill the undo list.
    if (drag == 3 || drag == 0) {
        PublishUndoStep();
    }
}

void RynUIBlendCtrl::ReactCouplingCombo(bool modified, HevKrParBase* parameter, ChangeFlags& flags) {
    if (!Is(parameter, BN::CouplingCombo)) {
        return;
    }
    // Read before the mapping: the combo's new value.
    const bool manual = GetInt(BN::CouplingCombo) == 5;
    flags.manualCouplingChosen = manual;
    ApplyCouplingCombo();
    // A dependency update neither touches the operator's coupling nor publishes an undo step; for
    // an automatic mode it only asks for the recompute that the dispatch starts afterwards.
    if (!modified) {
        if (!manual) {
            flags.recomputeRequest = true;
        }
        return;
    }
    RynBlendOperator* op = GetBlendOperator();
    const HevKrRefPtr<HevKrTopObject> chain1 =
        op != nullptr ? op->GetEdgeChain(HevKrWString(BN::Edge1Input), false) : HevKrRefPtr<HevKrTopObject>();
    const HevKrRefPtr<HevKrTopObject> chain2 =
        op != nullptr ? op->GetEdgeChain(HevKrWString(BN::Edge2Input), false) : HevKrRefPtr<HevKrTopObject>();
    if (chain1 && chain2) {
        if (manual) {
            // The manual coupling starts from the automatic one.
            KrxCouplingData data;
            std::vector<KrxCouplingData> list;
            op->ComputeCoupling(chain1, chain2, data, list);
            BindCouplingSupports(chain1, chain2);
            // A negative closing mode means that no closing tools are placed, the same rule as in
            // RecomputeTools.
            if (GetInt(BN::ClosingMode) >= 0) {
                PlaceClosingSupports(chain1, chain2, data);
            }
        } else {
            op->ClearCoupling();
            // The manual elements are cleared before the dispatch reaches its recompute, which
            // then works from the automatic mode.
            flags.recomputeRequest = true;
        }
    }
    PublishUndoStep();
}

// Brings the tools in line with values the operator has changed. The dispatch calls it only for
// unmodified values outside the set-up, and no branch marks an undo step, since the user has done
// nothing here.
void RynUIBlendCtrl::ReactDependencyUpdate(HevKrParBase* parameter) {
    if (parameter == nullptr || Group() == nullptr) {
        return;
    }
    RynBlendOperator* op = GetBlendOperator();
    auto chain = [op](const char16_t* input) {
        return op != nullptr ? op->GetEdgeChain(HevKrWString(input), true) : HevKrRefPtr<HevKrTopObject>();
    };
    if (Is(parameter, BN::CouplingParArray)) {
        const HevKrRefPtr<HevKrTopObject> chain1 = chain(BN::Edge1Input);
        const HevKrRefPtr<HevKrTopObject> chain2 = chain(BN::Edge2Input);
        if (chain1 && chain2) {
            BindCouplingSupports(chain1, chain2);
        }
        return;
    }
    for (int side = 0; side < 2; ++side) {
        const char16_t* closing = kBlendClosingSides[side].closing;
        if (!Is(parameter, closing)) {
            continue;
        }
        if (GetBool(BN::ManualCoupling)) {
            SetVisible(closing, true);
            // Here the point comes from the parameter and is not sent back to the operator, unlike
            // at the end of a drag.
            MoveCornerToolsToClosing(side, BlendInputsPointOf(Group(), closing));
        } else {
            SetVisible(closing, false);
        }
        return;
    }
    // A closing parameter is carried by the operator's list as it is: the
    // operator's application of it changes nothing.
    if (Is(parameter, BN::ClosingParameter1) || Is(parameter, BN::ClosingParameter2)) {
        return;
    }
    if (Is(parameter, BN::Edge1Input) || Is(parameter, BN::Edge2Input) || Is(parameter, BN::ShowCurvatureTools)) {
        UpdateToolVisibilityForChains();
        return;
    }
    if (Is(parameter, BN::OrderDefMode)) {
        UpdateOrderControls();
        return;
    }
    if (Is(parameter, BN::TransactionSuccess)) {
        // Copied now because code -2 of the dispatch resets needsApply, while the trim message
        // handled below still has to know how it stood at this moment.
        m_resultOutdatedCopy = Group()->needsApply;
        return;
    }
    // Depends on the copy taken at the last TransactionSuccess; if nothing was waiting to be
    // applied then, the highlight of the supports stays as it is.
    if (Is(parameter, BN::ResultTrimDone) && m_resultOutdatedCopy) {
        UpdateSupportHighlight(false);
    }
}
