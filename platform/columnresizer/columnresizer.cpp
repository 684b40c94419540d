/*
 * Every wish to refresh the shared width goes through scheduleUpdate, which queues at most one
 * updateWidth for the next turn of the event loop. Registering a widget, the destruction of a
 * registered one and the events picked out by the filter all make that request, so a burst of them
 * costs one pass over the list. A direct call of updateWidth works at once and leaves an already
 * queued one to run as well.
 */
#include "platform/columnresizer/columnresizer.h"

#include <QEvent>
#include <QGridLayout>
#include <QTimer>

#include <algorithm>

ColumnResizer::ColumnResizer(QObject* parent) : QObject(parent) {}

void ColumnResizer::addWidget(QWidget* widget)
{
    if (!widget) return;
    for (const QPointer<QWidget>& w : m_widgets)
        if (w == widget) return;
    m_widgets.append(widget);
    // The QPointer of a dying widget already reads null when destroyed is emitted, so isNull is
    // the test that finds it.
    connect(widget, &QObject::destroyed, this, [this](QObject* gone) {
        m_widgets.erase(std::remove_if(m_widgets.begin(), m_widgets.end(),
                                       [gone](const QPointer<QWidget>& w) { return w.isNull() || w == gone; }),
                        m_widgets.end());
        scheduleUpdate();
    });
    watch(widget);
    // The widget holding it receives the layout requests when its text or
    // font changes the hint.
    if (widget->parentWidget()) watch(widget->parentWidget());
    scheduleUpdate();
}

void ColumnResizer::addWidgetsFromFormLayout(QFormLayout* layout, QFormLayout::ItemRole role)
{
    if (!layout) return;
    for (int row = 0; row < layout->rowCount(); ++row) {
        if (QLayoutItem* item = layout->itemAt(row, role)) addWidget(item->widget());
    }
}

void ColumnResizer::addWidgetsFromGridLayout(QGridLayout* layout, int column)
{
    if (!layout || column < 0 || column >= layout->columnCount()) return;
    for (int row = 0; row < layout->rowCount(); ++row) {
        if (QLayoutItem* item = layout->itemAtPosition(row, column)) addWidget(item->widget());
    }
}

void ColumnResizer::watch(QObject* object)
{
    for (const QPointer<QObject>& o : m_watched)
        if (o == object) return;
    m_watched.append(object);
    object->installEventFilter(this);
}

void ColumnResizer::scheduleUpdate()
{
    if (m_pending) return;
    m_pending = true;
    QTimer::singleShot(0, this, &ColumnResizer::updateWidth);
}

void ColumnResizer::updateWidth()
{
    // Cleared first, because setMinimumWidth below can resize a widget at once and the filter must
    // then be able to queue another pass.
    m_pending = false;
    int width = 0;
    for (const QPointer<QWidget>& w : m_widgets)
        if (w) width = std::max(width, w->sizeHint().width());
    m_width = width;
    // An unchanged minimum posts nothing, so this settles after one round.
    for (const QPointer<QWidget>& w : m_widgets)
        if (w) w->setMinimumWidth(width);
}

bool ColumnResizer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::Show:
        scheduleUpdate();
        break;
    default:
        break;
    }
    // The base answers false, so events are only observed and still reach their object.
    return QObject::eventFilter(watched, event);
}
