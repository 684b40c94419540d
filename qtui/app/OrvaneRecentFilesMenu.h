// The "Recent Files" submenu of the workbench's File menu: the host's most
// recently used files, rebuilt each time the menu opens, each entry showing
// the full path. Choosing one opens it through the action registry (which
// may first ask whether to save the current document).
#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>

#include <memory>

class OrvaneRecentFiles;
class OrvaneUiActions;

namespace ZorUiQt {

class OrvaneRecentFilesMenu : public QMenu {
    Q_OBJECT
public:
    // Takes the registry's recent-file source as it is now. A null registry
    // gives an always empty menu.
    OrvaneRecentFilesMenu(const QString& title, OrvaneUiActions* actions, QWidget* parent);
    ~OrvaneRecentFilesMenu() override;

private slots:
    void updateFileList();
    void loadFile(QString filename);

private:
    QPointer<OrvaneUiActions> m_actions;
    std::shared_ptr<OrvaneRecentFiles> m_recentFiles;
};

}  // namespace ZorUiQt
