// Stands in for the host SDK: CRhinoObjectAttributes, the attributes of a
// document object as the document hands them out.
#pragma once

#include "platform/host/geometry/opennurbs_3dm_attributes.h"

class CRhinoObjectAttributes : public ON_3dmObjectAttributes {
public:
    CRhinoObjectAttributes() = default;
    CRhinoObjectAttributes(const ON_3dmObjectAttributes& src) : ON_3dmObjectAttributes(src) {}
    CRhinoObjectAttributes& operator=(const ON_3dmObjectAttributes& src)
    {
        ON_3dmObjectAttributes::operator=(src);
        return *this;
    }
};
