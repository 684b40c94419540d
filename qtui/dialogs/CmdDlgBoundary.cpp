/*
 * Builds the boundary dialog: one selection box, a propagation button that steps through three
 * states and two tolerance fields, each tied to a parameter by name. The form is set up first,
 * then the lookup and the binder that the bindings go through are created.
 */
#include "qtui/dialogs/CmdDlgBoundary.h"

#include <QIcon>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "ui_CmdDlgBoundary.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgBoundary", CmdDlgBoundary);

using namespace ZorUiQt;

CmdDlgBoundary::CmdDlgBoundary(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgBoundary)
{
    setUpContent(*m_form);

    Ui::CmdDlgBoundary& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    find.selection(u"BoundarySelection", f.selectionBoxEdge, this);
    // Off is 3, not 0, and comes first: a click steps Off, G0, G1 and back
    // to Off. The icons are drawn as the files are, not recoloured.
    ZorSwitchButton* propagation = f.switchButtonPropagation;
    propagation->addSwitchAction(QIcon(QStringLiteral(":/icons/dialogs/propagation_off.svg")),
                                 tr("Propagation Off"), 3);
    propagation->addSwitchAction(QIcon(QStringLiteral(":/icons/dialogs/propagation_G0.svg")), tr("Propagation G0"),
                                 1);
    // The stored number differs from the position: G1 is the third action and stores 2, while Off
    // is the first and stores 3.
    propagation->addSwitchAction(QIcon(QStringLiteral(":/icons/dialogs/propagation_G1.svg")), tr("Propagation G1"),
                                 2);
    // The binding follows the three actions, so that a current value of 1, for example, can
    // already be matched to G0.
    bindSwitchButton(bind.proxy(u"Propagation", CmdDlgKind::Int, {propagation}), propagation);
    bind.spin(u"GapTolerance", f.spinBoxGapTolerance);
    bind.spin(u"AngleTolerance", f.spinBoxAngleTolerance);
    // Sizes the dialog once its contents are complete.
    adjustSize();
}

CmdDlgBoundary::~CmdDlgBoundary() { delete m_form; }
