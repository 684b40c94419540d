/*
 * Holds references to the values of a dialog group and wraps the reading, writing and publishing
 * of them for the manager controllers. Attach has to run before the row, name and toggle steps:
 * until then, and again after Release, rows read -1 and writes are skipped. Action values sit in
 * their own list, filled by AddAction or HoldAction and searched by name when their enabled states
 * are set.
 */
#include "interaction/controllers/RynUIManagerListSupport.h"

#include "interaction/controllers/RynChangedParameter.h"

namespace {

// A missing parameter and one that is not a HevKrParUIValue give the same empty reference, because
// the failed cast yields null. Callers therefore need only one test.
HevKrRefPtr<HevKrParUIValue> FindValue(HevKrParUI* group, const char16_t* name) {
    if (group == nullptr) {
        return {};
    }
    return HevKrRefPtr<HevKrParUIValue>(
        dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(name), -1).Get()));
}

}  // namespace

HevKrParUIValue* RynUIManagerListSupport::AddAction(HevKrParUI* group, const char16_t* name) {
    if (group == nullptr) {
        return nullptr;
    }
    auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), 0, true, false, false, 0);
    value->SetBool(false);
    // The value is held only once the group has accepted it, so Action never returns one that the
    // group refused.
    if (!group->AddParameter(value)) {
        return nullptr;
    }
    m_actions.emplace_back(std::u16string(name), value);
    return value.Get();
}

HevKrParUIValue* RynUIManagerListSupport::HoldAction(HevKrParUI* group, const char16_t* name) {
    HevKrRefPtr<HevKrParUIValue> value = FindValue(group, name);
    if (!value) {
        return nullptr;
    }
    m_actions.emplace_back(std::u16string(name), value);
    return value.Get();
}

void RynUIManagerListSupport::Attach(HevKrParUI* group) {
    m_explicit = FindValue(group, u"ExplicitObject");
    m_working = FindValue(group, u"WorkingObject");
    m_nameList = FindValue(group, m_names.nameList);
    m_modification = FindValue(group, m_names.modification);
}

void RynUIManagerListSupport::Release() {
    m_explicit.Reset();
    m_working.Reset();
    m_nameList.Reset();
    m_modification.Reset();
    m_actions.clear();
}

HevKrParUIValue* RynUIManagerListSupport::Action(const char16_t* name) const {
    for (const auto& action : m_actions) {
        // This compares the text, not the pointers, so a name from another literal matches too.
        // With duplicate names the first one added wins.
        if (action.first == name) {
            return action.second.Get();
        }
    }
    return nullptr;
}

int RynUIManagerListSupport::GetExplicitRow() const { return m_explicit ? m_explicit->GetInt() : -1; }

int RynUIManagerListSupport::GetWorkingRow() const { return m_working ? m_working->GetInt() : -1; }

void RynUIManagerListSupport::SetExplicitRow(int row) {
    if (m_explicit) {
        m_explicit->SetInt(row);
    }
}

void RynUIManagerListSupport::SetWorkingRow(int row) {
    if (m_working) {
        m_working->SetInt(row);
    }
}

void RynUIManagerListSupport::DropRowsBeyond(int rowCount) {
    // With rowCount 3, row 3 becomes -1 and row 2 stays. With rowCount 0 every selected row is
    // dropped, while -1 passes through unchanged.
    if (GetExplicitRow() >= rowCount) {
        SetExplicitRow(-1);
    }
    if (GetWorkingRow() >= rowCount) {
        SetWorkingRow(-1);
    }
}

void RynUIManagerListSupport::WriteNames(const std::vector<HevKrWString>& names, NamesWrite mode) {
    if (!m_nameList) {
        return;
    }
    if (mode == NamesWrite::Forced) {
        m_nameList->SetWStrings(names, 0, true);
    } else {
        m_nameList->SetWStrings(names);
    }
    // The flag has to be set after the names and before PublishModify below, which otherwise would
    // have no modification to publish for equal names.
    if (mode == NamesWrite::Always) {
        m_nameList->SetModifiedFlag(true);
    }
    m_nameList->PublishModify();
}

void RynUIManagerListSupport::FlipModification() {
    if (m_modification) {
        m_modification->SetBool(!m_modification->GetBool());
        m_modification->PublishModify();
    }
}

bool RynUIManagerListSupport::GetRenameRequest(int& row, HevKrWString& name) const {
    // The row is written even when the answer is false; the name is touched only on success.
    // Negative rows are ruled out before the cast to size_t below, where -1 would turn into a huge
    // index.
    row = GetExplicitRow();
    if (!m_nameList || row < 0) {
        return false;
    }
    const std::vector<HevKrWString>& names = m_nameList->GetWStrings();
    if (row >= static_cast<int>(names.size())) {
        return false;
    }
    name = names[static_cast<std::size_t>(row)];
    return true;
}

void RynUIManagerListSupport::SetActionsEnabled(HevKrParUI* group,
                                                std::initializer_list<std::pair<const char16_t*, bool>> states) {
    for (const auto& state : states) {
        if (HevKrParUIValue* value = Action(state.first)) {
            value->SetEnabled(state.second, false);
        }
    }
    // Published once after the loop, so the dialog gets all the states together; names that are
    // not held were skipped above.
    if (group != nullptr) {
        group->PublishAttributeChanges();
    }
}

HevKrRefPtr<HevKrParBase> RynUIManagerListSupport::FindChangedParameter(HevKrParUI* group, bool changed,
                                                                        int idOrCode) {
    return RynFindChangedParameter(group, changed, idOrCode);
}

bool RynUIManagerListSupport::IsNamed(const HevKrParBase* parameter, const char16_t* name) {
    return parameter != nullptr && parameter->GetName() == HevKrWString(name);
}
