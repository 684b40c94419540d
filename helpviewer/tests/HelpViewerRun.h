// Runs the shipped help viewer as a process of its own, driven by the test
// driver loaded into it (tests/driver), and reads what the driver saw; and
// the collection's sources, read by the tests themselves.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace helpviewer_test {

struct ViewerRun {
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
    // The driver's "drv <what> <value>" lines, in order.
    QList<QPair<QString, QString>> said;

    QStringList All(const QString& what) const {
        QStringList values;
        for (const auto& line : said) {
            if (line.first == what) values << line.second;
        }
        return values;
    }
    QString Last(const QString& what) const {
        const QStringList values = All(what);
        return values.isEmpty() ? QString() : values.last();
    }
    // Ended by itself with 0, and the driver met nothing it waited for in vain.
    bool EndedCleanly() const {
        return finished && exitStatus == QProcess::NormalExit && exitCode == 0 && All(QStringLiteral("error")).isEmpty();
    }
    std::string Describe() const {
        return QStringLiteral("exit %1, status %2\n--- out\n%3--- err\n%4")
            .arg(exitCode)
            .arg(static_cast<int>(exitStatus))
            .arg(out, err.right(4000))
            .toStdString();
    }
};

struct ViewerStart {
    QString program = QStringLiteral(ORVANE_HELP_PROGRAM);
    // Started by a bare name found through PATH (the program's folder then
    // leads PATH), as a shell starts it; else by its full path.
    bool bareName = false;
    QString workingFolder;
    QString settingsFolder;  // XDG_CONFIG_HOME of the run
    QString platform = QStringLiteral("offscreen");
    QString locale = QStringLiteral("C.UTF-8");
    QMap<QString, QString> extraEnvironment;
    QStringList steps;
};

inline ViewerRun RunViewer(const ViewerStart& start) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), start.platform);
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ORVANE_HELP_DRIVER));
    env.insert(QStringLiteral("ORVANE_VIEWER_STEPS"), start.steps.join(QLatin1Char(';')));
    env.insert(QStringLiteral("LC_ALL"), start.locale);
    env.insert(QStringLiteral("LANG"), start.locale);
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"), QStringLiteral("0"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    if (!start.settingsFolder.isEmpty()) env.insert(QStringLiteral("XDG_CONFIG_HOME"), start.settingsFolder);
    for (auto it = start.extraEnvironment.cbegin(); it != start.extraEnvironment.cend(); ++it) {
        env.insert(it.key(), it.value());
    }
    QProcess process;
    if (!start.workingFolder.isEmpty()) process.setWorkingDirectory(start.workingFolder);
    QStringList arguments;
    if (start.bareName) {
        // env runs the name through PATH and hands the bare name on as the
        // program's first argument, as a shell does.
        const QFileInfo info(start.program);
        env.insert(QStringLiteral("PATH"), info.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("env"), {info.fileName()});
    } else {
        process.setProcessEnvironment(env);
        process.start(start.program, arguments);
    }
    ViewerRun run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    for (const QString& line : run.out.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("drv "))) continue;
        const QString rest = line.mid(4);
        run.said.append({rest.section(QLatin1Char(' '), 0, 0), rest.section(QLatin1Char(' '), 1)});
    }
    return run;
}

inline QString PageUrl(const QString& file) { return QStringLiteral("qthelp://orvane/doc/") + file; }

// The help project's table of contents and keywords, as the tests read them
// from its XML.
struct HelpProject {
    struct Entry {
        QString title;
        QString ref;
    };
    QList<Entry> toc;       // in document order
    QList<Entry> keywords;  // in document order
    QStringList pages;      // the HTML files
};

inline HelpProject ReadHelpProject() {
    HelpProject project;
    QFile file(QStringLiteral(ORVANE_HELP_SOURCES) + QStringLiteral("/orvane.qhp"));
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression section(QStringLiteral("<section\\s+title=\"([^\"]*)\"\\s+ref=\"([^\"]*)\""));
    for (auto it = section.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        project.toc.append({m.captured(1), m.captured(2)});
    }
    const QRegularExpression keyword(QStringLiteral("<keyword\\s+name=\"([^\"]*)\"\\s+ref=\"([^\"]*)\""));
    for (auto it = keyword.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        project.keywords.append({m.captured(1), m.captured(2)});
    }
    const QRegularExpression page(QStringLiteral("<file>([^<]*\\.html)</file>"));
    for (auto it = page.globalMatch(text); it.hasNext();) project.pages << it.next().captured(1);
    return project;
}

// A page's text as a reader sees it: the tags taken out, entities as one
// space, lower case.
inline QString PageText(const QString& page) {
    QFile file(QStringLiteral(ORVANE_HELP_SOURCES) + QLatin1Char('/') + page);
    file.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QRegularExpression(QStringLiteral("&[#A-Za-z0-9]+;")), QStringLiteral(" "));
    return text.toLower();
}

// A word of at least seven letters that stands on exactly one page, while no
// other page has a word beginning with its first five letters (the search
// matches the stems of words: "parameterisation" finds "parameterised"):
// the longest such (the first in alphabetical order among equals), with its
// page. Empty when none.
inline QPair<QString, QString> WordOnOnePage(const HelpProject& project) {
    QMap<QString, QString> texts;
    QMap<QString, QSet<QString>> pagesOfWord;
    for (const QString& page : project.pages) {
        texts[page] = PageText(page);
        for (auto it = QRegularExpression(QStringLiteral("[a-z]+")).globalMatch(texts[page]); it.hasNext();) {
            pagesOfWord[it.next().captured(0)].insert(page);
        }
    }
    QString best;
    QString bestPage;
    for (auto it = pagesOfWord.cbegin(); it != pagesOfWord.cend(); ++it) {
        const QString& word = it.key();
        if (word.size() < 7 || it.value().size() != 1) continue;
        const QString page = *it.value().cbegin();
        const QRegularExpression stem(QStringLiteral("\\b") + word.left(5));
        bool elsewhere = false;
        for (auto t = texts.cbegin(); t != texts.cend() && !elsewhere; ++t) {
            elsewhere = t.key() != page && t.value().contains(stem);
        }
        if (elsewhere) continue;
        if (word.size() > best.size() || (word.size() == best.size() && word < best)) {
            best = word;
            bestPage = page;
        }
    }
    return {best, bestPage};
}

}  // namespace helpviewer_test
