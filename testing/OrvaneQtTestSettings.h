// QSettings of a test process kept to a folder of its own.
//
// CTest runs the tests of one program as parallel processes; with a shared
// settings file one test's stored dialog state lands in the middle of
// another's, so each process writes to a temporary folder removed at exit.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

inline void UseProcessOwnSettingsFolder()
{
    static QTemporaryDir folder;
    static const bool once = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
        return true;
    }();
    (void)once;
}
