#include "interaction/tools/HevKrRadialMenuStarter.h"

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUiServiceWindows.h"

namespace {

// A menu of the radial-menu service as the starter drives it: it opens only
// when hidden and holding rings, and then selects beyond its outer ring too,
// so a quick flick of the mouse still chooses an item.
class HevKrRadialMenuStarterItem : public HevKrRadialMenuStarter::Menu {
public:
    explicit HevKrRadialMenuStarterItem(std::unique_ptr<HevKrRadialMenuInterface> menu) : m_menu(std::move(menu)) {}

    bool IsShown() const override { return m_menu->IsVisible(); }

    bool Open() override {
        if (m_menu->IsVisible() || m_menu->IsEmpty()) {
            return false;
        }
        m_menu->Show(true);
        m_menu->SetOuterRingUnbounded(true);
        return true;
    }

    bool PassMouse(int code) override {
        if (!m_menu->IsVisible()) {
            return false;
        }
        if (code == 6) {
            m_menu->SendMouseMove();
            return true;
        }
        if (code == 7) {
            m_menu->SendMouseRelease();
            return true;
        }
        return false;
    }

    void Hide() override { m_menu->Show(false); }

private:
    std::unique_ptr<HevKrRadialMenuInterface> m_menu;
};

}  // namespace

HevKrRadialMenuStarter& HevKrRadialMenuStarter::Instance() {
    static HevKrRadialMenuStarter starter;
    return starter;
}

bool HevKrRadialMenuStarter::SetMenu(int number, std::shared_ptr<Menu> menu) {
    if (number < 1 || number > 3) {
        return false;
    }
    // A replaced menu is no longer reachable: it must not stay open or be
    // fed as the current one.
    if (m_current && m_current == m_menus[number - 1] && m_current != menu) {
        const std::shared_ptr<Menu> replaced = std::move(m_current);
        m_current.reset();
        replaced->Hide();
    }
    m_menus[number - 1] = std::move(menu);
    return true;
}

HevKrRadialMenuStarter::Menu* HevKrRadialMenuStarter::GetMenu(int number) const {
    return number >= 1 && number <= 3 ? m_menus[number - 1].get() : nullptr;
}

bool HevKrRadialMenuStarter::IsShown() const {
    for (const auto& menu : m_menus) {
        if (menu && menu->IsShown()) {
            return true;
        }
    }
    return false;
}

bool HevKrRadialMenuStarter::PassMouse(int code) {
    for (const auto& menu : m_menus) {
        if (menu && menu->IsShown()) {
            return menu->PassMouse(code);
        }
    }
    return false;
}

std::shared_ptr<HevKrRadialMenuStarter::Menu> HevKrRadialMenuStarter::MakeMenu(
    std::unique_ptr<HevKrRadialMenuInterface> menu) {
    if (!menu) {
        return nullptr;
    }
    return std::make_shared<HevKrRadialMenuStarterItem>(std::move(menu));
}

bool HevKrRadialMenuStarter::Open(int button) {
    std::shared_ptr<Menu> menu = button >= 1 && button <= 3 ? m_menus[button - 1] : nullptr;
    if (m_current && m_current != menu) {
        m_current->Hide();
    }
    const bool opened = menu != nullptr && menu->Open();
    m_current = std::move(menu);
    return opened;
}

bool HevKrRadialMenuStarter::IsActive() {
    if (!m_current) {
        return false;
    }
    if (!m_current->IsShown()) {
        m_current.reset();
        return false;
    }
    return true;
}

bool HevKrRadialMenuStarter::Forward(int code) {
    if (!m_current || !m_current->IsShown()) {
        m_current.reset();
        return false;
    }
    // Held for the call: the item a release runs may replace this menu.
    const std::shared_ptr<Menu> held = m_current;
    held->PassMouse(code);
    return true;
}

void HevKrRadialMenuStarter::SetDialogMenu(HevKrUIDialogModel* dialog, std::shared_ptr<Menu> menu) {
    // The previous dialog's going must not take this menu with it.
    if (m_dialog != nullptr && m_dialog != dialog) {
        Unsubscribe(m_dialog);
    }
    if (dialog != nullptr && dialog != m_dialog) {
        Subscribe(dialog, HevKrInvalidateEvent(), &HevKrRadialMenuStarter::OnDialogInvalidate, 0);
    }
    m_dialog = dialog;
    // The old menu goes after the new one is in place: its commands may be
    // the last holders of objects whose going reaches back here.
    std::shared_ptr<Menu> old = std::move(m_dialogMenu);
    m_dialogMenu = std::move(menu);
}

void HevKrRadialMenuStarter::OnDialogInvalidate(HevKrInvalidateEvent&, HevKrEventSender&, int) {
    // The dialog goes, or has dropped every listener: either way it can no
    // longer tell us when it goes, so its menu goes now.
    m_dialog = nullptr;
    DropDialogMenu();
}

void HevKrRadialMenuStarter::DropDialogMenu() {
    std::shared_ptr<Menu> old = std::move(m_dialogMenu);
    m_dialogMenu.reset();
    if (old && m_current == old) {
        m_current.reset();
    }
}

void HevKrRadialMenuStarter::Clear() {
    m_current.reset();
    for (auto& menu : m_menus) {
        menu.reset();
    }
    if (m_dialog != nullptr) {
        Unsubscribe(m_dialog);
        m_dialog = nullptr;
    }
    DropDialogMenu();
}

const char* RadialMenuCentrePath(int menu) {
    switch (menu) {
        case 1:
            return "document/undo";
        case 3:
            return "document/redo";
        default:
            return "zorCmd/repeatLastCommand";
    }
}

bool SetRadialMenuCommands(int menu, const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands) {
    if (menu < 1 || menu > 3) {
        return false;
    }
    std::unique_ptr<HevKrRadialMenuInterface> made = CreateRadialMenu();
    if (!made) {
        return false;
    }
    made->AddCommandRing(commands);
    if (HevKrRefPtr<HevKrUiCommand> centre = HevKrUiCommandList::GetInstance().FindCommand(RadialMenuCentrePath(menu))) {
        made->SetCenterCommand(centre);
    }
    return HevKrRadialMenuStarter::Instance().SetMenu(menu, HevKrRadialMenuStarter::MakeMenu(std::move(made)));
}
