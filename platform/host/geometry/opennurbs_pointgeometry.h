// Stands in for the host SDK: ON_Point, a single point as a geometry object.
#pragma once

#include "platform/host/geometry/opennurbs_object.h"

// Wraps a single coordinate triple as a geometry object that can be copied, stored, bounded and
// transformed. The coordinates are public and can change at any time, so validity is worked out on
// each call and not remembered.
class ON_Point : public ON_Geometry {
    ON_OBJECT_DECLARE(ON_Point)
public:
    ON_Point() = default;
    explicit ON_Point(const ON_3dPoint& p) : point(p) {}
    ON_Point(double x, double y, double z) : point(x, y, z) {}

    ON_Point* Duplicate() const override { return new ON_Point(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    ON::object_type ObjectType() const override { return ON::point_object; }
    bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
    bool Transform(const ON_Xform& xform) override;

    ON_3dPoint point;
};
