// The process-wide starter of the radial menus bound to the mouse buttons
// (1 left, 2 middle, 3 right). The menus themselves come with the Qt
// services of the plug-in; until one is set for a number, opening it fails.
#pragma once

#include <memory>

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

private:
    std::shared_ptr<Menu> m_menus[3];
};
