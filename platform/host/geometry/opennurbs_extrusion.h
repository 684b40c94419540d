// Stands in for the host SDK: ON_Extrusion, a planar profile curve swept
// along a straight path. Only uncapped extrusions are made here.
#pragma once

#include <memory>

#include "platform/host/geometry/opennurbs_curve.h"

class ON_Brep;

class ON_Extrusion : public ON_Geometry {
    ON_OBJECT_DECLARE(ON_Extrusion)
public:
    ON_Extrusion() = default;
    ON_Extrusion(const ON_Extrusion& src);
    ON_Extrusion& operator=(const ON_Extrusion& src);

    // The profile swept by height along the normal of the profile's plane
    // (the plane through its start with the normal of its first three
    // non-collinear control points). Null for a curve that is not planar
    // within 1e-9 or not finite, a height that is zero or not finite, or
    // bCap true (capped extrusions are not made by this stand-in). The
    // result is a new object, or *extrusion filled when one is passed.
    static ON_Extrusion* Create(const ON_Curve& planar_curve, double height, bool bCap,
                                ON_Extrusion* extrusion = nullptr);

    ON_Extrusion* Duplicate() const override { return new ON_Extrusion(*this); }
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    ON::object_type ObjectType() const override { return ON::extrusion_object; }
    bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
    bool Transform(const ON_Xform& xform) override;

    const ON_Curve* Profile() const { return m_profile.get(); }
    // The sweep vector: direction and length of the path.
    const ON_3dVector& PathVector() const { return m_path; }

    // The side wall as a one-face B-rep (the ruled surface between the
    // profile and its swept copy): a new B-rep, or *brep filled when one is
    // passed. Null for an invalid extrusion. Defined in the host document
    // module, the lowest one that knows B-reps and extrusions both.
    ON_Brep* BrepForm(ON_Brep* brep = nullptr) const;

private:
    std::unique_ptr<ON_Curve> m_profile;
    ON_3dVector m_path{0.0, 0.0, 0.0};
};
