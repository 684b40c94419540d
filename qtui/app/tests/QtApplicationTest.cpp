/*
 * Checks how the process's one Qt application is created and started, and how it then follows the
 * host's language, cursor and colours. EnsureTestApp creates the application once and the tests
 * share it, together with PATH, the plug-in folder, the host's settings and the application's
 * properties. A test that changes such state therefore has to put it back or set what it needs
 * itself. Tests of the start call InitQtApplication with a holder of their own, whose lifetime
 * bounds that of the event watcher.
 */
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "framework/HevKrTrace.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "qtui/app/ZorQtApplication.h"

namespace {

// The style sheet wraps the application style; the standard palette still
// comes from the style beneath, which tells Fusion apart.
void ExpectFusionStyle()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_TRUE(fusion && windows);
    // The window colour identifies the style only if Fusion and Windows differ in it, so that is
    // settled first. A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_NE(fusion->standardPalette().color(QPalette::Window), windows->standardPalette().color(QPalette::Window));
    EXPECT_EQ(QApplication::style()->standardPalette().color(QPalette::Window),
              fusion->standardPalette().color(QPalette::Window));
}

struct PathCase {
    const char* folder;
    const char* libraryPath;
};

TEST(QtApplication, LibraryPathUsesForwardSlashesWithoutDoubling)
{
    // The first four cases are two folders, each with and without its trailing separator, and both
    // forms must give the same path. An empty folder still gets the slash.
    const PathCase cases[] = {
        {"C:\\Orvane\\plugin\\", "C:/Orvane/plugin/qt_plugins"},
        {"C:\\Orvane\\plugin", "C:/Orvane/plugin/qt_plugins"},
        {"/opt/orvane/plugin/", "/opt/orvane/plugin/qt_plugins"},
        {"/opt/orvane/plugin", "/opt/orvane/plugin/qt_plugins"},
        {"", "/qt_plugins"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(QtPluginLibraryPath(QString::fromUtf8(c.folder)), QString::fromUtf8(c.libraryPath)) << c.folder;
    }
}

TEST(QtApplication, PathGetsThePluginFolderAfterAColon)
{
    // The folder text is appended unchanged, after this system's separator.
    EXPECT_EQ(PathWithPlugInFolder("/usr/bin:/bin", QStringLiteral("/opt/orvane/")), QByteArray("/usr/bin:/bin:/opt/orvane/"));
    // The colon and backslashes inside the folder stay as they are; the one character added is the
    // joining colon.
    EXPECT_EQ(PathWithPlugInFolder("/usr/bin", QStringLiteral("C:\\Orvane\\")), QByteArray("/usr/bin:C:\\Orvane\\"));
    // No empty entry (which would stand for the current folder) when PATH is empty.
    EXPECT_EQ(PathWithPlugInFolder("", QStringLiteral("/opt/orvane")), QByteArray("/opt/orvane"));
    // The semicolon is the separator of Windows and must not turn up here.
    EXPECT_FALSE(PathWithPlugInFolder("/bin", QStringLiteral("/x")).contains(';'));
}

TEST(QtApplication, CreatedOnceWithPluginPathsAndAttributes)
{
    EnsureTestApp();
    // The comparison below would also hold if both pointers were null, so null is ruled out first.
    ASSERT_NE(CreatedQtApplication(), nullptr);
    EXPECT_EQ(QCoreApplication::instance(), CreatedQtApplication());
    EXPECT_TRUE(QCoreApplication::libraryPaths().contains(TestPlugInFolder() + QStringLiteral("/qt_plugins")));
    // EnsureTestApp sets the folder with a trailing slash, so simply adding "/qt_plugins" would
    // leave a double slash.
    for (const QString& p : QCoreApplication::libraryPaths()) EXPECT_FALSE(p.contains(QStringLiteral("//"))) << p.toStdString();
    // PATH keeps the folder's trailing slash, while the library path above is joined without
    // doubling it.
    EXPECT_EQ(qgetenv("PATH"), PathBeforeApplication() + ":" + (TestPlugInFolder() + "/").toLocal8Bit());
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps));

    // Later calls change nothing.
    const QByteArray path = qgetenv("PATH");
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    // A second creation gives null, not the existing application; CreatedQtApplication is the way
    // to reach that one.
    EXPECT_EQ(CreateQtApplication(), nullptr);
    EnsureQtApplication();
    EXPECT_EQ(qgetenv("PATH"), path);
    EXPECT_EQ(QCoreApplication::libraryPaths(), libraryPaths);
}

TEST(QtApplication, InitSetsNamesStyleSheetAndEnglishWithoutTranslator)
{
    EnsureTestApp();
    // Removed so that the outcome does not depend on the environment the tests are started from.
    qunsetenv("ZOR_LOAD_L18N");
    SetHostLanguage(1031);
    LanguageChangeCounter counter;
    // Qt sends LanguageChange to the application when a translator with content is installed. The
    // filter is there just for the start, so a count of zero means the start installed none.
    qApp->installEventFilter(&counter);
    InitQtEventWatcherHolder holder;
    InitQtApplication(holder);
    qApp->removeEventFilter(&counter);

    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Orvane"));
    EXPECT_EQ(QCoreApplication::organizationName(), OrvaneOrganizationName());
    EXPECT_EQ(QCoreApplication::organizationDomain(), OrvaneOrganizationDomain());
    ExpectFusionStyle();
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("ZorUiQt--ZorResetButton:enabled")));
    // English even though the host runs in German, and no translator at all.
    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_EQ(QLocale().country(), QLocale::UnitedStates);
    EXPECT_EQ(counter.count, 0);
    // Without a translator Qt returns the source text. The German catalogue has "Erstellungstag"
    // for this entry, so a loaded one would show.
    EXPECT_EQ(QCoreApplication::translate("AboutDialog", "Build day"), QStringLiteral("Build day"));

    ASSERT_NE(holder.Watcher(), nullptr);
    EXPECT_TRUE(holder.Watcher()->IsRegistered());
    EXPECT_TRUE(holder.Watcher()->IsEnabled());
    // A second start replaces the watcher.
    InitQtApplication(holder);
    EXPECT_NE(holder.Watcher(), nullptr);
    SetHostLanguage(1033);
    // The host's language and both handlers outlast the holder and would reach later tests.
    zh::SetPointerFollower(nullptr);
    zh::SetScreenDumpHandler(nullptr);
}

// After the start, setting the host's cursor moves Qt's pointer with it (the
// offscreen screen keeps the position), as the one cursor of Windows does.
TEST(QtApplication, InitMakesQtsPointerFollowTheHostsCursor)
{
    EnsureTestApp();
    QCursor::setPos(3, 4);
    // A known place away from the points used below, so that "not moved" can be told from "moved".
    ASSERT_EQ(QCursor::pos(), QPoint(3, 4));
    // Without the start, the host's cursor is a position of its own.
    zh::SetPointerFollower(nullptr);
    SetCursorPos(250, 170);
    EXPECT_EQ(QCursor::pos(), QPoint(3, 4));

    InitQtEventWatcherHolder holder;
    InitQtApplication(holder);
    // The first point is where the host's cursor already stands, so Qt's pointer has to move even
    // though the host's position stays the same.
    for (const QPoint& at : {QPoint(250, 170), QPoint(17, 401), QPoint(0, 0)}) {
        SetCursorPos(at.x(), at.y());
        EXPECT_EQ(QCursor::pos(), at);
        // None of the points has -1, so a call that left the structure unfilled would show, even
        // for (0, 0).
        POINT host{-1, -1};
        GetCursorPos(&host);
        EXPECT_EQ(QPoint(host.x, host.y), at);
    }
    zh::SetPointerFollower(nullptr);
    zh::SetScreenDumpHandler(nullptr);
    zh::ResetInputState();
}

TEST(QtApplication, HostLanguageLocaleFollowsTheHostSetting)
{
    EnsureTestApp();
    SetHostLanguage(1031);
    EXPECT_EQ(HostLanguageLocale().language(), QLocale::German);
    SetHostLanguage(1033);
    EXPECT_EQ(HostLanguageLocale().language(), QLocale::English);
    // An identifier without a language name gives the system locale.
    SetHostLanguage(4242);
    EXPECT_EQ(HostLanguageLocale(), QLocale::system());
    SetHostLanguage(1033);
}

TEST(QtApplication, CataloguesAreSearchedBelowAndBesideThePluginFolder)
{
    EnsureTestApp();
    const std::u16string saved = GetPlugInFolder();
    const QLocale german(QLocale::German, QLocale::Germany);
    {
        // Each block has a fresh translator, so a catalogue loaded in one cannot make the next one
        // pass.
        QTranslator translator;
        SetPlugInFolder(TestPlugInFolder().toStdU16String());
        EXPECT_TRUE(LoadTranslationCatalogue(translator, german, QStringLiteral("orvane")));
        // The translator is asked directly and never installed, so the application's own language
        // stays as it is.
        EXPECT_EQ(translator.translate("AboutDialog", "Build day"), QStringLiteral("Erstellungstag"));
    }
    {
        // "<folder>/../translations"
        QTranslator translator;
        // One level up from the added "/bin" is the test folder again, so the same catalogue is
        // found by the second route.
        SetPlugInFolder((TestPlugInFolder() + QStringLiteral("/bin")).toStdU16String());
        EXPECT_TRUE(LoadTranslationCatalogue(translator, german, QStringLiteral("orvane")));
    }
    {
        QTranslator translator;
        SetPlugInFolder(u"/nonexistent/orvane");
        EXPECT_FALSE(LoadTranslationCatalogue(translator, german, QStringLiteral("orvane")));
        EXPECT_FALSE(LoadTranslationCatalogue(translator, german, QStringLiteral("no_such_catalogue")));
    }
    SetPlugInFolder(saved);
}

TEST(QtApplication, MissingCatalogueWarnsAndStartUpGoesOn)
{
    EnsureTestApp();
    // From here to the end of the test Qt's messages go into the log.
    MessageLog log;
    InstallTranslationCatalogue(QLocale(QLocale::German), QStringLiteral("no_such_catalogue"));
    // ASSERT, since the first entry is read next and an empty list has none.
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages[0].startsWith(QStringLiteral("Could not load language file:")));
    EXPECT_TRUE(log.messages[0].contains(QStringLiteral("no_such_catalogue")));
}

TEST(QtApplication, HostColoursFollowTheHostUnlessTheWorkbenchStopsThem)
{
    EnsureTestApp();
    const QColor red(200, 0, 0);
    const ZorHostUiColors host = ReadHostUiColors();
    // If the host's window colour were this red, a palette that followed and one left alone would
    // look the same.
    ASSERT_NE(host.window, red);
    // Run before each case, so that no case passes on the colours the previous one left in the
    // palette.
    auto paintRed = [&] {
        QPalette p = QGuiApplication::palette();
        p.setColor(QPalette::All, QPalette::Window, red);
        QApplication::setPalette(p);
    };
    ZorInitQtRhinoEventWatcher watcher(nullptr);
    struct Case {
        QVariant property;
        bool follows;
    } cases[] = {
        {QVariant(), true},
        {QVariant(false), false},
        {QVariant(true), true},
        {QVariant(QStringLiteral("false")), true},  // only a bool false stops it
        {QVariant(0), true},
    };
    for (const Case& c : cases) {
        paintRed();
        // An invalid QVariant removes a dynamic property, so the first case is that of a property
        // never set. The text "false" and the number 0 both convert to a false bool, so the stored
        // type has to be checked and not just the converted value.
        qApp->setProperty("SyncronizeUiColorsWithRhino", c.property);
        // Called directly, without the host's notification; the next test covers that route.
        watcher.OnAppSettingsChanged();
        const QPalette p = QGuiApplication::palette();
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), c.follows ? host.window : red) << c.property.toString().toStdString();
        if (c.follows) {
            // Further roles and colour groups, to show that more than the window colour is carried
            // over.
            EXPECT_EQ(p.color(QPalette::Disabled, QPalette::ButtonText), host.textDisabled);
            EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Button), host.button);
        }
    }
    qApp->setProperty("SyncronizeUiColorsWithRhino", QVariant());
}

TEST(QtApplication, HostSettingsChangesReachTheWatcherOfTheStart)
{
    EnsureTestApp();
    const QColor red(200, 0, 0);
    auto paintRed = [&] {
        QPalette p = QGuiApplication::palette();
        p.setColor(QPalette::All, QPalette::Window, red);
        QApplication::setPalette(p);
    };
    {
        // The inner block ends the holder's life before the last notification, which must then
        // leave the palette red.
        InitQtEventWatcherHolder holder;
        InitQtApplication(holder);
        paintRed();
        // Goes through the host, so it works only if the start has registered the watcher.
        zh::NotifyAppSettingsChanged();
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), ReadHostUiColors().window);

        // While the workbench runs, the palette is left alone.
        qApp->setProperty("SyncronizeUiColorsWithRhino", false);
        paintRed();
        zh::NotifyAppSettingsChanged();
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), red);
        qApp->setProperty("SyncronizeUiColorsWithRhino", true);
        zh::NotifyAppSettingsChanged();
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), ReadHostUiColors().window);
    }
    // The holder took its watcher with it: nothing is told any more.
    paintRed();
    zh::NotifyAppSettingsChanged();
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), red);
    // The property sits on the shared application; an invalid value removes it again.
    qApp->setProperty("SyncronizeUiColorsWithRhino", QVariant());
}

}  // namespace

TEST(QtApplication, HostColoursAreTheHostsPaintColours)
{
    CRhinoAppSettings& settings = RhinoApp().AppSettings();
    // A copy of the whole set, so that the two changed colours can be undone together.
    const CRhinoUiPaintColorSettings saved = settings.UiPaintColorSettings();
    CRhinoUiPaintColorSettings paint = saved;
    paint.m_window = ON_Color(10, 20, 30);
    paint.m_text_disabled = ON_Color(1, 2, 3);
    settings.SetUiPaintColorSettings(paint);
    const ZorHostUiColors colors = ReadHostUiColors();
    EXPECT_EQ(colors.window, QColor(10, 20, 30));
    EXPECT_EQ(colors.textDisabled, QColor(1, 2, 3));
    // The button face was not changed, so it must still be the saved one. It is compared channel
    // by channel because the host has a colour type of its own.
    EXPECT_EQ(colors.button, QColor(saved.m_button_face.Red(), saved.m_button_face.Green(), saved.m_button_face.Blue()));
    // Only EXPECT checks stand before this line, so a failed one does not keep the saved colours
    // from coming back.
    settings.SetUiPaintColorSettings(saved);
}
