// The host side of handle representations: attribute rules, where drawables
// go (the display's container of the representation, or its own container
// inside the parent's), what each drawable is given, and the overrides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUI3DToolContImpl.h"
#include "host/services/tests/TopViewTestSupport.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/win/win_api.h"

namespace {

// Builds a tool container with its display, makes calls on a handle representation and reads back
// what they leave in the display. Most tests go through Fixture: a call on the representation adds
// or changes drawables, the container is looked up by the representation's id, and an entry is
// cast to its class to compare geometry, attributes and overrides. The order of calls matters,
// since an override acts on what is made or replaced after it, and a representation shares one
// attribute object with its drawables. The last test draws a view frame and compares how the texts
// were recorded with what a pick at them finds.
HevKrUI3DRgb ColorOf(const HevKrUI3DHandleAttrImpl& a) {
    HevKrUI3DRgb c;
    a.GetColor(c.red, c.green, c.blue);
    return c;
}

// The members are initialised in the order they are declared: the display is taken out of the tool
// and the representation is made from it, so the tool has to stay first. It also goes last, after
// the representation that draws into its display.
struct Fixture {
    HevKrRefPtr<HevKrUI3DToolContImpl> tool = HevKrMakeRef<HevKrUI3DToolContImpl>(false, Krx3DPoint(1, 2, 3));
    HevKrUI3DDisplayRHN& display = *tool->GetDisplay();
    HevKrRefPtr<HevKrUI3DHandleRepImpl> rep =
        HevKrMakeRef<HevKrUI3DHandleRepImpl>(tool.Get(), false, HevKrUI3DHandleAttrImpl(), false, false);
    // Looked up again at each call, not kept. The result is dereferenced at once, so it may only
    // be used while the representation exists and its container is registered; for an id that has
    // been taken out the display gives null.
    HevKrUI3DContRepRHN& container() const { return *display.GetContainer(rep->GetContainerId()); }
};

TEST(HandleAttributes, ToolColourOptionIsReadOnceForTheProcess) {
    const HevKrUI3DHandleAttrImpl first;
    const HevKrUI3DHandleAttrImpl second;
    // Two objects exist by now, and tests run earlier in the process may have made more, yet the
    // counter stands at 1.
    EXPECT_EQ(HevKrUI3DHandleAttrImpl::DefaultColorReads(), 1);
    EXPECT_EQ(ColorOf(first), ColorOf(second));
    // The options give 220, 220, 220 unless changed before the first read.
    EXPECT_EQ(ColorOf(first), (HevKrUI3DRgb{220, 220, 220}));

    const HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UI3DToolColor"));
    ASSERT_TRUE(option);
    // The option belongs to a process-wide instance, so its value is put back below; a change left
    // behind would reach whatever reads the option later.
    const std::vector<std::int32_t> saved = option->GetInts();
    option->SetInts(std::vector<std::int32_t>{1, 2, 3});
    // Made while the option holds 1, 2, 3. Its colour still equals that of the first object, so
    // the value comes from the one read made before and not from the option.
    const HevKrUI3DHandleAttrImpl later;
    option->SetInts(saved);
    EXPECT_EQ(ColorOf(later), ColorOf(first));
    EXPECT_EQ(HevKrUI3DHandleAttrImpl::DefaultColorReads(), 1);
}

TEST(HandleAttributes, CopyTakesEveryFieldOfItsTemplate) {
    HevKrUI3DHandleAttrImpl source;
    source.SetName("Src");
    source.SetColor(10, 20, 30);
    source.SetLineWidth(4);
    source.SetLinePattern(3);
    source.SetTextSize(7.5);
    source.SetSelected(true);
    source.SetVisible(false);
    source.SetActivity(false, false);
    const HevKrUI3DHandleAttrImpl copy(source);
    EXPECT_EQ(copy.GetName(), HevKrString("Src"));
    EXPECT_EQ(ColorOf(copy), (HevKrUI3DRgb{10, 20, 30}));
    EXPECT_EQ(copy.GetLineWidth(), 4);
    // The setter turned type 3 into its bit pattern and the copy carries the bits, not the type.
    // The getter returns a signed int, hence the cast.
    EXPECT_EQ(copy.GetLinePattern(), static_cast<int>(0xf0f0f0f0u));
    // 7.5 has an exact float value, so the comparison needs no tolerance.
    EXPECT_EQ(copy.GetTextSize(), 7.5f);
    EXPECT_TRUE(copy.IsSelected());
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_FALSE(copy.IsActive());
    EXPECT_FALSE(copy.IsDimWhenInactive());
    EXPECT_EQ(copy.GetRefCount(), 1);  // a new object, not a shared one
}

TEST(HandleAttributes, DisplayColourByState) {
    // Selection decides first: a selected row gives 255, 127, 39 whether it is active or not. Of
    // the unselected rows, only one that is both inactive and dimmed turns to 110, 110, 110; an
    // active one keeps its own 5, 6, 7 even with the dim flag set.
    const struct {
        bool selected, active, dim;
        HevKrUI3DRgb expected;
    } table[] = {{true, true, true, {255, 127, 39}},  {true, false, true, {255, 127, 39}},
                 {false, true, true, {5, 6, 7}},      {false, false, false, {5, 6, 7}},
                 {false, false, true, {110, 110, 110}}};
    for (const auto& row : table) {
        HevKrUI3DHandleAttrImpl a;
        a.SetColor(5, 6, 7);
        a.SetSelected(row.selected);
        a.SetActivity(row.active, row.dim);
        // The flags are printed as digits in the order selected, active, dim, so a failure of the
        // last row ends in 001.
        EXPECT_EQ(a.GetDisplayColor(), row.expected) << row.selected << row.active << row.dim;
    }
}

TEST(HandleAttributes, PatternTypes) {
    // Types 2, 3, 4 and 6 have patterns of their own. Type 5, which lies between them, and the
    // values 1, 0 and -7 give a line with all bits set, so an unknown type still draws.
    const struct {
        int type;
        unsigned bits;
    } table[] = {{2, 0xccccccccu}, {3, 0xf0f0f0f0u}, {4, 0x4f4f4f4fu}, {6, 0xaaaaaaaau},
                 {5, 0xffffffffu}, {1, 0xffffffffu}, {0, 0xffffffffu}, {-7, 0xffffffffu}};
    for (const auto& row : table) {
        HevKrUI3DHandleAttrImpl a;
        a.SetLinePattern(row.type);
        // The getter returns a signed int, in which all bits set reads as -1; the cast lets it be
        // compared with the table.
        EXPECT_EQ(static_cast<unsigned>(a.GetLinePattern()), row.bits) << row.type;
    }
}

TEST(HandleRep, SelectedWidthRules) {
    Fixture f;
    f.rep->SetLineWidth(5);
    f.rep->SetSelected(true);  // selected width 1: the line width stays
    EXPECT_EQ(f.rep->GetAttributes().GetLineWidth(), 5);
    EXPECT_TRUE(f.rep->GetAttributes().IsSelected());
    f.rep->SetSelectedWidth(3);
    f.rep->SetSelected(true);
    EXPECT_EQ(f.rep->GetAttributes().GetLineWidth(), 3);
    // The width of 5 from before the selection is not brought back: deselecting goes from 3 to 1.
    // A caller that wants its old width has to set it again.
    f.rep->SetSelected(false);
    EXPECT_EQ(f.rep->GetAttributes().GetLineWidth(), 1);
    EXPECT_FALSE(f.rep->GetAttributes().IsSelected());
}

TEST(HandleRep, DrawablesGoToTheContainerRegisteredForTheRepresentation) {
    Fixture f;
    // The container is registered when the representation is made, before there is anything to
    // draw, while the display is still off.
    EXPECT_EQ(f.display.GetContainerIds(), (std::vector<int>{f.rep->GetContainerId()}));
    EXPECT_FALSE(f.display.IsEnabled());
    f.rep->AddLine(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), 0);
    f.rep->AddPoint(Krx3DPoint(4, 5, 6));
    EXPECT_TRUE(f.display.IsEnabled());  // the conduit switched itself on
    ASSERT_EQ(f.container().GetCount(), 2);
    // Entries stand in the order they were added, and the cast gives null for another class, which
    // is why it is asserted before its fields are read.
    const auto* line = dynamic_cast<HevKrUI3DFixedLineRHN*>(f.container().GetAt(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->end, Krx3DPoint(1, 0, 0));
    EXPECT_EQ(line->start, Krx3DPoint(0, 0, 0));
    // The addresses are compared, not the values: the drawable refers to the attribute object of
    // the representation, so a later change there shows on lines already added.
    EXPECT_EQ(line->GetAttributes(), &f.rep->GetAttributes());
    const auto* point = dynamic_cast<HevKrUI3DPointRHN*>(f.container().GetAt(1));
    ASSERT_NE(point, nullptr);
    // No style was passed, and the default gives both flags. Style 0, used in the replacement test
    // further down, gives neither.
    EXPECT_TRUE(point->pixelScaled);
    EXPECT_TRUE(point->filled);

    // Replacing keeps the count; an index past the end changes nothing.
    f.rep->SetPointAt(1, Krx3DPoint(7, 7, 7), 2);
    // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end; the -1
    // below covers the other side. Neither call may add an entry in place of the one it does not
    // find.
    f.rep->SetPointAt(2, Krx3DPoint(9, 9, 9), 2);
    f.rep->SetLineAt(-1, Krx3DPoint(), Krx3DPoint(), 0);
    ASSERT_EQ(f.container().GetCount(), 2);
    EXPECT_EQ(dynamic_cast<HevKrUI3DPointRHN*>(f.container().GetAt(1))->position, Krx3DPoint(7, 7, 7));
    EXPECT_EQ(dynamic_cast<HevKrUI3DFixedLineRHN*>(f.container().GetAt(0))->end, Krx3DPoint(1, 0, 0));

    f.rep->RemoveAt(0);
    EXPECT_EQ(f.container().GetCount(), 1);
    f.rep->ClearDrawables();
    EXPECT_EQ(f.container().GetCount(), 0);

    // The representation's end takes its container out of the display.
    const int id = f.rep->GetContainerId();
    // This drops the last reference, so the representation ends here. Its id was taken before, and
    // the fixture's container lookup cannot be used any more.
    f.rep.Reset();
    EXPECT_EQ(f.display.GetContainer(id), nullptr);
}

TEST(HandleRep, DrawableAttributesKeepAnUnselectedCopy) {
    Fixture f;
    f.rep->SetSelected(true);
    f.rep->AddLine(Krx3DPoint(), Krx3DPoint(0, 1, 0), 0);
    const HevKrUI3DBaseObjectRHN* line = f.container().GetAt(0);
    EXPECT_TRUE(line->GetAttributes()->IsSelected());
    // The drawable was added while the representation was selected, yet the copy it keeps is
    // unselected. Only the shared attributes carry the selection.
    EXPECT_FALSE(line->GetOwnCopy().IsSelected());
    EXPECT_EQ(line->GetCustomAttributes(), nullptr);  // no override set
}

TEST(HandleRep, TextsAreWhiteWithoutAColourOverride) {
    Fixture f;
    f.rep->SetColor(1, 2, 3);
    f.rep->AddTextLine(Krx3DPoint(), Krx3DVector(1, 0, 0), "", true, false, true, HevKrWString(u"12.50 mm"));
    // Adding the text changed the attributes of the representation itself, from 1, 2, 3 to white.
    // Everything that draws with those shared attributes turns white with it.
    EXPECT_EQ(ColorOf(f.rep->GetAttributes()), (HevKrUI3DRgb{255, 255, 255}));
    const auto* text = dynamic_cast<HevKrUI3DFixedPointTxtLineRHN*>(f.container().GetAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, HevKrWString(u"12.50 mm"));
    // The height is stored as a float, so the expected value is narrowed the same way before the
    // exact comparison.
    EXPECT_EQ(text->height, static_cast<float>(HevKrUI3DTextHeight()));

    // With an override the own colour stays and the text gets the override.
    Fixture g;
    g.rep->SetColor(1, 2, 3);
    g.rep->SetColorOverride(9, 8, 7);
    g.rep->AddTextLine(Krx3DPoint(), Krx3DVector(1, 0, 0), "", true, false, true, HevKrWString(u"x"));
    // Here the shared attributes keep 1, 2, 3, because the override goes into custom attributes
    // held by the text alone.
    EXPECT_EQ(ColorOf(g.rep->GetAttributes()), (HevKrUI3DRgb{1, 2, 3}));
    ASSERT_NE(g.container().GetAt(0)->GetCustomAttributes(), nullptr);
    EXPECT_EQ(ColorOf(*g.container().GetAt(0)->GetCustomAttributes()), (HevKrUI3DRgb{9, 8, 7}));
}

TEST(HandleRep, KeyedTextWithoutAKeyIsEmpty) {
    Fixture f;
    f.rep->SetMessageGroup("NoSuchTable");
    f.rep->AddTextLine(Krx3DPoint(), Krx3DVector(1, 0, 0), "", false, false, false, HevKrWString());
    f.rep->AddTextLine(Krx3DPoint(), Krx3DVector(1, 0, 0), "MissingKey", false, false, false, HevKrWString());
    // Both calls add a drawable, also the one whose text comes out empty, so the indexes of what
    // is added afterwards do not depend on the messages found.
    ASSERT_EQ(f.container().GetCount(), 2);
    EXPECT_EQ(dynamic_cast<HevKrUI3DFixedPointTxtLineRHN*>(f.container().GetAt(0))->text.GetLength(), 0);
}

TEST(HandleRep, OverridesActOnDrawablesMadeAfterThem) {
    Fixture f;
    f.rep->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0), 0);
    f.rep->SetColorOverride(200, 0, 0);
    f.rep->SetWidthOverride(4);
    f.rep->SetPatternOverride(2);
    f.rep->AddLine(Krx3DPoint(), Krx3DPoint(2, 0, 0), 0);
    f.rep->AddPoint(Krx3DPoint());
    // Clearing acts on later drawables only. Entries 1 and 2, made under the overrides, keep what
    // they were given, while entry 3, made after this, gets no custom attributes.
    f.rep->ClearColorOverride();
    f.rep->ClearWidthOverride();
    f.rep->ClearPatternOverride();
    f.rep->AddLine(Krx3DPoint(), Krx3DPoint(3, 0, 0), 0);
    // Entry 0 is the line from before the overrides, 1 the line and 2 the point made under them, 3
    // the line made after they were cleared.
    ASSERT_EQ(f.container().GetCount(), 4);
    EXPECT_EQ(f.container().GetAt(0)->GetCustomAttributes(), nullptr);
    const HevKrUI3DHandleAttrImpl* line = f.container().GetAt(1)->GetCustomAttributes();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(ColorOf(*line), (HevKrUI3DRgb{200, 0, 0}));
    EXPECT_EQ(line->GetLineWidth(), 4);
    EXPECT_EQ(static_cast<unsigned>(line->GetLinePattern()), 0xccccccccu);
    // A point takes the colour override only.
    const HevKrUI3DHandleAttrImpl* point = f.container().GetAt(2)->GetCustomAttributes();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(ColorOf(*point), (HevKrUI3DRgb{200, 0, 0}));
    // The width override of 4 was set when the point was made, but its custom attributes hold the
    // width of the representation.
    EXPECT_EQ(point->GetLineWidth(), f.rep->GetAttributes().GetLineWidth());
    EXPECT_EQ(f.container().GetAt(3)->GetCustomAttributes(), nullptr);
}

TEST(HandleRep, ArrowAddWritesTheOverrideIntoTheSharedAttributes) {
    Fixture f;
    f.rep->SetColorOverride(0, 0, 255);
    f.rep->AddArrow(Krx3DPoint(), Krx3DVector(0, 0, 1), 10.0, 0.3, 0);
    // Unlike a line, an arrow has no custom attributes for the override: the colour goes into the
    // shared object, so other drawables of this representation that draw with it change too.
    EXPECT_EQ(ColorOf(f.rep->GetAttributes()), (HevKrUI3DRgb{0, 0, 255}));
    const auto* arrow = dynamic_cast<HevKrUI3DFixedArrowRHN*>(f.container().GetAt(0));
    ASSERT_NE(arrow, nullptr);
    // The arrow is 10 long with a head ratio of 0.3, which gives 3.0; the stored length is 4.5.
    EXPECT_DOUBLE_EQ(arrow->headLength, 1.5 * 3.0);  // kept 1.5 times
    EXPECT_EQ(arrow->GetCustomAttributes(), nullptr);
}

TEST(HandleRep, PolylinesWholeOrBySegments) {
    Fixture f;
    // Twelve numbers are four points, three coordinates each.
    const std::vector<double> points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    f.rep->AddPolylines(points, false);
    ASSERT_EQ(f.container().GetCount(), 1);
    EXPECT_EQ(dynamic_cast<HevKrUI3DON_PolylineRHN*>(f.container().GetAt(0))->points.size(), 4u);
    f.rep->ClearDrawables();
    f.rep->AddPolylines(points, true);
    // The points are taken in pairs, first with second and third with fourth, so four points give
    // two segments, not three. Nothing joins (1, 0, 0) to (1, 1, 0).
    ASSERT_EQ(f.container().GetCount(), 2);
    const auto* second = dynamic_cast<HevKrUI3DON_PolylineRHN*>(f.container().GetAt(1));
    ASSERT_EQ(second->points.size(), 2u);
    EXPECT_EQ(second->points[0], Krx3DPoint(1, 1, 0));
    EXPECT_EQ(second->points[1], Krx3DPoint(0, 1, 0));
    // A partial point at the end is not drawn.
    f.rep->ClearDrawables();
    // Five numbers hold one whole point and two left over. The two are dropped, and a polyline
    // with the single point is still added.
    f.rep->AddPolylines({0, 0, 0, 1, 1}, false);
    EXPECT_EQ(dynamic_cast<HevKrUI3DON_PolylineRHN*>(f.container().GetAt(0))->points.size(), 1u);
}

TEST(HandleRep, WithoutADisplayEveryAddIsIgnored) {
    // The constructor takes a tool container or a parent representation, so a bare null pointer
    // would not say which; the cast chooses the tool.
    const auto rep = HevKrMakeRef<HevKrUI3DHandleRepImpl>(static_cast<HevKrUI3DToolContImpl*>(nullptr), false,
                                                          HevKrUI3DHandleAttrImpl(), false, false);
    rep->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0), 0);
    rep->AddArrow(Krx3DPoint(), Krx3DVector(1, 0, 0), 1, 0.3, 0);
    rep->AddTextLine(Krx3DPoint(), Krx3DVector(1, 0, 0), "k", true, true, false, HevKrWString());
    rep->ClearDrawables();
    rep->DetachFromParent();
    EXPECT_EQ(rep->GetDrawableContainer(), nullptr);
    // The score and the point go in with marker values. A pick that finds nothing has to leave
    // both as they were, so that a caller comparing several candidates keeps its best one.
    double score = 1e30;
    Krx3DPoint closest(-1, -1, -1);
    EXPECT_FALSE(rep->Pick(Krx3DLine(Krx3DPoint(0, 0, 10), Krx3DPoint(0, 0, -10)), 100.0, closest, score));
    EXPECT_EQ(score, 1e30);
    EXPECT_EQ(closest, Krx3DPoint(-1, -1, -1));
}

TEST(HandleRep, PickNeedsAnActiveRepresentation) {
    Fixture f;
    const Krx3DLine through(Krx3DPoint(0.5, 0, 10), Krx3DPoint(0.5, 0, -10));
    double score = 1e30;
    Krx3DPoint closest;
    EXPECT_FALSE(f.rep->Pick(through, 3.0, closest, score));  // nothing drawn
    // No frame is drawn between this and the pick, so a new line can be picked at once. The
    // vertical pick line crosses it halfway, at x 0.5.
    f.rep->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0), 0);
    EXPECT_TRUE(f.rep->Pick(through, 3.0, closest, score));
    EXPECT_NEAR(closest.GetX(), 0.5, 1e-12);
    f.rep->SetHighlight(false, true);
    // Set back because the hit above may have lowered it. The refusal below then comes from the
    // inactive state and not from a score that could not be beaten.
    score = 1e30;
    EXPECT_FALSE(f.rep->Pick(through, 3.0, closest, score));
}

TEST(HandleRep, ChildrenDrawInTheirOwnContainerInsideTheParents) {
    Fixture f;
    // Given a representation in place of the tool, the new one becomes its child: it gets a
    // container of its own, placed as an entry in the parent's.
    const auto child = HevKrMakeRef<HevKrUI3DHandleRepImpl>(f.rep.Get(), false, HevKrUI3DHandleAttrImpl(), false, false);
    const auto sibling = HevKrMakeRef<HevKrUI3DHandleRepImpl>(f.rep.Get(), false, HevKrUI3DHandleAttrImpl(), false, false);
    ASSERT_NE(child->GetOwnContainer(), nullptr);
    EXPECT_EQ(child->GetDisplay(), &f.display);
    // Nothing has been drawn yet; the two entries are the containers of the children.
    EXPECT_EQ(f.container().GetCount(), 2);
    EXPECT_EQ(f.container().GetAt(child->GetIndexInParent()), child->GetOwnContainer());
    child->AddLine(Krx3DPoint(), Krx3DPoint(1, 1, 1), 0);
    EXPECT_EQ(child->GetOwnContainer()->GetCount(), 1);
    EXPECT_EQ(child->GetOrigin(), Krx3DPoint(1, 2, 3));  // asked of the parent

    // A grandchild sits in the child's own container.
    const auto grandchild =
        HevKrMakeRef<HevKrUI3DHandleRepImpl>(child.Get(), false, HevKrUI3DHandleAttrImpl(), false, false);
    EXPECT_EQ(child->GetOwnContainer()->GetAt(grandchild->GetIndexInParent()), grandchild->GetOwnContainer());

    // The first child leaves: its container goes, the sibling's stays even
    // though its index shifted.
    HevKrUI3DContRepRHN* siblingContainer = sibling->GetOwnContainer();
    // The sibling moves from index 1 to 0 when the child's container leaves, so the check below
    // goes by the address of its container and not by its place.
    child->ReleaseParent();
    EXPECT_EQ(child->GetOwnContainer(), nullptr);
    // The grandchild's container went with the child's: it draws nowhere now.
    EXPECT_EQ(grandchild->GetOwnContainer(), nullptr);
    // With its container gone this add is ignored; it must not fall back to the container of the
    // top representation, whose count stays at 1.
    grandchild->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0), 0);
    ASSERT_EQ(f.container().GetCount(), 1);
    EXPECT_EQ(f.container().GetAt(0), siblingContainer);
    // The sibling got index 1 when it was made and stands at 0 now. Removing by the old index
    // would miss it and leave a count of 1.
    sibling->DetachFromParent();
    EXPECT_EQ(f.container().GetCount(), 0);
    EXPECT_EQ(f.display.GetContainerIds().size(), 1u);  // the parent's stays
}

TEST(HandleRep, AttributeSettersAskForADeferredRedraw) {
    zh::App::NewDocument();
    Fixture f;
    // Drops the requests that setting up the document and the fixture may have left, so only those
    // made below are counted.
    zh::App::ClearRedrawRequests();
    f.rep->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0), 0);
    EXPECT_TRUE(zh::App::RedrawRequests().empty());  // adding asks for none
    f.rep->SetColor(1, 1, 1);
    f.rep->SetLineWidth(2);
    f.rep->SetLinePattern(3);
    f.rep->ResetTransform();
    f.rep->SetTextSize(9);
    // Each of the five setters above, resetting the transform included, leaves a request of its
    // own; they are not merged into one.
    EXPECT_EQ(zh::App::RedrawRequests().size(), 5u);
    EXPECT_EQ(f.rep->GetAttributes().GetTextSize(), 9.0f);
}

TEST(HandleRep, VisibleFlagAtAnIndexActsOnTheSharedAttributes) {
    Fixture f;
    f.rep->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0), 0);
    // Adding the line switched the display on. It is switched off by hand to tell the two calls
    // apart: hiding leaves it off, showing switches it on again.
    f.display.Disable();
    // The index is only checked against the container. The flag is written to the shared
    // attributes, so the whole representation is hidden and not just entry 0.
    f.rep->SetVisibleAt(0, false);
    EXPECT_FALSE(f.rep->IsVisible());
    EXPECT_FALSE(f.display.IsEnabled());
    f.rep->SetVisibleAt(0, true);
    EXPECT_TRUE(f.rep->IsVisible());
    EXPECT_TRUE(f.display.IsEnabled());
    f.rep->SetVisibleAt(5, false);  // out of range: nothing
    EXPECT_TRUE(f.rep->IsVisible());
}

}  // namespace

namespace {

TEST(HandleRepLifetime, ChildGoingAwayLeavesTheParentsContainer) {
    Fixture f;
    const int parentId = f.rep->GetContainerId();
    {
        auto child = HevKrMakeRef<HevKrUI3DHandleRepImpl>(f.rep.Get(), false, HevKrUI3DHandleAttrImpl(), false, false);
        EXPECT_EQ(child->GetContainerId(), parentId);  // known by the parent's id
        // Takes the child's container out of the parent's, which is why the count is 0 below. The
        // child itself ends at the closing brace, where it still carries the id of the parent's
        // container.
        child->ReleaseParent();
    }  // the child's end must not remove the container of that id
    // Asserted, since the next lines use the pointer. They also show that the parent's container
    // is still in working order: empty, and able to take a new line.
    ASSERT_NE(f.display.GetContainer(parentId), nullptr);
    EXPECT_EQ(f.display.GetContainer(parentId)->GetCount(), 0);
    f.rep->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0), 0);
    EXPECT_EQ(f.display.GetContainer(parentId)->GetCount(), 1);
}

}  // namespace

// A replacement at an index moves the drawable already there when it is of
// the same class, and leaves it exactly as a new one would be: geometry,
// flags, the last drawn positions picking reads, overrides set and cleared,
// the display's transform. Another class is replaced by a new drawable.
TEST(HandleRep, ReplacingALineOrAPointInItsPlaceKeepsTheDrawable) {
    Fixture f;
    // A moved origin and turned axes, so that the transform the drawables carry is not the
    // identity.
    f.display.SetAxis(Krx3DAxis(Krx3DPoint(1, 2, 3), Krx3DVector(0, 1, 0), Krx3DVector(-1, 0, 0)));
    f.rep->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0), 0);
    f.rep->AddPoint(Krx3DPoint(5, 5, 5));
    // The addresses are kept to tell a drawable that was moved from a new one with equal contents.
    const HevKrUI3DBaseObjectRHN* line = f.container().GetAt(0);
    const HevKrUI3DBaseObjectRHN* marker = f.container().GetAt(1);

    // Both overrides are set after the drawables were made, so the replacements below have to
    // bring them to objects that already exist.
    f.rep->SetColorOverride(200, 0, 0);
    f.rep->SetWidthOverride(4);
    f.rep->SetLineAt(0, Krx3DPoint(0, 0, 2), Krx3DPoint(0, 3, 2), 2);
    f.rep->SetPointAt(1, Krx3DPoint(7, 8, 9), 0);
    ASSERT_EQ(f.container().GetCount(), 2);
    EXPECT_EQ(f.container().GetAt(0), line);
    EXPECT_EQ(f.container().GetAt(1), marker);
    // What a new line made by the same call holds.
    const HevKrUI3DFixedLineRHN fresh(Krx3DPoint(0, 0, 2), Krx3DPoint(0, 3, 2), Krx3DPoint(), false, false, true);
    const auto* moved = dynamic_cast<const HevKrUI3DFixedLineRHN*>(line);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->start, fresh.start);
    EXPECT_EQ(moved->end, fresh.end);
    // The last drawn positions must follow the new geometry at once. Left at the old line, they
    // would let a pick made before the next frame find it where it was.
    EXPECT_EQ(moved->lastStart, fresh.lastStart);
    EXPECT_EQ(moved->lastEnd, fresh.lastEnd);
    EXPECT_TRUE(moved->inference);
    ASSERT_NE(line->GetCustomAttributes(), nullptr);
    EXPECT_EQ(ColorOf(*line->GetCustomAttributes()), (HevKrUI3DRgb{200, 0, 0}));
    EXPECT_EQ(line->DrawWidth(), 4);
    // Points take the colour override only; the style gives the filling.
    const auto* point = dynamic_cast<const HevKrUI3DPointRHN*>(marker);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->position, Krx3DPoint(7, 8, 9));
    EXPECT_EQ(point->lastDrawn, Krx3DPoint(7, 8, 9));
    EXPECT_FALSE(point->filled);
    EXPECT_FALSE(point->pixelScaled);
    EXPECT_EQ(marker->DrawColor(), ON_Color(200, 0, 0));
    EXPECT_EQ(marker->DrawWidth(), f.rep->GetAttributes().GetLineWidth());

    // Overrides cleared: the drawable draws with the representation's own
    // attributes again, and takes the display's present transform.
    f.rep->ClearColorOverride();
    f.rep->ClearWidthOverride();
    // The display's axis changes between two replacements, so the line has to take the present
    // transform and not keep the one it had.
    f.display.SetAxis(Krx3DAxis(Krx3DPoint(-4, 0, 1)));
    f.rep->SetLineAt(0, Krx3DPoint(1, 1, 1), Krx3DPoint(2, 2, 2), 0);
    EXPECT_EQ(f.container().GetAt(0), line);
    EXPECT_EQ(line->GetCustomAttributes(), nullptr);
    EXPECT_FALSE(moved->inference);
    const HevKrUI3DRgb own = ColorOf(f.rep->GetAttributes());
    EXPECT_EQ(line->DrawColor(), ON_Color(own.red, own.green, own.blue));
    EXPECT_EQ(line->DrawWidth(), f.rep->GetAttributes().GetLineWidth());
    // Only the transform of this line is compared, so its end points need not match those of the
    // moved one.
    HevKrUI3DFixedLineRHN placed(Krx3DPoint(), Krx3DPoint(1, 0, 0), Krx3DPoint(), false, false, false);
    placed.SetAxis(f.display.GetAxis());
    // Walks the 4 by 4 matrix row by row: i = 6 is row 1, column 2.
    for (int i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(line->GetTransform().m_xform[i / 4][i % 4], placed.GetTransform().m_xform[i / 4][i % 4]);
    }
    // Picking reads the moved line before any drawing.
    Krx3DPoint closest;
    // The pick call is not const, while the pointer was taken as const for reading. The drawable
    // was not created const, so casting it away is allowed.
    HevKrUI3DFixedLineRHN* pickable = const_cast<HevKrUI3DFixedLineRHN*>(moved);
    // The pick line runs through (1.5, 1.5, 1.5), the middle of the line from (1, 1, 1) to (2, 2,
    // 2), so the distance is 0 but for rounding.
    EXPECT_NEAR(pickable->PickDistance(Krx3DLine(Krx3DPoint(1.5, 1.5, 1.5), Krx3DVector(0, 0, 1)), closest), 0.0,
                1e-12);

    // A point asked for where the line is: a new point drawable.
    f.rep->SetPointAt(0, Krx3DPoint(3, 3, 3), 1);
    // Entry 0 now holds another object, so the pointers to the former line must not be used from
    // here on.
    ASSERT_NE(dynamic_cast<const HevKrUI3DPointRHN*>(f.container().GetAt(0)), nullptr);
    // Outside the container nothing is added.
    f.rep->SetLineAt(5, Krx3DPoint(), Krx3DPoint(1, 1, 1), 0);
    EXPECT_EQ(f.container().GetCount(), 2);
}

namespace {

// Where the frame drew each text, and whether it was recorded as a handle.
struct RecordedText {
    std::u16string text;
    // Pixels in the client area of the view, not on the desktop; a cursor position needs
    // ClientToScreen first.
    double x = 0.0, y = 0.0;
    bool handle = false;
};

// Draws one frame of the view into a pipeline of its own, then picks the text calls out of what
// was recorded, in drawing order. The strings are copied, so the result stays valid after the
// pipeline ends with the function.
std::vector<RecordedText> DrawnTexts(CRhinoView& view) {
    CRhinoDisplayPipeline pipeline(view.ActiveViewport());
    zh::DrawViewFrame(view, pipeline);
    ON_Xform w2s;
    view.ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
    std::vector<RecordedText> texts;
    for (const zh::DrawCall& c : zh::DrawCalls(pipeline)) {
        // Texts are recorded as one of two kinds, dots and strings. Other kinds are passed over
        // before their first point is read.
        if (c.kind != zh::DrawCall::dot && c.kind != zh::DrawCall::string) continue;
        // The recorded point is in the coordinates of the drawable. The transform of the call has
        // to act first, to bring it into the world, and only then the one from world to screen.
        const ON_3dPoint s = w2s * (c.model_transform * c.points[0]);
        texts.push_back({std::u16string(reinterpret_cast<const char16_t*>(c.text.Array())), s.x, s.y, c.handle});
    }
    return texts;
}

}  // namespace

// The texts of a representation a handle picks through are recorded as
// handles, exactly while a press on them picks the handle: a label's
// representation with no handle, and an inactive handle's, are plain texts.
TEST(HandleRep, TextsAreRecordedAsHandlesExactlyWhereAPressOnThemPicksAHandle) {
    CRhinoDoc* doc = zh::App::NewDocument();
    CRhinoView* view = nullptr;
    ASSERT_TRUE(host_test::LookFromAbove(doc, 20.0, view));
    HevKrRefPtr<HevKrUI3DToolContImpl> tool = HevKrMakeRef<HevKrUI3DToolContImpl>(false, Krx3DPoint(0, 0, 0));
    struct Row {
        const char16_t* text;
        Krx3DPoint at;
        bool handle;  // made with a handle
        bool active;
    };
    // Each reason for not being a handle stands alone: the second row has no handle but is active,
    // the third has a handle that is inactive. The other two have both and are the only ones
    // expected to be picked. The texts differ, since they are looked up by text below.
    const Row rows[] = {{u"5.00 mm", Krx3DPoint(-10, 0, 0), true, true},
                        {u"Surface 1", Krx3DPoint(10, 0, 0), false, true},
                        {u"Order 6", Krx3DPoint(0, 10, 0), true, false},
                        {u"Start", Krx3DPoint(0, -10, 0), true, true}};
    std::vector<HevKrRefPtr<HevKrUI3DHandleRepImpl>> reps;
    // Holds a reference to each handle so that it is still there when the frame is drawn. A row
    // without a handle adds nothing, so the indexes here do not match the rows, while those of the
    // representations do.
    std::vector<HevKrRefPtr<HevKrUI3DHandleImpl>> handles;
    for (const Row& row : rows) {
        reps.push_back(HevKrMakeRef<HevKrUI3DHandleRepImpl>(tool.Get(), false, HevKrUI3DHandleAttrImpl(), false, false));
        HevKrUI3DHandleRepImpl& rep = *reps.back();
        rep.AddTextLine(row.at, Krx3DVector(0, 0, 0), "", true, true, true, HevKrWString(row.text));
        if (row.handle) {
            handles.push_back(HevKrMakeRef<HevKrUI3DHandleImpl>(tool.Get(), HevKrString("H"), &rep, 2, 0, 0));
        }
        // Set after the text and the handle were made, so the recording has to go by the state at
        // drawing time.
        rep.GetAttributesRef().SetActivity(row.active, false);
    }
    tool->GetDisplay()->Enable();
    const std::vector<RecordedText> texts = DrawnTexts(*view);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(std::string(ON_String(ON_wString(row.text)).Array()));
        const auto drawn = std::find_if(texts.begin(), texts.end(), [&](const RecordedText& t) { return t.text == row.text; });
        ASSERT_NE(drawn, texts.end());
        // A press in the middle of the drawn text: does it pick the
        // representation (what a handle picks through)?
        POINT p{static_cast<LONG>(std::lround(drawn->x)), static_cast<LONG>(std::lround(drawn->y))};
        view->ClientToScreen(&p);
        // Puts the cursor where the press would be, in desktop pixels, while the pick line below
        // is taken from the unrounded client position.
        SetCursorPos(p.x, p.y);
        Krx3DLine line;
        ASSERT_TRUE(HevKrUI3DScreen::PickLineAt(view->ActiveViewport().VP(), drawn->x, drawn->y, line));
        Krx3DPoint closest;
        double score = 1e30;
        // Without a handle there is nothing to pick through, so such a row counts as not picked
        // and its representation is not asked.
        const bool picked = row.handle && reps[i]->Pick(line, 5.0, closest, score);
        EXPECT_EQ(picked, row.handle && row.active);
        // Goes through all the texts and not only the one found above: if the same text was
        // recorded more than once, each record must agree with the pick.
        for (const RecordedText& t : texts) {
            if (t.text == row.text) {
                EXPECT_EQ(t.handle, picked) << "drawn as a handle: " << t.handle;
            }
        }
    }
}
