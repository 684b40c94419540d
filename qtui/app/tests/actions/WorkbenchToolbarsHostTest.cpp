// The workbench's tool-bar widgets over the plug-in's tables and the host's
// snaps: the snap options widget shows the host's snap options in their
// order and a click in the pop-up switches the host's bit and the floating
// window's box at once; the view and analyses tool bars hold the tools and
// the analyses of the host command table, each with its partner.
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WorkbenchActionsSupport.h"
#include "host/plugin/OrvaneCallBacks.h"
#include "host/plugin/ZorBaseCommand.h"
#include "qtui/app/OrvaneFloatingDialog.h"
#include "qtui/app/OrvaneSnapOptionsWidget.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/OrvaneWorkbenchToolbars.h"
#include "qtui/app/ZorMoveHandleFloatingWindowWidget.h"
#include "qtui/widgets/ZorRightLeftClickToolButton.h"

using WorkbenchActionsTest::SnapSettingsGuard;

namespace {

std::unique_ptr<OrvaneUiQtProxy> HostToolbarProxy() {
    std::unique_ptr<OrvaneCallBackInterface> callbacks(new OrvaneCallBacksRhino());
    return std::make_unique<OrvaneUiQtProxy>(callbacks);
}

std::string HostToolbarPath(const QAction* action) {
    return action != nullptr ? action->property("DragMimeData").toString().toStdString() : std::string("-");
}

// The layout's widgets: "grip", "<path>|<partner path or ->" per command
// button, "popup:<text>" for the snapping button.
std::vector<std::string> HostToolbarListing(QBoxLayout* layout) {
    std::vector<std::string> listing;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        if (qobject_cast<ZorUiQt::ZorMoveHandleFloatingWindowWidget*>(w) != nullptr) {
            listing.emplace_back("grip");
        } else if (auto* b = qobject_cast<ZorUiQt::ZorRightLeftClickToolButton*>(w)) {
            listing.push_back(HostToolbarPath(b->leftAction()) + "|" + HostToolbarPath(b->rightAction()));
        } else if (auto* t = qobject_cast<QToolButton*>(w)) {
            listing.push_back("popup:" + (t->defaultAction() ? t->defaultAction()->text().toStdString() : ""));
        } else {
            listing.emplace_back("?");
        }
    }
    return listing;
}

// The host commands of the category in command-list order with their
// partners, as the category records make them (the highlights' partner is
// their on/off toggle).
std::vector<std::string> HostCategoryButtons(int category) {
    std::vector<std::string> buttons;
    for (const ZorBaseCommand* command : ZorCommandList()) {
        if (command->CommandCategory() != category) continue;
        std::string partner = command->GetPartner() != nullptr ? command->GetPartner()->CategoryPath() : "-";
        if (command->CategoryPath() == "zorCmd/analyses/Highlights") partner = "zorCmd/analyses/toggleHighlights";
        buttons.push_back(command->CategoryPath() + "|" + partner);
    }
    return buttons;
}

class WorkbenchToolbarsHost : public ::testing::Test {
protected:
    void SetUp() override { WorkbenchActionsTest::EnsurePlugInTables(); }
};

TEST_F(WorkbenchToolbarsHost, ThePopupsMidpointSwitchesTheHostBitAndTheFloatingWindowsBox) {
    SnapSettingsGuard guard;
    const std::uint32_t around = 0x2u | 0x40u;  // End and Vertex stay on
    SnapSettingsGuard::SetMode(around | 0x800u);
    const auto proxy = HostToolbarProxy();
    QWidget main;
    main.setGeometry(100, 100, 900, 700);
    main.show();

    QMenu popup;
    auto* inPopup = new OrvaneSnapOptionsWidget(*proxy, nullptr);
    auto* holder = new QWidgetAction(&popup);
    holder->setDefaultWidget(inPopup);
    popup.addAction(holder);
    OrvaneFloatingDialog floating(QStringLiteral("Snapping"), QStringLiteral("dwSnapping"), QPointF(15, -15), 4,
                                  &main);
    auto* inFloating = new OrvaneSnapOptionsWidget(*proxy, &floating);
    floating.addContentWidget(inFloating);
    floating.show();
    popup.popup(QPoint(300, 300));
    WorkbenchActionsTest::Settle();

    const QStringList expected = {"End",          "Near",          "Point",   "Midpoint", "Center", "Intersection",
                                  "Perpendicular", "Tangent",      "Quadrant", "Knot",    "Vertex", "Grid"};
    for (const OrvaneSnapOptionsWidget* widget : {inPopup, inFloating}) {
        QStringList texts;
        for (QCheckBox* box : widget->checkBoxes()) texts.append(box->text());
        EXPECT_EQ(texts, expected);
    }
    const int midpoint = expected.indexOf(QStringLiteral("Midpoint"));
    QCheckBox* inPopupBox = inPopup->checkBoxes()[midpoint];
    ASSERT_TRUE(inPopupBox->isChecked());
    ASSERT_TRUE(inFloating->checkBoxes()[midpoint]->isChecked());

    // A click beside the text, as a designer hits the line anywhere.
    QTest::mouseClick(inPopupBox, Qt::LeftButton, {}, QPoint(inPopupBox->width() - 4, inPopupBox->height() / 2));
    EXPECT_FALSE(inFloating->checkBoxes()[midpoint]->isChecked());
    EXPECT_EQ(SnapSettingsGuard::Settings().OsnapMode(), around);
    QTest::mouseClick(inFloating->checkBoxes()[midpoint], Qt::LeftButton);
    EXPECT_TRUE(inPopupBox->isChecked());
    EXPECT_EQ(SnapSettingsGuard::Settings().OsnapMode(), around | 0x800u);
    popup.close();
}

TEST_F(WorkbenchToolbarsHost, TheToolBarsHoldTheToolsAndTheAnalysesWithTheirPartners) {
    const auto proxy = HostToolbarProxy();
    QWidget main;
    auto* snapping = new QAction(QStringLiteral("Snapping"), &main);
    proxy->registerAction("snappingPopup", snapping);
    OrvaneToolbarView view(proxy.get(), &main);
    OrvaneToolbarAnalyses analyses(proxy.get(), &main);

    std::vector<std::string> viewWanted = {"grip"};
    for (const std::string& b : HostCategoryButtons(2)) viewWanted.push_back(b);
    viewWanted.emplace_back("popup:Snapping");
    std::vector<std::string> analysesWanted = {"grip"};
    for (const std::string& b : HostCategoryButtons(5)) analysesWanted.push_back(b);
    ASSERT_GT(viewWanted.size(), 2u);
    ASSERT_GT(analysesWanted.size(), 1u);
    EXPECT_EQ(HostToolbarListing(view.buttonLayout()), viewWanted);
    EXPECT_EQ(HostToolbarListing(analyses.buttonLayout()), analysesWanted);
}

}  // namespace
