// The shipped OrvaneHelp as its own process, over the collection built
// beside it: what it shows at start, the index, the search and the content
// tree as a person uses them, its exit code when the window is closed, its
// translations, its settings, and what it refuses to take from the folder it
// was started in. Expected pages and words come from the collection's
// sources, read here.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "helpviewer/OrvaneHelpViewer.h"
#include "helpviewer/tests/HelpViewerRun.h"

using namespace helpviewer_test;

namespace {

QString ProgramFolder() { return QFileInfo(QStringLiteral(ORVANE_HELP_PROGRAM)).path(); }

QString BuiltCollection() { return ProgramFolder() + QStringLiteral("/Resources/help/ORVANE.qhc"); }

// The text of the page's first heading, from its source.
QString FirstHeading(const QString& page) {
    QFile file(QStringLiteral(ORVANE_HELP_SOURCES) + QLatin1Char('/') + page);
    file.open(QIODevice::ReadOnly);
    const auto m = QRegularExpression(QStringLiteral("<h1[^>]*>(.*?)</h1>"),
                                      QRegularExpression::DotMatchesEverythingOption)
                       .match(QString::fromUtf8(file.readAll()));
    QString heading = m.captured(1);
    heading.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return heading.simplified();
}

// The keyword names whose every entry leads to the page itself (one link:
// activating such a keyword opens the page at once).
QStringList KeywordsOnlyFor(const HelpProject& project, const QString& page) {
    QMap<QString, QSet<QString>> refs;
    for (const auto& k : project.keywords) refs[k.title].insert(k.ref);
    QStringList names;
    for (auto it = refs.cbegin(); it != refs.cend(); ++it) {
        if (it.value() == QSet<QString>{page}) names << it.key();
    }
    return names;
}

// The viewer's warnings about its catalogues, in their order.
QStringList CatalogueWarnings(const QString& err) {
    QStringList names;
    const QRegularExpression warning(QStringLiteral("^Could not load language file: \"?([A-Za-z_]+)\"?$"),
                                     QRegularExpression::MultilineOption);
    for (auto it = warning.globalMatch(err); it.hasNext();) names << it.next().captured(1);
    return names;
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(BuiltCollection())) << BuiltCollection().toStdString();
        ASSERT_TRUE(settings.isValid());
        start.settingsFolder = settings.path();
    }
    QTemporaryDir settings;
    ViewerStart start;
};

TEST_F(HelpViewerTest, StartsOnTheWelcomePageAndClosingTheWindowEndsWithZero) {
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("close")};
    const ViewerRun run = RunViewer(start);
    ASSERT_TRUE(run.EndedCleanly()) << run.Describe();
    EXPECT_EQ(run.Last(QStringLiteral("visible")), QStringLiteral("1"));
    EXPECT_EQ(run.Last(QStringLiteral("icon")), QStringLiteral("1"));
    EXPECT_EQ(run.Last(QStringLiteral("source")), PageUrl(QStringLiteral("Welcome.html")));
    const QString heading = FirstHeading(QStringLiteral("Welcome.html"));
    ASSERT_FALSE(heading.isEmpty());
    EXPECT_EQ(run.Last(QStringLiteral("first-line")), heading);
    EXPECT_TRUE(run.All(QStringLiteral("message")).isEmpty());
}

// The window's File > Quit hides it; the viewer then ends, with 0, instead of
// running on without a window.
TEST_F(HelpViewerTest, QuitInTheFileMenuEndsTheProgramWithZero) {
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("menu &Quit")};
    const ViewerRun run = RunViewer(start);
    ASSERT_TRUE(run.EndedCleanly()) << run.Describe();
    EXPECT_EQ(run.Last(QStringLiteral("source")), PageUrl(QStringLiteral("Welcome.html")));
}

TEST_F(HelpViewerTest, TheIndexFilterListsTheFilletPageAndActivatingItOpensIt) {
    const HelpProject project = ReadHelpProject();
    const QStringList keywords = KeywordsOnlyFor(project, QStringLiteral("CmdDlgFillet.html"));
    ASSERT_FALSE(keywords.isEmpty()) << "no keyword leads to the fillet page alone";
    QSet<QString> expected;
    for (const auto& k : project.keywords) {
        if (k.title.contains(QStringLiteral("fillet"), Qt::CaseInsensitive)) expected.insert(k.title);
    }
    ASSERT_TRUE(expected.contains(keywords.first())) << keywords.first().toStdString();

    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("index Fillet"), QStringLiteral("activate ") + keywords.first(),
                   QStringLiteral("close")};
    const ViewerRun run = RunViewer(start);
    ASSERT_TRUE(run.EndedCleanly()) << run.Describe();
    const QStringList rows = run.All(QStringLiteral("index-row"));
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()), expected) << rows.join(", ").toStdString();
    EXPECT_EQ(rows.size(), expected.size());
    EXPECT_EQ(run.Last(QStringLiteral("source")), PageUrl(QStringLiteral("CmdDlgFillet.html")));
}

TEST_F(HelpViewerTest, ASearchForAWordOfOnePageListsThatPageFirstAndOpensIt) {
    const auto [word, page] = WordOnOnePage(ReadHelpProject());
    ASSERT_FALSE(word.isEmpty()) << "no word stands on one page alone";
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("search ") + word, QStringLiteral("open-hit 1"),
                   QStringLiteral("close")};
    const ViewerRun run = RunViewer(start);
    ASSERT_TRUE(run.EndedCleanly()) << run.Describe();
    const QStringList hits = run.All(QStringLiteral("hit"));
    ASSERT_FALSE(hits.isEmpty()) << word.toStdString() << "\n" << run.Describe();
    EXPECT_EQ(hits.first(), PageUrl(page)) << word.toStdString();
    EXPECT_EQ(hits.size(), 1) << hits.join(", ").toStdString();
    EXPECT_EQ(run.Last(QStringLiteral("source")), PageUrl(page)) << word.toStdString();
}

// An empty search finds nothing and changes nothing; the viewer goes on and
// the next search answers.
TEST_F(HelpViewerTest, AnEmptySearchFindsNothingAndTheViewerGoesOn) {
    const auto [word, page] = WordOnOnePage(ReadHelpProject());
    ASSERT_FALSE(word.isEmpty());
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("search"), QStringLiteral("search ") + word,
                              QStringLiteral("close")};
    const ViewerRun run = RunViewer(start);
    ASSERT_TRUE(run.EndedCleanly()) << run.Describe();
    EXPECT_EQ(run.All(QStringLiteral("hits")), QStringList({QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(run.All(QStringLiteral("hit")), QStringList({PageUrl(page)}));
    EXPECT_EQ(run.Last(QStringLiteral("source")), PageUrl(QStringLiteral("Welcome.html")));
}

TEST_F(HelpViewerTest, AContentItemOpensItsPageAndTheTreeFollowsTheBrowser) {
    const HelpProject project = ReadHelpProject();
    // Pages with a content item of their own (no anchor, a title no other
    // item has) and a keyword leading to them alone: one to click in the
    // tree, another to open from the index.
    QMap<QString, int> titles;
    for (const auto& item : project.toc) ++titles[item.title];
    QList<HelpProject::Entry> pages;
    for (const auto& item : project.toc) {
        if (!item.ref.contains(QLatin1Char('#')) && titles[item.title] == 1 && item.ref != QLatin1String("Welcome.html") &&
            !KeywordsOnlyFor(project, item.ref).isEmpty()) {
            pages.append(item);
        }
    }
    ASSERT_GE(pages.size(), 2);
    const HelpProject::Entry clicked = pages[0];
    const HelpProject::Entry followed = pages[1];
    const QString keyword = KeywordsOnlyFor(project, followed.ref).first();

    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("contents ") + clicked.title, QStringLiteral("current"),
                   QStringLiteral("index ") + keyword, QStringLiteral("activate ") + keyword, QStringLiteral("current"),
                   QStringLiteral("close")};
    const ViewerRun run = RunViewer(start);
    ASSERT_TRUE(run.EndedCleanly()) << run.Describe();
    const QStringList sources = run.All(QStringLiteral("source"));
    ASSERT_EQ(sources.size(), 3) << run.Describe();
    EXPECT_EQ(sources[1], PageUrl(clicked.ref));
    EXPECT_EQ(sources[2], PageUrl(followed.ref));
    EXPECT_EQ(run.All(QStringLiteral("current")), QStringList({clicked.title, followed.title}));
}

TEST_F(HelpViewerTest, ALocaleWithoutCataloguesWarnsOnceForEachOfTheThree) {
    // Frisian: no catalogue of it in Qt's folder or beside the program.
    const QStringList folders = {QLibraryInfo::location(QLibraryInfo::TranslationsPath),
                                 QStringLiteral(ORVANE_HELP_TRANSLATIONS)};
    for (const QString& folder : folders) {
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            ASSERT_FALSE(name.contains(QStringLiteral("_fy"))) << name.toStdString();
            ASSERT_FALSE(name == QLatin1String("qt.qm") || name == QLatin1String("orvane.qm") ||
                         name == QLatin1String("qt_help.qm"))
                << name.toStdString();
        }
    }
    start.locale = QStringLiteral("fy_NL.UTF-8");
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("close")};
    const ViewerRun run = RunViewer(start);
    ASSERT_TRUE(run.EndedCleanly()) << run.Describe();
    EXPECT_EQ(CatalogueWarnings(run.err), QStringList({"qt", "qt_help", "orvane"})) << run.err.toStdString();
    // Untranslated, and running all the same.
    EXPECT_EQ(run.Last(QStringLiteral("title")), QStringLiteral("Orvane Help"));
    EXPECT_EQ(run.Last(QStringLiteral("source")), PageUrl(QStringLiteral("Welcome.html")));
}

TEST_F(HelpViewerTest, TheGermanCatalogueBesideTheProgramLoadsWithoutAWarning) {
    ASSERT_TRUE(QFile::exists(QStringLiteral(ORVANE_HELP_TRANSLATIONS) + QStringLiteral("/orvane_de.qm")));
    // Qt's own catalogues load from Qt's folder where they are installed.
    QStringList expected;
    for (const QString& name : {QStringLiteral("qt"), QStringLiteral("qt_help")}) {
        const QDir qt(QLibraryInfo::location(QLibraryInfo::TranslationsPath));
        if (qt.entryList({name + QStringLiteral("_de*.qm")}, QDir::Files).isEmpty()) expected << name;
    }
    start.locale = QStringLiteral("de_DE.UTF-8");
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("close")};
    const ViewerRun run = RunViewer(start);
    ASSERT_TRUE(run.EndedCleanly()) << run.Describe();
    EXPECT_EQ(CatalogueWarnings(run.err), expected) << run.err.toStdString();
}

TEST_F(HelpViewerTest, WithoutACollectionBesideItTheWindowSaysSoAndClosesWithZero) {
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("OrvaneHelp"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_HELP_PROGRAM), copy));
    start.program = copy;
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("close")};
    const ViewerRun missing = RunViewer(start);
    ASSERT_TRUE(missing.EndedCleanly()) << missing.Describe();
    EXPECT_EQ(missing.Last(QStringLiteral("visible")), QStringLiteral("1"));
    EXPECT_EQ(missing.Last(QStringLiteral("message")), QStringLiteral("Cannot find help file."));

    // A file that is no collection beside it: the help engine's answer, and
    // the viewer runs on.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Resources/help")));
    QFile garbage(folder.filePath(QStringLiteral("Resources/help/ORVANE.qhc")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(8192, '\x3c'));
    garbage.close();
    const ViewerRun broken = RunViewer(start);
    ASSERT_TRUE(broken.EndedCleanly()) << broken.Describe();
    EXPECT_EQ(broken.Last(QStringLiteral("visible")), QStringLiteral("1"));
    EXPECT_FALSE(broken.Last(QStringLiteral("message")).isEmpty());
    EXPECT_NE(broken.Last(QStringLiteral("message")), QStringLiteral("Cannot find help file."));
    EXPECT_TRUE(broken.Last(QStringLiteral("source")).isEmpty());
}

TEST_F(HelpViewerTest, TheWindowGeometryIsKeptUnderTheViewersNameApartFromThePlugIns) {
    // The plug-in's help window keeps its geometry under the plug-in's
    // names; a window of 900 x 650 stored there.
    const QString plugInFile = settings.filePath(QStringLiteral("Orvane Project/Orvane.conf"));
    QByteArray plugInGeometry;
    {
        QMainWindow other;
        other.resize(900, 650);
        plugInGeometry = other.saveGeometry();
        QSettings plugIn(plugInFile, QSettings::IniFormat);
        plugIn.setValue(QStringLiteral("HelpWindow/geometry"), plugInGeometry);
    }
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("size 640 480"), QStringLiteral("close")};
    const ViewerRun first = RunViewer(start);
    ASSERT_TRUE(first.EndedCleanly()) << first.Describe();
    EXPECT_EQ(first.Last(QStringLiteral("size")), QStringLiteral("640 480"));

    const QString viewerFile = settings.filePath(QStringLiteral("Ostrel/Orvane Help standalone.conf"));
    ASSERT_TRUE(QFile::exists(viewerFile));
    EXPECT_FALSE(QSettings(viewerFile, QSettings::IniFormat).value(QStringLiteral("HelpWindow/geometry")).toByteArray().isEmpty());
    EXPECT_EQ(QSettings(plugInFile, QSettings::IniFormat).value(QStringLiteral("HelpWindow/geometry")).toByteArray(),
              plugInGeometry);

    // The next start takes the viewer's own.
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("size"), QStringLiteral("close")};
    const ViewerRun second = RunViewer(start);
    ASSERT_TRUE(second.EndedCleanly()) << second.Describe();
    EXPECT_EQ(second.Last(QStringLiteral("size")), QStringLiteral("640 480"));
}

// Started by a bare name, through a link on PATH, from a folder holding Qt
// plug-ins and a collection of its own: the program's folder is that of the
// real executable (here a copy with its own Qt plug-in folder and the built
// collection beside it), PATH stays as it was given, and nothing of the
// current folder is used. (A collection in the current folder does not win
// over the one beside the program.)
TEST_F(HelpViewerTest, NothingOfTheCurrentFolderIsUsedAndPathStaysAsItWas) {
    QTemporaryDir here;
    QTemporaryDir links;
    QTemporaryDir installed;
    ASSERT_TRUE(QDir(here.path()).mkpath(QStringLiteral("qt_plugins/platforms")));
    ASSERT_TRUE(QDir(here.path()).mkpath(QStringLiteral("Resources/help")));
    QFile plugIn(here.filePath(QStringLiteral("qt_plugins/platforms/libqoffscreen.so")));
    ASSERT_TRUE(plugIn.open(QIODevice::WriteOnly));
    plugIn.write("not a library");
    plugIn.close();
    QFile planted(here.filePath(QStringLiteral("Resources/help/ORVANE.qhc")));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write(QByteArray(4096, 'x'));
    planted.close();
    const QString program = installed.filePath(QStringLiteral("OrvaneHelp"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_HELP_PROGRAM), program));
    ASSERT_TRUE(QDir(installed.path()).mkpath(QStringLiteral("qt_plugins")));
    ASSERT_TRUE(QFile::link(ProgramFolder() + QStringLiteral("/Resources"), installed.filePath(QStringLiteral("Resources"))));
    const QString link = links.filePath(QStringLiteral("OrvaneHelp"));
    ASSERT_TRUE(QFile::link(program, link));

    start.program = link;
    start.bareName = true;
    start.workingFolder = here.path();
    start.extraEnvironment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("env"), QStringLiteral("close")};
    const ViewerRun run = RunViewer(start);
    ASSERT_TRUE(run.EndedCleanly()) << run.Describe();
    EXPECT_EQ(run.Last(QStringLiteral("source")), PageUrl(QStringLiteral("Welcome.html")));
    // PATH as the run was given it: the link's folder, then the rest.
    EXPECT_EQ(run.Last(QStringLiteral("path")),
              links.path() + QLatin1Char(':') + QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")));
    const QString realFolder = QFileInfo(installed.path()).canonicalFilePath();
    const QStringList libraryPaths = run.All(QStringLiteral("library-path"));
    EXPECT_TRUE(libraryPaths.contains(realFolder + QStringLiteral("/qt_plugins"))) << libraryPaths.join(", ").toStdString();
    const QString hereReal = QFileInfo(here.path()).canonicalFilePath();
    for (const QString& path : libraryPaths) {
        EXPECT_FALSE(path.startsWith(hereReal) || path.startsWith(here.path()) || path.startsWith(QLatin1Char('.')))
            << path.toStdString();
    }
    // The collection beside the real program was opened; Qt looked at no
    // plug-in of the current folder and the window opened nothing of it.
    EXPECT_TRUE(run.err.contains(installed.path() + QStringLiteral("/Resources/help/ORVANE.qhc")) ||
                run.err.contains(realFolder + QStringLiteral("/Resources/help/ORVANE.qhc")))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(hereReal) || run.err.contains(here.path())) << run.err.toStdString();
}

TEST(HelpViewerProgramFolder, IsTheExecutablesFolderWhateverTheCurrentFolder) {
    QTemporaryDir here;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    const QString bare = ViewerProgramFolder("OrvaneHelp");
    const QString relative = ViewerProgramFolder("./OrvaneHelp");
    QDir::setCurrent(before);
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    EXPECT_EQ(bare, own);
    EXPECT_EQ(relative, own);
    EXPECT_NE(bare, QFileInfo(here.path()).canonicalFilePath());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets only to make a stored geometry: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
