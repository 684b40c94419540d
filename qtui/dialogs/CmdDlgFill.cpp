/*
 * Sets up the fill form and ties its three inputs to parameters found by name: the continuity and
 * the tolerance each through a value proxy, the curves through a selection call on the lookup. All
 * of it happens once, in the constructor.
 */
#include "qtui/dialogs/CmdDlgFill.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgFill.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgFill", CmdDlgFill);

using namespace ZorUiQt;

CmdDlgFill::CmdDlgFill(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                       QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgFill)
{
    setUpContent(*m_form);

    Ui::CmdDlgFill& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;

    // The lookup is told the kind of the value and the widgets that show it; its result feeds the
    // proxy, and the proxy feeds the binding. Nothing in this class deletes the proxy.
    bindContinuityButtons(new ParUiValueQtProxy(find.value(u"Continuity", K::Int, {f.continuityButtons}), this),
                          f.continuityButtons);
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"Tolerance", K::Double, {f.spinBoxTolerance}), this),
                      f.spinBoxTolerance);
    find.selection(u"Curves", f.selectionBoxCurves, this);
    adjustSize();
}

CmdDlgFill::~CmdDlgFill() { delete m_form; }
