// Ties groups of consecutive variables together: a linear map Z from a
// reduced vector of parameters to the full vector of variables, made of small
// dense blocks. Block k covers the run of r_k full variables starting at its
// offset and replaces them by its c_k parameters (full values of the run =
// block * parameters); every variable outside the blocks stays a parameter of
// its own. A least-squares problem A x ~ b becomes (A Z) p ~ b, and x = Z p.
// The same object is the constraint elimination of the dense solves
// (KrxFullMatrix::SolveMaskedReduced, SolveCorrectionReduced) and of the
// sparse kind (KrxSparseMatrix::ApplyConstraintElimination).
//
// Blocks are ordered by offset and do not overlap. Cyclic form: the first
// offset may be negative, the run of block 0 then covering the last -o_0
// variables followed by the first ones (closed curves); the parameters of
// block 0 then come first in the reduced vector.
#pragma once

#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"

class KrxBlockReduction {
public:
    KrxBlockReduction() = default;
    explicit KrxBlockReduction(int n);
    KrxBlockReduction(const KrxBlockReduction& other);
    KrxBlockReduction& operator=(const KrxBlockReduction& other);
    ~KrxBlockReduction() = default;

    void SetBlockCount(int n);
    void SetBlock(int k, int offset, const KrxFullMatrix& block);
    void SetOffset(int k, int offset) { m_offsets[k] = offset; }
    int GetBlockCount() const { return m_count; }
    KrxFullMatrix* GetBlock(int k) { return &m_blocks[k]; }
    const KrxFullMatrix* GetBlock(int k) const { return &m_blocks[k]; }
    int GetOffset(int k) const { return m_offsets[k]; }
    KrxFullMatrix* GetBlocks() { return m_blocks.data(); }
    int* GetOffsets() { return m_offsets.data(); }
    bool IsCyclic() const { return m_count > 0 && m_offsets[0] < 0; }
    // d = sum of (r_k - c_k): the number of variables the reduction removes.
    int GetReductionCount() const;
    void EnsureWorkCapacity(int n);

    // reduced := full Z (N values in, N - d out); N when there are no blocks.
    int ReduceRow(int n, const double* full, double* reduced);
    // Transforms a band row covering full columns rowStart .. rowStart +
    // rowLength - 1 (taken modulo period when it is positive). On return the
    // row holds the reduced values, rowLength their count and rowStart the
    // full column of the first parameter; the output is padded with zeros to
    // outLength values.
    void ReduceBandRow(int firstBlock, int* rowStart, int* rowLength, int outLength, int period,
                       const double* in, double* out);
    // A := A Z in place for a full matrix; nothing for other kinds.
    void ReduceMatrix(KrxMatrix& a);
    // In place: the first n values (parameters) become the N full values;
    // N < 0 means n + d. Returns N.
    int Expand(int n, double* values, int fullCount);
    int ExpandCopy(int n, const double* p, double* x, int fullCount);
    int ExpandVector(std::vector<double>& v);
    int GetReducedBandWidth(int width, int period) const;
    void TransposedBlockProduct(int k, int firstRow, int endRow, const double* v, double* out) const;

    // Column mapping used by the banded reduction: for a full column j
    // (0 <= j < n, no cyclic form), the reduced index of its first parameter,
    // the number of parameters it touches, and the block (or -1).
    void MapColumn(int j, int* base, int* count, int* block) const;

private:
    std::vector<KrxFullMatrix> m_blocks;
    std::vector<int> m_offsets;
    int m_count = 0;
    std::vector<double> m_work;
};
