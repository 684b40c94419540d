/*
 * Keeps a three-index table of doubles in one block, element (i, j, k) at i * slice + j * size3 +
 * k, where slice is size2 * size3. Resizing goes through Grow for storage and then SetSizes, which
 * derives slice and count from the three sizes. Indexed and masked access is guarded by ShapeFits,
 * since ResizeFlat and moves can leave sizes and storage out of step. The axis permutations
 * rearrange the block in place through the shared cycle walk in FollowCycles, and masked insertion
 * and removal close up or spread the values in storage order.
 */
#include "kernel/linalg/Krx3AxesArray.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Counts and slices must fit the int32 fields; a shape beyond that cannot be
// allocated, so it fails like an allocation would.
int CheckedInt(long long value) {
    if (value > INT_MAX) {
        throw std::bad_alloc();
    }
    return static_cast<int>(value);
}

// Half as much again plus 10, so that a run of small growths seldom reallocates: 10 gives 25. The
// sum is made in 64 bits because it can pass INT_MAX, where it is capped.
int GrownCapacity(int count) {
    const long long grown = static_cast<long long>(count) + count / 2 + 10;
    return grown > INT_MAX ? INT_MAX : static_cast<int>(grown);
}

// A null mask selects every position. The length is not tested here, so a caller must know
// beforehand that the mask reaches past p.
inline bool MaskSets(const KrxByteMask* mask, int p) {
    return mask == nullptr || (*mask)[static_cast<std::size_t>(p)] != 0;
}

// Visits every cell of a size1 x size2 x size3 grid in storage order, telling
// the visitor the cell's flat index and whether all three masks set it.
template <class Visit>
inline void ForEachMaskedCell(int size1, int size2, int size3, const KrxByteMask* mask1, const KrxByteMask* mask2,
                              const KrxByteMask* mask3, Visit visit) {
    long long at = 0;
    for (int i = 0; i < size1; ++i) {
        const bool s1 = MaskSets(mask1, i);
        for (int j = 0; j < size2; ++j) {
            // Once an outer mask leaves an index out, the inner masks are not read, but the cells
            // are still visited so that the flat index stays in step.
            const bool s2 = s1 && MaskSets(mask2, j);
            for (int k = 0; k < size3; ++k, ++at) {
                visit(at, s2 && MaskSets(mask3, k));
            }
        }
    }
}

// Moves units through the permutation p -> dest(p) of positions 0 .. n-1 by
// following its cycles, marking visited positions in a byte array. A unit is
// unitLength doubles, unitStride apart, starting at base(p). Only one unit
// of temporary storage is used besides the marks.
template <class Dest, class Base>
void FollowCycles(double* data, long long n, Dest dest, int unitLength, long long unitStride, Base base) {
    // Fewer than two positions cannot change places. PermuteAxes321 also relies on this return,
    // because its dest divides by sizes that are 0 for some empty shapes.
    if (n < 2 || unitLength <= 0) {
        return;
    }
    // Without the marks a cycle would be walked again from its next member, and its values would
    // move more than once.
    std::vector<unsigned char> visited(static_cast<std::size_t>(n), 0);
    std::vector<double> carried(static_cast<std::size_t>(unitLength));
    for (long long start = 0; start < n; ++start) {
        if (visited[static_cast<std::size_t>(start)]) {
            continue;
        }
        visited[static_cast<std::size_t>(start)] = 1;
        if (dest(start) == start) {
            continue;
        }
        const long long startBase = base(start);
        for (int e = 0; e < unitLength; ++e) {
            carried[static_cast<std::size_t>(e)] = data[startBase + e * unitStride];
        }
        long long p = start;
        // The carried unit is dropped at its target and the one displaced there is picked up,
        // until the cycle closes at start. Transposing a 2 x 3 grid gives the cycle 1, 2, 4, 3 and
        // back to 1, so a b c d e f becomes a d b e c f.
        do {
            const long long d = dest(p);
            const long long b = base(d);
            for (int e = 0; e < unitLength; ++e) {
                std::swap(carried[static_cast<std::size_t>(e)], data[b + e * unitStride]);
            }
            visited[static_cast<std::size_t>(d)] = 1;
            p = d;
        } while (p != start);
    }
}

// Target of position p when a rows x columns grid stored row by row is
// transposed: p * rows mod (n - 1), the first and the last staying.
struct TransposeDest {
    long long n;
    long long rows;
    long long operator()(long long p) const {
        // The formula would send the last position to 0, as (n - 1) * rows is a multiple of n - 1.
        // With n = 1 this test also avoids a division by 0.
        if (p == n - 1) {
            return p;
        }
        return (p * rows) % (n - 1);
    }
};

}  // namespace

Krx3AxesArray::Krx3AxesArray() = default;

// Reserves zeroed storage without giving the array a shape. A capacity below 1 allocates nothing.
Krx3AxesArray::Krx3AxesArray(int capacity) {
    if (capacity >= 1) {
        m_data = new double[static_cast<std::size_t>(capacity)]();
        m_capacity = capacity;
    }
}

Krx3AxesArray::Krx3AxesArray(int size1, int size2, int size3) {
    Resize(size1, size2, size3, false);
}

Krx3AxesArray::Krx3AxesArray(const double* values, int size1, int size2, int size3) {
    Resize(size1, size2, size3, false);
    if (m_count > 0 && values != nullptr) {
        std::memcpy(m_data, values, sizeof(double) * static_cast<std::size_t>(m_count));
    }
}

// Copies the first m_count elements into a block of its own. The capacity is worked out anew from
// the count, so a large reserve in other is not carried over. With count 0 the sizes are taken but
// no storage is allocated.
Krx3AxesArray::Krx3AxesArray(const Krx3AxesArray& other)
    : m_size1(other.m_size1),
      m_size2(other.m_size2),
      m_size3(other.m_size3),
      m_slice(other.m_slice),
      m_count(other.m_count) {
    if (m_count >= 1) {
        m_capacity = GrownCapacity(m_count);
        m_data = new double[static_cast<std::size_t>(m_capacity)]();
        std::memcpy(m_data, other.m_data, sizeof(double) * static_cast<std::size_t>(m_count));
    }
}

Krx3AxesArray::Krx3AxesArray(Krx3AxesArray&& other) noexcept
    : m_data(other.m_data),
      m_size1(other.m_size1),
      m_size2(other.m_size2),
      m_size3(other.m_size3),
      m_slice(other.m_slice),
      m_capacity(other.m_capacity),
      m_count(other.m_count) {
    // The moved-from array keeps its sizes but owns nothing; with capacity and
    // count 0 every operation on it sees a shape that does not fit and refuses.
    other.m_data = nullptr;
    other.m_capacity = 0;
    other.m_count = 0;
}

Krx3AxesArray::~Krx3AxesArray() { delete[] m_data; }

Krx3AxesArray& Krx3AxesArray::operator=(const Krx3AxesArray& other) {
    // Self-assignment has to stop here, because memcpy does not allow source and destination to
    // overlap.
    if (this == &other) {
        return *this;
    }
    if (other.m_count >= 1) {
        // The old values are about to be overwritten, so they need not be kept. Growing comes
        // before the fields change: if it throws, this array is still as it was. A block that is
        // already large enough is reused.
        Grow(other.m_count, false);
        std::memcpy(m_data, other.m_data, sizeof(double) * static_cast<std::size_t>(other.m_count));
    }
    m_size1 = other.m_size1;
    m_size2 = other.m_size2;
    m_size3 = other.m_size3;
    m_slice = other.m_slice;
    m_count = other.m_count;
    return *this;
}

Krx3AxesArray& Krx3AxesArray::operator=(Krx3AxesArray&& other) noexcept {
    // Without this test the delete below would free the very block that is being taken over.
    if (this == &other) {
        return *this;
    }
    delete[] m_data;
    m_data = other.m_data;
    m_size1 = other.m_size1;
    m_size2 = other.m_size2;
    m_size3 = other.m_size3;
    m_slice = other.m_slice;
    m_capacity = other.m_capacity;
    m_count = other.m_count;
    other.m_data = nullptr;
    other.m_capacity = 0;
    other.m_count = 0;
    return *this;
}

bool Krx3AxesArray::operator==(const Krx3AxesArray& other) const {
    if (m_size1 != other.m_size1 || m_size2 != other.m_size2 || m_size3 != other.m_size3 ||
        m_slice != other.m_slice || m_capacity != other.m_capacity || m_count != other.m_count) {
        return false;
    }
    // A shape that does not fit its storage has no elements to read, so two such arrays with
    // matching fields count as equal without a look at values.
    if (!ShapeFits() || !other.ShapeFits()) {
        return ShapeFits() == other.ShapeFits();
    }
    const long long n = static_cast<long long>(m_size1) * m_slice;
    for (long long p = 0; p < n; ++p) {
        // The comparison is exact, without a tolerance. A NaN makes the arrays unequal, even when
        // an array is compared with itself.
        if (!(m_data[p] == other.m_data[p])) {
            return false;
        }
    }
    return true;
}

bool Krx3AxesArray::operator!=(const Krx3AxesArray& other) const { return !(*this == other); }

int Krx3AxesArray::GetMaskLength(const KrxByteMask* mask, int n) {
    return mask == nullptr ? n : static_cast<int>(mask->size());
}

int Krx3AxesArray::CountMaskEntries(const KrxByteMask* mask, int n) {
    if (mask == nullptr) {
        return n;
    }
    if (n <= 0) {
        return 0;
    }
    // Positions past the mask's end count as not set: a mask of length 2 with n = 5 gives at most
    // 2.
    const int limit = std::min(n, static_cast<int>(mask->size()));
    int set = 0;
    for (int p = 0; p < limit; ++p) {
        if ((*mask)[static_cast<std::size_t>(p)] != 0) {
            ++set;
        }
    }
    return set;
}

// ---------------------------------------------------------------- helpers

bool Krx3AxesArray::ShapeFits() const {
    // The product of the sizes is tested and not m_count, because ResizeFlat changes the count
    // alone and a moved-from array keeps its sizes. An empty shape fits even without storage, so
    // true does not promise that m_data is non-null.
    const long long n = static_cast<long long>(m_size1) * m_size2 * m_size3;
    return n == 0 || (m_data != nullptr && n <= m_capacity);
}

// True means that the shape has at least one element, so m_data is non-null and the flat index
// lies inside the block. In a 2 x 3 x 4 array (1, 2, 3) is at 12 + 8 + 3 = 23, the last of 24.
bool Krx3AxesArray::IndexOk(int i, int j, int k) const {
    return i >= 0 && i < m_size1 && j >= 0 && j < m_size2 && k >= 0 && k < m_size3 && ShapeFits();
}

// Makes room for newCount elements and never shrinks the block; sizes and count are left to the
// caller. With keep false the old values are lost if the block is replaced, but stay if it was
// already large enough.
void Krx3AxesArray::Grow(long long newCount, bool keep) {
    const int count = CheckedInt(newCount);
    if (count <= m_capacity) {
        return;
    }
    const int capacity = GrownCapacity(count);
    // Allocated before the old block is freed, so a failed allocation leaves the array intact.
    // Elements beyond the copied ones start at 0.
    double* data = new double[static_cast<std::size_t>(capacity)]();
    if (keep && m_data != nullptr && m_count > 0) {
        std::memcpy(data, m_data, sizeof(double) * static_cast<std::size_t>(std::min(m_count, m_capacity)));
    }
    delete[] m_data;
    m_data = data;
    m_capacity = capacity;
}

// The count follows from the sizes here, which also replaces a count set by ResizeFlat. The
// products are made in int, so the caller must already know that they fit.
void Krx3AxesArray::SetSizes(int size1, int size2, int size3) {
    m_size1 = size1;
    m_size2 = size2;
    m_size3 = size3;
    m_slice = size2 * size3;
    m_count = size1 * m_slice;
}

// MaskSets reads without a length test, so each mask must reach the end of its index. Longer masks
// pass, and the walks over the current sizes do not read their extra bytes.
bool Krx3AxesArray::MasksCover(const KrxByteMask* m1, const KrxByteMask* m2, const KrxByteMask* m3) const {
    if (!ShapeFits()) {
        return false;
    }
    return GetMaskLength(m1, m_size1) >= m_size1 && GetMaskLength(m2, m_size2) >= m_size2 &&
           GetMaskLength(m3, m_size3) >= m_size3;
}

// ---------------------------------------------------------------- sizing and setting

void Krx3AxesArray::Resize(int size1, int size2, int size3, bool keep) {
    // Negative sizes count as 0. keep preserves the flat order and not the indices: when 2 x 2 x 2
    // becomes 2 x 2 x 3, the old element (1, 0, 0) at place 4 is found at (0, 1, 1). Places gained
    // inside a reused block are not cleared.
    size1 = std::max(size1, 0);
    size2 = std::max(size2, 0);
    size3 = std::max(size3, 0);
    // The slice is tested by itself because the total can hide it: 0 x 100000 x 100000 has no
    // elements but a slice of 10000000000. A slice within int also keeps the next product within
    // 64 bits.
    CheckedInt(static_cast<long long>(size2) * size3);
    Grow(static_cast<long long>(size1) * size2 * size3, keep);
    SetSizes(size1, size2, size3);
}

// Changes the flat count alone; the three sizes and the slice stay. SetAll and Fill then cover the
// new count, while indexed access still goes by the sizes.
void Krx3AxesArray::ResizeFlat(int count, bool keep) {
    count = std::max(count, 0);
    Grow(count, keep);
    m_count = count;
}

// Reads m_count numbers, which must not overlap the array's own block, as memcpy requires. A null
// pointer leaves the elements as they are.
void Krx3AxesArray::SetAll(const double* values) {
    if (m_count > 0 && values != nullptr) {
        std::memcpy(m_data, values, sizeof(double) * static_cast<std::size_t>(m_count));
    }
}

void Krx3AxesArray::Fill(double x) {
    if (m_count > 0) {
        std::fill(m_data, m_data + m_count, x);
    }
}

bool Krx3AxesArray::Set(double x, int i, int j, int k) {
    if (!IndexOk(i, j, k)) {
        return false;
    }
    m_data[static_cast<long long>(i) * m_slice + j * m_size3 + k] = x;
    return true;
}

// values supplies one number for each first index, and the targets lie a slice apart. The pointer
// is not tested for null.
bool Krx3AxesArray::SetAlongFirst(const double* values, int j, int k) {
    if (m_size1 == 0 || !IndexOk(0, j, k)) {
        return false;
    }
    for (int i = 0; i < m_size1; ++i) {
        m_data[static_cast<long long>(i) * m_slice + j * m_size3 + k] = values[i];
    }
    return true;
}

bool Krx3AxesArray::SetAlongSecond(const double* values, int i, int k) {
    if (m_size2 == 0 || !IndexOk(i, 0, k)) {
        return false;
    }
    double* slice = m_data + static_cast<long long>(i) * m_slice;
    for (int j = 0; j < m_size2; ++j) {
        // Neighbours along the second index lie m_size3 apart: in a 2 x 3 x 4 array, (1, j, 2) is
        // at 14, 18 and 22.
        slice[j * m_size3 + k] = values[j];
    }
    return true;
}

bool Krx3AxesArray::SetXYZ(double x, double y, double z, int i, int j) {
    // Writes the flat places of (i, j, 0 .. 2) whatever the third size; they
    // must lie among the array's elements.
    if (i < 0 || i >= m_size1 || j < 0 || j >= m_size2 || !ShapeFits()) {
        return false;
    }
    const long long at = static_cast<long long>(i) * m_slice + static_cast<long long>(j) * m_size3;
    // With sizes 2 x 2 x 2, (0, 1) starts at 2 and its third value lands at 4, which is element
    // (1, 0, 0). (1, 1) starts at 6 and is refused, since 6 + 3 passes 8.
    if (at + 3 > static_cast<long long>(m_size1) * m_slice) {
        return false;
    }
    m_data[at] = x;
    m_data[at + 1] = y;
    m_data[at + 2] = z;
    return true;
}

bool Krx3AxesArray::SetXYZ(const Krx3DVector& v, int i, int j) {
    return SetXYZ(v.GetX(), v.GetY(), v.GetZ(), i, j);
}

bool Krx3AxesArray::SetXYZ(const Krx3DPoint& p, int i, int j) {
    return SetXYZ(p.GetX(), p.GetY(), p.GetZ(), i, j);
}

bool Krx3AxesArray::SetVector(const double* values, int i, int j) {
    if (m_size3 == 0 || !IndexOk(i, j, 0)) {
        return false;
    }
    std::memcpy(m_data + static_cast<long long>(i) * m_slice + j * m_size3, values,
                sizeof(double) * static_cast<std::size_t>(m_size3));
    return true;
}

bool Krx3AxesArray::SetSlice(const double* values, int i) {
    if (m_slice == 0 || !IndexOk(i, 0, 0)) {
        return false;
    }
    std::memcpy(m_data + static_cast<long long>(i) * m_slice, values, sizeof(double) * static_cast<std::size_t>(m_slice));
    return true;
}

bool Krx3AxesArray::SetSecondIndexSlice(const double* values, int j) {
    if (m_size1 == 0 || m_size3 == 0 || !IndexOk(0, j, 0)) {
        return false;
    }
    for (int i = 0; i < m_size1; ++i) {
        // values is packed as size1 rows of size3 numbers, while the targets are a slice apart. In
        // a 2 x 3 x 4 array with j = 1, row 1 goes from values + 4 to place 16.
        std::memcpy(m_data + static_cast<long long>(i) * m_slice + j * m_size3,
                    values + static_cast<long long>(i) * m_size3, sizeof(double) * static_cast<std::size_t>(m_size3));
    }
    return true;
}

bool Krx3AxesArray::SetComponent(const double* values, int k) {
    if (m_size1 == 0 || m_size2 == 0 || !IndexOk(0, 0, k)) {
        return false;
    }
    const long long n = static_cast<long long>(m_size1) * m_size2;
    for (long long m = 0; m < n; ++m) {
        // The pairs (i, j) are walked as one index m = i * size2 + j, which works because a slice
        // is exactly size2 * size3 long.
        m_data[k + m * m_size3] = values[m];
    }
    return true;
}

// values is packed, one number for each selected cell in storage order. A cell is selected when
// all three masks set it, so the length needed is the product of the three selected counts.
bool Krx3AxesArray::SetMasked(const double* values, const KrxByteMask* mask1, const KrxByteMask* mask2,
                              const KrxByteMask* mask3) {
    if (!MasksCover(mask1, mask2, mask3)) {
        return false;
    }
    long long n = 0;
    ForEachMaskedCell(m_size1, m_size2, m_size3, mask1, mask2, mask3, [&](long long at, bool set) {
        if (set) {
            m_data[at] = values[n++];
        }
    });
    return true;
}

// Works on the complement of the whole selection, not of each mask: a cell is written as soon as
// one mask leaves it out. In a 2 x 2 x 2 array with one position set in each mask, one cell is
// skipped and values must hold 7 numbers.
bool Krx3AxesArray::SetUnmasked(const double* values, const KrxByteMask* mask1, const KrxByteMask* mask2,
                                const KrxByteMask* mask3) {
    if (!MasksCover(mask1, mask2, mask3)) {
        return false;
    }
    long long n = 0;
    ForEachMaskedCell(m_size1, m_size2, m_size3, mask1, mask2, mask3, [&](long long at, bool set) {
        if (!set) {
            m_data[at] = values[n++];
        }
    });
    return true;
}

// ---------------------------------------------------------------- getting

double Krx3AxesArray::Get(int i, int j, int k) const {
    // An index outside the shape gives 0.0, which a caller cannot tell from a stored 0.0.
    if (!IndexOk(i, j, k)) {
        return 0.0;
    }
    return m_data[static_cast<long long>(i) * m_slice + j * m_size3 + k];
}

// The pointer leads into the live block and allows writing although the method is const. A later
// growth or assignment can free that block, so the pointer must not be held across one.
double* Krx3AxesArray::GetVectorPointer(int i, int j) const {
    // m_data is tested as well, because with a third size of 0 the shape fits even when there is
    // no storage.
    if (i < 0 || i >= m_size1 || j < 0 || j >= m_size2 || !ShapeFits() || m_data == nullptr) {
        return nullptr;
    }
    return m_data + static_cast<long long>(i) * m_slice + static_cast<long long>(j) * m_size3;
}

double* Krx3AxesArray::GetSlicePointer(int i) const {
    if (i < 0 || i >= m_size1 || !ShapeFits() || m_data == nullptr) {
        return nullptr;
    }
    return m_data + static_cast<long long>(i) * m_slice;
}

bool Krx3AxesArray::GetAlongFirst(int j, int k, double* out) const {
    if (m_size1 == 0 || !IndexOk(0, j, k)) {
        return false;
    }
    for (int i = 0; i < m_size1; ++i) {
        out[i] = m_data[static_cast<long long>(i) * m_slice + j * m_size3 + k];
    }
    return true;
}

bool Krx3AxesArray::GetAlongSecond(int i, int k, double* out) const {
    if (m_size2 == 0 || !IndexOk(i, 0, k)) {
        return false;
    }
    const double* slice = m_data + static_cast<long long>(i) * m_slice;
    for (int j = 0; j < m_size2; ++j) {
        out[j] = slice[j * m_size3 + k];
    }
    return true;
}

bool Krx3AxesArray::GetVector(int i, int j, double* out) const {
    if (m_size3 == 0 || !IndexOk(i, j, 0)) {
        return false;
    }
    std::memcpy(out, m_data + static_cast<long long>(i) * m_slice + j * m_size3,
                sizeof(double) * static_cast<std::size_t>(m_size3));
    return true;
}

// A refused index and an empty vector both give 0, the same result as a vector of zeros.
double Krx3AxesArray::GetVectorNorm(int i, int j) const {
    if (m_size3 == 0 || !IndexOk(i, j, 0)) {
        return 0.0;
    }
    const double* v = m_data + static_cast<long long>(i) * m_slice + j * m_size3;
    double sum = 0.0;
    for (int k = 0; k < m_size3; ++k) {
        sum += v[k] * v[k];
    }
    return std::sqrt(sum);
}

bool Krx3AxesArray::GetSlice(int i, double* out) const {
    if (m_slice == 0 || !IndexOk(i, 0, 0)) {
        return false;
    }
    std::memcpy(out, m_data + static_cast<long long>(i) * m_slice, sizeof(double) * static_cast<std::size_t>(m_slice));
    return true;
}

// Fills out in the layout that SetSecondIndexSlice reads, size1 rows of size3 numbers without
// gaps.
bool Krx3AxesArray::GetSecondIndexSlice(int j, double* out) const {
    if (m_size1 == 0 || m_size3 == 0 || !IndexOk(0, j, 0)) {
        return false;
    }
    for (int i = 0; i < m_size1; ++i) {
        std::memcpy(out + static_cast<long long>(i) * m_size3, m_data + static_cast<long long>(i) * m_slice + j * m_size3,
                    sizeof(double) * static_cast<std::size_t>(m_size3));
    }
    return true;
}

// The counterpart of SetComponent: out needs room for size1 * size2 numbers, ordered by i and then
// by j.
bool Krx3AxesArray::GetComponent(int k, double* out) const {
    if (m_size1 == 0 || m_size2 == 0 || !IndexOk(0, 0, k)) {
        return false;
    }
    const long long n = static_cast<long long>(m_size1) * m_size2;
    for (long long m = 0; m < n; ++m) {
        out[m] = m_data[k + m * m_size3];
    }
    return true;
}

// The selected values arrive closed up in storage order, so SetMasked with the same masks and
// shape puts them back where they were.
bool Krx3AxesArray::GetMasked(const KrxByteMask* mask1, const KrxByteMask* mask2, const KrxByteMask* mask3,
                              double* out) const {
    if (!MasksCover(mask1, mask2, mask3)) {
        return false;
    }
    long long n = 0;
    ForEachMaskedCell(m_size1, m_size2, m_size3, mask1, mask2, mask3, [&](long long at, bool set) {
        if (set) {
            out[n++] = m_data[at];
        }
    });
    return true;
}

// Collects the cells that at least one mask leaves out, in the order SetUnmasked expects. With
// three null masks nothing is written to out.
bool Krx3AxesArray::GetUnmasked(const KrxByteMask* mask1, const KrxByteMask* mask2, const KrxByteMask* mask3,
                                double* out) const {
    if (!MasksCover(mask1, mask2, mask3)) {
        return false;
    }
    long long n = 0;
    ForEachMaskedCell(m_size1, m_size2, m_size3, mask1, mask2, mask3, [&](long long at, bool set) {
        if (!set) {
            out[n++] = m_data[at];
        }
    });
    return true;
}

// ---------------------------------------------------------------- permutations

void Krx3AxesArray::PermuteAxes132() {
    // Element (i, j, k) moves to (i, k, j).
    if (!ShapeFits()) {
        return;
    }
    // Every J x K slice is transposed; the unit is the I values at one slice
    // position, a slice apart.
    const long long n = m_slice;
    if (m_size1 > 0) {
        // In a 2 x 3 x 4 array n is 12, and (j, k) = (1, 2) at 6 goes to 6 * 3 mod 11 = 7, which
        // is 2 * 3 + 1 in the new 4 x 3 slice. The two values of that position, 12 apart, travel
        // together.
        FollowCycles(m_data, n, TransposeDest{n, m_size2}, m_size1, m_slice, [](long long p) { return p; });
    }
    // The sizes change after the walk because the walk needs the old ones. For an empty shape no
    // value moves, but the sizes still change places.
    SetSizes(m_size1, m_size3, m_size2);
}

// Element (i, j, k) moves to (j, i, k). The order inside each run of size3 values does not change,
// so whole runs move and position p starts at p * k.
void Krx3AxesArray::PermuteAxes213() {
    if (!ShapeFits()) {
        return;
    }
    // The I x J grid is transposed; the unit is the K values of one (i, j).
    const long long n = static_cast<long long>(m_size1) * m_size2;
    const long long k = m_size3;
    if (k > 0) {
        FollowCycles(m_data, n, TransposeDest{n, m_size1}, m_size3, 1, [k](long long p) { return p * k; });
    }
    SetSizes(m_size2, m_size1, m_size3);
}

// Element (i, j, k) moves to (j, k, i). In a 2 x 3 x 4 array (1, 0, 0) at 12 goes to 12 * 2 mod 23
// = 1, the place of (0, 0, 1) in the new 3 x 4 x 2 shape.
void Krx3AxesArray::PermuteAxes231() {
    if (!ShapeFits()) {
        return;
    }
    // The I x (J*K) matrix is transposed value by value.
    const long long n = static_cast<long long>(m_size1) * m_slice;
    FollowCycles(m_data, n, TransposeDest{n, m_size1}, 1, 1, [](long long p) { return p; });
    SetSizes(m_size2, m_size3, m_size1);
}

// Element (i, j, k) moves to (k, i, j). In a 2 x 3 x 4 array (0, 0, 1) at 1 goes to 1 * 6 mod 23 =
// 6, the place of (1, 0, 0) in the new 4 x 2 x 3 shape.
void Krx3AxesArray::PermuteAxes312() {
    if (!ShapeFits()) {
        return;
    }
    // The (I*J) x K matrix is transposed value by value.
    const long long n = static_cast<long long>(m_size1) * m_slice;
    FollowCycles(m_data, n, TransposeDest{n, static_cast<long long>(m_size1) * m_size2}, 1, 1,
                 [](long long p) { return p; });
    SetSizes(m_size3, m_size1, m_size2);
}

void Krx3AxesArray::PermuteAxes321() {
    if (!ShapeFits()) {
        return;
    }
    const long long n = static_cast<long long>(m_size1) * m_slice;
    const long long sj = m_size2;
    const long long sk = m_size3;
    const long long si = m_size1;
    // Exchanging the outer indices is not a single matrix transpose, so the target is worked out
    // from the three indices. In a 2 x 3 x 4 array place 14 is (1, 0, 2) and goes to (2 * 3 + 0) *
    // 2 + 1 = 13, which is (2, 0, 1) in the new shape.
    auto dest = [sj, sk, si](long long p) {
        const long long i = p / (sj * sk);
        const long long j = (p / sk) % sj;
        const long long k = p % sk;
        return (k * sj + j) * si + i;
    };
    FollowCycles(m_data, n, dest, 1, 1, [](long long p) { return p; });
    SetSizes(m_size3, m_size2, m_size1);
}

void Krx3AxesArray::ReverseAxis1() {
    if (!ShapeFits()) {
        return;
    }
    // Half the slices are enough, since each swap settles two of them. With an odd size the middle
    // slice stays where it is.
    for (int i = 0; i < m_size1 / 2; ++i) {
        double* a = m_data + static_cast<long long>(i) * m_slice;
        double* b = m_data + static_cast<long long>(m_size1 - 1 - i) * m_slice;
        std::swap_ranges(a, a + m_slice, b);
    }
}

void Krx3AxesArray::ReverseAxis2() {
    if (!ShapeFits()) {
        return;
    }
    for (int i = 0; i < m_size1; ++i) {
        double* slice = m_data + static_cast<long long>(i) * m_slice;
        for (int j = 0; j < m_size2 / 2; ++j) {
            double* a = slice + static_cast<long long>(j) * m_size3;
            double* b = slice + static_cast<long long>(m_size2 - 1 - j) * m_size3;
            std::swap_ranges(a, a + m_size3, b);
        }
    }
}

void Krx3AxesArray::ReverseAxis3() {
    if (!ShapeFits()) {
        return;
    }
    const long long runs = static_cast<long long>(m_size1) * m_size2;
    for (long long r = 0; r < runs; ++r) {
        double* run = m_data + r * m_size3;
        std::reverse(run, run + m_size3);
    }
}

// Rotates each line along one axis, the value at index t going to (t + s) mod n. An axis other
// than 1 or 2 means the third.
void Krx3AxesArray::ShiftAxis(int axis, int s) {
    const int n = axis == 1 ? m_size1 : (axis == 2 ? m_size2 : m_size3);
    // An index without positions has nothing to rotate; any amount, however
    // negative, is reduced to 0 .. n-1.
    if (n <= 0 || !ShapeFits()) {
        return;
    }
    // The remainder keeps the sign of s, so n is added and the sum reduced again: for n = 5 and s
    // = -7 the steps are -2, 3 and 3.
    const int shift = ((s % n) + n) % n;
    if (shift == 0) {
        return;
    }
    long long stride = 1;
    long long lines = 0;
    if (axis == 1) {
        stride = m_slice;
        lines = m_slice;
    } else if (axis == 2) {
        stride = m_size3;
        lines = static_cast<long long>(m_size1) * m_size3;
    } else {
        stride = 1;
        lines = static_cast<long long>(m_size1) * m_size2;
    }
    std::vector<double> line(static_cast<std::size_t>(n));
    for (long long l = 0; l < lines; ++l) {
        long long start = 0;
        if (axis == 1) {
            start = l;
        } else if (axis == 2) {
            start = (l / m_size3) * m_slice + (l % m_size3);
        } else {
            start = l * m_size3;
        }
        double* first = m_data + start;
        for (int t = 0; t < n; ++t) {
            // The rotated line is built aside, because writing straight into the block would
            // overwrite values that are still to be read.
            line[static_cast<std::size_t>((t + shift) % n)] = first[t * stride];
        }
        for (int t = 0; t < n; ++t) {
            first[t * stride] = line[static_cast<std::size_t>(t)];
        }
    }
}

void Krx3AxesArray::ShiftAxis1(int s) { ShiftAxis(1, s); }
void Krx3AxesArray::ShiftAxis2(int s) { ShiftAxis(2, s); }
void Krx3AxesArray::ShiftAxis3(int s) { ShiftAxis(3, s); }

// ---------------------------------------------------------------- insertion and removal

bool Krx3AxesArray::InsertMaskedCore(InsertMode mode, const double* values, double x, const KrxByteMask* m1,
                                     const KrxByteMask* m2, const KrxByteMask* m3) {
    // The mask lengths become the new sizes, and a null mask keeps the present one. Old values go
    // to the selected cells in unchanged order; the mode decides what the other cells get.
    const int n1 = GetMaskLength(m1, m_size1);
    const int n2 = GetMaskLength(m2, m_size2);
    const int n3 = GetMaskLength(m3, m_size3);
    const long long f = static_cast<long long>(n1) * n2 * n3;
    if (f == m_count) {
        return true;
    }
    if (m_count <= 0) {
        Resize(n1, n2, n3, false);
        // Resize does not clear a block that it reuses, so values from an earlier, larger shape
        // could otherwise show through.
        Fill(0.0);
        return true;
    }
    // The set positions must take exactly the old positions along each index.
    if (!ShapeFits() || static_cast<long long>(m_size1) * m_slice != m_count ||
        CountMaskEntries(m1, n1) != m_size1 || CountMaskEntries(m2, n2) != m_size2 ||
        CountMaskEntries(m3, n3) != m_size3) {
        // With other counts the backward walk would run out of old values or leave some of them
        // without a place.
        return false;
    }
    // Both products are checked before storage is touched, so a shape that is too large throws
    // with the array unchanged.
    const int newCount = CheckedInt(f);
    CheckedInt(static_cast<long long>(n2) * n3);
    double* target = m_data;
    int capacity = m_capacity;
    // If the present block is large enough, target stays equal to m_data and the values spread in
    // place. Otherwise the old block remains the source until the walk ends.
    if (m_capacity < newCount) {
        capacity = GrownCapacity(newCount);
        target = new double[static_cast<std::size_t>(capacity)]();
    }
    // Backwards from the last new position: the destination never lies before
    // the source, so the walk is safe in place.
    long long source = m_count - 1;
    // values is also read from its end, and it holds f - m_count numbers in storage order. For a 1
    // x 1 x 2 array a b and a third mask 1 0 1, b goes to place 2, the single new value to place 1
    // and a to place 0.
    long long fresh = f - m_count - 1;
    long long at = f - 1;
    for (int i = n1 - 1; i >= 0; --i) {
        const bool s1 = MaskSets(m1, i);
        for (int j = n2 - 1; j >= 0; --j) {
            const bool s2 = s1 && MaskSets(m2, j);
            for (int k = n3 - 1; k >= 0; --k, --at) {
                if (s2 && MaskSets(m3, k)) {
                    target[at] = m_data[source--];
                } else if (mode == InsertMode::FromValues) {
                    target[at] = values[fresh--];
                } else if (mode == InsertMode::Value) {
                    target[at] = x;
                } else {
                    target[at] = 0.0;
                }
            }
        }
    }
    // The old block can be freed only now, since the walk has been reading from it.
    if (target != m_data) {
        delete[] m_data;
        m_data = target;
        m_capacity = capacity;
    }
    SetSizes(n1, n2, n3);
    return true;
}

bool Krx3AxesArray::InsertMasked(const KrxByteMask* mask1, const KrxByteMask* mask2, const KrxByteMask* mask3) {
    return InsertMaskedCore(InsertMode::Zero, nullptr, 0.0, mask1, mask2, mask3);
}

bool Krx3AxesArray::InsertMaskedFrom(const double* values, const KrxByteMask* mask1, const KrxByteMask* mask2,
                                     const KrxByteMask* mask3) {
    if (values == nullptr) {
        // Null values turn the call into an insertion of zeros.
        return InsertMaskedCore(InsertMode::Zero, nullptr, 0.0, mask1, mask2, mask3);
    }
    return InsertMaskedCore(InsertMode::FromValues, values, 0.0, mask1, mask2, mask3);
}

bool Krx3AxesArray::InsertMaskedValue(double x, const KrxByteMask* mask1, const KrxByteMask* mask2,
                                      const KrxByteMask* mask3) {
    return InsertMaskedCore(InsertMode::Value, nullptr, x, mask1, mask2, mask3);
}

// Shrinks the array to the selected cells. The block keeps its capacity, and a mask that selects
// nothing makes its size 0.
bool Krx3AxesArray::KeepMasked(const KrxByteMask* mask1, const KrxByteMask* mask2, const KrxByteMask* mask3) {
    if (!MasksCover(mask1, mask2, mask3)) {
        return false;
    }
    const int n1 = CountMaskEntries(mask1, m_size1);
    const int n2 = CountMaskEntries(mask2, m_size2);
    const int n3 = CountMaskEntries(mask3, m_size3);
    long long to = 0;
    ForEachMaskedCell(m_size1, m_size2, m_size3, mask1, mask2, mask3, [&](long long from, bool set) {
        if (set) {
            // The target never passes the source, so no value is overwritten before it is read.
            // From a b c d with a third mask 0 1 0 1, b goes to place 0 and d to place 1.
            m_data[to++] = m_data[from];
        }
    });
    SetSizes(n1, n2, n3);
    return true;
}

void Krx3AxesArray::Print(const char*) const {}
