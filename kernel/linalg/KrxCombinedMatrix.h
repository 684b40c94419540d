// Bordered block-diagonal least-squares matrix: N independent row groups
// (diagonal blocks A_j on their own rows and columns), optional coupling
// blocks C_j on the rows of block j and k shared columns (the last k), and an
// optional extra matrix S on the shared columns below all block rows. The
// matrix itself is never stored: every operation is delegated to the blocks.
//
//   | A_0  0   ...  C_0 |
//   | 0    A_1 ...  C_1 |
//   | ...               |
//   | 0    0   ...  S   |
//
// Assembly: fill the blocks through the accessors, then Finalize (0 or an
// error code). Factorisation: every block gets its own QR factor, the rows
// left below the block factors are gathered with S into the shared factor R,
// and the whole is solved by block back substitution. Listed rows of a block
// (or of S) are taken out as linear constraints and honoured by the
// constrained solve.
//
// Unlike the other kinds, the solves answer 0 on success and -1 (or a code
// naming the failing block) otherwise.
//
// Blocks are full or banded matrices. A banded block is factorised in place
// by its own banded orthogonal reduction (its coupling block rides along as
// further right-hand sides), so its cost stays linear in its column count; its
// results are those of the dense block of the same entries. Border rows of a
// banded block are not honoured: all its rows are least-squares rows. A band
// that runs past its last column is made cyclic at finalising and its column
// range rotated (see UndoColumnShifts).
//
// A block whose factor has a zero pivot (an all-zero block, say) leaves its
// unknowns undetermined: the solves then answer failure, never a solution
// with non-finite values.
#pragma once

#include <memory>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLinearConstraints.h"
#include "kernel/linalg/KrxMatrix.h"

class KrxBandedMatrix;

class KrxCombinedMatrix : public KrxMatrix {
public:
    KrxCombinedMatrix();
    KrxCombinedMatrix(const KrxCombinedMatrix& other);
    KrxCombinedMatrix& operator=(const KrxCombinedMatrix& other);
    ~KrxCombinedMatrix() override;

    // Copy of another combined matrix (nothing when it is this one).
    void Assign(const KrxCombinedMatrix& other);
    // Makes room for block index j.
    void Reserve(int j);

    // ---- assembly (each clears the finalised flag) ----
    KrxFullMatrix* GetFullBlock(int j);
    KrxBandedMatrix* GetBandedBlock(int j);
    KrxFullMatrix* GetCouplingBlock(int j);
    KrxFullMatrix* GetExtraMatrix();
    std::vector<int>& GetRowList(int j);
    std::vector<int>& GetRowKinds(int j);
    std::vector<int>& GetExtraRowList();
    std::vector<int>& GetExtraRowKinds();
    // 0, or 1 (a block never set), 2 (some couplings missing), 3 (fewer rows
    // than columns), 100 + j, 200 + j, 300 + j, 400 + j (j = N for S).
    int Finalize();

    // ---- matrix interface ----
    KrxMatrix* CloneWithExtraRows(int n) const override;
    KrxMatrix* Clone() const override;
    bool Set(int row, int column, double value) override;
    void ResetState() override;
    double Get(int row, int column) const override;
    int GetRowCount() const override { return m_finalized ? m_rows : 0; }
    int GetColumnCount() const override { return m_finalized ? m_columns : 0; }
    double ComputeNorm() override;
    void Multiply(const double* x, double* y) const override;
    void MultiplyInPlace(double* x) override;
    void MultiplyAdd(const double* x, double* y) const override;
    void MultiplyTransposed(const double* x, double* y) const override;
    void MultiplyTransposedInPlace(double* x) override;
    void MultiplyTransposedAdd(const double* x, double* y) const override;
    int Solve(const double* b, double* x) override;
    int SolveInPlace(double* x) override;
    int FactorAndSolve(double* b, double* x) override;
    int ComputeLevenbergMarquardtStep(const double* b, double* x, double* stepNorm, double delta,
                                      double* lmParameter, double relativeAccuracy) override;
    void GetColumnNorms(double* norms) const override;
    void GetColumnNorms(KrxNDVector& norms) const override;
    void DivideColumns(const double* d) override;
    void DivideColumns(const KrxNDVector& d) override;
    bool IsRankDeficient() const override;
    int GetKind() const override { return 4; }
    void Print(const char* label, int firstRow, int lastRow, int firstColumn,
               int lastColumn) const override;

    // Rotations of the cyclic blocks' column ranges (no-ops for full blocks).
    void UndoColumnShifts(double* x);
    void ApplyColumnShifts(double* x);

    // ---- factorisation and solves ----
    void ExtractConstraintRows(double* b);
    int FactorizeBlocks(double* b);
    // 0, 1 when R is singular, 100 + j when block j is.
    int BackSubstitute(double* x);
    bool SolveTransposedFactor(double* x);
    // Appends the damping rows s I to the factorised system (x holds its
    // right-hand side and is updated); returns 0.
    int AddDamping(double* x, double s);
    // Damped solution of the factorised system (rows s I appended) into x.
    void SolveDamped(const double* b, double* x, double s);
    int SolveDampedInPlace(double* x, double s);
    // Length of the step x and its derivative with respect to the
    // Levenberg-Marquardt parameter, from the damped copy's factor. Under
    // listed rows the derivative is that of the constrained step: the rows
    // active in the last solve are held while the parameter moves.
    void EvaluateStep(const double* x, double* stepNorm, double* derivative);

    // ---- constraint callbacks ----
    void GetConstraintCounts(int& equalities, int& inequalities, int& twoSided);
    void ApplyConstraintCorrections(double* x);

    // ---- structure ----
    int GetBlockCount() const { return m_blockCount; }
    int GetSharedColumnCount() const { return m_shared; }
    int GetRowOffset(int j) const { return m_rowOffsets[j]; }
    int GetColumnOffset(int j) const { return m_columnOffsets[j]; }
    int GetState() const { return m_state; }
    bool IsFinalized() const { return m_finalized; }
    bool HasExtraMatrix() const { return m_extraPresent; }
    KrxMatrix* GetBlock(int j) const { return j < m_blockCount ? m_blocks[j] : nullptr; }
    const KrxFullMatrix& GetSharedFactor() const { return m_sharedFactor; }
    // The constraint block of row group j (null when it has none yet).
    KrxLinearConstraints* GetBlockConstraints(int j) const;
    // The constraint block of S (null without S).
    KrxLinearConstraints* GetExtraConstraints() const;
    // This matrix's own block, created on first use.
    KrxLinearConstraints* GetConstraintSolver();
    KrxCombinedMatrix* GetDampedCopy() const { return m_damped; }
    int GetHistoryLength() const { return static_cast<int>(m_historyParameter.size()); }

    // n doubles from `from` to `to`; the Euclidean norm of n doubles.
    static void CopyArray(double* to, const double* from, int n);
    static double Norm(const double* x, int n);

    // Formulas kept for callers that estimate a damping parameter.
    static double InterpolateParameter2(double a, double b, double c, double d);
    static double InterpolateParameter3(double a, double b, double c, double d, double e,
                                        double f);

private:
    void FreeBlocks();
    bool IsBandedBlock(int j) const { return m_blocks[j]->GetKind() == 2; }
    KrxFullMatrix& FullBlock(int j) const { return *static_cast<KrxFullMatrix*>(m_blocks[j]); }
    KrxBandedMatrix& BandedBlock(int j) const;
    // The triangular factor R_j of block j once factorised (a banded block
    // whose factorisation was refused reads as zero).
    double FactorEntry(int j, int row, int column) const;
    double FactorDiagonal(int j, int i) const;
    // y = R_j x; y += R_j^T x.
    void FactorMultiply(int j, const double* x, double* y) const;
    void FactorMultiplyTransposedAdd(int j, const double* x, double* y) const;
    // Solves R_j z = x, z into x; false on a zero pivot (its component 0).
    bool FactorSolve(int j, double* x);
    // Solves R_j^T z = x, z into x.
    void FactorSolveTransposed(int j, double* x);
    // The same two with the shared factor R.
    bool SharedFactorSolve(double* x);
    void SharedFactorSolveTransposed(double* x);
    void EnsureBlockConstraints(int j);
    // Damped copy of this factorised matrix: the rows s I are eliminated
    // into every block factor (a banded one by rotations within its band),
    // the rows they leave go with R and its own rows s I into the damped
    // shared factor; rhs receives the damped transformed right-hand side (n
    // values) from the first n values of b.
    void BuildDampedCopy(const double* b, double s, std::vector<double>& rhs);
    // Factorises the reduced shared system (rows of k values, right-hand
    // sides rhs, padded to k rows) into R; its first k transformed
    // right-hand sides go to transformed.
    void FactorShared(const std::vector<double>& rows, std::vector<double>& rhs,
                      double* transformed);
    // Squared length of the projection of w onto the rows the damped copy's
    // last constrained solve held (its equalities and active inequalities).
    double HeldRowProjection(const std::vector<double>& w) const;
    // The damped copy := this factorised matrix, and the undamped solution
    // of the transformed right-hand side b with it into x.
    bool SolveUndamped(const double* b, double* x);
    int FindHistoryIndex(double delta) const;
    void InsertHistory(int position, double p, double f, double d);

    int m_rows = 0;
    int m_columns = 0;
    int m_shared = 0;
    int m_blockCount = 0;
    std::vector<int> m_rowOffsets;
    std::vector<int> m_columnOffsets;
    std::vector<KrxMatrix*> m_blocks;
    KrxFullMatrix m_extra;
    KrxFullMatrix m_sharedFactor;
    bool m_extraPresent = false;
    std::vector<std::vector<int>> m_rowLists;
    std::vector<std::vector<int>> m_rowKinds;
    std::vector<int> m_extraRowList;
    std::vector<int> m_extraRowKinds;
    std::vector<int> m_columnShifts;
    int m_capacity = 0;
    int m_state = 1;
    // 0, or 100 + j for the first banded block whose factorisation was
    // refused by the last FactorizeBlocks.
    int m_factorCode = 0;
    std::vector<KrxFullMatrix*> m_coupling;
    std::vector<unsigned char> m_blockSet;
    std::vector<unsigned char> m_couplingSet;
    std::vector<unsigned char> m_hasRowList;  // capacity + 1 entries, the last for S
    std::vector<double> m_historyParameter;
    std::vector<double> m_historyStep;
    std::vector<double> m_historyDerivative;
    double m_exponent = 0.0;
    double m_gradientNorm = 0.0;
    double m_norm = 0.0;
    mutable std::vector<double> m_scratch;
    bool m_finalized = false;
    KrxCombinedMatrix* m_damped = nullptr;
    // The damped copy holds this factorisation undamped (as FactorAndSolve
    // leaves it), which the first step search of a factorisation starts from.
    bool m_dampedIsUndamped = false;
    KrxLinearConstraints* m_solver = nullptr;
    std::vector<KrxLinearConstraints*> m_blockConstraints;
    KrxLinearConstraints* m_extraConstraints = nullptr;
};
