// The checkable "Fullscreen" action of the workbench's Window menu. Leaving
// full screen gives back the state the window had before: maximised or
// normal. It also follows full-screen changes made elsewhere, through
// updateWindowState, which the main window calls on every change of its
// window state.
#pragma once

#include <QAction>
#include <QPointer>

class QWidget;

class OrvaneFullScreenAction : public QAction {
    Q_OBJECT
public:
    // The widget whose window goes full screen; it is also the parent.
    explicit OrvaneFullScreenAction(QWidget* window);
    ~OrvaneFullScreenAction() override;

    // 1 when the window was maximised before full screen, 0 otherwise.
    int stateBeforeFullScreen() const { return m_wasMaximized; }

public slots:
    // Checked exactly while the window is full screen.
    void updateWindowState();

private slots:
    void fullscreenToggle(bool on);

private:
    QPointer<QWidget> m_window;
    int m_wasMaximized = 0;
};
