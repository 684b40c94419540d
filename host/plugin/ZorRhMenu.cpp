/*
 * Builds the plug-in's menu from Windows menu handles and keeps one entry object per clickable
 * item, filed under its command id. The constructor fills the menu from the UI command registry,
 * the global options and the view controller, leaving out whatever it cannot find, so those must
 * be set up beforehand. MenuCommand takes an id from the host, finds the entry and activates it.
 * In the other direction the entries listen to their command or parameter and update check marks
 * and enabling, until the menu is destroyed and they stop listening.
 */
#include "host/plugin/ZorRhMenu.h"

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrTranslator.h"
#include "qtui/app/ZorCreateCmdCatList.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrViewController.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/win/win_menu.h"

namespace {

// Returned by reference so that the Add functions can both read the next id and move it on. A
// menu's ids therefore follow on from those of the menu built before it.
UINT& Counter() {
    static UINT next = 100;
    return next;
}

std::u16string Wide(const std::string& utf8) { return zh::Utf8ToUtf16(utf8); }

// Captions of the menu are translated in the root class's context.
std::u16string Caption(const char* text) {
    HevKrString translated;
    TranslateText(translated, HevKrBaseUnknown::StaticTypeDescriptor(), text);
    return Wide(translated.ToStdString());
}

// An item that runs a UI command and shows its check mark. The command must not be null, which
// AddCommandEntry makes sure of.
class CommandMenuEntry : public ZorRhMenu::MenuEntry {
public:
    CommandMenuEntry(HMENU menu, UINT id, HevKrRefPtr<HevKrUiCommand> command)
        : MenuEntry(menu, id), m_command(std::move(command)) {
        // Listens through m_command, because the parameter has been moved from. Follow then sets
        // the first check mark, which works only if the item with this id is already in the menu.
        m_command->AddListenerEvent(this, HevKrEvent());
        Follow();
    }
    ~CommandMenuEntry() override {
        // The command can outlive the entry, since the registry holds it too; without this it
        // would go on notifying a destroyed listener.
        if (m_command) m_command->RemoveListener(this);
    }
    void Activate() override { m_command->Execute(); }
    void OnEvent(HevKrEvent&, HevKrEventSender&) override { Follow(); }

private:
    // A command that is not a ZorCheckableUiCommand, or is not checkable at the moment, gets its
    // mark removed.
    void Follow() {
        const auto* checkable = dynamic_cast<const ZorCheckableUiCommand*>(m_command.Get());
        SetCheck(checkable != nullptr && checkable->IsCheckable() && checkable->IsChecked());
    }
    HevKrRefPtr<HevKrUiCommand> m_command;
};

// An item that flips a boolean parameter. It listens for three kinds of event: a changed value
// moves the check mark, while changed enabling or visibility goes to FollowEnabling.
class ParToggleMenuEntry : public ZorRhMenu::MenuEntry {
public:
    ParToggleMenuEntry(HMENU menu, UINT id, HevKrRefPtr<HevKrParUIValue> value)
        : MenuEntry(menu, id), m_value(std::move(value)) {
        m_value->AddListenerEvent(this, HevKrEventParUIValue::ValueChanged());
        m_value->AddListenerEvent(this, HevKrEventParUIValue::EnabledChanged());
        m_value->AddListenerEvent(this, HevKrEventParUIValue::VisibleChanged());
        SetCheck(m_value->GetBool());
        FollowEnabling();
    }
    ~ParToggleMenuEntry() override {
        if (m_value) m_value->RemoveListener(this);
    }
    // Writes the opposite of the current value, so off becomes on, and sets the mark to match.
    // Dependencies are updated last because they have to see the new value.
    void Activate() override {
        const bool value = !m_value->GetBool();
        m_value->SetBool(value);
        SetCheck(value);
        m_value->UpdateDependencies(m_value->GetFirstId(), true);
    }
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (HevKrIsA<HevKrEventParUIValue::ValueChanged>(&event)) {
            SetCheck(m_value->GetBool());
        } else {
            FollowEnabling();
        }
    }

private:
    // A hidden parameter grays its item; a visible one is enabled when the
    // parameter is, disabled (not grayed) otherwise.
    void FollowEnabling() {
        // Hidden is tested first, so a parameter both hidden and disabled shows gray. MF_DISABLED
        // alone keeps the normal look but the item cannot be chosen.
        UINT state = MF_ENABLED;
        if (!m_value->IsVisible()) {
            state = MF_GRAYED;
        } else if (!m_value->IsEnabled()) {
            state = MF_DISABLED;
        }
        EnableMenuItem(m_menu, m_id, MF_BYCOMMAND | state);
    }
    HevKrRefPtr<HevKrParUIValue> m_value;
};

HevKrRefPtr<HevKrParUIValue> GlobalOption(const char16_t* name) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) return nullptr;
    HevKrRefPtr<HevKrParUIValue> value = options->GetOption(HevKrWString(name));
    return value;
}

// A bool switch of the view controller by name; null (the toggle is left
// out) when the controller has no such switch or it is not a bool.
HevKrRefPtr<HevKrParUIValue> ViewParameter(const char* name) {
    const HevKrRefPtr<HevKrParUI> list = HevKrViewController::GetInstance().GetParameterList();
    if (!list) return nullptr;
    HevKrRefPtr<HevKrParUIValue> value = list->GetUIValue(HevKrWString(name));
    // The entry reads and writes with GetBool and SetBool, so other kinds of parameter are turned
    // away here.
    if (!value || value->GetKind() != HevKrParKindBool) return nullptr;
    return value;
}

}  // namespace

UINT ZorRhMenuNextId() { return Counter(); }

// MF_BYCOMMAND finds the item by its id, so separators and items left out do not matter, as they
// would with positions.
void ZorRhMenu::MenuEntry::SetCheck(bool checked) {
    CheckMenuItem(m_menu, m_id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void ZorRhMenu::AddCommand(HMENU menu, const std::string& path) {
    HevKrRefPtr<HevKrUiCommand> command = HevKrUiCommandList::GetInstance().FindCommand(path);
    // An unknown path adds nothing, so a command must be in the registry before the menu is built.
    // "program/options" and "rhino/generateToolbars", for instance, come from
    // ZorInstallProgramCommands.
    if (!command) return;
    AddCommandEntry(menu, command);
}

void ZorRhMenu::AddCommandEntry(HMENU menu, const HevKrRefPtr<HevKrUiCommand>& command) {
    if (!command) return;
    const UINT id = Counter();
    const std::u16string caption = Wide(command->GetCaption());
    // The item is appended before its entry is made, because the entry's constructor already sets
    // the check mark by id.
    AppendMenuW(menu, MF_STRING, id, caption.c_str());
    m_entries[id] = HevKrRefPtr<MenuEntry>::Adopt(new CommandMenuEntry(menu, id, command));
    // The id is used up only once an item exists. If the counter stands at 100, this item gets 100
    // and the next one 101; a null command returns earlier and takes none.
    ++Counter();
}

void ZorRhMenu::AddToggle(HMENU menu, const char* caption, const HevKrRefPtr<HevKrParUIValue>& value) {
    // A null value means the option or view switch was not found; the toggle is then left out and
    // no id is used.
    if (!value) return;
    const UINT id = Counter();
    AppendMenuW(menu, MF_STRING, id, Caption(caption).c_str());
    m_entries[id] = HevKrRefPtr<MenuEntry>::Adopt(new ParToggleMenuEntry(menu, id, value));
    ++Counter();
}

ZorRhMenu::ZorRhMenu() {
    m_root = CreateMenu();

    // The display and services popups are filled first and attached to the plug-in popup further
    // down, after the command categories.
    HMENU display = CreatePopupMenu();
    AddToggle(display, "Enable Display Options", GlobalOption(u"CadSystemUiEnableDisplayOptions"));
    AppendMenuW(display, MF_SEPARATOR, 0, nullptr);
    AddToggle(display, "Navigator", ViewParameter("ViewNavigator"));
    AddToggle(display, "Light", ViewParameter("LightTool"));
    AddToggle(display, "Symmetry", ViewParameter("Symmetry"));
    AppendMenuW(display, MF_SEPARATOR, 0, nullptr);
    AddCommand(display, "zorCmd/other/Dockbar");

    HMENU services = CreatePopupMenu();
    AddToggle(services, "Enable Services", GlobalOption(u"CadSystemUiEnableAll"));
    AppendMenuW(services, MF_SEPARATOR, 0, nullptr);
    AddToggle(services, "Pivot Navigation", GlobalOption(u"CadSystemUiEnable3DViewManipulator"));
    AddToggle(services, "Double Click Editing", GlobalOption(u"CadSystemUiEnableEditFeatureDoubleClick"));
    AddToggle(services, "Context Editing", GlobalOption(u"CadSystemUiEnableContextMenuExtention"));
    AddToggle(services, "Marking Menus", GlobalOption(u"CadSystemUiEnableRadialMenu"));
    AppendMenuW(services, MF_SEPARATOR, 0, nullptr);
    AddCommand(services, "rhino/generateToolbars");

    HMENU plugin = CreatePopupMenu();
    AddCommand(plugin, "program/changeWorkbench");
    AppendMenuW(plugin, MF_SEPARATOR, 0, nullptr);
    const HevKrRefPtr<ZorCreateCmdCatList> categories = HevKrRefPtr<ZorCreateCmdCatList>::Adopt(new ZorCreateCmdCatList());
    for (const ZorCreateCmdCatList::Category& record : categories->Categories()) {
        // Categories 0 and 1 get no submenu.
        if (record.category == 0 || record.category == 1) continue;
        HMENU popup = CreatePopupMenu();
        for (const ZorCreateCmdCatList::Item& item : record.items) {
            // Each item carries two commands; AddCommandEntry passes over a null one, so an item
            // can give two entries, one or none.
            AddCommandEntry(popup, item.first.command);
            AddCommandEntry(popup, item.second.command);
        }
        // With MF_POPUP Windows expects the submenu's handle in place of an id, hence the cast.
        // Submenus have no entry in m_entries; only their items do.
        AppendMenuW(plugin, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Wide(record.displayName).c_str());
    }
    AppendMenuW(plugin, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(plugin, MF_POPUP, reinterpret_cast<UINT_PTR>(services), Caption("Services").c_str());
    AppendMenuW(plugin, MF_POPUP, reinterpret_cast<UINT_PTR>(display), Caption("Display").c_str());
    AppendMenuW(plugin, MF_SEPARATOR, 0, nullptr);
    AddCommand(plugin, "program/options");
    AddCommand(plugin, "help/orvaneHelpWindow");
    AddCommand(plugin, "help/aboutOrvane");

    AppendMenuW(m_root, MF_POPUP, reinterpret_cast<UINT_PTR>(plugin), u"Orvane");
}

ZorRhMenu::~ZorRhMenu() {
    // The entries stop listening; the Windows menus stay with the host.
    m_entries.clear();
}

bool ZorRhMenu::MenuCommand(UINT id) {
    const auto found = m_entries.find(id);
    // Ids are not reused, so one left over from an earlier menu is not found here and cannot start
    // a wrong command.
    if (found == m_entries.end()) return false;
    // The entry may rebuild or drop the menu: keep it alive for the call.
    const HevKrRefPtr<MenuEntry> entry = found->second;
    entry->Activate();
    return true;
}
