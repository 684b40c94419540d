// The options controller's change handler: the dialog's initialisation,
// every edited option written to the global options at once, the ordered
// dynamic-navigation bounds, the automatic-update mode, the restoring of a
// tab's defaults, and the hand-over of every other change to the keyboard,
// radial-menu, colour, file and page functions.
#include <algorithm>
#include <string>
#include <vector>

#include "features/other/RynOptionsOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/controllers/RynUIOptionsCtrl.h"
#include "interaction/controllers/RynUIOptionsCtrlSupport.h"
#include "model/parameters/HevKrParUI.h"

namespace {

bool OptIs(const HevKrWString& name, const char16_t* text) { return name == HevKrWString(text); }

// The changes that stand for the automatic-update mode.
const char16_t* const kOptUpdateAllNames[] = {u"CrvOffset", u"Projection", u"Flange", u"Fillet", u"Blend",
                                           u"Fill",      u"Trim",       u"Symmetry", u"AutomaticMode"};

// Gives an empty reference when the global options or the option itself are missing, so callers
// test the result before using it.
HevKrRefPtr<HevKrParUIValue> OptUpdateAllOption() {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    return options ? options->GetOption(HevKrWString(u"UpdateAll")) : HevKrRefPtr<HevKrParUIValue>();
}

// A text given to a key or a radial slot that names no UI command (a list
// of commands is none either).
bool OptNamesNoCommand(const std::string& text) {
    // An empty text is accepted, because it clears the key or slot instead of naming a command.
    if (text.empty()) {
        return false;
    }
    const HevKrRefPtr<HevKrUiCommand> command = HevKrUiCommandList::GetInstance().FindCommand(text);
    // The lookup can also return a list, since lists are commands by type. The cast sorts those
    // out, so only a single command passes as valid.
    return !command || dynamic_cast<HevKrUiCommandList*>(command.Get()) != nullptr;
}

// Whether an edit of the chosen radial menu put such a text into a slot
// (slots kept as they were are not judged again).
bool OptRadialEditNamesNoCommand(HevKrParUI& group) {
    // Compares two values of the group: the ring being edited, and the value of the chosen menu,
    // whose name is built from its number (menu 2 gives "RadialMenuCommands2"). HandleChange asks
    // this before it calls StoreRadialMenu, so the second value can still serve as the state
    // before the edit. Without a ring there is nothing to judge.
    HevKrRefPtr<HevKrParUIValue> ring;
    group.FindUIValue(HevKrWString(u"RadialMenuCommands"), ring);
    const std::string menuName = "RadialMenuCommands" + std::to_string(group.GetInt(HevKrWString(u"RadialMenuNumber")));
    HevKrRefPtr<HevKrParUIValue> menu;
    group.FindUIValue(HevKrWString(menuName.c_str()), menu);
    if (!ring) {
        return false;
    }
    const std::vector<std::string> now = ring->GetStdStrings();
    const std::vector<std::string> before = menu ? menu->GetStdStrings() : std::vector<std::string>();
    for (std::size_t i = 0; i < now.size(); ++i) {
        // The size test comes first, so that before[i] is not read past its end; a slot beyond the
        // old size counts as edited. With before {A, B} and now {A, X, Y}, slot 0 is skipped while
        // X and Y are looked up. One unknown text is enough to refuse the whole edit.
        if ((i >= before.size() || now[i] != before[i]) && OptNamesNoCommand(now[i])) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Negative codes are not parameter ids: -1 starts the initialisation and the others are ignored.
// From 0 upwards the code is the id of a parameter, handled only if it really changed.
void RynUIOptionsCtrl::OnParameterChanged(bool changed, int idOrCode) {
    if (idOrCode < 0) {
        if (idOrCode == -1) {
            Initialise();
        }
        return;
    }
    if (changed) {
        HandleChange(idOrCode);
    }
}

void RynUIOptionsCtrl::Initialise() {
    if (Group() == nullptr) {
        return;
    }
    // 1. The host's colours first, so that the colour page shows them.
    if (auto* op = dynamic_cast<RynOptionsOperator*>(GetBuildOperator())) {
        op->UpdateGlobalColors();
    }
    // 2.
    RefreshColorDefaultFlags();
    // 3.
    if (HevKrGlobalOptions::Instance()) {
        for (const auto& table : m_colorTables) {
            RefreshColorValues(table.first);
        }
        const HevKrRefPtr<HevKrParUIValue> updateAll = OptUpdateAllOption();
        // The dialog holds this mode as an integer while the global option is a boolean. A missing
        // option shows as 0.
        Group()->SetInt(RynOptionsSupport::W(u"AutomaticMode"), updateAll && updateAll->GetBool() ? 1 : 0);
        // Dependents are held by synchronisers, so this loop comes before the AddDependents calls.
        for (const SyncedOption& option : GetSynchronizedOptions()) {
            SynchronizeOption(RynOptionsSupport::W(option.globalName), RynOptionsSupport::W(option.dialogName), option.tab);
        }
        AddDependents(RynOptionsSupport::W(u"UpdateAutomatic"), {RynOptionsSupport::W(u"AutomaticMode"), RynOptionsSupport::W(u"DynamicUpdate")});
        AddDependents(RynOptionsSupport::W(u"UpdateAlert"), {RynOptionsSupport::W(u"AlertMode")});
        AddDependents(RynOptionsSupport::W(u"Fading"), {RynOptionsSupport::W(u"FadingMinimum")});
        AddDependents(RynOptionsSupport::W(u"DynamicNavigation"), {RynOptionsSupport::W(u"DynamicNavigationMin")});
        AddDependents(RynOptionsSupport::W(u"DynamicNavigation"), {RynOptionsSupport::W(u"DynamicNavigationRange")});
        AddDependents(RynOptionsSupport::W(u"RadialMenuStartHidden"), {RynOptionsSupport::W(u"RadialMenuDrawDelay")});
        LoadRadialMenu();
        LoadFunctionKeyCommands();
    }
    // 4.
    EnableFunctionKeys();
    // 5. Never switched off again.
    Group()->SetPreviewEnabled(true, false);
    Group()->SetOkEnabled(true, false);
}

void RynUIOptionsCtrl::HandleChange(int id) {
    if (Group() == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> changed;
    // An id that is not found leaves the reference empty, and the change is then dropped.
    Group()->FindById(id, changed, -1);
    if (!changed) {
        return;
    }
    HandleCommonParameter(true, changed.Get());
    const HevKrWString name = changed->GetName();
    // 2. The dynamic-navigation bounds stay ordered.
    if (OptIs(name, u"DynamicNavigationMin")) {
        // The bound just edited wins and the other one follows it. With a maximum of 5, a minimum
        // set to 8 raises the maximum to 8; a minimum of 3 leaves it at 5.
        const double minimum = Group()->GetDouble(RynOptionsSupport::W(u"DynamicNavigationMin"));
        const double maximum = Group()->GetDouble(RynOptionsSupport::W(u"DynamicNavigationMax"));
        Group()->SetDouble(RynOptionsSupport::W(u"DynamicNavigationMax"), minimum > maximum ? minimum : maximum);
        // The partner bound needs its own write, because step 3 only handles the option whose id
        // was reported.
        UpdateGlobalByName(RynOptionsSupport::W(u"DynamicNavigationMax"));
    } else if (OptIs(name, u"DynamicNavigationMax")) {
        const double minimum = Group()->GetDouble(RynOptionsSupport::W(u"DynamicNavigationMin"));
        const double maximum = Group()->GetDouble(RynOptionsSupport::W(u"DynamicNavigationMax"));
        // The mirror case: with a minimum of 5, a maximum set to 2 lowers the minimum to 2.
        Group()->SetDouble(RynOptionsSupport::W(u"DynamicNavigationMin"), minimum < maximum ? minimum : maximum);
        UpdateGlobalByName(RynOptionsSupport::W(u"DynamicNavigationMin"));
    }
    // 3. A synchronised option goes to its global option.
    if (ParSyncronizer* sync = FindSynchronizerById(id)) {
        sync->UpdateGlobal();
        // Everything below therefore sees only values without a synchroniser. Giving one of the
        // names below a synchroniser would cut off its rule.
        return;
    }
    // 4. The first rule that matches.
    if (HevKrGlobalOptions::Instance()) {
        bool updateAllRule = false;
        for (const char16_t* text : kOptUpdateAllNames) {
            updateAllRule = updateAllRule || OptIs(name, text);
        }
        const std::u16string key(name.GetData(), name.GetLength());
        // Searching backwards from position 0 tests for a prefix only, so one rule serves every
        // key value whose name starts this way.
        const bool keyText = key.rfind(u"FunctionKeyCommand", 0) == 0;
        if (updateAllRule) {
            if (const HevKrRefPtr<HevKrParUIValue> updateAll = OptUpdateAllOption()) {
                // Whichever of the names matched, the value written is that of AutomaticMode; any
                // number but 0 switches the option on.
                updateAll->SetBool(Group()->GetInt(RynOptionsSupport::W(u"AutomaticMode")) != 0);
            }
        } else if (OptIs(name, u"RestoreDefaults")) {
            RestoreCurrentTabDefaults();
        } else if (OptIs(name, u"RadialMenuCommands")) {
            // A slot given a text that names no command: refused, the menu
            // shows what it held.
            if (OptRadialEditNamesNoCommand(*Group())) {
                LoadRadialMenu();
            } else {
                StoreRadialMenu();
            }
        } else if (OptIs(name, u"RadialMenuNumber")) {
            LoadRadialMenu();
        } else if (OptIs(name, u"RadialMenuNumberElements")) {
            if (HevKrParUIValue* ring = Value(u"RadialMenuCommands")) {
                // A count below zero is no count of slots.
                ring->Resize(std::max(0, Group()->GetInt(RynOptionsSupport::W(u"RadialMenuNumberElements"))));
            }
            // Stored after the resize, so that the menu takes over the new number of slots.
            StoreRadialMenu();
        } else if (OptIs(name, u"ResetRadialMenuItems")) {
            RestoreRadialMenuDefaults();
        } else if (OptIs(name, u"FunctionKeyModifier")) {
            // Another modifier means another command list, so both the enabled state and the shown
            // commands are renewed.
            EnableFunctionKeys();
            LoadFunctionKeyCommands();
        } else if (keyText) {
            // A key given a text that names no command: refused, the key
            // keeps its command.
            if (OptNamesNoCommand(Group()->GetString(name))) {
                LoadFunctionKeyCommands();
            } else {
                StoreFunctionKeyCommands();
            }
        } else if (OptIs(name, u"ResetFunctionKeyItems")) {
            RestoreFunctionKeyDefaults();
        } else if (OptIs(name, u"ImportAction")) {
            ImportOptions();
        } else if (OptIs(name, u"ExportAction")) {
            ExportOptions();
        } else {
            const auto action = m_actions.find(key);
            // Names without a rule of their own may have a registered action. An empty function is
            // skipped, as calling one would throw.
            if (action != m_actions.end() && action->second) {
                action->second();
            }
        }
    }
    // 5.
    if (OptIs(name, u"OptionsCategory")) {
        OnOptionsCategoryChanged();
    }
}

void RynUIOptionsCtrl::RestoreCurrentTabDefaults() {
    // Any answer other than 1 leaves all options untouched.
    if (AskQuestion("QuestionRestoreCurrentTab", 1, 0, false) != 1) {
        return;
    }
    const int tab = Group()->GetInt(RynOptionsSupport::W(u"OptionsCategory"));
    if (tab == 1) {
        for (auto& named : m_colorTables) {
            ColorTable& table = named.second;
            for (std::size_t i = 0; i < table.entries.size(); ++i) {
                ColorEntry& entry = table.entries[i];
                if (!entry.synchronizer) {
                    continue;
                }
                // The default goes to the global option and the synchroniser brings it to the
                // dialog value, which is packed just below; the order matters. The undo value
                // stays, so Cancel can still bring back the earlier colour.
                entry.synchronizer->RestoreDefault();
                if (table.values && entry.dialogValue) {
                    // Entry i owns row i in both values and resetFlags. Red 255, green 128, blue 0
                    // is packed as 255 * 65536 + 128 * 256 + 0 = 16744448.
                    table.values->SetIntAt(PackColor(entry.dialogValue->GetInts()), static_cast<int>(i));
                }
                if (table.resetFlags) {
                    table.resetFlags->SetBoolAt(static_cast<int>(i), true);
                }
            }
        }
        ToggleListModification();
    } else {
        for (const SyncRef& sync : GetTabSynchronizers(tab)) {
            sync->RestoreDefault();
        }
        // The keyboard and radial pages show the list of the selected modifier or menu, so it is
        // loaded again once the options behind it have changed.
        if (tab == 3) {
            LoadFunctionKeyCommands();
        } else if (tab == 2) {
            LoadRadialMenu();
        }
    }
    // Runs for every tab, not only the general one. AutomaticMode is then set from the option as
    // it stands after the reset, so the dialog shows the same state.
    if (const HevKrRefPtr<HevKrParUIValue> updateAll = OptUpdateAllOption()) {
        updateAll->ResetToDefault(false);
        Group()->SetInt(RynOptionsSupport::W(u"AutomaticMode"), updateAll->GetBool() ? 1 : 0);
    }
}

void RynUIOptionsCtrl::SetTextFromList(const HevKrWString& valueName, const std::vector<std::string>& list,
                                       int index) {
    if (Group() == nullptr || !Group()->GetUIValue(valueName)) {
        return;
    }
    // An index outside the list writes an empty text: with three entries, 2 gives the last one,
    // while -1 and 3 clear the value.
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < list.size();
    Group()->SetString(valueName, inside ? list[static_cast<std::size_t>(index)] : std::string());
}
