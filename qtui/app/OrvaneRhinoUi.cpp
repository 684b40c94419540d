/*
 * Moves the host's top-level window into a Qt main window and back again. The constructor records
 * the host's style, placement and settings, and restoreHost, reached from the destructor or called
 * directly, puts them back once. The Qt objects hang on one OrvaneRhinoUiData, which restoreHost
 * detaches and deletes on a later event-loop turn, so m_data is null from then on. Title updates
 * and macro handlers therefore go through guarded pointers and null checks.
 */
#include "qtui/app/OrvaneRhinoUi.h"

#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QDataStream>
#include <QRect>
#include <QTimer>
#include <filesystem>

#include "framework/HevKrGlobalOptions.h"
#include "qtui/app/OrvaneCallBackInterface.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/zh_input.h"
#include "platform/mfc/afxwin.h"
#include "platform/qtwin/qwinhost.h"
#include "platform/win/win_api.h"
#include "platform/win/win_window.h"
#include "qtui/app/HevKrQtMessageReciver.h"
#include "qtui/app/OrvaneMainWindow.h"
#include "qtui/app/OrvanePalette.h"
#include "qtui/app/OrvaneRhinoCmdPromptReciver.h"
#include "qtui/app/OrvaneRhinoCommandPromptWindow.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/OrvaneWidgetTreeText.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/app/ZorStyleSheetLoader.h"
#include "qtui/app/ZorUiDlgParentWidget.h"

namespace {

// Null when there are no global options, so both callers test the result before use.
HevKrRefPtr<HevKrParUIValue> GeometryOption() {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    return options ? options->GetOption(HevKrWString(u"OrvaneUiGeometry")) : HevKrRefPtr<HevKrParUIValue>();
}

HWND HandleOf(CWnd* window) { return window != nullptr ? window->GetSafeHwnd() : nullptr; }

// Whether the bytes hold a whole saved window geometry. Qt applies one cut
// short as far as it reads it, and what it did not read as zeros: a
// truncated option would put the window at the screen's corner with no
// size at all. Read here as Qt writes it (versions 1 to 3).
bool IsWholeSavedGeometry(const QByteArray& bytes) {
    QDataStream stream(bytes);
    // The stream format is pinned because QWidget::saveGeometry writes in it, whatever the running
    // Qt's default is.
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    stream >> magic >> major >> minor;
    // A read past the end sets the stream's status, and later reads keep it, so one check covers
    // the whole run of reads.
    if (stream.status() != QDataStream::Ok || magic != 0x1D9D0CB || major < 1 || major > 3) {
        return false;
    }
    QRect frame;
    QRect normal;
    qint32 screen = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    stream >> frame >> normal >> screen >> maximized >> fullScreen;
    // Later versions only append fields. A version 3 text cut inside its last rectangle still
    // yields both frames, but fails the final status check.
    if (major > 1) {
        qint32 screenWidth = 0;
        stream >> screenWidth;
    }
    if (major > 2) {
        QRect screenGeometry;
        stream >> screenGeometry;
    }
    return stream.status() == QDataStream::Ok && frame.isValid() && normal.isValid();
}

// A click on the workbench's entry for the path: the action's command runs
// before the macro's next item, as a click's would before the next input.
bool TriggerWorkbenchAction(const QPointer<OrvaneMainWindow>& window, const std::string& path, std::string& why) {
    // A deleted window, a missing registry and an unknown path all end as a null action with the
    // same message.
    QAction* action = window && window->actions() ? window->actions()->getAction(path) : nullptr;
    if (action == nullptr) {
        why = "the workbench has no action for \"" + path + "\"";
        return false;
    }
    if (!action->isEnabled()) {
        why = "the workbench's action for \"" + path + "\" is disabled";
        return false;
    }
    action->trigger();
    // Only calls queued to this action are delivered here; those queued to other objects wait for
    // the event loop.
    QCoreApplication::sendPostedEvents(action, QEvent::MetaCall);
    return true;
}

}  // namespace

OrvaneRhinoUiData::OrvaneRhinoUiData() = default;

OrvaneRhinoUiData::~OrvaneRhinoUiData() {
    // The prompt receiver shares the messages, and the messages were built on the main window, so
    // they go in this order, before the window itself.
    promptReceiver.reset();
    messages.reset();
    actions.reset();
    delete mainWindow.data();
    // The host's palette back once the workbench's widgets are gone: it
    // repolishes every widget alive, and the workbench's are most of them.
    palette.reset();
}

OrvaneRhinoUi::OrvaneRhinoUi(std::unique_ptr<OrvaneCallBackInterface> callbacks,
                             std::unique_ptr<OrvaneWindowCallBackInterface> activationListener)
    : m_data(new OrvaneRhinoUiData()) {
    // Must come first: qApp and each widget below need the application object.
    EnsureQtApplication();
    qApp->setProperty("SyncronizeUiColorsWithRhino", false);
    m_data->palette = std::make_unique<OrvanePalette>(nullptr);
    ZorUiQt::applyStyleSheetTemplate(":/css/orvaneui.css", ":/StyleSheets/orvanedark.ini");
    // The palette the sheet gives, in force before the workbench's widgets
    // exist: applied later, it would repolish every one of them.
    m_data->palette->ensurePolished();
    QCoreApplication::sendPostedEvents(m_data->palette.get(), QEvent::MetaCall);
    // Runs before the host is hidden, while it can still be the foreground window, which the
    // unforced call requires.
    ReleaseHostMouseButtons(false);

    m_data->actions = std::make_shared<OrvaneUiQtProxy>(callbacks);
    m_data->actions->setRecentFiles(std::make_shared<RhinoRecentFiles>());

    auto* window = new OrvaneMainWindow(m_data->actions);
    // Closing must not delete the window: OrvaneRhinoUiData deletes it in its destructor.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_data->mainWindow = window;

    m_data->promptWindow = new OrvaneRhinoCommandPromptWindow(window);
    m_data->messages = std::make_shared<HevKrQtMessageReciver>(window);
    m_data->promptReceiver = std::make_unique<OrvaneRhinoCmdPromptReciver>(m_data->messages);

    m_data->hostWindow = GetHostMainWindow();
    m_data->hostHandle = HandleOf(m_data->hostWindow);
    // Hidden before the style is read, so the saved style lacks WS_VISIBLE.
    ShowWindow(m_data->hostHandle, SW_HIDE);
    m_data->savedStyle = GetWindowLongW(m_data->hostHandle, GWL_STYLE);
    // GetWindowPlacement needs the length filled in beforehand, or it fails.
    m_data->savedPlacement.length = sizeof(WINDOWPLACEMENT);
    GetWindowPlacement(m_data->hostHandle, &m_data->savedPlacement);

    HideHostWindowBars();

    CRhinoAppSettings& settings = RhinoApp().AppSettings();
    m_savedAppearance = std::make_unique<CRhinoAppAppearanceSettings>(settings.AppearanceSettings());
    m_savedObjectSnaps = settings.ObjectSnap();
    // Read before the script below hides the tabs; restoreHost shows them again only when this is
    // true.
    m_savedViewportTabs = m_savedAppearance->ViewportTabsVisibleAtStart();
    // The host's own furniture members of the appearance record have no
    // counterpart in this host; the record is applied as it is.
    settings.SetAppearanceSettings(*m_savedAppearance);
    settings.EnableOsnaps(true);
    RhinoApp().RunScript(0, u"_ViewportTabs _Hide", 0);

    // The window becomes a frameless child. For example 0x00CF0000 gains WS_CHILD (0x40000000) and
    // loses caption and sizing border (0x00C40000 together), which gives 0x400B0000.
    SetWindowLongW(m_data->hostHandle, GWL_STYLE,
                   static_cast<LONG>((static_cast<DWORD>(m_data->savedStyle) | WS_CHILD) &
                                     ~static_cast<DWORD>(WS_CAPTION | WS_THICKFRAME)));
    // Taken in screen coordinates before the window is embedded, since its position then follows
    // the container.
    RECT hostRect{0, 0, 0, 0};
    GetWindowRect(m_data->hostHandle, &hostRect);

    auto* host = new QWinHost(window);
    host->setMargins(-3, -3, -3, -3);
    host->setWindow(m_data->hostHandle);
    window->addToCentralLayout(host);
    m_data->windowHost = host;

    // The frame where the host's frame was: the client area moved in by the
    // frame's thickness and shrunk by what the frame adds.
    const QRect geometry = window->geometry();
    // With a frame of 8 pixels left, right and below and 31 on top, a host rectangle from (100,
    // 100) to (900, 700) gives a client area at (108, 131), sized 784 by 561.
    const QRect frame = window->frameGeometry();
    window->setGeometry(hostRect.left + (geometry.x() - frame.x()), hostRect.top + (geometry.y() - frame.y()),
                        (hostRect.right - hostRect.left) + (geometry.width() - frame.width()),
                        (hostRect.bottom - hostRect.top) + (geometry.height() - frame.height()));

    window->setActivationListener(std::move(activationListener));
    host->setFocusPolicy(Qt::ClickFocus);
    host->setFocus(Qt::OtherFocusReason);

    // A stored geometry overrides the host's rectangle set above. An empty or cut one fails the
    // check, and that rectangle stays.
    if (const HevKrRefPtr<HevKrParUIValue> stored = GeometryOption()) {
        const HevKrString& text = stored->GetString();
        const QByteArray bytes = QByteArray::fromBase64(QByteArray(text.GetData(), text.GetLength()));
        if (IsWholeSavedGeometry(bytes)) {
            window->restoreGeometry(bytes);
        }
    }
    window->show();
    ZorUiQt::UiDlgParentWidget::instance().reparentChilds();

    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    Subscribe(&watcher, HevKrNewDocumentEvent(), &OrvaneRhinoUi::onDocumentEvent, 0);
    Subscribe(&watcher, HevKrCloseDocumentEvent(), &OrvaneRhinoUi::onDocumentEvent, 0);
    Subscribe(&watcher, HevKrEndOpenDocumentEvent(), &OrvaneRhinoUi::onDocumentEvent, 0);
    Subscribe(&watcher, HevKrEndSaveDocumentEvent(), &OrvaneRhinoUi::onDocumentEvent, 0);
    // Sets the first title; the subscriptions only report later changes.
    scheduleTitleUpdate();

    // The handlers hold a guarded pointer, not this object: once the window is gone, an action
    // reports itself as not found and the dump is empty.
    const QPointer<OrvaneMainWindow> guarded(window);
    m_actionHandler = std::make_unique<zh::ActionHandlerScope>(
        [guarded](const std::string& path, std::string& why) { return TriggerWorkbenchAction(guarded, path, why); });
    m_screenDump = std::make_unique<zh::ScreenDumpHandlerScope>([guarded] {
        return guarded ? OrvaneWidgetTreeText(*guarded) : std::string();
    });
}

OrvaneRhinoUi::~OrvaneRhinoUi() {
    // Ends the document events first, so none arrives while the host is being given back.
    UnsubscribeAll();
    restoreHost();
    m_savedAppearance.reset();
}

OrvaneMainWindow* OrvaneRhinoUi::mainWindow() const { return m_data ? m_data->mainWindow.data() : nullptr; }

void OrvaneRhinoUi::onDocumentEvent(HevKrDocumentEvent&, HevKrEventSender&, int) { scheduleTitleUpdate(); }

void OrvaneRhinoUi::scheduleTitleUpdate() {
    if (m_data == nullptr) {
        return;
    }
    OrvaneRhinoUiData* data = m_data;
    // The data object is the timer's context: if it is deleted before the turn comes, Qt drops the
    // call. The lambda takes the pointer itself because m_data may be null by then.
    QTimer::singleShot(0, data, [data] { updateTitle(data); });
}

void OrvaneRhinoUi::storeGeometry() {
    OrvaneMainWindow* window = mainWindow();
    const HevKrRefPtr<HevKrParUIValue> stored = GeometryOption();
    if (window == nullptr || !stored) {
        return;
    }
    // Base64 turns the binary geometry into plain text for the string option; the constructor
    // decodes it.
    const QByteArray text = window->saveGeometry().toBase64();
    stored->SetString(HevKrString(text.constData(), text.size()));
}

void OrvaneRhinoUi::restoreHost() {
    // Makes a second call harmless, such as the destructor's after a direct one.
    if (m_restored || m_data == nullptr) {
        return;
    }
    m_restored = true;
    OrvaneMainWindow* window = mainWindow();
    // With the workbench active, the embedded host is not the foreground window and an unforced
    // call would return early.
    ReleaseHostMouseButtons(window != nullptr && window->isActiveWindow());
    // Must precede closeWorkbench, to save the geometry of the window still in use.
    storeGeometry();
    if (window != nullptr) {
        window->closeWorkbench();
    }
    m_screenDump.reset();
    m_actionHandler.reset();
    ApplyNormalStyleSheet();

    // Copied out because m_data is already null when the focus is set at the end.
    const HWND hostHandle = m_data->hostHandle;
    SetWindowLongW(hostHandle, GWL_STYLE, m_data->savedStyle);
    SetParent(hostHandle, nullptr);
    // Comes after SetParent, as the saved position is that of a top-level window. It also shows
    // the host again, which the restored style does not.
    SetWindowPlacement(hostHandle, &m_data->savedPlacement);
    // Tells the container before the deferred deletion destroys it, as the handle is the host's
    // own again.
    if (m_data->windowHost) {
        m_data->windowHost->forgetWindow();
    }

    CRhinoAppSettings& settings = RhinoApp().AppSettings();
    if (m_savedAppearance) {
        settings.SetAppearanceSettings(*m_savedAppearance);
    }
    settings.EnableOsnaps(m_savedObjectSnaps);
    if (m_savedViewportTabs) {
        RhinoApp().RunScript(0, u"_ViewportTabs _Show", 0);
    }
    RestoreHostWindowBars();

    OrvaneRhinoUiData* data = m_data;
    // From here mainWindow() gives null and scheduleTitleUpdate does nothing, though the data
    // lives one more turn.
    m_data = nullptr;
    // The delay lets a call still running in one of the workbench's widgets return before they are
    // deleted.
    QTimer::singleShot(0, [data] { delete data; });
    qApp->setProperty("SyncronizeUiColorsWithRhino", true);
    ZorUiQt::UiDlgParentWidget::instance().reparentChilds();
    SetFocus(hostHandle);
}

void updateTitle(OrvaneRhinoUiData* data) {
    if (data == nullptr || !data->mainWindow) {
        return;
    }
    QString title;
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        const ON_wString& path = doc->GetPathName();
        const std::u16string text(path.Str());
        title = QString::fromStdU16String(text);
        // For "C:\work\part.3dm" the last separator is at 7, so mid(8) gives "part.3dm". Without a
        // separator both searches give -1, and mid(0) keeps the whole text.
        const int slash = std::max(title.lastIndexOf('/'), title.lastIndexOf('\\'));
        title = title.mid(slash + 1);
    }
    setMainWindowTitle(data->mainWindow, title);
}

void ReleaseHostMouseButtons(bool force) {
    CWnd* host = GetHostMainWindow();
    if (!force && GetForegroundWindow() != HandleOf(host)) {
        return;
    }
    // Read once before the loop, because handling the first button-up may end the capture and
    // leave nothing to ask for the next button.
    const HWND capture = GetCapture();
    const QPoint pos = QCursor::pos();
    // Packs x into the low and y into the high 16 bits. The masks keep a negative coordinate,
    // possible with several screens, out of the other half: (-5, 200) becomes 0x00C8FFFB.
    const LPARAM where = static_cast<LPARAM>((static_cast<unsigned>(pos.x()) & 0xFFFFu) |
                                             ((static_cast<unsigned>(pos.y()) & 0xFFFFu) << 16));
    struct Button {
        int key;
        UINT message;
        WPARAM flag;
    };
    for (const Button& b : {Button{VK_LBUTTON, WM_LBUTTONUP, 1}, Button{VK_RBUTTON, WM_RBUTTONUP, 2},
                            Button{VK_MBUTTON, WM_MBUTTONUP, 16}}) {
        // The top bit means the button is down now; the other bits are ignored.
        if ((static_cast<unsigned short>(GetAsyncKeyState(b.key)) & 0x8000u) != 0) {
            SendMessageW(capture, b.message, b.flag, where);
        }
    }
    // SendMessageW returns only after the message is handled, so the capture window has seen each
    // button-up before this.
    ReleaseCapture();
}
