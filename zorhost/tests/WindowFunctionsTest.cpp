// The host's window functions in zorhost: they act on the widget registered
// for the handle. Taking the host's main window into a QWinHost and giving it
// back, as a full-window program does, leaves zorhost's window as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <memory>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_window.h"
#include "platform/qtwin/qwinhost.h"
#include "platform/qtwin/qwinwidget.h"
#include "platform/win/win_window.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

class WindowFunctionsInZorhost : public ::testing::Test {
protected:
    void SetUp() override
    {
        zh::ResetWindowStates();
        zh::ClearWindowCalls();
        zorhost::HostOptions options;
        options.noPlugin = true;
        options.width = 800;
        options.height = 600;
        m_host = std::make_unique<zorhost::Host>(*qApp, options);
        ASSERT_TRUE(m_host->Start());
        m_window = m_host->Window();
        m_window->move(120, 80);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    }
    void TearDown() override
    {
        if (m_host) m_host->Shutdown();
        m_host.reset();
        zh::ResetWindowStates();
        zh::ClearWindowCalls();
    }

    struct Seen {
        QRect geometry;
        Qt::WindowFlags flags;
        bool visible;
        bool maximized;
        QWidget* parent;
    };
    Seen Look() const
    {
        return Seen{m_window->geometry(), m_window->windowFlags(), m_window->isVisible(), m_window->isMaximized(),
                    m_window->parentWidget()};
    }

    std::unique_ptr<zorhost::Host> m_host;
    QMainWindow* m_window = nullptr;
};

// Entering: hidden, style and placement saved, made a frameless child, held
// by a QWinHost with margins -3 (its rectangle that of the QWinHost grown by
// 3 on every side); leaving: the saved style, no parent, the saved
// placement, the QWinHost gives it up. zorhost's window comes back with its
// geometry, flags and visibility, normal or maximised.
TEST_F(WindowFunctionsInZorhost, TakingTheMainWindowIntoAQWinHostAndBackLeavesItAsItWas)
{
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised);
        if (maximised) {
            m_window->showMaximized();
            QTRY_VERIFY(m_window->isMaximized());
        }
        const Seen before = Look();
        const HWND host = RhinoApp().MainWnd();
        zh::ClearWindowCalls();

        ShowWindow(host, SW_HIDE);
        EXPECT_FALSE(m_window->isVisible());
        const LONG savedStyle = GetWindowLongW(host, GWL_STYLE);
        EXPECT_EQ(savedStyle & (WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE), WS_CAPTION | WS_THICKFRAME);
        WINDOWPLACEMENT saved{};
        ASSERT_TRUE(GetWindowPlacement(host, &saved));
        EXPECT_EQ(saved.showCmd, maximised ? 3u : 1u);
        SetWindowLongW(host, GWL_STYLE, (savedStyle | WS_CHILD) & ~(WS_CAPTION | WS_THICKFRAME));
        RECT former{};
        ASSERT_TRUE(GetWindowRect(host, &former));
        // The rectangle is the frame's (offscreen windows have a thin one).
        EXPECT_EQ(QRect(QPoint(former.left, former.top), QPoint(former.right - 1, former.bottom - 1)),
                  m_window->frameGeometry());

        auto* workbench = new QMainWindow;
        auto* holder = new QWinHost(workbench);
        holder->setMargins(-3, -3, -3, -3);
        ASSERT_TRUE(holder->setWindow(host));
        workbench->setCentralWidget(holder);
        workbench->resize(640, 480);
        workbench->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(workbench));
        EXPECT_EQ(m_window->parentWidget(), holder);
        EXPECT_EQ(m_window->geometry(), holder->rect().adjusted(-3, -3, 3, 3));
        EXPECT_TRUE(m_window->isVisible());

        SetWindowLongW(host, GWL_STYLE, savedStyle);
        SetParent(host, nullptr);
        SetWindowPlacement(host, &saved);
        holder->releaseWindow();
        EXPECT_EQ(holder->window(), nullptr);
        delete workbench;

        if (maximised) {
            QTRY_VERIFY(m_window->isMaximized());
        }
        const Seen after = Look();
        EXPECT_EQ(after.parent, nullptr);
        EXPECT_EQ(after.flags, before.flags);
        EXPECT_EQ(after.visible, true);
        EXPECT_EQ(after.maximized, maximised);
        if (!maximised) {
            EXPECT_EQ(after.geometry, before.geometry);
        } else {
            EXPECT_EQ(m_window->normalGeometry().size(), QSize(800, 600));
        }
        // Every call is in the record, in order.
        std::vector<std::string> ops;
        for (const zh::WindowCall& c : zh::WindowCalls()) ops.push_back(c.operation);
        EXPECT_EQ(ops, (std::vector<std::string>{"ShowWindow", "GetWindowLongW", "GetWindowPlacement", "SetWindowLongW",
                                                 "GetWindowRect", "SetWindowLongW", "SetParent",
                                                 "SetWindowPlacement"}));
        if (maximised) m_window->showNormal();
    }
}

// SetParent onto a QWinHost's handle hands the window to the QWinHost (its
// margins apply); SetParent to none gives it back. The previous parent is
// answered.
TEST_F(WindowFunctionsInZorhost, SetParentOntoAQWinHostEmbedsTheWindow)
{
    const HWND host = RhinoApp().MainWnd();
    auto* workbench = new QMainWindow;
    QPointer<QMainWindow> guard(workbench);
    auto* holder = new QWinHost(workbench);
    holder->setMargins(-3, -3, -3, -3);
    workbench->setCentralWidget(holder);
    workbench->resize(500, 400);
    workbench->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(workbench));
    const HWND holderHandle = zh::NewWindowHandle();
    zh::RegisterQtWindow(holderHandle, holder);

    EXPECT_EQ(SetParent(host, holderHandle), nullptr);
    EXPECT_EQ(m_window->parentWidget(), holder);
    EXPECT_EQ(holder->window(), host);
    EXPECT_EQ(m_window->geometry(), holder->rect().adjusted(-3, -3, 3, 3));
    EXPECT_EQ(GetParent(host), holderHandle);

    EXPECT_EQ(SetParent(host, nullptr), holderHandle);
    EXPECT_EQ(m_window->parentWidget(), nullptr);
    EXPECT_EQ(holder->window(), nullptr);
    EXPECT_TRUE(m_window->isWindow());
    delete workbench;
    EXPECT_TRUE(guard.isNull());
}

// The show states act on the widget, and the widget answers the queries.
TEST_F(WindowFunctionsInZorhost, ShowStatesActOnTheWidgetAndTheWidgetAnswers)
{
    const HWND host = RhinoApp().MainWnd();
    EXPECT_TRUE(ShowWindow(host, SW_HIDE));
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(IsWindowVisible(host));
    EXPECT_FALSE(ShowWindow(host, SW_SHOWMAXIMIZED));
    QTRY_VERIFY(m_window->isMaximized());
    WINDOWPLACEMENT p{};
    ASSERT_TRUE(GetWindowPlacement(host, &p));
    EXPECT_EQ(p.showCmd, 3u);
    ShowWindow(host, SW_SHOWMINIMIZED);
    QTRY_VERIFY(m_window->isMinimized());
    ASSERT_TRUE(GetWindowPlacement(host, &p));
    EXPECT_EQ(p.showCmd, 2u);
    ShowWindow(host, SW_SHOWNORMAL);
    QTRY_VERIFY(!m_window->isMinimized() && !m_window->isMaximized());
    EXPECT_TRUE(m_window->isVisible());
    m_window->setGeometry(200, 150, 640, 480);
    // The window's rectangle is its frame's, right and bottom exclusive.
    const QRect frame = m_window->frameGeometry();
    RECT r{};
    ASSERT_TRUE(GetWindowRect(host, &r));
    EXPECT_EQ(r.left, frame.x());
    EXPECT_EQ(r.top, frame.y());
    EXPECT_EQ(r.right, frame.x() + frame.width());
    EXPECT_EQ(r.bottom, frame.y() + frame.height());
    ASSERT_TRUE(GetWindowPlacement(host, &p));
    EXPECT_EQ(p.rcNormalPosition.left, frame.x());
    EXPECT_EQ(p.rcNormalPosition.bottom, frame.y() + frame.height());
    // A placement moves the window: its frame covers the normal rectangle.
    WINDOWPLACEMENT moved{};
    moved.length = sizeof(WINDOWPLACEMENT);
    moved.showCmd = SW_SHOWNORMAL;
    moved.rcNormalPosition = RECT{50, 60, 450, 360};
    ASSERT_TRUE(SetWindowPlacement(host, &moved));
    EXPECT_EQ(m_window->frameGeometry(), QRect(50, 60, 400, 300));
}

// The style's child bit, caption and frame become window flags; the bits
// the widget had give back its flags.
TEST_F(WindowFunctionsInZorhost, TheStyleWordBecomesWindowFlags)
{
    const HWND host = RhinoApp().MainWnd();
    const Qt::WindowFlags original = m_window->windowFlags();
    const LONG style = GetWindowLongW(host, GWL_STYLE);
    EXPECT_EQ(style & WS_VISIBLE, WS_VISIBLE);
    SetWindowLongW(host, GWL_STYLE, style & ~(WS_CAPTION | WS_THICKFRAME));
    EXPECT_TRUE(m_window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(m_window->isVisible());  // the style word does not hide
    // A widget without a parent stays a window whatever the child bit says.
    SetWindowLongW(host, GWL_STYLE, style | WS_CHILD);
    EXPECT_TRUE(m_window->isWindow());
    SetWindowLongW(host, GWL_STYLE, style);
    EXPECT_EQ(m_window->windowFlags(), original);
    EXPECT_EQ(GetWindowLongW(host, GWL_STYLE), style);

    // A window with a parent becomes a child widget of it, and back.
    auto* tool = new QWidget(m_window, Qt::Window);
    tool->resize(100, 80);
    tool->show();
    const HWND toolHandle = zh::NewWindowHandle();
    zh::RegisterQtWindow(toolHandle, tool);
    const LONG toolStyle = GetWindowLongW(toolHandle, GWL_STYLE);
    EXPECT_EQ(toolStyle & (WS_CHILD | WS_CAPTION | WS_THICKFRAME), WS_CAPTION | WS_THICKFRAME);
    SetWindowLongW(toolHandle, GWL_STYLE, (toolStyle | WS_CHILD) & ~(WS_CAPTION | WS_THICKFRAME));
    EXPECT_FALSE(tool->isWindow());
    EXPECT_TRUE(tool->isVisible());
    SetWindowLongW(toolHandle, GWL_STYLE, toolStyle);
    EXPECT_TRUE(tool->isWindow());
    EXPECT_EQ(tool->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    delete tool;
    EXPECT_EQ(zh::WindowWidget(toolHandle), nullptr);
}

// A handle with no registered widget does nothing to zorhost's windows and
// is still recorded.
TEST_F(WindowFunctionsInZorhost, AHandleWithoutWidgetTouchesNothingAndIsRecorded)
{
    const HWND nobody = zh::NewWindowHandle();
    const QRect geometry = m_window->geometry();
    zh::ClearWindowCalls();
    EXPECT_TRUE(ShowWindow(nobody, SW_HIDE));
    SetWindowLongW(nobody, GWL_STYLE, WS_CHILD);
    EXPECT_EQ(SetParent(RhinoApp().MainWnd(), nobody), nullptr);
    WINDOWPLACEMENT p{};
    p.length = sizeof(WINDOWPLACEMENT);
    p.showCmd = SW_SHOWMAXIMIZED;
    p.rcNormalPosition = RECT{0, 0, 10, 10};
    EXPECT_TRUE(SetWindowPlacement(nobody, &p));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_FALSE(m_window->isMaximized());
    EXPECT_EQ(m_window->parentWidget(), nullptr);
    EXPECT_EQ(m_window->geometry(), geometry);
    ASSERT_EQ(zh::WindowCalls().size(), 4u);
    EXPECT_EQ(zh::WindowCalls()[0].window, nobody);
    EXPECT_EQ(zh::WindowCalls()[2].other, nobody);
    SetParent(RhinoApp().MainWnd(), nullptr);
}

// SetFocus activates the widget's window and focuses the widget; the
// foreground window is zorhost's active window.
TEST_F(WindowFunctionsInZorhost, FocusActivatesTheWindow)
{
    auto* other = new QMainWindow;
    other->resize(200, 100);
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other));
    other->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), other);
    const HWND host = RhinoApp().MainWnd();
    SetFocus(host);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_window));
    EXPECT_EQ(GetForegroundWindow(), host);
    delete other;
}

}  // namespace
