#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "framework/HevKrParValue.h"
#include "model/parameters/HevKrKeyedArray.h"

namespace {

using NameArray = HevKrKeyedArray<HevKrWString>;
using IdArray = HevKrKeyedArray<int>;

HevKrRefPtr<HevKrParValue> MakePar(const std::u16string& name) {
    return HevKrMakeRef<HevKrParValue>(HevKrWString(name.data(), static_cast<int>(name.size())),
                                       static_cast<int>(HevKrParKindInt));
}

std::u16string NameOf(const HevKrRefPtr<HevKrParBase>& p) { return p->GetName().ToStdWString(); }

// The names a full cursor walk visits, in order.
std::vector<std::u16string> Walk(NameArray& array) {
    std::vector<std::u16string> names;
    for (auto p = array.First(); p; p = array.Next()) {
        names.push_back(NameOf(p));
    }
    return names;
}

HevKrWString MissingText() {
    HevKrWString text;
    HevKrWString taker(std::move(text));
    return text;
}

TEST(KeyedArray, WalkVisitsNamesInCodeUnitOrder) {
    // Each row is inserted in the given order; the walk must match an
    // independent sort of the same texts by unsigned 16-bit code units.
    const std::vector<std::vector<std::u16string>> cases = {
        {u"b", u"a", u"c"},
        {u"a", u"Z"},
        {u"ab", u"a", u"abc", u"b", u""},
        {u"\u00e9", u"z", u"\uffff", u"\u0100", u"A"},
        {u"x1", u"x10", u"x2", u"X", u"_"},
    };
    for (const auto& names : cases) {
        NameArray array(10, ParameterNameKey);
        std::vector<HevKrRefPtr<HevKrParValue>> held;
        for (const auto& n : names) {
            held.push_back(MakePar(n));
            EXPECT_TRUE(array.Insert(held.back().Get()));
        }
        std::vector<std::u16string> expected = names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Walk(array), expected);
        EXPECT_EQ(array.GetCount(), static_cast<int>(names.size()));
    }
}

TEST(KeyedArray, RandomInsertionOrdersGiveTheSortedWalk) {
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> length(0, 4);
    std::uniform_int_distribution<int> unit(0, 5);
    const char16_t alphabet[] = {u'A', u'Z', u'a', u'b', u'\u00fc', u'\u4e00'};
    for (int round = 0; round < 30; ++round) {
        NameArray array(3, ParameterNameKey);
        std::vector<std::u16string> distinct;
        std::vector<HevKrRefPtr<HevKrParValue>> held;
        for (int i = 0; i < 25; ++i) {
            std::u16string name;
            for (int k = length(random); k > 0; --k) {
                name.push_back(alphabet[unit(random)]);
            }
            const bool fresh = std::find(distinct.begin(), distinct.end(), name) == distinct.end();
            held.push_back(MakePar(name));
            EXPECT_EQ(array.Insert(held.back().Get()), fresh);
            if (fresh) {
                distinct.push_back(name);
            }
        }
        std::sort(distinct.begin(), distinct.end());
        EXPECT_EQ(Walk(array), distinct);
    }
}

TEST(KeyedArray, SecondInsertionOfANameFailsAndKeepsTheFirst) {
    NameArray array(10, ParameterNameKey);
    auto b = MakePar(u"b");
    auto a = MakePar(u"a");
    auto c = MakePar(u"c");
    auto otherA = MakePar(u"a");
    ASSERT_TRUE(array.Insert(b.Get()));
    ASSERT_TRUE(array.Insert(a.Get()));
    ASSERT_TRUE(array.Insert(c.Get()));
    const int refs = otherA->GetRefCount();
    EXPECT_FALSE(array.Insert(otherA.Get()));
    EXPECT_FALSE(array.Insert(a.Get()));
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(otherA->GetRefCount(), refs);
    EXPECT_EQ(array.Find(HevKrWString(u"a")).Get(), a.Get());
    EXPECT_EQ(Walk(array), (std::vector<std::u16string>{u"a", u"b", u"c"}));
}

TEST(KeyedArray, FullArrayGrowsByItsCreationCapacity) {
    NameArray array(10, ParameterNameKey);
    EXPECT_EQ(array.GetCapacity(), 10);
    EXPECT_EQ(array.GetGrowthStep(), 10);
    std::vector<HevKrRefPtr<HevKrParValue>> held;
    std::vector<std::u16string> names;
    for (int i = 0; i < 21; ++i) {
        // Inserted in descending order so that every insertion shifts.
        std::u16string name = u"p";
        name.push_back(static_cast<char16_t>(u'z' - i));
        names.push_back(name);
        held.push_back(MakePar(name));
        ASSERT_TRUE(array.Insert(held.back().Get()));
        const int expected = i < 10 ? 10 : (i < 20 ? 20 : 30);
        EXPECT_EQ(array.GetCapacity(), expected) << "after insertion " << i + 1;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Walk(array), names);
    for (const auto& p : held) {
        EXPECT_EQ(array.Find(p->GetName()).Get(), p.Get());
    }
}

TEST(KeyedArray, ZeroCapacityGrowsOneEntryAtATime) {
    for (int capacity : {0, -5}) {
        NameArray array(capacity, ParameterNameKey);
        EXPECT_EQ(array.GetCapacity(), 0);
        auto a = MakePar(u"a");
        auto b = MakePar(u"b");
        EXPECT_TRUE(array.Insert(b.Get()));
        EXPECT_EQ(array.GetCapacity(), 1);
        EXPECT_TRUE(array.Insert(a.Get()));
        EXPECT_EQ(array.GetCapacity(), 2);
        EXPECT_EQ(Walk(array), (std::vector<std::u16string>{u"a", u"b"}));
    }
}

TEST(KeyedArray, CursorWalkOnEmptyClearedAndExhaustedCollections) {
    NameArray array(10, ParameterNameKey);
    EXPECT_FALSE(array.First());
    EXPECT_FALSE(array.Next());
    EXPECT_EQ(array.GetCursor(), 0);

    auto a = MakePar(u"a");
    auto b = MakePar(u"b");
    array.Insert(b.Get());
    array.Insert(a.Get());
    // Without First the cursor stands at entry 0, so Next gives entry 1.
    EXPECT_EQ(array.Next().Get(), b.Get());
    EXPECT_EQ(array.First().Get(), a.Get());
    EXPECT_EQ(array.Next().Get(), b.Get());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(array.Next());
        EXPECT_EQ(array.GetCursor(), 2);
    }

    array.Clear();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetCursor(), 0);
    EXPECT_EQ(array.GetCapacity(), 10);
    EXPECT_FALSE(array.First());
    EXPECT_FALSE(array.Next());
    EXPECT_FALSE(array.Find(HevKrWString(u"a")));
}

TEST(KeyedArray, FindAnswersOnlyExactlyEqualNames) {
    NameArray array(10, ParameterNameKey);
    std::vector<HevKrRefPtr<HevKrParValue>> held;
    const std::u16string withZero(u"x\0y", 3);
    for (const std::u16string& n : {std::u16string(u"Width"), std::u16string(u"ab"), std::u16string(u""), withZero}) {
        held.push_back(MakePar(n));
        ASSERT_TRUE(array.Insert(held.back().Get()));
    }
    struct Case {
        std::u16string name;
        bool found;
    };
    const std::vector<Case> cases = {
        {u"Width", true},  {u"width", false}, {u"WIDTH", false},  {u"Widt", false}, {u"Widths", false},
        {u"ab", true},     {u"a", false},     {u"", true},        {withZero, true}, {std::u16string(u"x\0z", 3), false},
        {u"x", false},     {u"nothing", false},
    };
    for (const auto& c : cases) {
        auto found = array.Find(HevKrWString(c.name.data(), static_cast<int>(c.name.size())));
        EXPECT_EQ(static_cast<bool>(found), c.found);
        if (found) {
            EXPECT_EQ(NameOf(found), c.name);
        }
    }
    // The missing text is no name of any entry, not even the empty one.
    EXPECT_FALSE(array.Find(MissingText()));
    // Find by the key of another element.
    auto probe = MakePar(u"ab");
    EXPECT_EQ(array.Find(probe.Get()).Get(), held[1].Get());
    EXPECT_FALSE(array.Find(static_cast<const HevKrParBase*>(nullptr)));
}

TEST(KeyedArray, KeyOrderPutsTheMissingTextAndPrefixesFirst) {
    const HevKrWString missing = MissingText();
    const HevKrWString empty(u"");
    EXPECT_EQ(HevKrCompareKeys(missing, missing), 0);
    EXPECT_LT(HevKrCompareKeys(missing, empty), 0);
    EXPECT_GT(HevKrCompareKeys(empty, missing), 0);
    EXPECT_LT(HevKrCompareKeys(empty, HevKrWString(u"a")), 0);
    EXPECT_LT(HevKrCompareKeys(HevKrWString(u"a"), HevKrWString(u"ab")), 0);
    EXPECT_LT(HevKrCompareKeys(HevKrWString(u"Z"), HevKrWString(u"a")), 0);
    // Code units above 0x7FFF count as large unsigned values.
    EXPECT_LT(HevKrCompareKeys(HevKrWString(u"a"), HevKrWString(u"\u8000")), 0);
    EXPECT_TRUE(ParameterNameKey(nullptr).GetData() == nullptr);
    EXPECT_EQ(ParameterIdKey(nullptr), 0);
}

TEST(KeyedArray, HoldsOneCountedReferencePerElement) {
    auto a = MakePar(u"a");
    auto b = MakePar(u"b");
    const int before = a->GetRefCount();
    {
        NameArray array(2, ParameterNameKey);
        array.Insert(a.Get());
        array.Insert(b.Get());
        EXPECT_EQ(a->GetRefCount(), before + 1);
        {
            auto found = array.Find(HevKrWString(u"a"));
            EXPECT_EQ(a->GetRefCount(), before + 2);
        }
        EXPECT_EQ(a->GetRefCount(), before + 1);
        array.Clear();
        EXPECT_EQ(a->GetRefCount(), before);
        array.Insert(a.Get());
        EXPECT_EQ(a->GetRefCount(), before + 1);
    }
    // Destruction released the element again.
    EXPECT_EQ(a->GetRefCount(), before);
    EXPECT_EQ(b->GetRefCount(), before);
}

TEST(KeyedArray, ElementOutlivesItsOtherHolders) {
    NameArray array(10, ParameterNameKey);
    {
        auto a = MakePar(u"only");
        array.Insert(a.Get());
    }
    auto found = array.Find(HevKrWString(u"only"));
    ASSERT_TRUE(found);
    EXPECT_EQ(NameOf(found), u"only");
}

TEST(KeyedArray, KeysAreCopiesTakenAtInsertion) {
    NameArray array(10, ParameterNameKey);
    auto a = MakePar(u"a");
    auto m = MakePar(u"m");
    array.Insert(a.Get());
    array.Insert(m.Get());
    a->SetName(HevKrWString(u"z"));
    // Still found and walked under the old key.
    EXPECT_EQ(array.Find(HevKrWString(u"a")).Get(), a.Get());
    EXPECT_FALSE(array.Find(HevKrWString(u"z")));
    EXPECT_EQ(array.First().Get(), a.Get());
    EXPECT_EQ(HevKrCompareKeys(array.GetEntry(0)->key, HevKrWString(u"a")), 0);
}

TEST(KeyedArray, AssignCopiesEntriesAndKeyFunctionButKeepsTheGrowthStep) {
    NameArray source(10, ParameterNameKey);
    std::vector<HevKrRefPtr<HevKrParValue>> held;
    for (const char16_t* n : {u"c", u"a", u"b", u"e", u"d"}) {
        held.push_back(MakePar(n));
        source.Insert(held.back().Get());
    }
    const int refs = held[0]->GetRefCount();

    NameArray target(2, nullptr);
    auto stale = MakePar(u"stale");
    target.Create(2, ParameterNameKey);
    target.Insert(stale.Get());
    const int staleRefs = stale->GetRefCount();
    target.Assign(source);
    EXPECT_EQ(stale->GetRefCount(), staleRefs - 1);
    EXPECT_EQ(target.GetCount(), 5);
    EXPECT_EQ(target.GetCapacity(), 5);
    EXPECT_EQ(target.GetGrowthStep(), 2);
    EXPECT_EQ(target.GetKeyFunction(), source.GetKeyFunction());
    EXPECT_EQ(Walk(target), Walk(source));
    EXPECT_EQ(held[0]->GetRefCount(), refs + 1);
    // The copy takes further insertions on its own.
    auto f = MakePar(u"f");
    EXPECT_TRUE(target.Insert(f.Get()));
    EXPECT_EQ(target.GetCapacity(), 7);
    EXPECT_EQ(source.GetCount(), 5);

    // A larger collection keeps its capacity.
    NameArray large(50, ParameterNameKey);
    large.Assign(source);
    EXPECT_EQ(large.GetCapacity(), 50);

    // Self-assignment changes nothing.
    const auto before = Walk(source);
    source.Assign(source);
    EXPECT_EQ(Walk(source), before);
    EXPECT_EQ(held[0]->GetRefCount(), refs + 2);

    NameArray copy(source);
    EXPECT_EQ(Walk(copy), before);
    EXPECT_EQ(copy.GetGrowthStep(), 10);
}

TEST(KeyedArray, IdKeysKeepAscendingOrderAndBisectionAgreesWithScan) {
    for (int n : {0, 1, 4, 5, 9, 17}) {
        IdArray array(10, ParameterIdKey);
        std::vector<HevKrRefPtr<HevKrParValue>> held;
        for (int i = 0; i < n; ++i) {
            held.push_back(MakePar(u"p"));
        }
        std::mt19937 random(99 + n);
        std::vector<HevKrRefPtr<HevKrParValue>> shuffled = held;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        for (const auto& p : shuffled) {
            ASSERT_TRUE(array.Insert(p.Get()));
        }
        // Ascending first ids in walk order.
        int previous = -1;
        int visited = 0;
        for (auto p = array.First(); p; p = array.Next()) {
            EXPECT_GT(p->GetFirstId(), previous);
            previous = p->GetFirstId();
            ++visited;
        }
        EXPECT_EQ(visited, n);
        // Every id from below the smallest to beyond the largest: found
        // exactly when some held element has it (checked by plain search).
        const int low = n > 0 ? held.front()->GetFirstId() - 2 : 0;
        const int high = n > 0 ? held.back()->GetFirstId() + 2 : 3;
        for (int id = low; id <= high; ++id) {
            const HevKrParValue* expected = nullptr;
            for (const auto& p : held) {
                if (p->GetFirstId() == id) {
                    expected = p.Get();
                }
            }
            EXPECT_EQ(array.Find(id).Get(), expected) << "id " << id << " of " << n;
        }
        if (n > 0) {
            EXPECT_FALSE(array.Insert(held[0].Get()));
        }
    }
}

TEST(KeyedArray, RemoveShiftsLaterEntriesDown) {
    NameArray array(10, ParameterNameKey);
    std::vector<HevKrRefPtr<HevKrParValue>> held;
    for (const char16_t* n : {u"a", u"b", u"c", u"d", u"e"}) {
        held.push_back(MakePar(n));
        array.Insert(held.back().Get());
    }
    const int refs = held[1]->GetRefCount();
    EXPECT_EQ(array.Remove(HevKrWString(u"b")), 1);
    EXPECT_EQ(held[1]->GetRefCount(), refs - 1);
    EXPECT_EQ(Walk(array), (std::vector<std::u16string>{u"a", u"c", u"d", u"e"}));
    EXPECT_EQ(array.Remove(HevKrWString(u"b")), -1);
    EXPECT_EQ(array.Remove(HevKrWString(u"")), -1);
    EXPECT_EQ(array.Remove(MissingText()), -1);
    EXPECT_EQ(array.GetCount(), 4);

    // Range: from "c" up to, not including, "e".
    EXPECT_EQ(array.RemoveRange(HevKrWString(u"c"), HevKrWString(u"e")), 2);
    EXPECT_EQ(Walk(array), (std::vector<std::u16string>{u"a", u"e"}));
    // Absent keys and reversed or empty ranges remove nothing.
    EXPECT_EQ(array.RemoveRange(HevKrWString(u"a"), HevKrWString(u"q")), 0);
    EXPECT_EQ(array.RemoveRange(HevKrWString(u"q"), HevKrWString(u"e")), 0);
    EXPECT_EQ(array.RemoveRange(HevKrWString(u"e"), HevKrWString(u"a")), 0);
    EXPECT_EQ(array.RemoveRange(HevKrWString(u"a"), HevKrWString(u"a")), 0);
    EXPECT_EQ(Walk(array), (std::vector<std::u16string>{u"a", u"e"}));
    // A removed name can be inserted again.
    EXPECT_TRUE(array.Insert(held[1].Get()));
    EXPECT_EQ(Walk(array), (std::vector<std::u16string>{u"a", u"b", u"e"}));
}

TEST(KeyedArray, RemovalDuringAWalkKeepsTheCursorInRange) {
    NameArray array(10, ParameterNameKey);
    auto a = MakePar(u"a");
    auto b = MakePar(u"b");
    array.Insert(a.Get());
    array.Insert(b.Get());
    array.First();
    array.Next();
    array.Next();
    EXPECT_EQ(array.GetCursor(), 2);
    array.Remove(HevKrWString(u"b"));
    EXPECT_LE(array.GetCursor(), array.GetCount());
    EXPECT_FALSE(array.Next());
}

TEST(KeyedArray, BadInputIsRefusedWithoutChange) {
    NameArray array(10, ParameterNameKey);
    EXPECT_FALSE(array.Insert(nullptr));
    EXPECT_EQ(array.GetCount(), 0);

    // Without a key function nothing can be inserted or found by element.
    NameArray keyless(10, nullptr);
    auto a = MakePar(u"a");
    const int refs = a->GetRefCount();
    EXPECT_FALSE(keyless.Insert(a.Get()));
    EXPECT_EQ(a->GetRefCount(), refs);
    EXPECT_FALSE(keyless.Find(a.Get()));
    EXPECT_FALSE(keyless.Find(HevKrWString(u"a")));
    EXPECT_EQ(keyless.GetCount(), 0);

    // Reserve only ever grows.
    EXPECT_TRUE(array.Reserve(-3));
    EXPECT_TRUE(array.Reserve(4));
    EXPECT_EQ(array.GetCapacity(), 10);
    EXPECT_TRUE(array.Reserve(25));
    EXPECT_GE(array.GetCapacity(), 25);

    EXPECT_EQ(array.GetEntry(0), nullptr);
    EXPECT_EQ(array.GetEntry(-1), nullptr);
}

}  // namespace
