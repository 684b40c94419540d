// The control-point and control-line drawables on the host's drawables: the
// items each holds after a change, where they are drawn and in which colour,
// checked against positions and colours worked out here.
#include <gtest/gtest.h>

#include <cmath>

#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/cptools/HevKrUI3DMeshLineRep.h"
#include "interaction/cptools/HevKrUI3DMeshPointRep.h"
#include "interaction/tools/HevKrUI3DToolCont.h"

namespace {

// The expected mark colours are spelled out here, so a change to the colours in the drawables
// shows up as a failure. Orange stands for a highlighted point line or a selected marker, red for
// the fixed mark, yellow for a highlighted net line.
const HevKrUI3DRgb kOrange{255, 127, 39};
const HevKrUI3DRgb kRed{233, 22, 22};
const HevKrUI3DRgb kYellow{233, 233, 22};

// The host services have to be installed before a drawable is made: without them it gets no host
// side and GetImpl returns null, as the last test shows. The static helpers look through that host
// side at the items really held, not at what the drawable reports about itself.
class MeshPointLineRep : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrInstallUIHostServices();
        container = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
        // Three different channel values, so a swapped channel cannot pass as the unmarked colour.
        attributes.SetColor(10, 20, 30);
    }
    void TearDown() override {
        // The container is released first, while the services it was created under are still
        // installed.
        container.Reset();
        HevKrRemoveUIHostServices();
    }
    // Null when there is no host side or it is of another class. Count turns that into -1, which
    // keeps it apart from an empty container's 0.
    static HevKrUI3DContRepRHN* Items(HevKrUI3DHandleRep& rep) {
        auto* impl = dynamic_cast<HevKrUI3DHandleRepImpl*>(rep.GetImpl());
        return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
    }
    static int Count(HevKrUI3DHandleRep& rep) { return Items(rep) != nullptr ? Items(rep)->GetCount() : -1; }
    // Needs a host side and an index within Count, since Items is dereferenced directly. An item
    // of another kind gives null, so a null check on the result also checks the order of lines and
    // marker.
    static const HevKrUI3DFixedLineRHN* Line(HevKrUI3DHandleRep& rep, int i) {
        return dynamic_cast<const HevKrUI3DFixedLineRHN*>(Items(rep)->GetAt(i));
    }
    static const HevKrUI3DPointRHN* Point(HevKrUI3DHandleRep& rep, int i) {
        return dynamic_cast<const HevKrUI3DPointRHN*>(Items(rep)->GetAt(i));
    }
    // The colour after marks and dimming have been applied, in contrast to GetRequestedColor,
    // which returns the colour last asked for.
    static HevKrUI3DRgb Drawn(HevKrUI3DHandleRep& rep, int i) {
        const ON_Color c = Items(rep)->GetAt(i)->DrawColor();
        return HevKrUI3DRgb{c.Red(), c.Green(), c.Blue()};
    }
    static bool Near(const Krx3DPoint& a, const Krx3DPoint& b, double tol = 1e-12) {
        return (a - b).Length() < tol;
    }
    // The representation's own attribute block on the host side.
    static const HevKrUI3DHandleAttrImpl& Block(HevKrUI3DHandleRep& rep) { return rep.GetImpl()->GetAttributes(); }

    HevKrRefPtr<HevKrUI3DToolCont> container;
    HevKrUI3DHandleAttrImpl attributes;
};

}  // namespace

TEST_F(MeshPointLineRep, PointLinesFollowTheMaskBitsAndTheMarkerComesLast) {
    const auto rep = HevKrMakeRef<HevKrUI3DMeshPointRep>(container.Get(), attributes);
    EXPECT_EQ(rep->GetPosition(), Krx3DPoint(100, 100, 100));
    // Bits 1 and 4: the line to aux1 is item 0, the line to aux3 item 1.
    rep->Init(5, true);
    // Mask 5 has two bits set, so there are two lines, and the marker follows as item 2.
    ASSERT_EQ(Count(*rep), 3);
    EXPECT_EQ(rep->GetLineCount(), 2);
    ASSERT_NE(Point(*rep, 2), nullptr);
    // a2 and a4 belong to lines that mask 5 leaves out; their values are far from the others so
    // that a mix-up would be noticed.
    const Krx3DPoint p(1, 2, 3), a1(0, 2, 3), a2(9, 9, 9), a3(1, 1, 3), a4(8, 8, 8);
    rep->SetPositions(p, a1, a2, a3, a4);
    ASSERT_NE(Line(*rep, 0), nullptr);
    ASSERT_NE(Line(*rep, 1), nullptr);
    EXPECT_TRUE(Near(Line(*rep, 0)->start, p));
    EXPECT_TRUE(Near(Line(*rep, 0)->end, a1));
    EXPECT_TRUE(Near(Line(*rep, 1)->start, p));
    EXPECT_TRUE(Near(Line(*rep, 1)->end, a3));
    EXPECT_TRUE(Near(Point(*rep, 2)->position, p));
    // The lines of bits 2 and 8 do not exist: their points are not taken.
    EXPECT_EQ(rep->GetAuxPoint(2), Krx3DPoint());
    // The argument is the mask bit, not the number of the point: 4 asks for the line to aux3.
    EXPECT_EQ(rep->GetAuxPoint(4), a3);

    // Type 3 names the line of bit 4 (item 1); type 2 names a missing line.
    rep->SetPointType(2);
    // Type n belongs to bit 1 << (n - 1), and its item index is the number of lower bits set. With
    // mask 5, type 2 means bit 2, which is not set, so nothing lights up; type 3 means bit 4 with
    // one lower bit set, hence item 1.
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{10, 20, 30}));
    EXPECT_EQ(Drawn(*rep, 1), (HevKrUI3DRgb{10, 20, 30}));
    rep->SetPointType(3);
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{10, 20, 30}));
    EXPECT_EQ(Drawn(*rep, 1), kOrange);
    // Highlighting must change the colour only and leave the line's ends alone.
    EXPECT_TRUE(Near(Line(*rep, 1)->end, a3));
    // A move keeps the highlighted line highlighted.
    rep->SetPositions(p + Krx3DVector(1, 0, 0), a1, a2, a3, a4);
    EXPECT_EQ(Drawn(*rep, 1), kOrange);
    EXPECT_TRUE(Near(Line(*rep, 1)->start, p + Krx3DVector(1, 0, 0)));
    rep->SetPointType(0);
    EXPECT_EQ(Drawn(*rep, 1), (HevKrUI3DRgb{10, 20, 30}));
    // Switching highlights on and off must neither add nor drop items, or the indices used above
    // would shift.
    EXPECT_EQ(Count(*rep), 3);
}

TEST_F(MeshPointLineRep, WithoutLinesTheMarkerIsItemZeroAndPointTypesChangeNothing) {
    const auto rep = HevKrMakeRef<HevKrUI3DMeshPointRep>(container.Get(), attributes);
    rep->Init(0, true);
    ASSERT_EQ(Count(*rep), 1);
    ASSERT_NE(Point(*rep, 0), nullptr);
    // With mask 0 no type has a line, and the marker at index 0 must not be coloured in its place.
    for (int type : {1, 2, 3, 4}) {
        rep->SetPointType(type);
        EXPECT_EQ(Count(*rep), 1);
        EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{10, 20, 30}));
    }
    // All four neighbours: lines to aux1..aux4 in bit order.
    const auto full = HevKrMakeRef<HevKrUI3DMeshPointRep>(container.Get(), attributes);
    full->Init(15, false);
    // The second argument of Init was false, so there are four lines and no marker after them.
    ASSERT_EQ(Count(*full), 4);
    const Krx3DPoint aux[4] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    full->SetPositions(Krx3DPoint(), aux[0], aux[1], aux[2], aux[3]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(Line(*full, i)->end, aux[i])) << i;
    }
    full->SetPointType(4);
    // Type 4 means bit 8; three lower bits are set, so it is item 3.
    EXPECT_EQ(Drawn(*full, 3), kOrange);
    EXPECT_EQ(Drawn(*full, 2), (HevKrUI3DRgb{10, 20, 30}));
}

TEST_F(MeshPointLineRep, MarkerSymbolTenRemovesTheMarkerOnceAndAnyOtherBringsItBackOnce) {
    const auto rep = HevKrMakeRef<HevKrUI3DMeshPointRep>(container.Get(), attributes);
    rep->Init(3, true);
    ASSERT_EQ(Count(*rep), 3);
    rep->ResetTransform(10);
    EXPECT_EQ(Count(*rep), 2);
    EXPECT_FALSE(rep->IsMarkerShown());
    // The marker is the last item, so removing the last item a second time would take the line at
    // index 1. The null check below guards against that.
    rep->ResetTransform(10);
    EXPECT_EQ(Count(*rep), 2);
    EXPECT_NE(Line(*rep, 1), nullptr);
    rep->ResetTransform(3);
    EXPECT_EQ(Count(*rep), 3);
    EXPECT_TRUE(rep->IsMarkerShown());
    // A second value other than 10 must not append another marker.
    rep->ResetTransform(0);
    EXPECT_EQ(Count(*rep), 3);
    ASSERT_NE(Point(*rep, 2), nullptr);
    // No positions were set in this test, so the restored marker has to take the position the
    // drawable kept from its construction.
    EXPECT_TRUE(Near(Point(*rep, 2)->position, rep->GetPosition()));
}

TEST_F(MeshPointLineRep, SelectionDrawsTheMarkerOrangeAndFilledOnlyWithEmphasis) {
    const auto rep = HevKrMakeRef<HevKrUI3DMeshPointRep>(container.Get(), attributes);
    rep->Init(1, true);
    // With mask 1 the line is item 0 and the marker item 1. Selection concerns the marker alone,
    // so the line keeps its own colour throughout.
    rep->SetSelected(true, 1);
    EXPECT_EQ(Drawn(*rep, 1), kOrange);
    EXPECT_TRUE(Point(*rep, 1)->filled);
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{10, 20, 30}));
    rep->SetSelected(true, 0);
    EXPECT_EQ(Drawn(*rep, 1), kOrange);
    EXPECT_FALSE(Point(*rep, 1)->filled);
    // Emphasis counts only when selected.
    rep->SetSelected(false, 1);
    EXPECT_FALSE(rep->IsEmphasized());
    EXPECT_FALSE(Point(*rep, 1)->filled);
    EXPECT_EQ(Drawn(*rep, 1), (HevKrUI3DRgb{10, 20, 30}));
    // The selected marker stays orange through a move.
    rep->SetSelected(true, 1);
    rep->SetPositions(Krx3DPoint(5, 5, 5), Krx3DPoint(4, 5, 5), {}, {}, {});
    EXPECT_EQ(Drawn(*rep, 1), kOrange);
    EXPECT_TRUE(Near(Point(*rep, 1)->position, Krx3DPoint(5, 5, 5)));
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{10, 20, 30}));
}

TEST_F(MeshPointLineRep, AColourAskedForWhileFixedIsShownOnceTheMarkIsCleared) {
    const auto rep = HevKrMakeRef<HevKrUI3DMeshPointRep>(container.Get(), attributes);
    rep->Init(1, true);
    EXPECT_EQ(rep->GetRequestedColor(), (HevKrUI3DRgb{10, 20, 30}));
    rep->SetColor(40, 50, 60);
    EXPECT_EQ(Drawn(*rep, 1), (HevKrUI3DRgb{40, 50, 60}));
    rep->SetFixed(true);
    EXPECT_EQ(Drawn(*rep, 0), kRed);
    EXPECT_EQ(Drawn(*rep, 1), kRed);
    // The request is stored while red stays on show; clearing the mark then gives cyan, not the
    // 40, 50, 60 from before the mark.
    rep->SetColor(0, 255, 255);
    EXPECT_EQ(Drawn(*rep, 1), kRed);
    rep->SetFixed(false);
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{0, 255, 255}));
    EXPECT_EQ(Drawn(*rep, 1), (HevKrUI3DRgb{0, 255, 255}));
}

TEST_F(MeshPointLineRep, PointLooksCombineActiveAndTheRequestedEnabledState) {
    const auto rep = HevKrMakeRef<HevKrUI3DMeshPointRep>(container.Get(), attributes);
    rep->Init(0, true);
    // Inactive: disabled and dimmed whatever was asked.
    rep->SetActive(false);
    EXPECT_FALSE(Block(*rep).IsActive());
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{110, 110, 110}));
    // Asks for enabled and not dimmed, yet the inactive state overrides both until
    // SetActive(true).
    rep->SetEnabledState(true, false);
    EXPECT_FALSE(Block(*rep).IsActive());
    EXPECT_TRUE(Block(*rep).IsDimWhenInactive());
    // Active again: the enabled state asked for last.
    rep->SetActive(true);
    EXPECT_TRUE(Block(*rep).IsActive());
    rep->SetEnabledState(false, false);
    EXPECT_FALSE(Block(*rep).IsActive());
    // Disabled while active with dimming not asked for, so the own colour stays instead of the
    // grey 110.
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{10, 20, 30}));
    // SetActive(true) applies the stored request again; it does not enable by itself.
    rep->SetActive(true);
    EXPECT_FALSE(Block(*rep).IsActive());
    EXPECT_FALSE(Block(*rep).IsDimWhenInactive());
}

TEST_F(MeshPointLineRep, LineWithTicksAtThirtyAndSeventyPercent) {
    const auto rep = HevKrMakeRef<HevKrUI3DMeshLineRep>(container.Get(), attributes, true);
    ASSERT_EQ(Count(*rep), 3);
    const Krx3DPoint s(100, 100, 100), e(200, 200, 200);
    // The ends differ by 100 on each axis, so the length is about 173.2 and a tick of 6 percent
    // about 10.39. Ticks run against the tick direction, which starts as +z, hence the minus
    // below.
    const double length = s.DistanceTo(e);
    EXPECT_TRUE(Near(Line(*rep, 0)->start, s));
    EXPECT_TRUE(Near(Line(*rep, 0)->end, e));
    const Krx3DPoint p30(130, 130, 130), p70(170, 170, 170);
    EXPECT_TRUE(Near(Line(*rep, 1)->start, p30, 1e-9));
    EXPECT_TRUE(Near(Line(*rep, 1)->end, p30 - Krx3DVector(0, 0, 0.06 * length), 1e-9));
    EXPECT_TRUE(Near(Line(*rep, 2)->start, p70, 1e-9));
    EXPECT_TRUE(Near(Line(*rep, 2)->end, p70 - Krx3DVector(0, 0, 0.06 * length), 1e-9));

    // New ends move the segment only.
    rep->SetEnds(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0));
    Krx3DPoint a, b;
    rep->GetEnds(a, b);
    EXPECT_EQ(a, Krx3DPoint(0, 0, 0));
    EXPECT_EQ(b, Krx3DPoint(10, 0, 0));
    EXPECT_TRUE(Near(Line(*rep, 0)->end, Krx3DPoint(10, 0, 0)));
    // The ticks stay at their old place after SetEnds; it takes a call to SetTickDirection to lay
    // them out on the new segment.
    EXPECT_TRUE(Near(Line(*rep, 1)->start, p30, 1e-9));
    // A 10-unit segment: ticks of 0.6 however long they may be, or the
    // limit when it is shorter.
    rep->SetTickDirection(Krx3DVector(0, 2, 0), 100.0);
    // On the segment from 0 to 10 the ticks start at 3 and 7. Their length is the smaller of 0.06
    // * 10 = 0.6 and the limit 100, and the direction (0, 2, 0) is normalised first, otherwise
    // they would be 1.2 long.
    EXPECT_TRUE(Near(Line(*rep, 1)->start, Krx3DPoint(3, 0, 0), 1e-12));
    EXPECT_TRUE(Near(Line(*rep, 1)->end, Krx3DPoint(3, -0.6, 0), 1e-12));
    EXPECT_TRUE(Near(Line(*rep, 2)->start, Krx3DPoint(7, 0, 0), 1e-12));
    EXPECT_TRUE(Near(Line(*rep, 2)->end, Krx3DPoint(7, -0.6, 0), 1e-12));
    rep->SetTickDirection(Krx3DVector(0, 0, 1), 0.25);
    // Here the limit 0.25 is below 0.6 and sets the length.
    EXPECT_TRUE(Near(Line(*rep, 2)->end, Krx3DPoint(7, 0, -0.25), 1e-12));
    // Without ticks there is the segment only, whatever is asked.
    const auto plain = HevKrMakeRef<HevKrUI3DMeshLineRep>(container.Get(), attributes, false);
    plain->SetTickDirection(Krx3DVector(0, 1, 0), 1.0);
    EXPECT_EQ(Count(*plain), 1);
}

TEST_F(MeshPointLineRep, LineMarksTheLastSwitchedOnWinsAndRequestsWaitForTheMarksToClear) {
    const auto rep = HevKrMakeRef<HevKrUI3DMeshLineRep>(container.Get(), attributes, false);
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{10, 20, 30}));
    rep->SetFixed(true);
    EXPECT_EQ(Drawn(*rep, 0), kRed);
    rep->SetNetHighlighted(true);
    EXPECT_EQ(Drawn(*rep, 0), kYellow);
    // Clearing the newer mark brings back the one still set, so both marks are kept separately.
    rep->SetNetHighlighted(false);
    EXPECT_EQ(Drawn(*rep, 0), kRed);
    rep->SetFixed(false);
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{10, 20, 30}));
    // Highlighted first, then fixed: the fixed mark shows.
    rep->SetNetHighlighted(true);
    rep->SetFixed(true);
    EXPECT_EQ(Drawn(*rep, 0), kRed);
    // A request while marked changes nothing shown, and comes when both go.
    rep->SetColor(1, 2, 3);
    EXPECT_EQ(Drawn(*rep, 0), kRed);
    rep->SetFixed(false);
    // The fixed mark is gone but the net highlight is still on, so the requested colour has to
    // wait for that one too.
    EXPECT_EQ(Drawn(*rep, 0), kYellow);
    rep->SetNetHighlighted(false);
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{1, 2, 3}));
    EXPECT_EQ(rep->GetRequestedColor(), (HevKrUI3DRgb{1, 2, 3}));
}

TEST_F(MeshPointLineRep, LineLooksUnderTheMasterSwitch) {
    const auto rep = HevKrMakeRef<HevKrUI3DMeshLineRep>(container.Get(), attributes, false);
    // Lines switched off: disabled, not grey.
    rep->SetLinesEnabled(false);
    EXPECT_FALSE(Block(*rep).IsActive());
    EXPECT_FALSE(Block(*rep).IsDimWhenInactive());
    // Asks for enabled and for grey; with the lines switched off neither takes effect, but the
    // request is kept and applies once they are switched on.
    rep->SetEnabledState(true, true);
    EXPECT_FALSE(Block(*rep).IsActive());
    EXPECT_FALSE(Block(*rep).IsDimWhenInactive());
    rep->SetLinesEnabled(true);
    EXPECT_TRUE(Block(*rep).IsActive());
    // Inactive lines are dimmed.
    rep->SetActive(false);
    EXPECT_FALSE(Block(*rep).IsActive());
    EXPECT_TRUE(Block(*rep).IsDimWhenInactive());
    EXPECT_EQ(Drawn(*rep, 0), (HevKrUI3DRgb{110, 110, 110}));
    // The master switch does not override the inactive state: a line is enabled only when it is
    // active, switched on and requested as enabled.
    rep->SetLinesEnabled(true);
    EXPECT_FALSE(Block(*rep).IsActive());
    rep->SetActive(true);
    EXPECT_TRUE(Block(*rep).IsActive());
    // Disabled while active: grey only when asked.
    rep->SetEnabledState(false, false);
    EXPECT_FALSE(Block(*rep).IsDimWhenInactive());
    rep->SetEnabledState(false, true);
    EXPECT_TRUE(Block(*rep).IsDimWhenInactive());
}

TEST_F(MeshPointLineRep, DrawablesWithoutAHostSideKeepTheirState) {
    // No host services: nothing is drawn, the state is kept all the same.
    HevKrRemoveUIHostServices();
    const auto point = HevKrMakeRef<HevKrUI3DMeshPointRep>(container.Get(), attributes);
    point->Init(15, true);
    point->SetPositions(Krx3DPoint(1, 1, 1), {}, {}, {}, {});
    point->SetPointType(2);
    point->ResetTransform(10);
    // Items would be null here, so this test asks the drawables themselves and leaves the item
    // helpers alone.
    EXPECT_EQ(point->GetImpl(), nullptr);
    EXPECT_EQ(point->GetLineCount(), 4);
    // Symbol 10 is recorded although there is no marker item to remove.
    EXPECT_FALSE(point->IsMarkerShown());
    EXPECT_EQ(point->GetPosition(), Krx3DPoint(1, 1, 1));
    const auto line = HevKrMakeRef<HevKrUI3DMeshLineRep>(container.Get(), attributes, true);
    // A direction with a NaN component is not taken over; the initial +z stays.
    line->SetTickDirection(Krx3DVector(std::nan(""), 0, 0), 1.0);
    EXPECT_EQ(line->GetTickDirection(), Krx3DDirection(0, 0, 1));
    // Installed again so that the removal in TearDown has its counterpart. The checks above are
    // EXPECT and not ASSERT, so a failing one still lets the test get here.
    HevKrInstallUIHostServices();
}
