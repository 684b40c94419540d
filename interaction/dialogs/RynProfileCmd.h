// The profile command: a surface swept from one or two profiles along a
// spine held by guides. It follows the common pattern of the feature
// commands: it takes over the edited profile feature's operator (or makes a
// new `RynProfileOperator` with a new parameter list), titles itself, creates
// its dialog definition `RynProfileDlg` and connects. The dialog runs on the
// dialog window the factory gives (the headless window when it has no
// profile form). Its dialog builds the profile's 3D tools: the orientation
// tools of the profiles and the spine, the spine's begin and end markers,
// the four direction tools and the selection tools of the profiles and
// guides.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIProfileCtrl;

class RynProfileCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynProfileCmd, HevKrCommand)
    explicit RynProfileCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynProfileCmd() override;

    // "HevKrXProfile" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;

    static constexpr const char* kDialogName = "ZorProfile";
    static constexpr const char* kMessageTable = "ZorProfileDlgWnd";
};

// The dialog definition of the profile command: the profile controller and
// its group "RynProfile", the presenter with the form "CmdDlgProfile" when the
// factory makes one, the stored settings, and the fourteen 3D tools, which
// it releases last made first.
class RynProfileDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynProfileDlg, HevKrUIDialogModel)
    RynProfileDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                  HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                  HevKrCommand* command);
    ~RynProfileDlg() override;

    RynUIProfileCtrl* GetProfileController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // OK, Cancel, Apply, and the dialog's help and dynamics buttons.
    static constexpr int kButtonFlags = 0x67;
    // The tools in the order they were made.
    static constexpr int kToolCount = 14;
    HevKrUIBase* GetTool(int index) const;

private:
    void BuildTools(const std::string& messageTable);

    bool m_hasQtDialog = false;
    HevKrRefPtr<HevKrUIBase> m_tools[kToolCount];
};
