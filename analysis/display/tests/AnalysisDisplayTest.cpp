// The analysis display: drawables, the conduit's list and passes, the
// selection and status colours, the global colours and the custom modes.
#include <gtest/gtest.h>

#include "analysis/computations/Curvature_Comb.h"

#include <cmath>
#include <string>
#include <vector>

#include "analysis/display/HevKrAnalysisDisplay.h"
#include "analysis/display/HevKrDisplayPrimitives.h"
#include "analysis/display/HevKrDisplayRHNImpl.h"
#include "analysis/display/HevKrOnDisplayModeChangedRHN.h"
#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrDisplayServices.h"
#include "model/document/HevKrObjectStatus.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "analysis/display/tests/AnalysisDisplayFixture.h"
#include "testing/OrvaneTesting.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrONObjectHolder.h"
#include "topology/HevKrTopBody.h"

namespace {

using Calls = std::vector<zh::DrawCall>;

// The top view is the active one.
class AnalysisDisplay : public AnalysisDisplayFixture {
protected:
    // The index counts from zero in the order in which GetViewList fills the fixture's array, so 1
    // means the second view.
    AnalysisDisplay() : AnalysisDisplayFixture(1) {}

    // The top view zoomed by k (k > 1 shows more of the model).
    void Zoom(double k) {
        // VP() is copied, changed and handed back through SetVP, as a change to the copy alone
        // would not reach the view. With k = 1 the frustum is 80 by 60 units, with k = 0.1 it is 8
        // by 6. A failed ASSERT_TRUE leaves only this helper; the calling test runs on.
        ON_Viewport vp = view->ActiveViewport().VP();
        vp.SetFrustum(-40.0 * k, 40.0 * k, -30.0 * k, 30.0 * k, 0.1, 1000.0);
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    }
};

// Builds a curve body through the given points in their order. The new curve is handed to the
// owning reference, so no caller deletes it. The list may hold a single point, but the graph then
// gets no usable curve from the body, which the test of the comb teeth relies on.
HevKrRefPtr<HevKrTopBody> PolylineBody(const std::vector<ON_3dPoint>& points) {
    ON_Polyline pl;
    for (const ON_3dPoint& p : points) {
        pl.Append(p);
    }
    return MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_PolylineCurve(pl)));
}

// Copies the vertices out, so the result stays valid after the polyline is gone. A polyline
// without points gives an empty vector.
std::vector<ON_3dPoint> Points(const ON_Polyline& pl) {
    return std::vector<ON_3dPoint>(pl.Array(), pl.Array() + pl.Count());
}

// ---- drawables

TEST_F(AnalysisDisplay, DrawableDefaultsAndRefusedSettings) {
    // An empty polyline is enough here, since the defaults and setters under test do not depend on
    // the geometry.
    HevKrDisplayRHN_Polyline line{ON_Polyline()};
    EXPECT_EQ(line.GetKind(), 3);
    EXPECT_EQ(line.GetColor(), ON_Color(0, 0, 255));
    EXPECT_EQ(line.GetHighlightColor(), HevKrDisplayManagerAttributes::GetInstance().GetColor(16));
    // The id -1 stands for a drawable that no conduit has numbered yet; a conduit gives out ids
    // from 0 upwards.
    EXPECT_EQ(line.GetDisplayId(), -1);
    EXPECT_TRUE(line.IsVisible());
    EXPECT_EQ(line.GetDepthMode(), 0);
    line.SetLineWidth(3);
    // Widths below 1 are ignored rather than clamped: after 3, the calls with 0 and -2 leave 3 in
    // place, where clamping would have left 1.
    line.SetLineWidth(0);
    line.SetLineWidth(-2);
    EXPECT_EQ(line.GetLineWidth(), 3);
    line.SetHighlightWidth(0);
    EXPECT_EQ(line.GetHighlightWidth(), 1);
    line.SetDisplayId(4);
    // An id once given cannot be taken back to -1, so 4 stays.
    line.SetDisplayId(-1);
    EXPECT_EQ(line.GetDisplayId(), 4);
    line.SetHighlighted(true);
    // Highlighting switches both the colour and the width used for drawing. The width becomes the
    // highlight width 1, not the line width 3 set above, so a highlighted line can be thinner than
    // a plain one.
    EXPECT_EQ(line.GetDrawColor(), line.GetHighlightColor());
    EXPECT_EQ(line.GetDrawWidth(), 1);
    EXPECT_EQ(HevKrDisplayRHN_Point(ON_3dPoint(1, 2, 3)).GetColor(), ON_Color(255, 255, 255));
    EXPECT_EQ(HevKrDisplayRHN_WorkPlane(ON_Plane::World_xy).GetKind(), 6);
}

TEST_F(AnalysisDisplay, TextIsADotWithRedTextAndAWhiteLeader) {
    CRhinoDisplayPipeline dp(view->ActiveViewport());
    // The same text is drawn three times into one pipeline, which keeps adding to its list. The
    // plain dot gives call 0, the offset dot gives leader 1 and dot 2, and the offset plain text
    // gives leader 3 and string 4, hence five calls.
    HevKrDisplayRHN_Text text(ON_3dPoint(1, 2, 0), "G1");
    EXPECT_EQ(text.GetKind(), 2);
    text.Draw(dp);
    text.SetScreenOffset(10, -5, true);
    text.Draw(dp);
    text.SetPlainText(true);
    text.Draw(dp);
    const Calls& calls = zh::DrawCalls(dp);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, zh::DrawCall::dot_2d);
    // Red reads on white at only 4 : 1: the dot is black, where it reads at
    // more than 5 : 1.
    EXPECT_EQ(calls[0].color, ON_Color(0, 0, 0));
    EXPECT_EQ(calls[0].second_color, ON_Color(255, 0, 0));
    EXPECT_TRUE(calls[0].text == ON_wString(u"G1"));
    // The expected position comes from projecting the anchor with the view's own viewport, so the
    // check holds wherever the view happens to look.
    const ON_2dPoint s = ScreenPosition(view->ActiveViewport().VP(), ON_3dPoint(1, 2, 0));
    EXPECT_NEAR(calls[0].points[0].x, s.x, 1e-4);
    // The leader from the anchor to the label, white, width 1.
    EXPECT_EQ(calls[1].kind, zh::DrawCall::line_2d);
    EXPECT_EQ(calls[1].color, ON_Color(255, 255, 255));
    EXPECT_EQ(calls[1].size, 1);
    // The leader is measured as a difference of its two ends, which makes it independent of the
    // anchor's place on the screen: 10 pixels along x and -5 along y, just as given to
    // SetScreenOffset.
    EXPECT_EQ(calls[1].points[1].x - calls[1].points[0].x, 10.0);
    EXPECT_EQ(calls[1].points[1].y - calls[1].points[0].y, -5.0);
    EXPECT_EQ(calls[2].kind, zh::DrawCall::dot_2d);
    // The label sits at the far end of the leader, so its x is that of the anchor plus 10.
    EXPECT_NEAR(calls[2].points[0].x, s.x + 10.0, 1e-4);
    EXPECT_EQ(calls[4].kind, zh::DrawCall::string_2d);
    EXPECT_EQ(calls[4].size, 16);
    EXPECT_TRUE(calls[4].font == ON_wString(u"Arial"));
    EXPECT_EQ(calls[4].color, ON_Color(255, 0, 0));
}

TEST_F(AnalysisDisplay, AnEnvelopeBetweenTheTeethIsDrawnThroughAllItsPointsAndTheTeethStayAtTheBase) {
    // Three teeth on the x axis, the envelope at stride 4: 9 tip points,
    // tooth k at tip point 4 k; scaled by 2 about the base's chord.
    ON_Polyline base, tips;
    for (int k = 0; k < 3; ++k) base.Append(ON_3dPoint(4.0 * k, 0, 0));
    for (int i = 0; i < 9; ++i) tips.Append(ON_3dPoint(i, 1.0 + 0.1 * i * i, 0));
    // The stride is the number of tip intervals per tooth interval: 9 tips have 8 intervals, 3
    // teeth have 2, and 8 / 2 = 4.
    ASSERT_EQ(CombToothStride(base.Count(), tips.Count()), 4);
    ON_Polyline pb, pt, teeth;
    // pb, pt and teeth are results: the base points, the scaled tip points and one polyline that
    // runs through both.
    ASSERT_TRUE(HevKrDisplayRHN_AnalysisGraph::BuildComb(base, tips, 2.0, pb, pt, teeth));
    ASSERT_EQ(pb.Count(), 3);
    ASSERT_EQ(pt.Count(), 9);
    for (int i = 0; i < 9; ++i) {
        // The base runs from x = 0 to x = 8, so tip i stands over the chord point (i, 0, 0), also
        // where there is no tooth. Scaling by 2 doubles the height above that point: tip 4 has
        // height 1 + 0.1 * 16 = 2.6 and ends up at 5.2.
        const ON_3dPoint chord(i, 0, 0);
        EXPECT_EQ(pt[i].DistanceTo(chord + (tips[i] - chord) * 2.0), 0.0) << i;
    }
    // Base 0, tip 0 along the envelope to tip 4, base 1, base 2, tip 8.
    std::vector<ON_3dPoint> expected = {pb[0]};
    // Going from tooth 0 to tooth 1, the path follows the envelope through tips 0 to 4 instead of
    // cutting straight across. Tips 5 to 7 are left out, because the step from tooth 1 to tooth 2
    // runs along the base. That gives 1 + 5 + 1 + 1 + 1 = 9 points.
    for (int i = 0; i <= 4; ++i) expected.push_back(pt[i]);
    expected.push_back(pb[1]);
    expected.push_back(pb[2]);
    expected.push_back(pt[8]);
    ASSERT_EQ(teeth.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < teeth.Count(); ++i) EXPECT_EQ(teeth[i].DistanceTo(expected[i]), 0.0) << i;
    // Counts that do not fit a stride are no comb.
    tips.Append(ON_3dPoint(9, 0, 0));
    // Ten tips have 9 intervals, which 2 tooth intervals cannot share evenly, so BuildComb refuses
    // them with false.
    EXPECT_FALSE(HevKrDisplayRHN_AnalysisGraph::BuildComb(base, tips, 2.0, pb, pt, teeth));
}

TEST_F(AnalysisDisplay, CombTeethRunFromBaseToTipAndBetweenTips) {
    // The counts cover the single tooth, the shortest comb with two teeth, and an even and an odd
    // number of teeth, since the path ends differently for the last two.
    for (int n : {1, 2, 4, 5}) {
        std::vector<ON_3dPoint> base, tip;
        for (int k = 0; k < n; ++k) {
            base.emplace_back(k, 0, 0);
            // The tips grow with k, so a mix-up of two teeth changes the distances: tooth k has
            // height 1 + k, or 2 + 2k after scaling by 2.
            tip.emplace_back(k, 1 + k, 0);
        }
        HevKrDisplayRHN_AnalysisGraph graph({PolylineBody(base)});
        graph.SetComb({PolylineBody(base)}, {PolylineBody(tip)}, 2.0, false, true, true);
        if (n == 1) {
            // A one-point polyline curve is not a curve: no comb at all. The
            // comb of one point is P0, T0.
            EXPECT_TRUE(graph.GetCombTeethPolylines().empty());
            ON_Polyline b, t, pb, pt, teeth;
            b.Append(base[0]);
            t.Append(tip[0]);
            ASSERT_TRUE(HevKrDisplayRHN_AnalysisGraph::BuildComb(b, t, 2.0, pb, pt, teeth));
            ASSERT_EQ(teeth.Count(), 2);
            EXPECT_EQ(teeth[0].DistanceTo(base[0]), 0.0);
            EXPECT_EQ(teeth[1].DistanceTo(base[0] + (tip[0] - base[0]) * 2.0), 0.0);
            // A base point without a tip is refused as well; BuildComb does not fall back to a
            // comb of zero height.
            EXPECT_FALSE(HevKrDisplayRHN_AnalysisGraph::BuildComb(b, ON_Polyline(), 2.0, pb, pt, teeth));
            continue;
        }
        ASSERT_EQ(graph.GetCombTeethPolylines().size(), 1u) << n;
        const std::vector<ON_3dPoint> teeth = Points(graph.GetCombTeethPolylines()[0]);
        auto P = [&](int k) { return base[static_cast<size_t>(k)]; };
        // The expected tip is worked out from the unscaled points and not read from the graph. For
        // k = 1 it is (1, 0, 0) plus twice (0, 2, 0), thus (1, 4, 0).
        auto T = [&](int k) { return P(k) + (tip[static_cast<size_t>(k)] - P(k)) * 2.0; };
        std::vector<ON_3dPoint> expected;
        // The path is one zigzag: an even tooth goes up from its base and crosses to the next tip,
        // and the odd tooth after it only adds its base on the way down. Four teeth give P0 T0 T1
        // P1 P2 T2 T3 P3. With five teeth P4 T4 follows, where the last even tooth has no
        // neighbour to cross to. Either way there are 2n points.
        for (int k = 0; k < n; ++k) {
            expected.push_back(P(k));
            if (k % 2 == 0) {
                expected.push_back(T(k));
                if (k < n - 1) {
                    expected.push_back(T(k + 1));
                }
            }
        }
        // The sizes must agree before the loop below indexes both lists with the same i.
        ASSERT_EQ(teeth.size(), expected.size()) << n;
        for (size_t i = 0; i < teeth.size(); ++i) {
            EXPECT_EQ(teeth[i].DistanceTo(expected[i]), 0.0) << n << " " << i;
        }
        if (n == 2) {
            const std::vector<ON_3dPoint> want = {P(0), T(0), T(1), P(1)};
            EXPECT_EQ(teeth.size(), want.size());
        }
    }
}

TEST_F(AnalysisDisplay, ShortestCombsAndFlippedScale) {
    // Bodies of two-point lines: n = 2 gives P0 T0 T1 P1; a flip negates.
    auto line = [](double x0, double y0, double x1, double y1) {
        return MakeBodyFromObject(
            GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(x0, y0, 0), ON_3dPoint(x1, y1, 0))));
    };
    HevKrDisplayRHN_AnalysisGraph graph({line(0, 0, 1, 0)});
    // The fourth argument is the flip. With scale 1 the tips keep their distance but change sides:
    // height 1 becomes -1 and height 2 becomes -2.
    graph.SetComb({line(0, 0, 1, 0)}, {line(0, 1, 1, 2)}, 1.0, true, true, false);
    ASSERT_EQ(graph.GetCombTeethPolylines().size(), 1u);
    const std::vector<ON_3dPoint> teeth = Points(graph.GetCombTeethPolylines()[0]);
    const std::vector<ON_3dPoint> want = {ON_3dPoint(0, 0, 0), ON_3dPoint(0, -1, 0), ON_3dPoint(1, -2, 0),
                                          ON_3dPoint(1, 0, 0)};
    ASSERT_EQ(teeth.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(teeth[i].DistanceTo(want[i]), 0.0) << i;
    }
}

TEST_F(AnalysisDisplay, GraphDrawsItsCombOrElseItsCurves) {
    const std::vector<ON_3dPoint> base = {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(2, 0, 0)};
    const std::vector<ON_3dPoint> tip = {ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(2, 1, 0)};
    // One pipeline serves both graphs, so its recorded calls must be cleared between them or the
    // second count would include the first graph's call.
    CRhinoDisplayPipeline dp(view->ActiveViewport());

    // Comb lists of different lengths: only the curve polylines.
    HevKrDisplayRHN_AnalysisGraph uneven({PolylineBody(base)});
    uneven.SetColor(ON_Color(1, 2, 3));
    // Two bases face one tip, so the lists cannot be paired. The graph then falls back to its own
    // curve in its own colour instead of drawing the one pair that would fit.
    uneven.SetComb({PolylineBody(base), PolylineBody(base)}, {PolylineBody(tip)}, 1.0, false, true, true);
    // IsCombSet stays true although no comb can be drawn from these lists, so it does not tell
    // whether Draw shows a comb.
    EXPECT_TRUE(uneven.IsCombSet());
    uneven.Draw(dp);
    ASSERT_EQ(zh::DrawCalls(dp).size(), 1u);
    EXPECT_EQ(zh::DrawCalls(dp)[0].color, ON_Color(1, 2, 3));

    // With a comb: teeth at depth bias -3, base at 7, tips of width 2; no curves.
    zh::ClearDrawCalls(dp);
    HevKrDisplayRHN_AnalysisGraph graph({PolylineBody(base)});
    graph.SetColor(ON_Color(1, 2, 3));
    graph.SetComb({PolylineBody(base)}, {PolylineBody(tip)}, 1.0, false, true, true);
    graph.Draw(dp);
    const Calls& calls = zh::DrawCalls(dp);
    // One base and one tip curve give three calls, in the order teeth, base, tips. A fourth call
    // would mean that the graph's own curve is drawn too.
    ASSERT_EQ(calls.size(), 3u);
    // Teeth and base have fixed colours here; the colour given to SetColor does not reach them.
    EXPECT_EQ(calls[0].color, ON_Color(0, 255, 255));
    EXPECT_EQ(calls[0].depth_mode, -3);
    EXPECT_EQ(calls[1].color, ON_Color(255, 255, 0));
    EXPECT_EQ(calls[1].depth_mode, 7);
    EXPECT_EQ(calls[2].size, 2);
    EXPECT_EQ(calls[2].depth_mode, 0);
    // The depth bias is state of the pipeline. Draw has to put it back to 0 after -3 and 7, or
    // whatever is drawn next would inherit the bias.
    EXPECT_EQ(dp.DepthMode(), 0);
}

TEST_F(AnalysisDisplay, BadPrimitivesDrawNothing) {
    CRhinoDisplayPipeline dp(view->ActiveViewport());
    const double nan = std::nan("");
    HevKrDisplayRHN_Point(ON_3dPoint(nan, 0, 0)).Draw(dp);
    HevKrDisplayRHN_Text(ON_3dPoint(0, nan, 0), "x").Draw(dp);
    // The first point is valid and the second is not, so a check of the first vertex alone would
    // let this polyline through.
    ON_Polyline withNan;
    withNan.Append(ON_3dPoint(0, 0, 0));
    withNan.Append(ON_3dPoint(nan, 0, 0));
    HevKrDisplayRHN_Polyline(withNan).Draw(dp);
    HevKrDisplayRHN_Polyline(ON_Polyline()).Draw(dp);
    // The graph holds one null body reference, which Draw must skip without using it.
    HevKrDisplayRHN_AnalysisGraph({HevKrRefPtr<HevKrTopBody>()}).Draw(dp);
    EXPECT_TRUE(zh::DrawCalls(dp).empty());
    EXPECT_FALSE(HevKrDisplayRHN_Point(ON_3dPoint(nan, 0, 0)).GetBoundingBox().IsValid());
    // This fails only for a box that counts as valid while its upper x is not finite. An invalid
    // box passes, and so does a finite one that leaves the NaN point out.
    EXPECT_FALSE(HevKrDisplayRHN_Polyline(withNan).GetBoundingBox().IsValid() &&
                 !std::isfinite(HevKrDisplayRHN_Polyline(withNan).GetBoundingBox().m_max.x));
}

TEST_F(AnalysisDisplay, WorkPlaneIsPickedWithinFortyPixelsAtAnyZoom) {
    for (double zoom : {0.1, 1.0, 10.0}) {
        Zoom(zoom);
        double pixelsPerUnit = 0.0;
        // The scale is read from the viewport after each zoom, as the square keeps its size in
        // pixels and not in model units.
        ASSERT_TRUE(view->ActiveViewport().VP().GetWorldToScreenScale(ON_3dPoint(0, 0, 0), &pixelsPerUnit));
        const HevKrDisplayRHN_WorkPlane square(ON_Plane::World_xy);
        // The outline lies 40 pixels from the origin. At 10 pixels per unit that is 4 units; at
        // 100 pixels per unit it is 0.4.
        const double outline = 40.0 / pixelsPerUnit;
        for (const auto& [pixels, picked] : {std::pair{39.0, true}, std::pair{41.0, false}, std::pair{-39.0, true},
                                             std::pair{-41.0, true}}) {
            // Outside (positive) and inside (negative) the outline along x,
            // at the middle of the right side; 41 pixels inside lies 1 pixel
            // from the origin, which picks too.
            const double x = outline + pixels / pixelsPerUnit;
            // At 10 pixels per unit the four cases give x = 7.9, 8.1, 0.1 and -0.1. The start
            // value -1 cannot be a right answer for t, so a hit that leaves t unset fails the
            // check further down.
            double t = -1.0;
            const bool hit = square.HitTest(ON_3dPoint(x, 0, 50), ON_3dVector(0, 0, -1), t);
            EXPECT_EQ(hit, picked) << zoom << " " << pixels;
            if (hit) {
                // The ray starts 50 above the plane and its direction has length 1, so t equals
                // the distance 50 at any zoom.
                EXPECT_NEAR(t, 50.0, 1e-9);
            }
        }
        // Near the origin: picked through it.
        double t = 0.0;
        EXPECT_TRUE(square.HitTest(ON_3dPoint(1.0 / pixelsPerUnit, 0, 50), ON_3dVector(0, 0, -1), t));
    }
}

TEST_F(AnalysisDisplay, WorkPlaneDrawsItsSquareOriginAndAxes) {
    HevKrDisplayRHN_WorkPlane square(ON_Plane::World_xy);
    square.SetColor(ON_Color(200, 200, 200));
    square.SetLineWidth(2);
    CRhinoDisplayPipeline dp(view->ActiveViewport());
    square.Draw(dp);
    // Without a highlight there are just two calls, the outline and the origin point; the axes
    // come only with the highlight.
    ASSERT_EQ(zh::DrawCalls(dp).size(), 2u);
    // The reference leads into the list of recorded calls, so its last use has to come before
    // ClearDrawCalls.
    const zh::DrawCall& outline = zh::DrawCalls(dp)[0];
    // Five points for four corners: a closed outline repeats its first corner at the end.
    ASSERT_EQ(outline.points.size(), 5u);
    EXPECT_EQ(outline.size, 2);
    EXPECT_NEAR(outline.points[2].x * 10.0, 40.0, 1e-9);  // 10 pixels per unit in the top view
    EXPECT_EQ(zh::DrawCalls(dp)[1].style, 51);
    EXPECT_EQ(zh::DrawCalls(dp)[1].color, ON_Color(255, 255, 255));
    zh::ClearDrawCalls(dp);
    square.SetHighlighted(true);
    square.Draw(dp);
    int red = 0, green = 0, cones = 0;
    for (const zh::DrawCall& c : zh::DrawCalls(dp)) {
        // Each comparison counts as 0 or 1, so the sums are the numbers of matching calls: one red
        // and one green axis line, and one cone for each of the two.
        red += c.kind == zh::DrawCall::line && c.color == ON_Color(255, 0, 0);
        green += c.kind == zh::DrawCall::line && c.color == ON_Color(0, 255, 0);
        cones += c.kind == zh::DrawCall::shaded_mesh;
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(green, 1);
    EXPECT_EQ(cones, 2);
    // An engine that does not shade draws no cones.
    zh::ClearDrawCalls(dp);
    // Support for shading is a property of the pipeline, so the same highlighted square is drawn
    // again and the loop looks just for leftover cones.
    zh::SetPipelineSupportsShading(dp, false);
    square.Draw(dp);
    for (const zh::DrawCall& c : zh::DrawCalls(dp)) {
        EXPECT_NE(c.kind, zh::DrawCall::shaded_mesh);
    }
}

// ---- the conduit's list

TEST_F(AnalysisDisplay, EmptyConduitStaysDisabledAndAddsNoBox) {
    auto conduit = HevKrDisplayRHN::Create();
    // Create returns the base type; the cast shows that the implementation of this display is the
    // one made once the fixture has installed it.
    ASSERT_NE(dynamic_cast<HevKrDisplayRHNImpl*>(conduit.get()), nullptr);
    EXPECT_FALSE(conduit->IsEnabled());
    CRhinoDisplayPipeline dp(view->ActiveViewport());
    // The frame's box is the union of what was added to it, so an invalid box means that the empty
    // conduit added nothing. A box around the origin would wrongly widen the clipping range.
    EXPECT_FALSE(zh::DrawViewFrame(*view, dp).IsValid());
    // A null drawable gets no id and, unlike a real one, does not enable the conduit.
    EXPECT_EQ(conduit->Add(nullptr), -1);
    EXPECT_FALSE(conduit->IsEnabled());
}

TEST_F(AnalysisDisplay, IdsNeverRepeatAndRemovalKeepsTheOthers) {
    HevKrDisplayRHNImpl conduit;
    for (int i = 0; i < 3; ++i) {
        // The conduit takes over each point made with new; the test does not delete them. Ids
        // start at 0, and the x of each point equals its id, which lets the checks below tell the
        // points apart.
        EXPECT_EQ(conduit.AddPrimitive(new HevKrDisplayRHN_Point(ON_3dPoint(i, 0, 0))), i);
    }
    EXPECT_TRUE(conduit.IsEnabled());
    EXPECT_EQ(conduit.GetBoundingBox().m_max.x, 2.0);
    EXPECT_TRUE(conduit.RemovePrimitive(0));
    // Removal closes the gap in the list, so positions move while ids stay: the point with id 1
    // goes from position 1 to 0. Callers must keep the id, not the position.
    EXPECT_EQ(conduit.IndexOfPrimitive(1), 0);
    EXPECT_EQ(conduit.IndexOfPrimitive(2), 1);
    // The box shrinks on removal: with the point at x = 0 gone, its lower x is 1.
    EXPECT_EQ(conduit.GetBoundingBox().m_min.x, 1.0);
    // The next add takes a fresh id: a search for 2 finds the old point.
    const int id = conduit.AddPrimitive(new HevKrDisplayRHN_Point(ON_3dPoint(9, 0, 0)));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(static_cast<HevKrDisplayRHN_Point*>(conduit.FindPrimitive(2))->GetPosition().x, 2.0);
    // Id 0 was removed above and is not given out again, so a second removal finds nothing and
    // leaves the three points with ids 1, 2 and 3.
    EXPECT_FALSE(conduit.RemovePrimitive(0));
    EXPECT_EQ(conduit.GetCount(), 3);

    // Replacing an unknown id drops the new drawable, still enables.
    conduit.SetDrawPrimitives(false);
    // The conduit is switched off first, so that the next call can be seen to switch it on again.
    EXPECT_FALSE(conduit.IsEnabled());
    EXPECT_FALSE(conduit.ReplacePrimitive(77, std::make_unique<HevKrDisplayRHN_Point>(ON_3dPoint(50, 0, 0))));
    EXPECT_TRUE(conduit.IsEnabled());
    // The dropped point at x = 50 must not have widened the box; its upper x is still the 9 of the
    // point with id 3.
    EXPECT_EQ(conduit.GetBoundingBox().m_max.x, 9.0);
    EXPECT_TRUE(conduit.ReplacePrimitive(1, std::make_unique<HevKrDisplayRHN_Point>(ON_3dPoint(-5, 0, 0))));
    // The replacement takes over the id of the drawable it replaces, so ids held elsewhere go on
    // working.
    EXPECT_EQ(conduit.FindPrimitive(1)->GetDisplayId(), 1);
    EXPECT_EQ(conduit.GetBoundingBox().m_min.x, -5.0);
    conduit.SetPrimitiveHighlighted(3, true);
    EXPECT_TRUE(conduit.FindPrimitive(3)->IsHighlighted());
    conduit.RemoveAllPrimitives();
    // With its last drawable gone the conduit disables itself, and its box is invalid rather than
    // a point at the origin.
    EXPECT_FALSE(conduit.IsEnabled());
    EXPECT_FALSE(conduit.GetBoundingBox().IsValid());
}

TEST_F(AnalysisDisplay, OverlayDrawablesAreUnclippedAndSceneOnesClipped) {
    HevKrDisplayRHNImpl conduit;
    // This point keeps the default depth mode 0, which makes it an overlay; mode 1 puts the next
    // one among the scene's objects. The colours serve only to recognise the two in the recorded
    // calls.
    auto overlay = std::make_unique<HevKrDisplayRHN_Point>(ON_3dPoint(1, 1, 1));
    overlay->SetColor(ON_Color(1, 0, 0));
    auto scene = std::make_unique<HevKrDisplayRHN_Point>(ON_3dPoint(2, 2, 2));
    scene->SetColor(ON_Color(2, 0, 0));
    scene->SetDepthMode(1);
    auto hidden = std::make_unique<HevKrDisplayRHN_Point>(ON_3dPoint(3, 3, 3));
    hidden->SetVisible(false);
    conduit.AddPrimitive(std::move(overlay));
    conduit.AddPrimitive(std::move(scene));
    conduit.AddPrimitive(std::move(hidden));
    CRhinoDisplayPipeline dp(view->ActiveViewport());
    const ON_BoundingBox box = zh::DrawViewFrame(*view, dp);
    // The hidden point at 3 still counts for the box although it is not drawn, so showing it later
    // does not change the extent.
    EXPECT_EQ(box.m_max.x, 3.0);
    // Clipping is recorded as calls that switch it on or off, not as a property of each point. The
    // loop replays these switches in order, starting from on, so that at each point the variable
    // holds the state in force there.
    bool clipping = true;
    int points = 0;
    for (const zh::DrawCall& c : zh::DrawCalls(dp)) {
        if (c.kind == zh::DrawCall::clipping) {
            clipping = c.flag;
        }
        if (c.kind != zh::DrawCall::point) {
            continue;
        }
        ++points;
        if (c.color == ON_Color(1, 0, 0)) {
            EXPECT_EQ(c.channel, CRhinoDisplayConduit::SC_DRAWFOREGROUND);
            EXPECT_FALSE(clipping);
        } else {
            EXPECT_EQ(c.color, ON_Color(2, 0, 0));
            EXPECT_EQ(c.channel, CRhinoDisplayConduit::SC_POSTDRAWOBJECTS);
            EXPECT_TRUE(clipping);
        }
    }
    // The hidden point would have been the third.
    EXPECT_EQ(points, 2);
}

// ---- colours

TEST_F(AnalysisDisplay, RoleAndStatusColours) {
    const HevKrDisplayManagerAttributes& colors = HevKrDisplayManagerAttributes::GetInstance();
    EXPECT_EQ(HevKrDisplayRHNImpl::RoleColor(17), colors.GetColor(17));
    EXPECT_EQ(HevKrDisplayRHNImpl::RoleColor(18), colors.GetColor(18));
    // Only 17 and 18 have colours of their own as roles. Other numbers, negative ones and valid
    // table entries such as 19 included, fall back to entry 16 and not to the entry of that
    // number.
    for (int role : {0, 1, 16, 19, -3}) {
        EXPECT_EQ(HevKrDisplayRHNImpl::RoleColor(role), colors.GetColor(16)) << role;
    }

    HevKrDisplayRHNImpl conduit(true);
    CRhinoObject* obj = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    ON_Color c;
    // An object without status data has no status colour, and c is still written, as white.
    EXPECT_FALSE(conduit.GetStatusColor(*obj, c));
    EXPECT_EQ(c, ON_Color(255, 255, 255));
    struct Case {
        int kind, status, level;
        bool alert;
        int mode;
        bool features;
        int colour;  // -1: none
    };
    // Status 2 gives 15 even with the alert off. Status 1 needs the alert: levels 0 and 1 give 13,
    // while level 2 gives 14 in mode 1 and nothing in mode 0. Kind 4 with features on gives 11, or
    // 12 for status 3. In the last row the level 2 mark is suppressed by mode 0, so the feature
    // colour 11 shows instead.
    const Case cases[] = {
        {0, 2, 0, false, 0, false, 15}, {0, 1, 1, true, 0, false, 13}, {0, 1, 2, true, 0, false, -1},
        {0, 1, 2, true, 1, false, 14},  {0, 1, 0, true, 1, false, 13}, {0, 1, 1, false, 0, false, -1},
        {4, 0, 0, false, 0, true, 11},  {4, 3, 0, false, 0, true, 12}, {4, 3, 0, false, 0, false, -1},
        {4, 1, 2, true, 0, true, 11},
    };
    for (const Case& k : cases) {
        // Each case overwrites the status data of the same object, and the three settings are set
        // again each time, so no case depends on the one before.
        ASSERT_TRUE(SetObjectFeatureStatusData(obj, k.kind, k.status, k.level, false, false));
        conduit.m_settings.updateAlert = k.alert;
        conduit.m_settings.alertMode = k.mode;
        conduit.m_settings.features = k.features;
        const bool has = conduit.GetStatusColor(*obj, c);
        EXPECT_EQ(has, k.colour >= 0) << k.status << " " << k.level;
        // c is shared by all cases. Where no colour applies it must be reset to white, or the
        // colour of the previous case would remain in it.
        EXPECT_EQ(c, k.colour >= 0 ? colors.GetColor(k.colour) : ON_Color(255, 255, 255));
    }
}

// Describes a flat square of 10 by 10 units in the plane z = 0 with one face and one loop.
OrvaneTestBreps::Description OneFace() {
    using namespace OrvaneTestBreps;
    Surface s;
    s.degreeU = s.degreeV = 1;
    s.countU = s.countV = 2;
    // Four knots for two control points of degree 1, in the form with full end knots: 2 + 1 + 1 =
    // 4. The parameters run from 0 to 1 in both directions.
    s.knotsU = s.knotsV = {0, 0, 1, 1};
    s.poles = {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 10, 0}};
    Loop l;
    // The four trims go once round the parameter square, each starting where the one before ends,
    // so the loop is closed. The tests use the edges with index 0 and 1 that come from it.
    l.trims = {Line2d(0, 0, 1, 0), Line2d(1, 0, 1, 1), Line2d(1, 1, 0, 1), Line2d(0, 1, 0, 0)};
    Description d;
    d.faces.push_back(Face{s, {l}});
    return d;
}

TEST_F(AnalysisDisplay, FeatureConduitMarksHighlightsSelectionAndFailures) {
    HevKrDisplayRHNImpl conduit(true);
    // Made with true, the conduit is enabled at once although its list is empty; the plain one
    // waits for its first drawable.
    EXPECT_TRUE(conduit.IsEnabled());
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(OneFace());
    CRhinoObject* brep = doc->AddBrepObject(*twins.brep);
    ASSERT_NE(brep, nullptr);
    // One edge is highlighted in the host while the record below selects the whole object, so the
    // two kinds of marking can be seen side by side in one frame.
    ASSERT_TRUE(brep->HighlightSubObject(ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 1)));
    HevKrSelectionStatusData sel;
    sel.state = 1;
    // The value is the role, and role 17 has a colour of its own, which keeps the marks distinct
    // from the fallback colour 16.
    sel.value = 17;
    sel.wholeObject = true;
    ASSERT_NE(SetObjectSelectionStatus(brep, sel), nullptr);

    Calls calls = Frame();
    const HevKrDisplayManagerAttributes& colors = HevKrDisplayManagerAttributes::GetInstance();
    int highlight = 0, edgesInRole = 0;
    for (const zh::DrawCall& c : calls) {
        if (c.kind != zh::DrawCall::polyline) {
            continue;
        }
        // The channel separates the two sources of polylines in the same colour: the conduit draws
        // the highlighted edge itself while objects are being culled, and what remains belongs to
        // the brep as the host draws it.
        if (c.channel == CRhinoDisplayConduit::SC_OBJECTCULLING) {
            ++highlight;
            // The edge is straight, yet it is drawn as 30 sampled points, the same as a curved one
            // would need.
            EXPECT_EQ(c.points.size(), 30u);
            EXPECT_EQ(c.size, 2);
            EXPECT_EQ(c.depth_mode, 7);
            EXPECT_EQ(c.color, colors.GetColor(17));
        } else if (c.object_ptr == brep && c.color == colors.GetColor(17)) {
            ++edgesInRole;  // the host draws the selected brep in the role colour
        }
    }
    // Exactly one, for the one highlighted edge; the other three edges must not be drawn as
    // highlights.
    EXPECT_EQ(highlight, 1);
    EXPECT_GT(edgesInRole, 0);

    // A failed update, not selected: colour 15 in the object's fields.
    RemoveObjectSelectionStatus(brep);
    // The highlight has to go as well as the record, so that just the failed status is left to
    // colour the brep.
    brep->UnhighlightAllSubObjects();
    ASSERT_TRUE(SetObjectFeatureStatusData(brep, 0, 2, 0, false, false));
    int failed = 0;
    for (const zh::DrawCall& c : Frame()) {
        failed += c.kind == zh::DrawCall::polyline && c.color == colors.GetColor(15);
    }
    EXPECT_GT(failed, 0);
}

TEST_F(AnalysisDisplay, AFeatureWaitingForItsUpdateIsMarkedInTheHostsOwnModesToo) {
    // The host's standard modes: a result whose feature waits for its
    // update takes the update colour of its level, as a failed one takes
    // the failed colour; up to date, or with the alert off, it keeps its own.
    HevKrDisplayRHNImpl conduit(true);
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(OneFace());
    CRhinoObject* brep = doc->AddBrepObject(*twins.brep);
    ASSERT_NE(brep, nullptr);
    const HevKrDisplayManagerAttributes& colors = HevKrDisplayManagerAttributes::GetInstance();
    struct Case {
        int status;
        int upstream;
        bool alert;
        int alertMode;
        int colour;  // -1: none of the status colours
    };
    // Status 1 is marked only with the alert on, and level 2 only in mode 1 too. The last two rows
    // keep the alert on to show that status 0 stays unmarked and that status 2 gives 15.
    for (const Case& c : {Case{1, 1, true, 1, 13}, Case{1, 2, true, 1, 14}, Case{1, 1, true, 0, 13},
                          Case{1, 2, true, 0, -1}, Case{1, 1, false, 1, -1}, Case{0, 0, true, 1, -1},
                          Case{2, 0, true, 1, 15}}) {
        // The trace adds the values of the case to a failure message, as the line number alone
        // would not tell which pass of the loop failed.
        SCOPED_TRACE(testing::Message() << "status " << c.status << " upstream " << c.upstream << " alert " << c.alert
                                        << " mode " << c.alertMode);
        conduit.SetUpdateAlert(c.alert, c.alertMode);
        ASSERT_TRUE(SetObjectFeatureStatusData(brep, 4, c.status, c.upstream, false, false));
        // One counter for each of the colours 13, 14 and 15, so index k belongs to colour 13 + k.
        int marked[3] = {0, 0, 0};
        for (const zh::DrawCall& call : Frame()) {
            if (call.kind != zh::DrawCall::polyline || call.object_ptr != brep) continue;
            for (int k = 0; k < 3; ++k) marked[k] += call.color == colors.GetColor(13 + k);
        }
        // Checks presence and absence together. For colour 14 the counter 1 must be above zero and
        // the counters 0 and 2 must be zero; for -1 all three must be zero.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(marked[k] > 0, c.colour == 13 + k) << "colour " << 13 + k;
    }
}

TEST_F(AnalysisDisplay, CustomModesLeaveBrepsToTheConduitWhenSurfacesIsOff) {
    HevKrDisplayRHNImpl conduit(true);
    CRhinoObject* curve = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(OneFace());
    CRhinoObject* brep = doc->AddBrepObject(*twins.brep);
    view->ActiveViewport().SetDisplayModeId(HevKrDisplayManagerAttributes::GetWireframeModeId());
    // Draws a new frame at each call and lists the objects the host drew as a whole, in drawing
    // order. Changed settings therefore show at the next call.
    auto drawn = [&] {
        std::vector<const CRhinoObject*> out;
        for (const zh::DrawCall& c : Frame()) {
            if (c.kind == zh::DrawCall::object) {
                out.push_back(c.object_ptr);
            }
        }
        return out;
    };
    // With curves and surfaces both off, the host draws neither object itself. This first frame
    // also has to come before the next two checks, since drawing is what lets the conduit see the
    // mode of the viewport.
    EXPECT_TRUE(drawn().empty());
    EXPECT_TRUE(conduit.IsInCustomMode());
    EXPECT_FALSE(conduit.IsInShadedCustomMode());
    conduit.m_settings.surfaces = true;
    EXPECT_EQ(drawn(), std::vector<const CRhinoObject*>{brep});
    conduit.m_settings.curves = true;
    // The list keeps the order in which the objects were added to the document, the curve before
    // the brep.
    EXPECT_EQ(drawn(), (std::vector<const CRhinoObject*>{curve, brep}));
    view->ActiveViewport().SetDisplayModeId(HevKrDisplayManagerAttributes::GetShadedModeId());
    // Called only for its frame, which makes the conduit notice the new mode; the list is not
    // needed.
    drawn();
    EXPECT_TRUE(conduit.IsInShadedCustomMode());
    EXPECT_TRUE(view->ActiveViewport().DisplayModeIsShaded());
}

TEST_F(AnalysisDisplay, GlobalColoursFollowTheirOptionsLive) {
    HevKrDisplayManagerAttributes& colors = HevKrDisplayManagerAttributes::GetInstance();
    const HevKrRefPtr<HevKrParUIValue> faces = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GlobalColorFaces"));
    const HevKrRefPtr<HevKrParUIValue> input = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GlobalColorInput"));
    ASSERT_TRUE(faces && input);
    // The options are shared by the whole process, so their values are saved here and put back at
    // the end; the other tests would otherwise see the changed colours.
    const std::vector<std::int32_t> oldFaces = faces->GetInts();
    const std::vector<std::int32_t> oldInput = input->GetInts();
    EXPECT_EQ(colors.GetColor(3), ON_Color(oldFaces[0], oldFaces[1], oldFaces[2]));
    faces->SetInts(std::vector<std::int32_t>{11, 22, 33});
    // The table entry follows SetInts at once, with no call that reloads the colours.
    EXPECT_EQ(colors.GetColor(3), ON_Color(11, 22, 33));
    // Unkeyed entries keep their values; outside the table: black.
    EXPECT_EQ(colors.GetColor(2), ON_Color(0, 0, 255));
    EXPECT_EQ(colors.GetColor(9), ON_Color(200, 200, 200));
    EXPECT_EQ(colors.GetColor(19), ON_Color(60, 60, 60));
    EXPECT_EQ(colors.GetColor(20), ON_Color(0, 0, 0));
    EXPECT_EQ(colors.GetColor(-1), ON_Color(0, 0, 0));

    // The next frame selects in the new input colour with no other call.
    HevKrDisplayRHNImpl conduit(true);
    CRhinoObject* obj = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    obj->Select(true);
    input->SetInts(std::vector<std::int32_t>{1, 200, 3});
    bool seen = false;
    for (const zh::DrawCall& c : Frame()) {
        // Object, kind and colour are tested together, so another polyline of the frame that
        // happens to have this colour does not count.
        seen = seen || (c.object_ptr == obj && c.kind == zh::DrawCall::polyline && c.color == ON_Color(1, 200, 3));
    }
    EXPECT_TRUE(seen);
    faces->SetInts(oldFaces);
    input->SetInts(oldInput);
}

TEST_F(AnalysisDisplay, CustomModesAreMadeOnceWithTheirSettings) {
    OrvaneTesting::TempDir dir;
    // A temporary profile folder keeps the test away from stored modes. The reset after it drops
    // what earlier tests left in the manager, on which the count further down depends.
    zh::SetProfileRoot(dir.Path().string());
    zh::ResetDisplayAttrsMgr();
    // The ids persist in profiles: they never change.
    char text[37] = {};
    EXPECT_STREQ(ON_UuidToString(HevKrDisplayManagerAttributes::GetWireframeModeId(), text),
                 "25fd7aae-a74a-48fb-a201-f89cc6d2e3de");
    EXPECT_STREQ(ON_UuidToString(HevKrDisplayManagerAttributes::GetShadedModeId(), text),
                 "73a0a1d0-e2a3-47d8-b111-c9272d78e8d2");
    // The classes are 0 for a mode that is not one of the two custom ones, 1 for the custom
    // wireframe and 2 for the custom shaded mode. The host's own shaded mode therefore counts as
    // 0.
    EXPECT_EQ(HevKrDisplayManagerAttributes::ClassifyDisplayMode(zh::DisplayModes::Shaded()), 0);
    EXPECT_EQ(HevKrDisplayManagerAttributes::ClassifyDisplayMode(HevKrDisplayManagerAttributes::GetWireframeModeId()), 1);
    EXPECT_EQ(HevKrDisplayManagerAttributes::ClassifyDisplayMode(HevKrDisplayManagerAttributes::GetShadedModeId()), 2);

    HevKrDisplayManagerAttributes& colors = HevKrDisplayManagerAttributes::GetInstance();
    colors.SetUpDisplayModes();
    EXPECT_TRUE(colors.AreDisplayModesSetUp());
    // The count is kept to show later that a repeated set-up adds no entries; the two custom modes
    // are among the five.
    const int count = CRhinoDisplayAttrsMgr::Count();
    EXPECT_EQ(count, 5);
    for (const ON_UUID& id :
         {HevKrDisplayManagerAttributes::GetWireframeModeId(), HevKrDisplayManagerAttributes::GetShadedModeId()}) {
        const DisplayAttrsMgrListDesc* desc = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(id);
        ASSERT_NE(desc, nullptr);
        const CDisplayPipelineAttributes& a = *desc->m_pAttrs;
        EXPECT_EQ(a.m_SolidColor, ON_Color(60, 60, 60));
        EXPECT_EQ(a.m_eFillMode, CDisplayPipelineAttributes::fill_solid);
        EXPECT_FALSE(a.m_bShowIsocurves);
        EXPECT_EQ(a.m_IsoThickness, 0);
        EXPECT_FALSE(a.m_bShowGrid || a.m_bShowGridAxes || a.m_bShowWorldAxes);
        EXPECT_EQ(a.m_nLightingScheme, 3);
        EXPECT_EQ(a.m_AmbientColor, ON_Color(13, 13, 13));
        ASSERT_EQ(a.LightCount(), 2);
        EXPECT_EQ(a.Light(0).Style(), ON_Light::camera_directional_light);
        EXPECT_EQ(a.Light(0).Diffuse(), ON_Color(255, 255, 255));
        // The components are compared as they were set. With y = 0.5 and z = 1.0 the vector is
        // longer than 1, so the direction is stored without being normalised.
        EXPECT_EQ(a.Light(0).Direction().y, 0.5);
        EXPECT_EQ(a.Light(0).Direction().z, 1.0);
        EXPECT_EQ(a.Light(1).Style(), ON_Light::ambient_light);
        EXPECT_EQ(a.Light(1).Ambient(), ON_Color(110, 110, 110));
        // The second light has only an ambient part; its diffuse colour is black, so it brightens
        // evenly and adds no shading.
        EXPECT_EQ(a.Light(1).Diffuse(), ON_Color(0, 0, 0));
    }
    const CDisplayPipelineAttributes& shaded =
        *CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(HevKrDisplayManagerAttributes::GetShadedModeId())->m_pAttrs;
    EXPECT_TRUE(shaded.EnglishName() == ON_wString(u"Orvane Shaded Display"));
    EXPECT_TRUE(shaded.m_bShadeSurface);
    EXPECT_TRUE(shaded.m_pMaterial->m_FrontMaterial.m_bCustom);
    EXPECT_TRUE(shaded.m_pMaterial->m_BackMaterial.m_bCustom);
    // The front material takes its colour from table entry 2, read here through the table instead
    // of being written out.
    EXPECT_EQ(shaded.m_pMaterial->m_FrontMaterial.m_diffuse, colors.GetColor(2));
    EXPECT_EQ(shaded.m_pMaterial->m_FrontMaterial.m_shine, 52.0);

    // A second call does nothing, even after the modes changed.
    CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(HevKrDisplayManagerAttributes::GetShadedModeId())->m_pAttrs->m_SolidColor =
        ON_Color(1, 1, 1);
    colors.SetUpDisplayModes();
    EXPECT_EQ(CRhinoDisplayAttrsMgr::Count(), count);
    // The solid colour 1, 1, 1 survives, which proves that the second call did not write the
    // settings again; an unchanged count alone would not show that.
    EXPECT_EQ(shaded.m_SolidColor, ON_Color(1, 1, 1));

    // The next start reads both modes from the profile.
    zh::ResetDisplayAttrsMgr();
    // SetUpDisplayModes is not called after the reset, so both modes can come only from what the
    // first set-up stored in the profile.
    EXPECT_NE(CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(HevKrDisplayManagerAttributes::GetWireframeModeId()), nullptr);
    EXPECT_NE(CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(HevKrDisplayManagerAttributes::GetShadedModeId()), nullptr);
    // The root is put back and the manager reset while the temporary folder still exists, so later
    // tests do not work with a folder that is gone.
    zh::SetProfileRoot("");
    zh::ResetDisplayAttrsMgr();
}

TEST_F(AnalysisDisplay, BackgroundUpdaterBindsOnlyToAnExistingMode) {
    const HevKrRefPtr<HevKrParUIValue> option =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GlobalColorBackgroundShading"));
    ASSERT_TRUE(option);
    const std::vector<std::int32_t> old = option->GetInts();
    // A new entry of its own gives the updater an existing mode, without touching one of the
    // standard or custom modes.
    DisplayAttrsMgrListDesc* mode = CRhinoDisplayAttrsMgr::AppendNewEntry();
    const ON_UUID id = mode->m_pAttrs->Id();
    auto bound = HevKrMakeRef<RhinoColorSolidUpdater>(id, option);
    // A freshly made id belongs to no mode, so this updater finds nothing to bind to. It must
    // still be possible to create it.
    auto unbound = HevKrMakeRef<RhinoColorSolidUpdater>(ON_CreateId(), option);
    EXPECT_NE(bound->GetMode(), nullptr);
    EXPECT_EQ(unbound->GetMode(), nullptr);
    option->SetInts(std::vector<std::int32_t>{7, 8, 9});
    // The change goes from the option through the bound updater into the attributes of the mode,
    // without a call in between.
    EXPECT_EQ(mode->m_pAttrs->m_SolidColor, ON_Color(7, 8, 9));
    // The unbound updater does not take the option's new value either; its colour stays black.
    EXPECT_EQ(unbound->GetColor(), ON_Color(0, 0, 0));
    option->SetInts(old);
}

TEST_F(AnalysisDisplay, TheWatcherRegistersItselfAndIsMadeByTheFactory) {
    // The factory has to be in place after the fixture's set-up, as the document side reaches the
    // watcher only through it.
    ASSERT_NE(HevKrGetDisplayModeWatcherFactory(), nullptr);
    const ON_UUID plugin = ON_CreateId();
    std::unique_ptr<HevKrDisplayModeWatcher> made = HevKrGetDisplayModeWatcherFactory()(plugin);
    // The factory returns the interface; the cast gives access to the state of the host's watcher,
    // IsRegistered and IsEnabled.
    auto* watcher = dynamic_cast<HevKrOnDisplayModeChangedRHN*>(made.get());
    ASSERT_NE(watcher, nullptr);
    EXPECT_TRUE(watcher->IsRegistered());
    EXPECT_TRUE(watcher->IsEnabled());
    // Without a target a change does nothing.
    view->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
    made.reset();
    // The watcher is destroyed by now. If its destructor had left it registered, this change would
    // be sent to an object that no longer exists.
    view->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Wireframe());
}

}  // namespace

namespace {

// Writes the display-mode ids of the view events it gets.
class ViewEvents : public HevKrEventSubscriber {
    // Makes the class known to the event system under its base class, which its use as a
    // subscriber builds on.
    HEVKR_DECLARE_CLASS(ViewEvents, HevKrEventSubscriber)
    void OnView(HevKrViewEventImpl& event, HevKrEventSender&, int) {
        // Other view events arrive here too and carry no new mode, so they are passed over.
        if (event.IsDisplayModeChanged()) {
            ids.push_back(event.GetDisplayModeId());
        }
    }
    std::vector<std::string> ids;
};

TEST_F(AnalysisDisplay, AViewportsNewModeReachesTheDocumentWatcherOnce) {
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    watcher.Start();
    ViewEvents events;
    // The event object passed in only names the type of event wanted; the method gets the events
    // that are published later.
    events.Subscribe(&watcher, HevKrViewEventImpl(), &ViewEvents::OnView, 0);
    view->ActiveViewport().SetDisplayModeId(HevKrDisplayManagerAttributes::GetShadedModeId());
    // Setting the mode that is already active is no change and must not publish a second event.
    view->ActiveViewport().SetDisplayModeId(HevKrDisplayManagerAttributes::GetShadedModeId());
    ASSERT_EQ(events.ids.size(), 1u);
    EXPECT_EQ(events.ids[0], "73a0a1d0-e2a3-47d8-b111-c9272d78e8d2");
    watcher.Stop();
    // After Stop a real change of mode must no longer arrive, so the list keeps its one entry.
    view->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Wireframe());
    EXPECT_EQ(events.ids.size(), 1u);
    // The watcher outlives this test while the subscriber is local, so the subscription is ended
    // before the subscriber goes out of scope.
    events.UnsubscribeAll();
}

}  // namespace

namespace {

TEST_F(AnalysisDisplay, SelectionColourFollowsTheRecordAndTheHost) {
    HevKrDisplayRHNImpl conduit(true);
    const HevKrDisplayManagerAttributes& colors = HevKrDisplayManagerAttributes::GetInstance();
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(OneFace());
    CRhinoObject* obj = doc->AddBrepObject(*twins.brep);
    const HevKrSelectionStatusData* record = nullptr;
    // The count starts at -1, so the check for 0 also proves that the call wrote it when there was
    // no record.
    int count = -1;
    ON_Color c;
    // No record, not selected: colour 16, not selected.
    EXPECT_FALSE(conduit.GetSelectionColor(*obj, record, count, c));
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(c, colors.GetColor(16));
    // A record for the third input, not active, with components: its role
    // colour, not selected.
    HevKrSelectionStatusData data;
    data.value = 18;
    // One component in the record is enough to bring out the role colour, although the record is
    // not active and the host has nothing selected.
    data.components = {ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 0)};
    ASSERT_NE(SetObjectSelectionStatus(obj, data), nullptr);
    EXPECT_FALSE(conduit.GetSelectionColor(*obj, record, count, c));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(c, colors.GetColor(18));
    // Selected in the host: active, selected.
    obj->Select(true);
    // The host's selection makes the same record active: the colour stays 18, and the return value
    // changes to true.
    EXPECT_TRUE(conduit.GetSelectionColor(*obj, record, count, c));
    EXPECT_EQ(c, colors.GetColor(18));
    // A record without components, not active and not selected: colour 16.
    obj->Select(false);
    data.components.clear();
    // The record still has the role 18, but with no components and no selection in the host the
    // role no longer counts.
    ASSERT_NE(SetObjectSelectionStatus(obj, data), nullptr);
    EXPECT_FALSE(conduit.GetSelectionColor(*obj, record, count, c));
    EXPECT_EQ(c, colors.GetColor(16));
    // Components selected in the host count.
    ASSERT_GT(obj->SelectSubObject(ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 1)), 0);
    conduit.GetSelectionColor(*obj, record, count, c);
    // The record itself lists no components, so this 1 comes from the edge selected in the host.
    // It is enough to bring back the role colour 18.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(c, colors.GetColor(18));
}

}  // namespace
