// Stands in for the host SDK: implementation of opennurbs_polycurve.h.
#include "platform/host/geometry/opennurbs_polycurve.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/zh_curve_common.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Joins owned curves into one curve by keeping a list of breaks, one more than there are segments.
// A query on the whole curve finds the segment for a parameter, maps the parameter into that
// segment's own domain, asks the segment, and maps the answer back. Changing the curve's domain
// therefore touches only the breaks. Most queries check validity first, because the mapping
// dereferences segments and divides by break differences without checks of its own.
ON_OBJECT_IMPLEMENT(ON_PolyCurve, ON_Curve)

ON_PolyCurve::ON_PolyCurve(int capacity) : m_segment(capacity), m_t(capacity + 1) {}

ON_PolyCurve::ON_PolyCurve(const ON_PolyCurve& src) : ON_Curve(src)
{
    *this = src;
}

ON_PolyCurve& ON_PolyCurve::operator=(const ON_PolyCurve& src)
{
    // Needed because Destroy would otherwise delete the very segments about to be copied.
    if (this == &src) return *this;
    Destroy();
    // Each segment is duplicated, as both chains delete what they hold. A null slot stays null so
    // that indices still match the breaks.
    for (int i = 0; i < src.m_segment.Count(); ++i)
        m_segment.Append(src.m_segment[i] ? src.m_segment[i]->Duplicate() : nullptr);
    m_t = src.m_t;
    return *this;
}

ON_PolyCurve::~ON_PolyCurve() { Destroy(); }

void ON_PolyCurve::Destroy()
{
    for (int i = 0; i < m_segment.Count(); ++i) delete m_segment[i];
    m_segment.Empty();
    m_t.Empty();
}

// On false the chain has not taken c, and the caller still owns it. The segment's own start
// parameter matters only for the first one: domains [2, 5] then [0, 4] give the breaks 2, 5, 9.
bool ON_PolyCurve::Append(ON_Curve* c)
{
    if (!c) return false;
    const ON_Interval d = c->Domain();
    if (!d.IsIncreasing()) return false;
    if (m_t.Count() == 0) {
        m_t.Append(d[0]);
        m_t.Append(d[1]);
    } else {
        m_t.Append(m_t[m_t.Count() - 1] + d.Length());
    }
    m_segment.Append(c);
    return true;
}

ON_Curve* ON_PolyCurve::SegmentCurve(int i) const
{
    return i >= 0 && i < m_segment.Count() ? m_segment[i] : nullptr;
}

ON_Interval ON_PolyCurve::SegmentDomain(int i) const
{
    if (i < 0 || i + 1 >= m_t.Count()) return ON_Interval();
    return ON_Interval(m_t[i], m_t[i + 1]);
}

bool ON_PolyCurve::HasGapAt(int i, double tolerance) const
{
    const ON_Curve* a = SegmentCurve(i);
    const ON_Curve* b = SegmentCurve(i + 1);
    if (!a || !b) return false;
    const ON_3dPoint end = a->PointAtEnd();
    const ON_3dPoint start = b->PointAtStart();
    const double d = end.DistanceTo(start);
    if (tolerance > 0.0) return d > tolerance;
    // Written as a negated equality so that a distance that is not a number counts as a gap.
    return !(d == 0.0);
}

bool ON_PolyCurve::HasGap(double tolerance) const
{
    for (int i = 0; i + 1 < m_segment.Count(); ++i)
        if (HasGapAt(i, tolerance)) return true;
    return false;
}

bool ON_PolyCurve::IsValid(ON_TextLog* text_log) const
{
    // The count test comes first, since the loop reads m_t[i + 1]. Strictly increasing breaks keep
    // the divisions in ToSegment, FromSegment and Evaluate away from zero.
    bool ok = m_segment.Count() > 0 && m_t.Count() == m_segment.Count() + 1;
    for (int i = 0; ok && i < m_segment.Count(); ++i)
        ok = m_segment[i] && m_segment[i]->IsValid() && m_t[i] < m_t[i + 1] &&
             m_segment[i]->Dimension() == m_segment[0]->Dimension();
    if (!ok && text_log) text_log->Print("ON_PolyCurve: missing or invalid segments or parameters.\n");
    return ok;
}

int ON_PolyCurve::Dimension() const
{
    return m_segment.Count() > 0 && m_segment[0] ? m_segment[0]->Dimension() : 0;
}

bool ON_PolyCurve::Transform(const ON_Xform& xform)
{
    bool ok = true;
    // ok stands last so that a failure does not stop the remaining segments from being
    // transformed.
    for (int i = 0; i < m_segment.Count(); ++i) ok = m_segment[i] && m_segment[i]->Transform(xform) && ok;
    return ok;
}

ON_Interval ON_PolyCurve::Domain() const
{
    return zh::BreakDomain(m_t);
}

bool ON_PolyCurve::SetDomain(double t0, double t1)
{
    return zh::SetBreakDomain(m_t, t0, t1);
}

bool ON_PolyCurve::ChangeDimension(int d)
{
    bool ok = m_segment.Count() > 0;
    for (int i = 0; i < m_segment.Count(); ++i) ok = m_segment[i] && m_segment[i]->ChangeDimension(d) && ok;
    return ok;
}

int ON_PolyCurve::SpanCount() const
{
    int n = 0;
    for (int i = 0; i < m_segment.Count(); ++i)
        if (m_segment[i]) n += m_segment[i]->SpanCount();
    return n;
}

// knots needs room for SpanCount() + 1 values: one start, then the end of each span.
bool ON_PolyCurve::GetSpanVector(double* knots) const
{
    if (!knots || !IsValid()) return false;
    int k = 0;
    knots[k++] = m_t[0];
    for (int i = 0; i < m_segment.Count(); ++i) {
        const int n = m_segment[i]->SpanCount();
        std::vector<double> sv(static_cast<size_t>(n + 1));
        if (!m_segment[i]->GetSpanVector(sv.data())) return false;
        // Starting at 1 skips the knot shared with the previous segment. The last knot is taken
        // straight from the breaks, so joints carry no rounding.
        for (int j = 1; j <= n; ++j) knots[k++] = j == n ? m_t[i + 1] : FromSegment(i, sv[static_cast<size_t>(j)]);
    }
    return true;
}

int ON_PolyCurve::Degree() const
{
    int d = 0;
    for (int i = 0; i < m_segment.Count(); ++i)
        if (m_segment[i]) d = std::max(d, m_segment[i]->Degree());
    return d;
}

int ON_PolyCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pts, ON_SimpleArray<double>* ts) const
{
    if (pts) pts->Empty();
    if (ts) ts->Empty();
    if (!IsValid()) return 0;
    ON_SimpleArray<ON_3dPoint> all;
    ON_SimpleArray<double> allt;
    for (int i = 0; i < m_segment.Count(); ++i) {
        ON_SimpleArray<ON_3dPoint> sp;
        ON_SimpleArray<double> st;
        if (m_segment[i]->IsPolyline(&sp, &st) < 2) return 0;
        // Later segments skip their first vertex, the joint being represented by the previous
        // segment's last one: segments of 3 and 2 points give 4. The outputs are filled only at
        // the end, so a segment that is no polyline leaves them empty.
        for (int j = (i == 0 ? 0 : 1); j < sp.Count(); ++j) {
            all.Append(sp[j]);
            allt.Append(FromSegment(i, st[j]));
        }
    }
    if (pts) *pts = all;
    if (ts) *ts = allt;
    return all.Count();
}

// Turning the chain takes all three steps: each segment, their order, and the breaks, so that each
// segment keeps the width of its own interval.
bool ON_PolyCurve::Reverse()
{
    if (!IsValid()) return false;
    for (int i = 0; i < m_segment.Count(); ++i) m_segment[i]->Reverse();
    m_segment.Reverse();
    zh::ReverseBreaks(m_t);
    return true;
}

int ON_PolyCurve::SegmentIndex(double t, int side) const
{
    return zh::BreakPiece(m_t, t, side);
}

// i must be a valid segment. The ends are returned exactly, without rounding. With breaks [2, 5]
// and an own domain of [0, 6], t = 3.5 is halfway and gives 3; FromSegment takes 3 back to 3.5.
double ON_PolyCurve::ToSegment(int i, double t) const
{
    const ON_Interval sd = m_segment[i]->Domain();
    if (t == m_t[i]) return sd[0];
    if (t == m_t[i + 1]) return sd[1];
    return sd.ParameterAt((t - m_t[i]) / (m_t[i + 1] - m_t[i]));
}

double ON_PolyCurve::FromSegment(int i, double s) const
{
    const ON_Interval sd = m_segment[i]->Domain();
    if (s == sd[0]) return m_t[i];
    if (s == sd[1]) return m_t[i + 1];
    return m_t[i] + (s - sd[0]) / sd.Length() * (m_t[i + 1] - m_t[i]);
}

bool ON_PolyCurve::Evaluate(double t, int der_count, int v_stride, double* v, int side, int* hint) const
{
    if (!v || der_count < 0 || !std::isfinite(t) || !IsValid()) return false;
    const int i = SegmentIndex(t, side);
    const ON_Curve* c = m_segment[i];
    if (!c->Evaluate(ToSegment(i, t), der_count, v_stride, v, side, hint)) return false;
    // The segment differentiates by its own parameter, so the chain rule brings in the ratio of
    // the two lengths. For an own domain of length 6 over breaks 3 apart, the factor is 2.
    zh::ScaleDerivativeRows(c->Domain().Length() / (m_t[i + 1] - m_t[i]), c->Dimension(), der_count, v_stride, v);
    return true;
}

bool ON_PolyCurve::GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance,
                                   const ON_Interval* sub_domain) const
{
    if (!p.IsValid() || !IsValid()) return false;
    double lo = 0.0, hi = 0.0;
    if (!zh::ClipToSubDomain(Domain(), sub_domain, &lo, &hi)) return false;
    double best = -1.0, best_t = lo;
    for (int i = 0; i < m_segment.Count(); ++i) {
        const double a = std::fmax(m_t[i], lo), b = std::fmin(m_t[i + 1], hi);
        // Equality is let through, so a sub-domain that shrinks to a single parameter still yields
        // a candidate.
        if (!(a <= b)) continue;
        const ON_Interval sub(ToSegment(i, a), ToSegment(i, b));
        double s = 0.0;
        if (!m_segment[i]->GetClosestPoint(p, &s, maximum_distance, &sub)) continue;
        // The clamp keeps rounding in the mapping from pushing the result outside the requested
        // range.
        const double tt = std::fmin(std::fmax(FromSegment(i, s), a), b);
        const double dist = m_segment[i]->PointAt(s).DistanceTo(p);
        // A negative best means nothing found yet. On a tie the earlier segment wins.
        if (best < 0.0 || dist < best) { best = dist; best_t = tt; }
    }
    if (best < 0.0) return false;
    if (t) *t = best_t;
    return true;
}

bool ON_PolyCurve::GetLength(double* length, double tol, const ON_Interval* sub_domain) const
{
    if (!length || !IsValid()) return false;
    double lo = 0.0, hi = 0.0;
    if (!zh::ClipToSubDomain(Domain(), sub_domain, &lo, &hi)) return false;
    double total = 0.0;
    for (int i = 0; i < m_segment.Count(); ++i) {
        const double a = std::fmax(m_t[i], lo), b = std::fmin(m_t[i + 1], hi);
        // Pieces of zero width are skipped, unlike in GetClosestPoint, as they add no length. Gaps
        // between segments are not counted either.
        if (!(a < b)) continue;
        const ON_Interval sub(ToSegment(i, a), ToSegment(i, b));
        double len = 0.0;
        if (!m_segment[i]->GetLength(&len, tol, &sub)) return false;
        total += len;
    }
    *length = total;
    return true;
}

int ON_PolyCurve::HasNurbForm() const
{
    if (!IsValid()) return 0;
    int r = 1;
    for (int i = 0; i < m_segment.Count(); ++i) {
        const int h = m_segment[i]->HasNurbForm();
        // One segment without a NURBS form rules out the whole chain; otherwise the highest code
        // among the segments is reported.
        if (h == 0) return 0;
        r = std::max(r, h);
    }
    return r;
}

int ON_PolyCurve::GetNurbForm(ON_NurbsCurve& nurbs, double tolerance, const ON_Interval* sub_domain) const
{
    const int form = HasNurbForm();
    if (form == 0) return 0;
    const int n = m_segment.Count();
    std::vector<ON_NurbsCurve> piece(static_cast<size_t>(n));
    int degree = 1, dim = Dimension();
    bool rat = false;
    for (int i = 0; i < n; ++i) {
        ON_NurbsCurve& c = piece[static_cast<size_t>(i)];
        if (m_segment[i]->GetNurbForm(c, tolerance) <= 0) return 0;
        // Clamped ends, then the polycurve's parameters for this segment.
        if (!c.ClampEnd(2) || !c.SetDomain(m_t[i], m_t[i + 1])) return 0;
        degree = std::max(degree, c.Degree());
        rat = rat || c.IsRational();
    }
    int total_cvs = 1;
    for (int i = 0; i < n; ++i) {
        ON_NurbsCurve& c = piece[static_cast<size_t>(i)];
        // Degree and rationality are made common before counting, because raising the degree
        // changes the number of control points. Adjacent pieces share one: pieces of 4 and 5 give
        // 1 + 3 + 4 = 8.
        if (!c.IncreaseDegree(degree)) return 0;
        if (rat && !c.MakeRational()) return 0;
        total_cvs += c.CVCount() - 1;
    }
    // Scale each rational piece so that its first weight equals the previous piece's last.
    const int cs = dim + (rat ? 1 : 0);
    // Runs left to right, since each factor uses the previous piece's already scaled last weight.
    // A last weight of 2 meeting a first weight of 0.5 gives 4. Multiplying coordinates and weight
    // alike leaves the shape unchanged.
    for (int i = 1; rat && i < n; ++i) {
        ON_NurbsCurve& prev = piece[static_cast<size_t>(i - 1)];
        ON_NurbsCurve& c = piece[static_cast<size_t>(i)];
        const double f = prev.CV(prev.CVCount() - 1)[dim] / c.CV(0)[dim];
        for (int j = 0; j < c.CVCount(); ++j)
            for (int k = 0; k < cs; ++k) c.CV(j)[k] *= f;
    }
    ON_NurbsCurve r;
    if (!r.Create(dim, rat, degree + 1, total_cvs)) return 0;
    int kk = 0, cv = 0;
    for (int i = 0; i < n; ++i) {
        const ON_NurbsCurve& c = piece[static_cast<size_t>(i)];
        // Knots: the first piece whole, then each piece without its first degree knots.
        for (int j = (i == 0 ? 0 : degree); j < c.KnotCount(); ++j) r.SetKnot(kk++, c.Knot(j));
        for (int j = (i == 0 ? 0 : 1); j < c.CVCount(); ++j, ++cv) {
            double* dst = r.CV(cv);
            const double* src = c.CV(j);
            if (j == 0 && i > 0) continue;
            for (int k = 0; k < cs; ++k) dst[k] = src[k];
        }
        if (i + 1 < n) {
            // The joint: the mean of the two end points, so that a tiny gap splits evenly.
            const ON_NurbsCurve& next = piece[static_cast<size_t>(i + 1)];
            // cv has already moved past this piece, so cv - 1 is its last control point, which the
            // next piece does not write again.
            double* dst = r.CV(cv - 1);
            for (int k = 0; k < cs; ++k) dst[k] = 0.5 * (c.CV(c.CVCount() - 1)[k] + next.CV(0)[k]);
        }
    }
    // Both running counts must fill the new curve exactly. At degree 3, pieces of 4 and 5 control
    // points have 6 and 7 knots, giving 6 + 4 = 10 knots for 8 control points.
    if (kk != r.KnotCount() || cv != total_cvs) return 0;
    if (sub_domain && *sub_domain != r.Domain() && !r.Trim(*sub_domain)) return 0;
    if (!r.IsValid()) return 0;
    // The caller's curve is assigned only here, so a failure on the way leaves it unchanged.
    nurbs = r;
    return form;
}
