// The symmetry command: the picked objects mirrored about a construction
// plane or a coordinate plane, kept as a symmetry feature. It follows the
// feature shape of the feature commands: it takes over the edited
// symmetry's operator, or asks the installed feature creator for a new
// operator of the type "HevKrSymmetry", titles itself and creates its
// dialog definition `RynSymmetryDlg`, which asks the factory for the Qt
// dialog "CmdDlgSymmetry" (the headless window without Qt).
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUISymmetryCtrl;

class RynSymmetryCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynSymmetryCmd, HevKrCommand)
    explicit RynSymmetryCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynSymmetryCmd() override;

    // "HevKrSymmetry" as the stored type and as the feature-name key; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynSymmetryDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynSymmetryDlg, HevKrUIDialogModel)
    RynSymmetryDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                   HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                   HevKrCommand* command);
    ~RynSymmetryDlg() override;

    RynUISymmetryCtrl* GetSymmetryController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
