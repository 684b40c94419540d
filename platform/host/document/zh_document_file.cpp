// Stand-in only: the document file (.zh3dm).
#include "platform/host/document/zh_document_file.h"
#include "framework/HevKrUserFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>
#include <utility>

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/zh_object_io.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/document/zh_document_internal.h"
#include "platform/host/document/zh_plugin_data.h"

namespace zh {

// Chunks of an opened file this host cannot read, written back on save.
struct KeptFileChunks {
    struct Unknown {
        std::uint32_t anchor = 0;  // the known chunk type it followed (0: none)
        std::uint32_t type = 0;
        std::uint32_t flags = 0;
        std::vector<std::uint8_t> payload;
    };
    struct PlugIn {
        ON_UUID id;
        std::vector<std::uint8_t> payload;  // the whole chunk payload
    };
    std::vector<Unknown> unknown;
    std::vector<PlugIn> plugins;
};

}  // namespace zh

namespace {

const std::uint8_t kMagic[8] = {0x89, 0x5A, 0x48, 0x44, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint32_t kFormatVersion = 1;
// The version of each chunk's payload this code writes and reads.
constexpr std::uint32_t kChunkVersion = 1;
// The largest version a later release could have written: the versions go
// up one at a time, so a value past this one was read from damaged data,
// not written by a newer release.
constexpr std::uint32_t kLargestPlausibleVersion = 0xFFFF;
// Views and named construction planes name their place in the document
// since version 2, so that a damaged or repeated record moves no other;
// version 1 records are placed in the order read.
constexpr std::uint32_t kPlacedChunkVersion = 2;
// More places than any document holds: a larger one is damage.
constexpr std::uint32_t kMaxPlace = 1u << 20;
// Bounds of values read, against damaged files.
constexpr std::uint32_t kMaxTextures = 64;

zh::SaveStep& InjectedFailure()
{
    static zh::SaveStep step = zh::SaveStep::none;
    return step;
}

// The order of the sections on writing.
const std::uint32_t kSectionOrder[] = {zh::kChunkDocInfo, zh::kChunkLayer, zh::kChunkMaterial, zh::kChunkView,
                                       zh::kChunkNamedCPlane, zh::kChunkObject, zh::kChunkPlugInData};

bool IsKnownType(std::uint32_t type)
{
    for (std::uint32_t t : kSectionOrder) {
        if (t == type) return true;
    }
    return type == zh::kChunkEnd;
}

std::string KindName(std::uint32_t type)
{
    switch (type) {
    case zh::kChunkDocInfo: return "document info";
    case zh::kChunkLayer: return "layer";
    case zh::kChunkMaterial: return "material";
    case zh::kChunkNamedCPlane: return "named construction plane";
    case zh::kChunkView: return "view";
    case zh::kChunkObject: return "object";
    case zh::kChunkPlugInData: return "plug-in data";
    case zh::kChunkEnd: return "end";
    default: return "chunk of type " + std::to_string(type);
    }
}

std::string UuidText(const ON_UUID& id)
{
    char s[37];
    ON_UuidToString(id, s);
    return s;
}

// ---------------------------------------------------------------- values

bool WriteColor(ON_BinaryArchive& a, const ON_Color& c)
{
    return a.WriteChar(static_cast<unsigned char>(c.Red())) && a.WriteChar(static_cast<unsigned char>(c.Green())) &&
           a.WriteChar(static_cast<unsigned char>(c.Blue())) && a.WriteChar(static_cast<unsigned char>(c.Alpha()));
}

bool ReadColor(ON_BinaryArchive& a, ON_Color& c)
{
    unsigned char v[4];
    if (!a.ReadByte(4, v)) return false;
    c = ON_Color(v[0], v[1], v[2], v[3]);
    return true;
}

bool WritePoint(ON_BinaryArchive& a, const ON_3dPoint& p)
{
    return a.WriteDouble(p.x) && a.WriteDouble(p.y) && a.WriteDouble(p.z);
}

bool ReadPoint(ON_BinaryArchive& a, ON_3dPoint& p)
{
    double v[3];
    if (!a.ReadDouble(3, v)) return false;
    p = ON_3dPoint(v[0], v[1], v[2]);
    return true;
}

// A vector is stored as a point is.
bool WriteVector(ON_BinaryArchive& a, const ON_3dVector& v) { return WritePoint(a, ON_3dPoint(v.x, v.y, v.z)); }

bool ReadVector(ON_BinaryArchive& a, ON_3dVector& v)
{
    ON_3dPoint p;
    if (!ReadPoint(a, p)) return false;
    v = ON_3dVector(p);
    return true;
}

bool WriteCPlane(ON_BinaryArchive& a, const ON_3dmConstructionPlane& c)
{
    const ON_Plane& p = c.m_plane;
    return WritePoint(a, p.origin) && WriteVector(a, p.xaxis) && WriteVector(a, p.yaxis) &&
           WriteVector(a, p.zaxis) && a.WriteDouble(p.plane_equation.x) && a.WriteDouble(p.plane_equation.y) &&
           a.WriteDouble(p.plane_equation.z) && a.WriteDouble(p.plane_equation.d) &&
           a.WriteDouble(c.m_grid_spacing) && a.WriteDouble(c.m_snap_spacing) && a.WriteInt(c.m_grid_line_count) &&
           a.WriteInt(c.m_grid_thick_frequency) && a.WriteBool(c.m_bDepthBuffer) && a.WriteWideString(c.m_name);
}

// A construction plane whose plane is valid and whose numbers are finite.
bool ReadCPlane(ON_BinaryArchive& a, ON_3dmConstructionPlane& c)
{
    ON_3dmConstructionPlane r;
    ON_Plane& p = r.m_plane;
    double eq[4];
    if (!ReadPoint(a, p.origin) || !ReadVector(a, p.xaxis) || !ReadVector(a, p.yaxis) || !ReadVector(a, p.zaxis) ||
        !a.ReadDouble(4, eq) || !a.ReadDouble(&r.m_grid_spacing) || !a.ReadDouble(&r.m_snap_spacing) ||
        !a.ReadInt(&r.m_grid_line_count) || !a.ReadInt(&r.m_grid_thick_frequency) || !a.ReadBool(&r.m_bDepthBuffer) ||
        !a.ReadWideString(r.m_name))
        return false;
    p.plane_equation = ON_PlaneEquation(eq[0], eq[1], eq[2], eq[3]);
    for (double v : eq) {
        if (!std::isfinite(v)) return false;
    }
    if (!p.IsValid() || !std::isfinite(r.m_grid_spacing) || !std::isfinite(r.m_snap_spacing)) return false;
    c = r;
    return true;
}

bool WriteViewport(ON_BinaryArchive& a, const ON_Viewport& vp)
{
    double f[6];
    int port[6];
    vp.GetFrustum(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    vp.GetScreenPort(&port[0], &port[1], &port[2], &port[3], &port[4], &port[5]);
    return a.WriteInt(static_cast<int>(vp.Projection())) && WritePoint(a, vp.CameraLocation()) &&
           WriteVector(a, vp.CameraDirection()) && WriteVector(a, vp.CameraUp()) && a.WriteDouble(6, f) &&
           a.WriteInt(6, port);
}

bool ReadViewport(ON_BinaryArchive& a, ON_Viewport& out)
{
    int projection = 0;
    ON_3dPoint location;
    ON_3dVector direction, up;
    double f[6];
    int port[6];
    if (!a.ReadInt(&projection) || !ReadPoint(a, location) || !ReadVector(a, direction) || !ReadVector(a, up) ||
        !a.ReadDouble(6, f) || !a.ReadInt(6, port))
        return false;
    if (projection != ON::parallel_view && projection != ON::perspective_view) return false;
    ON_Viewport vp;
    if (!vp.SetProjection(static_cast<ON::view_projection>(projection)) || !vp.SetCameraLocation(location) ||
        !vp.SetCameraDirection(direction) || !vp.SetCameraUp(up) ||
        !vp.SetFrustum(f[0], f[1], f[2], f[3], f[4], f[5]) ||
        !vp.SetScreenPort(port[0], port[1], port[2], port[3], port[4], port[5]) || !vp.IsValid())
        return false;
    out = vp;
    return true;
}

bool WriteTexture(ON_BinaryArchive& a, const ON_Texture& t)
{
    return a.WriteUuid(t.m_texture_id) && a.WriteWideString(t.m_image_file_reference.FullPath()) &&
           a.WriteBool(t.m_bOn) && a.WriteInt32(static_cast<std::uint32_t>(t.m_type)) &&
           a.WriteInt32(static_cast<std::uint32_t>(t.m_mode)) &&
           a.WriteInt32(static_cast<std::uint32_t>(t.m_minfilter)) &&
           a.WriteInt32(static_cast<std::uint32_t>(t.m_magfilter)) && a.WriteDouble(t.m_blend_constant_A);
}

bool ReadTexture(ON_BinaryArchive& a, ON_Texture& t)
{
    ON_wString path;
    std::uint32_t type = 0, mode = 0, minf = 0, magf = 0;
    if (!a.ReadUuid(t.m_texture_id) || !a.ReadWideString(path) || !a.ReadBool(&t.m_bOn) || !a.ReadInt32(&type) ||
        !a.ReadInt32(&mode) || !a.ReadInt32(&minf) || !a.ReadInt32(&magf) || !a.ReadDouble(&t.m_blend_constant_A))
        return false;
    if (type > 3 || mode > 3 || minf > 1 || magf > 1) return false;
    t.m_image_file_reference.SetFullPath(path);
    t.m_type = static_cast<ON_Texture::TYPE>(type);
    t.m_mode = static_cast<ON_Texture::MODE>(mode);
    t.m_minfilter = static_cast<ON_Texture::FILTER>(minf);
    t.m_magfilter = static_cast<ON_Texture::FILTER>(magf);
    return t.IsValid();
}

bool WriteMaterial(ON_BinaryArchive& a, const ON_Material& m)
{
    if (!(a.WriteUuid(m.Id()) && a.WriteUuid(m.MaterialPlugInId()) && a.WriteWideString(m.Name()) &&
          WriteColor(a, m.m_ambient) && WriteColor(a, m.m_diffuse) && WriteColor(a, m.m_emission) &&
          WriteColor(a, m.m_specular) && a.WriteDouble(m.m_shine) && a.WriteDouble(m.m_transparency) &&
          a.WriteDouble(m.m_reflectivity) && a.WriteInt32(static_cast<std::uint32_t>(m.m_textures.size()))))
        return false;
    for (const ON_Texture& t : m.m_textures) {
        if (!WriteTexture(a, t)) return false;
    }
    return true;
}

bool ReadMaterial(ON_BinaryArchive& a, ON_Material& m)
{
    ON_UUID id, plugin;
    ON_wString name;
    std::uint32_t count = 0;
    if (!a.ReadUuid(id) || !a.ReadUuid(plugin) || !a.ReadWideString(name) || !ReadColor(a, m.m_ambient) ||
        !ReadColor(a, m.m_diffuse) || !ReadColor(a, m.m_emission) || !ReadColor(a, m.m_specular) ||
        !a.ReadDouble(&m.m_shine) || !a.ReadDouble(&m.m_transparency) || !a.ReadDouble(&m.m_reflectivity) ||
        !a.ReadInt32(&count) || count > kMaxTextures)
        return false;
    m.SetId(id);
    m.SetMaterialPlugInId(plugin);
    m.SetName(name);
    m.m_textures.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        ON_Texture t;
        if (!ReadTexture(a, t)) return false;
        m.m_textures.push_back(t);
    }
    return m.IsValid();
}

// ---------------------------------------------------------------- geometry

bool WriteGeometry(ON_BinaryArchive& a, const ON_Geometry& g)
{
    return zh::WriteObject(a, g);
}

// Null for a record that does not read or holds no geometry.
std::unique_ptr<ON_Geometry> ReadGeometry(ON_BinaryArchive& a)
{
    std::unique_ptr<ON_Object> object = zh::ReadObject(a);
    if (!object || !ON_Geometry::Cast(object.get())) return nullptr;
    return std::unique_ptr<ON_Geometry>(static_cast<ON_Geometry*>(object.release()));
}

}  // namespace

// Reaches into the document's tables where a file restores what the public
// calls do not set: ids, and the settings of the first layer.
struct DocumentFileAccess {
    static const zh::KeptFileChunks* Kept(const CRhinoDoc& doc) { return doc.m_kept_chunks.get(); }
    static zh::KeptFileChunks& KeepIn(CRhinoDoc& doc)
    {
        if (!doc.m_kept_chunks) doc.m_kept_chunks = std::make_shared<zh::KeptFileChunks>();
        return *doc.m_kept_chunks;
    }
    // Layer 0 of a new document takes the settings and id of the file's first layer.
    static void SetFirstLayer(CRhinoDoc& doc, const ON_Layer& layer)
    {
        CRhinoLayerTable& table = doc.m_layer_table;
        const ON_Layer before(table[0]);
        table.SetSettings(0, layer);
        table.m_layers[0]->SetId(layer.Id());
        table.Tell(CRhinoEventWatcher::layer_modified, 0, &before);
    }
    static void SetObjectId(CRhinoObject& object, const ON_UUID& id) { object.m_id = id; }
};

namespace {

// ---------------------------------------------------------------- writing

// A chunk of the type whose payload is the chunk version and what body writes.
template <class Body>
bool WriteChunk(zh::MemoryArchive& a, std::uint32_t type, Body body, std::uint32_t version = kChunkVersion)
{
    return zh::BeginWriteChunk(a, type) && a.WriteInt32(version) && body() && zh::EndWriteChunk(a);
}

bool WriteRawChunk(zh::MemoryArchive& a, std::uint32_t type, std::uint32_t flags,
                   const std::vector<std::uint8_t>& payload)
{
    return zh::BeginWriteChunk(a, type, flags) && (payload.empty() || a.WriteByte(payload.size(), payload.data())) &&
           zh::EndWriteChunk(a);
}

bool WriteAttributes(ON_BinaryArchive& a, const CRhinoDoc& doc, const ON_3dmObjectAttributes& attrs)
{
    const CRhinoLayerTable& layers = doc.LayerTable();
    const int li = attrs.m_layer_index;
    const ON_UUID layer_id = li >= 0 && li < layers.LayerCount() ? layers[li].Id() : ON_nil_uuid;
    const CRhinoMaterialTable& materials = doc.MaterialTable();
    const int mi = attrs.m_material_index;
    const ON_UUID material_id =
        mi >= 0 && mi < materials.MaterialCount() && !materials.IsDeleted(mi) ? materials[mi].Id() : ON_nil_uuid;
    return a.WriteWideString(attrs.Name()) && a.WriteBool(attrs.IsVisible()) &&
           a.WriteInt(static_cast<int>(attrs.Mode())) && a.WriteUuid(layer_id) && a.WriteUuid(material_id) &&
           a.WriteInt(static_cast<int>(attrs.MaterialSource()));
}

bool WriteView(ON_BinaryArchive& a, const CRhinoView& view)
{
    const CRhinoViewport& vp = view.ActiveViewport();
    return a.WriteWideString(vp.Name()) && a.WriteBool(view.IsHidden()) && WriteViewport(a, vp.VP()) &&
           WriteCPlane(a, vp.ConstructionPlane()) && a.WriteUuid(vp.DisplayModeId());
}

bool WritePlugIns(zh::MemoryArchive& a, CRhinoDoc& doc, const zh::KeptFileChunks* kept)
{
    const CRhinoFileWriteOptions options;
    // A copy: a provider may unregister itself while writing.
    const std::vector<zh::DocumentDataProvider*> providers = zh::DocumentDataProviders();
    for (zh::DocumentDataProvider* p : providers) {
        bool call = false;
        try {
            call = p->CallWriteDocument(doc, options);
        } catch (...) {
            call = false;
        }
        if (!call) continue;
        zh::MemoryArchive block;
        bool result = false;
        try {
            result = p->WriteDocument(doc, block, options);
        } catch (...) {
            // What was written before the throw is kept, marked as failed.
            result = false;
        }
        const std::vector<std::uint8_t>& bytes = block.Buffer();
        const ON_UUID id = p->PlugInID();
        if (!WriteChunk(a, zh::kChunkPlugInData, [&] {
                return a.WriteUuid(id) && a.WriteChar(result ? 1 : 0) &&
                       (bytes.empty() || a.WriteByte(bytes.size(), bytes.data()));
            }))
            return false;
    }
    if (kept) {
        for (const auto& block : kept->plugins) {
            // A plug-in loaded since the file was opened writes its own data.
            if (zh::FindDocumentDataProvider(block.id)) continue;
            if (!WriteRawChunk(a, zh::kChunkPlugInData, 0, block.payload)) return false;
        }
    }
    return true;
}

}  // namespace

namespace zh {

bool WriteDocumentBytes(CRhinoDoc& doc, std::vector<std::uint8_t>& bytes)
{
    MemoryArchive a;
    std::uint8_t header[kDocumentHeaderSize];
    std::memcpy(header, kMagic, 8);
    for (int i = 0; i < 4; ++i) {
        header[8 + i] = static_cast<std::uint8_t>(kFormatVersion >> (8 * i));
        header[12 + i] = 0;
    }
    const std::uint32_t crc = Crc32(header, 16);
    for (int i = 0; i < 4; ++i) header[16 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    if (!a.WriteByte(sizeof header, header)) return false;

    const KeptFileChunks* kept = DocumentFileAccess::Kept(doc);
    auto unknown_after = [&](std::uint32_t anchor) {
        if (!kept) return true;
        for (const auto& c : kept->unknown) {
            if (c.anchor == anchor && !WriteRawChunk(a, c.type, c.flags, c.payload)) return false;
        }
        return true;
    };
    bool ok = unknown_after(0);

    ok = ok && WriteChunk(a, kChunkDocInfo, [&] {
             return a.WriteInt(doc.ModelUnitSystem()) && a.WriteDouble(doc.ModelAbsoluteTolerance()) &&
                    a.WriteDouble(doc.ModelAngleToleranceRadians()) && a.WriteString("zorhost");
         });
    ok = ok && unknown_after(kChunkDocInfo);

    const CRhinoLayerTable& layers = doc.LayerTable();
    for (int i = 0; ok && i < layers.LayerCount(); ++i) {
        const CRhinoLayer& l = layers[i];
        if (l.IsDeleted()) continue;
        ok = WriteChunk(a, kChunkLayer, [&] {
            return a.WriteUuid(l.Id()) && a.WriteUuid(l.ParentId()) && a.WriteWideString(l.Name()) &&
                   WriteColor(a, l.Color()) && a.WriteBool(l.IsVisible()) && a.WriteBool(l.IsLocked()) &&
                   a.WriteBool(l.PersistentVisibility()) && a.WriteBool(i == layers.CurrentLayerIndex());
        });
    }
    ok = ok && unknown_after(kChunkLayer);

    const CRhinoMaterialTable& materials = doc.MaterialTable();
    for (int i = 0; ok && i < materials.MaterialCount(); ++i) {
        if (materials.IsDeleted(i)) continue;
        ok = WriteChunk(a, kChunkMaterial, [&] { return WriteMaterial(a, materials[i]); });
    }
    ok = ok && unknown_after(kChunkMaterial);

    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views, true, false);
    for (int i = 0; ok && i < views.Count(); ++i) {
        ok = WriteChunk(
            a, kChunkView, [&] { return a.WriteInt32(static_cast<std::uint32_t>(i)) && WriteView(a, *views[i]); },
            kPlacedChunkVersion);
    }
    ok = ok && unknown_after(kChunkView);

    const CRhinoDocProperties& properties = doc.Properties();
    for (int i = 0; ok && i < properties.NamedConstructionPlaneCount(); ++i) {
        const ON_3dmConstructionPlane* c = properties.NamedConstructionPlane(i);
        if (c)
            ok = WriteChunk(
                a, kChunkNamedCPlane,
                [&] { return a.WriteInt32(static_cast<std::uint32_t>(i)) && WriteCPlane(a, *c); },
                kPlacedChunkVersion);
    }
    ok = ok && unknown_after(kChunkNamedCPlane);

    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!ok) break;
        if (!o->Geometry()) continue;
        ok = WriteChunk(a, kChunkObject, [&] {
            return a.WriteUuid(o->ModelObjectId()) && WriteAttributes(a, doc, o->Attributes()) &&
                   WriteGeometry(a, *o->Geometry());
        });
    }
    ok = ok && unknown_after(kChunkObject);

    ok = ok && WritePlugIns(a, doc, kept);
    ok = ok && unknown_after(kChunkPlugInData);
    ok = ok && WriteChunk(a, kChunkEnd, [] { return true; });
    if (!ok) return false;
    bytes = a.Buffer();
    return true;
}

void InjectSaveFailure(SaveStep step)
{
    InjectedFailure() = step;
}

}  // namespace zh

namespace {

// The signal that arrived while a save held it (0: none).
volatile sig_atomic_t g_heldSignal = 0;

extern "C" void HoldSignal(int signal) { g_heldSignal = signal; }

// While a save writes its temporary file, the signals that end a process
// from outside are held (in whichever thread they arrive) and raised again
// once the file is renamed or removed; a file-size limit fails the write
// (EFBIG) instead of ending the process. Signals the process ignores stay
// ignored.
class HeldSignals {
public:
    HeldSignals()
    {
        g_heldSignal = 0;
        struct sigaction hold = {};
        hold.sa_handler = HoldSignal;
        hold.sa_flags = SA_RESTART;
        sigemptyset(&hold.sa_mask);
        for (std::size_t i = 0; i < kCount; ++i) {
            sigaddset(&hold.sa_mask, kHeld[i]);
        }
        for (std::size_t i = 0; i < kCount; ++i) {
            m_set[i] = false;
            if (::sigaction(kHeld[i], nullptr, &m_old[i]) != 0 || m_old[i].sa_handler == SIG_IGN) continue;
            m_set[i] = ::sigaction(kHeld[i], &hold, nullptr) == 0;
        }
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_size_set = ::sigaction(SIGXFSZ, &ignore, &m_old_size) == 0;
    }
    ~HeldSignals()
    {
        if (m_size_set) ::sigaction(SIGXFSZ, &m_old_size, nullptr);
        for (std::size_t i = 0; i < kCount; ++i) {
            if (m_set[i]) ::sigaction(kHeld[i], &m_old[i], nullptr);
        }
        const int held = g_heldSignal;
        g_heldSignal = 0;
        if (held != 0) ::raise(held);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    static constexpr std::size_t kCount = 4;
    static constexpr int kHeld[kCount] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
    struct sigaction m_old[kCount];
    bool m_set[kCount];
    struct sigaction m_old_size;
    bool m_size_set = false;
};

// Removes the temporary files of earlier saves of the target that were
// ended before they could remove their own: "<name>.tmp-<pid>" beside it,
// a regular file, whose process no longer runs.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = name + ".tmp-";
    const long own = static_cast<long>(::getpid());
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string entry_name = entry->d_name;
        if (entry_name.size() <= prefix.size() || entry_name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = entry_name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(digits);
        if (pid <= 0 || pid == own) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // it may still be saving
        const std::string path = folder + "/" + entry_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace

namespace zh {

bool SaveDocument(CRhinoDoc& doc, const std::u16string& path, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (path.empty()) return fail("no file name");
    std::vector<std::uint8_t> bytes;
    if (!WriteDocumentBytes(doc, bytes)) return fail("the document could not be written");

    const std::string target = Utf16ToPath(path);
    const std::string temporary = target + ".tmp-" + std::to_string(static_cast<long>(getpid()));
    const SaveStep injected = InjectedFailure();

    // The saved file keeps the permissions (and, where allowed, the owner)
    // of the file it replaces, so that a private document stays private; a
    // new file gets what the umask leaves of read and write for everyone.
    struct stat old_file;
    const bool exists = ::stat(target.c_str(), &old_file) == 0;
    // Only a regular file is replaced: the rename below would put the
    // document in place of a device node or a pipe, and fails on a folder
    // only after the whole document is written. A link that names nothing
    // is refused too, rather than replaced by the file.
    struct stat link;
    if (exists && S_ISDIR(old_file.st_mode)) return fail("cannot save to " + HevKrPrintableName(target) + ": a folder, not a file");
    if (exists && !S_ISREG(old_file.st_mode)) {
        return fail("cannot save to " + HevKrPrintableName(target) + ": not a regular file (a device, pipe or socket)");
    }
    if (!exists && ::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        return fail("cannot save to " + HevKrPrintableName(target) + ": a broken link (what it names does not exist)");
    }
    const bool replacing = exists;
    const HeldSignals held;
    // A temporary file left by an earlier save would keep its own mode.
    ::unlink(temporary.c_str());
    int fd = injected == SaveStep::open
                 ? -1
                 : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
    if (fd < 0) {
        const int e = injected == SaveStep::open ? EACCES : errno;
        return fail("cannot create " + HevKrPrintableName(temporary) + ": " + std::strerror(e));
    }
    auto abandon = [&](const std::string& why) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return fail(why);
    };
    if (replacing) {
        mode_t mode = old_file.st_mode & 0777;
        struct stat made;
        if (::fstat(fd, &made) == 0 && (made.st_uid != old_file.st_uid || made.st_gid != old_file.st_gid)) {
            // Fails without the right to give the file away: it is then ours,
            // and the old group's rights go to no other group.
            if (::fchown(fd, old_file.st_uid, old_file.st_gid) != 0)
                (void)::fchown(fd, static_cast<uid_t>(-1), old_file.st_gid);
            if (::fstat(fd, &made) != 0 || made.st_gid != old_file.st_gid) mode &= ~static_cast<mode_t>(0070);
        }
        if (::fchmod(fd, mode) != 0)
            return abandon("cannot set the mode of " + HevKrPrintableName(temporary) + ": " + std::strerror(errno));
    }

    const std::uint8_t* p = bytes.data();
    size_t left = bytes.size();
    if (injected == SaveStep::write) {
        // Half the bytes reach the file before the failure.
        const ssize_t n = ::write(fd, p, left / 2);
        (void)n;
        return abandon("cannot write " + HevKrPrintableName(temporary) + ": " + std::strerror(ENOSPC));
    }
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon("cannot write " + HevKrPrintableName(temporary) + ": " + std::strerror(n < 0 ? errno : EIO));
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (injected == SaveStep::flush || ::fsync(fd) != 0) {
        const int e = injected == SaveStep::flush ? EIO : errno;
        return abandon("cannot flush " + HevKrPrintableName(temporary) + ": " + std::strerror(e));
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close " + HevKrPrintableName(temporary) + ": " + std::strerror(errno));
    if (injected == SaveStep::rename || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int e = injected == SaveStep::rename ? EXDEV : errno;
        return abandon("cannot rename " + HevKrPrintableName(temporary) + " to " + HevKrPrintableName(target) + ": " + std::strerror(e));
    }
    // The rename itself reaches the disk with the folder's entry.
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    RemoveStaleTemporaries(folder, slash == std::string::npos ? target : target.substr(slash + 1));
    return true;
}

}  // namespace zh

namespace {

// ---------------------------------------------------------------- reading

struct Item {
    std::uint32_t type = 0;
    int ordinal = 0;  // among the chunks of its type, from 1
    zh::MemoryArchive payload;
};

class Reader {
public:
    // A checking reader (check) reads into a document nobody sees and hands
    // no plug-in its data: it only finds what the file lacks.
    Reader(CRhinoDoc& doc, zh::DocumentFileReport& report, bool check = false,
           const zh::DocumentReadProgress* progress = nullptr)
        : m_doc(doc), m_report(report), m_check(check), m_progress(progress && *progress ? progress : nullptr)
    {
    }

    void Run(zh::MemoryArchive& file);

private:
    void Say(const std::string& text) { m_report.messages.push_back(text); }
    // Tells the progress the fraction read when it passed another step (or
    // is the end); false once the progress asked to stop.
    bool Tell(double fraction);
    std::string Name(const Item& item) const { return KindName(item.type) + " " + std::to_string(item.ordinal); }
    void Damaged(const Item& item) { Say(Name(item) + " damaged"); }
    // Reads the payload's chunk version; false (reported) when it is
    // missing or newer than newest, the newest version of the item this
    // reader knows; version, when given, receives the version read.
    bool Begin(Item& item, std::uint32_t newest = kChunkVersion, std::uint32_t* version = nullptr);
    // The place a view or named construction plane record names (version 2),
    // or its ordinal among its kind's chunks, damaged ones included
    // (version 1). False (reported) when the place does not read.
    bool Place(Item& item, std::uint32_t version, std::uint32_t& place);

    void DocInfo(Item& item);
    void Layer(Item& item);
    void Material(Item& item);
    void View(Item& item, const ON_SimpleArray<CRhinoView*>& views);
    void NamedCPlane(Item& item);
    // Adds the named construction planes read, in the order of their places.
    void AddNamedCPlanes();
    void Object(Item& item);
    void PlugIn(Item& item);

    CRhinoDoc& m_doc;
    zh::DocumentFileReport& m_report;
    bool m_check = false;
    const zh::DocumentReadProgress* m_progress = nullptr;
    int m_step = -1;  // the last step told, of kProgressSteps
    bool m_first_layer = true;
    std::vector<std::pair<int, ON_UUID>> m_parents;  // layer index, parent id to set
    std::vector<ON_UUID> m_plugins_read;
    std::vector<bool> m_views_read;  // by place
    struct PlacedCPlane {
        std::uint32_t place = 0;
        ON_3dmConstructionPlane cplane;
        std::string name;  // of its record, for reports
    };
    std::vector<PlacedCPlane> m_cplanes;
    std::set<std::uint32_t> m_cplane_places;
};

bool Reader::Begin(Item& item, std::uint32_t newest, std::uint32_t* read)
{
    std::uint32_t version = 0;
    if (!item.payload.ReadInt32(&version) || version == 0 || version > kLargestPlausibleVersion) {
        Damaged(item);
        return false;
    }
    if (version > newest) {
        Say(Name(item) + " skipped: written by a newer release");
        return false;
    }
    if (read) *read = version;
    return true;
}

bool Reader::Place(Item& item, std::uint32_t version, std::uint32_t& place)
{
    if (version < kPlacedChunkVersion) {
        place = static_cast<std::uint32_t>(item.ordinal - 1);
        return true;
    }
    if (!item.payload.ReadInt32(&place) || place >= kMaxPlace) {
        Damaged(item);
        return false;
    }
    return true;
}

void Reader::DocInfo(Item& item)
{
    if (item.ordinal > 1) {
        Say(Name(item) + " ignored: a second document info");
        return;
    }
    if (!Begin(item)) return;
    zh::MemoryArchive& a = item.payload;
    int units = 0;
    double tolerance = 0.0, angle = 0.0;
    ON_String creator;
    if (!a.ReadInt(&units) || !a.ReadDouble(&tolerance) || !a.ReadDouble(&angle) || !a.ReadString(creator)) {
        Damaged(item);
        return;
    }
    // Each value is taken alone: a bad one keeps the default.
    if (!m_doc.SetModelUnitSystem(units) || !m_doc.SetModelAbsoluteTolerance(tolerance) ||
        !m_doc.SetModelAngleToleranceRadians(angle))
        Say(Name(item) + ": values out of range, defaults kept");
}

void Reader::Layer(Item& item)
{
    if (!Begin(item)) return;
    zh::MemoryArchive& a = item.payload;
    ON_UUID id, parent;
    ON_wString name;
    ON_Color color;
    bool visible = true, locked = false, persistent = true, current = false;
    if (!a.ReadUuid(id) || !a.ReadUuid(parent) || !a.ReadWideString(name) || !ReadColor(a, color) ||
        !a.ReadBool(&visible) || !a.ReadBool(&locked) || !a.ReadBool(&persistent) || !a.ReadBool(&current) ||
        ON_UuidIsNil(id) || id == parent) {
        Damaged(item);
        return;
    }
    CRhinoLayerTable& table = m_doc.LayerTable();
    if (!m_first_layer && table.FindLayerFromId(id, true) >= 0) {
        Say(Name(item) + " skipped: its id is used by another layer");
        return;
    }
    ON_Layer layer;
    layer.SetId(id);
    layer.SetName(name);
    layer.SetColor(color);
    layer.SetVisible(visible);
    layer.SetLocked(locked);
    layer.SetPersistentVisibility(persistent);
    // Parents are set once every layer is in: a parent may come later.
    int index = 0;
    if (m_first_layer) {
        DocumentFileAccess::SetFirstLayer(m_doc, layer);
        m_first_layer = false;
    } else {
        index = table.AddLayer(layer, false);
        if (index < 0) {
            Damaged(item);
            return;
        }
    }
    if (ON_UuidIsNotNil(parent)) m_parents.emplace_back(index, parent);
    if (current) table.SetCurrentLayerIndex(index, true);
}

void Reader::Material(Item& item)
{
    if (!Begin(item)) return;
    ON_Material m;
    if (!ReadMaterial(item.payload, m) || ON_UuidIsNil(m.Id())) {
        Damaged(item);
        return;
    }
    CRhinoMaterialTable& table = m_doc.MaterialTable();
    if (table.FindMaterialFromId(m.Id(), false) >= 0) {
        Say(Name(item) + " skipped: its id is used by another material");
        return;
    }
    if (table.AddMaterial(m, false) < 0) Damaged(item);
}

void Reader::View(Item& item, const ON_SimpleArray<CRhinoView*>& views)
{
    std::uint32_t version = 0, place = 0;
    if (!Begin(item, kPlacedChunkVersion, &version) || !Place(item, version, place)) return;
    if (place >= static_cast<std::uint32_t>(views.Count())) {
        Say(Name(item) + " ignored: the document has four views");
        return;
    }
    if (place < m_views_read.size() && m_views_read[place]) {
        Say(Name(item) + " skipped: view " + std::to_string(place + 1) + " was read already");
        return;
    }
    CRhinoView* view = views[static_cast<int>(place)];
    zh::MemoryArchive& a = item.payload;
    ON_wString name;
    bool hidden = false;
    ON_Viewport vp;
    ON_3dmConstructionPlane cplane;
    ON_UUID mode;
    if (!a.ReadWideString(name) || !a.ReadBool(&hidden) || !ReadViewport(a, vp) || !ReadCPlane(a, cplane) ||
        !a.ReadUuid(mode)) {
        Damaged(item);
        return;
    }
    CRhinoViewport& port = view->ActiveViewport();
    if (!port.SetVP(vp)) {
        Damaged(item);
        return;
    }
    port.SetName(name);
    port.SetConstructionPlane(cplane);
    port.SetDisplayModeId(mode);
    view->SetHidden(hidden);
    if (m_views_read.size() <= place) m_views_read.resize(place + 1, false);
    m_views_read[place] = true;
    ++m_report.viewsRead;
}

void Reader::NamedCPlane(Item& item)
{
    std::uint32_t version = 0, place = 0;
    if (!Begin(item, kPlacedChunkVersion, &version) || !Place(item, version, place)) return;
    ON_3dmConstructionPlane cplane;
    if (!ReadCPlane(item.payload, cplane)) {
        Damaged(item);
        return;
    }
    if (!m_cplane_places.insert(place).second) {
        Say(Name(item) + " skipped: named construction plane " + std::to_string(place + 1) + " was read already");
        return;
    }
    m_cplanes.push_back({place, cplane, Name(item)});
}

void Reader::AddNamedCPlanes()
{
    std::stable_sort(m_cplanes.begin(), m_cplanes.end(),
                     [](const PlacedCPlane& a, const PlacedCPlane& b) { return a.place < b.place; });
    for (const PlacedCPlane& p : m_cplanes) {
        if (m_doc.Properties().AddNamedConstructionPlane(p.cplane) < 0) Say(p.name + " damaged");
    }
    m_cplanes.clear();
    m_cplane_places.clear();
}

void Reader::Object(Item& item)
{
    if (!Begin(item)) return;
    zh::MemoryArchive& a = item.payload;
    ON_UUID id, layer_id, material_id;
    ON_wString name;
    bool visible = true;
    int mode = 0, source = 0;
    if (!a.ReadUuid(id) || !a.ReadWideString(name) || !a.ReadBool(&visible) || !a.ReadInt(&mode) ||
        !a.ReadUuid(layer_id) || !a.ReadUuid(material_id) || !a.ReadInt(&source) || ON_UuidIsNil(id) ||
        (source != ON::material_from_layer && source != ON::material_from_object &&
         source != ON::material_from_parent)) {
        Damaged(item);
        return;
    }
    ON_3dmObjectAttributes attrs;
    // Checked before the cast: an enum holding no enumerator is not a value.
    if (mode < ON::normal_object || mode > ON::locked_object ||
        !attrs.SetMode(static_cast<ON::object_mode>(mode))) {
        Damaged(item);
        return;
    }
    attrs.SetName(name, true);
    attrs.SetVisible(visible);
    attrs.SetMaterialSource(static_cast<ON::object_material_source>(source));
    std::unique_ptr<ON_Geometry> geometry = ReadGeometry(a);
    if (!geometry) {
        Damaged(item);
        return;
    }
    if (!geometry->IsValid()) {
        Say(Name(item) + " skipped: its geometry is not valid");
        return;
    }
    if (CRhinoObject::FromId(m_doc.RuntimeSerialNumber(), id)) {
        Say(Name(item) + " skipped: its id is used by another object");
        return;
    }
    const CRhinoLayerTable& layers = m_doc.LayerTable();
    attrs.m_layer_index = layers.FindLayerFromId(layer_id);
    if (attrs.m_layer_index < 0) {
        attrs.m_layer_index = layers.CurrentLayerIndex();
        Say(Name(item) + ": its layer is missing, put on the current layer");
    }
    attrs.m_material_index = -1;
    if (ON_UuidIsNotNil(material_id)) {
        attrs.m_material_index = m_doc.MaterialTable().FindMaterialFromId(material_id);
        if (attrs.m_material_index < 0) Say(Name(item) + ": its material is missing");
    }
    auto object = std::make_unique<CRhinoObject>(geometry.get(), &attrs);
    DocumentFileAccess::SetObjectId(*object, id);
    if (m_doc.AddObject(object.get())) {
        object.release();  // the document owns it
    } else {
        Say(Name(item) + " skipped: the document refused it");
    }
}

void Reader::PlugIn(Item& item)
{
    zh::MemoryArchive& a = item.payload;
    std::uint32_t version = 0;
    ON_UUID id;
    unsigned char result = 0;
    if (!a.ReadInt32(&version) || version == 0 || version > kLargestPlausibleVersion || !a.ReadUuid(id) ||
        !a.ReadChar(&result)) {
        Damaged(item);
        return;
    }
    for (const ON_UUID& done : m_plugins_read) {
        if (done == id) {
            Say(Name(item) + " skipped: a second block of plug-in " + UuidText(id));
            return;
        }
    }
    m_plugins_read.push_back(id);
    zh::DocumentDataProvider* provider = zh::FindDocumentDataProvider(id);
    if (!provider) {
        // Kept as it came, the version included, and written back unchanged.
        zh::KeptFileChunks::PlugIn kept;
        kept.id = id;
        const std::uint8_t* data = a.Data();
        kept.payload.assign(data, data + a.Size());
        DocumentFileAccess::KeepIn(m_doc).plugins.push_back(std::move(kept));
        return;
    }
    if (version > kChunkVersion) {
        Say(Name(item) + " skipped: written by a newer release");
        return;
    }
    if (m_check) return;
    zh::MemoryArchive block = a.SubArchive(a.CurrentPosition(), a.BytesLeft());
    const CRhinoFileReadOptions options;
    bool ok = false;
    try {
        ok = provider->ReadDocument(m_doc, block, options);
    } catch (...) {
        ok = false;
    }
    if (!ok) Say(Name(item) + ": plug-in " + UuidText(id) + " could not read its data");
}

// Steps of a reading's progress: a progress window redraws at most this
// often however many objects the file holds.
constexpr int kProgressSteps = 50;

bool Reader::Tell(double fraction)
{
    if (!m_progress || m_report.cancelled) return !m_report.cancelled;
    const int step = static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * kProgressSteps));
    if (step <= m_step) return true;
    m_step = step;
    if (!(*m_progress)(static_cast<double>(step) / kProgressSteps)) m_report.cancelled = true;
    return !m_report.cancelled;
}

void Reader::Run(zh::MemoryArchive& file)
{
    if (!Tell(0.0)) return;
    std::vector<Item> items;
    std::map<std::uint32_t, int> ordinals;
    std::uint32_t anchor = 0;
    bool ended = false;
    // For a file that ends early: the item it ends in, else the last read.
    std::string cut, last;
    while (!ended) {
        zh::ChunkInfo info;
        zh::MemoryArchive payload;
        const std::uint64_t at = file.CurrentPosition();
        const zh::ChunkStatus status = zh::BeginReadChunk(file, info, payload);
        if (status == zh::ChunkStatus::truncated && info.offset == at && file.BytesLeft() >= zh::kChunkHeaderSize) {
            cut = KindName(info.type) + " " + std::to_string(ordinals[info.type] + 1);
        }
        if (status == zh::ChunkStatus::end_of_data || status == zh::ChunkStatus::truncated) break;
        if (status == zh::ChunkStatus::bad_header) {
            zh::FindNextChunk(file);
            const std::uint64_t to = file.CurrentPosition();
            Say("bytes " + std::to_string(at) + "-" + std::to_string(to) + " lost");
            if (to <= at) break;  // cannot happen: the scan moves forward
            continue;
        }
        const int ordinal = ++ordinals[info.type];
        last = KindName(info.type) + " " + std::to_string(ordinal);
        if (status == zh::ChunkStatus::bad_payload) {
            Say(KindName(info.type) + " " + std::to_string(ordinal) + " damaged");
        } else if (info.type == zh::kChunkEnd) {
            ended = true;
        } else if (!IsKnownType(info.type)) {
            zh::KeptFileChunks::Unknown kept;
            kept.anchor = anchor;
            kept.type = info.type;
            kept.flags = info.flags;
            kept.payload.assign(payload.Data(), payload.Data() + payload.Size());
            DocumentFileAccess::KeepIn(m_doc).unknown.push_back(std::move(kept));
        } else {
            anchor = info.type;
            Item item;
            item.type = info.type;
            item.ordinal = ordinal;
            item.payload = payload;
            items.push_back(std::move(item));
        }
        if (!zh::EndReadChunk(file, info)) break;
    }
    if (!ended) {
        m_report.truncated = true;
        Say(!cut.empty()    ? "file truncated: " + cut + " and all that follows it are missing"
            : !last.empty() ? "file truncated: all that follows " + last + " is missing"
                            : std::string("file truncated"));
    }

    // Tables first, then the objects, then the plug-ins' data.
    ON_SimpleArray<CRhinoView*> views;
    m_doc.GetViewList(views, true, false);
    // The items' bytes measure the progress: the objects take nearly all the
    // time of a large file, in proportion to their size.
    double total = 0.0, done = 0.0;
    for (const Item& item : items) total += static_cast<double>(item.payload.Size()) + 1.0;
    for (std::uint32_t type : kSectionOrder) {
        for (Item& item : items) {
            if (item.type != type) continue;
            if (m_report.cancelled) return;
            done += static_cast<double>(item.payload.Size()) + 1.0;
            switch (type) {
            case zh::kChunkDocInfo: DocInfo(item); break;
            case zh::kChunkLayer: Layer(item); break;
            case zh::kChunkMaterial: Material(item); break;
            case zh::kChunkView: View(item, views); break;
            case zh::kChunkNamedCPlane: NamedCPlane(item); break;
            case zh::kChunkObject: Object(item); break;
            case zh::kChunkPlugInData: PlugIn(item); break;
            default: break;
            }
            // The last item's fraction is told as the end, below.
            if (done < total) Tell(done / total);
        }
        if (type == zh::kChunkNamedCPlane) AddNamedCPlanes();
        if (type == zh::kChunkLayer) {
            CRhinoLayerTable& table = m_doc.LayerTable();
            for (const auto& [index, parent] : m_parents) {
                const std::string who = "layer " + table[index].Name().ToUtf8();
                if (table.FindLayerFromId(parent) < 0) {
                    Say(who + ": its parent layer is missing");
                    continue;
                }
                ON_Layer settings(table[index]);
                settings.SetParentLayerId(parent);
                if (!table.ModifyLayer(settings, index, true)) Say(who + ": its parent layer could not be set");
            }
        }
    }
    Tell(1.0);
}

}  // namespace

namespace zh {

bool CheckDocumentHeader(const std::uint8_t* data, std::size_t size, std::string* reason)
{
    auto no = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (!data || size < kDocumentHeaderSize || std::memcmp(data, kMagic, 8) != 0) return no("not a document");
    std::uint32_t version = 0, crc = 0;
    for (int i = 0; i < 4; ++i) {
        version |= static_cast<std::uint32_t>(data[8 + i]) << (8 * i);
        crc |= static_cast<std::uint32_t>(data[16 + i]) << (8 * i);
    }
    if (Crc32(data, 16) != crc) return no("not a document");
    if (version == 0 || version > kLargestPlausibleVersion) return no("not a document");
    if (version > kFormatVersion) return no("written by a newer release");
    return true;
}

bool ReadDocumentBytes(CRhinoDoc& doc, const std::uint8_t* data, std::size_t size, DocumentFileReport& report,
                       const DocumentReadProgress& progress)
{
    std::string reason;
    if (!CheckDocumentHeader(data, size, &reason)) {
        report.refused = true;
        report.messages.push_back(reason);
        return false;
    }
    MemoryArchive file = MemoryArchive::View(data, size);
    file.SeekFromStart(kDocumentHeaderSize);
    Reader(doc, report, false, &progress).Run(file);
    return true;
}

bool CheckDocumentBytes(const std::uint8_t* data, std::size_t size, DocumentFileReport& report,
                        const DocumentReadProgress& progress)
{
    report = DocumentFileReport();
    std::string reason;
    if (!CheckDocumentHeader(data, size, &reason)) {
        report.refused = true;
        report.messages.push_back(reason);
        return false;
    }
    // Read as an open would read it, into a document of its own that no
    // watcher hears of, so that what the file lacks is known before the open
    // document is given up.
    {
        const UntoldChangesScope untold;  // a document read only to be checked
        CRhinoDoc scratch;
        MemoryArchive file = MemoryArchive::View(data, size);
        file.SeekFromStart(kDocumentHeaderSize);
        Reader(scratch, report, true, &progress).Run(file);
    }
    return report.Whole();
}

}  // namespace zh
