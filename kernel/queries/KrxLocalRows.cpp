/*
 * Supplies small numeric building blocks for local work around a point: rows of Taylor monomials
 * in u and v, an orthonormal frame about a direction, and finite-difference weights for uneven
 * spacing. The row fillers share one routine and differ in their total degree. The functions keep
 * no state, and results go into storage provided by the caller. Collapsed spacings are answered
 * with substitute weights instead of a division by zero.
 */
#include "kernel/queries/KrxLocalRows.h"

#include <cmath>

#include "kernel/linalg/KrxMatrix.h"

namespace {

void FillTaylorRows(const double* uv, int n, KrxMatrix* matrix, int degree) {
    if (matrix == nullptr) {
        return;
    }
    // Column counts are (degree + 1)(degree + 2) / 2, and the table limits degree to 0 through 4.
    static const int kColumns[5] = {1, 3, 6, 10, 15};
    const int columns = kColumns[degree];
    // A negative count is treated as no rows.
    n = n > 0 ? n : 0;
    matrix->Resize(n, columns, false);
    matrix->ResetState();
    for (int k = 0; k < n; ++k) {
        const double u = uv[2 * k];
        const double v = uv[2 * k + 1];
        int c = 0;
        // The monomials u^i v^j / (i! j!) by total degree, u's power falling.
        for (int d = 0; d <= degree; ++d) {
            // Degree 2 gives the columns 1, u, v, u^2/2, uv, v^2/2; for u = 2 and v = 3 the row is
            // 1, 2, 3, 2, 6, 4.5.
            for (int j = 0; j <= d; ++j) {
                const int i = d - j;
                double value = 1.0;
                double factorial = 1.0;
                for (int p = 1; p <= i; ++p) {
                    value *= u;
                    factorial *= p;
                }
                for (int p = 1; p <= j; ++p) {
                    value *= v;
                    factorial *= p;
                }
                matrix->Set(k, c++, value / factorial);
            }
        }
    }
}

// out must not overlap a or b, since their components are still read after the first write.
void Cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Divides without a test, so the vector must not be zero.
void Normalise(double* a) {
    const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    a[0] /= l;
    a[1] /= l;
    a[2] /= l;
}

}  // namespace

void FillQuadraticTaylorRows(const double* uv, int n, KrxMatrix* matrix) { FillTaylorRows(uv, n, matrix, 2); }

void FillCubicTaylorRows(const double* uv, int n, KrxMatrix* matrix) { FillTaylorRows(uv, n, matrix, 3); }

void FillQuarticTaylorRows(const double* uv, int n, KrxMatrix* matrix) { FillTaylorRows(uv, n, matrix, 4); }

// Normalises d in place and returns 1, with e1 x e2 = d. For d = (0, 0, 2), e1 is (-1, 1, 0) /
// sqrt(2) and e2 is (-1, -1, 0) / sqrt(2).
double MakeOrthonormalFrame(double* d, double* e1, double* e2) {
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Zero, NaN and infinite lengths return 0 before anything is written.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return 0.0;
    }
    d[0] /= length;
    d[1] /= length;
    d[2] /= length;
    double h[3] = {1.0, 1.0, 0.0};
    if (std::fabs(d[0]) > 0.577) {
        h[0] = 0.0;
        h[1] = 1.0;
        h[2] = 1.0;
    } else if (std::fabs(d[1]) > 0.577) {
        h[0] = 1.0;
        h[1] = 0.0;
        h[2] = 1.0;
    }
    // h is never parallel to a unit d: one of d's components exceeds 0.577
    // in magnitude, and h has a zero exactly there.
    Cross(d, h, e1);
    Normalise(e1);
    Cross(d, e1, e2);
    Normalise(e2);
    return 1.0;
}

// Weights for the second derivative from three samples spaced a and b apart. For a = 1 and b = 2
// they are 2/3, -1, 1/3; applied to x^2 at 0, 1, 3 they give 2.
void SecondDifferenceWeights(double a, double b, double* weights) {
    const double s = a + b;
    const double abs = a * b * s;
    if (abs > 1e-12) {
        const double f = 2.0 / abs;
        weights[0] = f * b;
        weights[1] = -f * s;
        weights[2] = f * a;
        return;
    }
    // For collapsed spacing both gaps are taken as s / 2, so a = 0 and b = 1 give 4, -8, 4. If s
    // vanishes too, a tiny factor all but switches the term off.
    const double f = s * s > 1e-16 ? 4.0 / (s * s) : 1e-12;
    weights[0] = f;
    weights[1] = -2.0 * f;
    weights[2] = f;
}

void ThirdDifferenceWeights(double a, double b, double c, double* weights) {
    // The weights are the slope between the two neighbouring second differences, whose centres are
    // d / 4 apart. Unit spacing gives -1, 3, -3, 1.
    const double d = a + 2.0 * b + c;
    const double e1 = (a + b) * a * d;
    const double e2 = (a + b) * b * (b + c);
    const double e3 = d * c * (b + c);
    // The substitutes keep the 1 : 2 : 1 ratio that f1, f2 and f3 have at even spacing. Each
    // factor enters the weights once with either sign, so constant data still cancels.
    const double f1 = e1 < 1e-20 ? 8e20 : 8.0 / e1;
    const double f2 = e2 < 1e-20 ? 1.6e21 : 8.0 / e2;
    const double f3 = e3 < 1e-20 ? 8e20 : 8.0 / e3;
    weights[0] = -f1;
    weights[1] = f1 + f2;
    weights[2] = -f2 - f3;
    weights[3] = f3;
}
