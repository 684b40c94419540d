/*
 * Checks an index that finds parameters by name and by integer id and walks them in the order
 * their ids were first registered. The tests fix the two hash functions, then what happens when a
 * name or an id comes twice, which references the index holds, and how typed lookups answer. The
 * last test feeds the same registrations to the index and to two plain vectors and compares the
 * answers at five sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/HevKrParChildIndex.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"

namespace {

HevKrRefPtr<HevKrParValue> MakeValue(const char16_t* name, int kind = HevKrParKindInt) {
    return HevKrMakeRef<HevKrParValue>(HevKrWString(name), kind);
}

HevKrRefPtr<HevKrParList> MakeList(const char16_t* name) {
    const HevKrWString text(name);
    return HevKrMakeRef<HevKrParList>(text.GetData(), text.GetLength());
}

}  // namespace

// The hash starts at 0 and takes hash * 31 + unit for each code unit, so "ab" gives 97 * 31 + 98 =
// 3105.
TEST(ParChildIndex, NameHash) {
    EXPECT_EQ(HevKrParChildIndex::HashName(HevKrWString()), 0u);
    EXPECT_EQ(HevKrParChildIndex::HashName(HevKrWString(u"A")), 65u);
    EXPECT_EQ(HevKrParChildIndex::HashName(HevKrWString(u"ab")), 97u * 31u + 98u);
    // Code units above 0x7FFF count unsigned.
    const char16_t high[] = {0xFFFF, 0};
    // Read as a signed 16-bit number this unit would add -1 and wrap to the largest 64-bit value.
    EXPECT_EQ(HevKrParChildIndex::HashName(HevKrWString(high)), 65535u);
    // The whole stored length counts, also past a zero code unit.
    const char16_t withZero[] = {u'a', 0, u'b'};
    // Worked out this is 3007 * 31 + 98 = 93315; a hash that stopped at the zero would give 97.
    EXPECT_EQ(HevKrParChildIndex::HashName(HevKrWString(withZero, 3)), (97u * 31u + 0u) * 31u + 98u);
    // Arithmetic wraps modulo 2^64 on long names.
    std::u16string longName(40, u'z');
    // 31 to the 13th power already exceeds 2^64, so forty units are sure to wrap. The unsigned
    // type makes that wrapping well defined.
    std::uint64_t expected = 0;
    for (char16_t c : longName) {
        expected = expected * 31u + c;
    }
    EXPECT_EQ(HevKrParChildIndex::HashName(HevKrWString(longName.c_str())), expected);
}

TEST(ParChildIndex, IdHashIsFnv1aOverTheFourBytesLowestFirst) {
    // Published FNV-1a 64 digests of the byte strings "foob" and FF FF FF FF.
    EXPECT_EQ(HevKrParChildIndex::HashId(0x626f6f66), 0xdd120e790c2512afull);
    EXPECT_EQ(HevKrParChildIndex::HashId(-1), 0x994f76653e2a3951ull);
}

TEST(ParChildIndex, NamesCompareByCodeUnitsOverTheWholeLength) {
    EXPECT_TRUE(HevKrParChildIndex::SameName(HevKrWString(u"Radius"), HevKrWString(u"Radius")));
    EXPECT_FALSE(HevKrParChildIndex::SameName(HevKrWString(u"Radius"), HevKrWString(u"radius")));
    const char16_t withZero[] = {u'a', 0, u'b'};
    // A comparison that stopped at the zero unit would take these two for equal.
    EXPECT_FALSE(HevKrParChildIndex::SameName(HevKrWString(u"a"), HevKrWString(withZero, 3)));
    EXPECT_TRUE(HevKrParChildIndex::SameName(HevKrWString(), HevKrWString(u"")));
}

TEST(ParChildIndex, TheLastRegistrationOfANameWinsWhileIdsStayApart) {
    HevKrParChildIndex index;
    auto first = MakeValue(u"Twin");
    auto second = MakeValue(u"Twin");
    // The test needs two different ids, so that the name is the one key the two values share.
    ASSERT_NE(first->GetFirstId(), second->GetFirstId());
    index.Register(first.Get());
    index.Register(second.Get());

    HevKrRefPtr<HevKrParBase> byName;
    index.FindChild(HevKrWString(u"Twin"), byName);
    EXPECT_EQ(byName.Get(), second.Get());
    HevKrRefPtr<HevKrParBase> byId;
    // The first value has lost the name but not its id, hence two entries by id and one by name.
    index.FindChildById(first->GetFirstId(), byId);
    EXPECT_EQ(byId.Get(), first.Get());
    EXPECT_EQ(index.GetCount(), 2);
    EXPECT_EQ(index.GetNameCount(), 1);
}

TEST(ParChildIndex, TheLastRegistrationOfAnIdWinsAndKeepsItsPlaceInTheWalk) {
    HevKrParChildIndex index;
    auto a = MakeValue(u"A");
    auto b = MakeValue(u"B");
    auto c = MakeValue(u"C");
    // The shared id has to be in place before Register, which files the child under the id it has
    // at that time.
    c->SetFirstId(a->GetFirstId());
    index.Register(a.Get());
    index.Register(b.Get());
    index.Register(c.Get());
    ASSERT_EQ(index.GetCount(), 2);
    // C took over the slot that A's id opened, so the walk is C, B and the count stays 2 after
    // three registrations.
    EXPECT_EQ(index.GetAt(0), c.Get());
    EXPECT_EQ(index.GetAt(1), b.Get());
    EXPECT_EQ(index.LookupId(a->GetFirstId()), c.Get());
    // The replaced child is still known by its name.
    EXPECT_EQ(index.LookupName(HevKrWString(u"A")), a.Get());
    // Positions outside 0 to 1 answer null on both sides.
    EXPECT_EQ(index.GetAt(2), nullptr);
    EXPECT_EQ(index.GetAt(-1), nullptr);
}

TEST(ParChildIndex, HoldsItsChildrenAndReleasesReplacedOnes) {
    HevKrParChildIndex index;
    auto a = MakeValue(u"Same");
    index.Register(a.Get());
    // Ours and the index's: a child under its own name is held once.
    EXPECT_EQ(a->GetRefCount(), 2);
    auto b = MakeValue(u"Same");
    index.Register(b.Get());
    EXPECT_EQ(a->GetRefCount(), 2);  // still held under its id
    EXPECT_EQ(index.LookupName(HevKrWString(u"Same")), b.Get());
    EXPECT_EQ(index.LookupId(a->GetFirstId()), a.Get());
    // A child replaced under its id and no longer named is let go.
    auto c = MakeValue(u"Other");
    c->SetFirstId(a->GetFirstId());
    index.Register(c.Get());
    // B already holds the name and C now holds the id, so the index has no entry left for A and
    // the remaining reference is ours.
    EXPECT_EQ(a->GetRefCount(), 1);
    index.Clear();
    // A was let go before Clear, so its count must not drop a second time, while B goes from 2 to
    // 1.
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(index.GetCount(), 0);
}

TEST(ParChildIndex, TypedLookupsConvertOrAnswerNull) {
    HevKrParChildIndex index;
    auto list = MakeList(u"Group");
    auto value = MakeValue(u"Tolerance", HevKrParKindDouble);
    index.Register(list.Get());
    index.Register(value.Get());

    HevKrRefPtr<HevKrParValue> asValue(value);  // filled before: must be released
    // The name exists but belongs to a list, so the value lookup has to empty the pointer rather
    // than leave the old value in it.
    index.FindValue(HevKrWString(u"Group"), asValue);
    EXPECT_TRUE(asValue.IsNull());
    HevKrRefPtr<HevKrParList> asList;
    index.FindList(HevKrWString(u"Group"), asList);
    EXPECT_EQ(asList.Get(), list.Get());
    // The pointer still holds the group from the lookup above, so a null here shows that a failed
    // conversion clears it.
    index.FindList(HevKrWString(u"Tolerance"), asList);
    EXPECT_TRUE(asList.IsNull());
    index.FindValue(HevKrWString(u"Tolerance"), asValue);
    EXPECT_EQ(asValue.Get(), value.Get());

    index.FindValueById(list->GetFirstId(), asValue);
    EXPECT_TRUE(asValue.IsNull());
    index.FindListById(list->GetFirstId(), asList);
    EXPECT_EQ(asList.Get(), list.Get());
    index.FindValueById(value->GetFirstId(), asValue);
    EXPECT_EQ(asValue.Get(), value.Get());
}

TEST(ParChildIndex, LookupsOfMissingKeysCreateNothing) {
    HevKrParChildIndex index;
    auto value = MakeValue(u"Radius");
    index.Register(value.Get());
    HevKrRefPtr<HevKrParBase> out(value);
    index.FindChild(HevKrWString(u"radius"), out);  // case matters
    EXPECT_TRUE(out.IsNull());
    index.FindChildById(value->GetFirstId() + 100000, out);
    EXPECT_TRUE(out.IsNull());
    // A lookup that inserted an empty entry for a missing key would raise these counts.
    EXPECT_EQ(index.GetNameCount(), 1);
    EXPECT_EQ(index.GetCount(), 1);
}

TEST(ParChildIndex, NullIsNotRegistered) {
    HevKrParChildIndex index;
    index.Register(nullptr);
    EXPECT_EQ(index.GetCount(), 0);
    EXPECT_EQ(index.GetNameCount(), 0);
}

// Small and large lists (searched in place and through tables) against a
// plain model of the two indexes: ids keep their first place and the last
// registration wins; names likewise, also when registered apart.
TEST(ParChildIndex, AgreesWithAPlainModelAcrossSizes) {
    for (int count : {3, 8, 9, 40, 700}) {
        HevKrParChildIndex index;
        std::vector<HevKrRefPtr<HevKrParBase>> children;
        std::vector<std::pair<std::int32_t, HevKrParBase*>> idModel;
        std::vector<std::pair<std::u16string, HevKrParBase*>> nameModel;
        // Overwrites the child of an entry with an equal key in place and appends otherwise, so a
        // repeated key keeps its first position. The search is linear, which keeps the model
        // simple enough to check by eye.
        auto setModel = [](auto& model, const auto& key, HevKrParBase* child) {
            for (auto& entry : model) {
                if (entry.first == key) {
                    entry.second = child;
                    return;
                }
            }
            model.emplace_back(key, child);
        };
        std::uint32_t state = 12345u + static_cast<std::uint32_t>(count);
        // A linear congruential generator with a fixed seed per size, so a failure repeats on the
        // next run. The low eight bits are dropped because in such generators they have short
        // periods.
        auto next = [&state]() {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int i = 0; i < count; ++i) {
            // Every fifth name and every seventh id repeat an earlier one.
            const std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'a' + next() % 26)) +
                                        std::u16string(1, static_cast<char16_t>(0x100 + (i % 5 == 4 ? 0 : i)));
            // The name is P, a random letter and a last unit of 0x100 + i. At i = 4, 9, 14 and so
            // on the last unit is plain 0x100, so those names differ in the letter at most and can
            // coincide.
            auto child = MakeValue(name.c_str());
            if (i % 7 == 6) {
                // i is at least 6 here, so there is an earlier child to borrow an id from. The id
                // changes before Register, so that index and model file the child under the same
                // key.
                child->SetFirstId(children[next() % children.size()]->GetFirstId());
            }
            children.push_back(child);
            index.Register(child.Get());
            setModel(idModel, child->GetFirstId(), child.Get());
            setModel(nameModel, name, child.Get());
            if (i % 11 == 10) {
                // There are three aliases at most: i = 10, 21 and 32 give alias1, alias0 and
                // alias2, and i = 43 moves alias1 to another child.
                const std::u16string alias = u"alias" + std::u16string(1, static_cast<char16_t>(u'0' + i % 3));
                index.RegisterName(HevKrWString(alias.c_str()), child.Get());
                setModel(nameModel, alias, child.Get());
            }
        }
        ASSERT_EQ(index.GetCount(), static_cast<int>(idModel.size())) << count;
        ASSERT_EQ(index.GetNameCount(), static_cast<int>(nameModel.size())) << count;
        for (std::size_t i = 0; i < idModel.size(); ++i) {
            EXPECT_EQ(index.GetAt(static_cast<int>(i)), idModel[i].second) << count;
            EXPECT_EQ(index.LookupId(idModel[i].first), idModel[i].second) << count;
        }
        for (const auto& entry : nameModel) {
            EXPECT_EQ(index.LookupName(HevKrWString(entry.first.c_str())), entry.second) << count;
            // A key one unit longer is another key.
            EXPECT_EQ(index.LookupName(HevKrWString((entry.first + u"x").c_str())), nullptr) << count;
        }
        for (const auto& child : children) {
            // A child that has been replaced under its id and under its names must no longer be
            // held; one remaining entry of either kind is enough to keep it.
            const bool held = std::any_of(idModel.begin(), idModel.end(), [&](const auto& e) { return e.second == child.Get(); }) ||
                              std::any_of(nameModel.begin(), nameModel.end(), [&](const auto& e) { return e.second == child.Get(); });
            EXPECT_EQ(index.Holds(child.Get()), held) << count;
        }
        // Dropping the names must leave the entries by id alone, as the last check of the round
        // shows.
        index.ClearNames();
        EXPECT_EQ(index.GetNameCount(), 0);
        EXPECT_EQ(index.LookupName(HevKrWString(nameModel.front().first.c_str())), nullptr);
        EXPECT_EQ(index.LookupId(idModel.back().first), idModel.back().second);
    }
}
