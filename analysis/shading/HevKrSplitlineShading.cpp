/*
 * Shades surfaces in two colours, green and red, by the angle between their normals and a pull
 * direction. The operation reads the changed parameters, gives the materials a colour strip and
 * passes directions and flags to the mapping, whose computeMapping turns each normal into a
 * position on that strip. To find a best pull direction the mapping first collects normals in mode
 * 1, then fits a direction to them with HevKrNormalDeviation, and the operation writes the result
 * back to the parameters. The mapping's state is guarded by m_lock; the smallest angle met while
 * shading is kept there until UpdateOutput publishes it.
 */
#include "analysis/shading/HevKrSplitlineShading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/shading/HevKrShadingFacades.h"
#include "analysis/shading/HevKrShadingHost.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/KrxMatPlane.h"

namespace {

constexpr double kSplitlinePi = 3.14159265358979323846;
// BorderTexel and BuildTexture must use the same count: the strip spans 0 to 180 degrees, with
// texel 0 at 0 and texel 4095 at 180.
constexpr int kSplitlineTexels = 4096;

// Used to keep NaN and infinity out of the mapping's directions and sums, where one bad value
// would spread to later results.
bool SplitlineFinite(const Krx3DVector& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

Krx3DDirection SplitlineCross(const Krx3DVector& a, const Krx3DVector& b) { return Krx3DDirection(a.Cross(b)); }

bool SplitlineChanged(const HevKrParList& list, const char16_t* name) {
    return list.IsParameterChanged(HevKrWString(name));
}

// Direction (first three doubles) and second direction (next three) of a
// frame parameter.
void SplitlineReadFrame(const HevKrParList& list, const char16_t* name, Krx3DDirection& direction,
                        Krx3DDirection& second) {
    const HevKrWString key(name);
    double n[6];
    for (int i = 0; i < 6; ++i) {
        n[i] = list.GetDoubleAt(key, i);
    }
    // The order is fixed by position: callers read the pull direction from doubles 0 to 2 and the
    // first axis from 3 to 5. UpdateMapping writes a fitted direction back in the same layout.
    direction = Krx3DDirection(n[0], n[1], n[2]);
    second = Krx3DDirection(n[3], n[4], n[5]);
}

void SplitlineClearTemporaryDisplay() {
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->Clear(true, false);
        container->NotifyModified();
    }
}

// The fallback is used without host services, without a view normal, or when the normal is not
// finite or has no length to give a direction.
Krx3DDirection SplitlineCurrentViewNormal(const Krx3DDirection& fallback) {
    Krx3DVector normal;
    HevKrShadingHostServices* services = HevKrGetShadingHostServices();
    if (services != nullptr && services->GetViewPlaneNormal(normal) && SplitlineFinite(normal) &&
        normal.Length() > 0.0) {
        return Krx3DDirection(normal);
    }
    return fallback;
}

}  // namespace

// ---- HevKrSplitlineMapping

HevKrRefPtr<HevKrSplitlineMapping> HevKrSplitlineMapping::Create() { return HevKrMakeRef<HevKrSplitlineMapping>(); }

// The reserve only saves early reallocations; the list may grow past 4000. Infinity stands for no
// angle yet: any finite angle is below it, and UpdateOutput tests for it.
HevKrSplitlineMapping::HevKrSplitlineMapping() {
    m_collectedNormals.reserve(4000);
    m_lowerBound = std::numeric_limits<double>::infinity();
}

HevKrSplitlineMapping::~HevKrSplitlineMapping() = default;

// Gives the first red texel, which lies at 90 degrees minus the split angle. For 3 degrees the
// shift is 3 * 4095 / 180 = 68.25, rounded to 68, and the border is 2047 - 68 = 1979, or about 87
// degrees on the strip. For 0 it is 2047.
int HevKrSplitlineMapping::BorderTexel(double splitAngle) {
    const double alpha = std::isfinite(splitAngle) ? splitAngle : 0.0;
    const double degrees = alpha * 180.0 / kSplitlinePi;
    const double shift = std::floor(degrees * (kSplitlineTexels - 1) / 180.0 + 0.5);
    // The shift is clamped before the cast because converting a double outside the int range is
    // undefined. The bounds are far wider than the strip, so a huge angle still gives a strip of
    // one colour.
    const int border = (kSplitlineTexels - 1) / 2 - static_cast<int>(std::clamp(shift, -1.0e6, 1.0e6));
    return border;
}

// One row of three-byte texels. Green covers the angles below the border, where a normal leans
// towards the pull direction by more than the split angle; red covers the rest.
HevKrRefPtr<HevKrDspTexture> HevKrSplitlineMapping::BuildTexture(double splitAngle) {
    auto texture = HevKrRefPtr<HevKrDspTexture>::Adopt(new HevKrDspTexture(kSplitlineTexels, 1, 1, 3));
    std::uint8_t* data = texture->GetData();
    const int border = BorderTexel(splitAngle);
    for (int i = 0; i < kSplitlineTexels; ++i) {
        std::uint8_t* texel = data + 3 * i;
        const bool green = i < border;
        texel[0] = green ? 0 : 255;
        texel[1] = green ? 255 : 0;
        texel[2] = 0;
    }
    texture->SetValid(true);
    texture->SetChanged(true);
    return texture;
}

// Mode 1 only collects normals and writes no coordinates; mode 0 writes two floats per vertex and
// tracks the smallest angle; other modes do nothing. The lock is taken briefly to copy the
// settings and again to merge the result, never during the loops, so calls for several faces do
// not hold each other up.
void HevKrSplitlineMapping::computeMapping(int mode, int normalCount, const float* normals, int vertexCount,
                                           const float* vertices, int /*parameterCount*/,
                                           const double* /*parameters*/, float* textureCoordinates,
                                           int /*faceIndex*/, HevKrTopFace* /*face*/) {
    if (mode == 1) {
        if (normals == nullptr || normalCount <= 0) {
            return;
        }
        std::vector<Krx3DVector> collected;
        collected.reserve(static_cast<std::size_t>(normalCount));
        bool reTessellated;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            reTessellated = m_reTessellated;
        }
        Krx3DVector sum(0.0, 0.0, 0.0);
        for (int i = 0; i < normalCount; ++i) {
            Krx3DVector n(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
            // Normals of almost no length have no dependable direction and are left out, so the
            // collected count can be below normalCount.
            if (!SplitlineFinite(n) || !(n.Length() > 0.001)) {
                continue;
            }
            n.Normalize();
            // Without re-tessellation the normals are turned round, just as mode 0 does when it is
            // not adjusting to the view, so the fit sees the same orientation as the shading.
            if (!reTessellated) {
                n = n * -1.0;
            }
            collected.push_back(n);
            sum = sum + n;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        // The list and the sum are extended under one lock, so they always describe the same
        // normals. The sum over all the faces is the starting point of SolveBestDirection.
        m_collectedNormals.insert(m_collectedNormals.end(), collected.begin(), collected.end());
        m_bestDirection = m_bestDirection + sum;
        return;
    }
    if (mode != 0 || textureCoordinates == nullptr || vertexCount <= 0) {
        return;
    }
    // A single normal stands for the whole face. With any other mismatch the coordinates are set
    // to 0 instead of being left unwritten, which puts the face at the angle 0 end of the strip.
    const bool countsAgree = normalCount == vertexCount || normalCount == 1;
    if (!countsAgree || normals == nullptr || vertices == nullptr) {
        std::fill(textureCoordinates, textureCoordinates + 2 * static_cast<std::size_t>(vertexCount), 0.0f);
        return;
    }
    Krx3DDirection pull, viewNormal;
    bool adjust, reTessellated;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // ResetRange only asks for a reset. It is done here by the first shading call that
        // follows, so the last minimum stays readable until new shading starts.
        if (m_resetPending) {
            m_resetPending = false;
            m_lowerBound = std::numeric_limits<double>::infinity();
            m_hasRange = false;
        }
        pull = m_pullDirection;
        viewNormal = m_viewNormal;
        adjust = m_adjustNormals;
        reTessellated = m_reTessellated;
    }
    double minimum = std::numeric_limits<double>::infinity();
    int minimumVertex = -1;
    const int count = normalCount == 1 ? 1 : vertexCount;
    for (int i = 0; i < count; ++i) {
        const Krx3DVector n(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
        // A normal that cannot be used gets 90 degrees, the middle of the strip, and takes no part
        // in the minimum.
        double angle = 0.5 * kSplitlinePi;
        const bool usable = SplitlineFinite(n) && n.SquaredLength() > 0.0;
        if (usable) {
            double c = n.Dot(pull);
            // When adjusting, a normal is turned only if it points away from the view normal;
            // otherwise all are turned unless the mesh was re-tessellated. Turning replaces an
            // angle by 180 degrees minus it: a cosine of 0.5 means 60 degrees, its negative 120.
            if (adjust ? n.Dot(viewNormal) < 0.0 : !reTessellated) {
                c = -c;
            }
            // The normal is not normalised here, so unit length is expected. The clamp takes up
            // rounding such as 1.0000001, for which acos would give NaN.
            angle = std::acos(std::clamp(c, -1.0, 1.0));
            if (angle < minimum) {
                minimum = angle;
                minimumVertex = i;
            }
        }
        // 0 to 180 degrees becomes 0 to 1, the same scale BorderTexel uses: 60 degrees gives
        // 0.333.
        const float s = static_cast<float>(angle / kSplitlinePi);
        if (normalCount == 1) {
            for (int k = 0; k < vertexCount; ++k) {
                textureCoordinates[2 * k] = s;
                textureCoordinates[2 * k + 1] = 0.0f;
            }
        } else {
            textureCoordinates[2 * i] = s;
            textureCoordinates[2 * i + 1] = 0.0f;
        }
    }
    if (minimumVertex < 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    // Compared again under the lock, because another call may have lowered the bound meanwhile.
    // Being strict, the test keeps the position found first when angles tie. For a face with a
    // single normal the position is its first vertex.
    if (minimum < m_lowerBound) {
        m_lowerBound = minimum;
        m_hasRange = true;
        for (int k = 0; k < 3; ++k) {
            m_firstTriple[k] = vertices[3 * minimumVertex + k];
        }
    }
}

// Must be called with m_lock held and so must not lock it: the mutex is not recursive. For the
// same reason the host's conversions must not call back into this mapping.
void HevKrSplitlineMapping::ComputeViewAxes() {
    if (!m_viewDependent) {
        return;
    }
    HevKrShadingHostServices* services = HevKrGetShadingHostServices();
    Krx3DVector x(m_firstAxis), y(m_secondAxis), z(m_pullDirection);
    if (services == nullptr || !services->WorldToView(x) || !services->WorldToView(y) || !services->WorldToView(z)) {
        return;  // no active view: the axes stay world axes
    }
    // Stored only when all three conversions succeeded, so the view axes never mix old and new. On
    // failure the valid flag stays off and UpdateForView tries again.
    m_viewFirstAxis = Krx3DDirection(x);
    m_viewSecondAxis = Krx3DDirection(y);
    m_viewPullDirection = Krx3DDirection(z);
    m_viewAxesValid = true;
}

// Keeps a view-dependent pull direction fixed relative to the viewer: the view axes are computed
// once, and each call converts them back to world axes under the current view. The answer tells
// whether the mapping depends on the view, not whether the axes moved.
bool HevKrSplitlineMapping::UpdateForView() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_viewAxesValid) {
        ComputeViewAxes();
    }
    if (m_viewDependent) {
        HevKrShadingHostServices* services = HevKrGetShadingHostServices();
        Krx3DVector x(m_viewFirstAxis), y(m_viewSecondAxis), z(m_viewPullDirection);
        if (services != nullptr && services->ViewToWorld(x) && services->ViewToWorld(y) &&
            services->ViewToWorld(z)) {
            m_firstAxis = Krx3DDirection(x);
            m_secondAxis = Krx3DDirection(y);
            m_pullDirection = Krx3DDirection(z);
            m_firstAxisCopy = m_firstAxis;
            m_pullDirectionCopy = m_pullDirection;
            // From now on SetDirections without force is ignored, until TakeWorldFrameChange
            // collects the mark or SetViewDependent switches the mode.
            m_viewAxesChanged = true;
        }
    }
    return m_viewDependent;
}

bool HevKrSplitlineMapping::IsViewDependent() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_viewDependent;
}

// Reading and clearing happen under one lock, so a change is reported once. Calling this also lets
// unforced SetDirections through again.
bool HevKrSplitlineMapping::TakeWorldFrameChange() {
    std::lock_guard<std::mutex> lock(m_lock);
    const bool changed = m_viewAxesChanged;
    m_viewAxesChanged = false;
    return changed;
}

void HevKrSplitlineMapping::ResetRange() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_resetPending = true;
}

void HevKrSplitlineMapping::SetAdjustNormals(bool on) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_adjustNormals = on;
}

void HevKrSplitlineMapping::SetReTessellated(bool on) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_reTessellated = on;
}

void HevKrSplitlineMapping::SetBestDirectionVector(const Krx3DVector& vector) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bestDirection = vector;
}

Krx3DVector HevKrSplitlineMapping::GetBestDirectionVector() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bestDirection;
}

void HevKrSplitlineMapping::SetViewNormal(const Krx3DDirection& normal) {
    if (!SplitlineFinite(normal)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_viewNormal = normal;
}

void HevKrSplitlineMapping::SetDirections(const Krx3DDirection& firstAxis, const Krx3DDirection& pullDirection,
                                          bool defer, bool force) {
    if (!SplitlineFinite(firstAxis) || !SplitlineFinite(pullDirection)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    // The axes follow the view and have not been collected yet; an unforced call would overwrite
    // them with an older direction.
    if (!force && m_viewAxesChanged) {
        return;
    }
    m_viewAxesValid = false;
    m_firstAxis = firstAxis;
    m_pullDirection = pullDirection;
    // Pull direction cross first axis gives a right-handed frame: (0, 0, 1) and (1, 0, 0) give (0,
    // 1, 0).
    m_secondAxis = SplitlineCross(pullDirection, firstAxis);
    // When deferred, the view axes stay invalid until SetViewAxes supplies them or UpdateForView
    // derives them.
    if (!defer) {
        ComputeViewAxes();
    }
}

// Setting the same value again changes nothing, so view axes that are already valid survive. A
// real change discards both the axes and the pending mark.
void HevKrSplitlineMapping::SetViewDependent(bool on, bool defer) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (on == m_viewDependent) {
        return;
    }
    m_viewAxesValid = false;
    m_viewAxesChanged = false;
    m_viewDependent = on;
    if (!defer) {
        ComputeViewAxes();
    }
}

// Supplies the view axes directly and marks them valid, so UpdateForView does not derive them from
// the world axes. Call it after SetViewDependent, which clears that mark when the mode changes.
void HevKrSplitlineMapping::SetViewAxes(const Krx3DDirection& firstAxis, const Krx3DDirection& pullDirection) {
    if (!SplitlineFinite(firstAxis) || !SplitlineFinite(pullDirection)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_viewFirstAxis = firstAxis;
    m_viewPullDirection = pullDirection;
    m_viewSecondAxis = SplitlineCross(pullDirection, firstAxis);
    m_viewAxesValid = true;
}

// The normals and their sum are cleared together; a sum left from an earlier collection would
// start the next fit from the wrong direction.
void HevKrSplitlineMapping::ResetCollectedNormals() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_collectedNormals.clear();
    m_bestDirection = Krx3DVector(0.0, 0.0, 0.0);
}

// Fits the direction that keeps the collected normals on the green side, starting from their sum.
// It works on copies, so the lock is not held during the minimisation. If the fit fails, the sum
// remains as the best direction and is not of unit length.
void HevKrSplitlineMapping::SolveBestDirection() {
    std::vector<Krx3DVector> normals;
    Krx3DVector start;
    double alpha;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        normals = m_collectedNormals;
        start = m_bestDirection;
        alpha = m_splitAngle;
    }
    // Nothing to fit, or normals that cancel: the sum stays as it is.
    if (normals.empty() || !SplitlineFinite(start) || !(start.Length() > 0.0)) {
        return;
    }
    HevKrNormalDeviation function(normals, alpha);
    KrxLMMinimize minimiser(&function);
    minimiser.SetScale(1.0);
    Krx3DVector v = start.GetNormalized();
    const double theta = std::acos(std::clamp(v[2], -1.0, 1.0));
    double phi = 0.0;
    // Close to the +Z axis the second angle has no meaning and stays 0, which also avoids dividing
    // by a sine near 0.
    if (theta > 0.001) {
        const double s = std::sin(theta);
        phi = std::acos(std::clamp(v[1] / s, -1.0, 1.0));
        // acos covers only half a turn, so a negative x selects the other half. For (-1, 0, 0) phi
        // becomes 270 degrees and the start is x = (0.5, 0.75), which DirectionOf turns back into
        // (-1, 0, 0).
        if (v[0] / s < 0.0) {
            phi = 2.0 * kSplitlinePi - phi;
        }
    }
    KrxNDVector x(2);
    // Both unknowns are scaled to 0 to 1, so that a step means a similar amount for either.
    // DirectionOf undoes exactly this scaling.
    x[0] = theta / kSplitlinePi;
    x[1] = phi / (2.0 * kSplitlinePi);
    const int code = minimiser.Minimize(x);
    if (code == 0 || !std::isfinite(x[0]) || !std::isfinite(x[1])) {
        return;
    }
    const Krx3DVector fitted = HevKrNormalDeviation::DirectionOf(x[0], x[1]);
    std::lock_guard<std::mutex> lock(m_lock);
    m_bestDirection = fitted;
}

void HevKrSplitlineMapping::SetSplitAngle(double radians) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_splitAngle = std::isfinite(radians) ? radians : 0.0;
}

double HevKrSplitlineMapping::GetSplitAngle() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_splitAngle;
}

Krx3DDirection HevKrSplitlineMapping::GetPullDirection() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pullDirection;
}

Krx3DDirection HevKrSplitlineMapping::GetFirstAxis() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_firstAxis;
}

Krx3DDirection HevKrSplitlineMapping::GetSecondAxis() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_secondAxis;
}

bool HevKrSplitlineMapping::IsAdjustNormals() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_adjustNormals;
}

bool HevKrSplitlineMapping::IsReTessellated() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_reTessellated;
}

double HevKrSplitlineMapping::GetMinimumAngle() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lowerBound;
}

Krx3DPoint HevKrSplitlineMapping::GetMinimumPosition() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return Krx3DPoint(m_firstTriple[0], m_firstTriple[1], m_firstTriple[2]);
}

std::vector<Krx3DVector> HevKrSplitlineMapping::GetCollectedNormals() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_collectedNormals;
}

// ---- HevKrNormalDeviation

HevKrNormalDeviation::HevKrNormalDeviation(const std::vector<Krx3DVector>& normals, double splitAngle)
    : KrxFunctionNM(static_cast<int>(normals.size()), 2), m_normals(normals), m_splitAngle(splitAngle) {}

// One row per normal and one column for each of the two angles. The matrix is newly allocated and
// no pointer to it is kept here.
KrxMatrix* HevKrNormalDeviation::CreateJacobianMatrix() { return new KrxFullMatrix(GetResidualCount(), 2); }

// a is the angle from +Z in half turns, b the angle from +Y towards +X in full turns. Any finite
// pair gives a unit vector, so the minimiser needs no bounds.
Krx3DVector HevKrNormalDeviation::DirectionOf(double a, double b) {
    const double sa = std::sin(kSplitlinePi * a);
    Krx3DVector d(std::sin(2.0 * kSplitlinePi * b) * sa, std::cos(2.0 * kSplitlinePi * b) * sa,
                  std::cos(kSplitlinePi * a));
    d.Normalize();
    return d;
}

void HevKrNormalDeviation::Evaluate(const double* x, KrxNDVector& f) {
    const Krx3DVector d = DirectionOf(x[0], x[1]);
    const int count = static_cast<int>(m_normals.size());
    for (int i = 0; i < count; ++i) {
        const Krx3DVector& n = m_normals[i];
        if (!(n.Length() > 0.001)) {
            // The residual count is fixed at construction, so an unusable normal must still fill
            // its slot; 0 makes it weightless.
            f[i] = 0.0;
            continue;
        }
        const double angle = std::acos(std::clamp(n.Dot(d), -1.0, 1.0));
        // A steep penalty around the colour border: with split angle 0 a normal at 90 degrees
        // costs 1, at 89 about 0.002 and at 91 about 490. The exponent is capped at 20, reached
        // about 2.2 degrees past the border, so that far-off normals cannot overflow the sum of
        // squares.
        f[i] = std::exp2(std::min((angle - 0.5 * kSplitlinePi + m_splitAngle) * 512.0, 20.0));
    }
}

// ---- HevKrSplitlineOperation

HevKrSplitlineOperation::HevKrSplitlineOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : HevKrShadingOperation(parameters) {
    m_textureWrap = true;
}

// Each block acts only on parameters marked as changed, and ClearChanged at the end makes the next
// call see new changes alone. A changed shading type runs nearly all the blocks, as the mapping
// then needs its whole state. With dynamicUpdate the re-tessellation is skipped and the view axes
// are deferred.
void HevKrSplitlineOperation::UpdateMapping(int /*unused*/, bool dynamicUpdate) {
    if (!m_parameters) {
        return;
    }
    HevKrParList& p = *m_parameters;
    HevKrSplitlineMapping* mapping = HevKrIsA<HevKrSplitlineMapping>(m_mapping.Get())
                                         ? static_cast<HevKrSplitlineMapping*>(m_mapping.Get())
                                         : nullptr;
    if (mapping == nullptr) {
        p.ClearChanged();
        return;
    }
    mapping->ResetRange();
    const bool inputChanged = SplitlineChanged(p, u"Surface");
    const bool typeChanged = SplitlineChanged(p, u"ShadingType");
    if (typeChanged) {
        SplitlineClearTemporaryDisplay();
    }

    if (inputChanged || typeChanged || SplitlineChanged(p, u"SplitlinesAngle")) {
        // Has to come before the strip is installed: the materials are rebuilt here, and the new
        // ones need a texture.
        if (inputChanged) {
            AttachMaterials(dynamicUpdate);
        }
        const double alpha = p.GetDouble(HevKrWString(u"SplitlinesAngle"));
        const auto materials =
            m_materials ? m_materials->GetMaterials() : std::vector<HevKrRefPtr<HevKrSpecialMaterial>>();
        for (const auto& material : materials) {
            if (!material) {
                continue;
            }
            // Every material gets a texture object of its own; m_texture is left on the last one.
            m_texture = HevKrSplitlineMapping::BuildTexture(alpha);
            material->SetTexture(m_texture, false);
            material->SetTextureWrap(m_textureWrap);
            material->Refresh();
        }
    }

    const bool reTessellate = p.GetBool(HevKrWString(u"ReTessellate"));
    if (!dynamicUpdate) {
        // A new surface or type matters only while re-tessellation is on. A change of the switch
        // itself, the sag or the second light always counts, so that switching off reaches the
        // branch that clears the flag.
        const bool due = SplitlineChanged(p, u"ReTessellate") || (reTessellate && (inputChanged || typeChanged)) ||
                         SplitlineChanged(p, u"TessellateSAG") || SplitlineChanged(p, u"LightActive2");
        if (due) {
            if (reTessellate && m_fullUpdate) {
                // The flag is set before the refresh, because computeMapping reads it to decide
                // whether to turn the normals.
                mapping->SetReTessellated(true);
                auto tessellation =
                    HevKrMakeRef<HevKrGlobalTessellation>(p.GetDouble(HevKrWString(u"TessellateSAG")));
                tessellation->SetLightValue(p.GetBool(HevKrWString(u"LightActive2")) ? m_secondLightValue : 0.0);
                tessellation->SetMaterials(m_materials);
                tessellation->SetModified();
                RefreshDisplay();
            } else {
                mapping->SetReTessellated(false);
            }
        }
    }

    if (SplitlineChanged(p, u"Direction") || typeChanged) {
        mapping->SetReTessellated(reTessellate);
        Krx3DDirection pull, first;
        SplitlineReadFrame(p, u"Direction", pull, first);
        // The frame parameter holds the pull direction first, but SetDirections takes it second. A
        // full update forces the new direction over one that follows the view.
        mapping->SetDirections(first, pull, dynamicUpdate, m_fullUpdate);
        if (!dynamicUpdate) {
            mapping->SetViewNormal(SplitlineCurrentViewNormal(Krx3DDirection(0.0, 0.0, 1.0)));
            RefreshDisplay();
        }
    }

    if (SplitlineChanged(p, u"SplitComputeBestDir") && m_active) {
        // SolveBestDirection reads the split angle from the mapping, so it must be stored before
        // the fit.
        mapping->SetSplitAngle(p.GetDouble(HevKrWString(u"SplitlinesAngle")));
        if (m_materials && m_materials->GetCount() > 0) {
            // The order matters: clear the old normals, run pass 1 on each material, then solve.
            // Without the clearing, normals of an earlier run would weigh in again.
            mapping->ResetCollectedNormals();
            for (const auto& material : m_materials->GetMaterials()) {
                if (material) {
                    material->ComputeMappingNow(1);
                }
            }
            mapping->SolveBestDirection();
        }
        const Krx3DVector best = mapping->GetBestDirectionVector();
        // Without normals (or with normals that cancel) there is no plane to
        // take: the pull direction stays.
        if (SplitlineFinite(best) && best.Length() > 0.0) {
            // The plane serves to find an axis perpendicular to the fitted direction, since
            // SetDirections needs a first axis as well as the pull direction.
            const KrxMatPlane plane(Krx3DPoint(0.0, 0.0, 0.0), best);
            Krx3DVector x, n;
            plane.GetXAxis(x);
            plane.GetNormal(n);
            mapping->SetDirections(Krx3DDirection(x), Krx3DDirection(n), dynamicUpdate, m_fullUpdate);
            const HevKrWString key(u"Direction");
            const Krx3DDirection nd(n), xd(x);
            // Written after the block that reads Direction, so it is not applied a second time in
            // this call.
            for (int i = 0; i < 3; ++i) {
                p.SetDoubleAt(key, i, nd[i]);
                p.SetDoubleAt(key, 3 + i, xd[i]);
            }
            if (!dynamicUpdate) {
                mapping->SetViewNormal(SplitlineCurrentViewNormal(Krx3DDirection(0.0, 0.0, 1.0)));
                RefreshDisplay();
            }
        }
    }

    if (SplitlineChanged(p, u"SplitlineAdjNormal") || typeChanged) {
        const bool adjust = p.GetBool(HevKrWString(u"SplitlineAdjNormal"));
        mapping->SetAdjustNormals(adjust);
        // The view normal is sampled at this moment and then stored, so computeMapping judges the
        // normals by the view as it was at the last update.
        if (adjust) {
            mapping->SetViewNormal(SplitlineCurrentViewNormal(Krx3DDirection(0.0, 0.0, 1.0)));
        }
        RefreshDisplay();
    }

    if (SplitlineChanged(p, u"Dir1ViewDependent") || typeChanged) {
        Krx3DDirection direction, second;
        SplitlineReadFrame(p, u"DirectionView", direction, second);
        const bool viewDependent = p.GetBool(HevKrWString(u"Dir1ViewDependent"));
        // Without dynamicUpdate the view axes are derived from the current world axes. With it
        // they are deferred and taken from DirectionView, so the stored view-relative frame is
        // used instead.
        mapping->SetViewDependent(viewDependent, dynamicUpdate);
        if (dynamicUpdate && viewDependent) {
            mapping->SetViewAxes(second, direction);
        }
        RefreshDisplay();
    }
    p.ClearChanged();
}

// The flag is cleared while m_mapping is still at hand, before the base class deactivates, so a
// mapping used again starts with the usual turning of normals.
void HevKrSplitlineOperation::Deactivate(bool keepOutputListeners) {
    if (HevKrIsA<HevKrSplitlineMapping>(m_mapping.Get())) {
        static_cast<HevKrSplitlineMapping*>(m_mapping.Get())->SetReTessellated(false);
    }
    HevKrShadingOperation::Deactivate(keepOutputListeners);
}

void HevKrSplitlineOperation::UpdateOutput() {
    if (!m_parameters || !HevKrIsA<HevKrSplitlineMapping>(m_mapping.Get())) {
        return;
    }
    const auto* mapping = static_cast<const HevKrSplitlineMapping*>(m_mapping.Get());
    const double minimum = mapping->GetMinimumAngle();
    // Before any vertex was shaded there is no smallest angle to show.
    if (!std::isfinite(minimum)) {
        return;
    }
    // The value is in radians, as computeMapping stores it. It is set before PublishModify so that
    // listeners read the new minimum.
    m_parameters->SetDouble(HevKrWString(u"SplitlineMinValue"), minimum);
    m_parameters->PublishModify();
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    // Clearing first removes the number shown before, and notifying only after the new one is
    // added lets the display change in one step.
    if (container != nullptr) {
        container->Clear(true, false);
    }
    mapping->GetMinimumPosition().ShowTmpNumber(minimum, 2, 2, 4, nullptr, 5.0);
    if (container != nullptr) {
        container->NotifyModified();
    }
}
