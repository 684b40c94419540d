// The grip of a frameless floating window: a strip with an optional title, a
// lock button and a close button. While unlocked, dragging the strip with the
// left mouse button moves the whole top-level window. Subclasses learn of the
// start and the end of a drag through moveStarted and moveFinished.
#pragma once

#include <QFrame>
#include <QIcon>
#include <QPoint>
#include <QSize>
#include <QString>

class QLabel;
class QToolButton;

namespace ZorUiQt {

class ZorMoveHandleWidget : public QFrame {
    Q_OBJECT
public:
    ZorMoveHandleWidget(const QString& title, QWidget* parent);
    explicit ZorMoveHandleWidget(QWidget* parent = nullptr);

    bool isLocked() const { return m_locked; }
    bool isDragging() const { return m_dragging; }
    bool isCloseButtonShown() const { return m_closeButtonShown; }
    QToolButton* lockButton() const { return m_lockButton; }
    QToolButton* closeButton() const { return m_closeButton; }
    // Null for a handle without a title.
    QLabel* titleLabel() const { return m_titleLabel; }
    const QIcon& lockIcon() const { return m_lockIcon; }
    const QIcon& unlockIcon() const { return m_unlockIcon; }

signals:
    void closeClicked();
    void lockedChanged(bool locked);
    void unlockedChanged(bool unlocked);

public slots:
    void setLocked(bool locked);
    void toggleLocked();
    void showCloseButton(bool show);
    void showCloseButton();

protected:
    // Called when a drag starts and when it ends; empty here.
    virtual void moveStarted();
    virtual void moveFinished();

    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void updateButtons();

    QSize m_buttonSize{10, 10};
    QPoint m_lastPosition{0, 0};
    QToolButton* m_lockButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QLabel* m_titleLabel = nullptr;
    bool m_dragging = false;
    bool m_locked = true;
    bool m_closeButtonShown = false;
    QIcon m_lockIcon;
    QIcon m_unlockIcon;
};

}  // namespace ZorUiQt
