// The fixed tool bar across the top of the workbench, below the menus:
// document and view commands on the left, the parametric update commands
// with the switch between freeform and feature mode in the centre,
// visibility, selection and display-mode commands on the right. Every
// button shows and runs an action of the workbench's registry; a path the
// registry does not know leaves its button without that action.
#pragma once

#include <QFrame>
#include <QPointer>

#include <string>

class CenterLayoutQt;
class OrvaneUiActions;
class ParUiValueQtProxy;
class QHBoxLayout;
class QToolButton;

namespace ZorUiQt {
class ZorRightLeftClickToolButton;
class ZorSwitchButton;
}  // namespace ZorUiQt

class OrvaneMainToolBar : public QFrame {
    Q_OBJECT
    // The style sheet sets these: a negative value is ignored.
    Q_PROPERTY(int LayoutMargins READ layoutMargins WRITE setLayoutMargins)
    Q_PROPERTY(int LayoutSpacing READ layoutSpacing WRITE setLayoutSpacing)
public:
    // The switch's values of the global option "HevKrFeatureCreationMode".
    static constexpr int kFreeformMode = 0;
    static constexpr int kFeatureMode = 2;

    // A null registry gives a bar of buttons without actions.
    OrvaneMainToolBar(OrvaneUiActions* actions, QWidget* mainWindow, QWidget* parent);
    ~OrvaneMainToolBar() override;

    int layoutMargins() const;
    void setLayoutMargins(int margins);
    int layoutSpacing() const;
    void setLayoutSpacing(int spacing);

    QHBoxLayout* leftLayout() const { return m_left; }
    QHBoxLayout* centreLayout() const { return m_centre; }
    QHBoxLayout* rightLayout() const { return m_right; }
    QWidget* mainWindow() const { return m_mainWindow.data(); }
    // "GlobalParametricSwitch": Freeform Mode (0) and Feature Mode (2).
    ZorUiQt::ZorSwitchButton* parametricSwitch() const { return m_switch; }
    ParUiValueQtProxy* parametricProxy() const { return m_switchProxy; }
    // The last button: the display-options pop-up of the main window.
    QToolButton* displayOptionsButton() const { return m_displayOptions; }

private:
    ZorUiQt::ZorRightLeftClickToolButton* addButton(QHBoxLayout* layout, const char* left, const char* right = nullptr);
    void addParametricSwitch();

    QHBoxLayout* m_left = nullptr;
    QHBoxLayout* m_centre = nullptr;
    QHBoxLayout* m_right = nullptr;
    QPointer<QWidget> m_mainWindow;
    OrvaneUiActions* m_actions = nullptr;
    ZorUiQt::ZorSwitchButton* m_switch = nullptr;
    ParUiValueQtProxy* m_switchProxy = nullptr;
    QToolButton* m_displayOptions = nullptr;
};
