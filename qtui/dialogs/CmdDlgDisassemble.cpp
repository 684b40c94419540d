/*
 * Sets up the form, then binds the pick list and the check button by parameter name, all in the
 * constructor. The parameter "Input" belongs to the widget named selectionBoxJoin; the names need
 * not match, since the pairing is made here.
 */
#include "qtui/dialogs/CmdDlgDisassemble.h"

#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "ui_CmdDlgDisassemble.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgDisassemble", CmdDlgDisassemble);

using namespace ZorUiQt;

CmdDlgDisassemble::CmdDlgDisassemble(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                     QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgDisassemble)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    find.selection(u"Input", m_form->selectionBoxJoin, this);
    bind.check(u"KeepInput", m_form->checkButtonKeepInput);
    adjustSize();
}

CmdDlgDisassemble::~CmdDlgDisassemble() { delete m_form; }
