// The host side of 3D handles under scripted mouse events in a top view:
// the best score wins the hover whatever the order, a drag reports begin,
// steps and one end and moves the frame with the cursor, a right-click opens
// the menu and leaves the handle idle, and the modifier state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrPickRequest.h"
#include "host/services/HevKrUIHostServices.h"
#include "platform/host/ui/zh_input.h"
#include "host/services/HevKrUI3DHandleRHN.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_view_backend.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/win/win_api.h"

namespace {

// A handle implementation whose drawing is one point; its pick scores the
// distance of the cursor line from it, plus a bias.
class PointImpl : public HevKrUI3DHandleImplInterface {
public:
    PointImpl(const Krx3DPoint& at, double bias, std::vector<std::string>* log, const char* name)
        : m_at(at), m_bias(bias), m_log(log), m_name(name) {}
    bool Pick(const Krx3DLine& line, double, Krx3DPoint& hit, double& score) override {
        if (line.DistanceTo(m_at) > 1.0) {
            return false;
        }
        hit = m_at;
        if (m_bias < score) {
            score = m_bias;
        }
        return true;
    }
    void Preactivate(const Krx3DPoint&, const Krx3DPoint&) override { Log("pre"); }
    void EndPreactivate(const Krx3DPoint&, const Krx3DPoint&) override { Log("endpre"); }
    void BeginEdit(const Krx3DPoint&, const Krx3DPoint&) override { Log("begin"); }
    void Drag(const Krx3DPoint&, const Krx3DPoint&) override { Log("drag"); }
    void EndEdit(const Krx3DPoint&, const Krx3DPoint&) override { Log("end"); }
    void Edit() override { Log("edit"); }
    void ContextMenu(int x, int y) override { Log("menu " + std::to_string(x) + "," + std::to_string(y)); }

private:
    void Log(const std::string& what) { m_log->push_back(m_name + " " + what); }
    Krx3DPoint m_at;
    double m_bias;
    std::vector<std::string>* m_log;
    std::string m_name;
};

class HandleMouse : public ::testing::Test {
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
        HevKrMouseEventListenerRHN::GetInstance().Enable();
    }
    void TearDown() override {
        HevKrUI3DHandleRHN::EndHover();
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        zh::ResetInputState();
    }
    // Screen position where the world point is seen.
    POINT ScreenOf(const Krx3DPoint& p) const {
        ON_Xform w2s;
        view->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        const ON_3dPoint s = w2s * ON_3dPoint(p.GetX(), p.GetY(), p.GetZ());
        POINT out{static_cast<LONG>(std::lround(s.x)), static_cast<LONG>(std::lround(s.y))};
        view->ClientToScreen(&out);
        return out;
    }
    bool Send(int kind, bool button, const Krx3DPoint& at) {
        const POINT p = ScreenOf(at);
        HevKrMouseEventRHN event(kind, button, p.x, p.y);
        return HevKrMouseEventListenerRHN::GetInstance().Dispatch(event);
    }
    CRhinoView* view = nullptr;
    std::vector<std::string> log;
};

TEST_F(HandleMouse, TheBetterScoreWinsTheHoverInEitherOrder) {
    for (const bool betterFirst : {true, false}) {
        SCOPED_TRACE(betterFirst);
        log.clear();
        PointImpl good(Krx3DPoint(0, 0, 0), 1.0, &log, "good");
        PointImpl poor(Krx3DPoint(0, 0, 0), 5.0, &log, "poor");
        // The most recently subscribed is reached first.
        HevKrRefPtr<HevKrUI3DHandleRHN> a, b;
        if (betterFirst) {
            a = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("poor"), 2, &poor);
            b = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("good"), 2, &good);
        } else {
            b = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("good"), 2, &good);
            a = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("poor"), 2, &poor);
        }
        Send(HevKrMouseEventRHN::kMove, false, Krx3DPoint(0, 0, 0));
        EXPECT_EQ(b->GetState(), HevKrUI3DHandleRHN::kHovered);
        EXPECT_EQ(a->GetState(), HevKrUI3DHandleRHN::kIdle);
        if (!betterFirst) {
            // The poor one hovered first and gave the hover away.
            EXPECT_EQ(log, (std::vector<std::string>{"poor pre", "poor endpre", "good pre"}));
            EXPECT_EQ(HevKrUI3DHandleRHN::GetHovered(), b.Get());
        }
        // The cursor leaves both.
        Send(HevKrMouseEventRHN::kMove, false, Krx3DPoint(30, 30, 0));
        EXPECT_EQ(b->GetState(), HevKrUI3DHandleRHN::kIdle);
        EXPECT_EQ(HevKrUI3DHandleRHN::GetHovered(), nullptr);
        a->Shutdown();
        b->Shutdown();
    }
}

TEST_F(HandleMouse, DragReportsBeginStepsAndOneEndAndFollowsTheCursor) {
    PointImpl impl(Krx3DPoint(0, 0, 0), 1.0, &log, "h");
    const auto handle = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("h"), 2, &impl);
    handle->SetAxis(Krx3DAxis(Krx3DPoint(0, 0, 0)));
    Send(HevKrMouseEventRHN::kMove, false, Krx3DPoint(0, 0, 0));
    ASSERT_EQ(handle->GetState(), HevKrUI3DHandleRHN::kHovered);
    // A move with a button down while only hovered changes nothing.
    log.clear();
    EXPECT_FALSE(Send(HevKrMouseEventRHN::kMove, true, Krx3DPoint(5, 0, 0)));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(handle->GetState(), HevKrUI3DHandleRHN::kHovered);

    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, true, Krx3DPoint(0, 0, 0)));
    EXPECT_EQ(handle->GetState(), HevKrUI3DHandleRHN::kDragging);
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kMove, true, Krx3DPoint(4, 3, 0)));
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kMove, true, Krx3DPoint(8, -2, 0)));
    // In the XY plane of a top view the frame follows the cursor (to the
    // pixel the position rounds to).
    Krx3DPoint origin;
    handle->GetAxis().GetOrigin(origin);
    EXPECT_NEAR(origin.GetX(), 8.0, 0.1);
    EXPECT_NEAR(origin.GetY(), -2.0, 0.1);
    EXPECT_NEAR(origin.GetZ(), 0.0, 1e-9);
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftUp, false, Krx3DPoint(8, -2, 0)));
    EXPECT_EQ(handle->GetState(), HevKrUI3DHandleRHN::kHovered);
    EXPECT_EQ(log, (std::vector<std::string>{"h begin", "h drag", "h drag", "h end"}));
    handle->Shutdown();
}

TEST_F(HandleMouse, RightClickOpensTheMenuAtTheCursorAndLeavesTheHandleIdle) {
    PointImpl impl(Krx3DPoint(1, 1, 0), 1.0, &log, "h");
    const auto handle = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("h"), 2, &impl);
    Send(HevKrMouseEventRHN::kMove, false, Krx3DPoint(1, 1, 0));
    log.clear();
    zh::SetKeyDown(VK_SHIFT, true);
    zh::SetKeyDown(VK_CONTROL, true);
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kRightDown, true, Krx3DPoint(1, 1, 0)));
    EXPECT_EQ(HevKrUI3DHandleRHN::GetModifierState(), 3);
    const POINT p = ScreenOf(Krx3DPoint(1, 1, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"h endpre", "h menu " + std::to_string(p.x) + "," +
                                                              std::to_string(p.y)}));
    EXPECT_EQ(handle->GetState(), HevKrUI3DHandleRHN::kIdle);
    zh::SetKeyDown(VK_SHIFT, false);
    zh::SetKeyDown(VK_CONTROL, false);
    Send(HevKrMouseEventRHN::kRightUp, false, Krx3DPoint(1, 1, 0));
    EXPECT_EQ(HevKrUI3DHandleRHN::GetModifierState(), 0);
    handle->Shutdown();
}

TEST_F(HandleMouse, AScriptedDragReachesTheHandleThroughTheViewsHook) {
    HevKrInstallUIHostServices();
    PointImpl impl(Krx3DPoint(0, 0, 0), 1.0, &log, "h");
    const auto handle = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("h"), 2, &impl);
    handle->SetAxis(Krx3DAxis(Krx3DPoint(0, 0, 0)));
    auto client = [&](const Krx3DPoint& p) {
        POINT s = ScreenOf(p);
        view->ScreenToClient(&s);
        return std::to_string(s.x) + " " + std::to_string(s.y);
    };
    const std::string at = client(Krx3DPoint(0, 0, 0));
    const std::string to = client(Krx3DPoint(6, 2, 0));
    EXPECT_TRUE(zh::RunMacro("mouse move left " + at + "\nmouse down left " + at + "\nmouse move left " + to +
                                 " +shift\nmouse up left " + to + "\n",
                             "drag"));
    EXPECT_EQ(log, (std::vector<std::string>{"h pre", "h begin", "h drag", "h end"}));
    Krx3DPoint origin;
    handle->GetAxis().GetOrigin(origin);
    EXPECT_NEAR(origin.GetX(), 6.0, 0.1);
    EXPECT_NEAR(origin.GetY(), 2.0, 0.1);
    EXPECT_EQ(HevKrUI3DHandleRHN::GetModifierState(), 0);  // the release had no Shift
    EXPECT_EQ(handle->GetState(), HevKrUI3DHandleRHN::kHovered);
    // The cursor follows the items.
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, ScreenOf(Krx3DPoint(6, 2, 0)).x);
    handle->Shutdown();
    HevKrRemoveUIHostServices();
    // Without the hook the items are refused and logged.
    zh::ClearInputLog();
    EXPECT_FALSE(zh::RunMacro("mouse move left " + at + "\n", "nohook"));
}

}  // namespace

namespace {

// Mouse input in views that cannot show anything: a view of no size and a
// view whose frustum is so wide that its pick lines are not finite. The
// handle under the pixel it had, the face behind it and the point on it are
// not picked, and nothing breaks.
TEST_F(HandleMouse, ADegenerateViewHoversNothingAndPicksNothing) {
    HevKrInstallUIHostServices();
    PointImpl impl(Krx3DPoint(0, 0, 0), 1.0, &log, "h");
    const auto handle = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("h"), 2, &impl);
    handle->SetAxis(Krx3DAxis(Krx3DPoint(0, 0, 0)));
    POINT at = ScreenOf(Krx3DPoint(0, 0, 0));
    view->ScreenToClient(&at);
    const std::string pixel = std::to_string(at.x) + " " + std::to_string(at.y);
    const std::string drag = "mouse move left " + pixel + "\nmouse down left " + pixel + "\nmouse move left 0 0\n" +
                             "mouse up left 0 0\nmouse move left 0 0\n";
    RECT client;
    view->GetClientRect(&client);
    POINT corner{0, 0};
    view->ClientToScreen(&corner);
    const ON_Viewport good = view->ActiveViewport().VP();
    // A plate under the handle, picked while the view is sound.
    ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane::World_xy);
    plane->SetExtents(0, ON_Interval(-1.0, 1.0), true);
    plane->SetExtents(1, ON_Interval(-1.0, 1.0), true);
    ON_Surface* surface = plane;
    std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
    const CRhinoObject* plate = RhinoApp().ActiveDoc()->AddBrepObject(*brep);
    auto pickAt = [](const POINT& p, int kind) {
        HevKrPickRequest request;
        request.SetKind(kind);
        request.SetScreenPoint(p.x, p.y);
        return request;
    };
    {
        HevKrPickRequest request = pickAt(ScreenOf(Krx3DPoint(0, 0, 0)), HevKrPickRequest::kObject);
        ON_3dPoint point;
        ASSERT_EQ(PickObject(request, point), plate);
    }

    for (const char* degenerate : {"no size", "no finite frustum"}) {
        SCOPED_TRACE(degenerate);
        log.clear();
        if (std::string(degenerate) == "no size") {
            zh::SetViewClientArea(*view, corner.x, corner.y, 0, 0);
        } else {
            ON_Viewport wide = good;
            ASSERT_TRUE(wide.SetFrustum(-1e308, 1e308, -1e308, 1e308, 1.0, 1e308));
            ASSERT_TRUE(view->ActiveViewport().SetVP(wide));
        }
        zh::ClearInputLog();
        zh::RunMacro(drag, "degenerate");
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_EQ(handle->GetState(), HevKrUI3DHandleRHN::kIdle);
        EXPECT_EQ(HevKrUI3DHandleRHN::GetHovered(), nullptr);
        // Picks at the handle's pixel and at the corner of the view.
        for (const POINT p : {ScreenOf(Krx3DPoint(0, 0, 0)), corner}) {
            HevKrPickRequest request = pickAt(p, HevKrPickRequest::kObject);
            ON_3dPoint point(1, 2, 3);
            ON_Line line;
            if (std::string(degenerate) == "no finite frustum") {
                EXPECT_FALSE(HevKrPickLine(request, line));
                EXPECT_FALSE(PickPoint(request, point));
                EXPECT_EQ(DistanceToCursorRay(request, plate), 1e59);
            }
            EXPECT_EQ(PickObject(request, point), nullptr);
        }
        zh::SetViewClientArea(*view, corner.x, corner.y, client.right, client.bottom);
        ASSERT_TRUE(view->ActiveViewport().SetVP(good));
    }
    // The view as it was: the same drag reaches the handle again.
    log.clear();
    EXPECT_TRUE(zh::RunMacro(drag, "restored"));
    EXPECT_EQ(log.front(), "h pre");
    handle->Shutdown();
    HevKrRemoveUIHostServices();
}

}  // namespace

namespace {

// A subscriber of the mouse events that is not a handle's host side: it
// notes every move with a button down and whether a handle had taken it.
class DragMoveWatcher : public HevKrEventSubscriber {
public:
    void OnMouse(HevKrMouseEventRHN& event, HevKrEventSender&, int) {
        if (event.kind == HevKrMouseEventRHN::kMove && event.buttonDown) {
            seen.push_back(event.handled);
        }
    }
    std::vector<bool> seen;
};

}  // namespace

TEST_F(HandleMouse, DragMovesReachTheDraggedHandleAndEveryOtherSubscriberInOrder) {
    HevKrMouseEventListenerRHN& listener = HevKrMouseEventListenerRHN::GetInstance();
    // bool: whether the watcher subscribes after the handles (reached before
    // them, the move not yet taken) or before them (reached after).
    for (const bool watcherLast : {true, false}) {
        SCOPED_TRACE(watcherLast);
        log.clear();
        auto watcher = HevKrMakeRef<DragMoveWatcher>();
        if (!watcherLast) {
            watcher->Subscribe(&listener, listener.GetKey(), &DragMoveWatcher::OnMouse, 0);
        }
        PointImpl dragged(Krx3DPoint(0, 0, 0), 1.0, &log, "h");
        std::vector<std::unique_ptr<PointImpl>> farImpls;
        std::vector<HevKrRefPtr<HevKrUI3DHandleRHN>> handles;
        for (int i = 0; i < 20; ++i) {
            farImpls.push_back(std::make_unique<PointImpl>(Krx3DPoint(30, 30, 0), 1.0, &log, "far"));
            handles.push_back(HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("far"), 2, farImpls.back().get()));
            if (i == 9) {
                handles.push_back(HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("h"), 2, &dragged));
            }
        }
        HevKrUI3DHandleRHN* h = handles[10].Get();
        if (watcherLast) {
            watcher->Subscribe(&listener, listener.GetKey(), &DragMoveWatcher::OnMouse, 0);
        }
        Send(HevKrMouseEventRHN::kMove, false, Krx3DPoint(0, 0, 0));
        ASSERT_EQ(h->GetState(), HevKrUI3DHandleRHN::kHovered);
        ASSERT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, true, Krx3DPoint(0, 0, 0)));
        log.clear();
        EXPECT_TRUE(Send(HevKrMouseEventRHN::kMove, true, Krx3DPoint(4, 3, 0)));
        EXPECT_TRUE(Send(HevKrMouseEventRHN::kMove, true, Krx3DPoint(6, 1, 0)));
        EXPECT_EQ(watcher->seen, (std::vector<bool>{!watcherLast, !watcherLast}));
        // Without the watcher the steps still reach the dragged handle, and
        // only it.
        watcher->Unsubscribe(&listener);
        EXPECT_TRUE(Send(HevKrMouseEventRHN::kMove, true, Krx3DPoint(8, -2, 0)));
        EXPECT_EQ(watcher->seen.size(), 2u);
        EXPECT_EQ(log, (std::vector<std::string>{"h drag", "h drag", "h drag"}));
        Krx3DPoint origin;
        h->GetAxis().GetOrigin(origin);
        EXPECT_NEAR(origin.GetX(), 8.0, 0.1);
        EXPECT_NEAR(origin.GetY(), -2.0, 0.1);
        for (const auto& other : handles) {
            if (other.Get() != h) {
                EXPECT_EQ(other->GetState(), HevKrUI3DHandleRHN::kIdle);
            }
        }
        EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftUp, false, Krx3DPoint(8, -2, 0)));
        EXPECT_EQ(h->GetState(), HevKrUI3DHandleRHN::kHovered);
        EXPECT_EQ(HevKrUI3DHandleRHN::GetSoleDragging(), nullptr);
        for (const auto& handle : handles) {
            handle->Shutdown();
        }
    }
}

TEST_F(HandleMouse, WithTwoHandlesDraggingTheNewerTakesTheMoves) {
    // A handle still dragging when another is pressed (hovered from the
    // code): both are dragging, and a move goes to the one reached first,
    // the newer.
    PointImpl first(Krx3DPoint(0, 0, 0), 1.0, &log, "first");
    PointImpl second(Krx3DPoint(10, 0, 0), 1.0, &log, "second");
    const auto a = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("first"), 2, &first);
    const auto b = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("second"), 2, &second);
    Send(HevKrMouseEventRHN::kMove, false, Krx3DPoint(0, 0, 0));
    ASSERT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, true, Krx3DPoint(0, 0, 0)));
    ASSERT_EQ(a->GetState(), HevKrUI3DHandleRHN::kDragging);
    EXPECT_EQ(HevKrUI3DHandleRHN::GetSoleDragging(), a.Get());
    log.clear();
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kMove, true, Krx3DPoint(2, 0, 0)));
    EXPECT_EQ(log, (std::vector<std::string>{"first drag"}));
    b->Hover();
    ASSERT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, true, Krx3DPoint(10, 0, 0)));
    ASSERT_EQ(b->GetState(), HevKrUI3DHandleRHN::kDragging);
    ASSERT_EQ(a->GetState(), HevKrUI3DHandleRHN::kDragging);
    EXPECT_EQ(HevKrUI3DHandleRHN::GetSoleDragging(), nullptr);
    log.clear();
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kMove, true, Krx3DPoint(12, 0, 0)));
    EXPECT_EQ(log, (std::vector<std::string>{"second drag"}));
    // The release ends the newer one; the older one still drags and takes
    // the next move.
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftUp, false, Krx3DPoint(12, 0, 0)));
    EXPECT_EQ(b->GetState(), HevKrUI3DHandleRHN::kHovered);
    log.clear();
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kMove, true, Krx3DPoint(3, 0, 0)));
    EXPECT_EQ(log, (std::vector<std::string>{"first drag"}));
    a->Shutdown();
    b->Shutdown();
}

namespace {

// An owner whose leave hides a part shown beside it, the way a handle hides
// its 3D cursor when the pointer leaves it; the part shows itself again when
// it is hovered, the way the cursor's parts do.
class HidingOwnerImpl : public PointImpl {
public:
    using PointImpl::PointImpl;
    void EndPreactivate(const Krx3DPoint& a, const Krx3DPoint& b) override {
        PointImpl::EndPreactivate(a, b);
        if (part != nullptr) part->StopListening();
    }
    HevKrUI3DHandleRHN* part = nullptr;
};

class ShowingPartImpl : public PointImpl {
public:
    using PointImpl::PointImpl;
    void Preactivate(const Krx3DPoint& a, const Krx3DPoint& b) override {
        if (self != nullptr) self->StartListening();
        PointImpl::Preactivate(a, b);
    }
    HevKrUI3DHandleRHN* self = nullptr;
};

}  // namespace

TEST_F(HandleMouse, APartBesideTheHoveredHandleTakesTheHoverBeforeTheHandlesLeaveHidesIt) {
    HidingOwnerImpl owner(Krx3DPoint(0, 0, 0), 1.0, &log, "owner");
    ShowingPartImpl part(Krx3DPoint(3, 0, 0), 1.0, &log, "part");
    // The part first: the owner, subscribed last, is reached first by every
    // move, so its leave comes before the part's hit test.
    auto p = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("part"), 1, &part);
    auto o = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("owner"), 2, &owner);
    owner.part = p.Get();
    part.self = p.Get();
    Send(HevKrMouseEventRHN::kMove, false, Krx3DPoint(0, 0, 0));
    ASSERT_EQ(HevKrUI3DHandleRHN::GetHovered(), o.Get());
    log.clear();
    Send(HevKrMouseEventRHN::kMove, false, Krx3DPoint(3, 0, 0));
    EXPECT_EQ(HevKrUI3DHandleRHN::GetHovered(), p.Get());
    EXPECT_TRUE(p->IsListening());
    EXPECT_EQ(p->GetState(), HevKrUI3DHandleRHN::kHovered);
    EXPECT_EQ(o->GetState(), HevKrUI3DHandleRHN::kIdle);
    EXPECT_EQ(log, (std::vector<std::string>{"owner endpre", "part pre"}));
    // Off both: the part's hover ends within the same move, once.
    log.clear();
    Send(HevKrMouseEventRHN::kMove, false, Krx3DPoint(20, 0, 0));
    EXPECT_EQ(HevKrUI3DHandleRHN::GetHovered(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"part endpre"}));
    EXPECT_EQ(p->GetState(), HevKrUI3DHandleRHN::kIdle);
    // The hover passed and ended: the press on the part drags nothing.
    EXPECT_FALSE(Send(HevKrMouseEventRHN::kLeftDown, true, Krx3DPoint(20, 0, 0)));
    p->Shutdown();
    o->Shutdown();
}
