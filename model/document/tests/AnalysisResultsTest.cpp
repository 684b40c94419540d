#include "model/document/HevKrAnalysisResults.h"
#include "model/document/tests/StandInDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using TopList = HevKrAnalysisResultCurve::TopObjectList;

// Results of curve analyses hold topology made from document objects.
class AnalysisResultCurveTest : public StandInDocumentTest {
protected:
    // Puts count new points into the fixture's document at x = 0, 1, ... and returns their
    // topology. Every call starts again at x = 0, so lists from two calls match in position, and
    // the tests tell them apart by pointer. A missing body is reported but still pushed, which
    // keeps the list length equal to count.
    TopList Points(int count) {
        TopList list;
        for (int i = 0; i < count; ++i) {
            HevKrRefPtr<HevKrTopObject> body = HevKrFeatureInfo::FromObject(AddPoint(i, 0, 0))->GetTopObject();
            EXPECT_TRUE(body);
            list.push_back(body);
        }
        return list;
    }
};

TEST(AnalysisResultTest, StartsUndisplayedVisibleAndPaletteColoured) {
    HevKrAnalysisResult result;
    EXPECT_EQ(result.GetDisplayId(), -1);
    EXPECT_TRUE(result.IsVisible());
    EXPECT_EQ(result.GetColorIndex(), 1);
    EXPECT_EQ(result.GetSecondColorIndex(), 1);
    HevKrColor color;
    // False means that no explicit colour is set, yet the variable must read 255, 255, 0
    // afterwards.
    EXPECT_FALSE(result.GetColor(color));
    EXPECT_EQ(color, HevKrColor(255, 255, 0));
    EXPECT_EQ(result.GetDisplayStyle(), 2);
    EXPECT_EQ(result.GetLineWidth(), 1);
    EXPECT_EQ(result.GetNumberFormat(), "%6.2f");
    EXPECT_FALSE(result.GetObject());
    EXPECT_FALSE(result.GetSecondObject());
}

TEST(AnalysisResultTest, ExplicitColourHidesThePaletteIndicesUntilAnIndexIsSet) {
    HevKrAnalysisResult result;
    result.SetColor(HevKrColor(10, 20, 30));
    EXPECT_EQ(result.GetColorIndex(), -1);
    EXPECT_EQ(result.GetSecondColorIndex(), -1);
    HevKrColor color;
    EXPECT_TRUE(result.GetColor(color));
    EXPECT_EQ(color, HevKrColor(10, 20, 30));

    // Setting one index ends the explicit colour for both indices.
    result.SetColorIndex(3);
    EXPECT_EQ(result.GetColorIndex(), 3);
    EXPECT_FALSE(result.GetColor(color));
    // The second index kept its value while hidden.
    EXPECT_EQ(result.GetSecondColorIndex(), 1);

    // The same the other way round: setting only the second index to 6 must also bring back the
    // first, still 3 from above.
    result.SetColor(HevKrColor(1, 2, 3));
    result.SetSecondColorIndex(6);
    EXPECT_EQ(result.GetSecondColorIndex(), 6);
    EXPECT_EQ(result.GetColorIndex(), 3);
}

TEST(AnalysisResultTest, ResultKindsAreResults) {
    // The order matters, as the checks after the loop pick the distance and graph results by
    // position.
    HevKrRefPtr<HevKrAnalysisResult> kinds[] = {HevKrMakeRef<HevKrAnalysisResultCurve>(),
                                               HevKrMakeRef<HevKrAnalysisResultDistance>(),
                                               HevKrMakeRef<HevKrAnalysisResultGraph>()};
    for (const auto& kind : kinds) {
        EXPECT_TRUE(HevKrIsA<HevKrAnalysisResult>(kind.Get()));
    }
    EXPECT_FALSE(HevKrIsA<HevKrAnalysisResultCurve>(kinds[1].Get()));
    EXPECT_FALSE(HevKrIsA<HevKrAnalysisResultCurve>(kinds[2].Get()));
}

class AnalysisResultObjectTest : public StandInDocumentTest {};

TEST_F(AnalysisResultObjectTest, ObjectsAreCopiedReferences) {
    CRhinoObject* point = AddPoint(1, 2, 3);
    CRhinoObject* other = AddPoint(4, 5, 6);
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    CRhinoObject* brep = Doc()->AddBrepObject(*box.brep);
    ASSERT_NE(brep, nullptr);

    HevKrRefPtr<HevKrFeatureInfo> given = HevKrFeatureInfo::FromComponent(brep, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 2));
    HevKrAnalysisResult result;
    result.SetObject(given.Get());
    ASSERT_TRUE(result.GetObject());
    // A different reference object that still names the same face of the same brep.
    EXPECT_NE(result.GetObject().Get(), given.Get());
    EXPECT_TRUE(result.GetObject()->IsSameObject(given.Get()));
    EXPECT_EQ(result.GetObject()->GetComponentNumber(), 2);

    // Later changes of the given reference do not reach the result's copy.
    *given = *HevKrFeatureInfo::FromObject(point);
    EXPECT_EQ(result.GetObject()->GetObject(), brep);

    // The temporary reference ends with this statement, so the next check relies on what the
    // result itself holds.
    result.SetSecondObject(HevKrFeatureInfo::FromObject(other).Get());
    EXPECT_EQ(result.GetSecondObject()->GetObject(), other);
    result.SetSecondObject(nullptr);
    EXPECT_FALSE(result.GetSecondObject());
}

TEST(AnalysisResultScaleTest, GraphScaleTakesOnlyPositiveValues) {
    struct Case {
        double value;
        double expected;
    };
    const Case cases[] = {
        {0.0, 1.0}, {-2.0, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0}, {2.5, 2.5}, {1e-9, 1e-9}};
    for (const Case& c : cases) {
        // A new result for each case, so a refused value shows the starting scale of 1.0 and not
        // the previous case's. NaN is listed because it fails every ordered comparison.
        HevKrAnalysisResultCurve result;
        result.SetGraphScale(c.value);
        EXPECT_EQ(result.GetGraphScale(), c.expected) << c.value;
    }
}

TEST_F(AnalysisResultCurveTest, GraphListsStayParallel) {
    HevKrAnalysisResultCurve result;
    TopList curvePoints = Points(1);
    TopList graphPoints = Points(1);
    // No graph yet: outputs untouched.
    EXPECT_FALSE(result.GetGraph(curvePoints, graphPoints));
    EXPECT_EQ(curvePoints.size(), 1u);

    const TopList a = Points(2);
    const TopList b = Points(2);
    result.AddGraph(a, b);
    result.AddGraph(Points(1), Points(1));
    ASSERT_TRUE(result.GetGraph(curvePoints, graphPoints));
    // Three is 2 + 1 from the two AddGraph calls; the single entry each list held before is
    // replaced.
    EXPECT_EQ(curvePoints.size(), 3u);
    EXPECT_EQ(graphPoints.size(), 3u);
    EXPECT_EQ(curvePoints[0].Get(), a[0].Get());
    EXPECT_EQ(graphPoints[1].Get(), b[1].Get());

    // Lists of different lengths change nothing.
    result.SetGraph(Points(3), Points(4));
    ASSERT_TRUE(result.GetGraph(curvePoints, graphPoints));
    EXPECT_EQ(curvePoints.size(), 3u);
    // The refused curve list also had three entries, so the size alone proves nothing; the first
    // pointer does.
    EXPECT_EQ(curvePoints[0].Get(), a[0].Get());

    const TopList c = Points(4);
    result.SetGraph(c, Points(4));
    ASSERT_TRUE(result.GetGraph(curvePoints, graphPoints));
    // SetGraph replaces where AddGraph appends: 4 entries, not 7.
    EXPECT_EQ(curvePoints.size(), 4u);
    EXPECT_EQ(curvePoints[3].Get(), c[3].Get());
}

TEST_F(AnalysisResultCurveTest, TopObjectsAreAppendedAndShared) {
    HevKrAnalysisResultCurve result;
    const TopList first = Points(2);
    result.AddTopObjects(first);
    result.AddTopObjects(Points(1));
    // Five unrelated entries go in, and 3 must come out, not 8.
    TopList out = Points(5);
    result.GetTopObjects(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].Get(), first[1].Get());
    EXPECT_TRUE(result.GetFirstDisplayFlag());
    EXPECT_TRUE(result.GetSecondDisplayFlag());
    EXPECT_FALSE(result.GetGraphSetting());
}

TEST_F(AnalysisResultCurveTest, MarksAreReadOnlyWhileSet) {
    HevKrAnalysisResultCurve result;
    double value = -7.0;
    Krx3DPoint point(9, 9, 9);
    EXPECT_FALSE(result.GetFirstMark(value, point));

    result.SetMarks(0.25, Krx3DPoint(1, 0, 0), -3.5, Krx3DPoint(0, 2, 0));
    ASSERT_TRUE(result.GetFirstMark(value, point));
    EXPECT_EQ(value, 0.25);
    EXPECT_EQ(point, Krx3DPoint(1, 0, 0));
    ASSERT_TRUE(result.GetSecondMark(value, point));
    EXPECT_EQ(value, -3.5);
    EXPECT_EQ(point, Krx3DPoint(0, 2, 0));

    result.ClearMarks();
    // Values that neither mark held, so a failed read that still wrote its outputs would show.
    value = 42.0;
    point = Krx3DPoint(5, 5, 5);
    EXPECT_FALSE(result.GetFirstMark(value, point));
    EXPECT_FALSE(result.GetSecondMark(value, point));
    EXPECT_EQ(value, 42.0);
    EXPECT_EQ(point, Krx3DPoint(5, 5, 5));
}

}  // namespace
