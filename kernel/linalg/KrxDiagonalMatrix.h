// Square matrix whose only non-zero entries lie on its diagonal: a cheap
// scaling or weighting operator wherever a KrxMatrix is expected, and the
// holder of singular values and eigenvalues of the dense decompositions.
// Every solve is an element-wise division; there is no factorisation state.
#pragma once

#include "kernel/linalg/KrxMatrix.h"
#include "kernel/linalg/KrxNDVector.h"

class KrxDiagonalMatrix : public KrxMatrix {
public:
    KrxDiagonalMatrix() = default;
    // The n x n identity.
    explicit KrxDiagonalMatrix(int n);
    explicit KrxDiagonalMatrix(const KrxNDVector& d);
    KrxDiagonalMatrix(const KrxDiagonalMatrix& other);
    KrxDiagonalMatrix& operator=(const KrxDiagonalMatrix& other);
    ~KrxDiagonalMatrix() override;

    KrxMatrix* CloneWithExtraRows(int n) const override;
    KrxMatrix* Clone() const override;
    bool Set(int row, int column, double value) override;
    double Get(int row, int column) const override;
    int GetRowCount() const override { return m_diagonal.GetSize(); }
    int GetColumnCount() const override { return m_diagonal.GetSize(); }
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
    using KrxMatrix::GetColumnNorms;
    // The array form leaves the array untouched in this kind.
    void GetColumnNorms(double* norms) const override;
    // Absolute values of the diagonal.
    void GetColumnNorms(KrxNDVector& norms) const override;
    using KrxMatrix::DivideColumns;
    void DivideColumns(const KrxNDVector& d) override;
    int GetKind() const override { return 4; }
    void Print(const char* label, int firstRow, int lastRow, int firstColumn,
               int lastColumn) const override;
    KrxNDVector operator*(const KrxNDVector& x) const override;

    // Appends k entries of 1.0 (nothing for k <= 0).
    virtual void Grow(int k);
    // A new matrix with every entry times s.
    virtual KrxDiagonalMatrix operator*(double s) const;

    // x[i] = d[i] x[i] / (d[i]^2 + lambda^2): the Tikhonov filter.
    void SolveDamped(double* x, double lambda) const;
    // In place: entries below t become 0, the others their reciprocals.
    void PseudoInvert(double t);
    // x[i] /= d[i] when |d[i]| > t, else x[i] = 0.
    void SolveTruncated(double* x, double t) const;

    KrxNDVector& GetDiagonal() { return m_diagonal; }
    const KrxNDVector& GetDiagonal() const { return m_diagonal; }
    double* GetData() { return m_diagonal.GetData(); }
    const double* GetData() const { return m_diagonal.GetData(); }

private:
    KrxNDVector m_diagonal;
};

KrxDiagonalMatrix operator*(double s, const KrxDiagonalMatrix& m);
