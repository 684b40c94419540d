#include "qtui/dialogs/CmdDlgViews.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgManagerTable.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgViews", CmdDlgViews);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgViewsForm {
public:
    QVBoxLayout* verticalLayout;
    QTreeView* treeView;
    QHBoxLayout* horizontalLayout;
    ZorPushButton* pushButtonNew;
    ZorPushButton* pushButtonApply;
    QHBoxLayout* horizontalLayout_3;
    ZorPushButton* pushButtonSave;
    ZorPushButton* pushButtonDelete;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgViews"));
        form->resize(217, 183);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        treeView = addCmdDlgManagerTree(form, verticalLayout);
        horizontalLayout = addCmdDlgButtonRow(form, verticalLayout, "horizontalLayout",
                                              {{&pushButtonNew, "pushButtonNew"}, {&pushButtonApply, "pushButtonApply"}});
        horizontalLayout_3 =
            addCmdDlgButtonRow(form, verticalLayout, "horizontalLayout_3",
                               {{&pushButtonSave, "pushButtonSave"}, {&pushButtonDelete, "pushButtonDelete"}});
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgViews", text); };
        form->setWindowTitle(tr("Form"));
        pushButtonNew->setToolTip(QString());
        pushButtonNew->setText(tr("New"));
        pushButtonApply->setText(tr("Apply"));
        pushButtonSave->setToolTip(QString());
        pushButtonSave->setText(tr("Save"));
        pushButtonDelete->setText(tr("Delete"));
    }
};

CmdDlgViews::CmdDlgViews(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                         QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgViewsForm)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgViewsForm& f = *m_form;
    m_model = new ParUiTableModel(this);
    addCmdDlgListColumn(*m_model, find, u"ObjectNameList", CmdDlgKind::Any,
                        QCoreApplication::translate("CmdDlgViews", "View"), f.treeView)
        .togglesEdit = true;
    linkCmdDlgManagerTable(*m_model, find, f.treeView, u"ListModification", u"ApplyObject", nullptr);
    setCmdDlgManagerHeader(f.treeView->header(), QHeaderView::Fixed);

    CmdDlgBinder bind(find, this);
    bind.click(u"NewObject", f.pushButtonNew);
    bind.click(u"SaveObject", f.pushButtonSave);
    bind.click(u"ApplyObject", f.pushButtonApply);
    bind.click(u"DeleteObject", f.pushButtonDelete);
    adjustSize();
}

CmdDlgViews::~CmdDlgViews() { delete m_form; }
