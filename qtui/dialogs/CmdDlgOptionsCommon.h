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
    QGroupBox* groupBox_2;
    QFormLayout* formLayoutUI;
    ZorCheckButton* checkButtonMethodsMultibleSelection;
    ZorCheckButton* checkButtonAllApply;
    ZorCheckButton* checkButtonFading;
    ZorDoubleSpinBox* spinBoxFading;
    ZorLabel* label_6;
    ZorDoubleSpinBox* doubleSpinBoxGumballSize;
    // Tolerances
    QGroupBox* groupBox;
    QFormLayout* formLayoutTolerances;
    ZorLabel* label;
    ZorDoubleSpinBox* spinBoxTolG0;
    ZorLabel* label_2;
    ZorDoubleSpinBox* spinBoxTolG1;
    ZorLabel* label_3;
    ZorDoubleSpinBox* spinBoxTolG2;
    ZorLabel* label_5;
    ZorDoubleSpinBox* spinBoxTolG3;
    ZorLabel* label_4;
    ZorDoubleSpinBox* spinBoxTolWidth;
    // Data
    QGroupBox* groupBox_4;
    QVBoxLayout* verticalLayoutData;
    ZorCheckButton* checkButtonMethodsDisassemble;
    ZorCheckButton* checkButtonMethodsForceBezier;

    // Each group in the parent, added to the layout; the two spanning check
    // buttons of "User Interface" take the rows from firstRow on, fading and
    // gumball size rows 3 and 4. The data group's layout gets the name.
    void setupUserInterface(QWidget* parent, QVBoxLayout* layout, int firstRow);
    void setupTolerances(QWidget* parent, QVBoxLayout* layout);
    void setupData(QWidget* parent, QVBoxLayout* layout, const char* layoutName);
    // The texts of the three groups but the data group's title, translated
    // in the context.
    void retranslateGroups(const char* context);
    // The five tolerances; the switches and sizes of the other two groups.
    void bindTolerances(const CmdDlgBinder& bind);
    void bindSwitches(const CmdDlgBinder& bind);
};

}  // namespace ZorUiQt
