// The dialogs of the EDF exchange tools. The export dialog names the target
// file (typed, or chosen with "..." through the controller's save dialog),
// switches the object kinds written, "only visible objects" and the split
// into single-span pieces, and shows how many records of each kind were
// written. The import dialog names the file to read. Both are bound by name
// to their controller's group ("RynUIExportEDFCmd", "RynUIImportEDFCmd");
// they only show and write parameters.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgExportEDF;
class CmdDlgImportEDF;
}

class CmdDlgExportEDF : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgExportEDF(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                    QWidget* parent);
    ~CmdDlgExportEDF() override;

private:
    Ui::CmdDlgExportEDF* m_form;
};

class CmdDlgImportEDF : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgImportEDF(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                    QWidget* parent);
    ~CmdDlgImportEDF() override;

private:
    Ui::CmdDlgImportEDF* m_form;
};
