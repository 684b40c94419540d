/*
 * Brings up Qt inside the host process and keeps its look in step with the host. InitQtApplication
 * is the entry: it makes sure an application exists, registers a settings watcher, then sets
 * names, style, style sheet, locale and palette, and last the cursor and screen picture hooks.
 * Later settings changes arrive at the watcher, which reads the host colours again through
 * ApplyHostUiColors. Steps that need widgets test for a QApplication first, since the existing
 * application object may be of a plainer kind.
 */
#include "qtui/app/ZorQtApplication.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QVariant>
#include <QtDebug>

#include "framework/HevKrTrace.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "platform/win/win_menu.h"
#include "qtui/app/OrvaneWidgetTreeText.h"
#include "qtui/app/ZorStyleSheetLoader.h"

namespace {

// Stays null until EnsureQtApplication stores a result, and also afterwards if another owner's
// application was there already.
QApplication*& CreatedApp()
{
    static QApplication* app = nullptr;
    return app;
}

QString PlugInFolder()
{
    const std::u16string& folder = GetPlugInFolder();
    return QString::fromUtf16(folder.data(), static_cast<int>(folder.size()));
}

// The ISO 639 language name of a Windows language identifier, as the host's
// locale query answers it; empty when the identifier has none.
QString IsoLanguageName(unsigned int languageId)
{
    char16_t name[16] = {};
    const int written = GetLocaleInfoW(languageId, LOCALE_SISO639LANGNAME, name, 16);
    // The count includes the terminating zero: "de" is reported as 3 and gives a text of length 2.
    // A failure reports 0 and an empty name 1, and both give an empty string.
    return written > 1 ? QString::fromUtf16(name, written - 1) : QString();
}

}  // namespace

ZorInitQtRhinoEventWatcher::ZorInitQtRhinoEventWatcher(InitQtEventWatcherHolder* holder) : m_holder(holder) {}

void ZorInitQtRhinoEventWatcher::OnAppSettingsChanged()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app) {
        const QVariant sync = app->property("SyncronizeUiColorsWithRhino");
        // Only a real bool false switches the update off. An unset property or a number 0 does
        // not.
        if (sync.type() == QVariant::Bool && !sync.toBool()) return;
    }
    ApplyHostUiColors();
    if (!qobject_cast<QApplication*>(app)) return;
    QStyle* style = QApplication::style();
    for (QWidget* w : QApplication::allWidgets()) style->polish(w);
}

InitQtEventWatcherHolder::InitQtEventWatcherHolder() = default;
InitQtEventWatcherHolder::~InitQtEventWatcherHolder() = default;

void InitQtEventWatcherHolder::SetWatcher(ZorInitQtRhinoEventWatcher* watcher)
{
    // Deletes the watcher held before, so the holder must be the only owner of what it is given.
    m_watcher.reset(watcher);
}

InitQtEventWatcherHolder& InitQtEventWatcherHolder::Instance()
{
    static InitQtEventWatcherHolder holder;
    return holder;
}

QString OrvaneOrganizationName()
{
    return QStringLiteral("Orvane Project");
}

QString OrvaneOrganizationDomain()
{
    return QStringLiteral("orvane.invalid");
}

QString QtPluginLibraryPath(const QString& plugInFolder)
{
    QString path = plugInFolder + QStringLiteral("/qt_plugins");
    // Backslashes go first, so that a trailing one is caught by the next step: "C:\Plug\" becomes
    // "C:/Plug//qt_plugins" and then "C:/Plug/qt_plugins". The second replacement is a single
    // pass, so "///" would leave "//".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}

QByteArray PathWithPlugInFolder(const QByteArray& path, const QString& plugInFolder)
{
    const QByteArray folder = plugInFolder.toLocal8Bit();
    if (path.isEmpty()) return folder;
    // With ":" as separator, "/usr/bin" and "/opt/plug" give "/usr/bin:/opt/plug". The new folder
    // comes last, so entries already in the list are searched before it.
    return path + QByteArray(1, QDir::listSeparator().toLatin1()) + folder;
}

QApplication* CreateQtApplication()
{
    if (QCoreApplication::instance()) return nullptr;
    const QString folder = PlugInFolder();
    // The library path, PATH and the two attributes must be set before the application is
    // constructed: the constructor loads the platform plug-in and reads the scaling attribute, and
    // later changes would come too late for it.
    QCoreApplication::addLibraryPath(QtPluginLibraryPath(folder));
    qputenv("PATH", PathWithPlugInFolder(qgetenv("PATH"), folder));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    // The application keeps references to both for its whole life.
    static int argc = 1;
    static char name[] = "app";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

void EnsureQtApplication()
{
    // A static initialiser runs once, also when several threads arrive together. A null result is
    // kept as well, so creation is not tried again later.
    static const bool once = [] {
        CreatedApp() = CreateQtApplication();
        return true;
    }();
    (void)once;
}

void FollowHostCursorWithQtPointer()
{
    // The handler captures nothing and looks up the application on each call, so it may be
    // installed before one exists and stay after it is gone.
    zh::SetPointerFollower([](int x, int y) {
        // Positions Qt's own mouse events reported come in through
        // zh::NoteCursorPosFromPointer and never reach here; Qt moves its
        // pointer only when it is elsewhere.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) QCursor::setPos(x, y);
    });
}

void ShowQtWindowsInScreenPictures()
{
    zh::SetScreenDumpHandler([] { return OrvaneScreenWindowsText(); });
}

QApplication* CreatedQtApplication()
{
    return CreatedApp();
}

void ApplyNormalStyleSheet()
{
    ZorUiQt::applyStyleSheetFile(QStringLiteral(":/css/normalui.css"));
}

QLocale HostLanguageLocale()
{
    const unsigned int id = RhinoApp().AppSettings().AppearanceSettings().m_language_identifier;
    const QString name = IsoLanguageName(id);
    // Covers a language identifier that the host's locale query cannot name.
    if (name.isEmpty()) return QLocale::system();
    return QLocale(name);
}

bool LoadTranslationCatalogue(QTranslator& translator, const QLocale& locale, const QString& name)
{
    const QString folder = PlugInFolder();
    const QString directories[] = {
        QLibraryInfo::location(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath(),
        folder + QStringLiteral("/translations"),
        folder + QStringLiteral("/../translations"),
    };
    bool loaded = false;
    for (const QString& directory : directories) {
        // The first folder with a match wins, so Qt's own translations folder goes before the
        // plug-in's. The locale supplies the file name's ending: for German, "qt" leads to names
        // such as "qt_de".
        loaded = translator.load(locale, name, QStringLiteral("_"), directory);
        if (loaded) break;
    }
    return loaded;
}

void InstallTranslationCatalogue(const QLocale& locale, const QString& name)
{
    auto* translator = new QTranslator;
    if (LoadTranslationCatalogue(*translator, locale, name)) {
        // Installed for the life of the process.
        QCoreApplication::installTranslator(translator);
        return;
    }
    qWarning() << "Could not load language file:" << name;
    // Only a loaded translator is handed to the application; a failed one is still owned here.
    delete translator;
}

void LoadHostLanguageTranslations()
{
    const QLocale locale = HostLanguageLocale();
    // Set before the catalogues are loaded, so a missing one still leaves numbers and dates in the
    // host's language.
    QLocale::setDefault(locale);
    InstallTranslationCatalogue(locale, QStringLiteral("qt"));
    InstallTranslationCatalogue(locale, QStringLiteral("qt_help"));
    // The plug-in's texts are written in English: English needs no
    // catalogue of ours, and its absence is nothing to warn about.
    if (locale.language() == QLocale::English) return;
    InstallTranslationCatalogue(locale, QStringLiteral("orvane"));
}

namespace {
QColor ToQColor(const ON_Color& c) { return QColor(c.Red(), c.Green(), c.Blue()); }
}  // namespace

ZorHostUiColors ReadHostUiColors()
{
    const CRhinoUiPaintColorSettings& paint = RhinoApp().AppSettings().UiPaintColorSettings();
    // The values follow the member order of ZorHostUiColors: window, text, button, buttonDisabled,
    // textDisabled. All five are QColor, so a swapped pair would still compile.
    return ZorHostUiColors{ToQColor(paint.m_window), ToQColor(paint.m_text), ToQColor(paint.m_button_face),
                           ToQColor(paint.m_button_face_disabled), ToQColor(paint.m_text_disabled)};
}

void ApplyHostUiColors()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    const ZorHostUiColors colors = ReadHostUiColors();
    // Starts from the palette in force, so roles not set below keep their colours.
    QPalette palette = QGuiApplication::palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(colors.window));
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(colors.text));
    palette.setBrush(QPalette::All, QPalette::Button, QBrush(colors.button));
    palette.setBrush(QPalette::All, QPalette::ButtonText, QBrush(colors.text));
    // The disabled brushes must come after the ones for all groups, since QPalette::All writes the
    // disabled group too and would overwrite them.
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, QBrush(colors.textDisabled));
    palette.setBrush(QPalette::Disabled, QPalette::Button, QBrush(colors.buttonDisabled));
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, QBrush(colors.textDisabled));
    QApplication::setPalette(palette);
}

void InitQtApplication(InitQtEventWatcherHolder& holder)
{
    EnsureQtApplication();

    auto* watcher = new ZorInitQtRhinoEventWatcher(&holder);
    watcher->Register();
    watcher->Enable(true);
    // From here on the holder owns the watcher; a second start replaces and deletes the earlier
    // one.
    holder.SetWatcher(watcher);

    QCoreApplication::setOrganizationName(OrvaneOrganizationName());
    QCoreApplication::setOrganizationDomain(OrvaneOrganizationDomain());
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));

    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // QApplication takes ownership of the style. A null result leaves the current style in
        // place.
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    }

    ApplyNormalStyleSheet();

    // Only the presence of the variable counts: set to "0" or to nothing, it still loads the
    // host's language.
    if (qEnvironmentVariableIsSet("ZOR_LOAD_L18N")) {
        LoadHostLanguageTranslations();
    } else {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Runs after the style is set, so that the host's colours go on top of the palette in use with
    // it.
    ApplyHostUiColors();
    FollowHostCursorWithQtPointer();
    ShowQtWindowsInScreenPictures();
}
