/*
 * Forwards document work to a shared implementation object and adds the grouping of undo records
 * and the publishing of changes around saves. The three save methods are layered: one maps the
 * save type to opening and closing a record, the next brackets the save and publishes it, and the
 * innermost does the save and writes its change record. The batch save for several datums calls
 * the innermost one directly, so that they share one undo record and one event. The implementation
 * may be null, so methods test it before use; the series flag and the name prefix are the state
 * kept beside it.
 */
#include "model/features/HevKrPartDocument.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrGeoFeature.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"

HevKrPartDocument::HevKrPartDocument(HevKrPartDocumentImpl* impl) : m_impl(impl) {}

HevKrPartDocument::HevKrPartDocument(const HevKrRefPtr<HevKrPartDocumentImpl>& impl) : m_impl(impl) {}

HevKrPartDocument::~HevKrPartDocument() = default;

// The handle itself exists even when the host has no active document; MarkCurrentModified and
// RedrawCurrent rely on this when they test only its m_impl.
HevKrRefPtr<HevKrPartDocument> HevKrPartDocument::GetCurrent() {
    return HevKrMakeRef<HevKrPartDocument>(HevKrPartDocumentImpl::GetActive());
}

HevKrString HevKrPartDocument::GetName() const { return m_impl ? m_impl->GetName() : HevKrString(); }

// A missing handle or implementation on either side answers false, even when both sides lack one.
// IsOtherDocument negates this, so two handles without implementation count as different
// documents.
bool HevKrPartDocument::IsSameDocument(const HevKrPartDocument* other) const {
    if (other == nullptr || !m_impl || !other->m_impl) {
        return false;
    }
    return m_impl->IsSameDocument(other->m_impl.Get());
}

void HevKrPartDocument::BeginUndoRecord(const HevKrWString& name, bool force) {
    if (m_impl) {
        m_impl->BeginUndoRecord(name, force);
    }
}

void HevKrPartDocument::EndUndoRecord() {
    if (m_impl) {
        m_impl->EndUndoRecord();
    }
}

unsigned int HevKrPartDocument::GetUndoMark() const { return m_impl ? m_impl->GetUndoMark() : 0; }
HevKrWString HevKrPartDocument::GetUndoName() const { return m_impl ? m_impl->GetUndoName() : HevKrWString(); }

bool HevKrPartDocument::JoinUndoStepsAfter(unsigned int mark) { return m_impl && m_impl->JoinUndoStepsAfter(mark); }
bool HevKrPartDocument::KeepUndoStepsApartAfter(unsigned int mark) {
    return m_impl && m_impl->KeepUndoStepsApartAfter(mark);
}
bool HevKrPartDocument::JoinOwnUndoStepsAfter(unsigned int mark) {
    return m_impl && m_impl->JoinOwnUndoStepsAfter(mark);
}

void HevKrPartDocument::ClearUndoRecords() {
    if (m_impl) {
        m_impl->ClearUndoRecords();
    }
}

namespace {

void Publish(const HevKrModificationList& changes, int saveType) {
    HevKrDocumentEventWatcher::Instance().PublishChangeObjects(changes, saveType);
}

// The result of the lookup is not examined: the caller gets whatever text the lookup left,
// starting from an empty one.
HevKrWString PrefixText(const char* key) {
    HevKrWString text;
    GetNlsText("HevKrFeatureNLS", key, text);
    return text;
}

}  // namespace

// Chooses only the record handling; saving and publishing follow in SaveResultInUndoRecord. For
// saves of types 1, 1, 2 on one handle, the first two set the flag and leave the record open, and
// the third finds the flag set, clears it, opens nothing and asks for the close. A lone type 2
// finds the flag clear and both opens and closes. Types 3 and 4 pass through both branches,
// leaving the flag and the record to the caller.
bool HevKrPartDocument::SaveResult(const HevKrTopObject* body, HevKrRefPtr<HevKrFeatureInfo>& result, int saveType,
                                   const HevKrWString& undoName) {
    bool close = false;
    if (saveType == 0 || saveType == 2) {
        // Read before it is cleared, since the old value decides whether a record must be opened
        // here.
        const bool seriesOpen = m_undoGroupOpen;
        m_undoGroupOpen = false;
        if (!seriesOpen) {
            BeginUndoRecord(undoName, false);
        }
        close = true;
    } else if (saveType == 1) {
        // The host closes a record left open when it goes idle, as it may
        // between two steps of a series (a drag): such a step opens the
        // series' record again, so that none of its changes goes unrecorded.
        // A record still open is kept.
        m_undoGroupOpen = true;
        BeginUndoRecord(undoName, false);
    }
    // The record, when one is needed, is open by now.
    return SaveResultInUndoRecord(body, result, saveType, undoName, false, close);
}

// The change list is local, so the event carries just this save's record.
bool HevKrPartDocument::SaveResultInUndoRecord(const HevKrTopObject* body, HevKrRefPtr<HevKrFeatureInfo>& result,
                                               int saveType, const HevKrWString& undoName, bool begin, bool end) {
    if (begin) {
        BeginUndoRecord(undoName, false);
    }
    HevKrModificationList changes;
    const bool ok = SaveResultNoTransaction(body, result, changes, saveType);
    if (ok) {
        // Published before the record is closed, so document changes made from within this call
        // still come while the record is open.
        Publish(changes, saveType);
    }
    if (end) {
        EndUndoRecord();
    }
    return ok;
}

// Works out the kind of change from the cell and the body, lets the implementation do the save,
// and only then touches the cell and the list.
bool HevKrPartDocument::SaveResultNoTransaction(const HevKrTopObject* body, HevKrRefPtr<HevKrFeatureInfo>& result,
                                                HevKrModificationList& changes, int saveType) {
    if (!m_impl || m_impl->GetDocument() == nullptr) {
        return false;
    }
    int kind = HevKrModAdded;
    HevKrRefPtr<HevKrFeatureInfo> old;
    HevKrFeatureInfoImpl* previous = nullptr;
    if (result) {
        previous = result->GetImplPtr();
        // A second handle on the same implementation object: the cell is reassigned below, and the
        // change record still has to name the previous object.
        old = HevKrMakeRef<HevKrFeatureInfo>(result->GetImplPtr());
        if (body == nullptr) {
            kind = HevKrModDeleted;
        } else if (previous != nullptr && previous->HasObject() && !previous->IsDeleted()) {
            // The reference still denotes a live host object: it is replaced.
            kind = HevKrModReplaced;
        }
    }
    // One prefix set on the handle serves surfaces and curves alike; the two message texts are
    // fetched only when it is empty.
    HevKrWString surfacePrefix = m_prefix;
    HevKrWString curvePrefix = m_prefix;
    if (m_prefix.GetLength() == 0) {
        surfacePrefix = PrefixText("SurfacePrefix");
        curvePrefix = PrefixText("CurvePrefix");
    }
    HevKrRefPtr<HevKrFeatureInfoImpl> made;
    // The previous pointer is borrowed from the cell, so this call must come before the cell is
    // reassigned. Every save type except 0 passes true for the flag.
    if (!m_impl->SaveResult(body, previous, made, saveType != 0, surfacePrefix, curvePrefix)) {
        return false;
    }
    result = made ? HevKrMakeRef<HevKrFeatureInfo>(made) : HevKrRefPtr<HevKrFeatureInfo>();
    // A cell whose object is gone counts as an addition, so its old handle is dropped here and the
    // record's old side stays empty.
    changes.emplace_back(kind, kind == HevKrModAdded ? HevKrRefPtr<HevKrFeatureInfo>() : old, result);
    return true;
}

// With three datums of which the second is null, the first and third are still saved; if both
// succeed, two records are published in one event and the answer is false.
bool HevKrPartDocument::ModifyFreeforms(const std::vector<HevKrRefPtr<HevKrModifiedDatum>>& datums,
                                        HevKrModificationList& changes, int saveType,
                                        const std::function<void()>& callback) {
    if (datums.empty()) {
        return true;
    }
    const HevKrWString undoName(u"Modify Freeforms");
    bool close = false;
    if (saveType == 0 || saveType == 2) {
        m_undoGroupOpen = false;
        BeginUndoRecord(undoName, false);
        close = true;
    } else if (saveType == 1) {
        // The host closes a record left open when it goes idle, as it may
        // between two steps of a series (a drag): such a step opens the
        // series' record again, so that none of its changes goes unrecorded.
        // A record still open is kept.
        m_undoGroupOpen = true;
        BeginUndoRecord(undoName, false);
    }
    // Every datum is saved even after a failure, and what was saved is
    // published: the saves that succeeded are in the host document, and
    // whoever follows the results must learn of them.
    bool all = true;
    // Kept apart from the caller's list, which may already hold records, so that the test before
    // publishing tells whether this call saved anything.
    HevKrModificationList saved;
    for (const HevKrRefPtr<HevKrModifiedDatum>& datum : datums) {
        if (!datum) {
            all = false;
            continue;
        }
        // A local cell, because the save reassigns the cell it is given; the datum's own reference
        // stays as it was. A datum without a result leaves it null, and its topology is then added
        // as a new object.
        HevKrRefPtr<HevKrFeatureInfo> reference;
        if (datum->m_result) {
            reference = HevKrMakeRef<HevKrFeatureInfo>(*datum->m_result);
        }
        if (!SaveResultNoTransaction(datum->m_topology.Get(), reference, saved, saveType)) {
            all = false;
        }
    }
    // Appended before the callback, so a callback that looks at the caller's list finds the new
    // records. The callback runs even when no save succeeded, ahead of the event and of the
    // record's close.
    changes.insert(changes.end(), saved.begin(), saved.end());
    if (callback) {
        callback();
    }
    if (!saved.empty()) {
        Publish(changes, saveType);
    }
    if (close) {
        EndUndoRecord();
    }
    return all;
}

// Goes straight to the implementation: this method publishes no change event and leaves the series
// flag alone. To delete with an event, save a null body over the reference.
bool HevKrPartDocument::DeleteResult(const HevKrFeatureInfo* result, bool begin, bool end) {
    if (!m_impl || result == nullptr || result->GetImplPtr() == nullptr) {
        return false;
    }
    return m_impl->DeleteResult(result->GetImplPtr(), begin, end);
}

// The answer does not tell whether anything was split; it is true for a null reference too.
bool HevKrPartDocument::Disassemble(HevKrFeatureInfo* result, bool begin, bool end) {
    if (m_impl && result != nullptr && result->GetImplPtr() != nullptr) {
        m_impl->Disassemble(result->GetImplPtr(), begin, end);
    }
    return true;
}

bool HevKrPartDocument::ReplaceResultGeometry(HevKrFeatureInfo* result, const HevKrTopObject* body) {
    if (!m_impl || result == nullptr || result->GetImplPtr() == nullptr) {
        return false;
    }
    return m_impl->ReplaceResultGeometry(result->GetImplPtr(), body);
}

bool HevKrPartDocument::AddMesh(int faceCount, const std::vector<int>& faceList,
                                const std::vector<Krx3DPoint>& vertices) {
    return m_impl && m_impl->AddMesh(faceCount, faceList, vertices);
}

HevKrWString HevKrPartDocument::GetUniqueName(const HevKrWString& prefix) const {
    return m_impl ? m_impl->GetUniqueName(prefix) : HevKrWString();
}

// Null is returned instead of a handle around nothing, so callers need to test only the returned
// reference.
HevKrRefPtr<HevKrFeatureInfo> HevKrPartDocument::FindObjectByName(const HevKrWString& name) const {
    if (!m_impl) {
        return nullptr;
    }
    HevKrRefPtr<HevKrFeatureInfoImpl> found = m_impl->FindObjectByName(name);
    if (!found) {
        return nullptr;
    }
    return HevKrMakeRef<HevKrFeatureInfo>(found);
}

void HevKrPartDocument::SetResultName(const HevKrFeatureInfo* result, const HevKrWString& name) {
    if (m_impl && result != nullptr) {
        m_impl->SetResultName(result->GetImplPtr(), name);
    }
}

void HevKrPartDocument::SetResultVisible(const HevKrFeatureInfo* result, bool visible) {
    if (m_impl && result != nullptr) {
        m_impl->SetResultVisible(result->GetImplPtr(), visible);
    }
}

bool HevKrPartDocument::SelectResult(const HevKrFeatureInfo* result, bool unselectOthers) {
    if (!m_impl || result == nullptr) {
        return false;
    }
    return m_impl->SelectResult(result->GetImplPtr(), unselectOthers);
}

void HevKrPartDocument::UnselectAll() {
    if (m_impl) {
        m_impl->UnselectAll();
    }
}

HevKrWString HevKrPartDocument::GetPathName() const { return m_impl ? m_impl->GetPathName() : HevKrWString(); }

bool HevKrPartDocument::IsModified() const { return m_impl && m_impl->IsModified(); }

// The host is called only when the flag really changes; MarkCurrentModified does the same in the
// other direction.
void HevKrPartDocument::ClearModifiedFlag() {
    if (m_impl && m_impl->IsModified()) {
        m_impl->SetModified(false);
    }
}

void HevKrPartDocument::MarkCurrentModified() {
    HevKrRefPtr<HevKrPartDocument> current = GetCurrent();
    if (current->m_impl && !current->m_impl->IsModified()) {
        current->m_impl->SetModified(true);
    }
}

void HevKrPartDocument::RedrawCurrent() {
    HevKrRefPtr<HevKrPartDocument> current = GetCurrent();
    if (current->m_impl) {
        current->m_impl->Redraw();
    }
}

// The factory's implementation is requested, and the final call on the factory made, even when
// this handle has no implementation; only the offer in between depends on it.
void HevKrPartDocument::BindTopologyFactory(HevKrTopFactory* factory) {
    if (factory == nullptr) {
        return;
    }
    HevKrTopFactoryImpl* impl = factory->GetOrCreateImpl(true);
    if (m_impl) {
        m_impl->SetTopologyFactoryImpl(impl);
    }
    factory->ResetBinding();
}

bool HevKrPartDocument::QueryForRecovery() const { return m_impl && m_impl->QueryForRecovery(); }
