/*
 * Builds the material editor: a one-column table of material names over the controller's list, and
 * four buttons that each act through a Bool parameter. No material is added, assigned, replaced or
 * deleted here; a click only changes a parameter, and the table refreshes when the modification
 * parameter changes.
 */
#include "qtui/dialogs/CmdDlgMaterialEditor.h"

#include <QCoreApplication>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgManagerTable.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgMaterialEditor.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgMaterialEditor", CmdDlgMaterialEditor);

using namespace ZorUiQt;

CmdDlgMaterialEditor::CmdDlgMaterialEditor(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgMaterialEditor)
{
    setUpContent(*m_form);

    Ui::CmdDlgMaterialEditor& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;

    // One editable column of names; the model has no toggle parameter, so a
    // double click does nothing.
    m_model = new ParUiTableModel(this);
    addCmdDlgListColumn(*m_model, find, u"MaterialNameList", K::Any,
                        QCoreApplication::translate("CmdDlgMaterialEditor", "Material"), f.treeViewMaterials);
    // The column is added first because this call ends by attaching the model to the view. The
    // tree is also the widget to disable, so a missing name here switches off the whole table.
    linkCmdDlgManagerTable(*m_model, find, f.treeViewMaterials, u"MaterialTableModification", nullptr,
                           f.treeViewMaterials);

    // A click flips the Bool rather than setting it: false turns true, and the next click turns it
    // back. The change tells of the click, not the value.
    bindClickToToggle(find.value(u"AddExtMaterial", K::Bool, {f.pushButtonAddMaterial}), this,
                      f.pushButtonAddMaterial);
    bindClickToToggle(find.value(u"AssignMaterial", K::Bool, {f.pushButtonAssignMaterial}), this,
                      f.pushButtonAssignMaterial);
    {
        // Wired by hand: the click flips the parameter through a proxy that outlives this block,
        // as the dialog is its parent.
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
