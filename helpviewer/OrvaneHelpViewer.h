// The stand-alone help viewer: the product's help collection read outside
// the host, in the same help window the plug-in opens.
#pragma once

#include <QLocale>
#include <QString>

class QTranslator;

// The viewer's whole run: application, translations, names, the help window
// shown on the page it opened itself, the event loop. Answers the loop's
// exit code, which is 0 once the window is closed.
int OrvaneHelpMain(int argc, char** argv);

// The folder of the running program, taken from the executable's real path
// (links resolved). Never the current folder: a program started by a bare
// name through PATH must not load Qt plug-ins planted where it was started.
// The first argument counts only where the system does not tell the
// executable and the argument holds a folder; otherwise the answer is empty.
QString ViewerProgramFolder(const char* firstArgument);

// Installs the catalogues "qt", "qt_help" and "orvane", in that order.
void LoadViewerTranslations(const QLocale& locale);
// One catalogue: installed in the application, which keeps it to the end,
// or the warning "Could not load language file:" with its name.
void InstallViewerTranslator(const QLocale& locale, const QString& name);
// Qt's translations folder first, then "translations" beside the program.
bool LoadViewerTranslationCatalog(QTranslator& translator, const QLocale& locale, const QString& name);

// The names the viewer's settings (the help window's geometry) are kept
// under, apart from the plug-in's.
QString ViewerOrganizationName();
QString ViewerApplicationName();
