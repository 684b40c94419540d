// Assembles one radial menu ring by ring and hands it to the radial-menu
// starter: kinds 1 to 3 are the global menus of the mouse buttons, kind 4
// the menu of a dialog (dropped with its dialog). The menu is made by the
// installed radial-menu factory; without one nothing is made or handed over.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUiCommand.h"

class HevKrRadialMenuInterface;
class HevKrUIDialogModel;

class HevKrRadialMenuBuilder {
public:
    using Ring = std::vector<HevKrRefPtr<HevKrUiCommand>>;

    // Empty rings and a new menu from the factory.
    HevKrRadialMenuBuilder();
    ~HevKrRadialMenuBuilder();
    HevKrRadialMenuBuilder(const HevKrRadialMenuBuilder&) = delete;
    HevKrRadialMenuBuilder& operator=(const HevKrRadialMenuBuilder&) = delete;

    // The dialog whose menu this is (kind 4); not held.
    void SetDialog(HevKrUIDialogModel* dialog);
    // An item setting the dialog's integer value of that name to the value,
    // appended to the ring being filled.
    void AddIntParameterItem(HevKrUIDialogModel* dialog, const HevKrWString& parameterName, const std::string& label,
                             const std::string& icon, int value);
    // The registered commands of the paths in list order (an unregistered
    // path leaves an empty place) appended to the ring being filled, the ring
    // closed and the menu finished as the kind.
    void AddCommandRing(int kind, const std::vector<std::string>& paths);
    // The ring being filled joins the finished rings; a new one starts.
    void CloseRing();
    // Gives the finished rings and the kind's centre command to the menu,
    // hands it to the starter (kinds 1 to 3 as that global menu, 4 as the
    // dialog's menu; other kinds to nobody), then starts a new menu and
    // forgets the dialog. The finished rings stay.
    void Finish(int kind);

    // The path of the kind's centre command: "document/undo" (1),
    // "document/redo" (3), "zorCmd/repeatLastCommand" (every other kind).
    static std::string GetCentreCommandPath(int kind);

    const std::vector<Ring>& GetRings() const { return m_rings; }
    const Ring& GetOpenRing() const { return m_openRing; }
    HevKrUIDialogModel* GetDialog() const { return m_dialog; }
    HevKrRadialMenuInterface* GetMenu() const { return m_menu.get(); }

private:
    std::vector<Ring> m_rings;
    Ring m_openRing;
    HevKrUIDialogModel* m_dialog = nullptr;
    std::unique_ptr<HevKrRadialMenuInterface> m_menu;
};
