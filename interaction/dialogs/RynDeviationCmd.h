// The deviation tool: how far one curve or surface lies from reference
// objects, stored as an analysis of the analysis manager when the dialog
// ends with OK. Editing a stored deviation starts the command again on the
// stored operator. The stored name is the feature type's text, "#" and the
// number of points.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUIBase;
class HevKrUiDlgFactory;
class RynUIDeviationCtrl;

class RynDeviationCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynDeviationCmd, HevKrAnalysisCommand)
    explicit RynDeviationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynDeviationCmd() override;

    // "HevKrDeviation" into both.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // The analysis command's end: a confirmed new analysis is stored, an
    // edited one restored on cancel.
    void End(bool cancelled) override;
    // The operator's name of the analysis made from the feature type's text.
    HevKrWString& GetAnalysisName(HevKrWString& name) override;
};

class RynDeviationDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynDeviationDlg, HevKrUIDialogModel)
    RynDeviationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
               HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
               HevKrCommand* command);
    ~RynDeviationDlg() override;

    RynUIDeviationCtrl* GetDeviationController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
    // The dialog builds no 3D tool; the list stays empty.
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;
};
