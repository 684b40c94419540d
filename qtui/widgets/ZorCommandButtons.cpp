/*
 * Keeps three kinds of button in step with what they stand for: an action, a named thing to reset,
 * or a list of actions. Events pass handleHelpEvent before Qt's own handling. In the switch
 * button, clicks, right-button releases and the wheel run through activateAction, while menu picks
 * arrive in actionTriggerd; both store the active index, refresh the face and then report index
 * and value. setActiveIndex and setCurrentData change index and face without a signal.
 */
#include "qtui/widgets/ZorCommandButtons.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

namespace ZorUiQt {

// ---- push button ----

ZorPushButton::ZorPushButton(QWidget* parent) : QPushButton(parent) {}

bool ZorPushButton::event(QEvent* e) { return handleHelpEvent(e) || QPushButton::event(e); }

// Leaves out the checked state, which bindAction and updateActionCheckedState handle. The earlier
// blocking state is put back at the end, so a block set by a caller survives.
void ZorPushButton::copyState(QAction* action)
{
    const bool blocked = blockSignals(true);
    setText(action->text());
    setCheckable(action->isCheckable());
    setEnabled(action->isEnabled());
    setToolTip(action->toolTip());
    setVisible(action->isVisible());
    setWhatsThis(action->whatsThis());
    setFont(action->font());
    setIcon(action->icon());
    // Must follow setText, which replaces the button's shortcut with the mnemonic of the new text
    // or clears it.
    setShortcut(action->shortcut());
    setStatusTip(action->statusTip());
    blockSignals(blocked);
}

void ZorPushButton::bindAction(QAction* action)
{
    if (!action) return;
    copyState(action);
    {
        const bool blocked = blockSignals(true);
        // Has an effect only on a checkable button, so copyState has to run first.
        setChecked(action->isChecked());
        blockSignals(blocked);
    }
    connect(action, &QAction::changed, this, &ZorPushButton::updateActionDateSlot);
    connect(action, &QAction::toggled, this, &ZorPushButton::updateActionCheckedState);
    connect(this, &QAbstractButton::toggled, action, &QAction::trigger);
}

void ZorPushButton::updateActionDateSlot()
{
    if (auto* action = qobject_cast<QAction*>(sender())) copyState(action);
}

// The block stops a loop: if the action is switched on elsewhere, an unblocked setChecked(true)
// would emit toggled, trigger the action again and switch it back off.
void ZorPushButton::updateActionCheckedState()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) return;
    const bool blocked = blockSignals(true);
    setChecked(action->isChecked());
    blockSignals(blocked);
}

// ---- reset button ----

ZorResetButton::ZorResetButton(const QString& resetObjectName, QWidget* parent)
    : QPushButton(parent), m_resetObjectName(resetObjectName)
{
    updateText();
    // setResetObjectName relies on this connection to refresh the caption. Construction emits no
    // signal, hence the direct call before it.
    connect(this, &ZorResetButton::resetObjectNameChanged, this, &ZorResetButton::updateText);
}

ZorResetButton::ZorResetButton(QWidget* parent) : ZorResetButton(QString(), parent) {}

void ZorResetButton::setResetObjectName(const QString& name)
{
    if (name == m_resetObjectName) return;
    m_resetObjectName = name;
    emit resetObjectNameChanged();
}

void ZorResetButton::updateText()
{
    // With the name Radius this reads "Reset Radius" when enabled and "Radius not changed" when
    // disabled.
    QAbstractButton::setText(isEnabled() ? tr("Reset %1").arg(m_resetObjectName)
                                         : tr("%1 not changed").arg(m_resetObjectName));
}

bool ZorResetButton::event(QEvent* e)
{
    if (handleHelpEvent(e)) return true;
    // Qt sends EnabledChange after the state has switched, so updateText already reads the new
    // one.
    if (e->type() == QEvent::EnabledChange) updateText();
    return QPushButton::event(e);
}

// ---- switch button ----

ZorSwitchButton::ZorSwitchButton(QWidget* parent) : QToolButton(parent), m_menu(new QMenu(this))
{
    setPopupMode(QToolButton::MenuButtonPopup);
    setMenu(m_menu);
    connect(this, &QAbstractButton::clicked, this, &ZorSwitchButton::activateNextAction);
    connect(this, &QToolButton::triggered, this, &ZorSwitchButton::actionTriggerd);
}

// Only data stored as an int counts as the value; otherwise the position stands in. Actions
// holding 10 and 20 report 10 and 20, while one holding a string at position 1 reports 1.
int ZorSwitchButton::valueOf(std::size_t index) const
{
    if (index >= m_actions.size()) return int(index);
    const QVariant data = m_actions[index]->data();
    return data.type() == QVariant::Int ? data.toInt() : int(index);
}

// The button owns the action as its parent; the caller only borrows the pointer. Without data the
// action gets its position, so the third one carries 2. The first action also becomes the face and
// sets the help index, without a signal.
QAction* ZorSwitchButton::addSwitchAction(const QIcon& icon, const QString& text, const QVariant& data,
                                          const QString& toolTip)
{
    auto* action = new QAction(icon, text, this);
    action->setData(data.isNull() ? QVariant(int(m_actions.size())) : data);
    if (!toolTip.isEmpty()) action->setToolTip(toolTip);
    m_menu->addAction(action);
    m_actions.push_back(action);
    if (m_actions.size() == 1) {
        updateDisplay();
        setHelpIndex(valueOf(0));
    }
    return action;
}

void ZorSwitchButton::updateDisplay()
{
    if (m_activeIndex >= m_actions.size()) return;
    QAction* action = m_actions[m_activeIndex];
    setIcon(action->icon());
    setText(action->text());
    setToolTip(action->toolTip().isEmpty() ? action->text() : action->toolTip());
}

// Shows an action without triggering it. An index past the end selects the first action.
void ZorSwitchButton::setActiveIndex(std::size_t index)
{
    if (m_actions.empty()) return;
    m_activeIndex = index < m_actions.size() ? index : 0;
    updateDisplay();
}

QVariant ZorSwitchButton::currentData() const
{
    return m_activeIndex < m_actions.size() ? m_actions[m_activeIndex]->data() : QVariant();
}

// The first action with equal data wins, and an unknown value changes nothing. With data 10 and
// 20, setValue(20) selects index 1, while setValue(1) finds no match.
void ZorSwitchButton::setCurrentData(const QVariant& value)
{
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i]->data() == value) {
            m_activeIndex = i;
            updateDisplay();
            return;
        }
    }
}

void ZorSwitchButton::setValue(int value) { setCurrentData(QVariant(value)); }

// An index past the end becomes 0, which is how activateNextAction gets from the last action to
// the first. Index and face change before the action triggers, so its handlers already see the new
// state through activeIndex and currentData.
void ZorSwitchButton::activateAction(std::size_t index)
{
    if (m_actions.empty()) return;
    m_activeIndex = index < m_actions.size() ? index : 0;
    updateDisplay();
    m_actions[m_activeIndex]->activate(QAction::Trigger);
    emit activeIndexChanged(m_activeIndex);
    const int value = valueOf(m_activeIndex);
    emit valueChanged(value);
    setHelpIndex(value);
}

void ZorSwitchButton::activateNextAction() { activateAction(m_activeIndex + 1); }

void ZorSwitchButton::activatePreviousAction()
{
    if (m_actions.empty()) return;
    // The index is unsigned, so 0 - 1 would be a huge number that activateAction turns into 0.
    // With three actions, 0 is raised to 3 first and the step lands on 2.
    if (m_activeIndex == 0) m_activeIndex = m_actions.size();
    activateAction(m_activeIndex - 1);
}

// The menu has already triggered the action, so this only records and reports the choice. An
// action outside the list is ignored.
void ZorSwitchButton::actionTriggerd(QAction* action)
{
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i] != action) continue;
        m_activeIndex = i;
        updateDisplay();
        emit activeIndexChanged(m_activeIndex);
        const int value = valueOf(i);
        emit valueChanged(value);
        setHelpIndex(value);
        return;
    }
}

bool ZorSwitchButton::event(QEvent* e) { return handleHelpEvent(e) || QToolButton::event(e); }

void ZorSwitchButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        // No menu on the right button: it steps back on release.
        if (hitButton(e->pos())) setDown(true);
        return;
    }
    QToolButton::mousePressEvent(e);
}

void ZorSwitchButton::mouseReleaseEvent(QMouseEvent* e)
{
    // buttons() holds what is still pressed after this release, so nothing happens until the last
    // button is up.
    if (e->buttons() != Qt::NoButton) return;
    if (e->button() == Qt::LeftButton) {
        // The base class emits clicked from here, which leads to activateNextAction.
        QToolButton::mouseReleaseEvent(e);
        return;
    }
    if (e->button() == Qt::RightButton) activatePreviousAction();
    setDown(false);
}

void ZorSwitchButton::wheelEvent(QWheelEvent* e)
{
    if (e->angleDelta().y() < 0) activateNextAction();
    else activatePreviousAction();
    // Accepting the event keeps it from also scrolling a parent widget.
    e->accept();
}

}  // namespace ZorUiQt
