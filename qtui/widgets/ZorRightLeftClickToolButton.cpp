/*
 * Turns the state of two actions into one button, and mouse input back into action triggers. A
 * change of an action runs updateStatus, which recomputes text, visibility, check mark, drag flag
 * and icon, and touches the tool tip when a text or shortcut differs. The mouse handlers replace
 * those of QToolButton: a press records which action is held, a move may become a drag, and a
 * release fires the action, whose own change comes back through updateStatus. The tool tip is
 * created on demand, and its rows are thrown away and rebuilt as a whole.
 */
#include "qtui/widgets/ZorRightLeftClickToolButton.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QFontInfo>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>

namespace ZorUiQt {

namespace {

// Deletes the content recursively but leaves the outer layout itself usable. Spacers have no
// widget; deleting the null pointer does nothing.
void EmptyLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* child = item->layout()) {
            EmptyLayout(child);
            delete child;
            continue;   // the layout was the item
        }
        delete item->widget();
        delete item;
    }
}

}  // namespace

ZorRightLeftClickToolButton::ZorRightLeftClickToolButton(QAction* leftAction, QAction* rightAction, QWidget* parent)
    : ZorRightLeftClickToolButton(parent)
{
    if (leftAction) setLeftAction(leftAction);
    if (rightAction) setRightAction(rightAction);
}

ZorRightLeftClickToolButton::ZorRightLeftClickToolButton(QWidget* parent)
    : QToolButton(parent)
{
}

void ZorRightLeftClickToolButton::ensureToolTip()
{
    if (m_toolTip == nullptr) {
        // The button is the parent and so deletes the tip with itself, while the Qt::ToolTip flag
        // still makes it a window of its own.
        m_toolTip = new OrvaneToolTip(this, Qt::ToolTip);
        m_grid = new QGridLayout(m_toolTip);
        m_grid->setContentsMargins(4, 4, 4, 4);
    }
    if (m_toolTipStale) buildToolTipRows();
}

void ZorRightLeftClickToolButton::setLeftAction(QAction* action) { setAction(m_left, action, true); }

void ZorRightLeftClickToolButton::setRightAction(QAction* action) { setAction(m_right, action, false); }

void ZorRightLeftClickToolButton::setAction(QPointer<QAction>& slot, QAction* action, bool left)
{
    // The old action is cut off first, else its later changes would still refresh this button.
    if (slot) disconnect(slot, nullptr, this, nullptr);
    slot = action;
    if (action) connect(action, &QAction::changed, this, &ZorRightLeftClickToolButton::updateStatus);
    else (left ? m_leftText : m_rightText).clear();
    // Must precede the rebuild: it copies the action's text, from which the rows are made.
    updateStatus();
    rebuildToolTip();
}

void ZorRightLeftClickToolButton::syncShortcutLabel(QLabel*& label, QAction* action)
{
    // The label is a reference to the member, so where the tip exists the rebuild replaces it and
    // the lines below see the new one. Before the tip is built it stays null and the rows are
    // merely marked stale.
    if ((label != nullptr) != !action->shortcuts().isEmpty()) rebuildToolTip();
    const QString native = action->shortcut().toString(QKeySequence::NativeText);
    if (label && label->text() != native) label->setText(native);
}

// Visible or checked if either action is, but text, enabled state and checkability follow the left
// action alone. With neither action set the button hides.
void ZorRightLeftClickToolButton::updateStatus()
{
    bool visible = false, checked = false;
    if (m_left) {
        setText(m_left->iconText());
        if (m_leftText != m_left->text()) {
            m_leftText = m_left->text();
            rebuildToolTip();
        }
        syncShortcutLabel(m_leftShortcut, m_left);
        setEnabled(m_left->isEnabled());
        setCheckable(m_left->isCheckable());
        visible = visible || m_left->isVisible();
        checked = checked || m_left->isChecked();
    }
    if (m_right) {
        if (m_rightText != m_right->text()) {
            m_rightText = m_right->text();
            rebuildToolTip();
        }
        syncShortcutLabel(m_rightShortcut, m_right);
        visible = visible || m_right->isVisible();
        checked = checked || m_right->isChecked();
    }
    auto allowsDrag = [](QAction* a) {
        if (!a) return false;
        const QVariant v = a->property("DragEnabled");
        // The property must really hold a bool; a string "true" does not count.
        return v.type() == QVariant::Bool && v.toBool();
    };
    const bool drag = allowsDrag(m_left) || allowsDrag(m_right);
    if (drag != m_dragEnabled) {
        m_dragEnabled = drag;
        emit dragStatusChanged(drag);
        // Style sheets select on the property: apply them anew to a button
        // already styled; one not yet polished reads it when it is.
        if (testAttribute(Qt::WA_WState_Polished)) {
            style()->unpolish(this);
            style()->polish(this);
        }
    }
    setVisible(visible);
    // Qt ignores this on a button that is not checkable, so setCheckable has to come earlier.
    setChecked(checked);
    updateIcon();
}

void ZorRightLeftClickToolButton::updateIcon()
{
    if (!m_customIcon.isNull() && m_pressed == 0) {
        setIcon(m_customIcon);
        return;
    }
    if (m_left) setIcon(m_left->icon());
    // The right icon takes over while the right button is held or when the right action alone is
    // checked; with both checked the left icon stays.
    if (m_right && ((m_right->isChecked() && !(m_left && m_left->isChecked())) || m_pressed == 1))
        setIcon(m_right->icon());
}

void ZorRightLeftClickToolButton::rebuildToolTip()
{
    m_toolTipStale = true;
    if (m_toolTip != nullptr) buildToolTipRows();
}

void ZorRightLeftClickToolButton::buildToolTipRows()
{
    m_toolTipStale = false;
    EmptyLayout(m_grid);
    // EmptyLayout has just deleted these labels, and syncShortcutLabel must not find the old
    // pointers.
    m_leftShortcut = m_rightShortcut = nullptr;
    int row = 0;
    if (m_left) {
        addToolTipRow(QStringLiteral(":/icons/ui/Mouse_over_Left.svg"), m_leftText, row);
        m_leftShortcut = addShortcutLabel(m_left->shortcut(), row);
        ++row;
    }
    if (m_right) {
        addToolTipRow(QStringLiteral(":/icons/ui/Mouse_over_Right.svg"), m_rightText, row);
        m_rightShortcut = addShortcutLabel(m_right->shortcut(), row);
    }
}

void ZorRightLeftClickToolButton::addToolTipRow(const QString& iconPath, const QString& text, int row)
{
    const int side = QFontInfo(QApplication::font()).pixelSize();
    auto* icon = new QLabel(m_toolTip);
    icon->setPixmap(QIcon(iconPath).pixmap(QSize(side, side), QIcon::Normal, QIcon::Off));
    m_grid->addWidget(icon, row, 0);
    m_grid->addWidget(new QLabel(text, m_toolTip), row, 1);
}

QLabel* ZorRightLeftClickToolButton::addShortcutLabel(const QKeySequence& sequence, int row)
{
    // Null tells syncShortcutLabel that this row shows no shortcut.
    if (sequence.isEmpty()) return nullptr;
    m_grid->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Minimum), row, 2);
    auto* label = new QLabel(sequence.toString(QKeySequence::NativeText), m_toolTip);
    m_grid->addWidget(label, row, 3);
    return label;
}

bool ZorRightLeftClickToolButton::event(QEvent* e)
{
    if (e->type() == QEvent::Leave) {
        if (m_toolTip != nullptr) m_toolTip->hide();
    } else if (e->type() == QEvent::ToolTip) {
        ensureToolTip();
        if (m_toolTip->isVisible()) return true;
        const QPoint global = static_cast<QHelpEvent*>(e)->globalPos();
        const QSize size = m_toolTip->sizeHint();
        // Right of and below the pointer, flipped to the other side where the screen ends. With
        // the right edge at 1919, a pointer at 1900 and a tip 100 wide, 1902 + 100 is too far, so
        // x becomes 1800.
        int x = global.x() + 2, y = global.y() + 18;
        if (QScreen* screen = QGuiApplication::screenAt(global)) {
            const QRect area = screen->geometry();
            if (area.right() < x + size.width()) x = global.x() - size.width();
            if (area.bottom() < y + size.height()) y = global.y() - size.height() - 2;
        }
        m_toolTip->move(x, y);
        m_toolTip->show();
        // Handled here, so that QToolButton does not show its own tip as well.
        return true;
    }
    return QToolButton::event(e);
}

void ZorRightLeftClickToolButton::updatePressedButton(QMouseEvent* e)
{
    // buttons() holds what is still down, so a button just released no longer counts. 1 means
    // right, 2 left, 0 none that has an action; with both down the left wins.
    m_pressed = 0;
    if ((e->buttons() & Qt::RightButton) && m_right) m_pressed = 1;
    if ((e->buttons() & Qt::LeftButton) && m_left) m_pressed = 2;
    setDown(m_pressed != 0 && hitButton(e->pos()));
    updateIcon();
}

void ZorRightLeftClickToolButton::mousePressEvent(QMouseEvent* e)
{
    m_pressPos = e->pos();
    updatePressedButton(e);
}

void ZorRightLeftClickToolButton::mouseMoveEvent(QMouseEvent* e)
{
    if (m_pressed == 0) return;
    setDown(hitButton(e->pos()));
    const QPoint d = e->pos() - m_pressPos;
    // More than 10 pixels are needed: an offset of (6, 8) gives 36 + 64 = 100 and does not drag
    // yet, (8, 8) gives 128 and does.
    if (m_dragEnabled && d.x() * d.x() + d.y() * d.y() > kDragDistanceSquared) {
        QAction* action = m_pressed == 1 ? m_right.data() : m_left.data();
        if (action) startDrag(action);
    }
}

void ZorRightLeftClickToolButton::mouseReleaseEvent(QMouseEvent* e)
{
    updatePressedButton(e);
    // Fires when the last held button is let go over the widget; with both down, the one released
    // last decides.
    if (e->buttons() != Qt::NoButton || !hitButton(e->pos())) return;
    if (e->button() == Qt::LeftButton && m_left) m_left->activate(QAction::Trigger);
    else if (e->button() == Qt::RightButton && m_right) m_right->activate(QAction::Trigger);
}

void ZorRightLeftClickToolButton::startDrag(QAction* action)
{
    const QVariant data = action ? action->property("DragMimeData") : QVariant();
    // Without a string to carry nothing is dragged and the press stays in force, so a release can
    // still fire the action.
    if (data.type() != QVariant::String) return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(data.toString());
    drag->setMimeData(mime);
    drag->setPixmap(action->icon().pixmap(QSize(50, 50)));
    drag->exec(Qt::MoveAction);
    // The mouse release ended the drag and did not reach mouseReleaseEvent, so the pressed state
    // is cleared by hand.
    m_pressed = 0;
    setDown(false);
    updateIcon();
}

}  // namespace ZorUiQt
