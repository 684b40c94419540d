// Combined matrix: constraint extraction, block factorisation with the shared
// factor, back substitution, damped solves and the Levenberg-Marquardt
// parameter search.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxCombinedMatrix.h"

// Moves n doubles. The ranges may overlap, since memmove is used, and a zero or negative n copies
// nothing.
void KrxCombinedMatrix::CopyArray(double* to, const double* from, int n) {
    std::memmove(to, from, sizeof(double) * static_cast<size_t>(std::max(n, 0)));
}

double KrxCombinedMatrix::Norm(const double* x, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += x[i] * x[i];
    }
    return std::sqrt(s);
}

// Takes the listed rows out of every block and of S, then closes the gaps this leaves in b and the
// row offsets. For two blocks of 5 and 4 rows where block 0 gives up 2, the offsets go from 0, 5,
// 9 to 0, 3, 7: the four values of block 1 move from b + 5 to b + 3, and those of S from b + 9 to
// b + 7.
void KrxCombinedMatrix::ExtractConstraintRows(double* b) {
    const int nb = m_blockCount;
    // The loop overwrites m_rowOffsets while the later segments of b still lie at their old
    // places, so the old offsets are kept for reading.
    const std::vector<int> oldOffsets(m_rowOffsets.begin(), m_rowOffsets.begin() + nb + 1);
    int write = 0;
    for (int j = 0; j < nb; ++j) {
        EnsureBlockConstraints(j);
        KrxLinearConstraints* c = m_blockConstraints[j];
        double* bj = b + oldOffsets[j];
        const std::vector<int>& list = m_rowLists[j];
        const int count = static_cast<int>(list.size());
        int rows;
        if (IsBandedBlock(j)) {
            KrxBandedMatrix& band = BandedBlock(j);
            // The flag is read before the extraction and set again after it, so a cyclic band is
            // still cyclic when it is factorised.
            const bool cyclic = band.IsCyclic();
            c->ExtractRowsFromBanded(band, bj, count, count > 0 ? list.data() : nullptr,
                                     count > 0 ? m_rowKinds[j].data() : nullptr);
            if (cyclic) {
                band.SetCyclic(true);
            }
            rows = band.GetRowCount();
        } else {
            KrxFullMatrix& a = FullBlock(j);
            c->ExtractRowsFromFull(a, bj, count, count > 0 ? list.data() : nullptr,
                                   count > 0 ? m_rowKinds[j].data() : nullptr);
            rows = a.GetRowCount();
        }
        // The same row list is applied to the coupling block, so that row r of the block, of its
        // coupling and of its right-hand side remain one equation.
        if (count > 0 && m_shared > 0) {
            c->ExtractCouplingRows(*m_coupling[j], list.data());
        }
        if (write != oldOffsets[j]) {
            std::memmove(b + write, bj, sizeof(double) * rows);
        }
        m_rowOffsets[j] = write;
        write += rows;
    }
    // The entry past the last block is where the rows of S start, and FactorizeBlocks reads their
    // right-hand sides from there.
    m_rowOffsets[nb] = write;
    int extraRows = 0;
    if (m_extraPresent && m_shared > 0) {
        if (m_extraConstraints == nullptr) {
            m_extraConstraints = new KrxLinearConstraints();
        }
        double* bs = b + oldOffsets[nb];
        if (!m_extraRowList.empty()) {
            m_extraConstraints->ExtractRowsFromFull(m_extra, bs,
                                                    static_cast<int>(m_extraRowList.size()),
                                                    m_extraRowList.data(), m_extraRowKinds.data());
        } else {
            m_extraConstraints->ExtractRowsFromFull(m_extra, bs, 0, nullptr, nullptr);
        }
        extraRows = m_extra.GetRowCount();
        if (write != oldOffsets[nb]) {
            std::memmove(b + write, bs, sizeof(double) * extraRows);
        }
    }
    m_rows = write + extraRows;
}

// Reduces each block to its triangle, collects what is left for the shared columns and factorises
// that too. On return the first m_columns values of b are the transformed right-hand side, block
// parts first and the shared part last. With k = 2, blocks of 5 x 3 and 4 x 3 and one row in S,
// the shared system has 2 + 1 + 1 = 4 rows of 2 values.
int KrxCombinedMatrix::FactorizeBlocks(double* b) {
    const int nb = m_blockCount;
    const int k = m_shared;
    m_factorCode = 0;
    // Results are laid out by column offset but b is read by row offset, so they are gathered
    // apart. With row offsets 0, 2 and column offsets 0, 3, writing the first block's three
    // results straight into b would destroy the first value of the second block.
    std::vector<double> packed(static_cast<size_t>(m_columns), 0.0);
    std::vector<double> reducedRows;
    std::vector<double> reducedRhs;
    std::vector<double> segment;
    if (k > 0) {
        // Every row below a block's triangle, and S's rows.
        size_t count = m_extraPresent ? static_cast<size_t>(m_extra.GetRowCount()) : 0;
        for (int j = 0; j < nb; ++j) {
            const int mj = m_rowOffsets[j + 1] - m_rowOffsets[j];
            count += static_cast<size_t>(std::max(mj - m_blocks[j]->GetColumnCount(), 0));
        }
        reducedRows.reserve(count * static_cast<size_t>(k));
        reducedRhs.reserve(std::max(count, static_cast<size_t>(k)));
    }
    for (int j = 0; j < nb; ++j) {
        const int mj = m_rowOffsets[j + 1] - m_rowOffsets[j];
        const int nj = m_blocks[j]->GetColumnCount();
        // A block with fewer rows than columns gets its right-hand side padded with zeros to n_j
        // values, so that n_j results can be copied out below.
        const int rows = std::max(mj, nj);
        segment.assign(static_cast<size_t>(rows), 0.0);
        std::copy(b + m_rowOffsets[j], b + m_rowOffsets[j] + mj, segment.begin());
        if (IsBandedBlock(j)) {
            // The band's own reduction, the coupling block as k further
            // right-hand sides; rows below n_j of both stay as residual rows.
            KrxBandedMatrix& band = BandedBlock(j);
            band.SetBorders(0, 0);
            // The row count is tested first, so the band is not asked to factorise when it has
            // fewer rows than columns.
            const bool ok = mj >= nj &&
                            band.Factorize(segment.data(), 1, 0, 1,
                                           k > 0 ? m_coupling[j]->GetData() : nullptr, k, false,
                                           nullptr, 0);
            // Only the first refused block is recorded: if blocks 2 and 5 are refused the code is
            // 102. The loop still handles the remaining blocks, and the refused one keeps the
            // zeros already in packed and sends no rows to the shared system.
            if (!ok) {
                // Refused (fewer rows than columns left, or a layout the band
                // cannot reduce): its unknowns stay undetermined and every
                // later solve fails.
                if (m_factorCode == 0) {
                    m_factorCode = 100 + j;
                }
                std::fill(segment.begin(), segment.end(), 0.0);
                if (k > 0) {
                    m_coupling[j]->Resize(nj, k, false);
                    m_coupling[j]->SetZero();
                }
                continue;
            }
        } else {
            KrxFullMatrix& a = FullBlock(j);
            if (mj < nj) {
                // Constraint rows took too many rows: zero rows keep the factor
                // square, and its zero pivots then report the defect.
                a.Resize(nj, nj, true);
                if (k > 0) {
                    m_coupling[j]->Resize(nj, k, true);
                }
            }
            a.FactorQR(false);
            a.ApplyQTransposed(segment.data(), 1);
            // The coupling block must undergo the same orthogonal transformation as the right-hand
            // side. Otherwise its rows would no longer belong to the rows of the triangle.
            if (k > 0) {
                a.ApplyQTransposed(m_coupling[j]->GetData(), k);
            }
        }
        if (k > 0) {
            const double* cv = m_coupling[j]->GetData();
            // After the reduction, rows n_j and below have zeros in the block's own columns, so
            // they are equations in the shared unknowns alone and go to the shared system.
            for (int r = nj; r < rows; ++r) {
                reducedRows.insert(reducedRows.end(), cv + static_cast<size_t>(r) * k,
                                   cv + static_cast<size_t>(r + 1) * k);
                reducedRhs.push_back(segment[r]);
            }
        }
        std::copy(segment.begin(), segment.begin() + nj, packed.begin() + m_columnOffsets[j]);
    }
    if (k > 0) {
        if (m_extraPresent) {
            const int rs = m_extra.GetRowCount();
            const double* sv = m_extra.GetData();
            reducedRows.insert(reducedRows.end(), sv, sv + static_cast<size_t>(rs) * k);
            reducedRhs.insert(reducedRhs.end(), b + m_rowOffsets[nb], b + m_rowOffsets[nb] + rs);
        }
        FactorShared(reducedRows, reducedRhs, packed.data() + m_columnOffsets[nb]);
        // The couplings are cut to n_j rows only now, after their lower rows have been copied. The
        // solves read just these first n_j rows.
        for (int j = 0; j < nb; ++j) {
            m_coupling[j]->Resize(m_blocks[j]->GetColumnCount(), k, true);
        }
    }
    std::copy(packed.begin(), packed.end(), b);
    // The factorised matrix is square, so each block's rows now start where its columns do. The
    // solves index the right-hand side by column offset from here on.
    for (int j = 0; j <= nb; ++j) {
        m_rowOffsets[j] = m_columnOffsets[j];
    }
    m_rows = m_columns;
    // State 4 marks the factorised matrix. The damped solves need it, while SolveInPlace,
    // SolveDampedInPlace and FactorAndSolve ask for state 1 and so refuse a second factorisation
    // of the same data.
    m_state = 4;
    return m_factorCode;
}

// The row count is taken from rhs, and rows must hold k values for each. A system with fewer than
// k rows is filled up with zero rows: one row for k = 3 becomes a 3 x 3 matrix whose last two rows
// are zero. rhs is overwritten with its transformed values.
void KrxCombinedMatrix::FactorShared(const std::vector<double>& rows, std::vector<double>& rhs,
                                     double* transformed) {
    const int k = m_shared;
    const int count = static_cast<int>(rhs.size());
    const int total = std::max(count, k);
    // BuildDampedCopy comes here again for every parameter, so the matrix can still hold the
    // previous factor and must be reset before it is filled.
    m_sharedFactor.ResetState();
    m_sharedFactor.Resize(total, k, false);
    m_sharedFactor.SetZero();
    std::copy(rows.begin(), rows.end(), m_sharedFactor.GetData());
    rhs.resize(static_cast<size_t>(total), 0.0);
    m_sharedFactor.FactorQR(false);
    m_sharedFactor.ApplyQTransposed(rhs.data(), 1);
    std::copy(rhs.begin(), rhs.begin() + k, transformed);
}

// Turns the transformed right-hand side in x into the solution. The shared unknowns come first,
// because each block needs C_j times them subtracted before its own triangle is solved. With R_0 =
// 2, C_0 = 1, a shared solution of 3 and a block value of 7, the block unknown is (7 - 3) / 2 = 2.
// On failure x is left partly overwritten.
int KrxCombinedMatrix::BackSubstitute(double* x) {
    const int nb = m_blockCount;
    const int k = m_shared;
    if (m_factorCode != 0) {
        return m_factorCode;
    }
    double* xs = x + m_columnOffsets[nb];
    if (k > 0) {
        if (!SharedFactorSolve(xs)) {
            return 1;
        }
        for (int j = 0; j < nb; ++j) {
            const KrxFullMatrix& c = *m_coupling[j];
            double* xj = x + m_columnOffsets[j];
            const int nj = m_blocks[j]->GetColumnCount();
            const double* cv = c.GetData();
            for (int r = 0; r < nj; ++r) {
                double s = 0.0;
                for (int t = 0; t < k; ++t) {
                    s += cv[static_cast<size_t>(r) * k + t] * xs[t];
                }
                xj[r] -= s;
            }
        }
    }
    for (int j = 0; j < nb; ++j) {
        if (!FactorSolve(j, x + m_columnOffsets[j])) {
            return 100 + j;
        }
    }
    return 0;
}

// Solves with the transposed factor in the opposite order to BackSubstitute: the blocks first,
// then the shared part, which has by then lost C_j^T z_j for every block. With R_0 = 2, C_0 = 1, R
// = 4 and x = (6, 11), the block gives 3, the shared value becomes 11 - 3 = 8 and the result is
// (3, 2).
bool KrxCombinedMatrix::SolveTransposedFactor(double* x) {
    const int nb = m_blockCount;
    const int k = m_shared;
    double* xs = x + m_columnOffsets[nb];
    for (int j = 0; j < nb; ++j) {
        double* xj = x + m_columnOffsets[j];
        FactorSolveTransposed(j, xj);
        if (k > 0) {
            const int nj = m_blocks[j]->GetColumnCount();
            const double* cv = m_coupling[j]->GetData();
            for (int r = 0; r < nj; ++r) {
                for (int t = 0; t < k; ++t) {
                    xs[t] -= cv[static_cast<size_t>(r) * k + t] * xj[r];
                }
            }
        }
    }
    if (k > 0) {
        SharedFactorSolveTransposed(xs);
    }
    return true;
}

// Sums the counts over all blocks and S. Constraint blocks that do not exist yet are created on
// the way, so this is not a pure query.
void KrxCombinedMatrix::GetConstraintCounts(int& equalities, int& inequalities, int& twoSided) {
    equalities = inequalities = twoSided = 0;
    for (int j = 0; j < m_blockCount; ++j) {
        EnsureBlockConstraints(j);
        const KrxLinearConstraints* c = m_blockConstraints[j];
        equalities += c->GetEqualityCount();
        inequalities += c->GetInequalityCount();
        twoSided += c->GetTwoSidedCount();
    }
    if (const KrxLinearConstraints* c = GetExtraConstraints()) {
        equalities += c->GetEqualityCount();
        inequalities += c->GetInequalityCount();
        twoSided += c->GetTwoSidedCount();
    }
}

// Passes the listed rows of every block through that block's factor and coupling, then through the
// shared factor. The rows of S involve shared columns only and go straight to the shared step,
// with the flag true. x is indexed by column offset, so the matrix must already be factorised.
void KrxCombinedMatrix::ApplyConstraintCorrections(double* x) {
    const int nb = m_blockCount;
    const int k = m_shared;
    const double* xs = x + m_columnOffsets[nb];
    for (int j = 0; j < nb; ++j) {
        KrxLinearConstraints* c = m_blockConstraints[j];
        if (c == nullptr || !c->HasConstraints()) {
            continue;
        }
        if (IsBandedBlock(j)) {
            c->TransformWithBandedBlock(BandedBlock(j), k > 0 ? m_coupling[j] : nullptr,
                                        x + m_columnOffsets[j]);
        } else {
            c->TransformWithFullBlock(FullBlock(j), k > 0 ? m_coupling[j] : nullptr,
                                      x + m_columnOffsets[j]);
        }
        if (k > 0) {
            c->TransformSharedPart(m_sharedFactor, xs, false);
        }
    }
    KrxLinearConstraints* e = GetExtraConstraints();
    if (e != nullptr && e->HasConstraints()) {
        e->TransformSharedPart(m_sharedFactor, xs, true);
    }
}

// ------------------------------------------------------------------ solves

int KrxCombinedMatrix::SolveInPlace(double* x) {
    // x holds m_rows right-hand side values on entry and m_columns unknowns on success. The blocks
    // are overwritten by the factorisation, which is why a matrix that is already factorised is
    // turned away.
    if (!m_finalized || m_state != 1) {
        return -1;
    }
    KrxLinearConstraints* solver = GetConstraintSolver();
    ExtractConstraintRows(x);
    // The returned code is not needed here: it stays in m_factorCode, and BackSubstitute answers
    // it before touching x.
    FactorizeBlocks(x);
    solver->SetScale(ComputeNorm());
    const bool ok = solver->SolveCombined(*this, x, nullptr);
    // Cyclic blocks are solved with their columns rotated, so the unknowns are put back in the
    // caller's order once there is a solution.
    if (ok) {
        UndoColumnShifts(x);
    }
    return ok ? 0 : -1;
}

// b is left unchanged. x first receives the whole right-hand side, so it needs room for the larger
// of the row and column counts: 12 doubles for a matrix of 12 rows and 7 columns.
int KrxCombinedMatrix::Solve(const double* b, double* x) {
    std::copy(b, b + m_rows, x);
    return SolveInPlace(x);
}

int KrxCombinedMatrix::SolveDampedInPlace(double* x, double s) {
    if (!m_finalized || m_state != 1) {
        return -1;
    }
    KrxLinearConstraints* solver = GetConstraintSolver();
    ExtractConstraintRows(x);
    FactorizeBlocks(x);
    solver->SetScale(ComputeNorm());
    AddDamping(x, s);
    // The solver is fetched again instead of using the pointer taken above, because AddDamping has
    // assigned a whole matrix over this one in between.
    const bool ok = GetConstraintSolver()->SolveCombined(*this, x, nullptr);
    if (ok) {
        UndoColumnShifts(x);
    }
    return ok ? 0 : -1;
}

// Replaces this matrix's factor by the damped one and the first m_columns values of x by the
// matching right-hand side. Without a usable factor it changes nothing and still returns 0; the
// refusal stays in m_factorCode.
int KrxCombinedMatrix::AddDamping(double* x, double s) {
    if (m_state != 4 || m_factorCode != 0) {
        return 0;
    }
    std::vector<double> rhs;
    BuildDampedCopy(x, s, rhs);
    KrxCombinedMatrix* copy = m_damped;
    // The copy is detached while it is assigned to its owner, so that Assign cannot reach its own
    // source through m_damped. It is attached again afterwards for reuse.
    m_damped = nullptr;
    Assign(*copy);
    m_damped = copy;
    std::copy(rhs.begin(), rhs.end(), x);
    return 0;
}

// Starts from the undamped factor and leaves that factor as it is, so many values of s can be
// tried after one factorisation. With k = 2 and two blocks of 3 columns, the damped shared system
// has 2 rows from R, 3 + 3 left by the blocks and 2 damping rows, 10 in all.
void KrxCombinedMatrix::BuildDampedCopy(const double* b, double s, std::vector<double>& rhs) {
    if (m_damped == nullptr) {
        m_damped = new KrxCombinedMatrix();
    }
    KrxCombinedMatrix& d = *m_damped;
    // The copy is about to hold a damped factor. ComputeLevenbergMarquardtStep must not take it
    // for the undamped one.
    m_dampedIsUndamped = false;
    const int nb = m_blockCount;
    const int k = m_shared;
    d.Reserve(nb);
    rhs.assign(b, b + m_columns);
    // Rows left over by the damping of the blocks, with R and its own
    // damping rows, make the damped shared system.
    std::vector<double> reducedRows;
    std::vector<double> reducedRhs;
    if (k > 0) {
        const double* rv = m_sharedFactor.GetData();
        for (int i = 0; i < k; ++i) {
            for (int c = 0; c < k; ++c) {
                // Only the upper triangle of the stored factor is R, so zeros are written for the
                // entries below the diagonal whatever the storage holds there.
                reducedRows.push_back(c >= i ? rv[static_cast<size_t>(i) * k + c] : 0.0);
            }
            reducedRhs.push_back(b[m_columnOffsets[nb] + i]);
        }
    }
    std::vector<double> segment;
    std::vector<double> dampedRhs;
    std::vector<double> dampedCoupling;
    for (int j = 0; j < nb; ++j) {
        const int nj = m_blocks[j]->GetColumnCount();
        double* xj = rhs.data() + m_columnOffsets[j];
        KrxFullMatrix* coupling = nullptr;
        if (k > 0) {
            coupling = d.GetCouplingBlock(j);
            *coupling = *m_coupling[j];
        }
        if (IsBandedBlock(j)) {
            // The damping rows s e_i eliminated into the band's factor; the
            // rows they leave carry their coupling values to R.
            KrxBandedMatrix* band = d.GetBandedBlock(j);
            const KrxBandedMatrix& source = BandedBlock(j);
            // The copy of a factor takes no row starts; they are given here
            // (row t of R starts at t) so that the damped copy can itself be
            // copied.
            band->ResizeBand(nj, nj, source.GetBandWidth(), false);
            for (int t = 0; t < nj; ++t) {
                band->SetRowStart(t, t);
            }
            band->CopyFactorization(source);
            dampedRhs.assign(static_cast<size_t>(nj), 0.0);
            dampedCoupling.assign(static_cast<size_t>(nj) * k, 0.0);
            band->AddDampingCoupled(xj, s, k > 0 ? dampedRhs.data() : nullptr,
                                    k > 0 ? coupling->GetData() : nullptr, k,
                                    k > 0 ? dampedCoupling.data() : nullptr);
            if (k > 0) {
                reducedRows.insert(reducedRows.end(), dampedCoupling.begin(), dampedCoupling.end());
                reducedRhs.insert(reducedRhs.end(), dampedRhs.begin(), dampedRhs.end());
            }
        } else {
            // [R_j; s I] reduced afresh.
            const KrxFullMatrix& r = FullBlock(j);
            KrxFullMatrix* f = d.GetFullBlock(j);
            f->ResetState();
            // The upper n_j rows take the triangle and the lower ones s I. For one column with R_j
            // = 3, s = 4 and right-hand side 10, reducing (3, 4) gives a pivot of size 5 and a
            // right-hand side of size 6, so x = 1.2, which equals 3 * 10 / (9 + 16).
            f->Resize(2 * nj, nj, false);
            f->SetZero();
            double* fv = f->GetData();
            const double* rv = r.GetData();
            for (int i = 0; i < nj; ++i) {
                for (int c = i; c < nj; ++c) {
                    fv[static_cast<size_t>(i) * nj + c] = rv[static_cast<size_t>(i) * nj + c];
                }
                fv[static_cast<size_t>(nj + i) * nj + i] = s;
            }
            f->FactorQR(false);
            // The second half stays zero because the damping rows ask for s x_i = 0.
            segment.assign(static_cast<size_t>(2 * nj), 0.0);
            std::copy(xj, xj + nj, segment.begin());
            f->ApplyQTransposed(segment.data(), 1);
            std::copy(segment.begin(), segment.begin() + nj, xj);
            if (k > 0) {
                coupling->Resize(2 * nj, k, true);
                // Damping rows of a block have no entries in the shared columns, so the added
                // coupling rows start as zeros. The transformation then fills them, and they move
                // on to the shared system.
                std::fill(coupling->GetData() + static_cast<size_t>(nj) * k,
                          coupling->GetData() + static_cast<size_t>(2 * nj) * k, 0.0);
                f->ApplyQTransposed(coupling->GetData(), k);
                const double* cv = coupling->GetData();
                reducedRows.insert(reducedRows.end(), cv + static_cast<size_t>(nj) * k,
                                   cv + static_cast<size_t>(2 * nj) * k);
                reducedRhs.insert(reducedRhs.end(), segment.begin() + nj, segment.end());
                // Cut back to n_j rows, the coupling has the shape FactorizeBlocks leaves, and the
                // copy can be solved like any factorised matrix.
                coupling->Resize(nj, k, true);
            }
        }
        d.EnsureBlockConstraints(j);
        // The copy is reused between parameters, so its constraint rows are refreshed each time. A
        // block without constraints overwrites them with an empty set, so that rows of an earlier
        // use do not linger.
        if (m_blockConstraints[j] != nullptr) {
            *d.m_blockConstraints[j] = *m_blockConstraints[j];
        } else {
            *d.m_blockConstraints[j] = KrxLinearConstraints();
        }
    }
    d.m_blockCount = nb;
    d.m_shared = k;
    d.m_extraPresent = m_extraPresent;
    if (k > 0) {
        for (int i = 0; i < k; ++i) {
            for (int c = 0; c < k; ++c) {
                reducedRows.push_back(c == i ? s : 0.0);
            }
            reducedRhs.push_back(0.0);
        }
        d.FactorShared(reducedRows, reducedRhs, rhs.data() + m_columnOffsets[nb]);
        if (m_extraConstraints != nullptr) {
            if (d.m_extraConstraints == nullptr) {
                d.m_extraConstraints = new KrxLinearConstraints(*m_extraConstraints);
            } else {
                *d.m_extraConstraints = *m_extraConstraints;
            }
        }
    }
    // A constraint block of S left in the copy by an earlier use is dropped when this matrix has
    // none or has no shared columns.
    if (m_extraConstraints == nullptr || k == 0) {
        delete d.m_extraConstraints;
        d.m_extraConstraints = nullptr;
    }
    for (int j = 0; j <= nb; ++j) {
        d.m_rowOffsets[j] = d.m_columnOffsets[j] = m_columnOffsets[j];
    }
    d.m_columns = d.m_rows = m_columns;
    d.m_columnShifts = m_columnShifts;
    d.m_state = 4;
    d.m_factorCode = 0;
    // The block accessors used above clear this flag, so it is set after the last of them.
    d.m_finalized = true;
    d.GetConstraintSolver()->SetScale(d.ComputeNorm());
}

// b must be the transformed right-hand side that FactorizeBlocks leaves, not the original one. s
// is the square root of the Levenberg-Marquardt parameter. This matrix keeps its undamped factor,
// and the damped copy keeps the factor and constraint state that EvaluateStep reads next.
void KrxCombinedMatrix::SolveDamped(const double* b, double* x, double s) {
    if (m_state != 4 || m_factorCode != 0) {
        // Without a factor there is no damped step.
        std::fill(x, x + m_columns, 0.0);
        return;
    }
    std::vector<double> rhs;
    BuildDampedCopy(b, s, rhs);
    const bool ok = m_damped->GetConstraintSolver()->SolveCombined(*m_damped, rhs.data(), nullptr);
    if (ok) {
        m_damped->UndoColumnShifts(rhs.data());
    }
    std::copy(rhs.begin(), rhs.end(), x);
}

// Leaves the transformed right-hand side in b, which is what ComputeLevenbergMarquardtStep expects
// as its own b, and the undamped step in x.
int KrxCombinedMatrix::FactorAndSolve(double* b, double* x) {
    if (!m_finalized || m_state != 1) {
        return -1;
    }
    // The recorded steps belong to one factorisation and would mislead the parameter search for
    // the next.
    m_historyParameter.clear();
    m_historyStep.clear();
    m_historyDerivative.clear();
    KrxLinearConstraints* solver = GetConstraintSolver();
    ExtractConstraintRows(b);
    FactorizeBlocks(b);
    solver->SetScale(ComputeNorm());
    return SolveUndamped(b, x) ? 0 : -1;
}

// The solve runs on the copy, so this factor stays available for damping and EvaluateStep finds
// both the factor and the held rows in the copy.
bool KrxCombinedMatrix::SolveUndamped(const double* b, double* x) {
    std::copy(b, b + m_columns, x);
    if (m_damped == nullptr) {
        m_damped = new KrxCombinedMatrix(*this);
    } else {
        m_damped->Assign(*this);
    }
    const bool ok = m_damped->GetConstraintSolver()->SolveCombined(*m_damped, x, nullptr);
    if (ok) {
        UndoColumnShifts(x);
    }
    m_dampedIsUndamped = true;
    return ok;
}

void KrxCombinedMatrix::EvaluateStep(const double* x, double* stepNorm, double* derivative) {
    // With R the damped factor, w = R^-T x. Unconstrained, the step's length
    // |x| changes with the parameter at the rate -(w . w) / |x|. Rows held
    // by the constrained solve (F = E R^-1 in the factor's variables) keep
    // the step on their plane, which takes the projection P w of w onto the
    // span of F's rows out of that rate: -(w . w - w . P w) / |x|.
    const int n = m_columns;
    m_scratch.assign(x, x + n);
    *stepNorm = Norm(x, n);
    // The step was returned in the caller's column order, so it is rotated back to match the
    // columns of the factor. The scratch copy leaves x itself unchanged.
    ApplyColumnShifts(m_scratch.data());
    KrxCombinedMatrix& d = m_damped != nullptr ? *m_damped : *this;
    d.SolveTransposedFactor(m_scratch.data());
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += m_scratch[i] * m_scratch[i];
    }
    // For one column with damped factor 5 and step 1.2, w is 0.24 and the derivative is -0.0576 /
    // 1.2 = -0.048. Rounding can push the difference slightly under zero when held rows span
    // nearly all of w, hence the clamp in the quotient below.
    s -= d.HeldRowProjection(m_scratch);
    *derivative = *stepNorm > 0.0 ? -std::max(s, 0.0) / *stepNorm : 0.0;
}

// Returns 0 when there are no constraints or the last constrained solve failed, which makes the
// derivative the unconstrained one. For a held row (1, 1) and w = (3, 1) the result is 4 * 4 / 2 =
// 8, leaving 2 of the 10 in w . w.
double KrxCombinedMatrix::HeldRowProjection(const std::vector<double>& w) const {
    const KrxLinearConstraints* c = m_solver;
    if (c == nullptr || !c->HasConstraints() || !c->GetLastSolveResult()) {
        return 0.0;
    }
    const int n = static_cast<int>(w.size());
    const KrxFullMatrix& e = c->GetWorkEqualities();
    const KrxFullMatrix& g = c->GetWorkInequalities();
    std::vector<const double*> held;
    // Rows are used only if they have one entry per column of the factor; a work matrix of another
    // width is passed over.
    if (e.GetColumnCount() == n) {
        for (int i = 0; i < e.GetRowCount(); ++i) {
            held.push_back(e.GetData() + static_cast<size_t>(i) * n);
        }
    }
    if (g.GetColumnCount() == n && g.GetRowCount() > 0) {
        std::vector<unsigned char> active(static_cast<size_t>(g.GetRowCount()), 0);
        c->GetLeastDistanceSolver().GetActiveFlags(active.data());
        for (int i = 0; i < g.GetRowCount(); ++i) {
            if (active[static_cast<size_t>(i)] != 0) {
                held.push_back(g.GetData() + static_cast<size_t>(i) * n);
            }
        }
    }
    // Orthonormal basis of the held rows (Gram-Schmidt, twice over for
    // accuracy); rows dependent on earlier ones add nothing.
    std::vector<std::vector<double>> basis;
    for (const double* row : held) {
        std::vector<double> q(row, row + n);
        const double original = Norm(q.data(), n);
        // The negated comparison also skips a row whose length is NaN.
        if (!(original > 0.0) || !std::isfinite(original)) {
            continue;
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::vector<double>& u : basis) {
                double dot = 0.0;
                for (int i = 0; i < n; ++i) {
                    dot += u[i] * q[i];
                }
                for (int i = 0; i < n; ++i) {
                    q[i] -= dot * u[i];
                }
            }
        }
        const double left = Norm(q.data(), n);
        // A row that keeps no more than 1e-10 of its length lies in the span of the earlier ones
        // up to rounding. Scaling it to unit length would add a direction made of noise.
        if (!(left > 1e-10 * original)) {
            continue;
        }
        for (double& v : q) {
            v /= left;
        }
        basis.push_back(std::move(q));
    }
    double projection = 0.0;
    for (const std::vector<double>& u : basis) {
        double dot = 0.0;
        for (int i = 0; i < n; ++i) {
            dot += u[i] * w[i];
        }
        projection += dot * dot;
    }
    return projection;
}

// Entries are sorted by parameter, and the step shrinks as the parameter grows, so the last entry
// longer than delta is the lower end of a bracket. For steps 9, 5, 2 and delta 3 the index is 1.
// Entry 0 is returned without a test, so callers must compare its step themselves.
int KrxCombinedMatrix::FindHistoryIndex(double delta) const {
    for (int i = static_cast<int>(m_historyStep.size()) - 1; i >= 1; --i) {
        if (m_historyStep[i] > delta) {
            return i;
        }
    }
    return 0;
}

// The three lists run in parallel, and the position must keep the parameters in increasing order.
void KrxCombinedMatrix::InsertHistory(int position, double p, double f, double d) {
    m_historyParameter.insert(m_historyParameter.begin() + position, p);
    m_historyStep.insert(m_historyStep.begin() + position, f);
    m_historyDerivative.insert(m_historyDerivative.begin() + position, d);
}

// Looks for the parameter whose damped step has length delta within the relative accuracy, and
// returns 1 when it is found and 0 otherwise. Each trial is recorded, so a further call with
// another delta on the same factorisation starts from known points. It first guesses a parameter,
// then enlarges it until the step is short enough, then narrows the bracket.
int KrxCombinedMatrix::ComputeLevenbergMarquardtStep(const double* b, double* x, double* stepNorm,
                                                     double delta, double* lmParameter,
                                                     double relativeAccuracy) {
    const int n = m_columns;
    if (m_state != 4 || m_factorCode != 0) {
        std::fill(x, x + n, 0.0);
        *stepNorm = 0.0;
        return 0;
    }
    // Half-width of the accepted range: accuracy 0.1 and delta 2 accept lengths between 1.8 and
    // 2.2.
    const double band = relativeAccuracy * delta;
    double par = *lmParameter;
    double f = 0.0;
    double d = 0.0;
    // The parameter whose step x currently holds; a step reported for
    // another parameter of the history is recomputed first.
    double held = -1.0;
    auto trial = [&](double p) {
        SolveDamped(b, x, std::sqrt(p));
        EvaluateStep(x, &f, &d);
        held = p;
        // Sorted insertion by increasing parameter.
        int pos = static_cast<int>(std::upper_bound(m_historyParameter.begin(),
                                                    m_historyParameter.end(), p) -
                                   m_historyParameter.begin());
        InsertHistory(pos, p, f, d);
        return pos;
    };
    auto finish = [&](int i) {
        *lmParameter = m_historyParameter[i];
        *stepNorm = m_historyStep[i];
        if (held != m_historyParameter[i]) {
            SolveDamped(b, x, std::sqrt(m_historyParameter[i]));
        }
        return 1;
    };
    double r;
    int i;
    bool bracket = false;
    if (m_historyParameter.empty()) {
        if (!m_dampedIsUndamped) {
            // A damped solve since the factorisation (SolveDamped called in
            // between) left the damped copy at another parameter: the
            // undamped step and its derivative are measured afresh.
            SolveUndamped(b, x);
        }
        EvaluateStep(x, &f, &d);
        *stepNorm = f;
        InsertHistory(0, 0.0, f, d);
        held = 0.0;
        // Distance at which the tangent of the step length reaches zero, a scale for the
        // parameter. For one column with R = 3 and right-hand side 10 the length is 10/3, the
        // derivative -10/27, and r = 9, the square of R. Zero stands for no usable slope.
        r = d < 0.0 ? -f / d : 0.0;
        m_scratch.assign(static_cast<size_t>(n), 0.0);
        std::vector<double> g(static_cast<size_t>(n));
        // b is already transformed, so R^T b has the length of the gradient of the original
        // least-squares problem. It is kept for later calls on this factorisation.
        MultiplyTransposed(b, g.data());
        m_gradientNorm = Norm(g.data(), n);
        i = 0;
    } else {
        i = FindHistoryIndex(delta);
        *stepNorm = m_historyStep[i];
        par = m_historyParameter[i];
        *lmParameter = par;
        if (delta - band < m_historyStep[i] && m_historyStep[i] < delta + band) {
            return finish(i);
        }
        r = m_historyDerivative[i] < 0.0 ? -m_historyStep[i] / m_historyDerivative[i] : 0.0;
        // An entry after i has a step no longer than delta, so the two enclose the wanted length.
        bracket = i + 1 < static_cast<int>(m_historyParameter.size());
    }
    if (!bracket) {
        // Without constraints the step is at most the gradient length divided by the parameter, so
        // this parameter is already large enough. With gradient 30 and delta 1.2 it is 25.
        const double upper = m_gradientNorm / delta;
        double factor = (r > 0.0 && upper > 0.0) ? std::log(upper / r) : 2.0;
        factor = std::min(10.0, std::max(2.0, factor));
        m_exponent = factor;
        if (r <= 0.0) {
            par = upper * 0.001;
        } else {
            // The geometric mean of the two scales is the first guess: for r = 9 and upper = 25 it
            // is 15, where 30 / (9 + p) = 1.2 needs 16. When upper is over a million times r, a
            // thousandth of upper is taken instead.
            par = upper > r * 1e6 ? upper * 0.001 : std::sqrt(upper * r);
        }
        trial(par);
        // The guess may fall before or after older entries, so the index is searched again after
        // the insertion.
        i = FindHistoryIndex(delta);
        const double dd = m_historyStep[i] - delta;
        if (dd < -band) {
            bracket = true;
        } else if (dd < band) {
            return finish(i);
        } else if (i + 1 < static_cast<int>(m_historyParameter.size())) {
            bracket = true;
        } else {
            // Every step so far is too long, so the parameter is multiplied by a factor between 2
            // and 10, at most ten times, until a step falls short of delta.
            for (int t = 0; t < 10 && !bracket; ++t) {
                par = m_historyParameter[i] * m_exponent;
                const int pos = trial(par);
                i = FindHistoryIndex(delta);
                const double dt = f - delta;
                if (dt <= -band) {
                    bracket = true;
                } else if (dt < band) {
                    // The trial itself is reported, not entry i: a trial just under delta is
                    // within tolerance while i still points to a longer step.
                    return finish(pos);
                }
            }
            if (!bracket) {
                *lmParameter = par;
                *stepNorm = f;
                return 0;
            }
        }
    }
    // Bracket refinement between entries i and i + 1.
    if (i + 1 >= static_cast<int>(m_historyParameter.size())) {
        *lmParameter = par;
        *stepNorm = f;
        return 0;
    }
    double p0 = m_historyParameter[i];
    double f0 = m_historyStep[i] - delta;
    double d0 = m_historyDerivative[i];
    double p1 = m_historyParameter[i + 1];
    double f1 = m_historyStep[i + 1] - delta;
    double d1 = m_historyDerivative[i + 1];
    for (int t = 0; t < 10; ++t) {
        double h = (p1 - p0) / 2.0;
        // Interpolation from the lengths and slopes at both ends. For the length 30 / (9 + p),
        // delta 1.2 and ends 0 and 25, the half-width 12.5 is corrected by the factor 1.28 to 16,
        // the exact answer. If q is zero the midpoint is kept.
        const double q = (f0 - h * d0) * f1 * f1 - (h * d1 + f1) * f0 * f0;
        if (q != 0.0) {
            h = h * (1.0 + h * (f1 * f1 * d0 - f0 * f0 * d1) / q);
        }
        par = p0 + h;
        // Written as a negation so that a NaN also falls back to the midpoint. Staying strictly
        // between the ends is what lets the trial be inserted at i + 1 without breaking the order.
        if (!(par > p0 && par < p1)) {
            par = p0 + (p1 - p0) / 2.0;
        }
        SolveDamped(b, x, std::sqrt(par));
        EvaluateStep(x, &f, &d);
        held = par;
        InsertHistory(i + 1, par, f, d);
        const double dd = f - delta;
        if (dd >= band) {
            // The trial becomes the lower end, and i follows it to its new place. In the other
            // case i stays, because the inserted entry i + 1 already is the new upper end.
            ++i;
            p0 = par;
            d0 = d;
            f0 = dd;
        } else if (dd > -band) {
            *lmParameter = par;
            *stepNorm = f;
            return 1;
        } else {
            p1 = par;
            d1 = d;
            f1 = dd;
        }
    }
    *lmParameter = par;
    *stepNorm = f;
    // Ten refinements did not reach the tolerance. The last trial is reported, and x holds its
    // step.
    return 0;
}
