/*
 * Checks a table of named, reference-counted elements through creation, cursor walks, assignment,
 * copying and destruction. Entries are written directly through EntryAt, and SetCount then says
 * how many are in use. The cursor follows that count, whereas an entry beyond it can still hold a
 * reference. The ownership tests compare reference counts taken before and after an operation.
 */
#include "framework/HevKrUIElementTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class NamedElement : public HevKrBaseUnknown {
public:
    explicit NamedElement(const char* name) : m_name(name) {}
    HevKrString m_name;
};

// A null element, or one of another type, makes the cast yield null and so gets an empty name.
HevKrString ElementName(const HevKrBaseUnknown* element) {
    const auto* named = dynamic_cast<const NamedElement*>(element);
    return named != nullptr ? named->m_name : HevKrString();
}

// A second key function lets a test see that assignment replaces the destination's own.
HevKrString OtherKey(const HevKrBaseUnknown*) { return HevKrString("other"); }

// Fills the first n entries the way the owning list does: name from the key
// function, element referenced by the entry.
std::vector<HevKrRefPtr<NamedElement>> Fill(HevKrUIElementTable& table, int n, const char* prefix) {
    // The returned vector holds a second reference to each element, so after this call a count is
    // 2: one for the table, one for the vector. Tests can still read the count once the table has
    // let go. The number n must not exceed the table's capacity, since nothing here makes it grow.
    std::vector<HevKrRefPtr<NamedElement>> made;
    for (int i = 0; i < n; ++i) {
        HevKrString name(prefix);
        name += HevKrString(i);
        auto element = HevKrMakeRef<NamedElement>(name.GetData());
        table.EntryAt(i).name = table.GetKeyFunction()(element.Get());
        table.EntryAt(i).element = element;
        made.push_back(element);
    }
    table.SetCount(n);
    return made;
}

std::vector<int> WalkIndices(const HevKrUIElementTable& table) {
    std::vector<int> visited;
    HevKrUIElementTable::Cursor cursor(&table);
    // Start returns false for a table without entries in use, so the body is skipped and Element
    // is not asked.
    for (bool more = cursor.Start(); more; more = cursor.Next()) {
        EXPECT_TRUE(cursor.Element());
        EXPECT_EQ(cursor.Element().Get(), table.EntryAt(cursor.GetIndex()).element.Get());
        visited.push_back(cursor.GetIndex());
    }
    return visited;
}

TEST(UIElementTable, CreationGivesEmptyEntries) {
    HevKrUIElementTable table(10, &ElementName);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetCapacity(), 10);
    EXPECT_EQ(table.GetInitialCapacity(), 10);
    EXPECT_EQ(table.GetKeyFunction(), &ElementName);
    // Entries can be reached up to the capacity, even while the count is 0.
    for (int i = 0; i < table.GetCapacity(); ++i) {
        EXPECT_EQ(table.EntryAt(i).name.GetLength(), 0);
        EXPECT_FALSE(table.EntryAt(i).element);
    }
}

TEST(UIElementTable, CursorVisitsEntriesInUseInOrder) {
    HevKrUIElementTable empty(10, &ElementName);
    EXPECT_TRUE(WalkIndices(empty).empty());

    HevKrUIElementTable table(10, &ElementName);
    Fill(table, 3, "e");
    EXPECT_EQ(WalkIndices(table), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(table.EntryAt(2).name == "e2");
}

TEST(UIElementTable, CursorOffTheEntriesGivesEmptyElement) {
    HevKrUIElementTable table(10, &ElementName);
    Fill(table, 1, "e");
    HevKrUIElementTable::Cursor cursor(&table);
    ASSERT_TRUE(cursor.Start());
    // Next steps past the single entry. Element must then give an empty reference, not the entry
    // visited last.
    EXPECT_FALSE(cursor.Next());
    EXPECT_FALSE(cursor.Element());
}

TEST(UIElementTable, AssignGrowsOnlyWhenTheCountDoesNotFit) {
    struct Case {
        int sourceCount;
        int destinationCapacity;
        int expectedCapacity;
    };
    // Twelve entries do not fit into 10, so the capacity becomes exactly 12. Ten fit exactly, and
    // smaller counts never shrink the destination.
    const Case cases[] = {{12, 10, 12}, {2, 10, 10}, {10, 10, 10}, {0, 4, 4}};
    for (const Case& c : cases) {
        HevKrUIElementTable source(c.sourceCount > 0 ? c.sourceCount : 1, &ElementName);
        Fill(source, c.sourceCount, "s");
        HevKrUIElementTable destination(c.destinationCapacity, &OtherKey);
        destination = source;
        EXPECT_EQ(destination.GetCapacity(), c.expectedCapacity) << c.sourceCount;
        EXPECT_EQ(destination.GetCount(), c.sourceCount);
        // The destination keeps its own initial capacity but takes over the source's key function,
        // here in place of OtherKey.
        EXPECT_EQ(destination.GetInitialCapacity(), c.destinationCapacity);
        EXPECT_EQ(destination.GetKeyFunction(), &ElementName);
        for (int i = 0; i < c.sourceCount; ++i) {
            EXPECT_TRUE(destination.EntryAt(i).name == source.EntryAt(i).name);
            EXPECT_EQ(destination.EntryAt(i).element.Get(), source.EntryAt(i).element.Get());
        }
    }
}

TEST(UIElementTable, AssignTakesReferencesAndReleasesReplacedElements) {
    HevKrUIElementTable source(4, &ElementName);
    auto copied = Fill(source, 2, "s");
    HevKrUIElementTable destination(4, &ElementName);
    auto replaced = Fill(destination, 3, "d");

    // Elements filled alike have equal counts, so one value serves for both copied elements. They
    // go from 2 to 3, while the replaced ones drop from 2 to the 1 held by the vector.
    const int copiedBefore = copied[0]->GetRefCount();
    const int replacedBefore = replaced[0]->GetRefCount();
    const int keptBefore = replaced[2]->GetRefCount();
    destination = source;

    EXPECT_EQ(copied[0]->GetRefCount(), copiedBefore + 1);
    EXPECT_EQ(copied[1]->GetRefCount(), copiedBefore + 1);
    EXPECT_EQ(replaced[0]->GetRefCount(), replacedBefore - 1);
    EXPECT_EQ(replaced[1]->GetRefCount(), replacedBefore - 1);
    // The entry beyond the new count keeps what it held.
    EXPECT_EQ(replaced[2]->GetRefCount(), keptBefore);
    // The count fell from 3 to 2, yet entry 2 still owns its element. Code that needs the element
    // gone cannot rely on assignment for that.
    EXPECT_EQ(destination.EntryAt(2).element.Get(), replaced[2].Get());
    EXPECT_EQ(WalkIndices(destination), (std::vector<int>{0, 1}));
}

TEST(UIElementTable, SelfAssignmentChangesNothing) {
    HevKrUIElementTable table(5, &ElementName);
    auto elements = Fill(table, 2, "e");
    const int before = elements[0]->GetRefCount();
    HevKrUIElementTable& same = table;
    // Source and destination are the same entries, so a reference released or taken once too often
    // would show in the count.
    table = same;
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetCapacity(), 5);
    EXPECT_EQ(elements[0]->GetRefCount(), before);
}

TEST(UIElementTable, CopyHasCapacityOfTheSourceCount) {
    HevKrUIElementTable source(10, &ElementName);
    auto elements = Fill(source, 3, "s");
    const int before = elements[1]->GetRefCount();
    {
        HevKrUIElementTable copy(source);
        // The copy has room for the 3 entries in use, not for the source's 10. Unlike assignment,
        // copying also takes over the initial capacity.
        EXPECT_EQ(copy.GetCapacity(), 3);
        EXPECT_EQ(copy.GetCount(), 3);
        EXPECT_EQ(copy.GetInitialCapacity(), 10);
        EXPECT_EQ(copy.GetKeyFunction(), &ElementName);
        EXPECT_EQ(elements[1]->GetRefCount(), before + 1);
        EXPECT_EQ(WalkIndices(copy), (std::vector<int>{0, 1, 2}));
    }
    // Destroying the copy releases its references.
    EXPECT_EQ(elements[1]->GetRefCount(), before);

    HevKrUIElementTable empty(6, &ElementName);
    // Copying an empty table gives a capacity of 0, so the copy has no entry that EntryAt could
    // reach.
    HevKrUIElementTable emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetCapacity(), 0);
    EXPECT_EQ(emptyCopy.GetCount(), 0);
    EXPECT_EQ(emptyCopy.GetInitialCapacity(), 6);
    EXPECT_TRUE(WalkIndices(emptyCopy).empty());
}

TEST(UIElementTable, DestructionReleasesEveryElement) {
    auto element = HevKrMakeRef<NamedElement>("x");
    {
        HevKrUIElementTable table(2, &ElementName);
        table.EntryAt(0).element = element;
        table.EntryAt(1).element = element;
        // Just one of the two filled entries counts as in use. The table must still release both
        // when destroyed, taking the count from 3 back to 1.
        table.SetCount(1);
        EXPECT_EQ(element->GetRefCount(), 3);
    }
    EXPECT_EQ(element->GetRefCount(), 1);
}

}  // namespace
