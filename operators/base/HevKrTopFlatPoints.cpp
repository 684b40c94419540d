/*
 * Keeps one record per face key in an ordered map and turns the whole store into two arrays, ints
 * and doubles, and back. A record has to be made with SelectKey first: AddValue, AddPoint and
 * ResetKey look the key up and add nothing when it is absent. Writing walks the map, so blocks
 * come out in ascending key order and each one begins where the previous one ended. Reading
 * empties the store, then checks and adds the blocks one at a time, so records already accepted
 * stay when a later one is refused.
 */
#include "operators/base/HevKrTopFlatPoints.h"

#include "framework/HevKrParValue.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Has to equal the whole part of kFormatMarker (16112005.1), because IsMarker compares whole parts
// and so tolerates a small change in the stored fraction.
constexpr int kMarkerWhole = 16112005;
constexpr std::size_t kReserve = 600;

// The integer part of a stored double, or false when it is not a finite
// number that fits an int.
bool IntegerPart(double value, long long& out) {
    // The range is tested before the cast, since converting a double that does not fit is
    // undefined. The cast drops the fraction towards zero: 12.1 gives 12, and -0.5 gives 0, which
    // then passes a test for negative values.
    if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483648.0) {
        return false;
    }
    out = static_cast<long long>(value);
    return true;
}

bool IsMarker(double value) {
    long long whole = 0;
    return IntegerPart(value, whole) && whole == kMarkerWhole;
}

// Keys are written plus one so that a marked face of key 0 keeps its sign.
bool ValidKey(int key) { return key >= 0 && key < INT_MAX; }

}  // namespace

HevKrTopFaceFlatPoints::HevKrTopFaceFlatPoints(int key, bool mark, int pointCount)
    : key(key), pointCount(pointCount), mark(mark) {
    // Reserves capacity only; the lists stay empty, which WriteToParameters relies on when it
    // picks the block form by coordinates.empty().
    coordinates.reserve(3 * kReserve);
    indices.reserve(kReserve);
    values.reserve(kReserve);
}

void HevKrTopFlatPoints::GetInstance(HevKrRefPtr<HevKrTopFlatPoints>& holder) {
    // Held for the life of the process; created on first use (UI thread).
    static HevKrRefPtr<HevKrTopFlatPoints> instance = HevKrRefPtr<HevKrTopFlatPoints>::Adopt(new HevKrTopFlatPoints());
    holder = instance;
}

HevKrTopFaceFlatPoints* HevKrTopFlatPoints::Find(int key) const {
    const auto it = m_records.find(key);
    return it == m_records.end() ? nullptr : it->second.Get();
}

// The mark and count matter only when the record is created here. A refused key leaves the current
// record as it was, unlike ResetKey, which drops it for an unknown key.
bool HevKrTopFlatPoints::SelectKey(int key, bool mark, int pointCount) {
    if (!ValidKey(key)) {
        return false;
    }
    if (HevKrTopFaceFlatPoints* record = Find(key)) {
        m_current = record;
        return true;
    }
    auto record = HevKrRefPtr<HevKrTopFaceFlatPoints>::Adopt(new HevKrTopFaceFlatPoints(key, mark, pointCount));
    m_records.emplace(key, record);
    m_current = record;
    return true;
}

void HevKrTopFlatPoints::AddValue(int key, int index, double value) {
    if (HevKrTopFaceFlatPoints* record = Find(key)) {
        m_current = record;
        // Both lists grow together, so values[k] belongs to indices[k]. The index is not compared
        // with pointCount here, but ParseBlock refuses a block holding an index at or above the
        // count, so callers must stay below it.
        record->indices.push_back(index);
        record->values.push_back(value);
    }
}

void HevKrTopFlatPoints::AddPoint(int key, double x, double y, double z) {
    if (HevKrTopFaceFlatPoints* record = Find(key)) {
        m_current = record;
        // One point is enough to switch the record to the older stored form: from then on
        // WriteToParameters writes its coordinates and leaves out its count and pairs.
        record->coordinates.insert(record->coordinates.end(), {x, y, z});
    }
}

void HevKrTopFlatPoints::ResetKey(int key) {
    HevKrTopFaceFlatPoints* record = Find(key);
    // Set before the null test, so an unknown key leaves no current record.
    m_current = record;
    if (record != nullptr) {
        record->coordinates.clear();
        record->indices.clear();
        record->values.clear();
        // The point count survives the reset. A marked record with empty lists is stored as a
        // negative key and a block of just three doubles.
        record->mark = true;
    }
}

bool HevKrTopFlatPoints::IsFaceFlagged(int key) const {
    const HevKrTopFaceFlatPoints* record = Find(key);
    return record != nullptr && record->mark;
}

bool HevKrTopFlatPoints::GetFaceData(int key, std::vector<double>& coordinates, int& pointCount,
                                     std::vector<int>& indices, std::vector<double>& values) const {
    // Emptied before the lookup so that a caller reusing its lists does not see the previous
    // face's points; pointCount is left alone when there is no record.
    coordinates.clear();
    indices.clear();
    values.clear();
    const HevKrTopFaceFlatPoints* record = Find(key);
    if (record == nullptr) {
        return false;
    }
    coordinates = record->coordinates;
    indices = record->indices;
    values = record->values;
    pointCount = record->pointCount;
    return true;
}

void HevKrTopFlatPoints::Clear() {
    m_current.Reset();
    m_records.clear();
}

void HevKrTopFlatPoints::WriteToParameters(HevKrParValue* ints, HevKrParValue* doubles) const {
    if (ints == nullptr || doubles == nullptr) {
        return;
    }
    std::vector<std::int32_t> intOut;
    std::vector<double> doubleOut;
    for (const auto& entry : m_records) {
        const HevKrTopFaceFlatPoints& record = *entry.second;
        const int stored = record.key + 1;
        // Taken before the block is appended, so it is the block's start. No length is stored: the
        // reader ends a block at the next record's start.
        intOut.push_back(static_cast<std::int32_t>(doubleOut.size()));
        intOut.push_back(record.mark ? -stored : stored);
        if (!record.coordinates.empty()) {
            doubleOut.insert(doubleOut.end(), record.coordinates.begin(), record.coordinates.end());
            continue;
        }
        // Example: key 2, unmarked, count 50 and the pair (7, 0.5) starting at 0 give the ints 0,
        // 3 and the doubles marker, 50.1, marker, marker, 7.1, 0.5.
        doubleOut.push_back(kFormatMarker);
        // The added 0.1 keeps truncation on the right integer if the stored double comes back
        // slightly smaller.
        doubleOut.push_back(record.pointCount + 0.1);
        doubleOut.push_back(kFormatMarker);
        for (std::size_t k = 0; k < record.indices.size(); ++k) {
            doubleOut.push_back(kFormatMarker);
            doubleOut.push_back(record.indices[k] + 0.1);
            doubleOut.push_back(record.values[k]);
        }
    }
    ints->SetInts(intOut);
    doubles->SetDoubles(doubleOut);
}

int HevKrTopFlatPoints::ReadFromParameters(const HevKrParValue* ints, const HevKrParValue* doubles) {
    // Comes before the null test: missing parameters leave an empty store and count as no refusal.
    Clear();
    if (ints == nullptr || doubles == nullptr) {
        return 0;
    }
    const std::vector<std::int32_t>& stored = ints->GetInts();
    return ReadFromVectors(std::vector<int>(stored.begin(), stored.end()), doubles->GetDoubles());
}

namespace {

// Parses one block into the record; false (record untouched) when any part
// of the block is malformed.
bool ParseBlock(const double* block, std::size_t length, HevKrTopFaceFlatPoints& record) {
    // An empty block is valid and leaves the record with no points and a count of 0.
    if (length == 0) {
        return true;
    }
    if (!IsMarker(block[0])) {
        // Older form: raw coordinates, whole points only.
        if (length % 3 != 0) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (!std::isfinite(block[i])) {
                return false;
            }
        }
        record.coordinates.assign(block, block + length);
        return true;
    }
    // Current form: marker, count + 0.1, marker, then whole triples.
    long long count = 0;
    // The length is tested first because block[1] and block[2] are read in the same condition. A
    // length of 9 is the header of 3 plus two triples.
    if (length < 3 || (length - 3) % 3 != 0 || !IntegerPart(block[1], count) || count < 0 || !IsMarker(block[2])) {
        return false;
    }
    const std::size_t pairs = (length - 3) / 3;
    // Collected in local lists and moved over only after the last triple has passed, so a
    // malformed block leaves the record unchanged.
    std::vector<int> indices;
    std::vector<double> values;
    indices.reserve(pairs);
    values.reserve(pairs);
    for (std::size_t k = 0; k < pairs; ++k) {
        const double* triple = block + 3 + 3 * k;
        long long index = 0;
        if (!IsMarker(triple[0]) || !IntegerPart(triple[1], index) || index < 0 || index >= count ||
            !std::isfinite(triple[2])) {
            return false;
        }
        indices.push_back(static_cast<int>(index));
        values.push_back(triple[2]);
    }
    record.pointCount = static_cast<int>(count);
    record.indices = std::move(indices);
    record.values = std::move(values);
    return true;
}

}  // namespace

int HevKrTopFlatPoints::ReadFromVectors(const std::vector<int>& ints, const std::vector<double>& doubles) {
    Clear();
    int refused = static_cast<int>(ints.size() % 2);
    const std::size_t n = ints.size() / 2;
    const long long size = static_cast<long long>(doubles.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Widened to long long so that llabs is defined for INT_MIN; its magnitude, 2147483648, is
        // then refused as larger than INT_MAX.
        const long long start = ints[2 * i];
        const long long signedKey = ints[2 * i + 1];
        // Example: ints 0, -1, 3, 3 with nine doubles give key 0, marked, the doubles 0 to 2 and
        // key 2, unmarked, the doubles 3 to 8.
        const long long end = i + 1 < n ? ints[2 * i + 2] : size;
        const long long magnitude = std::llabs(signedKey);
        if (start < 0 || end < start || end > size || magnitude == 0 || magnitude > INT_MAX) {
            ++refused;
            continue;
        }
        const int key = static_cast<int>(magnitude - 1);
        // The first record of a key wins; a later one with the same key is counted as refused.
        if (Find(key) != nullptr) {
            ++refused;
            continue;
        }
        auto record = HevKrRefPtr<HevKrTopFaceFlatPoints>::Adopt(new HevKrTopFaceFlatPoints(key, signedKey < 0, 0));
        if (!ParseBlock(doubles.data() + start, static_cast<std::size_t>(end - start), *record)) {
            ++refused;
            continue;
        }
        // Added only after parsing succeeded. Reading selects nothing, so the current record stays
        // empty after Clear.
        m_records.emplace(key, record);
    }
    return refused;
}
