/*
 * Draws numbered labels into a display pipeline and checks the cached text layout, the transform
 * that places text on screen and the width each draw returns, which can be passed on as the offset
 * of a neighbouring label. The draw calls recorded for the pipeline show what reached the host.
 * The label cache is shared by the tests in the process, so a test must not assume that it starts
 * empty. The remaining tests cover number formatting, global colours, and the conduit that holds
 * display objects by id and derives its bounding box from them.
 */
#include "model/document/HevKrDirectionLabelCache.h"
#include "model/document/HevKrDisplayServices.h"
#include "model/document/tests/StandInDocument.h"

#include "framework/HevKrGlobalOptions.h"
#include "platform/host/display/opennurbs_textcontent.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

class DirectionLabelTest : public StandInDocumentTest {
protected:
    const CRhinoViewport& Viewport() const { return RhinoApp().ActiveView()->ActiveViewport(); }
};

// Where a text point (x, y) in text units lands on the screen, in pixels.
ON_3dPoint ToScreen(const ON_Viewport& vp, const ON_Xform& xform, double x, double y) {
    // Initialised by the call below, whose result is tested with EXPECT because the ASSERT macros
    // can't be used in a function that returns a value.
    ON_Xform worldToScreen;
    EXPECT_TRUE(vp.GetXform(ON::world_cs, ON::screen_cs, worldToScreen));
    // Applied from right to left: text units to world through the label's transform, then world to
    // screen pixels.
    return worldToScreen * (xform * ON_3dPoint(x, y, 0));
}

TEST_F(DirectionLabelTest, LabelsAreLaidOutOnceAndDrawnWithTheirCacheHandle) {
    CRhinoDisplayPipeline dp(Viewport());
    const ON_3dPoint anchor(1, 2, 0);
    const ON_Color color(10, 20, 30);
    // A number the process has not drawn yet: the cache lives as long as the
    // process, and this test may run again in it.
    int number = 4321;
    // If U4321 is already cached from an earlier run, the loop goes on to 4322 and so forth, and
    // the size check below can again count on exactly one new entry.
    while (HevKrDirectionLabelCache::Find(HevKrDirectionLabelCache::U, number) != nullptr) {
        ++number;
    }
    const std::string digits = "U" + std::to_string(number);
    const std::u16string label(digits.begin(), digits.end());
    const int sizeBefore = HevKrDirectionLabelCache::GetSize(HevKrDirectionLabelCache::U);

    const double w1 = DrawLabelU(dp, number, anchor, color, 0.0);
    const auto* entry = HevKrDirectionLabelCache::Find(HevKrDirectionLabelCache::U, number);
    ASSERT_NE(entry, nullptr);
    const double w2 = DrawLabelU(dp, number, anchor, color, 0.0);
    EXPECT_EQ(w1, w2);
    // The second draw must find the same entry at the same address, and the layout count of 1
    // shows that the text was not laid out again.
    EXPECT_EQ(HevKrDirectionLabelCache::Find(HevKrDirectionLabelCache::U, number), entry);
    EXPECT_EQ(zh::TextLayoutCount(HevKrDirectionLabelCache::GetText(*entry)), 1);
    EXPECT_EQ(HevKrDirectionLabelCache::GetSize(HevKrDirectionLabelCache::U), sizeBefore + 1);
    EXPECT_TRUE(HevKrDirectionLabelCache::GetLabel(*entry) == label.c_str());
    // The width is the laid-out text's, centred on the anchor.
    double width = 0.0;
    HevKrDirectionLabelCache::GetText(*entry).Get2dSize(&width, nullptr);
    EXPECT_EQ(w1, width);
    EXPECT_EQ(HevKrDirectionLabelCache::GetText(*entry).HorizontalAlignment(), 1);
    EXPECT_EQ(HevKrDirectionLabelCache::GetText(*entry).VerticalAlignment(), 3);

    const auto& calls = zh::DrawCalls(dp);
    ASSERT_EQ(calls.size(), 2u);
    for (const zh::DrawCall& call : calls) {
        EXPECT_EQ(call.kind, zh::DrawCall::text_content);
        EXPECT_TRUE(call.text == ON_wString(label.c_str()));
        EXPECT_EQ(call.color, color);
        // Both calls carry the serial number of the entry's own cache handle, so the host can
        // recognise the second draw as the same text.
        EXPECT_EQ(call.cache_serial, HevKrDirectionLabelCache::GetCacheHandle(*entry).SerialNumber());
    }
}

TEST_F(DirectionLabelTest, PrefixesKeepSeparateCachesAndNegativeNumbersGetAMinus) {
    CRhinoDisplayPipeline dp(Viewport());
    const ON_3dPoint anchor(0, 0, 0);
    DrawLabelU(dp, 7, anchor, ON_Color(0, 0, 0), 0.0);
    DrawLabelV(dp, 7, anchor, ON_Color(0, 0, 0), 0.0);
    // The sign belongs to the number and follows the prefix, so -12 gives "/-12".
    const double slash = DrawLabelSlash(dp, -12, anchor, ON_Color(0, 0, 0), 0.0);
    const auto* u = HevKrDirectionLabelCache::Find(HevKrDirectionLabelCache::U, 7);
    const auto* v = HevKrDirectionLabelCache::Find(HevKrDirectionLabelCache::V, 7);
    const auto* s = HevKrDirectionLabelCache::Find(HevKrDirectionLabelCache::Slash, -12);
    ASSERT_TRUE(u && v && s);
    EXPECT_NE(u, v);
    EXPECT_TRUE(HevKrDirectionLabelCache::GetLabel(*u) == u"U7");
    EXPECT_TRUE(HevKrDirectionLabelCache::GetLabel(*v) == u"V7");
    EXPECT_TRUE(HevKrDirectionLabelCache::GetLabel(*s) == u"/-12");
    // U and V have drawn 7 but the slash cache must not know it. This holds only while no test in
    // the same process draws a slash label with the number 7.
    EXPECT_EQ(HevKrDirectionLabelCache::Find(HevKrDirectionLabelCache::Slash, 7), nullptr);
    EXPECT_GT(slash, 0.0);
    EXPECT_NE(HevKrDirectionLabelCache::GetCacheHandle(*u).SerialNumber(),
              HevKrDirectionLabelCache::GetCacheHandle(*v).SerialNumber());
}

TEST_F(DirectionLabelTest, ScreenTextIsTenPixelsHighFacingTheCameraAndShiftedByTheOffset) {
    const ON_Viewport& vp = Viewport().VP();
    const ON_3dPoint anchor(0.5, -0.25, 0.75);
    const ON_Xform xform = ScreenTextTransform(CRhinoDisplayPipeline(Viewport()), 10, anchor, 0.0);
    // The text origin is the anchor.
    EXPECT_LT((xform * ON_3dPoint(0, 0, 0)).DistanceTo(anchor), 1e-12);
    // One text unit up is 10 pixels on screen, straight up; one unit along
    // x is 10 pixels to the right.
    const ON_3dPoint o = ToScreen(vp, xform, 0, 0);
    const ON_3dPoint up = ToScreen(vp, xform, 0, 1);
    const ON_3dPoint right = ToScreen(vp, xform, 1, 0);
    // The limits are in pixels: a text unit may come out between 9.95 and 10.05 pixels long, while
    // its direction on screen is held much tighter.
    EXPECT_NEAR(o.DistanceTo(up), 10.0, 0.05);
    EXPECT_NEAR(o.DistanceTo(right), 10.0, 0.05);
    EXPECT_NEAR(up.x, o.x, 1e-6);
    EXPECT_LT(up.y, o.y);  // screen y grows downwards
    EXPECT_NEAR(right.y, o.y, 1e-6);
    EXPECT_GT(right.x, o.x);
    // The offset moves the text along its own x axis by that many units.
    const double offset = 1.7;
    // An offset of 1.7 units at 10 pixels per unit puts the text about 17 pixels to the right of
    // the anchor.
    const ON_Xform shifted = ScreenTextTransform(CRhinoDisplayPipeline(Viewport()), 10, anchor, offset);
    EXPECT_LT((shifted * ON_3dPoint(0, 0, 0)).DistanceTo(xform * ON_3dPoint(offset, 0, 0)), 1e-12);

    // A span label drawn beside the order label, as the conduit does.
    CRhinoDisplayPipeline dp(Viewport());
    // The returned width is in text units, the same unit the offset takes, so it can be passed on
    // unconverted. The slash label's origin then lies at x = w in the frame of the U label.
    const double w = DrawLabelU(dp, 4, anchor, ON_Color(0, 0, 0), 0.0);
    DrawLabelSlash(dp, 3, anchor, ON_Color(0, 0, 0), w);
    const auto& calls = zh::DrawCalls(dp);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_LT((calls[1].xform * ON_3dPoint(0, 0, 0)).DistanceTo(calls[0].xform * ON_3dPoint(w, 0, 0)), 1e-12);
}

TEST(DisplayServices, IntToWStringAndGlobalColours) {
    struct Case {
        int value;
        const char16_t* text;
    };
    // INT_MIN is the telling case: its magnitude, 2147483648, does not fit in an int, so a
    // conversion that simply negates the value would overflow.
    const Case cases[] = {{0, u"0"}, {7, u"7"}, {-7, u"-7"}, {1234567, u"1234567"},
                          {INT_MAX, u"2147483647"}, {INT_MIN, u"-2147483648"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(IntToWString(c.value) == c.text) << c.value;
    }
    const HevKrDisplayManagerAttributes& attrs = HevKrDisplayManagerAttributes::GetInstance();
    EXPECT_EQ(&attrs, &HevKrDisplayManagerAttributes::GetInstance());
    EXPECT_EQ(attrs.GetColor(2), ON_Color(0, 0, 255));
    // The expected colour is read from the option itself, so the check follows the configured
    // value. The size is asserted before the three components are indexed.
    const std::vector<std::int32_t> rgb =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GlobalColorMeshes"))->GetInts();
    ASSERT_EQ(rgb.size(), 3u);
    EXPECT_EQ(attrs.GetColor(7), ON_Color(rgb[0], rgb[1], rgb[2]));
}

TEST_F(DirectionLabelTest, HostConduitKeepsIdsOrderAndBox) {
    HevKrHostDisplayRHN conduit;
    EXPECT_FALSE(conduit.IsEnabled());
    EXPECT_EQ(conduit.Add(nullptr), -1);
    const ON_Plane p0(ON_3dPoint(1, 0, 0), ON_3dVector(0, 0, 1));
    const ON_Plane p1(ON_3dPoint(0, 5, 0), ON_3dVector(0, 0, 1));
    const ON_Plane p2(ON_3dPoint(0, 0, -3), ON_3dVector(0, 0, 1));
    EXPECT_EQ(conduit.Add(std::make_unique<HevKrDisplayRHN_WorkPlane>(p0, 1.0)), 0);
    EXPECT_EQ(conduit.Add(std::make_unique<HevKrDisplayRHN_WorkPlane>(p1, 1.0)), 1);
    EXPECT_TRUE(conduit.IsEnabled());
    // The box spans the plane origins (1, 0, 0) and (0, 5, 0), so its largest corner is (1, 5, 0);
    // the size given to the planes adds nothing to it.
    EXPECT_TRUE(conduit.GetBoundingBox().m_max.DistanceTo(ON_3dPoint(1, 5, 0)) == 0.0);
    // Removing keeps the others' order; the next id is the count, so it
    // repeats.
    EXPECT_TRUE(conduit.Remove(0));
    EXPECT_FALSE(conduit.Contains(0));
    // One object is left after the removal, so the new one gets id 1, which the remaining object
    // already has. Ids are therefore not unique once something has been removed.
    EXPECT_EQ(conduit.Add(std::make_unique<HevKrDisplayRHN_WorkPlane>(p2, 1.0)), 1);
    ASSERT_EQ(conduit.GetCount(), 2);
    EXPECT_EQ(conduit.GetAt(0)->GetDisplayId(), 1);
    EXPECT_EQ(conduit.GetAt(1)->GetDisplayId(), 1);
    // With two objects under id 1, the first in order is replaced and the second stays. The list
    // now holds p0 and then p2.
    EXPECT_TRUE(conduit.Replace(1, std::make_unique<HevKrDisplayRHN_WorkPlane>(p0, 1.0)));
    EXPECT_EQ(dynamic_cast<const HevKrDisplayRHN_WorkPlane*>(conduit.GetAt(0))->GetPlane().origin.x, 1.0);
    EXPECT_FALSE(conduit.Replace(5, std::make_unique<HevKrDisplayRHN_WorkPlane>(p0, 1.0)));
    EXPECT_FALSE(conduit.Remove(5));
    // The box follows the current contents: p0 at (1, 0, 0) and p2 at (0, 0, -3) give these two
    // corners, and the 5 in y is gone together with p1.
    EXPECT_EQ(conduit.GetBoundingBox().m_min.DistanceTo(ON_3dPoint(0, 0, -3)), 0.0);
    EXPECT_EQ(conduit.GetBoundingBox().m_max.DistanceTo(ON_3dPoint(1, 0, 0)), 0.0);
    conduit.Clear();
    EXPECT_EQ(conduit.GetCount(), 0);
    // With no objects left the box is invalid rather than a point at the origin, and the conduit
    // is disabled again as it was before the first Add.
    EXPECT_FALSE(conduit.GetBoundingBox().IsValid());
    EXPECT_FALSE(conduit.IsEnabled());
}

}  // namespace
