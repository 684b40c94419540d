// Stands in for the host SDK: ON_PointCloud, a set of points as one object.
#pragma once

#include "platform/host/geometry/opennurbs_object.h"

class ON_PointCloud : public ON_Geometry {
    ON_OBJECT_DECLARE(ON_PointCloud)
public:
    ON_PointCloud() = default;
    explicit ON_PointCloud(const ON_3dPointArray& points) : m_P(points) {}

    ON_PointCloud* Duplicate() const override { return new ON_PointCloud(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    // Valid with at least one point, every coordinate finite.
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    ON::object_type ObjectType() const override { return ON::pointset_object; }
    bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
    bool Transform(const ON_Xform& xform) override;

    int PointCount() const { return m_P.Count(); }
    void AppendPoint(const ON_3dPoint& p) { m_P.Append(p); }

    ON_3dPointArray m_P;
};
