/*
 * Connects the widgets common to several analysis dialogs to parameters looked up by name through
 * the caller's lookup. The object holds bare pointers into the caller's form and owns none of
 * them, so it is usable only after that form is set up and while it lives. What gets created here
 * is given the dialog as its parent.
 */
#include "qtui/dialogs/CmdDlgAnalysisLineForm.h"

#include <QFormLayout>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace ZorUiQt {

void CmdDlgAnalysisLineForm::bindInput(CmdDlgParameterLookup& find, QWidget* dialog) const
{
    find.selection(u"Input", selectionBoxInput, dialog);
}

// The tolerance field comes as an argument because it is not among the widgets that of() copies
// from the form.
void CmdDlgAnalysisLineForm::bindTail(CmdDlgParameterLookup& find, QWidget* dialog, ZorDoubleSpinBox* tolerance) const
{
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"Tolerance", CmdDlgKind::Double, {tolerance}), dialog),
                      tolerance);
    bindPlainCheckBox(find.value(u"IndColor", CmdDlgKind::Bool, {checkButtonColorIndividual}), dialog,
                      checkButtonColorIndividual);
    bindColorChooser(find.value(u"DisplayColor", CmdDlgKind::IntVector, {colorButton}), dialog, colorButton);
    // A command: each click inverts the value, the button never stays down.
    bindClickToToggle(find.value(u"CreateCurves", CmdDlgKind::Bool, {toolButtonCreateCurves}), dialog,
                      toolButtonCreateCurves);
}

void CmdDlgAnalysisLineForm::keepLabelColumn(QWidget* dialog) const
{
    // No pointer is kept: the dialog is passed as parent and ends the resizer's life.
    auto* resizer = new ColumnResizer(dialog);
    resizer->addWidgetsFromFormLayout(formLayout, QFormLayout::LabelRole);
}

}  // namespace ZorUiQt
