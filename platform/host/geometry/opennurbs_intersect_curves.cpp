// Stands in for the host SDK: curve/curve intersections.
//
// Both curves are sampled per span into short chords. Pairs of chords whose boxes,
// grown by the chords' sag and the tolerance, overlap give a start for a Gauss-Newton
// iteration on |A(s) - B(t)|^2 from the chords' closest points. Roots are sorted along
// the first curve; roots whose points coincide within the tolerance are one, and a run
// of roots between which the first curve stays on the second (checked halfway between
// neighbours) is one overlap event, its ends found by bisection where the first curve
// leaves the second.
#include "platform/host/geometry/opennurbs_intersect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/host/base/opennurbs_line.h"

namespace {

struct CcxSample {
    std::vector<double> t;
    std::vector<ON_3dPoint> p;
    std::vector<double> sag;  // per chord
};

bool CcxFinite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool CcxSampleCurve(const ON_Curve& c, CcxSample& out) {
    const int spans = c.SpanCount();
    if (spans <= 0 || spans > 100000) return false;
    std::vector<double> knots(static_cast<size_t>(spans) + 1);
    if (!c.GetSpanVector(knots.data())) return false;
    const int per = std::max(8, 4 * std::max(1, c.Degree()));
    for (int s = 0; s < spans; ++s) {
        for (int k = (s == 0 ? 0 : 1); k <= per; ++k) {
            const double t = knots[s] + (knots[s + 1] - knots[s]) * k / per;
            const ON_3dPoint p = c.PointAt(t);
            if (!CcxFinite(p)) return false;
            out.t.push_back(t);
            out.p.push_back(p);
        }
    }
    for (size_t i = 0; i + 1 < out.t.size(); ++i) {
        // The sag of the chord: twice the midpoint's distance from it bounds
        // a smooth short arc's deviation well enough for a start.
        const ON_3dPoint mid = c.PointAt(0.5 * (out.t[i] + out.t[i + 1]));
        const ON_Line chord(out.p[i], out.p[i + 1]);
        out.sag.push_back(2.0 * chord.DistanceTo(mid));
    }
    return out.t.size() >= 2;
}

double CcxClamp(double x, const ON_Interval& d) { return x < d[0] ? d[0] : (x > d[1] ? d[1] : x); }

// Closest points of the segments p0p1 and q0q1: fractions a and b in [0, 1].
void CcxSegmentClosest(const ON_3dPoint& p0, const ON_3dPoint& p1, const ON_3dPoint& q0, const ON_3dPoint& q1,
                       double& a, double& b) {
    const ON_3dVector d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const double aa = d1 * d1, ee = d2 * d2, ff = d2 * r;
    if (aa <= 1e-300 && ee <= 1e-300) {
        a = b = 0.0;
        return;
    }
    if (aa <= 1e-300) {
        a = 0.0;
        b = std::clamp(ff / ee, 0.0, 1.0);
        return;
    }
    const double cc = d1 * r;
    if (ee <= 1e-300) {
        b = 0.0;
        a = std::clamp(-cc / aa, 0.0, 1.0);
        return;
    }
    const double bb = d1 * d2, den = aa * ee - bb * bb;
    a = den > 1e-300 ? std::clamp((bb * ff - cc * ee) / den, 0.0, 1.0) : 0.0;
    b = (bb * a + ff) / ee;
    if (b < 0.0) {
        b = 0.0;
        a = std::clamp(-cc / aa, 0.0, 1.0);
    } else if (b > 1.0) {
        b = 1.0;
        a = std::clamp((bb - cc) / aa, 0.0, 1.0);
    }
}

// Gauss-Newton on |A(s) - B(t)|^2 inside the domains; the distance reached.
double CcxRefine(const ON_Curve& A, const ON_Curve& B, double& s, double& t) {
    const ON_Interval da = A.Domain(), db = B.Domain();
    double best = A.PointAt(s).DistanceTo(B.PointAt(t));
    for (int it = 0; it < 40; ++it) {
        ON_3dPoint pa, pb;
        ON_3dVector ta, tb;
        if (!A.Ev1Der(s, pa, ta) || !B.Ev1Der(t, pb, tb)) break;
        const ON_3dVector d = pa - pb;
        const double m11 = ta * ta, m12 = -(ta * tb), m22 = tb * tb;
        const double g1 = ta * d, g2 = -(tb * d);
        const double det = m11 * m22 - m12 * m12;
        double ds = 0.0, dt = 0.0;
        if (std::fabs(det) > 1e-14 * (m11 * m22 + 1e-300)) {
            ds = -(m22 * g1 - m12 * g2) / det;
            dt = -(m11 * g2 - m12 * g1) / det;
        } else {
            // Parallel tangents: move the one that can move.
            if (m11 > 1e-300) ds = -g1 / m11;
            else if (m22 > 1e-300) dt = -g2 / m22;
        }
        const double ns = CcxClamp(s + ds, da), nt = CcxClamp(t + dt, db);
        const double dist = A.PointAt(ns).DistanceTo(B.PointAt(nt));
        if (!(dist <= best)) break;
        const bool small = std::fabs(ns - s) <= 1e-15 * (1.0 + std::fabs(s)) &&
                           std::fabs(nt - t) <= 1e-15 * (1.0 + std::fabs(t));
        s = ns;
        t = nt;
        best = dist;
        if (small || best == 0.0) break;
    }
    return best;
}

struct CcxRoot {
    double s, t, distance;
};

}  // namespace

int ON_Curve::IntersectCurve(const ON_Curve* curveB, ON_SimpleArray<ON_X_EVENT>& x, double intersection_tolerance,
                             double overlap_tolerance) const {
    if (curveB == nullptr) return 0;
    CcxSample a, b;
    if (!CcxSampleCurve(*this, a) || !CcxSampleCurve(*curveB, b)) return 0;
    ON_BoundingBox all;
    for (const ON_3dPoint& p : a.p) all.Set(p, true);
    for (const ON_3dPoint& p : b.p) all.Set(p, true);
    const double size = all.Diagonal().Length();
    const double tol = std::max(intersection_tolerance, 1e-10 * std::max(size, 1e-300));
    const double onTol = std::max(tol, overlap_tolerance);

    std::vector<CcxRoot> roots;
    for (size_t i = 0; i + 1 < a.p.size(); ++i) {
        const double ga = a.sag[i] + tol;
        ON_BoundingBox ba;
        ba.Set(a.p[i], false);
        ba.Set(a.p[i + 1], true);
        for (size_t j = 0; j + 1 < b.p.size(); ++j) {
            const double g = ga + b.sag[j];
            ON_BoundingBox bb;
            bb.Set(b.p[j], false);
            bb.Set(b.p[j + 1], true);
            if (ba.m_min.x - g > bb.m_max.x || bb.m_min.x - g > ba.m_max.x || ba.m_min.y - g > bb.m_max.y ||
                bb.m_min.y - g > ba.m_max.y || ba.m_min.z - g > bb.m_max.z || bb.m_min.z - g > ba.m_max.z) {
                continue;
            }
            double fa = 0, fb = 0;
            CcxSegmentClosest(a.p[i], a.p[i + 1], b.p[j], b.p[j + 1], fa, fb);
            double s = a.t[i] + fa * (a.t[i + 1] - a.t[i]);
            double t = b.t[j] + fb * (b.t[j + 1] - b.t[j]);
            const double d = CcxRefine(*this, *curveB, s, t);
            if (d <= tol) roots.push_back({s, t, d});
        }
    }
    if (roots.empty()) return 0;
    std::sort(roots.begin(), roots.end(), [](const CcxRoot& l, const CcxRoot& r) { return l.s < r.s; });
    // One root per coinciding point: the closest of them.
    std::vector<CcxRoot> unique;
    for (const CcxRoot& r : roots) {
        if (!unique.empty() && PointAt(unique.back().s).DistanceTo(PointAt(r.s)) <= tol) {
            if (r.distance < unique.back().distance) unique.back() = r;
            continue;
        }
        unique.push_back(r);
    }
    // Runs along which this curve stays on the other one.
    auto onB = [&](double s) {
        const ON_3dPoint p = PointAt(s);
        double t = 0.0;
        return curveB->GetClosestPoint(p, &t) && curveB->PointAt(t).DistanceTo(p) <= onTol;
    };
    int appended = 0;
    size_t i = 0;
    while (i < unique.size()) {
        size_t j = i;
        while (j + 1 < unique.size() && onB(0.5 * (unique[j].s + unique[j + 1].s))) ++j;
        ON_X_EVENT e;
        const CcxRoot& first = unique[i];
        const CcxRoot& last = unique[j];
        const bool overlap = j > i && PointAt(first.s).DistanceTo(PointAt(last.s)) > 1.0e-4 * size;
        if (overlap) {
            // The ends where this curve leaves the other one, by bisection
            // towards the neighbouring roots (or the domain's ends).
            const ON_Interval d = Domain();
            auto end = [&](double on, double off) {
                if (onB(off)) return off;
                for (int k = 0; k < 60 && std::fabs(off - on) > 1e-14 * (1.0 + std::fabs(on)); ++k) {
                    const double mid = 0.5 * (on + off);
                    (onB(mid) ? on : off) = mid;
                }
                return on;
            };
            const double s0 = end(first.s, i > 0 ? unique[i - 1].s : d[0]);
            const double s1 = end(last.s, j + 1 < unique.size() ? unique[j + 1].s : d[1]);
            double t0 = first.t, t1 = last.t;
            curveB->GetClosestPoint(PointAt(s0), &t0);
            curveB->GetClosestPoint(PointAt(s1), &t1);
            e.m_type = ON_X_EVENT::ccx_overlap;
            e.m_a[0] = s0;
            e.m_a[1] = s1;
            e.m_b[0] = t0;
            e.m_b[1] = t1;
            e.m_A[0] = PointAt(s0);
            e.m_A[1] = PointAt(s1);
            e.m_B[0] = curveB->PointAt(t0);
            e.m_B[1] = curveB->PointAt(t1);
            x.Append(e);
            ++appended;
        } else {
            for (size_t k = i; k <= j; ++k) {
                ON_X_EVENT p;
                p.m_type = ON_X_EVENT::ccx_point;
                p.m_a[0] = p.m_a[1] = unique[k].s;
                p.m_b[0] = p.m_b[1] = unique[k].t;
                p.m_A[0] = p.m_A[1] = PointAt(unique[k].s);
                p.m_B[0] = p.m_B[1] = curveB->PointAt(unique[k].t);
                x.Append(p);
                ++appended;
            }
        }
        i = j + 1;
    }
    return appended;
}
