/*
 * Takes feature definitions through numbering, status changes, rebuilding and the following of
 * replaced results. The serial counter is shared by the definitions of the whole process, so the
 * serial tests compare numbers with each other and not with fixed values. The other tests usually
 * tie an input and a result object together with MakeFeature, mark the definition with SetStatus,
 * and then call Update or hand change records to ReplaceResult. The operator behind a definition
 * counts its builds and can be told to fail, which shows whether a rebuild really ran.
 */
#include "model/document/HevKrObjectStatus.h"
#include "model/document/tests/FeatureTreeSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class FeatureDefinitionTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    // Reads the status kept with the host object, so a test can check that it agrees with the
    // definition. It can be null, and it has to be read from the current result.
    static const HevKrFeatureStatusData* StatusOf(const CRhinoObject* object) {
        return GetObjectFeatureStatusData(object);
    }
};

TEST(FeatureDefinitionSerials, NewDefinitionsNeverReuseAStoredNumber) {
    auto first = HevKrMakeRef<HevKrFeatureDefinition>();
    auto second = HevKrMakeRef<HevKrFeatureDefinition>();
    // Only a lower bound, because earlier tests may already have drawn numbers.
    EXPECT_GE(first->GetSerialNumber(), 1);
    EXPECT_EQ(second->GetSerialNumber(), first->GetSerialNumber() + 1);
    EXPECT_FALSE(first->IsSame(second.Get()));

    // A read document brings a larger number: the counter follows it.
    const std::int32_t stored = second->GetSerialNumber() + 100;
    // This definition first draws a number of its own and then gives it up for the stored one. If
    // first has 1, second has 2, read draws 3 and takes 102, and the next two definitions get 103
    // and 104.
    auto read = HevKrMakeRef<HevKrFeatureDefinition>();
    ASSERT_TRUE(read->SetSerialNumber(stored));
    EXPECT_EQ(read->GetSerialNumber(), stored);
    // The temporary is gone after this line, but its number is not given out again.
    EXPECT_EQ(HevKrMakeRef<HevKrFeatureDefinition>()->GetSerialNumber(), stored + 1);
    // A smaller one never lowers it.
    auto old = HevKrMakeRef<HevKrFeatureDefinition>();
    const std::int32_t drawn = old->GetSerialNumber();
    EXPECT_EQ(drawn, stored + 2);
    // A number already in use is accepted. IsSame goes by the serial number, so the two
    // definitions now count as the same.
    ASSERT_TRUE(old->SetSerialNumber(first->GetSerialNumber()));
    EXPECT_TRUE(old->IsSame(first.Get()));
    // The counter continues from the highest number drawn, not from the small one just set.
    EXPECT_EQ(HevKrMakeRef<HevKrFeatureDefinition>()->GetSerialNumber(), drawn + 1);
}

TEST(FeatureDefinitionSerials, NumbersThatWouldWrapTheCounterAreRefused) {
    // Covers zero, negative numbers, and both the first value above the limit and the largest int,
    // after which the counter could not go on.
    for (std::int32_t bad : {0, -1, INT_MIN, INT_MAX, HevKrFeatureDefinition::kMaxStoredSerial + 1}) {
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        const std::int32_t own = definition->GetSerialNumber();
        EXPECT_FALSE(definition->SetSerialNumber(bad)) << bad;
        EXPECT_EQ(definition->GetSerialNumber(), own);
        // The next definition still gets a fresh positive number.
        const std::int32_t next = HevKrMakeRef<HevKrFeatureDefinition>()->GetSerialNumber();
        // Exactly one more than the last drawn number: the refused value has not moved the
        // counter.
        EXPECT_EQ(next, own + 1);
    }
}

TEST_F(FeatureDefinitionTest, StatusFollowsModeMorphingAndEdit) {
    CRhinoObject* input = AddSegment(0);
    CRhinoObject* result = AddSegment(1);
    auto definition = MakeFeature("A", input, result);
    EXPECT_EQ(definition->GetStatus(), 0);
    ASSERT_NE(StatusOf(result), nullptr);
    EXPECT_EQ(StatusOf(result)->creationMode, 4);

    definition->SetStatus(1);
    EXPECT_EQ(definition->GetStatus(), 1);
    // A status set on the definition is also written to its result object.
    EXPECT_EQ(StatusOf(result)->status, 1);
    EXPECT_EQ(StatusOf(result)->upstreamState, 1);  // nothing upstream waits

    // Edit from a failed state and back.
    definition->SetStatus(2);
    definition->SetStatus(4);
    // The repeated call must not save 4 as the status before the edit, or EndEdit would return to
    // 4 instead of 2.
    definition->SetStatus(4);
    EXPECT_EQ(definition->GetStatus(), 4);
    EXPECT_EQ(definition->GetStatusBeforeEdit(), 2);
    definition->EndEdit();
    EXPECT_EQ(definition->GetStatus(), 2);

    // Morphing: up to date reads as morphed.
    definition->SetMorphing(true);
    // The status was 2 here, so switching morphing on replaces a failed status as well.
    EXPECT_EQ(definition->GetStatus(), 3);
    definition->SetStatus(0);
    // Setting 0 while morphing is stored as 3; switching morphing off brings 0 back.
    EXPECT_EQ(definition->GetStatus(), 3);
    definition->SetMorphing(false);
    EXPECT_EQ(definition->GetStatus(), 0);

    // Reusable: never marked, reset to up to date when switched.
    definition->SetStatus(1);
    definition->SetCreateFeatureMode(3);
    EXPECT_EQ(definition->GetStatus(), 0);
    EXPECT_EQ(StatusOf(result)->creationMode, 3);
    definition->SetStatus(1);
    EXPECT_EQ(definition->GetStatus(), 0);
    EXPECT_FALSE(definition->IsParametric());
    HevKrModificationList records;
    // Update reports success without building: the counter stays 0 and no record is written.
    EXPECT_TRUE(definition->Update(records, 3));
    EXPECT_EQ(Op(definition)->builds, 0);
    EXPECT_TRUE(records.empty());
}

TEST_F(FeatureDefinitionTest, UpdateReplacesTheResultOrKeepsItOnFailure) {
    CRhinoObject* input = AddSegment(0);
    CRhinoObject* result = AddSegment(1);
    auto definition = MakeFeature("A", input, result);
    definition->SetStatus(1);
    HevKrModificationList records;
    ASSERT_TRUE(definition->Update(records, 3));
    EXPECT_EQ(definition->GetStatus(), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].GetKind(), HevKrModReplaced);
    // The record keeps the old object, so whoever follows the change can match it against the
    // result they hold.
    EXPECT_EQ(records[0].GetOld()->GetObject(), result);
    const CRhinoObject* rebuilt = Live(definition);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, result);
    EXPECT_TRUE(result->IsDeleted());
    // The rebuilt result has the shape of the input (the copy operator).
    ON_BoundingBox box = rebuilt->Geometry()->BoundingBox();
    EXPECT_NEAR(box.m_min.x, 0.0, 1e-12);
    EXPECT_NEAR(box.m_max.y, 1.0, 1e-12);

    // From here on the build fails. The definition must keep its last good result, write no record
    // and end with status 2.
    Op(definition)->fail = true;
    definition->SetStatus(1);
    records.clear();
    EXPECT_FALSE(definition->Update(records, 3));
    EXPECT_EQ(definition->GetStatus(), 2);
    EXPECT_EQ(Live(definition), rebuilt);
    EXPECT_TRUE(records.empty());

    // Without Init there is nothing to build, and Update returns false.
    auto bare = HevKrMakeRef<HevKrFeatureDefinition>();
    EXPECT_FALSE(bare->Update(records, 3));
}

TEST_F(FeatureDefinitionTest, ReplaceResultFollowsOnlyMatchingRecords) {
    CRhinoObject* input = AddSegment(0);
    CRhinoObject* result = AddSegment(1);
    CRhinoObject* other = AddSegment(2);
    auto definition = MakeFeature("A", input, result);
    // Starts as true to show that the call clears it even when no record matches.
    bool blocked = true;
    // The record replaces other, which is not the result of this feature, so nothing is followed.
    EXPECT_FALSE(definition->ReplaceResult({HevKrModificationInfo(HevKrModReplaced, Ref(other), Ref(input))}, 2,
                                           false, blocked));
    EXPECT_FALSE(blocked);
    EXPECT_EQ(Live(definition), result);

    // Ignored while edited.
    definition->SetStatus(4);
    // The same record is taken further down, after EndEdit; only the edit status stops it here.
    EXPECT_FALSE(definition->ReplaceResult({HevKrModificationInfo(HevKrModReplaced, Ref(result), Ref(other))}, 2,
                                           false, blocked));
    definition->EndEdit();

    EXPECT_TRUE(definition->ReplaceResult({HevKrModificationInfo(HevKrModReplaced, Ref(result), Ref(other))}, 2,
                                          false, blocked));
    EXPECT_EQ(Live(definition), other);
    // Following a replacement also makes the new object's serial number known to the parameter
    // sets.
    EXPECT_TRUE(definition->GetParameterSets().HasSerial(static_cast<int>(other->RuntimeSerialNumber())));

    // An undo that brings back an object no set knows, while the result is
    // the one the feature was removed with, blocks the following.
    definition->SetRemovalSerial(Ref(other).Get());
    EXPECT_TRUE(definition->ReplaceResult({HevKrModificationInfo(HevKrModReplaced, Ref(other), Ref(input))}, 2, true,
                                          blocked));
    // The call returns true although the result stays the same, so a caller has to look at this
    // flag too.
    EXPECT_TRUE(blocked);
    EXPECT_EQ(Live(definition), other);

    EXPECT_TRUE(definition->ReplaceResult({HevKrModificationInfo(HevKrModDeleted, Ref(other), nullptr)}, 2, false,
                                          blocked));
    // A deletion has no new object, so the definition is left without a result.
    EXPECT_FALSE(definition->GetResult());
}

TEST_F(FeatureDefinitionTest, TestInputRemovalLeavesTheParameters) {
    CRhinoObject* input = AddSegment(0);
    auto definition = MakeFeature("A", input, AddSegment(1));
    // The feature depends on this input, so it would not survive the removal. The call marks it
    // with status 1 but leaves the input in place.
    EXPECT_FALSE(definition->TestInputRemoval(Ref(input)));
    ASSERT_NE(FirstInput(definition), nullptr);
    EXPECT_TRUE(FirstInput(definition)->IsSameObject(Ref(input).Get()));
    EXPECT_EQ(definition->GetStatus(), 1);
    EXPECT_TRUE(definition->UsesInput(Ref(input).Get()));
}

TEST_F(FeatureDefinitionTest, NameOfAComponentResultCarriesItsNumber) {
    CRhinoObject* box = AddBox();
    Ref(box)->SetName(HevKrWString(u"Blend"));
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    // The name passed in is empty, so it is made from the object's own name and the face index:
    // "Blend" and 3 give "Blend/3".
    definition->Init(HevKrMakeRef<FeatureTreeTest::CopyOperator>("A"),
                     HevKrFeatureInfo::FromComponent(box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 3)),
                     HevKrWString(), HevKrWString(u"Copy"));
    EXPECT_TRUE(definition->GetName() == u"Blend/3");
    auto named = HevKrMakeRef<HevKrFeatureDefinition>();
    named->Init(HevKrMakeRef<FeatureTreeTest::CopyOperator>("B"), Ref(AddSegment(1)), HevKrWString(u"Fillet.1"), HevKrWString(u"Copy"));
    // A name given to Init is used as it is.
    EXPECT_TRUE(named->GetName() == u"Fillet.1");
    // A definition without Init has to answer these queries with neutral values: an empty name,
    // layer -1, not visible, mode 0, and no parameter set stored.
    auto none = HevKrMakeRef<HevKrFeatureDefinition>();
    EXPECT_EQ(none->GetName().GetLength(), 0);
    EXPECT_EQ(none->GetLayerIndex(), -1);
    EXPECT_FALSE(none->IsResultVisible());
    EXPECT_EQ(none->GetCreateFeatureMode(), 0);
    EXPECT_FALSE(none->StoreParameterSet());
}

}  // namespace
