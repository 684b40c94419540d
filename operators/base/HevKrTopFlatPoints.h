// The process-wide store of the flat-spot results of the highlight analysis:
// per face, the tessellation points found flat with their strength, so that
// the flat-spot colour mapping colours a face without searching again, and
// so that the results travel in the analysis feature's parameters
// ("FlatResultInts", "FlatResultDoubles").
//
// Faces are keyed by their index in their brep: the only face identity that
// is the same after the document is saved and opened again. A face without
// such an index (null or invalid handle) has no record.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <map>
#include <vector>

class HevKrParValue;
class HevKrTopObject;

class HevKrTopFaceFlatPoints : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFaceFlatPoints, HevKrBaseUnknown)
public:
    HevKrTopFaceFlatPoints(int key, bool mark, int pointCount);

    std::vector<double> coordinates;  // x, y, z per point (older stored form only)
    std::vector<int> indices;         // flat tessellation points of the face
    std::vector<double> values;       // one per index
    int key = -1;
    int pointCount = 0;
    bool mark = false;
};

class HevKrTopFlatPoints : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFlatPoints, HevKrBaseUnknown)
public:
    static constexpr double kFormatMarker = 16112005.1;

    HevKrTopFlatPoints() = default;

    // The store, created on first use; handed out with a reference added.
    static void GetInstance(HevKrRefPtr<HevKrTopFlatPoints>& holder);
    bool HasClassFlag() const override { return true; }

    // The key of a face handle: its index in its brep, -1 without one.
    static int FaceKey(const HevKrTopObject* face);

    // Finds or creates the face's record and makes it current; an existing
    // record keeps its mark and count. False for a face without a key.
    bool SelectFace(const HevKrTopObject* face, bool mark, int pointCount);
    bool SelectKey(int key, bool mark, int pointCount);
    // Appends (index, value) to the key's record; nothing without one.
    void AddValue(int key, int index, double value);
    // Appends a point's coordinates to the key's record (older form).
    void AddPoint(int key, double x, double y, double z);
    // Empties the face's lists and marks it as flat as a whole.
    void ResetFace(const HevKrTopObject* face);
    void ResetKey(int key);
    bool IsFaceFlagged(int key) const;
    // Empties the out lists, then copies the record's; false without one.
    bool GetFaceData(int key, std::vector<double>& coordinates, int& pointCount, std::vector<int>& indices,
                     std::vector<double>& values) const;
    bool GetFacePoints(const HevKrTopObject* face, std::vector<double>& coordinates, std::vector<int>& indices,
                       std::vector<double>& values) const;
    void Clear();
    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    const HevKrRefPtr<HevKrTopFaceFlatPoints>& GetCurrent() const { return m_current; }

    // Stored form. Ints: per record in key order, the start of its block in
    // the doubles and the key plus one, negated when the face is marked (so
    // that key 0 keeps its mark). Doubles: per record without coordinates
    // marker, count + 0.1, marker, then per pair marker, index + 0.1, value;
    // a record with coordinates writes its coordinates alone.
    void WriteToParameters(HevKrParValue* ints, HevKrParValue* doubles) const;
    // Replaces the records by the stored ones. Each record is checked on its
    // own: a block outside the doubles, a bad key, a malformed block, counts
    // or indices out of range or values that are not finite refuse that
    // record only. Answers the number of records refused (an unpaired last
    // int counts as one).
    int ReadFromParameters(const HevKrParValue* ints, const HevKrParValue* doubles);
    // The same on plain vectors (the parameters' contents).
    int ReadFromVectors(const std::vector<int>& ints, const std::vector<double>& doubles);

private:
    HevKrTopFaceFlatPoints* Find(int key) const;

    HevKrRefPtr<HevKrTopFaceFlatPoints> m_current;
    std::map<int, HevKrRefPtr<HevKrTopFaceFlatPoints>> m_records;
};
