// zorhost and the plug-in driven by macro files, as a test run or a new user
// drives them: each run is a zorhost process, once on the screen xvfb-run
// gives (the "xcb" platform) and once offscreen, and neither may wait for a
// person. A fillet that cannot be made (the ball of radius 5 rolling on the
// floor would touch the strip's plane below the narrow strip) posts its
// message: the macro ends at once with the message printed and the script
// failure's exit code, leaving the model as it was; answered by the macro,
// a refused preview lets it go on, a refused OK still ends it. Without a
// display the "xcb" runs fail; they never skip.
#include <gtest/gtest.h>

#include <algorithm>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/zh_document_file.h"
#include "ZorhostProcessRun.h"

namespace {

using zorhost_test::HostRun;
using zorhost_test::RunZorhost;
using zorhost_test::ReadFile;
using zorhost_test::WriteFile;

// The names of the document's objects as a saved file holds them.
std::vector<std::string> ObjectNames(const QString& path)
{
    std::vector<std::string> names;
    if (!zh::App::OpenDocumentFile(path.toStdU16String())) return {"(cannot be opened)"};
    for (const CRhinoObject* o : RhinoApp().ActiveDoc()->ObjectTable()) {
        if (!o->IsDeleted()) names.push_back(o->Attributes().Name().ToUtf8());
    }
    return names;
}

const QStringList kPlatforms = {"xcb", "offscreen"};

// The fillet asked between the floor and the strip.
const char* const kStripFillet =
    "!ZorFillet\n"
    "pick Floor face 0 at 0,-40,0\n"
    "enter\n"
    "pick Strip face 0 at 0,0,11\n"
    "enter\n";

class MacroRun : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_model = m_dir.path() + "/strip-on-floor.zh3dm";
        ASSERT_TRUE(zorhost_test::WriteDemoModel("--strip-on-floor", m_model));
        m_modelBytes = ReadFile(m_model);
        ASSERT_FALSE(m_modelBytes.isEmpty());
    }
    HostRun Play(const QByteArray& macro, const QString& model)
    {
        const QString script = m_dir.path() + "/run.zhm";
        EXPECT_TRUE(WriteFile(script, macro));
        return RunZorhost(GetParam(), m_dir.path(),
                          {"--script", script, "--exit-after-script", "--time-limit", "60", model});
    }

    QTemporaryDir m_dir;
    QString m_model;
    QByteArray m_modelBytes;
};

TEST_P(MacroRun, AFilletThatCannotBeMadeEndsTheMacroAtOnceWithItsMessage)
{
    const QString saved = m_dir.path() + "/after.zh3dm";
    const HostRun run = Play(QByteArray(kStripFillet) + "set Radius=5\ndialog OK\n!_SaveAs \"" + saved.toUtf8() + "\"\n",
                         m_model);
    EXPECT_EQ(run.code, 1) << run.output.toStdString();
    EXPECT_LT(run.seconds, 20.0) << run.output.toStdString();
    // The box's title and text, and why the macro stopped.
    EXPECT_TRUE(run.output.contains("error box \"")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("run.zhm:5: the box")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("time limit")) << run.output.toStdString();
    // Nothing after the box ran: no save, the model untouched.
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_EQ(ReadFile(m_model), m_modelBytes);
}

TEST_P(MacroRun, AnsweredTheBoxesTheMacroStillEndsAtTheRefusedOkAndTheModelHoldsNoFillet)
{
    const QString saved = m_dir.path() + "/after.zh3dm";
    // The preview after the second pick posts one message (why it failed,
    // not a second box that nothing was made), OK one more. Both answered:
    // the preview's refusal lets the macro go on to the OK, the OK's ends
    // it as a failed script, with the box's reason, before the save.
    const HostRun run = Play(QByteArray(kStripFillet) + "answer OK\nset Radius=5\ndialog OK\nanswer OK\n"
                                                    "!_SaveAs \"" + saved.toUtf8() + "\"\n!_Save\n",
                         m_model);
    EXPECT_EQ(run.code, 1) << run.output.toStdString();
    EXPECT_LT(run.seconds, 20.0);
    EXPECT_TRUE(run.output.contains(": answer OK")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("run.zhm:8: dialog OK: the build was refused (")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("Command: !_SaveAs")) << run.output.toStdString();
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_EQ(ReadFile(m_model), m_modelBytes);
    EXPECT_EQ(ObjectNames(m_model), (std::vector<std::string>{"Floor", "Strip"}));
}

TEST_P(MacroRun, ARefusedRadiusEndsTheMacroAtItsLineAndTheModelStaysAsItWas)
{
    // The demo's L, both faces picked: a radius below the dialog's range is
    // refused, and the OK and the save after it do not run; the dialog is
    // cancelled, nothing is built from the radius it had before.
    const QString model = m_dir.path() + "/l.zh3dm";
    ASSERT_TRUE(zorhost_test::WriteDemoModel("", model));
    const QByteArray modelBytes = ReadFile(model);
    for (const char* radius : {"0", "-1"}) {
        SCOPED_TRACE(radius);
        const QString saved = m_dir.path() + "/after.zh3dm";
        const HostRun run = Play(QByteArray("!ZorFillet\npick L face 0 at 15,10,0\nenter\npick L face 1 at 15,0,7.5\n"
                                            "enter\nset Radius=") +
                                     radius + "\ndialog OK\n!_SaveAs \"" + saved.toUtf8() + "\"\n",
                                 model);
        EXPECT_EQ(run.code, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString("run.zhm:6: set Radius=\"") + radius +
                                        "\": refused by the dialog; the macro stops and the dialog is cancelled"))
            << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("Dialog: dialog OK")) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("Command: !_SaveAs")) << run.output.toStdString();
        EXPECT_FALSE(QFile::exists(saved));
        EXPECT_EQ(ReadFile(model), modelBytes);
    }
}

TEST_P(MacroRun, ASupportTurnedAwayIsNamedInOneBoxAndTurningItBuildsTheFillet)
{
    // The hood and the side that crosses it, turned away: after the picks
    // the preview fails, and one box says why and which side to turn.
    const QString model = m_dir.path() + "/hood-side.zh3dm";
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--hood-side", model));
    const QByteArray picks =
        "!ZorFillet\nset Radius=4\npick Hood face 0 at 50,30,7.5\nenter\npick Side face 0 at 50,62,0\nenter\n";
    const HostRun refused = Play(picks, model);
    EXPECT_EQ(refused.code, 1) << refused.output.toStdString();
    // Each box is echoed on the command line and reported by zorhost.
    EXPECT_EQ(refused.output.count(QRegularExpression("^error box \"", QRegularExpression::MultilineOption)), 1)
        << refused.output.toStdString();
    EXPECT_TRUE(refused.output.contains("on the sides their normals point to")) << refused.output.toStdString();
    EXPECT_TRUE(refused.output.contains("Turn the side of the second support (Invert 2)")) << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains("could not be")) << refused.output.toStdString();
    // Answered and the side turned as the box says: built and saved.
    const QString saved = m_dir.path() + "/hood-fillet.zh3dm";
    const HostRun turned =
        Play(picks + "answer OK\nset OrientSurface2=true\ndialog OK\n!_SaveAs \"" + saved.toUtf8() + "\"\n", model);
    EXPECT_EQ(turned.code, 0) << turned.output.toStdString();
    EXPECT_EQ(ObjectNames(saved).size(), 3u) << turned.output.toStdString();
}

TEST_P(MacroRun, AFilletOnBothSidesOfACylinderLyingOnAPlaneIsBuiltWhereTheDialogKeepsOnePiece)
{
    // A cylinder lying on a plane: the fillet is two strips, one either
    // side, each contact on the cylinder one open line from end to end of the
    // closed face. The dialog keeps the fillet's piece nearest the pick, and
    // one strip alone would leave the cylinder untrimmed (such a line cuts
    // nothing off it): the run builds both. The preview says in one warning
    // box (answered) that the fillet is in two pieces; the OK builds it and
    // the save holds both supports and both strips.
    const QString model = m_dir.path() + "/cylinder-on-plane.zh3dm";
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--cylinder-on-plane", model));
    const QString saved = m_dir.path() + "/after.zh3dm";
    const HostRun run = Play(QByteArray("!ZorFillet\npick Plane face 0 at 0,20,0\nenter\npick Cylinder face 0 at 0,0,20\n"
                                        "enter\nanswer OK\nset Radius=2\nset Continuity=1\ndialog OK\n!_SaveAs \"") +
                                 saved.toUtf8() + "\"\n",
                             model);
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_EQ(run.output.count(QRegularExpression("^error box \"", QRegularExpression::MultilineOption)), 0)
        << run.output.toStdString();
    EXPECT_EQ(run.output.count(QRegularExpression("^warning box \"", QRegularExpression::MultilineOption)), 1)
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("The fillet consists of more than one separate piece."))
        << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("could not be trimmed along it")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("Command: !_SaveAs")) << run.output.toStdString();
    const std::vector<std::string> names = ObjectNames(saved);
    EXPECT_EQ(names.size(), 4u) << run.output.toStdString();
    EXPECT_NE(std::find(names.begin(), names.end(), "Plane"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Cylinder"), names.end());
}

TEST_P(MacroRun, TheDemoMacrosLinesAreEchoedAsTypedOnes)
{
    const QString model = m_dir.path() + "/post-on-floor.zh3dm";
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--post-on-floor", model));
    const QString macroPath = ZH_FILLET_MACRO;
    const QByteArray macro = ReadFile(macroPath);
    ASSERT_FALSE(macro.isEmpty());
    const HostRun run = Play(macro, model);
    // Headless the screenshots find no folder: the run fails, after every line.
    EXPECT_NE(run.code, -1);
    for (const QString& line : QString::fromUtf8(macro).split('\n')) {
        const QString l = line.trimmed();
        if (l.isEmpty() || l.startsWith('#') || l.startsWith("screenshot")) continue;
        if (l.startsWith('!') || l.startsWith('_')) {
            EXPECT_TRUE(run.output.contains("Command: " + l)) << l.toStdString() << "\n" << run.output.toStdString();
        } else {
            const QString word = l.section(' ', 0, 0);
            EXPECT_TRUE(run.output.contains(": " + word)) << l.toStdString();
        }
    }
}

TEST_P(MacroRun, AScriptThatIsAFolderFails)
{
    const HostRun run = RunZorhost(GetParam(), m_dir.path(),
                               {"--script", m_dir.path(), "--exit-after-script", "--time-limit", "60", m_model});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.output.contains("is a folder")) << run.output.toStdString();
}

TEST_P(MacroRun, TheTimeLimitSaysWhatItEndedIn)
{
    // No script: the window waits for a person until the limit.
    const HostRun run = RunZorhost(GetParam(), m_dir.path(), {"--time-limit", "2", m_model});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.output.contains("the time limit of 2 seconds ran out, waiting in no command"))
        << run.output.toStdString();
}

// The model cut at 10 %, 20 % ... 90 % of its length, as files beside it;
// their paths.
QStringList WriteCuts(const QString& folder, const QByteArray& model)
{
    QStringList cuts;
    for (int percent = 10; percent <= 90; percent += 10) {
        const QString path = folder + QString("/cut%1.zh3dm").arg(percent);
        EXPECT_TRUE(WriteFile(path, model.left(model.size() * percent / 100)));
        cuts << path;
    }
    return cuts;
}

TEST_P(MacroRun, ATruncatedModelLeavesTheOpenModelAndFailsTheScript)
{
    const QStringList cuts = WriteCuts(m_dir.path(), m_modelBytes);
    QByteArray macro;
    for (const QString& cut : cuts) macro += "!_-Open \"" + cut.toUtf8() + "\"\nanswer No\n";
    const QString kept = m_dir.path() + "/kept.zh3dm";
    macro += "!_SaveAs \"" + kept.toUtf8() + "\"\n";
    const HostRun run = Play(macro, m_model);
    const std::string out = run.output.toStdString();
    EXPECT_EQ(run.code, 1) << out;
    for (const QString& cut : cuts) {
        // The box names the file and what it lacks, in the history and on
        // the error output.
        EXPECT_TRUE(run.output.contains("The file \"" + cut + "\" does not read whole:")) << cut.toStdString() << out;
        EXPECT_TRUE(run.output.contains("\"" + cut + "\" does not read whole; the document is left as it was"))
            << cut.toStdString();
    }
    EXPECT_EQ(run.output.count("  file truncated: "), 2 * cuts.size()) << out;
    // The model it had is saved whole, and no file changed.
    EXPECT_EQ(ObjectNames(kept), (std::vector<std::string>{"Floor", "Strip"})) << out;
    EXPECT_EQ(ReadFile(m_model), m_modelBytes);
    for (const QString& cut : cuts) EXPECT_EQ(ReadFile(cut).size(), m_modelBytes.size() * (cuts.indexOf(cut) + 1) / 10);
}

TEST_P(MacroRun, ATruncatedModelUnansweredStopsTheMacro)
{
    const QString cut = WriteCuts(m_dir.path(), m_modelBytes)[4];
    const QString kept = m_dir.path() + "/kept.zh3dm";
    const HostRun run = Play("!_-Open \"" + cut.toUtf8() + "\"\n!_SaveAs \"" + kept.toUtf8() + "\"\n", m_model);
    EXPECT_EQ(run.code, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("warning box \"Open\" [Yes|No]")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("takes No and the macro stops")) << run.output.toStdString();
    EXPECT_FALSE(QFile::exists(kept));
}

TEST_P(MacroRun, WhatATruncatedModelHoldsOpensOnlyAsAnUnnamedDocument)
{
    const QString cut = WriteCuts(m_dir.path(), m_modelBytes)[8];
    const QByteArray cutBytes = ReadFile(cut);
    const QString part = m_dir.path() + "/part.zh3dm";
    // Save has no file to write to: the damaged file is never written over.
    const HostRun run = Play("!_-Open \"" + cut.toUtf8() + "\"\nanswer Yes\n!_Save\n!_SaveAs \"" + part.toUtf8() + "\"\n",
                             m_model);
    EXPECT_EQ(run.code, 1) << run.output.toStdString();  // the Save is cancelled
    EXPECT_TRUE(run.output.contains("is a new, unnamed document")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("Save: the document has no file name yet")) << run.output.toStdString();
    EXPECT_EQ(ReadFile(cut), cutBytes);
    const std::vector<std::string> names = ObjectNames(part);
    EXPECT_LT(names.size(), 2u) << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Platforms, MacroRun, ::testing::ValuesIn(kPlatforms),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

}  // namespace
