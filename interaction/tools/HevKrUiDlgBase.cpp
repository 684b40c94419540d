#include "interaction/tools/HevKrUiDlgBase.h"

#include <cctype>

#include "framework/HevKrEventsCmd.h"
#include "interaction/tools/HevKrUIBase.h"

HevKrUiDlgBase::HevKrUiDlgBase(HevKrUIBase* dialog) : m_dialog(dialog) {}

HevKrUiDlgBase::~HevKrUiDlgBase() = default;

void HevKrUiDlgBase::SetInterface(std::unique_ptr<HevKrUiDlgInterface> window) { m_window = std::move(window); }

void HevKrUiDlgBase::SetVisible(bool visible) {
    if (m_window) {
        m_window->SetVisible(visible);
    }
}

void HevKrUiDlgBase::SetEnabled(bool enabled) {
    if (m_window) {
        m_window->SetEnabled(enabled);
    }
}

void HevKrUiDlgBase::Raise() {
    if (m_window) {
        m_window->Raise();
    }
}

bool HevKrUiDlgBase::PostButton(HevKrUiDlgButton button) {
    if (m_dialog == nullptr) {
        return false;
    }
    // The dialog may end while its event runs.
    const HevKrRefPtr<HevKrUIBase> keep(m_dialog);
    switch (button) {
        case HevKrUiDlgButton::OK: {
            HevKrUIOKEvent event;
            return m_dialog->PostEvent(event, 0);
        }
        case HevKrUiDlgButton::Apply: {
            HevKrUIApplyEvent event;
            return m_dialog->PostEvent(event, 0);
        }
        case HevKrUiDlgButton::Preview: {
            HevKrUIPreviewEvent event;
            return m_dialog->PostEvent(event, 0);
        }
        case HevKrUiDlgButton::Cancel: {
            HevKrUICancelEvent event;
            return m_dialog->PostEvent(event, 0);
        }
        case HevKrUiDlgButton::Close: {
            HevKrUIDlgCloseEvent event;
            return m_dialog->PostEvent(event, 0);
        }
    }
    return false;
}

bool HevKrUiDlgBase::ButtonFromName(const std::string& name, HevKrUiDlgButton& button) {
    std::string lower;
    for (const char c : name) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    static const struct {
        const char* name;
        HevKrUiDlgButton button;
    } kButtons[] = {{"ok", HevKrUiDlgButton::OK},
                    {"apply", HevKrUiDlgButton::Apply},
                    {"preview", HevKrUiDlgButton::Preview},
                    {"cancel", HevKrUiDlgButton::Cancel},
                    {"close", HevKrUiDlgButton::Close}};
    for (const auto& entry : kButtons) {
        if (lower == entry.name) {
            button = entry.button;
            return true;
        }
    }
    return false;
}
