// The dialog of a command as the interaction layer sees it: the root of the
// command's tree of UI elements, bound to the dialog's parameter group,
// holding the dialog controller and the presenter (which owns the window).
// It turns what happens in the group into events for the command (apply, OK,
// selection, undo steps, questions), keeps the elements in step with
// parameter changes, forwards show, hide, raise and enable to the presenter,
// loads and saves the dialog's settings, and turns the presenter's buttons
// into dependency updates of the group before the command hears of them.
//
// The command holds its dialog as a HevKrUIDialog; the element tree hangs
// below GetElements(), whose root passes events and action requests here.
#pragma once

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/tools/HevKrUIBase.h"
#include "interaction/tools/HevKrUiDlgBase.h"

class HevKrParUI;
class HevKrUIControl;
class HevKrUIDialogModel;

// The root of a dialog's element tree: its event path ends in the dialog.
class HevKrUIDialogRoot : public HevKrUIList {
    HEVKR_DECLARE_CLASS(HevKrUIDialogRoot, HevKrUIList)
    HevKrUIDialogRoot(HevKrUIDialogModel* dialog, const HevKrString& name);

    bool PostEvent(HevKrEvent& event, int code) override;
    void RequestAction(const HevKrString& actionName, int kind, HevKrBaseUnknown* object) override;
    // The dialog goes first: the root then ends the path itself.
    void DetachDialog() { m_dialog = nullptr; }
    // The dialog whose root this is; null once it went.
    HevKrUIDialogModel* GetDialogModel() const { return m_dialog; }

private:
    friend class HevKrUIDialogModel;
    bool PostOnList(HevKrEvent& event, int code) { return HevKrUIList::PostEvent(event, code); }
    HevKrUIDialogModel* m_dialog;
};

class HevKrUIDialogModel : public HevKrUIDialog {
    HEVKR_DECLARE_CLASS(HevKrUIDialogModel, HevKrUIDialog)
    HevKrUIDialogModel(const HevKrString& name, const HevKrWString& title, bool editMode);
    ~HevKrUIDialogModel() override;
    HevKrUIDialogModel(const HevKrUIDialogModel&) = delete;
    HevKrUIDialogModel& operator=(const HevKrUIDialogModel&) = delete;

    // ---- what the command calls ----
    // The presenter shows or hides the window; hiding suppresses the
    // drawables of the dialog's tools, showing restores them.
    void Show(bool show) override;
    void Raise() override;
    void SetCommandId(int id) override;
    void SetControlUndoFlag(bool flag) override;
    void SetControlRecoverFlag(bool flag) override;
    void SetControlFeature(HevKrRefPtr<HevKrFeature>* featureCell) override;
    // Hands the build operator to the controller, runs the group's
    // initialisation and, outside edit mode, asks the command to start the
    // selection of the first input not yet complete (-1 with selectNone).
    void Setup(bool ignored, HevKrRefPtr<HevKrBuildOperator>* operatorCell, bool selectNone) override;
    HevKrParList* GetParameterList() const override;
    void SaveSettings() override;
    bool ValidateSelection() override;
    // Ends the controller and the group and marks the dialog closed; the
    // elements disconnect.
    void Disconnect() override;

    // ---- the rest of the dialog ----
    // The presenter enables or disables the window and every element the
    // value; the dialog stays visible.
    void Enable(bool enabled);
    // With a group: the initialisation update again, then shown.
    void RefreshAndShow();
    // The root of the event path: see the source for action events.
    bool PostEvent(HevKrEvent& event, int code);
    // An element asks for another command or action.
    void RequestAction(const HevKrString& actionName, int kind, HevKrBaseUnknown* object);
    // A dialog is never copied: out is released and left empty.
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const;
    bool IsSameDialog(const HevKrUIBase* other) const;

    // ---- what the dialog definition calls, in this order ----
    void SetController(const HevKrRefPtr<HevKrUIControl>& controller);
    void SetParameterGroup(const HevKrRefPtr<HevKrParUI>& group);
    // Takes the presenter; it posts its buttons on this dialog's path.
    void SetPresenter(const HevKrRefPtr<HevKrUiDlgBase>& presenter);
    // Reads the group's remembered settings (not in edit mode), then its
    // option settings.
    void LoadSettings();
    void FinishSetup();

    // ---- questions ----
    // The controller asks the key's text (number filling its placeholder);
    // 0 without a controller.
    int AskQuestion(const char* key, int kind, unsigned char number);
    // Asks the installed user-interaction service; 0 without one.
    static int AskUserQuestion(const HevKrWString& question, int kind, int& answer);

    HevKrUIDialogRoot* GetElements() const { return m_root.Get(); }
    HevKrUIControl* GetController() const { return m_controller.Get(); }
    HevKrUiDlgBase* GetPresenter() const { return m_presenter.Get(); }
    HevKrParUI* GetGroup() const { return m_groupCell->Get(); }
    const HevKrString& GetDialogName() const { return m_name; }
    const HevKrWString& GetTitle() const { return m_title; }
    bool IsClosed() const { return m_closed; }
    bool IsForwardingSuppressed() const { return m_suppressed; }
    bool IsVisible() const { return m_root->IsVisible(); }
    bool IsEnabled() const { return m_root->IsEnabled(); }

    // ---- handlers of the group ----
    void OnGroupInvalidate(HevKrInvalidateEvent& event, HevKrEventSender& sender, int code);
    void OnImplicitApply(HevKrParUIImplicitApply& event, HevKrEventSender& sender, int code);
    void OnImplicitOK(HevKrParUIImplicitOK& event, HevKrEventSender& sender, int code);
    void OnSelect(HevKrSelectEvent& event, HevKrEventSender& sender, int code);
    void OnUndoStep(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnUserQuestion(HevKrUIUserQuestionEvent& event, HevKrEventSender& sender, int code);
    void OnParModify(HevKrParModifyEvent& event, HevKrEventSender& sender, int code);
    void OnParVisible(HevKrParUIChangeVisible& event, HevKrEventSender& sender, int code);
    void OnParVariant(HevKrParUIChangeVariant& event, HevKrEventSender& sender, int code);
    void OnParEnable(HevKrParUIChangeEnable& event, HevKrEventSender& sender, int code);
    void OnParAttributes(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnEnableOK(HevKrParUIEnableOK& event, HevKrEventSender& sender, int code);
    void OnEnablePreview(HevKrParUIEnablePreview& event, HevKrEventSender& sender, int code);
    // What the presenter publishes (its actions after their dependency
    // update) goes on to the command while the dialog dispatches.
    void OnPresenterEvent(HevKrEvent& event, HevKrEventSender& sender, int code);

private:
    void ReleaseController();
    void ReleaseGroup();
    void DependencyUpdate(int code);
    bool UsesVariants() const;

    HevKrRefPtr<HevKrUIDialogRoot> m_root;
    HevKrRefPtr<HevKrUIControl> m_controller;
    HevKrString m_name;
    HevKrWString m_title;
    bool m_closed = false;
    HevKrRefPtr<HevKrUiDlgBase> m_presenter;
    HevKrRefPtr<HevKrParUI>* m_groupCell;
    bool m_suppressed = false;
};
