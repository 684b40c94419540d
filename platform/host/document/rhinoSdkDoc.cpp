// Stands in for the host SDK: CRhinoDoc and CRhinoObjectIterator.
#include "platform/host/document/rhinoSdkDoc.h"

#include <algorithm>
#include <cmath>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_internal.h"
#include "platform/host/document/zh_view_backend.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

// Answers a reference, so the constructor's NextDocSerial()++ reads and steps the one shared
// counter. Starting at 1 leaves 0 free to mean "no document", as the iterator's constructor uses
// it.
unsigned int& NextDocSerial()
{
    static unsigned int next = 1;
    return next;
}

std::map<unsigned int, CRhinoDoc*>& Documents()
{
    static std::map<unsigned int, CRhinoDoc*> docs;
    return docs;
}

// Makes the copy that the Add and Replace methods take over. Duplicate answers the general object
// type, so the result is cast back to geometry; what is not geometry is freed here, and Add and
// Replace refuse the null answered instead.
template <class T>
std::unique_ptr<ON_Geometry> Copy(const T& geometry)
{
    ON_Object* dup = geometry.Duplicate();
    ON_Geometry* g = ON_Geometry::Cast(dup);
    if (!g) {
        delete dup;
        return nullptr;
    }
    return std::unique_ptr<ON_Geometry>(g);
}

// Client areas of the four standard views: a 2 x 2 tiling of the main
// window's client area, whose top-left corner is at (100, 80) on the screen.
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;
constexpr int kClientLeft = 100;
constexpr int kClientTop = 80;

// Sets up view `which` (0 to 3, the index into the names). The settings are changed on a copy of
// the viewport and handed back with SetVP at the end, so the view never holds a half-set camera.
void SetUpStandardView(CRhinoView& view, int which)
{
    static const char16_t* const names[4] = {u"Perspective", u"Top", u"Front", u"Right"};
    ON_Viewport vp = view.ActiveViewport().VP();
    ON_3dmConstructionPlane cplane;
    if (which == 0) {
        vp.SetProjection(ON::perspective_view);
        vp.SetCameraLocation(ON_3dPoint(60.0, -80.0, 50.0));
        vp.SetCameraDirection(ON_3dVector(-60.0, 80.0, -50.0));
        vp.SetCameraUp(ON_3dVector(0.0, 0.0, 1.0));
        // 2 wide by 1.5 high is the 4:3 shape of an 800 x 600 view. The 80 x 60 frustum of the
        // parallel views keeps the same ratio; change these together with the view size.
        vp.SetFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 1000.0);
        vp.SetCamera35mmLensLength(50.0);
        cplane.m_plane = ON_Plane::World_xy;
    } else {
        vp.SetProjection(ON::parallel_view);
        vp.SetFrustum(-40.0, 40.0, -30.0, 30.0, 0.1, 1000.0);
        ON_3dVector dir, up;
        ON_Plane plane;
        if (which == 1) {  // Top
            dir = ON_3dVector(0.0, 0.0, -1.0);
            up = ON_3dVector(0.0, 1.0, 0.0);
            plane = ON_Plane::World_xy;
        } else if (which == 2) {  // Front
            dir = ON_3dVector(0.0, 1.0, 0.0);
            up = ON_3dVector(0.0, 0.0, 1.0);
            plane = ON_Plane(ON_3dPoint(0.0, 0.0, 0.0), ON_3dVector(1.0, 0.0, 0.0), ON_3dVector(0.0, 0.0, 1.0));
        } else {  // Right
            dir = ON_3dVector(-1.0, 0.0, 0.0);
            up = ON_3dVector(0.0, 0.0, 1.0);
            plane = ON_Plane(ON_3dPoint(0.0, 0.0, 0.0), ON_3dVector(0.0, 1.0, 0.0), ON_3dVector(0.0, 0.0, 1.0));
        }
        // The camera stands 500 units back from the origin, against its direction: Top looks from
        // (0, 0, 500), Front from (0, -500, 0), Right from (500, 0, 0). With the far distance at
        // 1000 the origin lies about midway in the depth range.
        vp.SetCameraLocation(ON_3dPoint(0.0, 0.0, 0.0) - dir * 500.0);
        vp.SetCameraDirection(dir);
        vp.SetCameraUp(up);
        cplane.m_plane = plane;
    }
    view.ActiveViewport().SetVP(vp);
    view.ActiveViewport().SetConstructionPlane(cplane);
    view.ActiveViewport().SetName(names[which]);
}

void TellAdded(CRhinoDoc& doc, CRhinoObject& o)
{
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnAddObject(doc, o); });
}

// An object that entered the table: recorded, told, the document modified.
CRhinoObject* Added(CRhinoDoc& doc, CRhinoObject* o)
{
    zh::UndoAction a;
    a.kind = zh::UndoAction::add_object;
    a.object = o;
    // Plain adds go to the end of the table; look no further then.
    const auto& table = doc.ObjectTable();
    a.table_position = !table.empty() && table.back() == o
                           ? table.size() - 1
                           : static_cast<size_t>(std::find(table.begin(), table.end(), o) - table.begin());
    // Recorded before the watchers are told, so that whatever a watcher changes in answer to the
    // add is recorded after the add itself.
    DocUndo::Record(doc, std::move(a));
    doc.SetModifiedFlag(true);
    TellAdded(doc, *o);
    return o;
}

}  // namespace

int CRhinoDocProperties::AddNamedConstructionPlane(const ON_3dmConstructionPlane& cplane)
{
    if (!cplane.m_plane.IsValid() || !std::isfinite(cplane.m_grid_spacing))
        return -1;
    m_named_cplanes.push_back(cplane);
    return static_cast<int>(m_named_cplanes.size()) - 1;
}

const ON_3dmConstructionPlane* CRhinoDocProperties::NamedConstructionPlane(int index) const
{
    if (index < 0 || index >= NamedConstructionPlaneCount())
        return nullptr;
    // Points into the vector's own storage: adding or removing a plane can move or destroy the
    // element, so the pointer must not be kept across changes of the list.
    return &m_named_cplanes[static_cast<size_t>(index)];
}

bool CRhinoDocProperties::ModifyNamedConstructionPlane(int index, const ON_3dmConstructionPlane& cplane)
{
    if (index < 0 || index >= NamedConstructionPlaneCount()) return false;
    if (!cplane.m_plane.IsValid() || !std::isfinite(cplane.m_grid_spacing)) return false;
    m_named_cplanes[static_cast<size_t>(index)] = cplane;
    return true;
}

bool CRhinoDocProperties::RemoveNamedConstructionPlane(int index)
{
    if (index < 0 || index >= NamedConstructionPlaneCount())
        return false;
    m_named_cplanes.erase(m_named_cplanes.begin() + index);
    return true;
}

bool CRhinoDocProperties::RenameNamedConstructionPlane(int index, const char16_t* name)
{
    if (!name || index < 0 || index >= NamedConstructionPlaneCount())
        return false;
    m_named_cplanes[static_cast<size_t>(index)].m_name = ON_wString(name);
    return true;
}

bool CRhinoDocProperties::RenameNamedConstructionPlane(int index, const wchar_t* name)
{
    if (!name)
        return false;
    // wchar_t holds whole code points here: encode them as UTF-16.
    std::u16string text;
    for (const wchar_t* c = name; *c; ++c) {
        // A negative wchar_t becomes a huge unsigned value here and so ends as U+FFFD, like any
        // other value above 0x10FFFF.
        const auto cp = static_cast<unsigned long>(*c);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // Splits the 20 bits left after taking off 0x10000 into two halves of 10. U+1F600
            // leaves 0xF600: the high half 0x3D gives 0xD83D, the low half 0x200 gives 0xDE00.
            text.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else if (cp > 0x10FFFF) {
            text.push_back(u'\uFFFD');
        } else {
            text.push_back(static_cast<char16_t>(cp));
        }
    }
    return RenameNamedConstructionPlane(index, text.c_str());
}

CRhinoDoc::CRhinoDoc()
    : m_serial(NextDocSerial()++), m_model_name(u"Untitled"), m_layer_table(*this), m_material_table(*this)
{
    // Entered before the views are built, so the serial already finds this document while they are
    // set up.
    Documents()[m_serial] = this;
    // The standard views start in wireframe, without camera history.
    const ON_UUID& wireframe = zh::DisplayModes::Wireframe();
    // The pause lasts as long as this local object, to the end of the constructor, so it has to
    // stand before the first camera change.
    const zh::CameraHistoryPause setUp;
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the column and the quotient the row: view 3 (Right) starts at 100 +
        // 800 = 900 across and 80 + 600 = 680 down.
        auto view = std::make_unique<CRhinoView>(this, kClientLeft + (i % 2) * kViewWidth,
                                                 kClientTop + (i / 2) * kViewHeight, kViewWidth, kViewHeight);
        SetUpStandardView(*view, i);
        view->ActiveViewport().SetDisplayModeId(wireframe);
        m_views.push_back(std::move(view));
    }
    m_active_view = m_views.front().get();
}

bool CRhinoDoc::SetModelUnitSystem(int unit_system)
{
    if (unit_system < 0 || unit_system > 20) return false;
    m_unit_system = unit_system;
    return true;
}

bool CRhinoDoc::SetModelAbsoluteTolerance(double tolerance)
{
    // Written as a negated "is good" test because every comparison with NaN is false: `tolerance
    // <= 0.0` would let NaN through, this form refuses it.
    if (!(tolerance > 0.0 && std::isfinite(tolerance))) return false;
    m_absolute_tolerance = tolerance;
    return true;
}

bool CRhinoDoc::SetModelAngleToleranceRadians(double tolerance)
{
    if (!(tolerance > 0.0 && std::isfinite(tolerance))) return false;
    m_angle_tolerance = tolerance;
    return true;
}

CRhinoDoc::~CRhinoDoc()
{
    // The body runs before the members are destroyed, so a look-up by serial made while views and
    // objects go away already finds no document.
    Documents().erase(m_serial);
}

CRhinoDoc* CRhinoDoc::FromRuntimeSerialNumber(unsigned int serial)
{
    // Callers that keep a serial instead of a pointer rely on this answer to notice a closed
    // document. Use find, not operator[], which would enter a null document for an unknown serial.
    auto it = Documents().find(serial);
    return it == Documents().end() ? nullptr : it->second;
}

// Tries the remembered slot first, then settles for "not there" without a search where slots are
// exact, and only then searches around the slot. Const, yet it may correct the object's remembered
// slot, which is only a cache.
size_t CRhinoDoc::TablePosition(const CRhinoObject* object) const
{
    if (!object) return m_table.size();
    const size_t n = m_table.size();
    const size_t slot = object->m_table_slot;
    if (slot < n && m_table[slot] == object) return slot;
    if (slot < m_slots_stale_from) {
        // An exact slot that does not hold the object: it is not in the table.
        return n;
    }
    // Each counted change moved an object by at most one place. With slot 50 and 3 changes the
    // object can stand at 47 to 53, so lo is 47 and hi, which is exclusive, 54. The loop skips
    // places below m_slots_stale_from, whose exact slots would have matched already.
    const size_t reach = m_slot_changes;
    const size_t lo = slot > reach ? slot - reach : 0;
    const size_t hi = std::min(n, slot + reach + 1);
    for (size_t i = std::max(lo, m_slots_stale_from); i < hi; ++i) {
        if (m_table[i] == object) {
            object->m_table_slot = i;
            return i;
        }
    }
    return n;
}

// Brings every slot back to exact, which is what allows the change counter, and with it the search
// distance of TablePosition, to return to 0. Places below m_slots_stale_from are right already and
// are left out.
void CRhinoDoc::RenumberTableSlots() const
{
    for (size_t i = m_slots_stale_from; i < m_table.size(); ++i) m_table[i]->m_table_slot = i;
    m_slots_stale_from = m_table.size();
    m_slot_changes = 0;
}

// A position past the end appends. The name count and the object's slot are kept in step here, so
// callers must not change m_table directly without doing the same.
void CRhinoDoc::TableInsertAt(size_t position, CRhinoObject* object)
{
    position = std::min(position, m_table.size());
    m_table.insert(m_table.begin() + static_cast<std::ptrdiff_t>(position), object);
    NameTaken(object);
    object->m_table_slot = position;
    // An append is not counted as a change. The exact range grows only if it reached the old end;
    // otherwise stale slots lie in between and it must stay where it is.
    if (position + 1 == m_table.size()) {
        // Nothing moved: every slot that was exact stays so.
        if (m_slots_stale_from + 1 == m_table.size()) m_slots_stale_from = m_table.size();
        return;
    }
    m_slots_stale_from = std::min(m_slots_stale_from, position);
    ++m_slot_changes;
    // Compares squares to avoid a root. At a size of 100 the tenth change is still tolerated (100
    // > 100 is false) and the eleventh (121) renumbers.
    if (m_slot_changes * m_slot_changes > m_table.size()) RenumberTableSlots();
}

void CRhinoDoc::TableEraseAt(size_t position)
{
    if (position >= m_table.size()) return;
    // The name is released while the pointer is still in the table; after the erase this position
    // holds the next object or nothing.
    NameReleased(m_table[position]);
    m_table.erase(m_table.begin() + static_cast<std::ptrdiff_t>(position));
    // The last object went, so nothing moved and no change is counted. The exact range is only cut
    // back to the new size, as it may not reach past the end.
    if (position == m_table.size()) {
        m_slots_stale_from = std::min(m_slots_stale_from, m_table.size());
        return;
    }
    m_slots_stale_from = std::min(m_slots_stale_from, position);
    ++m_slot_changes;
    if (m_slot_changes * m_slot_changes > m_table.size()) RenumberTableSlots();
}

void CRhinoDoc::NameTaken(const CRhinoObject* object)
{
    const std::u16string& name = object->m_attributes.m_name.Str();
    if (!name.empty()) ++m_name_uses[name];
}

void CRhinoDoc::NameReleased(const CRhinoObject* object)
{
    const std::u16string& name = object->m_attributes.m_name.Str();
    if (name.empty()) return;
    auto it = m_name_uses.find(name);
    // An entry goes when its last user does, so the map holds only names in use and does not grow
    // with every name ever given.
    if (it != m_name_uses.end() && --it->second <= 0) m_name_uses.erase(it);
    ++m_name_releases;
}

void CRhinoDoc::SetLiveAttributes(CRhinoObject* object, const ON_3dmObjectAttributes& attributes)
{
    // Most changes (visibility, layer, colour) keep the name.
    if (object->m_attributes.m_name.Str() == attributes.m_name.Str()) {
        object->m_attributes = attributes;
        return;
    }
    // The release must come before the assignment, since it reads the old name from the object,
    // and the taking after it, since that reads the new one. In another order the counts would
    // drift.
    NameReleased(object);
    object->m_attributes = attributes;
    NameTaken(object);
}

int zh::ObjectNameUseCount(const CRhinoDoc& doc, const ON_wString& name)
{
    if (name.Str().empty()) return 0;
    auto it = doc.m_name_uses.find(name.Str());
    return it == doc.m_name_uses.end() ? 0 : it->second;
}

unsigned long zh::ObjectNameReleaseCount(const CRhinoDoc& doc) { return doc.m_name_releases; }

// Takes ownership in every case: on a refusal the object is destroyed with the parameter. On
// success the document gives it a serial, a table place, an id entry and a permanent owner.
// Recording undo and telling watchers is left to the callers.
bool CRhinoDoc::Insert(std::unique_ptr<CRhinoObject> object, bool bReference, CRhinoObject* after, bool bTakePlace)
{
    if (!object || object->m_doc || !object->m_geometry || !object->m_geometry->IsValid()) return false;
    CRhinoObject* o = object.get();
    // A nil id or one held by another live object is replaced. Holding the same id as `after` is
    // allowed, because Replace passes the old object there and wants its id kept.
    if (ON_UuidIsNil(o->m_id) || [&] {
            const CRhinoObject* holder = m_live_by_id.Find(o->m_id);
            return holder != nullptr && holder != after;
        }()) {
        o->m_id = ON_CreateId();
    }
    // The layer index stands only if its layer's id leads back to that same index; otherwise the
    // object goes onto the current layer.
    if (m_layer_table.FindLayerFromId(m_layer_table[o->m_attributes.m_layer_index].Id()) !=
        o->m_attributes.m_layer_index) {
        o->m_attributes.m_layer_index = m_layer_table.CurrentLayerIndex();
    }
    o->m_doc = this;
    o->m_serial = zh::TakeObjectSerial();
    o->m_reference = bReference;
    o->m_deleted = false;
    const size_t at = after ? TablePosition(after) : m_table.size();
    // Overwriting one pointer moves no other object, so neither the change counter nor the exact
    // range is touched. The old object's name has to be released before its pointer is
    // overwritten.
    if (bTakePlace && at < m_table.size()) {
        NameReleased(m_table[at]);
        m_table[at] = o;
        NameTaken(o);
        o->m_table_slot = at;
    } else {
        TableInsertAt(at < m_table.size() ? at + 1 : m_table.size(), o);
    }
    // When the object took over the id of the one it replaces, this overwrites that entry, so the
    // id now leads to the new object.
    m_live_by_id.Set(o->m_id, o);
    m_all_objects.push_back(std::move(object));
    return true;
}

CRhinoObject* CRhinoDoc::Add(std::unique_ptr<ON_Geometry> geometry, const ON_3dmObjectAttributes* attributes,
                             bool bReference)
{
    if (!geometry || !geometry->IsValid()) return nullptr;
    ON_3dmObjectAttributes attrs;
    if (attributes) {
        attrs = *attributes;
    } else {
        attrs.m_layer_index = m_layer_table.CurrentLayerIndex();
    }
    auto object = std::make_unique<CRhinoObject>(nullptr, &attrs);
    object->m_geometry = std::move(geometry);
    // Taken before the move below, which empties the unique_ptr.
    CRhinoObject* o = object.get();
    return Insert(std::move(object), bReference, nullptr) ? Added(*this, o) : nullptr;
}

CRhinoObject* CRhinoDoc::AddBrepObject(const ON_Brep& brep, const ON_3dmObjectAttributes* attributes,
                                       CRhinoHistory*, int bReference)
{
    return Add(Copy(brep), attributes, bReference != 0);
}

CRhinoObject* CRhinoDoc::AddCurveObject(const ON_Curve& curve, const ON_3dmObjectAttributes* attributes,
                                        CRhinoHistory*, int bReference)
{
    return Add(Copy(curve), attributes, bReference != 0);
}

CRhinoObject* CRhinoDoc::AddPointObject(const ON_3dPoint& point, const ON_3dmObjectAttributes* attributes,
                                        CRhinoHistory*, int bReference)
{
    return Add(std::make_unique<ON_Point>(point), attributes, bReference != 0);
}

CRhinoObject* CRhinoDoc::AddMeshObject(const ON_Mesh& mesh, const ON_3dmObjectAttributes* attributes,
                                       CRhinoHistory*, int bReference)
{
    return Add(Copy(mesh), attributes, bReference != 0);
}

CRhinoObject* CRhinoDoc::AddPointCloudObject(const ON_PointCloud& cloud, const ON_3dmObjectAttributes* attributes,
                                             CRhinoHistory*, int bReference)
{
    return Add(Copy(cloud), attributes, bReference != 0);
}

bool CRhinoDoc::AddObject(CRhinoObject* object, bool bReference)
{
    // Repeats the checks Insert makes, because a refusal inside Insert would destroy an object
    // that still belongs to the caller. Keep the two sets of checks alike.
    if (!object || object->m_doc || !object->m_geometry || !object->m_geometry->IsValid()) return false;
    if (!Insert(std::unique_ptr<CRhinoObject>(object), bReference, nullptr)) return false;
    Added(*this, object);
    return true;
}

CRhinoObject* CRhinoDoc::LiveObject(const CRhinoObjRef& objref) const
{
    // Ids are unique only within a document, so a reference into another one is refused even if
    // its id exists here. The look-up goes by id, not by pointer: a reference made before a
    // replace finds the new object.
    if (objref.DocumentRuntimeSerialNumber() != m_serial) return nullptr;
    return const_cast<CRhinoObject*>(FindLive(objref.ObjectUuid()));
}

const CRhinoObject* CRhinoDoc::FindLive(const ON_UUID& id) const { return m_live_by_id.Find(id); }

namespace {

// Inline byte comparisons of two ids (the table compares on every probe).
bool SameId(const ON_UUID& a, const ON_UUID& b) { return std::memcmp(&a, &b, sizeof(ON_UUID)) == 0; }

bool NilId(const ON_UUID& id) { return SameId(id, ON_nil_uuid); }

}  // namespace

size_t CRhinoDoc::LiveIdTable::Hash(const ON_UUID& id)
{
    uint64_t a = 0;
    uint64_t b = 0;
    static_assert(sizeof(ON_UUID) == 16, "an id is 16 bytes");
    std::memcpy(&a, &id, 8);
    std::memcpy(&b, reinterpret_cast<const unsigned char*>(&id) + 8, 8);
    const uint64_t h = (a ^ (b * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    // The slot is picked by the lowest bits of the hash, so the better mixed high bits are folded
    // down into them.
    return static_cast<size_t>(h ^ (h >> 29));
}

// Linear probing: steps on from the hashed place, wrapping at the end, to the id or the first
// never-used slot. The mask needs a size that is a power of two, and the loop ends only if a nil
// slot exists; Set's half-full limit keeps one. Must not be called on an empty table.
size_t CRhinoDoc::LiveIdTable::SlotOf(const ON_UUID& id) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t at = Hash(id) & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (NilId(slot.id) || SameId(slot.id, id)) return at;
    }
}

CRhinoObject* CRhinoDoc::LiveIdTable::Find(const ON_UUID& id) const
{
    if (m_slots.empty() || NilId(id)) return nullptr;
    // Null covers both misses: a never-used slot and one whose id was erased.
    return m_slots[SlotOf(id)].object;
}

void CRhinoDoc::LiveIdTable::Set(const ON_UUID& id, CRhinoObject* object)
{
    if (NilId(id)) return;
    // At most half the slots used, erased ones included, so that every probe
    // ends at an empty slot soon.
    if (2 * (m_used + 1) > m_slots.size()) Grow();
    // Looked up only after a possible Grow, which replaces the array and would leave an earlier
    // reference dangling.
    Slot& slot = m_slots[SlotOf(id)];
    // Only a first use counts. An id that was erased and returns finds its old slot, and m_used
    // has counted that slot already.
    if (NilId(slot.id)) {
        slot.id = id;
        ++m_used;
    }
    slot.object = object;
}

void CRhinoDoc::LiveIdTable::Erase(const ON_UUID& id, const CRhinoObject* object)
{
    if (m_slots.empty() || NilId(id)) return;
    // The object is compared too, so that erasing an old object does nothing once its id has
    // passed to a newer one. Clearing the id itself would break the probe chain of ids stored
    // further on.
    Slot& slot = m_slots[SlotOf(id)];
    // The id stays in its slot (probes pass over it); taken again by Set.
    if (slot.object == object) slot.object = nullptr;
}

// Rebuilds the table without the erased ids. The size becomes the smallest power of two, at least
// 64, that is four times the live count plus one: 32 live ids need 132 and get 256, while 15 need
// exactly 64. A table full of erased ids may thus keep its size or shrink.
void CRhinoDoc::LiveIdTable::Grow()
{
    size_t live = 0;
    for (const Slot& slot : m_slots) {
        if (slot.object != nullptr) ++live;
    }
    size_t size = 64;
    while (size < 4 * (live + 1)) size *= 2;
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(size, Slot());
    // The count starts again because SlotOf now probes the new, empty array, and only live slots
    // are carried over.
    m_used = 0;
    for (const Slot& slot : old) {
        if (slot.object == nullptr) continue;
        m_slots[SlotOf(slot.id)] = slot;
        ++m_used;
    }
}

// The common end of the ReplaceObject overloads. All refusals come before the old object is
// touched, so a null answer leaves it as it was.
CRhinoObject* CRhinoDoc::Replace(const CRhinoObjRef& objref, std::unique_ptr<ON_Geometry> geometry,
                                 bool bIgnoreModes)
{
    CRhinoObject* old = LiveObject(objref);
    if (!old || !geometry || !geometry->IsValid()) return nullptr;
    if (old->IsLocked() && !bIgnoreModes) return nullptr;
    auto object = std::make_unique<CRhinoObject>(nullptr, &old->m_attributes);
    object->m_geometry = std::move(geometry);
    // Insert keeps this id because the old object is passed as `after`. References held elsewhere
    // therefore lead to the new object.
    object->m_id = old->m_id;
    CRhinoObject* o = object.get();
    // The new object takes the old one's place in the table and its id.
    if (!Insert(std::move(object), old->m_reference, old, true)) return nullptr;
    // Only marked, not freed: m_all_objects still owns the old object, so the undo record and the
    // watchers below can go on pointing to it.
    old->m_deleted = true;
    old->ClearSelectionAndHighlight();
    zh::UndoAction a;
    a.kind = zh::UndoAction::replace_object;
    a.object = old;
    a.new_object = o;
    DocUndo::Record(*this, std::move(a));
    m_modified = true;
    // Three separate rounds, so the replacement is announced as such before the delete and the add
    // that follow from it. Watchers that pair up the events depend on this order.
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnReplaceObject(*this, *old, *o); });
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnDeleteObject(*this, *old); });
    TellAdded(*this, *o);
    return o;
}

CRhinoObject* CRhinoDoc::ReplaceObject(const CRhinoObjRef& objref, const ON_Brep& brep, bool bIgnoreModes)
{
    return Replace(objref, Copy(brep), bIgnoreModes);
}

CRhinoObject* CRhinoDoc::ReplaceObject(const CRhinoObjRef& objref, const ON_Curve& curve, bool bIgnoreModes)
{
    return Replace(objref, Copy(curve), bIgnoreModes);
}

CRhinoObject* CRhinoDoc::ReplaceObject(const CRhinoObjRef& objref, const ON_Mesh& mesh, bool bIgnoreModes)
{
    return Replace(objref, Copy(mesh), bIgnoreModes);
}

CRhinoObject* CRhinoDoc::ReplaceObject(const CRhinoObjRef& objref, const ON_Point& point, bool bIgnoreModes)
{
    return Replace(objref, Copy(point), bIgnoreModes);
}

CRhinoObject* CRhinoDoc::ReplaceObject(const CRhinoObjRef& objref, const ON_3dPoint& point, bool bIgnoreModes)
{
    return Replace(objref, std::make_unique<ON_Point>(point), bIgnoreModes);
}

CRhinoObject* CRhinoDoc::ReplaceObject(const CRhinoObjRef& objref, const ON_Geometry& geometry, bool bIgnoreModes)
{
    return Replace(objref, Copy(geometry), bIgnoreModes);
}

bool CRhinoDoc::DeleteObject(const CRhinoObjRef& objref, bool, bool bIgnoreModes)
{
    CRhinoObject* o = LiveObject(objref);
    if (!o) return false;
    if (o->IsLocked() && !bIgnoreModes) return false;
    zh::UndoAction a;
    a.kind = zh::UndoAction::delete_object;
    a.object = o;
    // The removal answers the place where the object stood, which must be learned now: afterwards
    // the table no longer knows it, and undo needs it to put the object back.
    a.table_position = DocUndo::Remove(*this, o);
    DocUndo::Record(*this, std::move(a));
    m_modified = true;
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnDeleteObject(*this, *o); });
    return true;
}

bool CRhinoDoc::ModifyObjectAttributes(const CRhinoObjRef& objref, const ON_3dmObjectAttributes& new_attributes,
                                       bool)
{
    CRhinoObject* o = LiveObject(objref);
    if (!o) return false;
    // All checks are done before anything changes, so a layer index that is out of range or names
    // a deleted layer leaves the object alone.
    const int li = new_attributes.m_layer_index;
    if (li < 0 || li >= m_layer_table.LayerCount() || m_layer_table[li].IsDeleted()) return false;
    // A copy, not a reference: the next step overwrites the object's attributes, and both the undo
    // record and the watchers need the earlier ones.
    const CRhinoObjectAttributes before = o->m_attributes;
    SetLiveAttributes(o, new_attributes);
    // An object that can no longer be selected loses its selection.
    if (!o->IsSelectable()) {
        o->m_selected = 0;
        o->m_selectedComponents.clear();
    }
    zh::UndoAction a;
    a.kind = zh::UndoAction::modify_attributes;
    a.object = o;
    // The "after" set is read back from the object, so the record holds what is really in place.
    a.attributes = std::make_shared<const zh::UndoAction::AttributeChange>(
        zh::UndoAction::AttributeChange{before, o->m_attributes});
    DocUndo::Record(*this, std::move(a));
    m_modified = true;
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnModifyObjectAttributes(*this, *o, before); });
    return true;
}

void CRhinoDoc::Redraw(unsigned int)
{
    // Recorded first and without condition, so requests are counted even when no view backend is
    // installed.
    zh::RecordRedraw("Redraw");
    if (zh::ViewBackend* backend = zh::GetViewBackend()) backend->Redraw(*this);
}

void CRhinoDoc::DeferredRedraw()
{
    zh::RecordRedraw("DeferredRedraw");
    if (zh::ViewBackend* backend = zh::GetViewBackend()) backend->DeferredRedraw(*this);
}

void CRhinoDoc::Regen()
{
    zh::RecordRedraw("Regen");
    if (zh::ViewBackend* backend = zh::GetViewBackend()) backend->Regen(*this);
}

ON_BoundingBox CRhinoDoc::TightBoundingBox(bool bVisibleOnly) const
{
    ON_BoundingBox box;
    for (const CRhinoObject* o : m_table) {
        if (!o->Geometry() || (bVisibleOnly && !o->IsVisible())) continue;
        ON_BoundingBox b;
        // Geometry that gives no valid box is left out, so one such object cannot spoil the union.
        // If none gives one, the box stays as constructed.
        if (o->Geometry()->GetBoundingBox(b, false) && b.IsValid()) box.Union(b);
    }
    return box;
}

int CRhinoDoc::UnselectAll(bool bIgnorePersistentSelections)
{
    int count = 0;
    for (CRhinoObject* o : m_table) {
        // An object with only some components selected counts as selected too.
        if (!o->m_selected && o->m_selectedComponents.empty()) continue;
        // The value 2 marks a persistent selection, which stays and is not counted when the caller
        // asks for that.
        if (bIgnorePersistentSelections && o->m_selected == 2) continue;
        ++count;
        o->Select(false, true);
    }
    return count;
}

int CRhinoDoc::GetViewList(ON_SimpleArray<CRhinoView*>& view_list, bool bIncludeStandardViews, bool) const
{
    view_list.Empty();
    if (bIncludeStandardViews) {
        // The list gets plain pointers; the document keeps the views, so they are valid only as
        // long as it lives.
        for (const auto& v : m_views) view_list.Append(v.get());
    }
    return view_list.Count();
}

bool CRhinoDoc::SetActiveView(CRhinoView* view)
{
    for (const auto& v : m_views) {
        if (v.get() == view) {
            // Choosing the view that is active already succeeds but tells no watcher. A null or
            // foreign view matches nothing in the loop and leaves the active view unchanged.
            if (m_active_view == view) return true;
            m_active_view = view;
            zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnSetActiveView(view); });
            return true;
        }
    }
    return false;
}

// CRhinoObjectIterator

CRhinoObjectIterator::CRhinoObjectIterator(unsigned int state, unsigned int category)
    : m_doc_sn(RhinoApp().ActiveDoc() ? RhinoApp().ActiveDoc()->RuntimeSerialNumber() : 0),
      m_state(state),
      m_category(category)
{
}

CRhinoObjectIterator::CRhinoObjectIterator(const CRhinoDoc& doc, unsigned int state, unsigned int category)
    : m_doc_sn(doc.RuntimeSerialNumber()), m_state(state), m_category(category)
{
}

// Nothing is checked here: a serial that names no document just gives an empty walk, because First
// looks it up.
CRhinoObjectIterator::CRhinoObjectIterator(unsigned int rhino_doc_sn, unsigned int state, unsigned int category)
    : m_doc_sn(rhino_doc_sn), m_state(state), m_category(category)
{
}

bool CRhinoObjectIterator::Passes(const CRhinoObject* o) const
{
    if (!o || o->IsDeleted()) return false;
    // Each object gets exactly one state bit, hidden before locked. A locked object that is also
    // hidden has bit 4, so the default state 3 leaves it out (3 & 4 is 0).
    const unsigned int stateBit = o->IsHidden() ? hidden_objects : (o->IsLocked() ? locked_objects : normal_objects);
    if (!(m_state & stateBit)) return false;
    const unsigned int categoryBit = o->IsReference() ? reference_objects : active_objects;
    if (!(m_category & categoryBit)) return false;
    // A mask of 0 must be tested apart, since no type bit could pass an empty mask.
    if (m_type_mask != 0 && !(m_type_mask & static_cast<unsigned int>(o->ObjectType()))) return false;
    if (m_visible_only && !o->IsVisible()) return false;
    if (m_selected_only && !o->IsSelected(m_check_sub_objects)) return false;
    return true;
}

CRhinoObject* CRhinoObjectIterator::Scan()
{
    // The document may have been closed since First.
    if (!CRhinoDoc::FromRuntimeSerialNumber(m_doc_sn)) return nullptr;
    // The position moves on before the test, so the next call continues behind the object
    // answered. The pointers in the snapshot hold while the document exists, as it keeps deleted
    // objects allocated; Passes then drops those deleted since.
    while (m_next < m_snapshot.size()) {
        CRhinoObject* o = m_snapshot[m_next++];
        if (Passes(o)) return o;
    }
    return nullptr;
}

// Starts the walk afresh with a new snapshot and may be called again at any time. Objects added
// later are seen only after another First.
CRhinoObject* CRhinoObjectIterator::First()
{
    m_snapshot.clear();
    m_next = 0;
    if (const CRhinoDoc* doc = CRhinoDoc::FromRuntimeSerialNumber(m_doc_sn)) m_snapshot = doc->ObjectTable();
    return Scan();
}

// Before any First the snapshot is empty and the answer is null. Filters changed in mid-walk apply
// from the next object on.
CRhinoObject* CRhinoObjectIterator::Next()
{
    return Scan();
}
