// Least-distance solver with linear constraints: the vector x of smallest
// penalised norm that satisfies
//   Aeq x = beq          (k equality rows),
//   C x >= d             (m inequality rows; the last a of them two-sided,
//                         d_lo <= C_i x <= d_hi, the upper limits stored
//                         after the m lower ones),
// where the first b coordinates of x are free (not penalised) when
// 0 < b < n. It is a primal active-set method: the active rows form a
// lower-triangular factor in coordinates changed by Householder reflections
// from the right (an explicit transform keeps the way back to x); the most
// violated inactive row (in a scaled sense) is added one at a time, and an
// active row whose Lagrange multiplier turns negative is removed by Givens
// rotations, with a re-activation search (KrxInEqSolSimp) over the rows
// removed in the same step. Near-dependent rows are either traded against an
// active one or made consistent by a small adjustment of the limits (at most
// 1e-3).
//
// Free coordinates are never mixed into penalised ones: a row pivots on the
// free columns while it has a free part (its penalised entries are then
// folded into the free pivot by column shears), otherwise on the penalised
// columns. Rows are expected to be of unit length (the caller normalises
// them); the tolerances are absolute on that scale.
#pragma once

#include <vector>

#include "kernel/queries/KrxInEqSolSimp.h"

class KrxFullMatrix;

// One column operation R := R G made on the factor's rows, kept so that the
// back-transformation x = G_1 ... G_k y can replay it on the coordinates y of
// the factor: kind 0 a reflection over `count` columns (c = tau, the vector in
// the factor's value list at `offset`), 1 shears col_s -= alpha_s col_p (the
// columns and factors at `offset`), 2 a rotation of columns p, q (c, s).
struct KrxInEqSolStep {
    int kind;
    int p;
    int q;
    int offset;
    int count;
    double c;
    double s;
};

// The lower-triangular factor of the active rows and what the add and remove
// steps need: the rows themselves (transformed in place), the pivot column of
// each active position, the squared norms of the rows beyond the factor and
// the recorded column operations.
struct KrxInEqSolFactor {
    std::vector<double> rows;            // (k + m) x n: Aeq, C
    std::vector<int> pivot;              // per active position: its column
    std::vector<unsigned char> pivoted;  // per column
    std::vector<unsigned char> free;     // per column
    std::vector<double> norm;            // per id: squared norm over unpivoted columns
    std::vector<double> freeNorm;        // the same over unpivoted free columns
    double running = 0.0;                // squared norm of the rows taken into the factor
    std::vector<KrxInEqSolStep> steps;   // in the order they were made
    std::vector<int> stepColumns;        // column lists of the steps
    std::vector<double> stepValues;      // reflection vectors and shear factors
};

class KrxInEqSol {
public:
    KrxInEqSol();
    KrxInEqSol(const KrxInEqSol&) = delete;
    KrxInEqSol& operator=(const KrxInEqSol&) = delete;
    ~KrxInEqSol();

    // Aeq (k x n, may have no rows or be null) with beq; C (m x n, may have
    // no rows or be null) with d (m + a values); a two-sided rows; b free
    // coordinates; x receives n values. Neither matrix nor beq is changed.
    // Returns the number of active inequality rows at the solution (x
    // filled), or -1 when no solution was found: equalities inconsistent
    // beyond an adjustment of 1e-3, a dependent row that cannot be made
    // consistent within 1e-3, no coordinate left for a violated row, values
    // that are not finite, or the iteration limit reached (x is then 0).
    int Solve(const KrxFullMatrix* equalities, const double* equalityRhs, const KrxFullMatrix* inequalities,
              const double* limits, int twoSidedCount, int freeCount, double* x, bool trace);

    // Forgets the last solve (no active rows, no counts).
    void Reset();

    // Copies the fixed flag of every inequality row 0 ... m-1 into out (when
    // not null), then sets out[j] = 1 for every active row j; returns the
    // number of active inequality rows.
    int GetActiveFlags(char* out) const;
    int GetActiveFlags(unsigned char* out) const;
    // For the t-th two-sided row: true when its upper limit is the side in use.
    bool IsUpperSideActive(int t) const;
    // 0 at the start of a solve; 1 after a removal step whose search
    // re-activated rows.
    int GetStatus() const { return m_status; }
    int GetEqualityRank() const { return m_rank; }
    int GetColumnCount() const { return m_n; }
    int GetInequalityCount() const { return m_m; }
    // Whether the dependence handling fixed inequality row j in the last solve.
    bool IsFixed(int j) const;
    // Removal steps and re-activation searches of the last solve.
    int GetRemovalCount() const { return m_removalCount; }
    int GetSearchCount() const { return m_searchCount; }
    // The adjusted limits of the last solve (m + a values, as d).
    const std::vector<double>& GetAdjustedLimits() const { return m_adjusted; }

private:
    double* Row(int id) { return m_factor.rows.data() + static_cast<std::size_t>(id) * m_n; }
    const double* Row(int id) const { return m_factor.rows.data() + static_cast<std::size_t>(id) * m_n; }
    bool IsEquality(int id) const { return id < m_k; }
    int TwoSidedIndex(int id) const;  // -1 when not two-sided
    double Width(int t) const;        // lower minus upper limit of two-sided row t
    double CurrentLimit(int id) const;
    void ShiftCurrentLimit(int id, double delta);
    void ComputeNorms();
    double Pivot(int id);
    void ForwardStep(int position);
    void RecomputeAll();
    int Multipliers(bool withTests);
    int RemoveOne(int position);
    int Removal(int ri, int pending);
    int Dependence(int candidatePosition);
    void BackTransform(double* x);
    void MovePosition(int from, int to);

    int m_status = 0;
    int m_n = 0;
    int m_k = 0;
    int m_m = 0;
    int m_a = 0;
    int m_rank = 0;
    int m_active = 0;   // A, equality rows included
    int m_used = 0;     // positions in use (rank + m)
    bool m_trace = false;
    int m_removalCount = 0;
    int m_searchCount = 0;
    double m_w = 0.0;
    double m_tolerance = 0.0;

    void LogReflection(const int* cols, int count, double tau, const double* vector);
    void LogShears(int pivot, const int* cols, int count, const double* alphas);
    void LogRotation(int p, int q, double c, double s);

    KrxInEqSolFactor m_factor;
    std::vector<int> m_ordering;      // position -> row id
    std::vector<double> m_value;      // per id: y when active, residual when not
    std::vector<double> m_limit;      // per id: lower limit (equality: rhs)
    std::vector<double> m_upper;      // per two-sided row: upper limit
    std::vector<unsigned char> m_switched;
    std::vector<unsigned char> m_fixed;  // per id
    std::vector<double> m_adjusted;

    // Test rows of the current removal step.
    std::vector<int> m_testIds;
    int m_testAccepted = 0;
    KrxFullMatrix* m_testRows = nullptr;
    std::vector<double> m_testValues;
    std::vector<int> m_testOrder;
    std::vector<int> m_testColumns;
    int m_testFree = 0;
    KrxInEqSolSimp m_search;

    std::vector<double> m_work;
    std::vector<double*> m_pointers;
    std::vector<int> m_cols;
    std::vector<int> m_shear;
};
