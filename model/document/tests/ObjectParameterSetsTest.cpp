#include "model/document/HevKrObjectParameterSets.h"

#include "framework/HevKrParValue.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/parameters/HevKrParArray.h"

#include <gtest/gtest.h>

namespace {

HevKrRefPtr<HevKrParList> ListWith(double distance) {
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"Feature"));
    auto value = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Distance"), HevKrParKindDouble);
    value->SetDouble(distance);
    list->AddParameter(value);
    return list;
}

// A copy of the list (the same parameters, as sets and operator lists are
// copies of one list) with another distance.
HevKrRefPtr<HevKrParList> Variant(const HevKrRefPtr<HevKrParList>& list, double distance) {
    HevKrRefPtr<HevKrParBase> copy;
    list->Clone(copy, 0);
    HevKrRefPtr<HevKrParList> variant(static_cast<HevKrParList*>(copy.Get()));
    variant->SetDouble(HevKrWString(u"Distance"), distance);
    return variant;
}

class PlainOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(PlainOperator, HevKrBuildOperator)
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override { out.Reset(); }
    int Execute(int) override { return 3; }
    bool HasRequiredInputs() override { return true; }
};

class DatumOperator : public PlainOperator {
    HEVKR_DECLARE_CLASS(DatumOperator, PlainOperator)
    bool IsDatum() const override { return true; }
};

std::vector<int> Serials(const HevKrObjectParameterSets& sets, std::size_t position) {
    return sets.GetSets()[position].serials;
}

TEST(ObjectParameterSets, AddSetRefusesNumbersAlreadyHeld) {
    HevKrObjectParameterSets sets;
    EXPECT_EQ(sets.GetCurrent(), sets.GetEnd());
    EXPECT_TRUE(sets.AddSet(std::vector<int>{5, 6}, ListWith(1)));
    EXPECT_FALSE(sets.AddSet(std::vector<int>{7, 6}, ListWith(2)));
    EXPECT_EQ(sets.GetSets().size(), 1u);
    EXPECT_FALSE(sets.HasSerial(7));
    EXPECT_TRUE(sets.HasEitherSerial(1, 5));
    // The stored list is a copy.
    auto list = ListWith(3);
    EXPECT_TRUE(sets.AddSet(8, list));
    list->SetDouble(HevKrWString(u"Distance"), 4);
    EXPECT_DOUBLE_EQ(sets.GetSets()[1].list->GetDouble(HevKrWString(u"Distance")), 3);
    EXPECT_TRUE(sets.AddSet(9, nullptr));
    EXPECT_FALSE(sets.GetSets()[2].list);
}

TEST(ObjectParameterSets, AddDefaultSetOnlyFirst) {
    HevKrObjectParameterSets sets;
    EXPECT_TRUE(sets.AddDefaultSet(ListWith(1)));
    EXPECT_EQ(Serials(sets, 0), (std::vector<int>{-1}));
    EXPECT_FALSE(sets.AddDefaultSet(ListWith(2)));
    EXPECT_TRUE(sets.ReplaceFirstSerials({-1, 3}));
    EXPECT_EQ(Serials(sets, 0), (std::vector<int>{-1, 3}));
    EXPECT_TRUE(sets.ReplaceFirstList(ListWith(9)));
    EXPECT_DOUBLE_EQ(sets.GetSets()[0].list->GetDouble(HevKrWString(u"Distance")), 9);
    HevKrObjectParameterSets empty;
    EXPECT_FALSE(empty.ReplaceFirstSerials({1}));
    EXPECT_FALSE(empty.ReplaceFirstList(ListWith(1)));
    EXPECT_FALSE(empty.CopyInputsToFirstSet(ListWith(1)));
}

TEST(ObjectParameterSets, RecordSerialChangeReplacesOnlyWhenBothFlagsSay) {
    struct Case {
        bool storedReplace;
        bool replace;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {false, false, {1, 2}},
        {false, true, {1, 2}},
        {true, false, {1, 2}},
        {true, true, {2}},
    };
    for (const Case& test : cases) {
        HevKrObjectParameterSets sets;
        ASSERT_TRUE(sets.AddSet(1, ListWith(0)));
        sets.SetReplace(test.storedReplace);
        EXPECT_FALSE(sets.RecordSerialChange(1, 2, test.replace));
        EXPECT_EQ(Serials(sets, 0), test.expected);
        EXPECT_EQ(sets.GetReplace(), test.replace);
    }
    // A number already held changes nothing but the flag.
    HevKrObjectParameterSets sets;
    ASSERT_TRUE(sets.AddSet(1, ListWith(0)));
    ASSERT_TRUE(sets.AddSet(2, ListWith(0)));
    sets.SetReplace(true);
    sets.RecordSerialChange(1, 2, false);
    EXPECT_EQ(Serials(sets, 0), (std::vector<int>{1}));
    EXPECT_EQ(Serials(sets, 1), (std::vector<int>{2}));
    EXPECT_FALSE(sets.GetReplace());
}

TEST(ObjectParameterSets, SelectingAnObjectCopiesItsSetIntoTheOperator) {
    const HevKrRefPtr<HevKrParList> base = ListWith(0);
    HevKrObjectParameterSets sets;
    ASSERT_TRUE(sets.AddDefaultSet(Variant(base, 1)));
    ASSERT_TRUE(sets.AddSet(std::vector<int>{10, 11}, Variant(base, 2)));
    ASSERT_TRUE(sets.AddSet(12, Variant(base, 3)));
    auto op = HevKrMakeRef<PlainOperator>();
    op->SetParameterList(base);

    EXPECT_FALSE(sets.SelectSetOfSerial(12, 99, op));
    EXPECT_FALSE(sets.SelectSetOfSerial(12, 10, nullptr));
    sets.SetReplace(true);
    EXPECT_TRUE(sets.SelectSetOfSerial(12, 10, op));
    EXPECT_FALSE(sets.GetReplace());
    EXPECT_EQ(sets.GetCurrent(), 1u);
    EXPECT_DOUBLE_EQ(op->GetParameterList()->GetDouble(HevKrWString(u"Distance")), 2);
    // Same set: nothing to copy.
    op->GetParameterList()->SetDouble(HevKrWString(u"Distance"), 7);
    EXPECT_TRUE(sets.SelectSetOfSerial(11, 10, op));
    EXPECT_DOUBLE_EQ(op->GetParameterList()->GetDouble(HevKrWString(u"Distance")), 7);

    // The default set, only for a number of the current set.
    EXPECT_FALSE(sets.SelectDefaultSet(12, op));
    EXPECT_TRUE(sets.SelectDefaultSet(11, op));
    EXPECT_EQ(sets.GetCurrent(), 0u);
    EXPECT_DOUBLE_EQ(op->GetParameterList()->GetDouble(HevKrWString(u"Distance")), 1);
    // Adding after moving back drops the later sets.
    ASSERT_TRUE(sets.AddSet(20, ListWith(4)));
    ASSERT_EQ(sets.GetSets().size(), 2u);
    EXPECT_FALSE(sets.HasSerial(12));
    EXPECT_TRUE(sets.HasSerial(20));
}

// A datum feature keeps per object only the values marked for it, and the
// matching options of each matching element stay as the user left them on
// the object being left.
TEST(ObjectParameterSets, DatumOperatorKeepsMarkedValuesAndMatchingOptions) {
    auto base = HevKrMakeRef<HevKrParList>(HevKrWString(u"Datum"));
    {
        auto list = base;
        list->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Distance"), HevKrParKindDouble, 4));
        list->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Other"), HevKrParKindDouble, 0));
        auto prototype = HevKrMakeRef<HevKrParList>(HevKrWString(u"Matching"));
        prototype->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"MatchContinuity"), HevKrParKindInt));
        prototype->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"MatchWidth"), HevKrParKindInt));
        auto array = HevKrMakeRef<HevKrParArray>(HevKrWString(u"MatchingParArray"),
                                                 HevKrRefPtr<HevKrParBase>(prototype), true, 0);
        array->SetPersistMode(4);
        list->AddParameter(array);
        array->AddElement(-1, -1, false);
        array->AddElement(-1, -1, false);
    }
    auto makeList = [&base](double distance, double other, int continuity, int width) {
        HevKrRefPtr<HevKrParBase> copy;
        base->Clone(copy, 0);
        HevKrRefPtr<HevKrParList> list(static_cast<HevKrParList*>(copy.Get()));
        list->SetDouble(HevKrWString(u"Distance"), distance);
        list->SetDouble(HevKrWString(u"Other"), other);
        HevKrRefPtr<HevKrParBase> found;
        list->FindParameter(HevKrWString(u"MatchingParArray"), found, -1);
        auto* array = static_cast<HevKrParArray*>(found.Get());
        for (int k = 0; k < 2; ++k) {
            HevKrRefPtr<HevKrParList> element;
            EXPECT_TRUE(array->GetElement(k, element));
            element->SetInt(HevKrWString(u"MatchContinuity"), continuity + k);
            element->SetInt(HevKrWString(u"MatchWidth"), width + k);
        }
        return list;
    };
    auto elementInt = [](const HevKrParList* list, int k, const char16_t* name) {
        HevKrRefPtr<HevKrParBase> found;
        list->FindParameter(HevKrWString(u"MatchingParArray"), found, -1);
        HevKrRefPtr<HevKrParList> element;
        static_cast<HevKrParArray*>(found.Get())->GetElement(k, element);
        return element->GetInt(HevKrWString(name));
    };

    HevKrObjectParameterSets sets;
    ASSERT_TRUE(sets.AddSet(1, makeList(1.0, 1.0, 2, 50)));
    ASSERT_TRUE(sets.AddSet(2, makeList(2.0, 2.0, 0, 70)));
    auto op = HevKrMakeRef<DatumOperator>();
    op->SetParameterList(makeList(1.0, 1.0, 2, 50));

    ASSERT_TRUE(sets.SelectSetOfSerial(1, 2, op));
    const HevKrParList* list = op->GetParameterList();
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"Distance")), 2.0);  // kept per object
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"Other")), 1.0);     // not marked: unchanged
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(elementInt(list, k, u"MatchWidth"), 70 + k);       // the new object's value
        EXPECT_EQ(elementInt(list, k, u"MatchContinuity"), 2 + k);   // kept from the object left
        // The new object's set remembers what it shows now.
        EXPECT_EQ(elementInt(sets.GetSets()[1].list.Get(), k, u"MatchContinuity"), 2 + k);
    }
}

}  // namespace
