// Stands in for the host SDK: implementation of opennurbs_nurbssurface.h.
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/zh_bspline.h"
#include "platform/host/geometry/zh_closest.h"
#include "platform/host/geometry/zh_surface_closest.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Holds a tensor-product NURBS surface as two knot vectors and one flat control point array, and
// evaluates, edits and searches it. Control points lie row by row, u index first, then v index,
// then components, homogeneous when rational; orders, counts and strides must agree with the array
// sizes, which StructureOk tests. Evaluation blends along u, then along v, and divides by the
// weight last. Knot insertion and trimming along v transpose a copy, work along u and transpose
// back. Closest-point searches split the surface into Bezier patches and visit them nearest hull
// first, making the patches on demand or taking them from a table built once.
ON_OBJECT_IMPLEMENT(ON_NurbsSurface, ON_Surface)

namespace {
constexpr int kMaxSurfaceOrder = 64;
constexpr int kMaxDimension = 64;

// Multiplies and divides in turn, so r is a whole binomial coefficient after every step.
// Binomial(4, 2) goes 1, then 1 * 3 / 1 = 3, then 3 * 4 / 2 = 6.
double Binomial(int n, int k)
{
    double r = 1.0;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// Inserts knots so that a and b have multiplicity order - 1, then keeps the part between.
bool TrimFamily(int order, int& cv_count, std::vector<double>& knot, int block, std::vector<double>& cv, double a,
                double b)
{
    // One control point of this family is block doubles wide, so a whole row of a surface can be
    // treated as a single point. On failure the arrays may already hold some inserted knots, so
    // the caller must pass copies it can throw away.
    const int p = order - 1;
    for (double x : {a, b}) {
        // Multiplicity is counted by exact equality, so a limit that differs from an existing knot
        // in its last bit counts as a new knot.
        int have = 0;
        for (double k : knot)
            if (k == x) ++have;
        for (int k = have; k < p; ++k)
            if (!zh::InsertKnotOnce(order, cv_count, knot, block, cv, x)) return false;
    }
    // The first copy of a and the last copy of b bound the kept knots. With order 3, knots 0 0 1 2
    // 2 and limits 1 and 2, one insertion gives 0 0 1 1 2 2, so s = 2 and e = 5.
    int s = -1, e = -1;
    for (int i = 0; i < static_cast<int>(knot.size()); ++i)
        if (knot[static_cast<size_t>(i)] == a) { s = i; break; }
    for (int i = static_cast<int>(knot.size()) - 1; i >= 0; --i)
        if (knot[static_cast<size_t>(i)] == b) { e = i; break; }
    if (s < 0 || e < 0) return false;
    // Continuing that example, first = 2, last = 5 - 2 + 1 = 4 and n = 3: three control points
    // with the four knots 1 1 2 2, which satisfies knots = n + order - 2.
    const int first = s, last = e - p + 1, n = last - first + 1;
    if (n < order) return false;
    std::vector<double> nk(knot.begin() + s, knot.begin() + e + 1);
    std::vector<double> ncv(cv.begin() + static_cast<long>(first) * block, cv.begin() + static_cast<long>(last + 1) * block);
    knot.swap(nk);
    cv.swap(ncv);
    cv_count = n;
    return true;
}
}  // namespace

ON_NurbsSurface::ON_NurbsSurface(int dimension, bool bIsRational, int order0, int order1, int cv_count0, int cv_count1)
{
    // The result of Create is dropped here, so sizes it refuses leave an empty surface. New
    // reports the same refusal as null.
    Create(dimension, bIsRational, order0, order1, cv_count0, cv_count1);
}

// The caller owns the returned surface and must delete it.
ON_NurbsSurface* ON_NurbsSurface::New(int dimension, bool bIsRational, int order0, int order1, int cv_count0,
                                      int cv_count1)
{
    ON_NurbsSurface* s = new ON_NurbsSurface;
    if (!s->Create(dimension, bIsRational, order0, order1, cv_count0, cv_count1)) {
        delete s;
        return nullptr;
    }
    return s;
}

bool ON_NurbsSurface::Create(int dimension, bool bIsRational, int order0, int order1, int cv_count0, int cv_count1)
{
    // Emptying comes before the size checks, so a refused call also loses the old contents.
    Destroy();
    // The product of the counts is formed in long long, since two large int counts could overflow
    // before being compared with the limit.
    if (dimension < 1 || dimension > kMaxDimension || order0 < 2 || order1 < 2 || order0 > kMaxSurfaceOrder ||
        order1 > kMaxSurfaceOrder || cv_count0 < order0 || cv_count1 < order1 ||
        static_cast<long long>(cv_count0) * cv_count1 > 50000000LL)
        return false;
    m_dim = dimension;
    m_is_rat = bIsRational;
    m_order[0] = order0;
    m_order[1] = order1;
    m_cv_count[0] = cv_count0;
    m_cv_count[1] = cv_count1;
    // Neighbours in v are CVSize() doubles apart and neighbours in u a full row apart. Evaluate
    // relies on this packing when it reads several v neighbours as one wide control point.
    m_cv_stride[1] = CVSize();
    m_cv_stride[0] = cv_count1 * CVSize();
    // NaN knots make the fresh surface fail IsValid until the caller has set them.
    for (int d = 0; d < 2; ++d)
        m_knot[d].assign(static_cast<size_t>(m_cv_count[d] + m_order[d] - 2), std::numeric_limits<double>::quiet_NaN());
    m_cv.assign(static_cast<size_t>(cv_count0) * cv_count1 * CVSize(), 0.0);
    // The weight is the last component of each point, so the walk starts at m_dim and steps by
    // CVSize(): for dimension 3 it sets entries 3, 7, 11 and so on.
    if (m_is_rat)
        for (size_t i = static_cast<size_t>(m_dim); i < m_cv.size(); i += static_cast<size_t>(CVSize())) m_cv[i] = 1.0;
    return true;
}

void ON_NurbsSurface::Destroy()
{
    m_dim = 0;
    m_is_rat = false;
    m_order[0] = m_order[1] = 0;
    m_cv_count[0] = m_cv_count[1] = 0;
    m_cv_stride[0] = m_cv_stride[1] = 0;
    m_knot[0].clear();
    m_knot[1].clear();
    m_cv.clear();
}

// Checks sizes and strides only, not values. Free functions in this file reach the fields
// directly, so nothing guarantees agreement between them; methods that index the arrays call this
// first to keep their indices in range.
bool ON_NurbsSurface::StructureOk() const
{
    if (m_dim < 1) return false;
    for (int d = 0; d < 2; ++d)
        if (m_order[d] < 2 || m_cv_count[d] < m_order[d] || static_cast<int>(m_knot[d].size()) != KnotCount(d))
            return false;
    return m_cv_stride[1] == CVSize() && m_cv_stride[0] == m_cv_count[1] * CVSize() &&
           m_cv.size() == static_cast<size_t>(m_cv_count[0]) * m_cv_count[1] * CVSize();
}

int ON_NurbsSurface::KnotCount(int dir) const
{
    if (dir != 0 && dir != 1) return 0;
    return m_cv_count[dir] > 0 && m_order[dir] > 0 ? m_cv_count[dir] + m_order[dir] - 2 : 0;
}

// The structure is tested first because the knot and weight loops index by the orders and counts.
// Each failure is printed when a log is given, and the first one ends the check.
bool ON_NurbsSurface::IsValid(ON_TextLog* text_log) const
{
    if (!StructureOk()) {
        if (text_log) text_log->Print("ON_NurbsSurface: sizes do not match.\n");
        return false;
    }
    for (int d = 0; d < 2; ++d)
        if (!zh::KnotsAreValid(m_order[d], m_cv_count[d], m_knot[d].data())) {
            if (text_log) text_log->Print("ON_NurbsSurface: knots of direction %d not valid.\n", d);
            return false;
        }
    const int cs = CVSize();
    for (size_t i = 0; i < m_cv.size(); ++i)
        if (!std::isfinite(m_cv[i])) {
            if (text_log) text_log->Print("ON_NurbsSurface: a control point is not finite.\n");
            return false;
        }
    if (m_is_rat)
        for (size_t i = static_cast<size_t>(m_dim); i < m_cv.size(); i += static_cast<size_t>(cs))
            if (!(m_cv[i] > 0.0)) {
                if (text_log) text_log->Print("ON_NurbsSurface: a weight is not positive.\n");
                return false;
            }
    return true;
}

double ON_NurbsSurface::Knot(int dir, int i) const
{
    if (dir != 0 && dir != 1) return ON_UNSET_VALUE;
    return i >= 0 && i < static_cast<int>(m_knot[dir].size()) ? m_knot[dir][static_cast<size_t>(i)] : ON_UNSET_VALUE;
}

bool ON_NurbsSurface::SetKnot(int dir, int i, double value)
{
    if (dir != 0 && dir != 1) return false;
    if (i < 0 || i >= static_cast<int>(m_knot[dir].size())) return false;
    m_knot[dir][static_cast<size_t>(i)] = value;
    return true;
}

// The pointer goes into m_cv and stops being valid once that vector is replaced or resized, for
// example by MakeRational, Trim or Transpose.
double* ON_NurbsSurface::CV(int i, int j)
{
    if (i < 0 || j < 0 || i >= m_cv_count[0] || j >= m_cv_count[1] || !StructureOk()) return nullptr;
    return m_cv.data() + static_cast<size_t>(i) * m_cv_stride[0] + static_cast<size_t>(j) * m_cv_stride[1];
}

const double* ON_NurbsSurface::CV(int i, int j) const
{
    if (i < 0 || j < 0 || i >= m_cv_count[0] || j >= m_cv_count[1] || !StructureOk()) return nullptr;
    return m_cv.data() + static_cast<size_t>(i) * m_cv_stride[0] + static_cast<size_t>(j) * m_cv_stride[1];
}

// The style says how cv is laid out, and the stored form depends on m_is_rat as well, so each case
// converts between the two. cv must hold m_dim values, and one more for the weight where the style
// and surface use it.
bool ON_NurbsSurface::SetCV(int i, int j, ON::point_style style, const double* cv)
{
    double* c = CV(i, j);
    if (!c || !cv) return false;
    switch (style) {
    case ON::not_rational:
        // A rational surface keeps the weight the point already has. With stored weight 2, the
        // point (1, 2, 3) is written as (2, 4, 6) and the weight stays 2, so a weight to be
        // changed must be set before the position or together with it.
        for (int k = 0; k < m_dim; ++k) c[k] = m_is_rat ? cv[k] * c[m_dim] : cv[k];
        return true;
    case ON::homogeneous_rational:
        if (m_is_rat) {
            for (int k = 0; k <= m_dim; ++k) c[k] = cv[k];
        } else {
            // A surface without weights stores plain coordinates, so the division is done here and
            // a zero weight is refused before anything is written.
            if (!(cv[m_dim] != 0.0)) return false;
            for (int k = 0; k < m_dim; ++k) c[k] = cv[k] / cv[m_dim];
        }
        return true;
    case ON::euclidean_rational:
        // Without weights in the surface, the given weight is ignored and not even read.
        for (int k = 0; k < m_dim; ++k) c[k] = m_is_rat ? cv[k] * cv[m_dim] : cv[k];
        if (m_is_rat) c[m_dim] = cv[m_dim];
        return true;
    default:
        return false;
    }
}

bool ON_NurbsSurface::SetCV(int i, int j, const ON_3dPoint& point)
{
    // Only three coordinates are at hand, so higher dimensions are refused. For dimension 1 or 2
    // the surplus coordinates are dropped.
    if (m_dim > 3) return false;
    const double v[3] = {point.x, point.y, point.z};
    return SetCV(i, j, ON::not_rational, v);
}

bool ON_NurbsSurface::SetCV(int i, int j, const ON_4dPoint& point)
{
    // The weight is read from position m_dim, which is w only for dimension 3; for dimension 2 it
    // would take z as the weight.
    if (m_dim != 3) return false;
    const double v[4] = {point.x, point.y, point.z, point.w};
    return SetCV(i, j, ON::homogeneous_rational, v);
}

bool ON_NurbsSurface::GetCV(int i, int j, ON_3dPoint& point) const
{
    const double* c = CV(i, j);
    double xyz[3];
    if (!c || !zh::ControlPointXYZ(m_dim, m_is_rat, c, xyz)) return false;
    point = ON_3dPoint(xyz);
    return true;
}

bool ON_NurbsSurface::GetCV(int i, int j, ON_4dPoint& point) const
{
    const double* c = CV(i, j);
    if (!c) return false;
    double xyzw[4];
    zh::ControlPointXYZW(m_dim, m_is_rat, c, xyzw);
    point = ON_4dPoint(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
    return true;
}

double ON_NurbsSurface::Weight(int i, int j) const
{
    const double* c = CV(i, j);
    // An index out of range gives ON_UNSET_VALUE, whereas a surface without weights reports 1 for
    // every point in range.
    if (!c) return ON_UNSET_VALUE;
    return m_is_rat ? c[m_dim] : 1.0;
}

bool ON_NurbsSurface::MakeRational()
{
    if (!StructureOk()) return false;
    if (m_is_rat) return true;
    const int ns = m_dim + 1;
    // Every point grows by one double, so both strides must be updated with the array; otherwise
    // StructureOk would reject the surface afterwards.
    m_cv = zh::WithUnitWeights(m_dim, CVCount(), m_cv.data(), m_dim);
    m_is_rat = true;
    m_cv_stride[1] = ns;
    m_cv_stride[0] = m_cv_count[1] * ns;
    return true;
}

bool ON_NurbsSurface::MakeNonRational()
{
    if (!StructureOk()) return false;
    if (!m_is_rat) return true;
    // The array is both source and destination of this call. The flag and strides change only
    // after it succeeds, so they still describe rational points when the weights cannot be
    // dropped.
    if (!zh::WithoutCommonWeight(m_dim, CVCount(), m_cv.data(), CVSize(), m_cv)) return false;
    m_is_rat = false;
    m_cv_stride[1] = m_dim;
    m_cv_stride[0] = m_cv_count[1] * m_dim;
    return true;
}

bool ON_NurbsSurface::Transform(const ON_Xform& xform)
{
    if (!StructureOk() || m_dim > 3 || !xform.IsValid()) return false;
    return zh::TransformControlPoints(xform.m_xform, m_dim, m_is_rat, CVCount(), m_cv.data(), CVSize());
}

ON_Interval ON_NurbsSurface::Domain(int dir) const
{
    // The domain leaves out the outer knots of an unclamped vector. For order 4 and 5 control
    // points there are 7 knots and the domain runs from knot[2] to knot[4]; 0 0 0 1 2 2 2 gives
    // [0, 2].
    if ((dir != 0 && dir != 1) || !StructureOk()) return ON_Interval();
    return ON_Interval(m_knot[dir][static_cast<size_t>(m_order[dir] - 2)],
                       m_knot[dir][static_cast<size_t>(m_cv_count[dir] - 1)]);
}

bool ON_NurbsSurface::SetDomain(int dir, double t0, double t1)
{
    if ((dir != 0 && dir != 1) || !StructureOk() || !(t0 < t1) || !std::isfinite(t0) || !std::isfinite(t1))
        return false;
    const ON_Interval d = Domain(dir);
    // Knots that were never set are NaN and do not form an increasing interval, so they are
    // refused before the mapping divides by the old length.
    if (!d.IsIncreasing()) return false;
    zh::MapKnots(m_knot[dir], d[0], d[1], t0, t1);
    return true;
}

int ON_NurbsSurface::SpanCount(int dir) const
{
    if ((dir != 0 && dir != 1) || !StructureOk()) return 0;
    int n = 0;
    // Only steps between different knots inside the domain count, so repeated knots add no span: 0
    // 0 0 1 1 2 2 2 with order 4 has two spans.
    for (int i = m_order[dir] - 2; i < m_cv_count[dir] - 1; ++i)
        if (m_knot[dir][static_cast<size_t>(i)] < m_knot[dir][static_cast<size_t>(i + 1)]) ++n;
    return n;
}

bool ON_NurbsSurface::GetSpanVector(int dir, double* sv) const
{
    if ((dir != 0 && dir != 1) || !StructureOk() || !sv) return false;
    const std::vector<double>& k = m_knot[dir];
    int n = 0;
    // The caller must provide room for SpanCount(dir) + 1 values: the domain start, then the end
    // of every span that is not empty.
    sv[n++] = k[static_cast<size_t>(m_order[dir] - 2)];
    for (int i = m_order[dir] - 2; i < m_cv_count[dir] - 1; ++i)
        if (k[static_cast<size_t>(i)] < k[static_cast<size_t>(i + 1)]) sv[n++] = k[static_cast<size_t>(i + 1)];
    return true;
}

bool ON_NurbsSurface::IsPeriodic(int dir) const
{
    if ((dir != 0 && dir != 1) || !IsValid()) return false;
    const int p = m_order[dir] - 1, n = m_cv_count[dir];
    // Periodic means here that the last p control points repeat the first p. A cubic therefore
    // needs at least 7 points, so that the two groups do not overlap and one point lies between
    // them.
    if (p < 2 || n < 2 * p + 1) return false;
    const std::vector<double>& k = m_knot[dir];
    // An end whose p knots are all equal is clamped, which rules out a periodic direction without
    // looking at the points.
    if (k[0] == k[static_cast<size_t>(p - 1)] || k[static_cast<size_t>(n - 1)] == k.back()) return false;
    const int other = m_cv_count[1 - dir];
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < other; ++j) {
            const double* a = dir == 0 ? CV(i, j) : CV(j, i);
            const double* b = dir == 0 ? CV(n - p + i, j) : CV(j, n - p + i);
            // The comparison is exact and includes the weights, so points that differ by rounding
            // alone make the surface not periodic.
            for (int c = 0; c < CVSize(); ++c)
                if (a[c] != b[c]) return false;
        }
    return true;
}

// Writes (der_count + 1)(der_count + 2) / 2 vectors, v_stride doubles apart, ordered S, Su, Sv,
// Suu, Suv, Svv and so on. The knot values themselves are not validated here, only the sizes. Some
// failures are found after value has been written, so its contents mean nothing when the result is
// false.
bool ON_NurbsSurface::Evaluate(double u, double v, int der_count, int v_stride, double* value, int side, int*) const
{
    if (!value || der_count < 0 || v_stride < m_dim || !StructureOk() || !std::isfinite(u) || !std::isfinite(v))
        return false;
    const int der = der_count, cs = CVSize();
    // side names a quadrant around (u, v): 2 and 3 approach from below in u, 3 and 4 from below in
    // v. Everything else, including 0, approaches from above. This matters on a knot where
    // derivatives jump.
    const int side_u = (side == 2 || side == 3) ? -1 : 1, side_v = (side == 3 || side == 4) ? -1 : 1;
    const int iu = zh::FindSpan(m_order[0], m_cv_count[0], m_knot[0].data(), u, side_u);
    const int iv = zh::FindSpan(m_order[1], m_cv_count[1], m_knot[1].data(), v, side_v);
    if (iu < 0 || iv < 0) return false;
    const int pu = m_order[0] - 1, pv = m_order[1] - 1;
    const int nd = der + 1;
    // rows[j]: u-derivatives 0..der of the row j (v index iv - pv + 1 + j).
    const size_t rows_size = static_cast<size_t>(m_order[1] * nd * cs);
    const size_t h_size = static_cast<size_t>(nd * nd * cs);
    // Usual sizes stay on the stack and avoid allocation. A rational bicubic in 3D with first
    // derivatives needs 4 * 2 * 4 = 32 doubles for the rows, far below the 512 here. If one buffer
    // would be too small, all four move to the heap.
    constexpr size_t kStack = 16 * 4 * 8;
    double rows_local[kStack], h_local[kStack], col_local[16 * 8], out_local[4 * 8];
    std::vector<double> rows_heap, h_heap, col_heap, out_heap;
    double* rows = rows_local;
    double* H = h_local;
    double* col = col_local;
    double* out = out_local;
    if (rows_size > kStack || h_size > kStack || m_order[1] * cs > 16 * 8 || nd * cs > 4 * 8) {
        rows_heap.resize(rows_size);
        h_heap.resize(h_size);
        col_heap.resize(static_cast<size_t>(m_order[1] * cs));
        out_heap.resize(static_cast<size_t>(nd * cs));
        rows = rows_heap.data();
        H = h_heap.data();
        col = col_heap.data();
        out = out_heap.data();
    }
    // The structure was checked above: the control points are addressed directly.
    auto cv = [this](int i, int j) {
        return m_cv.data() + static_cast<size_t>(i) * m_cv_stride[0] + static_cast<size_t>(j) * m_cv_stride[1];
    };
    if (m_is_rat)
        for (int a = iu - pu + 1; a <= iu + 1; ++a)
            for (int b = iv - pv + 1; b <= iv + 1; ++b)
                if (!(cv(a, b)[m_dim] > 0.0)) return false;
    // Span iu is governed by control points iu - pu + 1 to iu + 1, and its local knots start at
    // the same index. For a cubic in its first span, iu = 2 and both start at 0.
    const double* ku = m_knot[0].data() + (iu - pu + 1);
    const double* kv = m_knot[1].data() + (iv - pv + 1);
    // The rows share the u knots: a run of them, whose control points lie side by side,
    // goes through one u evaluation as one wide control point, so the knot ratios are
    // worked out once per run instead of once per row (the values are the same).
    constexpr int kWide = 192;
    double wide_work[2 * kWide], wide_out[kWide];
    // A run is limited so that its input net and its output both fit in kWide doubles. For a
    // rational bicubic with first derivatives this is min(4, 192 / 16, 192 / 8) = 4, so one pass
    // covers all rows. Order 64 with four components gives 192 / 256 = 0 and takes the row-by-row
    // path instead.
    const int run = std::min({pv + 1, kWide / (m_order[0] * cs), kWide / (nd * cs)});
    if (run < 1) {
        for (int j = 0; j <= pv; ++j) {
            const double* c0 = cv(iu - pu + 1, iv - pv + 1 + j);
            if (!zh::EvaluatePiece(m_order[0], cs, ku, c0, m_cv_stride[0], u, der, rows + j * nd * cs)) return false;
        }
    } else {
        for (int j0 = 0; j0 <= pv; j0 += run) {
            // The last run may be shorter. w is the width of the combined control point, n
            // neighbours in v with cs components each.
            const int n = std::min(run, pv + 1 - j0), w = n * cs;
            const double* c0 = cv(iu - pu + 1, iv - pv + 1 + j0);
            if (nd == 1) {
                // Points only: the run's values already lie as the rows keep them.
                if (!zh::EvaluatePieceWith(m_order[0], w, ku, c0, m_cv_stride[0], u, der, rows + j0 * cs, wide_work))
                    return false;
                continue;
            }
            if (!zh::EvaluatePieceWith(m_order[0], w, ku, c0, m_cv_stride[0], u, der, wide_out, wide_work)) return false;
            // The wide result is grouped by derivative first and row second, while rows wants the
            // row first, so the values are reordered. With a single derivative level both layouts
            // coincide, which is why the branch above can write straight into rows.
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < nd; ++k)
                    for (int c = 0; c < cs; ++c) rows[((j0 + j) * nd + k) * cs + c] = wide_out[k * w + j * cs + c];
        }
    }
    // H[a][b]: homogeneous d^(a+b) / du^a dv^b.
    const bool column_work = 2 * m_order[1] * cs <= 2 * kWide;
    if (nd == 1 && column_work) {
        // Points only: the rows are the column's control points and its value is H.
        if (!zh::EvaluatePieceWith(m_order[1], cs, kv, rows, cs, v, 0, H, wide_work)) return false;
    }
    // The loop is skipped when the points-only branch has already filled H. Otherwise it takes the
    // a-th u-derivative of every row as a control polygon in v.
    for (int a = 0; a <= der && !(nd == 1 && column_work); ++a) {
        for (int j = 0; j <= pv; ++j)
            for (int c = 0; c < cs; ++c) col[j * cs + c] = rows[(j * nd + a) * cs + c];
        if (column_work ? !zh::EvaluatePieceWith(m_order[1], cs, kv, col, cs, v, der - a, out, wide_work)
                        : !zh::EvaluatePiece(m_order[1], cs, kv, col, cs, v, der - a, out))
            return false;
        // Only b up to der - a is needed, because the output stops at total order der. The other
        // entries of H are left unset and must not be read.
        for (int b = 0; b <= der - a; ++b)
            for (int c = 0; c < cs; ++c) H[(a * nd + b) * cs + c] = out[b * cs + c];
    }
    // Output index of (a, b): total order n = a + b; within it from the highest u power down.
    auto index = [](int a, int b) {
        const int n = a + b;
        // Lower total orders take n(n + 1) / 2 places before order n begins. Suv is a = 1, b = 1,
        // so n = 2 and its place is 3 + 1 = 4.
        return n * (n + 1) / 2 + b;
    };
    if (!m_is_rat) {
        for (int a = 0; a <= der; ++a)
            for (int b = 0; a + b <= der; ++b)
                for (int c = 0; c < m_dim; ++c) value[index(a, b) * v_stride + c] = H[(a * nd + b) * cs + c];
        return true;
    }
    const double w = H[m_dim];
    if (!(w != 0.0) || !std::isfinite(w)) return false;
    // Applies the quotient rule to A = w * S: every derivative of S is that of A minus the
    // products of weight derivatives with lower derivatives of S, divided by w. For one
    // u-derivative this is (Au - wu * S) / w. Going up by total order makes sure the lower
    // derivatives are already in value.
    for (int n = 0; n <= der; ++n)
        for (int b = 0; b <= n; ++b) {
            const int a = n - b;
            for (int c = 0; c < m_dim; ++c) {
                double s = H[(a * nd + b) * cs + c];
                for (int i = 0; i <= a; ++i)
                    for (int k = 0; k <= b; ++k) {
                        // This term is w times the derivative being solved for, which has not been
                        // computed yet; it is accounted for by the division by w.
                        if (i == 0 && k == 0) continue;
                        s -= Binomial(a, i) * Binomial(b, k) * H[(i * nd + k) * cs + m_dim] *
                             value[index(a - i, b - k) * v_stride + c];
                    }
                value[index(a, b) * v_stride + c] = s / w;
            }
        }
    for (int i = 0; i < (der + 1) * (der + 2) / 2; ++i)
        for (int c = 0; c < m_dim; ++c)
            if (!std::isfinite(value[i * v_stride + c])) return false;
    return true;
}

int ON_NurbsSurface::GetNurbForm(ON_NurbsSurface& nurbs, double) const
{
    if (!IsValid()) return 0;
    if (&nurbs != this) nurbs = *this;
    return 1;
}

bool ON_NurbsSurface::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const
{
    if (!boxmin || !boxmax || !IsValid()) return false;
    // The box is that of the control points, so it encloses the surface but can be larger than the
    // surface itself.
    zh::ControlPointBox(m_dim, m_is_rat, CVCount(), m_cv.data(), CVSize(), boxmin, boxmax, bGrowBox);
    return true;
}

// Swaps the roles of u and v, leaving every point in place in space. The net is copied with the
// old counts before those are swapped, and the strides are rebuilt last from the new ones. The
// sizes must already agree; the callers here check validity first.
void ON_NurbsSurface::Transpose()
{
    const int cs = CVSize();
    std::vector<double> cv(m_cv.size());
    for (int i = 0; i < m_cv_count[0]; ++i)
        for (int j = 0; j < m_cv_count[1]; ++j)
            for (int c = 0; c < cs; ++c)
                cv[static_cast<size_t>((j * m_cv_count[0] + i) * cs + c)] = m_cv[static_cast<size_t>((i * m_cv_count[1] + j) * cs + c)];
    m_cv.swap(cv);
    std::swap(m_order[0], m_order[1]);
    std::swap(m_cv_count[0], m_cv_count[1]);
    m_knot[0].swap(m_knot[1]);
    m_cv_stride[1] = cs;
    m_cv_stride[0] = m_cv_count[1] * cs;
}

bool ON_NurbsSurface::InsertKnot(int dir, double knot_value, int knot_multiplicity)
{
    if ((dir != 0 && dir != 1) || !IsValid() || knot_multiplicity < 1 || knot_multiplicity > m_order[dir] - 1 ||
        !std::isfinite(knot_value))
        return false;
    const ON_Interval d = Domain(dir);
    if (knot_value < d[0] || knot_value > d[1]) return false;
    int have = 0;
    for (double x : m_knot[dir])
        if (x == knot_value) ++have;
    // Enough copies already count as success, and the surface is not touched.
    if (have >= knot_multiplicity) return true;
    // All work is done on a copy that is assigned at the end, so a failed insertion leaves this
    // surface unchanged.
    ON_NurbsSurface s(*this);
    if (dir == 1) s.Transpose();
    int count = s.m_cv_count[0];
    // A whole row across the direction acts as one control point, so one insertion serves all of
    // its columns. With 5 points across and 4 components, block is 20. It is computed after the
    // transposition, since that decides which count is the one across.
    const int block = s.m_cv_count[1] * s.CVSize();
    for (int k = have; k < knot_multiplicity; ++k)
        if (!zh::InsertKnotOnce(s.m_order[0], count, s.m_knot[0], block, s.m_cv, knot_value)) return false;
    // The new count must be stored before transposing back, because Transpose walks the net by the
    // counts.
    s.m_cv_count[0] = count;
    if (dir == 1) s.Transpose();
    *this = s;
    return true;
}

bool ON_NurbsSurface::Trim(int dir, const ON_Interval& sub)
{
    if ((dir != 0 && dir != 1) || !IsValid() || !sub.IsIncreasing()) return false;
    const ON_Interval d = Domain(dir);
    if (sub[0] < d[0] || sub[1] > d[1]) return false;
    // As in InsertKnot, a copy is transposed for dir 1 and changed along index 0. It replaces this
    // surface only after the result has passed IsValid.
    ON_NurbsSurface s(*this);
    if (dir == 1) s.Transpose();
    int count = s.m_cv_count[0];
    const int block = s.m_cv_count[1] * s.CVSize();
    if (!TrimFamily(s.m_order[0], count, s.m_knot[0], block, s.m_cv, sub[0], sub[1])) return false;
    s.m_cv_count[0] = count;
    if (dir == 1) s.Transpose();
    if (!s.IsValid()) return false;
    *this = s;
    return true;
}

bool ON_NurbsSurface::MakeClampedUniformKnotVector(int dir, double delta)
{
    if ((dir != 0 && dir != 1) || !StructureOk() || !(delta > 0.0)) return false;
    const int p = m_order[dir] - 1;
    for (int i = 0; i < KnotCount(dir); ++i) {
        // Counts up from the last of the p leading equal knots and is limited at both ends. For a
        // cubic with 5 points, i - 2 runs from -2 to 4 and becomes 0 0 0 1 2 2 2, before the
        // factor delta.
        int j = i - (p - 1);
        if (j < 0) j = 0;
        if (j > m_cv_count[dir] - p) j = m_cv_count[dir] - p;
        m_knot[dir][static_cast<size_t>(i)] = j * delta;
    }
    return true;
}

// Returns a new curve that the caller must delete, or null when c lies outside the domain of the
// other direction.
ON_Curve* ON_NurbsSurface::IsoCurve(int dir, double c) const
{
    if ((dir != 0 && dir != 1) || !IsValid() || !std::isfinite(c)) return nullptr;
    const ON_Interval other = Domain(1 - dir);
    if (c < other.Min() || c > other.Max()) return nullptr;
    // dir 0: along u at v = c, one control point per u index from the v column at c.
    const int along = dir == 0 ? 0 : 1, across = 1 - along;
    const int cs = CVSize();
    ON_NurbsCurve* crv = ON_NurbsCurve::New(m_dim, m_is_rat, m_order[along], m_cv_count[along]);
    if (!crv) return nullptr;
    // The knots along the curve are copied unchanged, so it has the same parameters as the surface
    // in that direction.
    for (int i = 0; i < crv->KnotCount(); ++i) crv->m_knot[static_cast<size_t>(i)] = m_knot[along][static_cast<size_t>(i)];
    std::vector<double> h(static_cast<size_t>(cs));
    for (int i = 0; i < m_cv_count[along]; ++i) {
        const double* first = along == 0 ? CV(i, 0) : CV(0, i);
        const int stride = m_cv_stride[across];
        // Evaluates the B-spline across the curve in homogeneous form, with no division by the
        // weight, so a rational surface gives the exact rational curve. On a net of 4 by 5 points,
        // dir 0 gives 4 control points, each blended from a column of 5.
        if (!zh::EvaluateBSpline(m_order[across], m_cv_count[across], cs, m_knot[across].data(), first, stride, c, 0, 0,
                                 h.data())) {
            delete crv;
            return nullptr;
        }
        for (int k = 0; k < cs; ++k) crv->CV(i)[k] = h[static_cast<size_t>(k)];
    }
    return crv;
}

namespace {

// A knot line across which the surface is only C0 (multiplicity of at least the
// degree), or the border of the domain: the distance may be least there without a
// zero gradient.
bool HardKnotLine(const ON_NurbsSurface& s, int dir, int i)
{
    // Comparing with <= and >= also takes in knots beyond the domain ends, which unclamped vectors
    // have. Inside, a cubic line becomes hard from multiplicity 3 on.
    const std::vector<double>& k = s.m_knot[dir];
    const double x = k[static_cast<size_t>(i)];
    if (x <= k[static_cast<size_t>(s.m_order[dir] - 2)] || x >= k[static_cast<size_t>(s.m_cv_count[dir] - 1)]) return true;
    int mult = 0;
    for (double y : k)
        if (y == x) ++mult;
    return mult >= s.m_order[dir] - 1;
}

// The Euclidean control points acting on span pair (iu, iv), [r (u)][c (v)] into eu;
// false where one is not finite.
bool SpanHullPoints(const ON_NurbsSurface& s, int iu, int iv, double* eu)
{
    // The caller must have checked the surface and the span indices, because the pointers from CV
    // are used without a null test. eu needs 3 * ou * ov doubles.
    const int ou = s.m_order[0], ov = s.m_order[1], pu = ou - 1, pv = ov - 1;
    for (int r = 0; r <= pu; ++r)
        for (int c = 0; c <= pv; ++c) {
            const double* h = s.CV(iu - pu + 1 + r, iv - pv + 1 + c);
            double* o = &eu[static_cast<size_t>((r * ov + c) * 3)];
            if (!zh::ToEuclidean3(s.m_dim, s.m_is_rat, h, 1, o) || !std::isfinite(o[0]) || !std::isfinite(o[1]) ||
                !std::isfinite(o[2]))
                return false;
        }
    return true;
}

// Bezier patch of span pair (iu, iv) as an (x, y, z, w) net into net, layout [r (u)][c (v)]:
// the v-Bezier of each of the order-u rows, then the u-Bezier of each column. patch, tmp
// and l1 are work space (ou * ov * cs, max(ou, ov) * cs, the same). False where the net
// cannot be made or has a point that is not finite or a weight that is not positive.
bool SpanBezierNet(const ON_NurbsSurface& s, int iu, int iv, std::vector<double>& patch, std::vector<double>& tmp,
                   std::vector<double>& l1, double* net)
{
    const int ou = s.m_order[0], ov = s.m_order[1], cs = s.CVSize(), pu = ou - 1, pv = ov - 1;
    for (int r = 0; r <= pu; ++r) {
        const double* c0 = s.CV(iu - pu + 1 + r, iv - pv + 1);
        if (!zh::PieceToBezier(ov, cs, s.m_knot[1].data() + (iv - pv + 1), c0, s.m_cv_stride[1],
                               &patch[static_cast<size_t>(r * ov * cs)]))
            return false;
    }
    // The column is copied to tmp because its points are not adjacent in patch, and the result is
    // written back over it. After this loop patch holds Bezier points in both directions.
    for (int c = 0; c <= pv; ++c) {
        for (int r = 0; r <= pu; ++r)
            for (int k = 0; k < cs; ++k) tmp[static_cast<size_t>(r * cs + k)] = patch[static_cast<size_t>((r * ov + c) * cs + k)];
        if (!zh::PieceToBezier(ou, cs, s.m_knot[0].data() + (iu - pu + 1), tmp.data(), cs, l1.data())) return false;
        for (int r = 0; r <= pu; ++r)
            for (int k = 0; k < cs; ++k) patch[static_cast<size_t>((r * ov + c) * cs + k)] = l1[static_cast<size_t>(r * cs + k)];
    }
    for (int i = 0; i < ou * ov; ++i) {
        const double* h = &patch[static_cast<size_t>(i * cs)];
        double* o = &net[static_cast<size_t>(4 * i)];
        // The points stay homogeneous: x, y and z are still multiplied by the weight. Coordinates
        // beyond the dimension are filled with 0, and a surface without weights gets weight 1.
        for (int k = 0; k < 3; ++k) o[k] = k < s.m_dim ? h[k] : 0.0;
        o[3] = s.m_is_rat ? h[s.m_dim] : 1.0;
        if (!std::isfinite(o[0]) || !std::isfinite(o[1]) || !std::isfinite(o[2]) || !(o[3] > 0.0) ||
            !std::isfinite(o[3]))
            return false;
    }
    return true;
}

zh::BezierPatchDomain SpanDomain(const ON_NurbsSurface& s, int iu, int iv)
{
    const double a0 = s.m_knot[0][static_cast<size_t>(iu)], a1 = s.m_knot[0][static_cast<size_t>(iu + 1)];
    const double b0 = s.m_knot[1][static_cast<size_t>(iv)], b1 = s.m_knot[1][static_cast<size_t>(iv + 1)];
    // The four flags follow the order of the limits: lower and upper u, then lower and upper v.
    return zh::BezierPatchDomain{
        a0, a1, b0, b1, {HardKnotLine(s, 0, iu), HardKnotLine(s, 0, iu + 1), HardKnotLine(s, 1, iv), HardKnotLine(s, 1, iv + 1)}};
}

// The search's leaf size: a thousandth of the surface's box diagonal (1 for an empty
// or unbounded box).
double SearchScale(const ON_NurbsSurface& s)
{
    // Returns the whole diagonal; the callers multiply it by 1e-3 to get the leaf size.
    double scale = s.BoundingBox().Diagonal().Length();
    if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    return scale;
}

}  // namespace

bool ON_NurbsSurface::GetClosestPoint(const ON_3dPoint& P, double* u, double* v, double maximum_distance) const
{
    if (!IsValid() || !P.IsValid() || m_dim > 3) return false;
    const int ou = m_order[0], ov = m_order[1], cs = CVSize();
    if (ou > 64 || ov > 64) return false;
    const size_t psize = static_cast<size_t>(ou * ov * cs), n4 = static_cast<size_t>(ou * ov * 4);
    // A maximum_distance of zero or less means no limit. Otherwise it is the starting best, so
    // spans beyond it are dropped before any point has been found.
    double best = maximum_distance > 0.0 ? maximum_distance : std::numeric_limits<double>::infinity();
    // NaN marks that no point has been found yet and is tested after the search.
    double bu = std::numeric_limits<double>::quiet_NaN(), bv = bu;
    std::vector<double> patch(psize), tmp(static_cast<size_t>(std::max(ou, ov) * cs)), l1(tmp.size());
    std::vector<double> net(n4), eu(static_cast<size_t>(ou * ov * 3));
    // Span pairs nearest by the hulls of their control points first (a span pair's piece
    // lies in the hull of the points acting on it); one no nearer than the best distance
    // is skipped before its Bezier patch is made.
    struct Span { double lb; int iu, iv; };
    std::vector<Span> spans;
    for (int iu = ou - 2; iu < m_cv_count[0] - 1; ++iu) {
        // Repeated knots enclose no surface, so empty spans are skipped in both directions.
        if (!(m_knot[0][static_cast<size_t>(iu)] < m_knot[0][static_cast<size_t>(iu + 1)])) continue;
        for (int iv = ov - 2; iv < m_cv_count[1] - 1; ++iv) {
            if (!(m_knot[1][static_cast<size_t>(iv)] < m_knot[1][static_cast<size_t>(iv + 1)])) continue;
            if (!SpanHullPoints(*this, iu, iv, eu.data())) return false;
            spans.push_back({zh::HullLowerBound(eu.data(), ou * ov, P, nullptr), iu, iv});
        }
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lb < b.lb; });
    const double scale = SearchScale(*this);
    long work = 0;
    for (const Span& sp : spans) {
        // Bounds are sorted, so the first span that cannot improve on the best ends the search.
        // While best is infinite the right-hand side is infinity minus infinity, which is NaN, and
        // the comparison is false, so an unlimited search does not stop before its first patch.
        if (sp.lb >= best - 1e-13 * best) break;
        if (!SpanBezierNet(*this, sp.iu, sp.iv, patch, tmp, l1, net.data())) return false;
        const zh::BezierPatchDomain d = SpanDomain(*this, sp.iu, sp.iv);
        // best, bu, bv and work carry over from one patch to the next, so a close point found
        // early lets later patches be skipped.
        if (!zh::BezierPatchesClosestPoint(ou, ov, net.data(), &d, 1, P, 1e-3 * scale, best, bu, bv, work)) return false;
    }
    // No patch gave a point within the limit, so u and v are left as the caller had them.
    if (std::isnan(bu)) return false;
    if (maximum_distance > 0.0 && best > maximum_distance) return false;
    if (u) *u = bu;
    if (v) *v = bv;
    return true;
}

// Prepares the hulls and Bezier nets of all spans once, for many searches on the same surface.
// Searches read just these stored values, so later changes to the surface are not seen. Any early
// return leaves m_valid unset, and the object then refuses every search.
zh::SurfaceClosestPoints::SurfaceClosestPoints(const ON_NurbsSurface& s)
{
    if (!s.IsValid() || s.m_dim > 3 || s.m_order[0] > 64 || s.m_order[1] > 64) return;
    m_ou = s.m_order[0];
    m_ov = s.m_order[1];
    const int cs = s.CVSize(), n = m_ou * m_ov;
    std::vector<double> patch(static_cast<size_t>(n * cs)), tmp(static_cast<size_t>(std::max(m_ou, m_ov) * cs)),
        l1(tmp.size());
    for (int iu = m_ou - 2; iu < s.m_cv_count[0] - 1; ++iu) {
        if (!(s.m_knot[0][static_cast<size_t>(iu)] < s.m_knot[0][static_cast<size_t>(iu + 1)])) continue;
        for (int iv = m_ov - 2; iv < s.m_cv_count[1] - 1; ++iv) {
            if (!(s.m_knot[1][static_cast<size_t>(iv)] < s.m_knot[1][static_cast<size_t>(iv + 1)])) continue;
            // Span k owns the k-th block of n * 3 doubles in m_hulls and of n * 4 in m_nets.
            // Addresses are taken after the resize, which may move the arrays.
            const size_t k = m_spans.size();
            m_hulls.resize((k + 1) * static_cast<size_t>(n * 3));
            m_nets.resize((k + 1) * static_cast<size_t>(n * 4));
            // A hull point that is not finite fails every search, as it fails the surface's.
            if (!SpanHullPoints(s, iu, iv, &m_hulls[k * static_cast<size_t>(n * 3)])) return;
            Span span;
            span.iu = iu;
            span.iv = iv;
            // A net that cannot be made is recorded, not treated as failure here: the surface's
            // own search fails on such a span only if it gets that far, and this keeps the two in
            // agreement.
            span.made = SpanBezierNet(s, iu, iv, patch, tmp, l1, &m_nets[k * static_cast<size_t>(n * 4)]);
            span.domain = SpanDomain(s, iu, iv);
            m_spans.push_back(span);
        }
    }
    m_scale = SearchScale(s);
    m_valid = true;
}

bool zh::SurfaceClosestPoints::GetClosestPoint(const ON_3dPoint& P, double* u, double* v, double maximum_distance) const
{
    if (!m_valid || !P.IsValid()) return false;
    const int n = m_ou * m_ov;
    double best = maximum_distance > 0.0 ? maximum_distance : std::numeric_limits<double>::infinity();
    double bu = std::numeric_limits<double>::quiet_NaN(), bv = bu;
    // The surface's search: span pairs by their hulls' lower bounds, in the same order.
    struct Near { double lb; int iu, iv; size_t k; };
    std::vector<Near> spans;
    spans.reserve(m_spans.size());
    // k travels with the bound through the sort, because it is the way back to the stored net and
    // domain.
    for (size_t k = 0; k < m_spans.size(); ++k)
        spans.push_back({zh::HullLowerBound(&m_hulls[k * static_cast<size_t>(n * 3)], n, P, nullptr), m_spans[k].iu,
                         m_spans[k].iv, k});
    std::sort(spans.begin(), spans.end(), [](const Near& a, const Near& b) { return a.lb < b.lb; });
    long work = 0;
    for (const Near& sp : spans) {
        if (sp.lb >= best - 1e-13 * best) break;
        const Span& span = m_spans[sp.k];
        // Reached only when this span could still hold a nearer point; a failed net further away
        // does no harm.
        if (!span.made) return false;
        if (!zh::BezierPatchesClosestPoint(m_ou, m_ov, &m_nets[sp.k * static_cast<size_t>(n * 4)], &span.domain, 1, P,
                                           1e-3 * m_scale, best, bu, bv, work))
            return false;
    }
    if (std::isnan(bu)) return false;
    if (maximum_distance > 0.0 && best > maximum_distance) return false;
    if (u) *u = bu;
    if (v) *v = bv;
    return true;
}

// Joins two curves by straight lines: v = 0 follows curve_a and v = 1 follows curve_b. Both are
// converted to copies that are brought to the same domain, degree, weight form and knots, so that
// their control points can be paired one to one. The caller owns the result; null means some step
// failed.
ON_NurbsSurface* ON_NurbsSurface::CreateRuledSurface(const ON_Curve& curve_a, const ON_Curve& curve_b)
{
    ON_NurbsCurve a, b;
    if (curve_a.GetNurbForm(a) <= 0 || curve_b.GetNurbForm(b) <= 0) return nullptr;
    if (a.Dimension() != b.Dimension() || !a.IsValid() || !b.IsValid()) return nullptr;
    const ON_Interval d = a.Domain();
    // The second curve takes over the domain of the first. This has to come before the knots are
    // merged, since their values can be matched only on a common domain.
    if (!a.ClampEnd(2) || !b.ClampEnd(2) || !b.SetDomain(d[0], d[1])) return nullptr;
    const int degree = std::max(a.Degree(), b.Degree());
    // Raising the degree may add multiplicity to interior knots, so it also comes before the
    // merge.
    if (!a.IncreaseDegree(degree) || !b.IncreaseDegree(degree)) return nullptr;
    if (a.IsRational() != b.IsRational() && (!a.MakeRational() || !b.MakeRational())) return nullptr;
    // Merge the knots: every interior knot gets the larger of its two multiplicities in both.
    for (int pass = 0; pass < 2; ++pass) {
        ON_NurbsCurve& from = pass == 0 ? a : b;
        ON_NurbsCurve& to = pass == 0 ? b : a;
        for (int i = degree; i < from.CVCount() - 1; ++i) {
            const double k = from.Knot(i);
            if (k <= d[0] || k >= d[1]) continue;
            const int m = from.KnotMultiplicity(i);
            // InsertKnot takes a target multiplicity, not a number to add, so meeting the same
            // knot again on its repeated copies changes nothing. The limit to degree keeps the
            // request within its allowed range.
            if (!to.InsertKnot(k, std::min(m, degree))) return nullptr;
        }
    }
    // The net needs equal counts, because point i of one curve is joined to point i of the other
    // and the knots are then taken from a alone.
    if (a.CVCount() != b.CVCount() || a.KnotCount() != b.KnotCount()) return nullptr;
    ON_NurbsSurface* s = New(a.Dimension(), a.IsRational(), degree + 1, 2, a.CVCount(), 2);
    if (!s) return nullptr;
    for (int i = 0; i < a.KnotCount(); ++i) s->SetKnot(0, i, a.Knot(i));
    // Order 2 with two points needs exactly two knots, and 0 and 1 make v the fraction of the way
    // from the first curve to the second.
    s->SetKnot(1, 0, 0.0);
    s->SetKnot(1, 1, 1.0);
    const int cs = a.CVSize();
    for (int i = 0; i < a.CVCount(); ++i)
        for (int k = 0; k < cs; ++k) {
            // Raw components are copied, weights included, which works because both curves now
            // have the same CVSize().
            s->CV(i, 0)[k] = a.CV(i)[k];
            s->CV(i, 1)[k] = b.CV(i)[k];
        }
    if (!s->IsValid()) {
        delete s;
        return nullptr;
    }
    return s;
}
