// The fill surface command: the picked boundary curves closed by one patch
// with a continuity per side. It follows the feature shape of the feature
// commands: it takes over the edited fill's operator, or asks the installed
// feature creator for a new operator of the type "HevKrXHFill", titles
// itself and creates its dialog definition `RynFillDlg`, which runs on the
// dialog window the factory gives (the headless one without Qt). Each side
// has a continuity tool on the model ("Tool1" to "Tool4") with a context
// menu of the same choices, both bound to the side's "Continuity" value.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIFillCtrl;

class RynFillCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynFillCmd, HevKrCommand)
    explicit RynFillCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynFillCmd() override;

    // "HevKrXHFill" (the type the fill's features are stored and recreated
    // under) and the feature-name key "HevKrFill"; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynFillDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynFillDlg, HevKrUIDialogModel)
    RynFillDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
               HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
               HevKrCommand* command);
    ~RynFillDlg() override;

    RynUIFillCtrl* GetFillController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
