// The document events: what the host did to its document, told to the model
// and the user interface through the document event watcher
// (HevKrDocumentEventWatcher), and the host-side events its host half hands
// to its framework half.
//
// Every event is made by its publisher, published once and destroyed by its
// publisher; subscribers read it during the call only. They may keep
// references to the HevKrFeatureInfo objects of its records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrEvent.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureInfo.h"

// Kinds of a changed host object.
enum HevKrModificationKind : std::int32_t {
    HevKrModDropped = 0,  // only inside a compaction
    HevKrModAdded = 1,
    HevKrModDeleted = 2,
    HevKrModReplaced = 3,
    HevKrModVisibility = 4,
    HevKrModName = 5,
    HevKrModMeshUpdated = 6,
    HevKrModSelected = 7,
};

// One changed host object, as the host saw it (references bound to host
// objects). Kinds and sides as in HevKrModificationInfo.
struct HevKrHostModificationInfo {
    HevKrHostModificationInfo() = default;
    HevKrHostModificationInfo(std::int32_t kindValue, const HevKrRefPtr<HevKrFeatureInfoImpl>& oldRef,
                              const HevKrRefPtr<HevKrFeatureInfoImpl>& newRef)
        : kind(kindValue), oldInfo(oldRef), newInfo(newRef) {}

    std::int32_t kind = 0;
    HevKrRefPtr<HevKrFeatureInfoImpl> oldInfo;
    HevKrRefPtr<HevKrFeatureInfoImpl> newInfo;
};

// One changed host object. Sides by kind:
//   1 added          old empty,           new the added object
//   2 deleted        old the deleted one, new empty
//   3 replaced       old the replaced,    new the replacing object
//   4, 5 visibility or name changed: old and new the changed object
//   6 mesh updated   old empty,           new the object
//   7 selected       old the object,      new empty
// A copy shares the two references (each side counted once more).
class HevKrModificationInfo {
public:
    HevKrModificationInfo() = default;
    HevKrModificationInfo(std::int32_t kind, const HevKrRefPtr<HevKrFeatureInfo>& oldInfo,
                          const HevKrRefPtr<HevKrFeatureInfo>& newInfo);
    // Wraps each non-empty host reference in a new HevKrFeatureInfo that
    // shares it.
    explicit HevKrModificationInfo(const HevKrHostModificationInfo& hostRecord);

    std::int32_t GetKind() const { return m_kind; }
    void SetKind(std::int32_t kind) { m_kind = kind; }
    const HevKrRefPtr<HevKrFeatureInfo>& GetOld() const { return m_old; }
    const HevKrRefPtr<HevKrFeatureInfo>& GetNew() const { return m_new; }
    void SetOld(const HevKrRefPtr<HevKrFeatureInfo>& info) { m_old = info; }
    void SetNew(const HevKrRefPtr<HevKrFeatureInfo>& info) { m_new = info; }

    // Two references denote the same host object: the same holder object,
    // or both present and equal as references.
    static bool SameReference(const HevKrRefPtr<HevKrFeatureInfo>& a, const HevKrRefPtr<HevKrFeatureInfo>& b);

private:
    std::int32_t m_kind = 0;
    HevKrRefPtr<HevKrFeatureInfo> m_old;
    HevKrRefPtr<HevKrFeatureInfo> m_new;
};

using HevKrModificationList = std::vector<HevKrModificationInfo>;

// Compacts one change list in place (see HevKrChangeObjectsEvent::Compact);
// answers whether records are left.
bool HevKrCompactModifications(HevKrModificationList& list);

// Codes of the document events.
enum HevKrDocumentEventCode : std::int32_t {
    HevKrDocEvCloseDocument = 1,
    HevKrDocEvNewDocument = 2,
    HevKrDocEvEndOpenDocument = 3,
    HevKrDocEvEndSaveDocument = 4,
    HevKrDocEvBeginSaveDocument = 5,
    HevKrDocEvChangeObjects = 6,
    HevKrDocEvBeginCommand = 11,
    HevKrDocEvEndCommand = 12,
    HevKrDocEvDisplayAttribute = 14,
    HevKrDocEvEndTransaction = 16,
};

// Base of the document events: the code of the class, the runtime serial of
// the host document (0 for the events that close an undo record) and the
// path of an opened document (empty in every other event).
class HevKrDocumentEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrDocumentEvent, HevKrEvent)
    HevKrDocumentEvent() = default;
    HevKrDocumentEvent(std::int32_t code, std::int32_t document) : m_code(code), m_document(document) {}

    std::int32_t GetCode() const { return m_code; }
    std::int32_t GetDocument() const { return m_document; }
    const HevKrWString& GetPath() const { return m_path; }
    void SetPath(const HevKrWString& path) { m_path = path; }

protected:
    std::int32_t m_code = 0;
    std::int32_t m_document = 0;
    HevKrWString m_path;
};

class HevKrCloseDocumentEvent : public HevKrDocumentEvent {
    HEVKR_DECLARE_CLASS(HevKrCloseDocumentEvent, HevKrDocumentEvent)
    HevKrCloseDocumentEvent() = default;
    explicit HevKrCloseDocumentEvent(std::int32_t document) : HevKrDocumentEvent(HevKrDocEvCloseDocument, document) {}
};

class HevKrNewDocumentEvent : public HevKrDocumentEvent {
    HEVKR_DECLARE_CLASS(HevKrNewDocumentEvent, HevKrDocumentEvent)
    HevKrNewDocumentEvent() = default;
    explicit HevKrNewDocumentEvent(std::int32_t document) : HevKrDocumentEvent(HevKrDocEvNewDocument, document) {}
};

// The host finished opening a document; the path is the opened file.
class HevKrEndOpenDocumentEvent : public HevKrDocumentEvent {
    HEVKR_DECLARE_CLASS(HevKrEndOpenDocumentEvent, HevKrDocumentEvent)
    HevKrEndOpenDocumentEvent() = default;
    explicit HevKrEndOpenDocumentEvent(std::int32_t document)
        : HevKrDocumentEvent(HevKrDocEvEndOpenDocument, document) {}
};

class HevKrEndSaveDocumentEvent : public HevKrDocumentEvent {
    HEVKR_DECLARE_CLASS(HevKrEndSaveDocumentEvent, HevKrDocumentEvent)
    HevKrEndSaveDocumentEvent() = default;
    explicit HevKrEndSaveDocumentEvent(std::int32_t document)
        : HevKrDocumentEvent(HevKrDocEvEndSaveDocument, document) {}
};

class HevKrBeginSaveDocumentEvent : public HevKrDocumentEvent {
    HEVKR_DECLARE_CLASS(HevKrBeginSaveDocumentEvent, HevKrDocumentEvent)
    HevKrBeginSaveDocumentEvent() = default;
    explicit HevKrBeginSaveDocumentEvent(std::int32_t document)
        : HevKrDocumentEvent(HevKrDocEvBeginSaveDocument, document) {}
};

// The objects changed during one host undo record (undo record serial), or
// the results the system saved itself (own-change flag set, serial 0).
// Save type: the part document's save type of the results (2 unless given).
// Undo-or-redo: a host undo or redo began since the previous end of a record.
class HevKrChangeObjectsEvent : public HevKrDocumentEvent {
    HEVKR_DECLARE_CLASS(HevKrChangeObjectsEvent, HevKrDocumentEvent)
    HevKrChangeObjectsEvent() : HevKrDocumentEvent(HevKrDocEvChangeObjects, 0) {}
    HevKrChangeObjectsEvent(std::int32_t document, std::int32_t undoRecordSerial)
        : HevKrDocumentEvent(HevKrDocEvChangeObjects, document), m_undoRecordSerial(undoRecordSerial) {}

    const HevKrModificationList& GetObjects() const { return m_objects; }
    void AddObject(const HevKrModificationInfo& record) { m_objects.push_back(record); }
    void AddObjects(const HevKrModificationList& records) {
        m_objects.insert(m_objects.end(), records.begin(), records.end());
    }
    void SetObjects(const HevKrModificationList& records) { m_objects = records; }
    // The list itself, for the watcher that collects and edits it.
    HevKrModificationList& EditObjects() { return m_objects; }
    bool HasObjects() const { return !m_objects.empty(); }

    // A replacement absorbs the later deletion of its old object and the
    // later addition of its new one; replacements that follow each other on
    // one object merge into one from the first old object to the last new
    // one. The other records keep their order. Answers whether records are
    // left.
    bool Compact() { return HevKrCompactModifications(m_objects); }

    std::int32_t GetUndoRecordSerial() const { return m_undoRecordSerial; }
    void SetUndoRecordSerial(std::int32_t serial) { m_undoRecordSerial = serial; }
    std::int32_t GetSaveType() const { return m_saveType; }
    void SetSaveType(std::int32_t saveType) { m_saveType = saveType; }
    bool IsUndoOrRedo() const { return m_undoOrRedo; }
    void SetUndoOrRedo(bool flag) { m_undoOrRedo = flag; }
    bool IsOwnChange() const { return m_ownChange; }
    void SetOwnChange(bool flag) { m_ownChange = flag; }

protected:
    HevKrModificationList m_objects;
    std::int32_t m_undoRecordSerial = 0;
    std::int32_t m_saveType = 2;
    bool m_undoOrRedo = false;
    bool m_ownChange = false;
};

// The result changes of an automatic update, published by the feature
// manager on itself.
class HevKrAutomaticUpdateEvent : public HevKrChangeObjectsEvent {
    HEVKR_DECLARE_CLASS(HevKrAutomaticUpdateEvent, HevKrChangeObjectsEvent)
    HevKrAutomaticUpdateEvent() = default;
    explicit HevKrAutomaticUpdateEvent(std::int32_t undoRecordSerial) : HevKrChangeObjectsEvent(0, undoRecordSerial) {}
};

// Visibility (kind 4) or name (kind 5) changes, told at once.
class HevKrChangeAttributeEvent : public HevKrDocumentEvent {
    HEVKR_DECLARE_CLASS(HevKrChangeAttributeEvent, HevKrDocumentEvent)
    HevKrChangeAttributeEvent() : HevKrDocumentEvent(HevKrDocEvChangeObjects, 0) {}
    explicit HevKrChangeAttributeEvent(std::int32_t document) : HevKrDocumentEvent(HevKrDocEvChangeObjects, document) {}

    const HevKrModificationList& GetObjects() const { return m_objects; }
    void AddObject(const HevKrModificationInfo& record) { m_objects.push_back(record); }
    bool IsUndoOrRedo() const { return m_undoOrRedo; }
    void SetUndoOrRedo(bool flag) { m_undoOrRedo = flag; }

private:
    HevKrModificationList m_objects;
    bool m_undoOrRedo = false;
};

// Status changes of results (declared for subscribers; nothing publishes it).
class HevKrFeatureStatusEvent : public HevKrDocumentEvent {
    HEVKR_DECLARE_CLASS(HevKrFeatureStatusEvent, HevKrDocumentEvent)
    struct StatusRecord {
        HevKrRefPtr<HevKrFeatureInfo> result;
        std::int32_t previousStatus = 0;
        std::int32_t newStatus = 0;
    };

    HevKrFeatureStatusEvent() : HevKrDocumentEvent(HevKrDocEvChangeObjects, 0) {}
    explicit HevKrFeatureStatusEvent(std::int32_t document) : HevKrDocumentEvent(HevKrDocEvChangeObjects, document) {}

    void AddStatus(const HevKrRefPtr<HevKrFeatureInfo>& result, std::int32_t previousStatus, std::int32_t newStatus) {
        m_statuses.push_back(StatusRecord{result, previousStatus, newStatus});
    }
    const std::vector<StatusRecord>& GetStatuses() const { return m_statuses; }

private:
    std::vector<StatusRecord> m_statuses;
};

// A host command began (code 11) or ended (code 12).
class HevKrCommandEvent : public HevKrDocumentEvent {
    HEVKR_DECLARE_CLASS(HevKrCommandEvent, HevKrDocumentEvent)
    HevKrCommandEvent() = default;
    HevKrCommandEvent(std::int32_t code, std::int32_t document) : HevKrDocumentEvent(code, document) {}
};

// A host undo record ended; published before the record's change list.
class HevKrEndTransactionEvent : public HevKrDocumentEvent {
    HEVKR_DECLARE_CLASS(HevKrEndTransactionEvent, HevKrDocumentEvent)
    HevKrEndTransactionEvent() : HevKrDocumentEvent(HevKrDocEvEndTransaction, 0) {}
    explicit HevKrEndTransactionEvent(std::int32_t document) : HevKrDocumentEvent(HevKrDocEvEndTransaction, document) {}
};

// A host layer-table event. Kind: the host's layer event number plus 1
// (1 added, 2 deleted, 3 undeleted, 4 modified, 5 sorted, 6 current layer).
class HevKrLayerEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrLayerEvent, HevKrEvent)
    HevKrLayerEvent() = default;
    HevKrLayerEvent(std::int32_t codeValue, std::int32_t kindValue, std::int32_t layerIndex)
        : code(codeValue), kind(kindValue), index(layerIndex) {}

    std::int32_t code = 0;
    std::int32_t kind = 0;
    std::int32_t index = 0;
    bool visible = false;            // the layer's visibility after the event
    bool visibilityChanged = false;  // it differs from the visibility before
};

// Symmetry display switched or changed (published through the watcher by the
// view controller). Subscribers ignore it while not active.
class DisplayAttributeEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(DisplayAttributeEvent, HevKrEvent)
    DisplayAttributeEvent() = default;
    explicit DisplayAttributeEvent(std::int32_t codeValue) : code(codeValue) {}

    std::int32_t code = HevKrDocEvDisplayAttribute;
    bool active = false;
    std::uint8_t mode = 0;
    KrxMatPlane plane;  // the symmetry plane
};

// ---- host-side events (host half to framework half of the watcher only)

// Kinds of a host-side document event.
enum HevKrHostEventKind : std::int32_t {
    HevKrHostCloseDocument = 1,
    HevKrHostNewDocument = 2,
    HevKrHostEndOpenDocument = 3,
    HevKrHostEndSaveDocument = 4,
    HevKrHostBeginSaveDocument = 5,
    HevKrHostObjectChange = 6,
    HevKrHostAttributeChange = 7,
    HevKrHostSelect = 8,
    HevKrHostBeginUndoRecord = 9,
    HevKrHostEndUndoRecord = 10,
    HevKrHostBeginCommand = 11,
    HevKrHostEndCommand = 12,
    HevKrHostView = 13,
};

class HevKrDocumentEventImpl : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrDocumentEventImpl, HevKrEvent)
    HevKrDocumentEventImpl() = default;
    HevKrDocumentEventImpl(std::int32_t kind, std::int32_t document, std::int32_t undoRecordSerial)
        : m_kind(kind), m_document(document), m_undoRecordSerial(undoRecordSerial) {}

    std::int32_t GetKind() const { return m_kind; }
    std::int32_t GetDocument() const { return m_document; }
    std::int32_t GetUndoRecordSerial() const { return m_undoRecordSerial; }
    bool IsUndoOrRedo() const { return m_undoOrRedo; }
    void SetUndoOrRedo(bool flag) { m_undoOrRedo = flag; }
    void AddRecord(const HevKrHostModificationInfo& record) { m_records.push_back(record); }
    const std::vector<HevKrHostModificationInfo>& GetRecords() const { return m_records; }
    void SetPath(HevKrWString&& path) { m_path = std::move(path); }
    const HevKrWString& GetPath() const { return m_path; }

private:
    std::int32_t m_kind = 0;
    std::int32_t m_document = 0;
    std::vector<HevKrHostModificationInfo> m_records;
    std::int32_t m_undoRecordSerial = 0;
    bool m_undoOrRedo = false;
    HevKrWString m_path;
};

// The active view or a display mode changed. Published as it is by the
// watcher to its subscribers.
class HevKrViewEventImpl : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrViewEventImpl, HevKrEvent)
    HevKrViewEventImpl() = default;
    explicit HevKrViewEventImpl(std::int32_t kind) : m_kind(kind) {}

    void SetActiveViewChanged() {
        m_activeViewChanged = true;
        m_displayModeChanged = false;
    }
    void SetDisplayModeChanged() {
        m_activeViewChanged = false;
        m_displayModeChanged = true;
    }
    void SetDisplayModeId(const std::string& id) { m_displayModeId = id; }

    std::int32_t GetKind() const { return m_kind; }
    bool IsActiveViewChanged() const { return m_activeViewChanged; }
    bool IsDisplayModeChanged() const { return m_displayModeChanged; }
    const std::string& GetDisplayModeId() const { return m_displayModeId; }

private:
    std::int32_t m_kind = HevKrHostView;
    bool m_activeViewChanged = true;
    bool m_displayModeChanged = false;
    std::string m_displayModeId;
};

class HevKrLayerEventImpl : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrLayerEventImpl, HevKrEvent)
    HevKrLayerEventImpl() = default;
    HevKrLayerEventImpl(std::int32_t kind, std::int32_t layerIndex) : m_kind(kind), m_index(layerIndex) {}

    std::int32_t GetKind() const { return m_kind; }
    std::int32_t GetIndex() const { return m_index; }
    bool visible = false;
    bool visibilityChanged = false;

private:
    std::int32_t m_kind = 0;
    std::int32_t m_index = 0;
};

class HevKrMaterialEventImpl : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMaterialEventImpl, HevKrEvent)
    HevKrMaterialEventImpl() = default;
    explicit HevKrMaterialEventImpl(std::int32_t kind) : m_kind(kind) {}

    std::int32_t GetKind() const { return m_kind; }

private:
    std::int32_t m_kind = 0;
};
