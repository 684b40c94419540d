// The command bar over the plug-in's own command tables: its pages hold the
// host commands of the surfaces and the curves categories.
#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QSettings>
#include <QStackedLayout>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WorkbenchActionsSupport.h"
#include "host/plugin/OrvaneCallBacks.h"
#include "host/plugin/ZorBaseCommand.h"
#include "qtui/app/OrvaneCommandBar.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorRightLeftClickToolButton.h"

namespace {

// The UI command path of each left action on a page, in order.
std::vector<std::string> CommandBarPagePaths(OrvaneCommandBar& bar, int page)
{
    std::vector<std::string> paths;
    QLayout* layout = bar.pages()->widget(page)->layout();
    for (int i = 0; i < layout->count(); ++i) {
        auto* button = qobject_cast<ZorUiQt::ZorRightLeftClickToolButton*>(layout->itemAt(i)->widget());
        if (button && button->leftAction()) {
            paths.push_back(button->leftAction()->property("DragMimeData").toString().toStdString());
        }
    }
    return paths;
}

// The host commands of the category in command-list order.
std::vector<std::string> CommandBarCategoryPaths(int category)
{
    std::vector<std::string> paths;
    for (const ZorBaseCommand* command : ZorCommandList()) {
        if (command->CommandCategory() == category) {
            paths.push_back(command->CategoryPath());
        }
    }
    return paths;
}

TEST(CommandBarOverTheTables, PagesAreTheSurfacesAndCurvesCommandsInOrder)
{
    WorkbenchActionsTest::EnsurePlugInTables();
    QSettings().clear();
    std::unique_ptr<OrvaneCallBackInterface> callbacks(new OrvaneCallBacksRhino());
    OrvaneUiQtProxy proxy(callbacks);
    QMainWindow window;
    window.resize(600, 400);
    OrvaneCommandBar bar(&proxy, &window);

    const std::vector<std::string> surfaces = CommandBarCategoryPaths(3);
    const std::vector<std::string> curves = CommandBarCategoryPaths(4);
    ASSERT_FALSE(surfaces.empty());
    ASSERT_FALSE(curves.empty());
    EXPECT_EQ(CommandBarPagePaths(bar, 0), surfaces);
    EXPECT_EQ(CommandBarPagePaths(bar, 1), curves);
    QStringList items;
    for (QAction* a : bar.categorySwitch()->switchActions()) {
        items << a->text();
    }
    EXPECT_EQ(items, (QStringList{"Surfaces", "Curves"}));
    // The second item shows the curves page.
    window.show();
    bar.show();
    WorkbenchActionsTest::Settle();
    EXPECT_EQ(bar.pages()->currentIndex(), 0);
    QTest::mouseClick(bar.categorySwitch(), Qt::LeftButton);
    EXPECT_EQ(bar.categorySwitch()->currentData().toInt(), 1);
    EXPECT_EQ(bar.pages()->currentIndex(), 1);
}

}  // namespace
