// The display-lists tool: a manager of stored sets of visible objects with their
// layers and camera. It never stores an analysis or a feature: every run makes
// a fresh operator over the display-list manager, and closing the dialog
// ends the command.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIDisplayListsCtrl;

class RynDisplayListsCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynDisplayListsCmd, HevKrAnalysisCommand)
    explicit RynDisplayListsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynDisplayListsCmd() override;

    // The plain command end: a manager leaves no analysis definition behind.
    void End(bool cancelled) override;
};

// The dialog definition: the controller, its group, the presenter with the
// Qt dialog "CmdDlgDisplayLists" (Close only) and the stored settings.
class RynDisplayListsDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynDisplayListsDlg, HevKrUIDialogModel)
    RynDisplayListsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
               HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
               HevKrCommand* command);
    ~RynDisplayListsDlg() override;

    RynUIDisplayListsCtrl* GetDisplayListsController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
