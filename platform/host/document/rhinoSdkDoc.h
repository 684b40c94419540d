// Stands in for the host SDK: CRhinoDoc, the open document with its object
// table, layer table, views and properties, and CRhinoObjectIterator.
//
// Object table rules: adding copies the geometry into a new object (null
// attributes: current layer, visible, no name) with the next runtime serial;
// ReplaceObject makes a new object in the old one's place in the table, with
// a new serial, the same model id and a copy of the attributes but none of
// the user data, and marks the old one deleted; DeleteObject marks the
// object deleted (refused for a locked object unless bIgnoreModes);
// ModifyObjectAttributes changes the object in place. Deleted objects stay
// allocated until the document is destroyed. "Quiet" only silences messages.
// Undo records and events are not kept here.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/host/document/rhinoSdkLayer.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_pointcloud.h"

class CRhinoHistory;
class ON_Brep;
class ON_Mesh;

// Document properties: the named construction planes (none are stored yet).
class CRhinoDocProperties {
public:
    int NamedConstructionPlaneCount() const { return 0; }
    // The named construction plane at the index; null when there is none.
    const ON_3dmConstructionPlane* NamedConstructionPlane(int index) const;
};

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

    // Deselects every object; answers how many were selected.
    int UnselectAll(bool bIgnorePersistentSelections = false);

    // The live objects in table order (for the iterator).
    const std::vector<CRhinoObject*>& ObjectTable() const { return m_table; }

    CRhinoLayerTable& LayerTable() { return m_layer_table; }
    const CRhinoLayerTable& LayerTable() const { return m_layer_table; }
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
    CRhinoObject* Add(std::unique_ptr<ON_Geometry> geometry, const ON_3dmObjectAttributes* attributes,
                      bool bReference);
    bool Insert(std::unique_ptr<CRhinoObject> object, bool bReference, CRhinoObject* after);
    CRhinoObject* LiveObject(const CRhinoObjRef& objref) const;
    CRhinoObject* Replace(const CRhinoObjRef& objref, std::unique_ptr<ON_Geometry> geometry, bool bIgnoreModes);
    const CRhinoObject* FindLive(const ON_UUID& id) const;

    unsigned int m_serial;
    ON_wString m_model_name;
    ON_wString m_path_name;
    std::vector<std::unique_ptr<CRhinoObject>> m_all_objects;  // every object ever added
    std::vector<CRhinoObject*> m_table;                        // live objects in table order
    std::map<ON_UUID, CRhinoObject*> m_live_by_id;
    CRhinoLayerTable m_layer_table;
    CRhinoDocProperties m_properties;
    std::vector<std::unique_ptr<CRhinoView>> m_views;
    CRhinoView* m_active_view = nullptr;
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
