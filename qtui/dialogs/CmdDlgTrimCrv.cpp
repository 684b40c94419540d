/*
 * Binds two curve selections and the trimming switches to their parameters when the dialog is
 * built. Unlike those of the surface trim, the parameter names here all start with TrimCrv, and
 * that prefix is part of the string being looked up.
 */
#include "qtui/dialogs/CmdDlgTrimCrv.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgTrimCrv.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgTrimCrv", CmdDlgTrimCrv);

using namespace ZorUiQt;

CmdDlgTrimCrv::CmdDlgTrimCrv(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgTrimCrv)
{
    setUpContent(*m_form);

    Ui::CmdDlgTrimCrv& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    // The form only numbers its two boxes: Curve1 is the curve to trim and Curve2 the reference.
    // Swapping them would still compile, as both are passed to the same call.
    find.selection(u"TrimCrvInputCrv", f.selectionBoxCurve1, this);
    find.selection(u"TrimCrvReference", f.selectionBoxCurve2, this);
    bind.toggle(u"TrimCrvInvertInput", f.toolButtonInvertInput);
    bind.toggle(u"TrimCrvInvertReference", f.toolButtonInvertReference);
    // The button called Both is the switch that trims the reference as well.
    bind.check(u"TrimCrvTrimReference", f.checkButtonBoth);
    bind.check(u"TrimCrvSplit", f.checkButtonSplit);
    bind.check(u"TrimCrvExtrapolate", f.checkButtonExtrapolate);
    // A plain check box: it has no help of its own.
    bindPlainCheckBox(find.value(u"TrimCrvMinimumDistance", CmdDlgKind::Bool, {f.checkBoxMinDistance}), this,
                      f.checkBoxMinDistance);
    adjustSize();
}

CmdDlgTrimCrv::~CmdDlgTrimCrv() { delete m_form; }
