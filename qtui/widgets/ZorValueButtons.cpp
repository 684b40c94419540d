/*
 * Turns mouse, keyboard and list input into integer or boolean values, and shows the values that
 * come in through setValue. The check and radio buttons hand their left-button mouse events to
 * ZorActionTrigger, which calls back hitTest, setPressed and triggerAction; the last ends in
 * click() and so in Qt's own signals. Private slots translate those signals into valueChanged. The
 * event() overrides offer each event to handleHelpEvent first, so What's This is answered before
 * the widget reacts.
 */
#include "qtui/widgets/ZorValueButtons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ZorUiQt {

// A tool tip set earlier, by a form for instance, is kept. A null button is ignored.
void setButtonText(QAbstractButton* button, const QString& text)
{
    if (!button) return;
    button->setText(text);
    if (button->toolTip().isEmpty()) button->setToolTip(text);
}

// ---- check button ----

ZorCheckButton::ZorCheckButton(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    connect(this, &QAbstractButton::toggled, this, &ZorCheckButton::statusToggled);
}

ZorCheckButton::ZorCheckButton(QWidget* parent) : ZorCheckButton(QString(), parent) {}

// The whole integer is stored before setChecked, because a change of bit 0 runs statusToggled at
// once, and that works on m_value. With 6 stored, setValue(7) checks the box and emits 7, while
// setValue(4) leaves it unchecked and emits nothing.
void ZorCheckButton::setValue(int value)
{
    m_value = value;
    QCheckBox::setChecked((value & 1) != 0);
}

void ZorCheckButton::statusToggled(bool status)
{
    // Checking at 6 gives 7 and unchecking at 7 gives 6; the higher bits stay.
    m_value = status ? (m_value | 1) : (m_value & ~1);
    emit valueChanged(m_value);
}

bool ZorCheckButton::event(QEvent* e) { return handleHelpEvent(e) || QCheckBox::event(e); }

// The base handler is not called, so QCheckBox starts no press of its own and ZorActionTrigger
// alone decides when the click happens.
void ZorCheckButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) mousePress(e);
}

void ZorCheckButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) mouseRelease(e);
}

void ZorCheckButton::mouseMoveEvent(QMouseEvent* e)
{
    // button() is NoButton in a move event, so the held buttons are tested instead.
    if (e->buttons() & Qt::LeftButton) mouseMove(e);
}

void ZorCheckButton::triggerAction(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) click();
}

bool ZorCheckButton::hitTest(QMouseEvent* e) { return hitButton(e->pos()); }

void ZorCheckButton::setPressed(bool pressed) { setDown(pressed); }

// ---- radio button ----

ZorRadioButton::ZorRadioButton(QWidget* parent) : QRadioButton(parent)
{
    // The buttons of one parameter stay exclusive through the parameter.
    setAutoExclusive(false);
    connect(this, &QAbstractButton::toggled, this, &ZorRadioButton::sendToggled);
}

// Runs on a change of the checked state by click or by code. An inverted button that becomes
// checked emits toggled(false). The value goes out on checking alone, so the button that loses the
// choice does not send a second one.
void ZorRadioButton::sendToggled(bool checked)
{
    emit toggled(checked != m_inverted);
    if (checked) emit valueChanged(m_ownValue);
}

// Applies the same inversion as sendToggled, so a state sent out and passed back in keeps its
// look.
void ZorRadioButton::setChecked(bool checked) { QAbstractButton::setChecked(checked != m_inverted); }

void ZorRadioButton::setValue(int value) { QAbstractButton::setChecked(value == m_ownValue); }

bool ZorRadioButton::event(QEvent* e) { return handleHelpEvent(e) || QRadioButton::event(e); }

void ZorRadioButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) mousePress(e);
}

void ZorRadioButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) mouseRelease(e);
}

void ZorRadioButton::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) mouseMove(e);
}

void ZorRadioButton::triggerAction(QMouseEvent* e)
{
    // The checked state is tested again because mode 2 can fire without hitTest. A press at 0 ms
    // opens a window to 250 ms; if its release at 50 ms checks the button, a second release at 150
    // ms still falls in the window and would uncheck it.
    if (e->button() == Qt::LeftButton && !isChecked()) click();
}

// A checked button reports no hit, since with auto-exclusion off a click would uncheck it.
bool ZorRadioButton::hitTest(QMouseEvent* e) { return !isChecked() && hitButton(e->pos()); }

void ZorRadioButton::setPressed(bool pressed) { setDown(pressed); }

// ---- tool button ----

ZorToolButton::ZorToolButton(QWidget* parent) : QToolButton(parent)
{
    // clicked is not emitted by setChecked, so a value pushed in through setValue is not sent back
    // out.
    connect(this, &QAbstractButton::clicked, this, &ZorToolButton::sendToggled);
}

void ZorToolButton::sendToggled(bool checked)
{
    emit toggled(checked != m_inverted);
    // With the default values 1 and 0, checking emits 1 and unchecking emits 0. In radio mode, or
    // when both values are equal, unchecking emits no value.
    if (checked) emit valueChanged(m_ownValue);
    else if (!m_radioMode && m_offValue != m_ownValue) emit valueChanged(m_offValue);
}

void ZorToolButton::setChecked(bool checked) { QAbstractButton::setChecked(checked != m_inverted); }

void ZorToolButton::setValue(int value)
{
    m_currentValue = value;
    QAbstractButton::setChecked(value == m_ownValue);
}

void ZorToolButton::setToggleValues(int ownValue, int offValue)
{
    m_ownValue = ownValue;
    m_offValue = offValue;
    // This has to come before setChecked, which Qt ignores on a button that is not checkable.
    setCheckable(true);
    setHelpIndex(ownValue);
    if (m_currentValue == ownValue) QAbstractButton::setChecked(true);
}

void ZorToolButton::setRadioValue(int ownValue, bool checkable)
{
    m_ownValue = ownValue;
    setCheckable(checkable);
    m_radioMode = true;
    setHelpIndex(ownValue);
    if (m_currentValue == ownValue) QAbstractButton::setChecked(true);
}

bool ZorToolButton::event(QEvent* e)
{
    // Help is asked before the radio check below, so What's This also works on a checked button.
    if (handleHelpEvent(e)) return true;
    if (m_radioMode && isChecked()) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // The checked button of a radio group cannot be unchecked.
            setDown(false);
            return true;
        default:
            break;
        }
    }
    return QToolButton::event(e);
}

// ---- combo boxes ----

ZorComboBoxInt::ZorComboBoxInt(QWidget* parent) : QComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &ZorComboBoxInt::indexHasChanged);
}

void ZorComboBoxInt::addValueItem(int value, const QString& text)
{
    if (count() == 0) setHelpIndex(value);
    addItem(QIcon(), text, value);
}

void ZorComboBoxInt::indexHasChanged(int index)
{
    bool ok = false;
    const int value = itemData(index, Qt::UserRole).toInt(&ok);
    // An index of -1, as after clearing the list, or an item without integer data ends here, and
    // listeners hear nothing.
    if (!ok) return;
    setHelpIndex(value);
    emit valueChanged(value);
}

// A value that no item carries leaves the choice alone; if several items carry it, the last one
// wins.
void ZorComboBoxInt::setValue(int value)
{
    for (int i = 0; i < count(); ++i) {
        bool ok = false;
        // A failed conversion gives 0, so without the test of ok an item without data would match
        // the value 0.
        if (itemData(i, Qt::UserRole).toInt(&ok) == value && ok) setCurrentIndex(i);
    }
}

bool ZorComboBoxInt::event(QEvent* e) { return handleHelpEvent(e) || QComboBox::event(e); }

ZorComboBoxPlane::ZorComboBoxPlane(QWidget* parent) : ZorComboBoxInt(parent)
{
    addValueItem(0, QStringLiteral("X"));
    addValueItem(1, QStringLiteral("Y"));
    addValueItem(2, QStringLiteral("Z"));
}

// ---- toggle icon ----

ZorToggleIcon::ZorToggleIcon(QWidget* parent) : QAbstractButton(parent) {}

void ZorToggleIcon::setOnIcon(QIcon icon) { m_onIcon = icon; }

void ZorToggleIcon::setOffIcon(QIcon icon) { m_offIcon = icon; }

void ZorToggleIcon::setValue(bool status)
{
    m_state = status;
    // A null pixmap never matches the size of a visible widget, so the next paintEvent takes the
    // icon of the new state.
    m_cache = QPixmap();
    update();
}

bool ZorToggleIcon::event(QEvent* e) { return handleHelpEvent(e) || QAbstractButton::event(e); }

void ZorToggleIcon::mouseReleaseEvent(QMouseEvent* e)
{
    // The state changes only when the value comes back through setValue.
    if (rect().contains(e->pos())) emit valueChanged(!m_state);
}

void ZorToggleIcon::paintEvent(QPaintEvent*)
{
    if (m_cache.size() != size()) {
        const QIcon& icon = m_state ? m_onIcon : m_offIcon;
        m_cache = icon.pixmap(size(), QIcon::Normal, QIcon::Off);
        // QIcon::pixmap may return less than the size asked for: a 16x16 image in a 24x24 widget
        // is scaled up to 24x24. An unset icon gives a null pixmap, which is left as it is.
        if (m_cache.size() != size() && !m_cache.isNull()) m_cache = m_cache.scaled(size());
    }
    QPainter painter(this);
    if (!m_cache.isNull()) painter.drawPixmap(0, 0, m_cache);
}

// Asks for a square as wide as the current height, and notes that height for resizeEvent.
QSize ZorToggleIcon::sizeHint() const
{
    m_hintedHeight = height();
    return QSize(height(), height());
}

void ZorToggleIcon::resizeEvent(QResizeEvent* e)
{
    QAbstractButton::resizeEvent(e);
    // The layout is asked again only when the height has left the last hint: hinted at 20 and
    // resized to 30, the widget then hints 30x30. A change of width alone causes no new layout
    // pass.
    if (height() != m_hintedHeight) updateGeometry();
}

}  // namespace ZorUiQt
