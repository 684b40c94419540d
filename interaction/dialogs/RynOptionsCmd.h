// The options command: the system-wide settings edited live in the options
// dialog. It always makes a new options operator, never becomes a feature,
// and when it is cancelled puts every option the dialog synchronises back to
// the value it had before.
#pragma once

#include <memory>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIOptionsCtrl;

class RynOptionsCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynOptionsCmd, HevKrAnalysisCommand)
    explicit RynOptionsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynOptionsCmd() override;

    // Cancelled: the options first go back; then the analysis end.
    void End(bool cancelled) override;
    bool IsAnalysisCommand() const override { return true; }
};

class RynOptionsDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynOptionsDlg, HevKrUIDialogModel)
    RynOptionsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                  HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                  const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynOptionsDlg() override;

    // Every synchronised option back to its value from before the dialog.
    void RestoreOptions();

    RynUIOptionsCtrl* GetOptionsController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
