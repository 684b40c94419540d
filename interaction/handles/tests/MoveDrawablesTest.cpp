// The arrow, length, move-line, rotate-line and three-axis drawables on the
// host's drawables: the items each holds after a change, checked against
// geometry computed here.
#include <gtest/gtest.h>

#include <cmath>

#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DLineHandleReps.h"
#include "interaction/tools/HevKrUI3DToolCont.h"

namespace {

// Drives each drawable through its public setters, then reads back the items in its host-side
// container by index and concrete type. The host services are installed before the tool container
// is made and removed after it is released, and each test's own reference to its drawable ends
// before that. Item positions are part of what is checked: a read-out stands behind the drawable's
// own items, so the count tells whether it is shown and whether a repeated call replaced it or
// added another.
class MoveDrawables : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrInstallUIHostServices();
        container = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    }
    void TearDown() override {
        container.Reset();
        HevKrRemoveUIHostServices();
    }
    // Null when the drawable's implementation is not the host's type. Line and TextAt use the
    // result directly, so they need a drawable built while the host services are installed.
    static HevKrUI3DContRepRHN* Items(HevKrUI3DHandleRep& rep) {
        auto* impl = dynamic_cast<HevKrUI3DHandleRepImpl*>(rep.GetImpl());
        return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
    }
    // Null when the item at the index is not a plain line, so a wrong item order shows up as a
    // failed assertion on the pointer.
    static const HevKrUI3DFixedLineRHN* Line(HevKrUI3DHandleRep& rep, int i) {
        return dynamic_cast<const HevKrUI3DFixedLineRHN*>(Items(rep)->GetAt(i));
    }
    // The text of a text item, at a point or along a line.
    static bool TextAt(HevKrUI3DHandleRep& rep, int i, HevKrWString& text, Krx3DPoint& where) {
        if (auto* t = dynamic_cast<const HevKrUI3DFixedPointTxtLineRHN*>(Items(rep)->GetAt(i))) {
            text = t->text;
            where = t->position;
            return true;
        }
        if (auto* t = dynamic_cast<const HevKrUI3DFixedPointTxtRHN*>(Items(rep)->GetAt(i))) {
            text = t->text;
            where = t->position;
            return true;
        }
        // Neither text type matched: text and where keep what the caller passed in, possibly from
        // an earlier lookup, so the result has to be asserted before they are read.
        return false;
    }
    // An absolute distance, not a relative one. A NaN coordinate makes the comparison false and so
    // fails the check.
    static bool Near(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length() < 1e-12; }
    HevKrRefPtr<HevKrUI3DToolCont> container;
};

}  // namespace

TEST_F(MoveDrawables, AnArrowWithoutItsHeadIsDrawnWithRatioZero) {
    const auto arrow = HevKrMakeRef<HevKrUI3DArrowHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), false, false);
    ASSERT_NE(Items(*arrow), nullptr);
    ASSERT_EQ(Items(*arrow)->GetCount(), 1);
    // Looks the item up again on each call, so that no pointer taken before a rebuild is used
    // after it.
    auto item = [&] { return dynamic_cast<const HevKrUI3DFixedArrowRHN*>(Items(*arrow)->GetAt(0)); };
    ASSERT_NE(item(), nullptr);
    EXPECT_NEAR(item()->headLength / item()->shaftLength, 0.3, 1e-6);
    arrow->SetHeadShown(false, true);
    // Only the drawn length drops to zero; the stored ratio stays at 0.3.
    EXPECT_EQ(item()->headLength, 0.0);
    EXPECT_EQ(arrow->GetHeadRatio(), 0.3);
    // Back on: the head returns without a new ratio.
    arrow->SetHeadShown(true, true);
    EXPECT_NEAR(item()->headLength / item()->shaftLength, 0.3, 1e-6);
    // The stored ratio again: no rebuild, even asked to redraw; a stored-only
    // change waits for the next rebuild.
    const int rebuilds = arrow->GetRebuildCount();
    arrow->SetHeadRatio(0.3, true);
    EXPECT_EQ(arrow->GetRebuildCount(), rebuilds);
    arrow->SetOrigin(Krx3DPoint(1, 2, 3), false);
    EXPECT_EQ(item()->start, Krx3DPoint(0, 0, 0));
    arrow->Rebuild(true);
    EXPECT_EQ(item()->start, Krx3DPoint(1, 2, 3));
    // Still one item: the rebuild replaced the arrow and did not append a second one.
    EXPECT_EQ(Items(*arrow)->GetCount(), 1);
}

TEST_F(MoveDrawables, LengthLabelsByIndex) {
    // The cases cover both sides of each label rule: one digit is padded to two characters, -1 and
    // -2 give five blanks and a letter, and 0 and -3 give an empty label.
    const struct {
        int index;
        const char16_t* label;
    } cases[] = {{12, u"12"}, {5, u" 5"}, {-1, u"     B"}, {-2, u"     E"}, {-3, u""}, {0, u""}};
    for (const auto& c : cases) {
        const auto rep = HevKrMakeRef<HevKrUI3DLengthHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), c.index);
        EXPECT_EQ(HevKrWString(rep->GetLabel()), HevKrWString(c.label)) << c.index;
        // An empty label still has its text item, so index 2 holds for all the cases.
        ASSERT_EQ(Items(*rep)->GetCount(), 3);
        HevKrWString text;
        Krx3DPoint where;
        ASSERT_TRUE(TextAt(*rep, 2, text, where));
        EXPECT_EQ(text, HevKrWString(c.label)) << c.index;
    }
    // Hidden with its extension on, the drawable keeps item 3, so the
    // read-out keeps its indices.
    const auto rep = HevKrMakeRef<HevKrUI3DLengthHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), 2);
    rep->SetSegment(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 4));
    rep->SetExtensionShown(true);
    rep->ShowMeasure(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 4), true);
    // Three own items, the extension at index 3 and two items of read-out make six. Without the
    // read-out four remain, as the last check expects.
    ASSERT_EQ(Items(*rep)->GetCount(), 6);
    rep->Show(false);
    EXPECT_EQ(Items(*rep)->GetCount(), 6);
    ASSERT_NE(Line(*rep, 3), nullptr);
    // Hiding shrinks the extension to almost nothing and leaves the item in the container.
    EXPECT_LT((Line(*rep, 3)->end - Line(*rep, 3)->start).Length(), 1e-3);
    rep->ShowMeasure(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 4), true);
    EXPECT_EQ(Items(*rep)->GetCount(), 6);
    rep->ShowMeasure(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 4), false);
    EXPECT_EQ(Items(*rep)->GetCount(), 4);
}

TEST_F(MoveDrawables, TheThreeAxisStripAndItsComponentReadout) {
    const auto strip =
        HevKrMakeRef<HevKrUI3DMoveXYZPlaneHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), false, false);
    // With size 10 the long lines lie at 0, 0.2 and 0.4 of the size, which gives the 0, 2 and 4
    // below.
    strip->SetSize(10.0);
    strip->Rebuild();
    ASSERT_EQ(Items(*strip)->GetCount(), 5);
    // Lines y = 0, 2, 4 from x = 0 to 10, and the two ends at x = 0 and 10.
    const Krx3DPoint expected[5][2] = {{{0, 0, 0}, {10, 0, 0}}, {{0, 2, 0}, {10, 2, 0}}, {{0, 4, 0}, {10, 4, 0}},
                                       {{0, 0, 0}, {0, 4, 0}},  {{10, 0, 0}, {10, 4, 0}}};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(Line(*strip, i), nullptr);
        EXPECT_TRUE(Near(Line(*strip, i)->start, expected[i][0])) << i;
        EXPECT_TRUE(Near(Line(*strip, i)->end, expected[i][1])) << i;
    }
    // First display: both labels the whole distance; then the components,
    // negative against the axes.
    const Krx3DPoint p(1, 1, 0), q(-2, 5, 0);
    // From p to q is (-3, 4, 0): the distance is 5, the parts along the axes are -3 and 4. The
    // same call has to be made twice, because the first one puts 5 on both labels.
    strip->ShowMeasure(p, q, true);
    EXPECT_EQ(Items(*strip)->GetCount(), 10);
    EXPECT_EQ(strip->GetLabelA(), HevKrUI3DDistanceLabel(5.0));
    EXPECT_EQ(strip->GetLabelB(), HevKrUI3DDistanceLabel(5.0));
    strip->ShowMeasure(p, q, true);
    EXPECT_EQ(Items(*strip)->GetCount(), 10);
    EXPECT_EQ(strip->GetLabelA(), HevKrUI3DDistanceLabel(-3.0));
    EXPECT_EQ(strip->GetLabelB(), HevKrUI3DDistanceLabel(4.0));
    // The foot along A and the rest along B end at q.
    ASSERT_NE(Line(*strip, 9), nullptr);
    // From p = (1, 1, 0), -3 along the first axis gives the foot (-2, 1, 0), and 4 along the
    // second gives (-2, 5, 0), which is q.
    EXPECT_TRUE(Near(Line(*strip, 9)->end, q));
    strip->ShowMeasure(p, q, false);
    EXPECT_EQ(Items(*strip)->GetCount(), 5);
}

TEST_F(MoveDrawables, TheAngleReadoutOfParallelLegsIsZeroAtPointSixRadius) {
    const auto rotate =
        HevKrMakeRef<HevKrUI3DRotateLineHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), false, false);
    rotate->SetArc(Krx3DPoint(), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), 5.0, 0.0, 1.0);
    EXPECT_EQ(Items(*rotate)->GetCount(), 1);
    const Krx3DPoint c(1, 1, 1);
    // The legs have lengths 2 and 3 but one direction, so the angle is zero whatever their
    // lengths.
    rotate->ShowAngle(c, Krx3DVector(0, 2, 0), Krx3DVector(0, 3, 0), true);
    ASSERT_EQ(Items(*rotate)->GetCount(), 5);
    HevKrWString text;
    Krx3DPoint where;
    ASSERT_TRUE(TextAt(*rotate, 4, text, where));
    EXPECT_EQ(text, HevKrWString(u"0.00 deg"));
    // 0.6 times the radius 5 is 3, so the text stands at (1, 4, 1).
    EXPECT_TRUE(Near(where, c + Krx3DVector(0, 0.6 * 5.0, 0)));
    // A right angle, shown again: replaced in place, in degrees.
    rotate->ShowAngle(c, Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 2), true);
    ASSERT_EQ(Items(*rotate)->GetCount(), 5);
    ASSERT_TRUE(TextAt(*rotate, 4, text, where));
    EXPECT_EQ(text, HevKrWString(u"90.00 deg"));
    // The getter answers in radians, here half of pi, while the text shows degrees.
    EXPECT_NEAR(rotate->GetShownAngle(), std::acos(0.0), 1e-15);
    // The legs run from the centre r along each direction.
    ASSERT_NE(Line(*rotate, 2), nullptr);
    // The direction passed has length 2, yet the leg is drawn with the arc's radius 5 and ends at
    // (1, 1, 6).
    EXPECT_TRUE(Near(Line(*rotate, 2)->end, c + Krx3DVector(0, 0, 5.0)));
    rotate->ShowAngle(c, Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 2), false);
    EXPECT_EQ(Items(*rotate)->GetCount(), 1);
}

TEST_F(MoveDrawables, AHiddenMoveLineKeepsItsExtensionSoTheReadoutKeepsItsPlace) {
    const auto line = HevKrMakeRef<HevKrUI3DMoveLineHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl());
    line->SetLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 2));
    line->SetExtensionShown(true);
    ASSERT_EQ(Items(*line)->GetCount(), 2);
    // The extension takes its place with the next segment: 100 segment
    // lengths on either side of the start.
    line->SetLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 2));
    ASSERT_NE(Line(*line, 1), nullptr);
    EXPECT_TRUE(Near(Line(*line, 1)->start, Krx3DPoint(0, 0, -200)));
    EXPECT_TRUE(Near(Line(*line, 1)->end, Krx3DPoint(0, 0, 200)));
    line->ShowMeasure(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 2), true);
    // Moves the measured end from 2 to 3 while the read-out is on. Two own items and three of
    // read-out stay five, and the text has to follow to 3.
    line->ShowMeasure(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 3), true);
    ASSERT_EQ(Items(*line)->GetCount(), 5);
    HevKrWString text;
    Krx3DPoint where;
    ASSERT_TRUE(TextAt(*line, 3, text, where));
    EXPECT_EQ(text, HevKrUI3DDistanceLabel(3.0));
    line->Show(false);
    EXPECT_EQ(Items(*line)->GetCount(), 5);
    // The extension was 400 long before the line was hidden.
    EXPECT_LT((Line(*line, 1)->end - Line(*line, 1)->start).Length(), 1e-3);
    line->ShowMeasure(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 3), false);
    // Switching off the read-out removes just its three items; the line and its shrunken extension
    // stay, although hidden.
    EXPECT_EQ(Items(*line)->GetCount(), 2);
}
