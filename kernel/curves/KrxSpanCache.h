// Span cache of the basis functions: the order B-spline basis functions of
// one knot span as polynomials in the power basis about the span's middle,
// scaled so that the span runs over [-1, 1], computed once when a parameter
// enters the span and then evaluated, with their derivatives, by Horner's
// scheme for every parameter that stays in it. An evaluator combines those
// values with its (homogeneous, for rational forms) control points as it
// combines the directly computed basis.
//
// The cache holds nothing of the control points, so moving one (through any
// call or any pointer into a control array) cannot leave it stale. It
// answers for a knot vector only while the vector carries the stamp it was
// built from; every constructor, assignment and edit of a knot vector
// renews the stamp, so inserted or removed knots, a raised order, a
// reversal, a new domain or an assignment are seen on the next use without
// any call from the code that made the change. Copies start empty.
//
// Through Evaluate, every evaluation in a span that can be cached goes
// through its power form, so the answer at a parameter depends on the knots and the
// parameter alone, never on what was evaluated before. Left to the direct
// evaluation, always: the span's own knots (where the direct basis is exact
// at the end points), orders above kMaxCachedOrder, periodic knot vectors,
// spans short against the magnitude of their parameters and spans short
// against their neighbours.
//
// AnswerHeld and CountDirect are the rule an evaluator's hot path takes
// for runs of parameters and single ones alike: a span's power form is
// built only once kRunLength different parameters in a row have fallen in
// the same span, so that a run along a span (sampling, marching, a Newton
// iteration) pays one build for many points, while parameters in random
// order, which seldom fall that often in a row in one span, keep the
// direct basis and pay only a few comparisons. The answer at a parameter
// is then the power form's or the direct basis's, which agree to the
// rounding (1e-14 of the span's largest values), depending on what came
// before; code deciding on such values must compare with a tolerance,
// never exactly.
//
// AnswerHeld, inline, answers only from a span already held
// (state, stamp and the span's range compared, nothing else), and on a
// miss the evaluator runs its own direct evaluation unchanged and then
// calls CountDirect, which reads the interval that evaluation located and
// builds the span once kRunLength different parameters in a row have
// fallen in it, for the parameters after. A parameter in random order
// therefore costs the direct evaluation and these few comparisons.
//
// A cache is written by const calls: one cache serves one thread; an
// evaluating object holds its own, so that distinct objects can be
// evaluated on distinct threads.
#pragma once

#include "kernel/curves/KrxKnotVector.h"

#include <cstdint>
#include <vector>

namespace KrxSpanCaching {

// Highest order cached; higher orders take the direct evaluation.
constexpr int kMaxCachedOrder = 8;
// Highest derivative the cache gives (as the direct basis evaluation).
constexpr int kMaxDerivative = 5;
// A span is cached only while the magnitude of its middle is at most this
// many half lengths: beyond, the rounding of the parameter itself would
// differ between the power form and the basis.
constexpr double kMaxCentreRatio = 4096.0;
// A span is cached only while the knots its basis reads lie within this
// many span lengths: the power form of a span much shorter than its
// neighbours would carry the rounding of its long neighbours' basis into
// derivatives divided by powers of the short length.
constexpr double kMaxWindowRatio = 48.0;
// CountDirect builds a span's power form once this many different
// parameters in a row have fallen in the span (the evaluator's direct
// evaluations); the held span answers from the next one on.
constexpr int kRunLength = 3;

// M[j * order + i] = N_i^(j)(c) h^j / j!: the power-basis coefficients, in
// s = (t - c) / h, of the order basis functions of the span whose expanded
// knots `window` holds (as KrxKnotVector::GetSpanKnotWindow gives them), c
// the middle of the span and h its half length. False (M unwritten) for an
// order outside 2 .. kMaxCachedOrder or a span of no length.
bool BuildSpanPowerBasis(const double* window, int order, double* M);

}  // namespace KrxSpanCaching

class KrxSpanBasisCache {
public:
    KrxSpanBasisCache() = default;
    // A copy is a new object's cache: empty.
    KrxSpanBasisCache(const KrxSpanBasisCache&) {}
    KrxSpanBasisCache& operator=(const KrxSpanBasisCache&) {
        Clear();
        return *this;
    }

    // The first control point of the span that the side rule puts t in and
    // the values of its order basis functions at t with `level`
    // derivatives (0 .. kMaxDerivative) into basis[0 .. level] (order
    // doubles each), from the span's power form; -1, nothing written,
    // where the span is left to the direct evaluation. For parameters in
    // the knot vector's domain.
    int Evaluate(const KrxKnotVector& knots, double t, bool side, int level, double* const* basis) const;
    // The held span's basis at t, as Evaluate gives it, where the cache
    // holds t's span of these knots; -1, nothing written, otherwise (the
    // caller evaluates directly, then calls CountDirect). For parameters in
    // the knot vector's domain and level 0 .. kMaxDerivative.
    int AnswerHeld(const KrxKnotVector& knots, double t, bool side, int level, double* const* basis) const;
    // True where AnswerHeld may answer: a span of these knots is held and
    // the side rule puts t in it, t not the parameter whose direct
    // evaluation ended the run that built it (AnswerHeld still leaves the
    // span's own knots to the direct basis).
    bool HoldsSpanOf(const KrxKnotVector& knots, double t, bool side) const;
    // After a direct evaluation at t on `knots` (which located t's interval
    // last): counts the run and, at its kRunLength-th different parameter
    // in one span, builds that span for the next parameters. Parameters at
    // the held span's own knots, spans left to the direct basis and vectors
    // never cached build nothing again.
    void CountDirect(const KrxKnotVector& knots, double t, bool side) const;
    void Clear() const {
        m_state = State::Empty;
        m_runInterval = -1;
        m_runCount = 0;
    }
    // True while a span's power form is kept (whether or not its knot
    // vector still carries the same knots).
    bool HoldsSpan() const { return m_state == State::Cached; }

private:
    enum class State { Empty, Cached, Direct };

    // Locates and builds the span of t; the new state.
    State Build(const KrxKnotVector& knots, double t, bool side) const;
    // The held span's basis at t (-1 where the direct evaluation answers).
    int Answer(double t, int level, double* const* basis) const;
    // CountDirect's build at the end of a run.
    void BuildRun(const KrxKnotVector& knots, double t, bool side) const;

    mutable State m_state = State::Empty;
    mutable std::uint64_t m_stamp = 0;
    mutable int m_order = 0;
    mutable int m_spanStart = 0;
    // Parameters (shifted by the side rule) that locate the span.
    mutable double m_low = 0.0;
    mutable double m_high = 0.0;
    // The span's knots, where the direct evaluation answers.
    mutable double m_knotLow = 0.0;
    mutable double m_knotHigh = 0.0;
    mutable double m_centre = 0.0;
    mutable double m_inverseHalf = 1.0;
    // Highest derivative with a table (the degree, at most kMaxDerivative).
    mutable int m_tables = 0;
    // Per derivative k = 0 .. m_tables: the power coefficients in s of the
    // k-th t-derivative of every basis function, order - k powers of order
    // values, table after table. Allocated on the first build only, so that
    // objects never evaluated carry nothing.
    mutable std::vector<double> m_coefficients;
    // CountDirect: the interval of the run counted, its last parameter and
    // how many different ones it has had.
    mutable int m_runInterval = -1;
    mutable double m_runAt = 0.0;
    mutable int m_runCount = 0;
};

inline bool KrxSpanBasisCache::HoldsSpanOf(const KrxKnotVector& knots, double t, bool side) const {
    if (m_state != State::Cached || m_stamp != knots.GetStamp()) {
        return false;
    }
    // The parameter that ended the run keeps the direct values it had.
    const double e = side ? t - KrxKnotVector::kSideOffset : t + KrxKnotVector::kSideOffset;
    return m_low <= e && e < m_high && t != m_runAt;
}

inline int KrxSpanBasisCache::AnswerHeld(const KrxKnotVector& knots, double t, bool side, int level,
                                         double* const* basis) const {
    if (level < 0 || level > KrxSpanCaching::kMaxDerivative || !HoldsSpanOf(knots, t, side)) {
        return -1;
    }
    return Answer(t, level, basis);
}

inline void KrxSpanBasisCache::CountDirect(const KrxKnotVector& knots, double t, bool side) const {
    // The interval alone tells a run: after an edit of the knots a run
    // counted on may build early, never wrongly (the build reads the knots
    // as they are and takes their stamp).
    const int i = knots.GetCachedInterval();
    if (i != m_runInterval) {
        m_runInterval = i;
        m_runAt = t;
        m_runCount = 1;
        return;
    }
    // The same parameter again does not lengthen the run, nor does any
    // parameter once the run has built its span.
    if (t == m_runAt || m_runCount >= KrxSpanCaching::kRunLength) {
        return;
    }
    m_runAt = t;
    if (++m_runCount == KrxSpanCaching::kRunLength) {
        BuildRun(knots, t, side);
    }
}
