// Stands in for the host SDK: ON_SubD. Only the type exists here: callers
// recognise SubD objects and hand them on, nothing evaluates them.
#pragma once

#include "platform/host/geometry/opennurbs_object.h"

class ON_SubD : public ON_Geometry {
    ON_OBJECT_DECLARE(ON_SubD)
public:
    ON_SubD() = default;

    ON_SubD* Duplicate() const override { return new ON_SubD(*this); }
    ON::object_type ObjectType() const override { return ON::subd_object; }
};
