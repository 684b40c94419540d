// Stands in for the host SDK: display attributes and the display-mode table.
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkFileUtilities.h"
#include "platform/host/document/rhinoSdkView.h"

// ---- materials and attributes ----

bool CDisplayAttributeMaterial::operator==(const CDisplayAttributeMaterial& o) const
{
    return m_ambient == o.m_ambient && m_diffuse == o.m_diffuse && m_emission == o.m_emission &&
           m_specular == o.m_specular && m_reflectivity == o.m_reflectivity && m_shine == o.m_shine &&
           m_transparency == o.m_transparency && m_bTwoSided == o.m_bTwoSided && m_nSides == o.m_nSides &&
           m_bCustom == o.m_bCustom && m_bHasTexture == o.m_bHasTexture &&
           (!m_bHasTexture || (m_texture == o.m_texture && m_bEnvironmentMap == o.m_bEnvironmentMap));
}

CDisplayPipelineAttributes::CDisplayPipelineAttributes() : m_pMaterial(&m_material) {}

CDisplayPipelineAttributes::CDisplayPipelineAttributes(const CDisplayPipelineAttributes& other)
    : m_pMaterial(&m_material)
{
    *this = other;
}

CDisplayPipelineAttributes& CDisplayPipelineAttributes::operator=(const CDisplayPipelineAttributes& other)
{
    if (this == &other) return *this;
    m_ObjectColor = other.m_ObjectColor;
    m_WireColor = other.m_WireColor;
    m_nCurveThickness = other.m_nCurveThickness;
    m_bShowSurfaceEdges = other.m_bShowSurfaceEdges;
    m_bShowIsocurves = other.m_bShowIsocurves;
    m_EdgeColor = other.m_EdgeColor;
    m_IsoColor = other.m_IsoColor;
    m_IsoUColor = other.m_IsoUColor;
    m_IsoVColor = other.m_IsoVColor;
    m_nEdgeColorUsage = other.m_nEdgeColorUsage;
    m_nIsoColorUsage = other.m_nIsoColorUsage;
    m_nEdgeThickness = other.m_nEdgeThickness;
    m_IsoThickness = other.m_IsoThickness;
    m_nPointStyle = other.m_nPointStyle;
    m_nPointSize = other.m_nPointSize;
    m_bShadeSurface = other.m_bShadeSurface;
    m_bShowGrid = other.m_bShowGrid;
    m_bShowGridAxes = other.m_bShowGridAxes;
    m_bShowWorldAxes = other.m_bShowWorldAxes;
    m_eFillMode = other.m_eFillMode;
    m_SolidColor = other.m_SolidColor;
    m_nLightingScheme = other.m_nLightingScheme;
    m_AmbientColor = other.m_AmbientColor;
    m_id = other.m_id;
    m_name = other.m_name;
    m_lights = other.m_lights;
    m_material = other.m_pMaterial ? *other.m_pMaterial : CDisplayPipelineMaterial();
    m_pMaterial = &m_material;
    return *this;
}

CDisplayPipelineAttributes::~CDisplayPipelineAttributes() = default;

bool CDisplayPipelineAttributes::AddLight(const ON_Light& light)
{
    if (m_lights.size() >= static_cast<size_t>(kMaxLights)) return false;
    m_lights.push_back(light);
    return true;
}

bool CDisplayPipelineAttributes::operator==(const CDisplayPipelineAttributes& o) const
{
    return m_ObjectColor == o.m_ObjectColor && m_WireColor == o.m_WireColor &&
           m_nCurveThickness == o.m_nCurveThickness && m_bShowSurfaceEdges == o.m_bShowSurfaceEdges &&
           m_bShowIsocurves == o.m_bShowIsocurves && m_EdgeColor == o.m_EdgeColor && m_IsoColor == o.m_IsoColor &&
           m_IsoUColor == o.m_IsoUColor && m_IsoVColor == o.m_IsoVColor &&
           m_nEdgeColorUsage == o.m_nEdgeColorUsage && m_nIsoColorUsage == o.m_nIsoColorUsage &&
           m_nEdgeThickness == o.m_nEdgeThickness && m_IsoThickness == o.m_IsoThickness &&
           m_nLineThickness == o.m_nLineThickness && m_JoinEdgeColor == o.m_JoinEdgeColor &&
           m_nJoinEdgeColorUsage == o.m_nJoinEdgeColorUsage && m_nJoinEdgeThickness == o.m_nJoinEdgeThickness &&
           m_bIsoThicknessUsed == o.m_bIsoThicknessUsed && m_IsoUThickness == o.m_IsoUThickness &&
           m_IsoVThickness == o.m_IsoVThickness && m_IsoWThickness == o.m_IsoWThickness &&
           m_nPointStyle == o.m_nPointStyle && m_nPointSize == o.m_nPointSize &&
           m_bShadeSurface == o.m_bShadeSurface && m_bShowGrid == o.m_bShowGrid &&
           m_bShowGridAxes == o.m_bShowGridAxes && m_bShowWorldAxes == o.m_bShowWorldAxes &&
           m_eFillMode == o.m_eFillMode && m_SolidColor == o.m_SolidColor &&
           m_nLightingScheme == o.m_nLightingScheme && m_AmbientColor == o.m_AmbientColor && m_id == o.m_id &&
           m_name == o.m_name && m_lights == o.m_lights && *m_pMaterial == *o.m_pMaterial;
}

DisplayAttrsMgrListDesc::DisplayAttrsMgrListDesc() : m_pAttrs(new CDisplayPipelineAttributes()) {}

DisplayAttrsMgrListDesc::~DisplayAttrsMgrListDesc()
{
    delete m_pAttrs;
}

// ---- the table ----

namespace {

constexpr std::uint32_t kProfileChunk = 0x444D4F44u;
constexpr std::uint32_t kProfileVersion = 1;
constexpr int kMaxProfileModes = 10000;

struct Table {
    std::vector<std::unique_ptr<DisplayAttrsMgrListDesc>> entries;
    bool modified = false;
    std::string report;
};

std::unique_ptr<DisplayAttrsMgrListDesc> StandardEntry(const ON_UUID& id, const char16_t* name)
{
    auto desc = std::make_unique<DisplayAttrsMgrListDesc>();
    CDisplayPipelineAttributes& a = *desc->m_pAttrs;
    a.SetUuid(id);
    a.SetName(ON_wString(name));
    const bool shaded = id != zh::DisplayModes::Wireframe();
    a.m_bShadeSurface = shaded;
    a.m_bShowIsocurves = !shaded;
    ON_Light headlight;
    headlight.SetStyle(ON_Light::camera_directional_light);
    headlight.SetDirection(ON_3dVector(0.0, 0.0, 1.0));
    a.AddLight(headlight);
    a.m_pMaterial->m_FrontMaterial.m_diffuse = ON_Color(200, 200, 200);
    a.m_pMaterial->m_BackMaterial.m_diffuse = ON_Color(200, 200, 200);
    return desc;
}

bool IsStandard(const ON_UUID& id)
{
    return id == zh::DisplayModes::Wireframe() || id == zh::DisplayModes::Shaded() ||
           id == zh::DisplayModes::Rendered();
}

// Writing and reading one mode (see the header for the layout).
bool WriteColor(ON_BinaryArchive& ar, const ON_Color& c)
{
    return ar.WriteInt(c.Red()) && ar.WriteInt(c.Green()) && ar.WriteInt(c.Blue()) && ar.WriteInt(c.Alpha());
}

bool ReadColor(ON_BinaryArchive& ar, ON_Color& c)
{
    int v[4] = {0, 0, 0, 0};
    for (int& x : v) {
        if (!ar.ReadInt(&x) || x < 0 || x > 255) return false;
    }
    c = ON_Color(v[0], v[1], v[2], v[3]);
    return true;
}

bool WriteVector(ON_BinaryArchive& ar, double x, double y, double z)
{
    return ar.WriteDouble(x) && ar.WriteDouble(y) && ar.WriteDouble(z);
}

bool ReadVector(ON_BinaryArchive& ar, double& x, double& y, double& z)
{
    return ar.ReadDouble(&x) && ar.ReadDouble(&y) && ar.ReadDouble(&z);
}

bool WriteMaterial(ON_BinaryArchive& ar, const CDisplayAttributeMaterial& m)
{
    return WriteColor(ar, m.m_ambient) && WriteColor(ar, m.m_diffuse) && WriteColor(ar, m.m_emission) &&
           WriteColor(ar, m.m_specular) && ar.WriteDouble(m.m_reflectivity) && ar.WriteDouble(m.m_shine) &&
           ar.WriteDouble(m.m_transparency) && ar.WriteBool(m.m_bTwoSided) && ar.WriteInt(m.m_nSides) &&
           ar.WriteBool(m.m_bCustom);
}

bool ReadMaterial(ON_BinaryArchive& ar, CDisplayAttributeMaterial& m)
{
    return ReadColor(ar, m.m_ambient) && ReadColor(ar, m.m_diffuse) && ReadColor(ar, m.m_emission) &&
           ReadColor(ar, m.m_specular) && ar.ReadDouble(&m.m_reflectivity) && ar.ReadDouble(&m.m_shine) &&
           ar.ReadDouble(&m.m_transparency) && ar.ReadBool(&m.m_bTwoSided) && ar.ReadInt(&m.m_nSides) &&
           ar.ReadBool(&m.m_bCustom);
}

bool WriteAttrs(ON_BinaryArchive& ar, const CDisplayPipelineAttributes& a)
{
    bool ok = ar.WriteUuid(a.Id()) && ar.WriteWideString(a.EnglishName()) && WriteColor(ar, a.m_ObjectColor) &&
              WriteColor(ar, a.m_WireColor) && ar.WriteInt(a.m_nCurveThickness) &&
              ar.WriteBool(a.m_bShowSurfaceEdges) && ar.WriteBool(a.m_bShowIsocurves) &&
              WriteColor(ar, a.m_EdgeColor) && WriteColor(ar, a.m_IsoColor) && WriteColor(ar, a.m_IsoUColor) &&
              WriteColor(ar, a.m_IsoVColor) && ar.WriteInt(a.m_nEdgeColorUsage) && ar.WriteInt(a.m_nIsoColorUsage) &&
              ar.WriteInt(a.m_nEdgeThickness) && ar.WriteInt(a.m_IsoThickness) && ar.WriteInt(a.m_nPointStyle) &&
              ar.WriteInt(a.m_nPointSize) && ar.WriteBool(a.m_bShadeSurface) && ar.WriteBool(a.m_bShowGrid) &&
              ar.WriteBool(a.m_bShowGridAxes) && ar.WriteBool(a.m_bShowWorldAxes) &&
              ar.WriteInt(static_cast<int>(a.m_eFillMode)) && WriteColor(ar, a.m_SolidColor) &&
              ar.WriteInt(a.m_nLightingScheme) && WriteColor(ar, a.m_AmbientColor) && ar.WriteInt(a.LightCount());
    for (int i = 0; ok && i < a.LightCount(); ++i) {
        const ON_Light& l = a.Light(i);
        ok = ar.WriteInt(static_cast<int>(l.Style())) && ar.WriteBool(l.IsEnabled()) &&
             WriteColor(ar, l.Ambient()) && WriteColor(ar, l.Diffuse()) && WriteColor(ar, l.Specular()) &&
             WriteVector(ar, l.Direction().x, l.Direction().y, l.Direction().z) &&
             WriteVector(ar, l.Location().x, l.Location().y, l.Location().z) && ar.WriteDouble(l.Intensity());
    }
    return ok && WriteMaterial(ar, a.m_pMaterial->m_FrontMaterial) && WriteMaterial(ar, a.m_pMaterial->m_BackMaterial);
}

bool ReadLightStyle(int v, ON_Light::light_style& style)
{
    if (v != 0 && (v < 4 || v > 10)) return false;
    style = static_cast<ON_Light::light_style>(v);
    return true;
}

bool ReadAttrs(ON_BinaryArchive& ar, CDisplayPipelineAttributes& a)
{
    ON_UUID id;
    ON_wString name;
    int fill = 0;
    int lights = 0;
    if (!(ar.ReadUuid(id) && ar.ReadWideString(name) && ReadColor(ar, a.m_ObjectColor) &&
          ReadColor(ar, a.m_WireColor) && ar.ReadInt(&a.m_nCurveThickness) && ar.ReadBool(&a.m_bShowSurfaceEdges) &&
          ar.ReadBool(&a.m_bShowIsocurves) && ReadColor(ar, a.m_EdgeColor) && ReadColor(ar, a.m_IsoColor) &&
          ReadColor(ar, a.m_IsoUColor) && ReadColor(ar, a.m_IsoVColor) && ar.ReadInt(&a.m_nEdgeColorUsage) &&
          ar.ReadInt(&a.m_nIsoColorUsage) && ar.ReadInt(&a.m_nEdgeThickness) && ar.ReadInt(&a.m_IsoThickness) &&
          ar.ReadInt(&a.m_nPointStyle) && ar.ReadInt(&a.m_nPointSize) && ar.ReadBool(&a.m_bShadeSurface) &&
          ar.ReadBool(&a.m_bShowGrid) && ar.ReadBool(&a.m_bShowGridAxes) && ar.ReadBool(&a.m_bShowWorldAxes) &&
          ar.ReadInt(&fill) && ReadColor(ar, a.m_SolidColor) && ar.ReadInt(&a.m_nLightingScheme) &&
          ReadColor(ar, a.m_AmbientColor) && ar.ReadInt(&lights))) {
        return false;
    }
    if (fill < 0 || fill > 2 || lights < 0 || lights > CDisplayPipelineAttributes::kMaxLights) return false;
    a.m_eFillMode = static_cast<CDisplayPipelineAttributes::fill_mode>(fill);
    a.SetUuid(id);
    a.SetName(name);
    a.RemoveAllLights();
    for (int i = 0; i < lights; ++i) {
        int style = 0;
        bool on = true;
        ON_Color amb, dif, spec;
        double dx, dy, dz, lx, ly, lz, intensity;
        ON_Light::light_style s;
        if (!(ar.ReadInt(&style) && ReadLightStyle(style, s) && ar.ReadBool(&on) && ReadColor(ar, amb) &&
              ReadColor(ar, dif) && ReadColor(ar, spec) && ReadVector(ar, dx, dy, dz) && ReadVector(ar, lx, ly, lz) &&
              ar.ReadDouble(&intensity))) {
            return false;
        }
        ON_Light l;
        l.SetStyle(s);
        l.Enable(on);
        l.SetAmbient(amb);
        l.SetDiffuse(dif);
        l.SetSpecular(spec);
        l.SetDirection(ON_3dVector(dx, dy, dz));
        l.SetLocation(ON_3dPoint(lx, ly, lz));
        l.SetIntensity(intensity);
        a.AddLight(l);
    }
    return ReadMaterial(ar, a.m_pMaterial->m_FrontMaterial) && ReadMaterial(ar, a.m_pMaterial->m_BackMaterial);
}

void Report(Table& t, const std::string& text)
{
    t.report = text;
    RhinoApp().Print("%s\n", text.c_str());
}

void ReadProfile(Table& t)
{
    const std::string path = zh::DisplayModeProfilePath();
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::u8path(path), ec)) return;
    zh::MemoryArchive file;
    std::string error;
    if (!zh::ReadFileArchive(path, file, &error)) {
        Report(t, "Display modes: the profile could not be read; the standard modes are used.");
        return;
    }
    zh::ChunkInfo info;
    zh::MemoryArchive payload;
    if (zh::BeginReadChunk(file, info, payload) != zh::ChunkStatus::ok || info.type != kProfileChunk) {
        Report(t, "Display modes: the profile is damaged; the standard modes are used.");
        return;
    }
    std::uint32_t version = 0;
    int count = 0;
    if (!payload.ReadInt32(&version) || version != kProfileVersion) {
        Report(t, "Display modes: the profile has an unknown version; the standard modes are used.");
        return;
    }
    if (!payload.ReadInt(&count) || count < 0 || count > kMaxProfileModes) {
        Report(t, "Display modes: the profile is damaged; the standard modes are used.");
        return;
    }
    std::vector<std::unique_ptr<DisplayAttrsMgrListDesc>> read;
    for (int i = 0; i < count; ++i) {
        auto desc = std::make_unique<DisplayAttrsMgrListDesc>();
        if (!ReadAttrs(payload, *desc->m_pAttrs)) {
            Report(t, "Display modes: the profile is damaged; the standard modes are used.");
            return;
        }
        const ON_UUID& id = desc->m_pAttrs->Id();
        bool duplicate = IsStandard(id) || ON_UuidIsNil(id);
        for (const auto& r : read) duplicate = duplicate || r->m_pAttrs->Id() == id;
        if (duplicate) {
            Report(t, "Display modes: the profile is damaged; the standard modes are used.");
            return;
        }
        read.push_back(std::move(desc));
    }
    for (auto& r : read) t.entries.push_back(std::move(r));
}

std::unique_ptr<Table>& TableSlot()
{
    static std::unique_ptr<Table> table;
    return table;
}

Table& TheTable()
{
    std::unique_ptr<Table>& t = TableSlot();
    if (!t) {
        t = std::make_unique<Table>();
        t->entries.push_back(StandardEntry(zh::DisplayModes::Wireframe(), u"Wireframe"));
        t->entries.push_back(StandardEntry(zh::DisplayModes::Shaded(), u"Shaded"));
        t->entries.push_back(StandardEntry(zh::DisplayModes::Rendered(), u"Rendered"));
        ReadProfile(*t);
    }
    return *t;
}

}  // namespace

DisplayAttrsMgrListDesc* CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(const ON_UUID& id)
{
    for (auto& e : TheTable().entries) {
        if (e->m_pAttrs->Id() == id) return e.get();
    }
    return nullptr;
}

DisplayAttrsMgrListDesc* CRhinoDisplayAttrsMgr::AppendNewEntry()
{
    Table& t = TheTable();
    auto desc = std::make_unique<DisplayAttrsMgrListDesc>();
    CopyStandardAttributes(zh::DisplayModes::Wireframe(), *desc->m_pAttrs);
    desc->m_pAttrs->SetUuid(ON_CreateId());
    t.entries.push_back(std::move(desc));
    t.modified = true;
    return t.entries.back().get();
}

bool CRhinoDisplayAttrsMgr::UpdateAttributes(const DisplayAttrsMgrListDesc& desc)
{
    Table& t = TheTable();
    for (auto& e : t.entries) {
        if (e.get() == &desc) {
            t.modified = true;
            return true;
        }
    }
    return false;
}

bool CRhinoDisplayAttrsMgr::CopyStandardAttributes(const ON_UUID& standard_id, CDisplayPipelineAttributes& attrs)
{
    if (!IsStandard(standard_id)) return false;
    const DisplayAttrsMgrListDesc* desc = FindDisplayAttrsDesc(standard_id);
    if (!desc) return false;
    const ON_UUID id = attrs.Id();
    const ON_wString name = attrs.EnglishName();
    attrs = *desc->m_pAttrs;
    attrs.SetUuid(id);
    attrs.SetName(name);
    return true;
}

const ON_UUID& CRhinoDisplayAttrsMgr::WireframeModeId() { return zh::DisplayModes::Wireframe(); }
const ON_UUID& CRhinoDisplayAttrsMgr::ShadedModeId() { return zh::DisplayModes::Shaded(); }
const ON_UUID& CRhinoDisplayAttrsMgr::RenderedModeId() { return zh::DisplayModes::Rendered(); }

int CRhinoDisplayAttrsMgr::Count()
{
    return static_cast<int>(TheTable().entries.size());
}

DisplayAttrsMgrListDesc* CRhinoDisplayAttrsMgr::Entry(int index)
{
    Table& t = TheTable();
    if (index < 0 || index >= static_cast<int>(t.entries.size())) return nullptr;
    return t.entries[static_cast<size_t>(index)].get();
}

void CRhinoDisplayAttrsMgr::SetModified(bool modified)
{
    TheTable().modified = modified;
}

bool CRhinoDisplayAttrsMgr::IsModified()
{
    return TheTable().modified;
}

bool CRhinoDisplayAttrsMgr::SaveProfile()
{
    Table& t = TheTable();
    const std::string path = zh::DisplayModeProfilePath();
    if (path.empty()) return false;
    zh::MemoryArchive ar;
    std::vector<const CDisplayPipelineAttributes*> custom;
    for (const auto& e : t.entries) {
        if (!IsStandard(e->m_pAttrs->Id())) custom.push_back(e->m_pAttrs);
    }
    bool ok = zh::BeginWriteChunk(ar, kProfileChunk) && ar.WriteInt32(kProfileVersion) &&
              ar.WriteInt(static_cast<int>(custom.size()));
    for (const CDisplayPipelineAttributes* a : custom) ok = ok && WriteAttrs(ar, *a);
    ok = ok && zh::EndWriteChunk(ar);
    if (!ok) return false;

    namespace fs = std::filesystem;
    const fs::path target = fs::u8path(path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    fs::path tmp = target;
    tmp += ".tmp-" + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(ar.Buffer().data()), static_cast<std::streamsize>(ar.Buffer().size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    t.modified = false;
    return true;
}

namespace zh {

void ResetDisplayAttrsMgr()
{
    TableSlot().reset();
}

std::string DisplayModeProfilePath()
{
    ON_wString folder;
    if (!CRhinoFileUtilities::GetRhinoRoamingProfileDataFolder(folder)) return std::string();
    return folder.ToUtf8() + "display-modes.zhdm";
}

const std::string& DisplayModeProfileReport()
{
    return TheTable().report;
}

}  // namespace zh
