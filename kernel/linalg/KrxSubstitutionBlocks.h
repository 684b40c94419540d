// End and joint conditions built into the variables of a least-squares
// problem: each block is a matrix T (r coordinates x c reduced parameters)
// and a start index s, meaning that the coordinates s .. s + r - 1 equal T
// times c parameters. Coordinates outside the blocks stay parameters of
// their own. A Jacobian A becomes A Z (fewer columns), a reduced solution p
// expands to the coordinates Z p.
//
// The reduction itself is KrxBlockReduction's; this class gives it the
// operations the fitting code uses and checks that the blocks fit before a
// matrix is changed.
#pragma once

#include "kernel/linalg/KrxBlockReduction.h"

class KrxSubstitutionBlocks : public KrxBlockReduction {
public:
    KrxSubstitutionBlocks() = default;

    int GetBlockStart(int k) const { return GetOffset(k); }
    void SetBlockStart(int k, int start) { SetOffset(k, start); }
    KrxFullMatrix& GetBlockMatrix(int k) { return *GetBlock(k); }
    // Number of coordinates the blocks remove: sum of r - c.
    int GetReducedCount() const { return GetReductionCount(); }

    // True when the blocks are ordered, do not overlap, lie inside
    // `coordinates` columns and each has at least as many rows as columns.
    bool Fits(int coordinates) const;
    // A := A Z for a plain full matrix. False, A unchanged, when the blocks
    // do not fit its columns or the matrix is factorised.
    bool ApplyToJacobian(KrxFullMatrix& jacobian);
    // Full increments Z p of the reduced values p (reducedCount values) into
    // out (fullCount values). False when the counts do not match the blocks.
    bool ExpandIncrements(int reducedCount, const double* reduced, double* out, int fullCount);
    // The same in place: values has room for fullCount values. Returns the
    // full count, or -1 when the counts do not match.
    int ExpandInPlace(int reducedCount, double* values, int fullCount);
    // Least-squares update of x0 through the blocks: b := b - A x0, the
    // reduced system solved (rank deficiency admitted), x0 += Z p. b needs
    // room for max(rows, columns) values. False, x0 unchanged, when the
    // matrix is not plain, the blocks do not fit or the solve fails.
    bool SolveReducedUpdate(KrxFullMatrix& matrix, double* b, double* x0);
};
