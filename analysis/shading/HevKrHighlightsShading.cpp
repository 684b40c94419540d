/*
 * Turns the parameter list into stripe shading: percentages become material lighting, a generated
 * stripe texture goes to the attached materials, and directions and options go to the highlights
 * mapping. UpdateMapping works from the changed flags, so a block runs only when a parameter it
 * depends on was touched, and it clears the flags at the end. Materials are attached before the
 * texture loop, because that loop walks the material list. It also calls UpdateMaterial when the
 * mix has changed, and m_texture is the one texture handed to all of them.
 */
#include "analysis/shading/HevKrHighlightsShading.h"

#include <cmath>

#include "analysis/shading/HevKrShadingFacades.h"
#include "analysis/shading/HevKrShadingHost.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/parameters/HevKrFeatureInput.h"

// ---- HevKrHighlightsOperation

namespace {

const HevKrWString kSurface(u"Surface");

bool Changed(const HevKrParList& list, const char16_t* name) { return list.IsParameterChanged(HevKrWString(name)); }

// First direction, second direction and point of an axis parameter.
void ReadAxis(const HevKrParList& list, const char16_t* name, Krx3DDirection& first, Krx3DDirection& second,
              Krx3DPoint& point) {
    const HevKrWString key(name);
    // Indices 0 to 2 hold the first direction, 3 to 5 the second and 6 to 8 the point.
    double n[9];
    for (int i = 0; i < 9; ++i) {
        n[i] = list.GetDoubleAt(key, i);
    }
    first = Krx3DDirection(n[0], n[1], n[2]);
    second = Krx3DDirection(n[3], n[4], n[5]);
    point = Krx3DPoint(n[6], n[7], n[8]);
}

// Cuts the fraction off towards zero and saturates at the int limits, because casting an
// out-of-range double to int is undefined in C++. 12.9 gives 12, -3.7 gives -3, 3e9 gives
// 2147483647, and NaN or an infinity gives 0.
int Truncated(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return 2147483647;
    }
    if (value <= -2147483648.0) {
        // Written as a subtraction because the literal 2147483648 does not fit an int.
        return -2147483647 - 1;
    }
    return static_cast<int>(value);
}

}  // namespace

HevKrHighlightsOperation::HevKrHighlightsOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : HevKrShadingOperation(parameters) {
    // These members belong to the base class, so they can only be set here, after its constructor
    // has run.
    m_mappingFlag = false;
    m_textureWrap = false;
    m_materialColours = false;
}

void HevKrHighlightsOperation::UpdateMaterial(const HevKrRefPtr<HevKrSpecialMaterial>& material) {
    if (!m_parameters || !material) {
        return;
    }
    const HevKrParList& p = *m_parameters;
    const double ambient = p.GetDouble(HevKrWString(u"Ambient"));
    const double diffuse = p.GetDouble(HevKrWString(u"Diffuse"));
    const double specular = p.GetDouble(HevKrWString(u"Specular"));
    const double roughness = p.GetDouble(HevKrWString(u"Roughness"));
    const double mix = p.GetDouble(HevKrWString(u"MaterialMix"));
    const double transparent = p.GetDouble(HevKrWString(u"Transparent"));
    const double reflection = p.GetDouble(HevKrWString(u"Reflection"));
    // The three components are stored before ComputeDiffuseColor, which takes no arguments, and
    // SetLighting reads m_diffuseColour after it. Moving either call would light the material with
    // the colour of earlier settings.
    m_diffuseHue = p.GetDouble(HevKrWString(u"DiffuseH"));
    m_diffuseLightness = p.GetDouble(HevKrWString(u"DiffuseL"));
    m_diffuseSaturation = p.GetDouble(HevKrWString(u"DiffuseS"));
    ComputeDiffuseColor();
    material->SetTextureMode(true);
    material->SetRenderingMode(false);
    material->SetMixWithMaterial(mix / 100.0 > 0.0);
    // The parameters are percentages and are scaled to fractions here. Transparency is also
    // weighted by the mix: Transparent 50 with MaterialMix 40 gives 0.5 * 0.4 = 0.2, and a mix of
    // 0 removes it entirely.
    material->SetLighting(ambient / 100.0, diffuse / 100.0, specular / 100.0, roughness / 100.0,
                          transparent / 100.0 * mix / 100.0, reflection / 100.0, m_diffuseColour);
}

void HevKrHighlightsOperation::UpdateMapping(int /*unused*/, bool dynamicUpdate) {
    if (!m_parameters) {
        return;
    }
    HevKrParList& p = *m_parameters;
    // The base class holds the mapping under its general type. Any other kind of mapping gives
    // null here: the whole update is then skipped, but the changed flags are still cleared.
    HevKrHighlightsMapping* mapping =
        HevKrIsA<HevKrHighlightsMapping>(m_mapping.Get()) ? static_cast<HevKrHighlightsMapping*>(m_mapping.Get())
                                                          : nullptr;
    if (mapping != nullptr) {
        const bool inputChanged = p.IsParameterChanged(kSurface) || Changed(p, u"InputAll");
        const bool typeChanged = Changed(p, u"ShadingType");
        if (typeChanged) {
            if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
                container->Clear(true, false);
                container->NotifyModified();
            }
        }

        // A change to one of these names rebuilds the texture. ShadingType is among them, so
        // switching to this shading builds a texture even when no stripe setting was touched.
        static const char16_t* const kTextureParameters[] = {
            u"Density",        u"Width",         u"Sharpness", u"Grid",        u"MaterialMix",
            u"NewTexture",     u"RainbowDensity", u"RainbowColors", u"Subdivide", u"ShadingType",
            u"TunnelMode",     u"TunnelRadius",  u"PlusRed"};
        bool textureDue = inputChanged;
        for (const char16_t* name : kTextureParameters) {
            textureDue = textureDue || Changed(p, name);
        }
        if (textureDue) {
            if (inputChanged) {
                // Has to come before GetMaterials below, so that the loop sees the list as it
                // stands after attaching.
                AttachMaterials(dynamicUpdate);
            }
            const bool mixChanged = Changed(p, u"MaterialMix");
            const bool gridChanged = Changed(p, u"Grid");
            // The conditional yields a vector by value, so the loop runs over its own copy of the
            // references; without m_materials it is empty and the loop does nothing.
            const auto materials = m_materials ? m_materials->GetMaterials()
                                               : std::vector<HevKrRefPtr<HevKrSpecialMaterial>>();
            for (const auto& material : materials) {
                if (!material) {
                    continue;
                }
                if (mixChanged) {
                    UpdateMaterial(material);
                }
                HevKrComputeHighlightsTexture generator;
                generator.grid = p.GetBool(HevKrWString(u"Grid"));
                generator.smoothProfile = p.GetBool(HevKrWString(u"NewTexture"));
                generator.density = Truncated(p.GetDouble(HevKrWString(u"Density")));
                generator.width = p.GetDouble(HevKrWString(u"Width"));
                generator.sharpness = p.GetDouble(HevKrWString(u"Sharpness"));
                generator.materialMix = p.GetDouble(HevKrWString(u"MaterialMix"));
                generator.subdivide = p.GetBool(HevKrWString(u"Subdivide"));
                generator.plusRed = p.GetBool(HevKrWString(u"PlusRed"));
                generator.rainbowColors = p.GetBool(HevKrWString(u"RainbowColors"));
                generator.rainbowDensity = Truncated(p.GetDouble(HevKrWString(u"RainbowDensity")));
                const int maxSize = p.GetInt(HevKrWString(u"MaxTextureSize"));
                // Smaller values, including 0, are ignored and the generator keeps its own size
                // limit.
                if (maxSize >= 256) {
                    generator.SetMaxTextureSize(maxSize);
                }
                // Invalid settings keep the previous texture.
                generator.Compute(m_texture);
                // Handed over on each rebuild, also when Compute left the earlier texture in
                // place.
                material->SetTexture(m_texture, false);
                material->SetTextureMode(true);
                if (gridChanged) {
                    mapping->SetGrid(p.GetBool(HevKrWString(u"Grid")));
                }
                mapping->SetTunnelMode(p.GetBool(HevKrWString(u"TunnelMode")));
                mapping->SetTunnelRadius(p.GetDouble(HevKrWString(u"TunnelRadius")));
                material->Refresh();
            }
        }

        if (Changed(p, u"AngleDistribution")) {
            mapping->SetAngleDistribution(p.GetBool(HevKrWString(u"AngleDistribution")));
            RefreshDisplay();
        }

        // A type change counts as well, because the mapping then has to receive the view setting
        // even though the parameter itself did not change.
        if (Changed(p, u"Dir1ViewDependent") || typeChanged) {
            const bool viewDependent = p.GetBool(HevKrWString(u"Dir1ViewDependent"));
            Krx3DDirection first, second;
            Krx3DPoint point;
            ReadAxis(p, u"DirectionView", first, second, point);
            mapping->SetViewDependent(viewDependent, dynamicUpdate);
            // The view frame is only passed on during a dynamic update with view dependence
            // switched on. The mapping takes the second direction of the axis first, as it does
            // for SetFrame below.
            if (dynamicUpdate && viewDependent) {
                mapping->SetViewFrame(second, first);
            }
            RefreshDisplay();
        }

        if (!dynamicUpdate) {
            const bool reTessellate = p.GetBool(HevKrWString(u"ReTessellate"));
            // Tessellation is due when its switch, its SAG or the second light changed, or when
            // the switch is already on and the surface or the shading type is new.
            const bool due = Changed(p, u"ReTessellate") || (reTessellate && (inputChanged || typeChanged)) ||
                             Changed(p, u"TessellateSAG") || Changed(p, u"LightActive2");
            // Being due is not enough: with ReTessellate off, a changed TessellateSAG has no
            // effect here, and an operation without m_fullUpdate never tessellates. Dynamic
            // updates do not reach this point.
            if (due && reTessellate && m_fullUpdate) {
                auto tessellation =
                    HevKrMakeRef<HevKrGlobalTessellation>(p.GetDouble(HevKrWString(u"TessellateSAG")));
                tessellation->SetLightValue(p.GetBool(HevKrWString(u"LightActive2")) ? m_secondLightValue : 0.0);
                tessellation->SetMaterials(m_materials);
                tessellation->SetModified();
                RefreshDisplay();
            }
        }

        if (Changed(p, u"Direction") || typeChanged) {
            Krx3DDirection first, second;
            Krx3DPoint point;
            ReadAxis(p, u"Direction", first, second, point);
            // The frame and the tunnel centre come from the same axis parameter, so they are set
            // together; its point is the centre. Both are passed on during dynamic updates too,
            // and only the refresh is held back.
            mapping->SetFrame(second, first, dynamicUpdate, m_fullUpdate);
            mapping->SetTunnelCentre(point, dynamicUpdate, m_fullUpdate);
            if (!dynamicUpdate) {
                RefreshDisplay();
            }
        }
    }
    // Consumes the changes. Without it the next call would find the same flags set and rebuild
    // textures and tessellation again.
    p.ClearChanged();
}
