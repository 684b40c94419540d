// Distance functions between a fillet and a point or a curve, and the bounds
// of the global search over a fillet's traced rows.
#include "kernel/queries/KrxFilletDistanceSolvers.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/primitives/KrxVec3.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void FilletSolverZero3(double* v) {
    // A null output is skipped, so callers can pass on optional derivative pointers without
    // testing them first.
    if (v != nullptr) {
        v[0] = v[1] = v[2] = 0.0;
    }
}

// Closest and farthest distance from the point to the convex hull of the
// points (n of three doubles): the distance to their box from below, the
// largest distance to a point from above (the farthest point of a hull is
// one of its vertices).
void HullDistanceRange(const double* points, int n, const double* q, double& low, double& high) {
    // The box is seeded from the first point, so n must be at least 1.
    double lo[3] = {points[0], points[1], points[2]};
    double hi[3] = {points[0], points[1], points[2]};
    high = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* p = points + 3 * i;
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
        high = std::max(high, Vec3Distance(p, q));
    }
    double sq = 0.0;
    for (int k = 0; k < 3; ++k) {
        // On each axis the gap is zero while q lies between the box faces. For a box from 0 to 2,
        // q = 5 gives 3 and q = 1 gives 0. The box encloses the hull, so low can fall short of the
        // true hull distance but not exceed it, which is what a lower bound needs.
        const double gap = q[k] < lo[k] ? lo[k] - q[k] : (q[k] > hi[k] ? q[k] - hi[k] : 0.0);
        sq += gap * gap;
    }
    low = std::sqrt(sq);
}

}  // namespace

// ---------------------------------------------------------------------------
// Rail to curve

KrxMathSpecialSolverDistCurveToFillet::KrxMathSpecialSolverDistCurveToFillet(
    int railSelector, const HevKrRefPtr<KrxGeoFillet>& fillet, const double* range1,
    const HevKrRefPtr<KrxCurve>& curve)
    : m_railSelector(railSelector),
      m_fillet(fillet),
      m_curve(curve) {
    // A null range1 leaves m_range1 with the value the base class gave it.
    if (range1 != nullptr) {
        m_range1[0] = range1[0];
        m_range1[1] = range1[1];
    }
    // The curve's domain is read once here, so a later change to the curve does not move m_range2.
    if (m_curve) {
        m_curve->GetDomain(m_range2[0], m_range2[1]);
    }
}

KrxMathSpecialSolverDistCurveToFillet::~KrxMathSpecialSolverDistCurveToFillet() = default;

void KrxMathSpecialSolverDistCurveToFillet::EvaluateTrace1(double x, double* point, double* d1, double* d2) {
    if (!m_fillet) {
        FilletSolverZero3(point);
        FilletSolverZero3(d1);
        FilletSolverZero3(d2);
        return;
    }
    // The map is not clamped: over the range [2, 6], x = 0.25 gives t = 3 and x = 1.5 gives t = 8.
    // The derivatives are passed through by t, so a caller that wants them by x must multiply d1
    // by the range length and d2 by its square.
    const double t = m_range1[0] + x * (m_range1[1] - m_range1[0]);
    if (m_railSelector != 0) {
        m_fillet->EvaluateFirstRail(t, point, d1, d2);
    } else {
        m_fillet->EvaluateSecondRail(t, point, d1, d2);
    }
}

void KrxMathSpecialSolverDistCurveToFillet::EvaluateTrace2(double x, double* point, double* d1, double* d2) {
    if (!m_curve) {
        FilletSolverZero3(point);
        FilletSolverZero3(d1);
        FilletSolverZero3(d2);
        return;
    }
    const double t = m_range2[0] + x * (m_range2[1] - m_range2[0]);
    // A curve of higher dimension (a rational one evaluates to its points)
    // writes only what it has; three coordinates are read.
    double p[4] = {0, 0, 0, 0}, e1[4] = {0, 0, 0, 0}, e2[4] = {0, 0, 0, 0};
    // Derivatives are requested from the curve only where the caller wants them. Unlike d1 and d2,
    // point is written without a test here and must not be null.
    m_curve->Evaluate(t, p, d1 != nullptr ? e1 : nullptr, d2 != nullptr ? e2 : nullptr);
    Vec3Copy(p, point);
    if (d1 != nullptr) {
        Vec3Copy(e1, d1);
    }
    if (d2 != nullptr) {
        Vec3Copy(e2, d2);
    }
}

double KrxMathSpecialSolverDistCurveToFillet::DistanceAt(const double* x) {
    double C1[3], C2[3];
    EvaluateTrace1(x[0], C1, nullptr, nullptr);
    EvaluateTrace2(x[1], C2, nullptr, nullptr);
    return Vec3Distance(C1, C2);
}

// ---------------------------------------------------------------------------
// Point to the fillet surface

KrxMathSpecialSolverDistPointToFillet::KrxMathSpecialSolverDistPointToFillet(const HevKrRefPtr<KrxGeoFillet>& fillet,
                                                                             const Krx3DPoint& point)
    : KrxFunctionMN(3, 2, 1, 0),
      m_fillet(fillet),
      m_range{0.0, 1.0},
      m_point{point[0], point[1], point[2]},
      m_section{0.0, 0.0} {
    // The range is captured at construction, so a later change of the fillet's current segment is
    // not followed; SetInput replaces the range.
    if (m_fillet && m_fillet->GetCurrentSegment() >= 0) {
        m_fillet->GetDomain(&m_range[0], &m_range[1]);
    }
}

KrxMathSpecialSolverDistPointToFillet::~KrxMathSpecialSolverDistPointToFillet() = default;

void KrxMathSpecialSolverDistPointToFillet::GetSectionParameters(const double* x, double* st) const {
    // Over a range [2, 6], x = (0.25, 0.5) gives s = -0.5 and t = 4.
    st[0] = 2.0 * x[0] - 1.0;
    st[1] = m_range[0] + x[1] * (m_range[1] - m_range[0]);
}

bool KrxMathSpecialSolverDistPointToFillet::EvaluateSurface(const double* x, double* P, double* d[5]) {
    // The pair is stored before the fillet is tested, so GetLastSection reports the latest request
    // even when there is no surface to evaluate.
    GetSectionParameters(x, m_section);
    if (!m_fillet) {
        FilletSolverZero3(P);
        for (int k = 0; k < 5; ++k) {
            FilletSolverZero3(d[k]);
        }
        return false;
    }
    double ps[3], pt[3], pss[3], pst[3], ptt[3];
    // The three second derivatives are computed as a group as soon as one of them is wanted, and
    // the copies below pick out those asked for.
    const bool second = d[2] != nullptr || d[3] != nullptr || d[4] != nullptr;
    m_fillet->ComputeSectionArc(m_section[0], m_section[1], P, ps, pt, second ? pss : nullptr,
                                second ? pst : nullptr, second ? ptt : nullptr, nullptr, nullptr, nullptr, nullptr);
    const double L = m_range[1] - m_range[0];
    // The chain rule turns derivatives by (s, t) into derivatives by x, since s changes by 2 per
    // unit of x0 and t by L per unit of x1. With L = 4 the five factors are 2, 4, 4, 8 and 16.
    // They must stay in step with GetSectionParameters.
    if (d[0] != nullptr) {
        Vec3Scale(2.0, ps, d[0]);
    }
    if (d[1] != nullptr) {
        Vec3Scale(L, pt, d[1]);
    }
    if (d[2] != nullptr) {
        Vec3Scale(4.0, pss, d[2]);
    }
    if (d[3] != nullptr) {
        Vec3Scale(2.0 * L, pst, d[3]);
    }
    if (d[4] != nullptr) {
        Vec3Scale(L * L, ptt, d[4]);
    }
    return true;
}

void KrxMathSpecialSolverDistPointToFillet::Evaluate(const double* x, double* f) {
    double P[3], P0[3], P1[3];
    double* d[5] = {P0, P1, nullptr, nullptr, nullptr};
    EvaluateSurface(x, P, d);
    double D[3];
    Vec3Subtract(P, m_point, D);
    // The last two residuals are half the partial derivatives of the first, so both vanish where
    // the line from the point meets the surface at a right angle. Without a fillet P and its
    // derivatives are zero, which leaves f[0] as the squared distance from the point to the origin
    // and the other two at 0.
    f[0] = Vec3Dot(D, D);
    f[1] = Vec3Dot(D, P0);
    f[2] = Vec3Dot(D, P1);
}

void KrxMathSpecialSolverDistPointToFillet::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    double P[3], P0[3], P1[3], P00[3], P01[3], P11[3];
    double* d[5] = {P0, P1, P00, P01, P11};
    EvaluateSurface(x, P, d);
    double D[3];
    Vec3Subtract(P, m_point, D);
    j.Set(0, 0, 2.0 * Vec3Dot(D, P0));
    j.Set(0, 1, 2.0 * Vec3Dot(D, P1));
    // The product rule on D . P0 gives D . P00 + P0 . P0, because the derivative of D is that of
    // P. Rows 1 and 2 form a symmetric matrix, half the Hessian of the squared distance, which is
    // why entries (1, 1) and (2, 0) agree.
    j.Set(1, 0, Vec3Dot(D, P00) + Vec3Dot(P0, P0));
    j.Set(1, 1, Vec3Dot(D, P01) + Vec3Dot(P0, P1));
    j.Set(2, 0, Vec3Dot(D, P01) + Vec3Dot(P0, P1));
    j.Set(2, 1, Vec3Dot(D, P11) + Vec3Dot(P1, P1));
}

void KrxMathSpecialSolverDistPointToFillet::SetInput(const double* range) {
    // The new range changes what a given x means, so x values found under the old range must not
    // be reused. The stored section pair stays as it was until the next evaluation.
    m_range[0] = range[0];
    m_range[1] = range[1];
}

void KrxMathSpecialSolverDistPointToFillet::GetSolution(double* range) const {
    range[0] = m_range[0];
    range[1] = m_range[1];
}

double KrxMathSpecialSolverDistPointToFillet::DistanceAt(const double* x) {
    double P[3];
    double* d[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    EvaluateSurface(x, P, d);
    return Vec3SquaredDistance(P, m_point);
}

double KrxMathSpecialSolverDistPointToFillet::Solve(double* x, int factor) {
    // The smallest grid has 10 samples a side, so the divisor n - 1 is at least 9 and both ends, 0
    // and 1, are sampled. The cost grows with the square of the factor: 1 takes 100 evaluations, 3
    // takes 900.
    const int n = 10 * std::max(factor, 1);
    double best = 1e59;
    x[0] = 0.0;
    x[1] = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double y[2] = {static_cast<double>(i) / (n - 1), static_cast<double>(j) / (n - 1)};
            const double d = DistanceAt(y);
            // The strict comparison keeps the first of equal samples, and a NaN distance cannot
            // win. If no sample wins, x stays at (0, 0) and the result is the starting value 1e59.
            if (d < best) {
                best = d;
                x[0] = y[0];
                x[1] = y[1];
            }
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// Global search pieces

bool GetSpanBezierPoints(const KrxInterpol& table, int i, int first, double* points) {
    const int n = table.GetCount();
    const int dim = table.GetDimension();
    // The three components must fit within the table's dimension. Otherwise the reads below would
    // run from the values into the derivatives, because a row holds dim values, then dim first
    // derivatives, then the second derivatives if there are any.
    if (i < 0 || i + 1 >= n || first < 0 || first + 3 > dim) {
        return false;
    }
    const double h = table.GetParameter(i + 1) - table.GetParameter(i);
    const double* r0 = table.GetRow(i);
    const double* r1 = table.GetRow(i + 1);
    for (int k = 0; k < 3; ++k) {
        const int c = first + k;
        const double p0 = r0[c], p1 = r1[c];
        const double d0 = r0[dim + c], d1 = r1[dim + c];
        double s0, s1;
        if (table.HasSecondDerivatives()) {
            s0 = r0[2 * dim + c];
            s1 = r1[2 * dim + c];
        } else {
            // The cubic Hermite span's own second derivatives at its ends:
            // the quintic through them is that cubic.
            const double hh = h * h;
            // With p0 = 0, p1 = 1, zero end slopes and h = 1, this gives s0 = 6 and s1 = -6, and
            // the six coordinates become 0, 0, 0.3, 0.7, 1, 1.
            s0 = (6.0 * (p1 - p0) - 4.0 * h * d0 - 2.0 * h * d1) / hh;
            s1 = (-6.0 * (p1 - p0) + 2.0 * h * d0 + 4.0 * h * d1) / hh;
        }
        points[0 * 3 + k] = p0;
        // A degree 5 Bezier piece starts with slope 5 (b1 - b0) / h and second derivative 20 (b2 -
        // 2 b1 + b0) / h^2. Solving these for b1 and b2 gives the two start formulas, and the end
        // formulas mirror them with the slope's sign reversed.
        points[1 * 3 + k] = p0 + h * d0 / 5.0;
        points[2 * 3 + k] = p0 + 2.0 * h * d0 / 5.0 + h * h * s0 / 20.0;
        points[3 * 3 + k] = p1 - 2.0 * h * d1 / 5.0 + h * h * s1 / 20.0;
        points[4 * 3 + k] = p1 - h * d1 / 5.0;
        points[5 * 3 + k] = p1;
    }
    return true;
}

namespace {

// Whether the table's parameters strictly increase (evaluation needs it).
bool IncreasingRows(const KrxInterpol& table) {
    for (int i = 1; i < table.GetCount(); ++i) {
        // The negated test also rejects a NaN parameter, which a plain "less or equal" would let
        // through.
        if (!(table.GetParameter(i) > table.GetParameter(i - 1))) {
            return false;
        }
    }
    return table.GetCount() >= 2;
}

}  // namespace

namespace {

// Bezier points (degree 5) of the quintic with value, first and second
// derivative p0, d0, s0 at the start and p1, d1, s1 at the end of a span of
// length h (three coordinates each).
void HermiteBezierPoints(const double* p0, const double* d0, const double* s0, const double* p1, const double* d1,
                         const double* s1, double h, double* points) {
    // Same formulas as in GetSpanBezierPoints, but fed with evaluated end data instead of table
    // rows, so that pieces outside the table can be built as well.
    for (int k = 0; k < 3; ++k) {
        points[0 * 3 + k] = p0[k];
        points[1 * 3 + k] = p0[k] + h * d0[k] / 5.0;
        points[2 * 3 + k] = p0[k] + 2.0 * h * d0[k] / 5.0 + h * h * s0[k] / 20.0;
        points[3 * 3 + k] = p1[k] - 2.0 * h * d1[k] / 5.0 + h * h * s1[k] / 20.0;
        points[4 * 3 + k] = p1[k] - h * d1[k] / 5.0;
        points[5 * 3 + k] = p1[k];
    }
}

}  // namespace

KrxNurbsMonoForm* MakeFilletRailCurve(KrxGeoFillet& fillet, int railSelector, double low, double high,
                                      std::vector<double>& breaks) {
    breaks.clear();
    KrxInterpol* table = fillet.GetSegmentInterpol(fillet.GetCurrentSegment());
    // breaks is already empty here, so a null result comes with empty breaks, for which both
    // parameter conversions answer 0.
    if (table == nullptr || !IncreasingRows(*table) || !std::isfinite(low) || !std::isfinite(high)) {
        return nullptr;
    }
    const int offset = railSelector != 0 ? fillet.GetFirstRailOffset() : fillet.GetSecondRailOffset();
    if (offset < 0 || offset + 3 > table->GetDimension()) {
        return nullptr;
    }
    const int n = table->GetCount();
    const double first = table->GetParameter(0), last = table->GetParameter(n - 1);
    // The bounds may come in either order. They can only widen the curve: bounds inside the table
    // still give the whole segment.
    const double from = std::min(low, high), to = std::max(low, high);
    // The end spans continued as pieces of their own: their Hermite data at
    // both ends are those of the end span's polynomial.
    auto extension = [&](double a, double b, double* piece) {
        double pa[3], da[3], sa[3], pb[3], db[3], sb[3];
        const int span = a < first ? 0 : n - 2;
        const double inside = 0.5 * (table->GetParameter(span) + table->GetParameter(span + 1));
        // Locate on the end span first so both ends use its polynomial.
        table->Evaluate(inside, offset, offset + 3, 0, pa);
        table->Evaluate(a, offset, offset + 3, 0, pa);
        table->Evaluate(a, offset, offset + 3, 1, da);
        table->Evaluate(a, offset, offset + 3, 2, sa);
        table->Evaluate(b, offset, offset + 3, 0, pb);
        table->Evaluate(b, offset, offset + 3, 1, db);
        table->Evaluate(b, offset, offset + 3, 2, sb);
        HermiteBezierPoints(pa, da, sa, pb, db, sb, b - a, piece);
    };
    std::vector<double> values;
    double piece[18];
    if (from < first) {
        breaks.push_back(from);
        extension(from, first, piece);
        values.insert(values.end(), piece, piece + 18);
    }
    for (int i = 0; i + 1 < n; ++i) {
        breaks.push_back(table->GetParameter(i));
        // The result needs no check, because the offset was tested against the dimension above and
        // i + 1 < n holds in the loop.
        GetSpanBezierPoints(*table, i, offset, piece);
        if (!values.empty()) {
            // Neighbouring pieces meet in one control point, so the old copy is dropped before the
            // next piece brings its own.
            values.resize(values.size() - 3);  // the shared end point
        }
        values.insert(values.end(), piece, piece + 18);
    }
    breaks.push_back(last);
    if (to > last) {
        extension(last, to, piece);
        values.resize(values.size() - 3);
        values.insert(values.end(), piece, piece + 18);
        breaks.push_back(to);
    }
    const int pieces = static_cast<int>(breaks.size()) - 1;
    std::vector<double> knots(static_cast<std::size_t>(pieces + 1));
    // Interior multiplicity 5 at order 6 makes neighbours share just one control point, and 6 at
    // the ends clamps the curve. Rows at 0, 2 and 5 with low = -1 and high = 4 give breaks -1, 0,
    // 2, 5, so 3 pieces, 16 control points and 6 + 5 + 5 + 6 = 22 knots, which is 16 plus the
    // order.
    std::vector<int> multiplicities(static_cast<std::size_t>(pieces + 1), 5);
    for (int i = 0; i <= pieces; ++i) {
        knots[static_cast<std::size_t>(i)] = i;
    }
    multiplicities.front() = 6;
    multiplicities.back() = 6;
    const KrxKnotVector kv(6, pieces + 1, knots.data(), multiplicities.data());
    // One bad row or an overflowing extension would spoil the whole curve, so it is refused before
    // allocation, and breaks is emptied to match the null result.
    for (double v : values) {
        if (!std::isfinite(v)) {
            breaks.clear();
            return nullptr;
        }
    }
    return new KrxNurbsMonoForm(values, kv, 3, 1, false);
}

double FilletParameterToRailParameter(const std::vector<double>& breaks, double t) {
    const int n = static_cast<int>(breaks.size());
    if (n < 2) {
        return 0.0;
    }
    int lo = 0, hi = n - 1;
    // The bisection keeps breaks[lo] <= t whenever lo has moved, so a t equal to an inner break
    // belongs to the piece that starts there. The last break is not tested, which leaves t at or
    // beyond it on the last piece.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (breaks[static_cast<std::size_t>(mid)] <= t) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const int k = std::min(std::max(lo, 0), n - 2);
    const double a = breaks[static_cast<std::size_t>(k)], b = breaks[static_cast<std::size_t>(k + 1)];
    // With breaks -1, 0, 2, 5, t = 3 falls in piece 2 and gives 2 + 1/3, while t = 8 extends that
    // piece to 4.
    return k + (t - a) / (b - a);
}

double RailParameterToFilletParameter(const std::vector<double>& breaks, double u) {
    const int n = static_cast<int>(breaks.size());
    if (n < 2) {
        return 0.0;
    }
    // Clamping the piece index but not u continues the end pieces in a straight line, the inverse
    // of the conversion above: with breaks -1, 0, 2, 5, u = 4 uses piece 2 and returns 2 + 2 * 3 =
    // 8. Rounding down rather than towards zero matters only below 0, where the clamp gives piece
    // 0 either way.
    const int k = std::min(std::max(static_cast<int>(std::floor(u)), 0), n - 2);
    const double a = breaks[static_cast<std::size_t>(k)], b = breaks[static_cast<std::size_t>(k + 1)];
    return a + (u - k) * (b - a);
}

double SpanDistanceLowerBound(const KrxGeoFillet& fillet, const KrxInterpol& table, int i, const double* point) {
    double centre[18], rail1[18], rail2[18];
    // A bound of 0 holds for any distance, so a span whose points cannot be built is not ruled out
    // by mistake.
    if (!GetSpanBezierPoints(table, i, fillet.GetCenterOffset(), centre) ||
        !GetSpanBezierPoints(table, i, fillet.GetFirstRailOffset(), rail1) ||
        !GetSpanBezierPoints(table, i, fillet.GetSecondRailOffset(), rail2)) {
        return 0.0;
    }
    // The rails' offsets from the centre are quintics too, with the
    // differences of the Bezier points as theirs; the section radius is the
    // mean of their lengths.
    double off1[18], off2[18];
    for (int k = 0; k < 18; ++k) {
        off1[k] = rail1[k] - centre[k];
        off2[k] = rail2[k] - centre[k];
    }
    const double origin[3] = {0.0, 0.0, 0.0};
    double r1lo, r1hi, r2lo, r2hi, dlo, dhi;
    // Measured from the origin, the hull range of an offset curve bounds that offset's length over
    // the span.
    HullDistanceRange(off1, 6, origin, r1lo, r1hi);
    HullDistanceRange(off2, 6, origin, r2lo, r2hi);
    HullDistanceRange(centre, 6, point, dlo, dhi);
    const double rlo = 0.5 * (r1lo + r2lo), rhi = 0.5 * (r1hi + r2hi);
    // The first difference serves a point outside the swept tube, the second a point inside it.
    // Centre distances of 10 to 12 with radii of 2 to 3 give 10 - 3 = 7, and centre distances of 0
    // to 1 with radii of 4 to 5 give 4 - 1 = 3. If the two ranges overlap, the bound is 0.
    const double bound = std::max({0.0, dlo - rhi, rlo - dhi});
    return std::isfinite(bound) ? bound : 0.0;
}
