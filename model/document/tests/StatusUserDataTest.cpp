#include "model/document/HevKrHostUtilities.h"
#include "model/document/HevKrObjectStatus.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

#include <gtest/gtest.h>

namespace {

// Records attached to an object, ours and foreign.
int RecordCount(const ON_Object& object) {
    int count = 0;
    for (const ON_UserData* p = object.FirstUserData(); p != nullptr; p = p->Next()) {
        ++count;
    }
    return count;
}

// Another plug-in's record that happens to use the feature-status id.
class ForeignRecord : public ON_UserData {
public:
    explicit ForeignRecord(const ON_UUID& id) { m_userdata_uuid = id; }
};

class StatusUserDataTest : public ::testing::Test {
protected:
    void SetUp() override { SetPlugInUuid("0b8f3c2e-5a41-4d6e-9c07-7e21a4f5b9d3"); }
    ON_Point object{1, 2, 3};
};

TEST_F(StatusUserDataTest, NullObjectGivesNothing) {
    EXPECT_EQ(FindObjectFeatureStatus(nullptr), nullptr);
    EXPECT_EQ(GetObjectFeatureStatusData(nullptr), nullptr);
    EXPECT_FALSE(SetObjectFeatureStatus(nullptr, 1));
    EXPECT_FALSE(SetObjectCreationMode(nullptr, 1));
    EXPECT_FALSE(SetObjectUpstreamState(nullptr, 1));
    EXPECT_FALSE(SetObjectInputHidden(nullptr, true));
    EXPECT_FALSE(SetObjectAlertShown(nullptr, true));
    EXPECT_FALSE(AttachObjectFeatureStatus(nullptr, nullptr));
    EXPECT_EQ(SetObjectSelectionStatus(nullptr, HevKrSelectionStatusData()), nullptr);
    EXPECT_EQ(GetObjectWorkingObjectFlag(nullptr), nullptr);
    EXPECT_FALSE(SetObjectWorkingObjectFlag(nullptr, 1));
    RemoveObjectFeatureStatus(nullptr);
    RemoveObjectSelectionStatus(nullptr);
    RemoveObjectWorkingObjectStatus(nullptr);
}

TEST_F(StatusUserDataTest, RecordsCarryTheirIdsAndThePlugIn) {
    ASSERT_TRUE(SetObjectFeatureStatus(&object, 1));
    ASSERT_NE(SetObjectSelectionStatus(&object, HevKrSelectionStatusData()), nullptr);
    ASSERT_TRUE(SetObjectWorkingObjectFlag(&object, 1));
    EXPECT_EQ(RecordCount(object), 3);
    const ON_UserData* records[] = {FindObjectFeatureStatus(&object), FindObjectSelectionStatus(&object),
                                    FindObjectWorkingObjectStatus(&object)};
    for (const ON_UserData* record : records) {
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->m_application_uuid == GetPlugInUuid());
        EXPECT_EQ(record->m_userdata_copycount, 1u);
        EXPECT_EQ(record->Owner(), &object);
    }
    EXPECT_FALSE(ON_FeatureStatusUserData::Id() == ON_SelectionStatusUserData::Id());
    EXPECT_FALSE(ON_FeatureStatusUserData::Id() == ON_WorkingObjectStatusUserData::Id());
    EXPECT_FALSE(ON_SelectionStatusUserData::Id() == ON_WorkingObjectStatusUserData::Id());
}

TEST_F(StatusUserDataTest, ARecordIsReplacedNeverChangedInPlace) {
    ASSERT_TRUE(SetObjectCreationMode(&object, 2));
    const ON_FeatureStatusUserData* first = FindObjectFeatureStatus(&object);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_data.creationMode, 2);
    EXPECT_EQ(first->m_data.status, -1);

    // Equal content: the record stays the same object.
    ASSERT_TRUE(SetObjectCreationMode(&object, 2));
    EXPECT_EQ(FindObjectFeatureStatus(&object), first);

    // Different content: a new record with the old one's other fields.
    ASSERT_TRUE(SetObjectFeatureStatus(&object, 4));
    const ON_FeatureStatusUserData* second = FindObjectFeatureStatus(&object);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->m_data.creationMode, 2);
    EXPECT_EQ(second->m_data.status, 4);
    EXPECT_EQ(RecordCount(object), 1);

    HevKrFeatureStatusData all;
    all.creationMode = 5;
    all.status = 6;
    all.upstreamState = 7;
    all.inputHidden = true;
    all.alertShown = true;
    ASSERT_TRUE(SetObjectFeatureStatusData(&object, all));
    EXPECT_TRUE(*GetObjectFeatureStatusData(&object) == all);
    RemoveObjectFeatureStatus(&object);
    EXPECT_EQ(FindObjectFeatureStatus(&object), nullptr);
    EXPECT_EQ(RecordCount(object), 0);
}

TEST_F(StatusUserDataTest, FlagsOnAnObjectWithoutRecord) {
    EXPECT_FALSE(SetObjectInputHidden(&object, false));
    EXPECT_FALSE(SetObjectAlertShown(&object, false));
    EXPECT_EQ(FindObjectFeatureStatus(&object), nullptr);

    ASSERT_TRUE(SetObjectInputHidden(&object, true));
    const HevKrFeatureStatusData* data = GetObjectFeatureStatusData(&object);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->creationMode, -1);
    EXPECT_EQ(data->status, -1);
    EXPECT_EQ(data->upstreamState, 0);
    EXPECT_TRUE(data->inputHidden);
    EXPECT_FALSE(data->alertShown);
    EXPECT_TRUE(SetObjectInputHidden(&object, false));
    EXPECT_FALSE(GetObjectFeatureStatusData(&object)->inputHidden);
}

TEST_F(StatusUserDataTest, StatusZeroClearsTheUpstreamState) {
    ASSERT_TRUE(SetObjectUpstreamState(&object, 2));
    ASSERT_TRUE(SetObjectFeatureStatus(&object, 3));
    EXPECT_EQ(GetObjectFeatureStatusData(&object)->upstreamState, 2);
    ASSERT_TRUE(SetObjectFeatureStatus(&object, 0));
    EXPECT_EQ(GetObjectFeatureStatusData(&object)->upstreamState, 0);
    ASSERT_TRUE(SetObjectFeatureStatus(&object, 1));
    EXPECT_EQ(GetObjectFeatureStatusData(&object)->upstreamState, 0);
}

TEST_F(StatusUserDataTest, SelectionComponentsInAnotherOrderReplaceTheRecord) {
    HevKrSelectionStatusData a;
    a.state = 1;
    a.components = {ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0),
                    ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 1)};
    const HevKrSelectionStatusData* attached = SetObjectSelectionStatus(&object, a);
    ASSERT_NE(attached, nullptr);
    EXPECT_TRUE(*attached == a);
    const ON_SelectionStatusUserData* first = FindObjectSelectionStatus(&object);
    EXPECT_EQ(SetObjectSelectionStatus(&object, a), attached);
    EXPECT_EQ(FindObjectSelectionStatus(&object), first);

    HevKrSelectionStatusData b = a;
    std::swap(b.components[0], b.components[1]);
    ASSERT_NE(SetObjectSelectionStatus(&object, b), nullptr);
    EXPECT_NE(FindObjectSelectionStatus(&object), first);
    EXPECT_TRUE(*GetObjectSelectionStatusData(&object) == b);
    RemoveObjectSelectionStatus(&object);
    EXPECT_EQ(GetObjectSelectionStatusData(&object), nullptr);
}

TEST_F(StatusUserDataTest, WorkingObjectFlag) {
    EXPECT_EQ(GetObjectWorkingObjectFlag(&object), nullptr);
    ASSERT_TRUE(SetObjectWorkingObjectFlag(&object, 1));
    ASSERT_NE(GetObjectWorkingObjectFlag(&object), nullptr);
    EXPECT_EQ(*GetObjectWorkingObjectFlag(&object), 1);
    const ON_WorkingObjectStatusUserData* first = FindObjectWorkingObjectStatus(&object);
    ASSERT_TRUE(SetObjectWorkingObjectFlag(&object, 0));
    EXPECT_NE(FindObjectWorkingObjectStatus(&object), first);
    EXPECT_EQ(*GetObjectWorkingObjectFlag(&object), 0);
    RemoveObjectWorkingObjectStatus(&object);
    EXPECT_EQ(FindObjectWorkingObjectStatus(&object), nullptr);
}

TEST_F(StatusUserDataTest, ForeignRecordWithTheSameIdCountsAsAbsent) {
    auto* foreign = new ForeignRecord(ON_FeatureStatusUserData::Id());
    ASSERT_TRUE(object.AttachUserData(foreign));
    EXPECT_EQ(FindObjectFeatureStatus(&object), nullptr);
    EXPECT_EQ(GetObjectFeatureStatusData(&object), nullptr);
    // Nothing of ours can sit beside it: setters fail and leave it alone.
    EXPECT_FALSE(SetObjectFeatureStatus(&object, 1));
    EXPECT_FALSE(SetObjectInputHidden(&object, true));
    RemoveObjectFeatureStatus(&object);
    EXPECT_EQ(object.GetUserData(ON_FeatureStatusUserData::Id()), foreign);
    EXPECT_EQ(RecordCount(object), 1);

    auto* record = new ON_FeatureStatusUserData();
    EXPECT_FALSE(AttachObjectFeatureStatus(&object, record));
    delete record;  // refused: still the caller's
    EXPECT_EQ(object.GetUserData(ON_FeatureStatusUserData::Id()), foreign);
}

TEST_F(StatusUserDataTest, AttachingARecordReplacesTheAttachedOne) {
    ASSERT_TRUE(SetObjectFeatureStatus(&object, 1));
    auto* record = new ON_FeatureStatusUserData();
    record->m_data.status = 9;
    ASSERT_TRUE(AttachObjectFeatureStatus(&object, record));
    EXPECT_EQ(FindObjectFeatureStatus(&object), record);
    EXPECT_EQ(RecordCount(object), 1);
    EXPECT_TRUE(AttachObjectFeatureStatus(&object, record));  // already attached: stays
    EXPECT_EQ(FindObjectFeatureStatus(&object), record);

    auto* wrongId = new ON_FeatureStatusUserData();
    wrongId->m_userdata_uuid = ON_SelectionStatusUserData::Id();
    EXPECT_FALSE(AttachObjectFeatureStatus(&object, wrongId));
    delete wrongId;
    EXPECT_EQ(FindObjectFeatureStatus(&object), record);
}

}  // namespace
