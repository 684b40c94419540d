/*
 * Carries parameter changes into the curvature mapping and brings its results back. UpdateMapping
 * hands faces, radius limits and head settings to the mapping and then refills the ramp, so that
 * colours and texture coordinates rest on the same limits. UpdateOutput takes the extremes the
 * mapping has gathered, writes them to the parameter list and shows them at their positions. The
 * parameters' change flags decide how much work an update does, so they are cleared last, after
 * HevKrShadingReTessellate has read them too.
 */
#include "analysis/shading/HevKrCurvatureShading.h"

#include <algorithm>
#include <cmath>

#include "analysis/shading/HevKrShadingFacades.h"
#include "framework/HevKrDspTexture.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

bool CurvatureChanged(const HevKrParList& list, const char16_t* name) {
    return list.IsParameterChanged(HevKrWString(name));
}

// Clamping before the cast keeps a component from wrapping: 300 becomes 255, where the bare cast
// would give 44, and -5 becomes 0.
void CurvatureReadColour(const HevKrParList& list, const char16_t* name, unsigned char out[3]) {
    const HevKrWString key(name);
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<unsigned char>(std::min(255, std::max(0, list.GetIntAt(key, i))));
    }
}

// A radius the colouring can divide by: finite and positive.
bool CurvatureUsableRadius(double radius) { return std::isfinite(radius) && radius > 0.0; }

}  // namespace

HevKrCurvatureOperation::HevKrCurvatureOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : HevKrShadingOperation(parameters) {
    m_mappingFlag = true;
    m_textureWrap = true;
}

// Answers null when the attached mapping is of another class, so callers test the result before
// using it.
HevKrCurvatureMapping* HevKrCurvatureOperation::GetCurvatureMapping() const {
    return HevKrIsA<HevKrCurvatureMapping>(m_mapping.Get()) ? static_cast<HevKrCurvatureMapping*>(m_mapping.Get())
                                                            : nullptr;
}

// With n = 2048, radius 1 = 2 and radius 2 = 3, Y is 1/3, so f = 682 and g = 1024. A vertex of
// radius 2 has s = 2/6 and falls on the first edge; one of radius 3 has s = 0.5 and falls on the
// second. The edges therefore depend on the mapping's formula for s, and the two must change
// together.
void HevKrCurvatureOperation::FillRamp(int n, double radius1, double radius2, bool headImpact,
                                       const unsigned char colour1[3], const unsigned char colour2[3],
                                       const unsigned char colourOk[3], std::vector<unsigned char>& rgb) {
    n = std::max(0, n);
    rgb.assign(static_cast<std::size_t>(3 * n), 0);
    // In head-impact mode the radii play no part: the first edge stays at a quarter of the ramp,
    // texel 512 of 2048.
    double y = radius2 > 0.001 && !headImpact ? radius1 / (2.0 * radius2) : 0.25;
    if (!std::isfinite(y)) {
        y = 0.25;
    }
    // int(n y) without overflow for huge or negative ratios.
    const double scaled = std::min(std::max(static_cast<double>(n) * y, -1.0), static_cast<double>(n) + 1.0);
    // At the lower clamp f is -1 and no texel takes the first colour; at the upper one f is n + 1
    // and the whole ramp does.
    const int f = static_cast<int>(scaled);
    const int g = static_cast<int>(n * 0.5);
    for (int i = 0; i < n; ++i) {
        // The first band wins where the bands overlap. With radius 1 = 4 and radius 2 = 3, f is
        // 1365 and lies beyond g = 1024, so the second colour does not appear.
        const unsigned char* c = i <= f ? colour1 : (i <= g ? colour2 : colourOk);
        for (int k = 0; k < 3; ++k) {
            rgb[static_cast<std::size_t>(3 * i + k)] = c[k];
        }
    }
}

// Both outputs are emptied first, so a "Surface" parameter that is missing or not a feature input
// yields no faces and a null body.
void HevKrCurvatureOperation::CollectFaces(const HevKrParList& parameters,
                                           std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                                           HevKrRefPtr<HevKrTopBody>& body) {
    faces.clear();
    body = nullptr;
    HevKrRefPtr<HevKrParBase> found = parameters.FindParameter(HevKrWString(u"Surface"));
    if (!HevKrIsA<HevKrFeatureInput>(found.Get())) {
        return;
    }
    HevKrFeatureInput* input = static_cast<HevKrFeatureInput*>(found.Get());
    input->RestoreBReps();
    HevKrFeatureInput::TopObjectList objects;
    input->CollectTopObjects(2, objects, true, false, true, false);
    // The second kind is asked for only when the first finds nothing, so one call does not mix
    // them.
    if (objects.empty()) {
        input->CollectTopObjects(3, objects, true, false, true, false);
    }
    for (const HevKrRefPtr<HevKrTopObject>& object : objects) {
        if (HevKrIsA<HevKrTopBody>(object.Get())) {
            static_cast<HevKrTopBody*>(object.Get())->GetFaces(faces);
        } else if (HevKrIsA<HevKrTopFace>(object.Get())) {
            faces.emplace_back(static_cast<HevKrTopFace*>(object.Get()));
        }
    }
    // A single face or several objects leave the body null; the mapping then has the face list
    // alone to work from.
    if (objects.size() == 1 && HevKrIsA<HevKrTopBody>(objects[0].Get())) {
        body = HevKrRefPtr<HevKrTopBody>(static_cast<HevKrTopBody*>(objects[0].Get()));
    }
}

void HevKrCurvatureOperation::RebuildTextures() {
    if (!m_parameters || !m_materials) {
        return;
    }
    const HevKrParList& p = *m_parameters;
    unsigned char c1[3], c2[3], ok[3];
    CurvatureReadColour(p, u"CurvRGB1", c1);
    CurvatureReadColour(p, u"CurvRGB2", c2);
    CurvatureReadColour(p, u"CurvRGBOK", ok);
    const HevKrCurvatureMapping* mapping = GetCurvatureMapping();
    // The mapping's radii take precedence because UpdateMapping may have refused the values in the
    // parameter list. Using the list here would move the colour edges away from the limits the
    // vertices are scaled by.
    const double radius1 = mapping ? mapping->GetRadius1() : p.GetDouble(HevKrWString(u"CurvRadius1"));
    const double radius2 = mapping ? mapping->GetRadius2() : p.GetDouble(HevKrWString(u"CurvRadius2"));
    const bool head = p.GetBool(HevKrWString(u"HeadImpact"));
    std::vector<unsigned char> rgb;
    FillRamp(2048, radius1, radius2, head, c1, c2, ok, rgb);
    InstallTexture(2048, rgb);
}

void HevKrCurvatureOperation::UpdateMapping(int /*unused*/, bool dynamicUpdate) {
    if (!m_parameters) {
        return;
    }
    HevKrParList& p = *m_parameters;
    HevKrCurvatureMapping* mapping = GetCurvatureMapping();
    if (mapping == nullptr) {
        p.ClearChanged();
        return;
    }
    // Asked for on each update that has a curvature mapping, even when no parameter below has
    // changed.
    mapping->ResetRange();
    const bool inputChanged = CurvatureChanged(p, u"Surface");
    const bool typeChanged = CurvatureChanged(p, u"ShadingType");
    static const char16_t* const kCurvatureParameters[] = {
        u"CurvRadius1", u"CurvRGB1", u"CurvRadius2", u"CurvRGB2", u"CurvRadius3", u"CurvRGB3", u"CurvRGBOK",
        u"CurvRadius2Active", u"CurvRadius3Active", u"HeadImpact", u"HeadImpactDiameter", u"ShadingType",
        u"CurvInvertNormals"};
    // "Surface" is not in the list above, so it seeds the flag. "ShadingType" is in it, so a type
    // change makes the update due as well.
    bool due = inputChanged;
    for (const char16_t* name : kCurvatureParameters) {
        due = due || CurvatureChanged(p, name);
    }
    if (due) {
        // Changing a colour or a radius keeps the faces already prepared; they are collected again
        // only for a new input or shading type.
        if (inputChanged || typeChanged) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            HevKrRefPtr<HevKrTopBody> body;
            CollectFaces(p, faces, body);
            // The body first: the faces' boxes are prepared once, with the list.
            mapping->SetFaces(std::vector<HevKrRefPtr<HevKrTopFace>>());
            mapping->SetBody(body);
            mapping->SetFaces(faces);
            if (inputChanged) {
                AttachMaterials(dynamicUpdate);
            }
        }
        // Limits the colouring cannot divide by are refused: the last valid
        // ones stay.
        const double radius1 = p.GetDouble(HevKrWString(u"CurvRadius1"));
        const double radius2 = p.GetDouble(HevKrWString(u"CurvRadius2"));
        if (CurvatureUsableRadius(radius1)) {
            mapping->SetRadius1(radius1);
        }
        if (CurvatureUsableRadius(radius2)) {
            mapping->SetRadius2(radius2);
        }
        const double diameter = p.GetDouble(HevKrWString(u"HeadImpactDiameter"));
        if (std::isfinite(diameter)) {
            mapping->SetHeadDiameter(diameter);
        }
        mapping->SetInvertNormals(p.GetBool(HevKrWString(u"CurvInvertNormals")));
        mapping->SetHeadImpact(p.GetBool(HevKrWString(u"HeadImpact")));
        // Has to follow the radius setters, since the ramp is filled from the limits the mapping
        // holds.
        RebuildTextures();
        // A dynamic update keeps this value; otherwise the answer of the re-tessellation step
        // below replaces it.
        mapping->SetReTessellated(p.GetBool(HevKrWString(u"ReTessellate")));
    }
    if (!dynamicUpdate) {
        mapping->SetReTessellated(
            HevKrShadingReTessellate(*this, p, typeChanged, inputChanged, m_secondLightValue));
    }
    p.ClearChanged();
}

// The step is due when the switch, the sag or the second light changed, or when input or type
// changed while the switch is on. If it is not due, the answer is simply the switch. If it is due,
// the answer is true only with the switch on during a full update. The change flags must still be
// set on entry, so callers clear them afterwards.
bool HevKrShadingReTessellate(HevKrShadingOperation& operation, HevKrParList& parameters, bool typeChanged,
                              bool inputChanged, double secondLightValue) {
    const bool reTessellate = parameters.GetBool(HevKrWString(u"ReTessellate"));
    const bool due = CurvatureChanged(parameters, u"ReTessellate") || (reTessellate && (inputChanged || typeChanged)) ||
                     CurvatureChanged(parameters, u"TessellateSAG") || CurvatureChanged(parameters, u"LightActive2");
    if (!due) {
        return reTessellate;
    }
    if (reTessellate && operation.IsFullUpdate()) {
        const double sag = parameters.GetDouble(HevKrWString(u"TessellateSAG"));
        auto tessellation = HevKrMakeRef<HevKrGlobalTessellation>(sag);
        // Light value and materials are in place before SetModified and the display refresh; an
        // inactive second light counts as 0.
        tessellation->SetLightValue(parameters.GetBool(HevKrWString(u"LightActive2")) ? secondLightValue : 0.0);
        tessellation->SetMaterials(operation.GetMaterials());
        tessellation->SetModified();
        operation.RefreshDisplay();
        return true;
    }
    return false;
}

void HevKrCurvatureOperation::Deactivate(bool keepOutputListeners) {
    // Cleared ahead of the base class's Deactivate, so this does not depend on the mapping still
    // being attached afterwards.
    if (HevKrCurvatureMapping* mapping = GetCurvatureMapping()) {
        mapping->SetReTessellated(false);
    }
    HevKrShadingOperation::Deactivate(keepOutputListeners);
}

void HevKrCurvatureOperation::UpdateOutput() {
    HevKrCurvatureMapping* mapping = GetCurvatureMapping();
    if (mapping == nullptr || !m_parameters) {
        return;
    }
    HevKrParList& p = *m_parameters;
    const double minimum = mapping->GetMinimumValue();
    const double maximum = mapping->GetMaximumValue();
    p.SetBool(HevKrWString(u"HeadImpacted"), mapping->IsHeadImpacted());
    p.SetDouble(HevKrWString(u"CurvMinValue"), minimum);
    p.SetDouble(HevKrWString(u"CurvMaxValue"), maximum);
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    // The container is emptied before the new numbers are shown and notified once they and the
    // axis are done. It may be null, in which case both steps are skipped.
    if (container != nullptr) {
        container->Clear(true, false);
    }
    const bool head = p.GetBool(HevKrWString(u"HeadImpact"));
    // White, packed as the temporary display takes colours.
    const int white = 255 * 65536 + 255 * 256 + 255 + 256;
    // Keeps an infinite minimum, as flat surfaces give, from being shown as a number.
    if (minimum < 1.0e30) {
        mapping->GetMinimumPosition().ShowTmpNumber(minimum, white, 1, 1, nullptr, 5.0);
    }
    // The largest radius is shown only in curvature mode, and a flat spot with infinite radius
    // gets no number.
    if (!head && maximum > 0.0 && std::isfinite(maximum)) {
        mapping->GetMaximumPosition().ShowTmpNumber(maximum, white, 1, 1, nullptr, 5.0);
    }
    Krx3DVector direction(0.0, 0.0, 1.0);
    // The normal is looked up first and reversed only if one was found and "CurvInvertNormals" is
    // off.
    if (mapping->FindNormalAtMinimum(direction) && !p.GetBool(HevKrWString(u"CurvInvertNormals"))) {
        direction = -direction;
    }
    HevKrParValueAccess access(m_parameters.Get(), HevKrWString(u"CurvMinPos"));
    access.SetAxis(mapping->GetMinimumPosition(), direction);
    // Published after the extremes, the impact flag and the axis are all set, so that they go out
    // together.
    p.PublishModify();
    if (container != nullptr) {
        container->NotifyModified();
    }
}
