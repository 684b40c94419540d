// The surface trim command: the picked surfaces cut by a curve, an edge, a
// surface, a construction plane or the iso-curve through a picked point,
// keeping the side that was picked (or both). It follows the feature shape
// of the feature commands: it takes over the edited trim's operator, or
// asks the installed feature creator for a new operator of the type
// "HevKrTrim", titles itself and creates its dialog definition
// `RynTrimDlg`, which runs on the dialog window the factory gives (the
// headless one without Qt). In the "Freeform" mode over inputs that are no
// feature's result, OK writes the trimmed geometry into the inputs
// themselves, as one undo step "Modify Input"; otherwise the result is a
// separate object beside its hidden inputs. The dialog's tools: labels at
// the picked surface and reference, the plane of the iso-curve cut
// ("Position", with its menu entry that makes the iso-curve a curve) and
// the arrow that switches the kept side.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUI3DActionTool;
class HevKrUI3DPlaneTool;
class HevKrUI3DSelectionTool;
class HevKrUIContextMenu;
class HevKrUiDlgFactory;
class RynUITrimCtrl;

class RynTrimCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynTrimCmd, HevKrCommand)
    explicit RynTrimCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynTrimCmd() override;

    // "HevKrTrim" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // The trim operator's rule; false for an operator of another kind.
    bool RemovesInput() const override;
    // The trim operator writes the trimmed pieces into the inputs, and the
    // temporary result object goes; false, with nothing changed, without
    // a trim operator, the feature, its representation or its result.
    bool ReplaceInputObjects(bool beginUndo, bool endUndo) override;
};

class RynTrimDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynTrimDlg, HevKrUIDialogModel)
    RynTrimDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
               HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
               HevKrCommand* command);
    ~RynTrimDlg() override;

    RynUITrimCtrl* GetTrimController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    HevKrUI3DSelectionTool* GetSurfaceTool() const { return m_surfaceTool.Get(); }
    HevKrUI3DSelectionTool* GetCurveTool() const { return m_curveTool.Get(); }
    HevKrUI3DPlaneTool* GetPositionTool() const { return m_positionTool.Get(); }
    HevKrUI3DActionTool* GetDirectionTool() const { return m_directionTool.Get(); }

private:
    void Build(const std::string& messageTable);

    HevKrRefPtr<HevKrUI3DSelectionTool> m_surfaceTool;
    HevKrRefPtr<HevKrUI3DSelectionTool> m_curveTool;
    HevKrRefPtr<HevKrUI3DPlaneTool> m_positionTool;
    HevKrRefPtr<HevKrUI3DActionTool> m_directionTool;
    bool m_hasQtDialog = false;
};
