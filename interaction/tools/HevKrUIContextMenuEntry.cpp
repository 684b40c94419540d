/*
 * Ties menu entries to the parameters they switch, in both directions. A parameter's value and
 * enable flag come in through UpdateFromValue and UpdateEnable and go on to the parent frame,
 * which shows them. A pick comes in through Flip or SelectChoice, which look the parameter up by
 * name, write the new value and then commit it. The entries keep no copy of the value itself.
 */
#include "interaction/tools/HevKrUIContextMenuEntry.h"

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUIContextMenu.h"

namespace {
constexpr int kPositionValue = -99999;
constexpr int kBoolKind = 0;

// Null when the parent is not a context menu frame; callers then show nothing.
HevKrUIContextMenuFrame* FrameOf(const HevKrUIBase* element) {
    return dynamic_cast<HevKrUIContextMenuFrame*>(element->GetParent());
}

HevKrRefPtr<HevKrParValue> FindValue(HevKrUIElement* element) {
    HevKrRefPtr<HevKrParBase> found;
    element->FindParameter(element->GetElementParameterName(), found, -1);
    return HevKrRefPtr<HevKrParValue>(dynamic_cast<HevKrParValue*>(found.Get()));
}

void Commit(HevKrUIElement* element, HevKrParValue* value) {
    const HevKrUIEditState zeros;
    element->CommitParChange(value, zeros, true);
}
}  // namespace

void HevKrUIContextMenuEntryBase::UpdateEnable(HevKrParBase* parameter) {
    auto* value = dynamic_cast<HevKrParUIValue*>(parameter);
    if (value == nullptr) {
        return;
    }
    m_enabled = value->IsEnabled();
    ShowEnabled();
}

// Kept apart from the parameter's flag: an unavailable entry stays disabled when its parameter
// becomes enabled, and shows that newer state once it is available again.
void HevKrUIContextMenuEntryBase::SetAvailable(bool available) {
    m_available = available;
    ShowEnabled();
}

void HevKrUIContextMenuEntryBase::ShowEnabled() {
    if (HevKrUIContextMenuFrame* frame = FrameOf(this)) {
        frame->SetEntryEnabled(this, m_enabled && m_available);
    }
}

HevKrUIContextMenuToggle::HevKrUIContextMenuToggle(HevKrUIList* frame, const HevKrString& name, int kind,
                                                   const HevKrWString& parameterName)
    : HevKrUIContextMenuEntryBase(frame, name, kind, parameterName) {
    // Holds a reference during InitFromParameter, so that one taken and dropped in there is not
    // the last.
    const HevKrRefPtr<HevKrUIBase> keep(this);
    InitFromParameter();
}

void HevKrUIContextMenuToggle::UpdateFromValue(HevKrParValue* value) {
    if (value == nullptr) {
        return;
    }
    const bool state = value->GetKind() == kBoolKind ? value->GetBool() : value->GetInt() != 0;
    if (HevKrUIContextMenuFrame* frame = FrameOf(this)) {
        frame->SetToggleChecked(this, state);
    }
}

bool HevKrUIContextMenuToggle::Flip() {
    const HevKrRefPtr<HevKrParValue> value = FindValue(this);
    if (!value) {
        return false;
    }
    // An int ends up as 0 or 1: 5 counts as on and becomes 0, and the next flip gives 1.
    if (value->GetKind() != kBoolKind) {
        value->SetInt(value->GetInt() == 0 ? 1 : 0);
    } else {
        value->SetBool(!value->GetBool());
    }
    Commit(this, value.Get());
    return true;
}

void HevKrUIContextMenuToggle::CloneTo(HevKrUIList* newParent, HevKrRefPtr<HevKrUIBase>& out) const {
    out = HevKrMakeRef<HevKrUIContextMenuToggle>(newParent, GetName(), GetKind(), GetElementParameterName());
}

HevKrUIContextMenuRadio::HevKrUIContextMenuRadio(HevKrUIList* frame, const HevKrString& name,
                                                 const HevKrWString& parameterName)
    : HevKrUIContextMenuEntryBase(frame, name, 40, parameterName) {
    m_values.reserve(10);
    const HevKrRefPtr<HevKrUIBase> keep(this);
    InitFromParameter();
}

void HevKrUIContextMenuRadio::AddValue(int value) {
    // The position is the list size before the push: after one choice with value 5, the marker
    // stores 1.
    m_values.push_back(value == kPositionValue ? static_cast<int>(m_values.size()) : value);
}

void HevKrUIContextMenuRadio::UpdateFromValue(HevKrParValue* value) {
    HevKrUIContextMenuFrame* frame = FrameOf(this);
    if (frame == nullptr || value == nullptr) {
        return;
    }
    // Stays -1 when no choice has the parameter's value; with duplicates the first one is marked.
    int position = -1;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i] == value->GetInt()) {
            position = static_cast<int>(i);
            break;
        }
    }
    frame->SetRadioChecked(this, position);
}

bool HevKrUIContextMenuRadio::SelectChoice(int position) {
    if (position < 0 || position >= static_cast<int>(m_values.size())) {
        return false;
    }
    const int newValue = m_values[static_cast<size_t>(position)];
    const HevKrRefPtr<HevKrParValue> value = FindValue(this);
    // With values 0, 10, 20 and the parameter at 10, position 2 writes 20, while position 1
    // commits nothing.
    if (!value || value->GetInt() == newValue) {
        return false;
    }
    value->SetInt(newValue);
    Commit(this, value.Get());
    return true;
}

void HevKrUIContextMenuRadio::CloneTo(HevKrUIList* newParent, HevKrRefPtr<HevKrUIBase>& out) const {
    const auto copy = HevKrMakeRef<HevKrUIContextMenuRadio>(newParent, GetName(), GetElementParameterName());
    // The constructor takes no values, so they are copied here; a position then selects the same
    // value in both groups.
    copy->m_values = m_values;
    out = copy;
}
