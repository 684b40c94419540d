// A workbench tool button carrying two actions: the left mouse button fires
// one, the right the other. It shows its own two-row tool tip (mouse icon,
// text, shortcut) and, when an action allows it, can be dragged away as the
// UI command the action names.
#pragma once

#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QToolButton>

class QGridLayout;
class QLabel;

namespace ZorUiQt {

class OrvaneToolTip : public QFrame {
    Q_OBJECT
public:
    explicit OrvaneToolTip(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags()) : QFrame(parent, f) {}
};

class ZorRightLeftClickToolButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(bool dragEnabled READ dragEnabled WRITE setDragEnabled NOTIFY dragStatusChanged DESIGNABLE false)
public:
    // Squared distance a pressed pointer must exceed to start a drag.
    static constexpr int kDragDistanceSquared = 100;

    ZorRightLeftClickToolButton(QAction* leftAction, QAction* rightAction, QWidget* parent = nullptr);
    explicit ZorRightLeftClickToolButton(QWidget* parent = nullptr);

    void setLeftAction(QAction* action);
    void setRightAction(QAction* action);
    QAction* leftAction() const { return m_left; }
    QAction* rightAction() const { return m_right; }
    bool dragEnabled() const { return m_dragEnabled; }
    void setDragEnabled(bool enabled) { m_dragEnabled = enabled; }
    int pressedAction() const { return m_pressed; }
    // The tool tip is built when first shown or asked for: a workbench holds
    // a hundred buttons whose tips are mostly never seen.
    OrvaneToolTip* toolTipFrame()
    {
        ensureToolTip();
        return m_toolTip;
    }
    QGridLayout* toolTipLayout()
    {
        ensureToolTip();
        return m_grid;
    }

    // The rows anew: at once where the tip was built, else when it is.
    void rebuildToolTip();

signals:
    void dragStatusChanged(bool);

private slots:
    void updateStatus();
    void updateIcon();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Runs the drag of the action as the UI command it names.
    virtual void startDrag(QAction* action);

private:
    void setAction(QPointer<QAction>& slot, QAction* action, bool left);
    void updatePressedButton(QMouseEvent* e);
    void addToolTipRow(const QString& iconPath, const QString& text, int row);
    QLabel* addShortcutLabel(const QKeySequence& sequence, int row);
    void syncShortcutLabel(QLabel*& label, QAction* action);
    void ensureToolTip();
    void buildToolTipRows();

    QPointer<QAction> m_left;
    QPointer<QAction> m_right;
    QString m_leftText;
    QString m_rightText;
    QLabel* m_leftShortcut = nullptr;
    QLabel* m_rightShortcut = nullptr;
    OrvaneToolTip* m_toolTip = nullptr;
    QGridLayout* m_grid = nullptr;
    bool m_toolTipStale = true;
    QIcon m_customIcon;
    qint32 m_pressed = 0;
    QPoint m_pressPos;
    bool m_dragEnabled = false;
};

}  // namespace ZorUiQt
