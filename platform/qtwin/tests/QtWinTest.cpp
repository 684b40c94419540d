/*
 * Checks the handle registry and the two widgets built on it, with one QApplication that each test
 * obtains first. Handles are addresses inside a static array and the registry is shared by the
 * tests, so a handle can be used again only after the widget behind it is gone or unregistered.
 * The hosting tests mostly start from a window at a known place in a shown home widget and compare
 * its parent, geometry and visibility while held and after release.
 */
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/host/ui/zh_window.h"
#include "platform/qtwin/qwinhost.h"
#include "platform/qtwin/qwinwidget.h"

namespace {

// QApplication keeps references to argc and argv, so both are static. The platform must be set
// before construction, when Qt reads it, and a value already in the environment wins.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "qtwin_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Distinct handles: the addresses of distinct objects.
HWND Handle(int which)
{
    // Eight tags, so which must lie in 0..7.
    static char tags[8];
    return reinterpret_cast<HWND>(&tags[which]);
}

TEST(WindowRegistry, HandleLeadsToItsWidgetUntilTheWidgetDies)
{
    App();
    auto* window = new QWidget;
    zh::RegisterQtWindow(Handle(0), window);
    EXPECT_EQ(zh::QtWindowOf(Handle(0)), window);
    EXPECT_EQ(zh::QtWindowOf(Handle(1)), nullptr);
    delete window;
    EXPECT_EQ(zh::QtWindowOf(Handle(0)), nullptr);
    EXPECT_EQ(zh::WindowWidget(Handle(0)), nullptr);
}

TEST(WindowRegistry, ADeadWidgetDoesNotDropTheHandleGivenToAnother)
{
    App();
    auto* first = new QWidget;
    QWidget second;
    zh::RegisterQtWindow(Handle(2), first);
    zh::RegisterQtWindow(Handle(2), &second);
    // The destroyed handler of first finds second registered for the handle, not its own widget,
    // and leaves the mapping alone.
    delete first;
    EXPECT_EQ(zh::QtWindowOf(Handle(2)), &second);
    zh::UnregisterWindow(Handle(2));
    EXPECT_EQ(zh::QtWindowOf(Handle(2)), nullptr);
    // A null handle is never registered.
    zh::RegisterWindow(nullptr, &second);
    EXPECT_EQ(zh::WindowWidget(nullptr), nullptr);
}

TEST(QWinWidget, ChildOfTheHostWindowAndDeletedWithIt)
{
    App();
    auto* host = new QMainWindow;
    host->resize(400, 300);
    zh::RegisterQtWindow(Handle(3), host);
    QPointer<QWinWidget> widget = new QWinWidget(Handle(3));
    EXPECT_EQ(widget->parentWidget(), host);
    EXPECT_EQ(widget->parentWindow(), Handle(3));
    EXPECT_FALSE(widget->isWindow());

    // A dialog parented to it is a window of its own above the host window.
    auto* dialog = new QWidget(widget, Qt::Dialog);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->window(), dialog);
    EXPECT_EQ(widget->window(), host);

    delete host;
    EXPECT_TRUE(widget.isNull());
}

TEST(QWinWidget, UnknownHandleGivesAWidgetWithoutParent)
{
    App();
    QWinWidget widget(Handle(4));
    EXPECT_EQ(widget.parentWidget(), nullptr);
    QWinWidget nullParent(nullptr);
    EXPECT_EQ(nullParent.parentWidget(), nullptr);
}

TEST(QWinWidget, ShowCenteredPlacesItInTheMiddleOfTheHost)
{
    App();
    QWidget host;
    host.resize(400, 300);
    zh::RegisterQtWindow(Handle(5), &host);
    QWinWidget widget(Handle(5));
    widget.resize(100, 50);
    widget.showCentered();
    EXPECT_TRUE(widget.isVisibleTo(&host));
    // QRect::center halves the inclusive edges: (199, 149) less (49, 24) moves the widget to (150,
    // 125), and its centre is then (199, 149).
    EXPECT_EQ(widget.geometry().center(), host.rect().center());
}

struct HostedWindow {
    // Must stay declared before window, whose initialiser passes home's address as the parent.
    QWidget home;
    QWidget* window = new QWidget(&home);
    HostedWindow(HWND hwnd)
    {
        home.resize(500, 400);
        window->setGeometry(10, 20, 120, 80);
        home.show();
        zh::RegisterQtWindow(hwnd, window);
    }
};

TEST(QWinHost, TakesAWindowInsideItsMarginsAndGivesItBack)
{
    App();
    HostedWindow hosted(Handle(6));
    QWinHost host;
    host.resize(300, 200);
    // Qt sends the resize event at once only to a visible widget; on a hidden host the geometry
    // checks after a later resize would come too early.
    host.show();
    host.setMargins(-3, -3, -3, -3);
    ASSERT_TRUE(host.setWindow(Handle(6)));
    EXPECT_EQ(host.window(), Handle(6));
    EXPECT_EQ(hosted.window->parentWidget(), &host);
    // Negative margins let the window reach beyond the widget on every side.
    EXPECT_EQ(hosted.window->geometry(), QRect(-3, -3, 306, 206));

    // It follows the widget's size.
    host.resize(400, 250);
    EXPECT_EQ(hosted.window->geometry(), QRect(-3, -3, 406, 256));
    host.setMargins(5, 6, 7, 8);
    // Left and right take 5 + 7, top and bottom 6 + 8, leaving 388 by 236.
    EXPECT_EQ(hosted.window->geometry(), QRect(5, 6, 400 - 12, 250 - 14));

    EXPECT_EQ(host.releaseWindow(), Handle(6));
    EXPECT_EQ(host.window(), nullptr);
    EXPECT_EQ(hosted.window->parentWidget(), &hosted.home);
    EXPECT_EQ(hosted.window->geometry(), QRect(10, 20, 120, 80));
    EXPECT_TRUE(hosted.window->isVisible());
    // A second release has nothing to give back.
    EXPECT_EQ(host.releaseWindow(), nullptr);
}

TEST(QWinHost, AHiddenWindowComesBackHidden)
{
    App();
    HostedWindow hosted(Handle(7));
    hosted.window->hide();
    QWinHost host;
    ASSERT_TRUE(host.setWindow(Handle(7)));
    // setWindow shows the window whatever its former state. The host itself is not shown, so
    // visibility is asked relative to it.
    EXPECT_TRUE(hosted.window->isVisibleTo(&host));
    host.releaseWindow();
    EXPECT_FALSE(hosted.window->isVisibleTo(&hosted.home));
}

TEST(QWinHost, DestroyingTheHostGivesTheWindowBack)
{
    App();
    HostedWindow hosted(Handle(0));
    // Tells whether the window outlived the host. The host's destructor must hand it back before
    // the QWidget destructor runs, which deletes the children still there.
    QPointer<QWidget> window = hosted.window;
    {
        QWinHost host;
        ASSERT_TRUE(host.setWindow(Handle(0)));
    }
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->parentWidget(), &hosted.home);
}

TEST(QWinHost, RefusesUnknownHandlesAndItsOwnAncestors)
{
    App();
    QWidget outer;
    auto* host = new QWinHost(&outer);
    EXPECT_FALSE(host->setWindow(Handle(1)));
    EXPECT_FALSE(host->setWindow(nullptr));
    // With outer registered the lookup succeeds, so the refusal now comes from the walk up the
    // parents.
    zh::RegisterQtWindow(Handle(1), &outer);
    EXPECT_FALSE(host->setWindow(Handle(1)));
    EXPECT_EQ(host->window(), nullptr);
    EXPECT_EQ(host->parentWidget(), &outer);
    zh::UnregisterWindow(Handle(1));
}

TEST(QWinHost, AWindowDeletedWhileHeldIsForgotten)
{
    App();
    HostedWindow hosted(Handle(2));
    QWinHost host;
    ASSERT_TRUE(host.setWindow(Handle(2)));
    // Deletion clears the guarded pointer but not the stored handle, so the release still answers
    // the handle and restores nothing.
    delete hosted.window;
    EXPECT_EQ(host.releaseWindow(), Handle(2));
    EXPECT_EQ(zh::QtWindowOf(Handle(2)), nullptr);
}

TEST(QWinHost, TakingASecondWindowGivesTheFirstBack)
{
    App();
    HostedWindow a(Handle(3));
    HostedWindow b(Handle(4));
    QWinHost host;
    ASSERT_TRUE(host.setWindow(Handle(3)));
    ASSERT_TRUE(host.setWindow(Handle(4)));
    EXPECT_EQ(a.window->parentWidget(), &a.home);
    EXPECT_EQ(b.window->parentWidget(), &host);
    EXPECT_EQ(host.window(), Handle(4));
}

}  // namespace

// Under LeakSanitizer: fontconfig (reached through Qt's font database) keeps
// allocations for the life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its unmangled name, hence the C linkage.
    return "leak:libfontconfig.so\n";
}
