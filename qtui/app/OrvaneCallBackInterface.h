// What the full-window workbench needs from the host side, handed to it for
// each run so that it knows nothing of the host: the command categories, the
// snap options, and a listener for the activation of its main window.
// Header only: the Qt side reads these without linking the plug-in shell.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "qtui/app/ZorCreateCmdCatList.h"
#include "interaction/commands/HevKrUiBoolOption.h"

class RynVersionInfo;

class OrvaneCallBackInterface {
public:
    OrvaneCallBackInterface() = default;
    OrvaneCallBackInterface(const OrvaneCallBackInterface&) = delete;
    OrvaneCallBackInterface& operator=(const OrvaneCallBackInterface&) = delete;
    virtual ~OrvaneCallBackInterface() = default;

    // The version information the callback object carries; none here.
    virtual const RynVersionInfo* GetVersionInfo() const { return nullptr; }

    // An extension slot; nothing fills it in this system.
    HevKrRefPtr<HevKrBaseUnknown> m_object;
    // The host commands by category, with their UI commands.
    std::vector<ZorCreateCmdCatList::Category> m_categories;
    // The snapping options in the order they are shown. Whoever builds a
    // widget for one takes it over and leaves its slot empty.
    std::vector<std::unique_ptr<HevKrUiBoolOption>> m_snapOptions;
};

class OrvaneWindowCallBackInterface {
public:
    virtual ~OrvaneWindowCallBackInterface() = default;
    // The workbench's main window became active (true) or inactive (false).
    virtual void WindowActive(bool active) = 0;
};
