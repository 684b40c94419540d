/*
 * Checks how a UI array turns one prototype tool into a row of copies, one per element of an array
 * parameter, and keeps that row in step with the array's events. The tests feed changes in through
 * the root's routings, through the array's own handlers or by publishing on the parameter itself.
 * CopyableTool records the values and notices that reach a copy, and the tests compare them with
 * parameters looked up without the UI tree. Items are made by a modify event for the array's own
 * parameter, so a test sends one before it touches an item.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUIArray.h"
#include "interaction/tools/HevKrUIElement.h"
#include "model/parameters/HevKrParArray.h"

namespace {

// A tool that can be copied and keeps what it was shown.
class CopyableTool : public HevKrUIElement {
public:
    CopyableTool(HevKrUIList* parent, const char* name, const char16_t* parameterName)
        : HevKrUIElement(parent, name, 6, nullptr, HevKrWString(parameterName)), m_parameterName(parameterName) {}
    // The copy gets no parent and the placeholder name "copy"; the array under test is expected to
    // give it its real name, index and parent. Its record vectors start empty, so nothing the
    // prototype was shown carries over into an item.
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override {
        out = HevKrMakeRef<CopyableTool>(nullptr, "copy", m_parameterName);
    }
    // Stores the address for identity checks and does not keep the value alive.
    void UpdateFromValue(HevKrParValue* value) override { shown.push_back(value); }
    void UpdateVisible(HevKrParBase*) override {}
    void UpdateEnable(HevKrParBase*) override {}
    void UpdateVariant(HevKrParBase*) override {}
    void OnEnableUpdated(HevKrParBase*) override {}
    // Records first and then lets the base do its normal handling, so the notice is counted
    // whatever the base does with it.
    void OnChangeDynAttr(HevKrParBase* parameter, bool force) override {
        dynamicNotices.push_back(parameter);
        HevKrUIElement::OnChangeDynAttr(parameter, force);
    }
    // Overriding this two-argument form hides the base's other overloads of the name; the
    // using-declaration below brings them back into this class's scope.
    void OnParModify(HevKrParBase* parameter, bool force) override {
        modifyNotices.push_back(parameter);
        HevKrUIElement::OnParModify(parameter, force);
    }
    using HevKrUIElement::OnParModify;
    std::vector<HevKrParBase*> shown;
    std::vector<HevKrParBase*> dynamicNotices;
    std::vector<HevKrParBase*> modifyNotices;

private:
    // Points at the caller's characters without copying them, and Clone hands the same pointer to
    // the copies. The text must outlive them all, which holds for the string literals used here.
    const char16_t* m_parameterName;
};

std::string UIArrayText(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

// Goes by child index, so comparing the result checks the order of the children as well as their
// names.
std::vector<std::string> ChildNames(HevKrUIList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetChildCount(); ++i) {
        names.push_back(UIArrayText(list.GetChildAt(i)->GetName()));
    }
    return names;
}

// A complete dialog for one UI array: the parameters on one side, the UI tree on the other, joined
// by Connect. The references keep all the parts alive until the destructor has taken the tree
// apart.
struct ArrayDialog {
    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"ZorFillet"));
    HevKrRefPtr<HevKrParArray> parameters;
    HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>("Dialog");
    HevKrRefPtr<CopyableTool> prototype = HevKrMakeRef<CopyableTool>(nullptr, "FilletTool", u"Width");
    HevKrRefPtr<HevKrUIArray> array;

    explicit ArrayDialog(int elements) {
        // The segment is the pattern for the array's elements, so Width goes into it before the
        // parameter array is built from it.
        auto segment = HevKrMakeRef<HevKrParList>(HevKrWString(u"Segment"));
        segment->AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Width"), HevKrParKindDouble));
        parameters = HevKrMakeRef<HevKrParArray>(HevKrWString(u"FilletToolParArray"),
                                                 HevKrRefPtr<HevKrParBase>(segment), true, 0);
        // The elements are added before the UI array exists, so it cannot hear of them here. The
        // test itself decides when the first change arrives.
        for (int i = 0; i < elements; ++i) {
            parameters->AddElement(-1, -1, false);
        }
        group->AddParameter(parameters);
        root->SetParameter(group.Get());
        // The name must equal the one given to the parameter array above, because Connect finds
        // the parameter in the group by that name.
        array = HevKrMakeRef<HevKrUIArray>(prototype.Get(), root.Get(), HevKrWString(u"FilletToolParArray"));
        array->Connect(group.Get());
    }
    // Runs before the members are released, so the tree is taken apart while the root, the array
    // and the parameters are still held.
    ~ArrayDialog() { root->Disconnect(); }

    // Element i's own Width, found without the UI tree.
    HevKrParBase* WidthOf(int i) const {
        // Needs an index of an existing element, since the element is used below without a check.
        HevKrRefPtr<HevKrParList> element;
        parameters->GetElement(i, element);
        HevKrRefPtr<HevKrParBase> width;
        element->FindChild(HevKrWString(u"Width"), width);
        // The local references end here, so the pointer relies on the element in the parameter
        // array to keep Width alive.
        return width.Get();
    }
    // The cast is unchecked; it holds because the items are made by CopyableTool::Clone. Call it
    // with an index below GetItemCount().
    CopyableTool* Item(int i) const { return static_cast<CopyableTool*>(array->GetItem(i)); }
};

TEST(UIArray, TheFirstChangeCreatesOneInitialisedItemPerElement) {
    ArrayDialog dialog(3);
    EXPECT_EQ(dialog.array->GetArrayParameter(), dialog.parameters.Get());
    // The same number that CopyableTool passes to its base, so the array is expected to report its
    // prototype's kind.
    EXPECT_EQ(dialog.array->GetKind(), 6);
    // Sent from the root, so the event has to find its way down to the array.
    dialog.root->RouteParModify(dialog.parameters.Get());
    ASSERT_EQ(dialog.array->GetItemCount(), 3);
    EXPECT_EQ(ChildNames(*dialog.root),
              (std::vector<std::string>{"FilletTool", "FilletTool00000", "FilletTool00001", "FilletTool00002"}));
    for (int i = 0; i < 3; ++i) {
        CopyableTool* item = dialog.Item(i);
        // An item's name is the prototype's name and the index padded to five digits: index 2
        // gives "FilletTool00002". The fixed four zeros fit one-digit indexes.
        EXPECT_EQ(UIArrayText(item->GetName()), "FilletTool0000" + std::to_string(i));
        EXPECT_EQ(item->GetItemIndex(), i);
        EXPECT_EQ(item->GetOwnerArray(), dialog.array.Get());
        EXPECT_EQ(item->GetParent(), dialog.root.Get());
        // Each item shows the Width of its own element, and only that.
        ASSERT_EQ(item->shown.size(), 1u) << i;
        EXPECT_EQ(item->shown[0], dialog.WidthOf(i)) << i;
        // Compares 0 with 1, 1 with 2 and 2 with 0. Were the elements to share one Width, the
        // check above would pass even for items bound to the wrong element.
        EXPECT_NE(dialog.WidthOf(i), dialog.WidthOf((i + 1) % 3));
        // An item created by the event is not notified for it again.
        EXPECT_TRUE(item->modifyNotices.empty());
    }
}

TEST(UIArray, RemovingAnElementRenumbersTheItemsAfterIt) {
    ArrayDialog dialog(3);
    dialog.array->OnParModify(dialog.parameters.Get(), false);
    // These references keep both items alive past the removal, so the one that was taken out can
    // still be asked for its parent.
    const HevKrRefPtr<CopyableTool> last(dialog.Item(2));
    const HevKrRefPtr<CopyableTool> removed(dialog.Item(1));
    // The removal is announced by hand and the parameter array keeps its three elements. Item 2
    // moves to place 1 and takes over that index and name, while WidthOf(1) still finds the
    // element that was there from the start.
    dialog.array->OnArrayModify(dialog.parameters.Get(), HevKrParModifyEvent(true, 1));
    ASSERT_EQ(dialog.array->GetItemCount(), 2);
    EXPECT_EQ(dialog.Item(1), last.Get());
    EXPECT_EQ(last->GetItemIndex(), 1);
    EXPECT_EQ(UIArrayText(last->GetName()), "FilletTool00001");
    EXPECT_EQ(removed->GetParent(), nullptr);
    EXPECT_EQ(ChildNames(*dialog.root),
              (std::vector<std::string>{"FilletTool", "FilletTool00000", "FilletTool00001"}));
    // A lookup from the renumbered item lands in element 1.
    HevKrRefPtr<HevKrParBase> found;
    // The -1 names no element; the item puts in its own index, which is now 1.
    last->FindParameter(HevKrWString(u"Width"), found, -1);
    EXPECT_EQ(found.Get(), dialog.WidthOf(1));

    // An index without an item takes nothing away.
    dialog.array->OnArrayModify(dialog.parameters.Get(), HevKrParModifyEvent(true, 7));
    EXPECT_EQ(dialog.array->GetItemCount(), 2);

    // Removal of every element empties the items and their names.
    dialog.array->OnArrayModify(dialog.parameters.Get(), HevKrParModifyEvent(true, -1));
    EXPECT_EQ(dialog.array->GetItemCount(), 0);
    EXPECT_EQ(ChildNames(*dialog.root), (std::vector<std::string>{"FilletTool"}));
}

TEST(UIArray, DynamicAttributesReachOnlyExistingItemsAndPlainParametersReachAll) {
    ArrayDialog dialog(2);
    dialog.array->OnParModify(dialog.parameters.Get(), false);
    // The parameter array now has three elements against two items. A dynamic attribute notice
    // must leave that gap open, and the last step of this test closes it.
    dialog.parameters->AddElement(-1, -1, false);
    dialog.array->OnChangeDynAttr(dialog.parameters.Get(), true);
    EXPECT_EQ(dialog.array->GetItemCount(), 2);
    EXPECT_EQ(dialog.Item(0)->dynamicNotices.size(), 1u);

    const auto plain = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Tolerance"), HevKrParKindDouble);
    // This parameter is no array and belongs to no element, so both items are told of it, each
    // exactly once.
    dialog.array->OnParModify(plain.Get(), true);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(dialog.Item(i)->modifyNotices.size(), 1u);
        EXPECT_EQ(dialog.Item(i)->modifyNotices[0], plain.Get());
    }
    // A parameter of one element does not come this way.
    dialog.array->OnParModify(dialog.WidthOf(0), true);
    EXPECT_EQ(dialog.Item(0)->modifyNotices.size(), 1u);

    // The array's own events are heard after Connect.
    dialog.parameters->Publish(HevKrParModifyEvent(false, -1), 0);
    // The event came from the parameter, not from a direct call, so the count of 3 shows that the
    // array listens and catches up with the element added earlier.
    EXPECT_EQ(dialog.array->GetItemCount(), 3);
}

// A dialog passes every array's changes to all its UI arrays. Another array
// whose elements even hold a "Width" makes no item, takes none away and
// reaches none: copies bound to its elements would show values that are not
// this array's (at the origin, in a dialog of 3D tools).
TEST(UIArray, AnotherArraysChangesNeitherMakeNorRemoveNorReachItems) {
    ArrayDialog dialog(2);
    // The names Segment and Width match those of the dialog's own array, so the inner names cannot
    // tell the two apart. Four elements against two make a wrong match show up in the item count.
    auto otherElement = HevKrMakeRef<HevKrParList>(HevKrWString(u"Segment"));
    otherElement->AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Width"), HevKrParKindDouble));
    const auto other = HevKrMakeRef<HevKrParArray>(HevKrWString(u"ControlPtNurbsSurfaces"),
                                                   HevKrRefPtr<HevKrParBase>(otherElement), true, 0);
    for (int i = 0; i < 4; ++i) {
        other->AddElement(-1, -1, false);
    }
    dialog.group->AddParameter(other);

    // Before the array has items and after.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const int items = dialog.array->GetItemCount();
        dialog.root->RouteParModify(other.Get());
        dialog.root->RouteVisibility(other.Get());
        dialog.root->RouteAttributes(other.Get());
        dialog.root->RouteEnable(other.Get());
        dialog.root->RouteVariant(other.Get());
        dialog.array->OnArrayModify(other.Get(), HevKrParModifyEvent(false, -1));
        dialog.array->OnChangeDynAttr(other.Get(), false);
        EXPECT_EQ(dialog.array->GetItemCount(), items);
        // Its removals take nothing away.
        dialog.array->OnArrayModify(other.Get(), HevKrParModifyEvent(true, 0));
        dialog.array->OnArrayModify(other.Get(), HevKrParModifyEvent(true, -1));
        ASSERT_EQ(dialog.array->GetItemCount(), items);
        for (int i = 0; i < items; ++i) {
            EXPECT_TRUE(dialog.Item(i)->modifyNotices.empty()) << i;
            EXPECT_TRUE(dialog.Item(i)->dynamicNotices.empty()) << i;
            // The single value dates from the item's creation; a second entry would mean the
            // foreign array had refreshed it.
            ASSERT_EQ(dialog.Item(i)->shown.size(), 1u) << i;
            EXPECT_EQ(dialog.Item(i)->shown[0], dialog.WidthOf(i)) << i;
        }
        // The own array, routed the same way, makes one item per element.
        dialog.root->RouteParModify(dialog.parameters.Get());
        EXPECT_EQ(dialog.array->GetItemCount(), 2);
    }
    EXPECT_EQ(ChildNames(*dialog.root),
              (std::vector<std::string>{"FilletTool", "FilletTool00000", "FilletTool00001"}));

    // An array that found no parameter at Connect still knows its own array
    // by the name: the routed array of that name fills it, another does not.
    const auto group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Other"));
    const auto root = HevKrMakeRef<HevKrUIList>("Dialog");
    const auto prototype = HevKrMakeRef<CopyableTool>(nullptr, "FilletTool", u"Width");
    const auto unbound = HevKrMakeRef<HevKrUIArray>(prototype.Get(), root.Get(), HevKrWString(u"FilletToolParArray"));
    unbound->Connect(group.Get());
    ASSERT_EQ(unbound->GetArrayParameter(), nullptr);
    EXPECT_FALSE(unbound->IsOwnArray(other.Get()));
    EXPECT_FALSE(unbound->IsOwnArray(nullptr));
    // This array belongs to another dialog's group, yet it counts as own because its name matches
    // the one the unbound UI array was given.
    EXPECT_TRUE(unbound->IsOwnArray(dialog.parameters.Get()));
    unbound->OnParModify(other.Get(), false);
    EXPECT_EQ(unbound->GetItemCount(), 0);
    unbound->OnParModify(dialog.parameters.Get(), false);
    EXPECT_EQ(unbound->GetItemCount(), 2);
    // There is no ArrayDialog around this second tree, so it is disconnected by hand.
    root->Disconnect();
}

TEST(UIArray, AnArrayWithoutItsParameterStaysUnbound) {
    const auto group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Other"));
    const auto root = HevKrMakeRef<HevKrUIList>("Dialog");
    const auto prototype = HevKrMakeRef<CopyableTool>(nullptr, "FilletTool", u"Width");
    const auto array = HevKrMakeRef<HevKrUIArray>(prototype.Get(), root.Get(), HevKrWString(u"Missing"));
    array->Connect(group.Get());
    EXPECT_EQ(array->GetArrayParameter(), nullptr);
    HevKrRefPtr<HevKrUIBase> copy;
    // The reference starts out empty and has to stay so: a UI array gives no copy of itself.
    array->Clone(copy);
    EXPECT_FALSE(copy);
    root->Disconnect();
}

}  // namespace
