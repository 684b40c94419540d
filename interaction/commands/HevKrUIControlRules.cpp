// The rules that keep tolerance, overcrowning and approximation values of a
// dialog consistent with each other; shared by the surface-feature
// controllers.
#include <array>
#include <cmath>
#include <utility>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIControl.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

const HevKrWString kApproxTolerance(u"ApproxTolerance");
const HevKrWString kSegmentTolerance(u"SegmentTolerance");
const HevKrWString kGetTolerances(u"GetTolerances");
const HevKrWString kChecked(u"OvercrowningChecked");
const HevKrWString kLengthEqual(u"OvercrowningLengthEqual");
const HevKrWString kLength(u"OvercrowningLength");
const HevKrWString kLength2(u"OvercrowningLength2");
const HevKrWString kType(u"OvercrowningType");
const HevKrWString kInvert(u"OvercrowningInvert");
const HevKrWString kOrder(u"OvercrowningOrder");
const HevKrWString kSegmentation(u"Segmentation");
const HevKrWString kParametrisation(u"Parametrisierung");
const HevKrWString kOrderDefMode(u"OrderDefMode");
const HevKrWString kApproxOrder(u"ApproxOrder");
const HevKrWString kNormalTolerance(u"NewNormalTolerance");

// Magnitudes of the overcrowning lengths.
constexpr int kLengthMagnitude = 4;
constexpr int kPercentMagnitude = 6;

int OrderOf(bool checked, bool equal) { return checked ? (equal ? 0 : 1) : 99; }

// The dialog's tolerances, each with the global option it may take over.
std::array<std::pair<HevKrWString, HevKrWString>, 3> TolerancePairs(const HevKrWString& normalName) {
    return {{
        {kApproxTolerance, HevKrWString(u"GlobalPointTolPar")},
        {normalName, HevKrWString(u"GlobalNormalTolPar")},
        {kSegmentTolerance, HevKrWString(u"GlobalWidthTolPar")},
    }};
}

}  // namespace

void HevKrUIControl::UpdateToleranceButton(const HevKrWString& normalName) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const std::array<std::pair<HevKrWString, HevKrWString>, 3> pairs = TolerancePairs(normalName);
    bool unequal = false;
    for (const auto& pair : pairs) {
        const HevKrRefPtr<HevKrParValue> dialog = group->GetValue(pair.first);
        const HevKrRefPtr<HevKrParValue> global = group->GetValue(pair.second);
        if (!dialog || !global) {
            continue;
        }
        // NaN compares unequal: such a tolerance is worth replacing.
        if (!(std::fabs(dialog->GetDouble() - global->GetDouble()) < 1e-8)) {
            unequal = true;
            break;
        }
    }
    HevKrRefPtr<HevKrParUIValue> button;
    group->FindUIValue(kGetTolerances, button, -1);
    if (button) {
        button->SetEnabled(unequal, true);
    }
}

void HevKrUIControl::ApplyGlobalTolerances(const HevKrWString& normalName) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const std::array<std::pair<HevKrWString, HevKrWString>, 3> pairs = TolerancePairs(normalName);
    for (const auto& pair : pairs) {
        const HevKrRefPtr<HevKrParValue> dialog = group->GetValue(pair.first);
        const HevKrRefPtr<HevKrParValue> global = group->GetValue(pair.second);
        if (dialog && global) {
            dialog->SetDouble(global->GetDouble());
        }
    }
    UpdateToleranceButton(normalName);
}

void HevKrUIControl::InitOvercrowning(HevKrParList* operatorList) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    for (const HevKrWString* name : {&kChecked, &kLengthEqual, &kLength, &kLength2, &kType}) {
        LinkParameter(operatorList, *name);
    }
    // A new bool value starts on; the invert switch starts off.
    const auto invert = HevKrMakeRef<HevKrParUIValue>(kInvert, 0, true);
    invert->SetBool(false);
    group->AddParameter(invert);
    const auto order = HevKrMakeRef<HevKrParUIValue>(kOrder, 1, true);
    order->SetInt(OrderOf(group->GetBool(kChecked), group->GetBool(kLengthEqual)));
    group->AddParameter(order);
    group->SetRange(kLength, -10000.0, 10000.0, 1.0);
    group->SetRange(kLength2, -10000.0, 10000.0, 1.0);
}

void HevKrUIControl::OvercrowningOrderFromSwitches() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    group->SetInt(kOrder, OrderOf(group->GetBool(kChecked), group->GetBool(kLengthEqual)));
    UpdateOvercrowningEnabled();
    UpdateOvercrowningUnits();
}

void HevKrUIControl::OvercrowningSwitchesFromOrder() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const int order = group->GetInt(kOrder);
    if (order == 0) {
        group->SetBool(kChecked, true);
        group->SetBool(kLengthEqual, true);
    } else if (order == 1) {
        group->SetBool(kChecked, true);
        group->SetBool(kLengthEqual, false);
    } else {
        group->SetBool(kChecked, false);
    }
    UpdateOvercrowningEnabled();
}

void HevKrUIControl::SwitchOffOvercrowning() {
    if (Group() == nullptr) {
        return;
    }
    Group()->SetInt(kOrder, 99);
    OvercrowningSwitchesFromOrder();
}

void HevKrUIControl::UpdateOvercrowningEnabled() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const bool on = group->GetBool(kChecked);
    const bool equal = group->GetBool(kLengthEqual);
    for (const HevKrWString* name : {&kLengthEqual, &kLength, &kType, &kInvert}) {
        group->SetEnabled(*name, on);
    }
    group->SetEnabled(kLength2, on && !equal);
}

void HevKrUIControl::UpdateOvercrowningUnits() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const int type = group->GetInt(kType);
    int magnitude = 0;
    if (type == 0 || type == 2) {
        magnitude = kLengthMagnitude;
    } else if (type == 1) {
        magnitude = kPercentMagnitude;
    } else {
        return;
    }
    group->SetMagnitude(kLength, magnitude);
    group->SetMagnitude(kLength2, magnitude);
}

void HevKrUIControl::OnOvercrowningChanged(HevKrParBase* parameter) {
    HevKrParUI* group = Group();
    if (parameter == nullptr || group == nullptr) {
        return;
    }
    const HevKrWString& name = parameter->GetName();
    if (name == kChecked || name == kLengthEqual) {
        UpdateOvercrowningEnabled();
    } else if (name == kOrder) {
        OvercrowningSwitchesFromOrder();
    } else if (name == kType) {
        UpdateOvercrowningUnits();
    } else if (name == kInvert) {
        group->SetDouble(kLength, -group->GetDouble(kLength));
        group->SetDouble(kLength2, -group->GetDouble(kLength2));
        MarkUndoStep();
    }
}

void HevKrUIControl::UpdateOrderMode(bool adjust, bool keepOrderEnabled) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const int p = group->GetInt(kParametrisation);
    if (p == 0 || p == 1) {
        group->SetInt(kOrderDefMode, p);
    } else if (adjust) {
        group->SetInt(kOrderDefMode, p == 2 ? 2 : 3);
    }
    const int mode = group->GetInt(kOrderDefMode);
    group->SetEnabled(kApproxOrder, mode == 0 || mode == -1 || keepOrderEnabled);
}

void HevKrUIControl::UpdateSegmentation(bool adjustA, bool adjustB, bool keepOrderEnabled) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    int s = group->GetInt(kSegmentation);
    if (s == 1) {
        s = 5;
        group->SetInt(kSegmentation, s);
    }
    if (adjustA || adjustB) {
        int parametrisation = 0;
        int orderMode = 0;
        bool known = true;
        switch (s) {
            case 0: parametrisation = 0, orderMode = -1; break;
            case 2: parametrisation = 1, orderMode = 1; break;
            case 4: parametrisation = 2, orderMode = 2; break;
            case 3:
            case 5: parametrisation = 4, orderMode = 3; break;
            default: known = false; break;
        }
        if (known) {
            group->SetInt(kParametrisation, parametrisation);
            group->SetInt(kOrderDefMode, orderMode);
        }
    }
    const int mode = group->GetInt(kOrderDefMode);
    group->SetEnabled(kApproxOrder, mode == 0 || mode == -1 || keepOrderEnabled);
    group->SetEnabled(kApproxTolerance, s == 0 || s == 5);
    group->SetEnabled(kNormalTolerance, s == 0 || s == 5);
}

void HevKrUIControl::UpdateFlangeSegmentation(bool adjustA, bool adjustB) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    int s = group->GetInt(kSegmentation);
    if (s == 1 || s == 5) {
        s = 0;
        group->SetInt(kSegmentation, s);
    }
    if (adjustA || adjustB) {
        if (s == 0) {
            group->SetInt(kParametrisation, 0);
            group->SetInt(kOrderDefMode, 0);
        } else if (s == 2 || s == 3) {
            group->SetInt(kParametrisation, 1);
            group->SetInt(kOrderDefMode, 1);
        }
    }
    group->SetEnabled(kApproxOrder, group->GetInt(kOrderDefMode) == 0);
    group->SetEnabled(kApproxTolerance, s == 0);
    group->SetEnabled(kNormalTolerance, s == 0);
}

namespace {
// Fresh tool attributes in the colour of the "UI3DToolColor" option.
void RefreshAttributesOf(HevKrParUIValue* value) {
    if (value == nullptr) {
        return;
    }
    value->CreateToolAttr();
    if (HevKrParUIToolAttr* attributes = value->GetToolAttr()) {
        attributes->ReadColorOption();
    }
}
}  // namespace

void HevKrUIControl::RefreshToolAttributes(const HevKrWString& arrayName, const HevKrWString& elementName,
                                           const HevKrWString& firstName, const HevKrWString& secondName) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    for (const HevKrWString* name : {&firstName, &secondName}) {
        HevKrRefPtr<HevKrParUIValue> value;
        group->FindUIValue(*name, value, -1);
        RefreshAttributesOf(value.Get());
    }
    HevKrRefPtr<HevKrParBase> found;
    group->FindArray(arrayName, found);
    auto* array = dynamic_cast<HevKrParArray*>(found.Get());
    if (array == nullptr) {
        return;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        if (!array->GetElement(i, element) || !element) {
            continue;
        }
        HevKrRefPtr<HevKrParBase> child;
        element->FindChild(elementName, child);
        RefreshAttributesOf(dynamic_cast<HevKrParUIValue*>(child.Get()));
    }
}
