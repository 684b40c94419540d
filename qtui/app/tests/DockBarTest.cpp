// The plug-in's dock bar through the host's dock-bar manager: visibility
// reported to a callback, the caption by language, and the rows built from
// the registered UI commands.
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "framework/HevKrTranslator.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/HevKrDockbarViewOptions.h"

namespace {

// Drives the dock bar only through the host's manager, which creates it, shows and hides it, and
// destroys it, while the tests read back the callback's reports, the caption and the hosted
// widget's layout. The manager, the translator and the command registry are shared by the whole
// process, so what a test puts there has to be taken out again. A bar must be destroyed before
// another of its id can be created.
class DockBarTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }
    // Runs after a failed ASSERT too, so a bar left behind cannot make the next test's Create
    // return null.
    void TearDown() override { RhinoUiDockBarManager().DestroyAll(); }

    // Gives null both when the manager refuses the bar and when the bar made is of another class.
    // The manager owns the result; tests must not delete it.
    static HevKrDockbarViewOptions* Create(bool visible = false) {
        CRhinoUiDockBar* bar = RhinoUiDockBarManager().CreateRhinoDockBar(
            RUNTIME_CLASS(HevKrDockbarViewOptions), ON_UuidFromString("11111111-2222-3333-4444-555555555555"),
            visible, 0xE81D, 0xF000, nullptr, 0x1434);
        return dynamic_cast<HevKrDockbarViewOptions*>(bar);
    }
};

// Translates one source text in one context and returns all others unchanged, so a caption
// requested under a different context would stay English and fail the test.
class FixedTranslator : public HevKrTranslator {
public:
    void Translate(HevKrString& out, const char* context, const char* source, const char*, int) override {
        out = HevKrString(std::string(context) == "ViewDockbarTranslations" &&
                                  std::string(source) == "Display Options"
                              ? "Anzeigeoptionen"
                              : source);
    }
};

// A null name becomes an empty string, which fails a comparison instead of crashing in the
// string's constructor.
std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

TEST_F(DockBarTest, CreatedHiddenAndReportsEveryVisibilityChange) {
    HevKrDockbarViewOptions* bar = Create();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsVisible());
    ASSERT_NE(bar->hostedWidget(), nullptr);
    const auto* placement = RhinoUiDockBarManager().PlacementOf(HevKrDockbarViewOptions::ID());
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->initial_dock_bar_id, 0xE81Du);
    EXPECT_EQ(placement->allowed_sides, 0xF000u);
    EXPECT_EQ(placement->style, 0x1434u);
    EXPECT_FALSE(placement->floating);

    std::vector<bool> told;
    bar->SetVisibilityCallback([&](bool visible) { told.push_back(visible); });
    // Setting the callback reports the current state at once, hence one entry before anything has
    // changed.
    ASSERT_EQ(told, std::vector<bool>{false});
    EXPECT_TRUE(RhinoUiDockBarManager().ShowDockBar(HevKrDockbarViewOptions::ID(), true, false));
    EXPECT_TRUE(RhinoUiDockBarManager().IsDockBarVisible(HevKrDockbarViewOptions::ID()));
    RhinoUiDockBarManager().ShowDockBar(HevKrDockbarViewOptions::ID(), false, false);
    // The user closing the bar in the host program counts the same.
    RhinoUiDockBarManager().ReportVisibility(HevKrDockbarViewOptions::ID(), true);
    // One false from setting the callback, true and false from the two ShowDockBar calls, and true
    // from the reported change.
    EXPECT_EQ(told, (std::vector<bool>{false, true, false, true}));
    // Toggled twice, the bar is as it was.
    for (int i = 0; i < 2; ++i) {
        // The bar is visible here, so the first pass hides it and the second shows it, adding
        // false and true to the list.
        const bool visible = RhinoUiDockBarManager().IsDockBarVisible(HevKrDockbarViewOptions::ID());
        RhinoUiDockBarManager().ShowDockBar(HevKrDockbarViewOptions::ID(), !visible, false);
    }
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(told, (std::vector<bool>{false, true, false, true, false, true}));
    // An empty callback is not called; a second bar of the same id is refused.
    bar->SetVisibilityCallback({});
    RhinoUiDockBarManager().ShowDockBar(HevKrDockbarViewOptions::ID(), false, false);
    // Hiding the bar after the callback was emptied adds nothing to the six entries.
    EXPECT_EQ(told.size(), 6u);
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(RhinoUiDockBarManager().DockBarCount(), 1);
}

TEST_F(DockBarTest, CaptionIsEnglishFor1033AndTranslatedOtherwise) {
    HevKrDockbarViewOptions* bar = Create();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Text(bar->DockBarName(1033)), u"Display Options");
    // Without a translator another language falls back to the English source text.
    EXPECT_EQ(Text(bar->DockBarName(1031)), u"Display Options");
    FixedTranslator translator;
    SetTranslator(&translator);
    EXPECT_EQ(Text(bar->DockBarName(1031)), u"Anzeigeoptionen");
    // 1033 does not go through the translator, even while one is set.
    EXPECT_EQ(Text(bar->DockBarName(1033)), u"Display Options");
    // The translator lives on this test's stack, so the global pointer has to be cleared before it
    // goes out of scope.
    SetTranslator(nullptr);
}

TEST_F(DockBarTest, DestroyingTheWindowDeletesTheHostedWidget) {
    HevKrDockbarViewOptions* bar = Create();
    ASSERT_NE(bar, nullptr);
    // A QPointer turns null when its widget is deleted, so it can be tested after the bar is gone.
    QPointer<QWidget> hosted = bar->hostedWidget();
    ASSERT_TRUE(hosted);
    EXPECT_TRUE(RhinoUiDockBarManager().DestroyDockBar(HevKrDockbarViewOptions::ID()));
    // No event loop runs in between: the widget must be deleted during the call, not later.
    EXPECT_FALSE(hosted);
    EXPECT_FALSE(RhinoUiDockBarManager().ShowDockBar(HevKrDockbarViewOptions::ID(), true, false));
}

// The kinds of the items of a row, left to right: 'b' a button with its
// command's caption, '|' a separator, 'm' the menu button.
std::vector<std::string> Row(QLayout* row) {
    std::vector<std::string> items;
    for (int i = 0; i < row->count(); ++i) {
        QWidget* w = row->itemAt(i)->widget();
        // Frames other than vertical lines are skipped. A layout item without a widget, such as a
        // stretch, fails both casts and is recorded as "?", so a gap in a row shows up as a
        // mismatch.
        if (auto* frame = qobject_cast<QFrame*>(w)) {
            if (frame->frameShape() == QFrame::VLine) {
                items.push_back("|");
            }
            continue;
        }
        auto* button = qobject_cast<QToolButton*>(w);
        if (button == nullptr) {
            items.push_back("?");
        } else if (button->menu() != nullptr) {
            items.push_back("m");
        } else {
            items.push_back(button->defaultAction() ? button->defaultAction()->text().toStdString() : "?");
        }
    }
    return items;
}

// The caption is the registration path, so the rows and the menu can be compared by path.
class Named : public HevKrUiCommand {
public:
    explicit Named(const char* caption) : HevKrUiCommand(caption, "") {}
    bool DoExecute() override { return true; }
};

TEST_F(DockBarTest, RowsHoldTheRegisteredCommandsWithoutGaps) {
    using Rows = std::vector<std::string>;
    // Steps build on each other: add lists only the new paths, while the expected rows cover all
    // commands registered so far.
    struct Step {
        std::vector<const char*> add;  // paths registered before this bar is made
        Rows top;
        Rows bottom;
        std::vector<std::string> menu;
    };
    // With no commands the separators and the menu button still stand. The last step shows that
    // order comes from the bar and not from registration: help/orvaneHelpWindow is added after
    // help/aboutOrvane but is listed before it.
    const Step steps[] = {
        {{}, {"|"}, {"m"}, {""}},
        {{"view/scale", "zorCmd/tools/FeatureManager", "help/aboutOrvane"},
         {"|", "view/scale"},
         {"zorCmd/tools/FeatureManager", "|", "m"},
         {"", "help/aboutOrvane"}},
        {{"view/mode/orvaneWireframe", "view/mode/orvaneShading", "view/unscale", "program/changeWorkbench",
          "program/options", "rhino/generateToolbars", "help/orvaneHelpWindow"},
         {"view/mode/orvaneWireframe", "view/mode/orvaneShading", "|", "view/scale", "view/unscale"},
         {"zorCmd/tools/FeatureManager", "program/changeWorkbench", "|", "m"},
         {"program/options", "rhino/generateToolbars", "", "help/orvaneHelpWindow", "help/aboutOrvane"}},
    };
    for (const Step& step : steps) {
        for (const char* path : step.add) {
            HevKrUiCommandList::GetInstance().AddCommand(path, HevKrMakeRef<Named>(path));
        }
        // Made after the step's commands are registered, since each step checks the rows of a
        // newly built bar.
        HevKrDockbarViewOptions* bar = Create();
        ASSERT_NE(bar, nullptr);
        auto* vertical = qobject_cast<QVBoxLayout*>(bar->hostedWidget()->layout());
        ASSERT_NE(vertical, nullptr);
        // Top row, scroll area and bottom row, in that order.
        ASSERT_EQ(vertical->count(), 3);
        EXPECT_EQ(vertical->contentsMargins(), QMargins(0, 0, 0, 0));
        EXPECT_EQ(Row(vertical->itemAt(0)->layout()), step.top);
        auto* scroll = qobject_cast<QScrollArea*>(vertical->itemAt(1)->widget());
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
        EXPECT_TRUE(scroll->widgetResizable());
        EXPECT_EQ(Row(vertical->itemAt(2)->layout()), step.bottom);
        auto* menuButton = bar->hostedWidget()->findChild<QToolButton*>(QStringLiteral("DockBarMenuButton"));
        ASSERT_NE(menuButton, nullptr);
        EXPECT_EQ(menuButton->popupMode(), QToolButton::InstantPopup);
        std::vector<std::string> menu;
        for (QAction* action : menuButton->menu()->actions()) {
            // A separator is recorded as an empty string, matching the "" entries in the expected
            // menus.
            menu.push_back(action->isSeparator() ? "" : action->text().toStdString());
        }
        EXPECT_EQ(menu, step.menu);
        // Frees the id; otherwise the next step's Create would be refused.
        RhinoUiDockBarManager().DestroyAll();
    }
    // The command registry is the process's: the next bar made in it (this
    // test run again) starts from the commands it had.
    for (const Step& step : steps) {
        for (const char* path : step.add) {
            HevKrUiCommandList::GetInstance().RemoveCommand(path);
        }
    }
}

}  // namespace
