// The full-window workbench host: entering it (the constructor) hides the
// host's main window, strips its frame and embeds it below the main tool bar
// of the workbench's own main window, hides the host's bars and viewport
// tabs, and builds the workbench's menus, tool bars, floating windows and
// command prompt window; leaving it (the destructor) gives the host window
// back where and as it was, with the host's settings, bars and tabs, and
// deletes every Qt object of the workbench one event-loop turn later.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "framework/HevKrEventSubscriber.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/win/win_types.h"

class CWnd;
class HevKrDocumentEvent;
class HevKrQtMessageReciver;
class OrvaneCallBackInterface;
class OrvaneMainWindow;
class OrvanePalette;
class OrvaneRhinoCmdPromptReciver;
class OrvaneRhinoCommandPromptWindow;
class OrvaneUiQtProxy;
class OrvaneWindowCallBackInterface;
class QWinHost;
namespace zh {
class ActionHandlerScope;
class ScreenDumpHandlerScope;
}

// Every Qt object of one workbench run; deleted on the event-loop turn after
// the host window is given back.
class OrvaneRhinoUiData : public QObject {
public:
    OrvaneRhinoUiData();
    ~OrvaneRhinoUiData() override;

    QPointer<OrvaneMainWindow> mainWindow;
    std::shared_ptr<OrvaneUiQtProxy> actions;
    std::shared_ptr<HevKrQtMessageReciver> messages;
    std::unique_ptr<OrvaneRhinoCmdPromptReciver> promptReceiver;
    std::unique_ptr<OrvanePalette> palette;
    CWnd* hostWindow = nullptr;
    QPointer<QWinHost> windowHost;
    HWND hostHandle = nullptr;
    LONG savedStyle = 0;
    WINDOWPLACEMENT savedPlacement{};
    // The command prompt window (a child of the main window).
    QPointer<OrvaneRhinoCommandPromptWindow> promptWindow;
};

class OrvaneRhinoUi : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(OrvaneRhinoUi, HevKrEventSubscriber)
    // Enters the workbench. Both objects move into it (the callbacks into
    // the action registry, the listener into the main window).
    OrvaneRhinoUi(std::unique_ptr<OrvaneCallBackInterface> callbacks,
                  std::unique_ptr<OrvaneWindowCallBackInterface> activationListener);
    // Leaves it: restoreHost.
    ~OrvaneRhinoUi() override;
    OrvaneRhinoUi(const OrvaneRhinoUi&) = delete;
    OrvaneRhinoUi& operator=(const OrvaneRhinoUi&) = delete;

    void restoreHost();
    // The main window's geometry into "OrvaneUiGeometry" (Base64).
    void storeGeometry();
    // The title follows the active document on the next event-loop turn.
    void scheduleTitleUpdate();
    void onDocumentEvent(HevKrDocumentEvent& event, HevKrEventSender& sender, int code);

    OrvaneRhinoUiData* data() const { return m_data; }
    OrvaneMainWindow* mainWindow() const;

private:
    OrvaneRhinoUiData* m_data = nullptr;
    std::unique_ptr<CRhinoAppAppearanceSettings> m_savedAppearance;
    bool m_savedObjectSnaps = false;
    bool m_savedViewportTabs = false;
    bool m_restored = false;
    // While the workbench runs, a macro's "action" items click its actions
    // and its whole-screen pictures list its windows.
    std::unique_ptr<zh::ActionHandlerScope> m_actionHandler;
    std::unique_ptr<zh::ScreenDumpHandlerScope> m_screenDump;
};

// Sets the main window's title from the active host document.
void updateTitle(OrvaneRhinoUiData* data);
// Ends a mouse capture the host still holds: the button-up of each button
// that is down goes to the capture window. Unless forced, only while the host
// window is the foreground window.
void ReleaseHostMouseButtons(bool force);
