// The distance measurement: two picks, their distance shown in the views
// as temporary elements, as often as the user picks pairs. The command is
// an analysis that is never stored: it always makes a new distance
// operator (an analysis being edited is not taken over) and ends as the
// plain command does, so no analysis definition is left behind, whether
// the dialog closes with OK or cancel. The dialog runs on the window the
// factory gives (the headless one until its Qt dialog exists).
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIDistanceCtrl;

class RynDistanceCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynDistanceCmd, HevKrAnalysisCommand)
    explicit RynDistanceCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynDistanceCmd() override;

    // The plain command's end: no analysis definition is made.
    void End(bool cancelled) override;
};

class RynDistanceDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynDistanceDlg, HevKrUIDialogModel)
    RynDistanceDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                   HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                   HevKrCommand* command);
    ~RynDistanceDlg() override;

    RynUIDistanceCtrl* GetDistanceController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
