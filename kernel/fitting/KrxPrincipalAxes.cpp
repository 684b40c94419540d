/*
 * Computes the mean, scatter matrix and principal axes of planar or spatial point sets. The six
 * public overloads differ only in how the points arrive; they all end in one shared routine that
 * takes packed coordinates and the dimension d. Flat lists are passed on in place, while arrays
 * are first copied row by row into a packed buffer. No state is kept between calls.
 */
#include "kernel/fitting/KrxPrincipalAxes.h"

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxDiagonalMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"

namespace {

// Mean, scatter matrix (lower triangle) and its symmetric eigen-
// decomposition for n points of dimension d (2 or 3).
bool PrincipalAxes(const double* points, int n, int d, double* mean, KrxFullMatrix& matrix,
                   double* eigenvalues) {
    // Comes before the division by n and before any output is written, so a refused set leaves
    // mean, matrix and eigenvalues as they were.
    if (n < 1 || points == nullptr) {
        return false;
    }
    for (int k = 0; k < d; ++k) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            sum += points[i * d + k];
        }
        mean[k] = sum / n;
    }
    matrix.ResetState();
    matrix.Resize(d, d, false);
    matrix.SetZero();
    // For (0,0), (2,0), (4,0) the mean is (2,0) and the entries are 4 + 0 + 4 = 8, 0 and 0.
    for (int r = 0; r < d; ++r) {
        for (int c = 0; c <= r; ++c) {
            double sum = 0.0;
            for (int i = 0; i < n; ++i) {
                sum += (points[i * d + r] - mean[r]) * (points[i * d + c] - mean[c]);
            }
            matrix.Set(r, c, sum);
        }
    }
    // Only entries with c <= r were filled, so the matrix must be marked symmetric before it is
    // decomposed.
    matrix.SetSymmetricState(true);
    KrxDiagonalMatrix values;
    // On failure the mean and matrix are already overwritten, but eigenvalues is not.
    if (matrix.ComputeSymmetricEigen(values, true) < 1) {
        return false;
    }
    for (int k = 0; k < d; ++k) {
        eigenvalues[k] = values.Get(k, k);
    }
    return true;
}

// The rows of an array with exactly d columns as packed points.
bool FromArray(const Krx2AxesArray& array, int d, std::vector<double>& out) {
    if (array.GetColumnCount() != d) {
        return false;
    }
    const int n = array.GetRowCount();
    out.resize(static_cast<size_t>(n) * d);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < d; ++k) {
            out[static_cast<size_t>(i) * d + k] = array.Get(i, k);
        }
    }
    return true;
}

}  // namespace

bool KrxPrincipalAxes2D(const double* points, int n, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues) {
    return PrincipalAxes(points, n, 2, mean, matrix, eigenvalues);
}

bool KrxPrincipalAxes2D(const std::vector<double>& points, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues) {
    // Integer division ignores an incomplete last point: 7 values give 3 points. An empty list
    // gives n = 0 and is refused.
    return PrincipalAxes(points.data(), static_cast<int>(points.size() / 2), 2, mean, matrix, eigenvalues);
}

bool KrxPrincipalAxes2D(const Krx2AxesArray& points, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues) {
    std::vector<double> packed;
    if (!FromArray(points, 2, packed)) {
        return false;
    }
    return PrincipalAxes(packed.data(), static_cast<int>(packed.size() / 2), 2, mean, matrix, eigenvalues);
}

bool KrxPrincipalAxes3D(const double* points, int n, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues) {
    return PrincipalAxes(points, n, 3, mean, matrix, eigenvalues);
}

bool KrxPrincipalAxes3D(const std::vector<double>& points, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues) {
    return PrincipalAxes(points.data(), static_cast<int>(points.size() / 3), 3, mean, matrix, eigenvalues);
}

bool KrxPrincipalAxes3D(const Krx2AxesArray& points, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues) {
    std::vector<double> packed;
    if (!FromArray(points, 3, packed)) {
        return false;
    }
    // The packed size is exactly 3 times the row count, so nothing is cut off here.
    return PrincipalAxes(packed.data(), static_cast<int>(packed.size() / 3), 3, mean, matrix, eigenvalues);
}
