/*
 * Sets up the one Qt application the tests share, switches the host's language for them, and
 * records language changes and Qt messages. PATH and the plug-in folder have to be set before the
 * application is created, so EnsureTestApp does it all in one fixed order. The saved PATH, the
 * active log and the message handler it replaced live in function-local statics.
 */
#include "QtUiTestApp.h"

#include <QApplication>
#include <QEvent>

#include "framework/HevKrTrace.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "qtui/app/ZorQtApplication.h"

namespace {

QByteArray& SavedPath()
{
    static QByteArray path;
    return path;
}

// Returns a reference so that MessageLog can set the pointer through it; null means no log is
// active.
MessageLog*& CurrentLog()
{
    static MessageLog* log = nullptr;
    return log;
}

QtMessageHandler& PreviousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Qt's handler is a plain function with no room for an object, so it finds its log through
// CurrentLog. The message type is ignored: debug output is collected like warnings.
void QtUiTestAppCollect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (CurrentLog()) CurrentLog()->messages << message;
}

}  // namespace

QString TestPlugInFolder()
{
    return QStringLiteral(QTUI_TEST_PLUGIN);
}

QByteArray PathBeforeApplication()
{
    return SavedPath();
}

void EnsureTestApp()
{
    // The lambda initialises a static, so its steps run on the first call alone.
    static const bool once = [] {
        // Qt reads the platform name when the application is constructed; a value already set is
        // kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // A trailing separator, as the host reports folders.
        SetPlugInFolder((TestPlugInFolder() + QStringLiteral("/")).toStdU16String());
        // A fixed value, saved before creation appends the folder, lets a test state the resulting
        // PATH exactly.
        qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
        SavedPath() = qgetenv("PATH");
        EnsureQtApplication();
        return true;
    }();
    (void)once;
}

void SetHostLanguage(unsigned int id)
{
    // A copy with one field changed is handed back, which keeps the other appearance settings.
    CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    appearance.m_language_identifier = id;
    RhinoApp().AppSettings().SetAppearanceSettings(appearance);
}

bool LanguageChangeCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) ++count;
    // False lets the event go on to its receiver.
    return false;
}

MessageLog::MessageLog()
{
    // Set before the handler is installed, so the first message already finds its log. There is
    // one slot, so logs must not overlap.
    CurrentLog() = this;
    PreviousHandler() = qInstallMessageHandler(&QtUiTestAppCollect);
}

MessageLog::~MessageLog()
{
    // The handler goes first, so no message reaches it once the log is dropped.
    qInstallMessageHandler(PreviousHandler());
    CurrentLog() = nullptr;
}

// Under LeakSanitizer: fontconfig (reached through Qt's font database) keeps
// allocations for the life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
