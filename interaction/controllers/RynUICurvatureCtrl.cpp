/*
 * Links the curvature analysis operator's values into a dialog group and turns their changes into
 * a recalculation or a mere redraw. OnParameterChanged sets the dialog up when it opens and
 * afterwards sorts changes by name: those that affect the analysis mark an undo step, while those
 * that affect only its look go to OnDisplayChange. The visible "ScalingFactor" stands for two
 * stored factors, one for each of the "AddOnMode" values 0 and 1. ApplyCombModeScale loads it from
 * the factor of the current mode and OnDisplayChange saves it back, so the two must stay mirror
 * images.
 */
#include "interaction/controllers/RynUICurvatureCtrl.h"
#include "interaction/controllers/RynChangedParameter.h"

#include <iterator>

#include "features/other/RynCurvatureOperator.h"
#include "framework/HevKrParUIValue.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// "FeatureVisible" is linked like the others but is absent from the table below, as no code here
// looks it up.
const char16_t* const kCurvatureLinkedNames[] = {
    u"Input",           u"Type",           u"NumberGraphs",        u"NumberPoints",
    u"DirectionU",      u"DirectionV",     u"Invert",              u"AddOnMode",
    u"IndColor",        u"CurvatureColor", u"IndividualColor",     u"SuggestScale",
    u"ScalingFactor",   u"RadiusScalingFactor",                    u"CurvatureScalingFactor",
    u"DisplayMode",     u"FeatureVisible",
};

const RynLookedUpName kCurvatureLookedUpNames[] = {
    {u"Input", HevKrParKindFeatureInput},
    {u"Type", HevKrParKindInt},
    {u"NumberGraphs", HevKrParKindInt},
    {u"NumberPoints", HevKrParKindInt},
    {u"DirectionU", HevKrParKindBool},
    {u"DirectionV", HevKrParKindBool},
    {u"Invert", HevKrParKindBool},
    {u"AddOnMode", HevKrParKindInt},
    {u"IndColor", HevKrParKindBool},
    {u"CurvatureColor", HevKrParKindInts},
    {u"IndividualColor", HevKrParKindInts},
    {u"SuggestScale", HevKrParKindBool},
    {u"ScalingFactor", HevKrParKindDouble},
    {u"RadiusScalingFactor", HevKrParKindDouble},
    {u"CurvatureScalingFactor", HevKrParKindDouble},
    {u"DisplayMode", HevKrParKindInt},
};

HevKrWString CurvatureCtrlW(const char16_t* text) { return HevKrWString(text); }

}  // namespace

const std::vector<const char16_t*>& RynUICurvatureCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kCurvatureLinkedNames),
                                                    std::end(kCurvatureLinkedNames));
    return names;
}

const std::vector<RynLookedUpName>& RynUICurvatureCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names(std::begin(kCurvatureLookedUpNames),
                                                     std::end(kCurvatureLookedUpNames));
    return names;
}

// The values must be linked and initialised before they are looked up, because the members set
// below keep references to what the group holds at that point.
RynUICurvatureCtrl::RynUICurvatureCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynCurvature", 12, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kCurvatureLinkedNames) {
        LinkParameter(operatorList, CurvatureCtrlW(name));
    }
    InitDialogParameters(operatorList);
    // Gives an empty reference when the group has no such UI value, which is why the members are
    // tested before use.
    const auto uiValue = [group](const char16_t* name) {
        HevKrRefPtr<HevKrParUIValue> value;
        group->FindUIValue(CurvatureCtrlW(name), value);
        return value;
    };
    m_input = HevKrRefPtr<HevKrParUISelInfo>(
        dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(CurvatureCtrlW(u"Input")).Get()));
    m_type = uiValue(u"Type");
    m_numberGraphs = uiValue(u"NumberGraphs");
    m_numberPoints = uiValue(u"NumberPoints");
    m_invert = uiValue(u"Invert");
    m_indColor = uiValue(u"IndColor");
    m_radiusScalingFactor = uiValue(u"RadiusScalingFactor");
    m_curvatureScalingFactor = uiValue(u"CurvatureScalingFactor");
    m_scalingFactor = uiValue(u"ScalingFactor");
    m_addOnMode = uiValue(u"AddOnMode");
    m_displayMode = uiValue(u"DisplayMode");

    // Ranges, and the values kept in the dialog's settings file.
    if (m_numberGraphs) {
        m_numberGraphs->SetMinMax(1, 100, 1);
    }
    if (m_numberPoints) {
        m_numberPoints->SetMinMax(5, 100, 1);
    }
    if (m_scalingFactor) {
        // The lower limit keeps the scale above zero. The step of 1000 is only a start value:
        // ApplyCombModeScale sets the step that suits the mode.
        m_scalingFactor->SetMinMax(1e-6, 1e10, 1000);
    }
    // "ScalingFactor" is not in this list; it is filled again from the radius or curvature factor,
    // which are, when the dialog opens.
    for (HevKrParUIValue* stored : {m_type.Get(), m_numberGraphs.Get(), m_numberPoints.Get(), m_addOnMode.Get(),
                                    m_radiusScalingFactor.Get(), m_curvatureScalingFactor.Get(),
                                    m_displayMode.Get()}) {
        if (stored != nullptr) {
            stored->SetDisplayHint(2);
        }
    }

    if (m_input) {
        m_input->SetPrompt(CurvatureCtrlW(u"SelectInput"));
        m_input->SetSelectionMode(1, 0, false, 0, false, false);
        // A surface, a curve or an edge can be analysed; the first call sets the accepted type and
        // the next two add to it.
        m_input->SetAllowedType(HevKrSelectSurface);
        m_input->AddAllowedType(HevKrSelectCurve);
        m_input->AddAllowedType(HevKrSelectEdge);
        m_input->SetItemMarkingOff(true);
        m_input->SetSelectionFlag(false);
        m_input->SetShortcutFlag(true);
        m_input->SetSelectionRequest(GetSelectionRequest());
        m_input->RegisterWithRequest();
    }
    group->storeSettings = true;
}

RynUICurvatureCtrl::~RynUICurvatureCtrl() {
    m_input.Reset();
    m_type.Reset();
    m_numberGraphs.Reset();
    m_numberPoints.Reset();
    m_invert.Reset();
    m_indColor.Reset();
    m_radiusScalingFactor.Reset();
    m_curvatureScalingFactor.Reset();
    m_scalingFactor.Reset();
    m_addOnMode.Reset();
    m_displayMode.Reset();
}

// The type is checked before the static cast, so the result is null without an operator or with
// one of another type.
RynCurvatureOperator* RynUICurvatureCtrl::CurvatureOperator() const {
    HevKrBuildOperator* op = GetBuildOperator();
    return op != nullptr && HevKrIsA<RynCurvatureOperator>(op) ? static_cast<RynCurvatureOperator*>(op) : nullptr;
}

// Loads the visible scale from the factor of the current mode, with a step to match its size. With
// a curvature factor of 5000 and a radius factor of 0.5, changing from mode 0 to 1 shows 0.5 with
// steps of 0.01, and changing back shows 5000 with steps of 1000. Other modes leave the scale
// alone.
void RynUICurvatureCtrl::ApplyCombModeScale() {
    if (!m_addOnMode || !m_scalingFactor) {
        return;
    }
    const int mode = m_addOnMode->GetInt();
    if (mode == 0 && m_curvatureScalingFactor) {
        m_scalingFactor->SetDouble(m_curvatureScalingFactor->GetDouble());
        m_scalingFactor->SetStepSize(1000);
    } else if (mode == 1 && m_radiusScalingFactor) {
        m_scalingFactor->SetDouble(m_radiusScalingFactor->GetDouble());
        m_scalingFactor->SetStepSize(0.01);
    }
}

void RynUICurvatureCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    // The code -1 stands for the opening of the dialog and not for a parameter, so it is handled
    // before the lookup by id.
    if (idOrCode == -1) {
        // The scale and colour are set before the undo step below, so that the first display
        // already uses them.
        ApplyCombModeScale();
        if (RynCurvatureOperator* op = CurvatureOperator()) {
            op->ApplyGlobalCurvatureColor();
        }
        group->SetPreviewEnabled(true, false);
        group->SetOkEnabled(true, false);
        // Opened on a selection, the analysis shows at once.
        MarkUndoStep();
        // With nothing selected yet the user is asked for the input straight away.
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
    const auto is = [&name](const char16_t* other) { return name == CurvatureCtrlW(other); };
    if (is(u"Input")) {
        MarkUndoStep();
        // A filled input completes the selection, while an emptied one leaves the request open for
        // another pick.
        if (m_input && m_input->GetBRepAccessCount() > 0 && GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
    } else if (is(u"Type") || is(u"SuggestScale")) {
        // A push value: every change asks the operator for a suggestion.
        group->SetBool(CurvatureCtrlW(u"SuggestScale"), true);
        MarkUndoStep();
    } else if (is(u"NumberGraphs") || is(u"NumberPoints")) {
        MarkUndoStep();
    } else if (is(u"DirectionU") || is(u"DirectionV")) {
        // At least one direction stays on: switching U off while V is off turns V on, and the
        // reverse. If the other direction is already on, setting it again changes nothing.
        if (!group->GetBool(name)) {
            group->SetBool(CurvatureCtrlW(is(u"DirectionU") ? u"DirectionV" : u"DirectionU"), true);
        }
        MarkUndoStep();
    } else if (is(u"AddOnMode")) {
        // The scale is exchanged before the undo step, so the new mode is never shown with the
        // other mode's factor.
        ApplyCombModeScale();
        MarkUndoStep();
    } else if (is(u"ScalingFactor") || is(u"Invert") || is(u"DisplayMode") || is(u"IndColor") ||
               is(u"CurvatureColor")) {
        OnDisplayChange(name);
    }
}

void RynUICurvatureCtrl::OnDisplayChange(const HevKrWString& changed) {
    // The colour values are brought into line first, so this happens even when there is no
    // operator to redraw.
    const bool colour = RynSyncCombColour(Group(), changed.GetData(), u"CurvatureColor");
    RynCurvatureOperator* op = CurvatureOperator();
    if (op == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrBuildOperator> held(op);
    if (m_addOnMode && m_scalingFactor) {
        const int mode = m_addOnMode->GetInt();
        // Saves the visible scale to the current mode's factor; without this a typed scale would
        // be lost at the next change of mode. For the other display values it merely stores the
        // same number again.
        if (mode == 0 && m_curvatureScalingFactor) {
            m_curvatureScalingFactor->SetDouble(m_scalingFactor->GetDouble());
        } else if (mode == 1 && m_radiusScalingFactor) {
            m_radiusScalingFactor->SetDouble(m_scalingFactor->GetDouble());
        }
    }
    // The display is refreshed directly and no undo step is marked here, unlike for the changes
    // that affect the analysis itself.
    op->UpdateDisplay();
    // The colour is announced only when the synchronisation above reported a colour change, and
    // after the display has been updated.
    if (colour) {
        op->PublishColorChange();
    }
}
