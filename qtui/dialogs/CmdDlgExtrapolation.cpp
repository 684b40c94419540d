/*
 * The constructor does all the work here: it builds the form, then finds each parameter by name
 * and ties it to one widget. After that the class adds nothing but the destructor, so values pass
 * through the bindings alone.
 */
#include "qtui/dialogs/CmdDlgExtrapolation.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgExtrapolation.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgExtrapolation", CmdDlgExtrapolation);

using namespace ZorUiQt;

CmdDlgExtrapolation::CmdDlgExtrapolation(const HevKrUiDlgDescription* description,
                                         HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgExtrapolation)
{
    // The widget pointers passed to the bindings below come from this form, so it has to be set up
    // before any of them is used.
    setUpContent(*m_form);

    Ui::CmdDlgExtrapolation& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    find.selection(u"InputSurface", f.selectionBoxSurface, this);
    // The items exist before the type's value is shown.
    bind.combo(u"ExtrapolationType", f.comboBoxIntType, {{0, "Approx"}, {1, "Exact"}});
    bind.spin(u"FactorMinU", f.doubleSpinBoxMinU);
    bind.spin(u"FactorMaxU", f.doubleSpinBoxMaxU);
    bind.spin(u"FactorMinV", f.doubleSpinBoxMinV);
    bind.spin(u"FactorMaxV", f.doubleSpinBoxMaxV);

    // Nothing stands behind the symmetry button.
    f.checkButtonSymmetry->hide();
    // Runs after the hide, because a layout leaves hidden widgets out of the size hint.
    adjustSize();
}

CmdDlgExtrapolation::~CmdDlgExtrapolation() { delete m_form; }
