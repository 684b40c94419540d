#include "qtui/dialogs/CmdDlgCPlanesManager.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgManagerTable.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ColumnDelegateIcons.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgCPlanesManager", CmdDlgCPlanesManager);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgCPlanesManagerForm {
public:
    QVBoxLayout* verticalLayout;
    QTreeView* treeView;
    QHBoxLayout* horizontalLayout;
    ZorPushButton* pushButtonEdit;
    ZorPushButton* pushButtonShowHide;
    ZorPushButton* pushButtonDelete;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgCPlanesManager"));
        form->resize(400, 300);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        treeView = addCmdDlgManagerTree(form, verticalLayout);
        horizontalLayout = addCmdDlgButtonRow(form, verticalLayout, "horizontalLayout",
                                              {{&pushButtonEdit, "pushButtonEdit"},
                                               {&pushButtonShowHide, "pushButtonShowHide"},
                                               {&pushButtonDelete, "pushButtonDelete"}});
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgCPlanesManager", text); };
        form->setWindowTitle(tr("Form"));
        pushButtonEdit->setToolTip(tr("Edit the selected plane"));
        pushButtonEdit->setText(tr("Edit"));
        pushButtonShowHide->setText(tr("Show/Hide"));
        pushButtonDelete->setToolTip(tr("Delete the selected plane"));
        pushButtonDelete->setText(tr("Delete"));
    }
};

CmdDlgCPlanesManager::CmdDlgCPlanesManager(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgCPlanesManagerForm)
{
    setUpContent(*m_form);

    CmdDlgCPlanesManagerForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgCPlanesManager", text); };

    // The name column: the current plane's row bold and underlined.
    auto* names = new ColumnDelegateText(this);
    if (HevKrParUIValue* current = find.value(u"CurrentPlaneIndex", K::Int, {f.treeView}))
        names->setCurrentRowParameter(current);
    auto* visible = newShowHideColumnDelegate(this);

    m_model = new ParUiTableModel(this);
    addCmdDlgListColumn(*m_model, find, u"PlaneNameList", K::Any, tr("Plane"), f.treeView).togglesEdit = true;
    addCmdDlgListColumn(*m_model, find, u"PlaneVisibleList", K::IntVector, tr("Visible"), f.treeView).editable = false;
    linkCmdDlgManagerTable(*m_model, find, f.treeView, u"PlaneTableModification", u"EditObject", f.treeView);
    f.treeView->setItemDelegateForColumn(0, names);
    f.treeView->setItemDelegateForColumn(1, visible);
    // The visible column keeps its interactive resizing.
    setCmdDlgManagerHeader(f.treeView->header(), QHeaderView::Interactive);

    bind.click(u"EditObject", f.pushButtonEdit);
    bind.click(u"ShowHideAll", f.pushButtonShowHide);
    bind.click(u"DeleteObject", f.pushButtonDelete);
    adjustSize();
}

CmdDlgCPlanesManager::~CmdDlgCPlanesManager() { delete m_form; }
