/*
 * Binds the input selection, two switches and a deviation readout of the untrim form to their
 * parameters. The readout is the one widget made in the constructor and not by the form.
 */
#include "qtui/dialogs/CmdDlgUntrim.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgUntrim.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgUntrim", CmdDlgUntrim);

using namespace ZorUiQt;

CmdDlgUntrim::CmdDlgUntrim(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                           QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgUntrim)
{
    setUpContent(*m_form);

    Ui::CmdDlgUntrim& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"Input", f.selectionBoxSurface, this);
    // The button is named Convert while the parameter it edits is Geometric.
    bind.check(u"Geometric", f.checkButtonConvert);
    bind.check(u"KeepInput", f.checkButtonKeepInput);
    // The label has to exist before the next line, which hands it both to the proxy lookup and to
    // the number binding.
    ZorLabel* deviation = f.resultFrame->addResult(u"Deviation");
    bindLabelNumber(bind.proxy(u"Deviation", CmdDlgKind::Double, {deviation}), deviation);
    adjustSize();
}

CmdDlgUntrim::~CmdDlgUntrim() { delete m_form; }
