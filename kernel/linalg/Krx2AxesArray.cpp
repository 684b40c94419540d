/*
 * Stores a table of doubles row by row in one owned heap block, with element (r, c) at index r *
 * m_columns + c. The shape and m_count describe the elements in use, while m_capacity is the
 * length of the block and may be larger. Many methods test Fits before they turn a row and column
 * into an index. Growth may replace the block, so pointers handed out earlier must not be used
 * after it. Edits in place walk forward when rows get shorter and backward when they get longer,
 * so no element is overwritten before it has moved. The masked methods read and write packed
 * buffers in row-major order.
 */
#include "kernel/linalg/Krx2AxesArray.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

namespace {

// Counts are computed in long long and narrowed here, so a product too large for int throws
// instead of wrapping. Negative values pass through unchanged, so callers clamp them first.
int CheckedCount(long long n) {
    if (n > INT_MAX) {
        throw std::bad_alloc();
    }
    return static_cast<int>(n);
}

// Adds half of n plus 10, so repeated appends do not reallocate each time: 10 gives 10 + 5 + 10 =
// 25. The sum is formed in long long and capped at INT_MAX.
int GrownCapacity(int n) {
    const long long grown = static_cast<long long>(n) + n / 2 + 10;
    return grown > INT_MAX ? INT_MAX : static_cast<int>(grown);
}

// A null mask selects every position. The index is not checked against the mask length, so the
// mask must already be known to cover p.
inline bool Selects(const KrxByteMask* mask, int p) {
    return mask == nullptr || (*mask)[static_cast<std::size_t>(p)] != 0;
}

// Visits every cell of a rows x columns grid stored row by row, telling the
// visitor the cell's flat index and whether both masks select it.
template <class Visit>
inline void ForEachMaskedCell(int rows, int columns, const KrxByteMask* rowMask, const KrxByteMask* columnMask,
                              Visit visit) {
    long long at = 0;
    for (int r = 0; r < rows; ++r) {
        // Rows that are not selected are still walked, because the unmasked variants need their
        // cells and the flat index must keep advancing.
        const bool rowSelected = Selects(rowMask, r);
        for (int c = 0; c < columns; ++c, ++at) {
            visit(at, rowSelected && Selects(columnMask, c));
        }
    }
}

// Amount in 0 .. n-1 that moves position t to (t + k) mod n, for any k.
int Rotation(int k, int n) {
    // The remainder takes the sign of k, hence the added n. With n = 5, k = -1 gives -1, then 4; k
    // = 7 gives 2, then 7 mod 5 = 2. n must be positive.
    const long long r = static_cast<long long>(k) % n;
    return static_cast<int>((r + n) % n);
}

}  // namespace

int GetMaskLength(const KrxByteMask* mask, int defaultLength) {
    return mask == nullptr ? defaultLength : static_cast<int>(mask->size());
}

// Positions beyond the end of a short mask count as not selected, and mask bytes beyond n are
// ignored. A null mask selects all n.
int CountMaskSelected(const KrxByteMask* mask, int n) {
    if (mask == nullptr) {
        return n;
    }
    const int limit = std::min(n, static_cast<int>(mask->size()));
    int selected = 0;
    for (int p = 0; p < limit; ++p) {
        if ((*mask)[static_cast<std::size_t>(p)] != 0) {
            ++selected;
        }
    }
    return selected;
}

Krx2AxesArray::Krx2AxesArray() = default;

// Reserves zeroed storage only; the shape is not set from the argument. A capacity of 0 or less
// allocates nothing.
Krx2AxesArray::Krx2AxesArray(int capacity) {
    if (capacity > 0) {
        m_values = new double[static_cast<std::size_t>(capacity)]();
        m_capacity = capacity;
    }
}

// Negative dimensions become 0. The count is checked before anything is allocated, and the block
// gets spare room from GrownCapacity.
Krx2AxesArray::Krx2AxesArray(int rows, int columns) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    const int n = CheckedCount(static_cast<long long>(rows) * columns);
    if (n > 0) {
        m_capacity = GrownCapacity(n);
        m_values = new double[static_cast<std::size_t>(m_capacity)]();
    }
    // The shape is kept even when there are no elements, so a 0 x 3 array remembers its three
    // columns without owning a block.
    m_rows = rows;
    m_columns = columns;
    m_count = n;
}

// The delegated constructor has already zeroed the block, so null values leave an array of zeros.
// Otherwise values must hold rows * columns doubles in row order.
Krx2AxesArray::Krx2AxesArray(const double* values, int rows, int columns) : Krx2AxesArray(rows, columns) {
    if (m_count > 0 && values != nullptr) {
        std::memcpy(m_values, values, sizeof(double) * static_cast<std::size_t>(m_count));
    }
}

Krx2AxesArray::Krx2AxesArray(const Krx2AxesArray& other)
    : HevKrBaseUnknown(other), m_rows(other.m_rows), m_columns(other.m_columns), m_count(other.m_count) {
    // The new capacity follows from the element count, not from the capacity of the source, so a
    // large reserve is not copied along.
    if (m_count > 0) {
        m_capacity = GrownCapacity(m_count);
        m_values = new double[static_cast<std::size_t>(m_capacity)]();
        std::memcpy(m_values, other.m_values, sizeof(double) * static_cast<std::size_t>(m_count));
    }
}

Krx2AxesArray& Krx2AxesArray::operator=(const Krx2AxesArray& other) {
    if (this == &other) {
        return *this;
    }
    if (other.m_count > 0) {
        // A block that is already large enough is reused. Otherwise the new one is allocated
        // before the old one is deleted, so a failed allocation leaves this array unchanged.
        if (m_capacity < other.m_count) {
            const int capacity = GrownCapacity(other.m_count);
            double* values = new double[static_cast<std::size_t>(capacity)]();
            delete[] m_values;
            m_values = values;
            m_capacity = capacity;
        }
        std::memcpy(m_values, other.m_values, sizeof(double) * static_cast<std::size_t>(other.m_count));
    }
    m_rows = other.m_rows;
    m_columns = other.m_columns;
    m_count = other.m_count;
    return *this;
}

Krx2AxesArray::~Krx2AxesArray() { delete[] m_values; }

// ---------------------------------------------------------------- helpers

bool Krx2AxesArray::Fits() const {
    // An empty shape fits even without a block. Any other shape needs a block, and both the
    // capacity and the count must reach rows * columns.
    const long long n = static_cast<long long>(m_rows) * m_columns;
    return n == 0 || (m_values != nullptr && n <= m_capacity && n <= m_count);
}

// Masks may be longer than the axis they describe, but not shorter. This is what lets the masked
// loops index them without further checks.
bool Krx2AxesArray::MasksCover(const KrxByteMask* rowMask, const KrxByteMask* columnMask) const {
    return Fits() && GetMaskLength(rowMask, m_rows) >= m_rows && GetMaskLength(columnMask, m_columns) >= m_columns;
}

// Makes room for n elements without changing shape or count. It never shrinks the block, and it
// throws before touching the array if n exceeds INT_MAX.
void Krx2AxesArray::Reserve(long long n) {
    const int needed = CheckedCount(n);
    if (needed <= m_capacity) {
        return;
    }
    const int capacity = GrownCapacity(needed);
    double* values = new double[static_cast<std::size_t>(capacity)]();
    if (m_values != nullptr && m_count > 0) {
        // Only elements in use are copied; the rest of the new block stays zero.
        std::memcpy(values, m_values, sizeof(double) * static_cast<std::size_t>(std::min(m_count, m_capacity)));
    }
    delete[] m_values;
    m_values = values;
    m_capacity = capacity;
}

// ---------------------------------------------------------------- sizing

int Krx2AxesArray::Resize(int rows, int columns, bool keep) { return Resize(rows, rows, columns, columns, keep); }

// Sets the shape to rows x columns while reserving room for capacityRows x capacityColumns. The
// shape is cut down to the capacity arguments: capacity rows 2 with rows 5 gives 2 rows. Unlike
// Reserve, it allocates exactly the requested room, without spare elements. Returns the new
// element count.
int Krx2AxesArray::Resize(int capacityRows, int rows, int capacityColumns, int columns, bool keep) {
    const int capR = std::max(capacityRows, 0);
    const int capC = std::max(capacityColumns, 0);
    // A negative shape argument counts as 0: the counts must never go negative.
    const int newRows = std::min(std::max(rows, 0), capR);
    const int newColumns = std::min(std::max(columns, 0), capC);
    const long long reserve = static_cast<long long>(capR) * capC;
    const int n = CheckedCount(static_cast<long long>(newRows) * newColumns);
    if (reserve > 0) {
        const int reserveCount = CheckedCount(reserve);
        if (keep && n > 0) {
            // When the old shape does not match its storage nothing is carried over, and the kept
            // elements all become zero.
            const int keptRows = Fits() ? std::min(m_rows, newRows) : 0;
            const int keptColumns = Fits() ? std::min(m_columns, newColumns) : 0;
            if (m_capacity < reserveCount) {
                double* values = new double[static_cast<std::size_t>(reserveCount)]();
                for (int r = 0; r < keptRows; ++r) {
                    // Source and target rows have different lengths, so each row is copied on its
                    // own. Cells outside the kept part are already zero in the new block.
                    std::memcpy(values + static_cast<long long>(r) * newColumns,
                                m_values + static_cast<long long>(r) * m_columns,
                                sizeof(double) * static_cast<std::size_t>(keptColumns));
                }
                delete[] m_values;
                m_values = values;
                m_capacity = reserveCount;
            } else {
                // Narrower rows move towards the front, so the first row goes first. From 2 x 3 to
                // 2 x 2, row 1 moves from index 3 to index 2, a place row 0 no longer needs.
                if (newColumns <= m_columns) {
                    for (int r = 0; r < keptRows; ++r) {
                        std::memmove(m_values + static_cast<long long>(r) * newColumns,
                                     m_values + static_cast<long long>(r) * m_columns,
                                     sizeof(double) * static_cast<std::size_t>(keptColumns));
                    }
                } else {
                    // Wider rows move towards the back, so the last row goes first. From 2 x 2 to
                    // 2 x 3, row 1 moves from index 2 to 3; starting with row 0 would zero index 2
                    // before row 1 had left it.
                    for (int r = keptRows - 1; r >= 0; --r) {
                        double* to = m_values + static_cast<long long>(r) * newColumns;
                        std::memmove(to, m_values + static_cast<long long>(r) * m_columns,
                                     sizeof(double) * static_cast<std::size_t>(keptColumns));
                        std::fill(to + keptColumns, to + newColumns, 0.0);
                    }
                }
                // Rows added below the kept ones may lie over old contents of the block and are
                // cleared.
                std::fill(m_values + static_cast<long long>(keptRows) * newColumns, m_values + n, 0.0);
            }
        } else if (m_capacity < reserveCount) {
            double* values = new double[static_cast<std::size_t>(reserveCount)]();
            delete[] m_values;
            m_values = values;
            m_capacity = reserveCount;
        }
    }
    m_rows = newRows;
    m_columns = newColumns;
    m_count = n;
    return n;
}

// ---------------------------------------------------------------- setting

void Krx2AxesArray::SetAll(const double* values) {
    // values must hold m_count doubles in row order; a null pointer leaves the elements as they
    // are.
    if (m_count > 0 && values != nullptr) {
        std::memcpy(m_values, values, sizeof(double) * static_cast<std::size_t>(m_count));
    }
}

void Krx2AxesArray::Fill(double value) {
    if (m_count > 0) {
        std::fill(m_values, m_values + m_count, value);
    }
}

bool Krx2AxesArray::Set(double value, int r, int c) {
    if (r < 0 || r >= m_rows || c < 0 || c >= m_columns || !Fits()) {
        return false;
    }
    m_values[static_cast<long long>(r) * m_columns + c] = value;
    return true;
}

bool Krx2AxesArray::SetXYZ(const Krx3DVector& v, int r) { return SetXYZ(v.GetX(), v.GetY(), v.GetZ(), r); }

bool Krx2AxesArray::SetXYZ(const Krx3DPoint& p, int r) { return SetXYZ(p.GetX(), p.GetY(), p.GetZ(), r); }

bool Krx2AxesArray::SetXYZ(double x, double y, double z, int r) {
    // Point lists have three columns: row r is elements 3r .. 3r+2.
    const long long at = 3LL * r;
    // The bound is taken from the element count, not from m_rows: r = 2 writes indices 6 to 8 and
    // so needs at least 9 elements.
    if (r < 0 || at + 3 > m_count || at + 3 > m_capacity) {
        return false;
    }
    m_values[at] = x;
    m_values[at + 1] = y;
    m_values[at + 2] = z;
    return true;
}

// values must supply m_columns doubles. A bad row index returns false and changes nothing.
bool Krx2AxesArray::SetRow(const double* values, int r) {
    if (r < 0 || r >= m_rows || !Fits()) {
        return false;
    }
    std::memcpy(m_values + static_cast<long long>(r) * m_columns, values,
                sizeof(double) * static_cast<std::size_t>(m_columns));
    return true;
}

bool Krx2AxesArray::SetColumn(const double* values, int c) {
    if (c < 0 || c >= m_columns || !Fits()) {
        return false;
    }
    for (int r = 0; r < m_rows; ++r) {
        m_values[static_cast<long long>(r) * m_columns + c] = values[r];
    }
    return true;
}

// Inserts before row r; an index past the end appends, and a negative one is refused. values must
// not point into this array, since the block may be replaced and its rows shifted before values is
// read.
bool Krx2AxesArray::InsertRow(const double* values, int r) {
    if (r < 0 || !Fits()) {
        return false;
    }
    r = std::min(r, m_rows);
    Reserve(static_cast<long long>(m_rows + 1) * m_columns);
    // Taken only after Reserve, which may have moved the elements to another block.
    double* at = m_values + static_cast<long long>(r) * m_columns;
    std::memmove(at + m_columns, at, sizeof(double) * static_cast<std::size_t>((m_rows - r) * static_cast<long long>(m_columns)));
    if (m_columns > 0) {
        std::memcpy(at, values, sizeof(double) * static_cast<std::size_t>(m_columns));
    }
    ++m_rows;
    // The int product cannot overflow, because Reserve has already accepted this same count.
    m_count = m_rows * m_columns;
    return true;
}

// Inserts before column c, with an index past the end meaning append. values supplies one double
// per row and must lie outside this array.
bool Krx2AxesArray::InsertColumn(const double* values, int c) {
    if (c < 0 || !Fits()) {
        return false;
    }
    c = std::min(c, m_columns);
    const int newColumns = m_columns + 1;
    Reserve(static_cast<long long>(m_rows) * newColumns);
    // Backwards from the last row so that the move works in place.
    for (int r = m_rows - 1; r >= 0; --r) {
        const double* from = m_values + static_cast<long long>(r) * m_columns;
        double* to = m_values + static_cast<long long>(r) * newColumns;
        // The part after the gap moves first. In a 2 x 2 array with c = 1, row 1 starts at index 2
        // and goes to 3; moving its head first would overwrite the tail element still at index 3.
        // The tail goes to 5, the head to 3, and the new value to 4.
        std::memmove(to + c + 1, from + c, sizeof(double) * static_cast<std::size_t>(m_columns - c));
        std::memmove(to, from, sizeof(double) * static_cast<std::size_t>(c));
        to[c] = values[r];
    }
    m_columns = newColumns;
    m_count = m_rows * m_columns;
    return true;
}

// values holds k full rows in row order and must lie outside this array, because Reserve may free
// the block before the copy.
void Krx2AxesArray::AppendRows(const double* values, int k) {
    if (k <= 0 || !Fits()) {
        return;
    }
    const long long n = static_cast<long long>(m_rows + static_cast<long long>(k)) * m_columns;
    Reserve(n);
    if (m_columns > 0) {
        std::memcpy(m_values + static_cast<long long>(m_rows) * m_columns, values,
                    sizeof(double) * static_cast<std::size_t>(static_cast<long long>(k) * m_columns));
    }
    m_rows += k;
    m_count = CheckedCount(n);
}

bool Krx2AxesArray::AppendRows(const Krx2AxesArray& other) {
    // Appending an array to itself goes through a copy, since growth could free the very block
    // being read.
    if (&other == this) {
        const Krx2AxesArray copy(other);
        return AppendRows(copy);
    }
    // An array without rows adds nothing and succeeds, whatever its column count.
    if (other.m_rows == 0) {
        return true;
    }
    // An array without rows takes the other's column count.
    if (m_rows == 0 && m_columns != other.m_columns) {
        m_columns = other.m_columns;
        m_count = 0;
    }
    if (other.m_columns != m_columns || !other.Fits()) {
        return false;
    }
    AppendRows(other.m_values, other.m_rows);
    return true;
}

// values holds k doubles for each row, row after row, so row r takes its share from index r * k.
void Krx2AxesArray::AppendColumns(const double* values, int k) {
    if (k <= 0 || !Fits()) {
        return;
    }
    const int newColumns = CheckedCount(static_cast<long long>(m_columns) + k);
    const long long n = static_cast<long long>(m_rows) * newColumns;
    Reserve(n);
    // Rows become longer, so the last is moved first. Each row is shifted before its new columns
    // are written, as these may land on its old place.
    for (int r = m_rows - 1; r >= 0; --r) {
        double* to = m_values + static_cast<long long>(r) * newColumns;
        std::memmove(to, m_values + static_cast<long long>(r) * m_columns, sizeof(double) * static_cast<std::size_t>(m_columns));
        std::memcpy(to + m_columns, values + static_cast<long long>(r) * k, sizeof(double) * static_cast<std::size_t>(k));
    }
    m_columns = newColumns;
    m_count = CheckedCount(n);
}

bool Krx2AxesArray::AppendColumns(const Krx2AxesArray& other) {
    // As with rows, self-append needs a copy because the source block may be freed or rearranged.
    if (&other == this) {
        const Krx2AxesArray copy(other);
        return AppendColumns(copy);
    }
    if (other.m_columns == 0) {
        return true;
    }
    // An array without columns takes the other's row count.
    if (m_columns == 0 && m_rows != other.m_rows) {
        m_rows = other.m_rows;
        m_count = 0;
    }
    if (other.m_rows != m_rows || !other.Fits()) {
        return false;
    }
    AppendColumns(other.m_values, other.m_columns);
    return true;
}

bool Krx2AxesArray::AppendXYZ(double x, double y, double z) {
    // A point row needs three columns; an array without elements becomes a
    // three-column array, any other shape is refused.
    if (m_columns != 3) {
        if (m_count != 0) {
            return false;
        }
        m_columns = 3;
        m_rows = 0;
    }
    // m_count is the index of the next free element, so the point goes right behind the existing
    // rows. Growth comes first, and if it throws, no element has been written.
    Reserve(static_cast<long long>(m_count) + 3);
    m_values[m_count] = x;
    m_values[m_count + 1] = y;
    m_values[m_count + 2] = z;
    m_count += 3;
    ++m_rows;
    return true;
}

// Closes the gap by moving all later rows up by one. The block keeps its size, so row pointers
// stay usable but may now show a different row.
bool Krx2AxesArray::RemoveRow(int r) {
    if (r < 0 || r >= m_rows || !Fits()) {
        return false;
    }
    double* at = m_values + static_cast<long long>(r) * m_columns;
    std::memmove(at, at + m_columns,
                 sizeof(double) * static_cast<std::size_t>(static_cast<long long>(m_rows - r - 1) * m_columns));
    --m_rows;
    m_count = m_rows * m_columns;
    return true;
}

// Returns the column count after the call, which is unchanged if nothing was removed. A negative c
// is treated as 0.
int Krx2AxesArray::RemoveColumn(int c) {
    if (c >= m_columns || m_columns == 0 || !Fits()) {
        return m_columns;
    }
    c = std::max(c, 0);
    const int newColumns = m_columns - 1;
    for (int r = 0; r < m_rows; ++r) {
        const double* from = m_values + static_cast<long long>(r) * m_columns;
        double* to = m_values + static_cast<long long>(r) * newColumns;
        // Rows shrink towards the front, so forward order is needed. Removing column 1 from a 2 x
        // 3 array leaves old indices 0, 2, 3 and 5 at 0 to 3.
        std::memmove(to, from, sizeof(double) * static_cast<std::size_t>(c));
        std::memmove(to + c, from + c + 1, sizeof(double) * static_cast<std::size_t>(newColumns - c));
    }
    m_columns = newColumns;
    m_count = m_rows * m_columns;
    return m_columns;
}

// values is packed: one double for each selected cell, in row order, with no gaps for the others.
// A cell is selected only if both its row and its column are.
bool Krx2AxesArray::SetMasked(const double* values, const KrxByteMask* rowMask, const KrxByteMask* columnMask) {
    if (!MasksCover(rowMask, columnMask)) {
        return false;
    }
    long long n = 0;
    ForEachMaskedCell(m_rows, m_columns, rowMask, columnMask, [&](long long at, bool selected) {
        if (selected) {
            m_values[at] = values[n++];
        }
    });
    return true;
}

// The unmasked cells are those where the row or the column is not selected. In a 2 x 2 array with
// row mask {1, 0} and column mask {0, 1}, only index 1 is selected, so values fills indices 0, 2
// and 3.
bool Krx2AxesArray::SetUnmasked(const double* values, const KrxByteMask* rowMask, const KrxByteMask* columnMask) {
    if (!MasksCover(rowMask, columnMask)) {
        return false;
    }
    long long n = 0;
    ForEachMaskedCell(m_rows, m_columns, rowMask, columnMask, [&](long long at, bool selected) {
        if (!selected) {
            m_values[at] = values[n++];
        }
    });
    return true;
}

// ---------------------------------------------------------------- getting

int Krx2AxesArray::GetRowCount() const { return m_rows; }
int Krx2AxesArray::GetColumnCount() const { return m_columns; }
int Krx2AxesArray::GetCapacity() const { return m_capacity; }
int Krx2AxesArray::GetCount() const { return m_count; }
double* Krx2AxesArray::GetData() const { return m_values; }

double Krx2AxesArray::Get(int r, int c) const {
    if (r < 0 || r >= m_rows || c < 0 || c >= m_columns || !Fits()) {
        return 0.0;
    }
    return m_values[static_cast<long long>(r) * m_columns + c];
}

// The pointer gives write access to the row although the method is const. It becomes invalid once
// the block is replaced.
double* Krx2AxesArray::GetRowPointer(int r) const {
    if (r < 0 || r >= m_rows || !Fits() || m_values == nullptr) {
        return nullptr;
    }
    return m_values + static_cast<long long>(r) * m_columns;
}

bool Krx2AxesArray::GetRow(int r, double* out) const {
    if (r < 0 || r >= m_rows || !Fits()) {
        return false;
    }
    std::memcpy(out, m_values + static_cast<long long>(r) * m_columns, sizeof(double) * static_cast<std::size_t>(m_columns));
    return true;
}

bool Krx2AxesArray::GetColumn(int c, double* out) const {
    if (c < 0 || c >= m_columns || !Fits()) {
        return false;
    }
    for (int r = 0; r < m_rows; ++r) {
        out[r] = m_values[static_cast<long long>(r) * m_columns + c];
    }
    return true;
}

// Euclidean length of the row: 3 and 4 give 5. An invalid row or an array without columns gives 0,
// which cannot be told from a row of zeros.
double Krx2AxesArray::GetRowNorm(int r) const {
    if (r < 0 || r >= m_rows || m_columns == 0 || !Fits()) {
        return 0.0;
    }
    const double* row = m_values + static_cast<long long>(r) * m_columns;
    double sum = 0.0;
    for (int c = 0; c < m_columns; ++c) {
        sum += row[c] * row[c];
    }
    return std::sqrt(sum);
}

// out needs room for one double per selected cell; the order is the one SetMasked reads, so the
// result can be written back with the same masks.
bool Krx2AxesArray::GetMasked(const KrxByteMask* rowMask, const KrxByteMask* columnMask, double* out) const {
    if (!MasksCover(rowMask, columnMask)) {
        return false;
    }
    long long n = 0;
    ForEachMaskedCell(m_rows, m_columns, rowMask, columnMask, [&](long long at, bool selected) {
        if (selected) {
            out[n++] = m_values[at];
        }
    });
    return true;
}

bool Krx2AxesArray::GetUnmasked(const KrxByteMask* rowMask, const KrxByteMask* columnMask, double* out) const {
    if (!MasksCover(rowMask, columnMask)) {
        return false;
    }
    long long n = 0;
    ForEachMaskedCell(m_rows, m_columns, rowMask, columnMask, [&](long long at, bool selected) {
        if (!selected) {
            out[n++] = m_values[at];
        }
    });
    return true;
}

// ---------------------------------------------------------------- reordering

void Krx2AxesArray::Transpose() {
    if (!Fits()) {
        return;
    }
    const long long n = static_cast<long long>(m_rows) * m_columns;
    // With two elements or fewer the order is already right and swapping the dimensions is enough.
    if (n > 2) {
        // Element i goes to i * rows mod (n - 1); the first and last stay.
        // Each cycle is followed once from its first unmoved index.
        std::vector<unsigned char> toMove(static_cast<std::size_t>(n - 1), 1);
        for (long long start = 1; start < n - 1; ++start) {
            if (!toMove[static_cast<std::size_t>(start)]) {
                continue;
            }
            double carried = m_values[start];
            long long p = start;
            do {
                // For 2 x 3 the modulus is 5 and the cycle is 1, 2, 4, 3, 1, so elements 0 1 2 3 4
                // 5 become 0 3 1 4 2 5. The product is formed in long long, as it can exceed int.
                const long long target = (p * m_rows) % (n - 1);
                // The carried element is dropped at its target and the one found there is picked
                // up, so one spare double is enough for a whole cycle.
                std::swap(carried, m_values[target]);
                toMove[static_cast<std::size_t>(target)] = 0;
                p = target;
            } while (p != start);
        }
    }
    std::swap(m_rows, m_columns);
}

void Krx2AxesArray::ReverseRows() {
    if (!Fits()) {
        return;
    }
    // Swaps rows from both ends inwards; with an odd number the middle row stays where it is.
    for (int r = 0; r < m_rows / 2; ++r) {
        double* a = m_values + static_cast<long long>(r) * m_columns;
        double* b = m_values + static_cast<long long>(m_rows - 1 - r) * m_columns;
        std::swap_ranges(a, a + m_columns, b);
    }
}

void Krx2AxesArray::ReverseColumns() {
    if (!Fits()) {
        return;
    }
    for (int r = 0; r < m_rows; ++r) {
        double* row = m_values + static_cast<long long>(r) * m_columns;
        std::reverse(row, row + m_columns);
    }
}

void Krx2AxesArray::ShiftRows(int k) {
    if (m_rows <= 0 || !Fits()) {
        return;
    }
    const int shift = Rotation(k, m_rows);
    if (shift == 0 || m_columns == 0) {
        return;
    }
    // Row r goes to (r + shift) mod rows: the last shift rows come first.
    const long long rowLength = m_columns;
    // The second argument names the element that becomes first. With 5 rows and a shift of 1 that
    // is the start of row 4, and rows 0 to 3 follow it.
    std::rotate(m_values, m_values + (m_rows - shift) * rowLength, m_values + m_rows * rowLength);
}

void Krx2AxesArray::ShiftColumns(int k) {
    if (m_columns <= 0 || !Fits()) {
        return;
    }
    const int shift = Rotation(k, m_columns);
    if (shift == 0) {
        return;
    }
    // Each row is rotated separately, so elements never cross into another row.
    for (int r = 0; r < m_rows; ++r) {
        double* row = m_values + static_cast<long long>(r) * m_columns;
        std::rotate(row, row + (m_columns - shift), row + m_columns);
    }
}

// ---------------------------------------------------------------- masked growth and removal

bool Krx2AxesArray::InsertMaskedCore(const double* source, bool fromSource, double value, bool useValue,
                                     const KrxByteMask* rowMask, const KrxByteMask* columnMask) {
    const int newRows = GetMaskLength(rowMask, m_rows);
    const int newColumns = GetMaskLength(columnMask, m_columns);
    const long long n = static_cast<long long>(newRows) * newColumns;
    if (n == m_count) {
        return true;
    }
    if (m_count < 1) {
        // Resize without keep may reuse a block with old contents, hence the fill afterwards.
        Resize(newRows, newColumns, false);
        Fill(0.0);
        return true;
    }
    // The masks must select exactly as many rows and columns as the array has now. Only then does
    // every old element have one place, and both read positions run out together with the grid.
    if (!Fits() || static_cast<long long>(m_rows) * m_columns != m_count ||
        CountMaskSelected(rowMask, newRows) != m_rows || CountMaskSelected(columnMask, newColumns) != m_columns) {
        return false;
    }
    const int count = CheckedCount(n);
    double* target = m_values;
    int capacity = m_capacity;
    if (m_capacity < count) {
        capacity = GrownCapacity(count);
        target = new double[static_cast<std::size_t>(capacity)]();
    }
    // Backwards from the last element: a destination never lies before its
    // source, so the expansion works in place.
    long long old = m_count - 1;
    long long fresh = n - m_count - 1;
    long long at = n - 1;
    for (int r = newRows - 1; r >= 0; --r) {
        const bool rowSelected = Selects(rowMask, r);
        for (int c = newColumns - 1; c >= 0; --c, --at) {
            if (rowSelected && Selects(columnMask, c)) {
                target[at] = m_values[old--];
            } else if (fromSource && source != nullptr) {
                target[at] = source[fresh--];
            } else if (useValue) {
                target[at] = value;
            } else {
                target[at] = 0.0;
            }
        }
    }
    // The old block can be released only now, since it was the source of the whole expansion.
    if (target != m_values) {
        delete[] m_values;
        m_values = target;
        m_capacity = capacity;
    }
    m_rows = newRows;
    m_columns = newColumns;
    m_count = count;
    return true;
}

bool Krx2AxesArray::InsertMasked(const KrxByteMask* rowMask, const KrxByteMask* columnMask) {
    return InsertMaskedCore(nullptr, false, 0.0, false, rowMask, columnMask);
}

// values holds only the new cells, packed in row order, the same order in which GetUnmasked writes
// them.
bool Krx2AxesArray::InsertMaskedFrom(const double* values, const KrxByteMask* rowMask, const KrxByteMask* columnMask) {
    return InsertMaskedCore(values, true, 0.0, false, rowMask, columnMask);
}

bool Krx2AxesArray::InsertMaskedValue(double value, const KrxByteMask* rowMask, const KrxByteMask* columnMask) {
    return InsertMaskedCore(nullptr, false, value, true, rowMask, columnMask);
}

// Drops every row and column that is not selected and closes the gaps. The capacity stays as it
// was.
bool Krx2AxesArray::KeepMasked(const KrxByteMask* rowMask, const KrxByteMask* columnMask) {
    if (!MasksCover(rowMask, columnMask)) {
        return false;
    }
    const int newRows = CountMaskSelected(rowMask, m_rows);
    const int newColumns = CountMaskSelected(columnMask, m_columns);
    long long to = 0;
    ForEachMaskedCell(m_rows, m_columns, rowMask, columnMask, [&](long long at, bool selected) {
        if (selected) {
            // The write position never passes the read position, so packing works in place. A 2 x
            // 3 array with column mask {1, 0, 1} moves indices 0, 2, 3 and 5 to 0 to 3 and becomes
            // 2 x 2.
            m_values[to++] = m_values[at];
        }
    });
    // The shape changes only after the walk, which still needs the old row length to find the
    // elements.
    m_rows = newRows;
    m_columns = newColumns;
    m_count = newRows * newColumns;
    return true;
}

void Krx2AxesArray::Print(const char*) const {}

void Krx2AxesArray::ReservedHook() {}
