// The feature manager (the explorer): lists the objects, layers and feature
// relations of the model and offers the layer and object operations. Every
// start makes a fresh feature manager operator; the command never edits a
// stored object, never becomes a feature and ends without the analysis
// bookkeeping. Its dialog shows a Close button only.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIFeatureManagerCtrl;

class RynFeatureManagerCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynFeatureManagerCmd, HevKrAnalysisCommand)
    explicit RynFeatureManagerCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynFeatureManagerCmd() override;

    // The command base's end: no analysis definition is made or restored.
    void End(bool cancelled) override;
    bool IsAnalysisCommand() const override { return true; }
};

class RynFeatureManagerDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynFeatureManagerDlg, HevKrUIDialogModel)
    // No edit flag: the manager is never edited.
    RynFeatureManagerDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                         HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                         HevKrCommand* command);
    ~RynFeatureManagerDlg() override;

    RynUIFeatureManagerCtrl* GetFeatureManagerController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
