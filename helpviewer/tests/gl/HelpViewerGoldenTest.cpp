// The shipped OrvaneHelp on an X server (run under xvfb-run), at a fixed
// window size: the Welcome page at start and the search tab after a search
// for a word of one page, against testing/golden/helpviewer-welcome.png and
// helpviewer-search.png by the golden rule of testing/OrvaneGoldenImage.h.
// The search word comes from the collection's sources, as in the offscreen
// tests. Goldens are written only by hand (ORVANE_UPDATE_GOLDENS=1). Without
// a display it fails.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "helpviewer/tests/HelpViewerRun.h"
#include "testing/OrvaneGoldenImage.h"

using namespace helpviewer_test;

namespace {

void CheckPicture(const QString& shot, const QString& name) {
    const QString golden = QStringLiteral(ORVANE_GOLDEN_PNG_DIR) + QLatin1Char('/') + name + QStringLiteral(".png");
    const QImage actual(shot);
    ASSERT_FALSE(actual.isNull()) << shot.toStdString();
    if (std::getenv("ORVANE_UPDATE_GOLDENS") != nullptr) {
        ASSERT_TRUE(actual.save(golden, "PNG")) << golden.toStdString();
        return;
    }
    const std::string difference = orvane_golden::CheckAgainstGolden(actual, golden, name);
    EXPECT_TRUE(difference.empty()) << difference;
}

TEST(HelpViewerGolden, WelcomeAndSearchPicturesAtAFixedSize) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no display: run under xvfb-run";
    const auto [word, page] = WordOnOnePage(ReadHelpProject());
    ASSERT_FALSE(word.isEmpty());
    QTemporaryDir folder;
    ViewerStart start;
    start.platform = QStringLiteral("xcb");
    start.settingsFolder = folder.filePath(QStringLiteral("config"));
    const QString welcome = folder.filePath(QStringLiteral("welcome.png"));
    const QString search = folder.filePath(QStringLiteral("search.png"));
    start.steps = QStringList{QStringLiteral("start"), QStringLiteral("size 960 640"), QStringLiteral("shot ") + welcome,
                   QStringLiteral("search ") + word, QStringLiteral("shot ") + search, QStringLiteral("close")};
    const ViewerRun run = RunViewer(start);
    ASSERT_TRUE(run.EndedCleanly()) << run.Describe();
    ASSERT_EQ(run.Last(QStringLiteral("size")), QStringLiteral("960 640")) << run.Describe();
    ASSERT_EQ(run.All(QStringLiteral("hit")).value(0), PageUrl(page)) << word.toStdString();
    CheckPicture(welcome, QStringLiteral("helpviewer-welcome"));
    CheckPicture(search, QStringLiteral("helpviewer-search"));
}

// The shipped program alone, nothing loaded into it: its window found on the
// display, pictured and closed from outside as a window manager closes it;
// the program ends with 0.
TEST(HelpViewerOnTheDisplay, ClosedByTheWindowSystemItEndsWithZero) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no display: run under xvfb-run";
    QTemporaryDir folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("LD_PRELOAD"));
    QProcess viewer;
    viewer.setProcessEnvironment(env);
    viewer.start(QStringLiteral(ORVANE_HELP_PROGRAM), QStringList());
    ASSERT_TRUE(viewer.waitForStarted(10000));
    const QString shot = folder.filePath(QStringLiteral("viewer.png"));
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(ORVANE_WINDOW_SHOT),
               {QStringLiteral("Orvane Help"), shot, QString::number(viewer.processId())});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const bool ended = viewer.waitForFinished(20000);
    if (!ended) viewer.kill();
    ASSERT_TRUE(ended);
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    // The window with its page: not one colour.
    const QRgb corner = picture.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < picture.height() && !varied; y += 7) {
        for (int x = 0; x < picture.width() && !varied; x += 7) varied = picture.pixel(x, y) != corner;
    }
    EXPECT_TRUE(varied);
}

}  // namespace
