// The grip of a floating window or floating tool bar: dragging it moves its
// window, its context menu offers the window's position entries, and where a
// drag ends decides how the window follows the main window afterwards
// (fully inside: relative to it; partly outside: not at all).
#pragma once

#include "qtui/widgets/ZorMoveHandleWidget.h"

class OrvaneFloatingWindow;

namespace ZorUiQt {

class ZorMoveHandleFloatingWindowWidget : public ZorMoveHandleWidget {
    Q_OBJECT
public:
    ZorMoveHandleFloatingWindowWidget(const QString& title, OrvaneFloatingWindow* owner);
    explicit ZorMoveHandleFloatingWindowWidget(OrvaneFloatingWindow* owner);

    OrvaneFloatingWindow* owner() const { return m_owner; }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void moveFinished() override;

private:
    OrvaneFloatingWindow* m_owner;
};

}  // namespace ZorUiQt
