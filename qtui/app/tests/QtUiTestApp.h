// The Qt application of the qtui tests, made the way the plug-in makes it
// (EnsureQtApplication) with a known plug-in folder and PATH.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The plug-in folder the tests run with (holds translations/orvane_de.qm).
QString TestPlugInFolder();
// PATH as it was before the application was made.
QByteArray PathBeforeApplication();
// Makes the application on first use.
void EnsureTestApp();

// Collects the Qt messages written while it lives.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    QStringList messages;
};
