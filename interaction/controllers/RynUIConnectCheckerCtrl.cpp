#include "interaction/controllers/RynUIConnectCheckerCtrl.h"

#include <iterator>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString CcW(const char16_t* text) { return HevKrWString(text); }

constexpr double CckDegree = 0.017453292519943295;

const char16_t* const CckLinkedNames[] = {
    u"Input",        u"OneContinuity",         u"Continuity",       u"NumberPoints",
    u"DisplayOption", u"CombDisplay",          u"MaxGap",           u"FeatureVisible",
    u"G0Tolerance",  u"G1Tolerance",           u"G2Tolerance",      u"G3Tolerance",
    u"ResultDeviation", u"ResultNormalDeviation", u"ResultCurvatureDeviation", u"ResultG3Deviation",
    u"ResultCurvatureAbsolute",
};

const char16_t* const CckLookedUpNames[] = {u"GetTolerances"};

struct CcRange {
    const char16_t* name;
    double minimum;
    double maximum;
    double step;
    bool stored;
};

// The level has no range of its own in the check; 0 to 3 keeps a typed
// level to the four the operator knows.
const CcRange CckRanges[] = {
    {u"OneContinuity", -1, -1, -1, true},
    {u"Continuity", 0, 3, 1, true},
    {u"NumberPoints", 5, 100, 1, true},
    {u"DisplayOption", -1, -1, -1, true},
    {u"CombDisplay", -1, -1, -1, true},
    {u"MaxGap", 0.1, 5, 0.1, true},
    {u"G0Tolerance", 0.0001, 10, 0.001, false},
    {u"G1Tolerance", 0.01 * CckDegree, 10 * CckDegree, 0.1 * CckDegree, false},
    {u"G2Tolerance", 0.01, 10, 1, false},
    {u"G3Tolerance", 0.01 * CckDegree, 10 * CckDegree, CckDegree, false},
};

}  // namespace

const std::vector<const char16_t*>& RynUIConnectCheckerCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(CckLinkedNames), std::end(CckLinkedNames));
    return names;
}

const std::vector<const char16_t*>& RynUIConnectCheckerCtrl::GetLookedUpNames() {
    static const std::vector<const char16_t*> names(std::begin(CckLookedUpNames), std::end(CckLookedUpNames));
    return names;
}

const std::vector<RynUIConnectCheckerCtrl::ToleranceOption>& RynUIConnectCheckerCtrl::GetToleranceOptions() {
    static const std::vector<ToleranceOption> options = {
        {u"G0Tolerance", u"PointTolerance"},
        {u"G1Tolerance", u"NewNormalTolerance"},
        {u"G2Tolerance", u"CurvatureContTolerance"},
        {u"G3Tolerance", u"G3ContTolerance"},
    };
    return options;
}

RynUIConnectCheckerCtrl::RynUIConnectCheckerCtrl(HevKrParList* operatorList, bool editMode) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynConnectChecker", 17, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : CckLinkedNames) {
        LinkParameter(operatorList, CcW(name));
    }
    auto getTolerances = HevKrMakeRef<HevKrParUIValue>(CcW(u"GetTolerances"), 0, true);
    getTolerances->SetBool(false);
    AddDialogParameter(HevKrRefPtr<HevKrParBase>(getTolerances.Get()));
    InitDialogParameters(operatorList);
    for (const CcRange& r : CckRanges) {
        HevKrParUIValue* value = FindValue(r.name);
        if (value == nullptr) {
            continue;
        }
        if (r.step > 0) {
            value->SetMinimum(r.minimum);
            value->SetMaximum(r.maximum);
            value->SetStepSize(r.step);
        }
        if (r.stored) {
            value->SetDisplayHint(2);
        }
    }
    if (!editMode) {
        ApplyGlobalTolerances();
    }
    UpdateGetTolerancesEnabled();
    m_input = HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(CcW(u"Input")).Get()));
    if (m_input) {
        m_input->SetPrompt(CcW(u"SelectInput"));
        m_input->SetSelectionMode(1, 0, m_input->GetCountReportFlag(), 0, false, m_input->IsMultiplePick());
        m_input->SetAllowedType(6);
        m_input->AddAllowedType(3);
        m_input->SetItemMarkingOff(true);
        m_input->SetSelectionFlag(false);
        m_input->SetShortcutFlag(true);
        m_input->SetSelectionRequest(GetSelectionRequest());
        m_input->RegisterWithRequest();
    }
    m_oneContinuity = HevKrRefPtr<HevKrParUIValue>(FindValue(u"OneContinuity"));
    m_continuity = HevKrRefPtr<HevKrParUIValue>(FindValue(u"Continuity"));
    m_numberPoints = HevKrRefPtr<HevKrParUIValue>(FindValue(u"NumberPoints"));
    m_displayOption = HevKrRefPtr<HevKrParUIValue>(FindValue(u"DisplayOption"));
    m_combDisplay = HevKrRefPtr<HevKrParUIValue>(FindValue(u"CombDisplay"));
    m_maxGap = HevKrRefPtr<HevKrParUIValue>(FindValue(u"MaxGap"));
    // The largest gap is a distance: shown in the document's length unit,
    // as every other tolerance of the dialog.
    if (m_maxGap) m_maxGap->SetMagnitude(4);
    group->storeSettings = true;
}

RynUIConnectCheckerCtrl::~RynUIConnectCheckerCtrl() {
    m_maxGap.Reset();
    m_combDisplay.Reset();
    m_displayOption.Reset();
    m_numberPoints.Reset();
    m_continuity.Reset();
    m_oneContinuity.Reset();
    m_input.Reset();
}

HevKrParUIValue* RynUIConnectCheckerCtrl::FindValue(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(CcW(name)).Get()) : nullptr;
}

bool RynUIConnectCheckerCtrl::InputHoldsObjects() const { return m_input && m_input->GetBRepAccessCount() > 0; }

void RynUIConnectCheckerCtrl::ApplyGlobalTolerances() {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) {
        return;
    }
    for (const ToleranceOption& level : GetToleranceOptions()) {
        const HevKrRefPtr<HevKrParUIValue> option = options->GetOption(CcW(level.option));
        HevKrParUIValue* tolerance = FindValue(level.tolerance);
        if (option && tolerance != nullptr) {
            tolerance->SetDouble(option->GetDouble());
        }
    }
}

void RynUIConnectCheckerCtrl::UpdateGetTolerancesEnabled() {
    HevKrParUIValue* button = FindValue(u"GetTolerances");
    if (button == nullptr) {
        return;
    }
    bool allEqual = false;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        allEqual = true;
        for (const ToleranceOption& level : GetToleranceOptions()) {
            const HevKrRefPtr<HevKrParUIValue> option = options->GetOption(CcW(level.option));
            const HevKrParUIValue* tolerance = FindValue(level.tolerance);
            if (!option || tolerance == nullptr || !(tolerance->GetDouble() == option->GetDouble())) {
                allEqual = false;
                break;
            }
        }
    }
    button->SetEnabled(!allEqual);
}

void RynUIConnectCheckerCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr || !changed) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        group->needsApply = false;
        group->SetPreviewEnabled(true, false);
        group->SetOkEnabled(true, false);
        if (m_input && !InputHoldsObjects()) {
            m_input->RequestSelection(false);
        }
        return;
    }
    if (idOrCode < 0) {
        return;
    }
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(idOrCode, parameter, -1);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    if (name == CcW(u"Input")) {
        if (InputHoldsObjects() && GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
    } else if (name == CcW(u"GetTolerances")) {
        ApplyGlobalTolerances();
        UpdateGetTolerancesEnabled();
    } else {
        for (const ToleranceOption& level : GetToleranceOptions()) {
            if (name == CcW(level.tolerance)) {
                UpdateGetTolerancesEnabled();
                break;
            }
        }
    }
    // The check runs again for every change.
    MarkUndoStep(nullptr);
}
