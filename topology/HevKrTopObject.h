// Topology handles: the small counted objects through which the rest of the
// system holds, compares and queries pieces of topology (bodies, faces,
// edges, vertices, wires). A handle points to an implementation object that
// wraps shared host geometry; the handle adds identity, equality, validity
// and a uniform set of operations.
//
// HevKrTopObject is the root of every handle; HevKrTopCell is the base of
// faces, edges and vertices (it holds its implementation directly);
// HevKrTopDomain is the base of wires (it holds its implementation through
// a heap cell of its own).
//
// Handles are used on the user-interface thread only: the id counter and the
// reference counts are plain integers.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrONObjectHolder.h"

#include <vector>

class HevKrConfig;
class HevKrJournalImpl;
class HevKrTopCellImpl;
class HevKrTopDomainImpl;
class HevKrTopObjectImpl;
class Krx3DBox;
class KrxWire;
class ON_3dPoint;
class ON_BrepEdge;
class ON_BrepFace;
class ON_Curve;
class ON_CurveOnSurface;
class ON_Plane;
class ON_Point;
class ON_Surface;

class HevKrTopObject : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopObject, HevKrBaseUnknown)
public:
    // Tag -1, the next id of the process-wide handle counter.
    HevKrTopObject();
    // Copies the tag and draws no id (the copy keeps id 0); the copy starts
    // with its own reference count.
    HevKrTopObject(const HevKrTopObject& other);
    // Copies the tag (not for self-assignment); id and count stay.
    HevKrTopObject& operator=(const HevKrTopObject& other);
    ~HevKrTopObject() override;

    // ---- virtual operations, in this order ----
    // Kind test against the class that defines the operation, then the
    // implementations compare. Null answers false.
    virtual bool IsEqual(const HevKrTopObject* other) const = 0;
    // An implementation is there and it answers valid.
    virtual bool IsValid() const;
    // False unless valid; then the implementation's answer.
    virtual bool IsModified() const;
    // Passed to the implementation when valid.
    virtual void SetModified(bool flag);
    // The implementation's refresh when there is one.
    virtual void Refresh();
    // Fills the box from the implementation; left as it was without one.
    virtual void GetBoundingBox(Krx3DBox& box) const = 0;
    // The implementation with a reference for the caller; null when none
    // (whatever `out` held before is released).
    virtual void GetImpl(HevKrRefPtr<HevKrTopObjectImpl>& out) const = 0;

    // ---- non-virtual ----
    // The entity's number: 0 unless valid, then the implementation's (0).
    int IsLocked() const;
    // Both handles' implementations wrap the same host object (both null
    // included). False when either handle has no implementation or other
    // is null.
    bool IsSameONObject(const HevKrTopObject* other) const;
    // Stores a counted configuration in the implementation (when valid).
    void SetConfig(HevKrConfig* config);
    // Copies the implementation's configuration into the slot (when valid;
    // otherwise the slot is left as it was).
    void GetConfig(HevKrRefPtr<HevKrConfig>& slot) const;

    // Dimension of the entity: -1 unset, 0 vertex, 1 edge, 2 face.
    int GetTag() const { return m_tag; }
    // Serial number; no operation of the topology layer reads it.
    int GetId() const { return m_id; }

protected:
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = -1;
    int m_id = 0;
};

class HevKrTopCell : public HevKrTopObject {
    HEVKR_DECLARE_CLASS(HevKrTopCell, HevKrTopObject)
public:
    // No implementation.
    HevKrTopCell();
    // Takes the implementation over: the slot is left empty.
    explicit HevKrTopCell(HevKrRefPtr<HevKrTopCellImpl>&& impl);
    HevKrTopCell(const HevKrTopCell&) = delete;
    HevKrTopCell& operator=(const HevKrTopCell&) = delete;
    ~HevKrTopCell() override;

    bool IsEqual(const HevKrTopObject* other) const override;
    void GetBoundingBox(Krx3DBox& box) const override;
    void GetImpl(HevKrRefPtr<HevKrTopObjectImpl>& out) const override;

    // ---- virtual operations added, in this order ----
    // Same implementation (both null included), else both wrap one
    // non-null host object. No kind test.
    virtual bool HasSameImpl(const HevKrTopObject* other) const;
    virtual bool IsNotEqual(const HevKrTopObject* other) const;
    virtual bool HasOtherImpl(const HevKrTopObject* other) const;
    // The handle's own implementation slot, to read or replace in place.
    virtual HevKrRefPtr<HevKrTopCellImpl>* GetImplRef();

    // ---- non-virtual ----
    // -1 in every case.
    int GetNumber() const;
    // True exactly when the handle holds an implementation.
    bool AcceptsNumber(int number) const;
    // No effect.
    void JournalHook();
    // Empties the list; the implementation supplies no cells, so it ends
    // empty.
    void GetCells(std::vector<HevKrRefPtr<HevKrTopCell>>& list);

    HevKrTopCellImpl* GetCellImpl() const { return m_impl.Get(); }

private:
    HevKrRefPtr<HevKrTopCellImpl> m_impl;
};

class HevKrTopDomain : public HevKrTopObject {
    HEVKR_DECLARE_CLASS(HevKrTopDomain, HevKrTopObject)
public:
    // A heap cell holding null.
    HevKrTopDomain();
    // A heap cell holding the implementation with a reference added.
    explicit HevKrTopDomain(HevKrTopDomainImpl* impl);
    HevKrTopDomain(const HevKrTopDomain&) = delete;
    HevKrTopDomain& operator=(const HevKrTopDomain&) = delete;
    ~HevKrTopDomain() override;

    bool IsEqual(const HevKrTopObject* other) const override;
    void GetBoundingBox(Krx3DBox& box) const override;
    void GetImpl(HevKrRefPtr<HevKrTopObjectImpl>& out) const override;

    // ---- virtual operations added, in this order ----
    virtual bool HasSameImpl(const HevKrTopObject* other) const;
    virtual bool Hook16() const;
    virtual bool Hook17() const;
    // Shows the domain in the temporary display through a body over it.
    virtual void DisplayTmp(int colour, bool flag);

    // ---- non-virtual ----
    // -1 in every case that occurs.
    int IndexOfCell(const HevKrTopCell* cell) const;
    // The slot is left as it was in every case that occurs.
    void GetCell(int number, HevKrRefPtr<HevKrTopCell>& slot) const;
    // 0.
    int IntHook() const;

    HevKrTopDomainImpl* GetDomainImpl() const;

private:
    HevKrRefPtr<HevKrTopDomainImpl>* m_cell = nullptr;
};

// ---- holder helpers used by the implementations ----

// Copies object and holder into the target (count plus one); the target's
// former reference is released.
template <class T>
void CopyHolder(const GeometryRef<T>& source, GeometryRef<T>& target) {
    target = source;
}
// Moves object and holder into the target and empties the source.
template <class T>
void MoveHolder(GeometryRef<T>& source, GeometryRef<T>& target) {
    if (&source != &target) {
        target = std::move(source);
    }
}
// The pair when the object is an ON_BrepEdge (count plus one); otherwise the
// target is left empty.
void CastHolder(const GeometryRef<ON_Object>& source, GeometryRef<ON_BrepEdge>& target);
// Moves the pair when the object is an ON_BrepFace (the source is emptied);
// otherwise the target is left empty and the source as it was.
void MoveCastHolder(GeometryRef<ON_Object>& source, GeometryRef<ON_BrepFace>& target);
// A new ON_LineCurve between two points in a new owning holder.
GeometryRef<ON_Curve> MakeLineCurveHolder(const ON_3dPoint& from, const ON_3dPoint& to);
// A new ON_PlaneSurface on the plane in a new owning holder.
GeometryRef<ON_Surface> MakePlaneSurfaceHolder(const ON_Plane& plane);
// A new ON_Point at the coordinates in a new owning holder.
GeometryRef<ON_Point> MakePointHolder(double x, double y, double z);
// Takes the curve away from its sole owner (the pointer is left null) into a
// new owning holder.
GeometryRef<ON_CurveOnSurface> AdoptCurveOnSurfaceHolder(ON_CurveOnSurface*& curve);
// A new empty kernel wire (one reference) into the slot.
void CreateEmptyWire(HevKrRefPtr<KrxWire>& slot);
// A new journal implementation (one reference) into the slot; what the slot
// held is released.
void CreateJournalImpl(HevKrRefPtr<HevKrJournalImpl>& slot);
