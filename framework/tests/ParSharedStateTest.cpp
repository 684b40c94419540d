// What a document's many parameters share instead of copying: their names,
// the room of their lists' indexes, and the link of a template's copies to
// the template's values.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrParChildIndex.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParName.h"
#include "framework/HevKrParValue.h"

namespace {

HevKrRefPtr<HevKrParValue> MakeValue(const std::u16string& name, int kind = HevKrParKindInt) {
    return HevKrMakeRef<HevKrParValue>(HevKrWString(name.data(), static_cast<int>(name.size())), kind);
}

std::u16string TextOf(const HevKrWString& text) {
    return std::u16string(text.GetData(), static_cast<std::size_t>(text.GetLength()));
}

// ---- names

TEST(ParSharedName, EqualTextsShareOneEntryAndDistinctTextsDoNot) {
    const int before = HevKrParName::CountDistinct();
    const char16_t withZero[] = {u'a', 0, u'b'};
    struct Case {
        std::u16string a;
        std::u16string b;
        bool same;
    } cases[] = {
        {u"Radius", u"Radius", true},
        {u"Radius", u"radius", false},
        {u"a", std::u16string(withZero, 3), false},
        {std::u16string(withZero, 3), std::u16string(withZero, 3), true},
        {u"", u"", true},
        {std::u16string(300, u'x'), std::u16string(300, u'x'), true},
        {std::u16string(300, u'x'), std::u16string(299, u'x'), false},
    };
    for (const Case& c : cases) {
        const HevKrParName a(c.a.data(), static_cast<int>(c.a.size()));
        const HevKrParName b(HevKrWString(c.b.data(), static_cast<int>(c.b.size())));
        EXPECT_EQ(a == b, c.same);
        EXPECT_EQ(&a.Text() == &b.Text(), c.same);
        // The text is the one given, over its whole length.
        EXPECT_EQ(TextOf(a.Text()), c.a);
        EXPECT_EQ(TextOf(b.Text()), c.b);
        // The hash is the child index's name hash, worked out here.
        std::uint64_t h = 0;
        for (char16_t u : c.a) {
            h = h * 31u + u;
        }
        EXPECT_EQ(a.Hash(), h);
    }
    // Every entry went with its last name.
    EXPECT_EQ(HevKrParName::CountDistinct(), before);
}

TEST(ParSharedName, AnEntryLivesAsLongAsItsLastHolder) {
    const int before = HevKrParName::CountDistinct();
    std::vector<HevKrParName> names;
    names.emplace_back(u"Held", 4);
    EXPECT_EQ(HevKrParName::CountDistinct(), before + 1);
    for (int i = 0; i < 50; ++i) {
        names.push_back(names.front());
        names.emplace_back(HevKrWString(u"Held"));
    }
    EXPECT_EQ(HevKrParName::CountDistinct(), before + 1);
    const HevKrWString* text = &names.back().Text();
    names.erase(names.begin(), names.end() - 1);
    EXPECT_EQ(&names.back().Text(), text);
    EXPECT_EQ(TextOf(names.back().Text()), u"Held");
    HevKrParName moved(std::move(names.back()));
    names.clear();
    EXPECT_EQ(TextOf(moved.Text()), u"Held");
    moved = HevKrParName();
    EXPECT_EQ(HevKrParName::CountDistinct(), before);
    // Made again after it went: a fresh entry with the same text.
    const HevKrParName again(u"Held", 4);
    EXPECT_EQ(TextOf(again.Text()), u"Held");
}

TEST(ParSharedName, CopiesOfParametersShareTheNameAndARenameTouchesOnlyItsOwn) {
    auto list = HevKrMakeRef<HevKrParList>(u"Template", 8);
    for (const char16_t* name : {u"Radius", u"Offset", u"Mode"}) {
        ASSERT_TRUE(list->AddParameter(MakeValue(name)));
    }
    HevKrRefPtr<HevKrParBase> copyBase;
    list->CreateClone(copyBase, false);
    HevKrRefPtr<HevKrParBase> cloneBase;
    list->Clone(cloneBase, HevKrParCloneLinked);
    auto* copy = static_cast<HevKrParList*>(copyBase.Get());
    auto* clone = static_cast<HevKrParList*>(cloneBase.Get());
    ASSERT_EQ(copy->GetChildCount(), 3);
    ASSERT_EQ(clone->GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(&copy->GetChildAt(i)->GetName(), &list->GetChildAt(i)->GetName());
        EXPECT_EQ(&clone->GetChildAt(i)->GetName(), &list->GetChildAt(i)->GetName());
    }
    copy->GetChildAt(0)->SetName(HevKrWString(u"Renamed"));
    EXPECT_EQ(TextOf(copy->GetChildAt(0)->GetName()), u"Renamed");
    EXPECT_EQ(TextOf(list->GetChildAt(0)->GetName()), u"Radius");
    EXPECT_EQ(TextOf(clone->GetChildAt(0)->GetName()), u"Radius");
    // The index knows the child under the name it was registered with.
    HevKrRefPtr<HevKrParBase> found;
    copy->GetChildIndex().FindChild(HevKrWString(u"Radius"), found);
    EXPECT_EQ(found.Get(), copy->GetChildAt(0));
}

// ---- the room of a list's indexes

// Every lookup of a list by name and by id, and its walk, against a plain
// search over the children it was given.
void ExpectLookupsAgree(const HevKrParList& list, const std::vector<HevKrRefPtr<HevKrParValue>>& children,
                        const char* where) {
    ASSERT_EQ(list.GetChildCount(), static_cast<int>(children.size())) << where;
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(list.GetChildAt(static_cast<int>(i)), children[i].Get()) << where;
        EXPECT_EQ(list.GetChildIndex().LookupId(children[i]->GetFirstId()), children[i].Get()) << where;
        EXPECT_EQ(list.GetChildIndex().LookupName(children[i]->GetName()), children[i].Get()) << where;
        const HevKrWString longer = children[i]->GetName() + u"#";
        EXPECT_EQ(list.GetChildIndex().LookupName(longer), nullptr) << where;
    }
}

TEST(ParSharedName, FittedAndCopiedListsFindEveryChildAsBefore) {
    for (int count : {1, 8, 9, 17, 50, 300}) {
        const std::string where = std::to_string(count) + " children";
        auto list = HevKrMakeRef<HevKrParList>(u"List", 4);
        std::vector<HevKrRefPtr<HevKrParValue>> children;
        for (int i = 0; i < count; ++i) {
            std::u16string name = u"P";
            for (int n = i * 7919 + 13; n > 0; n /= 10) {
                name += static_cast<char16_t>(u'0' + n % 10);
            }
            children.push_back(MakeValue(name));
            ASSERT_TRUE(list->AddParameter(children.back()));
        }
        ExpectLookupsAgree(*list, children, where.c_str());
        list->FitCapacity();
        ExpectLookupsAgree(*list, children, (where + ", fitted").c_str());
        // Children added after the fit are found as well.
        children.push_back(MakeValue(u"Late"));
        ASSERT_TRUE(list->AddParameter(children.back()));
        ExpectLookupsAgree(*list, children, (where + ", added after the fit").c_str());

        HevKrRefPtr<HevKrParBase> copyBase;
        list->CreateClone(copyBase, false);
        auto* copy = static_cast<HevKrParList*>(copyBase.Get());
        std::vector<HevKrRefPtr<HevKrParValue>> copied;
        for (int i = 0; i < copy->GetChildCount(); ++i) {
            copied.emplace_back(static_cast<HevKrParValue*>(copy->GetChildAt(i)));
        }
        ExpectLookupsAgree(*copy, copied, (where + ", copy").c_str());
        // Taking the values back from the copy keeps every child findable.
        static_cast<HevKrParValue*>(copy->GetChildAt(0))->SetInt(count);
        list->AssignListFrom(copy);
        ExpectLookupsAgree(*list, children, (where + ", assigned").c_str());
        EXPECT_EQ(children[0]->GetInt(), count);
    }
}

TEST(ParSharedName, ListsBeyondSixteenBitPositionsFindEveryChild) {
    // More children than a table of 16-bit slots can hold half full.
    constexpr int kCount = 40000;
    HevKrParChildIndex grown;
    HevKrParChildIndex reserved;
    reserved.Reserve(kCount);
    std::vector<HevKrRefPtr<HevKrParValue>> children;
    children.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        const std::u16string name = u"N" + std::u16string(1, static_cast<char16_t>(0x4000 + i));
        children.push_back(MakeValue(name));
        grown.Register(children.back().Get());
        reserved.Register(children.back().Get());
    }
    for (HevKrParChildIndex* index : {&grown, &reserved}) {
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(index->GetCount(), kCount);
            ASSERT_EQ(index->GetNameCount(), kCount);
            for (int i = 0; i < kCount; i += 1) {
                const HevKrParValue* child = children[static_cast<std::size_t>(i)].Get();
                ASSERT_EQ(index->GetAt(i), child) << i;
                ASSERT_EQ(index->LookupId(child->GetFirstId()), child) << i;
                ASSERT_EQ(index->LookupName(child->GetName()), child) << i;
            }
            EXPECT_EQ(index->LookupName(HevKrWString(u"N")), nullptr);
            index->Fit();
        }
    }
}

TEST(ParSharedName, ReplacingNamesMatchesClearingAndRegisteringInTurn) {
    std::vector<HevKrRefPtr<HevKrParValue>> children;
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J"}) {
        children.push_back(MakeValue(name));
    }
    using Names = std::vector<std::pair<HevKrParName, HevKrParBase*>>;
    auto pairsOf = [&](const std::vector<std::pair<const char16_t*, int>>& spec) {
        Names names;
        for (const auto& entry : spec) {
            names.emplace_back(HevKrParName(HevKrWString(entry.first)), children[entry.second].Get());
        }
        return names;
    };
    const std::vector<std::vector<std::pair<const char16_t*, int>>> cases = {
        // the names the children carry: the index stays
        {{u"A", 0}, {u"B", 1}, {u"C", 2}, {u"D", 3}, {u"E", 4}, {u"F", 5}, {u"G", 6}, {u"H", 7}, {u"I", 8}, {u"J", 9}},
        // another name for one child
        {{u"A", 0}, {u"B", 1}, {u"X", 2}, {u"D", 3}, {u"E", 4}, {u"F", 5}, {u"G", 6}, {u"H", 7}, {u"I", 8}, {u"J", 9}},
        // a name twice: the later child wins, in the first one's place
        {{u"A", 0}, {u"B", 1}, {u"A", 2}, {u"D", 3}, {u"E", 4}, {u"F", 5}, {u"G", 6}, {u"H", 7}, {u"I", 8}, {u"J", 9}},
        // fewer names
        {{u"J", 9}, {u"A", 0}},
        // none
        {},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        HevKrParChildIndex replaced;
        HevKrParChildIndex rebuilt;
        for (const auto& child : children) {
            replaced.Register(child.Get());
            rebuilt.Register(child.Get());
        }
        replaced.ReplaceNames(pairsOf(cases[c]));
        rebuilt.ClearNames();
        for (const auto& entry : pairsOf(cases[c])) {
            rebuilt.RegisterName(entry.first, entry.second);
        }
        ASSERT_EQ(replaced.GetNameCount(), rebuilt.GetNameCount()) << c;
        for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"X"}) {
            EXPECT_EQ(replaced.LookupName(HevKrWString(name)), rebuilt.LookupName(HevKrWString(name))) << c;
        }
        for (const auto& child : children) {
            EXPECT_EQ(replaced.Holds(child.Get()), rebuilt.Holds(child.Get())) << c;
        }
    }
}

// ---- the link of copies to their source

TEST(ParSharedName, ManyLinkedCopiesFollowTheirSourceUntilItGoes) {
    auto source = MakeValue(u"Radius", HevKrParKindDouble);
    source->SetDouble(2.0);
    std::vector<HevKrRefPtr<HevKrParValue>> copies;
    for (int i = 0; i < 100; ++i) {
        HevKrRefPtr<HevKrParBase> copy;
        source->Clone(copy, HevKrParCloneLinked);
        copies.emplace_back(static_cast<HevKrParValue*>(copy.Get()));
    }
    // A copy of a copy, linked: its source is the copy.
    HevKrRefPtr<HevKrParBase> second;
    copies[3]->Clone(second, HevKrParCloneLinked);
    auto* secondValue = static_cast<HevKrParValue*>(second.Get());
    EXPECT_EQ(secondValue->GetSource(), copies[3].Get());
    for (const auto& copy : copies) {
        EXPECT_EQ(copy->GetSource(), source.Get());
        EXPECT_TRUE(copy->IsAtDefault());
    }
    // Copies that go first leave the others linked.
    copies.erase(copies.begin() + 10, copies.begin() + 60);
    for (const auto& copy : copies) {
        EXPECT_EQ(copy->GetSource(), source.Get());
    }
    // A source that drops its listeners ends every link, and links anew.
    source->RemoveAllListeners();
    for (const auto& copy : copies) {
        EXPECT_EQ(copy->GetSource(), nullptr);
    }
    HevKrRefPtr<HevKrParBase> late;
    source->Clone(late, HevKrParCloneLinked);
    EXPECT_EQ(static_cast<HevKrParValue*>(late.Get())->GetSource(), source.Get());
    source.Reset();
    EXPECT_EQ(static_cast<HevKrParValue*>(late.Get())->GetSource(), nullptr);
    // The copy that is itself a source still answers for its own copy.
    EXPECT_EQ(secondValue->GetSource(), copies[3].Get());
    copies.clear();
    EXPECT_EQ(secondValue->GetSource(), nullptr);
}

}  // namespace

namespace {

// A stored default and a datum binding go with every copy of a value and
// outlive the value they were given to.
TEST(ParSharedName, CopiesShareTheStoredDefaultAndTheDatum) {
    auto value = MakeValue(u"Radius", HevKrParKindDouble);
    value->SetDefaultDouble(2.5);
    auto datum = HevKrMakeRef<HevKrBaseUnknown>();
    value->BindDatum(datum, false);
    ASSERT_TRUE(value->GetDefault());
    EXPECT_EQ(value->GetDefault()->GetDouble(), 2.5);
    EXPECT_EQ(value->GetDatum().Get(), datum.Get());

    std::vector<HevKrRefPtr<HevKrParValue>> copies;
    for (int i = 0; i < 20; ++i) {
        HevKrRefPtr<HevKrParBase> copy;
        value->CreateClone(copy, false);
        copies.emplace_back(static_cast<HevKrParValue*>(copy.Get()));
    }
    const HevKrParValue* stored = value->GetDefault().Get();
    value.Reset();
    for (const auto& copy : copies) {
        EXPECT_EQ(copy->GetDefault().Get(), stored);
        EXPECT_EQ(copy->GetDatum().Get(), datum.Get());
        copy->SetDouble(7.0);
        EXPECT_FALSE(copy->IsAtDefault());
        copy->ClearModified();
        EXPECT_TRUE(copy->RestoreDefault());
        EXPECT_EQ(copy->GetDouble(), 2.5);
    }
    // A new default for one copy leaves the others theirs.
    copies[0]->SetDefaultDouble(4.0);
    EXPECT_EQ(copies[0]->GetDefault()->GetDouble(), 4.0);
    EXPECT_EQ(copies[1]->GetDefault().Get(), stored);
    // A value without either answers empty references.
    auto plain = MakeValue(u"Plain", HevKrParKindDouble);
    EXPECT_FALSE(plain->GetDefault());
    EXPECT_FALSE(plain->GetDatum());
    EXPECT_FALSE(plain->RestoreDefault());
}

}  // namespace
