// The inflection-line analysis tool: on the chosen surfaces the lines where
// the normal curvature changes its sign, on curves their inflection points.
// A stored analysis: OK keeps it in the analysis manager under the type's
// text; editing it later runs this command again on the stored operator.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"

class HevKrUiDlgFactory;
class RynUIInflectionsCtrl;

class RynInflectionsCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynInflectionsCmd, HevKrAnalysisCommand)
    explicit RynInflectionsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynInflectionsCmd() override;

    // "HevKrInflections" into both.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // The type's text, unchanged.
    HevKrWString& GetAnalysisName(HevKrWString& name) override;
};

class RynInflectionsDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynInflectionsDlg, HevKrUIDialogModel)
    RynInflectionsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                      HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                      const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynInflectionsDlg() override;

    RynUIInflectionsCtrl* GetInflectionsController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The dialog offers no direction: always empty.
    HevKrUIDlgGeoSelectionTools* GetGeoSelectionTools() const { return m_geoSelection.Get(); }

private:
    bool m_hasQtDialog = false;
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;
    HevKrRefPtr<HevKrUIDlgGeoSelectionTools> m_geoSelection;
};
