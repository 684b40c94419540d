// Stands in for the host SDK: user data on ON_Object.
#include "platform/host/geometry/opennurbs_userdata.h"

ON_OBJECT_IMPLEMENT(ON_UserData, ON_Object)

ON_UserData::ON_UserData(const ON_UserData& src)
    : ON_Object(src),
      m_userdata_uuid(src.m_userdata_uuid),
      m_application_uuid(src.m_application_uuid),
      m_userdata_copycount(src.m_userdata_copycount),
      m_userdata_xform(src.m_userdata_xform)
{
}

ON_UserData& ON_UserData::operator=(const ON_UserData& src)
{
    if (this != &src) {
        m_userdata_uuid = src.m_userdata_uuid;
        m_application_uuid = src.m_application_uuid;
        m_userdata_copycount = src.m_userdata_copycount;
        m_userdata_xform = src.m_userdata_xform;
    }
    return *this;
}

ON_UserData::~ON_UserData()
{
    if (m_userdata_owner) {
        m_userdata_owner->DetachUserData(this);
    }
}

ON_Object::~ON_Object()
{
    PurgeUserData();
}

bool ON_Object::AttachUserData(ON_UserData* userdata)
{
    if (!userdata || userdata == this || userdata->m_userdata_owner || ON_UuidIsNil(userdata->m_userdata_uuid)) {
        return false;
    }
    // Appended, so records keep the order they were attached in; the walk to
    // the tail looks for a record with the same class id on the way.
    ON_UserData** tail = &m_userdata_list;
    while (*tail) {
        if ((*tail)->m_userdata_uuid == userdata->m_userdata_uuid) {
            return false;
        }
        tail = &(*tail)->m_userdata_next;
    }
    *tail = userdata;
    userdata->m_userdata_owner = this;
    userdata->m_userdata_next = nullptr;
    return true;
}

bool ON_Object::DetachUserData(ON_UserData* userdata)
{
    if (!userdata || userdata->m_userdata_owner != this) {
        return false;
    }
    for (ON_UserData** p = &m_userdata_list; *p; p = &(*p)->m_userdata_next) {
        if (*p == userdata) {
            *p = userdata->m_userdata_next;
            userdata->m_userdata_next = nullptr;
            userdata->m_userdata_owner = nullptr;
            return true;
        }
    }
    return false;
}

ON_UserData* ON_Object::GetUserData(const ON_UUID& userdata_uuid) const
{
    for (ON_UserData* p = m_userdata_list; p; p = p->m_userdata_next) {
        if (p->m_userdata_uuid == userdata_uuid) {
            return p;
        }
    }
    return nullptr;
}

void ON_Object::PurgeUserData()
{
    while (m_userdata_list) {
        ON_UserData* p = m_userdata_list;
        m_userdata_list = p->m_userdata_next;
        p->m_userdata_next = nullptr;
        p->m_userdata_owner = nullptr;
        delete p;
    }
}
