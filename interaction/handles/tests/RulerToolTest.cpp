// The 3D ruler on the host's drawables: the measurement's labels and lines
// against the geometry worked out here (closed forms, and a brute-force
// search for the foot of the point on each axis), the view's axes in view
// mode, drags of its two handles by scripted mouse items in a top view, and
// its context menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DPositionHandle.h"
#include "interaction/handles/HevKrUI3DRulerHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DRulerTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "model/features/HevKrParValueAccess.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

// Each UTF-16 unit is cut down to one char, so the result is right only for text below 0x80. The
// labels read here hold digits, a sign, a point, spaces and "mm", which all fit.
std::string RulerNarrow(const HevKrWString& text) {
    std::string s;
    for (char16_t c : text.ToStdWString()) {
        s.push_back(static_cast<char>(c));
    }
    return s;
}

double RulerGap(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length(); }

// Hears what the tool publishes.
class RulerListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(RulerListener, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* tool) {
        // The sender is a parameter because the context frame and the tool publish different
        // events: one listener can be tied to the frame for mode changes and another to the tool
        // for position and hide commands.
        Subscribe(tool, HevKrUI3DRulerPositionEvent(), &RulerListener::OnPosition, 0);
        Subscribe(tool, HevKrUI3DRulerHideEvent(), &RulerListener::OnHide, 0);
        Subscribe(tool, HevKrUI3DRulerCoorModeEvent(), &RulerListener::OnMode, 0);
    }
    void OnPosition(HevKrUI3DRulerPositionEvent&, HevKrEventSender&, int) { ++positions; }
    void OnHide(HevKrUI3DRulerHideEvent&, HevKrEventSender&, int) { ++hides; }
    void OnMode(HevKrUI3DRulerCoorModeEvent& e, HevKrEventSender&, int) { modes.push_back(e.mode); }
    int positions = 0;
    int hides = 0;
    std::vector<int> modes;
};

// A dialog that ends the ruler when it is hidden from the menu.
class RulerDialog : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(RulerDialog, HevKrEventSubscriber)
    void OnHide(HevKrUI3DRulerHideEvent&, HevKrEventSender&, int) {
        if (held) {
            held->Disconnect();
            held.Reset();
        }
        ++hides;
    }
    // An owning reference: it keeps the tool alive after the fixture has dropped its own and the
    // root has removed the child.
    HevKrRefPtr<HevKrUI3DRulerTool> held;
    int hides = 0;
};

class RulerTool : public ::testing::Test {
protected:
    // The parameter carries the same name that MakeTool later gives the tool, which is how the two
    // are tied together. The tool itself is not made here, so a test can still change global
    // options that are read at construction.
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"RulerDlg"));
        origin = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"RulerToolParameter"), HevKrParKindPoint);
        origin->SetDoubles({0.0, 0.0, 0.0});
        group->AddParameter(origin);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("RulerDlg"));
        root->SetParameter(group.Get());
    }
    // Goes from the inside out: the tool is disconnected first, then the list that holds it, and
    // the handle support stops last. The tool may be null here, since some tests drop it
    // themselves.
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
            tool.Reset();
        }
        root->Disconnect();
        StopTestHandles();
    }
    // May be called again within a test once the previous tool has been disconnected and reset.
    // The new tool starts in view mode with two rulers; tests that need three call SetCoorMode(1)
    // afterwards.
    void MakeTool() {
        tool = HevKrMakeRef<HevKrUI3DRulerTool>(root.Get(), HevKrString("RulerTool"),
                                                HevKrWString(u"RulerToolParameter"));
        root->AddChild(tool.Get());
        tool->Show(true);
    }
    // Looks the container up afresh on each call. Tests compare its count before and after a
    // change, so they should not hold on to drawables across a mode switch, which rebuilds them.
    HevKrUI3DContRepRHN* Items() const {
        auto* impl = dynamic_cast<HevKrUI3DHandleRepImpl*>(tool->GetRulerRep()->GetImpl());
        return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
    }
    // The cast gives null when the slot holds another kind of drawable, so a wrong order in the
    // container shows up as a missing label and not as a misread one.
    const HevKrUI3DFixedPointTxtLineRHN* Label(int i) const {
        return dynamic_cast<const HevKrUI3DFixedPointTxtLineRHN*>(Items()->GetAt(i));
    }
    const HevKrUI3DFixedLineRHN* Line(int i) const {
        return dynamic_cast<const HevKrUI3DFixedLineRHN*>(Items()->GetAt(i));
    }
    const HevKrUI3DFixedRulerRHN* Ruler(int i) const {
        return dynamic_cast<const HevKrUI3DFixedRulerRHN*>(Items()->GetAt(i));
    }
    // Label 0 is the distance, 1 to 3 the coordinates.
    std::string LabelText(int which) const {
        const int count = tool->GetRulerRep()->GetRulerCount();
        const auto* label = Label(count + 4 + which);
        return label != nullptr ? RulerNarrow(label->text) : std::string("<none>");
    }
    // A missing label gives a NaN point. Its distance to anything is NaN, and NaN is not less than
    // a tolerance, so the comparison fails instead of passing by chance.
    Krx3DPoint LabelAt(int which) const {
        const int count = tool->GetRulerRep()->GetRulerCount();
        const auto* label = Label(count + 4 + which);
        return label != nullptr ? label->position : Krx3DPoint(NAN, NAN, NAN);
    }
    double LabelValue(int which) const { return std::strtod(LabelText(which).c_str(), nullptr); }

    void Pixel(const Krx3DPoint& p, int& x, int& y) const {
        host_test::PixelOf(*view, p, x, y);
    }
    static std::string Item(const char* action, int x, int y) {
        return host_test::LeftMouseItem(action, x, y);
    }
    bool Run(const std::string& macro) { return zh::RunMacro(macro, "ruler"); }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> origin;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DRulerTool> tool;
};

}  // namespace

TEST_F(RulerTool, ModelModeLabelsTheDistanceAndTheCoordinatesWithTheirSigns) {
    MakeTool();
    tool->SetCoorMode(1);
    ASSERT_NE(Items(), nullptr);
    ASSERT_EQ(tool->GetRulerRep()->GetRulerCount(), 3);
    // The second argument is the step of the measurement: 2 shows or refreshes it, 3 ends it and
    // removes its drawables.
    tool->UpdateMeasure(Krx3DPoint(3, 4, 0), 2);
    // Three rulers, plus four lines and four labels for the measurement.
    ASSERT_EQ(Items()->GetCount(), 3 + 8);
    const std::vector<std::string> texts = {LabelText(0), LabelText(1), LabelText(2), LabelText(3)};
    // A 3-4-5 triangle, so the distance is exactly 5. Numbers are padded to five characters:
    // "5.00" gets one leading space, while "12.50" below fills the width and gets none.
    EXPECT_EQ(texts, (std::vector<std::string>{" 5.00mm", " 3.00mm", " 4.00mm", " 0.00mm"}));
    // The distance label sits halfway between origin and point, and each coordinate label at the
    // foot of the point on its axis. The third foot is the origin itself because z is 0.
    EXPECT_LT(RulerGap(LabelAt(0), Krx3DPoint(1.5, 2, 0)), 1e-12);
    EXPECT_LT(RulerGap(LabelAt(1), Krx3DPoint(3, 0, 0)), 1e-12);
    EXPECT_LT(RulerGap(LabelAt(2), Krx3DPoint(0, 4, 0)), 1e-12);
    EXPECT_LT(RulerGap(LabelAt(3), Krx3DPoint(0, 0, 0)), 1e-12);
    // The lines run from the origin to the three feet and to the point.
    const Krx3DPoint ends[4] = {Krx3DPoint(3, 0, 0), Krx3DPoint(0, 4, 0), Krx3DPoint(0, 0, 0), Krx3DPoint(3, 4, 0)};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(Line(3 + i), nullptr) << i;
        EXPECT_LT(RulerGap(Line(3 + i)->start, Krx3DPoint(0, 0, 0)), 1e-12);
        EXPECT_LT(RulerGap(Line(3 + i)->end, ends[i]), 1e-12) << i;
    }
    // Signs, the origin itself, numbers wider than five characters and
    // near-zero coordinates.
    struct Case {
        Krx3DPoint point;
        std::vector<std::string> texts;
    };
    // Distances worked out by hand: sqrt(2) * 1e9 is 1414213562.37, and for the last row
    // sqrt(0.0049² + 0.006²) is about 0.0077, which rounds to 0.01 although one of its coordinates
    // prints as 0.00.
    const Case cases[] = {
        {Krx3DPoint(-12.5, 0, 0), {"12.50mm", "-12.50mm", " 0.00mm", " 0.00mm"}},
        {Krx3DPoint(0, 0, 0), {" 0.00mm", " 0.00mm", " 0.00mm", " 0.00mm"}},
        {Krx3DPoint(1e9, 0, -1e9), {"1414213562.37mm", "1000000000.00mm", " 0.00mm", "-1000000000.00mm"}},
        // What rounds to nothing has no sign; what rounds to a hundredth keeps it.
        {Krx3DPoint(-1e-12, -0.0049, -0.006), {" 0.01mm", " 0.00mm", " 0.00mm", "-0.01mm"}},
    };
    // No step 3 comes between the cases: each update replaces the eight drawables of the one
    // before, so the count must stay at 11 and not grow.
    for (const Case& c : cases) {
        tool->UpdateMeasure(c.point, 2);
        EXPECT_EQ(Items()->GetCount(), 3 + 8);
        EXPECT_EQ((std::vector<std::string>{LabelText(0), LabelText(1), LabelText(2), LabelText(3)}), c.texts);
    }
    // Lines and labels are white whatever the ruler's colour; a NaN point
    // reaches no label.
    tool->UpdateMeasure(Krx3DPoint(NAN, 1, 1), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(LabelText(i), " 0.00mm");
    }
    // Each channel is at most 255, so the sum reaches 765 only when all three are full.
    const ON_Color white = Label(3 + 4)->DrawColor();
    EXPECT_EQ(white.Red() + white.Green() + white.Blue(), 3 * 255);
}

TEST_F(RulerTool, RandomOriginsAxesAndPointsAgreeWithABruteForceFoot) {
    MakeTool();
    tool->SetCoorMode(1);
    // A fixed seed gives the same engine sequence on each run, so a failing round can be repeated.
    // The reals drawn from it may still differ between standard libraries.
    std::mt19937 random(20261229);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    for (int round = 0; round < 20; ++round) {
        const Krx3DPoint o(coordinate(random), coordinate(random), coordinate(random));
        const Krx3DPoint p(coordinate(random), coordinate(random), coordinate(random));
        // A rotated frame: Z then X rotations of the world axes.
        const double a = angle(random), b = angle(random);
        // a1 and a2 are unit vectors at right angles: the products in a1·a2 cancel, and the
        // squares in a2 add up to cos²b + sin²b = 1. The cross product then completes a
        // right-handed frame, so a parameter along an axis is a length.
        const Krx3DVector a1(std::cos(a), std::sin(a), 0.0);
        const Krx3DVector a2(-std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b));
        const Krx3DVector a3 = a1.Cross(a2);
        // Origin and axes must both be in place before the update, since the feet are computed
        // from them.
        tool->SetPosition(o);
        tool->GetRulerRep()->SetAxes(a1, a2, a3);
        tool->UpdateMeasure(p, 2);
        // Distance: the coordinates' differences squared.
        const double dx = p.GetX() - o.GetX(), dy = p.GetY() - o.GetY(), dz = p.GetZ() - o.GetZ();
        // Labels carry two decimals, so rounding alone can be off by 0.005; the extra 0.0001
        // leaves room for floating-point error.
        EXPECT_NEAR(LabelValue(0), std::sqrt(dx * dx + dy * dy + dz * dz), 0.0051);
        EXPECT_LT(RulerGap(LabelAt(0), Krx3DPoint((o.GetX() + p.GetX()) / 2, (o.GetY() + p.GetY()) / 2,
                                                  (o.GetZ() + p.GetZ()) / 2)),
                  1e-9);
        const Krx3DVector axes[3] = {a1, a2, a3};
        for (int i = 0; i < 3; ++i) {
            // The foot of P on the axis line: the parameter nearest to P by
            // a coarse scan, then narrowed by ternary search.
            auto distance = [&](double t) { return RulerGap(o + axes[i] * t, p); };
            // Coordinates lie within ±50, so origin and point are at most 100 * sqrt(3), about
            // 173.2, apart. The foot can't be further along the axis than that, and a scan over
            // ±200 is sure to contain it.
            double best = -200.0;
            for (double t = -200.0; t <= 200.0; t += 0.5) {
                if (distance(t) < distance(best)) {
                    best = t;
                }
            }
            // The distance to a point on a line has a single minimum, so the foot lies less than
            // one scan step from the best sample, and this bracket holds it.
            double lo = best - 0.5, hi = best + 0.5;
            for (int k = 0; k < 200; ++k) {
                // When m1 is nearer the foot can't lie beyond m2, so hi moves down to m2;
                // otherwise lo moves up to m1. Each pass keeps two thirds of the bracket, and 200
                // passes shrink it to the limit of a double.
                const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
                (distance(m1) < distance(m2) ? hi : lo) = (distance(m1) < distance(m2) ? m2 : m1);
            }
            const double foot = (lo + hi) / 2.0;
            EXPECT_NEAR(LabelValue(1 + i), foot, 0.0051) << round << " axis " << i;
            // Near its minimum the distance hardly changes, so comparing distances places the foot
            // only to about 1e-6 at these sizes. This tolerance is therefore wider than the 1e-9
            // used for the midpoint.
            EXPECT_LT(RulerGap(LabelAt(1 + i), o + axes[i] * foot), 1e-5) << round << " axis " << i;
        }
    }
}

TEST_F(RulerTool, ViewModeMeasuresAlongTheViewAxesOfTheMeasurementsStart) {
    MakeTool();
    ASSERT_TRUE(tool->GetRulerRep()->IsViewMode());
    ASSERT_EQ(tool->GetRulerRep()->GetRulerCount(), 2);
    EXPECT_TRUE(Ruler(0)->screenMode && Ruler(0)->selector == 1);
    EXPECT_TRUE(Ruler(1)->screenMode && Ruler(1)->selector == 0);
    // Works on a copy of the viewport and hands it back with SetVP; changes to the copy alone
    // would not reach the view. The direction is made a unit vector first, so the camera stands 40
    // units from the world origin and looks at it.
    auto look = [&](const ON_3dVector& direction, const ON_3dVector& up) {
        ON_Viewport vp = view->ActiveViewport().VP();
        ON_3dVector d = direction;
        d.Unitize();
        ASSERT_TRUE(vp.SetCameraLocation(ON_3dPoint(0, 0, 0) - d * 40.0));
        ASSERT_TRUE(vp.SetCameraDirection(d));
        ASSERT_TRUE(vp.SetCameraUp(up));
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    };
    // Reads the camera axes at the moment of the call and copies them, so the arrays filled here
    // keep their values when the view is turned later.
    auto cameraAxes = [&](Krx3DVector axes[3]) {
        const ON_Viewport& vp = view->ActiveViewport().VP();
        const ON_3dVector x = vp.CameraX(), y = vp.CameraY(), z = vp.CameraZ();
        axes[0] = Krx3DVector(x.x, x.y, x.z);
        axes[1] = Krx3DVector(y.x, y.y, y.z);
        axes[2] = Krx3DVector(z.x, z.y, z.z);
    };
    look(ON_3dVector(1, 2, -3), ON_3dVector(0, 0, 1));
    Krx3DVector first[3];
    cameraAxes(first);
    const Krx3DPoint p(7, -3, 2);
    // There is no separate start step: the first update of a measurement takes the view's axes and
    // keeps them for the updates that follow.
    tool->UpdateMeasure(p, 2);
    for (int i = 0; i < 3; ++i) {
        // The ruler's origin is still the world origin, so a label's value is the dot product of
        // the point with a unit camera axis, sign included.
        EXPECT_NEAR(LabelValue(1 + i), (p - Krx3DPoint()).Dot(first[i]), 0.0051) << i;
    }
    // The view turns during the measurement: the axes stay.
    look(ON_3dVector(-1, 0, -1), ON_3dVector(0, 0, 1));
    const Krx3DPoint q(1, 5, -4);
    tool->UpdateMeasure(q, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(LabelValue(1 + i), (q - Krx3DPoint()).Dot(first[i]), 0.0051) << i;
    }
    // A new measurement takes the turned view's axes.
    tool->UpdateMeasure(q, 3);
    EXPECT_EQ(Items()->GetCount(), 2);
    Krx3DVector second[3];
    cameraAxes(second);
    tool->UpdateMeasure(q, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(LabelValue(1 + i), (q - Krx3DPoint()).Dot(second[i]), 0.0051) << i;
    }
}

TEST_F(RulerTool, ADragOfTheMeasuringHandleShowsTheMeasureUntilItsRelease) {
    MakeTool();
    tool->SetCoorMode(1);
    tool->SetPosition(Krx3DPoint(5, 5, 0));
    HevKrUI3DRulerHandle* handle = tool->GetRulerHandle();
    auto* host = dynamic_cast<TestHandleHost*>(handle->GetHost());
    ASSERT_NE(host, nullptr);
    // Addresses are kept and not just a count, so rulers that were rebuilt during the drag would
    // be noticed at the end.
    std::vector<const HevKrUI3DBaseObjectRHN*> rulers;
    for (int i = 0; i < 3; ++i) {
        rulers.push_back(Items()->GetAt(i));
    }
    int x, y;
    Pixel(Krx3DPoint(0, 0, 0), x, y);
    // The move comes before the press because the handle has to be hovered for the press to start
    // a drag on it.
    ASSERT_TRUE(Run(Item("move", x, y) + Item("down", x, y)));
    ASSERT_TRUE(host->IsHovered());
    EXPECT_EQ(Items()->GetCount(), 3);  // the start shows nothing yet
    // Screen y grows downwards, so subtracting moves the pointer towards positive world y in the
    // top view.
    for (int up : {20, 45}) {
        ASSERT_TRUE(Run(Item("move", x + up, y - up)));
        ASSERT_EQ(Items()->GetCount(), 3 + 8);
        // The measured point is where the handle is.
        Krx3DAxis frame;
        handle->GetAxis(frame);
        Krx3DPoint p;
        frame.GetOrigin(p);
        EXPECT_GT(p.GetX(), 0.0);
        const double dx = p.GetX() - 5.0, dy = p.GetY() - 5.0, dz = p.GetZ();
        // Expected values come from the handle's own frame, not from the pixel, whose rounding to
        // whole numbers would cost more than the tolerance. They are taken relative to the origin
        // set at (5, 5, 0).
        EXPECT_NEAR(LabelValue(0), std::sqrt(dx * dx + dy * dy + dz * dz), 0.0051);
        EXPECT_NEAR(LabelValue(1), dx, 0.0051);
        EXPECT_NEAR(LabelValue(2), dy, 0.0051);
        EXPECT_LT(RulerGap(Line(3 + 3)->end, p), 1e-9);
    }
    ASSERT_TRUE(Run(Item("up", x + 45, y - 45)));
    // Exactly the eight are gone; the rulers are the same drawables.
    ASSERT_EQ(Items()->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Items()->GetAt(i), rulers[static_cast<size_t>(i)]) << i;
    }
    // Neither the measuring handle nor the tool's own placement wrote the
    // ruler's origin.
    EXPECT_EQ(origin->GetDoubles(), (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST_F(RulerTool, DraggingThePositionHandleWritesEachOriginAndMovesTheRuler) {
    MakeTool();
    tool->SetCoorMode(1);
    HevKrUI3DPositionHandle* position = tool->GetPositionHandle();
    ASSERT_NE(dynamic_cast<TestHandleHost*>(position->GetHost()), nullptr);
    // The measuring handle waits away from the origin.
    auto* measuring = dynamic_cast<TestHandleHost*>(tool->GetRulerHandle()->GetHost());
    ASSERT_NE(measuring, nullptr);
    // Both handles start at the origin. With the measuring one at (-20, -20, 0), a press at the
    // origin's pixel reaches the position handle.
    measuring->SetAxis(Krx3DAxis(Krx3DPoint(-20, -20, 0)));
    int x, y;
    Pixel(Krx3DPoint(0, 0, 0), x, y);
    ASSERT_TRUE(Run(Item("move", x, y) + Item("down", x, y)));
    for (int step : {15, 40, 70}) {
        // Twice as far in y as in x, so the two coordinates differ and a swap of them in the
        // written value would fail the comparison.
        ASSERT_TRUE(Run(Item("move", x + step, y - 2 * step)));
        Krx3DAxis frame;
        position->GetAxis(frame);
        Krx3DPoint o;
        frame.GetOrigin(o);
        EXPECT_GT(o.GetX(), 0.0);
        const std::vector<double> written = origin->GetDoubles();
        ASSERT_EQ(written.size(), 3u);
        EXPECT_LT(RulerGap(Krx3DPoint(written[0], written[1], written[2]), o), 1e-9) << step;
        EXPECT_LT(RulerGap(tool->GetRulerRep()->GetOrigin(), o), 1e-9) << step;
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT(RulerGap(Ruler(i)->origin, o), 1e-9) << step;
        }
    }
    ASSERT_TRUE(Run(Item("up", x + 70, y - 140)));
    EXPECT_FALSE(tool->GetRulerRep()->IsMeasuring());
}

TEST_F(RulerTool, TheContextMenusModelChoicePublishesOnceAndOtherModesAreOnlyStored) {
    MakeTool();
    RulerListener listener;
    // Mode changes are heard on the context frame, while the position and hide commands are
    // counted on the tool.
    listener.Listen(tool->GetContextFrame());
    RulerListener toolListener;
    toolListener.Listen(tool.Get());
    HevKrUIRulerToolContext* frame = tool->GetContextFrame();
    ASSERT_NE(frame, nullptr);
    HevKrRefPtr<HevKrUIContextMenu> menu;
    tool->GetContextMenu(menu, HevKrString());
    EXPECT_EQ(std::string(menu->GetName().GetData()), "RulerToolContextMenu");
    int modeId = -1, selectId = -1, hideId = -1;
    std::vector<std::string> names;
    // A group of choices takes consecutive ids from firstId, so a choice's id is firstId plus its
    // index: modeId for the first and modeId + 1 for "Model". Separators are left out of the
    // names.
    for (const auto& e : frame->GetEntries()) {
        if (!e->separator) {
            names.push_back(std::string(e->name.GetData()));
        }
        if (std::string(e->name.GetData()) == "CoorMode") {
            modeId = e->firstId;
        } else if (std::string(e->name.GetData()) == "SelectPosition") {
            selectId = e->firstId;
        } else if (std::string(e->name.GetData()) == "Hide") {
            hideId = e->firstId;
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"SelectPosition", "CoorMode", "Hide"}));
    HevKrUIContextMenuImpl* model = menu->GetImplementation();
    // "Model" is the group's second choice.
    EXPECT_TRUE(model->ChooseItem(modeId + 1));
    EXPECT_EQ(listener.modes, std::vector<int>{1});
    EXPECT_EQ(tool->GetCoorMode(), 1);
    EXPECT_EQ(tool->GetMoveMode(), 1);
    EXPECT_FALSE(tool->GetRulerRep()->IsViewMode());
    EXPECT_EQ(Items()->GetCount(), 3);
    // Choosing the mode that is already set publishes nothing, so the list of modes keeps its
    // single entry.
    model->ChooseItem(modeId + 1);
    EXPECT_EQ(listener.modes, std::vector<int>{1});
    EXPECT_TRUE(model->ChooseItem(modeId));
    EXPECT_EQ(listener.modes, (std::vector<int>{1, 0}));
    EXPECT_EQ(tool->GetMoveMode(), 0);
    EXPECT_EQ(Items()->GetCount(), 2);
    // The commands reach the dialog through the tool's own events.
    EXPECT_TRUE(model->ChooseItem(selectId));
    EXPECT_TRUE(model->ChooseItem(hideId));
    EXPECT_EQ(toolListener.positions, 1);
    EXPECT_EQ(toolListener.hides, 1);
    // A mode the menu does not offer: stored, nothing else.
    HevKrRefPtr<HevKrParBase> mode;
    frame->FindParameter(HevKrWString(u"CoorMode"), mode, -1);
    auto* value = dynamic_cast<HevKrParUIValue*>(mode.Get());
    ASSERT_NE(value, nullptr);
    // Sets the value past the menu and then reports the change to the frame directly. The mode
    // before was 0, so move mode, view mode and the two rulers must all still be those of mode 0.
    value->SetInt(7);
    frame->UpdateDepFromUI(value, 0, 0, false, -1);
    EXPECT_EQ(tool->GetCoorMode(), 7);
    EXPECT_EQ(tool->GetMoveMode(), 0);
    EXPECT_TRUE(tool->GetRulerRep()->IsViewMode());
    EXPECT_EQ(Items()->GetCount(), 2);
}

TEST_F(RulerTool, TheRulerColourComesFromItsOptionAndIsWhiteWithoutIt) {
    // A reference to the global holder itself, so resetting it further down empties the global.
    // The second reference keeps the options object alive meanwhile, so it can be put back.
    HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    const HevKrRefPtr<HevKrGlobalOptions> kept = options;
    HevKrRefPtr<HevKrParUIValue> option = options->GetOption(HevKrWString(u"UI3DRulerColor"));
    ASSERT_TRUE(option);
    const std::vector<std::int32_t> before = option->GetInts();
    option->SetInts({10, 20, 30});
    MakeTool();
    int r = 0, g = 0, b = 0;
    tool->GetRulerColor(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{10, 20, 30}));
    const ON_Color drawn = Ruler(0)->DrawColor();
    EXPECT_EQ((std::vector<int>{drawn.Red(), drawn.Green(), drawn.Blue()}), (std::vector<int>{10, 20, 30}));
    // The tool colour is stored; the drawing keeps the colour it was built with.
    tool->SetHandleColor(1, 2, 3);
    tool->GetRulerColor(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Ruler(0)->DrawColor().Red(), 10);
    // The option belongs to the shared options, so its old value goes back before the holder is
    // emptied; otherwise later tests would start with 10, 20, 30.
    option->SetInts(before);
    tool->Disconnect();
    tool.Reset();
    // Without the option (no options at all) the ruler is white.
    options.Reset();
    MakeTool();
    // The options can return at once, because the tool took its colour while it was being made.
    options = kept;
    tool->GetRulerColor(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
    const ON_Color white = Ruler(1)->DrawColor();
    EXPECT_EQ((std::vector<int>{white.Red(), white.Green(), white.Blue()}), (std::vector<int>{255, 255, 255}));
}

TEST_F(RulerTool, ModeSwitchesRebuildTheDrawingAndHideARunningMeasurement) {
    MakeTool();
    tool->SetPosition(Krx3DPoint(1, 2, 3));
    // The point is (3, 4, 0) away from the origin at (1, 2, 3), which gives the distance of 5.00
    // read further down.
    tool->UpdateMeasure(Krx3DPoint(4, 6, 3), 2);
    ASSERT_EQ(Items()->GetCount(), 2 + 8);
    tool->SetCoorMode(1);
    // Only the three rulers at the origin along the axes.
    ASSERT_EQ(Items()->GetCount(), 3);
    const Krx3DVector axes[3] = {Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(Ruler(i), nullptr);
        EXPECT_FALSE(Ruler(i)->screenMode);
        EXPECT_LT(RulerGap(Ruler(i)->origin, Krx3DPoint(1, 2, 3)), 1e-12);
        EXPECT_LT((Ruler(i)->direction - axes[i]).Length(), 1e-12);
    }
    // An update of the measurement finds no drawables to replace: it stays
    // hidden until the next start; ending it leaves the rulers alone.
    tool->UpdateMeasure(Krx3DPoint(4, 6, 3), 2);
    EXPECT_EQ(Items()->GetCount(), 3);
    tool->UpdateMeasure(Krx3DPoint(4, 6, 3), 3);
    EXPECT_EQ(Items()->GetCount(), 3);
    tool->UpdateMeasure(Krx3DPoint(4, 6, 3), 2);
    EXPECT_EQ(Items()->GetCount(), 3 + 8);
    EXPECT_EQ(LabelText(0), " 5.00mm");
    // Hiding the snap markers ends the measurement.
    tool->HideSnapMarkers();
    EXPECT_EQ(Items()->GetCount(), 3);
    // MoveRulerTo moves the drawing only.
    tool->MoveRulerTo(Krx3DPoint(-1, -1, -1));
    Krx3DPoint handlePoint;
    tool->GetPosition(handlePoint);
    EXPECT_EQ(handlePoint, Krx3DPoint(1, 2, 3));
    EXPECT_EQ(Ruler(2)->origin, Krx3DPoint(-1, -1, -1));
}

TEST_F(RulerTool, AStoredPositionMovesOnlyTheDrawingAndDegenerateFramesWriteNothing) {
    MakeTool();
    tool->SetCoorMode(1);
    // A value typed into the dialog: the position handle stores it and the
    // drawing follows.
    origin->SetDoubles({3.0, -2.0, 1.0});
    // Setting the value alone does not reach the tool; routing the parameter from the root does.
    root->RouteParModify(origin.Get());
    EXPECT_EQ(tool->GetRulerRep()->GetOrigin(), Krx3DPoint(3, -2, 1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Ruler(i)->origin, Krx3DPoint(3, -2, 1)) << i;
    }
    // A step of the position handle on a frame without a finite origin
    // leaves the value and the drawing as they were.
    Krx3DAxis broken(Krx3DPoint(NAN, 0, 0));
    int state = 2;
    // The step counts as handled even though nothing is written, so a true result does not mean
    // that the origin moved.
    EXPECT_TRUE(tool->HandleDrag(tool->GetPositionHandle(), broken, state, 0));
    EXPECT_EQ(origin->GetDoubles(), (std::vector<double>{3.0, -2.0, 1.0}));
    EXPECT_EQ(tool->GetRulerRep()->GetOrigin(), Krx3DPoint(3, -2, 1));
    tool->SetPosition(Krx3DPoint(INFINITY, 0, 0));
    tool->MoveRulerTo(Krx3DPoint(0, NAN, 0));
    EXPECT_EQ(tool->GetRulerRep()->GetOrigin(), Krx3DPoint(3, -2, 1));
}

TEST_F(RulerTool, ADialogThatDropsTheToolOnItsHideEventLeavesNothingBehind) {
    MakeTool();
    RulerDialog dialog;
    dialog.held = tool;
    dialog.Subscribe(tool.Get(), HevKrUI3DRulerHideEvent(), &RulerDialog::OnHide, 0);
    HevKrRefPtr<HevKrUIContextMenu> menu;
    tool->GetContextMenu(menu, HevKrString());
    int hideId = -1;
    for (const auto& e : tool->GetContextFrame()->GetEntries()) {
        if (!e->separator && std::string(e->name.GetData()) == "Hide") {
            hideId = e->firstId;
        }
    }
    HevKrUIContextMenuImpl* model = menu->GetImplementation();
    // Drops the root's and the fixture's references, so the dialog's is the one left to release
    // when the hide event arrives. The menu is still held here, which keeps the model pointer
    // usable for both choices.
    root->RemoveChild(tool.Get());
    tool.Reset();
    EXPECT_TRUE(model->ChooseItem(hideId));
    EXPECT_EQ(dialog.hides, 1);
    EXPECT_FALSE(dialog.held);
    // A second choice after the tool went publishes nothing more.
    model->ChooseItem(hideId);
    EXPECT_EQ(dialog.hides, 1);
}

TEST_F(RulerTool, TheMeasuringHandleFollowsTheHoverAndItsParameterShowsAndEnablesTheTool) {
    MakeTool();
    HevKrUI3DRulerHandle* handle = tool->GetRulerHandle();
    Krx3DAxis frame;
    handle->GetAxis(frame);
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    // The world axes in reverse order. x cross y gives (-1, 0, 0), the opposite of z, so code
    // using this frame must not assume that it is right-handed.
    EXPECT_EQ(x, Krx3DVector(0, 0, 1));
    EXPECT_EQ(y, Krx3DVector(0, 1, 0));
    EXPECT_EQ(z, Krx3DVector(1, 0, 0));
    // A hover moves the frame's origin to the hover point, without a drag;
    // the end of the hover leaves it there.
    handle->Preactivate(Krx3DPoint(2, 3, 4), true, false, true);
    // The second argument ends the hover, and the point passed with it is ignored: the origin
    // stays at (2, 3, 4) and does not go to (9, 9, 9).
    handle->Preactivate(Krx3DPoint(9, 9, 9), false, false, true);
    handle->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_EQ(o, Krx3DPoint(2, 3, 4));
    frame.GetAxes(x, y, z);
    EXPECT_EQ(x, Krx3DVector(0, 0, 1));
    // A drag never moves it to a given frame.
    EXPECT_FALSE(handle->DragTo(Krx3DAxis(Krx3DPoint(7, 7, 7))));
    // The parameter's enabled flag highlights both handles, its visible
    // flag shows the whole tool.
    origin->SetEnabled(false);
    root->RouteEnable(origin.Get());
    EXPECT_FALSE(tool->IsHighlighted());
    EXPECT_FALSE(handle->GetEnabledState());
    EXPECT_FALSE(tool->GetPositionHandle()->GetEnabledState());
    origin->SetEnabled(true);
    root->RouteEnable(origin.Get());
    EXPECT_TRUE(tool->IsHighlighted());
    EXPECT_TRUE(handle->GetEnabledState());
    origin->SetVisible(false);
    root->RouteVisibility(origin.Get());
    EXPECT_FALSE(tool->IsVisible());
    EXPECT_FALSE(handle->IsHandleVisible());
    EXPECT_FALSE(tool->GetPositionHandle()->IsHandleVisible());
    origin->SetVisible(true);
    root->RouteVisibility(origin.Get());
    EXPECT_TRUE(tool->IsVisible());
    EXPECT_TRUE(handle->IsHandleVisible());
    // Hidden from the dialog's side only: the ruler-shown flag.
    tool->SetRulerShown(false);
    EXPECT_TRUE(tool->IsVisible());
    EXPECT_FALSE(handle->IsHandleVisible());
    tool->SetRulerShown(true);
    EXPECT_TRUE(handle->IsHandleVisible());
}

TEST_F(RulerTool, AClonesMenuHasTheRulersFrameOnce) {
    MakeTool();
    HevKrRefPtr<HevKrUIBase> copy;
    tool->Clone(copy);
    auto* clone = dynamic_cast<HevKrUI3DRulerTool*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetParent(), root.Get());
    EXPECT_EQ(std::string(clone->GetName().GetData()), "RulerTool");
    EXPECT_EQ(clone->GetParameterName(), HevKrWString(u"RulerToolParameter"));
    HevKrRefPtr<HevKrUIContextMenu> menu;
    clone->GetContextMenu(menu, HevKrString());
    // One frame, and it is the clone's own. A frame carried over from the source as well would
    // make the count 2 and send the clone's menu commands to the wrong tool.
    ASSERT_EQ(menu->GetFrameCount(), 1);
    EXPECT_EQ(menu->GetFrame(0), clone->GetContextFrame());
    EXPECT_NE(clone->GetRulerHandle(), tool->GetRulerHandle());
    // TearDown disconnects just the fixture's tool, so the clone has to be disconnected here.
    clone->Disconnect();
}
