// The highlight-line tool: shaded surface analyses shown live on the model,
// one of seven chosen by "ShadingType". It never stores an analysis
// definition; the picture lives in the process-wide shading state, and the
// command switches between the shading operations as the dialog's tabs set
// the type. It holds the seven operations on its one parameter list and
// creates the mapping of the current type when it activates one.
#pragma once

#include <memory>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrDspMapping;
class HevKrShadingOperation;
class HevKrUiDlgFactory;
class RynUIHighlightsCtrl;
struct RynBuilderElement;

class RynHighlightsCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynHighlightsCmd, HevKrAnalysisCommand)
    explicit RynHighlightsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynHighlightsCmd() override;

    void SetController(const HevKrRefPtr<HevKrCmdCtrlBase>& controller) override;
    void OnDialogCancel(HevKrEvent& event, HevKrEventSender& sender, int code) override;
    void OnDialogApply(HevKrUIActionEvent& event, HevKrEventSender& sender, int code) override;
    void OnDialogOK(HevKrUIActionEvent& event, HevKrEventSender& sender, int code) override;
    void OnDialogPreview(HevKrUIActionEvent& event, HevKrEventSender& sender, int code) override;
    void Activate() override;
    void Cancel() override;
    void Deactivate() override;
    void LocalUndo() override;
    void LocalRedo() override;
    // "HevKrXHighlights" into both.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    void OnObjectsChanged(HevKrEvent& event) override;

    // Fills "Surface" and sets the display up (first activation) or
    // refreshes it.
    void CollectInputs();
    // The operation of the current type; switches the display when the type
    // changed. True only when it activated an operation.
    bool SelectShadingOperation(HevKrRefPtr<HevKrShadingOperation>& out, bool keep, bool activate);
    // A new mapping of the current type; empty for a type without mapping.
    void CreateShadingMapping(HevKrRefPtr<HevKrDspMapping>& out) const;

    // The operation that belongs to a shading type (null for a type outside
    // 0 to 6).
    HevKrShadingOperation* GetOperationOfType(int type) const;
    bool IsFirstActivation() const { return m_firstActivation; }
    bool HasInput() const { return m_hasInput; }
    bool HidesOnCancel() const { return m_hideOnCancel; }
    bool RestoresOnCancel() const { return m_restoreOnCancel; }
    int GetShadingType() const { return m_shadingType; }
    HevKrParList* GetParameterSnapshot() const { return m_snapshot.Get(); }

protected:
    void Init(const std::shared_ptr<HevKrUiDlgFactory>& factory);

private:
    // Refreshes the current operation with the action's values (an empty
    // action when none).
    void Refresh(const HevKrUIActionEvent* action);
    void TakeSnapshot();
    void RestoreSnapshot();

    // In member order: highlights, split lines, rendering, flat spots,
    // curvature, depth, radius.
    HevKrRefPtr<HevKrShadingOperation> m_operations[7];
    bool m_firstActivation = true;
    bool m_hasInput = false;
    bool m_hideOnCancel = false;
    bool m_restoreOnCancel = true;
    int m_shadingType = -1;
    HevKrRefPtr<HevKrParList> m_snapshot;
};

class RynHighlightsDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynHighlightsDlg, HevKrUIDialogModel)
    RynHighlightsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                     HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                     const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynHighlightsDlg() override;

    RynUIHighlightsCtrl* GetHighlightsController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The direction tool and the invert-direction tool, with their bindings.
    static const std::vector<RynBuilderElement>& GetBuilderElements();

    // ---- the 3D tools made from the builder's rows ----
    const std::vector<HevKrRefPtr<HevKrUIBase>>& GetTools() const { return m_tools; }

private:
    bool m_hasQtDialog = false;
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;
};
