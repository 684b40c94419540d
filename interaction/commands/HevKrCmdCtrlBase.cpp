/*
 * Links a command to the outside through events. The implementation class publishes activation,
 * cancel, undo and the like; the controller subscribes to them in its constructor and forwards
 * each one to the command set by SetCommand. With no command set, the event handlers do nothing.
 * Selection requests go the other way, through an agent that the controller creates and whose
 * implementation it also passes to the publisher. A cancel or the end of a command clears
 * m_command, so SetCommand is needed before events have an effect again.
 */
#include "interaction/commands/HevKrCmdCtrlBase.h"

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrProductDocument.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/features/HevKrPartDocument.h"

void HevKrCmdCtrlBaseImpl::PublishActivate(int code) { Publish(KrEventCmdActivate(), code); }
void HevKrCmdCtrlBaseImpl::PublishDeactivate(int code) { Publish(KrEventCmdDesactivate(), code); }
void HevKrCmdCtrlBaseImpl::PublishCancel(int code) { Publish(KrEventCmdCancel(), code); }

bool HevKrCmdCtrlBaseImpl::PublishFeatureCreation(int code) {
    // The answer is true whether or not a subscriber reacted; it does not tell if a feature was
    // made.
    Publish(KrEventCmdFeatureCreation(), code);
    return true;
}

bool HevKrCmdCtrlBaseImpl::PublishLocalRedo(int code) {
    // Undo and redo share one event class, and the flag is the only difference: true here, false
    // in PublishLocalUndo. OnLocalUndoRedo reads it back to choose the call.
    Publish(KrEventLocalUndoRedo(true), code);
    return true;
}

bool HevKrCmdCtrlBaseImpl::PublishLocalUndo(int code) {
    Publish(KrEventLocalUndoRedo(false), code);
    return true;
}

void HevKrCmdCtrlBaseImpl::PublishSelectionDone(int code) { Publish(KrEventSelectionDone(), code); }

void HevKrCmdCtrlBaseImpl::SetSelectionAgent(const HevKrRefPtr<HevKrSelectionAgentImpl>& agent) {
    if (m_agent.Get() != agent.Get()) {
        m_agent = agent;
    }
}

HevKrCmdCtrlBase::HevKrCmdCtrlBase(const HevKrRefPtr<HevKrCmdCtrlBaseImpl>& impl)
    : m_impl(new HevKrRefPtr<HevKrCmdCtrlBaseImpl>(impl)) {
    // The heap cell behind m_impl is created even for an empty impl. That is why the methods test
    // *m_impl, the reference inside the cell, and not the pointer itself.
    if (impl) {
        HevKrCmdCtrlBaseImpl* publisher = impl.Get();
        Subscribe(publisher, KrEventCmdCancel(), &HevKrCmdCtrlBase::OnCmdCancel, 1);
        Subscribe(publisher, KrEventCmdActivate(), &HevKrCmdCtrlBase::OnCmdActivate, 1);
        Subscribe(publisher, KrEventCmdFeatureCreation(), &HevKrCmdCtrlBase::OnCmdFeatureCreation, 1);
        Subscribe(publisher, KrEventCmdDesactivate(), &HevKrCmdCtrlBase::OnCmdDeactivate, 1);
        Subscribe(publisher, KrEventLocalUndoRedo(), &HevKrCmdCtrlBase::OnLocalUndoRedo, 1);
        Subscribe(publisher, KrEventSelectionDone(), &HevKrCmdCtrlBase::OnSelectionDone, 1);
    }
    m_agent = HevKrMakeRef<HevKrSelectionAgent>();
    if (impl) {
        // The agent has to exist before this line, since the publisher receives the implementation
        // found in the agent's cell.
        impl->SetSelectionAgent(*m_agent->GetImplementationCell());
    }
}

HevKrCmdCtrlBase::~HevKrCmdCtrlBase() {
    // Frees the cell and with it this controller's reference; a publisher that others still hold
    // lives on.
    delete m_impl;
    m_impl = nullptr;
    m_command = nullptr;
    m_agent.Reset();
}

void HevKrCmdCtrlBase::OnCmdActivate(HevKrEvent&, HevKrEventSender&, int) {
    if (m_command != nullptr) {
        m_command->Activate();
    }
}

void HevKrCmdCtrlBase::OnCmdFeatureCreation(HevKrEvent&, HevKrEventSender&, int) {
    if (m_command != nullptr) {
        m_command->CreateFeature();
    }
}

void HevKrCmdCtrlBase::OnCmdCancel(HevKrEvent&, HevKrEventSender&, int) {
    // Returning here also skips the cancel hook, unlike OnCommandEnded, which calls its hook even
    // without a command.
    if (m_command == nullptr) {
        return;
    }
    if (*m_impl) {
        (*m_impl)->OnCancelHook(true);
    }
    // Cancel may release the last other reference to the command; this one keeps the object alive
    // until the method returns. m_command is cleared only afterwards, so calls that arrive during
    // Cancel still find the command.
    HevKrRefPtr<HevKrCommand> held(m_command);
    m_command->Cancel();
    m_command = nullptr;
}

void HevKrCmdCtrlBase::OnCmdDeactivate(HevKrEvent&, HevKrEventSender&, int) {
    if (m_command != nullptr) {
        m_command->Deactivate();
    }
}

void HevKrCmdCtrlBase::OnLocalUndoRedo(HevKrEvent& event, HevKrEventSender&, int) {
    // The class is checked before the cast below reads the redo flag from the event.
    if (m_command == nullptr || !HevKrIsA<KrEventLocalUndoRedo>(&event)) {
        return;
    }
    if (static_cast<KrEventLocalUndoRedo&>(event).redo) {
        m_command->LocalRedo();
    } else {
        m_command->LocalUndo();
    }
}

void HevKrCmdCtrlBase::OnSelectionDone(HevKrEvent&, HevKrEventSender&, int) {
    if (m_command != nullptr) {
        m_command->OnSelectionDone();
    }
}

void HevKrCmdCtrlBase::SetCommand(HevKrCommand* command) {
    m_command = command;
    // A null command only detaches the current one; the publisher is told no new kind.
    if (command != nullptr && *m_impl) {
        (*m_impl)->SetCommandKind(command->GetKeepsOtherCommands());
    }
}

void HevKrCmdCtrlBase::OnCommandEnded() {
    // The hook gets false here and true in OnCmdCancel, which lets the publisher tell a normal end
    // from a cancel. The command's Cancel runs in both cases.
    if (*m_impl) {
        (*m_impl)->OnCancelHook(false);
    }
    if (m_command != nullptr) {
        HevKrRefPtr<HevKrCommand> held(m_command);
        m_command->Cancel();
    }
    m_command = nullptr;
}

void HevKrCmdCtrlBase::NotifyTransactionEnded(bool notify) {
    if (*m_impl) {
        (*m_impl)->OnChangeHook(notify);
        (*m_impl)->MarkChanged();
    }
}

void HevKrCmdCtrlBase::NotifyUndoStep(const HevKrWString& /*stepName*/) {
    if (*m_impl) {
        (*m_impl)->MarkChanged();
    }
}

// False can also mean that there is no agent, so it does not prove that a selection refused to
// end.
bool HevKrCmdCtrlBase::EndSelection() { return m_agent ? m_agent->EndSelection() : false; }

bool HevKrCmdCtrlBase::StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input, bool offerUsed) {
    return m_agent ? m_agent->StartSelection(input, offerUsed) : false;
}

HevKrRefPtr<HevKrPartDocument> HevKrCmdCtrlBase::GetPartDocument() const {
    // A controller without a publisher reports no document, even if one is active; the static
    // GetActivePartDocument does not make this test.
    if (!*m_impl) {
        return HevKrRefPtr<HevKrPartDocument>();
    }
    return GetActivePartDocument();
}

HevKrRefPtr<HevKrPartDocument> HevKrCmdCtrlBase::GetActivePartDocument() {
    // Each call builds a new wrapper around the active implementation, so two results for one
    // document are different objects.
    return HevKrMakeRef<HevKrPartDocument>(HevKrPartDocumentImpl::GetActive());
}

HevKrRefPtr<HevKrProductDocument> HevKrCmdCtrlBase::GetProductDocument() const {
    if (!*m_impl) {
        return HevKrRefPtr<HevKrProductDocument>();
    }
    return HevKrMakeRef<HevKrProductDocument>(HevKrMakeRef<HevKrProductDocumentImpl>());
}

HevKrRefPtr<HevKrProductDocument> HevKrCmdCtrlBase::GetEditedProductDocument() const {
    // Always empty, so callers must test the result before using it.
    return HevKrRefPtr<HevKrProductDocument>();
}

bool HevKrCmdCtrlBase::RunUiCommand(const HevKrString&, const HevKrRefPtr<HevKrFeatureInfo>&, bool* ran) {
    // The out parameter is optional; when given, it is set to false so that the caller does not
    // read an old value.
    if (ran != nullptr) {
        *ran = false;
    }
    return false;
}

void HevKrCmdCtrlBase::RunCommand(const HevKrString&) {}

void HevKrCmdCtrlBase::VisitObjects(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& objects) {
    for (const HevKrRefPtr<HevKrFeatureInfo>& object : objects) {
        // Empty references in the list are passed over.
        if (object) {
            // Fetched and dropped: the host keeps nothing of the visit.
            HevKrRefPtr<HevKrFeatureInfo> held = object;
        }
    }
}
