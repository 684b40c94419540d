// Stands in for the host SDK: CRhinoObject and CRhinoObjRef.
#include "platform/host/document/rhinoSdkObject.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/document/zh_document_internal.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

// The one counter behind TakeObjectSerial and NextRuntimeObjectSerialNumber. Serials start at 1.
unsigned int& NextObjectSerial()
{
    static unsigned int next = 1;
    return next;
}

void Remove(std::vector<ON_COMPONENT_INDEX>& list, const ON_COMPONENT_INDEX& ci)
{
    list.erase(std::remove(list.begin(), list.end(), ci), list.end());
}

bool Contains(const std::vector<ON_COMPONENT_INDEX>& list, const ON_COMPONENT_INDEX& ci)
{
    return std::find(list.begin(), list.end(), ci) != list.end();
}

// Appends to what the array already holds and answers the number added, not the array's new size.
int CopyOut(const std::vector<ON_COMPONENT_INDEX>& list, ON_SimpleArray<ON_COMPONENT_INDEX>& out)
{
    for (const ON_COMPONENT_INDEX& ci : list) out.Append(ci);
    return static_cast<int>(list.size());
}

}  // namespace

namespace zh {
// Answers the present value and then advances, so the first call gives 1 and the second 2.
unsigned int TakeObjectSerial()
{
    return NextObjectSerial()++;
}
}  // namespace zh

// The object owns a duplicate of the geometry; the caller keeps its own. The id is newly made,
// whatever the attributes hold.
CRhinoObject::CRhinoObject(const ON_Geometry* geometry, const ON_3dmObjectAttributes* attributes)
    : m_id(ON_CreateId())
{
    if (geometry) {
        ON_Object* copy = geometry->Duplicate();
        ON_Geometry* g = ON_Geometry::Cast(copy);
        if (g) {
            m_geometry.reset(g);
        } else {
            // The duplicate is not geometry, so it is freed and the object stays without any.
            delete copy;
        }
    }
    if (attributes) m_attributes = *attributes;
}

CRhinoObject::~CRhinoObject() = default;

ON::object_type CRhinoObject::ObjectType() const
{
    if (!m_geometry) return ON::unknown_object_type;
    // Asked by class before the geometry's own answer, so whatever casts to ON_Brep is reported as
    // a brep.
    if (ON_Brep::Cast(m_geometry.get())) return ON::brep_object;
    return m_geometry->ObjectType();
}

const CRhinoObject* CRhinoObject::FromId(unsigned int rhino_doc_sn, const ON_UUID& id)
{
    const CRhinoDoc* doc = CRhinoDoc::FromRuntimeSerialNumber(rhino_doc_sn);
    return doc ? doc->FindLive(id) : nullptr;
}

// Only looks: two calls in a row give the same number unless TakeObjectSerial runs between them.
unsigned int CRhinoObject::NextRuntimeObjectSerialNumber()
{
    return NextObjectSerial();
}

bool CRhinoObject::IsVisible() const
{
    if (m_deleted || IsHidden()) return false;
    // An object outside a document has no layers to ask, so its own state decides.
    if (!m_doc) return true;
    return m_doc->LayerTable().IsLayerChainVisible(m_attributes.m_layer_index);
}

// The four filter arguments are ignored. An object outside a document cannot be selected, even
// though IsVisible may answer true for it.
bool CRhinoObject::IsSelectable(bool, bool, bool, bool) const
{
    return m_doc && !m_deleted && IsVisible() && !IsLocked();
}

// Watchers hear only of a successful selection, after the state has changed. Unselecting and a
// refused selection both answer 0 and pass in silence.
int CRhinoObject::Select(bool bSelect, bool bSynchHighlight, bool bPersistentSelect, bool, bool, bool) const
{
    const int result = SelectState(bSelect, bSynchHighlight, bPersistentSelect);
    if (result > 0 && m_doc) {
        CRhinoDoc& doc = *m_doc;
        zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnSelectObject(doc, *this); });
    }
    return result;
}

// Answers 0 for unselected or refused, 1 for selected and 2 for persistently selected. Unselecting
// comes before the IsSelectable test, so an object that was locked or hidden while selected can
// still be cleared.
int CRhinoObject::SelectState(bool bSelect, bool bSynchHighlight, bool bPersistentSelect) const
{
    if (!bSelect) {
        m_selected = 0;
        if (bSynchHighlight) {
            m_highlighted = false;
            // The selected components were highlighted with their selection:
            // unselected with it, they lose that highlight too.
            for (const ON_COMPONENT_INDEX& ci : m_selectedComponents) Remove(m_highlightedComponents, ci);
        }
        // Cleared only after the loop above has read it. With components A and B highlighted but
        // only A selected, A loses its highlight and B keeps it.
        m_selectedComponents.clear();
        return 0;
    }
    // A refusal leaves the earlier selection state as it was.
    if (!IsSelectable()) return 0;
    m_selected = bPersistentSelect ? 2 : 1;
    if (bSynchHighlight) m_highlighted = true;
    return m_selected;
}

int CRhinoObject::IsSelected(bool bCheckSubObjects) const
{
    // Selection of the whole object wins over its components. The answer 3 means that only
    // components are selected, and is given only when the caller asks for them.
    if (m_selected) return m_selected;
    return bCheckSubObjects && !m_selectedComponents.empty() ? 3 : 0;
}

int CRhinoObject::SelectSubObject(const ON_COMPONENT_INDEX& ci, bool bSelect, bool bSynchHighlight,
                                  bool bPersistentSelect) const
{
    // A component the geometry does not have is refused for unselecting too.
    if (!HasComponent(ci)) return 0;
    if (!bSelect) {
        // Only this component's entry goes; the selection of the whole object is not touched.
        Remove(m_selectedComponents, ci);
        if (bSynchHighlight) Remove(m_highlightedComponents, ci);
        return 0;
    }
    if (!IsSelectable()) return 0;
    // Each component is listed once, so selecting it twice does not raise the count
    // GetSelectedSubObjects answers.
    if (!Contains(m_selectedComponents, ci)) m_selectedComponents.push_back(ci);
    if (bSynchHighlight && !Contains(m_highlightedComponents, ci)) m_highlightedComponents.push_back(ci);
    return bPersistentSelect ? 2 : 1;
}

bool CRhinoObject::IsSubObjectSelected(ON_COMPONENT_INDEX ci) const
{
    return Contains(m_selectedComponents, ci);
}

int CRhinoObject::GetSelectedSubObjects(ON_SimpleArray<ON_COMPONENT_INDEX>& components) const
{
    return CopyOut(m_selectedComponents, components);
}

bool CRhinoObject::Highlight(bool bHighlight) const
{
    m_highlighted = bHighlight;
    return true;
}

// Answers 1 when the whole object is highlighted and 2 when only components are and the caller
// asked for them.
int CRhinoObject::IsHighlighted(bool bCheckSubObjects) const
{
    if (m_highlighted) return 1;
    return bCheckSubObjects && !m_highlightedComponents.empty() ? 2 : 0;
}

bool CRhinoObject::HighlightSubObject(ON_COMPONENT_INDEX ci, bool bHighlight) const
{
    if (!HasComponent(ci)) return false;
    if (bHighlight) {
        if (!Contains(m_highlightedComponents, ci)) m_highlightedComponents.push_back(ci);
    } else {
        Remove(m_highlightedComponents, ci);
    }
    // True means the component exists, even when its highlight was already as asked.
    return true;
}

bool CRhinoObject::IsSubObjectHighlighted(ON_COMPONENT_INDEX ci) const
{
    return Contains(m_highlightedComponents, ci);
}

int CRhinoObject::GetHighlightedSubObjects(ON_SimpleArray<ON_COMPONENT_INDEX>& components) const
{
    return CopyOut(m_highlightedComponents, components);
}

// Answers how many components lost their highlight. The highlight of the whole object stays.
int CRhinoObject::UnhighlightAllSubObjects() const
{
    const int n = static_cast<int>(m_highlightedComponents.size());
    m_highlightedComponents.clear();
    return n;
}

// Guards the component lists: selecting and highlighting accept only what passes here. For a
// polycurve of three segments the indices 0 to 2 pass and 3 fails. Geometry other than breps,
// polycurves and meshes has no components.
bool CRhinoObject::HasComponent(const ON_COMPONENT_INDEX& ci) const
{
    if (!m_geometry || ci.m_index < 0) return false;
    if (const ON_Brep* brep = ON_Brep::Cast(m_geometry.get())) {
        return ci.IsBrepComponentIndex() && brep->BrepComponent(ci) != nullptr;
    }
    if (const ON_PolyCurve* pc = ON_PolyCurve::Cast(m_geometry.get())) {
        return ci.m_type == ON_COMPONENT_INDEX::polycurve_segment && ci.m_index < pc->SegmentCount();
    }
    if (const ON_Mesh* mesh = ON_Mesh::Cast(m_geometry.get())) {
        if (ci.m_type == ON_COMPONENT_INDEX::mesh_vertex) return ci.m_index < mesh->VertexCount();
        if (ci.m_type == ON_COMPONENT_INDEX::mesh_face) return ci.m_index < mesh->FaceCount();
    }
    return false;
}

bool CRhinoObject::InAnalysisMode(const ON_UUID& analysis_mode_id) const
{
    return std::find(m_analysis_modes.begin(), m_analysis_modes.end(), analysis_mode_id) != m_analysis_modes.end();
}

int CRhinoObject::CreateMeshes(ON::mesh_type mesh_type, const ON_MeshParameters& mp, bool)
{
    // Logged before anything is decided, so ObjectMeshRequests also shows requests that produced
    // no mesh.
    m_mesh_requests.push_back(mesh_type);
    auto* list = mesh_type == ON::render_mesh ? &m_render_meshes
                                              : (mesh_type == ON::analysis_mesh ? &m_analysis_meshes : nullptr);
    // Only render and analysis meshes are kept; for another type the count is 0.
    if (!list) return MeshCount(mesh_type);
    // A mesh object is drawn and shaded as its own triangles: one copy of
    // it, with vertex normals where it has none.
    if (const auto* mesh = dynamic_cast<const ON_Mesh*>(m_geometry.get())) {
        ON_SimpleArray<ON_Mesh*> made;
        // Normals are computed on a copy, so the object's own geometry does not change. The copy
        // is passed on as a raw pointer, and KeepMeshes takes it over whether or not the normals
        // succeeded.
        auto* copy = new ON_Mesh(*mesh);
        const bool ok = copy->HasVertexNormals() || copy->ComputeVertexNormals();
        made.Append(copy);
        return KeepMeshes(mesh_type, ok, made);
    }
    const auto* brep = dynamic_cast<const ON_Brep*>(m_geometry.get());
    if (!brep) return MeshCount(mesh_type);
    // Built here, serially, when a caller asks; display only reads what is kept.
    ON_SimpleArray<ON_Mesh*> made;
    const bool ok = zh::MeshBrepFaces(*brep, mp, made);
    return KeepMeshes(mesh_type, ok, made);
}

// Takes ownership of every mesh in made and leaves the array empty, on success and on failure. The
// answer is the count now kept, not a sign of success: an object with 6 meshes whose new
// tessellation failed still answers 6.
int CRhinoObject::KeepMeshes(ON::mesh_type mesh_type, bool ok, ON_SimpleArray<ON_Mesh*>& made)
{
    auto* list = mesh_type == ON::render_mesh ? &m_render_meshes
                                              : (mesh_type == ON::analysis_mesh ? &m_analysis_meshes : nullptr);
    // A failed tessellation leaves the meshes the object had.
    if (!ok || !list) {
        for (int i = 0; i < made.Count(); ++i) delete made[i];
        made.Empty();
        return MeshCount(mesh_type);
    }
    // Dropping the old meshes ends the life of those nobody else shares, and with them the raw
    // pointers GetMeshes gave out.
    list->clear();
    list->reserve(static_cast<std::size_t>(made.Count()));
    for (int i = 0; i < made.Count(); ++i) list->push_back(std::shared_ptr<const ON_Mesh>(made[i]));
    made.Empty();
    return MeshCount(mesh_type);
}

int CRhinoObject::MeshCount(ON::mesh_type mesh_type, const ON_MeshParameters*) const
{
    if (mesh_type == ON::render_mesh) return static_cast<int>(m_render_meshes.size());
    if (mesh_type == ON::analysis_mesh) return static_cast<int>(m_analysis_meshes.size());
    return 0;
}

// Appends borrowed pointers: the object still owns the meshes, and the caller must not delete them
// or use them after they are replaced.
int CRhinoObject::GetMeshes(ON::mesh_type mesh_type, ON_SimpleArray<const ON_Mesh*>& meshes) const
{
    const auto* list = mesh_type == ON::render_mesh ? &m_render_meshes
                                                    : (mesh_type == ON::analysis_mesh ? &m_analysis_meshes : nullptr);
    if (!list) return 0;
    for (const auto& m : *list) meshes.Append(m.get());
    return static_cast<int>(list->size());
}

int CRhinoObject::GetMeshes(ON::mesh_type mesh_type, ON_SimpleArray<const ON_Mesh*>& meshes,
                            ON_SimpleArray<int>& face_indices) const
{
    // The array may already hold meshes from earlier calls, so only those added here are counted.
    // The face indices start again at 0 for each call.
    const int before = meshes.Count();
    const int n = GetMeshes(mesh_type, meshes);
    // One mesh per face in face order: the position is the face index.
    for (int i = 0; i < n; ++i) face_indices.Append(i);
    return meshes.Count() - before;
}

// The free functions in zh reach an object's kept meshes, analysis modes and mesh requests through
// this struct.
struct ObjectAccess {
    static bool SetMeshes(const CRhinoObject& o, ON::mesh_type type, std::vector<ON_Mesh> meshes)
    {
        // The meshes, unlike the selection state, cannot be changed through a const object, so the
        // constness is cast away. The object must not itself have been defined const.
        auto& object = const_cast<CRhinoObject&>(o);
        std::vector<std::shared_ptr<const ON_Mesh>>* list =
            type == ON::render_mesh ? &object.m_render_meshes
                                    : (type == ON::analysis_mesh ? &object.m_analysis_meshes : nullptr);
        if (!list) return false;
        // Replaces the whole list, so an empty vector removes the meshes. No mesh request is
        // logged for this.
        list->clear();
        for (ON_Mesh& m : meshes) list->push_back(std::make_shared<const ON_Mesh>(std::move(m)));
        return true;
    }
    static bool SetAnalysisMode(const CRhinoObject& o, const ON_UUID& id, bool bEnable)
    {
        if (ON_UuidIsNil(id)) return false;
        auto& modes = o.m_analysis_modes;
        auto it = std::find(modes.begin(), modes.end(), id);
        // Each mode id is listed once. Enabling a mode that is on, or disabling one that is off,
        // changes nothing and still succeeds.
        if (bEnable && it == modes.end()) modes.push_back(id);
        if (!bEnable && it != modes.end()) modes.erase(it);
        return true;
    }
    static const std::vector<ON::mesh_type>& MeshRequests(const CRhinoObject& o) { return o.m_mesh_requests; }
};

namespace zh {

bool SetObjectAnalysisMode(const CRhinoObject& object, const ON_UUID& analysis_mode_id, bool bEnable)
{
    return ObjectAccess::SetAnalysisMode(object, analysis_mode_id, bEnable);
}

const std::vector<ON::mesh_type>& ObjectMeshRequests(const CRhinoObject& object)
{
    return ObjectAccess::MeshRequests(object);
}

bool SetObjectMeshes(const CRhinoObject& object, ON::mesh_type mesh_type, std::vector<ON_Mesh> meshes)
{
    return ObjectAccess::SetMeshes(object, mesh_type, std::move(meshes));
}

}  // namespace zh

// Resets whole-object and component state together, without telling the watchers.
void CRhinoObject::ClearSelectionAndHighlight() const
{
    m_selected = 0;
    m_highlighted = false;
    m_selectedComponents.clear();
    m_highlightedComponents.clear();
}

// CRhinoObjRef

CRhinoObjRef::CRhinoObjRef(const CRhinoObject* object) : CRhinoObjRef(object, ON_COMPONENT_INDEX()) {}

CRhinoObjRef::CRhinoObjRef(const CRhinoObject* object, const ON_COMPONENT_INDEX& component_index)
    : m_ci(component_index)
{
    // A deleted object is referred to by nothing: a reference taken from it
    // must not reach the object that replaced it.
    if (!object || object->IsDeleted()) return;
    m_id = object->ModelObjectId();
    // An object in a document is remembered by serial number and id and looked up on each use. One
    // outside a document is held by plain pointer, so it must outlive the reference.
    if (object->Document()) {
        m_doc_sn = object->Document()->RuntimeSerialNumber();
    } else {
        m_free_object = object;
    }
}

// Looked up anew on each call, so the answer follows whichever live object has the id now, and is
// null when none has.
const CRhinoObject* CRhinoObjRef::Object() const
{
    if (m_free_object) return m_free_object;
    return m_doc_sn ? CRhinoObject::FromId(m_doc_sn, m_id) : nullptr;
}

const ON_Geometry* CRhinoObjRef::Geometry() const
{
    const CRhinoObject* o = Object();
    if (!o || !o->Geometry()) return nullptr;
    if (m_ci.IsSet()) {
        // Only breps resolve a component. For a mesh or a polycurve the component index is passed
        // over and the whole geometry is answered.
        if (const ON_Brep* brep = ON_Brep::Cast(o->Geometry())) return brep->BrepComponent(m_ci);
    }
    return o->Geometry();
}

// Gives the whole brep even when the reference names one of its components, where Geometry would
// give the component.
const ON_Brep* CRhinoObjRef::Brep() const
{
    const CRhinoObject* o = Object();
    return o ? ON_Brep::Cast(o->Geometry()) : nullptr;
}

// Goes through Geometry, so a reference to a brep edge answers that edge as a curve, while a
// reference to a whole brep answers null. Surface works in the same way for faces.
const ON_Curve* CRhinoObjRef::Curve() const { return ON_Curve::Cast(Geometry()); }
const ON_Surface* CRhinoObjRef::Surface() const { return ON_Surface::Cast(Geometry()); }

const ON_Mesh* CRhinoObjRef::Mesh() const
{
    const CRhinoObject* o = Object();
    return o ? ON_Mesh::Cast(o->Geometry()) : nullptr;
}

const ON_Point* CRhinoObjRef::Point() const { return ON_Point::Cast(Geometry()); }

// The outputs are left alone on failure, and either pointer may be null. SetPickPointParameters
// must first have found a point on a surface.
bool CRhinoObjRef::SurfaceParameter(double* u, double* v) const
{
    if (m_parameter_kind != PickParameter::Surface) return false;
    if (u) *u = m_parameters[0];
    if (v) *v = m_parameters[1];
    return true;
}

bool CRhinoObjRef::CurveParameter(double* t) const
{
    if (m_parameter_kind != PickParameter::Curve) return false;
    if (t) *t = m_parameters[0];
    return true;
}

void CRhinoObjRef::SetPickPointParameters(const ON_3dPoint& point)
{
    // Reset first, so that a pick that fails below cannot leave the parameters of an earlier one
    // in force.
    m_parameter_kind = PickParameter::None;
    if (!point.IsValid()) return;
    const ON_Geometry* geometry = Geometry();
    if (m_ci.m_type == ON_COMPONENT_INDEX::brep_trim) {
        // A side of an edge: the parameter on the edge.
        const ON_Brep* brep = Brep();
        const ON_BrepTrim* trim = brep ? brep->Trim(m_ci.m_index) : nullptr;
        // The trim is itself a curve, but in the surface's parameter space, where a closest point
        // to a 3D point has no meaning. A trim without an edge, such as a singular one, gives no
        // parameter.
        geometry = trim ? trim->Edge() : nullptr;
    } else if (const ON_Brep* whole = ON_Brep::Cast(geometry)) {
        // A whole brep has a clear surface only when it has one face; a box with six faces gets no
        // parameters.
        geometry = whole->m_F.Count() == 1 ? whole->Face(0) : nullptr;
    }
    if (const ON_Surface* surface = ON_Surface::Cast(geometry)) {
        double u = 0.0, v = 0.0;
        if (surface->GetClosestPoint(point, &u, &v)) {
            // The kind is set only once the closest point is found, so SurfaceParameter and
            // CurveParameter never answer from a failed search.
            m_parameter_kind = PickParameter::Surface;
            m_parameters[0] = u;
            m_parameters[1] = v;
        }
    } else if (const ON_Curve* curve = ON_Curve::Cast(geometry)) {
        double t = 0.0;
        if (curve->GetClosestPoint(point, &t)) {
            m_parameter_kind = PickParameter::Curve;
            m_parameters[0] = t;
        }
    }
}

namespace zh {

bool DocumentHasShadedView(const CRhinoDoc& doc)
{
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    for (int i = 0; i < views.Count(); ++i) {
        // A hidden view does not count, even when its display mode is shaded.
        if (views[i] != nullptr && !views[i]->IsHidden() && views[i]->ActiveViewport().DisplayModeIsShaded()) return true;
    }
    return false;
}

namespace {
// Zero means that no count was set, and RenderMeshThreadCount then works one out.
int g_renderMeshThreads = 0;
}  // namespace

void SetRenderMeshThreadCount(int n) { g_renderMeshThreads = n > 0 ? n : 0; }

int RenderMeshThreadCount()
{
    if (g_renderMeshThreads > 0) return g_renderMeshThreads;
    // The processors this process may run on, not all the machine has: more
    // threads than those only take turns.
    cpu_set_t set;
    CPU_ZERO(&set);
    // A process bound to 4 of 16 processors gets 4. When the call fails, the machine's count is
    // used, and 1 if that is unknown, as hardware_concurrency may answer 0.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const unsigned hw = std::thread::hardware_concurrency();
    return hw > 0 ? static_cast<int>(hw) : 1;
}

// Works in three passes: collect the visible breps without render meshes, tessellate them
// together, then store the results. Answers how many objects got meshes, and 0 at once when no
// view would show them.
int CreateMissingRenderMeshes(CRhinoDoc& doc)
{
    if (!DocumentHasShadedView(doc)) return 0;
    // The model's visible breps set the scale of every render mesh (those that
    // have meshes already count too), so that a small face in a large model gets
    // the few triangles it is seen with.
    std::vector<const ON_Brep*> all;
    // This list, breps and parameters run in parallel, as do meshes and ok later: entry i of each
    // belongs to the same object, so all must grow together.
    std::vector<CRhinoObject*> objects;
    std::vector<const ON_Brep*> breps;
    std::vector<ON_MeshParameters> parameters;
    CRhinoObjectIterator it(doc, CRhinoObjectIterator::normal_or_locked_objects);
    it.EnableVisibleFilter(true);
    for (CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
        if (brep == nullptr) continue;
        // Added before the test for existing meshes. With ten visible breps of which nine are
        // meshed, this list holds ten and the others one.
        all.push_back(brep);
        if (object->MeshCount(ON::render_mesh) > 0) continue;
        objects.push_back(object);
        breps.push_back(brep);
        parameters.push_back(object->GetRenderMeshParameters());
    }
    if (objects.empty()) return 0;
    const double scale = zh::MeshModelScale(all.data(), static_cast<int>(all.size()));
    std::vector<ON_SimpleArray<ON_Mesh*>> meshes;
    std::vector<char> ok;
    // The tessellation is given breps and parameters, not the objects; these are changed only in
    // the loop below, on the calling thread.
    zh::MeshBrepsFaces(breps.data(), parameters.data(), static_cast<int>(breps.size()), scale,
                       RenderMeshThreadCount(), meshes, ok);
    int made = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects[i]->m_mesh_requests.push_back(ON::render_mesh);
        // Called for failed breps too, since KeepMeshes also frees what they left behind. These
        // objects had no render meshes before, so a count above zero means this call made them.
        if (objects[i]->KeepMeshes(ON::render_mesh, ok[i] != 0, meshes[i]) > 0) ++made;
    }
    return made;
}

}  // namespace zh

// Keeps its own copy of the transform in place of an earlier one. The object's geometry is not
// moved.
bool CRhinoObject::SetDynamicTransform(const ON_Xform& xform) const
{
    m_dynamic_xform = std::make_unique<ON_Xform>(xform);
    return true;
}

bool CRhinoObject::DeleteDynamicTransform() const
{
    m_dynamic_xform.reset();
    return true;
}

bool CRhinoObject::GetDynamicTransform(ON_Xform& xform) const
{
    // The caller's transform is left as it was when none is set.
    if (!m_dynamic_xform) return false;
    xform = *m_dynamic_xform;
    return true;
}
