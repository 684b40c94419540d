// Sparse matrix kind of the matrix family: each row stores only its entries,
// values with their column indices in strictly ascending column order, in
// arrays of its own. Large, mostly empty least-squares systems of the
// smoothing and continuity code are filled row by row and solved iteratively
// (LSQR, or conjugate gradients on the normal equations), with damping, row
// weights, column scaling and a selection of the variables. It never
// factorises.
//
// Direct filling: SetRowCount, SetColumnCount, then per row SetRowSize and
// writes into GetRowValues(row) / GetRowColumns(row), columns strictly
// ascending and below the column count.
//
// Solves set up a selection and scaling state for their duration and close it
// before they return, keeping a saved copy that RestoreSelection reopens.
// Inside an open solve, vectors are compact: active rows in order, active
// variables numbered 1, 2, ... in ascending column order.
#pragma once

#include <vector>

#include "kernel/linalg/KrxMatrix.h"
#include "kernel/linalg/KrxNDVector.h"

class KrxBlockReduction;
class KrxFullMatrix;

class KrxSparseMatrix : public KrxMatrix {
public:
    KrxSparseMatrix();
    // rows x columns (negative as 0); with rowCapacity > 0 every row gets
    // arrays of that length (no entries yet).
    KrxSparseMatrix(int rows, int columns, int rowCapacity);
    explicit KrxSparseMatrix(const KrxMatrix& other);
    KrxSparseMatrix(const KrxSparseMatrix& other);
    ~KrxSparseMatrix() override;

    KrxSparseMatrix& operator=(const KrxMatrix& other);
    KrxSparseMatrix& operator=(const KrxSparseMatrix& other);

    // ---- Interface of the matrix family ----
    // The sparse kind makes no enlarged copies: null.
    KrxMatrix* CloneWithExtraRows(int n) const override;
    KrxMatrix* Clone() const override;
    // Setting exactly 0 removes the entry. False (nothing changed) for an
    // index outside the matrix.
    bool Set(int row, int column, double value) override;
    // 0 where nothing is stored or the index lies outside the matrix.
    double Get(int row, int column) const override;
    int GetRowCount() const override { return m_rows; }
    int GetColumnCount() const override { return m_columns; }
    // Frobenius norm; sqrt(columns) while column scaling is in effect.
    double ComputeNorm() override;
    void Multiply(const double* x, double* y) const override;
    // The argument must hold max(rows, columns) values.
    void MultiplyInPlace(double* x) override;
    void MultiplyAdd(const double* x, double* y) const override;
    void MultiplyTransposed(const double* x, double* y) const override;
    void MultiplyTransposedInPlace(double* x) override;
    void MultiplyTransposedAdd(const double* x, double* y) const override;
    // Least squares by LSQR with column scaling, tolerance 1e-8, condition
    // limit 1e8, at most `columns` iterations; answers the LSQR code 1-4.
    int Solve(const double* b, double* x) override;
    // As Solve; the argument holds max(rows, columns) values.
    int SolveInPlace(double* bx) override;
    // No factorisation in this kind: 0, nothing done.
    int FactorAndSolve(double* b, double* x) override;
    int ComputeLevenbergMarquardtStep(const double* qtb, double* x, double* stepNorm,
                                      double delta, double* lmParameter,
                                      double relativeAccuracy) override;
    // Both forms leave their argument untouched in this kind.
    void GetColumnNorms(double* norms) const override;
    void GetColumnNorms(KrxNDVector& norms) const override;
    using KrxMatrix::DivideColumns;
    void DivideColumns(const KrxNDVector& d) override;
    int GetKind() const override { return 3; }
    void Print(const char* label, int firstRow, int lastRow, int firstColumn,
               int lastColumn) const override;
    virtual void ReservedHook() {}

    // ---- Sizing and direct filling ----
    // rows := max(n, 0); growing past the row slots adds empty rows, shrinking
    // keeps the storage of the rows beyond the count.
    void SetRowCount(int n);
    // columns := max(n, 0); the column capacity is only ever raised.
    int SetColumnCount(int n);
    // Makes room for n entries in the row (exact size; with keep and existing
    // arrays the entries are copied over) and sets its entry count to n.
    // Nothing happens for a row outside the matrix.
    void SetRowSize(int row, int n, bool keep);
    double* GetRowValues(int row) { return m_rowValues[row]; }
    const double* GetRowValues(int row) const { return m_rowValues[row]; }
    int* GetRowColumns(int row) { return m_rowColumns[row]; }
    const int* GetRowColumns(int row) const { return m_rowColumns[row]; }
    int GetRowEntryCount(int row) const { return m_rowCounts[row]; }
    int GetRowCapacity(int row) const { return m_rowCapacities[row]; }
    int GetRowSlotCount() const { return static_cast<int>(m_rowCounts.size()); }
    int GetColumnCapacity() const { return m_columnCapacity; }

    // out[i] = sum of squares of row i for first <= i <= last (last < first:
    // to the last row); out is indexed by row number.
    void GetRowSquaredNorms(double* out, int first, int last) const;
    // sqrt(sum_i w_i^2 sum_j a_ij^2); sqrt(columns) while scaling is in effect.
    double ComputeWeightedNorm(const double* rowWeights) const;

    // ---- Least squares by LSQR ----
    // Improves x in the variables whose flag is non-zero; the flags are
    // rewritten to the compact numbering. 0 when no variable is active (x
    // unchanged), else the LSQR code.
    int SolveSelected(const double* b, int* columnFlags, double* x, const double* rowWeights,
                      double damping, bool scaleColumns, double tolerance,
                      double conditionLimit, int iterationLimit);
    // b may be null when u already holds the right-hand side (see
    // SolveInPlace). LSQR code 1-4.
    int SolveLeastSquares(const double* b, double* x, bool useStart, const double* rowWeights,
                          double damping, bool scaleColumns, double tolerance,
                          double conditionLimit, int iterationLimit);
    // LSQR on the compact system m x n; u holds the right-hand side; x
    // accumulates. Codes: 1 residual small (or right-hand side negligible),
    // 2 least-squares solution to the tolerance, 3 condition limit passed,
    // 4 iteration limit.
    int RunLSQR(int m, int n, double* x, const double* rowWeights, double damping,
                double tolerance, double conditionLimit, int iterationLimit);
    // out = A^ y (mode 0), out += A^ y (mode > 0), out -= A^ y (mode < 0),
    // with A^ = W A D^-1 over the active rows and columns.
    void ApplyOperator(const double* y, double* out, const double* rowWeights, int mode) const;
    // out = A^T u, or out += A^T u.
    void ApplyTransposedOperator(const double* u, double* out, const double* rowWeights,
                                 bool accumulate) const;
    void ComputeColumnScaling(const double* rowWeights);
    // 0 no active variable, 1 a proper subset, 2 all variables.
    int AnalyseSelection(int* rowFlags, int* activeRows, int* columnFlags, int* activeColumns);
    void ExpandSolution(const double* compact, double* full);
    void CompressVector(const double* full, double* compact);
    void SaveSelection();
    void RestoreSelection();
    int ClearSelection();
    int IsRowActive(int row) const;

    // When set (off after construction), a selected solve (SolveSelected)
    // first copies the entries of its active rows and columns, in the compact
    // numbering, into two contiguous arrays, one by rows and one by columns,
    // and runs the products of its iterations on them: each product forms
    // the same sums in the same order, so the results are the same bit for
    // bit (but for the sign of a zero: entries stored as exactly 0 are left
    // out), while the product with the transpose gathers by column instead of
    // scattering by row and neither product steps over inactive columns. The
    // copies cost about twice the memory of the active entries; they are
    // kept for the next solve (only grown) and used only while a solve runs.
    void SetPackedSolves(bool packed) { m_packedSolves = packed; }
    bool IsPackedSolves() const { return m_packedSolves; }

    // ---- Conjugate gradients on the normal equations ----
    // Codes: 0 breakdown (or no active variable), 1 converged to tolerance,
    // 2 iteration limit, 3 loose tolerance met after the minimum iterations.
    int RunConjugateGradients(const double* rhs, double* x, bool useStart,
                              const double* rowWeights, double damping, int iterationLimit,
                              double tolerance, int minimumIterations, double looseTolerance,
                              bool normalSide);
    void ApplyNormalOperator(const double* x, double* out, const double* rowWeights,
                             double damping);
    int SolveSelectedCG(const double* b, int* columnFlags, double* x, const double* rowWeights,
                        double damping, bool scaleColumns, int iterationLimit,
                        double tolerance, int minimumIterations, double looseTolerance);
    int SolveLeastSquaresCG(const double* b, double* x, bool useStart, const double* rowWeights,
                            double damping, bool scaleColumns, int iterationLimit,
                            double tolerance, int minimumIterations, double looseTolerance);
    int SolveNormalStep(const double* g, double damping, double* slope,
                        const double* rowWeights, int iterationLimit, double tolerance,
                        int minimumIterations, double looseTolerance);

    // ---- Conversions ----
    // This matrix becomes a sparse copy of other (full, banded, sparse; a
    // plain band by its stored values, wrapped columns of a closed band
    // included and columns outside a plain band dropped). The diagonal and
    // combined kinds give only their dimensions, every row empty. True.
    bool Assign(const KrxMatrix& other);
    // Rows first..last, columns first..last (negative last: the last one),
    // row-major into out, zeros where nothing is stored.
    void ExtractBlock(double* out, int firstRow, int lastRow, int firstColumn,
                      int lastColumn) const;
    // Band start per row (negative: the band wraps past the last column) and
    // the band width covering every entry.
    void ComputeBandProfile(int* rowStarts, int* bandWidth) const;
    // this := this * T for the block-diagonal T of the groups: group j turns
    // the r_j old columns from firstColumns[j] (only the first may be
    // negative, wrapping from the end) into c_j new ones by groups[j]
    // (r_j x c_j). The column count drops by sum (r_j - c_j).
    void ApplyConstraintElimination(int groupCount, const KrxFullMatrix* groups,
                                    const int* firstColumns);
    // The same with the groups of a block reduction (its blocks and offsets).
    void ApplyConstraintElimination(const KrxBlockReduction& e);

    // ---- Selection state (read access) ----
    int GetActiveRowCount() const { return m_activeRows; }
    int GetActiveColumnCount() const { return m_activeColumns; }
    bool IsSolveOpen() const { return m_solveOpen != 0; }
    bool IsColumnScaling() const { return m_columnScaling != 0; }
    // Column norms d_k of the last scaling, compact order.
    const double* GetColumnScaleNorms() const { return m_norms.data(); }
    // The right-hand-side work vector u (rows long while solving).
    double* GetRightHandSideWork() { return m_u.data(); }
    // The correction of the last selected solve or normal step.
    const double* GetSolutionWork() const { return m_solution.data(); }

private:
    void FreeRows();
    void ClearState();
    void CloseSolve();
    // Rows taking part and variables taking part.
    int IncludedRowCount() const { return m_activeRows > 0 ? m_activeRows : m_rows; }
    int ActiveVariableCount() const { return m_activeColumns > 0 ? m_activeColumns : m_columns; }
    bool HasColumnSelection() const { return m_activeColumns > 0 && m_hasColumnMap; }
    bool IsRowIncluded(int row) const { return m_activeRows == 0 || m_rowFlags[row] == 1; }
    static void Grow(std::vector<double>& v, int n);
    void ResetRowArrays(int row, int capacity);
    // Appends value at column to the row unless it is exactly 0 (capacity
    // assured by the caller).
    void AppendEntry(int row, int column, double value);
    void AssignBanded(const KrxMatrix& other);
    // r := b - A x over all rows.
    void ComputeResidual(const double* b, const double* x, double* r) const;
    // Start of a selected solve: the residual at x, the selection analysed
    // (0: nothing to solve, the selection saved), the column scaling when
    // asked for, and the solve marked open. Returns the analysis' answer.
    int OpenSelectedSolve(const double* b, const double* x, double* residual, int* columnFlags,
                          const double* rowWeights, bool scaleColumns);
    // Builds the packed copies of the included rows and active columns of the
    // open solve and puts them in use.
    void PackActiveEntries();
    // The products on the packed copies (as ApplyOperator and
    // ApplyTransposedOperator, after their column scaling of the input).
    void ApplyPackedOperator(const double* z, double* out, const double* rowWeights, int mode) const;
    void ApplyPackedTransposedOperator(const double* u, double* out, const double* rowWeights) const;
    // out += the transpose times the weighted u, row by row over the stored rows.
    void ApplyScatteredTransposedProduct(const double* u, double* out, const double* rowWeights,
                                         bool selected) const;

    // Storage.
    std::vector<double*> m_rowValues;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<int> m_rowCounts;
    std::vector<int> m_rowCapacities;
    int m_columnCapacity = 0;
    std::vector<int*> m_rowColumns;
    std::vector<int> m_transformWork;

    // Solver work; kept between calls and only grown.
    mutable std::vector<double> m_u;
    std::vector<double> m_v;
    std::vector<double> m_w;
    std::vector<double> m_norms;
    std::vector<double> m_inverseNorms;
    mutable std::vector<double> m_scaledInput;
    mutable std::vector<double> m_solution;
    std::vector<double> m_normalWork;

    // Selection state.
    int m_activeRows = 0;
    int m_activeColumns = 0;
    int m_solveOpen = 0;
    int m_columnScaling = 0;
    int m_savedColumnScaling = 0;
    int m_savedActiveRows = 0;
    int m_savedActiveColumns = 0;
    std::vector<int> m_rowFlags;
    // The compact column map is copied from the caller's flags, so a restored
    // selection never reads an array the caller has since released or reused.
    std::vector<int> m_columnMap;
    bool m_hasColumnMap = false;
    bool m_hasSavedColumnMap = false;

    // Packed copies of the active entries (SetPackedSolves): by rows (row p
    // of the included rows from m_packedRowStart[p], compact columns) and by
    // columns (compact column j from m_packedColumnStart[j], included-row
    // positions ascending); the matrix row of each included row, and the
    // weighted row factors of the product with the transpose.
    bool m_packedSolves = false;
    bool m_packed = false;
    std::vector<int> m_packedRowStart;
    std::vector<int> m_packedColumns;
    std::vector<double> m_packedValues;
    std::vector<int> m_packedColumnStart;
    std::vector<int> m_packedRowsOfColumn;
    std::vector<double> m_packedValuesOfColumn;
    std::vector<int> m_packedRowIndex;
    mutable std::vector<double> m_packedFactors;
};
