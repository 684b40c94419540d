// A patch over a region bounded by four boundaries: along each side it
// interpolates the boundary and, where asked, meets the tangent plane (G1)
// or also the normal curvature (G2) of the surface the boundary lies on;
// optional interior points (and normals) are met as well.
//
// Sides of the patch (u in [0, meanLengthU], v in [0, meanLengthV]):
//   0 at u = 0 along v, 1 at u = meanLengthU along v,
//   2 at v = 0 along u, 3 at v = meanLengthV along u.
// Sides 0 and 1 share the patch's v knot vector, sides 2 and 3 its u knot
// vector.
//
// This object holds the inputs, the settings, the working data and the error
// measures of one computation; every run rebuilds the working data.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/blends/Krx4SideBlendSpanPolynomials.h"
#include "kernel/blends/Krx4SideBlendWireFoot.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxCurveLengths.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

class HevKrConfig;
class KrxCurve;
class KrxSparseMatrix;
class KrxWire;
class Krx4SideBlendSpanPolynomials;

class Krx4SideBlend : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(Krx4SideBlend, HevKrBaseUnknown)

public:
    // A closed loop of four wires from corner 0-0 with one continuity code
    // each: loop wire 0 becomes side 0, 1 side 3, 2 side 1 and 3 side 2.
    // Loop wires 2 and 3 are reversed in place so that sides 1 and 2 run in
    // the positive direction (the caller shares them and sees them
    // reversed).
    Krx4SideBlend(KrxWire** loop, const int* continuities, HevKrConfig* config);
    // Four curves in side order, already running in their side's positive
    // direction; curve mode, every continuity 1.
    Krx4SideBlend(KrxCurve* side0, KrxCurve* side1, KrxCurve* side2, KrxCurve* side3, HevKrConfig* config);
    // Four wires in side order (their orientation is settled by the run);
    // wire mode, every continuity 1.
    Krx4SideBlend(KrxWire* side0, KrxWire* side1, KrxWire* side2, KrxWire* side3, HevKrConfig* config);
    ~Krx4SideBlend() override;

    Krx4SideBlend(const Krx4SideBlend&) = delete;
    Krx4SideBlend& operator=(const Krx4SideBlend&) = delete;

    // Interior points the patch must pass through (normals switched off,
    // the old normal array kept).
    void SetInteriorPoints(const Krx2AxesArray& points);
    // Interior points with the unit normals the patch must have there;
    // false, nothing changed, when the row counts differ.
    bool SetInteriorPointsAndNormals(const Krx2AxesArray& points, const Krx2AxesArray& normals);
    // Position, tangent and curvature errors of the last run: for a run
    // that handed out a patch, the largest distance of its border from the
    // given sides, the largest angle (radians) between its normal and the
    // carriers' normals and the largest relative normal-curvature error
    // across the sides, measured on the patch (0 for a run without patch).
    void GetDeviations(double* position, double* tangent, double* curvature) const;
    // The same figures of one side (0..3) of the last run's patch.
    void GetSideDeviations(int side, double* position, double* angle, double* curvature) const;
    // A border of the last run's patch as its measurement held it: the
    // iso-curve along a side measured by position, with its spans in the
    // power basis; no curve where the side was measured otherwise, or the
    // run measured no patch.
    using MeasuredBorder = Krx4SideBlendHeldBorder;
    // Hands the borders of the last run's patch (sides 0..3) to the caller,
    // which measures the same patch along the same borders again: the
    // blend keeps none of them.
    void TakeMeasuredBorders(MeasuredBorder borders[4]);
    // Largest corner test value at corner 0-0, 0-1, 1-0 or 1-1 (index 0..3).
    double GetCornerDefect(int corner) const { return corner >= 0 && corner < 4 ? m_cornerDefects[corner] : 0.0; }
    // Where the carriers of two sides contradict each other at a corner
    // (corner test above the angle tolerance) no patch meets both: angle and
    // curvature are measured from this fraction of the side's length off
    // such a corner.
    static constexpr double kContradictedCornerZone = 0.05;

    // ---- settings of a run
    void SetContinuities(int c0, int c1, int c2, int c3);
    // keepExact of sides 0..3 = k0 or e, k1 or e, k2 or f, k3 or f;
    // useOrderV = e, useOrderU = f.
    void SetKeepExact(bool k0, bool k1, bool k2, bool k3, bool e, bool f);
    void SetOrders(int orderU, int orderV);
    void SetTolerances(double position, double angle, double curvature, double scale, double curvatureSlope,
                       double fittingWeight);
    // The highest order per direction the blend computes, and the answer of
    // Compute for an order outside 1..kMaxOrder (nothing is built then).
    static constexpr int kMaxOrder = 64;
    static constexpr int kOrdersOutOfReach = -6;
    // The most control points per direction of a patch with spans (long
    // boundaries kept exactly); Compute answers kOrdersOutOfReach beyond.
    static constexpr int kMaxControlPoints = 256;
    // Runs the computation into patch; 0 (patch untouched) while a boundary
    // slot of the current mode is empty.
    int Compute(KrxNurbsDiPar& patch, int* detail);

    // ---- readers
    bool IsWireMode() const { return m_wireMode; }
    KrxWire* GetWire(int side) const { return InRange(side) ? m_wires[side] : nullptr; }
    KrxCurve* GetCurve(int side) const { return InRange(side) ? m_curves[side] : nullptr; }
    int GetContinuity(int side) const { return InRange(side) ? m_continuity[side] : -1; }
    bool GetKeepExact(int side) const { return InRange(side) && m_keepExact[side]; }
    bool GetUseOrderU() const { return m_useOrderU; }
    bool GetUseOrderV() const { return m_useOrderV; }
    int GetOrderU() const { return m_orderU; }
    int GetOrderV() const { return m_orderV; }
    double GetPositionTolerance() const { return m_positionTolerance; }
    double GetAngleTolerance() const { return m_angleTolerance; }
    double GetCurvatureTolerance() const { return m_curvatureTolerance; }
    double GetToleranceScale() const { return m_toleranceScale; }
    double GetCurvatureSlopeTolerance() const { return m_curvatureSlopeTolerance; }
    double GetFittingWeight() const { return m_fittingWeight; }
    int GetJunctionKnotLimit() const { return m_junctionKnotLimit; }
    bool HasInteriorPoints() const { return m_hasInteriorPoints; }
    bool HasInteriorNormals() const { return m_hasInteriorNormals; }
    const Krx2AxesArray& GetInteriorPoints() const { return m_interiorPoints; }
    const Krx2AxesArray& GetInteriorNormals() const { return m_interiorNormals; }
    double GetInteriorPointError() const { return m_interiorPointError; }
    double GetInteriorNormalError() const { return m_interiorNormalError; }
    double GetCornerDefect() const { return m_cornerDefect; }
    HevKrConfig* GetConfig() const { return m_config; }

    // Public settings: the stage switch and fairing scale, and whether the
    // final pass runs.
    double stageControl = 1.0;
    bool finalPass = true;
    // For benchmarks only, which time a run with and without its figures in
    // one process: true leaves the figures of the blend and of the fill
    // operator unmeasured (read as 0). Never set outside a benchmark.
    static bool benchmarkWithoutFigures;

private:
    static bool InRange(int side) { return side >= 0 && side < 4; }
    void SetDefaults();

    HevKrConfig* m_config = nullptr;
    KrxCurve* m_curves[4] = {nullptr, nullptr, nullptr, nullptr};
    KrxWire* m_wires[4] = {nullptr, nullptr, nullptr, nullptr};
    // The last foot on each side wire, followed along a run of samples.
    Krx4SideBlendWireFoot m_wireFeet[4];
    // The borders the last measurement of the result held.
    MeasuredBorder m_measuredBorders[4];
    bool m_wireMode = true;
    int m_continuity[4] = {1, 1, 1, 1};
    bool m_keepExact[4] = {false, false, false, false};
    bool m_useOrderV = false;
    bool m_useOrderU = false;
    Krx2AxesArray m_interiorPoints;
    Krx2AxesArray m_interiorNormals;
    bool m_hasInteriorPoints = false;
    bool m_hasInteriorNormals = false;

    int m_orderU = 6;
    int m_orderV = 6;
    double m_positionTolerance = 0.001;
    double m_angleTolerance = 0.001745329252;
    double m_curvatureTolerance = 0.05;
    double m_toleranceScale = 1.0;
    double m_curvatureSlopeTolerance = 0.2;
    double m_fittingWeight = 1.0;
    int m_junctionKnotLimit = 4;
    bool m_trace = false;

    double m_positionError = 0.0;
    double m_tangentError = 0.0;
    double m_curvatureError = 0.0;
    double m_interiorPointError = 0.0;
    double m_interiorNormalError = 0.0;
    double m_cornerDefect = 0.0;
    double m_cornerDefects[4] = {0.0, 0.0, 0.0, 0.0};
    double m_sideFigures[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double m_contradictedCornerZone = kContradictedCornerZone;

    bool m_fitV = false;
    bool m_fitU = false;
    // Factor on the boundary fit's tolerance: below 1 for the run fitted
    // again after a border that met the tolerance at the fit's samples
    // missed it where measured largest.
    double m_boundaryFitFactor = 1.0;
    double m_meanSize = 0.0;

    // ==== Setup: boundaries, samples, initial and reference patch ====
    // (working data and steps of the setup; the solving passes read the
    // working data as the setup leaves it)
public:
    // One junction of a side wire that the boundary fitting must meet: the
    // index of its patch knot, the wire's point and first derivative there.
    struct JunctionConstraint {
        int knotIndex = 0;
        double point[3] = {0.0, 0.0, 0.0};
        double derivative[3] = {0.0, 0.0, 0.0};
    };

    // Sample parameters of a knot vector (Greville abscissae and points
    // between them); fine: 4 (6 for a single span) parts per interval.
    static void BuildSampleParameters(const KrxKnotVector& knots, std::vector<double>& samples, bool fine);
    // The matrix whose column c holds the target control points that
    // reproduce the c-th B-spline of source; false when its solve fails.
    bool ComputeBasisTransfer(const KrxKnotVector& source, const KrxKnotVector& target, KrxFullMatrix& transfer);
    // Interior control points from the boundary rows and columns (Coons),
    // optionally on top of a base patch on the same knot vectors.
    static void CoonsFill(KrxNurbsDiPar& patch, const KrxNurbsDiPar* base, int blendOrderU, int blendOrderV);
    // Moves the interior control points to minimise a third-order fairing
    // energy, boundary points fixed.
    void FairInterior(KrxNurbsDiPar& patch);
    // Continuity class (0..3) of a wire at the junction of its curves
    // junction and junction + 1.
    int ClassifyWireJunction(KrxWire* wire, int junction) const;
    // Samples sides 2 and 3 (u knots given) and 0 and 1 (v knots given) on
    // the patch: points, carrier normals, curvature tensors, tangents and
    // reference cross vectors.
    void SampleBoundaryConditions(KrxNurbsDiPar& patch, const KrxKnotVector* knotsU, const KrxKnotVector* knotsV);

    // Shared least-squares pieces of the setup and the solving passes
    // (defined with the solving passes).
    static void ComputeThirdDifferenceWeights(double t0, double t1, double t2, double t3, double x, double* w);
    void FitCurveThroughTransfer(const KrxFullMatrix& transfer, const KrxNurbsMonoForm& source,
                                 KrxNurbsMonoForm& target);
    void FitReferenceNet(const KrxNurbsDiPar& source, const KrxFullMatrix& transferU, const KrxFullMatrix& transferV,
                         KrxNurbsDiPar& target);

    // Read access for the solving passes' tests and for diagnostics.
    double GetMeanLengthU() const { return m_meanLengthU; }
    double GetMeanLengthV() const { return m_meanLengthV; }
    double GetMeanSize() const { return m_meanSize; }
    bool GetFitU() const { return m_fitU; }
    bool GetFitV() const { return m_fitV; }

protected:
    // The setup of one run. Returns 1 (patch holds the initial patch), -1
    // (wires not a loop), -2 (a boundary fitting failed), -5 (a corner gap
    // too large), kOrdersOutOfReach (more control points than a patch
    // holds), or 0 when the basis transfer could not be solved: the run
    // then ends with 0. The caller's patch is written only when the setup
    // returns 1. status: +1 exact v pair failed, +2 exact u pair failed.
    // Without conditions the boundary condition samples, the corner test
    // and the reference net are left pending (the corner test then reads
    // only sides asking for position; the transfers that decide the run
    // are still solved, but for one that always solves, which waits as
    // well), to be completed by CompleteConditions on the initial patch
    // before a stage reads them.
    int Setup(KrxNurbsDiPar& patch, int& status, bool conditions = true);
    // The boundary condition samples on patch, the corner test, the unit
    // sample tangents and, where pending, the transfers and the reference
    // net. False (nothing else done) when a pending transfer cannot be
    // solved: the run then ends with 0, as the setup would have.
    bool CompleteConditions(KrxNurbsDiPar& patch);

    // Curve mode: arc-length tables, lengths and the two mean lengths.
    void ParametriseCurves(double& L0, double& L1, double& L2, double& L3, double& meanLengthU,
                           double& meanLengthV);
    // Wire mode: orientation test and linear reparametrisation of the four
    // wires; false when they do not form a loop.
    bool OrientWires(bool reversed[4], double lengths[4], double& meanLengthU, double& meanLengthV);
    bool MakeExactWirePair(KrxWire* a, KrxWire* b, bool& keepA, bool& keepB, KrxNurbsMonoForm pair[2],
                           int targetOrder);
    bool MakeExactCurvePair(KrxCurve* a, KrxCurve* b, KrxCurveLengths& tableA, KrxCurveLengths& tableB,
                            double lengthA, double lengthB, bool keepA, bool keepB, KrxNurbsMonoForm pair[2]);
    // Junction knots, sampling and common free-knot fitting of one pair
    // (v pair: sides 0 and 1; u pair: sides 2 and 3) into knots and pair;
    // false when the fitting fails.
    bool FitBoundaryPair(bool vPair, KrxKnotVector& knots, KrxNurbsMonoForm pair[2]);
    // The junction knots of the pair's two wires matched into patch knots:
    // the patch knot vector, the start knot vectors of the two side curves,
    // the two side parameter maps and, per side, the junctions the fitting
    // must meet (tied to the index of their patch knot). False when neither
    // wire has a junction knot (the outputs then describe a single span).
    bool MatchJunctionKnots(bool vPair, KrxKnotVector& knots, KrxKnotVector startKnots[2], KrxKnotVector maps[2],
                            std::vector<JunctionConstraint> constraints[2]);
    // Corner closing and the initial patch on the two knot vectors;
    // -5 for a corner gap too large, 0 for a failed transfer solve, else 1.
    int BuildInitialPatch(KrxNurbsDiPar& patch, const KrxKnotVector& knotsU, const KrxKnotVector& knotsV);
    // The eight corner dot tests into cornerDefect.
    void ComputeCornerDefect();
    // The figures of the patch against the given sides (see GetDeviations)
    // into the per-side figures and the three errors.
    void MeasureResult(const KrxNurbsDiPar& patch);
    // Distance, angle and curvature error of the patch's border point at the
    // side parameter s; foot: start and answer of the foot on the side.
    // border (optional): the patch's border curve along the side, evaluated
    // instead of the patch where the side asks for position only.
    // borderSpans (optional): that border held span by span, evaluated
    // instead of it.
    bool MeasureSideAt(const KrxNurbsDiPar& patch, int side, double s, double& foot, double* figures,
                       const KrxNurbsMonoForm* border = nullptr, Krx4SideBlendSpanPolynomials* borderSpans = nullptr);
    bool ResultMeetsTolerances() const;
    // True when the side parameter s lies within the zone of a corner of
    // the side whose carriers contradict each other.
    bool InContradictedCornerZone(int side, double s) const;
    // Reference knot vectors, transfer matrices and (with net) the
    // reference patch fitted to patch; false when a transfer solve fails.
    // Without net, transfers between a single span and the same span (see
    // TransferAlwaysSolves) are left pending for CompleteConditions: a run
    // that never reads them does not solve them.
    bool BuildReferencePatch(const KrxNurbsDiPar& patch, bool net = true);
    // Whether the transfer from source to target is one between a clamped
    // single span and itself at an order the count search reaches (at most
    // 16): its collocation matrix is the Bernstein basis at evenly spaced
    // points, always solved, so no run's outcome can hang on it.
    static bool TransferAlwaysSolves(const KrxKnotVector& source, const KrxKnotVector& target);
    // The reference patch on the reference knots fitted to patch through
    // the transfer matrices.
    void FitReferenceNetTo(const KrxNurbsDiPar& patch);
    // Point and first derivative of a side at its pair parameter s (curve
    // mode through the length table, wire mode on the wire).
    void EvaluateSide(int side, double s, double* point, double* derivative);

    double m_lengths[4] = {0.0, 0.0, 0.0, 0.0};
    double m_meanLengthU = 0.0;
    double m_meanLengthV = 0.0;
    bool m_reversed[4] = {false, false, false, false};
    // Curve mode: arc-length parametrisation of each side's curve.
    KrxCurveLengths m_lengthTables[4] = {KrxCurveLengths(0.001), KrxCurveLengths(0.001), KrxCurveLengths(0.001),
                                         KrxCurveLengths(0.001)};
    // Compatible boundary curves: sides 0, 1 on the patch's v knots, sides
    // 2, 3 on its u knots; and their projections on the reduced knots.
    KrxNurbsMonoForm m_boundaryV[2];
    KrxNurbsMonoForm m_boundaryU[2];
    KrxNurbsMonoForm m_reducedV[2];
    KrxNurbsMonoForm m_reducedU[2];
    // Patch knot vectors found by the setup.
    KrxKnotVector m_knotsU;
    KrxKnotVector m_knotsV;
    // Reduced knot vectors, finally single-span ones of orderU and orderV.
    KrxKnotVector m_referenceKnotsU{4, 0.0, 1.0, 0.001};
    KrxKnotVector m_referenceKnotsV{4, 0.0, 1.0, 0.001};
    KrxNurbsDiPar m_referencePatch;
    KrxFullMatrix m_basisTransferU;
    KrxFullMatrix m_basisTransferV;
    KrxFullMatrix m_systemMatrix;
    // Samples along u (sides 2, 3) and along v (sides 0, 1).
    std::vector<double> m_samplesU;
    std::vector<double> m_samplesV;
    // Per side, one row per sample: points (3), carrier normals (3, facing
    // the patch normal's side), curvature tensors (6: a11, a12, a22, a13,
    // a23, a33; continuity 2 or more), tangents (3, unit once the setup
    // ends) and reference cross-boundary vectors (3).
    Krx2AxesArray m_samplePoints[4];
    Krx2AxesArray m_sampleNormals[4];
    Krx2AxesArray m_sampleCurvature[4];
    Krx2AxesArray m_sampleTangents[4];
    Krx2AxesArray m_sampleCrossVectors[4];
    // (u, v) of the interior points on the current patch.
    Krx2AxesArray m_interiorParameters;
    KrxNormalProjOnCrv m_curveProjector;
    KrxNormalProjOnSurf m_surfaceProjector;
    // Scratch arrays (capacities only grow): basis values per control point
    // in u and v, a control-net sized right-hand side, and the per-sample
    // and per-interval errors along u and v.
    std::vector<double> m_basisU;
    std::vector<double> m_basisV;
    std::vector<double> m_rhs;
    std::vector<double> m_sampleErrorsU;
    std::vector<double> m_sampleErrorsV;
    std::vector<double> m_intervalErrorsU;
    std::vector<double> m_intervalErrorsV;
    // The setup left the boundary conditions and the reference net for
    // CompleteConditions.
    bool m_conditionsPending = false;
    // The setup left the transfer matrices for CompleteConditions as well.
    bool m_transfersPending = false;
    // ==== end of the setup block ====

    // ==== Solving passes: least squares, error measures, stages ====
public:
    // The curvature stage keeps its best iterate and stops when an
    // iteration brings no sufficient improvement.
    bool keepBestIterate = false;

    // (u, v) of the interior points on patch; points that do not project
    // strictly inside the domain shrunk by 2 % at each end are dropped
    // (with their normals).
    void ProjectInteriorPoints(KrxNurbsDiPar& patch);
    // Largest distance of the interior points from patch (and normal
    // deviation); with record, their errors per sample interval. True when
    // both are below their tolerances; false without interior points.
    bool MeasureInteriorPoints(KrxNurbsDiPar& patch, double& largest, bool record);
    // Largest normal-angle (sine) and relative normal-curvature errors
    // along the four sides at the inner samples, with the per-sample errors
    // in units of the tolerances; true when both are below their
    // tolerances.
    bool MeasureBoundaryConditions(KrxNurbsDiPar& patch, double& angle, double& curvature);
    // Knots where the sample errors of the direction (true: u) exceed 1;
    // the number inserted, 0 for nothing to do, -1 when a knot lands on an
    // existing one.
    int InsertKnotsAtErrors(KrxKnotVector& knots, bool u);

protected:
    // Steps after the checks of Compute: setup, stages and status, on the
    // working patch.
    int Solve(KrxNurbsDiPar& patch, int& detail);
    // No side asks for more than position and no interior points are given.
    bool PositionOnly() const;
    // One linear solve towards tangency and cross-derivative size; false
    // when the system cannot be solved (patches unchanged).
    bool SolveTangentStage(KrxNurbsDiPar& patch);
    // Damped Gauss-Newton iterations for tangency, curvature and interior
    // points; true when the last iteration met the tolerances.
    bool SolveCurvatureStage(KrxNurbsDiPar& patch);
    // Refinement where the errors concentrate and vector-form solves on a
    // reference net with the patch's knots; true when it met the tolerances.
    bool RunFinalPass(KrxNurbsDiPar& patch);

    // ---- least-squares machinery shared by the stages
    // Layout of the reference net for the next system: counts, Greville
    // abscissae, spacings; vector form: one unknown per control point and
    // three right-hand-side columns, else one per coordinate.
    void BeginLayout(bool vectorForm);
    // Plain, empty system of rows x unknowns and a zeroed right-hand side.
    void BeginSystem(int rows);
    // Adds value to the built system's entry (row, column).
    void AddEntry(int row, int column, double value) {
        m_systemValues[static_cast<size_t>(row) * m_systemColumns + column] += value;
        m_rowFirst[static_cast<size_t>(row)] = std::min(m_rowFirst[static_cast<size_t>(row)], column);
        m_rowLast[static_cast<size_t>(row)] = std::max(m_rowLast[static_cast<size_t>(row)], column);
    }
    // The built system as a dense rows x unknowns matrix, made afresh from
    // the entries (the matrix is also the stages' scratch and the dense
    // solve's work space).
    KrxFullMatrix& SystemMatrix();
    // A vector condition with target 0 on reference control points (flat
    // indices i * nv + j): three scalar rows or one vector row.
    void AddNetRow(const int* points, const double* coefficients, int count);
    static int FairingRowCount(int nu, int nv);
    void AddFairingRows(double weight);
    void AddNaturalBoundaryRows(int side, double factor);
    // The solve of the built system into the right-hand-side buffer (the
    // border control points fixed); false on failure.
    virtual bool SolveSystem(double damping, int mode);
    // The least-squares solve (damped by `damping` when it is not 0) of the
    // first rowCount rows of matrix over the unknowns whose fixed byte is 0,
    // `count` interleaved right-hand-side columns in rhs, through the normal
    // equations of the rows' nonzero entries: the solution of every unknown
    // in rhs on return (0 where fixed), the answer of the dense QR to its
    // rounding. False, rhs untouched, where the normal equations cannot
    // give that answer: the dense QR decides then.
    static bool SolveByNormalEquations(const KrxFullMatrix& matrix, int rowCount, const char* fixed, int count,
                                       double damping, std::vector<double>& rhs);
    // Adds the solution to the reference patch and, through the transfer
    // matrices, to patch.
    void ApplyCorrection(KrxNurbsDiPar& patch);
    // Side data of sample i: the patch parameters and which derivative
    // crosses the side.
    void SideSampleParameters(int side, int i, double* uv) const;
    int SampleCount(int side) const;
    // Basis of the reference knots at uv: first indices, values and first
    // and second derivatives (order values each).
    void ReferenceBasis(const double* uv, int& firstU, int& firstV);

    // The system being built, rows x unknowns row by row, with the columns
    // each row touches from first to last (first > last: none). Each row
    // touches a few control points of the net: the solves read the rows
    // within those columns alone, and the next system clears only them.
    std::vector<double> m_systemValues;
    std::vector<int> m_rowFirst;
    std::vector<int> m_rowLast;
    int m_systemColumns = 0;
    // The iterative solve's rows over the free unknowns (kept for its
    // storage between the solves).
    std::unique_ptr<KrxSparseMatrix> m_freeRows;

    int m_nu = 0;
    int m_nv = 0;
    bool m_vectorForm = false;
    int m_rowCount = 0;
    int m_nextRow = 0;
    std::vector<double> m_gu;
    std::vector<double> m_gv;
    double m_du = 0.0;
    double m_dv = 0.0;
    std::vector<char> m_fixed;
    // Reference basis values at one parameter: N, D1, D2 in u and in v.
    std::vector<double> m_refBasisU[3];
    std::vector<double> m_refBasisV[3];

    friend class Krx4SideBlendTestAccess;
    // ==== end of the solving block ====
};
