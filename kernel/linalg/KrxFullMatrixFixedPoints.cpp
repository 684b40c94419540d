// Least squares over a subset of the unknowns, the others held at their
// values (the boundary points of a control net, for instance).
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"

// Solves for the unmasked unknowns and takes the present content of values for the others; values
// holds m_columns rows of count numbers. A null mask leaves all columns open to solving. After a
// false return values is unchanged, because results are copied back once all checks have passed.
bool KrxFullMatrix::SolveWithFixedPoints(const double* b, double* values, const char* mask, int count,
                                         double tolerance) {
    if (b == nullptr || values == nullptr || count <= 0 || m_rows <= 0 || m_columns <= 0) {
        return false;
    }
    double largest = 0.0;
    for (int k = 0; k < m_rows * m_columns; ++k) {
        largest = std::max(largest, std::fabs(m_values[k]));
    }
    // A column counts as determined when one of its entries exceeds this limit. With tolerance
    // 1e-9 and a largest entry of 4, a column whose entries stay within 4e-9 is held at its value
    // like a masked one. A negative tolerance acts as 0, which still leaves out columns of zeros.
    const double limit = std::max(tolerance, 0.0) * largest;
    // The unknowns the rows determine.
    std::vector<int> free;
    for (int j = 0; j < m_columns; ++j) {
        if (mask != nullptr && mask[j] != 0) {
            continue;
        }
        bool acts = false;
        for (int i = 0; i < m_rows && !acts; ++i) {
            acts = std::fabs(m_values[i * m_columns + j]) > limit;
        }
        if (acts) {
            free.push_back(j);
        }
    }
    const int n = static_cast<int>(free.size());
    if (n == 0) {
        return true;
    }
    std::vector<char> isFree(static_cast<size_t>(m_columns), 0);
    for (int j : free) {
        isFree[static_cast<size_t>(j)] = 1;
    }
    // Reduced system: the free columns, the others moved to the right side.
    KrxFullMatrix reduced(m_rows, n);
    std::vector<double> rhs(static_cast<size_t>(m_rows) * count);
    for (int i = 0; i < m_rows; ++i) {
        const double* row = m_values + static_cast<size_t>(i) * m_columns;
        for (int c = 0; c < count; ++c) {
            rhs[static_cast<size_t>(i) * count + c] = b[static_cast<size_t>(i) * count + c];
        }
        for (int j = 0; j < m_columns; ++j) {
            // Held columns include the negligible ones. For a row 2x + 3y = 12 with y held at 2,
            // the right side becomes 6.
            if (isFree[static_cast<size_t>(j)] == 0 && row[j] != 0.0) {
                for (int c = 0; c < count; ++c) {
                    rhs[static_cast<size_t>(i) * count + c] -= row[j] * values[static_cast<size_t>(j) * count + c];
                }
            }
        }
        for (int k = 0; k < n; ++k) {
            reduced.m_values[static_cast<size_t>(i) * n + k] = row[free[static_cast<size_t>(k)]];
        }
    }
    std::vector<double> x(static_cast<size_t>(std::max(m_rows, n)) * count);
    if (reduced.SolveColumnsInto(rhs.data(), x.data(), count) == 0) {
        return false;
    }
    // A non-finite number anywhere in x, also past the first n rows, rejects the solve before
    // values is touched.
    for (double value : x) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < count; ++c) {
            values[static_cast<size_t>(free[static_cast<size_t>(k)]) * count + c] =
                x[static_cast<size_t>(k) * count + c];
        }
    }
    return true;
}
