// The parameter list of a command's dialog. It holds UI copies of the
// operator's parameters and hidden state, writes every change through into
// the operator's list it is linked to, copies the operator's modifications
// back, and publishes the dialog's own events on itself.
#pragma once

#include <cstdint>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"

class HevKrParUI : public HevKrParList {
    HEVKR_DECLARE_CLASS(HevKrParUI, HevKrParList)

    HevKrParUI(const char16_t* name, int nameLength, int kind = HevKrParKindList, bool withIds = true);
    // A copy with the source's attributes and no children; with withContents
    // it then takes the source's contents and dialog settings (CopyFrom).
    HevKrParUI(const HevKrParUI& source, bool withContents);
    HevKrParUI(const HevKrParUI&) = delete;
    ~HevKrParUI() override;

    // ---- slots ----
    // Drops the link to the operator list, then invalidates the list.
    void Invalidate() override;
    // Write-through of a changed dialog parameter into the linked list.
    void OnChildChanged(HevKrParBase* child, int firstId, int elementIndex, bool removal) override;
    void UpdateDependencies(int firstId, bool fromUI) override;
    void Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const override;
    void CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const override;
    // CopyFrom when other is a dialog list, else nothing.
    void AssignFrom(const HevKrParBase* other) override;
    // Nothing when other is this list (or null). Otherwise the contents
    // (AssignListFrom) and the dialog settings: auto-apply, store settings,
    // apply on OK, option settings, needs apply, action text, user answer.
    // Link, requests, enable states and pending selection stay.
    virtual void CopyFrom(const HevKrParUI* other);

    // ---- linking to the operator list ----
    void SetLinkedList(HevKrParList* list);
    void ClearLinkedList() { m_linkedList.Reset(); }
    HevKrParList* GetLinkedList() const { return m_linkedList.Get(); }

    // ---- enablement ----
    void SetOkEnabled(bool enabled, bool publishNow);
    void SetPreviewEnabled(bool enabled, bool publishNow);
    // Publishes HevKrParUIEnableOK / HevKrParUIEnablePreview for each state
    // whose wanted value differs from the published one.
    void PublishEnableStates();

    // ---- requests for the next publishing pass (each stores the text) ----
    void RequestApply(const HevKrWString& text);
    void RequestExtraApply(const HevKrWString& text);
    void RequestOk(const HevKrWString& text);

    // ---- events published at once ----
    void PublishUndoStep(const HevKrWString& name);
    void PublishUndoStepUpdate();
    void AskUser(const HevKrWString& question, int kind, int& answer);
    void SetUserAnswer(int answer) { m_userAnswer = answer; }

    // ---- changes from the user interface ----
    void PostUIChange(HevKrParBase* parameter, int kind, int value, int defaultCode, bool flag);
    void SetPendingSelectEvent(HevKrSelectEvent* event) { m_pendingSelect = HevKrRefPtr<HevKrSelectEvent>(event); }
    // The publishing pass: the event, then the collected implicit actions,
    // modifications and the pending selection.
    void PublishDialogEvent(int code, HevKrEvent& event);

    // ---- handlers of the linked list's events ----
    void OnLinkedListSyncModified(HevKrParUISyncModified& event, HevKrEventSender& sender, int code);
    void OnLinkedListInvalidated(HevKrInvalidateEvent& event, HevKrEventSender& sender, int code);
    void OnLinkedParameterModified(HevKrParModifyEvent& event, HevKrEventSender& sender, int code);

    // ---- state; the fields marked "others" are written directly by the
    // controllers, UI elements and the dialog model ----
    bool autoApply = false;         // others: every pass ends with an implicit apply
    bool skipNextApply = false;     // others: the next pass makes no automatic apply
    bool applyRequested = false;
    bool extraApplyRequested = false;
    bool okRequested = false;
    HevKrWString actionText;
    std::int32_t lastChangeKind = 0;
    bool okEnabled = false;          // as last published
    bool previewEnabled = false;     // as last published
    bool okEnabledWanted = false;
    bool previewEnabledWanted = false;
    bool storeSettings = false;      // others
    bool optionSettings = false;     // others
    bool needsApply = true;          // others
    bool applyOnOk = false;          // others
    std::int32_t lastElementIndex = -1;  // others
    // ---- read by the dialog presenter for the action events ----
    // Off: no dialog action records an undo step.
    bool recordUndo = true;  // others

    int GetUserAnswer() const { return m_userAnswer; }
    HevKrSelectEvent* GetPendingSelectEvent() const { return m_pendingSelect.Get(); }

private:
    HevKrRefPtr<HevKrParList> m_linkedList;
    HevKrRefPtr<HevKrSelectEvent> m_pendingSelect;
    std::int32_t m_userAnswer = 0;
};
