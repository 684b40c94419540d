// The form the split-line, inflection and reflection dialogs share: the
// group box "Input" holding, in one form layout, the selected input on top,
// the rows of the analysis in between and, last, the colour row (the
// individual-colour check box beside the colour button and the button that
// creates curves from the analysis). Each dialog's Designer form holds its
// own rows between the two; the dialog binds its own parameters between the
// input and the shared tail.
#pragma once

class QCheckBox;
class QFormLayout;
class QToolButton;
class QWidget;

namespace ZorUiQt {

class CmdDlgParameterLookup;
class ZorColorChooserButton;
class ZorDoubleSpinBox;
class ZorSelectionBox;

class CmdDlgAnalysisLineForm {
public:
    QFormLayout* formLayout = nullptr;
    ZorSelectionBox* selectionBoxInput = nullptr;
    QCheckBox* checkButtonColorIndividual = nullptr;
    ZorColorChooserButton* colorButton = nullptr;
    QToolButton* toolButtonCreateCurves = nullptr;

    // The shared widgets of a form whose members carry these names (a
    // Designer form's Ui class).
    template <class Form>
    static CmdDlgAnalysisLineForm of(const Form& f)
    {
        return {f.formLayout, f.selectionBoxInput, f.checkButtonColorIndividual, f.colorButton,
                f.toolButtonCreateCurves};
    }

    // "Input" on the selection box.
    void bindInput(CmdDlgParameterLookup& find, QWidget* dialog) const;
    // "Tolerance" on the field given, then "IndColor", "DisplayColor" and
    // "CreateCurves", each click of the create button inverting it once.
    void bindTail(CmdDlgParameterLookup& find, QWidget* dialog, ZorDoubleSpinBox* tolerance) const;
    // The labels of the input group keep one width.
    void keepLabelColumn(QWidget* dialog) const;
};

}  // namespace ZorUiQt
