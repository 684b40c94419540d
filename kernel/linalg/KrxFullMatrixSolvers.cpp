// The dense solves and interleaved products that the four-sided blend's
// least-squares stages call, expressed through the matrix's masked solve,
// its pseudo-inverse and its column-block products.
#include <algorithm>

#include "kernel/linalg/KrxFullMatrix.h"

bool KrxFullMatrix::SolveWithFixedUnknowns(double* b, const char* fixed, int count,
                                           double damping, int mode) {
    return SolveMasked(b, fixed, count, damping, mode);
}

int KrxFullMatrix::ReplaceByPseudoInverse() { return Pseudoinverse(); }

void KrxFullMatrix::MultiplyInterleaved(const double* x, double* y, int count) const {
    MultiplyColumnsInto(x, y, count);
}

void KrxFullMatrix::MultiplyAddInterleaved(const double* x, double* y, int count) const {
    // The column-block product of the plain matrix; a factorised matrix
    // holds no product to form.
    if (m_state != 1) {
        return;
    }
    MultiplyAddColumns(x, y, count);
}

void KrxFullMatrix::MultiplyInterleavedInPlace(double* p, int count) {
    MultiplyColumnsInPlace(p, count);
}
