// zorhost's main window: the menu bar (File, View, then the plug-ins' menus
// as the host's menu bar model holds them), the view area and the command
// line. It is the host's main window: RhinoApp().MainWnd() names it.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <vector>

#include "platform/host/ui/zh_input.h"
#include "platform/win/win_menu.h"

class QMenu;

namespace zorhost {

class CommandLine;
class QtInputDriver;

class MainWindow : public QMainWindow, public zh::MenuPresenter {
    Q_OBJECT
public:
    MainWindow(QtInputDriver& driver, QWidget* parent = nullptr);
    ~MainWindow() override;

    CommandLine* Commands() const { return m_commandLine; }
    QWidget* ViewArea() const { return m_viewArea; }
    // The Qt menus shown for the plug-ins' menus, in bar order.
    const std::vector<QPointer<QMenu>>& PlugInMenus() const { return m_plugInMenus; }
    // Runs a host script from a menu (as typed; refused while a prompt waits).
    void RunMenuScript(const QString& script);

    void MenuBarChanged() override;
    // A popup menu of the host (a tool's context menu): a choice a macro's
    // "menu" item loaded answers it without showing it; otherwise it shows
    // as a Qt menu at the screen point until the person chooses or
    // dismisses it.
    bool TrackPopup(HMENU menu, int x, int y, UINT& chosen) override;
    bool LoadChoice(UINT id) override;

    // The viewport context menu for a right click at the global position:
    // the items of the plug-ins' context-menu extensions, for the context
    // "viewport on object" when objects are selected (with their ids), else
    // "viewport". Shown without blocking; null when no extension adds an item.
    QMenu* PopupViewContextMenu(const QPoint& globalPos);

    // Closing the window with unsaved changes asks whether to save them
    // first: Save (under the document's name, or one asked for), Discard, or
    // Cancel, which keeps the window open. Without a screen nobody could
    // answer, so the changes are discarded as a headless run expects. Tests
    // set their own answer (an empty function restores the default).
    enum class SaveAnswer { Save, Discard, Cancel };
    using SaveQuestion = std::function<SaveAnswer(const QString& documentName)>;
    void SetSaveQuestion(SaveQuestion question) { m_saveQuestion = std::move(question); }
    // Closes without the question: zorhost's own end after a script or a
    // screenshot.
    void CloseWithoutQuestion();

signals:
    void MenuUsed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillMenu(QMenu* menu, HMENU model, HMENU root);
    // False when the person keeps the window open (Cancel, or a save that
    // failed or was not given a name).
    bool SaveChangesBeforeClosing();

    QtInputDriver& m_driver;
    CommandLine* m_commandLine;
    QWidget* m_viewArea;
    QMenu* m_viewMenu;
    std::vector<QPointer<QMenu>> m_plugInMenus;
    QPointer<QMenu> m_contextMenu;
    SaveQuestion m_saveQuestion;
    bool m_closingWithoutQuestion = false;
    // Choices loaded by macros, each answering the next popup.
    zh::ScriptedMenuPresenter m_scriptedPopups;
    bool m_popupChoiceLoaded = false;
};

}  // namespace zorhost
