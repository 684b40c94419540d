// What the options dialogs of the full and the reduced mode both hold: the
// "User Interface" group (multiple selection, apply to all, fading with its
// minimum, gumball size), the "Tolerances" group (the four continuity
// tolerances and the minimum width) and the data group (disassembling and
// forcing Bezier). The forms derive from it and place the groups each on
// their own page; the widget names, texts and bindings are the same.
#pragma once

class QFormLayout;
class QGroupBox;
class QVBoxLayout;
class QWidget;

namespace ZorUiQt {

class CmdDlgBinder;
class ZorCheckButton;
class ZorDoubleSpinBox;
class ZorLabel;

class CmdDlgOptionsGroups {
public:
    // User Interface
    ZorCheckButton* checkButtonMethodsMultibleSelection;
    ZorCheckButton* checkButtonAllApply;
    ZorCheckButton* checkButtonFading;
    ZorDoubleSpinBox* spinBoxFading;
    ZorDoubleSpinBox* doubleSpinBoxGumballSize;
    // Tolerances
    ZorDoubleSpinBox* spinBoxTolG0;
    ZorDoubleSpinBox* spinBoxTolG1;
    ZorDoubleSpinBox* spinBoxTolG2;
    ZorDoubleSpinBox* spinBoxTolG3;
    ZorDoubleSpinBox* spinBoxTolWidth;
    // Data
    ZorCheckButton* checkButtonMethodsDisassemble;
    ZorCheckButton* checkButtonMethodsForceBezier;

    // The groups of a form whose members carry these names (a Designer
    // form's Ui class).
    template <class Form>
    static CmdDlgOptionsGroups of(const Form& f)
    {
        CmdDlgOptionsGroups g;
        g.checkButtonMethodsMultibleSelection = f.checkButtonMethodsMultibleSelection;
        g.checkButtonAllApply = f.checkButtonAllApply;
        g.checkButtonFading = f.checkButtonFading;
        g.spinBoxFading = f.spinBoxFading;
        g.doubleSpinBoxGumballSize = f.doubleSpinBoxGumballSize;
        g.spinBoxTolG0 = f.spinBoxTolG0;
        g.spinBoxTolG1 = f.spinBoxTolG1;
        g.spinBoxTolG2 = f.spinBoxTolG2;
        g.spinBoxTolG3 = f.spinBoxTolG3;
        g.spinBoxTolWidth = f.spinBoxTolWidth;
        g.checkButtonMethodsDisassemble = f.checkButtonMethodsDisassemble;
        g.checkButtonMethodsForceBezier = f.checkButtonMethodsForceBezier;
        return g;
    }
    // The five tolerances; the switches and sizes of the other two groups.
    void bindTolerances(const CmdDlgBinder& bind);
    void bindSwitches(const CmdDlgBinder& bind);
};

}  // namespace ZorUiQt
