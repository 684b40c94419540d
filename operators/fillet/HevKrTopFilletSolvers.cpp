/*
 * Turns closeness and parameter-reaching questions on fillet contact curves into small
 * minimisation problems over normalised unknowns. Each class holds a borrowed fillet or curve
 * together with an interval, and maps x in [0, 1] linearly onto that interval before evaluating. A
 * start search samples the geometry and yields a rough x; the inherited iteration can then refine
 * it through Evaluate and ComputeJacobian, as DistancePointToFilletTrace does from start to
 * clamped result. A fillet's current segment is mutable state shared by everything that holds the
 * fillet, so selecting a segment has to come before evaluating it.
 */
#include "operators/fillet/HevKrTopFilletSolvers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/primitives/Krx3DLine.h"
#include "topology/HevKrCurve.h"

namespace {

// Used in two units: IsCorner compares curve parameters with it, while
// HevKrTopFilletSolverDistMin::Solve compares a squared distance, where 1e-8 means end points less
// than 1e-4 apart.
constexpr double kCornerTolerance = 1e-8;

// Factors below 1 count as 1, so there are at least 10 samples and the divisions by n - 1 are well
// defined; factor 3 gives 30 samples, that is 29 chords.
int SampleCount(int factor) { return 10 * std::max(1, factor); }

// A NaN fails both comparisons and comes back unchanged.
double Clamp01(double u) {
    if (u >= 1.0) {
        u = 1.0;
    }
    if (u <= 0.0) {
        u = 0.0;
    }
    return u;
}

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// d1 and d2 are handed on as given, null included; callers pass null for derivatives they do not
// need.
void Rail(KrxGeoFillet* fillet, bool side, double t, double* p, double* d1, double* d2) {
    if (side) {
        fillet->EvaluateFirstRail(t, p, d1, d2);
    } else {
        fillet->EvaluateSecondRail(t, p, d1, d2);
    }
}

// True at either end of the normalised range, so a pair such as (0, 1) counts as a corner just as
// (0, 0) does, while (0, 0.4) does not.
bool IsCorner(double x) { return std::fabs(x) <= kCornerTolerance || std::fabs(x - 1.0) <= kCornerTolerance; }

}  // namespace

double ClosestPolylinePair(const std::vector<Krx3DPoint>& q1, const std::vector<Krx3DPoint>& q2, bool excludeCorners,
                           double* x) {
    const int n1 = static_cast<int>(q1.size());
    const int n2 = static_cast<int>(q2.size());
    double best = std::numeric_limits<double>::max();
    x[0] = 0.0;
    x[1] = 0.0;
    // A pair's two points lie on its chords, so the pair is no nearer than
    // the chords' boxes: a pair whose boxes lie farther apart than the kept
    // one cannot replace it and is not measured (a margin for rounding
    // keeps every pair that could).
    struct Box {
        double lo[3], hi[3];
    };
    // Componentwise minimum and maximum of the end points; a chord is straight, so the box
    // encloses it whatever its direction.
    auto chordBox = [](const Krx3DPoint& p, const Krx3DPoint& q) {
        Box b;
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = std::min(p[k], q[k]);
            b.hi[k] = std::max(p[k], q[k]);
        }
        return b;
    };
    // Lower bound on the distance between anything in the two boxes. Only axes on which they are
    // separated count: gaps of 3 in x and 4 in y with overlap in z give 5, and boxes that overlap
    // on all axes give 0.
    auto apart = [](const Box& a, const Box& b) {
        double squared = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double gap = std::max(a.lo[k] - b.hi[k], b.lo[k] - a.hi[k]);
            if (gap > 0.0) squared += gap * gap;
        }
        return std::sqrt(squared);
    };
    // Holds best by reference, so the test sharpens as closer pairs are found. While best is still
    // the largest double, the sum overflows to infinity and nothing is rejected, which lets the
    // first pairs be measured.
    auto beyond = [&best](double gap) { return gap > best + 1e-9 * (1.0 + best); };
    std::vector<Box> boxes2;
    // Starts inverted, so the first chord box replaces every bound; the finished box encloses all
    // of q2.
    Box all2{{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};
    for (int j = 1; j < n2; ++j) {
        boxes2.push_back(chordBox(q2[static_cast<std::size_t>(j - 1)], q2[static_cast<std::size_t>(j)]));
        for (int k = 0; k < 3; ++k) {
            all2.lo[k] = std::min(all2.lo[k], boxes2.back().lo[k]);
            all2.hi[k] = std::max(all2.hi[k], boxes2.back().hi[k]);
        }
    }
    for (int i = 1; i < n1; ++i) {
        const Box boxA = chordBox(q1[static_cast<std::size_t>(i - 1)], q1[static_cast<std::size_t>(i)]);
        // The box of the whole second polyline is no farther away than any of its chord boxes, so
        // one test can dismiss a complete row of pairs.
        if (beyond(apart(boxA, all2))) continue;
        for (int j = 1; j < n2; ++j) {
            // boxes2 has one entry per chord, so the chord from point j - 1 to point j is found at
            // index j - 1.
            if (beyond(apart(boxA, boxes2[static_cast<std::size_t>(j - 1)]))) continue;
            double ua = 0.0;
            double ub = 0.0;
            const double d = ChordPairDistance(q1[static_cast<std::size_t>(i - 1)], q1[static_cast<std::size_t>(i)],
                                               q2[static_cast<std::size_t>(j - 1)], q2[static_cast<std::size_t>(j)],
                                               ua, ub);
            // Chord index plus the fraction along the chord, scaled by the number of chords: with
            // 10 points, i = 4 and ua = 0.5 this is 3.5 / 9, about 0.389. Dividing by n1 - 1 is
            // defined because the loop body needs at least two points.
            const double xa = (i - 1 + ua) / (n1 - 1);
            const double xb = (j - 1 + ub) / (n2 - 1);
            // Skipping before the comparison keeps a corner pair from lowering best, which would
            // otherwise make the box tests discard the interior pairs being looked for. If every
            // measured pair is a corner, best stays at the largest double and x at zero.
            if (excludeCorners && IsCorner(xa) && IsCorner(xb)) {
                continue;
            }
            if (d < best) {
                best = d;
                x[0] = xa;
                x[1] = xb;
            }
        }
    }
    return best;
}

// ---------------------------------------------------------------- trace and curve

HevKrTopFilletSolverDistMin::HevKrTopFilletSolverDistMin(bool side, KrxGeoFillet* fillet, HevKrCurve* curve,
                                                         double c0, double c1)
    : m_side(side), m_fillet(fillet), m_curve(curve), m_curveRange{c0, c1}, m_point(3, 0.0) {
    // No segment is selected here or later in this class, so the trace is read from whichever
    // segment the fillet currently has; the caller selects it beforehand.
    if (m_fillet != nullptr) {
        m_fillet->GetDomain(&m_traceRange[0], &m_traceRange[1]);
    }
}

HevKrTopFilletSolverDistMin::~HevKrTopFilletSolverDistMin() {
    m_fillet = nullptr;
    m_curve = nullptr;
}

void HevKrTopFilletSolverDistMin::SetInput(const double* traceRange, const double* curveRange) {
    // Goes through the virtual setters, so a derived class that overrides them also sees ranges
    // set this way.
    SetTraceDomain(traceRange[0], traceRange[1]);
    SetCurveDomain(curveRange[0], curveRange[1]);
}

void HevKrTopFilletSolverDistMin::GetSolution(double* traceRange, double* curveRange) const {
    traceRange[0] = m_traceRange[0];
    traceRange[1] = m_traceRange[1];
    curveRange[0] = m_curveRange[0];
    curveRange[1] = m_curveRange[1];
}

void HevKrTopFilletSolverDistMin::SetCurveDomain(double c0, double c1) {
    m_curveRange[0] = c0;
    m_curveRange[1] = c1;
}

void HevKrTopFilletSolverDistMin::SetTraceDomain(double s0, double s1) {
    m_traceRange[0] = s0;
    m_traceRange[1] = s1;
}

// Value 1 of which selects the trace, any other value the curve. Ask for d2 only together with d1:
// on the curve branch a null d1 evaluates the point alone. The member vectors are scratch space
// overwritten by each curve evaluation.
void HevKrTopFilletSolverDistMin::EvaluateTrace(int which, double x, double* point, double* d1, double* d2) {
    if (which == 1) {
        if (m_fillet == nullptr) {
            return;
        }
        Rail(m_fillet, m_side, m_traceRange[0] + (m_traceRange[1] - m_traceRange[0]) * x, point, d1, d2);
        return;
    }
    if (m_curve == nullptr) {
        return;
    }
    const double t = m_curveRange[0] + (m_curveRange[1] - m_curveRange[0]) * x;
    if (d1 == nullptr) {
        m_curve->EvaluatePoint(t, m_point);
    } else if (d2 != nullptr) {
        m_curve->EvaluateUpToSecond(t, m_point, m_d1, m_d2);
    } else {
        m_curve->EvaluateFirst(t, m_point, m_d1);
    }
    // The vectors are filled by the curve, so the copy is bounded by their actual size and takes
    // at most three coordinates.
    std::copy(m_point.begin(), m_point.begin() + std::min<std::size_t>(3, m_point.size()), point);
    if (d1 != nullptr) {
        std::copy(m_d1.begin(), m_d1.begin() + std::min<std::size_t>(3, m_d1.size()), d1);
    }
    if (d2 != nullptr) {
        std::copy(m_d2.begin(), m_d2.begin() + std::min<std::size_t>(3, m_d2.size()), d2);
    }
}

void HevKrTopFilletSolverDistMin::Evaluate(const double* x, double* f) {
    if (m_fillet == nullptr || m_curve == nullptr) {
        f[0] = f[1] = f[2] = 0.0;
        return;
    }
    double A[3], Ad[3], B[3], Bd[3];
    EvaluateTrace(1, x[0], A, Ad, nullptr);
    EvaluateTrace(2, x[1], B, Bd, nullptr);
    TwoTraceResiduals(A, Ad, B, Bd, f);
}

void HevKrTopFilletSolverDistMin::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    if (m_fillet == nullptr || m_curve == nullptr) {
        for (int r = 0; r < 3; ++r) {
            j.Set(r, 0, 0.0);
            j.Set(r, 1, 0.0);
        }
        return;
    }
    double A[3], Ad[3], Add[3], B[3], Bd[3], Bdd[3];
    EvaluateTrace(1, x[0], A, Ad, Add);
    EvaluateTrace(2, x[1], B, Bd, Bdd);
    // The derivatives are taken in the fillet's and the curve's own parameters while the unknowns
    // are normalised, so the two interval lengths are passed along for the chain rule.
    TwoTraceJacobian(A, Ad, Add, B, Bd, Bdd, m_traceRange[1] - m_traceRange[0], m_curveRange[1] - m_curveRange[0], j);
}

double HevKrTopFilletSolverDistMin::DistanceAt(const double* x) {
    if (m_fillet == nullptr || m_curve == nullptr) {
        return -1.0;
    }
    double A[3], B[3];
    EvaluateTrace(1, x[0], A, nullptr, nullptr);
    EvaluateTrace(2, x[1], B, nullptr, nullptr);
    const double D[3] = {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
    // Left squared, with no root taken; this also keeps the -1 of the refusal above distinct from
    // every real result.
    return Dot(D, D);
}

double HevKrTopFilletSolverDistMin::FindStartByPolylines(double* x, int factor, bool excludeCorners) {
    x[0] = x[1] = 0.0;
    if (m_fillet == nullptr || m_curve == nullptr) {
        return -1.0;
    }
    // Both curves get the same number of samples, so doubling factor roughly quadruples the chord
    // pairs before the box tests thin them out.
    const int n = SampleCount(factor);
    const auto q1 = SampleTrace(n, [this](double u, double* p) { EvaluateTrace(1, u, p, nullptr, nullptr); });
    const auto q2 = SampleTrace(n, [this](double u, double* p) { EvaluateTrace(2, u, p, nullptr, nullptr); });
    return ClosestPolylinePair(q1, q2, excludeCorners, x);
}

// Tries the four end pairs first, then the polylines. The first coincident corner decides the
// result, and the remaining corners are not looked at.
double HevKrTopFilletSolverDistMin::Solve(double* x, int factor) {
    // Has to come before the corner loop: DistanceAt answers -1 for missing input, which would
    // pass the tolerance test as a coincident corner.
    if (m_fillet == nullptr || m_curve == nullptr) {
        x[0] = x[1] = 0.0;
        return -1.0;
    }
    // Each entry is {trace x, curve x}, so {0, 1} pairs the start of the trace with the end of the
    // curve.
    static const double corners[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (const auto& corner : corners) {
        const double d = DistanceAt(corner);
        if (d < kCornerTolerance) {
            // An end of the trace lies on an end of the curve: an interior
            // pair close to it is preferred, else the corner stands.
            const double polyline = FindStartByPolylines(x, factor, true);
            // The polyline value is a plain distance, not a squared one. When the search found no
            // interior pair it is the largest double, so this branch also covers that case and
            // overwrites the zeros left in x.
            if (polyline > 0.01) {
                x[0] = corner[0];
                x[1] = corner[1];
                return d;
            }
            return polyline;
        }
    }
    return FindStartByPolylines(x, factor, false);
}

// ---------------------------------------------------------------- two traces

HevKrTopFilletTraceDistMin::HevKrTopFilletTraceDistMin(bool sideA, KrxGeoFillet* filletA, int segmentA, bool sideB,
                                                       KrxGeoFillet* filletB, int segmentB)
    : m_sideA(sideA),
      m_sideB(sideB),
      m_segmentA(segmentA),
      m_segmentB(segmentB),
      m_filletA(filletA),
      m_filletB(filletB) {
    // The intervals as the fillets stand; callers set the ones they mean.
    if (m_filletA != nullptr) {
        m_filletA->GetDomain(&m_rangeA[0], &m_rangeA[1]);
    }
    if (m_filletB != nullptr) {
        m_filletB->GetDomain(&m_rangeB[0], &m_rangeB[1]);
    }
}

HevKrTopFilletTraceDistMin::~HevKrTopFilletTraceDistMin() {
    m_filletA = nullptr;
    m_filletB = nullptr;
}

void HevKrTopFilletTraceDistMin::SetInput(const double* rangeA, const double* rangeB) {
    m_rangeA[0] = rangeA[0];
    m_rangeA[1] = rangeA[1];
    m_rangeB[0] = rangeB[0];
    m_rangeB[1] = rangeB[1];
}

void HevKrTopFilletTraceDistMin::GetSolution(double* rangeA, double* rangeB) const {
    rangeA[0] = m_rangeA[0];
    rangeA[1] = m_rangeA[1];
    rangeB[0] = m_rangeB[0];
    rangeB[1] = m_rangeB[1];
}

// Unlike HevKrTopFilletSolverDistMin, this refuses both traces as soon as one fillet is missing,
// and leaves the output arrays untouched.
void HevKrTopFilletTraceDistMin::EvaluateTrace(int which, double x, double* point, double* d1, double* d2) {
    if (m_filletA == nullptr || m_filletB == nullptr) {
        return;
    }
    if (which == 1) {
        // Selected anew on every evaluation because both pointers may name the same fillet:
        // evaluating the other trace would otherwise leave it on the wrong segment. As a side
        // effect the fillet stays on the segment evaluated last.
        m_filletA->SetCurrentSegment(m_segmentA);
        Rail(m_filletA, m_sideA, m_rangeA[0] + (m_rangeA[1] - m_rangeA[0]) * x, point, d1, d2);
    } else {
        m_filletB->SetCurrentSegment(m_segmentB);
        Rail(m_filletB, m_sideB, m_rangeB[0] + (m_rangeB[1] - m_rangeB[0]) * x, point, d1, d2);
    }
}

void HevKrTopFilletTraceDistMin::Evaluate(const double* x, double* f) {
    if (m_filletA == nullptr || m_filletB == nullptr) {
        f[0] = f[1] = f[2] = 0.0;
        return;
    }
    double A[3], Ad[3], B[3], Bd[3];
    EvaluateTrace(1, x[0], A, Ad, nullptr);
    EvaluateTrace(2, x[1], B, Bd, nullptr);
    TwoTraceResiduals(A, Ad, B, Bd, f);
}

void HevKrTopFilletTraceDistMin::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    if (m_filletA == nullptr || m_filletB == nullptr) {
        for (int r = 0; r < 3; ++r) {
            j.Set(r, 0, 0.0);
            j.Set(r, 1, 0.0);
        }
        return;
    }
    double A[3], Ad[3], Add[3], B[3], Bd[3], Bdd[3];
    EvaluateTrace(1, x[0], A, Ad, Add);
    EvaluateTrace(2, x[1], B, Bd, Bdd);
    // Each interval length belongs to the trace with the same letter; swapping them would scale
    // the two columns wrongly whenever the ranges differ in length.
    TwoTraceJacobian(A, Ad, Add, B, Bd, Bdd, m_rangeA[1] - m_rangeA[0], m_rangeB[1] - m_rangeB[0], j);
}

double HevKrTopFilletTraceDistMin::DistanceAt(const double* x) {
    if (m_filletA == nullptr || m_filletB == nullptr) {
        return -1.0;
    }
    double A[3], B[3];
    EvaluateTrace(1, x[0], A, nullptr, nullptr);
    EvaluateTrace(2, x[1], B, nullptr, nullptr);
    const double D[3] = {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
    return Dot(D, D);
}

double HevKrTopFilletTraceDistMin::FindStartByPolylines(double* x, int factor) {
    x[0] = x[1] = 0.0;
    if (m_filletA == nullptr || m_filletB == nullptr) {
        return -1.0;
    }
    const int n = SampleCount(factor);
    const auto q1 = SampleTrace(n, [this](double u, double* p) { EvaluateTrace(1, u, p, nullptr, nullptr); });
    const auto q2 = SampleTrace(n, [this](double u, double* p) { EvaluateTrace(2, u, p, nullptr, nullptr); });
    return ClosestPolylinePair(q1, q2, false, x);
}

// There is no corner pass here: pairs at the trace ends compete with all others, and the result is
// the plain polyline distance, not the squared value DistanceAt gives.
double HevKrTopFilletTraceDistMin::Solve(double* x, int factor) { return FindStartByPolylines(x, factor); }

// ---------------------------------------------------------------- point and trace

HevKrTopFilletSolverDistPointToTrace::HevKrTopFilletSolverDistPointToTrace(bool side, KrxGeoFillet* fillet,
                                                                           int segment, const double* point)
    : KrxFunctionMN(2, 1, 1, 0), m_side(side), m_segment(segment), m_fillet(fillet), m_point{0.0, 0.0, 0.0} {
    // Without a point the origin set in the initialiser list stays as the query point.
    if (point != nullptr) {
        std::copy(point, point + 3, m_point);
    }
    if (m_fillet != nullptr) {
        // The segment is selected only here, ahead of reading the domain; EvaluateAt does not
        // repeat it. The fillet therefore has to stay on this segment for as long as the object is
        // evaluated.
        m_fillet->SetCurrentSegment(m_segment);
        m_fillet->GetDomain(&m_range[0], &m_range[1]);
    }
}

HevKrTopFilletSolverDistPointToTrace::~HevKrTopFilletSolverDistPointToTrace() { m_fillet = nullptr; }

void HevKrTopFilletSolverDistPointToTrace::SetDomain(const double* range) {
    m_range[0] = range[0];
    m_range[1] = range[1];
}

// Does not test the fillet; every caller in this class does so first. The derivatives are with
// respect to the fillet parameter, not x.
void HevKrTopFilletSolverDistPointToTrace::EvaluateAt(double x, double* p, double* d1, double* d2) {
    Rail(m_fillet, m_side, m_range[0] + (m_range[1] - m_range[0]) * x, p, d1, d2);
}

void HevKrTopFilletSolverDistPointToTrace::Evaluate(const double* x, double* f) {
    if (m_fillet == nullptr) {
        f[0] = f[1] = 0.0;
        return;
    }
    double P[3], Pd[3];
    EvaluateAt(x[0], P, Pd, nullptr);
    const double D[3] = {P[0] - m_point[0], P[1] - m_point[1], P[2] - m_point[2]};
    // Zero where the offset from the point is perpendicular to the trace. The squared distance in
    // f[1] is stationary at the same place, so the foot is a stationary point of the sum of
    // squares even when the distance there is not zero.
    f[0] = Dot(D, Pd);
    f[1] = Dot(D, D);
}

void HevKrTopFilletSolverDistPointToTrace::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    if (m_fillet == nullptr) {
        j.Set(0, 0, 0.0);
        j.Set(1, 0, 0.0);
        return;
    }
    double P[3], Pd[3], Pdd[3];
    EvaluateAt(x[0], P, Pd, Pdd);
    const double D[3] = {P[0] - m_point[0], P[1] - m_point[1], P[2] - m_point[2]};
    // dt/dx of the linear map, needed once in each row. With range [2, 6] L is 4; for D = (1, 0,
    // 0), Pd = (2, 0, 0) and Pdd = 0 both entries come to 16.
    const double L = m_range[1] - m_range[0];
    j.Set(0, 0, (Dot(D, Pdd) + Dot(Pd, Pd)) * L);
    j.Set(1, 0, 2.0 * Dot(D, Pd) * L);
}

double HevKrTopFilletSolverDistPointToTrace::SquaredDistanceAt(double x) {
    if (m_fillet == nullptr) {
        return -1.0;
    }
    double P[3];
    EvaluateAt(x, P, nullptr, nullptr);
    const double D[3] = {P[0] - m_point[0], P[1] - m_point[1], P[2] - m_point[2]};
    return Dot(D, D);
}

double HevKrTopFilletSolverDistPointToTrace::DistanceAt(double x) {
    const double d = SquaredDistanceAt(x);
    // Passes the refusal value through, since the square root of -1 would be NaN and no longer
    // recognisable as -1.
    return d < 0.0 ? -1.0 : std::sqrt(d);
}

double HevKrTopFilletSolverDistPointToTrace::FindStart(double* x, int factor) {
    *x = 0.0;
    if (m_fillet == nullptr) {
        return -1.0;
    }
    // The samples span the range currently set, so SetDomain has to be called before the search
    // for a narrower interval to take effect.
    const auto q = SampleTrace(SampleCount(factor), [this](double u, double* p) { EvaluateAt(u, p, nullptr, nullptr); });
    return ClosestChordStart(q, Krx3DPoint(m_point[0], m_point[1], m_point[2]), *x);
}

// ---------------------------------------------------------------- trace on a parameter value

HevKrTopFilletSolverTraceOnUV::HevKrTopFilletSolverTraceOnUV(bool side, bool coordinate, KrxGeoFillet* fillet,
                                                             int segment, double target)
    : KrxFunctionMN(1, 1, 1, 0),
      m_side(side),
      m_coordinate(coordinate),
      m_segment(segment),
      m_fillet(fillet),
      m_target(target) {
    if (m_fillet != nullptr) {
        m_fillet->SetCurrentSegment(m_segment);
        m_fillet->GetDomain(&m_range[0], &m_range[1]);
    }
}

HevKrTopFilletSolverTraceOnUV::~HevKrTopFilletSolverTraceOnUV() { m_fillet = nullptr; }

void HevKrTopFilletSolverTraceOnUV::SetDomain(const double* range) {
    m_range[0] = range[0];
    m_range[1] = range[1];
}

// Works on the contact curve in the surface's parameter plane rather than on the rail in space.
// Both coordinates and their derivatives are evaluated, and one is picked; dw may be null and is
// per unit of fillet parameter.
void HevKrTopFilletSolverTraceOnUV::EvaluateAt(double x, double* w, double* dw) {
    double uv[2], d1[2];
    const double t = m_range[0] + (m_range[1] - m_range[0]) * x;
    if (m_side) {
        m_fillet->EvaluateFirstContact(t, uv, d1, nullptr);
    } else {
        m_fillet->EvaluateSecondContact(t, uv, d1, nullptr);
    }
    const int k = m_coordinate ? 0 : 1;
    *w = uv[k];
    if (dw != nullptr) {
        *dw = d1[k];
    }
}

void HevKrTopFilletSolverTraceOnUV::Evaluate(const double* x, double* f) {
    if (m_fillet == nullptr) {
        f[0] = 0.0;
        return;
    }
    double w;
    EvaluateAt(x[0], &w, nullptr);
    // The residual is itself a square, so its derivative also vanishes when the target is met;
    // ComputeJacobian then returns 0.
    f[0] = (w - m_target) * (w - m_target);
}

void HevKrTopFilletSolverTraceOnUV::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    if (m_fillet == nullptr) {
        j.Set(0, 0, 0.0);
        return;
    }
    double w, dw;
    EvaluateAt(x[0], &w, &dw);
    // Chain rule through the square and the range map: target 0.5, w = 0.7, dw = 2 and range [0,
    // 3] give 2 * 0.2 * 2 * 3 = 2.4.
    j.Set(0, 0, 2.0 * (w - m_target) * dw * (m_range[1] - m_range[0]));
}

double HevKrTopFilletSolverTraceOnUV::SquaredDistanceAt(double x) {
    if (m_fillet == nullptr) {
        return -1.0;
    }
    double w;
    EvaluateAt(x, &w, nullptr);
    return (w - m_target) * (w - m_target);
}

double HevKrTopFilletSolverTraceOnUV::DistanceAt(double x) {
    const double d = SquaredDistanceAt(x);
    return d < 0.0 ? -1.0 : std::sqrt(d);
}

// Picks the best of the samples themselves, without interpolating between them, and returns the
// plain difference |target - w|. On a tie the earlier sample is kept.
double HevKrTopFilletSolverTraceOnUV::FindStart(double* x, int factor) {
    *x = 0.0;
    if (m_fillet == nullptr) {
        return -1.0;
    }
    const int n = SampleCount(factor);
    double best = std::numeric_limits<double>::max();
    // The interval start is never a candidate.
    for (int i = 1; i < n; ++i) {
        // The last index gives exactly 1, so the end of the interval is a candidate.
        const double u = static_cast<double>(i) / (n - 1);
        double w;
        EvaluateAt(u, &w, nullptr);
        const double d = std::fabs(m_target - w);
        if (d < best) {
            best = d;
            *x = u;
        }
    }
    return best;
}

// ---------------------------------------------------------------- point and curve

HevKrTopFilletSolverDistPointToCurve::HevKrTopFilletSolverDistPointToCurve(const double* point, HevKrCurve* curve,
                                                                           double t0, double t1)
    : KrxFunctionMN(2, 1, 1, 0),
      m_curve(curve),
      m_range{t0, t1},
      m_point{0.0, 0.0, 0.0},
      m_p(3, 0.0),
      m_d1(3, 0.0),
      m_d2(3, 0.0) {
    // As with the trace version, a null point leaves the origin as the query point.
    if (point != nullptr) {
        std::copy(point, point + 3, m_point);
    }
}

HevKrTopFilletSolverDistPointToCurve::~HevKrTopFilletSolverDistPointToCurve() { m_curve = nullptr; }

void HevKrTopFilletSolverDistPointToCurve::SetDomain(const double* range) {
    m_range[0] = range[0];
    m_range[1] = range[1];
}

// Leaves its results in m_p, m_d1 and m_d2, so they must be used before the next call overwrites
// them. m_d2 belongs to the current x only when second is true. The curve must not be null;
// callers test it.
void HevKrTopFilletSolverDistPointToCurve::EvaluateAt(double x, bool second) {
    const double t = m_range[0] + (m_range[1] - m_range[0]) * x;
    if (second) {
        m_curve->EvaluateUpToSecond(t, m_p, m_d1, m_d2);
    } else {
        m_curve->EvaluateFirst(t, m_p, m_d1);
    }
    // The curve may resize the vectors. Padding to three entries lets a point with two coordinates
    // be read as lying at z = 0, and Dot can read three values from each vector.
    m_p.resize(std::max<std::size_t>(3, m_p.size()), 0.0);
    m_d1.resize(std::max<std::size_t>(3, m_d1.size()), 0.0);
    m_d2.resize(std::max<std::size_t>(3, m_d2.size()), 0.0);
}

void HevKrTopFilletSolverDistPointToCurve::Evaluate(const double* x, double* f) {
    if (m_curve == nullptr) {
        f[0] = f[1] = 0.0;
        return;
    }
    EvaluateAt(x[0], false);
    const double D[3] = {m_p[0] - m_point[0], m_p[1] - m_point[1], m_p[2] - m_point[2]};
    // Same pair of residuals as for the trace: perpendicularity first, then squared distance.
    f[0] = Dot(D, m_d1.data());
    f[1] = Dot(D, D);
}

void HevKrTopFilletSolverDistPointToCurve::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    if (m_curve == nullptr) {
        j.Set(0, 0, 0.0);
        j.Set(1, 0, 0.0);
        return;
    }
    // The second derivative is requested because the first row differentiates D * C', which gives
    // D * C'' + C' * C'.
    EvaluateAt(x[0], true);
    const double D[3] = {m_p[0] - m_point[0], m_p[1] - m_point[1], m_p[2] - m_point[2]};
    const double L = m_range[1] - m_range[0];
    j.Set(0, 0, (Dot(D, m_d2.data()) + Dot(m_d1.data(), m_d1.data())) * L);
    j.Set(1, 0, 2.0 * Dot(D, m_d1.data()) * L);
}

double HevKrTopFilletSolverDistPointToCurve::SquaredDistanceAt(double x) {
    if (m_curve == nullptr) {
        return -1.0;
    }
    EvaluateAt(x, false);
    const double D[3] = {m_p[0] - m_point[0], m_p[1] - m_point[1], m_p[2] - m_point[2]};
    return Dot(D, D);
}

double HevKrTopFilletSolverDistPointToCurve::FindStart(double* x, int factor) {
    *x = 0.0;
    if (m_curve == nullptr) {
        return -1.0;
    }
    const auto q = SampleTrace(SampleCount(factor), [this](double u, double* p) {
        // Evaluation writes to the members, so each sample is copied out of m_p before the next
        // one replaces it.
        EvaluateAt(u, false);
        std::copy(m_p.begin(), m_p.begin() + 3, p);
    });
    return ClosestChordStart(q, Krx3DPoint(m_point[0], m_point[1], m_point[2]), *x);
}

// ---------------------------------------------------------------- free function

double DistancePointToFilletTrace(bool side, KrxGeoFillet* fillet, int segment, const double* point,
                                  const double* interval, double* parameter, int factor) {
    // Returns before anything is written, so parameter keeps its old value when an input is
    // missing.
    if (fillet == nullptr || point == nullptr || interval == nullptr) {
        return -1.0;
    }
    fillet->SetCurrentSegment(segment);
    HevKrTopFilletSolverDistPointToTrace function(side, fillet, segment, point);
    // Must follow construction, because the constructor loads the fillet's own domain into the
    // range.
    function.SetDomain(interval);
    double x = 0.0;
    double d = function.FindStart(&x, factor);
    // Only a start strictly inside is refined; one at either end is kept as the answer with the
    // distance from the search.
    if (0.0 < x && x < 1.0) {
        function.KrxFunctionMN::Solve(&x);
        // The iteration is not confined to the interval, so x is brought back and the distance
        // recomputed there to match the reported parameter. On [2, 6], x = 1.03 becomes 1 and the
        // foot is reported at 6.
        x = Clamp01(x);
        d = std::sqrt(function.SquaredDistanceAt(x));
    }
    // The parameter is optional; it is given in the fillet's own units, so x = 0.25 on [2, 6] is
    // reported as 3.
    if (parameter != nullptr) {
        *parameter = interval[0] + (interval[1] - interval[0]) * x;
    }
    return d;
}
