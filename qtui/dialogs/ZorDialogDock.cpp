#include "qtui/dialogs/ZorDialogDock.h"

#include <QDialog>
#include <QDockWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPoint>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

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
    auto* scroller = new QScrollArea(panel);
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
    m_panel = panel;
    return true;
}

void DialogDock::show(QSettings& settings)
{
    if (!m_panel) return;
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
    }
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
        const int width = m_panel->width();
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
