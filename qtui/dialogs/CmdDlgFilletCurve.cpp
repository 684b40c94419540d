/*
 * Builds the curve fillet's dialog in one pass through its constructor: the form is set up first,
 * a lookup is made from the dialog's description, and the widgets are then tied to parameters by
 * name. Once constructed, the class runs no code of its own until its destructor; changes travel
 * through the bindings made here.
 */
#include "qtui/dialogs/CmdDlgFilletCurve.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgFilletCurve.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgFilletCurve", CmdDlgFilletCurve);

using namespace ZorUiQt;

CmdDlgFilletCurve::CmdDlgFilletCurve(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgFilletCurve)
{
    setUpContent(*m_form);

    Ui::CmdDlgFilletCurve& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    // The binder keeps a reference to the lookup, so find must be declared before it and outlive
    // it; both last only for the constructor.
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    find.selection(u"Curve1", f.selectionBoxCurve1, this);
    find.selection(u"Curve2", f.selectionBoxCurve2, this);
    bind.toggle(u"TrimCrv1", f.toolButtonTrim1);
    bind.toggle(u"TrimCrv2", f.toolButtonTrim2);
    find.selection(u"Point", f.selectionBoxPoint, this);
    bindContinuityButtons(bind.proxy(u"Continuity", K::Int, {f.continuityButtons}), f.continuityButtons);
    bind.spin(u"Radius", f.doubleSpinBoxRadius);
    // The form keeps its initial size: no adjustSize.
}

CmdDlgFilletCurve::~CmdDlgFilletCurve() { delete m_form; }
