// Display conduits: the channel order of a frame, masks, calling order,
// termination and the object draw flag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

using Log = std::vector<std::pair<std::string, unsigned int>>;

// Writes (name, channel) for every call it gets.
class LoggingConduit : public CRhinoDisplayConduit {
public:
    // The log is held by reference, so it must outlive the conduit; the tests declare it first.
    LoggingConduit(std::string name, unsigned int mask, Log& log) : CRhinoDisplayConduit(mask), name(std::move(name)), log(log) {}
    bool ExecConduit(CRhinoDisplayPipeline& dp, unsigned int channel, bool& terminate) override
    {
        log.emplace_back(name, channel);
        // ExecConduit returns a value, so a fatal ASSERT, which needs a void function, cannot be
        // used. The check below keeps a null from being dereferenced after this expectation fails.
        EXPECT_NE(m_pChannelAttrs, nullptr);
        if (m_pChannelAttrs) {
            EXPECT_EQ(m_pChannelAttrs->m_nChannel, channel);
        }
        // Runs after the entry is logged, so a call that sets terminate still shows up in the log.
        if (action) action(dp, channel, terminate);
        return true;
    }
    std::string name;
    Log& log;
    std::function<void(CRhinoDisplayPipeline&, unsigned int, bool&)> action;
};

constexpr unsigned int kAll = 0xFFFFFFFFu;

// Gives each test a new document, set up before the test body runs.
class ConduitTest : public ::testing::Test {
protected:
    void SetUp() override { doc = zh::App::NewDocument(); }
    CRhinoView& View() const
    {
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views, true, true);
        // Takes the second entry, so a new document must come with at least two views.
        return *views[1];
    }
    CRhinoDoc* doc = nullptr;
};

TEST_F(ConduitTest, FrameRunsTheChannelsInTheirOrder)
{
    doc->AddPointObject(ON_3dPoint(1, 2, 3));
    doc->AddPointObject(ON_3dPoint(4, 5, 6));
    Log log;
    LoggingConduit c("c", kAll, log);
    c.Enable();
    CRhinoDisplayPipeline dp(View().ActiveViewport());
    zh::DrawViewFrame(View(), dp);

    using C = CRhinoDisplayConduit;
    // Culling and predraw appear twice because there are two points. They alternate object by
    // object; culling both points first and then drawing them would fail the comparison.
    const std::vector<unsigned int> expected = {
        C::SC_CALCBOUNDINGBOX, C::SC_CALCCLIPPINGPLANES, C::SC_SETUPLIGHTING, C::SC_INITFRAMEBUFFER,
        C::SC_OBJECTCULLING,   C::SC_PREDRAWOBJECT,      C::SC_OBJECTCULLING, C::SC_PREDRAWOBJECT,
        C::SC_POSTDRAWOBJECTS, C::SC_DRAWOVERLAY,        C::SC_DRAWFOREGROUND};
    std::vector<unsigned int> got;
    for (const auto& e : log) got.push_back(e.second);
    EXPECT_EQ(got, expected);
    // The numeric values callers mask with.
    EXPECT_EQ(expected[0], 2u);
    EXPECT_EQ(expected[1], 8u);
    EXPECT_EQ(expected[2], 32u);
    EXPECT_EQ(expected[3], 128u);
    EXPECT_EQ(expected[4], 16384u);
    EXPECT_EQ(expected[5], 256u);
    // Entries 6 and 7 repeat the channels of entries 4 and 5 for the second point, so the value
    // checks go on at 8.
    EXPECT_EQ(expected[8], 512u);
    EXPECT_EQ(expected[9], 1024u);
    EXPECT_EQ(expected[10], 2048u);
}

TEST_F(ConduitTest, ClippingIsOnForObjectsAndOffForTheForeground)
{
    Log log;
    // Each flag starts at the opposite of its expected value, so a channel that is not called
    // fails the test too.
    bool clipped_post = false, clipped_fore = true;
    LoggingConduit c("c", CRhinoDisplayConduit::SC_POSTDRAWOBJECTS | CRhinoDisplayConduit::SC_DRAWFOREGROUND, log);
    // The mask lets in just two channels, so whatever is not SC_POSTDRAWOBJECTS here is the
    // foreground.
    c.action = [&](CRhinoDisplayPipeline& dp, unsigned int ch, bool&) {
        (ch == CRhinoDisplayConduit::SC_POSTDRAWOBJECTS ? clipped_post : clipped_fore) = dp.ClippingPlanesEnabled();
    };
    c.Enable();
    CRhinoDisplayPipeline dp(View().ActiveViewport());
    zh::DrawViewFrame(View(), dp);
    EXPECT_TRUE(clipped_post);
    EXPECT_FALSE(clipped_fore);
}

TEST_F(ConduitTest, MasksOrderEnablingAndTermination)
{
    Log log;
    LoggingConduit a("a", CRhinoDisplayConduit::SC_DRAWFOREGROUND | CRhinoDisplayConduit::SC_SETUPLIGHTING, log);
    LoggingConduit b("b", CRhinoDisplayConduit::SC_DRAWFOREGROUND, log);
    LoggingConduit c("c", CRhinoDisplayConduit::SC_DRAWFOREGROUND, log);
    EXPECT_FALSE(a.IsEnabled());
    // Enabled as b, a, c although constructed as a, b, c, so the log tells enabling order from
    // construction order.
    b.Enable();
    a.Enable();
    c.Enable();
    b.Enable();  // already enabled: keeps its place
    ASSERT_EQ(zh::EnabledConduits().size(), 3u);
    CRhinoDisplayPipeline dp(View().ActiveViewport());
    zh::DrawViewFrame(View(), dp);
    // Channel order comes before enabling order: a is logged first because lighting runs before
    // the foreground, where the order is b, a, c.
    const Log first = {{"a", CRhinoDisplayConduit::SC_SETUPLIGHTING},
                       {"b", CRhinoDisplayConduit::SC_DRAWFOREGROUND},
                       {"a", CRhinoDisplayConduit::SC_DRAWFOREGROUND},
                       {"c", CRhinoDisplayConduit::SC_DRAWFOREGROUND}};
    EXPECT_EQ(log, first);

    // a terminates the foreground channel: c is not called; b, before it, is.
    log.clear();
    // The channel test matters because a is also called for lighting, which must run on without
    // being terminated.
    a.action = [](CRhinoDisplayPipeline&, unsigned int ch, bool& t) {
        if (ch == CRhinoDisplayConduit::SC_DRAWFOREGROUND) t = true;
    };
    zh::DrawViewFrame(View(), dp);
    const Log second = {{"a", CRhinoDisplayConduit::SC_SETUPLIGHTING},
                        {"b", CRhinoDisplayConduit::SC_DRAWFOREGROUND},
                        {"a", CRhinoDisplayConduit::SC_DRAWFOREGROUND}};
    EXPECT_EQ(log, second);

    // b disables c while the channel runs: c is skipped.
    log.clear();
    a.action = nullptr;
    // The mask of b holds the foreground alone, so this runs once in the frame, while c is still
    // enabled and waiting for its turn.
    b.action = [&](CRhinoDisplayPipeline&, unsigned int, bool&) { c.Disable(); };
    zh::DrawViewFrame(View(), dp);
    const Log third = {{"a", CRhinoDisplayConduit::SC_SETUPLIGHTING},
                       {"b", CRhinoDisplayConduit::SC_DRAWFOREGROUND},
                       {"a", CRhinoDisplayConduit::SC_DRAWFOREGROUND}};
    EXPECT_EQ(log, third);
    EXPECT_FALSE(c.IsEnabled());
    // The action of b has already disabled c, so disabling a and b must leave the list empty.
    a.Disable();
    b.Disable();
    EXPECT_TRUE(zh::EnabledConduits().empty());
}

TEST_F(ConduitTest, DestroyedConduitLeavesTheList)
{
    {
        Log log;
        LoggingConduit a("a", kAll, log);
        a.Enable();
        // The conduit is listed while it is alive; the end of this scope destroys it without a
        // call to Disable.
        EXPECT_EQ(zh::EnabledConduits().size(), 1u);
    }
    EXPECT_TRUE(zh::EnabledConduits().empty());
}

TEST_F(ConduitTest, DrawFlagAndSceneBox)
{
    CRhinoObject* shown = doc->AddPointObject(ON_3dPoint(1, 0, 0));
    CRhinoObject* culled = doc->AddPointObject(ON_3dPoint(2, 0, 0));
    ON_3dmObjectAttributes hidden;
    hidden.SetVisible(false);
    // The conduit below does not cull this point, so its absence from the draw calls has to come
    // from its own attributes.
    doc->AddPointObject(ON_3dPoint(3, 0, 0), &hidden);
    Log log;
    LoggingConduit c("c", CRhinoDisplayConduit::SC_OBJECTCULLING | CRhinoDisplayConduit::SC_CALCBOUNDINGBOX, log);
    c.action = [&](CRhinoDisplayPipeline&, unsigned int ch, bool&) {
        if (ch == CRhinoDisplayConduit::SC_CALCBOUNDINGBOX) {
            // Passing true grows the box instead of replacing it, so the two calls together span
            // both corners. The points have x from 1 to 3 and y and z of 0, all inside the span
            // from (-1, -2, -3) to (4, 5, 6), so they cannot widen the expected result.
            c.m_pChannelAttrs->m_BoundingBox.Set(ON_3dPoint(-1, -2, -3), true);
            c.m_pChannelAttrs->m_BoundingBox.Set(ON_3dPoint(4, 5, 6), true);
        } else if (c.m_pChannelAttrs->m_pObject == culled) {
            c.m_pChannelAttrs->m_bDrawObject = false;
        }
    };
    c.Enable();
    CRhinoDisplayPipeline dp(View().ActiveViewport());
    const ON_BoundingBox box = zh::DrawViewFrame(View(), dp);
    EXPECT_EQ(box.m_min.DistanceTo(ON_3dPoint(-1, -2, -3)), 0.0);
    EXPECT_EQ(box.m_max.DistanceTo(ON_3dPoint(4, 5, 6)), 0.0);
    std::vector<const CRhinoObject*> drawn;
    for (const zh::DrawCall& call : zh::DrawCalls(dp))
        if (call.kind == zh::DrawCall::object) drawn.push_back(call.object_ptr);
    // Leaves one object of three: the second was culled by the conduit and the third is hidden.
    // Draw calls of other kinds are filtered out above.
    EXPECT_EQ(drawn, std::vector<const CRhinoObject*>{shown});
}

}  // namespace
