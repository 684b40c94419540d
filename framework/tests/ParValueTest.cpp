/*
 * Pins the observable behaviour of parameter values and their UI variant: kinds and categories,
 * ids, the change protocol, defaults, cloning, assignment and published events. The protocol tests
 * build a Fixture, whose value logs hook calls in tags and whose parent logs notifications in
 * calls; both logs start empty, so a test counts only what it causes. Event tests attach a
 * Recorder to the value and compare event names, order and payload. Ids are drawn from counters
 * shared between values, so the id tests compare values with each other, with 0 standing for no
 * id. Storage and kind are separate things throughout: a setter may change what a value holds
 * without changing its kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "ParTestSupport.h"

namespace {

// NaN compares unequal even to itself, so it defeats a check for an unchanged value; the setter
// tests rely on this.
const double kParValueNaN = std::numeric_limits<double>::quiet_NaN();

// Leaves the constructor's id argument at its default, which draws ids. A test that expects
// neighbouring ids must therefore not make further values in between.
HevKrRefPtr<HevKrParValue> ParValueMakeValue(const char16_t* name, int kind, int persistMode = 0) {
    return HevKrMakeRef<HevKrParValue>(HevKrWString(name), kind, persistMode);
}

HevKrRefPtr<HevKrParUIValue> ParValueMakeUIValue(const char16_t* name, int kind) {
    return HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
}

// A value with a clean start, its parent a spy.
struct Fixture {
    // Declared before the value, so it is built first and destroyed last.
    HevKrRefPtr<ParTest::ParentSpy> parent = HevKrMakeRef<ParTest::ParentSpy>();
    HevKrRefPtr<ParTest::HookValue> value;

    // The order matters: a new value is already modified and changed, and attaching it might leave
    // traces as well. The flags are therefore cleared after AddParameter, and the two logs are
    // emptied last.
    explicit Fixture(int kind) : value(HevKrMakeRef<ParTest::HookValue>(u"V", kind)) {
        parent->AddParameter(value);
        value->ClearModified();
        value->ClearChanged();
        value->tags.clear();
        parent->calls.clear();
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Kinds and their initial states

TEST(ParKinds, CategoryOfKind) {
    // Pairs of kind and expected category. Kinds 7 to 16, 21 and 22 fold into 20, 17 into 19, 41
    // into 40 and 42 into 23. The other rows map to themselves, even 99, so a kind without a rule
    // of its own is passed through rather than refused.
    const std::vector<std::pair<int, int>> table = {
        {0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {7, 20},  {8, 20},  {9, 20},  {10, 20},
        {11, 20}, {12, 20}, {13, 20}, {14, 20}, {15, 20}, {16, 20}, {17, 19}, {18, 18}, {19, 19},
        {20, 20}, {21, 20}, {22, 20}, {23, 23}, {24, 24}, {25, 25}, {26, 26}, {27, 27}, {28, 28},
        {29, 29}, {40, 40}, {41, 40}, {42, 23}, {5, 5},   {99, 99}};
    for (const auto& [kind, category] : table) {
        EXPECT_EQ(HevKrParCategoryOfKind(kind), category) << "kind " << kind;
    }
}

TEST(ParKinds, InitialStatesOfTheKindsTheOptionsUse) {
    struct Case {
        int kind;
        int alternative;
        int count;
    };
    // Columns are kind, expected storage alternative and expected count. Scalars count 0 because
    // GetCount counts list elements. Kind 14 has 9 because it is seeded, while kind 10, also
    // stored as doubles, starts empty. The bool list, kind 18, is held as ints.
    const std::vector<Case> cases = {
        {0, HevKrParAltBool, 0},        {1, HevKrParAltInt, 0},      {3, HevKrParAltDouble, 0},
        {4, HevKrParAltWString, 0},     {10, HevKrParAltDoubles, 0}, {14, HevKrParAltDoubles, 9},
        {15, HevKrParAltDoubles, 0},    {18, HevKrParAltInts, 0},    {19, HevKrParAltInts, 0},
        {20, HevKrParAltDoubles, 0},    {23, HevKrParAltStdStrings, 0}, {24, HevKrParAltWStrings, 0},
        {40, HevKrParAltString, 0},     {41, HevKrParAltString, 0},  {42, HevKrParAltStdStrings, 0},
        {17, HevKrParAltInts, 0},       {2, HevKrParAltPointer, 0},  {25, HevKrParAltBool, 0},
        {26, HevKrParAltBool, 0},
    };
    for (const Case& c : cases) {
        auto v = ParValueMakeValue(u"K", c.kind);
        EXPECT_EQ(v->GetKind(), c.kind);
        EXPECT_EQ(v->GetStorage().GetIndex(), c.alternative) << "kind " << c.kind;
        EXPECT_EQ(v->GetCount(), c.count) << "kind " << c.kind;
        // Both flags are up from birth, without a setter having run; a test that looks for a
        // change has to clear them first.
        EXPECT_TRUE(v->IsModified()) << "kind " << c.kind;
        EXPECT_TRUE(v->IsChanged()) << "kind " << c.kind;
    }
    EXPECT_TRUE(ParValueMakeValue(u"B", 0)->GetBool());  // a new bool is true
    // Kind 25 also stores a bool but starts false, so the initial true belongs to kind 0 and not
    // to the bool alternative.
    EXPECT_FALSE(ParValueMakeValue(u"Other", 25)->GetBool());
    EXPECT_EQ(ParValueMakeValue(u"I", 1)->GetInt(), 0);
    EXPECT_EQ(ParValueMakeValue(u"D", 3)->GetDouble(), 0.0);
    EXPECT_EQ(ParValueMakeValue(u"W", 4)->GetWString().GetLength(), 0);
    EXPECT_EQ(ParValueMakeValue(u"S", 40)->GetString().GetLength(), 0);
}

TEST(ParKinds, SeededKinds) {
    // The seeds are replaced, not extended, by a later list set. Kind 11 is two triples, {0, 0, 1}
    // and {1, 0, 0}, and kind 14 is those six numbers followed by three zeros, which gives the
    // count of 9 expected in the table above.
    EXPECT_EQ(ParValueMakeValue(u"P", 7)->GetDoubles(), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(ParValueMakeValue(u"V", 8)->GetDoubles(), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(ParValueMakeValue(u"D", 9)->GetDoubles(), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(ParValueMakeValue(u"O", 11)->GetDoubles(), (std::vector<double>{0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(ParValueMakeValue(u"F", 14)->GetDoubles(), (std::vector<double>{0, 0, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ParValueMakeValue(u"A", 10)->GetCount(), 0);  // axis: not seeded
}

// ---------------------------------------------------------------------------
// Identity, status and attribute copy of the parameter base

TEST(ParBase, IdsComeFromTwoCountersAndWithoutIdsNothingIsDrawn) {
    auto a = ParValueMakeValue(u"A", 1);
    // The fourth argument turns ids off. This value sits between the other two on purpose: had it
    // drawn from either counter, the ids of b would be two above those of a instead of one.
    auto none = HevKrMakeRef<HevKrParValue>(HevKrWString(u"N"), 1, 0, false);
    auto b = ParValueMakeValue(u"B", 1);
    EXPECT_EQ(none->GetFirstId(), 0);
    EXPECT_EQ(none->GetSecondId(), 0);
    EXPECT_EQ(b->GetFirstId(), a->GetFirstId() + 1);
    EXPECT_EQ(b->GetSecondId(), a->GetSecondId() + 1);
}

TEST(ParBase, ClonesDrawAFreshSecondIdAndKeepTheFirst) {
    auto a = ParValueMakeValue(u"A", 1);
    HevKrRefPtr<HevKrParBase> clone;
    a->Clone(clone, 0);
    ASSERT_TRUE(clone);
    // Made straight after the clone to show where the clone's second id came from: it is one
    // higher, so the clone drew from the same counter as new values do.
    auto next = ParValueMakeValue(u"Next", 1);
    EXPECT_EQ(clone->GetFirstId(), a->GetFirstId());
    EXPECT_NE(clone->GetSecondId(), a->GetSecondId());
    EXPECT_EQ(next->GetSecondId(), clone->GetSecondId() + 1);
    // An equal first id is not enough for HasSameId; the clone shares it and still counts as a
    // different parameter.
    EXPECT_FALSE(clone->HasSameId(a.Get()));

    HevKrRefPtr<HevKrParBase> copy;
    // CreateClone differs from Clone in that the result keeps the identity of the original, so use
    // it where the two must be recognised as the same parameter.
    a->CreateClone(copy, false);
    EXPECT_TRUE(copy->HasSameId(a.Get()));
    EXPECT_EQ(copy->GetFirstId(), a->GetFirstId());
}

TEST(ParBase, StatusRule) {
    struct Case {
        int from;
        int request;
        int after;
    };
    // Columns are the starting status, the requested one and the result. In these rows the status
    // rises or stays but does not fall: {1, 0, 1} asks for 0 at status 1 and remains at 1, while
    // {0, 2, 2} shows that a step may be skipped.
    const std::vector<Case> cases = {{0, 1, 1}, {1, 0, 1}, {1, 2, 2}, {2, 1, 2}, {2, 2, 2}, {0, 2, 2}, {2, 0, 2}};
    for (const Case& c : cases) {
        auto v = ParValueMakeValue(u"S", 1);
        // Rows that start at 2 get there by way of 1; a value made here begins at 0, as the rows
        // starting at 0 confirm through the ASSERT below.
        if (c.from == 2) {
            v->SetStatus(1);
        }
        v->SetStatus(c.from);
        ASSERT_EQ(v->GetStatus(), c.from);
        // SetStatus returns the status from before the call, also when the request is ignored.
        EXPECT_EQ(v->SetStatus(c.request), c.from);
        EXPECT_EQ(v->GetStatus(), c.after) << c.from << " -> " << c.request;
    }
}

// The target gets a setting unlike the source's for whatever is checked, so a copied attribute can
// be told from one that merely happened to match.
TEST(ParBase, AttributeCopyLeavesNameParentFlagAndElementIndexAlone) {
    auto source = ParValueMakeValue(u"Source", 3, 1);
    source->SetUpdateMode(3);
    source->SetStatus(1);
    auto parent = HevKrMakeRef<ParTest::ParentSpy>();
    auto target = ParValueMakeValue(u"Target", 3);
    parent->AddParameter(target);
    target->SetElementKey(7);
    target->SetElementIndex(4);
    target->SetPublishAtOnce(true);
    // The source is new and still modified. Clearing only the target shows that the copy neither
    // transfers that flag nor sets it.
    target->ClearModified();

    target->CopyAttributesFrom(source.Get());
    EXPECT_EQ(target->GetFirstId(), source->GetFirstId());
    EXPECT_TRUE(target->HasSameId(source.Get()));
    EXPECT_EQ(target->GetPersistMode(), 1);
    EXPECT_TRUE(target->IsPersistent());
    EXPECT_EQ(target->GetUpdateMode(), 3);
    EXPECT_EQ(target->GetStatus(), 1);
    EXPECT_EQ(target->GetElementKey(), 7);  // the source's key is -1
    EXPECT_FALSE(target->IsPublishAtOnce());
    EXPECT_EQ(target->GetName(), HevKrWString(u"Target"));
    EXPECT_EQ(target->GetParent(), parent.Get());
    EXPECT_FALSE(target->IsModified());
    EXPECT_EQ(target->GetOwnElementIndex(), 4);

    // Key 0 is a real key and is copied, whereas the source's earlier -1 left the target's 7 in
    // place. A test for a non-zero key would lose this case.
    source->SetElementKey(0);
    target->CopyAttributesFrom(source.Get());
    EXPECT_EQ(target->GetElementKey(), 0);
}

TEST(ParBase, ElementIndexIsTheNearestOneAbove) {
    auto outer = HevKrMakeRef<HevKrParList>(u"Outer", 5);
    auto element = HevKrMakeRef<HevKrParList>(u"Element", 7);
    auto value = ParValueMakeValue(u"V", 1);
    outer->AddParameter(element);
    element->AddParameter(value);
    // With no index set on the value or on the lists above it the answer is -1. After the inner
    // list gets 3, the value reports 3 although it has no index of its own.
    EXPECT_EQ(value->GetElementIndex(), -1);
    element->SetElementIndex(3);
    EXPECT_EQ(value->GetElementIndex(), 3);
    // Having an element index above is not the same as being in an array; only plain lists stand
    // above this value.
    EXPECT_FALSE(value->IsInsideArray());
    EXPECT_FALSE(value->IsArray());
}

// ---------------------------------------------------------------------------
// The change protocol

TEST(ParValue, ANewBoolIsTrueAndForcedSetsCountAsChanges) {
    Fixture f(HevKrParKindBool);
    EXPECT_TRUE(f.value->GetBool());
    // Setting the value it already has is a complete no-op: no flag, no hook call, no word to the
    // parent.
    f.value->SetBool(true);
    EXPECT_TRUE(f.value->tags.empty());
    EXPECT_FALSE(f.value->IsModified());
    EXPECT_TRUE(f.parent->calls.empty());

    // The arguments are value, tag and force. Force skips the comparison, so an equal value runs
    // the whole protocol once.
    f.value->SetBool(true, 0, true);
    EXPECT_EQ(f.value->tags.size(), 1u);
    EXPECT_TRUE(f.value->IsModified());
    EXPECT_TRUE(f.value->IsChanged());
    EXPECT_EQ(f.parent->calls.size(), 1u);
}

TEST(ParValue, AChangeMarksTellsTheParentAndCallsTheHookWithTheTag) {
    Fixture f(HevKrParKindInt);
    // Set before the change so that the notification to the parent has an index to carry.
    f.value->SetElementIndex(2);
    // The second argument is the tag, which reaches the hook unchanged but is not part of the
    // parent's record checked here.
    f.value->SetInt(5, 1);
    EXPECT_EQ(f.value->GetInt(), 5);
    EXPECT_TRUE(f.value->IsModified());
    EXPECT_TRUE(f.value->IsChanged());
    ASSERT_EQ(f.parent->calls.size(), 1u);
    EXPECT_EQ(f.parent->calls[0].child, f.value.Get());
    EXPECT_EQ(f.parent->calls[0].firstId, f.value->GetFirstId());
    EXPECT_EQ(f.parent->calls[0].elementIndex, 2);
    EXPECT_FALSE(f.parent->calls[0].removal);
    EXPECT_EQ(f.value->tags, (std::vector<std::uint8_t>{1}));

    // The changed flag is sticky; the modified flag goes with ClearModified.
    f.value->ClearModified();
    // An equal value, so this call does nothing. The changed flag seen below is left over from the
    // first set, since ClearModified does not touch it.
    f.value->SetInt(5);
    EXPECT_FALSE(f.value->IsModified());
    EXPECT_TRUE(f.value->IsChanged());
    EXPECT_EQ(f.parent->calls.size(), 1u);
    f.value->ClearChanged();
    EXPECT_FALSE(f.value->IsChanged());
}

TEST(ParValue, EveryScalarSetterFollowsTheProtocol) {
    // Lives outside the cases because the pointer setter runs twice with the same address; the
    // second run must compare equal.
    int target = 0;
    struct Case {
        const char* what;
        int kind;
        std::function<void(HevKrParValue&)> set;
    };
    // Each lambda must store something other than the initial value of its kind, or the first run
    // would be no change. That is why the bool case sets false: a new bool is true. The bool list
    // passes its count of 2 explicitly because its second byte is zero.
    const std::vector<Case> cases = {
        {"bool", 0, [](HevKrParValue& v) { v.SetBool(false); }},
        {"int", 1, [](HevKrParValue& v) { v.SetInt(-3); }},
        {"pointer", 2, [&](HevKrParValue& v) { v.SetPointer(&target); }},
        {"double", 3, [](HevKrParValue& v) { v.SetDouble(0.25); }},
        {"wide text", 4, [](HevKrParValue& v) { v.SetWString(HevKrWString(u"x")); }},
        {"narrow text", 40, [](HevKrParValue& v) { v.SetString(HevKrString("x")); }},
        {"ints", 19, [](HevKrParValue& v) { v.SetInts(std::vector<std::int32_t>{1, 2}); }},
        {"doubles", 20, [](HevKrParValue& v) { v.SetDoubles(std::vector<double>{1.5}); }},
        {"standard strings", 23, [](HevKrParValue& v) { v.SetStdStrings({"a"}); }},
        {"wide texts", 24, [](HevKrParValue& v) { v.SetWStrings({HevKrWString(u"a")}); }},
        {"bools", 18, [](HevKrParValue& v) { v.SetBools(2, "\x01\x00"); }},
    };
    for (const Case& c : cases) {
        Fixture f(c.kind);
        c.set(*f.value);
        EXPECT_TRUE(f.value->IsModified()) << c.what;
        EXPECT_TRUE(f.value->IsChanged()) << c.what;
        EXPECT_EQ(f.parent->calls.size(), 1u) << c.what;
        EXPECT_EQ(f.value->tags.size(), 1u) << c.what;
        // The same value again changes nothing.
        f.value->ClearModified();
        f.parent->calls.clear();
        f.value->tags.clear();
        // The modified flag had to be cleared before this repeat: while it is up, an equal list
        // still notifies the parent, and the list cases would fail.
        c.set(*f.value);
        EXPECT_FALSE(f.value->IsModified()) << c.what;
        EXPECT_TRUE(f.parent->calls.empty()) << c.what;
        EXPECT_TRUE(f.value->tags.empty()) << c.what;
    }
}

TEST(ParValue, NaNIsAChangeEveryTimeAndMinusZeroIsNot) {
    Fixture f(HevKrParKindDouble);
    // The value starts at 0.0, and -0.0 == 0.0 under IEEE comparison, so a comparison by value
    // sees no change; comparing the bytes would.
    f.value->SetDouble(-0.0);
    EXPECT_FALSE(f.value->IsModified());
    f.value->SetDouble(kParValueNaN);
    // The second NaN differs from the first by the same comparison, hence two hook calls. Code
    // that sets NaN repeatedly gets a notification each time.
    f.value->SetDouble(kParValueNaN);
    EXPECT_EQ(f.value->tags.size(), 2u);
    EXPECT_TRUE(std::isnan(f.value->GetDouble()));
}

TEST(ParValue, ASetterOfAnotherTypeSwitchesTheAlternative) {
    Fixture f(HevKrParKindInt);
    // 0.0 equals the int 0 in number, but the storage alternative differs and that alone counts as
    // a change. Kind and storage now disagree, so GetKind does not tell which getter holds the
    // value.
    f.value->SetDouble(0.0);
    EXPECT_TRUE(f.value->IsModified());
    EXPECT_EQ(f.value->GetStorage().GetIndex(), HevKrParAltDouble);
    EXPECT_EQ(f.value->GetInt(), 0);
    EXPECT_EQ(f.value->GetKind(), HevKrParKindInt);
}

TEST(ParValue, GettersOfAnotherAlternativeAnswerNeutralValues) {
    // Getters do not convert or fail on a mismatch. A caller that must tell a real 0 from a wrong
    // type has to look at the storage index first.
    auto v = ParValueMakeValue(u"T", HevKrParKindWString);
    EXPECT_FALSE(v->GetBool());
    EXPECT_EQ(v->GetInt(), 0);
    EXPECT_EQ(v->GetPointer(), nullptr);
    EXPECT_EQ(v->GetDouble(), 0.0);
    EXPECT_EQ(v->GetString().GetLength(), 0);
    EXPECT_TRUE(v->GetInts().empty());
    EXPECT_TRUE(v->GetDoubles().empty());
    EXPECT_TRUE(v->GetWStrings().empty());
    EXPECT_TRUE(v->GetStdStrings().empty());
    EXPECT_EQ(v->GetCount(), 0);
    EXPECT_EQ(v->GetIntAt(3), 0);
    EXPECT_EQ(v->GetDoubleAt(0), 0.0);
}

TEST(ParValue, AnEqualListWhileStillModifiedTellsTheParentAgainButNotTheHook) {
    Fixture f(HevKrParKindInts);
    f.value->SetInts(std::vector<std::int32_t>{1, 2});
    // The list is equal but the value is still modified from the call before, so the parent is
    // told a second time while the hook stays at one call. Scalars behave differently: their equal
    // set is silent in either state.
    f.value->SetInts(std::vector<std::int32_t>{1, 2});
    EXPECT_EQ(f.parent->calls.size(), 2u);
    EXPECT_EQ(f.value->tags.size(), 1u);
    // Once published (cleared), an equal list tells nobody.
    f.value->ClearModified();
    f.value->SetInts(std::vector<std::int32_t>{1, 2});
    // The count is still 2 from before the clear, which shows that the modified flag decided
    // whether the parent heard of an equal list.
    EXPECT_EQ(f.parent->calls.size(), 2u);
    // With force given, lists use the guarded set.
    f.value->SetInts(std::vector<std::int32_t>{1, 2}, 0, true);
    // Force puts the flag back up and brings the second hook call, though the list has not
    // changed.
    EXPECT_TRUE(f.value->IsModified());
    EXPECT_EQ(f.value->tags.size(), 2u);
}

TEST(ParValue, CountAndPointerSettersReplaceTheWholeVector) {
    Fixture f(HevKrParKindDoubles);
    f.value->SetDoubles(std::vector<double>{1, 2, 3, 4});
    const double two[] = {9, 8};
    // Four elements become exactly two; the old tail 3, 4 does not survive behind the new numbers.
    f.value->SetDoubles(2, two);
    EXPECT_EQ(f.value->GetDoubles(), (std::vector<double>{9, 8}));
    const int ints[] = {5, 6, 7};
    // The value holds doubles at this point, so the call also switches the storage to ints.
    f.value->SetInts(3, ints);
    EXPECT_EQ(f.value->GetInts(), (std::vector<std::int32_t>{5, 6, 7}));
    int out[3] = {};
    // No size is passed, so the caller must provide room for the whole list, here the three ints
    // just set.
    f.value->CopyIntsTo(out);
    EXPECT_EQ(out[2], 7);
    // A null pointer is accepted when the count is 0. The result is an empty int list, not a value
    // without storage.
    f.value->SetInts(0, nullptr);
    EXPECT_TRUE(f.value->GetInts().empty());
    EXPECT_EQ(f.value->GetStorage().GetIndex(), HevKrParAltInts);
}

TEST(ParValue, BoolListsAreIntsZeroAndOne) {
    Fixture f(HevKrParKindBools);
    f.value->SetBools(std::vector<bool>{true, false});
    EXPECT_EQ(f.value->GetInts(), (std::vector<std::int32_t>{1, 0}));
    // Bytes are reduced to 0 or 1 on the way in: {0, 5, 1} is stored as {0, 1, 1}.
    const char bytes[] = {0, 5, 1};
    f.value->SetBools(3, bytes);
    EXPECT_EQ(f.value->GetInts(), (std::vector<std::int32_t>{0, 1, 1}));
    EXPECT_EQ(f.value->GetCount(), 3);
    // SetInts does not reduce, so the 2 stays in storage and shows where the two bool readers
    // part: GetBools yields false for it, GetBoolAt yields true. They are not interchangeable for
    // a list filled through SetInts.
    f.value->SetInts(std::vector<std::int32_t>{0, 1, 2});
    EXPECT_EQ(f.value->GetBools(), (std::vector<bool>{false, true, false}));
    // An index past the end or below zero reads as false instead of failing.
    EXPECT_FALSE(f.value->GetBoolAt(7));
    EXPECT_FALSE(f.value->GetBoolAt(-1));
    EXPECT_TRUE(f.value->GetBoolAt(2));  // non-zero
    // Index 4 in a list of three grows it to five. The gap at index 3 is filled with 0 and the raw
    // 2 stays as it was.
    f.value->SetBoolAt(4, true);
    EXPECT_EQ(f.value->GetInts(), (std::vector<std::int32_t>{0, 1, 2, 0, 1}));
}

TEST(ParValue, ElementSetGrowsTheVectorAndCountsTheGrowthAsAChange) {
    Fixture f(HevKrParKindDoubles);
    f.value->SetDoubles(std::vector<double>{1, 2, 3});
    f.value->ClearModified();
    f.value->tags.clear();
    f.parent->calls.clear();
    // The value comes first and the index second. Index 5 needs six elements, so three zeros are
    // added, and the 0.0 written equals the fill. The change therefore comes from the growth
    // alone, and the hook runs once.
    f.value->SetDoubleAt(0.0, 5);
    EXPECT_EQ(f.value->GetDoubles(), (std::vector<double>{1, 2, 3, 0, 0, 0}));
    EXPECT_TRUE(f.value->IsModified());
    EXPECT_EQ(f.value->tags.size(), 1u);
    EXPECT_EQ(f.parent->calls.size(), 1u);
}

TEST(ParValue, AChangedElementCallsTheHookTwice) {
    Fixture f(HevKrParKindInts);
    f.value->SetInts(std::vector<std::int32_t>{1, 2, 3});
    f.value->ClearModified();
    f.value->tags.clear();
    // Value 9, index 1, tag 1. The list already has that element, so nothing grows, yet the hook
    // runs twice with the same tag. Whoever reacts to the hook must put up with the repeat.
    f.value->SetIntAt(9, 1, 1);
    EXPECT_EQ(f.value->GetIntAt(1), 9);
    EXPECT_EQ(f.value->tags, (std::vector<std::uint8_t>{1, 1}));
    // An equal element without growth or force: nothing.
    f.value->ClearModified();
    f.value->tags.clear();
    // Same value, same place, no growth: neither of the two hook calls happens and the value stays
    // unmodified.
    f.value->SetIntAt(9, 1);
    EXPECT_TRUE(f.value->tags.empty());
    EXPECT_FALSE(f.value->IsModified());
    // Text elements follow the same rules.
    Fixture g(HevKrParKindWStrings);
    g.value->SetWStringAt(HevKrWString(u"b"), 1);
    // Index 1 on an empty list yields two elements, so the slot before it is created as well.
    EXPECT_EQ(g.value->GetWStrings().size(), 2u);
    EXPECT_EQ(g.value->GetWStringAt(1), HevKrWString(u"b"));
    // The value held wide texts; an element setter of another type switches the alternative just
    // as the whole-value setters do.
    g.value->SetStdStringAt("s", 0);
    EXPECT_EQ(g.value->GetStdStringAt(0), "s");
    // A negative index is refused.
    g.value->SetIntAt(1, -1);
    // Had the refused call first switched the storage, this would read ints. The index is thus
    // checked before anything is touched, and the standard strings survive.
    EXPECT_EQ(g.value->GetStorage().GetIndex(), HevKrParAltStdStrings);
}

TEST(ParValue, ResizeByCategoryAndMarkedResizes) {
    Fixture f(HevKrParKindDoubles);
    // Resize fills with zeros and calls the hook but does not run the rest of the protocol, so a
    // caller who wants the parent to know has to see to that separately.
    f.value->Resize(3);
    EXPECT_EQ(f.value->GetDoubles(), (std::vector<double>{0, 0, 0}));
    EXPECT_FALSE(f.value->IsModified());  // no mark, no parent
    EXPECT_TRUE(f.parent->calls.empty());
    EXPECT_EQ(f.value->tags.size(), 1u);

    // Grows from three to four and puts the marker into the new element, which sets it apart from
    // an ordinary 0. Unlike Resize it also marks the value modified.
    f.value->ResizeDoublesMarked(4);
    EXPECT_EQ(f.value->GetDoubleAt(3), HevKrParValue::kMarkerDouble);
    EXPECT_TRUE(f.value->IsModified());
    f.value->ResizeIntsMarked(2);  // holds doubles: nothing
    EXPECT_EQ(f.value->GetStorage().GetIndex(), HevKrParAltDoubles);

    Fixture g(HevKrParKindInts);
    g.value->ResizeIntsMarked(2);
    // The list was empty, so both elements are new and both carry the marker.
    EXPECT_EQ(g.value->GetInts(), (std::vector<std::int32_t>{HevKrParValue::kMarkerInt, HevKrParValue::kMarkerInt}));
}

TEST(ParValue, EditOperationsRunNoProtocol) {
    Fixture f(HevKrParKindInt);
    // Gives direct access to the stored vector and switches the storage to doubles on the way.
    // Edits made through it are silent, so flags, hook and parent are the caller's concern.
    f.value->EditDoubles().push_back(1.0);
    EXPECT_EQ(f.value->GetStorage().GetIndex(), HevKrParAltDoubles);
    EXPECT_EQ(f.value->CountDoubles(), 1);
    EXPECT_FALSE(f.value->IsModified());
    EXPECT_TRUE(f.value->tags.empty());
    EXPECT_TRUE(f.parent->calls.empty());
}

// ---------------------------------------------------------------------------
// Publication

TEST(ParValue, PublishModifySendsOneEventAndClearsTheMark) {
    auto v = ParValueMakeValue(u"P", 1);
    ParTest::Recorder recorder(v.Get());
    // The value is new and thus modified, which is the condition for this event to be sent.
    v->PublishSyncModified();
    EXPECT_TRUE(v->IsModified());  // sync keeps the mark
    v->PublishModify();
    // The call before cleared the mark, so this one sends nothing; the recorder ends with one
    // modify event, not two.
    v->PublishModify();
    ASSERT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrParUISyncModified", "HevKrParModifyEvent"}));
    EXPECT_FALSE(recorder.entries[1].flag);
    // -1 stands for no element index, as for any value without an indexed element above it.
    EXPECT_EQ(recorder.entries[1].index, -1);
    EXPECT_FALSE(v->IsModified());
    // The mark is gone by now, so the sync event is held back as well and the recorder stays at
    // two entries.
    v->PublishSyncModified();
    EXPECT_EQ(recorder.entries.size(), 2u);
}

// ---------------------------------------------------------------------------
// Defaults

TEST(ParValue, SetWithDefaultStoresASnapshotWithoutADefaultOfItsOwn) {
    auto v = ParValueMakeValue(u"Tol", HevKrParKindDouble);
    v->SetDoubleAndDefault(0.001);
    EXPECT_EQ(v->GetDouble(), 0.001);
    ASSERT_TRUE(v->GetDefault());
    EXPECT_EQ(v->GetDefault()->GetDouble(), 0.001);
    // The snapshot is a detached value: without a default of its own there is no chain of
    // snapshots, and without a parent it has nobody to notify.
    EXPECT_FALSE(v->GetDefault()->GetDefault());
    EXPECT_EQ(v->GetDefault()->GetParent(), nullptr);

    auto b = ParValueMakeValue(u"Flag", HevKrParKindBool);
    b->SetBoolAndDefault(false);
    EXPECT_FALSE(b->GetDefault()->GetBool());
    auto i = ParValueMakeValue(u"Count", HevKrParKindInt);
    i->SetIntAndDefault(12);
    EXPECT_EQ(i->GetDefault()->GetInt(), 12);

    // A second snapshot replaces the first.
    HevKrRefPtr<HevKrParValue> old = i->GetDefault();
    i->SetInt(4);
    i->StoreAsDefault();
    EXPECT_NE(i->GetDefault().Get(), old.Get());
    EXPECT_EQ(i->GetDefault()->GetInt(), 4);
    // Only the local pointer still holds the old snapshot. Storing a default thus swaps in a new
    // object and releases the former one; it does not overwrite it, so a holder of the old
    // snapshot keeps seeing 12.
    EXPECT_EQ(old->GetRefCount(), 1);
}

TEST(ParValue, ResetToDefaultPrefersTheDefaultThenTheSourceThenTheTypeDefault) {
    auto source = ParValueMakeValue(u"R", HevKrParKindInt);
    source->SetInt(7);
    HevKrRefPtr<HevKrParBase> cloneBase;
    // The link flag makes the clone remember its source, which is the second choice when it is
    // reset.
    source->Clone(cloneBase, HevKrParCloneLinked);
    HevKrRefPtr<HevKrParValue> clone(cloneBase);
    ASSERT_TRUE(clone);
    ASSERT_EQ(clone->GetSource(), source.Get());

    // Source link only.
    clone->SetInt(1);
    clone->ResetToDefault(false);
    // No default is stored on the clone, so it goes from 1 to the source's 7.
    EXPECT_EQ(clone->GetInt(), 7);

    // A stored default wins over the source link.
    clone->SetIntAndDefault(3);
    clone->SetInt(1);
    clone->ResetToDefault(false);
    // Three candidates are in play: default 3, source 7 and type default 0. The stored 3 wins.
    EXPECT_EQ(clone->GetInt(), 3);

    // Neither: the type defaults.
    auto i = ParValueMakeValue(u"I", HevKrParKindInt);
    // Neither a default nor a source exists for the next three values, so each falls back to what
    // its kind starts with: 0, true and an empty list.
    i->SetInt(9);
    i->ResetToDefault(false);
    EXPECT_EQ(i->GetInt(), 0);
    auto b = ParValueMakeValue(u"B", HevKrParKindBool);
    b->SetBool(false);
    b->ResetToDefault(false);
    EXPECT_TRUE(b->GetBool());
    auto l = ParValueMakeValue(u"L", HevKrParKindDoubles);
    l->SetDoubles(std::vector<double>{1.0});
    l->ResetToDefault(false);
    EXPECT_EQ(l->GetCount(), 0);
}

TEST(ParValue, ResetToDefaultOnlyTransientSparesPersistentValues) {
    auto v = ParValueMakeValue(u"Persist", HevKrParKindInt, 1);
    v->SetInt(5);
    // With true, the call skips a value whose persist mode makes it persistent. The same value
    // with false goes to the type default 0.
    v->ResetToDefault(true);
    EXPECT_EQ(v->GetInt(), 5);
    v->ResetToDefault(false);
    EXPECT_EQ(v->GetInt(), 0);
}

TEST(ParValue, ResetToDefaultTellsTheParentWhenModified) {
    Fixture f(HevKrParKindInt);
    f.value->SetIntAndDefault(2);
    f.value->SetInt(5);
    // The two setters before have left the flag up and calls in the log; both are cleared so that
    // the reset alone accounts for what follows.
    f.value->ClearModified();
    f.parent->calls.clear();
    f.value->ResetToDefault(false);
    EXPECT_EQ(f.value->GetInt(), 2);
    EXPECT_TRUE(f.value->IsModified());
    EXPECT_EQ(f.parent->calls.size(), 1u);
    // The tags were not cleared, so only the last entry is looked at. A reset runs the hook with
    // tag 0, as a plain set does.
    EXPECT_EQ(f.value->tags.back(), 0);
}

TEST(ParValue, IsAtDefaultFollowsTheSnapshot) {
    auto v = ParValueMakeValue(u"D", HevKrParKindDouble);
    // The value is 0.0, the type default, and still not at default: without a snapshot or a source
    // there is nothing to compare with, and RestoreDefault reports false.
    EXPECT_FALSE(v->IsAtDefault());
    EXPECT_FALSE(v->RestoreDefault());
    // Sets value and snapshot in one go, which is why the comparison below holds without a
    // separate SetDouble.
    v->SetDefaultDouble(2.5);
    EXPECT_TRUE(v->IsAtDefault());
    v->SetDouble(3.0);
    EXPECT_FALSE(v->IsAtDefault());
    v->ClearModified();
    EXPECT_TRUE(v->RestoreDefault());
    EXPECT_TRUE(v->IsAtDefault());
    EXPECT_EQ(v->GetDouble(), 2.5);
}

TEST(ParValue, ALinkedCloneComparesWithItsSourceWhileTheSourceLives) {
    auto source = ParValueMakeValue(u"S", HevKrParKindDouble);
    source->SetDouble(1.5);
    HevKrRefPtr<HevKrParBase> cloneBase;
    source->Clone(cloneBase, HevKrParCloneLinked);
    HevKrRefPtr<HevKrParValue> clone(cloneBase);
    EXPECT_TRUE(clone->IsAtDefault());
    // This drops the last owning pointer, and the source goes away. The clone's link does not keep
    // it alive and reads as null from then on instead of dangling.
    source.Reset();
    EXPECT_EQ(clone->GetSource(), nullptr);
    EXPECT_FALSE(clone->IsAtDefault());
    clone->SetDouble(4.0);
    clone->ResetToDefault(false);  // no default, no source: the type default
    EXPECT_EQ(clone->GetDouble(), 0.0);

    // Without the link byte there is no source.
    auto other = ParValueMakeValue(u"O", HevKrParKindDouble);
    // Reuses cloneBase for the new result; the earlier clone lives on through its own pointer.
    other->Clone(cloneBase, 0);
    EXPECT_EQ(HevKrRefPtr<HevKrParValue>(cloneBase)->GetSource(), nullptr);
}

// ---------------------------------------------------------------------------
// Value assignment and conversion

TEST(ParValue, AssignmentBetweenKinds) {
    auto frame = ParValueMakeValue(u"Frame", HevKrParKindFrame);
    // Nine different numbers, so the results below show which positions were taken.
    frame->SetDoubles(std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9});

    auto direction = ParValueMakeValue(u"Dir", HevKrParKindDirection);
    // The target's kind decides how much is read: a direction takes the first three of the nine
    // doubles, the orientation further down the first six. The target keeps its kind but takes
    // over the first id.
    direction->AssignValueFrom(frame.Get());
    EXPECT_EQ(direction->GetDoubles(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(direction->GetKind(), HevKrParKindDirection);
    EXPECT_EQ(direction->GetFirstId(), frame->GetFirstId());

    auto orientation = ParValueMakeValue(u"Ori", HevKrParKindOrientation);
    orientation->AssignValueFrom(frame.Get());
    EXPECT_EQ(orientation->GetDoubles(), (std::vector<double>{1, 2, 3, 4, 5, 6}));

    auto number = ParValueMakeValue(u"Num", HevKrParKindDouble);
    number->SetDouble(0.5);
    // A frame has no meaning as a single number, so 0.5 stays. The identity is still taken over:
    // assignment can change the id without changing the value.
    number->AssignValueFrom(frame.Get());
    EXPECT_EQ(number->GetDouble(), 0.5);
    EXPECT_EQ(number->GetKind(), HevKrParKindDouble);
    EXPECT_EQ(number->GetCategory(), HevKrParKindDouble);
    EXPECT_EQ(number->GetFirstId(), frame->GetFirstId());

    // A short source gives what it has instead of reading past its end.
    auto shortFrame = ParValueMakeValue(u"Short", HevKrParKindFrame);
    shortFrame->SetDoubles(std::vector<double>{1, 2});
    auto target = ParValueMakeValue(u"T", HevKrParKindOrientation);
    // The orientation was seeded with six numbers. They are replaced by the two available ones,
    // not partly overwritten, so the result may be shorter than its kind usually holds.
    target->AssignValueFrom(shortFrame.Get());
    EXPECT_EQ(target->GetDoubles(), (std::vector<double>{1, 2}));
}

TEST(ParValue, ACopyTakesKindIdsValueAndSharesTheDefault) {
    auto v = ParValueMakeValue(u"V", HevKrParKindInt, 1);
    v->SetIntAndDefault(8);
    // Copy construction keeps both ids, unlike Clone, which draws a new second one.
    HevKrParValue copy(*v);
    EXPECT_EQ(copy.GetKind(), HevKrParKindInt);
    EXPECT_EQ(copy.GetFirstId(), v->GetFirstId());
    EXPECT_EQ(copy.GetSecondId(), v->GetSecondId());
    EXPECT_EQ(copy.GetInt(), 8);
    EXPECT_EQ(copy.GetPersistMode(), 1);
    // Both values point to the same snapshot object, so altering that object would show in both.
    // StoreAsDefault avoids this by putting a new snapshot in place.
    EXPECT_EQ(copy.GetDefault().Get(), v->GetDefault().Get());
    EXPECT_EQ(copy.GetName(), v->GetName());
}

TEST(ParValue, CopyValueFromTakesOnlyModifiedOrForcedValues) {
    auto a = ParValueMakeValue(u"A", HevKrParKindInt);
    auto b = ParValueMakeValue(u"B", HevKrParKindInt);
    b->SetInt(4);
    b->ClearModified();
    // The flag of the source decides. The target is new and still modified, yet it stays at 0
    // because b was cleared.
    a->CopyValueFrom(b.Get(), false);
    EXPECT_EQ(a->GetInt(), 0);
    a->CopyValueFrom(b.Get(), true);
    EXPECT_EQ(a->GetInt(), 4);
    b->SetInt(6);
    // b became modified again through SetInt(6), so its value is taken without force.
    a->CopyValueFrom(b.Get(), false);
    EXPECT_EQ(a->GetInt(), 6);
}

TEST(ParValue, FullNameOfAParentlessValue) {
    auto name = ParValueMakeValue(u"FeatureName", HevKrParKindWString);
    name->SetWString(HevKrWString(u"Fillet 1"));
    // Both values have the same kind and no parent; only the name differs. The one named
    // FeatureName answers with its text, the other with an empty string.
    EXPECT_EQ(name->GetFullName(), HevKrWString(u"Fillet 1"));
    auto other = ParValueMakeValue(u"Other", HevKrParKindWString);
    other->SetWString(HevKrWString(u"x"));
    EXPECT_EQ(other->GetFullName().GetLength(), 0);
}

TEST(ParValue, DatumFreeAndInteractiveFlags) {
    Fixture f(HevKrParKindPoint);
    auto datum = HevKrRefPtr<HevKrBaseUnknown>::Adopt(new HevKrBaseUnknown());
    f.value->BindDatum(datum, false);
    EXPECT_EQ(f.value->GetDatum().Get(), datum.Get());
    EXPECT_FALSE(f.value->IsUnbound());
    EXPECT_TRUE(f.value->IsModified());
    EXPECT_EQ(f.parent->calls.size(), 1u);
    auto second = HevKrRefPtr<HevKrBaseUnknown>::Adopt(new HevKrBaseUnknown());
    // The second argument protects an existing binding: with true, a datum already in place is not
    // replaced.
    f.value->BindDatum(second, true);  // the first datum stays
    EXPECT_EQ(f.value->GetDatum().Get(), datum.Get());

    f.value->ClearModified();
    f.value->SetUnbound(true);
    // Being unbound does not count as a modification, whereas the free and interactive flags below
    // do. The mark is cleared between the steps so that each one is judged separately.
    EXPECT_FALSE(f.value->IsModified());
    EXPECT_EQ(f.parent->calls.size(), 2u);
    f.value->SetFree(false);
    EXPECT_TRUE(f.value->IsModified());
    f.value->ClearModified();
    f.value->SetInteractive(false);
    EXPECT_TRUE(f.value->IsModified());
}

// ---------------------------------------------------------------------------
// UI values

TEST(ParUIValue, ConstructionState) {
    auto ui = ParValueMakeUIValue(u"Radius", HevKrParKindDouble);
    // Range 0 to 1.0e6 and step 1 hold until SetMinMax is called; later tests count on these
    // numbers as the starting state.
    EXPECT_EQ(ui->GetMinimum(), 0.0);
    EXPECT_EQ(ui->GetMaximum(), 1.0e6);
    EXPECT_EQ(ui->GetStepSize(), 1.0);
    EXPECT_TRUE(ui->IsVisible());
    EXPECT_TRUE(ui->IsEnabled());
    // Text and option link name both start as the parameter's name, so a UI value can be shown
    // before anyone gives it a label.
    EXPECT_EQ(ui->GetText(), HevKrWString(u"Radius"));
    EXPECT_EQ(ui->GetOptionMarker(), 1);
    EXPECT_EQ(ui->GetOptionLinkName(), HevKrWString(u"Radius"));
    EXPECT_FALSE(ui->GetOptionLinkFlag());
    EXPECT_FALSE(ui->GetDefault());
    // Unlike the modified flag of the value, which is up from birth, the attribute change flags
    // start down.
    EXPECT_FALSE(ui->HasAttributeChanges());
    EXPECT_EQ(ui->GetPersistMode(), 0);
    EXPECT_GT(ui->GetFirstId(), 0);
}

TEST(ParUIValue, ValueChangedCarriesTheValueAndTheFlag) {
    auto ui = ParValueMakeUIValue(u"Count", HevKrParKindInt);
    ParTest::Recorder recorder(ui.Get());
    // The tag turns up in the event as its flag: 1 gives true here, and the default tag of the
    // next call gives false.
    ui->SetInt(5, 1);
    ui->SetInt(6);
    ui->SetInt(6);  // no change, no event
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[0].name, "HevKrEventParUIValue::ValueChanged");
    EXPECT_EQ(recorder.entries[0].value, ui.Get());
    EXPECT_TRUE(recorder.entries[0].flag);
    EXPECT_FALSE(recorder.entries[1].flag);
}

TEST(ParUIValue, OptionStyleConstructionPublishesOnceAndKeepsTheMarker) {
    auto ui = ParValueMakeUIValue(u"PointTolerance", HevKrParKindDouble);
    ParTest::Recorder recorder(ui.Get());
    // Value and default are set together but published as one event. The marker set afterwards
    // adds none of these events, so a listener hears once about the construction.
    ui->SetDoubleAndDefault(0.001);
    ui->SetOptionMarker(2);
    EXPECT_EQ(recorder.Count("HevKrEventParUIValue::ValueChanged"), 1);
    // Display hint and option marker are the same setting under two getters.
    EXPECT_EQ(ui->GetDisplayHint(), 2);
    ui->SetDouble(0.5);
    ui->ResetToDefault(false);
    EXPECT_EQ(ui->GetDouble(), 0.001);
    // One event from the construction, one from setting 0.5 and one from the reset to 0.001.
    EXPECT_EQ(recorder.Count("HevKrEventParUIValue::ValueChanged"), 3);
}

TEST(ParUIValue, AChangedElementPublishesTwoValueChangedEvents) {
    auto ui = ParValueMakeUIValue(u"List", HevKrParKindInts);
    ui->SetInts(std::vector<std::int32_t>{1, 2});
    // Attached after the list is filled, so that only the element change is recorded. The two
    // events match the two hook calls of a changed element.
    ParTest::Recorder recorder(ui.Get());
    ui->SetIntAt(5, 0);
    EXPECT_EQ(recorder.Count("HevKrEventParUIValue::ValueChanged"), 2);
}

TEST(ParUIValue, SetMinMaxAlwaysPublishesBothEventsOnceMore) {
    auto ui = ParValueMakeUIValue(u"R", HevKrParKindDouble);
    ParTest::Recorder recorder(ui.Get());
    // These are the values from construction, so nothing changes and no change flag is set, yet
    // one range event and one step event are sent regardless.
    ui->SetMinMax(0, 1.0e6, 1.0);
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrEventParUIValue::MinMaxChanged",
                                                          "HevKrEventParUIValue::StepSizeChanged"}));
    EXPECT_FALSE(ui->IsAttrChanged());
    recorder.Clear();
    // The minimum moves from 0 to 5 and sends its own range event first; the unconditional pair
    // follows. Listeners must therefore expect the same event twice from one call.
    ui->SetMinMax(5, 1.0e6, 1.0);
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrEventParUIValue::MinMaxChanged",
                                                          "HevKrEventParUIValue::MinMaxChanged",
                                                          "HevKrEventParUIValue::StepSizeChanged"}));
    EXPECT_TRUE(ui->IsAttrChanged());
    EXPECT_TRUE(ui->HasAttributeChanges());
    EXPECT_EQ(ui->GetMinimum(), 5.0);
    recorder.Clear();
    ui->SetMinimum(kParValueNaN);
    // Sends the event again although the same NaN is already stored, so the count reaches 2.
    ui->SetMinimum(kParValueNaN);  // a NaN always differs
    EXPECT_EQ(recorder.Count("HevKrEventParUIValue::MinMaxChanged"), 2);
}

TEST(ParUIValue, EnabledAndVisibleArePublishedAtOnceAndTellTheParent) {
    auto parent = HevKrMakeRef<ParTest::ParentSpy>();
    auto ui = ParValueMakeUIValue(u"E", HevKrParKindBool);
    parent->AddParameter(ui);
    ParTest::Recorder recorder(ui.Get());
    ui->SetEnabled(false);
    ui->SetEnabled(false);
    EXPECT_EQ(recorder.Count("HevKrEventParUIValue::EnabledChanged"), 1);
    // Lowers the flag so that the forced call can be seen raising it again, although enabled is
    // already false.
    ui->ClearEnableChange();
    ui->SetEnabled(false, true);
    EXPECT_EQ(recorder.Count("HevKrEventParUIValue::EnabledChanged"), 2);
    EXPECT_TRUE(ui->IsEnableChanged());
    ui->SetVisible(false);
    EXPECT_EQ(recorder.Count("HevKrEventParUIValue::VisibleChanged"), 1);
    // One call each for the first disable, the forced one and the hiding. The repeated disable and
    // the clearing tell the parent nothing.
    EXPECT_EQ(parent->calls.size(), 3u);
    EXPECT_FALSE(ui->IsVisible());
}

TEST(ParUIValue, PendingAttributeChangesWaitForPublication) {
    auto ui = ParValueMakeUIValue(u"A", HevKrParKindInt);
    ParTest::Recorder recorder(ui.Get());
    ui->SetVariant(2);
    // HasAttributeChanges does not cover the variant, and clearing the attribute changes does not
    // cost its event: exactly one variant event is on record in the end.
    EXPECT_FALSE(ui->HasAttributeChanges());
    ui->ClearAttributeChanges();
    ui->PublishAttributeChanges();
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrParUIChangeVariant"}));

    recorder.Clear();
    // Works on two levels: StepSizeChanged goes out at once, and a pending attribute change stays
    // behind for the later publication.
    ui->SetStepSize(0.5);
    ui->PublishDynamicAttributeChanges();  // not dynamic: nothing, the change stays
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrEventParUIValue::StepSizeChanged"}));
    ui->SetEnabled(false);
    ui->SetVisible(false);
    // Drops the events that the two setters sent at once, so the list below holds only what the
    // publication itself sends.
    recorder.Clear();
    ui->PublishAttributeChanges();
    // One event per group, in the order enable, visible, attributes. The last stems from the step
    // size set further up, which the dynamic publication had left pending.
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrParUIChangeEnable", "HevKrParUIChangeVisible",
                                                          "HevKrParUIChangeAttr"}));
    EXPECT_FALSE(ui->HasAttributeChanges());

    recorder.Clear();
    // Must come before the next attribute change: once the value is dynamic, the change of the
    // maximum goes out through the dynamic publication, which did nothing before, and is no longer
    // pending after it.
    ui->SetDynamic(true);
    EXPECT_TRUE(ui->HasDynamicAttributes());
    ui->SetMaximum(10.0);
    EXPECT_TRUE(ui->HasDynamicAttributeChanges());
    ui->PublishDynamicAttributeChanges();
    EXPECT_EQ(recorder.Count("HevKrParUIChangeDynAttr"), 1);
    EXPECT_FALSE(ui->HasPendingAttrChange());
}

TEST(ParUIValue, TextAndLabel) {
    auto ui = ParValueMakeUIValue(u"Name", HevKrParKindDouble);
    const HevKrWString radius(u"Radius");
    ui->SetText(&radius);
    EXPECT_TRUE(ui->HasLabel());
    // Null removes the label but leaves the text, so HasLabel and an existing text are independent
    // of each other.
    ui->SetText(nullptr);
    EXPECT_FALSE(ui->HasLabel());
    EXPECT_EQ(ui->GetText(), radius);
    // Puts the parameter's name back in place of the text set before.
    ui->UseNameAsText(true);
    EXPECT_EQ(ui->GetText(), HevKrWString(u"Name"));
    ui->SetOptionLinkName(HevKrWString(u"PointTolerance"));
    ui->SetOptionLinkFlag(true);
    EXPECT_EQ(ui->GetOptionLinkName(), HevKrWString(u"PointTolerance"));
    EXPECT_TRUE(ui->GetOptionLinkFlag());
}

TEST(ParUIValue, ClonesAreUnlinkedUIValuesWithFreshSecondIds) {
    auto ui = ParValueMakeUIValue(u"C", HevKrParKindDouble);
    ui->SetDouble(2.0);
    ui->SetMinMax(1, 5, 0.5);
    ui->SetOptionMarker(2);
    HevKrRefPtr<HevKrParBase> out;
    // The link flag is passed on purpose: a UI value ignores it, and the clone has no source,
    // whereas a plain value cloned this way does.
    ui->Clone(out, HevKrParCloneLinked);
    HevKrRefPtr<HevKrParUIValue> clone(out);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetSource(), nullptr);
    EXPECT_EQ(clone->GetFirstId(), ui->GetFirstId());
    EXPECT_NE(clone->GetSecondId(), ui->GetSecondId());
    EXPECT_EQ(clone->GetDouble(), 2.0);
    EXPECT_EQ(clone->GetMaximum(), 5.0);
    EXPECT_EQ(clone->GetOptionMarker(), 2);

    // A plain value cloned as UI becomes a UI value with its ids.
    auto plain = ParValueMakeValue(u"P", HevKrParKindInt);
    plain->SetInt(3);
    // The second argument asks for a UI value as the result. Being CreateClone, it keeps both ids
    // even across the change of type.
    plain->CreateClone(out, true);
    HevKrRefPtr<HevKrParUIValue> asUI(out);
    // The pointer is null if the result is not a UI value, so this is the check of the type
    // itself.
    ASSERT_TRUE(asUI);
    EXPECT_EQ(asUI->GetInt(), 3);
    EXPECT_TRUE(asUI->HasSameId(plain.Get()));
}

TEST(ParUIValue, AssignFromAPlainValueKeepsTheUIAttributes) {
    auto ui = ParValueMakeUIValue(u"U", HevKrParKindDouble);
    ui->SetMinMax(1, 2, 0.1);
    const HevKrWString text(u"Shown");
    ui->SetText(&text);
    auto plain = ParValueMakeValue(u"U", HevKrParKindDouble);
    plain->SetDouble(1.5);
    // A plain source has no range and no text to give, so only the value arrives and the
    // attributes set above remain.
    ui->AssignFrom(plain.Get());
    EXPECT_EQ(ui->GetDouble(), 1.5);
    EXPECT_EQ(ui->GetMaximum(), 2.0);
    EXPECT_EQ(ui->GetText(), text);

    auto other = ParValueMakeUIValue(u"U", HevKrParKindDouble);
    other->SetVisible(false);
    // A UI source brings its attributes too. Its range was never set, so its initial maximum 1.0e6
    // replaces the 2 kept so far, and its visibility arrives together with the change flag.
    ui->AssignFrom(other.Get());
    EXPECT_FALSE(ui->IsVisible());
    EXPECT_TRUE(ui->IsVisibilityChanged());
    EXPECT_EQ(ui->GetMaximum(), 1.0e6);
}

namespace {

// The category a kind gives a parameter when it is made.
int ExpectedCategory(int kind) {
    // Restates the folding independently of HevKrParCategoryOfKind, so the test below does not
    // compare that function with itself. Kind 16 gives 20 here, 17 falls through to 19, and 18
    // reaches the end and gives itself.
    if ((kind >= 7 && kind <= 16) || kind == 21 || kind == 22) {
        return 20;
    }
    if (kind == 17) {
        return 19;
    }
    if (kind == 41) {
        return 40;
    }
    if (kind == 42) {
        return 23;
    }
    return kind;
}

}  // namespace

// Walks the kinds 0 to 42 and checks after each change, clone and copy that four integer settings
// are kept apart and come through unaltered.
TEST(ParValue, KindCategoryPersistModeAndGeometryTypeKeepTheirValuesThroughCopies) {
    // The extremes of int and negative numbers are included because the mode must be stored as
    // given, without narrowing or clamping.
    const int persistModes[] = {0, 1, 2, -1, 7, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const int geometryTypes[] = {0, 1, 5, -3};
    int member = 0;
    for (int kind = 0; kind <= 42; ++kind) {
        // The divisors are the lengths of the two arrays and must follow them. As 7 and 4 share no
        // factor, 28 different pairs come up before one repeats. Kind 9, for example, takes
        // persist mode 2 and geometry type 1.
        const int persistMode = persistModes[member % 7];
        const int geometryType = geometryTypes[member % 4];
        ++member;
        // Adds the current combination to the failures of this round; without it they could not be
        // told apart.
        SCOPED_TRACE(testing::Message() << "kind " << kind << ", persist mode " << persistMode << ", geometry type "
                                        << geometryType);
        auto value = HevKrMakeRef<HevKrParValue>(HevKrWString(u"V"), kind, persistMode, true, 2, true, geometryType);
        EXPECT_EQ(value->GetKind(), kind);
        EXPECT_EQ(value->GetCategory(), ExpectedCategory(kind));
        EXPECT_EQ(value->GetPersistMode(), persistMode);
        EXPECT_EQ(value->GetGeometryType(), geometryType);
        EXPECT_EQ(value->GetMagnitude(), 2);

        // Another kind keeps the category; a category set apart stays set.
        const int otherKind = (kind + 13) % 43;
        value->SetKind(otherKind);
        EXPECT_EQ(value->GetKind(), otherKind);
        // SetKind leaves the category as it was; a caller who wants it to follow must call
        // RefreshCategory.
        EXPECT_EQ(value->GetCategory(), ExpectedCategory(kind));
        value->RefreshCategory();
        EXPECT_EQ(value->GetCategory(), ExpectedCategory(otherKind));
        // Lies between 100 and 142, outside the categories these kinds produce. A clone or copy
        // that worked out its category from the kind again would be caught.
        const int category = 100 + kind;
        value->SetCategory(category);
        EXPECT_EQ(value->GetCategory(), category);
        value->SetPersistMode(persistMode);

        HevKrRefPtr<HevKrParBase> clone;
        value->CreateClone(clone, false);
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->GetKind(), otherKind);
        EXPECT_EQ(clone->GetCategory(), category);
        EXPECT_EQ(clone->GetPersistMode(), persistMode);
        // CreateClone hands back the base type, so the cast is needed to reach the geometry type.
        // The result was checked for null just before.
        EXPECT_EQ(static_cast<HevKrParValue*>(clone.Get())->GetGeometryType(), geometryType);

        // Checks the copy constructor separately from CreateClone, since a field dropped in one
        // need not be missing in the other.
        const HevKrParValue copy(*value);
        EXPECT_EQ(copy.GetCategory(), category);
        EXPECT_EQ(copy.GetPersistMode(), persistMode);
        EXPECT_EQ(copy.GetGeometryType(), geometryType);

    }
}
