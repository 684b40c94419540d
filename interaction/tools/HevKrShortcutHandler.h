// Configurable keyboard shortcuts. Three global options (no modifier, Ctrl,
// Ctrl+Shift) list one command path per key code; the handler keeps a table
// of the registered commands behind them, runs the one bound to a key, and
// tells each bound command its shortcut text for the menus. It acts only
// while the workbench window is active.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParUIValue.h"

class HevKrUiCommand;
class HevKrKeyboardSysKeyEvent;

// Key codes 0..56 are laid out by key position of a German keyboard:
// F1-F12, the three letter rows, then the numeric keypad digits.
constexpr int HevKrKeyCodeCount = 57;
// The key name of a code ("F1", "Z", "Ü", "0"); empty outside 0..56.
const std::string& HevKrKeyName(int code);

class HevKrShortcutHandler : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrShortcutHandler, HevKrEventSubscriber)
    enum Table { NoModifier = 0, Ctrl = 1, CtrlShift = 2 };

    // Reads the three options from the global options, follows their
    // changes, builds the tables and listens to the keyboard publisher.
    // Starts disabled.
    HevKrShortcutHandler();
    // The function keys in the host's own window: F1 to F12 without a
    // modifier that have a command take it, every other key stays the
    // host's. It acts only while the full-window workbench does not run
    // (the workbench's handler has the keys then) and starts enabled.
    static HevKrRefPtr<HevKrShortcutHandler> MakeForHostFunctionKeys();
    bool IsForHostFunctionKeys() const { return m_hostFunctionKeys; }
    ~HevKrShortcutHandler() override;
    HevKrShortcutHandler(const HevKrShortcutHandler&) = delete;
    HevKrShortcutHandler& operator=(const HevKrShortcutHandler&) = delete;

    // True while the workbench window is the active one.
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    // Brings the table of the option up to its command paths, moving the
    // shortcut texts from the commands that lost a key to those that got it.
    void RebuildTable(int table);

    // The command bound at the code of a table; null when none.
    HevKrRefPtr<HevKrUiCommand> GetCommand(int table, int code) const;
    // The table's prefix ("", "Ctrl+", "Ctrl+Shift+") and the key name.
    static std::string GetShortcutText(int table, int code);

private:
    void OnOptionEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnSysKey(HevKrKeyboardSysKeyEvent& event, HevKrEventSender& sender, int code);

    std::array<HevKrRefPtr<HevKrParUIValue>, 3> m_options;
    std::array<std::vector<HevKrRefPtr<HevKrUiCommand>>, 3> m_tables;
    bool m_enabled = false;
    bool m_hostFunctionKeys = false;
};
