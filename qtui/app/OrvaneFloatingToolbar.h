// A floating tool bar of the workbench: its buttons in one column (direction
// 0, the default) or one row (direction 1), switched from its context menu.
// Its place and direction are kept in the Qt settings under
// "toolbars/<object name>/" ("position", "positionMode", "layoutDirection").
// Subclasses add their buttons to toolbarLayout().
#pragma once

#include "qtui/app/OrvaneFloatingWindow.h"

class QAction;
class QActionGroup;
class QBoxLayout;
class QMenu;

class OrvaneFloatingToolbar : public OrvaneFloatingWindow {
    Q_OBJECT
public:
    enum LayoutDirection { Vertical = 0, Horizontal = 1 };

    OrvaneFloatingToolbar(const QString& objectName, QWidget* parent);
    ~OrvaneFloatingToolbar() override;

    // Made on the first call, in the current direction, with the direction menu.
    QBoxLayout* toolbarLayout();
    // Null until toolbarLayout() made it.
    QBoxLayout* existingToolbarLayout() const { return m_layout; }

    int layoutDirection() const { return m_layoutDirection; }
    int defaultLayoutDirection() const { return m_defaultLayoutDirection; }
    // While the layout does not exist yet it is the current direction too.
    void setDefaultLayoutDirection(int direction);

    // The window's entries, then the "Direction" submenu when there is one;
    // answers the last submenu's action.
    QAction* addPositionMenu(QMenu* menu) override;

    QMenu* directionMenu() const { return m_directionMenu; }
    QAction* horizontalAction() const { return m_horizontalAction; }
    QAction* verticalAction() const { return m_verticalAction; }
    // "toolbars/<object name>/".
    QString settingsPrefix() const;

public slots:
    void readConfig() override;
    void writeConfig() override;
    void resetAll() override;

protected slots:
    void switchLayoutDirection();
    void setLayoutDirVertical();
    void setLayoutDirHorizontal();

private:
    void applyLayoutDirection();

    QBoxLayout* m_layout = nullptr;
    int m_layoutDirection = 0;
    int m_defaultLayoutDirection = 0;
    QMenu* m_directionMenu = nullptr;
    QActionGroup* m_directionActions = nullptr;
    QAction* m_horizontalAction = nullptr;
    QAction* m_verticalAction = nullptr;
};
