// A main window for the floating-window tests: it tells its floating windows
// of its moves and resizes and of a reset, and lists them, as the
// workbench's main window does.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QRect>

#include "qtui/app/OrvaneFloatingWindow.h"

class FloatingTestParent : public QMainWindow, public OrvaneToolWidgetRegistry {
    Q_OBJECT
public:
    explicit FloatingTestParent(QWidget* parent = nullptr);
    ~FloatingTestParent() override;

    void registerToolWidget(QWidget* widget) override;
    void resetPositions() { emit resetToolWidgetPos(); }

    QList<QWidget*> toolWidgets;

signals:
    void windowMoved(QPoint pos);
    void windowGeometryChanged(QRect rect);
    void resetToolWidgetPos();

protected:
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};
