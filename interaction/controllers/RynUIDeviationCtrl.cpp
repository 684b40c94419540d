/*
 * Runs the deviation dialog by sorting each change into one of two paths. Changes of the inputs,
 * counts, directions and normal direction ask for a new computation through MarkUndoStep, while
 * scale, labels, display mode and colours go to OnDisplayChange, which only has the operator
 * redraw. ValidateSelection stands between the picks and the computation and may itself exchange
 * the contents of the two inputs, so it has to run before either is taken as final. The
 * constructor links the values first, then caches references to them, and the other methods rely
 * on those references.
 */
#include "interaction/controllers/RynUIDeviationCtrl.h"
#include "interaction/controllers/RynChangedParameter.h"

#include <iterator>

#include "features/other/RynDeviationOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

namespace {

// SwapInput is linked like the others but is never set up for picking; it serves as the holding
// place while the two inputs change places.
const char16_t* const kDeviationLinkedNames[] = {
    u"Input",        u"Reference",      u"SwapInput",       u"NumberGraphs",  u"NumberPoints",
    u"DirectionU",   u"DirectionV",     u"NormalDirection", u"ShowMin",       u"ShowMax",
    u"IndColor",     u"DeviationColor", u"IndividualColor", u"ScalingFactor", u"DisplayMode",
    u"FeatureVisible",
};

// FeatureVisible is linked but missing here, as the controller does not reach it by name. A kind
// listed here has to fit the way the value is read.
const RynLookedUpName kDeviationLookedUpNames[] = {
    {u"Input", HevKrParKindFeatureInput},         {u"Reference", HevKrParKindFeatureInput},
    {u"SwapInput", HevKrParKindFeatureInput},     {u"NumberGraphs", HevKrParKindInt},
    {u"NumberPoints", HevKrParKindInt},        {u"DirectionU", HevKrParKindBool},
    {u"DirectionV", HevKrParKindBool},         {u"NormalDirection", HevKrParKindBool},
    {u"ShowMin", HevKrParKindBool},            {u"ShowMax", HevKrParKindBool},
    {u"IndColor", HevKrParKindBool},           {u"DeviationColor", HevKrParKindInts},
    {u"IndividualColor", HevKrParKindInts},  {u"ScalingFactor", HevKrParKindDouble},
    {u"DisplayMode", HevKrParKindInt},
};

HevKrWString DeviationCtrlW(const char16_t* text) { return HevKrWString(text); }

}  // namespace

const std::vector<const char16_t*>& RynUIDeviationCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kDeviationLinkedNames),
                                                    std::end(kDeviationLinkedNames));
    return names;
}

const std::vector<RynLookedUpName>& RynUIDeviationCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names(std::begin(kDeviationLookedUpNames),
                                                     std::end(kDeviationLookedUpNames));
    return names;
}

RynUIDeviationCtrl::RynUIDeviationCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynDeviation", 12, 26, true);
    HevKrParUI* group = Group();
    // Linking puts the values into the group, so the lookups further down depend on this loop
    // having run.
    for (const char16_t* name : kDeviationLinkedNames) {
        LinkParameter(operatorList, DeviationCtrlW(name));
    }
    InitDialogParameters(operatorList);
    const auto uiValue = [group](const char16_t* name) {
        HevKrRefPtr<HevKrParUIValue> value;
        group->FindUIValue(DeviationCtrlW(name), value);
        return value;
    };
    // The cast gives null for a parameter that is no selection input, which is why each cached
    // input is tested before use.
    const auto selection = [group](const char16_t* name) {
        return HevKrRefPtr<HevKrParUISelInfo>(
            dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(DeviationCtrlW(name)).Get()));
    };
    m_input = selection(u"Input");
    m_reference = selection(u"Reference");
    m_numberGraphs = uiValue(u"NumberGraphs");
    m_numberPoints = uiValue(u"NumberPoints");
    m_showMin = uiValue(u"ShowMin");
    m_showMax = uiValue(u"ShowMax");
    m_normalDirection = uiValue(u"NormalDirection");
    m_indColor = uiValue(u"IndColor");
    m_scalingFactor = uiValue(u"ScalingFactor");
    m_displayMode = uiValue(u"DisplayMode");

    // Ranges, and the values kept in the dialog's settings file.
    if (m_numberGraphs) {
        m_numberGraphs->SetMinMax(1, 100, 1);
        m_numberGraphs->SetDisplayHint(2);
    }
    if (m_numberPoints) {
        m_numberPoints->SetMinMax(5, 100, 1);
        m_numberPoints->SetDisplayHint(2);
    }
    // The lower bound is tiny but above zero, so the teeth can be made very short without losing
    // their length altogether. No settings hint is given for the scale.
    if (m_scalingFactor) {
        m_scalingFactor->SetMinMax(1e-6, 1000, 1);
    }
    for (HevKrParUIValue* stored : {m_normalDirection.Get(), m_showMin.Get(), m_showMax.Get(), m_displayMode.Get()}) {
        if (stored != nullptr) {
            stored->SetDisplayHint(2);
        }
    }

    // The two selection inputs.
    bool multipleSelection = false;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        options->GetBool(u"MultipleSelection", multipleSelection);
    }
    if (m_input) {
        m_input->SetPrompt(DeviationCtrlW(u"SelectInput"));
        m_input->SetSelectionMode(1, 1, false, 0, false, false);
        m_input->SetAllowedType(HevKrSelectEdge);
        m_input->AddAllowedType(HevKrSelectCurve);
        m_input->AddAllowedType(HevKrSelectSurface);
    }
    // The reference may hold several objects and also accepts meshes, which the input does not
    // offer.
    if (m_reference) {
        m_reference->SetPrompt(DeviationCtrlW(u"SelectReference"));
        m_reference->SetSelectionMode(1, 0, false, 0, multipleSelection, false);
        m_reference->SetAllowedType(HevKrSelectEdge);
        m_reference->AddAllowedType(HevKrSelectCurve);
        m_reference->AddAllowedType(HevKrSelectSurface);
        m_reference->AddAllowedType(HevKrSelectMesh);
    }
    // Set-up common to both inputs. The request has to be set before RegisterWithRequest, which
    // depends on it.
    for (HevKrParUISelInfo* input : {m_input.Get(), m_reference.Get()}) {
        if (input == nullptr) {
            continue;
        }
        input->SetItemMarkingOff(true);
        input->SetSelectionFlag(true);
        input->SetShortcutFlag(true);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
    group->storeSettings = true;
}

RynUIDeviationCtrl::~RynUIDeviationCtrl() {
    m_input.Reset();
    m_reference.Reset();
    m_numberGraphs.Reset();
    m_numberPoints.Reset();
    m_showMin.Reset();
    m_showMax.Reset();
    m_normalDirection.Reset();
    m_indColor.Reset();
    m_scalingFactor.Reset();
    m_displayMode.Reset();
}

// Gives null both without an operator and with one of another type, so callers simply skip their
// operator work. The type test comes first because the static cast checks nothing itself.
RynDeviationOperator* RynUIDeviationCtrl::DeviationOperator() const {
    HevKrBuildOperator* op = GetBuildOperator();
    return op != nullptr && HevKrIsA<RynDeviationOperator>(op) ? static_cast<RynDeviationOperator*>(op) : nullptr;
}

// Looks at the first object only. The answer is -1 for a missing or empty input and for an object
// that is no body; ValidateSelection uses 1 for a curve and 2 for a surface.
int RynUIDeviationCtrl::ObjectKind(const HevKrParUISelInfo* input) {
    if (input == nullptr || input->GetBRepAccessCount() == 0) {
        return -1;
    }
    const HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    return body != nullptr ? body->GetDimensionKind() : -1;
}

// More than a question: it can reorder the inputs. A second call does not swap back, because the
// kinds then stand as 1 and 2, not 2 and 1.
bool RynUIDeviationCtrl::ValidateSelection() {
    HevKrParUI* group = Group();
    if (group == nullptr || !m_input || !m_reference) {
        return false;
    }
    HevKrRefPtr<HevKrParUISelInfo> swap(
        dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(DeviationCtrlW(u"SwapInput")).Get()));
    // With one surface as input and one curve as reference, the swap leaves one object on each
    // side and the answer is true. With three curves as reference, the input ends up with three
    // objects and the answer is false.
    if (swap && m_input->GetBRepAccessCount() == 1 && m_reference->GetBRepAccessCount() > 0 &&
        ObjectKind(m_input.Get()) == 2 && ObjectKind(m_reference.Get()) == 1) {
        // The holding place must be filled first, as the next copy overwrites the input. The group
        // is told only after all three copies, so listeners never see a half-done exchange.
        swap->CopyItemsFrom(m_input.Get());
        m_input->CopyItemsFrom(m_reference.Get());
        m_reference->CopyItemsFrom(swap.Get());
        HevKrRefPtr<HevKrParUI> hold(group);
        group->PublishModify();
    }
    // Judged on the inputs as they now stand: several reference curves of a
    // surface come over as several inputs, which is no valid deviation.
    return m_input->GetBRepAccessCount() == 1 && m_reference->GetBRepAccessCount() > 0;
}

void RynUIDeviationCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    // This code names no parameter. It brings the dialog to its starting state: global colour
    // applied, preview and OK offered, and picking started if the input is still empty.
    if (idOrCode == -1) {
        if (RynDeviationOperator* op = DeviationOperator()) {
            op->ApplyGlobalDeviationColor();
        }
        group->SetPreviewEnabled(true, false);
        group->SetOkEnabled(true, false);
        if (m_input && m_input->GetBRepAccessCount() == 0) {
            m_input->RequestSelection(false);
        }
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString name = parameter->GetName();
    const auto is = [&name](const char16_t* other) { return name == DeviationCtrlW(other); };
    if (is(u"Input")) {
        // An emptied input starts nothing. A filled one moves picking on to the reference whether
        // or not the pair is complete: picking a surface first fails the check for want of a
        // reference, yet the reference is asked for next.
        if (m_input && m_input->GetBRepAccessCount() > 0) {
            if (ValidateSelection()) {
                MarkUndoStep();
            }
            if (m_reference) {
                m_reference->RequestSelection(false);
            }
        }
    } else if (is(u"Reference")) {
        // Picking ends only once the pair is valid; until then the request stays open for further
        // picks.
        if (ValidateSelection()) {
            MarkUndoStep();
            if (GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
        }
    } else if (is(u"NumberGraphs") || is(u"NumberPoints")) {
        // The dialog offers the number of points only; the graphs follow.
        group->SetInt(DeviationCtrlW(u"NumberGraphs"), group->GetInt(DeviationCtrlW(u"NumberPoints")));
        MarkUndoStep();
    } else if (is(u"DirectionU") || is(u"DirectionV")) {
        // Switching one direction off turns the other on, so the lines never vanish altogether.
        // With U on and V off, turning U off leaves V on.
        if (!group->GetBool(name)) {
            group->SetBool(DeviationCtrlW(is(u"DirectionU") ? u"DirectionV" : u"DirectionU"), true);
        }
        MarkUndoStep();
    } else if (is(u"NormalDirection")) {
        MarkUndoStep();
    } else if (is(u"ScalingFactor") || is(u"ShowMin") || is(u"ShowMax") || is(u"DisplayMode") || is(u"IndColor") ||
               is(u"DeviationColor")) {
        // No MarkUndoStep on this path: the computed distances stay as they are and only their
        // drawing changes.
        OnDisplayChange(name);
    }
}

void RynUIDeviationCtrl::OnDisplayChange(const HevKrWString& changed) {
    // Colours are brought into step before the redraw, so that it already shows the new one.
    const bool colour = RynSyncCombColour(Group(), changed.GetData(), u"DeviationColor");
    if (RynDeviationOperator* op = DeviationOperator()) {
        // The extra reference keeps the operator alive through the redraw and the notice that may
        // follow it.
        HevKrRefPtr<HevKrBuildOperator> held(op);
        op->UpdateDisplay();
        if (colour) {
            op->PublishColorChange();
        }
    }
}
