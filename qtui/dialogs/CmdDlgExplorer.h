// The feature explorer: the objects the feature manager lists (name, type
// icon, edit marker, visibility, update marker) in the middle, the layer
// tree with colours and visibility in a dock on the left, and the parents and
// children of the chosen object in a dock on the right, with the layer and
// object operations in menus, context menus, buttons and keys. The dialog
// decides nothing: every list is a list parameter of the group
// "RynFeatureManager" and every act is written into a parameter of it; the
// controller rewrites the lists and the views redraw them.
//
// Its content is a main window (menu bar, central object tree, two docks),
// whose dock arrangement the dialog frame stores with its geometry. The
// docks may move between the side areas (the parents and children dock also
// to the top or bottom); the margins and the splitter follow.
#pragma once

#include <Qt>

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgExplorer;
}
class QMainWindow;

class CmdDlgExplorer : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgExplorer(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                   QWidget* parent);
    ~CmdDlgExplorer() override;

    QMainWindow* contentWindow() const { return m_window; }

private slots:
    // Parents and children stacked in a side area, side by side at the top
    // or bottom.
    void updateChildParentsOrientation(Qt::DockWidgetArea area);
    // A floating dock stacks them again.
    void childParentsDWfloating(bool floating);
    // The sending dock's content keeps a right margin unless it is docked on
    // the left.
    void updateDockWidgetLayout();
    // The central widget keeps a side margin where no dock is docked.
    void updateLayout();

private:
    Ui::CmdDlgExplorer* m_form;
    QMainWindow* m_window;
};
