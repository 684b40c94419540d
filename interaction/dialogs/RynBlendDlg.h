// The dialog definition of the blend command. It assembles the model side of
// the blend dialog in the fixed order of every dialog definition (the blend
// controller and its group "RynBlend", the presenter with the Qt dialog
// "CmdDlgBlend", the stored settings), then its builder binds the blend's 3D
// tools, context menus and selection tools to the group's values by name,
// and the dialog radial menu (four continuity entries for "Edge1Continuity"
// around the repeat-last-command centre) is handed to the radial-menu
// starter as this dialog's menu.
//
// The four chain ends are named as the parameter names use them: A1 and E1
// are the first and the second boundary of edge 1, A2 and E2 those of edge 2.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUIContextMenu.h"

class HevKrCommand;
class HevKrUiDlgFactory;
class RynUIBlendCtrl;

// The element cells of the blend dialog, in the order the destructor
// releases them backwards. Two cells stay empty.
enum class RynBlendCell : int {
    TensionA1,
    TensionA2,
    TensionE1,
    TensionE2,
    CurvatureA1,
    CurvatureA2,
    CurvatureE1,
    CurvatureE2,
    Boundary1,
    Boundary2,
    Continuity1,
    Continuity2,
    SelectionEdge1,
    SelectionEdge2,
    Unused1,
    Unused2,
    SelectSupport1,
    SelectSupport2,
    Order,
    CouplingArray,
    Closing,
    SupportPoint1,
    SupportPoint2,
    Count
};

// The chain ends, in the order the builder treats them.
enum class RynBlendEnd : int { A1, A2, E1, E2 };

class RynBlendDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynBlendDlg, HevKrUIDialogModel)
    static constexpr int kCellCount = static_cast<int>(RynBlendCell::Count);
    // The value a radio entry written as -99999 stands for: the number of
    // values its group already holds.
    static constexpr int kNextIndex = -99999;

    RynBlendDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                HevKrCommand* command);
    // Releases the cells in reverse order, then the menus.
    ~RynBlendDlg() override;

    RynUIBlendCtrl* GetBlendController() const;
    // The dialog's values to its settings file; a side the controller holds
    // at point continuity for want of its support is written with the
    // designer's values, not with the zeros of the hold.
    void SaveSettings() override;
    bool HasQtDialog() const { return m_hasQtDialog; }

    // The element a cell holds; null for an empty cell.
    HevKrUIBase* GetCell(RynBlendCell cell) const;
    // The element of the dialog's cells, or the coupling template, of that
    // name; null when none.
    HevKrUIBase* FindTool(const std::string& name) const;

    // The boundary menu "BlendTensionContext" of a chain end.
    HevKrUIContextMenu* GetBoundaryMenu(RynBlendEnd end) const;
    // The continuity menu "ContinuityToolContext" of side 1 or 2.
    HevKrUIContextMenu* GetContinuityMenu(int side) const;
    // "CouplingFirstContextMenu" (first) or "CouplingSecondContextMenu".
    HevKrUIContextMenu* GetCouplingMenu(bool first) const;
    // "BlendTabs.Extended.Parametrization".
    HevKrUIContextMenu* GetOrderMenu() const;
    // The coupling tool the array clones (no parent, hidden).
    HevKrUIBase* GetCouplingTemplate() const { return m_couplingTemplate.Get(); }
    // Every menu the builder made, in its order.
    const std::vector<HevKrRefPtr<HevKrUIContextMenu>>& GetMenus() const { return m_menus; }

private:
    void Build();
    void BuildRadialMenu();
    HevKrUIContextMenu* AddMenu(const char* name);
    void SetCell(RynBlendCell cell, HevKrUIBase* element);
    void BuildBoundaryMenus();
    void BuildTensionTools();
    void BuildCurvatureAndPlaneTools();
    void BuildSelectionAndClosingTools();
    void BuildCouplingArray();
    void BuildContinuityTools();
    void BuildOrderAndPositionTools();

    bool m_hasQtDialog = false;
    std::string m_messageTable;
    std::array<HevKrRefPtr<HevKrUIBase>, kCellCount> m_cells;
    // Menus no cell holds live through the tools that show them; these
    // references let the dialog and its tests reach them.
    std::vector<HevKrRefPtr<HevKrUIContextMenu>> m_menus;
    HevKrUIContextMenu* m_boundaryMenus[4] = {nullptr, nullptr, nullptr, nullptr};
    HevKrUIContextMenu* m_continuityMenus[2] = {nullptr, nullptr};
    HevKrUIContextMenu* m_couplingMenus[2] = {nullptr, nullptr};
    HevKrUIContextMenu* m_orderMenu = nullptr;
    HevKrRefPtr<HevKrUIBase> m_couplingTemplate;
};
