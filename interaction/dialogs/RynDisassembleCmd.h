// The disassemble command: the picked objects break into their parts
// (freeform datums into their pieces, B-reps into single faces, poly curves
// into their segments). It changes the objects themselves: the command
// always makes a new disassemble operator, edits no feature, creates none
// ("CreateFeature" 0) and offers only OK and Cancel. Its dialog
// `RynDisassembleDlg` shows a selection label at the picked object.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUI3DSelectionTool;
class HevKrUiDlgFactory;
class RynUIDisassembleCtrl;

class RynDisassembleCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynDisassembleCmd, HevKrCommand)
    explicit RynDisassembleCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynDisassembleCmd() override;

    // "HevKrDisassemble" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynDisassembleDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynDisassembleDlg, HevKrUIDialogModel)
    RynDisassembleDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                      HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                      const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynDisassembleDlg() override;

    RynUIDisassembleCtrl* GetDisassembleController() const;
    HevKrUI3DSelectionTool* GetSurfaceTool() const { return m_surfaceTool.Get(); }
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    HevKrRefPtr<HevKrUI3DSelectionTool> m_surfaceTool;
    bool m_hasQtDialog = false;
};
