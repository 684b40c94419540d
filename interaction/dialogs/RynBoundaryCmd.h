// The boundary curves command: the boundary of one picked surface or the
// chain of edges from one picked edge, as curves. It follows the feature
// shape: it takes over the edited boundary's operator, or asks the feature
// creator for a new one of the type "HevKrXBoundary", titles itself and
// creates its dialog definition `RynBoundaryDlg` (no tools), which runs on
// the window the factory gives (the headless one without Qt).
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIBoundaryCtrl;

class RynBoundaryCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynBoundaryCmd, HevKrCommand)
    explicit RynBoundaryCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynBoundaryCmd() override;

    // "HevKrXBoundary" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynBoundaryDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynBoundaryDlg, HevKrUIDialogModel)
    RynBoundaryDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                   HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                   HevKrCommand* command);
    ~RynBoundaryDlg() override;

    RynUIBoundaryCtrl* GetBoundaryController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
