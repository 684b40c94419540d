#include "qtui/dialogs/CmdDlgDisplayLists.h"

#include <QCoreApplication>

#include <QGridLayout>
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
#include "qtui/widgets/ZorValueButtons.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgDisplayLists", CmdDlgDisplayLists);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgDisplayListsForm {
public:
    QVBoxLayout* verticalLayout;
    QTreeView* treeView;
    QGridLayout* gridLayout;
    ZorPushButton* pushButtonNew;
    ZorPushButton* pushButtonShow;
    ZorPushButton* pushButtonSave;
    ZorPushButton* pushButtonUpdate;
    ZorPushButton* pushButtonMove;
    ZorPushButton* pushButtonCopy;
    ZorCheckButton* checkButtonView;
    ZorPushButton* pushButtonDelete;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgDisplayLists"));
        form->resize(217, 251);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        treeView = addCmdDlgManagerTree(form, verticalLayout);
        gridLayout = cmdDlgNamed(new QGridLayout(), "gridLayout");
        // Grid row 0 stays empty.
        pushButtonNew = cmdDlgNamed(new ZorPushButton(form), "pushButtonNew");
        gridLayout->addWidget(pushButtonNew, 1, 0, 1, 1);
        pushButtonShow = cmdDlgNamed(new ZorPushButton(form), "pushButtonShow");
        gridLayout->addWidget(pushButtonShow, 1, 1, 1, 1);
        pushButtonSave = cmdDlgNamed(new ZorPushButton(form), "pushButtonSave");
        gridLayout->addWidget(pushButtonSave, 2, 0, 1, 1);
        pushButtonUpdate = cmdDlgNamed(new ZorPushButton(form), "pushButtonUpdate");
        gridLayout->addWidget(pushButtonUpdate, 2, 1, 1, 1);
        pushButtonMove = cmdDlgNamed(new ZorPushButton(form), "pushButtonMove");
        gridLayout->addWidget(pushButtonMove, 3, 0, 1, 1);
        pushButtonCopy = cmdDlgNamed(new ZorPushButton(form), "pushButtonCopy");
        gridLayout->addWidget(pushButtonCopy, 3, 1, 1, 1);
        checkButtonView = cmdDlgNamed(new ZorCheckButton(form), "checkButtonView");
        gridLayout->addWidget(checkButtonView, 4, 0, 1, 1);
        pushButtonDelete = cmdDlgNamed(new ZorPushButton(form), "pushButtonDelete");
        gridLayout->addWidget(pushButtonDelete, 4, 1, 1, 1);
        verticalLayout->addLayout(gridLayout);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgDisplayLists", text); };
        form->setWindowTitle(tr("Form"));
        pushButtonNew->setText(tr("New"));
        pushButtonShow->setText(tr("Show"));
        pushButtonSave->setText(tr("Save"));
        pushButtonUpdate->setText(tr("Update"));
        pushButtonMove->setText(tr("Move"));
        pushButtonCopy->setText(tr("Copy"));
        checkButtonView->setText(tr("View"));
        pushButtonDelete->setToolTip(tr("Delete the selected display list"));
        pushButtonDelete->setText(tr("Delete"));
    }
};

CmdDlgDisplayLists::CmdDlgDisplayLists(const HevKrUiDlgDescription* description,
                                       HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgDisplayListsForm)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgDisplayListsForm& f = *m_form;
    const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgDisplayLists", text); };

    // The active list's row is drawn bold and underlined.
    auto* names = new ColumnDelegateText(this);
    names->setCurrentRowParameter(find.value(u"CurrentDisplyListIndex", CmdDlgKind::Int, {}));
    auto* shown = newShowHideColumnDelegate(this);

    m_model = new ParUiTableModel(this);
    addCmdDlgListColumn(*m_model, find, u"ObjectNameList", CmdDlgKind::Any, tr("List"), f.treeView).togglesEdit = true;
    addCmdDlgListColumn(*m_model, find, u"ObjectVisibleList", CmdDlgKind::Any, tr("Visible"), f.treeView);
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
