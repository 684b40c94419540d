#include "model/document/HevKrDocumentEventWatcher.h"

#include "framework/HevKrAskAhead.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "framework/HevKrEventsGeneral.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrDocumentEventWatcherImpl.h"
#include "platform/host/document/rhinoSdkObject.h"

namespace {

// The host callbacks by which the host reports one of the system's own
// changes: a replacement comes as the replacement, the deletion of the old
// object and the addition of the new one.
void AppendHostForms(const HevKrModificationInfo& own, HevKrModificationList& out) {
    out.push_back(own);
    if (own.GetKind() == HevKrModReplaced) {
        out.emplace_back(HevKrModDeleted, own.GetOld(), HevKrRefPtr<HevKrFeatureInfo>());
        out.emplace_back(HevKrModAdded, HevKrRefPtr<HevKrFeatureInfo>(), own.GetNew());
    }
}

// The host object and component a reference names, as the compaction keys
// it; false for a reference without an object.
bool WholeKeyOf(const HevKrRefPtr<HevKrFeatureInfo>& reference, unsigned int& serial, int& type, int& index) {
    const HevKrFeatureInfoImpl* impl = reference ? reference->GetImplPtr() : nullptr;
    const CRhinoObject* object = impl != nullptr ? impl->GetObject() : nullptr;
    if (object == nullptr) {
        return false;
    }
    serial = object->RuntimeSerialNumber();
    type = static_cast<int>(impl->GetComponentIndex().m_type);
    index = impl->GetComponentIndex().m_index;
    return true;
}

bool SameRecord(const HevKrModificationInfo& a, const HevKrModificationInfo& b) {
    return a.GetKind() == b.GetKind() && HevKrModificationInfo::SameReference(a.GetOld(), b.GetOld()) &&
           HevKrModificationInfo::SameReference(a.GetNew(), b.GetNew());
}

// Removes the latest record of the list that is the same change as the
// record (the host's callbacks for a save are the latest ones); answers
// whether there was one.
bool RemoveSame(HevKrModificationList& list, const HevKrModificationInfo& record) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (SameRecord(*it, record)) {
            list.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

}  // namespace

HevKrDocumentEventWatcher& HevKrDocumentEventWatcher::Instance() {
    static HevKrDocumentEventWatcher instance;
    return instance;
}

HevKrDocumentEventWatcher::HevKrDocumentEventWatcher() = default;

HevKrDocumentEventWatcher::~HevKrDocumentEventWatcher() {
    m_pending.reset();
    if (m_impl) {
        m_impl->Disable();
        m_impl->EnableIdleWatcher(false);
        m_impl.reset();
    }
}

void HevKrDocumentEventWatcher::Start() {
    if (!m_impl) {
        m_impl = std::make_unique<HevKrDocumentEventWatcherImpl>();
    }
    m_impl->Start();
    m_impl->Enable();
    Subscribe(m_impl.get(), HevKrDocumentEventImpl(), &HevKrDocumentEventWatcher::OnDocumentEvent, 0);
    Subscribe(m_impl.get(), HevKrViewEventImpl(), &HevKrDocumentEventWatcher::OnViewEvent, 0);
    Subscribe(m_impl.get(), HevKrLayerEventImpl(), &HevKrDocumentEventWatcher::OnLayerEvent, 0);
    Subscribe(m_impl.get(), HevKrIdleEvent(), &HevKrDocumentEventWatcher::OnIdleEvent, 0);
    UpdateIdleWatcher();
}

void HevKrDocumentEventWatcher::Stop() {
    RemoveAllListeners();
    if (!m_impl) {
        return;
    }
    m_impl->Stop();
    m_pending.reset();
    HevKrModificationList().swap(m_spareRecords);
    m_pendingInRecord = false;
    m_openRecords.clear();
    m_ownChanges.clear();
    m_absorbed.clear();
    m_idleRequested = false;
    m_impl.reset();
}

void HevKrDocumentEventWatcher::EnableIdle() {
    if (!m_impl) {
        return;
    }
    m_idleRequested = true;
    UpdateIdleWatcher();
}

void HevKrDocumentEventWatcher::DisableIdle() {
    if (!m_impl) {
        return;
    }
    m_idleRequested = false;
    UpdateIdleWatcher();
}

// The host's idle calls are needed while someone asked for them and while
// changes made outside an undo record wait for their publication.
void HevKrDocumentEventWatcher::UpdateIdleWatcher() {
    if (m_impl) {
        m_impl->EnableIdleWatcher(m_idleRequested || (m_pending && !m_pendingInRecord));
    }
}

void HevKrDocumentEventWatcher::PublishChangeObjects(const HevKrModificationList& list, std::int32_t saveType) {
    // The host has told these changes through its callbacks into the open
    // list (or will, before the list closes): take them out so that they are
    // not published twice, and keep every other change of the list. Without
    // an open list the host's callbacks were told before.
    if (m_pending) {
        RestoreAbsorbed();
        for (const HevKrModificationInfo& own : list) {
            HevKrModificationList forms;
            AppendHostForms(own, forms);
            for (const HevKrModificationInfo& form : forms) {
                if (!RemoveSame(m_pending->EditObjects(), form)) {
                    m_ownChanges.push_back(form);
                }
            }
        }
    }
    HevKrChangeObjectsEvent event(0, 0);
    event.SetObjects(list);
    event.SetSaveType(saveType);
    event.SetOwnChange(true);
    Publish(event, 0);
}

bool HevKrDocumentEventWatcher::AbsorbIntoReplacement(const HevKrModificationList& list,
                                                      const HevKrModificationInfo& record) {
    if (list.empty() || list.back().GetKind() != HevKrModReplaced) {
        return false;
    }
    const HevKrModificationInfo& replacement = list.back();
    const bool deletion = record.GetKind() == HevKrModDeleted && !record.GetNew();
    if (!deletion && !(record.GetKind() == HevKrModAdded && !record.GetOld())) {
        return false;
    }
    unsigned int serial = 0;
    int type = 0;
    int index = 0;
    unsigned int theirSerial = 0;
    int theirType = 0;
    int theirIndex = 0;
    if (!WholeKeyOf(deletion ? record.GetOld() : record.GetNew(), serial, type, index) ||
        !WholeKeyOf(deletion ? replacement.GetOld() : replacement.GetNew(), theirSerial, theirType, theirIndex) ||
        serial != theirSerial || type != theirType || index != theirIndex) {
        return false;
    }
    m_absorbed.push_back(Absorbed{list.size() - 1, record.GetKind()});
    return true;
}

void HevKrDocumentEventWatcher::RestoreAbsorbed() {
    if (m_absorbed.empty()) {
        return;
    }
    if (!m_pending) {
        m_absorbed.clear();
        return;
    }
    // From the back, each record moved once: the absorbed ones go right after
    // their replacement, in the order they came, and take its reference.
    HevKrModificationList& list = m_pending->EditObjects();
    const std::size_t count = list.size();
    list.resize(count + m_absorbed.size());
    std::size_t write = list.size();
    std::size_t absorbed = m_absorbed.size();
    for (std::size_t i = count; i-- > 0;) {
        while (absorbed > 0 && m_absorbed[absorbed - 1].after == i) {
            --absorbed;
            const HevKrModificationInfo& replacement = list[i];
            list[--write] = m_absorbed[absorbed].kind == HevKrModDeleted
                                ? HevKrModificationInfo(HevKrModDeleted, replacement.GetOld(), HevKrRefPtr<HevKrFeatureInfo>())
                                : HevKrModificationInfo(HevKrModAdded, HevKrRefPtr<HevKrFeatureInfo>(), replacement.GetNew());
        }
        --write;
        if (write != i) {
            list[write] = std::move(list[i]);
        }
    }
    m_absorbed.clear();
}

HevKrChangeObjectsEvent& HevKrDocumentEventWatcher::OpenList(std::int32_t document, std::int32_t serial,
                                                             bool inRecord) {
    m_pending = std::make_unique<HevKrChangeObjectsEvent>(document, serial);
    m_pending->EditObjects().swap(m_spareRecords);
    m_pendingInRecord = inRecord;
    UpdateIdleWatcher();
    return *m_pending;
}

void HevKrDocumentEventWatcher::FlushPending(bool withEndTransaction, std::int32_t document) {
    // Detached first: a subscriber may open, publish or change lists while
    // this one is published.
    std::unique_ptr<HevKrChangeObjectsEvent> list = std::move(m_pending);
    m_pendingInRecord = false;
    m_openRecords.clear();
    m_ownChanges.clear();
    m_absorbed.clear();
    UpdateIdleWatcher();
    if (withEndTransaction) {
        HevKrEndTransactionEvent endEvent(document);
        Publish(endEvent, 0);
    }
    if (list && list->HasObjects() && list->Compact()) {
        Publish(*list, 0);
    }
    KeepStorage(std::move(list));
}

void HevKrDocumentEventWatcher::KeepStorage(std::unique_ptr<HevKrChangeObjectsEvent> list) {
    // Up to a size that a large update reaches; a list beyond (a large file
    // read outside any record) is freed.
    constexpr std::size_t kKeptRecords = std::size_t(1) << 16;
    if (!list) {
        return;
    }
    HevKrModificationList& records = list->EditObjects();
    // The records let go of their references first to last, as a clear
    // would: on a large update most of the references to the old and the
    // new objects die here, each a reference, its body and the geometry
    // holder whose count the release lowers, lying cold by now. The
    // references some records ahead are asked for while one is let go,
    // their bodies nearer and the holders nearer still, so that the misses
    // overlap instead of following one another: a release is a few
    // instructions once its lines are in, a miss to memory the time of
    // dozens, so each level is asked for well before the next one reads it.
    const std::size_t count = records.size();
    constexpr std::size_t kReferenceAhead = 24;
    constexpr std::size_t kBodyAhead = 16;
    constexpr std::size_t kHolderAhead = 8;
    const auto body = [](const HevKrRefPtr<HevKrFeatureInfo>& reference) -> const HevKrFeatureInfoImpl* {
        return reference ? reference->GetImplPtr() : nullptr;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kReferenceAhead < count) {
            HevKrAskAhead(records[i + kReferenceAhead].GetOld().Get());
            HevKrAskAhead(records[i + kReferenceAhead].GetNew().Get());
        }
        if (i + kBodyAhead < count) {
            HevKrAskAhead(body(records[i + kBodyAhead].GetOld()));
            HevKrAskAhead(body(records[i + kBodyAhead].GetNew()));
        }
        if (i + kHolderAhead < count) {
            for (const HevKrFeatureInfoImpl* impl :
                 {body(records[i + kHolderAhead].GetOld()), body(records[i + kHolderAhead].GetNew())}) {
                if (impl != nullptr) {
                    HevKrAskAhead(impl->GetGeometryRef().holder);
                }
            }
        }
        const HevKrModificationInfo released(std::move(records[i]));
    }
    records.clear();
    if (records.capacity() > m_spareRecords.capacity() && records.capacity() <= kKeptRecords) {
        records.swap(m_spareRecords);
    }
}

void HevKrDocumentEventWatcher::OnDocumentEvent(HevKrDocumentEventImpl& event, HevKrEventSender&, int) {
    const std::int32_t document = event.GetDocument();
    const std::int32_t serial = event.GetUndoRecordSerial();
    const bool outsideListOpen = m_pending && !m_pendingInRecord;
    switch (event.GetKind()) {
        case HevKrHostCloseDocument: {
            // The changes collected so far are told before the document goes.
            FlushPending(false, 0);
            HevKrCloseDocumentEvent closeEvent(document);
            Publish(closeEvent, 0);
            break;
        }
        case HevKrHostNewDocument: {
            HevKrNewDocumentEvent newEvent(document);
            Publish(newEvent, 0);
            break;
        }
        case HevKrHostEndOpenDocument: {
            // The objects the host read outside any undo record are told by
            // the end-open event itself; a list of an undo record still open
            // stays open.
            if (outsideListOpen) {
                if (m_pending->GetDocument() == document) {
                    KeepStorage(std::move(m_pending));
                    m_pendingInRecord = false;
                    m_ownChanges.clear();
                    m_absorbed.clear();
                    UpdateIdleWatcher();
                } else {
                    FlushPending(false, 0);
                }
            }
            HevKrEndOpenDocumentEvent openEvent(document);
            openEvent.SetPath(event.GetPath());
            Publish(openEvent, 0);
            break;
        }
        case HevKrHostEndSaveDocument:
        case HevKrHostBeginSaveDocument: {
            if (outsideListOpen) {
                FlushPending(false, 0);
            }
            if (event.GetKind() == HevKrHostEndSaveDocument) {
                HevKrEndSaveDocumentEvent saveEvent(document);
                Publish(saveEvent, 0);
            } else {
                HevKrBeginSaveDocumentEvent saveEvent(document);
                Publish(saveEvent, 0);
            }
            break;
        }
        case HevKrHostObjectChange: {
            if (event.GetRecords().empty()) {
                break;
            }
            HevKrChangeObjectsEvent* list = m_pending.get();
            if (list == nullptr) {
                list = &OpenList(document, 0, false);
            }
            for (const HevKrHostModificationInfo& hostRecord : event.GetRecords()) {
                HevKrModificationInfo record(hostRecord);
                if (!RemoveSame(m_ownChanges, record) && !AbsorbIntoReplacement(list->GetObjects(), record)) {
                    list->AddObject(record);
                }
            }
            break;
        }
        case HevKrHostAttributeChange: {
            if (!event.GetRecords().empty()) {
                HevKrChangeAttributeEvent attributeEvent(document);
                attributeEvent.SetUndoOrRedo(event.IsUndoOrRedo());
                for (const HevKrHostModificationInfo& hostRecord : event.GetRecords()) {
                    attributeEvent.AddObject(HevKrModificationInfo(hostRecord));
                }
                Publish(attributeEvent, 0);
            }
            break;
        }
        case HevKrHostBeginUndoRecord: {
            if (m_pending && m_pendingInRecord) {
                if (std::find(m_openRecords.begin(), m_openRecords.end(), serial) != m_openRecords.end()) {
                    break;  // the same record begins again: its list stays open
                }
                // A record inside the open one: the host keeps its changes
                // in the outer record, and so does the list.
                m_openRecords.push_back(serial);
                break;
            }
            // Changes collected outside any record are told now.
            if (m_pending) {
                FlushPending(false, 0);
            }
            OpenList(document, serial, true);
            m_openRecords.assign(1, serial);
            break;
        }
        case HevKrHostEndUndoRecord: {
            if (m_pending) {
                m_pending->SetUndoOrRedo(m_pending->IsUndoOrRedo() || event.IsUndoOrRedo());
                if (!m_pendingInRecord) {
                    // Collected after an inner record ended, inside this one.
                    m_pending->SetUndoRecordSerial(serial);
                }
            }
            const auto found = std::find(m_openRecords.begin(), m_openRecords.end(), serial);
            if (m_pending && m_pendingInRecord && found != m_openRecords.end() && found != m_openRecords.begin()) {
                // An inner record ends (with every record opened after it):
                // the list stays open until the outermost one ends.
                m_openRecords.erase(found, m_openRecords.end());
                HevKrEndTransactionEvent endEvent(document);
                Publish(endEvent, 0);
                break;
            }
            FlushPending(true, document);
            break;
        }
        case HevKrHostBeginCommand:
        case HevKrHostEndCommand: {
            if (outsideListOpen) {
                FlushPending(false, 0);
            }
            HevKrCommandEvent commandEvent(event.GetKind(), document);
            Publish(commandEvent, 0);
            break;
        }
        default:
            break;
    }
}

void HevKrDocumentEventWatcher::OnViewEvent(HevKrViewEventImpl& event, HevKrEventSender&, int) {
    if (event.IsActiveViewChanged() || event.IsDisplayModeChanged()) {
        Publish(event, 0);
    }
}

void HevKrDocumentEventWatcher::OnLayerEvent(HevKrLayerEventImpl& event, HevKrEventSender&, int) {
    HevKrLayerEvent layerEvent(0, event.GetKind(), event.GetIndex());
    layerEvent.visible = event.visible;
    layerEvent.visibilityChanged = event.visibilityChanged;
    Publish(layerEvent, 0);
}

void HevKrDocumentEventWatcher::OnIdleEvent(HevKrIdleEvent& event, HevKrEventSender&, int) {
    if (m_pending && !m_pendingInRecord) {
        FlushPending(false, 0);
    }
    if (m_idleRequested) {
        Publish(event, 0);
    }
}
