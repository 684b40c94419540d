/*
 * Turns the surface curvature under each mesh vertex into a texture coordinate, and keeps the
 * smallest and largest value met with their positions. computeMapping finds the mesh's face in the
 * face set, has ShadeVertex shade each vertex, then merges the mesh's own extremes into the shared
 * ones under the statistics lock. In head impact mode, a point on a tight radius is also tested
 * with a sphere laid against the surface, and the extremes then hold depths instead of radii.
 * Faces or a body must be set first, since computeMapping writes nothing while the face set is
 * empty.
 */
#include "analysis/shading/HevKrCurvatureMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxCurvatureLimit.h"
#include "kernel/surfaces/KrxSurfaceDifferentials.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr double kCurvatureInfinity = std::numeric_limits<double>::infinity();
// The coordinate of the OK band (and of flat points): the last texel.
constexpr double kCurvatureOkCoordinate = 0.9999;

// clamp(s, 0, 0.9999); a coordinate that is not a number goes to the OK band.
float CurvatureClampCoordinate(double s) {
    // Both comparisons in the clamp below are false for NaN, so without this test it would reach
    // the texture. Infinity needs no test: it clamps to 0.9999.
    if (std::isnan(s)) {
        return static_cast<float>(kCurvatureOkCoordinate);
    }
    return static_cast<float>(std::min(std::max(s, 0.0), kCurvatureOkCoordinate));
}

}  // namespace

HevKrRefPtr<HevKrCurvatureMapping> HevKrCurvatureMapping::Create() { return HevKrMakeRef<HevKrCurvatureMapping>(); }

HevKrCurvatureMapping::HevKrCurvatureMapping() = default;
HevKrCurvatureMapping::~HevKrCurvatureMapping() = default;

// Only leaves a request: the next computeMapping clears the values, and until then the getters
// still return the old ones.
void HevKrCurvatureMapping::ResetRange() {
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    m_resetPending = true;
}

void HevKrCurvatureMapping::SetFaces(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces) {
    m_faceSet.Prepare(faces);
    // An empty list falls back to the body's faces, so the order of SetFaces and SetBody does not
    // matter here.
    if (m_faceSet.IsEmpty() && m_body) {
        m_faceSet.PrepareFromBody(m_body.Get());
    }
}

void HevKrCurvatureMapping::SetBody(const HevKrRefPtr<HevKrTopBody>& body) {
    m_body = body;
    // The boxes and one-face breps follow the faces; a body without a face
    // list lends its faces (the head test measures against them).
    const std::vector<HevKrRefPtr<HevKrTopFace>> faces = m_faceSet.GetFaces();
    m_faceSet.Prepare(faces);
    if (m_faceSet.IsEmpty() && m_body) {
        m_faceSet.PrepareFromBody(m_body.Get());
    }
}

// Each getter locks on its own, so a value and its position are sure to belong together only when
// no computeMapping runs between the two calls.
double HevKrCurvatureMapping::GetMinimumValue() const {
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    return m_minimum;
}

double HevKrCurvatureMapping::GetMaximumValue() const {
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    return m_maximum;
}

Krx3DPoint HevKrCurvatureMapping::GetMinimumPosition() const {
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    return m_minimumAt;
}

Krx3DPoint HevKrCurvatureMapping::GetMaximumPosition() const {
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    return m_maximumAt;
}

bool HevKrCurvatureMapping::IsHeadImpacted() const {
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    return m_impacted;
}

double HevKrCurvatureMapping::RadiusFromDerivatives(const Krx3DVector& du, const Krx3DVector& dv,
                                                    const Krx3DVector& duu, const Krx3DVector& duv,
                                                    const Krx3DVector& dvv) {
    const double m =
        KrxLargestAbsoluteCurvature(du.GetData(), dv.GetData(), duu.GetData(), duv.GetData(), dvv.GetData());
    // A curvature of 0.2 gives a radius of 5. At 1e-8 or less the point counts as flat and the
    // radius is infinite, which also avoids a division by zero. ShadeVertex uses the same
    // threshold.
    return m > 1e-8 ? 1.0 / m : kCurvatureInfinity;
}

// Lays a sphere of the given diameter against the point, on the side the normal points to, and
// returns true if a face reaches into it. d is the distance from the centre to the nearest face
// found, at most R + 0.001. q grows with the depth: with R = 80, a face at 79 gives 80 - 79.01 + 1
// = 1.99, one at 80 gives 0.99, and 0.1 remains when no face is found.
bool HevKrCurvatureMapping::HeadTest(const Krx3DPoint& point, const Krx3DVector& normal, double diameter, double& q,
                                     double& d) const {
    q = 0.1;
    Krx3DVector n = normal;
    if (n.Length() > 0.001) {
        n.Normalize();
    }
    // The two flips are independent: with both flags set they cancel out.
    if (m_reTessellated) {
        n = -n;
    }
    if (m_invertNormals) {
        n = -n;
    }
    const double R = std::fabs(diameter / 2.0);
    const Krx3DPoint centre = point + n * R;
    double limit = R + 0.001;
    bool blocked = false;
    double c[3] = {centre.GetX(), centre.GetY(), centre.GetZ()};
    // The search ends at the first blocking face, so q and d then describe that face and not
    // necessarily the deepest one.
    for (int i = 0; i < m_faceSet.GetCount() && !blocked; ++i) {
        const Krx3DBox& box = m_faceSet.GetBox(i);
        double lo[3], hi[3];
        box.GetCorners(lo, hi);
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            // Distance from the centre to the box along one axis, zero between its sides: for a
            // box from 0 to 10, a centre at 13 gives 3.
            const double e = c[k] < lo[k] ? lo[k] - c[k] : (c[k] > hi[k] ? c[k] - hi[k] : 0.0);
            sum += e * e;
        }
        // A box no nearer than the best distance so far cannot hold a closer point, so the costly
        // closest point search is skipped.
        if (box.IsEmpty() || !(std::sqrt(sum) + 0.001 < limit)) {
            continue;
        }
        double t = 1.0e30, u = 0.0, v = 0.0;
        Krx3DPoint foot;
        if (!m_faceSet.ClosestPoint(i, centre, limit, t, foot, u, v)) {
            t = 1.0e30;
        }
        // The face the point lies on is in the set too, at about R from the centre. The 0.01 of
        // slack keeps it from blocking its own point.
        blocked = t + 0.01 < R;
        if (t > 0.01) {
            q = std::max(q, std::max(0.0, R - (t + 0.01) + 1.0));
        }
        limit = std::min(t, limit);
    }
    d = limit;
    return blocked;
}

int HevKrCurvatureMapping::FindMeshFace(int faceIndex, const float* vertices, int vertexCount,
                                        HevKrTopFace* face) const {
    // The face pointer is tried first; the mesh index and the vertices serve only when it is null
    // or not in the set.
    if (face != nullptr) {
        const int member = m_faceSet.FindMember(face);
        if (member >= 0) {
            return member;
        }
    }
    return m_faceSet.FindMember(faceIndex, vertexCount > 0 ? vertices : nullptr);
}

// Shades one vertex at (u, v) of a face in the set. The extremes and the impact flag belong to the
// caller, so no lock is needed here. With out null, only these are updated. Returns false, with
// the OK coordinate written and the extremes untouched, when the curvature cannot be evaluated.
bool HevKrCurvatureMapping::ShadeVertex(int member, double u, double v, const float* normal, float* out,
                                        double& minimum, Krx3DPoint& minimumAt, double& maximum,
                                        Krx3DPoint& maximumAt, bool& impacted) const {
    Krx3DPoint point;
    double curvature = 0.0;
    if (!m_faceSet.LargestCurvature(member, u, v, point, curvature)) {
        if (out != nullptr) {
            out[0] = static_cast<float>(kCurvatureOkCoordinate);
            out[1] = 0.0f;
        }
        return false;
    }
    const double r = curvature > 1e-8 ? 1.0 / curvature : kCurvatureInfinity;
    double s = 0.0;
    if (!m_headImpact) {
        if (r < minimum) {
            minimum = r;
            minimumAt = point;
        }
        if (r > maximum) {
            maximum = r;
            maximumAt = point;
        }
        // A radius equal to m_radius2 lands at 0.5, and from twice that on the clamp holds it in
        // the OK band.
        s = r / (2.0 * m_radius2);
    } else if (r > m_radius1) {
        // Radii above m_radius1 skip the sphere test and leave the extremes alone; their
        // coordinate lies above 0.5.
        s = r / (2.0 * m_radius1);
    } else {
        const Krx3DVector n(-static_cast<double>(normal[0]), -static_cast<double>(normal[1]),
                            -static_cast<double>(normal[2]));
        double q = 0.0, d = 0.0;
        // An unblocked sphere can touch the point, which is what counts as an impact.
        if (!HeadTest(point, n, m_headDiameter, q, d)) {
            impacted = true;
        }
        // How far the nearest face reaches into the sphere, zero when none does: with a diameter
        // of 160 and d = 79, p is 1.
        const double p = std::max(0.0, m_headDiameter / 2.0 - d);
        if (p < minimum) {
            minimum = p;
            minimumAt = point;
        }
        s = std::min(q, 1.9) * m_headImpactScale;
    }
    if (out != nullptr) {
        out[0] = CurvatureClampCoordinate(s);
        out[1] = 0.0f;
    }
    return true;
}

void HevKrCurvatureMapping::MergeStatistics(double minimum, const Krx3DPoint& minimumAt, double maximum,
                                            const Krx3DPoint& maximumAt, bool impacted, bool hasMinimum,
                                            bool hasMaximum) {
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    if (hasMinimum && minimum < m_minimum) {
        m_minimum = minimum;
        m_minimumAt = minimumAt;
    }
    if (hasMaximum && maximum > m_maximum) {
        m_maximum = maximum;
        m_maximumAt = maximumAt;
    }
    // Once set, the flag stays until the next reset.
    m_impacted = m_impacted || impacted;
}

void HevKrCurvatureMapping::computeMapping(int /*mode*/, int normalCount, const float* normals, int vertexCount,
                                           const float* vertices, int parameterCount, const double* parameters,
                                           float* textureCoordinates, int faceIndex, HevKrTopFace* face) {
    {
        std::lock_guard<std::mutex> lock(m_statisticsLock);
        // Done before any early return, so even a mesh that matches no face carries out a pending
        // reset. The positions are not cleared, so they mean something only once a new extreme has
        // been merged.
        if (m_resetPending) {
            m_resetPending = false;
            m_minimum = kCurvatureInfinity;
            m_maximum = 0.0;
            m_impacted = false;
            m_failed.store(0);
        }
    }
    if (m_faceSet.IsEmpty()) {
        return;
    }
    const int member = FindMeshFace(faceIndex, vertices, vertexCount, face);
    if (member < 0 || normals == nullptr) {
        return;
    }
    if (m_headImpact) {
        // A mesh with a normal too short to normalise: said once per mesh.
        const int checked = std::min(normalCount, parameterCount > 0 ? parameterCount : vertexCount);
        for (int i = 0; i < checked; ++i) {
            const double x = normals[3 * i], y = normals[3 * i + 1], z = normals[3 * i + 2];
            if (!(std::sqrt(x * x + y * y + z * z) > 0.001)) {
                std::printf("      normal wrong\n");
                break;
            }
        }
    }
    // Gathered per mesh and merged once at the end, so the lock is not taken for every vertex.
    double minimum = kCurvatureInfinity, maximum = -kCurvatureInfinity;
    Krx3DPoint minimumAt, maximumAt;
    bool impacted = false;
    int failed = 0;
    if (parameterCount > 0 && parameters != nullptr) {
        // The smaller count keeps the loop inside both arrays.
        const int n = std::min(normalCount, parameterCount);
        for (int i = 0; i < n; ++i) {
            if (!ShadeVertex(member, parameters[2 * i], parameters[2 * i + 1], normals + 3 * i,
                             textureCoordinates ? textureCoordinates + 2 * i : nullptr, minimum, minimumAt, maximum,
                             maximumAt, impacted)) {
                ++failed;
            }
        }
    } else if (vertexCount > 0 && vertices != nullptr) {
        const int n = std::min(normalCount, vertexCount);
        for (int i = 0; i < n; ++i) {
            const Krx3DPoint p(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
            double distance = 0.0, u = 0.0, v = 0.0;
            Krx3DPoint foot;
            bool shaded = false;
            // Without parameters, the vertex is projected onto its face to get them. One with no
            // foot within 0.1 gets the OK coordinate and counts as failed.
            if (m_faceSet.ClosestPoint(member, p, 0.1, distance, foot, u, v)) {
                shaded = ShadeVertex(member, u, v, normals + 3 * i,
                                     textureCoordinates ? textureCoordinates + 2 * i : nullptr, minimum, minimumAt,
                                     maximum, maximumAt, impacted);
            } else if (textureCoordinates != nullptr) {
                textureCoordinates[2 * i] = static_cast<float>(kCurvatureOkCoordinate);
                textureCoordinates[2 * i + 1] = 0.0f;
            }
            if (!shaded) {
                ++failed;
            }
        }
    }
    if (failed > 0) {
        m_failed.fetch_add(failed);
    }
    // Head impact mode never sets the maximum, so it stays at minus infinity and is not merged.
    MergeStatistics(minimum, minimumAt, maximum, maximumAt, impacted, minimum < kCurvatureInfinity || !m_headImpact,
                    maximum > -kCurvatureInfinity);
}

// Returns the surface normal at the recorded minimum, so a mapping must have run first. With a
// body, the distance operator supplies it, searching no further than 1.0; otherwise it is computed
// on the nearest face of the set. On false, no normal was found.
bool HevKrCurvatureMapping::FindNormalAtMinimum(Krx3DVector& normal) {
    const Krx3DPoint at = GetMinimumPosition();
    if (m_body) {
        HevKrTopDistMinOperator distance(at, m_body, nullptr);
        distance.SetMaxDistance(1.0);
        if (distance.Execute()) {
            distance.GetNormal(normal);
            return true;
        }
        return false;
    }
    int best = -1;
    double bestDistance = kCurvatureInfinity, bestU = 0.0, bestV = 0.0;
    for (int i = 0; i < m_faceSet.GetCount(); ++i) {
        double d = 0.0, u = 0.0, v = 0.0;
        Krx3DPoint foot;
        if (m_faceSet.ClosestPoint(i, at, 0.0, d, foot, u, v) && d < bestDistance) {
            best = i;
            bestDistance = d;
            bestU = u;
            bestV = v;
        }
    }
    if (best < 0) {
        return false;
    }
    Krx3DPoint point;
    Krx3DVector du, dv, duu, duv, dvv;
    if (!m_faceSet.EvaluateSecond(best, bestU, bestV, point, du, dv, duu, duv, dvv)) {
        return false;
    }
    // The cross product follows the surface's parameter directions; the flip flags used in
    // HeadTest are not applied.
    normal = du.Cross(dv);
    normal.Normalize();
    return true;
}
