#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// A window holding one container whose section is a block of a fixed height.
struct Dialog {
    QWidget window;
    ZorUiQt::ZorExtendContainer* container;
    QWidget* block;

    explicit Dialog(int blockHeight)
    {
        auto* outer = new QVBoxLayout(&window);
        // The tests set the window's minimum themselves.
        outer->setSizeConstraint(QLayout::SetNoConstraint);
        container = new ZorUiQt::ZorExtendContainer(&window);
        outer->addWidget(container);
        auto* inner = new QVBoxLayout(container);
        inner->setContentsMargins(0, 0, 0, 0);
        block = new QWidget(container);
        block->setFixedHeight(blockHeight);
        inner->addWidget(block);
        outer->addStretch();
    }

    void show(int height)
    {
        window.resize(300, height);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }
};

TEST(ZorExtendContainer, WithoutALayoutNeverToggles)
{
    WidgetsTestApp();
    QWidget window;
    auto* container = new ZorUiQt::ZorExtendContainer(&window);
    window.show();
    QSignalSpy spy(container, &ZorUiQt::ZorExtendContainer::toggled);
    container->setExtended(false);
    container->setExtended(true);
    container->headerCheckBox()->click();
    container->headerCheckBox()->click();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(container->contentWidget(), nullptr);
}

TEST(ZorExtendContainer, CollapseRemembersWhatTheWindowAllowedAndExpandGivesItBack)
{
    WidgetsTestApp();
    Dialog d(120);
    d.window.setMinimumHeight(400 - 80);
    d.show(400);
    ASSERT_EQ(d.window.height(), 400);
    QSignalSpy spy(d.container, &ZorUiQt::ZorExtendContainer::toggled);

    d.container->setExtended(false);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    // The section moved into the content widget, which is hidden now.
    ASSERT_NE(d.container->contentWidget(), nullptr);
    EXPECT_EQ(d.block->parentWidget(), d.container->contentWidget());
    EXPECT_FALSE(d.block->isVisible());
    EXPECT_EQ(d.window.height(), 320);

    d.container->setExtended(true);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(1).at(0).toBool());
    EXPECT_EQ(d.window.height(), 400);
    EXPECT_TRUE(d.block->isVisible());
    EXPECT_TRUE(d.container->extended());
}

TEST(ZorExtendContainer, WithoutMinimumTheWindowShrinksByTheSection)
{
    WidgetsTestApp();
    Dialog d(120);
    d.window.setMinimumHeight(50);
    d.show(400);
    d.container->setExtended(false);
    EXPECT_EQ(d.window.height(), 400 - 120);
    d.container->setExtended(true);
    EXPECT_EQ(d.window.height(), 400);
}

TEST(ZorExtendContainer, ExpandingWithoutShrinkingGivesBackTheLastShrink)
{
    WidgetsTestApp();
    Dialog d(100);
    d.window.setMinimumHeight(50);
    d.show(400);
    // A first round that shrinks remembers 100.
    d.container->setExtended(false);
    EXPECT_EQ(d.window.height(), 300);
    d.container->setExtended(true);
    EXPECT_EQ(d.window.height(), 400);
    // Now collapsing leaves the window alone, expanding still adds 100.
    d.container->setDecreaseDialog(false);
    d.container->setExtended(false);
    EXPECT_EQ(d.window.height(), 400);
    d.container->setExtended(true);
    EXPECT_EQ(d.window.height(), 500);
}

TEST(ZorExtendContainer, ExpandingBeforeAnyShrinkLeavesTheWindow)
{
    WidgetsTestApp();
    Dialog d(100);
    d.container->setDecreaseDialog(false);
    d.show(400);
    d.container->setExtended(false);
    d.container->setExtended(true);
    EXPECT_EQ(d.window.height(), 400);
}

// A dialog collapses its sections while it is built, before it is shown:
// the events waiting for the dialog wait for its show, the section is hidden
// at once, and the window gives back nothing on a later expand.
TEST(ZorExtendContainer, CollapsedBeforeTheWindowIsShownLeavesItsEventsForTheShow)
{
    WidgetsTestApp();
    Dialog d(100);
    d.window.setMinimumHeight(50);
    d.window.resize(300, 400);
    int posted = 0;
    QTimer::singleShot(0, [&posted] { ++posted; });
    d.container->setExtended(false);
    EXPECT_EQ(posted, 0) << "building the dialog runs no event loop";
    ASSERT_NE(d.container->contentWidget(), nullptr);
    EXPECT_TRUE(d.container->contentWidget()->isHidden());
    d.show(400);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(d.window.height(), 400);
    EXPECT_FALSE(d.block->isVisible());
    d.container->setExtended(true);
    EXPECT_TRUE(d.block->isVisible());
    EXPECT_EQ(d.window.height(), 400);
    // Once shown, a collapse gives the section's height back as before.
    d.container->setExtended(false);
    EXPECT_EQ(d.window.height(), 300);
}

TEST(ZorExtendContainer, TopMarginIsHeaderHeightPlusTheParentsSpacing)
{
    WidgetsTestApp();
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    layout->setSpacing(4);
    ZorUiQt::ZorExtendContainer container(&parent);
    EXPECT_EQ(container.contentsMargins().top(), container.headerCheckBox()->height() + 4);
    EXPECT_EQ(container.headerCheckBox()->height(), container.headerCheckBox()->sizeHint().height());

    ZorUiQt::ZorExtendContainer alone;
    EXPECT_EQ(alone.contentsMargins().top(), alone.headerCheckBox()->height() + 6);
    EXPECT_EQ(alone.text(), QStringLiteral("Extend"));
    EXPECT_TRUE(alone.extended());
}

TEST(ZorExtendContainer, HeaderFollowsTheWidth)
{
    WidgetsTestApp();
    Dialog d(40);
    d.show(300);
    d.container->setText(QStringLiteral("Options"));
    d.window.resize(500, 300);
    QApplication::processEvents();
    const QRect check = d.container->headerCheckBox()->geometry();
    EXPECT_EQ(check.top(), 0);
    EXPECT_EQ(d.container->text(), QStringLiteral("Options"));
    // The line runs to the container's right edge.
    QFrame* line = nullptr;
    for (QFrame* f : d.container->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        if (f->frameShape() == QFrame::HLine) line = f;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->geometry().right(), d.container->width() - 1);
    EXPECT_GT(line->geometry().left(), check.right());
}

TEST(ZorExtendContainer, IndicatorModes)
{
    WidgetsTestApp();
    ZorUiQt::ZorExtendContainer c;
    const auto arrows = [&] { return c.headerCheckBox()->styleSheet().contains("indicator_right.svg"); };
    EXPECT_TRUE(arrows());
    EXPECT_TRUE(c.headerCheckBox()->styleSheet().contains(
        QStringLiteral("width: %1px").arg(c.headerCheckBox()->height())));
    c.switchToCheckMode();
    EXPECT_EQ(c.extendMode(), ZorUiQt::ZorExtendContainer::CheckMode);
    EXPECT_TRUE(c.headerCheckBox()->styleSheet().isEmpty());
    c.setExtendMode(ZorUiQt::ZorExtendContainer::FixedArrowMode);
    EXPECT_TRUE(arrows());
    c.switchToCheckMode();
    EXPECT_EQ(c.extendMode(), ZorUiQt::ZorExtendContainer::FixedArrowMode);
    EXPECT_TRUE(arrows());
    // The property takes the mode by name, as a form sets it.
    EXPECT_TRUE(c.setProperty("extendMode", QStringLiteral("CheckMode")));
    EXPECT_TRUE(c.headerCheckBox()->styleSheet().isEmpty());
}

}  // namespace
