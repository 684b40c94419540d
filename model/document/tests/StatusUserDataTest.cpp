/*
 * Checks the status records that are attached to host objects as user data: feature status,
 * selection status and the working-object flag. Setters attach a record or exchange it for a new
 * one, finders look it up by its id, and a foreign record holding that id blocks the feature
 * status. The first tests pin down single rules on the fixture's point. The last one applies
 * random steps to document objects, keeps a separate model of the expected content, and compares
 * both after each step with a plain walk of the record list. SetUp sets the plug-in id before a
 * test makes its first record.
 */
#include "model/document/HevKrHostUtilities.h"
#include "model/document/HevKrObjectStatus.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
    // Takes over the id but not the class, so a dynamic_cast to ON_FeatureStatusUserData gives
    // null and the record is not mistaken for a status.
    explicit ForeignRecord(const ON_UUID& id) { m_userdata_uuid = id; }
};

// GoogleTest builds a new fixture for each test, so the point starts without records; those still
// attached at the end are deleted with it.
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
    // The removals return nothing to check; coming back without a crash is what is tested here.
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
    // The ids have to differ because an object accepts one record per id: two kinds sharing an id
    // could not be attached side by side, and the count of 3 above would not be reached.
    EXPECT_FALSE(ON_FeatureStatusUserData::Id() == ON_SelectionStatusUserData::Id());
    EXPECT_FALSE(ON_FeatureStatusUserData::Id() == ON_WorkingObjectStatusUserData::Id());
    EXPECT_FALSE(ON_SelectionStatusUserData::Id() == ON_WorkingObjectStatusUserData::Id());
}

// A pointer from FindObjectFeatureStatus is good only as long as the content stays equal. A setter
// that changes a field exchanges the record, so callers have to look it up again after a change.
TEST_F(StatusUserDataTest, ARecordIsReplacedNeverChangedInPlace) {
    ASSERT_TRUE(SetObjectCreationMode(&object, 2));
    const ON_FeatureStatusUserData* first = FindObjectFeatureStatus(&object);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_data.creationMode, 2);
    // The creation mode setter made this record, so the status still has its starting value -1.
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

    // All five fields get values other than their defaults (-1, -1, 0, false, false), so a field
    // lost on the way would show in the comparison.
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
    // Switching a flag off where there is no record creates none and answers false; a false answer
    // therefore does not always mean that a write was refused.
    EXPECT_FALSE(SetObjectInputHidden(&object, false));
    EXPECT_FALSE(SetObjectAlertShown(&object, false));
    EXPECT_EQ(FindObjectFeatureStatus(&object), nullptr);

    // Switching a flag on does create a record, with the other fields at their defaults.
    ASSERT_TRUE(SetObjectInputHidden(&object, true));
    const HevKrFeatureStatusData* data = GetObjectFeatureStatusData(&object);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->creationMode, -1);
    EXPECT_EQ(data->status, -1);
    EXPECT_EQ(data->upstreamState, 0);
    EXPECT_TRUE(data->inputHidden);
    EXPECT_FALSE(data->alertShown);
    // Now that a record exists, false is stored and the answer is true. The record stays attached
    // even though both flags are off again.
    EXPECT_TRUE(SetObjectInputHidden(&object, false));
    EXPECT_FALSE(GetObjectFeatureStatusData(&object)->inputHidden);
}

// Follows upstream state 2: status 3 leaves it alone, status 0 sets it to 0, and the later status
// 1 does not bring the 2 back.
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
    // Equal content gives back the data already attached, so the pointer from the first call stays
    // good.
    EXPECT_EQ(SetObjectSelectionStatus(&object, a), attached);
    EXPECT_EQ(FindObjectSelectionStatus(&object), first);

    HevKrSelectionStatusData b = a;
    // The same two faces in the order 1, 0 instead of 0, 1: equality looks at the order, so this
    // counts as a change and gets a new record.
    std::swap(b.components[0], b.components[1]);
    ASSERT_NE(SetObjectSelectionStatus(&object, b), nullptr);
    EXPECT_NE(FindObjectSelectionStatus(&object), first);
    EXPECT_TRUE(*GetObjectSelectionStatusData(&object) == b);
    RemoveObjectSelectionStatus(&object);
    EXPECT_EQ(GetObjectSelectionStatusData(&object), nullptr);
}

TEST_F(StatusUserDataTest, WorkingObjectFlag) {
    // A null pointer means that there is no record, which is different from a record holding 0;
    // the getter further down returns a pointer to 0.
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
    // Once attached, the foreign record belongs to the object, so the test does not delete it.
    ASSERT_TRUE(object.AttachUserData(foreign));
    EXPECT_EQ(FindObjectFeatureStatus(&object), nullptr);
    EXPECT_EQ(GetObjectFeatureStatusData(&object), nullptr);
    // Nothing of ours can sit beside it: setters fail and leave it alone.
    EXPECT_FALSE(SetObjectFeatureStatus(&object, 1));
    EXPECT_FALSE(SetObjectInputHidden(&object, true));
    // Removal goes by class as well as id, so the foreign record survives it, as the next two
    // checks show.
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
    // Writing into the record directly is fine here because it is not attached yet; on an attached
    // record changes go through the setters.
    record->m_data.status = 9;
    // On success the object owns the record and the earlier one is gone, so the count stays at 1
    // and the test must not delete record.
    ASSERT_TRUE(AttachObjectFeatureStatus(&object, record));
    EXPECT_EQ(FindObjectFeatureStatus(&object), record);
    EXPECT_EQ(RecordCount(object), 1);
    EXPECT_TRUE(AttachObjectFeatureStatus(&object, record));  // already attached: stays
    EXPECT_EQ(FindObjectFeatureStatus(&object), record);

    auto* wrongId = new ON_FeatureStatusUserData();
    // The class is right but the id is not. Attaching needs both, and the refused record is left
    // to the caller while the attached one stays.
    wrongId->m_userdata_uuid = ON_SelectionStatusUserData::Id();
    EXPECT_FALSE(AttachObjectFeatureStatus(&object, wrongId));
    delete wrongId;
    EXPECT_EQ(FindObjectFeatureStatus(&object), record);
}

}  // namespace

// The feature status found on an object, after random sets, removals, foreign
// records under the same id, records moved between objects, other records
// around it, objects replaced and brought back by undo or redo: always the
// record a plain walk of the object's list finds (the first record with the
// id, taken only when it is a status record), carrying what the steps left
// there by an independent model.
namespace {

const ON_FeatureStatusUserData* StatusByWalk(const ON_Object* object) {
    for (const ON_UserData* p = object->FirstUserData(); p != nullptr; p = p->Next()) {
        if (p->m_userdata_uuid == ON_FeatureStatusUserData::Id()) {
            // Returns the result of the cast even when it is null: a foreign record ends the
            // search, and a status record behind it would not count.
            return dynamic_cast<const ON_FeatureStatusUserData*>(p);
        }
    }
    return nullptr;
}

bool SameStatus(const HevKrFeatureStatusData& a, const HevKrFeatureStatusData& b) {
    // Compares the fields one by one instead of using the type's own operator==, so the check does
    // not lean on it. A field added to the status data has to be added here too.
    return a.creationMode == b.creationMode && a.status == b.status && a.upstreamState == b.upstreamState &&
           a.inputHidden == b.inputHidden && a.alertShown == b.alertShown;
}

// What one object is expected to carry.
struct Expected {
    // At most one of has and foreign is true, since one id admits one record. When the status
    // record is removed or moved away, data returns to its defaults.
    bool has = false;
    HevKrFeatureStatusData data;
    bool foreign = false;  // a foreign record holds the id
};

}  // namespace

TEST_F(StatusUserDataTest, FoundStatusIsTheOneAWalkFindsAfterRandomSteps) {
    // Fixed seeds make a failing run repeatable, as std::mt19937 gives the same numbers for the
    // same seed everywhere. Each seed gets its own document, so no undo history carries over.
    for (const unsigned seed : {1u, 7u, 42u, 1234u, 99991u}) {
        CRhinoDoc* doc = zh::App::NewDocument();
        constexpr int kSlots = 4;
        CRhinoObject* slots[kSlots];
        Expected expected[kSlots];
        for (int k = 0; k < kSlots; ++k) {
            slots[k] = doc->AddPointObject(ON_3dPoint(k, 0, 0));
            ASSERT_NE(slots[k], nullptr);
        }
        // Per undo step: the slot replaced, its object and model before.
        struct Step {
            int slot;
            CRhinoObject* before;
            Expected beforeModel;
            CRhinoObject* after;
            Expected afterModel;
        };
        // These two stacks mirror the document's undo and redo history. Replacements are the one
        // kind of step that goes through an undo record here, so the top entry tells which slot
        // doc->Undo() or doc->Redo() will switch.
        std::vector<Step> undoable;
        std::vector<Step> redoable;
        std::mt19937 random(seed);
        for (int step = 0; step < 400; ++step) {
            const int k = static_cast<int>(random() % kSlots);
            CRhinoObject* object = slots[k];
            // A reference, so the cases below write straight into the model, whereas object is a
            // plain copy of the pointer and goes stale once the slot is replaced.
            Expected& e = expected[k];
            const int value = static_cast<int>(random() % 5);
            // Brings the model in line after a setter has run: apply edits the data kept so far,
            // then the slot counts as having a record. With a foreign record the setter was
            // refused and the model stays as it is.
            auto change = [&](auto apply) {
                // A status is attached, or changed, unless a foreign record
                // holds the id.
                if (e.foreign) {
                    return;
                }
                apply(e.data);
                e.has = true;
            };
            const int kind = static_cast<int>(random() % 13);
            const std::string at = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " kind " +
                                   std::to_string(kind);
            switch (kind) {
                case 0:
                    EXPECT_EQ(SetObjectFeatureStatus(object, value), !e.foreign) << at;
                    change([&](HevKrFeatureStatusData& d) {
                        d.status = value;
                        // The model needs the same side effect as the setter: with upstream state
                        // 3, setting status 0 has to leave 0 there.
                        if (value == 0) {
                            d.upstreamState = 0;
                        }
                    });
                    break;
                case 1:
                    EXPECT_EQ(SetObjectUpstreamState(object, value), !e.foreign) << at;
                    change([&](HevKrFeatureStatusData& d) { d.upstreamState = value; });
                    break;
                case 2:
                    EXPECT_EQ(SetObjectCreationMode(object, value), !e.foreign) << at;
                    change([&](HevKrFeatureStatusData& d) { d.creationMode = value; });
                    break;
                case 3: {
                    // Values 0, 2 and 4 switch the flag on, 1 and 3 switch it off.
                    const bool flag = value % 2 == 0;
                    const bool answer = SetObjectInputHidden(object, flag);
                    // Off without a record must answer false and create nothing. In the other
                    // cases the answer depends on the foreign record alone; e.has is read here
                    // before change() sets it.
                    if (flag || e.has) {
                        EXPECT_EQ(answer, !e.foreign) << at;
                        change([&](HevKrFeatureStatusData& d) { d.inputHidden = flag; });
                    } else {
                        EXPECT_FALSE(answer) << at;
                    }
                    break;
                }
                case 4: {
                    const bool flag = value % 2 == 0;
                    const bool answer = SetObjectAlertShown(object, flag);
                    if (flag || e.has) {
                        EXPECT_EQ(answer, !e.foreign) << at;
                        change([&](HevKrFeatureStatusData& d) { d.alertShown = flag; });
                    } else {
                        EXPECT_FALSE(answer) << at;
                    }
                    break;
                }
                case 5:
                    RemoveObjectFeatureStatus(object);
                    // e.foreign is left as it was, because the removal does not touch a foreign
                    // record.
                    e.has = false;
                    e.data = HevKrFeatureStatusData();
                    break;
                case 6: {
                    // A foreign record under the status id: refused while any
                    // record holds the id.
                    auto* foreign = new ForeignRecord(ON_FeatureStatusUserData::Id());
                    const bool attached = object->AttachUserData(foreign);
                    EXPECT_EQ(attached, !e.has && !e.foreign) << at;
                    if (attached) {
                        e.foreign = true;
                    } else {
                        // A refused record still belongs to the test.
                        delete foreign;
                    }
                    break;
                }
                case 7:
                    // The foreign record taken off again.
                    if (e.foreign) {
                        ON_UserData* foreign = object->GetUserData(ON_FeatureStatusUserData::Id());
                        ASSERT_NE(foreign, nullptr) << at;
                        // Detaching hands the record back to the test, which then has to delete
                        // it.
                        EXPECT_TRUE(object->DetachUserData(foreign)) << at;
                        delete foreign;
                        e.foreign = false;
                    }
                    break;
                case 8:
                    // Other records before and after the status one.
                    if (value % 2 == 0) {
                        SetObjectWorkingObjectFlag(object, static_cast<unsigned char>(value));
                    } else {
                        RemoveObjectWorkingObjectStatus(object);
                    }
                    if (value % 3 == 0) {
                        HevKrSelectionStatusData selection;
                        SetObjectSelectionStatus(object, selection);
                    } else if (value % 3 == 1) {
                        RemoveObjectSelectionStatus(object);
                    }
                    break;
                case 9: {
                    // The status record moved onto another object.
                    const int j = static_cast<int>(random() % kSlots);
                    ON_FeatureStatusUserData* record = FindObjectFeatureStatus(object);
                    // A move onto the same slot is skipped because the reset of e.data at the end
                    // would wipe the model of a record that is still there. With a foreign record
                    // the finder gives null, so nothing is moved either.
                    if (j == k || record == nullptr) {
                        break;
                    }
                    ASSERT_TRUE(object->DetachUserData(record)) << at;
                    e.has = false;
                    // A status record already in slot j is replaced by the moved one; a foreign
                    // record there makes the attach fail.
                    if (AttachObjectFeatureStatus(slots[j], record)) {
                        EXPECT_FALSE(expected[j].foreign) << at;
                        expected[j].has = true;
                        expected[j].data = e.data;
                    } else {
                        EXPECT_TRUE(expected[j].foreign) << at;
                        delete record;
                    }
                    // Reset last, since slot j has just taken its data from here. It holds after a
                    // refused move too, as the record was detached in either case.
                    e.data = HevKrFeatureStatusData();
                    break;
                }
                case 10: {
                    // Replaced by the host: the new object carries no records
                    // (a copy never takes them); undo brings the old one back.
                    const unsigned int record = doc->BeginUndoRecordEx(u"Replace");
                    CRhinoObject* made = doc->ReplaceObject(CRhinoObjRef(object), ON_3dPoint(k, step, 0));
                    doc->EndUndoRecord(record);
                    ASSERT_NE(made, nullptr) << at;
                    // Saved before e is reset, so the step keeps the old object's model for a
                    // later undo. The after model is filled in when the undo happens.
                    undoable.push_back(Step{k, object, e, made, Expected()});
                    // A new action ends the chance to redo, so the mirror of the redo history is
                    // emptied as well.
                    redoable.clear();
                    slots[k] = made;
                    e = Expected();
                    break;
                }
                case 11:
                    // The check for an empty stack comes first, so Undo is not called when there
                    // is no replacement to take back.
                    if (!undoable.empty() && doc->Undo()) {
                        Step done = undoable.back();
                        undoable.pop_back();
                        // Taken now and not at the replacement, because the new object may have
                        // been given records since. If status 3 was set on it, a redo has to find
                        // status 3 again.
                        done.afterModel = expected[done.slot];
                        done.after = slots[done.slot];
                        slots[done.slot] = done.before;
                        expected[done.slot] = done.beforeModel;
                        redoable.push_back(done);
                    }
                    break;
                case 12:
                    if (!redoable.empty() && doc->Redo()) {
                        Step done = redoable.back();
                        redoable.pop_back();
                        // Renewed for the same reason: the object brought back by the undo may
                        // have been changed before this redo.
                        done.beforeModel = expected[done.slot];
                        slots[done.slot] = done.after;
                        expected[done.slot] = done.afterModel;
                        undoable.push_back(done);
                    }
                    break;
            }
            // Looks at all four slots, not just slot k: moves, undo and redo can change another
            // one, and a step that should not must be caught.
            for (int s = 0; s < kSlots; ++s) {
                const ON_FeatureStatusUserData* walked = StatusByWalk(slots[s]);
                EXPECT_EQ(FindObjectFeatureStatus(slots[s]), walked) << at << " slot " << s;
                const HevKrFeatureStatusData* found = GetObjectFeatureStatusData(slots[s]);
                EXPECT_EQ(found != nullptr, expected[s].has) << at << " slot " << s;
                // Both sides have to hold a record before the contents are compared; a mismatch
                // has already been reported above, and found may be null.
                if (found != nullptr && expected[s].has) {
                    EXPECT_TRUE(SameStatus(*found, expected[s].data)) << at << " slot " << s;
                }
            }
            // Stops at the first failing step, because model and document no longer agree and
            // later messages would only repeat that. The return also skips the remaining seeds.
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}
