// The workbench's tool-bar widgets, offscreen: the snap options in the
// snapping pop-up and in their floating window stay in step through the snap
// actions, a click anywhere on an option's line toggles it, and the view and
// analyses tool bars carry the grip and the buttons of their groups.
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QtUiTestApp.h"
#include "interaction/commands/HevKrUiBoolOption.h"
#include "qtui/app/OrvaneFloatingDialog.h"
#include "qtui/app/OrvaneSnapOptionsWidget.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/OrvaneWorkbenchToolbars.h"
#include "qtui/app/ZorBoolCommandQAction.h"
#include "qtui/app/ZorMoveHandleFloatingWindowWidget.h"
#include "qtui/widgets/ZorRightLeftClickToolButton.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "testing/OrvaneQtTestSettings.h"

namespace {

// The host's snap switches as the options see them.
std::map<std::string, bool>& SnapStore() {
    static std::map<std::string, bool> store;
    return store;
}

std::unique_ptr<HevKrUiBoolOption> StoredSnapOption(const std::string& caption) {
    return std::make_unique<HevKrUiBoolOptionFun>(
        caption, [caption] { return SnapStore()[caption]; }, [caption](bool on) { SnapStore()[caption] = on; });
}

// A registry filled by the test: the groups' pairs and named actions.
class ToolbarTestActions : public OrvaneUiActions {
public:
    const RynVersionInfo* versionInfo() const override { return nullptr; }
    QAction* Make(const QString& text) { return new QAction(text, this); }
    void SetGroup(int group, const std::vector<std::pair<QAction*, QAction*>>& pairs) {
        CategoryEntry entry;
        entry.actions = pairs;
        entry.title = QStringLiteral("group %1").arg(group);
        entry.category = group;
        m_categories[group] = entry;
    }
};

QStringList BoxTexts(const OrvaneSnapOptionsWidget& widget) {
    QStringList texts;
    for (QCheckBox* box : widget.checkBoxes()) texts.append(box->text());
    return texts;
}

class WorkbenchToolbarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApp();
        UseProcessOwnSettingsFolder();
        SnapStore() = {{"End", true}, {"Midpoint", true}, {"Grid", false}};
        m_main = std::make_unique<QWidget>();
        m_main->setGeometry(200, 150, 1000, 700);
        m_main->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        m_main.reset();
        SnapStore().clear();
    }
    std::unique_ptr<QWidget> m_main;
};

TEST_F(WorkbenchToolbarsTest, UncheckingInThePopupUnchecksTheFloatingWindowAtOnce) {
    QObject owner;
    QList<QAction*> snaps;
    for (const char* caption : {"End", "Midpoint", "Grid"}) {
        snaps.append(new ZorBoolCommandQAction(StoredSnapOption(caption), &owner));
    }
    // The pop-up: a menu holding the widget; the floating window: a dialog.
    QMenu popup;
    auto* popupAction = new QWidgetAction(&popup);
    auto* inPopup = new OrvaneSnapOptionsWidget(snaps, nullptr);
    popupAction->setDefaultWidget(inPopup);
    popup.addAction(popupAction);
    OrvaneFloatingDialog floating(QStringLiteral("Snapping"), QStringLiteral("dwSnapping"), QPointF(15, -15), 4,
                                  m_main.get());
    auto* inFloating = new OrvaneSnapOptionsWidget(snaps, &floating);
    floating.addContentWidget(inFloating);
    floating.show();
    popup.popup(QPoint(300, 300));
    QCoreApplication::processEvents();

    EXPECT_EQ(BoxTexts(*inPopup), (QStringList{"End", "Midpoint", "Grid"}));
    EXPECT_EQ(BoxTexts(*inFloating), (QStringList{"End", "Midpoint", "Grid"}));
    ASSERT_TRUE(inPopup->checkBoxes()[1]->isChecked());
    ASSERT_TRUE(inFloating->checkBoxes()[1]->isChecked());
    EXPECT_FALSE(inFloating->checkBoxes()[2]->isChecked());

    QCheckBox* midpoint = inPopup->checkBoxes()[1];
    QTest::mouseClick(midpoint, Qt::LeftButton, {}, QPoint(8, midpoint->height() / 2));
    EXPECT_FALSE(midpoint->isChecked());
    EXPECT_FALSE(inFloating->checkBoxes()[1]->isChecked());
    EXPECT_FALSE(snaps[1]->isChecked());
    EXPECT_FALSE(SnapStore()["Midpoint"]);
    // The others are untouched.
    EXPECT_TRUE(inFloating->checkBoxes()[0]->isChecked());
    EXPECT_TRUE(SnapStore()["End"]);

    // And back the other way: the floating window's box reaches the pop-up.
    QCheckBox* grid = inFloating->checkBoxes()[2];
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(8, grid->height() / 2));
    EXPECT_TRUE(inPopup->checkBoxes()[2]->isChecked());
    EXPECT_TRUE(SnapStore()["Grid"]);
    popup.close();
}

TEST_F(WorkbenchToolbarsTest, AClickRightOfAnOptionsTextTogglesIt) {
    QObject owner;
    QAction* end = new ZorBoolCommandQAction(StoredSnapOption("End"), &owner);
    OrvaneSnapOptionsWidget widget(QList<QAction*>{end}, nullptr);
    widget.resize(400, 120);
    widget.show();
    QCoreApplication::processEvents();
    QCheckBox* box = widget.checkBoxes().front();
    ASSERT_TRUE(box->isChecked());
    // The point lies right of the text, in the empty part of the line.
    const int textEnd = box->fontMetrics().horizontalAdvance(box->text()) + 40;
    ASSERT_GT(box->width(), textEnd + 20);
    const QPoint beside(box->width() - 10, box->height() / 2);

    // A plain check box of the kit ignores a click there: the test's point
    // really is off the usual hit area.
    ZorUiQt::ZorCheckButton plain(QStringLiteral("End"));
    plain.resize(box->size());
    plain.show();
    QTest::mouseClick(&plain, Qt::LeftButton, {}, beside);
    EXPECT_FALSE(plain.isChecked());

    QTest::mouseClick(box, Qt::LeftButton, {}, beside);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(end->isChecked());
    EXPECT_FALSE(SnapStore()["End"]);
    QTest::mouseClick(box, Qt::LeftButton, {}, beside);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(SnapStore()["End"]);
}

TEST_F(WorkbenchToolbarsTest, TheRegistrysBooleanActionsWithoutTheEmptySlots) {
    // The registry's boolean actions come from its callback object; a test
    // registry holds them in its protected list.
    class SnapRegistry : public ToolbarTestActions {
    public:
        void Add(ZorBoolCommandQAction* action) { m_boolActions.push_back(action); }
    } registry;
    registry.Add(new ZorBoolCommandQAction(StoredSnapOption("End"), &registry));
    registry.Add(nullptr);
    registry.Add(new ZorBoolCommandQAction(StoredSnapOption("Grid"), &registry));
    OrvaneSnapOptionsWidget widget(registry, nullptr);
    EXPECT_EQ(BoxTexts(widget), (QStringList{"End", "Grid"}));
    EXPECT_TRUE(widget.checkBoxes()[0]->isChecked());
    EXPECT_FALSE(widget.checkBoxes()[1]->isChecked());
}

// The widgets of a tool bar's layout in order: the grip as "grip", each
// command button as "<left>|<right>" ("-" for no partner), the snapping
// button as "popup:<text>".
QStringList ToolbarListing(QBoxLayout* layout) {
    QStringList listing;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        if (w == nullptr) {
            listing.append(QStringLiteral("(no widget)"));
        } else if (qobject_cast<ZorUiQt::ZorMoveHandleFloatingWindowWidget*>(w) != nullptr) {
            listing.append(QStringLiteral("grip"));
        } else if (auto* b = qobject_cast<ZorUiQt::ZorRightLeftClickToolButton*>(w)) {
            listing.append((b->leftAction() ? b->leftAction()->text() : QStringLiteral("-")) + "|" +
                           (b->rightAction() ? b->rightAction()->text() : QStringLiteral("-")));
        } else if (auto* t = qobject_cast<QToolButton*>(w)) {
            listing.append(QStringLiteral("popup:") + (t->defaultAction() ? t->defaultAction()->text() : "") +
                           (t->popupMode() == QToolButton::InstantPopup ? "" : " (not instant)"));
        } else {
            listing.append(QString::fromLatin1(w->metaObject()->className()));
        }
    }
    return listing;
}

TEST_F(WorkbenchToolbarsTest, TheViewAndAnalysesToolBarsHoldTheirGroupsButtons) {
    ToolbarTestActions registry;
    registry.SetGroup(2, {{registry.Make("Zoom"), registry.Make("Zoom targets")},
                          {registry.Make("Undo View"), registry.Make("Redo View")},
                          {registry.Make("Shaded"), nullptr}});
    registry.SetGroup(5, {{registry.Make("Highlights"), nullptr},
                          {registry.Make("Curvature"), registry.Make("Curvature options")}});
    registry.SetGroup(3, {{registry.Make("Fillet"), nullptr}});
    QAction* snapping = registry.Make("Snapping");
    snapping->setMenu(new QMenu(m_main.get()));
    registry.registerAction("snappingPopup", snapping);

    OrvaneToolbarView view(&registry, m_main.get());
    OrvaneToolbarAnalyses analyses(&registry, m_main.get());
    EXPECT_EQ(ToolbarListing(view.buttonLayout()),
              (QStringList{"grip", "Zoom|Zoom targets", "Undo View|Redo View", "Shaded|-", "popup:Snapping"}));
    EXPECT_EQ(ToolbarListing(analyses.buttonLayout()),
              (QStringList{"grip", "Highlights|-", "Curvature|Curvature options"}));
    EXPECT_EQ(view.objectName(), QStringLiteral("OrvaneToolbarView"));
    EXPECT_EQ(analyses.objectName(), QStringLiteral("OrvaneToolbarAnalyses"));
    for (OrvaneFloatingToolbar* bar : {static_cast<OrvaneFloatingToolbar*>(&view),
                                       static_cast<OrvaneFloatingToolbar*>(&analyses)}) {
        EXPECT_TRUE(bar->windowFlags().testFlag(Qt::Tool));
        EXPECT_TRUE(bar->windowFlags().testFlag(Qt::FramelessWindowHint));
    }
    EXPECT_EQ(view.buttonLayout()->spacing(), 0);
    EXPECT_EQ(view.buttonLayout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(analyses.buttonLayout()->spacing(), 0);

    // The view tool bar hangs 15 pixels left of the main window's top-right
    // corner and 230 below it, the analyses tool bar as far right of and
    // below the top-left corner.
    EXPECT_EQ(view.defaultPositionMode(), 3);
    EXPECT_EQ(view.defaultOffset(), QPointF(-15, 230));
    EXPECT_EQ(analyses.defaultPositionMode(), 2);
    EXPECT_EQ(analyses.defaultOffset(), QPointF(15, 230));
    view.show();
    analyses.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QRect main = m_main->geometry();
    EXPECT_EQ(view.geometry().topRight(), main.topRight() + QPoint(-15, 230));
    EXPECT_EQ(analyses.geometry().topLeft(), main.topLeft() + QPoint(15, 230));
}

TEST_F(WorkbenchToolbarsTest, GroupsTheRegistryLacksGiveTheGripAlone) {
    ToolbarTestActions registry;
    registry.SetGroup(3, {{registry.Make("Fillet"), nullptr}});
    OrvaneToolbarView view(&registry, m_main.get());
    OrvaneToolbarAnalyses analyses(&registry, m_main.get());
    // No "snappingPopup" registered: no pop-up button either.
    EXPECT_EQ(ToolbarListing(view.buttonLayout()), QStringList{"grip"});
    EXPECT_EQ(ToolbarListing(analyses.buttonLayout()), QStringList{"grip"});
    OrvaneToolbarView bare(nullptr, m_main.get());
    EXPECT_EQ(ToolbarListing(bare.buttonLayout()), QStringList{"grip"});
}

}  // namespace
