/*
 * Runs a shading analysis on the display: Activate takes the document, mapping and input and binds
 * materials to the input's objects, and Deactivate detaches them. The material list is shared
 * through the HevKrGlobalShadingInfo registry, so a list that is already current is taken over
 * rather than replaced. AttachMaterials builds materials from the input, so the input must be
 * filled before it runs. Textures and redraws are then pushed to the materials of that list. Host
 * services are looked up at each use, and a step that needs them is skipped when they are null.
 */
#include "analysis/shading/HevKrShadingOperation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analysis/shading/HevKrFeatureShadingInfo.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/document/HevKrMessageFile.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/document/HevKrFeatureDispatcher.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"

HevKrShadingOperation::HevKrShadingOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : m_parameters(parameters) {}

HevKrShadingOperation::~HevKrShadingOperation() {
    m_input.Reset();
    m_mapping.Reset();
    m_materials.Reset();
    m_parameters.Reset();
    m_texture.Reset();
}

void HevKrShadingOperation::Activate(const HevKrRefPtr<HevKrPartDocument>& document,
                                     const HevKrRefPtr<HevKrDspMapping>& mapping,
                                     const HevKrRefPtr<HevKrFeatureInput>& input, bool /*firstActivation*/,
                                     bool keepInput, bool fullUpdate, bool dynamicUpdate) {
    // A second call while active changes nothing, not even the mapping or the flags; Deactivate
    // has to come first.
    if (m_active) {
        return;
    }
    m_dynamicUpdate = dynamicUpdate;
    m_fullUpdate = fullUpdate;
    if (m_mapping.Get() != mapping.Get()) {
        m_mapping = mapping;
    }
    if (m_input.Get() != input.Get()) {
        m_input = input;
    }
    if (!keepInput && m_input) {
        // The old items go because the input is refilled below from the objects that carry a
        // material.
        m_input->RemoveAllBRepAccesses();
    }
    HevKrPartIterator iterator(document);

    HevKrGlobalShadingInfo& registry = HevKrGlobalShadingInfo::GetInstance();
    registry.SubscribeCurrentToDelete(HevKrFeatureDispatcher::Instance().Get());
    registry.SubscribeCurrentToShowHide(HevKrShadingVisDispatcher::GetInstance().Get());
    registry.GetCurrentMaterialList(m_materials);

    if (!m_materials) {
        AttachMaterials(dynamicUpdate);
        if (m_materials) {
            registry.SetCurrentMaterialList(m_materials);
        }
    }
    if (m_materials && !keepInput && m_input && iterator.HasImpl()) {
        // The input follows the document's objects that carry a material.
        const int wanted = m_materials->GetCount();
        int added = 0;
        HevKrFeatureInfo object;
        for (bool more = iterator.GetFirst(object); more && added < wanted; more = iterator.GetNext(object)) {
            for (const auto& material : m_materials->GetMaterials()) {
                HevKrRefPtr<HevKrFeatureInfo> bound;
                if (material) {
                    material->GetFeatureInfo(bound);
                }
                if (bound && *bound == object) {
                    auto item = HevKrMakeRef<HevKrBRepAccess>();
                    // The iterator writes each object into the same variable, so the item gets a
                    // copy of its own.
                    item->SetFeatureInfo(HevKrMakeRef<HevKrFeatureInfo>(object).Get());
                    m_input->AddBRepAccess(item.Get());
                    ++added;
                    // One match is enough: an object bound to two materials still enters the input
                    // once.
                    break;
                }
            }
        }
    }
    if (HevKrShadingHostServices* services = HevKrGetShadingHostServices()) {
        HevKrEventSubscriber* control = services->GetUpdateValueControl();
        if (control != nullptr && fullUpdate) {
            Subscribe(control, HevKrParUIUpdateOutput(), &HevKrShadingOperation::OnUpdateOutput, 0);
        }
    }
    // This has to follow the refill above, because the new materials are made from the items now
    // in the input.
    AttachMaterials(dynamicUpdate);
    UpdateMapping(0, dynamicUpdate);
    m_active = true;
    m_fullUpdate = true;
}

void HevKrShadingOperation::AttachMaterials(bool dynamicUpdate) {
    if (m_materials) {
        m_materials->DetachAll();
    } else {
        m_materials = HevKrMakeRef<HevKrSpecialMaterialList>();
    }
    std::vector<HevKrRefPtr<HevKrSpecialMaterial>> created;
    if (m_parameters && m_input) {
        // With InputAll a single material, bound to the first item and flagged for all objects,
        // serves everything; otherwise each item with a feature gets its own. Five such items give
        // one material in the first case and five in the second.
        if (m_parameters->GetBool(HevKrWString(u"InputAll"))) {
            if (m_input->GetBRepAccessCount() > 0) {
                HevKrRefPtr<HevKrBRepAccess> first = m_input->GetBRepAccess(0);
                if (first && first->GetFeatureInfo() != nullptr) {
                    created.push_back(
                        HevKrMakeRef<HevKrSpecialMaterial>(HevKrRefPtr<HevKrFeatureInfo>(first->GetFeatureInfo()), true));
                }
            }
        } else {
            for (const auto& item : m_input->GetItems()) {
                if (item && item->GetFeatureInfo() != nullptr) {
                    created.push_back(
                        HevKrMakeRef<HevKrSpecialMaterial>(HevKrRefPtr<HevKrFeatureInfo>(item->GetFeatureInfo()), false));
                }
            }
        }
    }
    // A mesh object has no surface to read a curvature from: the analyses
    // that need one leave it unshaded, and say so when the input changes.
    int meshes = 0;
    if (m_mapping && m_mapping->NeedsSurfaces() && m_input) {
        for (const auto& item : m_input->GetItems()) {
            if (item && item->GetFeatureInfo() != nullptr && item->GetFeatureInfo()->IsMesh()) {
                ++meshes;
            }
        }
    }
    // The message appears only when the count is not zero and differs from the last one. Counts of
    // 2, 2, 3 print twice; a 0 in between is stored too, so a following 2 prints again.
    if (meshes > 0 && meshes != m_unshadedMeshes) {
        // On the command line: nothing here asks the user anything.
        HevKrWString text;
        FormatNlsText("ZorHighlightsDlgWnd", "MeshesNeedSurfaces", {HevKrWString(meshes)}, text);
        PrintToCommandLine(text);
    }
    m_unshadedMeshes = meshes;
    for (const auto& material : created) {
        if (m_displayFlag) {
            material->SetQuick(true);
        }
        material->Attach(dynamicUpdate);
        material->SetMaterialColours(m_materialColours);
        material->SetMapping(m_mapping, m_mappingFlag);
        material->SetTextureWrap(m_textureWrap);
        UpdateMaterial(material);
        material->Refresh();
        // The material joins the list last, once it is attached, configured and refreshed.
        m_materials->Append(material);
    }
}

void HevKrShadingOperation::InstallTexture(int width, const std::vector<unsigned char>& rgb) {
    if (!m_materials) {
        return;
    }
    for (const HevKrRefPtr<HevKrSpecialMaterial>& material : m_materials->GetMaterials()) {
        if (!material) {
            continue;
        }
        // Each material gets a separate texture object filled from the same bytes; m_texture ends
        // up holding the last one.
        m_texture = HevKrMakeRef<HevKrDspTexture>(width, 0, 1, 3);
        if (std::uint8_t* data = m_texture->GetData()) {
            std::copy(rgb.begin(), rgb.end(), data);
        }
        m_texture->SetValid(true);
        material->SetTexture(m_texture, false);
        material->SetTextureWrap(m_textureWrap);
        material->Refresh();
    }
}

void HevKrShadingOperation::RefreshDisplay() {
    // The flag is read once, so the preparation before the refresh and the toggle after it happen
    // either both or not at all.
    const bool enabled = m_mapping && m_mapping->GetFirstFlag();
    if (enabled) {
        m_mapping->SetSecondFlag(true);
        m_mapping->SetThirdFlag(false);
    }
    if (m_materials) {
        for (const auto& material : m_materials->GetMaterials()) {
            if (material) {
                material->Refresh();
            }
        }
    }
    if (enabled) {
        m_mapping->ToggleFlag();
    }
}

void HevKrShadingOperation::ComputeDiffuseColor() {
    // Values outside their ranges (or not numbers) are brought into them
    // first: hue wraps around the circle, lightness and saturation clamp to
    // 0..100, so every channel stays a byte.
    auto clampPercent = [](double v) { return std::isfinite(v) ? std::min(100.0, std::max(0.0, v)) : 0.0; };
    // fmod keeps the sign of its argument, hence the correction below: -90 stays -90 and becomes
    // 270, while 750 becomes 30.
    double hueDegrees = std::isfinite(m_diffuseHue) ? std::fmod(m_diffuseHue, 360.0) : 0.0;
    if (hueDegrees < 0.0) {
        hueDegrees += 360.0;
    }
    const double h = hueDegrees / 360.0;
    const double l = clampPercent(m_diffuseLightness) / 100.0;
    const double s = clampPercent(m_diffuseSaturation) / 100.0;
    // Channels are truncated, not rounded: 0.5 gives 127.
    auto toByte = [](double c) { return static_cast<int>(std::trunc(c * 255.0)); };
    // Without saturation the hue has no influence, and all three channels equal the lightness.
    if (!(s > 0.0)) {
        const int grey = toByte(l);
        m_diffuseColour = HevKrColor(grey, grey, grey);
        return;
    }
    // q and p are the highest and lowest channel levels of the HSL conversion. Hue 120, lightness
    // 50 and saturation 100 give q = 1 and p = 0; red reads p, green reads q and blue reads p, so
    // the colour is (0, 255, 0).
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    // h lies between 0 and 1, so t lies between -1/3 and 4/3 and a single shift by one turn is
    // enough.
    auto channel = [&](double t) {
        if (t < 0.0) {
            t += 1.0;
        }
        if (t > 1.0) {
            t -= 1.0;
        }
        if (t < 1.0 / 6.0) {
            return p + (q - p) * 6.0 * t;
        }
        if (t < 0.5) {
            return q;
        }
        if (t < 2.0 / 3.0) {
            return p + (q - p) * 6.0 * (2.0 / 3.0 - t);
        }
        return p;
    };
    m_diffuseColour = HevKrColor(toByte(channel(h + 1.0 / 3.0)), toByte(channel(h)), toByte(channel(h - 1.0 / 3.0)));
}

void HevKrShadingOperation::Deactivate(bool keepOutputListeners) {
    // Detaching depends on the active state, but the cleanup that follows runs in either case.
    if (m_active && m_materials) {
        m_materials->DetachAll();
    }
    // Forgetting the count lets the next activation report its meshes again.
    m_unshadedMeshes = 0;
    if (!keepOutputListeners) {
        if (HevKrShadingHostServices* services = HevKrGetShadingHostServices()) {
            if (HevKrEventSubscriber* control = services->GetUpdateValueControl()) {
                // This drops every listener of the shared control, not just this operation's;
                // callers that need the others pass keepOutputListeners.
                control->RemoveAllListeners();
            }
        }
    }
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->Clear(true, false);
        container->NotifyModified();
    }
    m_mapping.Reset();
    m_input.Reset();
    m_active = false;
}

void HevKrShadingOperation::SetDisplayFlag(bool flag) {
    // The flag reaches materials as SetQuick when AttachMaterials next creates them.
    m_displayFlag = flag;
    HevKrGlobalShadingInfo::GetInstance().SelectQuickEntry();
}

void HevKrShadingOperation::ResetUpdateOutput(const HevKrRefPtr<HevKrPartDocument>&) {
    if (HevKrShadingHostServices* services = HevKrGetShadingHostServices()) {
        services->ResetUpdateValueControl();
    }
}

// Activate subscribes this handler only for a full update; the event's contents are not used.
void HevKrShadingOperation::OnUpdateOutput(HevKrParUIUpdateOutput&, HevKrEventSender&, int) { UpdateOutput(); }
