/*
 * Applies a square diagonal operator that is held as one vector: products, solves and filters run
 * entry by entry over m_diagonal. The transposed products forward to the plain ones, because a
 * diagonal matrix equals its own transpose. The size is the length of the vector and can grow, on
 * request or when a write lands past the end; new entries are 1, so the added part acts as an
 * identity. The plain solves return 1, while the two combined factor-and-solve entry points do
 * nothing and return 0.
 */
#include "kernel/linalg/KrxDiagonalMatrix.h"

#include <cmath>

KrxDiagonalMatrix::KrxDiagonalMatrix(int n) : m_diagonal(n, 1.0) {}

KrxDiagonalMatrix::KrxDiagonalMatrix(const KrxNDVector& d) : m_diagonal(d) {}

KrxDiagonalMatrix::KrxDiagonalMatrix(const KrxDiagonalMatrix& other)
    : KrxMatrix(other), m_diagonal(other.m_diagonal) {}

KrxDiagonalMatrix& KrxDiagonalMatrix::operator=(const KrxDiagonalMatrix& other) {
    if (&other != this) {
        m_diagonal = other.m_diagonal;
    }
    return *this;
}

KrxDiagonalMatrix::~KrxDiagonalMatrix() = default;

// The caller owns the copy. For n <= 0 it is a plain clone, since Grow ignores such counts.
KrxMatrix* KrxDiagonalMatrix::CloneWithExtraRows(int n) const {
    KrxDiagonalMatrix* copy = new KrxDiagonalMatrix(*this);
    copy->Grow(n);
    return copy;
}

KrxMatrix* KrxDiagonalMatrix::Clone() const { return new KrxDiagonalMatrix(*this); }

bool KrxDiagonalMatrix::Set(int row, int column, double value) {
    if (row != column || row < 0) {
        return false;
    }
    if (row >= m_diagonal.GetSize()) {
        Grow(row + 1 - m_diagonal.GetSize());
    }
    m_diagonal[row] = value;
    return true;
}

// Reading past the end gives 0 and, unlike Set, never grows the matrix.
double KrxDiagonalMatrix::Get(int row, int column) const {
    if (row == column && row >= 0 && row < m_diagonal.GetSize()) {
        return m_diagonal[row];
    }
    return 0.0;
}

double KrxDiagonalMatrix::ComputeNorm() { return m_diagonal.Norm(); }

void KrxDiagonalMatrix::Multiply(const double* x, double* y) const {
    const int n = m_diagonal.GetSize();
    for (int i = 0; i < n; ++i) {
        y[i] = x[i] * m_diagonal[i];
    }
}

void KrxDiagonalMatrix::MultiplyInPlace(double* x) {
    const int n = m_diagonal.GetSize();
    for (int i = 0; i < n; ++i) {
        x[i] = m_diagonal[i] * x[i];
    }
}

void KrxDiagonalMatrix::MultiplyAdd(const double* x, double* y) const {
    const int n = m_diagonal.GetSize();
    for (int i = 0; i < n; ++i) {
        y[i] = x[i] * m_diagonal[i] + y[i];
    }
}

void KrxDiagonalMatrix::MultiplyTransposed(const double* x, double* y) const { Multiply(x, y); }
void KrxDiagonalMatrix::MultiplyTransposedInPlace(double* x) { MultiplyInPlace(x); }
void KrxDiagonalMatrix::MultiplyTransposedAdd(const double* x, double* y) const {
    MultiplyAdd(x, y);
}

// Expects non-zero diagonal entries; SolveTruncated is the variant that copes with zeros.
int KrxDiagonalMatrix::Solve(const double* b, double* x) {
    const int n = m_diagonal.GetSize();
    for (int i = 0; i < n; ++i) {
        x[i] = b[i] / m_diagonal[i];
    }
    return 1;
}

int KrxDiagonalMatrix::SolveInPlace(double* bx) {
    const int n = m_diagonal.GetSize();
    for (int i = 0; i < n; ++i) {
        bx[i] = bx[i] / m_diagonal[i];
    }
    return 1;
}

int KrxDiagonalMatrix::FactorAndSolve(double*, double*) { return 0; }

int KrxDiagonalMatrix::ComputeLevenbergMarquardtStep(const double*, double*, double*, double,
                                                     double*, double) {
    return 0;
}

void KrxDiagonalMatrix::GetColumnNorms(double*) const {}

void KrxDiagonalMatrix::GetColumnNorms(KrxNDVector& norms) const {
    norms = m_diagonal;
    for (int i = 0; i < norms.GetSize(); ++i) {
        norms[i] = std::fabs(norms[i]);
    }
}

void KrxDiagonalMatrix::DivideColumns(const KrxNDVector&) {}

void KrxDiagonalMatrix::Print(const char*, int, int, int, int) const {}

KrxNDVector KrxDiagonalMatrix::operator*(const KrxNDVector& x) const {
    return KrxMatrix::operator*(x);
}

void KrxDiagonalMatrix::Grow(int k) {
    if (k > 0) {
        const int n = m_diagonal.GetSize();
        m_diagonal.Resize(n + k, 1.0);
        for (int i = n; i < n + k; ++i) {
            m_diagonal[i] = 1.0;
        }
    }
}

KrxDiagonalMatrix KrxDiagonalMatrix::operator*(double s) const {
    return KrxDiagonalMatrix(KrxNDVector(m_diagonal, s));
}

KrxDiagonalMatrix operator*(double s, const KrxDiagonalMatrix& m) { return m * s; }

void KrxDiagonalMatrix::SolveDamped(double* x, double lambda) const {
    const int n = m_diagonal.GetSize();
    for (int i = 0; i < n; ++i) {
        const double d = m_diagonal[i];
        // With d = 2, lambda = 1 and x[i] = 5 this gives 10 / 5 = 2, against 2.5 for the plain
        // division. A non-zero lambda keeps the denominator positive when d is 0, and the result
        // is then 0.
        x[i] = d * x[i] / (d * d + lambda * lambda);
    }
}

void KrxDiagonalMatrix::PseudoInvert(double t) {
    const int n = m_diagonal.GetSize();
    for (int i = 0; i < n; ++i) {
        m_diagonal[i] = m_diagonal[i] < t ? 0.0 : 1.0 / m_diagonal[i];
    }
}

void KrxDiagonalMatrix::SolveTruncated(double* x, double t) const {
    const int n = m_diagonal.GetSize();
    for (int i = 0; i < n; ++i) {
        const double d = m_diagonal[i];
        // The bounds are strict, so an entry of magnitude exactly t is dropped, and t = 0 drops
        // just the zero entries.
        x[i] = (d > t || d < -t) ? x[i] / d : 0.0;
    }
}
