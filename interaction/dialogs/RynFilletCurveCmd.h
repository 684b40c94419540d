// The fillet-curve command: the rounded corner between two curves, at a
// radius or through a picked point. It follows the feature shape of the
// feature commands (the edited fillet curve's operator taken over, else a
// new one of the type "HevKrFilletCurve" from the feature creator) and
// opens `RynFilletCurveDlg`, whose builder makes the two inversion tools on
// the curves' offset axes and the two curve selection tools.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUIBase;
class HevKrUiDlgFactory;
class RynUIFilletCurveCtrl;

class RynFilletCurveCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynFilletCurveCmd, HevKrCommand)
    explicit RynFilletCurveCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynFilletCurveCmd() override;

    // "HevKrFilletCurve" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynFilletCurveDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynFilletCurveDlg, HevKrUIDialogModel)
    RynFilletCurveDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                      HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                      const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynFilletCurveDlg() override;

    RynUIFilletCurveCtrl* GetFilletCurveController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The two inversion tools, then the two selection tools.
    const std::vector<HevKrRefPtr<HevKrUIBase>>& GetCells() const { return m_cells; }

private:
    bool m_hasQtDialog = false;
    std::vector<HevKrRefPtr<HevKrUIBase>> m_cells;
};
