// The Qt application of the qtui tests, made the way the plug-in makes it
// (EnsureQtApplication) with a known plug-in folder and PATH.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QEvent;

// The plug-in folder the tests run with (holds translations/orvane_de.qm).
QString TestPlugInFolder();
// PATH as it was before the application was made.
QByteArray PathBeforeApplication();
// Makes the application on first use.
void EnsureTestApp();

// Sets the host's language identifier (1031 German, 1033 English).
void SetHostLanguage(unsigned int id);

// Counts the language changes an installed translator announces.
class LanguageChangeCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override;
};

// Collects the Qt messages written while it lives.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    QStringList messages;
};
