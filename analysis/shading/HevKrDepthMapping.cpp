/*
 * Turns the depth of mesh vertices into texture coordinates, measured either along the plane
 * normal to reference faces or as height above the lowest vertex. Without a reference body this
 * takes two passes: meshes sent without normals lower the shared reference level, then meshes sent
 * with normals are shaded against it. A new plane, set directly or derived from the view, calls
 * for measuring again. Mode 3 instead collects points, from which StartVectorFromBox and then
 * SolveBestDirection find the direction in which they extend least. One lock guards the level, the
 * largest depth, the distances and the collecting of points.
 */
#include "analysis/shading/HevKrDepthMapping.h"

#include <algorithm>
#include <cmath>

#include "analysis/shading/HevKrShadingHost.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/linalg/KrxNDVector.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

namespace {

constexpr double kDepthPi = 3.14159265358979323846;
// Starting value for the search for the lowest vertex; a reference level still at this value means
// that nothing has been measured since the request.
constexpr double kDepthFar = 1.0e30;

}  // namespace

HevKrRefPtr<HevKrDepthMapping> HevKrDepthMapping::Create() { return HevKrMakeRef<HevKrDepthMapping>(); }

HevKrDepthMapping::HevKrDepthMapping() {
    // Enabled without a reference body: the host measures every mesh first.
    m_firstFlag = true;
    m_secondFlag = true;
    m_thirdFlag = false;
    m_points.reserve(4000);
}

HevKrDepthMapping::~HevKrDepthMapping() = default;

// The old largest depth stays readable until the next shading pass without a reference body, which
// does the actual reset.
void HevKrDepthMapping::ResetRange() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_largestResetPending = true;
}

// All five values are checked before any is stored, so a refused set leaves the previous one
// whole. The fifth must be positive because computeMapping divides by it.
bool HevKrDepthMapping::SetDistances(const double distances[5]) {
    for (int i = 0; i < 5; ++i) {
        if (!std::isfinite(distances[i])) {
            return false;
        }
    }
    if (!(distances[4] > 0.0)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    std::copy(distances, distances + 5, m_distances);
    return true;
}

void HevKrDepthMapping::GetDistances(double distances[5]) const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::copy(m_distances, m_distances + 5, distances);
}

// Has to run after each change of m_plane: the projection direction and the view axes are taken
// from these copies, not from the plane.
void HevKrDepthMapping::TakePlaneAxes() {
    Krx3DVector x, y, n;
    m_plane.GetAxes(x, y);
    m_plane.GetNormal(n);
    m_firstAxis = Krx3DDirection(x);
    m_secondAxis = Krx3DDirection(y);
    m_normal = Krx3DDirection(n);
}

void HevKrDepthMapping::SetPlane(const KrxMatPlane& plane, bool defer, bool force) {
    // Axes given through SetViewAxes and not yet applied by UpdateForView take precedence over a
    // plane that is not forced.
    if (!force && m_viewAxesChanged) {
        return;
    }
    m_plane = plane;
    m_plane.GetOrigin(m_planeOrigin);
    TakePlaneAxes();
    // The old view axes belong to the old plane. When deferred, they stay invalid and
    // UpdateForView computes them on its next view-dependent call.
    m_viewAxesValid = false;
    if (!defer) {
        ComputeViewAxes();
    }
    RequestMeasuring();
}

// A body contributes its faces, a single face only itself; anything else, null included, leaves
// the face set empty.
void HevKrDepthMapping::SetReferenceBody(const HevKrRefPtr<HevKrTopObject>& body) {
    m_referenceBody = body;
    if (HevKrIsA<HevKrTopBody>(body.Get())) {
        m_referenceFaces.PrepareFromBody(static_cast<HevKrTopBody*>(body.Get()));
    } else if (HevKrIsA<HevKrTopFace>(body.Get())) {
        m_referenceFaces.Prepare({HevKrRefPtr<HevKrTopFace>(static_cast<HevKrTopFace*>(body.Get()))});
    } else {
        m_referenceFaces.Clear();
    }
    m_firstFlag = !m_referenceBody;
}

// Takes m_lock itself, and the mutex is not recursive, so it must not be called with the lock
// held.
void HevKrDepthMapping::RequestMeasuring() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_secondFlag = true;
    m_thirdFlag = false;
    m_referenceLevel = kDepthFar;
}

void HevKrDepthMapping::SetViewDependent(bool on, bool defer) {
    m_viewDependent = on;
    if (on && !defer) {
        ComputeViewAxes();
    }
}

void HevKrDepthMapping::SetViewAxes(const Krx3DDirection& first, const Krx3DDirection& normal) {
    m_viewFirst = first;
    m_viewNormal = normal;
    m_viewAxesValid = true;
    m_viewAxesChanged = true;
}

// Works on copies, so when the host is absent or a conversion fails, the stored axes and their
// valid flag stay as they were.
void HevKrDepthMapping::ComputeViewAxes() {
    HevKrShadingHostServices* services = HevKrGetShadingHostServices();
    Krx3DVector first = m_firstAxis, normal = m_normal;
    if (services != nullptr && services->WorldToView(first) && services->WorldToView(normal)) {
        m_viewFirst = Krx3DDirection(first);
        m_viewNormal = Krx3DDirection(normal);
        m_viewAxesValid = true;
    }
}

// Lets the plane follow the view: the axes kept in view coordinates are turned back into world
// coordinates about the unchanged origin. False means only that the mapping is not view dependent;
// the answer is true even when the host cannot convert the axes and the plane stays.
bool HevKrDepthMapping::UpdateForView() {
    if (!m_viewDependent) {
        return false;
    }
    if (!m_viewAxesValid) {
        ComputeViewAxes();
    }
    HevKrShadingHostServices* services = HevKrGetShadingHostServices();
    Krx3DVector first = m_viewFirst, normal = m_viewNormal;
    if (services == nullptr || !services->ViewToWorld(first) || !services->ViewToWorld(normal)) {
        return true;
    }
    // Normal x first gives the second axis of a right-handed frame, as z x x = y.
    KrxMatPlane plane(m_planeOrigin, first, normal.Cross(first));
    // Comparing first avoids a new measuring pass when the view has not turned.
    if (plane != m_plane) {
        m_plane = plane;
        TakePlaneAxes();
        m_worldFrameChange = true;
        RequestMeasuring();
    }
    m_viewAxesChanged = false;
    return true;
}

// Reading clears the flag, so one change is reported to one caller only.
bool HevKrDepthMapping::TakeWorldFrameChange() {
    const bool changed = m_worldFrameChange;
    m_worldFrameChange = false;
    return changed;
}

double HevKrDepthMapping::GetReferenceLevel() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_referenceLevel;
}

double HevKrDepthMapping::GetLargestDepth() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_largestDepth;
}

Krx3DPoint HevKrDepthMapping::GetLargestDepthPosition() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_largestDepthAt;
}

// Points and box are emptied together because the start direction comes from the box and the
// search from the points; both must describe the same set.
void HevKrDepthMapping::ClearCollectedPoints() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_points.clear();
    m_pointBox.SetEmpty();
}

// Picks the axis along which the box is thinnest as the start of the search. A box of 100 x 50 x
// 10 gives z, 50 x 10 x 100 gives y, and a cube ends in the last branch with x.
void HevKrDepthMapping::StartVectorFromBox() {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    m_pointBox.GetLimits(xmin, xmax, ymin, ymax, zmin, zmax);
    const double dx = xmax - xmin, dy = ymax - ymin, dz = zmax - zmin;
    if (std::min(dx, dy) > dz) {
        m_bestDirection = Krx3DVector(0.0, 0.0, 1.0);
    } else if (dx > dy) {
        m_bestDirection = Krx3DVector(0.0, 1.0, 0.0);
    } else {
        m_bestDirection = Krx3DVector(1.0, 0.0, 0.0);
    }
}

// Answers 0 without points, otherwise the minimiser's code. The direction is replaced only for a
// nonzero code with finite results, so a failed search keeps the start direction. The points are
// read without m_lock, so collecting must have ended.
int HevKrDepthMapping::SolveBestDirection() {
    if (m_points.empty()) {
        return 0;
    }
    HevKrDepthDeviation deviation(&m_points);
    KrxLMMinimize minimiser(&deviation);
    minimiser.SetScale(1.0);
    Krx3DVector v = m_bestDirection.GetNormalized();
    // Written as a negated comparison so that a NaN length falls back to z as well.
    if (!(v.Length() > 0.5)) {
        v = Krx3DVector(0.0, 0.0, 1.0);
    }
    // Inverts DirectionAt: theta is measured from z, phi from y towards x. The clamps keep
    // rounding just beyond 1 from making acos return NaN.
    const double theta = std::acos(std::max(-1.0, std::min(1.0, v.GetZ())));
    double phi = 0.0;
    // Close to z the sine approaches 0 and phi has no meaning, so it stays 0 instead of being
    // divided out.
    if (theta > 0.001) {
        const double st = std::sin(theta);
        phi = std::acos(std::max(-1.0, std::min(1.0, v.GetY() / st)));
        // acos covers only half the circle, and the sign of x selects the other half. For (-1, 0,
        // 0) phi goes from pi/2 to 3 pi/2, and the scaled start is (0.5, 0.75).
        if (v.GetX() / st < 0.0) {
            phi = 2.0 * kDepthPi - phi;
        }
    }
    KrxNDVector x(2);
    x[0] = theta / kDepthPi;
    x[1] = phi / (2.0 * kDepthPi);
    const int code = minimiser.Minimize(x);
    if (code != 0 && std::isfinite(x[0]) && std::isfinite(x[1])) {
        m_bestDirection = HevKrDepthDeviation::DirectionAt(x[0], x[1]);
    }
    return code;
}

void HevKrDepthMapping::computeMapping(int mode, int normalCount, const float* /*normals*/, int vertexCount,
                                       const float* vertices, int /*parameterCount*/, const double* /*parameters*/,
                                       float* textureCoordinates, int /*faceIndex*/, HevKrTopFace* /*face*/) {
    if (vertices == nullptr || vertexCount <= 0) {
        return;
    }
    auto vertexAt = [vertices](int i) {
        return Krx3DPoint(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    };
    auto finite = [](const Krx3DPoint& p) {
        return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
    };
    // Only gathers points and leaves the texture coordinates untouched. Vertices that are not
    // finite are dropped, as one of them could spoil both the box and the search.
    if (mode == 3) {
        std::lock_guard<std::mutex> lock(m_lock);
        for (int i = 0; i < vertexCount; ++i) {
            const Krx3DPoint p = vertexAt(i);
            if (finite(p)) {
                m_points.push_back(p);
                m_pointBox.AddPoint(p);
            }
        }
        return;
    }
    if (mode != 0) {
        return;
    }
    double d5 = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        d5 = m_distances[4];
    }
    // The fifth distance lands at s = 5/6 and s reaches 1 at 1.2 times that distance. With a fifth
    // distance of 10, a depth of 6 gives 0.5 and 12 or more gives 1.
    const double scale = 5.0 / 6.0 / d5;
    // A reference body needs no level, so a call without normals has nothing to measure. The
    // distance has no sign here, a vertex the projection misses gets 1, and the largest depth is
    // not updated.
    if (m_referenceBody) {
        if (textureCoordinates == nullptr || normalCount <= 0) {
            return;
        }
        Krx3DVector n = m_normal;
        for (int i = 0; i < vertexCount; ++i) {
            const Krx3DPoint p = vertexAt(i);
            Krx3DPoint foot;
            double s = 1.0;
            if (finite(p) && m_referenceFaces.ProjectAlong(p, n, foot)) {
                s = std::min(1.0, (p - foot).Length() * scale);
            }
            textureCoordinates[2 * i] = static_cast<float>(s);
            textureCoordinates[2 * i + 1] = 0.0f;
        }
        return;
    }
    if (normalCount <= 0) {
        // The measuring pass: the level is the lowest vertex since the last
        // request.
        double lowest = kDepthFar;
        for (int i = 0; i < vertexCount; ++i) {
            const Krx3DPoint p = vertexAt(i);
            if (finite(p)) {
                lowest = std::min(lowest, m_plane.SignedDistanceTo(p));
            }
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_secondFlag = true;
        // The first mesh after a request discards the previous level; later ones can only lower
        // it, so the order in which meshes arrive does not matter.
        if (!m_thirdFlag) {
            m_referenceLevel = kDepthFar;
        }
        m_thirdFlag = true;
        m_referenceLevel = std::min(m_referenceLevel, lowest);
        return;
    }
    if (textureCoordinates == nullptr) {
        return;
    }
    double level = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The level is copied once under the lock, and the loop then runs without it.
        m_secondFlag = false;
        level = m_referenceLevel;
        if (m_largestResetPending) {
            m_largestResetPending = false;
            m_largestDepth = 0.0;
            m_largestDepthAt = Krx3DPoint();
        }
    }
    // Starts below any possible depth, so it stays negative only if the mesh has no finite vertex,
    // and the merge below is then skipped.
    double largest = -1.0;
    Krx3DPoint largestAt;
    for (int i = 0; i < vertexCount; ++i) {
        const Krx3DPoint p = vertexAt(i);
        double s = 1.0;
        if (finite(p)) {
            // Vertices below the level count as depth 0. With level 3 and a signed distance of 8
            // the depth is 5, which gives s = 0.417 for a fifth distance of 10.
            const double d = std::max(0.0, m_plane.SignedDistanceTo(p) - level);
            if (d > largest) {
                largest = d;
                largestAt = p;
            }
            s = std::min(1.0, d * scale);
        }
        textureCoordinates[2 * i] = static_cast<float>(s);
        textureCoordinates[2 * i + 1] = 0.0f;
    }
    if (largest >= 0.0) {
        std::lock_guard<std::mutex> lock(m_lock);
        // Compared again under the lock because another mesh may have stored a larger depth
        // meanwhile; on a tie the earlier position stays.
        if (largest > m_largestDepth) {
            m_largestDepth = largest;
            m_largestDepthAt = largestAt;
        }
    }
}

// Maps a from 0 to 1 onto the angle from +z to -z and b onto one full turn, so both unknowns of
// the search have a similar range. (0.5, 0.25) gives (1, 0, 0).
Krx3DVector HevKrDepthDeviation::DirectionAt(double a, double b) {
    Krx3DVector d(std::sin(2.0 * kDepthPi * b) * std::sin(kDepthPi * a),
                  std::cos(2.0 * kDepthPi * b) * std::sin(kDepthPi * a), std::cos(kDepthPi * a));
    d.Normalize();
    return d;
}

// One row for the single residual, two columns for the two angles.
KrxMatrix* HevKrDepthDeviation::CreateJacobianMatrix() { return new KrxFullMatrix(1, 2); }

// The residual is the extent of the points along the direction, so minimising it finds the
// thinnest one. Projections of 2, 5 and 9 give 7; an empty set gives 0.
void HevKrDepthDeviation::Evaluate(const double* x, KrxNDVector& f) {
    const Krx3DVector d = DirectionAt(x[0], x[1]);
    double low = 0.0, high = 0.0;
    bool first = true;
    if (m_points != nullptr) {
        for (const Krx3DPoint& p : *m_points) {
            const double t = d.Dot(p - Krx3DPoint());
            // Low and high start from the first point, not from 0; otherwise projections of 5 and
            // 9 would give 9 instead of 4.
            if (first) {
                low = high = t;
                first = false;
            } else {
                low = std::min(low, t);
                high = std::max(high, t);
            }
        }
    }
    f[0] = high - low;
}
