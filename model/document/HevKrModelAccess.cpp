/*
 * Keeps one process-wide access object for the part document being edited, and with it the list of
 * transactions that make up the undo steps. A step is opened by BeginTransaction, filled by
 * DoTransaction with built feature representations and closed by EndTransaction, which takes the
 * snapshot that a later restore puts back. The current step marks the position in that list:
 * restoring moves it back or forth, and beginning a new step cuts off what follows it. The
 * instance and the current step live in shared cells outside the object, so a replaced access that
 * dies late has to leave its successor's state alone. Two further stores hold what is needed to
 * recover a saved command or restart an interrupted one, and they feed the first step of a new
 * command.
 */
#include "model/document/HevKrModelAccess.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventHubs.h"
#include "framework/HevKrEventsModel.h"
#include "framework/HevKrException.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrTransaction.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The process-wide cells. Held in one function-local object so that its
// destruction at exit happens once and in a known order; after that the
// cells are gone and Clean leaves other process-wide objects alone.
struct SharedCells {
    HevKrRefPtr<HevKrModelAccess> instance;
    HevKrRefPtr<HevKrTransaction> current;
    bool alive = true;

    // The extra reference keeps the access from dying inside instance.Reset(). If it dies at
    // last.Reset(), alive is already false, so its destructor's Clean takes the short path and
    // does not reach for the cells or the topology factory.
    ~SharedCells() {
        current.Reset();
        HevKrRefPtr<HevKrModelAccess> last = instance;
        instance.Reset();
        alive = false;
        last.Reset();
    }
};

// Built on first use, so callers need no set-up order among static objects.
SharedCells& Cells() {
    static SharedCells cells;
    return cells;
}

bool CellsAlive() { return Cells().alive; }

HevKrRefPtr<HevKrTransaction>& Current() { return Cells().current; }

// Hears whether an error reached the user while it listens: a build that
// published why it failed needs no second word that nothing was made.
class ErrorHeard : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ErrorHeard, HevKrEventSubscriber)
public:
    // Listening lasts exactly as long as the object lives: DoTransaction puts one on the stack
    // before a build and asks it afterwards.
    ErrorHeard() {
        Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &ErrorHeard::OnMessages, 0);
    }
    ~ErrorHeard() override { UnsubscribeAll(); }
    void OnMessages(HevKrEvent& event, HevKrEventSender&, int) {
        for (const HevKrRefPtr<HevKrErrorMessage>& message : static_cast<HevKrErrorMessageEvent&>(event).GetMessages()) {
            // Once set, the flag stays set for the object's life. Kind 3 and above count as
            // errors, so a warning of kind 2 leaves it unchanged, and null entries are skipped.
            heard = heard || (message && message->GetKind() >= 3);
        }
    }
    bool heard = false;
};

// Two different objects with the same number count as the same step. Null matches nothing, not
// even another null, so IsCurrent(nullptr) is false when no step is current.
bool SameTransaction(const HevKrRefPtr<HevKrTransaction>& a, const HevKrRefPtr<HevKrTransaction>& b) {
    return a && b && (a == b || a->GetTan() == b->GetTan());
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

HevKrModelAccess::HevKrModelAccess(const HevKrRefPtr<HevKrPartDocument>& document) : m_document(document) {
    SharedCells& cells = Cells();
    if (cells.instance.Get() != this) {
        // Taken out first: the old access may die here and clean up.
        HevKrRefPtr<HevKrModelAccess> old = cells.instance;
        // The cell names the new access before the old one is released. If the old one dies at
        // Reset, ResetTransactions sees another instance in the cell and leaves the shared
        // numbering as it is.
        cells.instance = this;
        old.Reset();
    }
    m_recovery.Publish(false);
    m_interrupts.Publish();
}

// Clean runs while the document is still held, because the representations it marks as removed
// were made with that document.
HevKrModelAccess::~HevKrModelAccess() {
    Clean();
    m_interrupts.Clear();
    m_document.Reset();
}

// ---------------------------------------------------------------------------
// Process-wide operations

HevKrRefPtr<HevKrModelAccess> HevKrModelAccess::Instance() {
    // May answer null. The topology factory is bound here on demand: an existing factory that has
    // lost its binding is tied to this access's document again before the caller uses it.
    HevKrRefPtr<HevKrModelAccess> access = Cells().instance;
    if (access && access->m_document) {
        HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
        if (factory && !factory->IsBound()) {
            access->m_document->BindTopologyFactory(factory.Get());
        }
    }
    return access;
}

// Answers the existing access when it already serves this document, otherwise retires it and makes
// a new one. Null is returned only for a null document.
HevKrRefPtr<HevKrModelAccess> HevKrModelAccess::GetInstanceForDocument(const HevKrRefPtr<HevKrPartDocument>& document) {
    if (!document) {
        return nullptr;
    }
    SharedCells& cells = Cells();
    HevKrRefPtr<HevKrModelAccess> access = cells.instance;
    if (access && access->m_document && !access->m_document->IsOtherDocument(document.Get())) {
        document->BindTopologyFactory(HevKrTopFactory::Instance().Get());
        return access;
    }
    if (access) {
        // The stores belong to the old document: a recovery kept for it must
        // not be offered in the new one, even when the running command froze
        // the store.
        access->m_recovery.SetFrozen(false);
        access->m_recovery.Disable();
        access->m_interrupts.SetCurrentActive(false);
        // The cell is emptied only while it still names the access being retired, so another one
        // entered in the meantime is kept.
        if (cells.instance == access) {
            cells.instance.Reset();
        }
    }
    // Dropping the old access has to come before the new one is made and bound. If this was the
    // last reference, its Clean runs with an empty instance cell, so it restarts the numbering and
    // releases the topology factory; done after the binding below, that would take away the
    // factory just bound.
    access.Reset();
    // The constructor enters the new object in the instance cell itself, so nothing is stored
    // here.
    HevKrRefPtr<HevKrModelAccess> made = HevKrMakeRef<HevKrModelAccess>(document);
    document->BindTopologyFactory(HevKrTopFactory::Instance().Get());
    return made;
}

// Works on the plain pointer on purpose: a counted reference would raise the count and the test
// for 1 below would fail. A count of 1 means only the cell holds the access; it is then emptied
// but stays the instance. With other holders only the direction is reset.
void HevKrModelAccess::ClearInstance() {
    HevKrModelAccess* access = Cells().instance.Get();
    if (access == nullptr) {
        return;
    }
    access->m_lastDirection = -1;
    if (access->GetRefCount() == 1) {
        access->Clean();
    }
}

// The cell is emptied before the last reference goes, so a destructor run from here finds no
// instance and resets the shared numbering and current step. An access held elsewhere lives on,
// but is no longer the instance.
void HevKrModelAccess::ReleaseInstance() {
    HevKrRefPtr<HevKrModelAccess> last = Cells().instance;
    Cells().instance.Reset();
    last.Reset();
}

bool HevKrModelAccess::IsIdle() {
    const HevKrModelAccess* access = Cells().instance.Get();
    return access != nullptr && access->m_mode == kModeNormal;
}

// Without an access this answers true while IsIdle answers false, so the two are not
// interchangeable when no document is being edited.
bool HevKrModelAccess::IsNotRestoring() {
    const HevKrModelAccess* access = Cells().instance.Get();
    return access == nullptr || access->m_mode != kModeRestoring;
}

// The kind matters only when there is no access: kind 1 is then refused and other kinds are
// allowed. With an access the mode alone decides, so updates are refused during a restore.
bool HevKrModelAccess::AllowsUpdate(int kind) {
    const HevKrModelAccess* access = Cells().instance.Get();
    if (access != nullptr) {
        return access->m_mode == kModeNormal;
    }
    return kind != 1;
}

bool HevKrModelAccess::IsRestartActive() {
    const HevKrModelAccess* access = Cells().instance.Get();
    if (access == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = access->m_interrupts.GetCurrent();
    return entry && entry->restartable;
}

void HevKrModelAccess::MarkGlobalUpdateFeatures(bool active) {
    HevKrRefPtr<HevKrModelAccess> access = Cells().instance;
    if (!access || !access->m_document) {
        return;
    }
    HevKrPartIterator iterator(access->m_document);
    iterator.Reset(false, false);
    HevKrFeatureInfo info;
    for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) {
        // The text is compared first, so a feature object is made only for these two types. Of
        // those, only features that report a global update get the attribute.
        const HevKrWString text = info.GetText();
        if (text != u"RynXSticker" && text != u"HevKrXHighlights") {
            continue;
        }
        HevKrRefPtr<HevKrFeature> feature = HevKrMakeRef<HevKrFeature>(info);
        if (feature->IsGlobalUpdate()) {
            feature->SetAttribute(HevKrWString(u"GlobalUpdateActive"), active);
        }
    }
}

HevKrRefPtr<HevKrTransaction> HevKrModelAccess::GetCurrentTransaction() { return Current(); }

// ---------------------------------------------------------------------------
// Transactions

bool HevKrModelAccess::IsCurrent(const HevKrRefPtr<HevKrTransaction>& transaction) const {
    return SameTransaction(Current(), transaction);
}

// Gives the position in the list, or -1 for null and for a step that is not listed. The match is
// by object or number, as in SameTransaction.
int HevKrModelAccess::FindTransactionIndex(const HevKrRefPtr<HevKrTransaction>& transaction) const {
    if (!transaction) {
        return -1;
    }
    for (std::size_t i = 0; i < m_transactions.size(); ++i) {
        if (SameTransaction(m_transactions[i], transaction)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Answers the number of the open step. When the current step is still open it is reused, and the
// command id and name passed in are ignored.
int HevKrModelAccess::BeginTransaction(int commandId, const HevKrWString& name, bool keepRecovery) {
    m_failed = false;
    // The first step leaves a saved recovery alone, since CreateInitialTransaction may be about to
    // read it. Later steps discard it unless the caller asks to keep it.
    if (!m_transactions.empty() && !keepRecovery) {
        m_recovery.Disable();
    }
    HevKrRefPtr<HevKrTransaction> current = Current();
    if (current) {
        // Beginning anew ends the chance to redo. With steps A, B, C and B current after one step
        // back, C is erased here and the new step is added behind B.
        EraseFollowingTransactions(current);
        if (current->IsOpen()) {
            return current->GetTan();
        }
    }
    HevKrRefPtr<HevKrTransaction> transaction = HevKrMakeRef<HevKrTransaction>(commandId, name);
    transaction->SetState(HevKrTransaction::kStateOpen);
    m_transactions.push_back(transaction);
    Current() = transaction;
    return transaction->GetTan();
}

// Only the current step can be ended, and only while it is open; other numbers give false. With
// close false nothing changes but the failure flag, and the step stays open for more work.
bool HevKrModelAccess::EndTransaction(int tan, bool close) {
    m_failed = false;
    HevKrRefPtr<HevKrTransaction> transaction = FindTransaction(tan);
    if (!transaction || !IsCurrent(transaction) || !Current()->IsOpen()) {
        return false;
    }
    if (close) {
        transaction->SetState(HevKrTransaction::kStateClosed);
        // The snapshot covers the representations as they stand now, and RestoreFound later puts
        // back exactly this state. Changes made after this point need UpdateClosedSnapshot to be
        // part of the step.
        transaction->TakeSnapshot(m_reps);
        m_lastDirection = 1;
    }
    return true;
}

int HevKrModelAccess::CreateTransaction(int commandId, const HevKrWString& name) {
    const int tan = BeginTransaction(commandId, name, false);
    if (tan != 0) {
        EndTransaction(tan, true);
    }
    return tan;
}

bool HevKrModelAccess::CreateUndoStepTransaction(int commandId, const HevKrWString& name) {
    const int tan = BeginTransaction(commandId, name, false);
    // EndTransaction sets the direction to 1. The earlier value is kept and written back, so that
    // this inserted step does not change the direction last moved.
    const int direction = m_lastDirection;
    const bool ok = EndTransaction(tan, true);
    if (ok) {
        m_lastDirection = direction;
    }
    return ok;
}

void HevKrModelAccess::CreateInitialTransaction(int mode, bool freezeRecovery, int commandId,
                                                const HevKrRefPtr<HevKrFeatureRep>& rep, bool newFeature) {
    // The frozen state is set on each call, even when steps exist already and the rest is skipped.
    m_recovery.SetFrozen(freezeRecovery);
    if (!m_transactions.empty()) {
        return;
    }
    // The step must stay open while the recovery or restart below fills it, because closing it
    // takes the snapshot. Mode 1 recovers a saved command, mode 2 restarts a cancelled one, and
    // other modes close the first step as it is.
    const int tan = BeginTransaction(commandId, HevKrWString(), mode == 1);
    if (tan == 0) {
        return;
    }
    if (mode == 1) {
        RecoverSavedTransactions(commandId, rep);
    } else if (mode == 2) {
        RestartCancelledCmd(commandId, rep);
    }
    EndTransaction(tan, true);
    m_recovery.SetInitialStep(mode == 1);
    // For a feature that is not new, the initial step is marked whatever the mode was, and the
    // recovery is dropped only now, after RecoverSavedTransactions has had its chance to read it.
    if (!newFeature) {
        m_recovery.SetInitialStep(true);
        m_recovery.Disable();
    }
    SetInterruptBusy(true);
}

bool HevKrModelAccess::DoTransaction(int tan, const HevKrRefPtr<HevKrFeatureRep>& rep, int mode, bool withInputUpdate,
                                     bool beginUndoRecord, bool endUndoRecord, HevKrBuildProgress progress,
                                     const std::function<void()>& resultHook) {
    if (!rep) {
        return false;
    }
    HevKrRefPtr<HevKrTransaction> transaction = FindTransaction(tan);
    if (!transaction || !IsCurrent(transaction) || !Current()->IsOpen()) {
        return false;
    }
    bool ok = false;
    // After a message of kind 4 further builds are skipped and the call answers false, until
    // beginning, ending or aborting a step clears the flag.
    if (!m_failed) {
        m_mode = kModeNormal;
        int code = 3;
        // Has to exist before the build starts, because it hears only what is published while it
        // lives.
        ErrorHeard said;
        try {
            code = rep->BuildResult(mode, beginUndoRecord, endUndoRecord, progress);
        } catch (const HevKrException&) {
            // Degenerate geometry deep inside an operator: the step failed.
            code = 3;
        }
        // Codes 3 and 4 both mean failure, but only 3 can lead to the general message below; a
        // code 4 ends without one.
        ok = code != 3 && code != 4;
        HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
        if (code == 3 && handler->GetHighestKind() < 3 && !said.heard) {
            // A build that failed without saying why (an operator that
            // threw) still tells the user that nothing was made; one that
            // already published its error (the fillet's build does) is not
            // followed by a second box for the same failure.
            PostErrorMessage("ResultCreationFailed", "ZorFeatureNLS", 3);
        }
        // Modes 1 and 3 leave their messages with the handler at this point. For the others, a
        // good code with highest kind 2 clears the messages unless warnings are to be reported.
        // Kind 3 publishes them and turns success into failure, and kind 4 also blocks further
        // builds in this step.
        if (mode != 1 && mode != 3) {
            const int highest = handler->GetHighestKind();
            if (ok && highest < 3 && !m_reportWarnings) {
                handler->ClearMessages();
            } else {
                if (highest >= 3) {
                    ok = false;
                }
                if (highest == 4) {
                    m_errorSeen = true;
                    m_failed = true;
                }
                handler->PublishMessages(2, false);
            }
        }
        // A failed build does not enter its representation in the step, so the step keeps what
        // earlier calls put there.
        if (ok) {
            HevKrRefPtr<HevKrTransaction> current = Current();
            if (current) {
                current->AddFeatureRep(rep);
                current->UpdateFeatureReps(withInputUpdate, true, mode == 2);
            }
            // The command's result record takes its snapshot while the
            // transaction is still open.
            if (resultHook) {
                resultHook();
            }
            // Catches errors raised by the update or the hook, and in modes 1 and 3 also those
            // left over from the build. The answer stays true because the result exists, but the
            // next build in this step is refused. Mode 3 publishes its messages here, while mode 1
            // still leaves them to the caller.
            if (handler->GetHighestKind() >= 3) {
                m_errorSeen = true;
                m_failed = true;
                if (mode != 1) {
                    handler->PublishMessages(3, false);
                }
            }
        }
    }
    // Runs for failed and skipped builds too, so listeners see the parameters as they now are.
    rep->PublishParameterChanges();
    return ok;
}

bool HevKrModelAccess::AbortTransaction(const HevKrRefPtr<HevKrTransaction>& transaction) {
    if (!transaction) {
        m_failed = false;
        return false;
    }
    // The argument may refer to the current cell or to a list element, both of which change below;
    // the copy keeps the step alive and the name valid until the end.
    HevKrRefPtr<HevKrTransaction> held = transaction;
    // Only an open step is taken out. A closed one stays listed and current, and the answer is
    // still true.
    if (held->IsOpen()) {
        if (IsCurrent(held)) {
            // The predecessor is looked up by position, so this must happen before the step leaves
            // the list. If the first step is aborted, the current step becomes null.
            Current() = GetPreviousTransaction(held);
        }
        for (auto it = m_transactions.begin(); it != m_transactions.end(); ++it) {
            if (*it == held) {
                m_transactions.erase(it);
                break;
            }
        }
    }
    m_failed = false;
    return true;
}

bool HevKrModelAccess::AbortTransaction(int tan) {
    HevKrRefPtr<HevKrTransaction> transaction = FindTransaction(tan);
    if (!transaction) {
        m_failed = false;
        return false;
    }
    return AbortTransaction(transaction);
}

void HevKrModelAccess::EraseFollowingTransactions(const HevKrRefPtr<HevKrTransaction>& transaction) {
    const int index = FindTransactionIndex(transaction);
    if (index < 0) {
        return;
    }
    // With four steps and index 1, the elements at 2 and 3 go and two remain. For the last step
    // the range is empty.
    m_transactions.erase(m_transactions.begin() + index + 1, m_transactions.end());
}

HevKrRefPtr<HevKrTransaction> HevKrModelAccess::GetNextTransaction(
    const HevKrRefPtr<HevKrTransaction>& transaction) const {
    const int index = FindTransactionIndex(transaction);
    if (index < 0 || index + 1 >= static_cast<int>(m_transactions.size())) {
        return nullptr;
    }
    return m_transactions[static_cast<std::size_t>(index) + 1];
}

HevKrRefPtr<HevKrTransaction> HevKrModelAccess::GetPreviousTransaction(
    const HevKrRefPtr<HevKrTransaction>& transaction) const {
    const int index = FindTransactionIndex(transaction);
    // Covers both the first step (0) and one that is not listed (-1).
    if (index <= 0) {
        return nullptr;
    }
    return m_transactions[static_cast<std::size_t>(index) - 1];
}

HevKrRefPtr<HevKrTransaction> HevKrModelAccess::FindTransaction(int tan) const {
    for (const auto& transaction : m_transactions) {
        if (transaction && transaction->GetTan() == tan) {
            return transaction;
        }
    }
    return nullptr;
}

bool HevKrModelAccess::RestoreFound(const HevKrRefPtr<HevKrTransaction>& transaction) {
    // The argument may refer to an element of the list, and aborting the open step erases from
    // that list, so a copy is taken first.
    HevKrRefPtr<HevKrTransaction> held = transaction;
    HevKrRefPtr<HevKrTransaction> current = Current();
    // An unfinished step has no place in the history: moving away from it discards it, and it
    // cannot be reached again by going forward.
    if (current && current->IsOpen()) {
        AbortTransaction(current);
    }
    Current() = held;
    // While the snapshot is put back, the static queries on this instance report neither idle nor
    // ready for updates. The step stays current even when restoring answers false.
    m_mode = kModeRestoring;
    const bool ok = held->RestoreSnapshot();
    m_mode = kModeNormal;
    return ok;
}

bool HevKrModelAccess::RestoreTransaction(const HevKrRefPtr<HevKrTransaction>& transaction) {
    if (!transaction) {
        return false;
    }
    return RestoreFound(transaction);
}

bool HevKrModelAccess::RestoreTransaction(int tan) {
    HevKrRefPtr<HevKrTransaction> transaction = FindTransaction(tan);
    if (!transaction) {
        return false;
    }
    return RestoreFound(transaction);
}

bool HevKrModelAccess::RestorePreviousTransaction() {
    // When the current step is the first one this gives null, and the model stays as it is; only
    // the direction is recorded.
    HevKrRefPtr<HevKrTransaction> previous = GetPreviousTransaction(Current());
    m_lastDirection = 0;
    return RestoreTransaction(previous);
}

bool HevKrModelAccess::RestoreNextTransaction() {
    HevKrRefPtr<HevKrTransaction> next = GetNextTransaction(Current());
    m_lastDirection = 1;
    if (!next) {
        return false;
    }
    return RestoreFound(next);
}

void HevKrModelAccess::RemoveCommandTransactions(int commandId) {
    // Goes from the back, so an erasure does not shift the elements still to be visited.
    for (std::size_t i = m_transactions.size(); i-- > 0;) {
        if (m_transactions[i] && m_transactions[i]->GetCommandId() == commandId) {
            m_transactions.erase(m_transactions.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (m_transactions.empty()) {
        Current().Reset();
    } else {
        // The last remaining step becomes current, wherever in the list the position was before;
        // its snapshot is not restored here.
        Current() = m_transactions.back();
    }
}

bool HevKrModelAccess::UpdateClosedSnapshot(int /*commandId*/) {
    HevKrRefPtr<HevKrTransaction> current = Current();
    // An open step is refused because EndTransaction will take its snapshot anyway.
    if (!current || !current->IsClosed()) {
        return false;
    }
    current->TakeSnapshot(m_reps);
    return true;
}

void HevKrModelAccess::ResetTransactions() {
    SharedCells& cells = Cells();
    // The counter and the current cell are shared by whichever access is the
    // instance: an access that was replaced (and dies later) must not reset
    // the numbering or drop the transaction of the one that replaced it.
    const bool ownsShared = !cells.instance || cells.instance.Get() == this;
    if (ownsShared) {
        HevKrTransaction::ResetTanCounter();
        // Asked before the list is cleared below: a replaced access may still drop the current
        // step if it is one of its own, so that the cell does not keep a step whose list is gone.
        cells.current.Reset();
    } else if (FindTransactionIndex(cells.current) >= 0) {
        cells.current.Reset();
    }
    m_transactions.clear();
}

void HevKrModelAccess::Clean() {
    // At process exit only the object's own lists are emptied; the representations are not marked
    // and the factory is not released.
    if (!CellsAlive()) {
        m_transactions.clear();
        m_reps.Clear();
        return;
    }
    ResetTransactions();
    for (std::size_t i = 0; i < m_reps.GetCount(); ++i) {
        const HevKrRefPtr<HevKrFeatureRep>& rep = m_reps.GetAt(i).rep;
        if (rep) {
            // Others may hold a representation longer than this list does, so each is marked
            // before the list lets go of it.
            rep->MarkRemoved();
        }
    }
    m_reps.Clear();
    HevKrTopFactory::ReleaseInstance();
}

int HevKrModelAccess::GetCurrentTan() const {
    const HevKrRefPtr<HevKrTransaction>& current = Current();
    return current ? current->GetTan() : 0;
}

void HevKrModelAccess::GetCurrentTransactionName(HevKrWString& out) const {
    const HevKrRefPtr<HevKrTransaction>& current = Current();
    out = current ? current->GetName() : HevKrWString();
}

// ---------------------------------------------------------------------------
// Representations

HevKrRefPtr<HevKrFeatureRep> HevKrModelAccess::GetFeatureRep(const HevKrRefPtr<HevKrFeature>& feature) {
    if (!feature) {
        return nullptr;
    }
    // One representation exists per serial number: the first request makes and enters it, later
    // ones get the same object. Being in the list, it is handed to the snapshots taken from then
    // on, even if it has not been built.
    if (HevKrFeatureRep* found = m_reps.Find(feature->GetSerialNumber())) {
        return found;
    }
    HevKrRefPtr<HevKrFeatureRep> rep = m_document ? HevKrMakeRef<HevKrFeatureRep>(feature.Get(), m_document)
                                                  : HevKrMakeRef<HevKrFeatureRep>(feature.Get());
    m_reps.Insert(rep);
    return rep;
}

bool HevKrModelAccess::RemoveFeatureRep(const HevKrRefPtr<HevKrFeatureRep>& rep) {
    if (!rep) {
        return false;
    }
    // The argument may be the list's own reference, which Remove drops. Note that the answer tells
    // whether the list is now empty, not whether something was removed.
    HevKrRefPtr<HevKrFeatureRep> held = rep;
    held->MarkRemoved();
    m_reps.Remove(held->GetFeatureId());
    return m_reps.IsEmpty();
}

// ---------------------------------------------------------------------------
// Recovery and interrupt stores

void HevKrModelAccess::DisableRecovery() { m_recovery.Disable(); }

bool HevKrModelAccess::SaveForRecovery(int commandId, const HevKrRefPtr<HevKrFeatureInfo>& result,
                                       const HevKrRefPtr<HevKrFeatureInfo>& feature, const HevKrWString& name) {
    const bool documentTest = m_document && m_document->QueryForRecovery();
    return m_recovery.Enable(commandId, documentTest, result, feature, m_transactions, Current(), name);
}

void HevKrModelAccess::PublishRecoveryInfo(bool enabled) { m_recovery.Publish(enabled); }

void HevKrModelAccess::SetInterruptBusy(bool busy) {
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = m_interrupts.GetCurrent();
    if (!entry) {
        return;
    }
    // A restartable entry is not marked busy, even when the caller asks for it.
    entry->busy = busy && !entry->restartable;
    m_interrupts.Publish();
}

bool HevKrModelAccess::SetRestartInfo(int commandId, const HevKrRefPtr<HevKrFeatureInfo>& result,
                                      const HevKrWString& name, const HevKrString& commandName, bool newFeature) {
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = m_interrupts.GetCurrent();
    if (!entry) {
        return false;
    }
    bool answer = false;
    // Only an entry still pending whose step was closed can become restartable. An open step has
    // no finished state to go back to.
    if (entry->pending && entry->transaction && entry->transaction->IsClosed()) {
        // Take an entry recorded for command 12. A call with 12 fills it and ends its pending
        // state; a call with 15 makes it restartable with the data of 12 and leaves it pending.
        if (commandId == entry->transaction->GetCommandId()) {
            entry->commandId = commandId;
            entry->restartable = true;
            entry->busy = false;
            entry->result = result;
            entry->name = name;
            entry->commandName = commandName;
            entry->newFeature = newFeature;
            if (result && result->IsValid()) {
                entry->hostAttributes = HevKrString();
                entry->displayName = HevKrWString();
                HevKrFormRecoveryTexts(*result, entry->hostAttributes, entry->displayName);
            }
            entry->pending = false;
            answer = true;
        } else if (entry->commandId != -1) {
            entry->restartable = true;
            entry->busy = false;
            answer = true;
        }
    }
    // Withdraws an earlier offer as well: a second call for the same command finds the entry no
    // longer pending and ends here.
    if (!answer) {
        entry->restartable = false;
        entry->busy = false;
    }
    m_interrupts.Publish();
    return answer;
}

bool HevKrModelAccess::ClearInterruptOfCommand(int commandId) {
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = m_interrupts.GetCurrent();
    if (!entry || !entry->transaction || entry->transaction->GetCommandId() != commandId) {
        return false;
    }
    // Only the feature information goes; the entry itself stays, and GetInterruptState then
    // reports its feature test as false.
    entry->result.Reset();
    return true;
}

void HevKrModelAccess::PublishCreateFeatureCommand(const HevKrString& commandName, bool flag) {
    HevKrModelEventHandler* handler = HevKrModelEventHandler::Instance();
    if (handler == nullptr) {
        return;
    }
    HevKrCreateFeatCmdEvent event(commandName, flag);
    handler->Publish(event, 0);
}

// False means there was no access or no current step. True does not prove that an entry was added,
// since a step without valid feature information is passed over.
bool HevKrModelAccess::RecordInterruption() {
    HevKrRefPtr<HevKrModelAccess> access = Cells().instance;
    if (!access) {
        return false;
    }
    HevKrRefPtr<HevKrTransaction> current = Current();
    if (!current) {
        access->SetInterruptBusy(false);
        return false;
    }
    HevKrFeatureInfo reference;
    current->GetFeatureInfo(reference);
    if (!reference.IsValid()) {
        return true;
    }
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = HevKrMakeRef<HevKrInterruptModelAccessData>();
    entry->transaction = current;
    entry->pending = true;
    entry->busy = false;
    entry->result = HevKrMakeRef<HevKrFeatureInfo>(reference);
    entry->commandId = current->GetCommandId();
    entry->commandName = HevKrString();
    entry->name = reference.GetText();
    HevKrFormRecoveryTexts(reference, entry->hostAttributes, entry->displayName);
    access->m_interrupts.Append(entry);
    // Published once the entry is complete, so that the event names it.
    access->m_interrupts.Publish();
    return true;
}

bool HevKrModelAccess::GetInterruptState(bool& featureTest) {
    // Stays true when there is no entry at all. An entry without a valid result gives false, and
    // otherwise the feature itself decides.
    featureTest = true;
    HevKrRefPtr<HevKrModelAccess> access = Cells().instance;
    if (!access) {
        return false;
    }
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = access->m_interrupts.GetCurrent();
    if (!entry) {
        return false;
    }
    if (entry->result && entry->result->IsValid()) {
        HevKrRefPtr<HevKrFeature> feature = HevKrMakeRef<HevKrFeature>(*entry->result);
        featureTest = feature->IsInterruptFeature();
    } else {
        featureTest = false;
    }
    return entry->pending;
}

void HevKrModelAccess::RecoverSavedTransactions(int commandId, const HevKrRefPtr<HevKrFeatureRep>& rep) {
    HevKrRefPtr<HevKrTransaction> current = Current();
    HevKrRefPtr<HevKrTransaction> saved = m_recovery.GetLastSaved();
    if (rep && current && saved) {
        current->CopySnapshot(saved);
        // The parameters are restored first because the build works from them. If the saved step
        // had no result, the command gets its parameters back and nothing is built.
        if (current->RestoreCommandParameters(commandId, rep) && saved->HasResult()) {
            m_mode = kModeNormal;
            int code = 3;
            try {
                code = rep->BuildResult(4, false, false, HevKrBuildProgress());
            } catch (const HevKrException&) {
                code = 3;
            }
            bool ok = code != 3 && code != 4;
            HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
            if (ok && handler->GetHighestKind() >= 3) {
                ok = false;
            }
            handler->PublishMessages(3, false);
            // If the build fails, the step keeps the copied snapshot and parameters but gets no
            // representation.
            if (ok) {
                current->AddFeatureRep(rep);
                current->UpdateFeatureReps(true, true, false);
            }
        }
    }
    m_recovery.Publish(false);
}

void HevKrModelAccess::RestartCancelledCmd(int commandId, const HevKrRefPtr<HevKrFeatureRep>& rep) {
    HevKrRefPtr<HevKrTransaction> current = Current();
    if (rep && current) {
        HevKrRefPtr<HevKrTransaction> interrupted = m_interrupts.GetRestartTransaction();
        if (interrupted) {
            current->CopySnapshot(interrupted);
            // Unlike the recovery, a restart gives back only the parameters and builds nothing
            // itself.
            current->RestoreCommandParameters(commandId, rep);
        }
    }
    m_interrupts.Publish();
    m_interrupts.SetCurrentActive(false);
}
