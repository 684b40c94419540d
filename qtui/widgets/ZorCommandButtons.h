// Buttons that stand for commands: a push button that can mirror an action,
// a reset button whose caption names what it resets, and a switch button
// that cycles through actions and reports the chosen one as an int.
#pragma once

#include <QPushButton>
#include <QToolButton>
#include <QVariant>

#include <cstddef>
#include <vector>

#include "qtui/widgets/ZorWidgetMixins.h"

class QMenu;

namespace ZorUiQt {

class ZorPushButton : public QPushButton, public HandleParameterHelp {
    Q_OBJECT
public:
    explicit ZorPushButton(QWidget* parent = nullptr);
    // Mirrors the action's state; toggling the button triggers the action.
    void bindAction(QAction* action);

protected:
    bool event(QEvent* e) override;

private slots:
    void updateActionDateSlot();
    void updateActionCheckedState();

private:
    void copyState(QAction* action);
};

class ZorResetButton : public QPushButton, public HandleParameterHelp {
    Q_OBJECT
    // Written by name (as forms do) it sets the reset object's name; the
    // caption itself stays reachable through QAbstractButton::setText.
    Q_PROPERTY(QString text READ resetObjectName WRITE setResetObjectName NOTIFY resetObjectNameChanged)
public:
    explicit ZorResetButton(const QString& resetObjectName, QWidget* parent = nullptr);
    explicit ZorResetButton(QWidget* parent = nullptr);
    QString resetObjectName() const { return m_resetObjectName; }
    void setResetObjectName(const QString& name);

signals:
    void resetObjectNameChanged();

protected:
    bool event(QEvent* e) override;

private slots:
    void updateText();

private:
    QString m_resetObjectName;
};

class ZorSwitchButton : public QToolButton, public HandleParameterHelp {
    Q_OBJECT
public:
    explicit ZorSwitchButton(QWidget* parent = nullptr);

    QAction* addSwitchAction(const QIcon& icon, const QString& text, const QVariant& data = QVariant(),
                             const QString& toolTip = QString());
    void setActiveIndex(std::size_t index);
    std::size_t activeIndex() const { return m_activeIndex; }
    QVariant currentData() const;
    void setCurrentData(const QVariant& value);
    const std::vector<QAction*>& switchActions() const { return m_actions; }
    QMenu* switchMenu() const { return m_menu; }

signals:
    void valueChanged(int value);
    void activeIndexChanged(std::size_t index);

public slots:
    void setValue(int value);

private slots:
    void activateNextAction();
    void activatePreviousAction();
    void activateAction(std::size_t index);
    void actionTriggerd(QAction* action);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void updateDisplay();
    int valueOf(std::size_t index) const;

    std::vector<QAction*> m_actions;
    std::size_t m_activeIndex = 0;
    QMenu* m_menu;
};

}  // namespace ZorUiQt
