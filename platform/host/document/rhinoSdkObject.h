// Stands in for the host SDK: CRhinoObject, an object of the document's
// object table, and CRhinoObjRef, a reference to one.
//
// An object owns a copy of its geometry and its attributes; it carries user
// data (ON_Object) in memory only. Identity: ModelObjectId is the persistent
// UUID (kept by ReplaceObject), RuntimeSerialNumber a per-process number given
// when the object enters a document (0 before), never reused. Deleted and
// replaced objects stay allocated until their document is destroyed, so
// pointers held by callers remain valid (IsDeleted tells).
//
// Selection and highlight, per object and per component (ON_COMPONENT_INDEX):
// Select/IsSelected, SelectSubObject/IsSubObjectSelected/GetSelectedSubObjects,
// Highlight/IsHighlighted, HighlightSubObject/IsSubObjectHighlighted/
// GetHighlightedSubObjects/UnhighlightAllSubObjects. A component must exist
// in the geometry: brep vertex, edge, face, trim, loop of a B-rep, segment of
// a poly curve, vertex or face of a mesh.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/document/rhinoSdkObjectAttributes.h"
#include "platform/host/geometry/opennurbs_geometry.h"
#include "platform/host/geometry/opennurbs_userdata.h"
#include "platform/host/mesh/opennurbs_mesh.h"

class CRhinoDoc;
namespace zh {
int CreateMissingRenderMeshes(CRhinoDoc& doc);
}  // namespace zh
class ON_Brep;
class ON_Mesh;

class CRhinoObject : public ON_Object {
public:
    // An object outside any document, owning a copy of the geometry (null
    // geometry gives an object that no document accepts). Attributes default
    // when null.
    explicit CRhinoObject(const ON_Geometry* geometry, const ON_3dmObjectAttributes* attributes = nullptr);
    CRhinoObject(const CRhinoObject&) = delete;
    CRhinoObject& operator=(const CRhinoObject&) = delete;
    ~CRhinoObject() override;

    // The object type bits: point 1, point cloud 2, curve 4, surface 8,
    // B-rep 0x10, mesh 0x20, SubD 0x40000, extrusion 0x40000000 (taken from
    // the geometry; 0 without geometry).
    ON::object_type ObjectType() const override;

    const ON_UUID& ModelObjectId() const { return m_id; }
    unsigned int RuntimeSerialNumber() const { return m_serial; }
    // The live object with that id in the document with that serial; null for
    // deleted objects, unknown ids or documents.
    static const CRhinoObject* FromId(unsigned int rhino_doc_sn, const ON_UUID& id);
    // The serial the next object added to any document will get.
    static unsigned int NextRuntimeObjectSerialNumber();

    const ON_Geometry* Geometry() const { return m_geometry.get(); }
    const CRhinoObjectAttributes& Attributes() const { return m_attributes; }
    CRhinoDoc* Document() const { return m_doc; }
    bool IsDeleted() const { return m_deleted; }
    bool IsReference() const { return m_reference; }

    // Visible: not deleted, the attributes' visible flag set, mode not hidden,
    // and the object's layer and all its parent layers visible.
    bool IsVisible() const;
    bool IsHidden() const { return !m_attributes.IsVisible() || m_attributes.Mode() == ON::hidden_object; }
    bool IsLocked() const { return m_attributes.Mode() == ON::locked_object; }
    bool IsNormal() const { return !IsHidden() && !IsLocked(); }

    // Selectable: in a document, not deleted, visible and not locked.
    bool IsSelectable(bool bIgnoreSelectionState = false, bool bIgnoreGripsState = false,
                      bool bIgnoreLayerLocking = false, bool bIgnoreLayerVisibility = false) const;
    // Selects (persistently by default) or deselects the whole object. Answers
    // the selection state afterwards: 0 not selected (also when not
    // selectable), 1 selected, 2 selected persistently. With bSynchHighlight
    // the object highlight follows the selection. Selecting an object of a
    // document tells the watchers (OnSelectObject).
    int Select(bool bSelect = true, bool bSynchHighlight = true, bool bPersistentSelect = true,
               bool bIgnoreGripsState = false, bool bIgnoreLayerLocking = false,
               bool bIgnoreLayerVisibility = false) const;
    // 0 not selected, 1 selected, 2 selected persistently; with
    // bCheckSubObjects, 3 when only components are selected.
    int IsSelected(bool bCheckSubObjects = false) const;
    // Answers as Select; refused (0) for a component the geometry lacks.
    int SelectSubObject(const ON_COMPONENT_INDEX& component_index, bool bSelect = true, bool bSynchHighlight = true,
                        bool bPersistentSelect = false) const;
    bool IsSubObjectSelected(ON_COMPONENT_INDEX component_index) const;
    int GetSelectedSubObjects(ON_SimpleArray<ON_COMPONENT_INDEX>& components) const;

    // True when the object's highlight is as asked afterwards.
    bool Highlight(bool bHighlight = true) const;
    // 0 none, 1 the object, 2 only components highlighted (with bCheckSubObjects).
    int IsHighlighted(bool bCheckSubObjects = false) const;
    // False for a component the geometry lacks.
    bool HighlightSubObject(ON_COMPONENT_INDEX component_index, bool bHighlight = true) const;
    bool IsSubObjectHighlighted(ON_COMPONENT_INDEX component_index) const;
    int GetHighlightedSubObjects(ON_SimpleArray<ON_COMPONENT_INDEX>& components) const;
    // Answers how many component highlights were removed.
    int UnhighlightAllSubObjects() const;

    // Whether the component exists in the geometry.
    bool HasComponent(const ON_COMPONENT_INDEX& component_index) const;

    // Whether the visual analysis mode with that id is on for the object
    // (switched by zh::SetObjectAnalysisMode; off for a new object).
    bool InAnalysisMode(const ON_UUID& analysis_mode_id) const;
    // The settings the object's render meshes are made with: the defaults
    // of ON_MeshParameters until set.
    ON_MeshParameters GetRenderMeshParameters() const { return m_render_mesh_parameters; }
    void SetRenderMeshParameters(const ON_MeshParameters& mp) { m_render_mesh_parameters = mp; }
    // Builds the object's meshes of that type (render or analysis) with mp:
    // a brep gets one mesh per face in face order (zh::MeshBrepFaces), made
    // here and serially, replacing those it had; other objects get none.
    // When the tessellation fails the object keeps the meshes it had. Answers
    // how many the object has; the request is recorded (zh::ObjectMeshRequests).
    int CreateMeshes(ON::mesh_type mesh_type, const ON_MeshParameters& mp, bool bIgnoreCustom = false);
    // How many meshes of that type the object has: those CreateMeshes built or
    // zh::SetObjectMeshes gave, none otherwise.
    int MeshCount(ON::mesh_type mesh_type, const ON_MeshParameters* mp = nullptr) const;
    // The object's meshes of that type (render or analysis), one per face in
    // face order; answers their count. The object keeps them.
    int GetMeshes(ON::mesh_type mesh_type, ON_SimpleArray<const ON_Mesh*>& meshes) const;
    // The same, appending to face_indices the face index of each mesh.
    int GetMeshes(ON::mesh_type mesh_type, ON_SimpleArray<const ON_Mesh*>& meshes,
                  ON_SimpleArray<int>& face_indices) const;

    // A transform the frame draws the object under (the geometry is not
    // changed) until it is deleted.
    bool SetDynamicTransform(const ON_Xform& xform) const;
    bool DeleteDynamicTransform() const;
    // False (xform untouched) without one.
    bool GetDynamicTransform(ON_Xform& xform) const;

private:
    friend class CRhinoDoc;
    friend struct DocUndo;
    friend struct ObjectAccess;
    friend struct DocumentFileAccess;
    friend int zh::CreateMissingRenderMeshes(CRhinoDoc& doc);
    // Replaces the meshes of that type by made (taking them) when ok; otherwise
    // deletes made and keeps what the object had. Answers the mesh count.
    int KeepMeshes(ON::mesh_type mesh_type, bool ok, ON_SimpleArray<ON_Mesh*>& made);
    void ClearSelectionAndHighlight() const;
    int SelectState(bool bSelect, bool bSynchHighlight, bool bPersistentSelect) const;

    // What nearly every question about an object reads (its serial number,
    // document, table slot, state and id) lies in its first line, beside the
    // geometry: a large model's objects are cold, and each further line read
    // is a further miss to memory.
    std::unique_ptr<ON_Geometry> m_geometry;
    unsigned int m_serial = 0;
    // Selection and highlight change through const calls, as the host allows.
    mutable int m_selected = 0;
    CRhinoDoc* m_doc = nullptr;
    // Where the document's table last numbered this object; the document
    // checks it against the table before trusting it.
    mutable size_t m_table_slot = 0;
    bool m_deleted = false;
    bool m_reference = false;
    mutable bool m_highlighted = false;
    ON_UUID m_id;
    CRhinoObjectAttributes m_attributes;
    mutable std::vector<ON_COMPONENT_INDEX> m_selectedComponents;
    mutable std::vector<ON_COMPONENT_INDEX> m_highlightedComponents;
    mutable std::vector<ON_UUID> m_analysis_modes;
    mutable std::unique_ptr<ON_Xform> m_dynamic_xform;
    ON_MeshParameters m_render_mesh_parameters;
    std::vector<ON::mesh_type> m_mesh_requests;
    std::vector<std::shared_ptr<const ON_Mesh>> m_render_meshes;
    std::vector<std::shared_ptr<const ON_Mesh>> m_analysis_meshes;
};

namespace zh {

// Switches a visual analysis mode on or off for the object (what the host's
// analysis commands do); false for a nil id.
bool SetObjectAnalysisMode(const CRhinoObject& object, const ON_UUID& analysis_mode_id, bool bEnable);
// The mesh types asked of CreateMeshes, in order.
const std::vector<ON::mesh_type>& ObjectMeshRequests(const CRhinoObject& object);
// Gives the object its render (ON::render_mesh) or analysis
// (ON::analysis_mesh) meshes, replacing those it had, until tessellation
// makes them; false for another type.
bool SetObjectMeshes(const CRhinoObject& object, ON::mesh_type mesh_type, std::vector<ON_Mesh> meshes);
// Whether a view of doc that is not hidden shows a shaded display mode.
bool DocumentHasShadedView(const CRhinoDoc& doc);
// Gives every visible brep object of doc that has no render meshes its render
// meshes, made with the object's render-mesh parameters as CreateMeshes makes
// them, except that a relative (or the default) sag is taken against the size
// of the model (the box of its visible breps), not of each brep; the breps are
// meshed on RenderMeshThreadCount() threads, with the same meshes whatever the
// count. Only when a view of doc shows a shaded mode; hidden objects get none. Answers how many
// objects got meshes. The document calls it when a file has been read and when a
// view switches to a shaded mode, so shaded views never tessellate while drawing.
int CreateMissingRenderMeshes(CRhinoDoc& doc);
// How many threads CreateMissingRenderMeshes meshes with: n > 0 that many,
// 0 (the default) one per processor the process may run on.
void SetRenderMeshThreadCount(int n);
int RenderMeshThreadCount();

}  // namespace zh

// A reference to a document object, held by its document serial and model
// id, so a reference taken before a replacement reaches the new object. A
// reference made from a deleted object refers to nothing. An optional
// component.
class CRhinoObjRef {
public:
    CRhinoObjRef() = default;
    explicit CRhinoObjRef(const CRhinoObject* object);
    CRhinoObjRef(const CRhinoObject* object, const ON_COMPONENT_INDEX& component_index);

    // The live object the reference names (the replacement after a replace);
    // null when it was deleted or never set.
    const CRhinoObject* Object() const;
    const ON_UUID& ObjectUuid() const { return m_id; }
    unsigned int DocumentRuntimeSerialNumber() const { return m_doc_sn; }
    ON_COMPONENT_INDEX GeometryComponentIndex() const { return m_ci; }

    const ON_Geometry* Geometry() const;
    const ON_Brep* Brep() const;
    const ON_Curve* Curve() const;
    const ON_Surface* Surface() const;
    const ON_Mesh* Mesh() const;
    const ON_Point* Point() const;

    // Where on the object it was picked, when the getter that made the
    // reference knew the pick point: on a surface (a face, a surface object
    // or a one-face B-rep) its (u, v); on a curve (an edge, or a curve object)
    // its t. False when no parameter of that kind was given (the arguments
    // are left as they are).
    bool SurfaceParameter(double* u, double* v) const;
    bool CurveParameter(double* t) const;
    // Set by the getters: the parameters of the pick point's nearest point on
    // the reference's geometry; a reference has one kind or none.
    void SetPickPointParameters(const ON_3dPoint& point);

private:
    enum class PickParameter { None, Curve, Surface };
    PickParameter m_parameter_kind = PickParameter::None;
    double m_parameters[2] = {0.0, 0.0};
    unsigned int m_doc_sn = 0;
    ON_UUID m_id;
    // An object outside any document is referred to by pointer.
    const CRhinoObject* m_free_object = nullptr;
    ON_COMPONENT_INDEX m_ci;
};
