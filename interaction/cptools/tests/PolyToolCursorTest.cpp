// The 3D cursor of the control-polygon point handle in the top view, through
// the host's own services and the scripted mouse: hovering a control point
// shows the cursor there in its enabled look, and a drag on the cursor's X
// arrow moves that point along world X only. The move mode decides whether
// the cursor offers its move arrows or the one direction a move follows, a
// held Shift shows and holds it; the net's point handle does the same with
// the net's directions and shows no direction while it is dragged.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DCursorHandle.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

std::string MoveItem(int x, int y, const char* button = "left", const char* mods = "") {
    return std::string("mouse move ") + button + " " + std::to_string(x) + " " + std::to_string(y) + mods + "\n";
}

class PolyToolCursor : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        ON_SimpleArray<CRhinoView*> views;
        RhinoApp().ActiveDoc()->GetViewList(views);
        for (int i = 0; i < views.Count(); ++i) {
            const ON_Viewport& vp = views[i]->ActiveViewport().VP();
            if (vp.IsParallelProjection() && vp.CameraDirection().z < -0.99) {
                view = views[i];
            }
        }
        ASSERT_NE(view, nullptr);
        RhinoApp().ActiveDoc()->SetActiveView(view);
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        zh::ClearInputLog();

        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        tool = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), false, true);
        root->AddChild(tool.Get());
        // A bent polygon of six points, well apart on the screen.
        polygon = {Krx3DPoint(-20, -8, 2), Krx3DPoint(-12, 6, 4), Krx3DPoint(-3, -5, 1),
                   Krx3DPoint(5, 7, 3),    Krx3DPoint(13, -6, 5), Krx3DPoint(21, 4, 2)};
        tool->SetPoints(polygon);
        tool->SetMoveMode(1);
        tool->Show(true);
    }
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
        }
        if (root) {
            root->Disconnect();
        }
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        zh::ResetInputState();
    }
    HevKrUI3DPolyPosHandle* Poly() const { return tool->GetPolyHandle(); }
    static HevKrUI3DHandleImpl* ImplOf(HevKrUI3DHandleHost* host) {
        auto* h = dynamic_cast<HevKrUI3DHandleHostImpl*>(host);
        return h != nullptr ? h->GetImpl() : nullptr;
    }
    Krx3DPoint Held(int index) const { return Poly()->GetPolygonPoint(index); }
    // Whether moving the mouse rightwards from (x, y) ever hovers the
    // cursor's X arrow.
    bool XArrowUnderTheMouse(HevKrUI3DCursorHandle* cursor, int x, int y) {
        HevKrUI3DHandleImpl* arrow = ImplOf(cursor->GetSubHandle(HevKrUI3DCursorHandle::kRight));
        if (arrow == nullptr) return false;
        for (int dx = 4; dx <= 120; ++dx) {
            zh::RunMacro(MoveItem(x + dx, y), "arrow");
            if (arrow->IsHovered()) return true;
        }
        return false;
    }
    // Moves the mouse onto the point, stepping round it until the polygon
    // handle is hovered at that control point.
    bool HoverPoint(int index, int& x, int& y) {
        HevKrUI3DHandleImpl* impl = ImplOf(Poly()->GetHost());
        if (impl == nullptr) return false;
        const ON_3dPoint s = host_test::ScreenOf(*view, Held(index));
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 8; ++k) {
                x = static_cast<int>(std::lround(s.x + r * std::cos(k * 0.785398)));
                y = static_cast<int>(std::lround(s.y + r * std::sin(k * 0.785398)));
                zh::RunMacro(MoveItem(x, y), "aim");
                if (impl->IsHovered() && Poly()->GetPickIndex() == index && Poly()->IsOnPoint()) return true;
            }
        }
        return false;
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPolyTool> tool;
    std::vector<Krx3DPoint> polygon;
};

TEST_F(PolyToolCursor, HoveringAPointShowsTheCursorThereAndItsXArrowMovesThePointAlongWorldXOnly) {
    HevKrUI3DCursorHandle* cursor = Poly()->GetCursor();
    ASSERT_NE(cursor, nullptr) << "the point handle is made with a cursor";
    EXPECT_TRUE(Poly()->IsCursorActive());
    int x = 0, y = 0;
    ASSERT_TRUE(HoverPoint(2, x, y)) << "control point 2 is never under the mouse";
    EXPECT_TRUE(cursor->IsShown());
    EXPECT_TRUE(cursor->IsEnabledLook());
    Krx3DAxis frame;
    Poly()->GetAxis(frame);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    EXPECT_LT(origin.DistanceTo(polygon[2]), 1e-9);

    // The X arrow: to the right of the point on the screen in the top view.
    HevKrUI3DHandleImpl* arrow = ImplOf(cursor->GetSubHandle(HevKrUI3DCursorHandle::kRight));
    ASSERT_NE(arrow, nullptr) << "the cursor's arrow has a host side";
    int ax = -1, ay = y;
    for (int dx = 4; dx <= 120 && ax < 0; ++dx) {
        zh::RunMacro(MoveItem(x + dx, y), "arrow");
        if (arrow->IsHovered()) {
            ax = x + dx;
        }
    }
    ASSERT_GE(ax, 0) << "the X arrow is never under the mouse";
    EXPECT_TRUE(cursor->IsShown());
    const std::vector<Krx3DPoint> before = [&] {
        std::vector<Krx3DPoint> p;
        Poly()->GetPolygonPoints(p);
        return p;
    }();
    ASSERT_EQ(before.size(), polygon.size());
    std::string drag = host_test::LeftMouseItem("down", ax, ay);
    for (int step = 1; step <= 3; ++step) {
        // Also a little upwards on the screen: the arrow keeps the move on X.
        drag += MoveItem(ax + 10 * step, ay - 3 * step);
    }
    drag += host_test::LeftMouseItem("up", ax + 30, ay - 9);
    ASSERT_TRUE(zh::RunMacro(drag, "drag"));
    std::vector<Krx3DPoint> after;
    Poly()->GetPolygonPoints(after);
    ASSERT_EQ(after.size(), before.size());
    const Krx3DPoint moved = after[2];
    EXPECT_NEAR(moved.GetY(), before[2].GetY(), 1e-9);
    EXPECT_NEAR(moved.GetZ(), before[2].GetZ(), 1e-9);
    // Thirty pixels to the right, converted by the view's own transform.
    const ON_3dPoint s0 = host_test::ScreenOf(*view, before[2]);
    const ON_3dPoint s1 = host_test::ScreenOf(*view, moved);
    EXPECT_GT(moved.GetX() - before[2].GetX(), 0.0);
    EXPECT_NEAR(s1.x - s0.x, 30.0, 1.0);
    EXPECT_NEAR(s1.y - s0.y, 0.0, 1e-6);
}

TEST_F(PolyToolCursor, AMoveAlongTheLegsShowsTheLegItFollowsInsteadOfTheMoveArrows) {
    HevKrUI3DCursorHandle* cursor = Poly()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    struct Case {
        int mode;
        bool arrows;
        bool direction;
    } cases[] = {{1, true, false}, {5, false, true}, {9, false, true}, {3, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        tool->SetMoveMode(c.mode);
        zh::RunMacro(MoveItem(3, 3), "away");
        int x = 0, y = 0;
        ASSERT_TRUE(HoverPoint(2, x, y));
        ASSERT_TRUE(cursor->IsShown());
        EXPECT_EQ(cursor->AreMoveArrowsVisible(), c.arrows);
        const int kind = Poly()->GetPolyRep()->GetPickKind();
        if (c.direction) {
            ASSERT_TRUE(kind == 5 || kind == 6) << kind;
            EXPECT_EQ(cursor->GetShownDirectionArrow(), kind);
            ASSERT_NE(cursor->GetDirectionArrow(kind), nullptr);
            EXPECT_TRUE(cursor->GetDirectionArrow(kind)->IsShown());
        } else {
            EXPECT_EQ(cursor->GetShownDirectionArrow(), 0);
        }
        if (!c.arrows) {
            for (int i = 0; i < HevKrUI3DCursorHandle::kArrowCount; ++i) {
                EXPECT_FALSE(cursor->GetArrow(i)->IsShown()) << i;
            }
        }
        // The arrow is picked exactly when the move arrows are offered (in
        // the free display of these modes, where X is drawn).
        if (c.mode != 3) {
            EXPECT_EQ(XArrowUnderTheMouse(cursor, x, y), c.arrows);
        }
    }
}

TEST_F(PolyToolCursor, AHeldShiftShowsAndHoldsTheCursorWithMoveArrowsOnlyForMovesAlongTheLegs) {
    HevKrUI3DCursorHandle* cursor = Poly()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    for (int mode : {1, 5, 9, 4}) {
        SCOPED_TRACE(mode);
        tool->SetMoveMode(mode);
        zh::RunMacro(MoveItem(3, 3), "away");
        int x = 0, y = 0;
        ASSERT_TRUE(HoverPoint(2, x, y));
        EXPECT_FALSE(cursor->IsHeldByModifier());
        ASSERT_TRUE(zh::RunMacro(MoveItem(x, y, "left", " +shift"), "shift"));
        EXPECT_TRUE(cursor->IsShown());
        EXPECT_TRUE(cursor->IsHeldByModifier());
        EXPECT_EQ(cursor->AreMoveArrowsVisible(), mode == 5 || mode == 9);
        // The pick stays what it was while the modifier is held.
        EXPECT_EQ(Poly()->GetPickIndex(), 2);
        // Let go: the hover rules are in charge again.
        ASSERT_TRUE(zh::RunMacro(MoveItem(x, y), "plain"));
        EXPECT_FALSE(cursor->IsHeldByModifier());
        EXPECT_TRUE(cursor->IsShown());
    }
    // A modifier click hides the cursor, or shows and holds it.
    Poly()->OnModifierClick(Held(2), false, nullptr);
    EXPECT_FALSE(cursor->IsShown());
    Poly()->OnModifierClick(Held(2), true, nullptr);
    EXPECT_TRUE(cursor->IsShown());
    EXPECT_TRUE(cursor->IsHeldByModifier());
    zh::ResetInputState();
}

TEST_F(PolyToolCursor, TheNetShowsTheNetDirectionOfAMeshMoveButNoneWhileItIsDragged) {
    auto net = HevKrMakeRef<HevKrUI3DMeshTool>(nullptr, HevKrString("Mesh"), HevKrWString(), HevKrWString(),
                                               HevKrWString(), HevKrWString(), false, true);
    root->AddChild(net.Get());
    // The polygon's tool goes; a flat 3 x 4 net, its points well apart.
    tool->Disconnect();
    tool.Reset();
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            points.emplace_back(-18.0 + 12.0 * j, -6.0 + 6.0 * i, 0.0);
        }
    }
    net->SetNetSize(3, 4);
    net->SetNetPoints(points);
    net->Show(true);
    HevKrUI3DMeshPosHandle* handle = net->GetMeshHandle();
    ASSERT_NE(handle, nullptr);
    HevKrUI3DCursorHandle* cursor = handle->GetCursor();
    ASSERT_NE(cursor, nullptr);
    HevKrUI3DHandleImpl* impl = ImplOf(handle->GetHost());
    ASSERT_NE(impl, nullptr);
    auto hover = [&](int& x, int& y) {
        zh::RunMacro(MoveItem(3, 3), "away");
        const ON_3dPoint s = host_test::ScreenOf(*view, points[5]);
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 8; ++k) {
                x = static_cast<int>(std::lround(s.x + r * std::cos(k * 0.785398)));
                y = static_cast<int>(std::lround(s.y + r * std::sin(k * 0.785398)));
                zh::RunMacro(MoveItem(x, y), "aim");
                if (impl->IsHovered() && handle->IsOnPoint() && handle->GetPickRow() == 1 &&
                    handle->GetPickColumn() == 1) {
                    return true;
                }
            }
        }
        return false;
    };
    struct Case {
        int mode;
        bool arrows;
        bool direction;
    } cases[] = {{1, true, false}, {5, false, true}, {4, false, true}, {3, false, false}, {9, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        net->SetMoveMode(c.mode);
        // The tool hands its mode on to its point handle.
        EXPECT_EQ(handle->GetStoredMoveMode(), c.mode);
        int x = 0, y = 0;
        ASSERT_TRUE(hover(x, y));
        ASSERT_TRUE(cursor->IsShown());
        EXPECT_EQ(cursor->AreMoveArrowsVisible(), c.arrows);
        const int kind = handle->GetNetRep()->GetPickKind();
        // A held Shift shows and holds the cursor, its move arrows only for
        // the moves along net directions; letting go ends the hold.
        ASSERT_TRUE(zh::RunMacro(MoveItem(x, y, "left", " +shift"), "shift"));
        EXPECT_TRUE(cursor->IsShown());
        EXPECT_TRUE(cursor->IsHeldByModifier());
        EXPECT_EQ(cursor->AreMoveArrowsVisible(), c.mode == 4 || c.mode == 5 || c.mode == 9);
        ASSERT_TRUE(zh::RunMacro(MoveItem(x, y), "plain"));
        EXPECT_FALSE(cursor->IsHeldByModifier());
        ASSERT_TRUE(hover(x, y));
        if (!c.direction) {
            EXPECT_EQ(cursor->GetShownDirectionArrow(), 0);
            continue;
        }
        ASSERT_TRUE(kind >= 1 && kind <= 4) << kind;
        EXPECT_EQ(cursor->GetShownDirectionArrow(), kind);
        EXPECT_TRUE(cursor->GetDirectionArrow(kind)->IsShown());
        // Pressed: the drag keeps its direction and shows none.
        ASSERT_TRUE(zh::RunMacro(host_test::LeftMouseItem("down", x, y), "down"));
        ASSERT_TRUE(zh::RunMacro(MoveItem(x + 6, y - 4), "move"));
        EXPECT_FALSE(cursor->AreArrowsAllowed());
        EXPECT_EQ(cursor->GetShownDirectionArrow(), 0);
        EXPECT_FALSE(cursor->GetDirectionArrow(kind)->IsShown());
        // Released: the next hover shows it again.
        ASSERT_TRUE(zh::RunMacro(host_test::LeftMouseItem("up", x + 6, y - 4), "up"));
        EXPECT_TRUE(cursor->AreArrowsAllowed());
        net->SetNetPoints(points);
        ASSERT_TRUE(hover(x, y));
        EXPECT_EQ(cursor->GetShownDirectionArrow(), handle->GetNetRep()->GetPickKind());
    }
    // A modifier click shows and holds the cursor, or hides it.
    handle->OnModifierClick(points[5], false, nullptr);
    EXPECT_FALSE(cursor->IsShown());
    handle->OnModifierClick(points[5], true, nullptr);
    EXPECT_TRUE(cursor->IsShown());
    EXPECT_TRUE(cursor->IsHeldByModifier());
    net->Disconnect();
}

TEST_F(PolyToolCursor, BothPointHandlesActivateTheirCursorAndItsLabelsFollowTheMoveMode) {
    auto net = HevKrMakeRef<HevKrUI3DMeshTool>(nullptr, HevKrString("Mesh"), HevKrWString(), HevKrWString(),
                                               HevKrWString(), HevKrWString(), false, true);
    root->AddChild(net.Get());
    HevKrUI3DHandle* handles[2] = {net->GetMeshHandle(), Poly()};
    for (HevKrUI3DHandle* h : handles) {
        ASSERT_NE(h, nullptr);
        HevKrUI3DCursorHandle* cursor = h->GetCursor();
        ASSERT_NE(cursor, nullptr);
        EXPECT_TRUE(h->IsCursorActive());
        EXPECT_TRUE(cursor->IsEnabledLook());
        // With the cursor's labels made, a new move mode renames the single
        // axis: the curve or row normal in mode 2, the other normal in 3.
        h->BuildCursorMenu(1, HevKrWString(u"MeshCoorMode"));
        const struct {
            int mode;
            const char* key;
        } steps[] = {{2, "TransformationAxisN"}, {3, "TransformationAxisO"}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.mode);
            if (h == Poly()) {
                tool->SetMoveMode(step.mode);
            } else {
                // The net tool keeps the mode; its coordinate binding hands
                // it on to the point handle.
                net->SetMoveMode(step.mode);
                net->GetMeshHandle()->SetMoveMode(step.mode);
            }
            EXPECT_EQ(std::string(cursor->GetLabelKey(2).GetData()), std::string(step.key));
        }
    }
    net->Disconnect();
}

}  // namespace
