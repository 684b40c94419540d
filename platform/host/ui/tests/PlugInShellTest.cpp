// The plug-in classes, the host's menu bar of plug-in menus, the viewport
// context menu, window handles, paint colours and the file-name question.
// Loading plug-in libraries is tested with real libraries in zorhost/tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/ui/rhinoSdkContextMenu.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_window.h"
#include "platform/win/win_menu.h"

namespace {

// Drives the plug-in side of the host with small objects that live on each test's stack. A plug-in
// joins the registry when it is built and leaves, together with its menus, when it is destroyed,
// so the inner scopes matter: the checks after a closing brace look at what destruction did. Being
// registered is less than being loaded, since menu commands reach a plug-in only once LoadPlugIn
// has accepted it. The menu presenter and the file-name asker are held by the host, not by a test,
// so the tests that install one set it to null at their end.
class LocalPlugIn : public CRhinoUtilityPlugIn {
public:
    explicit LocalPlugIn(const char* id) : m_id(ON_UuidFromString(id)) {}
    ON_UUID PlugInID() const override { return m_id; }
    const char16_t* PlugInName() const override { return u"Local"; }
    const char16_t* PlugInVersion() const override { return u"1"; }

private:
    ON_UUID m_id;
};

// Counts notices instead of drawing a bar, so a test can tell a change that was announced from a
// call that was refused.
class CountingPresenter : public zh::MenuPresenter {
public:
    void MenuBarChanged() override { ++changes; }
    int changes = 0;
};

// The ids differ only in their last group. kIdB also serves as an id nobody registered and as a
// context no extension supports.
const char* kIdA = "11111111-2222-4333-8444-555555555555";
const char* kIdB = "11111111-2222-4333-8444-666666666666";

// Compares addresses and never looks into the object, so the question can still be asked about one
// whose scope has ended.
bool Registered(const CRhinoPlugIn* p)
{
    const auto& r = zh::PlugInRegistry::PlugIns();
    return std::find(r.begin(), r.end(), p) != r.end();
}

}  // namespace

TEST(PlugInShell, APlugInObjectIsRegisteredWhileItLives)
{
    // Keeps the address beyond the inner scope, for the check after the object's destruction.
    const LocalPlugIn* gone = nullptr;
    {
        LocalPlugIn a(kIdA);
        gone = &a;
        EXPECT_TRUE(Registered(&a));
        EXPECT_EQ(zh::PlugInRegistry::Find(ON_UuidFromString(kIdA)), &a);
        EXPECT_EQ(zh::PlugInRegistry::Find(ON_UuidFromString(kIdB)), nullptr);
        // The nil id finds nothing even while a plug-in is registered.
        EXPECT_EQ(zh::PlugInRegistry::Find(ON_nil_uuid), nullptr);
        // The host's defaults.
        EXPECT_EQ(a.OnLoadPlugIn(), 1);
        EXPECT_FALSE(a.OnPlugInMenuCommand(100));
        EXPECT_FALSE(a.CallWriteDocument(*RhinoApp().ActiveDoc(), CRhinoFileWriteOptions()));
        // A class in the program itself has no plug-in folder of its own.
        ON_wString folder;
        EXPECT_FALSE(a.GetPlugInFolder(folder));
        EXPECT_TRUE(a.GetPlugInFolder().IsEmpty());
    }
    EXPECT_FALSE(Registered(gone));
}

TEST(PlugInShell, PlugInMenusJoinTheMenuBarInPositionAndLeaveWithTheirPlugIn)
{
    CountingPresenter presenter;
    zh::SetMenuPresenter(&presenter);
    // Sizes are compared with this count, so menus already in the bar do not upset them. The fixed
    // indexes below hold because both menus go in at position 0.
    const size_t before = zh::PlugInMenuBar().size();
    HMENU first = CreateMenu();
    HMENU second = CreateMenu();
    {
        LocalPlugIn a(kIdA);
        LocalPlugIn b(kIdB);
        EXPECT_TRUE(a.InsertPlugInMenuToRhinoMenu(first, 0));
        EXPECT_FALSE(a.InsertPlugInMenuToRhinoMenu(first, 0));  // already there
        EXPECT_FALSE(a.InsertPlugInMenuToRhinoMenu(nullptr, 0));
        // Position 0 again: second takes it and first moves on to 1, so the later plug-in stands
        // first in the bar.
        EXPECT_TRUE(b.InsertPlugInMenuToRhinoMenu(second, 0));  // before the first
        auto bar = zh::PlugInMenuBar();
        ASSERT_EQ(bar.size(), before + 2);
        EXPECT_EQ(bar[0].menu, second);
        EXPECT_EQ(bar[0].plugin, &b);
        EXPECT_EQ(bar[1].menu, first);
        // Four inserts were tried and two accepted. The repeated menu and the null one gave no
        // notice.
        EXPECT_EQ(presenter.changes, 2);
        // Commands reach only plug-ins the host loaded.
        EXPECT_FALSE(zh::DispatchPlugInMenuCommand(first, 100));
        // A menu its plug-in destroyed is not shown.
        DestroyMenu(second);
        EXPECT_EQ(zh::PlugInMenuBar().size(), before + 1);
        EXPECT_FALSE(b.RemovePlugInMenuFromRhino(first));  // not b's
        EXPECT_TRUE(a.RemovePlugInMenuFromRhino(first));
        EXPECT_EQ(zh::PlugInMenuBar().size(), before);
        // A position far past the end is accepted. The menu is left in the bar on purpose, so that
        // only the destruction of a can take it out.
        EXPECT_TRUE(a.InsertPlugInMenuToRhinoMenu(first, 99));
    }
    // The plug-in's destruction takes its menus out of the bar.
    EXPECT_EQ(zh::PlugInMenuBar().size(), before);
    // Leaving the bar does not destroy the menu; the handle is still the test's to release. The
    // other one was destroyed above.
    DestroyMenu(first);
    zh::SetMenuPresenter(nullptr);
}

namespace {

// Offers two items and records the ids AddItem gave them, so a test can compare the id handed back
// on a choice with the extension's own. With onObjectOnly false it answers both viewport contexts,
// with true only the one on an object.
class Extension : public CRhinoContextMenuExtension {
public:
    Extension(CRhinoPlugIn& p, bool onObjectOnly) : CRhinoContextMenuExtension(p), m_onObjectOnly(onObjectOnly) {}
    bool IsContextMenuSupported(const ON_UUID& context) const override
    {
        return context == UUIDViewportOnObject || (!m_onObjectOnly && context == UUIDViewport);
    }
    bool AddContextMenuItems(const CRhinoContextMenuContext&, CRhinoPopupMenu& menu) override
    {
        // Thrown before the first AddItem, so a failing extension has put nothing into the menu.
        if (throws) throw std::runtime_error("no items");
        first = menu.AddItem(m_onObjectOnly ? u"Edit Object" : u"Repeat Fillet");
        second = menu.AddItem(u"Update Feature");
        // Gives every menu one item that is present but must not be choosable.
        menu.EnableItem(second, false);
        // Empty text is refused with id 0 and adds no item, which is why each extension accounts
        // for exactly two.
        EXPECT_EQ(menu.AddItem(u""), 0);
        return true;
    }
    void OnContextMenuItemSelected(const CRhinoContextMenuContext&, int id) override { chosen = id; }
    bool throws = false;
    int first = 0;
    int second = 0;
    // Stays 0 until a choice arrives.
    int chosen = 0;

private:
    bool m_onObjectOnly;
};

}  // namespace

TEST(PlugInShell, ContextMenusCollectTheItemsOfTheExtensionsAndHandBackTheirOwnIds)
{
    LocalPlugIn plugin(kIdA);
    // The plug-in is declared first because both extensions refer to it; they are destroyed before
    // it. In the merged menu the items of everywhere come before those of onObject.
    Extension everywhere(plugin, false);
    Extension onObject(plugin, true);

    CRhinoContextMenuContext empty;
    empty.m_context_uuid = CRhinoContextMenuExtension::UUIDViewport;
    zh::ContextMenu menu;
    zh::BuildContextMenu(empty, menu);
    ASSERT_EQ(menu.menu.Items().size(), 2u);
    EXPECT_EQ(menu.menu.Items()[0].text, u"Repeat Fillet");

    CRhinoContextMenuContext onObj;
    onObj.m_context_uuid = CRhinoContextMenuExtension::UUIDViewportOnObject;
    // The same menu is built again and its old content is replaced: 2 + 1 + 2 gives 5 entries, not
    // 7.
    zh::BuildContextMenu(onObj, menu);
    // Two items each, a separator between the extensions.
    ASSERT_EQ(menu.menu.Items().size(), 5u);
    // A separator carries id 0, so it cannot be mistaken for an item.
    EXPECT_EQ(menu.menu.Items()[2].id, 0);
    // This is the id within the merged menu. The choice has to arrive as the id onObject got from
    // its own AddItem, and the other extension must hear nothing.
    const int editObject = menu.menu.Items()[3].id;
    EXPECT_EQ(menu.menu.Items()[3].text, u"Edit Object");
    EXPECT_TRUE(zh::ChooseContextMenuItem(menu, editObject));
    EXPECT_EQ(onObject.chosen, onObject.first);
    EXPECT_EQ(everywhere.chosen, 0);
    // A disabled item and an unknown id are not chosen.
    EXPECT_FALSE(zh::ChooseContextMenuItem(menu, menu.menu.Items()[4].id));
    EXPECT_FALSE(zh::ChooseContextMenuItem(menu, 999));

    // A disabled extension, or one that throws, adds nothing.
    onObject.Enable(false);
    // With one extension disabled and the other throwing, the menu is empty: no stray separator
    // remains and the exception does not leave BuildContextMenu.
    everywhere.throws = true;
    zh::BuildContextMenu(onObj, menu);
    EXPECT_TRUE(menu.menu.Items().empty());
    CRhinoContextMenuContext other;
    other.m_context_uuid = ON_UuidFromString(kIdB);
    // Working again, so the empty menu that follows comes from the unsupported context and not
    // from the exception.
    everywhere.throws = false;
    zh::BuildContextMenu(other, menu);
    EXPECT_TRUE(menu.menu.Items().empty());
}

TEST(PlugInShell, WindowHandlesNameTheirWidgets)
{
    // Plain ints will do as widgets, since only their addresses are used.
    int widgetA = 0;
    int widgetB = 0;
    const HWND a = zh::RegisterWindow(&widgetA);
    ASSERT_NE(a, nullptr);
    // Registering a widget again returns the handle it already has.
    EXPECT_EQ(zh::RegisterWindow(&widgetA), a);
    EXPECT_EQ(zh::WindowWidget(a), &widgetA);
    EXPECT_EQ(zh::WindowHandle(&widgetA), a);
    EXPECT_EQ(zh::RegisterWindow(nullptr), nullptr);
    // The main window's existing handle.
    const HWND main = RhinoApp().MainWnd();
    // The main window is shared with the other tests, so its widget is remembered here and put
    // back below.
    void* previous = zh::WindowWidget(main);
    // This form ties a widget to a handle that exists already, where the other one makes the
    // handle.
    EXPECT_TRUE(zh::RegisterWindow(main, &widgetB));
    EXPECT_EQ(zh::WindowWidget(main), &widgetB);
    EXPECT_FALSE(zh::RegisterWindow(nullptr, &widgetB));
    zh::RegisterWindow(main, previous);
    zh::UnregisterWindow(a);
    EXPECT_EQ(zh::WindowWidget(a), nullptr);
    EXPECT_EQ(zh::WindowHandle(&widgetA), nullptr);
    // A new handle never repeats an old one.
    const HWND again = zh::RegisterWindow(&widgetA);
    // Were the number used again, a handle kept from before would suddenly name the new
    // registration.
    EXPECT_NE(again, a);
    zh::UnregisterWindow(again);
}

TEST(PlugInShell, PaintColoursByPositionAndTheLanguage)
{
    CRhinoAppSettings settings;
    EXPECT_EQ(settings.AppearanceSettings().m_language_identifier, 1033u);
    CRhinoUiPaintColorSettings colors = settings.UiPaintColorSettings();
    // Three different channels, so a swapped red and blue would show. The other colours carry
    // their own position as value, which lets the loop below compare the two directly.
    colors.m_window = ON_Color(1, 2, 3);
    colors.m_button_face = ON_Color(7, 7, 7);
    colors.m_button_face_disabled = ON_Color(8, 8, 8);
    colors.m_text = ON_Color(13, 13, 13);
    colors.m_text_disabled = ON_Color(14, 14, 14);
    // The edits went into a copy; the settings see them only through this call.
    settings.SetUiPaintColorSettings(colors);
    const CRhinoUiPaintColorSettings& c = settings.UiPaintColorSettings();
    EXPECT_EQ(c.ColorAt(1).Blue(), 3);
    for (int position : {7, 8, 13, 14}) EXPECT_EQ(c.ColorAt(position).Red(), position) << position;
    EXPECT_EQ(c.ColorAt(0).Red(), 0);
    EXPECT_EQ(c.ColorAt(16).Red(), 0);
}

TEST(PlugInShell, OpenAndSaveAsWithoutANameAskThePersonWhenTheHostCan)
{
    // A new document has no path, so saving has to find a name.
    zh::App::NewDocument();
    const std::string path = std::string(::testing::TempDir()) + "zh_asked_name.zh3dm";
    std::remove(path.c_str());
    // Headless: no one to ask; the command cancels.
    EXPECT_TRUE(RhinoApp().RunScript(u"!_SaveAs"));
    EXPECT_TRUE(RhinoApp().ActiveDoc()->GetPathName().IsEmpty());
    int asked = 0;
    // The asker writes its answer into p and returns true. Returning false means that no name was
    // given.
    zh::SetFileNameAsker([&](bool forSaving, std::string& p) {
        ++asked;
        EXPECT_TRUE(forSaving);
        p = path;
        return true;
    });
    RhinoApp().RunScript(u"!_SaveAs");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(zh::Utf16ToUtf8(RhinoApp().ActiveDoc()->GetPathName().Str()), path);
    // An answer given in the script is used as it is.
    RhinoApp().RunScript(zh::Utf8ToUtf16("!_SaveAs \"" + path + "\"").c_str());
    EXPECT_EQ(asked, 1);
    zh::SetFileNameAsker([&](bool, std::string&) { return false; });
    RhinoApp().RunScript(u"!_Open");
    // The declined question leaves the open document and its path as they were.
    EXPECT_EQ(zh::Utf16ToUtf8(RhinoApp().ActiveDoc()->GetPathName().Str()), path);
    zh::SetFileNameAsker(nullptr);
    std::remove(path.c_str());
}

namespace {

// Every object has the same id, which lets a second one collide with the first.
class MenuPlugIn : public LocalPlugIn {
public:
    MenuPlugIn() : LocalPlugIn("11111111-2222-4333-8444-777777777777") {}
    int OnLoadPlugIn() override
    {
        // Returns before any menu exists, so a failed object leaves nothing to destroy.
        if (failLoad) return 0;
        menu = CreateMenu();
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, 100, u"Hundred");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"Local");
        InsertPlugInMenuToRhinoMenu(menu, 0);
        return 1;
    }
    void OnUnloadPlugIn() override { ++unloads; }
    bool OnPlugInMenuCommand(WPARAM wParam) override
    {
        last = LOWORD(wParam);
        // Only 100 is taken. For 101 the false is passed back through DispatchPlugInMenuCommand.
        return last == 100;
    }
    bool failLoad = false;
    HMENU menu = nullptr;
    int last = 0;
    int unloads = 0;
};

}  // namespace

TEST(PlugInShell, AnObjectLoadedInProcessGetsItsMenuCommandsAndUnloadsOnce)
{
    MenuPlugIn plugin;
    const zh::LoadedPlugIn& l = zh::LoadPlugIn(plugin);
    ASSERT_TRUE(l.loaded) << l.error;
    EXPECT_TRUE(zh::DispatchPlugInMenuCommand(plugin.menu, 100));
    EXPECT_EQ(plugin.last, 100);
    EXPECT_FALSE(zh::DispatchPlugInMenuCommand(plugin.menu, 101));
    // A second object with the same id is refused while the first is loaded.
    MenuPlugIn twin;
    EXPECT_FALSE(zh::LoadPlugIn(twin).loaded);
    zh::UnloadPlugIns();
    // The repeat must find nothing left to unload, so the count below stays at 1. The refused twin
    // was never loaded and hears nothing.
    zh::UnloadPlugIns();
    EXPECT_EQ(plugin.unloads, 1);
    EXPECT_EQ(twin.unloads, 0);
    // Unloaded: its menu has left the bar and takes no commands.
    EXPECT_FALSE(zh::DispatchPlugInMenuCommand(plugin.menu, 100));
    DestroyMenu(plugin.menu);

    MenuPlugIn failing;
    failing.failLoad = true;
    const zh::LoadedPlugIn& f = zh::LoadPlugIn(failing);
    EXPECT_FALSE(f.loaded);
    // The same id is free again after the unloading. The text shows that the refusal comes from
    // OnLoadPlugIn returning 0.
    EXPECT_NE(f.error.find("failed to load"), std::string::npos) << f.error;
}
