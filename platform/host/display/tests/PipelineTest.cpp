// The recording display pipeline: what each draw call records, the model
// transform stack, and laid-out texts.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/display/opennurbs_textcontent.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"

namespace {

// The tests take their viewport from the application's active view, so a document has to be made
// before each of them.
class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override { doc = zh::App::NewDocument(); }
    CRhinoDoc* doc = nullptr;
};

TEST_F(PipelineTest, DrawCallsAreRecordedInOrder)
{
    CRhinoDisplayPipeline dp(RhinoApp().ActiveView()->ActiveViewport());
    // Comparing addresses shows that the pipeline refers to the viewport itself and not to a copy,
    // so the viewport must outlive it.
    EXPECT_EQ(&dp.GetRhinoVP(), &RhinoApp().ActiveView()->ActiveViewport());
    const ON_Color red(255, 0, 0);
    dp.DrawPoint(ON_3dPoint(1, 2, 3), 5, 2, red);
    dp.DrawLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), red, 3, 0xF0F0F0F0u);
    ON_Polyline pl;
    pl.Append(ON_3dPoint(0, 0, 0));
    pl.Append(ON_3dPoint(1, 1, 0));
    pl.Append(ON_3dPoint(2, 0, 0));
    dp.DrawPolyline(pl, red, 2);
    const ON_3dPoint square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    dp.DrawPolygon(square, 4, red, true);
    dp.DrawDot(ON_3dPoint(5, 5, 5), u"A");
    dp.DrawString(ON_wString(u"label"), red, ON_3dPoint(1, 1, 1), true, 10);
    // Switching a state takes an entry in the record as well, so a reader of the calls can follow
    // the state in drawing order.
    dp.EnableDepthTesting(false);
    dp.EnableDepthWriting(false);
    dp.EnableClippingPlanes(false);

    const auto& calls = zh::DrawCalls(dp);
    using K = zh::DrawCall;
    const std::vector<K::Kind> kinds = {K::point,  K::line,          K::polyline,      K::polygon, K::dot,
                                        K::string, K::depth_testing, K::depth_writing, K::clipping};
    // Fatal, because the fixed indexes below would otherwise read past the end.
    ASSERT_EQ(calls.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(calls[0].size, 5);
    EXPECT_EQ(calls[0].style, 2);
    EXPECT_EQ(calls[0].color, red);
    EXPECT_EQ(calls[1].size, 3);
    EXPECT_EQ(calls[1].pattern, 0xF0F0F0F0u);
    EXPECT_EQ(calls[2].points.size(), 3u);
    EXPECT_TRUE(calls[3].flag);
    EXPECT_TRUE(calls[4].text == ON_wString(u"A"));
    EXPECT_TRUE(calls[5].flag);
    EXPECT_EQ(calls[5].size, 10);
    // Entries 6 to 8 are the three switches, whose flag holds the false passed to them.
    for (size_t i = 6; i < 9; ++i) EXPECT_FALSE(calls[i].flag);
    EXPECT_FALSE(dp.DepthTestingEnabled());
    EXPECT_FALSE(dp.ClippingPlanesEnabled());
    // Outside a frame no channel is set.
    for (const auto& c : calls) EXPECT_EQ(c.channel, 0u);

    // Degenerate input records nothing.
    dp.DrawPoints(0, nullptr);
    // Two points make no polygon, just as zero points and an empty polyline make nothing to draw.
    // The count stays at nine.
    dp.DrawPolygon(square, 2, red, false);
    dp.DrawPolyline(ON_Polyline(), red);
    EXPECT_EQ(zh::DrawCalls(dp).size(), kinds.size());
    zh::ClearDrawCalls(dp);
    EXPECT_TRUE(zh::DrawCalls(dp).empty());
}

TEST_F(PipelineTest, CurveIsRecordedAsPointsOnIt)
{
    CRhinoDisplayPipeline dp(RhinoApp().ActiveView()->ActiveViewport());
    const ON_3dPoint a(1, -2, 0.5), b(4, 2, -1);
    ON_LineCurve curve(a, b);
    dp.DrawCurve(curve, ON_Color(0, 0, 255), 2);
    const auto& calls = zh::DrawCalls(dp);
    ASSERT_EQ(calls.size(), 1u);
    // The number of samples is fixed, so even a straight line is recorded with all of them and not
    // just its two ends.
    ASSERT_EQ(calls[0].points.size(), static_cast<size_t>(zh::DrawCall::kCurveSamples));
    // Every sample lies on the segment a-b; the ends are a and b.
    const ON_3dVector ab = b - a;
    for (const ON_3dPoint& p : calls[0].points) {
        // Projects the sample onto the segment as a fraction of its length. Here ab is (3, 4,
        // -1.5) and ab * ab is 27.25, so b gives 27.25 / 27.25 = 1 and the midpoint gives 0.5.
        const double t = ((p - a) * ab) / (ab * ab);
        EXPECT_GE(t, -1e-12);
        EXPECT_LE(t, 1 + 1e-12);
        EXPECT_LT(p.DistanceTo(a + ab * t), 1e-12);
    }
    EXPECT_LT(calls[0].points.front().DistanceTo(a), 1e-12);
    EXPECT_LT(calls[0].points.back().DistanceTo(b), 1e-12);
}

TEST_F(PipelineTest, ModelTransformsStack)
{
    CRhinoDisplayPipeline dp(RhinoApp().ActiveView()->ActiveViewport());
    // Popping an empty stack returns false and records nothing; otherwise the count of three below
    // would be four.
    EXPECT_FALSE(dp.PopModelTransform());
    const ON_Xform move = ON_Xform::TranslationTransformation(ON_3dVector(1, 0, 0));
    const ON_Xform scale = ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 2.0);
    dp.PushModelTransform(move);
    dp.PushModelTransform(scale);
    dp.DrawPoint(ON_3dPoint(1, 1, 1));
    // The last pushed applies first: (1,1,1) -> (2,2,2) -> (3,2,2).
    const ON_3dPoint seen = dp.ModelTransform() * ON_3dPoint(1, 1, 1);
    EXPECT_LT(seen.DistanceTo(ON_3dPoint(3, 2, 2)), 1e-12);
    const auto& calls = zh::DrawCalls(dp);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, zh::DrawCall::push_model_transform);
    // A draw call carries the combined transform in force when it was made, so it can be placed
    // without replaying the pushes.
    EXPECT_LT((calls[2].model_transform * ON_3dPoint(1, 1, 1)).DistanceTo(ON_3dPoint(3, 2, 2)), 1e-12);
    EXPECT_TRUE(dp.PopModelTransform());
    EXPECT_TRUE(dp.PopModelTransform());
    EXPECT_FALSE(dp.PopModelTransform());
    EXPECT_TRUE(dp.ModelTransform().IsIdentity());
    // The projection has a stack of its own, empty here although model transforms have been pushed
    // and popped.
    EXPECT_FALSE(dp.PopProjection());
    dp.PushProjection(scale);
    EXPECT_TRUE(dp.PopProjection());
    EXPECT_EQ(zh::DrawCalls(dp).back().kind, zh::DrawCall::pop_projection);
}

TEST_F(PipelineTest, TextContentLayoutAndDrawing)
{
    ON_TextContent text;
    double w = -1, h = -1;
    EXPECT_FALSE(text.Get2dSize(&w, &h));
    // A failed query still writes its outputs: the -1 set above is replaced by 0.
    EXPECT_EQ(w, 0.0);
    EXPECT_FALSE(text.Create(nullptr, ON_TextContent::annotation_text));
    EXPECT_FALSE(text.Create(u"U4", 3));
    ASSERT_TRUE(text.Create(u"U4", ON_TextContent::annotation_text));
    ASSERT_TRUE(text.Get2dSize(&w, &h));
    // The width is the sum of the characters' advances, and a single line has height 1.
    EXPECT_DOUBLE_EQ(w, zh::TextAdvanceWidth(u'U') + zh::TextAdvanceWidth(u'4'));
    EXPECT_EQ(h, 1.0);
    // Wider text is wider; centred alignment puts the box around the origin.
    ON_TextContent longer;
    ASSERT_TRUE(longer.Create(u"U44", ON_TextContent::annotation_text));
    double w2 = 0;
    // Either output may be null if it is not wanted.
    longer.Get2dSize(&w2, nullptr);
    EXPECT_GT(w2, w);
    EXPECT_FALSE(text.SetAlignment(7, 3));
    ASSERT_TRUE(text.SetAlignment(1, 3));
    double x = 0, y = 0;
    zh::TextBoxOrigin(text, &x, &y);
    // The box starts at minus half its size: with height 1 that is -0.5, whatever the width.
    EXPECT_DOUBLE_EQ(x, -0.5 * w);
    EXPECT_DOUBLE_EQ(y, -0.5);

    CRhinoCacheHandle cache, other;
    // Each handle has a serial number of its own, which is how a recorded call names its cache.
    EXPECT_NE(cache.SerialNumber(), other.SerialNumber());
    CRhinoDisplayPipeline dp(RhinoApp().ActiveView()->ActiveViewport());
    const ON_Xform place = ON_Xform::TranslationTransformation(ON_3dVector(0, 0, 7));
    dp.DrawString(text, place, ON_Color(1, 2, 3), &cache);
    const auto& calls = zh::DrawCalls(dp);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, zh::DrawCall::text_content);
    EXPECT_TRUE(calls[0].text == ON_wString(u"U4"));
    EXPECT_EQ(calls[0].cache_serial, cache.SerialNumber());
    // Row 2, column 3 holds the z part of the translation, so the placement arrived unchanged.
    EXPECT_EQ(calls[0].xform[2][3], 7.0);
}

}  // namespace
