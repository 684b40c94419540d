// The workbench's main tool bar over the plug-in's UI commands and the
// stand-in host: the groups' buttons in their order, the right mouse button's
// second command, the switch between freeform and feature mode.
#include <QAction>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QSpacerItem>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WorkbenchActionsSupport.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/OrvaneCallBacks.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "qtui/app/OrvaneMainToolBar.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorRightLeftClickToolButton.h"

namespace {

// The test that calls this owns the proxy, while the bar gets only a raw pointer to it. The tests
// therefore declare the proxy before the window and the bar, which makes it the last of the three
// to be destroyed.
std::unique_ptr<OrvaneUiQtProxy> MakeToolBarProxy() {
    std::unique_ptr<OrvaneCallBackInterface> callbacks(new OrvaneCallBacksRhino());
    return std::make_unique<OrvaneUiQtProxy>(callbacks);
}

// An action that lacks the property gives an empty text, so in a listing it stays distinct from a
// missing action.
std::string ActionPath(const QAction* action) {
    return action != nullptr ? action->property("DragMimeData").toString().toStdString() : std::string("-");
}

// One line per item of a section: "left|right" for a command button ("-"
// for no action), "stretch", "switch" and "popup <action text>".
std::vector<std::string> Listing(QHBoxLayout* layout) {
    std::vector<std::string> lines;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // A stretch has no widget, so it has to be recorded and skipped before the casts below
        // look at item->widget().
        if (item->spacerItem() != nullptr) {
            lines.push_back("stretch");
            continue;
        }
        QWidget* widget = item->widget();
        // The specialised buttons are tried before QToolButton, because a cast to a base class
        // also succeeds for a derived button and would list it as a pop-up.
        if (auto* button = qobject_cast<ZorUiQt::ZorRightLeftClickToolButton*>(widget)) {
            lines.push_back(ActionPath(button->leftAction()) + "|" + ActionPath(button->rightAction()));
        } else if (auto* toggle = qobject_cast<ZorUiQt::ZorSwitchButton*>(widget)) {
            lines.push_back("switch " + toggle->objectName().toStdString());
        } else if (auto* plain = qobject_cast<QToolButton*>(widget)) {
            lines.push_back("popup " + (plain->defaultAction() ? plain->defaultAction()->text().toStdString() : "-"));
        } else {
            // An unexpected widget still gets a line, so the listing keeps one entry per layout
            // item and a mismatch shows at its true position.
            lines.push_back("?");
        }
    }
    return lines;
}

// The index counts layout items, stretches included, and must be below count(). In the left
// section 6 is undo/redo; in the right section the stretch is item 6, so the wireframe button is
// 7. The result is null for a stretch or another kind of widget, which is why callers assert on it
// before use.
ZorUiQt::ZorRightLeftClickToolButton* ButtonAt(QHBoxLayout* layout, int index) {
    return qobject_cast<ZorUiQt::ZorRightLeftClickToolButton*>(layout->itemAt(index)->widget());
}

// The option belongs to the global options, not to a bar, so a change made here reaches the bars
// that exist and outlives the test. The values used below are 0 for freeform and 2 for feature
// mode.
HevKrRefPtr<HevKrParUIValue> CreationMode() {
    return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
}

// Keeps the tests apart in what they share: the creation mode, the host's script record and the
// current document. SetUp saves the mode and empties the record, so a test can count scripts from
// zero; TearDown puts the mode back whatever value the test left.
class MainToolBar : public ::testing::Test {
protected:
    void SetUp() override {
        WorkbenchActionsTest::EnsurePlugInTables();
        doc = zh::App::NewDocument();
        zh::ClearScriptRecord();
        ASSERT_TRUE(CreationMode());
        savedMode = CreationMode()->GetInt();
    }
    void TearDown() override {
        CreationMode()->SetInt(savedMode);
        zh::ClearScriptRecord();
        zh::App::NewDocument();
    }
    CRhinoDoc* doc = nullptr;
    int savedMode = 0;
};

}  // namespace

TEST_F(MainToolBar, GroupsHoldTheirButtonsInOrder) {
    const auto proxy = MakeToolBarProxy();
    QAction popup(QStringLiteral("Display options"), nullptr);
    // Registered before the bar is built, because the bar looks its actions up while it is
    // constructed. Without this entry the last item of the right section would read "popup -", as
    // the next test shows.
    proxy->registerAction("displayOptionsPopup", &popup);
    QWidget window;
    // Declared after the window, so the bar is destroyed first. In the opposite order the window
    // would try to delete a child that lives on the stack.
    OrvaneMainToolBar bar(proxy.get(), &window, &window);

    const std::vector<std::string> left = {
        "document/new|-",
        "document/open|-",
        "document/save|-",
        "document/importObjects|-",
        "document/exportObjects|-",
        "document/print|-",
        "document/undo|document/redo",
        "program/options|-",
        "stretch",
        "view/zoom|-",
        "view/zoomExtents|-",
        "view/undo|view/redo",
        "view/scale|view/unscale",
    };
    const std::vector<std::string> centre = {
        "parametric/updateStep|-",
        "switch GlobalParametricSwitch",
        "parametric/updateAll|-",
    };
    const std::vector<std::string> right = {
        "view/hideObjects|-",
        "view/showObjects|-",
        "view/isolateObjects|view/unisolateObjects",
        "view/hideSwap|-",
        "selection/fence|-",
        "selection/chain|-",
        "stretch",
        "view/mode/orvaneWireframe|view/mode/wireframe",
        "view/mode/orvaneShading|view/mode/shaded",
        "view/mode/rendered|-",
        "popup Display options",
    };
    EXPECT_EQ(Listing(bar.leftLayout()), left);
    EXPECT_EQ(Listing(bar.centreLayout()), centre);
    EXPECT_EQ(Listing(bar.rightLayout()), right);
    EXPECT_EQ(bar.mainWindow(), &window);
    // The display options button opens its menu as soon as it is pressed. The switch opens its
    // menu only when held down, which leaves the plain click free to step to the next mode.
    EXPECT_EQ(bar.displayOptionsButton()->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(bar.parametricSwitch()->popupMode(), QToolButton::DelayedPopup);
    EXPECT_EQ(bar.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(bar.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    EXPECT_TRUE(bar.autoFillBackground());
    // Every button lies on the bar.
    for (auto* button : bar.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        EXPECT_EQ(button->parentWidget(), &bar);
    }
    // The undo button shows the undo/redo picture, not the undo action's.
    ZorUiQt::ZorRightLeftClickToolButton* undo = ButtonAt(bar.leftLayout(), 6);
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->icon().isNull());
    // Copies of one icon share a cache key, so different keys show that the button was given a
    // picture of its own. The null check before it matters because an empty icon would differ as
    // well.
    EXPECT_NE(undo->icon().cacheKey(), undo->leftAction()->icon().cacheKey());
}

// A failed lookup costs a button its actions but not its place: both outer sections keep the item
// counts of the full bar, 13 and 11, so indexes into them stay valid.
TEST_F(MainToolBar, PathsTheRegistryLacksGiveButtonsWithoutActions) {
    std::unique_ptr<OrvaneCallBackInterface> none;
    HevKrUiCommandList emptyRoot;
    OrvaneUiQtProxy proxy(none, emptyRoot);
    QWidget window;
    OrvaneMainToolBar bar(&proxy, &window, &window);
    const std::vector<std::string> centre = {"-|-", "switch GlobalParametricSwitch", "-|-"};
    EXPECT_EQ(Listing(bar.centreLayout()), centre);
    EXPECT_EQ(bar.leftLayout()->count(), 13);
    EXPECT_EQ(bar.rightLayout()->count(), 11);
    EXPECT_EQ(Listing(bar.rightLayout()).back(), "popup -");

    // A null proxy is accepted like an empty registry, and the bar also works without a main
    // window or parent.
    OrvaneMainToolBar orphan(nullptr, nullptr, nullptr);
    EXPECT_EQ(Listing(orphan.centreLayout()), centre);
}

TEST_F(MainToolBar, RightClickOnUndoRunsRedo) {
    // Each point gets its own undo record, so one undo takes back one point: two points become one
    // after the left click and two again after the right click.
    for (int i = 0; i < 2; ++i) {
        const unsigned int record = doc->BeginUndoRecordEx(u"Add point");
        doc->AddPointObject(ON_3dPoint(i, 0, 0));
        doc->EndUndoRecord(record);
    }
    const auto proxy = MakeToolBarProxy();
    QWidget window;
    auto* bar = new OrvaneMainToolBar(proxy.get(), &window, &window);
    window.resize(1400, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ZorUiQt::ZorRightLeftClickToolButton* undo = ButtonAt(bar->leftLayout(), 6);
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->isVisible());

    QTest::mouseClick(undo, Qt::LeftButton);
    // The command runs from the event loop, not inside the click. Without settling here, the count
    // below could be read before the undo has happened.
    WorkbenchActionsTest::Settle();
    EXPECT_EQ(doc->ObjectTable().size(), 1u);
    QTest::mouseClick(undo, Qt::RightButton);
    WorkbenchActionsTest::Settle();
    EXPECT_EQ(doc->ObjectTable().size(), 2u);
    // Exactly two, because SetUp emptied the record and the points were added directly through the
    // document, not by a script.
    ASSERT_EQ(zh::ScriptRecord().size(), 2u);
    EXPECT_EQ(zh::ScriptRecord()[0].script, u"!_Undo");
    EXPECT_EQ(zh::ScriptRecord()[1].script, u"!_Redo");
}

TEST_F(MainToolBar, RightClickOnDisplayModeButtonSevenRunsWireframe) {
    CRhinoViewport& viewport = RhinoApp().ActiveView()->ActiveViewport();
    // Starts from shaded, so that finding wireframe afterwards proves the click changed the mode.
    viewport.SetDisplayModeId(zh::DisplayModes::Shaded());
    const auto proxy = MakeToolBarProxy();
    QWidget window;
    auto* bar = new OrvaneMainToolBar(proxy.get(), &window, &window);
    window.resize(1400, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Button 7 of the right section: the seventh button, after the stretch.
    ZorUiQt::ZorRightLeftClickToolButton* modes = ButtonAt(bar->rightLayout(), 7);
    ASSERT_NE(modes, nullptr);

    QTest::mouseClick(modes, Qt::RightButton);
    WorkbenchActionsTest::Settle();
    EXPECT_FALSE(viewport.DisplayModeIsShaded());
    EXPECT_TRUE(viewport.DisplayModeId() == zh::DisplayModes::Wireframe());
    // Guards back() on the next line, which is undefined for an empty record.
    ASSERT_FALSE(zh::ScriptRecord().empty());
    EXPECT_EQ(zh::ScriptRecord().back().script, u"_SetDisplayMode _Viewport=_Active _Mode=_Wireframe");
    // The left button: the system's own wireframe mode.
    QTest::mouseClick(modes, Qt::LeftButton);
    WorkbenchActionsTest::Settle();
    // This mode has an id from the display manager attributes, whereas the right button chose the
    // host's wireframe.
    EXPECT_TRUE(viewport.DisplayModeId() == HevKrDisplayManagerAttributes::GetWireframeModeId());
}

TEST_F(MainToolBar, ParametricSwitchSetsAndFollowsTheCreationMode) {
    // Set before the bar is built, since the switch takes its first state from the option at
    // construction. The bar needs no proxy here, as the switch works on the global option
    // directly.
    CreationMode()->SetInt(0);
    QWidget window;
    OrvaneMainToolBar bar(nullptr, &window, &window);
    ZorUiQt::ZorSwitchButton* toggle = bar.parametricSwitch();
    ASSERT_EQ(toggle->switchActions().size(), 2u);
    EXPECT_EQ(toggle->switchActions()[0]->text(), QStringLiteral("Freeform Mode"));
    EXPECT_EQ(toggle->switchActions()[1]->text(), QStringLiteral("Feature Mode"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Freeform Mode"));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A click steps to the next item: "Feature Mode".
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The option's value is not the index of the item: item 0 stands for value 0, but item 1
    // stands for value 2.
    EXPECT_EQ(CreationMode()->GetInt(), 2);
    EXPECT_EQ(toggle->text(), QStringLiteral("Feature Mode"));
    // A change made elsewhere shows on the switch.
    CreationMode()->SetInt(0);
    // Checked without settling, so the switch has to follow the option within the SetInt call
    // itself.
    EXPECT_EQ(toggle->text(), QStringLiteral("Freeform Mode"));
    EXPECT_EQ(toggle->activeIndex(), 0u);
    // Chosen from the switch's menu, as its pop-up reports a choice.
    QAction* feature = toggle->switchActions()[1];
    feature->trigger();
    // No menu is open in this test, so the button's own signal, which carries the chosen action,
    // is sent by hand after the action is triggered.
    emit toggle->triggered(feature);
    EXPECT_EQ(CreationMode()->GetInt(), 2);
    QAction* freeform = toggle->switchActions()[0];
    freeform->trigger();
    emit toggle->triggered(freeform);
    EXPECT_EQ(CreationMode()->GetInt(), 0);
    EXPECT_EQ(toggle->text(), QStringLiteral("Freeform Mode"));

    // A bar built while feature mode is on shows it at once.
    CreationMode()->SetInt(2);
    // The first bar is still alive, so two switches now follow one option. The test ends with the
    // mode at 2, and TearDown restores it.
    OrvaneMainToolBar later(nullptr, &window, &window);
    EXPECT_EQ(later.parametricSwitch()->text(), QStringLiteral("Feature Mode"));
}

TEST_F(MainToolBar, LayoutPropertiesReachAllThreeSectionsAndIgnoreNegatives) {
    QWidget window;
    OrvaneMainToolBar bar(nullptr, &window, &window);
    // Qt's setProperty returns true only for a property the class declares; an unknown name would
    // be stored as a dynamic property and return false. The check therefore catches a misspelt or
    // removed property.
    EXPECT_TRUE(bar.setProperty("LayoutSpacing", 0));
    EXPECT_TRUE(bar.setProperty("LayoutMargins", 3));
    for (QHBoxLayout* section : {bar.leftLayout(), bar.centreLayout(), bar.rightLayout()}) {
        EXPECT_EQ(section->spacing(), 0);
        EXPECT_EQ(section->contentsMargins(), QMargins(3, 3, 3, 3));
    }
    // A negative value leaves the earlier one in place, so spacing stays 0 and margins stay 3,
    // both in the properties and in the spacing of the layouts.
    bar.setProperty("LayoutSpacing", -1);
    bar.setProperty("LayoutMargins", -1);
    EXPECT_EQ(bar.property("LayoutSpacing").toInt(), 0);
    EXPECT_EQ(bar.property("LayoutMargins").toInt(), 3);
    for (QHBoxLayout* section : {bar.leftLayout(), bar.centreLayout(), bar.rightLayout()}) {
        EXPECT_EQ(section->spacing(), 0);
    }

    // With no spacing the buttons of a group touch.
    window.resize(1600, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window has no layout of its own to stretch the bar, so the bar is sized by hand.
    bar.resize(1600, bar.sizeHint().height());
    QWidget* first = ButtonAt(bar.leftLayout(), 0);
    QWidget* second = ButtonAt(bar.leftLayout(), 1);
    // QRect::right() is left + width - 1, hence the + 1. With a margin of 3 and a button 24 wide,
    // say, the first covers 3 to 26 and the second starts at 27.
    EXPECT_EQ(first->geometry().right() + 1, second->geometry().left());
}
