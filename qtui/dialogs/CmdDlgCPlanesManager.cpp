/*
 * Builds the plane manager dialog around a table whose columns read list parameters of the
 * controller. The constructor creates the delegates, adds the columns to the model, links model
 * and view, and finally binds the buttons. The order in which columns are added fixes the indices
 * used for the delegates.
 */
#include "qtui/dialogs/CmdDlgCPlanesManager.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgManagerTable.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ColumnDelegateIcons.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgCPlanesManager.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgCPlanesManager", CmdDlgCPlanesManager);

using namespace ZorUiQt;

CmdDlgCPlanesManager::CmdDlgCPlanesManager(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgCPlanesManager)
{
    setUpContent(*m_form);

    Ui::CmdDlgCPlanesManager& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    // Hides the member tr() within the constructor and names the translation context explicitly.
    const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgCPlanesManager", text); };

    // The name column: the current plane's row bold and underlined.
    auto* names = new ColumnDelegateText(this);
    // The lookup can yield null; the names are then drawn without a marked current row, and the
    // table is still built.
    if (HevKrParUIValue* current = find.value(u"CurrentPlaneIndex", K::Int, {f.treeView}))
        names->setCurrentRowParameter(current);
    auto* visible = newShowHideColumnDelegate(this);

    m_model = new ParUiTableModel(this);
    // Added first, so this is column 0 and the visible column below is 1. The call returns the new
    // column, which lets its flag be set in place.
    addCmdDlgListColumn(*m_model, find, u"PlaneNameList", K::Any, tr("Plane"), f.treeView).togglesEdit = true;
    addCmdDlgListColumn(*m_model, find, u"PlaneVisibleList", K::IntVector, tr("Visible"), f.treeView).editable = false;
    linkCmdDlgManagerTable(*m_model, find, f.treeView, u"PlaneTableModification", u"EditObject", f.treeView);
    // A Qt view does not take ownership of its delegates; they live as long as the dialog because
    // it was given as their parent. Inserting a column before these two means changing both
    // indices.
    f.treeView->setItemDelegateForColumn(0, names);
    f.treeView->setItemDelegateForColumn(1, visible);
    // The visible column keeps its interactive resizing.
    setCmdDlgManagerHeader(f.treeView->header(), QHeaderView::Interactive);

    // The button uses the same EditObject parameter that was handed to the table link, so both
    // ways of editing reach the controller through one value.
    bind.click(u"EditObject", f.pushButtonEdit);
    bind.click(u"ShowHideAll", f.pushButtonShowHide);
    bind.click(u"DeleteObject", f.pushButtonDelete);
    adjustSize();
}

CmdDlgCPlanesManager::~CmdDlgCPlanesManager() { delete m_form; }
