/*
 * Builds the line dialog: two point boxes, a switch and a number are bound by name once the form
 * exists, then the dialog is fitted to its content.
 */
#include "qtui/dialogs/CmdDlgLineCreation.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgLineCreation.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgLineCreation", CmdDlgLineCreation);

using namespace ZorUiQt;

CmdDlgLineCreation::CmdDlgLineCreation(const HevKrUiDlgDescription* description,
                                       HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgLineCreation)
{
    setUpContent(*m_form);

    Ui::CmdDlgLineCreation& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"SelectionPoint1", f.selectionBoxPoint1, this);
    find.selection(u"SelectionPoint2", f.selectionBoxPoint2, this);
    // Two names easily mixed up: "Length" is the yes-or-no switch, "LineLength" the number itself.
    // Swapped, the check button and the spin box would each get the other's parameter.
    bind.check(u"Length", f.checkButtonLength);
    bind.spin(u"LineLength", f.doubleSpinBoxLength);
    adjustSize();
}

CmdDlgLineCreation::~CmdDlgLineCreation() { delete m_form; }
