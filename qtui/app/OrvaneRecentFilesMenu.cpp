/*
 * Fills a menu from a shared recent-file list just before it is shown, and hands the chosen path
 * to the registry, which is held weakly and checked again at the click.
 */
#include "qtui/app/OrvaneRecentFilesMenu.h"

#include <QAction>
#include <QStringList>

#include "qtui/app/OrvaneUiActions.h"

namespace ZorUiQt {

OrvaneRecentFilesMenu::OrvaneRecentFilesMenu(const QString& title, OrvaneUiActions* actions, QWidget* parent)
    : QMenu(title, parent), m_actions(actions) {
    if (actions != nullptr) m_recentFiles = actions->recentFiles();
    connect(this, &QMenu::aboutToShow, this, &OrvaneRecentFilesMenu::updateFileList);
}

OrvaneRecentFilesMenu::~OrvaneRecentFilesMenu() = default;

void OrvaneRecentFilesMenu::updateFileList() {
    clear();
    if (!m_recentFiles) return;
    for (const QString& path : m_recentFiles->recentFiles()) {
        // The full path, neither numbered nor shortened.
        QAction* entry = addAction(path);
        // The lambda keeps its own copy of the path, since the entry outlives the loop's variable.
        connect(entry, &QAction::triggered, this, [this, path] { loadFile(path); });
    }
}

void OrvaneRecentFilesMenu::loadFile(QString filename) {
    if (OrvaneUiActions* actions = m_actions.data()) actions->openFile(filename);
}

}  // namespace ZorUiQt
