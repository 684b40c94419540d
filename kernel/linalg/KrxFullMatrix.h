// Dense matrix stored row by row, factorised in place by Householder
// reflections. One object keeps everything its factorisation produces: the
// reflectors and their scale factors, the pivot permutation, the numerical
// rank, the norm that every relative threshold is based on, a second matrix
// for the second stage of rank-deficient systems and the state of the last
// Levenberg-Marquardt step.
//
// States: 1 plain; 2 symmetric, held by its lower triangle; 4 factorised in
// place; 5 factorised, rank-deficient, completed by the attached matrix.
// Column form (rows >= columns): A P = Q R, R on and above the diagonal, the
// reflector vectors below it. Row form (rows < columns): P A = L Q, L on and
// below the diagonal, the reflector vectors right of it.
// Work arrays belong to the matrix and only grow.
#pragma once

#include <vector>

#include "kernel/linalg/KrxMatrix.h"

class Krx2AxesArray;
class KrxDiagonalMatrix;
class KrxBlockReduction;
class KrxLinearConstraints;

class KrxFullMatrix : public KrxMatrix {
public:
    KrxFullMatrix();
    KrxFullMatrix(int rows, int columns);
    KrxFullMatrix(int rows, int columns, const double* values);
    KrxFullMatrix(const KrxMatrix& other);
    KrxFullMatrix(const KrxFullMatrix& other);
    // Products as new matrices (state 1).
    KrxFullMatrix(const KrxFullMatrix& a, const KrxFullMatrix& b);
    KrxFullMatrix(const KrxFullMatrix& a, const KrxDiagonalMatrix& d);
    KrxFullMatrix(const KrxDiagonalMatrix& d, const KrxFullMatrix& b);
    ~KrxFullMatrix() override;

    KrxFullMatrix& operator=(const KrxMatrix& other);
    KrxFullMatrix& operator=(const KrxFullMatrix& other);
    // The assignment behind operator= and the converting constructor. False
    // for a matrix that reports the banded or sparse kind without being one:
    // this matrix is then left empty (0 x 0, state 1).
    bool Assign(const KrxMatrix& other);

    // ---- Interface ----
    KrxMatrix* CloneWithExtraRows(int n) const override;
    KrxMatrix* Clone() const override;
    bool Set(int row, int column, double value) override;
    void ResetState() override;
    double Get(int row, int column) const override { return m_values[row * m_columns + column]; }
    int GetRowCount() const override { return m_rows; }
    int GetColumnCount() const override { return m_columns; }
    void Resize(int rows, int columns, bool keep) override;
    double ComputeNorm() override;
    void Multiply(const double* x, double* y) const override;
    void MultiplyInPlace(double* x) override;
    void MultiplyAdd(const double* x, double* y) const override;
    void MultiplyTransposed(const double* x, double* y) const override;
    void MultiplyTransposedInPlace(double* x) override;
    void MultiplyTransposedAdd(const double* x, double* y) const override;
    int Solve(const double* b, double* x) override;
    int SolveInPlace(double* bx) override;
    int FactorAndSolve(double* b, double* x) override;
    int ComputeLevenbergMarquardtStep(const double* qtb, double* x, double* stepNorm,
                                      double delta, double* lmParameter,
                                      double relativeAccuracy) override;
    void GetColumnNorms(double* norms) const override;
    void GetColumnNorms(KrxNDVector& norms) const override;
    void GetRowNorms(double* norms) const override;
    void DivideColumns(const double* d) override;
    void DivideColumns(const KrxNDVector& d) override;
    void DivideRows(const double* d) override;
    bool IsRankDeficient() const override;
    bool SolveTransposedTriangular(double* x, double tolerance) override;
    int GetKind() const override { return 1; }
    void Print(const char* label, int firstRow, int lastRow, int firstColumn,
               int lastColumn) const override;
    virtual void ReservedHook() {}
    virtual void SetState(int state) { m_state = state; }

    // ---- Fields ----
    int GetState() const { return m_state; }
    int GetRank() const { return m_rank; }
    double GetNorm() const { return m_norm; }
    bool IsPivoted() const { return m_pivoted; }
    double* GetData() { return m_values; }
    const double* GetData() const { return m_values; }
    int GetValueCapacity() const { return m_capacity; }
    const double* GetScaleFactors() const { return m_scale; }
    int GetScaleFactorCount() const { return m_scaleCount; }
    const int* GetPermutation() const { return m_perm; }
    int* GetPermutation() { return m_perm; }
    int GetPermutationCapacity() const { return m_permCapacity; }
    KrxFullMatrix* GetAttachedMatrix() const { return m_attached; }
    double GetLevenbergMarquardtParameter() const { return m_lambda; }
    double GetStepNorm() const { return m_step[0]; }
    double GetStepNormDerivative() const { return m_step[1]; }
    const double* GetFirstWorkBuffer() const { return m_work1; }
    int GetFirstWorkCapacity() const { return m_work1Capacity; }

    // ---- Products, scalings and norms ----
    void MultiplyAddColumns(const double* x, double* y, int count) const;
    void MultiplySubtractColumns(const double* x, double* y, int count) const;
    void MultiplyColumnsInPlace(double* x, int count);
    void MultiplyColumnsInto(const double* b, double* c, int count) const;
    bool MultiplyRight(const KrxFullMatrix& b);
    KrxFullMatrix& operator*=(const KrxFullMatrix& b);
    bool ScaleColumns(const KrxDiagonalMatrix& d);
    KrxFullMatrix& operator*=(const KrxDiagonalMatrix& d);
    bool ScaleRows(const KrxDiagonalMatrix& d);

    // ---- Storage, transposed products, dump ----
    void SetData(int rows, int columns, const double* values);
    void SetZero();
    void SetDiagonal(double value);
    void MultiplyTransposedSubtract(const double* x, double* y) const;
    void MultiplyTransposedBlock(const double* x, double* y, int count) const;
    void MultiplyRowsTransposed(int first, int end, const double* x, double* y) const;
    void MultiplyRowsTransposedAdd(int first, int end, const double* x, double* y) const;
    void TransposeInPlace();
    void TransposeInto(KrxFullMatrix& other) const;
    // Text dump to the standard output (numbers independent of the locale).
    void Dump(const char* label, const double* extra, int extraCount) const;

    // ---- Householder factorisation ----
    void FactorQR(bool pivot);
    void FactorLQ(bool pivot);
    void ApplyQTransposed(double* block, int count) const;
    void ApplyQ(double* block, int count) const;
    void ApplyRowReflectors(double* vectors, int count, double* squaredNorms) const;
    void ApplyRowReflectorsPartial(double* vectors, int limit, int count) const;
    void ApplyRowReflectorsReverse(double* vector, bool zeroTail) const;
    void ApplyRowReflectorsReversePartial(double* vector, int limit, bool zeroTail) const;
    static void PermuteVector(double* values, int* permutation, int n, bool toPivoted);
    void ApplyPivotPermutation(double* values, bool toPivoted, int* permutation = nullptr,
                               int n = 0) const;
    void PermuteColumnsOf(KrxMatrix& other, bool toPivoted) const;
    void TrailingLeastSquares(double* rhs, double* rowsOut, int count);

    // ---- Least-squares and minimum-norm solves ----
    int SolveQR(double* b, double* nullBasis, bool admitRankDeficient, double* rhsOut);
    int SolveColumns(double* block, int count);
    int SolveColumnsInto(const double* rhs, double* x, int count);
    bool SolveUpper(double* x, double tolerance) const;
    bool SolveLower(double* x, double tolerance) const;
    bool SolveLowerTransposed(double* x, double tolerance) const;
    bool AppendRowAndSolveMinimumNorm(const double* row, double* x);

    // ---- Levenberg-Marquardt step and damping eliminations ----
    int ComputeDampedStep(double* x, double s, double* normAndDerivative);
    int EliminateDiagonalUpper(double* rhs, double s, int count);
    int EliminateDiagonalLower(double* rhs, double s, int count);
    int ComputeDampedStepRecord(const double* qtb, double* x, double* record);
    // The extra rows take part in the reflections and are updated by them.
    int EliminateDiagonalAndRows(double* rhs, double s, int count, double* extraRhs,
                                 double* extraRows);
    int EliminateDiagonalWithBlock(double* rhs, double s, double* dampingRhs, double* block,
                                   int blockColumns, double* dampingBlock);
    static void ComputeGivensRotation(double a, double b, double* c, double* s);
    // Row form: s I below the factor L is rotated away row by row; the
    // rotations are kept (first work buffer) so that later right-hand sides
    // and solves can replay them. `done` counts the rows already processed.
    bool EliminateDiagonalGivens(double* rhs, double s, int& done);
    bool ResolveWithRotations(double* x);
    bool ResolveWithOptionalRotations(double* x, bool applyRotations);
    // Row form: s I is stacked below L and eliminated by reflections from the
    // last column to the first (L_s^T L_s = L^T L + s^2 I); the reflections
    // are kept (vector heads in the second work buffer, scale factors in the
    // scale-factor array, fill-in in the attached matrix), then rhs (when
    // given) is solved with L_s. A call with s <= -1e-6 only re-applies the
    // kept reflections, with damping -s, to a further right-hand side.
    bool AugmentWithDiagonal(double s, double* rhs);

    // ---- Damped, masked and reduced solves ----
    bool SolveDampedColumns(double* block, double damping, int count);
    bool SolveMaskedAdd(double* rhs, double* x, const char* mask, int count, double damping);
    bool SolveMasked(double* block, const char* mask, int count, double damping, int iterations);
    bool SolveMaskedWithFixed(double* rhs, double* values, const char* mask, int count);
    // One right-hand side in x (room for max(rows, columns) values): the
    // masked columns are removed (rows stay), the rest reduced by the
    // elimination (its first columns shifted past the removed columns for
    // the call), solved with the listed rows held exactly when given, and
    // the solution expanded back, masked variables 0. Any of the three may
    // be null.
    bool SolveMaskedReduced(double* x, const std::vector<int>* exactRows,
                            KrxBlockReduction* elimination, const char* mask);
    // x += the reduced least-squares correction: rhs := rhs - A x, solved
    // over the parameters of the elimination (rank deficiency admitted) and
    // expanded to all columns in rhs.
    bool SolveCorrectionReduced(double* rhs, double* x, KrxBlockReduction& elimination);
    bool EliminateRowForm(const double* values, int count, double* vectors, double* sums,
                          int tail);
    bool EliminateColumnForm(const double* values, int count, double* vectors, double* sums,
                             int tail, int width, const double* block, double* blockOut);

    // ---- Row-form updates and constraint rows ----
    bool AppendRowToRowForm(const double* row);
    void AppendStoredRow(int pending, double* squaredNorms);
    void AppendStoredRows(int pending, int count, int limit, double* norms,
                          double* partialNorms);
    bool FactorConstraintRows(double* rhs, int leading, double tolerance, double regularisation,
                              double maxCorrection);
    bool CopyLowerFactorRows(const KrxFullMatrix& source, int firstRow);
    void CopyScaleFactors(const KrxFullMatrix& source);
    void CopyFirstWorkBuffer(const KrxFullMatrix& source, int count, int minimumCapacity);

    // ---- Exact rows ----
    bool SolveWithExactRows(double* b, const std::vector<int>& exactRows, int count);
    // Least-squares solution of A x = b over the unknowns whose mask byte is
    // 0; those with mask 1 keep their values. b (rows x count) and values
    // (columns x count) are interleaved: count values per row / unknown. A
    // free unknown none of whose coefficients exceeds tolerance times the
    // largest coefficient magnitude is not determined by the rows and keeps
    // its value too. False, values untouched, when the reduced solve fails;
    // the matrix itself is not changed.
    bool SolveWithFixedPoints(const double* b, double* values, const char* mask, int count, double tolerance);
    int SolveColumnsWithExactRows(const double* b, double* x, const int* mask, int count);
    void GetExtremeSingularValues(double& smallest, double& largest);

    // ---- Constrained least squares through the constraint workspace ----
    // x holds the right-hand side on entry and the solution on return.
    bool SolveWithBounds(double* x, const KrxMatrix& constraints, const Krx2AxesArray& bounds);
    // kinds: 0 equality, > 0 lower bound, < 0 upper bound; empty: equalities.
    bool SolveWithConstraintRows(double* x, const std::vector<int>& rows,
                                 const std::vector<int>& kinds);
    // Created on first call, owned by the matrix.
    KrxLinearConstraints* GetConstraintWorkspace();
    // Creates the workspace when missing and sets its option flag (its
    // least-distance solver then prints its steps); the constrained solves
    // clear the flag after each solve.
    KrxLinearConstraints* PrepareConstraintWorkspace(bool flag);
    KrxLinearConstraints* FindConstraintWorkspace() const { return m_constraints; }
    bool GetActiveConstraints(std::vector<bool>& active) const;
    bool HasConstraintSolution() const;

    // ---- Solves and products of the four-sided blend's stages ----
    // Least squares with fixed unknowns: b holds `count` values per row on
    // entry and the solution of every unknown on return (room for
    // max(rows, columns) rows), 0 for each unknown whose flag byte is
    // non-zero (null: none fixed). The fixed columns and every row left
    // without a free coefficient are dropped; mode != 0 with one column runs
    // at most `mode` iterations of the damped iterative solver (it reports
    // no failure), otherwise the direct solve, damped by `damping` when it is
    // not 0 (min |A x - b|^2 + damping^2 |x|^2). False when the matrix is not
    // plain or the direct solve fails. The matrix is left reduced and
    // factorised: reset and resize it before filling it again.
    bool SolveWithFixedUnknowns(double* b, const char* fixed, int count, double damping,
                                int mode);
    // The r x c matrix becomes its c x r least-squares inverse (minimum norm
    // when c > r); the status of the underlying QR solve (< 1: rank-deficient).
    int ReplaceByPseudoInverse();
    // y = A x on row-major blocks of `count` values per row (x: columns rows,
    // y: rows rows, overwritten).
    void MultiplyInterleaved(const double* x, double* y, int count) const;
    // y += A x on the same blocks.
    void MultiplyAddInterleaved(const double* x, double* y, int count) const;
    // p (columns rows of `count` values) becomes A p (rows rows); p has room
    // for the larger of the two.
    void MultiplyInterleavedInPlace(double* p, int count);

    // ---- Pseudo-inverses ----
    int Pseudoinverse();
    int PseudoinverseWithExactRows(const int* mask);

    // ---- Singular values and symmetric eigen-decomposition ----
    void ComputeSVD(KrxDiagonalMatrix& values, int mode, KrxFullMatrix* v, double* block,
                    int count);
    void ComputeSVDWithV(KrxDiagonalMatrix& values, KrxFullMatrix* v);
    void ComputeSVDMode(KrxDiagonalMatrix& values, int mode);
    void ComputeSVDForSolve(KrxDiagonalMatrix& values, double* block, int count);
    void SolveSVDDamped(double* x, double lambda);
    void SolveSVDTruncated(double* x, double ratio);
    void PseudoInvertSVD(double ratio);
    void SetSymmetricState(bool symmetric);
    void FormNormalMatrix();
    int ComputeSymmetricEigen(KrxDiagonalMatrix& values, bool withVectors);

private:
    void FreeAll();
    double* EnsureScale(int n);
    int* EnsurePermutation(int n);
    double* EnsureWork1(int n);
    double* EnsureWork2(int n) const;
    // Growth rule of the row updates: n + n/2 + 10 entries, keeping the
    // scale factors or values already there.
    double* GrowScale(int n);
    double* GrowWork1(int n);
    double* GrowWork2(int n);
    KrxFullMatrix& PrepareAttached(int rows, int columns);
    // The triangle R_s of [R; s I] (R the upper triangle of this column-form
    // factor) in the attached matrix, with x eliminated along and then
    // x := R_s^-1 x, no pivot test. Returns the attached matrix.
    KrxFullMatrix& SolveDampedTriangle(double* x, double s);
    // w := R^-T x with this matrix's upper triangle, no pivot test.
    void SolveTriangleTransposed(const double* x, double* w) const;
    bool ReflectDampingColumn(int c, double s, double threshold, double* extraRows,
                              int extraCount, double& v0, double& tau);
    void CopyConstraintWorkspace(const KrxLinearConstraints* source);
    void ApplyColumnReflector(int i, double* x, int stride) const;
    void ApplyRowReflectorReverse(int j, double* x, int stride, int from, int to) const;
    bool CompactMasked(double* block, const char* mask, int count);
    // Drops the masked columns from every row (rows stay).
    void RemoveMaskedColumns(const char* mask);

    int m_rows = 0;
    int m_columns = 0;
    int m_state = 1;
    int m_capacity = 0;
    int m_scaleCount = 0;
    mutable int m_permCapacity = 0;
    int m_work1Capacity = 0;
    mutable int m_work2Capacity = 0;
    int m_rank = 0;
    KrxFullMatrix* m_attached = nullptr;
    double m_norm = 0.0;
    double* m_values = nullptr;
    double* m_scale = nullptr;
    double m_lambda = 0.0;
    double m_step[2] = {0.0, 0.0};  // step norm and its derivative
    double* m_work1 = nullptr;
    mutable double* m_work2 = nullptr;
    mutable int* m_perm = nullptr;
    bool m_pivoted = false;
    KrxLinearConstraints* m_constraints = nullptr;
    // Dot products of the column-form sweeps, two rows of them (the update
    // still to be applied and the one being accumulated); kept apart from the
    // two work buffers, which carry right-hand sides through the
    // factorisation.
    std::vector<double> m_sweep;
};
