/*
 * Measures how far a face departs from a plane around one parameter point and turns that spread
 * into an equivalent sphere radius. The face, the parameter and the radii are set first, then
 * UpdateThreshold, then Run. Run calls CheckAt once or twice; CheckAt collects samples through
 * SampleAround, drops those outside the check radius, fits a plane and compares the spread with
 * the threshold. Samples travel as flat lists of x, y, z triples. FitPlane leaves its plane in
 * members that CheckAt reads straight afterwards.
 */
#include "analysis/computations/HevKrTopCheckPointFlatOperator.h"

#include "framework/HevKrConfig.h"
#include "kernel/linalg/KrxDiagonalMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPointFlatPi = 3.14159265358979323846;
constexpr int kPointFlatRingCount = 48;
constexpr double kPointFlatFarCoordinate = 1e20;

// A face point as a 3-D point; false when it cannot be evaluated or is not
// a finite point within the far coordinate.
bool PointFlatEvaluate(HevKrTopFace* face, double u, double v, bool restricted, Krx3DPoint& out) {
    std::vector<double> p;
    if (!face->EvaluatePoint(u, v, p, restricted) || p.size() < 3) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        // The comparison is negated so that NaN, for which it is false, is refused together with
        // coordinates that are too large.
        if (!(std::fabs(p[static_cast<std::size_t>(k)]) <= kPointFlatFarCoordinate)) {
            return false;
        }
    }
    out = Krx3DPoint(p[0], p[1], p[2]);
    return true;
}

void PointFlatAppend(std::vector<double>& points, const Krx3DPoint& p) {
    points.push_back(p[0]);
    points.push_back(p[1]);
    points.push_back(p[2]);
}

// The grid of SampleParameterBox evaluated through the host face: n points
// per direction evenly from the lower to the upper bound (at most 501);
// with keep mode 2 only points on the trimmed face when a corner of the box
// is off it.
void PointFlatHostGrid(HevKrTopFace* face, double u0, double u1, double v0, double v1, double du, double dv,
                       std::vector<double>& points) {
    auto countFor = [](double extent, double step) {
        const double raw = std::trunc(extent / step) + 1.0;
        // A step of zero gives an infinite or NaN count, which must not reach the cast to int; it
        // takes the cap of 501 instead. The lower limit of 2 keeps the divisors nu - 1 and nv - 1
        // from being zero.
        if (!std::isfinite(raw) || raw >= 501.0) {
            return 501;
        }
        return std::max(2, static_cast<int>(raw));
    };
    const int nu = countFor(u1 - u0, du);
    const int nv = countFor(v1 - v0, dv);
    bool allCorners = true;
    const double corners[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
    for (int c = 0; c < 4 && allCorners; ++c) {
        allCorners = face->IsPointOnFace(corners[c][0], corners[c][1], c == 0, false, 0.01);
    }
    for (int i = 0; i < nu; ++i) {
        // The last index takes the bound itself, so rounding cannot leave the grid short of it or
        // carry it past.
        const double u = i == nu - 1 ? u1 : u0 + i * (u1 - u0) / (nu - 1);
        for (int j = 0; j < nv; ++j) {
            const double v = j == nv - 1 ? v1 : v0 + j * (v1 - v0) / (nv - 1);
            if (!allCorners && !face->IsPointOnFace(u, v, false, false, 0.01)) {
                continue;
            }
            Krx3DPoint p;
            if (PointFlatEvaluate(face, u, v, false, p)) {
                PointFlatAppend(points, p);
            }
        }
    }
}

Krx3DPoint PointFlatAt(const std::vector<double>& points, std::size_t i) {
    return Krx3DPoint(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
}

}  // namespace

// Without a body the neighbour step of CheckAt is skipped, whatever SetTopologyCheck was given.
HevKrTopCheckPointFlatOperator::HevKrTopCheckPointFlatOperator(HevKrConfig* config) : m_config(config) {
    UpdateThreshold();
}

HevKrTopCheckPointFlatOperator::HevKrTopCheckPointFlatOperator(HevKrTopBody* body, HevKrConfig* config)
    : m_config(config), m_body(body) {
    UpdateThreshold();
}

HevKrTopCheckPointFlatOperator::~HevKrTopCheckPointFlatOperator() = default;

void HevKrTopCheckPointFlatOperator::SetFace(HevKrTopFace* face) {
    if (face != m_face.Get()) {
        m_face = face;
    }
    // The box is read on each call, also for the face already held, because SampleAround scales
    // its parameter steps by it. With a null face the old box stays and Run answers kNoRadius.
    if (m_face) {
        m_face->GetParameterBox(m_box);
    }
}

void HevKrTopCheckPointFlatOperator::SetParameter(double u, double v) {
    m_u = u;
    m_v = v;
}

void HevKrTopCheckPointFlatOperator::SetCheckRadius(double radius) {
    if (std::isfinite(radius) && radius > 0.0) {
        m_checkRadius = radius;
    }
}

void HevKrTopCheckPointFlatOperator::SetLimitRadius(double radius) {
    if (std::isfinite(radius) && radius > 0.0) {
        m_limitRadius = radius;
    }
}

double HevKrTopCheckPointFlatOperator::UpdateThreshold() {
    const double r = m_checkRadius;
    const double big = m_limitRadius;
    if (big < r) {
        m_threshold = 0.0;
        return 0.0;
    }
    // With the default radii r = 1 and R = 5000 the root is about 4999.9999, so the threshold is
    // about 0.0001. The threshold goes to the member; the answer is the root.
    const double root = std::sqrt(big * big - r * r);
    m_threshold = big - root;
    return root;
}

double HevKrTopCheckPointFlatOperator::Run(bool& valid, bool& notFlat) {
    valid = false;
    notFlat = false;
    if (!m_face || !std::isfinite(m_u) || !std::isfinite(m_v) || !m_face->IsPointOnFace(m_u, m_v, true, false, 0.01)) {
        return kNoRadius;
    }
    valid = true;
    const double first = CheckAt(m_gridCount, false, valid, notFlat);
    // With the default limit of 5000 a coarse radius above 3500 asks for the fine pass. So does a
    // failed coarse pass, because kNoRadius is larger still. The fine pass sets both flags anew
    // and its answer replaces the first one. A smaller radius is already beyond doubt: 3000 at r =
    // 1 means a spread of about 0.00017, above the threshold of 0.0001.
    if (first > 0.7 * m_limitRadius) {
        return CheckAt(3 * m_gridCount, true, valid, notFlat);
    }
    return first;
}

double HevKrTopCheckPointFlatOperator::CheckAt(int n, bool refined, bool& valid, bool& notFlat) {
    notFlat = false;
    valid = true;
    Krx3DPoint centre;
    if (!m_face || !PointFlatEvaluate(m_face.Get(), m_u, m_v, false, centre)) {
        valid = false;
        return kNoRadius;
    }
    std::vector<double> samples;
    const bool ringOnFace = SampleAround(refined, false, n, m_face.Get(), m_u, m_v, samples);
    bool neighbours = false;
    if (m_topologyCheck && refined && !ringOnFace && m_body) {
        neighbours = SampleNeighbours(centre, n, samples);
    }
    const double r = m_checkRadius;
    // The small margin keeps ring points, which are placed at distance r itself, from being lost
    // to rounding.
    const double limit = r * r + 1e-6;
    auto keep = [&](const std::vector<double>& all, std::vector<double>& kept) {
        kept.clear();
        for (std::size_t i = 0; 3 * i + 2 < all.size(); ++i) {
            const Krx3DPoint q = PointFlatAt(all, i);
            if (q.SquaredDistanceTo(centre) < limit) {
                PointFlatAppend(kept, q);
            }
        }
    };
    std::vector<double> kept;
    keep(samples, kept);
    const std::size_t count = kept.size() / 3;
    bool enough = false;
    if (!refined) {
        // The coarse grid has up to 49 points, of which seven must lie within the radius.
        enough = count >= 7;
    } else if (neighbours) {
        double c[3] = {0.0, 0.0, 0.0};
        for (std::size_t i = 0; i < count; ++i) {
            for (int k = 0; k < 3; ++k) {
                c[k] += kept[3 * i + static_cast<std::size_t>(k)];
            }
        }
        const Krx3DPoint mean = count > 0 ? Krx3DPoint(c[0] / count, c[1] / count, c[2] / count) : centre;
        // With n = 21 more than seven samples are needed, and their mean must lie within a tenth
        // of the radius from the centre. Samples that all lie to one side of the centre, as at an
        // edge without a neighbour, fail the second test.
        enough = static_cast<int>(count) > n / 3 && count > 0 && mean.DistanceTo(centre) < 0.1 * r;
    } else {
        enough = ringOnFace;
    }
    if (!enough) {
        if (!refined) {
            valid = false;
            return kNoRadius;
        }
        // The fine pass tries once more in the other surface mode. SampleAround empties the list
        // first, so the earlier grid, ring and neighbour samples are not mixed with the new ones.
        SampleAround(refined, true, n, m_face.Get(), m_u, m_v, samples);
        keep(samples, kept);
    }
    // Fewer than three points span no plane: nothing was measured.
    if (kept.size() / 3 < 3) {
        valid = false;
        return kNoRadius;
    }
    FitPlane(kept);
    double highest = 0.0;
    double lowest = 0.0;
    for (std::size_t i = 0; 3 * i + 2 < kept.size(); ++i) {
        const double e = m_planeNormal[0] * kept[3 * i] + m_planeNormal[1] * kept[3 * i + 1] +
                         m_planeNormal[2] * kept[3 * i + 2] - m_planeOffset;
        highest = std::max(highest, e);
        lowest = std::min(lowest, e);
    }
    const double spread = highest - lowest;
    if (m_sampleDisplay) {
        for (std::size_t i = 0; 3 * i + 2 < kept.size(); ++i) {
            PointFlatAt(kept, i).ShowTmp(2);
        }
    }
    // A spread equal to the threshold counts as not flat, and with a threshold of 0 nothing is
    // flat.
    if (spread < m_threshold) {
        if (refined) {
            centre.ShowTmp(1);
        }
    } else {
        notFlat = true;
        centre.ShowTmp(refined ? 10 : 0);
    }
    // With r = 1 and a spread of 0.0002 the radius is 1.00000004 / 0.0004, about 2500. A spread up
    // to 1e-8 is taken as a plane, which also avoids dividing by zero. kNoRadius is the answer for
    // failures too, so a caller has to look at `valid` to tell them apart.
    return spread > 1e-8 ? (r * r + spread * spread) / (2.0 * spread) : kNoRadius;
}

bool HevKrTopCheckPointFlatOperator::SampleAround(bool refined, bool secondMode, int n, HevKrTopFace* face,
                                                  double uc, double vc, std::vector<double>& points) {
    points.clear();
    if (face == nullptr) {
        return false;
    }
    face->SetSurfaceMode(secondMode ? 2 : 0);
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    m_box.Get(umin, umax, vmin, vmax);
    const double ur = umax - umin;
    const double vr = vmax - vmin;
    Krx3DPoint pc, pu, pv;
    if (!PointFlatEvaluate(face, uc, vc, false, pc)) {
        return false;
    }
    const double hu = 0.1 * ur;
    const double hv = 0.1 * vr;
    // A step of a tenth of the parameter range shows how far the surface moves per unit of u. Near
    // the upper bound the step forward may fail, so the step back is tried; only the distance
    // matters, not the side. The v direction works the same way.
    if (!PointFlatEvaluate(face, uc + hu, vc, false, pu) && !PointFlatEvaluate(face, uc - hu, vc, false, pu)) {
        return false;
    }
    if (!PointFlatEvaluate(face, uc, vc + hv, false, pv) && !PointFlatEvaluate(face, uc, vc - hv, false, pv)) {
        return false;
    }
    const double du0 = pu.DistanceTo(pc);
    const double dv0 = pv.DistanceTo(pc);
    const double r = m_checkRadius;
    // The factor 0.12 against the step of 0.1 makes the box reach 1.2 r. If a range of 10 is
    // stepped by 1 and the point moves by 5, then r = 1 gives ru = 0.24, which is 1.2 on the
    // surface. The disc of radius r thus fits inside, and CheckAt drops the corners.
    const double ru = r / du0 * 0.12 * ur;
    const double rv = r / dv0 * 0.12 * vr;
    // A step without displacement (a collapsed edge, a pole) gives no
    // finite neighbourhood: nothing is sampled.
    if (!std::isfinite(ru) || !std::isfinite(rv) || !(ru > 0.0) || !(rv > 0.0)) {
        return false;
    }
    // The 0.9 guards the point count against rounding. For n = 7, w is 3.05 and the box is 6.1
    // steps wide, which truncates to 6 steps and 7 points; with a whole 6 steps a rounding error
    // could lose one.
    const double w = (n - 0.9) * 0.5;
    const double du = ru / w;
    const double dv = rv / w;
    const Krx2DBox box(uc - ru, uc + ru, vc - rv, vc + rv);
    if (!face->SamplePointGrid(box, du, dv, points, secondMode ? 0 : 2) && !secondMode) {
        // The host face answers no grid of its own: the same grid, point by
        // point through the host face, so that the neighbourhood is measured.
        PointFlatHostGrid(face, uc - ru, uc + ru, vc - rv, vc + rv, du, dv, points);
    }
    // The coarse pass has no ring, so the answer is false and CheckAt judges by the number of
    // points.
    if (!refined) {
        return false;
    }
    if (m_face && face->HasSameImpl(m_face.Get())) {
        return SampleRingOnFace(face, secondMode, uc, vc, pc, ru, rv, points);
    }
    return SampleRingByProjection(face, points);
}

bool HevKrTopCheckPointFlatOperator::SampleRingOnFace(HevKrTopFace* face, bool secondMode, double uc, double vc,
                                                      const Krx3DPoint& centre, double ru, double rv,
                                                      std::vector<double>& points) {
    bool ok = true;
    const double r = m_checkRadius;
    for (int i = 0; i < kPointFlatRingCount; ++i) {
        const double a = i * 2.0 * kPointFlatPi / kPointFlatRingCount;
        const double c = std::cos(a);
        const double t = std::sin(a);
        Krx3DPoint q;
        if (!PointFlatEvaluate(face, uc + c * ru, vc + t * rv, !secondMode, q)) {
            ok = false;
            continue;
        }
        // The factor 2 - d / r approximates r / d when d is near r. Starting at 1.2 r on an evenly
        // stretched surface, the first correction gives 0.96 r and the second 0.9984 r. The
        // corrected ru and rv carry over to the next angle, which therefore starts close. An angle
        // that fails is left out and makes the answer false, but the others still add their
        // points.
        double f = 2.0 - q.DistanceTo(centre) / r;
        ru *= f;
        rv *= f;
        if (!PointFlatEvaluate(face, uc + c * ru, vc + t * rv, false, q)) {
            ok = false;
            continue;
        }
        f = 2.0 - q.DistanceTo(centre) / r;
        ru *= f;
        rv *= f;
        if (!PointFlatEvaluate(face, uc + c * ru, vc + t * rv, false, q)) {
            ok = false;
            continue;
        }
        PointFlatAppend(points, q);
    }
    return ok;
}

// Lays a circle of radius r in the tangent plane of the held face at the checked parameter and
// drops its 48 points onto `face`. A foot that is not a normal foot point is left out, and the
// answer is then false.
bool HevKrTopCheckPointFlatOperator::SampleRingByProjection(HevKrTopFace* face, std::vector<double>& points) {
    if (!m_face) {
        return false;
    }
    std::vector<double> p, su, sv;
    if (!m_face->EvaluateFirst(m_u, m_v, p, su, sv, false) || p.size() < 3 || su.size() < 3 || sv.size() < 3) {
        return false;
    }
    Krx3DVector d1(su[0], su[1], su[2]);
    Krx3DVector d2v(sv[0], sv[1], sv[2]);
    const double l1 = d1.Length();
    const double l2 = d2v.Length();
    if (!(l1 > 0.0) || !(l2 > 0.0) || !std::isfinite(l1) || !std::isfinite(l2)) {
        return false;
    }
    d1 = Krx3DVector(d1[0] / l1, d1[1] / l1, d1[2] / l1);
    d2v = Krx3DVector(d2v[0] / l2, d2v[1] / l2, d2v[2] / l2);
    Krx3DVector normal = d1.Cross(d2v);
    const double ln = normal.Length();
    if (!(ln > 0.0)) {
        return false;
    }
    normal = Krx3DVector(normal[0] / ln, normal[1] / ln, normal[2] / ln);
    // The surface derivatives need not be perpendicular, so the second axis is rebuilt from the
    // normal and the first; otherwise the circle would become an ellipse. Parallel derivatives
    // give no normal and were refused above.
    Krx3DVector d2 = normal.Cross(d1);
    const double l3 = d2.Length();
    d2 = Krx3DVector(d2[0] / l3, d2[1] / l3, d2[2] / l3);
    const Krx3DPoint base(p[0], p[1], p[2]);
    HevKrTopDistMinOperator distance(base, face, nullptr);
    distance.SetOption(true);
    bool ok = true;
    const double r = m_checkRadius;
    for (int i = 0; i < kPointFlatRingCount; ++i) {
        const double a = i * 2.0 * kPointFlatPi / kPointFlatRingCount;
        const double x = r * std::cos(a);
        const double y = r * std::sin(a);
        const Krx3DPoint q(base[0] + x * d1[0] + y * d2[0], base[1] + x * d1[1] + y * d2[1],
                           base[2] + x * d1[2] + y * d2[2]);
        distance.SetPoint(q);
        if (distance.Execute() && distance.IsNormalFootPoint()) {
            Krx3DPoint foot;
            distance.GetClosestPoint(foot);
            PointFlatAppend(points, foot);
        } else {
            ok = false;
        }
    }
    return ok;
}

bool HevKrTopCheckPointFlatOperator::SampleNeighbours(const Krx3DPoint& centre, int n, std::vector<double>& samples) {
    std::vector<double> list;
    // The centre leads the list, so it is looked up as well, even when no sample was collected.
    PointFlatAppend(list, centre);
    list.insert(list.end(), samples.begin(), samples.end());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    m_body->GetFaces(faces);
    // Looking up each sample would be costly, so the list is walked in strides: n = 21 tests each
    // 14th point.
    const int step = std::max(1, (2 * n) / 3);
    std::vector<int> visited;
    bool contributed = false;
    const std::size_t count = list.size() / 3;
    for (std::size_t j = 0; j < count; j += static_cast<std::size_t>(step)) {
        // The neighbouring face the sample falls on (its index in its brep
        // stands for its cell id, so 0 is a face too).
        const int id = m_body->FindFaceAtPoint(m_face.Get(), PointFlatAt(list, j), m_checkRadius);
        if (id < 0 || std::find(visited.begin(), visited.end(), id) != visited.end()) {
            continue;
        }
        visited.push_back(id);
        HevKrTopFace* neighbour = nullptr;
        for (const HevKrRefPtr<HevKrTopFace>& f : faces) {
            if (f && HevKrTopFlatPoints::FaceKey(f.Get()) == id) {
                neighbour = f.Get();
                break;
            }
        }
        if (neighbour == nullptr) {
            continue;
        }
        HevKrTopDistMinOperator distance(centre, neighbour, nullptr);
        distance.SetOption(true);
        if (!distance.Execute() || distance.GetLocationKind() != 2) {
            continue;
        }
        std::vector<double> more;
        // SampleAround empties the list it is given, so the neighbour's samples go to a list of
        // their own and are appended.
        SampleAround(true, false, n, neighbour, distance.GetU(), distance.GetV(), more);
        samples.insert(samples.end(), more.begin(), more.end());
        contributed = true;
    }
    return contributed;
}

void HevKrTopCheckPointFlatOperator::FitPlane(const std::vector<double>& points) {
    const std::size_t m = points.size() / 3;
    if (m == 0) {
        return;
    }
    double c[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < m; ++i) {
        for (int k = 0; k < 3; ++k) {
            c[k] += points[3 * i + static_cast<std::size_t>(k)];
        }
    }
    for (double& x : c) {
        x /= static_cast<double>(m);
    }
    double a[9] = {0.0};
    for (std::size_t i = 0; i < m; ++i) {
        const double d[3] = {points[3 * i] - c[0], points[3 * i + 1] - c[1], points[3 * i + 2] - c[2]};
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k <= j; ++k) {
                // Builds the scatter matrix of the points about their mean. One triangle is
                // filled, and the symmetric state set below stands for the other.
                a[k + 3 * j] += d[j] * d[k];
            }
        }
    }
    KrxFullMatrix matrix(3, 3, a);
    matrix.SetSymmetricState(true);
    KrxDiagonalMatrix values;
    if (matrix.ComputeSymmetricEigen(values, true) != 1) {
        return;
    }
    // For a least-squares plane the normal must be the direction of smallest scatter, so this
    // column has to match the order in which the decomposition sorts its eigenvalues.
    const Krx3DVector normal(matrix.Get(0, 2), matrix.Get(1, 2), matrix.Get(2, 2));
    if (!std::isfinite(normal[0]) || !std::isfinite(normal[1]) || !std::isfinite(normal[2])) {
        return;
    }
    // Normal and offset are stored together after the last test, so a failure never leaves a new
    // normal with an old offset. The plane runs through the mean of the points.
    m_planeNormal = normal;
    m_planeOffset = normal[0] * c[0] + normal[1] * c[1] + normal[2] * c[2];
}
