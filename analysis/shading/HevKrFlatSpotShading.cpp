/*
 * Colours meshes by flat-spot results: the mapping reads them per face from the shared
 * HevKrTopFlatPoints store and turns them into coordinates of a texture with a grey, a green and a
 * red third. The operation does not run the search itself; it reacts to changed parameters by
 * attaching materials, tessellating where asked and giving the materials fresh textures. The
 * coordinate constants, FlatnessCoordinate and BuildTexture depend on the same division into
 * thirds and must be changed together.
 */
#include "analysis/shading/HevKrFlatSpotShading.h"

#include <algorithm>
#include <cmath>

#include "analysis/shading/HevKrShadingFacades.h"
#include "operators/base/HevKrTopFlatPoints.h"

namespace {

constexpr int kFlatSpotTexels = 3003;
// The three fixed coordinates lie well inside their thirds: 0.1, 0.4 and 0.9 of 3003 texels fall
// on texels 300, 1201 and 2702, away from the colour borders.
constexpr float kFlatSpotGrey = 0.1f;
constexpr float kFlatSpotGreen = 0.4f;
constexpr float kFlatSpotRed = 0.9f;

void FlatSpotFill(float* coordinates, int count, float s) {
    for (int i = 0; i < count; ++i) {
        coordinates[2 * i] = s;
        coordinates[2 * i + 1] = 0.0f;
    }
}

bool FlatSpotChanged(const HevKrParList& list, const char16_t* name) {
    return list.IsParameterChanged(HevKrWString(name));
}

}  // namespace

// ---- HevKrFlatSpotMapping

HevKrRefPtr<HevKrFlatSpotMapping> HevKrFlatSpotMapping::Create() { return HevKrMakeRef<HevKrFlatSpotMapping>(); }

HevKrFlatSpotMapping::HevKrFlatSpotMapping() { HevKrTopFlatPoints::GetInstance(m_store); }

HevKrFlatSpotMapping::~HevKrFlatSpotMapping() = default;

double HevKrFlatSpotMapping::FlatnessCoordinate(double flatness) {
    // NaN is tested explicitly because std::max(NaN, 0.5) would return the NaN. It counts as 0.5,
    // the lowest value, and shows green.
    const double x = std::isnan(flatness) ? 0.5 : std::max(flatness, 0.5);
    // A linear map that puts flatness 0.5 at 0.4 and flatness 1 at 2/3, the border between green
    // and red. Values above 1 therefore turn red, and from 1.4375 on the coordinate stays at 0.9,
    // clear of the texture's end.
    return std::min(0.9, std::max(0.0, x * 0.5333333333333332 + 0.13333333333333341));
}

HevKrRefPtr<HevKrDspTexture> HevKrFlatSpotMapping::BuildTexture() {
    auto texture = HevKrRefPtr<HevKrDspTexture>::Adopt(new HevKrDspTexture(kFlatSpotTexels, 1, 1, 3));
    std::uint8_t* data = texture->GetData();
    for (int i = 0; i < kFlatSpotTexels; ++i) {
        std::uint8_t* texel = data + 3 * i;
        // Integer limits: texels 0 to 1000 are grey, 1001 to 2002 green and 2003 to 3002 red.
        if (i <= kFlatSpotTexels / 3 - 1) {
            texel[0] = texel[1] = texel[2] = 100;
        } else if (i <= 2 * kFlatSpotTexels / 3) {
            texel[0] = 0;
            texel[1] = 255;
            texel[2] = 0;
        } else {
            texel[0] = 255;
            texel[1] = 0;
            texel[2] = 0;
        }
    }
    texture->SetValid(true);
    texture->SetChanged(true);
    return texture;
}

void HevKrFlatSpotMapping::computeMapping(int /*mode*/, int /*normalCount*/, const float* /*normals*/,
                                          int vertexCount, const float* /*vertices*/, int parameterCount,
                                          const double* /*parameters*/, float* textureCoordinates, int faceIndex,
                                          HevKrTopFace* /*face*/) {
    if (textureCoordinates == nullptr || vertexCount <= 0) {
        return;
    }
    // The raw pointer: a worker thread never touches the store's count.
    const HevKrTopFlatPoints* store = m_store.Get();
    // Local to the call, so faces mapped at the same time do not share these buffers.
    std::vector<double> coordinates;
    std::vector<int> indices;
    std::vector<double> values;
    int pointCount = 0;
    // Grey stands for a face without usable results, green for one that was searched; the two must
    // not be mixed up.
    if (store == nullptr || parameterCount <= 0 ||
        !store->GetFaceData(faceIndex, coordinates, pointCount, indices, values)) {
        FlatSpotFill(textureCoordinates, vertexCount, kFlatSpotGrey);
        return;
    }
    // Comes before the vertex count check: the flag holds for the whole face, so it is shown red
    // even when the mesh no longer matches the stored points.
    if (store->IsFaceFlagged(faceIndex)) {
        FlatSpotFill(textureCoordinates, vertexCount, kFlatSpotRed);
        return;
    }
    if (vertexCount != pointCount) {
        // The mesh changed since the search: its results would sit on other
        // vertices.
        FlatSpotFill(textureCoordinates, vertexCount, kFlatSpotGrey);
        return;
    }
    // The whole face starts green, then the listed vertices get their own value. Vertices missing
    // from the list stay at 0.4.
    FlatSpotFill(textureCoordinates, vertexCount, kFlatSpotGreen);
    // Limits the loop to complete pairs if the two arrays differ in length.
    const std::size_t pairs = std::min(indices.size(), values.size());
    for (std::size_t k = 0; k < pairs; ++k) {
        const int e = indices[k];
        // The index is used to write into the caller's array, so entries outside the mesh are
        // skipped. If an index occurs twice, the later value stays.
        if (e < 0 || e >= vertexCount) {
            continue;
        }
        textureCoordinates[2 * e] = static_cast<float>(FlatnessCoordinate(values[k]));
    }
}

// ---- HevKrFlatSpotOperation

HevKrFlatSpotOperation::HevKrFlatSpotOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : HevKrShadingOperation(parameters), m_attached(HevKrMakeRef<HevKrSpecialMaterialList>()) {
    m_mappingFlag = false;
    m_textureWrap = false;
}

HevKrFlatSpotOperation::~HevKrFlatSpotOperation() {
    // A highlights run closed with OK leaves its flat spots shown, as every
    // other shading stays: going away, the operation only lets go of its
    // materials. Switching the type and cancelling take them off the display
    // through Deactivate. (The list's own destruction would detach the
    // materials: it is emptied first.)
    if (m_attached) {
        m_attached->Clear();
    }
}

double HevKrFlatSpotOperation::TessellationSag(double controlRadius) {
    if (!std::isfinite(controlRadius)) {
        return 0.0011;
    }
    // A radius of 10 gives a sag of 0.02. Below a radius of 0.55 the floor of 0.0011 applies, so a
    // zero radius cannot ask for a sag of zero.
    return std::max(0.0011, controlRadius / 500.0);
}

void HevKrFlatSpotOperation::Tessellate() {
    double radius = m_parameters ? m_parameters->GetDouble(HevKrWString(u"FlatControlRadius")) : 0.0;
    // NaN, infinite and negative radii become 0 here, so the sag and SetControlRadius work from
    // the same valid number.
    if (!std::isfinite(radius) || radius < 0.0) {
        radius = 0.0;
    }
    auto tessellation = HevKrMakeRef<HevKrGlobalTessellation>(TessellationSag(radius));
    tessellation->SetMaterials(m_materials);
    tessellation->SetControlRadius(radius);
    tessellation->SetModified();
    RefreshDisplay();
}

void HevKrFlatSpotOperation::UpdateMapping(int /*unused*/, bool dynamicUpdate) {
    if (!m_parameters) {
        return;
    }
    HevKrParList& p = *m_parameters;
    if (!HevKrIsA<HevKrFlatSpotMapping>(m_mapping.Get())) {
        p.ClearChanged();
        return;
    }
    const bool reTessellate = p.GetBool(HevKrWString(u"ReTessellate"));
    const bool inputChanged = FlatSpotChanged(p, u"Surface");
    const bool typeChanged = FlatSpotChanged(p, u"ShadingType");
    bool tessellated = false;
    static const char16_t* const kFlatSpotSearchParameters[] = {u"FlatCurvatureRadius", u"FlatControlRadius",
                                                                 u"FlatGridRatio",       u"FlatTopoCheck",
                                                                 u"TaskState",           u"TaskElementNumber"};
    bool due = inputChanged || typeChanged;
    for (const char16_t* name : kFlatSpotSearchParameters) {
        due = due || FlatSpotChanged(p, name);
    }
    if (due) {
        if (inputChanged) {
            if (m_materials) {
                // Done before AttachMaterials handles the changed input, so m_attached receives
                // the materials in use up to now.
                m_attached->AppendAll(*m_materials);
            }
            AttachMaterials(dynamicUpdate);
        }
        if (reTessellate && m_fullUpdate) {
            Tessellate();
            // Remembered so that the second block below does not tessellate again in the same
            // update.
            tessellated = true;
        }
        // A copy of the vector, so the loop does not depend on the list staying unchanged while
        // materials are refreshed.
        const auto materials =
            m_materials ? m_materials->GetMaterials() : std::vector<HevKrRefPtr<HevKrSpecialMaterial>>();
        for (const auto& material : materials) {
            if (!material) {
                continue;
            }
            // Each material gets a texture object of its own; m_texture ends up referring to the
            // last one.
            m_texture = HevKrFlatSpotMapping::BuildTexture();
            material->SetTexture(m_texture, false);
            material->Refresh();
        }
    }
    if (!dynamicUpdate) {
        // With tessellation enabled, changes of input, type or control radius were already served
        // above. What remains for this block is ReTessellate being switched on and a changed
        // FlatCheckDisplay, neither of which is among the search parameters.
        const bool needed = FlatSpotChanged(p, u"ReTessellate") || (reTessellate && inputChanged) || typeChanged ||
                            FlatSpotChanged(p, u"FlatControlRadius") || FlatSpotChanged(p, u"FlatCheckDisplay");
        if (needed && !tessellated && reTessellate && m_fullUpdate) {
            Tessellate();
        }
        if (typeChanged) {
            RefreshDisplay();
        }
    }
    p.ClearChanged();
}

// The references in m_attached are dropped before the base class does its part; on an operation
// that is not active the list is left as it is.
void HevKrFlatSpotOperation::Deactivate(bool keepOutputListeners) {
    if (m_active && m_attached) {
        m_attached->Clear();
    }
    HevKrShadingOperation::Deactivate(keepOutputListeners);
}
