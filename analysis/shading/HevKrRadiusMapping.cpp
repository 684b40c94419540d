/*
 * Measures, vertex by vertex, the radius of the plane section through a face and turns it into a
 * texture coordinate. The passes of computeMapping build on each other: the vertex box places the
 * section planes, the range pass finds the extremes and the label crossings, and the shading pass
 * scales radii by that range. Faces, reference plane, limit and label radii therefore have to be
 * set before the range pass, and the range reset, since a pass only widens it. Each pass works on
 * local copies and takes m_lock just to read or merge shared results.
 */
#include "analysis/shading/HevKrRadiusMapping.h"

#include <algorithm>
#include <cmath>

#include "operators/base/HevKrTopSectionOperator.h"
#include "topology/HevKrTopBody.h"
#include "kernel/curves/KrxWire.h"
#include "topology/HevKrTopFace.h"

namespace {

// Stands for "no usable radius": flat, off the face, or not computable. It is also the reset value
// of the minimum, and as the comparison there is strict, such a vertex cannot become the minimum
// of a freshly reset range.
constexpr double kRadiusFar = 1.0e30;

bool RadiusFiniteVector(const Krx3DVector& v) {
    return std::isfinite(v.GetX()) && std::isfinite(v.GetY()) && std::isfinite(v.GetZ());
}

}  // namespace

HevKrRefPtr<HevKrRadiusMapping> HevKrRadiusMapping::Create() { return HevKrMakeRef<HevKrRadiusMapping>(); }

HevKrRadiusMapping::HevKrRadiusMapping() = default;
HevKrRadiusMapping::~HevKrRadiusMapping() = default;

// Minimum above and maximum below any usable radius, so the first one measured replaces both. The
// iso lists are emptied because each range pass appends to them.
void HevKrRadiusMapping::ResetRadiusRange() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_minimum = kRadiusFar;
    m_maximum = 0.0;
    m_isoPoints.clear();
    m_isoValues.clear();
}

void HevKrRadiusMapping::SetFaces(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces) { m_faceSet.Prepare(faces); }

void HevKrRadiusMapping::ClearVertexBox() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_vertexBox.SetEmpty();
}

double HevKrRadiusMapping::GetMinimumRadius() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_minimum;
}

double HevKrRadiusMapping::GetMaximumRadius() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_maximum;
}

Krx3DBox HevKrRadiusMapping::GetVertexBox() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_vertexBox;
}

// Entry i belongs to entry i of GetIsoValues; the range pass appends to both lists under one hold
// of the lock.
void HevKrRadiusMapping::GetIsoPoints(std::vector<Krx3DPoint>& points) const {
    std::lock_guard<std::mutex> lock(m_lock);
    points = m_isoPoints;
}

void HevKrRadiusMapping::GetIsoValues(std::vector<double>& values) const {
    std::lock_guard<std::mutex> lock(m_lock);
    values = m_isoValues;
}

void HevKrRadiusMapping::GetMinMaxPositions(Krx3DPoint& minimum, Krx3DPoint& maximum) const {
    std::lock_guard<std::mutex> lock(m_lock);
    minimum = m_minimumAt;
    maximum = m_maximumAt;
}

// Takes the section tangent t from the plane normal and the surface normal, expresses it in the
// surface's parameter directions, and derives the section's curvature from the second derivatives
// along it. Each step that has no answer returns kRadiusFar, so callers need no separate error
// path.
double HevKrRadiusMapping::RadiusAt(int member, double u, double v, const Krx3DVector& normal) const {
    Krx3DVector m;
    m_plane.GetNormal(m);
    Krx3DVector t = m.Cross(normal);
    const double tl = t.Length();
    // A zero cross product means the section plane is tangent to the face, so there is no section
    // direction. The negated comparison also catches NaN, as do the similar tests below.
    if (!(tl > 1e-12) || !std::isfinite(tl)) {
        return kRadiusFar;
    }
    t = t * (1.0 / tl);
    if (!m_faceSet.IsOnFace(member, u, v, 0.01)) {
        return kRadiusFar;
    }
    Krx3DPoint point;
    Krx3DVector su, sv, suu, suv, svv;
    if (!m_faceSet.EvaluateSecond(member, u, v, point, su, sv, suu, suv, svv)) {
        return kRadiusFar;
    }
    // The parameter direction whose image is t, the section's first
    // derivative d1.
    const double E = su.Dot(su), F = su.Dot(sv), G = sv.Dot(sv);
    // Squared area of the parallelogram of su and sv. It is compared below with E * G and not with
    // a fixed number, so the test for parallel or vanishing derivatives does not depend on how the
    // surface is parametrised.
    const double det = E * G - F * F;
    Krx3DVector n = su.Cross(sv);
    const double nl = n.Length();
    if (!(det > 1e-24 * (E * G + 1e-300)) || !(nl > 0.0)) {
        return kRadiusFar;
    }
    n = n * (1.0 / nl);
    const double tu = t.Dot(su), tv = t.Dot(sv);
    // Solves a*E + b*F = tu and a*F + b*G = tv. With su = (2,0,0), sv = (0,1,0) and t = (1,0,0): E
    // = 4, F = 0, G = 1, det = 4, tu = 2, tv = 0, so a = 0.5, b = 0 and d1 = (1,0,0), which is t
    // again.
    const double a = (G * tu - F * tv) / det, b = (E * tv - F * tu) / det;
    const Krx3DVector d1 = su * a + sv * b;
    const double d1d1 = d1.Dot(d1);
    if (!(d1d1 > 1e-300)) {
        return kRadiusFar;
    }
    // The section stays in the plane: its curvature vector is normal to m
    // and to d1. With kn the normal curvature along d1, the section's
    // curvature is kn / |n . p|, p the section's principal normal m x d1
    // (Meusnier).
    const Krx3DVector second = suu * (a * a) + suv * (2.0 * a * b) + svv * (b * b);
    // Dividing by the squared length of d1 makes the result independent of the speed along the
    // section.
    const double kn = second.Dot(n) / d1d1;
    Krx3DVector p = m.Cross(d1);
    const double pl = p.Length();
    if (!(pl > 0.0)) {
        return kRadiusFar;
    }
    const double cosine = std::fabs(n.Dot(p)) / pl;
    if (!(cosine > 1e-12)) {
        return kRadiusFar;
    }
    // On a sphere of radius 10 cut 8 away from its centre, kn is 0.1 and the cosine 0.6, so kappa
    // is 0.1667 and the radius 6, that of the circle cut out. The absolute values drop the sign,
    // so convex and concave sections give the same radius.
    const double kappa = std::fabs(kn) / cosine;
    if (!std::isfinite(kappa) || !RadiusFiniteVector(second)) {
        return kRadiusFar;
    }
    // Sections with a radius of 1e8 or more count as flat.
    return kappa > 1e-8 ? 1.0 / kappa : kRadiusFar;
}

int HevKrRadiusMapping::FindMeshFace(int faceIndex, const float* vertices, int vertexCount, HevKrTopFace* face) const {
    // A null handle, or a face that is not in the prepared set, falls through to the search by
    // index. A negative result makes computeMapping leave the mesh alone.
    if (face != nullptr) {
        const int member = m_faceSet.FindMember(face);
        if (member >= 0) {
            return member;
        }
    }
    return m_faceSet.FindMember(faceIndex, vertexCount > 0 ? vertices : nullptr);
}

bool HevKrRadiusMapping::VertexParameters(int member, int i, const float* vertices, int parameterCount,
                                          const double* parameters, double& u, double& v) const {
    // Parameters are stored as u, v pairs, so vertex 3 reads entries 6 and 7. The caller has to
    // keep i below parameterCount; computeMapping does so through its count.
    if (parameterCount > 0 && parameters != nullptr) {
        u = parameters[2 * i];
        v = parameters[2 * i + 1];
        return true;
    }
    if (vertices == nullptr) {
        return false;
    }
    // Without parameters the vertex is projected onto the face, which needs its coordinates.
    const Krx3DPoint p(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    double distance = 0.0;
    Krx3DPoint foot;
    return m_faceSet.ClosestPoint(member, p, 0.1, distance, foot, u, v);
}

void HevKrRadiusMapping::computeMapping(int mode, int normalCount, const float* normals, int vertexCount,
                                        const float* vertices, int parameterCount, const double* parameters,
                                        float* textureCoordinates, int faceIndex, HevKrTopFace* face) {
    if (mode == 5) {
        if (vertices == nullptr || vertexCount <= 0) {
            return;
        }
        // The box is gathered without the lock and merged at the end, so meshes mapped in parallel
        // wait only for the merge. Vertices with a non-finite coordinate are left out, as one
        // would spoil the box for all later sections.
        Krx3DBox box;
        for (int i = 0; i < vertexCount; ++i) {
            const Krx3DPoint p(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
            if (std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ())) {
                box.AddPoint(p);
            }
        }
        std::lock_guard<std::mutex> lock(m_lock);
        if (!box.IsEmpty()) {
            // The first box is taken over as it is; only later ones are united with it.
            if (m_vertexBox.IsEmpty()) {
                m_vertexBox = box;
            } else {
                m_vertexBox.Union(box);
            }
        }
        return;
    }
    if (mode != 0 && mode != 4) {
        return;
    }
    const int member = FindMeshFace(faceIndex, vertices, vertexCount, face);
    if (member < 0 || normals == nullptr) {
        return;
    }
    // parameterCount counts vertices, not numbers. 100 normals without parameters and with 90
    // vertices give 90.
    const int count = std::min(normalCount, parameterCount > 0 ? parameterCount : vertexCount);
    if (mode == 4) {
        double minimum = 0.0, maximum = 0.0;
        Krx3DPoint minimumAt, maximumAt;
        bool hasMinimum = false, hasMaximum = false;
        {
            // The copies only filter candidates. Another mesh may widen the range meanwhile, so
            // the merge below compares again with the members.
            std::lock_guard<std::mutex> lock(m_lock);
            minimum = m_minimum;
            maximum = m_maximum;
        }
        const double limit = m_radiusLimit;
        for (int i = 0; i < count; ++i) {
            double u = 0.0, v = 0.0;
            if (!VertexParameters(member, i, vertices, parameterCount, parameters, u, v)) {
                continue;
            }
            const Krx3DVector n(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
            const double r = RadiusAt(member, u, v, n);
            const Krx3DPoint at = vertices ? Krx3DPoint(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2])
                                           : Krx3DPoint();
            // A radius above the limit enters as limit - 1 and the maximum as the limit, which
            // leaves the range some width. With a limit of 10000, a freshly reset range and a
            // single radius of 25000, the range becomes 9999 to 10000.
            if (r < minimum) {
                minimum = r > limit ? limit - 1.0 : r;
                minimumAt = at;
                hasMinimum = true;
            }
            // kRadiusFar passes this test as well, so a flat vertex raises the maximum to the
            // limit.
            if (r > maximum) {
                maximum = std::min(r, limit);
                maximumAt = at;
                hasMaximum = true;
            }
        }
        std::vector<Krx3DPoint> isoPoints;
        std::vector<double> isoValues;
        if (m_displayData) {
            // Has to run before the lock below is taken: it locks m_lock itself, and a std::mutex
            // must not be locked twice by the same thread.
            ComputeIsoPoints(member, isoPoints, isoValues);
        }
        std::lock_guard<std::mutex> lock(m_lock);
        if (hasMinimum && minimum < m_minimum) {
            m_minimum = minimum;
            m_minimumAt = minimumAt;
        }
        if (hasMaximum && maximum > m_maximum) {
            m_maximum = maximum;
            m_maximumAt = maximumAt;
        }
        m_isoPoints.insert(m_isoPoints.end(), isoPoints.begin(), isoPoints.end());
        m_isoValues.insert(m_isoValues.end(), isoValues.begin(), isoValues.end());
        return;
    }
    if (textureCoordinates == nullptr) {
        return;
    }
    double minimum = 0.0, maximum = 0.0;
    {
        // One snapshot serves the whole mesh, so its vertices are all scaled by the same range.
        std::lock_guard<std::mutex> lock(m_lock);
        minimum = m_minimum;
        maximum = m_maximum;
    }
    // A range narrower than the radii's own rounding counts as no width.
    const double width = maximum - minimum;
    // For a maximum of 200 the width must exceed 2e-7. A range just reset, 1e30 to 0, has a
    // negative width and fails here too.
    const bool hasWidth = std::isfinite(width) && width > 1e-9 * std::max(1.0, std::fabs(maximum));
    for (int i = 0; i < count; ++i) {
        double u = 0.0, v = 0.0;
        // A vertex without parameters keeps this value and lands in the last band, at 1, provided
        // the range has a width.
        double r = kRadiusFar;
        if (VertexParameters(member, i, vertices, parameterCount, parameters, u, v)) {
            const Krx3DVector n(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
            r = RadiusAt(member, u, v, n);
        }
        // A range of no width (or none at all) gives the first band.
        double s = hasWidth ? (r - minimum) / width : 0.0;
        // Catches NaN along with radii below the minimum. For a range of 20 to 200, a radius of 65
        // gives 45 / 180 = 0.25, one of 10 gives 0 and one of 500 gives 1.
        if (!(s >= 0.0)) {
            s = 0.0;
        }
        textureCoordinates[2 * i] = static_cast<float>(std::min(s, 1.0));
        textureCoordinates[2 * i + 1] = 0.0f;
    }
}

// Projects the point to get its parameters and uses su x sv as the normal. RadiusAt scales the
// tangent to unit length and drops the sign of the curvature, so it does not matter which way this
// normal points.
double HevKrRadiusMapping::RadiusNear(int member, const Krx3DPoint& point) const {
    double distance = 0.0, u = 0.0, v = 0.0;
    Krx3DPoint foot;
    if (!m_faceSet.ClosestPoint(member, point, 0.0, distance, foot, u, v)) {
        return kRadiusFar;
    }
    Krx3DPoint p;
    Krx3DVector su, sv, suu, suv, svv;
    if (!m_faceSet.EvaluateSecond(member, u, v, p, su, sv, suu, suv, svv)) {
        return kRadiusFar;
    }
    return RadiusAt(member, u, v, su.Cross(sv));
}

void HevKrRadiusMapping::ComputeIsoPoints(int member, std::vector<Krx3DPoint>& points,
                                          std::vector<double>& values) const {
    Krx3DBox box;
    std::vector<double> labels;
    {
        // Copied under the lock, so the slow sectioning below runs without it. The caller must not
        // hold the lock.
        std::lock_guard<std::mutex> lock(m_lock);
        box = m_vertexBox;
        labels = m_labelRadii;
    }
    // Without an earlier vertex box pass there is no extent to place the sections in, and without
    // labels there is nothing to look for.
    if (box.IsEmpty() || labels.empty() || member < 0 || member >= m_faceSet.GetCount()) {
        return;
    }
    const HevKrRefPtr<HevKrTopFace>& face = m_faceSet.GetFaces()[static_cast<std::size_t>(member)];
    HevKrRefPtr<HevKrTopBody> body = m_faceSet.MakeSingleFaceBody(member);
    if (!face || !body) {
        return;
    }
    Krx3DVector m;
    m_plane.GetNormal(m);
    Krx3DPoint origin;
    m_plane.GetOrigin(origin);
    double lo[3], hi[3];
    box.GetCorners(lo, hi);
    double low = 1e300, high = -1e300;
    for (int c = 0; c < 8; ++c) {
        // The three bits of c pick the low or high side of x, y and z: c = 5 is high x, low y,
        // high z. The projections of the eight corners onto m give the extent of the box across
        // the section planes.
        const Krx3DPoint corner(c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]);
        const double d = m.Dot(corner - origin);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    for (int section = 0; section < m_sectionCount; ++section) {
        // Puts each plane in the middle of its third: an extent of 0 to 30 gives offsets 5, 15 and
        // 25. The 3.0 goes with the default m_sectionCount of 3, so the two must be changed
        // together.
        const double offset = low + (high - low) / 3.0 * (section + 0.5);
        KrxMatPlane plane = m_plane;
        plane.SetOrigin(origin + m * offset);
        HevKrTopSectionOperator cut(plane, HevKrRefPtr<HevKrTopObject>(body.Get()), nullptr);
        // A plane that misses the face or cannot be cut only loses its own section; the others
        // still run.
        if (!cut.Execute()) {
            continue;
        }
        HevKrRefPtr<HevKrTopObject> result;
        cut.GetResult(result);
        if (!HevKrIsA<HevKrTopBody>(result.Get())) {
            continue;
        }
        HevKrRefPtr<KrxWire> wire;
        static_cast<HevKrTopBody*>(result.Get())->GetEdgeChainWire(wire, nullptr);
        // The first wire, sampled at 61 points over its whole parametrisation.
        if (!wire || !wire->BuildFullParametrisation(false, true)) {
            continue;
        }
        const double end = wire->GetEndParameter();
        if (!(end > 0.0) || !std::isfinite(end)) {
            continue;
        }
        auto pointAt = [&](double f) {
            double xyz[3] = {0.0, 0.0, 0.0};
            wire->Evaluate(f * end, xyz);
            return Krx3DPoint(xyz[0], xyz[1], xyz[2]);
        };
        auto radiusAt = [&](double f) { return RadiusNear(member, pointAt(f)); };
        double radii[61];
        // The radii are sampled once and reused for all labels, since each sample costs a
        // projection onto the face.
        for (int j = 0; j <= 60; ++j) {
            radii[j] = radiusAt(j / 60.0);
        }
        for (double c : labels) {
            for (int j = 0; j < 60; ++j) {
                const double ra = radii[j], rb = radii[j + 1];
                // Looks for intervals whose end radii lie on either side of the label: 40 and 55
                // enclose 50, in either order.
                if (!(ra > 0.0 && rb > 0.0) || !((ra < c && c < rb) || (rb < c && c < ra))) {
                    continue;
                }
                double a = j / 60.0, b = (j + 1) / 60.0, fa = ra, fb = rb;
                bool lost = false;
                // Halves the interval until its end radii differ by less than 0.001. The step
                // limit ends the search where the radius jumps and the ends never come that close;
                // 20 halvings shrink the interval from 1/60 to about 1.6e-8 of the wire.
                for (int step = 0; step < m_bisectionLimit && std::fabs(fa - fb) >= 0.001; ++step) {
                    const double mid = 0.5 * (a + b);
                    const double fm = radiusAt(mid);
                    if ((fa < c && c < fm) || (fm < c && c < fa)) {
                        b = mid;
                        fb = fm;
                    } else if ((fm < c && c < fb) || (fb < c && c < fm)) {
                        a = mid;
                        fa = fm;
                    } else {
                        // Neither half encloses the label strictly: the
                        // crossing is lost, and no point is made up for it.
                        lost = true;
                        break;
                    }
                }
                if (lost) {
                    continue;
                }
                // The point is the middle of the last interval, while the value stored is the
                // label itself and not the radius measured there.
                points.push_back(pointAt(0.5 * (a + b)));
                values.push_back(c);
            }
        }
    }
}
