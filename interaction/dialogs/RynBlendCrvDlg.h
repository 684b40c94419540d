// The dialog definition of the blend-curve command. It assembles the model
// side of the dialog in the fixed order of every dialog definition (the
// controller and its group "RynBlendCrv", the presenter with the Qt dialog
// "CmdDlgBlendCurve", the stored settings), then its builder binds the two
// curve selections, the tension and second-order tension tools of both ends
// and the overcrowning plane to the group's values by name. The tools live
// through the dialog's element list; the definition keeps no cells.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUIContextMenu.h"

class HevKrCommand;
class HevKrUiDlgFactory;
class RynUIBlendCrvCtrl;

class RynBlendCrvDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynBlendCrvDlg, HevKrUIDialogModel)

    RynBlendCrvDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                   HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                   HevKrCommand* command);
    ~RynBlendCrvDlg() override;

    RynUIBlendCrvCtrl* GetBlendCrvController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The element of the dialog's list of that name; null when none.
    HevKrUIBase* FindTool(const std::string& name) const;
    // The align menu "BlendCrvTensionContext" of end 1 or 2, which its
    // tension tool shows; null for another end.
    HevKrUIContextMenu* GetTensionMenu(int end) const;

private:
    void Build();

    bool m_hasQtDialog = false;
    std::string m_messageTable;
    // Only for the tests and the align entries: the tools hold the menus.
    HevKrUIContextMenu* m_tensionMenus[2] = {nullptr, nullptr};
};
