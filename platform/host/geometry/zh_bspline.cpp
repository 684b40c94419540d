// Stands in for the host SDK: implementation of zh_bspline.h.
#include "platform/host/geometry/zh_bspline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zh {

namespace {

// Scratch that lives on the stack when it fits and on the heap otherwise.
class Scratch {
public:
    // Takes the caller's size in doubles. m_p may point into the object's own m_local, so a
    // Scratch has to stay where it was built, and the pointer from data() lasts only as long as
    // the object does.
    explicit Scratch(size_t n)
    {
        if (n <= sizeof(m_local) / sizeof(double)) {
            m_p = m_local;
        } else {
            m_heap.resize(n);
            m_p = m_heap.data();
        }
    }
    double* data() { return m_p; }

private:
    // 2 * 16 * 8 = 256 doubles, exactly what EvaluatePiece asks for at both stack limits. The
    // array is not initialised, so users write each entry before reading it.
    double m_local[2 * kMaxStackOrder * kMaxStackCvDim];
    std::vector<double> m_heap;
    double* m_p;
};

bool AllFinite(const double* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Builds the value as a running product. For n = 4, k = 2 the factors give 1 * 3 / 1 = 3, then 3 *
// 4 / 2 = 6. After step i, r is itself a binomial coefficient, so each division comes out whole. k
// = 0 gives 1.
double Binomial(int n, int k)
{
    double r = 1.0;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

}  // namespace

int FindSpan(int order, int cv_count, const double* knot, double t, int side)
{
    if (order < 2 || cv_count < order || !knot) return -1;
    // With order 4, 5 control points and knots 0 0 0 1 2 2 2, lo is 2 and hi is 4. At t = 1 a
    // negative side finds index 3 and returns span 2, which is [0, 1]; otherwise the search finds
    // index 4 and returns span 3, which is [1, 2].
    const int lo = order - 2, hi = cv_count - 1;  // knot indices of the domain ends
    int i;
    if (side < 0)
        i = static_cast<int>(std::lower_bound(knot + lo, knot + hi + 1, t) - knot) - 1;
    else
        i = static_cast<int>(std::upper_bound(knot + lo, knot + hi + 1, t) - knot) - 1;
    // The searches land one below lo for a t at or before the start, and on hi for a t at or past
    // the end. Clamping turns these into the first and last span.
    if (i < lo) i = lo;
    if (i > hi - 1) i = hi - 1;
    // For a t strictly inside the domain the search already gives a non-empty span, so this is
    // reached when clamping picked an end span whose two knots coincide.
    if (!(knot[i] < knot[i + 1])) {
        // An empty span: step to the nearest non-empty one, inwards from the ends.
        const bool up = (i == lo) || (side >= 0 && !(t >= knot[hi]));
        int j = i;
        // Should the preferred direction find nothing, the walk restarts from i the other way.
        // Together the two walks cover the whole domain, so -1 means it has no length at all.
        if (up) {
            while (j < hi - 1 && !(knot[j] < knot[j + 1])) ++j;
            if (!(knot[j] < knot[j + 1])) { j = i; while (j > lo && !(knot[j] < knot[j + 1])) --j; }
        } else {
            while (j > lo && !(knot[j] < knot[j + 1])) --j;
            if (!(knot[j] < knot[j + 1])) { j = i; while (j < hi - 1 && !(knot[j] < knot[j + 1])) ++j; }
        }
        if (!(knot[j] < knot[j + 1])) return -1;
        i = j;
    }
    return i;
}

bool EvaluatePiece(int order, int cvdim, const double* a, const double* cvs, int cv_stride, double t, int der,
                   double* out)
{
    if (order < 1 || cvdim < 1) return false;
    // The sizes are tested first because a negative product would become a huge size_t here. The
    // buffer holds two tables of order rows, as PieceCore lays them out.
    Scratch work(static_cast<size_t>(2 * order * cvdim));
    return EvaluatePieceWith(order, cvdim, a, cvs, cv_stride, t, der, out, work.data());
}

namespace {

// level(p, r): where level r's ratios start in the table below (p - r + 1 of them).
inline int RatioLevel(int p, int r) { return (r - 1) * (2 * p - r + 2) / 2; }

// The knot ratios of de Boor's steps on a piece of degree p, level r = 1..p, for j = p
// down to r: (t - a[j-1]) / (a[j+p-r] - a[j-1]), all worked out before they are applied
// (the divisions then do not wait on one another). False where a knot span is empty.
// P > 0: the degree is known when compiled, so the loops unroll.
template <int P>
bool KnotRatios(int p_, const double* a, double t, double* ratio)
{
    const int p = P > 0 ? P : p_;
    // Ratios are packed level after level. For p = 3 the levels hold 3, 2 and 1 entries starting
    // at 0, 3 and 5, which is what RatioLevel returns; changing this loop order means changing
    // that formula and DeBoorSteps too.
    int n = 0;
#pragma GCC unroll 16
    for (int r = 1; r <= p; ++r)
#pragma GCC unroll 16
        for (int j = p; j >= r; --j) {
            // The highest index read is 2p - 1, at r = 1 and j = p, so the 2p local knots suffice.
            // At the last level the difference is a[p] - a[p-1], the piece itself.
            const double den = a[j + p - r] - a[j - 1];
            // Written as a negated comparison so that a NaN knot fails as well as an empty or
            // reversed span.
            if (!(den > 0.0)) return false;
            ratio[n++] = (t - a[j - 1]) / den;
        }
    return true;
}

// de Boor's steps on the dq + 1 points w of the k-th derivative's piece (degree dq =
// p - k), whose level r takes the ratios of level r + k of the piece itself (the same
// knots a[k..], the same t). D > 0: dq is known when compiled, so the loops unroll.
template <int W, int D>
void DeBoorSteps(int cvdim_, int dq_, int p, int k, const double* ratio, double* w)
{
    const int cvdim = W > 0 ? W : cvdim_;
    const int dq = D > 0 ? D : dq_;
#pragma GCC unroll 16
    for (int r = 1; r <= dq; ++r) {
        // For p = 3 and k = 1 the derivative has degree 2. Its first level reads the two ratios
        // from offset 3 and its second the single one at offset 5, and the pointer then simply
        // advances with j.
        const double* at = ratio + RatioLevel(p, r + k);
#pragma GCC unroll 16
        for (int j = dq; j >= r; --j) {
            const double al = *at++;
            // Works in place. Row j needs row j - 1 from the previous level, which is why j runs
            // downwards; an upward loop would mix levels. The result ends up in row dq.
            for (int c = 0; c < cvdim; ++c) w[j * cvdim + c] = (1.0 - al) * w[(j - 1) * cvdim + c] + al * w[j * cvdim + c];
        }
    }
}

template <int W, int P = 0>
bool PieceCore(int order, int cvdim_, const double* a, const double* cvs, int cv_stride, double t, int der,
               double* out, double* work)
{
    // W > 0: the width is known when compiled, so the loops over the coordinates unroll;
    // P > 0: so is the degree, and the loops over the control points unroll too.
    const int cvdim = W > 0 ? W : cvdim_;
    const int p = P > 0 ? P : order - 1;
    // The scratch is cut in two: q keeps the control points of the current derivative, e is a
    // throwaway copy that de Boor's steps may overwrite.
    double* q = work;
    double* e = work + order * cvdim;
    // The ratios of every level of the piece; the k-th derivative's piece, of degree
    // p - k over the knots a[k..], takes at its level r those of level r + k (the same
    // knots, the same t): they are worked out once for all the derivatives, the same
    // ratios applied in the same order as on each piece alone.
    constexpr int kRatios = kMaxStackOrder * (kMaxStackOrder + 1) / 2;
    double local[kRatios];
    std::vector<double> wide;
    double* ratio = local;
    // Degree p needs p(p + 1)/2 ratios, so the local table covers orders up to kMaxStackOrder and
    // larger ones go to the heap.
    if (order > kMaxStackOrder) {
        wide.resize(static_cast<size_t>(order) * static_cast<size_t>(order + 1) / 2);
        ratio = wide.data();
    }
    bool spans = false;
    // The common degrees get their own unrolled instance. Degree 0 takes the default branch, where
    // no ratio is needed and the call succeeds.
    switch (p) {
        case 1: spans = KnotRatios<1>(p, a, t, ratio); break;
        case 2: spans = KnotRatios<2>(p, a, t, ratio); break;
        case 3: spans = KnotRatios<3>(p, a, t, ratio); break;
        case 4: spans = KnotRatios<4>(p, a, t, ratio); break;
        case 5: spans = KnotRatios<5>(p, a, t, ratio); break;
        default: spans = KnotRatios<0>(p, a, t, ratio); break;
    }
    // Leaves before anything is written to out.
    if (!spans) return false;
#pragma GCC unroll 16
    // Packs the rows to a stride of cvdim and keeps the caller's control points unchanged, since q
    // is differenced in place below.
    for (int j = 0; j <= p; ++j)
        for (int c = 0; c < cvdim; ++c) q[j * cvdim + c] = cvs[j * cv_stride + c];
    // k has to rise one at a time, because the control points of each derivative are made from
    // those of the one before.
    for (int k = 0; k <= der; ++k) {
        double* o = out + k * cvdim;
        // A polynomial of degree p has only zero derivatives above p. The caller may therefore ask
        // for more than the degree and still get full rows.
        if (k > p) {
            for (int c = 0; c < cvdim; ++c) o[c] = 0.0;
            continue;
        }
        if (k > 0) {
            // Control points of the k-th derivative, q[j] for j = k..p (in place, top
            // down); their knot spans are level k's, found not empty above.
#pragma GCC unroll 16
            for (int j = p; j >= k; --j) {
                // For a line with a = {0, 2} and values 1 and 5, f is 1 / 2 and the new q[1] is
                // 0.5 * (5 - 1) = 2, the slope.
                const double f = (p - k + 1) / (a[j + p - k] - a[j - 1]);
                for (int c = 0; c < cvdim; ++c) q[j * cvdim + c] = f * (q[j * cvdim + c] - q[(j - 1) * cvdim + c]);
            }
        }
        // de Boor on the degree dq = p - k piece with cvs q[k..p]; at the last derivative
        // q itself is worked on, as it is not needed after.
        const int dq = p - k;
        // de Boor's steps destroy their input, while q is still needed to form the next
        // derivative, so they normally run on the copy in e.
        double* w = e;
        if (k == der) {
            w = q + k * cvdim;
        } else {
#pragma GCC unroll 16
            for (int j = 0; j <= dq; ++j)
                for (int c = 0; c < cvdim; ++c) e[j * cvdim + c] = q[(k + j) * cvdim + c];
        }
        switch (dq) {
            case 0: break;
            case 1: DeBoorSteps<W, 1>(cvdim, dq, p, k, ratio, w); break;
            case 2: DeBoorSteps<W, 2>(cvdim, dq, p, k, ratio, w); break;
            case 3: DeBoorSteps<W, 3>(cvdim, dq, p, k, ratio, w); break;
            case 4: DeBoorSteps<W, 4>(cvdim, dq, p, k, ratio, w); break;
            case 5: DeBoorSteps<W, 5>(cvdim, dq, p, k, ratio, w); break;
            default: DeBoorSteps<W, 0>(cvdim, dq, p, k, ratio, w); break;
        }
        for (int c = 0; c < cvdim; ++c) o[c] = w[dq * cvdim + c];
    }
    // Catches overflow and non-finite control points at the end. In that case out has already been
    // filled, so its contents are not to be used after false.
    return AllFinite(out, (der + 1) * cvdim);
}

}  // namespace

bool EvaluatePieceWith(int order, int cvdim, const double* a, const double* cvs, int cv_stride, double t, int der,
                       double* out, double* work)
{
    if (order < 1 || cvdim < 1 || der < 0 || !std::isfinite(t)) return false;
    // The cases choose an instance with fixed loop bounds and do the same arithmetic as the
    // default. A new case must pass W equal to cvdim and, if given, P equal to order - 1, since
    // those replace the run-time values.
    switch (cvdim) {
        case 1: return PieceCore<1>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
        case 2: return order == 6 ? PieceCore<2, 5>(order, cvdim, a, cvs, cv_stride, t, der, out, work)
                                  : PieceCore<2>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
        case 3: switch (order) {
                case 2: return PieceCore<3, 1>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
                case 4: return PieceCore<3, 3>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
                case 6: return PieceCore<3, 5>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
                default: return PieceCore<3>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
            }
        case 4: return PieceCore<4>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
        case 6: return PieceCore<6>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
        case 8: return PieceCore<8>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
        case 9: return PieceCore<9>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
        case 12: return PieceCore<12>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
        case 16: return PieceCore<16>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
        case 18: return PieceCore<18>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
        case 24: return PieceCore<24>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
        default: return PieceCore<0>(order, cvdim, a, cvs, cv_stride, t, der, out, work);
    }
}

bool EvaluateBSpline(int order, int cv_count, int cvdim, const double* knot, const double* cv, int cv_stride,
                     double t, int der, int side, double* out, int weight_index)
{
    if (!std::isfinite(t)) return false;
    const int i = FindSpan(order, cv_count, knot, t, side);
    if (i < 0) return false;
    const int p = order - 1;
    // Only the order points i - p + 1 to i + 1 act on span i; for order 4 and i = 2 these are 0 to
    // 3. Weights elsewhere do not matter here, and a NaN weight is rejected too.
    if (weight_index >= 0)
        for (int j = i - p + 1; j <= i + 1; ++j)
            if (!(cv[static_cast<size_t>(j) * cv_stride + weight_index] > 0.0)) return false;
    // Shifting by i - p + 1 makes knot[i] and knot[i + 1] the local knots a[p-1] and a[p].
    // FindSpan's range for i keeps the shift from going negative and the last local knot inside
    // the array.
    return EvaluatePiece(order, cvdim, knot + (i - p + 1), cv + static_cast<size_t>(i - p + 1) * cv_stride,
                         cv_stride, t, der, out);
}

bool RationalCurveDerivatives(int dim, int der, const double* hom, double* out, int out_stride)
{
    const int cvdim = dim + 1;
    const double w = hom[dim];
    // A NaN passes the comparison with zero, so the finite test is needed as well. Negative
    // weights are accepted.
    if (!(w != 0.0) || !std::isfinite(w)) return false;
    // Row k subtracts terms built from the finished rows below it, so rows go in rising order.
    // With point 4, weight 2 and first derivatives 6 and 1, row 0 is 4 / 2 = 2 and row 1 is (6 - 1
    // * 2) / 2 = 2. hom is still being read while out is written, so the two must not overlap.
    for (int k = 0; k <= der; ++k) {
        double* o = out + k * out_stride;
        for (int c = 0; c < dim; ++c) {
            double v = hom[k * cvdim + c];
            for (int i = 1; i <= k; ++i) v -= Binomial(k, i) * hom[i * cvdim + dim] * out[(k - i) * out_stride + c];
            o[c] = v / w;
        }
    }
    for (int k = 0; k <= der; ++k)
        if (!AllFinite(out + k * out_stride, dim)) return false;
    return true;
}

// Runs the same triangle as de Boor's algorithm, except that level r uses its own parameter
// x[r-1]. With all arguments equal to t it gives the point of the piece at t.
bool BlossomPiece(int order, int cvdim, const double* a, const double* cvs, int cv_stride, const double* x,
                  double* out)
{
    const int p = order - 1;
    Scratch ebuf(static_cast<size_t>(order * cvdim));
    double* e = ebuf.data();
    for (int j = 0; j <= p; ++j)
        for (int c = 0; c < cvdim; ++c) e[j * cvdim + c] = cvs[j * cv_stride + c];
    for (int r = 1; r <= p; ++r) {
        // Descending for the same reason as in DeBoorSteps: row j - 1 must still hold the previous
        // level.
        for (int j = p; j >= r; --j) {
            const double den = a[j + p - r] - a[j - 1];
            if (!(den > 0.0)) return false;
            const double al = (x[r - 1] - a[j - 1]) / den;
            for (int c = 0; c < cvdim; ++c) e[j * cvdim + c] = (1.0 - al) * e[(j - 1) * cvdim + c] + al * e[j * cvdim + c];
        }
    }
    // Written only once every knot difference has passed, so out is untouched on failure.
    for (int c = 0; c < cvdim; ++c) out[c] = e[p * cvdim + c];
    return true;
}

bool SpanToBezier(int order, int cvdim, const double* knot, const double* cv, int cv_stride, int span,
                  double* bezier)
{
    const int p = order - 1;
    const double t0 = knot[span], t1 = knot[span + 1];
    if (!(t0 < t1)) return false;
    double x[kMaxStackOrder];
    std::vector<double> xh;
    double* xp = x;
    // The blossom takes p arguments, one for each level, so the heap is needed only when p itself
    // exceeds the array.
    if (p > kMaxStackOrder) { xh.resize(static_cast<size_t>(p)); xp = xh.data(); }
    const double* a = knot + (span - p + 1);
    const double* c0 = cv + static_cast<size_t>(span - p + 1) * cv_stride;
    for (int j = 0; j <= p; ++j) {
        // Bezier point j is the blossom at p - j copies of t0 and j copies of t1. For a cubic, j =
        // 1 uses (t0, t0, t1), while j = 0 and j = 3 give the piece's two end points.
        for (int r = 0; r < p; ++r) xp[r] = r < p - j ? t0 : t1;
        if (!BlossomPiece(order, cvdim, a, c0, cv_stride, xp, bezier + j * cvdim)) return false;
    }
    return true;
}

bool PieceToBezier(int order, int cvdim, const double* a, const double* cvs, int cv_stride, double* bezier)
{
    const int p = order - 1;
    // Needs order 2 or more, as a[p-1] would otherwise lie before the array.
    const double t0 = a[p - 1], t1 = a[p];
    if (!(t0 < t1)) return false;
    double x[kMaxStackOrder];
    std::vector<double> xh;
    double* xp = x;
    if (p > kMaxStackOrder) { xh.resize(static_cast<size_t>(p)); xp = xh.data(); }
    for (int j = 0; j <= p; ++j) {
        for (int r = 0; r < p; ++r) xp[r] = r < p - j ? t0 : t1;
        if (!BlossomPiece(order, cvdim, a, cvs, cv_stride, xp, bezier + j * cvdim)) return false;
    }
    return true;
}

void SplitBezier(int order, int cvdim, const double* b, double s, double* left, double* right)
{
    const int p = order - 1;
    Scratch wbuf(static_cast<size_t>(order * cvdim));
    double* w = wbuf.data();
    // All later reads come from this copy, so b may be the same array as left or right. left and
    // right themselves must be distinct.
    std::memcpy(w, b, sizeof(double) * static_cast<size_t>(order * cvdim));
    for (int c = 0; c < cvdim; ++c) {
        left[c] = w[c];
        right[p * cvdim + c] = w[p * cvdim + c];
    }
    // de Casteljau's scheme: each level's first point goes to left and its last to right. Values
    // 0, 4, 0 at s = 0.5 give 2, 2 and then 2, so left is 0, 2, 2 and right is 2, 2, 0. Both
    // halves share the point at s.
    for (int r = 1; r <= p; ++r) {
        // Ascending here, opposite to de Boor's steps above, because row j reads row j + 1 of the
        // previous level.
        for (int j = 0; j <= p - r; ++j)
            for (int c = 0; c < cvdim; ++c) w[j * cvdim + c] = (1.0 - s) * w[j * cvdim + c] + s * w[(j + 1) * cvdim + c];
        for (int c = 0; c < cvdim; ++c) {
            left[r * cvdim + c] = w[c];
            right[(p - r) * cvdim + c] = w[(p - r) * cvdim + c];
        }
    }
}

bool InsertKnotOnce(int order, int& cv_count, std::vector<double>& knot, int block, std::vector<double>& cv,
                    double t)
{
    const int p = order - 1;
    // The sizes must agree with cv_count before any indexing, since the three are updated together
    // at the end.
    if (order < 2 || cv_count < order || static_cast<int>(knot.size()) != cv_count + order - 2) return false;
    if (static_cast<int>(cv.size()) != cv_count * block) return false;
    if (!std::isfinite(t) || t < knot[p - 1] || t > knot[cv_count - 1]) return false;
    const int i = FindSpan(order, cv_count, knot.data(), t, 1);
    if (i < 0) return false;
    // The new points are built aside, so a failure further down leaves the caller's knots, points
    // and count as they were.
    std::vector<double> ncv(static_cast<size_t>((cv_count + 1) * block));
    // Control points before the affected range are kept, those after shift by one.
    for (int j = 0; j <= cv_count; ++j) {
        double* dst = &ncv[static_cast<size_t>(j * block)];
        if (j <= i - p + 1) {
            std::memcpy(dst, &cv[static_cast<size_t>(j * block)], sizeof(double) * static_cast<size_t>(block));
        } else if (j >= i + 2) {
            std::memcpy(dst, &cv[static_cast<size_t>((j - 1) * block)], sizeof(double) * static_cast<size_t>(block));
        } else {
            // Exactly p points, j = i - p + 2 to i + 1, are blended. Inserting 0.25 into the cubic
            // knots 0 0 0 1 1 1 gives i = 2 and al = 0.25 for j = 1, 2 and 3.
            const double den = knot[j + p - 1] - knot[j - 1];
            if (!(den > 0.0)) return false;
            const double al = (t - knot[j - 1]) / den;
            const double* pj = &cv[static_cast<size_t>(j * block)];
            const double* pm = &cv[static_cast<size_t>((j - 1) * block)];
            for (int c = 0; c < block; ++c) dst[c] = al * pj[c] + (1.0 - al) * pm[c];
        }
    }
    // Right after knot[i], which keeps the knots in order because t lies within the chosen span.
    // It comes after the loop, as the blends read the old knots.
    knot.insert(knot.begin() + i + 1, t);
    cv.swap(ncv);
    ++cv_count;
    return true;
}

bool KnotsAreValid(int order, int cv_count, const double* knot)
{
    if (order < 2 || cv_count < order || !knot) return false;
    const int n = cv_count + order - 2;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(knot[i])) return false;
    for (int i = 1; i < n; ++i)
        if (knot[i] < knot[i - 1]) return false;
    // No knot may appear order times or more (every basis function has a non-empty support).
    for (int i = 0; i + order - 1 < n; ++i)
        if (!(knot[i] < knot[i + order - 1])) return false;
    // Not implied by the multiplicity test. Order 3 with 3 points and knots 0 1 1 2 passes that
    // test, yet its domain is [1, 1].
    return knot[order - 2] < knot[cv_count - 1];
}

bool ControlPointXYZ(int dim, bool rat, const double* c, double* xyz)
{
    const double w = rat ? c[dim] : 1.0;
    if (!(w != 0.0)) return false;
    // Cleared after the weight test so that a failure leaves xyz alone, but before c is read, so c
    // and xyz must not share storage.
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    for (int k = 0; k < dim && k < 3; ++k) xyz[k] = c[k] / w;
    return true;
}

void ControlPointXYZW(int dim, bool rat, const double* c, double* xyzw)
{
    // As in ControlPointXYZ, the output is cleared before c is read, so the two must not overlap.
    // No division takes place, and a zero weight passes through.
    xyzw[0] = xyzw[1] = xyzw[2] = 0.0;
    xyzw[3] = rat ? c[dim] : 1.0;
    for (int k = 0; k < dim && k < 3; ++k) xyzw[k] = c[k];
}

std::vector<double> WithUnitWeights(int dim, int count, const double* cv, int stride)
{
    const int ns = dim + 1;
    std::vector<double> out(static_cast<size_t>(count * ns));
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < dim; ++k) out[static_cast<size_t>(i * ns + k)] = cv[static_cast<size_t>(i * stride + k)];
        out[static_cast<size_t>(i * ns + dim)] = 1.0;
    }
    return out;
}

bool WithoutCommonWeight(int dim, int count, const double* cv, int stride, std::vector<double>& out)
{
    // Read before count is looked at, so there must be at least one point.
    const double w0 = cv[dim];
    if (!(w0 != 0.0) || !std::isfinite(w0)) return false;
    // The comparison is exact: weights that differ only by rounding count as different, and the
    // points stay rational.
    for (int i = 1; i < count; ++i)
        if (cv[static_cast<size_t>(i * stride + dim)] != w0) return false;
    std::vector<double> r(static_cast<size_t>(count * dim));
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < dim; ++k) r[static_cast<size_t>(i * dim + k)] = cv[static_cast<size_t>(i * stride + k)] / w0;
    // Swapped in last, so out may be the very vector that cv points into.
    out.swap(r);
    return true;
}

bool TransformControlPoints(const double (&xf)[4][4], int dim, bool rat, int count, double* cv, int stride)
{
    for (int i = 0; i < count; ++i) {
        double* c = cv + static_cast<size_t>(i) * static_cast<size_t>(stride);
        // Coordinates beyond dim count as 0. h has room for three coordinates before the weight,
        // so dim must not exceed 3.
        double h[4] = {0, 0, 0, rat ? c[dim] : 1.0};
        for (int k = 0; k < dim; ++k) h[k] = c[k];
        double r[4];
        for (int a = 0; a < 4; ++a) r[a] = xf[a][0] * h[0] + xf[a][1] * h[1] + xf[a][2] * h[2] + xf[a][3] * h[3];
        // An affine matrix, with last row 0 0 0 1, leaves the weight at exactly 1 and skips the
        // division. Rational points are never divided here; their new weight is stored instead.
        if (!rat && r[3] != 1.0) {
            if (!(r[3] != 0.0)) return false;
            for (int k = 0; k < dim; ++k) c[k] = r[k] / r[3];
        } else {
            for (int k = 0; k < dim; ++k) c[k] = r[k];
            if (rat) c[dim] = r[3];
        }
    }
    return true;
}

void ControlPointBox(int dim, bool rat, int count, const double* cv, int stride, double* boxmin, double* boxmax,
                     bool grow)
{
    for (int i = 0; i < count; ++i) {
        const double* c = cv + static_cast<size_t>(i) * static_cast<size_t>(stride);
        const double w = rat ? c[dim] : 1.0;
        for (int k = 0; k < dim; ++k) {
            const double x = c[k] / w;
            // The first point sets the box instead of being compared, so boxmin and boxmax may
            // start uninitialised when grow is false. With count 0 the box is left as it was.
            if (!grow && i == 0) { boxmin[k] = boxmax[k] = x; continue; }
            if (x < boxmin[k]) boxmin[k] = x;
            if (x > boxmax[k]) boxmax[k] = x;
        }
    }
}

void AddToBox(int dim, const double* p, bool& first, double* boxmin, double* boxmax)
{
    for (int k = 0; k < dim; ++k) {
        if (first) { boxmin[k] = boxmax[k] = p[k]; continue; }
        // fmin and fmax return the other operand when one is NaN, so a NaN coordinate does not
        // replace a valid bound.
        boxmin[k] = std::fmin(boxmin[k], p[k]);
        boxmax[k] = std::fmax(boxmax[k], p[k]);
    }
    // Cleared after the loop, because every coordinate of the first point has to take the
    // initialising branch.
    first = false;
}

void MapKnots(std::vector<double>& knot, double d0, double d1, double t0, double t1)
{
    // d0 and d1 must differ. Mapping [0, 2] onto [10, 14] gives s = 2, so knot 1 becomes 12 and a
    // knot at 3, outside the domain, continues to 16.
    const double s = (t1 - t0) / (d1 - d0);
    for (double& k : knot) {
        // Assigning the ends directly avoids rounding in the formula, so repeated end knots stay
        // equal to each other and to the requested domain ends.
        if (k == d0) k = t0;
        else if (k == d1) k = t1;
        else k = t0 + (k - d0) * s;
    }
}

}  // namespace zh
