/*
 * Builds the surface join dialog: the form is set up, the pick list and the check button are bound
 * by name, and the size is fitted last.
 */
#include "qtui/dialogs/CmdDlgJoin.h"

#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "ui_CmdDlgJoin.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgJoin", CmdDlgJoin);

using namespace ZorUiQt;

CmdDlgJoin::CmdDlgJoin(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                       QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgJoin)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    find.selection(u"Surfaces", m_form->selectionBoxSurfaces, this);
    bind.check(u"RemoveInput", m_form->checkButtonRemoveInput);
    // For a top-level window Qt also limits this size to two thirds of the screen.
    adjustSize();
}

CmdDlgJoin::~CmdDlgJoin() { delete m_form; }
