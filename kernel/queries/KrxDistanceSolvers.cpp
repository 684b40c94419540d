// Distance solver functions: the two-trace interface with its point-to-trace
// distance, the all-minima subdivision search, and the curve-to-curve,
// point-to-boundary and boundary-to-boundary kinds.
#include "kernel/queries/KrxDistanceSolvers.h"
#include "kernel/primitives/KrxVec3.h"

#include "kernel/curves/KrxCurveEvaluate3.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Chords shorter than this are taken as points.
constexpr double kDegenerateChord = 1e-15;

void Difference3(const double* a, const double* b, double* out) {
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// A NaN passes through unchanged, because both comparisons with it are false, so clamping does not
// replace a test with std::isfinite.
double Clamp01(double x) { return std::min(std::max(x, 0.0), 1.0); }

// Writes a point and the derivatives asked for (non-null d1, d2) as three
// coordinates each, from the given sources; a null source writes zeros.
void StorePoint3(const double* p, const double* e1, const double* e2, double* point, double* d1, double* d2) {
    // Only the derivative outputs are optional; point is written without a null test. Exactly
    // three coordinates are read from each source that is not null.
    for (int k = 0; k < 3; ++k) {
        point[k] = p != nullptr ? p[k] : 0.0;
        if (d1 != nullptr) {
            d1[k] = e1 != nullptr ? e1[k] : 0.0;
        }
        if (d2 != nullptr) {
            d2[k] = e2 != nullptr ? e2[k] : 0.0;
        }
    }
}

// Residuals and Jacobian of the orthogonality and the squared distance of a
// point P to a trace point C with derivatives C', C'' by t; L the range
// length. Shared by the point-to-trace function and the boundary kind.
void PointTraceResiduals(const double* C, const double* d1, const double* P, double* f) {
    // D runs from P to C, so f[0] is half the derivative of f[1] by the trace parameter and
    // vanishes where the connecting line meets the trace at a right angle. d1 is taken by the
    // trace parameter, not by the normalised x.
    double D[3];
    Difference3(C, P, D);
    f[0] = Vec3Dot(D, d1);
    f[1] = Vec3Dot(D, D);
}

// The unknown is the normalised x with t = t0 + x L, while d1 and d2 are derivatives by t, hence
// the chain rule factor L on both entries. With L = 4, |C'|^2 = 9 and C'' = 0, entry (0, 0) is 36.
// L must be the length of the range the trace is evaluated over, or the steps of the iteration are
// scaled wrongly.
void PointTraceJacobian(const double* C, const double* d1, const double* d2, const double* P, double L,
                        KrxFullMatrix& j) {
    double D[3];
    Difference3(C, P, D);
    j.Set(0, 0, (Vec3Dot(D, d2) + Vec3Dot(d1, d1)) * L);
    j.Set(1, 0, 2.0 * Vec3Dot(D, d1) * L);
}

// A boundary of a surface: side 0 v = start V (u varies), 1 u = start U,
// 2 v = end V, 3 u = end U. Writes the varying-parameter index, the (u, v)
// pair with the fixed coordinate preset and the varying parameter's range;
// without a surface the pair is (0, 0) and the range [0, 1].
void SetUpBoundary(int side, const KrxNurbsDiPar* surface, int& varying, double* uv, double* range) {
    // A side outside 0..3 would be treated like side 0 here; the constructors that call this map
    // such a side to 0 beforehand.
    varying = (side == 1 || side == 3) ? 1 : 0;
    uv[0] = 0.0;
    uv[1] = 0.0;
    range[0] = 0.0;
    range[1] = 1.0;
    if (surface == nullptr) {
        return;
    }
    double startU = 0.0, endU = 0.0, startV = 0.0, endV = 0.0;
    surface->GetDomain(startU, endU, startV, endV);
    // Both coordinates are preset, though the varying one is only a placeholder that
    // BoundaryParameters overwrites. For side 3 the pair is (endU, startV), varying is 1 and the
    // range is [startV, endV], so x = 0.5 yields (endU, middle of V).
    uv[0] = side == 3 ? endU : startU;
    uv[1] = side == 2 ? endV : startV;
    range[0] = varying == 0 ? startU : startV;
    range[1] = varying == 0 ? endU : endV;
}

// The surface parameters of the boundary point at the normalised x.
void BoundaryParameters(int varying, const double* presetUV, const double* range, double x, double* uv) {
    // The preset pair is copied first and the varying entry replaced afterwards; the reverse order
    // would undo the replacement. An x outside [0, 1] is not clamped and leads linearly beyond the
    // range, which the iteration may do between its steps.
    uv[0] = presetUV[0];
    uv[1] = presetUV[1];
    uv[varying] = range[0] + x * (range[1] - range[0]);
}

// Boundary point and its derivatives along the varying parameter at the
// normalised x (zeros without a surface).
void EvaluateBoundaryAt(const KrxNurbsDiPar* surface, int varying, const double* presetUV, const double* range,
                        double x, double* S, double* d1, double* d2) {
    // Zeros are stored up front so that the outputs are defined on the early return too.
    StorePoint3(nullptr, nullptr, nullptr, S, d1, d2);
    if (surface == nullptr) {
        return;
    }
    double uv[2];
    BoundaryParameters(varying, presetUV, range, x, uv);
    // At least three doubles per vector, since StorePoint3 reads three coordinates from each. The
    // store is zero-filled, so coordinates a surface of lower dimension does not write are read as
    // 0.
    const auto size = static_cast<std::size_t>(std::max(3, surface->GetDimension()));
    // S, Su, Sv, Suu, Suv, Svv.
    std::vector<double> store(6 * size, 0.0);
    double* a[6];
    for (std::size_t k = 0; k < 6; ++k) {
        a[k] = store.data() + k * size;
    }
    // The cheapest evaluation that covers the request is chosen: second derivatives bring the
    // first ones with them, and a caller that wants the point alone pays for no derivatives.
    if (d2 != nullptr) {
        surface->EvaluateRaw(uv, true, true, a[0], a[1], a[2], a[3], a[4], a[5]);
    } else if (d1 != nullptr) {
        surface->EvaluateRaw(uv, true, true, a[0], a[1], a[2]);
    } else {
        surface->EvaluateRaw(uv, true, true, a[0]);
    }
    // Along a boundary only the varying parameter moves, so the trace derivatives are Su and Suu
    // on sides 0 and 2, Sv and Svv on sides 1 and 3. The mixed derivative in a[4] is not needed.
    const double* first = varying == 0 ? a[1] : a[2];
    const double* second = varying == 0 ? a[3] : a[5];
    StorePoint3(a[0], first, second, S, d1, d2);
}

}  // namespace

double ChordPairDistance(const Krx3DPoint& a0, const Krx3DPoint& a1, const Krx3DPoint& b0, const Krx3DPoint& b1,
                         double& tau1, double& tau2) {
    // The squared distance |w + s u - t v|^2 of the chord points at s and t
    // is convex over the square [0, 1]^2: its smallest value is the free
    // minimum where that lies inside, else on a side of the square, each
    // side the distance of one chord's end to the other chord. Clamping the
    // two feet of the lines separately is not that (side by side chords,
    // parallel chords).
    const Krx3DVector u = a1 - a0;
    const Krx3DVector v = b1 - b0;
    const Krx3DVector w = a0 - b0;
    const double uu = u.Dot(u);
    const double vv = v.Dot(v);
    const double uv = u.Dot(v);
    const double uw = u.Dot(w);
    const double vw = v.Dot(w);
    // Written as a negated comparison so that a length that is NaN also counts as a point; its
    // parameter is then held at 0 and no division by its squared length takes place.
    const bool point1 = !(std::sqrt(uu) > kDegenerateChord);
    const bool point2 = !(std::sqrt(vv) > kDegenerateChord);
    double best = std::numeric_limits<double>::infinity();
    tau1 = 0.0;
    tau2 = 0.0;
    // Each candidate is clamped onto the chords and measured anew, so the result belongs to a pair
    // that really lies on both. The strict comparison keeps the first of equal candidates, which
    // makes the answer repeatable for parallel chords, and it also rejects a NaN distance.
    auto consider = [&](double s, double t) {
        if (!std::isfinite(s) || !std::isfinite(t)) {
            return;
        }
        s = point1 ? 0.0 : Clamp01(s);
        t = point2 ? 0.0 : Clamp01(t);
        const Krx3DPoint p = a0 + u * s;
        const Krx3DPoint q = b0 + v * t;
        const double d = p.DistanceTo(q);
        if (d < best) {
            best = d;
            tau1 = s;
            tau2 = t;
        }
    };
    if (!point1 && !point2) {
        // The denominator is |u|^2 |v|^2 sin^2 of the angle between the chords, so it is 0 for
        // parallel ones, which the sides below settle alone. A solution outside the square is
        // dropped rather than clamped, because clamping both values at once need not give the
        // nearest pair.
        const double denominator = uu * vv - uv * uv;
        if (denominator > 0.0) {
            const double s = (uv * vw - vv * uw) / denominator;
            const double t = (uu * vw - uv * uw) / denominator;
            if (0.0 <= s && s <= 1.0 && 0.0 <= t && t <= 1.0) {
                consider(s, t);
            }
        }
    }
    // The sides: each end of one chord against its foot on the other.
    auto footOnFirst = [&](double along) { return point1 ? 0.0 : along / uu; };
    auto footOnSecond = [&](double along) { return point2 ? 0.0 : along / vv; };
    // Chords (0,0)-(2,0) and (1,1)-(1,3) give uu = vv = 4, uv = 0, uw = vw = -2. The free minimum
    // is s = 0.5, t = -0.5 and is dropped. The first two sides both clamp to t = 0 with distance
    // 1.414, the third takes s = 2/4 = 0.5 at t = 0 with distance 1 and wins, so tau1 = 0.5 and
    // tau2 = 0.
    consider(0.0, footOnSecond(vw));
    consider(1.0, footOnSecond(vw + uv));
    consider(footOnFirst(-uw), 0.0);
    consider(footOnFirst(uv - uw), 1.0);
    if (!std::isfinite(best)) {
        // Not finite coordinates: the starts, measured as they are.
        tau1 = 0.0;
        tau2 = 0.0;
        best = a0.DistanceTo(b0);
    }
    return best;
}

// Runs the iteration from x in place and reports failure as false instead of an exception. Only
// HevKrException is caught; other exceptions reach the caller. The function keeps the tolerances
// of the last attempt.
bool SolveDistanceFunction(KrxFunctionMN& function, double* x) {
    try {
        function.SetTolerances(1.0, 0.0);
        function.Solve(x);
        return true;
    } catch (const HevKrException&) {
    }
    // The second attempt has a tenfold first tolerance and goes on from whatever x holds after the
    // first, since x is not reset to the start. Callers that need their start must keep a copy, as
    // RefineWithinRanges does.
    try {
        function.SetTolerances(10.0, 0.0);
        function.Solve(x);
        return true;
    } catch (const HevKrException&) {
    }
    return false;
}

// ---- sampled starts

void TwoTraceResiduals(const double* C1, const double* E1, const double* C2, const double* E2, double* f) {
    // With D = C1 - C2, the first two residuals vanish where the connecting line is normal to both
    // traces, and the third is the squared distance. The row order (E2 first, then E1) must match
    // the rows of TwoTraceJacobian.
    double D[3];
    Difference3(C1, C2, D);
    f[0] = Vec3Dot(D, E2);
    f[1] = Vec3Dot(D, E1);
    f[2] = Vec3Dot(D, D);
}

// Column 0 differentiates by the normalised parameter of trace 1, column 1 by that of trace 2,
// scaled by the range lengths L1 and L2 because E and F are derivatives by the curve parameters. D
// falls as C2 moves along E2, which gives the minus signs in column 1.
void TwoTraceJacobian(const double* C1, const double* E1, const double* F1, const double* C2, const double* E2,
                      const double* F2, double L1, double L2, KrxFullMatrix& j) {
    double D[3];
    Difference3(C1, C2, D);
    const double e12 = Vec3Dot(E1, E2);
    j.Set(0, 0, e12 * L1);
    j.Set(0, 1, (Vec3Dot(D, F2) - Vec3Dot(E2, E2)) * L2);
    j.Set(1, 0, (Vec3Dot(D, F1) + Vec3Dot(E1, E1)) * L1);
    j.Set(1, 1, -e12 * L2);
    j.Set(2, 0, 2.0 * Vec3Dot(D, E1) * L1);
    j.Set(2, 1, -2.0 * Vec3Dot(D, E2) * L2);
}

// Compares every chord of one polyline with every chord of the other, so the cost grows with the
// product of the sample counts. The result is the plain distance between the chords, an estimate
// for the traces themselves, whereas DistanceAt of the solvers below returns the squared distance
// of the trace points.
double ClosestChordPairStart(const std::vector<Krx3DPoint>& q1, const std::vector<Krx3DPoint>& q2, double* x) {
    const int n1 = static_cast<int>(q1.size());
    const int n2 = static_cast<int>(q2.size());
    x[0] = 0.0;
    x[1] = 0.0;
    // Without a chord on both sides x stays (0, 0). An empty list gives the largest double, so it
    // does not look near.
    if (n1 < 2 || n2 < 2) {
        return n1 > 0 && n2 > 0 ? q1[0].DistanceTo(q2[0]) : std::numeric_limits<double>::max();
    }
    double best = std::numeric_limits<double>::max();
    for (int i = 1; i < n1; ++i) {
        for (int j = 1; j < n2; ++j) {
            double tau1 = 0.0;
            double tau2 = 0.0;
            const double d = ChordPairDistance(q1[static_cast<std::size_t>(i - 1)], q1[static_cast<std::size_t>(i)],
                                               q2[static_cast<std::size_t>(j - 1)], q2[static_cast<std::size_t>(j)],
                                               tau1, tau2);
            if (d < best) {
                best = d;
                // The samples are taken as evenly spaced over [0, 1], so the chord index plus the
                // fraction along it, divided by the number of chords, is the parameter. With 6
                // samples, a hit halfway along the third chord (i = 3, tau1 = 0.5) gives 2.5 / 5 =
                // 0.5.
                x[0] = (i - 1 + tau1) / (n1 - 1);
                x[1] = (j - 1 + tau2) / (n2 - 1);
            }
        }
    }
    return best;
}

// The one-trace counterpart of ClosestChordPairStart: x receives the normalised parameter of the
// nearest polyline point, and the plain distance to it is returned.
double ClosestChordStart(const std::vector<Krx3DPoint>& q, const Krx3DPoint& point, double& x) {
    const int n = static_cast<int>(q.size());
    x = 0.0;
    if (n < 2) {
        return n > 0 ? q[0].DistanceTo(point) : std::numeric_limits<double>::max();
    }
    double best = std::numeric_limits<double>::max();
    for (int i = 1; i < n; ++i) {
        const Krx3DLine chord(q[static_cast<std::size_t>(i - 1)], q[static_cast<std::size_t>(i)]);
        double s = 0.0;
        // A chord of no length has no direction to project onto, so its start (s = 0) is measured
        // instead. Repeated samples, as at a collapsed boundary, end up here.
        if (chord.GetLength() > kDegenerateChord) {
            chord.GetParameter(point, s);
            s = std::isfinite(s) ? Clamp01(s) : 0.0;
        }
        Krx3DPoint foot;
        chord.PointAt(s, foot);
        const double d = point.DistanceTo(foot);
        if (d < best) {
            best = d;
            x = (i - 1 + s) / (n - 1);
        }
    }
    return best;
}

// ---- KrxCurveDistMinSolver

KrxCurveDistMinSolver::KrxCurveDistMinSolver() : KrxFunctionMN(3, 2, 1, 0) {}

// Projects the point onto one trace within the ranges currently set: a sampled start, then the
// iteration, then a clamp. t is a parameter of the trace itself, not a normalised one. When the
// iteration fails, 1.0 is returned and t is left as it was, so callers give t a value of their own
// beforehand.
double KrxCurveDistMinSolver::DistanceToPoint(int trace, const Krx3DPoint& point, double& t) {
    KrxDistPointToTraceEval function(trace, this, point);
    double x = 0.0;
    double d = function.FindStart(x, 1);
    // The iteration is skipped when the start sits exactly at an end of the trace and its sampled
    // distance is at most 1e-4 or at least 1; the end is then taken as the foot.
    if ((0.0 < x && x < 1.0) || (1e-4 < d && d < 1.0)) {
        if (!SolveDistanceFunction(function, &x)) {
            return 1.0;
        }
        // The iteration is not bounded and may stop outside [0, 1]. The distance is measured after
        // the clamp so that it belongs to the parameter returned.
        x = Clamp01(x);
        d = function.SquaredDistanceAt(x);
    }
    double range1[2] = {0.0, 1.0};
    double range2[2] = {0.0, 1.0};
    GetSolution(range1, range2);
    const double* range = trace == 1 ? range1 : range2;
    t = range[0] + x * (range[1] - range[0]);
    return d;
}

// The usual entry: the sampled start of Solve followed by the refinement. On failure x is set to
// (0, 0), so a caller must test for the negative result before using x.
double KrxCurveDistMinSolver::SolveWithinRanges(double* x, int factor) {
    if (Solve(x, factor) < 0.0) {
        x[0] = x[1] = 0.0;
        return -1.0;
    }
    return RefineWithinRanges(x);
}

// Improves a start pair without leaving the ranges. The clamped start is the first candidate and
// is replaced only by a strictly smaller distance, so a diverging iteration cannot make the result
// worse than the start. x holds normalised parameters on entry and on return, and the ranges must
// have been set before.
double KrxCurveDistMinSolver::RefineWithinRanges(double* x) {
    const double start[2] = {Clamp01(x[0]), Clamp01(x[1])};
    double best[2] = {start[0], start[1]};
    double bestDistance = DistanceAt(best);
    // All candidates are compared through DistanceAt, so they share one measure, whatever the step
    // that proposed them returned.
    auto consider = [&](double x0, double x1) {
        if (!std::isfinite(x0) || !std::isfinite(x1)) {
            return;
        }
        const double y[2] = {Clamp01(x0), Clamp01(x1)};
        const double d = DistanceAt(y);
        if (d < bestDistance) {
            bestDistance = d;
            best[0] = y[0];
            best[1] = y[1];
        }
    };
    auto inside = [](double u) { return 0.0 < u && u < 1.0; };
    // The iteration works on a copy, since both the start and the end point of the iteration are
    // needed below to decide which ends were reached.
    double y[2] = {x[0], x[1]};
    // Passed as a KrxFunctionMN, the solver runs the one-argument Solve of that base, the
    // iteration, and not its own Solve with a factor, which only samples a start.
    const bool solved = SolveDistanceFunction(*this, y) && std::isfinite(y[0]) && std::isfinite(y[1]);
    const bool interior = solved && inside(y[0]) && inside(y[1]);
    // The iterated pair, clamped, is a pair within the ranges as well (after
    // two failed solves as the last one left it).
    consider(y[0], y[1]);
    if (!interior || !inside(start[0]) || !inside(start[1])) {
        // Where the iteration runs past an end, the smallest distance within
        // the ranges lies on a side of the square: an end of one range
        // against the other trace, for each end the start lies on or the
        // iteration reached or passed.
        double range1[2] = {0.0, 1.0};
        double range2[2] = {0.0, 1.0};
        GetSolution(range1, range2);
        for (int trace : {1, 2}) {
            const int other = trace == 1 ? 2 : 1;
            const double* otherRange = other == 1 ? range1 : range2;
            const int k = trace - 1;
            for (double end : {0.0, 1.0}) {
                // The negated comparisons make a NaN count as having passed both ends. With start
                // (1, 0.4) and an iteration that stopped at (1.2, 0.5), only the upper end of
                // trace 1 is reached: its end point is projected onto trace 2 and the pair (1, u)
                // is considered.
                const bool reached = end == 0.0 ? (start[k] <= 0.0 || !(y[k] > 0.0)) : (start[k] >= 1.0 || !(y[k] < 1.0));
                if (!reached) {
                    continue;
                }
                double p[3];
                EvaluateTrace(trace, end, p, nullptr, nullptr);
                // DistanceToPoint leaves t alone when its iteration fails; the NaN then shows that
                // no foot was found and the end is passed over. Its return value is not used,
                // because consider measures the pair again.
                double t = std::numeric_limits<double>::quiet_NaN();
                DistanceToPoint(other, Krx3DPoint(p[0], p[1], p[2]), t);
                // A range of zero length would make the normalisation below divide by zero.
                if (!std::isfinite(t) || otherRange[1] == otherRange[0]) {
                    continue;
                }
                const double u = (t - otherRange[0]) / (otherRange[1] - otherRange[0]);
                if (trace == 1) {
                    consider(end, u);
                } else {
                    consider(u, end);
                }
            }
        }
    }
    x[0] = best[0];
    x[1] = best[1];
    return bestDistance;
}

// ---- KrxDistPointToTraceEval

KrxDistPointToTraceEval::KrxDistPointToTraceEval(int trace, KrxCurveDistMinSolver* solver, const Krx3DPoint& point)
    : KrxFunctionMN(2, 1, 1, 0), m_trace(trace), m_solver(solver), m_range{0.0, 1.0}, m_point{} {
    // The range is copied once, when the object is made, so the solver's ranges must be set before
    // that. A later SetInput on the solver moves the trace points but not the length used in
    // ComputeJacobian.
    if (m_solver != nullptr) {
        double range1[2] = {0.0, 1.0};
        double range2[2] = {0.0, 1.0};
        m_solver->GetSolution(range1, range2);
        const double* range = m_trace == 1 ? range1 : range2;
        m_range[0] = range[0];
        m_range[1] = range[1];
    }
    point.GetCoordinates(m_point);
}

// The solver is borrowed, not owned: it is not deleted here and must outlive this object.
KrxDistPointToTraceEval::~KrxDistPointToTraceEval() { m_solver = nullptr; }

void KrxDistPointToTraceEval::EvaluateAt(double x, double* C, double* d1, double* d2) {
    if (m_solver == nullptr) {
        StorePoint3(nullptr, nullptr, nullptr, C, d1, d2);
        return;
    }
    m_solver->EvaluateTrace(m_trace, x, C, d1, d2);
}

void KrxDistPointToTraceEval::Evaluate(const double* x, double* f) {
    double C[3];
    double d1[3];
    EvaluateAt(x[0], C, d1, nullptr);
    PointTraceResiduals(C, d1, m_point, f);
}

void KrxDistPointToTraceEval::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    double C[3];
    double d1[3];
    double d2[3];
    EvaluateAt(x[0], C, d1, d2);
    PointTraceJacobian(C, d1, d2, m_point, m_range[1] - m_range[0], j);
}

// Affects only the length that scales the Jacobian. The points still come from the solver over its
// own ranges, so both have to agree.
void KrxDistPointToTraceEval::SetRange(double t0, double t1) {
    m_range[0] = t0;
    m_range[1] = t1;
}

double KrxDistPointToTraceEval::SquaredDistanceAt(double x) {
    double C[3];
    EvaluateAt(x, C, nullptr, nullptr);
    return Vec3SquaredDistance(C, m_point);
}

// Samples the trace and takes the nearest chord point as the start; the distance returned is
// plain, not squared. A factor below 1 counts as 1. Without a solver x is 0 and the result is -1.
double KrxDistPointToTraceEval::FindStart(double& x, int factor) {
    x = 0.0;
    if (m_solver == nullptr) {
        return -1.0;
    }
    const std::vector<Krx3DPoint> samples = SampleTrace(
        10 * std::max(factor, 1), [this](double t, double* point) { EvaluateAt(t, point, nullptr, nullptr); });
    return ClosestChordStart(samples, Krx3DPoint(m_point), x);
}

// ---- FindTraceDistanceMinima

namespace {

// With both false only the parameter on trace 1 is compared, so two pairs that share it count as
// one even if they differ on trace 2.
bool HasPairNear(const KrxTraceParameterPairs& pairs, double t1, double t2, double tolerance, bool both) {
    for (const auto& p : pairs) {
        if (std::fabs(p.first - t1) < tolerance && (!both || std::fabs(p.second - t2) < tolerance)) {
            return true;
        }
    }
    return false;
}

// Seeds with parallel tangents: the four range ends are projected onto the
// other trace. False when the search ends here (more than one pair found).
bool ProbeParallelSeeds(KrxCurveDistMinSolver& solver, const double* range1, const double* range2,
                        KrxTraceParameterPairs& pairs, double tolerance, double seed1, double seed2) {
    struct Probe {
        int fromTrace;
        double x;
    };
    // The order decides which pair is kept when two ends lead to nearly the same parameter on
    // trace 1: the ends of trace 2 come first, so their pairs win over those from the ends of
    // trace 1.
    const Probe probes[4] = {{2, 0.0}, {2, 1.0}, {1, 0.0}, {1, 1.0}};
    for (const Probe& probe : probes) {
        double P[3];
        solver.EvaluateTrace(probe.fromTrace, probe.x, P, nullptr, nullptr);
        const int onto = probe.fromTrace == 1 ? 2 : 1;
        const double* ownRange = probe.fromTrace == 1 ? range1 : range2;
        const double end = probe.x == 0.0 ? ownRange[0] : ownRange[1];
        const double* ontoRange = onto == 1 ? range1 : range2;
        // Preset because DistanceToPoint does not write t when its iteration fails.
        double t = ontoRange[0];
        const double d = solver.DistanceToPoint(onto, Krx3DPoint(P), t);
        if (!(d < tolerance)) {
            continue;
        }
        // Pairs are stored as (trace 1, trace 2) whichever trace the end came from, so foot and
        // end swap places. For the upper end 5 of trace 2 with its foot at 2 on trace 1, the pair
        // is (2, 5).
        const double t1 = onto == 1 ? t : end;
        const double t2 = onto == 1 ? end : t;
        if (!HasPairNear(pairs, t1, t2, tolerance, false)) {
            pairs.emplace_back(t1, t2);
        }
    }
    // A single end pair away from the seed means that the traces touch at two places, the end and
    // the seed, so the seed is added and the search ends with both.
    if (pairs.size() == 1 && std::fabs(pairs.front().first - seed1) > tolerance) {
        pairs.emplace_back(seed1, seed2);
    }
    if (pairs.size() > 1) {
        return false;
    }
    // One pair or none tells nothing about further minima, so the list is emptied and the
    // subdivision starts afresh. This also drops pairs the list held before the call.
    pairs.clear();
    return true;
}

// True when the box's pair lies on an edge of the box inside the whole
// rectangle across which the distance still falls: the box's nearest pair is
// then no minimum of the traces' distance, only the rim of one beyond the
// box (found from the box that holds it).
bool FallsBeyondAnInnerEdge(KrxCurveDistMinSolver& solver, const double* x, double d, const double* range1,
                            const double* range2, const double* whole1, const double* whole2) {
    // The solver must still be set to the box, with x clamped to [0, 1] and d measured by
    // DistanceAt; otherwise the comparison below would mix different ranges or measures.
    const double* ranges[2] = {range1, range2};
    const double* wholes[2] = {whole1, whole2};
    for (int k = 0; k < 2; ++k) {
        const double* range = ranges[k];
        const double* whole = wholes[k];
        const double width = range[1] - range[0];
        if (!(width > 0.0)) {
            continue;
        }
        // A step into the neighbouring box, kept within the whole rectangle.
        double step = 0.0;
        if (x[k] <= 0.0 && range[0] > whole[0]) {
            // The step is a fraction of the box width. For the box [2, 4] in the whole range [0,
            // 10] and x = 0 it is -min(1e-6, 2 / 2) = -1e-6, that is the parameter 2 - 0.000002.
            // At an end of the whole range the step stays 0, since a smallest distance there is a
            // genuine end minimum.
            step = -std::min(1e-6, (range[0] - whole[0]) / width);
        } else if (x[k] >= 1.0 && range[1] < whole[1]) {
            step = std::min(1e-6, (whole[1] - range[1]) / width);
        }
        if (step == 0.0) {
            continue;
        }
        double y[2] = {x[0], x[1]};
        y[k] += step;
        if (solver.DistanceAt(y) < d) {
            return true;
        }
    }
    return false;
}

// Recursive subdivision of the parameter rectangle: a box yields at most its nearest pair, is
// split at that pair into four, and each part is searched in turn. range1 and range2 are the
// current box, whole1 and whole2 stay the same at every depth. Pairs are appended in the order
// found, unsorted.
void SearchTraceDistanceMinima(KrxCurveDistMinSolver* solver, const double* range1, const double* range2,
                               const double* whole1, const double* whole2, KrxTraceParameterPairs& pairs,
                               double tolerance, const double* seed1, const double* seed2, int depth) {
    // The depth limit bounds the recursion in addition to the smallest box size tested at the end.
    if (depth > 100 || solver == nullptr || range1 == nullptr || range2 == nullptr) {
        return;
    }
    const double a1 = range1[0];
    const double b1 = range1[1];
    const double a2 = range2[0];
    const double b2 = range2[1];
    double d = tolerance + 5.0;
    double x[2] = {0.0, 0.0};
    const bool seeded = seed1 != nullptr && seed2 != nullptr;
    if (seeded) {
        // The seeds are read in the given ranges: the solver is set to them.
        solver->SetInput(range1, range2);
        x[0] = b1 != a1 ? (*seed1 - a1) / (b1 - a1) : 0.0;
        x[1] = b2 != a2 ? (*seed2 - a2) / (b2 - a2) : 0.0;
        // A seed is trusted, not measured: with d = 0 a seeded call at depth 1 or more accepts it
        // as a pair, while at depth 0 d is not looked at. Only the outermost call can be seeded,
        // as the recursion passes null seeds.
        d = 0.0;
        double P[3];
        double D1[3];
        double D2[3];
        solver->EvaluateTrace(1, x[0], P, D1, nullptr);
        solver->EvaluateTrace(2, x[1], P, D2, nullptr);
        const double n1 = std::sqrt(Vec3Dot(D1, D1));
        const double n2 = std::sqrt(Vec3Dot(D2, D2));
        // A tangent of zero length has no direction, so the parallel test is left out and the
        // subdivision goes ahead.
        if (n1 > 0.0 && n2 > 0.0) {
            // Rounding can push the cosine slightly beyond 1 for parallel tangents, for which
            // std::acos would return NaN and the test below would miss them.
            const double c = std::min(std::max(Vec3Dot(D1, D2) / (n1 * n2), -1.0), 1.0);
            const double angle = std::acos(c);
            // Tangents along the same line, in equal or opposite directions, hint that the traces
            // run side by side, where subdivision could pile up pairs along the overlap. The range
            // ends are probed first to describe such an overlap by a few pairs.
            if (angle < 1e-4 || angle > kPi - 1e-4) {
                if (!ProbeParallelSeeds(*solver, range1, range2, pairs, tolerance, *seed1, *seed2)) {
                    return;
                }
            }
        }
    } else if (depth >= 1) {
        // The box's nearest pair within it: the iteration alone, clamped,
        // answers an end against the wrong point where the traces come
        // closest beyond the box, and the box would be given up.
        solver->SetInput(range1, range2);
        d = solver->Solve(x, 1);
        if (d < 0.0) {
            return;
        }
        const bool inside = 0.0 < x[0] && x[0] < 1.0 && 0.0 < x[1] && x[1] < 1.0;
        if (!inside && d >= 1.0) {
            // Sampled traces a unit or more apart, nearest at an edge of the
            // box: nothing near, the start pair is measured as it is.
            x[0] = Clamp01(x[0]);
            x[1] = Clamp01(x[1]);
            d = solver->DistanceAt(x);
        } else {
            d = solver->RefineWithinRanges(x);
        }
    }

    // At depth 0 no pair has been looked for, so the rectangle is split in the middle; a deeper
    // box is split at its own pair.
    double s1 = 0.5 * (a1 + b1);
    double s2 = 0.5 * (a2 + b2);
    if (depth >= 1) {
        // The negated comparison also ends the search of a box whose distance is NaN. d comes from
        // DistanceAt here, which for the solvers of this document is squared: a tolerance of 1e-4
        // admits traces up to 0.01 apart.
        if (!(d < tolerance) || FallsBeyondAnInnerEdge(*solver, x, d, range1, range2, whole1, whole2)) {
            return;
        }
        const double t1 = a1 + x[0] * (b1 - a1);
        const double t2 = a2 + x[1] * (b2 - a2);
        // A split at a found pair leaves that pair on the corner of all four parts, so each may
        // find it again. Recognising it here ends the part instead of storing duplicates. x is
        // compared as a fraction of the box, t1 and t2 in the parameters of the traces.
        const bool onEdge = x[0] < tolerance || x[0] > 1.0 - tolerance || x[1] < tolerance || x[1] > 1.0 - tolerance;
        if (onEdge && HasPairNear(pairs, t1, t2, tolerance, true)) {
            return;
        }
        pairs.emplace_back(t1, t2);
        s1 = t1;
        s2 = t2;
    }
    // With ranges [0, 10] and [0, 4] and a pair at (3, 1) the parts are [0, 3] x [0, 1], [0, 3] x
    // [1, 4], [3, 10] x [0, 1] and [3, 10] x [1, 4]. Each row holds both ranges in sequence, so
    // &box[0] and &box[2] serve as the range arrays.
    const double boxes[4][4] = {{a1, s1, a2, s2}, {a1, s1, s2, b2}, {s1, b1, a2, s2}, {s1, b1, s2, b2}};
    for (const auto& box : boxes) {
        // Parts no wider than 0.001 parameter units in either direction are not searched, which
        // also removes the empty parts left by a pair at an end of the range.
        if (box[1] - box[0] > 0.001 && box[3] - box[2] > 0.001) {
            SearchTraceDistanceMinima(solver, &box[0], &box[2], whole1, whole2, pairs, tolerance, nullptr, nullptr,
                                      depth + 1);
        }
    }
}

}  // namespace

// The solver is left with the ranges of the last box it was set to, so a caller that goes on using
// it has to call SetInput again.
void FindTraceDistanceMinima(KrxCurveDistMinSolver* solver, const double* range1, const double* range2,
                             KrxTraceParameterPairs& pairs, double tolerance, const double* seed1,
                             const double* seed2, int depth) {
    if (range1 == nullptr || range2 == nullptr) {
        return;
    }
    // The outer rectangle is fixed here for the whole recursion; FallsBeyondAnInnerEdge needs it
    // to tell a split line from a real end of a trace.
    const double whole1[2] = {range1[0], range1[1]};
    const double whole2[2] = {range2[0], range2[1]};
    SearchTraceDistanceMinima(solver, range1, range2, whole1, whole2, pairs, tolerance, seed1, seed2, depth);
}

// ---- KrxMathSpecialSolverCurveDistMin

KrxMathSpecialSolverCurveDistMin::KrxMathSpecialSolverCurveDistMin(const KrxCurve* curve1, const KrxCurve* curve2)
    : KrxFunctionMN(3, 2, 1, 0), m_curve1(curve1), m_curve2(curve2), m_range1{0.0, 1.0}, m_range2{0.0, 1.0} {
    // A null curve keeps the range [0, 1] and is evaluated as the origin with zero derivatives.
    if (m_curve1 != nullptr) {
        m_curve1->GetDomain(m_range1[0], m_range1[1]);
    }
    if (m_curve2 != nullptr) {
        m_curve2->GetDomain(m_range2[0], m_range2[1]);
    }
}

// The curves are borrowed; they are not deleted and must outlive the solver.
KrxMathSpecialSolverCurveDistMin::~KrxMathSpecialSolverCurveDistMin() {
    m_curve1 = nullptr;
    m_curve2 = nullptr;
}

void KrxMathSpecialSolverCurveDistMin::EvaluateCurve(int k, double x, double* point, double* d1, double* d2) const {
    const KrxCurve* curve = k == 1 ? m_curve1 : m_curve2;
    const double* range = k == 1 ? m_range1 : m_range2;
    if (curve == nullptr) {
        StorePoint3(nullptr, nullptr, nullptr, point, d1, d2);
        return;
    }
    // x = 0 and x = 1 are the ends of the current range, not of the curve's domain: on the range
    // [2, 6], x = 0.25 evaluates the curve at 3. The derivatives stay those by the curve
    // parameter, which is why the Jacobian carries the range lengths.
    EvaluateCurve3(*curve, range[0] + x * (range[1] - range[0]), point, d1, d2);
}

void KrxMathSpecialSolverCurveDistMin::Evaluate(const double* x, double* f) {
    double C1[3], C2[3], E1[3], E2[3];
    EvaluateCurve(1, x[0], C1, E1, nullptr);
    EvaluateCurve(2, x[1], C2, E2, nullptr);
    TwoTraceResiduals(C1, E1, C2, E2, f);
}

void KrxMathSpecialSolverCurveDistMin::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    double C1[3], C2[3], E1[3], E2[3], F1[3], F2[3];
    EvaluateCurve(1, x[0], C1, E1, F1);
    EvaluateCurve(2, x[1], C2, E2, F2);
    TwoTraceJacobian(C1, E1, F1, C2, E2, F2, m_range1[1] - m_range1[0], m_range2[1] - m_range2[0], j);
}

// Replaces the domains set by the constructor, for instance by a box of the subdivision.
// Normalised parameters found earlier refer to the old ranges and must be converted before this
// call.
void KrxMathSpecialSolverCurveDistMin::SetInput(const double* range1, const double* range2) {
    m_range1[0] = range1[0];
    m_range1[1] = range1[1];
    m_range2[0] = range2[0];
    m_range2[1] = range2[1];
}

// Hands back the ranges, not a closest pair; callers use them to turn a normalised x into a curve
// parameter.
void KrxMathSpecialSolverCurveDistMin::GetSolution(double* range1, double* range2) const {
    range1[0] = m_range1[0];
    range1[1] = m_range1[1];
    range2[0] = m_range2[0];
    range2[1] = m_range2[1];
}

// The squared distance, without derivatives. x is not clamped, which lets FallsBeyondAnInnerEdge
// measure just outside the current range.
double KrxMathSpecialSolverCurveDistMin::DistanceAt(const double* x) {
    double C1[3], C2[3];
    EvaluateCurve(1, x[0], C1, nullptr, nullptr);
    EvaluateCurve(2, x[1], C2, nullptr, nullptr);
    return Vec3SquaredDistance(C1, C2);
}

// Finds only a start: x receives the nearest pair of the two sampled polylines and the result is
// their plain distance. SolveWithinRanges adds the iteration. A negative factor2 stands for
// factor; with factor 2 and factor2 5, SampleTrace is asked for 10 and 25.
double KrxMathSpecialSolverCurveDistMin::Solve(double* x, int factor, int factor2) {
    if (factor2 < 0) {
        factor2 = factor;
    }
    const std::vector<Krx3DPoint> q1 = SampleTrace(
        5 * std::max(factor, 1), [this](double t, double* point) { EvaluateCurve(1, t, point, nullptr, nullptr); });
    const std::vector<Krx3DPoint> q2 = SampleTrace(
        5 * std::max(factor2, 1), [this](double t, double* point) { EvaluateCurve(2, t, point, nullptr, nullptr); });
    return ClosestChordPairStart(q1, q2, x);
}

// ---- KrxMathSpecialSolverDistPointToTrace

KrxMathSpecialSolverDistPointToTrace::KrxMathSpecialSolverDistPointToTrace(int side, const KrxNurbsDiPar* surface,
                                                                           const Krx3DPoint& point)
    : KrxFunctionMN(2, 1, 1, 0),
      m_side(side >= 0 && side <= 3 ? side : 0),
      m_surface(surface),
      m_range{0.0, 1.0},
      m_point{},
      m_varying(0),
      m_uv{0.0, 0.0} {
    point.GetCoordinates(m_point);
    // Called in the body because it fills the varying index, the preset pair and the range
    // together, replacing the placeholders of the initialiser list.
    SetUpBoundary(m_side, m_surface, m_varying, m_uv, m_range);
}

KrxMathSpecialSolverDistPointToTrace::~KrxMathSpecialSolverDistPointToTrace() { m_surface = nullptr; }

void KrxMathSpecialSolverDistPointToTrace::GetSurfaceParameters(double x, double* uv) const {
    BoundaryParameters(m_varying, m_uv, m_range, x, uv);
}

// The range may be narrowed through SetInput, while the fixed coordinate in m_uv remains the one
// read from the surface at construction.
void KrxMathSpecialSolverDistPointToTrace::EvaluateBoundary(double x, double* S, double* d1, double* d2) const {
    EvaluateBoundaryAt(m_surface, m_varying, m_uv, m_range, x, S, d1, d2);
}

void KrxMathSpecialSolverDistPointToTrace::Evaluate(const double* x, double* f) {
    double S[3];
    double d1[3];
    EvaluateBoundary(x[0], S, d1, nullptr);
    PointTraceResiduals(S, d1, m_point, f);
}

void KrxMathSpecialSolverDistPointToTrace::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    double S[3];
    double d1[3];
    double d2[3];
    EvaluateBoundary(x[0], S, d1, d2);
    PointTraceJacobian(S, d1, d2, m_point, m_range[1] - m_range[0], j);
}

// Limits the search to a part of the boundary; the values are parameters of the varying direction,
// U for sides 0 and 2, V for sides 1 and 3.
void KrxMathSpecialSolverDistPointToTrace::SetInput(const double* range) {
    m_range[0] = range[0];
    m_range[1] = range[1];
}

void KrxMathSpecialSolverDistPointToTrace::GetSolution(double* range) const {
    range[0] = m_range[0];
    range[1] = m_range[1];
}

double KrxMathSpecialSolverDistPointToTrace::DistanceAt(const double* x) {
    double S[3];
    EvaluateBoundary(x[0], S, nullptr, nullptr);
    return Vec3SquaredDistance(S, m_point);
}

// Writes the sampled start to x[0] and returns the plain distance to the polyline. DistanceAt
// gives the squared distance on the boundary itself.
double KrxMathSpecialSolverDistPointToTrace::Solve(double* x, int factor) {
    const std::vector<Krx3DPoint> samples =
        SampleTrace(10 * std::max(factor, 1),
                    [this](double t, double* point) { EvaluateBoundary(t, point, nullptr, nullptr); });
    return ClosestChordStart(samples, Krx3DPoint(m_point), x[0]);
}

// ---- KrxTwoTraceDistMinSolver

void KrxTwoTraceDistMinSolver::EvaluateTrace(int trace, double x, double* point, double* d1, double* d2) {
    // Any number other than 1 selects trace 2.
    if (trace == 1) {
        EvaluateTrace1(x, point, d1, d2);
    } else {
        EvaluateTrace2(x, point, d1, d2);
    }
}

void KrxTwoTraceDistMinSolver::Evaluate(const double* x, double* f) {
    double C1[3], C2[3], E1[3], E2[3];
    EvaluateTrace1(x[0], C1, E1, nullptr);
    EvaluateTrace2(x[1], C2, E2, nullptr);
    TwoTraceResiduals(C1, E1, C2, E2, f);
}

// Derived classes must evaluate their traces over m_range1 and m_range2 and return derivatives by
// the trace parameter, since the range lengths are applied here.
void KrxTwoTraceDistMinSolver::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    double C1[3], C2[3], E1[3], E2[3], F1[3], F2[3];
    EvaluateTrace1(x[0], C1, E1, F1);
    EvaluateTrace2(x[1], C2, E2, F2);
    TwoTraceJacobian(C1, E1, F1, C2, E2, F2, m_range1[1] - m_range1[0], m_range2[1] - m_range2[0], j);
}

void KrxTwoTraceDistMinSolver::SetInput(const double* range1, const double* range2) {
    m_range1[0] = range1[0];
    m_range1[1] = range1[1];
    m_range2[0] = range2[0];
    m_range2[1] = range2[1];
}

void KrxTwoTraceDistMinSolver::GetSolution(double* range1, double* range2) const {
    range1[0] = m_range1[0];
    range1[1] = m_range1[1];
    range2[0] = m_range2[0];
    range2[1] = m_range2[1];
}

// Both traces get the same sample count, so the chord comparisons grow with the square of factor.
double KrxTwoTraceDistMinSolver::Solve(double* x, int factor) {
    const int n = 5 * std::max(factor, 1);
    const std::vector<Krx3DPoint> q1 =
        SampleTrace(n, [this](double t, double* point) { EvaluateTrace1(t, point, nullptr, nullptr); });
    const std::vector<Krx3DPoint> q2 =
        SampleTrace(n, [this](double t, double* point) { EvaluateTrace2(t, point, nullptr, nullptr); });
    return ClosestChordPairStart(q1, q2, x);
}

// ---- KrxMathSpecialSolverTraceDistMin

KrxMathSpecialSolverTraceDistMin::KrxMathSpecialSolverTraceDistMin(int side1, const KrxNurbsDiPar* surface1,
                                                                   int side2, const KrxNurbsDiPar* surface2)
    : m_side1(side1 >= 0 && side1 <= 3 ? side1 : 0),
      m_side2(side2 >= 0 && side2 <= 3 ? side2 : 0),
      m_surface1(surface1),
      m_surface2(surface2),
      m_varying1(0),
      m_varying2(0),
      m_uv1{0.0, 0.0},
      m_uv2{0.0, 0.0} {
    // The ranges belong to the base class and cannot stand in the initialiser list, so they are
    // filled here with the domain of each varying parameter.
    SetUpBoundary(m_side1, m_surface1, m_varying1, m_uv1, m_range1);
    SetUpBoundary(m_side2, m_surface2, m_varying2, m_uv2, m_range2);
}

// Both surfaces are borrowed and have to outlive the solver.
KrxMathSpecialSolverTraceDistMin::~KrxMathSpecialSolverTraceDistMin() {
    m_surface1 = nullptr;
    m_surface2 = nullptr;
}

void KrxMathSpecialSolverTraceDistMin::EvaluateTrace1(double x, double* point, double* d1, double* d2) {
    EvaluateBoundaryAt(m_surface1, m_varying1, m_uv1, m_range1, x, point, d1, d2);
}

void KrxMathSpecialSolverTraceDistMin::EvaluateTrace2(double x, double* point, double* d1, double* d2) {
    EvaluateBoundaryAt(m_surface2, m_varying2, m_uv2, m_range2, x, point, d1, d2);
}

// Turns a normalised result into a full (u, v) pair under the current ranges, so it has to be
// called before SetInput changes them.
void KrxMathSpecialSolverTraceDistMin::GetSurfaceParameters(int trace, double x, double* uv) const {
    if (trace == 1) {
        BoundaryParameters(m_varying1, m_uv1, m_range1, x, uv);
    } else {
        BoundaryParameters(m_varying2, m_uv2, m_range2, x, uv);
    }
}

// The measure by which RefineWithinRanges picks among its candidates for two boundaries: the
// squared distance, with no derivatives evaluated.
double KrxMathSpecialSolverTraceDistMin::DistanceAt(const double* x) {
    double C1[3], C2[3];
    EvaluateTrace1(x[0], C1, nullptr, nullptr);
    EvaluateTrace2(x[1], C2, nullptr, nullptr);
    return Vec3SquaredDistance(C1, C2);
}

