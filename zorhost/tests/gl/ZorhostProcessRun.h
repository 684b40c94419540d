// A zorhost process, as a test run or a new user starts it: the program run
// in a folder of its own on a Qt platform ("xcb" on the screen xvfb-run
// gives, or "offscreen"), with what it printed and its exit code; and the
// files it reads and writes.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zorhost_test {

struct HostRun {
    int code = -1;
    double seconds = 0;
    QString output;  // standard output and error
};

// zorhost (ZH_ZORHOST_EXE) with the arguments in the folder, its settings
// under the folder's config/; -1 as the code when it did not end within two
// minutes.
inline HostRun RunZorhost(const QString& platform, const QString& folder, const QStringList& args,
                          const QProcessEnvironment& extra = QProcessEnvironment())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", platform);
    env.insert("ZH_UUID_SEED", "52");
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert(extra);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(ZH_ZORHOST_EXE, args);
    HostRun run;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.seconds = clock.elapsed() / 1000.0;
    run.output = QString::fromUtf8(p.readAll());
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The model the demo writer (ZH_WRITE_DEMO) writes with the flag (none: the
// demo model) at the path; false when it does not.
inline bool WriteDemoModel(const QString& flag, const QString& path)
{
    QProcess writer;
    writer.start(ZH_WRITE_DEMO, flag.isEmpty() ? QStringList{path} : QStringList{flag, path});
    return writer.waitForFinished(60000) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
}

}  // namespace zorhost_test
