#include "qtui/dialogs/ZorDialogDock.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <utility>

namespace ZorUiQt {

namespace {

const char* const kFloating = "floating";
const char* const kLeft = "left";
const char* const kRight = "right";
// The width a docked panel leaves to the views at least: two views side by
// side at 200 pixels each, with their frames.
constexpr int kViewsRoom = 420;

// Whether the designer can reach the window: its title bar's start lies on
// a screen.
bool OnSomeScreen(const QRect& r) { return QGuiApplication::screenAt(r.topLeft() + QPoint(8, 8)) != nullptr; }

// The views take their new size at once when a panel comes or goes, not at
// the window's next layout pass: what follows at once (a pick at a pixel, a
// picture of a view, the next command's first frame) sees the views as the
// designer sees them.
void LayOutNow(QMainWindow* host)
{
    if (host != nullptr && host->layout() != nullptr) host->layout()->activate();
}

// The panel's scroller; its viewport keeps clear of tool windows that float
// over the panel's place.
class PanelScroller : public QScrollArea {
public:
    explicit PanelScroller(QWidget* parent) : QScrollArea(parent) {}
    void setClearance(const QMargins& clear) { setViewportMargins(clear); }
};

// Hides the panel when its dialog is hidden on its own (a command that ends
// hides its dialog and deletes it later): an empty panel would keep the
// views narrow until then.
class HiddenDialogWatcher : public QObject {
public:
    HiddenDialogWatcher(QDockWidget* panel, std::function<void()> gone) : QObject(panel), m_gone(std::move(gone)) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* dialog = qobject_cast<QWidget*>(watched);
        // Hidden itself, not with its panel.
        if (e->type() == QEvent::Hide && dialog != nullptr && dialog->isHidden()) m_gone();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_gone;
};

// Where the widget lies on the screen, through its window: a host window
// put into another (zorhost's inside the workbench) keeps a native handle
// whose own idea of its place is where it was as a window of its own.
QRect GlobalRect(const QWidget& w)
{
    const QWidget* window = w.window();
    return QRect(window->mapToGlobal(w.mapTo(window, QPoint(0, 0))), w.size());
}

// The room the panel's content gives up to the tool windows that float over
// the window holding the host (the workbench's tool bars): for each one that
// lies over the area, the side cut off that keeps most of the area.
QMargins ClearOfToolWindows(const QDockWidget& panel, const QRect& area)
{
    QMargins clear;
    const QWidget* host = panel.parentWidget();
    const QWidget* window = host != nullptr ? host->window() : nullptr;
    if (window == nullptr) return clear;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &panel || !w->isVisible() || w->windowType() != Qt::Tool || qobject_cast<const QDockWidget*>(w))
            continue;
        if (w->parentWidget() == nullptr || w->parentWidget()->window() != window) continue;
        const QRect inner = area.marginsRemoved(clear);
        const QRect over = w->frameGeometry();
        if (inner.isEmpty() || !over.intersects(inner)) continue;
        // The cut from each side that leaves the tool window outside, and the
        // area it costs.
        const long long w0 = inner.width(), h0 = inner.height();
        const int fromRight = inner.right() - over.left() + 1, fromLeft = over.right() - inner.left() + 1;
        const int fromBottom = inner.bottom() - over.top() + 1, fromTop = over.bottom() - inner.top() + 1;
        const long long cost[4] = {fromRight * h0, fromLeft * h0, fromBottom * w0, fromTop * w0};
        const int best = static_cast<int>(std::min_element(cost, cost + 4) - cost);
        if (best == 0) clear.setRight(clear.right() + fromRight);
        if (best == 1) clear.setLeft(clear.left() + fromLeft);
        if (best == 2) clear.setBottom(clear.bottom() + fromBottom);
        if (best == 3) clear.setTop(clear.top() + fromTop);
    }
    return clear;
}

}  // namespace

DialogDock::DialogDock(QDialog& dialog, QString settingsPrefix) : m_dialog(dialog), m_prefix(std::move(settingsPrefix)) {}

QMainWindow* DialogDock::hostWindowOf(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w != nullptr; w = w->parentWidget()) {
        if (auto* window = qobject_cast<QMainWindow*>(w)) return window;
    }
    return nullptr;
}

bool DialogDock::dock()
{
    if (m_panel) return true;
    if (m_tried) return false;
    m_tried = true;
    QMainWindow* host = hostWindowOf(&m_dialog);
    if (host == nullptr) return false;

    auto* panel = new QDockWidget(m_dialog.windowTitle(), host);
    panel->setObjectName(QStringLiteral("PanelOf") + m_dialog.objectName());
    // The dialog ends as its buttons say (OK, Cancel, Escape): the panel has
    // no close button of its own that would leave the command waiting.
    panel->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    panel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The dialog keeps its own height at the top of the panel; what the
    // panel has more stays empty below it.
    auto* holder = new QWidget(panel);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A window no more: the dialog is hidden until it is shown in the panel.
    m_dialog.setParent(holder, Qt::Widget);
    layout->addWidget(&m_dialog);
    layout->addStretch(1);
    // A dialog wider or taller than the room beside the views scrolls in its
    // panel rather than push the window past its size (the views would be
    // squeezed to nothing, the window's edge off the screen).
    // The scroller's margins (set when the panel shows) keep what it shows
    // clear of tool windows that float over the panel's place.
    auto* scroller = new PanelScroller(panel);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(holder);
    panel->setWidget(scroller);
    panel->hide();
    host->addDockWidget(Qt::RightDockWidgetArea, panel);
    panel->hide();
    // The panel goes with its dialog (the dialog factory deletes the dialog
    // once its command ends); its room goes back to the views at once.
    QObject::connect(&m_dialog, &QObject::destroyed, panel, [guarded = QPointer<QDockWidget>(panel)] {
        if (!guarded) return;
        if (guarded->isVisible()) {
            guarded->hide();
            LayOutNow(hostWindowOf(guarded.data()));
        }
        guarded->deleteLater();
    });
    QObject::connect(&m_dialog, &QWidget::windowTitleChanged, panel, &QWidget::setWindowTitle);
    m_dialog.installEventFilter(new HiddenDialogWatcher(panel, [guarded = QPointer<QDockWidget>(panel)] {
        if (!guarded || !guarded->isVisible()) return;
        guarded->hide();
        LayOutNow(hostWindowOf(guarded.data()));
    }));
    m_panel = panel;
    return true;
}

void DialogDock::show(QSettings& settings)
{
    if (!m_panel) return;
    // The room asked for without what tool windows took the last time.
    setClearance(QMargins());
    restore(settings);
    m_panel->show();
    m_panel->raise();
    QMainWindow* host = hostWindowOf(m_panel.data());
    // A docked panel comes back as wide as it was left (at first as wide as
    // its dialog asks), whatever width the side kept from another dialog's
    // panel shown there before.
    LayOutNow(host);
    if (host != nullptr && !m_panel->isFloating()) {
        bool stored = false;
        int width = settings.value(m_prefix + QStringLiteral("dockWidth")).toInt(&stored);
        // Never narrower than the dialog asks: a width left by the designer
        // only widens it.
        const int asked = m_panel->sizeHint().width();
        width = stored ? std::max(width, asked) : asked;
        // Two views side by side keep 200 pixels each; a wider dialog (the
        // explorer's many columns) scrolls in its panel.
        width = std::min(width, host->width() - kViewsRoom);
        width = std::max(width, m_panel->minimumSizeHint().width());
        host->resizeDocks({m_panel.data()}, {width}, Qt::Horizontal);
        LayOutNow(host);
        // Where tool windows float over the panel (the workbench's tool bars
        // over its side), the dialog keeps clear of them: the panel is wider
        // by what they cover, as far as the views keep their room. A wider
        // panel reaches further, so once more until nothing more is covered.
        QWidget* scroller = m_panel->widget();
        for (int pass = 0; pass < 3 && scroller != nullptr; ++pass) {
            const QMargins clear = ClearOfToolWindows(*m_panel, GlobalRect(*scroller));
            if (clear == m_clear) break;
            const int sides = m_clear.left() + m_clear.right();
            setClearance(clear);
            const int wider = std::min(m_panel->width() - sides + clear.left() + clear.right(),
                                       std::max(width, host->width() - kViewsRoom));
            host->resizeDocks({m_panel.data()}, {wider}, Qt::Horizontal);
            LayOutNow(host);
        }
    }
}

void DialogDock::setClearance(const QMargins& clear)
{
    m_clear = clear;
    if (auto* scroller = m_panel ? dynamic_cast<PanelScroller*>(m_panel->widget()) : nullptr)
        scroller->setClearance(clear);
}

void DialogDock::hide(QSettings& settings)
{
    if (!m_panel) return;
    store(settings);
    m_panel->hide();
    LayOutNow(hostWindowOf(m_panel.data()));
}

void DialogDock::store(QSettings& settings) const
{
    QMainWindow* host = hostWindowOf(m_panel.data());
    QString where = QString::fromLatin1(kRight);
    if (m_panel->isFloating())
        where = QString::fromLatin1(kFloating);
    else if (host != nullptr && host->dockWidgetArea(m_panel.data()) == Qt::LeftDockWidgetArea)
        where = QString::fromLatin1(kLeft);
    // An unchanged place writes nothing (the settings file is rewritten on
    // every change).
    const QString key = m_prefix + QStringLiteral("dock");
    if (settings.value(key).toString() != where) settings.setValue(key, where);
    if (where != QLatin1String(kFloating)) {
        // The dialog's own room: what tool windows took comes anew each time.
        const int width = m_panel->width() - m_clear.left() - m_clear.right();
        const QString widthKey = m_prefix + QStringLiteral("dockWidth");
        if (settings.value(widthKey).toInt() != width) settings.setValue(widthKey, width);
    }
    if (where == QLatin1String(kFloating)) {
        const QByteArray geometry = m_panel->saveGeometry();
        const QString geometryKey = m_prefix + QStringLiteral("dockGeometry");
        if (settings.value(geometryKey).toByteArray() != geometry) settings.setValue(geometryKey, geometry);
    }
}

void DialogDock::restore(QSettings& settings)
{
    QMainWindow* host = hostWindowOf(m_panel.data());
    if (host == nullptr) return;
    const QString where = settings.value(m_prefix + QStringLiteral("dock")).toString();
    if (where == QLatin1String(kFloating)) {
        m_panel->setFloating(true);
        const QByteArray geometry = settings.value(m_prefix + QStringLiteral("dockGeometry")).toByteArray();
        if (geometry.isEmpty() || !m_panel->restoreGeometry(geometry) || !OnSomeScreen(m_panel->frameGeometry())) {
            // Left off every screen (a screen since removed): beside the
            // host window's right edge, inside its screen.
            const QRect frame = host->frameGeometry();
            m_panel->move(frame.right() - m_panel->width(), frame.top());
        }
        return;
    }
    m_panel->setFloating(false);
    const Qt::DockWidgetArea area = where == QLatin1String(kLeft) ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea;
    if (host->dockWidgetArea(m_panel.data()) != area) host->addDockWidget(area, m_panel.data());
}

}  // namespace ZorUiQt
