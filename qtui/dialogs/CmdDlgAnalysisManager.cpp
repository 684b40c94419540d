#include "qtui/dialogs/CmdDlgAnalysisManager.h"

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
#include "qtui/widgets/ZorTableDelegates.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgAnalysisManager.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgAnalysisManager", CmdDlgAnalysisManager);

using namespace ZorUiQt;

CmdDlgAnalysisManager::CmdDlgAnalysisManager(const HevKrUiDlgDescription* description,
                                             HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgAnalysisManager)
{
    setUpContent(*m_form);

    Ui::CmdDlgAnalysisManager& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgAnalysisManager", text); };

    // 1. The delegates: the visibility column shows the show and hide icons
    // and a click flips it; the type column shows the command icon of the
    // type and takes no clicks; the colour column opens the colour chooser.
    auto* visibleDelegate = newShowHideColumnDelegate(this);
    auto* typeDelegate = new ColumnDelegatePathIcon(this);
    typeDelegate->prefix = QStringLiteral(":/icons/commands/");
    typeDelegate->suffix = QStringLiteral(".svg");
    auto* colorDelegate = new ColumnDelegateColor(this);

    // A missing table parameter is reported but leaves the table usable: its
    // column stays empty, or the refresh, row or selection link is off.
    // 2. The table over the four list parameters; the name column is the
    // activation column (a double click edits the analysis).
    m_model = new ParUiTableModel(this);
    addCmdDlgListColumn(*m_model, find, u"ObjectNameList", K::Any, tr("Analysis"), nullptr).togglesEdit = true;
    // The type column takes no edits, from the delegate or the view.
    addCmdDlgListColumn(*m_model, find, u"ObjectTypeList", K::Any, tr("Type"), nullptr).editable = false;
    addCmdDlgListColumn(*m_model, find, u"ObjectColorList", K::IntVector, tr("Color"), nullptr);
    addCmdDlgListColumn(*m_model, find, u"ObjectVisibleList", K::Any, tr("Visible"), nullptr);

    // 3. Columns 1 to 3 get their delegates; the names keep the view's.
    f.treeView->setItemDelegateForColumn(1, typeDelegate);
    f.treeView->setItemDelegateForColumn(2, colorDelegate);
    f.treeView->setItemDelegateForColumn(3, visibleDelegate);

    // 4. Refresh, the edited row, the selected row and the edit toggle.
    linkCmdDlgManagerTable(*m_model, find, f.treeView, u"ListModification", u"EditObject", nullptr);

    // 5. The header: the name column stretches, the others keep 25 pixels.
    setCmdDlgManagerHeader(f.treeView->header(), QHeaderView::Fixed);

    // 6. The switch, then the three buttons.
    bind.check(u"SameType", f.checkButtonSameType);
    bind.click(u"EditObject", f.pushButtonEdit);
    bind.click(u"ShowHideAll", f.pushButtonShowHide);
    bind.click(u"DeleteObject", f.pushButtonDelete);

    // 7.
    adjustSize();
}

CmdDlgAnalysisManager::~CmdDlgAnalysisManager() { delete m_form; }
