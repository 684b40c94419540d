/*
 * Sets up a dialog for two integer orders and a repeat switch. The constructor builds the form,
 * makes a lookup from the dialog's object name and description, and binds each widget to its
 * parameter through that lookup.
 */
#include "qtui/dialogs/CmdDlgSurfaceCreation.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgSurfaceCreation.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgSurfaceCreation", CmdDlgSurfaceCreation);

using namespace ZorUiQt;

CmdDlgSurfaceCreation::CmdDlgSurfaceCreation(const HevKrUiDlgDescription* description,
                                             HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgSurfaceCreation)
{
    // Has to come before the bindings: the widget pointers they read from the form are set only
    // when its content is built.
    setUpContent(*m_form);

    Ui::CmdDlgSurfaceCreation& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    // The form's range 2 to 16 holds only until the orders publish theirs.
    bindSpinBox(bind.proxy(u"OrderU", CmdDlgKind::Int, {f.spinBoxOrderU}), f.spinBoxOrderU);
    bindSpinBox(bind.proxy(u"OrderV", CmdDlgKind::Int, {f.spinBoxOrderV}), f.spinBoxOrderV);
    bind.check(u"Repeat", f.checkButtonRepeat);
    adjustSize();
}

// Defined here because the header only forward-declares the form class, and delete needs the
// complete type.
CmdDlgSurfaceCreation::~CmdDlgSurfaceCreation() { delete m_form; }
