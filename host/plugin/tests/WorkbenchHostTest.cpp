// The viewport arrangement and the host settings of the full-window
// workbench, driven through the host's idle calls and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/plugin/OrvaneHostSettingsOverride.h"
#include "host/plugin/ZorOrvaneRhinoViewportSetter.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"

namespace {

const char* kGuid = "6AA0FEA1-2DD9-4708-B549-90EEDE3146AC";

// Counts the view events it receives and ignores their content; the tests compare the count before
// and after an idle call.
class ViewEvents : public HevKrEventSubscriber {
public:
    void On(HevKrViewEventImpl&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

class ViewportSetterTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPlugInUuid(kGuid);
        // The watcher is started before the document is made, and TearDown stops it again because
        // it is one shared instance.
        HevKrDocumentEventWatcher::Instance().Start();
        zh::App::NewDocument();
    }
    void TearDown() override { HevKrDocumentEventWatcher::Instance().Stop(); }

    // The first view of the list is the one the setter is expected to activate. Null when the
    // document has no view.
    static CRhinoView* FirstView() {
        ON_SimpleArray<CRhinoView*> views;
        RhinoApp().ActiveDoc()->GetViewList(views, true, false);
        return views.Count() > 0 ? views[0] : nullptr;
    }
    // Makes another view active and moves its camera somewhere else.
    static CRhinoView* ActivateLastView() {
        ON_SimpleArray<CRhinoView*> views;
        RhinoApp().ActiveDoc()->GetViewList(views, true, false);
        // Needs a document with at least one view.
        CRhinoView* last = views[views.Count() - 1];
        RhinoApp().ActiveDoc()->SetActiveView(last);
        // Works on a copy of the viewport; the view changes only when SetVP writes it back.
        ON_Viewport vp = last->ActiveViewport().VP();
        vp.SetProjection(ON::perspective_view);
        // The camera stands 50 from the origin (30, 40, 0) and looks straight at it in
        // perspective, unlike the parallel view from (-1, -1, 1) that the setter makes.
        vp.SetCameraLocation(ON_3dPoint(30, 40, 0));
        vp.SetCameraDirection(ON_3dVector(-3, -4, 0));
        vp.SetCameraUp(ON_3dVector(0, 0, 1));
        EXPECT_TRUE(last->ActiveViewport().SetVP(vp));
        return last;
    }
    // The setter advances one step per idle call, so the argument is the number of steps a test
    // lets it take.
    static void Idle(int times) {
        for (int i = 0; i < times; ++i) {
            zh::App::RunIdle();
        }
    }
};

}  // namespace

// The empty document's view becomes a parallel wireframe view looking at
// the origin from (-1, -1, 1), from as far away as its camera was.
TEST_F(ViewportSetterTest, EmptyDocumentLooksFromMinusOneMinusOneOneInWireframe) {
    // Moves the active view away first, so that the setter's return to the first view can be seen.
    ActivateLastView();
    ViewEvents events;
    events.Subscribe(&HevKrDocumentEventWatcher::Instance(), HevKrViewEventImpl(), &ViewEvents::On, 0);
    ZorOrvaneRhinoViewportSetter setter;
    // Step 1 is waiting as soon as the setter is built, before any idle call.
    EXPECT_EQ(setter.GetStep(), 1);
    EXPECT_TRUE(setter.IsRegistered());
    EXPECT_TRUE(setter.IsEnabled());

    Idle(1);
    CRhinoView* view = RhinoApp().ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, FirstView());
    // Measured between the first and second idle call: the first has chosen the view, the second
    // moves its camera but must keep this distance.
    const double distance = [&] {
        const ON_3dPoint p = view->ActiveViewport().VP().CameraLocation();
        return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    }();

    Idle(1);
    const ON_Viewport& vp = view->ActiveViewport().VP();
    EXPECT_TRUE(vp.IsParallelProjection());
    EXPECT_EQ(view->ActiveViewport().DisplayModeId(), HevKrDisplayManagerAttributes::GetWireframeModeId());
    // The vector (-1, -1, 1) has length sqrt(3), so each coordinate is the distance divided by
    // that. A distance of 50 would give about (-28.87, -28.87, 28.87).
    const double unit = distance / std::sqrt(3.0);
    EXPECT_NEAR(vp.CameraLocation().x, -unit, 1e-9);
    EXPECT_NEAR(vp.CameraLocation().y, -unit, 1e-9);
    EXPECT_NEAR(vp.CameraLocation().z, unit, 1e-9);
    // The camera looks at the origin, with Z up on the screen.
    const ON_3dVector d = vp.CameraDirection();
    // Only the direction matters here, so its length is divided out before the comparison.
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    EXPECT_NEAR(d.x / length, 1 / std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(d.y / length, 1 / std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(d.z / length, -1 / std::sqrt(3.0), 1e-9);
    // Rules out a camera that looks the right way but hangs upside down.
    EXPECT_GT(vp.CameraY().z, 0.0);

    // The third idle call tells the views once (the display-mode change
    // told them already on its own).
    const int before = events.count;
    Idle(1);
    EXPECT_EQ(events.count, before + 1);
    EXPECT_EQ(setter.GetStep(), 0);
    EXPECT_FALSE(setter.IsEnabled());
    // Step 0 means finished: further idle calls must send no more events.
    Idle(2);
    EXPECT_EQ(events.count, before + 1);
}

// A single point object is enough for the document to count as not empty. The steps still run out
// to 0, but projection, camera and display mode stay.
TEST_F(ViewportSetterTest, DocumentWithGeometryKeepsItsView) {
    RhinoApp().ActiveDoc()->AddPointObject(ON_3dPoint(1, 2, 3));
    ZorOrvaneRhinoViewportSetter setter;
    Idle(1);
    CRhinoView* view = RhinoApp().ActiveView();
    ASSERT_NE(view, nullptr);
    // A copy taken after the first idle call; a reference would follow the live viewport and
    // compare it with itself.
    const ON_Viewport before = view->ActiveViewport().VP();
    const ON_UUID mode = view->ActiveViewport().DisplayModeId();
    Idle(2);
    EXPECT_EQ(setter.GetStep(), 0);
    const ON_Viewport& after = view->ActiveViewport().VP();
    // Compared exactly, without a tolerance, since nothing may be recomputed.
    EXPECT_EQ(after.Projection(), before.Projection());
    EXPECT_EQ(after.CameraLocation().x, before.CameraLocation().x);
    EXPECT_EQ(after.CameraLocation().z, before.CameraLocation().z);
    EXPECT_EQ(view->ActiveViewport().DisplayModeId(), mode);
}

// Opening or creating a document starts the arrangement again.
TEST_F(ViewportSetterTest, NewAndOpenedDocumentsAreArrangedAgain) {
    // Held by pointer so that the test can destroy the setter midway.
    auto setter = std::make_unique<ZorOrvaneRhinoViewportSetter>();
    Idle(3);
    ASSERT_FALSE(setter->IsEnabled());

    zh::App::NewDocument();
    // The step is back at 1 as soon as the document is made, with no idle call in between.
    EXPECT_EQ(setter->GetStep(), 1);
    EXPECT_TRUE(setter->IsEnabled());
    Idle(3);
    EXPECT_FALSE(setter->IsEnabled());

    zh::App::OpenDocument(u"/tmp/zor-viewport-setter.zh3dm", [](CRhinoDoc&) {});
    EXPECT_EQ(setter->GetStep(), 1);
    // Done after the opening, so that only the restarted arrangement can bring the first view
    // back.
    ActivateLastView();
    Idle(1);
    EXPECT_EQ(RhinoApp().ActiveView(), FirstView());
    Idle(2);

    // Gone, it is no longer told: the views stay as they are.
    EXPECT_TRUE(setter->IsRegistered());
    setter.reset();
    zh::App::NewDocument();
    CRhinoView* moved = ActivateLastView();
    // Three idle calls would carry a living setter through its whole sequence and make the first
    // view active again.
    Idle(3);
    EXPECT_EQ(RhinoApp().ActiveView(), moved);
}

// The middle mouse button runs the undo/redo macro while the workbench runs,
// and behaves as before afterwards; the interface language stays.
TEST(HostSettingsOverride, MiddleButtonRunsTheMacroUntilTheOverrideEnds) {
    CRhinoAppSettings& settings = RhinoApp().AppSettings();
    const CRhinoAppGeneralSettings savedGeneral = settings.GeneralSettings();
    const CRhinoAppAppearanceSettings savedAppearance = settings.AppearanceSettings();

    // The values differ from those the override sets, so the checks after the block can tell a
    // true restore from settings left overridden.
    CRhinoAppGeneralSettings general;
    general.m_middle_mouse_mode = CRhinoAppGeneralSettings::pan;
    general.m_middle_mouse_macro = ON_wString(u"_Zoom");
    settings.SetGeneralSettings(general);
    CRhinoAppAppearanceSettings appearance;
    appearance.m_language_identifier = 1031;
    appearance.SetViewportTabsVisibleAtStart(false);
    settings.SetAppearanceSettings(appearance);
    {
        // The object needs a name: an unnamed temporary would end with its own statement, and the
        // settings would be back before the checks.
        const OrvaneHostSettingsOverride override;
        EXPECT_EQ(settings.GeneralSettings().m_middle_mouse_mode, CRhinoAppGeneralSettings::run_macro);
        EXPECT_EQ(std::u16string(settings.GeneralSettings().m_middle_mouse_macro.Array()), u"ZorUndoRedoToggle");
        EXPECT_EQ(settings.AppearanceSettings().m_language_identifier, 1031u);
    }
    // The override's destructor has run at the closing brace, so the earlier values must be in
    // force again.
    EXPECT_EQ(settings.GeneralSettings().m_middle_mouse_mode, CRhinoAppGeneralSettings::pan);
    EXPECT_EQ(std::u16string(settings.GeneralSettings().m_middle_mouse_macro.Array()), u"_Zoom");
    EXPECT_EQ(settings.AppearanceSettings().m_language_identifier, 1031u);
    EXPECT_FALSE(settings.AppearanceSettings().ViewportTabsVisibleAtStart());

    // Hands back the settings found at the start, because the application object is shared with
    // the other tests.
    settings.SetGeneralSettings(savedGeneral);
    settings.SetAppearanceSettings(savedAppearance);
}
