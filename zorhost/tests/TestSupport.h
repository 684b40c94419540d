// Helpers of zorhost's tests: temporary folders, files, running zorhost.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace zhtest {

struct RunResult {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
};

// Runs zorhost with the arguments (offscreen), waiting at most 60 s.
RunResult RunZorhost(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

QString PlugInPath(const char* name);
// A copy of a test plug-in under a new name in the folder (a fresh library:
// dlopen of a new path constructs new objects).
QString CopyPlugIn(const char* name, const QString& folder, const QString& newName);

bool WriteFile(const QString& path, const QByteArray& bytes);

// What went wrong in a test's child process, a line each; Finish ends the
// child: with 0 when nothing did, else with 1 after printing the lines.
struct ChildReport {
    std::string text;
    void Check(bool ok, const std::string& what)
    {
        if (!ok) text += what + "\n";
    }
    [[noreturn]] void Finish() const;
};
QByteArray ReadFile(const QString& path);

}  // namespace zhtest
