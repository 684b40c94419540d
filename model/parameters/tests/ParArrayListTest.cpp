// The list's operations that reach into the arrays below it.
#include <gtest/gtest.h>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/parameters/HevKrParArray.h"

namespace {

// The list constructor takes a character pointer and a length, so the string sits in a local that
// stays alive until the constructor has returned.
HevKrRefPtr<HevKrParList> MakeList(const char16_t* name) {
    const HevKrWString text(name);
    return HevKrMakeRef<HevKrParList>(text.GetData(), text.GetLength());
}

// Builds an array that starts without elements; the tests add what they need. The two prototype
// entries differ on purpose: Width is a UI value, which the dynamic flag tests look up with
// FindUIValue, and Depth is a plain int for the refresh test.
HevKrRefPtr<HevKrParArray> MakeArray(const char16_t* name) {
    auto prototype = MakeList(u"Segment");
    prototype->AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Width"), HevKrParKindDouble));
    prototype->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Depth"), HevKrParKindInt));
    return HevKrMakeRef<HevKrParArray>(HevKrWString(name), HevKrRefPtr<HevKrParBase>(prototype), true, 0);
}

// Returns a borrowed pointer: both local references end with this function, so the value lives on
// only through the array's prototype. The cast needs a prototype that is a list, and callers use
// the result without a null test, so pass only arrays that have a Width entry there.
HevKrParUIValue* PrototypeWidth(const HevKrParArray& array) {
    HevKrRefPtr<HevKrParBase> prototype;
    array.GetPrototype(prototype);
    HevKrRefPtr<HevKrParUIValue> width;
    static_cast<HevKrParList*>(prototype.Get())->FindUIValue(HevKrWString(u"Width"), width, -1);
    return width.Get();
}

// The name and the id lookup both descend from Root into Sub, where the array sits, and both hand
// back that same object rather than a copy.
TEST(ParListArrays, FindArrayIsHiddenByAnOwnChildOfThatName) {
    auto root = MakeList(u"Root");
    auto sub = MakeList(u"Sub");
    auto nested = MakeArray(u"Edges");
    sub->AddParameter(nested);
    root->AddParameter(sub);

    HevKrRefPtr<HevKrParBase> out;
    root->FindArray(HevKrWString(u"Edges"), out);
    EXPECT_EQ(out.Get(), nested.Get());
    root->FindArrayById(nested->GetFirstId(), out);
    EXPECT_EQ(out.Get(), nested.Get());

    // An own child of the same name that is not an array ends the search.
    auto shadow = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Edges"), HevKrParKindInt);
    // The shadow is added after Sub and still wins, so a list checks the names of its own children
    // before it descends into any of them. The order in which children were added doesn't matter.
    root->AddParameter(shadow);
    // The variable still holds the array from the search before, so the null expected next also
    // shows that a search without a result clears its output.
    root->FindArray(HevKrWString(u"Edges"), out);
    EXPECT_FALSE(out);
    root->FindArray(HevKrWString(u"Sub"), out);  // a list is no array
    EXPECT_FALSE(out);
    root->FindArray(HevKrWString(u"Nowhere"), out);
    EXPECT_FALSE(out);

    // An array inside an array's element is found through the outer array.
    auto outerPrototype = MakeList(u"Row");
    // This array goes into the prototype of another array. Each element of the outer array then
    // gets its own Cells with the same first id.
    auto inner = MakeArray(u"Cells");
    outerPrototype->AddParameter(inner);
    auto outer = HevKrMakeRef<HevKrParArray>(HevKrWString(u"Rows"), HevKrRefPtr<HevKrParBase>(outerPrototype), true, 0);
    outer->AddElement(-1, -1, false);
    auto top = MakeList(u"Top");
    top->AddParameter(outer);
    top->FindArray(HevKrWString(u"Cells"), out);
    ASSERT_TRUE(out);
    HevKrRefPtr<HevKrParList> element;
    outer->GetElement(0, element);
    HevKrRefPtr<HevKrParBase> cellsInElement;
    element->FindChild(HevKrWString(u"Cells"), cellsInElement);
    // Cells now exists in the prototype and in element 0. The search has to return the one in the
    // element, for the name as well as for the id taken from the prototype's array.
    EXPECT_EQ(out.Get(), cellsInElement.Get());
    top->FindArrayById(inner->GetFirstId(), out);
    EXPECT_EQ(out.Get(), cellsInElement.Get());
}

// The argument is a position. An array grows by one element when the position equals its count and
// stays as it is otherwise, which keeps positions free of gaps. Both arrays start empty: 1 does
// nothing, 0 makes the count 1, a second 0 changes nothing, and 1 makes it 2. One call serves the
// root's own array and the one inside Sub.
TEST(ParListArrays, EnsureArrayElementsAddsOnlyTheNextPosition) {
    auto root = MakeList(u"Root");
    auto sub = MakeList(u"Sub");
    auto direct = MakeArray(u"Direct");
    auto nested = MakeArray(u"Nested");
    root->AddParameter(direct);
    sub->AddParameter(nested);
    root->AddParameter(sub);

    root->EnsureArrayElements(1);  // beyond the count: nothing
    EXPECT_EQ(direct->GetCount(), 0);
    root->EnsureArrayElements(0);
    EXPECT_EQ(direct->GetCount(), 1);
    EXPECT_EQ(nested->GetCount(), 1);
    root->EnsureArrayElements(0);  // already there
    EXPECT_EQ(direct->GetCount(), 1);
    root->EnsureArrayElements(1);
    EXPECT_EQ(nested->GetCount(), 2);
}

TEST(ParListArrays, MarkDynamicReachesPrototypesAndSubLists) {
    auto root = MakeList(u"Root");
    auto direct = MakeArray(u"Direct");
    auto sub = MakeList(u"Sub");
    auto nested = MakeArray(u"Nested");
    root->AddParameter(direct);
    sub->AddParameter(nested);
    root->AddParameter(sub);
    root->MarkDynamic(HevKrWString(u"Width"));
    // Neither array has an element yet, so the flag can only have been set in the prototypes.
    EXPECT_TRUE(PrototypeWidth(*direct)->IsDynamic());
    EXPECT_TRUE(PrototypeWidth(*nested)->IsDynamic());
    // Elements made afterwards carry the flag.
    direct->AddElement(-1, -1, true);
    HevKrRefPtr<HevKrParBase> found;
    direct->FindParameter(HevKrWString(u"Width"), found, 0);
    auto* width = dynamic_cast<HevKrParUIValue*>(found.Get());
    ASSERT_NE(width, nullptr);
    EXPECT_TRUE(width->IsDynamic());

    // A direct child list of that name: its own UI value of that name.
    auto named = MakeList(u"Gap");
    // The list and the value in it share the name Gap. The call on the root meets the list first,
    // which is no value itself, and the flag has to end up on the value inside.
    auto gap = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Gap"), HevKrParKindDouble);
    named->AddParameter(gap);
    auto other = MakeArray(u"Other");
    auto root2 = MakeList(u"Root2");
    root2->AddParameter(named);
    root2->AddParameter(other);
    root2->MarkDynamic(HevKrWString(u"Gap"));
    EXPECT_TRUE(gap->IsDynamic());
}

TEST(ParListArrays, RefreshCurrentElementOfFindsTheHoldingArray) {
    auto root = MakeList(u"Root");
    auto first = MakeArray(u"First");
    root->AddParameter(first);
    first->AddElement(-1, -1, false);
    first->AddElement(-1, -1, false);
    // The current element is a separate object that mirrors element 1. Ordinary edits keep the two
    // in step through notifications.
    first->MakeCurrentElement(1);

    HevKrRefPtr<HevKrParValue> depth;
    first->FindValue(HevKrWString(u"Depth"), depth, 1);
    // Change the element without notifying anyone, as a bulk load would.
    auto* parent = depth->GetParent();
    // With no parent the new number is reported to nobody, so the mirror keeps its old value. The
    // parent must be put back after SetInt, not before, or the edit would be passed on and there
    // would be nothing left to refresh.
    depth->SetParent(nullptr);
    depth->SetInt(12);
    depth->SetParent(parent);

    HevKrRefPtr<HevKrParBase> current;
    first->GetCurrentElement(current);
    HevKrRefPtr<HevKrParValue> currentDepth;
    static_cast<HevKrParList*>(current.Get())->FindChildValue(HevKrWString(u"Depth"), currentDepth);
    ASSERT_TRUE(currentDepth);
    // Proves that the mirror is out of date; without this the last expectation could pass even if
    // the refresh did nothing.
    ASSERT_NE(currentDepth->GetInt(), 12);

    root->RefreshCurrentElementOf(HevKrWString(u"Depth"), 0);  // not the current index
    EXPECT_NE(currentDepth->GetInt(), 12);
    // Root has no Depth of its own, so the call must find the array that holds one. Index 1 is
    // that array's current element, and the 12 is copied over.
    root->RefreshCurrentElementOf(HevKrWString(u"Depth"), 1);
    EXPECT_EQ(currentDepth->GetInt(), 12);
}

}  // namespace
