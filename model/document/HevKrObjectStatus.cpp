/*
 * Keeps three kinds of status mark on host objects as opennurbs user data, with one set of
 * templates behind the public functions. A setter reaches ReplaceFoundRecord, which compares
 * payloads and, when they differ, swaps the attached record for a fresh one. The single-field
 * feature setters first copy the current payload, or the initial one, change that copy and send it
 * the same way. Getters hand out pointers into the attached record, so a later set or remove on
 * that object can end their life.
 */
#include "model/document/HevKrObjectStatus.h"

#include "model/document/HevKrHostUtilities.h"

#include <memory>

// The runtime class information set up here is what T::Cast tests in FindRecord.
ON_OBJECT_IMPLEMENT(ON_FeatureStatusUserData, ON_UserData)
ON_OBJECT_IMPLEMENT(ON_SelectionStatusUserData, ON_UserData)
ON_OBJECT_IMPLEMENT(ON_WorkingObjectStatusUserData, ON_UserData)

namespace {

// Runs in each record's constructor, so a record carries its class id before it is offered to
// AttachUserData or looked up.
void FillBaseFields(ON_UserData& record, const ON_UUID& classId) {
    record.m_userdata_uuid = classId;
    record.m_application_uuid = GetPlugInUuid();
    // A non-zero copy count makes opennurbs copy the user data along with its object; with 0 a
    // duplicated object would lose its status.
    record.m_userdata_copycount = 1;
}

// The attached record of class T, or null (also for a foreign record that
// carries T's id).
template <class T>
T* FindRecord(const ON_Object* object) {
    if (object == nullptr) {
        return nullptr;
    }
    // The lookup goes by id alone, so the type is settled by the cast on the next line.
    ON_UserData* found = object->GetUserData(T::Id());
    return T::Cast(found);
}

// Puts a new record with the payload on the object in place of the attached
// one, `old` as FindRecord found it (never changing a record in place).
// Answers the record attached at the end, or null.
template <class T, class Payload, class Member>
T* ReplaceFoundRecord(ON_Object* object, T* old, const Payload& payload, Member member) {
    if (object == nullptr) {
        return nullptr;
    }
    // An equal payload leaves the record where it is, and pointers to it stay valid. This also
    // covers a caller who passes the attached record's own payload back: it compares equal, so it
    // is never read after the delete below.
    if (old != nullptr && old->*member == payload) {
        return old;
    }
    auto fresh = std::make_unique<T>();
    if (old != nullptr) {
        // The casts limit the assignment to the ON_UserData part. It has to happen while the old
        // record still exists.
        static_cast<ON_UserData&>(*fresh) = static_cast<const ON_UserData&>(*old);
        fresh.get()->*member = old->*member;
        // Detaching comes before the delete so that the object holds no pointer to a destroyed
        // record, and before the attach because the object takes one record per id.
        object->DetachUserData(old);
        delete old;
    }
    fresh.get()->*member = payload;
    // Until the attach succeeds the unique_ptr owns the record and frees it on the early return;
    // afterwards the object owns it, hence the release.
    if (!object->AttachUserData(fresh.get())) {
        return nullptr;
    }
    return fresh.release();
}

template <class T, class Payload, class Member>
T* ReplaceRecord(ON_Object* object, const Payload& payload, Member member) {
    // For callers that have not looked up the record yet; ChangeFeatureStatus passes on the one it
    // has.
    return ReplaceFoundRecord<T>(object, FindRecord<T>(object), payload, member);
}

// Changes one field of the feature status (the initial status when none is
// attached), the record looked up once.
template <class Change>
bool ChangeFeatureStatus(ON_Object* object, Change change) {
    if (object == nullptr) {
        return false;
    }
    ON_FeatureStatusUserData* record = FindRecord<ON_FeatureStatusUserData>(object);
    // Works on a copy, since ReplaceFoundRecord must still see the old payload to tell whether
    // anything changed. Without a record, setting creation mode 2 starts from the initial values
    // and attaches creationMode 2, status -1, upstreamState 0 and both flags false.
    HevKrFeatureStatusData data = record != nullptr ? record->m_data : HevKrFeatureStatusData();
    change(data);
    return ReplaceFoundRecord<ON_FeatureStatusUserData>(object, record, data, &ON_FeatureStatusUserData::m_data) !=
           nullptr;
}

template <class T>
void RemoveRecord(ON_Object* object) {
    // A foreign record under the same id comes back as null here and so stays attached.
    T* record = FindRecord<T>(object);
    if (record != nullptr) {
        object->DetachUserData(record);
        delete record;
    }
}

}  // namespace

ON_FeatureStatusUserData::ON_FeatureStatusUserData() { FillBaseFields(*this, Id()); }
ON_FeatureStatusUserData::~ON_FeatureStatusUserData() = default;
// The constructor stamps this id and FindRecord searches by it, so both must go on using the same
// function. The value is parsed once, on the first call.
const ON_UUID& ON_FeatureStatusUserData::Id() {
    static const ON_UUID id = ON_UuidFromString("6f1d2c84-3b0a-4e57-9a61-0c8e5b2f7d13");
    return id;
}

ON_SelectionStatusUserData::ON_SelectionStatusUserData() { FillBaseFields(*this, Id()); }
ON_SelectionStatusUserData::~ON_SelectionStatusUserData() = default;
const ON_UUID& ON_SelectionStatusUserData::Id() {
    static const ON_UUID id = ON_UuidFromString("a3c95e10-7d42-4b8f-8e26-51f0d9b4c6a7");
    return id;
}

ON_WorkingObjectStatusUserData::ON_WorkingObjectStatusUserData() { FillBaseFields(*this, Id()); }
ON_WorkingObjectStatusUserData::~ON_WorkingObjectStatusUserData() = default;
const ON_UUID& ON_WorkingObjectStatusUserData::Id() {
    static const ON_UUID id = ON_UuidFromString("d82b47f6-19e3-4c05-b7a8-3e6f0a925c41");
    return id;
}

// ---- feature status

ON_FeatureStatusUserData* FindObjectFeatureStatus(const ON_Object* object) {
    return FindRecord<ON_FeatureStatusUserData>(object);
}

// The pointer leads into the attached record: copy the payload before changing or replacing
// anything on the object.
const HevKrFeatureStatusData* GetObjectFeatureStatusData(const ON_Object* object) {
    const ON_FeatureStatusUserData* record = FindObjectFeatureStatus(object);
    return record != nullptr ? &record->m_data : nullptr;
}

bool SetObjectFeatureStatusData(ON_Object* object, const HevKrFeatureStatusData& data) {
    return ReplaceRecord<ON_FeatureStatusUserData>(object, data, &ON_FeatureStatusUserData::m_data) != nullptr;
}

bool SetObjectFeatureStatusData(ON_Object* object, int creationMode, int status, int upstreamState, bool inputHidden,
                                bool alertShown) {
    // Every field is given, so nothing of an earlier status survives, unlike with the single-field
    // setters below.
    HevKrFeatureStatusData data;
    data.creationMode = creationMode;
    data.status = status;
    data.upstreamState = upstreamState;
    data.inputHidden = inputHidden;
    data.alertShown = alertShown;
    return SetObjectFeatureStatusData(object, data);
}

bool SetObjectCreationMode(ON_Object* object, int creationMode) {
    return ChangeFeatureStatus(object, [creationMode](HevKrFeatureStatusData& data) { data.creationMode = creationMode; });
}

bool SetObjectFeatureStatus(ON_Object* object, int status) {
    return ChangeFeatureStatus(object, [status](HevKrFeatureStatusData& data) {
        data.status = status;
        // The two fields change in one replacement. With status 3 and upstreamState 1 attached,
        // setting status 0 leaves both at 0, while setting status 2 leaves upstreamState at 1.
        if (status == 0) {
            data.upstreamState = 0;
        }
    });
}

bool SetObjectUpstreamState(ON_Object* object, int upstreamState) {
    return ChangeFeatureStatus(object,
                               [upstreamState](HevKrFeatureStatusData& data) { data.upstreamState = upstreamState; });
}

bool SetObjectInputHidden(ON_Object* object, bool hidden) {
    // Clearing the flag of an object without a status attaches none.
    if (object == nullptr || (!hidden && FindObjectFeatureStatus(object) == nullptr)) {
        return false;
    }
    // With a record attached, clearing a flag that is already clear ends in the equality test and
    // answers true.
    return ChangeFeatureStatus(object, [hidden](HevKrFeatureStatusData& data) { data.inputHidden = hidden; });
}

bool SetObjectAlertShown(ON_Object* object, bool shown) {
    // Same rule as for inputHidden: setting the flag may create a record, clearing it may not.
    if (object == nullptr || (!shown && FindObjectFeatureStatus(object) == nullptr)) {
        return false;
    }
    return ChangeFeatureStatus(object, [shown](HevKrFeatureStatusData& data) { data.alertShown = shown; });
}

void RemoveObjectFeatureStatus(ON_Object* object) { RemoveRecord<ON_FeatureStatusUserData>(object); }

bool AttachObjectFeatureStatus(ON_Object* object, ON_FeatureStatusUserData* record) {
    // The id is checked before the old record is touched, so a rejected call leaves the object as
    // it was.
    if (object == nullptr || record == nullptr || record->m_userdata_uuid != ON_FeatureStatusUserData::Id()) {
        return false;
    }
    ON_FeatureStatusUserData* old = FindObjectFeatureStatus(object);
    // Must come before the removal below, which would otherwise delete the very record being
    // attached.
    if (old == record) {
        return true;
    }
    if (old != nullptr) {
        object->DetachUserData(old);
        delete old;
    }
    // On success the object owns the record and the caller must not delete it.
    return object->AttachUserData(record);
}

// ---- selection status

ON_SelectionStatusUserData* FindObjectSelectionStatus(const ON_Object* object) {
    return FindRecord<ON_SelectionStatusUserData>(object);
}

const HevKrSelectionStatusData* GetObjectSelectionStatusData(const ON_Object* object) {
    const ON_SelectionStatusUserData* record = FindObjectSelectionStatus(object);
    return record != nullptr ? &record->m_data : nullptr;
}

// Answers the attached payload, which is the earlier record's own when the data was equal. The
// component lists are compared in order, so the same components marked in another order count as a
// change.
const HevKrSelectionStatusData* SetObjectSelectionStatus(ON_Object* object, const HevKrSelectionStatusData& data) {
    ON_SelectionStatusUserData* record =
        ReplaceRecord<ON_SelectionStatusUserData>(object, data, &ON_SelectionStatusUserData::m_data);
    return record != nullptr ? &record->m_data : nullptr;
}

void RemoveObjectSelectionStatus(ON_Object* object) { RemoveRecord<ON_SelectionStatusUserData>(object); }

// ---- working-object status

ON_WorkingObjectStatusUserData* FindObjectWorkingObjectStatus(const ON_Object* object) {
    return FindRecord<ON_WorkingObjectStatusUserData>(object);
}

// Null means no record, which differs from a pointer to a flag of 0.
const unsigned char* GetObjectWorkingObjectFlag(const ON_Object* object) {
    const ON_WorkingObjectStatusUserData* record = FindObjectWorkingObjectStatus(object);
    return record != nullptr ? &record->m_flag : nullptr;
}

bool SetObjectWorkingObjectFlag(ON_Object* object, unsigned char flag) {
    // A flag of 0 also attaches a record when there is none; use RemoveObjectWorkingObjectStatus
    // to get back to no record.
    return ReplaceRecord<ON_WorkingObjectStatusUserData>(object, flag, &ON_WorkingObjectStatusUserData::m_flag) !=
           nullptr;
}

void RemoveObjectWorkingObjectStatus(ON_Object* object) { RemoveRecord<ON_WorkingObjectStatusUserData>(object); }

// ---- attribute objects

HevKrFeatureStatusAttributeImpl::HevKrFeatureStatusAttributeImpl()
    : m_record(std::make_unique<ON_FeatureStatusUserData>()) {}
HevKrFeatureStatusAttributeImpl::~HevKrFeatureStatusAttributeImpl() = default;

// The record starts with the initial payload and belongs to no host object, so the Find functions
// never meet it.
HevKrSelectionStatusAttributeImpl::HevKrSelectionStatusAttributeImpl()
    : m_record(std::make_unique<ON_SelectionStatusUserData>()) {}
HevKrSelectionStatusAttributeImpl::~HevKrSelectionStatusAttributeImpl() = default;

HevKrWorkingObjectStatusAttributeImpl::HevKrWorkingObjectStatusAttributeImpl()
    : m_record(std::make_unique<ON_WorkingObjectStatusUserData>()) {}
HevKrWorkingObjectStatusAttributeImpl::~HevKrWorkingObjectStatusAttributeImpl() = default;
