// Knot vector: construction, queries, equality and editing.
#include "kernel/curves/KrxKnotVector.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Keeps the distinct knots with their multiplicities and derives from them an expanded sequence,
// held in a counted block that copies share. Constructors space the knots, count the control
// points, set the periodic flag and then expand; edits change the two vectors under an
// ExpandedRefresh, and ResizeWork rebuilds only at edit depth zero. Two rules tie the fields
// together: the control point count is the sum of all multiplicities but the first, and a vector
// is periodic when its end knots have fewer than order copies. A rebuild of the expansion takes a
// new stamp.
constexpr double kKnotEquality = 1e-8;
// Least parameter length that splitting, the checked domain change and the rescaling functions
// accept; also the tolerance of Merge when the caller passes a negative one.
constexpr double kMargin = 0.001;

}  // namespace

// ---------------------------------------------------------------- expanded block

// The expanded knots (expandedCapacity doubles) followed by the span starts
// (spanCapacity ints), behind a count of the knot vectors holding it. A
// block held by more than one vector is only read; the vector that rebuilds
// its expansion writes into its block only while it holds it alone.
struct alignas(double) KrxKnotVector::ExpandedBlock {
    // Starts at one for the vector that makes the block, so Make is not followed by a Hold.
    std::atomic<int> holders{1};
    int expandedCapacity = 0;
    int spanCapacity = 0;

    // The struct is aligned as a double, so its size is a multiple of that alignment and the
    // doubles can start directly behind it.
    double* Expanded() { return reinterpret_cast<double*>(this + 1); }
    // The offset is the capacity, not the length in use: a shorter expansion written into the same
    // block later finds its span starts at the same place.
    int* SpanStarts() { return reinterpret_cast<int*>(Expanded() + expandedCapacity); }

    static ExpandedBlock* Make(int expandedCount, int spanCount) {
        // Header and both arrays share one allocation. A Bezier vector of order 4 needs 8 knots
        // plus 3 on each side, so 14 doubles, and 2 ints.
        void* raw = ::operator new(sizeof(ExpandedBlock) + sizeof(double) * static_cast<std::size_t>(expandedCount) +
                                   sizeof(int) * static_cast<std::size_t>(spanCount));
        ExpandedBlock* block = new (raw) ExpandedBlock;
        block->expandedCapacity = expandedCount;
        block->spanCapacity = spanCount;
        return block;
    }
    static void Hold(ExpandedBlock* block) {
        if (block != nullptr) {
            // Relaxed order is enough, because the caller copies from a holder that keeps the
            // block alive meanwhile.
            block->holders.fetch_add(1, std::memory_order_relaxed);
        }
    }
    static void Drop(ExpandedBlock* block) {
        // The release half makes each holder's reads finish before its count goes down, and the
        // acquire half lets the last holder see that before it frees the memory. The block was
        // placed into raw storage, hence the explicit destructor call and the plain operator
        // delete.
        if (block != nullptr && block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            block->~ExpandedBlock();
            ::operator delete(block);
        }
    }

    // Expands a Bezier vector (two knots of multiplicity order). Such
    // vectors are made far more often than read (every curve and surface
    // starts as one): the thread keeps the last expansion of each low order
    // and a vector of the same order and the same ends, bit for bit, holds
    // it rather than building its own.
    static void ExpandBezier(KrxKnotVector& kv) {
        constexpr int kKeptOrders = 16;
        struct Kept {
            ExpandedBlock* block = nullptr;
            double ends[2] = {0.0, 0.0};
            int expandedSize = 0;
            // When the thread ends its entries let go; a block still held by a vector lives on.
            ~Kept() { Drop(block); }
        };
        thread_local Kept kept[kKeptOrders];
        const int order = kv.m_order;
        // The order also serves as the index into the kept entries, so it must lie in 1 to 16.
        // During an edit ResizeWork leaves the expansion for later.
        if (order < 1 || order > kKeptOrders || kv.m_editDepth != 0 || kv.m_knots.size() != 2) {
            kv.ResizeWork();
            return;
        }
        Kept& k = kept[order - 1];
        // Comparing bits tells 0.0 from -0.0, which == would not, so the shared expansion is
        // exactly the one this vector would have built.
        if (k.block != nullptr && std::memcmp(k.ends, kv.m_knots.data(), sizeof k.ends) == 0) {
            Hold(k.block);
            Drop(kv.m_block);
            kv.m_block = k.block;
            kv.m_expanded = k.block->Expanded();
            kv.m_spanStart = k.block->SpanStarts();
            kv.m_expandedSize = k.expandedSize;
            kv.m_spanCount = 2;
            kv.m_expandedValid = true;
            kv.m_spanInterval = -1;
            return;
        }
        kv.RebuildExpanded();
        if (!kv.m_expandedValid || kv.m_spanCount != 2) {
            return;
        }
        // The block now has two holders, this vector and the thread. The next rebuild of this
        // vector therefore finds a count other than one and makes a new block instead of writing
        // over the kept one.
        Hold(kv.m_block);
        Drop(k.block);
        k.block = kv.m_block;
        std::memcpy(k.ends, kv.m_knots.data(), sizeof k.ends);
        k.expandedSize = kv.m_expandedSize;
    }
};

// The pointers into the block are cleared with it, because another holder may free the memory at
// any later time. Drop ignores null, so a second call does nothing.
void KrxKnotVector::ReleaseExpanded() {
    ExpandedBlock::Drop(m_block);
    m_block = nullptr;
    m_expanded = nullptr;
    m_spanStart = nullptr;
    m_expandedSize = 0;
    m_spanCount = 0;
    m_expandedValid = false;
}

// Takes a hold on the other's block and copies its pointers and sizes. An expansion that is not
// valid there is not valid here afterwards either. m_stamp and m_spanInterval are left to the
// caller.
void KrxKnotVector::ShareExpanded(const KrxKnotVector& other) {
    if (other.m_block != m_block) {
        ExpandedBlock::Hold(other.m_block);
        ExpandedBlock::Drop(m_block);
        m_block = other.m_block;
    }
    m_expanded = other.m_expanded;
    m_spanStart = other.m_spanStart;
    m_expandedSize = other.m_expandedSize;
    m_spanCount = other.m_spanCount;
    m_expandedValid = other.m_expandedValid;
}

void KrxKnotVector::StealExpanded(KrxKnotVector& other) {
    // Held here, then let go there: the block's count ends as it was.
    ShareExpanded(other);
    other.ReleaseExpanded();
}

// ---------------------------------------------------------------- construction

KrxKnotVector::KrxKnotVector() = default;

KrxKnotVector::KrxKnotVector(int order, int knotCount, const double* knots, const int* multiplicities)
    : m_order(order) {
    if (knotCount > 0 && knots != nullptr && multiplicities != nullptr) {
        m_knotCount = knotCount;
        m_knots.assign(knots, knots + knotCount);
        m_multiplicities.assign(multiplicities, multiplicities + knotCount);
    }
    // The order of these steps matters: the expansion copies the knots, so they must be spaced
    // first, and its length depends on m_periodic, so the flag must be set before ResizeWork.
    EnforceSpacing(1, m_minimalSpacing);
    // Order 4 with multiplicities 4, 1, 4 gives 1 + 4 = 5 control points.
    m_controlPointCount = SumInnerAndLast();
    m_periodic = m_knotCount > 0 && m_multiplicities[0] < m_order;
    m_intervalCache = m_knotCount / 3;
    ResizeWork();
}

KrxKnotVector::KrxKnotVector(int order, int knotCount, std::vector<double>&& knots,
                             std::vector<int>&& multiplicities, double spacing)
    : m_order(order), m_minimalSpacing(spacing) {
    m_knots = std::move(knots);
    m_multiplicities = std::move(multiplicities);
    // A count that disagrees with the vectors is cut to what both can serve,
    // so that no later access reads past them.
    const int available = static_cast<int>(std::min(m_knots.size(), m_multiplicities.size()));
    m_knotCount = std::max(0, std::min(knotCount, available));
    m_knots.resize(static_cast<std::size_t>(m_knotCount));
    m_multiplicities.resize(static_cast<std::size_t>(m_knotCount));
    EnforceSpacing(1, m_minimalSpacing);
    m_controlPointCount = SumInnerAndLast();
    m_periodic = m_knotCount > 0 && m_multiplicities[0] < m_order;
    m_intervalCache = m_knotCount / 3;
    ResizeWork();
}

KrxKnotVector::KrxKnotVector(int order, double a, double b, double spacing)
    : m_order(order), m_minimalSpacing(spacing) {
    // Written as a negated comparison so that a NaN in b also takes this branch. Ends given in the
    // wrong order, such as 2 and 1, become 2 and 2 + spacing.
    if (!(b > a + spacing)) {
        b = a + spacing;
    }
    m_knotCount = 2;
    m_knots = {a, b};
    m_multiplicities = {order, order};
    m_controlPointCount = order;
    m_periodic = false;
    m_intervalCache = 0;
    ExpandedBlock::ExpandBezier(*this);
}

KrxKnotVector::KrxKnotVector(const KrxKnotVector& other, bool reverse)
    : HevKrBaseUnknown(),
      m_order(other.m_order),
      m_knotCount(other.m_knotCount),
      m_controlPointCount(other.m_controlPointCount),
      m_periodic(other.m_periodic),
      m_minimalSpacing(kDefaultSpacing) {
    const int n = m_knotCount;
    if (!reverse) {
        m_knots = other.m_knots;
        m_multiplicities = other.m_multiplicities;
        // The copy works with the default spacing, not the source's, so knots that stood closer in
        // the source move here. The comparison of the knots below then fails and the copy expands
        // its own.
        EnforceSpacing(1, m_minimalSpacing);
        // The same knots expand to the same sequence: a copy takes the
        // other's over rather than expanding them again (most copies are
        // made to be read).
        if (other.m_expandedValid && other.m_editDepth == 0 && m_knots == other.m_knots) {
            m_intervalCache = n / 3;
            ShareExpanded(other);
            m_spanInterval = -1;
            return;
        }
    } else {
        m_knots.resize(static_cast<std::size_t>(n));
        m_multiplicities.resize(static_cast<std::size_t>(n));
        if (n > 0) {
            const double first = other.m_knots[0];
            const double last = other.m_knots[static_cast<std::size_t>(n - 1)];
            for (int i = 0; i < n; ++i) {
                // Mirrors the knot in the middle of the domain, so the ends stay: knots 0, 1, 4
                // become 0, 3, 4. The multiplicities are taken in the same reversed order.
                // Rounding may bring neighbours too close, so each knot is also held one default
                // spacing above the one before.
                double value = last + first - other.m_knots[static_cast<std::size_t>(n - 1 - i)];
                if (i > 0 && value < m_knots[static_cast<std::size_t>(i - 1)] + kDefaultSpacing) {
                    value = m_knots[static_cast<std::size_t>(i - 1)] + kDefaultSpacing;
                }
                m_knots[static_cast<std::size_t>(i)] = value;
                m_multiplicities[static_cast<std::size_t>(i)] =
                    other.m_multiplicities[static_cast<std::size_t>(n - 1 - i)];
            }
        }
    }
    m_intervalCache = n / 3;
    ResizeWork();
}

KrxKnotVector::KrxKnotVector(KrxKnotVector&& other) noexcept
    : HevKrBaseUnknown(),
      m_order(other.m_order),
      m_knotCount(other.m_knotCount),
      m_controlPointCount(other.m_controlPointCount),
      m_multiplicities(std::move(other.m_multiplicities)),
      m_knots(std::move(other.m_knots)),
      m_periodic(other.m_periodic),
      m_intervalCache(other.m_intervalCache),
      m_rightDistances(std::move(other.m_rightDistances)),
      m_leftDistances(std::move(other.m_leftDistances)),
      m_minimalSpacing(other.m_minimalSpacing) {
    StealExpanded(other);
    // The emptied source must not claim knots it no longer holds.
    other.m_stamp = NewStamp();
    other.m_multiplicities.clear();
    other.m_knots.clear();
    other.m_rightDistances.clear();
    other.m_leftDistances.clear();
    other.m_knotCount = 0;
    other.m_controlPointCount = 0;
    other.m_intervalCache = 0;
    other.m_spanInterval = -1;
}

KrxKnotVector::~KrxKnotVector() { ReleaseExpanded(); }

// Holds the source's block when neither vector is being edited and the source's expansion is
// valid; otherwise copies the knots and rebuilds. Unlike the copying constructor it takes over the
// source's minimal spacing and moves no knot, so the expansion fits without comparing the knots.
void KrxKnotVector::CopyFrom(const KrxKnotVector& other) {
    const auto takeKnots = [&]() {
        m_order = other.m_order;
        m_knotCount = other.m_knotCount;
        m_controlPointCount = other.m_controlPointCount;
        m_knots = other.m_knots;
        m_multiplicities = other.m_multiplicities;
        m_periodic = other.m_periodic;
        m_minimalSpacing = other.m_minimalSpacing;
        m_intervalCache = m_knotCount / 3;
    };
    if (&other != this && m_editDepth == 0 && other.m_editDepth == 0 && other.m_expandedValid) {
        // The same knots and multiplicities expand to the same sequence:
        // the copy holds the other's.
        takeKnots();
        m_stamp = NewStamp();
        m_spanInterval = -1;
        ShareExpanded(other);
        return;
    }
    const ExpandedRefresh refresh(*this);
    if (&other == this) {
        return;
    }
    takeKnots();
    ResizeWork();
}

// Moves the knots and the walks' buffers but neither expansion: both still describe the former
// knots afterwards, so the caller must move, rebuild or release them at once.
void KrxKnotVector::TakeKnotsFrom(KrxKnotVector& other) {
    m_order = other.m_order;
    m_knotCount = other.m_knotCount;
    m_controlPointCount = other.m_controlPointCount;
    m_periodic = other.m_periodic;
    m_intervalCache = other.m_intervalCache;
    m_minimalSpacing = other.m_minimalSpacing;
    m_knots = std::move(other.m_knots);
    m_multiplicities = std::move(other.m_multiplicities);
    m_rightDistances = std::move(other.m_rightDistances);
    m_leftDistances = std::move(other.m_leftDistances);
    other.m_knots.clear();
    other.m_multiplicities.clear();
    other.m_rightDistances.clear();
    other.m_leftDistances.clear();
    other.m_knotCount = 0;
    other.m_controlPointCount = 0;
    other.m_intervalCache = 0;
}

void KrxKnotVector::MoveFrom(KrxKnotVector& other) {
    if (&other != this && m_editDepth == 0 && other.m_editDepth == 0) {
        // The knots move with their expansion.
        TakeKnotsFrom(other);
        other.m_stamp = NewStamp();
        other.m_spanInterval = -1;
        if (other.m_expandedValid) {
            StealExpanded(other);
            m_stamp = NewStamp();
            m_spanInterval = -1;
        } else {
            // There is no valid expansion to take over: the source lets its block go and this
            // vector expands the knots it has just received.
            other.ReleaseExpanded();
            RebuildExpanded();
        }
        return;
    }
    const ExpandedRefresh refresh(*this);
    // The source needs a refresh of its own, since it loses its knots here.
    const ExpandedRefresh refreshOther(other);
    if (&other == this) {
        return;
    }
    TakeKnotsFrom(other);
    ResizeWork();
}

// Knots move upwards only, and each floor comes from the neighbour as already moved, so one push
// can carry on: with spacing 0.1 the knots 0, 0, 0.05 become 0, 0.1, 0.2. The last knot, and with
// it the domain, can move too. Knot 0 has no lower neighbour, so the walk starts at 1 or later.
void KrxKnotVector::EnforceSpacing(int from, double spacing) {
    for (int i = std::max(from, 1); i < m_knotCount; ++i) {
        const double floor = m_knots[static_cast<std::size_t>(i - 1)] + spacing;
        if (m_knots[static_cast<std::size_t>(i)] < floor) {
            m_knots[static_cast<std::size_t>(i)] = floor;
        }
    }
}

void KrxKnotVector::ResizeWork() {
    // The walks' buffers are sized where a walk first needs them (most knot
    // vectors are copied and never walked that way): none is made here.
    if (m_editDepth == 0) {
        // Skipped while an edit is open, so a method that calls other editing methods does not
        // expand the knots in between.
        RebuildExpanded();
    }
}

std::uint64_t KrxKnotVector::NewStamp() {
    // Every thread takes a block of stamps from the shared counter and hands
    // them out one by one: each stamp is still given once only, while the
    // locked add (dear next to building a small vector) is paid once a block.
    constexpr std::uint64_t kBlock = 4096;
    static std::atomic<std::uint64_t> next{1};
    thread_local std::uint64_t current = 0;
    thread_local std::uint64_t end = 0;
    // Holds on a thread's first call, when both are 0, and again once its block is used up. The
    // first block gives the stamps 1 to 4096, the next starts at 4097.
    if (current == end) {
        // Only uniqueness is needed, so relaxed order is enough. Stamps of two threads do not tell
        // which of them was taken later.
        current = next.fetch_add(kBlock, std::memory_order_relaxed);
        end = current + kBlock;
    }
    return current++;
}

// Writes p = order - 1 leading knots, the sequence itself and p trailing knots into the block, and
// the span starts behind them. The flag is cleared first and set last, so an early return on
// unusable knots leaves the vector without an expansion rather than with a partial one.
void KrxKnotVector::RebuildExpanded() {
    m_stamp = NewStamp();
    m_spanInterval = -1;
    m_expandedValid = false;
    const int count = m_knotCount;
    const int p = m_order - 1;
    if (count < 2 || p < 0 || m_knots.size() < static_cast<std::size_t>(count) ||
        m_multiplicities.size() < static_cast<std::size_t>(count)) {
        ReleaseExpanded();
        return;
    }
    long long total = 0;
    for (int k = 0; k < count; ++k) {
        const int m = m_multiplicities[static_cast<std::size_t>(k)];
        // Negative multiplicities come only from a damaged vector: the
        // walking code copes with them.
        if (m < 0) {
            ReleaseExpanded();
            return;
        }
        total += m;
    }
    // The sum is kept in 64 bits and capped at 2^26 = 67108864 knots, which is 512 MiB of doubles.
    // Below the cap the counts that follow fit an int.
    if (total > (1LL << 26)) {
        ReleaseExpanded();
        return;
    }
    // One period k_0 .. k_(N-2) on a periodic vector.
    int length = 0;
    if (m_periodic) {
        for (int k = 0; k + 1 < count; ++k) {
            length += m_multiplicities[static_cast<std::size_t>(k)];
        }
        // The continuation below steps by this length, and with a length of zero its loops would
        // not end.
        if (length <= 0) {
            ReleaseExpanded();
            return;
        }
    }
    // A periodic vector stores one period without the last knot, which returns as the first
    // trailing knot: the first knot shifted by the period.
    const int expandedCount = static_cast<int>(m_periodic ? length + 2 * p : total + 2 * p);
    // The block is rewritten in place only while no copy reads it.
    if (m_block == nullptr || m_block->holders.load(std::memory_order_acquire) != 1 ||
        m_block->expandedCapacity < expandedCount || m_block->spanCapacity < count) {
        ReleaseExpanded();
        m_block = ExpandedBlock::Make(expandedCount, count);
    }
    double* expanded = m_block->Expanded();
    int* spanStart = m_block->SpanStarts();
    int sum = 0;
    // Entry k is the distance from the last copy of knot 0 to the last copy of knot k.
    // Multiplicities 3, 1, 3 give 0, 1, 4.
    spanStart[0] = 0;
    for (int k = 1; k < count; ++k) {
        sum += m_multiplicities[static_cast<std::size_t>(k)];
        spanStart[k] = sum;
    }
    if (m_periodic) {
        // One period repeated, shifted by the period: the period's knots
        // are written first in the middle, the continuation on both sides
        // read from them, then the middle itself (shifted by zero).
        double* cycle = expanded + p;
        int w = 0;
        for (int k = 0; k + 1 < count; ++k) {
            for (int c = 0; c < m_multiplicities[static_cast<std::size_t>(k)]; ++c) {
                cycle[w++] = m_knots[static_cast<std::size_t>(k)];
            }
        }
        const double period = m_knots[static_cast<std::size_t>(count - 1)] - m_knots[0];
        // Brings a flat index into the period and counts the periods stepped over in q. Knots 0,
        // 1, 3 of multiplicity 1 have length 2 and period 3: index -1 becomes r = 1, q = -1 and
        // gives 1 - 3 = -2, index 2 becomes r = 0, q = 1 and gives 3.
        auto continued = [&](int f) {
            int q = 0;
            int r = f;
            while (r < 0) {
                r += length;
                --q;
            }
            while (r >= length) {
                r -= length;
                ++q;
            }
            double shift = 0.0;
            // The shift is summed period by period; over several periods q * period may round
            // differently and change the last bits of the expanded knots.
            for (int v = 0; v < q; ++v) {
                shift += period;
            }
            for (int v = 0; v > q; --v) {
                shift -= period;
            }
            return cycle[r] + shift;
        };
        for (int f = -p; f < 0; ++f) {
            expanded[f + p] = continued(f);
        }
        for (int f = length; f < length + p; ++f) {
            expanded[f + p] = continued(f);
        }
        for (int f = 0; f < length; ++f) {
            // Adding 0.0 changes no value except -0.0, which becomes 0.0. The loops above must be
            // done before this one, as they read the same cells.
            expanded[f + p] = cycle[f] + 0.0;
        }
    } else {
        // The end knots continue for ever on a clamped vector.
        int w = 0;
        // Order 3 with knots 0, 1, 2 and multiplicities 3, 1, 3 gives 2 + 7 + 2 = 11 values: five
        // times 0, once 1, five times 2.
        for (int c = 0; c < p; ++c) {
            expanded[w++] = m_knots[0];
        }
        for (int k = 0; k < count; ++k) {
            for (int c = 0; c < m_multiplicities[static_cast<std::size_t>(k)]; ++c) {
                expanded[w++] = m_knots[static_cast<std::size_t>(k)];
            }
        }
        for (int c = 0; c < p; ++c) {
            expanded[w++] = m_knots[static_cast<std::size_t>(count - 1)];
        }
    }
    m_expanded = expanded;
    m_spanStart = spanStart;
    m_expandedSize = expandedCount;
    m_spanCount = count;
    m_expandedValid = true;
}

// The first knot is left out, which on a periodic vector is the last knot once more: four knots of
// multiplicity 1 count three control points.
int KrxKnotVector::SumInnerAndLast() const {
    int sum = 0;
    for (int i = 1; i < m_knotCount; ++i) {
        sum += m_multiplicities[static_cast<std::size_t>(i)];
    }
    return sum;
}

// ---------------------------------------------------------------- queries


double KrxKnotVector::GetKnot(int i) const {
    // The 0.0 for an index out of range looks like a knot at 0, so a caller who needs the
    // difference must check the index.
    return (i >= 0 && i < m_knotCount) ? m_knots[static_cast<std::size_t>(i)] : 0.0;
}

int KrxKnotVector::GetMultiplicity(int i) const {
    // KrxKnotIterator relies on the 0 out of range: stepping past the last knot then adds nothing
    // to its run end.
    return (i >= 0 && i < m_knotCount) ? m_multiplicities[static_cast<std::size_t>(i)] : 0;
}

// Maps the domain to [0, 1] without clipping: over the knots 2 to 6 the parameter 3 gives 0.25 and
// 8 gives 1.5. The domain must have a length, since it is the divisor. DenormalizeParameter is the
// inverse.
double KrxKnotVector::NormalizeParameter(double t) const {
    return (t - GetFirstKnot()) / (GetLastKnot() - GetFirstKnot());
}

double KrxKnotVector::DenormalizeParameter(double s) const {
    return GetFirstKnot() + s * (GetLastKnot() - GetFirstKnot());
}

double KrxKnotVector::WrapParameter(double t) const {
    if (!m_periodic || m_knotCount < 2) {
        return t;
    }
    const double first = GetFirstKnot();
    const double last = GetLastKnot();
    const double period = last - first;
    // A non-finite parameter or an empty period cannot be wrapped (the
    // stepping below would never end).
    if (!(period > 0.0) || !std::isfinite(t)) {
        return t;
    }
    // After the jump by whole periods a few steps remain; a period too
    // small against t to change it by a step (knots 0 and 1e-300 at 0.5)
    // would step for ever, so the steps are counted and the rest is done
    // by the exact remainder.
    constexpr int kMaxSteps = 4;
    const double original = t;
    int steps = 0;
    if (t < first) {
        // The jump leaves out one whole period so that rounding cannot carry t past the domain;
        // the loop does the rest. Over [0, 2] the parameter -7 is 3 whole periods below, jumps by
        // 2 of them to -3 and reaches 1 in two steps.
        const double whole = std::floor((first - t) / period);
        if (whole > 1.0) {
            t += (whole - 1.0) * period;
        }
        while (t < first && steps < kMaxSteps) {
            t += period;
            ++steps;
        }
    }
    // A t equal to the last knot stays there and is not taken to the first one.
    if (t > last) {
        const double whole = std::floor((t - last) / period);
        if (whole > 1.0) {
            t -= (whole - 1.0) * period;
        }
        while (t > last && steps < kMaxSteps) {
            t -= period;
            ++steps;
        }
    }
    // A result reached with the full number of steps is not used, even if it lies in the domain;
    // the remainder below decides then.
    if (steps < kMaxSteps && t >= first && t <= last) {
        return t;
    }
    // The remainder of the distance to the first knot is exact; the result
    // lies in [first, last) from below and in (first, last] from above, as
    // the stepping gives it.
    double rest = std::fmod(original - first, period);
    // fmod takes the sign of its first argument, so from below the remainder is zero or negative
    // and one period is added: -7 over [0, 2] gives -1 + 2 = 1. A whole number of periods ends on
    // the first knot from below and on the last knot from above.
    if (original < first) {
        rest += period;
        if (rest >= period) {
            rest = 0.0;
        }
    } else if (rest <= 0.0) {
        rest = period;
    }
    // The sum may round past an end, so it is clipped to the domain.
    return std::min(last, std::max(first, first + rest));
}

// Returns the first knot within tol, not the nearest: for knots 0 and 1, t = 0.9 and tol = 1 the
// answer is 0. A NaN matches no knot and gives -1.
int KrxKnotVector::FindKnotNear(double t, double tol) const {
    for (int i = 0; i < m_knotCount; ++i) {
        if (std::fabs(t - m_knots[static_cast<std::size_t>(i)]) <= tol) {
            return i;
        }
    }
    return -1;
}

// Looks for a parameter just below knot + kSideOffset that still passes the test t - kSideOffset <
// knot as computed in doubles, the same test IsInKinkStrip makes. The plain sum can fail it, so t
// goes down one double at a time. If 64 steps do not get there, the knot itself is returned.
double KrxKnotVector::SideStripEnd(double knot) {
    double t = knot + kSideOffset;
    for (int k = 0; k < 64 && !(t - kSideOffset < knot); ++k) {
        t = std::nextafter(t, -HUGE_VAL);
    }
    return t - kSideOffset < knot ? t : knot;
}

// True when t lies above an inner knot of multiplicity order - 1 or more by less than kSideOffset.
// The output is written only then. End knots do not count, and a periodic vector has no such strip
// here.
bool KrxKnotVector::IsInKinkStrip(double t, double& knot) const {
    if (m_periodic || m_knotCount < 3 || !std::isfinite(t)) {
        return false;
    }
    // The nearest knot below t; knots lie further apart than the offset, so
    // no other one can hold t in its strip.
    const auto first = m_knots.begin();
    const auto last = first + m_knotCount;
    // lower_bound gives the first knot not below t, so j is the last one strictly below it. A t
    // exactly on a knot gets the knot before and is not in its own knot's strip.
    const int j = static_cast<int>(std::lower_bound(first, last, t) - first) - 1;
    if (j < 1 || j > m_knotCount - 2) {
        return false;
    }
    const double k = m_knots[static_cast<std::size_t>(j)];
    if (!(k < t && t - kSideOffset < k) || m_multiplicities[static_cast<std::size_t>(j)] < m_order - 1) {
        return false;
    }
    knot = k;
    return true;
}

// ---------------------------------------------------------------- equality

bool KrxKnotVector::IsEqual(const KrxKnotVector& other) const {
    if (&other == this) {
        return true;
    }
    if (m_order != other.m_order || m_knotCount != other.m_knotCount ||
        m_controlPointCount != other.m_controlPointCount || m_periodic != other.m_periodic) {
        return false;
    }
    for (int i = 0; i < m_knotCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The negated <= makes a NaN knot unequal. The tolerance is absolute, while multiplicities
        // must match exactly.
        if (!(std::fabs(m_knots[k] - other.m_knots[k]) <= kKnotEquality) ||
            m_multiplicities[k] != other.m_multiplicities[k]) {
            return false;
        }
    }
    return true;
}

bool KrxKnotVector::IsDifferent(const KrxKnotVector& other) const {
    if (&other == this) {
        return false;
    }
    return !IsEqual(other);
}

// Compares order, counts and knot positions. Multiplicities enter only through their sum, the
// control point count, and the periodic flag is not looked at.
bool KrxKnotVector::IsEqualWithTolerance(const KrxKnotVector& other, double tol) const {
    if (m_order != other.m_order || m_knotCount != other.m_knotCount ||
        m_controlPointCount != other.m_controlPointCount || m_knots.size() != other.m_knots.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_knots.size(); ++i) {
        if (!(std::fabs(m_knots[i] - other.m_knots[i]) <= tol)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- editing

int KrxKnotVector::InsertKnot(double t, int count, double tol) {
    const ExpandedRefresh refresh(*this);
    if (m_periodic) {
        t = WrapParameter(t);
    }
    if (m_knotCount <= 0) {
        return -1;
    }
    // A knot strictly closer to t than d counts as the knot at t, so a larger tol lets an existing
    // knot take the insertion.
    const double d = std::max(m_minimalSpacing, tol);
    int i = -1;
    // Finds the first knot above t - d. It is either the knot at t or the one a new knot must
    // stand in front of: with knots 0, 1, 2, t = 0.5 and d = 0.01 this is index 1, and the new
    // knot goes there.
    for (int k = 0; k < m_knotCount; ++k) {
        if (m_knots[static_cast<std::size_t>(k)] > t - d) {
            i = k;
            break;
        }
    }
    // No such knot means that t lies at least d past the last one.
    if (i < 0) {
        return -1;
    }
    const auto ki = static_cast<std::size_t>(i);
    if (m_knots[ki] < t + d) {
        // The knot exists already: only its multiplicity may grow.
        int limit;
        if (i > 0 && i < m_knotCount - 1) {
            // An inner knot may reach order - 1 copies. With order 4 and multiplicity 2 one more
            // fits, so a request for three adds one. The index is returned even when nothing could
            // be added.
            limit = m_order - m_multiplicities[ki] - 1;
        } else {
            if (!m_periodic) {
                return -1;
            }
            // On a periodic vector the end knot may reach the full order. ChangeMultiplicity then
            // raises both ends together and the vector becomes clamped.
            limit = m_order - m_multiplicities[ki];
        }
        const int grow = std::min(count, limit);
        if (grow > 0) {
            ChangeMultiplicity(i, grow);
        }
        return i;
    }
    if (i == 0) {
        // Below the first knot: a knot there would stand in front of the
        // domain's start and break the end structure; the upper end refuses
        // the same way.
        return -1;
    }
    // A new knot gets at least one copy, even for a count of zero or less, and at most order - 1,
    // except that order 1 still gives one.
    const int multiplicity = std::max(1, std::min(count, std::max(1, m_order - 1)));
    m_knots.insert(m_knots.begin() + i, t);
    m_multiplicities.insert(m_multiplicities.begin() + i, multiplicity);
    ++m_knotCount;
    m_controlPointCount += multiplicity;
    return i;
}

// Inner knots may have 1 to order - 1 copies, the ends 1 to order. Either end sets both, yet the
// control point count moves by delta once, as the first multiplicity is not part of it. Outside
// these ranges nothing changes and false is returned.
bool KrxKnotVector::ChangeMultiplicity(int i, int delta) {
    const ExpandedRefresh refresh(*this);
    if (i < 0 || i >= m_knotCount) {
        return false;
    }
    const auto ki = static_cast<std::size_t>(i);
    const int c = m_multiplicities[ki] + delta;
    if (i > 0 && i < m_knotCount - 1) {
        if (c > 0 && c < m_order) {
            m_multiplicities[ki] = c;
            m_controlPointCount += delta;
            return true;
        }
        return false;
    }
    if (c > 0 && c <= m_order) {
        m_multiplicities.front() = c;
        m_multiplicities.back() = c;
        m_controlPointCount += delta;
        m_periodic = c < m_order;
        return true;
    }
    return false;
}

// Takes an inner knot out with all its copies. The ends stay, and the knot count is returned in
// either case, so a caller sees a refusal by an unchanged count.
int KrxKnotVector::RemoveKnot(int i) {
    const ExpandedRefresh refresh(*this);
    if (i > 0 && i < m_knotCount - 1) {
        m_controlPointCount -= m_multiplicities[static_cast<std::size_t>(i)];
        m_knots.erase(m_knots.begin() + i);
        m_multiplicities.erase(m_multiplicities.begin() + i);
        --m_knotCount;
    }
    return m_knotCount;
}

void KrxKnotVector::SetKnot(int i, double value, int multiplicity, bool force) {
    const ExpandedRefresh refresh(*this);
    const double s = m_minimalSpacing;
    if (i > 0 && i < m_knotCount - 1) {
        const auto ki = static_cast<std::size_t>(i);
        // An inner knot too close to a neighbour is refused as a whole, its multiplicity included.
        // With force the order of the knots rests with the caller.
        if (!force && !(value > m_knots[ki - 1] + s && value < m_knots[ki + 1] - s)) {
            return;
        }
        m_knots[ki] = value;
        if (multiplicity > 0) {
            m_controlPointCount += multiplicity - m_multiplicities[ki];
            m_multiplicities[ki] = multiplicity;
        }
        return;
    }
    if (m_knotCount <= 0) {
        return;
    }
    if (i == m_knotCount - 1 && i > 0) {
        // At an end a value too close to the neighbour is ignored, but the multiplicity below is
        // still applied, to both ends.
        if (value > m_knots[static_cast<std::size_t>(i - 1)] + s) {
            m_knots[static_cast<std::size_t>(i)] = value;
        }
    } else if (i == 0 && m_knotCount > 1) {
        if (value < m_knots[1] - s) {
            m_knots[0] = value;
        }
    }
    if (multiplicity > 0) {
        // The count of control points follows the last multiplicity, so that
        // it stays the sum of all multiplicities but the first.
        if (m_knotCount > 1) {
            m_controlPointCount += multiplicity - m_multiplicities.back();
        }
        m_multiplicities.front() = multiplicity;
        m_multiplicities.back() = multiplicity;
        m_periodic = multiplicity < m_order;
    }
}

bool KrxKnotVector::SetOrder(int newOrder) {
    const ExpandedRefresh refresh(*this);
    if (newOrder < 2) {
        return false;
    }
    // Multiplicities move by the same amount as the order, which keeps the smoothness at each knot
    // that remains: order 4 with multiplicity 2 has one continuous derivative, and so has order 5
    // with multiplicity 3. The ends of a clamped vector take the new order directly.
    const int delta = newOrder - m_order;
    std::vector<double> knots;
    std::vector<int> mults;
    knots.reserve(m_knots.size());
    mults.reserve(m_multiplicities.size());
    for (int i = 0; i < m_knotCount; ++i) {
        const auto ki = static_cast<std::size_t>(i);
        const bool end = (i == 0 || i == m_knotCount - 1);
        int m;
        if (!m_periodic && end) {
            m = newOrder;
        } else {
            m = m_multiplicities[ki] + delta;
            // Lowering the order from 4 to 3 takes an inner knot of multiplicity 1 to 0: the knot
            // disappears, so the counts are formed anew afterwards.
            if (m <= 0) {
                continue;
            }
        }
        knots.push_back(m_knots[ki]);
        mults.push_back(m);
    }
    m_knots = std::move(knots);
    m_multiplicities = std::move(mults);
    m_knotCount = static_cast<int>(m_knots.size());
    m_controlPointCount = SumInnerAndLast();
    m_order = newOrder;
    if (m_intervalCache > m_knotCount) {
        m_intervalCache = m_knotCount / 3;
    }
    ResizeWork();
    return true;
}

// The value is measured against the order, and its difference is added to the present end
// multiplicity. A clamped vector of order 4 gets 2 copies for the value 2 and loses two control
// points; with 2 copies present the value 3 gives 1. A result outside 1 to order changes nothing.
void KrxKnotVector::SetEndMultiplicities(int value) {
    const ExpandedRefresh refresh(*this);
    if (m_knotCount <= 0) {
        return;
    }
    const int c = m_multiplicities.front() + value - m_order;
    if (c < 1 || c > m_order) {
        return;
    }
    m_multiplicities.front() = c;
    m_multiplicities.back() = c;
    m_controlPointCount += value - m_order;
    m_periodic = c < m_order;
}

// Raises both ends to order copies without moving a knot. Only the last one counts for the control
// points: from 1 copy to 4 adds three.
void KrxKnotVector::Clamp() {
    const ExpandedRefresh refresh(*this);
    if (m_knotCount <= 0 || m_order <= 0) {
        return;
    }
    const int old = m_multiplicities.front();
    m_multiplicities.front() = m_order;
    m_multiplicities.back() = m_order;
    m_controlPointCount += m_order - old;
    m_periodic = false;
}

void KrxKnotVector::SetDomain(double a, double b) {
    const ExpandedRefresh refresh(*this);
    // A new domain no longer than the minimal spacing is ignored without notice, as is the call
    // when the present domain is not longer than kMargin, which RescaleParameterVector refuses.
    if (b - a > m_minimalSpacing) {
        RescaleParameterVector(m_knots, a, b);
    }
}

bool KrxKnotVector::SetDomainChecked(double a, double b) {
    const ExpandedRefresh refresh(*this);
    if (b - a < kMargin || m_knotCount < 2) {
        return false;
    }
    const double first = GetFirstKnot();
    const double length = GetLastKnot() - first;
    if (!(length > 0.0)) {
        return false;
    }
    // The knots are mapped into a vector of their own, so a refusal halfway leaves the present
    // ones untouched. Knots 0, 0.5, 1 onto [0, 0.0015] fail: the mapped distance 0.00075 is below
    // kMargin.
    std::vector<double> mapped(m_knots.size());
    for (std::size_t i = 0; i < m_knots.size(); ++i) {
        mapped[i] = (b - a) / length * (m_knots[i] - first) + a;
        if (i > 0 && mapped[i] - mapped[i - 1] < kMargin) {
            return false;
        }
    }
    m_knots = std::move(mapped);
    return true;
}

bool KrxKnotVector::Restrict(double a, double b) {
    const ExpandedRefresh refresh(*this);
    const double s = m_minimalSpacing;
    if (a > b - s || m_knotCount < 2) {
        return false;
    }
    const double first = GetFirstKnot();
    const double last = GetLastKnot();
    a = std::max(a, first);
    b = std::min(b, last);
    // An interval that covers the whole domain also returns false, since there is nothing to cut.
    if ((a <= first && b >= last) || a > b - s) {
        return false;
    }
    std::vector<double> knots{a};
    std::vector<int> mults{m_order};
    int inner = 0;
    for (int i = 0; i < m_knotCount; ++i) {
        const double k = m_knots[static_cast<std::size_t>(i)];
        // Inner knots closer than s to a new end are dropped, because the end takes their place.
        // Order 4 with single inner knots 1 and 2 in the domain 0 to 3, cut to [0.5, 2], leaves
        // 0.5, 1, 2 with multiplicities 4, 1, 4 and five control points.
        if (k >= a + s && k <= b - s) {
            knots.push_back(k);
            mults.push_back(m_multiplicities[static_cast<std::size_t>(i)]);
            inner += m_multiplicities[static_cast<std::size_t>(i)];
        }
    }
    knots.push_back(b);
    mults.push_back(m_order);
    m_knots = std::move(knots);
    m_multiplicities = std::move(mults);
    m_knotCount = static_cast<int>(m_knots.size());
    m_controlPointCount = m_order + inner;
    m_intervalCache = m_knotCount / 3;
    m_periodic = false;
    return true;
}

// Returns 0 when the other vector was added and 1 when it was refused; joint is written only in
// the first case. Both must be clamped, of the same order and not empty.
int KrxKnotVector::Append(const KrxKnotVector& other, double& joint, int jointMultiplicity) {
    const ExpandedRefresh refresh(*this);
    if (m_periodic || other.m_periodic || m_order != other.m_order || m_knotCount < 1 ||
        other.m_knotCount < 1) {
        return 1;
    }
    joint = GetLastKnot();
    const int oldLast = m_multiplicities.back();
    // A wish outside 1 to order - 2 gives the usual order - 1.
    const int jm = (jointMultiplicity > 0 && jointMultiplicity < m_order - 1) ? jointMultiplicity : m_order - 1;
    m_multiplicities.back() = jm;
    // Moves the other vector so that its first knot falls on the joint, which is already there, so
    // the copying starts at its second knot. Appending 5, 7 to 0, 1 gives the shift -4 and the
    // knots 0, 1, 3.
    const double shift = joint - other.m_knots[0];
    for (int i = 1; i < other.m_knotCount; ++i) {
        m_knots.push_back(other.m_knots[static_cast<std::size_t>(i)] + shift);
        m_multiplicities.push_back(other.m_multiplicities[static_cast<std::size_t>(i)]);
    }
    m_knotCount += other.m_knotCount - 1;
    // The control points of the joint: the end multiplicity drops from its
    // old value to the joint's, so the count stays the sum of multiplicities
    // (for the usual joint of order - 1 this is n + other n - 1).
    m_controlPointCount += other.m_controlPointCount - (oldLast - jm);
    return 0;
}

// Cuts the vector at t. With keepEnd this vector keeps the part after t, otherwise the part before
// it; the rest goes to a new vector if wanted. Returns 1 when this vector was cut or treated as
// periodic, and 0 when a clamped one could not be cut, with part left as it was.
int KrxKnotVector::Split(double t, bool keepEnd, KrxKnotVector*& part, bool wantPart) {
    const ExpandedRefresh refresh(*this);
    // Remembered because Clamp clears the flag. A periodic vector has been opened by then, so the
    // call reports 1 even when t lies too near an end for a cut.
    const bool wasPeriodic = m_periodic;
    if (m_periodic) {
        // Must come before Clamp, since WrapParameter returns t unchanged on a clamped vector.
        t = WrapParameter(t);
        Clamp();
    }
    if (m_knotCount >= 2 && t > GetFirstKnot() + kMargin && t < GetLastKnot() - kMargin) {
        // The multiplicity asked for does not matter: both pieces get order copies at the cut. An
        // existing knot near t serves as the cut itself.
        const int c = InsertKnot(t, 1, 0.0);
        if (c > 0 && c < m_knotCount) {
            const auto kc = static_cast<std::size_t>(c);
            std::vector<double> pieceKnots;
            std::vector<int> pieceMults;
            // With knots 0, 1, 1.5, 2, 3 and the cut at index 2, one piece is 0, 1, 1.5 and the
            // other 1.5, 2, 3: the cut knot belongs to both.
            if (keepEnd) {
                pieceKnots.assign(m_knots.begin(), m_knots.begin() + c + 1);
                pieceMults.assign(m_multiplicities.begin(), m_multiplicities.begin() + c);
                pieceMults.push_back(m_order);
                m_knots.erase(m_knots.begin(), m_knots.begin() + c);
                m_multiplicities.erase(m_multiplicities.begin(), m_multiplicities.begin() + c);
                m_multiplicities.front() = m_order;
                m_knotCount -= c;
            } else {
                pieceKnots.assign(m_knots.begin() + c, m_knots.end());
                pieceMults.assign(m_multiplicities.begin() + c, m_multiplicities.end());
                pieceMults.front() = m_order;
                m_knots.resize(kc + 1);
                m_multiplicities.resize(kc + 1);
                m_multiplicities[kc] = m_order;
                m_knotCount = c + 1;
            }
            m_controlPointCount = SumInnerAndLast();
            if (wantPart) {
                const int pieceCount = static_cast<int>(pieceKnots.size());
                // The pointer is overwritten without releasing what it held; SplitKeep does that
                // for callers who pass a vector already in use.
                part = new KrxKnotVector(m_order, pieceCount, std::move(pieceKnots), std::move(pieceMults),
                                         m_minimalSpacing);
            }
            return 1;
        }
    }
    if (wasPeriodic) {
        part = nullptr;
        return 1;
    }
    return 0;
}

// The cut goes into a local pointer first, and the former part is released whatever the result. If
// no piece was made, part is null afterwards.
int KrxKnotVector::SplitKeep(double t, bool keepEnd, KrxKnotVector*& part) {
    KrxKnotVector* piece = nullptr;
    const int result = Split(t, keepEnd, piece, true);
    if (part != nullptr) {
        part->Release();
    }
    part = piece;
    return result;
}

// Forms the common knots of both vectors over one domain and puts them into other; this vector
// keeps its own. The code says what each would need to match: for this one 2 for more control
// points, else 1 for another domain, for other 8 or 4 likewise, and the sum for both. Returns -1
// for the vector itself or one without a domain.
int KrxKnotVector::Merge(KrxKnotVector& other, double start, double end, double tol) {
    const ExpandedRefresh refresh(*this);
    const ExpandedRefresh refreshOther(other);
    if (&other == this) {
        return -1;
    }
    // Vectors without a domain cannot be mapped onto a common one.
    if (m_knotCount < 2 || other.m_knotCount < 2) {
        return -1;
    }
    if (tol < 0.0) {
        tol = kMargin;
    }
    const double first = GetFirstKnot();
    const double length = GetLastKnot() - first;
    double d = first;
    double e = length;
    // The common domain is this vector's own unless a usable one is given. Differences up to 1e-12
    // keep the own values, so that no rounding from the mapping is brought in.
    if (end > start + tol) {
        if (!(std::fabs(first - start) <= 1e-12)) {
            d = start;
        }
        if (!(std::fabs(e - (end - d)) <= 1e-12)) {
            e = end - d;
        }
    }
    // Both are brought to the higher order by raising multiplicities as SetOrder does: orders 3
    // and 4 raise the first vector's by one.
    const int q = std::max(m_order, other.m_order);
    const int raiseThis = q - m_order;
    const int raiseOther = q - other.m_order;
    const double otherFirst = other.GetFirstKnot();
    const double otherLength = other.GetLastKnot() - otherFirst;

    std::vector<double> knots;
    std::vector<int> mults;
    knots.reserve(m_knots.size() + other.m_knots.size());
    mults.reserve(knots.capacity());
    int a = 0;
    int b = 0;
    // Walks both sorted lists side by side. The two last knots map to the same end of the domain,
    // which is why no rest is copied after the loop.
    while (a < m_knotCount && b < other.m_knotCount) {
        const double E = d + (m_knots[static_cast<std::size_t>(a)] - first) * e / length;
        const double D = d + (other.m_knots[static_cast<std::size_t>(b)] - otherFirst) * e / otherLength;
        const int mE = m_multiplicities[static_cast<std::size_t>(a)] + raiseThis;
        const int mD = other.m_multiplicities[static_cast<std::size_t>(b)] + raiseOther;
        if (D > E + tol) {
            knots.push_back(E);
            mults.push_back(mE);
            ++a;
        } else if (E > D + tol) {
            knots.push_back(D);
            mults.push_back(mD);
            ++b;
        } else {
            // Knots within tol become one at their middle with the larger multiplicity: 0.5 with 1
            // copy and 0.504 with 2 give 0.502 with 2 at a tolerance of 0.01.
            knots.push_back((D + E) / 2.0);
            mults.push_back(std::max(mD, mE));
            ++a;
            ++b;
        }
    }
    // Inner knots are held to order - 1 copies; the two ends are passed over because they may have
    // the full order.
    for (std::size_t i = 1; i + 1 < mults.size(); ++i) {
        mults[i] = std::min(mults[i], q - 1);
    }
    KrxKnotVector result(q, static_cast<int>(knots.size()), knots.data(), mults.data());
    const int resultCount = result.m_controlPointCount;
    const int otherFormerCount = other.m_controlPointCount;
    int code;
    if (m_controlPointCount < resultCount) {
        code = 2;
    } else if (std::fabs(d - first) > tol || std::fabs(e - length) > tol) {
        code = 1;
    } else {
        code = 0;
    }
    if (otherFormerCount < resultCount) {
        code += 8;
    } else if (std::fabs(otherFirst - d) > tol || std::fabs(otherLength - e) > tol) {
        code += 4;
    }
    other.MoveFrom(result);
    return code;
}

// ---------------------------------------------------------------- free functions

bool RescaleParameterVector(std::vector<double>& values, double a, double b) {
    if (values.empty()) {
        return false;
    }
    return RescaleParameterArray(static_cast<int>(values.size()), values.data(), a, b);
}

// The ends are set to a and b exactly and only the inner values are computed, so no rounding
// reaches the domain's ends: 0, 1, 4 onto [10, 12] gives 10, 10.5, 12. Values whose range is not
// above kMargin, or is NaN, stay as they are.
bool RescaleParameterArray(int count, double* values, double a, double b) {
    if (count <= 0 || values == nullptr) {
        return false;
    }
    const double first = values[0];
    const double last = values[count - 1];
    if (!(last - first > kMargin)) {
        return false;
    }
    const double scale = (b - a) / (last - first);
    for (int i = 1; i < count - 1; ++i) {
        values[i] = (values[i] - first) * scale + a;
    }
    values[0] = a;
    values[count - 1] = b;
    return true;
}

// Applies the line that takes a to c and b to d to each value, also to those outside [a, b]: with
// 0, 2 onto 10, 14 the value 3 becomes 16. Here the ends are computed like the others.
bool MapParameterVector(std::vector<double>& values, double a, double b, double c, double d) {
    if (!(b - a > kMargin)) {
        return false;
    }
    const double scale = (d - c) / (b - a);
    for (double& x : values) {
        x = (x - a) * scale + c;
    }
    return true;
}

// The middles are collected before the first insertion, because each new knot shifts the span
// numbers the marks refer to. Knots 0, 2, 3 with the first span marked become 0, 1, 2, 3. Spans
// beyond the end of the marks count as unmarked.
void HalveMarkedSpans(KrxKnotVector& knots, const std::vector<bool>& marked) {
    std::vector<double> middles;
    for (int i = 0; i + 1 < knots.GetNumberOfKnots(); ++i) {
        if (static_cast<std::size_t>(i) < marked.size() && marked[static_cast<std::size_t>(i)]) {
            middles.push_back(0.5 * (knots.GetKnot(i) + knots.GetKnot(i + 1)));
        }
    }
    // In a span narrower than twice the minimal spacing the middle counts as an existing knot, so
    // InsertKnot adds no new one there.
    for (const double t : middles) knots.InsertKnot(t, 1, 0.0);
}
