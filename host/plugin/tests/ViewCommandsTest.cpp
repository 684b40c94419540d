// The scaled zoom and its reset through the host's command line, the
// rectangle dragged by scripted mouse items in the active view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorViewCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"
#include "PlugInTestSupport.h"

namespace {

// Tests the scaled zoom and its reset by comparing the view frustum and camera before and after a
// scripted drag. A test activates a view, queues mouse items in screen pixels and runs the
// command, which reads them from the shared queue. A zoom outlasts the command that made it, so
// SetUp undoes any that is left. The sides of the frustum give the magnification in each
// direction, since a narrower frustum over the same port shows things larger.
struct Frustum {
    double left = 0, right = 0, bottom = 0, top = 0;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
};

Frustum FrustumOf(const CRhinoView& view) {
    Frustum f;
    view.MainViewport().VP().GetFrustum(&f.left, &f.right, &f.bottom, &f.top);
    return f;
}

class ViewCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("ORVANE_LIGHT");
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        zh::HeadlessQueue().Clear();
        // Reset any scaled zoom of an earlier test.
        UndoScaledZoom();
    }
    void TearDown() override { zh::HeadlessQueue().Clear(); }

    // The index follows the document's view list, where these tests rely on 0 being the
    // perspective view and 1 the parallel top view. It must be smaller than the number of views.
    static CRhinoView* UseView(int index) {
        ON_SimpleArray<CRhinoView*> views;
        RhinoApp().ActiveDoc()->GetViewList(views);
        RhinoApp().ActiveDoc()->SetActiveView(views[index]);
        return views[index];
    }
    // Both mouse items are queued before the command starts, because its getter takes them from
    // the queue while it runs.
    static CRhinoCommand::result Drag(int x0, int y0, int x1, int y1) {
        zh::HeadlessQueue().AppendMacro("mouse down left " + std::to_string(x0) + " " + std::to_string(y0) +
                                        "\nmouse up left " + std::to_string(x1) + " " + std::to_string(y1) + "\n");
        return zh::RunCommandByName(u"ZorViewScale");
    }
};

TEST_F(ViewCommands, ARectangleMagnifiesByTheViewOverTheRectangleInEachDirection) {
    struct Row {
        int view;  // 0 perspective, 1 top (parallel)
        int x0, y0, x1, y1;
    };
    // The first rectangle is 200 wide and 50 high, the second 50 wide and 200 high. The two
    // directions therefore scale differently, and swapping them would be noticed. The last row
    // repeats a wide rectangle in perspective.
    for (const Row& row : {Row{1, 100, 80, 300, 130}, Row{1, 10, 10, 60, 210}, Row{0, 50, 40, 250, 90}}) {
        SCOPED_TRACE(row.view);
        CRhinoView* view = UseView(row.view);
        int l = 0, r = 0, b = 0, t = 0;
        view->MainViewport().VP().GetScreenPort(&l, &r, &b, &t);
        // The right and bottom edges serve as width and height, which presumes a port that starts
        // at 0, 0.
        const double W = r;
        const double H = b;
        const Frustum before = FrustumOf(*view);
        ASSERT_EQ(Drag(row.x0, row.y0, row.x1, row.y1), CRhinoCommand::success);
        const Frustum after = FrustumOf(*view);
        const double w = row.x1 - row.x0;
        const double h = row.y1 - row.y0;
        // A port 1000 pixels wide and a rectangle of 200 would give a factor of 5. The tolerance
        // is relative to that factor.
        EXPECT_NEAR(before.width() / after.width(), W / w, 1e-9 * W / w);
        EXPECT_NEAR(before.height() / after.height(), H / h, 1e-9 * H / h);
        // Centred on the axis.
        EXPECT_NEAR(after.left + after.right, 0.0, 1e-9 * after.width());
        // Resets the view for the next row. The result true also shows that there was a zoom to
        // undo.
        EXPECT_TRUE(UndoScaledZoom());
    }
}

TEST_F(ViewCommands, TheRectangleCentreComesOnTheViewAxis) {
    CRhinoView* view = UseView(1);
    const ON_Viewport before = view->MainViewport().VP();
    ON_Line aimed;
    // The pixel is the centre of the rectangle dragged below: (100 + 300) / 2 = 200 and (80 + 130)
    // / 2 = 105. The line has to be taken from the viewport as it was before the zoom.
    ASSERT_TRUE(before.GetFrustumLine(200.0, 105.0, aimed));
    ASSERT_EQ(Drag(100, 80, 300, 130), CRhinoCommand::success);
    const ON_Viewport after = view->MainViewport().VP();
    int l = 0, r = 0, b = 0, t = 0;
    after.GetScreenPort(&l, &r, &b, &t);
    ON_Line axis;
    ASSERT_TRUE(after.GetFrustumLine(r / 2.0, b / 2.0, axis));
    // The point aimed at before lies on the line through the new centre.
    const ON_3dVector d = axis.to - axis.from;
    const ON_3dVector p = aimed.from - axis.from;
    // Projects p onto the axis. Subtracting that part leaves the component at right angles to the
    // axis, whose length is the distance of the point from the line.
    const double along = (p * d) / (d * d);
    const ON_3dVector off = p - d * along;
    // The allowed distance grows with the size of the coordinates, as rounding errors do.
    EXPECT_LT(off.Length(), 1e-6 * (1.0 + p.Length()));
}

TEST_F(ViewCommands, TwoZoomsAndOneResetRestoreTheFirstCamera) {
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        CRhinoView* view = UseView(index);
        // A copy by value, so the zooms below do not change it.
        const ON_Viewport first = view->MainViewport().VP();
        ASSERT_EQ(Drag(100, 80, 300, 130), CRhinoCommand::success);
        // The second zoom starts from a view that is already scaled. It must not replace the
        // remembered camera, or the single reset would return to the first zoom and not to the
        // start.
        ASSERT_EQ(Drag(20, 30, 120, 200), CRhinoCommand::success);
        EXPECT_EQ(zh::RunCommandByName(u"ZorViewUnScale"), CRhinoCommand::success);
        const ON_Viewport back = view->MainViewport().VP();
        EXPECT_LT((back.CameraLocation() - first.CameraLocation()).Length(), 1e-9);
        EXPECT_LT((back.CameraDirection() - first.CameraDirection()).Length(), 1e-9);
        double lens0 = 0, lens1 = 0;
        first.GetCamera35mmLensLength(&lens0);
        back.GetCamera35mmLensLength(&lens1);
        EXPECT_NEAR(lens0, lens1, 1e-9);
        // The frustum takes the port's proportions again.
        double aspect = 0;
        back.GetScreenPortAspect(aspect);
        const Frustum f = FrustumOf(*view);
        EXPECT_NEAR(f.width() / f.height(), aspect, 1e-9);
    }
}

TEST_F(ViewCommands, CancelledOrEmptyRectanglesKeepTheView) {
    CRhinoView* view = UseView(1);
    const Frustum before = FrustumOf(*view);
    // The cancel arrives before any mouse item, so the command ends without a rectangle.
    zh::HeadlessQueue().AppendMacro("!\n");
    EXPECT_EQ(zh::RunCommandByName(u"ZorViewScale"), CRhinoCommand::cancel);
    // A zero-width drag is refused by the getter; the empty queue then cancels.
    EXPECT_EQ(Drag(100, 80, 100, 200), CRhinoCommand::cancel);
    const Frustum after = FrustumOf(*view);
    EXPECT_DOUBLE_EQ(after.width(), before.width());
    EXPECT_DOUBLE_EQ(after.height(), before.height());
    // The UI commands run the same functions.
    HevKrRefPtr<HevKrUiCommand> scale = HevKrUiCommandList::GetInstance().FindCommand("view/scale");
    ASSERT_TRUE(scale);
    zh::HeadlessQueue().AppendMacro("mouse down left 100 80\nmouse up left 300 130\n");
    scale->Execute();
    EXPECT_NE(FrustumOf(*view).width(), before.width());
    // Undoes the zoom, so the view is left unscaled.
    HevKrUiCommandList::GetInstance().FindCommand("view/unscale")->Execute();
}

}  // namespace
