// Developer displays: what each function adds to the process-wide temporary
// display (own display, twenty plain or labelled samples, ten numbered
// samples), checked by the elements' kinds, labels and positions. Positions
// are checked against the geometry itself: samples of a straight line are
// evenly spaced along it, samples of an edge lie on the edge.
#include "topology/HevKrTopTmpDisplay.h"

#include "framework/HevKrColor.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include "testing/KrxTestCurves.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// All the tests draw in this one colour, except the set test, which needs two to tell its lists
// apart.
const HevKrColor kColour(10, 200, 30);

// What was added to the container since a mark.
struct Added {
    // Counts each non-null element, including kinds that go into none of the lists below, so it
    // can exceed their combined sizes.
    int total = 0;
    std::vector<Krx3DPoint> points;  // plain points
    std::vector<std::pair<Krx3DPoint, std::string>> texts;
    std::vector<std::pair<Krx3DPoint, Krx3DPoint>> lines;
    // Packed RGB of each counted element, whatever its kind, so there are as many entries as
    // `total` says.
    std::vector<int> colours;

    // Labels of the integer texts, in order.
    std::vector<int> Labels() const {
        // atoi gives 0 for text that is no number, so "start" would read as label 0; named texts
        // have to be compared through `texts` instead.
        std::vector<int> labels;
        for (const auto& text : texts) {
            labels.push_back(std::atoi(text.second.c_str()));
        }
        return labels;
    }
};

// The container is shared by the whole process, so the tests work by difference: show something,
// call Take(), and check only what was added in between.
class TmpDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        container = HevKrTmpDataContainer::GetInstance();
        container->Clear(false, false);
        container->SetLocked(false);
        // Read after the clear: a count from before it could lie above the indices of the new
        // elements, and Take() would then pass over them.
        mark = container->GetElementCount();
    }
    // Empties the shared container again, so that nothing drawn here outlives the test.
    void TearDown() override { container->Clear(false, false); }

    // Collects the elements added since the last call (or SetUp).
    Added Take() {
        Added added;
        const int count = container->GetElementCount();
        // Covers the half-open range [mark, count). With mark 3 and 21 new elements, count is 24
        // and the indices 3 to 23 are visited.
        for (int i = mark; i < count; ++i) {
            HevKrRefPtr<HevKrTmpDataElement> element;
            container->GetElement(i, element);
            // An empty slot is not counted, but `mark` still moves past it below.
            if (!element) {
                continue;
            }
            // Counted before the kind is known, so that the own display of a curve or body enters
            // the total even if it matches none of the casts below.
            ++added.total;
            added.colours.push_back(element->color);
            if (auto* point = dynamic_cast<HevKrTmpDataPoint*>(element.Get())) {
                added.points.push_back(point->GetPoint());
            } else if (auto* text = dynamic_cast<HevKrTmpDataText*>(element.Get())) {
                // Integer labels are wide texts, named texts narrow ones.
                const HevKrString narrow = text->GetText();
                const HevKrString shown = narrow.GetLength() > 0 ? narrow : HevKrString(text->GetWideText());
                added.texts.emplace_back(text->GetPosition(), std::string(shown.GetData()));
            } else if (auto* line = dynamic_cast<HevKrTmpDataLine*>(element.Get())) {
                Krx3DPoint a, b;
                line->GetPoints(a, b);
                added.lines.emplace_back(a, b);
            }
        }
        // Makes the next call start where this one ended. Clearing the container in the middle of
        // a test would leave this index beyond the end.
        mark = count;
        return added;
    }

    HevKrTmpDataContainer* container = nullptr;
    // Index of the first element that Take() has not yet reported.
    int mark = 0;
};

// The straight curve from (0, y, 0) to (19, y, 0) on [0, 1]: its twenty
// samples are at x = 0, 1, ..., 19.
HevKrRefPtr<KrxNurbsMonoForm> StraightCurve(double y) {
    // Twenty samples leave 19 gaps, so a length of 19 gives steps of 1 and sample i can be
    // compared directly with x = i.
    return KrxTestCurves::Polynomial({0.0, y, 0.0, 19.0, y, 0.0}, 2);
}

// Two forms of order 2 on [0, 1].
KrxNurbsMonoForm TwoFormFamily() {
    const double knots[] = {0.0, 1.0};
    // Two end knots of multiplicity 2 make four knots; less the order 2, that leaves two control
    // points for each form.
    const int multiplicities[] = {2, 2};
    KrxKnotVector kv(2, 2, knots, multiplicities);
    // Twelve values: 2 forms times 2 control points times 3 coordinates. The number has to change
    // along with the knots or the number of forms.
    const std::vector<double> values{0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    return KrxNurbsMonoForm(values, kv, 3, 2, false);
}

HevKrRefPtr<HevKrTopBody> TmpDisplayMakeBoxBody() {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    // release() gives up the box's hold on the brep, and the owning reference takes it over.
    // Without it, both would delete the same brep when `box` goes out of scope.
    auto impl = HevKrMakeRef<HevKrTopBodyImpl>(GeometryRef<ON_Object>::Owning(box.brep.release()));
    return HevKrMakeRef<HevKrTopBody>(impl.Get());
}

double TmpDisplayDistance(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length(); }

}  // namespace

TEST_F(TmpDisplayTest, NothingIsDrawnWithShowOff) {
    // The temporary reference lives until the end of this statement, so `curve` has its own hold
    // on the form before the temporary lets go.
    HevKrRefPtr<KrxCurve> curve(StraightCurve(0.0).Get());
    HevKrRefPtr<HevKrTopBody> body = TmpDisplayMakeBoxBody();
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    // ASSERT rather than EXPECT, because edges[0] is used below and must not be reached with an
    // empty list.
    ASSERT_FALSE(edges.empty());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_FALSE(faces.empty());
    auto wire = HevKrMakeRef<KrxWire>(curve);

    ShowTmpBodies({body}, kColour, false, true, true);
    ShowTmpBody(body, kColour, false, false, 2);
    ShowTmpEdge(edges[0], kColour, false, true, 3);
    ShowTmpEdges(edges, kColour, false, true);
    ShowTmpEdgeNumbered(edges[0], kColour, false);
    ShowTmpEdgeEnds(edges[0], kColour, false);
    ShowTmpFace(faces[0], kColour, false);
    ShowTmpKernelCurve(curve, kColour, false, true, -1);
    ShowTmpKernelCurves({curve}, kColour, false, true);
    ShowTmpKernelCurveNumbered(curve, kColour, false);
    ShowTmpMonoForm(*StraightCurve(1.0), kColour, false, true, 1);
    ShowTmpWireNumbered(*wire, kColour, false);
    ShowTmpPoints({Krx3DPoint(1, 2, 3)}, kColour, false, true);
    ShowTmpPointCoordinates({1, 2, 3}, kColour, false, false);
    ShowTmpFloatPointCoordinates({1.f, 2.f, 3.f}, kColour, false, true);
    ShowTmpPlanes({KrxMatPlane()}, kColour, false);
    // The flags are the other way round here: the last one is show, and the one before it asks for
    // the end labels. So `true, false` is the switched-off call.
    ShowTmpVector(Krx3DVector(1, 0, 0), Krx3DPoint(0, 0, 0), 2.0, kColour, true, false);
    // One Take() covers all the calls above, so even a single element from one of them makes the
    // total non-zero.
    EXPECT_EQ(Take().total, 0);

    // Empty slots draw nothing either.
    ShowTmpEdge(nullptr, kColour, true, true, 1);
    ShowTmpKernelCurve(nullptr, kColour, true, true, 1);
    ShowTmpBody(nullptr, kColour, true, false, 1);
    ShowTmpFace(nullptr, kColour, true);
    ShowTmpCurve(nullptr, kColour, true, true, 1);
    ShowTmpKernelCurves({nullptr, nullptr}, kColour, true, true);
    EXPECT_EQ(Take().total, 0);
}

TEST_F(TmpDisplayTest, KernelCurveSamplesArePlainOrLabelledAndEvenlySpaced) {
    HevKrRefPtr<KrxNurbsMonoForm> line = StraightCurve(0.0);
    HevKrRefPtr<KrxCurve> curve(line.Get());
    const int packed = kColour.ToPackedRgb();

    ShowTmpKernelCurve(curve, kColour, true, false, -1);
    // The number of elements in the curve's own display is measured, not assumed. Take() also
    // moves the mark, so the next call is counted by itself.
    const int own = Take().total;
    ASSERT_GT(own, 0);

    // With samples on, label -1 asks for plain points; the call with label 3 further down gets
    // texts in their place, and the total stays the same.
    ShowTmpKernelCurve(curve, kColour, true, true, -1);
    Added plain = Take();
    EXPECT_EQ(plain.total, own + 20);
    ASSERT_EQ(plain.points.size(), 20u);
    EXPECT_TRUE(plain.texts.empty());
    for (int i = 0; i < 20; ++i) {
        EXPECT_LT(TmpDisplayDistance(plain.points[i], Krx3DPoint(i, 0, 0)), 1e-12) << i;
    }

    ShowTmpKernelCurve(curve, kColour, true, true, 3);
    Added labelled = Take();
    EXPECT_EQ(labelled.total, own + 20);
    EXPECT_TRUE(labelled.points.empty());
    ASSERT_EQ(labelled.texts.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(labelled.Labels()[i], 3);
        EXPECT_LT(TmpDisplayDistance(labelled.texts[i].first, Krx3DPoint(i, 0, 0)), 1e-12) << i;
    }
    // Includes the elements of the curve's own display, so these must carry the requested colour
    // as well as the samples.
    for (int colour : labelled.colours) {
        EXPECT_EQ(colour, packed);
    }
}

TEST_F(TmpDisplayTest, NumberedSamplesRunFromZeroToNineAlongTheCurve) {
    // Ten samples on a line of length 9 * 2: one every 2 units.
    HevKrRefPtr<KrxNurbsMonoForm> line = KrxTestCurves::Polynomial({1, 1, 1, 19, 1, 1}, 2);
    ShowTmpKernelCurveNumbered(*line, kColour, true);
    Added added = Take();
    ASSERT_EQ(added.texts.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(added.Labels()[i], i);
        EXPECT_LT(TmpDisplayDistance(added.texts[i].first, Krx3DPoint(1 + 2 * i, 1, 1)), 1e-9) << i;
    }

    // The same through a counted slot and in a list of two.
    ShowTmpKernelCurvesNumbered(KrxCurveList{HevKrRefPtr<KrxCurve>(line.Get()), nullptr}, kColour, true);
    // Ten and not twenty: the null entry adds no samples, and it does not stop the list from being
    // drawn.
    EXPECT_EQ(Take().texts.size(), 10u);
    ShowTmpKernelCurvesNumbered(KrxMonoFormList{*line, *StraightCurve(2.0)}, kColour, true);
    EXPECT_EQ(Take().texts.size(), 20u);
}

TEST_F(TmpDisplayTest, AFamilyOfTwoFormsIsDrawnWithoutSamples) {
    const KrxNurbsMonoForm family = TwoFormFamily();
    ASSERT_EQ(family.GetNumberOfForms(), 2);
    ShowTmpMonoForm(family, kColour, true, true, -1);
    Added added = Take();
    EXPECT_GT(added.total, 0);  // the family itself
    EXPECT_TRUE(added.points.empty());
    EXPECT_TRUE(added.texts.empty());

    // The counter-check: the same arguments with a single form do give twenty points, so the
    // samples missing above are due to the number of forms and not to the flags.
    ShowTmpMonoForm(*StraightCurve(0.0), kColour, true, true, -1);
    EXPECT_EQ(Take().points.size(), 20u);
}

TEST_F(TmpDisplayTest, ListsLabelSamplesWithTheListPosition) {
    KrxMonoFormList curves{*StraightCurve(0.0), *StraightCurve(5.0), *StraightCurve(10.0)};
    ShowTmpMonoForms(curves, kColour, true, true);
    Added added = Take();
    ASSERT_EQ(added.texts.size(), 60u);
    for (std::size_t i = 0; i < added.texts.size(); ++i) {
        // Samples arrive curve by curve, twenty at a time: text 45 belongs to list position 45 /
        // 20 = 2, so its label is 2 and its y is 10.
        const int list = static_cast<int>(i / 20);
        EXPECT_EQ(added.Labels()[i], list);
        EXPECT_NEAR(added.texts[i].first[1], 5.0 * list, 1e-12);
    }
}

TEST_F(TmpDisplayTest, MonoFormSetsStopAtTheShorterOfListsAndColours) {
    // Three lists of 1, 2 and 1 curves against two colours: min(3, 2) = 2 lists are drawn, and the
    // third has no colour to go with it.
    const std::vector<KrxMonoFormList> sets{
        {*StraightCurve(0.0)}, {*StraightCurve(1.0), *StraightCurve(2.0)}, {*StraightCurve(3.0)}};
    const std::vector<HevKrColor> colours{HevKrColor(255, 0, 0), HevKrColor(0, 0, 255)};
    ShowTmpMonoFormSets(sets, colours, true, true);
    Added added = Take();
    // The first two lists: three curves, twenty labelled samples each.
    ASSERT_EQ(added.texts.size(), 60u);
    for (const auto& text : added.texts) {
        EXPECT_LT(text.first[1], 2.5);  // nothing of the third list (y = 3)
    }
    int red = 0;
    int blue = 0;
    for (int colour : added.colours) {
        // Each comparison adds 0 or 1. If the two sums together reach the total, no element has
        // any other colour.
        red += colour == colours[0].ToPackedRgb();
        blue += colour == colours[1].ToPackedRgb();
    }
    EXPECT_EQ(red + blue, added.total);
    // Each straight curve adds its own display plus 20 samples, the same number for each, so the
    // ratio of the colours is the ratio of the curves, 2 to 1.
    EXPECT_EQ(blue, 2 * red);  // the second list holds two curves, the first one

    // With a single colour for all sets nothing is cut off: 1 + 2 + 1 = 4 curves with ten numbered
    // samples each give 40.
    ShowTmpMonoFormSetsNumbered(sets, kColour, true);
    EXPECT_EQ(Take().texts.size(), 40u);
}

TEST_F(TmpDisplayTest, PointCoordinatesNeedAPositiveMultipleOfThree) {
    struct Case {
        std::vector<double> coordinates;
        std::size_t drawn;
    };
    // Seven coordinates draw nothing, not two points with one value left over: a length that is no
    // multiple of three rejects the whole list.
    const Case cases[] = {{{}, 0}, {{1, 2, 3, 4, 5, 6, 7}, 0}, {{1, 2}, 0}, {{1, 2, 3}, 1},
                          {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coordinates.size());
        ShowTmpPointCoordinates(c.coordinates, kColour, true, false);
        Added plain = Take();
        ASSERT_EQ(plain.points.size(), c.drawn);
        EXPECT_EQ(plain.total, static_cast<int>(c.drawn));
        for (std::size_t i = 0; i < c.drawn; ++i) {
            EXPECT_EQ(plain.points[i], Krx3DPoint(c.coordinates[3 * i], c.coordinates[3 * i + 1],
                                                  c.coordinates[3 * i + 2]));
        }

        ShowTmpPointCoordinates(c.coordinates, kColour, true, true);
        Added numbered = Take();
        ASSERT_EQ(numbered.texts.size(), c.drawn);
        for (std::size_t i = 0; i < c.drawn; ++i) {
            // Numbers count points, not coordinates: nine values give the labels 0, 1 and 2.
            EXPECT_EQ(numbered.Labels()[i], static_cast<int>(i));
        }

        // The cases hold small whole numbers, which a float represents exactly. Only the number of
        // elements is compared for this variant.
        std::vector<float> floats(c.coordinates.begin(), c.coordinates.end());
        ShowTmpFloatPointCoordinates(floats, kColour, true, false);
        EXPECT_EQ(Take().points.size(), c.drawn);
        ShowTmpFloatPointCoordinates(floats, kColour, true, true);
        EXPECT_EQ(Take().texts.size(), c.drawn);
    }

    ShowTmpPoints({Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0)}, kColour, true, true);
    EXPECT_EQ(Take().Labels(), (std::vector<int>{0, 1}));
}

TEST_F(TmpDisplayTest, VectorIsALineOfTheGivenLengthWithEndLabels) {
    const Krx3DPoint origin(1, 2, 3);
    ShowTmpVector(Krx3DVector(0, 3, 4), origin, 10.0, kColour, true, true);
    Added added = Take();
    ASSERT_EQ(added.lines.size(), 1u);
    EXPECT_LT(TmpDisplayDistance(added.lines[0].first, origin), 1e-12);
    // The direction is normalised first: (0, 3, 4) has length 5, so length 10 gives (0, 6, 8), and
    // from (1, 2, 3) the tip is (1, 8, 11).
    EXPECT_LT(TmpDisplayDistance(added.lines[0].second, Krx3DPoint(1, 8, 11)), 1e-12);
    ASSERT_EQ(added.texts.size(), 2u);
    // End labels start at 1, at the origin, with 2 at the tip, unlike point lists, which count
    // from 0.
    EXPECT_EQ(added.Labels(), (std::vector<int>{1, 2}));
    EXPECT_LT(TmpDisplayDistance(added.texts[0].first, origin), 1e-12);
    EXPECT_LT(TmpDisplayDistance(added.texts[1].first, Krx3DPoint(1, 8, 11)), 1e-12);

    ShowTmpVector(Krx3DVector(0, 3, 4), origin, 10.0, kColour, false, true);
    Added unnumbered = Take();
    EXPECT_EQ(unnumbered.lines.size(), 1u);
    EXPECT_TRUE(unnumbered.texts.empty());

    // No direction: nothing to draw, and no division by zero.
    ShowTmpVector(Krx3DVector(0, 0, 0), origin, 10.0, kColour, true, true);
    // Ordered comparisons with NaN are false, so a check such as `length <= 0` would let this
    // vector through; it has to be rejected as well as the zero vector.
    ShowTmpVector(Krx3DVector(NAN, 0, 0), origin, 10.0, kColour, true, true);
    EXPECT_EQ(Take().total, 0);
}

TEST_F(TmpDisplayTest, WireSamplesAreNumberedAlongItsLength) {
    // An L of two straight curves, 9 + 9 long: samples every 2 units.
    std::vector<HevKrRefPtr<KrxCurve>> curves{
        HevKrRefPtr<KrxCurve>(KrxTestCurves::Polynomial({0, 0, 0, 9, 0, 0}, 2).Get()),
        HevKrRefPtr<KrxCurve>(KrxTestCurves::Polynomial({9, 0, 0, 9, 9, 0}, 2).Get())};
    auto wire = HevKrMakeRef<KrxWire>(curves);
    ShowTmpWiresNumbered({wire, nullptr}, kColour, true);
    Added added = Take();
    ASSERT_EQ(added.texts.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(added.Labels()[i], i);
        const double s = 2.0 * i;
        // Arc length runs on across the corner at 9: sample 4 has s = 8 and lies at (8, 0, 0),
        // sample 5 has s = 10 and lies at (9, 1, 0).
        const Krx3DPoint expected = s <= 9.0 ? Krx3DPoint(s, 0, 0) : Krx3DPoint(9, s - 9.0, 0);
        EXPECT_LT(TmpDisplayDistance(added.texts[i].first, expected), 1e-6) << i;
    }
}

TEST_F(TmpDisplayTest, EdgeSamplesLieOnTheEdgeAndEndsAreNamed) {
    HevKrRefPtr<HevKrTopBody> body = TmpDisplayMakeBoxBody();
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    ASSERT_FALSE(edges.empty());
    HevKrRefPtr<HevKrTopEdge> edge = edges[0];
    Krx3DPoint start, end;
    edge->GetEndPoints(start, end);

    // The baseline comes from the edge itself, not from ShowTmpEdge, so the check of own + 20 also
    // ties the helper's output to what the edge draws by itself.
    edge->DisplayTmp(kColour.ToPackedRgb(), -1, -1, 3);
    const int own = Take().total;

    for (int label : {-1, 3}) {
        SCOPED_TRACE(label);
        ShowTmpEdge(edge, kColour, true, true, label);
        Added added = Take();
        EXPECT_EQ(added.total, own + 20);
        std::vector<Krx3DPoint> samples;
        if (label == -1) {
            // Takes every plain point added, so the size check below also requires that the edge's
            // own display contains none.
            samples = added.points;
            EXPECT_TRUE(added.texts.empty());
        } else {
            for (const auto& text : added.texts) {
                samples.push_back(text.first);
            }
            EXPECT_EQ(added.Labels(), std::vector<int>(20, 3));
        }
        ASSERT_EQ(samples.size(), 20u);
        EXPECT_LT(TmpDisplayDistance(samples.front(), start), 1e-6);
        EXPECT_LT(TmpDisplayDistance(samples.back(), end), 1e-6);
        for (const Krx3DPoint& p : samples) {
            // The result is used as the distance from the sample to the edge. It covers the
            // samples between the ends, which the two checks above leave open.
            EXPECT_LT(edge->ClosestPoint(p), 1e-6);
        }
    }

    ShowTmpEdgeNumbered(edge, kColour, true);
    Added numbered = Take();
    ASSERT_EQ(numbered.texts.size(), 10u);
    EXPECT_EQ(numbered.Labels(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    ShowTmpEdgeEnds(edge, kColour, true);
    Added ends = Take();
    ASSERT_EQ(ends.texts.size(), 2u);
    // Compared as strings, since Labels() would turn both names into 0.
    EXPECT_EQ(ends.texts[0].second, "start");
    EXPECT_EQ(ends.texts[1].second, "end");
    EXPECT_LT(TmpDisplayDistance(ends.texts[0].first, start), 1e-12);
    EXPECT_LT(TmpDisplayDistance(ends.texts[1].first, end), 1e-12);

    // A list: samples labelled by position, null entries skipped.
    ShowTmpEdges({edges[0], nullptr, edges[1]}, kColour, true, true);
    std::vector<int> labels = Take().Labels();
    ASSERT_EQ(labels.size(), 40u);
    EXPECT_EQ(labels.front(), 0);
    // The last label is 2, not 1: the null entry draws nothing but keeps its place in the
    // numbering.
    EXPECT_EQ(labels.back(), 2);
}

TEST_F(TmpDisplayTest, BodyEdgesAreSampledWithTheBodysLabel) {
    HevKrRefPtr<HevKrTopBody> body = TmpDisplayMakeBoxBody();
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 0);
    // A box has 12 edges; the label counts below build on this, 12 times 20 = 240 samples for each
    // body.
    ASSERT_EQ(edges.size(), 12u);

    ShowTmpBody(body, kColour, true, false, 4);
    EXPECT_EQ(Take().Labels(), std::vector<int>(12 * 20, 4));

    ShowTmpBodies({nullptr, body}, kColour, true, true, true);
    // The label is the body's position in the list, and the null entry in front holds position 0,
    // so all 240 samples read 1.
    EXPECT_EQ(Take().Labels(), std::vector<int>(12 * 20, 1));

    // Without samples: the body's own display only, no labels.
    ShowTmpBody(body, kColour, true, false, -1);
    Added own = Take();
    EXPECT_TRUE(own.texts.empty());
    ShowTmpBodies({body}, kColour, true, false, false);
    EXPECT_TRUE(Take().texts.empty());
}
