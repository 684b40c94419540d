#include "qtui/dialogs/CmdDlgMaterialEditor.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgManagerTable.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgMaterialEditor", CmdDlgMaterialEditor);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgMaterialEditorForm {
public:
    QVBoxLayout* verticalLayout;
    QTreeView* treeViewMaterials;
    ZorPushButton* pushButtonAssignMaterial;
    QPushButton* pushButtonReplaceMaterial;
    ZorPushButton* pushButtonAddMaterial;
    ZorPushButton* pushButtonDeleteMaterial;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgMaterialEditor"));
        form->resize(168, 249);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        treeViewMaterials = cmdDlgNamed(new QTreeView(form), "treeViewMaterials");
        verticalLayout->addWidget(treeViewMaterials);
        pushButtonAssignMaterial = cmdDlgNamed(new ZorPushButton(form), "pushButtonAssignMaterial");
        verticalLayout->addWidget(pushButtonAssignMaterial);
        // A plain button: the replace command has no help topic of its own.
        pushButtonReplaceMaterial = cmdDlgNamed(new QPushButton(form), "pushButtonReplaceMaterial");
        verticalLayout->addWidget(pushButtonReplaceMaterial);
        pushButtonAddMaterial = cmdDlgNamed(new ZorPushButton(form), "pushButtonAddMaterial");
        verticalLayout->addWidget(pushButtonAddMaterial);
        pushButtonDeleteMaterial = cmdDlgNamed(new ZorPushButton(form), "pushButtonDeleteMaterial");
        verticalLayout->addWidget(pushButtonDeleteMaterial);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgMaterialEditor", text); };
        form->setWindowTitle(tr("Form"));
        pushButtonAssignMaterial->setText(tr("Assign"));
        pushButtonReplaceMaterial->setText(tr("Replace"));
        pushButtonAddMaterial->setText(tr("Add Material"));
        pushButtonDeleteMaterial->setText(tr("Delete Material"));
    }
};

CmdDlgMaterialEditor::CmdDlgMaterialEditor(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgMaterialEditorForm)
{
    setUpContent(*m_form);

    CmdDlgMaterialEditorForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;

    // One editable column of names; the model has no toggle parameter, so a
    // double click does nothing.
    m_model = new ParUiTableModel(this);
    addCmdDlgListColumn(*m_model, find, u"MaterialNameList", K::Any,
                        QCoreApplication::translate("CmdDlgMaterialEditor", "Material"), f.treeViewMaterials);
    linkCmdDlgManagerTable(*m_model, find, f.treeViewMaterials, u"MaterialTableModification", nullptr,
                           f.treeViewMaterials);

    bindClickToToggle(find.value(u"AddExtMaterial", K::Bool, {f.pushButtonAddMaterial}), this,
                      f.pushButtonAddMaterial);
    bindClickToToggle(find.value(u"AssignMaterial", K::Bool, {f.pushButtonAssignMaterial}), this,
                      f.pushButtonAssignMaterial);
    {
        auto* replace = new ParUiValueQtProxy(find.value(u"ReplaceMaterial", K::Bool, {f.pushButtonReplaceMaterial}),
                                              this);
        connect(f.pushButtonReplaceMaterial, &QAbstractButton::clicked, replace, &ParUiValueQtProxy::toggleValue);
        replace->connectWidgetState(f.pushButtonReplaceMaterial);
        replace->updateWidget();
    }
    bindClickToToggle(find.value(u"DeleteMaterial", K::Bool, {f.pushButtonDeleteMaterial}), this,
                      f.pushButtonDeleteMaterial);
    adjustSize();
}

CmdDlgMaterialEditor::~CmdDlgMaterialEditor() { delete m_form; }
