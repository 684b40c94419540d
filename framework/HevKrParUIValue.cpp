#include "framework/HevKrParUIValue.h"

#include "framework/HevKrEventsPar.h"

namespace {

// Every event goes out on the UI value itself with code 0, so each listener
// receives the code it registered with.
void PublishValueChanged(HevKrParUIValue* value, std::uint8_t tag) {
    value->Publish(HevKrEventParUIValue::ValueChanged(value, tag != 0), 0);
}
void PublishMagnitudeChanged(HevKrParUIValue* value) {
    value->Publish(HevKrEventParUIValue::MagnitudeChanged(), 0);
}
void PublishMinMaxChanged(HevKrParUIValue* value) { value->Publish(HevKrEventParUIValue::MinMaxChanged(), 0); }
void PublishStepSizeChanged(HevKrParUIValue* value) {
    value->Publish(HevKrEventParUIValue::StepSizeChanged(), 0);
}
void PublishEnabledChanged(HevKrParUIValue* value) { value->Publish(HevKrEventParUIValue::EnabledChanged(), 0); }
void PublishVisibleChanged(HevKrParUIValue* value) { value->Publish(HevKrEventParUIValue::VisibleChanged(), 0); }
void PublishChangeEnable(HevKrParUIValue* value) { value->Publish(HevKrParUIChangeEnable(), 0); }
void PublishChangeVisible(HevKrParUIValue* value) { value->Publish(HevKrParUIChangeVisible(), 0); }
void PublishChangeVariant(HevKrParUIValue* value) { value->Publish(HevKrParUIChangeVariant(), 0); }
void PublishChangeAttr(HevKrParUIValue* value) { value->Publish(HevKrParUIChangeAttr(), 0); }
void PublishChangeDynAttr(HevKrParUIValue* value) { value->Publish(HevKrParUIChangeDynAttr(), 0); }

// A NaN differs from everything, itself included.
bool NumberDiffers(double a, double b) { return !(a == b); }

HevKrParUIAttrMaker& InstalledMaker() {
    static HevKrParUIAttrMaker maker;
    return maker;
}

HevKrParUIAttrInterface* NewRecord(HevKrParUIAttrInterface* (*make)()) {
    return make != nullptr ? make() : nullptr;
}

// Puts a fresh record in place of the old one, which is deleted; without a
// maker the old record stays.
void ReplaceRecord(HevKrParUIAttrInterface*& slot, HevKrParUIAttrInterface* (*make)()) {
    HevKrParUIAttrInterface* fresh = NewRecord(make);
    if (fresh == nullptr) {
        return;
    }
    HevKrParUIAttrInterface* old = slot;
    slot = fresh;
    if (old != nullptr) {
        old->Release();
    }
}

void DeleteRecord(HevKrParUIAttrInterface*& slot) {
    HevKrParUIAttrInterface* old = slot;
    slot = nullptr;
    if (old != nullptr) {
        old->Release();
    }
}

}  // namespace

void HevKrSetParUIAttrMaker(const HevKrParUIAttrMaker& maker) { InstalledMaker() = maker; }

const HevKrParUIAttrMaker& HevKrGetParUIAttrMaker() { return InstalledMaker(); }

HevKrParUIValue::HevKrParUIValue(const char16_t* name, int nameLength, int kind, bool withIds, bool withToolAttr,
                                 bool withTopoAttr, int geometryType)
    : HevKrParValue(name, nameLength, kind, 0, withIds, 0, true, geometryType) {
    InitUIFields();
    if (withToolAttr) {
        m_toolAttr = NewRecord(InstalledMaker().newToolAttr);
    }
    if (withTopoAttr) {
        m_topoAttr = NewRecord(InstalledMaker().newTopoAttr);
    }
}

HevKrParUIValue::HevKrParUIValue(const HevKrWString& name, int kind, bool withIds, bool withToolAttr,
                                 bool withTopoAttr, int geometryType)
    : HevKrParUIValue(name.GetData(), name.GetData() != nullptr ? name.GetLength() : 0, kind, withIds, withToolAttr,
                      withTopoAttr, geometryType) {}

HevKrParUIValue::HevKrParUIValue(const HevKrParUIValue& other)
    : HevKrParValue(other.GetSharedName(), HevKrParKindUntyped, 0, false, 0, true, 0) {
    InitUIFields();
    if (other.m_toolAttr != nullptr) {
        m_toolAttr = NewRecord(InstalledMaker().newToolAttr);
    }
    if (other.m_topoAttr != nullptr) {
        m_topoAttr = NewRecord(InstalledMaker().newTopoAttr);
    }
    // In a constructor the virtual call reaches this class's assignment.
    HevKrParUIValue::AssignUIValueFrom(&other);
}

HevKrParUIValue::~HevKrParUIValue() {
    DeleteRecord(m_topoAttr);
    DeleteRecord(m_toolAttr);
}

void HevKrParUIValue::InitUIFields() { m_text = GetName(); }

bool HevKrParUIValue::ToolChanged() const { return m_toolAttr != nullptr && m_toolAttr->HasChanges(); }

bool HevKrParUIValue::TopoChanged() const { return m_topoAttr != nullptr && m_topoAttr->HasChanges(); }

void HevKrParUIValue::TellParent() {
    if (GetParent() != nullptr) {
        GetParent()->OnChildChanged(this, GetFirstId(), GetOwnElementIndex(), false);
    }
}

// ---------------------------------------------------------------------------
// Slots

void HevKrParUIValue::PublishAttributeChanges() {
    if (m_enableChanged) {
        PublishChangeEnable(this);
        m_enableChanged = false;
    }
    if (m_visibilityChanged) {
        PublishChangeVisible(this);
        m_visibilityChanged = false;
    }
    if (m_variantChanged) {
        PublishChangeVariant(this);
        m_variantChanged = false;
    }
    if (HasPendingAttrChange()) {
        PublishChangeAttr(this);
        ClearAttrChange();
    }
}

void HevKrParUIValue::PublishDynamicAttributeChanges() {
    if (m_dynamic && HasPendingAttrChange()) {
        PublishChangeDynAttr(this);
        ClearAttrChange();
    }
}

bool HevKrParUIValue::HasDynamicAttributes() const { return m_dynamic; }

bool HevKrParUIValue::HasAttributeChanges() const {
    return ToolChanged() || TopoChanged() || m_attrChanged || m_enableChanged || m_visibilityChanged;
}

bool HevKrParUIValue::HasDynamicAttributeChanges() const { return m_dynamic && HasPendingAttrChange(); }

void HevKrParUIValue::ClearAttributeChanges() {
    m_attrChanged = false;
    m_enableChanged = false;
    m_visibilityChanged = false;
}

void HevKrParUIValue::Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t) const {
    // Always a UI value, never linked to its source.
    out = HevKrRefPtr<HevKrParBase>::Adopt(new HevKrParUIValue(*this));
    CompleteClone(out.Get());
}

void HevKrParUIValue::CreateClone(HevKrRefPtr<HevKrParBase>& out, bool) const {
    out = HevKrRefPtr<HevKrParBase>::Adopt(new HevKrParUIValue(*this));
}

void HevKrParUIValue::AssignFrom(const HevKrParBase* other) {
    if (const auto* ui = dynamic_cast<const HevKrParUIValue*>(other)) {
        AssignUIValueFrom(ui);
    } else if (const auto* value = dynamic_cast<const HevKrParValue*>(other)) {
        AssignValueFrom(value);
    }
}

void HevKrParUIValue::OnValueChanged(std::uint8_t tag) { PublishValueChanged(this, tag); }

void HevKrParUIValue::OnMagnitudeChanged() { PublishMagnitudeChanged(this); }

HevKrParUIValue* HevKrParUIValue::AssignUIValueFrom(const HevKrParUIValue* other) {
    if (other == nullptr || other == this) {
        return this;
    }
    AssignValueFrom(other);
    m_minimum = other->m_minimum;
    m_maximum = other->m_maximum;
    m_stepSize = other->m_stepSize;
    if (m_visible != other->m_visible) {
        m_visibilityChanged = true;
    }
    m_visible = other->m_visible;
    if (m_enabled != other->m_enabled) {
        m_enableChanged = true;
    }
    m_enabled = other->m_enabled;
    if (m_variant != other->m_variant) {
        m_variantChanged = true;
    }
    m_variant = other->m_variant;
    m_displayHint = other->m_displayHint;
    m_label = other->m_label;
    m_text = other->m_text;
    m_dynamic = other->m_dynamic;
    if (other->m_toolAttr != nullptr) {
        if (m_toolAttr == nullptr) {
            m_toolAttr = NewRecord(InstalledMaker().newToolAttr);
        }
        if (m_toolAttr != nullptr) {
            m_toolAttr->Assign(other->m_toolAttr);
        }
        m_attrChanged = true;
    }
    if (other->m_topoAttr != nullptr) {
        if (m_topoAttr == nullptr) {
            m_topoAttr = NewRecord(InstalledMaker().newTopoAttr);
        }
        if (m_topoAttr != nullptr) {
            m_topoAttr->Assign(other->m_topoAttr);
        }
        m_attrChanged = true;
    }
    return this;
}

// ---------------------------------------------------------------------------
// Attributes

void HevKrParUIValue::SetEnabled(bool enabled, bool force) {
    if (force || enabled != m_enabled) {
        m_enabled = enabled;
        m_enableChanged = true;
        TellParent();
        PublishEnabledChanged(this);
    }
}

void HevKrParUIValue::SetVisible(bool visible) {
    if (visible != m_visible) {
        m_visible = visible;
        m_visibilityChanged = true;
        TellParent();
        PublishVisibleChanged(this);
    }
}

void HevKrParUIValue::SetMinimum(double minimum) {
    if (NumberDiffers(minimum, m_minimum)) {
        m_minimum = minimum;
        m_attrChanged = true;
        PublishMinMaxChanged(this);
    }
}

void HevKrParUIValue::SetMaximum(double maximum) {
    if (NumberDiffers(maximum, m_maximum)) {
        m_maximum = maximum;
        m_attrChanged = true;
        PublishMinMaxChanged(this);
    }
}

void HevKrParUIValue::SetStepSize(double step) {
    if (NumberDiffers(step, m_stepSize)) {
        m_stepSize = step;
        m_attrChanged = true;
        PublishStepSizeChanged(this);
    }
}

void HevKrParUIValue::SetMinMax(double minimum, double maximum, double step) {
    SetMinimum(minimum);
    SetMaximum(maximum);
    SetStepSize(step);
    PublishMinMaxChanged(this);
    PublishStepSizeChanged(this);
}

void HevKrParUIValue::SetVariant(int variant) {
    if (variant != m_variant) {
        m_variant = variant;
        m_variantChanged = true;
        TellParent();
    }
}

void HevKrParUIValue::SetText(const HevKrWString* text) {
    if (text != nullptr) {
        m_text = *text;
        m_label = true;
    } else {
        m_label = false;
    }
}

void HevKrParUIValue::UseNameAsText(bool flag) {
    m_label = flag;
    if (flag) {
        m_text = GetName();
    }
}

bool HevKrParUIValue::HasPendingAttrChange() const { return m_attrChanged || ToolChanged() || TopoChanged(); }

void HevKrParUIValue::ClearAttrChange() {
    m_attrChanged = false;
    if (m_toolAttr != nullptr) {
        m_toolAttr->ClearChanges();
    }
    if (m_topoAttr != nullptr) {
        m_topoAttr->ClearChanges();
    }
}

void HevKrParUIValue::CreateToolAttr() { ReplaceRecord(m_toolAttr, InstalledMaker().newToolAttr); }

void HevKrParUIValue::CreateTopoAttr() { ReplaceRecord(m_topoAttr, InstalledMaker().newTopoAttr); }

void HevKrParUIValue::NotifyParent() { TellParent(); }
