// Fit of a small family of curves to ordered point sequences with free
// control points AND free interior knots. Every curve is pulled through its
// points (or, with section directions, through the planes normal to them at
// its points), leaves and arrives along its end directions with a target end
// speed, keeps a fair control polygon, holds chosen knots on given planes;
// the interior knots, shared by all curves of the family, move freely and are
// redistributed where the points are not yet met within the tolerance.
//
// Calling order: construct; per curve (select it through currentCurve and
// currentSegment) SetKnotVector, one of the SetPoints operations and, when
// wanted, knot constraints; Run with the caller's output curves (one per
// curve); GetMaxDeviation. Reset lets the object serve the next family.
//
// The solve is a Levenberg-Marquardt iteration (KrxFreeParamCrvFittingSolver)
// on increments relative to the output curves: the reduced control-coordinate
// increments of every curve (end conditions built in by substitution blocks),
// then the increments of the shared free knots. Its Jacobian is analytic and
// assembled in a combined matrix (one block per curve, coupling blocks on the
// shared knot columns, the knot-spacing rows below).
//
// End conditions, junctions and seams (the readings taken where the set-up
// leaves a meaning open):
// - An end derivative vector is the first (second) derivative of the curve
//   by its knot parameter at that end, met exactly: the end point stays on
//   the first (last) point and the next one (two) control points follow
//   from the vectors on the current knots, also while the knots move. The
//   first-derivative vector also gives the end direction and target speed
//   of the initial fit, which fits every end along its direction only.
// - Several segments per curve (up to the constructor's maximum): the points
//   are split at the curve's breaks (SetPointsAndDirections or
//   SetPointsWithParameters; one break per segment, the first 0), and each
//   segment's points are mapped onto its own knot domain. The segments of a
//   curve are fitted as one curve whose knots are the segments' knots one
//   after the other; a junction knot stays where it is, and the segments
//   meet at it with equal first derivatives (junction orders 1 and 2) or
//   equal first and second derivatives (order 3), never more than the order
//   allows. Each segment's result keeps the domain of the knot vector set
//   for it. currentSegment is the flat index curve x segment count +
//   segment: knot constraints are kept with currentCurve and numbered in
//   the column of currentSegment; SetKnotVector and SetJunctionOrder take
//   the column (segment number) itself.
// - A closed curve (SetClosed, or a junction order behind the last segment)
//   has no end conditions: its points run once round, the last point being
//   the first one again, and its end meets its start with the closing
//   junction's continuity (order 3: equal first and second derivatives, a
//   periodic cubic); the seam stays on the first point. Its ends need
//   clamped knots.
// The points and direction arrays belong to the caller and must stay alive
// while the fitting runs and is queried.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxFunctionMN.h"
#include "kernel/linalg/KrxSubstitutionBlocks.h"

#include <memory>
#include <vector>

class KrxCurve;
class KrxUpdateToGnConstraint;
class KrxCombinedMatrix;

class KrxFreeParamCrvFitting : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxFreeParamCrvFitting, HevKrBaseUnknown)
public:
    // Residual kinds of a curve's residual sequence.
    enum ResidualKind { kStart = 0, kPoint = 1, kSectionPoint = 2, kKnotPlane = 3, kWindow = 4, kEnd = 5 };
    struct ResidualEntry {
        int kind;
        int index;  // point, knot constraint or window index
    };
    // Fairness record of a window of four consecutive control points.
    struct WindowRecord {
        double d = 0.0;
        double f = 0.0;
        double c = 0.0;
        double e[3] = {0.0, 0.0, 0.0};
        double h1[3] = {0.0, 0.0, 0.0};
        double h2[3] = {0.0, 0.0, 0.0};
        bool ordered = false;
        bool disordered = false;  // chord against the local point direction
    };

    // Maxima of curves and segments per curve (at least 1 each); scale sets
    // the tangent and perpendicular fairness weights; sortParameters keeps
    // the re-projected point parameters non-decreasing.
    KrxFreeParamCrvFitting(int maxCurves, int maxSegments, double scale, bool sortParameters);
    ~KrxFreeParamCrvFitting() override;
    KrxFreeParamCrvFitting(const KrxFreeParamCrvFitting&) = delete;
    KrxFreeParamCrvFitting& operator=(const KrxFreeParamCrvFitting&) = delete;

    // ---- set-up (current curve / current segment) ----
    // The first knot vector of a segment column fixes its number of interior
    // (free) knots, is copied into every curve of the column and clears the
    // knot-constraint count; a later one with the same count replaces the
    // current curve's knot vector only. Another count answers false and
    // changes nothing; the current curve is then marked so that Run refuses
    // to fit it until a knot vector is accepted for it.
    bool SetKnotVector(const KrxKnotVector& knots, int segment);
    // Chord-length parameters, no directions.
    void SetPoints(const Krx2AxesArray* points);
    // Chord-length parameters; directions (n rows, normalised in place by
    // Run) give the section planes and the end directions.
    void SetPointsAndDirections(const Krx2AxesArray* points, Krx2AxesArray* directions,
                                const std::vector<int>* breaks);
    // Given parameters (the first is stored as 0) and target length.
    void SetPointsWithParameters(const Krx2AxesArray* points, Krx2AxesArray* directions,
                                 const std::vector<double>& parameters, double targetLength,
                                 const std::vector<int>* breaks);
    void SetEndDirections(const double* start, const double* end);
    // First- and second-derivative vectors at the ends (null removes one; a
    // second-derivative vector only where a first one exists), met exactly
    // by the result (see above).
    void SetEndDerivatives(const double* start, const double* end);
    void SetEndSecondDerivatives(const double* start, const double* end);
    void SetClosed(bool closed);
    void SetJunctionOrders(int order);
    void SetJunctionOrder(int order, int segment);
    void SetJunctionOrderAndDirection(int order, const double* direction, int subIndex, int segment);
    // knotNumbers: 1-based numbers of interior knots (consumed); the planes'
    // points and normals, one row each. An empty list does nothing.
    void SetKnotConstraints(std::vector<int>& knotNumbers, const Krx2AxesArray& planePoints,
                            const Krx2AxesArray& planeNormals);
    // False when the normal is shorter than 1e-12 (kept unnormalised).
    bool AddKnotConstraint(int knotNumber, const double* planePoint, const double* planeNormal, bool hard);
    // Counts <= 0 stand for the maxima; false when a count exceeds its
    // maximum (a too large segment count after the curve count was taken).
    bool Reset(int curves, int segments);

    // Fits the family into the output curves (one per segment, consecutive:
    // curve x segment count + segment). False, the output curves untouched,
    // for input that cannot be fitted: no output, a column or curve without
    // an accepted knot vector, fewer than four control points, too few
    // points for the control points, a direction count other than the point
    // count, non-finite values, points without any length, a vanishing end
    // derivative, segments without one break each or of another order, a
    // closed curve whose last point is not its first or whose knots leave
    // no free point between its ends, unclamped ends where exact end
    // conditions, joined segments or a seam need them. False after fitting when
    // the initial fit fails, when the last pass ends at its iteration limit
    // without any column found out of tolerance, or when a constrained knot
    // of the result lies farther than the tolerance from its plane; the
    // output curves then hold the last iterate. The points' own deviations
    // are not judged here: GetMaxDeviation measures them.
    bool Run(KrxNurbsMonoForm* outputCurves);
    // The first half of Run: checks the input, takes the output curves and
    // prepares them (initial fit, end conditions, counts); false as Run.
    // Run is Start followed by the passes. With several segments per curve
    // the steps after Start work on the joined curves (one per curve), and
    // only Run writes the caller's segment curves.
    bool Start(KrxNurbsMonoForm* outputCurves);
    // Largest distance of an interior point from the curve's output curve
    // (or from `other`), measured along the section plane with directions,
    // else by normal projection; the stored parameters are updated.
    double GetMaxDeviation(int curve, KrxCurve* other);

    // ---- public settings ----
    double tolerance = 0.001;
    int maxPassCount = 1;
    bool trace = false;
    int currentCurve = 0;
    int currentSegment = 0;

    // ---- queries ----
    int GetCurveCount() const { return m_curveCount; }
    int GetSegmentCount() const { return m_segmentCount; }
    int GetFreeKnotCount(int column) const;
    int GetKnotConstraintCount() const { return m_knotConstraintCount; }
    const KrxKnotVector& GetKnotVectorOf(int curve, int segment) const;
    const std::vector<double>& GetParameters(int curve) const;
    const std::vector<double>& GetSquaredDeviations(int curve) const;
    double GetTargetLength(int curve) const;
    const double* GetStartDirection(int curve) const;
    const double* GetEndDirection(int curve) const;
    bool IsFreeKnotFixed(int column, int i) const;
    int GetResidualCount() const { return m_m; }
    int GetVariableCount() const { return m_n; }
    int GetJacobianCounter() const { return m_jacobianCounter; }
    int GetWorstColumn() const { return m_worstColumn; }
    bool IsWithinTolerance() const { return m_withinTolerance; }
    const std::vector<ResidualEntry>& GetResidualSequence(int curve) const;
    const KrxNurbsMonoForm& GetWorkCurve(int curve) const;
    const std::vector<double>& GetReferenceSpans() const { return m_referenceSpans; }
    // Weights (base x sqrt(tolerance / 0.001) during a solve).
    double GetTangentWeight() const { return m_tangentWeight; }
    double GetEndSpeedWeight() const { return m_endSpeedWeight; }
    double GetSpacingWeight() const { return m_spacingWeight; }
    double GetKnotPlaneWeight() const { return m_knotPlaneWeight; }
    double GetPerpendicularWeight() const { return m_perpendicularWeight; }
    double GetChordWeight() const { return m_chordWeight; }
    // Cumulative error density of the last ComputeErrorDensity (N samples),
    // and whether each span belongs to a flagged run.
    const std::vector<double>& GetErrorDensity() const { return m_density; }
    const std::vector<unsigned char>& GetFlaggedSpans() const { return m_flaggedSpans; }

    // ---- the steps of Run, open for callers that drive them one by one ----
    // Each does nothing (false) before Start has taken the output curves.
    bool Prepare(bool first);
    void PrepareKnotSpacing(bool first);
    bool FitInitialCurve(int curve);
    bool SetUpEndConditions(int curve, bool initial);
    void SetUpEndConstraints(int curve, bool initial);
    void ProjectOnEndConditions(int curve);
    // Weights := base x sqrt(tolerance / 0.001).
    void ApplyWeightScale();
    bool RunPasses();
    double GetColumnDeviation(int column) const;
    void ComputeErrorDensity(int column);
    void AccumulateErrorSamples(int curve, const std::vector<double>& samples, std::vector<double>& values) const;
    void RedistributeKnots(int column, int extra);
    void FixMultipleKnots(int column, int count);

    // ---- the non-linear function (increments x relative to the output curves) ----
    // Starts a solve: first-evaluation flag on, Jacobian counter 0, worst
    // column -2; the constraint phase as given.
    void BeginSolve(bool constraintPhase);
    // x and f are the whole variable and residual vectors; with knot
    // constraints in the constraint phase x is first moved onto the planes.
    void EvaluateResiduals(double* x, double* f);
    void EvaluateCurveResiduals(int curve, const double* x, double* f);
    // Residuals at x into f and the analytic Jacobian at x (the output
    // curves move to the iterate; x is cleared).
    void ComputeJacobian(double* x, KrxCombinedMatrix& jacobian);
    void ComputeCurveJacobian(int curve, KrxFullMatrix& block, KrxFullMatrix* coupling,
                              std::vector<int>* exactRows);
    void EvaluateKnotConstraints(int curve, const double* x, double* f);
    void ComputeKnotConstraintJacobian(KrxFullMatrix& jacobian);
    bool IsDeviationOutOfBounds();
    void EndFirstEvaluation() { m_firstEvaluation = false; }

    // Third-difference weights w0 .. w3 of abscissae t0 < t1 < t2 < t3 (sum
    // 0); with derivatives, their derivatives by t0 .. t3 (row i: weight i).
    static void ComputeThirdDifferenceWeights(const double* t, double* w, double (*derivatives)[4]);
    // The three fairness values of a window of points P0 .. P3 with Greville
    // abscissae g0 .. g3 and a unit reference direction, the record filled.
    static void ComputeWindowValues(const double* P, const double* g, const double* reference,
                                    double* values, WindowRecord& record);
    // Derivatives of the three values by the twelve coordinates (3 x 12) and
    // by the four abscissae (3 x 4), from the record of the same window.
    static void ComputeFairnessDerivatives(const double* P, const double* g, const WindowRecord& record,
                                           double (*byCoordinates)[12], double (*byAbscissae)[4]);

private:
    struct Curve;
    struct Column;
    Curve& CurveOf(int curve) { return *m_curves[static_cast<size_t>(curve)]; }
    const Curve& CurveOf(int curve) const { return *m_curves[static_cast<size_t>(curve)]; }
    KrxKnotVector& SlotKnots(int curve, int segment);
    void SetParameters(Curve& c, const std::vector<double>* given, double targetLength);
    // The points (and directions, parameters, breaks: null for none) of the
    // current curve; the public SetPoints operations all come here.
    void AttachPoints(const Krx2AxesArray* points, Krx2AxesArray* directions, const std::vector<double>* parameters,
                      double targetLength, const std::vector<int>* breaks);
    bool ValidateForRun(KrxNurbsMonoForm* outputCurves) const;
    int FreeKnotCount() const;
    void ApplyIncrements(int curve, const double* xc);
    void BuildResidualSequence(int curve);
    void ReprojectPoints(int curve);
    void ComputeGreville(int curve);
    double ReferenceDirection(int curve, int window, double* out) const;
    void EvaluateEndSpeed(int curve, bool atEnd, double* value);
    void PrintFreeKnots(const char* title) const;
    // Every constrained knot of the output curves within the tolerance of
    // its plane.
    bool KnotPlanesMet() const;
    // Knot-plane constraints of the curves in use (the residuals of the
    // constraint function; the public count follows the set-up calls).
    int ActiveConstraintCount() const;
    // Highest derivative that the seam of a closed curve carries over from
    // its junction order: 1 for orders 1 and 2, 2 for order 3, never above
    // order - 2 of the knot vector.
    int SeamContinuity(int curve, int order) const;
    // Moves the control points that the exact end conditions determine (the
    // points behind given end derivatives, the last points of a closed
    // curve) to where the conditions hold on the form's current knots.
    // False when the knots do not let the conditions be solved for them.
    bool ImposeExactConditions(int curve, KrxNurbsMonoForm& form) const;
    // The control points ImposeExactConditions moves (indices).
    void ImposedPoints(int curve, int K, std::vector<int>& indices) const;
    // Substitution of a closed curve: every coordinate from the others, the
    // last seam + 1 points eliminated through the seam equations on the
    // form's knots (3K rows, 3 (K - seam - 1) columns, less the first
    // point's three when it is fixed). False when the knots do not allow it.
    bool BuildSeamBlock(int curve, const KrxNurbsMonoForm& form, bool fixFirst, KrxFullMatrix& block) const;
    // Adds to the knot columns of a curve's Jacobian what the imposed points
    // contribute when the knots move (their motion by finite differences).
    void AddImposedKnotTerms(int curve, const KrxFullMatrix& block, KrxFullMatrix& coupling);
    // Several segments per curve: the run works on one joined curve per
    // curve (the segments' knot vectors one after the other, each shifted
    // to start where the previous one ends; the junction knots fixed, with
    // multiplicity order - 1 - continuity) and on one joined column whose
    // free knots are the columns' interior knots. CombineSegments sets this
    // up (false, nothing changed, when the segments cannot be joined);
    // SplitSegments cuts the joined results at the junctions into the
    // caller's segment curves and gives every column its knots back.
    bool CombineSegments();
    void SplitSegments(KrxNurbsMonoForm* outputCurves);
    // Puts the per-column set-up back as it was before CombineSegments.
    void LeaveCombined();
    // Column of the current segment (the flat index currentSegment = curve x
    // segment count + segment).
    int CurrentColumn() const;
    // Distinct-knot index of a junction of the joined knots.
    bool IsJunctionIndex(int index) const;
    // Free-knot map of the run's column on knots kv: every interior knot but
    // the junctions.
    void RebuildFreeMap(const KrxKnotVector& kv);
    // A knot that ends a run of the redistribution: a junction, a free knot
    // flagged fixed, or a knot of another multiplicity than new knots get.
    bool IsKnotIndexFixed(int index) const;
    // Start has taken the output curves and the curve is in use.
    bool IsStartedCurve(int curve) const { return m_output != nullptr && curve >= 0 && curve < m_curveCount; }

    friend class KrxFreeParamCrvFittingSolver;

    double m_scale;
    double m_tangentWeight;
    double m_endSpeedBase = 0.0001;
    double m_endSpeedWeight = 0.0001;
    double m_spacingBase = 0.001;
    double m_spacingWeight = 0.001;
    double m_knotPlaneWeight = 1.0;
    double m_perpendicularBase;
    double m_perpendicularWeight = 0.001;
    double m_chordBase = 0.01;
    double m_chordWeight = 0.01;
    int m_knotConstraintCount = 0;
    bool m_sortParameters;

    int m_maxCurves;
    int m_maxSegments;
    int m_curveCount;
    int m_segmentCount;
    std::vector<std::unique_ptr<Curve>> m_curves;
    std::vector<Column> m_columns;
    std::vector<KrxKnotVector> m_slotKnots;  // maxCurves x maxSegments
    std::vector<int> m_junctionOrders;       // per slot

    KrxNurbsMonoForm* m_output = nullptr;
    int m_m = 0;
    int m_n = 0;
    int m_fullColumns = 0;
    int m_jacobianCounter = 0;
    int m_worstColumn = -2;
    bool m_withinTolerance = false;
    bool m_firstEvaluation = true;
    bool m_constraintPhase = false;
    std::vector<double> m_referenceSpans;
    std::vector<double> m_density;
    std::vector<double> m_densitySamples;
    std::vector<unsigned char> m_flaggedSpans;
    class KrxFreeParamCrvFittingSolver* m_constraintFunction = nullptr;

    // Joined segments (see CombineSegments).
    bool m_combined = false;
    int m_savedSegmentCount = 1;
    std::vector<Column> m_savedColumns;
    std::vector<KrxKnotVector> m_savedSlotKnots;
    std::vector<std::vector<int>> m_savedConstraintKnots;
    std::vector<double> m_segmentShifts;  // per segment: joined = own + shift
    std::vector<double> m_junctionValues;
    std::vector<KrxNurbsMonoForm> m_joinedOutput;
};

// The function minimised by the passes: in the fitting role the residuals
// of all curves and the knot spacing with a combined Jacobian; in the
// constraint role the signed distances of the constrained knots from their
// planes with a full Jacobian.
class KrxFreeParamCrvFittingSolver : public KrxFunctionMN {
public:
    KrxFreeParamCrvFittingSolver(int m, int n, int kind, KrxFreeParamCrvFitting* fitting, bool constraintRole);
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    void ComputeJacobian(const double* x, KrxCombinedMatrix& j) override;
    bool IsInterrupted() override;
    bool IsDone() override;

private:
    int m_matrixKind;
    KrxFreeParamCrvFitting* m_fitting;
    bool m_constraintRole;
};
