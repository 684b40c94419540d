/*
 * Stacks content under a title strip in one vertical layout, and keeps visibility and lock state
 * in the settings besides the place that the base class handles. Construction shows nothing; the
 * base class's queued readConfig() applies the stored state later, so content can be added first.
 * Closing from the strip only hides the window, and show and hide events are passed on through
 * visibleChanged.
 */
#include "qtui/app/OrvaneFloatingDialog.h"

#include <QHideEvent>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>

#include "qtui/app/OrvaneFloatingSettings.h"
#include "qtui/app/ZorMoveHandleFloatingWindowWidget.h"

OrvaneFloatingDialog::OrvaneFloatingDialog(const QString& title, const QString& objectName,
                                           const QPointF& defaultOffset, int defaultMode, QWidget* parent)
    : OrvaneFloatingWindow(objectName, parent)
{
    m_layout = new QVBoxLayout(this);
    setDefaultPosition(defaultOffset, defaultMode);
    // Makes this a top-level tool window without a system frame, so the handle's strip stands in
    // for the title bar.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);

    m_moveHandle = new ZorUiQt::ZorMoveHandleFloatingWindowWidget(title, this);
    m_moveHandle->showCloseButton();
    m_moveHandle->setLocked(false);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_moveHandle);
    connect(m_moveHandle, &ZorUiQt::ZorMoveHandleWidget::closeClicked, this, &QWidget::hide);
}

OrvaneFloatingDialog::~OrvaneFloatingDialog() = default;

void OrvaneFloatingDialog::addContentWidget(QWidget* widget)
{
    if (!widget) {
        return;
    }
    m_layout->addWidget(widget);
    // Asks for less than the layout's minimum, which holds a top-level window at the smallest size
    // that fits its content.
    resize(1, 1);
}

void OrvaneFloatingDialog::addContentLayout(QLayout* layout)
{
    if (!layout) {
        return;
    }
    m_layout->addLayout(layout);
    resize(1, 1);
}

QString OrvaneFloatingDialog::settingsPrefix() const
{
    return QStringLiteral("dialogs/") + objectName() + QLatin1Char('/');
}

void OrvaneFloatingDialog::readConfig()
{
    if (objectName().isEmpty()) {
        return;
    }
    QSettings settings;
    const QString prefix = settingsPrefix();
    const QVariant visible = settings.value(prefix + QStringLiteral("visible"));
    const QVariant locked = settings.value(prefix + QStringLiteral("locked"));
    // The place is applied before the visibility, so a window shown below already has its stored
    // offset and mode when showEvent() queues the placement.
    readStoredPosition(settings, prefix);
    bool flag = false;
    if (OrvaneFloatingSettings::readBool(visible, &flag)) {
        setVisible(flag);
    }
    if (OrvaneFloatingSettings::readBool(locked, &flag)) {
        m_moveHandle->setLocked(flag);
    }
}

void OrvaneFloatingDialog::writeConfig()
{
    if (objectName().isEmpty()) {
        return;
    }
    QSettings settings;
    const QString prefix = settingsPrefix();
    writeStoredPosition(settings, prefix);
    OrvaneFloatingSettings::writeValue(settings, prefix + QStringLiteral("visible"), isVisible());
    OrvaneFloatingSettings::writeValue(settings, prefix + QStringLiteral("locked"), m_moveHandle->isLocked());
}

void OrvaneFloatingDialog::showEvent(QShowEvent* e)
{
    OrvaneFloatingWindow::showEvent(e);
    emit visibleChanged(true);
}

void OrvaneFloatingDialog::hideEvent(QHideEvent* e)
{
    OrvaneFloatingWindow::hideEvent(e);
    emit visibleChanged(false);
}
