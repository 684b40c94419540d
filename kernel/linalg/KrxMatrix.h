// Abstract base of every matrix kind of the geometry kernel. The least-squares
// solvers fill, factorise, solve and multiply through this interface so that
// the same solver code runs on dense, banded, sparse, diagonal and combined
// matrices.
//
// Conventions shared by all kinds: indices count from 0; vector arguments are
// caller-owned arrays over the rows (GetRowCount entries) or the columns
// (GetColumnCount entries); no operation checks lengths or index ranges.
// Factorisation states: 1 plain, 4 factorised, 5 factorised rank-deficient
// (full kind only). Nothing throws: results report failure.
//
// Solve, SolveInPlace, FactorAndSolve and ComputeLevenbergMarquardtStep answer
// an int: 0 is failure; the full kind also reports a rank defect as a negative
// value, which reads as success where the answer is tested as a truth value.
#pragma once

#include <memory>
#include <vector>

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxNDVector.h"

class KrxMatrix;

// Work vectors of the iterative least-squares solve, created by a matrix on
// its first iterative solve and kept until the matrix goes.
class KrxIterativeSolveWorkspace {
public:
    KrxIterativeSolveWorkspace() = default;
    KrxIterativeSolveWorkspace(const KrxIterativeSolveWorkspace&) = delete;
    KrxIterativeSolveWorkspace& operator=(const KrxIterativeSolveWorkspace&) = delete;
    ~KrxIterativeSolveWorkspace();

    // Makes u hold m entries and v, w hold n entries (exact size when they
    // grow; contents are not kept).
    void EnsureCapacity(int m, int n);

    // Damped least squares min |A x - b|^2 + damping^2 |x|^2 by Golub-Kahan
    // bidiagonalisation with plane rotations. Stop codes: 1 residual small
    // (or b negligible), 2 optimality measure below tolerance, 3 condition
    // estimate above conditionLimit, 4 iteration limit.
    int Solve(KrxMatrix& a, const double* b, double* x, double damping, int iterationLimit,
              double tolerance, double conditionLimit);

    // Records k steps of the bidiagonalisation of A started from b: k + 1
    // right vectors, alphas and betas. 1 when b is negligible, else 0.
    int Bidiagonalise(KrxMatrix& a, const double* b, int k, double tolerance);
    const Krx2AxesArray& GetRightVectors() const { return m_rightVectors; }
    const std::vector<double>& GetAlphas() const { return m_alphas; }
    const std::vector<double>& GetBetas() const { return m_betas; }

    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    int GetUCapacity() const { return m_uCapacity; }
    int GetVCapacity() const { return m_vCapacity; }

private:
    double* m_u = nullptr;
    double* m_v = nullptr;
    double* m_w = nullptr;
    int m_rows = 0;
    int m_columns = 0;
    int m_uCapacity = 0;
    int m_vCapacity = 0;
    int m_wCapacity = 0;
    Krx2AxesArray m_rightVectors;
    std::vector<double> m_alphas;
    std::vector<double> m_betas;
};

// A fresh workspace into an owning pointer.
void KrxCreateIterativeSolveWorkspace(std::unique_ptr<KrxIterativeSolveWorkspace>& out);

class KrxMatrix {
public:
    virtual ~KrxMatrix();

    virtual KrxMatrix* CloneWithExtraRows(int n) const = 0;
    virtual KrxMatrix* Clone() const = 0;
    virtual bool Set(int row, int column, double value) = 0;
    virtual void ResetState() {}
    virtual double Get(int row, int column) const = 0;
    virtual int GetRowCount() const = 0;
    virtual int GetColumnCount() const = 0;
    virtual void Resize(int /*rows*/, int /*columns*/, bool /*keep*/) {}
    virtual double ComputeNorm() = 0;
    virtual void Multiply(const double* x, double* y) const = 0;
    virtual void MultiplyInPlace(double* x) = 0;
    virtual void MultiplyAdd(const double* x, double* y) const = 0;
    virtual void MultiplyTransposed(const double* x, double* y) const = 0;
    virtual void MultiplyTransposedInPlace(double* x) = 0;
    virtual void MultiplyTransposedAdd(const double* x, double* y) const = 0;
    virtual int Solve(const double* b, double* x) = 0;
    virtual int SolveInPlace(double* bx) = 0;
    virtual int SolveIterative(const double* b, double* x, double damping, int iterationLimit,
                               double tolerance, double conditionLimit);
    virtual int FactorAndSolve(double* b, double* x) = 0;
    virtual int ComputeLevenbergMarquardtStep(const double* qtb, double* x, double* stepNorm,
                                              double delta, double* lmParameter,
                                              double relativeAccuracy) = 0;
    virtual void GetColumnNorms(double* norms) const = 0;
    virtual void GetColumnNorms(KrxNDVector& norms) const = 0;
    virtual void GetRowNorms(double* /*norms*/) const {}
    virtual void DivideColumns(const double* /*d*/) {}
    virtual void DivideColumns(const KrxNDVector& d) = 0;
    virtual void DivideRows(const double* /*d*/) {}
    virtual bool IsRankDeficient() const { return false; }
    virtual bool SolveTransposedTriangular(double* /*x*/, double /*tolerance*/) { return true; }
    virtual int GetKind() const = 0;
    virtual void Print(const char* label, int firstRow, int lastRow, int firstColumn,
                       int lastColumn) const = 0;
    virtual KrxNDVector operator*(const KrxNDVector& x) const;

    // The workspace of the iterative solve; null until the first one.
    KrxIterativeSolveWorkspace* GetIterativeWorkspace() const { return m_iterative.get(); }

protected:
    KrxMatrix() = default;
    // Copies of a kind start without a workspace: it is never copied.
    KrxMatrix(const KrxMatrix&) {}
    KrxMatrix& operator=(const KrxMatrix&) { return *this; }

private:
    std::unique_ptr<KrxIterativeSolveWorkspace> m_iterative;
};

// x^T A for a vector over the rows: one entry per column.
KrxNDVector operator*(const KrxNDVector& x, const KrxMatrix& a);
