// The untrim command: the picked surfaces lose their trims, each trimmed
// face replaced by its whole underlying surface (or, in the geometric mode,
// by a surface following its outer trim loop). The untrim changes the
// objects themselves: the command always makes a new untrim operator (a
// datum operator), creates no feature ("CreateFeature" 0) and shows the
// dialog `RynUntrimDlg` on the window the factory gives (the headless one
// without Qt), with a selection label at the picked surface.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUI3DSelectionTool;
class HevKrUiDlgFactory;
class RynUIUntrimCtrl;

class RynUntrimCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynUntrimCmd, HevKrCommand)
    explicit RynUntrimCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynUntrimCmd() override;

    // "HevKrUntrim" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynUntrimDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynUntrimDlg, HevKrUIDialogModel)
    RynUntrimDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                 HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                 HevKrCommand* command);
    ~RynUntrimDlg() override;

    RynUIUntrimCtrl* GetUntrimController() const;
    // The label at the picked surface.
    HevKrUI3DSelectionTool* GetSurfaceTool() const { return m_surfaceTool.Get(); }
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    HevKrRefPtr<HevKrUI3DSelectionTool> m_surfaceTool;
    bool m_hasQtDialog = false;
};
