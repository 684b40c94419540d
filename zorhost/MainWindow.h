// zorhost's main window: the menu bar (File, View, then the plug-ins' menus
// as the host's menu bar model holds them), the view area and the command
// line. It is the host's main window: RhinoApp().MainWnd() names it.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <vector>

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

    // The viewport context menu for a right click at the global position:
    // the items of the plug-ins' context-menu extensions, for the context
    // "viewport on object" when objects are selected (with their ids), else
    // "viewport". Shown without blocking; null when no extension adds an item.
    QMenu* PopupViewContextMenu(const QPoint& globalPos);

signals:
    void MenuUsed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillMenu(QMenu* menu, HMENU model, HMENU root);

    QtInputDriver& m_driver;
    CommandLine* m_commandLine;
    QWidget* m_viewArea;
    QMenu* m_viewMenu;
    std::vector<QPointer<QMenu>> m_plugInMenus;
    QPointer<QMenu> m_contextMenu;
};

}  // namespace zorhost
