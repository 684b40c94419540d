#include "qtui/dialogs/CmdDlgAdapter.h"

#include <QWidget>

#include <algorithm>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgAdapter.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgAdapter", CmdDlgAdapter);

using namespace ZorUiQt;

CmdDlgAdapter::CmdDlgAdapter(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgAdapter)
{
    setUpContent(*m_form);

    Ui::CmdDlgAdapter& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;

    find.selection(u"Fillets", f.selectionBoxFillets, this);
    find.selection(u"Supports", f.selectionBoxSupports, this);
    auto* continuity = new ParUiValueQtProxy(find.value(u"ContinuityToFillets", K::Int, {f.continuityButtons}), this);
    bindContinuityButtons(continuity, f.continuityButtons);
    bindCheckButton(find.value(u"GlobalTrim", K::Bool, {f.checkButtonTrim}), this, f.checkButtonTrim);
    addCmdDlgComboItems(*metaObject(), f.comboBoxTrimMode, {{0, "Cut"}, {1, "Fill"}});
    // No operator holds "TrimSelection": whoever opens this dialog supplies
    // it in the group, or the box stays disabled and the name is reported.
    bindComboBoxInt(find.value(u"TrimSelection", K::Int, {f.comboBoxTrimMode}), this, f.comboBoxTrimMode);
    // The fillets' box keeps its least height of 70 also once its rows
    // (sized when the binding gave it its model) ask for less.
    f.selectionBoxFillets->setMinimumHeight(std::max(70, f.selectionBoxFillets->minimumHeight()));
    // The dialog keeps the size of its form.
}

CmdDlgAdapter::~CmdDlgAdapter() { delete m_form; }
