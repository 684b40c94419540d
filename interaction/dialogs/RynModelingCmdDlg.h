// The dialog definition of the control-point modelling and matching
// commands. Its type picks the variant: 7 for modelling, 8 for matching
// (the controller, the Qt dialog, the icon and the buttons follow it). It
// assembles the model side in the fixed order of every dialog definition
// (controller and group, presenter, stored settings), makes the geometry
// selection tools for the "Direction" frame, then builds the control-point
// tools (for modelling also the split, smoothing, scale and transformation
// tools) and the matching tools with their menus.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"

class HevKrCommand;
class HevKrUiDlgFactory;
class RynUIModelingCmdCtrl;

class RynModelingCmdDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynModelingCmdDlg, HevKrUIDialogModel)

    static constexpr int kModellingType = 7;
    static constexpr int kMatchingType = 8;

    RynModelingCmdDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                      HevKrRefPtr<HevKrParList>* listCell, int dialogType, bool editMode,
                      const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynModelingCmdDlg() override;

    // The cells, in the order the destructor releases them backwards.
    enum Cell {
        TransformationPlane,
        ScaleCenter,
        ControlNetArray,
        ControlPolygonArray,
        SplitPositionArray,
        SplitDirectionArray,
        SplitActionArray,
        TrimActionArray,
        SmoothingArray,
        MatchingArray,
        CellCount
    };

    int GetDialogType() const { return m_dialogType; }
    RynUIModelingCmdCtrl* GetModelingController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    HevKrUIBase* GetCell(Cell cell) const { return m_cells[cell].Get(); }
    HevKrUIDlgGeoSelectionTools* GetGeoSelectionTools() const { return m_geoSelection.Get(); }
    // The menus the builders made, in making order.
    const std::vector<HevKrRefPtr<HevKrUIContextMenu>>& GetMenus() const { return m_menus; }
    // The first menu of that name; null when none.
    HevKrUIContextMenu* FindMenu(const std::string& name) const;
    // The tools the builders made with this dialog as parent, by name.
    HevKrUIBase* FindTool(const std::string& name) const;

    // The control-net and control-polygon tools with their arrays (both
    // types), then for type 7 the split, smoothing, scale centre and
    // transformation tools.
    void BuildControlPointTools(int dialogType);
    // The matching array with its template, the partial-matching, edge and
    // dynamic matching tools and their menus (both types).
    void BuildMatchingTools(int dialogType);

private:
    HevKrUIContextMenu* AddMenu(const char* name);
    // The control-net template "Mesh" with its attribute bindings and the
    // array of one copy per selected surface (both types).
    void BuildControlNetArray();
    // The control-polygon template "Polygon" with its attribute bindings and
    // the array of one copy per selected curve (both types).
    void BuildControlPolygonArray();

    int m_dialogType;
    bool m_hasQtDialog = false;
    std::string m_messageTable;
    HevKrRefPtr<HevKrUIBase> m_cells[CellCount];
    std::vector<HevKrRefPtr<HevKrUIContextMenu>> m_menus;
    // Owned by the definition alone; deleted first.
    HevKrRefPtr<HevKrUIDlgGeoSelectionTools> m_geoSelection;
};
