/*
 * Turns key events into command calls through three tables of commands, one per modifier prefix,
 * indexed by key code. The tables are filled from path lists in the global options. An event from
 * an option makes RebuildTable compare the new list with the old table, so that the shortcut texts
 * on the commands follow the keys. OnSysKey picks a table from the modifiers and runs the entry,
 * with a narrower rule when m_hostFunctionKeys is set.
 */
#include "interaction/tools/HevKrShortcutHandler.h"

#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"

namespace {

// Both arrays are indexed by Table, so their order must match NoModifier, Ctrl, CtrlShift.
const char16_t* const kOptionKeys[3] = {u"KeyboardCommandsModifierNone", u"KeyboardCommandsModifierCtrl",
                                         u"KeyboardCommandsModifierShiftCtrl"};
const char* const kPrefixes[3] = {"", "Ctrl+", "Ctrl+Shift+"};

// Made once when the library loads.
const std::vector<std::string> kKeyNames = {
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",                  //
    "Q",  "W",  "E",  "R",  "T",  "Z",  "U",  "I",  "O",  "P",   "\xC3\x9C", "+",               //
    "A",  "S",  "D",  "F",  "G",  "H",  "J",  "K",  "L",  "\xC3\x96", "\xC3\x84", "#",          //
    "<",  "Y",  "X",  "C",  "V",  "B",  "N",  "M",  ",",  ".",   "-",                           //
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9"};

}  // namespace

const std::string& HevKrKeyName(int code) {
    static const std::string none;
    if (code < 0 || code >= HevKrKeyCodeCount) {
        return none;
    }
    // A name's place in the list is its key code: F1 to F12 are 0 to 11, Q is 12 and Z is 17. With
    // fewer than HevKrKeyCodeCount names the check above would let an index run past the end.
    return kKeyNames[static_cast<size_t>(code)];
}

HevKrShortcutHandler::HevKrShortcutHandler() {
    const auto& options = HevKrGlobalOptions::Instance();
    for (int t = 0; t < 3; ++t) {
        if (options) {
            m_options[t] = options->GetOption(HevKrWString(kOptionKeys[t]));
        }
        if (m_options[t]) {
            // Every event of the option (value changes, reloads) rebuilds its
            // table; the registered code (or the sender) tells which option
            // spoke.
            Subscribe(m_options[t].Get(), HevKrEvent(), &HevKrShortcutHandler::OnOptionEvent, t + 1);
        }
        // Also runs without an option, which leaves the table empty.
        RebuildTable(t);
    }
    Subscribe(HevKrKeyboardEventHandler::Instance(), HevKrKeyboardSysKeyEvent(), &HevKrShortcutHandler::OnSysKey, 0);
}

HevKrRefPtr<HevKrShortcutHandler> HevKrShortcutHandler::MakeForHostFunctionKeys() {
    auto handler = HevKrMakeRef<HevKrShortcutHandler>();
    handler->m_hostFunctionKeys = true;
    handler->m_enabled = true;
    return handler;
}

HevKrShortcutHandler::~HevKrShortcutHandler() {
    // No event may arrive once the tables and options start to empty.
    UnsubscribeAll();
    for (auto& table : m_tables) {
        table.clear();
    }
    for (auto& option : m_options) {
        option = {};
    }
}

std::string HevKrShortcutHandler::GetShortcutText(int table, int code) {
    if (table < 0 || table > 2) {
        return HevKrKeyName(code);
    }
    // Table 1 with code 17 gives "Ctrl+Z"; a code without a key gives the prefix alone.
    return std::string(kPrefixes[table]) + HevKrKeyName(code);
}

HevKrRefPtr<HevKrUiCommand> HevKrShortcutHandler::GetCommand(int table, int code) const {
    // A table is only as long as its option's path list, so a valid key code can still lie beyond
    // its end.
    if (table < 0 || table > 2 || code < 0 || code >= static_cast<int>(m_tables[table].size())) {
        return {};
    }
    return m_tables[table][static_cast<size_t>(code)];
}

void HevKrShortcutHandler::RebuildTable(int table) {
    if (table < 0 || table > 2) {
        return;
    }
    std::vector<std::string> paths;
    if (m_options[table]) {
        paths = m_options[table]->GetStdStrings();
    }
    if (paths.size() > static_cast<size_t>(HevKrKeyCodeCount)) {
        paths.resize(HevKrKeyCodeCount);  // codes beyond 56 have no key
    }
    auto& registry = HevKrUiCommandList::GetInstance();
    auto& entries = m_tables[table];
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const std::string text = GetShortcutText(table, static_cast<int>(i));
        const HevKrRefPtr<HevKrUiCommand> old = i < entries.size() ? entries[i] : HevKrRefPtr<HevKrUiCommand>();
        // An entry that was null counts as moved, so a command registered since the last rebuild
        // gets its text now. When the unmodified list x, y becomes just y, x loses F1 and y gains
        // it here, and the loop below takes F2 from y.
        const bool moved = !old || old->GetPath() != path;
        if (old && moved) {
            old->RemoveShortcutText(text);
            old->Publish(HevKrEvent(), 0);  // its menu entries refresh
        }
        if (moved && !path.empty()) {
            if (auto command = registry.FindCommand(path)) {
                command->AddShortcutText(text);
                command->Publish(HevKrEvent(), 0);
            }
        }
    }
    // A shortened list leaves commands beyond its end without their key.
    for (size_t i = paths.size(); i < entries.size(); ++i) {
        if (entries[i]) {
            entries[i]->RemoveShortcutText(GetShortcutText(table, static_cast<int>(i)));
            entries[i]->Publish(HevKrEvent(), 0);
        }
    }
    // Only now, since both loops above need the old entries to know which command loses a text.
    entries.clear();
    for (const std::string& path : paths) {
        entries.push_back(path.empty() ? HevKrRefPtr<HevKrUiCommand>() : registry.FindCommand(path));
    }
}

void HevKrShortcutHandler::OnOptionEvent(HevKrEvent&, HevKrEventSender& sender, int code) {
    for (int t = 0; t < 3; ++t) {
        if (m_options[t] && sender.Get() == m_options[t].Get()) {
            RebuildTable(t);
            return;
        }
    }
    // Reached when the sender is none of the options; the code is the table plus one, as given to
    // Subscribe.
    if (code >= 1 && code <= 3) {
        RebuildTable(code - 1);
    }
}

void HevKrShortcutHandler::OnSysKey(HevKrKeyboardSysKeyEvent& event, HevKrEventSender&, int) {
    if (!m_enabled || event.keyNumber < 0 || event.keyNumber >= HevKrKeyCodeCount) {
        return;
    }
    if (m_hostFunctionKeys) {
        const HevKrRefPtr<HevKrParValue> workbench =
            HevKrUiController::GetInstance().GetValue(HevKrWString(u"OrvaneUiIsRunning"));
        if ((workbench && workbench->GetBool()) || event.control || event.alt || event.shift ||
            event.keyNumber > 11) {
            return;  // not ours: the key stays with whoever else hears it
        }
        // Only a bound key is marked handled here; the workbench path below marks the key even
        // when its table has no command.
        if (auto command = GetCommand(NoModifier, event.keyNumber)) {
            event.handled = true;
            command->Execute();
        }
        return;
    }
    int table = -1;
    // Ctrl+Alt ends with no table, as do Shift+F5 and a plain Q (code 12).
    if (event.control) {
        if (!event.alt) {
            table = event.shift ? CtrlShift : Ctrl;
        }
    } else if (!event.alt && !event.shift && event.keyNumber <= 11) {
        table = NoModifier;  // without Ctrl only the function keys
    }
    if (table < 0) {
        event.handled = false;
        return;
    }
    // Set first: a command may open a dialog that publishes keys itself.
    event.handled = true;
    if (auto command = GetCommand(table, event.keyNumber)) {
        command->Execute();
    }
}
