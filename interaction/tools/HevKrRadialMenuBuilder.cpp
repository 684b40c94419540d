/*
 * Collects commands into rings, and on Finish loads the closed rings into the menu and passes it
 * to the starter. Items gather in m_openRing until CloseRing moves them to m_rings. Finish reads
 * only m_rings, so an open ring must be closed first; AddCommandRing fills, closes and finishes in
 * one call.
 */
#include "interaction/tools/HevKrRadialMenuBuilder.h"

#include "interaction/tools/HevKrRMIntParameterCommand.h"
#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "interaction/tools/HevKrUiServiceWindows.h"

HevKrRadialMenuBuilder::HevKrRadialMenuBuilder() : m_menu(CreateRadialMenu()) {}

// Defined here because deleting m_menu needs the complete HevKrRadialMenuInterface, which the
// header only declares.
HevKrRadialMenuBuilder::~HevKrRadialMenuBuilder() = default;

void HevKrRadialMenuBuilder::SetDialog(HevKrUIDialogModel* dialog) { m_dialog = dialog; }

void HevKrRadialMenuBuilder::AddIntParameterItem(HevKrUIDialogModel* dialog, const HevKrWString& parameterName,
                                                 const std::string& label, const std::string& icon, int value) {
    m_openRing.push_back(HevKrMakeRef<HevKrRMIntParameterCommand>(dialog, parameterName, value, label, icon));
}

void HevKrRadialMenuBuilder::AddCommandRing(int kind, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        m_openRing.push_back(HevKrUiCommandList::GetInstance().FindCommand(path));
    }
    CloseRing();
    Finish(kind);
}

void HevKrRadialMenuBuilder::CloseRing() {
    m_rings.push_back(std::move(m_openRing));
    // A moved-from vector is valid but its content is unspecified, so it is cleared before the
    // next ring fills it.
    m_openRing.clear();
}

void HevKrRadialMenuBuilder::Finish(int kind) {
    if (m_menu) {
        for (const Ring& ring : m_rings) {
            m_menu->AddCommandRing(ring);
        }
        // As the menus made from the option lists: an unregistered centre
        // leaves the menu's own centre item.
        if (HevKrRefPtr<HevKrUiCommand> centre =
                HevKrUiCommandList::GetInstance().FindCommand(GetCentreCommandPath(kind))) {
            m_menu->SetCenterCommand(centre);
        }
        // Rings and centre must be in by now: the move leaves m_menu null until a new one is made
        // below.
        std::shared_ptr<HevKrRadialMenuStarter::Menu> menu = HevKrRadialMenuStarter::MakeMenu(std::move(m_menu));
        HevKrRadialMenuStarter& starter = HevKrRadialMenuStarter::Instance();
        if (kind >= 1 && kind <= 3) {
            starter.SetMenu(kind, std::move(menu));
        } else if (kind == 4) {
            starter.SetDialogMenu(m_dialog, std::move(menu));
        }
    }
    m_menu = CreateRadialMenu();
    m_dialog = nullptr;
}

std::string HevKrRadialMenuBuilder::GetCentreCommandPath(int kind) { return RadialMenuCentrePath(kind); }
