// The display's attributes in a frame, display modes and their profile, the
// mode-change watchers and the host's drawing of breps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/rhinoSdkVisualAnalysisMode.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/OrvaneTesting.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

using C = CRhinoDisplayConduit;

// Hands each channel call it receives to action, so a test can watch or change a frame with a
// lambda. The mask passed to the constructor picks the channels.
class ActionConduit : public CRhinoDisplayConduit {
public:
    explicit ActionConduit(unsigned int mask) : CRhinoDisplayConduit(mask) {}
    bool ExecConduit(CRhinoDisplayPipeline& dp, unsigned int channel, bool&) override
    {
        // Calling an empty std::function throws, so a conduit without an action has to skip the
        // call.
        if (action) action(dp, channel);
        return true;
    }
    std::function<void(CRhinoDisplayPipeline&, unsigned int)> action;
};

class DisplayStandIn : public ::testing::Test {
protected:
    // The profile root is moved to this test's own directory before the manager is reset, so modes
    // left by an earlier test or stored elsewhere do not leak into the counts checked below.
    void SetUp() override
    {
        zh::SetProfileRoot(dir.Path().string());
        zh::ResetDisplayAttrsMgr();
        doc = zh::App::NewDocument();
    }
    // Runs before the member dir is destroyed, so the root and the manager are switched over while
    // the directory still exists.
    void TearDown() override
    {
        zh::SetProfileRoot("");
        zh::ResetDisplayAttrsMgr();
    }
    // Takes the second entry of the document's view list, so a new document has to offer at least
    // two views. SetUp must have run, since doc is null before it.
    CRhinoView& View() const
    {
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views, true, true);
        return *views[1];
    }
    OrvaneTesting::TempDir dir;
    // Set anew by SetUp and not deleted by the fixture.
    CRhinoDoc* doc = nullptr;
};

TEST_F(DisplayStandIn, ClippingPerChannelAndChannelEightWidensTheScene)
{
    std::vector<std::pair<unsigned int, bool>> clipping;
    // With every mask bit set the conduit is called in whichever channels the frame runs.
    ActionConduit c(0xFFFFFFFFu);
    c.action = [&](CRhinoDisplayPipeline& dp, unsigned int ch) {
        // The state is only noted here and judged after the frame, once all channels have run.
        clipping.emplace_back(ch, dp.ClippingPlanesEnabled());
        if (ch == C::SC_CALCCLIPPINGPLANES) {
            // Passing true grows the box to take in the point instead of replacing it, so whatever
            // the scene already covers stays inside.
            c.m_pChannelAttrs->m_BoundingBox.Set(ON_3dPoint(10, 20, 30), true);
        }
    };
    c.Enable();
    CRhinoDisplayPipeline dp(View().ActiveViewport());
    const ON_BoundingBox box = zh::DrawViewFrame(View(), dp);
    ASSERT_TRUE(box.IsValid());
    // The grown corner is copied, not computed, so an exact distance of zero is right. It holds
    // only while nothing else in the scene goes beyond 10, 20 or 30 on its axis.
    EXPECT_EQ(box.m_max.DistanceTo(ON_3dPoint(10, 20, 30)), 0.0);
    for (const auto& [ch, on] : clipping) {
        if (ch == C::SC_POSTDRAWOBJECTS || ch == C::SC_DRAWOVERLAY) {
            EXPECT_TRUE(on) << ch;
        }
        if (ch == C::SC_DRAWFOREGROUND) {
            EXPECT_FALSE(on);
        }
    }
}

TEST_F(DisplayStandIn, ObjectChannelsHandEachObjectItsOwnAttributes)
{
    CRhinoObject* first = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    CRhinoObject* second = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0)));
    ASSERT_TRUE(first && second);
    std::vector<ON_Color> seen;
    // Culling is where the colour is read and changed; the second channel takes part only in the
    // two pointer checks at the top of the action.
    ActionConduit c(C::SC_OBJECTCULLING | C::SC_PREDRAWOBJECT);
    c.action = [&](CRhinoDisplayPipeline& dp, unsigned int ch) {
        // A fatal assertion returns from the enclosing function, which must return void. Here it
        // leaves only the lambda, and the frame carries on.
        ASSERT_NE(c.m_pDisplayAttrs, nullptr);
        EXPECT_EQ(c.m_pDisplayAttrs, dp.DisplayAttrs());
        if (ch == C::SC_OBJECTCULLING) {
            // The colour is noted before the next line changes it, so seen holds what each object
            // was given, not what the conduit made of it.
            seen.push_back(c.m_pDisplayAttrs->m_ObjectColor);
            if (c.m_pChannelAttrs->m_pObject == first) c.m_pDisplayAttrs->m_ObjectColor = ON_Color(200, 10, 20);
        }
    };
    c.Enable();
    CRhinoDisplayPipeline dp(View().ActiveViewport());
    zh::DrawViewFrame(View(), dp);
    // The second object starts again from the mode's colour.
    ASSERT_EQ(seen.size(), 2u);
    // If both objects shared one set of attributes, the second would arrive with the first one's
    // 200, 10, 20 and this would fail.
    EXPECT_EQ(seen[0], seen[1]);
    std::vector<std::pair<const CRhinoObject*, ON_Color>> lines;
    for (const zh::DrawCall& call : zh::DrawCalls(dp)) {
        if (call.kind == zh::DrawCall::polyline) lines.emplace_back(call.object_ptr, call.color);
    }
    ASSERT_EQ(lines.size(), 2u);
    // The change made while culling has to reach the drawing of the same object, and the
    // document's order of objects is kept in the calls.
    EXPECT_EQ(lines[0].first, first);
    EXPECT_EQ(lines[0].second, ON_Color(200, 10, 20));
    EXPECT_EQ(lines[1].second, seen[1]);
}

TEST_F(DisplayStandIn, StandardAndCustomModesSurviveTheProfile)
{
    EXPECT_EQ(CRhinoDisplayAttrsMgr::Count(), 3);
    ASSERT_NE(CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(zh::DisplayModes::Shaded()), nullptr);
    DisplayAttrsMgrListDesc* desc = CRhinoDisplayAttrsMgr::AppendNewEntry();
    ASSERT_NE(desc, nullptr);
    CDisplayPipelineAttributes& a = *desc->m_pAttrs;
    // The id is kept for two uses: to show that copying the standard attributes leaves the entry's
    // identity alone, and to find the entry again after the reload.
    const ON_UUID id = a.Id();
    ASSERT_TRUE(CRhinoDisplayAttrsMgr::CopyStandardAttributes(zh::DisplayModes::Shaded(), a));
    EXPECT_EQ(a.Id(), id);
    a.SetName(u"Custom mode");
    a.m_eFillMode = CDisplayPipelineAttributes::fill_solid;
    a.m_SolidColor = ON_Color(60, 61, 62);
    a.m_nLightingScheme = CDisplayPipelineAttributes::lighting_custom;
    // The copy from the shaded mode may have brought its lights along; clearing them leaves the
    // list with just the ambient light added below.
    a.RemoveAllLights();
    ON_Light ambient;
    ambient.SetStyle(ON_Light::ambient_light);
    ambient.SetAmbient(ON_Color(110, 110, 110));
    a.AddLight(ambient);
    a.m_pMaterial->m_FrontMaterial.m_bCustom = true;
    a.m_pMaterial->m_FrontMaterial.m_shine = 52.0;
    EXPECT_TRUE(CRhinoDisplayAttrsMgr::UpdateAttributes(*desc));
    // A copy by value, because a refers to the manager's own entry and must not be relied on after
    // the reset.
    const CDisplayPipelineAttributes saved = a;
    ASSERT_TRUE(CRhinoDisplayAttrsMgr::SaveProfile());

    zh::ResetDisplayAttrsMgr();
    // Three standard modes plus the saved one. The reset has dropped the state in memory, so the
    // fourth can only come from the profile.
    EXPECT_EQ(CRhinoDisplayAttrsMgr::Count(), 4);
    EXPECT_TRUE(zh::DisplayModeProfileReport().empty());
    const DisplayAttrsMgrListDesc* back = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(id);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(*back->m_pAttrs == saved);
    EXPECT_NE(CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(zh::DisplayModes::Wireframe()), nullptr);
    // A light list is capped.
    CDisplayPipelineAttributes many;
    // Eight lights fit; the ninth is refused with false and not by dropping an older one silently.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(many.AddLight(ON_Light()));
    EXPECT_FALSE(many.AddLight(ON_Light()));
}

TEST_F(DisplayStandIn, DamagedProfilesGiveTheStandardModesWithAReport)
{
    DisplayAttrsMgrListDesc* desc = CRhinoDisplayAttrsMgr::AppendNewEntry();
    desc->m_pAttrs->SetName(u"Kept?");
    ASSERT_TRUE(CRhinoDisplayAttrsMgr::SaveProfile());
    const std::filesystem::path path = std::filesystem::u8path(zh::DisplayModeProfilePath());
    const std::string good = OrvaneTesting::ReadFileBytes(path);
    // The fixed cut lengths below go up to 30, so a longer file makes each of them a real
    // truncation.
    ASSERT_GT(good.size(), 40u);

    std::vector<std::string> bad;
    // The cuts run from an empty file to one that lacks just its last byte, so even the smallest
    // loss at the end has to be noticed.
    for (size_t n : {size_t(0), size_t(3), size_t(23), size_t(30), good.size() / 2, good.size() - 1}) {
        bad.push_back(good.substr(0, n));
    }
    std::string flipped = good;
    // XOR with a value other than zero always changes the byte, while the length stays the same.
    // This damage cannot be found by comparing sizes.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x5A);
    bad.push_back(flipped);
    bad.push_back("not a profile at all");
    for (const std::string& bytes : bad) {
        OrvaneTesting::WriteFileBytes(path, bytes);
        zh::ResetDisplayAttrsMgr();
        // The texts are cleared after the reset, yet one is still expected below. The profile is
        // therefore read on the first use after a reset, not by the reset itself; clearing later
        // would lose the message.
        zh::App::ClearPrintedTexts();
        EXPECT_EQ(CRhinoDisplayAttrsMgr::Count(), 3) << bytes.size();
        EXPECT_FALSE(zh::DisplayModeProfileReport().empty()) << bytes.size();
        // Also told on the command line.
        ASSERT_EQ(zh::App::PrintedTexts().size(), 1u);
        EXPECT_NE(zh::App::PrintedTexts()[0].find(u"Display modes"), std::u16string::npos);
    }

    // A newer version, well formed: refused with a report.
    zh::MemoryArchive ar;
    // Begin and end have to be paired for the chunk to be well formed. Its framing is then in
    // order, and the refusal has to come from the version written inside it, which the report must
    // mention.
    ASSERT_TRUE(zh::BeginWriteChunk(ar, 0x444D4F44u));
    ar.WriteInt32(2);
    ar.WriteInt(0);
    ASSERT_TRUE(zh::EndWriteChunk(ar));
    OrvaneTesting::WriteFileBytes(path, std::string(ar.Buffer().begin(), ar.Buffer().end()));
    zh::ResetDisplayAttrsMgr();
    EXPECT_EQ(CRhinoDisplayAttrsMgr::Count(), 3);
    EXPECT_NE(zh::DisplayModeProfileReport().find("version"), std::string::npos);

    // No file at all: the standard modes, nothing to report.
    std::filesystem::remove(path);
    zh::ResetDisplayAttrsMgr();
    EXPECT_EQ(CRhinoDisplayAttrsMgr::Count(), 3);
    EXPECT_TRUE(zh::DisplayModeProfileReport().empty());
}

// One base supplies registration and enabling, the other the mode-change notification. The ids are
// kept in order of arrival, so a test can check both how often and with what the watcher was told.
class ModeWatcher : public CRhinoEventWatcherEx, public CRhinoDisplayModeChanged {
public:
    ModeWatcher() : CRhinoEventWatcherEx(ON_UuidFromString("5a1e2b3c-0000-4000-8000-00000000abcd")) {}
    void Notify(const CParameters& p) override { ids.push_back(p.m_changed_display_mode_id); }
    std::vector<ON_UUID> ids;
};

TEST_F(DisplayStandIn, ChangingAViewportsModeTellsTheWatcherOnce)
{
    ModeWatcher w;
    w.Register();
    CRhinoViewport& vp = View().ActiveViewport();
    vp.SetDisplayModeId(zh::DisplayModes::Shaded());
    // Setting the mode the viewport already has is no change, so this second call must not notify.
    vp.SetDisplayModeId(zh::DisplayModes::Shaded());
    ASSERT_EQ(w.ids.size(), 1u);
    EXPECT_EQ(w.ids[0], zh::DisplayModes::Shaded());
    // A pipeline made after the change takes its mode from the viewport.
    CRhinoDisplayPipeline dp(vp);
    EXPECT_EQ(dp.DisplayModeId(), zh::DisplayModes::Shaded());
    // A disabled watcher stays registered but is not told: the viewport does change to wireframe
    // here, and the count remains one.
    w.Enable(false);
    vp.SetDisplayModeId(zh::DisplayModes::Wireframe());
    EXPECT_EQ(w.ids.size(), 1u);
    // The watcher is a local object, so it leaves the list before it goes out of scope.
    w.UnRegister();
}

// A flat square of side 10 in z = 0 from x = x0, degree one both ways.
OrvaneTestBreps::Surface TenSquare(double x0)
{
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 1;
    s.countU = s.countV = 2;
    // Two poles of degree one need 2 + 1 + 1 = 4 knots. The domain is 0 to 1 in both directions,
    // so a parameter step of 0.1 is one unit in the model.
    s.knotsU = s.knotsV = {0, 0, 1, 1};
    // The v index runs fastest: the first two poles share u = 0 and differ in y. So u runs along x
    // and v along y, which the isocurve tests depend on.
    s.poles = {{x0, 0, 0}, {x0, 10, 0}, {x0 + 10, 0, 0}, {x0 + 10, 10, 0}};
    return s;
}

// The square [a, b] x [a, b] of the surface's domain as a loop.
OrvaneTestBreps::Loop SquareLoop(double a, double b)
{
    using OrvaneTestBreps::Line2d;
    OrvaneTestBreps::Loop l;
    // The four lines join end to end, counter-clockwise for a < b, and the last one returns to (a,
    // a). A loop that did not close would not bound a region.
    l.trims = {Line2d(a, a, b, a), Line2d(b, a, b, b), Line2d(b, b, a, b), Line2d(a, b, a, a)};
    return l;
}

// Edges and isocurves each in a colour of their own.
CDisplayPipelineAttributes IsoColours()
{
    CDisplayPipelineAttributes attrs;
    attrs.m_nEdgeColorUsage = 1;
    attrs.m_nIsoColorUsage = 1;
    // The three colours have to differ from each other, since the tests sort polylines into edges,
    // u lines and v lines by colour alone.
    attrs.m_EdgeColor = ON_Color(1, 2, 3);
    attrs.m_IsoUColor = ON_Color(4, 5, 6);
    attrs.m_IsoVColor = ON_Color(7, 8, 9);
    return attrs;
}

// Two faces side by side; the second has a round hole.
OrvaneTestBreps::Description TwoFaces()
{
    using namespace OrvaneTestBreps;
    Description d;
    d.name = "TwoFaces";
    d.faces.push_back(Face{TenSquare(0), {SquareLoop(0, 1)}});
    Loop hole;
    hole.outer = false;
    // Given in the parameters of the second surface: centre 0.5, 0.5 and radius 0.25 become the
    // point (10 + 5, 5) = (15, 5) and radius 2.5 in the model.
    hole.trims = {Circle2d(0.5, 0.5, 0.25, true)};
    d.faces.push_back(Face{TenSquare(10), {SquareLoop(0, 1), hole}});
    return d;
}

TEST_F(DisplayStandIn, BrepsDrawTheirEdgesAndClippedIsocurvesInTheAttributeColours)
{
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(TwoFaces());
    ASSERT_TRUE(twins.brep);
    ON_3dmObjectAttributes oa;
    oa.m_wire_density = 3;
    CRhinoObject* obj = doc->AddBrepObject(*twins.brep, &oa);
    ASSERT_NE(obj, nullptr);
    // Read back from the object, so the edge count compared below belongs to the geometry that is
    // actually drawn.
    const ON_Brep& brep = *ON_Brep::Cast(obj->Geometry());

    CDisplayPipelineAttributes attrs = IsoColours();
    attrs.m_nEdgeThickness = 2;
    CRhinoDisplayPipeline dp(View().ActiveViewport());
    dp.DrawObject(obj, attrs);

    int edges = 0, isoU = 0, isoV = 0;
    for (const zh::DrawCall& call : zh::DrawCalls(dp)) {
        // Checked before the filter on the kind, so calls other than polylines must name the
        // object too.
        EXPECT_EQ(call.object_ptr, obj);
        if (call.kind != zh::DrawCall::polyline) continue;
        if (call.color == attrs.m_EdgeColor) {
            ++edges;
            EXPECT_EQ(call.size, 2);
            continue;
        }
        // Edges are already dealt with, so a polyline in some third colour, such as the object's
        // own, fails here.
        ASSERT_TRUE(call.color == attrs.m_IsoUColor || call.color == attrs.m_IsoVColor);
        (call.color == attrs.m_IsoUColor ? isoU : isoV)++;
        for (const ON_3dPoint& p : call.points) {
            EXPECT_NEAR(p.z, 0.0, 1e-12);
            // Nothing inside the hole of radius 2.5 around (15, 5).
            EXPECT_GT(std::hypot(p.x - 15.0, p.y - 5.0), 2.5 - 0.2);
        }
    }
    EXPECT_EQ(edges, brep.EdgeCount());
    // Density 3 on one span: 3 lines per direction and face; on the second
    // face the middle line of each direction is cut in two by the hole.
    EXPECT_EQ(isoU, 3 + 4);
    EXPECT_EQ(isoV, 3 + 4);

    // Isocurves off, or density 0: edges only.
    attrs.m_bShowIsocurves = false;
    // Calls pile up in a pipeline from one draw to the next; without clearing, the edges and
    // isocurves of the first draw would be counted again.
    zh::ClearDrawCalls(dp);
    dp.DrawObject(obj, attrs);
    int polylines = 0;
    for (const zh::DrawCall& call : zh::DrawCalls(dp)) polylines += call.kind == zh::DrawCall::polyline;
    EXPECT_EQ(polylines, brep.EdgeCount());
}

// A chain of curves with a gap wider than the model's tolerance is drawn as
// one polyline per run between gaps: no line is drawn across the gap. A gap
// within the tolerance, as a joined curve may leave, is drawn over.
TEST_F(DisplayStandIn, AChainIsDrawnRunByRunAcrossItsGaps)
{
    const double tolerance = doc->ModelAbsoluteTolerance();
    ASSERT_GT(tolerance, 0.0);
    // One gap on each side of the rule: half the tolerance must be bridged, and 3.0 must split the
    // chain.
    for (const double gap : {0.5 * tolerance, 3.0}) {
        SCOPED_TRACE(gap);
        ON_PolyCurve chain;
        // The chain takes ownership of the curves appended to it, so they are not deleted here.
        chain.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
        chain.Append(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(2, 0, 0)));
        // With the gap of 3 this piece runs from 5 to 6; with the small one it starts just past 2
        // and is almost 4 long.
        chain.Append(new ON_LineCurve(ON_3dPoint(2 + gap, 0, 0), ON_3dPoint(6, 0, 0)));
        CRhinoObject* obj = doc->AddCurveObject(chain);
        ASSERT_NE(obj, nullptr);
        CDisplayPipelineAttributes attrs;
        CRhinoDisplayPipeline dp(View().ActiveViewport());
        dp.DrawObject(obj, attrs);
        std::vector<std::vector<ON_3dPoint>> runs;
        for (const zh::DrawCall& call : zh::DrawCalls(dp)) {
            if (call.kind == zh::DrawCall::polyline) runs.push_back(call.points);
        }
        const bool wide = gap > tolerance;
        ASSERT_EQ(runs.size(), wide ? 2u : 1u);
        // The runs cover the chain end to end, and with a wide gap no drawn
        // point and no drawn line between neighbours lies inside it.
        EXPECT_NEAR(runs.front().front().x, 0.0, 1e-12);
        EXPECT_NEAR(runs.back().back().x, 6.0, 1e-12);
        if (wide) {
            EXPECT_NEAR(runs[0].back().x, 2.0, 1e-12);
            EXPECT_NEAR(runs[1].front().x, 2.0 + gap, 1e-12);
            for (const auto& run : runs) {
                for (size_t i = 0; i + 1 < run.size(); ++i) {
                    // With the wide gap each piece is one unit long (0 to 1, 1 to 2, 5 to 6), so
                    // no step may be longer. A line drawn over the gap would step by 3. The limit
                    // would not suit the small gap, whose last piece is longer.
                    EXPECT_LE(run[i + 1].x - run[i].x, 1.0);
                }
            }
        }
    }
}

// A face that is its whole surface draws each isocurve end to end, from one
// side of the face to the other; a face whose outer trim is inset in its
// surface draws only what lies inside the trim.
TEST_F(DisplayStandIn, IsocurvesRunAcrossAWholeFaceAndStayInsideAnInsetTrim)
{
    using namespace OrvaneTestBreps;
    for (const bool inset : {false, true}) {
        SCOPED_TRACE(inset ? "inset trim" : "whole face");
        Description d;
        d.name = inset ? "Inset" : "Whole";
        d.faces.push_back(Face{TenSquare(0), {inset ? SquareLoop(0.2, 0.8) : SquareLoop(0.0, 1.0)}});
        Twins twins = Build(d);
        ASSERT_TRUE(twins.brep);
        // The face counts as its whole surface only if its outer trim follows the surface's
        // boundary, which is what separates the two cases.
        EXPECT_EQ(twins.brep->FaceIsSurface(0), !inset);
        ON_3dmObjectAttributes oa;
        oa.m_wire_density = 3;
        CRhinoObject* obj = doc->AddBrepObject(*twins.brep, &oa);
        ASSERT_NE(obj, nullptr);
        const CDisplayPipelineAttributes attrs = IsoColours();
        CRhinoDisplayPipeline dp(View().ActiveViewport());
        dp.DrawObject(obj, attrs);
        int isos = 0;
        // The trim's 0.2 and 0.8 of a side of 10 give 2 and 8 in the model.
        const double lo = inset ? 2.0 : 0.0, hi = inset ? 8.0 : 10.0;
        for (const zh::DrawCall& call : zh::DrawCalls(dp)) {
            if (call.kind != zh::DrawCall::polyline || call.color == attrs.m_EdgeColor) continue;
            ++isos;
            ASSERT_GE(call.points.size(), 2u);
            // A line in the u colour is one on which u varies, and u runs along x on this square.
            const bool alongX = call.color == attrs.m_IsoUColor;
            for (const ON_3dPoint& p : call.points) {
                // Clipped ends may miss the trim by a little, hence 0.02 on either side.
                EXPECT_GE(p.x, lo - 0.02);
                EXPECT_LE(p.x, hi + 0.02);
                EXPECT_GE(p.y, lo - 0.02);
                EXPECT_LE(p.y, hi + 0.02);
            }
            if (!inset) {
                // Every sample, evenly spaced across the whole side.
                ASSERT_EQ(call.points.size(), 33u);
                for (std::size_t i = 0; i < call.points.size(); ++i) {
                    const double along = alongX ? call.points[i].x : call.points[i].y;
                    EXPECT_NEAR(along, 10.0 * static_cast<double>(i) / 32.0, 1e-9);
                }
            }
        }
        // Three lines in each of two directions. A convex trim does not cut a line in two, so the
        // count is the same for both faces.
        EXPECT_EQ(isos, 2 * 3);
    }
}

// The isocurves of a trimmed face are clipped once per object and drawn from
// what was kept: a second frame draws the same runs, and a replacement (a
// new object, moved) draws its own runs where it lies, never the old ones.
TEST_F(DisplayStandIn, TrimmedIsocurvesOfAReplacedObjectFollowItsNewGeometry)
{
    using namespace OrvaneTestBreps;
    auto inset = [](double x0) {
        Description d;
        d.name = "Inset";
        d.faces.push_back(Face{TenSquare(x0), {SquareLoop(0.2, 0.8)}});
        return Build(d);
    };
    const CDisplayPipelineAttributes attrs = IsoColours();
    auto isos = [&](const CRhinoObject* object) {
        // Each call records into a pipeline of its own, so equal runs from two calls cannot be
        // leftovers in the record.
        CRhinoDisplayPipeline dp(View().ActiveViewport());
        dp.DrawObject(object, attrs);
        std::vector<std::vector<ON_3dPoint>> runs;
        for (const zh::DrawCall& call : zh::DrawCalls(dp))
            if (call.kind == zh::DrawCall::polyline && call.color != attrs.m_EdgeColor) runs.push_back(call.points);
        return runs;
    };
    Twins first = inset(0.0);
    ASSERT_TRUE(first.brep);
    ON_3dmObjectAttributes oa;
    oa.m_wire_density = 2;
    CRhinoObject* obj = doc->AddBrepObject(*first.brep, &oa);
    ASSERT_NE(obj, nullptr);
    const auto once = isos(obj);
    // Two lines in each of two directions, each left in one piece by the square trim.
    ASSERT_EQ(once.size(), 2u * 2u);
    // Compared exactly, point by point: drawing an unchanged object again must not shift even a
    // rounding error.
    EXPECT_EQ(isos(obj), once);
    for (const auto& run : once)
        for (const ON_3dPoint& p : run) {
            EXPECT_GE(p.x, 2.0 - 0.02);
            EXPECT_LE(p.x, 8.0 + 0.02);
        }
    Twins moved = inset(100.0);
    ASSERT_TRUE(moved.brep);
    // From here on the object is reached through the returned pointer; obj is no longer used.
    CRhinoObject* replaced = doc->ReplaceObject(CRhinoObjRef(obj), *moved.brep);
    ASSERT_NE(replaced, nullptr);
    const auto after = isos(replaced);
    ASSERT_EQ(after.size(), once.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i].size(), once[i].size());
        for (std::size_t k = 0; k < after[i].size(); ++k) {
            // Runs kept from the old object would show a shift of 0 instead of 100. The new ones
            // are worked out at other coordinates, so they are compared within 1e-4 and not
            // exactly.
            EXPECT_NEAR(after[i][k].x, once[i][k].x + 100.0, 1e-4);
            EXPECT_NEAR(after[i][k].y, once[i][k].y, 1e-4);
        }
    }
}

// A frame taken from its pipeline: the calls in their order, the taker's
// earlier ones gone, the pipeline left empty and recording afresh.
TEST_F(DisplayStandIn, TakenCallsLeaveThePipelineEmpty)
{
    CRhinoDisplayPipeline dp(View().ActiveViewport());
    dp.DrawPoint(ON_3dPoint(1, 2, 3));
    dp.DrawLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    // Starts with five entries that must be replaced, not added to: the result is 2 calls, not 7.
    std::vector<zh::DrawCall> kept(5);
    zh::TakeDrawCalls(dp, kept);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].kind, zh::DrawCall::point);
    ASSERT_EQ(kept[0].points.size(), 1u);
    EXPECT_EQ(kept[0].points[0], ON_3dPoint(1, 2, 3));
    EXPECT_EQ(kept[1].kind, zh::DrawCall::line);
    EXPECT_TRUE(zh::DrawCalls(dp).empty());
    dp.DrawPoint(ON_3dPoint(4, 5, 6));
    ASSERT_EQ(zh::DrawCalls(dp).size(), 1u);
    EXPECT_EQ(zh::DrawCalls(dp)[0].points[0], ON_3dPoint(4, 5, 6));
    // The taken calls belong to the taker, so recording afresh leaves them unchanged.
    EXPECT_EQ(kept.size(), 2u);
}

TEST_F(DisplayStandIn, MeshesScreenCallsAndDepthBiasAreRecorded)
{
    // The arguments only reserve room for one face and three vertices, so the texture coordinates
    // still have to be appended, one for each vertex.
    ON_Mesh mesh(1, 3, false, true);
    mesh.SetVertex(0, ON_3fPoint(0, 0, 0));
    mesh.SetVertex(1, ON_3fPoint(1, 0, 0));
    mesh.SetVertex(2, ON_3fPoint(0, 1, 0));
    mesh.SetTriangle(0, 0, 1, 2);
    mesh.m_T.Append(ON_2fPoint(0.0f, 0.0f));
    mesh.m_T.Append(ON_2fPoint(1.0f, 0.0f));
    mesh.m_T.Append(ON_2fPoint(0.0f, 1.0f));
    CRhinoDisplayPipeline dp(View().ActiveViewport());
    CDisplayPipelineMaterial m;
    m.m_FrontMaterial.m_diffuse = ON_Color(9, 9, 9);
    // The call returns the mode it replaces: 0 here, then 7 further down. The shaded mesh drawn in
    // between carries 7, and the wire mesh after it carries 0.
    EXPECT_EQ(dp.SetDepthMode(7), 0);
    // The record keeps the address of the texture, not its pixels, so the texture has to live as
    // long as the calls are read.
    CRhinoDib texture;
    dp.DrawShadedMesh(mesh, &m, &texture);
    EXPECT_EQ(dp.SetDepthMode(0), 7);
    dp.DrawWireframeMesh(mesh, ON_Color(1, 1, 1));
    dp.Draw2dLine(ON_2dPoint(1, 2), ON_2dPoint(3, 4), ON_Color(255, 255, 255));
    dp.Draw2dText(u"mm", ON_Color(0, 255, 0), ON_2dPoint(5, 6), true, 20);
    // A face pointing past the vertices is refused.
    ON_Mesh broken = mesh;
    // The mesh has vertices 0 to 2. The index is spoiled in a copy, so the mesh drawn before stays
    // valid.
    broken.m_F[0].vi[1] = 7;
    dp.DrawShadedMesh(broken);
    const auto& calls = zh::DrawCalls(dp);
    // Two meshes, a line and a text. Neither the refused mesh nor the depth mode changes take up
    // an entry.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, zh::DrawCall::shaded_mesh);
    EXPECT_EQ(calls[0].depth_mode, 7);
    EXPECT_EQ(calls[0].Material().m_FrontMaterial.m_diffuse, ON_Color(9, 9, 9));
    EXPECT_EQ(calls[0].texture_coordinates.size(), 3u);
    EXPECT_EQ(calls[0].texture, &texture);
    EXPECT_EQ(calls[1].kind, zh::DrawCall::wire_mesh);
    EXPECT_EQ(calls[1].depth_mode, 0);
    EXPECT_EQ(calls[2].kind, zh::DrawCall::line_2d);
    EXPECT_EQ(calls[3].kind, zh::DrawCall::string_2d);
    // No font was named in the call, so this is the default one.
    EXPECT_EQ(calls[3].font, ON_wString(u"Arial"));
    EXPECT_EQ(calls[3].size, 20);
    EXPECT_TRUE(dp.SupportsShading());
    dp.EnableMaterialCaching(false);
    EXPECT_FALSE(dp.MaterialCachingEnabled());
}

}  // namespace

namespace {

class StripesMode : public CRhinoVisualAnalysisMode {
public:
    ON_UUID AnalysisModeId() const override { return ON_UuidFromString("0b5e7a52-44c1-4d0e-9f57-2d1b0c9a7e11"); }
    void GetAnalysisModeName(ON_wString& name) const override { name = u"Stripes"; }
    void SetUpDisplayAttributes(const CRhinoObject&, CDisplayPipelineAttributes& attrs) const override
    {
        // A colour that marks the mode's work, so the test can tell from a recorded material that
        // this method was applied to it.
        attrs.m_pMaterial->m_FrontMaterial.m_diffuse = ON_Color(9, 8, 7);
        ++setups;
    }
    // Mutable because the method that counts is const.
    mutable int setups = 0;
};

// The height z serves as a label: it survives into the recorded points and tells which set of
// meshes was drawn.
ON_Mesh Triangle(float z)
{
    ON_Mesh mesh;
    mesh.SetVertex(0, ON_3fPoint(0, 0, z));
    mesh.SetVertex(1, ON_3fPoint(1, 0, z));
    mesh.SetVertex(2, ON_3fPoint(0, 1, z));
    mesh.SetTriangle(0, 0, 1, 2);
    return mesh;
}

TEST_F(DisplayStandIn, ShadedModesDrawRenderMeshesAndAnalysisModesTheirMeshes)
{
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(TwoFaces());
    CRhinoObject* obj = doc->AddBrepObject(*twins.brep);
    ASSERT_NE(obj, nullptr);
    std::vector<ON_Mesh> render = {Triangle(0), Triangle(0)};
    // Render meshes lie at z = 0, one for each of the two faces, and the analysis mesh at z = 5.
    ASSERT_TRUE(zh::SetObjectMeshes(*obj, ON::render_mesh, render));
    ASSERT_TRUE(zh::SetObjectMeshes(*obj, ON::analysis_mesh, {Triangle(5)}));
    // An empty list is refused for the preview type, and the render meshes stay as they were.
    EXPECT_FALSE(zh::SetObjectMeshes(*obj, ON::preview_mesh, {}));
    EXPECT_EQ(obj->MeshCount(ON::render_mesh), 2);
    // Draws a whole frame into a pipeline of its own and counts the shaded meshes. It returns a
    // value, so only non-fatal checks can be used inside.
    auto shaded = [&](std::vector<float>* zs) {
        CRhinoDisplayPipeline dp(View().ActiveViewport());
        zh::DrawViewFrame(View(), dp);
        int n = 0;
        for (const zh::DrawCall& c : zh::DrawCalls(dp)) {
            if (c.kind != zh::DrawCall::shaded_mesh) continue;
            ++n;
            if (zs) zs->push_back(static_cast<float>(c.points[0].z));
            EXPECT_EQ(c.object_ptr, obj);
        }
        return n;
    };
    // Wireframe: no shading.
    EXPECT_EQ(shaded(nullptr), 0);
    View().ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
    EXPECT_EQ(shaded(nullptr), 2);
    // In a registered analysis mode: its meshes, set up per object.
    StripesMode mode;
    // The mode is registered by address while it is a local object, so it has to be unregistered
    // before the test ends. Registering it a second time is refused.
    ASSERT_TRUE(CRhinoVisualAnalysisMode::Register(&mode));
    EXPECT_FALSE(CRhinoVisualAnalysisMode::Register(&mode));
    // StripesMode does not override the style, so this is the base class's default.
    EXPECT_EQ(mode.Style(), CRhinoVisualAnalysisMode::texture_style);
    ASSERT_TRUE(zh::SetObjectAnalysisMode(*obj, mode.AnalysisModeId(), true));
    std::vector<float> zs;
    CRhinoDisplayPipeline dp(View().ActiveViewport());
    zh::DrawViewFrame(View(), dp);
    int analysis = 0;
    for (const zh::DrawCall& c : zh::DrawCalls(dp)) {
        if (c.kind != zh::DrawCall::shaded_mesh) continue;
        ++analysis;
        EXPECT_EQ(c.points[0].z, 5.0);
        EXPECT_EQ(c.Material().m_FrontMaterial.m_diffuse, ON_Color(9, 8, 7));
    }
    // The analysis mesh takes the place of the two render meshes; drawing both sets would give 3.
    EXPECT_EQ(analysis, 1);
    EXPECT_EQ(mode.setups, 1);
    EXPECT_TRUE(CRhinoVisualAnalysisMode::Unregister(&mode));
    // The object was never taken out of the analysis mode. With the mode unregistered, it is drawn
    // with its two render meshes again.
    EXPECT_EQ(shaded(&zs), 2);
}

}  // namespace
