#include "qtui/dialogs/CmdDlgViews.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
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
        treeView = cmdDlgNamed(new QTreeView(form), "treeView");
        treeView->setIndentation(0);
        verticalLayout->addWidget(treeView);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        pushButtonNew = cmdDlgNamed(new ZorPushButton(form), "pushButtonNew");
        horizontalLayout->addWidget(pushButtonNew);
        pushButtonApply = cmdDlgNamed(new ZorPushButton(form), "pushButtonApply");
        horizontalLayout->addWidget(pushButtonApply);
        verticalLayout->addLayout(horizontalLayout);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        pushButtonSave = cmdDlgNamed(new ZorPushButton(form), "pushButtonSave");
        horizontalLayout_3->addWidget(pushButtonSave);
        pushButtonDelete = cmdDlgNamed(new ZorPushButton(form), "pushButtonDelete");
        horizontalLayout_3->addWidget(pushButtonDelete);
        verticalLayout->addLayout(horizontalLayout_3);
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
    auto* content = new QWidget;
    content->setObjectName(QString::fromLatin1(metaObject()->className()));
    m_form->setupUi(content);
    setContentWidget(content);
    collectTreeViews(content);

    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgViewsForm& f = *m_form;
    m_model = new ParUiTableModel(this);
    if (HevKrParUIValue* list = find.value(u"ObjectNameList", CmdDlgKind::Any, {f.treeView})) {
        ParUiTableModel::Column& column = m_model->addColumn(list);
        column.title = QCoreApplication::translate("CmdDlgViews", "View");
        column.togglesEdit = true;
    }
    m_model->watchListModification(find.value(u"ListModification", CmdDlgKind::Bool, {}));
    m_model->setWorkingRowParameter(find.value(u"WorkingObject", CmdDlgKind::Int, {}));
    m_model->setSingleRowSelection(find.value(u"ExplicitObject", CmdDlgKind::Int, {}));
    m_model->setEditParameter(find.value(u"ApplyObject", CmdDlgKind::Bool, {}));
    m_model->attachToView(f.treeView);

    QHeaderView* header = f.treeView->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);

    CmdDlgBinder bind(find, this);
    bind.click(u"NewObject", f.pushButtonNew);
    bind.click(u"SaveObject", f.pushButtonSave);
    bind.click(u"ApplyObject", f.pushButtonApply);
    bind.click(u"DeleteObject", f.pushButtonDelete);
    adjustSize();
}

CmdDlgViews::~CmdDlgViews() { delete m_form; }
