#include <QApplication>
#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/qtwin/qwinwidget.h"
#include "qtui/app/ZorUiDialogBase.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/app/ZorUiDlgParentWidget.h"

namespace {

// Test dialogs: which creator made a dialog shows in its class.
class FullTestDialog : public ZorUiQt::UiDialogBase {
public:
    using UiDialogBase::UiDialogBase;
};
class LiteTestDialog : public ZorUiQt::UiDialogBase {
public:
    using UiDialogBase::UiDialogBase;
};

// Counts its deletions, so a refused registration can be seen to free it.
struct CountingCreator : ZorUiQt::SimpleUiDlgCreator<FullTestDialog> {
    static int alive;
    CountingCreator() { ++alive; }
    ~CountingCreator() override { --alive; }
};
int CountingCreator::alive = 0;

struct NullCreator : ZorUiQt::UiDialogCreator {
    ZorUiQt::UiDialogBase* create(const HevKrUiDlgDescription*, HevKrUiDlgPresenterInterface*, QWidget*) override
    {
        return nullptr;
    }
};

HevKrUiDlgPresenterInterface* Presenter()
{
    static char tag;
    return reinterpret_cast<HevKrUiDlgPresenterInterface*>(&tag);
}

const HevKrUiDlgDescription* Description()
{
    static HevKrUiDlgDescription description;
    return &description;
}

// The host's main window, registered again when a test registered another
// one since.
QMainWindow& HostMainWindow()
{
    static QMainWindow* window = new QMainWindow;
    if (zh::QtWindowOf(RhinoApp().MainWnd()) != window) zh::RegisterQtWindow(RhinoApp().MainWnd(), window);
    return *window;
}

// The dialog parent is built once per process, over the host window known
// then, and kept until it dies: any test of the program may have built it
// before (over no host window at all). A test that looks at how it is built
// starts without one.
void DeleteDialogParent()
{
    delete ZorUiQt::UiDlgParentWidget::dialogParent();
}

ZorUiQt::UiDialogBase* AsDialog(const HevKrUiDlgHandle& handle)
{
    return dynamic_cast<ZorUiQt::UiDialogBase*>(handle.get());
}

// Registers the test dialogs once per process under names of their own.
void RegisterTestDialogs()
{
    static const bool once = [] {
        UiDlgFactoryQt::RegisterDialog("TestDlgShared", new ZorUiQt::SimpleUiDlgCreator<FullTestDialog>);
        UiDlgFactoryQt::RegisterDialog("TestDlgFullOnly", new ZorUiQt::SimpleUiDlgCreator<FullTestDialog>);
        UiDlgFactoryQt::RegisterDialog("TestDlgNull", new NullCreator);
        UiDlgFactoryLiteQt::RegisterDialog("TestDlgShared", new ZorUiQt::SimpleUiDlgCreator<LiteTestDialog>);
        UiDlgFactoryLiteQt::RegisterDialog("TestDlgLiteOnly", new ZorUiQt::SimpleUiDlgCreator<LiteTestDialog>);
        return true;
    }();
    (void)once;
}

TEST(DialogFactory, FullFactoryMakesRegisteredDialogsUnderTheDialogParent)
{
    EnsureTestApp();
    HostMainWindow();
    DeleteDialogParent();
    RegisterTestDialogs();
    UiDlgFactoryQt factory;
    HevKrUiDlgHandle handle = factory.CreateDialog("TestDlgShared", Description(), nullptr, Presenter());
    ZorUiQt::UiDialogBase* dialog = AsDialog(handle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dynamic_cast<FullTestDialog*>(dialog), nullptr);
    EXPECT_EQ(dialog->presenter(), Presenter());
    EXPECT_EQ(dialog->parentWidget(), ZorUiQt::UiDlgParentWidget::dialogParent());
    EXPECT_EQ(dialog->parentWidget()->window(), &HostMainWindow());
}

TEST(DialogFactory, ReducedFactoryPrefersItsOwnAndFallsBack)
{
    EnsureTestApp();
    RegisterTestDialogs();
    UiDlgFactoryLiteQt lite;
    UiDlgFactoryQt full;
    struct Case {
        const char* name;
        bool lite;   // made by the reduced registry's creator
        bool made;
    } cases[] = {
        {"TestDlgShared", true, true},
        {"TestDlgLiteOnly", true, true},
        {"TestDlgFullOnly", false, true},
        {"TestDlgNone", false, false},
        {"testdlgshared", false, false},   // names match exactly
        {"TestDlgShared ", false, false},
        {"", false, false},
        {"CmdDlgOptions", false, false},   // the options dialogs are registered as "ZorOptions"
    };
    for (const Case& c : cases) {
        HevKrUiDlgHandle handle = lite.CreateDialog(c.name, Description(), nullptr, Presenter());
        EXPECT_EQ(handle != nullptr, c.made) << c.name;
        if (handle) {
            EXPECT_EQ(dynamic_cast<LiteTestDialog*>(handle.get()) != nullptr, c.lite) << c.name;
        }
        // The full factory never uses the reduced registry.
        HevKrUiDlgHandle fromFull = full.CreateDialog(c.name, Description(), nullptr, Presenter());
        EXPECT_EQ(dynamic_cast<LiteTestDialog*>(fromFull.get()), nullptr) << c.name;
    }
}

TEST(DialogFactory, CreatorMakingNothingGivesANullHandle)
{
    EnsureTestApp();
    RegisterTestDialogs();
    UiDlgFactoryQt factory;
    EXPECT_EQ(factory.CreateDialog("TestDlgNull", Description(), nullptr, Presenter()), nullptr);
}

TEST(DialogFactory, UnknownNameBuildsNoDialogParent)
{
    EnsureTestApp();
    DeleteDialogParent();
    UiDlgFactoryQt factory;
    EXPECT_EQ(factory.CreateDialog("NoSuchDialog", Description(), nullptr, Presenter()), nullptr);
    for (QWidget* w : QApplication::allWidgets()) EXPECT_EQ(qobject_cast<QWinWidget*>(w), nullptr);
}

TEST(DialogFactory, SecondRegistrationIsRefusedAndTheFirstStays)
{
    EnsureTestApp();
    RegisterTestDialogs();
    EXPECT_TRUE(UiDlgFactoryQt::RegisterDialog("TestDlgCounted", new CountingCreator));
    EXPECT_EQ(CountingCreator::alive, 1);
    EXPECT_FALSE(UiDlgFactoryQt::RegisterDialog("TestDlgCounted", new CountingCreator));
    EXPECT_EQ(CountingCreator::alive, 1);
    EXPECT_FALSE(UiDlgFactoryQt::RegisterDialog("TestDlgShared", new ZorUiQt::SimpleUiDlgCreator<LiteTestDialog>));
    UiDlgFactoryQt factory;
    HevKrUiDlgHandle handle = factory.CreateDialog("TestDlgShared", Description(), nullptr, Presenter());
    EXPECT_NE(dynamic_cast<FullTestDialog*>(handle.get()), nullptr);
    // The same name may stand in both registries.
    EXPECT_EQ(UiDlgFactoryQt::Registry().count("TestDlgShared"), 1u);
    EXPECT_EQ(UiDlgFactoryLiteQt::Registry().count("TestDlgShared"), 1u);
    // The registries are the process's: the name is free again for a second run.
    UiDlgFactoryQt::Registry().erase("TestDlgCounted");
    EXPECT_EQ(CountingCreator::alive, 0);
}

TEST(DialogFactory, ReducedRegistrationWritesADebugLine)
{
    EnsureTestApp();
    MessageLog log;
    EXPECT_TRUE(UiDlgFactoryLiteQt::RegisterDialog("TestDlgLogged", new ZorUiQt::SimpleUiDlgCreator<LiteTestDialog>));
    EXPECT_FALSE(UiDlgFactoryLiteQt::RegisterDialog("TestDlgLogged", new ZorUiQt::SimpleUiDlgCreator<LiteTestDialog>));
    EXPECT_TRUE(UiDlgFactoryQt::RegisterDialog("TestDlgQuiet", new ZorUiQt::SimpleUiDlgCreator<FullTestDialog>));
    ASSERT_EQ(log.messages.size(), 2);
    EXPECT_EQ(log.messages[0], QStringLiteral("Register Dialog: TestDlgLogged"));
    EXPECT_EQ(log.messages[1], log.messages[0]);
    UiDlgFactoryLiteQt::Registry().erase("TestDlgLogged");
    UiDlgFactoryQt::Registry().erase("TestDlgQuiet");
}

TEST(DialogFactory, DisposingHidesForgetsThePresenterAndDeletesLater)
{
    EnsureTestApp();
    HostMainWindow();
    RegisterTestDialogs();
    UiDlgFactoryQt factory;
    HevKrUiDlgHandle handle = factory.CreateDialog("TestDlgShared", Description(), nullptr, Presenter());
    ZorUiQt::UiDialogBase* raw = AsDialog(handle);
    ASSERT_NE(raw, nullptr);
    QPointer<ZorUiQt::UiDialogBase> dialog = raw;
    dialog->show();
    handle.reset();
    ASSERT_FALSE(dialog.isNull());  // deleted on the next turn of the event loop
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->presenter(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// ---- the dialog parent ----

TEST(DialogParent, OneWidgetOverTheHostMainWindowRebuiltAfterItDies)
{
    EnsureTestApp();
    auto* host = new QMainWindow;
    zh::RegisterQtWindow(RhinoApp().MainWnd(), host);
    DeleteDialogParent();
    QWidget* parent = ZorUiQt::UiDlgParentWidget::dialogParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(ZorUiQt::UiDlgParentWidget::dialogParent(), parent);
    EXPECT_NE(qobject_cast<QWinWidget*>(parent), nullptr);
    EXPECT_EQ(parent->window(), host);
    EXPECT_FALSE(parent->windowIcon().isNull());

    QPointer<QWidget> guard = parent;
    delete host;  // takes the dialog parent with it
    EXPECT_TRUE(guard.isNull());
    QWidget* again = ZorUiQt::UiDlgParentWidget::dialogParent();
    ASSERT_NE(again, nullptr);
    // No host window registered any more: a parent of its own.
    EXPECT_EQ(again->parentWidget(), nullptr);
}

TEST(DialogParent, ReparentingKeepsVisibilityGeometryAndFlags)
{
    EnsureTestApp();
    HostMainWindow();
    QWidget* parent = ZorUiQt::UiDlgParentWidget::dialogParent();
    auto* shown = new QDialog(parent);
    shown->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    shown->setGeometry(40, 50, 200, 120);
    shown->show();
    auto* hidden = new QDialog(parent);
    hidden->setGeometry(70, 80, 150, 90);
    const Qt::WindowFlags shownFlags = shown->windowFlags();
    const QRect shownGeometry = shown->geometry();

    ZorUiQt::UiDlgParentWidget::instance().reparentChilds();

    EXPECT_EQ(shown->parentWidget(), parent);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowFlags(), shownFlags);
    EXPECT_EQ(shown->geometry(), shownGeometry);
    EXPECT_EQ(hidden->parentWidget(), parent);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->geometry(), QRect(70, 80, 150, 90));
    delete shown;
    delete hidden;
}

}  // namespace
