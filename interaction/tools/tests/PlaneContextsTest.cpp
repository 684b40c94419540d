// The plane tool's context-menu frame and the dialog's direction context,
// driven by picks in the menu model as the native menu makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIDlgDirectionContext.h"
#include "interaction/tools/HevKrUIPlaneToolContext.h"
#include "interaction/tools/tests/DirectionSettingsTestSupport.h"

namespace {

// Uses the stored length, so the result does not depend on a terminating zero.
std::string PlaneCtxText(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

double PlaneCtxGap(const Krx3DVector& a, const Krx3DVector& b) { return (a - b).Length(); }

// Records what a frame publishes, and the axis kind of the direction
// context at each modify event.
class PlaneCtxListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(PlaneCtxListener, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* frame) {
        Subscribe(frame, HevKrUI3DPlaneModifyEvent(), &PlaneCtxListener::OnModify, 0);
        Subscribe(frame, HevKrUI3DPlaneCreateEvent(), &PlaneCtxListener::OnCreate, 0);
        Subscribe(frame, HevKrUI3DPlaneCustomEvent(), &PlaneCtxListener::OnCustom, 0);
    }
    void OnModify(HevKrUI3DPlaneModifyEvent&, HevKrEventSender&, int) {
        ++modifies;
        // The kind has to be read inside the handler, because it is back at 0 once publishing is
        // over. The plane tool tests leave direction null and collect no kinds.
        if (direction != nullptr) {
            kinds.push_back(direction->GetAxisKind());
        }
    }
    void OnCreate(HevKrUI3DPlaneCreateEvent& e, HevKrEventSender&, int) { creates.push_back(e.flag); }
    void OnCustom(HevKrUI3DPlaneCustomEvent& e, HevKrEventSender&, int) { customs.push_back(e.value); }
    int modifies = 0;
    std::vector<bool> creates;
    std::vector<int> customs;
    std::vector<int> kinds;
    // Not owned, and set before Listen so that the first modify event already has its kind
    // recorded.
    HevKrUIDlgDirectionContext* direction = nullptr;
};

// The id of the frame's entry of that name.
int PlaneCtxEntryId(const HevKrUIContextMenuFrame& frame, const char* name) {
    for (const auto& e : frame.GetEntries()) {
        if (PlaneCtxText(e->name) == name) {
            return e->firstId;
        }
    }
    return -1;
}

// The menu is made by its member initializer before the constructor body runs, so the context can
// be given its pointer there.
struct PlaneCtxMenu {
    explicit PlaneCtxMenu(bool normalEntry) {
        context = HevKrMakeRef<HevKrUIPlaneToolContext>(menu.Get(), HevKrString("PlaneToolContextFrame"), 0,
                                                        normalEntry);
        menu->AddFrame(context.Get());
        listener.Listen(context.Get());
    }
    ~PlaneCtxMenu() {
        // The frame is disconnected before the menu it was built with, while both references are
        // still held.
        context->Disconnect();
        menu->Disconnect();
    }
    // Goes through the menu's implementation by item id instead of calling the context, so the
    // route from item to command is tested as well.
    bool Pick(const char* name) {
        return menu->GetImplementation()->ChooseItem(PlaneCtxEntryId(*context, name));
    }
    HevKrRefPtr<HevKrUIContextMenu> menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("Menu"));
    HevKrRefPtr<HevKrUIPlaneToolContext> context;
    PlaneCtxListener listener;
};

TEST(PlaneToolContext, SevenEntriesOrEightWithTheNormalEntryAsSeventh) {
    for (bool normal : {false, true}) {
        PlaneCtxMenu m(normal);
        std::vector<std::string> names;
        for (const auto& e : m.context->GetEntries()) {
            names.push_back(PlaneCtxText(e->name));
        }
        // The vectors are compared as a whole, so the order counts: "Normal" has to stand between
        // "SetTrace" and "CreatePlaneExplicit".
        std::vector<std::string> want = {"SetX", "SetY", "SetZ", "SetCPlane", "SetV", "SetTrace"};
        if (normal) {
            want.push_back("Normal");
        }
        want.push_back("CreatePlaneExplicit");
        EXPECT_EQ(names, want);
        // Each entry of the frame has exactly one item in the menu model.
        EXPECT_EQ(m.menu->GetImplementation()->GetItems().size(), want.size());
        EXPECT_EQ(PlaneCtxText(m.menu->GetImplementation()->GetItems()[0].messageTable), "HevKrEditPlaneTool");
    }
}

TEST(PlaneToolContext, SetZKeepsTheOriginTakesTheWorldAxesAndPublishesOnce) {
    PlaneCtxMenu m(true);
    // Right-handed, but with each axis on a different world axis, so SetZ has to change all three.
    // The uneven origin shows whether it is kept.
    const Krx3DAxis turned(Krx3DPoint(3, -2, 5), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    m.context->SetPlane(turned, true, false);
    ASSERT_TRUE(m.Pick("SetZ"));
    EXPECT_EQ(m.listener.modifies, 1);
    Krx3DAxis frame;
    // GetPlane does two things: it fills the frame and returns the normal flag, which was set to
    // true in SetPlane above.
    EXPECT_FALSE(m.context->GetPlane(frame));  // the normal flag went with the command
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_EQ((o - Krx3DPoint(3, -2, 5)).Length(), 0.0);
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    // None of the gaps can be negative, so bounding their sum bounds each of them.
    EXPECT_LT(PlaneCtxGap(x, Krx3DVector(1, 0, 0)) + PlaneCtxGap(y, Krx3DVector(0, 1, 0)) +
                  PlaneCtxGap(z, Krx3DVector(0, 0, 1)),
              1e-15);

    // "Normal" sets the flag and leaves the frame; "SetX" takes model X as Z.
    ASSERT_TRUE(m.Pick("Normal"));
    EXPECT_TRUE(m.context->GetPlane(frame));
    ASSERT_TRUE(m.Pick("SetX"));
    EXPECT_FALSE(m.context->GetPlane(frame));
    frame.GetAxes(x, y, z);
    EXPECT_LT(PlaneCtxGap(z, Krx3DVector(1, 0, 0)), 1e-15);
    EXPECT_NEAR(x.Cross(y).Dot(z), 1.0, 1e-15);
    // One event each for SetZ, Normal and SetX: the change of the flag alone is published too,
    // although the frame stayed the same.
    EXPECT_EQ(m.listener.modifies, 3);
    ASSERT_TRUE(m.Pick("CreatePlaneExplicit"));
    EXPECT_EQ(m.listener.creates, (std::vector<bool>{true}));
}

TEST(PlaneToolContext, TheTraceIsSeenEdgeOnAndOrientationsCanBeGreyed) {
    PlaneCtxMenu m(true);
    // Without a view the view plane is the world XY plane (normal Z): the
    // new Z axis is across both the old normal and the viewing direction.
    const Krx3DAxis tilted(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 0.6, 0.8), Krx3DVector(0, -0.8, 0.6));
    m.context->SetPlane(tilted, false, false);
    ASSERT_TRUE(m.Pick("SetTrace"));
    Krx3DAxis frame;
    m.context->GetPlane(frame);
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    // The old normal becomes the new X axis.
    EXPECT_LT(PlaneCtxGap(x, Krx3DVector(0, -0.8, 0.6)), 1e-12);
    // Being across both directions leaves only world X or its opposite for Z. The two zero
    // products accept either sign.
    EXPECT_NEAR(z.Dot(Krx3DVector(0, 0, 1)), 0.0, 1e-12);
    EXPECT_NEAR(z.Dot(Krx3DVector(0, -0.8, 0.6)), 0.0, 1e-12);

    m.context->SetOrientationEnabled(false);
    for (const auto& item : m.menu->GetImplementation()->GetItems()) {
        // Searches within the key because the key is not assumed to be the bare entry name.
        // Creating a plane is the one command that must stay available.
        const bool create = PlaneCtxText(item.key).find("CreatePlaneExplicit") != std::string::npos;
        EXPECT_EQ(item.enabled, create) << PlaneCtxText(item.key);
    }
}

// A dialog root bound to a group holding the "GeoCtl" values.
struct DirCtxDialog {
    explicit DirCtxDialog(int flags) {
        // Values, group, root and menu are linked up before the context is made, so they can be
        // found through the menu's parent even during its construction.
        AddDirectionContextSettings(geo.Get());
        group->AddList(geo);
        root->SetParameter(group.Get());
        menu->SetParent(root.Get());
        context = HevKrMakeRef<HevKrUIDlgDirectionContext>(menu.Get(), HevKrString("DirectionContextFrame"), flags,
                                                            HevKrWString(u"Dir"));
        menu->AddFrame(context.Get());
        listener.direction = context.Get();
        listener.Listen(context.Get());
    }
    ~DirCtxDialog() {
        context->Disconnect();
        root->Disconnect();
    }
    bool Pick(const char* name) {
        return menu->GetImplementation()->ChooseItem(PlaneCtxEntryId(*context, name));
    }
    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    HevKrRefPtr<HevKrParList> geo = HevKrMakeRef<HevKrParList>(HevKrWString(u"DirGeoCtl"));
    HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    HevKrRefPtr<HevKrUIContextMenu> menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("Menu"));
    HevKrRefPtr<HevKrUIDlgDirectionContext> context;
    PlaneCtxListener listener;
};

TEST(DirectionContext, SetXMakesModelXTheNormalWithOneEventAndNoCustomChoice) {
    DirCtxDialog d(HevKrUIDlgDirectionContext::kNormalEntry);
    // Proves that the context is bound to the dialog's values; the last check of this test reads
    // through the same pointer.
    ASSERT_NE(d.context->GetGroupValue(HevKrUIDlgDirectionContext::kCustom), nullptr);
    // One more than the six entries that a context without flags has.
    EXPECT_EQ(d.context->GetEntries().size(), 7u);
    // Gives the later SetX a custom choice to clear; starting from -1, the reset would not be
    // visible.
    d.context->SetCustomIndex(3);
    EXPECT_EQ(d.listener.customs, (std::vector<int>{3}));
    d.context->SetCustomIndex(3);  // already current: no event
    EXPECT_EQ(d.listener.customs, (std::vector<int>{3}));
    ASSERT_TRUE(d.Pick("SetX"));
    EXPECT_EQ(d.listener.modifies, 1);
    Krx3DAxis frame;
    EXPECT_FALSE(d.context->GetAxis(frame));
    Krx3DVector z;
    frame.GetZAxis(z);
    EXPECT_LT(PlaneCtxGap(z, Krx3DVector(1, 0, 0)), 1e-15);
    EXPECT_EQ(d.context->GetCustomIndex(), -1);
    // The choice is held in the dialog's group as well as reported by the context, and both must
    // agree that nothing custom is selected.
    EXPECT_EQ(d.context->GetGroupValue(HevKrUIDlgDirectionContext::kCustom)->GetInt(), -1);
}

TEST(DirectionContext, AnAxisSystemChoiceCarriesItsKindOnlyWhilePublished) {
    DirCtxDialog d(0);
    EXPECT_EQ(d.context->GetEntries().size(), 6u);
    auto* setAY = d.context->GetGroupValue(HevKrUIDlgDirectionContext::kSetAY);
    setAY->SetBool(true);
    // Sets the value and reports it by hand, as a control of the dialog would, instead of picking
    // from the menu.
    d.context->UpdateDepFromUI(setAY, 0, 0, false, -1);
    EXPECT_EQ(d.listener.kinds, (std::vector<int>{2}));
    // The listener saw kind 2 during the event, and right afterwards it is 0 again. Code that
    // needs the kind has to read it while handling the event.
    EXPECT_EQ(d.context->GetAxisKind(), 0);
    // Without an axis system the world frame's axes turn to (Z, X, Y).
    Krx3DAxis frame;
    d.context->GetAxis(frame);
    Krx3DVector x;
    frame.GetXAxis(x);
    EXPECT_LT(PlaneCtxGap(x, Krx3DVector(0, 0, 1)), 1e-15);
}

TEST(DirectionContext, ViewDependencePickedTwiceIsOffAgainWithAnEventEachTime) {
    DirCtxDialog d(HevKrUIDlgDirectionContext::kVDepEntry);
    // Each pick flips the setting, and switching it off is published just like switching it on.
    ASSERT_TRUE(d.Pick("Frame.VDep"));
    EXPECT_TRUE(d.context->IsVDep());
    ASSERT_TRUE(d.Pick("Frame.VDep"));
    EXPECT_FALSE(d.context->IsVDep());
    EXPECT_EQ(d.listener.modifies, 2);
}

TEST(DirectionContext, ATypedDirectionReplacesZWithXFromTheOldY) {
    DirCtxDialog d(0);
    ASSERT_TRUE(d.Pick("EditComponents"));
    HevKrUIDlgEditToolDirWindow* window = d.context->GetDirectionWindow();
    // Counted after the pick, so an event caused by opening the window is not mistaken for one
    // from the typed direction.
    const int before = d.listener.modifies;
    // The user types a direction; the window keeps its length.
    window->GetValue()->SetDoubles({0.0, 3.0, 4.0});
    EXPECT_EQ(d.listener.modifies, before + 1);
    Krx3DAxis frame;
    d.context->GetAxis(frame);
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    EXPECT_LT(PlaneCtxGap(z, Krx3DVector(0, 0.6, 0.8)), 1e-12);
    // The old Y axis was world Y: X = Y x v.
    EXPECT_LT(PlaneCtxGap(x, Krx3DVector(1, 0, 0)), 1e-12);
    EXPECT_NEAR(x.Cross(y).Dot(z), 1.0, 1e-12);

    // Typed along the current Y axis: the frame stays right-handed with the
    // typed Z, its X axis from the old Z axis.
    Krx3DVector oldZ = z;
    // Here Y x v is zero and gives no X axis, so the old Z axis has to step in. With Y at (0, 0.8,
    // -0.6), old Z x typed gives X = (-1, 0, 0).
    window->GetValue()->SetDoubles({y.GetX() * 2, y.GetY() * 2, y.GetZ() * 2});
    // Copied because GetAxes below overwrites y. It has length 1, unlike the doubled vector that
    // was typed.
    const Krx3DVector typed = y;
    d.context->GetAxis(frame);
    frame.GetAxes(x, y, z);
    EXPECT_LT(PlaneCtxGap(z, typed), 1e-12);
    EXPECT_LT(PlaneCtxGap(x, oldZ.Cross(typed)), 1e-12);
    EXPECT_NEAR(x.Cross(y).Dot(z), 1.0, 1e-12);

    // A zero direction leaves the frame as it was and publishes nothing.
    const int count = d.listener.modifies;
    // A zero vector has no direction to normalise, so it must be dropped before it reaches the
    // frame.
    window->GetValue()->SetDoubles({0.0, 0.0, 0.0});
    EXPECT_EQ(d.listener.modifies, count);
    Krx3DAxis same;
    d.context->GetAxis(same);
    Krx3DVector z2;
    same.GetZAxis(z2);
    // Exact equality shows that the frame was left alone rather than computed again.
    EXPECT_EQ(PlaneCtxGap(z2, z), 0.0);
}

}  // namespace
