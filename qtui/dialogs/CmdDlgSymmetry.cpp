/*
 * Wires an offset, a plane type and two selections to their parameters while the dialog is
 * constructed. The binder serves the offset, while the selections and the plane type go through
 * the lookup directly; both use the same lookup object. The generated form class is
 * Ui::SymmetryDlg, so it does not share the dialog's name as the neighbouring forms do.
 */
#include "qtui/dialogs/CmdDlgSymmetry.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgSymmetry.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgSymmetry", CmdDlgSymmetry);

using namespace ZorUiQt;

CmdDlgSymmetry::CmdDlgSymmetry(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::SymmetryDlg)
{
    setUpContent(*m_form);

    Ui::SymmetryDlg& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    bind.spin(u"PlaneOffset", f.planeOffsetSpinBox);
    // The box brings its own items X, Y and Z (0, 1 and 2).
    bindComboBoxInt(find.value(u"PlaneType", CmdDlgKind::Int, {f.planeComboBox}), this, f.planeComboBox);
    find.selection(u"Surface", f.surfaceSelection, this);
    find.selection(u"Plane", f.planeSelection, this);
    adjustSize();
}

// Frees the form struct, which holds pointers only; the widgets are deleted by their Qt parents.
CmdDlgSymmetry::~CmdDlgSymmetry() { delete m_form; }
