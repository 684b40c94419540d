// Entering and leaving the full-window workbench, headless: the host
// window's calls in their order, the bars, tabs and snaps given back, the
// stored geometry, the mouse buttons released before the host window is
// given back, the title following the document, and the deletion of the Qt
// objects one event-loop turn after the host is back.
#include <QByteArray>
#include <QPointer>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "WorkbenchActionsSupport.h"
#include "framework/HevKrGlobalOptions.h"
#include "host/plugin/OrvaneCallBacks.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/mfc/afxwin.h"
#include "platform/win/win_api.h"
#include "platform/win/win_window.h"
#include "qtui/app/OrvaneMainWindow.h"
#include "qtui/app/OrvaneRhinoUi.h"

namespace {

HevKrRefPtr<HevKrParUIValue> WorkbenchGeometryOption() {
    return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"OrvaneUiGeometry"));
}

void SetWorkbenchGeometryText(const std::string& text) {
    WorkbenchGeometryOption()->SetString(HevKrString(text.c_str(), static_cast<int>(text.size())));
}

std::string WorkbenchGeometryText() {
    const HevKrString& text = WorkbenchGeometryOption()->GetString();
    return std::string(text.GetData() != nullptr ? text.GetData() : "", static_cast<std::size_t>(text.GetLength()));
}

std::unique_ptr<OrvaneRhinoUi> EnterWorkbench() {
    return std::make_unique<OrvaneRhinoUi>(std::make_unique<OrvaneCallBacksRhino>(),
                                           std::unique_ptr<OrvaneWindowCallBackInterface>());
}

HWND WorkbenchHostHandle() { return GetHostMainWindow()->GetSafeHwnd(); }

// The window calls for the host window, as "<operation> <arguments>".
std::vector<std::string> WorkbenchHostCalls() {
    std::vector<std::string> out;
    for (const zh::WindowCall& call : zh::WindowCalls()) {
        if (call.window != WorkbenchHostHandle()) continue;
        std::string line = call.operation;
        if (call.operation == "SetParent") line += call.other == nullptr ? " null" : " window";
        for (long long a : call.arguments) line += " " + std::to_string(a);
        out.push_back(line);
    }
    return out;
}

int WorkbenchMessagesSeen = 0;
std::vector<std::pair<UINT, WPARAM>> WorkbenchCaptureMessages;
std::size_t WorkbenchCallsAtFirstMessage = 0;

LRESULT WorkbenchCaptureProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP) {
        if (WorkbenchMessagesSeen++ == 0) WorkbenchCallsAtFirstMessage = WorkbenchHostCalls().size();
        WorkbenchCaptureMessages.emplace_back(message, wParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WorkbenchHost : public ::testing::Test {
protected:
    void SetUp() override {
        WorkbenchActionsTest::EnsurePlugInTables();
        HevKrDocumentEventWatcher::Instance().Start();
        zh::App::NewDocument();
        zh::ResetWindowStates();
        zh::ClearWindowCalls();
        zh::ClearScriptRecord();
        zh::App::ClearBarCalls();
        m_appearance = RhinoApp().AppSettings().AppearanceSettings();
        m_snaps = RhinoApp().AppSettings().ObjectSnap();
        SetWorkbenchGeometryText("");
    }
    void TearDown() override {
        WorkbenchActionsTest::Settle();
        RhinoApp().AppSettings().SetAppearanceSettings(m_appearance);
        RhinoApp().AppSettings().EnableOsnaps(m_snaps);
        SetWorkbenchGeometryText("");
        HevKrDocumentEventWatcher::Instance().Stop();
        for (int key : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) zh::SetKeyDown(key, false);
        ReleaseCapture();
    }
    CRhinoAppAppearanceSettings m_appearance;
    bool m_snaps = false;
};

}  // namespace

TEST_F(WorkbenchHost, EnteringAndLeavingTakesTheHostWindowAndGivesItBackAsItWas) {
    RhinoApp().AppSettings().EnableOsnaps(false);
    CRhinoAppAppearanceSettings tabs = m_appearance;
    tabs.SetViewportTabsVisibleAtStart(true);
    RhinoApp().AppSettings().SetAppearanceSettings(tabs);
    WINDOWPLACEMENT before{};
    before.length = sizeof(before);
    ASSERT_TRUE(GetWindowPlacement(WorkbenchHostHandle(), &before));
    const LONG styleBefore = GetWindowLongW(WorkbenchHostHandle(), GWL_STYLE);
    zh::ClearWindowCalls();

    auto workbench = EnterWorkbench();
    const QPointer<OrvaneMainWindow> window = workbench->mainWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(RhinoApp().AppSettings().ObjectSnap());
    // Hidden first, then its style and placement are read, then it becomes a
    // frameless child; its rectangle is read last.
    const std::vector<std::string> inside = WorkbenchHostCalls();
    ASSERT_EQ(inside.size(), 5u);
    EXPECT_EQ(inside[0], "ShowWindow 0");
    EXPECT_EQ(inside[1], "GetWindowLongW -16");
    EXPECT_EQ(inside[2], "GetWindowPlacement");
    // The style read once the window is hidden, so without WS_VISIBLE.
    const DWORD hidden = static_cast<DWORD>(styleBefore) & ~static_cast<DWORD>(WS_VISIBLE);
    const DWORD child = (hidden | WS_CHILD) & ~static_cast<DWORD>(WS_CAPTION | WS_THICKFRAME);
    EXPECT_EQ(inside[3], "SetWindowLongW -16 " + std::to_string(static_cast<LONG>(child)));
    EXPECT_EQ(inside[4], "GetWindowRect");
    EXPECT_FALSE(IsWindowVisible(WorkbenchHostHandle()));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(WorkbenchHostHandle(), GWL_STYLE)) & (WS_CAPTION | WS_THICKFRAME),
              0u);
    ASSERT_FALSE(zh::ScriptRecord().empty());
    EXPECT_EQ(zh::ScriptRecord().back().script, u"_ViewportTabs _Hide");
    EXPECT_EQ(zh::ScriptRecord().back().echoMode, 0);
    // With no widget behind the host handle the central area stays empty.
    EXPECT_NE(zh::App::BarCalls().size(), 0u);

    zh::ClearScriptRecord();
    zh::App::ClearBarCalls();
    workbench.reset();
    // The host window: style, no parent, placement, visible again.
    EXPECT_EQ(GetWindowLongW(WorkbenchHostHandle(), GWL_STYLE), styleBefore);
    WINDOWPLACEMENT after{};
    after.length = sizeof(after);
    ASSERT_TRUE(GetWindowPlacement(WorkbenchHostHandle(), &after));
    EXPECT_EQ(after.showCmd, before.showCmd);
    EXPECT_EQ(after.rcNormalPosition.left, before.rcNormalPosition.left);
    EXPECT_EQ(after.rcNormalPosition.bottom, before.rcNormalPosition.bottom);
    EXPECT_TRUE(IsWindowVisible(WorkbenchHostHandle()));
    EXPECT_EQ(GetParent(WorkbenchHostHandle()), nullptr);
    EXPECT_FALSE(RhinoApp().AppSettings().ObjectSnap());
    ASSERT_EQ(zh::ScriptRecord().size(), 1u);
    EXPECT_EQ(zh::ScriptRecord()[0].script, u"_ViewportTabs _Show");
    // Window bars first, then control bars.
    ASSERT_GE(zh::App::BarCalls().size(), 2u);
    EXPECT_EQ(zh::App::BarCalls()[0].rfind("RestoreWindowBars", 0), 0u);
    EXPECT_EQ(zh::App::BarCalls()[1].rfind("RestoreControlBars", 0), 0u);

    // The Qt objects live until the next turn of the event loop.
    EXPECT_FALSE(window.isNull());
    WorkbenchActionsTest::Settle();
    EXPECT_TRUE(window.isNull());
}

TEST_F(WorkbenchHost, TabsHiddenAtStartAreNotShownWhenLeaving) {
    CRhinoAppAppearanceSettings tabs = m_appearance;
    tabs.SetViewportTabsVisibleAtStart(false);
    RhinoApp().AppSettings().SetAppearanceSettings(tabs);
    auto workbench = EnterWorkbench();
    zh::ClearScriptRecord();
    workbench.reset();
    EXPECT_TRUE(zh::ScriptRecord().empty());
}

TEST_F(WorkbenchHost, TheFirstUseCoversTheHostWindowAndLaterUsesKeepTheStoredGeometry) {
    // A host window wide enough for the workbench's menus and tool bar.
    WINDOWPLACEMENT wide{};
    wide.length = sizeof(wide);
    ASSERT_TRUE(GetWindowPlacement(WorkbenchHostHandle(), &wide));
    wide.showCmd = SW_SHOWNORMAL;
    wide.rcNormalPosition = RECT{40, 30, 1640, 1030};
    ASSERT_TRUE(SetWindowPlacement(WorkbenchHostHandle(), &wide));
    RECT host{0, 0, 0, 0};
    ASSERT_TRUE(GetWindowRect(WorkbenchHostHandle(), &host));
    QRect first;
    {
        auto workbench = EnterWorkbench();
        OrvaneMainWindow* window = workbench->mainWindow();
        EXPECT_EQ(window->frameGeometry(), QRect(host.left, host.top, host.right - host.left, host.bottom - host.top));
        window->setGeometry(window->geometry().adjusted(30, 20, -50, -40));
        first = window->geometry();
    }
    WorkbenchActionsTest::Settle();
    // Leaving stored the geometry as Base64 of the window's saved geometry.
    const std::string stored = WorkbenchGeometryText();
    ASSERT_FALSE(stored.empty());
    QWidget probe;
    ASSERT_TRUE(probe.restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(stored))));
    EXPECT_EQ(probe.geometry().size(), first.size());
    {
        auto workbench = EnterWorkbench();
        EXPECT_EQ(workbench->mainWindow()->geometry(), first);
    }
    WorkbenchActionsTest::Settle();
    // Garbage, cut Base64 and a value of no geometry leave the host's place.
    for (const std::string& bad : {std::string("not base64 at all!"), stored.substr(0, stored.size() / 2),
                                   std::string("AAAA")}) {
        SetWorkbenchGeometryText(bad);
        auto workbench = EnterWorkbench();
        EXPECT_EQ(workbench->mainWindow()->frameGeometry(),
                  QRect(host.left, host.top, host.right - host.left, host.bottom - host.top))
            << bad;
        workbench.reset();
        WorkbenchActionsTest::Settle();
    }
}

TEST_F(WorkbenchHost, AButtonHeldWhenLeavingIsReleasedBeforeTheHostWindowIsGivenBack) {
    const HWND capture = zh::CreateWindowHandle(nullptr, 0, &WorkbenchCaptureProcedure);
    auto workbench = EnterWorkbench();
    WorkbenchCaptureMessages.clear();
    WorkbenchMessagesSeen = 0;
    SetCapture(capture);
    zh::SetKeyDown(VK_LBUTTON, true);
    zh::SetKeyDown(VK_MBUTTON, true);
    workbench->mainWindow()->activateWindow();
    zh::ClearWindowCalls();
    // Forced while the workbench window is active; headless it is not, so
    // the host window is made the foreground one.
    SetForegroundWindow(WorkbenchHostHandle());
    zh::ClearWindowCalls();
    workbench.reset();
    ASSERT_EQ(WorkbenchCaptureMessages.size(), 2u);
    EXPECT_EQ(WorkbenchCaptureMessages[0], std::make_pair(static_cast<UINT>(WM_LBUTTONUP), static_cast<WPARAM>(1)));
    EXPECT_EQ(WorkbenchCaptureMessages[1], std::make_pair(static_cast<UINT>(WM_MBUTTONUP), static_cast<WPARAM>(16)));
    // Before the host window got its style back.
    EXPECT_EQ(WorkbenchCallsAtFirstMessage, 0u);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(capture);
}

TEST_F(WorkbenchHost, TheTitleFollowsTheActiveDocumentOneTurnLater) {
    auto workbench = EnterWorkbench();
    WorkbenchActionsTest::Settle();
    OrvaneMainWindow* window = workbench->mainWindow();
    EXPECT_EQ(window->windowTitle(), "Orvane");
    // Saving under a name, opening another, starting a new one: each shows
    // one turn later.
    ASSERT_TRUE(zh::App::SaveDocument(u"/work/models/door.zh3dm"));
    EXPECT_EQ(window->windowTitle(), "Orvane");
    WorkbenchActionsTest::Settle();
    EXPECT_EQ(window->windowTitle(), "Orvane - door.zh3dm");
    zh::App::OpenDocument(u"/work/models/hood.zh3dm", nullptr);
    EXPECT_EQ(window->windowTitle(), "Orvane - door.zh3dm");
    WorkbenchActionsTest::Settle();
    EXPECT_EQ(window->windowTitle(), "Orvane - hood.zh3dm");
    zh::App::NewDocument();
    WorkbenchActionsTest::Settle();
    EXPECT_EQ(window->windowTitle(), "Orvane");
}

TEST_F(WorkbenchHost, LeavingBeforeTheFirstEventLoopTurnKeepsWhatTheFloatingWindowsStored) {
    // Left at once, as a macro's enter and leave without a turn between: the
    // floating windows have not read their settings yet, and leaving must
    // neither write their defaults over them nor touch a window deleted
    // meanwhile.
    {
        QSettings settings;
        settings.setValue("toolbars/OrvaneToolbarView/layoutDirection", 1);
        settings.setValue("dialogs/dwSnapping/visible", true);
    }
    auto workbench = EnterWorkbench();
    workbench.reset();
    WorkbenchActionsTest::Settle();
    QSettings settings;
    EXPECT_EQ(settings.value("toolbars/OrvaneToolbarView/layoutDirection").toInt(), 1);
    EXPECT_TRUE(settings.value("dialogs/dwSnapping/visible").toBool());
    settings.remove("toolbars/OrvaneToolbarView");
    settings.remove("dialogs/dwSnapping");
}
