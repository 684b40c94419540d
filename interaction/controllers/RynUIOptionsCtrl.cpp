// The options controller's values and the synchronisers that keep them equal
// to the global options.
#include "interaction/controllers/RynUIOptionsCtrl.h"
#include "interaction/controllers/RynUIOptionsCtrlSupport.h"

#include <iterator>

#include "framework/HevKrEvent.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrUiController.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Dialog values exchanged through the options file (and so not kept in the
// dialog's own settings file).
constexpr int kOptFileFlag = 4;

// The parameters the constructor links from the operator's list. Each dialog name in the table of
// synchronised options below also occurs here. "CreateDatum", "AutomaticMode", "OptionsCategory"
// and the two reset values are linked without a global option beside them.
const char16_t* const kOptLinkedNames[] = {
    u"ToleranceG0",          u"ToleranceG1",           u"ToleranceG2",
    u"ToleranceG3",          u"MinimumWidth",          u"CreateDatum",
    u"WorkingMethod",        u"BezierMode",            u"Disassemble",
    u"UpdateAutomatic",      u"DynamicUpdate",         u"AutomaticMode",
    u"UpdateAlert",          u"AlertMode",             u"MultipleSelection",
    u"Fading",               u"FadingMinimum",         u"GumballSize",
    u"AllApply",             u"DynamicNavigation",     u"DynamicNavigationMin",
    u"DynamicNavigationMax", u"DynamicNavigationRange", u"OptionsCategory",
    u"RadialMenuOnFly",      u"RadialMenuDrawDelay",   u"ResetRadialMenuItems",
    u"RadialMenuStartHidden", u"RadialMenuCommands1",  u"RadialMenuCommands2",
    u"RadialMenuCommands3",  u"ResetFunctionKeyItems", u"KeyboardCommandsModifierNone",
    u"KeyboardCommandsModifierCtrl", u"KeyboardCommandsModifierShiftCtrl",
};

// Each row gives the dialog's name first and the global option's second, as with "ToleranceG0" and
// "PointTolerance". SynchronizeOption takes these two the other way round, so mind the order when
// passing a row on.
const RynUIOptionsCtrl::SyncedOption kOptSynced[] = {
    {u"WorkingMethod", u"HevKrFeatureCreationMode", 0},
    {u"ToleranceG0", u"PointTolerance", 0},
    {u"ToleranceG1", u"NewNormalTolerance", 0},
    {u"ToleranceG2", u"CurvatureContTolerance", 0},
    {u"ToleranceG3", u"G3ContTolerance", 0},
    {u"MinimumWidth", u"Width", 0},
    {u"BezierMode", u"CreateBezier", 0},
    {u"Disassemble", u"DisassembleDatum", 0},
    {u"UpdateAutomatic", u"UpdateAutomatic", 0},
    {u"DynamicUpdate", u"DynamicUpdate", 0},
    {u"MultipleSelection", u"MultipleSelection", 0},
    {u"UpdateAlert", u"UpdateAlert", 0},
    {u"AlertMode", u"AlertMode", 0},
    {u"Fading", u"Fading", 0},
    {u"FadingMinimum", u"FadingMinimum", 0},
    {u"GumballSize", u"GumballSize", 0},
    {u"AllApply", u"AllApply", 0},
    {u"DynamicNavigation", u"DynamicNavigation", 0},
    {u"DynamicNavigationMin", u"DynamicNavigationMin", 0},
    {u"DynamicNavigationMax", u"DynamicNavigationMax", 0},
    {u"DynamicNavigationRange", u"DynamicNavigationRange", 0},
    {u"RadialMenuOnFly", u"RadialMenuOnFly", 2},
    {u"RadialMenuDrawDelay", u"RadialMenuDrawDelay", 2},
    {u"RadialMenuStartHidden", u"RadialMenuStartHidden", 2},
    {u"RadialMenuCommands1", u"RadialMenuCommands1", 2},
    {u"RadialMenuCommands2", u"RadialMenuCommands2", 2},
    {u"RadialMenuCommands3", u"RadialMenuCommands3", 2},
    {u"KeyboardCommandsModifierNone", u"KeyboardCommandsModifierNone", 3},
    {u"KeyboardCommandsModifierCtrl", u"KeyboardCommandsModifierCtrl", 3},
    {u"KeyboardCommandsModifierShiftCtrl", u"KeyboardCommandsModifierShiftCtrl", 3},
};

struct OptRange {
    const char16_t* name;
    double minimum;
    double maximum;
    double step;
};

// Dialog names with the limits and step the constructor sets. A name without a value in the group
// is skipped.
const OptRange kOptRanges[] = {
    {u"ToleranceG0", 0.0001, 10.0, 0.001},
    {u"ToleranceG1", 0.00017453292519943296, 0.17453292519943295, 0.0017453292519943296},
    {u"ToleranceG2", 0.01, 10.0, 1.0},
    {u"ToleranceG3", 0.00017453292519943296, 0.17453292519943295, 0.017453292519943295},
    {u"MinimumWidth", 0.01, 10.0, 1.0},
    {u"FadingMinimum", 0.0, 1.0, 0.1},
    {u"GumballSize", 10.0, 100.0, 1.0},
    {u"DynamicNavigationMin", 0.001, 10.0, 0.1},
    {u"DynamicNavigationMax", 0.001, 10.0, 0.1},
    {u"DynamicNavigationRange", 1.0, 1000000.0, 1.0},
    {u"RadialMenuDrawDelay", 0.1, 10.0, 0.5},
};

// GetTabSynchronizers returns this by reference for a tab without entries, so it must outlive the
// call and stay empty.
const std::vector<RynUIOptionsCtrl::SyncRef> kOptNoSynchronizers;

}  // namespace

// ---------------------------------------------------------------- synchroniser

RynUIOptionsCtrl::ParSyncronizer::ParSyncronizer(HevKrRefPtr<HevKrParUIValue>& dialogValue,
                                                 HevKrRefPtr<HevKrParUIValue>& globalValue) {
    // Takes over both references and empties the caller's variables. Whatever the caller still
    // needs from them, such as the id, has to be read beforehand.
    m_dialog = dialogValue;
    m_global = globalValue;
    dialogValue.Reset();
    globalValue.Reset();
    // The undo value gets the kind of the global option, so that it can take a copy of it; without
    // an option the kind is 0.
    m_undo = HevKrMakeRef<HevKrParUIValue>(RynOptionsSupport::W(u"UndoPar"), m_global ? m_global->GetKind() : 0, true);
    if (m_dialog) {
        m_dialog->SetDisplayHint(kOptFileFlag);
    }
    if (m_global) {
        // From here on, changes of the option reach OnEvent.
        m_global->GetSubscriberEntry(this);
        if (m_dialog) {
            // At the start the global option wins: with 0.01 there and 0.05 in the dialog, the
            // dialog and the undo value both become 0.01.
            m_dialog->CopyValueFrom(m_global.Get(), true);
        }
        m_undo->CopyValueFrom(m_global.Get(), true);
    }
    UpdateDependents();
}

RynUIOptionsCtrl::ParSyncronizer::~ParSyncronizer() {
    // Must happen while the option is still held, or it could go on sending events to a destroyed
    // object.
    if (m_global) {
        Unsubscribe(m_global.Get());
    }
    m_dependents.clear();
    m_undo.Reset();
    m_global.Reset();
    m_dialog.Reset();
}

void RynUIOptionsCtrl::ParSyncronizer::OnEvent(HevKrEvent& event, HevKrEventSender& /*sender*/) {
    // The echo of our own write is dropped; an option going away leaves the
    // dialog value as it is.
    if (m_pushing || HevKrIsA<HevKrInvalidateEvent>(&event)) {
        return;
    }
    // Reached for changes made elsewhere, and also for those of RestoreDefault and RestoreUndo,
    // which do not set m_pushing.
    UpdateFromGlobal();
}

// Carries the option's value into the dialog. The undo value follows too, so a change from outside
// becomes the new state to return to, except while RestoreDefault holds it back.
void RynUIOptionsCtrl::ParSyncronizer::UpdateFromGlobal() {
    if (!m_global) {
        return;
    }
    if (m_dialog) {
        m_dialog->CopyValueFrom(m_global.Get(), true);
    }
    if (!m_holdUndo) {
        m_undo->CopyValueFrom(m_global.Get(), true);
    }
    UpdateDependents();
}

void RynUIOptionsCtrl::ParSyncronizer::UpdateGlobal() {
    if (m_global && m_dialog) {
        // While this is set, OnEvent ignores the event raised by the copy. Without it,
        // UpdateFromGlobal would run and overwrite the undo value with the new entry.
        m_pushing = true;
        m_global->CopyValueFrom(m_dialog.Get(), true);
        m_pushing = false;
    }
    UpdateDependents();
}

// The dialog value acts as the switch for its dependents: they are enabled while it reads true.
// Without dependents or a dialog value there is nothing to do.
void RynUIOptionsCtrl::ParSyncronizer::UpdateDependents() {
    if (m_dependents.empty() || !m_dialog) {
        return;
    }
    const bool on = m_dialog->GetBool();
    for (const HevKrRefPtr<HevKrParUIValue>& dependent : m_dependents) {
        if (dependent) {
            dependent->SetEnabled(on);
        }
    }
}

void RynUIOptionsCtrl::ParSyncronizer::RestoreDefault() {
    // The reset reaches the dialog through OnEvent and UpdateFromGlobal. The flag keeps the undo
    // value out of this, so going back to the defaults can itself be undone.
    m_holdUndo = true;
    if (m_global) {
        m_global->ResetToDefault(false);
    }
    m_holdUndo = false;
    UpdateDependents();
}

void RynUIOptionsCtrl::ParSyncronizer::RestoreUndo() {
    if (m_global) {
        // m_pushing is deliberately not set here: the event of this copy is what brings the
        // restored value back into the dialog.
        m_global->CopyValueFrom(m_undo.Get(), true);
    }
}

// ---------------------------------------------------------------- controller

const std::vector<const char16_t*>& RynUIOptionsCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kOptLinkedNames), std::end(kOptLinkedNames));
    return names;
}

// Hands out the table alone; the pairing itself is done by SynchronizeOption.
const std::vector<RynUIOptionsCtrl::SyncedOption>& RynUIOptionsCtrl::GetSynchronizedOptions() {
    static const std::vector<SyncedOption> options(std::begin(kOptSynced), std::end(kOptSynced));
    return options;
}

HevKrParUIValue* RynUIOptionsCtrl::Value(const char16_t* name) const { return Value(RynOptionsSupport::W(name)); }

// Null without a group or when the name is unknown. The pointer is borrowed from the group, so it
// should not be kept beyond the group's life.
HevKrParUIValue* RynUIOptionsCtrl::Value(const HevKrWString& name) const {
    return Group() != nullptr ? Group()->GetUIValue(name).Get() : nullptr;
}

// Creates a dialog value, gives it an empty or zero start and adds it to the group. The returned
// reference lets the caller refine it; without a group it is all that keeps the value alive.
HevKrRefPtr<HevKrParUIValue> RynUIOptionsCtrl::AddValue(const char16_t* name, int kind) {
    auto value = HevKrMakeRef<HevKrParUIValue>(RynOptionsSupport::W(name), kind, true);
    // The value takes its kind's alternative, so that readers of its kind
    // find it.
    switch (kind) {
        case HevKrParKindInt:
            value->SetInt(0);
            break;
        case HevKrParKindString:
            value->SetString(HevKrString(""));
            break;
        case HevKrParKindStdStrings:
            value->SetStdStrings(std::vector<std::string>{}, 0, true);
            break;
        case HevKrParKindInts:
            value->SetInts(std::vector<std::int32_t>{}, 0, true);
            break;
        // Kinds without a case of their own are set as switches, so a new kind needs a case above.
        default:
            value->SetBool(false);
            break;
    }
    if (Group() != nullptr) {
        Group()->AddParameter(value);
    }
    return value;
}

// The steps build on each other. The group has to exist before values are linked or added, and the
// ranges and the command lists look their values up by name, so they come after all additions.
RynUIOptionsCtrl::RynUIOptionsCtrl(HevKrParList* operatorList) {
    // 2. The group.
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynOptions", 10, HevKrParKindList, true);
    // 3. The operator's values.
    for (const char16_t* name : kOptLinkedNames) {
        LinkParameter(operatorList, RynOptionsSupport::W(name));
    }
    // 4. List actions and buttons.
    AddValue(u"ActionObject", HevKrParKindInt);
    AddValue(u"ListModification", HevKrParKindBool);
    AddValue(u"RestoreDefaults", HevKrParKindBool);
    AddValue(u"ImportAction", HevKrParKindBool);
    AddValue(u"ExportAction", HevKrParKindBool);
    // 5. The colour tables, with their synchronisers.
    CreateColorTables();
    // 6. Radial menus, offered commands, keyboard.
    AddValue(u"RadialMenuCommands", HevKrParKindStdStrings);
    HevKrRefPtr<HevKrParUIValue> number = AddValue(u"RadialMenuNumber", HevKrParKindInt);
    // The range matches the three values "RadialMenuCommands1" to "RadialMenuCommands3".
    number->SetMinMax(1.0, 3.0, 1.0);
    // AddValue starts whole numbers at 0, which lies below the range just set, and setting a range
    // does not correct that.
    number->SetInt(1);
    AddValue(u"RadialMenuNumberElements", HevKrParKindInt)->SetMinMax(4.0, 12.0, 1.0);
    AddValue(u"UiCommandNameList", HevKrParKindStdStrings);
    AddValue(u"UiCommandIdList", HevKrParKindStdStrings);
    AddValue(u"RadialMenuCenterCommand", HevKrParKindString);
    AddValue(u"FunctionKeyModifier", HevKrParKindInt)->SetInt(0);
    for (const char* key : GetFunctionKeyNames()) {
        // Widens the key name character by character, which is right for plain ASCII names: a key
        // called "F5" would give "FunctionKeyCommandF5".
        const std::u16string name = u"FunctionKeyCommand" + std::u16string(key, key + std::char_traits<char>::length(key));
        AddValue(name.c_str(), HevKrParKindString);
    }
    // 7. The workbench value follows whether the full-window workbench runs.
    m_workbench = AddValue(u"OrvaneUiOptionsCtrl", HevKrParKindBool);
    UpdateWorkbenchOptionsEnabled();
    m_workbenchRunning = HevKrUiController::GetInstance().GetValue(RynOptionsSupport::W(u"OrvaneUiIsRunning"));
    // The running state may be absent. Then there is no subscription, and the destructor has none
    // to end.
    if (m_workbenchRunning) {
        Subscribe(m_workbenchRunning.Get(), HevKrEventParUIValue::ValueChanged(),
                  &RynUIOptionsCtrl::OnWorkbenchRunningChanged, 0);
    }
    // 8. Parametric options are shown only where parametric work is on.
    HevKrRefPtr<HevKrParUIValue> parametric = AddValue(u"ParametricOptionsCtrl", HevKrParKindBool);
    const HevKrRefPtr<HevKrParValue> parametricEnabled =
        HevKrUiController::GetInstance().GetValue(RynOptionsSupport::W(u"ParametricEnabled"));
    // Without the global value the parametric options are shown.
    parametric->SetVisible(parametricEnabled ? parametricEnabled->GetBool() : true);
    // 9. The command-state values.
    InitDialogParameters(operatorList);
    // 10. Ranges; values are never clamped to them.
    for (const OptRange& range : kOptRanges) {
        if (HevKrParUIValue* value = Value(range.name)) {
            value->SetMinMax(range.minimum, range.maximum, range.step);
        }
    }
    // 11.
    if (Group() != nullptr) {
        Group()->storeSettings = true;
    }
    // 12.
    if (HevKrParUIValue* onFly = Value(u"RadialMenuOnFly")) {
        // Hidden only: the option still has its row in the synchronised table.
        onFly->SetVisible(false);
    }
    // 13.
    FillCommandLists(Value(u"UiCommandNameList"), Value(u"UiCommandIdList"));
    // Comes last, when the values, their ranges and the command lists are in place.
    OnOptionsCategoryChanged();
}

RynUIOptionsCtrl::~RynUIOptionsCtrl() {
    SetDragActionEnabled(false);
    // The subscription is ended while the value is still held, since the reference is needed to
    // unsubscribe.
    if (m_workbenchRunning) {
        Unsubscribe(m_workbenchRunning.Get());
        m_workbenchRunning.Reset();
    }
    m_actions.clear();
    m_colorTables.clear();
    // The three maps share the synchronisers, so one of them is destroyed, and leaves its global
    // option, at the earliest when the last map holding it is cleared.
    m_byTab.clear();
    m_byName.clear();
    m_byId.clear();
    m_workbench.Reset();
}

// Pairs one dialog value with one global option and files the synchroniser by id, by name and by
// tab. If either side is missing, nothing is created and nothing is reported; a later search by
// that name then gives null.
void RynUIOptionsCtrl::SynchronizeOption(const HevKrWString& globalName, const HevKrWString& dialogName, int tab) {
    HevKrRefPtr<HevKrParUIValue> dialogValue = Group() != nullptr ? Group()->GetUIValue(dialogName) : nullptr;
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    HevKrRefPtr<HevKrParUIValue> globalValue;
    if (options) {
        const HevKrRefPtr<HevKrParValue> found = options->GetRootList()->GetValue(globalName);
        globalValue = HevKrRefPtr<HevKrParUIValue>(dynamic_cast<HevKrParUIValue*>(found.Get()));
    }
    if (!dialogValue || !globalValue) {
        return;
    }
    // Must be read before the synchroniser is made, because its constructor empties dialogValue.
    const int id = dialogValue->GetFirstId();
    auto sync = HevKrMakeRef<ParSyncronizer>(dialogValue, globalValue);
    // An existing key is kept by emplace, so a second pairing of the same dialog value does not
    // replace the first in the maps by id and name, though it is still appended to the tab's list.
    m_byId.emplace(id, sync);
    m_byName.emplace(std::u16string(dialogName.GetData(), dialogName.GetLength()), sync);
    m_byTab[tab].push_back(sync);
}

// The master must have been synchronised before this call, otherwise the names are ignored.
// Dependents need only exist in the group, not be synchronised themselves.
void RynUIOptionsCtrl::AddDependents(const HevKrWString& masterName, const std::vector<HevKrWString>& names) {
    ParSyncronizer* master = FindSynchronizer(masterName);
    if (master == nullptr || master->GetDialogValue() == nullptr) {
        return;
    }
    const bool on = master->GetDialogValue()->GetBool();
    for (const HevKrWString& name : names) {
        HevKrRefPtr<HevKrParUIValue> dependent = Group()->GetUIValue(name);
        if (!dependent) {
            continue;
        }
        // Set at once, because the master passes its state on only at its next update.
        dependent->SetEnabled(on);
        master->AddDependent(dependent);
    }
}

// False tells the caller that the name has no global option behind it, so nothing was written.
bool RynUIOptionsCtrl::UpdateGlobalByName(const HevKrWString& dialogName) {
    ParSyncronizer* sync = FindSynchronizer(dialogName);
    if (sync == nullptr) {
        return false;
    }
    sync->UpdateGlobal();
    return true;
}

void RynUIOptionsCtrl::RestoreUndoValues() {
    // The map by id is enough to reach every registered value once, whichever tab it belongs to.
    for (const auto& entry : m_byId) {
        entry.second->RestoreUndo();
    }
}

RynUIOptionsCtrl::ParSyncronizer* RynUIOptionsCtrl::FindSynchronizer(const HevKrWString& dialogName) const {
    // The key is built from data and length just as in SynchronizeOption; the two have to stay
    // alike for names to be found.
    const auto found = m_byName.find(std::u16string(dialogName.GetData(), dialogName.GetLength()));
    return found != m_byName.end() ? found->second.Get() : nullptr;
}

// The id is that of the dialog value, not of the global option. The result is borrowed from the
// map and null for an unknown id.
RynUIOptionsCtrl::ParSyncronizer* RynUIOptionsCtrl::FindSynchronizerById(int id) const {
    const auto found = m_byId.find(id);
    return found != m_byId.end() ? found->second.Get() : nullptr;
}

// Returns a reference, not a copy, so synchronising another option for the same tab changes the
// list the caller is looking at.
const std::vector<RynUIOptionsCtrl::SyncRef>& RynUIOptionsCtrl::GetTabSynchronizers(int tab) const {
    const auto found = m_byTab.find(tab);
    return found != m_byTab.end() ? found->second : kOptNoSynchronizers;
}
