// Stands in for the host SDK: CRhinoEventWatcher (document, command, object,
// table and undo callbacks), CRhinoEventWatcherEx, CRhinoIsIdle and
// CRhinoDisplayModeChanged.
//
// A watcher is called only while it is registered and enabled; a new watcher
// is enabled but not registered. Watchers are called in registration order
// (one list for CRhinoEventWatcher, one for the Ex kind). A watcher may
// register, unregister, enable or disable any watcher from inside a callback:
// the change holds from the next callback on, and a watcher unregistered or
// destroyed during a round is not called later in it. Destroying a watcher
// unregisters it. An exception thrown by a watcher is dropped: the others are
// still called and the change being told stands.
//
// Order of the callbacks (fixed by this stand-in):
// - replace: OnReplaceObject(old, new), OnDeleteObject(old), OnAddObject(new);
//   add: OnAddObject; delete: OnDeleteObject; attribute change:
//   OnModifyObjectAttributes(object, old attributes) after the change.
// - undo record s: UndoEvent(begin_recording, s) at BeginUndoRecordEx and
//   UndoEvent(end_recording, s) at its end.
// - Undo of record s: UndoEvent(begin_undo, s), UndoEvent(begin_recording, s),
//   the actions reversed in reverse order, UndoEvent(end_recording, s),
//   UndoEvent(end_undo, s); Redo alike with begin_redo and end_redo.
// - a new document: OnCloseDocument(old), OnNewDocument(new); open: close,
//   new, the objects read (outside any undo record), OnEndOpenDocument; save:
//   OnBeginSaveDocument, OnEndSaveDocument; a command: OnBeginCommand, the
//   command's changes, the undo records it left open closed, OnEndCommand.
#pragma once

#include "platform/host/base/opennurbs_defines.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/document/rhinoSdkCommand.h"

class CRhinoDoc;
class CRhinoObject;
class CRhinoObjectAttributes;
class CRhinoView;
class CRhinoLayerTable;
class CRhinoMaterialTable;
class ON_Layer;
class ON_Material;

class CRhinoEventWatcher {
public:
    // Layer and material table events (values as the callers map them).
    enum layer_event {
        layer_added = 0,
        layer_deleted = 1,
        layer_undeleted = 2,
        layer_modified = 3,
        layer_sorted = 4,
        current_layer = 5
    };
    enum material_event {
        material_added = 0,
        material_deleted = 1,
        material_undeleted = 2,
        material_modified = 3,
        material_sorted = 4,
        current_material = 5
    };
    enum undo_event {
        begin_recording = 1,
        end_recording = 2,
        begin_undo = 3,
        end_undo = 4,
        begin_redo = 5,
        end_redo = 6
    };

    CRhinoEventWatcher();
    CRhinoEventWatcher(const CRhinoEventWatcher&) = delete;
    CRhinoEventWatcher& operator=(const CRhinoEventWatcher&) = delete;
    virtual ~CRhinoEventWatcher();

    // Appends the watcher to the list (again registering keeps its place).
    void Register();
    void UnRegister();
    bool IsRegistered() const;
    void Enable(bool bEnable = true) { m_enabled = bEnable; }
    bool IsEnabled() const { return m_enabled; }

    // Document events. The path is UTF-16, never null (empty when none).
    virtual void OnCloseDocument(CRhinoDoc& doc);
    virtual void OnNewDocument(CRhinoDoc& doc);
    virtual void OnEndOpenDocument(CRhinoDoc& doc, const char16_t* filename, bool bMerge, bool bReference);
    virtual void OnBeginSaveDocument(CRhinoDoc& doc, const char16_t* filename, bool bExportSelected);
    virtual void OnEndSaveDocument(CRhinoDoc& doc, const char16_t* filename, bool bExportSelected);
    // The active view changed (null view: none).
    virtual void OnSetActiveView(CRhinoView* view);
    virtual void OnBeginCommand(const CRhinoCommand& command, const CRhinoCommandContext& context);
    virtual void OnEndCommand(const CRhinoCommand& command, const CRhinoCommandContext& context,
                              CRhinoCommand::result rc);

    // Object events.
    virtual void OnAddObject(CRhinoDoc& doc, CRhinoObject& object);
    virtual void OnDeleteObject(CRhinoDoc& doc, CRhinoObject& object);
    virtual void OnReplaceObject(CRhinoDoc& doc, CRhinoObject& old_object, CRhinoObject& new_object);
    virtual void OnUnDeleteObject(CRhinoDoc& doc, CRhinoObject& object);
    virtual void OnPurgeObject(CRhinoDoc& doc, CRhinoObject& object);
    // An object became selected.
    virtual void OnSelectObject(CRhinoDoc& doc, const CRhinoObject& object);
    virtual void OnModifyObjectAttributes(CRhinoDoc& doc, CRhinoObject& object,
                                          const CRhinoObjectAttributes& old_attributes);
    virtual void OnUpdateObjectMesh(CRhinoDoc& doc, CRhinoObject& object, ON::mesh_type mesh_type);

    // Table events. old_settings: the layer before a modification, delete or
    // undelete; null for an addition and a current-layer change.
    virtual void LayerTableEvent(layer_event event, const CRhinoLayerTable& layer_table, int layer_index,
                                 const ON_Layer* old_settings);
    virtual void MaterialTableEvent(material_event event, const CRhinoMaterialTable& material_table,
                                    int material_index, const ON_Material* old_settings);
    virtual void UndoEvent(undo_event type, unsigned int undo_record_serialno);
    // An application setting changed (zh::NotifyAppSettingsChanged).
    virtual void OnAppSettingsChanged();

private:
    bool m_enabled = true;
};

namespace zh {

// Tells the registered, enabled watchers that an application setting
// changed; whoever changes the settings (the settings records, the host
// program's options) calls it.
void NotifyAppSettingsChanged();

}  // namespace zh

// A watcher of a plug-in: the plug-in's id and Register/UnRegister/Enable as
// above, in a list of its own.
class CRhinoEventWatcherEx {
public:
    explicit CRhinoEventWatcherEx(const ON_UUID& plugin_id);
    CRhinoEventWatcherEx(const CRhinoEventWatcherEx&) = delete;
    CRhinoEventWatcherEx& operator=(const CRhinoEventWatcherEx&) = delete;
    virtual ~CRhinoEventWatcherEx();

    const ON_UUID& PlugInId() const { return m_plugin_id; }
    void Register();
    void UnRegister();
    bool IsRegistered() const;
    void Enable(bool bEnable = true) { m_enabled = bEnable; }
    bool IsEnabled() const { return m_enabled; }

private:
    ON_UUID m_plugin_id;
    bool m_enabled = true;
};

// Told each time the host is idle (zh::App::RunIdle), while registered and
// enabled.
class CRhinoIsIdle : public CRhinoEventWatcherEx {
public:
    class CParameters {
    public:
        // The open document's serial when the host went idle (0: none).
        unsigned int m_rhino_doc_sn = 0;
    };

    explicit CRhinoIsIdle(const ON_UUID& plugin_id) : CRhinoEventWatcherEx(plugin_id) {}
    virtual void Notify(const CParameters& params) = 0;
};

// Told when a viewport's display mode changes (CRhinoViewport::
// SetDisplayModeId with another id), once per change. A class deriving from
// both this and CRhinoEventWatcherEx is told while registered and enabled.
class CRhinoDisplayModeChanged {
public:
    class CParameters {
    public:
        unsigned int m_rhino_doc_sn = 0;
        ON_UUID m_vp_id;
        ON_UUID m_changed_display_mode_id;
        ON_UUID m_old_display_mode_id;
    };

    virtual ~CRhinoDisplayModeChanged() = default;
    virtual void Notify(const CParameters& params) = 0;
};

namespace zh {
// Stand-in only: while one lives no CRhinoEventWatcher is told anything. The
// host builds documents aside this way (the objects of a file being
// imported, the selection being exported), which are nobody's business.
class UntoldChangesScope {
public:
    UntoldChangesScope();
    ~UntoldChangesScope();
    UntoldChangesScope(const UntoldChangesScope&) = delete;
    UntoldChangesScope& operator=(const UntoldChangesScope&) = delete;
};
}  // namespace zh
