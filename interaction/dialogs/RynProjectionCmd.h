// The curve projection command: curves projected onto supports, along the
// surface normal or along a direction. It follows the feature shape of the
// feature commands: it takes over the edited projection's operator, or asks
// the feature creator for a new operator of the type "HevKrXProjection",
// titles itself and creates its dialog definition `RynProjectionDlg` on the
// dialog window the factory gives (the headless one without Qt).
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class HevKrUIDlgGeoSelectionTools;
class HevKrUI3DSelectionTool;
class RynUIProjectionCtrl;

class RynProjectionCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynProjectionCmd, HevKrCommand)
    explicit RynProjectionCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynProjectionCmd() override;

    // "HevKrXProjection" (the stored feature type) and the name key
    // "HevKrProjection"; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

// The dialog definition: the controller, the presenter ("CmdDlgProjection"
// when the factory makes one), the pair of geometry selection tools of
// "Direction", which it owns alone, and the curve and support selection
// tools.
class RynProjectionDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynProjectionDlg, HevKrUIDialogModel)
    RynProjectionDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                     HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                     const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    // Deletes the geometry selection tools, then releases the support and
    // the curve tool.
    ~RynProjectionDlg() override;

    RynUIProjectionCtrl* GetProjectionController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    HevKrUIDlgGeoSelectionTools* GetGeoSelectionTools() const { return m_geoSelection.Get(); }
    HevKrUI3DSelectionTool* GetCurveTool() const { return m_curveTool.Get(); }
    HevKrUI3DSelectionTool* GetSupportTool() const { return m_supportTool.Get(); }

private:
    bool m_hasQtDialog = false;
    HevKrRefPtr<HevKrUI3DSelectionTool> m_curveTool;
    HevKrRefPtr<HevKrUI3DSelectionTool> m_supportTool;
    // Held by this dialog alone.
    HevKrRefPtr<HevKrUIDlgGeoSelectionTools> m_geoSelection;
};
