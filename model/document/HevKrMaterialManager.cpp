/*
 * Keeps a list of material table indices, at most one per look when it is built from the document,
 * and runs the editor's operations on it. A rebuild clears the list, makes the missing presets and
 * then lists the document's other materials; the list's positions are what callers pass in and get
 * back. The operations first check the list against the table, because an undo may have deleted a
 * material, and only then read the current position and open an undo record. Objects without a
 * material index of their own count as using the default of their kind, which the first two
 * presets supply. The facade forwards to the implementation and reloads it when a document has
 * been opened.
 */
#include "model/document/HevKrMaterialManager.h"

#include <filesystem>
#include <system_error>

#include "framework/HevKrMaterialFileReader.h"
#include "model/document/HevKrDisplayServices.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/rhinoSdkFileUtilities.h"
#include "platform/host/geometry/opennurbs_material.h"

namespace {

// Walk of the objects that carry render materials: surfaces, polysurfaces
// and meshes, hidden and locked ones included.
constexpr unsigned int kMaterialObjectTypes = ON::surface_object | ON::brep_object | ON::mesh_object;

// The rows in Presets() fill this by position, so the field order is part of the table: diffuse
// comes before ambient, and shine before transparency and reflectivity. Swapping two fields of the
// same type would still build and would silently change the looks.
struct Preset {
    const char16_t* name;
    ON_Color diffuse;
    ON_Color ambient;
    ON_Color emission;
    ON_Color specular;
    // Not a fraction like the two factors below: the presets use values from 6 to 76, while their
    // transparency and reflectivity stay between 0 and 1.
    double shine;
    double transparency;
    double reflectivity;
};

// The presets in the order they are made. "Anthrazit " and "Plastic Black "
// end with a blank on purpose: the names are kept exactly as listed.
std::vector<Preset> Presets() {
    // "Clay" takes its diffuse colour from the display settings, read again at each rebuild. After
    // that colour changes, a "Clay" made earlier no longer compares equal, and the next rebuild
    // adds another one.
    const ON_Color meshes = HevKrDisplayManagerAttributes::GetInstance().GetColor(7);
    return {
        {u"Blue Metal", {0, 0, 255}, {216, 133, 94}, {15, 15, 15}, {255, 255, 255}, 52, 0, 0},
        {u"Clay", meshes, {216, 133, 94}, {15, 15, 15}, {15, 15, 15}, 7, 0, 0},
        {u"Lack 1", {200, 200, 200}, {200, 200, 200}, {15, 15, 15}, {15, 15, 15}, 7, 0, 0.15},
        {u"Material 1", {255, 158, 56}, {255, 158, 56}, {15, 15, 15}, {15, 15, 15}, 7, 0, 0},
        {u"Aluminium Matt", {191, 191, 191}, {191, 191, 191}, {237, 237, 237}, {25, 25, 25}, 76, 0, 0.1},
        {u"Chrome", {178, 178, 178}, {178, 178, 178}, {237, 239, 241}, {25, 25, 25}, 6, 0, 0.76},
        {u"Glass Red", {181, 20, 20}, {181, 20, 20}, {237, 239, 241}, {115, 115, 115}, 67, 0.2, 0.76},
        {u"Glass Intransparent", {143, 163, 143}, {143, 163, 143}, {127, 127, 127}, {115, 115, 115}, 25, 0, 0.48},
        {u"Anthrazit ", {143, 163, 143}, {51, 51, 51}, {127, 129, 131}, {115, 115, 115}, 10, 0, 0.2},
        {u"Plastic Black ", {38, 38, 38}, {38, 38, 38}, {255, 255, 255}, {115, 115, 115}, 8, 0, 0.2},
    };
}

// Only red, green and blue are taken over.
ON_Color ToOnColor(const HevKrColor& color) {
    return ON_Color(color.GetRed(), color.GetGreen(), color.GetBlue());
}

// The object type is compared as a whole with single kinds. An object that is neither surface,
// polysurface nor mesh, a curve for instance, fails this test and IsMeshKind and so has no default
// material.
bool IsSurfaceKind(const CRhinoObject& object) {
    const unsigned int type = static_cast<unsigned int>(object.ObjectType());
    return type == ON::surface_object || type == ON::brep_object;
}

bool IsMeshKind(const CRhinoObject& object) {
    return static_cast<unsigned int>(object.ObjectType()) == ON::mesh_object;
}

bool Contains(const std::vector<int>& values, int value) {
    for (int v : values) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

// A live object of the document (replaced or deleted ones are skipped).
const CRhinoObject* LiveObject(const CRhinoDoc& doc, const CRhinoObject* object) {
    // The document test matters because the changes go to the active document: a reference may
    // still point at an object of another open document.
    if (object == nullptr || object->IsDeleted() || object->Document() != &doc) {
        return nullptr;
    }
    return object;
}

// A host folder's render-content folder.
HevKrWString RenderContentFolder(const ON_wString& folder) {
    // An empty host folder gives an empty result. Without this test the name below would be looked
    // up relative to the working directory.
    if (folder.IsEmpty()) {
        return HevKrWString();
    }
    const std::u16string base = folder.Str();
    // The subfolder name is appended without a separator, so the host's folder has to end with
    // one.
    const std::u16string withContent = base + u"Render Content/";
    const HevKrWString wide(withContent.c_str(), static_cast<int>(withContent.size()));
    const std::filesystem::path path(ToUtf8StdString(wide));
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        // A folder that cannot be tested, for lack of permission for instance, is not treated as
        // absent. The exception passes through GetPresetFolder and GetMaterialFolders to their
        // caller.
        throw std::filesystem::filesystem_error("exists", path, error);
    }
    if (exists) {
        return wide;
    }
    return HevKrWString(base.c_str(), static_cast<int>(base.size()));
}

}  // namespace

// ---------------------------------------------------------------- impl

bool HevKrMaterialManagerImpl::AreEqual(const ON_Material& a, const ON_Material& b) {
    // The numbers are compared exactly, without tolerance: reflectivities of 0.15 and 0.1501 make
    // two different looks. Name, id and plug-in id are left out, so renaming a material does not
    // make it a new entry.
    return a.Ambient() == b.Ambient() && a.Diffuse() == b.Diffuse() && a.Emission() == b.Emission() &&
           a.Specular() == b.Specular() && a.Reflectivity() == b.Reflectivity() && a.Shine() == b.Shine() &&
           a.Transparency() == b.Transparency();
}

// The indices come out ascending, and callers rely on it: the first one is the lowest live index
// with that look, the same one AddDocumentMaterials lists.
std::vector<int> HevKrMaterialManagerImpl::FindEqual(const CRhinoDoc& doc, const ON_Material& material) {
    std::vector<int> found;
    const CRhinoMaterialTable& table = doc.MaterialTable();
    for (int i = 0; i < table.MaterialCount(); ++i) {
        if (!table.IsDeleted(i) && AreEqual(table[i], material)) {
            found.push_back(i);
        }
    }
    return found;
}

void HevKrMaterialManagerImpl::Clear() {
    m_list.clear();
    m_current = -1;
    m_surfaceDefault = -1;
    m_meshDefault = -1;
}

// The order counts. Clearing first lets MakePresets set the current entry anew, and presets newly
// made stand at the head of the list, before the document's own materials.
void HevKrMaterialManagerImpl::Rebuild(CRhinoDoc& doc) {
    Clear();
    MakePresets(doc);
    AddDocumentMaterials(doc);
}

// Looks only for entries that have become invalid; materials added to the table by others are not
// noticed, and an empty list passes unchanged.
void HevKrMaterialManagerImpl::Refresh(CRhinoDoc& doc) {
    const CRhinoMaterialTable& table = doc.MaterialTable();
    for (std::int32_t entry : m_list) {
        if (entry < 0 || entry >= table.MaterialCount() || table.IsDeleted(entry)) {
            // Saved because Rebuild resets it. What is kept is the position, not the material:
            // position 4 stays 4 if the new list has at least five entries, even if another
            // material now stands there.
            const std::int32_t current = m_current;
            Rebuild(doc);
            if (current >= 0 && current < GetCount()) {
                m_current = current;
            }
            // Leaving at once is necessary: Rebuild has refilled the list this loop walks over, so
            // its iterators are no longer valid.
            return;
        }
    }
}

void HevKrMaterialManagerImpl::Reload() {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        Clear();
        return;
    }
    Rebuild(*doc);
}

// The material is taken by value, so the ids are set on a copy and the caller's material stays as
// it was. A fresh id each time lets a removed preset be added again without reusing its former id.
int HevKrMaterialManagerImpl::AddOwnMaterial(CRhinoDoc& doc, ON_Material material) {
    material.SetMaterialPlugInId(GetPlugInUuid());
    ON_UUID id;
    ON_CreateUuid(id);
    material.SetId(id);
    return doc.MaterialTable().AddMaterial(material, false);
}

void HevKrMaterialManagerImpl::MakePresets(CRhinoDoc& doc) {
    const std::vector<Preset> presets = Presets();
    for (std::size_t row = 0; row < presets.size(); ++row) {
        const Preset& preset = presets[row];
        ON_Material material;
        material.SetName(ON_wString(preset.name));
        material.SetDiffuse(preset.diffuse);
        material.SetAmbient(preset.ambient);
        material.SetEmission(preset.emission);
        material.SetSpecular(preset.specular);
        material.SetShine(preset.shine);
        material.SetTransparency(preset.transparency);
        material.SetReflectivity(preset.reflectivity);

        int index = -1;
        // Any material of the same look stands in for the preset, whatever its name. It is not
        // listed here; AddDocumentMaterials does that afterwards, at its place in table order.
        const std::vector<int> equal = FindEqual(doc, material);
        if (!equal.empty()) {
            index = equal.front();
        } else {
            index = AddOwnMaterial(doc, material);
            if (index >= 0) {
                m_list.push_back(index);
            }
        }
        // The defaults go by row number, so "Blue Metal" and "Clay" must remain the first two rows
        // of Presets(). A default stays -1 when the table refuses the material.
        if (row == 0) {
            m_surfaceDefault = index;
            if (m_current == -1 && !m_list.empty()) {
                // Right after Clear the list holds just the new material, so size 1 gives position
                // 0. If "Blue Metal" was already in the document, nothing was listed yet and the
                // current entry stays -1.
                m_current = static_cast<std::int32_t>(m_list.size()) - 1;
            }
        } else if (row == 1) {
            m_meshDefault = index;
        }
    }
}

void HevKrMaterialManagerImpl::AddDocumentMaterials(const CRhinoDoc& doc) {
    const CRhinoMaterialTable& table = doc.MaterialTable();
    for (int i = 0; i < table.MaterialCount(); ++i) {
        if (table.IsDeleted(i)) {
            continue;
        }
        bool listed = false;
        for (std::int32_t entry : m_list) {
            // The index test catches presets just added; the look test drops duplicates. With red
            // at 0, a deleted material at 1, red at 2 and blue at 3, an empty list becomes 0, 3.
            if (entry == i || AreEqual(table[entry], table[i])) {
                listed = true;
                break;
            }
        }
        if (!listed) {
            m_list.push_back(i);
        }
    }
}

std::vector<HevKrWString> HevKrMaterialManagerImpl::GetMaterialNames() {
    std::vector<HevKrWString> names;
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        return names;
    }
    // Refresh does nothing for an empty list, hence the separate rebuild.
    if (m_list.empty()) {
        Rebuild(*doc);
    } else {
        Refresh(*doc);
    }
    const CRhinoMaterialTable& table = doc->MaterialTable();
    int unnamed = 0;
    for (std::int32_t entry : m_list) {
        const ON_wString& name = table[entry].Name();
        if (name.IsEmpty()) {
            // Only unnamed entries are counted, so the number is not the position: an unnamed
            // entry, "Chrome" and another unnamed one give "DefaultName_1", "Chrome",
            // "DefaultName_2".
            ++unnamed;
            names.push_back(HevKrWString(u"DefaultName_") + HevKrWString(unnamed, "%i"));
        } else {
            names.emplace_back(name.Array(), name.Length());
        }
    }
    return names;
}

int HevKrMaterialManagerImpl::GetCurrentIndex() {
    // This changes the state. AssignMaterial and ReplaceMaterial do not choose a first entry
    // themselves and answer false while the current entry is -1.
    if (m_current == -1 && !m_list.empty()) {
        m_current = 0;
    }
    return m_current;
}

bool HevKrMaterialManagerImpl::SetCurrentIndex(int position) {
    if (position < 0 || position >= GetCount()) {
        return false;
    }
    m_current = position;
    return true;
}

int HevKrMaterialManagerImpl::MaterialIndexOf(const CRhinoObject& object) const {
    // The stored index wins whatever the object's material source says; the defaults apply only to
    // a negative index.
    const int own = object.Attributes().m_material_index;
    if (own >= 0) {
        return own;
    }
    if (IsSurfaceKind(object)) {
        return m_surfaceDefault;
    }
    if (IsMeshKind(object)) {
        return m_meshDefault;
    }
    return -1;
}

bool HevKrMaterialManagerImpl::SetObjectMaterial(CRhinoDoc& doc, const CRhinoObject& object, int materialIndex) {
    ON_3dmObjectAttributes attributes = object.Attributes();
    // The source must be set along with the index: with the material taken from the layer, the
    // host would not use the object's own index.
    attributes.SetMaterialSource(ON::material_from_object);
    attributes.m_material_index = materialIndex;
    return doc.ModifyObjectAttributes(CRhinoObjRef(&object), attributes, false);
}

bool HevKrMaterialManagerImpl::AssignMaterial(const std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>>& objects) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        return false;
    }
    // Has to run before the range check, since a rebuild can change both the current position and
    // the length of the list.
    Refresh(*doc);
    if (m_current < 0 || m_current >= GetCount()) {
        return false;
    }
    const int material = m_list[static_cast<std::size_t>(m_current)];
    // Opened only after the last early return, so that each record begun is also ended.
    const unsigned int record = doc->BeginUndoRecordEx(u"Assign Material");
    for (const HevKrRefPtr<HevKrFeatureInfoImpl>& reference : objects) {
        const CRhinoObject* object = reference ? LiveObject(*doc, reference->GetObject()) : nullptr;
        if (object != nullptr) {
            SetObjectMaterial(*doc, *object, material);
        }
    }
    doc->Regen();
    return doc->EndUndoRecord(record);
}

bool HevKrMaterialManagerImpl::ReplaceMaterial(const HevKrFeatureInfoImpl& reference) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        return false;
    }
    Refresh(*doc);
    const CRhinoObject* object = LiveObject(*doc, reference.GetObject());
    if (object == nullptr || m_current < 0 || m_current >= GetCount()) {
        return false;
    }
    // May be a default. If the picked surface has no index and the surface default is 4, surfaces
    // without an index match too, as do objects whose own index names a material looking like 4.
    const int m = MaterialIndexOf(*object);
    const int t = m_list[static_cast<std::size_t>(m_current)];
    const CRhinoMaterialTable& table = doc->MaterialTable();
    const unsigned int record = doc->BeginUndoRecordEx(u"Replace Material");
    // An index naming no material of the table looks like nothing: without
    // this, the table's default answer (black) would match every black
    // material.
    const std::vector<int> equal =
        (m >= 0 && m < table.MaterialCount()) ? FindEqual(*doc, table[m]) : std::vector<int>();
    // Reference objects are walked as well as active ones. When nothing matches, the record is
    // closed without a change and the answer is still true.
    CRhinoObjectIterator it(*doc, CRhinoObjectIterator::undeleted_objects,
                            CRhinoObjectIterator::active_and_reference_objects);
    it.SetObjectFilter(kMaterialObjectTypes);
    for (CRhinoObject* candidate = it.First(); candidate != nullptr; candidate = it.Next()) {
        if (Contains(equal, MaterialIndexOf(*candidate))) {
            SetObjectMaterial(*doc, *candidate, t);
        }
    }
    doc->EndUndoRecord(record);
    return true;
}

bool HevKrMaterialManagerImpl::RemoveMaterial(int position) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        return false;
    }
    Refresh(*doc);
    if (position < 0 || position >= GetCount()) {
        return false;
    }
    CRhinoMaterialTable& table = doc->MaterialTable();
    const unsigned int record = doc->BeginUndoRecordEx(u"Remove Material");
    // Found before anything is deleted, because FindEqual passes over deleted materials.
    const std::vector<int> equal = FindEqual(*doc, table[m_list[static_cast<std::size_t>(position)]]);

    // The objects that used one of the materials on their own, by kind.
    std::vector<const CRhinoObject*> surfaces;
    std::vector<const CRhinoObject*> meshes;
    CRhinoObjectIterator it(*doc, CRhinoObjectIterator::undeleted_objects,
                            CRhinoObjectIterator::active_and_reference_objects);
    it.SetObjectFilter(kMaterialObjectTypes);
    for (CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        const ON_3dmObjectAttributes& attributes = object->Attributes();
        // Unlike MaterialIndexOf, this asks for the source as well: an object taking its material
        // from its layer is left alone even if it stores one of these indices. Objects on a
        // default are not collected either; they follow the new default by themselves.
        if (attributes.MaterialSource() != ON::material_from_object ||
            !Contains(equal, attributes.m_material_index)) {
            continue;
        }
        if (IsSurfaceKind(*object)) {
            surfaces.push_back(object);
        } else if (IsMeshKind(*object)) {
            meshes.push_back(object);
        }
    }
    for (int index : equal) {
        table.DeleteMaterial(index);
    }
    // The list is rebuilt before the objects are given their defaults, so
    // that a removed preset is made again and the objects point at the new
    // one, never at a deleted material; all of it is one undo step.
    Rebuild(*doc);
    for (const CRhinoObject* object : surfaces) {
        SetObjectMaterial(*doc, *object, m_surfaceDefault);
    }
    for (const CRhinoObject* object : meshes) {
        SetObjectMaterial(*doc, *object, m_meshDefault);
    }
    doc->EndUndoRecord(record);
    return true;
}

// Compares looks rather than indices because the list may hold a twin: if 3 and 7 look alike and
// only 3 is listed, a search for 7 would find nothing. The answer is -1 when the look came into
// the table after the list was built.
int HevKrMaterialManagerImpl::PositionOfEqual(const CRhinoDoc& doc, const ON_Material& material) const {
    const CRhinoMaterialTable& table = doc.MaterialTable();
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        if (!table.IsDeleted(m_list[i]) && AreEqual(table[m_list[i]], material)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int HevKrMaterialManagerImpl::AddMaterialFromFile(const HevKrWString& path) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        return -1;
    }
    // Done first so that the position answered belongs to the list as it stands afterwards.
    Refresh(*doc);
    const std::string utf8 = ToUtf8StdString(path);
    HevKrMaterialFileReader reader(utf8.c_str());
    // What the reader limited or refused is said, with the file.
    for (const std::string& message : reader.GetMessages()) {
        RhinoApp().Print("%s: %s\n", utf8.c_str(), message.c_str());
    }
    if (reader.IsValid()) {
        ON_Material material;
        const HevKrWString& name = reader.GetName();
        material.SetName(ON_wString(name.ToStdWString()));
        material.SetDiffuse(ToOnColor(reader.GetDiffuse()));
        material.SetAmbient(ToOnColor(reader.GetAmbient()));
        material.SetEmission(ToOnColor(reader.GetEmission()));
        material.SetSpecular(ToOnColor(reader.GetSpecular()));
        double transparency = 0.0;
        double reflectivity = 0.0;
        double shine = 0.0;
        // Three arguments of one type, in the order transparency, reflectivity, shine; a mix-up
        // would not be caught when building.
        reader.GetFactors(transparency, reflectivity, shine);
        material.SetShine(shine);
        material.SetTransparency(transparency);
        material.SetReflectivity(reflectivity);
        if (!FindEqual(*doc, material).empty()) {
            return PositionOfEqual(*doc, material);
        }
        // The table refuses values out of range (NaN, a negative shine...):
        // nothing is added then.
        const int index = AddOwnMaterial(*doc, material);
        if (index < 0) {
            return -1;
        }
        m_list.push_back(index);
        return GetCount() - 1;
    }
    // Reached only when the reader could not use the file; a material the table refused above does
    // not get here. The host's content is reduced to a plain ON_Material, the form the table
    // stores and AreEqual compares.
    const std::u16string wide = path.ToStdWString();
    const CRhRdkContent* content = RhRdkLoadPersistentContentFromFile(*doc, wide.c_str(), false);
    if (content != nullptr) {
        ON_Material material;
        content->SimulateMaterial(material, 3, -1, nullptr);
        const int index = doc->MaterialTable().AddMaterial(material, false);
        if (index >= 0) {
            m_list.push_back(index);
            return GetCount() - 1;
        }
    }
    return -1;
}

// ---------------------------------------------------------------- facade

HevKrMaterialManager& HevKrMaterialManager::Instance() {
    static const HevKrRefPtr<HevKrMaterialManager> instance = HevKrMakeRef<HevKrMaterialManager>();
    // Repeated at each access, not just at creation, so that a subscription dropped by the watcher
    // is restored the next time the manager is used.
    instance->Listen();
    return *instance;
}

// The implementation is created before Listen runs, since the handler uses it without a test.
HevKrMaterialManager::HevKrMaterialManager() : m_impl(HevKrMakeRef<HevKrMaterialManagerImpl>()) {
    Listen();
}

HevKrMaterialManager::~HevKrMaterialManager() = default;

void HevKrMaterialManager::Listen() {
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    for (const HevKrSubscriberEntryRef& entry : GetSubscriptionEntries()) {
        // One entry from the watcher counts as proof of the subscription, whichever event it is
        // for. Subscribing to a second event of the watcher would need a finer test here.
        if (entry->GetPublisher() == &watcher) {
            return;
        }
    }
    Subscribe(&watcher, HevKrEndOpenDocumentEvent(), &HevKrMaterialManager::OnEndOpenDocument, 0);
}

void HevKrMaterialManager::OnEndOpenDocument(HevKrEndOpenDocumentEvent&, HevKrEventSender&, int) {
    // The event's own data is not used: Reload works on whichever document is active at that
    // moment, and empties the list if there is none.
    m_impl->Reload();
}

HevKrWString HevKrMaterialManager::GetPresetFolder() const {
    ON_wString folder;
    CRhinoFileUtilities::GetRhinoRoamingProfileCurrentLanguageFolder(folder);
    return RenderContentFolder(folder);
}

std::vector<HevKrWString> HevKrMaterialManager::GetMaterialFolders() const {
    ON_wString roamingLanguage;
    ON_wString roamingData;
    ON_wString localLanguage;
    ON_wString localData;
    CRhinoFileUtilities::GetRhinoRoamingProfileCurrentLanguageFolder(roamingLanguage);
    CRhinoFileUtilities::GetRhinoRoamingProfileDataFolder(roamingData);
    CRhinoFileUtilities::GetRhinoLocalProfileCurrentLanguageFolder(localLanguage);
    CRhinoFileUtilities::GetRhinoLocalProfileDataFolder(localData);
    // The answer has five places in fixed order. A folder the host leaves empty keeps its place as
    // an empty string, so callers must expect empty entries as well as the repeated first one.
    return {RenderContentFolder(roamingLanguage), RenderContentFolder(roamingData), RenderContentFolder(localLanguage),
            RenderContentFolder(localData), RenderContentFolder(roamingLanguage)};
}
