// The snapping options of the workbench: one check box per snap action (the
// host's object snaps and the grid snap), shown in the snapping pop-up and in
// its floating window. The boxes and the actions are bound both ways, so
// every widget built over the same actions stays in step with the others
// and with the host.
#pragma once

#include <QList>
#include <QWidget>

class OrvaneUiActions;
class QAction;
class QCheckBox;

class OrvaneSnapOptionsWidget : public QWidget {
    Q_OBJECT
public:
    // One box per action, in order; null actions are left out. The
    // actions belong to the caller and must outlive the widget's use of
    // them (the workbench's registry owns them).
    OrvaneSnapOptionsWidget(const QList<QAction*>& snapActions, QWidget* parent);
    // The registry's boolean actions.
    OrvaneSnapOptionsWidget(const OrvaneUiActions& actions, QWidget* parent);

    // The boxes, in the order of the actions.
    QList<QCheckBox*> checkBoxes() const;

    // The registry's boolean actions without the empty slots.
    static QList<QAction*> snapActionsOf(const OrvaneUiActions& actions);
};
