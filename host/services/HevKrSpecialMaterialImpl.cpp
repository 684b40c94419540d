/*
 * Keeps the state of one shading analysis (colours, flags, mapping, texture) and connects it to
 * the process-wide mode controller, which shades the objects. What an analysis is shown on is
 * stored as a document serial number plus an object id, or as a whole document, and is resolved
 * again at each use. An attached material registers with the controller, and its changes mark the
 * document's objects so that a later pass or redraw computes their texture coordinates. A
 * tessellation record and its materials hold counted references to each other, which must be cut
 * explicitly. The rest serves the shading code with host facts such as view axes, texture limit
 * and visibility, and installs or removes these services as a set.
 */
#include "host/services/HevKrSpecialMaterialImpl.h"

#include "host/services/HevKrCurrentLightsImpl.h"

#include <cmath>
#include <cstdio>

#include "framework/HevKrDspMapping.h"
#include "framework/HevKrDspTexture.h"
#include "framework/HevKrString.h"
#include "host/services/HevKrQuickHighlightsServiceImpl.h"
#include "host/services/HevKrShadedAnalysisModeImpl.h"
#include "host/services/HevKrUpdateValueControlImpl.h"
#include "framework/HevKrEventsGeneral.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"

namespace {
// Null at any stage (no info, no implementation, no object) comes out as a null object, so callers
// have one test to make.
const CRhinoObject* ObjectOf(const HevKrFeatureInfo* info) {
    HevKrFeatureInfoImpl* impl = info ? info->GetImplPtr() : nullptr;
    return impl ? impl->GetObject() : nullptr;
}

ON_Color ToOn(const HevKrColor& colour) { return ON_Color(colour.GetRed(), colour.GetGreen(), colour.GetBlue()); }

HevKrColor FromOn(const ON_Color& colour) { return HevKrColor(colour.Red(), colour.Green(), colour.Blue()); }
}  // namespace

// ---- HevKrFeatureDisplayImpl

HevKrFeatureDisplayImpl::HevKrFeatureDisplayImpl(const CRhinoObject* object) {
    if (object) {
        m_objectId = object->ModelObjectId();
        // An object that belongs to no document is stored with serial number 0, which GetDocument
        // answers with null.
        m_docSerial = object->Document() ? object->Document()->RuntimeSerialNumber() : 0;
        m_hasObject = true;
    }
}

// No object pointer is kept between calls. The serial number and id are looked up anew, so an
// object that has left the document cannot be reached through a stale pointer, and callers must
// expect null.
const CRhinoObject* HevKrFeatureDisplayImpl::GetObject() const {
    if (!m_hasObject) {
        return nullptr;
    }
    return CRhinoObject::FromId(m_docSerial, m_objectId);
}

CRhinoDoc* HevKrFeatureDisplayImpl::GetDocument() const {
    return m_docSerial ? CRhinoDoc::FromRuntimeSerialNumber(m_docSerial) : nullptr;
}

// Two object displays are compared by id alone, two document-wide ones by serial number, where 0
// matches nothing. An object display and a document-wide one are never the same, even when the
// object lies in that document.
bool HevKrFeatureDisplayImpl::IsSameDisplay(const HevKrFeatureDisplayImpl& other) const {
    if (m_hasObject && other.m_hasObject) {
        return m_objectId == other.m_objectId;
    }
    if (m_docWide && other.m_docWide) {
        return m_docSerial != 0 && m_docSerial == other.m_docSerial;
    }
    return false;
}

// A document-wide display accepts any feature whose object lies in its document, while an object
// display accepts only its own id. A feature without an object matches neither.
bool HevKrFeatureDisplayImpl::IsSameFeature(const HevKrFeatureInfo* info) const {
    const CRhinoObject* object = ObjectOf(info);
    if (!object) {
        return false;
    }
    if (m_hasObject) {
        return object->ModelObjectId() == m_objectId;
    }
    return m_docWide && object->Document() && object->Document()->RuntimeSerialNumber() == m_docSerial;
}

// Does the same test as IsSameFeature for a host object already at hand. The order of the two
// tests has no effect, since SetFeature sets up only one of the two kinds.
bool HevKrFeatureDisplayImpl::IsForObject(const CRhinoObject& object) const {
    if (m_docWide) {
        return object.Document() && object.Document()->RuntimeSerialNumber() == m_docSerial;
    }
    return m_hasObject && object.ModelObjectId() == m_objectId;
}

void HevKrFeatureDisplayImpl::SetFeature(const HevKrFeatureInfo* info, bool allObjects) {
    const CRhinoObject* object = ObjectOf(info);
    *this = HevKrFeatureDisplayImpl();
    // The display has been reset by now, so a feature without an object leaves it empty instead of
    // still pointing at the former target.
    if (!object) {
        return;
    }
    if (allObjects) {
        // With allObjects the object only serves to find its document; its id is not kept. An
        // object outside any document leaves the display empty.
        if (object->Document()) {
            m_docSerial = object->Document()->RuntimeSerialNumber();
            m_docWide = true;
        }
        return;
    }
    *this = HevKrFeatureDisplayImpl(object);
}

// ---- HevKrSpecialMaterialImpl

HevKrSpecialMaterialImpl::HevKrSpecialMaterialImpl(const HevKrFeatureInfo* info, bool allObjects)
    : m_display(info, allObjects) {}

// Copies the settings but not the attachment: applier, texture slot, tessellation record and host
// material are left out, so a copy has to be attached itself. The mapping is shared with the
// original.
HevKrSpecialMaterialImpl::HevKrSpecialMaterialImpl(const HevKrSpecialMaterialImpl& other)
    : HevKrSpecialMaterialImplInterface(other),
      m_display(other.m_display),
      m_mappingFlag(other.m_mappingFlag),
      m_textureFlag(other.m_textureFlag),
      m_mappingSource(other.m_mappingSource),
      m_colourOn(other.m_colourOn),
      m_lighting(other.m_lighting),
      m_textureDecal(other.m_textureDecal),
      m_rendering(other.m_rendering),
      m_mixed(other.m_mixed),
      m_needsMapping(other.m_needsMapping),
      m_name(other.m_name) {
    // The texture is duplicated, not shared, so marking one material's texture as changed does not
    // touch the other's.
    if (other.m_texture) {
        m_texture = HevKrMakeRef<HevKrDspTexture>(*other.m_texture);
    }
}

HevKrSpecialMaterialImpl::~HevKrSpecialMaterialImpl() = default;

HevKrRefPtr<HevKrSpecialMaterialImplInterface> HevKrSpecialMaterialImpl::Clone() const {
    return HevKrMakeRef<HevKrSpecialMaterialImpl>(*this);
}

void HevKrSpecialMaterialImpl::GetFeatureInfo(HevKrRefPtr<HevKrFeatureInfo>& cell) const {
    // The cell is overwritten in either case. A document-wide material has no single object, so it
    // yields an empty reference, as does an object that can no longer be found.
    const CRhinoObject* object = m_display.GetObject();
    cell = object ? HevKrFeatureInfo::FromObject(object) : HevKrRefPtr<HevKrFeatureInfo>();
}

bool HevKrSpecialMaterialImpl::IsFor(const HevKrFeatureInfo* info) const { return m_display.IsSameFeature(info); }

// Can be called again while active: an existing applier is kept together with its mapping. A new
// applier starts without one, so Attach and Rebind hand the mapping over after this call.
void HevKrSpecialMaterialImpl::Activate() {
    HevKrShadedAnalysisModeImpl& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    mode.Register(this);
    mode.EnableAnalysis(this);
    // m_shown says whether the objects display the analysis, m_active whether the material is
    // registered at all. SetShown changes only the first.
    m_shown = true;
    m_active = true;
    if (!m_applier) {
        m_applier = std::make_unique<HevKrMappingImpl>(this);
    }
}

void HevKrSpecialMaterialImpl::Deactivate() {
    HevKrShadedAnalysisModeImpl& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    // Kept alive: the mode may hold the last reference.
    HevKrRefPtr<HevKrSpecialMaterialImpl> keep(this);
    // Marks while the display still names the old target. Rebind changes the target only after
    // this call and marks again at its end, so the documents on both sides get marked.
    MarkForMeshUpdate();
    // The reverse of Activate: the objects leave the analysis mode while the controller still has
    // the entry.
    mode.DisableAnalysis(this);
    mode.Unregister(this);
    m_active = false;
    if (m_applier) {
        m_applier->Clear();
        m_applier.reset();
    }
    // -1 stands for no texture, and UpdateMaterial then leaves the material's textures alone.
    m_textureSlot = -1;
    m_needsMapping = true;
    // A detached material needs no meshes rebuilt: it lets go of its
    // tessellation record, which holds it in turn. Kept, the two would keep
    // each other alive after the analysis is gone.
    m_tessellation = nullptr;
}

namespace {

// Each idle call lets the update-value control publish its pending output,
// so that an attached analysis writes its results back after a shading
// pass. One listener for the process, made at the first attachment and
// kept to the end (the idle queue outlives every material).
struct SpecialMaterialIdleOutput : HevKrEventSubscriber {
    void OnIdle(HevKrIdleEvent& /*event*/, HevKrEventSender& /*sender*/, int /*code*/) {
        HevKrUpdateValueControlImpl::Instance().PublishUpdateOutput();
    }
};

void SpecialMaterialSubscribeIdleOutput() {
    static SpecialMaterialIdleOutput* const listener = [] {
        auto* made = new SpecialMaterialIdleOutput();
        made->Subscribe(&HevKrOnIdle::Instance(), HevKrIdleEvent(), &SpecialMaterialIdleOutput::OnIdle, 0);
        return made;
    }();
    (void)listener;
}

}  // namespace

void HevKrSpecialMaterialImpl::Attach(bool /*dynamicUpdate*/) {
    SpecialMaterialSubscribeIdleOutput();
    Activate();
    // Has to follow Activate, which makes the applier. A material attached before it has a mapping
    // gets through here without one, and SetMapping passes it on later.
    if (m_applier && m_mappingSource) {
        m_applier->SetMapping(m_mappingSource.Get(), m_mappingFlag ? 1 : 0);
    }
}

void HevKrSpecialMaterialImpl::Detach(int /*unused*/) { Deactivate(); }

// With keepAttached the registration, applier and mapping survive and only the target changes.
// Otherwise the material goes through a full Deactivate and Activate around the change of target.
void HevKrSpecialMaterialImpl::Rebind(const HevKrFeatureInfo* info, bool keepAttached, bool allObjects) {
    if (keepAttached) {
        m_display.SetFeature(info, allObjects);
        HevKrShadedAnalysisModeImpl::GetInstance().Replace(this);
    } else {
        Deactivate();
        m_display.SetFeature(info, allObjects);
        Activate();
        // Deactivate threw the old applier away, so the new one has to be given the mapping again.
        if (m_applier && m_mappingSource) {
            m_applier->SetMapping(m_mappingSource.Get(), m_mappingFlag ? 1 : 0);
        }
    }
    MarkForMeshUpdate();
}

void HevKrSpecialMaterialImpl::SetQuick(bool quick) { m_name = quick ? L"HevKrQuickMaterial" : L"HevKrMaterial"; }

// The flag is one of this object's own members, passed by reference. It must be stored before
// UpdateMaterial, which reads it to choose the colours, and an unchanged value returns early to
// spare a pass over the meshes.
void HevKrSpecialMaterialImpl::SetFlag(bool& flag, bool on) {
    if (flag == on) {
        return;
    }
    flag = on;
    UpdateMaterial();
    RequestMeshUpdate();
}

void HevKrSpecialMaterialImpl::SetMaterialColours(bool on) { SetFlag(m_colourOn, on); }
void HevKrSpecialMaterialImpl::SetTextureMode(bool on) { SetFlag(m_textureDecal, on); }
void HevKrSpecialMaterialImpl::SetRenderingMode(bool on) { SetFlag(m_rendering, on); }
void HevKrSpecialMaterialImpl::SetMixWithMaterial(bool on) { SetFlag(m_mixed, on); }

// Carries the lighting values into the host material. The lighting colour counts only with
// material colours or texture mode on; otherwise the analysis texture is meant to be seen without
// it.
void HevKrSpecialMaterialImpl::UpdateMaterial() {
    ++m_materialUpdates;
    if (m_colourOn || m_textureDecal) {
        const HevKrColor& colour = m_lighting.colour;
        // The colour keeps its hue and saturation, and its HSV value is replaced. Pure red (255,
        // 0, 0) with ambient 0.5 gives a diffuse colour of about (128, 0, 0), while the emission
        // below, at value 1.0, stays (255, 0, 0).
        m_material.SetDiffuse(ToOn(HevKrColorWithHsvValue(colour, m_lighting.ambient)));
        m_material.SetEmission(ToOn(HevKrColorWithHsvValue(colour, 1.0)));
        m_material.SetSpecular(ToOn(HevKrColorWithHsvValue(HevKrColor(255, 255, 255), m_lighting.specular)));
        // Shine falls by a factor of ten for each 0.25 of roughness: 0 gives about 31.6, 0.25
        // about 3.16, 0.5 about 0.32 and 1 about 0.003. GetLighting turns the number back into a
        // roughness, so the two formulas must stay a pair.
        m_material.SetShine(std::pow(10.0, 1.5 - 4.0 * m_lighting.roughness));
        m_material.SetReflectivity(m_lighting.reflection);
        m_material.SetTransparency(m_lighting.transparency);
        // The slot is checked at both ends because it is -1 after Deactivate and the texture array
        // may be shorter than it.
        if (m_textureSlot >= 0 && m_textureSlot < static_cast<int>(m_material.m_textures.size())) {
            ON_Texture copy = m_material.m_textures[static_cast<std::size_t>(m_textureSlot)];
            // A decal is laid over the material's colours, while a modulating texture is
            // multiplied with them.
            copy.m_mode = m_textureDecal ? ON_Texture::MODE::decal_texture : ON_Texture::MODE::modulate_texture;
            m_material.AddTexture(copy);
        }
    } else {
        // Multiplying by white leaves a texture's colours as they are. Values not set in this
        // branch, such as shine and transparency, stay as they last were.
        m_material.SetEmission(ON_Color(255, 255, 255));
        m_material.SetReflectivity(0.0);
    }
}

void HevKrSpecialMaterialImpl::SetLighting(double ambient, double diffuse, double specular, double roughness,
                                           double transparency, double reflection, const HevKrColor& colour) {
    // Unlike SetFlag this starts no mapping pass, since lighting changes the material and not the
    // texture coordinates.
    if (m_lighting.Set(ambient, diffuse, specular, roughness, transparency, reflection, colour)) {
        UpdateMaterial();
    }
}

// Reads the host material and not the stored lighting, so it answers what UpdateMaterial last
// wrote. Ambient and diffuse come out as the same number, and the colour is the darkened one: red
// set with ambient 0.5 reads back as about (128, 0, 0), not (255, 0, 0).
bool HevKrSpecialMaterialImpl::GetLighting(double& ambient, double& diffuse, double& specular, double& roughness,
                                           double& transparency, double& reflection, unsigned char& red,
                                           unsigned char& green, unsigned char& blue) const {
    const HevKrColor diffuseColour = FromOn(m_material.Diffuse());
    ambient = diffuse = HevKrHsvValue(diffuseColour);
    specular = HevKrHsvValue(FromOn(m_material.Specular()));
    roughness = HevKrRoughnessFromShine(m_material.Shine());
    transparency = m_material.Transparency();
    reflection = m_material.Reflectivity();
    red = static_cast<unsigned char>(diffuseColour.GetRed());
    green = static_cast<unsigned char>(diffuseColour.GetGreen());
    blue = static_cast<unsigned char>(diffuseColour.GetBlue());
    return true;
}

// Only sets marks. The texture coordinates are computed by a later pass or by the redraw.
void HevKrSpecialMaterialImpl::MarkForMeshUpdate() {
    // The document's B-rep objects, for an object material too: otherwise an
    // object material's meshes would never be mapped.
    HevKrShadedAnalysisModeImpl::GetInstance().MarkDocumentForMapping(m_display.GetDocument());
}

void HevKrSpecialMaterialImpl::RequestMeshUpdate() {
    // Without a progress object the pass shows no window and cannot be cancelled. UpdateMappings
    // is the variant that can.
    HevKrShadedAnalysisModeImpl::GetInstance().ApplyMappingsAll(nullptr);
}

void HevKrSpecialMaterialImpl::SetMapping(HevKrDspMapping* mapping, bool mappingFlag) {
    m_mappingFlag = mappingFlag;
    MarkForMeshUpdate();
    m_mappingSource = mapping;
    // Before attachment there is no applier; the mapping is then just kept, and Attach hands it
    // over.
    if (m_applier) {
        m_applier->SetMapping(mapping, mappingFlag ? 1 : 0);
    }
    // The mapping decides which objects are shaded (a mesh object only by
    // one that reads no surface): the mode follows it.
    if (m_active && m_shown) {
        // Both flags are tested because Deactivate leaves m_shown as it was. Without the test on
        // m_active, a detached material could switch its objects back into the analysis mode.
        HevKrShadedAnalysisModeImpl& mode = HevKrShadedAnalysisModeImpl::GetInstance();
        mode.DisableAnalysis(this);
        mode.EnableAnalysis(this);
    }
}

void HevKrSpecialMaterialImpl::SetTextureWrap(bool /*wrap*/) {}

void HevKrSpecialMaterialImpl::SetTexture(HevKrDspTexture* texture, bool force) {
    // Must run before the assignment below, while m_texture is still the old one. Setting the same
    // texture again does not mark it as changed, so a caller that redrew its pixels in place has
    // to pass force.
    if (texture && (texture != m_texture.Get() || force)) {
        texture->SetChanged(true);
    }
    m_texture = texture;
    // The controller takes the texture from this material, so the member has to be assigned first.
    HevKrShadedAnalysisModeImpl::GetInstance().SetTextureFrom(this, m_textureFlag);
}

// The texture's name is used as the path of the image file. A null texture or an empty name fails
// before anything is read.
bool HevKrSpecialMaterialImpl::LoadTexture(HevKrDspTexture* texture, bool square) {
    if (!texture) {
        return false;
    }
    const std::string path = texture->GetName().ToStdString();
    if (path.empty()) {
        std::printf("error on read image %s\n", path.c_str());
        return false;
    }
    // The display cannot take a larger image than its largest texture.
    HevKrShadingHostServices* services = HevKrGetShadingHostServices();
    // The size limit handed over is 0 without host services and -1 when the display could not be
    // asked, so it is not necessarily a real size.
    return HevKrReadTextureImage(texture, path, square, services != nullptr ? services->GetMaxTextureSize() : 0);
}

void HevKrSpecialMaterialImpl::Refresh() {
    // The redraw maps the meshes again: the analysis's parameters (limits,
    // reference plane, pull direction) change the texture coordinates, not
    // only the texture.
    MarkForMeshUpdate();
    if (CRhinoDoc* doc = m_display.GetDocument()) {
        doc->Redraw();
    }
}

// Hiding keeps the registration, applier and mapping, so showing again needs no new Attach.
void HevKrSpecialMaterialImpl::SetShown(bool shown, bool /*unused*/) {
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    HevKrShadedAnalysisModeImpl& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    if (shown) {
        mode.EnableAnalysis(this);
    } else {
        mode.DisableAnalysis(this);
    }
}

// Calls the mapping directly on the calling thread instead of going through the controller. The
// vertices and normals are passed as they are, without the mirror transformation, and the mapping
// marks are neither read nor cleared.
void HevKrSpecialMaterialImpl::ComputeMappingNow(int passCode, void* /*progress*/) {
    if (!m_mappingSource) {
        return;
    }
    std::vector<const CRhinoObject*> objects;
    if (m_display.IsDocumentWide()) {
        if (CRhinoDoc* doc = m_display.GetDocument()) {
            for (const CRhinoObject* object : doc->ObjectTable()) {
                // The object table can still list deleted objects, which are passed over, as are
                // objects that cannot be selected at the moment. A single-object display is not
                // filtered this way.
                if (object && !object->IsDeleted() && object->IsSelectable()) {
                    objects.push_back(object);
                }
            }
        }
    } else if (const CRhinoObject* object = m_display.GetObject()) {
        objects.push_back(object);
    }
    for (const CRhinoObject* object : objects) {
        ON_SimpleArray<const ON_Mesh*> meshes;
        ON_SimpleArray<int> faceIndices;
        // The meshes the display shades: the analysis meshes when the
        // analysis made its own, else the render meshes.
        object->GetMeshes(ON::analysis_mesh, meshes, faceIndices);
        if (meshes.Count() == 0) {
            // Both arrays must describe the same list, so indices left from the first request are
            // dropped before the render meshes are fetched.
            faceIndices.Empty();
            object->GetMeshes(ON::render_mesh, meshes, faceIndices);
        }
            for (int i = 0; i < meshes.Count(); ++i) {
            // The host hands out const meshes, but the texture coordinates are stored in the mesh
            // itself, so the const has to go. Nothing else in the mesh is assigned here.
            ON_Mesh* mesh = const_cast<ON_Mesh*>(meshes[i]);
            if (!mesh) {
                continue;
            }
            const int nV = mesh->m_V.Count();
            const int nN = mesh->m_N.Count();
            const int nS = mesh->m_S.Count();
            mesh->m_T.SetCount(nV);
            // Each array goes over as its count and the address of its first coordinate, which
            // relies on the points lying packed in memory; an empty array goes as null. Where the
            // host gave no face index, the mesh's position stands in: the third mesh then counts
            // as face 2.
            m_mappingSource->computeMapping(passCode, nN, nN > 0 ? &mesh->m_N.Array()->x : nullptr, nV,
                                            nV > 0 ? &mesh->m_V.Array()->x : nullptr, nS,
                                            nS > 0 ? &mesh->m_S.Array()->x : nullptr,
                                            nV > 0 ? &mesh->m_T.Array()->x : nullptr,
                                            i < faceIndices.Count() ? faceIndices[i] : i, nullptr);
        }
    }
}

void HevKrSpecialMaterialImpl::UpdateMappings(HevKrProgressCallbackInterface* progress) {
    MarkForMeshUpdate();
    // The adapter does not own the window and lives only for this call, so the pass must be
    // finished with it on return.
    HevKrLoopProgressWindow window(progress);
    HevKrShadedAnalysisModeImpl::GetInstance().ApplyMappingsAll(progress ? &window : nullptr);
}

// Hands the same mapping to the applier once more and marks the objects, for a mapping whose own
// parameters have changed. Without an applier only the marks are set.
void HevKrSpecialMaterialImpl::ReactivateMapping() {
    if (m_applier && m_mappingSource) {
        m_applier->SetMapping(m_mappingSource.Get(), m_mappingFlag ? 1 : 0);
    }
    MarkForMeshUpdate();
}

void HevKrSpecialMaterialImpl::SetTessellation(HevKrGlobalTessellationImpl* tessellation) {
    m_tessellation = tessellation;
}

void HevKrSpecialMaterialImpl::ClearTessellation(HevKrGlobalTessellationImpl* tessellation) {
    // The material may have been tied to a newer record since. If it was tied to A and then to B,
    // A letting go must not remove B.
    if (m_tessellation.Get() == tessellation) {
        m_tessellation = nullptr;
    }
}

// ---- HevKrGlobalTessellationImpl

void HevKrGlobalTessellationImpl::TieMaterial(HevKrSpecialMaterialImpl* material) {
    if (!material) {
        return;
    }
    // From here on the record and the material keep each other alive. Deactivate cuts the tie from
    // the material's side, UntieAll from the record's.
    material->SetTessellation(this);
    m_materials.emplace_back(material);
}

void HevKrGlobalTessellationImpl::UntieAll() {
    // Moved out first: a material may hold the last reference to this record.
    HevKrRefPtr<HevKrGlobalTessellationImpl> keep(this);
    // Declared after keep and therefore destroyed before it: the materials are released while this
    // record still exists.
    std::vector<HevKrRefPtr<HevKrSpecialMaterialImpl>> materials;
    materials.swap(m_materials);
    for (const HevKrRefPtr<HevKrSpecialMaterialImpl>& material : materials) {
        material->ClearTessellation(this);
    }
}

void HevKrGlobalTessellationImpl::AttachMaterial(HevKrSpecialMaterialImplInterface* material) {
    // An implementation of another type turns into null here, which TieMaterial ignores.
    TieMaterial(dynamic_cast<HevKrSpecialMaterialImpl*>(material));
}

// ---- HevKrMaterialDispControlImpl

HevKrMaterialDispControlImpl& HevKrMaterialDispControlImpl::Instance() {
    static HevKrMaterialDispControlImpl instance;
    return instance;
}

void HevKrMaterialDispControlImpl::CreateMeshes(double tolerance, HevKrShadingHostServices* services) {
    // No services or no window is allowed: the meshes are then made without progress display and
    // without a way to cancel.
    std::unique_ptr<HevKrProgressCallbackInterface> window = services ? services->CreateProgress() : nullptr;
    if (window) {
        // In the language of the message files, as the lines a macro prints.
        HevKrWString title, label;
        // When the message files have no such text, the English wording is used.
        if (!GetNlsText("ZorProgress", "CreateMeshes", title)) title = HevKrWString(u"Create Meshes");
        if (!GetNlsText("ZorProgress", "CreateMeshesLabel", label)) label = HevKrWString(u"Create Meshes ...");
        window->SetTitle(ToUtf8StdString(title).c_str());
        window->SetLabel(ToUtf8StdString(label).c_str());
    }
    HevKrLoopProgressWindow progress(window.get());
    HevKrShadedAnalysisModeImpl& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    mode.SetMeshTolerance(tolerance, window ? &progress : nullptr);
    if (mode.GetLastMeshFailures() > 0) {
        // Reported once, after the loop.
        RhinoApp().Print("%d analysis meshes could not be made\n", mode.GetLastMeshFailures());
    }
}

// ---- HevKrFeatDispPropertiesHost

bool HevKrFeatDispPropertiesHost::IsVisible(bool& visible, int /*flag*/) {
    // The answer tells whether the visibility could be read, not whether the feature is visible.
    // If the object is gone, the out parameter is left untouched.
    const CRhinoObject* object = m_display.GetObject();
    if (!object) {
        return false;
    }
    const CRhinoObjectAttributes attributes = object->Attributes();
    visible = attributes.IsVisible();
    return true;
}

bool HevKrFeatDispPropertiesHost::SetVisibleChecked(bool visible) {
    const CRhinoObject* object = m_display.GetObject();
    CRhinoDoc* doc = object ? object->Document() : nullptr;
    if (!doc) {
        return false;
    }
    CRhinoObjectAttributes attributes = object->Attributes();
    attributes.SetVisible(visible);
    // The object is const, so a copy of its attributes is changed and the document puts it into
    // effect. An object without a document therefore cannot be changed.
    return doc->ModifyObjectAttributes(CRhinoObjRef(object), attributes);
}

void HevKrFeatDispPropertiesHost::SetVisible(bool visible) { SetVisibleChecked(visible); }

// ---- HevKrShadingHostServicesImpl

HevKrRefPtr<HevKrSpecialMaterialImplInterface> HevKrShadingHostServicesImpl::CreateMaterialImpl(
    const HevKrFeatureInfo* info, bool allObjects) {
    return HevKrMakeRef<HevKrSpecialMaterialImpl>(info, allObjects);
}

std::unique_ptr<HevKrProgressCallbackInterface> HevKrShadingHostServicesImpl::CreateProgress() {
    return CreateProgressWindow();
}

// Redraws without marking anything, so unlike a material's Refresh it does not ask for new texture
// coordinates.
void HevKrShadingHostServicesImpl::RefreshAllMaterials() {
    HevKrShadedAnalysisModeImpl& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    if (CRhinoDoc* doc = mode.GetCurrentDocument()) {
        doc->Redraw();
    }
}

// The sag is used as the mesh tolerance, and the meshes are made before this returns. The record
// itself has no materials yet; AttachMaterial ties them to it afterwards.
HevKrRefPtr<HevKrGlobalTessellationImplInterface> HevKrShadingHostServicesImpl::CreateTessellation(double sag) {
    HevKrRefPtr<HevKrGlobalTessellationImplInterface> record = HevKrMakeRef<HevKrGlobalTessellationImpl>(sag);
    HevKrMaterialDispControlImpl::Instance().CreateMeshes(sag, this);
    return record;
}

HevKrEventSubscriber* HevKrShadingHostServicesImpl::GetUpdateValueControl() {
    return &HevKrUpdateValueControlImpl::Instance();
}

void HevKrShadingHostServicesImpl::ResetUpdateValueControl() { HevKrUpdateValueControlImpl::Instance().Reset(); }

namespace {
// The engine is only asked for its texture limit here.
class TextureLimitEngine : public CRhinoDisplayEngine_OGL {
public:
    bool StartDrawing() override { return false; }
    bool EndDrawing() override { return false; }
};
}  // namespace

int HevKrShadingHostServicesImpl::GetMaxTextureSize() {
    // Asking the display engine may throw; any exception becomes -1 so that none reaches the
    // shading code.
    try {
        return TextureLimitEngine().MaxTextureSize();
    } catch (...) {
        return -1;
    }
}

namespace {
// Null without an active view. The pointer belongs to that view, so the callers use it at once and
// do not keep it.
const ON_Viewport* ActiveViewport() {
    CRhinoView* view = RhinoApp().ActiveView();
    return view ? &view->ActiveViewport().VP() : nullptr;
}
}  // namespace

// Each result is the dot product with one camera axis: right, up and toward the viewer. In a front
// view with axes (1, 0, 0), (0, 0, 1) and (0, -1, 0), the world vector (0, 0, 5) becomes (0, 5,
// 0). This is for directions; the camera position plays no part.
bool HevKrShadingHostServicesImpl::WorldToView(Krx3DVector& vector) {
    const ON_Viewport* vp = ActiveViewport();
    if (!vp) {
        return false;
    }
    const ON_3dVector x = vp->CameraX(), y = vp->CameraY(), z = vp->CameraZ();
    const Krx3DVector v = vector;
    vector = Krx3DVector(v.GetX() * x.x + v.GetY() * x.y + v.GetZ() * x.z, v.GetX() * y.x + v.GetY() * y.y + v.GetZ() * y.z,
                         v.GetX() * z.x + v.GetY() * z.y + v.GetZ() * z.z);
    return true;
}

// The inverse of WorldToView. The camera axes are perpendicular unit vectors, so the transposed
// matrix undoes the rotation: in the same front view (0, 5, 0) becomes (0, 0, 5) again.
bool HevKrShadingHostServicesImpl::ViewToWorld(Krx3DVector& vector) {
    const ON_Viewport* vp = ActiveViewport();
    if (!vp) {
        return false;
    }
    const ON_3dVector x = vp->CameraX(), y = vp->CameraY(), z = vp->CameraZ();
    const Krx3DVector v = vector;
    vector = Krx3DVector(v.GetX() * x.x + v.GetY() * y.x + v.GetZ() * z.x, v.GetX() * x.y + v.GetY() * y.y + v.GetZ() * z.y,
                         v.GetX() * x.z + v.GetY() * y.z + v.GetZ() * z.z);
    return true;
}

bool HevKrShadingHostServicesImpl::IsPerspective(Krx3DPoint& camera) {
    const ON_Viewport* vp = ActiveViewport();
    if (!vp) {
        return false;
    }
    const ON_3dPoint& location = vp->CameraLocation();
    // The camera position is filled in for a parallel view too, although the answer is then false.
    // Without an active view the answer is also false, but the point is left unchanged.
    camera = Krx3DPoint(location.x, location.y, location.z);
    return vp->IsPerspectiveProjection();
}

bool HevKrShadingHostServicesImpl::GetViewPlaneNormal(Krx3DVector& normal) {
    const ON_Viewport* vp = ActiveViewport();
    if (!vp) {
        return false;
    }
    // The camera's Z axis points from the scene toward the viewer, against the viewing direction.
    const ON_3dVector z = vp->CameraZ();
    normal = Krx3DVector(z.x, z.y, z.z);
    return true;
}

bool HevKrShadingHostServicesImpl::IsHidden(const HevKrFeatureInfo* info) {
    const CRhinoObject* object = ObjectOf(info);
    // A feature without an object counts as not hidden.
    return object && object->IsHidden();
}

bool HevKrShadingHostServicesImpl::GetContainerMembers(const HevKrFeatureInfo* /*info*/,
                                                       std::vector<HevKrRefPtr<HevKrFeatureInfo>>& /*members*/) {
    // This host has no container objects.
    return false;
}

void HevKrInstallShadingHost() {
    HevKrInstallShadingHostServices(std::make_unique<HevKrShadingHostServicesImpl>());
    HevKrFeatDispProperties::SetMaker([](const HevKrRefPtr<HevKrFeatureInfo>& info) {
        return std::unique_ptr<HevKrFeatDispPropertiesImpl>(new HevKrFeatDispPropertiesHost(info.Get()));
    });
    // The lights of the active view, for the light tools and the shading.
    HevKrInstallCurrentLights();
    // The quick highlights switch ("QuickHighlightsSwitch") shows its
    // highlight lines through the shading.
    HevKrQuickAnalysisControl::SetHighlightsService(std::make_shared<HevKrQuickHighlightsServiceImpl>());
}

void HevKrUninstallShadingHost() {
    HevKrQuickAnalysisControl::SetHighlightsService(nullptr);
    HevKrRemoveCurrentLights();
    HevKrFeatDispProperties::SetMaker(nullptr);
    HevKrInstallShadingHostServices(nullptr);
    // Comes last because GetInstance makes the controller on first use: a service still installed
    // could otherwise call it and bring it back after its end.
    HevKrShadedAnalysisModeImpl::Destroy();
}
