#include "qtui/app/OrvaneSnapOptionsWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QPoint>
#include <QPointer>
#include <QVBoxLayout>

#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/ZorBoolCommandQAction.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

// A snap box toggles wherever it is clicked: on its text and on the empty
// space beside it too, which a list of narrow options invites.
class BigHitCheckBox : public ZorUiQt::ZorCheckButton {
public:
    BigHitCheckBox(const QString& text, QWidget* parent) : ZorUiQt::ZorCheckButton(text, parent) {}

protected:
    bool hitButton(const QPoint&) const override { return true; }
};

}  // namespace

OrvaneSnapOptionsWidget::OrvaneSnapOptionsWidget(const QList<QAction*>& snapActions, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    for (QAction* action : snapActions) {
        if (!action) {
            continue;
        }
        auto* box = new BigHitCheckBox(action->text(), this);
        box->setChecked(action->isChecked());
        // An unchanged state emits nothing, so the two never echo.
        connect(action, &QAction::toggled, box, &QAbstractButton::setChecked);
        connect(box, &QAbstractButton::toggled, action, &QAction::setChecked);
        layout->addWidget(box);
    }
    layout->addStretch();
}

OrvaneSnapOptionsWidget::OrvaneSnapOptionsWidget(const OrvaneUiActions& actions, QWidget* parent)
    : OrvaneSnapOptionsWidget(snapActionsOf(actions), parent)
{
}

QList<QCheckBox*> OrvaneSnapOptionsWidget::checkBoxes() const
{
    return findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QAction*> OrvaneSnapOptionsWidget::snapActionsOf(const OrvaneUiActions& actions)
{
    QList<QAction*> list;
    for (ZorBoolCommandQAction* action : actions.boolActions()) {
        if (action) {
            list.append(action);
        }
    }
    return list;
}
