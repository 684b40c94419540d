/*
 * Shades B-rep and mesh objects with analysis textures by writing texture coordinates into their
 * analysis meshes. A singleton keeps an ordered list of entries, each tying a mapping to one
 * object or a whole document, and switches the host's analysis mode on or off for the objects
 * concerned. When the host sets up an object's display, the mode hands over the material values
 * and texture and has that object mapped; a whole document can also be mapped in one parallel
 * loop. A bit per object serial tells which objects await mapping. View updates, measuring and
 * growth of the bit array must come before the parallel part.
 */
#include "host/services/HevKrShadedAnalysisModeImpl.h"

#include <omp.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "framework/HevKrDspMapping.h"
#include "framework/HevKrDspTexture.h"
#include "framework/HevKrString.h"
#include "host/services/HevKrSpecialMaterialImpl.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "host/services/HevKrUpdateValueControlImpl.h"
#include "platform/host/display/rhinoSdkDisplayAttributes.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrHighlightTexture.h"

// {6f3c2a91-5d4e-4b7a-9c1e-2a8b7d5e0f43}
const ON_UUID HevKrShadedAnalysisModeRHN::kModeId = {
    0x6f3c2a91, 0x5d4e, 0x4b7a, {0x9c, 0x1e, 0x2a, 0x8b, 0x7d, 0x5e, 0x0f, 0x43}};

// Runs work(i) for 0 to count - 1 on the OpenMP threads, in no fixed order. False means the
// progress window canceled; a work item that throws does not change the answer. Without a progress
// object the loop cannot be canceled. An empty loop returns true and never calls the window.
bool HevKrRunAnalysisLoop(int count, HevKrLoopProgress* progress, const std::function<void(int)>& work) {
    if (count < 1) {
        return true;
    }
    std::atomic<int> done{0};
    std::atomic<bool> canceled{false};
    // Exceptions must not leave an OpenMP region: a failing item is counted
    // and the loop goes on.
    std::atomic<int> failed{0};
    // The last count the window heard (written by the entering thread only).
    int reported = 0;
#pragma omp parallel default(none) shared(count, progress, work, done, canceled, failed, reported)
    {
        // Only the thread that entered the region reaches the window.
        const bool entering = omp_get_thread_num() == 0;
#pragma omp for schedule(dynamic, 1)
        for (int i = 0; i < count; ++i) {
            // Counts items started, not finished, since the increment comes before the work. The
            // entering thread reports only the counts it draws itself: with 10 items on several
            // threads the window may hear 1, 4 and 8, and then 10 from the call after the loop.
            const int now = done.fetch_add(1) + 1;
            if (entering && progress) {
                bool stop = false;
                try {
                    reported = now;
                    stop = progress->Progress(now, count);
                } catch (...) {
                    // A window that throws is taken as a cancel, because the exception may not
                    // leave the parallel region.
                    stop = true;
                }
                if (stop) {
                    canceled.exchange(true);
                }
            }
            // An OpenMP for loop cannot be left early, so after a cancel the remaining iterations
            // still run but do no work. The item whose progress call asked for the stop is skipped
            // too, while items already under way on other threads finish.
            if (!canceled.load()) {
                try {
                    work(i);
                } catch (...) {
                    failed.fetch_add(1);
                }
            }
        }
    }
    // The entering thread may finish its last item before the others: the
    // window hears the end once the loop is through.
    if (progress && !canceled.load() && reported != count) {
        // All items have been handed out by now, so the window's answer no longer matters and an
        // exception from it is dropped.
        try {
            progress->Progress(count, count);
        } catch (...) {
        }
    }
    return !canceled.load();
}

// ---- HevKrMappingImpl

HevKrMappingImpl::~HevKrMappingImpl() = default;

void HevKrMappingImpl::SetMapping(HevKrDspMapping* mapping, int value) {
    m_mapping = mapping;
    m_value = value;
}

// Stores the matrices that Apply uses when it is asked to mirror: the full 4x4 for points and a
// 3x3 for normals. The computation is in double and only the results are narrowed to float.
void HevKrMappingImpl::SetTransform(const ON_Xform& xform) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m_point[r][c] = static_cast<float>(xform[r][c]);
        }
    }
    // Normals go through the inverse transpose of the linear part; a
    // singular part keeps the normals as they are.
    const double a[3][3] = {{xform[0][0], xform[0][1], xform[0][2]},
                            {xform[1][0], xform[1][1], xform[1][2]},
                            {xform[2][0], xform[2][1], xform[2][2]}};
    double cof[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Taking the next two rows and columns cyclically gives each cofactor its sign without
            // a separate (-1)^(r+c). For r = 0, c = 1 it yields a[1][2] * a[2][0] - a[1][0] *
            // a[2][2], which is already the negated minor.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
        }
    }
    // Expansion along the first row, reusing its cofactors. For a scaling by 2 along x the
    // cofactors are diag(1, 2, 2) and det is 2, so normals are multiplied by diag(0.5, 1, 1) and
    // stay perpendicular to the stretched surface.
    const double det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // (A^-1)^T = cof / det.
            m_normal[r][c] = std::fabs(det) > 0.0 ? static_cast<float>(cof[r][c] / det) : (r == c ? 1.0f : 0.0f);
        }
    }
}

// Drops the mapping and the owner only; the stored matrices and the value stay as they were.
void HevKrMappingImpl::Clear() {
    m_mapping = nullptr;
    m_owner = nullptr;
}

void HevKrMappingImpl::Detach() {
    if (m_owner) {
        // The owner has to be told before Clear, which forgets it.
        m_owner->OnMappingDetached();
    }
    Clear();
}

// Runs the mapping over a mesh without an output array, so the mesh is left unchanged and only the
// mapping itself can take something from the pass. MeasureEntries calls this ahead of Apply, from
// a single thread.
void HevKrMappingImpl::Measure(const ON_Mesh& mesh, int faceIndex) const {
    HevKrDspMapping* mapping = m_mapping.Get();
    if (!mapping) {
        return;
    }
    const int nV = mesh.m_V.Count();
    const int nS = mesh.m_S.Count();
    mapping->computeMapping(0, 0, nullptr, nV, nV > 0 ? &mesh.m_V.Array()->x : nullptr, nS,
                            nS > 0 ? &mesh.m_S.Array()->x : nullptr, nullptr, faceIndex, nullptr);
}

// Computes one texture coordinate per vertex and writes them into the mesh. With mirror set, the
// mapping sees transformed copies of the vertices and normals, while the mesh keeps its own; the
// surface parameters in m_S are passed on untransformed. Without a mapping the mesh is not
// touched. It is called from several threads at once, each with its own meshes.
void HevKrMappingImpl::Apply(ON_Mesh& mesh, bool mirror, int faceIndex) const {
    HevKrDspMapping* mapping = m_mapping.Get();
    if (!mapping) {
        return;
    }
    const int nV = mesh.m_V.Count();
    const int nN = mesh.m_N.Count();
    const int nS = mesh.m_S.Count();
    const float* vertices = nV > 0 ? &mesh.m_V.Array()->x : nullptr;
    const float* normals = nN > 0 ? &mesh.m_N.Array()->x : nullptr;
    if (mirror) {
        // Buffers of the calling thread, kept for its lifetime.
        thread_local std::vector<float> mirroredVertices;
        thread_local std::vector<float> mirroredNormals;
        // The resize must come before data() is taken below, as it may move the buffer. The
        // contents are valid only until the next mirrored call on this thread, which is enough
        // because the mapping reads them within this call.
        mirroredVertices.resize(static_cast<std::size_t>(3 * nV));
        mirroredNormals.resize(static_cast<std::size_t>(3 * nN));
        for (int i = 0; i < nV; ++i) {
            const float* p = vertices + 3 * i;
            float out[4];
            for (int r = 0; r < 4; ++r) {
                out[r] = m_point[r][0] * p[0] + m_point[r][1] * p[1] + m_point[r][2] * p[2] + m_point[r][3];
            }
            // Homogeneous divide for transforms with a perspective row. An affine transform gives
            // w = 1; a w of exactly zero is replaced by 1 so that no infinite coordinates reach
            // the mapping.
            const float w = out[3] != 0.0f ? out[3] : 1.0f;
            for (int r = 0; r < 3; ++r) {
                mirroredVertices[static_cast<std::size_t>(3 * i + r)] = out[r] / w;
            }
        }
        for (int i = 0; i < nN; ++i) {
            const float* n = normals + 3 * i;
            for (int r = 0; r < 3; ++r) {
                mirroredNormals[static_cast<std::size_t>(3 * i + r)] =
                    m_normal[r][0] * n[0] + m_normal[r][1] * n[1] + m_normal[r][2] * n[2];
            }
        }
        vertices = mirroredVertices.data();
        normals = mirroredNormals.data();
    }
    // The face handle stays null, so no topology object is ever made off the
    // user-interface thread: the mappings find the face they prepared by its
    // index in its brep.
    mesh.m_T.SetCount(nV);
    float* coordinates = nV > 0 ? &mesh.m_T.Array()->x : nullptr;
    std::unique_lock<std::mutex> range(m_rangeLock, std::defer_lock);
    // Mappings that gather a range take the lock for the whole computation, so their calls through
    // this applier run one at a time even inside the parallel loop. The others skip it and run
    // side by side.
    if (mapping->GathersRange()) {
        range.lock();
    }
    mapping->computeMapping(0, nN, normals, nV, vertices, nS, nS > 0 ? &mesh.m_S.Array()->x : nullptr,
                            coordinates, faceIndex, nullptr);
    // The mesh caches values derived from its contents; they are dropped here because the
    // coordinates have just been rewritten.
    mesh.InvalidateTextureCoordinateBoundingBox();
    mesh.InvalidateCurvatureStats();
}

// ---- HevKrShadedAnalysisModeRHN

void HevKrShadedAnalysisModeRHN::GetAnalysisModeName(ON_wString& name) const { name = u"ZorShadedAnalysis"; }

bool HevKrShadedAnalysisModeRHN::ObjectSupportsAnalysisMode(const CRhinoObject* object) const {
    return object && (object->ObjectType() == ON::brep_object || object->ObjectType() == ON::mesh_object);
}

// Called by the host while it prepares to draw an object. Material values are replaced only when
// there is a texture to show, but the mapping is applied in any case, so an object marked since
// its last drawing gets its coordinates here.
void HevKrShadedAnalysisModeRHN::SetUpDisplayAttributes(const CRhinoObject& object,
                                                       CDisplayPipelineAttributes& attrs) const {
    if (!m_controller) {
        return;
    }
    if (attrs.m_pMaterial) {
        // A scratch material: UpdateMaterial fills it, and only the three values needed are copied
        // to the front material. Without a texture UpdateMaterial leaves it at its defaults, and
        // the check below then ignores it.
        ON_Material material;
        m_controller->UpdateMaterial(material);
        CDisplayAttributeMaterial& front = attrs.m_pMaterial->m_FrontMaterial;
        if (m_controller->GetTexture()) {
            front.m_shine = material.Shine();
            front.m_transparency = material.Transparency();
            front.m_reflectivity = material.Reflectivity();
            front.m_bCustom = true;
            front.m_texture = *m_controller->GetTexture();
            front.m_bHasTexture = true;
            front.m_bEnvironmentMap = m_controller->IsEnvironmentMappedFor(object);
        }
    }
    m_controller->ApplyMappings(object);
}

// ---- HevKrShadedAnalysisModeImpl

namespace {
// The cell is created on first use and owns the instance. Destroy empties it, and a later
// GetInstance makes a new one, so references must not be kept across Destroy.
std::unique_ptr<HevKrShadedAnalysisModeImpl>& InstanceCell() {
    static std::unique_ptr<HevKrShadedAnalysisModeImpl> cell;
    return cell;
}

// A folder for this process and this user alone (mode 0700, a fresh unique
// name): a file planted under the texture's name elsewhere is never followed.
std::string MakePrivateFolder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return std::string();
    }
    std::string pattern = (base / "zorvane-shading-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, which is why the pattern is a writable
    // string and is itself the result. An empty string stands for failure, and the constructor
    // then makes no texture writer.
    if (!mkdtemp(pattern.data())) {
        return std::string();
    }
    return pattern;
}

// Whether the mapping shades the object: B-rep objects always; mesh objects,
// whose triangles are their own analysis meshes, for the mappings that read
// positions and normals only (a null mapping: as far as the object goes).
bool ShadesObject(const CRhinoObject& object, const HevKrDspMapping* mapping) {
    const ON::object_type type = object.ObjectType();
    return type == ON::brep_object || (type == ON::mesh_object && (mapping == nullptr || !mapping->NeedsSurfaces()));
}

// The objects of the document, or only those the shaded display shades
// (B-rep and mesh objects) with the mapping.
void CollectObjects(const CRhinoDoc& doc, bool shadedOnly, std::vector<const CRhinoObject*>& out,
                    const HevKrDspMapping* mapping = nullptr) {
    // Appends to out without clearing it. Deleted objects stay in the host's table and are passed
    // over here. The pointers belong to the document, so the list is for immediate use only.
    for (const CRhinoObject* object : doc.ObjectTable()) {
        if (!object || object->IsDeleted()) {
            continue;
        }
        if (shadedOnly && !ShadesObject(*object, mapping)) {
            continue;
        }
        out.push_back(object);
    }
}

const HevKrDspMapping* EntryMapping(HevKrSpecialMaterialImpl* entry) {
    HevKrMappingImpl* applier = entry != nullptr ? entry->GetMappingApplier() : nullptr;
    return applier != nullptr ? applier->GetMapping() : nullptr;
}
}  // namespace

HevKrShadedAnalysisModeImpl& HevKrShadedAnalysisModeImpl::GetInstance() {
    std::unique_ptr<HevKrShadedAnalysisModeImpl>& cell = InstanceCell();
    if (!cell) {
        // The cell is still empty while the constructor runs, so the constructor and what it calls
        // must not come back through GetInstance: that would start a second construction. The mode
        // is given the instance pointer directly instead.
        cell.reset(new HevKrShadedAnalysisModeImpl());
    }
    return *cell;
}

void HevKrShadedAnalysisModeImpl::Destroy() { InstanceCell().reset(); }

HevKrShadedAnalysisModeImpl::HevKrShadedAnalysisModeImpl()
    : m_mode(std::make_unique<HevKrShadedAnalysisModeRHN>(this)), m_textureFolder(MakePrivateFolder()) {
    // Room for the serials 0 to 4095: 4095 / 64 + 1 = 64 words of 64 bits.
    GrowMarks(4095);
    CRhinoVisualAnalysisMode::Register(m_mode.get());
    // A result the feature update replaces while it shows the shading gets
    // its analysis meshes with it: without them it would draw unshaded until
    // the shading is made anew.
    HevKrPartDocumentImpl::SetShadedAnalysisModeId(HevKrShadedAnalysisModeRHN::kModeId);
    if (!m_textureFolder.empty()) {
        m_writer = std::make_unique<HevKrUpdateRHNTexture>(
            Utf8ToWString(m_textureFolder));
    }
}

HevKrShadedAnalysisModeImpl::~HevKrShadedAnalysisModeImpl() {
    // Objects are switched off while the mode is still registered with the host; after Unregister
    // the host would no longer know the id they are switched by.
    Clear();
    CRhinoVisualAnalysisMode::Unregister(m_mode.get());
    HevKrPartDocumentImpl::SetShadedAnalysisModeId(ON_nil_uuid);
    if (!m_textureFolder.empty()) {
        std::error_code error;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_textureFolder, error);
    }
}

CRhinoDoc* HevKrShadedAnalysisModeImpl::GetCurrentDocument() const {
    // The document is remembered by serial number and looked up each time, so a document closed
    // meanwhile gives null rather than a dangling pointer. Zero means that none has been seen yet.
    return m_docSerial ? CRhinoDoc::FromRuntimeSerialNumber(m_docSerial) : nullptr;
}

// An entry matches when it is the same object or when it stands for the same display, so two
// materials for one display share a single place in the list. The argument must not be null.
// Returns the index, or -1.
int HevKrShadedAnalysisModeImpl::FindEntry(HevKrSpecialMaterialImpl* entry) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].Get() == entry || m_entries[i]->GetDisplay().IsSameDisplay(entry->GetDisplay())) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Adds the entry, or puts it in the place of the one with the same display. Position matters,
// since the first entry that fits an object decides its mapping: a replacement keeps its rank and
// a new display goes last. The analysis mode is not switched on here.
void HevKrShadedAnalysisModeImpl::Register(HevKrSpecialMaterialImpl* entry) {
    if (!entry) {
        return;
    }
    if (CRhinoDoc* doc = entry->GetDisplay().GetDocument()) {
        m_docSerial = doc->RuntimeSerialNumber();
    }
    const int index = FindEntry(entry);
    if (index >= 0) {
        m_entries[static_cast<std::size_t>(index)] = entry;
    } else {
        m_entries.emplace_back(entry);
    }
}

// Unlike Register, this ignores an entry whose display is not in the list yet, and it switches the
// analysis on for the one it puts in.
void HevKrShadedAnalysisModeImpl::Replace(HevKrSpecialMaterialImpl* entry) {
    if (!entry) {
        return;
    }
    if (CRhinoDoc* doc = entry->GetDisplay().GetDocument()) {
        m_docSerial = doc->RuntimeSerialNumber();
    }
    const int index = FindEntry(entry);
    if (index >= 0) {
        m_entries[static_cast<std::size_t>(index)] = entry;
        EnableAnalysis(entry);
    }
}

void HevKrShadedAnalysisModeImpl::Unregister(HevKrSpecialMaterialImpl* entry) {
    if (!entry) {
        return;
    }
    const int index = FindEntry(entry);
    if (index >= 0) {
        HevKrRefPtr<HevKrSpecialMaterialImpl> keep = m_entries[static_cast<std::size_t>(index)];
        // The stored entry is switched off rather than the argument, because FindEntry may have
        // matched another material with the same display.
        DisableAnalysis(keep.Get());
        m_entries.erase(m_entries.begin() + index);
    }
    // A document entry goes like an object entry: kept, it would leave every
    // object of the document in the mode, striped, once its analysis ended,
    // and as the first entry that applies it would stop the later ones from
    // mapping. Switching the whole document off also switched off the
    // objects of the entries that stay: they are switched on again.
    if (entry->GetDisplay().IsDocumentWide()) {
        const std::vector<HevKrRefPtr<HevKrSpecialMaterialImpl>> entries = m_entries;
        for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& remaining : entries) {
            EnableAnalysis(remaining.Get());
        }
    }
}

void HevKrShadedAnalysisModeImpl::Clear() {
    // The walk goes over a copy holding its own references, so it stays valid should a call into
    // the host lead back here and change the list.
    const std::vector<HevKrRefPtr<HevKrSpecialMaterialImpl>> entries = m_entries;
    for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& entry : entries) {
        DisableAnalysis(entry.Get());
    }
    m_entries.clear();
}

namespace {
void SwitchAnalysis(HevKrSpecialMaterialImpl* entry, bool on) {
    if (!entry) {
        return;
    }
    const HevKrFeatureDisplayImpl& display = entry->GetDisplay();
    // Switching off reaches every object the mode may hold; switching on
    // only those the entry's mapping shades.
    const HevKrDspMapping* mapping = EntryMapping(entry);
    if (!display.IsDocumentWide()) {
        if (const CRhinoObject* object = display.GetObject()) {
            if (!on || ShadesObject(*object, mapping)) {
                zh::SetObjectAnalysisMode(*object, HevKrShadedAnalysisModeRHN::kModeId, on);
            }
        }
        return;
    }
    if (CRhinoDoc* doc = display.GetDocument()) {
        std::vector<const CRhinoObject*> shaded;
        // Switching off passes a null mapping and so takes in B-reps and meshes alike. In a
        // document with 3 B-reps and 2 meshes, a mapping that needs surfaces is switched on for 3
        // objects and off for 5.
        CollectObjects(*doc, true, shaded, on ? mapping : nullptr);
        for (const CRhinoObject* object : shaded) {
            zh::SetObjectAnalysisMode(*object, HevKrShadedAnalysisModeRHN::kModeId, on);
        }
    }
}
}  // namespace

void HevKrShadedAnalysisModeImpl::EnableAnalysis(HevKrSpecialMaterialImpl* entry) { SwitchAnalysis(entry, true); }

void HevKrShadedAnalysisModeImpl::DisableAnalysis(HevKrSpecialMaterialImpl* entry) { SwitchAnalysis(entry, false); }

// Makes sure the bit for the serial exists; the array never shrinks and existing marks are carried
// over. Serial 4096 needs 4096 / 64 + 1 = 65 words. The array is replaced as a whole, so this must
// not run while the mapping loop reads it; marking therefore happens beforehand.
void HevKrShadedAnalysisModeImpl::GrowMarks(unsigned int serial) {
    const std::size_t words = serial / 64 + 1;
    if (words <= m_markWords) {
        return;
    }
    std::unique_ptr<std::atomic<std::uint64_t>[]> grown(new std::atomic<std::uint64_t>[words]);
    for (std::size_t i = 0; i < words; ++i) {
        // Atomics cannot be copied, so each word is loaded and stored singly, and the new words
        // start at zero.
        grown[i].store(i < m_markWords ? m_marks[i].load() : 0);
    }
    m_marks = std::move(grown);
    m_markWords = words;
}

void HevKrShadedAnalysisModeImpl::ClearMark(unsigned int serial) {
    // Serial 130 is bit 2 of word 2. The atomic and leaves the other 63 bits alone even when
    // another thread clears one of them at the same moment. There is no range check: the caller
    // makes sure that the word exists.
    m_marks[serial / 64].fetch_and(~(std::uint64_t{1} << (serial % 64)));
}

bool HevKrShadedAnalysisModeImpl::IsMarked(unsigned int serial) const {
    // The range test comes first and guards the array access; a serial past the end counts as
    // unmarked.
    return serial / 64 < m_markWords && (m_marks[serial / 64].load() >> (serial % 64)) & 1u;
}

// Marks every shadeable object of the document for a document-wide entry. An entry for a single
// object marks nothing here.
void HevKrShadedAnalysisModeImpl::MarkForMapping(HevKrSpecialMaterialImpl* entry) {
    if (entry && entry->GetDisplay().IsDocumentWide()) {
        MarkDocumentForMapping(entry->GetDisplay().GetDocument());
    }
}

void HevKrShadedAnalysisModeImpl::MarkDocumentForMapping(CRhinoDoc* doc) {
    if (!RhinoApp().ActiveDoc() || !doc) {
        return;
    }
    std::vector<const CRhinoObject*> shaded;
    // No mapping is passed, so all B-reps and meshes are marked; whether the mapping suits an
    // object is decided later in MapObject.
    CollectObjects(*doc, true, shaded);
    for (const CRhinoObject* object : shaded) {
        const unsigned int serial = object->RuntimeSerialNumber();
        GrowMarks(serial);
        m_marks[serial / 64].fetch_or(std::uint64_t{1} << (serial % 64));
    }
}

void HevKrShadedAnalysisModeImpl::SetMeshTolerance(double tolerance, HevKrLoopProgress* progress) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!doc) {
        return;
    }
    ON_MeshParameters settings = doc->Properties().AnalysisMeshSettings();
    // Remeshing is costly, so a change of up to 1e-5 counts as none: going from 0.01 to 0.010005
    // differs by 5e-6 and returns here.
    if (std::fabs(tolerance - settings.m_tolerance) <= 1e-5) {
        return;
    }
    settings.m_tolerance = tolerance;
    doc->Properties().SetAnalysisMeshSettings(settings);
    // All entries are switched off before any is switched on again. In a single pass, a later
    // document-wide entry would switch off objects that an earlier entry had just switched on.
    for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& entry : m_entries) {
        DisableAnalysis(entry.Get());
    }
    const std::vector<HevKrRefPtr<HevKrSpecialMaterialImpl>> entries = m_entries;
    for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& entry : entries) {
        EnableAnalysis(entry.Get());
        Remesh(entry.Get(), settings, progress);
    }
    doc->DeferredRedraw();
}

// Makes the analysis meshes anew for the entry's object, or for all objects of its document that
// its mapping shades. The number of objects that yielded no mesh is left in m_lastMeshFailures;
// objects skipped after a cancel are not counted.
void HevKrShadedAnalysisModeImpl::Remesh(HevKrSpecialMaterialImpl* entry, const ON_MeshParameters& parameters,
                                         HevKrLoopProgress* progress) {
    m_lastMeshFailures = 0;
    if (!entry) {
        return;
    }
    const HevKrFeatureDisplayImpl& display = entry->GetDisplay();
    if (!display.IsDocumentWide()) {
        if (const CRhinoObject* object = display.GetObject()) {
            if (const_cast<CRhinoObject*>(object)->CreateMeshes(ON::analysis_mesh, parameters, false) <= 0) {
                m_lastMeshFailures = 1;
            }
        }
        return;
    }
    CRhinoDoc* doc = display.GetDocument();
    if (!doc) {
        return;
    }
    m_docSerial = doc->RuntimeSerialNumber();
    std::vector<const CRhinoObject*> breps;
    CollectObjects(*doc, true, breps, EntryMapping(entry));
    // The host's tessellation is serial (it shares the document's mesh
    // caches): one lock around each call, so a mesh is the same whatever
    // thread made it; the objects are still shared out dynamically.
    std::mutex tessellation;
    std::atomic<int> failures{0};
    HevKrRunAnalysisLoop(static_cast<int>(breps.size()), progress, [&](int i) {
        int made = 0;
        {
            std::lock_guard<std::mutex> lock(tessellation);
            made = const_cast<CRhinoObject*>(breps[static_cast<std::size_t>(i)])
                       ->CreateMeshes(ON::analysis_mesh, parameters, false);
        }
        if (made <= 0) {
            failures.fetch_add(1);
        }
    });
    m_lastMeshFailures = failures.load();
}

// The vector is refilled on each call. The meshes remain the object's own; the const is cast away
// because the mapping writes texture coordinates into them.
void HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(const CRhinoObject& object, std::vector<ON_Mesh*>& meshes) {
    meshes.clear();
    ON_SimpleArray<const ON_Mesh*> found;
    object.GetMeshes(ON::analysis_mesh, found);
    for (int i = 0; i < found.Count(); ++i) {
        meshes.push_back(const_cast<ON_Mesh*>(found[i]));
    }
}

void HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(const CRhinoObject& object, std::vector<ON_Mesh*>& meshes,
                                                    std::vector<int>& faceIndices) {
    meshes.clear();
    faceIndices.clear();
    ON_SimpleArray<const ON_Mesh*> found;
    ON_SimpleArray<int> indices;
    object.GetMeshes(ON::analysis_mesh, found, indices);
    for (int i = 0; i < found.Count(); ++i) {
        meshes.push_back(const_cast<ON_Mesh*>(found[i]));
        // When the host gives fewer indices than meshes, the position stands in: 3 meshes with the
        // indices 4 and 7 give 4, 7 and 2. Both vectors thus always have the same length.
        faceIndices.push_back(i < indices.Count() ? indices[i] : i);
    }
}

// The measuring pass for mappings that have both flags set. It goes through every entry that fits
// an object, not just the first, and runs on the calling thread since Measure takes no lock.
void HevKrShadedAnalysisModeImpl::MeasureEntries(const std::vector<const CRhinoObject*>& objects) {
    std::vector<ON_Mesh*> meshes;
    std::vector<int> faceIndices;
    for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& entry : m_entries) {
        HevKrMappingImpl* applier = entry->GetMappingApplier();
        HevKrDspMapping* mapping = applier ? applier->GetMapping() : nullptr;
        if (!mapping || !mapping->GetFirstFlag() || !mapping->GetSecondFlag()) {
            continue;
        }
        for (const CRhinoObject* object : objects) {
            if (!object || !entry->GetDisplay().IsForObject(*object) || !ShadesObject(*object, mapping)) {
                continue;
            }
            GetAnalysisMeshes(*object, meshes, faceIndices);
            for (std::size_t i = 0; i < meshes.size(); ++i) {
                if (meshes[i]) {
                    applier->Measure(*meshes[i], faceIndices[i]);
                }
            }
        }
    }
}

// Maps one object if it is marked, if its mapping depends on the view, or if remapping is forced.
// It runs on several threads at once, so it only reads the entry list and writes only to this
// object's meshes and mark. The two vectors are the caller's scratch space and are overwritten.
void HevKrShadedAnalysisModeImpl::MapObject(const CRhinoObject& object, std::vector<ON_Mesh*>& meshes,
                                            std::vector<int>& faceIndices) {
    GetAnalysisMeshes(object, meshes, faceIndices);
    HevKrSpecialMaterialImpl* entry = nullptr;
    for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& candidate : m_entries) {
        if (candidate->GetDisplay().IsForObject(object)) {
            entry = candidate.Get();
            // The first entry that fits the object is final: if its mapping cannot shade the
            // object, the later entries are not tried.
            break;
        }
    }
    if (!entry || !entry->GetMappingApplier()) {
        return;
    }
    const unsigned int serial = object.RuntimeSerialNumber();
    // This has to be checked here because ClearMark indexes the array directly, and a
    // view-dependent or forced mapping gets there without a mark.
    if (serial / 64 >= m_markWords) {
        return;
    }
    HevKrDspMapping* mapping = entry->GetMappingApplier()->GetMapping();
    if (!ShadesObject(object, mapping)) {
        return;
    }
    const bool viewDependent = mapping && mapping->IsViewDependent();
    if (!IsMarked(serial) && !viewDependent && !m_force) {
        return;
    }
    // Cleared before the work, so a mark set while the meshes are being mapped is kept for the
    // next pass.
    ClearMark(serial);
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (meshes[i]) {
            entry->GetMappingApplier()->Apply(*meshes[i], m_mirror, faceIndices[i]);
        }
    }
}

// Maps every object of the active document in three steps: view updates, measuring, then the
// parallel loop. After a cancel the objects not reached keep their marks, so the next call still
// maps them.
void HevKrShadedAnalysisModeImpl::ApplyMappingsAll(HevKrLoopProgress* progress) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!doc) {
        return;
    }
    std::vector<const CRhinoObject*> objects;
    CollectObjects(*doc, false, objects);
    // A mapping's view update writes the mapping's own state: it runs here,
    // once per mapping and before the loop, never on two threads at once.
    for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& entry : m_entries) {
        HevKrMappingImpl* applier = entry->GetMappingApplier();
        if (applier && applier->GetMapping() && applier->GetMapping()->IsViewDependent()) {
            applier->GetMapping()->UpdateForView();
        }
    }
    MeasureEntries(objects);
    HevKrRunAnalysisLoop(static_cast<int>(objects.size()), progress, [&](int i) {
        // One pair of vectors per thread, kept between items to spare an allocation for each
        // object.
        thread_local std::vector<ON_Mesh*> meshes;
        thread_local std::vector<int> faceIndices;
        MapObject(*objects[static_cast<std::size_t>(i)], meshes, faceIndices);
    });
    // The update-value control is told once, after the loop, on this thread.
    HevKrUpdateValueControlImpl::Instance().MarkPending();
}

// The same steps as ApplyMappingsAll for one object, without the loop. Only the first entry that
// fits gets its view update, as that is the one MapObject will use.
void HevKrShadedAnalysisModeImpl::ApplyMappings(const CRhinoObject& object) {
    for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& entry : m_entries) {
        if (entry->GetDisplay().IsForObject(object)) {
            HevKrMappingImpl* applier = entry->GetMappingApplier();
            if (applier && applier->GetMapping() && applier->GetMapping()->IsViewDependent()) {
                applier->GetMapping()->UpdateForView();
            }
            break;
        }
    }
    MeasureEntries(std::vector<const CRhinoObject*>{&object});
    std::vector<ON_Mesh*> meshes;
    std::vector<int> faceIndices;
    MapObject(object, meshes, faceIndices);
    HevKrUpdateValueControlImpl::Instance().MarkPending();
}

bool HevKrShadedAnalysisModeImpl::IsEnvironmentMappedFor(const CRhinoObject& object) const {
    // The first material for the object decides, as it decides its mapping.
    for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& entry : m_entries) {
        if (entry->GetDisplay().IsForObject(object)) {
            return entry->IsRenderingMode();
        }
    }
    return false;
}

// While forced, MapObject maps at every call whatever the marks say. Going from true to false
// marks the objects of the document-wide entries, so they are mapped once more after the forcing
// ends; passing false again marks nothing.
void HevKrShadedAnalysisModeImpl::SetForceRemap(bool force) {
    const bool was = m_force;
    m_force = force;
    if (was && !force) {
        for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& entry : m_entries) {
            MarkForMapping(entry.Get());
        }
    }
}

// Only hands the matrix to the appliers of the entries present now. It takes effect at the next
// mapping made with the mirror flag set, and it marks no object by itself.
void HevKrShadedAnalysisModeImpl::SetMirrorTransform(const ON_Xform& xform) {
    for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& entry : m_entries) {
        if (HevKrMappingImpl* applier = entry->GetMappingApplier()) {
            applier->SetTransform(xform);
        }
    }
}

void HevKrShadedAnalysisModeImpl::SetTextureFrom(HevKrSpecialMaterialImpl* material, bool flag) {
    if (!material) {
        return;
    }
    std::string problem;
    if (m_writer) {
        std::unique_ptr<ON_Texture> written;
        if (m_writer->Update(written, material->GetTextureSource(), flag)) {
            // The writer can succeed without handing back a texture; the one already held then
            // stays in use.
            if (written) {
                m_texture = std::move(written);
            }
        } else {
            problem = m_writer->GetLastError();
        }
    } else if (material->GetTextureSource() != nullptr) {
        problem = "no private temporary folder could be made for the analysis texture";
    }
    // Told once for each new reason, not at every texture change.
    if (!problem.empty() && problem != m_textureProblem) {
        RhinoApp().Print("Orvane: %s; the shaded analyses are shown without it\n", problem.c_str());
    }
    // Stored even when empty, so a success in between lets the same problem be told again later.
    m_textureProblem = problem;
    const HevKrMaterialLighting& values = material->GetLightingValues();
    m_shine = values.specular;
    m_transparency = values.transparency;
    m_reflectivity = values.reflection;
    if (m_texture) {
        // The id is renewed at every call, even when the texture object is the same, so whatever
        // goes by the id sees a different texture.
        ON_CreateUuid(m_texture->m_texture_id);
    }
}

void HevKrShadedAnalysisModeImpl::UpdateMaterial(ON_Material& material) const {
    if (!m_texture) {
        return;
    }
    material.SetReflectivity(m_reflectivity);
    // The stored shine is a fraction of the host's scale: 0.5 becomes half of MaxShine.
    material.SetShine(m_shine * ON_Material::MaxShine);
    material.SetTransparency(m_transparency);
    material.AddTexture(*m_texture);
}
