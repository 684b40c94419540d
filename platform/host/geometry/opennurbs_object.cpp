// Stands in for the host SDK: implementation of opennurbs_object.h.
#include "platform/host/geometry/opennurbs_object.h"

#include <cstring>
#include <vector>

namespace {
std::vector<const ON_ClassId*>& Registry()
{
    static std::vector<const ON_ClassId*> ids;
    return ids;
}
}  // namespace

ON_ClassId::ON_ClassId(const char* class_name, const ON_ClassId* base_class) : m_name(class_name), m_base(base_class)
{
    Registry().push_back(this);
}

bool ON_ClassId::IsDerivedFrom(const ON_ClassId* other) const
{
    if (!other) return false;
    for (const ON_ClassId* p = this; p; p = p->m_base)
        if (p == other) return true;
    return false;
}

const ON_ClassId* ON_ClassId::ClassId(const char* class_name)
{
    if (!class_name) return nullptr;
    for (const ON_ClassId* id : Registry())
        if (std::strcmp(id->m_name, class_name) == 0) return id;
    return nullptr;
}

const ON_ClassId ON_Object::m_ON_Object_class_id("ON_Object", nullptr);

const ON_ClassId* ON_Object::ClassId() const { return &m_ON_Object_class_id; }

bool ON_Object::IsKindOf(const ON_ClassId* id) const
{
    const ON_ClassId* mine = ClassId();
    return mine && mine->IsDerivedFrom(id);
}

bool ON_Object::IsValid(ON_TextLog*) const { return true; }

void ON_Object::Dump(ON_TextLog& text_log) const
{
    const ON_ClassId* id = ClassId();
    text_log.Print("%s\n", id ? id->ClassName() : "ON_Object");
}

ON_OBJECT_IMPLEMENT(ON_Geometry, ON_Object)

bool ON_Geometry::GetBBox(double*, double*, bool bGrowBox) const { return bGrowBox; }

bool ON_Geometry::GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox) const
{
    double mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
    const int dim = Dimension();
    if (dim < 1 || dim > 3) return bGrowBox && bbox.IsValid();
    ON_BoundingBox b;
    if (!GetBBox(mn, mx, false)) return bGrowBox && bbox.IsValid();
    b.m_min = ON_3dPoint(mn);
    b.m_max = ON_3dPoint(mx);
    if (bGrowBox) bbox.Union(b);
    else bbox = b;
    return bbox.IsValid();
}

ON_BoundingBox ON_Geometry::BoundingBox() const
{
    ON_BoundingBox b;
    GetBoundingBox(b, false);
    return b;
}

bool ON_Geometry::Transform(const ON_Xform&) { return false; }
