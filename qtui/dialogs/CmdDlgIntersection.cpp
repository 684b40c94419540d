/*
 * Sets up the dialog for intersecting two surfaces: both picks and the order are bound to widgets
 * of the form, while the deviation gets a label added at run time. One lookup, made from the
 * dialog's object name and its description, serves all four names.
 */
#include "qtui/dialogs/CmdDlgIntersection.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgIntersection.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgIntersection", CmdDlgIntersection);

using namespace ZorUiQt;

CmdDlgIntersection::CmdDlgIntersection(const HevKrUiDlgDescription* description,
                                       HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgIntersection)
{
    setUpContent(*m_form);

    Ui::CmdDlgIntersection& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    find.selection(u"Surface1", f.selectionBoxSurface1, this);
    find.selection(u"Surface2", f.selectionBoxSurface2, this);
    bindSpinBox(bind.proxy(u"Order", K::Int, {f.spinBoxOrder}), f.spinBoxOrder);
    // The deviation the result reached: shown, never entered.
    ZorLabel* deviation = f.resultFrame->addResult(u"Deviation");
    // The label has to exist by now: it is given both to the lookup and to the binding that shows
    // the number.
    bindLabelNumber(bind.proxy(u"Deviation", K::Double, {deviation}), deviation);
}

CmdDlgIntersection::~CmdDlgIntersection() { delete m_form; }
