// The iso-curve command: the u or v parameter line of the picked surfaces
// through a position on them. It follows the feature shape of the feature
// commands (the edited iso curve's operator taken over, else a new one of
// the type "HevKrIsoCurve" from the feature creator) and opens
// `RynIsoCurveDlg`, whose builder makes the position's plane tool and the
// u/v switch at it.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIIsoCurveCtrl;

class RynIsoCurveCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynIsoCurveCmd, HevKrCommand)
    explicit RynIsoCurveCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynIsoCurveCmd() override;

    // "HevKrIsoCurve" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynIsoCurveDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynIsoCurveDlg, HevKrUIDialogModel)
    RynIsoCurveDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                   HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                   const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynIsoCurveDlg() override;

    RynUIIsoCurveCtrl* GetIsoCurveController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
