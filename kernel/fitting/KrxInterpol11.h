// One-to-one interpolation: a strictly monotone scalar map y(x) (a length
// along a curve as a function of its parameter, a parameter shift, ...) held
// as samples of value, first and second derivative with quintic Hermite
// interpolation between them, so that y(x) and its inverse x(y) evaluate
// quickly with derivatives. The table is built by sampling a KrxFunction11
// adaptively until every span is monotone (or accurate); it can be rescaled
// to a prescribed value range, or the object can be set to a plain linear map.
//
// Spans that never pass the build's test are kept as irregular spans: they
// are evaluated with slopes clamped into the monotone range and no curvature
// (or as a straight span), so the map stays monotone there too.
//
// While Build runs, the function being sampled may read the current node (the
// last stored sample: GetLastX, GetLastY) and the scale of the current step
// (GetRefinementFactor: 1 for a full step, (1/sqrt 2)^k after k halvings), so
// that it can integrate incrementally and judge its own accuracy.
//
// Evaluation caches the span of the last call (one thread per object).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/blends/KrxFunction11.h"

#include <memory>
#include <vector>

class KrxInterpol11;

// The cached span's polynomial of an interpolator in its local parameter
// t in [0, 1], minus its constant term; the inverse evaluation solves it.
class KrxInterpol11Func : public KrxFunction11 {
public:
    explicit KrxInterpol11Func(const KrxInterpol11* owner) : m_owner(owner) {}
    // ((((c5 t + c4) t + c3) t + c2) t + c1) t
    double Value(double t) override;
    // c1 + 2 c2 t + 3 c3 t^2 + 4 c4 t^3 + 5 c5 t^4
    double Derivative(double t) override;

private:
    const KrxInterpol11* m_owner;
};

// Bernstein ordinates q[0..4] of the derivative dp/dt of the quintic of a span
// from its end values and derivatives, the derivatives already scaled by the
// span length h (d1) and h^2 (d2).
void KrxDerivativeOrdinates(double y0, double d10, double d20, double y1, double d11, double d21,
                            double* q);

// Coefficients c[0..5] of the quintic Hermite span (local parameter t in
// [0, 1]) between the triples (y, y', y'') at both ends, span length h.
void KrxQuinticSpanCoefficients(const double* left, const double* right, double h, double* c);

// Hunt search of x among n increasing parameters p from a guess: the guess
// when p[guess] <= x <= p[guess + 1], 0 below p[1], n - 2 from p[n - 2] on,
// otherwise the bracketing span found by at most two doubling steps and
// bisection. 0 for n < 2. With `missed`, it receives whether the hunt
// steps failed (x lay far from the guess).
int KrxHuntSpan(double x, const double* p, int n, int guess, bool* missed = nullptr);
// The same span without a guess: plain bisection of the whole sequence.
int KrxBisectSpan(double x, const double* p, int n);

class KrxInterpol11 : public HevKrBaseUnknown {
public:
    // Marks "no parameter cached".
    static constexpr double kNoCachedParameter = -7.7e77;

    KrxInterpol11();
    KrxInterpol11(const KrxInterpol11&) = delete;
    KrxInterpol11& operator=(const KrxInterpol11&) = delete;
    ~KrxInterpol11() override;

    // ---- construction of the map
    // Samples the function (EvaluateD2, plus IsDone in monotone mode) from
    // xStart to xEnd in n equal coarse steps, each halved at most seven
    // times. direction > 0: increasing, < 0: decreasing, 0: decided from the
    // end values. Monotone mode accepts a step when the function reports
    // IsDone and the span is strictly monotone; accuracy mode when the span
    // reproduces the function at the step's midpoint within the tolerance
    // and is strictly monotone. Never fails: steps that do not pass at the
    // finest level become irregular spans. A null function clears the table.
    void Build(KrxFunction11* function, int n, double xStart, double xEnd, double tolerance,
               int direction, bool monotoneMode);
    // y = (x - x0) slope + y0 on [x0, x1], for any x.
    void SetLinear(double x0, double x1, double y0, double slope);
    // Maps the value range onto [a, b] (a > b reverses the direction). False,
    // with the map unchanged, for a degenerate target or value range.
    bool Rescale(double a, double b);
    // Empties the table (the linear mode, if set, stays); built false.
    void Clear();
    // Empties the table and leaves the linear mode: nothing is defined until
    // the next Build or SetLinear.
    void Reset();
    // Appends the sample x with triple (y, y', y''), growing the storage when
    // it is full.
    void AddSample(double x, const double* triple);
    // When the storage is full: room for extra more samples, contents kept.
    void Reserve(int extra);

    // ---- evaluation (x outside the table extends its first or last span)
    double Value(double x) const;
    void ValueAndDerivative(double x, double& y, double& d1) const;
    void ValueAndDerivatives2(double x, double& y, double& d1, double& d2) const;
    void ValueAndDerivatives3(double x, double& y, double& d1, double& d2, double& d3) const;
    double Derivative(double x) const;

    // ---- inverse: the x with y(x) = y, and derivatives of x by y. The forms
    // with derivatives return false (derivatives 0) where the map is flat.
    double Inverse(double y) const;
    bool InverseAndDerivative(double y, double& x, double& dxdy) const;
    bool InverseAndDerivatives2(double y, double& x, double& dxdy, double& d2xdy2) const;
    bool InverseAndDerivatives3(double y, double& x, double& dxdy, double& d2xdy2,
                                double& d3xdy3) const;

    // Names the wire and blend code use for the same operations.
    double InverseValue(double y) const { return Inverse(y); }
    bool EvaluateWithDerivative(double y, double& x, double& dxdy) const {
        return InverseAndDerivative(y, x, dxdy);
    }
    double GetLastValue() const { return GetEndValue(); }

    // ---- range
    double GetStartParameter() const;
    double GetEndParameter() const;
    double GetStartValue() const;
    double GetEndValue() const;

    // ---- spans
    // Hunt search for the span of x among the sample parameters, or of y
    // among the sample values (mirrored for a decreasing map), from a guess.
    int FindSpan(double x, int guess) const;
    int FindSpanOfValue(double y, int guess) const;
    // Makes the span between the two triples (y, y', y'') of length h the
    // current polynomial (clamped when the cached span is irregular).
    void SetSpanCoefficients(const double* left, const double* right, double h) const;
    // The current span's polynomial in its local parameter t: value minus c0,
    // and the first, second and third derivative by t.
    double SpanValue(double t) const;
    double SpanDerivative(double t) const;
    double SpanSecondDerivative(double t) const;
    double SpanThirdDerivative(double t) const;
    // Whether the quartic with Bernstein ordinates q[0..4] keeps its sign
    // (positive for an increasing map) with the margin, splitting it up to
    // depth times.
    static bool IsStrictlyMonotone(const double* q, double margin, bool increasing, int depth);
    // IsStrictlyMonotone on the span between two triples of length h.
    static bool IsMonotoneBetween(const double* left, const double* right, double h, double margin,
                                  bool increasing, int depth);
    // Whether the span between two triples (length h) reproduces a sample
    // triple at the offset t from the left end: orders 0 to 2 compare the
    // value and the derivatives up to that order within the tolerance; any
    // other order passes. Leaves the cached span untouched.
    bool IsAccurateAt(const double* left, const double* right, double t, const double* sample,
                      double tolerance, int order, double h) const;
    bool IsRegularSpan(int span) const;

    // ---- state
    int GetSampleCount() const { return m_count; }
    double GetSampleParameter(int k) const { return m_parameters[static_cast<size_t>(k)]; }
    // (y, y', y'') of sample k.
    const double* GetSampleTriple(int k) const { return &m_triples[3 * static_cast<size_t>(k)]; }
    int GetIrregularSpanCount() const { return static_cast<int>(m_irregularSpans.size()); }
    bool IsIncreasing() const { return m_increasing; }
    bool IsBuilt() const { return m_built; }
    bool IsLinear() const { return m_linear; }
    double GetTolerance() const { return m_tolerance; }
    // The current node and step scale while Build runs.
    double GetLastX() const { return m_lastX; }
    double GetLastY() const { return m_lastY; }
    double GetRefinementFactor() const { return m_refinementFactor; }

private:
    friend class KrxInterpol11Func;

    void Allocate(int capacity, bool keep);
    // Makes the span of x current (table mode, at least two samples).
    void LocateSpan(double x) const;
    // Value and derivatives up to order (at most 3) into out.
    void EvaluateUpTo(double x, int order, double* out) const;
    void MakeSpanCurrent(int span) const;
    void StoreSample(double x, const double* triple, int remaining);
    void BuildMonotone(KrxFunction11& f, int n, double xs, double xe, double g);
    void BuildAccurate(KrxFunction11& f, int n, double xs, double xe, double g, double tolerance,
                       const double* start);
    void MarkIrregular(int span);

    std::vector<double> m_parameters;
    std::vector<double> m_triples;
    mutable double m_cachedX = kNoCachedParameter;
    mutable double m_spanLength = 0.0;
    double m_lastX = 0.0;
    double m_lastY = 0.0;
    double m_refinementFactor = 1.0;
    double m_tolerance = 1e-6;
    double m_x0 = 0.0;
    double m_x1 = 0.0;
    double m_y0 = 0.0;
    double m_slope = 0.0;
    mutable int m_cachedSpan = -1;
    int m_count = 0;
    int m_capacity = 0;
    mutable double m_c[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    bool m_increasing = true;
    bool m_built = false;
    bool m_linear = false;
    mutable std::unique_ptr<KrxInterpol11Func> m_inverseFunction;
    std::vector<int> m_irregularSpans;  // sorted
};
