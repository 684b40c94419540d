/*
 * Turns two picks into a distance drawn in the view. OnParameterChanged clears or draws temporary
 * elements according to the changed value and calls Measure once ValidateSelection holds. Measure
 * empties both inputs again, so one pair follows the next without a reset from outside. The two
 * input references are taken from the group in the constructor and may be empty, so they are
 * tested before use.
 */
#include "interaction/controllers/RynUIDistanceCtrl.h"

#include <iterator>

#include "features/other/RynRulerOperator.h"
#include "framework/HevKrColor.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString DsW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kDsLinked[] = {u"Input1", u"Input2", u"DistanceType"};

// Prompt, pick on objects, any type, no candidate marks; the shortcut flag
// keeps the view's mouse with the picking while the input waits.
void SetUpDistanceInput(HevKrParUISelInfo& input, const char16_t* prompt, bool counted, HevKrParUISelReq* request) {
    input.SetPrompt(DsW(prompt));
    input.SetSelectionMode(1, 1, false, 0, false, false);
    input.SetItemMarkingOff(true);
    input.SetExtendedTypes(true);
    input.AddAllowedType(0);
    // The constructor passes true for "Input1" and false for "Input2", so the flag is cleared for
    // the second input alone.
    if (!counted) input.SetSelectionFlag(false);
    input.SetShortcutFlag(true);
    input.SetSelectionRequest(request);
    input.RegisterWithRequest();
}

// The pick point of the input's first item; the origin without one.
Krx3DPoint FirstPickPoint(const HevKrParUISelInfo* input) {
    Krx3DPoint point(0.0, 0.0, 0.0);
    // The count is tested first because index 0 needs at least one item; a null input or an empty
    // one leaves the point at the origin.
    if (input != nullptr && input->GetBRepAccessCount() > 0) input->GetPickPoint(point, 0);
    return point;
}

}  // namespace

const std::vector<const char16_t*>& RynUIDistanceCtrl::GetLinkedNames() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<const char16_t*> names(std::begin(kDsLinked), std::end(kDsLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIDistanceCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Input1", HevKrParKindFeatureInput},
        {u"Input2", HevKrParKindFeatureInput},
        {u"DistanceType", HevKrParKindInt},
    };
    return names;
}

RynUIDistanceCtrl::RynUIDistanceCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynDistance", 11, 26, true);
    for (const char16_t* name : kDsLinked) {
        LinkParameter(operatorList, HevKrWString(name));
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    m_input1 = HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(DsW(u"Input1")).Get()));
    if (m_input1) SetUpDistanceInput(*m_input1, u"SelectInput1", true, GetSelectionRequest());
    m_input2 = HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(DsW(u"Input2")).Get()));
    if (m_input2) SetUpDistanceInput(*m_input2, u"SelectInput2", false, GetSelectionRequest());
}

RynUIDistanceCtrl::~RynUIDistanceCtrl() {
    m_input2.Reset();
    m_input1.Reset();
}

bool RynUIDistanceCtrl::ValidateSelection() {
    // The references are tested before the counts, since && stops at the first failure and an
    // empty reference is then not followed.
    return m_input1 && m_input2 && m_input1->GetBRepAccessCount() > 0 && m_input2->GetBRepAccessCount() > 0;
}

int RynUIDistanceCtrl::DistanceColor() {
    // This light grey stays in force when there are no global options or the colour option is not
    // found.
    HevKrColor color(220, 220, 220);
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        HevKrRefPtr<HevKrParValue> option(options->GetOption(DsW(u"GlobalColorDistances")).Get());
        if (option) HevKrParValueAccess(option).GetColor(color);
    }
    return color.ToPackedRgb();
}

void RynUIDistanceCtrl::Measure(int color) {
    const Krx3DPoint p1 = FirstPickPoint(m_input1.Get());
    Krx3DPoint p2 = FirstPickPoint(m_input2.Get());
    HevKrParUI* group = Group();
    // Type 1 measures from the first pick point to the nearest point of the second object; other
    // values measure between the two pick points.
    if (group->GetInt(DsW(u"DistanceType")) == 1) {
        // The foot on the second object; the pick point stays when the
        // search finds none.
        if (const auto* op = dynamic_cast<const RynDistanceOperator*>(GetBuildOperator())) {
            op->ClosestPointOnSecondInput(p1, p2);
        }
    }
    // The first point is not drawn here, because the "Input1" branch of OnParameterChanged has
    // already shown it.
    p2.ShowTmp(color);
    Krx3DLine(p1, p2).ShowTmp(color);
    // The number stands halfway along the line. For p1 (0, 0, 0) and p2 (30, 40, 0) that is (15,
    // 20, 0), and the number shown is 50.
    const Krx3DPoint middle = (p1 + p2) * 0.5;
    middle.ShowTmpNumber(p1.DistanceTo(p2), color, 1, 4, nullptr, 10.0);
    // The next two picks start a new measurement; what is shown stays until
    // the next first pick.
    m_input1->RemoveAllBRepAccesses();
    m_input2->RemoveAllBRepAccesses();
}

void RynUIDistanceCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        group->SetOkEnabled(true, false);
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    const int color = DistanceColor();
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    // A reference into the parameter, which stays valid because the local reference above holds
    // the parameter until the return.
    const HevKrWString& name = parameter->GetName();
    if (name == DsW(u"Input1")) {
        // The former measurement is cleared before the new point is drawn; in the other order the
        // new point would be removed with it.
        container->RemoveGroup(container->GetCurrentGroup(), false, false);
        if (m_input1 && m_input1->GetBRepAccessCount() > 0) FirstPickPoint(m_input1.Get()).ShowTmp(color);
    } else if (name == DsW(u"DistanceType")) {
        // The second input takes extended types with distance type 0 and drops them for the other
        // types.
        if (m_input2) m_input2->SetExtendedTypes(group->GetInt(name) == 0);
        container->RemoveGroup(container->GetCurrentGroup(), false, false);
        // A change of type abandons a half-finished measurement: the running pick ends, both
        // inputs are emptied, and picking starts again at the first one. With the inputs empty,
        // the ValidateSelection test below fails and nothing is measured.
        if (HevKrParUISelReq* request = GetSelectionRequest()) request->EndSelection();
        if (m_input1) m_input1->RemoveAllBRepAccesses();
        if (m_input2) m_input2->RemoveAllBRepAccesses();
        if (m_input1) m_input1->RequestSelection(false);
    }
    // "Input2" has no branch of its own above; its pick completes the pair here. The order of the
    // two picks does not matter to this test.
    if (ValidateSelection()) Measure(color);
    // Sent after the drawing and the removals, so one notification covers both.
    container->NotifyModified();
}
