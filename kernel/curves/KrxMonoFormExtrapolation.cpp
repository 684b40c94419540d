// Extension of a curve family to a target domain by sampling and refitting.
#include "kernel/curves/KrxMonoFormExtrapolation.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxLengthOp.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Closeness of a target end to a source end; the smallest measurable length.
constexpr double kClose = 0.001;
// Knots this close count as one.
constexpr double kSameKnot = 1e-10;
// How closely a new part follows the end extension, relative to the
// family's size (and never looser than the smallest measurable length), and
// the most spans it may take for that.
constexpr double kNewPartTolerance = 1e-3;
constexpr int kMostNewSpans = 8;

using Row = std::vector<double>;

// Every distinct knot repeated by its multiplicity.
std::vector<double> FlatKnots(const KrxKnotVector& knots) {
    std::vector<double> flat;
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        flat.insert(flat.end(), static_cast<std::size_t>(knots.GetMultiplicity(i)), knots.GetKnot(i));
    }
    return flat;
}

// A clamped knot vector from a flat sequence. Spans as short as the caller
// made them are kept: the new parts' knots come from targets and old knots.
KrxKnotVector FromFlat(int order, const std::vector<double>& flat) {
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (const double u : flat) {
        if (!knots.empty() && std::fabs(u - knots.back()) <= kSameKnot) {
            ++multiplicities.back();
        } else {
            knots.push_back(u);
            multiplicities.push_back(1);
        }
    }
    // The kernel's usual spacing, or less where the knots lie closer: with no
    // spacing at all a knot inserted at an existing one would be a second
    // knot of the same value.
    double spacing = KrxKnotVector::kDefaultSpacing;
    for (std::size_t i = 1; i < knots.size(); ++i) spacing = std::min(spacing, 0.5 * (knots[i] - knots[i - 1]));
    const int count = static_cast<int>(knots.size());
    return KrxKnotVector(order, count, std::move(knots), std::move(multiplicities), spacing);
}

// The blossom of the polynomial whose Bezier rows on [x0, x1] are `bezier`,
// at the arguments args[0 .. degree - 1].
Row Blossom(const std::vector<Row>& bezier, double x0, double x1, const double* args) {
    std::vector<Row> work(bezier);
    const int degree = static_cast<int>(bezier.size()) - 1;
    for (int l = 0; l < degree; ++l) {
        // Both weights from differences: 1 - tau would lose the digits of
        // an argument far from the span.
        const double tau = (args[l] - x0) / (x1 - x0);
        const double rest = (x1 - args[l]) / (x1 - x0);
        for (int i = 0; i + 1 < static_cast<int>(work.size()) - l; ++i) {
            Row& a = work[static_cast<std::size_t>(i)];
            const Row& b = work[static_cast<std::size_t>(i + 1)];
            for (std::size_t v = 0; v < a.size(); ++v) a[v] = rest * a[v] + tau * b[v];
        }
    }
    return work.front();
}

// The largest extent of the family's control points over all forms.
double FamilySize(const KrxNurbsMonoForm& family) {
    const int dimension = family.GetDimension();
    std::vector<double> low(static_cast<std::size_t>(dimension), 1e300), high(low.size(), -1e300);
    for (int f = 0; f < family.GetNumberOfForms(); ++f) {
        for (int j = 0; j < family.GetNumberOfControlPoints(); ++j) {
            Krx3DPoint q;
            family.GetControlPoint(f, j, q);
            for (int c = 0; c < std::min(dimension, 3); ++c) {
                low[static_cast<std::size_t>(c)] = std::min(low[static_cast<std::size_t>(c)], q[c]);
                high[static_cast<std::size_t>(c)] = std::max(high[static_cast<std::size_t>(c)], q[c]);
            }
        }
    }
    double size = 0.0;
    for (int c = 0; c < std::min(dimension, 3); ++c)
        size = std::max(size, high[static_cast<std::size_t>(c)] - low[static_cast<std::size_t>(c)]);
    return std::isfinite(size) ? size : 0.0;
}

Row RowAt(const KrxNurbsMonoForm& family, int index) {
    Row row;
    family.GetControlPointsAt(index, row);
    return row;
}

// The Bezier rows of the first span of a clamped family, with the span.
std::vector<Row> FirstSpan(const KrxNurbsMonoForm& family, double& x0, double& x1) {
    KrxNurbsMonoForm copy(family);
    const KrxKnotVector& knots = copy.GetKnotVectorConst();
    const int p = copy.GetOrder() - 1;
    x0 = knots.GetKnot(0);
    x1 = knots.GetKnot(1);
    if (knots.GetNumberOfKnots() > 2) copy.InsertKnot(x1, p - knots.GetMultiplicity(1));
    std::vector<Row> rows;
    for (int i = 0; i <= p; ++i) rows.push_back(RowAt(copy, i));
    return rows;
}

// Values of the B-spline basis functions of a clamped flat knot sequence at
// t (Cox-de Boor, the right end counted into the last span).
std::vector<double> Basis(const std::vector<double>& flat, int order, double t) {
    const int n = static_cast<int>(flat.size()) - order;
    std::vector<double> N(flat.size() - 1, 0.0);
    int span = order - 1;
    while (span + 1 < n && t >= flat[static_cast<std::size_t>(span + 1)]) ++span;
    N[static_cast<std::size_t>(span)] = 1.0;
    for (int q = 1; q < order; ++q) {
        for (int i = 0; i + q < static_cast<int>(N.size()); ++i) {
            const double a = flat[static_cast<std::size_t>(i + q)] - flat[static_cast<std::size_t>(i)];
            const double b = flat[static_cast<std::size_t>(i + q + 1)] - flat[static_cast<std::size_t>(i + 1)];
            const double left = a > 0.0 ? (t - flat[static_cast<std::size_t>(i)]) / a * N[static_cast<std::size_t>(i)] : 0.0;
            const double right =
                b > 0.0 ? (flat[static_cast<std::size_t>(i + q + 1)] - t) / b * N[static_cast<std::size_t>(i + 1)] : 0.0;
            N[static_cast<std::size_t>(i)] = left + right;
        }
    }
    N.resize(static_cast<std::size_t>(n));
    return N;
}

// Solves the small symmetric system A x = b in place (Gauss with pivoting);
// false when it is singular.
bool SolveSmall(std::vector<std::vector<double>>& A, std::vector<Row>& b) {
    const int n = static_cast<int>(A.size());
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(A[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) >
                std::fabs(A[static_cast<std::size_t>(pivot)][static_cast<std::size_t>(c)]))
                pivot = r;
        if (!(std::fabs(A[static_cast<std::size_t>(pivot)][static_cast<std::size_t>(c)]) > 1e-300)) return false;
        std::swap(A[static_cast<std::size_t>(c)], A[static_cast<std::size_t>(pivot)]);
        std::swap(b[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(pivot)]);
        for (int r = c + 1; r < n; ++r) {
            const double f = A[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] /
                             A[static_cast<std::size_t>(c)][static_cast<std::size_t>(c)];
            for (int k = c; k < n; ++k)
                A[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] -= f * A[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
            for (std::size_t v = 0; v < b[static_cast<std::size_t>(r)].size(); ++v)
                b[static_cast<std::size_t>(r)][v] -= f * b[static_cast<std::size_t>(c)][v];
        }
    }
    for (int c = n - 1; c >= 0; --c) {
        for (int k = c + 1; k < n; ++k)
            for (std::size_t v = 0; v < b[static_cast<std::size_t>(c)].size(); ++v)
                b[static_cast<std::size_t>(c)][v] -= A[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] * b[static_cast<std::size_t>(k)][v];
        for (double& x : b[static_cast<std::size_t>(c)]) x /= A[static_cast<std::size_t>(c)][static_cast<std::size_t>(c)];
    }
    return true;
}

// The geometric point and first derivative of every form of the source's
// end extension at a parameter of the curve being built.
using ExtensionAt = std::function<void(double t, double* P, double* D1)>;

// The distinct knots of a flat sequence.
std::vector<double> Distinct(const std::vector<double>& flat) {
    std::vector<double> out;
    for (const double u : flat)
        if (out.empty() || u - out.back() > kSameKnot) out.push_back(u);
    return out;
}

// The new part g (clamped on the flat knots gFlat, from a to u0): its last
// r + 1 rows carry the old start's derivatives (blossoms of the first span),
// its first row lies on the extension at a (with fixedAtStart 2 also its
// first derivative), and the rows between follow the extension by least
// squares on samples of every span. Answers the largest distance of g from
// the extension between the samples, or -1 when the fit is singular.
double FitNewPart(const KrxNurbsMonoForm& curve, const std::vector<Row>& first, double x0, double x1,
                  const std::vector<double>& gFlat, int r, int fixedAtStart, double lineEnd,
                  const ExtensionAt& extension, std::vector<Row>& G) {
    const int k = curve.GetOrder();
    const int p = k - 1;
    const double a = gFlat.front();
    const int m = static_cast<int>(gFlat.size()) - k;
    const int forms = curve.GetNumberOfForms();
    const int storage = curve.GetStorageDimension();
    const int dimension = curve.GetDimension();
    const int width = forms * storage;
    const bool rational = curve.IsRational();
    const auto at = [](const Row& row, int index) { return row[static_cast<std::size_t>(index)]; };
    G.assign(static_cast<std::size_t>(m), Row(static_cast<std::size_t>(width), 0.0));
    std::vector<bool> fixed(static_cast<std::size_t>(m), false);
    for (int i = 0; i <= r; ++i) {
        const int row = m - 1 - i;
        G[static_cast<std::size_t>(row)] = Blossom(first, x0, x1, gFlat.data() + row + 1);
        fixed[static_cast<std::size_t>(row)] = true;
    }
    // New rows take the old start's weight, form by form, so that the
    // weighted points are linear in them.
    const Row junction = G[static_cast<std::size_t>(m - 1)];
    const auto weight = [&](int f) { return rational ? at(junction, f * storage + dimension) : 1.0; };
    auto homogeneous = [&](const std::vector<double>& P, Row& out) {
        out.assign(static_cast<std::size_t>(width), 0.0);
        for (int f = 0; f < forms; ++f) {
            for (int c = 0; c < dimension; ++c)
                out[static_cast<std::size_t>(f * storage + c)] = weight(f) * P[static_cast<std::size_t>(f * dimension + c)];
            if (rational) out[static_cast<std::size_t>(f * storage + dimension)] = weight(f);
        }
    };
    std::vector<double> P(static_cast<std::size_t>(forms * dimension)), D1(P.size());
    if (lineEnd > a) {
        // Where the extension runs straight, g is that line: every row of
        // its first span is the line's blossom, so that the line is exact
        // and the blend zone after it meets it with its derivatives.
        extension(lineEnd, P.data(), D1.data());
        std::vector<double> Q(P.size());
        for (int row = 0; row <= p; ++row) {
            double mean = 0.0;
            for (int l = 1; l <= p; ++l) mean += gFlat[static_cast<std::size_t>(row + l)];
            mean /= p;
            for (std::size_t v = 0; v < Q.size(); ++v) Q[v] = P[v] + (mean - lineEnd) * D1[v];
            homogeneous(Q, G[static_cast<std::size_t>(row)]);
            fixed[static_cast<std::size_t>(row)] = true;
        }
        fixedAtStart = 0;
    } else {
        extension(a, P.data(), D1.data());
        homogeneous(P, G[0]);
        fixed[0] = true;
    }
    if (fixedAtStart == 2) {
        const double step = (gFlat[static_cast<std::size_t>(k)] - a) / p;
        std::vector<double> Q(P);
        for (std::size_t v = 0; v < Q.size(); ++v) Q[v] += step * D1[v];
        homogeneous(Q, G[1]);
        fixed[1] = true;
    }
    std::vector<int> freeRows;
    for (int i = 0; i < m; ++i)
        if (!fixed[static_cast<std::size_t>(i)]) freeRows.push_back(i);
    const std::vector<double> spans = Distinct(gFlat);
    const int perSpan = 2 * k;
    if (!freeRows.empty()) {
        const std::size_t nf = freeRows.size();
        std::vector<std::vector<double>> A(nf, std::vector<double>(nf, 0.0));
        std::vector<Row> b(nf, Row(static_cast<std::size_t>(width), 0.0));
        Row target;
        for (std::size_t q = 0; q + 1 < spans.size(); ++q) {
            for (int s = 0; s < perSpan; ++s) {
                const double t = spans[q] + (spans[q + 1] - spans[q]) * (s + 0.5) / perSpan;
                const std::vector<double> basis = Basis(gFlat, k, t);
                extension(t, P.data(), D1.data());
                homogeneous(P, target);
                if (rational) {
                    // The sample's own weight from all rows.
                    for (int f = 0; f < forms; ++f) {
                        double w = 0.0;
                        for (int i = 0; i < m; ++i) {
                            const Row& row = fixed[static_cast<std::size_t>(i)] ? G[static_cast<std::size_t>(i)] : junction;
                            w += basis[static_cast<std::size_t>(i)] * at(row, f * storage + dimension);
                        }
                        for (int c = 0; c <= dimension; ++c) target[static_cast<std::size_t>(f * storage + c)] *= w / weight(f);
                    }
                }
                for (int i = 0; i < m; ++i) {
                    if (!fixed[static_cast<std::size_t>(i)]) continue;
                    for (int v = 0; v < width; ++v)
                        target[static_cast<std::size_t>(v)] -= basis[static_cast<std::size_t>(i)] * at(G[static_cast<std::size_t>(i)], v);
                }
                for (std::size_t x = 0; x < nf; ++x) {
                    const double bx = basis[static_cast<std::size_t>(freeRows[x])];
                    for (std::size_t y = 0; y < nf; ++y) A[x][y] += bx * basis[static_cast<std::size_t>(freeRows[y])];
                    for (int v = 0; v < width; ++v) b[x][static_cast<std::size_t>(v)] += bx * target[static_cast<std::size_t>(v)];
                }
            }
        }
        if (!SolveSmall(A, b)) return -1.0;
        for (std::size_t x = 0; x < nf; ++x) {
            Row& row = G[static_cast<std::size_t>(freeRows[x])];
            row = b[x];
            if (rational)
                for (int f = 0; f < forms; ++f) row[static_cast<std::size_t>(f * storage + dimension)] = weight(f);
        }
    }
    // How far g lies from the extension between the samples.
    KrxNurbsMonoForm g(FromFlat(k, gFlat), storage, forms, rational);
    for (int i = 0; i < m; ++i) g.SetControlPointsAt(i, G[static_cast<std::size_t>(i)]);
    double worst = 0.0;
    std::vector<double> Q(P.size());
    for (std::size_t q = 0; q + 1 < spans.size(); ++q) {
        for (int s = 0; s <= perSpan; ++s) {
            const double t = spans[q] + (spans[q + 1] - spans[q]) * s / perSpan;
            extension(t, P.data(), D1.data());
            g.EvaluateFormsRaw(t, true, Q.data());
            for (int f = 0; f < forms; ++f) {
                double d = 0.0;
                for (int c = 0; c < dimension; ++c) {
                    const double e = Q[static_cast<std::size_t>(f * dimension + c)] - P[static_cast<std::size_t>(f * dimension + c)];
                    d += e * e;
                }
                worst = std::max(worst, std::sqrt(d));
            }
        }
    }
    return std::isfinite(worst) ? worst : -1.0;
}

// The family `curve` (clamped) extended from its first knot u0 back to
// a < u0; the old spans are kept exactly:
// - with `continued`: the first span's own polynomial continued to a;
// - otherwise a new part on [a, u0] follows the end extension (its blend
//   zone reaching `zone` beyond u0, a straight line after it): it meets the
//   old start with point, tangent and curvature (point and tangent where the
//   extension goes straight on at once), starts at the extension's point
//   (and, with `endDerivative`, with its first derivative) and follows it in
//   between, with as many spans in the blend zone as that takes.
HevKrRefPtr<KrxNurbsMonoForm> NewStart(const KrxNurbsMonoForm& curve, double a, bool continued, double zone,
                                       bool endDerivative, const ExtensionAt& extension) {
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    const int k = curve.GetOrder();
    const int p = k - 1;
    const double u0 = knots.GetKnot(0);
    const std::vector<double> old = FlatKnots(knots);
    const int n = curve.GetNumberOfControlPoints();
    const int forms = curve.GetNumberOfForms();
    const int storage = curve.GetStorageDimension();
    const bool rational = curve.IsRational();
    double x0 = 0.0, x1 = 0.0;
    const std::vector<Row> first = FirstSpan(curve, x0, x1);

    if (continued || p < 1) {
        // T = a^k followed by the old knots after u0's copies.
        std::vector<double> T(static_cast<std::size_t>(k), a);
        T.insert(T.end(), old.begin() + k, old.end());
        auto result = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(FromFlat(k, T), storage, forms, rational));
        for (int j = 0; j < n; ++j) {
            result->SetControlPointsAt(j, j < p ? Blossom(first, x0, x1, T.data() + j + 1) : RowAt(curve, j));
        }
        return result;
    }

    // The new part's knots: the blend zone [max(a, u0 - zone), u0] in `spans`
    // equal spans, and before it, where the extension runs straight, one
    // more span joined with point, tangent and curvature.
    const bool straight = !(zone > kSameKnot);
    const int r = std::min(straight ? 1 : 2, p - 1);
    const int rLine = std::min(3, p - 1);
    const int fixedAtStart = endDerivative && p >= 2 ? 2 : 1;
    const double zoneStart = std::max(a, u0 - zone);
    const bool line = zoneStart - a > kSameKnot && !straight;
    const double tolerance = std::min(kClose, kNewPartTolerance * FamilySize(curve));
    std::vector<double> gFlat;
    std::vector<Row> G;
    for (int spans = 1;; spans *= 2) {
        std::vector<double> inner;
        if (line) inner.assign(static_cast<std::size_t>(p - rLine), zoneStart);
        for (int i = 1; i < spans; ++i) inner.push_back(zoneStart + (u0 - zoneStart) * i / spans);
        // Enough rows to fix both ends and fit between.
        const int fixedRows = (line ? p + 1 : fixedAtStart) + r + 1;
        if (static_cast<int>(inner.size()) + p + 1 < fixedRows) continue;
        gFlat.assign(static_cast<std::size_t>(k), a);
        gFlat.insert(gFlat.end(), inner.begin(), inner.end());
        gFlat.insert(gFlat.end(), static_cast<std::size_t>(k), u0);
        const double error = FitNewPart(curve, first, x0, x1, gFlat, r, fixedAtStart, line ? zoneStart : a,
                                        extension, G);
        if (error < 0.0) return HevKrRefPtr<KrxNurbsMonoForm>();
        if (error <= tolerance || spans >= kMostNewSpans) break;
    }
    const std::vector<double> inner(gFlat.begin() + k, gFlat.end() - k);

    // The joined family: T = a^k, g's inner knots, u0 (p - r times), the old
    // knots after u0's copies. A row whose knots reach beyond u0 is the old
    // first span's blossom (equal to g's wherever both apply, the two meeting
    // with r derivatives), a row whose knots do not is g's row (the same
    // knots), and the rows after those are the old family's own.
    std::vector<double> T(gFlat.begin(), gFlat.begin() + k + static_cast<long>(inner.size()));
    T.insert(T.end(), static_cast<std::size_t>(p - r), u0);
    T.insert(T.end(), old.begin() + k, old.end());
    const int own = p + static_cast<int>(inner.size());
    const int total = own + n - r;
    auto result = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(FromFlat(k, T), storage, forms, rational));
    for (int j = 0; j < total; ++j) {
        Row row;
        if (j >= own) {
            row = RowAt(curve, j - (own - r));
        } else if (T[static_cast<std::size_t>(j + p)] > u0 + kSameKnot) {
            row = Blossom(first, x0, x1, T.data() + j + 1);
        } else {
            // Its knots are those of g's row j.
            row = G[static_cast<std::size_t>(j)];
        }
        result->SetControlPointsAt(j, row);
    }
    return result;
}

// The blossom of span l's polynomial of a clamped family with the flat knots
// T, at x[0 .. degree - 1] (de Boor's steps with the arguments in turn, both
// weights of each step taken from differences).
Row SplineBlossom(const KrxNurbsMonoForm& family, const std::vector<double>& T, int l, const double* x) {
    const int p = family.GetOrder() - 1;
    std::vector<Row> d;
    for (int i = 0; i <= p; ++i) d.push_back(RowAt(family, l - p + i));
    for (int r = 1; r <= p; ++r) {
        for (int i = p; i >= r; --i) {
            const double left = T[static_cast<std::size_t>(l - p + i)];
            const double right = T[static_cast<std::size_t>(l + i + 1 - r)];
            const double alpha = (x[r - 1] - left) / (right - left);
            const double beta = (right - x[r - 1]) / (right - left);
            Row& di = d[static_cast<std::size_t>(i)];
            const Row& previous = d[static_cast<std::size_t>(i - 1)];
            for (std::size_t v = 0; v < di.size(); ++v) di[v] = beta * previous[v] + alpha * di[v];
        }
    }
    return d[static_cast<std::size_t>(p)];
}

// The family run backwards with its parameter negated: the same curves,
// t there being -t here (negation keeps every digit, where s + e - t would
// not).
HevKrRefPtr<KrxNurbsMonoForm> Mirrored(const KrxNurbsMonoForm& family) {
    std::vector<double> U = FlatKnots(family.GetKnotVectorConst());
    std::reverse(U.begin(), U.end());
    for (double& u : U) u = -u;
    const int n = family.GetNumberOfControlPoints();
    auto result = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(
        FromFlat(family.GetOrder(), U), family.GetStorageDimension(), family.GetNumberOfForms(), family.IsRational()));
    for (int j = 0; j < n; ++j) result->SetControlPointsAt(j, RowAt(family, n - 1 - j));
    return result;
}

// The part of a clamped family after t (keepEnd) or before it, exactly: the
// rows whose knots reach t are the blossoms of the span holding t, the
// others the family's own. Any t strictly inside the domain, however near a
// knot (a split by knot insertion would snap it to the knot).
HevKrRefPtr<KrxNurbsMonoForm> CutAt(const KrxNurbsMonoForm& family, double t, bool keepEnd) {
    const std::vector<double> T = FlatKnots(family.GetKnotVectorConst());
    const int k = family.GetOrder();
    const int p = k - 1;
    const int n = family.GetNumberOfControlPoints();
    // The span [T[l], T[l + 1]] holding t, t < T[l + 1] when the end is kept.
    int l = p;
    if (keepEnd) {
        while (l + 1 < n && T[static_cast<std::size_t>(l + 1)] <= t) ++l;
    } else {
        while (l + 1 < n && T[static_cast<std::size_t>(l + 1)] < t) ++l;
    }
    std::vector<double> U;
    if (keepEnd) {
        U.assign(static_cast<std::size_t>(k), t);
        U.insert(U.end(), T.begin() + l + 1, T.end());
    } else {
        U.assign(T.begin(), T.begin() + l + 1);
        U.insert(U.end(), static_cast<std::size_t>(k), t);
    }
    const int m = static_cast<int>(U.size()) - k;
    auto result = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(FromFlat(k, U), family.GetStorageDimension(), family.GetNumberOfForms(),
                             family.IsRational()));
    for (int j = 0; j < m; ++j) {
        const bool reaches = keepEnd ? j < p : j > l - p;
        const Row row = reaches ? SplineBlossom(family, T, l, U.data() + j + 1) : RowAt(family, keepEnd ? j + l - p : j);
        result->SetControlPointsAt(j, row);
    }
    return result;
}

// A copy of the family; a rational one whose weights are all equal (a
// polynomial family stored with weights) as the polynomial family it is.
HevKrRefPtr<KrxNurbsMonoForm> Polynomial(const KrxNurbsMonoForm& family) {
    auto copy = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(family));
    if (!family.IsRational()) return copy;
    const int storage = family.GetStorageDimension();
    const int dimension = family.GetDimension();
    const int forms = family.GetNumberOfForms();
    const int n = family.GetNumberOfControlPoints();
    const double w0 = RowAt(family, 0)[static_cast<std::size_t>(dimension)];
    if (!(w0 > 0.0)) return copy;
    std::vector<double> values;
    for (int j = 0; j < n; ++j) {
        const Row row = RowAt(family, j);
        for (int f = 0; f < forms; ++f) {
            const double w = row[static_cast<std::size_t>(f * storage + dimension)];
            if (std::fabs(w - w0) > 1e-14 * w0) return copy;
            for (int c = 0; c < dimension; ++c) values.push_back(row[static_cast<std::size_t>(f * storage + c)] / w);
        }
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, family.GetKnotVectorConst(), dimension, forms, false));
}

bool IsClamped(const KrxKnotVector& knots) {
    const int m = knots.GetNumberOfKnots();
    return m >= 2 && !knots.IsPeriodic() && knots.GetMultiplicity(0) == knots.GetOrder() &&
           knots.GetMultiplicity(m - 1) == knots.GetOrder();
}

}  // namespace

KrxMonoFormExtrapolation::KrxMonoFormExtrapolation(KrxNurbsMonoForm* source, double targetStart, double targetEnd,
                                                   int endDerivatives, int evaluationMode)
    : m_source(source),
      m_targetStart(targetStart),
      m_targetEnd(targetEnd),
      m_endDerivatives(endDerivatives),
      m_evaluationMode(evaluationMode) {}

KrxMonoFormExtrapolation::~KrxMonoFormExtrapolation() { m_source = nullptr; }

void KrxMonoFormExtrapolation::SetInput(double targetStart, double targetEnd, int endDerivatives,
                                        int evaluationMode) {
    m_targetStart = targetStart;
    m_targetEnd = targetEnd;
    m_endDerivatives = endDerivatives;
    m_evaluationMode = evaluationMode;
}

void KrxMonoFormExtrapolation::GetResult(HevKrRefPtr<KrxNurbsMonoForm>& out) const { out = m_result; }

void KrxMonoFormExtrapolation::Compute() {
    HevKrRefPtr<KrxNurbsMonoForm> fitted;
    if (m_source == nullptr) {
        m_result = fitted;
        return;
    }
    // 1. Samples beyond the ends come from the extension.
    m_source->SetExtrapolation(1);
    // A blended extension asked for without junction knots keeps the old
    // knots: the whole family is refitted (the old spans then move).
    const bool keepKnots = m_evaluationMode == 0 && m_junctionKnots <= 0;
    if (IsClamped(m_source->GetKnotVectorConst()) && !keepKnots) {
        m_source->SetExtensionMode(m_evaluationMode);
        m_result = Extended();
        return;
    }

    // 2. The source's knot vector, adapted to the target domain.
    KrxKnotVector K(m_source->GetKnotVectorConst());
    const double u0 = K.GetFirstKnot();
    const double uL = K.GetLastKnot();
    const int k = K.GetOrder();
    const double h = uL - kClose;
    const double a = m_targetStart;
    const double b = m_targetEnd;
    // A target of no width (or not a number) has nothing to fit.
    if (!(b - a > kClose) || K.GetNumberOfKnots() < 2) {
        m_result = fitted;
        return;
    }

    // 3. Move or cut each end; the end that the other end's cut would
    // disturb goes first.
    auto processStart = [&]() {
        if (a <= u0 + kClose) {
            K.SetKnot(0, a, 0, false);
        } else {
            KrxKnotVector* cutOff = nullptr;
            K.Split(a, true, cutOff, false);
            if (cutOff != nullptr) {
                cutOff->Release();
            }
        }
    };
    auto processEnd = [&]() {
        if (b >= h) {
            K.SetKnot(K.GetNumberOfKnots() - 1, b, 0, false);
        } else {
            KrxKnotVector* cutOff = nullptr;
            K.Split(b, false, cutOff, false);
            if (cutOff != nullptr) {
                cutOff->Release();
            }
        }
    };
    if (a < h) {
        processStart();
        processEnd();
    } else {
        processEnd();
        processStart();
    }

    // 4. Junction knots at the source's ends that the target reaches beyond.
    const int j = std::min(k - 3, 1);
    if (m_junctionKnots > 0) {
        if (b > uL + kClose) {
            K.InsertKnot(uL, j, 0.0);
        }
        if (a < u0 - kClose) {
            K.InsertKnot(u0, j, 0.0);
        }
    }

    // 5. Sample parameters of the new knot vector.
    std::vector<double> s;
    K.GetSampleParameters(s, 1, true, 0, 0);
    const int M = static_cast<int>(s.size());

    // 6.-8. The source's geometric points of all forms at the samples.
    const int dimension = m_source->GetDimension();
    const int forms = m_source->GetNumberOfForms();
    const int R = forms * dimension;
    m_source->SetExtensionMode(m_evaluationMode);
    std::vector<double> positions(static_cast<std::size_t>(M) * static_cast<std::size_t>(std::max(R, 0)), 0.0);
    for (int i = 0; i < M; ++i) {
        m_source->EvaluateFormsRaw(s[static_cast<std::size_t>(i)], true,
                                   positions.data() + static_cast<std::size_t>(i) * R);
    }

    // 9. First derivatives at the new ends outside the source's domain.
    std::vector<double> conditionParameters;
    std::vector<double> conditionValues;
    if (m_endDerivatives != 0 && M > 0) {
        std::vector<double> P;
        std::vector<double> D1;
        if (a < u0 - kClose) {
            m_source->EvaluateForms(s.front(), P, D1);
            conditionValues.insert(conditionValues.end(), D1.begin(), D1.end());
            conditionParameters.push_back(s.front());
        }
        if (b > uL + kClose) {
            m_source->EvaluateForms(s.back(), P, D1);
            conditionValues.insert(conditionValues.end(), D1.begin(), D1.end());
            conditionParameters.push_back(s.back());
        }
    }
    const int conditions = static_cast<int>(conditionParameters.size());

    // 10.-11. Fit and take the family.
    if (M > 0 && R > 0) {
        KrxMonoFormFitting fitting(K, dimension, forms, M, s.data(), positions.data(), conditions,
                                   conditions > 0 ? conditionParameters.data() : nullptr,
                                   conditions > 0 ? conditionValues.data() : nullptr, 1);
        if (M > 1) {
            const int ends[2] = {0, M - 1};
            fitting.SetFixedIndices(2, ends);
        }
        // A failed solve hands out nothing (the fitting holds no solution).
        if (fitting.Solve()) {
            fitting.GetResult(fitted);
        }
    }
    m_result = fitted;
}

// A clamped source keeps its spans: the part inside the target domain is the
// source itself (cut exactly where the target lies inside it), and only what
// lies beyond its ends is new. Refitting the whole family through samples
// would move the part that was there already wherever the extension is no
// polynomial of the end span (the blended extension of mode 0, and every
// rational source).
HevKrRefPtr<KrxNurbsMonoForm> KrxMonoFormExtrapolation::Extended() const {
    HevKrRefPtr<KrxNurbsMonoForm> none;
    const double a = m_targetStart;
    const double b = m_targetEnd;
    const KrxKnotVector& knots = m_source->GetKnotVectorConst();
    const double uL = knots.GetLastKnot();
    if (!(b - a > kClose) || !std::isfinite(a) || !std::isfinite(b)) return none;
    const int k = knots.GetOrder();
    const int dimension = m_source->GetDimension();
    const int forms = m_source->GetNumberOfForms();
    // The blended extension's zones: how far beyond each end its second and
    // third derivatives fade before it runs straight on.
    const bool blended = m_evaluationMode == 0;
    const int n = m_source->GetNumberOfControlPoints();
    const double lambda = m_source->GetLambda();
    const double zoneStart = std::max(0.0, (knots.GetGrevilleAbscissa(k - 1) - knots.GetFirstKnot()) * lambda);
    const double zoneEnd = std::max(0.0, (uL - knots.GetGrevilleAbscissa(n - k)) * lambda);
    const int junction = std::min(k - 3, 1);
    KrxNurbsMonoForm* const source = m_source;
    auto startExtension = [source](double t, double* P, double* D1) { source->EvaluateFormsRaw(t, true, P, D1); };

    // The end span is continued, or the new part added, before anything is
    // cut: a target domain lying beyond an end altogether then still starts
    // from the family as it was.
    auto extendStart = [&](const KrxNurbsMonoForm& curve) {
        const double s = curve.GetKnotVectorConst().GetFirstKnot();
        const bool reaches = a < s - kClose;
        HevKrRefPtr<KrxNurbsMonoForm> made =
            NewStart(curve, a, !blended || !reaches, zoneStart, m_endDerivatives != 0, startExtension);
        if (made && reaches && !blended && m_junctionKnots > 0 && junction >= 1) made->InsertKnot(s, junction);
        return made;
    };
    auto extendEnd = [&](const KrxNurbsMonoForm& curve) {
        const double e = curve.GetKnotVectorConst().GetLastKnot();
        const bool reaches = b > e + kClose;
        // Mirrored (t there is -t here, exactly), the end is a start.
        const HevKrRefPtr<KrxNurbsMonoForm> mirrored = Mirrored(curve);
        auto endExtension = [source, forms, dimension](double t, double* P, double* D1) {
            source->EvaluateFormsRaw(-t, true, P, D1);
            for (int v = 0; v < forms * dimension; ++v) D1[v] = -D1[v];
        };
        HevKrRefPtr<KrxNurbsMonoForm> made =
            NewStart(*mirrored, -b, !blended || !reaches, zoneEnd, m_endDerivatives != 0, endExtension);
        if (!made) return made;
        made = Mirrored(*made);
        if (reaches && !blended && m_junctionKnots > 0 && junction >= 1) made->InsertKnot(e, junction);
        return made;
    };
    auto cut = [](HevKrRefPtr<KrxNurbsMonoForm>& curve, double t, bool keepEnd) { curve = CutAt(*curve, t, keepEnd); };
    const double s0 = knots.GetFirstKnot();
    HevKrRefPtr<KrxNurbsMonoForm> result = Polynomial(*m_source);
    if (a < s0 - kSameKnot) result = extendStart(*result);
    if (result && b > uL + kSameKnot) result = extendEnd(*result);
    if (result && b < uL - kSameKnot) cut(result, b, false);
    if (result && a > s0 + kSameKnot) cut(result, a, true);
    if (!result) return none;
    // Nothing that is not a number goes out, nor a weight that a continued
    // rational end has driven through zero.
    std::vector<double> values;
    result->GetAllCoordinates(values);
    for (const double v : values)
        if (!std::isfinite(v)) return none;
    if (result->IsRational()) {
        const int storage = result->GetStorageDimension();
        for (int j = 0; j < result->GetNumberOfControlPoints(); ++j) {
            Row row = RowAt(*result, j);
            for (int f = 0; f < forms; ++f)
                if (!(row[static_cast<std::size_t>(f * storage + dimension)] > 0.0)) return none;
        }
    }
    return result;
}

void KrxMonoFormExtrapolation::GetRelativeRange(double& r0, double& r1) const {
    r0 = 0.0;
    r1 = 1.0;
    if (!m_result || m_source == nullptr) {
        return;
    }
    const double c = m_result->GetStartParameter();
    const double d = m_source->GetStartParameter();
    const double e = m_source->GetEndParameter();
    KrxCurveLength lengths(m_result.Get(), 0, kClose);
    const double L = lengths.ComputeTotalLength();
    if (L > kClose) {
        const double before = c < d - kClose ? lengths.Length(c, d) : 0.0;
        const double upToEnd = lengths.Length(c, e);
        r0 = before / L;
        r1 = upToEnd / L;
    }
}
