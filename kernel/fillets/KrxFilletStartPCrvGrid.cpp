/*
 * Samples a curve that lies on a surface into points, oriented normals and unit tangents, and
 * records where it crosses the four edges of the surface's knot range. The constructor runs Build,
 * which fills flat arrays holding three doubles per entry, and the getters and searches then read
 * those arrays by index. FindPartnerSample matches a given point and direction against the samples
 * alone, while FindEdgeStart also needs a partner grid. FindEdgeStart scores the samples against
 * one partner node and passes the best to RefineSampleNode, which builds a linear model from
 * finite differences on both sides and returns a bounded step with its predicted error.
 */
#include "kernel/fillets/KrxFilletStartPCrvGrid.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Distance3(const double* a, const double* b) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(Dot3(d, d));
}

void Append3(std::vector<double>& to, const double* v) { to.insert(to.end(), v, v + 3); }

// The pointer goes into the vector's own storage, so an append to that vector can invalidate it.
// The index is not checked.
const double* Row3(const std::vector<double>& a, int i) { return a.data() + 3 * static_cast<std::size_t>(i); }

}  // namespace

// ---------------------------------------------------------------------------
// Crossings of a parameter curve with a straight segment

bool IntersectParameterCurveWithSegment(const KrxNurbsPCurve& curve, const std::vector<double>& points,
                                        std::vector<double>& results) {
    // Results come back as pairs, the curve parameter followed by the distance along the segment,
    // so callers step through them by two. They are cleared first, so a false return leaves them
    // empty.
    results.clear();
    const std::size_t rows = points.size() / 2;
    if (rows < 2) {
        return false;
    }
    // Points holds (u, v) pairs, and just the first and last of them define the segment; points in
    // between have no effect on the result.
    const double S[2] = {points[0], points[1]};
    double D[2] = {points[2 * rows - 2] - S[0], points[2 * rows - 1] - S[1]};
    const double L = std::hypot(D[0], D[1]);
    // Written as a negated test so that a NaN length is rejected as well as a zero one, before the
    // division below.
    if (!(L > 0.0)) {
        return false;
    }
    D[0] /= L;
    D[1] /= L;
    // Signed distance of the curve point from the segment's line.
    auto side = [&](double u, double* along) {
        double uv[2];
        curve.EvaluateParameterCurve(u, true, uv);
        const double x = uv[0] - S[0], y = uv[1] - S[1];
        if (along != nullptr) {
            *along = x * D[0] + y * D[1];
        }
        // Cross product with the unit direction: its sign tells the side of the line and its size
        // is the distance. With S = (0, 0) and D = (1, 0), the point (3, 2) gives along = 3 and
        // side = -2.
        return x * D[1] - y * D[0];
    };
    // Brackets from samples between the curve's knots (the parameter curve
    // is polynomial there), refined by bisection with secant steps.
    std::vector<double> knots;
    KrxFilletStartPCrvGrid::MakeKnotSampleParameters(*const_cast<KrxNurbsPCurve&>(curve).GetKnotVector(), knots, 2);
    std::vector<double> us;
    // Each knot interval contributes its start and seven inner points, for example 0, 0.125, ...
    // 0.875 for the interval 0 to 1. Its end is left to the next interval, so the last knot has to
    // be added after the loop.
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        for (int k = 0; k < 8; ++k) {
            us.push_back(knots[i] + (knots[i + 1] - knots[i]) * k / 8.0);
        }
    }
    us.push_back(knots.back());
    std::vector<double> found;
    double fa = side(us[0], nullptr);
    // The loop below tests only the right end of each interval, so a root exactly at the first
    // sample must be recorded here.
    if (fa == 0.0) {
        found.push_back(us[0]);
    }
    for (std::size_t i = 1; i < us.size(); ++i) {
        const double fb = side(us[i], nullptr);
        if (fb == 0.0) {
            // A root exactly on a sample is stored directly. The fa != 0 test in the other branch
            // then stops the next interval from taking the same zero as a sign change and storing
            // it twice.
            found.push_back(us[i]);
        } else if (fa != 0.0 && (fa < 0.0) != (fb < 0.0)) {
            double a = us[i - 1], b = us[i], ya = fa, yb = fb;
            // ya and yb keep opposite signs throughout, so the secant's divisor cannot be zero.
            // The width limit is relative to the parameter's size, and the count of 200 ends the
            // loop if rounding stops the bracket from shrinking that far.
            for (int it = 0; it < 200 && b - a > 1e-15 * (1.0 + std::fabs(a)); ++it) {
                double m = a - ya * (b - a) / (yb - ya);
                // The midpoint replaces a secant point that falls on or outside the bracket. It is
                // also forced on every third pass, because secant steps alone can keep moving one
                // end while the bracket stays wide.
                if (!(m > a && m < b) || it % 3 == 2) {
                    m = 0.5 * (a + b);
                }
                const double ym = side(m, nullptr);
                if (ym == 0.0) {
                    a = b = m;
                    break;
                }
                if ((ym < 0.0) == (ya < 0.0)) {
                    a = m;
                    ya = ym;
                } else {
                    b = m;
                    yb = ym;
                }
            }
            found.push_back(std::fabs(ya) <= std::fabs(yb) ? a : b);
        }
        fa = fb;
    }
    std::vector<std::pair<double, double>> kept;
    for (double u : found) {
        double c = 0.0;
        side(u, &c);
        // The roots so far are crossings with the infinite line. This keeps those on the segment
        // itself, with 1e-6 of slack so that a crossing at an end point survives rounding.
        if (c >= -1e-6 && c <= L + 1e-6) {
            kept.emplace_back(c, u);
        }
    }
    // Orders the crossings from the segment's start to its end; crossings at equal distance stay
    // in the order they were found along the curve.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const std::pair<double, double>& p, const std::pair<double, double>& q) {
                         return p.first < q.first;
                     });
    for (const auto& [c, u] : kept) {
        results.push_back(u);
        results.push_back(c);
    }
    return !results.empty();
}

// ---------------------------------------------------------------------------
// The grid

KrxFilletStartPCrvGrid::KrxFilletStartPCrvGrid(KrxNurbsPCurve* curve, int sign)
    : m_curve(curve), m_reversed(sign < 0) {
    // Without a curve, or a surface behind it, Build returns early and leaves the grid unbuilt and
    // empty.
    Build();
}

KrxFilletStartPCrvGrid::~KrxFilletStartPCrvGrid() = default;

int KrxFilletStartPCrvGrid::MakeKnotSampleParameters(const KrxKnotVector& knots, std::vector<double>& out,
                                                     int minimum) {
    // With three or more knots the result is every knot plus the middle of the first and last
    // intervals: 0, 0.5, 1 gives 0, 0.25, 0.5, 0.75, 1. With fewer it is the two ends and the
    // points at one and two thirds. So any non-empty knot vector yields at least four values, and
    // a minimum of 4 or less never triggers the resampling below.
    out.clear();
    const int n = knots.GetNumberOfKnots();
    if (n <= 0) {
        return 0;
    }
    const double k0 = knots.GetKnot(0), kl = knots.GetKnot(n - 1);
    if (n < 3) {
        out = {k0, (2.0 * k0 + kl) / 3.0, (k0 + 2.0 * kl) / 3.0, kl};
    } else {
        out.push_back(k0);
        out.push_back(0.5 * (k0 + knots.GetKnot(1)));
        for (int i = 1; i < n - 1; ++i) {
            out.push_back(knots.GetKnot(i));
        }
        out.push_back(0.5 * (knots.GetKnot(n - 2) + kl));
        out.push_back(kl);
    }
    const int c = static_cast<int>(out.size());
    // Too few values are resampled by linear interpolation over their index, not over the
    // parameter, so denser regions stay denser. Five values stretched to nine are read at
    // positions 0, 0.5, 1, ... 4. With other counts an inner knot can drop out: for six, the
    // positions are multiples of 0.8.
    if (c < minimum && minimum >= 2) {
        std::vector<double> even(static_cast<std::size_t>(minimum));
        for (int j = 0; j < minimum; ++j) {
            const double position = static_cast<double>(j) * (c - 1) / (minimum - 1);
            // The cap at c - 2 keeps below + 1 in range for the last value, which then gets f = 1
            // and lands on the end.
            const int below = std::min(static_cast<int>(std::floor(position)), c - 2);
            const double f = position - below;
            even[static_cast<std::size_t>(j)] =
                (1.0 - f) * out[static_cast<std::size_t>(below)] + f * out[static_cast<std::size_t>(below + 1)];
        }
        out.swap(even);
    }
    return static_cast<int>(out.size());
}

void KrxFilletStartPCrvGrid::EvaluateFrame(double t, double* point, double* normal, double* tangent) const {
    double d1[3] = {0, 0, 0};
    m_curve->EvaluateWithSurfaceFrame(t, true, point, normal, d1);
    // Only the normal is reversed; the tangent keeps the curve's own direction.
    if (m_reversed) {
        for (int i = 0; i < 3; ++i) {
            normal[i] = -normal[i];
        }
    }
    const double len = std::sqrt(Dot3(d1, d1));
    for (int i = 0; i < 3; ++i) {
        // A zero derivative is passed on as a zero vector instead of being divided by its length.
        tangent[i] = len > 0.0 ? d1[i] / len : d1[i];
    }
}

double KrxFilletStartPCrvGrid::GetCharacteristicSize() const {
    if (m_curve == nullptr) {
        return 0.0;
    }
    const double a = m_curve->GetStartParameter(), b = m_curve->GetEndParameter();
    double p[4][3], n[3];
    const double ts[4] = {a, (2 * a + b) / 3, (a + 2 * b) / 3, b};
    for (int k = 0; k < 4; ++k) {
        m_curve->EvaluateWithSurfaceFrame(ts[k], true, p[k], n);
    }
    // Length of three chords between points at equal parameter steps. It evaluates the curve
    // directly, so it does not depend on Build.
    return Distance3(p[0], p[1]) + Distance3(p[1], p[2]) + Distance3(p[2], p[3]);
}

void KrxFilletStartPCrvGrid::Build() {
    if (m_built || m_curve == nullptr || m_curve->GetSurfacePtr() == nullptr) {
        return;
    }
    KrxNurbsDiPar* surface = m_curve->GetSurfacePtr();
    std::vector<double> us, vs;
    MakeKnotSampleParameters(surface->GetKnotVectorU(), us, 4);
    MakeKnotSampleParameters(surface->GetKnotVectorV(), vs, 4);
    // The surface samples serve two purposes here: their ends give the boundary values, and their
    // counts set the lower limit for the number of curve samples further down.
    const double ua = us.front(), ub = us.back(), va = vs.front(), vb = vs.back();

    m_crossingPoints.clear();
    m_crossingNormals.clear();
    m_crossingTangents.clear();
    m_crossingParameters.clear();
    m_crossingBoundaries.clear();
    // Boundaries 1 and 2 are the lowest and highest u, 3 and 4 the lowest and highest v. This
    // number is stored with each crossing.
    for (int boundary = 1; boundary <= 4; ++boundary) {
        std::vector<double> polyline;
        const bool fixedU = boundary <= 2;
        const double fixed = boundary == 1 ? ua : boundary == 2 ? ub : boundary == 3 ? va : vb;
        for (double s : fixedU ? vs : us) {
            polyline.push_back(fixedU ? fixed : s);
            polyline.push_back(fixedU ? s : fixed);
        }
        std::vector<double> hits;
        if (!IntersectParameterCurveWithSegment(*m_curve, polyline, hits)) {
            continue;
        }
        for (std::size_t h = 0; h < hits.size(); h += 2) {
            double p[3], n[3], t[3];
            EvaluateFrame(hits[h], p, n, t);
            bool kept = false;
            for (int k = 0; k < static_cast<int>(m_crossingParameters.size()) && !kept; ++k) {
                const double* q = Row3(m_crossingPoints, k);
                const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
                // Compares squared distance, so crossings closer than 1e-3 in space count as one.
                // A curve through a corner is hit on two boundaries and keeps the lower boundary
                // number.
                kept = Dot3(d, d) < 1e-6;
            }
            if (kept) {
                continue;
            }
            Append3(m_crossingPoints, p);
            Append3(m_crossingNormals, n);
            Append3(m_crossingTangents, t);
            m_crossingParameters.push_back(hits[h]);
            m_crossingBoundaries.push_back(boundary);
        }
    }
    m_crossingCount = static_cast<int>(m_crossingParameters.size());

    // The curve gets at least as many samples as the denser of the two surface directions.
    MakeKnotSampleParameters(*m_curve->GetKnotVector(), m_sampleParameters,
                             static_cast<int>(std::max(us.size(), vs.size())));
    m_samplePoints.clear();
    m_sampleNormals.clear();
    m_sampleTangents.clear();
    for (double t : m_sampleParameters) {
        double p[3], n[3], tg[3];
        EvaluateFrame(t, p, n, tg);
        Append3(m_samplePoints, p);
        Append3(m_sampleNormals, n);
        Append3(m_sampleTangents, tg);
    }
    // Set last, so later calls return at once and the arrays stay as they are.
    m_built = true;
}

// The index runs from 0 to the crossing count minus one and is not checked.
void KrxFilletStartPCrvGrid::GetCrossing(int k, double* point, double* normal, double* tangent) const {
    std::copy_n(Row3(m_crossingPoints, k), 3, point);
    std::copy_n(Row3(m_crossingNormals, k), 3, normal);
    std::copy_n(Row3(m_crossingTangents, k), 3, tangent);
}

void KrxFilletStartPCrvGrid::GetSample(int i, double* point, double* normal, double* tangent) const {
    std::copy_n(Row3(m_samplePoints, i), 3, point);
    std::copy_n(Row3(m_sampleNormals, i), 3, normal);
    std::copy_n(Row3(m_sampleTangents, i), 3, tangent);
}

// Treats P + f q and S + g r as two lines and finds, for each sample, the f and g where they come
// closest; q and the sample normals must have unit length for the formulas to hold. The smallest
// remaining gap wins, and the result receives the sample's parameter, f and g. It is left
// untouched when nothing qualifies.
bool KrxFilletStartPCrvGrid::FindPartnerSample(const double* P, const double* q, double* result) const {
    double best = 1e15;
    bool found = false;
    for (int i = 0; i < GetSampleCount(); ++i) {
        const double* S = Row3(m_samplePoints, i);
        const double* r = Row3(m_sampleNormals, i);
        const double D[3] = {S[0] - P[0], S[1] - P[1], S[2] - P[2]};
        const double b = Dot3(q, r);
        const double c = 1.0 - b * b;
        // Parallel or opposite directions have no unique closest pair, and c would be a zero
        // divisor.
        if (c < 1e-15) {
            continue;
        }
        const double qD = Dot3(q, D), rD = Dot3(r, D);
        // With P at the origin, q = (1, 0, 0), S = (2, -3, 0) and r = (0, 1, 0): b = 0, c = 1, qD
        // = 2 and rD = -3, so f = 2 and g = 3. Both lines then meet at (2, 0, 0) and the gap is
        // zero.
        const double f = (qD - b * rD) / c;
        const double g = (b * qD - rD) / c;
        // The meeting point must lie ahead on both lines, along q and along the sample's normal.
        if (f < 1e-8 || g < 1e-8) {
            continue;
        }
        double gap[3];
        for (int k = 0; k < 3; ++k) {
            gap[k] = D[k] + g * r[k] - f * q[k];
        }
        const double size = std::sqrt(Dot3(gap, gap));
        if (size < best) {
            best = size;
            result[0] = m_sampleParameters[static_cast<std::size_t>(i)];
            result[1] = f;
            result[2] = g;
            found = true;
        }
    }
    return found;
}

void KrxFilletStartPCrvGrid::GetSampleDerivatives(int i, SampleData& s) const {
    const int e = GetSampleCount();
    auto t = [this](int k) { return m_sampleParameters[static_cast<std::size_t>(k)]; };
    int before, after;
    // An end sample has neighbours on one side only, so the two nearest inner ones are used; this
    // needs at least three samples.
    if (i == 0) {
        before = 1;
        after = 2;
        // The missing outer neighbour is mirrored from four samples inside, or from the far end
        // when there are fewer than five. For 0, 0.25, 0.5, 0.75, 1 it is -1, so a refined
        // parameter may land before the first sample.
        s.previous = e >= 5 ? 2 * t(0) - t(4) : 2 * t(0) - t(e - 1);
        s.next = t(1);
    } else if (i == e - 1) {
        before = e - 2;
        after = e - 3;
        s.previous = t(e - 2);
        s.next = e >= 5 ? 2 * t(e - 1) - t(e - 5) : 2 * t(e - 1) - t(0);
    } else {
        before = i - 1;
        after = i + 1;
        s.previous = t(i - 1);
        s.next = t(i + 1);
    }
    s.own = t(i);
    double wa, wb;
    // The offsets are signed, and at an end both have the same sign. At the first sample with
    // spacing 1 they are 1 and 2, giving weights 2 and -0.5.
    KrxFilletStartSurfGrid::FiniteDifferenceWeights(t(before) - t(i), t(after) - t(i), &wa, &wb);
    auto derivative = [&](const std::vector<double>& a, double* value, double* out) {
        const double* x = Row3(a, i);
        const double* xa = Row3(a, before);
        const double* xb = Row3(a, after);
        for (int k = 0; k < 3; ++k) {
            value[k] = x[k];
            // The sample's own weight is minus the sum of the other two, so a constant quantity
            // gets a derivative of exactly zero.
            out[k] = wa * xa[k] + wb * xb[k] - (wa + wb) * x[k];
        }
    };
    derivative(m_samplePoints, s.P, s.Pt);
    derivative(m_sampleNormals, s.N, s.Nt);
    if (m_tangentPlaneProjection) {
        derivative(m_sampleTangents, s.T, s.Tt);
    } else {
        // Without the projection the tangent's change is not used, so it is set to zero.
        std::copy_n(Row3(m_sampleTangents, i), 3, s.T);
        std::fill(s.Tt, s.Tt + 3, 0.0);
    }
}

// Takes one step for the pair of a sample and a partner node: the sample moves along the curve,
// the node along the given direction only. Neither curve nor surface is evaluated again, so the
// returned residual is the linear model's prediction.
double KrxFilletStartPCrvGrid::RefineSampleNode(int i, int row, int column, int direction, double* parameters) {
    SampleData c;
    GetSampleDerivatives(i, c);
    double P[3], Px[3], N[3], Nx[3], spine, spineX, previous, node, next;
    m_partner->GetNodeDerivatives(row, column, direction, P, Px, N, Nx, &spine, &spineX, &previous, &node, &next);
    double Wt[3] = {0, 0, 0};
    if (m_tangentPlaneProjection) {
        ::ProjectOntoSpinePlane(c.T, N, Nx, nullptr, c.Tt, Wt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
    }
    // Side 1 and side 2 in the fillet's order.
    const double* P1 = m_isFirstSide ? c.P : P;
    const double* P2 = m_isFirstSide ? P : c.P;
    const double* N1 = m_isFirstSide ? c.N : N;
    const double* N2 = m_isFirstSide ? N : c.N;
    const double* P1d = m_isFirstSide ? c.Pt : Px;
    const double* P2d = m_isFirstSide ? Px : c.Pt;
    const double* N1d = m_isFirstSide ? c.Nt : Nx;
    const double* N2d = m_isFirstSide ? Nx : c.Nt;
    double d[3], n[3];
    for (int k = 0; k < 3; ++k) {
        d[k] = P1[k] - P2[k];
        n[k] = N1[k] - N2[k];
    }
    const double nn = Dot3(n, n);
    // The cap keeps the factor finite when the normals nearly coincide, and it joins the exact
    // value without a jump at nn = 1e-6.
    const double kk = nn > 1e-6 ? 1.0 / nn : 1e6;
    // A ball of radius r touching both points needs P1 + r N1 = P2 + r N2, that is d + r n = 0,
    // and this r fits that best. For d = (-2, -2, 0) and n = (1, 1, 0), nn = 2 and the dot product
    // is -4, so r = 2 and Z vanishes.
    const double r = -Dot3(d, n) * kk;
    double Z[3];
    for (int k = 0; k < 3; ++k) {
        Z[k] = d[k] + r * n[k];
    }
    // Change of the dot product of d and n with each side's parameter. Side 2 is subtracted in
    // both d and n, so g2 holds the negative of its change.
    double g1 = Dot3(P1d, n) + Dot3(d, N1d);
    double g2 = Dot3(P2d, n) + Dot3(d, N2d);
    if (m_tangentPlaneProjection) {
        (m_isFirstSide ? g2 : g1) -= Dot3(d, Wt);
    }
    const double F1 = -kk * (1.0 - 2.0 * r) * g1;
    const double F2 = kk * (1.0 - 2.0 * r) * g2;
    double J1[3], J2[3];
    for (int k = 0; k < 3; ++k) {
        J1[k] = P1d[k] + r * N1d[k] + F1 * n[k];
        J2[k] = -(P2d[k] + r * N2d[k]) + F2 * n[k];
    }
    // Normal equations for the step that minimises |Z + x1 J1 + x2 J2|: a symmetric 2 x 2 matrix
    // by columns, with the negated projections of Z on the right.
    const double c1[2] = {Dot3(J1, J1), Dot3(J1, J2)};
    const double c2[2] = {Dot3(J1, J2), Dot3(J2, J2)};
    const double y[2] = {-Dot3(Z, J1), -Dot3(Z, J2)};
    // Boxes: half way to the neighbouring sample (node) on each side.
    const double own1 = m_isFirstSide ? c.own : node, own2 = m_isFirstSide ? node : c.own;
    const double prev1 = m_isFirstSide ? c.previous : previous, prev2 = m_isFirstSide ? previous : c.previous;
    const double next1 = m_isFirstSide ? c.next : next, next2 = m_isFirstSide ? next : c.next;
    double delta[2], unclamped[2];
    // With neighbours at 0.25 and 0.75 around 0.5, the step is limited to -0.125 to 0.125, which
    // keeps it in the part nearest this sample or node.
    KrxFilletStartSurfGrid::SolveBoundedPair(c1, c2, (prev1 - own1) / 2, (next1 - own1) / 2, (prev2 - own2) / 2,
                                             (next2 - own2) / 2, y, delta, unclamped);
    double e[3];
    for (int k = 0; k < 3; ++k) {
        e[k] = Z[k] + delta[0] * J1[k] + delta[1] * J2[k];
    }
    // Written in side order, not curve first: the curve's parameter is in slot 0 only when this
    // grid is the first side.
    parameters[0] = own1 + delta[0];
    parameters[1] = own2 + delta[1];
    return std::sqrt(Dot3(e, e));
}

bool KrxFilletStartPCrvGrid::FindEdgeStart(int row, int column, int direction, double* parameters) {
    if (m_partner == nullptr) {
        return false;
    }
    double Pe[3], Ne[3];
    m_partner->GetNodePointNormal(row, column, Pe, Ne);
    struct Candidate {
        double score;
        int sample;
    };
    Candidate best[3];
    int kept = 0;
    for (int i = 0; i < GetSampleCount(); ++i) {
        const double* S = Row3(m_samplePoints, i);
        const double* Ns = Row3(m_sampleNormals, i);
        double d[3], n[3];
        // The offset is the negative of the ball's radius, as the gap is d - f n here and d + r n
        // in the refinement. An exception for coinciding normals passes through to the caller.
        const double f = HoldPointOffset(m_isFirstSide, S, Ns, Pe, Ne, d, n);
        // Keeps only samples whose fitted radius -f is at least 1e-8, so the ball lies on the side
        // the normals point to.
        if (-f < 1e-8) {
            continue;
        }
        double e[3];
        for (int k = 0; k < 3; ++k) {
            e[k] = d[k] - f * n[k];
        }
        const double score = std::sqrt(Dot3(e, e));
        KeepBestThree(best, kept, Candidate{score, i});
    }
    // No sample fits a ball in front of both normals; the parameters are left unwritten.
    if (kept == 0) {
        return false;
    }
    double bestResidual = 0.0;
    for (int c = 0; c < kept; ++c) {
        double p[2];
        const double residual = RefineSampleNode(best[c].sample, row, column, direction, p);
        // The choice rests on the residual after refinement, so a candidate with a worse first
        // score can still win. On a tie the better scored one stays.
        if (c == 0 || residual < bestResidual) {
            bestResidual = residual;
            parameters[0] = p[0];
            parameters[1] = p[1];
        }
    }
    return true;
}
