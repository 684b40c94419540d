#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "framework/HevKrParValue.h"
#include "interaction/commands/HevKrUiController.h"
#include "qtui/app/ZorQAction.h"

namespace {

// A checkable command that flips its state when run, or refuses to.
class FlipCommand : public HevKrUiCommand {
public:
    FlipCommand(bool flips) : HevKrUiCommand("Flip", ""), m_flips(flips) { SetCheckable(true); }
    bool DoExecute() override {
        ++runs;
        if (m_flips) SetChecked(!IsChecked());
        return true;
    }
    int runs = 0;

private:
    bool m_flips;
};

void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class CommandActionTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }
    void TearDown() override { DragSwitch()->SetBool(false); }
    static HevKrRefPtr<HevKrParValue> DragSwitch() {
        return HevKrUiController::GetInstance().GetValue(HevKrWString(u"DragActionEnabled"));
    }
};

TEST_F(CommandActionTest, CheckStateAfterTriggerIsTheCommands) {
    for (bool flips : {true, false}) {
        auto command = HevKrMakeRef<FlipCommand>(flips);
        ZorQAction action(command, nullptr);
        ASSERT_TRUE(action.isCheckable());
        ASSERT_FALSE(action.isChecked());
        action.trigger();
        // Qt flips its own state at once; the command has not run yet.
        EXPECT_EQ(command->runs, 0);
        Settle();
        EXPECT_EQ(command->runs, 1);
        EXPECT_EQ(action.isChecked(), command->IsChecked()) << "flips " << flips;
        EXPECT_EQ(action.isChecked(), flips);
        // A change made by the command alone reaches the action at once.
        command->SetChecked(!command->IsChecked());
        EXPECT_EQ(action.isChecked(), command->IsChecked());
    }
}

TEST_F(CommandActionTest, FollowsEveryChangeOfTheCommandInBothActions) {
    auto command = HevKrMakeRef<HevKrUiCommand>("First", "");
    HevKrUiCommandList::GetInstance().AddCommand("qactiontest/first", command);
    ZorQAction a(command, nullptr);
    ZorQAction b(command, nullptr);
    EXPECT_EQ(a.property("DragMimeData").toString(), "qactiontest/first");
    command->SetCaption("Second");
    command->SetEnabled(false);
    command->SetVisible(false);
    command->SetShortcuts({u"Ctrl+K", u"Ctrl+K", u"F7"});
    for (ZorQAction* action : {&a, &b}) {
        EXPECT_EQ(action->text(), "Second");
        EXPECT_FALSE(action->isEnabled());
        EXPECT_FALSE(action->isVisible());
        ASSERT_EQ(action->shortcuts().size(), 2);
        EXPECT_EQ(action->shortcuts()[0], QKeySequence(Qt::CTRL + Qt::Key_K));
        EXPECT_EQ(action->shortcuts()[1], QKeySequence(Qt::Key_F7));
    }
}

TEST_F(CommandActionTest, DragSwitchUpdatesEveryAction) {
    auto command = HevKrMakeRef<HevKrUiCommand>("Drag", "");
    ZorQAction a(command, nullptr);
    ZorQAction empty(HevKrRefPtr<HevKrUiCommand>(), nullptr);
    EXPECT_FALSE(a.property("DragEnabled").toBool());
    QSignalSpy spyA(&a, &QAction::changed);
    QSignalSpy spyEmpty(&empty, &QAction::changed);
    DragSwitch()->SetBool(true);
    EXPECT_TRUE(a.property("DragEnabled").toBool());
    EXPECT_TRUE(empty.property("DragEnabled").toBool());
    EXPECT_GE(spyA.count(), 1);
    EXPECT_GE(spyEmpty.count(), 1);
    // An action without command has no path and does nothing when triggered.
    EXPECT_FALSE(empty.property("DragMimeData").isValid());
    EXPECT_TRUE(empty.text().isEmpty());
    empty.trigger();
    Settle();
}

TEST_F(CommandActionTest, DestroyedActionGetsNoEvents) {
    auto command = HevKrMakeRef<FlipCommand>(true);
    {
        ZorQAction action(command, nullptr);
        action.trigger();
    }
    // The queued run of a destroyed action is dropped with it.
    Settle();
    EXPECT_EQ(command->runs, 0);
    command->SetChecked(true);
    DragSwitch()->SetBool(true);
    EXPECT_TRUE(command->GetListenerEntries().empty());
}

// Alpha of a pixel right of the drawn half, where only a shadow can be.
int ShadowAlpha(const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    return qAlpha(image.pixel(20, 16));
}

TEST_F(CommandActionTest, OnlyALowerCaseSvgEndingGoesThroughTheSvgEngine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
        "<rect x=\"0\" y=\"0\" width=\"5\" height=\"10\" fill=\"#ff0000\"/></svg>";
    for (const char* name : {"half.svg", "half.SVG"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(svg);
    }
    const QIcon lower = ZorQAction::iconForPath(dir.filePath("half.svg"));
    const QIcon upper = ZorQAction::iconForPath(dir.filePath("half.SVG"));
    // The kit's engine puts a shadow to the right of the shape; an image
    // file added as such has none.
    EXPECT_GT(ShadowAlpha(lower), 0);
    EXPECT_EQ(ShadowAlpha(upper), 0);
    EXPECT_TRUE(ZorQAction::iconForPath(QString()).isNull());

    auto command = HevKrMakeRef<HevKrUiCommand>("Icon", dir.filePath("half.svg").toStdString());
    ZorQAction action(command, nullptr);
    EXPECT_GT(ShadowAlpha(action.icon()), 0);
}

}  // namespace
