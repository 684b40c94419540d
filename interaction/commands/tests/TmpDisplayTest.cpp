// The temporary preview display, read through the host side's drawable
// conduit: what each container element becomes, its colours, widths and
// patterns, which displays show it, and the geometry of surface and curve
// previews checked against the kernel's own evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUI3DToolContImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrTmpDisplay.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/HevKrTmpDataGeometry.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "testing/KrxTestCurves.h"

namespace {

// The fixture pairs one element container with one display in group 5. A test puts elements in
// through Add, the display turns them into drawables, and the accessors below read those drawables
// back by index. The index follows the order of adding, which is why the tables in the tests can
// be compared row by row.
class TmpDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // The services have to be in place before the display is made. A display created without
        // them has representations whose implementation is null, as
        // WithoutAHostSideNothingIsDrawnAndNothingFails shows, and Rep would then return null.
        HevKrInstallUIHostServices();
        display = HevKrMakeRef<HevKrTmpDisplay>(container.Get());
        display->SetGroup(5);
    }
    void TearDown() override {
        // A test may already have disconnected and reset the display itself, so an empty pointer
        // is accepted here. Disconnecting comes before the services are removed, while the host
        // side of the display still exists.
        if (display) {
            display->Disconnect();
        }
        display.Reset();
        HevKrRemoveUIHostServices();
    }

    // NotifyModified announces the change, so the listening displays have caught up when Add
    // returns and a test can look at the result at once. Properties such as colour or width are
    // therefore set on the element before it is passed in.
    template <class T>
    void Add(HevKrRefPtr<T> element) {
        container->AddElement(element);
        container->NotifyModified();
    }
    // Gives null when the index has no element, when the element has no representation, or when
    // the host side is of another type or absent. ColorOf and Drawables use the result unchecked,
    // so their index must belong to a drawn element.
    HevKrUI3DHandleRepImpl* Rep(int index) const {
        HevKrTmpDispElement* element = display->GetElementAt(index);
        if (element == nullptr || element->GetRepresentation() == nullptr) {
            return nullptr;
        }
        return dynamic_cast<HevKrUI3DHandleRepImpl*>(element->GetRepresentation()->GetImpl());
    }
    HevKrUI3DRgb ColorOf(int index) const {
        HevKrUI3DRgb c;
        Rep(index)->GetAttributes().GetColor(c.red, c.green, c.blue);
        return c;
    }
    HevKrUI3DContRepRHN* Drawables(int index) const { return Rep(index)->GetDrawableContainer(); }
    HevKrUI3DToolContImpl* Tool() const {
        return dynamic_cast<HevKrUI3DToolContImpl*>(display->GetToolContainer()->GetImpl());
    }
    // Every polyline drawable of the preview element, in order.
    std::vector<const HevKrUI3DON_PolylineRHN*> Polylines(int index) const {
        // Drawables of other types are skipped, so a position in this list is not a position in
        // the drawable container. The pointers are borrowed from that container and must not be
        // used after the element is rebuilt.
        std::vector<const HevKrUI3DON_PolylineRHN*> out;
        HevKrUI3DContRepRHN* c = Drawables(index);
        for (int i = 0; i < c->GetCount(); ++i) {
            if (const auto* p = dynamic_cast<const HevKrUI3DON_PolylineRHN*>(c->GetAt(i))) {
                out.push_back(p);
            }
        }
        return out;
    }

    // Declared before the display, so the container is created first and destroyed last. The
    // display has no initialiser because it can be made only after SetUp has installed the
    // services.
    HevKrRefPtr<HevKrTmpDataContainer> container = HevKrMakeRef<HevKrTmpDataContainer>();
    HevKrRefPtr<HevKrTmpDisplay> display;
};

HevKrRefPtr<HevKrTmpDataPoint> PointAt(double x, double y, double z) {
    return HevKrMakeRef<HevKrTmpDataPoint>(Krx3DPoint(x, y, z));
}

TEST_F(TmpDisplay, ColourValues) {
    // The colour a drawable has before one is applied. It is the expected result for the values
    // that name no colour, so the table does not depend on which default the host side uses.
    const HevKrUI3DRgb tool = HevKrUI3DHandleAttrImpl::DefaultColor();
    // The rows sit on both sides of the borders between the kinds of value: 16 is a palette entry
    // while 17 is none, and 255 leaves the default while 256 already means black.
    const struct {
        int value;
        HevKrUI3DRgb expected;
    } table[] = {
        {0, {22, 233, 55}},
        {16, {0, 102, 255}},
        {9, {44, 44, 44}},
        {256, {0, 0, 0}},
        {MakeTmpDataColor(10, 20, 30), {10, 20, 30}},
        {MakeTmpDataColor(255, 0, 255), {255, 0, 255}},
        {MakeTmpDataColor(0, 255, 0), {0, 255, 0}},
        // No colour of its own: the drawable keeps the one it had.
        {17, tool},
        {100, tool},
        {255, tool},
        {-5, tool},
    };
    for (const auto& row : table) {
        auto point = PointAt(1, 2, 3);
        point->color = row.value;
        Add(point);
    }
    // The loop below indexes the table by element count, so a surplus element would read past its
    // end. Hence an assertion that stops the test.
    ASSERT_EQ(display->GetElementCount(), static_cast<int>(std::size(table)));
    for (int i = 0; i < display->GetElementCount(); ++i) {
        EXPECT_EQ(ColorOf(i), table[i].expected) << table[i].value;
    }
}

// A width outside 1 to 55 is not clamped to the nearest limit but falls back to 1: 56 gives 1, not
// 55.
TEST_F(TmpDisplay, LineWidthAppliesFromOneToFiftyFive) {
    const struct {
        int width;
        int expected;
    } table[] = {{1, 1}, {55, 55}, {7, 7}, {56, 1}, {0, 1}, {-3, 1}, {1000, 1}};
    for (const auto& row : table) {
        auto line = HevKrMakeRef<HevKrTmpDataLine>(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
        line->lineWidth = row.width;
        Add(line);
    }
    for (int i = 0; i < display->GetElementCount(); ++i) {
        EXPECT_EQ(Rep(i)->GetAttributes().GetLineWidth(), table[i].expected) << table[i].width;
    }
}

TEST_F(TmpDisplay, LinePatternIsAlwaysPassed) {
    for (int code : {1, 2, 6, 5}) {
        auto line = HevKrMakeRef<HevKrTmpDataLine>(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
        line->linePattern = code;
        Add(line);
    }
    EXPECT_EQ(Rep(0)->GetAttributes().GetLinePattern(), -1);
    // The pattern is held in a signed int, and with the top bit set it would be negative. The cast
    // compares it as a 32-bit mask. The -1 of the solid lines is the same kind of mask with all
    // bits set.
    EXPECT_EQ(static_cast<unsigned>(Rep(1)->GetAttributes().GetLinePattern()), 0xccccccccu);
    EXPECT_EQ(static_cast<unsigned>(Rep(2)->GetAttributes().GetLinePattern()), 0xaaaaaaaau);
    EXPECT_EQ(Rep(3)->GetAttributes().GetLinePattern(), -1);  // 5: solid
}

TEST_F(TmpDisplay, NumberWithAnAngleUnitShowsDegrees) {
    // With unit 2 the value is taken as radians, so pi becomes 180.00 deg. Unit 1 appends mm
    // without converting and unit 0 appends nothing; the three texts share the leading space and
    // two decimals.
    auto number = HevKrMakeRef<HevKrTmpDataText>(Krx3DPoint(1, 1, 1), M_PI, 2, kTmpTextPlusX);
    number->color = -1;  // no colour of its own
    Add(number);
    auto mm = HevKrMakeRef<HevKrTmpDataText>(Krx3DPoint(1, 1, 1), 12.5, 1, kTmpTextPlusX);
    Add(mm);
    auto plain = HevKrMakeRef<HevKrTmpDataText>(Krx3DPoint(1, 1, 1), 7.0, 0, kTmpTextPlusX);
    Add(plain);
    const char16_t* expected[] = {u" 180.00 deg", u" 12.50 mm", u" 7.00"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Drawables(i)->GetCount(), 1);
        const auto* text = dynamic_cast<const HevKrUI3DFixedPointTxtLineRHN*>(Drawables(i)->GetAt(0));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, HevKrWString(expected[i])) << i;
        EXPECT_EQ(text->position, Krx3DPoint(1, 1, 1));
        // A text is white until the element's own colour (palette 0 by
        // default) is applied.
        const HevKrUI3DRgb expectedColor = i == 0 ? HevKrUI3DRgb{255, 255, 255} : HevKrUI3DRgb{22, 233, 55};
        EXPECT_EQ(ColorOf(i), expectedColor);
    }
}

TEST_F(TmpDisplay, TextDirectionByKind) {
    // Kinds 0 to 5 select the six axis directions. Kinds outside that range, here 7 and -1, fall
    // back to plus x, the direction of kind 1.
    const struct {
        int kind;
        Krx3DVector direction;
    } table[] = {{0, {-1, 0, 0}}, {1, {1, 0, 0}},  {2, {0, -1, 0}}, {3, {0, 1, 0}},
                 {4, {0, 0, 1}},  {5, {0, 0, -1}}, {7, {1, 0, 0}},  {-1, {1, 0, 0}}};
    for (const auto& row : table) {
        Add(HevKrMakeRef<HevKrTmpDataText>(Krx3DPoint(), HevKrWString(u"t"), row.kind));
    }
    // Kind 0 alone would point along minus x, so the result shows that a direction set on the
    // element wins over its kind.
    auto own = HevKrMakeRef<HevKrTmpDataText>(Krx3DPoint(), HevKrWString(u"t"), 0);
    own->SetDirection(Krx3DDirection(0, 0.6, 0.8));
    Add(own);
    const int n = static_cast<int>(std::size(table));
    ASSERT_EQ(display->GetElementCount(), n + 1);
    for (int i = 0; i <= n; ++i) {
        const auto* text = dynamic_cast<const HevKrUI3DFixedPointTxtLineRHN*>(Drawables(i)->GetAt(0));
        ASSERT_NE(text, nullptr);
        const Krx3DVector expected = i < n ? table[i].direction : Krx3DVector(0, 0.6, 0.8);
        // The vector (0, 0.6, 0.8) has length 1, since 0.36 + 0.64 = 1, so normalising it changes
        // nothing beyond rounding. The tolerance leaves room for that.
        EXPECT_LT((text->direction - expected).Length(), 1e-12) << i;
    }
}

TEST_F(TmpDisplay, WideTextIsShownAsItStandsAndSizedByTheElement) {
    auto text = HevKrMakeRef<HevKrTmpDataText>(Krx3DPoint(2, 0, 0), HevKrWString(u"Gap 0.3"), kTmpTextPlusX);
    text->SetSize(12.0);
    Add(text);
    const auto* drawn = dynamic_cast<const HevKrUI3DFixedPointTxtLineRHN*>(Drawables(0)->GetAt(0));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->text, HevKrWString(u"Gap 0.3"));
    // One size reaches two places: the leader length of the drawable and the text size of the
    // attributes. Exact comparison works because 12 has an exact float value.
    EXPECT_EQ(drawn->leaderLength, 12.0f);
    EXPECT_EQ(Rep(0)->GetAttributes().GetTextSize(), 12.0f);
    EXPECT_TRUE(drawn->dotMode);
}

TEST_F(TmpDisplay, GroupsDecideWhichDisplaysShowAnElement) {
    // A second display on the same container but in another group, so that each step can be
    // checked for what it changes and for what it leaves alone.
    const auto other = HevKrMakeRef<HevKrTmpDisplay>(container.Get());
    other->SetGroup(6);
    Add(PointAt(0, 0, 0));  // group -1: shown by both
    // An element takes the group that is current when it is added. This setting therefore decides
    // where the next point belongs, and also which displays react to the change.
    container->SetCurrentGroup(5);
    Add(PointAt(1, 0, 0));
    EXPECT_EQ(display->GetElementCount(), 2);
    // The change belonged to group 5: the other display did not rebuild.
    EXPECT_EQ(other->GetElementCount(), 1);
    container->SetCurrentGroup(6);
    Add(PointAt(2, 0, 0));
    EXPECT_EQ(other->GetElementCount(), 2);  // its own and the group-less one
    EXPECT_EQ(display->GetElementCount(), 2);

    // Invisible elements never appear.
    auto hidden = PointAt(3, 0, 0);
    // Hidden while group 6 is still current, so the other display does react to the change and its
    // count stays at 2 because of visibility, not because of the group.
    hidden->SetVisible(false);
    Add(hidden);
    EXPECT_EQ(other->GetElementCount(), 2);

    // With no current group every display takes the change: only the
    // group-less element is visible now.
    container->SetCurrentGroup(-1);
    // Nothing was added or notified since the last check, so it is SetCurrentGroup itself that
    // makes the displays rebuild.
    EXPECT_EQ(display->GetElementCount(), 1);
    EXPECT_EQ(other->GetElementCount(), 1);
    // TearDown disconnects just the fixture's display, so a display made inside a test has to be
    // taken off the container by that test.
    other->Disconnect();
}

TEST_F(TmpDisplay, ElementsAndTheirBounds) {
    Add(HevKrMakeRef<HevKrTmpDataLine>(Krx3DPoint(0, 0, 0), Krx3DPoint(4, 0, 0)));
    ASSERT_EQ(display->GetElementCount(), 1);
    const auto* line = dynamic_cast<const HevKrUI3DFixedLineRHN*>(Drawables(0)->GetAt(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->start, Krx3DPoint(0, 0, 0));
    EXPECT_EQ(line->end, Krx3DPoint(4, 0, 0));
    EXPECT_EQ(Drawables(0)->GetCount(), 1);  // the placeholder was replaced
    // The first sphere: the midpoint, the length as radius, taken ten times.
    Krx3DPoint centre;
    double radius = 0;
    // Read before the arrow is added, because the factor of ten belongs to the first sphere. The
    // line is 4 long, so the radius is 4 * 10 = 40.
    Tool()->GetBounds(centre, radius);
    EXPECT_EQ(centre, Krx3DPoint(2, 0, 0));
    EXPECT_EQ(radius, 40.0);

    auto arrow = HevKrMakeRef<HevKrTmpDataArrow>(Krx3DPoint(1, 1, 1), Krx3DDirection(0, 0, 1), 5.0);
    Add(arrow);
    const auto* drawn = dynamic_cast<const HevKrUI3DFixedArrowRHN*>(Drawables(1)->GetAt(0));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->start, Krx3DPoint(1, 1, 1));
    // The length 5 is stretched by 1.5 to a shaft of 7.5, while the head comes out at 1.5 * 1.5 =
    // 2.25.
    EXPECT_DOUBLE_EQ(drawn->shaftLength, 1.5 * 5.0);
    EXPECT_DOUBLE_EQ(drawn->headLength, 1.5 * 1.5);
}

TEST_F(TmpDisplay, SinglePointPolylineBoundsAreAUnitSphere) {
    // Coordinates are passed as a flat list of triples, so three numbers are one point. A single
    // point has no extent to measure, and the radius falls back to 1 instead of becoming 0.
    Add(HevKrMakeRef<HevKrTmpDataPolyLine>(std::vector<double>{3, 4, 5}, 0, 0, 1.0));
    Krx3DPoint centre;
    double radius = 0;
    Tool()->GetBounds(centre, radius);
    EXPECT_EQ(centre, Krx3DPoint(3, 4, 5));
    EXPECT_EQ(radius, 10.0);  // radius 1.0, the first sphere taken ten times
}

TEST_F(TmpDisplay, PolylineModesAndPairs) {
    // Four points, not closed. As pairs they give the segments 0-1 and 2-3, hence two drawables;
    // unpaired they give one polyline through the four. Mode 1 draws nothing.
    const std::vector<double> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const struct {
        int pairs, mode;
        int drawables;
    } table[] = {{0, 0, 1}, {0, 3, 1}, {0, 2, 1}, {0, 1, 0}, {1, 0, 2}, {1, 3, 2}};
    for (const auto& row : table) {
        Add(HevKrMakeRef<HevKrTmpDataPolyLine>(square, row.pairs, row.mode, 1.0));
    }
    for (int i = 0; i < display->GetElementCount(); ++i) {
        EXPECT_EQ(Drawables(i)->GetCount(), table[i].drawables) << i;
    }
    // The whole polyline runs through the points in order.
    const auto lines = Polylines(0);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->points.size(), 4u);
    EXPECT_EQ(lines[0]->points[2], Krx3DPoint(1, 1, 0));
}

TEST_F(TmpDisplay, ACombOfStyleThreeIsDrawnWithItsDisplayScale) {
    // Two spikes as (foot, tip) pairs: feet on the x axis, tips 10 above.
    const std::vector<double> comb = {0, 0, 0, 0, 0, 10, 1, 0, 0, 1, 0, 10};
    // Each tip is moved along its spike from the foot: 0 + 0.25 * (10 - 0) = 2.5. The feet stay
    // where they are. The factor 0.25 is exact in binary, so the points can be compared for
    // equality.
    Add(HevKrMakeRef<HevKrTmpDataPolyLine>(comb, 1, 3, 0.25));
    Add(HevKrMakeRef<HevKrTmpDataPolyLine>(comb, 0, 3, 0.25));
    // A scale that is not a positive number draws the points as they stand.
    Add(HevKrMakeRef<HevKrTmpDataPolyLine>(comb, 1, 3, std::nan("")));
    std::vector<Krx3DPoint> spikes;
    // The points of the polylines are joined into one list, so foot and tip are checked in drawing
    // order whatever the number of polylines they are spread over.
    for (const auto& line : Polylines(0)) {
        spikes.insert(spikes.end(), line->points.begin(), line->points.end());
    }
    const std::vector<Krx3DPoint> scaled = {Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 2.5), Krx3DPoint(1, 0, 0),
                                            Krx3DPoint(1, 0, 2.5)};
    EXPECT_EQ(spikes, scaled);
    // Connected, the outline through the drawn tips.
    const auto outline = Polylines(1);
    ASSERT_EQ(outline.size(), 1u);
    // The four input points leave two: unpaired, the feet are dropped and one line joins the
    // scaled tips.
    EXPECT_EQ(outline[0]->points, (std::vector<Krx3DPoint>{Krx3DPoint(0, 0, 2.5), Krx3DPoint(1, 0, 2.5)}));
    std::vector<Krx3DPoint> raw;
    for (const auto& line : Polylines(2)) {
        raw.insert(raw.end(), line->points.begin(), line->points.end());
    }
    EXPECT_EQ(raw, (std::vector<Krx3DPoint>{Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 10), Krx3DPoint(1, 0, 0),
                                            Krx3DPoint(1, 0, 10)}));
}

TEST_F(TmpDisplay, ClearAndReleaseTakeTheDrawablesOutOfTheDisplay) {
    Add(PointAt(0, 0, 0));
    Add(PointAt(1, 0, 0));
    HevKrUI3DDisplayRHN* conduit = Tool()->GetDisplay();
    EXPECT_EQ(conduit->GetContainerIds().size(), 2u);
    // Releasing takes the drawables out of the conduit but keeps the preview elements. Clear,
    // called after it, drops the elements as well and leaves the tool container empty. The two
    // counts are checked separately for that reason.
    display->ReleaseImplementations();
    EXPECT_EQ(display->GetElementCount(), 2);  // the elements stay
    EXPECT_TRUE(conduit->GetContainerIds().empty());
    display->Clear();
    EXPECT_EQ(display->GetElementCount(), 0);
    EXPECT_TRUE(Tool()->IsEmpty());
}

TEST_F(TmpDisplay, LastDisplayToDisconnectMakesTheContainerDropItsListeners) {
    const auto second = HevKrMakeRef<HevKrTmpDisplay>(container.Get());
    EXPECT_EQ(container->GetDisplayCount(), 2);
    second->Disconnect();
    EXPECT_EQ(container->GetDisplayCount(), 1);
    // The first display still listens.
    Add(PointAt(0, 0, 0));
    EXPECT_EQ(display->GetElementCount(), 1);
    EXPECT_EQ(second->GetElementCount(), 0);

    // A display that is not the last one leaves the others listening.
    const auto bystander = HevKrMakeRef<HevKrTmpDisplay>(container.Get());
    bystander->Disconnect();
    Add(PointAt(1, 0, 0));
    EXPECT_EQ(display->GetElementCount(), 2);
    // This is the last connected display, so disconnecting it also empties the listener list of
    // the container, and the display lets go of the two elements it was showing.
    display->Disconnect();
    EXPECT_EQ(container->GetDisplayCount(), 0);
    EXPECT_TRUE(container->GetListenerEntries().empty());
    EXPECT_EQ(display->GetElementCount(), 0);
    // Emptied here so that TearDown finds no display and does not disconnect it a second time.
    display.Reset();
}

TEST_F(TmpDisplay, WithoutAHostSideNothingIsDrawnAndNothingFails) {
    // The fixture's own display was made with the services, so it cannot show this case and a new
    // one is made after the removal. TearDown removes the services once more, so the removal has
    // to bear being called twice.
    HevKrRemoveUIHostServices();
    const auto bare = HevKrMakeRef<HevKrTmpDisplay>(container.Get());
    Add(PointAt(0, 0, 0));
    Add(HevKrMakeRef<HevKrTmpDataText>(Krx3DPoint(), 1.0, 2, kTmpTextPlusX));
    EXPECT_EQ(bare->GetElementCount(), 2);
    // The preview element and its representation exist without a host side; just the
    // implementation behind them is null. Code that reaches for it has to check.
    EXPECT_EQ(bare->GetElementAt(0)->GetRepresentation()->GetImpl(), nullptr);
    bare->Disconnect();
}

TEST_F(TmpDisplay, UpdateInPlaceKeepsThePreviewElements) {
    auto point = PointAt(0, 0, 0);
    HevKrTmpDataPoint* raw = point.Get();
    Add(point);
    HevKrTmpDispElement* before = display->GetElementAt(0);
    raw->SetPoint(Krx3DPoint(7, 8, 9));
    // The flag is cleared and the handler is called by hand. With one preview for one element, it
    // then refreshes the existing preview from the moved point instead of making a new one.
    container->SetModified(false);
    HevKrParModifyEvent event;
    HevKrEventSender sender;
    display->OnContainerModified(event, sender, 0);
    // The address is compared, since a caller holding the preview element must still find the same
    // object after an update in place.
    EXPECT_EQ(display->GetElementAt(0), before);
    EXPECT_EQ(dynamic_cast<const HevKrUI3DPointRHN*>(Drawables(0)->GetAt(0))->position, Krx3DPoint(7, 8, 9));
    // A container that no longer matches the previews one to one is rebuilt.
    auto line = HevKrMakeRef<HevKrTmpDataLine>(Krx3DPoint(), Krx3DPoint(1, 0, 0));
    container->AddElement(line);
    // Cleared again, so that the flag cannot be the reason for the rebuild. What is left to go by
    // is the mismatch of two elements against one preview.
    container->SetModified(false);
    display->OnContainerModified(event, sender, 0);
    EXPECT_EQ(display->GetElementCount(), 2);
}

// ---- surfaces and curves

KrxNurbsDiPar TestSurface() {
    // The fixed seed gives the same surface on each call, so a failure can be repeated.
    std::mt19937 random(11);
    KrxSurfaceBruteForce::RandomSurfaceSpec spec;
    // Different span counts in U and V keep the two directions apart, so that mixing them up has a
    // chance to show.
    spec.spansU = 3;
    spec.spansV = 2;
    return KrxSurfaceBruteForce::RandomSurface(random, spec);
}

// The reference the previews are checked against: the kernel's own evaluation at one parameter
// pair. The first three numbers it returns are taken as x, y and z.
Krx3DPoint SurfacePoint(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    std::vector<double> p;
    s.EvaluatePoint(uv, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

TEST_F(TmpDisplay, SurfaceBoundariesRunAlongTheDomainEdges) {
    const KrxNurbsDiPar surface = TestSurface();
    auto element = HevKrMakeRef<HevKrTmpDataDiPar>(&surface);
    // The order of the arguments is boundary, knot lines, net, iso-lines, points, U boundary. With
    // -1 for the other parts, the four polylines found below can only be the boundary.
    element->SetColors(1, -1, -1, -1, -1, -1);
    Add(element);
    const auto lines = Polylines(0);
    ASSERT_EQ(lines.size(), 4u);
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    // umin, umax (along V), then vmin, vmax (along U): the ends are the corners.
    const Krx3DPoint ends[4][2] = {{SurfacePoint(surface, u0, v0), SurfacePoint(surface, u0, v1)},
                                   {SurfacePoint(surface, u1, v0), SurfacePoint(surface, u1, v1)},
                                   {SurfacePoint(surface, u0, v0), SurfacePoint(surface, u1, v0)},
                                   {SurfacePoint(surface, u0, v1), SurfacePoint(surface, u1, v1)}};
    for (int b = 0; b < 4; ++b) {
        EXPECT_LT(lines[b]->points.front().DistanceTo(ends[b][0]), 1e-9) << b;
        EXPECT_LT(lines[b]->points.back().DistanceTo(ends[b][1]), 1e-9) << b;
        // Every sample of an edge lies on the surface at that edge.
        for (const Krx3DPoint& p : lines[b]->points) {
            // The parameter box {u from, u to, v from, v to}, collapsed onto the edge. For b = 0
            // it is {u0, u0, v0, v1} and for b = 3 it is {u0, u1, v1, v1}. A sample elsewhere on
            // the surface is thus far from it and fails.
            const double edge[4] = {b == 0 ? u0 : b == 1 ? u1 : u0, b == 0 ? u0 : b == 1 ? u1 : u1,
                                    b == 2 ? v0 : b == 3 ? v1 : v0, b == 2 ? v0 : b == 3 ? v1 : v1};
            const double d = KrxSurfaceBruteForce::NearestDistance(surface, p.GetData(), edge);
            EXPECT_LT(d, 1e-7) << b;
        }
        // The colour is read from the polyline and not from the element, because the parts of one
        // surface preview can have different colours. Without attributes of its own a polyline
        // could not carry one.
        ASSERT_NE(lines[b]->GetCustomAttributes(), nullptr);
        int r, g, bl;
        lines[b]->GetCustomAttributes()->GetColor(r, g, bl);
        EXPECT_EQ((HevKrUI3DRgb{r, g, bl}), (HevKrUI3DRgb{233, 23, 33}));  // palette 1
    }
}

TEST_F(TmpDisplay, SurfacePartsSwitchedOnAndOff) {
    const KrxNurbsDiPar surface = TestSurface();
    const int nU = surface.GetNumberOfControlPointsU(), nV = surface.GetNumberOfControlPointsV();
    const int spansU = surface.GetKnotVectorU().GetNumberOfSpans(), spansV = surface.GetKnotVectorV().GetNumberOfSpans();
    // The first and last knots lie on the boundary, so they get no knot line of their own.
    const int innerU = surface.GetKnotVectorU().GetNumberOfKnots() - 2;
    const int innerV = surface.GetKnotVectorV().GetNumberOfKnots() - 2;
    // The counts cover polylines alone. In the last row the points and the U boundary are switched
    // on and add none: the sum is the net, 4 edges, the inner knot lines and one iso-line per
    // span. A part with colour 0 or -1 is not drawn, although 0 is a palette colour for a whole
    // element. A positive iso count is per span, -1 places the lines at the Greville points, and 0
    // and -2 draw none.
    const struct {
        const char* what;
        int boundary, knotLines, net, iso, points, uBoundary, isoCount;
        size_t polylines;
    } table[] = {
        {"boundary 0 is off", 0, -1, -1, -1, -1, -1, 0, 0},
        {"net only", 0, -1, 3, -1, 0, -1, 0, static_cast<size_t>(nU + nV)},
        {"knot lines only", 0, 2, -1, -1, -1, -1, 0, static_cast<size_t>(innerU + innerV)},
        {"iso count 2", 0, -1, -1, 4, -1, -1, 2, static_cast<size_t>(2 * (spansU + spansV))},
        {"iso at Greville", 0, -1, -1, 4, -1, -1, -1, static_cast<size_t>(nU - 1 + nV - 1)},
        {"iso count 0", 0, -1, -1, 4, -1, -1, 0, 0},
        {"iso count -2", 0, -1, -1, 4, -1, -1, -2, 0},
        {"everything", 1, 2, 3, 4, 5, 6, 1, static_cast<size_t>(nU + nV + 4 + innerU + innerV + spansU + spansV)},
    };
    for (const auto& row : table) {
        auto element = HevKrMakeRef<HevKrTmpDataDiPar>(&surface);
        element->SetColors(row.boundary, row.knotLines, row.net, row.iso, row.points, row.uBoundary);
        element->isoLineCount = row.isoCount;
        Add(element);
    }
    for (int i = 0; i < display->GetElementCount(); ++i) {
        EXPECT_EQ(Polylines(i).size(), table[i].polylines) << table[i].what;
    }
    // The net runs through the control points: column j first, then row i.
    const auto net = Polylines(1);
    // The first nV polylines each hold one column j and run along U, so they have nU points. They
    // are compared exactly because control points are passed on and not evaluated.
    for (int j = 0; j < nV; ++j) {
        ASSERT_EQ(net[static_cast<size_t>(j)]->points.size(), static_cast<size_t>(nU));
        for (int i = 0; i < nU; ++i) {
            Krx3DPoint cp;
            surface.GetControlPoint(i, j, cp);
            EXPECT_EQ(net[static_cast<size_t>(j)]->points[static_cast<size_t>(i)], cp);
        }
    }
    // Iso-lines are dotted; the net is not.
    const auto iso = Polylines(3);
    ASSERT_FALSE(iso.empty());
    ASSERT_NE(iso[0]->GetCustomAttributes(), nullptr);
    EXPECT_EQ(static_cast<unsigned>(iso[0]->GetCustomAttributes()->GetLinePattern()), 0xaaaaaaaau);
    EXPECT_EQ(net[0]->GetCustomAttributes()->GetLinePattern(), -1);
}

TEST_F(TmpDisplay, CurvePreviewSamplesTheCurveAndDrawsItsPolygon) {
    // Fifteen numbers are five control points of three coordinates. The curve's ends are at the
    // parameters 0 and 1, which the checks below rely on.
    const std::vector<double> cps = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 1, 6, 1, 0};
    const HevKrRefPtr<KrxNurbsMonoForm> curve = KrxTestCurves::Polynomial(cps, 3);
    // As for surfaces, colour 0 or -1 leaves a part out. The last row switches the knots on too
    // and still expects two polylines, the curve and its polygon.
    const struct {
        int curveColor, knots, polygon, points;
        size_t polylines;
    } table[] = {{2, -1, -1, -1, 1}, {0, -1, -1, -1, 0}, {0, -1, 5, 0, 1}, {3, 4, 5, 0, 2}};
    for (const auto& row : table) {
        auto element = HevKrMakeRef<HevKrTmpDataCurve>(curve.Get());
        element->SetColors(row.curveColor, row.knots, row.polygon, row.points);
        Add(element);
    }
    for (int i = 0; i < display->GetElementCount(); ++i) {
        EXPECT_EQ(Polylines(i).size(), table[i].polylines) << i;
    }
    // The sampled curve starts and ends at the curve's ends and each sample
    // lies on the curve (nearest point by a dense scan).
    const auto sampled = Polylines(0)[0];
    double start[3], end[3];
    curve->Evaluate(0.0, start);
    curve->Evaluate(1.0, end);
    EXPECT_LT(sampled->points.front().DistanceTo(Krx3DPoint(start)), 1e-12);
    EXPECT_LT(sampled->points.back().DistanceTo(Krx3DPoint(end)), 1e-12);
    EXPECT_GE(sampled->points.size(), 5u);
    for (const Krx3DPoint& p : sampled->points) {
        double best = 1e300;
        // The scan steps by 1/20000, so the closest scanned point may lie slightly beside the true
        // foot of a sample. The limit is therefore 1e-3 and not the 1e-12 used for the ends.
        for (int k = 0; k <= 20000; ++k) {
            double q[3];
            curve->Evaluate(k / 20000.0, q);
            best = std::min(best, p.DistanceTo(Krx3DPoint(q)));
        }
        EXPECT_LT(best, 1e-3);
    }
    // The polygon is the control points in order.
    const auto polygon = Polylines(2)[0];
    ASSERT_EQ(polygon->points.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(polygon->points[static_cast<size_t>(i)], Krx3DPoint(&cps[static_cast<size_t>(3 * i)]));
    }
}

}  // namespace
