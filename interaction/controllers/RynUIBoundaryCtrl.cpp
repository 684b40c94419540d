/*
 * Runs the dialog for picking one boundary, with its propagation, tolerances and reference point.
 * The constructor builds the parameter group, links it to the operator's list and sets up ranges
 * and selection. After that, control enters through OnParameterChanged, which refreshes the
 * displayed reference point when needed and enables preview and OK only while exactly one boundary
 * is selected. The reference point is stored on a new pick and merely read back otherwise.
 */
#include "interaction/controllers/RynUIBoundaryCtrl.h"

#include <iterator>

#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

namespace {

HevKrWString BdW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kBdLinked[] = {u"BoundarySelection", u"Propagation", u"ReferencePoint", u"GapTolerance",
                                     u"AngleTolerance"};

// Palette colour of the reference point.
constexpr int kReferencePointColor = 10;
// Surfaces, breps, meshes and point clouds.
constexpr int kSurfaceDimension = 2;

}  // namespace

// The list is built once on first use, so the returned reference stays valid between calls.
const std::vector<const char16_t*>& RynUIBoundaryCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kBdLinked), std::end(kBdLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIBoundaryCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"BoundarySelection", HevKrParKindFeatureInput},
        {u"ReferencePoint", HevKrParKindPoint},
        {u"Propagation", HevKrParKindInt},
        {u"GapTolerance", HevKrParKindDouble},
        {u"AngleTolerance", HevKrParKindDouble},
    };
    return names;
}

RynUIBoundaryCtrl::RynUIBoundaryCtrl(HevKrParList* operatorList) {
    // The group has to exist before the loop below can link parameters into it, and the lookups
    // further down need the linked parameters in turn.
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynBoundaryCmd", 14, 26, true);
    for (const char16_t* name : kBdLinked) {
        LinkParameter(operatorList, HevKrWString(name));
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    group->storeSettings = true;
    for (const char16_t* name : {u"Propagation", u"GapTolerance", u"AngleTolerance"}) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(BdW(name)).Get())) {
            value->SetDisplayHint(2);
        }
    }
    if (auto* gap = dynamic_cast<HevKrParUIValue*>(group->FindParameter(BdW(u"GapTolerance")).Get())) {
        gap->SetMinMax(0.001, 10.0, 0.01);
    }
    if (auto* angle = dynamic_cast<HevKrParUIValue*>(group->FindParameter(BdW(u"AngleTolerance")).Get())) {
        // The limits are in radians: 0.01 degrees to 10 degrees, with 1 degree as the third value.
        angle->SetMinMax(0.00017453292519943296, 0.17453292519943295, 0.017453292519943295);
    }
    if (auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(BdW(u"BoundarySelection")).Get())) {
        input->SetPrompt(BdW(u"BoundarySelection"));
        input->SetSelectionMode(1, 1, false, 0, false, false);
        input->SetAllowedType(6);
        input->AddAllowedType(4);
        input->SetSelectionRequest(GetSelectionRequest());
        // Registration comes after the request and the allowed types have been set on the input.
        input->RegisterWithRequest();
    }
}

RynUIBoundaryCtrl::~RynUIBoundaryCtrl() = default;

bool RynUIBoundaryCtrl::ValidateSelection() {
    HevKrParUI* group = Group();
    const auto* input =
        group != nullptr ? dynamic_cast<const HevKrFeatureInput*>(group->FindParameter(BdW(u"BoundarySelection")).Get())
                         : nullptr;
    return input != nullptr && input->GetBRepAccessCount() == 1;
}

void RynUIBoundaryCtrl::ShowReferencePoint(bool fromPick) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    // The old point is removed before the checks, so an empty selection or an edge leaves no stale
    // point on screen.
    container->RemoveGroup(GetCommandId(), false, false);
    HevKrParUI* group = Group();
    auto* input =
        group != nullptr ? dynamic_cast<HevKrFeatureInput*>(group->FindParameter(BdW(u"BoundarySelection")).Get())
                         : nullptr;
    if (input == nullptr || input->GetBRepAccessCount() != 1) {
        return;
    }
    input->SetChainSettings(0, 0.01, 0.017453292519943295);
    const HevKrRefPtr<HevKrTopObject> top = input->GetTopObject(0);
    const auto* body = dynamic_cast<const HevKrTopBody*>(top.Get());
    if (body == nullptr || body->GetDimensionKind() != kSurfaceDimension) {
        // An edge or a curve: no reference point.
        return;
    }
    HevKrParValueAccess access(group, BdW(u"ReferencePoint"));
    Krx3DPoint point;
    // A new pick overwrites the stored reference point. Without one the stored point is only read,
    // so opening an existing boundary does not move it.
    if (fromPick) {
        input->GetPickPoint(point, 0);
        access.SetPoint(point);
    } else {
        access.GetPoint(point);
    }
    point.ShowTmp(kReferencePointColor);
    container->NotifyModified();
}

void RynUIBoundaryCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // This reference keeps the group alive until the method returns, even if a handler called
    // below releases it elsewhere.
    HevKrRefPtr<HevKrParUI> hold(group);
    // Code -1 refers to no single parameter: the display and buttons are brought up to date and no
    // undo step is marked.
    if (idOrCode == -1) {
        // An edited boundary shows its stored point.
        ShowReferencePoint(false);
        const bool valid = ValidateSelection();
        group->SetPreviewEnabled(valid, false);
        group->SetOkEnabled(valid, false);
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    // Only a change of the boundary itself stores a new pick point; editing a tolerance must not
    // replace the reference point.
    if (parameter->GetName() == BdW(u"BoundarySelection")) ShowReferencePoint(true);
    const bool valid = ValidateSelection();
    group->SetPreviewEnabled(valid, false);
    group->SetOkEnabled(valid, false);
    // A change that leaves the selection invalid gets no undo step of its own here.
    if (valid) MarkUndoStep();
}
