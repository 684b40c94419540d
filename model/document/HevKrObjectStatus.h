// Status marks the system attaches to host objects as user data: whether and
// how an object is a feature result (feature status), which of its
// components are selected for the system (selection status), and whether it
// is the system's working object. The records live in memory only, on the
// object; they are never written into the document file.
//
// A status is never changed in place: setting a different payload makes a new
// record that takes over the old one's base fields, and the old one is
// detached and destroyed. Lookups find a record by its class id and accept it
// only when it is of the record class, so a foreign record under the same id
// counts as absent (and, since the id is taken, nothing of ours can be
// attached beside it: setters then answer false and leave it alone).
//
// Every operation takes the host object; a null object gives null and false.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "platform/host/base/opennurbs_component_index.h"
#include "platform/host/geometry/opennurbs_userdata.h"

#include <memory>
#include <vector>

// The five fields of the feature-status mark.
struct HevKrFeatureStatusData {
    // The "CreateFeature" value of the feature whose result the object is.
    int creationMode = -1;
    // The status of that feature.
    int status = -1;
    // Whether features upstream are out of date too; 0 whenever status is 0.
    int upstreamState = 0;
    // Hidden because a feature consumed the object as an input.
    bool inputHidden = false;
    // Shown again because it needs an update.
    bool alertShown = false;

    bool operator==(const HevKrFeatureStatusData& o) const {
        return creationMode == o.creationMode && status == o.status && upstreamState == o.upstreamState &&
               inputHidden == o.inputHidden && alertShown == o.alertShown;
    }
    bool operator!=(const HevKrFeatureStatusData& o) const { return !(*this == o); }
};

// The selection-status payload.
struct HevKrSelectionStatusData {
    // Selection state of the object as a whole (1: selected).
    int state = 0;
    // A further selection code.
    int value = 0;
    // The selected components, in the order they were marked.
    std::vector<ON_COMPONENT_INDEX> components;
    // Whole-object selection flag.
    bool wholeObject = false;

    bool operator==(const HevKrSelectionStatusData& o) const {
        return state == o.state && value == o.value && wholeObject == o.wholeObject && components == o.components;
    }
    bool operator!=(const HevKrSelectionStatusData& o) const { return !(*this == o); }
};

class ON_FeatureStatusUserData : public ON_UserData {
    ON_OBJECT_DECLARE(ON_FeatureStatusUserData)
public:
    ON_FeatureStatusUserData();
    ~ON_FeatureStatusUserData() override;
    static const ON_UUID& Id();
    HevKrFeatureStatusData m_data;
};

class ON_SelectionStatusUserData : public ON_UserData {
    ON_OBJECT_DECLARE(ON_SelectionStatusUserData)
public:
    ON_SelectionStatusUserData();
    ~ON_SelectionStatusUserData() override;
    static const ON_UUID& Id();
    HevKrSelectionStatusData m_data;
};

class ON_WorkingObjectStatusUserData : public ON_UserData {
    ON_OBJECT_DECLARE(ON_WorkingObjectStatusUserData)
public:
    ON_WorkingObjectStatusUserData();
    ~ON_WorkingObjectStatusUserData() override;
    static const ON_UUID& Id();
    unsigned char m_flag = 0;
};

// ---- feature status

ON_FeatureStatusUserData* FindObjectFeatureStatus(const ON_Object* object);
const HevKrFeatureStatusData* GetObjectFeatureStatusData(const ON_Object* object);
// Replaces the payload; true when the wanted payload is attached at the end.
bool SetObjectFeatureStatusData(ON_Object* object, const HevKrFeatureStatusData& data);
bool SetObjectFeatureStatusData(ON_Object* object, int creationMode, int status, int upstreamState, bool inputHidden,
                                bool alertShown);
bool SetObjectCreationMode(ON_Object* object, int creationMode);
// Keeps the upstream state for a non-zero status, sets it to 0 otherwise.
bool SetObjectFeatureStatus(ON_Object* object, int status);
bool SetObjectUpstreamState(ON_Object* object, int upstreamState);
// Clearing a flag on an object without record attaches nothing and answers false.
bool SetObjectInputHidden(ON_Object* object, bool hidden);
bool SetObjectAlertShown(ON_Object* object, bool shown);
void RemoveObjectFeatureStatus(ON_Object* object);
// Attaches the record in place of the object's feature-status record. False
// for a null object or record, or a record whose class id is not the
// feature-status id; on false the caller keeps the record.
bool AttachObjectFeatureStatus(ON_Object* object, ON_FeatureStatusUserData* record);

// ---- selection status

ON_SelectionStatusUserData* FindObjectSelectionStatus(const ON_Object* object);
const HevKrSelectionStatusData* GetObjectSelectionStatusData(const ON_Object* object);
// The attached payload; null when attaching failed.
const HevKrSelectionStatusData* SetObjectSelectionStatus(ON_Object* object, const HevKrSelectionStatusData& data);
void RemoveObjectSelectionStatus(ON_Object* object);

// ---- working-object status

ON_WorkingObjectStatusUserData* FindObjectWorkingObjectStatus(const ON_Object* object);
const unsigned char* GetObjectWorkingObjectFlag(const ON_Object* object);
bool SetObjectWorkingObjectFlag(ON_Object* object, unsigned char flag);
void RemoveObjectWorkingObjectStatus(ON_Object* object);

// ---- attribute objects

// Root of the attribute objects: a status record held on its own, away from
// any host object, for reading its payload.
class HevKrFeatureAttributeImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrFeatureAttributeImpl, HevKrBaseUnknown)
};

// Owns one feature-status record (made with the object, destroyed with it).
class HevKrFeatureStatusAttributeImpl : public HevKrFeatureAttributeImpl {
    HEVKR_DECLARE_CLASS(HevKrFeatureStatusAttributeImpl, HevKrFeatureAttributeImpl)

    HevKrFeatureStatusAttributeImpl();
    ~HevKrFeatureStatusAttributeImpl() override;
    HevKrFeatureStatusAttributeImpl(const HevKrFeatureStatusAttributeImpl&) = delete;
    HevKrFeatureStatusAttributeImpl& operator=(const HevKrFeatureStatusAttributeImpl&) = delete;

    const ON_FeatureStatusUserData& GetRecord() const { return *m_record; }
    const HevKrFeatureStatusData& GetData() const { return m_record->m_data; }
    int GetCreationMode() const { return m_record->m_data.creationMode; }
    int GetStatus() const { return m_record->m_data.status; }
    int GetUpstreamState() const { return m_record->m_data.upstreamState; }
    bool IsInputHidden() const { return m_record->m_data.inputHidden; }

private:
    std::unique_ptr<ON_FeatureStatusUserData> m_record;
};

// Owns one selection-status record.
class HevKrSelectionStatusAttributeImpl : public HevKrFeatureAttributeImpl {
    HEVKR_DECLARE_CLASS(HevKrSelectionStatusAttributeImpl, HevKrFeatureAttributeImpl)

    HevKrSelectionStatusAttributeImpl();
    ~HevKrSelectionStatusAttributeImpl() override;
    HevKrSelectionStatusAttributeImpl(const HevKrSelectionStatusAttributeImpl&) = delete;
    HevKrSelectionStatusAttributeImpl& operator=(const HevKrSelectionStatusAttributeImpl&) = delete;

    const ON_SelectionStatusUserData& GetRecord() const { return *m_record; }
    const HevKrSelectionStatusData& GetData() const { return m_record->m_data; }

private:
    std::unique_ptr<ON_SelectionStatusUserData> m_record;
};

// Owns one working-object-status record.
class HevKrWorkingObjectStatusAttributeImpl : public HevKrFeatureAttributeImpl {
    HEVKR_DECLARE_CLASS(HevKrWorkingObjectStatusAttributeImpl, HevKrFeatureAttributeImpl)

    HevKrWorkingObjectStatusAttributeImpl();
    ~HevKrWorkingObjectStatusAttributeImpl() override;
    HevKrWorkingObjectStatusAttributeImpl(const HevKrWorkingObjectStatusAttributeImpl&) = delete;
    HevKrWorkingObjectStatusAttributeImpl& operator=(const HevKrWorkingObjectStatusAttributeImpl&) = delete;

    const ON_WorkingObjectStatusUserData& GetRecord() const { return *m_record; }
    unsigned char GetFlag() const { return m_record->m_flag; }

private:
    std::unique_ptr<ON_WorkingObjectStatusUserData> m_record;
};
