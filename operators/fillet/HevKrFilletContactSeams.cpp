#include "operators/fillet/HevKrFilletContactSeams.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "operators/fillet/HevKrFilletSeamProbe.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

namespace fillet_contact {

bool SurfaceFoot(const ON_Surface& surface, const ON_3dPoint& target, ON_3dPoint& uv, int steps, double settle) {
    const ON_Interval du = surface.Domain(0), dv = surface.Domain(1);
    for (int it = 0; it < steps; ++it) {
        ON_3dPoint p;
        ON_3dVector su, sv;
        if (!surface.Ev1Der(uv.x, uv.y, p, su, sv)) return false;
        const ON_3dVector r = target - p;
        const double a11 = su * su, a12 = su * sv, a22 = sv * sv, b1 = su * r, b2 = sv * r;
        const double det = a11 * a22 - a12 * a12;
        if (!(std::fabs(det) > 1e-300)) return false;
        const double stepU = (a22 * b1 - a12 * b2) / det, stepV = (a11 * b2 - a12 * b1) / det;
        uv.x = std::min(du[1], std::max(du[0], uv.x + stepU));
        uv.y = std::min(dv[1], std::max(dv[0], uv.y + stepV));
        if (std::fabs(stepU) <= settle * (1.0 + du.Length()) && std::fabs(stepV) <= settle * (1.0 + dv.Length())) break;
    }
    return std::isfinite(uv.x) && std::isfinite(uv.y);
}

namespace {

// Three points of the surface (its domain's corners and middle), a face's
// fingerprint: a join copies surfaces as they are.
std::vector<ON_3dPoint> SurfacePrint(const ON_Surface& surface) {
    const ON_Interval u = surface.Domain(0), v = surface.Domain(1);
    return {surface.PointAt(u[0], v[0]), surface.PointAt(u.Mid(), v.Mid()), surface.PointAt(u[1], v[1]),
            ON_3dPoint(u[0], u[1], 0.0), ON_3dPoint(v[0], v[1], 0.0)};
}

bool SamePrint(const std::vector<ON_3dPoint>& a, const std::vector<ON_3dPoint>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        const double scale = 1.0 + std::fabs(a[k].x) + std::fabs(a[k].y) + std::fabs(a[k].z);
        if (!(a[k].DistanceTo(b[k]) <= 1e-9 * scale)) return false;
    }
    return true;
}

// Items keyed by one coordinate of a point, visited by nearness of that
// key to a value: `Any` visits at least every item whose key lies within
// `reach` of the value (so every item whose point lies within `reach` of a
// point with that coordinate), perhaps a few more, until `visit` accepts
// one. Items whose key is not finite are visited always, and all of them
// where the value or the reach is not finite: the visit's own test decides
// as it would over all items, without comparing a chain's every piece with
// every other.
class KeyedItems {
public:
    void Add(double key, size_t item) { (std::isfinite(key) ? m_sorted : m_always).emplace_back(key, item); }
    void Ready() { std::sort(m_sorted.begin(), m_sorted.end()); }
    template <class Visit>
    bool Any(double value, double reach, Visit&& visit) const {
        for (const auto& a : m_always) {
            if (visit(a.second)) return true;
        }
        if (!std::isfinite(value) || !std::isfinite(reach)) {
            for (const auto& a : m_sorted) {
                if (visit(a.second)) return true;
            }
            return false;
        }
        // Twice the reach: room by far for the rounding of the bounds.
        const double low = value - 2.0 * reach, high = value + 2.0 * reach;
        auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), std::make_pair(low, size_t(0)));
        for (; it != m_sorted.end() && it->first <= high; ++it) {
            if (visit(it->second)) return true;
        }
        return false;
    }

private:
    std::vector<std::pair<double, size_t>> m_sorted, m_always;
};

int FaceOfTrim(const ON_Brep& brep, const ON_BrepTrim& trim) {
    return trim.m_li >= 0 && trim.m_li < brep.m_L.Count() ? brep.m_L[trim.m_li].m_fi : -1;
}

// The trim's point at fraction s of its edge (reversed where it runs
// against the edge), in the surface's parameters.
ON_3dPoint TrimAt(const ON_BrepTrim& trim, double s) {
    const ON_Interval d = trim.Domain();
    ON_3dPoint uv = trim.PointAt(d.ParameterAt(trim.m_bRev3d ? 1.0 - s : s));
    uv.z = 0.0;
    return uv;
}

bool Foot(const ON_Surface& surface, const ON_3dPoint& target, ON_3dPoint& uv) {
    return SurfaceFoot(surface, target, uv, 8, 1e-12);
}


// Whether all the plain squares are finite (so that every distance is a
// number and their largest is the same in any order of taking it).
bool AllFinite(const double* q, size_t n) {
    for (size_t k = 0; k < n; ++k) {
        if (!std::isfinite(q[k])) return false;
    }
    return true;
}

// The largest of the distances between the pairs (PointsApart), their
// plain squares `q` given, all finite: the farthest by its square taken
// exactly, and of the others only those not surely nearer than it.
double LargestApart(std::initializer_list<std::pair<const ON_3dPoint*, const ON_3dPoint*>> pairs, const double* q) {
    const size_t n = pairs.size();
    size_t top = 0;
    for (size_t k = 1; k < n; ++k) {
        if (q[k] > q[top]) top = k;
    }
    const auto* pair = pairs.begin();
    double d = PointsApart(*pair[top].first, *pair[top].second);
    for (size_t k = 0; k < n; ++k) {
        if (k != top && !SurelyBelow(q[k], d)) d = std::max(d, PointsApart(*pair[k].first, *pair[k].second));
    }
    return d;
}

// The largest distance at one parameter between the edge's curve and each
// face's trim point, and between the two faces, at `samples` steps (the
// points span by span); with `each`, the distance at every step.
double SeamApart(const ON_Curve& edge, const ON_Interval& ed, const ON_BrepTrim& a, const ON_Curve& ca,
                 const ON_BrepTrim& b, const ON_Curve& cb, int samples, std::vector<double>* each = nullptr,
                 const std::vector<double>* steps = nullptr) {
    const SeamPoints seam(edge, ed, {&a, &b}, {&ca, &cb});
    if (each != nullptr) each->clear();
    double largest = 0.0;
    // With `steps` (fractions of the edge from 0 to 1, increasing; not
    // with `each`), each of them too and three points between each two.
    const int extra = steps != nullptr && each == nullptr ? 4 * static_cast<int>(steps->size()) : 0;
    for (int k = 0; k <= samples + extra; ++k) {
        double s = double(k) / samples;
        if (k > samples) {
            const size_t i = size_t(k - samples - 1) / 4, m = size_t(k - samples - 1) % 4;
            if (i + 1 >= steps->size() && m > 0) continue;
            s = m == 0 ? (*steps)[i] : (*steps)[i] + ((*steps)[i + 1] - (*steps)[i]) * double(m) / 4.0;
        }
        const ON_3dPoint pa = seam.Face(0, s), pb = seam.Face(1, s), pe = seam.Edge(s);
        const double q[3] = {PlainSquare(pa, pb), PlainSquare(pa, pe), PlainSquare(pb, pe)};
        // A step surely nearer than the largest so far changes nothing
        // (where each step's figure is not asked for).
        if (each == nullptr && SurelyBelow(q[0], largest) && SurelyBelow(q[1], largest) && SurelyBelow(q[2], largest)) {
            continue;
        }
        const double d = AllFinite(q, 3) ? LargestApart({{&pa, &pb}, {&pa, &pe}, {&pb, &pe}}, q)
                                         : std::max(PointsApart(pa, pb), std::max(PointsApart(pa, pe), PointsApart(pb, pe)));
        if (!(d == d)) return HUGE_VAL;
        largest = std::max(largest, d);
        if (each != nullptr) each->push_back(d);
    }
    return largest;
}

// A cubic curve of the given dimension through the points at the given
// fractions of `domain` (from 0 to 1, increasing), each span a Hermite
// piece, with a slope of its own on either side of each point (per unit of
// the domain): where the curve it follows turns its pace at a point, both
// spans beside it keep their own. Null where the fractions are not so.
ON_NurbsCurve* HermiteWithSides(const std::vector<ON_3dPoint>& w, const std::vector<ON_3dVector>& before,
                                const std::vector<ON_3dVector>& after, const std::vector<double>& at,
                                const ON_Interval& domain, int dimension) {
    const int spans = static_cast<int>(w.size()) - 1;
    if (spans < 1 || before.size() != w.size() || after.size() != w.size() || at.size() != w.size()) return nullptr;
    if (at.front() != 0.0 || at.back() != 1.0) return nullptr;
    for (int k = 0; k < spans; ++k) {
        if (!(at[size_t(k) + 1] > at[size_t(k)])) return nullptr;
    }
    const auto h = [&](int k) { return domain.Length() * (at[size_t(k) + 1] - at[size_t(k)]); };
    // A point whose slopes differ is a corner of the pace: a triple knot
    // there, the point itself a control point. Elsewhere a double knot
    // between the two inner control points, the point on the line between
    // them at the spans' ratio.
    std::vector<ON_3dPoint> cvs;
    std::vector<double> knots;
    auto add = [&](ON_3dPoint p) {
        if (dimension == 2) p.z = 0.0;
        cvs.push_back(p);
    };
    const double t0 = domain.ParameterAt(at[0]);
    knots.insert(knots.end(), 3, t0);
    add(w[0]);
    add(w[0] + after[0] * (h(0) / 3.0));
    for (int k = 1; k < spans; ++k) {
        const ON_3dVector a = before[size_t(k)], b = after[size_t(k)];
        const double scale = 1.0 + a.Length() + b.Length();
        const bool corner = !((a - b).Length() <= 1e-12 * scale);
        add(w[size_t(k)] - a * (h(k - 1) / 3.0));
        if (corner) add(w[size_t(k)]);
        add(w[size_t(k)] + b * (h(k) / 3.0));
        knots.insert(knots.end(), corner ? 3 : 2, domain.ParameterAt(at[size_t(k)]));
    }
    add(w[size_t(spans)] - before[size_t(spans)] * (h(spans - 1) / 3.0));
    add(w[size_t(spans)]);
    knots.insert(knots.end(), 3, domain.ParameterAt(at[size_t(spans)]));
    auto* curve = new ON_NurbsCurve(dimension, false, 4, static_cast<int>(cvs.size()));
    for (size_t k = 0; k < cvs.size(); ++k) curve->SetCV(static_cast<int>(k), cvs[k]);
    for (size_t k = 0; k < knots.size(); ++k) curve->SetKnot(static_cast<int>(k), knots[k]);
    return curve;
}

// Which coordinate of its surface the trim keeps (0 for u, 1 for v) where
// it runs along an iso-line of it, its ends and middle on that line; -1
// for any other trim.
int IsoCoordinate(const ON_BrepTrim& trim) {
    int fixed = -1;
    switch (trim.m_iso) {
    case ON_BrepTrim::x_iso:
    case ON_BrepTrim::W_iso:
    case ON_BrepTrim::E_iso: fixed = 0; break;
    case ON_BrepTrim::y_iso:
    case ON_BrepTrim::S_iso:
    case ON_BrepTrim::N_iso: fixed = 1; break;
    default: return -1;
    }
    const ON_Interval d = trim.Domain();
    const ON_3dPoint a = trim.PointAt(d[0]), m = trim.PointAt(d.Mid()), b = trim.PointAt(d[1]);
    const double slack = 1e-12 * (1.0 + std::fabs(a[fixed]));
    return std::fabs(a[fixed] - m[fixed]) <= slack && std::fabs(a[fixed] - b[fixed]) <= slack ? fixed : -1;
}

// The fillet's own trim along an iso-line of its surface (a rail) laid
// again along that line at the edge's pace, its ends kept: at each step of
// the edge (the even ones of `spans` and the edge's own knots, where its
// pace may turn), the point of the line nearest to the edge's point, with
// the edge's tangent on either side of the step carried onto the line.
// `steps` gives back the steps (fractions of the edge). Null where the
// feet fail or the new trim would not run along its line one way.
ON_NurbsCurve* OwnTrimPacedToItsEdge(const ON_BrepEdge& edge, const ON_BrepTrim& own, const ON_Surface& surface,
                                     int fixed, int spans, std::vector<double>& steps) {
    const ON_Interval ed = edge.Domain(), td = own.Domain(), du = surface.Domain(1 - fixed);
    steps.clear();
    for (int k = 0; k <= spans; ++k) steps.push_back(double(k) / spans);
    const int count = edge.SpanCount();
    if (count > 1 && count <= 4096) {
        std::vector<double> knots(size_t(count) + 1);
        if (edge.GetSpanVector(knots.data())) {
            for (int i = 1; i < count; ++i) {
                const double f = ed.NormalizedParameterAt(knots[size_t(i)]);
                if (!(f > 0.0 && f < 1.0)) continue;
                // An even step this near a knot is moved onto it.
                const double nearest = std::round(f * spans);
                if (std::fabs(f * spans - nearest) < 1e-3 && nearest > 0.0 && nearest < spans) {
                    steps[size_t(nearest)] = f;
                } else {
                    steps.push_back(f);
                }
            }
        }
    }
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    const size_t n = steps.size();
    if (n < 2 || steps.front() != 0.0 || steps.back() != 1.0) return nullptr;
    const double sign = own.m_bRev3d ? -1.0 : 1.0;
    const ON_3dPoint first = own.PointAt(td[0]), last = own.PointAt(td[1]);
    const double line = first[fixed];
    // In the trim's own direction.
    std::vector<ON_3dPoint> w(n);
    std::vector<ON_3dVector> before(n), after(n);
    std::vector<double> at(n);
    for (size_t k = 0; k < n; ++k) {
        const double s = steps[k];
        const size_t j = own.m_bRev3d ? n - 1 - k : k;
        at[j] = own.m_bRev3d ? 1.0 - s : s;
        ON_3dPoint uv = own.PointAt(td.ParameterAt(at[j]));
        if (k == 0 || k + 1 == n) uv = (k == 0) != own.m_bRev3d ? first : last;
        uv[fixed] = line;
        uv.z = 0.0;
        ON_3dPoint e;
        ON_3dVector left, right;
        const double t = ed.ParameterAt(s);
        if (!edge.Ev1Der(t, e, left, k == 0 ? 1 : -1) || !edge.Ev1Der(t, e, right, k + 1 == n ? -1 : 1)) {
            return nullptr;
        }
        ON_3dPoint p;
        ON_3dVector su, sv;
        // The foot on the line (Newton steps in its free coordinate), the
        // ends kept where the loop's neighbours meet the trim.
        for (int it = 0; it < 16 && k != 0 && k + 1 != n; ++it) {
            if (!surface.Ev1Der(uv.x, uv.y, p, su, sv)) return nullptr;
            const ON_3dVector along = fixed == 0 ? sv : su;
            const double a = along * along;
            if (!(a > 1e-300)) return nullptr;
            const double step = (along * (e - p)) / a;
            uv[1 - fixed] = std::min(du[1], std::max(du[0], uv[1 - fixed] + step));
            if (std::fabs(step) <= 1e-15 * (1.0 + du.Length())) break;
        }
        if (!surface.Ev1Der(uv.x, uv.y, p, su, sv)) return nullptr;
        const ON_3dVector along = fixed == 0 ? sv : su;
        const double a = along * along;
        if (!(a > 1e-300) || !std::isfinite(uv.x) || !std::isfinite(uv.y)) return nullptr;
        // The slopes per unit of the trim's parameter on either side, in
        // the trim's own direction.
        const double rate = sign * ed.Length() / td.Length();
        ON_3dVector slopeLeft(0.0, 0.0, 0.0), slopeRight(0.0, 0.0, 0.0);
        slopeLeft[1 - fixed] = (along * left) / a * rate;
        slopeRight[1 - fixed] = (along * right) / a * rate;
        w[j] = uv;
        before[j] = own.m_bRev3d ? slopeRight : slopeLeft;
        after[j] = own.m_bRev3d ? slopeLeft : slopeRight;
    }
    // Along the line one way, as the old trim.
    const double way = last[1 - fixed] - first[1 - fixed];
    for (size_t k = 1; k < n; ++k) {
        if (!((w[k][1 - fixed] - w[k - 1][1 - fixed]) * way > 0.0)) return nullptr;
    }
    return HermiteWithSides(w, before, after, at, td, 2);
}

}  // namespace

// Two steps of an edge's walk this close (as fractions of it) are one:
// an even step and a span's point computed apart differ by their rounding.
constexpr double kSameFraction = 1e-9;

double WidestSeam(const ON_Brep& brep, ON_3dPoint& where, double enough, const std::vector<char>* only,
                  const std::vector<SeamExcuse>* excused, const std::vector<double>* evenSteps) {
    double widest = 0.0;
    const int steps = kSeamSteps;
    std::vector<const ON_BrepTrim*> trims;
    std::vector<double> at, fractions, knots;
    // Per sorted fraction: the even step it is, or -1 for a span's point.
    std::vector<std::pair<double, int>> tagged;
    std::vector<int> peaks;
    for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = brep.m_E[ei];
        if (edge.m_ti.Count() < 2) continue;
        if (only != nullptr && !(size_t(ei) < only->size() && (*only)[size_t(ei)])) continue;
        const ON_Interval ed = edge.Domain();
        trims.clear();
        for (int i = 0; i < edge.m_ti.Count(); ++i) {
            const int ti = edge.m_ti[i];
            if (ti < 0 || ti >= brep.m_T.Count()) continue;
            const ON_BrepTrim& trim = brep.m_T[ti];
            if (trim.SurfaceOf() == nullptr || trim.TrimCurveOf() == nullptr) continue;
            trims.push_back(&trim);
        }
        if (trims.empty()) continue;
        // The largest distance at fraction s of the edge, `e` the edge's
        // point there.
        const SeamPoints seam(edge, trims);
        std::vector<ON_3dPoint> points(trims.size());
        std::vector<double> squares;
        auto apartFrom = [&](double s, const ON_3dPoint& e) {
            for (size_t i = 0; i < trims.size(); ++i) points[i] = seam.Face(i, s);
            // The plain squares first, in the order of the exact walk
            // below: where all are finite, only the distances that may be
            // the largest are taken exactly (the same largest).
            squares.clear();
            for (size_t i = 0; i < trims.size(); ++i) {
                squares.push_back(PlainSquare(points[i], e));
                for (size_t j = 0; j < i; ++j) squares.push_back(PlainSquare(points[i], points[j]));
            }
            size_t farthest = 0;
            bool finite = true;
            for (size_t k = 0; k < squares.size(); ++k) {
                finite = finite && std::isfinite(squares[k]);
                if (squares[k] > squares[farthest]) farthest = k;
            }
            double d = 0.0;
            // The pairs in that order: (i, the edge), then (i, j) for j < i.
            auto each = [&](auto&& visit) {
                size_t k = 0;
                for (size_t i = 0; i < trims.size(); ++i) {
                    visit(k++, points[i], e);
                    for (size_t j = 0; j < i; ++j) visit(k++, points[i], points[j]);
                }
            };
            if (finite && !squares.empty()) {
                // The farthest pair's distance, then the others' not surely
                // nearer than it.
                each([&](size_t k, const ON_3dPoint& p, const ON_3dPoint& q) {
                    if (k == farthest) d = PointsApart(p, q);
                });
                each([&](size_t k, const ON_3dPoint& p, const ON_3dPoint& q) {
                    if (k != farthest && !SurelyBelow(squares[k], d)) d = std::max(d, PointsApart(p, q));
                });
                return d;
            }
            for (size_t i = 0; i < trims.size(); ++i) {
                d = std::max(d, PointsApart(points[i], e));
                for (size_t j = 0; j < i; ++j) d = std::max(d, PointsApart(points[i], points[j]));
            }
            return d == d ? d : HUGE_VAL;
        };
        auto apartAt = [&](double s) { return apartFrom(s, seam.Edge(s)); };
        // The edge's point is needed only where some place may pass the
        // distance; `e`, where given, is that point already taken.
        auto isExcused = [&](double d, double s, const ON_3dPoint* e = nullptr) {
            if (excused == nullptr || excused->empty()) return false;
            bool within = false;
            for (const SeamExcuse& x : *excused) within = within || d <= x.reach;
            if (!within) return false;
            const ON_3dPoint p = e != nullptr ? *e : seam.Edge(s);
            for (const SeamExcuse& x : *excused) {
                if (d <= x.reach && PointsApart(p, x.at) <= 3.0 * x.reach) return true;
            }
            return false;
        };
        auto widen = [&](double d, double s) {
            widest = d;
            where = edge.PointAt(ed.ParameterAt(s));
        };
        auto take = [&](double d, double s) {
            if (!(d > widest) || isExcused(d, s)) return;
            widen(d, s);
        };
        // The steps: even ones, and four in each span of the edge's curve
        // and of each trim, the first at its knot (a fit may swing off
        // within a span far shorter than a step, next to its end; and where
        // one curve turns its pace at a knot while another runs on
        // smoothly, the faces part most at that knot, in a spike far
        // narrower than the steps).
        tagged.clear();
        for (int k = 0; k <= steps; ++k) tagged.emplace_back(double(k) / steps, k);
        // Each curve's points come in order (against it for a reversed
        // trim, turned round here): the runs are merged, to the order a
        // sort gives (the pairs are ordered wholly, so that order is one),
        // and sorted where a run is out of order after all.
        bool inOrder = true;
        auto spansOf = [&](const ON_Curve& curve, bool reversed) {
            const int count = curve.SpanCount();
            const ON_Interval d = curve.Domain();
            if (count < 1 || count > 4096 || !(d.Length() > 0.0)) return;
            knots.resize(size_t(count) + 1);
            if (!curve.GetSpanVector(knots.data())) return;
            const size_t first = tagged.size();
            for (int i = 0; i < count; ++i) {
                const double a = knots[size_t(i)], b = knots[size_t(i) + 1];
                for (int m = 0; m < 4; ++m) {
                    const double f = d.NormalizedParameterAt(a + (b - a) * m / 4.0);
                    if (f > 0.0 && f < 1.0) tagged.emplace_back(reversed ? 1.0 - f : f, -1);
                }
            }
            if (reversed) std::reverse(tagged.begin() + std::ptrdiff_t(first), tagged.end());
            inOrder = inOrder && std::is_sorted(tagged.begin() + std::ptrdiff_t(first), tagged.end());
            if (inOrder) {
                std::inplace_merge(tagged.begin(), tagged.begin() + std::ptrdiff_t(first), tagged.end());
            }
        };
        spansOf(edge, false);
        for (const ON_BrepTrim* trim : trims) spansOf(*trim, trim->m_bRev3d);
        if (!inOrder) std::sort(tagged.begin(), tagged.end());
        fractions.resize(tagged.size());
        for (size_t k = 0; k < tagged.size(); ++k) fractions[k] = tagged[k].first;
        const bool known = evenSteps != nullptr && evenSteps->size() == size_t(steps) + 1;
        const int n = static_cast<int>(fractions.size()) - 1;
        at.resize(fractions.size());
        double highest = 0.0;
        for (int k = 0; k <= n; ++k) {
            const int step = tagged[size_t(k)].second;
            const double s = fractions[size_t(k)];
            double& d = at[size_t(k)];
            // An excused point takes no part, not even in choosing the
            // peaks to refine.
            if (known && step >= 0) {
                d = (*evenSteps)[size_t(step)];
                if (isExcused(d, s)) d = 0.0;
            } else {
                const ON_3dPoint e = seam.Edge(s);
                d = apartFrom(s, e);
                if (isExcused(d, s, &e)) d = 0.0;
            }
            // Not excused (an excused one is nil now, and widens nothing).
            if (d > widest) widen(d, s);
            highest = std::max(highest, d);
        }
        // The highest peaks between their neighbours (at most eight, of at
        // least half the highest step and a hundredth of `enough`).
        // Steps at one fraction (an even step and a span's point, of the
        // edge or a trim, the same to the rounding of their arithmetic)
        // count as one, the first of them standing for all.
        peaks.clear();
        for (int k = 0; k <= n; ++k) {
            if (k > 0 && !(fractions[size_t(k)] - fractions[size_t(k - 1)] > kSameFraction)) continue;
            int last = k;
            double d = at[size_t(k)];
            while (last < n && !(fractions[size_t(last + 1)] - fractions[size_t(k)] > kSameFraction)) {
                d = std::max(d, at[size_t(++last)]);
            }
            if (!(d < HUGE_VAL) || !(d >= 0.01 * enough) || !(d >= 0.5 * highest)) continue;
            if ((k > 0 && at[size_t(k - 1)] > d) || (last < n && at[size_t(last + 1)] > d)) continue;
            peaks.push_back(k);
        }
        std::sort(peaks.begin(), peaks.end(), [&](int a, int b) { return at[size_t(a)] > at[size_t(b)]; });
        if (peaks.size() > 8) peaks.resize(8);
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        for (const int k : peaks) {
            if (widest > enough) break;
            // The bracket runs to the nearest steps at other fractions: an
            // even step and a span's point (of the edge or a trim) often
            // fall at one fraction, and a bracket between two of them would
            // hold no room to refine in.
            int below = k, above = k;
            while (below > 0 && !(fractions[size_t(k)] - fractions[size_t(below - 1)] > kSameFraction)) --below;
            while (above < n && !(fractions[size_t(above + 1)] - fractions[size_t(k)] > kSameFraction)) ++above;
            double lo = fractions[size_t(std::max(0, below - 1))], hi = fractions[size_t(std::min(n, above + 1))];
            double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
            double f1 = apartAt(x1), f2 = apartAt(x2);
            for (int it = 0; it < 40 && hi - lo > 1e-12; ++it) {
                if (f1 > f2) {
                    hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = apartAt(x1);
                } else {
                    lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = apartAt(x2);
                }
            }
            take(f1, x1);
            take(f2, x2);
        }
        if (widest > enough) break;
    }
    return widest;
}

ON_NurbsCurve* HermiteWithSlopes(const std::vector<ON_3dPoint>& w, const std::vector<ON_3dVector>& slope,
                                 const ON_Interval& domain, int dimension) {
    const int spans = static_cast<int>(w.size()) - 1;
    if (spans < 1 || slope.size() != w.size()) return nullptr;
    const double h = domain.Length() / spans;
    auto* curve = new ON_NurbsCurve(dimension, false, 4, 2 * spans + 2);
    auto set = [&](int index, ON_3dPoint p) {
        if (dimension == 2) p.z = 0.0;
        curve->SetCV(index, p);
    };
    set(0, w[0]);
    set(1, w[0] + slope[0] * (h / 3.0));
    for (int k = 1; k < spans; ++k) {
        set(2 * k, w[size_t(k)] - slope[size_t(k)] * (h / 3.0));
        set(2 * k + 1, w[size_t(k)] + slope[size_t(k)] * (h / 3.0));
    }
    set(2 * spans, w[size_t(spans)] - slope[size_t(spans)] * (h / 3.0));
    set(2 * spans + 1, w[size_t(spans)]);
    int knot = 0;
    for (int k = 0; k <= spans; ++k) {
        const int times = k == 0 || k == spans ? 3 : 2;
        for (int m = 0; m < times; ++m) curve->SetKnot(knot++, domain.ParameterAt(double(k) / spans));
    }
    return curve;
}

std::vector<char> FilletFacesOf(const ON_Brep& joined, const ON_Brep& fillet) {
    std::vector<std::vector<ON_3dPoint>> prints;
    for (int fi = 0; fi < fillet.m_F.Count(); ++fi) {
        if (const ON_Surface* s = fillet.m_F[fi].SurfaceOf()) prints.push_back(SurfacePrint(*s));
    }
    // A print matches only where its first point lies within the query's
    // reach (SamePrint's) of the query's first point.
    KeyedItems byFirst;
    for (size_t j = 0; j < prints.size(); ++j) byFirst.Add(prints[j][0].x, j);
    byFirst.Ready();
    std::vector<char> own(size_t(joined.m_F.Count()), 0);
    for (int fi = 0; fi < joined.m_F.Count(); ++fi) {
        const ON_Surface* s = joined.m_F[fi].SurfaceOf();
        if (s == nullptr) continue;
        const std::vector<ON_3dPoint> print = SurfacePrint(*s);
        const ON_3dPoint& a = print[0];
        const double reach = 1e-9 * (1.0 + std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z));
        if (byFirst.Any(a.x, reach, [&](size_t j) { return SamePrint(print, prints[j]); })) own[size_t(fi)] = 1;
    }
    return own;
}

std::vector<char> ContactAndCutEdges(const ON_Brep& joined, const std::vector<char>& filletFaces,
                                     const std::vector<const ON_Brep*>& supports, bool contacts) {
    // The supports' own shared edges: their ends and middle.
    std::vector<std::vector<ON_3dPoint>> given;
    for (const ON_Brep* brep : supports) {
        if (brep == nullptr) continue;
        for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
            const ON_BrepEdge& edge = brep->m_E[ei];
            if (edge.m_ti.Count() < 2) continue;
            given.push_back({edge.PointAtStart(), edge.PointAt(edge.Domain().Mid()), edge.PointAtEnd()});
        }
    }
    // An edge matches only where its middle lies within the largest reach
    // of any given edge's middle.
    KeyedItems byMiddle;
    double reach = 0.0;
    for (size_t j = 0; j < given.size(); ++j) {
        const ON_3dPoint& m = given[j][1];
        byMiddle.Add(m.x, j);
        reach = std::max(reach, 1e-9 * (1.0 + std::fabs(m.x) + std::fabs(m.y) + std::fabs(m.z)));
    }
    byMiddle.Ready();
    std::vector<char> made(size_t(joined.m_E.Count()), 0);
    for (int ei = 0; ei < joined.m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = joined.m_E[ei];
        if (edge.m_ti.Count() < 2) continue;
        bool onSupport = false, onFillet = false, betweenFaces = false;
        int first = -1;
        for (int i = 0; i < edge.m_ti.Count(); ++i) {
            const int ti = edge.m_ti[i];
            if (ti < 0 || ti >= joined.m_T.Count()) continue;
            const int fi = FaceOfTrim(joined, joined.m_T[ti]);
            if (fi < 0) continue;
            if (first < 0) first = fi;
            betweenFaces = betweenFaces || fi != first;
            const bool own = size_t(fi) < filletFaces.size() && filletFaces[size_t(fi)];
            onSupport = onSupport || !own;
            onFillet = onFillet || own;
        }
        // A closed face's own seam is no seam between faces.
        if (!onSupport || !betweenFaces || onFillet != contacts) continue;
        const std::vector<ON_3dPoint> here = {edge.PointAtStart(), edge.PointAt(edge.Domain().Mid()),
                                              edge.PointAtEnd()};
        const bool unchanged = byMiddle.Any(here[1].x, reach, [&](size_t j) {
            const std::vector<ON_3dPoint>& g = given[j];
            const double scale = 1e-9 * (1.0 + std::fabs(g[1].x) + std::fabs(g[1].y) + std::fabs(g[1].z));
            const bool along = here[0].DistanceTo(g[0]) <= scale && here[2].DistanceTo(g[2]) <= scale;
            const bool against = here[0].DistanceTo(g[2]) <= scale && here[2].DistanceTo(g[0]) <= scale;
            return (along || against) && here[1].DistanceTo(g[1]) <= scale;
        });
        // A contact is one wherever it runs: one laid along a join of the
        // support's faces as it came in (the contact a hair beside that
        // join, the sliver between them dropped) is measured too.
        made[size_t(ei)] = unchanged && !contacts ? 0 : 1;
    }
    return made;
}

bool TrimAlongRail(const ON_BrepTrim& trim, bool along[2]) {
    constexpr int kSamples = 16;
    constexpr double kShare = 0.01;
    const ON_Surface* surface = trim.SurfaceOf();
    if (surface == nullptr || trim.TrimCurveOf() == nullptr) return false;
    const ON_Interval dv = surface->Domain(1), td = trim.Domain();
    if (!(dv.Length() > 0.0) || !(td.Length() > 0.0)) return false;
    along[0] = along[1] = true;
    for (int k = 0; k <= kSamples && (along[0] || along[1]); ++k) {
        const double v = trim.PointAt(td.ParameterAt(double(k) / kSamples)).y;
        along[0] = along[0] && std::fabs(v - dv[0]) <= kShare * dv.Length();
        along[1] = along[1] && std::fabs(v - dv[1]) <= kShare * dv.Length();
    }
    return true;
}

std::vector<char> RailContactEdges(const ON_Brep& joined, const std::vector<char>& filletFaces,
                                   const std::vector<char>& contacts, const std::vector<const ON_Brep*>& first,
                                   const std::vector<const ON_Brep*>& second, double reach) {
    // The support faces of each side, by their surfaces.
    std::vector<char> sides[2];
    for (int side = 0; side < 2; ++side) {
        sides[side].assign(size_t(joined.m_F.Count()), 0);
        for (const ON_Brep* brep : side == 0 ? first : second) {
            if (brep == nullptr) continue;
            const std::vector<char> of = FilletFacesOf(joined, *brep);
            for (size_t fi = 0; fi < of.size() && fi < sides[side].size(); ++fi) sides[side][fi] |= of[fi];
        }
    }
    std::vector<char> rails(size_t(joined.m_E.Count()), 0);
    for (int ei = 0; ei < joined.m_E.Count() && size_t(ei) < contacts.size(); ++ei) {
        if (!contacts[size_t(ei)]) continue;
        const ON_BrepEdge& edge = joined.m_E[ei];
        if (edge.m_ti.Count() != 2) continue;
        int own = -1, supportFace = -1;
        for (int i = 0; i < 2; ++i) {
            const int ti = edge.m_ti[i];
            if (ti < 0 || ti >= joined.m_T.Count()) continue;
            const int fi = FaceOfTrim(joined, joined.m_T[ti]);
            if (fi < 0 || size_t(fi) >= filletFaces.size()) continue;
            if (filletFaces[size_t(fi)]) {
                own = ti;
            } else {
                supportFace = fi;
            }
        }
        if (own < 0 || supportFace < 0) continue;
        const ON_BrepTrim& trim = joined.m_T[own];
        bool along[2] = {false, false};
        if (!TrimAlongRail(trim, along) || (!along[0] && !along[1])) continue;
        // Along a support's own edge all the way: rolling over it.
        const auto onGivenEdge = [&](const ON_3dPoint& p) {
            for (const std::vector<const ON_Brep*>* side : {&first, &second}) {
                for (const ON_Brep* brep : *side) {
                    if (brep == nullptr) continue;
                    for (int gi = 0; gi < brep->m_E.Count(); ++gi) {
                        const ON_BrepEdge& given = brep->m_E[gi];
                        ON_BoundingBox box = given.BoundingBox();
                        box.m_min -= ON_3dVector(reach, reach, reach);
                        box.m_max += ON_3dVector(reach, reach, reach);
                        if (!box.IsPointIn(p)) continue;
                        double t = 0.0;
                        if (given.GetClosestPoint(p, &t) && given.PointAt(t).DistanceTo(p) <= reach) return true;
                    }
                }
            }
            return false;
        };
        const ON_Interval ed = edge.Domain();
        bool rolling = true;
        for (int k = 0; k <= 8 && rolling; ++k) rolling = onGivenEdge(edge.PointAt(ed.ParameterAt(k / 8.0)));
        if (rolling) continue;
        const bool ofFirst = sides[0][size_t(supportFace)] != 0, ofSecond = sides[1][size_t(supportFace)] != 0;
        rails[size_t(ei)] = ofFirst == ofSecond ? 3 : ofFirst ? 1 : 2;
    }
    return rails;
}

void ContactsLaidOnTheFillet(ON_Brep& joined, const std::vector<char>& filletFaces, const std::vector<char>& edges,
                             double outOfStep, double well, std::vector<std::vector<double>>* measured) {
    if (measured != nullptr) measured->assign(size_t(joined.m_E.Count()), {});
    std::vector<double> each;
    for (int ei = 0; ei < joined.m_E.Count() && size_t(ei) < edges.size(); ++ei) {
        if (!edges[size_t(ei)]) continue;
        ON_BrepEdge& edge = joined.m_E[ei];
        if (edge.m_ti.Count() != 2) continue;
        const int t0 = edge.m_ti[0], t1 = edge.m_ti[1];
        if (t0 < 0 || t1 < 0 || t0 >= joined.m_T.Count() || t1 >= joined.m_T.Count()) continue;
        const int f0 = FaceOfTrim(joined, joined.m_T[t0]), f1 = FaceOfTrim(joined, joined.m_T[t1]);
        if (f0 < 0 || f1 < 0 || size_t(f0) >= filletFaces.size() || size_t(f1) >= filletFaces.size()) continue;
        // One fillet face and one support face.
        if (filletFaces[size_t(f0)] == filletFaces[size_t(f1)]) continue;
        const ON_BrepTrim& own = joined.m_T[filletFaces[size_t(f0)] ? t0 : t1];
        ON_BrepTrim& cut = joined.m_T[filletFaces[size_t(f0)] ? t1 : t0];
        const ON_Surface *fillet = own.SurfaceOf(), *support = cut.SurfaceOf();
        const ON_Curve *ownCurve = own.TrimCurveOf(), *cutCurve = cut.TrimCurveOf();
        if (fillet == nullptr || support == nullptr || ownCurve == nullptr || cutCurve == nullptr) continue;
        const ON_Interval ed = edge.Domain(), dOwn = own.Domain(), dCut = cut.Domain();
        if (!(ed.Length() > 0.0) || !(dOwn.Length() > 0.0) || !(dCut.Length() > 0.0)) continue;
        // Whether an end of the edge lies on the fillet face's pole (a
        // singular trim of its loop at the edge's vertex): where the
        // fillet's section closes to a point there.
        bool poleAt[2] = {false, false};
        if (own.m_li >= 0 && own.m_li < joined.m_L.Count()) {
            const ON_BrepLoop& loop = joined.m_L[own.m_li];
            for (int i = 0; i < loop.m_ti.Count(); ++i) {
                const int ti = loop.m_ti[i];
                if (ti < 0 || ti >= joined.m_T.Count() || joined.m_T[ti].m_type != ON_BrepTrim::singular) continue;
                for (int e = 0; e < 2; ++e) poleAt[e] = poleAt[e] || joined.m_T[ti].m_vi[0] == edge.m_vi[e];
            }
        }
        double before = SeamApart(edge, ed, own, own, cut, cut, kSeamSteps, &each);
        if (!(before < 1e299)) continue;
        // Beside a pole the support's trim may turn its pace between two
        // even steps, where the rail curls into the point the section
        // closes to (0.0098 apart 0.0017 of the edge from its end, 0.0014
        // at 0.0085 from it, the even steps reading 0.00011): the seam of
        // such an edge is taken as the result's own measure takes it (the
        // spans' points and the peaks refined too), so that its re-lay is
        // not given up as out of reach of a seam it never saw.
        if (poleAt[0] || poleAt[1]) {
            std::vector<char> one(size_t(joined.m_E.Count()), 0);
            one[size_t(ei)] = 1;
            ON_3dPoint at;
            before = std::max(before, WidestSeam(joined, at, HUGE_VAL, &one, nullptr, &each));
            if (!(before < 1e299)) continue;
        }
        // The edge's figures at the even steps stand while it is left as it
        // is; a new curve below drops them.
        if (measured != nullptr) (*measured)[size_t(ei)] = each;
        if (!(before > outOfStep)) continue;
        // The fillet's boundary point at fraction s of the edge and its
        // derivative per unit of the edge's parameter.
        auto boundaryAt = [&](double s, ON_3dPoint& p, ON_3dVector& d) {
            ON_3dPoint uv;
            ON_3dVector duv;
            if (!own.Ev1Der(dOwn.ParameterAt(own.m_bRev3d ? 1.0 - s : s), uv, duv)) return false;
            ON_3dVector su, sv;
            if (!fillet->Ev1Der(uv.x, uv.y, p, su, sv)) return false;
            const double rate = (own.m_bRev3d ? -1.0 : 1.0) * dOwn.Length() / ed.Length();
            d = (su * duv.x + sv * duv.y) * rate;
            return std::isfinite(p.x) && std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z);
        };
        ON_NurbsCurve *bestEdge = nullptr, *bestCut = nullptr;
        double after = HUGE_VAL;
        int bestSpans = 0;
        // The new edge through the fillet's boundary points at the edge's
        // fractions `at` (from 0 to 1, increasing) and the support's trim
        // through their feet; `floor` how far the fillet's boundary lies from
        // the support there. Even fractions give even cubic spans.
        auto layAt = [&](const std::vector<double>& at, bool even, double& floor, ON_NurbsCurve*& ce,
                         ON_NurbsCurve*& cc) {
            const int spans = static_cast<int>(at.size()) - 1;
            std::vector<ON_3dPoint> x(size_t(spans) + 1), w(size_t(spans) + 1);
            std::vector<ON_3dVector> xs(size_t(spans) + 1), ws(size_t(spans) + 1);
            floor = 0.0;
            bool ok = true;
            for (int k = 0; k <= spans && ok; ++k) {
                const double s = at[size_t(k)];
                ON_3dPoint p;
                ON_3dVector d;
                ok = boundaryAt(s, p, d);
                // The ends stay on the edge's vertices, the support's trim
                // on its loop's neighbours. The feet are searched from the
                // trim before, or from the spans of the last round.
                ON_3dPoint uv = bestCut != nullptr && k != 0 && k != spans
                                    ? bestCut->PointAt(dCut.ParameterAt(cut.m_bRev3d ? 1.0 - s : s))
                                    : TrimAt(cut, s);
                uv.z = 0.0;
                if (ok && (k == 0 || k == spans)) {
                    p = edge.PointAt(ed.ParameterAt(s));
                } else if (ok) {
                    ok = Foot(*support, p, uv);
                }
                // The edge's tangent in the support's parameters, per unit
                // of the trim's own parameter (least squares on the tangent
                // plane).
                ON_3dPoint q;
                ON_3dVector su, sv;
                if (ok) ok = support->Ev1Der(uv.x, uv.y, q, su, sv);
                if (ok && k != 0 && k != spans) floor = std::max(floor, q.DistanceTo(p));
                if (ok) {
                    const ON_3dVector along = d * ((cut.m_bRev3d ? -1.0 : 1.0) * ed.Length() / dCut.Length());
                    const double a11 = su * su, a12 = su * sv, a22 = sv * sv, b1 = su * along, b2 = sv * along;
                    const double det = a11 * a22 - a12 * a12;
                    ok = std::fabs(det) > 1e-300;
                    const size_t j = size_t(cut.m_bRev3d ? spans - k : k);
                    w[j] = uv;
                    ws[j] = ok ? ON_3dVector((a22 * b1 - a12 * b2) / det, (a11 * b2 - a12 * b1) / det, 0.0)
                               : ON_3dVector(0.0, 0.0, 0.0);
                    ok = ok && std::isfinite(ws[j].x) && std::isfinite(ws[j].y);
                }
                x[size_t(k)] = p;
                xs[size_t(k)] = d;
            }
            ce = cc = nullptr;
            if (!ok) return false;
            if (even) {
                ce = HermiteWithSlopes(x, xs, ed, 3);
                cc = HermiteWithSlopes(w, ws, dCut, 2);
            } else {
                // The support's trim runs its own way along the edge.
                std::vector<double> atCut(at.size());
                for (size_t j = 0; j < at.size(); ++j) atCut[j] = cut.m_bRev3d ? 1.0 - at[at.size() - 1 - j] : at[j];
                ce = HermiteWithSides(x, xs, xs, at, ed, 3);
                cc = HermiteWithSides(w, ws, ws, atCut, dCut, 2);
            }
            return true;
        };
        for (int spans = 16; spans <= 512; spans *= 2) {
            std::vector<double> at(size_t(spans) + 1);
            for (int k = 0; k <= spans; ++k) at[size_t(k)] = double(k) / spans;
            double floor = 0.0;
            ON_NurbsCurve *ce = nullptr, *cc = nullptr;
            if (!layAt(at, true, floor, ce, cc)) break;
            const int samples = std::max(256, 4 * spans);
            const double found =
                ce != nullptr && cc != nullptr ? SeamApart(*ce, ed, own, own, cut, *cc, samples) : HUGE_VAL;
            const bool better = found < after;
            if (better) {
                delete bestEdge;
                delete bestCut;
                bestEdge = ce, bestCut = cc, bestSpans = spans;
            } else {
                delete ce;
                delete cc;
            }
            // Doubling again only while it still gains and the seam is more
            // than how far the faces' surfaces lie apart at the steps. Where
            // the faces' surfaces lie about as far apart as the seam already
            // is (most contacts of a fit within its tolerance), no spans
            // bring them nearer: given up. Coarse spans may run off a
            // contact that turns sharply between their steps (the spans
            // missing it by more than the seam was): they are doubled on
            // while they gain.
            const bool hopeless = !(1.1 * floor + 0.1 * outOfStep < (before > well ? before : 0.5 * before));
            const bool settled = !(found < 0.5 * after) || found <= outOfStep ||
                                 found <= 1.1 * floor + 0.1 * outOfStep || hopeless;
            if (better) after = found;
            if (settled) break;
        }
        // Where the fillet's section closes to a point at an end of the edge
        // (two supports touching there) its rail may curl in the last
        // hundredth of its length (7 degrees within 0.002 of the pole on a
        // span of 0.07), and an even span through that end, its slope the
        // rail's at the very end, bulges off the rail by more than the
        // tolerance, however many even spans there are. The edge is laid
        // once more through the even steps and steps halving towards
        // such an end, kept where it comes nearer.
        // Only an end on the fillet face's pole (a singular trim of its loop
        // at the edge's vertex) is so (`poleAt`, found above).
        if (bestEdge != nullptr && after > outOfStep && bestSpans > 1 && (poleAt[0] || poleAt[1])) {
            const int halvings = 10;
            std::vector<double> at;
            for (int k = 0; k <= bestSpans; ++k) {
                const double s = double(k) / bestSpans;
                if (k == 1 && poleAt[0]) {
                    for (int m = halvings; m >= 1; --m) at.push_back(std::ldexp(1.0 / bestSpans, -m));
                }
                if (k == bestSpans && poleAt[1]) {
                    for (int m = 1; m <= halvings; ++m) at.push_back(1.0 - std::ldexp(1.0 / bestSpans, -m));
                }
                at.push_back(s);
            }
            double floor = 0.0;
            ON_NurbsCurve *ce = nullptr, *cc = nullptr;
            if (layAt(at, false, floor, ce, cc) && ce != nullptr && cc != nullptr) {
                const double found =
                    SeamApart(*ce, ed, own, own, cut, *cc, std::max(256, 4 * bestSpans), nullptr, &at);
                if (found < after) {
                    delete bestEdge;
                    delete bestCut;
                    bestEdge = ce, bestCut = cc, after = found;
                    ce = cc = nullptr;
                }
            }
            delete ce;
            delete cc;
        }
        // Kept where they halve the seam, or bring one beyond `well` nearer.
        const bool gains = after < 0.5 * before || (before > well && after < before);
        if (bestEdge == nullptr || !gains) {
            delete bestEdge;
            delete bestCut;
            // The support's trim and the edge may follow the contact
            // together while the fillet's own trim, along an iso-line of
            // its surface, runs beside them at a pace of its own (the
            // support's trim turning its pace at a knot, the fillet's
            // smoothing that turn over a stretch), and laying the edge on
            // the fillet may not follow the fillet's boundary closely
            // enough (where its section closes to a point). The own trim
            // is then laid again along its line at the edge's pace, with
            // a step at each knot of the edge; only where the seam is
            // wider than `well` (a seam within it needs no more).
            if (!(before > well)) continue;
            const int fixed = IsoCoordinate(own);
            if (fixed < 0) continue;
            ON_NurbsCurve* paced = nullptr;
            double pacedApart = HUGE_VAL, pacedBefore = before;
            std::vector<double> steps;
            for (int spans = 16; spans <= 512 && !(pacedApart <= 0.25 * outOfStep); spans *= 2) {
                ON_NurbsCurve* curve = OwnTrimPacedToItsEdge(edge, own, *fillet, fixed, spans, steps);
                if (curve == nullptr) break;
                const int samples = std::max(256, 4 * spans);
                const double found = SeamApart(edge, ed, own, *curve, cut, cut, samples, nullptr, &steps);
                const bool stalled = !(found < 0.5 * pacedApart);
                if (found < pacedApart) {
                    delete paced;
                    paced = curve;
                    pacedApart = found;
                    // The old trim at the same points: the even steps alone
                    // may miss where it turned aside.
                    pacedBefore = std::max(before, SeamApart(edge, ed, own, own, cut, cut, samples, nullptr, &steps));
                } else {
                    delete curve;
                }
                if (stalled) break;
            }
            const bool pacedGains =
                pacedApart < 0.5 * pacedBefore || (pacedBefore > well && pacedApart < pacedBefore);
            if (paced == nullptr || !pacedGains) {
                delete paced;
                continue;
            }
            const int index = joined.AddTrimCurve(paced);
            if (index < 0) continue;
            if (measured != nullptr) (*measured)[size_t(ei)].clear();
            TrimTakesCurve(joined.m_T[filletFaces[size_t(f0)] ? t0 : t1], paced, index);
            edge.m_tolerance = pacedApart;
            continue;
        }
        if (measured != nullptr) (*measured)[size_t(ei)].clear();
        const int ce = joined.AddEdgeCurve(bestEdge), cc = joined.AddTrimCurve(bestCut);
        if (ce < 0 || cc < 0) continue;
        edge.m_c3i = ce;
        edge.SetProxyCurve(bestEdge);
        edge.m_tolerance = after;
        TrimTakesCurve(cut, bestCut, cc);
        cut.m_iso = ON_BrepTrim::not_iso;
    }
}

void TrimTakesCurve(ON_BrepTrim& trim, ON_NurbsCurve* curve, int index) {
    trim.m_c2i = index;
    trim.SetProxyCurve(curve);
    ON_BoundingBox box;
    curve->GetBoundingBox(box);
    trim.m_pbox = ON_BoundingBox(ON_3dPoint(box.m_min.x, box.m_min.y, 0.0), ON_3dPoint(box.m_max.x, box.m_max.y, 0.0));
}

}  // namespace fillet_contact
