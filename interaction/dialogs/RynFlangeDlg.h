// The dialog definition of the flange command. It assembles the model side
// of the dialog in the fixed order of every dialog definition (the
// controller and its group "RynFlange", the presenter with the Qt dialog
// "CmdDlgFlange", the stored settings), makes the geometry selection tools
// for the "Direction" frame, then its builder binds the two length gauges,
// the begin and end markers, the three selection tools, the flange-tool
// array with its template and the order tool to the group's values by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"

class HevKrCommand;
class HevKrUiDlgFactory;
class RynUIFlangeCtrl;

class RynFlangeDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynFlangeDlg, HevKrUIDialogModel)

    RynFlangeDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                 HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                 HevKrCommand* command);
    ~RynFlangeDlg() override;

    // The cells, in the order the destructor releases them backwards.
    enum Cell {
        BeginMarker,
        EndMarker,
        LengthTool1,
        LengthTool2,
        FlangeCurveSelection,
        SupportSelection,
        TargetSelection,
        OrderTool,
        ToolArray,
        CellCount
    };

    RynUIFlangeCtrl* GetFlangeController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    HevKrUIBase* GetCell(Cell cell) const { return m_cells[cell].Get(); }
    // The template the tool array clones; it has no parent.
    HevKrUIBase* GetToolTemplate() const { return m_toolTemplate.Get(); }
    HevKrUIDlgGeoSelectionTools* GetGeoSelectionTools() const { return m_geoSelection.Get(); }
    // The menus the builder made, by name; null when none.
    HevKrUIContextMenu* FindMenu(const std::string& name) const;

private:
    void Build();
    HevKrUIContextMenu* AddMenu(const char* name);

    bool m_hasQtDialog = false;
    std::string m_messageTable;
    HevKrRefPtr<HevKrUIBase> m_cells[CellCount];
    HevKrRefPtr<HevKrUIBase> m_toolTemplate;
    std::vector<HevKrRefPtr<HevKrUIContextMenu>> m_menus;
    // Held by the definition alone; released first.
    HevKrRefPtr<HevKrUIDlgGeoSelectionTools> m_geoSelection;
};
