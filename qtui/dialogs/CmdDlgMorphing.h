// The dialog of the morphing: the geometry to deform with its directions and
// move and radius options, the origin and target of the morphing and of the
// mapping, bound by name to the controller's group "RynMorphing".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgMorphing;
}

class CmdDlgMorphing : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgMorphing(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                   QWidget* parent);
    ~CmdDlgMorphing() override;

private:
    Ui::CmdDlgMorphing* m_form;
};
