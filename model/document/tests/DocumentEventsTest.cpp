// Change lists of host objects: the compaction of the records collected
// during one host undo record.
#include "model/document/HevKrDocumentEvents.h"

#include "StandInDocument.h"

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Ref = HevKrRefPtr<HevKrFeatureInfo>;

// The compaction exactly as the rule reads, record by record and with the
// restart after each merge: the oracle for the indexed implementation.
bool CompactByRule(HevKrModificationList& list) {
    if (list.empty()) {
        return false;
    }
    const auto same = &HevKrModificationInfo::SameReference;
    for (size_t e = 0; e < list.size(); ++e) {
        if (list[e].GetKind() != 3) {
            continue;
        }
        for (size_t f = e + 1; f < list.size(); ++f) {
            if (list[f].GetKind() == 2 && same(list[f].GetOld(), list[e].GetOld())) {
                list[f].SetKind(0);
            } else if (list[f].GetKind() == 1 && same(list[f].GetNew(), list[e].GetNew())) {
                list[f].SetKind(0);
            }
        }
    }
    for (size_t e = 0; e < list.size(); ++e) {
        if (list[e].GetKind() != 3) {
            continue;
        }
        Ref oldRef = list[e].GetOld();
        Ref newRef = list[e].GetNew();
        size_t f = e + 1;
        while (f < list.size()) {
            bool merged = false;
            if (list[f].GetKind() == 3) {
                if (same(list[f].GetOld(), newRef)) {
                    newRef = list[f].GetNew();
                    merged = true;
                } else if (same(list[f].GetNew(), oldRef)) {
                    oldRef = list[f].GetOld();
                    merged = true;
                }
            }
            if (merged) {
                list[f].SetKind(0);
                f = e + 1;
            } else {
                ++f;
            }
        }
        list[e].SetOld(oldRef);
        list[e].SetNew(newRef);
    }
    HevKrModificationList kept;
    for (const auto& record : list) {
        if (record.GetKind() != 0) {
            kept.push_back(record);
        }
    }
    list = kept;
    return !list.empty();
}

class CompactionTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        for (char name : std::string("ABCDZWXY")) {
            m_objects[name] = AddPoint(name, 0, 0);
        }
    }

    // A fresh reference each time: identity must come from the object.
    Ref R(char name) const {
        if (name == '-') {
            return Ref();
        }
        return HevKrFeatureInfo::FromObject(m_objects.at(name));
    }

    // "3AB 2A- 1-B" -> records.
    HevKrModificationList List(const std::string& text) const {
        HevKrModificationList list;
        for (size_t i = 0; i + 2 < text.size() + 1; i += 4) {
            list.emplace_back(text[i] - '0', R(text[i + 1]), R(text[i + 2]));
        }
        return list;
    }

    char NameOf(const Ref& ref) const {
        if (!ref) {
            return '-';
        }
        for (const auto& entry : m_objects) {
            if (HevKrModificationInfo::SameReference(ref, R(entry.first))) {
                return entry.first;
            }
        }
        return '?';
    }

    std::string Text(const HevKrModificationList& list) const {
        std::string text;
        for (const auto& record : list) {
            if (!text.empty()) {
                text += ' ';
            }
            text += static_cast<char>('0' + record.GetKind());
            text += NameOf(record.GetOld());
            text += NameOf(record.GetNew());
        }
        return text;
    }

    std::map<char, CRhinoObject*> m_objects;
};

TEST_F(CompactionTest, CasesTable) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        // a replace with the host's deletion of the old and addition of the new
        {"3AB 2A- 1-B", "3AB"},
        // replacements in a chain merge from the first old to the last new
        {"3AB 3BC", "3AC"},
        {"3AB 3BC 3CD", "3AD"},
        {"3AB 2A- 1-B 3BC 2B- 1-C 3CD 2C- 1-D", "3AD"},
        // the later replacement produced what the earlier one consumed
        {"3AB 3ZA", "3ZB"},
        // order of the remaining records is kept, other kinds untouched
        {"1-X 3AB 5YY 2A- 1-B 2W-", "1-X 3AB 5YY 2W-"},
        {"3AB 4AA 6-B 7A- 4BB", "3AB 4AA 6-B 7A- 4BB"},
        // a deletion or addition before the replacement is not its part
        {"2A- 1-B 3AB", "2A- 1-B 3AB"},
        // a delete before the add it belongs to: both kept, in order
        {"2X- 1-X", "2X- 1-X"},
        // unrelated replacements stay apart
        {"3AB 3CD", "3AB 3CD"},
        // empty references count as equal
        {"3-- 2-- 1--", "3--"},
    };
    for (const Case& c : cases) {
        HevKrChangeObjectsEvent event(1, 7);
        event.SetObjects(List(c.input));
        const bool left = event.Compact();
        EXPECT_EQ(Text(event.GetObjects()), c.expected) << c.input;
        EXPECT_TRUE(left) << c.input;
    }
}

TEST_F(CompactionTest, ALongListAndTheShortOnesAfterItCompactAsTheRuleSays) {
    // As long as an import's list of additions (past the length whose working
    // tables are kept for the next call): nothing to merge, all stay.
    const std::string names = "ABCDZWXY";
    HevKrModificationList added;
    for (int i = 0; i < 70000; ++i) {
        added.emplace_back(1, Ref(), R(names[static_cast<size_t>(i) % names.size()]));
    }
    ASSERT_TRUE(HevKrCompactModifications(added));
    ASSERT_EQ(added.size(), 70000u);
    for (size_t i = 0; i < added.size(); i += 997) {
        EXPECT_EQ(added[i].GetKind(), 1);
        EXPECT_EQ(NameOf(added[i].GetNew()), names[i % names.size()]);
    }
    // Short lists after it, against the rule.
    for (const char* input : {"3AB 2A- 1-B", "3AB 3BC 3CD", "3AB 1-C 3BD 2C-", "3CD 3AB 3BC", "1-A 2A- 3AB"}) {
        HevKrModificationList list = List(input);
        HevKrModificationList expected = List(input);
        const bool expectedLeft = CompactByRule(expected);
        EXPECT_EQ(HevKrCompactModifications(list), expectedLeft) << input;
        EXPECT_EQ(Text(list), Text(expected)) << input;
    }
}

TEST_F(CompactionTest, EmptyListAnswersFalse) {
    HevKrChangeObjectsEvent event(1, 7);
    EXPECT_FALSE(event.HasObjects());
    EXPECT_FALSE(event.Compact());
    EXPECT_FALSE(event.HasObjects());
}

TEST_F(CompactionTest, AgreesWithTheRuleOnRandomLists) {
    // References of every class: none, a holder without implementation, an
    // implementation without object, whole objects and a component.
    std::vector<Ref> pool;
    pool.push_back(Ref());
    pool.push_back(HevKrMakeRef<HevKrFeatureInfo>(static_cast<HevKrFeatureInfoImpl*>(nullptr)));
    pool.push_back(HevKrMakeRef<HevKrFeatureInfo>());
    for (char name : std::string("ABCDZ")) {
        pool.push_back(R(name));
    }
    pool.push_back(HevKrFeatureInfo::FromComponent(m_objects.at('A'), ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0)));
    // Objects made long after the others, so that some lists name objects
    // whose serial numbers lie far apart and others only close ones.
    CRhinoObject* late = nullptr;
    for (int k = 0; k < 400; ++k) {
        late = AddPoint('L', k, 1);
    }
    pool.push_back(HevKrFeatureInfo::FromObject(late));
    pool.push_back(HevKrFeatureInfo::FromComponent(late, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 1)));

    std::mt19937 random(20261217u);
    for (int round = 0; round < 400; ++round) {
        const int size = static_cast<int>(random() % 24);
        HevKrModificationList list;
        for (int i = 0; i < size; ++i) {
            // Replacements are the interesting kind: weight them.
            const int draw = static_cast<int>(random() % 10);
            const int kind = draw < 5 ? 3 : draw < 7 ? 2 : draw < 9 ? 1 : 4 + static_cast<int>(random() % 4);
            // A fresh holder of the same object half of the time.
            auto pick = [&]() {
                const Ref& ref = pool[random() % pool.size()];
                if (ref && ref->GetObject() != nullptr && random() % 2 == 0) {
                    return HevKrFeatureInfo::FromObject(ref->GetObject());
                }
                return ref;
            };
            list.emplace_back(kind, pick(), pick());
        }
        HevKrModificationList expected = list;
        const bool expectedLeft = CompactByRule(expected);
        const bool left = HevKrCompactModifications(list);
        ASSERT_EQ(left, expectedLeft) << "round " << round;
        ASSERT_EQ(list.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].GetKind(), expected[i].GetKind()) << "round " << round << " record " << i;
            EXPECT_TRUE(HevKrModificationInfo::SameReference(list[i].GetOld(), expected[i].GetOld()))
                << "round " << round << " record " << i;
            EXPECT_TRUE(HevKrModificationInfo::SameReference(list[i].GetNew(), expected[i].GetNew()))
                << "round " << round << " record " << i;
        }
    }
}

TEST_F(CompactionTest, HostRecordSharesItsReferences) {
    auto oldImpl = HevKrMakeRef<HevKrFeatureInfoImpl>();
    oldImpl->SetObject(m_objects.at('A'));
    HevKrHostModificationInfo host(3, oldImpl, HevKrRefPtr<HevKrFeatureInfoImpl>());
    const int countBefore = oldImpl->GetRefCount();
    {
        HevKrModificationInfo record(host);
        EXPECT_EQ(record.GetKind(), 3);
        ASSERT_TRUE(record.GetOld());
        EXPECT_EQ(record.GetOld()->GetImplPtr(), oldImpl.Get());
        EXPECT_FALSE(record.GetNew());
        EXPECT_EQ(oldImpl->GetRefCount(), countBefore + 1);
        // A copy counts the same holder once more, and lets it go again.
        HevKrModificationInfo copy = record;
        EXPECT_EQ(copy.GetOld().Get(), record.GetOld().Get());
        EXPECT_EQ(record.GetOld()->GetRefCount(), 2);
    }
    EXPECT_EQ(oldImpl->GetRefCount(), countBefore);
}

TEST(DocumentEventClassesTest, CodesAndDefaults) {
    struct Case {
        HevKrDocumentEvent* event;
        int code;
    };
    HevKrCloseDocumentEvent close(4);
    HevKrNewDocumentEvent created(4);
    HevKrEndOpenDocumentEvent opened(4);
    HevKrEndSaveDocumentEvent saved(4);
    HevKrBeginSaveDocumentEvent saving(4);
    HevKrChangeObjectsEvent change(4, 9);
    HevKrAutomaticUpdateEvent update(0);
    HevKrChangeAttributeEvent attribute(4);
    HevKrFeatureStatusEvent status(4);
    HevKrCommandEvent begin(11, 4);
    HevKrCommandEvent end(12, 4);
    HevKrEndTransactionEvent transaction(0);
    const Case cases[] = {{&close, 1}, {&created, 2}, {&opened, 3},    {&saved, 4},     {&saving, 5},       {&change, 6},
                          {&update, 6}, {&attribute, 6}, {&status, 6}, {&begin, 11},    {&end, 12},         {&transaction, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.event->GetCode(), c.code) << c.event->GetTypeDescriptor()->name;
        EXPECT_EQ(c.event->GetPath().GetLength(), 0);
    }
    EXPECT_EQ(change.GetUndoRecordSerial(), 9);
    EXPECT_EQ(change.GetSaveType(), 2);
    EXPECT_FALSE(change.IsUndoOrRedo());
    EXPECT_FALSE(change.IsOwnChange());
    // The automatic update is a change list: subscribers of change lists get it.
    EXPECT_TRUE(HevKrIsA<HevKrChangeObjectsEvent>(&update));
    EXPECT_FALSE(HevKrIsA<HevKrChangeObjectsEvent>(&attribute));
    EXPECT_EQ(update.GetSaveType(), 2);
    EXPECT_EQ(DisplayAttributeEvent().code, 14);
    HevKrViewEventImpl view;
    EXPECT_EQ(view.GetKind(), 13);
    EXPECT_TRUE(view.IsActiveViewChanged());
    view.SetDisplayModeChanged();
    EXPECT_FALSE(view.IsActiveViewChanged());
    EXPECT_TRUE(view.IsDisplayModeChanged());
}

}  // namespace
