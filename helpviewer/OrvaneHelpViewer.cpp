#include "helpviewer/OrvaneHelpViewer.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include "qtui/app/OrvaneHelpWindow.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/app/ZorQtResources.h"

namespace {

// The help window's File > Quit only hides it, as it must inside the host.
// Here the window is the whole program: once it is hidden by the program
// (not minimised by the window system) the viewer ends, where it would run
// on with no window to show or close.
class EndWhenWindowHidden : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            QCoreApplication::quit();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QString ViewerOrganizationName() { return QStringLiteral("Ostrel"); }

QString ViewerApplicationName() { return QStringLiteral("Orvane Help standalone"); }

QString ViewerProgramFolder(const char* firstArgument) {
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!executable.isEmpty()) {
        return QFileInfo(executable).path();
    }
    const QString argument = QString::fromUtf8(firstArgument != nullptr ? firstArgument : "");
    if (!argument.contains(QLatin1Char('/'))) {
        return QString();
    }
    const QString resolved = QFileInfo(argument).canonicalFilePath();
    return resolved.isEmpty() ? QString() : QFileInfo(resolved).path();
}

bool LoadViewerTranslationCatalog(QTranslator& translator, const QLocale& locale, const QString& name) {
    const QString underscore = QStringLiteral("_");
    if (translator.load(locale, name, underscore, QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        return true;
    }
    return translator.load(locale, name, underscore,
                           QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
}

void InstallViewerTranslator(const QLocale& locale, const QString& name) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (LoadViewerTranslationCatalog(*translator, locale, name)) {
        QCoreApplication::installTranslator(translator);
        return;
    }
    qWarning() << "Could not load language file:" << name;
    delete translator;
}

void LoadViewerTranslations(const QLocale& locale) {
    for (const char* name : {"qt", "qt_help", "orvane"}) {
        InstallViewerTranslator(locale, QString::fromLatin1(name));
    }
}

int OrvaneHelpMain(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    // Qt plug-ins shipped with the program come from its own folder only.
    // PATH stays as it was: the help window looks for the collection beside
    // the program, not along PATH, and a rebuilt PATH would only risk the
    // programs the viewer's libraries start.
    const QString folder = ViewerProgramFolder(argc > 0 ? argv[0] : nullptr);
    if (!folder.isEmpty()) {
        QCoreApplication::addLibraryPath(QtPluginLibraryPath(folder));
    }
    int exitCode = 0;
    {
        QApplication application(argc, argv);
        LoadViewerTranslations(QLocale::system());
        // Before the window exists: it keeps its geometry under these names.
        QCoreApplication::setOrganizationName(ViewerOrganizationName());
        QCoreApplication::setOrganizationDomain(OrvaneOrganizationDomain());
        QCoreApplication::setApplicationName(ViewerApplicationName());
        EnsureOrvaneResources();
        OrvaneHelpWindow& window = OrvaneHelpWindow::GetInstance();
        EndWhenWindowHidden ending;
        window.installEventFilter(&ending);
        window.showHelp(QString(), QString());
        exitCode = application.exec();
        // The window goes before the application: its help engine may still
        // be indexing the pages for the search in a thread of its own, which
        // must end while the database driver it uses is still loaded (a
        // window closed during the indexing otherwise crashed the exit).
        window.removeEventFilter(&ending);
        delete &window;
    }
    return exitCode;
}
