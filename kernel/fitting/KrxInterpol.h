// Interpolation table: samples of a vector-valued function of one parameter.
// Each sample holds its parameter and, for every component, the value and
// the first and second derivatives with respect to the parameter. Between two
// consecutive samples every component is the quintic Hermite polynomial that
// reproduces value, first and second derivative at both ends (cubic Hermite
// from values and first derivatives for a table built without second
// derivatives), so values and the first three derivatives evaluate anywhere;
// parameters outside the table extend the first or the last span.
//
// Row layout (rowLength doubles per sample, d = dimension): values of the
// components 0..d-1, then their first derivatives, then (when the table has
// them) their second derivatives.
//
// Typical use:
//   KrxInterpol table;
//   table.Reset(capacity, dimension, true);
//   table.AddSample(x, values, firstDerivatives, secondDerivatives);  // per sample
//   table.Reverse();                                  // optional, while filling
//   table.Evaluate(x, first, last, order, out);       // any number of times
//   table.Clear();                                    // before refilling
// Samples may be added in decreasing parameter order and reversed afterwards;
// evaluation needs at least two samples with strictly increasing parameters
// (Evaluate and Locate answer false and write nothing otherwise).
//
// Evaluation keeps a cache (span, parameter, component range): repeated calls
// at the same parameter and range recompute nothing, and the span search
// starts from the last span, so that monotone sweeps cost one comparison per
// call. One thread per table.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/blends/KrxFunction11.h"
#include "kernel/linalg/KrxFunctionMN.h"

#include <memory>
#include <vector>

class Krx2AxesArray;
class KrxFunctionM1;
class KrxFilletSnapperFunc;
class KrxInterpol;

// ---------------------------------------------------------------------------
// Residual and scalar functions that adapt a table to the solvers. Each holds
// a non-owning pointer to its table. The Jacobians and derivatives evaluate at
// the parameter that the preceding Evaluate/Value located (the solvers always
// evaluate before they differentiate at the same point).

// Components [first, last) at t minus the table's current target values
// ((last - first) residuals, one variable, full Jacobian).
class KrxInterpolMNFunc : public KrxFunctionMN {
public:
    KrxInterpolMNFunc(KrxInterpol* table, int first, int last);
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;
    void SetRange(int first, int last);

private:
    KrxInterpol* m_table;
    int m_first;
    int m_last;
};

// V(t2) - V(t1), V the components c, c+1, c+2 (three residuals, variables
// (t1, t2), full Jacobian): a point where the 3-D curve V passes twice.
class KrxInterpol32Func : public KrxFunctionMN {
public:
    KrxInterpol32Func(KrxInterpol* table, int component);
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;

private:
    KrxInterpol* m_table;
    int m_component;
};

// (A(t) + B(t)) / 2 - target, A the components c..c+2 and B c+3..c+5 (three
// residuals, one variable, full Jacobian): the chord midpoint of two 3-D
// curves at a target point.
class KrxInterpolCCFunc : public KrxFunctionMN {
public:
    KrxInterpolCCFunc(KrxInterpol* table, int component);
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;
    void SetPoint(const double* point);

private:
    KrxInterpol* m_table;
    int m_component;
    double m_point[3] = {0.0, 0.0, 0.0};
};

// V_c(t) - v and its derivative.
class KrxInterpol11CP : public KrxFunction11 {
public:
    KrxInterpol11CP(KrxInterpol* table, int component, double value);
    double Value(double t) override;
    double Derivative(double t) override;

private:
    KrxInterpol* m_table;
    int m_component;
    double m_value;
};

// A'(t) . B'(t), A the components i..i+2 and B i+3..i+5, and its derivative
// A'' . B' + A' . B''. Both are 0 when j >= i + 4.
class KrxInterpol11FNC : public KrxFunction11 {
public:
    KrxInterpol11FNC(KrxInterpol* table, int i, int j);
    double Value(double t) override;
    double Derivative(double t) override;

private:
    KrxInterpol* m_table;
    int m_i;
    int m_j;
};

// The same two quantities as KrxInterpol11FNC, with the same guard.
double KrxInterpolTangentDot(KrxInterpol& table, double t, int i, int j);
double KrxInterpolTangentDotDerivative(KrxInterpol& table, double t, int i, int j);

// ---------------------------------------------------------------------------
class KrxInterpol : public HevKrBaseUnknown {
public:
    // Marks "no parameter cached".
    static constexpr double kNoCachedParameter = -7.7e77;
    // Samples added per growth of a full table.
    static constexpr int kGrowth = 50;

    // Empty table, no arrays, second derivatives on, tolerance 0.0001.
    KrxInterpol();
    // As the default, then sized as Reset does.
    KrxInterpol(int capacity, int dimension, bool withSecondDerivatives);
    KrxInterpol(const KrxInterpol&) = delete;
    KrxInterpol& operator=(const KrxInterpol&) = delete;
    ~KrxInterpol() override;

    // ---- sizing and filling
    // Room for capacity samples of dimension components (rows of 3 x
    // dimension doubles, 2 x dimension without second derivatives); arrays
    // are reallocated only when too short. Count 0, cache none. Negative
    // sizes count as 0.
    void Reset(int capacity, int dimension, bool withSecondDerivatives);
    // Reset with second derivatives, and forgets the inaccurate spans and the
    // traced state.
    void PrepareTrace(int capacity, int dimension);
    // Appends one sample (arrays of dimension doubles each; the second
    // derivatives are ignored by a table without them, and a null second
    // derivative array stores zeros). No periodic wrap.
    void AddSample(double parameter, const double* values, const double* firstDerivatives,
                   const double* secondDerivatives);
    // Appends a full row (rowLength doubles), wraps the periodic component
    // into [periodLow, periodHigh] (one period added or subtracted), then
    // records row[lastUnknownIndex] and/or the parameter as an event when
    // asked.
    void AppendRow(double parameter, const double* row, bool recordLastUnknown, bool recordEvent);
    // When the table is full: 50 more samples, contents kept.
    void ReserveSample();
    // Count 0, cache none, inaccurate spans forgotten, traced false; arrays
    // kept.
    void Clear();
    // Swaps samples i and count-1-i; inaccurate span k becomes count-2-k;
    // event parameters reversed (recorded values keep their order). The
    // cached parameter takes the first sample's parameter (before the swap:
    // where a trace restarts); the cached span is kept (tables are reversed
    // only while being filled, before any evaluation).
    void Reverse();
    // Adds delta to every sample parameter and event parameter; caches kept.
    void ShiftParameters(double delta);

    // What a trace's set-up records from its function: the periodic component
    // (-1 for none) with its range, and the index of the last variable in a
    // row; and a span accepted without reaching the tolerance.
    void SetPeriodicComponent(int component, double low, double high);
    void SetLastUnknownIndex(int index);
    void AddInaccurateSpan(int span);

    // ---- solution-set tracing
    // Follows the solution curve of the function from the start unknowns in
    // both directions (backwards first) and stores it, one row per accepted
    // point, parameterised by the signed distance the function measures
    // (0 at the start point, negative behind it). step is the nominal step
    // length, stepEstimate the expected number of steps (sizes the table and
    // the step budgets), maxHalvings the number of step levels (at most 10).
    // False when the arguments are unusable or the start point cannot be
    // snapped (nothing traced, count 0); otherwise true unless a span had to
    // be accepted without reaching the tolerance (see GetInaccurateSpans).
    // How each end stopped: GetStartSnap/GetEndSnap and the stopped-marked
    // flags.
    bool TraceFunction(KrxFunctionM1& function, double step, const double* start, int stepEstimate,
                       int maxHalvings);
    // The same trace for a fillet cross-section function (its snap-and-evaluate
    // protocol is the one-dimensional function's); defined with the fillets.
    bool TraceFunction(KrxFilletSnapperFunc& function, double step, const double* start, int stepEstimate,
                       int maxHalvings);
    // Second-order Taylor prediction of the first u values of a row over a
    // signed step (the periodic component wrapped once into its range).
    void PredictUnknowns(int u, double step, const double* row, double* out) const;
    // Values, first and second derivatives at the middle of the quintic
    // Hermite span of length h from row left to row right (the periodic
    // component taken across the seam, the result wrapped into its range).
    void InterpolateMidpoint(double h, const double* left, const double* right, double* out) const;
    // Whether an end of the last trace stopped on an unsolvable point whose
    // solve raised the function's mark.
    bool IsStartStoppedMarked() const { return m_startStoppedMarked; }
    bool IsEndStoppedMarked() const { return m_endStoppedMarked; }

    // ---- evaluation
    // Makes the span of x and the coefficients of components [first, last)
    // current; last < first stands for dimension. False (cache untouched)
    // with fewer than two samples, parameters not strictly increasing, or a
    // component range outside [0, dimension).
    bool Locate(double x, int first, int last);
    // Values / derivatives of components first.. at the located x into
    // out[0..]; called right after Locate for the same range (last < first
    // stands for dimension). Nothing is written when no span is located or
    // the range is not inside the located one.
    void EvaluateValues(int first, int last, double* out) const;
    void EvaluateFirstDerivatives(int first, int last, double* out) const;
    void EvaluateSecondDerivatives(int first, int last, double* out) const;
    void EvaluateThirdDerivatives(int first, int last, double* out) const;
    // Locate, then order 0 values, 1, 2, 3 derivatives; any other order
    // writes nothing. False when Locate fails or the order is not 0..3.
    bool Evaluate(double x, int first, int last, int order, double* out);
    // The span search of Locate from a guess, cache neither read nor written
    // (0 for tables of fewer than two samples).
    int FindSpan(double x, int guess) const;
    // out[i] = mean of rows k and k+1 at component first+i (values only).
    void MeanOfRows(int k, int first, int last, double* out) const;

    // ---- queries (interpolation table queries)
    // The parameter t at which components [first, last) take the targets
    // (last - first doubles): a least-squares solve started at the given
    // sample's parameter, or (start < 0) at the best of a strided scan.
    // True when the solve succeeded, with t and the residual norm.
    bool FindParameterOfValues(int first, int last, const double* targets, double& t,
                               double& residual, int start);
    // Every parameter where component c takes v, increasing.
    void FindValueCrossings(double v, int c, std::vector<double>& out);
    // Splits the trace into stretches on which the contact curves A
    // (components i..i+2) and B (j..j+2, j = i + 3) run the same way; see
    // the source for the codes. True when the whole trace is one such
    // stretch and no loop was found.
    bool FindContactCurveEvents(int i, int j, std::vector<int>& signs, std::vector<double>& breaks,
                                std::vector<int>& loopSigns, std::vector<double>& loopPairs);
    // For every point (rows of three), the parameter and distance of the
    // nearest chord midpoint (A + B) / 2 of components c..c+2 and c+3..c+5.
    void FindNearestChordMidpoints(int c, const Krx2AxesArray& points,
                                   std::vector<double>& distances, std::vector<double>& parameters);

    // ---- state
    int GetCount() const { return m_count; }
    int GetDimension() const { return m_dimension; }
    int GetRowLength() const { return m_rowLength; }
    int GetCapacity() const { return m_capacity; }
    bool HasSecondDerivatives() const { return m_withSecondDerivatives; }
    double GetStartParameter() const;
    double GetEndParameter() const;
    double GetParameter(int i) const;
    // Row of sample i (rowLength doubles), null beyond count.
    const double* GetRow(int i) const;
    // Copy the snap pair of an end and return that end's status (3 before a
    // trace).
    int GetStartSnap(double* pair) const;
    int GetEndSnap(double* pair) const;
    void SetSnap(bool atStart, const double* pair);
    bool IsInaccurateSpan(int span) const;
    const std::vector<int>& GetInaccurateSpans() const { return m_inaccurateSpans; }
    const std::vector<double>& GetRecordedValues() const { return m_recordedValues; }
    const std::vector<double>& GetEventParameters() const { return m_eventParameters; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    double GetTolerance() const { return m_tolerance; }
    bool IsTraced() const { return m_traced; }
    int GetPeriodicComponent() const { return m_periodicComponent; }
    // Evaluation cache: span (-1 none) and parameter of the last location.
    int GetCachedSpan() const { return m_cachedSpan; }
    double GetCachedParameter() const { return m_cachedParameter; }
    // Target values of a running inverse lookup (null otherwise).
    const double* GetTargetValues() const { return m_targetValues; }

private:
    void ResetSizes(int capacity, int dimension, bool withSecondDerivatives);
    void ComputeSpanCoefficients(int k, int first, int last);
    double* RowAt(int i) { return &m_rows[static_cast<size_t>(i) * static_cast<size_t>(m_rowLength)]; }
    const double* RowAt(int i) const {
        return &m_rows[static_cast<size_t>(i) * static_cast<size_t>(m_rowLength)];
    }
    // Keeps the ordering flags current after sample count-1 was stored.
    void NoteAppendedParameter();
    bool CurrentRangeMatches(int first, int last) const {
        return m_cachedSpan >= 0 && first >= m_coefficientFirst && last <= m_coefficientLast && first <= last;
    }

    const double* m_targetValues = nullptr;
    int m_count = 0;
    int m_cachedSpan = -1;
    int m_rowLength = 0;
    int m_dimension = 0;
    int m_secondDerivativeOffset = 0;
    int m_capacity = 0;
    bool m_withSecondDerivatives = true;
    bool m_traced = false;
    // The parameters seen so far strictly increase / strictly decrease.
    bool m_increasing = true;
    bool m_decreasing = true;
    double m_cachedParameter = kNoCachedParameter;
    // The last hunt from the cached span failed its steps (see Locate).
    mutable bool m_huntMissed = false;
    double m_offsetInSpan = 0.0;
    double m_spanLength = 0.0;
    double m_spanLengthSquared = 0.0;
    double m_inverseSpanLength = 0.0;
    double m_inverseSpanLengthSquared = 0.0;
    std::vector<double> m_parameters;
    std::vector<double> m_rows;
    // Coefficients c0..c5 of the cached span, per component of the cached
    // range (indexed by component).
    std::vector<double> m_c[6];
    double m_t = 0.0;
    double m_t2 = 0.0;
    double m_t3 = 0.0;
    double m_t4 = 0.0;
    double m_t5 = 0.0;
    double m_tolerance = 0.0001;
    int m_coefficientFirst = 0;
    int m_coefficientLast = -1;
    std::unique_ptr<KrxInterpolMNFunc> m_inverseFunction;
    std::vector<int> m_inaccurateSpans;
    std::vector<double> m_targetList;
    std::vector<double> m_recordedValues;
    std::vector<double> m_eventParameters;
    bool m_startStoppedMarked = false;
    bool m_endStoppedMarked = false;
    int m_lastUnknownIndex = 0;
    double m_startSnap[2] = {0.0, 0.0};
    double m_endSnap[2] = {0.0, 0.0};
    int m_startStatus = 3;
    int m_endStatus = 3;
    int m_periodicComponent = -1;
    double m_periodLow = 0.0;
    double m_periodHigh = 0.0;
    double m_period = 0.0;
    // Trace scratch: 13 rows (interpolated midpoint, full step, bisection
    // stack), with a snap pair and a mark per row.
    std::vector<double> m_workspace;
    std::vector<double> m_workspaceSnap;
    std::vector<char> m_workspaceMark;
};
