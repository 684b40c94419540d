/*
 * Puts a check in front of the block reduction, so that a matrix or vector is handed on only when
 * counts and blocks agree. The methods first test their arguments with Fits and then call the
 * inherited reduction or the matrix solver. Refusals are reported by the return value.
 */
#include "kernel/linalg/KrxSubstitutionBlocks.h"

#include <vector>

bool KrxSubstitutionBlocks::Fits(int coordinates) const {
    int next = 0;
    for (int k = 0; k < GetBlockCount(); ++k) {
        const KrxFullMatrix* block = GetBlock(k);
        const int start = GetOffset(k);
        const int r = block->GetRowCount();
        // Touching blocks are allowed, overlapping ones are not: after a block of 3 rows at 0, the
        // next may start at 3 but not at 2.
        if (start < next || r < block->GetColumnCount() || start + r > coordinates) {
            return false;
        }
        next = start + r;
    }
    return true;
}

bool KrxSubstitutionBlocks::ApplyToJacobian(KrxFullMatrix& jacobian) {
    if (jacobian.GetState() != 1 || !Fits(jacobian.GetColumnCount())) {
        return false;
    }
    ReduceMatrix(jacobian);
    return true;
}

bool KrxSubstitutionBlocks::ExpandIncrements(int reducedCount, const double* reduced, double* out, int fullCount) {
    if (reducedCount + GetReducedCount() != fullCount || !Fits(fullCount)) {
        return false;
    }
    ExpandCopy(reducedCount, reduced, out, fullCount);
    return true;
}

int KrxSubstitutionBlocks::ExpandInPlace(int reducedCount, double* values, int fullCount) {
    if (reducedCount + GetReducedCount() != fullCount || !Fits(fullCount)) {
        return -1;
    }
    return Expand(reducedCount, values, fullCount);
}

bool KrxSubstitutionBlocks::SolveReducedUpdate(KrxFullMatrix& matrix, double* b, double* x0) {
    const int n = matrix.GetColumnCount();
    if (matrix.GetState() != 1 || !Fits(n)) {
        return false;
    }
    // The solver works on a copy, so a failed solve cannot leave x0 half updated.
    std::vector<double> x(x0, x0 + n);
    if (!matrix.SolveCorrectionReduced(b, x.data(), *this)) {
        return false;
    }
    for (int j = 0; j < n; ++j) {
        x0[j] = x[j];
    }
    return true;
}
