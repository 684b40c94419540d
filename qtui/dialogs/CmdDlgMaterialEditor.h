// The dialog of the material editor: the document's materials by name, the
// selected row being the current material, and four buttons that flip the
// controller's command values (assign, replace, add a material file, delete),
// all bound by name to the controller's group "RynMaterialEditor".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgMaterialEditor;
}
class ParUiTableModel;

class CmdDlgMaterialEditor : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgMaterialEditor(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                         QWidget* parent);
    ~CmdDlgMaterialEditor() override;

    ParUiTableModel* tableModel() const { return m_model; }

private:
    Ui::CmdDlgMaterialEditor* m_form;
    ParUiTableModel* m_model = nullptr;
};
