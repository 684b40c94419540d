// One item of a feature input: the reference to one selected host object, an
// optional replacement reference that takes precedence (a component of the
// selected object, or its counterpart in a rebuilt result), the topology path
// the effective reference resolves to, and what the user's pick left behind
// (pick point with the modifier keys, construction plane, curve or surface
// parameters).
//
// Also the byte-level accessor of a parameter value's narrow-string data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrFeatureInfo;
class HevKrParValue;
class HevKrTopCell;
class HevKrTopObject;
class HevKrTopPath;
class Krx3DVector;
class KrxMatPlane;

class HevKrBRepAccess : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrBRepAccess, HevKrBaseUnknown)

    // Separately allocated holders of one shared reference each: callers read
    // or replace the reference in place; they live as long as the item.
    using InfoCell = HevKrRefPtr<HevKrFeatureInfo>;
    using PathCell = HevKrRefPtr<HevKrTopPath>;
    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;

    HevKrBRepAccess();
    // Starts empty, then assigns: both references and the path become
    // independent copies, the coordinates are copied; the pick point, its
    // flags, the construction plane, the name and the sub-feature cache are
    // not.
    HevKrBRepAccess(const HevKrBRepAccess& other);
    HevKrBRepAccess& operator=(const HevKrBRepAccess& other);
    ~HevKrBRepAccess() override;

    // ---- references and path ----
    InfoCell* GetFeatureInfoCell() const { return &*m_featureInfo; }
    InfoCell* GetReplacementInfoCell() const { return &*m_replacementInfo; }
    PathCell* GetPathCell() const { return &*m_path; }
    HevKrFeatureInfo* GetFeatureInfo() const;
    HevKrFeatureInfo* GetReplacementInfo() const;
    // The replacement when present, else the base reference.
    HevKrFeatureInfo* GetEffectiveInfo() const;
    HevKrTopPath* GetPath() const;

    // Nothing when the reference denotes the object already held; otherwise
    // clears the path and stores the reference (the replacement stays).
    void SetFeatureInfo(HevKrFeatureInfo* info);
    // With a replacement, first points it at the new reference's host object
    // (its component stays); then as SetFeatureInfo.
    void SetFeatureInfoKeepReplacement(HevKrFeatureInfo* info);
    void SetReplacementInfo(HevKrFeatureInfo* info);
    // Walked by the feature tree's relations: a change of the references is
    // then counted as an edit (HevKrEditCounter).
    void SetWatched() const { m_watched = true; }
    void SetPath(HevKrTopPath* path);

    // The base reference's topology object (null when there is none).
    void GetTopObject(HevKrRefPtr<HevKrTopObject>& out) const;
    // With a replacement: its object and its component's cell; otherwise the
    // base reference's object and no cell.
    void GetTopObjects(HevKrRefPtr<HevKrTopObject>& object, HevKrRefPtr<HevKrTopCell>& cell) const;
    // Rebuilds the path from the effective reference; true when a topology
    // object was found (the new path replaces the old one in every case).
    bool RestoreBRep();
    // False when either item has no path; else the paths' match (mode 0 the
    // same entity, mode 1 also this entity on the other's, one dimension up).
    bool PathsMatch(const HevKrBRepAccess& other, int mode) const;
    // Clears the path, drops the base reference, empties the coordinates.
    void Reset();

    // ---- sub-feature cache ----
    bool GetSubInfos(InfoList& out) const;
    void SetSubInfos(const InfoList& list);
    bool HasNoSubObjectReplacement() const;
    void OnRefresh();

    // ---- equality ----
    // Same objects (base and replacement), equal paths (or set paths of one
    // kind addressing the same entity), and pick points either both absent
    // or both present and closer than 0.001.
    bool IsEqual(const HevKrBRepAccess& other) const;
    // Agrees with IsEqual: equal items hash alike.
    std::uint32_t GetHash() const;

    // ---- pick point, construction plane and parameters ----
    void SetPickPoint(const Krx3DPoint& point, bool control, bool shift, int cplaneIndex);
    bool GetPickPoint(Krx3DPoint& point, bool& control, bool& shift) const;
    std::pair<Krx3DPoint, bool> GetOptionalPickPoint() const { return {m_pickPoint, m_hasPickPoint}; }
    void ClearPickPoint();
    bool HasPickPoint() const { return m_hasPickPoint; }
    const HevKrWString& GetName() const;
    // Fills the plane when the index names one; an index whose plane is gone
    // becomes -1 for good.
    int GetCPlaneIndex(KrxMatPlane& plane);
    // The construction-plane index as stored, unresolved (-1 when none); the
    // document stream writes and restores it.
    int GetStoredCPlaneIndex() const { return m_cplaneIndex; }
    void SetStoredCPlaneIndex(int index) { m_cplaneIndex = index; }
    // -1 without pick point or topology, 0 when nothing could be projected,
    // 1/3 on a curve, 2/4 on a surface (3 and 4 when the effective object is
    // not a point).
    int ProjectPickPoint(Krx3DPoint& point, bool& control, Krx3DVector& curveTangent,
                         Krx3DVector& surfaceData) const;
    void SetCoordinate(double t);
    void SetCoordinates(double u, double v);
    bool GetCoordinate(double& t) const;
    bool GetCoordinates(double& u, double& v) const;
    const std::vector<double>& GetCoordinateValues() const { return m_coordinates; }
    // 3 with point and normal-like cross product on a surface, 2 with point
    // and tangent on a curve, 0 otherwise.
    int EvaluateAtCoordinates(Krx3DPoint& point, Krx3DVector& vector) const;

    // ---- highlight of the referenced object in the host ----
    void SetObjectHighlight(bool state);
    void ClearObjectHighlight();

private:
    // First, so that it takes the base's tail and an item keeps its heap
    // size class.
    mutable bool m_watched = false;
    // The cells the accessors hand out, held in the item itself (reached as
    // heap cells were, through -> and *): an item costs one allocation, not
    // five. They live as long as the item.
    template <class C>
    struct Slot {
        mutable C cell;
        C* operator->() const { return &cell; }
        C& operator*() const { return cell; }
    };
    Slot<InfoCell> m_featureInfo;
    Slot<InfoList> m_subInfos;
    Slot<InfoCell> m_replacementInfo;
    Slot<PathCell> m_path;
    Krx3DPoint m_pickPoint;
    // The pick point's name; only an item with a pick point has one, so the
    // many items of a document that reference objects carry no text buffer.
    std::unique_ptr<HevKrWString> m_name;
    std::vector<double> m_coordinates;
    std::int32_t m_cplaneIndex = -1;
    bool m_hasPickPoint = false;
    bool m_subInfosValid = false;
    bool m_pickWithControl = false;
    bool m_pickWithShift = false;
};

// Byte-level access to a value's narrow string and to the elements of its
// list of strings. Holds plain pointers: the value must outlive the accessor.
class HevKrParRawDataAccess : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrParRawDataAccess, HevKrBaseUnknown)

    // Read-write access.
    explicit HevKrParRawDataAccess(HevKrParValue* value);
    // Read-only access: the setters do nothing.
    explicit HevKrParRawDataAccess(const HevKrParValue* value);

    // The bytes of the narrow string; (null, 0) without a value.
    std::pair<const char*, std::size_t> GetData() const;
    // The bytes of that element; (null, 0) for an index outside the list.
    std::pair<const char*, std::size_t> GetDataAt(int index) const;

    void SetData(const char* data, std::size_t length);
    void SetData(const std::string& data) { SetData(data.data(), data.size()); }
    void SetData(std::string_view data) { SetData(data.data(), data.size()); }
    void SetDataAt(const char* data, std::size_t length, int index);
    void SetDataAt(const std::string& data, int index) { SetDataAt(data.data(), data.size(), index); }
    void SetDataAt(std::string_view data, int index) { SetDataAt(data.data(), data.size(), index); }

    bool IsWritable() const { return m_writable != nullptr; }

private:
    HevKrParValue* m_writable = nullptr;
    const HevKrParValue* m_readable = nullptr;
};
