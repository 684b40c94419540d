// Stands in for the host SDK: CRhinoDoc, the open document with its object
// table, layer table, views and properties, its undo records, and
// CRhinoObjectIterator.
//
// Object table rules: adding copies the geometry into a new object (null
// attributes: current layer, visible, no name) with the next runtime serial;
// ReplaceObject makes a new object in the old one's place in the table, with
// a new serial, the same model id and a copy of the attributes but none of
// the user data, and marks the old one deleted; DeleteObject marks the
// object deleted (refused for a locked object unless bIgnoreModes);
// ModifyObjectAttributes changes the object in place. Deleted objects stay
// allocated until the document is destroyed. "Quiet" only silences messages:
// the watchers are told of every change (see rhinoSdkEventWatcher.h for the
// order), and every change sets the modified flag.
//
// Undo records: BeginUndoRecordEx opens a record (serial from a process-wide
// counter from 1); the first change it records clears the redo stack (a
// record that changes nothing leaves the redo steps alone). Records nest: object, attribute,
// layer and material changes go into the innermost open one; a record closed while an
// outer one is open hands its changes on to the outer one, so the outermost
// record is one step of Undo. EndUndoRecord(s) closes s and every record
// opened after it. What the outermost command or the host's idle time finds
// open is closed then (zh::App::RunCommand, zh::App::RunIdle; there is no
// idle time while a command runs). Changes outside any
// record cannot be undone, but their callbacks fire; only what a watcher
// changes while it is told that the outermost record ended (a reaction to
// that step, no record open) joins that step, so Undo takes it back with
// what it reacted to. A record without
// changes is not kept. Undo takes a step back (an added object is deleted:
// OnDeleteObject; a deleted one comes back, the same object and serial:
// OnUnDeleteObject; a replace(old, new) gives OnReplaceObject(new, old),
// OnDeleteObject(new), OnUnDeleteObject(old)); Redo replays it forward with
// the callbacks of the first time. Undo and Redo first close what is open;
// a step whose object or layer is no longer in the state the record left it
// in (changed outside any record) is skipped, never forced.
#pragma once

#include <functional>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/host/base/opennurbs_bounding_box.h"
#include "platform/host/document/rhinoSdkCommand.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/document/rhinoSdkLayer.h"
#include "platform/host/document/rhinoSdkMaterial.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_pointcloud.h"
#include "platform/host/mesh/opennurbs_mesh.h"

class CRhinoHistory;
class ON_Brep;
namespace zh {
struct KeptFileChunks;
}

// Document properties: the named construction planes and the mesh settings
// of analysis meshes (defaults of ON_MeshParameters).
//
// Named construction planes form an indexed list in the order added;
// removing one moves the later ones down by one index. They are kept
// outside the undo records (the stand-in's undo knows objects, layers and
// materials only), and changing them does not set the modified flag.
class CRhinoDocProperties {
public:
    // Appends a copy; answers its index, or -1 (nothing added) for a plane
    // that is not valid (ON_Plane::IsValid) or has a grid spacing that is not
    // a finite number.
    int AddNamedConstructionPlane(const ON_3dmConstructionPlane& cplane);
    int NamedConstructionPlaneCount() const { return static_cast<int>(m_named_cplanes.size()); }
    // The named construction plane at the index; null when there is none.
    const ON_3dmConstructionPlane* NamedConstructionPlane(int index) const;
    // Replaces the plane at the index (name included) by a copy; false
    // (nothing changes) for an index naming no plane or a plane Add refuses.
    bool ModifyNamedConstructionPlane(int index, const ON_3dmConstructionPlane& cplane);
    // False (nothing changes) for an index naming no plane.
    bool RemoveNamedConstructionPlane(int index);
    // False (nothing changes) for an index naming no plane or a null name.
    bool RenameNamedConstructionPlane(int index, const wchar_t* name);
    // Same, for the system's own UTF-16 text.
    bool RenameNamedConstructionPlane(int index, const char16_t* name);

    const ON_MeshParameters& AnalysisMeshSettings() const { return m_analysis_mesh_settings; }
    void SetAnalysisMeshSettings(const ON_MeshParameters& mp) { m_analysis_mesh_settings = mp; }

private:
    ON_MeshParameters m_analysis_mesh_settings;
    std::vector<ON_3dmConstructionPlane> m_named_cplanes;
};

namespace zh {

// One change kept in an undo record (inside the document only).
struct UndoAction {
    enum Kind { add_object, delete_object, replace_object, modify_attributes, add_layer, delete_layer,
                undelete_layer, modify_layer, table_change };
    Kind kind = add_object;
    int layer_index = -1;
    CRhinoObject* object = nullptr;       // the object; the old one of a replace
    CRhinoObject* new_object = nullptr;   // the new one of a replace
    // The attributes before and after a modify_attributes, apart: every
    // object an import adds leaves an action, and two attribute sets in each
    // would more than double what the record of a large import holds.
    struct AttributeChange {
        ON_3dmObjectAttributes before;
        ON_3dmObjectAttributes after;
    };
    std::shared_ptr<const AttributeChange> attributes;
    size_t table_position = 0;            // where the object stood (delete) or stands (add, replace)
    // What only layer and table actions carry, apart too: an update records
    // an action or more per rebuilt feature, all of them object actions, and
    // each action's size is what a record grows by.
    struct TableChange {
        // Layer settings before and after (made only for layer actions: a
        // new ON_Layer would draw an id).
        std::shared_ptr<const ON_Layer> old_layer;
        std::shared_ptr<const ON_Layer> new_layer;
        // A table change (materials) that takes itself back and replays itself.
        std::function<void()> undo_step;
        std::function<void()> redo_step;
    };
    std::shared_ptr<const TableChange> table;
};

struct UndoRecord {
    unsigned int serial = 0;
    ON_wString name;
    // A deque: an action's attributes copy rather than move, and a record
    // that grows (every rebuild of a long update adds one) must not copy
    // the actions it holds each time it grows.
    std::deque<UndoAction> actions;
    // A step of its own that no later command may take into its step (an
    // act in a panel made while a command's dialog is open).
    bool apart = false;
};

// A point in the changes of the innermost open undo record (none open: a
// mark that rolls nothing back).
struct UndoRollbackMark {
    unsigned int record = 0;
    size_t actions = 0;
    unsigned long redo_clears = 0;
    bool modified = false;
};
UndoRollbackMark MarkUndoRollback(const CRhinoDoc& doc);
// Takes back every change that record gained since the mark, newest first
// and with the callbacks of Undo, so that no step of them is left to undo or
// redo; the redo steps their first change dropped come back, and the
// modified flag is as it was. False, changing nothing, when that record is
// no longer the innermost open one.
bool RollBackUndoRecord(CRhinoDoc& doc, const UndoRollbackMark& mark);

// How many live objects of the document bear the name (0 for an empty
// name), without walking the objects.
int ObjectNameUseCount(const CRhinoDoc& doc, const ON_wString& name);
// Counts every time a non-empty name stopped naming a live object (object
// deleted, replaced away, renamed, undone): a name found taken stays taken
// while this count is unchanged.
unsigned long ObjectNameReleaseCount(const CRhinoDoc& doc);

}  // namespace zh

class CRhinoDoc {
public:
    // A document with a new runtime serial (process-wide counter from 1),
    // the layer "Default" and the four standard views (see GetViewList).
    CRhinoDoc();
    CRhinoDoc(const CRhinoDoc&) = delete;
    CRhinoDoc& operator=(const CRhinoDoc&) = delete;
    ~CRhinoDoc();

    unsigned int RuntimeSerialNumber() const { return m_serial; }
    // The document with that serial while it exists; null otherwise.
    static CRhinoDoc* FromRuntimeSerialNumber(unsigned int serial);

    // The file stem; "Untitled" before the first save.
    const ON_wString& ModelName() const { return m_model_name; }
    // Empty before the first save.
    const ON_wString& GetPathName() const { return m_path_name; }

    // Adding copies the geometry; the new object, or null for geometry that
    // is not valid (IsValid) or for null input.
    CRhinoObject* AddBrepObject(const ON_Brep& brep, const ON_3dmObjectAttributes* attributes = nullptr,
                                CRhinoHistory* history = nullptr, int bReference = 0);
    CRhinoObject* AddCurveObject(const ON_Curve& curve, const ON_3dmObjectAttributes* attributes = nullptr,
                                 CRhinoHistory* history = nullptr, int bReference = 0);
    CRhinoObject* AddPointObject(const ON_3dPoint& point, const ON_3dmObjectAttributes* attributes = nullptr,
                                 CRhinoHistory* history = nullptr, int bReference = 0);
    CRhinoObject* AddMeshObject(const ON_Mesh& mesh, const ON_3dmObjectAttributes* attributes = nullptr,
                                CRhinoHistory* history = nullptr, int bReference = 0);
    CRhinoObject* AddPointCloudObject(const ON_PointCloud& cloud, const ON_3dmObjectAttributes* attributes = nullptr,
                                      CRhinoHistory* history = nullptr, int bReference = 0);
    // Takes ownership of an object made outside any document and adds it.
    // Refused (false, the object stays the caller's) for null, an object
    // already in a document, or one without valid geometry. An id already used
    // in this document is replaced by a new one.
    bool AddObject(CRhinoObject* object, bool bReference = false);

    // The new object, or null: refused for a reference to no live object of
    // this document, geometry that is not valid, and a locked object unless
    // bIgnoreModes.
    CRhinoObject* ReplaceObject(const CRhinoObjRef& objref, const ON_Brep& brep, bool bIgnoreModes = false);
    CRhinoObject* ReplaceObject(const CRhinoObjRef& objref, const ON_Curve& curve, bool bIgnoreModes = false);
    CRhinoObject* ReplaceObject(const CRhinoObjRef& objref, const ON_Mesh& mesh, bool bIgnoreModes = false);
    CRhinoObject* ReplaceObject(const CRhinoObjRef& objref, const ON_Point& point, bool bIgnoreModes = false);
    CRhinoObject* ReplaceObject(const CRhinoObjRef& objref, const ON_3dPoint& point, bool bIgnoreModes = false);
    CRhinoObject* ReplaceObject(const CRhinoObjRef& objref, const ON_Geometry& geometry, bool bIgnoreModes = false);

    // False for a reference to no live object of this document, and for a
    // locked object unless bIgnoreModes.
    bool DeleteObject(const CRhinoObjRef& objref, bool bQuiet = true, bool bIgnoreModes = false);
    // Sets the attributes in place. False for a reference to no live object
    // of this document or a layer index naming no live layer.
    bool ModifyObjectAttributes(const CRhinoObjRef& objref, const ON_3dmObjectAttributes& new_attributes,
                                bool bQuiet = false);

    // Undo records (see above). BeginUndoRecordEx answers the new record's
    // serial; 0 while an undo or redo runs (nothing is recorded then).
    unsigned int BeginUndoRecordEx(const char16_t* description);
    // False for a serial naming no open record (nothing changes then).
    bool EndUndoRecord(unsigned int undo_record_sn);
    // Empties the undo and redo stacks; open records stay open with what
    // they hold. Objects are never freed here, purge or not.
    void ClearUndoRecords(bool bPurgeDeletedObjects = false);
    // The innermost open record's serial; 0 when none is open.
    unsigned int CurrentUndoRecordSerialNumber() const;
    bool UndoRecordingIsActive() const { return !m_open_records.empty(); }
    // Undoes or redoes the last step; false when there is none (or while an
    // undo or redo runs, e.g. from a callback).
    bool Undo();
    bool Redo();
    int UndoRecordCount() const { return static_cast<int>(m_undo_stack.size()); }
    int RedoRecordCount() const { return static_cast<int>(m_redo_stack.size()); }
    // The name of the step Undo would take back; empty when none.
    ON_wString UndoRecordName() const;
    // The serial of the step Undo would take back; 0 when none.
    unsigned int LastUndoRecordSerialNumber() const;
    // Joins the kept steps newer than the step `undo_record_sn` (0: all kept
    // steps) into one, named and numbered as the newest: one Undo then takes
    // them back together, newest change first. The joined step holds only
    // what the steps change as a whole (an object added and deleted within
    // them leaves nothing, an object's attribute changes become one and go
    // when they end where they began); steps that change nothing as a whole
    // leave no step. False, changing nothing, when fewer than two steps are
    // newer.
    bool JoinUndoRecordsAfter(unsigned int undo_record_sn);
    // Marks the kept steps newer than `undo_record_sn` as steps of their
    // own; false when there is none.
    bool KeepUndoRecordsApartAfter(unsigned int undo_record_sn);
    // As JoinUndoRecordsAfter, but the steps kept apart stay as they are and
    // move ahead of the joined one, in their order: a command's step joins
    // only its own steps, and is the newest as it ends last. Steps joined by
    // JoinUndoRecordsAfter with one kept apart among them stay apart.
    bool JoinOwnUndoRecordsAfter(unsigned int undo_record_sn);

    // Model units (the host's numbering: 2 millimetres, the default) and
    // tolerances (absolute 0.001, angle 1 degree). The setters refuse a unit
    // code outside 0..20 and a tolerance that is not a positive finite number.
    int ModelUnitSystem() const { return m_unit_system; }
    bool SetModelUnitSystem(int unit_system);
    double ModelAbsoluteTolerance() const { return m_absolute_tolerance; }
    bool SetModelAbsoluteTolerance(double tolerance);
    double ModelAngleToleranceRadians() const { return m_angle_tolerance; }
    bool SetModelAngleToleranceRadians(double tolerance);

    // The modified flag: set by every change of objects or layers, by undo
    // and redo; cleared by a save.
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool bModified = true) { m_modified = bModified; }

    // Redraw requests, recorded (zh::App::RedrawRequests), then passed to the
    // installed view backend (zh_view_backend.h); headless nothing is drawn.
    void Redraw(unsigned int display_hint = 0);
    void DeferredRedraw();
    void Regen();

    // The box of the live objects' geometry (as each geometry gives its box;
    // for NURBS that of the control points), visible objects only when
    // bVisibleOnly; empty when there are none.
    ON_BoundingBox TightBoundingBox(bool bVisibleOnly = false) const;

    // Deselects every object; answers how many were selected.
    int UnselectAll(bool bIgnorePersistentSelections = false);

    // The live objects in table order (for the iterator).
    const std::vector<CRhinoObject*>& ObjectTable() const { return m_table; }

    CRhinoLayerTable& LayerTable() { return m_layer_table; }
    const CRhinoLayerTable& LayerTable() const { return m_layer_table; }
    CRhinoMaterialTable& MaterialTable() { return m_material_table; }
    const CRhinoMaterialTable& MaterialTable() const { return m_material_table; }
    CRhinoDocProperties& Properties() { return m_properties; }
    const CRhinoDocProperties& Properties() const { return m_properties; }

    // The views: the four standard ones in the order Perspective, Top, Front,
    // Right (this system has no page views). Answers the count.
    int GetViewList(ON_SimpleArray<CRhinoView*>& view_list, bool bIncludeStandardViews = true,
                    bool bIncludePageViews = false) const;
    CRhinoView* ActiveView() const { return m_active_view; }
    // False for a view not of this document.
    bool SetActiveView(CRhinoView* view);

private:
    friend class CRhinoObject;
    friend class CRhinoLayerTable;
    friend struct AppAccess;
    friend struct DocUndo;
    friend struct DocumentFileAccess;
    friend int zh::ObjectNameUseCount(const CRhinoDoc& doc, const ON_wString& name);
    friend unsigned long zh::ObjectNameReleaseCount(const CRhinoDoc& doc);
    friend zh::UndoRollbackMark zh::MarkUndoRollback(const CRhinoDoc& doc);
    friend bool zh::RollBackUndoRecord(CRhinoDoc& doc, const zh::UndoRollbackMark& mark);
    CRhinoObject* Add(std::unique_ptr<ON_Geometry> geometry, const ON_3dmObjectAttributes* attributes,
                      bool bReference);
    // Puts the object into the table after `after` (at the end without it),
    // or with bTakePlace into the place of `after`, which leaves the table.
    bool Insert(std::unique_ptr<CRhinoObject> object, bool bReference, CRhinoObject* after, bool bTakePlace = false);
    CRhinoObject* LiveObject(const CRhinoObjRef& objref) const;
    // The table position of a live object (the table's size when it is not
    // there). Each object keeps the slot the table last gave it; an insertion
    // or removal moves any other object by at most one place, so after k
    // changes an object is within k places of its slot and a short search of
    // the contiguous table finds it. The slots are renumbered (from the
    // first place a change touched) once the changes since the last
    // renumbering reach about the square root of the table's size, so a
    // change in the middle of a large table costs that root, not the table.
    size_t TablePosition(const CRhinoObject* object) const;
    void TableInsertAt(size_t position, CRhinoObject* object);
    void TableEraseAt(size_t position);
    CRhinoObject* Replace(const CRhinoObjRef& objref, std::unique_ptr<ON_Geometry> geometry, bool bIgnoreModes);
    // Takes one recorded change back (undo, roll-back).
    void TakeBack(zh::UndoAction* action);
    // Joins the kept steps from index `first` on (JoinUndoRecordsAfter).
    bool JoinUndoRecordsFrom(size_t first);
    const CRhinoObject* FindLive(const ON_UUID& id) const;
    // The names of the table's objects, counted, so that asking whether a
    // name is taken costs the same however many objects there are. Every
    // move into or out of the table and every change of a live object's
    // attributes passes here.
    void NameTaken(const CRhinoObject* object);
    void NameReleased(const CRhinoObject* object);
    void SetLiveAttributes(CRhinoObject* object, const ON_3dmObjectAttributes& attributes);

    unsigned int m_serial;
    ON_wString m_model_name;
    ON_wString m_path_name;
    std::vector<std::unique_ptr<CRhinoObject>> m_all_objects;  // every object ever added
    std::vector<CRhinoObject*> m_table;                        // live objects in table order
    // The live objects by id, open addressed: a look-up reads one slot of
    // id and object (a node table reads a bucket and then a node, two cache
    // misses on a large model, and every reference resolved passes here).
    class LiveIdTable {
    public:
        CRhinoObject* Find(const ON_UUID& id) const;
        // Sets the object holding the id.
        void Set(const ON_UUID& id, CRhinoObject* object);
        // Drops the id when `object` holds it.
        void Erase(const ON_UUID& id, const CRhinoObject* object);

    private:
        struct Slot {
            ON_UUID id;  // nil: never used
            CRhinoObject* object = nullptr;  // null under a used id: erased
        };
        static size_t Hash(const ON_UUID& id);
        size_t SlotOf(const ON_UUID& id) const;  // the id's slot or the empty one ending its probe
        void Grow();
        std::vector<Slot> m_slots;
        size_t m_used = 0;  // slots holding an id, live or erased
    };
    LiveIdTable m_live_by_id;
    void RenumberTableSlots() const;
    mutable size_t m_slot_changes = 0;   // insertions and removals since the slots were renumbered
    mutable size_t m_slots_stale_from = 0;  // slots below this place are exact
    std::unordered_map<std::u16string, int> m_name_uses;  // non-empty names of the table's objects
    unsigned long m_name_releases = 0;                    // how often a name left the table
    CRhinoLayerTable m_layer_table;
    CRhinoMaterialTable m_material_table;
    CRhinoDocProperties m_properties;
    std::vector<std::unique_ptr<CRhinoView>> m_views;
    CRhinoView* m_active_view = nullptr;
    std::vector<zh::UndoRecord> m_open_records;  // innermost last
    std::vector<zh::UndoRecord> m_undo_stack;
    std::vector<zh::UndoRecord> m_redo_stack;
    std::vector<zh::UndoRecord> m_cleared_redo;  // the redo steps the latest change dropped
    unsigned long m_redo_clears = 0;
    bool m_replaying = false;  // an undo or redo runs
    // While the end of the outermost record is told: 1 + its place on the
    // undo stack, where the watchers' reactions go (0: none).
    size_t m_closing_step = 0;
    bool m_modified = false;
    int m_unit_system = 2;
    double m_absolute_tolerance = 0.001;
    double m_angle_tolerance = 0.017453292519943295;
    // What the opened file held that this host cannot read (unknown chunks,
    // data of plug-ins not loaded), written back unchanged on save.
    std::shared_ptr<zh::KeptFileChunks> m_kept_chunks;
};

// Walks the live objects of a document in table order, keeping those that
// pass every filter: the object state (bits: normal 1, locked 2, hidden 4;
// a hidden object counts as hidden whatever its mode), the category (active
// 1, reference 2), the type bits of SetObjectFilter (0 = every type), and,
// when enabled, visible only and selected only. There is no layer filter.
class CRhinoObjectIterator {
public:
    enum object_state {
        normal_objects = 1,
        locked_objects = 2,
        hidden_objects = 4,
        normal_or_locked_objects = 3,
        undeleted_objects = 7
    };
    enum object_category { active_objects = 1, reference_objects = 2, active_and_reference_objects = 3 };

    // Over the active document (none: the walk is empty).
    explicit CRhinoObjectIterator(unsigned int state = normal_or_locked_objects,
                                  unsigned int category = active_and_reference_objects);
    CRhinoObjectIterator(const CRhinoDoc& doc, unsigned int state = normal_or_locked_objects,
                         unsigned int category = active_and_reference_objects);
    CRhinoObjectIterator(unsigned int rhino_doc_sn, unsigned int state, unsigned int category);

    // Type bits (ON::object_type values or'ed); 0 lets every type pass.
    void SetObjectFilter(unsigned int object_type_mask) { m_type_mask = object_type_mask; }
    void EnableVisibleFilter(bool bEnable = true) { m_visible_only = bEnable; }
    // With bCheckSubObjects, an object with selected components passes too.
    void EnableSelectedFilter(bool bEnable = true, bool bCheckSubObjects = false)
    {
        m_selected_only = bEnable;
        m_check_sub_objects = bCheckSubObjects;
    }

    CRhinoObject* First();
    CRhinoObject* Next();

private:
    bool Passes(const CRhinoObject* object) const;
    CRhinoObject* Scan();

    unsigned int m_doc_sn = 0;
    unsigned int m_state;
    unsigned int m_category;
    unsigned int m_type_mask = 0;
    bool m_visible_only = false;
    bool m_selected_only = false;
    bool m_check_sub_objects = false;
    // A copy of the table taken by First, so objects deleted or added during
    // the walk do not disturb it; each object is checked again when reached.
    std::vector<CRhinoObject*> m_snapshot;
    size_t m_next = 0;
};
