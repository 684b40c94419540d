// A menu whose entries can be dragged out of it, onto a command drop frame
// or the radial-menu configurator, which read the dragged text as a UI
// command path. An entry may be dragged when its action carries the dynamic
// properties "DragEnabled" (bool, true) and "DragMimeData" (the text to
// drag); every other entry behaves as in a plain menu.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QString>

class QAction;

namespace ZorUiQt {

class ZorMenuDragable : public QMenu {
    Q_OBJECT
public:
    // Farther than this from the press (Euclidean, in pixels) starts a drag.
    static constexpr int kDragDistance = 10;
    // The size of the picture that follows the cursor.
    static constexpr int kDragPixmapSize = 50;

    explicit ZorMenuDragable(const QString& title, QWidget* parent = nullptr);

    // The press being followed: its position in menu coordinates ((0, 0)
    // for none) and the entry that was active then.
    QPoint pressPosition() const { return m_pressPosition; }
    QAction* pressedAction() const { return m_pressedAction; }

    // Drags the action's "DragMimeData" text out of the menu, which closes;
    // nothing for an action without such a text.
    void startDrag(QAction* action);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void clearPress();

    QPoint m_pressPosition;
    QAction* m_pressedAction = nullptr;
};

}  // namespace ZorUiQt
