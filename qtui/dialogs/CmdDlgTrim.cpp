/*
 * Binds the surface trim form to its parameters and fills in what the form leaves open, namely the
 * deviation label and the items of the projection box. Both have to exist before they are bound,
 * so each is created just ahead of its binding.
 */
#include "qtui/dialogs/CmdDlgTrim.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgTrim.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgTrim", CmdDlgTrim);

using namespace ZorUiQt;

CmdDlgTrim::CmdDlgTrim(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                       QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgTrim)
{
    setUpContent(*m_form);

    Ui::CmdDlgTrim& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"Surface", f.selectionBoxSurface, this);
    find.selection(u"Reference", f.selectionBoxReference, this);
    bind.check(u"ProjectCurve", f.checkButtonProjectCurve);
    bind.toggle(u"OtherSide", f.toolButtonOtherSide);
    bind.toggle(u"OtherSideReference", f.toolButtonOtherSideReference);
    // The button is called Trim but edits Reapproximation; trimming the reference is the separate
    // switch two lines below.
    bind.check(u"Reapproximation", f.checkButtonTrim);
    bind.check(u"Split", f.checkButtonSplit);
    bind.check(u"TrimReference", f.checkButtonTrimReference);
    bind.check(u"Extrapolation", f.checkButtonExtrapolate);
    // The result frame creates this label at run time, so it is no member of the form and has to
    // be kept in a local for the binding.
    ZorLabel* deviation = f.resultFrame->addResult(u"DeviationSurface");
    bindLabelNumber(bind.proxy(u"DeviationSurface", CmdDlgKind::Double, {deviation}), deviation);
    // Only "Normal" is a word; the axes stay as they are in every language.
    f.comboBoxProject->addValueItem(0, tr("Normal"));
    // The number is the value of ProjectionType, not just a position. Since "Normal" takes 0, X is
    // 1 here, whereas the plane box of the symmetry dialog has X as 0.
    f.comboBoxProject->addValueItem(1, QStringLiteral("X"));
    f.comboBoxProject->addValueItem(2, QStringLiteral("Y"));
    f.comboBoxProject->addValueItem(3, QStringLiteral("Z"));
    bindComboBoxInt(find.value(u"ProjectionType", CmdDlgKind::Int, {f.comboBoxProject}), this, f.comboBoxProject);
    // Comes last, so that the size takes in the added result label and the combo box items.
    adjustSize();
}

CmdDlgTrim::~CmdDlgTrim() { delete m_form; }
