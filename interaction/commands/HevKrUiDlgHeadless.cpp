#include "interaction/commands/HevKrUiDlgHeadless.h"

#include <memory>

HevKrUiDlgHeadless::HevKrUiDlgHeadless(HevKrUiDlgBase* presenter) : m_presenter(presenter) {
    zh::RegisterDialogTarget(this);
}

HevKrUiDlgHeadless::~HevKrUiDlgHeadless() { zh::UnregisterDialogTarget(this); }

HevKrUiDlgHeadless* HevKrUiDlgHeadless::Install(HevKrUiDlgBase& presenter) {
    auto window = std::make_unique<HevKrUiDlgHeadless>(&presenter);
    HevKrUiDlgHeadless* raw = window.get();
    presenter.SetInterface(std::move(window));
    return raw;
}

void HevKrUiDlgHeadless::SetVisible(bool visible) {
    m_visible = visible;
    m_record.emplace_back(visible ? "show" : "hide");
}

void HevKrUiDlgHeadless::SetEnabled(bool enabled) {
    m_enabled = enabled;
    m_record.emplace_back(enabled ? "enable" : "disable");
}

void HevKrUiDlgHeadless::Raise() {
    ++m_raises;
    m_record.emplace_back("raise");
}

bool HevKrUiDlgHeadless::OnDialogItem(const zh::InputItem& item) {
    if (item.kind != zh::InputKind::Dialog || m_presenter == nullptr) {
        return false;
    }
    HevKrUiDlgButton button;
    if (!HevKrUiDlgBase::ButtonFromName(item.name, button)) {
        return false;
    }
    m_record.push_back("button " + item.name);
    return m_presenter->PostButton(button);
}
