/*
 * Multiplies vectors by a symmetric matrix of which only six values are stored.
 */
#include "kernel/linalg/KrxSymmetricTensor.h"

KrxSymmetricTensor::KrxSymmetricTensor(const double* six) {
    if (six != nullptr) {
        for (int i = 0; i < 6; ++i) {
            values[i] = six[i];
        }
    }
}

void KrxSymmetricTensor::Apply(const double* x, double* y) const {
    const double* a = values;
    // The values at 1, 3 and 4 each serve two rows, as entry and mirrored entry.
    y[0] = a[0] * x[0] + a[1] * x[1] + a[3] * x[2];
    y[1] = a[1] * x[0] + a[2] * x[1] + a[4] * x[2];
    y[2] = a[3] * x[0] + a[4] * x[1] + a[5] * x[2];
}

double KrxSymmetricTensor::Bilinear(const double* x, const double* y) const {
    double ky[3];
    Apply(y, ky);
    return x[0] * ky[0] + x[1] * ky[1] + x[2] * ky[2];
}
