// The process-wide starter of the radial menus bound to the mouse buttons
// (1 left, 2 middle, 3 right). The menus are made by the radial-menu factory
// the plug-in installs at load (SetRadialMenuCommands); until one is set for
// a number, opening it fails. A dialog may also leave a menu of its own here
// (kind 4), which lives as long as its dialog and is never opened by a
// mouse button.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "interaction/commands/HevKrUiCommand.h"

class HevKrRadialMenuInterface;
class HevKrUIDialogModel;

class HevKrRadialMenuStarter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrRadialMenuStarter, HevKrEventSubscriber)
    // What the starter needs of one menu.
    class Menu {
    public:
        virtual ~Menu() = default;
        virtual bool IsShown() const = 0;
        // Opens the menu at the cursor; false when it could not.
        virtual bool Open() = 0;
        // A mouse move (code 6) or button release (code 7) while shown;
        // answers whether the menu took it.
        virtual bool PassMouse(int code) = 0;
        virtual void Hide() = 0;
    };

    static HevKrRadialMenuStarter& Instance();
    // A menu of the radial-menu service as the starter drives it (null for
    // null): it opens only when hidden and holding rings, and then selects
    // beyond its outer ring too, so a quick flick still chooses an item.
    static std::shared_ptr<Menu> MakeMenu(std::unique_ptr<HevKrRadialMenuInterface> menu);

    // Keeps the menu as menu number 1 to 3 in place of the previous one;
    // other numbers are refused.
    bool SetMenu(int number, std::shared_ptr<Menu> menu);
    Menu* GetMenu(int number) const;
    bool IsShown() const;
    // To the shown menu; false when none is shown.
    bool PassMouse(int code);
    // Opens menu 1 to 3 and makes it the current menu, hiding the current
    // one first when it is another; true when it opened (a menu already
    // shown, one without rings or a missing one does not open; the current
    // menu is then the one asked for, or none).
    bool Open(int button);
    // Whether the current menu still shows; one found hidden (it hides
    // itself after a release or a key) is dropped.
    bool IsActive();
    // A mouse move (6) or button release (7) to the current menu while it
    // shows (true); otherwise the current menu is dropped and nothing sent.
    bool Forward(int code);
    // Keeps the dialog's menu in place of the previous dialog menu; it is
    // dropped when the dialog goes (or tells its listeners to let go).
    void SetDialogMenu(HevKrUIDialogModel* dialog, std::shared_ptr<Menu> menu);
    Menu* GetDialogMenu() const { return m_dialogMenu.get(); }
    HevKrUIDialogModel* GetMenuDialog() const { return m_dialog; }
    Menu* GetCurrentMenu() const { return m_current.get(); }
    // Lets every menu go (the plug-in's unload: their widgets must go while
    // the user interface still runs).
    void Clear();

    void OnDialogInvalidate(HevKrInvalidateEvent& event, HevKrEventSender& sender, int code);

private:
    void DropDialogMenu();

    std::shared_ptr<Menu> m_current;
    std::shared_ptr<Menu> m_menus[3];
    std::shared_ptr<Menu> m_dialogMenu;
    // Not held: watched through its invalidate event.
    HevKrUIDialogModel* m_dialog = nullptr;
};

// Makes radial menu 1 to 3 through the installed radial-menu factory: the
// commands as its one command ring, its fixed centre command ("document/undo"
// for 1, "zorCmd/repeatLastCommand" for 2, "document/redo" for 3) and hands
// it to the starter in place of the previous menu of that number. False, and
// nothing changed, without a factory or for another number.
bool SetRadialMenuCommands(int menu, const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands);
// The centre command's path of a menu number (other numbers: the repeat).
const char* RadialMenuCentrePath(int menu);
