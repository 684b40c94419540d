// zorhost with the real plug-in beside it (ZorPlugin.so in the same folder)
// and the demo model its writer makes: the commands listed, the document's
// plug-in block through save and open, a typed command whose tool is not
// there yet.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "TestSupport.h"

namespace {

QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.path() + "/" + name;
    zhtest::WriteFile(path, text);
    return path;
}

// Writes the demo model with the project's model writer.
bool WriteDemo(const QString& path)
{
    QProcess writer;
    writer.start(ZH_WRITE_DEMO, {path});
    return writer.waitForFinished(60000) && writer.exitCode() == 0 && QFile::exists(path);
}

std::uint32_t U32(const QByteArray& b, int at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// The chunks of a document file by type, each chunk whole (header, payload,
// trailer), in file order. Walked from the layout alone: a 20-byte file
// header, then chunks of a 24-byte header (marker, type, flags, 64-bit
// payload length, header check) and a 4-byte trailer.
std::multimap<std::uint32_t, QByteArray> Chunks(const QByteArray& file)
{
    std::multimap<std::uint32_t, QByteArray> out;
    int at = 20;
    while (at + 24 <= file.size()) {
        std::uint64_t length = 0;
        std::memcpy(&length, file.constData() + at + 12, 8);
        const int whole = 24 + static_cast<int>(length) + 4;
        if (length > static_cast<std::uint64_t>(file.size()) || at + whole > file.size()) {
            ADD_FAILURE() << "chunk past the end at " << at;
            break;
        }
        out.emplace(U32(file, at + 4), file.mid(at, whole));
        at += whole;
    }
    EXPECT_EQ(at, file.size()) << "bytes after the last chunk";
    return out;
}

constexpr std::uint32_t kPlugInDataChunk = 30;

QByteArray PlugInBlock(const QString& path)
{
    const std::multimap<std::uint32_t, QByteArray> chunks = Chunks(zhtest::ReadFile(path));
    EXPECT_EQ(chunks.count(kPlugInDataChunk), 1u) << path.toStdString();
    const auto found = chunks.find(kPlugInDataChunk);
    return found == chunks.end() ? QByteArray() : found->second;
}

// The commands zorhost lists whose names carry the plug-in's prefix.
int PlugInCommandCount(const QString& listing)
{
    int count = 0;
    for (const QString& line : listing.split('\n', Qt::SkipEmptyParts)) {
        count += QRegularExpression("^Zor\\S+ [0-9a-fA-F-]{36}$").match(line).hasMatch();
    }
    return count;
}

}  // namespace

TEST(OrvanePlugInProcess, LoadsFromBesideZorhostAndListsItsCommandsInEachMode)
{
    // No --plugin: zorhost takes ZorPlugin.so from its own folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("ORVANE_LIGHT");
    zhtest::RunResult r = zhtest::RunZorhost({"--list-commands"}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(PlugInCommandCount(r.out), 71) << r.out.toStdString();
    // The host's own commands are there too.
    EXPECT_TRUE(QRegularExpression("(^|\\n)Open [0-9a-fA-F-]{36}").match(r.out).hasMatch()) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression("(^|\\n)ZorFillet [0-9a-fA-F-]{36}")));

    env.insert("ORVANE_LIGHT", "1");
    r = zhtest::RunZorhost({"--list-commands"}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(PlugInCommandCount(r.out), 24) << r.out.toStdString();
}

TEST(OrvanePlugInProcess, TheLoadInZorhostStartsQtTheLauncherTheMenuAndTheModesFactory)
{
    for (const bool reduced : {false, true}) {
        QTemporaryDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The trace file is the value followed by the fixed name.
        env.insert("ZOR_SRC_DIR", dir.path() + "/");
        if (reduced) {
            env.insert("ORVANE_LIGHT", "1");
        } else {
            env.remove("ORVANE_LIGHT");
        }
        env.remove("START_ORVANE_UI");
        const zhtest::RunResult r = zhtest::RunZorhost({"--list-commands"}, env);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString trace = QString::fromUtf8(zhtest::ReadFile(dir.path() + "/_ZOR_TraceFile_R6.txt"));
        ASSERT_FALSE(trace.isEmpty());
        // zorhost's own QApplication is taken over, not a second one made.
        EXPECT_TRUE(trace.contains("Load step 3: ran: Qt application")) << trace.toStdString();
        EXPECT_TRUE(trace.contains("Load step 9: ran: command starter")) << trace.toStdString();
        EXPECT_TRUE(trace.contains("Load step 19: ran: option controller; plug-in menu inserted")) << trace.toStdString();
        // Every step leaves one line; all run but those waiting for the host
        // input services (14, and 24 in the full mode) and, in the reduced
        // mode, the dock bar's (26 and 27).
        for (int step = 1; step <= 27; ++step) {
            const QString line = QStringLiteral("Load step %1: ").arg(step);
            EXPECT_EQ(trace.count(line), 1) << step;
            if (step == 14 || (step == 24 && !reduced) || (reduced && step >= 26)) continue;
            EXPECT_TRUE(trace.contains(line + "ran: ")) << trace.toStdString();
        }
        EXPECT_TRUE(trace.contains("Load step 18: ran: radial-menu factory")) << trace.toStdString();
        EXPECT_TRUE(trace.contains(reduced ? "dialog factory UiDlgFactoryLiteQt" : "dialog factory UiDlgFactoryQt"))
            << trace.toStdString();
        EXPECT_FALSE(r.err.contains("QApplication")) << r.err.toStdString();
    }
}

// With "START_ORVANE_UI" set, the load report's step 24 lists the
// workbench auto-start among what it did, never as not installed; in the
// reduced mode the variable is ignored and step 24 does not name it.
TEST(OrvanePlugInProcess, TheLoadReportListsTheAutoStartAsDoneInFullMode)
{
    for (const bool reduced : {false, true}) {
        QTemporaryDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZOR_SRC_DIR", dir.path() + "/");
        env.insert("START_ORVANE_UI", "1");
        if (reduced) {
            env.insert("ORVANE_LIGHT", "1");
        } else {
            env.remove("ORVANE_LIGHT");
        }
        const zhtest::RunResult r = zhtest::RunZorhost({"--list-commands"}, env);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString trace = QString::fromUtf8(zhtest::ReadFile(dir.path() + "/_ZOR_TraceFile_R6.txt"));
        QString step24;
        for (const QString& line : trace.split('\n')) {
            if (line.startsWith("Load step 24: ")) step24 = line;
        }
        ASSERT_FALSE(step24.isEmpty()) << trace.toStdString();
        const int done = step24.indexOf("done: ");
        const int named = step24.indexOf("workbench auto-start");
        const int missing = step24.indexOf("not installed:");
        if (reduced) {
            EXPECT_EQ(named, -1) << step24.toStdString();
        } else {
            EXPECT_GE(done, 0) << step24.toStdString();
            EXPECT_GT(named, done) << step24.toStdString();
            EXPECT_TRUE(missing < 0 || named < missing) << step24.toStdString();
        }
    }
}

TEST(OrvanePlugInProcess, LoadsWithoutAUsableSettingsOrTraceFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file where a folder is expected: nothing can be made below it,
    // whoever runs the test.
    const QString blocker = dir.path() + "/blocker";
    ASSERT_TRUE(zhtest::WriteFile(blocker, "a file, not a folder\n"));
    const QString save = dir.path() + "/saved.zh3dm";
    const QString script = WriteScript(dir, "save.txt", "!_SaveAs \"" + save.toUtf8() + "\"\n");
    enum Case { unset, unwritable, unwritableTrace };
    for (const Case c : {unset, unwritable, unwritableTrace}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("ORVANE_LIGHT");
        env.remove("ZOR_SRC_DIR");
        for (const char* v : {"APPDATA", "XDG_CONFIG_HOME", "HOME"}) {
            if (c == unset) env.remove(v);
            if (c == unwritable) env.insert(v, blocker + "/" + v);
            if (c == unwritableTrace) env.insert(v, dir.path() + "/settings");
        }
        if (c == unwritableTrace) env.insert("ZOR_SRC_DIR", blocker + "/run");
        // The plug-in loads all the same, and the document is saved.
        zhtest::RunResult r = zhtest::RunZorhost({"--list-commands"}, env);
        ASSERT_TRUE(r.finished) << c;
        EXPECT_EQ(r.exitCode, 0) << c << ": " << r.err.toStdString();
        EXPECT_EQ(PlugInCommandCount(r.out), 71) << c;
        QFile::remove(save);
        r = zhtest::RunZorhost({"--script", script, "--exit-after-script"}, env);
        ASSERT_TRUE(r.finished) << c;
        EXPECT_EQ(r.exitCode, 0) << c << ": " << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(save)) << c;
        // Each says what is not kept.
        const char* told[] = {"no settings folder", "the options cannot be saved in " , "the trace file in ZOR_SRC_DIR cannot be written"};
        EXPECT_TRUE(r.err.contains(told[c])) << c << ": " << r.err.toStdString();
    }
}

TEST(OrvanePlugInProcess, TypedToolStartsItsCommandObject)
{
    // Every tool of the command table has its command object now: a typed
    // tool starts it (its prompt), and nothing says "not available yet".
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "convert.txt", "!ZorConvert\n");
    const zhtest::RunResult r = zhtest::RunZorhost({"--script", script, "--exit-after-script"});
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(r.out.contains("Command: !ZorConvert")) << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("not available yet")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Unknown command")) << r.out.toStdString();
}

TEST(OrvanePlugInProcess, TypedFilletStartsTheFilletTool)
{
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "fillet.txt", "!ZorFillet\ndialog Cancel\n");
    const zhtest::RunResult r = zhtest::RunZorhost({"--script", script, "--exit-after-script"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("not available yet")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Unknown command")) << r.out.toStdString();
}

TEST(OrvanePlugInProcess, TypedBlendStartsTheBlendTool)
{
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "blend.txt", "!ZorBlend\ndialog Cancel\n");
    const zhtest::RunResult r = zhtest::RunZorhost({"--script", script, "--exit-after-script"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("not available yet")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Unknown command")) << r.out.toStdString();
}

TEST(OrvanePlugInProcess, TheDemosPlugInBlockSurvivesSaveAndOpenAndSavesStayIdentical)
{
    QTemporaryDir dir;
    const QString demo = dir.path() + "/demo.zh3dm";
    ASSERT_TRUE(WriteDemo(demo));
    const QString a = dir.path() + "/a.zh3dm";
    const QString b = dir.path() + "/b.zh3dm";
    const QString c = dir.path() + "/c.zh3dm";
    auto saveAs = [&](const QString& to) {
        return WriteScript(dir, "save.txt", "!_SaveAs \"" + to.toUtf8() + "\"\n");
    };
    zhtest::RunResult r = zhtest::RunZorhost({"--script", saveAs(a), "--exit-after-script", demo});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    r = zhtest::RunZorhost({"--script", saveAs(b), "--exit-after-script", a});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();

    const QByteArray block = PlugInBlock(demo);
    ASSERT_GT(block.size(), 64);
    // The plug-in read the block and wrote it again, byte for byte.
    EXPECT_EQ(PlugInBlock(a), block);
    // Save, open, save: the same file.
    EXPECT_EQ(zhtest::ReadFile(a), zhtest::ReadFile(b));

    // Without the plug-in the block is kept as the bytes read.
    r = zhtest::RunZorhost({"--no-plugin", "--script", saveAs(c), "--exit-after-script", demo});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(PlugInBlock(c), block);
    // Everything else of the demo is kept as well: the objects, layers and views.
    const auto demoChunks = Chunks(zhtest::ReadFile(demo));
    const auto cChunks = Chunks(zhtest::ReadFile(c));
    for (std::uint32_t type : {10u, 12u, 13u, 20u}) {
        std::vector<QByteArray> x, y;
        for (auto [i, e] = demoChunks.equal_range(type); i != e; ++i) x.push_back(i->second);
        for (auto [i, e] = cChunks.equal_range(type); i != e; ++i) y.push_back(i->second);
        EXPECT_EQ(x, y) << "chunk type " << type;
    }
}

TEST(OrvanePlugInProcess, AnEmptyDocumentKeepsItsViewsAndGainsOnlyThePresetMaterialsOnItsFirstOpen)
{
    QTemporaryDir dir;
    const QString e1 = dir.path() + "/e1.zh3dm";
    const QString e2 = dir.path() + "/e2.zh3dm";
    const QString e3 = dir.path() + "/e3.zh3dm";
    auto saveAs = [&](const QString& to) {
        return WriteScript(dir, "save.txt", "!_SaveAs \"" + to.toUtf8() + "\"\n");
    };
    zhtest::RunResult r = zhtest::RunZorhost({"--script", saveAs(e1), "--exit-after-script"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = zhtest::RunZorhost({"--script", saveAs(e2), "--exit-after-script", e1});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = zhtest::RunZorhost({"--script", saveAs(e3), "--exit-after-script", e2});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const auto first = Chunks(zhtest::ReadFile(e1));
    const auto second = Chunks(zhtest::ReadFile(e2));
    constexpr std::uint32_t kMaterialChunk = 11;
    // Every chunk but the materials is written again byte for byte: the
    // views included.
    for (std::uint32_t type : {1u, 10u, 12u, 13u, 20u, 30u}) {
        std::vector<QByteArray> x, y;
        for (auto [i, e] = first.equal_range(type); i != e; ++i) x.push_back(i->second);
        for (auto [i, e] = second.equal_range(type); i != e; ++i) y.push_back(i->second);
        EXPECT_EQ(x, y) << "chunk type " << type;
    }
    EXPECT_EQ(first.count(13), 4u);
    // The plug-in's material manager adds its ten preset materials to every
    // opened document lacking them, and only to opened ones: a new document
    // is not opened, so the first save of an empty model has none, and the
    // file grows once, at its first open. From then on save, open, save is
    // the same file.
    EXPECT_EQ(first.count(kMaterialChunk), 0u);
    EXPECT_EQ(second.count(kMaterialChunk), 10u);
    const QByteArray grown = zhtest::ReadFile(e2);
    for (const char* name : {"Blue Metal", "Clay", "Lack 1", "Material 1", "Aluminium Matt", "Chrome", "Glass Red",
                             "Glass Intransparent", "Anthrazit ", "Plastic Black "}) {
        const QString text = QString::fromLatin1(name);
        const QByteArray wide(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        EXPECT_TRUE(grown.contains(wide)) << name;
    }
    EXPECT_EQ(grown, zhtest::ReadFile(e3));
}

// Escape at the first prompt of every command the plug-in registers, all in
// one macro on the demo model: no box is shown, no prompt ends in ".:" or
// asks for bare "Input", and the saved model holds the same objects, byte
// for byte, as the model saved without running any command.
TEST(OrvanePlugInProcess, EscapeAtEveryCommandsFirstPromptShowsNoBoxAndChangesNoObject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString model = dir.path() + "/model.zh3dm";
    ASSERT_TRUE(WriteDemo(model));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("ORVANE_LIGHT");
    env.remove("START_ORVANE_UI");
    env.insert("ZH_UUID_SEED", "11");
    env.insert("APPDATA", dir.path() + "/appdata");
    const zhtest::RunResult listed = zhtest::RunZorhost({"--list-commands"}, env);
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    QStringList commands;
    for (const QString& line : listed.out.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = QRegularExpression("^(Zor\\S+) [0-9a-fA-F-]{36}$").match(line);
        // The workbench takes the whole window: it is a place, not a command
        // with a prompt, and the commands after it would run inside it.
        if (m.hasMatch() && m.captured(1) != "ZorOrvane") commands << m.captured(1);
    }
    ASSERT_GE(commands.size(), 60) << listed.out.toStdString();

    const QString reference = dir.path() + "/reference.zh3dm";
    const QString saved = dir.path() + "/saved.zh3dm";
    // The model is saved after each escape, while a command that keeps its
    // dialog open for typed input is still running: what it shows then is
    // what the designer sees.
    QByteArray macro;
    for (int i = 0; i < commands.size(); ++i) {
        macro += "!" + commands[i].toUtf8() + "\n!\n";
        macro += "!_SaveAs \"" + dir.path().toUtf8() + "/after-" + QByteArray::number(i) + ".zh3dm\"\n";
    }
    macro += "!_SaveAs \"" + saved.toUtf8() + "\"\n";
    const QString escapes = WriteScript(dir, "escapes.zhm", macro);
    const QString plain = WriteScript(dir, "plain.zhm", "!_SaveAs \"" + reference.toUtf8() + "\"\n");
    const zhtest::RunResult base = zhtest::RunZorhost({"--script", plain, "--exit-after-script", model}, env);
    ASSERT_EQ(base.exitCode, 0) << base.err.toStdString();
    const zhtest::RunResult r = zhtest::RunZorhost({"--script", escapes, "--exit-after-script", model}, env);
    ASSERT_TRUE(r.finished);
    const QString all = r.out + "\n" + r.err;
    // A cancel after a command that asks nothing is dropped (and marks the
    // script failed); nothing else may.
    int prompts = 0;
    for (const QString& line : all.split('\n', Qt::SkipEmptyParts)) {
        EXPECT_FALSE(line.contains(QRegularExpression("box \""))) << line.toStdString();
        EXPECT_FALSE(line.contains("a prompt waits")) << line.toStdString();
        const QRegularExpressionMatch prompt = QRegularExpression("^(.*): !$").match(line);
        if (!prompt.hasMatch() || prompt.captured(1) == "Command") continue;
        const QString asked = prompt.captured(1);
        ++prompts;
        EXPECT_FALSE(asked.endsWith('.')) << line.toStdString();
        EXPECT_GE(asked.split(' ', Qt::SkipEmptyParts).size(), 3) << "a prompt of words: " << line.toStdString();
    }
    // Most commands ask for a pick first; those that open a dialog or act at
    // once have no prompt to escape.
    EXPECT_GE(prompts, 45) << all.toStdString();
    ASSERT_TRUE(QFile::exists(saved)) << all.toStdString();
    const auto objects = [](const QString& path) {
        constexpr std::uint32_t kObjectChunk = 20;
        const auto chunks = Chunks(zhtest::ReadFile(path));
        std::vector<QByteArray> out;
        for (auto [i, e] = chunks.equal_range(kObjectChunk); i != e; ++i) out.push_back(i->second);
        return out;
    };
    const std::vector<QByteArray> expected = objects(reference);
    EXPECT_FALSE(expected.empty());
    for (int i = 0; i < commands.size(); ++i) {
        const QString after = dir.path() + "/after-" + QString::number(i) + ".zh3dm";
        ASSERT_TRUE(QFile::exists(after)) << commands[i].toStdString();
        EXPECT_EQ(objects(after), expected) << "the objects after escaping " << commands[i].toStdString();
    }
    EXPECT_EQ(objects(saved), expected) << "the objects after every command was escaped";
}

// The host language reaches the plug-in from zorhost's option or from the
// profile's [Appearance] LanguageIdentifier: with the message files'
// language switch on, a German host asks in German; a profile entry that is
// no language identifier is reported and the host stays English. No
// catalogue is reported missing in either language.
TEST(OrvanePlugInProcess, TheHostLanguageComesFromTheOptionOrTheProfile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString model = dir.path() + "/model.zh3dm";
    ASSERT_TRUE(WriteDemo(model));
    const QString script = WriteScript(dir, "fillet.zhm", "!ZorFillet\n!\n");
    struct Case {
        const char* option;   // --language, or none
        const char* profile;  // the profile's entry, or none
        bool german;
        bool reported;
    };
    for (const Case& c : {Case{"1031", nullptr, true, false}, Case{"1033", nullptr, false, false},
                          Case{nullptr, "1031", true, false}, Case{"1033", "1031", false, false},
                          Case{nullptr, "Deutsch", false, true}, Case{nullptr, nullptr, false, false}}) {
        SCOPED_TRACE(std::string(c.option ? c.option : "-") + " / " + (c.profile ? c.profile : "-"));
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        if (c.profile) {
            ASSERT_TRUE(QDir(config.path()).mkpath("zorhost"));
            ASSERT_TRUE(zhtest::WriteFile(config.path() + "/zorhost/zorhost.ini",
                                          QByteArray("[Appearance]\nLanguageIdentifier=") + c.profile + "\n"));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("ORVANE_LIGHT");
        env.remove("START_ORVANE_UI");
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("APPDATA", config.path() + "/appdata");
        env.insert("ZOR_LOAD_L18N", "1");
        QStringList args = {"--script", script, "--exit-after-script", model};
        if (c.option) args = QStringList{"--language", c.option} + args;
        const zhtest::RunResult r = zhtest::RunZorhost(args, env);
        ASSERT_TRUE(r.finished);
        const QString all = r.out + "\n" + r.err;
        EXPECT_EQ(all.contains(QString::fromUtf8("Erste Fläche der Verrundung wählen")), c.german) << all.toStdString();
        EXPECT_EQ(all.contains("Select the first surface of the fillet"), !c.german) << all.toStdString();
        EXPECT_EQ(all.contains("is no language identifier"), c.reported) << all.toStdString();
        EXPECT_FALSE(all.contains("Could not load language file")) << all.toStdString();
    }
}
