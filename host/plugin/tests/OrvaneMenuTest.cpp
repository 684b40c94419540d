// The plug-in's command categories and its "Orvane" menu in the host's menu
// bar, read back through the host's menu model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUserQuestions.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "qtui/app/ZorCreateCmdCatList.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorRhMenu.h"
#include "host/plugin/ZorStartupServices.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/win/win_menu.h"
#include "PlugInTestSupport.h"

namespace {

// Checks how commands are grouped into categories and how the menu is built from them, largely by
// comparing both with the command list and the UI command registry at run time. ReadMenu copies a
// live HMENU into a tree of Read nodes, and the search helpers find ids, captions and popups in
// that copy. The fixture registers the commands first and creates the UI commands second; lists
// and menus are built after both. Checks that depend on state of the whole process, such as the
// reduced mode or the very first menu id, run in child processes that gather their findings in a
// text.
HevKrUiCommandList& Root() { return HevKrUiCommandList::GetInstance(); }

// Captions are compared as UTF-8, so they can be matched with plain literals and with what
// GetCaption returns.
std::string Narrow(const std::u16string& text) { return zh::Utf16ToUtf8(text); }

// A menu read back from the host's model: the items in order, with their
// popups read too.
struct Read {
    // For a popup, item.popup is still the live handle, while children is a copy taken when the
    // menu was read. Later changes to the menu do not show here; the tests that look for them call
    // GetMenuState instead.
    zh::MenuItem item;
    std::vector<Read> children;
};

// Calls itself for each popup, so the result is as deep as the menu. A handle the model refuses
// records a test failure and gives an empty list; the test itself goes on.
std::vector<Read> ReadMenu(HMENU menu) {
    std::vector<zh::MenuItem> items;
    std::vector<Read> out;
    if (!zh::GetMenuItems(menu, items)) {
        ADD_FAILURE() << "not a live menu";
        return out;
    }
    for (const zh::MenuItem& item : items) {
        Read read{item, {}};
        if (item.kind == zh::MenuItem::Popup) {
            read.children = ReadMenu(item.popup);
        }
        out.push_back(read);
    }
    return out;
}

// The string items of a popup (ids and captions), separators and popups left
// out.
std::vector<std::pair<UINT, std::string>> Strings(const std::vector<Read>& items) {
    // Looks at one level only. Items inside a nested popup are not reached, so callers pass the
    // children of the popup they mean.
    std::vector<std::pair<UINT, std::string>> out;
    for (const Read& read : items) {
        if (read.item.kind == zh::MenuItem::String) {
            out.emplace_back(read.item.id, Narrow(read.item.text));
        }
    }
    return out;
}

// Searches one level for an exact caption and returns null when there is none. The result points
// into the vector passed in, so that tree has to stay alive and unchanged while the pointer is
// used.
const Read* OrvaneMenuPopupNamed(const std::vector<Read>& items, const std::string& title) {
    for (const Read& read : items) {
        if (read.item.kind == zh::MenuItem::Popup && Narrow(read.item.text) == title) {
            return &read;
        }
    }
    return nullptr;
}

// The item of the id in the menu tree; null when none.
const zh::MenuItem* FindItem(const std::vector<Read>& items, UINT id) {
    // Goes depth first in menu order. A popup never matches, whatever its id field holds, but its
    // children are searched. The result points into the tree passed in.
    for (const Read& read : items) {
        if (read.item.kind == zh::MenuItem::String && read.item.id == id) {
            return &read.item;
        }
        if (const zh::MenuItem* found = FindItem(read.children, id)) {
            return found;
        }
    }
    return nullptr;
}

// Returns the id of the first string item with this caption, depth first. 0 means not found, which
// cannot be confused with a real entry because the menu numbers its entries from 100 up. If two
// items share a caption, the earlier one wins.
UINT IdOfCaption(const std::vector<Read>& items, const std::string& caption) {
    for (const Read& read : items) {
        if (read.item.kind == zh::MenuItem::String && Narrow(read.item.text) == caption) {
            return read.item.id;
        }
        // A nonzero id from the children ends the search; 0 lets it go on with the next sibling.
        if (const UINT id = IdOfCaption(read.children, caption)) {
            return id;
        }
    }
    return 0;
}

// Options live in one global instance, so a value set through the result outlasts the test. The
// tests that use this assert the reference first and put the option back to false at the end.
HevKrRefPtr<HevKrParUIValue> Option(const char16_t* name) {
    return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name));
}

// The UI command captions a category submenu must list: for every host
// command of the category in the command list, its wrapper, then its
// partner's.
std::vector<std::string> ExpectedCaptions(int category) {
    // Works from the command list and the UI command registry and leaves ZorCreateCmdCatList out,
    // so the menu is not measured against the grouping code that is itself under test.
    std::vector<std::string> out;
    for (ZorBaseCommand* command : ZorCommandList()) {
        if (command->CommandCategory() != category) {
            continue;
        }
        // A command's caption comes directly before its partner's. GetPartner gives null for a
        // command that has none.
        for (ZorBaseCommand* c : {command, command->GetPartner()}) {
            if (c == nullptr) {
                continue;
            }
            // A command without a wrapper adds no caption, just as the menu leaves it out. The
            // size comparison in the late command test depends on this.
            if (const HevKrRefPtr<HevKrUiCommand> ui = Root().FindCommand(c->CategoryPath())) {
                out.push_back(ui->GetCaption());
            }
        }
        // The loop above reaches commands and partners only, so the toggle is added by its path.
        // It has to follow Highlights at once, because it is the second entry of that same item.
        if (command->CategoryPath() == "zorCmd/analyses/Highlights") {
            out.push_back(Root().FindCommand("zorCmd/analyses/toggleHighlights")->GetCaption());
        }
    }
    return out;
}

// Gives the tests the full set of commands. They share one process, so commands, options and the
// menu id counter carry over from one test to the next.
class OrvaneMenuTest : public ::testing::Test {
protected:
    // The variable is cleared before registration because the reduced mode changes which commands
    // get registered. The UI commands come last: a command registered after them has no wrapper.
    void SetUp() override {
        ::unsetenv("ORVANE_LIGHT");
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        ZorCreateUiCommandsZorPlugin::GetInstance();
    }
};

}  // namespace

// ---------------------------------------------------------------- categories

TEST_F(OrvaneMenuTest, CategoryRecordsGroupTheCommandListInItsOrder) {
    const ZorCreateCmdCatList list;
    const std::vector<ZorCreateCmdCatList::Category>& records = list.Categories();
    ASSERT_EQ(records.size(), 6u);
    // Category 2, the Tools submenu, comes last although its number is third. So the position in
    // the list is not the category number: records[3] holds category 4 and records[4] holds
    // category 5.
    const int order[] = {0, 1, 3, 4, 5, 2};
    std::set<const ZorBaseCommand*> seen;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const ZorCreateCmdCatList::Category& record = records[r];
        EXPECT_EQ(record.category, order[r]);
        EXPECT_EQ(record.displayName, GetCommandCategoryName(order[r]));
        EXPECT_TRUE(record.secondText.empty());
        // The items are exactly the commands of the category, in list order.
        std::vector<const ZorBaseCommand*> expected;
        for (const ZorBaseCommand* command : ZorCommandList()) {
            if (command->CommandCategory() == order[r]) {
                expected.push_back(command);
            }
        }
        // The loop below indexes record.items by the size of expected, so a mismatch has to stop
        // the test here.
        ASSERT_EQ(record.items.size(), expected.size()) << record.displayName;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const ZorCreateCmdCatList::Item& item = record.items[i];
            const ZorBaseCommand* command = expected[i];
            seen.insert(command);
            EXPECT_EQ(item.path, command->CategoryPath());
            EXPECT_EQ(item.first.path, item.path);
            // The entry must hold the very object the registry returns. Two null references would
            // also compare equal, which is why the next check asks for a set one.
            EXPECT_EQ(item.first.command.Get(), Root().FindCommand(item.path).Get()) << item.path;
            EXPECT_TRUE(item.first.command) << item.path;
            // The name is "Zor" followed by the plain English name, with no path in it.
            EXPECT_EQ(item.first.name, "Zor" + command->PlainEnglishName());
            if (const ZorBaseCommand* partner = command->GetPartner()) {
                EXPECT_EQ(item.second.path, partner->CategoryPath());
                EXPECT_EQ(item.second.name, "Zor" + partner->PlainEnglishName());
                EXPECT_TRUE(item.second.command) << item.second.path;
            } else if (item.path != "zorCmd/analyses/Highlights") {
                // Without a partner the second entry is empty in path, command and name.
                // Highlights is left out here because its second entry is the toggle, which has a
                // test of its own.
                EXPECT_TRUE(item.second.path.empty() && !item.second.command && item.second.name.empty()) << item.path;
            }
        }
    }
    // A command with a category outside 0 to 5 would be in no record, so the set would end up
    // smaller than the list.
    EXPECT_EQ(seen.size(), ZorCommandList().size());
}

TEST_F(OrvaneMenuTest, HighlightsItemCarriesTheToggleAsItsSecondEntry) {
    const ZorCreateCmdCatList list;
    // Position 4 holds category 5 in the record order 0, 1, 3, 4, 5, 2. The assertion below stops
    // the test if that order changes.
    const ZorCreateCmdCatList::Category& analyses = list.Categories()[4];
    ASSERT_EQ(analyses.category, 5);
    const auto highlights = std::find_if(analyses.items.begin(), analyses.items.end(), [](const auto& item) {
        return item.path == "zorCmd/analyses/Highlights";
    });
    ASSERT_NE(highlights, analyses.items.end());
    EXPECT_EQ(highlights->second.path, "zorCmd/analyses/toggleHighlights");
    // The toggle's entry has a path and a UI command but no name, unlike a partner's entry, whose
    // name is built from the host command.
    EXPECT_TRUE(highlights->second.name.empty());
    EXPECT_EQ(highlights->second.command.Get(), Root().FindCommand("zorCmd/analyses/toggleHighlights").Get());
    EXPECT_TRUE(highlights->second.command);
}

namespace {
// Constructing an instance is enough to bring it into the command list: the test below finds it
// there without a registration call. Category 4 places it under Curves.
class LateCommand : public ZorBaseCommand {
public:
    LateCommand() : ZorBaseCommand(u"MenuLateCommand", u"Late") {}
    int CommandCategory() const override { return 4; }
    std::u16string TranslatedName() const override { return u"Late"; }
    result ExecuteCommand(const CRhinoCommandContext&) override { return success; }
};
}  // namespace

// A command registered after the UI command table has no wrapper: its item
// is kept with an empty first entry, and the menu leaves it out.
TEST_F(OrvaneMenuTest, CommandWithoutUiCommandKeepsItsItemButAddsNoMenuEntry) {
    // Has to be made before the list and the menu, which read the commands when they are built,
    // and it stays alive until both are gone.
    LateCommand late;
    const ZorCreateCmdCatList list;
    const ZorCreateCmdCatList::Category& curves = list.Categories()[3];
    ASSERT_EQ(curves.category, 4);
    ASSERT_FALSE(curves.items.empty());
    // Items keep the order of the command list, and the newest command is at its end, so back() is
    // the late one.
    const ZorCreateCmdCatList::Item& last = curves.items.back();
    EXPECT_EQ(last.path, "zorCmd/curves/MenuLateCommand");
    EXPECT_FALSE(last.first.command);
    EXPECT_EQ(last.first.name, "ZorMenuLateCommand");

    const ZorRhMenu menu;
    const std::vector<Read> tree = ReadMenu(menu.MenuHandle());
    const Read* curvesPopup = OrvaneMenuPopupNamed(tree[0].children, "Curves");
    ASSERT_NE(curvesPopup, nullptr);
    // ExpectedCaptions skips commands without a wrapper too, so equal sizes mean the late command
    // added nothing. The caption search on the next line then covers the other submenus as well.
    EXPECT_EQ(Strings(curvesPopup->children).size(), ExpectedCaptions(4).size());
    EXPECT_EQ(IdOfCaption(tree, "Late"), 0u);
}

// ---------------------------------------------------------------- menu

TEST_F(OrvaneMenuTest, MenuHasTheOrvanePopupWithItsSubmenusInOrder) {
    const ZorRhMenu menu;
    const std::vector<Read> tree = ReadMenu(menu.MenuHandle());
    // The checks below read tree[0], so a menu without exactly one top item has to stop the test.
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].item.kind, zh::MenuItem::Popup);
    EXPECT_EQ(Narrow(tree[0].item.text), "Orvane");

    // The workbench switch comes first, with the caption of a host workbench.
    std::vector<std::string> shape;
    for (const Read& read : tree[0].children) {
        // A separator has no caption to compare; "-" marks its place so that the grouping is
        // checked along with the order.
        shape.push_back(read.item.kind == zh::MenuItem::Separator ? "-" : Narrow(read.item.text));
    }
    // The four command submenus follow the record order 3, 4, 5, 2. Categories 0 and 1 appear in
    // the records but have no submenu here.
    EXPECT_EQ(shape, (std::vector<std::string>{"Switch over to Orvane", "-", "Surfaces", "Curves", "Analyses", "Tools",
                                               "-", "Services", "Display", "-", "Options", "Help", "About Orvane"}));

    for (const auto& [title, category] : std::vector<std::pair<std::string, int>>{
             {"Surfaces", 3}, {"Curves", 4}, {"Analyses", 5}, {"Tools", 2}}) {
        const Read* popup = OrvaneMenuPopupNamed(tree[0].children, title);
        ASSERT_NE(popup, nullptr) << title;
        std::vector<std::string> captions;
        // Strings drops separators and nested popups, so this compares the captions and their
        // order, not how a submenu is divided.
        for (const auto& [id, caption] : Strings(popup->children)) {
            captions.push_back(caption);
        }
        EXPECT_EQ(captions, ExpectedCaptions(category)) << title;
    }

    const Read* services = OrvaneMenuPopupNamed(tree[0].children, "Services");
    ASSERT_NE(services, nullptr);
    std::vector<std::string> serviceItems;
    for (const Read& read : services->children) {
        serviceItems.push_back(read.item.kind == zh::MenuItem::Separator ? "-" : Narrow(read.item.text));
    }
    EXPECT_EQ(serviceItems, (std::vector<std::string>{"Enable Services", "-", "Pivot Navigation",
                                                      "Double Click Editing", "Context Editing", "Marking Menus",
                                                      "-", "Generate Toolbars"}));
    const Read* display = OrvaneMenuPopupNamed(tree[0].children, "Display");
    ASSERT_NE(display, nullptr);
    std::vector<std::string> displayItems;
    for (const Read& read : display->children) {
        displayItems.push_back(read.item.kind == zh::MenuItem::Separator ? "-" : Narrow(read.item.text));
    }
    // The last caption is read from the Dockbar wrapper, so the expectation follows that command
    // if its caption changes.
    EXPECT_EQ(displayItems, (std::vector<std::string>{"Enable Display Options", "-", "Navigator", "Light",
                                                      "Symmetry", "-",
                                                      Root().FindCommand("zorCmd/other/Dockbar")->GetCaption()}));
}

// Ids run without gaps in the order the entries are built: Display, then
// Services, then the workbench switch, then the category entries, then the
// trailing commands; a rebuilt menu goes on counting.
TEST_F(OrvaneMenuTest, IdsFollowTheBuildOrderWithoutGapsAndAreNeverReused) {
    std::vector<UINT> ids;
    std::vector<Read> tree;
    UINT last = 0;
    {
        // The block destroys the first menu before the second is built. The later check thereby
        // shows that ids are not given out again even when their menu is gone.
        const ZorRhMenu menu;
        tree = ReadMenu(menu.MenuHandle());
        // Entries are taken to come in ascending id order, so front is the lowest id and back the
        // highest.
        for (const auto& [id, entry] : menu.Entries()) {
            ids.push_back(id);
        }
        last = ids.back();
    }
    ASSERT_FALSE(ids.empty());
    // Not exactly 100, because earlier tests in this process may have built menus and used up ids.
    // MenuIdsChild checks the exact start in a new process.
    EXPECT_GE(ids.front(), 100u);
    // With ids 100 to 117, for example, 117 - 100 + 1 = 18 must be the number of entries. A gap
    // would make the left side larger.
    EXPECT_EQ(ids.back() - ids.front() + 1, ids.size());

    const std::vector<Read>& plugin = tree[0].children;
    std::vector<UINT> buildOrder;
    const auto top = Strings(plugin);
    ASSERT_FALSE(top.empty());
    ASSERT_EQ(top.front().second, "Switch over to Orvane");
    // Goes through the popups in the order they are numbered, which differs from the order they
    // are shown: Display is numbered first but stands after the command submenus. The entry
    // without text marks the turn of the workbench switch, a plain item at the top level.
    for (const char* popup : {"Display", "Services", "", "Surfaces", "Curves", "Analyses", "Tools"}) {
        if (*popup == '\0') {
            buildOrder.push_back(top.front().first);
            continue;
        }
        const Read* read = OrvaneMenuPopupNamed(plugin, popup);
        ASSERT_NE(read, nullptr) << popup;
        for (const auto& [id, caption] : Strings(read->children)) {
            buildOrder.push_back(id);
        }
    }
    // Starts at 1 because top[0], the workbench switch, has already been added between Services
    // and Surfaces.
    for (std::size_t i = 1; i < top.size(); ++i) {
        buildOrder.push_back(top[i].first);
    }
    EXPECT_EQ(buildOrder, ids);

    const ZorRhMenu rebuilt;
    ASSERT_FALSE(rebuilt.Entries().empty());
    // If the first menu ended at 117, this one has to begin at 118, and it takes as many ids as
    // the first did.
    EXPECT_EQ(rebuilt.Entries().begin()->first, last + 1);
    EXPECT_EQ(rebuilt.Entries().size(), ids.size());
}

// About is used because its effect can be counted: the ShowAbout service is replaced by a counter,
// so the way from id to command is checked without a window.
TEST_F(OrvaneMenuTest, UnknownIdIsNotHandledAndKnownIdRunsItsCommand) {
    int abouts = 0;
    SetStartupService(ZorService::ShowAbout, [&abouts] {
        ++abouts;
        return true;
    });
    ZorRhMenu menu;
    const std::vector<Read> tree = ReadMenu(menu.MenuHandle());
    const UINT about = IdOfCaption(tree, "About Orvane");
    ASSERT_NE(about, 0u);
    EXPECT_TRUE(menu.MenuCommand(about));
    EXPECT_EQ(abouts, 1);

    const UINT past = menu.Entries().rbegin()->first + 1;
    // Covers zero, the number just below the start of the numbering, the one just past this menu's
    // last entry, and the largest 16-bit value.
    for (UINT unknown : {0u, 99u, past, 0xFFFFu}) {
        EXPECT_FALSE(menu.MenuCommand(unknown)) << unknown;
    }
    // Ids of an earlier menu are not this one's.
    ZorRhMenu later;
    // Both menus are alive at this point, and the id is still valid in the first one. The
    // unchanged count shows that the command was not run through the second.
    EXPECT_FALSE(later.MenuCommand(about));
    EXPECT_EQ(abouts, 1);
    // The handler refers to the local counter, so it is taken out before the test returns.
    SetStartupService(ZorService::ShowAbout, nullptr);
}

// Changes the commands after the menu is built and reads the marks from the live menu, so it tests
// that the entries listen. The tree is a snapshot and serves only to find ids.
TEST_F(OrvaneMenuTest, CheckMarksFollowTheirCommands) {
    ZorRhMenu menu;
    const std::vector<Read> tree = ReadMenu(menu.MenuHandle());
    const auto checked = [&menu](UINT id) {
        const UINT state = GetMenuState(menu.MenuHandle(), id, MF_BYCOMMAND);
        // GetMenuState returns 0xFFFFFFFF for an id it does not find. That value has every bit
        // set, so without the first comparison a missing item would count as checked.
        return state != 0xFFFFFFFFu && (state & MF_CHECKED) != 0;
    };

    // A tool wrapper is checked while its tool runs.
    const HevKrRefPtr<HevKrUiCommand> fillet = Root().FindCommand("zorCmd/surfaces/Fillet");
    ASSERT_TRUE(fillet);
    const UINT filletId = IdOfCaption(tree, fillet->GetCaption());
    ASSERT_NE(filletId, 0u);
    EXPECT_FALSE(checked(filletId));
    // The events carry the tool's name, "Fillet", and not the path of the UI command; the wrapper
    // has to relate the two.
    ZorToolCommandEvents::Instance().PublishStarted("Fillet");
    EXPECT_TRUE(checked(filletId));
    ZorToolCommandEvents::Instance().PublishStopped("Fillet");
    EXPECT_FALSE(checked(filletId));

    // A command that is checked but not checkable shows no check mark.
    auto* dockbar = dynamic_cast<ZorCheckableUiCommand*>(Root().FindCommand("zorCmd/other/Dockbar").Get());
    ASSERT_NE(dockbar, nullptr);
    const UINT dockbarId = IdOfCaption(tree, dockbar->GetCaption());
    // The wrapper is shared by the whole process, so its checkable state is kept here and put back
    // at the end.
    const bool wasCheckable = dockbar->IsCheckable();
    dockbar->SetCheckable(false);
    dockbar->SetChecked(true);
    EXPECT_FALSE(checked(dockbarId));
    // The checked state is not touched here, yet the mark has to appear: the menu must follow
    // changes of checkable as well as of checked.
    dockbar->SetCheckable(true);
    EXPECT_TRUE(checked(dockbarId));
    dockbar->SetChecked(false);
    EXPECT_FALSE(checked(dockbarId));
    dockbar->SetCheckable(wasCheckable);
}

TEST_F(OrvaneMenuTest, OptionTogglesFlipTheirOptionAndFollowItsStates) {
    const HevKrRefPtr<HevKrParUIValue> option = Option(u"CadSystemUiEnableContextMenuExtention");
    ASSERT_TRUE(option);
    // The option is global and may hold any value from before. Setting it ahead of the menu makes
    // the first reading below the state the entry was built with.
    option->SetBool(false);
    ZorRhMenu menu;
    const std::vector<Read> tree = ReadMenu(menu.MenuHandle());
    const UINT id = IdOfCaption(tree, "Context Editing");
    ASSERT_NE(id, 0u);
    // Asks the menu again on each call, since the checks below look for changes made after it was
    // built.
    const auto state = [&menu, id] { return GetMenuState(menu.MenuHandle(), id, MF_BYCOMMAND); };
    EXPECT_EQ(state() & MF_CHECKED, 0u);

    // Choosing it flips the option and sets the check mark.
    EXPECT_TRUE(menu.MenuCommand(id));
    EXPECT_TRUE(option->GetBool());
    EXPECT_NE(state() & MF_CHECKED, 0u);
    EXPECT_TRUE(menu.MenuCommand(id));
    EXPECT_FALSE(option->GetBool());
    EXPECT_EQ(state() & MF_CHECKED, 0u);

    // A change made elsewhere reaches the check mark.
    option->SetBool(true);
    EXPECT_NE(state() & MF_CHECKED, 0u);

    // Visible: enabled or disabled (not grayed); hidden: grayed whatever the
    // enabled state; visible again: the enabled state applies.
    const struct {
        bool visible, enabled;
        UINT expected;
    } rows[] = {
        {true, false, MF_DISABLED}, {true, true, 0u},         {false, true, MF_GRAYED},
        {false, false, MF_GRAYED},  {true, false, MF_DISABLED}, {true, true, 0u},
    };
    // The rows run one after another on the same option, so their order matters. The fourth leaves
    // it hidden and disabled, the fifth shows it again while still disabled, and the last leaves
    // it visible and enabled for later tests.
    for (const auto& row : rows) {
        option->SetVisible(row.visible);
        option->SetEnabled(row.enabled);
        // Both bits are compared together, so a row that expects MF_DISABLED also shows that the
        // item is not grayed.
        EXPECT_EQ(state() & (MF_GRAYED | MF_DISABLED), row.expected)
            << "visible " << row.visible << " enabled " << row.enabled;
    }
    // Leaves the global option off for the tests that follow.
    option->SetBool(false);
}

// The entries stop listening with the menu; the host keeps the menus.
TEST_F(OrvaneMenuTest, DestroyedMenuLeavesItsItemsAlone) {
    const HevKrRefPtr<HevKrParUIValue> option = Option(u"CadSystemUiEnableRadialMenu");
    ASSERT_TRUE(option);
    option->SetBool(false);
    HMENU handle = nullptr;
    UINT id = 0;
    {
        // Only the ZorRhMenu ends with this block; the handle and the id are kept outside to look
        // at the menu afterwards.
        const ZorRhMenu menu;
        handle = menu.MenuHandle();
        id = IdOfCaption(ReadMenu(handle), "Marking Menus");
        ASSERT_NE(id, 0u);
    }
    ASSERT_TRUE(IsMenu(handle));
    option->SetBool(true);
    // For an item that no longer exists GetMenuState returns a value with all bits set, so this
    // passes only if the item is still there and unchecked.
    EXPECT_EQ(GetMenuState(handle, id, MF_BYCOMMAND) & MF_CHECKED, 0u);
    option->SetBool(false);
    // The ZorRhMenu is gone and leaves the menu behind, so the test destroys it itself.
    DestroyMenu(handle);
}

namespace {

// In the reduced mode the categories without host commands are still there,
// empty, and so are their submenus.
[[noreturn]] void ReducedMenuChild() {
    ::setenv("ORVANE_LIGHT", "yes", 1);
    // The variable is set before the commands are registered, since registration is what the
    // reduced mode changes. The fixture cannot be used here because its SetUp clears the variable.
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    ZorCreateUiCommandsZorPlugin::GetInstance();
    // A failed gtest check inside the child would not be counted by the parent, which looks at the
    // exit code. The findings are therefore gathered as text and handed over at the end.
    std::string report;
    const ZorCreateCmdCatList list;
    std::map<int, std::size_t> counts;
    for (const auto& record : list.Categories()) {
        counts[record.category] = record.items.size();
    }
    // In the counts a missing record looks the same as an empty one, namely 0, so the number of
    // records is checked on its own.
    if (list.Categories().size() != 6) {
        report += "six records expected\n";
    }
    std::map<int, std::size_t> expected;
    for (const ZorBaseCommand* command : ZorCommandList()) {
        ++expected[command->CommandCategory()];
    }
    int empty = 0;
    for (int category = 0; category <= 5; ++category) {
        // Indexing a std::map with an absent key inserts 0, so a category that has no command
        // compares as 0 with its empty record.
        if (counts[category] != expected[category]) {
            report += "category " + std::to_string(category) + " has the wrong items\n";
        }
        empty += counts[category] == 0 ? 1 : 0;
    }
    // Checks the setup rather than the menu: with no empty category, the submenu checks below
    // would not reach the case they are meant for.
    if (empty == 0) {
        report += "the reduced mode should leave a category empty\n";
    }
    const ZorRhMenu menu;
    const std::vector<Read> tree = ReadMenu(menu.MenuHandle());
    for (const auto& [title, category] :
         std::vector<std::pair<const char*, int>>{{"Surfaces", 3}, {"Curves", 4}, {"Analyses", 5}, {"Tools", 2}}) {
        const Read* popup = OrvaneMenuPopupNamed(tree[0].children, title);
        // A missing popup has to be told apart from an empty one, which is correct in this mode as
        // long as the expected number is 0 too.
        if (popup == nullptr) {
            report += std::string("no submenu ") + title + "\n";
        } else if (Strings(popup->children).size() != ExpectedCaptions(category).size()) {
            report += std::string("wrong entries in ") + title + "\n";
        }
    }
    PlugInTest::FinishChild(report);
}

}  // namespace

// Runs in a child process because the environment variable and the registered commands belong to
// the whole process and would reach the other tests.
TEST(OrvaneMenuReduced, EmptyCategoriesStillGiveSubmenus) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(ReducedMenuChild(), ::testing::ExitedWithCode(0), "");
}

namespace {

// The first menu of a process, with every command of the plug-in menu
// present, the workbench switch's UI command included:
// "Display" takes 100 to 104, "Services" 105 to 110, the workbench switch
// 111, then come the entries of the category records in order, then the
// options, the help window and About.
[[noreturn]] void MenuIdsChild() {
    ::unsetenv("ORVANE_LIGHT");
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    ZorCreateUiCommandsZorPlugin::GetInstance();
    std::string report;
    // The position in this list plus 100 is the expected id: "Enable Services" is at position 5
    // and must have 105, and the workbench switch at position 11 must have 111.
    std::vector<std::string> expected = {"Enable Display Options", "Navigator", "Light", "Symmetry",
                                         Root().FindCommand("zorCmd/other/Dockbar")->GetCaption(),
                                         "Enable Services", "Pivot Navigation", "Double Click Editing",
                                         "Context Editing", "Marking Menus", "Generate Toolbars",
                                         "Switch over to Orvane"};
    const ZorCreateCmdCatList list;
    for (const ZorCreateCmdCatList::Category& record : list.Categories()) {
        // Categories 0 and 1 have no submenu, so their commands take no id. Tools has number 2 and
        // passes this test, although its record comes last.
        if (record.category < 2) continue;
        for (const ZorCreateCmdCatList::Item& item : record.items) {
            for (const ZorCreateCmdCatList::Entry* entry : {&item.first, &item.second}) {
                // An item gives up to two captions, the first entry before the second. An entry
                // without a command takes no id; counting it would shift each later expectation by
                // one.
                if (entry->command) expected.push_back(entry->command->GetCaption());
            }
        }
    }
    for (const char* last : {"Options", "Help", "About Orvane"}) {
        expected.push_back(last);
    }
    // Has to be read before the menu is built, because building moves the counter on.
    if (ZorRhMenuNextId() != 100) report += "the first menu should start at 100\n";
    const ZorRhMenu menu;
    const std::vector<Read> tree = ReadMenu(menu.MenuHandle());
    UINT id = 100;
    for (const std::string& caption : expected) {
        // Looks items up by id, so the place of a popup in the menu does not matter. A mismatch is
        // noted and the loop goes on, so one run reports all the wrong ids.
        const zh::MenuItem* item = FindItem(tree, id);
        if (item == nullptr || Narrow(item->text) != caption) {
            report += "id " + std::to_string(id) + " should be \"" + caption + "\", is " +
                      (item ? "\"" + Narrow(item->text) + "\"" : std::string("missing")) + "\n";
        }
        ++id;
    }
    // Catches entries numbered past the last expected caption, which the loop above never looks
    // at.
    if (menu.Entries().size() != expected.size()) {
        report += std::to_string(menu.Entries().size()) + " entries, " + std::to_string(expected.size()) +
                  " expected\n";
    }
    // The switch's entry is the plug-in popup's first item.
    if (tree.empty() || tree[0].children.empty() || tree[0].children[0].item.id != 111) {
        report += "111 should lead the plug-in popup\n";
    }
    PlugInTest::FinishChild(report);
}

}  // namespace

// Needs a process that has not built a menu yet: the counter goes on from menu to menu, so other
// tests would already have moved it past 100.
TEST(OrvaneMenuIds, FirstMenuNumbersItsEntriesByTheBuildOrderFrom100) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(MenuIdsChild(), ::testing::ExitedWithCode(0), "");
}
