// The editable picture of one radial menu, shown by the options dialog. UI
// commands dragged from elsewhere (as their path in the drag's text) fill
// the slots of the command ring; an item dragged onto another slot swaps
// the two, an item dragged out of the ring empties its slot. The widget
// stores nothing: after each change it emits the whole list of slot paths,
// and its owner answers with setValue, which rebuilds the ring.
#pragma once

#include <QPair>
#include <QString>

#include <string>
#include <vector>

#include "qtui/app/ZorRadialMenu.h"

class QDrag;
class QDropEvent;
class QMimeData;

class ZorRadialMenuConfigurator : public ZorRadialMenu {
    Q_OBJECT
public:
    explicit ZorRadialMenuConfigurator(QWidget* parent = nullptr);
    ~ZorRadialMenuConfigurator() override;

    // One UI command path per slot, clockwise from 12 o'clock; "" is empty.
    const std::vector<std::string>& value() const { return m_value; }
    // The slot whose item is being dragged out of this widget, or (-1, -1).
    QPair<int, int> dragSource() const { return m_dragSource; }
    // True while the drag position is outside every ring or the widget.
    bool dragOutside() const { return m_dragOutside; }

    // Whether the slot's item takes the command the drag carries: a
    // registered path other than the one the slot already holds.
    static bool acceptsCommand(const ZorQPieAction* item, const QMimeData* mime);

signals:
    void valueChanged(std::vector<std::string> str);

public slots:
    void setValue(std::vector<std::string> str);
    void setCenterElement(QString name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Runs the drag until it ends (blocking, move only); tests replay one.
    virtual void execDrag(QDrag* drag);

    bool canDropAt(QDropEvent* event);
    void restoreDragSource();

private:
    // Greys the drag-source item while the drag is outside every ring.
    void greyDragSource(bool grey);
    // Lets go of the items no ring shows any more.
    void releaseUnshownItems();

    std::vector<std::string> m_value;
    QPair<int, int> m_dragSource{-1, -1};
    bool m_dragOutside = false;
};
