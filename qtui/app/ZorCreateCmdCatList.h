// The plug-in's host commands grouped by category, each with its UI
// command (and the UI command of its linked partner), for the category
// submenus of the plug-in menu and the other command menus and bars.
#pragma once

#include <string>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "interaction/commands/HevKrUiCommand.h"

class ZorCreateCmdCatList : public HevKrBaseUnknown {
public:
    struct Entry {
        HevKrRefPtr<HevKrUiCommand> command;  // null when the registry holds none
        std::string path;
        std::string name;  // the prefixed English name, each unit cut to its low byte
    };
    struct Item {
        std::string path;
        Entry first;
        Entry second;  // empty when the command has no partner
    };
    struct Category {
        std::vector<Item> items;
        int category = 0;
        std::string displayName;
        std::string secondText;
    };

    // Reads the command list and the UI command registry as they are now.
    ZorCreateCmdCatList();

    // Commands, other commands, surfaces, curves, analyses, tools.
    const std::vector<Category>& Categories() const { return m_categories; }

private:
    std::vector<Category> m_categories;
};
