#include "interaction/commands/HevKrUiCommand.h"

#include <algorithm>

namespace {

// Splits at the first (or last) "/": the part before and the part after;
// without a "/" the whole path and nothing.
std::pair<std::string, std::string> Split(const std::string& path, bool last) {
    const size_t slash = last ? path.rfind('/') : path.find('/');
    if (slash == std::string::npos) {
        return {path, std::string()};
    }
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

HevKrUiCommand::HevKrUiCommand(std::string caption, std::string iconPath)
    : m_caption(std::move(caption)), m_iconPath(std::move(iconPath)) {}

bool HevKrUiCommand::Execute() {
    return DoExecute();
}

void HevKrUiCommand::AddShortcutText(const std::string& text) {
    if (std::find(m_shortcutTexts.begin(), m_shortcutTexts.end(), text) == m_shortcutTexts.end()) {
        m_shortcutTexts.push_back(text);
    }
}

void HevKrUiCommand::RemoveShortcutText(const std::string& text) {
    m_shortcutTexts.erase(std::remove(m_shortcutTexts.begin(), m_shortcutTexts.end(), text), m_shortcutTexts.end());
}

bool HevKrUiCommand::IsExecutable() const {
    return true;
}

bool HevKrUiCommand::DoExecute() {
    return false;
}

std::string HevKrUiCommand::GetPath() const {
    if (m_parent != nullptr && !m_parent->GetListPath().empty()) {
        return m_parent->GetListPath() + "/" + m_name;
    }
    return m_name;
}

void HevKrUiCommand::SetCaption(const std::string& caption) {
    m_caption = caption;
    Publish(HevKrEvent(), 0);
}

void HevKrUiCommand::SetIconPath(const std::string& iconPath) {
    m_iconPath = iconPath;
    Publish(HevKrEvent(), 0);
}

void HevKrUiCommand::SetEnabled(bool enabled) {
    m_enabled = enabled;
    PublishChange();
}

void HevKrUiCommand::SetCheckable(bool checkable) {
    m_checkable = checkable;
    PublishChange();
}

void HevKrUiCommand::SetChecked(bool checked) {
    m_checked = checked;
    PublishChange();
}

void HevKrUiCommand::SetVisible(bool visible) {
    m_visible = visible;
    PublishChange();
}

void HevKrUiCommand::SetShortcuts(const std::vector<std::u16string>& shortcuts) {
    m_shortcuts.clear();
    for (const std::u16string& s : shortcuts) {
        if (std::find(m_shortcuts.begin(), m_shortcuts.end(), s) == m_shortcuts.end()) {
            m_shortcuts.push_back(s);
        }
    }
    PublishChange();
}

void HevKrUiCommand::PublishChange() { Publish(HevKrEvent(), 0); }

HevKrUiCommandList::~HevKrUiCommandList() = default;

HevKrUiCommandList& HevKrUiCommandList::GetInstance() {
    static HevKrUiCommandList root;
    return root;
}

bool HevKrUiCommandList::IsExecutable() const {
    return false;
}

std::pair<std::string, HevKrUiCommandList*> HevKrUiCommandList::DescendExisting(const std::string& path) const {
    auto* current = const_cast<HevKrUiCommandList*>(this);
    std::string rest = path;
    while (!rest.empty()) {
        const auto [head, tail] = Split(rest, false);
        const auto child = current->m_children.find(head);
        if (child == current->m_children.end()) {
            break;
        }
        current = child->second.Get();
        rest = tail;
    }
    return {rest, current};
}

HevKrUiCommandList* HevKrUiCommandList::CreateChildLists(const std::string& path) {
    auto [rest, current] = DescendExisting(path);
    while (!rest.empty()) {
        const auto [head, tail] = Split(rest, false);
        if (current->m_entries.count(head) != 0) {
            return nullptr;
        }
        HevKrRefPtr<HevKrUiCommandList> list = HevKrRefPtr<HevKrUiCommandList>::Adopt(new HevKrUiCommandList());
        list->m_parent = current;
        list->m_path = current->m_path.empty() ? head : current->m_path + "/" + head;
        list->m_name = head;
        current->m_entries.emplace(head, HevKrRefPtr<HevKrUiCommand>(list));
        current->m_children.emplace(head, list);
        current = list.Get();
        rest = tail;
    }
    return current;
}

void HevKrUiCommandList::AddCommand(const std::string& path, const HevKrRefPtr<HevKrUiCommand>& command) {
    if (!command) {
        return;
    }
    const auto [before, after] = Split(path, true);
    std::string name = before;
    std::string prefix;
    if (!after.empty()) {
        name = after;
        prefix = before;
    }
    HevKrUiCommandList* target = prefix.empty() ? this : CreateChildLists(prefix);
    if (target == nullptr) {
        return;
    }
    command->m_name = name;
    command->m_parent = target;
    target->m_entries.emplace(name, command);
}

HevKrRefPtr<HevKrUiCommand> HevKrUiCommandList::FindCommand(const std::string& path) const {
    const auto [head, tail] = Split(path, false);
    if (!tail.empty()) {
        const auto child = m_children.find(head);
        return child == m_children.end() ? HevKrRefPtr<HevKrUiCommand>() : child->second->FindCommand(tail);
    }
    const auto entry = m_entries.find(path);
    return entry == m_entries.end() ? HevKrRefPtr<HevKrUiCommand>() : entry->second;
}

bool HevKrUiCommandList::RemoveCommand(const std::string& path) {
    const auto [head, tail] = Split(path, false);
    if (!tail.empty()) {
        const auto child = m_children.find(head);
        return child != m_children.end() && child->second->RemoveCommand(tail);
    }
    const auto entry = m_entries.find(path);
    if (entry == m_entries.end()) {
        return false;
    }
    entry->second->m_parent = nullptr;
    m_entries.erase(entry);
    return true;
}

HevKrUiCommandList* HevKrUiCommandList::FindChildList(const std::string& path) const {
    const auto [rest, list] = DescendExisting(path);
    return rest.empty() ? list : nullptr;
}

HevKrRefPtr<HevKrUiCommand> HevKrUiCommandList::FindByName(const std::string& name) const {
    const auto entry = m_entries.find(name);
    if (entry != m_entries.end()) {
        return entry->second;
    }
    for (const auto& child : m_children) {
        HevKrRefPtr<HevKrUiCommand> found = child.second->FindByName(name);
        if (found) {
            return found;
        }
    }
    return HevKrRefPtr<HevKrUiCommand>();
}

HevKrUiCommandList::Walk::Walk(const HevKrUiCommandList& list, bool skipHidden) : m_skipHidden(skipHidden) {
    m_stack.emplace_back(list.m_entries.begin(), &list);
    SkipHidden();
}

void HevKrUiCommandList::Walk::SkipHidden() {
    while (!m_stack.empty()) {
        Position& top = m_stack.back();
        if (top.first == top.second->m_entries.end()) {
            m_stack.pop_back();
            if (!m_stack.empty()) {
                ++m_stack.back().first;
            }
            continue;
        }
        if (m_skipHidden && top.first->second->IsHidden()) {
            ++top.first;
            continue;
        }
        break;
    }
}

HevKrUiCommandList::Walk& HevKrUiCommandList::Walk::operator++() {
    if (m_stack.empty()) {
        return *this;
    }
    Position& top = m_stack.back();
    const auto* list = dynamic_cast<const HevKrUiCommandList*>(top.first->second.Get());
    if (list != nullptr) {
        m_stack.emplace_back(list->m_entries.begin(), list);
    } else {
        ++top.first;
    }
    SkipHidden();
    return *this;
}

bool HevKrUiCommandList::Walk::operator==(const Walk& other) const {
    if (m_stack.size() != other.m_stack.size()) {
        return false;
    }
    return m_stack.empty() || m_stack.back() == other.m_stack.back();
}
