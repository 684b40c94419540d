// References to objects of the host document.
//
// A HevKrFeatureInfo is the framework's handle on one host object, or on one
// component of it (a face, edge, vertex or trim of a B-rep, a segment of a
// poly curve). Every answer is computed by its implementation
// HevKrFeatureInfoImpl, which holds the host object, a not-owning holder over
// the object's geometry and the component index.
//
// A reference whose component index names nothing on its object (an index out
// of range, or a component type the object's geometry does not have) is not
// valid and gives no topology.
//
// Picking along a ray: the probe segments reach at least as far as the
// object's bounding box (and never fall short of 100 model units along edges
// and curves, 10 into faces), so objects far from the ray's origin are picked
// as well as near ones.
//
// Identity is the host object's runtime serial number plus the component
// index: a reference keeps the object it was given for its whole life and does
// not follow a replacement of the object by the host (the replaced object is
// deleted, a new one carries the model id). A reference to a deleted object
// stays usable: IsDeleted answers true, identity still works, and its topology
// is empty. A reference to an object that was never added to a document
// (runtime serial number 0) gives no topology either. DeleteObject is the one
// operation that empties a reference.
//
// The handle copies never share: the copy constructor and operator= copy the
// implementation's contents. Handles made from one implementation pointer (or
// through GetImpl) share it and see each other's changes.
//
// User-interface thread only; the cached answers are written without locks.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrObjectStatus.h"
#include "platform/host/base/opennurbs_bounding_box.h"
#include "platform/host/base/opennurbs_component_index.h"
#include "platform/host/base/opennurbs_point.h"
#include "topology/HevKrONObjectHolder.h"

#include <vector>

class CRhinoObject;
class CRhinoDoc;
class ON_Brep;
class ON_Curve;
class ON_Object;
class HevKrBRepAccess;
class HevKrTopObject;
class HevKrTopCell;
class HevKrPartDocument;
class HevKrPartDocumentImpl;
class Krx3DAxis;
class Krx3DLine;
class Krx3DPoint;
class KrxMatPlane;

class HevKrFeatureInfo;

// Display name of a reference: the text, followed by "/" and the component
// number when the flag is set.
struct HevKrFeatureInfoName {
    HevKrWString text;
    int componentNumber = 0;
    bool hasComponentNumber = false;
};

class HevKrFeatureInfoImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrFeatureInfoImpl, HevKrBaseUnknown)

    HevKrFeatureInfoImpl();
    HevKrFeatureInfoImpl(const HevKrFeatureInfoImpl& other);
    ~HevKrFeatureInfoImpl() override;

    // Copies object, holder (shared), component index and cached answers, then
    // marks the cached answers not computed.
    virtual HevKrFeatureInfoImpl& operator=(const HevKrFeatureInfoImpl& other);
    // Equal when neither holds an object; unequal when only one does; else
    // equal when the runtime serial numbers and component indices are equal.
    virtual bool operator==(const HevKrFeatureInfoImpl& other) const;
    bool operator!=(const HevKrFeatureInfoImpl& other) const { return !(*this == other); }

    // ---- what is referenced

    // Refers to the object (null empties the reference) through a new
    // not-owning holder over its geometry; copies the component index when
    // one is given (else keeps it) and marks the cached answers not computed.
    void SetObject(const CRhinoObject* object, const ON_COMPONENT_INDEX* componentIndex = nullptr);
    // Walked by the feature tree's relations: a change of the object or the
    // component is then counted as an edit (HevKrEditCounter).
    void SetWatched() const { m_watched = true; }
    // SetObject on a reference nobody else holds yet (just made): not an
    // edit of anything the feature tree is derived from.
    void InitObject(const CRhinoObject* object, const ON_COMPONENT_INDEX* componentIndex = nullptr);
    // Takes the other's object and holder; keeps the own component index and
    // marks the cached answers not computed.
    void SetObjectFrom(const HevKrFeatureInfoImpl& other);
    // Copies the value; the cached answers stay.
    void SetComponentIndex(const ON_COMPONENT_INDEX& componentIndex);
    const ON_COMPONENT_INDEX& GetComponentIndex() const { return m_componentIndex; }
    const CRhinoObject* GetObject() const { return m_object; }
    // The object's geometry under the shared holder (empty without object).
    const GeometryRef<ON_Object>& GetGeometryRef() const { return m_geometry; }
    // Empties object and holder; the component index stays.
    void ClearObject();

    // ---- queries (see HevKrFeatureInfo)

    bool HasObject() const { return m_object != nullptr; }
    // Whether the component index is unset or names an existing component of
    // the object's geometry (false without object).
    bool HasValidComponent() const;
    bool IsDeleted() const;
    int GetObjectType();
    int GetElementCode();
    bool IsNurbs();
    bool IsTrim();
    bool IsInactive() const { return false; }
    bool IsVisible();
    bool IsNotHidden();
    int GetRuntimeSerialNumber() const;
    int GetComponentNumber() const;
    int GetLayerIndex() const;
    HevKrFeatureInfoName GetDisplayName() const;
    bool IsPlane() const;
    bool IsPoint() const;
    bool IsMesh() const;
    bool GetLine(Krx3DLine& line) const;
    bool GetPlane(KrxMatPlane& plane) const;
    bool GetPoint(Krx3DPoint& point) const;
    bool Refresh();
    // For a mesh object: per face its corner count (3 or 4) followed by that
    // many vertex numbers counted from 1, appended to faceData; every vertex
    // appended to vertices; the two counts set. False, nothing appended, for
    // other objects and for a mesh whose faces name vertices it does not have.
    bool GetMeshData(int& faceCount, std::vector<int>& faceData, int& vertexCount,
                     std::vector<Krx3DPoint>& vertices) const;
    // The representative middle point of the reference's topology; the point
    // is left unchanged (false) when no topology is made.
    bool GetMidPoint(Krx3DPoint& point) const;
    // A new part document implementation over the object's host document;
    // null without object or document.
    HevKrRefPtr<HevKrPartDocumentImpl> GetPartDocumentImpl() const;

    // Topology of the reference: the whole object or the component made into
    // a body of its own. Null without object, for a deleted object, for one
    // not in a document, or when the geometry fits no conversion.
    HevKrRefPtr<HevKrTopObject> GetTopObject() const;
    // The vertex, edge or face handle of a referenced B-rep vertex, edge,
    // trim or face; null otherwise.
    HevKrRefPtr<HevKrTopCell> MakeTopComponent() const;
    // One new reference per face of a B-rep object, per segment of a poly
    // curve object, each sharing the object; nothing for other objects and
    // for a reference that already names a component.
    void GetSubInfos(std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>>& out) const;

    // ---- picking along a ray (origin and direction of the ray)

    // One point where the ray meets the object: for a B-rep through its edges
    // (when asked, tolerance x 100) and else by projection (plain tolerance);
    // for a curve the curve point nearest to the ray (tolerance x 100). False
    // without object, for other geometry, for non-finite input and without hit.
    bool PickPoint(const Krx3DLine& ray, Krx3DPoint& point, bool throughEdges, double tolerance) const;
    // All such points, appended.
    bool PickPoints(const Krx3DLine& ray, std::vector<Krx3DPoint>& points, bool throughEdges,
                    double tolerance) const;
    // The segment from origin to origin + length x direction and its closest
    // approach to the curve: success when the distance is below the tolerance;
    // hit is the curve point (on its face for a trim).
    static bool PickCurve(const ON_Curve* curve, const ON_3dPoint& origin, const ON_3dVector& direction,
                          double length, double tolerance, ON_3dPoint& hit, double& distance);
    // The edge nearest to the segment (within the tolerance) chooses the faces
    // of its trims; each face gives the point of the face segment (length
    // faceLength) on the trimmed face farthest along it. Hits appended in the
    // order of the edge's trims; false when no face gave one.
    static bool PickBrepThroughEdges(const ON_Brep* brep, const ON_3dPoint& origin, const ON_3dVector& direction,
                                     double edgeLength, double faceLength, double tolerance,
                                     std::vector<ON_3dPoint>& hits);
    // The host's projection of the origin along the direction onto the B-rep;
    // every hit appended; false without hit.
    static bool PickBrepByProjection(const ON_Brep* brep, const ON_3dPoint& origin, const ON_3dVector& direction,
                                     double tolerance, std::vector<ON_3dPoint>& hits);
    // The length a probe segment from origin needs to reach every point of
    // the box, never less than the minimum (the minimum for an invalid box).
    static double PickReach(const ON_BoundingBox& box, const ON_3dPoint& origin, double minimum);

    // ---- changes through the host document

    void SetVisible(bool visible);
    void SetAttributeVisible(bool visible);
    bool SetName(const HevKrWString& name);
    bool SetLayerIndex(int layerIndex);
    // Shows the object, deletes it quietly from its document and empties the
    // reference; nothing without object or document. When the host refuses
    // (a locked object) the reference keeps the object.
    void DeleteObject();

    // ---- highlight in the host

    // The object's highlight state.
    void SetHighlight(bool state);
    // The highlight state of the referenced component (nothing for a
    // whole-object reference).
    void SetComponentHighlight(bool state);
    void RemoveComponentHighlight();
    void RemoveHighlight();

    // ---- status marks on the host object

    void RemoveFeatureStatus();
    void RemoveWorkingObjectStatus();
    void SetCreationMode(int mode);
    void SetFeatureStatus(int status);
    void SetUpstreamState(int state);
    void SetHiddenBySystem(bool hidden);
    void SetFeatureStatusData(const HevKrFeatureStatusData& data);
    bool IsHiddenBySystem() const;
    bool IsUpdateAlert() const;
    void SetUpdateAlert(bool raise);
    void SetSelectionMark(bool selected, int value);
    // Marks this reference's component (component true) or the whole object
    // in the object's selection record, attaching one when there is none.
    void MarkComponentSelection(int state, bool component, int value);
    // Removes this reference's component from the record's list.
    void UnmarkComponentSelection();
    void ClearWholeObjectSelection();
    bool IsSelectionMarked() const;
    void SetWorkingObject(bool flag);
    bool IsWorkingObject() const;

private:
    // Bumps the edit counter when the object or component index would change.
    void NoteReferenceEdit(const CRhinoObject* object, const ON_COMPONENT_INDEX& componentIndex) const;
    void CopyFrom(const HevKrFeatureInfoImpl& other);
    mutable bool m_watched = false;
    // Hits of the ray on the object in the order the pick found them, with a
    // flag telling whether they came from the projection.
    bool CollectPicks(const Krx3DLine& ray, bool throughEdges, double tolerance, std::vector<ON_3dPoint>& hits,
                      bool& byProjection, ON_3dPoint& origin) const;
    void MarkNotComputed();
    void ReadVisibility();
    ON_Object* HostObjectForStatus() const;

    const CRhinoObject* m_object = nullptr;
    GeometryRef<ON_Object> m_geometry;
    ON_COMPONENT_INDEX m_componentIndex;
    bool m_visible = true;
    bool m_inactive = false;
    int m_elementCode = 0;
    bool m_nurbs = false;
    bool m_nurbsComputed = false;
    bool m_visibleComputed = false;
    bool m_inactiveComputed = false;
    bool m_codeComputed = false;
    bool m_kindComputed = false;
    bool m_isTrim = false;
    int m_kind = -1;
};

class HevKrFeatureInfo : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrFeatureInfo, HevKrBaseUnknown)

    // A new empty implementation.
    HevKrFeatureInfo();
    // An independent copy of the other's implementation (none when it has none).
    HevKrFeatureInfo(const HevKrFeatureInfo& other);
    // References the implementation (null allowed).
    explicit HevKrFeatureInfo(HevKrFeatureInfoImpl* impl);
    explicit HevKrFeatureInfo(const HevKrRefPtr<HevKrFeatureInfoImpl>& impl);
    ~HevKrFeatureInfo() override;

    // Copies the other's implementation into this one's; needs an
    // implementation on both sides (nothing happens otherwise).
    virtual HevKrFeatureInfo& operator=(const HevKrFeatureInfo& other);
    virtual bool operator==(const HevKrFeatureInfo& other) const;
    virtual bool operator!=(const HevKrFeatureInfo& other) const;

    // A new reference to the host object, whole (unset component index).
    static HevKrRefPtr<HevKrFeatureInfo> FromObject(const CRhinoObject* object);
    // A new reference to a component of the host object.
    static HevKrRefPtr<HevKrFeatureInfo> FromComponent(const CRhinoObject* object,
                                                       const ON_COMPONENT_INDEX& componentIndex);

    // ---- identity

    // False for null, for a handle without implementation, or when either
    // side holds no object; otherwise implementation equality.
    bool IsSameObject(const HevKrFeatureInfo* other) const;
    bool IsValid() const;
    bool IsDeleted() const;
    void GetImpl(HevKrRefPtr<HevKrFeatureInfoImpl>& cell) const;
    HevKrFeatureInfoImpl* GetImplPtr() const { return m_impl.Get(); }

    // ---- queries

    // 0 point, 1 curve, 2 surface, B-rep, mesh or SubD; -1 without object or
    // for any other host type (computed once).
    int GetObjectType() const;
    // 2 for host type 0x40, 5 for a B-rep object, 0 otherwise (computed once).
    int GetElementCode() const;
    // The name the parameter layer uses for GetElementCode.
    int GetKindCode() const { return GetElementCode(); }
    int GetRuntimeSerialNumber() const;
    int GetRuntimeSerialNumberOrZero() const;
    // The component index's index for a sub-object reference; -1 for a whole
    // object or an empty reference.
    int GetComponentNumber() const;
    int GetComponentIndex() const { return GetComponentNumber(); }
    // The whole component index (unset without implementation).
    ON_COMPONENT_INDEX GetComponentIndexValue() const;
    HevKrFeatureInfoName GetDisplayName() const;
    bool IsPlane() const;
    bool IsPlaneSurface() const { return IsPlane(); }
    bool IsPoint() const;
    bool IsMesh() const;
    bool IsNurbs() const;
    bool IsTrim() const;
    bool IsInactive() const { return false; }
    bool IsVisible() const;
    bool IsNotHidden() const;
    int GetLayerIndex() const;
    bool GetLine(Krx3DLine& line) const;
    bool GetPlane(KrxMatPlane& plane) const;
    bool GetPoint(Krx3DPoint& point) const;
    // The host object (null without one).
    const CRhinoObject* GetObject() const;
    // A new part document for the object's host document; without object or
    // document the part document has no implementation.
    void GetPartDocument(HevKrRefPtr<HevKrPartDocument>& cell) const;
    // The type name of the feature whose result this object is (the first
    // such feature of the feature manager); empty when there is none.
    HevKrWString GetText() const;
    // Clears the list; then, when a feature has this object as its result,
    // appends those of its input references whose GetObjectType is the kind.
    void GetFeatureInputsOfKind(int kind, std::vector<HevKrRefPtr<HevKrFeatureInfo>>& out) const;

    // ---- topology

    HevKrRefPtr<HevKrTopObject> GetTopObject() const;
    // Stores the topology into the cell; the cell keeps its content when
    // nothing is made. Answers whether something was made.
    bool MakeTopObject(HevKrRefPtr<HevKrTopObject>& cell) const;
    bool MakeTopComponent(HevKrRefPtr<HevKrTopCell>& cell) const;
    bool MakeTopCell(HevKrRefPtr<HevKrTopCell>& cell) const { return MakeTopComponent(cell); }
    // Clears the list, then one reference per face of a B-rep object (per
    // segment of a poly curve object), each sharing the object.
    void GetSubInfos(std::vector<HevKrRefPtr<HevKrFeatureInfo>>& out) const;
    // Appends (without clearing) one feature-input item per sub-reference:
    // its reference shares this handle's implementation, its replacement is
    // the sub-reference, and its topology is restored.
    void GetSubAccesses(std::vector<HevKrRefPtr<HevKrBRepAccess>>& out) const;
    // The representative middle point of the topology; unchanged (false)
    // when none is made.
    bool GetMidPoint(Krx3DPoint& point) const;
    // Mesh objects only; see HevKrFeatureInfoImpl::GetMeshData.
    bool GetMeshData(int& faceCount, std::vector<int>& faceData, int& vertexCount,
                     std::vector<Krx3DPoint>& vertices) const;

    // ---- picking along a ray

    bool PickPoint(const Krx3DLine& ray, Krx3DPoint& point, bool throughEdges, double tolerance) const;
    bool PickPoints(const Krx3DLine& ray, std::vector<Krx3DPoint>& points, bool throughEdges,
                    double tolerance) const;

    // ---- changes to the host object

    void DeleteObject();
    void SetVisible(bool visible);
    void SetAttributeVisible(bool visible);
    void SetName(const HevKrWString& name);
    bool SetLayerIndex(int layerIndex);
    // Copies the other's component index; the cached answers stay.
    void CopyComponentIndex(const HevKrFeatureInfo* other);
    bool Refresh();

    // ---- status marks of the object

    void RemoveFeatureStatus();
    void RemoveWorkingObjectStatus();
    void SetCreationMode(int mode);
    void SetFeatureStatus(int status);
    void SetUpstreamState(int state);
    void SetHiddenBySystem(bool hidden);
    // The hidden-by-feature mark under the name the parameter layer uses.
    void SetFeatureHidden(bool hidden) { SetHiddenBySystem(hidden); }
    void SetFeatureStatusData(const HevKrFeatureStatusData& data);
    bool IsHiddenBySystem() const;
    bool IsUpdateAlert() const;
    void SetUpdateAlert(bool raise);
    void SetSelectionMark(bool selected, int value);
    void MarkComponentSelection(int state, bool component, int value);
    void UnmarkComponentSelection();
    void ClearWholeObjectSelection();
    bool IsSelectionMarked() const;
    void SetWorkingObject(bool flag);
    bool IsWorkingObject() const;

    // ---- answers for host elements this host does not have

    bool GetStateFlag() const { return false; }
    bool IsReadOnly() const { return false; }
    bool IsSubObject() const { return false; }
    HevKrWString GetName() const { return HevKrWString(); }
    bool GetAxis(Krx3DAxis&) const { return false; }
    void GetHostTypeName(HevKrWString& name) const { name = HevKrWString(); }
    // The references of the host's selection: none in this system.
    static void CollectInfos(std::vector<HevKrRefPtr<HevKrFeatureInfo>>&, bool /*expand*/, int /*selector*/) {}
    // Linked elements: none in this system.
    void GetLinkedInfos(std::vector<HevKrRefPtr<HevKrFeatureInfo>>&, int /*mode*/, bool /*expand*/,
                        int /*selector*/) const {}
    // Clears the list: this host has no further elements of an object.
    void GetElements(std::vector<HevKrRefPtr<HevKrFeatureInfo>>& elements) const { elements.clear(); }
    void GetElementName(const HevKrFeatureInfo* /*element*/, HevKrString& /*name*/) const {}
    // The objects a feature result was made from, by kind: this host keeps
    // none, so a result has no input objects and is never excluded.
    bool HasInputObjects() const { return false; }
    bool HasNoInputObjects() const { return true; }
    void GetInputObjects(int /*kind*/, std::vector<HevKrRefPtr<HevKrFeatureInfo>>& objects) const { objects.clear(); }
    bool IsExcluded() const { return false; }
    void GetHostAttributes(HevKrString& /*text*/) const {}
    // A new handle without implementation: objects have no parent element.
    void GetParentInfo(HevKrRefPtr<HevKrFeatureInfo>& cell) const;
    // False; the cell gets a new handle without implementation.
    bool GetOwnerInfo(HevKrRefPtr<HevKrFeatureInfo>& cell) const;
    bool HasOwner() const { return false; }
    bool IsOutOfDate() const { return false; }
    bool IsFeatureElement() const { return false; }
    bool IsSupported() const { return true; }
    bool HasQuickAnalysis() const { return false; }
    int GetQuickAnalysisType() const { return -1; }
    int GetQuickAnalysisFlags() const { return 0; }
    bool SetQuickAnalysis(int /*type*/) { return false; }

private:
    HevKrRefPtr<HevKrFeatureInfoImpl> m_impl;
};
