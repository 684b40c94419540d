// The 3D cursor of a handle in the top view: its looks, its frames and
// constraint displays, hover and leave, and the drags of its parts, which
// end in the owner's own drag step. The parts' host sides are scripted here:
// each records what the cursor asks of it and moves under the test's
// control, as a host side moves a part under the mouse along its drag mode.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/HevKrTrace.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DCursorHandle.h"
#include "interaction/handles/HevKrUI3DLightRotateHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/Krx2D.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Serves as the host side of the owner handles as well as of the cursor's parts. The setters only
// store what they are given and publish nothing; events leave through Fire alone. constraint tells
// which constraint setter came last: 0 none yet, 1 a direction, 2 a plane, 3 a line, so a test can
// check both the kind and the stored value that goes with it.
class ScriptedHost : public HevKrUI3DHandleHost {
    HEVKR_DECLARE_CLASS(ScriptedHost, HevKrUI3DHandleHost)
    explicit ScriptedHost(const HevKrString& n) : name(n) {}
    void GetAxis(Krx3DAxis& f) const override { f = frame; }
    void SetAxis(const Krx3DAxis& f) override { frame = f; }
    void SetDragPlane(const KrxMatPlane& p) override {
        constraint = 2;
        plane = p;
    }
    void SetDragDirection(const Krx3DVector& d) override {
        constraint = 1;
        direction = d;
    }
    void SetDragLine(const Krx3DLine& l) override {
        constraint = 3;
        line = l;
    }
    void SetDragStartPoint(const Krx3DPoint& p) override { dragStart = p; }
    void SetContextMenu(HevKrUIContextMenu* m) override { menu = m; }
    void Detach() override { detached = true; }
    void Show(bool v) override { listening = v; }
    // Without a scripted hover point the pointer counts as being at the part's own origin, so a
    // plain hover event lands where the frame was put.
    void GetHoverPoint(Krx3DPoint& p) const override {
        if (hasHover) {
            p = hover;
        } else {
            frame.GetOrigin(p);
        }
    }
    void Fire(HevKrEvent& event) {
        // A subscriber may let go of the handle, and with it of this host, while the event is
        // being published. The extra reference keeps the object alive until Publish has returned.
        const HevKrRefPtr<ScriptedHost> keep(this);
        Publish(event, 0);
    }
    // One drag step with the part moved to the point.
    void DragTo(int state, const Krx3DPoint& p) {
        // The frame moves before the event goes out, because the receiver reads the new position
        // back through GetAxis. The tests use state 1 for the start of a drag, 2 for a move and 3
        // for the end.
        frame.SetOrigin(p);
        HevKrUIDlgChangeValueEvent event(state);
        Fire(event);
    }
    Krx3DPoint Origin() const {
        Krx3DPoint o;
        frame.GetOrigin(o);
        return o;
    }

    // The name the maker was called with; the first test uses it to tell which part a host belongs
    // to.
    HevKrString name;
    Krx3DAxis frame;
    int constraint = 0;
    KrxMatPlane plane;
    Krx3DVector direction;
    Krx3DLine line;
    Krx3DPoint dragStart;
    Krx3DPoint hover;
    // While false, GetHoverPoint ignores hover and gives the frame's origin; a test that scripts a
    // leave away from the part must set both.
    bool hasHover = false;
    bool detached = false;
    bool listening = true;
    HevKrUIContextMenu* menu = nullptr;
};

// Each host the maker produces, in order of creation. The references keep a host readable after
// its handle has gone, and the length of the list shows whether a step created a new part. The
// list is static, so the fixture empties it before and after each test.
std::vector<HevKrRefPtr<ScriptedHost>>& Hosts() {
    static std::vector<HevKrRefPtr<ScriptedHost>> hosts;
    return hosts;
}

// Records each drag step that reaches the tool and then passes it to the real base step, so the
// owner truly moves. It can also drop a handle in the middle of a step, which is how the last test
// destroys an owner during its own drag.
class CursorTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(CursorTool, HevKrUI3DTool)
    CursorTool() : HevKrUI3DTool(HevKrString("Tool"), 0, 0) {}
    using HevKrUI3DTool::HandleDrag;
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override {
        // Recorded ahead of the drop below, so the step that loses the handle is still counted.
        states.push_back(state);
        Krx3DPoint o;
        frame.GetOrigin(o);
        origins.push_back(o);
        if (handle != nullptr) {
            normalSwitched.push_back(handle->IsNormalSwitched());
        }
        // The state alone is not enough: dropped is emptied on the first match, so the drop
        // happens once for each time a test arms it. The initial -1 matches none of the states 1
        // to 3.
        if (dropAtState == state && dropped) {
            // The tool lets go of its handle in the middle of the drag.
            const HevKrRefPtr<HevKrUI3DHandle> last = dropped;
            // last holds the handle through RemoveChild and Disconnect. Without it, emptying
            // dropped or removing the child could destroy the object before Disconnect is called
            // on it. The reference ends when this function returns, still inside the drag step.
            dropped.Reset();
            RemoveChild(last.Get());
            last->Disconnect();
            // The base step is skipped, since the handle it would move has just been disconnected.
            return false;
        }
        return HevKrUI3DTool::HandleDrag(handle, frame, state, modifiers);
    }
    std::vector<int> states;
    std::vector<Krx3DPoint> origins;
    std::vector<bool> normalSwitched;
    int dropAtState = -1;
    HevKrRefPtr<HevKrUI3DHandle> dropped;
};

// A handle that counts its highlight updates and records its align calls in place of carrying them
// out. Its cursor is optional, so tests can compare a handle that has one with a handle that has
// none.
class Owner : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(Owner, HevKrUI3DHandle)
    explicit Owner(HevKrUI3DTool* tool, bool withCursor = true)
        : HevKrUI3DHandle(tool, HevKrString("Owner"), 12, nullptr, HevKrWString(), 2, false, true, false,
                          withCursor) {}
    void UpdateHighlight() override { ++highlights; }
    void SetAlignDirection(const Krx3DVector& d, int k) override {
        // Kind and direction are pushed together, so the same index in both lists belongs to one
        // call. Tests that clear one list must clear the other too.
        alignKinds.push_back(k);
        alignDirections.push_back(d);
    }
    int highlights = 0;
    std::vector<int> alignKinds;
    std::vector<Krx3DVector> alignDirections;
};

ScriptedHost* HostOf(HevKrUI3DHandleHost* host) { return dynamic_cast<ScriptedHost*>(host); }

// Rounding can push the quotient for parallel vectors slightly past 1 or -1, where acos has no
// result, hence the clamp. Both vectors must have a length; for a zero vector the angle says
// nothing. Lengths cancel out, so directions can be compared without normalising them.
double Angle(const Krx3DVector& a, const Krx3DVector& b) {
    return std::acos(std::max(-1.0, std::min(1.0, a.Dot(b) / (a.Length() * b.Length()))));
}

void ColourOf(HevKrUI3DHandleRep* rep, int& r, int& g, int& b) {
    // -1 is no colour component, so a rep that is missing or has nothing drawn fails a colour
    // comparison instead of matching leftover values.
    r = g = b = -1;
    if (rep != nullptr && rep->GetImpl() != nullptr) {
        rep->GetImpl()->GetAttributes().GetColor(r, g, b);
    }
}

// A missing rep, or one without an implementation object, counts as not selected.
bool Selected(HevKrUI3DHandleRep* rep) {
    return rep != nullptr && rep->GetImpl() != nullptr && rep->GetImpl()->GetAttributes().IsSelected();
}

// The world direction that moves a point to the right on the screen, and the
// world point a number of pixels right of a point.
Krx3DVector ScreenRight(const Krx3DPoint& at) {
    HevKrCurrentView view;
    Krx2DPoint s;
    view.WorldToScreen(at, s);
    Krx3DPoint a, b;
    view.ScreenToWorld(Krx2DPoint(s[0], s[1]), a);
    // Both points go through the same conversion, so an offset common to them drops out of the
    // difference. The 100 pixels only give the difference a useful length; the result is scaled to
    // length 1.
    view.ScreenToWorld(Krx2DPoint(s[0] + 100.0, s[1]), b);
    const Krx3DVector d = b - a;
    return d * (1.0 / d.Length());
}

Krx3DPoint PixelsRight(const Krx3DPoint& at, double pixels) {
    HevKrCurrentView view;
    Krx2DPoint s;
    view.WorldToScreen(at, s);
    Krx3DPoint p;
    view.ScreenToWorld(Krx2DPoint(s[0] + pixels, s[1]), p);
    // Back onto the point's depth along the view direction.
    const Krx3DVector right = ScreenRight(at);
    // Only the part of the offset that runs along the screen's right is kept, so the result
    // differs from the starting point in that direction alone, whatever depth the conversion
    // chose.
    return at + right * (p - at).Dot(right);
}

// Gives each test a running top view, scripted hosts for its handles and a fresh tool. The host
// maker has to be in place before the first owner is made, because the tests look up the parts'
// hosts right after construction.
class CursorHandle : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, but TearDown still
        // runs.
        ASSERT_NE(StartTopViewWithTestHandles(), nullptr);
        Hosts().clear();
        HevKrUI3DHandle::SetHostMaker([](HevKrUI3DToolContHost*, const HevKrString& name, HevKrUI3DHandleRepHost*,
                                         int, int, int) {
            // The list keeps one reference and the caller gets another to the same object, so a
            // test sees exactly what the handle has set.
            auto host = HevKrMakeRef<ScriptedHost>(name);
            Hosts().push_back(host);
            return HevKrRefPtr<HevKrUI3DHandleHost>(host.Get());
        });
        tool = HevKrMakeRef<CursorTool>();
        // As the control-point tools do.
        tool->SetNormalSwitchForbidden(false);
    }
    void TearDown() override {
        // The tool goes first and the listed hosts next, while the handle framework is still up. A
        // reference left in the static list would otherwise outlive StopTestHandles.
        tool.Reset();
        Hosts().clear();
        StopTestHandles();
    }

    // An owner hovered at the point in the tool's move mode, its cursor
    // active and shown there.
    HevKrRefPtr<Owner> HoveredOwner(const Krx3DPoint& at, int cursorMode = 1) {
        auto owner = HevKrMakeRef<Owner>(tool.Get());
        // Activation and mode come before the hover: a new cursor is inactive, and mode 0 takes
        // the enabled look away again. The mode 1 used by default gives a cursor that a far leave
        // can hide.
        owner->SetCursorActive(true);
        owner->SetCursorMode(cursorMode);
        ScriptedHost* host = HostOf(owner->GetHost());
        // The hover event carries no point of its own; the host reports its frame's origin, so
        // placing the frame decides where the cursor appears.
        host->frame = Krx3DAxis(at);
        HevKrUIPreactivateEvent hover;
        host->Fire(hover);
        return owner;
    }
    // Gives null for a part that has not been made, such as the context label before CreateLabels
    // has asked for it.
    ScriptedHost* Sub(HevKrUI3DCursorHandle* cursor, int which) { return HostOf(cursor->GetSubHandle(which)); }

    HevKrRefPtr<CursorTool> tool;
};

// Follows one cursor from construction to Disconnect. Visibility, the enabled look and listening
// to the mouse are checked separately, since activation changes the look without showing the
// cursor, and showing it is what makes the parts listen.
TEST_F(CursorHandle, HandlesMadeWithACursorOwnOneHiddenAndInactiveUntilTheirCreatorActivatesIt) {
    auto plain = HevKrMakeRef<Owner>(tool.Get(), false);
    EXPECT_EQ(plain->GetCursor(), nullptr);
    // The live count is global, so the test compares against a baseline and not against fixed
    // numbers.
    const int before = HevKrUI3DCursorHandle::GetLiveCount();
    auto owner = HevKrMakeRef<Owner>(tool.Get());
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(HevKrUI3DCursorHandle::GetLiveCount(), before + 1);
    EXPECT_FALSE(cursor->IsShown());
    EXPECT_FALSE(cursor->IsEnabledLook());
    EXPECT_DOUBLE_EQ(cursor->GetSize(), 8.0);
    EXPECT_DOUBLE_EQ(cursor->GetCentreScale(), 0.6);
    EXPECT_DOUBLE_EQ(cursor->GetPickDistance(), 1.6);
    // Nine parts that drag, the marker that does not.
    for (int s = 0; s <= HevKrUI3DCursorHandle::kMarker; ++s) {
        EXPECT_NE(cursor->GetSubHandle(s), nullptr) << s;
    }
    EXPECT_EQ(cursor->GetSubHandle(HevKrUI3DCursorHandle::kContext), nullptr);
    EXPECT_EQ(Sub(cursor, HevKrUI3DCursorHandle::kRight)->name, HevKrString("HevKrUI3DCursorRightHandle"));
    // The parts of a hidden cursor do not listen to the mouse.
    for (int s = 0; s <= HevKrUI3DCursorHandle::kMarker; ++s) {
        EXPECT_FALSE(Sub(cursor, s)->listening) << s;
    }
    owner->SetCursorActive(true);
    EXPECT_TRUE(cursor->IsEnabledLook());
    // The enabled look needs both an active cursor and a cursor mode other than 0; here the cursor
    // is still active and the mode alone takes the look away.
    owner->SetCursorMode(0);
    EXPECT_FALSE(cursor->IsEnabledLook());

    // Hovering a handle without a cursor hides the current one.
    owner->SetCursorMode(1);
    cursor->Show(true);
    ASSERT_EQ(HevKrUI3DCursorHandle::GetCurrent(), cursor);
    EXPECT_TRUE(Sub(cursor, HevKrUI3DCursorHandle::kCentre)->listening);
    plain->Preactivate(Krx3DPoint(), true, true, true);
    EXPECT_FALSE(cursor->IsShown());
    EXPECT_FALSE(Sub(cursor, HevKrUI3DCursorHandle::kCentre)->listening);

    // Disconnect releases the cursor at once, even though the test still holds the owner itself.
    owner->Disconnect();
    EXPECT_EQ(owner->GetCursor(), nullptr);
    EXPECT_EQ(HevKrUI3DCursorHandle::GetLiveCount(), before);
}

// There is one current cursor at a time. Merely making a second owner hides the first cursor and
// updates the first owner's highlight; after that, showing either cursor hides the other, in both
// directions.
TEST_F(CursorHandle, ASecondCursorHidesTheFirst) {
    auto first = HoveredOwner(Krx3DPoint(0, 0, 0));
    HevKrUI3DCursorHandle* a = first->GetCursor();
    ASSERT_TRUE(a->IsShown());
    // Read after the hover, so highlight updates made by the hover itself do not count towards the
    // later comparison.
    const int highlights = first->highlights;
    auto second = HevKrMakeRef<Owner>(tool.Get());
    EXPECT_FALSE(a->IsShown());
    EXPECT_GT(first->highlights, highlights);
    EXPECT_EQ(HevKrUI3DCursorHandle::GetCurrent(), second->GetCursor());
    second->GetCursor()->Show(true);
    a->Show(true);
    EXPECT_FALSE(second->GetCursor()->IsShown());
    EXPECT_TRUE(a->IsShown());
}

TEST_F(CursorHandle, EnabledAndDisabledLooksAndCrosshairs) {
    auto owner = HevKrMakeRef<Owner>(tool.Get());
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    // The last two flags ask for the axis labels and for the context label. Both are wanted here,
    // because the crosshairs must hide all four labels: 0 to 2 for the axes and 3 for the context.
    cursor->CreateLabels(HevKrString("HevKrMeshTool"), HevKrString("Ctx"), HevKrString("X"), HevKrString("Y"),
                         HevKrString("Z"), true, true);
    // Switching back and forth shows that the head ratio is set afresh each time and does not
    // build up: 0.3 enabled, 0.01 disabled. The last pass leaves the look enabled, which the
    // colour check below relies on.
    for (bool enabled : {false, true, false, true}) {
        cursor->SetEnabledLook(enabled, false);
        for (int i = 0; i < HevKrUI3DCursorHandle::kArrowCount; ++i) {
            EXPECT_DOUBLE_EQ(cursor->GetArrow(i)->GetHeadRatio(), enabled ? 0.3 : 0.01);
        }
    }
    int r, g, b;
    ColourOf(cursor->GetArrow(0), r, g, b);
    EXPECT_EQ(r, 220);
        EXPECT_EQ(g, 220);
        EXPECT_EQ(b, 220);

    HevKrCurrentView view;
    double width = 0, height = 0;
    view.GetViewportSize(width, height);
    // With an empty viewport the expected crosshair length would be 0 and the length check below
    // would mean nothing.
    ASSERT_GT(width + height, 0.0);
    cursor->SetCrosshairs(true, false);
    for (int i = 0; i < HevKrUI3DCursorHandle::kArrowCount; ++i) {
        HevKrUI3DArrowHandleRep* arrow = cursor->GetArrow(i);
        ColourOf(arrow, r, g, b);
        EXPECT_EQ(r, 125);
        EXPECT_EQ(g, 125);
        EXPECT_EQ(b, 125);
        EXPECT_FALSE(arrow->IsHeadShown());
        EXPECT_DOUBLE_EQ(arrow->GetDrawnHeadRatio(), 0.0);
        // The length follows the viewport: one of 800 by 600 gives 2 * (800 + 600) = 2800.
        // Switching the crosshairs off must bring back the cursor's own size of 8.
        EXPECT_DOUBLE_EQ(arrow->GetLength(), 2.0 * (width + height));
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(cursor->GetLabel(i)->IsShown()) << i;
    }
    // The enabled look keeps the crosshairs' grey.
    cursor->SetEnabledLook(true, false);
    ColourOf(cursor->GetArrow(3), r, g, b);
    EXPECT_EQ(r, 125);
    cursor->SetCrosshairs(false, false);
    ColourOf(cursor->GetArrow(3), r, g, b);
    EXPECT_EQ(r, 220);
    EXPECT_TRUE(cursor->GetArrow(3)->IsHeadShown());
    EXPECT_DOUBLE_EQ(cursor->GetArrow(3)->GetLength(), 8.0);
    EXPECT_TRUE(cursor->GetLabel(0)->IsShown());
}

// The snap marker is made on the first request, and later calls recolour it by kind. Hiding it
// through the owner leaves the object in place, so GetSnapMarker still returns it afterwards.
TEST_F(CursorHandle, SnapCirclesByKind) {
    auto owner = HevKrMakeRef<Owner>(tool.Get());
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    EXPECT_EQ(cursor->GetSnapMarker(), nullptr);
    struct Case {
        int kind;
        int rgb[3];
    } cases[] = {{4, {255, 60, 60}}, {3, {220, 220, 220}}, {1, {60, 255, 60}}, {2, {60, 60, 255}}};
    for (const Case& c : cases) {
        cursor->ShowSnapMarker(true, c.kind);
        ASSERT_NE(cursor->GetSnapMarker(), nullptr);
        EXPECT_TRUE(cursor->GetSnapMarker()->IsShown());
        int r, g, b;
        ColourOf(cursor->GetSnapMarker(), r, g, b);
        EXPECT_EQ(r, c.rgb[0]) << c.kind;
        EXPECT_EQ(g, c.rgb[1]) << c.kind;
        EXPECT_EQ(b, c.rgb[2]) << c.kind;
    }
    owner->HideSnapMarker();
    EXPECT_FALSE(cursor->GetSnapMarker()->IsShown());
}

TEST_F(CursorHandle, HoveringTheUpArrowLightsItsAxisExceptInTheNetModes) {
    // Mode 0 lights both arrows of the hovered axis; in modes 5 and 9 the opposite arrow stays
    // dark. The axis label lights in all three, since there is one label for both directions.
    for (int mode : {0, 5, 9}) {
        tool->SetMoveMode(mode);
        auto owner = HoveredOwner(Krx3DPoint(1, 2, 3));
        HevKrUI3DCursorHandle* cursor = owner->GetCursor();
        cursor->CreateLabels(HevKrString("HevKrMeshTool"), HevKrString("Ctx"), HevKrString("X"), HevKrString("Y"),
                             HevKrString("Z"), true, false);
        HevKrUIPreactivateEvent hover;
        Sub(cursor, HevKrUI3DCursorHandle::kUp)->Fire(hover);
        const bool together = mode == 0;
        EXPECT_TRUE(Selected(cursor->GetArrow(HevKrUI3DCursorHandle::kArrowUp))) << mode;
        EXPECT_EQ(Selected(cursor->GetArrow(HevKrUI3DCursorHandle::kArrowDown)), together) << mode;
        EXPECT_FALSE(Selected(cursor->GetArrow(HevKrUI3DCursorHandle::kArrowLeft))) << mode;
        EXPECT_FALSE(Selected(cursor->GetArrow(HevKrUI3DCursorHandle::kArrowFront))) << mode;
        EXPECT_TRUE(Selected(cursor->GetLabel(1))) << mode;
        EXPECT_FALSE(Selected(cursor->GetLabel(0))) << mode;
        EXPECT_FALSE(Selected(cursor->GetLabel(2))) << mode;
        EXPECT_FALSE(Selected(cursor->GetCentreMarker())) << mode;
        // The centre lights everything.
        Sub(cursor, HevKrUI3DCursorHandle::kCentre)->Fire(hover);
        for (int i = 0; i < HevKrUI3DCursorHandle::kArrowCount; ++i) {
            EXPECT_TRUE(Selected(cursor->GetArrow(i))) << mode << " " << i;
        }
        EXPECT_TRUE(Selected(cursor->GetCentreMarker()));
        // The owner is taken down before the next mode, so each round starts with a cursor of its
        // own.
        owner->Disconnect();
    }
}

// The text list has a fixed layout: message table, menu name, entry name, then one text for each
// move mode counted from 0. The text of id n therefore sits at position 3 + n.
TEST_F(CursorHandle, TheMenuNeedsThreeTextsAndAContextLabelAndLeavesOutIdsWithoutText) {
    auto owner = HevKrMakeRef<Owner>(tool.Get());
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    std::vector<HevKrString> texts = {HevKrString("HevKrMeshTool"), HevKrString("CursorMenu"),
                                      HevKrString("MeshContextMenu"), HevKrString("View")};
    // Four texts and the id 0 would be enough for a menu, so the missing context label is the only
    // thing that stops it here.
    std::vector<int> ids = {0};
    // No context label: no menu.
    cursor->SetMenuEntries(texts, ids, HevKrWString(u"Mode"));
    EXPECT_EQ(cursor->GetMenu(), nullptr);
    // Both lists are emptied by the call even when no menu comes of it, so the test fills them
    // again before each further call.
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(ids.empty());
    cursor->CreateLabels(HevKrString("HevKrMeshTool"), HevKrString("Ctx"), HevKrString("X"), HevKrString("Y"),
                         HevKrString("Z"), false, true);
    ASSERT_NE(cursor->GetSubHandle(HevKrUI3DCursorHandle::kContext), nullptr);
    // Two texts: no menu.
    texts = {HevKrString("HevKrMeshTool"), HevKrString("CursorMenu")};
    ids = {0};
    cursor->SetMenuEntries(texts, ids, HevKrWString(u"Mode"));
    EXPECT_EQ(cursor->GetMenu(), nullptr);
    // Texts for the modes 0 to 2; the id 7 has none and is left out, the
    // ids after it still come.
    texts = {HevKrString("HevKrMeshTool"), HevKrString("CursorMenu"), HevKrString("MeshContextMenu"),
             HevKrString("View"), HevKrString("Model"), HevKrString("Compass")};
    // With six texts, id 0 finds its text at position 3 and id 2 at position 5, while id 7 would
    // need position 10. That leaves two usable ids, which is the entry count checked below.
    ids = {0, 7, 2};
    const std::string tracePath = ::testing::TempDir() + "cursor_menu_trace.txt";
    ASSERT_TRUE(OpenTraceFile(HevKrString(tracePath.c_str())));
    cursor->SetMenuEntries(texts, ids, HevKrWString(u"Mode"));
    // The trace file is closed and released before it is read, so that the message is in the file
    // by then.
    CloseTraceFile();
    ReleaseTraceFile();
    std::ifstream trace(tracePath);
    const std::string traced((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
    EXPECT_NE(traced.find("move mode 7 has no text"), std::string::npos) << traced;
    // The skipped id must not end the loop or drag the next one along: id 2 has a text and so gets
    // no message.
    EXPECT_EQ(traced.find("move mode 2"), std::string::npos);
    HevKrUIContextMenu* menu = cursor->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetName(), HevKrString("CursorMenu"));
    ASSERT_EQ(menu->GetFrameCount(), 1);
    EXPECT_EQ(menu->GetFrame(0)->GetMessageTable(), HevKrString("HevKrMeshTool"));
    const auto& entries = menu->GetFrame(0)->GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->name, HevKrString("MeshContextMenu"));
    EXPECT_EQ(entries[0]->parameterName, HevKrWString(u"Mode"));
    EXPECT_EQ(entries[0]->count, 2);
    // The menu is handed to the context label's host, the part on which the user opens it.
    EXPECT_EQ(Sub(cursor, HevKrUI3DCursorHandle::kContext)->menu, menu);
    EXPECT_TRUE(texts.empty());
}

TEST_F(CursorHandle, TheOwnersMenuOffersTheMoveModesThatHaveNamesAndItsLabelsFollowTheMode) {
    auto owner = HevKrMakeRef<Owner>(tool.Get());
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    // Names for the modes 0 to 2 only: of the offered 0, 5, 1, ... the
    // third position ends the list, and 5 has no name.
    owner->moveModeNames = {HevKrString("View"), HevKrString("Model"), HevKrString("Compass")};
    owner->BuildCursorMenu(1, HevKrWString(u"CoordinateMode"));
    ASSERT_TRUE(cursor->HasContextLabel());
    EXPECT_TRUE(cursor->HasAxisLabels());
    // The key is put together from the menu name, the entry name and the name of the tool's
    // current move mode.
    EXPECT_EQ(cursor->GetLabelKey(3), HevKrString("CursorMenu.MeshContextMenu.View"));
    ASSERT_NE(cursor->GetMenu(), nullptr);
    EXPECT_EQ(cursor->GetMenu()->GetFrame(0)->GetEntries()[0]->count, 2);
    // All fourteen names: the ten offered modes.
    auto full = HevKrMakeRef<Owner>(tool.Get());
    for (const char* n : {"View", "Model", "Compass", "Normal", "Tangent", "Mesh", "SpecialPlane", "Align",
                          "Rotation", "TangentLines", "TangentPlane", "AxisSystem", "CrossTangents", "MeshPlane"}) {
        full->moveModeNames.push_back(HevKrString(n));
    }
    full->BuildCursorMenu(1, HevKrWString(u"CoordinateMode"));
    ASSERT_NE(full->GetCursor()->GetMenu(), nullptr);
    EXPECT_EQ(full->GetCursor()->GetMenu()->GetFrame(0)->GetEntries()[0]->count, 10);
    // Context mode 2: neither labels nor menu.
    auto bare = HevKrMakeRef<Owner>(tool.Get());
    bare->BuildCursorMenu(2, HevKrWString(u"CoordinateMode"));
    EXPECT_FALSE(bare->GetCursor()->HasAxisLabels());
    EXPECT_EQ(bare->GetCursor()->GetMenu(), nullptr);

    // Labels: Model over the world XY plane names X and Y, Compass the
    // normal on the Z label.
    tool->SetMoveMode(HevKrUI3DHandle::kModel);
    // The plane's two directions decide the names: its first is world X and its second world Y, so
    // label 0 becomes X and label 1 becomes Y.
    owner->SetDragPlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    owner->UpdateCursorLabels(true);
    EXPECT_EQ(cursor->GetLabelKey(0), HevKrString("TransformationAxisX"));
    EXPECT_EQ(cursor->GetLabelKey(1), HevKrString("TransformationAxisY"));
    EXPECT_EQ(cursor->GetLabelKey(3), HevKrString("CursorMenu.MeshContextMenu.Model"));
    tool->SetMoveMode(HevKrUI3DHandle::kCompass);
    owner->UpdateCursorLabels(true);
    EXPECT_EQ(cursor->GetLabelKey(2), HevKrString("TransformationAxisN"));
}

TEST_F(CursorHandle, TheRightArrowMovesTheOwnerAlongTheWorldImageOfXInAnOrdinaryDragStep) {
    // Away from the origin, so that a position taken for an offset, or the other way round, would
    // show.
    const Krx3DPoint at(3, -2, 0);
    auto owner = HoveredOwner(at);
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    ASSERT_TRUE(cursor->IsShown());
    ASSERT_TRUE(cursor->IsFreeDisplay());
    const Krx3DVector right = ScreenRight(at);
    ScriptedHost* sub = Sub(cursor, HevKrUI3DCursorHandle::kRight);
    ASSERT_EQ(sub->constraint, 1);
    EXPECT_LT(Angle(sub->direction, right), 1e-9);
    // The host moves the part along its drag direction.
    const Krx3DVector d = sub->direction * (1.0 / sub->direction.Length());
    const Krx3DPoint start = sub->Origin();
    EXPECT_LT((start - at).Length(), 1e-9);
    // The modifiers are global to all handles and change how a drag step behaves, so they are
    // cleared before the first step.
    HevKrUI3DHandle::SetGlobalModifiers(0);
    sub->DragTo(1, start);
    // Starting a drag without Shift puts the owner's drag start at the part's position.
    EXPECT_LT((sub->Origin() - HostOf(owner->GetHost())->dragStart).Length(), 1e-12);
    for (int step = 1; step <= 3; ++step) {
        // Each position is measured from the start and not from the step before: 2.5, 5 and 7.5.
        // The closing step repeats 7.5, so the end of the drag must add no further movement.
        sub->DragTo(2, start + d * (2.5 * step));
    }
    sub->DragTo(3, start + d * 7.5);
    EXPECT_EQ(tool->states, (std::vector<int>{1, 2, 2, 2, 3}));
    ASSERT_EQ(tool->origins.size(), 5u);
    for (size_t i = 0; i < tool->origins.size(); ++i) {
        const Krx3DVector moved = tool->origins[i] - at;
        // The first step starts the drag in place, and a move of zero length has no direction to
        // compare.
        if (moved.Length() > 0.0) {
            EXPECT_LT(Angle(moved, right), 1e-9) << i;
        }
    }
    EXPECT_NEAR((tool->origins.back() - at).Length(), 7.5, 1e-9);
    Krx3DAxis frame;
    owner->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_NEAR((o - (at + right * 7.5)).Length(), 0.0, 1e-9);
    // The whole cursor followed the arrow.
    EXPECT_NEAR((Sub(cursor, HevKrUI3DCursorHandle::kCentre)->Origin() - o).Length(), 0.0, 1e-9);
    // Kind 2 during each step, 0 after it.
    ASSERT_GE(owner->alignKinds.size(), 10u);
    // Each of the five steps makes two align calls, one with the arrow's kind and direction and
    // one that resets the kind to 0, so ten calls come in pairs and the loop walks them two at a
    // time.
    for (size_t i = 0; i + 1 < owner->alignKinds.size(); i += 2) {
        EXPECT_EQ(owner->alignKinds[i], 2);
        EXPECT_EQ(owner->alignKinds[i + 1], 0);
        EXPECT_LT(Angle(owner->alignDirections[i], right), 1e-9);
    }
}

// Modifier 1 is Ctrl and 2 is Shift, so 3 means both. With them held, a drag of the centre must
// reach the tool with the owner's normal switched, while a drag of an arrow must not. This depends
// on the fixture having allowed the switch on the tool.
TEST_F(CursorHandle, TheCentreKeepsTheShiftCtrlNormalSwitchAndTheArrowsDoNot) {
    struct Case {
        int part;
        bool switched;
    } cases[] = {{HevKrUI3DCursorHandle::kCentre, true}, {HevKrUI3DCursorHandle::kRight, false},
                 {HevKrUI3DCursorHandle::kUp, false}};
    for (const Case& c : cases) {
        // The tool is shared by the three rounds, so the record of the previous part has to go
        // first.
        tool->normalSwitched.clear();
        auto owner = HoveredOwner(Krx3DPoint(0, 0, 0));
        ScriptedHost* sub = Sub(owner->GetCursor(), c.part);
        HevKrUI3DHandle::SetGlobalModifiers(3);
        sub->DragTo(1, sub->Origin());
        ASSERT_FALSE(tool->normalSwitched.empty());
        EXPECT_EQ(tool->normalSwitched.back(), c.switched) << c.part;
        // Shift held: the owner's drag start stays where it was.
        EXPECT_LT(HostOf(owner->GetHost())->dragStart.DistanceTo(Krx3DPoint()), 1e-12);
        // The drag ends while the modifiers are still held; they are cleared afterwards because
        // they are global and would reach the next round's hover.
        sub->DragTo(3, sub->Origin());
        HevKrUI3DHandle::SetGlobalModifiers(0);
        owner->Disconnect();
    }
}

TEST_F(CursorHandle, APlaneDirectionPartDragsAlongItsOwnDirection) {
    const Krx3DPoint at(1, 1, 0);
    auto owner = HoveredOwner(at);
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    const double c = std::cos(0.3), s = std::sin(0.3);
    // One direction for each arrow, in the order left, right, down, up. Left is turned by 0.3
    // radians and is not the reverse of right, so a part that used its neighbour's direction or
    // the plain X axis would be found out. They need not have length 1.
    const std::vector<Krx3DVector> directions = {Krx3DVector(-c, -s, 0), Krx3DVector(1, 0, 0),
                                                 Krx3DVector(0.2, -1, 0.1), Krx3DVector(0, 1, 0)};
    owner->ShowCursorFrame(true, KrxMatPlane(at, Krx3DVector(0, 0, 1)), false, false, true, directions);
    ASSERT_TRUE(cursor->IsDirectionSet());
    ScriptedHost* left = Sub(cursor, HevKrUI3DCursorHandle::kLeft);
    ASSERT_EQ(left->constraint, 1);
    EXPECT_LT(Angle(left->direction, directions[0]), 1e-9);
    EXPECT_LT(Angle(Sub(cursor, HevKrUI3DCursorHandle::kDown)->direction, directions[2]), 1e-9);
    const Krx3DVector d = left->direction * (1.0 / left->direction.Length());
    left->DragTo(1, left->Origin());
    left->DragTo(2, at + d * 4.0);
    left->DragTo(3, at + d * 4.0);
    Krx3DAxis frame;
    owner->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_LT(Angle(o - at, directions[0]), 1e-9);
    // The expected angle is about pi - 0.3, or 2.84, so the movement is clearly not along the
    // right arrow's direction.
    EXPECT_GT(Angle(o - at, Krx3DVector(1, 0, 0)), 0.1);
    EXPECT_NEAR((o - at).Length(), 4.0, 1e-9);
    // The left arrow reports kind 1, where the right arrow reports 2.
    EXPECT_EQ(owner->alignKinds.front(), 1);
}

// The arc's angle is the smaller of pi / 2 and 20 / r. At r = 10 a quarter turn is 15.7 long and
// stays whole; at r = 40 it would be 62.8, so the angle shrinks to 20 / 40 = 0.5. The change comes
// at r = 40 / pi, about 12.7.
TEST_F(CursorHandle, RotationArcsSpanAQuarterTurnNearTheLineAndTwentyUnitsFarFromIt) {
    auto owner = HevKrMakeRef<Owner>(tool.Get());
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    const Krx3DLine axis(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 1));
    struct Case {
        double r;
        double angle;
    } cases[] = {{10.0, kPi / 2.0}, {40.0, 0.5}, {5.0, kPi / 2.0}, {200.0, 0.1}};
    for (const Case& k : cases) {
        // The two equal coordinates give a distance of exactly r from the Z axis. The height 7
        // runs along the axis and must not count towards the radius.
        cursor->SetFrame(Krx3DAxis(Krx3DPoint(k.r / std::sqrt(2.0), k.r / std::sqrt(2.0), 7.0)), false);
        cursor->ShowRotationAbout(axis);
        EXPECT_TRUE(cursor->IsRotationShown());
        EXPECT_NEAR(cursor->GetArcRadius(), k.r, 1e-9);
        EXPECT_NEAR(cursor->GetArcAngle(), k.angle, 1e-12) << k.r;
        // Arc length min(r pi / 2, 20).
        EXPECT_NEAR(cursor->GetArcAngle() * k.r, std::min(k.r * kPi / 2.0, 20.0), 1e-9);
        EXPECT_EQ(Sub(cursor, HevKrUI3DCursorHandle::kRotatePlus)->constraint, 3);
    }
    // On the line nothing is drawn.
    cursor->SetFrame(Krx3DAxis(Krx3DPoint(0, 0, 3)), false);
    cursor->ShowRotationAbout(axis);
    // At r = 0 the quotient 20 / r has no value, so this case has to be handled apart and gives an
    // angle of 0.
    EXPECT_EQ(cursor->GetArcAngle(), 0.0);
    // Dragging the plus arc gives the tangent of the turn, the minus arc its
    // opposite.
    cursor->SetFrame(Krx3DAxis(Krx3DPoint(10, 0, 0)), false);
    cursor->ShowRotationAbout(axis);
    ScriptedHost* plus = Sub(cursor, HevKrUI3DCursorHandle::kRotatePlus);
    plus->DragTo(1, Krx3DPoint(0, 10, 0));
    ASSERT_FALSE(owner->alignKinds.empty());
    EXPECT_EQ(owner->alignKinds.front(), 6);
    // The tangent is the axis crossed with the direction from the axis to the part: (0, 0, 1) x
    // (0, 1, 0) = (-1, 0, 0). It is taken where the part now is, (0, 10, 0), and not where the
    // cursor stood at (10, 0, 0).
    EXPECT_LT((owner->alignDirections.front() - Krx3DVector(-1, 0, 0)).Length(), 1e-12);
    plus->DragTo(3, Krx3DPoint(0, 10, 0));
    // Both lists are emptied so that front() is the first call made by the minus arc.
    owner->alignKinds.clear();
    owner->alignDirections.clear();
    Sub(cursor, HevKrUI3DCursorHandle::kRotateMinus)->DragTo(1, Krx3DPoint(0, 10, 0));
    EXPECT_EQ(owner->alignKinds.front(), 5);
    EXPECT_LT((owner->alignDirections.front() - Krx3DVector(1, 0, 0)).Length(), 1e-12);
}

// One pixel counts as near the centre and three as far. Of the far leaves, only cursor mode 1
// without Ctrl hides the cursor: mode 2 is the sticky one, and modifier 1 is Ctrl.
TEST_F(CursorHandle, LeavingNearTheCentreKeepsTheCursorAndFarHidesANonStickyOneUnlessCtrl) {
    const Krx3DPoint at(0, 0, 0);
    struct Case {
        double pixels;
        int cursorMode;
        int modifiers;
        bool shown;
    } cases[] = {{1.0, 1, 0, true}, {3.0, 1, 0, false}, {3.0, 2, 0, true}, {3.0, 1, 1, true}};
    for (const Case& c : cases) {
        auto owner = HoveredOwner(at, c.cursorMode);
        HevKrUI3DCursorHandle* cursor = owner->GetCursor();
        ASSERT_TRUE(cursor->IsShown());
        ScriptedHost* sub = Sub(cursor, HevKrUI3DCursorHandle::kRight);
        HevKrUI3DHandle::SetGlobalModifiers(c.modifiers);
        HevKrUIPreactivateEvent hover;
        // The arrow is hovered first, with the modifiers already set, because the cursor takes
        // note of Ctrl on the hover.
        sub->Fire(hover);
        EXPECT_EQ(cursor->IsCtrlHeld(), c.modifiers == 1);
        // Scripted only after the hover, so that the distance applies to the leave alone.
        sub->hover = PixelsRight(at, c.pixels);
        sub->hasHover = true;
        HevKrUIEndPreactivateEvent leave;
        sub->Fire(leave);
        EXPECT_EQ(cursor->IsShown(), c.shown) << c.pixels << " " << c.cursorMode << " " << c.modifiers;
        HevKrUI3DHandle::SetGlobalModifiers(0);
        owner->Disconnect();
    }
}

TEST_F(CursorHandle, APressOnTheContextLabelPublishesThroughTheOwner) {
    auto owner = HevKrMakeRef<Owner>(tool.Get());
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    cursor->CreateLabels(HevKrString("HevKrMeshTool"), HevKrString("Ctx"), HevKrString("X"), HevKrString("Y"),
                         HevKrString("Z"), false, true);
    // Collects the state of each change event that the owner itself publishes; kind holds the
    // value the event was made with.
    struct Listener : HevKrEventSubscriber {
        void On(HevKrUIDlgChangeValueEvent& e, HevKrEventSender&, int) { states.push_back(e.kind); }
        std::vector<int> states;
    };
    auto listener = HevKrMakeRef<Listener>();
    listener->Subscribe(owner.Get(), HevKrUIDlgChangeValueEvent(), &Listener::On, 0);
    ScriptedHost* context = Sub(cursor, HevKrUI3DCursorHandle::kContext);
    for (int state : {1, 2, 3}) {
        context->DragTo(state, Krx3DPoint());
    }
    // Only the press comes through. The move and the end are swallowed, and none of the three
    // reaches the tool as a drag step, so the label never moves the owner.
    EXPECT_EQ(listener->states, std::vector<int>{1});
    EXPECT_TRUE(tool->states.empty());
    // Ends the subscription before the local owner and listener go out of scope.
    listener->UnsubscribeAll();
}

TEST_F(CursorHandle, AModifierShowsAndHoldsTheCursorAndItsEndHidesOnlyWhatItHeld) {
    const Krx3DPoint at(0, 0, 0);
    // Each case: the switch's calls in order, then a leave of the right
    // arrow 3 pixels from the centre (a non-sticky cursor goes there unless
    // something holds it), then what shows.
    struct Call {
        bool shown;
        bool modifier;
    };
    // Case by case: a hold made by {true, true} outlasts the leave, and {false, false} then ends
    // the hold and hides the cursor. Shown by {true, false} there is no hold, so the leave hides
    // it, and a later {false, false} has nothing to end and changes nothing. {false, true} hides
    // it with or without a hold.
    struct Case {
        const char* name;
        std::vector<Call> before;
        bool shownBeforeLeave;
        bool shownAfterLeave;
        std::vector<Call> after;
        bool shownAtEnd;
    } cases[] = {
        {"held", {{true, true}}, true, true, {{false, false}}, false},
        {"held, then hidden with the modifier", {{true, true}}, true, true, {{false, true}}, false},
        {"shown without a hold", {{true, false}}, true, false, {{true, false}, {false, false}}, true},
        {"a plain end leaves what the hover showed", {{true, false}, {false, false}}, true, false, {}, false},
        {"hidden with the modifier", {{false, true}}, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = HevKrMakeRef<Owner>(tool.Get());
        owner->SetCursorActive(true);
        owner->SetCursorMode(1);
        HevKrUI3DCursorHandle* cursor = owner->GetCursor();
        // The cursor is placed by hand and not through HoveredOwner, because a hover would show it
        // before the calls under test.
        cursor->SetFrame(Krx3DAxis(at), false);
        for (const Call& call : c.before) {
            cursor->SetShown(call.shown, call.modifier);
        }
        EXPECT_EQ(cursor->IsShown(), c.shownBeforeLeave);
        // A shown cursor's parts take the mouse, a hidden one's do not.
        EXPECT_EQ(Sub(cursor, HevKrUI3DCursorHandle::kCentre)->listening, c.shownBeforeLeave);
        ScriptedHost* right = Sub(cursor, HevKrUI3DCursorHandle::kRight);
        // A hidden cursor's parts do not take the mouse, so a leave is scripted only for a shown
        // one.
        if (c.shownBeforeLeave) {
            HevKrUIPreactivateEvent hover;
            right->Fire(hover);
            right->hover = PixelsRight(at, 3.0);
            right->hasHover = true;
            HevKrUIEndPreactivateEvent leave;
            right->Fire(leave);
        }
        EXPECT_EQ(cursor->IsShown(), c.shownAfterLeave);
        // A plain {false, false} on a cursor that is already hidden would prove nothing, so it is
        // made visible again before the closing calls.
        if (!c.shownAfterLeave && c.shownBeforeLeave && !c.after.empty()) {
            // Shown again for the end calls.
            cursor->Show(true);
        }
        for (const Call& call : c.after) {
            cursor->SetShown(call.shown, call.modifier);
        }
        EXPECT_EQ(cursor->IsShown(), c.shownAtEnd);
        EXPECT_EQ(Sub(cursor, HevKrUI3DCursorHandle::kCentre)->listening, c.shownAtEnd);
        owner->Disconnect();
    }

    // The end of a hold never takes the cursor from under the pointer.
    auto owner = HoveredOwner(at);
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    cursor->SetShown(true, true);
    ASSERT_TRUE(cursor->IsHeldByModifier());
    HevKrUIPreactivateEvent hover;
    // With the pointer over the up arrow, ending the hold clears the held flag but leaves the
    // cursor shown.
    Sub(cursor, HevKrUI3DCursorHandle::kUp)->Fire(hover);
    cursor->SetShown(false, false);
    EXPECT_TRUE(cursor->IsShown());
    EXPECT_FALSE(cursor->IsHeldByModifier());
}

TEST_F(CursorHandle, MoveArrowsSwitchedOffAreNeitherDrawnNorPickedInAnyDisplay) {
    const Krx3DPoint at(2, 1, 0);
    auto owner = HoveredOwner(at);
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    ASSERT_TRUE(cursor->IsShown());
    ASSERT_TRUE(cursor->IsFreeDisplay());
    // Turns an arrow's index into the part that takes the mouse for it: the drawn arrows and the
    // parts are numbered separately, so the two must not be mixed.
    const int arrowParts[HevKrUI3DCursorHandle::kArrowCount] = {
        HevKrUI3DCursorHandle::kLeft, HevKrUI3DCursorHandle::kRight, HevKrUI3DCursorHandle::kUp,
        HevKrUI3DCursorHandle::kDown, HevKrUI3DCursorHandle::kZMinus, HevKrUI3DCursorHandle::kZPlus};
    // Drawn: the X and Y arrows of a free display, the Z arrows of a line
    // display; picked: every arrow part of a shown cursor.
    auto expectArrows = [&](bool on, bool line) {
        for (int i = 0; i < HevKrUI3DCursorHandle::kArrowCount; ++i) {
            // The arrows from kArrowBack on are the two Z arrows. They are drawn in a line display
            // and the four before them in a free or plane display, which is why zArrow has to
            // equal line.
            const bool zArrow = i >= HevKrUI3DCursorHandle::kArrowBack;
            EXPECT_EQ(cursor->GetArrow(i)->IsShown(), on && zArrow == line) << i << " on " << on << " line " << line;
            EXPECT_EQ(Sub(cursor, arrowParts[i])->listening, on) << i << " on " << on;
        }
        // The centre keeps taking the mouse.
        EXPECT_TRUE(Sub(cursor, HevKrUI3DCursorHandle::kCentre)->listening);
    };
    expectArrows(true, false);
    cursor->SetMoveArrowsVisible(false);
    EXPECT_FALSE(cursor->AreMoveArrowsVisible());
    expectArrows(false, false);
    // The constraint displays and a hide and show keep to the switch.
    cursor->ShowDirection(Krx3DVector(0, 0, 1));
    ASSERT_TRUE(cursor->IsLineDisplay());
    expectArrows(false, true);
    cursor->Show(false);
    cursor->Show(true);
    expectArrows(false, true);
    cursor->SetMoveArrowsVisible(true);
    expectArrows(true, true);
    cursor->ShowPlane(KrxMatPlane(at, Krx3DVector(0, 0, 1)));
    expectArrows(true, false);
    // Over a rotation no arrow is drawn either way.
    cursor->SetMoveArrowsVisible(false);
    // The rotation display draws arcs in place of arrows, so switching the arrows on again here
    // must not draw one.
    cursor->ShowRotationAbout(Krx3DLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 1)));
    cursor->SetMoveArrowsVisible(true);
    for (int i = 0; i < HevKrUI3DCursorHandle::kArrowCount; ++i) {
        EXPECT_FALSE(cursor->GetArrow(i)->IsShown()) << i;
    }
}

TEST_F(CursorHandle, ADirectionArrowShowsOneDirectionOfTheDisplayAndNoneWhileBarred) {
    const Krx3DPoint at(1, -1, 0);
    auto owner = HoveredOwner(at);
    HevKrUI3DCursorHandle* cursor = owner->GetCursor();
    const double c = std::cos(0.4), s = std::sin(0.4);
    // Left and right are opposite, but down and up are not, so the arrow for +Y cannot be got by
    // reversing the one for -Y; each kind has to take its own entry.
    const std::vector<Krx3DVector> directions = {Krx3DVector(-c, -s, 0), Krx3DVector(c, s, 0),
                                                 Krx3DVector(0.1, -1, 0), Krx3DVector(-0.2, 1, 0.3)};
    owner->ShowCursorFrame(true, KrxMatPlane(at, Krx3DVector(0, 0, 1)), false, false, true, directions);
    ASSERT_TRUE(cursor->IsDirectionSet());
    // Counted before the first direction arrow exists, so a part made along with the set would
    // change the number.
    const size_t hosts = Hosts().size();
    // The set is made on the first show, and then all six at once, as the loop below finds each of
    // them present.
    EXPECT_EQ(cursor->GetDirectionArrow(1), nullptr);
    EXPECT_EQ(cursor->GetShownDirectionArrow(), 0);
    // Kind: the world direction it must point along (1 the -X arrow, 2 +X,
    // 3 -Y, 4 +Y; 5 and 6 the Z arrows, world -Z and +Z here).
    struct Case {
        int kind;
        Krx3DVector along;
    } cases[] = {{1, directions[0]}, {2, directions[1]}, {3, directions[2]},
                 {4, directions[3]}, {5, Krx3DVector(0, 0, -1)}, {6, Krx3DVector(0, 0, 1)}};
    for (const Case& k : cases) {
        cursor->ShowDirectionArrow(k.kind);
        EXPECT_EQ(cursor->GetShownDirectionArrow(), k.kind);
        for (int other = 1; other <= 6; ++other) {
            ASSERT_NE(cursor->GetDirectionArrow(other), nullptr);
            EXPECT_EQ(cursor->GetDirectionArrow(other)->IsShown(), other == k.kind) << k.kind << " " << other;
        }
        // The arrow's direction is in the cursor's own frame, so it is turned into world space
        // before being compared with the directions given to the display.
        const Krx3DVector drawn = cursor->LocalToWorld(cursor->GetDirectionArrow(k.kind)->GetArrowDirection());
        EXPECT_LT(Angle(drawn, k.along), 1e-9) << k.kind;
        // The move arrows are left as they are.
        EXPECT_TRUE(cursor->GetArrow(HevKrUI3DCursorHandle::kArrowLeft)->IsShown());
    }
    // Drawn only: no part of its own takes the mouse.
    EXPECT_EQ(Hosts().size(), hosts);
    // Any other kind hides the set, as the hide does.
    for (int kind : {0, 7, -1}) {
        // An arrow is shown first each time, so that the call after it has something to hide.
        cursor->ShowDirectionArrow(3);
        cursor->ShowDirectionArrow(kind);
        EXPECT_EQ(cursor->GetShownDirectionArrow(), 0) << kind;
        EXPECT_FALSE(cursor->GetDirectionArrow(3)->IsShown()) << kind;
    }
    cursor->ShowDirectionArrow(4);
    cursor->HideDirectionArrows();
    EXPECT_FALSE(cursor->GetDirectionArrow(4)->IsShown());
    // Barred: the shown arrow goes and none comes until allowed again.
    cursor->ShowDirectionArrow(2);
    cursor->SetArrowsAllowed(false);
    EXPECT_FALSE(cursor->GetDirectionArrow(2)->IsShown());
    cursor->ShowDirectionArrow(2);
    EXPECT_FALSE(cursor->GetDirectionArrow(2)->IsShown());
    EXPECT_EQ(cursor->GetShownDirectionArrow(), 0);
    // Lifting the bar does not bring the earlier arrow back; it has to be asked for again.
    cursor->SetArrowsAllowed(true);
    EXPECT_FALSE(cursor->GetDirectionArrow(2)->IsShown());
    cursor->ShowDirectionArrow(2);
    EXPECT_TRUE(cursor->GetDirectionArrow(2)->IsShown());
    // A new display turns the drawn arrow with it.
    cursor->ResetFrame();
    // After the reset the +X arrow points along world X again, 0.4 radians away from the direction
    // it was drawn in before.
    EXPECT_LT(Angle(cursor->LocalToWorld(cursor->GetDirectionArrow(2)->GetArrowDirection()), Krx3DVector(1, 0, 0)),
              1e-9);
}

// Drops the owner at the start, in the middle and at the end of a drag. The step in progress must
// finish on objects that are still alive, and afterwards the live counts must be back where they
// were, so neither the handle nor its cursor is left over.
TEST_F(CursorHandle, AnOwnerLetGoDuringItsCursorDragIsDestroyedAfterTheStepCleanly) {
    const int handles = HevKrUI3DHandle::GetLiveCount();
    const int cursors = HevKrUI3DCursorHandle::GetLiveCount();
    // Holds the part's host across the drop, so the test can go on scripting steps on it after its
    // cursor has gone.
    HevKrRefPtr<ScriptedHost> sub;
    for (int dropAt : {1, 2, 3}) {
        {
            // The inner block ends the local reference to the owner. If it lived on, the drop
            // would only disconnect the owner and the live counts would not come down.
            auto owner = HoveredOwner(Krx3DPoint(0, 0, 0));
            sub = HevKrRefPtr<ScriptedHost>(Sub(owner->GetCursor(), HevKrUI3DCursorHandle::kRight));
            tool->dropped = owner;
            tool->dropAtState = dropAt;
        }
        // The tool holds the only reference now.
        sub->DragTo(1, Krx3DPoint(0, 0, 0));
        sub->DragTo(2, Krx3DPoint(1, 0, 0));
        sub->DragTo(3, Krx3DPoint(2, 0, 0));
        // An empty dropped proves that the chosen state was reached. After a drop at state 1, the
        // two later steps run on a part that is already detached.
        EXPECT_FALSE(tool->dropped) << dropAt;
        EXPECT_TRUE(sub->detached) << dropAt;
        EXPECT_EQ(HevKrUI3DHandle::GetLiveCount(), handles) << dropAt;
        EXPECT_EQ(HevKrUI3DCursorHandle::GetLiveCount(), cursors) << dropAt;
        // Steps on a part whose cursor is gone reach nothing.
        const size_t steps = tool->states.size();
        // The tool's record must not grow, since a detached part no longer has anyone to pass its
        // steps to.
        sub->DragTo(2, Krx3DPoint(3, 0, 0));
        EXPECT_EQ(tool->states.size(), steps);
        sub.Reset();
    }
}

}  // namespace
