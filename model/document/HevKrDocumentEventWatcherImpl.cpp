/*
 * Turns callbacks from the Rhino host into events for the subscribers of
 * HevKrDocumentEventWatcherImpl. The forwarding watchers hold a plain pointer to that object and
 * hand it their arguments, dropping those it has no use for. Its handlers build an event as a
 * local variable, fill it completely and then call Publish, so the event ends with the handler.
 * Start has to run before callbacks can arrive, and Stop takes the watchers down again. The
 * handlers share one piece of state, m_undoOrRedo, which UndoEvent sets and clears and which
 * attribute changes and the end of an undo record pass on.
 */
#include "model/document/HevKrDocumentEventWatcherImpl.h"

#include "framework/HevKrEventsGeneral.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdk.h"

// ---- forwarding watchers

void HevKrCRhinoEventWatcher::OnCloseDocument(CRhinoDoc& doc) { m_owner->OnCloseDocument(doc); }
void HevKrCRhinoEventWatcher::OnNewDocument(CRhinoDoc& doc) { m_owner->OnNewDocument(doc); }
// The merge and reference flags are dropped here, so subscribers see a merged or referenced file
// as an ordinary end of open.
void HevKrCRhinoEventWatcher::OnEndOpenDocument(CRhinoDoc& doc, const char16_t* filename, bool, bool) {
    m_owner->OnEndOpenDocument(doc, filename);
}
void HevKrCRhinoEventWatcher::OnBeginSaveDocument(CRhinoDoc& doc, const char16_t* filename, bool) {
    m_owner->OnBeginSaveDocument(doc, filename);
}
void HevKrCRhinoEventWatcher::OnEndSaveDocument(CRhinoDoc& doc, const char16_t* filename, bool) {
    m_owner->OnEndSaveDocument(doc, filename);
}
void HevKrCRhinoEventWatcher::OnSetActiveView(CRhinoView* view) { m_owner->OnSetActiveView(view); }
void HevKrCRhinoEventWatcher::OnBeginCommand(const CRhinoCommand&, const CRhinoCommandContext& context) {
    m_owner->OnBeginCommand(context);
}
// The command's result is not passed on: the end event looks the same whether the command
// succeeded, failed or was cancelled.
void HevKrCRhinoEventWatcher::OnEndCommand(const CRhinoCommand&, const CRhinoCommandContext& context,
                                           CRhinoCommand::result) {
    m_owner->OnEndCommand(context);
}
void HevKrCRhinoEventWatcher::OnAddObject(CRhinoDoc& doc, CRhinoObject& object) { m_owner->OnAddObject(doc, object); }
void HevKrCRhinoEventWatcher::OnDeleteObject(CRhinoDoc& doc, CRhinoObject& object) {
    m_owner->OnDeleteObject(doc, object);
}
void HevKrCRhinoEventWatcher::OnReplaceObject(CRhinoDoc& doc, CRhinoObject& old_object, CRhinoObject& new_object) {
    m_owner->OnReplaceObject(doc, old_object, new_object);
}
void HevKrCRhinoEventWatcher::OnUnDeleteObject(CRhinoDoc& doc, CRhinoObject& object) {
    m_owner->OnUnDeleteObject(doc, object);
}
// Purges are deliberately left without an event; the override has no effect on subscribers.
void HevKrCRhinoEventWatcher::OnPurgeObject(CRhinoDoc&, CRhinoObject&) {}
void HevKrCRhinoEventWatcher::OnSelectObject(CRhinoDoc& doc, const CRhinoObject& object) {
    m_owner->OnSelectObject(doc, object);
}
void HevKrCRhinoEventWatcher::OnModifyObjectAttributes(CRhinoDoc& doc, CRhinoObject& object,
                                                       const CRhinoObjectAttributes& old_attributes) {
    m_owner->OnModifyObjectAttributes(doc, object, old_attributes);
}
void HevKrCRhinoEventWatcher::OnUpdateObjectMesh(CRhinoDoc& doc, CRhinoObject& object, ON::mesh_type) {
    m_owner->OnUpdateObjectMesh(doc, object);
}
// The event travels as a plain int, which the owner checks against the range 0 to 5 before using
// it.
void HevKrCRhinoEventWatcher::LayerTableEvent(layer_event event, const CRhinoLayerTable& layer_table, int layer_index,
                                              const ON_Layer* old_settings) {
    m_owner->LayerTableEvent(static_cast<int>(event), layer_table, layer_index, old_settings);
}
void HevKrCRhinoEventWatcher::MaterialTableEvent(material_event event, const CRhinoMaterialTable&, int,
                                                 const ON_Material*) {
    m_owner->MaterialTableEvent(static_cast<int>(event));
}
void HevKrCRhinoEventWatcher::UndoEvent(undo_event type, unsigned int undo_record_serialno) {
    m_owner->UndoEvent(static_cast<int>(type), undo_record_serialno);
}

void HevKrCRhinoIdleWatcher::Notify(const CParameters&) { m_owner->OnIdle(); }

// ---- host half

namespace {

std::int32_t SerialOf(const CRhinoDoc& doc) { return static_cast<std::int32_t>(doc.RuntimeSerialNumber()); }

std::int32_t SerialOf(const CRhinoCommandContext& context) {
    return static_cast<std::int32_t>(context.m_rhino_doc_sn);
}

// A null object gives an empty reference, which marks the missing side of a change record. The
// emptiness survives into HevKrModificationInfo, whose constructor creates a holder only for a
// side that is set.
HevKrRefPtr<HevKrFeatureInfoImpl> ReferenceTo(const CRhinoObject* object) {
    if (object == nullptr) {
        return HevKrRefPtr<HevKrFeatureInfoImpl>();
    }
    auto impl = HevKrMakeRef<HevKrFeatureInfoImpl>();
    impl->SetObject(object);
    return impl;
}

// Needs a zero-terminated name. The length counts char16_t units without the terminator, so
// u"a.3dm" gives 5 and a character outside the basic plane counts as 2. A null name gives an empty
// path.
HevKrWString PathText(const char16_t* filename) {
    HevKrWString path;
    if (filename != nullptr) {
        std::size_t length = 0;
        while (filename[length] != 0) {
            ++length;
        }
        path = HevKrWString(filename, static_cast<int>(length));
    }
    return path;
}

}  // namespace

HevKrDocumentEventWatcherImpl::HevKrDocumentEventWatcherImpl() = default;

// After Stop the three pointers are already null and nothing happens here. Otherwise every watcher
// is disabled before the first one is destroyed, because they call back into this object through
// plain pointers.
HevKrDocumentEventWatcherImpl::~HevKrDocumentEventWatcherImpl() {
    if (m_eventWatcher) {
        m_eventWatcher->Enable(false);
    }
    if (m_displayModeWatcher) {
        m_displayModeWatcher->SetEventWatcher(nullptr);
        m_displayModeWatcher->Enable(false);
    }
    if (m_idleWatcher) {
        m_idleWatcher->Enable(false);
    }
    m_eventWatcher.reset();
    m_displayModeWatcher.reset();
    m_idleWatcher.reset();
}

// Can be called again: existing watchers are reused, and after Stop new ones are made.
void HevKrDocumentEventWatcherImpl::Start() {
    if (!m_eventWatcher) {
        m_eventWatcher = std::make_unique<HevKrCRhinoEventWatcher>(this);
    }
    if (!m_displayModeWatcher) {
        // Display-mode watching is optional. Without a factory, or when the factory returns null,
        // the pointer stays empty, and the other methods test it before use.
        if (HevKrDisplayModeWatcherFactory factory = HevKrGetDisplayModeWatcherFactory()) {
            m_displayModeWatcher = factory(GetPlugInUuid());
            if (m_displayModeWatcher) {
                m_displayModeWatcher->SetEventWatcher(this);
            }
        }
    }
    m_eventWatcher->Register();
    m_eventWatcher->Enable(true);
    if (m_displayModeWatcher) {
        m_displayModeWatcher->Register();
        m_displayModeWatcher->Enable(true);
    }
    if (!m_idleWatcher) {
        m_idleWatcher = std::make_unique<HevKrCRhinoIdleWatcher>(GetPlugInUuid(), this);
    }
    m_idleWatcher->Register();
    // Idle events start only with EnableIdleWatcher(true). A repeated Start switches them off
    // again.
    m_idleWatcher->Enable(false);
}

// Leaves the idle watcher as it is; that one is switched only through EnableIdleWatcher. Before
// Start and after Stop this does nothing.
void HevKrDocumentEventWatcherImpl::Enable() {
    if (m_eventWatcher) {
        m_eventWatcher->Enable(true);
    }
    if (m_displayModeWatcher) {
        m_displayModeWatcher->Enable(true);
    }
}

// The watchers stay registered and alive, so Enable is enough to resume. Subscribers stay attached
// too, unlike after Stop.
void HevKrDocumentEventWatcherImpl::Disable() {
    if (m_eventWatcher) {
        m_eventWatcher->Enable(false);
    }
    if (m_displayModeWatcher) {
        m_displayModeWatcher->Enable(false);
    }
}

void HevKrDocumentEventWatcherImpl::Stop() {
    // Subscribers go first, so a callback arriving during the teardown finds nobody to publish to.
    // They have to be attached again if Start follows.
    RemoveAllListeners();
    if (m_eventWatcher) {
        m_eventWatcher->UnRegister();
        m_eventWatcher->Enable(false);
    }
    if (m_displayModeWatcher) {
        m_displayModeWatcher->UnRegister();
        m_displayModeWatcher->Enable(false);
        // Cuts the link back to this object before the watcher is destroyed.
        m_displayModeWatcher->SetEventWatcher(nullptr);
    }
    if (m_idleWatcher) {
        m_idleWatcher->UnRegister();
        m_idleWatcher->Enable(false);
    }
    m_eventWatcher.reset();
    m_displayModeWatcher.reset();
    m_idleWatcher.reset();
}

void HevKrDocumentEventWatcherImpl::EnableIdleWatcher(bool enable) {
    if (m_idleWatcher) {
        m_idleWatcher->Enable(enable);
    }
}

bool HevKrDocumentEventWatcherImpl::IsIdleWatcherEnabled() const {
    return m_idleWatcher && m_idleWatcher->IsEnabled();
}

void HevKrDocumentEventWatcherImpl::OnCloseDocument(CRhinoDoc& doc) {
    HevKrDocumentEventImpl event(HevKrHostCloseDocument, SerialOf(doc), 0);
    Publish(event, 0);
}

void HevKrDocumentEventWatcherImpl::OnNewDocument(CRhinoDoc& doc) {
    HevKrDocumentEventImpl event(HevKrHostNewDocument, SerialOf(doc), 0);
    Publish(event, 0);
}

void HevKrDocumentEventWatcherImpl::OnEndOpenDocument(CRhinoDoc& doc, const char16_t* filename) {
    HevKrDocumentEventImpl event(HevKrHostEndOpenDocument, SerialOf(doc), 0);
    event.SetPath(PathText(filename));
    Publish(event, 0);
}

void HevKrDocumentEventWatcherImpl::OnBeginSaveDocument(CRhinoDoc& doc, const char16_t* filename) {
    HevKrDocumentEventImpl event(HevKrHostBeginSaveDocument, SerialOf(doc), 0);
    event.SetPath(PathText(filename));
    Publish(event, 0);
}

void HevKrDocumentEventWatcherImpl::OnEndSaveDocument(CRhinoDoc& doc, const char16_t* filename) {
    HevKrDocumentEventImpl event(HevKrHostEndSaveDocument, SerialOf(doc), 0);
    event.SetPath(PathText(filename));
    Publish(event, 0);
}

// A null view publishes nothing, so subscribers are not told that no view is active.
void HevKrDocumentEventWatcherImpl::OnSetActiveView(CRhinoView* view) {
    if (view == nullptr) {
        return;
    }
    // A UUID as text takes 36 characters plus the terminator, 37 bytes in all, which fits the
    // buffer.
    char text[64] = {};
    ON_UuidToString(view->ActiveViewport().DisplayModeId(), text);
    HevKrViewEventImpl event(HevKrHostView);
    event.SetActiveViewChanged();
    event.SetDisplayModeId(text);
    Publish(event, 0);
}

// Uses the same event kind as OnSetActiveView; subscribers tell the two apart by the flag that is
// set. The mode id already arrives as text.
void HevKrDocumentEventWatcherImpl::OnDisplayModeChanged(const std::string& modeId) {
    HevKrViewEventImpl event(HevKrHostView);
    event.SetDisplayModeChanged();
    event.SetDisplayModeId(modeId);
    Publish(event, 0);
}

void HevKrDocumentEventWatcherImpl::OnBeginCommand(const CRhinoCommandContext& context) {
    HevKrDocumentEventImpl event(HevKrHostBeginCommand, SerialOf(context), 0);
    Publish(event, 0);
}

void HevKrDocumentEventWatcherImpl::OnEndCommand(const CRhinoCommandContext& context) {
    HevKrDocumentEventImpl event(HevKrHostEndCommand, SerialOf(context), 0);
    Publish(event, 0);
}

// Publishes one event with exactly one record. A null pointer stands for the side that does not
// exist, and the kind decides which side subscribers should read.
void HevKrDocumentEventWatcherImpl::PublishObjectChange(CRhinoDoc& doc, std::int32_t kind,
                                                        const CRhinoObject* oldObject, const CRhinoObject* newObject) {
    HevKrDocumentEventImpl event(HevKrHostObjectChange, SerialOf(doc), 0);
    event.AddRecord(HevKrHostModificationInfo(kind, ReferenceTo(oldObject), ReferenceTo(newObject)));
    Publish(event, 0);
}

// An added object belongs on the new side: HevKrCompactModifications looks up additions by their
// new reference and deletions by their old one. After a replacement of A by B, a later deletion of
// A and addition of B are dropped, leaving the single replacement.
void HevKrDocumentEventWatcherImpl::OnAddObject(CRhinoDoc& doc, CRhinoObject& object) {
    PublishObjectChange(doc, HevKrModAdded, nullptr, &object);
}

// A restored object is reported as an addition, so subscribers cannot tell it from a newly made
// one by the record.
void HevKrDocumentEventWatcherImpl::OnUnDeleteObject(CRhinoDoc& doc, CRhinoObject& object) {
    PublishObjectChange(doc, HevKrModAdded, nullptr, &object);
}

void HevKrDocumentEventWatcherImpl::OnDeleteObject(CRhinoDoc& doc, CRhinoObject& object) {
    PublishObjectChange(doc, HevKrModDeleted, &object, nullptr);
}

// Both sides are needed to join chains: A replaced by B and then B by C is compacted to A replaced
// by C.
void HevKrDocumentEventWatcherImpl::OnReplaceObject(CRhinoDoc& doc, CRhinoObject& oldObject,
                                                    CRhinoObject& newObject) {
    PublishObjectChange(doc, HevKrModReplaced, &oldObject, &newObject);
}

// The object is placed on the new side only. Compaction never drops or merges records of this
// kind.
void HevKrDocumentEventWatcherImpl::OnUpdateObjectMesh(CRhinoDoc& doc, CRhinoObject& object) {
    PublishObjectChange(doc, HevKrModMeshUpdated, nullptr, &object);
}

// Here the object sits on the old side and the new side is empty, and the event has its own kind
// instead of the object-change kind.
void HevKrDocumentEventWatcherImpl::OnSelectObject(CRhinoDoc& doc, const CRhinoObject& object) {
    HevKrDocumentEventImpl event(HevKrHostSelect, SerialOf(doc), 0);
    event.AddRecord(HevKrHostModificationInfo(HevKrModSelected, ReferenceTo(&object), nullptr));
    Publish(event, 0);
}

void HevKrDocumentEventWatcherImpl::OnModifyObjectAttributes(CRhinoDoc& doc, CRhinoObject& object,
                                                             const CRhinoObjectAttributes& oldAttributes) {
    const CRhinoObjectAttributes current = object.Attributes();
    std::int32_t kind = 0;
    // Visibility is tested first and only one kind is reported: when visibility and name change
    // together, the record says visibility. Changes to other attributes publish nothing.
    if (oldAttributes.IsVisible() != current.IsVisible()) {
        kind = HevKrModVisibility;
    } else if (oldAttributes.Name() != current.Name()) {
        kind = HevKrModName;
    } else {
        return;
    }
    HevKrDocumentEventImpl event(HevKrHostAttributeChange, SerialOf(doc), 0);
    HevKrRefPtr<HevKrFeatureInfoImpl> reference = ReferenceTo(&object);
    // The object itself stays the same, so both sides share one reference. The old attribute
    // values are not part of the event.
    event.AddRecord(HevKrHostModificationInfo(kind, reference, reference));
    event.SetUndoOrRedo(m_undoOrRedo);
    Publish(event, 0);
}

void HevKrDocumentEventWatcherImpl::LayerTableEvent(int hostEvent, const CRhinoLayerTable& layerTable, int layerIndex,
                                                    const ON_Layer* oldSettings) {
    if (hostEvent < 0 || hostEvent > 5) {
        return;
    }
    // Host values 0 to 5 become 1 to 6 in the event; anything else was turned away above.
    HevKrLayerEventImpl event(hostEvent + 1, layerIndex);
    event.visible = false;
    // The index is checked before the table is read; a layer outside the table counts as not
    // visible.
    if (layerIndex >= 0 && layerIndex < layerTable.LayerCount()) {
        event.visible = layerTable[layerIndex].IsVisible();
    }
    // Missing old settings count as not visible. A visible layer without old settings is therefore
    // reported as changed, a hidden one as unchanged.
    const bool oldVisible = oldSettings != nullptr && oldSettings->IsVisible();
    event.visibilityChanged = event.visible != oldVisible;
    Publish(event, 0);
}

// Applies the same shift as the layer events, so host event 2 is published as 3.
void HevKrDocumentEventWatcherImpl::MaterialTableEvent(int hostEvent) {
    if (hostEvent < 0 || hostEvent > 5) {
        return;
    }
    HevKrMaterialEventImpl event(hostEvent + 1);
    Publish(event, 0);
}

void HevKrDocumentEventWatcherImpl::UndoEvent(int type, unsigned int undoRecordSerial) {
    switch (type) {
        case CRhinoEventWatcher::begin_recording: {
            // Undo record events carry 0 as the document serial, because the callback names no
            // document; the record's serial goes in the third argument.
            HevKrDocumentEventImpl event(HevKrHostBeginUndoRecord, 0, static_cast<std::int32_t>(undoRecordSerial));
            Publish(event, 0);
            break;
        }
        case CRhinoEventWatcher::end_recording: {
            HevKrDocumentEventImpl event(HevKrHostEndUndoRecord, 0, static_cast<std::int32_t>(undoRecordSerial));
            // The flag is copied into the event before it is cleared, and cleared before Publish.
            // Subscribers must read it from the event, since IsUndoOrRedo already returns false by
            // then.
            event.SetUndoOrRedo(m_undoOrRedo);
            m_undoOrRedo = false;
            Publish(event, 0);
            break;
        }
        case CRhinoEventWatcher::begin_undo:
        case CRhinoEventWatcher::begin_redo:
            // Nothing is published yet. The flag stays set until the next end_recording, so
            // attribute changes in between are marked as part of an undo or redo.
            m_undoOrRedo = true;
            break;
        default:
            break;
    }
}

void HevKrDocumentEventWatcherImpl::OnIdle() {
    HevKrIdleEvent event;
    Publish(event, 0);
}
