/*
 * Reports the main window's moves and resizes as signals once the base class has handled the
 * event, and lists a tool widget once however often it registers.
 */
#include "FloatingTestParent.h"

#include <QMoveEvent>
#include <QResizeEvent>

FloatingTestParent::FloatingTestParent(QWidget* parent) : QMainWindow(parent) {}

FloatingTestParent::~FloatingTestParent() = default;

void FloatingTestParent::registerToolWidget(QWidget* widget)
{
    if (!toolWidgets.contains(widget)) {
        toolWidgets << widget;
    }
}

void FloatingTestParent::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    emit windowMoved(e->pos());
}

void FloatingTestParent::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    emit windowGeometryChanged(rect());
}
