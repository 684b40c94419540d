// The form the split-line, inflection and reflection dialogs share: the
// group box "Input" holding, in one form layout, the selected input on top,
// the rows of the analysis in between and, last, the colour row (the
// individual-colour check box beside the colour button and the button that
// creates curves from the analysis). Each dialog's form derives from it,
// adds its own rows between the two and binds its own parameters between the
// input and the shared tail.
#pragma once

class QCheckBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ZorUiQt {

class CmdDlgParameterLookup;
class ZorColorChooserButton;
class ZorDoubleSpinBox;
class ZorLabel;
class ZorSelectionBox;

class CmdDlgAnalysisLineForm {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBoxInput = nullptr;
    QFormLayout* formLayout = nullptr;
    ZorSelectionBox* selectionBoxInput = nullptr;
    QCheckBox* checkButtonColorIndividual = nullptr;
    QHBoxLayout* horizontalLayoutColor = nullptr;
    ZorColorChooserButton* colorButton = nullptr;
    QToolButton* toolButtonCreateCurves = nullptr;

    // The form widget at its first size, its vertical layout and the input
    // group with the selection box as the first row.
    void setupInputGroup(QWidget* form, int width, int height);
    // The next row of the input group: a label of the name beside the field.
    ZorLabel* addInputRow(const char* labelName, QWidget* field);
    // The colour row, last of the input group.
    void addColourRow();
    // The texts of the shared widgets, translated in the dialog's context;
    // the create button's tool tip is the dialog's own.
    void retranslateInputGroup(QWidget* form, const char* context, const char* createToolTip);

    // "Input" on the selection box.
    void bindInput(CmdDlgParameterLookup& find, QWidget* dialog) const;
    // "Tolerance" on the field given, then "IndColor", "DisplayColor" and
    // "CreateCurves", each click of the create button inverting it once.
    void bindTail(CmdDlgParameterLookup& find, QWidget* dialog, ZorDoubleSpinBox* tolerance) const;
    // The labels of the input group keep one width.
    void keepLabelColumn(QWidget* dialog) const;
};

}  // namespace ZorUiQt
