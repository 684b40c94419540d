/*
 * Runs zorhost as a separate process and collects its outcome, with the plug-in copies, file
 * access and child exit that tests need around it.
 */
#include "TestSupport.h"

#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace zhtest {

RunResult RunZorhost(const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    QProcessEnvironment e = env;
    // Inserted into the copy last, so it replaces any platform the caller's environment names.
    e.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(e);
    p.start(QString::fromUtf8(ZH_ZORHOST_EXE), args);
    RunResult r;
    // A failed start returns the defaults: not finished, exit code -1, no output.
    if (!p.waitForStarted(10000)) return r;
    r.finished = p.waitForFinished(60000);
    if (!r.finished) p.kill();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString PlugInPath(const char* name)
{
    return QString::fromUtf8(ZH_TEST_PLUGIN_DIR) + "/" + QString::fromUtf8(name) + ".so";
}

QString CopyPlugIn(const char* name, const QString& folder, const QString& newName)
{
    const QString to = folder + "/" + newName;
    // QFile::copy does not overwrite, so an earlier copy must go first.
    QFile::remove(to);
    if (!QFile::copy(PlugInPath(name), to)) return QString();
    return to;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

// An unreadable file and an empty one both give an empty array.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

void ChildReport::Finish() const
{
    if (!text.empty()) {
        std::fprintf(stderr, "%s", text.c_str());
        // std::_Exit runs no static destructors or atexit handlers and may leave streams
        // unflushed, so the lines are flushed here.
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::_Exit(0);
}

}  // namespace zhtest
