/*
 * Builds a one-column table of view names and four command buttons, all bound by name. The table
 * model gets its column first and is then linked to the tree view and to the list and apply
 * parameters; the buttons are bound last. Applying has two routes, the table and the Apply button,
 * and both name the same ApplyObject parameter.
 */
#include "qtui/dialogs/CmdDlgViews.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgManagerTable.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "ui_CmdDlgViews.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgViews", CmdDlgViews);

using namespace ZorUiQt;

CmdDlgViews::CmdDlgViews(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                         QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgViews)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    Ui::CmdDlgViews& f = *m_form;
    // The dialog is the model's parent, so Qt deletes the model and the destructor frees only the
    // form.
    m_model = new ParUiTableModel(this);
    addCmdDlgListColumn(*m_model, find, u"ObjectNameList", CmdDlgKind::Any,
                        QCoreApplication::translate("CmdDlgViews", "View"), f.treeView)
        .togglesEdit = true;
    linkCmdDlgManagerTable(*m_model, find, f.treeView, u"ListModification", u"ApplyObject", nullptr);
    // Fixed keeps the user from dragging the section to another width.
    setCmdDlgManagerHeader(f.treeView->header(), QHeaderView::Fixed);

    CmdDlgBinder bind(find, this);
    bind.click(u"NewObject", f.pushButtonNew);
    bind.click(u"SaveObject", f.pushButtonSave);
    bind.click(u"ApplyObject", f.pushButtonApply);
    bind.click(u"DeleteObject", f.pushButtonDelete);
    adjustSize();
}

CmdDlgViews::~CmdDlgViews() { delete m_form; }
