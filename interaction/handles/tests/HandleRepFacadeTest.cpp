// The handle representation and tool container as the interaction layer
// uses them: forwarding to the installed host side, the text rules of the
// facade, and doing nothing without a host side.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUI3DToolContImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "interaction/tools/HevKrUIDlgUnit.h"

namespace {

// Fixture with one tool container and one representation built on it, both created while the host
// services are installed so that each has a host side to forward to.
class HandleRepFacade : public ::testing::Test {
protected:
    // Installing comes first because a facade gets its host side when it is constructed; one made
    // without services has a null GetImpl(). The container precedes the representation, which is
    // built from its pointer.
    void SetUp() override {
        HevKrInstallUIHostServices();
        tool = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
        rep = HevKrMakeRef<HevKrUI3DHandleRep>(tool.Get(), false, HevKrUI3DHandleAttrImpl(), 0, 0);
    }
    // Releases in the reverse order of creation, with the services last. Unsetting the variable
    // here keeps it from leaking into later tests when a test ends before its own unsetenv.
    void TearDown() override {
        rep.Reset();
        tool.Reset();
        HevKrRemoveUIHostServices();
        unsetenv("_GRAPHICS_TEXT_WITHOUT_CONTOUR");
    }
    HevKrUI3DHandleRepImpl* Impl() const { return dynamic_cast<HevKrUI3DHandleRepImpl*>(rep->GetImpl()); }
    HevKrUI3DContRepRHN* Drawables() const { return Impl()->GetDrawableContainer(); }
    // Gives null when the drawable at i is of another class, so callers must pass the index of a
    // text line.
    const HevKrUI3DFixedPointTxtLineRHN* TextAt(int i) const {
        return dynamic_cast<const HevKrUI3DFixedPointTxtLineRHN*>(Drawables()->GetAt(i));
    }

    HevKrRefPtr<HevKrUI3DToolCont> tool;
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
};

TEST_F(HandleRepFacade, DrawsThroughTheToolContainersDisplay) {
    ASSERT_NE(Impl(), nullptr);
    auto* host = dynamic_cast<HevKrUI3DToolContImpl*>(tool->GetImpl());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Impl()->GetDisplay(), host->GetDisplay());
    // The head measures length times ratio, enlarged by half: 10 * 0.3 = 3, and 1.5 * 3 = 4.5.
    rep->AddArrow(Krx3DPoint(), Krx3DVector(1, 0, 0), 10.0, 0.3);
    rep->AddLine(Krx3DPoint(), Krx3DPoint(0, 5, 0));
    rep->AddPoint(Krx3DPoint(1, 1, 1), 4.0, true);
    rep->AddPointMarkers({0, 0, 0, 1, 1, 1});  // draws nothing
    ASSERT_EQ(Drawables()->GetCount(), 3);
    EXPECT_DOUBLE_EQ(dynamic_cast<const HevKrUI3DFixedArrowRHN*>(Drawables()->GetAt(0))->headLength, 1.5 * 3.0);
    // Changes the arrow in place at index 0, and the head follows the new sizes: 4 * 0.5 = 2,
    // times 1.5 gives 3.
    rep->SetArrowAt(0, Krx3DPoint(), Krx3DVector(0, 1, 0), 4.0, 0.5);
    EXPECT_DOUBLE_EQ(dynamic_cast<const HevKrUI3DFixedArrowRHN*>(Drawables()->GetAt(0))->headLength, 1.5 * 2.0);
    rep->RemoveDrawables();
    EXPECT_EQ(Impl()->GetDrawableContainer(), nullptr);
    EXPECT_TRUE(host->GetDisplay()->GetContainerIds().empty());
}

TEST_F(HandleRepFacade, PairsOfPointsBecomeSegmentsAndAnOddPointIsDropped) {
    // Nine coordinates are three points. With true they are taken in pairs, so the first two make
    // a segment and the third has no partner.
    rep->AddPolylines({0, 0, 0, 1, 0, 0, 2, 0, 0}, true);
    EXPECT_EQ(Drawables()->GetCount(), 1);
    rep->ClearDrawables();
    // With false the same three points stay connected and make one polyline.
    rep->AddPolylines({0, 0, 0, 1, 0, 0, 2, 0, 0}, false);
    ASSERT_EQ(Drawables()->GetCount(), 1);
    EXPECT_EQ(dynamic_cast<const HevKrUI3DON_PolylineRHN*>(Drawables()->GetAt(0))->points.size(), 3u);
}

TEST_F(HandleRepFacade, OutlineOnlyWhileTheEnvironmentAllowsIt) {
    const HevKrWString text(u"a");
    rep->AddTextLine(Krx3DPoint(), Krx3DVector(1, 0, 0), "", true, false, &text, 1.0);
    // The variable is read at each call, not once: the same arguments give an outline before this
    // line and none after it.
    setenv("_GRAPHICS_TEXT_WITHOUT_CONTOUR", "1", 1);
    rep->AddTextLine(Krx3DPoint(), Krx3DVector(1, 0, 0), "", true, false, &text, 1.0);
    // Cleared before the third text so that its missing outline comes from its own argument and
    // not from the environment.
    unsetenv("_GRAPHICS_TEXT_WITHOUT_CONTOUR");
    rep->AddTextLine(Krx3DPoint(), Krx3DVector(1, 0, 0), "", false, true, &text, 1.0);
    EXPECT_TRUE(TextAt(0)->dotMode);
    EXPECT_FALSE(TextAt(1)->dotMode);
    EXPECT_FALSE(TextAt(2)->dotMode);
    EXPECT_TRUE(TextAt(2)->noLeader);
}

TEST_F(HandleRepFacade, TextHeightIsProcessWideAndSizesTheAttributes) {
    // The height outlives the representation, so it is saved here and put back at the end;
    // otherwise later tests would start with 24.
    const double before = HevKrUI3DTextHeight();
    rep->SetTextHeight(24.0);
    EXPECT_EQ(HevKrUI3DTextHeight(), 24.0);
    EXPECT_EQ(Impl()->GetAttributes().GetTextSize(), 24.0f);
    const HevKrWString text(u"a");
    rep->AddTextLine(Krx3DPoint(), Krx3DVector(1, 0, 0), "", true, false, &text, 1.0);
    EXPECT_EQ(TextAt(0)->height, 24.0f);
    HevKrSetUI3DTextHeight(before);
}

TEST_F(HandleRepFacade, NameNamesTheMessageTableOfKeyedTexts) {
    rep->SetName("ZorFilletNLS");
    EXPECT_EQ(Impl()->GetMessageGroup(), HevKrString("ZorFilletNLS"));
    EXPECT_EQ(Impl()->GetAttributes().GetName(), HevKrString("ZorFilletNLS"));
    EXPECT_EQ(rep->GetName(), HevKrString("ZorFilletNLS"));
}

TEST_F(HandleRepFacade, SelectedWidthComesWithTheSelection) {
    rep->SetSelected(true, 4);
    EXPECT_EQ(Impl()->GetAttributes().GetLineWidth(), 4);
    rep->SetSelected(false, 0);
    // Deselecting with width 0 does not store 0: the line width goes back to 1.
    EXPECT_EQ(Impl()->GetAttributes().GetLineWidth(), 1);
    rep->SetHighlight(0, 0);
    EXPECT_FALSE(Impl()->GetAttributes().IsActive());
    EXPECT_FALSE(Impl()->GetAttributes().IsDimWhenInactive());
}

TEST_F(HandleRepFacade, ChildRepresentationDrawsInsideItsParent) {
    // Passing a representation instead of a tool container nests the new one: its own container
    // becomes a drawable of the parent, here at index 0.
    const auto child = HevKrMakeRef<HevKrUI3DHandleRep>(rep.Get(), true, HevKrUI3DHandleAttrImpl(), 0, 0);
    auto* childImpl = dynamic_cast<HevKrUI3DHandleRepImpl*>(child->GetImpl());
    ASSERT_NE(childImpl, nullptr);
    EXPECT_EQ(Drawables()->GetAt(0), childImpl->GetOwnContainer());
    child->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0));
    EXPECT_EQ(childImpl->GetOwnContainer()->GetCount(), 1);
    // Releasing the child's host side takes its drawables out of the parent's.
    child->ReleaseImplementation();
    EXPECT_EQ(child->GetImpl(), nullptr);
    EXPECT_EQ(Drawables()->GetCount(), 0);
    child->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0));  // nothing, no crash
}

TEST_F(HandleRepFacade, ToolContainerFacadeForwardsBoundsAndFrames) {
    tool->ExtendBounds(Krx3DPoint(1, 1, 1), 2.0, 0.0);
    auto* host = dynamic_cast<HevKrUI3DToolContImpl*>(tool->GetImpl());
    Krx3DPoint centre;
    double radius = 0;
    host->GetBounds(centre, radius);
    // The size of 2 passed in comes back as a radius of 20, so the host side does not hand back
    // the raw argument.
    EXPECT_EQ(radius, 20.0);
    tool->ResetBounds();
    EXPECT_TRUE(host->IsEmpty());
    // A frame moved by 3 along X and not rotated takes local (1, 2, 3) to world (4, 2, 3), and
    // ToLocal undoes exactly that.
    Krx3DAxis frame(Krx3DPoint(3, 0, 0));
    tool->SetFrame(frame);
    Krx3DPoint world;
    tool->ToWorld(Krx3DPoint(1, 2, 3), world);
    EXPECT_EQ(world, Krx3DPoint(4, 2, 3));
    Krx3DPoint local;
    tool->ToLocal(world, local);
    EXPECT_EQ(local, Krx3DPoint(1, 2, 3));
    EXPECT_FALSE(host->IsViewFixed());
    EXPECT_TRUE(HevKrMakeRef<HevKrUI3DToolCont>(1, false)->GetImpl()->IsViewFixed());
}

TEST(HandleRepWithoutHost, EverythingIsANoOp) {
    // Removed first so that the result does not depend on what an earlier test left installed.
    HevKrRemoveUIHostServices();
    EXPECT_FALSE(HevKrUI3DToolCont::HasMaker());
    EXPECT_FALSE(HevKrUI3DHandleRep::HasMaker());
    const auto tool = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    EXPECT_EQ(tool->GetImpl(), nullptr);
    tool->ExtendBounds(Krx3DPoint(), 1, 1);
    tool->Redraw();
    Krx3DPoint world;
    tool->ToWorld(Krx3DPoint(1, 2, 3), world);
    // Without a host side the point is passed through unchanged rather than left unset, so callers
    // can use the result either way.
    EXPECT_EQ(world, Krx3DPoint(1, 2, 3));
    const auto rep = HevKrMakeRef<HevKrUI3DHandleRep>(tool.Get(), false, HevKrUI3DHandleAttrImpl(), 0, 0);
    EXPECT_EQ(rep->GetImpl(), nullptr);
    rep->AddLine(Krx3DPoint(), Krx3DPoint(1, 0, 0));
    rep->SetColor(1, 2, 3);
    rep->SetSelected(true, 3);
    rep->RemoveDrawables();
    rep->ReleaseImplementation();
    HevKrWString text(u"kept");
    // A failed format reports false and keeps the caller's text, which is why the text starts with
    // recognisable content.
    EXPECT_FALSE(HevKrUIDlgUnit::FormatValue(2, 1.0, text));
    EXPECT_EQ(text, HevKrWString(u"kept"));
    // Without a tool container there is no host side either.
    HevKrInstallUIHostServices();
    // The cast gives the null pointer the container type, since the constructor is also used with
    // a parent representation. Services are installed here, so the null container alone causes the
    // missing host side.
    const auto orphan =
        HevKrMakeRef<HevKrUI3DHandleRep>(static_cast<HevKrUI3DToolCont*>(nullptr), false, HevKrUI3DHandleAttrImpl(), 0, 0);
    EXPECT_EQ(orphan->GetImpl(), nullptr);
    HevKrRemoveUIHostServices();
}

}  // namespace
