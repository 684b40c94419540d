/*
 * Works on a dialog group through parameter names, so the functions keep no state of their own and
 * take the group on each call. A look-up yields null both for a missing name and for an entry of
 * another class, and the functions then return without effect. HasValue is the stricter test, by
 * kind and element count, and guards the plane and colour values before they are read or written.
 * The colour sync first settles the values in the group and only then lets the operator redraw
 * from them.
 */
#include "interaction/controllers/RynUILineAnalysisRules.h"

#include <cmath>

#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrAnalysisOperator.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace RynLineAnalysis {

namespace {

// The pointer is borrowed: the temporary reference ends with the call, so the group's own entry
// has to keep the value alive.
HevKrParUIValue* ValueOf(const HevKrParUI* group, const char16_t* name) {
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(name)).Get())
                            : nullptr;
}

bool Is(const HevKrParBase* parameter, const char16_t* name) {
    return parameter != nullptr && parameter->GetName() == HevKrWString(name);
}

}  // namespace

// The kind is compared first, and the length only when count is above 0. A "DisplayColor" stored
// with two ints fails a count of 3, so callers never index past its end.
bool HasValue(const HevKrParUI* group, const char16_t* name, int kind, int count) {
    if (group == nullptr) {
        return false;
    }
    const HevKrRefPtr<HevKrParBase> found = group->FindParameter(HevKrWString(name));
    if (!found || found->GetKind() != kind) {
        return false;
    }
    if (count > 0) {
        const auto* value = dynamic_cast<const HevKrParValue*>(found.Get());
        return value != nullptr && static_cast<int>(value->GetInts().size()) >= count;
    }
    return true;
}

bool HasColourValues(const HevKrParUI* group) {
    return HasValue(group, u"IndColor", HevKrParKindBool) && HasValue(group, u"DisplayColor", HevKrParKindInts, 3);
}

bool InputHoldsObjects(const HevKrParUI* group, const char16_t* inputName) {
    if (group == nullptr) {
        return false;
    }
    const auto* input = dynamic_cast<const HevKrFeatureInput*>(group->FindParameter(HevKrWString(inputName)).Get());
    return input != nullptr && input->GetBRepAccessCount() > 0;
}

void SetUpAnalysedInput(HevKrParUI* group, const char16_t* inputName, const int* allowedTypes, int typeCount,
                        HevKrParUISelReq* request) {
    auto* input = group != nullptr
                      ? dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(HevKrWString(inputName)).Get())
                      : nullptr;
    if (input == nullptr) {
        return;
    }
    input->SetPrompt(HevKrWString(u"SelectInput"));
    input->SetSelectionMode(1, 0, false, 0, false, false);
    for (int i = 0; i < typeCount; ++i) {
        // The first type goes through SetAllowedType and the rest are added: {3, 4} gives
        // SetAllowedType(3), then AddAllowedType(4). With typeCount 0 the input's types stay
        // untouched.
        if (i == 0) {
            input->SetAllowedType(allowedTypes[i]);
        } else {
            input->AddAllowedType(allowedTypes[i]);
        }
    }
    input->SetItemMarkingOff(true);
    input->SetSelectionFlag(false);
    input->SetShortcutFlag(true);
    input->SetSelectionRequest(request);
    input->RegisterWithRequest();
}

void MovePlaneToInput(HevKrParUI* group, const char16_t* inputName, const char16_t* planeName) {
    if (group == nullptr) {
        return;
    }
    const auto* input = dynamic_cast<const HevKrFeatureInput*>(group->FindParameter(HevKrWString(inputName)).Get());
    if (input == nullptr || input->GetBRepAccessCount() == 0) {
        return;
    }
    HevKrRefPtr<HevKrParValue> value;
    // The kind is checked before the fetch, so a plane name stored as something else leaves value
    // null and the function ends below.
    if (HasValue(group, planeName, HevKrParKindFrame)) {
        group->FindChildValue(HevKrWString(planeName), value);
    }
    if (!value) {
        return;
    }
    Krx3DPoint origin;
    if (!input->GetPickPoint(origin, 0)) {
        Krx3DBox box;
        input->GetBoundingBox(box);
        // Without a pick point and with an empty box there is no place to move to, so the plane
        // keeps its old origin.
        if (box.IsEmpty()) {
            return;
        }
        box.GetCenter(origin);
    }
    HevKrParValueAccess access(value);
    // The plane is read, changed and written back whole, so only its origin moves and its
    // orientation survives.
    KrxMatPlane plane = access.GetPlane();
    plane.SetOrigin(origin);
    access.SetPlane(plane);
}

void SyncAnalysisColor(HevKrParUI* group, const HevKrParBase* changed, HevKrAnalysisOperator* op) {
    if (group == nullptr) {
        return;
    }
    const HevKrWString display(u"DisplayColor");
    const HevKrWString individual(u"IndividualColor");
    const HevKrWString ind(u"IndColor");
    // Both triples must be complete before either is copied; with one damaged, neither copy below
    // runs.
    const bool haveColours = HasValue(group, u"DisplayColor", HevKrParKindInts, 3) &&
                             HasValue(group, u"IndividualColor", HevKrParKindInts, 3);
    if (Is(changed, u"IndColor")) {
        // Switching "IndColor" off copies nothing here: "DisplayColor" keeps its numbers, and
        // "IndividualColor" still holds the colour for the next switch on.
        if (HasValue(group, u"IndColor", HevKrParKindBool) && group->GetBool(ind) && haveColours) {
            for (int i = 0; i < 3; ++i) {
                group->SetIntAt(display, i, group->GetIntAt(individual, i));
            }
        }
    } else if (Is(changed, u"DisplayColor") && haveColours) {
        for (int i = 0; i < 3; ++i) {
            group->SetIntAt(individual, i, group->GetIntAt(display, i));
        }
        // An edit of "DisplayColor" to (255, 0, 0) stores the same three numbers in
        // "IndividualColor" before this switch goes on, so a sync triggered by the switch copies
        // equal values back.
        if (HasValue(group, u"IndColor", HevKrParKindBool)) {
            group->SetBool(ind, true);
        }
    }
    // "IndividualColor" is not part of this test, so the display is still refreshed when only that
    // entry is damaged.
    if (op != nullptr && HasColourValues(group)) {
        // Holds the operator through both calls, should one of them release the last other
        // reference to it.
        HevKrRefPtr<HevKrBuildOperator> held(op);
        // The display takes the colour in use (the default one with
        // "IndColor" off) and redraws the lines it has.
        op->UpdateDisplay();
        op->PublishColorChange();
    }
}

void SetPickInputEnabled(HevKrParUI* group, const char16_t* valueName, bool enabled) {
    if (group == nullptr) {
        return;
    }
    // The pick input of a value is found by suffix: "Plane" leads to "Plane_Sel".
    const HevKrWString name = HevKrWString(valueName) + u"_Sel";
    if (auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(name, -1).Get())) {
        input->SetEnabled(enabled);
    }
}

// NaN marks a bound or step to leave alone because 0 is a usable number there. For storage, 0
// itself means no change.
void SetRange(HevKrParUI* group, const char16_t* name, double minimum, double maximum, double step, int storage) {
    HevKrParUIValue* value = ValueOf(group, name);
    if (value == nullptr) {
        return;
    }
    if (!std::isnan(minimum)) {
        value->SetMinimum(minimum);
    }
    if (!std::isnan(maximum)) {
        value->SetMaximum(maximum);
    }
    if (!std::isnan(step)) {
        value->SetStepSize(step);
    }
    if (storage != 0) {
        value->SetDisplayHint(storage);
    }
}

void SetVisible(HevKrParUI* group, const char16_t* name, bool visible) {
    if (HevKrParUIValue* value = ValueOf(group, name)) {
        value->SetVisible(visible);
    }
}

void SetEnabled(HevKrParUI* group, const char16_t* name, bool enabled) {
    if (HevKrParUIValue* value = ValueOf(group, name)) {
        value->SetEnabled(enabled);
    }
}

}  // namespace RynLineAnalysis
