// The plug-in's "Orvane" menu in the host's menu bar: entries that run UI
// commands of the registry, entries that switch boolean global options and
// view parameters, and one submenu per command category. Menu command ids
// come from one process-wide counter starting at 100 that only grows: a
// rebuilt menu takes new ids.
#pragma once

#include <map>
#include <string>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/win/win_types.h"

class ZorRhMenu : public HevKrBaseUnknown {
public:
    // One item with a command id; follows its command or parameter.
    class MenuEntry : public HevKrEventSubscriber {
    public:
        MenuEntry(HMENU menu, UINT id) : m_menu(menu), m_id(id) {}
        virtual void Activate() = 0;

    protected:
        void SetCheck(bool checked);
        HMENU m_menu;
        UINT m_id;
    };

    // Builds the whole menu.
    ZorRhMenu();
    ~ZorRhMenu() override;
    ZorRhMenu(const ZorRhMenu&) = delete;
    ZorRhMenu& operator=(const ZorRhMenu&) = delete;

    // The root menu; its only item is the "Orvane" popup.
    HMENU MenuHandle() const { return m_root; }
    // Activates the entry of the id: false (not handled) for an unknown id.
    bool MenuCommand(UINT id);
    // The ids in use, for tests and the host.
    const std::map<UINT, HevKrRefPtr<MenuEntry>>& Entries() const { return m_entries; }

private:
    void AddCommand(HMENU menu, const std::string& path);
    void AddCommandEntry(HMENU menu, const HevKrRefPtr<HevKrUiCommand>& command);
    void AddToggle(HMENU menu, const char* caption, const HevKrRefPtr<HevKrParUIValue>& value);

    HMENU m_root = nullptr;
    std::map<UINT, HevKrRefPtr<MenuEntry>> m_entries;
};

// The next menu command id the counter would give.
UINT ZorRhMenuNextId();
