// Buttons and choosers that show and edit one integer or boolean: a check
// button on bit 0 of an integer, radio and tool buttons standing for one
// value each, combo boxes of labelled values, and an icon that toggles a
// boolean. They know nothing of parameters; a proxy wires them.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>

#include "qtui/widgets/ZorWidgetMixins.h"

namespace ZorUiQt {

// Sets the caption, and the same text as tool tip when there is none yet.
void setButtonText(QAbstractButton* button, const QString& text);

// Carries a whole integer but lets the user edit bit 0 alone. ZorActionTrigger is a private base:
// the class overrides its three hooks for mouse timing, and callers cannot reach them.
class ZorCheckButton : public QCheckBox, public HandleParameterHelp, private ZorActionTrigger {
    Q_OBJECT
public:
    explicit ZorCheckButton(const QString& text, QWidget* parent = nullptr);
    explicit ZorCheckButton(QWidget* parent = nullptr);
    int value() const { return m_value; }

signals:
    void valueChanged(int);

public slots:
    void setValue(int value);

private slots:
    void statusToggled(bool status);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void triggerAction(QMouseEvent* e) override;
    bool hitTest(QMouseEvent* e) override;
    void setPressed(bool pressed) override;

    // Bit 0 mirrors the checked state; the other bits are carried along from setValue.
    int m_value = 0;
};

// Offers two ways in and out. By value, setValue compares with m_ownValue and becoming checked
// emits it; by boolean, setChecked and toggled carry the state, and m_inverted acts on this way
// alone.
class ZorRadioButton : public QRadioButton, public HandleParameterHelp, private ZorActionTrigger {
    Q_OBJECT
public:
    explicit ZorRadioButton(QWidget* parent = nullptr);
    // Call it before setValue: the checked state is not worked out again when the own value
    // changes.
    void setOwnValue(int value) { m_ownValue = value; }
    int ownValue() const { return m_ownValue; }
    void setInverted(bool inverted) { m_inverted = inverted; }

signals:
    // Hides QAbstractButton::toggled. Which of the two a connect names decides whether the
    // inversion counts.
    void toggled(bool checked);
    void valueChanged(int);

public slots:
    void setChecked(bool checked);
    void setValue(int value);

private slots:
    void sendToggled(bool checked);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void triggerAction(QMouseEvent* e) override;
    bool hitTest(QMouseEvent* e) override;
    void setPressed(bool pressed) override;

    bool m_inverted = false;
    int m_ownValue = 0;
};

// Works as a two-value toggle or as one member of a radio group, depending on whether
// setToggleValues or setRadioValue set it up. It has no ZorActionTrigger, so QToolButton's own
// mouse handling decides when a click happens.
class ZorToolButton : public QToolButton, public HandleParameterHelp {
    Q_OBJECT
public:
    explicit ZorToolButton(QWidget* parent = nullptr);
    void setToggleValues(int ownValue, int offValue);
    void setRadioValue(int ownValue, bool checkable);
    void setInverted(bool inverted) { m_inverted = inverted; }
    int ownValue() const { return m_ownValue; }
    int offValue() const { return m_offValue; }
    bool radioMode() const { return m_radioMode; }

signals:
    void toggled(bool checked);
    void valueChanged(int);

public slots:
    void setChecked(bool checked);
    void setValue(int value);

private slots:
    void sendToggled(bool checked);

protected:
    bool event(QEvent* e) override;

private:
    bool m_inverted = false;
    int m_ownValue = 1;
    int m_offValue = 0;
    // Set by setRadioValue; a checked button then ignores mouse and keys, and unchecking sends no
    // value.
    bool m_radioMode = false;
    // The last value given to setValue, matching or not, and -1 before that. It lets the own value
    // be set after the parameter's value has arrived.
    int m_currentValue = -1;
};

// Each value item keeps its integer under Qt::UserRole, so values need not follow positions: items
// made with 10 and 20 sit at indexes 0 and 1 but emit 10 and 20.
class ZorComboBoxInt : public QComboBox, public HandleParameterHelp {
    Q_OBJECT
public:
    explicit ZorComboBoxInt(QWidget* parent = nullptr);
    void addValueItem(int value, const QString& text);

signals:
    void valueChanged(int value);

public slots:
    void setValue(int value);

private slots:
    void indexHasChanged(int index);

protected:
    bool event(QEvent* e) override;
};

// The items are added during construction, before a caller can connect, so the first item becoming
// current reaches no outside listener.
class ZorComboBoxPlane : public ZorComboBoxInt {
    Q_OBJECT
public:
    explicit ZorComboBoxPlane(QWidget* parent = nullptr);
};

// Keeps its boolean in m_state, not in Qt's checked state. A mouse release only asks for a change
// by emitting the opposite value; the receiver must answer through setValue, or the icon stays as
// it is.
class ZorToggleIcon : public QAbstractButton, public HandleParameterHelp {
    Q_OBJECT
    Q_PROPERTY(QIcon onIcon READ onIcon WRITE setOnIcon)
    Q_PROPERTY(QIcon offIcon READ offIcon WRITE setOffIcon)
public:
    explicit ZorToggleIcon(QWidget* parent = nullptr);
    QIcon onIcon() const { return m_onIcon; }
    QIcon offIcon() const { return m_offIcon; }
    bool state() const { return m_state; }
    QSize sizeHint() const override;

signals:
    void valueChanged(bool);

public slots:
    void setOnIcon(QIcon icon);
    void setOffIcon(QIcon icon);
    void setValue(bool status);

protected:
    bool event(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QIcon m_onIcon;
    QIcon m_offIcon;
    bool m_state = false;
    // The icon of the current state at the widget's size; when null or of another size, paintEvent
    // builds it again.
    QPixmap m_cache;
    // The height the last sizeHint was based on; mutable because sizeHint is const.
    mutable int m_hintedHeight = 0;
};

}  // namespace ZorUiQt
