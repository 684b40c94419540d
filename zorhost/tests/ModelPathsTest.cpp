// zorhost given, as its model or to _Open and _SaveAs, a path that is no
// regular file: it says why and goes on with the document it had.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"

namespace {

// The reason is a fragment looked for in zorhost's output, so the wording around it may change but
// the fragment may not.
struct PathCase {
    QString path;
    const char* reason;
};

// Creates the first three entries inside dir, so dir must outlive every use of the paths;
// /dev/zero is the system's own device.
std::vector<PathCase> NoFiles(const QTemporaryDir& dir)
{
    QDir(dir.path()).mkdir("folder.zh3dm");
    // The link's target is never created, which is what makes the link broken; a save that
    // followed the link would create it.
    QFile::link(dir.path() + "/absent.zh3dm", dir.path() + "/broken.zh3dm");
    ::mkfifo((dir.path() + "/pipe.zh3dm").toLocal8Bit().constData(), 0600);
    return {{dir.path() + "/folder.zh3dm", "a folder"},
            {dir.path() + "/broken.zh3dm", "a broken link"},
            {dir.path() + "/pipe.zh3dm", "not a regular file"},
            {"/dev/zero", "not a regular file"}};
}

TEST(ZorhostModelPaths, AModelThatIsNoFileIsReportedAtOnce)
{
    QTemporaryDir dir;
    for (const PathCase& c : NoFiles(dir)) {
        SCOPED_TRACE(c.path.toStdString());
        // Opening a pipe nobody writes to can block, and /dev/zero never reaches an end, so a
        // plain read of either could hang; the clock bounds each run to 30 seconds.
        QElapsedTimer clock;
        clock.start();
        const zhtest::RunResult r = zhtest::RunZorhost({"--no-plugin", "--timing", c.path});
        ASSERT_TRUE(r.finished);
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.reason)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("cannot be opened; the document is left as it was")) << r.err.toStdString();
    }
}

TEST(ZorhostModelPaths, OpenAndSaveAsOfNoFileSayWhyAndKeepTheDocument)
{
    QTemporaryDir dir;
    const std::vector<PathCase> cases = NoFiles(dir);
    const QString kept = dir.path() + "/kept.zh3dm";
    QByteArray script;
    // With the four cases the script holds four opens, then three saves since /dev/zero is only
    // opened, then the save to kept.
    for (const PathCase& c : cases) script += "!_Open \"" + c.path.toUtf8() + "\"\n";
    for (const PathCase& c : cases) {
        if (c.path != "/dev/zero") script += "!_SaveAs \"" + c.path.toUtf8() + "\"\n";
    }
    // The document is still the one zorhost had: it saves where it may.
    script += "!_SaveAs \"" + kept.toUtf8() + "\"\n";
    const QString scriptPath = dir.path() + "/paths.txt";
    zhtest::WriteFile(scriptPath, script);
    const zhtest::RunResult r = zhtest::RunZorhost({"--no-plugin", "--script", scriptPath, "--exit-after-script"});
    ASSERT_TRUE(r.finished);
    // Joined so that the checks hold whichever stream carries a message.
    const QString all = r.out + r.err;
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_TRUE(all.contains("Open: \"" + c.path + "\" cannot be opened")) << all.toStdString();
        EXPECT_TRUE(all.contains("cannot open " + c.path + ": " + c.reason)) << all.toStdString();
        if (c.path != "/dev/zero") {
            EXPECT_TRUE(all.contains("SaveAs: cannot save to " + c.path + ": " + c.reason)) << all.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo(dir.path() + "/folder.zh3dm").isDir());
    EXPECT_TRUE(QFileInfo(dir.path() + "/broken.zh3dm").isSymLink());
    // exists() follows links, so this names the target itself: it would be there had _SaveAs
    // written through broken.zh3dm.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/absent.zh3dm"));
    // This save is the script's last line, so the file also shows that the refusals before it did
    // not stop the script.
    EXPECT_TRUE(QFileInfo(kept).isFile());
}

}  // namespace
