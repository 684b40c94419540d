/*
 * Binds the widgets of the transformation form to their parameters at construction: three
 * selections, a direction, two numbers and three switches. Several widgets carry other names than
 * their parameters, so the string in each call, not the member name, tells which value is edited.
 */
#include "qtui/dialogs/CmdDlgTransformation.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgTransformation.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgTransformation", CmdDlgTransformation);

using namespace ZorUiQt;

CmdDlgTransformation::CmdDlgTransformation(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgTransformation)
{
    setUpContent(*m_form);

    Ui::CmdDlgTransformation& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    find.selection(u"Input", f.selectionBoxGeometry, this);
    // The parameter called Origin is shown by the box called selectionBoxPlane; the target plane
    // has a box of its own.
    find.selection(u"Origin", f.selectionBoxPlane, this);
    find.selection(u"Target", f.selectionBoxTargetPlane, this);
    bind.toggle(u"UseTemporaryPlane", f.toolButtonUseTemporaryPlane);
    // The false is the same choice as in the split-line dialog, whose direction is never a surface
    // normal.
    find.direction(u"Direction", f.selectionBoxDirection, this, false);
    bind.spin(u"Distance", f.doubleSpinBoxDistance);
    bind.check(u"Scale", f.checkButtonScale);
    bind.spin(u"ScaleFactor", f.doubleSpinBoxScaleFactor);
    // The check button named Move edits ModifyInput.
    bind.check(u"ModifyInput", f.checkButtonMove);
    adjustSize();
}

CmdDlgTransformation::~CmdDlgTransformation() { delete m_form; }
