// Linear side conditions of a least-squares system and the constrained solve
// that honours them.
//
// A matrix (full, banded or combined) owns at most one KrxLinearConstraints
// block. The block holds equalities E x = e and inequalities G x >= d (an
// upper bound c.x <= u is kept as the row -c with bound -u; two-sided rows
// lo <= g.x <= hi keep their sign and sit last in G with both bounds). The
// constrained solve reduces min |A x - b|^2 under these conditions to a
// least-distance problem in the coordinates of A's orthogonal factorisation:
// x = S^-1 (c + z), and z of least norm satisfying the transformed rows.
//
// The definition (E, e, G, d, the kinds and the coupling coefficients) is
// never changed by a solve: the rows are transformed into separate work
// matrices, so a block can be solved with again after its matrix has been
// refilled.
#pragma once

#include <vector>

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/queries/KrxInEqSol.h"

class KrxBandedMatrix;
class KrxCombinedMatrix;

// The constrained solves run on KrxInEqSol (primal active-set method). This
// earlier solver of the same problem stays as an independent reference for
// tests and benchmarks.
//
// Least-distance problem: minimise the squared norm of z over all components
// except the first f, subject to E z = e, G z >= d and, for the last t rows of
// G, also G z <= the upper bound stored after the first (rows of G) bounds.
// Inequalities are handled by the dual non-negative least-squares method of
// Lawson and Hanson after the equalities have been eliminated through an
// orthonormal basis of their null space; free components are then settled by
// a primal active-set refinement started from that feasible point. Every
// result is checked against the rows before it is reported as a success.
class KrxLeastDistanceSolver {
public:
    KrxLeastDistanceSolver() = default;

    // Number of active rows (>= 0), or -1 when the equalities contradict each
    // other or the rows admit no point at all. f is honoured when 0 < f < N.
    int Solve(const KrxFullMatrix& e, const double* eValues, const KrxFullMatrix& g,
              const double* d, int twoSided, int freeCount, double* z, bool trace);

    // One flag per row of G (1 when the row is in the final active set) into
    // flags when not null; returns the number of active rows.
    int GetActiveFlags(unsigned char* flags) const;
    // For the j-th two-sided row: true when its upper side is the active one.
    bool IsUpperSideActive(int j) const;

private:
    std::vector<unsigned char> m_active;     // per row of G
    std::vector<unsigned char> m_upperSide;  // per two-sided row
};

class KrxLinearConstraints {
public:
    KrxLinearConstraints();
    KrxLinearConstraints(const KrxLinearConstraints& other);
    KrxLinearConstraints& operator=(const KrxLinearConstraints& other);
    ~KrxLinearConstraints();

    // Zero tolerance = s * 1e-12, infinite bound = s * 1e15.
    void SetScale(double s);
    // Option flag handed to the least-distance solver: it prints its steps
    // when set. Off on creation; not part of the definition that a copy takes.
    void SetTrace(bool trace) { m_trace = trace; }
    bool GetTrace() const { return m_trace; }

    // Bounds mode: one constraint per row of c (k x N) with (lower, upper) in
    // the k x 2 array. A column shift s > 0 rotates every row so that input
    // column j lands at (j - s) mod N. False for a row without any bound or
    // whose lower bound exceeds its upper bound by more than the tolerance;
    // the block is then left empty and unusable: every solve answers false
    // until the block is filled again.
    bool SetFromBounds(const KrxFullMatrix& c, const Krx2AxesArray& bounds, int columnShift);

    // Row mode: the k listed rows of A (ascending, no repeats, below the row
    // count) become constraints of the given kinds (0 equality, > 0 lower
    // bound, < 0 upper bound; null: all equalities) with their right-hand
    // sides; the other rows of A and b move up and A shrinks to them.
    void ExtractRowsFromFull(KrxFullMatrix& a, double* b, int k, const int* rows,
                             const int* kinds);
    // The same for a band matrix: every designated row is expanded to N
    // values as the band reads them (wrapped columns of a cyclic band
    // included, columns outside a plain band dropped); the kept rows move up
    // with their band values and starts, and the band keeps its columns and
    // width.
    void ExtractRowsFromBanded(KrxBandedMatrix& a, double* b, int k, const int* rows,
                               const int* kinds);
    // The same rows taken out of the coupling block of a row group (the
    // row group's own rows were extracted just before).
    void ExtractCouplingRows(KrxFullMatrix& h, const int* rows);

    // Gathers the (transformed) blocks of the row groups of a combined matrix
    // into this block, over the combined column layout. Returns true.
    bool AssembleFromBlocks(KrxCombinedMatrix& m, bool recount);

    // Scales each row of m (and its bound, and the upper bound of the last t
    // rows) to unit norm; a row of squared norm <= 1e-24 is scaled by 1e6.
    static void NormalizeRows(KrxFullMatrix& m, double* bounds, int twoSided);

    // ---- constrained least squares ----
    // A (m x N, plain) and b of max(m, N) values: right-hand side in, solution
    // out. A is consumed (left factorised).
    bool SolveFull(KrxFullMatrix& a, double* b);
    // A banded matrix (plain, rows >= columns; its border rows are switched
    // off): the same problem through the band's own factorisation, the rows
    // eliminated against its triangular factor, so the cost stays linear in
    // the column count for a fixed number of conditions. Other matrix kinds
    // whose Get reads their plain values are solved through a dense copy.
    // Active flags go to flags when it is not null (see GetActiveFlags for
    // the layout).
    bool SolveBanded(KrxMatrix& a, double* b, unsigned char* flags);
    // M factorised by its row groups, p its reduced right-hand side over its
    // columns (solution out).
    bool SolveCombined(KrxCombinedMatrix& m, double* p, unsigned char* flags);

    // ---- read access ----
    void GetArrays(const KrxFullMatrix** e, const double** eValues, const KrxFullMatrix** g,
                   const double** d, int* twoSided, const double** equalityCoupling,
                   const double** inequalityCoupling) const;
    // Active flags of the last solve: false when it did not succeed. Row mode:
    // one entry per constraint in the caller's order; bounds mode: a (lower,
    // upper) pair per constraint.
    bool GetActiveFlags(std::vector<unsigned char>& v) const;
    // Turns the solver flags held after the first n entries of the buffer
    // into (lower, upper) pairs per constraint.
    void ExpandBoundFlags(unsigned char* buffer) const;

    int GetEqualityCount() const { return m_equalityCount; }
    int GetInequalityCount() const { return m_inequalityCount; }
    int GetTwoSidedCount() const { return m_twoSidedCount; }
    int GetCouplingColumnCount() const { return m_couplingColumns; }
    int GetConstraintCount() const { return m_equalityCount + m_inequalityCount; }
    bool HasConstraints() const { return m_equalityCount + m_inequalityCount > 0; }
    bool IsBoundsMode() const { return m_boundsMode; }
    // False after a refused SetFromBounds, until the next filling.
    bool IsDefinitionValid() const { return m_definitionValid; }
    bool GetLastSolveResult() const { return m_lastSolveOk; }
    double GetZeroTolerance() const { return m_zeroTolerance; }
    double GetInfiniteBound() const { return m_infiniteBound; }
    const int* GetKinds() const { return m_kinds; }
    const double* GetCorrection() const { return m_correction; }
    const KrxFullMatrix& GetEqualityMatrix() const { return m_equalities; }
    const KrxFullMatrix& GetInequalityMatrix() const { return m_inequalities; }
    const double* GetEqualityValues() const { return m_equalityValues; }
    const double* GetInequalityBounds() const { return m_bounds; }
    const KrxInEqSol& GetLeastDistanceSolver() const { return m_solver; }

    // ---- used by the combined matrix ----
    // Transforms the block's rows with a factorised full row group (R_j on its
    // first n_j rows, coupling block C'_j of n_j x k) into the work rows: the
    // block part becomes r R_j^-1, the shared part h - r R_j^-1 C'_j, the
    // bounds lose (r R_j^-1) . cj.
    void TransformWithFullBlock(KrxFullMatrix& factor, const KrxFullMatrix* coupling,
                                const double* cj);
    // The same with a factorised banded row group, whose rows are eliminated
    // through its band (a diagonal of at most 1e-12 contributes nothing).
    void TransformWithBandedBlock(KrxBandedMatrix& factor, const KrxFullMatrix* coupling,
                                  const double* cj);
    // Eliminates the shared part of the work rows against the factorised
    // shared system R (k columns), with its reduced right-hand side cs. For a
    // shared-rows block (rows on the shared columns only) the rows themselves
    // are the shared part.
    void TransformSharedPart(KrxFullMatrix& sharedFactor, const double* cs, bool sharedOnly);
    // Transformed work rows and bounds of the last transformation.
    const KrxFullMatrix& GetWorkEqualities() const { return m_workE; }
    const KrxFullMatrix& GetWorkInequalities() const { return m_workG; }
    const double* GetWorkEqualityValues() const { return m_workE_values.data(); }
    const double* GetWorkBounds() const { return m_workD.data(); }
    const double* GetWorkEqualityCoupling() const { return m_workEC.data(); }
    const double* GetWorkInequalityCoupling() const { return m_workGC.data(); }
    // Sets the three counts (used when a combined matrix sums its blocks).
    void SetCounts(int equalities, int inequalities, int twoSided);

private:
    void Release();
    void CopyFrom(const KrxLinearConstraints& other);
    // Row mode for k designated rows of an n-column matrix: kinds stored and
    // counted, E and G sized. Returns max(k, 0).
    int BeginRowMode(int k, const int* kinds, int n);
    // The row of E or G that designated row `index` goes to (ie, ii count
    // the rows placed so far), with the sign it is stored with; its
    // right-hand side is stored with that sign.
    double* PlaceConstraintRow(int index, double rhs, int& ie, int& ii, double& sign);
    // Runs the least-distance solve on the work rows and stores the result.
    int SolveWorkRows(int n, int freeCount);
    bool SolveThroughDenseCopy(KrxMatrix& a, double* b, unsigned char* flags);
    void CopyActiveFlags(unsigned char* flags) const;

    KrxFullMatrix m_inequalities;  // G
    KrxFullMatrix m_equalities;    // E
    KrxInEqSol m_solver;
    double m_zeroTolerance = 1e-12;
    double m_infiniteBound = 1e15;
    int m_equalityValuesCapacity = 0;
    int m_boundsCapacity = 0;
    int m_correctionCapacity = 0;
    int m_kindsCapacity = 0;
    int m_equalityCouplingCapacity = 0;
    int m_inequalityCouplingCapacity = 0;
    int m_equalityCount = 0;
    int m_inequalityCount = 0;
    int m_twoSidedCount = 0;
    int m_couplingColumns = 0;
    bool m_boundsMode = false;
    bool m_lastSolveOk = false;
    bool m_definitionValid = true;
    bool m_trace = false;
    double* m_equalityValues = nullptr;        // e
    double* m_bounds = nullptr;                // d
    double* m_correction = nullptr;            // z
    int* m_kinds = nullptr;
    double* m_equalityCoupling = nullptr;
    double* m_inequalityCoupling = nullptr;

    // Work rows of the last solve (transformed copies of the definition).
    KrxFullMatrix m_workE;
    KrxFullMatrix m_workG;
    std::vector<double> m_workE_values;
    std::vector<double> m_workD;
    std::vector<double> m_workEC;
    std::vector<double> m_workGC;
    std::vector<unsigned char> m_solverFlags;
};
