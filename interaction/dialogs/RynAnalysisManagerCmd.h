// The analysis manager: one table of every analysis of the document, to
// rename, recolour, show, hide, edit and delete them. Each run works on a
// new manager operator; the dialog shows only Close, and the command never
// stores an analysis of its own.
#pragma once

#include <memory>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIAnalysisManagerCtrl;

class RynAnalysisManagerCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynAnalysisManagerCmd, HevKrAnalysisCommand)
    explicit RynAnalysisManagerCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynAnalysisManagerCmd() override;

    // The command base's end: the manager is no analysis to store or
    // restore.
    void End(bool cancelled) override;
};

class RynAnalysisManagerDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynAnalysisManagerDlg, HevKrUIDialogModel)
    // No edit flag: the manager never edits a stored object.
    RynAnalysisManagerDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                          HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                          HevKrCommand* command);
    ~RynAnalysisManagerDlg() override;

    RynUIAnalysisManagerCtrl* GetAnalysisManagerController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
