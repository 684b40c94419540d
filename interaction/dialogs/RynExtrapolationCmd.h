// The surface extrapolation command: the picked surfaces extended beyond
// their four sides by factors, handles or moved control points. It follows
// the feature shape of the feature commands: it takes over the edited
// extrapolation's operator, or asks the installed feature creator for a
// new operator of the type "HevKrXExtrapolation", titles itself and
// creates its dialog definition `RynExtrapolationDlg`, which runs on the
// dialog window the factory gives (the headless one without Qt). Until the
// control-net tool comes, the dialog has no tools of its own, and the
// result is kept as a feature beside its hidden inputs.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIExtrapolationCtrl;

class RynExtrapolationCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynExtrapolationCmd, HevKrCommand)
    explicit RynExtrapolationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynExtrapolationCmd() override;

    // "HevKrXExtrapolation" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynExtrapolationDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynExtrapolationDlg, HevKrUIDialogModel)
    RynExtrapolationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
               HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
               HevKrCommand* command);
    ~RynExtrapolationDlg() override;

    RynUIExtrapolationCtrl* GetExtrapolationController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
