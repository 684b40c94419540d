// The facades to the host's view and display services: the symmetry plane by
// axis number, the view conversions with the matrices a facade computed
// first, the tool container's vector transforms and the view events' hold
// counter, each against a recording host side.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interaction/tools/HevKrUI3DToolCont.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "interaction/tools/HevKrViewManip.h"

namespace {

// Keeps what the facade passes on so a test can look at it afterwards. Each plane goes both to
// m_plane, which GetPlane hands back, and to the test's list, whose length tells how often
// SetPlane was called.
class RecordingSymmetry : public HevKrVisSymManipImplInterface {
public:
    // Only the pointer is kept; the list stays the test's own and has to be alive whenever a plane
    // is set.
    explicit RecordingSymmetry(std::vector<KrxMatPlane>* planes) : m_planes(planes) {}
    void SetPlane(const KrxMatPlane& plane) override {
        m_plane = plane;
        m_planes->push_back(plane);
    }
    KrxMatPlane GetPlane() const override { return m_plane; }
    void SetMode(int mode) override { m_mode = mode; }
    void SetVisible(bool visible) override { m_visible = visible; }
    KrxMatPlane m_plane;
    // Starts at a mode the test never sets, so the 0 checked below can only have come through
    // SetMode.
    int m_mode = -1;
    bool m_visible = false;

private:
    std::vector<KrxMatPlane>* m_planes;
};

TEST(VisSymManip, AxisNumbersChooseTheNormalThroughTheOrigin) {
    HevKrVisSymManip facade;
    // Without an implementation: the default plane, nothing stored.
    Krx3DVector n;
    facade.GetPlane().GetNormal(n);
    EXPECT_EQ(n, Krx3DVector(0, 0, 1));
    // The mode read back is 1, the answer given with no implementation to ask, not the 0 just set.
    facade.SetMode(0);
    EXPECT_EQ(facade.GetMode(), 1);
    // Only has to return, as there is nobody to receive the plane.
    facade.SetAxisPlane(1);

    std::vector<KrxMatPlane> planes;
    auto impl = std::make_unique<RecordingSymmetry>(&planes);
    // The plain pointer is taken before the move, because impl is null afterwards and the facade
    // holds the object from then on.
    RecordingSymmetry* recording = impl.get();
    facade.SetImplementation(std::move(impl));
    // Axis 1 gives the X normal and axis 3 the Z normal. Every other number listed, negative ones
    // included, falls back to Y: 7 and -4 expect (0, 1, 0) just as 2 does.
    const struct {
        int axis;
        Krx3DVector normal;
    } rows[] = {{2, {0, 1, 0}}, {0, {0, 1, 0}}, {7, {0, 1, 0}}, {1, {1, 0, 0}}, {3, {0, 0, 1}}, {-4, {0, 1, 0}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.axis);
        facade.SetAxisPlane(row.axis);
        const KrxMatPlane plane = facade.GetPlane();
        Krx3DVector normal;
        Krx3DPoint origin;
        plane.GetNormal(normal);
        plane.GetOrigin(origin);
        EXPECT_NEAR((normal - row.normal).Length(), 0.0, 1e-12);
        EXPECT_EQ(origin, Krx3DPoint());
        // The world origin lies on it, and so does the whole plane normal to it.
        EXPECT_NEAR(plane.DistanceTo(Krx3DPoint()), 0.0, 1e-12);
    }
    // One SetPlane for each of the six rows; the call made before the implementation was set is
    // not delivered late.
    EXPECT_EQ(planes.size(), 6u);
    facade.SetMode(0);
    EXPECT_EQ(recording->m_mode, 0);
    EXPECT_EQ(facade.GetMode(), 0);
    facade.SetVisible(1);
    EXPECT_TRUE(recording->m_visible);
}

// A host view whose plane the test turns.
class TurnableView : public HevKrCurrentViewHost {
public:
    void ScreenToWorld(const Krx2DPoint&, Krx3DPoint&) const override {}
    void WorldToScreen(const Krx3DPoint&, Krx2DPoint&) const override {}
    bool GetCameraLocation(Krx3DPoint&) const override { return false; }
    void GetCursorPosition(int&, int&) const override {}
    void GetViewPlane(KrxMatPlane& out) const override { out = plane; }
    void GetScreenSize(double& w, double& h) override {
        w = 640;
        h = 480;
    }
    // Writes the same plane that GetViewPlane reads, so a facade made after an alignment starts
    // from the turned view.
    void AlignViewToPlane(const KrxMatPlane& p) override { plane = p; }
    void ZoomToBox(const Krx3DBox&) override {}
    KrxMatPlane plane;
};

class CurrentViewFacade : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_shared<TurnableView>();
        // The services are, in order, the current host view, its release, the number of hovered
        // handles and the reset of that number. The lambdas reach the fixture through this, so
        // they may stay installed only while the fixture lives.
        HevKrCurrentView::SetServices({[this] { return std::shared_ptr<HevKrCurrentViewHost>(host); },
                                       [this] { ++releases; }, [this] { return hovered; }, [this] { hovered = 0; }});
    }
    // Without this the static services would go on pointing at a destroyed fixture. It also
    // restores the state without a host that CurrentViewWithoutHost starts from.
    void TearDown() override { HevKrCurrentView::SetServices({}); }
    std::shared_ptr<TurnableView> host;
    int releases = 0;
    int hovered = 0;
};

TEST_F(CurrentViewFacade, AnswersWhetherAHandleIsHoveredAndResetsTheCount) {
    HevKrCurrentView view;
    EXPECT_FALSE(view.IsAnyHandleHovered());
    // The service gives a count while the facade answers yes or no; 2 shows that any number above
    // zero will do, not just 1.
    hovered = 2;
    EXPECT_TRUE(view.IsAnyHandleHovered());
    view.ResetHoveredHandles();
    EXPECT_EQ(hovered, 0);
    EXPECT_FALSE(view.IsAnyHandleHovered());
}

TEST_F(CurrentViewFacade, ConvertsWithTheMatricesItHad) {
    const double c = std::cos(0.7), s = std::sin(0.7);
    // A view plane turned about Z: X' = (c, s, 0), Y' = (-s, c, 0).
    host->plane = KrxMatPlane(Krx3DPoint(1, 2, 3), Krx3DVector(c, s, 0), Krx3DVector(-s, c, 0));
    {
        // Made after the plane is set, since it converts with the view it found at its start. The
        // enclosing block ends its life before the release count is read.
        HevKrCurrentView view;
        Krx3DVector world;
        view.ViewVectorToWorld(world, Krx3DVector(1, 0, 0));
        EXPECT_NEAR((world - Krx3DVector(c, s, 0)).Length(), 0.0, 1e-12);
        // Round trip through the inverse.
        Krx3DVector back;
        // All three components differ from zero, so a mistake in any axis of the inverse would
        // show in the round trip.
        view.WorldVectorToView(back, Krx3DVector(0.3, -1.2, 2.0));
        view.ViewVectorToWorld(world, back);
        EXPECT_NEAR((world - Krx3DVector(0.3, -1.2, 2.0)).Length(), 0.0, 1e-12);
        // The view turns; this facade keeps converting as before.
        view.SetViewPlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)));
        // With the turned view X would come out as (0, 1, 0); the old (c, s, 0) is what must still
        // appear.
        view.ViewVectorToWorld(world, Krx3DVector(1, 0, 0));
        EXPECT_NEAR((world - Krx3DVector(c, s, 0)).Length(), 0.0, 1e-12);
        // The axis form copies the origin and turns the axes.
        Krx3DAxis out;
        // The view plane's own origin is (1, 2, 3), yet (4, 5, 6) has to come back without that
        // shift.
        view.ViewAxisToWorld(Krx3DAxis(Krx3DPoint(4, 5, 6)), out);
        Krx3DPoint origin;
        Krx3DVector x, y, z;
        out.GetOrigin(origin);
        out.GetAxes(x, y, z);
        EXPECT_EQ(origin, Krx3DPoint(4, 5, 6));
        EXPECT_NEAR((x - Krx3DVector(c, s, 0)).Length(), 0.0, 1e-12);
        EXPECT_NEAR((z - Krx3DVector(0, 0, 1)).Length(), 0.0, 1e-12);
        // SetViewAxis turns the view and takes the new matrices.
        view.SetViewAxis(Krx3DAxis(Krx3DPoint(), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0)));
        // X now goes to the first axis handed to SetViewAxis, unlike after SetViewPlane above.
        view.ViewVectorToWorld(world, Krx3DVector(1, 0, 0));
        EXPECT_NEAR((world - Krx3DVector(0, 1, 0)).Length(), 0.0, 1e-12);
        double w = 0, h = 0;
        view.GetViewportSize(w, h);
        EXPECT_EQ(w, 640);
    }
    EXPECT_EQ(releases, 1);  // the facade's end clears the current host view
    // A facade made after the change converts with the new view.
    HevKrCurrentView fresh;
    Krx3DVector world;
    // Y goes to the second axis of the last alignment, (0, 0, 1), which the host's plane has kept.
    fresh.ViewVectorToWorld(world, Krx3DVector(0, 1, 0));
    EXPECT_NEAR((world - Krx3DVector(0, 0, 1)).Length(), 0.0, 1e-12);
}

// Uses no fixture, so no services are installed. The outputs start at values unlike the defaults,
// such as (7, 8, 9), so that a call which cleared them would be noticed.
TEST(CurrentViewWithoutHost, LeavesEveryOutputAsItWas) {
    HevKrCurrentView view;
    Krx3DPoint p(7, 8, 9);
    EXPECT_FALSE(view.GetCameraLocation(p));
    view.ScreenToWorld(Krx2DPoint(1, 1), p);
    EXPECT_EQ(p, Krx3DPoint(7, 8, 9));
    int x = -3, y = -4;
    view.GetCursorPosition(x, y);
    EXPECT_EQ(x, -3);
    Krx3DAxis frame(Krx3DPoint(1, 1, 1));
    view.GetViewAxis(frame);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    EXPECT_EQ(origin, Krx3DPoint(1, 1, 1));
    HevKrCurrentCompass compass;
    compass.GetAxis(frame);
    frame.GetOrigin(origin);
    EXPECT_EQ(origin, Krx3DPoint(1, 1, 1));
    EXPECT_FALSE(compass.IsLocked());
    EXPECT_FALSE(HevKrCurrentAxis().GetAxis(frame));
    HevKrUI3DGeoFactory factory(nullptr, nullptr);
    EXPECT_FALSE(factory.IsAvailable());
}

// A host side of a tool container whose frame is a rotation about Z by 90
// degrees and a shift.
class ShiftedTurn : public HevKrUI3DToolContHost {
public:
    Krx3DPoint GetOrigin() const override { return m_origin; }
    void SetOrigin(const Krx3DPoint& o) override { m_origin = o; }
    void ExtendBounds(const Krx3DPoint&, double, double) override {}
    void ResetBounds() override {}
    void GetBounds(Krx3DPoint&, double&) const override {}
    void SetBounds(const Krx3DPoint&, double, double) override {}
    double GetLargestSize() const override { return 0; }
    void Redraw() override {}
    void SetDisplayEnabled(bool e) override { shown = e; }
    // The local point (1, 2, 3) goes to (8, 21, 33) and the local origin to (10, 20, 30).
    void ToWorld(const Krx3DPoint& l, Krx3DPoint& w) const override {
        w = Krx3DPoint(10 - l.GetY(), 20 + l.GetX(), 30 + l.GetZ());
    }
    // Exact inverse of ToWorld: (8, 21, 33) gives 21 - 20, 10 - 8 and 33 - 30, which is (1, 2, 3)
    // again.
    void ToLocal(const Krx3DPoint& w, Krx3DPoint& l) const override {
        l = Krx3DPoint(w.GetY() - 20, 10 - w.GetX(), w.GetZ() - 30);
    }
    void SetFrame(Krx3DAxis&) override {}
    bool IsViewFixed() const override { return false; }
    Krx3DPoint m_origin;
    bool shown = true;
};

TEST(ToolContFacade, VectorsTurnWithoutTheShift) {
    // The maker is static and is asked while the container is constructed. It therefore has to be
    // set before that, and can be emptied straight afterwards so that it does not reach other
    // tests.
    HevKrUI3DToolCont::SetMaker([](bool) -> HevKrRefPtr<HevKrUI3DToolContHost> {
        return HevKrMakeRef<ShiftedTurn>();
    });
    HevKrUI3DToolCont cont(0, false);
    HevKrUI3DToolCont::SetMaker({});
    Krx3DVector world;
    // The shift drops out as the difference of two converted points: (8, 21, 33) less (10, 20, 30)
    // is (-2, 1, 3). Whole numbers keep the comparison exact.
    cont.LocalVectorToWorld(Krx3DVector(1, 2, 3), world);
    EXPECT_EQ(world, Krx3DVector(-2, 1, 3));
    Krx3DVector local;
    cont.WorldVectorToLocal(world, local);
    EXPECT_EQ(local, Krx3DVector(1, 2, 3));
    cont.SetReferencePoint(Krx3DPoint(4, 4, 4));
    Krx3DPoint reference;
    cont.GetReferencePoint(reference);
    EXPECT_EQ(reference, Krx3DPoint(4, 4, 4));
    cont.SetDisplayOption(false);
    // The cast holds because the maker above creates nothing but ShiftedTurn.
    EXPECT_FALSE(static_cast<ShiftedTurn*>(cont.GetImpl())->shown);
    HevKrRefPtr<HevKrUI3DToolContHost> held;
    cont.GetImplementation(held);
    EXPECT_EQ(held.Get(), cont.GetImpl());
}

TEST(ViewManipFacade, HoldCountsUpAndDown) {
    HevKrViewManip::SetMaker([]() -> HevKrRefPtr<HevKrViewManipHost> { return HevKrMakeRef<HevKrViewManipHost>(); });
    const auto manip = HevKrMakeRef<HevKrViewManip>();
    HevKrViewManip::SetMaker({});
    ASSERT_NE(manip->GetImplementation(), nullptr);
    manip->SetHold(true);
    manip->SetHold(true);
    manip->SetHold(false);
    // Two holds and one release leave 1, so the hold is a counter and not a switch.
    EXPECT_EQ(manip->GetImplementation()->GetHold(), 1);
    // A hold that is still counted does not by itself make the manipulator busy.
    EXPECT_FALSE(manip->IsBusy());
    manip->UnsubscribeAndRelease();
    EXPECT_EQ(manip->GetImplementation(), nullptr);
    manip->SetHold(true);  // without a host side: nothing
}

}  // namespace
