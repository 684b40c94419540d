// Datum objects (construction geometry) that a geometric parameter value can
// be bound to.
//
// A HevKrGeoFeature is the handle a parameter value keeps as its datum
// reference; HevKrGeoFeatureImpl is the host side, which in this system keeps
// one flag and nothing else: tying a datum to a plane or a point, or placing
// it, changes nothing in the host document, and the handle never hands out a
// plane or point reference (the caller's cell stays as it was). Code that
// binds plane and point parameters still goes through the handle.
//
// What a datum is in the host document: a plane-surface object is a datum
// plane, a point object is a datum point. IsDatumPlane and IsDatumPoint test a
// reference for that and read the plane or the point; a deleted object, an
// object that was never added and an empty reference are no datum.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrFeatureInfo;
class HevKrTopObject;
class HevKrParValue;
class Krx3DPoint;
class KrxMatPlane;

class HevKrGeoFeatureImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrGeoFeatureImpl, HevKrBaseUnknown)

    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }
    // Put a new empty reference into an empty cell; a filled cell stays.
    void GetPlaneReference(HevKrRefPtr<HevKrFeatureInfo>& cell) const;
    void GetPointReference(HevKrRefPtr<HevKrFeatureInfo>& cell) const;
    // The host keeps no tie: both do nothing.
    void AttachPlane(const HevKrFeatureInfo& reference, const HevKrParValue* value);
    void AttachPoint(const HevKrFeatureInfo& reference);

private:
    bool m_flag = false;
};

class HevKrGeoFeature : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrGeoFeature, HevKrBaseUnknown)

    // A new implementation.
    HevKrGeoFeature();
    // Holds the object when it is a HevKrGeoFeatureImpl, otherwise nothing.
    explicit HevKrGeoFeature(const HevKrRefPtr<HevKrBaseUnknown>& object);
    explicit HevKrGeoFeature(HevKrBaseUnknown* object);
    ~HevKrGeoFeature() override;
    HevKrGeoFeature(const HevKrGeoFeature&) = delete;
    HevKrGeoFeature& operator=(const HevKrGeoFeature&) = delete;

    // Stores the implementation (or null) into the cell.
    void GetGeoImpl(HevKrRefPtr<HevKrGeoFeatureImpl>& cell) const;
    bool HasImpl() const { return !m_impl.IsNull(); }
    bool GetFlag() const;
    void SetFlag(bool flag);

    // The datum's host object as a reference: only a plane-surface (point)
    // reference would be stored; the host answers with none, so the cell is
    // left unchanged.
    void GetPlaneReference(HevKrRefPtr<HevKrFeatureInfo>& cell) const;
    void GetPointReference(HevKrRefPtr<HevKrFeatureInfo>& cell) const;
    // Plane reference, else point reference.
    void GetReference(HevKrRefPtr<HevKrFeatureInfo>& cell) const;
    // Places the datum at the value's point or plane: does nothing.
    void SetOrigin(const HevKrParValue* value);
    // Ties the datum to the plane (with the value) or to the point the
    // reference denotes: hands the reference to the host side, which keeps
    // nothing.
    void AttachReference(const HevKrFeatureInfo* reference, const HevKrParValue* value);
    void AttachReference(const HevKrFeatureInfo* reference);

    // Whether the reference denotes a datum plane (a plane-surface object in a
    // document), and its plane (origin, X axis, Y axis) when asked.
    static bool IsDatumPlane(const HevKrFeatureInfo* reference, KrxMatPlane* plane);
    // Whether the reference denotes a datum point (a point object in a
    // document), and the point when asked.
    static bool IsDatumPoint(const HevKrFeatureInfo* reference, Krx3DPoint* point);

private:
    HevKrRefPtr<HevKrGeoFeatureImpl> m_impl;
};

class HevKrModifiedDatum : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrModifiedDatum, HevKrBaseUnknown)

    HevKrModifiedDatum();
    ~HevKrModifiedDatum() override;
    HevKrModifiedDatum(const HevKrModifiedDatum&) = delete;
    HevKrModifiedDatum& operator=(const HevKrModifiedDatum&) = delete;

    // Declared in this order so that they are released topology before
    // first, the result last.
    // The datum result in the host document.
    HevKrRefPtr<HevKrFeatureInfo> m_result;
    // Its topology object.
    HevKrRefPtr<HevKrTopObject> m_topology;
    // The topology made from the result before it was replaced.
    HevKrRefPtr<HevKrBaseUnknown> m_topologyBefore;
};
