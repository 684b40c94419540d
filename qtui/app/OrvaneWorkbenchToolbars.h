// The view and analyses tool bars of the workbench: floating tool bars with
// a grip and one button per command of their tool-bar group (a left click
// runs the command, a right click its partner). The view tool bar also
// carries the button of the snapping pop-up. Their object names name their
// stored settings ("toolbars/OrvaneToolbarView/...").
#pragma once

#include "qtui/app/OrvaneFloatingToolbar.h"

class OrvaneUiActions;
class QBoxLayout;

class OrvaneToolbarView : public OrvaneFloatingToolbar {
    Q_OBJECT
public:
    // The tool-bar group of its commands.
    static constexpr int kGroup = 2;

    // A null registry gives the grip alone.
    OrvaneToolbarView(OrvaneUiActions* actions, QWidget* parent);

    QBoxLayout* buttonLayout() const { return m_layout; }

private:
    QBoxLayout* m_layout = nullptr;
};

class OrvaneToolbarAnalyses : public OrvaneFloatingToolbar {
    Q_OBJECT
public:
    static constexpr int kGroup = 5;

    OrvaneToolbarAnalyses(OrvaneUiActions* actions, QWidget* parent);

    QBoxLayout* buttonLayout() const { return m_layout; }

private:
    QBoxLayout* m_layout = nullptr;
};
