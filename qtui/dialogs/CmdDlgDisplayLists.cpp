/*
 * Shows the display lists as a two-column table with action buttons below the same parameter
 * lookup. The constructor first prepares the column delegates, then builds the model column by
 * column, attaches it to the tree view and finally binds the buttons. Model and delegates are
 * children of the dialog and live as long as it does.
 */
#include "qtui/dialogs/CmdDlgDisplayLists.h"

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
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgDisplayLists.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgDisplayLists", CmdDlgDisplayLists);

using namespace ZorUiQt;

CmdDlgDisplayLists::CmdDlgDisplayLists(const HevKrUiDlgDescription* description,
                                       HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgDisplayLists)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    Ui::CmdDlgDisplayLists& f = *m_form;
    // Hides QObject::tr within the constructor and names the translation context explicitly. The
    // texts must be filed under this context to be found.
    const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgDisplayLists", text); };

    // The active list's row is drawn bold and underlined.
    auto* names = new ColumnDelegateText(this);
    // The parameter name has to match the controller's spelling letter for letter, including
    // "Disply". The empty list means that no widget is tied to this lookup.
    names->setCurrentRowParameter(find.value(u"CurrentDisplyListIndex", CmdDlgKind::Int, {}));
    auto* shown = newShowHideColumnDelegate(this);

    m_model = new ParUiTableModel(this);
    // Columns are numbered in the order they are added: names become 0 and visibility 1. The
    // delegates below are assigned by these numbers, so inserting a column means renumbering them.
    addCmdDlgListColumn(*m_model, find, u"ObjectNameList", CmdDlgKind::Any, tr("List"), f.treeView).togglesEdit = true;
    addCmdDlgListColumn(*m_model, find, u"ObjectVisibleList", CmdDlgKind::Any, tr("Visible"), f.treeView);
    // A view does not take ownership of its delegates, which is why both were created with the
    // dialog as parent.
    f.treeView->setItemDelegateForColumn(0, names);
    f.treeView->setItemDelegateForColumn(1, shown);
    linkCmdDlgManagerTable(*m_model, find, f.treeView, u"ListModification", u"SetActiveObject", nullptr);
    setCmdDlgManagerHeader(f.treeView->header(), QHeaderView::Fixed);

    CmdDlgBinder bind(find, this);
    bind.click(u"NewObject", f.pushButtonNew);
    bind.click(u"AddObject", f.pushButtonUpdate);
    bind.click(u"SaveObject", f.pushButtonSave);
    bind.click(u"ShowObject", f.pushButtonShow);
    bind.click(u"MoveObjects", f.pushButtonMove);
    bind.click(u"CopyObjects", f.pushButtonCopy);
    bind.click(u"DeleteObject", f.pushButtonDelete);
    bind.check(u"AddView", f.checkButtonView);
    adjustSize();
}

CmdDlgDisplayLists::~CmdDlgDisplayLists() { delete m_form; }
