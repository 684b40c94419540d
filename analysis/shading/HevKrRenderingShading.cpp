/*
 * Turns the shading parameters into one environment texture plus lighting values and hands both to
 * the materials of the analysed surfaces. UpdateMapping drives this from the parameter list's
 * change flags, and UpdateMaterial brings a single material to the same state. Both share
 * m_texture, which is built on first need and rebuilt when an image parameter changes. The Read
 * methods copy parameters into members, and the fill methods and ApplyLighting work from those
 * members, so reading has to come first. The mapping class writes constant coordinates only.
 */
#include "analysis/shading/HevKrRenderingShading.h"

#include <algorithm>
#include <cmath>

#include "analysis/shading/HevKrShadingFacades.h"
#include "analysis/shading/HevKrShadingHost.h"
#include "analysis/shading/HevKrSpecialMaterial.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"

namespace {

// Tests the change flag, not the value. The flags stay set until UpdateMapping calls ClearChanged
// at its end.
bool RenderingChanged(const HevKrParList& list, const char16_t* name) {
    return list.IsParameterChanged(HevKrWString(name));
}

bool RenderingAnyChanged(const HevKrParList& list, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
        if (RenderingChanged(list, name)) {
            return true;
        }
    }
    return false;
}

// The negated test also catches NaN, which compares false with everything, so the cast below sees
// only values from 0 to 255. Fractions are cut, not rounded: 163.75 gives 163.
std::uint8_t RenderingByte(double value) {
    if (!(value > 0.0)) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::min(255.0, std::trunc(value)));
}

}  // namespace

// ---- HevKrRenderingMapping

HevKrRefPtr<HevKrRenderingMapping> HevKrRenderingMapping::Create() { return HevKrMakeRef<HevKrRenderingMapping>(); }

void HevKrRenderingMapping::computeMapping(int /*mode*/, int normalCount, const float* /*normals*/, int vertexCount,
                                           const float* /*vertices*/, int /*parameterCount*/,
                                           const double* /*parameters*/, float* textureCoordinates,
                                           int /*faceIndex*/, HevKrTopFace* /*face*/) {
    if (textureCoordinates == nullptr || vertexCount <= 0) {
        return;
    }
    // The early return guarantees a positive vertexCount, which std::clamp needs as a valid upper
    // bound. With 5 normals and 8 vertices, 10 floats are written and the last 3 pairs stay
    // untouched.
    const int count = normalCount == 1 ? vertexCount : std::clamp(normalCount, 0, vertexCount);
    std::fill(textureCoordinates, textureCoordinates + 2 * static_cast<std::size_t>(count), 0.0f);
}

// ---- HevKrRenderingOperation

HevKrRenderingOperation::HevKrRenderingOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : HevKrShadingOperation(parameters) {
    m_materialColours = true;
    m_diffuseColour = HevKrColor(12, 22, 126);
}

// Runs while this class's members still exist. A virtual call made from a destructor does not
// reach an override in a further derived class.
HevKrRenderingOperation::~HevKrRenderingOperation() { Deactivate(true); }

// Without distReflection each texel gets the plain reflection. With it, the value rises from r0 at
// the centre to 1 at distance h, following the fifth power of the distance, and is then scaled by
// reflection. For n 1024, refraction 1.5 and reflection 0.5, r0 is 0.25 / 6.25 = 0.04, so the
// centre gives 0.02 * 255, cut to 5, and column 0 of row 512 gives 127.
int HevKrRenderingOperation::ReflectionAlphaByte(int column, int row, int n, double reflection, double refraction,
                                                  bool distReflection) {
    double alpha = reflection;
    if (distReflection) {
        const int h = n / 2;
        // The reflectance at normal incidence is a fraction: a refraction
        // index of 0 or below (or not a number) cannot push it past 1.
        double r0 = (1.0 - refraction) * (1.0 - refraction) / ((1.0 + refraction) * (1.0 + refraction));
        // NaN has to be tested before the clamp, because std::clamp passes it through. A
        // refraction of -1 divides by zero, gives infinity and ends as 1.
        r0 = std::isnan(r0) ? 0.0 : std::clamp(r0, 0.0, 1.0);
        const double dc = column - h;
        const double dr = row - h;
        const double rho2 = h > 0 ? (dc * dc + dr * dr) / (static_cast<double>(h) * h) : 0.0;
        const double rho = std::sqrt(rho2);
        alpha = (rho * rho2 * rho2 * (1.0 - r0) + r0) * reflection;
    }
    // A reflection or refraction out of range (or not a number) still gives
    // a byte.
    if (!std::isfinite(alpha)) {
        alpha = 0.0;
    }
    // Corner texels lie further than h from the centre, so rho exceeds 1 there and the product can
    // pass 1 even for valid parameters.
    alpha = std::clamp(alpha, 0.0, 1.0);
    return static_cast<int>(std::trunc(alpha * 255.0));
}

void HevKrRenderingOperation::ReadTextureParameters() {
    if (!m_parameters) {
        return;
    }
    const HevKrParList& p = *m_parameters;
    m_imageType = p.GetInt(HevKrWString(u"ReflImageType"));
    m_neonLights = p.GetInt(HevKrWString(u"NumberNeonLights"));
    m_neonLightsRead = true;
    m_imagePath = p.GetWString(HevKrWString(u"ImagePathName"));
}

// Reflection is a percentage and is stored as a fraction, 35 becoming 0.35, while the refraction
// index is taken unscaled. Without a parameter list the members keep their values.
void HevKrRenderingOperation::ReadReflectionParameters() {
    if (!m_parameters) {
        return;
    }
    const HevKrParList& p = *m_parameters;
    m_reflection = p.GetDouble(HevKrWString(u"Reflection")) / 100.0;
    m_refraction = p.GetDouble(HevKrWString(u"Refraction"));
    m_distReflection = p.GetBool(HevKrWString(u"DistReflection"));
}

// The five lighting values are percentages stored as fractions. The hue, lightness and saturation
// are stored unscaled before ComputeDiffuseColor is called.
void HevKrRenderingOperation::ReadLightingParameters() {
    if (!m_parameters) {
        return;
    }
    const HevKrParList& p = *m_parameters;
    m_ambient = p.GetDouble(HevKrWString(u"Ambient")) / 100.0;
    m_diffuse = p.GetDouble(HevKrWString(u"Diffuse")) / 100.0;
    m_specular = p.GetDouble(HevKrWString(u"Specular")) / 100.0;
    m_roughness = p.GetDouble(HevKrWString(u"Roughness")) / 100.0;
    m_transparency = p.GetDouble(HevKrWString(u"Transparent")) / 100.0;
    m_useStandardColour = p.GetBool(HevKrWString(u"UseStandardColor"));
    m_diffuseHue = p.GetDouble(HevKrWString(u"DiffuseH"));
    m_diffuseLightness = p.GetDouble(HevKrWString(u"DiffuseL"));
    m_diffuseSaturation = p.GetDouble(HevKrWString(u"DiffuseS"));
    ComputeDiffuseColor();
}

// Passes on whatever the members hold. m_reflection comes from the reflection parameters and the
// rest from the lighting ones, so callers that need current values must have read both groups.
void HevKrRenderingOperation::ApplyLighting(HevKrSpecialMaterial& material) {
    material.SetLighting(m_ambient, m_diffuse, m_specular, m_roughness, m_transparency, m_reflection,
                         m_diffuseColour);
}

// Reads its parameters itself because the fills take the image type, light count and reflection
// from members. Each call puts a new object in m_texture, so materials keep the previous one until
// SetTexture is called on them again.
void HevKrRenderingOperation::BuildEnvironmentTexture(HevKrSpecialMaterial* loader) {
    ReadTextureParameters();
    ReadReflectionParameters();
    m_texture = HevKrRefPtr<HevKrDspTexture>::Adopt(new HevKrDspTexture(kTextureSize, kTextureSize, 2, 4));
    if (m_imageType == 4) {
        const std::string path = ToUtf8StdString(m_imagePath);
        m_texture->SetName(HevKrString(path.c_str()));
        if (loader == nullptr && m_materials && m_materials->GetCount() > 0) {
            loader = m_materials->GetAt(0).Get();
        }
        bool loaded = false;
        if (loader != nullptr && loader->HasImpl()) {
            loaded = loader->LoadTexture(m_texture, true);
        } else {
            HevKrShadingHostServices* services = HevKrGetShadingHostServices();
            const int limit = services != nullptr ? services->GetMaxTextureSize() : kTextureSize;
            // With no host services, or a limit of 0 or less, the image is read within 1024.
            loaded = HevKrReadTextureImage(m_texture.Get(), path, true, limit > 0 ? limit : kTextureSize);
        }
        if (loaded) {
            // Forgetting the path after a good read means a later failure of the same path is
            // reported again.
            m_reportedImage.clear();
        } else {
            // The texture stays as created, 1024 x 1024 and blank. The path
            // comes from the document: say once that it was not used.
            if (m_texture->GetWidth() != kTextureSize || m_texture->GetHeight() != kTextureSize ||
                m_texture->GetBytesPerSample() != 4) {
                // A failed read may have altered the size or sample layout, and the alpha pass
                // below skips textures without 4 bytes per sample.
                m_texture->Allocate(kTextureSize, kTextureSize, 2, 4);
            }
            if (path != m_reportedImage) {
                m_reportedImage = path;
                PostErrorMessage("ImageNotRead", "ZorHighlightsDlgWnd", {m_imagePath}, 2);
            }
        }
        // Must follow the load, since it replaces the fourth byte of the texels in the buffer.
        ApplyReflectionAlpha();
    } else if (m_imageType == 0) {
        FillHorizonTexture();
    } else {
        FillNeonTexture(m_imageType);
    }
    m_texture->SetValid(true);
    m_texture->SetChanged(true);
}

// Rows up to h share one dark colour. Beyond h the colour runs from near (250, 128, 128) to near
// (158, 158, 255), with the fourth power of u making the first tone fade quickly. In row 768 of
// 1024, u is 0.5 and k is 0.0625, which gives (163, 156, 247).
void HevKrRenderingOperation::FillHorizonTexture() {
    if (!m_texture || m_texture->GetBytesPerSample() != 4 || m_texture->GetData() == nullptr) {
        return;
    }
    const int n = m_texture->GetWidth();
    const int rows = m_texture->GetHeight();
    const int h = n / 2;
    std::uint8_t* data = m_texture->GetData();
    for (int i = 0; i < rows; ++i) {
        std::uint8_t colour[3] = {44, 45, 43};
        if (i > h && h > 0) {
            const double u = 1.0 - static_cast<double>(i - h) / h;
            const double k = u * u * u * u;
            const double l = 1.0 - k;
            colour[0] = RenderingByte(std::min(255.0, 250.0 * k + 158.0 * l));
            colour[1] = RenderingByte(std::min(255.0, 128.0 * k + 158.0 * l));
            colour[2] = RenderingByte(std::min(255.0, 255.0 * l + 128.0 * k));
        }
        for (int j = 0; j < n; ++j) {
            std::uint8_t* texel = data + (static_cast<std::size_t>(i) * n + j) * 4;
            texel[0] = colour[0];
            texel[1] = colour[1];
            texel[2] = colour[2];
            texel[3] = static_cast<std::uint8_t>(
                ReflectionAlphaByte(j, i, n, m_reflection, m_refraction, m_distReflection));
        }
    }
}

void HevKrRenderingOperation::FillNeonTexture(int imageType) {
    if (!m_texture || m_texture->GetBytesPerSample() != 4 || m_texture->GetData() == nullptr) {
        return;
    }
    // Image type 1 bands along y and type 3 along z; any other type that gets here bands along x.
    const int axis = imageType == 1 ? 1 : (imageType == 3 ? 2 : 0);
    const int n = m_texture->GetWidth();
    const int rows = m_texture->GetHeight();
    const int h = n / 2;
    std::uint8_t* data = m_texture->GetData();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < n; ++j) {
            int grey = 0;
            const double x = h > 0 ? static_cast<double>(j - h) / h : 0.0;
            const double y = h > 0 ? static_cast<double>(i - h) / h : 0.0;
            const double r2 = x * x + y * y;
            // Texels outside the unit circle stay black but still receive an alpha below. Inside
            // it, 1 - r2 cannot be negative, so the square root is valid.
            if (r2 <= 1.0) {
                // Points to (0, 0, -1) at the centre and has z 1 on the rim. It never has zero
                // length: z vanishes only at r2 = 0.75, where x or y is not zero.
                Krx3DVector d(2.0 * x, 2.0 * y, 1.0 - 2.0 * std::sqrt(1.0 - r2));
                d.Normalize();
                const double b = std::fabs(d[axis]) * m_neonLights;
                double f = b - std::trunc(b);
                // Folding the fraction into 0.5 to 1 makes each band symmetric, brightest where b
                // is a whole number and darkest halfway between. For b = 2.25, f becomes 0.75 and
                // the grey 96; for b = 2.5 it is 19, and for b = 2 the value 306 is clamped to
                // 255.
                if (f < 0.5) {
                    f = 1.0 - f;
                }
                const double value = std::trunc(f * f * f * f * 1.2 * 255.0);
                grey = static_cast<int>(std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 255.0));
            }
            std::uint8_t* texel = data + (static_cast<std::size_t>(i) * n + j) * 4;
            texel[0] = texel[1] = texel[2] = static_cast<std::uint8_t>(grey);
            texel[3] = static_cast<std::uint8_t>(
                ReflectionAlphaByte(j, i, n, m_reflection, m_refraction, m_distReflection));
        }
    }
}

// Touches only the fourth byte of each texel, so the colours of a loaded image survive.
void HevKrRenderingOperation::ApplyReflectionAlpha() {
    if (!m_texture || m_texture->GetBytesPerSample() != 4 || m_texture->GetData() == nullptr) {
        return;
    }
    const int n = m_texture->GetWidth();
    const int rows = m_texture->GetHeight();
    std::uint8_t* data = m_texture->GetData();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < n; ++j) {
            data[(static_cast<std::size_t>(i) * n + j) * 4 + 3] = static_cast<std::uint8_t>(
                ReflectionAlphaByte(j, i, n, m_reflection, m_refraction, m_distReflection));
        }
    }
}

void HevKrRenderingOperation::UpdateMaterial(const HevKrRefPtr<HevKrSpecialMaterial>& material) {
    if (!m_parameters || !material) {
        return;
    }
    ReadLightingParameters();
    ReadReflectionParameters();
    // Sets the same members as ReadTextureParameters, since BuildEnvironmentTexture, which calls
    // that, is skipped when a texture exists.
    m_imagePath = m_parameters->GetWString(HevKrWString(u"ImagePathName"));
    m_imageType = m_parameters->GetInt(HevKrWString(u"ReflImageType"));
    m_neonLights = m_parameters->GetInt(HevKrWString(u"NumberNeonLights"));
    m_neonLightsRead = true;
    if (!m_texture) {
        // This material serves as the image loader, so the build does not depend on the material
        // list.
        BuildEnvironmentTexture(material.Get());
    }
    material->SetTexture(m_texture, false);
    material->SetRenderingMode(true);
    material->SetMixWithMaterial(m_useStandardColour);
    ApplyLighting(*material);
}

// The blocks below overlap on purpose of order: texture first, then materials, lighting and
// tessellation. A changed "ShadingType" enters all three material blocks, so lighting applied from
// older members in the first is replaced by freshly read values in the second.
void HevKrRenderingOperation::UpdateMapping(int /*unused*/, bool dynamicUpdate) {
    if (!m_parameters) {
        return;
    }
    HevKrParList& p = *m_parameters;
    const bool inputChanged = RenderingChanged(p, u"Surface");
    const bool typeChanged = RenderingChanged(p, u"ShadingType");
    if (typeChanged) {
        if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
            container->Clear(true, false);
            container->NotifyModified();
        }
    }
    bool textureChanged = false;
    // The missing-texture test makes the first update build one even when no image parameter is
    // flagged.
    if (RenderingAnyChanged(p, {u"ReflImageType", u"ImagePathName", u"NumberNeonLights"}) || !m_texture) {
        BuildEnvironmentTexture();
        textureChanged = true;
    }
    const bool reflectionChanged = RenderingAnyChanged(p, {u"Reflection", u"DistReflection", u"Refraction"});
    if (m_texture && reflectionChanged) {
        // The alpha stays as built: the display takes the texture again.
        ReadReflectionParameters();
        textureChanged = true;
    }
    // Returns by value, so each loop walks its own copy, and an absent list acts as an empty one.
    auto materials = [this] {
        return m_materials ? m_materials->GetMaterials() : std::vector<HevKrRefPtr<HevKrSpecialMaterial>>();
    };
    if (inputChanged || reflectionChanged ||
        RenderingAnyChanged(p, {u"ShadingType", u"ReflImageType", u"NumberNeonLights", u"ImagePathName"})) {
        if (inputChanged) {
            // Comes before the m_materials test so that the loop works on the list as attaching
            // leaves it.
            AttachMaterials(dynamicUpdate);
        }
        if (m_materials) {
            // Needed when only "Surface" changed, as neither the build nor the reflection read has
            // then run in this call.
            m_reflection = p.GetDouble(HevKrWString(u"Reflection")) / 100.0;
            bool first = true;
            for (const auto& material : materials()) {
                if (!material) {
                    continue;
                }
                // All materials share one texture, so only the first non-null one passes on that
                // it changed. If the first entry is null, the second carries the flag.
                material->SetTexture(m_texture, first && textureChanged);
                first = false;
                material->SetMaterialColours(true);
                material->SetRenderingMode(true);
                material->SetMixWithMaterial(m_useStandardColour);
                ApplyLighting(*material);
            }
        }
    }
    if (m_materials && RenderingAnyChanged(p, {u"Ambient", u"Diffuse", u"Specular", u"Roughness", u"Transparent",
                                               u"UseStandardColor", u"ShadingType", u"DiffuseColor", u"DiffuseH",
                                               u"DiffuseL", u"DiffuseS"})) {
        ReadLightingParameters();
        for (const auto& material : materials()) {
            if (!material) {
                continue;
            }
            material->SetMaterialColours(true);
            material->SetMixWithMaterial(m_useStandardColour);
            material->SetRenderingMode(true);
            ApplyLighting(*material);
        }
    }
    // Light changes leave the lighting values alone and only set the texture and modes again, with
    // the texture not marked as changed.
    if (m_materials && RenderingAnyChanged(p, {u"Direction2", u"LightAmbient1", u"LightDiffuse1", u"LightSpecular1",
                                               u"Dir1ViewDependent", u"ShadingType"})) {
        for (const auto& material : materials()) {
            if (!material) {
                continue;
            }
            material->SetTexture(m_texture, false);
            material->SetMaterialColours(true);
            material->SetMixWithMaterial(m_useStandardColour);
            material->SetRenderingMode(true);
        }
    }
    // Tessellation is left out of dynamic updates. Switching "ReTessellate" off also makes it due,
    // but the second test then stops it.
    if (!dynamicUpdate) {
        const bool reTessellate = p.GetBool(HevKrWString(u"ReTessellate"));
        const bool due = RenderingChanged(p, u"ReTessellate") || (reTessellate && (inputChanged || typeChanged)) ||
                         RenderingChanged(p, u"TessellateSAG") || RenderingChanged(p, u"LightActive2");
        if (due && reTessellate && m_fullUpdate) {
            auto tessellation = HevKrMakeRef<HevKrGlobalTessellation>(p.GetDouble(HevKrWString(u"TessellateSAG")));
            // The materials and light value are set before SetModified and the refresh. The object
            // is local, so this reference is released when the block ends.
            tessellation->SetLightValue(p.GetBool(HevKrWString(u"LightActive2")) ? m_secondLightValue : 0.0);
            tessellation->SetMaterials(m_materials);
            tessellation->SetModified();
            RefreshDisplay();
        }
    }
    // Must stay last, as the tests above read the same flags repeatedly. Without it the next call
    // would repeat this work.
    p.ClearChanged();
}
