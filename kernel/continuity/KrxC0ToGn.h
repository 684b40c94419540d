// Continuity raising of a patch net: a non-rational NURBS surface whose
// patches meet only with positional continuity (inner knots of multiplicity
// order - 1) has its interior control points moved so that it becomes
// tangent- (and optionally curvature-) continuous across those knot lines,
// takes the normals (and curvature tensors) of neighbours given across its
// clamped sides, and keeps its shape at a grid of sample points. The border
// control points never move, so the boundary curves stay exactly as they were.
//
// The work is a Gauss-Newton loop of six passes. Each pass writes one sparse
// least-squares system whose unknowns are the increments of the control-point
// coordinates (unknown 3 (i nV + j) + c for coordinate c of control point
// (i, j)), weights its rows by kind, solves for the interior unknowns and
// adds the increments to the net.
//
// Row kinds: 1 point fidelity, 4 boundary normal, 14 boundary normal at a
// sample on an inner knot line of the other direction (a corner), 5 boundary
// curvature tensor, 6 boundary third-order value, 7 equal normals across an
// inner knot line, 8 equal curvature tensors across an inner knot line.
//
// The surface and the neighbours are borrowed for one call; they must not
// change during it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/linalg/KrxSparseMatrix.h"

class KrxNurbsDiPar;
class KrxKnotVector;

class KrxC0ToGn : public HevKrBaseUnknown {
public:
    // Balanced mode: own point rows, surface evaluated from the buffered
    // basis, weights balanced by row counts, re-projection to 1e-6 and an
    // iteration cap that grows with the pass. Otherwise point rows of the
    // smoothing base, weights balanced by row norms, cap 15.
    explicit KrxC0ToGn(bool balanced = false);
    ~KrxC0ToGn() override;
    KrxC0ToGn(const KrxC0ToGn&) = delete;
    KrxC0ToGn& operator=(const KrxC0ToGn&) = delete;

    // 1 after six passes; 0 when the point residual grew tenfold (from pass
    // 4 on) or a pass could not be solved (the earlier passes stay in the
    // net); -1 when there is nothing to do, the surface cannot be raised (a
    // rational, closed (periodic) or non-3-D net, fewer than three control
    // points in a direction, values that are not finite, a neighbour that
    // does not share the parametrisation of its side, an order too low for
    // the rows asked for) or a boundary frame of a V side is degenerate.
    // Neighbours may be null; only the interior control points change.
    std::int8_t Compute(KrxNurbsDiPar* surface, double weightInnerNormal, double weightInnerCurvature,
                        double weightBoundaryNormal, double weightBoundaryCurvature,
                        const KrxNurbsDiPar* neighbourBeforeU, const KrxNurbsDiPar* neighbourAfterU,
                        const KrxNurbsDiPar* neighbourBeforeV, const KrxNurbsDiPar* neighbourAfterV);

    // The variant with third-order rows across the clamped boundaries. All
    // six passes run; nothing is reported. Refuses (leaving the surface
    // unchanged) the same inputs as Compute.
    void ComputeWithG3(KrxNurbsDiPar* surface, double weightInnerNormal, double weightInnerCurvature,
                       double weightBoundaryNormal, double weightBoundaryCurvature, double weightBoundaryG3,
                       const KrxNurbsDiPar* neighbourBeforeU, const KrxNurbsDiPar* neighbourAfterU,
                       const KrxNurbsDiPar* neighbourBeforeV, const KrxNurbsDiPar* neighbourAfterV);

    // Switches, false after construction: when set, the inner knots of that
    // direction are not treated.
    bool ignoreInnerKnotsU = false;
    bool ignoreInnerKnotsV = false;

    // Distinct knots other than the last one whose multiplicity is order - 1.
    static int CountC0Knots(const KrxKnotVector& knots);
    // The index of the next such knot after the distinct-knot index, or the
    // index of the last distinct knot when there is none.
    static int NextC0Knot(const KrxKnotVector& knots, int index);

    // ---- Preparation and row builders, public so that a caller can build
    // one pass's rows without solving (as the first pass of Compute does).
    // Prepare stores the inputs and builds samples, targets and an empty
    // system sized for the rows; it answers as Compute would before its
    // passes (1 ready, -1 refused). withThirdOrder prepares the targets of
    // the third-order rows.
    int Prepare(KrxNurbsDiPar* surface, double weightInnerCurvature, double weightBoundaryCurvature,
                double weightBoundaryG3, const KrxNurbsDiPar* neighbourBeforeU,
                const KrxNurbsDiPar* neighbourAfterU, const KrxNurbsDiPar* neighbourBeforeV,
                const KrxNurbsDiPar* neighbourAfterV);
    // Sizes the system, right-hand side and row kinds to the prepared row
    // count; the row counter starts at 0.
    void StartPass();

    // Each builder appends its rows at the row counter (advanced), writing
    // the system's rows, the right-hand side and the row kinds; the column
    // offset is added to every column.
    void AddPointRows(int& row, int columnOffset, std::vector<int>& rowKinds);
    // False at the first degenerate frame on a V side.
    bool AddBoundaryNormalRows(int& row, int columnOffset, std::vector<int>& rowKinds);
    void AddBoundaryCurvatureRows(int& row, int columnOffset, std::vector<int>& rowKinds);
    void AddBoundaryG3Rows(int& row, int columnOffset, std::vector<int>& rowKinds);
    void AddInnerNormalRows(int& row, int columnOffset, std::vector<int>& rowKinds);
    void AddInnerCurvatureRows(int& row, int columnOffset, std::vector<int>& rowKinds);
    // Row weights per kind group (w7 inner normal, w8 inner curvature, w4
    // boundary normal, w5 boundary curvature, w6 third order) over the rows
    // written so far; also shifts the point residuals.
    void ComputeRowWeights(double w7, double w8, double w4, double w5, double w6);

    // ---- Read access to the state of the last pass.
    const KrxSparseMatrix& GetSystem() const { return m_system; }
    KrxSparseMatrix& GetSystem() { return m_system; }
    const std::vector<double>& GetRightHandSide() const { return m_rightHandSide; }
    std::vector<double>& GetRightHandSide() { return m_rightHandSide; }
    std::vector<int>& GetRowKinds() { return m_rowKinds; }
    const std::vector<double>& GetRowWeights() const { return m_rowWeights; }
    int GetRowCount() const { return m_rowCount; }
    int GetSampleCountU() const { return m_sampleCountU; }
    int GetSampleCountV() const { return m_sampleCountV; }
    const std::vector<double>& GetSamplesU() const { return m_samplesU; }
    const std::vector<double>& GetSamplesV() const { return m_samplesV; }
    double GetPointResidual() const { return m_pointResidual; }
    // Passes completed by the last call (0 to 6).
    int GetPassCount() const { return m_passCount; }

    // Test seam: when set, replaces the least-squares solve of every pass
    // (system, right-hand side, compact-numbered free mask, increments, row
    // weights; answers the solver's code).
    std::function<int(KrxSparseMatrix&, const double*, int*, double*, const double*)> solveOverride;

private:
    struct Basis {
        std::vector<double> values, first, second;
    };
    int Run(KrxNurbsDiPar* surface, double w7, double w8, double w4, double w5, double w6, bool withG3,
            const KrxNurbsDiPar* beforeU, const KrxNurbsDiPar* afterU, const KrxNurbsDiPar* beforeV,
            const KrxNurbsDiPar* afterV);
    void ReserveBasisBuffers(int orderU, int orderV);
    bool PrepareSamples(bool boundaryCurvature, bool thirdOrder);
    void BuildFreeMask();
    void ReprojectSamples();
    // Evaluates the surface at (u, v) with the side flags, from the buffered
    // basis in balanced mode (the buffers and spans given must hold the
    // values at u and v), else through the surface's own evaluator.
    void EvaluateAt(double u, double v, bool sideU, bool sideV, int spanU, const Basis& bu, int spanV,
                    const Basis& bv, bool second, double* S, double* Su, double* Sv, double* Suu,
                    double* Suv, double* Svv) const;
    void EvaluateBasis(const KrxKnotVector& knots, double t, bool side, Basis& out, int level, int& span) const;
    void ReserveRow(int row, int entries);
    // Whether `count` rows from `row` on lie inside the prepared system, its
    // right-hand side and the row kinds (a builder that was not prepared
    // for writes nothing).
    bool HasRoom(int row, int count, const std::vector<int>& rowKinds) const;
    // Writes a block of `dimension` rows sharing `columns` at `row` with the
    // right-hand side scale[d] * residual[d], tags them `kind` and moves `row`
    // past them; false, writing nothing, when the system has no room left.
    bool AppendRowBlock(int& row, int dimension, const std::vector<int>& columns,
                        const std::vector<double>& derivatives, const double* scale, const double* residual, int kind,
                        std::vector<int>& rowKinds);
    // Whether the side of the direction (0 U, 1 V) gets boundary rows.
    bool SideTreated(int direction, int side) const;
    // Walks the inner samples of every treated side, U sides (u fixed) first:
    // m_basisU and m_basisV hold the basis at the sample up to `level` when
    // visit(direction, side, sample, u, v, spanU, spanV, corner) is called; a
    // visit answering false ends the walk, and the walk answers false.
    template <class Visit>
    bool ForEachBoundarySample(int level, Visit visit);
    // The control points of the `depth` lines next to a side that the basis at
    // a boundary sample reaches: visit(basis index in U, in V, point index).
    template <class Visit>
    void ForEachSideControlPoint(int direction, int side, int depth, int spanU, int spanV, Visit visit) const;

    std::vector<double> m_rightHandSide;
    std::vector<double> m_samplesU, m_samplesV;
    std::vector<double> m_rowWeights;
    std::vector<double> m_increments;
    // Basis buffers: at a sample or boundary knot, and left and right of an
    // inner knot, for U and V.
    Basis m_basisU, m_basisV, m_leftU, m_leftV, m_rightU, m_rightV;
    std::vector<int> m_freeMask;
    std::vector<int> m_rowKinds;
    KrxSparseMatrix m_system;
    KrxNurbsDiPar* m_surface = nullptr;
    const KrxNurbsDiPar* m_neighbourBeforeU = nullptr;
    const KrxNurbsDiPar* m_neighbourAfterU = nullptr;
    const KrxNurbsDiPar* m_neighbourBeforeV = nullptr;
    const KrxNurbsDiPar* m_neighbourAfterV = nullptr;
    const KrxKnotVector* m_knotsU = nullptr;
    const KrxKnotVector* m_knotsV = nullptr;
    Krx3AxesArray m_sampleGrid;
    Krx3AxesArray m_samplePoints;
    Krx3AxesArray m_targetNormalsV, m_targetNormalsU;
    Krx3AxesArray m_targetTensorsV, m_targetTensorsU;
    Krx3AxesArray m_crossDirectionsV, m_crossDirectionsU;
    std::vector<double> m_targetThirdOrderV, m_targetThirdOrderU;
    int m_nU = 0, m_nV = 0;
    int m_innerKnotLinesU = 0, m_innerKnotLinesV = 0;
    int m_orderU = 0, m_orderV = 0;
    int m_capacityU = 0, m_capacityV = 0;
    int m_knotCountU = 0, m_knotCountV = 0;
    int m_sampleCountU = 0, m_sampleCountV = 0;
    bool m_clampedStartU = false, m_clampedStartV = false;
    bool m_balanced = false;
    bool m_boundaryCurvature = false, m_innerCurvature = false, m_thirdOrder = false;
    double m_firstU = 0.0, m_lastU = 0.0, m_firstV = 0.0, m_lastV = 0.0;
    double m_previousPointResidual = 0.0, m_pointResidual = 0.0;
    int m_rowCount = 0;
    int m_unknownCount = 0;
    int m_passCount = 0;
};
