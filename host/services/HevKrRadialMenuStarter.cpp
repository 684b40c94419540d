#include "host/services/HevKrRadialMenuStarter.h"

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

bool HevKrRadialMenuStarter::Open(int button) {
    Menu* menu = GetMenu(button);
    return menu != nullptr && menu->Open();
}
