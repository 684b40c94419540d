// zorhost as a person or a script starts it: options, exit codes, scripts,
// the plug-in and the model, and the environment.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <QFile>
#include <QFileDevice>
#include <QRegularExpression>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

#include "TestSupport.h"

namespace {

// Path of the one test plug-in that is meant to load. It brings the commands ZhTestHello and
// ZhTestAsk and puts a block holding "test block" into saved models. The other zh_test_plugin_*
// libraries are expected to fail.
QString Good() { return zhtest::PlugInPath("zh_test_plugin"); }

// Writes text to a file in dir and returns its full path, so a call can stand right inside an
// argument list: the file is there before zorhost starts. It serves for models as well as scripts.
// The file lasts only as long as dir, and tests that reuse a name such as save.txt count on the
// new text replacing the old.
QString ProcessWriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.path() + "/" + name;
    zhtest::WriteFile(path, text);
    return path;
}

}  // namespace

TEST(ZorhostProcess, BadOptionsExitWithTwo)
{
    QTemporaryDir dir;
    // Each list is wrong in one way only, so a failure points at one check. The .bmp case uses a
    // folder that exists, which leaves the file type as the reason for refusal; the last case ends
    // where --script expects its value.
    const QList<QStringList> cases = {
        {"--size", "12x12", "--no-plugin"},
        {"--size", "wide", "--no-plugin"},
        {"--no-plugin", "--screenshot", "/nonexistent-folder-of-zorhost/a.png"},
        {"--no-plugin", "--screenshot", dir.path() + "/a.bmp"},
        {"--no-plugin", "--frobnicate"},
        {"--no-plugin", "--script"},
    };
    for (const QStringList& args : cases) {
        const zhtest::RunResult r = zhtest::RunZorhost(args);
        // ASSERT leaves the whole test, since the exit code of a run that never finished means
        // nothing; the EXPECTs below let the remaining cases go on.
        ASSERT_TRUE(r.finished) << args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << r.err.toStdString();
    }
}

TEST(ZorhostProcess, ListsThePlugInsCommandsWithTheirIds)
{
    const zhtest::RunResult r = zhtest::RunZorhost({"--plugin", Good(), "--list-commands"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The plug-in's id is compared in full, so it has to stay the same from run to run. For the
    // built-in Open only the form is checked: 32 hex digits and 4 hyphens make the 36 characters,
    // and MultilineOption lets ^ and $ match at each line of the output.
    EXPECT_TRUE(r.out.contains("ZhTestHello 0b1e7c1a-43a5-4c7e-8a0f-6a1d2c3b4e01")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression("^Open [0-9a-f-]{36}$", QRegularExpression::MultilineOption)));
}

TEST(ZorhostProcess, APlugInThatCannotLoadIsReportedAndZorhostRunsWithoutIt)
{
    QTemporaryDir dir;
    const QString text = ProcessWriteScript(dir, "text.so", "no library\n");
    struct Case {
        QStringList args;
        // Value for ZH_TEST_PLUGIN_LOAD; empty leaves the variable as the test inherited it.
        QByteArray loadMode;
        const char* message;
    };
    // The first five fail because of the file that is named. The last two name the good plug-in
    // and make its loading fail through the environment, once with "0" and once with "throw", and
    // both must end in the same message.
    const QList<Case> cases = {
        {{"--plugin", dir.path() + "/absent.so"}, {}, "not found"},
        {{"--plugin", text}, {}, "cannot be loaded"},
        {{"--plugin", zhtest::PlugInPath("zh_test_plugin_other_sdk")}, {}, "another SDK"},
        {{"--plugin", zhtest::PlugInPath("zh_test_plugin_no_name")}, {}, "lacks the export"},
        {{"--plugin", zhtest::PlugInPath("zh_test_plugin_unregistered")}, {}, "no plug-in object"},
        {{"--plugin", Good()}, "0", "failed to load"},
        {{"--plugin", Good()}, "throw", "failed to load"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so a load mode set for one run does not reach the next.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!c.loadMode.isEmpty()) env.insert("ZH_TEST_PLUGIN_LOAD", QString::fromLatin1(c.loadMode));
        const zhtest::RunResult r = zhtest::RunZorhost(c.args + QStringList{"--list-commands"}, env);
        ASSERT_TRUE(r.finished);
        // Code 1 although the command list is printed: the run went on but something failed. Code
        // 2 is kept for bad options.
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("runs without it")) << r.err.toStdString();
        // The host's own commands are there all the same.
        EXPECT_TRUE(r.out.contains("SaveAs ")) << c.message;
        EXPECT_FALSE(r.out.contains("ZhTestHello")) << c.message;
    }
}

TEST(ZorhostProcess, AScriptRunsAndExitsWithItsResult)
{
    QTemporaryDir dir;
    const QString model = dir.path() + "/saved model.zh3dm";
    // The first line ends in CR LF and the others in LF, and both must be read. The path is quoted
    // because the file name holds a space.
    const QString ok = ProcessWriteScript(dir, "ok.txt",
                                   "# a comment\r\n!_SaveAs \"" + model.toUtf8() + "\"\nZhTestHello\n");
    // A script line that is a command name without a mark is an item nobody
    // takes at the top level: it is reported and the script fails.
    zhtest::RunResult r = zhtest::RunZorhost({"--plugin", Good(), "--script", ok, "--exit-after-script"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // The save stands before the failing line, and its result remains: a failed script does not
    // undo the commands that already ran.
    EXPECT_TRUE(QFile::exists(model));

    // Either mark is enough to start a command: the first line has only "!", the second only "_".
    // The model exists from the run before, so this also saves over an existing file without a
    // question.
    const QString good = ProcessWriteScript(dir, "good.txt", "!ZhTestHello\n_SaveAs \"" + model.toUtf8() + "\"\n");
    r = zhtest::RunZorhost({"--plugin", Good(), "--script", good, "--exit-after-script"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

    // A missing script, and binary lines (refused with their line number).
    r = zhtest::RunZorhost({"--no-plugin", "--script", dir.path() + "/absent.txt", "--exit-after-script"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("cannot be read")) << r.err.toStdString();
    const QString binary = ProcessWriteScript(dir, "binary.txt", QByteArray("!_New\nbad\x01\x02line\n\xff\xfe\n", 18));
    r = zhtest::RunZorhost({"--no-plugin", "--script", binary, "--exit-after-script"});
    EXPECT_EQ(r.exitCode, 1);
    // Both streams are searched together, so the test does not fix which of them carries the
    // message.
    const QString all = r.out + r.err;
    EXPECT_TRUE(all.contains("binary.txt:2")) << all.toStdString();
}

TEST(ZorhostProcess, SavedModelsReopenIdenticallyAndWithoutThePlugInTheBlockIsKeptAsBytes)
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/a.zh3dm";
    const QString b = dir.path() + "/b.zh3dm";
    const QString c = dir.path() + "/c.zh3dm";
    // Each call rewrites the same save.txt, which works because one run is over before the next
    // script is written.
    auto saveAs = [&](const QString& to) {
        return ProcessWriteScript(dir, "save.txt", "!_SaveAs \"" + to.toUtf8() + "\"\n");
    };
    // The chain is new document to a, a to b, b to c. The last step runs without the plug-in, so
    // zorhost has to carry a block that it cannot interpret.
    zhtest::RunResult r = zhtest::RunZorhost({"--plugin", Good(), "--script", saveAs(a), "--exit-after-script"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = zhtest::RunZorhost({"--plugin", Good(), "--script", saveAs(b), "--exit-after-script", a});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = zhtest::RunZorhost({"--no-plugin", "--script", saveAs(c), "--exit-after-script", b});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray bytesA = zhtest::ReadFile(a);
    // Without this the comparisons could pass on files that all lack the block. Equal bytes also
    // mean that a save may not write anything that changes between runs, such as the time or the
    // file's own path.
    ASSERT_TRUE(bytesA.contains("test block"));
    EXPECT_EQ(bytesA, zhtest::ReadFile(b));
    EXPECT_EQ(bytesA, zhtest::ReadFile(c));
}

// "_Exit" closes zorhost as its close button does: asked by a script, the
// run ends without --exit-after-script.
TEST(ZorhostProcess, TheExitCommandEndsTheRun)
{
    QTemporaryDir dir;
    const QString exits = ProcessWriteScript(dir, "exit.txt", "!_New\n!_Exit\n");
    // The limit is only a net: if _Exit did not end the run, it would stop after 30 seconds with
    // code 1 and the message that is ruled out below.
    const zhtest::RunResult r = zhtest::RunZorhost({"--no-plugin", "--script", exits, "--time-limit", "30"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("time limit")) << r.err.toStdString();
}

TEST(ZorhostProcess, AModelThatCannotBeOpenedIsReported)
{
    QTemporaryDir dir;
    const QString text = ProcessWriteScript(dir, "text.zh3dm", "just text\n");
    for (const QString& model : {text, dir.path() + "/absent.zh3dm"}) {
        // There is no script here to end the run; --timing makes zorhost finish by itself, also
        // when the model fails to open.
        const zhtest::RunResult r = zhtest::RunZorhost({"--no-plugin", "--timing", model});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("cannot be opened")) << r.err.toStdString();
    }
}

TEST(ZorhostProcess, ADamagedOrTruncatedModelIsRefusedAndSaysWhatItLacks)
{
    QTemporaryDir dir;
    const QString good = dir.path() + "/good.zh3dm";
    zhtest::RunResult r = zhtest::RunZorhost(
        {"--plugin", Good(), "--script", ProcessWriteScript(dir, "save.txt", "!_SaveAs \"" + good.toUtf8() + "\"\n"),
         "--exit-after-script"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray bytes = zhtest::ReadFile(good);
    // indexOf gives -1 when the text is absent, so the check below covers a missing block as well
    // as one that starts too early for the cuts from byte 20 on.
    const int block = bytes.indexOf("test block");
    ASSERT_GT(block, 20);

    // One byte changed inside the plug-in's block: the file does not read
    // whole, so the run keeps its new document, says what was lost and fails;
    // nothing writes over the damaged file.
    QByteArray damaged = bytes;
    // Turns the "s" of "test" (0x73) into "S" (0x53). The length stays the same, so a check of
    // sizes alone could not notice it. The change detaches damaged from bytes, which stays whole
    // for the cuts further down.
    damaged[block + 2] = static_cast<char>(damaged[block + 2] ^ 0x20);
    const QString damagedPath = ProcessWriteScript(dir, "damaged.zh3dm", damaged);
    r = zhtest::RunZorhost({"--plugin", Good(), "--script", ProcessWriteScript(dir, "save.txt", "!_Save\n"),
                            "--exit-after-script", damagedPath});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("damaged.zh3dm: plug-in data 1 damaged")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("cannot be opened; the document is left as it was")) << r.err.toStdString();
    // The script's _Save ran while the new document was open; the file on disk must still hold
    // exactly the damaged bytes.
    EXPECT_EQ(zhtest::ReadFile(damagedPath), damaged);

    // Cut at every tenth byte past the header: refused with what is missing,
    // never a crash.
    for (int cut = 20; cut < bytes.size(); cut += std::max(1, bytes.size() / 10)) {
        const QString path = ProcessWriteScript(dir, "cut.zh3dm", bytes.left(cut));
        r = zhtest::RunZorhost({"--plugin", Good(), "--timing", path});
        ASSERT_TRUE(r.finished) << cut;
        EXPECT_EQ(r.exitCode, 1) << cut << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("cut.zh3dm: file truncated")) << cut << ": " << r.err.toStdString();
    }
    // A header cut short is no document at all.
    r = zhtest::RunZorhost({"--plugin", Good(), "--timing", ProcessWriteScript(dir, "short.zh3dm", bytes.left(12))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("cannot be opened")) << r.err.toStdString();
}

TEST(ZorhostProcess, TimingPrintsEachStepAndTheFirstFrame)
{
    const zhtest::RunResult r = zhtest::RunZorhost({"--plugin", Good(), "--timing"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each step needs its own line of the form "timing dlopen 3.25"; the order of the lines is not
    // checked. dlopen and on_load are the reason for passing a plug-in.
    for (const char* step : {"qt_start", "dlopen", "on_load", "document_read", "first_frame"}) {
        EXPECT_TRUE(r.out.contains(QRegularExpression(QString("^timing %1 [0-9]+\\.[0-9]+$").arg(step),
                                                      QRegularExpression::MultilineOption)))
            << step << ": " << r.out.toStdString();
    }
}

TEST(ZorhostProcess, AScreenshotIsWrittenAtTheGivenSize)
{
    QTemporaryDir dir;
    const QString shot = dir.path() + "/shot.png";
    const zhtest::RunResult r = zhtest::RunZorhost({"--no-plugin", "--size", "640x480", "--screenshot", shot});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QImage image(shot);
    // A QImage is null when the file is missing or cannot be decoded, so this one check covers
    // both before the size is read.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 640);
    EXPECT_EQ(image.height(), 480);
}

TEST(ZorhostProcess, ScriptScreenshotsGoIntoTheFolderAsTheActiveView)
{
    QTemporaryDir dir;
    const QString script = dir.path() + "/shots.zhm";
    zhtest::WriteFile(script, "screenshot first\nscreenshot second\n");
    const zhtest::RunResult r = zhtest::RunZorhost({"--no-plugin", "--size", "640x480", "--screenshot-dir", dir.path(),
                                            "--script", script, "--exit-after-script"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* name : {"first", "second"}) {
        const QImage image(dir.path() + "/" + name + ".png");
        ASSERT_FALSE(image.isNull()) << name;
        // One of the four views: inside the window, not all of it.
        EXPECT_GT(image.width(), 64) << name;
        // A picture of the whole window would be exactly 640 by 480, as in the test above, so
        // strictly smaller values show that a single view was taken.
        EXPECT_LT(image.width(), 640) << name;
        EXPECT_LT(image.height(), 480) << name;
    }
    // Without a folder the item has no taker: the script fails.
    const zhtest::RunResult without = zhtest::RunZorhost({"--no-plugin", "--script", script, "--exit-after-script"});
    ASSERT_TRUE(without.finished);
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_TRUE(without.out.contains("shots.zhm:1: screenshot first: no screenshot folder")) << without.out.toStdString();
}

TEST(ZorhostProcess, ARunThatOutlivesItsTimeLimitEndsWithCodeOne)
{
    // Without a script or a screenshot zorhost would stay open.
    QElapsedTimer clock;
    // Started before the process, so the time includes zorhost's own start. The lower bound of
    // 1400 ms leaves 100 ms of slack under the limit of 1.5 seconds; there is no upper bound.
    clock.start();
    const zhtest::RunResult r = zhtest::RunZorhost({"--no-plugin", "--time-limit", "1.5"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("time limit of 1.5 seconds ran out")) << r.err.toStdString();
    EXPECT_GE(clock.elapsed(), 1400);
    // A run that ends in time keeps its own exit code.
    const zhtest::RunResult quick = zhtest::RunZorhost({"--no-plugin", "--time-limit", "60", "--timing"});
    ASSERT_TRUE(quick.finished);
    EXPECT_EQ(quick.exitCode, 0) << quick.err.toStdString();
}

TEST(ZorhostProcess, RunsWithoutAUsableConfigurationFolder)
{
    QTemporaryDir dir;
    const QString locked = dir.path() + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked));
    // Read and execute without write: the folder can be entered and listed, but nothing can be
    // created in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QList<QStringList> unset = {{"APPDATA", "XDG_CONFIG_HOME", "HOME"}, {"ZOR_SRC_DIR"}};
    // Three environments: 0 has no configuration variables at all, 1 points them to the locked
    // folder, 2 points ZOR_SRC_DIR to a subfolder that does not exist and cannot be made there. In
    // each the run must still succeed with code 0.
    for (int i = 0; i < 3; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (i == 0) {
            for (const char* v : {"APPDATA", "XDG_CONFIG_HOME", "HOME"}) env.remove(v);
        } else if (i == 1) {
            for (const char* v : {"APPDATA", "XDG_CONFIG_HOME", "HOME"}) env.insert(v, locked);
        } else {
            env.insert("ZOR_SRC_DIR", locked + "/trace");
        }
        const zhtest::RunResult r = zhtest::RunZorhost({"--plugin", Good(), "--timing"}, env);
        ASSERT_TRUE(r.finished) << i;
        EXPECT_EQ(r.exitCode, 0) << i << ": " << r.err.toStdString();
    }
    // Deleting entries from a folder takes the write right, so it is given back before dir is
    // destroyed and clears its contents.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ZorhostProcess, AScriptAnswersThePromptsOfItsCommandsAndRunsOutIntoCancel)
{
    QTemporaryDir dir;
    // The string item answers the first prompt, and its quotes keep "hi there" one answer. The
    // second ZhTestAsk is the last line, so its prompt has nothing left to read.
    const QString script = ProcessWriteScript(dir, "ask.txt", "!ZhTestAsk\nstring \"hi there\"\n!ZhTestAsk\n");
    // Qt's own options stay Qt's.
    const zhtest::RunResult r =
        zhtest::RunZorhost({"-platform", "offscreen", "--plugin", Good(), "--script", script, "--exit-after-script"});
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(r.out.contains("echo: hi there")) << r.out.toStdString();
    // The second prompt finds no more input: cancelled, and the script fails.
    EXPECT_TRUE(r.out.contains("ZhTestAsk cancelled")) << r.out.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.contains("No such plugin")) << r.err.toStdString();
}

// A file dialog a macro opens is the macro's to answer: its next item is no
// answer, so the dialog is cancelled and the macro stops, never waiting for
// a person.
TEST(ZorhostProcess, OpenWithoutANameIsCancelledByTheMacroInsteadOfWaitingForADialog)
{
    QTemporaryDir dir;
    // _SaveAs serves as a witness: it has no name either, so it would leave its own "no file name
    // given" line if the macro went on after the cancelled Open.
    const QString script = ProcessWriteScript(dir, "open.txt", "!_Open\n!_SaveAs\n");
    const zhtest::RunResult r = zhtest::RunZorhost({"--no-plugin", "--script", script, "--exit-after-script"});
    // A dialog that waited for a person would keep the run from finishing, so this line is part of
    // what is tested.
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(r.err.contains("file dialog \"Open\"")) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Open: no file name given; cancelled")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("SaveAs: no file name given")) << "the macro went on past the dialog";
    EXPECT_EQ(r.exitCode, 1);
}
