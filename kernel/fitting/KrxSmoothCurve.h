// Fairing of NURBS curves: one curve, or several curves that share one knot
// vector, are made smoother while every output stays within a distance
// tolerance of points sampled on its input. Where the caller allows it, the
// count of distinct knots and the order are lowered as far as the tolerance
// permits.
//
// The driver (SmoothCurves) samples every input once, then searches over
// knot vectors (count of distinct knots, order): each trial places its inner
// knots where the curves deviate most and refits the working curves, runs a
// few Gauss-Newton steps of a weighted sparse least-squares problem (foot
// point distances, third differences of the curvature vector along the
// samples, third differences of the control polygon) and measures the result
// by normal projection. Whatever passes the tolerance is copied to the
// outputs, so the outputs always hold the last accepted result. A last stage
// doubles the fairing weight step by step and stops each curve just before
// it would leave the tolerance.
//
// The first and last control points never move; from version 11 on the
// second and the next-to-last control point move only along the end
// tangents and stay ahead of their end, so the end tangent directions are
// kept with their sense.
//
// One object serves one thread at a time; its buffers persist between calls
// and one object may serve several calls.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <vector>

class KrxKnotVector;
class KrxNurbsMonoForm;

class KrxSmoothCurve : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxSmoothCurve, HevKrBaseUnknown)
public:
    // Answers of Smooth and SmoothCurves (also kept for GetStatus).
    enum Status {
        kSmoothed = 0,           // the outputs hold the last accepted smoothed curves
        kStraightLines = 1,      // every output was replaced by the line between its end points
        kTooFewControlPoints = 2,  // fewer than five control points: outputs are copies of the inputs
        kInputKept = 3,          // no smoothed curve met the tolerance: outputs are copies of the inputs
        kInvalidInput = -1,      // refused before anything was written (see SmoothCurves)
        kMeasureFailed = -2,     // the inputs could not be measured against their samples: outputs are copies
    };

    // Smallest end leg (second minus first control point, along the end
    // tangent) that version 11 keeps, as a fraction of the input's leg at
    // that end during SmoothCurves (of the leg before the refit or step when
    // called on their own): the end tangents keep their sense, not only
    // their lines, and a leg squeezed towards zero (a hook at the end) is
    // not taken for a fit.
    static constexpr double kMinimalLegFraction = 0.1;

    // Row kinds of the linearised system.
    enum RowKind { kPointRow = 1, kIrregularityRow = 10, kSmoothRow = 20 };

    // Grid and cumulative error mass used to place knots (equal lengths).
    struct KnotTargets {
        std::vector<double> grid;
        std::vector<double> mass;
    };

    KrxSmoothCurve();
    ~KrxSmoothCurve() override;
    KrxSmoothCurve(const KrxSmoothCurve&) = delete;
    KrxSmoothCurve& operator=(const KrxSmoothCurve&) = delete;

    // ---- entry points
    // SmoothCurves with one curve; kInvalidInput (nothing done) for a null
    // output or input.
    int Smooth(KrxNurbsMonoForm* input, KrxNurbsMonoForm* output, double tolerance, int reductionMode,
               int targetOrder, int continuity, int version);
    // n input curves to n output curves (the arrays may be the same array:
    // inputs are read before any output changes). reductionMode bit 1 lets
    // the count of distinct knots fall, bit 2 the order (down to
    // targetOrder; 2 asks for straight lines when every curve is within the
    // tolerance of its chord). Inner knots keep at least C^continuity.
    // Version 11 and above also keeps the end tangent directions.
    // Refused (kInvalidInput, outputs untouched): n < 1, null curves, a
    // tolerance that is not a positive finite number, curves that are not
    // single polynomial 3-D forms or hold values that are not finite, and
    // curves whose knot vector differs from the first one's.
    int SmoothCurves(int n, KrxNurbsMonoForm* const* inputs, KrxNurbsMonoForm* const* outputs, double tolerance,
                     int reductionMode, int targetOrder, int continuity, int version);

    // ---- results of the last call
    int GetStatus() const { return m_status; }
    // Largest distance of the outputs from their samples (measured on the
    // outputs at the end of a smoothing).
    double GetMaxDeviation() const { return m_maxDeviation; }
    // 1.0 after the straight-line answer; otherwise the smallest w / 2 at
    // which a curve was frozen in the stiffening stage, 32 when none was.
    double GetReachedSmoothingWeight() const { return m_reachedWeight; }
    // Curve point of largest distance from the samples: of the outputs after
    // a smoothing, of the inputs from their chords after the straight-line
    // answer (otherwise of the most recent measurement).
    const Krx3DPoint& GetPointOfLargestDeviation() const { return m_worstPoint; }
    // Passes of the search made by the last call (at most 31; 0 when it
    // ended before the search).
    int GetPassCount() const { return m_passCount; }

    // ---- sampling and measurement
    // 5c - 3 parameters (c control points of the knot vector, density 4:
    // (density + 1) c - density + 1) spread over the Greville abscissae, and
    // the input's points there, sized (N, 1, 3).
    void SampleCurve(const KrxNurbsMonoForm* input, const KrxKnotVector& knots, int density,
                     std::vector<double>& parameters, Krx3AxesArray& points);
    // Projects every target point onto the curve starting from its stored
    // parameter, which becomes the foot parameter; records squared
    // distances, the mean squared distance (sum / (N - 1)) and the largest
    // distance. A failed projection answers false at once (the parameters of
    // the earlier samples are already updated).
    bool MeasureDeviation(KrxNurbsMonoForm* curve, std::vector<double>& parameters, const Krx3AxesArray& targets,
                          double* meanSquared, double* maxDistance, std::vector<double>* squaredDistances);

    // ---- linearised smoothing step
    // Appends the foot-point rows (samples 1 .. N - 2) and the curvature
    // third-difference rows (samples 3 .. N - 1) from row `row` on. Each
    // builder leaves the system with `row` rows (GetRowCount).
    void BuildPointAndSmoothRows(KrxNurbsMonoForm* curve, const std::vector<double>& parameters,
                                 const Krx3AxesArray& targets, int& row);
    // Appends the control-polygon third-difference rows.
    void BuildIrregularityRows(const KrxNurbsMonoForm* curve, int& row);
    // Row weights: point rows 1/sqrt(S_pt), the other kinds w/sqrt(S_kind).
    void ComputeRowWeights(double w);
    // Column flags for n = last + 1 control points: the first and last fixed.
    void FixEndControlPoints(int last);
    // Merges the columns of P1 (along dS) and P(n-2) (along dE) into one
    // column each; the column count falls by 4.
    void ReduceEndTangentColumns(KrxSparseMatrix& matrix, std::vector<int>& flags, const double* dS,
                                 const double* dE);
    // Undoes the merge on a reduced solution: P1 moves by s dS, P(n-2) by t dE.
    void ExpandEndTangentSolution(std::vector<double>& solution, std::vector<int>& flags, const double* dS,
                                  const double* dE);
    // steps + 1 linearised steps of weight w on one curve, each followed by
    // a measurement. False when a measurement failed (the curve keeps the
    // steps made); the error outputs may be null. legFloors (start, end),
    // when given, are the smallest end legs a step may leave (version 11);
    // a step that would go below them is halved.
    bool RunSmoothingPass(KrxNurbsMonoForm* curve, std::vector<double>& parameters, const Krx3AxesArray& targets,
                          std::vector<double>& squaredDistances, double w, int steps, int version,
                          double* maxDistance, double* meanSquared, const double* legFloors = nullptr);

    // ---- knot placement
    void BuildKnotTargets(const KrxKnotVector& knots, int n, const std::vector<double>* parameters,
                          const std::vector<double>* squaredDistances, KnotTargets& targets, double tolerance);
    void AccumulateErrorEnvelope(const KrxKnotVector& knots, int curveIndex, const std::vector<double>& parameters,
                                 const std::vector<double>& squaredDistances, std::vector<double>& grid,
                                 std::vector<double>& envelope);
    // New knot vector of Z distinct knots and order p on the first curve's
    // domain, inner knots placed by the targets, every curve refitted on it.
    // From version 11 the refitted second and next-to-last control points go
    // onto the old end tangent lines, ahead of their ends by at least the
    // smallest leg (kMinimalLegFraction). False (curves unchanged) when the
    // knots cannot be placed.
    bool RefitOnNewKnots(KrxNurbsMonoForm* const* curves, int n, int knotCount, int order, int freeCount,
                         int continuity, const KnotTargets& targets);

    // ---- the linear system of the last step (for inspection)
    const KrxSparseMatrix& GetMatrix() const { return m_matrix; }
    const std::vector<double>& GetRightHandSide() const { return m_rhs; }
    const std::vector<double>& GetRowWeights() const { return m_rowWeights; }
    const std::vector<int>& GetRowKinds() const { return m_rowKinds; }
    const std::vector<int>& GetColumnFlags() const { return m_columnFlags; }
    int GetRowCount() const { return m_rowCount; }
    int GetStepCounter() const { return m_stepCounter; }
    int GetVersion() const { return m_version; }
    void SetVersion(int version) { m_version = version; }

private:
    void EnsureCurveSlots(int n);
    // Grows the matrix, right-hand side and row kinds to at least `rows`
    // rows and the matrix to at least `columns` columns.
    void EnsureRows(int rows, int columns);

    std::vector<Krx3AxesArray> m_targets;
    std::vector<std::vector<double>> m_parameters;
    std::vector<std::vector<double>> m_squaredDistances;
    KrxSparseMatrix m_matrix;
    std::vector<double> m_rhs;
    std::vector<double> m_rowWeights;
    std::vector<double> m_solution;
    std::vector<double> m_grevilleSpacings;
    std::vector<int> m_columnFlags;
    std::vector<int> m_rowKinds;
    // Smallest end legs (start, end) of every curve during SmoothCurves,
    // empty otherwise.
    std::vector<double> m_legFloors;
    KnotTargets m_firstTargets;
    KnotTargets m_secondTargets;
    double m_maxDeviation = 0.0;
    double m_reachedWeight = 0.0;
    int m_stepCounter = 0;
    int m_capacity = 0;
    int m_version = 0;
    Krx3DPoint m_worstPoint;
    int m_rowCount = 0;
    int m_status = kSmoothed;
    int m_passCount = 0;
};
