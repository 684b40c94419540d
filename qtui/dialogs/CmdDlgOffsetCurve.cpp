#include "qtui/dialogs/CmdDlgOffsetCurve.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgOffsetCurve.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgOffsetCurve", CmdDlgOffsetCurve);

using namespace ZorUiQt;

CmdDlgOffsetCurve::CmdDlgOffsetCurve(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgOffsetCurve)
{
    setUpContent(*m_form);

    Ui::CmdDlgOffsetCurve& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    find.selection(u"InputCurve", f.selectionBoxCurve, this);
    find.selection(u"Support", f.selectionBoxSupport, this);
    // The offset goes along the support or in a plane: a surface normal is
    // no way to give its direction.
    find.direction(u"InputDirection", f.selectionBoxDirection, this, false);
    bind.spin(u"OffsetValue1", f.spinBoxOffset);
    // Each click flips the side; the button shows no value.
    bind.click(u"OtherSide", f.toolButtonNegateOrder);
    bindSpinBox(bind.proxy(u"ApproxOrder", K::Int, {f.spinBoxOrder}), f.spinBoxOrder);
    bind.check(u"SurfaceNormal", f.checkButtonNormal);
    bind.check(u"Extrapolation", f.checkButtonExtrapolate);
}

CmdDlgOffsetCurve::~CmdDlgOffsetCurve() { delete m_form; }
