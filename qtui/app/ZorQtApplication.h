// The Qt application inside the host: the one QApplication of the process,
// its library path, PATH, high-DPI attributes, names, style, style sheet,
// locale and translations, and the palette kept in step with the host's
// interface colours.
#pragma once

#include <memory>

#include <QByteArray>
#include <QColor>
#include <QLocale>
#include <QString>

#include "platform/host/document/rhinoSdkEventWatcher.h"

class QApplication;
class QTranslator;
class InitQtEventWatcherHolder;

// Re-applies the host colours when the host's settings change.
class ZorInitQtRhinoEventWatcher : public CRhinoEventWatcher {
public:
    explicit ZorInitQtRhinoEventWatcher(InitQtEventWatcherHolder* holder);
    // Unless the application's property "SyncronizeUiColorsWithRhino" is a
    // bool false: ApplyHostUiColors, then every widget is polished again so
    // open widgets take the new palette.
    // The host calls it whenever an application setting changes.
    void OnAppSettingsChanged() override;

private:
    InitQtEventWatcherHolder* m_holder;
};

// Owns at most one watcher; deleting the holder deletes it.
class InitQtEventWatcherHolder {
public:
    InitQtEventWatcherHolder();
    ~InitQtEventWatcherHolder();
    // Takes the watcher, deleting the one held before.
    void SetWatcher(ZorInitQtRhinoEventWatcher* watcher);
    ZorInitQtRhinoEventWatcher* Watcher() const { return m_watcher.get(); }
    // The process-wide holder, created on first use.
    static InitQtEventWatcherHolder& Instance();

private:
    std::unique_ptr<ZorInitQtRhinoEventWatcher> m_watcher;
};

// The whole start of Qt inside the host: EnsureQtApplication; a new watcher
// registered, enabled and held; the organisation and application names;
// the "Fusion" style; the normal style sheet; the locale and translations
// ("ZOR_LOAD_L18N" set: the host's language; unset: English (United States)
// and no translator at all); the host colours; Qt's pointer following the
// host's cursor; Qt's windows in the headless pictures of the screen.
void InitQtApplication(InitQtEventWatcherHolder& holder);
// CreateQtApplication the first time it runs in the process.
void EnsureQtApplication();
// Makes Qt's pointer follow the host's cursor, as the one cursor of Windows
// does: each position the host's cursor is set to (SetCursorPos, as a
// macro's mouse item or the host program's own tracking sets it) moves
// Qt's pointer there too, so that what opens at QCursor::pos() (a radial
// menu, a context menu) opens where the host's input happened. Part of
// InitQtApplication; nothing happens while no Qt GUI application exists.
void FollowHostCursorWithQtPointer();
// Makes the headless picture of the whole screen ("screenshot <name>
// screen") show the windows Qt has up (OrvaneScreenWindowsText: a radial
// menu, a tool dialog), where nothing else writes them; the workbench puts
// its own in place while it runs. Part of InitQtApplication.
void ShowQtWindowsInScreenPictures();
// Creates and prepares the application; null (changing nothing) when a
// QCoreApplication exists already, as in zorhost, which owns its own.
QApplication* CreateQtApplication();
// The application CreateQtApplication made, or null.
QApplication* CreatedQtApplication();

void ApplyNormalStyleSheet();
void LoadHostLanguageTranslations();
QLocale HostLanguageLocale();
void InstallTranslationCatalogue(const QLocale& locale, const QString& name);
bool LoadTranslationCatalogue(QTranslator& translator, const QLocale& locale, const QString& name);
void ApplyHostUiColors();

// The organisation name and domain set at the Qt start (the project's own).
QString OrvaneOrganizationName();
QString OrvaneOrganizationDomain();

// The Qt plug-in folder below the plug-in folder: "/qt_plugins" appended,
// backslashes turned into "/", then every "//" into "/".
QString QtPluginLibraryPath(const QString& plugInFolder);
// PATH with the plug-in folder (unchanged) appended after the list
// separator of this system (":" here); an empty PATH becomes the folder
// alone, since an empty entry would stand for the current folder.
QByteArray PathWithPlugInFolder(const QByteArray& path, const QString& plugInFolder);

// The host's interface colours ApplyHostUiColors copies: a window colour,
// a button face, a disabled button face, a text colour and a disabled text
// colour.
struct ZorHostUiColors {
    QColor window;
    QColor text;
    QColor button;
    QColor buttonDisabled;
    QColor textDisabled;
};
ZorHostUiColors ReadHostUiColors();
