// The curve trim command: one picked curve cut at a point, a curve, a
// surface or a construction plane, keeping the side that was picked (or
// both), optionally cutting the reference curve too. It follows the feature
// shape of the feature commands: it takes over the edited curve trim's
// operator, or asks the installed feature creator for a new operator of the
// type "HevKrTrimCrv", titles itself and creates its dialog definition
// `RynTrimCrvDlg`, which runs on the dialog window the factory gives (the
// headless one without Qt). Until the result can take its inputs' place,
// it is kept as a feature beside its hidden inputs.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUITrimCrvCtrl;

class RynTrimCrvCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynTrimCrvCmd, HevKrCommand)
    explicit RynTrimCrvCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynTrimCrvCmd() override;

    // "HevKrTrimCrv" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynTrimCrvDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynTrimCrvDlg, HevKrUIDialogModel)
    RynTrimCrvDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                  HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                  const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynTrimCrvDlg() override;

    RynUITrimCrvCtrl* GetTrimCrvController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
