// The work plane tool in a top view (its square follows the plane setting
// without writing any parameter, the selected flag only turns the square
// active, a click toggles the action) and the cursor cross: which lines a
// flat or hovered cross shows, lines from -s to s, and its circle of 0.3 s
// about the frame's Z, checked on the drawn frame against a plane and a
// frame computed with OpenCASCADE.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUI3DToolContImpl.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DCursorHandleRep.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DWorkPlaneTool.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"

namespace {

// Base of both test groups: a top view with test handles, access to the items that a handle
// representation draws, and conversions between the host's geometry types and those of
// OpenCASCADE, which supplies the expected results.
class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        StopTestHandles();
    }
    // Answers null for a null representation or one with another kind of implementation, so a test
    // can assert on the result.
    static HevKrUI3DContRepRHN* Items(HevKrUI3DHandleRep* rep) {
        auto* impl = rep != nullptr ? dynamic_cast<HevKrUI3DHandleRepImpl*>(rep->GetImpl()) : nullptr;
        return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
    }
    // Item i as type T, or null when there is no container or the item is of another type. A
    // non-null answer therefore also proves the kind of item drawn.
    template <class T>
    static T* Item(HevKrUI3DHandleRep* rep, int i) {
        HevKrUI3DContRepRHN* items = Items(rep);
        return items != nullptr ? dynamic_cast<T*>(items->GetAt(i)) : nullptr;
    }
    // Runs one frame of the view through a display pipeline. Tests that read the end points a line
    // was last drawn with must call this first.
    void DrawFrame() {
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
    }
    static gp_Pnt Pnt(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }
    static gp_Vec Vec(const Krx3DVector& v) { return gp_Vec(v.GetX(), v.GetY(), v.GetZ()); }
    static Krx3DPoint Point(const gp_Pnt& p) { return Krx3DPoint(p.X(), p.Y(), p.Z()); }
    // A gp_Dir has unit length, so the vector does too.
    static Krx3DVector Vector(const gp_Dir& d) { return Krx3DVector(d.X(), d.Y(), d.Z()); }

    CRhinoView* view = nullptr;
};

// Fixture for the tool and the three parameters it is given by name: the action toggle, the plane
// and the selected flag. Both flags start out false.
class WorkPlaneTool : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        edit = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"EditWorkPlane"), HevKrParKindBool, true, true);
        edit->SetBool(false);
        group->AddParameter(edit);
        plane = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"WorkPlanePlane"), HevKrParKindFrame);
        group->AddParameter(plane);
        selected = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"WorkPlaneSelected"), HevKrParKindBool);
        selected->SetBool(false);
        group->AddParameter(selected);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
    void TearDown() override {
        // The root is made at the very end of SetUp, hence the check. It is disconnected before
        // the base class stops the test handles.
        if (root) {
            root->Disconnect();
        }
        ViewFixture::TearDown();
    }
    // Writes only the parameter. The tool takes the new plane up when root->InitFromParameter
    // runs, which lets a test look at the parameters between the two steps.
    void SetPlane(const gp_Ax3& ax) {
        HevKrRefPtr<HevKrParValue> held(plane.Get());
        HevKrParValueAccess access(held);
        access.SetPlane(KrxMatPlane(Point(ax.Location()), Vector(ax.XDirection()), Vector(ax.YDirection())));
    }
    // Makes the tool, adds it to the root, then connects and loads the whole tree. The tests call
    // SetPlane first, so the first square is already drawn in a known plane.
    void Attach() {
        tool = HevKrMakeRef<HevKrUI3DWorkPlaneTool>(nullptr, HevKrString("WorkPlane"), HevKrWString(u"EditWorkPlane"),
                                                   HevKrWString(u"WorkPlanePlane"), HevKrWString(u"WorkPlaneSelected"));
        root->AddChild(tool.Get());
        root->Connect(group.Get());
        root->InitFromParameter();
    }
    HevKrUI3DFixedWorkPlaneRHN* Square() const { return Item<HevKrUI3DFixedWorkPlaneRHN>(tool->GetActionRep(), 0); }
    // The values of every parameter of the group, as they stand.
    std::vector<std::vector<double>> Values() const {
        // The flags become 1.0 or 0.0 so that one comparison of vectors covers all three
        // parameters.
        return {plane->GetDoubles(), {edit->GetBool() ? 1.0 : 0.0}, {selected->GetBool() ? 1.0 : 0.0}};
    }
    // Compares the origin and both axes, direction included: a flipped axis would differ by a
    // length of 2. The normal needs no check of its own, since it follows from X and Y.
    static void ExpectSamePlane(const KrxMatPlane& got, const gp_Ax3& want) {
        Krx3DPoint o;
        Krx3DVector x, y;
        got.GetOrigin(o);
        got.GetXAxis(x);
        got.GetYAxis(y);
        EXPECT_LT(Pnt(o).Distance(want.Location()), 1e-12);
        EXPECT_LT((Vec(x) - gp_Vec(want.XDirection())).Magnitude(), 1e-12);
        EXPECT_LT((Vec(y) - gp_Vec(want.YDirection())).Magnitude(), 1e-12);
    }

    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> edit, plane, selected;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DWorkPlaneTool> tool;
};

}  // namespace

TEST_F(WorkPlaneTool, APlaneChangeRedrawsTheSquareAndMovesTheHandleWritingNothing) {
    const gp_Ax3 first(gp_Pnt(1, 2, 3), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    SetPlane(first);
    Attach();
    ASSERT_NE(Square(), nullptr);
    ExpectSamePlane(Square()->plane, first);
    // A tilted plane elsewhere.
    const gp_Ax3 second(gp_Pnt(-4, 0.5, 2), gp_Dir(1, -2, 2), gp_Dir(2, 1, 0));
    // Two snapshots frame the parameter change: before holds the first plane, written the second,
    // taken before the tool hears of it. Equality after the reload shows that the tool wrote
    // nothing, and the inequality shows that the plane really had changed.
    const auto before = Values();
    SetPlane(second);
    const auto written = Values();
    root->InitFromParameter();
    EXPECT_EQ(Values(), written);
    EXPECT_NE(written, before);
    // Still one item after the second plane: the redraw replaces the square instead of adding
    // another.
    ASSERT_EQ(Items(tool->GetActionRep())->GetCount(), 1);
    // The X direction (2, 1, 0) is at right angles to the normal (1, -2, 2), as 2 - 2 + 0 = 0, so
    // OpenCASCADE keeps it and only scales it to unit length.
    ExpectSamePlane(Square()->plane, second);
    ExpectSamePlane(tool->GetPlane(), second);
    // The handle's frame is the plane's: origin, X, Y and their normal.
    auto* host = dynamic_cast<TestHandleHost*>(tool->GetActionHandle()->GetHost());
    ASSERT_NE(host, nullptr);
    Krx3DAxis frame;
    host->GetAxis(frame);
    Krx3DPoint o;
    Krx3DVector x, y, z;
    frame.GetOrigin(o);
    frame.GetAxes(x, y, z);
    EXPECT_LT(Pnt(o).Distance(second.Location()), 1e-12);
    EXPECT_LT((Vec(x) - gp_Vec(second.XDirection())).Magnitude(), 1e-12);
    // X and Z together fix the frame's orientation, so Y is not compared.
    EXPECT_LT((Vec(z) - gp_Vec(second.Direction())).Magnitude(), 1e-12);
    // A plane that cannot be drawn leaves the square.
    plane->SetDoubles({0, 0, 0, 0, 0, 0, NAN, 0, 0}, 0, true);
    // One of the nine numbers is NaN. The parameter keeps that content, while the square must
    // still show the second plane.
    root->InitFromParameter();
    ExpectSamePlane(Square()->plane, second);
}

TEST_F(WorkPlaneTool, TheSelectedFlagChangesOnlyTheSquaresActiveLook) {
    const gp_Ax3 ax(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0));
    SetPlane(ax);
    Attach();
    ASSERT_NE(Square(), nullptr);
    EXPECT_FALSE(Square()->active);
    // Covers switching on, off and on again, and leaves the flag on, so the colour check below
    // runs on an active square.
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        selected->SetBool(on, 0, true);
        root->InitFromParameter();
        EXPECT_EQ(tool->IsSelected(), on);
        EXPECT_EQ(Square()->active, on);
        ExpectSamePlane(Square()->plane, ax);
        // Selecting must not start the action, which has a parameter of its own.
        EXPECT_FALSE(edit->GetBool());
    }
    // Tool attributes of another colour leave the square as it is.
    HevKrParUIToolAttr* attributes = HevKrParUIToolAttr::Of(*edit);
    ASSERT_NE(attributes, nullptr);
    // The colour is read before and after the attribute change, so the test shows both that it is
    // white and that it stays white.
    HevKrUI3DRgb c0;
    tool->GetActionRep()->GetImpl()->GetAttributes().GetColor(c0.red, c0.green, c0.blue);
    EXPECT_EQ(c0, (HevKrUI3DRgb{255, 255, 255}));
    attributes->SetColor(200, 10, 10, true);
    // Passes the attribute change to the tree by hand, naming the parameter whose attributes
    // changed.
    root->OnChangeAttr(edit.Get(), true);
    HevKrUI3DRgb c1;
    tool->GetActionRep()->GetImpl()->GetAttributes().GetColor(c1.red, c1.green, c1.blue);
    EXPECT_EQ(c1, c0);
    EXPECT_TRUE(Square()->active);
}

// The action flag starts out false, so the first click must set it and a second, identical one
// must clear it.
TEST_F(WorkPlaneTool, AClickOnTheSquareTogglesTheAction) {
    const gp_Ax3 ax(gp_Pnt(2, -1, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    SetPlane(ax);
    Attach();
    ON_Xform w2s;
    view->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
    // The plane's origin (2, -1, 0) is projected to the screen to find where the square is.
    const ON_3dPoint s = w2s * ON_3dPoint(2, -1, 0);
    // Mouse items take whole pixels, so the projected point is rounded to the nearest one.
    const int x = static_cast<int>(std::lround(s.x)), y = static_cast<int>(std::lround(s.y));
    const auto item = [](const char* what, int px, int py) {
        return std::string("mouse ") + what + " left " + std::to_string(px) + " " + std::to_string(py) + "\n";
    };
    // The last move takes the cursor 400 px across and 300 px down from the square, so the next
    // script starts with the cursor elsewhere.
    const std::string click = item("move", x, y) + item("dbl", x, y) + item("move", x + 400, y + 300);
    ASSERT_TRUE(zh::RunMacro(click, "work plane"));
    EXPECT_TRUE(edit->GetBool());
    ASSERT_TRUE(zh::RunMacro(click, "work plane"));
    EXPECT_FALSE(edit->GetBool());
    // A press and a drag write nothing: the toggle is the click's.
    ASSERT_TRUE(zh::RunMacro(item("move", x, y) + item("down", x, y) + item("move", x + 30, y) +
                                 item("up", x + 30, y) + item("move", x + 400, y + 300),
                             "work plane"));
    // The flag was false after the second click, so a toggle by the press or the 30 px drag would
    // show up as true. The plane must not have moved with the drag either.
    EXPECT_FALSE(edit->GetBool());
    ExpectSamePlane(Square()->plane, ax);
}

// The clone needs a representation of its own; with a shared one, placing the clone would move the
// original's square too.
TEST_F(WorkPlaneTool, AClonePlacesItsOwnSquare) {
    SetPlane(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)));
    Attach();
    HevKrRefPtr<HevKrUIBase> copy;
    tool->Clone(copy);
    auto* clone = dynamic_cast<HevKrUI3DWorkPlaneTool*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->GetActionRep(), tool->GetActionRep());
    const gp_Ax3 other(gp_Pnt(5, 5, 0), gp_Dir(0, 1, 0), gp_Dir(1, 0, 0));
    // The plane goes straight to the clone under the parameter's name, leaving the parameter
    // itself alone, so only the clone has a reason to redraw.
    clone->OnSupportPlane(HevKrWString(u"WorkPlanePlane"),
                          KrxMatPlane(Point(other.Location()), Vector(other.XDirection()), Vector(other.YDirection())),
                          -1);
    ExpectSamePlane(Item<HevKrUI3DFixedWorkPlaneRHN>(clone->GetActionRep(), 0)->plane, other);
    EXPECT_LT(Pnt(Krx3DPoint()).Distance(gp_Pnt(0, 0, 0)), 1e-12);
    // The original's square still lies in the plane it was attached with.
    ExpectSamePlane(Square()->plane, gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)));
    // The clone was not added to the root here, so it is disconnected by hand instead of relying
    // on TearDown.
    clone->Disconnect();
}

// ---------------------------------------------------------------------------
// The cursor cross

using CursorCross = ViewFixture;

// The four rows are all the combinations of flat and hover. Flat wins over hover: a flat cross
// shows no line even when hovered.
TEST_F(CursorCross, FlatShowsNoLinesHoverOnlyZOtherwiseXAndY) {
    struct Row {
        bool flat, hover;
        bool x, y, z;
    };
    const KrxMatPlane plane(Krx3DPoint(1, 1, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    for (const Row& row : {Row{true, false, false, false, false}, Row{true, true, false, false, false},
                           Row{false, true, false, false, true}, Row{false, false, true, true, false}}) {
        SCOPED_TRACE(std::to_string(row.flat) + std::to_string(row.hover));
        const auto cursor = HevKrMakeRef<HevKrUI3DCursorHandleRep>(4.0, row.flat);
        cursor->SetFrame(plane, row.hover, 0, true);
        const bool expected[3] = {row.x, row.y, row.z};
        for (int i = 0; i < 3; ++i) {
            // Drawables 0, 1 and 2 are the X, Y and Z lines and 3 is the circle. A line that is
            // not shown still exists and is merely invisible, so the pointer is asserted first and
            // visibility compared after it.
            auto* line = Item<HevKrUI3DFixedLineRHN>(cursor->GetDrawable(i), 0);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->IsVisible(), expected[i]) << "line " << i;
            EXPECT_TRUE(line->pixelScaled);
            // Not left highlighted.
            EXPECT_FALSE(cursor->GetDrawable(i)->GetImpl()->GetAttributes().IsActive());
        }
        // The circle shows whatever the lines do.
        cursor->ShowCircle(true);
        auto* circle = Item<HevKrUI3DFixedArcRHN>(cursor->GetDrawable(3), 0);
        ASSERT_NE(circle, nullptr);
        EXPECT_TRUE(circle->IsVisible());
    }
}

TEST_F(CursorCross, LinesRunFromMinusSToSAndTheCircleHasRadiusPointThreeSAboutZ) {
    // With s = 6 the lines run from -6 to 6 and the circle's radius is 0.3 * 6 = 1.8, in the
    // cross's own units.
    const double s = 6.0;
    const auto cursor = HevKrMakeRef<HevKrUI3DCursorHandleRep>(s, false);
    // Before any circle, hiding it only redraws.
    cursor->ShowCircle(false);
    // The circle is made by the first call that shows it, so until then its drawable is null.
    EXPECT_EQ(cursor->GetDrawable(3), nullptr);
    // The X direction is at right angles to the normal, as 0.24 - 0.24 + 0 = 0, so it is kept as
    // given. The normal is not quite of unit length, which gp_Dir corrects.
    const gp_Ax3 ax(gp_Pnt(2, -3, 1.5), gp_Dir(0.3, -0.4, 0.866), gp_Dir(0.8, 0.6, 0));
    cursor->SetFrame(KrxMatPlane(Point(ax.Location()), Vector(ax.XDirection()), Vector(ax.YDirection())), false, 0,
                     true);
    cursor->ShowCircle(true);
    // Shown twice on purpose: the second call must not add a second arc, as the count below
    // checks.
    cursor->ShowCircle(true);
    ASSERT_EQ(Items(cursor->GetDrawable(3))->GetCount(), 1);
    // These ends are in the cross's own frame, not in world coordinates, so they can be compared
    // exactly whatever plane was set.
    const Krx3DPoint ends[3][2] = {{{-s, 0, 0}, {s, 0, 0}}, {{0, -s, 0}, {0, s, 0}}, {{0, 0, -s}, {0, 0, s}}};
    for (int i = 0; i < 3; ++i) {
        auto* line = Item<HevKrUI3DFixedLineRHN>(cursor->GetDrawable(i), 0);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->start, ends[i][0]);
        EXPECT_EQ(line->end, ends[i][1]);
    }
    // The lines' last drawn end points, read below, come from this frame.
    DrawFrame();
    // Drawn: the X line runs through the frame's origin along its X axis,
    // symmetric about it.
    auto* xLine = Item<HevKrUI3DFixedLineRHN>(cursor->GetDrawable(0), 0);
    const gp_Pnt a = Pnt(xLine->lastStart), b = Pnt(xLine->lastEnd);
    const gp_Pnt mid((a.XYZ() + b.XYZ()) * 0.5);
    EXPECT_LT(mid.Distance(ax.Location()), 1e-9);
    const gp_Vec along(a, b);
    ASSERT_GT(along.Magnitude(), 0.0);
    // For two unit vectors the length of the cross product is the sine of the angle between them,
    // so near zero means parallel. That alone would also accept a line drawn backwards, which the
    // dot product after it rules out.
    EXPECT_LT(along.Normalized().Crossed(gp_Vec(ax.XDirection())).Magnitude(), 1e-9);
    EXPECT_GT(along.Dot(gp_Vec(ax.XDirection())), 0.0);
    // The lines are pixel scaled, so their drawn length depends on the view and need not be 2 s.
    // The circle is therefore measured against this drawn half length and not against s.
    const double halfLength = 0.5 * along.Magnitude();
    // The circle's samples: in the plane through the origin normal to Z, at
    // 0.3 of the line's half length from the origin, all round (the host
    // keeps radius and angles in single precision).
    auto* circle = Item<HevKrUI3DFixedArcRHN>(cursor->GetDrawable(3), 0);
    ASSERT_NE(circle, nullptr);
    // Computed for the same viewport that the frame was drawn in, so that the circle and the line
    // share one scale.
    const std::vector<Krx3DPoint> samples = circle->Compute(view->ActiveViewport().VP());
    // Guards the loop below, which would pass without checking anything on an empty list.
    ASSERT_GT(samples.size(), 20u);
    // The plane through the frame's origin with the frame's Z as its normal, that is, the one the
    // circle has to lie in.
    const gp_Pln normalPlane(ax);
    for (const Krx3DPoint& p : samples) {
        EXPECT_LT(normalPlane.Distance(Pnt(p)), 1e-9);
        // The tolerance grows with the drawn size, because single precision gives a relative error
        // and not a fixed one.
        EXPECT_NEAR(Pnt(p).Distance(ax.Location()), 0.3 * halfLength, 1e-6 * halfLength);
    }
    // The first and last samples meet, so the arc is a closed circle.
    EXPECT_LT(Pnt(samples.front()).Distance(Pnt(samples.back())), 1e-6 * halfLength);
}

TEST_F(CursorCross, PositionMovesTheOriginAndAFrameWithoutOriginOnlyTurns) {
    const auto cursor = HevKrMakeRef<HevKrUI3DCursorHandleRep>(2.0, false);
    cursor->SetPosition(Krx3DPoint(4, 5, 6));
    const gp_Ax3 ax(gp_Pnt(-9, -9, -9), gp_Dir(1, 0, 0), gp_Dir(0, 1, 0));
    // The last argument says whether the plane's origin counts. With false only the axes are
    // taken, so the origin (-9, -9, -9) must not replace the position (4, 5, 6) set before.
    cursor->SetFrame(KrxMatPlane(Point(ax.Location()), Vector(ax.XDirection()), Vector(ax.YDirection())), false, 0,
                     false);
    auto* impl = dynamic_cast<HevKrUI3DToolContImpl*>(cursor->GetContainer()->GetImpl());
    ASSERT_NE(impl, nullptr);
    const Krx3DAxis& frame = impl->GetDisplay()->GetAxis();
    Krx3DPoint o;
    Krx3DVector x, y, z;
    frame.GetOrigin(o);
    frame.GetAxes(x, y, z);
    EXPECT_EQ(o, Krx3DPoint(4, 5, 6));
    EXPECT_LT((Vec(x) - gp_Vec(ax.XDirection())).Magnitude(), 1e-12);
    // The normal (1, 0, 0) has become the frame's Z, which shows that the frame did turn.
    EXPECT_LT((Vec(z) - gp_Vec(ax.Direction())).Magnitude(), 1e-12);
    // A NaN point or a NaN plane keeps the frame.
    cursor->SetPosition(Krx3DPoint(NAN, 0, 0));
    // Passed with its origin counting, so had the plane been accepted, the origin would now read
    // (1, 1, 1) instead of (4, 5, 6).
    cursor->SetFrame(KrxMatPlane(Krx3DPoint(1, 1, 1), Krx3DVector(NAN, 0, 0), Krx3DVector(0, 1, 0)), false, 0, true);
    impl->GetDisplay()->GetAxis().GetOrigin(o);
    EXPECT_EQ(o, Krx3DPoint(4, 5, 6));
    // The display option shows and hides the whole cross.
    cursor->SetDisplayOption(0);
    // Visibility is read from the container's display, which holds the whole cross, and not from
    // the single lines.
    EXPECT_FALSE(impl->GetDisplay()->IsVisible());
    EXPECT_EQ(cursor->GetDisplayOption(), 0);
    cursor->SetDisplayOption(1);
    EXPECT_TRUE(impl->GetDisplay()->IsVisible());
    EXPECT_EQ(cursor->GetDisplayOption(), 1);
}

TEST_F(WorkPlaneTool, ADisconnectedToolAndItsCloneLeaveNoHandleBehind) {
    // Taken before the tool is made, so handles that were already alive do not matter: the count
    // must rise above this while the clone exists and come back to exactly this at the end.
    const int before = HevKrUI3DHandle::GetLiveCount();
    SetPlane(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)));
    Attach();
    int withClone = 0, atEnd = 0;
    CloneAndLetGo(tool, root, withClone, atEnd);
    EXPECT_GT(withClone, before);
    EXPECT_EQ(atEnd, before);
}
