// Radial menus assembled ring by ring: the centre command of each kind, the
// hand-over to the starter (the global menus of the mouse buttons, and the
// menu a dialog keeps as long as it lives), the current menu the starter
// opens, feeds and drops, and the menu items that set an integer value of a
// dialog as the user's edit in the dialog does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrRMIntParameterCommand.h"
#include "interaction/tools/HevKrRadialMenuBuilder.h"
#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "platform/host/ui/zh_input.h"

namespace {

// What one made menu was told; kept by the test after the menu is gone.
struct BuilderTestMenuLog {
    std::vector<std::vector<std::string>> rings;  // "" for an empty place
    std::vector<std::vector<std::string>> captions;
    std::string centre;
    bool centreSet = false;
    int shows = 0;
    int hides = 0;
    std::vector<int> mouse;
    bool deleted = false;
    bool visible = false;
    std::vector<std::vector<HevKrRefPtr<HevKrUiCommand>>> commands;
};

class BuilderTestMenu : public HevKrRadialMenuInterface {
public:
    explicit BuilderTestMenu(std::shared_ptr<BuilderTestMenuLog> log) : m_log(std::move(log)) {}
    ~BuilderTestMenu() override { m_log->deleted = true; }
    bool SetCenterCommand(const HevKrRefPtr<HevKrUiCommand>& command) override {
        m_log->centreSet = true;
        m_log->centre = command ? command->GetPath() : "";
        return true;
    }
    void AddCommandRing(const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands) override {
        if (commands.empty()) return;
        std::vector<std::string> ring;
        std::vector<std::string> captions;
        for (const auto& c : commands) {
            ring.push_back(c ? c->GetPath() : "");
            captions.push_back(c ? c->GetCaption() : "");
        }
        m_log->rings.push_back(ring);
        m_log->captions.push_back(captions);
        m_log->commands.push_back(commands);
    }
    void RemoveCommandRings() override { m_log->rings.clear(); }
    void Show(bool show) override {
        m_log->visible = show;
        ++(show ? m_log->shows : m_log->hides);
    }
    bool IsVisible() override { return m_log->visible; }
    bool IsEmpty() override { return m_log->rings.empty(); }
    void SendMouseRelease() override { m_log->mouse.push_back(7); }
    void SendMouseMove() override { m_log->mouse.push_back(6); }
    void SetOuterRingUnbounded(bool) override {}

private:
    std::shared_ptr<BuilderTestMenuLog> m_log;
};

// Keeps the log of every menu it made, in order.
class BuilderTestFactory : public HevKrRadialMenuFactory {
public:
    explicit BuilderTestFactory(std::vector<std::shared_ptr<BuilderTestMenuLog>>& logs) : m_logs(logs) {}
    HevKrRadialMenuInterface* Create() override {
        m_logs.push_back(std::make_shared<BuilderTestMenuLog>());
        return new BuilderTestMenu(m_logs.back());
    }

private:
    std::vector<std::shared_ptr<BuilderTestMenuLog>>& m_logs;
};

const char* const kBuilderTestPaths[] = {"document/undo", "document/redo", "zorCmd/repeatLastCommand",
                                         "builderTest/a", "builderTest/b"};

class RadialMenuBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* path : kBuilderTestPaths) {
            if (!HevKrUiCommandList::GetInstance().FindCommand(path)) {
                HevKrUiCommandList::GetInstance().AddCommand(path, HevKrMakeRef<HevKrUiCommand>(path));
            }
        }
        SetRadialMenuFactory(new BuilderTestFactory(logs));
    }
    void TearDown() override {
        HevKrRadialMenuStarter::Instance().Clear();
        SetRadialMenuFactory(nullptr);
    }
    // The log of the menu a builder handed over: the builder made it first
    // and a fresh one after the hand-over.
    std::vector<std::shared_ptr<BuilderTestMenuLog>> logs;
};

TEST_F(RadialMenuBuilder, EachKindGetsItsCentreAndGoesWhereItBelongs) {
    const struct {
        int kind;
        const char* centre;
    } cases[] = {{1, "document/undo"},
                 {2, "zorCmd/repeatLastCommand"},
                 {3, "document/redo"},
                 {4, "zorCmd/repeatLastCommand"},
                 {0, "zorCmd/repeatLastCommand"},
                 {5, "zorCmd/repeatLastCommand"}};
    HevKrRadialMenuStarter& starter = HevKrRadialMenuStarter::Instance();
    for (const auto& c : cases) {
        EXPECT_EQ(HevKrRadialMenuBuilder::GetCentreCommandPath(c.kind), c.centre) << c.kind;
        logs.clear();
        HevKrRadialMenuBuilder builder;
        ASSERT_EQ(logs.size(), 1u);
        builder.AddCommandRing(c.kind, {"builderTest/a", "builderTest/b"});
        ASSERT_EQ(logs.size(), 2u) << "a fresh menu after the hand-over";
        EXPECT_EQ(logs[0]->centre, c.centre) << c.kind;
        EXPECT_EQ(logs[0]->rings, (std::vector<std::vector<std::string>>{{"builderTest/a", "builderTest/b"}}));
        // Only the starter holds the menu now, for kinds 1 to 4.
        const bool kept = c.kind >= 1 && c.kind <= 4;
        EXPECT_EQ(logs[0]->deleted, !kept) << c.kind;
        if (c.kind >= 1 && c.kind <= 3) {
            ASSERT_NE(starter.GetMenu(c.kind), nullptr);
            EXPECT_TRUE(starter.Open(c.kind));
            EXPECT_TRUE(logs[0]->visible) << "the menu opened is the one built";
            starter.Open(0);  // hides it again
        }
        if (c.kind == 4) {
            EXPECT_NE(starter.GetDialogMenu(), nullptr);
        }
        EXPECT_FALSE(logs[1]->deleted);
    }
}

TEST_F(RadialMenuBuilder, RingsKeepTheirOrderAndUnregisteredPathsLeaveAnEmptyPlace) {
    HevKrRadialMenuBuilder builder;
    builder.AddIntParameterItem(nullptr, HevKrWString(u"Nothing"), "Inner", "", 1);
    builder.CloseRing();
    EXPECT_TRUE(builder.GetOpenRing().empty());
    builder.AddCommandRing(2, {"builderTest/b", "builderTest/missing", "builderTest/a"});
    ASSERT_GE(logs.size(), 1u);
    ASSERT_EQ(logs[0]->rings.size(), 2u);
    EXPECT_EQ(logs[0]->captions[0], (std::vector<std::string>{"Inner"}));
    EXPECT_EQ(logs[0]->rings[1], (std::vector<std::string>{"builderTest/b", "", "builderTest/a"}));
    // The finished rings stay with the builder.
    EXPECT_EQ(builder.GetRings().size(), 2u);
}

TEST_F(RadialMenuBuilder, WithoutAFactoryNothingIsHandedOver) {
    SetRadialMenuFactory(nullptr);
    HevKrRadialMenuBuilder builder;
    EXPECT_EQ(builder.GetMenu(), nullptr);
    builder.AddCommandRing(1, {"builderTest/a"});
    EXPECT_EQ(HevKrRadialMenuStarter::Instance().GetMenu(1), nullptr);
    EXPECT_FALSE(HevKrRadialMenuStarter::Instance().Open(1));
}

TEST_F(RadialMenuBuilder, TheStarterOpensFeedsAndDropsTheCurrentMenu) {
    HevKrRadialMenuStarter& starter = HevKrRadialMenuStarter::Instance();
    {
        HevKrRadialMenuBuilder one;
        one.AddCommandRing(1, {"builderTest/a"});
        HevKrRadialMenuBuilder two;
        two.AddCommandRing(2, {"builderTest/b"});
        HevKrRadialMenuBuilder three;
        three.CloseRing();  // a ring without items: the menu has no ring
        three.Finish(3);
    }
    // logs: menu 1, spare, menu 2, spare, menu 3, spare.
    ASSERT_EQ(logs.size(), 6u);
    BuilderTestMenuLog& first = *logs[0];
    BuilderTestMenuLog& second = *logs[2];
    BuilderTestMenuLog& third = *logs[4];

    // Nothing open: nothing is forwarded.
    EXPECT_FALSE(starter.IsActive());
    EXPECT_FALSE(starter.Forward(6));
    EXPECT_TRUE(first.mouse.empty());

    EXPECT_TRUE(starter.Open(1));
    EXPECT_TRUE(starter.IsActive());
    // The same kind again: false, and it stays open, shown once.
    EXPECT_FALSE(starter.Open(1));
    EXPECT_TRUE(first.visible);
    EXPECT_EQ(first.shows, 1);
    EXPECT_TRUE(starter.IsActive());

    // Kind 2 while 1 is open hides 1 first.
    EXPECT_TRUE(starter.Open(2));
    EXPECT_FALSE(first.visible);
    EXPECT_EQ(first.hides, 1);
    EXPECT_TRUE(second.visible);
    EXPECT_TRUE(starter.Forward(6));
    EXPECT_TRUE(starter.Forward(7));
    EXPECT_EQ(second.mouse, (std::vector<int>{6, 7}));
    EXPECT_TRUE(first.mouse.empty());

    // The menu hides itself (after its release): the next release is not
    // sent, and the menu is no longer the current one.
    second.visible = false;
    EXPECT_FALSE(starter.Forward(7));
    EXPECT_EQ(second.mouse.size(), 2u);
    EXPECT_EQ(starter.GetCurrentMenu(), nullptr);
    EXPECT_FALSE(starter.IsActive());

    // Hidden behind the starter's back, then asked: dropped.
    EXPECT_TRUE(starter.Open(1));
    first.visible = false;
    EXPECT_FALSE(starter.IsActive());
    EXPECT_EQ(starter.GetCurrentMenu(), nullptr);

    // A menu without rings opens nothing.
    EXPECT_FALSE(starter.Open(3));
    EXPECT_EQ(third.shows, 0);
    EXPECT_FALSE(starter.IsActive());
    // Kinds other than the buttons open nothing, and the dialog menu is not
    // opened by a kind.
    EXPECT_FALSE(starter.Open(4));
    EXPECT_FALSE(starter.Open(0));
}

// A dialog whose group holds the integer value the menu items set.
DialogTest::TestDialog* MakeContinuityDialog() {
    const DialogTest::GroupFiller fill = [](DialogTest::TestControl&, HevKrParUI& group, HevKrParList&) {
        auto value = DialogTest::MakeValue(u"Edge1Continuity", 1);
        value->SetInt(1);
        group.AddParameter(value);
    };
    auto* d = new DialogTest::TestDialog(false, fill);
    // Set up as its command does: the controller reacts from now on.
    d->dialog->Setup(false, nullptr, true);
    return d;
}

int ContinuityId(DialogTest::TestDialog& d) {
    return d.Group()->FindParameter(HevKrWString(u"Edge1Continuity"), -1)->GetFirstId();
}

TEST_F(RadialMenuBuilder, AnItemSetsTheDialogValueAsTheDialogsOwnEditDoes) {
    // The user's edit in the dialog: the widget writes, the controller hears.
    std::unique_ptr<DialogTest::TestDialog> edited(MakeContinuityDialog());
    edited->control->calls.clear();
    ASSERT_TRUE(zh::RunMacro("set Edge1Continuity=2\n", "radial"));
    ASSERT_EQ(edited->control->calls.size(), 1u);
    const DialogTest::TestControl::Call byEdit = edited->control->calls[0];
    EXPECT_EQ(byEdit.id, ContinuityId(*edited));
    edited.reset();

    // The same through a menu item.
    std::unique_ptr<DialogTest::TestDialog> d(MakeContinuityDialog());
    HevKrRadialMenuBuilder builder;
    builder.SetDialog(d->dialog.Get());
    for (int value = 0; value <= 3; ++value) {
        builder.AddIntParameterItem(d->dialog.Get(), HevKrWString(u"Edge1Continuity"),
                                    "Continuity " + std::to_string(value), "", value);
    }
    builder.CloseRing();
    builder.Finish(4);
    ASSERT_GE(logs.size(), 1u);
    BuilderTestMenuLog& menu = *logs[0];
    ASSERT_EQ(menu.commands.size(), 1u);
    ASSERT_EQ(menu.commands[0].size(), 4u);
    EXPECT_EQ(menu.captions[0],
              (std::vector<std::string>{"Continuity 0", "Continuity 1", "Continuity 2", "Continuity 3"}));
    EXPECT_EQ(menu.centre, "zorCmd/repeatLastCommand");
    EXPECT_EQ(HevKrRadialMenuStarter::Instance().GetMenuDialog(), d->dialog.Get());

    const struct {
        int item;
        int expected;
    } picks[] = {{2, 2}, {0, 0}, {3, 3}};
    for (const auto& pick : picks) {
        d->control->calls.clear();
        EXPECT_TRUE(menu.commands[0][pick.item]->Execute());
        EXPECT_EQ(d->Group()->GetInt(HevKrWString(u"Edge1Continuity")), pick.expected);
        ASSERT_EQ(d->control->calls.size(), 1u) << pick.item;
        EXPECT_EQ(d->control->calls[0].changed, byEdit.changed);
        EXPECT_EQ(d->control->calls[0].id, ContinuityId(*d));
    }

    // A name the dialog does not have, and no dialog: items that do nothing.
    const int before = d->Group()->GetInt(HevKrWString(u"Edge1Continuity"));
    auto unknown = HevKrMakeRef<HevKrRMIntParameterCommand>(d->dialog.Get(), HevKrWString(u"NoSuchValue"), 1,
                                                            "x", "");
    auto without = HevKrMakeRef<HevKrRMIntParameterCommand>(nullptr, HevKrWString(u"Edge1Continuity"), 1, "x", "");
    d->control->calls.clear();
    EXPECT_FALSE(unknown->Execute());
    EXPECT_FALSE(without->Execute());
    EXPECT_EQ(d->Group()->GetInt(HevKrWString(u"Edge1Continuity")), before);
    EXPECT_TRUE(d->control->calls.empty());

    // The items outlive the dialog (the test holds them): after the dialog
    // is closed and gone they do nothing, and the dialog's menu went with it.
    const HevKrRefPtr<HevKrUiCommand> kept = menu.commands[0][1];
    d.reset();
    EXPECT_EQ(HevKrRadialMenuStarter::Instance().GetDialogMenu(), nullptr);
    EXPECT_EQ(HevKrRadialMenuStarter::Instance().GetMenuDialog(), nullptr);
    EXPECT_FALSE(kept->Execute());
}

TEST_F(RadialMenuBuilder, ADialogMenuGoesWithItsDialogAndOnlyWithIt) {
    HevKrRadialMenuStarter& starter = HevKrRadialMenuStarter::Instance();
    std::unique_ptr<DialogTest::TestDialog> first(MakeContinuityDialog());
    std::unique_ptr<DialogTest::TestDialog> second(MakeContinuityDialog());
    {
        HevKrRadialMenuBuilder builder;
        builder.SetDialog(first->dialog.Get());
        builder.AddIntParameterItem(first->dialog.Get(), HevKrWString(u"Edge1Continuity"), "C", "", 0);
        builder.CloseRing();
        builder.Finish(4);
        EXPECT_EQ(builder.GetDialog(), nullptr);
    }
    ASSERT_GE(logs.size(), 1u);
    std::shared_ptr<BuilderTestMenuLog> firstMenu = logs[0];
    {
        HevKrRadialMenuBuilder builder;
        builder.SetDialog(second->dialog.Get());
        builder.AddIntParameterItem(second->dialog.Get(), HevKrWString(u"Edge1Continuity"), "C", "", 0);
        builder.CloseRing();
        builder.Finish(4);
    }
    // The second replaced the first.
    EXPECT_TRUE(firstMenu->deleted);
    HevKrRadialMenuStarter::Menu* secondMenu = starter.GetDialogMenu();
    ASSERT_NE(secondMenu, nullptr);
    EXPECT_EQ(starter.GetMenuDialog(), second->dialog.Get());
    // The first dialog going leaves the second's menu in place.
    first.reset();
    EXPECT_EQ(starter.GetDialogMenu(), secondMenu);
    EXPECT_EQ(starter.GetMenuDialog(), second->dialog.Get());
    // The dialog destroyed first: its menu goes, nothing points at it.
    second.reset();
    EXPECT_EQ(starter.GetDialogMenu(), nullptr);
    EXPECT_EQ(starter.GetMenuDialog(), nullptr);
    // A later dialog menu and a clear leave no watch on a gone dialog.
    starter.Clear();
    EXPECT_EQ(starter.GetDialogMenu(), nullptr);
}

}  // namespace
