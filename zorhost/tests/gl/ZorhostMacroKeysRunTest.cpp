// Every macro of testing/macros/ played by zorhost under xvfb-run: no line
// of the command history (which zorhost also writes to its standard output)
// and no box text is a bare key. A line's own words are its text before
// ". Press Enter", before its first ": " (the item it echoes follows) or the
// whole line; they are a key when they are one identifier or hold a dotted
// key ("TensionTool.Point"). The host's own echo lines ("Command: ...",
// "Dialog: ...", "<box title>: answer OK") and the macro reader's
// ("file.zhm:12: ...") are the host's, not the plug-in's.
//
// Each macro starts on the demo model that holds every object it names
// before it opens another (all the demo models are written into the run's
// folder, so the files a macro opens are there too).
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"

namespace {

const char* const kZmkModels[] = {"--post-on-floor", "--strip-on-floor", "--box-corner", "--adapter-plates",
                                  "--blend-plates", "--blend-supports", "--flange-match", "--analysis-patches",
                                  "--flat-middle", "--profile-sweep", "--rib", "--flange", "--adapter",
                                  "--patches", "--construction", "--construction-features", "--kernel-periphery",
                                  "--periphery-ui", "--labels", "--hood-side", "--hood-side-facing", "--bump-plate", "--parametric-inputs",
                                  "--l-back-panel", "--l-split", "--roof-drop", "--roof-wall", "--fill-holes",
                                  "--leaning-back-box", "--nearly-upright-back-box"};

// The file a writer flag writes: "--post-on-floor" -> "post-on-floor.zh3dm".
QString ZmkFile(const char* flag) { return QString::fromLatin1(flag + 2) + ".zh3dm"; }

// The object names of the model.
std::set<std::string> ZmkNames(const QString& path)
{
    std::set<std::string> names;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(path.toStdU16String());
    if (!doc) return names;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        if (!object) continue;
        const ON_wString& name = object->Attributes().m_name;
        names.insert(QString::fromUtf16(name.Array(), name.Length()).toStdString());
    }
    return names;
}

// The names a macro picks or selects before it opens or starts another
// model.
std::set<std::string> ZmkNamed(const std::string& macro)
{
    std::set<std::string> named;
    std::istringstream in(macro);
    static const QRegularExpression item(QStringLiteral("^(pick|select)\\s+(\"([^\"]+)\"|(\\S+))"));
    for (std::string line; std::getline(in, line);) {
        const QString l = QString::fromStdString(line).trimmed();
        if (l.startsWith(QLatin1String("!_Open")) || l.startsWith(QLatin1String("!_New"))) break;
        const QRegularExpressionMatch m = item.match(l);
        if (m.hasMatch()) named.insert((m.captured(3).isEmpty() ? m.captured(4) : m.captured(3)).toStdString());
    }
    return named;
}

// The line's own words when they read as a key, else empty.
std::string ZmkKeyIn(const QString& line)
{
    // The host's echoes: a command, a dialog item, an answer to a box (its
    // title, then the button), the macro reader's messages.
    static const QRegularExpression hostEcho(
        QStringLiteral("^(Command|Dialog|zorhost): |^\\S+\\.zhm:[0-9]+: |^[^:]+: answer [A-Za-z]+$"));
    if (hostEcho.match(line).hasMatch()) return std::string();
    // A quoted file name (a model, a macro, an EDF file) is a name given,
    // never a key.
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\\.(zh3dm|zhm|edf|rmtl)\""));
    QString words = line;
    words.remove(quoted);
    const int press = words.indexOf(QLatin1String(". Press Enter"));
    if (press >= 0) {
        words = words.left(press);
    } else {
        const int colon = words.indexOf(QLatin1String(": "));
        if (colon >= 0) words = words.left(colon);
    }
    words = words.trimmed();
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.?$"));
    static const QRegularExpression dotted(QStringLiteral("\\b[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+\\b"));
    if (identifier.match(words).hasMatch() || dotted.match(words).hasMatch()) return words.toStdString();
    return std::string();
}

}  // namespace

TEST(ZorhostMacroKeys, NoLineOfAnyMacrosHistoryOrBoxIsABareKey)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    std::map<QString, std::set<std::string>> models;
    for (const char* flag : kZmkModels) {
        QProcess writer;
        writer.start(ZH_WRITE_DEMO, {flag, folder + "/" + ZmkFile(flag)});
        ASSERT_TRUE(writer.waitForFinished(120000) && writer.exitCode() == 0) << flag;
        models[ZmkFile(flag)] = ZmkNames(folder + "/" + ZmkFile(flag));
    }
    const std::filesystem::path macros(ZH_MACRO_DIR);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(macros)) {
        if (entry.path().extension() == ".zhm") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 40u);
    std::string faults;
    int lines = 0;
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::set<std::string> named = ZmkNamed(text.str());
        // The first model holding every name; post-on-floor when it names none.
        QString model = ZmkFile("--post-on-floor");
        for (const char* flag : kZmkModels) {
            const std::set<std::string>& names = models[ZmkFile(flag)];
            if (std::includes(names.begin(), names.end(), named.begin(), named.end())) {
                model = ZmkFile(flag);
                break;
            }
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("ZH_UUID_SEED", "52");
        env.insert("APPDATA", folder + "/appdata-" + QString::fromStdString(file.stem().string()));
        QDir().mkpath(env.value("APPDATA"));
        // The dialogs' own settings (a panel's place and width) of each macro
        // in its own folder: none sees what another macro or the person
        // running the tests left.
        env.insert("XDG_CONFIG_HOME", folder + "/config-" + QString::fromStdString(file.stem().string()));
        QDir().mkpath(env.value("XDG_CONFIG_HOME"));
        QProcess zorhost;
        zorhost.setProcessEnvironment(env);
        zorhost.setWorkingDirectory(folder);
        zorhost.start(ZH_ZORHOST_EXE, {"--script", QString::fromStdString(file.string()), "--exit-after-script",
                                       "--time-limit", "150", "--size", "1024x768", model});
        if (!zorhost.waitForFinished(200000)) {
            zorhost.kill();
            zorhost.waitForFinished();
            faults += file.filename().string() + ": zorhost did not end\n";
            continue;
        }
        const QString out = QString::fromUtf8(zorhost.readAllStandardOutput());
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            ++lines;
            const std::string key = ZmkKeyIn(line);
            if (!key.empty()) faults += file.filename().string() + " on " + model.toStdString() + ": \"" +
                                        line.toStdString() + "\" reads as the key \"" + key + "\"\n";
        }
    }
    EXPECT_GT(lines, 500);
    EXPECT_TRUE(faults.empty()) << faults;
}
