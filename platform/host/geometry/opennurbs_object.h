// Stands in for the host SDK: the object model (ON_ClassId, ON_Object with
// Cast/IsKindOf and class names, ON_Geometry). Casts follow the class tree by
// class id; ClassId()->ClassName() gives the class's own name, e.g. "ON_NurbsCurve".
#pragma once

#include "platform/host/base/opennurbs_base.h"
#include "platform/host/base/opennurbs_uuid.h"

class ON_UserData;
class ON_BinaryArchive;

class ON_ClassId {
public:
    ON_ClassId(const char* class_name, const ON_ClassId* base_class);
    ON_ClassId(const ON_ClassId&) = delete;
    ON_ClassId& operator=(const ON_ClassId&) = delete;

    const char* ClassName() const { return m_name; }
    const ON_ClassId* BaseClass() const { return m_base; }
    bool IsDerivedFrom(const ON_ClassId* other) const;
    // The class id registered under name; null when there is none.
    static const ON_ClassId* ClassId(const char* class_name);

private:
    const char* m_name;
    const ON_ClassId* m_base;
};

#define ON_CLASS_ID(cls) (&cls::m_##cls##_class_id)

// Declares the class id, ClassId() and Cast() of a class derived from ON_Object.
#define ON_OBJECT_DECLARE(cls)                              \
public:                                                     \
    static const ON_ClassId m_##cls##_class_id;             \
    const ON_ClassId* ClassId() const override;             \
    static cls* Cast(ON_Object* p);                         \
    static const cls* Cast(const ON_Object* p);             \
                                                            \
private:

#define ON_OBJECT_IMPLEMENT(cls, base)                                                     \
    const ON_ClassId cls::m_##cls##_class_id(#cls, &base::m_##base##_class_id);            \
    const ON_ClassId* cls::ClassId() const { return &m_##cls##_class_id; }                 \
    cls* cls::Cast(ON_Object* p)                                                           \
    {                                                                                      \
        return p && p->IsKindOf(&m_##cls##_class_id) ? static_cast<cls*>(p) : nullptr;    \
    }                                                                                      \
    const cls* cls::Cast(const ON_Object* p)                                               \
    {                                                                                      \
        return p && p->IsKindOf(&m_##cls##_class_id) ? static_cast<const cls*>(p) : nullptr; \
    }

class ON_Object {
public:
    static const ON_ClassId m_ON_Object_class_id;

    ON_Object() = default;
    // Copies never take the source's user data: it stays with its owner (user
    // data lives in memory only, see opennurbs_userdata.h).
    ON_Object(const ON_Object&) {}
    ON_Object& operator=(const ON_Object&) { return *this; }
    // Destroys the attached user data.
    virtual ~ON_Object();

    virtual const ON_ClassId* ClassId() const;
    bool IsKindOf(const ON_ClassId* id) const;
    static ON_Object* Cast(ON_Object* p) { return p; }
    static const ON_Object* Cast(const ON_Object* p) { return p; }

    // A copy made with new (null when the object cannot be copied).
    virtual ON_Object* Duplicate() const { return nullptr; }
    virtual bool IsValid(ON_TextLog* text_log = nullptr) const;
    virtual void Dump(ON_TextLog& text_log) const;
    virtual ON::object_type ObjectType() const { return ON::unknown_object_type; }
    // The object's fields through the archive (zh::WriteObject adds the class
    // code and version). Classes that are not stored answer false. Read fills
    // the object only when the whole record was read.
    virtual bool Write(ON_BinaryArchive& archive) const;
    virtual bool Read(ON_BinaryArchive& archive);

    // User data (opennurbs_userdata.h). Attaching fails for null, for a record
    // with a nil class id, one already attached to an object, or when a record
    // with the same class id is attached here; on success this object owns it.
    bool AttachUserData(ON_UserData* userdata);
    // Detaches without destroying; the caller owns the record again.
    bool DetachUserData(ON_UserData* userdata);
    // The attached record with that class id; null when none.
    ON_UserData* GetUserData(const ON_UUID& userdata_uuid) const;
    ON_UserData* FirstUserData() const { return m_userdata_list; }
    // Detaches and destroys every record.
    void PurgeUserData();

private:
    ON_UserData* m_userdata_list = nullptr;
};

class ON_Geometry : public ON_Object {
    ON_OBJECT_DECLARE(ON_Geometry)
public:
    ON_Geometry() = default;

    virtual int Dimension() const { return 3; }
    // Grows (bGrowBox) or sets the box in boxmin/boxmax (Dimension() doubles each).
    virtual bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const;
    bool GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox = false) const;
    ON_BoundingBox BoundingBox() const;
    virtual bool Transform(const ON_Xform& xform);
};
