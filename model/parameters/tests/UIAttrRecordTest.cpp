// The tool and topology records on their own: defaults, the rules that decide
// when a change is marked, and the field-by-field copy.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"

namespace {

// A topology handle with no implementation behind it; only its identity is
// used here.
class StubTopObject : public HevKrTopObject {
public:
    // Two stubs compare equal only when they are the same object, so the tests can tell handles
    // apart by pointer alone.
    bool IsEqual(const HevKrTopObject* other) const override { return other == this; }
    void GetBoundingBox(Krx3DBox&) const override {}
    void GetImpl(HevKrRefPtr<HevKrTopObjectImpl>&) const override {}
};

HevKrRefPtr<HevKrTopObject> MakeTop() { return HevKrRefPtr<HevKrTopObject>::Adopt(new StubTopObject()); }

// Builds a T with its default constructor and gives the returned pointer ownership of it. The tool
// record reads the colour option while it is being constructed, so a test that wants another
// option value must set it before calling this.
template <class T>
HevKrRefPtr<T> Make() {
    return HevKrRefPtr<T>::Adopt(new T());
}

// The colour option as the options tree holds it, read without the records.
HevKrRefPtr<HevKrParUIValue> ColorOption() {
    return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UI3DToolColor"));
}

// Sets the colour option for one test and puts the old value back.
class ColorOptionGuard {
public:
    // The old list is copied in the initializer, before the body overwrites the option. Create the
    // guard ahead of the record under test, because a record built earlier has already taken its
    // colour from the old value.
    explicit ColorOptionGuard(const std::vector<std::int32_t>& rgb) : m_saved(ColorOption()->GetInts()) {
        ColorOption()->SetInts(rgb);
    }
    // Runs on an early return from a failed ASSERT as well, so a failing test does not hand its
    // colour to the next one.
    ~ColorOptionGuard() { ColorOption()->SetInts(m_saved); }

private:
    std::vector<std::int32_t> m_saved;
};

// Starts from -1, which none of the expected colours contains, so a component that GetColor left
// unwritten would show up in the comparison.
std::vector<int> ColorOf(const HevKrParUIToolAttr& tool) {
    int r = -1, g = -1, b = -1;
    tool.GetColor(r, g, b);
    return {r, g, b};
}

}  // namespace

TEST(UIToolAttr, StartsWithTheTableDefaultsAndTheOptionColour) {
    // ASSERT stops the test here, because the next line dereferences the option.
    ASSERT_TRUE(ColorOption());
    const std::vector<std::int32_t> option = ColorOption()->GetInts();
    // The size is checked first since the expected colour below indexes entries 0 to 2.
    ASSERT_EQ(option.size(), 3u);
    auto tool = Make<HevKrParUIToolAttr>();
    EXPECT_FALSE(tool->IsOrientationFixed());
    EXPECT_FALSE(tool->IsPositionFixed());
    EXPECT_FALSE(tool->IsXFixed());
    EXPECT_FALSE(tool->IsYFixed());
    EXPECT_FALSE(tool->IsZFixed());
    EXPECT_TRUE(tool->GetSpareSwitch());
    EXPECT_TRUE(tool->IsGeometrySnapping());
    EXPECT_EQ(tool->GetPlaneSelectionMode(), 2);
    EXPECT_EQ(tool->GetPlaneToolMode(), 0);
    // Compared with the option as read above rather than with fixed numbers, so the test holds for
    // whatever three integers are configured.
    EXPECT_EQ(ColorOf(*tool), (std::vector<int>{option[0], option[1], option[2]}));
    // A new record starts out marked. That is why the other tests call ClearChanges before they
    // look at the effect of a setter.
    EXPECT_TRUE(tool->HasChanges());
    EXPECT_TRUE(HevKrIsA<HevKrParUIToolAttr>(tool.Get()));
    EXPECT_EQ(std::string(tool->GetTypeDescriptor()->name), "HevKrParUIToolAttr");
}

// An option list of the wrong length is treated as no colour at all. With {7, 8} the constructor
// gives 0, 255, 0, while a later ResetColor leaves the current 1, 2, 3 in place instead of going
// back to green, and marks nothing.
TEST(UIToolAttr, AnOptionWithoutThreeIntegersKeepsTheGreenDefault) {
    ColorOptionGuard guard({7, 8});
    auto tool = Make<HevKrParUIToolAttr>();
    EXPECT_EQ(ColorOf(*tool), (std::vector<int>{0, 255, 0}));
    tool->SetColor(1, 2, 3, false);
    tool->ClearChanges();
    tool->ResetColor();
    EXPECT_EQ(ColorOf(*tool), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(tool->HasChanges());
}

TEST(UIToolAttr, ResetColorReturnsToTheConfiguredColour) {
    ColorOptionGuard guard({10, 20, 30});
    auto tool = Make<HevKrParUIToolAttr>();
    EXPECT_EQ(ColorOf(*tool), (std::vector<int>{10, 20, 30}));
    tool->SetColor(1, 2, 3, false);
    // Drops the mark left by construction and SetColor, so the one seen after the reset must come
    // from ResetColor itself.
    tool->ClearChanges();
    tool->ResetColor();
    EXPECT_EQ(ColorOf(*tool), (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(tool->HasChanges());
    tool->ClearChanges();
    tool->ReadColorOption();  // same colour: nothing to mark
    EXPECT_FALSE(tool->HasChanges());
}

// Runs one scenario over a table of setters: "same" writes the value the record already holds,
// "differ" writes a new one, and "stored" tells whether the new one is in place. A setter must
// store and mark on the second and leave the mark clear on the first.
TEST(UIToolAttr, EachSetterMarksOnlyARealChange) {
    struct Case {
        const char* name;
        std::function<void(HevKrParUIToolAttr&)> same;
        std::function<void(HevKrParUIToolAttr&)> differ;
        std::function<bool(const HevKrParUIToolAttr&)> stored;
    };
    // Except for the colour row, "same" repeats a constructor default, for example true for
    // snapping and 2 for the selection mode. If a default changes, its row has to change with it.
    const std::vector<Case> cases = {
        {"position", [](auto& t) { t.SetPositionFixed(false); }, [](auto& t) { t.SetPositionFixed(true); },
         [](const auto& t) { return t.IsPositionFixed(); }},
        {"x", [](auto& t) { t.SetXFixed(false); }, [](auto& t) { t.SetXFixed(true); },
         [](const auto& t) { return t.IsXFixed(); }},
        {"y", [](auto& t) { t.SetYFixed(false); }, [](auto& t) { t.SetYFixed(true); },
         [](const auto& t) { return t.IsYFixed(); }},
        {"z", [](auto& t) { t.SetZFixed(false); }, [](auto& t) { t.SetZFixed(true); },
         [](const auto& t) { return t.IsZFixed(); }},
        {"snapping", [](auto& t) { t.SetGeometrySnapping(true); }, [](auto& t) { t.SetGeometrySnapping(false); },
         [](const auto& t) { return !t.IsGeometrySnapping(); }},
        {"spare", [](auto& t) { t.SetSpareSwitch(true); }, [](auto& t) { t.SetSpareSwitch(false); },
         [](const auto& t) { return !t.GetSpareSwitch(); }},
        {"selection mode", [](auto& t) { t.SetPlaneSelectionMode(2); }, [](auto& t) { t.SetPlaneSelectionMode(3); },
         [](const auto& t) { return t.GetPlaneSelectionMode() == 3; }},
        {"colour", [](auto& t) { t.SetColor(4, 5, 6, false); }, [](auto& t) { t.SetColor(4, 5, 7, false); },
         [](const auto& t) { return ColorOf(t) == std::vector<int>{4, 5, 7}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record per row keeps one setter's value and mark out of the next row.
        auto tool = Make<HevKrParUIToolAttr>();
        // Gives the colour row a known current value that does not depend on the option: 4, 5, 6
        // is then equal and 4, 5, 7 differs in one component.
        tool->SetColor(4, 5, 6, false);
        tool->ClearChanges();
        c.same(*tool);
        EXPECT_FALSE(tool->HasChanges());
        // Checked before the change too, so a "stored" test that is true from the start cannot
        // pass unnoticed.
        EXPECT_FALSE(c.stored(*tool));
        c.differ(*tool);
        EXPECT_TRUE(tool->HasChanges());
        EXPECT_TRUE(c.stored(*tool));
    }
}

// The switch dictates the selection mode: false gives 2 and true gives 1, even when the switch
// already has that value. The mode is overwritten without a mark, so a mark after the call means
// the switch itself changed. Here mode 7 becomes 2 unmarked, then the step from false to true
// marks and gives 1.
TEST(UIToolAttr, OrientationSwitchAlsoSetsTheSelectionModeWithoutMarkingIt) {
    auto tool = Make<HevKrParUIToolAttr>();
    tool->SetPlaneSelectionMode(7);
    tool->ClearChanges();
    tool->SetOrientationFixed(false);  // current value: only the mode is set again
    EXPECT_EQ(tool->GetPlaneSelectionMode(), 2);
    EXPECT_FALSE(tool->HasChanges());
    tool->SetOrientationFixed(true);
    EXPECT_TRUE(tool->IsOrientationFixed());
    EXPECT_EQ(tool->GetPlaneSelectionMode(), 1);
    EXPECT_TRUE(tool->HasChanges());
    tool->ClearChanges();
    // Moves the mode away from 1 so that the repeated call below has something to put back. Its
    // own mark is cleared before that call.
    tool->SetPlaneSelectionMode(5);
    tool->ClearChanges();
    tool->SetOrientationFixed(true);
    EXPECT_EQ(tool->GetPlaneSelectionMode(), 1);
    EXPECT_FALSE(tool->HasChanges());
}

// Two setters can mark without a change of value. Writing plane tool mode 0 over 0 stays quiet,
// but writing 3 over 3 marks again. SetColor compares first unless its last argument is true,
// which marks even for an equal colour.
TEST(UIToolAttr, NonZeroPlaneToolModeAndForcedColourAlwaysMark) {
    auto tool = Make<HevKrParUIToolAttr>();
    tool->ClearChanges();
    tool->SetPlaneToolMode(0);
    EXPECT_FALSE(tool->HasChanges());
    tool->SetPlaneToolMode(3);
    EXPECT_TRUE(tool->HasChanges());
    tool->ClearChanges();
    tool->SetPlaneToolMode(3);
    EXPECT_TRUE(tool->HasChanges());
    EXPECT_EQ(tool->GetPlaneToolMode(), 3);

    tool->SetColor(9, 9, 9, false);
    tool->ClearChanges();
    tool->SetColor(9, 9, 9, false);
    EXPECT_FALSE(tool->HasChanges());
    tool->SetColor(9, 9, 9, true);
    EXPECT_TRUE(tool->HasChanges());
}

// The source gets values that differ from the defaults, so a field that Assign skipped would be
// visible in the target.
TEST(UIToolAttr, AssignCopiesEveryFieldAndMarks) {
    auto source = Make<HevKrParUIToolAttr>();
    source->SetOrientationFixed(true);
    source->SetPositionFixed(true);
    source->SetXFixed(true);
    source->SetZFixed(true);
    source->SetSpareSwitch(false);
    source->SetGeometrySnapping(false);
    // Has to come after SetOrientationFixed, which sets the mode to 1. In the opposite order the
    // source would hold 1 and the expected 4 would fail.
    source->SetPlaneSelectionMode(4);
    source->SetPlaneToolMode(2);
    source->SetColor(11, 12, 13, false);
    auto target = Make<HevKrParUIToolAttr>();
    // The source leaves this switch at false, so the target is set to true beforehand. Otherwise
    // an uncopied field would look the same as a copied one.
    target->SetYFixed(true);
    target->ClearChanges();
    target->Assign(source.Get());
    EXPECT_TRUE(target->HasChanges());
    EXPECT_TRUE(target->IsOrientationFixed());
    EXPECT_TRUE(target->IsPositionFixed());
    EXPECT_TRUE(target->IsXFixed());
    EXPECT_FALSE(target->IsYFixed());
    EXPECT_TRUE(target->IsZFixed());
    EXPECT_FALSE(target->GetSpareSwitch());
    EXPECT_FALSE(target->IsGeometrySnapping());
    EXPECT_EQ(target->GetPlaneSelectionMode(), 4);
    EXPECT_EQ(target->GetPlaneToolMode(), 2);
    EXPECT_EQ(ColorOf(*target), (std::vector<int>{11, 12, 13}));

    // A record of the other class, or none, is not a source.
    target->SetColor(1, 1, 1, false);
    target->ClearChanges();
    auto topo = Make<HevKrParUITopoAttr>();
    // Assign accepts a record of another class and checks what it was given. Nothing is copied and
    // no mark is set, so the colour stays 1, 1, 1.
    target->Assign(topo.Get());
    target->Assign(nullptr);
    EXPECT_FALSE(target->HasChanges());
    EXPECT_EQ(ColorOf(*target), (std::vector<int>{1, 1, 1}));
}

TEST(UITopoAttr, StartsEmptyWithBothFlagsSet) {
    auto topo = Make<HevKrParUITopoAttr>();
    // The list goes in with one entry to show that the getter replaces the contents and does not
    // append to them.
    HevKrParUITopoAttr::ObjectList list{MakeTop()};
    topo->GetSnapObjects(list);
    EXPECT_TRUE(list.empty());
    list.push_back(MakeTop());
    topo->GetSecondObjects(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(topo->GetSecondObjectsSwitch());
    EXPECT_FALSE(topo->GetFilterSwitch1());
    EXPECT_FALSE(topo->GetFilterSwitch2());
    EXPECT_FALSE(topo->IsSnapped());
    EXPECT_EQ(topo->GetSnapValue1(), -1);
    EXPECT_EQ(topo->GetSnapValue2(), -1);
    EXPECT_EQ(topo->GetSnapValue3(), -1);
    EXPECT_EQ(topo->GetSnapValue4(), -1);
    EXPECT_EQ(topo->GetSnapParameter1(), 0.0);
    EXPECT_EQ(topo->GetSnapParameter2(), 0.0);
    EXPECT_TRUE(topo->HasChanges());
    EXPECT_TRUE(topo->HasSnapChanged());
    EXPECT_EQ(std::string(topo->GetTypeDescriptor()->name), "HevKrParUITopoAttr");
}

// Lists hold references to the caller's objects, hence the pointer comparisons. Unlike the scalar
// setters of the tool record, the list setters do not compare with the old list before marking.
TEST(UITopoAttr, ObjectListsAreSharedAndEveryListChangeMarks) {
    auto topo = Make<HevKrParUITopoAttr>();
    auto a = MakeTop();
    auto b = MakeTop();
    topo->ClearChanges();
    topo->SetSnapObjects({a, b});
    EXPECT_TRUE(topo->HasChanges());
    HevKrParUITopoAttr::ObjectList out;
    topo->GetSnapObjects(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Get(), a.Get());
    EXPECT_EQ(out[1].Get(), b.Get());

    topo->ClearChanges();
    // Replaces the whole list with this one object: a and b were stored before, and only b is
    // left.
    topo->SetSnapObject(b);
    EXPECT_TRUE(topo->HasChanges());
    topo->GetSnapObjects(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Get(), b.Get());

    topo->ClearChanges();
    topo->SetSecondObjects({a}, true);
    EXPECT_TRUE(topo->HasChanges());
    topo->GetSecondObjects(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Get(), a.Get());
    EXPECT_TRUE(topo->GetSecondObjectsSwitch());

    // Setting the same list again still counts as a change.
    topo->ClearChanges();
    topo->SetSecondObjects({a}, true);
    EXPECT_TRUE(topo->HasChanges());
}

// The record keeps two separate marks: HasChanges for the object lists and HasSnapChanged for the
// snap fields. Snap setters raise the second when the value differs and leave it as it is when the
// value is equal, so it stays set until ClearSnapChanged.
TEST(UITopoAttr, SnapWritesSetSnapChangedOnlyWhenTheyDifferAndNeverClearIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto topo = Make<HevKrParUITopoAttr>();
    auto write = [&](bool snapped, int v1, int v2, int v3, int v4, double p1, double p2) {
        topo->SetSnapped(snapped);
        topo->SetSnapValue1(v1);
        topo->SetSnapValue2(v2);
        topo->SetSnapValue3(v3);
        topo->SetSnapValue4(v4);
        topo->SetSnapParameter1(p1);
        topo->SetSnapParameter2(p2);
    };
    // Puts known values in place. Both marks are cleared afterwards, so the identical write that
    // follows must leave them clear.
    write(true, 1, 2, 3, 4, 0.25, 0.5);
    topo->ClearSnapChanged();
    topo->ClearChanges();
    write(true, 1, 2, 3, 4, 0.25, 0.5);  // the same snap
    EXPECT_FALSE(topo->HasSnapChanged());
    EXPECT_FALSE(topo->HasChanges());  // snaps never mark the object lists

    struct Case {
        const char* name;
        std::function<void()> differ;
    };
    const std::vector<Case> cases = {
        {"snapped", [&] { topo->SetSnapped(false); }},
        {"value 1", [&] { topo->SetSnapValue1(9); }},
        {"value 2", [&] { topo->SetSnapValue2(9); }},
        {"value 3", [&] { topo->SetSnapValue3(9); }},
        {"value 4", [&] { topo->SetSnapValue4(9); }},
        {"parameter 1", [&] { topo->SetSnapParameter1(0.75); }},
        {"parameter 2", [&] { topo->SetSnapParameter2(0.75); }},
        {"NaN parameter", [&] { topo->SetSnapParameter1(nan); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(true, 1, 2, 3, 4, 0.25, 0.5);
        // Cleared after the base values are written, so the mark checked next can come only from
        // the one differing setter.
        topo->ClearSnapChanged();
        c.differ();
        EXPECT_TRUE(topo->HasSnapChanged());
        write(true, 1, 2, 3, 4, 0.25, 0.5);  // equal writes keep it set
        EXPECT_TRUE(topo->HasSnapChanged());
    }

    // A stored NaN differs from itself.
    topo->SetSnapParameter2(nan);
    topo->ClearSnapChanged();
    // NaN compares unequal to itself, so writing it over a stored NaN counts as a change again.
    // For the same reason the stored value is checked with isnan instead of an equality test.
    topo->SetSnapParameter2(nan);
    EXPECT_TRUE(topo->HasSnapChanged());
    EXPECT_TRUE(std::isnan(topo->GetSnapParameter2()));
}

// The four snap values and two parameters are all different, so fields copied into each other's
// place would be noticed. One filter switch is true and the other stays false for the same
// purpose.
TEST(UITopoAttr, AssignCopiesListsAndFieldsAndSetsBothFlags) {
    auto a = MakeTop();
    auto b = MakeTop();
    auto source = Make<HevKrParUITopoAttr>();
    source->SetSnapObjects({a, b});
    source->SetSecondObjects({b}, true);
    source->SetFilterSwitch1(true);
    source->SetSnapped(true);
    source->SetSnapValue1(5);
    source->SetSnapValue2(6);
    source->SetSnapValue3(7);
    source->SetSnapValue4(8);
    source->SetSnapParameter1(0.125);
    source->SetSnapParameter2(-3.5);
    auto target = Make<HevKrParUITopoAttr>();
    target->ClearChanges();
    // A new record has both marks set, so both are cleared to prove that Assign sets them.
    target->ClearSnapChanged();
    target->Assign(source.Get());
    EXPECT_TRUE(target->HasChanges());
    EXPECT_TRUE(target->HasSnapChanged());
    HevKrParUITopoAttr::ObjectList out;
    target->GetSnapObjects(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Get(), a.Get());
    EXPECT_EQ(out[1].Get(), b.Get());
    target->GetSecondObjects(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Get(), b.Get());
    EXPECT_TRUE(target->GetSecondObjectsSwitch());
    EXPECT_TRUE(target->GetFilterSwitch1());
    EXPECT_FALSE(target->GetFilterSwitch2());
    EXPECT_TRUE(target->IsSnapped());
    EXPECT_EQ(target->GetSnapValue1(), 5);
    EXPECT_EQ(target->GetSnapValue2(), 6);
    EXPECT_EQ(target->GetSnapValue3(), 7);
    EXPECT_EQ(target->GetSnapValue4(), 8);
    EXPECT_EQ(target->GetSnapParameter1(), 0.125);
    EXPECT_EQ(target->GetSnapParameter2(), -3.5);

    // The objects are shared, not copied: the source's release keeps them.
    source.Reset();
    target->GetSnapObjects(out);
    EXPECT_EQ(out[0].Get(), a.Get());
}
