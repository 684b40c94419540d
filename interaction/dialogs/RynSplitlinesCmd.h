// The split-line analysis tool: the lines on the chosen surfaces where the
// normal stands at the draft angle to the pull direction. A stored analysis:
// OK keeps it in the analysis manager under a name that tells the axis the
// direction runs along and the angle; editing it later runs this command
// again on the stored operator. Its dialog offers the direction choices of
// "Direction" as 3D tools.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"

class HevKrUiDlgFactory;
class RynUISplitlinesCtrl;

class RynSplitlinesCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynSplitlinesCmd, HevKrAnalysisCommand)
    explicit RynSplitlinesCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynSplitlinesCmd() override;

    // "HevKrSplitlines" into both.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // "X-", "Y-" or "Z-" for the axis the direction runs along, the type's
    // text, and the angle in degrees ("%5.1f deg") when it is not 0.
    HevKrWString& GetAnalysisName(HevKrWString& name) override;
};

class RynSplitlinesDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynSplitlinesDlg, HevKrUIDialogModel)
    RynSplitlinesDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                     HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                     const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynSplitlinesDlg() override;

    RynUISplitlinesCtrl* GetSplitlinesController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The plane, light and direction choices of "Direction".
    HevKrUIDlgGeoSelectionTools* GetGeoSelectionTools() const { return m_geoSelection.Get(); }

private:
    bool m_hasQtDialog = false;
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;
    HevKrRefPtr<HevKrUIDlgGeoSelectionTools> m_geoSelection;
};
