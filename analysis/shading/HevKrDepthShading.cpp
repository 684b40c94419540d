/*
 * Turns the depth parameters of an analysis list into a plane, band limits and a one-row colour
 * texture, and drives the depth mapping whose coordinates look colours up in that texture.
 * UpdateMapping asks the list which parameters changed, redoes the parts they touch and clears the
 * marks at the end; a changed ShadingType runs the band, plane, reference and view parts together,
 * but not the direction fit. Band limits and texture must come from the same five distances, or
 * coordinates and colours would disagree. UpdateOutput goes the other way and writes the largest
 * depth found back to the list.
 */
#include "analysis/shading/HevKrDepthShading.h"

#include <algorithm>
#include <cmath>

#include "analysis/shading/HevKrCurvatureShading.h"
#include "framework/HevKrDspTexture.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/parameters/HevKrFeatureInput.h"

namespace {

bool DepthChanged(const HevKrParList& list, const char16_t* name) {
    return list.IsParameterChanged(HevKrWString(name));
}

void DepthReadColour(const HevKrParList& list, const char16_t* name, unsigned char out[3]) {
    const HevKrWString key(name);
    for (int i = 0; i < 3; ++i) {
        // Clamped before the narrowing cast, which would otherwise wrap: 300 gives 255 here, not
        // 44.
        out[i] = static_cast<unsigned char>(std::min(255, std::max(0, list.GetIntAt(key, i))));
    }
}

// The plane of a direction parameter: the first triple its normal, the
// second its x direction, the third its origin.
KrxMatPlane DepthReadPlane(const HevKrParList& list, const char16_t* name) {
    const HevKrWString key(name);
    double n[9];
    for (int i = 0; i < 9; ++i) {
        n[i] = list.GetDoubleAt(key, i);
    }
    const Krx3DVector normal = Krx3DVector(n[0], n[1], n[2]).GetNormalized();
    const Krx3DVector second(n[3], n[4], n[5]);
    KrxMatPlane plane(Krx3DPoint(n[6], n[7], n[8]), normal);
    // Removes the part of the x direction that lies along the normal, so the axes are
    // perpendicular even if the stored triples are not: normal (0, 0, 1) and second (1, 0, 1) give
    // x = (1, 0, 0) and a second axis (0, 1, 0).
    const Krx3DVector x = second - normal * second.Dot(normal);
    // An x direction that is zero or parallel to the normal leaves nothing to project; the plane
    // then keeps the axes its constructor chose.
    if (x.Length() > 1e-12) {
        plane.SetAxes(x, normal.Cross(x));
    }
    return plane;
}

// The last texel index of a band. The result stays between -1 and n + 1, so the conversion to int
// is defined even for a huge or infinite fraction.
int DepthTexelLimit(double fraction, int n) {
    const double scaled = fraction * n;
    // Written as a negated comparison so that NaN takes this branch too; a limit of -1 matches no
    // texel, which leaves the band empty.
    if (!(scaled > -1.0)) {
        return -1;
    }
    return static_cast<int>(std::min(scaled, static_cast<double>(n) + 1.0));
}

}  // namespace

HevKrDepthOperation::HevKrDepthOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : HevKrShadingOperation(parameters) {
    m_textureWrap = true;
    m_mappingFlag = false;
}

HevKrDepthMapping* HevKrDepthOperation::GetDepthMapping() const {
    return HevKrIsA<HevKrDepthMapping>(m_mapping.Get()) ? static_cast<HevKrDepthMapping*>(m_mapping.Get()) : nullptr;
}

void HevKrDepthOperation::FillTexture(int n, const double distances[5], const unsigned char colours[6][3],
                                      std::vector<unsigned char>& rgb) {
    n = std::max(0, n);
    rgb.assign(static_cast<std::size_t>(3 * n), 0);
    const double d5 = distances[4];
    int limits[5];
    for (int k = 0; k < 4; ++k) {
        // With n = 2000 and limits 100 to 500, the first band ends at int(100 / 500 x 5/6 x 2000)
        // = 333 and the fourth at 1333. The fifth then ends at 1666, and texels 1667 to 1999 take
        // the overflow colour.
        limits[k] = DepthTexelLimit(distances[k] / d5 * 5.0 / 6.0, n);
    }
    limits[4] = static_cast<int>(5.0 / 6.0 * n);
    for (int i = 0; i < n; ++i) {
        int band = 5;  // beyond distance 5
        // The fifth limit is tested first, so a smaller band whose distance exceeds distance 5
        // cannot spread into the overflow part. Among the first four the lowest matching k wins: a
        // limit below an earlier one gives a band without texels.
        if (i <= limits[4]) {
            band = 4;
            for (int k = 0; k < 4; ++k) {
                if (i <= limits[k]) {
                    band = k;
                    break;
                }
            }
        }
        for (int c = 0; c < 3; ++c) {
            rgb[static_cast<std::size_t>(3 * i + c)] = colours[band][c];
        }
    }
}

void HevKrDepthOperation::UpdateMapping(int /*unused*/, bool dynamicUpdate) {
    if (!m_parameters) {
        return;
    }
    HevKrParList& p = *m_parameters;
    HevKrDepthMapping* mapping = GetDepthMapping();
    if (mapping == nullptr) {
        p.ClearChanged();
        return;
    }
    mapping->ResetRange();
    const bool inputChanged = DepthChanged(p, u"Surface");
    const bool typeChanged = DepthChanged(p, u"ShadingType");
    static const char16_t* const kBandParameters[] = {
        u"Distance1", u"Distance2", u"Distance3", u"Distance4", u"Distance5", u"DistRGB1",   u"DistRGB2",
        u"DistRGB3",  u"DistRGB4",  u"DistRGB5",  u"DistRGBOut", u"ShadingType"};
    bool bandsChanged = inputChanged;
    for (const char16_t* name : kBandParameters) {
        bandsChanged = bandsChanged || DepthChanged(p, name);
    }
    if (bandsChanged) {
        if (inputChanged) {
            AttachMaterials(dynamicUpdate);
        }
        mapping->RequestMeasuring();
        const char16_t* names[5] = {u"Distance1", u"Distance2", u"Distance3", u"Distance4", u"Distance5"};
        double distances[5];
        for (int i = 0; i < 5; ++i) {
            distances[i] = p.GetDouble(HevKrWString(names[i]));
        }
        // A "Distance5" of 0 (or not a number) is refused: the mapping
        // keeps its last valid bands, and so does the texture.
        mapping->SetDistances(distances);
        // Read back instead of using the values just passed in, because refused distances leave
        // the mapping on its previous limits.
        double used[5];
        mapping->GetDistances(used);
        unsigned char colours[6][3];
        const char16_t* colourNames[6] = {u"DistRGB1", u"DistRGB2", u"DistRGB3", u"DistRGB4", u"DistRGB5",
                                          u"DistRGBOut"};
        for (int i = 0; i < 6; ++i) {
            DepthReadColour(p, colourNames[i], colours[i]);
        }
        std::vector<unsigned char> rgb;
        FillTexture(2000, used, colours, rgb);
        InstallTexture(2000, rgb);
    }
    if (DepthChanged(p, u"Direction") || typeChanged) {
        // SetPlane requests the measuring pass itself, so no separate request is needed here,
        // unlike in the reference and view parts.
        mapping->SetPlane(DepthReadPlane(p, u"Direction"), dynamicUpdate, m_fullUpdate);
        if (!dynamicUpdate) {
            RefreshDisplay();
        }
    }
    if (DepthChanged(p, u"RefSurface") || typeChanged) {
        mapping->RequestMeasuring();
        HevKrRefPtr<HevKrParBase> found = p.FindParameter(HevKrWString(u"RefSurface"));
        // Stays null when the parameter is no feature input or holds no object, which puts the
        // mapping back to depths above the lowest vertex. Of several selected objects the first
        // alone is used.
        HevKrRefPtr<HevKrTopObject> reference;
        if (HevKrIsA<HevKrFeatureInput>(found.Get())) {
            HevKrFeatureInput::TopObjectList objects;
            static_cast<HevKrFeatureInput*>(found.Get())->GetTopObjects(objects);
            if (!objects.empty()) {
                reference = objects[0];
            }
        }
        mapping->SetReferenceBody(reference);
        if (!dynamicUpdate) {
            RefreshDisplay();
        }
    }
    if (DepthChanged(p, u"Dir1ViewDependent") || typeChanged) {
        mapping->RequestMeasuring();
        const bool viewDependent = p.GetBool(HevKrWString(u"Dir1ViewDependent"));
        mapping->SetViewDependent(viewDependent, dynamicUpdate);
        if (dynamicUpdate && viewDependent) {
            const HevKrWString key(u"DirectionView");
            const Krx3DDirection normal(p.GetDoubleAt(key, 0), p.GetDoubleAt(key, 1), p.GetDoubleAt(key, 2));
            const Krx3DDirection second(p.GetDoubleAt(key, 3), p.GetDoubleAt(key, 4), p.GetDoubleAt(key, 5));
            // The parameter stores the normal first and the x direction second; SetViewAxes
            // expects them the other way round.
            mapping->SetViewAxes(second, normal);
        }
        RefreshDisplay();
    }
    if (DepthChanged(p, u"DistComputeBestDir") && m_fullUpdate) {
        if (m_materials && !m_materials->GetMaterials().empty()) {
            // The order of the fit matters: old points are dropped, the mode 3 calls collect the
            // vertices of every material, the point box gives the start vector, and the solver
            // refines it.
            mapping->SetBestDirection(Krx3DVector(0.0, 0.0, 0.0));
            mapping->ClearCollectedPoints();
            for (const HevKrRefPtr<HevKrSpecialMaterial>& material : m_materials->GetMaterials()) {
                if (material) {
                    material->ComputeMappingNow(3, nullptr);
                }
            }
            mapping->StartVectorFromBox();
            mapping->SolveBestDirection();
        }
        const Krx3DVector best = mapping->GetBestDirection();
        // The solver's return code is not consulted; a zero vector is what leaves plane and
        // parameter unchanged. Without materials the fit is skipped and the direction already held
        // by the mapping is applied.
        if (best.Length() > 0.0) {
            const KrxMatPlane plane(Krx3DPoint(), best);
            mapping->SetPlane(plane, dynamicUpdate, m_fullUpdate);
            Krx3DVector x, n;
            plane.GetXAxis(x);
            plane.GetNormal(n);
            const HevKrWString key(u"Direction");
            // Writes the found direction back in the layout DepthReadPlane reads: normal at 0 to
            // 2, x direction at 3 to 5. The origin at 6 to 8 is left alone.
            for (int i = 0; i < 3; ++i) {
                p.SetDoubleAt(key, i, n[i]);
                p.SetDoubleAt(key, 3 + i, x[i]);
            }
        }
        if (!dynamicUpdate) {
            RefreshDisplay();
        }
    }
    if (!dynamicUpdate) {
        HevKrShadingReTessellate(*this, p, typeChanged, inputChanged, m_secondLightValue);
    }
    p.ClearChanged();
}

void HevKrDepthOperation::Deactivate(bool keepOutputListeners) { HevKrShadingOperation::Deactivate(keepOutputListeners); }

void HevKrDepthOperation::UpdateOutput() {
    HevKrDepthMapping* mapping = GetDepthMapping();
    if (mapping == nullptr || !m_parameters) {
        return;
    }
    const double largest = mapping->GetLargestDepth();
    // Stored before PublishModify, so listeners that read the parameter find the new value.
    m_parameters->SetDouble(HevKrWString(u"DistMaxValue"), largest);
    m_parameters->PublishModify();
    // The number at the deepest position is shown for a fixed direction only; a view-dependent
    // mapping updates just the parameter.
    if (!mapping->IsViewDependent()) {
        if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
            container->Clear(true, false);
            mapping->GetLargestDepthPosition().ShowTmpNumber(largest, 2, 1, 4, nullptr, 5.0);
            container->NotifyModified();
        }
    }
}
