// The host half of the document event watcher: the three watchers it
// registers with the host (document callbacks, changed display modes, idle
// calls) and the handlers that turn each host callback into one host-side
// event, published to its subscribers (the framework half) and destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/HevKrEventSubscriber.h"
#include "model/document/HevKrDisplayModeWatcher.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"

class HevKrDocumentEventWatcherImpl;

// The host's document callbacks, each forwarded unchanged to the host half.
class HevKrCRhinoEventWatcher : public CRhinoEventWatcher {
public:
    explicit HevKrCRhinoEventWatcher(HevKrDocumentEventWatcherImpl* owner) : m_owner(owner) {}

    void OnCloseDocument(CRhinoDoc& doc) override;
    void OnNewDocument(CRhinoDoc& doc) override;
    void OnEndOpenDocument(CRhinoDoc& doc, const char16_t* filename, bool bMerge, bool bReference) override;
    void OnBeginSaveDocument(CRhinoDoc& doc, const char16_t* filename, bool bExportSelected) override;
    void OnEndSaveDocument(CRhinoDoc& doc, const char16_t* filename, bool bExportSelected) override;
    void OnSetActiveView(CRhinoView* view) override;
    void OnBeginCommand(const CRhinoCommand& command, const CRhinoCommandContext& context) override;
    void OnEndCommand(const CRhinoCommand& command, const CRhinoCommandContext& context,
                      CRhinoCommand::result rc) override;
    void OnAddObject(CRhinoDoc& doc, CRhinoObject& object) override;
    void OnDeleteObject(CRhinoDoc& doc, CRhinoObject& object) override;
    void OnReplaceObject(CRhinoDoc& doc, CRhinoObject& old_object, CRhinoObject& new_object) override;
    void OnUnDeleteObject(CRhinoDoc& doc, CRhinoObject& object) override;
    void OnPurgeObject(CRhinoDoc& doc, CRhinoObject& object) override;
    void OnSelectObject(CRhinoDoc& doc, const CRhinoObject& object) override;
    void OnModifyObjectAttributes(CRhinoDoc& doc, CRhinoObject& object,
                                  const CRhinoObjectAttributes& old_attributes) override;
    void OnUpdateObjectMesh(CRhinoDoc& doc, CRhinoObject& object, ON::mesh_type mesh_type) override;
    void LayerTableEvent(layer_event event, const CRhinoLayerTable& layer_table, int layer_index,
                         const ON_Layer* old_settings) override;
    void MaterialTableEvent(material_event event, const CRhinoMaterialTable& material_table, int material_index,
                            const ON_Material* old_settings) override;
    void UndoEvent(undo_event type, unsigned int undo_record_serialno) override;

private:
    HevKrDocumentEventWatcherImpl* m_owner;  // not owned
};

// The host's idle calls, forwarded to the host half.
class HevKrCRhinoIdleWatcher : public CRhinoIsIdle {
public:
    HevKrCRhinoIdleWatcher(const ON_UUID& pluginId, HevKrDocumentEventWatcherImpl* owner)
        : CRhinoIsIdle(pluginId), m_owner(owner) {}
    void Notify(const CParameters& params) override;

private:
    HevKrDocumentEventWatcherImpl* m_owner;  // not owned
};

class HevKrDocumentEventWatcherImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrDocumentEventWatcherImpl, HevKrEventSubscriber)

    HevKrDocumentEventWatcherImpl();
    ~HevKrDocumentEventWatcherImpl() override;

    // Creates the missing host watchers, registers and enables the document
    // and display-mode watchers, registers the idle watcher disabled.
    void Start();
    // Enables or disables the document and display-mode watchers.
    void Enable();
    void Disable();
    // Detaches its subscribers, unregisters, disables and destroys the three
    // host watchers.
    void Stop();
    // The idle watcher (nothing when there is none).
    void EnableIdleWatcher(bool enable);
    bool IsIdleWatcherEnabled() const;

    // ---- handlers of the host callbacks
    void OnCloseDocument(CRhinoDoc& doc);
    void OnNewDocument(CRhinoDoc& doc);
    void OnEndOpenDocument(CRhinoDoc& doc, const char16_t* filename);
    void OnBeginSaveDocument(CRhinoDoc& doc, const char16_t* filename);
    void OnEndSaveDocument(CRhinoDoc& doc, const char16_t* filename);
    void OnSetActiveView(CRhinoView* view);
    void OnBeginCommand(const CRhinoCommandContext& context);
    void OnEndCommand(const CRhinoCommandContext& context);
    void OnAddObject(CRhinoDoc& doc, CRhinoObject& object);
    void OnDeleteObject(CRhinoDoc& doc, CRhinoObject& object);
    void OnReplaceObject(CRhinoDoc& doc, CRhinoObject& oldObject, CRhinoObject& newObject);
    void OnUnDeleteObject(CRhinoDoc& doc, CRhinoObject& object);
    void OnSelectObject(CRhinoDoc& doc, const CRhinoObject& object);
    void OnModifyObjectAttributes(CRhinoDoc& doc, CRhinoObject& object, const CRhinoObjectAttributes& oldAttributes);
    void OnUpdateObjectMesh(CRhinoDoc& doc, CRhinoObject& object);
    void LayerTableEvent(int hostEvent, const CRhinoLayerTable& layerTable, int layerIndex, const ON_Layer* oldSettings);
    void MaterialTableEvent(int hostEvent);
    void UndoEvent(int type, unsigned int undoRecordSerial);
    void OnIdle();
    // From the display-mode watcher: the changed mode's id as text.
    void OnDisplayModeChanged(const std::string& modeId);

    bool IsUndoOrRedo() const { return m_undoOrRedo; }
    HevKrDisplayModeWatcher* GetDisplayModeWatcher() const { return m_displayModeWatcher.get(); }
    HevKrCRhinoEventWatcher* GetEventWatcher() const { return m_eventWatcher.get(); }

private:
    void PublishObjectChange(CRhinoDoc& doc, std::int32_t kind, const CRhinoObject* oldObject,
                             const CRhinoObject* newObject);

    bool m_undoOrRedo = false;
    std::unique_ptr<HevKrCRhinoEventWatcher> m_eventWatcher;
    std::unique_ptr<HevKrDisplayModeWatcher> m_displayModeWatcher;
    std::unique_ptr<HevKrCRhinoIdleWatcher> m_idleWatcher;
};
