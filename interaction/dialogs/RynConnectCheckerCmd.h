// The connection-check tool: a stored analysis of how the picked surfaces
// and curves join. It takes over the analysis being edited when that is a
// connection check, and stores a new one named "G" + the level + "-" + the
// base name when it ends normally.
#pragma once

#include <memory>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIConnectCheckerCtrl;

class RynConnectCheckerCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynConnectCheckerCmd, HevKrAnalysisCommand)
    explicit RynConnectCheckerCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynConnectCheckerCmd() override;

    // "HevKrConnectChecker" into both.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // The analysis command's end: a normal end stores the check.
    void End(bool cancelled) override;
    // The operator's name of the base name.
    HevKrWString& GetAnalysisName(HevKrWString& name) override;

    // Whether the run took the edited analysis over.
    bool TookOverEditedAnalysis() const { return m_tookOver; }

private:
    bool m_tookOver = false;
};

class RynConnectCheckerDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynConnectCheckerDlg, HevKrUIDialogModel)
    RynConnectCheckerDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                         HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                         const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynConnectCheckerDlg() override;

    RynUIConnectCheckerCtrl* GetConnectCheckerController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
