// Stands in for the host SDK: ON_UserData, records a plug-in attaches to an
// object. Here they live in memory only: they are never archived, copied with
// their object or transformed, whatever the copy count says.
#pragma once

#include "platform/host/geometry/opennurbs_object.h"

class ON_UserData : public ON_Object {
    ON_OBJECT_DECLARE(ON_UserData)
public:
    ON_UserData() = default;
    // A copy takes the base fields but is attached to nothing.
    ON_UserData(const ON_UserData& src);
    ON_UserData& operator=(const ON_UserData& src);
    // Detaches itself from its owner first.
    ~ON_UserData() override;

    // The object the record is attached to; null when detached.
    ON_Object* Owner() const { return m_userdata_owner; }
    ON_UserData* Next() const { return m_userdata_next; }

    ON_UUID m_userdata_uuid = ON_nil_uuid;     // class id of the record
    ON_UUID m_application_uuid = ON_nil_uuid;  // the plug-in that made it
    unsigned int m_userdata_copycount = 0;
    ON_Xform m_userdata_xform = ON_Xform::IdentityTransformation;

private:
    friend class ON_Object;
    ON_Object* m_userdata_owner = nullptr;
    ON_UserData* m_userdata_next = nullptr;
};
