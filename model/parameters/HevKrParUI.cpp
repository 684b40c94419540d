/*
 * Keeps a dialog's parameter list and a linked operator list in step, and turns changes in the
 * dialog into events for its subscribers. A modification in the operator list is copied into this
 * list and announced with HevKrParUIUpdateDepFromPar, while a changed child is written the other
 * way by OnChildChanged. Changes from the user interface go through PublishDialogEvent, which lets
 * subscribers react first and then sends whatever OK, apply or select event they asked for. The
 * Set and Request methods mostly just record wishes in shared flags; PublishEnableStates and
 * PublishDialogEvent act on them later.
 */
#include "model/parameters/HevKrParUI.h"

#include "framework/HevKrParValue.h"
#include "model/parameters/HevKrParArray.h"

namespace {

const HevKrWString& ApplyText() {
    static const HevKrWString text(u"Apply");
    return text;
}

// Gives null both for an empty reference and for a parameter of another type, so callers need a
// single test.
HevKrParArray* AsArray(const HevKrRefPtr<HevKrParBase>& parameter) {
    return dynamic_cast<HevKrParArray*>(parameter.Get());
}

}  // namespace

HevKrParUI::HevKrParUI(const char16_t* name, int nameLength, int kind, bool withIds)
    : HevKrParList(name, nameLength, kind, 0, withIds, false) {}

HevKrParUI::HevKrParUI(const HevKrParUI& source, bool withContents) : HevKrParList(source, false) {
    if (withContents) {
        CopyFrom(&source);
    }
}

HevKrParUI::~HevKrParUI() {
    m_linkedList.Reset();
    m_pendingSelect.Reset();
}

void HevKrParUI::Invalidate() {
    m_linkedList.Reset();
    HevKrParList::Invalidate();
}

// Copies contents and settings only. The linked list, the pending select event, the wanted enable
// states and the open requests are left alone, so a clone writes nothing through until
// SetLinkedList is called on it.
void HevKrParUI::CopyFrom(const HevKrParUI* other) {
    if (other == nullptr || other == this) {
        return;
    }
    AssignListFrom(other);
    autoApply = other->autoApply;
    storeSettings = other->storeSettings;
    applyOnOk = other->applyOnOk;
    optionSettings = other->optionSettings;
    needsApply = other->needsApply;
    actionText = other->actionText;
    m_userAnswer = other->m_userAnswer;
}

void HevKrParUI::Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t) const {
    auto* list = new HevKrParUI(*this, true);
    // The reference takes ownership before CompleteClone runs; CreateClone leaves out that last
    // step.
    out = HevKrRefPtr<HevKrParBase>::Adopt(list);
    CompleteClone(list);
}

void HevKrParUI::CreateClone(HevKrRefPtr<HevKrParBase>& out, bool) const {
    out = HevKrRefPtr<HevKrParBase>::Adopt(new HevKrParUI(*this, true));
}

void HevKrParUI::AssignFrom(const HevKrParBase* other) {
    if (const auto* dialog = dynamic_cast<const HevKrParUI*>(other)) {
        CopyFrom(dialog);
    }
}

// ---------------------------------------------------------------------------
// Link to the operator list.

void HevKrParUI::SetLinkedList(HevKrParList* list) {
    // The previous list's subscriptions stay: its events still find this list
    // alive, and the handlers only act on the list that published them.
    m_linkedList = HevKrRefPtr<HevKrParList>(list);
    // Passing null just ends the link; nothing is subscribed or resolved.
    if (list == nullptr) {
        return;
    }
    Subscribe(list, HevKrParUISyncModified(), &HevKrParUI::OnLinkedListSyncModified, list->GetFirstId());
    Subscribe(list, HevKrInvalidateEvent(), &HevKrParUI::OnLinkedListInvalidated, list->GetFirstId());
    SubscribeMatching(this, list, &HevKrParUI::OnLinkedParameterModified, HevKrParModifyEvent(false, -1));
    ResolveReferences(list);
}

// Takes over the values of the whole list in one go, where OnLinkedParameterModified handles a
// single parameter.
void HevKrParUI::OnLinkedListSyncModified(HevKrParUISyncModified&, HevKrEventSender& sender, int) {
    auto* publisher = dynamic_cast<HevKrParBase*>(sender.Get());
    if (publisher == nullptr || publisher != static_cast<HevKrParBase*>(m_linkedList.Get())) {
        return;
    }
    HevKrRefPtr<HevKrParUI> self(this);
    CopyValueFrom(publisher, false);
    PublishModify();
}

void HevKrParUI::OnLinkedListInvalidated(HevKrInvalidateEvent&, HevKrEventSender& sender, int) {
    // Only the list currently linked takes the dialog down with it: a list
    // linked before keeps its subscription but no longer speaks for the dialog.
    if (!m_linkedList || sender.Get() != static_cast<HevKrEventSubscriber*>(m_linkedList.Get())) {
        return;
    }
    HevKrRefPtr<HevKrParUI> self(this);
    m_linkedList.Reset();
    Invalidate();
}

// Finds this list's counterpart of the modified operator parameter, first as an array by first id,
// then through FindMatching, and updates it.
void HevKrParUI::OnLinkedParameterModified(HevKrParModifyEvent& event, HevKrEventSender& sender, int) {
    auto* parameter = dynamic_cast<HevKrParBase*>(sender.Get());
    if (parameter == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> self(this);
    HevKrRefPtr<HevKrParBase> array;
    FindArrayById(parameter->GetFirstId(), array);
    int foundId = 0;
    bool found = false;
    if (HevKrParArray* a = AsArray(array)) {
        // The event flag marks a removal: index 2 removes that one element, a negative index such
        // as -1 goes to RemoveElements. Without the flag the array's value is copied.
        if (event.flag) {
            if (event.index < 0) {
                a->RemoveElements(false, true);
            } else {
                a->RemoveElementAt(event.index, false, true);
            }
        } else {
            a->CopyValueFrom(parameter, false);
        }
        found = true;
        foundId = a->GetFirstId();
    } else {
        HevKrRefPtr<HevKrParBase> match;
        FindMatching(parameter, match, -1);
        if (match) {
            match->CopyValueFrom(parameter, false);
            found = true;
            foundId = match->GetFirstId();
        }
    }
    // The code is the first id of this list's own parameter, not the publisher's. Without a
    // counterpart this event is left out, but the three calls below still run.
    if (found) {
        Publish(HevKrParUIUpdateDepFromPar(), foundId);
    }
    PublishEnableStates();
    PublishModify();
    PublishAttributeChanges();
}

// ---------------------------------------------------------------------------
// Write-through.

void HevKrParUI::OnChildChanged(HevKrParBase*, int firstId, int elementIndex, bool removal) {
    // A nested list passes the change upward, naming itself as the child, so only the outermost
    // list writes to its linked list.
    if (GetParent() != nullptr) {
        GetParent()->OnChildChanged(this, firstId, elementIndex, removal);
        return;
    }
    // A local reference keeps the operator list alive even if the link is reset during the write.
    HevKrRefPtr<HevKrParList> linked = m_linkedList;
    if (!linked) {
        return;
    }
    if (removal) {
        HevKrRefPtr<HevKrParBase> array;
        linked->FindArrayById(firstId, array);
        if (HevKrParArray* a = AsArray(array)) {
            if (elementIndex < 0) {
                a->RemoveElements(true, false);
            } else {
                a->RemoveElementAt(elementIndex, true, false);
            }
        }
        return;
    }
    // Has to come before the lookup, which asks for the element at this index.
    linked->EnsureArrayElements(elementIndex);
    HevKrRefPtr<HevKrParBase> target;
    HevKrRefPtr<HevKrParBase> source;
    linked->FindById(firstId, target, elementIndex);
    FindById(firstId, source, -1);
    if (!target || !source || target.Get() == source.Get()) {
        return;
    }
    // Two plain values exchange just their value; any other pairing uses the target type's own
    // AssignFrom, which decides what is taken over.
    if (dynamic_cast<HevKrParValue*>(target.Get()) != nullptr &&
        dynamic_cast<HevKrParValue*>(source.Get()) != nullptr) {
        target->CopyValueFrom(source.Get(), true);
    } else {
        target->AssignFrom(source.Get());
    }
    // The operator list must not report the change back to the dialog.
    target->ClearModified();
}

// ---------------------------------------------------------------------------
// Enablement and requests.

void HevKrParUI::SetOkEnabled(bool enabled, bool publishNow) {
    okEnabledWanted = enabled;
    if (publishNow) {
        PublishEnableStates();
    }
}

void HevKrParUI::SetPreviewEnabled(bool enabled, bool publishNow) {
    previewEnabledWanted = enabled;
    if (publishNow) {
        PublishEnableStates();
    }
}

// Publishes only real differences between wanted and last published state: OK switched off and on
// again before this call sends nothing. The published state is updated before each event, so a
// nested call from a subscriber does not send it twice.
void HevKrParUI::PublishEnableStates() {
    HevKrRefPtr<HevKrParUI> self(this);
    if (okEnabled != okEnabledWanted) {
        okEnabled = okEnabledWanted;
        Publish(HevKrParUIEnableOK(), 0);
    }
    if (previewEnabled != previewEnabledWanted) {
        previewEnabled = previewEnabledWanted;
        Publish(HevKrParUIEnablePreview(), 0);
    }
}

// Takes effect in the next check by PublishDialogEvent. The three request methods share
// actionText, so the last text set wins.
void HevKrParUI::RequestApply(const HevKrWString& text) {
    applyRequested = true;
    actionText = text;
}

void HevKrParUI::RequestExtraApply(const HevKrWString& text) {
    extraApplyRequested = true;
    actionText = text;
}

void HevKrParUI::RequestOk(const HevKrWString& text) {
    okRequested = true;
    actionText = text;
}

void HevKrParUI::PublishUndoStep(const HevKrWString& name) {
    if (!autoApply) {
        Publish(HevKrUIUndoStepEvent(false, name), 0);
    }
}

void HevKrParUI::PublishUndoStepUpdate() {
    if (!autoApply) {
        Publish(HevKrUIUndoStepEvent(true, HevKrWString()), 0);
    }
}

void HevKrParUI::AskUser(const HevKrWString& question, int kind, int& answer) {
    HevKrRefPtr<HevKrParUI> self(this);
    Publish(HevKrUIUserQuestionEvent(question, kind), 0);
    // Read after the publish returns, so a subscriber has to store its answer while handling the
    // event.
    answer = m_userAnswer;
}

// ---------------------------------------------------------------------------
// Publishing pass.

void HevKrParUI::PostUIChange(HevKrParBase* parameter, int kind, int value, int defaultCode, bool flag) {
    HevKrParUIUpdateDepFromUI event(kind, value, flag);
    lastChangeKind = kind;
    // Without a parameter the code is the negated default: 5 is published as -5, which keeps it
    // apart from positive ids.
    const int code = parameter != nullptr ? parameter->GetFirstId() : -defaultCode;
    PublishDialogEvent(code, event);
}

void HevKrParUI::UpdateDependencies(int firstId, bool fromUI) {
    HevKrRefPtr<HevKrParUI> self(this);
    lastChangeKind = 0;
    // Only changes from the user interface can lead to an OK or apply; the other path just
    // refreshes dependents and states.
    if (fromUI) {
        HevKrParUIUpdateDepFromUI event(0, 0, false);
        PublishDialogEvent(firstId, event);
        return;
    }
    Publish(HevKrParUIUpdateDepFromPar(), firstId);
    PublishEnableStates();
    PublishModify();
    PublishAttributeChanges();
}

void HevKrParUI::PublishDialogEvent(int code, HevKrEvent& event) {
    // Subscribers may drop their last reference or invalidate the list: hold
    // it for the pass and watch it for invalidation.
    HevKrRefPtr<HevKrParUI> hold(this);
    HevKrSubscriberPtr<HevKrParUI> self(this);
    Publish(event, code);
    // Tested after the publish because subscribers call RequestOk while handling the event. An OK
    // takes precedence over any apply.
    if (okRequested) {
        HevKrParUIImplicitOK ok(0, actionText);
        okRequested = false;
        skipNextApply = false;
        Publish(ok, code);
    } else {
        // skipNextApply holds back one automatic apply, but an explicit request still goes
        // through.
        if ((autoApply && !skipNextApply) || applyRequested) {
            PublishEnableStates();
            // Built before the flags are cleared and subscribers run, so it carries this pass's
            // change kind and text.
            HevKrParUIImplicitApply apply(lastChangeKind, actionText);
            applyRequested = false;
            skipNextApply = false;
            Publish(apply, code);
            if (extraApplyRequested) {
                HevKrParUIImplicitApply extra(0, actionText);
                extraApplyRequested = false;
                Publish(extra, code);
            }
        } else {
            PublishEnableStates();
        }
        applyRequested = false;
        actionText = ApplyText();
        skipNextApply = false;
        PublishModify();
        PublishAttributeChanges();
    }
    // The hold keeps the memory valid, while self becomes empty on invalidation, and then no
    // select event is sent.
    if (self && m_pendingSelect) {
        // Moved out before publishing, so a select event that a subscriber sets meanwhile stays
        // for the next pass.
        HevKrRefPtr<HevKrSelectEvent> select = std::move(m_pendingSelect);
        m_pendingSelect.Reset();
        Publish(*select, code);
    }
}
