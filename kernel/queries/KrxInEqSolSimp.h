// Re-activation search of the least-distance solver. When the solver removes
// an active constraint, the constraints it removed earlier in the same
// removal step and a pending candidate may become violated again; this
// search decides which of these test rows go back into the active set and in
// which order. It solves the small least-distance problem of the test rows
// alone (in the coordinates beyond the solver's active block) by a
// depth-first search over subsets of rows: at each level the most violated
// row is added, the Lagrange multipliers are checked at each leaf and the
// search backtracks when one is negative. No subset of rows is explored
// twice (one visited flag per subset).
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

class KrxFullMatrix;

class KrxInEqSolSimp {
public:
    KrxInEqSolSimp() = default;
    KrxInEqSolSimp(const KrxInEqSolSimp&) = delete;
    KrxInEqSolSimp& operator=(const KrxInEqSolSimp&) = delete;
    ~KrxInEqSolSimp();

    // testRows: k x e rows (row-major, full kind), their first f columns the
    // free group when 0 < f < e; testValues: their k residuals (a positive
    // residual is a violation). Returns the number R of re-activated rows.
    // On return `order` lists the test-row numbers with the re-activated
    // ones first, in activation order; testRows holds the rows in that order
    // with the first R factored (row j has its pivot at column j, nothing
    // beyond it) and its row count set to R (the other rows stay in the
    // storage behind); testValues holds the solution values of the first R
    // rows and the updated residuals of the others.
    int Search(KrxFullMatrix& testRows, double* testValues, int freeCount, int* order, double tolerance,
               bool trace);

    // Subsets entered by the last search, each as the sum of the weights of
    // its rows (row r weighs 2^(k-1-r)), in the order they were entered.
    const std::vector<std::uint64_t>& GetEnteredSubsets() const { return m_entered; }
    // Largest number of subsets one search may enter; a search that reaches
    // it ends without re-activating anything.
    static constexpr int kSubsetLimit = 1 << 16;
    // Test-row counts above this end at once without re-activating anything.
    static constexpr int kRowLimit = 60;

private:
    struct Level {
        std::vector<double> values;
        std::vector<int> order;
        std::vector<double> norms;
        std::vector<double> freeNorms;
        std::vector<double> rows;  // k x e, row-major, in the level's order
    };

    bool IsVisited(std::uint64_t subset) const;
    void MarkVisited(std::uint64_t subset);

    std::vector<Level> m_levels;
    std::vector<double> m_multipliers;
    std::vector<std::uint64_t> m_weights;
    std::vector<unsigned char> m_visited;           // k <= 20: one flag per subset
    std::unordered_set<std::uint64_t> m_visitedSet;  // larger k
    bool m_useSet = false;
    std::vector<std::uint64_t> m_entered;
};

// One step of the incremental lower-triangular factor shared by the solver
// and its search. The pivot row is reflected over the columns `cols`
// (Householder, the pivot at cols[0], the diagonal with the sign opposite to
// the row's entry there), the reflection is applied to the other rows, and
// the pivot row's entries at the `shear` columns are then removed by the
// column operations col_s -= (p_s / beta) col_pivot (applied to the other
// rows too). Afterwards the pivot row holds beta at cols[0] and zero at every
// other column of cols and shear. A row whose norm over cols is not above
// `negligible` gets no reflection and no shear. Returns beta. When `tau` is
// given it receives the reflection coefficient (0 when none was made),
// `vector` the colCount entries of the reflection vector (first entry 1) and
// `alphas` the shearCount shear factors, so that the column operations can be
// replayed on a vector.
double KrxInEqPivotStep(double* pivotRow, double* const* rows, int rowCount, const int* cols, int colCount,
                        const int* shear, int shearCount, double negligible, double* tau = nullptr,
                        double* vector = nullptr, double* alphas = nullptr);
