/*
 * Ties one leaf of the UI tree to the parameter whose name it stores and turns parameter changes
 * into calls of virtual hooks. Changes arrive in two ways: the methods with a force flag pick the
 * element's own parameter out of what changed and test its change flag, while those without the
 * flag rely on the caller's routing and update at once. The id that routing compares is looked up
 * by name on demand and can be reset. The dynamic-attribute flag is read during initialisation and
 * later gates one of the broadcasts.
 */
#include "interaction/tools/HevKrUIElement.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"

HevKrUIElement::HevKrUIElement(HevKrUIList* parent, const HevKrString& name, int kind, HevKrParBase* parameter,
                               const HevKrWString& parameterName)
    : HevKrUIBase(parent, name, kind), m_elementParameterName(parameterName) {
    SetParameter(parameter);
    // With no name the id becomes -1 instead of the unresolved -627365, so GetParameterId returns
    // it without a search.
    if (parameterName.GetLength() == 0) {
        SetParameterIdValue(HevKrUINoParameterId);
    }
}

HevKrUIElement::~HevKrUIElement() { RemoveAllListeners(); }

int HevKrUIElement::GetParameterId() {
    if (GetRawParameterId() == HevKrUIUnresolvedId) {
        HevKrRefPtr<HevKrParBase> found;
        FindParameter(m_elementParameterName, found, -1);
        if (found) {
            SetParameterIdValue(found->GetFirstId());
        }
    }
    return GetRawParameterId();
}

void HevKrUIElement::Connect(HevKrParBase*) {}

void HevKrUIElement::Bind(HevKrParBase*) {}

void HevKrUIElement::Disconnect() {
    if (IsBusy()) {
        // The commit running on this element still uses it after the tree
        // lets go; this reference is never given back.
        AddRef();
    }
    ClearTreeLinks();
    RemoveAllListeners();
}

void HevKrUIElement::InitFromParameter() {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(m_elementParameterName, found, -1);
    if (!found) {
        return;
    }
    // Set whatever the old id was, so initialising again follows a different parameter found under
    // the same name.
    SetParameterIdValue(found->GetFirstId());
    if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
        UpdateFromValue(value);
        if (auto* uiValue = dynamic_cast<HevKrParUIValue*>(value)) {
            m_dynamicAttributes = uiValue->HasDynamicAttributes();
            if (m_dynamicAttributes && GetParent() != nullptr) {
                GetParent()->SetDynamicChildren();
            }
            UpdateUIAttr(uiValue);
            UpdateVisible(uiValue);
            UpdateEnable(uiValue);
            OnEnableUpdated(uiValue);
        }
    }
    // Reached for any parameter found, even one that is not a HevKrParValue and so updated nothing
    // above.
    found->SetStatus(2);
}

void HevKrUIElement::ResetParameterId() { SetParameterIdValue(HevKrUIUnresolvedId); }

bool HevKrUIElement::IsRoutedTo(HevKrParBase* parameter) {
    // May resolve the id as a side effect, so the first routing question can cost a search by
    // name.
    return parameter != nullptr && GetParameterId() == parameter->GetFirstId();
}

// Matches by name, not by id, so it works before the id is resolved. For an element bound to "A",
// a changed list holding "A" and "B" gives "A", while a changed single "B" gives null. Null means
// the change does not concern this element, and the callers then do nothing.
HevKrRefPtr<HevKrParBase> HevKrUIElement::PickOwnParameter(HevKrParBase* parameter) const {
    HevKrRefPtr<HevKrParBase> own;
    if (parameter == nullptr) {
        return own;
    }
    if (auto* list = dynamic_cast<HevKrParList*>(parameter)) {
        list->FindParameter(m_elementParameterName, own, -1);
    } else if (parameter->GetName() == m_elementParameterName) {
        own = parameter;
    }
    return own;
}

void HevKrUIElement::OnParModify(HevKrParBase* parameter, bool force) {
    const HevKrRefPtr<HevKrParBase> own = PickOwnParameter(parameter);
    // force skips only the modified test; a change that does not contain the element's own
    // parameter is still ignored.
    if (!own || !(force || own->IsModified())) {
        return;
    }
    if (auto* value = dynamic_cast<HevKrParValue*>(own.Get())) {
        UpdateFromValue(value);
    } else {
        // A list found as the own parameter also ends here; only the routed form below calls
        // UpdateFromList.
        UpdateFromPar(own.Get());
    }
}

void HevKrUIElement::OnChangeVisible(HevKrParBase* parameter, bool force) {
    const HevKrRefPtr<HevKrParBase> own = PickOwnParameter(parameter);
    // dynamic_cast of null gives null, so a missing parameter and one of another type are both
    // caught by the next test.
    auto* value = dynamic_cast<HevKrParUIValue*>(own.Get());
    if (value != nullptr && (force || value->IsVisibilityChanged())) {
        UpdateVisible(value);
    }
}

void HevKrUIElement::OnChangeEnable(HevKrParBase* parameter, bool force) {
    const HevKrRefPtr<HevKrParBase> own = PickOwnParameter(parameter);
    auto* value = dynamic_cast<HevKrParUIValue*>(own.Get());
    if (value != nullptr && (force || value->IsEnableChanged())) {
        UpdateEnable(value);
        // Follows UpdateEnable here, in OnParEnable and in InitFromParameter; an override can
        // count on that order.
        OnEnableUpdated(value);
    }
}

void HevKrUIElement::OnChangeAttr(HevKrParBase* parameter, bool force) {
    const HevKrRefPtr<HevKrParBase> own = PickOwnParameter(parameter);
    auto* value = dynamic_cast<HevKrParUIValue*>(own.Get());
    if (value != nullptr && (force || value->HasPendingAttrChange())) {
        UpdateUIAttr(value);
        UpdateToolAttr(value);
        UpdateTopoAttr(value);
    }
}

void HevKrUIElement::OnChangeDynAttr(HevKrParBase* parameter, bool force) {
    if (m_dynamicAttributes) {
        OnChangeAttr(parameter, force);
    }
}

void HevKrUIElement::OnChangeVariant(HevKrParBase* parameter, bool force) {
    const HevKrRefPtr<HevKrParBase> own = PickOwnParameter(parameter);
    auto* value = dynamic_cast<HevKrParUIValue*>(own.Get());
    // Tests the same pending flag as OnChangeAttr, so a pending attribute change also runs
    // UpdateVariant.
    if (value != nullptr && (force || value->HasPendingAttrChange())) {
        UpdateVariant(value);
    }
}

// Tests no change flag. A null parameter fails both casts and reaches UpdateFromPar, so an
// override of that hook must cope with null if callers can pass it.
void HevKrUIElement::OnParModify(HevKrParBase* parameter) {
    if (auto* value = dynamic_cast<HevKrParValue*>(parameter)) {
        UpdateFromValue(value);
    } else if (auto* list = dynamic_cast<HevKrParList*>(parameter)) {
        UpdateFromList(list);
    } else {
        UpdateFromPar(parameter);
    }
}

void HevKrUIElement::OnParVisibility(HevKrParBase* parameter) { UpdateVisible(parameter); }

void HevKrUIElement::OnParVariant(HevKrParBase* parameter) { UpdateVariant(parameter); }

void HevKrUIElement::OnParEnable(HevKrParBase* parameter) {
    UpdateEnable(parameter);
    OnEnableUpdated(parameter);
}

void HevKrUIElement::OnParAttributes(HevKrParBase* parameter) {
    if (auto* value = dynamic_cast<HevKrParUIValue*>(parameter)) {
        UpdateUIAttr(value);
        UpdateToolAttr(value);
        UpdateTopoAttr(value);
    }
    // Runs for every kind of parameter, and for a UI value after its three specific hooks.
    UpdateParAttr(parameter);
}

void HevKrUIElement::UpdateFromList(HevKrParList*) {}
void HevKrUIElement::UpdateFromPar(HevKrParBase*) {}
void HevKrUIElement::UpdateUIAttr(HevKrParUIValue*) {}
void HevKrUIElement::UpdateToolAttr(HevKrParUIValue*) {}
void HevKrUIElement::UpdateTopoAttr(HevKrParUIValue*) {}
void HevKrUIElement::UpdateParAttr(HevKrParBase*) {}
// By default an element cannot be cloned; out is cleared so that the caller does not take an older
// reference for the clone.
void HevKrUIElement::CloneTo(HevKrUIList*, HevKrRefPtr<HevKrUIBase>& out) const { out.Reset(); }
