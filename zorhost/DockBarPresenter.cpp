/*
 * Turns the dock-bar manager's calls into Qt dock widgets and Qt's events back into reports to
 * that manager. Creation makes a hidden dock, showing toggles it, and destruction drops it from
 * the map before deleting it. The way back carries no bar pointer: the id is read from a property
 * on the Qt object.
 */
#include "zorhost/DockBarPresenter.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QResizeEvent>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/qtwin/qwinwidget.h"

namespace zorhost {

namespace {
// Set on both the dock and its content, since the visibility report starts from one and the size
// report from the other.
const char* const kBarId = "zhDockBarId";

ON_UUID BarIdOf(const QObject* object) {
    return ON_UuidFromString(object->property(kBarId).toString().toLatin1().constData());
}
}  // namespace

DockBarPresenter::DockBarPresenter(QMainWindow* window) : QObject(window), m_window(window) {
    RhinoUiDockBarManager().SetPresenter(this);
}

DockBarPresenter::~DockBarPresenter() { RhinoUiDockBarManager().SetPresenter(nullptr); }

void DockBarPresenter::DockBarCreated(CRhinoUiDockBar& bar) {
    auto* dock = new QDockWidget(m_window);
    const int language = RhinoApp().AppSettings().AppearanceSettings().m_language_identifier;
    dock->setWindowTitle(QString::fromUtf16(bar.DockBarName(language)));
    char id[64] = {};
    ON_UuidToString(bar.DockBarID(), id);
    dock->setObjectName(QStringLiteral("DockBar_") + QString::fromLatin1(id));
    auto* content = new QWidget(dock);
    content->setProperty(kBarId, QString::fromLatin1(id));
    dock->setProperty(kBarId, QString::fromLatin1(id));
    dock->setWidget(content);
    zh::RegisterQtWindow(bar.GetSafeHwnd(), content);
    content->installEventFilter(this);
    m_window->addDockWidget(Qt::RightDockWidgetArea, dock);
    // Hidden before the signal is connected, so this first hide is not reported.
    dock->hide();
    connect(dock, &QDockWidget::visibilityChanged, this, [this, dock](bool) {
        // The user closed or reopened the bar; a tabbed-away bar stays shown.
        RhinoUiDockBarManager().ReportVisibility(BarIdOf(dock), !dock->isHidden());
    });
    m_docks[&bar] = dock;
}

void DockBarPresenter::DockBarShown(CRhinoUiDockBar& bar, bool visible) {
    if (QDockWidget* dock = DockOf(bar)) {
        // A change made here also fires visibilityChanged, so the manager gets a report of it too.
        dock->setVisible(visible);
    }
}

void DockBarPresenter::DockBarDestroyed(CRhinoUiDockBar& bar) {
    auto it = m_docks.find(&bar);
    if (it == m_docks.end()) {
        return;
    }
    // The pointer is null if Qt has already deleted the dock, for instance along with the main
    // window.
    QPointer<QDockWidget> dock = it->second;
    // Erased before hide(), whose signal reaches the manager: a call back for this bar then finds
    // no dock.
    m_docks.erase(it);
    if (dock) {
        dock->hide();
        dock->deleteLater();
    }
}

QDockWidget* DockBarPresenter::DockOf(const CRhinoUiDockBar& bar) const {
    auto it = m_docks.find(&bar);
    return it == m_docks.end() ? nullptr : it->second.data();
}

bool DockBarPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        auto* widget = static_cast<QWidget*>(watched);
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        // Qt sizes are logical; adding 0.5 rounds to the nearest device pixel: 301 wide at ratio
        // 1.25 is 376.25, reported as 376.
        const double ratio = widget->devicePixelRatioF();
        RhinoUiDockBarManager().ReportClientSize(BarIdOf(watched), static_cast<int>(size.width() * ratio + 0.5),
                                                 static_cast<int>(size.height() * ratio + 0.5));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zorhost
