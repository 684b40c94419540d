// The plug-in's items in the viewports' right-click menu, built and chosen
// through the host's context-menu model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/ZorRhContextMenuExtension.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/win/win_api.h"

namespace {

// A plug-in of the host's kind that the extension is registered for.
class HostPlugIn : public CRhinoPlugIn {
public:
    ON_UUID PlugInID() const override { return ON_UuidFromString("8C1E6A44-52D3-4B7E-9F20-7A0C3E15B9D2"); }
    const char16_t* PlugInName() const override { return u"Context test"; }
    const char16_t* PlugInVersion() const override { return u"1"; }
};

// The value lives in the controller's singleton, not in the fixture, so a change made here
// outlives the test that made it. SetUp and TearDown therefore both set it back to false.
HevKrRefPtr<HevKrParValue> UiIsRunning() {
    return HevKrUiController::GetInstance().GetValue(HevKrWString(u"OrvaneUiIsRunning"));
}

HevKrRefPtr<HevKrParUIValue> ContextOption() {
    return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"CadSystemUiEnableContextMenuExtention"));
}

// The texts come out in menu order, so comparing the whole vector checks the order of the items as
// well as their wording.
std::vector<std::string> Texts(const zh::ContextMenu& menu) {
    std::vector<std::string> out;
    for (const CRhinoPopupMenu::Item& item : menu.menu.Items()) {
        out.push_back(zh::Utf16ToUtf8(item.text));
    }
    return out;
}

// The host id of the item with the text; 0 when none.
int HostId(const zh::ContextMenu& menu, const std::string& text) {
    for (const CRhinoPopupMenu::Item& item : menu.menu.Items()) {
        if (zh::Utf16ToUtf8(item.text) == text) {
            // The first match wins, so a second item with the same text could not be reached
            // through this helper.
            return item.id;
        }
    }
    return 0;
}

// A missing item also counts as disabled. A false result therefore does not tell a greyed item
// from an absent one; the texts of the object menu are checked in a test of their own.
bool Enabled(const zh::ContextMenu& menu, const std::string& text) {
    const CRhinoPopupMenu::Item* item = menu.menu.FindItem(HostId(menu, text));
    return item != nullptr && item->enabled;
}

class ContextMenuTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandTest::CommandFixture::SetUp();
        // The starting state is the workbench off and the option on, so in most tests the
        // extension is enabled through the option alone. Both values are set before the extension
        // is built, because its constructor already depends on them.
        UiIsRunning()->SetBool(false);
        ContextOption()->SetBool(true);
        m_extension = std::make_unique<ZorRhContextMenuExtension>(m_plugIn);
    }
    void TearDown() override {
        m_extension.reset();
        // The picker is static and survives the extension. A test may leave one that refers to its
        // own local variables, which are gone by now, so it has to be cleared before another test
        // opens a menu.
        ZorRhContextMenuExtension::SetPicker(nullptr);
        UiIsRunning()->SetBool(false);
        ContextOption()->SetBool(false);
        CommandTest::CommandFixture::TearDown();
    }

    // Builds the menu through the host's model, which is never handed m_extension and reaches it
    // by its registration. The two arguments are independent: Build(true) opens the menu on an
    // object with no object ids in the context. Keep the returned menu alive until an item has
    // been chosen from it.
    std::unique_ptr<zh::ContextMenu> Build(bool onObject, const std::vector<const CRhinoObject*>& selected = {}) {
        CRhinoContextMenuContext context;
        context.m_context_uuid = onObject ? CRhinoContextMenuExtension::UUIDViewportOnObject
                                          : CRhinoContextMenuExtension::UUIDViewport;
        context.m_rhino_doc_sn = Doc()->RuntimeSerialNumber();
        for (const CRhinoObject* object : selected) {
            context.m_object_ids.Append(object->ModelObjectId());
        }
        auto menu = std::make_unique<zh::ContextMenu>();
        zh::BuildContextMenu(context, *menu);
        return menu;
    }

    // A parametric feature whose result is a new segment, in the given status.
    HevKrRefPtr<HevKrFeatureDefinition> Feature(double x, int status, CRhinoObject** result) {
        *result = AddLine(ON_3dPoint(x, 0, 0), ON_3dPoint(x, 1, 0));
        auto op = HevKrMakeRef<FeatureTreeTest::CopyOperator>("context");
        // The feature reads the fixture's m_input and produces the new line, so input and result
        // are different objects.
        op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(m_input).Get());
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, HevKrFeatureInfo::FromObject(*result), HevKrWString(), HevKrWString(u"Copy"));
        EXPECT_TRUE(HevKrFeatureManager::Instance().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
        // The status is set last, after the definition has been added and finished, so the
        // requested value is the one that stands. In these tests 0 means up to date and 1 means
        // that an update is needed.
        definition->SetStatus(status);
        return definition;
    }

    // Declared before m_extension, so it is destroyed after it; the extension is constructed with
    // this plug-in.
    HostPlugIn m_plugIn;
    std::unique_ptr<ZorRhContextMenuExtension> m_extension;
};

}  // namespace

TEST_F(ContextMenuTest, TakesPartInTheTwoViewportContextsOnly) {
    EXPECT_TRUE(m_extension->IsContextMenuSupported(CRhinoContextMenuExtension::UUIDViewport));
    EXPECT_TRUE(m_extension->IsContextMenuSupported(CRhinoContextMenuExtension::UUIDViewportOnObject));
    EXPECT_FALSE(m_extension->IsContextMenuSupported(ON_nil_uuid));
    EXPECT_FALSE(m_extension->IsContextMenuSupported(ON_UuidFromString("0E7A1F3C-2B6D-4C58-8E91-5D4F2A7B6C30")));

    // Asked for another context, it adds nothing and forgets its old ids.
    Start(u"Fillet");
    const auto built = Build(true);
    // Proves that an id was really handed out; without this, the -1 expected below could simply be
    // the initial value.
    ASSERT_NE(m_extension->EditObjectItem(), -1);
    CRhinoContextMenuContext other;
    other.m_context_uuid = ON_UuidFromString("0E7A1F3C-2B6D-4C58-8E91-5D4F2A7B6C30");
    CRhinoPopupMenu menu;
    // Called directly instead of through Build, so the refusal tested is the extension's own and
    // not a choice of the host's model.
    EXPECT_FALSE(m_extension->AddContextMenuItems(other, menu));
    EXPECT_TRUE(menu.Items().empty());
    EXPECT_EQ(m_extension->EditObjectItem(), -1);
    EXPECT_EQ(m_extension->RepeatItem(), -1);
}

// Enabled when the workbench runs, or else when the option is on; the rule
// follows every change of either value.
TEST_F(ContextMenuTest, EnablingFollowsTheWorkbenchSwitchOrTheOption) {
    // The expected value is running || option. The last row repeats the first, so the same
    // extension must also switch off again after both values were true.
    const struct {
        bool running, option, enabled;
    } rows[] = {
        {false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}, {false, false, false},
    };
    for (const auto& row : rows) {
        UiIsRunning()->SetBool(row.running);
        ContextOption()->SetBool(row.option);
        EXPECT_EQ(m_extension->IsEnabled(), row.enabled) << "running " << row.running << " option " << row.option;
        // A disabled extension adds nothing to the host's menu.
        Start(u"Fillet");
        // The started tool matters: without a tool to repeat, the menu of empty space would be
        // empty for an enabled extension too, and the check would prove nothing.
        EXPECT_EQ(Build(false)->menu.Items().empty(), !row.enabled);
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true);
    }
    // Built while the switch is on and the option off: enabled from the start.
    UiIsRunning()->SetBool(true);
    ContextOption()->SetBool(false);
    // Neither value changes after this construction, so the constructor has to read the current
    // values itself and cannot wait for a change to be reported.
    const ZorRhContextMenuExtension second(m_plugIn);
    EXPECT_TRUE(second.IsEnabled());
}

TEST_F(ContextMenuTest, EmptySpaceShowsOnlyRepeatAndOnlyAfterAToolRan) {
    // This relies on no last tool being remembered when the test begins, although other tests in
    // the same process start tools.
    EXPECT_TRUE(Build(false)->menu.Items().empty());
    EXPECT_EQ(m_extension->RepeatItem(), -1);

    Start(u"Fillet");
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true);
    const auto menu = Build(false);
    const std::string label = ToUtf8StdString(HevKrCommandStarter::Instance().GetLastCommandLabel());
    // With an empty label the expected text would shrink to "Repeat " and the comparison below
    // would say little.
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(Texts(*menu), std::vector<std::string>{"Repeat " + label});
    EXPECT_NE(m_extension->RepeatItem(), -1);
    EXPECT_EQ(m_extension->EditObjectItem(), -1);
}

TEST_F(ContextMenuTest, OnAnObjectTheEditItemsFollowRepeat) {
    // No tool has been started yet, so Repeat is missing and the edit items begin the menu.
    EXPECT_EQ(Texts(*Build(true)), (std::vector<std::string>{"Edit Object", "Edit Base Object", "Update Feature"}));
    Start(u"Fillet");
    const std::vector<std::string> texts = Texts(*Build(true));
    ASSERT_EQ(texts.size(), 4u);
    // With start position 0, rfind can match only at the beginning, so this is a prefix test; the
    // label after "Repeat " is left open.
    EXPECT_EQ(texts[0].rfind("Repeat ", 0), 0u);
    EXPECT_EQ(texts[3], "Update Feature");
}

// "Update Feature" is enabled when at least one selected object was built by
// a feature that needs an update.
TEST_F(ContextMenuTest, UpdateFeatureIsEnabledByAnyOutOfDateFeatureOfTheSelection) {
    CRhinoObject* current = nullptr;
    CRhinoObject* stale = nullptr;
    const HevKrRefPtr<HevKrFeatureDefinition> upToDate = Feature(2, 0, &current);
    const HevKrRefPtr<HevKrFeatureDefinition> outOfDate = Feature(3, 1, &stale);
    // This point is the result of no feature, so it must neither enable the item nor stop the
    // search through the selection.
    CRhinoObject* plain = AddPoint(5, 5, 5);

    const struct {
        std::vector<const CRhinoObject*> selection;
        bool enabled;
    } rows[] = {
        {{}, false},
        {{plain}, false},
        {{current}, false},
        {{stale}, true},
        {{plain, current, stale}, true},
    };
    // In the last row the stale object comes third. A rule that looked only at the first object,
    // or stopped at the first one with a feature, would answer false there.
    for (const auto& row : rows) {
        EXPECT_EQ(Enabled(*Build(true, row.selection), "Update Feature"), row.enabled)
            << row.selection.size() << " selected";
    }
}

TEST_F(ContextMenuTest, UpdateFeatureUpdatesTheOutOfDateFeaturesOfTheSelection) {
    CRhinoObject* stale = nullptr;
    const HevKrRefPtr<HevKrFeatureDefinition> outOfDate = Feature(3, 1, &stale);
    CRhinoObject* plain = AddPoint(5, 5, 5);
    const auto menu = Build(true, {plain, stale});
    ASSERT_TRUE(zh::ChooseContextMenuItem(*menu, HostId(*menu, "Update Feature")));
    // No idle run is needed: the status has gone from 1 to 0 by the time the choice returns,
    // unlike "Edit Object", which only files a request.
    EXPECT_EQ(outOfDate->GetStatus(), 0);
}

TEST_F(ContextMenuTest, EditObjectAsksForAnEditOfTheFirstSelectedObjectAtIdle) {
    CRhinoObject* first = AddPoint(1, 2, 3);
    CRhinoObject* second = AddPoint(4, 5, 6);
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    const auto menu = Build(true, {first, second});
    ASSERT_TRUE(zh::ChooseContextMenuItem(*menu, HostId(*menu, "Edit Object")));
    // The choice itself edits nothing. It leaves action 2 with the feature manager, and the
    // request stays pending until the host is idle.
    EXPECT_EQ(manager.GetIdleAction(), 2);
    EXPECT_TRUE(manager.IsIdleRequestPending());

    // Without a selection nothing is asked for.
    manager.RequestIdleAction(0);
    // Uses up the pending request, so the check at the end cannot be misled by what the first menu
    // left behind.
    zh::App::RunIdle();
    const auto empty = Build(true);
    // The item can still be chosen without a selection and the choice reports success; only the
    // request is left out.
    ASSERT_TRUE(zh::ChooseContextMenuItem(*empty, HostId(*empty, "Edit Object")));
    EXPECT_FALSE(manager.IsIdleRequestPending());
}

// "Edit Base Object" picks where the menu was opened, not where the item was
// chosen; without the picking services it picks nothing.
TEST_F(ContextMenuTest, EditBaseObjectPicksAtTheCursorOfTheMenusOpening) {
    const auto unpicked = Build(true);
    EXPECT_TRUE(zh::ChooseContextMenuItem(*unpicked, HostId(*unpicked, "Edit Base Object")));

    std::vector<POINT> picks;
    ZorRhContextMenuExtension::SetPicker(
        [&picks](const POINT& at, HevKrRefPtr<HevKrFeatureInfo>&, Krx3DPoint&, Krx3DLine&) {
            picks.push_back(at);
            return false;
        });
    SetCursorPos(310, 220);
    const auto menu = Build(true);
    // The cursor moves between opening and choosing. A pick at (310, 220) shows that the position
    // was kept from the opening; (20, 40) would mean that it was read at the choice.
    SetCursorPos(20, 40);
    ASSERT_TRUE(zh::ChooseContextMenuItem(*menu, HostId(*menu, "Edit Base Object")));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].x, 310);
    EXPECT_EQ(picks[0].y, 220);
}

TEST_F(ContextMenuTest, RepeatStartsTheLastToolAgain) {
    int made = 0;
    // Counts the commands made: the start below brings made to 1, and the repeat must run the same
    // creator again and bring it to 2.
    auto creator = std::make_unique<CommandTest::StubCreator>(u"Blend", [&made, this] {
        ++made;
        return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<CommandTest::StubCommand>(MakeOperator()));
    });
    ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
    // Ended before the menu is built, so the Blend found at the end of the test can only be the
    // one that Repeat started.
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Blend"), true);
    ASSERT_EQ(made, 1);

    const auto menu = Build(false);
    ASSERT_EQ(menu->menu.Items().size(), 1u);
    ASSERT_TRUE(zh::ChooseContextMenuItem(*menu, menu->menu.Items()[0].id));
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Blend")));
}
