// Saved views: the "ZorView" operator, the camera record against host
// viewports, view ids, and the view manager (names, the active view, cameras,
// the reset when the document closes).
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrView.h"
#include "model/document/HevKrViewManager.h"
#include "model/document/HevKrViewOperator.h"
#include "model/document/tests/StandInDocument.h"
#include "model/document/tests/StoredParameterOrder.h"
#include "model/features/HevKrParFactory.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/geometry/opennurbs_viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string ViewNarrow(const HevKrWString& text) { return HevKrString(text).ToStdString(); }

// Where a world point lands in clip coordinates: what a camera means.
ON_3dPoint Clip(const ON_Viewport& viewport, const ON_3dPoint& point) {
    // Multiplying a point by the transform divides by the homogeneous w, so a perspective viewport
    // also gives finished clip coordinates and two viewports can be compared axis by axis. EXPECT
    // is used here because ASSERT needs a function that returns void.
    ON_Xform xform;
    EXPECT_TRUE(viewport.GetXform(ON::world_cs, ON::clip_cs, xform));
    return xform * point;
}

// Each part of this camera shows in the picture. The frustum is off centre: it runs from -3 to 5
// across and from -2 to 4 upwards, so its middle is at (1, 1), and a record that kept only width
// and height would project differently. The up vector is not perpendicular to the direction, which
// opennurbs accepts as long as the two are not parallel.
ON_Viewport SampleViewport(bool perspective) {
    ON_Viewport viewport;
    EXPECT_TRUE(viewport.SetProjection(ON::parallel_view));
    EXPECT_TRUE(viewport.SetFrustum(-3.0, 5.0, -2.0, 4.0, 2.0, 400.0));
    // The final projection is set after the frustum, whose near distance of 2 is positive as a
    // perspective view requires.
    EXPECT_TRUE(viewport.SetProjection(perspective ? ON::perspective_view : ON::parallel_view));
    EXPECT_TRUE(viewport.SetCameraLocation(ON_3dPoint(10.0, -20.0, 30.0)));
    EXPECT_TRUE(viewport.SetCameraDirection(ON_3dVector(-1.0, 2.0, -3.0)));
    EXPECT_TRUE(viewport.SetCameraUp(ON_3dVector(0.0, 0.0, 1.0)));
    return viewport;
}

// The view manager is a singleton that outlives each test, so the fixture empties it on both sides
// of a test by calling its close handler directly. The watcher runs and the manager is subscribed
// in between, so a host event raised inside a test reaches the manager as well.
class ViewTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrDocumentEventWatcher::Instance().Start();
        Manager().SubscribeToDocumentEvents();
        // Without this, views left by an earlier test would shift the ids and names that the tests
        // below expect to start at 1.
        HevKrCloseDocumentEvent close(0);
        Manager().OnCloseDocument(close, m_sender, 0);
    }
    void TearDown() override {
        HevKrCloseDocumentEvent close(0);
        Manager().OnCloseDocument(close, m_sender, 0);
        HevKrDocumentEventWatcher::Instance().Stop();
    }
    static HevKrViewManager& Manager() { return HevKrViewManager::GetInstance(); }

    HevKrEventSender m_sender;
};

// Checks the operator through a view that no manager holds: the registered template, the stored
// parameters, and the state of a view before anything is set.
TEST_F(ViewTest, OperatorDeclaresTheViewTemplate) {
    HevKrView view;
    HevKrRefPtr<HevKrViewOperator> op = view.GetOperator();
    ASSERT_TRUE(op);
    EXPECT_TRUE(HevKrIsA<HevKrBuildOperator>(op.Get()));
    EXPECT_EQ(ViewNarrow(op->GetFeatureType()), "ZorView");
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->HasRequiredInputs());
    EXPECT_TRUE(HevKrParFactory::Instance().HasTemplate(HevKrWString(u"ZorView")));

    const HevKrParList* list = op->GetParameterList();
    ASSERT_NE(list, nullptr);
    // The order of the parameters is checked along with their names. The wrapper ends this test
    // when the helper fails fatally; a plain call would let it run on.
    ASSERT_NO_FATAL_FAILURE(ExpectStoredParametersInOrder(*list, {{u"ViewName", 4},
                                                                  {u"Active", 0},
                                                                  {u"ViewCentralProjection", 0},
                                                                  {u"ViewCameraLensLength", 3},
                                                                  {u"ViewCameraLocation", 20},
                                                                  {u"ViewCameraDirection", 20},
                                                                  {u"ViewCameraUp", 20},
                                                                  {u"ViewFrustum", 20}}));
    // A view carries no display-list parameters.
    HevKrRefPtr<HevKrParBase> visibleObjects;
    // The result comes back through the second argument, which starts empty and must stay empty
    // when there is no such child.
    list->FindChild(HevKrWString(u"VisibleObjects"), visibleObjects);
    EXPECT_FALSE(visibleObjects);

    EXPECT_EQ(view.GetViewName().GetLength(), 0);
    EXPECT_FALSE(view.IsActive());
    HevKrViewCamera camera;
    // A new view has its camera parameters but no camera: reading one reports false until
    // SetCamera has stored it.
    EXPECT_FALSE(view.GetCamera(camera));
    view.SetViewName(HevKrWString(u"Top"));
    view.SetActive(true);
    EXPECT_EQ(ViewNarrow(view.GetViewName()), "Top");
    EXPECT_TRUE(view.IsActive());
    // Made after the first view was named and activated, so an empty name here shows that views do
    // not share their parameter values.
    HevKrView other;
    EXPECT_EQ(other.GetViewName().GetLength(), 0);
}

// Sends a camera from a viewport into a record, on into a view's parameters, back into a record
// and then into a second viewport. The comparison is between projected points, not fields, so it
// covers the whole chain.
TEST_F(ViewTest, CameraFromAViewportReproducesItsProjection) {
    // The origin lies exactly on the camera axis, since (-10, 20, -30) is ten times the direction,
    // so it cannot reveal a camera rolled about that axis; the other three points can. All four
    // are about 28 to 40 units in front of the camera, between the near plane at 2 and the far
    // plane at 400.
    const ON_3dPoint samples[] = {{0, 0, 0}, {3, -4, 5}, {-7, 2, 1}, {1, 1, 12}};
    for (bool perspective : {true, false}) {
        SCOPED_TRACE(perspective ? "perspective" : "parallel");
        const ON_Viewport source = SampleViewport(perspective);
        const HevKrViewCamera camera = HevKrViewCamera::FromViewport(source);
        EXPECT_EQ(camera.centralProjection, perspective);
        // The lens length doubles as a sign of the projection: positive for a perspective camera,
        // not positive for a parallel one.
        EXPECT_EQ(camera.lensLength > 0.0, perspective);

        // Through a stored view and back into another viewport.
        HevKrView view;
        EXPECT_TRUE(view.SetCamera(camera));
        HevKrViewCamera stored;
        ASSERT_TRUE(view.GetCamera(stored));
        ON_Viewport target;  // the default camera
        ASSERT_TRUE(stored.ApplyToViewport(target));
        // The default viewport is perspective, so in the parallel round applying the record has to
        // change the projection type too.
        EXPECT_EQ(target.IsPerspectiveProjection(), perspective);
        for (const ON_3dPoint& p : samples) {
            const ON_3dPoint a = Clip(source, p);
            const ON_3dPoint b = Clip(target, p);
            EXPECT_NEAR(a.x, b.x, 1e-12);
            EXPECT_NEAR(a.y, b.y, 1e-12);
            EXPECT_NEAR(a.z, b.z, 1e-12);
        }
    }
}

// A camera is applied whole or not at all. Each case spoils one property of a valid camera, and
// the viewport must then refuse it and project as before.
TEST_F(ViewTest, AnInvalidCameraLeavesTheViewportUnchanged) {
    const HevKrViewCamera good = HevKrViewCamera::FromViewport(SampleViewport(true));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; NaN and infinity
        // are passed in as the last two arguments.
        void (*spoil)(HevKrViewCamera&, double, double);
    };
    const Case cases[] = {
        {"location NaN", [](HevKrViewCamera& c, double n, double) { c.location[1] = n; }},
        {"direction infinite", [](HevKrViewCamera& c, double, double i) { c.direction[0] = i; }},
        {"zero direction", [](HevKrViewCamera& c, double, double) { c.direction[0] = c.direction[1] = c.direction[2] = 0; }},
        {"zero up", [](HevKrViewCamera& c, double, double) { c.up[0] = c.up[1] = c.up[2] = 0; }},
        {"up along direction",
         [](HevKrViewCamera& c, double, double) {
             // This up vector is finite and not zero, so only a check against the direction can
             // reject it. A direction of (-1, 2, -3) gives (-2, 4, -6), and parallel vectors span
             // no camera frame.
             for (int i = 0; i < 3; ++i) c.up[i] = 2.0 * c.direction[i];
         }},
        {"left beyond right", [](HevKrViewCamera& c, double, double) { c.frustum[0] = c.frustum[1] + 1.0; }},
        {"near behind a perspective camera", [](HevKrViewCamera& c, double, double) { c.frustum[4] = -1.0; }},
        {"frustum NaN", [](HevKrViewCamera& c, double n, double) { c.frustum[5] = n; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrViewCamera bad = good;
        c.spoil(bad, nan, inf);
        ON_Viewport viewport;
        const ON_3dPoint before = Clip(viewport, ON_3dPoint(1, 2, 3));
        EXPECT_FALSE(bad.ApplyToViewport(viewport));
        const ON_3dPoint after = Clip(viewport, ON_3dPoint(1, 2, 3));
        // Compared exactly, without the tolerance used for the round trip: an untouched viewport
        // repeats the same arithmetic, so any difference means that part of the bad camera was
        // applied.
        EXPECT_EQ(before.x, after.x);
        EXPECT_EQ(before.y, after.y);
        EXPECT_EQ(before.z, after.z);
        EXPECT_TRUE(viewport.IsPerspectiveProjection());
    }
    // A parallel camera may have its near plane behind the camera.
    HevKrViewCamera parallel = HevKrViewCamera::FromViewport(SampleViewport(false));
    // The same kind of value that spoiled the perspective camera is valid here, because a parallel
    // projection does not divide by depth; near -10 is still below far 400.
    parallel.frustum[4] = -10.0;
    ON_Viewport viewport;
    EXPECT_TRUE(parallel.ApplyToViewport(viewport));
    EXPECT_TRUE(viewport.IsParallelProjection());
}

TEST_F(ViewTest, NewViewNamesAndActivatesAndKeepsIdsSeparateFromDisplayLists) {
    HevKrDisplayList::ResetIdCounter();
    // Remembered so that the check after the two NewView calls can show that views take no numbers
    // from the display lists.
    const int listCounter = HevKrDisplayList::GetIdCounter();
    const int first = Manager().NewView(HevKrWString(u"View"));
    const int second = Manager().NewView(HevKrWString(u"View"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(ViewNarrow(Manager().FindView(first)->GetViewName()), "View.1");
    EXPECT_EQ(ViewNarrow(Manager().FindView(second)->GetViewName()), "View.2");
    EXPECT_FALSE(Manager().IsViewActive(first));
    EXPECT_TRUE(Manager().IsViewActive(second));
    // The active index is a position counted from 0, not an id: the view with id 2 stands at index
    // 1.
    EXPECT_EQ(Manager().GetActiveIndex(), 1);
    EXPECT_EQ(HevKrDisplayList::GetIdCounter(), listCounter);

    // Names are exact: "view.1" is another name; the base name itself is free
    // but never given.
    EXPECT_FALSE(Manager().FindViewByName(HevKrWString(u"view.1")));
    EXPECT_EQ(ViewNarrow(Manager().MakeUniqueName(HevKrWString(u"view"))), "view.1");
    // A renamed view frees its name; renaming makes no check.
    EXPECT_TRUE(Manager().RenameView(first, HevKrWString(u"View.2")));
    // Both views are now called "View.2", so number 1 is free again and is given before 3.
    EXPECT_EQ(ViewNarrow(Manager().MakeUniqueName(HevKrWString(u"View"))), "View.1");
    // With two views of the same name, the search returns the one that comes first in the manager.
    EXPECT_EQ(Manager().FindViewByName(HevKrWString(u"View.2")), Manager().FindView(first));
    EXPECT_FALSE(Manager().RenameView(99, HevKrWString(u"X")));

    std::vector<HevKrViewInfo> infos(1);  // the manager appends
    Manager().GetViewInfos(infos);
    // One element was there before the call and two were appended, so the views start at index 1.
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[1].id, first);
    EXPECT_FALSE(infos[1].active);
    EXPECT_EQ(infos[2].id, second);
    EXPECT_TRUE(infos[2].active);
    EXPECT_EQ(Manager().GetViewCount(), 2);
    EXPECT_EQ(Manager().GetViews().size(), 2u);
}

TEST_F(ViewTest, ActiveViewAndCameras) {
    const int a = Manager().NewView(HevKrWString(u"View"));
    const int b = Manager().NewView(HevKrWString(u"View"));
    HevKrViewCamera camera;
    EXPECT_FALSE(Manager().GetViewCamera(a, camera));  // never given one
    Manager().SetViewCamera(a, HevKrViewCamera::FromViewport(SampleViewport(true)));
    EXPECT_TRUE(Manager().GetViewCamera(a, camera));
    EXPECT_FALSE(Manager().GetViewCamera(b, camera));
    EXPECT_FALSE(Manager().GetViewCamera(42, camera));
    Manager().SetViewCamera(42, camera);  // nothing to store it in

    // The result tells whether the active view changed, not whether the given view is active. The
    // view made last is active already, hence false.
    EXPECT_FALSE(Manager().SetActiveView(b));  // already active
    EXPECT_TRUE(Manager().SetActiveView(a));
    EXPECT_TRUE(Manager().IsViewActive(a));
    EXPECT_FALSE(Manager().IsViewActive(b));
    // An unknown id leaves the active view as it is.
    EXPECT_FALSE(Manager().SetActiveView(42));
    EXPECT_TRUE(Manager().IsViewActive(a));
    EXPECT_EQ(Manager().GetActiveIndex(), 0);
    EXPECT_FALSE(Manager().IsViewActive(42));
}

TEST_F(ViewTest, DeleteKeepsTheOrderAndEmptyViewsServeTheReader) {
    const int a = Manager().NewView(HevKrWString(u"V"));
    const int b = Manager().NewView(HevKrWString(u"V"));
    const int c = Manager().NewView(HevKrWString(u"V"));
    EXPECT_FALSE(Manager().DeleteView(42));
    EXPECT_TRUE(Manager().DeleteView(b));
    EXPECT_FALSE(Manager().FindView(b));
    ASSERT_EQ(Manager().GetViewCount(), 2);
    EXPECT_EQ(Manager().GetViews()[0]->GetId(), a);
    // Deleting the middle view moves the last one from position 2 to 1; ids stay as they were.
    EXPECT_EQ(Manager().GetViews()[1]->GetId(), c);

    // The reader's way: an empty view, its stored id restored.
    HevKrRefPtr<HevKrView> read = Manager().CreateEmptyView();
    EXPECT_TRUE(read->SetId(20));
    EXPECT_EQ(Manager().FindView(20), read);
    EXPECT_FALSE(read->IsActive());
    // Restoring id 20 also moves the id counter on. Otherwise new views would keep counting from
    // the low ids and in time reach 20 again.
    EXPECT_GT(Manager().NewView(HevKrWString(u"V")), 20);
    // With two equal ids the first view is meant.
    HevKrRefPtr<HevKrView> twin = Manager().CreateEmptyView();
    twin->SetId(20);
    EXPECT_EQ(Manager().FindView(20), read);
}

// Unlike the fixture, this test closes the document through the host, so it also covers the way
// from the host event through the watcher to the manager's subscription.
TEST_F(ViewTest, ClosingTheDocumentEmptiesTheManagerAndRestartsIds) {
    Manager().NewView(HevKrWString(u"View"));
    Manager().NewView(HevKrWString(u"View"));
    HevKrDisplayList::ResetIdCounter();
    HevKrDisplayList list;  // display-list ids go their own way
    const int listCounter = HevKrDisplayList::GetIdCounter();

    zh::App::NewDocument();  // the host closes the open document first
    EXPECT_EQ(Manager().GetViewCount(), 0);
    // -1 stands for no active view, since 0 is the first position.
    EXPECT_EQ(Manager().GetActiveIndex(), -1);
    EXPECT_EQ(Manager().NewView(HevKrWString(u"View")), 1);
    EXPECT_EQ(ViewNarrow(Manager().FindView(1)->GetViewName()), "View.1");
    EXPECT_EQ(HevKrDisplayList::GetIdCounter(), listCounter);
}

// Restoring the largest int as an id leaves a counter no room to go up. New ids must still be
// positive, differ from each other and avoid the one in use, so simply adding one is not enough.
TEST_F(ViewTest, AnExhaustedCounterStillGivesUniqueIds) {
    HevKrRefPtr<HevKrView> top = Manager().CreateEmptyView();
    ASSERT_TRUE(top->SetId(std::numeric_limits<int>::max()));
    const int a = Manager().NewView(HevKrWString(u"V"));
    const int b = Manager().NewView(HevKrWString(u"V"));
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, top->GetId());
    EXPECT_EQ(Manager().FindView(a)->GetId(), a);
    EXPECT_EQ(Manager().FindView(b)->GetId(), b);
}

}  // namespace
