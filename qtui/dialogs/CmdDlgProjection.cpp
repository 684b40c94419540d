/*
 * Binds the curve, the support surface, the tolerance, the extrapolation switch and the direction
 * of a projection to named parameters. The constructor sets up the form before the bindings take
 * its widgets. The direction is the most demanding binding, since it needs three related
 * parameters in the group.
 */
#include "qtui/dialogs/CmdDlgProjection.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgProjection.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgProjection", CmdDlgProjection);

using namespace ZorUiQt;

CmdDlgProjection::CmdDlgProjection(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgProjection)
{
    setUpContent(*m_form);

    Ui::CmdDlgProjection& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"InputCurve", f.selectionBoxCurve, this);
    find.selection(u"Support", f.selectionBoxSurface, this);
    // The switch and its number are separate parameters: "UseTolerance" is the on/off value and
    // "ApproxTolerance" the amount.
    bind.check(u"UseTolerance", f.checkButtonTolerance);
    bind.spin(u"ApproxTolerance", f.doubleSpinBoxTolerance);
    bind.check(u"UseExtrapolation", f.checkButtonExtrapolate);
    // A curve may be projected along the normals of its surfaces.
    find.direction(u"Direction", f.selectionBoxDirection, this, true);
}

CmdDlgProjection::~CmdDlgProjection() { delete m_form; }
