// Singular value decomposition (Golub-Reinsch: Householder bidiagonalisation,
// accumulation of the transformations, implicit-shift QR on the bidiagonal)
// and the symmetric eigen-decomposition (Householder tridiagonalisation and
// implicit QL), both sorted by decreasing value, with the solves built on
// the singular values.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "kernel/linalg/KrxDiagonalMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"

namespace {

// Factorises a dense row-major matrix in place, either as singular values with optional U and V or
// as symmetric eigenvalues with optional vectors, and builds damped, truncated and pseudo-inverse
// solves on the result. Both factorisations first reduce the matrix with reflections, then iterate
// with plane rotations, then sort, and they borrow the matrix's own work and permutation arrays.
// The solves carry the right-hand side through the left transformations, so U is never formed for
// them, and finish by multiplying with the V left in the matrix. The matrix's previous contents
// are lost in each case.
constexpr double kNegligible = 1e-30;

// Stable ordering by decreasing value: an entry only moves past a strictly
// smaller one, so equal values keep their order.
void SortDecreasing(const double* values, int* order, int n) {
    // Insertion sort on indices: the values stay where they are and only order changes. Values 2,
    // 5, 2 give order 1, 0, 2, because 5 moves past the first 2 while the last 2 stops behind it.
    for (int i = 0; i < n; ++i) {
        order[i] = i;
    }
    for (int i = 1; i < n; ++i) {
        const int item = order[i];
        int j = i;
        while (j > 0 && values[order[j - 1]] < values[item]) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = item;
    }
}

// Columns 0 ... count-1 of each row of a row-major block rearranged so that
// new column k is old column order[k].
void ReorderColumns(double* data, int rows, int stride, const int* order, int count,
                    std::vector<double>& row) {
    // A whole row is gathered in the scratch vector before it is written back, since writing
    // directly would overwrite columns that are still to be read. The caller owns the scratch so
    // that several calls can share it.
    row.resize(static_cast<size_t>(count));
    for (int r = 0; r < rows; ++r) {
        double* p = data + r * stride;
        for (int k = 0; k < count; ++k) {
            row[k] = p[order[k]];
        }
        std::copy(row.begin(), row.end(), p);
    }
}

// Plane rotation of columns p and q of a row-major block:
// (x_p, x_q) := (x_p c + x_q s, x_q c - x_p s).
void RotateColumns(double* data, int rows, int stride, int p, int q, double c, double s) {
    for (int r = 0; r < rows; ++r) {
        double* row = data + r * stride;
        // Both old values are read first, because each new one depends on both.
        const double y = row[p];
        const double z = row[q];
        row[p] = y * c + z * s;
        row[q] = z * c - y * s;
    }
}

// The same rotation on rows p and q of a block of `count` columns.
void RotateRows(double* data, int count, int p, int q, double c, double s) {
    double* rp = data + p * count;
    double* rq = data + q * count;
    for (int t = 0; t < count; ++t) {
        const double y = rp[t];
        const double z = rq[t];
        rp[t] = y * c + z * s;
        rq[t] = z * c - y * s;
    }
}

}  // namespace

// Computes A = U W V^T with n values for n columns, whatever the row count. With vOut, U replaces
// A and V goes to vOut; without it, mode 1 leaves U, mode -1 forms neither, and other modes leave
// V in the matrix. A block of count columns is replaced by U^T times itself, and it must have room
// for max(m, n) rows.
void KrxFullMatrix::ComputeSVD(KrxDiagonalMatrix& values, int mode, KrxFullMatrix* vOut,
                               double* block, int count) {
    if (m_state == 4) {
        m_rows = m_columns;
        m_state = 1;
    }
    const int m = m_rows;
    const int n = m_columns;
    KrxNDVector& wv = values.GetDiagonal();
    wv.Resize(n, 0.0);
    if (n == 0) {
        return;
    }
    double* w = wv.GetData();
    const int limit = static_cast<int>(std::sqrt(static_cast<double>(n))) + 30;
    const bool wantU = vOut != nullptr || mode == 1;
    const bool vInPlace = vOut == nullptr && mode != 1 && mode != -1;
    const bool wantV = vOut != nullptr || vInPlace;
    // V needs n full rows, so a wide matrix is enlarged first. The row count goes back to m at
    // once because the reduction must still see only the m real rows.
    if (vInPlace && m < n) {
        Resize(n, n, true);
        m_rows = m;
    }
    const bool withBlock = block != nullptr && count > 0;
    if (withBlock && m < n) {
        // Rows beyond the right-hand sides take part in the rotations.
        std::fill(block + m * count, block + n * count, 0.0);
    }
    // Taken only after the possible Resize above, so that it points at the storage the matrix ends
    // up with.
    double* a = m_values;
    double* e = EnsureWork1(std::max(m, n) + 1);  // e[i] couples w[i-1] and w[i]
    std::vector<double> temp(static_cast<size_t>(n), 0.0);
    std::vector<double> blockSums;

    // Bidiagonalisation.
    double anorm = 0.0;
    e[0] = 0.0;
    for (int i = 0; i < n; ++i) {
        double g = 0.0;
        if (i < m) {
            double s = 0.0;
            for (int k = i; k < m; ++k) {
                s += a[k * n + i] * a[k * n + i];
            }
            // A column whose squared length is not above the threshold gets no reflection and its
            // w[i] becomes 0, which keeps h away from zero in the divisions below.
            if (s > kNegligible) {
                const double f = a[i * n + i];
                // The sign of g is opposite to that of f, so f - g adds magnitudes and nothing
                // cancels. For the column (3, 4): s = 25, g = -5, h = -40 and the stored vector is
                // (8, 4). Applying it gives a dot product of 40, a factor of -1 and the new column
                // (-5, 0).
                g = f >= 0.0 ? -std::sqrt(s) : std::sqrt(s);
                const double h = f * g - s;
                a[i * n + i] = f - g;
                // The columns are independent of each other: their dot
                // products are gathered row by row (each still summed in
                // increasing row order), then the updates run along rows.
                for (int j = i + 1; j < n; ++j) {
                    temp[j] = 0.0;
                }
                for (int k = i; k < m; ++k) {
                    const double u = a[k * n + i];
                    const double* row = a + k * n;
                    for (int j = i + 1; j < n; ++j) {
                        temp[j] += u * row[j];
                    }
                }
                for (int j = i + 1; j < n; ++j) {
                    temp[j] /= h;
                }
                for (int k = i; k < m; ++k) {
                    const double u = a[k * n + i];
                    double* row = a + k * n;
                    for (int j = i + 1; j < n; ++j) {
                        row[j] += temp[j] * u;
                    }
                }
                // The right-hand sides get the same left reflection now, while its vector is still
                // in column i. This is what makes U unnecessary for a solve.
                if (withBlock) {
                    blockSums.assign(static_cast<size_t>(count), 0.0);
                    for (int k = i; k < m; ++k) {
                        const double u = a[k * n + i];
                        const double* row = block + k * count;
                        for (int t = 0; t < count; ++t) {
                            blockSums[t] += u * row[t];
                        }
                    }
                    for (int t = 0; t < count; ++t) {
                        blockSums[t] /= h;
                    }
                    for (int k = i; k < m; ++k) {
                        const double u = a[k * n + i];
                        double* row = block + k * count;
                        for (int t = 0; t < count; ++t) {
                            row[t] += blockSums[t] * u;
                        }
                    }
                }
            }
        }
        w[i] = g;
        g = 0.0;
        // The matching reflection from the right clears row i beyond the superdiagonal. Its vector
        // stays in row i right of the diagonal, where the accumulation of V reads it later.
        if (i < m && i < n - 1) {
            double* rowI = a + i * n;
            double s = 0.0;
            for (int k = i + 1; k < n; ++k) {
                s += rowI[k] * rowI[k];
            }
            if (s > kNegligible) {
                const double f = rowI[i + 1];
                g = f >= 0.0 ? -std::sqrt(s) : std::sqrt(s);
                const double h = f * g - s;
                rowI[i + 1] = f - g;
                for (int k = i + 1; k < n; ++k) {
                    temp[k] = rowI[k] / h;
                }
                for (int j = i + 1; j < m; ++j) {
                    double* rowJ = a + j * n;
                    double sum = 0.0;
                    for (int k = i + 1; k < n; ++k) {
                        sum += rowJ[k] * rowI[k];
                    }
                    for (int k = i + 1; k < n; ++k) {
                        rowJ[k] += sum * temp[k];
                    }
                }
            }
        }
        if (i + 1 < n) {
            e[i + 1] = g;
        }
        // The largest sum of a diagonal entry and its superdiagonal neighbour sets the scale
        // against which later entries are judged negligible.
        anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(i + 1 < n ? e[i + 1] : 0.0));
    }

    // Right transformations.
    double* v = nullptr;
    if (wantV) {
        if (vOut != nullptr) {
            vOut->ResetState();
            vOut->Resize(n, n, false);
            v = vOut->m_values;
        } else {
            v = a;
        }
        // V grows from the last column backwards, so at step i only the block below and right of i
        // is filled. When V shares storage with A, row i still holds its reflection vector at this
        // point, while the left vectors in column i are overwritten; that is why V in place and U
        // exclude each other.
        for (int i = n - 1; i >= 0; --i) {
            if (i < n - 1) {
                const double g = e[i + 1];
                if (g != 0.0) {
                    const double* rowI = a + i * n;
                    // This product equals the h of the reflection, since g (f - g) = f g - s. With
                    // f = 3 and g = -5 it is -5 * 8 = -40, so h needs no storage of its own.
                    const double d = g * rowI[i + 1];
                    for (int j = i + 1; j < n; ++j) {
                        v[j * n + i] = rowI[j] / d;
                    }
                    for (int j = i + 1; j < n; ++j) {
                        temp[j] = 0.0;
                    }
                    for (int k = i + 1; k < n; ++k) {
                        const double r = rowI[k];
                        const double* vk = v + k * n;
                        for (int j = i + 1; j < n; ++j) {
                            temp[j] += r * vk[j];
                        }
                    }
                    for (int k = i + 1; k < n; ++k) {
                        double* vk = v + k * n;
                        const double vki = vk[i];
                        for (int j = i + 1; j < n; ++j) {
                            vk[j] += temp[j] * vki;
                        }
                    }
                }
                for (int j = i + 1; j < n; ++j) {
                    v[i * n + j] = 0.0;
                    v[j * n + i] = 0.0;
                }
            }
            v[i * n + i] = 1.0;
        }
    }

    // Left transformations, in place of A.
    if (wantU) {
        // U is also accumulated backwards, over the reflection vectors stored in the columns of A.
        // Only min(m, n) reflections exist.
        for (int i = std::min(m, n) - 1; i >= 0; --i) {
            const double g = w[i];
            for (int j = i + 1; j < n; ++j) {
                a[i * n + j] = 0.0;
            }
            if (g != 0.0) {
                const double gi = 1.0 / g;
                for (int j = i + 1; j < n; ++j) {
                    temp[j] = 0.0;
                }
                // Row i can be left out of the dot products because its entries right of the
                // diagonal have just been set to zero.
                for (int k = i + 1; k < m; ++k) {
                    const double u = a[k * n + i];
                    const double* row = a + k * n;
                    for (int j = i + 1; j < n; ++j) {
                        temp[j] += u * row[j];
                    }
                }
                for (int j = i + 1; j < n; ++j) {
                    temp[j] = (temp[j] / a[i * n + i]) * gi;
                }
                for (int k = i; k < m; ++k) {
                    const double u = a[k * n + i];
                    double* row = a + k * n;
                    for (int j = i + 1; j < n; ++j) {
                        row[j] += temp[j] * u;
                    }
                }
                // Dividing by g and adding 1 on the diagonal turns the stored vector into the
                // finished column of U. For (8, 4) and g = -5 this gives (-1.6 + 1, -0.8) = (-0.6,
                // -0.8), which is the original column (3, 4) divided by -5.
                for (int j = i; j < m; ++j) {
                    a[j * n + i] *= gi;
                }
            } else {
                for (int j = i; j < m; ++j) {
                    a[j * n + i] = 0.0;
                }
            }
            a[i * n + i] += 1.0;
        }
    }

    // Each left rotation acts on columns of U and on rows of the block alike, which keeps the
    // block equal to U^T times the right-hand sides.
    auto rotateLeft = [&](int p, int q, double c, double s) {
        if (wantU) {
            RotateColumns(a, m, n, p, q, c, s);
        }
        if (withBlock) {
            RotateRows(block, count, p, q, c, s);
        }
    };

    // Diagonalisation of the bidiagonal form.
    for (int k = n - 1; k >= 0; --k) {
        // Values are settled from the last to the first. The sweep limit grows slowly with the
        // size: 100 columns allow 10 + 30 = 40 sweeps for each value.
        for (int sweep = 0; sweep <= limit; ++sweep) {
            int l = k;
            bool cancel = true;
            for (; l >= 0; --l) {
                // An entry is negligible when adding it to anorm changes nothing in floating
                // point, for example 1e-17 against 1. The test on l == 0 comes first, so w[l - 1]
                // below is not read out of range.
                if (l == 0 || std::fabs(e[l]) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(w[l - 1]) + anorm == anorm) {
                    break;
                }
            }
            if (cancel) {
                // w[l-1] is negligible: chase e[l] away with rotations.
                const int nm = l - 1;
                double c = 0.0;
                double s = 1.0;
                for (int i = l; i <= k; ++i) {
                    const double f = s * e[i];
                    e[i] = c * e[i];
                    if (std::fabs(f) + anorm == anorm) {
                        break;
                    }
                    const double g = w[i];
                    const double h = std::sqrt(f * f + g * g);
                    w[i] = h;
                    c = g / h;
                    s = -f / h;
                    rotateLeft(nm, i, c, s);
                }
            }
            const double z = w[k];
            // The trailing value stands alone, so it has converged. Singular values must not be
            // negative; the sign is moved into the column of V, which leaves U and the block
            // untouched.
            if (l == k) {
                if (z < 0.0) {
                    w[k] = -z;
                    if (v != nullptr) {
                        for (int j = 0; j < n; ++j) {
                            v[j * n + k] = -v[j * n + k];
                        }
                    }
                }
                break;
            }
            if (sweep == limit) {
                // Out of sweeps: the value is used as it stands.
                break;
            }
            // Shift from the trailing 2 x 2 minor.
            double x = w[l];
            double y = w[k - 1];
            double g = e[k - 1];
            double h = e[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = std::fabs(f) >= 1.0 ? std::fabs(f) * std::sqrt(1.0 / (f * f) + 1.0)
                                    : std::sqrt(f * f + 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + (f >= 0.0 ? g : -g))) - h)) / x;
            double c = 1.0;
            double s = 1.0;
            // One shifted sweep: the right rotation creates an entry below the diagonal, the left
            // rotation removes it and pushes it one place further right, until it leaves the block
            // at k. The remaining f and x become the new e[k] and w[k].
            for (int j = l; j < k; ++j) {
                const int i = j + 1;
                g = e[i];
                y = w[i];
                h = s * g;
                g = c * g;
                double r = std::sqrt(f * f + h * h);
                e[j] = r;
                c = f / r;
                s = h / r;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                if (v != nullptr) {
                    RotateColumns(v, n, n, j, i, c, s);
                }
                r = std::sqrt(f * f + h * h);
                w[j] = r;
                // If r is zero, any rotation would do, so the previous c and s are kept instead of
                // dividing by zero.
                if (r != 0.0) {
                    c = f / r;
                    s = h / r;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotateLeft(j, i, c, s);
            }
            e[l] = 0.0;
            e[k] = f;
            w[k] = x;
        }
    }

    // Decreasing order.
    int* order = EnsurePermutation(n);
    // Values, the columns of U and V and the rows of the block must all follow the same order, or
    // a value would no longer belong to its vectors.
    SortDecreasing(w, order, n);
    std::vector<double> row;
    ReorderColumns(w, 1, n, order, n, row);
    if (wantU) {
        ReorderColumns(a, m, n, order, n, row);
    }
    if (v != nullptr) {
        ReorderColumns(v, n, n, order, n, row);
    }
    if (withBlock) {
        std::vector<double> copy(block, block + n * count);
        for (int k = 0; k < n; ++k) {
            std::copy(copy.begin() + order[k] * count, copy.begin() + (order[k] + 1) * count,
                      block + k * count);
        }
    }
    // The array is the matrix's own permutation storage. The columns already stand in their final
    // places, so it is reset to the identity rather than left with the sorting order.
    for (int i = 0; i < n; ++i) {
        order[i] = i;
    }
    m_pivoted = true;
    // The matrix now holds the square V. For a tall input the rows from n on are dropped here.
    if (vInPlace) {
        m_rows = n;
    }
}

void KrxFullMatrix::ComputeSVDWithV(KrxDiagonalMatrix& values, KrxFullMatrix* v) {
    ComputeSVD(values, 1, v, nullptr, 0);
}

void KrxFullMatrix::ComputeSVDMode(KrxDiagonalMatrix& values, int mode) {
    ComputeSVD(values, mode, nullptr, nullptr, 0);
}

void KrxFullMatrix::ComputeSVDForSolve(KrxDiagonalMatrix& values, double* block, int count) {
    ComputeSVD(values, 2, nullptr, block, count);
}

// Overwrites x, which holds the right-hand side on entry and the solution on return, so it needs
// max(m, n) entries. The decomposition turns x into U^T b, the diagonal solve works on the
// separate components, and the product with V brings them back to the unknowns.
void KrxFullMatrix::SolveSVDDamped(double* x, double lambda) {
    KrxDiagonalMatrix values;
    ComputeSVDForSolve(values, x, 1);
    values.SolveDamped(x, lambda);
    MultiplyInPlace(x);
}

void KrxFullMatrix::SolveSVDTruncated(double* x, double ratio) {
    KrxDiagonalMatrix values;
    ComputeSVDForSolve(values, x, 1);
    // The values are sorted, so the first is the largest and the cut-off is relative to it. A
    // largest value of 100 with ratio 1e-6 gives a cut-off of 1e-4.
    const double largest = values.GetRowCount() > 0 ? values.GetData()[0] : 0.0;
    values.SolveTruncated(x, ratio * largest);
    MultiplyInPlace(x);
}

void KrxFullMatrix::PseudoInvertSVD(double ratio) {
    KrxDiagonalMatrix values;
    KrxFullMatrix v;
    ComputeSVDWithV(values, &v);
    const int n = m_columns;
    const double largest = n > 0 ? values.GetData()[0] : 0.0;
    // A zero cut-off (zero matrix, or ratio 0) would invert exact zeros into
    // infinities; the smallest positive cut-off drops them instead.
    values.PseudoInvert(std::max(ratio * largest, std::numeric_limits<double>::min()));
    // Column k of V is scaled by the inverted value k. After the transposition the right factor is
    // W+ V^T, the product with U in this matrix is U W+ V^T, and the last transposition yields V
    // W+ U^T, with n rows and m columns.
    for (int r = 0; r < n; ++r) {
        for (int k = 0; k < n; ++k) {
            v.m_values[r * n + k] *= values.GetData()[k];
        }
    }
    v.TransposeInPlace();
    MultiplyRight(v);
    TransposeInPlace();
}

void KrxFullMatrix::GetExtremeSingularValues(double& smallest, double& largest) {
    KrxDiagonalMatrix values;
    // Mode -1 asks for the values alone, but the reduction still overwrites the matrix. With fewer
    // rows than columns the smallest value is zero up to rounding.
    ComputeSVDMode(values, -1);
    const int n = values.GetRowCount();
    smallest = n > 0 ? values.Get(n - 1, n - 1) : 0.0;
    largest = n > 0 ? values.Get(0, 0) : 0.0;
}

// ---------------------------------------------------------------- symmetric

void KrxFullMatrix::SetSymmetricState(bool symmetric) {
    // The symmetric state keeps the lower triangle only, so what stood above the diagonal is
    // discarded. A request for a matrix that is not square ends in the plain state with its
    // entries unchanged.
    if (symmetric && m_rows == m_columns) {
        m_state = 2;
        for (int i = 0; i < m_rows; ++i) {
            for (int j = i + 1; j < m_columns; ++j) {
                m_values[i * m_columns + j] = 0.0;
            }
        }
    } else {
        m_state = 1;
    }
}

// Replaces A by the lower triangle of A^T A within the same storage. For rows (1, 2) and (3, 4)
// the result is 10 on the first row and 14, 20 on the second.
void KrxFullMatrix::FormNormalMatrix() {
    const int m = m_rows;
    const int n = m_columns;
    if (m < n) {
        Resize(n, n, true);
        m_rows = m;
    }
    double* buffer = EnsureWork2(std::max(m, 1));
    // Column i is copied out first because its results are written over it. Later columns are
    // still original when they are read, so i has to run upwards.
    for (int i = 0; i < n; ++i) {
        for (int l = 0; l < m; ++l) {
            buffer[l] = m_values[l * n + i];
        }
        for (int k = i; k < n; ++k) {
            double s = 0.0;
            for (int l = 0; l < m; ++l) {
                s += m_values[l * n + k] * buffer[l];
            }
            // Rows below m hold zeros or finished entries of earlier columns;
            // row k >= i of column i is only written here.
            m_values[k * n + i] = s;
        }
    }
    m_rows = std::max(m, n);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            m_values[i * n + j] = 0.0;
        }
    }
    if (n < m) {
        Resize(n, n, true);
    }
    m_rows = n;
    m_state = 2;
}

// Needs the symmetric state and returns 1 on success. The values come out in decreasing order;
// with vectors, column k of the matrix belongs to value k. A return of 0 means a wrong state or
// too many sweeps, and in the second case the matrix has already been overwritten.
int KrxFullMatrix::ComputeSymmetricEigen(KrxDiagonalMatrix& values, bool withVectors) {
    if (m_state != 2) {
        return 0;
    }
    const int n = m_columns;
    KrxNDVector& dv = values.GetDiagonal();
    dv.Resize(n, 0.0);
    if (n == 0) {
        m_state = 1;
        return 1;
    }
    double* d = dv.GetData();
    double* e = EnsureWork1(n);
    // The permutation array first serves as a flag for each row that got a reflection, and later
    // as the sorting order. The flags must have been used up before the sort.
    int* transformed = EnsurePermutation(n);
    m_pivoted = true;
    const int limit = static_cast<int>(std::sqrt(static_cast<double>(n))) + 30;
    double* a = m_values;
    std::vector<double> p(static_cast<size_t>(n), 0.0);

    // Tridiagonalisation of the lower triangle, last row first.
    for (int i = 0; i < n; ++i) {
        transformed[i] = 0;
    }
    for (int i = n - 1; i >= 1; --i) {
        // Saved now because the diagonal place is reused below; later steps change only the
        // leading block, so this value is final for the reduction.
        d[i] = a[i * n + i];
        double* u = a + i * n;  // row i left of the diagonal
        double s = 0.0;
        for (int k = 0; k < i; ++k) {
            s += u[k] * u[k];
        }
        if (s < kNegligible) {
            e[i - 1] = 0.0;
            continue;
        }
        // A single entry left of the diagonal is already tridiagonal, so it is taken over without
        // a reflection.
        if (i == 1) {
            e[0] = u[0];
            break;
        }
        const double f = u[i - 1];
        const double g = f >= 0.0 ? -std::sqrt(s) : std::sqrt(s);
        e[i - 1] = g;
        u[i - 1] = f - g;
        const double h = s - f * g;
        a[i * n + i] = h;
        transformed[i] = 1;
        // p = A u / h over the leading i x i block (lower storage).
        double ku = 0.0;
        for (int k = 0; k < i; ++k) {
            double sum = 0.0;
            for (int l = 0; l <= k; ++l) {
                sum += a[k * n + l] * u[l];
            }
            for (int l = k + 1; l < i; ++l) {
                sum += a[l * n + k] * u[l];
            }
            p[k] = sum / h;
            ku += p[k] * u[k];
            // u / h kept above the diagonal for the accumulation.
            a[k * n + i] = u[k] / h;
        }
        // Subtracting this share of u makes the two-sided reflection a symmetric rank-two update,
        // so updating the lower triangle is enough.
        const double kk = ku / (2.0 * h);
        for (int k = 0; k < i; ++k) {
            p[k] -= kk * u[k];
        }
        for (int k = 0; k < i; ++k) {
            for (int l = 0; l <= k; ++l) {
                a[k * n + l] -= u[k] * p[l] + p[k] * u[l];
            }
        }
    }
    d[0] = a[0];
    e[n - 1] = 0.0;
    if (n == 1) {
        // nothing was transformed
    }

    if (withVectors) {
        // The vectors are built upwards, the reverse of the reduction. Step i applies its
        // reflection to the finished leading block, with u from row i and u / h from column i, and
        // only then clears both to extend the block by one.
        for (int i = 0; i < n; ++i) {
            if (transformed[i]) {
                const double* u = a + i * n;
                for (int j = 0; j < i; ++j) {
                    double g = 0.0;
                    for (int k = 0; k < i; ++k) {
                        g += u[k] * a[k * n + j];
                    }
                    for (int k = 0; k < i; ++k) {
                        a[k * n + j] -= g * a[k * n + i];
                    }
                }
            }
            a[i * n + i] = 1.0;
            for (int j = 0; j < i; ++j) {
                a[j * n + i] = 0.0;
                a[i * n + j] = 0.0;
            }
        }
    }

    // Implicit QL with shifts on the tridiagonal form.
    for (int l = 0; l < n - 1; ++l) {
        int sweeps = 0;
        for (;;) {
            int mm = l;
            // Looks for the first coupling that is negligible beside its two diagonal neighbours.
            // Finding it at l itself means d[l] has converged; otherwise the sweep works on l to
            // mm.
            for (; mm < n - 1; ++mm) {
                const double dd = std::fabs(d[mm]) + std::fabs(d[mm + 1]);
                if (std::fabs(e[mm]) + dd == dd) {
                    break;
                }
            }
            if (mm == l) {
                break;
            }
            if (sweeps++ > limit) {
                return 0;
            }
            double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
            double r = std::sqrt(g * g + 1.0);
            g = d[mm] - d[l] + e[l] / (g + (g >= 0.0 ? r : -r));
            double s = 1.0;
            double c = 1.0;
            double pp = 0.0;
            bool early = false;
            for (int i = mm - 1; i >= l; --i) {
                const double f = s * e[i];
                const double b = c * e[i];
                r = std::sqrt(f * f + g * g);
                e[i + 1] = r;
                // A vanishing rotation splits the block early. The pending shift is taken off d[i
                // + 1], and the search for a negligible coupling starts again.
                if (r < kNegligible) {
                    d[i + 1] -= pp;
                    e[mm] = 0.0;
                    early = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d[i + 1] - pp;
                r = (d[i] - g) * s + 2.0 * c * b;
                pp = s * r;
                d[i + 1] = g + pp;
                g = c * r - b;
                if (withVectors) {
                    for (int k = 0; k < n; ++k) {
                        double* row = a + k * n;
                        const double zf = row[i + 1];
                        row[i + 1] = s * row[i] + c * zf;
                        row[i] = c * row[i] - s * zf;
                    }
                }
            }
            if (early) {
                continue;
            }
            d[l] -= pp;
            e[l] = g;
            e[mm] = 0.0;
        }
    }

    int* order = transformed;
    SortDecreasing(d, order, n);
    std::vector<double> row;
    ReorderColumns(d, 1, n, order, n, row);
    if (withVectors) {
        ReorderColumns(a, n, n, order, n, row);
    }
    for (int i = 0; i < n; ++i) {
        order[i] = i;
    }
    m_rows = n;
    m_state = 1;
    return 1;
}
