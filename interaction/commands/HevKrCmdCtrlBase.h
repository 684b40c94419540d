// The command controller: every running command is paired with one. It is
// the command's window onto the host: it owns the host-side implementation
// (HevKrCmdCtrlBaseImpl) and a selection agent, hands out the part and
// product documents the command works in, and forwards the six command
// events that the implementation publishes to the current command.
//
// The system itself starts, ends and cancels commands by direct calls; the
// event path is for host code that drives a command from outside.
// User-interface thread only.
#pragma once

#include "framework/HevKrEvent.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"
#include "interaction/commands/HevKrSelectionAgent.h"

#include <vector>

class HevKrCommand;
class HevKrFeatureInfo;
class HevKrFeatureInput;
class HevKrPartDocument;
class HevKrProductDocument;

HEVKR_DECLARE_PLAIN_EVENT(KrEventCmdActivate, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(KrEventCmdFeatureCreation, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(KrEventCmdCancel, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(KrEventCmdDesactivate, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(KrEventSelectionDone, HevKrEvent)

class KrEventLocalUndoRedo : public HevKrEvent {
    HEVKR_DECLARE_CLASS(KrEventLocalUndoRedo, HevKrEvent)
    KrEventLocalUndoRedo() = default;
    explicit KrEventLocalUndoRedo(bool redoStep) : redo(redoStep) {}
    bool redo = false;
};

// The host side of a controller. Its hooks do nothing on the host.
class HevKrCmdCtrlBaseImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrCmdCtrlBaseImpl, HevKrEventSubscriber)
    HevKrCmdCtrlBaseImpl() = default;
    ~HevKrCmdCtrlBaseImpl() override = default;

    virtual void PublishActivate(int code);
    virtual void PublishDeactivate(int code);
    void PublishCancel(int code);
    bool PublishFeatureCreation(int code);
    bool PublishLocalRedo(int code);
    bool PublishLocalUndo(int code);
    void PublishSelectionDone(int code);

    // Replaces the held agent implementation (nothing for the same object).
    void SetSelectionAgent(const HevKrRefPtr<HevKrSelectionAgentImpl>& agent);
    const HevKrRefPtr<HevKrSelectionAgentImpl>& GetSelectionAgent() const { return m_agent; }

    // Empty hooks of the host implementation.
    void OnCancelHook(bool /*fromEvent*/) {}
    void OnChangeHook(bool /*notify*/) {}

    int GetCommandKind() const { return m_commandKind; }
    void SetCommandKind(int kind) { m_commandKind = kind; }
    bool IsChanged() const { return m_changed; }
    void MarkChanged() { m_changed = true; }

private:
    HevKrRefPtr<HevKrSelectionAgentImpl> m_agent;
    int m_commandKind = 0;
    bool m_changed = false;
};

class HevKrCmdCtrlBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrCmdCtrlBase, HevKrEventSubscriber)

    // Subscribes to the implementation's six events (code 1), then makes the
    // selection agent and hands its implementation to the implementation.
    explicit HevKrCmdCtrlBase(const HevKrRefPtr<HevKrCmdCtrlBaseImpl>& impl);
    ~HevKrCmdCtrlBase() override;
    HevKrCmdCtrlBase(const HevKrCmdCtrlBase&) = delete;
    HevKrCmdCtrlBase& operator=(const HevKrCmdCtrlBase&) = delete;

    virtual void OnCmdActivate(HevKrEvent& event, HevKrEventSender& sender, int code);
    virtual void OnCmdFeatureCreation(HevKrEvent& event, HevKrEventSender& sender, int code);
    virtual void OnCmdCancel(HevKrEvent& event, HevKrEventSender& sender, int code);
    virtual void OnCmdDeactivate(HevKrEvent& event, HevKrEventSender& sender, int code);
    virtual void OnLocalUndoRedo(HevKrEvent& event, HevKrEventSender& sender, int code);
    virtual void OnSelectionDone(HevKrEvent& event, HevKrEventSender& sender, int code);

    // The command (not counted: the command holds the controller). Copies
    // the command's kind code into the implementation.
    void SetCommand(HevKrCommand* command);
    HevKrCommand* GetCommand() const { return m_command; }
    // The command's last step: the cancel hook, the command's Cancel, then
    // the command is forgotten.
    void OnCommandEnded();
    void NotifyTransactionEnded(bool notify);
    void NotifyUndoStep(const HevKrWString& stepName = HevKrWString());
    bool EndSelection();
    bool StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input, bool offerUsed);

    // A new document handle over the host's active document, one new pair
    // per call; empty without implementation.
    HevKrRefPtr<HevKrPartDocument> GetPartDocument() const;
    static HevKrRefPtr<HevKrPartDocument> GetActivePartDocument();
    HevKrRefPtr<HevKrProductDocument> GetProductDocument() const;
    // Always empty on the host.
    HevKrRefPtr<HevKrProductDocument> GetEditedProductDocument() const;
    HevKrRefPtr<HevKrCmdCtrlBaseImpl>* GetImplementation() const { return m_impl; }
    const HevKrRefPtr<HevKrSelectionAgent>& GetSelectionAgent() const { return m_agent; }

    // The host runs no command for an object: false, and "not run" in ran.
    static bool RunUiCommand(const HevKrString& name, const HevKrRefPtr<HevKrFeatureInfo>& object,
                             bool* ran = nullptr);
    static void RunCommand(const HevKrString& name);
    static void VisitObjects(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& objects);

private:
    HevKrRefPtr<HevKrCmdCtrlBaseImpl>* m_impl;
    HevKrRefPtr<HevKrSelectionAgent> m_agent;
    HevKrCommand* m_command = nullptr;
};
