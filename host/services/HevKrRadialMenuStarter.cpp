/*
 * Three menu slots, numbered 1 to 3, take open requests by number and pass mouse events to a menu
 * that is showing. SetRadialMenuCommands gets a menu from the factory, fills its ring and centre,
 * wraps it in an adapter and stores that through SetMenu. Open and PassMouse then reach the menu
 * through the slots. The adapter owns the menu made by the factory, and a slot shares ownership of
 * its adapter until it is replaced or cleared.
 */
#include "host/services/HevKrRadialMenuStarter.h"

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
    m_menus[number - 1] = std::move(menu);
    return true;
}

HevKrRadialMenuStarter::Menu* HevKrRadialMenuStarter::GetMenu(int number) const {
    // The pointer is borrowed from the slot: replacing or clearing the menu may destroy what it
    // points to.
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
            // The first shown menu in slot order has the last word: its refusal is returned as it
            // is, and later slots are not tried.
            return menu->PassMouse(code);
        }
    }
    return false;
}

bool HevKrRadialMenuStarter::Open(int button) {
    Menu* menu = GetMenu(button);
    return menu != nullptr && menu->Open();
}

void HevKrRadialMenuStarter::Clear() {
    for (auto& menu : m_menus) {
        menu.reset();
    }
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
    // A centre command that is not registered leaves the menu without one, but the menu is still
    // installed.
    if (HevKrRefPtr<HevKrUiCommand> centre = HevKrUiCommandList::GetInstance().FindCommand(RadialMenuCentrePath(menu))) {
        made->SetCenterCommand(centre);
    }
    // The slot is replaced last, so the previous menu stays in use until the new one is complete.
    return HevKrRadialMenuStarter::Instance().SetMenu(
        menu, std::make_shared<HevKrRadialMenuStarterItem>(std::move(made)));
}
