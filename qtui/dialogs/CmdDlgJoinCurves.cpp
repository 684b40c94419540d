/*
 * Builds the curve join dialog in one pass: form, lookup, the two bindings, then the size.
 */
#include "qtui/dialogs/CmdDlgJoinCurves.h"

#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "ui_CmdDlgJoinCurves.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgJoinCurves", CmdDlgJoinCurves);

using namespace ZorUiQt;

CmdDlgJoinCurves::CmdDlgJoinCurves(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgJoinCurves)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    find.selection(u"Curves", m_form->selectionBoxCurves, this);
    bind.check(u"RemoveInput", m_form->checkButtonRemoveInput);
    resize(sizeHint());
}

// Frees only the struct of widget pointers; the widgets belong to the dialog's object tree.
// Defined here because the header merely forward-declares the form class.
CmdDlgJoinCurves::~CmdDlgJoinCurves() { delete m_form; }
