// Windows that float over the workbench's main window (tool bars, the command
// bar, small dialogs, the command prompt) and keep their place relative to
// it. The place is held as a position mode and an offset whose meaning
// depends on the mode, and is applied again whenever the main window moves
// or resizes and whenever the floating window is shown.
//
// Position modes:
//   0 Absolute      the window stays where it is
//   1 Relative      top-left = parent's top-left + free space x (fx, fy)
//   2 Top Left      top-left corner     = parent's top-left corner     + (x, y)
//   3 Top Right     top-right corner    = parent's top-right corner    + (x, y)
//   4 Bottom Left   bottom-left corner  = parent's bottom-left corner  + (x, y)
//   5 Bottom Right  bottom-right corner = parent's bottom-right corner + (x, y)
//   7 Bottom        bottom = parent's bottom + y,
//                   left = parent's left + (parent width - width) x fx
// Any other value keeps the window where it is.
//
// The parent is the main window. It is followed through its signals
// windowMoved(QPoint), windowGeometryChanged(QRect) and resetToolWidgetPos()
// where it has them, and told of each floating window through
// OrvaneToolWidgetRegistry where it implements that.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class QAction;
class QActionGroup;
class QMenu;
class QSettings;

// What the main window offers its floating windows beyond its signals: the
// list of its tool widgets (shown, hidden and stored together).
class OrvaneToolWidgetRegistry {
public:
    virtual ~OrvaneToolWidgetRegistry() = default;
    virtual void registerToolWidget(QWidget* widget) = 0;
};

class OrvaneFloatingWindow : public QFrame {
    Q_OBJECT
public:
    enum PositionMode {
        Absolute = 0,
        Relative = 1,
        TopLeft = 2,
        TopRight = 3,
        BottomLeft = 4,
        BottomRight = 5,
        Bottom = 7,
    };

    OrvaneFloatingWindow(const QString& objectName, QWidget* parent);
    ~OrvaneFloatingWindow() override;

    int positionMode() const { return m_positionMode; }
    int defaultPositionMode() const { return m_defaultPositionMode; }
    QPointF offset() const { return m_offset; }
    QPointF defaultOffset() const { return m_defaultOffset; }
    bool trackMoves() const { return m_trackMoves; }

    // Sets the mode and checks its position action (none for other values).
    void setPositionMode(int mode);
    // Recomputes the offset from the current place in the current mode.
    void storePosition();
    // The default of a reset; also the current offset and mode, applied.
    void setDefaultPosition(const QPointF& offset, int mode);
    void setPosition(const QPointF& offset, int mode);
    // Back to the default place when a corner lies on no screen.
    void ensureOnScreen();
    void setModeAndStore(int mode);
    // True when the parent's area holds the whole window (edges may touch).
    bool isInsideParent() const;

    // Adds "Reset" and the "Position" submenu; answers the submenu's action.
    virtual QAction* addPositionMenu(QMenu* menu);

    QMenu* positionMenu() const { return m_positionMenu; }
    QActionGroup* positionActionGroup() const { return m_positionActions; }
    // The action of a mode; null for a mode without one.
    QAction* positionAction(int mode) const;
    QAction* resetAction() const { return m_resetAction; }

    // The window's and the parent's areas in global coordinates.
    QRect globalArea() const;
    QRect parentGlobalArea() const;

public slots:
    virtual void readConfig();
    virtual void writeConfig();
    virtual void resetAll();

protected slots:
    void updateWindowPosFromParent();

protected:
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // The stored place under the prefix ("position" and "positionMode"):
    // applied and judged on the screens when a point is stored; a point
    // without a mode reads as Absolute. The concrete windows' settings share
    // these two keys.
    void readStoredPosition(const QSettings& settings, const QString& prefix);
    void writeStoredPosition(QSettings& settings, const QString& prefix) const;

private slots:
    void resetPos();

private:
    // The global top-left the mode and offset give a window of that size;
    // false where they give none (modes 0 and 6, unusable fractions).
    bool placeFromParent(const QSize& size, QPoint* target) const;

    int m_positionMode = 5;
    int m_defaultPositionMode = 1;
    QPointF m_offset{0.0, 0.0};
    QPointF m_defaultOffset{0.0, 0.0};
    bool m_trackMoves = false;
    QMenu* m_positionMenu = nullptr;
    QActionGroup* m_positionActions = nullptr;
    QVector<QAction*> m_positionActionList;
    QAction* m_resetAction = nullptr;
    // Where the window last put itself; a move event reporting just that
    // place is the echo of its own placement, not a move by the user.
    QPoint m_placedAt;
    bool m_hasPlacedAt = false;
};
