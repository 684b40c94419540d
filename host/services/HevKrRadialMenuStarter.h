// The process-wide starter of the radial menus bound to the mouse buttons
// (1 left, 2 middle, 3 right). The menus are made by the radial-menu factory
// the plug-in installs at load (SetRadialMenuCommands); until one is set for
// a number, opening it fails.
#pragma once

#include <memory>
#include <vector>

#include "interaction/commands/HevKrUiCommand.h"

class HevKrRadialMenuStarter {
public:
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
    };

    static HevKrRadialMenuStarter& Instance();

    // Keeps the menu as menu number 1 to 3 in place of the previous one;
    // other numbers are refused.
    bool SetMenu(int number, std::shared_ptr<Menu> menu);
    Menu* GetMenu(int number) const;
    bool IsShown() const;
    // To the shown menu; false when none is shown.
    bool PassMouse(int code);
    bool Open(int button);
    // Lets the three menus go (the plug-in's unload: their widgets must go
    // while the user interface still runs).
    void Clear();

private:
    std::shared_ptr<Menu> m_menus[3];
};

// Makes radial menu 1 to 3 through the installed radial-menu factory: the
// commands as its one command ring, its fixed centre command ("document/undo"
// for 1, "zorCmd/repeatLastCommand" for 2, "document/redo" for 3) and hands
// it to the starter in place of the previous menu of that number. False, and
// nothing changed, without a factory or for another number.
bool SetRadialMenuCommands(int menu, const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands);
// The centre command's path of a menu number (other numbers: the repeat).
const char* RadialMenuCentrePath(int menu);
