#include "qtui/app/OrvaneWorkbenchToolbars.h"

#include <QAction>
#include <QBoxLayout>
#include <QPointF>
#include <QToolButton>

#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/ZorMoveHandleFloatingWindowWidget.h"
#include "qtui/widgets/ZorRightLeftClickToolButton.h"

namespace {

// The grip, then a button per command of the group in the group's order. A
// group the registry does not hold gives no buttons (its shared empty entry).
QBoxLayout* BuildWorkbenchToolbar(OrvaneFloatingToolbar& bar, OrvaneUiActions* actions, int group,
                                  const QPointF& offset, int mode)
{
    bar.setDefaultPosition(offset, mode);
    bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QBoxLayout* layout = bar.toolbarLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ZorUiQt::ZorMoveHandleFloatingWindowWidget(&bar));
    if (actions) {
        for (const auto& pair : actions->categoryMenu(group).actions) {
            layout->addWidget(new ZorUiQt::ZorRightLeftClickToolButton(pair.first, pair.second, &bar));
        }
    }
    return layout;
}

}  // namespace

OrvaneToolbarView::OrvaneToolbarView(OrvaneUiActions* actions, QWidget* parent)
    : OrvaneFloatingToolbar(QStringLiteral("OrvaneToolbarView"), parent)
{
    m_layout = BuildWorkbenchToolbar(*this, actions, kGroup, QPointF(-15, 230), TopRight);
    // The snapping pop-up opens at once on a press, as a menu button does.
    QAction* snapping = actions ? actions->getAction("snappingPopup") : nullptr;
    if (snapping) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(snapping);
        button->setPopupMode(QToolButton::InstantPopup);
        m_layout->addWidget(button);
    }
    resize(10, 10);
}

OrvaneToolbarAnalyses::OrvaneToolbarAnalyses(OrvaneUiActions* actions, QWidget* parent)
    : OrvaneFloatingToolbar(QStringLiteral("OrvaneToolbarAnalyses"), parent)
{
    m_layout = BuildWorkbenchToolbar(*this, actions, kGroup, QPointF(15, 230), TopLeft);
    resize(10, 10);
}
