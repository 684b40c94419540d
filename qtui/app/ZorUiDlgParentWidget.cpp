/*
 * Keeps one QWinWidget over the host's main window as parent for dialogs, building it on demand
 * and re-attaching its children when asked.
 */
#include "qtui/app/ZorUiDlgParentWidget.h"

#include <QIcon>
#include <QWidget>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/mfc/afxwin.h"
#include "platform/qtwin/qwinwidget.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/app/ZorQtResources.h"

namespace ZorUiQt {

UiDlgParentWidget& UiDlgParentWidget::instance()
{
    // Lives until the process ends, as the dialogs it parents may.
    static UiDlgParentWidget* holder = new UiDlgParentWidget;
    return *holder;
}

QWidget* UiDlgParentWidget::dialogParent()
{
    UiDlgParentWidget& self = instance();
    // The QPointer turns null once the widget is destroyed, so the next call builds a new one.
    if (self.m_parent) return self.m_parent;
    // Must come first: a QWidget cannot be constructed without a QApplication.
    EnsureQtApplication();
    EnsureOrvaneResources();
    CWnd* main = CWnd::FromHandle(RhinoApp().MainWnd());
    self.m_parent = new QWinWidget(main ? main->GetSafeHwnd() : nullptr);
    self.m_parent->setWindowIcon(QIcon(QStringLiteral(":/icons/ui/orvane_logo.svg")));
    return self.m_parent;
}

void UiDlgParentWidget::reparentChilds()
{
    QWidget* parent = m_parent;
    if (!parent) return;
    // A copy, because setParent below changes the parent's own child list during the loop.
    const QObjectList children = parent->children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget) continue;
        // Read before hiding and reparenting, which lose the visibility and reset the window
        // flags.
        const Qt::WindowFlags flags = widget->windowFlags();
        const bool visible = widget->isVisible();
        const QRect geometry = widget->geometry();
        widget->hide();
        widget->setParent(nullptr);
        widget->setParent(parent);
        widget->setWindowFlags(flags);
        if (visible) widget->show();
        // Set last, after the window has been recreated and shown.
        widget->setGeometry(geometry);
    }
}

}  // namespace ZorUiQt
