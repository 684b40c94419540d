/*
 * Builds the inflection dialog from the parts of a line-analysis helper: it takes up the form's
 * widgets, binds the input, then the tail with this form's tolerance box, and sees to the label
 * column before the dialog is sized.
 */
#include "qtui/dialogs/CmdDlgInflections.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgAnalysisLineForm.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgInflections.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgInflections", CmdDlgInflections);

using namespace ZorUiQt;

CmdDlgInflections::CmdDlgInflections(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgInflections)
{
    // Has to come first: the form is created with its widget pointers unset, and everything below
    // reads them.
    setUpContent(*m_form);

    Ui::CmdDlgInflections& f = *m_form;
    const CmdDlgAnalysisLineForm line = CmdDlgAnalysisLineForm::of(f);
    CmdDlgParameterLookup find(objectName(), description);
    line.bindInput(find, this);
    line.bindTail(find, this, f.doubleSpinBoxTolerance);
    line.keepLabelColumn(this);
    resize(sizeHint());
}

CmdDlgInflections::~CmdDlgInflections() { delete m_form; }
