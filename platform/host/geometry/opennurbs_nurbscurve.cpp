// Stands in for the host SDK: implementation of opennurbs_nurbscurve.h.
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include "platform/host/geometry/zh_bspline.h"
#include "platform/host/geometry/zh_closest.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Stores a B-spline curve as a flat knot vector and a flat, strided control point array, and
// edits, evaluates and searches it with the numerical routines of namespace zh. There are order +
// cv_count - 2 knots, without the extra knot at each end that some conventions carry. Rational
// points are homogeneous: coordinates already multiplied by the weight, then the weight. After
// Create the knots must be filled in before IsValid can pass. Simple edits ask for matching array
// sizes (StructureOk), while knot insertion, trimming, clamping and the closest point search need
// a fully valid curve.
ON_OBJECT_IMPLEMENT(ON_NurbsCurve, ON_Curve)

namespace {
// Limits both Create and IncreaseDegree, so the highest degree is 63.
constexpr int kMaxCurveOrder = 64;
constexpr int kMaxDimension = 64;
// How near a knot a trim's end counts as on it, as a fraction of the
// curve's domain: far below any length a span is made for.
constexpr double kTrimKnotSnap = 1e-8;
}  // namespace

ON_NurbsCurve::ON_NurbsCurve(int dimension, bool bIsRational, int order, int cv_count)
{
    // The result of Create is dropped: refused sizes leave an empty curve, which IsValid reports.
    // Use New to get a null pointer instead.
    Create(dimension, bIsRational, order, cv_count);
}

// The caller owns the returned curve. A refused size frees the half-made object and answers null.
ON_NurbsCurve* ON_NurbsCurve::New(int dimension, bool bIsRational, int order, int cv_count)
{
    ON_NurbsCurve* c = new ON_NurbsCurve;
    if (!c->Create(dimension, bIsRational, order, cv_count)) {
        delete c;
        return nullptr;
    }
    return c;
}

bool ON_NurbsCurve::Create(int dimension, bool bIsRational, int order, int cv_count)
{
    // Clearing comes first, so a refused call leaves the curve empty and not with its former data.
    Destroy();
    if (dimension < 1 || dimension > kMaxDimension || order < 2 || order > kMaxCurveOrder || cv_count < order ||
        cv_count > 100000000)
        return false;
    m_dim = dimension;
    m_is_rat = bIsRational;
    m_order = order;
    m_cv_count = cv_count;
    m_cv_stride = CVSize();
    // NaN marks a knot as not set yet. A curve of order 4 with 7 control points gets 7 + 4 - 2 = 9
    // knots.
    m_knot.assign(static_cast<size_t>(cv_count + order - 2), std::numeric_limits<double>::quiet_NaN());
    m_cv.assign(static_cast<size_t>(cv_count * m_cv_stride), 0.0);
    // Weights start at 1, since a zero weight would fail IsValid and would make SetCV with plain
    // coordinates multiply them all to zero.
    if (m_is_rat)
        for (int i = 0; i < cv_count; ++i) m_cv[static_cast<size_t>(i * m_cv_stride + m_dim)] = 1.0;
    return true;
}

void ON_NurbsCurve::Destroy()
{
    m_dim = 0;
    m_is_rat = false;
    m_order = 0;
    m_cv_count = 0;
    m_cv_stride = 0;
    m_knot.clear();
    m_cv.clear();
}

bool ON_NurbsCurve::StructureOk() const
{
    // The last control point need not fill a whole stride: 5 points of size 3 at stride 4 need 4 *
    // 4 + 3 = 19 values.
    return m_dim >= 1 && m_order >= 2 && m_cv_count >= m_order && m_cv_stride >= CVSize() &&
           static_cast<int>(m_knot.size()) == KnotCount() &&
           static_cast<int>(m_cv.size()) >= (m_cv_count - 1) * m_cv_stride + CVSize();
}

bool ON_NurbsCurve::IsValid(ON_TextLog* text_log) const
{
    // Sizes are tested first because the knot check and the loop below index the arrays by them.
    if (!StructureOk()) {
        if (text_log) text_log->Print("ON_NurbsCurve: sizes do not match (order %d, cv count %d).\n", m_order, m_cv_count);
        return false;
    }
    if (!zh::KnotsAreValid(m_order, m_cv_count, m_knot.data())) {
        if (text_log) text_log->Print("ON_NurbsCurve: knots not set, not increasing or of too high multiplicity.\n");
        return false;
    }
    for (int i = 0; i < m_cv_count; ++i) {
        const double* c = CV(i);
        for (int k = 0; k < CVSize(); ++k)
            if (!std::isfinite(c[k])) {
                if (text_log) text_log->Print("ON_NurbsCurve: control point %d is not finite.\n", i);
                return false;
            }
        // Positive weights keep the curve inside the hull of its control points, which GetBBox and
        // the span skipping in GetClosestPoint rely on.
        if (m_is_rat && !(c[m_dim] > 0.0)) {
            if (text_log) text_log->Print("ON_NurbsCurve: weight %d is not positive.\n", i);
            return false;
        }
    }
    return true;
}

void ON_NurbsCurve::Dump(ON_TextLog& text_log) const
{
    text_log.Print("ON_NurbsCurve dim = %d is_rat = %d order = %d cv_count = %d\n", m_dim, m_is_rat ? 1 : 0, m_order,
                   m_cv_count);
    for (int i = 0; i < KnotCount(); ++i) text_log.Print("knot[%d] = %.17g\n", i, Knot(i));
    for (int i = 0; i < m_cv_count; ++i) {
        text_log.Print("CV[%d] =", i);
        for (int k = 0; k < CVSize(); ++k) text_log.Print(" %.17g", CV(i)[k]);
        text_log.Print("\n");
    }
}

double ON_NurbsCurve::Knot(int i) const
{
    // An index out of range answers ON_UNSET_VALUE, whereas a knot in range that was never set
    // reads as NaN.
    return i >= 0 && i < static_cast<int>(m_knot.size()) ? m_knot[static_cast<size_t>(i)] : ON_UNSET_VALUE;
}

bool ON_NurbsCurve::SetKnot(int i, double value)
{
    if (i < 0 || i >= static_cast<int>(m_knot.size())) return false;
    m_knot[static_cast<size_t>(i)] = value;
    return true;
}

// The pointer leads into m_cv and goes stale when a call replaces that array, as MakeRational,
// ChangeDimension, InsertKnot and Trim can do.
double* ON_NurbsCurve::CV(int i)
{
    if (i < 0 || i >= m_cv_count || !StructureOk()) return nullptr;
    return m_cv.data() + static_cast<size_t>(i) * m_cv_stride;
}

const double* ON_NurbsCurve::CV(int i) const
{
    if (i < 0 || i >= m_cv_count || !StructureOk()) return nullptr;
    return m_cv.data() + static_cast<size_t>(i) * m_cv_stride;
}

bool ON_NurbsCurve::SetCV(int i, ON::point_style style, const double* cv)
{
    double* c = CV(i);
    if (!c || !cv) return false;
    switch (style) {
    case ON::not_rational:
        for (int k = 0; k < m_dim; ++k) c[k] = cv[k];
        if (m_is_rat) {
            // The point keeps the weight it has, so plain coordinates are scaled by it: with
            // weight 2, (1, 0, 0) is stored as (2, 0, 0, 2).
            const double w = c[m_dim];
            for (int k = 0; k < m_dim; ++k) c[k] *= w;
        }
        return true;
    case ON::homogeneous_rational:
        if (m_is_rat) {
            for (int k = 0; k <= m_dim; ++k) c[k] = cv[k];
        } else {
            // A non-rational curve has no place for a weight, so it is divided out: (2, 4, 6, 2)
            // becomes (1, 2, 3). Zero is refused before any coordinate is written.
            const double w = cv[m_dim];
            if (!(w != 0.0)) return false;
            for (int k = 0; k < m_dim; ++k) c[k] = cv[k] / w;
        }
        return true;
    case ON::euclidean_rational:
        // The input holds true coordinates followed by the weight, and the product is what gets
        // stored. For a non-rational curve the weight is ignored and not even read.
        if (m_is_rat) {
            const double w = cv[m_dim];
            for (int k = 0; k < m_dim; ++k) c[k] = cv[k] * w;
            c[m_dim] = w;
        } else {
            for (int k = 0; k < m_dim; ++k) c[k] = cv[k];
        }
        return true;
    default:
        return false;
    }
}

bool ON_NurbsCurve::SetCV(int i, const ON_3dPoint& point)
{
    double v[3] = {point.x, point.y, point.z};
    // The point supplies three numbers, and SetCV would read past them in a higher dimension. In
    // dimension 1 or 2 the surplus coordinates are ignored.
    if (m_dim > 3) return false;
    return SetCV(i, ON::not_rational, v);
}

bool ON_NurbsCurve::SetCV(int i, const ON_4dPoint& point)
{
    if (m_dim != 3) return false;
    double v[4] = {point.x, point.y, point.z, point.w};
    return SetCV(i, ON::homogeneous_rational, v);
}

bool ON_NurbsCurve::GetCV(int i, ON_3dPoint& point) const
{
    const double* c = CV(i);
    double xyz[3];
    if (!c || !zh::ControlPointXYZ(m_dim, m_is_rat, c, xyz)) return false;
    point = ON_3dPoint(xyz);
    return true;
}

bool ON_NurbsCurve::GetCV(int i, ON_4dPoint& point) const
{
    const double* c = CV(i);
    if (!c) return false;
    double xyzw[4];
    zh::ControlPointXYZW(m_dim, m_is_rat, c, xyzw);
    point = ON_4dPoint(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
    return true;
}

double ON_NurbsCurve::Weight(int i) const
{
    const double* c = CV(i);
    if (!c) return ON_UNSET_VALUE;
    return m_is_rat ? c[m_dim] : 1.0;
}

bool ON_NurbsCurve::SetWeight(int i, double w)
{
    double* c = CV(i);
    if (!c) return false;
    if (!m_is_rat) {
        // Weight 1 is what a non-rational curve already has, so it is not turned rational for
        // nothing.
        if (w == 1.0) return true;
        if (!MakeRational()) return false;
        // MakeRational has replaced the array and its stride, so the earlier pointer must be
        // fetched again.
        c = CV(i);
    }
    const double old = c[m_dim];
    if (!(old != 0.0)) return false;
    // Rescaling the stored coordinates leaves the point where it is. Going from weight 2 to 3, a
    // stored x of 4 becomes 6, and both stand for x = 2.
    for (int k = 0; k < m_dim; ++k) c[k] = c[k] / old * w;
    c[m_dim] = w;
    return true;
}

bool ON_NurbsCurve::MakeRational()
{
    if (!StructureOk()) return false;
    if (m_is_rat) return true;
    m_cv = zh::WithUnitWeights(m_dim, m_cv_count, m_cv.data(), m_cv_stride);
    m_is_rat = true;
    m_cv_stride = m_dim + 1;
    return true;
}

bool ON_NurbsCurve::MakeNonRational()
{
    if (!StructureOk()) return false;
    if (!m_is_rat) return true;
    if (!zh::WithoutCommonWeight(m_dim, m_cv_count, m_cv.data(), m_cv_stride, m_cv)) return false;
    m_is_rat = false;
    m_cv_stride = m_dim;
    return true;
}

bool ON_NurbsCurve::Transform(const ON_Xform& xform)
{
    // The matrix acts on at most three coordinates, so curves of higher dimension are refused.
    if (!StructureOk() || m_dim > 3 || !xform.IsValid()) return false;
    return zh::TransformControlPoints(xform.m_xform, m_dim, m_is_rat, m_cv_count, m_cv.data(), m_cv_stride);
}

ON_Interval ON_NurbsCurve::Domain() const
{
    if (!StructureOk()) return ON_Interval();
    // The knots outside this range shape the end spans but are not part of the domain. With order
    // 4 and 7 control points it runs from knot[2] to knot[6] of the knots 0 to 8.
    return ON_Interval(m_knot[static_cast<size_t>(m_order - 2)], m_knot[static_cast<size_t>(m_cv_count - 1)]);
}

bool ON_NurbsCurve::SetDomain(double t0, double t1)
{
    if (!StructureOk() || !(t0 < t1) || !std::isfinite(t0) || !std::isfinite(t1)) return false;
    const ON_Interval d = Domain();
    if (!d.IsIncreasing()) return false;
    // Returning here keeps the knots bit for bit, where mapping them onto the same interval could
    // round them.
    if (d[0] == t0 && d[1] == t1) return true;
    zh::MapKnots(m_knot, d[0], d[1], t0, t1);
    return true;
}

bool ON_NurbsCurve::ChangeDimension(int desired_dimension)
{
    if (!StructureOk() || desired_dimension < 1 || desired_dimension > kMaxDimension) return false;
    if (desired_dimension == m_dim) return true;
    // Builds a packed array: added coordinates are zero, surplus ones are lost, and the weight
    // moves to the new last place. A zero needs no scaling by the weight.
    const int ns = desired_dimension + (m_is_rat ? 1 : 0);
    std::vector<double> cv(static_cast<size_t>(m_cv_count * ns), 0.0);
    for (int i = 0; i < m_cv_count; ++i) {
        const double* c = CV(i);
        for (int k = 0; k < desired_dimension && k < m_dim; ++k) cv[static_cast<size_t>(i * ns + k)] = c[k];
        if (m_is_rat) cv[static_cast<size_t>(i * ns + desired_dimension)] = c[m_dim];
    }
    m_cv.swap(cv);
    m_dim = desired_dimension;
    m_cv_stride = ns;
    return true;
}

int ON_NurbsCurve::SpanCount() const
{
    if (!StructureOk()) return 0;
    int n = 0;
    // Repeated knots enclose no length and are not counted. Order 4 with the knots 0 0 0 1 1 2 2 2
    // has two spans, [0, 1] and [1, 2].
    for (int i = m_order - 2; i < m_cv_count - 1; ++i)
        if (m_knot[static_cast<size_t>(i)] < m_knot[static_cast<size_t>(i + 1)]) ++n;
    return n;
}

// The buffer must hold SpanCount() + 1 values: the start of the domain, then the end of each span
// that has length. The knots 0 0 0 1 1 2 2 2 of order 4 give 0, 1, 2.
bool ON_NurbsCurve::GetSpanVector(double* knots) const
{
    if (!StructureOk() || !knots) return false;
    int n = 0;
    knots[n++] = m_knot[static_cast<size_t>(m_order - 2)];
    for (int i = m_order - 2; i < m_cv_count - 1; ++i)
        if (m_knot[static_cast<size_t>(i)] < m_knot[static_cast<size_t>(i + 1)]) knots[n++] = m_knot[static_cast<size_t>(i + 1)];
    return true;
}

bool ON_NurbsCurve::IsPeriodic() const
{
    // Unclamped at both ends with the first degree control points repeated at the end.
    if (!IsValid()) return false;
    const int p = m_order - 1;
    if (m_order <= 2 || m_cv_count < 2 * p + 1) return false;
    // Equality here means that an end is clamped, where the curve stops at a control point and
    // does not run on smoothly.
    if (m_knot[0] == m_knot[static_cast<size_t>(p - 1)] ||
        m_knot[static_cast<size_t>(m_cv_count - 1)] == m_knot[static_cast<size_t>(KnotCount() - 1)])
        return false;
    // For degree 3, points 0, 1 and 2 must equal the last three. The comparison is exact, so a
    // difference from rounding is enough to answer false.
    for (int i = 0; i < p; ++i) {
        const double* a = CV(i);
        const double* b = CV(m_cv_count - p + i);
        for (int k = 0; k < CVSize(); ++k)
            if (a[k] != b[k]) return false;
    }
    return true;
}

int ON_NurbsCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pts, ON_SimpleArray<double>* ts) const
{
    // The arrays are emptied before any test, so a curve that is no polyline leaves them empty and
    // not with old content.
    if (pts) pts->Empty();
    if (ts) ts->Empty();
    if (!IsValid() || m_order != 2) return 0;
    if (pts)
        for (int i = 0; i < m_cv_count; ++i) {
            ON_3dPoint q;
            GetCV(i, q);
            pts->Append(q);
        }
    // At order 2 there are exactly as many knots as control points, so knot i is the parameter of
    // point i.
    if (ts)
        for (int i = 0; i < m_cv_count; ++i) ts->Append(m_knot[static_cast<size_t>(i)]);
    return m_cv_count;
}

bool ON_NurbsCurve::Reverse()
{
    if (!StructureOk()) return false;
    const int n = KnotCount();
    std::vector<double> k(static_cast<size_t>(n));
    // Negating and reversing keeps the knots in increasing order: 0 0 1 3 3 becomes -3 -3 -1 0 0.
    // The domain [t0, t1] thus turns into [-t1, -t0], and a caller who wants the old one calls
    // SetDomain afterwards.
    for (int i = 0; i < n; ++i) k[static_cast<size_t>(i)] = -m_knot[static_cast<size_t>(n - 1 - i)];
    m_knot.swap(k);
    for (int i = 0, j = m_cv_count - 1; i < j; ++i, --j)
        for (int c = 0; c < CVSize(); ++c) std::swap(CV(i)[c], CV(j)[c]);
    return true;
}

// Writes the point and then each derivative up to der_count, derivative k starting at v[k *
// v_stride]. The hint is not used.
bool ON_NurbsCurve::Evaluate(double t, int der_count, int v_stride, double* v, int side, int*) const
{
    if (!v || der_count < 0 || v_stride < m_dim || !StructureOk() || !std::isfinite(t)) return false;
    const int cvdim = CVSize();
    const int der = der_count;
    // Usual sizes work in a fixed stack buffer and spare an allocation for each call; larger ones
    // go to the heap. Both branches compute the same, so a change to one belongs in the other too.
    if (der + 1 > zh::kMaxStackOrder || cvdim > zh::kMaxStackCvDim) {
        std::vector<double> h(static_cast<size_t>((der + 1) * cvdim));
        if (!zh::EvaluateBSpline(m_order, m_cv_count, cvdim, m_knot.data(), m_cv.data(), m_cv_stride, t, der, side,
                                 h.data(), m_is_rat ? m_dim : -1))
            return false;
        // For a rational curve h holds derivatives of the weighted coordinates and of the weight,
        // which must be combined to give those of the curve itself.
        if (m_is_rat) return zh::RationalCurveDerivatives(m_dim, der, h.data(), v, v_stride);
        for (int k = 0; k <= der; ++k)
            for (int c = 0; c < m_dim; ++c) v[k * v_stride + c] = h[static_cast<size_t>(k * cvdim + c)];
        return true;
    }
    double h[zh::kMaxStackOrder * zh::kMaxStackCvDim];
    if (!zh::EvaluateBSpline(m_order, m_cv_count, cvdim, m_knot.data(), m_cv.data(), m_cv_stride, t, der, side, h,
                                 m_is_rat ? m_dim : -1))
        return false;
    if (m_is_rat) return zh::RationalCurveDerivatives(m_dim, der, h, v, v_stride);
    for (int k = 0; k <= der; ++k)
        for (int c = 0; c < m_dim; ++c) v[k * v_stride + c] = h[k * cvdim + c];
    return true;
}

int ON_NurbsCurve::GetNurbForm(ON_NurbsCurve& nurbs, double, const ON_Interval* sub_domain) const
{
    if (!IsValid()) return 0;
    // The test lets a caller pass the curve itself as the target. By the time a trim is refused,
    // nurbs has already been overwritten.
    if (&nurbs != this) nurbs = *this;
    if (sub_domain && !nurbs.Trim(*sub_domain)) return 0;
    return 1;
}

bool ON_NurbsCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const
{
    if (!boxmin || !boxmax || !IsValid()) return false;
    // The box of the control points, which holds the curve.
    zh::ControlPointBox(m_dim, m_is_rat, m_cv_count, m_cv.data(), m_cv_stride, boxmin, boxmax, bGrowBox);
    return true;
}

int ON_NurbsCurve::KnotMultiplicity(int i) const
{
    if (i < 0 || i >= KnotCount()) return 0;
    const double k = m_knot[static_cast<size_t>(i)];
    int m = 0;
    // Counts exact matches in the whole vector, so two knots that differ by rounding count as
    // different.
    for (double x : m_knot)
        if (x == k) ++m;
    return m;
}

// knot_multiplicity is the total wanted and not the number to add: a knot present once and asked
// for at 3 is inserted twice.
bool ON_NurbsCurve::InsertKnot(double knot_value, int knot_multiplicity)
{
    if (!IsValid() || knot_multiplicity < 1 || knot_multiplicity > m_order - 1 || !std::isfinite(knot_value))
        return false;
    const ON_Interval d = Domain();
    if (knot_value < d[0] || knot_value > d[1]) return false;
    int have = 0;
    for (double x : m_knot)
        if (x == knot_value) ++have;
    // A clamped end already carries order - 1 knots.
    if (have >= knot_multiplicity) return true;
    int count = m_cv_count;
    // The insertions run on copies that are swapped in at the end, so a failure halfway leaves the
    // curve as it was.
    std::vector<double> knot = m_knot;
    // The insertion routine takes no stride, so the control points are packed first; the stride is
    // set to match below.
    std::vector<double> cv(static_cast<size_t>(m_cv_count * CVSize()));
    for (int i = 0; i < m_cv_count; ++i)
        for (int c = 0; c < CVSize(); ++c) cv[static_cast<size_t>(i * CVSize() + c)] = CV(i)[c];
    for (int k = have; k < knot_multiplicity; ++k)
        if (!zh::InsertKnotOnce(m_order, count, knot, CVSize(), cv, knot_value)) return false;
    m_knot.swap(knot);
    m_cv.swap(cv);
    m_cv_count = count;
    m_cv_stride = CVSize();
    return true;
}

bool ON_NurbsCurve::Trim(const ON_Interval& sub)
{
    if (!IsValid() || !sub.IsIncreasing()) return false;
    const ON_Interval d = Domain();
    if (sub[0] < d[0] || sub[1] > d[1]) return false;
    // An end a hair beside an inner knot is cut on the knot: inserted there, it
    // would leave a span a hair long, which no user of the curve takes for a
    // span (OpenCASCADE refuses knots that close). The curve still reports
    // the domain asked for: its end knots are set back to it below.
    const double hair = kTrimKnotSnap * (d[1] - d[0]);
    auto onKnot = [&](double t) {
        // The domain's own ends are not candidates. On the domain [0, 10] the tolerance is 1e-7,
        // so a cut at 4.00000005 beside a knot at 4 is made at 4.
        for (double k : m_knot)
            if (k != t && k > d[0] && k < d[1] && std::fabs(k - t) <= hair) return k;
        return t;
    };
    double a = onKnot(sub[0]), b = onKnot(sub[1]);
    // If both ends land on the same knot nothing would be left, so the values asked for are used
    // as they are.
    if (!(a < b)) a = sub[0], b = sub[1];
    const int p = m_order - 1;
    ON_NurbsCurve c(*this);
    // A knot repeated p times makes the curve pass through a control point there, so the piece
    // between a and b can be lifted out without changing its shape.
    if (!c.InsertKnot(a, p) || !c.InsertKnot(b, p)) return false;
    // First control point: the one whose knots start at a (p knots equal a from index s).
    int s = -1, e = -1;
    for (int i = 0; i < c.KnotCount(); ++i)
        if (c.m_knot[static_cast<size_t>(i)] == a) { s = i; break; }
    for (int i = c.KnotCount() - 1; i >= 0; --i)
        if (c.m_knot[static_cast<size_t>(i)] == b) { e = i; break; }
    if (s < 0 || e < 0) return false;
    // Knot s..s+p-1 equal a: the new knots are knot[s .. e] and cvs s .. e-p+1.
    const int first_cv = s, last_cv = e - p + 1;
    // Cubic with the knots 0 0 0 1 1 1 trimmed to [0.25, 0.75]: after insertion s = 3 and e = 8,
    // so points 3 to 6 are kept, 4 in all, with the 6 knots 3 to 8.
    const int ncv = last_cv - first_cv + 1;
    if (ncv < m_order) return false;
    ON_NurbsCurve r;
    r.Create(m_dim, m_is_rat, m_order, ncv);
    for (int i = 0; i < r.KnotCount(); ++i) r.m_knot[static_cast<size_t>(i)] = c.m_knot[static_cast<size_t>(s + i)];
    for (int i = 0; i < ncv; ++i)
        for (int k = 0; k < CVSize(); ++k) r.CV(i)[k] = c.CV(first_cv + i)[k];
    for (int i = 0; i < p; ++i) {
        r.m_knot[static_cast<size_t>(i)] = sub[0];
        r.m_knot[static_cast<size_t>(r.KnotCount() - 1 - i)] = sub[1];
    }
    *this = r;
    return IsValid();
}

// end chooses the start (0), the end (1) or both (2). The domain and the shape over it stay the
// same.
bool ON_NurbsCurve::ClampEnd(int end)
{
    if (!IsValid() || end < 0 || end > 2) return false;
    const ON_Interval d = Domain();
    const int p = m_order - 1;
    ON_NurbsCurve c(*this);
    if ((end == 0 || end == 2) && !c.InsertKnot(d[0], p)) return false;
    if ((end == 1 || end == 2) && !c.InsertKnot(d[1], p)) return false;
    // Drop the control points and knots outside the clamped ends.
    int first = 0, last_knot = c.KnotCount() - 1;
    if (end == 0 || end == 2)
        while (first < c.KnotCount() && c.m_knot[static_cast<size_t>(first)] != d[0]) ++first;
    if (end == 1 || end == 2)
        while (last_knot >= 0 && c.m_knot[static_cast<size_t>(last_knot)] != d[1]) --last_knot;
    const int last_cv = (end == 1 || end == 2) ? last_knot - p + 1 : c.m_cv_count - 1;
    if (end == 0) last_knot = c.KnotCount() - 1;
    const int ncv = last_cv - first + 1;
    // The knots and points kept must fit each other, or the copy below would read beyond the ones
    // chosen.
    if (ncv < m_order || last_knot - first + 1 != ncv + m_order - 2) return false;
    ON_NurbsCurve r;
    if (!r.Create(m_dim, m_is_rat, m_order, ncv)) return false;
    for (int i = 0; i < r.KnotCount(); ++i) r.m_knot[static_cast<size_t>(i)] = c.m_knot[static_cast<size_t>(first + i)];
    for (int i = 0; i < ncv; ++i)
        for (int k = 0; k < CVSize(); ++k) r.CV(i)[k] = c.CV(first + i)[k];
    // Tested before the assignment, so a failure leaves this curve untouched.
    if (!r.IsValid()) return false;
    *this = r;
    return true;
}

// Raises the degree without changing shape or domain; lowering it is refused. Every inner knot
// ends up with multiplicity q whatever it had before, so the number of control points can grow a
// good deal.
bool ON_NurbsCurve::IncreaseDegree(int desired_degree)
{
    if (!IsValid() || desired_degree < m_order - 1 || desired_degree + 1 > kMaxCurveOrder) return false;
    if (desired_degree == m_order - 1) return true;
    const int p = m_order - 1, q = desired_degree, cvdim = CVSize();
    // Bezier pieces, each raised in degree, joined with knots of multiplicity q.
    const int spans = SpanCount();
    std::vector<double> span_t(static_cast<size_t>(spans + 1));
    GetSpanVector(span_t.data());
    ON_NurbsCurve r;
    // Neighbouring pieces share their joint, hence q points per span plus one. A quadratic with
    // two spans raised to degree 3 gets 7 points and 9 knots.
    r.Create(m_dim, m_is_rat, q + 1, spans * q + 1);
    int kk = 0;
    for (int i = 0; i < q; ++i) r.m_knot[static_cast<size_t>(kk++)] = span_t[0];
    for (int s = 1; s <= spans; ++s)
        for (int i = 0; i < q; ++i) r.m_knot[static_cast<size_t>(kk++)] = span_t[static_cast<size_t>(s)];
    std::vector<double> bez(static_cast<size_t>(m_order * cvdim)), up;
    int si = 0;
    for (int i = m_order - 2; i < m_cv_count - 1; ++i) {
        // Repeated knots yield no piece, and si counts those that do, so it stays in step with
        // SpanCount.
        if (!(m_knot[static_cast<size_t>(i)] < m_knot[static_cast<size_t>(i + 1)])) continue;
        if (!zh::SpanToBezier(m_order, cvdim, m_knot.data(), m_cv.data(), m_cv_stride, i, bez.data())) return false;
        // Raise one degree at a time: b'_j = j/(d+1) b_{j-1} + (1 - j/(d+1)) b_j.
        std::vector<double> cur = bez;
        for (int d = p; d < q; ++d) {
            up.assign(static_cast<size_t>((d + 2) * cvdim), 0.0);
            for (int j = 0; j <= d + 1; ++j) {
                // From degree 1 to 2, the points b0 and b1 become b0, their midpoint (al = 1/2)
                // and b1. Weights go through the same sums as the coordinates, which is right for
                // homogeneous points.
                const double al = static_cast<double>(j) / (d + 1);
                for (int c = 0; c < cvdim; ++c) {
                    double v = 0.0;
                    if (j > 0) v += al * cur[static_cast<size_t>((j - 1) * cvdim + c)];
                    if (j <= d) v += (1.0 - al) * cur[static_cast<size_t>(j * cvdim + c)];
                    up[static_cast<size_t>(j * cvdim + c)] = v;
                }
            }
            cur.swap(up);
        }
        // The first point of a later piece is the last one of the piece before and has already
        // been written.
        for (int j = (si == 0 ? 0 : 1); j <= q; ++j)
            for (int c = 0; c < cvdim; ++c) r.CV(si * q + j)[c] = cur[static_cast<size_t>(j * cvdim + c)];
        ++si;
    }
    *this = r;
    return IsValid();
}

bool ON_NurbsCurve::MakeClampedUniformKnotVector(double delta)
{
    if (!StructureOk() || !(delta > 0.0)) return false;
    const int p = m_order - 1;
    for (int i = 0; i < KnotCount(); ++i) {
        // Clamping j repeats the end values p times. Order 4 with 7 control points and delta 1
        // gives 0 0 0 1 2 3 4 4 4.
        int j = i - (p - 1);
        if (j < 0) j = 0;
        if (j > m_cv_count - p) j = m_cv_count - p;
        m_knot[static_cast<size_t>(i)] = j * delta;
    }
    return true;
}

// Finds the nearest parameter by taking the limits of the range first, then the spans in order of
// a lower bound on their distance, each as a Bezier piece. best and best_t carry the nearest point
// so far through all stages. On failure *t is not written, and t may be null.
bool ON_NurbsCurve::GetClosestPoint(const ON_3dPoint& P, double* t, double maximum_distance,
                                    const ON_Interval* sub_domain) const
{
    if (!IsValid() || !P.IsValid() || m_dim > 3) return false;
    const ON_Interval dom = Domain();
    double lo = dom[0], hi = dom[1];
    if (sub_domain) {
        if (!sub_domain->IsValid()) return false;
        // The range asked for is cut to the domain; if the two do not meet there is no answer.
        lo = std::max(lo, sub_domain->Min());
        hi = std::min(hi, sub_domain->Max());
        if (!(lo <= hi)) return false;
    }
    auto eval3 = [this](double s, int side, double* v) {
        // Coordinates the curve lacks stay zero, so a planar curve is searched in the plane z = 0.
        double w[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        double tmp[3 * 3];
        if (!Evaluate(s, 2, m_dim, tmp, side)) return false;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < m_dim; ++c) w[3 * k + c] = tmp[k * m_dim + c];
        for (int i = 0; i < 9; ++i) v[i] = w[i];
        return true;
    };
    // Starting from the maximum distance lets spans beyond it be skipped from the outset. Zero or
    // less means no limit.
    double best = maximum_distance > 0.0 ? maximum_distance : std::numeric_limits<double>::infinity();
    double best_t = std::numeric_limits<double>::quiet_NaN();
    auto consider = [&](double s) {
        double v[9];
        if (!eval3(s, 0, v)) return;
        const double d = std::sqrt((v[0] - P.x) * (v[0] - P.x) + (v[1] - P.y) * (v[1] - P.y) + (v[2] - P.z) * (v[2] - P.z));
        // A NaN best_t means nothing has been found yet. In that state an equal distance is
        // accepted too, so a point exactly at the maximum distance counts.
        if (d < best || (d == best && std::isnan(best_t))) { best = d; best_t = s; }
    };
    // The limits give an early bound for skipping spans, and they cover a closest point at an end
    // of the range.
    consider(lo);
    consider(hi);
    if (lo == hi) {
        if (std::isnan(best_t)) return false;
        if (t) *t = best_t;
        return true;
    }
    const int order = m_order, cvdim = CVSize();
    const size_t bsize = static_cast<size_t>(order * cvdim);
    std::vector<double> store;
    std::vector<double> left(bsize), right(bsize);
    // Scale of the curve: the diagonal of its control points.
    double scale = 0.0;
    {
        ON_BoundingBox bb = BoundingBox();
        scale = bb.IsValid() ? bb.Diagonal().Length() : 0.0;
        // A curve whose control points all coincide has no diagonal; 1 keeps the leaf size
        // positive.
        if (!(scale > 0.0)) scale = 1.0;
    }
    // Spans nearest by the hulls of their control points first (each span lies in the hull
    // of the points acting on it); a span no nearer than the best distance is skipped.
    std::vector<double> eu(static_cast<size_t>(order * 3)), net(static_cast<size_t>(order * 4));
    std::vector<std::pair<double, int>> near;
    for (int i = m_order - 2; i < m_cv_count - 1; ++i) {
        const double k0 = m_knot[static_cast<size_t>(i)], k1 = m_knot[static_cast<size_t>(i + 1)];
        if (!(k0 < k1) || k1 < lo || k0 > hi) continue;
        // Span i depends on the points i - order + 2 to i + 1: for order 4 and i = 2 these are
        // points 0 to 3.
        for (int r = 0; r < order; ++r)
            if (!zh::ToEuclidean3(m_dim, m_is_rat, CV(i - order + 2 + r), 1, &eu[static_cast<size_t>(3 * r)])) return false;
        near.emplace_back(zh::HullLowerBound(eu.data(), order, P, nullptr), i);
    }
    std::sort(near.begin(), near.end());
    const double leaf = 1e-3 * scale;
    store.resize(bsize);
    for (const auto& e : near) {
        // The list is sorted by lower bound, so once one span is too far all later ones are as
        // well. The relative margin also drops spans that could win by no more than rounding.
        if (e.first >= best - 1e-13 * best) break;
        const int i = e.second;
        const double k0 = m_knot[static_cast<size_t>(i)], k1 = m_knot[static_cast<size_t>(i + 1)];
        if (!zh::SpanToBezier(order, cvdim, m_knot.data(), m_cv.data(), m_cv_stride, i, store.data())) return false;
        double a = k0, b = k1;
        // Cuts the piece to the range asked for. a moves to lo before the second cut, whose
        // fraction refers to the shortened piece: the span [0, 4] with the range [1, 3] is split
        // at 1/4 and then at 2/3.
        if (a < lo) {
            zh::SplitBezier(order, cvdim, store.data(), (lo - a) / (b - a), left.data(), right.data());
            std::copy(right.begin(), right.end(), store.begin());
            a = lo;
        }
        if (b > hi) {
            zh::SplitBezier(order, cvdim, store.data(), (hi - a) / (b - a), left.data(), right.data());
            std::copy(left.begin(), left.end(), store.begin());
            b = hi;
        }
        // A span that touches the range in a single point is already covered by the limits
        // considered above.
        if (!(a < b)) continue;
        for (int r = 0; r < order; ++r) {
            const double* h = &store[static_cast<size_t>(r * cvdim)];
            // Each piece becomes x, y, z, weight, with zeros for missing coordinates and weight 1
            // when not rational, so one search routine serves every kind of curve.
            for (int k = 0; k < 3; ++k) net[static_cast<size_t>(4 * r + k)] = k < m_dim ? h[k] : 0.0;
            net[static_cast<size_t>(4 * r + 3)] = m_is_rat ? h[m_dim] : 1.0;
        }
        // The piece's ends are its first and last control points; the piece search
        // requires them considered.
        if (!zh::ToEuclidean3(3, true, net.data(), order, eu.data())) return false;
        for (int end = 0; end < 2; ++end) {
            const double* x = &eu[static_cast<size_t>(end == 0 ? 0 : 3 * (order - 1))];
            const double d = std::sqrt((x[0] - P.x) * (x[0] - P.x) + (x[1] - P.y) * (x[1] - P.y) + (x[2] - P.z) * (x[2] - P.z));
            if (d < best || (d == best && std::isnan(best_t))) { best = d; best_t = end == 0 ? a : b; }
        }
        if (!zh::BezierCurveClosestPoint(net.data(), order, a, b, P, leaf, best, best_t)) return false;
    }
    // Still NaN: no part of the range lies within the maximum distance.
    if (std::isnan(best_t)) return false;
    if (maximum_distance > 0.0 && best > maximum_distance) return false;
    if (t) *t = best_t;
    return true;
}
