/*
 * Drives the radius mapping from the parameter list and paints the banded texture that goes with
 * it. UpdateMapping hands over faces and plane, has the materials run the box pass, and then calls
 * ComputeRange and RebuildTextures in that order, because FillTexture reads the range from the
 * parameters that ComputeRange has written. The band borders go back to the mapping as label
 * radii, so a range pass finds iso points for the borders of the last texture built. UpdateOutput
 * writes the measured extremes to the parameters and shows the numbers at their places.
 */
#include "analysis/shading/HevKrRadiusShading.h"

#include <algorithm>
#include <cmath>

#include "analysis/shading/HevKrCurvatureShading.h"
#include "framework/HevKrDspTexture.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

bool RadiusChanged(const HevKrParList& list, const char16_t* name) {
    return list.IsParameterChanged(HevKrWString(name));
}

// Each component is clamped to 0..255, so whatever is typed into the list stays usable as a byte
// colour.
void RadiusReadColour(const HevKrParList& list, const char16_t* name, int out[3]) {
    const HevKrWString key(name);
    for (int i = 0; i < 3; ++i) {
        out[i] = std::min(255, std::max(0, list.GetIntAt(key, i)));
    }
}

// Clamps while the value is still wide, so the later cast to unsigned char cannot wrap: 300 gives
// 255 and -20 gives 0.
int RadiusClampByte(long long value) { return static_cast<int>(std::min(255LL, std::max(0LL, value))); }

// The band width as a whole number of at least 1 (a typed increment below 1,
// or one that is not a number, would divide by zero).
double RadiusWholeIncrement(double increment) {
    if (!(increment >= 1.0)) {
        return 1.0;
    }
    // 7.8 gives 7. The cap keeps an infinite increment finite, and whole numbers up to 1e15 are
    // exact in a double.
    return std::floor(std::min(increment, 1.0e15));
}

// The plane of a direction parameter: normal (the first triple) and second
// direction, through the point.
KrxMatPlane RadiusReadPlane(const HevKrParList& list, const char16_t* name) {
    const HevKrWString key(name);
    double n[9];
    for (int i = 0; i < 9; ++i) {
        n[i] = list.GetDoubleAt(key, i);
    }
    const Krx3DVector normal(n[0], n[1], n[2]);
    const Krx3DVector second(n[3], n[4], n[5]);
    const Krx3DPoint origin(n[6], n[7], n[8]);
    KrxMatPlane plane(origin, normal);
    // Removes the part of the second direction that lies along the normal: normal (0,0,2) and
    // second (1,0,3) leave (1,0,0). If nothing is left, the two are parallel and the plane keeps
    // the axes its constructor gave it.
    Krx3DVector x = second - normal.GetNormalized() * second.Dot(normal.GetNormalized());
    if (x.Length() > 1e-12) {
        plane.SetAxes(x, normal.GetNormalized().Cross(x));
    }
    return plane;
}

}  // namespace

HevKrRadiusOperation::HevKrRadiusOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : HevKrShadingOperation(parameters) {
    m_mappingFlag = true;
    m_textureWrap = true;
}

// Null when no mapping is set or it is of another kind, so callers have to test the result.
HevKrRadiusMapping* HevKrRadiusOperation::GetRadiusMapping() const {
    return HevKrIsA<HevKrRadiusMapping>(m_mapping.Get()) ? static_cast<HevKrRadiusMapping*>(m_mapping.Get())
                                                         : nullptr;
}

// Picks a round step for the wanted number of bands. 20 to 200 in 8 bands gives 22.5, rounded down
// to 20; 0 to 5000 in 4 gives 1250, rounded down to 1200. Rounding down can yield more bands than
// asked for. Steps from 1 to 10 stay as they are, smaller ones and NaN become 1, and a count below
// 1 is taken as 1.
double HevKrRadiusOperation::IncrementForBands(double minimum, double maximum, int bands) {
    const int count = std::max(1, bands);
    double increment = (maximum - minimum) / count;
    if (!(increment >= 1.0)) {
        increment = 1.0;
    }
    if (increment > 100.0) {
        increment = std::floor(increment / 100.0) * 100.0;
    } else if (increment > 10.0) {
        increment = std::floor(increment / 10.0) * 10.0;
    }
    return increment;
}

void HevKrRadiusOperation::FillTexture(int n, std::vector<unsigned char>& rgb, std::vector<double>& borders) const {
    n = std::max(0, n);
    rgb.assign(static_cast<std::size_t>(3 * n), 0);
    borders.clear();
    // Without parameters the texture stays black and has no borders.
    if (!m_parameters) {
        return;
    }
    const HevKrParList& p = *m_parameters;
    const double m = RadiusWholeIncrement(p.GetDouble(HevKrWString(u"RadiusIncrement")));
    double u = p.GetDouble(HevKrWString(u"RadiusMinValue"));
    double w = p.GetDouble(HevKrWString(u"RadiusMaxValue"));
    // Both ends become 0, so the code below ends up with a single border at 0.
    if (!std::isfinite(u) || !std::isfinite(w)) {
        u = 0.0;
        w = 0.0;
    }
    // The first border is the first multiple of m strictly above the minimum, the last one the
    // largest multiple not above the maximum. For 20 to 200 with m = 50 that is 50 and 200, so the
    // borders are 50, 100, 150 and 200.
    double first = m * std::floor(u / m + 1.0);
    double last = m * std::floor(w / m);
    // No multiple lies inside the range, as with 21 to 29 and m = 50. One border in the middle,
    // here 25, stands in, so borders is never empty when front() and back() are read below.
    if (last < first) {
        first = last = std::trunc((u + w) / 2.0);
    }
    // More borders than texels cannot be told apart.
    const long long bands = std::min(static_cast<long long>(std::llround((last - first) / m)), 65536LL);
    for (long long k = 0; k <= bands; ++k) {
        borders.push_back(first + static_cast<double>(k) * m);
    }
    int lo[3], hi[3], mid[3];
    RadiusReadColour(p, u"RadiusMinColor", lo);
    RadiusReadColour(p, u"RadiusMaxColor", hi);
    RadiusReadColour(p, u"RadiusIntColor", mid);
    const bool useInt = p.GetBool(HevKrWString(u"RadiusUseIntColor"));
    const long long B = bands;
    auto bandColour = [&](long long k, int out[3]) {
        out[0] = RadiusClampByte(2LL * lo[0] + 2LL * k * (hi[0] - lo[0]) / (B + 1));
        out[1] = RadiusClampByte(lo[1] + 2LL * k * (hi[1] - lo[1]) / (B + 1));
        out[2] = RadiusClampByte(lo[2] + k * (hi[2] - lo[2]) / (B + 1));
    };
    const double span = w - u;
    for (int i = 0; i < n; ++i) {
        // The radius this texel stands for. Dividing by n + 1 keeps it below the maximum: for 4096
        // texels over 20 to 200 the last one is at about 199.91.
        const double S = static_cast<double>(i) / (n + 1) * span + u;
        long long band = 0;
        if (S >= borders.back()) {
            band = B + 1;
        } else if (S >= borders.front()) {
            // The band number is the count of borders at or below S. With borders 50, 100, 150 and
            // 200, a radius of 120 lies in band 2 and one of exactly 100 does too.
            const auto above = std::upper_bound(borders.begin(), borders.end(), S);
            band = static_cast<long long>(above - borders.begin());
        }
        int colour[3];
        bandColour(band, colour);
        if (useInt) {
            // Draws a line in the intermediate colour over each border. The tolerance is a
            // thousandth of the range to either side; for 20 to 200 that is 0.18, a line about 8
            // of the 4096 texels wide. The search finds the first border not below S - tolerance,
            // and the next test makes sure it is not beyond S + tolerance.
            const auto near = std::lower_bound(borders.begin(), borders.end(), S - 0.001 * span);
            if (near != borders.end() && std::fabs(*near - S) <= 0.001 * span) {
                std::copy(mid, mid + 3, colour);
            }
        }
        for (int k = 0; k < 3; ++k) {
            rgb[static_cast<std::size_t>(3 * i + k)] = static_cast<unsigned char>(colour[k]);
        }
    }
}

void HevKrRadiusOperation::RebuildTextures() {
    if (!m_materials) {
        return;
    }
    std::vector<unsigned char> rgb;
    // The size here and in InstallTexture below must be the same, as it determines how many
    // colours rgb holds.
    FillTexture(4096, rgb, m_borders);
    if (HevKrRadiusMapping* mapping = GetRadiusMapping()) {
        mapping->SetLabelRadii(m_borders);
        if (m_parameters) {
            mapping->SetDisplayData(m_parameters->GetBool(HevKrWString(u"RadiusDisplayData")));
        }
    }
    InstallTexture(4096, rgb);
}

// With keep set, no range pass runs: the extremes already in the mapping are only capped and
// written to the parameters again, and the increment is left alone.
void HevKrRadiusOperation::ComputeRange(bool keep) {
    if (!m_parameters) {
        return;
    }
    HevKrParList& p = *m_parameters;
    HevKrRadiusMapping* mapping = GetRadiusMapping();
    // Written to the parameters when there is no material or no radius mapping to measure with.
    double minimum = 5.0, maximum = 10.0;
    if (m_materials && !m_materials->GetMaterials().empty() && mapping != nullptr) {
        if (!keep) {
            // The range pass only widens the range, so without this reset the extremes of the
            // previous surface or plane would survive.
            mapping->ResetRadiusRange();
            for (const HevKrRefPtr<HevKrSpecialMaterial>& material : m_materials->GetMaterials()) {
                if (!material) {
                    continue;
                }
                std::unique_ptr<HevKrProgressCallbackInterface> progress =
                    m_progressFactory ? m_progressFactory() : nullptr;
                material->ComputeMappingNow(4, progress.get());
            }
        }
        maximum = std::min(m_radiusLimit, mapping->GetMaximumRadius());
        // The maximum is still 0 when the pass measured no vertex at all.
        if (!(maximum > 0.0)) {
            // No positive range: the parameters stay as they are.
            return;
        }
        // On faces that are flat throughout the minimum is still 1e30, so the cap brings both ends
        // to the limit and the range has no width.
        minimum = std::min(m_radiusLimit, mapping->GetMinimumRadius());
    }
    // The increment follows from the range just measured, so it has to be set before the texture
    // is rebuilt from the parameters.
    if (!keep && p.GetBool(HevKrWString(u"RadiusUseNumber"))) {
        p.SetDouble(HevKrWString(u"RadiusIncrement"),
                    IncrementForBands(minimum, maximum, p.GetInt(HevKrWString(u"RadiusNumber"))));
    }
    p.SetDouble(HevKrWString(u"RadiusMinValue"), minimum);
    p.SetDouble(HevKrWString(u"RadiusMaxValue"), maximum);
    p.PublishModify();
}

void HevKrRadiusOperation::UpdateMapping(int /*unused*/, bool dynamicUpdate) {
    if (!m_parameters) {
        return;
    }
    HevKrParList& p = *m_parameters;
    HevKrRadiusMapping* mapping = GetRadiusMapping();
    if (mapping == nullptr) {
        // The flags are dropped even without a mapping, so these changes are not acted on later.
        p.ClearChanged();
        return;
    }
    mapping->ResetRange();
    const bool inputChanged = RadiusChanged(p, u"Surface");
    const bool typeChanged = RadiusChanged(p, u"ShadingType");
    const bool geometryStep = inputChanged || typeChanged || RadiusChanged(p, u"Direction");
    if (geometryStep) {
        // Moving the plane alone leaves the faces as they are; they are collected again only for a
        // new surface or shading type.
        if (inputChanged || typeChanged) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            HevKrRefPtr<HevKrTopBody> body;
            HevKrCurvatureOperation::CollectFaces(p, faces, body);
            mapping->SetFaces(faces);
            if (inputChanged) {
                AttachMaterials(dynamicUpdate);
            }
        }
        mapping->SetReferencePlane(RadiusReadPlane(p, u"Direction"));
        if (m_materials && !m_materials->GetMaterials().empty()) {
            // The box pass only enlarges the box, so it starts from empty. It must be complete
            // before ComputeRange, whose range pass places the section planes inside it.
            mapping->ClearVertexBox();
            for (const HevKrRefPtr<HevKrSpecialMaterial>& material : m_materials->GetMaterials()) {
                if (material) {
                    material->ComputeMappingNow(5, nullptr);
                }
            }
        }
    }
    // ShadingType is listed here and also counts as a geometry step, so a type change takes the
    // first branch below. The second is left for a new surface or direction alone.
    static const char16_t* const kRadiusParameters[] = {
        u"RadiusIncrement", u"RadiusMinColor", u"RadiusIntColor",  u"RadiusMaxColor",    u"RadiusLimit",
        u"RadiusDisplayData", u"RadiusUseNumber", u"RadiusNumber", u"RadiusUseIntColor", u"ShadingType"};
    bool bandsChanged = false;
    for (const char16_t* name : kRadiusParameters) {
        bandsChanged = bandsChanged || RadiusChanged(p, name);
    }
    if (bandsChanged) {
        // A limit the range cannot be capped by is refused: the last valid
        // one stays.
        const double limit = p.GetDouble(HevKrWString(u"RadiusLimit"));
        if (std::isfinite(limit) && limit > 0.0) {
            // The limit is kept twice and both copies have to agree: the mapping caps radii during
            // the range pass, the operation caps what ComputeRange writes to the parameters.
            m_radiusLimit = limit;
            mapping->SetRadiusLimit(limit);
        }
        mapping->SetDisplayData(p.GetBool(HevKrWString(u"RadiusDisplayData")));
        ComputeRange(m_keepComputedValues);
        RebuildTextures();
        if (!dynamicUpdate) {
            RefreshDisplay();
        }
        // RebuildTextures has just passed new borders on as label radii, while the range pass
        // before it still used the old ones. Measuring again puts the iso points on the new
        // borders, unless the computed values are kept.
        if (RadiusChanged(p, u"RadiusIncrement") || RadiusChanged(p, u"RadiusLimit") ||
            RadiusChanged(p, u"RadiusNumber")) {
            ComputeRange(m_keepComputedValues);
        }
    } else if (geometryStep) {
        ComputeRange(m_keepComputedValues);
        RebuildTextures();
        RefreshDisplay();
    }
    if (!dynamicUpdate) {
        HevKrShadingReTessellate(*this, p, typeChanged, inputChanged, m_secondLightValue);
    }
    // Last, because the tests above and the tessellation step depend on the flags.
    p.ClearChanged();
}

void HevKrRadiusOperation::Deactivate(bool keepOutputListeners) { HevKrShadingOperation::Deactivate(keepOutputListeners); }

void HevKrRadiusOperation::UpdateOutput() {
    HevKrRadiusMapping* mapping = GetRadiusMapping();
    if (mapping == nullptr || !m_parameters) {
        return;
    }
    HevKrParList& p = *m_parameters;
    const double minimum = mapping->GetMinimumRadius();
    const double maximum = mapping->GetMaximumRadius();
    // These are the mapping's own extremes, without the cap that ComputeRange applies.
    p.SetDouble(HevKrWString(u"RadiusMinValue"), minimum);
    p.SetDouble(HevKrWString(u"RadiusMaxValue"), maximum);
    p.PublishModify();
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    if (container != nullptr) {
        // Old numbers are removed before new ones are shown, and NotifyModified follows once they
        // are all in place, so the display changes in one step.
        container->Clear(true, false);
    }
    Krx3DPoint minimumAt, maximumAt;
    mapping->GetMinMaxPositions(minimumAt, maximumAt);
    minimumAt.ShowTmpNumber(minimum, 2, 1, 4, nullptr, 5.0);
    maximumAt.ShowTmpNumber(maximum, 2, 1, 4, nullptr, 5.0);
    if (p.GetBool(HevKrWString(u"RadiusDisplayData"))) {
        std::vector<Krx3DPoint> points;
        std::vector<double> values;
        mapping->GetIsoPoints(points);
        mapping->GetIsoValues(values);
        int colour[3];
        RadiusReadColour(p, u"RadiusIntColor", colour);
        // The label colour packed as the temporary display takes it.
        const int packed = colour[0] * 65536 + colour[1] * 256 + colour[2] + 256;
        // Points and values are fetched by two separate calls, so the loop stops at the shorter
        // list.
        for (std::size_t i = 0; i < points.size() && i < values.size(); ++i) {
            points[i].ShowTmpNumber(values[i], packed, 1, 4, nullptr, 5.0);
        }
    }
    if (container != nullptr) {
        container->NotifyModified();
    }
}
