/*
 * Binds a selection box and a check button to the parameters "SelectionPos1" and "ViewNormal". The
 * constructor lays out the form, binds through one lookup and one binder, and then fits the window
 * to its contents.
 */
#include "qtui/dialogs/CmdDlgPlaneCreation.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgPlaneCreation.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgPlaneCreation", CmdDlgPlaneCreation);

using namespace ZorUiQt;

CmdDlgPlaneCreation::CmdDlgPlaneCreation(const HevKrUiDlgDescription* description,
                                         HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgPlaneCreation)
{
    setUpContent(*m_form);

    Ui::CmdDlgPlaneCreation& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    find.selection(u"SelectionPos1", f.selectionBoxInput, this);
    bind.check(u"ViewNormal", f.checkButtonViewNormal);
    adjustSize();
}

// This frees only the struct of widget pointers; the widgets belong to their Qt parents. It has to
// stand here because the header only forward-declares the Ui class.
CmdDlgPlaneCreation::~CmdDlgPlaneCreation() { delete m_form; }
