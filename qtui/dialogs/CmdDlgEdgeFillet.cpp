/*
 * Joins the edge fillet form to the fillet parameters in the constructor. Picked inputs go first
 * through the lookup, then single values are bound one by one, and groups of related widgets are
 * handed to helper functions: arc, coupling, results and tolerances. The dialog decides nothing
 * about the fillet; it only pairs names with widgets.
 */
#include "qtui/dialogs/CmdDlgEdgeFillet.h"

#include <QToolButton>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgEdgeFillet.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgEdgeFillet", CmdDlgEdgeFillet);

using namespace ZorUiQt;

CmdDlgEdgeFillet::CmdDlgEdgeFillet(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgEdgeFillet)
{
    setUpContent(*m_form);

    Ui::CmdDlgEdgeFillet& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    // Four separate selection parameters, each with its own pick field: the surface, two hold
    // curves and the spine.
    find.selection(u"Surface1", f.selectionSurface, this);
    find.selection(u"HoldCurve1", f.selectionCurve1, this);
    find.selection(u"HoldCurve2", f.selectionCurve2, this);
    find.selection(u"SpineCurve", f.selectionSpineCurve, this);
    // The trim switch is a plain tool button: it carries no parameter help.
    bindPlainCheckBox(find.value(u"TrimOption", K::Bool, {f.buttonTrimOption}), this, f.buttonTrimOption);
    bindContinuityButtons(bind.proxy(u"Continuity", K::Int, {f.continuityButtons}), f.continuityButtons);
    // The helper gets the binder and three widgets but no names, so the parameter names for the
    // arc are kept in the helper, not here.
    bindCmdDlgFilletArc(bind, f.comboBoxArcMode, f.comboBoxChordalType, f.checkButtonChordalMode);
    // This check button writes an integer, unlike its neighbours: the parameter is looked up as
    // Int and needs the value variant of the binding.
    bindCheckButtonValue(find.value(u"ArcOrientationMode", K::Int, {f.checkButtonArcOrientationMode}), this,
                         f.checkButtonArcOrientationMode);
    // The caption beside the radius is itself a text parameter, so its wording can change while
    // the dialog is open.
    bindTextLabel(bind.proxy(u"RadiusText", K::Text, {f.labelRadiusText}), f.labelRadiusText);
    bind.spin(u"Radius", f.doubleSpinBoxLength);
    bind.spin(u"ChordalRadius", f.doubleSpinBoxChordalRadius);
    bind.check(u"EdgeFilletRunAll", f.checkButtonAllEgdes);
    bind.check(u"OrientSurface1", f.checkButtonInvertOrient1);
    bind.check(u"OrientSurface2", f.checkButtonInvertOrient2);
    bindCmdDlgFilletCoupling(bind, f.comboBoxRipCollMode, f.checkButtonRipModeCouple);
    bindCmdDlgFilletResults(bind, f.resultFrame);
    // Takes the lookup and the dialog instead of the binder. The three spin boxes are passed by
    // position, in the order point, normal, segment; swapping two would compile without complaint.
    bindCmdDlgTolerances(find, this, f.spinBoxPointTolerance, f.spinBoxNormalTolerance, f.spinBoxSegmentTolerance,
                         f.pushButtonGetTolerances);
    adjustSize();
}

CmdDlgEdgeFillet::~CmdDlgEdgeFillet() { delete m_form; }
