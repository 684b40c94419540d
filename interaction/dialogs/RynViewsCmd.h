// The named-views tool: a manager of stored cameras. It never stores an
// analysis or a feature: every run makes a fresh operator over the view
// manager, and closing the dialog ends the command.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIViewsCtrl;

class RynViewsCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynViewsCmd, HevKrAnalysisCommand)
    explicit RynViewsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynViewsCmd() override;

    // The plain command end: a manager leaves no analysis definition behind.
    void End(bool cancelled) override;
};

// The dialog definition: the controller, its group, the presenter with the
// Qt dialog "CmdDlgViews" (Close only) and the stored settings.
class RynViewsDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynViewsDlg, HevKrUIDialogModel)
    RynViewsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
               HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
               HevKrCommand* command);
    ~RynViewsDlg() override;

    RynUIViewsCtrl* GetViewsController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
