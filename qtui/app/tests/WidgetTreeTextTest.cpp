// The text of a widget tree for the headless picture of the screen: a small
// tree built by hand against its listing written by hand (indentation by
// depth, positions relative to the reference widget, visibility, action
// texts of buttons and menus, Qt's internal widgets left out, a scroll
// area's content in its viewport's place, the child order of raise()).
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QCursor>

#include "QtUiTestApp.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/HevKrRadialMenu.h"
#include "qtui/app/OrvaneWidgetTreeText.h"
#include "qtui/app/ZorRadialMenu.h"

namespace {

// The tree of the tests; the top widget's corner on the screen is (100, 50).
struct WidgetTreeTextFixture {
    std::unique_ptr<QWidget> top;
    QFrame* panel = nullptr;
    QToolButton* tool = nullptr;

    WidgetTreeTextFixture() {
        EnsureTestApp();
        top = std::make_unique<QWidget>();
        top->setObjectName("top");
        top->setGeometry(100, 50, 300, 200);

        auto* bar = new QMenuBar(top.get());
        bar->setObjectName("menuBar");
        bar->setNativeMenuBar(false);
        bar->setGeometry(0, 0, 300, 20);
        QMenu* file = bar->addMenu("&File");
        file->setObjectName("fileMenu");
        file->addAction("Open");
        file->addSeparator();
        file->addAction("Say \"hi\"");
        file->addAction("a\tb\\c");
        file->setGeometry(120, 80, 90, 60);

        tool = new QToolButton(top.get());
        tool->setObjectName("filletButton");
        tool->setDefaultAction(new QAction("Fillet", tool));
        tool->setGeometry(10, 30, 32, 32);

        panel = new QFrame(top.get());
        panel->setObjectName("panel");
        panel->setGeometry(50, 30, 200, 100);
        auto* ok = new QPushButton("OK", panel);
        ok->setObjectName("ok");
        ok->setGeometry(5, 60, 80, 24);
        auto* note = new QLabel("x", panel);
        note->setObjectName("note");
        note->setGeometry(100, 5, 50, 20);
        note->hide();

        // Qt's own widgets, with whatever they hold, are no part of it.
        auto* internal = new QWidget(top.get());
        internal->setObjectName("qt_private_part");
        auto* inside = new QPushButton("inside", internal);
        inside->setObjectName("inside");

        auto* area = new QScrollArea(top.get());
        area->setObjectName("area");
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setGeometry(10, 140, 120, 50);
        auto* content = new QWidget;
        content->setObjectName("content");
        content->resize(100, 40);
        area->setWidget(content);

        // A window of the tree: placed by its corner on the screen.
        auto* floating = new QWidget(top.get(), Qt::Tool);
        floating->setObjectName("floatingBar");
        floating->setGeometry(500, 400, 60, 40);

        top->show();
        floating->show();
        // Raised, the button comes last among its siblings.
        tool->raise();
    }
};

TEST(WidgetTreeText, ListsTheTreeByDepthRelativeToTheTopWidget) {
    WidgetTreeTextFixture tree;
    const std::string expected =
        "QWidget \"top\" 0 0 300 200 visible\n"
        "  QMenuBar \"menuBar\" 0 0 300 20 visible actions \"&File\"\n"
        // The menu's corner (120, 80) less the top's (100, 50).
        "    QMenu \"fileMenu\" 20 30 90 60 hidden actions \"Open\" - \"Say \\\"hi\\\"\" \"a\\tb\\\\c\"\n"
        "  QFrame \"panel\" 50 30 200 100 visible\n"
        // The panel's (50, 30) plus the button's (5, 60).
        "    QPushButton \"ok\" 55 90 80 24 visible\n"
        "    QLabel \"note\" 150 35 50 20 hidden\n"
        "  QScrollArea \"area\" 10 140 120 50 visible\n"
        "    QWidget \"content\" 10 140 100 40 visible\n"
        // (500, 400) less (100, 50).
        "  QWidget \"floatingBar\" 400 350 60 40 visible\n"
        "  QToolButton \"filletButton\" 10 30 32 32 visible actions \"Fillet\"\n";
    EXPECT_EQ(OrvaneWidgetTreeText(*tree.top), expected);
    // The same tree twice gives the same text.
    EXPECT_EQ(OrvaneWidgetTreeText(*tree.top), expected);
}

TEST(WidgetTreeText, PositionsFollowTheReferenceWidgetAndASubtreeStartsAtDepthZero) {
    WidgetTreeTextFixture tree;
    EXPECT_EQ(OrvaneWidgetTreeText(*tree.panel),
              "QFrame \"panel\" 0 0 200 100 visible\n"
              "  QPushButton \"ok\" 5 60 80 24 visible\n"
              "  QLabel \"note\" 100 5 50 20 hidden\n");
    const std::string fromPanel = OrvaneWidgetTreeText(*tree.top, tree.panel);
    EXPECT_EQ(fromPanel.substr(0, fromPanel.find('\n')), "QWidget \"top\" -50 -30 300 200 visible");
    EXPECT_NE(fromPanel.find("\n  QToolButton \"filletButton\" -40 0 32 32 visible actions \"Fillet\"\n"),
              std::string::npos)
        << fromPanel;
    // Hidden with its window: every widget of it.
    tree.top->hide();
    EXPECT_EQ(OrvaneWidgetTreeText(*tree.panel),
              "QFrame \"panel\" 0 0 200 100 hidden\n"
              "  QPushButton \"ok\" 5 60 80 24 hidden\n"
              "  QLabel \"note\" 100 5 50 20 hidden\n");
}

// The screen's windows: each visible window that lies in no visible widget,
// in the order of their lines; a radial menu with its rings and the item
// under the cursor. The menu (rings of radius 16, 66 and 176: 356 pixels
// square) opens centred on the cursor at (400, 300); 126 pixels right of
// its centre lies the second of three items, whose sector spans 60 to 180
// degrees clockwise from 12 o'clock.
TEST(WidgetTreeText, TheScreenListsEachVisibleWindowOnceAndARadialMenusRings) {
    WidgetTreeTextFixture tree;
    HevKrRadialMenu adapter;
    adapter.AddCommandRing({HevKrMakeRef<HevKrUiCommand>("Alpha", ""), HevKrRefPtr<HevKrUiCommand>(),
                            HevKrMakeRef<HevKrUiCommand>("Say \"C\"", "")});
    const std::string withoutMenu = OrvaneScreenWindowsText();
    // The floating bar is a window inside the visible top: only in its
    // tree. Positions on the screen: the top's corner is (100, 50).
    EXPECT_EQ(withoutMenu,
              "QWidget \"top\" 100 50 300 200 visible\n"
              "  QMenuBar \"menuBar\" 100 50 300 20 visible actions \"&File\"\n"
              "    QMenu \"fileMenu\" 120 80 90 60 hidden actions \"Open\" - \"Say \\\"hi\\\"\" \"a\\tb\\\\c\"\n"
              "  QFrame \"panel\" 150 80 200 100 visible\n"
              "    QPushButton \"ok\" 155 140 80 24 visible\n"
              "    QLabel \"note\" 250 85 50 20 hidden\n"
              "  QScrollArea \"area\" 110 190 120 50 visible\n"
              "    QWidget \"content\" 110 190 100 40 visible\n"
              "  QWidget \"floatingBar\" 500 400 60 40 visible\n"
              "  QToolButton \"filletButton\" 110 80 32 32 visible actions \"Fillet\"\n");
    QCursor::setPos(400, 300);
    adapter.Show(true);
    ASSERT_TRUE(adapter.menu()->isVisible());
    QCursor::setPos(400 + 126, 300);
    adapter.SendMouseMove();
    const std::string menuLine =
        "ZorRadialMenu \"\" 222 122 356 356 visible ring 0 \"\" ring 1 \"Command Search\" \"Exit\" ring 2 "
        "\"Alpha\" \"\" \"Say \\\"C\\\"\" hovered 2 1\n";
    EXPECT_EQ(OrvaneScreenWindowsText(), withoutMenu + menuLine);
    // The top hidden, its floating bar still shows: now a window of its own.
    adapter.Show(false);
    tree.top->hide();
    EXPECT_EQ(OrvaneScreenWindowsText(), "QWidget \"floatingBar\" 500 400 60 40 visible\n");
    tree.top->findChild<QWidget*>("floatingBar")->hide();
    EXPECT_EQ(OrvaneScreenWindowsText(), "");
}

}  // namespace
