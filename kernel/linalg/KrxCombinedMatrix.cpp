// Combined matrix: block structure, assembly and validation, products.
#include "kernel/linalg/KrxCombinedMatrix.h"

#include "kernel/linalg/KrxBandedMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Upper triangle of the first n rows of a factorised full block times x.
void MultiplyUpper(const KrxFullMatrix& f, const double* x, double* y, bool add) {
    // Row i reads x from index i onward and nothing before it, so with add false y may be the same
    // array as x. What the storage holds below the diagonal, or in rows after row n - 1, never
    // enters the sum.
    const int n = f.GetColumnCount();
    const double* v = f.GetData();
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int j = i; j < n; ++j) {
            s += v[static_cast<size_t>(i) * n + j] * x[j];
        }
        y[i] = add ? y[i] + s : s;
    }
}

// Computes y += R^T x by scattering row i of R, scaled by x[i], into y[i..n-1]. The caller
// supplies the starting values of y, zeros for a plain product. The arrays must differ, because
// y[j] changes before x[j] is read for a later row.
void MultiplyUpperTransposedAdd(const KrxFullMatrix& f, const double* x, double* y) {
    const int n = f.GetColumnCount();
    const double* v = f.GetData();
    for (int i = 0; i < n; ++i) {
        const double xi = x[i];
        for (int j = i; j < n; ++j) {
            y[j] += v[static_cast<size_t>(i) * n + j] * xi;
        }
    }
}

// y (+)= C x for the first `rows` rows of the row-major block c (k columns).
void MultiplyBlockAdd(const KrxFullMatrix& c, int rows, const double* x, double* y) {
    // The row count comes from the caller because a coupling block takes part with all its rows
    // while unfactorised, but with just its first n rows (n columns of its diagonal block) once it
    // belongs to the factor.
    const int k = c.GetColumnCount();
    const double* v = c.GetData();
    for (int i = 0; i < rows; ++i) {
        double s = 0.0;
        for (int j = 0; j < k; ++j) {
            s += v[static_cast<size_t>(i) * k + j] * x[j];
        }
        y[i] += s;
    }
}

// y += C^T x over the first `rows` rows.
void MultiplyBlockTransposedAdd(const KrxFullMatrix& c, int rows, const double* x, double* y) {
    const int k = c.GetColumnCount();
    const double* v = c.GetData();
    for (int i = 0; i < rows; ++i) {
        const double xi = x[i];
        for (int j = 0; j < k; ++j) {
            y[j] += v[static_cast<size_t>(i) * k + j] * xi;
        }
    }
}

// Back substitution with the upper triangle of a factorised full matrix. A
// pivot below 1e-15 times the stored norm, or exactly zero (the bound of an
// all-zero factor is zero), gives the component 0 and failure; a result that
// is not finite is failure too, its values replaced by 0.
bool SolveUpperChecked(const KrxFullMatrix& f, double* x) {
    const int n = f.GetColumnCount();
    bool zeroPivot = false;
    for (int i = 0; i < n; ++i) {
        // The negated comparison is also true for NaN, so a NaN diagonal takes the guarded path
        // below as an exact zero does.
        if (!(std::fabs(f.Get(i, i)) > 0.0)) {
            zeroPivot = true;
        }
    }
    // In the branch with a zero pivot ok stays false: x still gets usable values, but the caller
    // learns that the system was singular.
    bool ok = false;
    if (!zeroPivot) {
        ok = f.SolveUpper(x, 0.0);
    } else {
        // The zero-pivot rule applied to every pivot, zero ones included.
        const double bound = 1e-15 * f.GetNorm();
        // Runs from the last row up, so every x[c] with c > i is final when row i needs it. With R
        // = [2 1; 0 0], a stored norm near 2 and x = (4, 3), x[1] becomes 0, x[0] becomes (4 - 1 *
        // 0) / 2 = 2, and the result is false.
        for (int i = n - 1; i >= 0; --i) {
            const double p = f.Get(i, i);
            if (!(std::fabs(p) > bound) || p == 0.0) {
                x[i] = 0.0;
                continue;
            }
            double s = x[i];
            for (int c = i + 1; c < n; ++c) {
                s -= f.Get(i, c) * x[c];
            }
            x[i] = s / p;
        }
    }
    // Overflow or NaN can come out of either branch, so the check covers both. Replacing such
    // values by 0 keeps them out of later products with x.
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i])) {
            x[i] = 0.0;
            ok = false;
        }
    }
    return ok;
}

// R^T y = x with the same zero-pivot rule (components of zero pivots 0).
void SolveTransposedChecked(KrxFullMatrix& f, double* x) {
    // Solves in place, from the first component down, since R^T is lower triangular. Unlike
    // SolveUpperChecked it returns no flag, so a caller that must know about singular factors has
    // to ask elsewhere, for instance IsRankDeficient.
    const int n = f.GetColumnCount();
    bool zeroPivot = false;
    for (int i = 0; i < n; ++i) {
        if (!(std::fabs(f.Get(i, i)) > 0.0)) {
            zeroPivot = true;
        }
    }
    if (!zeroPivot) {
        f.SolveTransposedTriangular(x, 0.0);
    } else {
        const double bound = 1e-15 * f.GetNorm();
        for (int i = 0; i < n; ++i) {
            const double p = f.Get(i, i);
            if (!(std::fabs(p) > bound) || p == 0.0) {
                x[i] = 0.0;
                continue;
            }
            x[i] /= p;
            // Once x[i] is known, its share is taken out of all later right-hand sides at once,
            // which walks along row i of R instead of down a column. A component set to 0 skips
            // this step, as it would subtract nothing.
            for (int c = i + 1; c < n; ++c) {
                x[c] -= x[i] * f.Get(i, c);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i])) {
            x[i] = 0.0;
        }
    }
}

}  // namespace

KrxCombinedMatrix::KrxCombinedMatrix() { Reserve(10); }

KrxCombinedMatrix::KrxCombinedMatrix(const KrxCombinedMatrix& other) : KrxMatrix() {
    Reserve(10);
    Assign(other);
}

KrxCombinedMatrix& KrxCombinedMatrix::operator=(const KrxCombinedMatrix& other) {
    Assign(other);
    return *this;
}

// The matrix owns every object behind these pointers: blocks, coupling blocks, constraints, the
// damped copy and the solver. Pointers handed out by the getters end with it.
KrxCombinedMatrix::~KrxCombinedMatrix() {
    FreeBlocks();
    delete m_damped;
    delete m_solver;
    delete m_extraConstraints;
}

// Each pointer is set to null after the delete, so the slots read as empty and a second call does
// nothing.
void KrxCombinedMatrix::FreeBlocks() {
    for (KrxMatrix*& b : m_blocks) {
        delete b;
        b = nullptr;
    }
    for (KrxFullMatrix*& c : m_coupling) {
        delete c;
        c = nullptr;
    }
    for (KrxLinearConstraints*& c : m_blockConstraints) {
        delete c;
        c = nullptr;
    }
}

// Makes index j valid in all per-block arrays. Growth leaves ten slots from j on: with capacity
// 20, Reserve(19) returns at once and Reserve(25) gives 35. Blocks are held by pointer, so their
// addresses survive growth, while references to elements of the arrays themselves do not.
void KrxCombinedMatrix::Reserve(int j) {
    if (j < m_capacity) {
        return;
    }
    const int cap = j + 10;
    m_blocks.resize(static_cast<size_t>(cap), nullptr);
    m_coupling.resize(static_cast<size_t>(cap), nullptr);
    m_blockConstraints.resize(static_cast<size_t>(cap), nullptr);
    m_rowLists.resize(static_cast<size_t>(cap));
    m_rowKinds.resize(static_cast<size_t>(cap));
    m_blockSet.resize(static_cast<size_t>(cap + 1), 0);
    m_couplingSet.resize(static_cast<size_t>(cap + 1), 0);
    // The last entry belongs to S; keep it last while growing.
    const unsigned char extraFlag = m_hasRowList.empty() ? 0 : m_hasRowList.back();
    // The old last entry turns into the flag of an ordinary block and must not keep the value for
    // S. Growing from 20 to 35 moves the flag of S from entry 20 to entry 35, and entry 20 then
    // belongs to block 20, which has no row list yet.
    if (!m_hasRowList.empty()) {
        m_hasRowList.back() = 0;
    }
    m_hasRowList.resize(static_cast<size_t>(cap + 1), 0);
    m_hasRowList.back() = extraFlag;
    m_rowOffsets.resize(static_cast<size_t>(cap + 1), 0);
    m_columnOffsets.resize(static_cast<size_t>(cap + 1), 0);
    m_capacity = cap;
}

// Deep copy that reuses the objects already held where their kind fits. The damped copy held in
// m_damped is neither copied nor dropped.
void KrxCombinedMatrix::Assign(const KrxCombinedMatrix& other) {
    if (&other == this) {
        return;
    }
    // Asks for the last index of the other matrix, not its capacity, so two matrices of equal
    // capacity do not grow. The capacities may still differ afterwards: 20 slots copying from 35
    // end with 44.
    Reserve(std::max(other.m_capacity - 1, 0));
    const int n = other.m_blockCount;
    // Empties the slots after the copied blocks, so raising the block count later finds no blocks,
    // constraints or row lists of the previous content.
    for (int j = n; j < m_capacity; ++j) {
        delete m_blocks[j];
        m_blocks[j] = nullptr;
        delete m_coupling[j];
        m_coupling[j] = nullptr;
        delete m_blockConstraints[j];
        m_blockConstraints[j] = nullptr;
        m_rowLists[j].clear();
        m_rowKinds[j].clear();
        m_blockSet[j] = m_couplingSet[j] = m_hasRowList[j] = 0;
    }
    m_blockCount = n;
    m_shared = other.m_shared;
    m_rows = other.m_rows;
    m_columns = other.m_columns;
    m_state = other.m_state;
    m_factorCode = other.m_factorCode;
    m_finalized = other.m_finalized;
    for (int j = 0; j <= n; ++j) {
        m_rowOffsets[j] = other.m_rowOffsets[j];
        m_columnOffsets[j] = other.m_columnOffsets[j];
    }
    for (int j = 0; j < n; ++j) {
        const KrxMatrix* src = other.m_blocks[j];
        if (src == nullptr) {
            delete m_blocks[j];
            m_blocks[j] = nullptr;
        } else if (src->GetKind() == 1) {
            if (m_blocks[j] != nullptr && m_blocks[j]->GetKind() == 1) {
                *static_cast<KrxFullMatrix*>(m_blocks[j]) = *static_cast<const KrxFullMatrix*>(src);
            } else {
                delete m_blocks[j];
                m_blocks[j] = new KrxFullMatrix(*static_cast<const KrxFullMatrix*>(src));
            }
        } else if (m_blocks[j] != nullptr && m_blocks[j]->GetKind() == 2) {
            // A band of this copy keeps its storage (repeated copies of one
            // matrix, as the damped copy takes them, allocate nothing).
            *static_cast<KrxBandedMatrix*>(m_blocks[j]) = *static_cast<const KrxBandedMatrix*>(src);
        } else {
            // A slot of the wrong kind cannot be assigned to, so its object is replaced by a
            // clone. The casts here rely on kind 1 being a full matrix and kind 2 a banded one; no
            // other kind may sit in a slot.
            delete m_blocks[j];
            m_blocks[j] = src->Clone();
        }
        m_blockSet[j] = 1;
        // Without shared columns an existing coupling block stays allocated but its flag is
        // cleared below, so its storage can serve a later assembly and its old values are not
        // taken for data.
        if (m_shared > 0 && other.m_coupling[j] != nullptr) {
            if (m_coupling[j] == nullptr) {
                m_coupling[j] = new KrxFullMatrix(*other.m_coupling[j]);
            } else {
                *m_coupling[j] = *other.m_coupling[j];
            }
        }
        m_couplingSet[j] = m_shared > 0 ? 1 : 0;
        m_rowLists[j] = other.m_rowLists[j];
        m_rowKinds[j] = other.m_rowKinds[j];
        m_hasRowList[j] = m_rowLists[j].empty() ? 0 : 1;
        if (other.m_blockConstraints[j] != nullptr) {
            if (m_blockConstraints[j] == nullptr) {
                m_blockConstraints[j] = new KrxLinearConstraints(*other.m_blockConstraints[j]);
            } else {
                *m_blockConstraints[j] = *other.m_blockConstraints[j];
            }
        } else {
            delete m_blockConstraints[j];
            m_blockConstraints[j] = nullptr;
        }
    }
    if (m_shared > 0) {
        m_extra = other.m_extra;
        m_sharedFactor = other.m_sharedFactor;
        m_extraRowList = other.m_extraRowList;
        m_extraRowKinds = other.m_extraRowKinds;
    } else {
        m_extraRowKinds.clear();
    }
    m_extraPresent = other.m_extraPresent;
    // Uses back() on both sides and not a common index, since the flag of S sits at each matrix's
    // own capacity and the two can differ.
    m_hasRowList.back() = other.m_hasRowList.back();
    m_columnShifts = other.m_columnShifts;
    if (other.m_extraConstraints != nullptr) {
        if (m_extraConstraints == nullptr) {
            m_extraConstraints = new KrxLinearConstraints(*other.m_extraConstraints);
        } else {
            *m_extraConstraints = *other.m_extraConstraints;
        }
    } else {
        delete m_extraConstraints;
        m_extraConstraints = nullptr;
    }
    // When the other matrix has no solver, the one held here is kept, unlike the constraints
    // above, which are removed.
    if (other.m_solver != nullptr) {
        if (m_solver == nullptr) {
            m_solver = new KrxLinearConstraints(*other.m_solver);
        } else {
            *m_solver = *other.m_solver;
        }
    }
}

// ------------------------------------------------------------------ assembly

KrxFullMatrix* KrxCombinedMatrix::GetFullBlock(int j) {
    // Every getter for assembly makes slot j exist and withdraws the finalized mark, so Finalize
    // has to run again before Get returns entries.
    Reserve(j);
    m_finalized = false;
    // Asking for block 3 first sets the count to 4. Blocks 0 to 2 must then be requested too, or
    // Finalize returns 1.
    if (j >= m_blockCount) {
        m_blockCount = j + 1;
    }
    // Changing the kind of a block deletes the old object, so a pointer obtained earlier for this
    // slot is no longer valid. A block of the right kind is handed back as it is, with its
    // storage.
    if (m_blocks[j] != nullptr && m_blocks[j]->GetKind() != 1) {
        delete m_blocks[j];
        m_blocks[j] = nullptr;
    }
    if (m_blocks[j] == nullptr) {
        m_blocks[j] = new KrxFullMatrix();
    }
    m_blockSet[j] = 1;
    return static_cast<KrxFullMatrix*>(m_blocks[j]);
}

KrxBandedMatrix* KrxCombinedMatrix::GetBandedBlock(int j) {
    Reserve(j);
    m_finalized = false;
    if (j >= m_blockCount) {
        m_blockCount = j + 1;
    }
    if (m_blocks[j] != nullptr && m_blocks[j]->GetKind() != 2) {
        delete m_blocks[j];
        m_blocks[j] = nullptr;
    }
    if (m_blocks[j] == nullptr) {
        m_blocks[j] = new KrxBandedMatrix();
    }
    m_blockSet[j] = 1;
    return static_cast<KrxBandedMatrix*>(m_blocks[j]);
}

// The cast is unchecked; callers test IsBandedBlock(j) first.
KrxBandedMatrix& KrxCombinedMatrix::BandedBlock(int j) const {
    return *static_cast<KrxBandedMatrix*>(m_blocks[j]);
}

// ------------------------------------------------------------ block factors
//
// A factorised banded block of n columns holds R[t, t .. t+b-1] in row t of
// its band (t < n - w) and R[t, n-w .. n-1] in row t of its wrapped values.

double KrxCombinedMatrix::FactorEntry(int j, int row, int column) const {
    // Below the diagonal a full block may hold values that are not part of R, so those positions
    // read as 0. A banded block that is not in state 4 has no factor and reads as 0 throughout, a
    // rule that FactorDiagonal and both products below share.
    if (!IsBandedBlock(j)) {
        return row <= column ? FullBlock(j).Get(row, column) : 0.0;
    }
    const KrxBandedMatrix& band = BandedBlock(j);
    return band.GetState() == 4 ? band.Get(row, column) : 0.0;
}

double KrxCombinedMatrix::FactorDiagonal(int j, int i) const {
    if (!IsBandedBlock(j)) {
        return FullBlock(j).Get(i, i);
    }
    const KrxBandedMatrix& band = BandedBlock(j);
    if (band.GetState() != 4) {
        return 0.0;
    }
    const int n = band.GetColumnCount();
    const int w = band.GetWrappedColumnCount();
    // The diagonal is the first value of a band row, or lies among the wrapped columns for the
    // last w rows. With n = 6, b = 3 and w = 2, i = 3 reads band value 9, and i = 5 reads wrapped
    // value 5 * 2 + 5 - 4 = 11.
    return i < n - w ? band.GetData()[static_cast<long>(i) * band.GetBandWidth()]
                     : band.GetWrappedValues()[static_cast<long>(i) * w + i - (n - w)];
}

void KrxCombinedMatrix::FactorMultiply(int j, const double* x, double* y) const {
    if (!IsBandedBlock(j)) {
        MultiplyUpper(FullBlock(j), x, y, false);
        return;
    }
    const KrxBandedMatrix& band = BandedBlock(j);
    const int n = band.GetColumnCount();
    if (band.GetState() != 4) {
        std::fill(y, y + n, 0.0);
        return;
    }
    const int b = band.GetBandWidth();
    const int w = band.GetWrappedColumnCount();
    const double* v = band.GetData();
    const double* wv = band.GetWrappedValues();
    for (int t = 0; t < n; ++t) {
        double s = 0.0;
        if (t < n - w) {
            const double* r = v + static_cast<long>(t) * b;
            // The band part stops at column n - w because the last w columns are taken from the
            // wrapped values; reading them here as well would count them twice. With n = 6, b = 3,
            // w = 2 and t = 3 the band gives column 3 and the wrapped part columns 4 and 5.
            const int end = std::min(t + b, n - w);
            for (int c = t; c < end; ++c) {
                s += r[c - t] * x[c];
            }
        }
        if (w > 0) {
            const double* r = wv + static_cast<long>(t) * w;
            // Starts at the diagonal for the last w rows, since R has nothing to the left of it:
            // with n = 6 and w = 2, row 5 reads column 5 alone.
            for (int c = std::max(n - w, t); c < n; ++c) {
                s += r[c - (n - w)] * x[c];
            }
        }
        y[t] = s;
    }
}

// Adds into y, with the same split between band and wrapped columns as FactorMultiply. The caller
// clears y when it wants the plain product, as MultiplyTransposed does. A band without a factor
// adds nothing, which matches its zero factor.
void KrxCombinedMatrix::FactorMultiplyTransposedAdd(int j, const double* x, double* y) const {
    if (!IsBandedBlock(j)) {
        MultiplyUpperTransposedAdd(FullBlock(j), x, y);
        return;
    }
    const KrxBandedMatrix& band = BandedBlock(j);
    if (band.GetState() != 4) {
        return;
    }
    const int n = band.GetColumnCount();
    const int b = band.GetBandWidth();
    const int w = band.GetWrappedColumnCount();
    const double* v = band.GetData();
    const double* wv = band.GetWrappedValues();
    for (int t = 0; t < n; ++t) {
        const double xt = x[t];
        if (t < n - w) {
            const double* r = v + static_cast<long>(t) * b;
            const int end = std::min(t + b, n - w);
            for (int c = t; c < end; ++c) {
                y[c] += r[c - t] * xt;
            }
        }
        if (w > 0) {
            const double* r = wv + static_cast<long>(t) * w;
            for (int c = std::max(n - w, t); c < n; ++c) {
                y[c] += r[c - (n - w)] * xt;
            }
        }
    }
}

// Solves in place on the n values of block j. For a full block false means a zero pivot, a failed
// solve or a value that was not finite; for a banded block the band's own result is passed on.
bool KrxCombinedMatrix::FactorSolve(int j, double* x) {
    if (IsBandedBlock(j)) {
        return BandedBlock(j).SolveFactoredMultiple(x, 1, 0, 1);
    }
    return SolveUpperChecked(FullBlock(j), x);
}

bool KrxCombinedMatrix::SharedFactorSolve(double* x) { return SolveUpperChecked(m_sharedFactor, x); }

void KrxCombinedMatrix::SharedFactorSolveTransposed(double* x) {
    SolveTransposedChecked(m_sharedFactor, x);
}

void KrxCombinedMatrix::FactorSolveTransposed(int j, double* x) {
    if (IsBandedBlock(j)) {
        BandedBlock(j).SolveTransposedTriangular(x, 0.0);
        return;
    }
    SolveTransposedChecked(FullBlock(j), x);
}

KrxFullMatrix* KrxCombinedMatrix::GetCouplingBlock(int j) {
    Reserve(j);
    m_finalized = false;
    if (j >= m_blockCount) {
        m_blockCount = j + 1;
    }
    // Coupling blocks are all or nothing: if some blocks have one with at least one column and
    // others do not, Finalize returns 2. A coupling block left without columns counts as absent.
    if (m_coupling[j] == nullptr) {
        m_coupling[j] = new KrxFullMatrix();
    }
    m_couplingSet[j] = 1;
    return m_coupling[j];
}

KrxFullMatrix* KrxCombinedMatrix::GetExtraMatrix() {
    m_finalized = false;
    // This mark is a request. Finalize withdraws it when the matrix has no rows or when there are
    // no coupling blocks, as S has columns for the shared variables alone.
    m_extraPresent = true;
    return &m_extra;
}

std::vector<int>& KrxCombinedMatrix::GetRowList(int j) {
    Reserve(j);
    m_finalized = false;
    if (j >= m_blockCount) {
        m_blockCount = j + 1;
    }
    // The returned reference points into m_rowLists and is invalid once Reserve grows the arrays,
    // so finish with it before asking for a block with a higher index. A list left empty loses its
    // flag in Finalize.
    m_hasRowList[j] = 1;
    return m_rowLists[j];
}

std::vector<int>& KrxCombinedMatrix::GetRowKinds(int j) {
    Reserve(j);
    m_finalized = false;
    if (j >= m_blockCount) {
        m_blockCount = j + 1;
    }
    // No row-list flag is set here: kinds given without a row list are cleared by Finalize.
    return m_rowKinds[j];
}

std::vector<int>& KrxCombinedMatrix::GetExtraRowList() {
    m_finalized = false;
    return m_extraRowList;
}

std::vector<int>& KrxCombinedMatrix::GetExtraRowKinds() {
    m_finalized = false;
    return m_extraRowKinds;
}

namespace {

// 0 when the list is usable for a block of `rows` rows, else 300 or 400 (to
// which the caller adds the block index). An empty kind list becomes zeros.
int ValidateRowList(const std::vector<int>& list, std::vector<int>& kinds, int rows) {
    // The list must not be empty, which both callers check first. Testing just the two ends is
    // enough because the loop below refuses any decrease. For 6 rows {0, 2, 2, 5} passes, repeated
    // rows included, while {0, 3, 2} gives 300.
    if (list.front() < 0 || list.back() >= rows) {
        return 300;
    }
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i] < list[i - 1]) {
            return 300;
        }
    }
    if (kinds.size() != list.size()) {
        if (!kinds.empty()) {
            return 400;
        }
        kinds.assign(list.size(), 0);
    }
    return 0;
}

}  // namespace

// Checks the assembled parts and derives offsets and sizes. 0 means success, 1 a missing block, 2
// an incomplete set of coupling blocks, 3 fewer rows than columns. Otherwise the hundreds tell the
// fault (100 block, 200 coupling, 300 row list, 400 row kinds) and the rest is the block index,
// with the block count standing for S. Offsets and sizes may already have changed when a code
// other than 0 comes back.
int KrxCombinedMatrix::Finalize() {
    m_rowOffsets[0] = 0;
    m_columnOffsets[0] = 0;
    m_columnShifts.clear();
    const int nb = m_blockCount;
    int couplings = 0;
    for (int j = 0; j < nb; ++j) {
        if (!m_blockSet[j] || m_blocks[j] == nullptr) {
            return 1;
        }
        KrxMatrix* b = m_blocks[j];
        const int rows = b->GetRowCount();
        const int cols = b->GetColumnCount();
        m_columnShifts.push_back(0);
        if (b->GetKind() == 2) {
            KrxBandedMatrix* band = static_cast<KrxBandedMatrix*>(b);
            // Blocks must be in state 1; a block already factorised (state 4) is refused.
            if (band->GetState() != 1) {
                return 100 + j;
            }
            // A band running past the last column wraps around: its starts
            // are lowered by the overhang and the rotation is undone on
            // every solution.
            const int width = band->GetBandWidth();
            int overhang = 0;
            for (int r = 0; r < rows; ++r) {
                // With 6 columns, width 4 and a largest row start of 4 the overhang is 4 + 4 - 6 =
                // 2. A start of 4 becomes 2 and a start of 0 becomes -2, so stored column c stands
                // for the caller's column (c + 2) mod 6.
                overhang = std::max(overhang, band->GetRowStart(r) + width - cols);
            }
            if (overhang > 0) {
                for (int r = 0; r < rows; ++r) {
                    band->SetRowStart(r, band->GetRowStart(r) - overhang);
                }
                if (!band->SetCyclic(true)) {
                    return 100 + j;
                }
                m_columnShifts[j] = overhang;
            }
        } else if (b->GetKind() != 1 || static_cast<KrxFullMatrix*>(b)->GetState() != 1) {
            return 100 + j;
        }
        if (m_couplingSet[j]) {
            if (m_coupling[j] == nullptr || m_coupling[j]->GetColumnCount() < 1) {
                m_couplingSet[j] = 0;
            } else {
                ++couplings;
            }
        }
        // The factor of a block takes one row per column, so a block needs at least as many rows
        // as columns by itself; rows of other blocks or of S cannot make up for it.
        if (rows < cols) {
            return 100 + j;
        }
        m_rowOffsets[j + 1] = m_rowOffsets[j] + rows;
        m_columnOffsets[j + 1] = m_columnOffsets[j] + cols;
    }
    m_rows = m_rowOffsets[nb];
    m_columns = m_columnOffsets[nb];
    m_hasRowList[m_capacity] = 0;
    if (couplings == 0) {
        m_shared = 0;
        m_extraPresent = false;
    } else {
        if (couplings < nb) {
            return 2;
        }
        m_shared = m_coupling[0]->GetColumnCount();
        for (int j = 0; j < nb; ++j) {
            const KrxFullMatrix* c = m_coupling[j];
            if (c->GetState() != 1 || c->GetColumnCount() != m_shared ||
                c->GetRowCount() != m_blocks[j]->GetRowCount()) {
                return 200 + j;
            }
        }
        // The shared columns come after the columns of all blocks, and the rows of S after all
        // block rows. The offsets at index nb are therefore the start of both, which the products
        // and Get rely on.
        m_columns += m_shared;
        if (m_extraPresent) {
            if (m_extra.GetRowCount() < 1) {
                m_extraPresent = false;
            } else {
                if (m_extra.GetState() != 1) {
                    return nb + 100;
                }
                if (m_extra.GetColumnCount() != m_shared) {
                    return nb + 200;
                }
                m_rows += m_extra.GetRowCount();
                if (!m_extraRowList.empty()) {
                    m_hasRowList[m_capacity] = 1;
                    const int code =
                        ValidateRowList(m_extraRowList, m_extraRowKinds, m_extra.GetRowCount());
                    if (code != 0) {
                        return code + nb;
                    }
                }
            }
        }
    }
    // Each block already has enough rows, so this can fail just through the shared columns. One
    // block of 5 x 4 with 3 shared columns and an S of 1 row has 6 rows for 7 columns and returns
    // 3.
    if (m_rows < m_columns) {
        return 3;
    }
    for (int j = 0; j < nb; ++j) {
        // ResetState clears the flag of a row list but not its entries, so lists left from an
        // earlier assembly are emptied here.
        if (!m_hasRowList[j]) {
            m_rowLists[j].clear();
            m_rowKinds[j].clear();
            continue;
        }
        if (m_rowLists[j].empty()) {
            m_hasRowList[j] = 0;
            continue;
        }
        const int code = ValidateRowList(m_rowLists[j], m_rowKinds[j], m_blocks[j]->GetRowCount());
        if (code != 0) {
            return code + j;
        }
    }
    m_finalized = true;
    return 0;
}

// ------------------------------------------------------------------ interface

KrxMatrix* KrxCombinedMatrix::CloneWithExtraRows(int /*n*/) const { return nullptr; }
// Gives null, so code working through the base class cannot copy this kind; the copy constructor
// and assignment do the deep copy.
KrxMatrix* KrxCombinedMatrix::Clone() const { return nullptr; }
// Entries cannot be set through the whole matrix; they are written in the blocks returned by the
// getters.
bool KrxCombinedMatrix::Set(int /*row*/, int /*column*/, double /*value*/) { return false; }

// Starts a new assembly while keeping the allocated blocks. All slots up to the capacity lose
// their flags, so each block has to be requested again even though its object still exists, and
// Finalize returns 1 for one that was not.
void KrxCombinedMatrix::ResetState() {
    for (int j = 0; j < m_capacity; ++j) {
        m_blockSet[j] = 0;
        m_couplingSet[j] = 0;
        m_hasRowList[j] = 0;
        m_rowKinds[j].clear();
    }
    m_hasRowList[m_capacity] = 0;
    m_extraRowList.clear();
    m_extraRowKinds.clear();
    m_blockCount = 0;
    m_rows = m_columns = 0;
    m_extraPresent = false;
    m_finalized = false;
    m_state = 1;
    for (int j = 0; j < m_capacity; ++j) {
        if (m_blocks[j] != nullptr) {
            m_blocks[j]->ResetState();
        }
        if (m_coupling[j] != nullptr) {
            m_coupling[j]->ResetState();
        }
    }
    m_extra.ResetState();
}

double KrxCombinedMatrix::Get(int row, int column) const {
    if (!m_finalized) {
        return 0.0;
    }
    // Rows are addressed by m_rowOffsets in both states, whereas Multiply in state 4 packs the
    // rows of the factor by m_columnOffsets. Columns follow the stored order: the shifts of
    // wrapped bands are not undone here.
    const int nb = m_blockCount;
    const int firstShared = m_columnOffsets[nb];
    if (column < firstShared) {
        int b = 0;
        // Finds the block whose column range contains the column. With offsets 0, 4, 9, column 3
        // stays in block 0 and column 4 moves on to block 1. Blocks without columns are stepped
        // over.
        while (b + 1 < nb && m_columnOffsets[b + 1] <= column) {
            ++b;
        }
        if (row < m_rowOffsets[b] || row >= m_rowOffsets[b + 1]) {
            return 0.0;
        }
        const int r = row - m_rowOffsets[b];
        const int c = column - m_columnOffsets[b];
        if (m_state == 4) {
            // The factor: upper triangle only.
            return FactorEntry(b, r, c);
        }
        return m_blocks[b]->Get(r, c);
    }
    if (column >= m_columns || m_shared == 0) {
        return 0.0;
    }
    const int c = column - firstShared;
    if (row < m_rowOffsets[nb]) {
        int b = 0;
        while (b + 1 < nb && m_rowOffsets[b + 1] <= row) {
            ++b;
        }
        return m_coupling[b]->Get(row - m_rowOffsets[b], c);
    }
    if (row >= m_rows) {
        return 0.0;
    }
    const int r = row - m_rowOffsets[nb];
    if (m_state == 4) {
        return r <= c ? m_sharedFactor.Get(r, c) : 0.0;
    }
    return m_extraPresent ? m_extra.Get(r, c) : 0.0;
}

// Combines the diagonals of the block factors with the norm of the shared factor as a root of
// summed squares; diagonals 3 and 4 without shared columns give 5. Before factorisation it returns
// 0 and leaves m_norm as it was.
double KrxCombinedMatrix::ComputeNorm() {
    if (m_state != 4) {
        return 0.0;
    }
    double s = 0.0;
    for (int j = 0; j < m_blockCount; ++j) {
        const int n = m_blocks[j]->GetColumnCount();
        for (int i = 0; i < n; ++i) {
            const double v = FactorDiagonal(j, i);
            s += v * v;
        }
    }
    if (m_shared > 0) {
        const double v = m_sharedFactor.ComputeNorm();
        s += v * v;
    }
    m_norm = std::sqrt(s);
    return m_norm;
}

void KrxCombinedMatrix::Multiply(const double* x, double* y) const {
    const int nb = m_blockCount;
    const int firstShared = m_columnOffsets[nb];
    const double* xs = x + firstShared;
    // In state 4 the result is R x with m_columns values, otherwise A x with m_rows values, so the
    // caller has to size y by the state.
    if (m_state == 4) {
        for (int j = 0; j < nb; ++j) {
            // FactorMultiply overwrites its part of y and the coupling product adds to it, so this
            // order must stay. Just the coupling rows matching the block's columns belong to R.
            FactorMultiply(j, x + m_columnOffsets[j], y + m_columnOffsets[j]);
            if (m_shared > 0) {
                MultiplyBlockAdd(*m_coupling[j], m_blocks[j]->GetColumnCount(), xs,
                                 y + m_columnOffsets[j]);
            }
        }
        if (m_shared > 0) {
            MultiplyUpper(m_sharedFactor, xs, y + firstShared, false);
        }
        return;
    }
    if (m_extraPresent && m_shared > 0) {
        std::fill(y + m_rowOffsets[nb], y + m_rows, 0.0);
    }
    for (int j = 0; j < nb; ++j) {
        m_blocks[j]->Multiply(x + m_columnOffsets[j], y + m_rowOffsets[j]);
        if (m_shared > 0) {
            MultiplyBlockAdd(*m_coupling[j], m_coupling[j]->GetRowCount(), xs, y + m_rowOffsets[j]);
        }
    }
    if (m_extraPresent && m_shared > 0) {
        m_extra.Multiply(xs, y + m_rowOffsets[nb]);
    }
}

void KrxCombinedMatrix::MultiplyInPlace(double* x) {
    // Multiply must not write over values it still has to read, hence the copy. For an
    // unfactorised matrix x delivers m_columns values and receives m_rows, so the array must have
    // room for the larger of the two.
    m_scratch.assign(x, x + m_columns);
    Multiply(m_scratch.data(), x);
}

void KrxCombinedMatrix::MultiplyAdd(const double* x, double* y) const {
    // Multiply overwrites its output, so the product goes to a temporary sized by the state and is
    // added afterwards.
    std::vector<double> t(static_cast<size_t>(m_state == 4 ? m_columns : m_rows), 0.0);
    Multiply(x, t.data());
    for (size_t i = 0; i < t.size(); ++i) {
        y[i] += t[i];
    }
}

void KrxCombinedMatrix::MultiplyTransposed(const double* x, double* y) const {
    const int nb = m_blockCount;
    const int firstShared = m_columnOffsets[nb];
    double* ys = y + firstShared;
    if (m_shared > 0) {
        // Every block adds its share to the shared part of the result, so it is cleared once
        // before the loops and not inside them.
        std::fill(ys, ys + m_shared, 0.0);
    }
    if (m_state == 4) {
        for (int j = 0; j < nb; ++j) {
            const int nj = m_blocks[j]->GetColumnCount();
            double* yj = y + m_columnOffsets[j];
            std::fill(yj, yj + nj, 0.0);
            FactorMultiplyTransposedAdd(j, x + m_columnOffsets[j], yj);
            if (m_shared > 0) {
                MultiplyBlockTransposedAdd(*m_coupling[j], nj, x + m_columnOffsets[j], ys);
            }
        }
        if (m_shared > 0) {
            MultiplyUpperTransposedAdd(m_sharedFactor, x + firstShared, ys);
        }
        return;
    }
    for (int j = 0; j < nb; ++j) {
        m_blocks[j]->MultiplyTransposed(x + m_rowOffsets[j], y + m_columnOffsets[j]);
        if (m_shared > 0) {
            MultiplyBlockTransposedAdd(*m_coupling[j], m_coupling[j]->GetRowCount(),
                                       x + m_rowOffsets[j], ys);
        }
    }
    if (m_extraPresent && m_shared > 0) {
        m_extra.MultiplyTransposedAdd(x + m_rowOffsets[nb], ys);
    }
}

void KrxCombinedMatrix::MultiplyTransposedInPlace(double* x) {
    // The input length depends on the state, m_columns for the factor and m_rows otherwise; the
    // output has m_columns values in both cases.
    m_scratch.assign(x, x + (m_state == 4 ? m_columns : m_rows));
    MultiplyTransposed(m_scratch.data(), x);
}

void KrxCombinedMatrix::MultiplyTransposedAdd(const double* x, double* y) const {
    std::vector<double> t(static_cast<size_t>(m_columns), 0.0);
    MultiplyTransposed(x, t.data());
    for (int i = 0; i < m_columns; ++i) {
        y[i] += t[i];
    }
}

void KrxCombinedMatrix::GetColumnNorms(double* norms) const {
    const int nb = m_blockCount;
    const int firstShared = m_columnOffsets[nb];
    for (int j = 0; j < nb; ++j) {
        m_blocks[j]->GetColumnNorms(norms + m_columnOffsets[j]);
    }
    if (m_shared > 0) {
        double* ns = norms + firstShared;
        // A shared column runs through every coupling block and S, so its value is the plain sum
        // of their contributions; no root is taken here.
        std::fill(ns, ns + m_shared, 0.0);
        std::vector<double> t(static_cast<size_t>(m_shared));
        for (int j = 0; j < nb; ++j) {
            m_coupling[j]->GetColumnNorms(t.data());
            for (int s = 0; s < m_shared; ++s) {
                ns[s] += t[s];
            }
        }
        if (m_extraPresent) {
            m_extra.GetColumnNorms(t.data());
            for (int s = 0; s < m_shared; ++s) {
                ns[s] += t[s];
            }
        }
    }
}

void KrxCombinedMatrix::GetColumnNorms(KrxNDVector& norms) const {
    norms.Resize(GetColumnCount(), 0.0);
    if (GetColumnCount() > 0) {
        GetColumnNorms(norms.GetData());
    }
}

// Replaces A by A D^-1, so a solution p of the scaled problem gives x[i] = p[i] / d[i]. The
// divisors follow the stored column order, shared ones last, and those are applied to each
// coupling block and to S because the same columns pass through all of them. No divisor may be 0.
void KrxCombinedMatrix::DivideColumns(const double* d) {
    const int nb = m_blockCount;
    for (int j = 0; j < nb; ++j) {
        m_blocks[j]->DivideColumns(d + m_columnOffsets[j]);
        if (m_shared > 0) {
            m_coupling[j]->DivideColumns(d + m_columnOffsets[nb]);
        }
    }
    if (m_shared > 0 && m_extraPresent) {
        m_extra.DivideColumns(d + m_columnOffsets[nb]);
    }
}

void KrxCombinedMatrix::DivideColumns(const KrxNDVector& d) { DivideColumns(d.GetData()); }

bool KrxCombinedMatrix::IsRankDeficient() const {
    // False here means that no factor exists yet, not that the rank is full.
    if (m_state != 4) {
        return false;
    }
    // A diagonal entry of a factor below the back substitution's bound.
    auto deficient = [](int n, auto diagonal) {
        double s = 0.0;
        for (int i = 0; i < n; ++i) {
            s += diagonal(i) * diagonal(i);
        }
        // The bound is relative to the diagonal of the one factor under test, so a block with
        // small values is not judged by a larger neighbour. A diagonal of (1, 1e-16) gives a bound
        // near 1e-15 and counts as deficient; an all-zero diagonal has bound 0 and is caught by
        // the negated comparison, as NaN is.
        const double bound = 1e-15 * std::sqrt(s);
        for (int i = 0; i < n; ++i) {
            if (!(std::fabs(diagonal(i)) > bound)) {
                return true;
            }
        }
        return false;
    };
    if (m_shared > 0 &&
        deficient(m_shared, [this](int i) { return m_sharedFactor.Get(i, i); })) {
        return true;
    }
    for (int j = 0; j < m_blockCount; ++j) {
        if (deficient(m_blocks[j]->GetColumnCount(), [this, j](int i) { return FactorDiagonal(j, i); })) {
            return true;
        }
    }
    return false;
}

void KrxCombinedMatrix::Print(const char* /*label*/, int /*firstRow*/, int /*lastRow*/,
                              int /*firstColumn*/, int /*lastColumn*/) const {}

// Brings a solution from the stored column order back to the caller's order, block by block; the
// shared variables are not moved.
void KrxCombinedMatrix::UndoColumnShifts(double* x) {
    for (int j = 0; j < static_cast<int>(m_columnShifts.size()) && j < m_blockCount; ++j) {
        const int s = m_columnShifts[j];
        const int n = m_columnOffsets[j + 1] - m_columnOffsets[j];
        if (s > 0 && n > 0) {
            double* v = x + m_columnOffsets[j];
            // Rotates right by s. With n = 6 and s = 2 the middle is at 4, so the stored value 0
            // lands at position 2, the column it stands for. The remainders cover shifts of n or
            // more.
            std::rotate(v, v + (n - s % n) % n, v + n);
        }
    }
}

// Inverse of UndoColumnShifts, taking values from the caller's order to the stored one. It rotates
// left by s, so with s = 2 position 0 receives the value of column 2.
void KrxCombinedMatrix::ApplyColumnShifts(double* x) {
    for (int j = 0; j < static_cast<int>(m_columnShifts.size()) && j < m_blockCount; ++j) {
        const int s = m_columnShifts[j];
        const int n = m_columnOffsets[j + 1] - m_columnOffsets[j];
        if (s > 0 && n > 0) {
            double* v = x + m_columnOffsets[j];
            std::rotate(v, v + s % n, v + n);
        }
    }
}

KrxLinearConstraints* KrxCombinedMatrix::GetBlockConstraints(int j) const {
    // Returns null for an index beyond the capacity or a block without constraints; the matrix
    // keeps ownership.
    return j < m_capacity ? m_blockConstraints[j] : nullptr;
}

KrxLinearConstraints* KrxCombinedMatrix::GetExtraConstraints() const {
    // Constraints on S are reported just while S takes part, even if the object is still held from
    // an earlier use.
    return (m_extraPresent && m_shared > 0) ? m_extraConstraints : nullptr;
}

KrxLinearConstraints* KrxCombinedMatrix::GetConstraintSolver() {
    if (m_solver == nullptr) {
        m_solver = new KrxLinearConstraints();
    }
    return m_solver;
}

void KrxCombinedMatrix::EnsureBlockConstraints(int j) {
    // Does not reserve slots, so j must already be below the capacity.
    if (m_blockConstraints[j] == nullptr) {
        m_blockConstraints[j] = new KrxLinearConstraints();
    }
}

// Finds the zero of a function with value a and slope b at 0 and value d at c. The model is the
// hyperbola (a + p t) / (1 + q t) matching these three data, or the straight line through both
// values when there is hardly any curvature. A result of -1.0 means that no zero could be given.
double KrxCombinedMatrix::InterpolateParameter2(double a, double b, double c, double d) {
    // d - a - b * c is how far d lies above the tangent at 0. If that is tiny compared with the
    // drop a - d, or negative, the hyperbola is not used. The line needs a drop of at least 1e-8,
    // as it would otherwise divide by almost nothing.
    if ((a - d) * 1e-4 + 1e-8 > d - a - b * c) {
        return a - d < 1e-8 ? -1.0 : a * c / (a - d);
    }
    // With a = 4, b = -4, c = 2, d = 1 this is 4 * 2 * 3 / (-8 + 12) = 6, whereas the straight
    // line would reach zero at 8 / 3.
    return a * c * (a - d) / (b * d * c + (a - d) * a);
}

double KrxCombinedMatrix::InterpolateParameter3(double a, double b, double c, double d, double e,
                                                double f) {
    // Does the same from three points (a, b), (c, d) and (e, f) without a slope. The abscissas a
    // and e must differ, since t divides by their distance.
    const double u = b - f;
    const double t = (c - a) / (e - a);
    // The right side is how far the middle point lies below the chord between the outer ones. Too
    // little, or a point above the chord, selects the zero of the chord itself, and -1.0 if b does
    // not exceed f by at least 1e-8.
    if (u * 1e-4 + 1e-8 > (1.0 - t) * b + t * f - d) {
        return u < 1e-8 ? -1.0 : (e - a) * b / u + a;
    }
    const double l = a * b - e * f;
    const double m = a * b - c * d;
    // Zero of the hyperbola through the three points. For (0, 4), (1, 1.5), (3, 0.25): l = -0.75,
    // m = -1.5, the bracket is 3.75 and the divisor -3.75, so the result is 0 + 4 = 4, while the
    // chord would give 3.2.
    return a - (l * (c - a) - m * (e - a) - ((d - b) * (e - a) - (f - b) * (c - a)) * a) * b /
                   (l * (d - b) - (f - b) * m);
}
