// The 3D ruler: a measuring tool that lives in the viewports with its own
// context menu and no window. The command runs it as an analysis whose
// result is never stored; the dialog builds the ruler tool instead of a
// window and turns the ruler's "Hide" and "SelectPosition" into what ends
// the command or asks for a new origin. The ruler's type (view or model
// axes) is remembered in the dialog's settings file.
#pragma once

#include "framework/HevKrEventsCmd.h"
#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUI3DRulerTool;
class RynUIRulerCtrl;

class RynRulerCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynRulerCmd, HevKrAnalysisCommand)
    RynRulerCmd();
    ~RynRulerCmd() override;

    // Every way out ends the plain command: the ruler never creates, updates
    // or restores an analysis definition.
    void End(bool cancelled) override;
};

class RynRulerDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynRulerDlg, HevKrUIDialogModel)
    RynRulerDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                HevKrRefPtr<HevKrParList>* listCell, bool editMode);
    ~RynRulerDlg() override;

    // "Hide" in the ruler's menu: the type is stored and written, the
    // command hears a cancel, and the ruler goes.
    void OnRulerHide(HevKrUI3DRulerHideEvent& event, HevKrEventSender& sender, int code);
    // "SelectPosition": "SelectRulerOrigin" is negated and the change passed
    // up, so the controller starts (or stops) the pick of a new origin.
    void OnRulerPosition(HevKrEvent& event, HevKrEventSender& sender, int code);

    HevKrUI3DRulerTool* GetRulerTool() const { return m_ruler.Get(); }
    RynUIRulerCtrl* GetRulerController() const;

private:
    void ApplyStoredType();

    HevKrRefPtr<HevKrUI3DRulerTool> m_ruler;
};
