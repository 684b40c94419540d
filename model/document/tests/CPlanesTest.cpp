#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrDisplayRHN.h"
#include "model/document/HevKrDisplayServices.h"
#include "model/document/tests/StandInDocument.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Registered before any test runs, as the display subsystem would be.
const bool kConduitRegistered = (HevKrDisplayRHN::SetCreator(&HevKrHostDisplayRHN::Make), true);

ON_3dVector Normal(const ON_Plane& plane) { return ON_CrossProduct(plane.xaxis, plane.yaxis); }

std::u16string Text(const HevKrWString& text) { return std::u16string(text.GetData(), text.GetLength()); }

// The manager as its first call leaves it. The manager is the process's, and
// any test of the program may run first and change it, so the first call is
// made before any test runs (as the plug-in's start makes it), over a
// document of its own.
struct FirstCall {
    const HevKrCPlanesManagerImpl* manager = nullptr;
    const HevKrHostDisplayRHN* conduit = nullptr;
    int drawingMode = -1;
    bool enabled = true;
    bool show = false;
    std::vector<std::u16string> names;
    std::vector<bool> visibility;
    int current = -2;
};

FirstCall& FirstCallState() {
    static FirstCall state;
    return state;
}

class FirstCallEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static const bool taken = [] {
            zh::App::NewDocument();
            HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
            FirstCall& first = FirstCallState();
            first.manager = &manager;
            first.conduit = dynamic_cast<const HevKrHostDisplayRHN*>(manager.GetDisplay());
            if (first.conduit != nullptr) {
                first.drawingMode = first.conduit->GetDrawingMode();
                first.enabled = first.conduit->IsEnabled();
            }
            first.show = manager.GetShowPlanes();
            for (int i = 0; i < manager.GetPlaneCount(); ++i) {
                first.names.push_back(Text(manager.GetName(i)));
            }
            first.visibility = manager.GetVisibilities();
            first.current = manager.GetCurrentIndex();
            return true;
        }();
        (void)taken;
    }
};

::testing::Environment* const kFirstCall = ::testing::AddGlobalTestEnvironment(new FirstCallEnvironment);

class CPlanesTest : public StandInDocumentTest {};

TEST_F(CPlanesTest, InstanceListsTheViewPlanes) {
    ASSERT_TRUE(kConduitRegistered);
    ASSERT_NE(kFirstCall, nullptr);
    const FirstCall& first = FirstCallState();
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    EXPECT_EQ(&manager, &HevKrCPlanesManagerImpl::Instance());
    EXPECT_EQ(&manager, first.manager);

    // Made with a host conduit in drawing mode 0, switched off, drawing on;
    // the document's view planes listed, none visible, the last one current.
    ASSERT_NE(first.conduit, nullptr);
    EXPECT_EQ(first.conduit, manager.GetDisplay());
    EXPECT_EQ(first.drawingMode, 0);
    EXPECT_FALSE(first.enabled);
    EXPECT_TRUE(first.show);
    EXPECT_EQ(first.names, (std::vector<std::u16string>{u"X = 0", u"Y = 0", u"Z = 0"}));
    EXPECT_EQ(first.visibility, std::vector<bool>(3, false));
    EXPECT_EQ(first.current, 2);

    // Listing again reads this test's document: its view planes alone.
    std::vector<bool> visibility{true, true, true, true, true};
    int viewPlanes = -1;
    const std::vector<HevKrWString>& names = manager.ListPlanes(visibility, viewPlanes);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(viewPlanes, 3);
    // The list given is replaced by the manager's flags.
    EXPECT_EQ(visibility, manager.GetVisibilities());
    EXPECT_EQ(visibility.size(), 3u);
    ASSERT_EQ(manager.GetPlaneCount(), 3);
    EXPECT_TRUE(manager.GetName(0) == u"X = 0");
    EXPECT_TRUE(manager.GetName(1) == u"Y = 0");
    EXPECT_TRUE(manager.GetName(2) == u"Z = 0");
    EXPECT_EQ(manager.GetName(3).GetLength(), 0);
    EXPECT_EQ(manager.GetName(-1).GetLength(), 0);
}

TEST_F(CPlanesTest, PlanesAreTheNamedCoordinatePlanesOfTheViews) {
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    // "X = 0" is the plane x = 0, and so on: the normal along that axis,
    // every point of the plane with that coordinate 0.
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        ON_Plane plane;
        ASSERT_TRUE(manager.GetPlane(axis, plane));
        const ON_3dVector n = Normal(plane);
        const double along[3] = {n.x, n.y, n.z};
        EXPECT_NEAR(std::fabs(along[axis]), 1.0, 1e-12);
        for (double s : {-3.0, 0.0, 5.0}) {
            const ON_3dPoint p = plane.PointAt(s, 2.0 * s + 1.0);
            const double coordinate[3] = {p.x, p.y, p.z};
            EXPECT_NEAR(coordinate[axis], 0.0, 1e-12);
        }
        KrxMatPlane kernel;
        ASSERT_TRUE(manager.GetPlane(axis, kernel));
        Krx3DPoint origin;
        kernel.GetOrigin(origin);
        EXPECT_NEAR(origin.GetX(), plane.origin.x, 1e-15);
        EXPECT_NEAR(origin.GetY(), plane.origin.y, 1e-15);
        EXPECT_NEAR(origin.GetZ(), plane.origin.z, 1e-15);
    }
    // No named construction planes yet: no plane past the view planes.
    ON_Plane none = ON_Plane::World_xy;
    EXPECT_FALSE(manager.GetPlane(3, none));
    EXPECT_FALSE(manager.GetPlane(-1, none));
    KrxMatPlane kernel;
    EXPECT_FALSE(manager.GetPlane(4, kernel));
}

TEST_F(CPlanesTest, AnIndexIsResolvedAgainstTheDocument) {
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    ON_SimpleArray<CRhinoView*> views;
    ASSERT_EQ(Doc()->GetViewList(views, true, true), 4);
    // Index 0 is the last view's plane: moving that view's plane moves it.
    const ON_Plane moved(ON_3dPoint(7, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1));
    views[3]->ActiveViewport().SetConstructionPlane(ON_3dmConstructionPlane(moved));
    ON_Plane plane;
    ASSERT_TRUE(manager.GetPlane(0, plane));
    EXPECT_EQ(plane.origin.DistanceTo(ON_3dPoint(7, 0, 0)), 0.0);
    ASSERT_TRUE(manager.GetPlane(2, plane));
    EXPECT_NEAR(std::fabs(Normal(plane).z), 1.0, 1e-12);
}

// Counts the manager's events by kind.
class EventCounter : public HevKrEventSubscriber {
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender& /*sender*/) override {
        if (dynamic_cast<HevKrUIPlaneCreatedEvent*>(&event) != nullptr) {
            ++created;
        } else if (dynamic_cast<HevKrUIPlaneSelectedEvent*>(&event) != nullptr) {
            ++selected;
        }
    }
    int created = 0;
    int selected = 0;
};

// Every test starts from the document's planes, none current, none visible,
// drawing on (the manager is process-wide).
class CPlanesManagerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        Manager().SetState(-1, {}, true);
        Manager().AssignVisibilities(std::vector<bool>(static_cast<size_t>(Manager().GetPlaneCount()), false));
    }
    static HevKrCPlanesManagerImpl& Manager() { return HevKrCPlanesManagerImpl::Instance(); }
    static HevKrHostDisplayRHN& Conduit() { return dynamic_cast<HevKrHostDisplayRHN&>(*Manager().GetDisplay()); }
    CRhinoViewport& ActiveViewport() const { return RhinoApp().ActiveView()->ActiveViewport(); }

    static ON_Plane Tilted(double shift) {
        return ON_Plane(ON_3dPoint(shift, 1, 2), ON_3dVector(1, 1, 0), ON_3dVector(0, 1, 1));
    }
};

TEST_F(CPlanesManagerTest, AddedPlanesAreNamedAfterTheirNormal) {
    ASSERT_TRUE(kConduitRegistered);
    EventCounter* counter = new EventCounter();
    HevKrRefPtr<EventCounter> holder = HevKrRefPtr<EventCounter>::Adopt(counter);
    Manager().AddListenerEvent(counter, HevKrUIPlaneCreatedEvent());

    // Normal (0, 0, -1) at height 3.
    const int z = Manager().AddPlane(ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(0, 0, -1)));
    EXPECT_EQ(z, 3);
    EXPECT_TRUE(Manager().GetName(3) == u"Z = 3");
    ASSERT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 1);
    EXPECT_TRUE(Doc()->Properties().NamedConstructionPlane(0)->m_name == ON_wString(u"Z = 3"));
    EXPECT_EQ(counter->created, 1);
    EXPECT_TRUE(Manager().GetVisibilities().at(3));

    const int tilted1 = Manager().AddPlane(Tilted(0));
    const int tilted2 = Manager().AddPlane(Tilted(5));
    EXPECT_EQ(tilted1, 4);
    EXPECT_EQ(tilted2, 5);
    EXPECT_TRUE(Manager().GetName(4) == u"Plane.1");
    EXPECT_TRUE(Manager().GetName(5) == u"Plane.2");

    // Through a kernel plane; x and y normals, fractional and negative
    // coordinates.
    const KrxMatPlane kx(Krx3DPoint(-2.5, 7, 7), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    EXPECT_EQ(Manager().AddPlane(kx), 6);
    EXPECT_TRUE(Manager().GetName(6) == u"X = -2.5");
    EXPECT_EQ(Manager().AddPlane(ON_Plane(ON_3dPoint(0, 0.1, 0), ON_3dVector(0, 1, 0))), 7);
    EXPECT_TRUE(Manager().GetName(7) == u"Y = 0.1");
    EXPECT_EQ(counter->created, 5);

    // The listed planes are the document's: index 3 is the plane z = 3.
    std::vector<bool> visibility;
    int viewPlanes = 0;
    EXPECT_EQ(Manager().ListPlanes(visibility, viewPlanes).size(), 8u);
    EXPECT_EQ(viewPlanes, 3);
    ON_Plane plane;
    ASSERT_TRUE(Manager().GetPlane(3, plane));
    EXPECT_NEAR(plane.PointAt(4, -9).z, 3.0, 1e-12);
    EXPECT_NEAR(Normal(plane).z, -1.0, 1e-12);

    // A freed number is used again, then counting goes on from it.
    Manager().Remove(4);
    Manager().ListPlanes(visibility, viewPlanes);
    EXPECT_TRUE(Manager().GetName(4) == u"Plane.2");
    const int again = Manager().AddPlane(Tilted(9));
    EXPECT_TRUE(Manager().GetName(again) == u"Plane.1");
    EXPECT_EQ(Manager().GetNextPlaneNumber(), 2);

    // Bad planes add nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ON_Plane broken = Tilted(0);
    broken.origin.x = nan;
    const int before = Doc()->Properties().NamedConstructionPlaneCount();
    EXPECT_EQ(Manager().AddPlane(broken), -1);
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), before);
    Manager().RemoveListener(counter);
}

TEST_F(CPlanesManagerTest, GridFollowsTheDocumentsExtent) {
    struct Case {
        ON_3dPoint a, b;
        double spacing;
        int lines;
    };
    // A box of size 250, then smaller extents; the box is widened to hold
    // x = 0 and y = 0.
    const Case cases[] = {{{0, 0, 0}, {250, 250, 250}, 100.0, 3},
                          {{-50, 0, 0}, {200, 30, 0}, 100.0, 3},
                          {{2, 3, 0}, {5, 4, 1}, 1.0, 6},
                          {{10, 10, 0}, {40, 55, 0}, 10.0, 6},
                          {{-99, 0, 0}, {0, 0, 0}, 10.0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.x);
        // A new document replaces the fixture's: add to the new one.
        CRhinoDoc* doc = zh::App::NewDocument();
        doc->AddPointObject(c.a);
        doc->AddPointObject(c.b);
        Manager().Reload();
        const ON_3dmConstructionPlane& cp = RhinoApp().ActiveView()->ActiveViewport().ConstructionPlane();
        EXPECT_EQ(cp.m_grid_spacing, c.spacing);
        EXPECT_EQ(cp.m_snap_spacing, c.spacing);
        EXPECT_EQ(cp.m_grid_line_count, c.lines);
        EXPECT_EQ(cp.m_grid_thick_frequency, 5);
    }

    // An extent under 0.001 leaves the grid alone.
    CRhinoDoc* doc = zh::App::NewDocument();
    ON_3dmConstructionPlane custom = ActiveViewport().ConstructionPlane();
    custom.m_grid_spacing = 7.0;
    custom.m_grid_line_count = 11;
    ActiveViewport().SetConstructionPlane(custom);
    doc->AddPointObject(ON_3dPoint(0.0004, 0.0002, 0));
    Manager().Reload();
    EXPECT_EQ(ActiveViewport().ConstructionPlane().m_grid_spacing, 7.0);
    EXPECT_EQ(ActiveViewport().ConstructionPlane().m_grid_line_count, 11);
}

TEST_F(CPlanesManagerTest, CurrentPlaneBecomesTheActiveViewsPlane) {
    const int index = Manager().AddPlane(Tilted(3));
    ASSERT_GE(index, 0);
    EventCounter* counter = new EventCounter();
    HevKrRefPtr<EventCounter> holder = HevKrRefPtr<EventCounter>::Adopt(counter);
    Manager().AddListenerEvent(counter, HevKrUIPlaneSelectedEvent());
    ASSERT_TRUE(Manager().Select(index, false));
    EXPECT_EQ(counter->selected, 0);
    ON_Plane expected;
    ASSERT_TRUE(Manager().GetCurrentPlane(expected));
    const ON_Plane& active = ActiveViewport().ConstructionPlane().m_plane;
    EXPECT_EQ(active.origin.DistanceTo(expected.origin), 0.0);
    EXPECT_LT((Normal(active) - Normal(expected)).Length(), 1e-15);
    EXPECT_TRUE(Manager().Select(0, true));
    EXPECT_EQ(counter->selected, 1);
    EXPECT_FALSE(Manager().Select(Manager().GetPlaneCount(), true));
    EXPECT_FALSE(Manager().Select(-1, true));
    EXPECT_EQ(counter->selected, 1);
    EXPECT_EQ(Manager().GetCurrentIndex(), 0);
    Manager().RemoveListener(counter);
}

TEST_F(CPlanesManagerTest, VisiblePlanesAreDrawnThroughTheConduit) {
    const int named = Manager().AddPlane(Tilted(0));  // visible, drawn
    ASSERT_EQ(named, 3);
    EXPECT_EQ(Conduit().GetCount(), 1);
    EXPECT_TRUE(Conduit().IsEnabled());

    // SetVisible draws even with the switch off; Select with it off draws none.
    Manager().SetShowPlanes(false);
    EXPECT_EQ(Conduit().GetCount(), 0);
    EXPECT_FALSE(Conduit().IsEnabled());
    EXPECT_FALSE(Manager().SetVisible(1, true));
    EXPECT_EQ(Conduit().GetCount(), 2);
    EXPECT_TRUE(Manager().Select(1, false));
    EXPECT_EQ(Conduit().GetCount(), 0);
    EXPECT_FALSE(Manager().SetVisible(99, true));  // no flag there
    EXPECT_TRUE(Manager().SetVisible(1, true));     // the previous flag
    Manager().SetShowPlanes(true);
    ASSERT_EQ(Conduit().GetCount(), 2);

    // One grey square per visible plane, the current one highlighted, each
    // around its plane's origin.
    for (int k = 0; k < 2; ++k) {
        const auto* square = dynamic_cast<const HevKrDisplayRHN_WorkPlane*>(Conduit().GetAt(k));
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->GetColor(), ON_Color(200, 200, 200));
        EXPECT_EQ(square->GetLineWidth(), 1);
        EXPECT_EQ(square->GetDepthMode(), 0);
        const int index = k == 0 ? 1 : 3;
        EXPECT_EQ(square->IsHighlighted(), index == Manager().GetCurrentIndex());
        ON_Plane plane;
        ASSERT_TRUE(Manager().GetPlane(index, plane));
        EXPECT_EQ(square->GetPlane().origin.DistanceTo(plane.origin), 0.0);
    }

    // A frame of the active view draws both squares after the objects:
    // closed outlines lying in their planes.
    CRhinoDisplayPipeline dp(ActiveViewport());
    zh::DrawViewFrame(*RhinoApp().ActiveView(), dp);
    int squares = 0;
    for (const zh::DrawCall& call : zh::DrawCalls(dp)) {
        if (call.kind != zh::DrawCall::polyline) {
            continue;
        }
        ++squares;
        EXPECT_EQ(call.channel, static_cast<unsigned int>(CRhinoDisplayConduit::SC_POSTDRAWOBJECTS));
        ASSERT_EQ(call.points.size(), 5u);
        EXPECT_EQ(call.points.front().DistanceTo(call.points.back()), 0.0);
        const ON_3dPoint centre = (call.points[0] + call.points[2]) * 0.5;
        const ON_3dVector n = ON_CrossProduct(call.points[1] - call.points[0], call.points[3] - call.points[0]);
        for (const ON_3dPoint& p : call.points) {
            EXPECT_LT(std::fabs((p - centre) * n) / n.Length(), 1e-9);
        }
    }
    EXPECT_EQ(squares, 2);
    Manager().SetShowPlanes(false);
    EXPECT_FALSE(Conduit().IsEnabled());
}

TEST_F(CPlanesManagerTest, VisibilityListsArePaddedOrCopied) {
    Manager().AddPlane(Tilted(0));
    Manager().AddPlane(Tilted(1));
    ASSERT_EQ(Manager().GetPlaneCount(), 5);
    Manager().SetVisibilities({false, true});
    EXPECT_EQ(Manager().GetVisibilities(), std::vector<bool>({false, true, true, true, true}));
    Manager().SetVisibilities({true, false, true, false, true, false, true});
    EXPECT_EQ(Manager().GetVisibilities(), std::vector<bool>({true, false, true, false, true}));
    Manager().AssignVisibilities({true});
    EXPECT_EQ(Manager().GetVisibilities(), std::vector<bool>({true}));
    // Only the first plane has a flag now: only it is drawn.
    EXPECT_EQ(Conduit().GetCount(), 1);
}

TEST_F(CPlanesManagerTest, RenameMoveAndRemoveOnlyChangeNamedPlanes) {
    const int named = Manager().AddPlane(Tilted(0));
    ASSERT_EQ(named, 3);
    Manager().Rename(named, HevKrWString(u"Section"));
    EXPECT_TRUE(Manager().GetName(named) == u"Section");
    EXPECT_TRUE(Doc()->Properties().NamedConstructionPlane(0)->m_name == ON_wString(u"Section"));
    Manager().Rename(0, HevKrWString(u"Other"));
    EXPECT_TRUE(Manager().GetName(0) == u"X = 0");
    Manager().Rename(17, HevKrWString(u"Other"));
    EXPECT_EQ(Manager().GetPlaneCount(), 4);

    // Moving keeps the name and the grid.
    const double spacing = Doc()->Properties().NamedConstructionPlane(0)->m_grid_spacing;
    Manager().SetPlane(named, KrxMatPlane(Krx3DPoint(5, 6, 7), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)));
    const ON_3dmConstructionPlane* moved = Doc()->Properties().NamedConstructionPlane(0);
    EXPECT_EQ(moved->m_plane.origin.DistanceTo(ON_3dPoint(5, 6, 7)), 0.0);
    EXPECT_NEAR(std::fabs(Normal(moved->m_plane).x), 1.0, 1e-15);
    EXPECT_TRUE(moved->m_name == ON_wString(u"Section"));
    EXPECT_EQ(moved->m_grid_spacing, spacing);
    ON_Plane viewPlane;
    ASSERT_TRUE(Manager().GetPlane(2, viewPlane));
    Manager().SetPlane(2, KrxMatPlane(Krx3DPoint(5, 6, 7), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)));
    ON_Plane still;
    ASSERT_TRUE(Manager().GetPlane(2, still));
    EXPECT_EQ(still.origin.DistanceTo(viewPlane.origin), 0.0);

    // Removing a view plane keeps it but clears the current index.
    ASSERT_TRUE(Manager().Select(1, false));
    Manager().Remove(1);
    EXPECT_EQ(Manager().GetCurrentIndex(), -1);
    EXPECT_TRUE(Manager().GetPlane(1, still));

    // Removing the named plane: gone from the document; the list keeps the
    // old entry until it is listed again.
    ASSERT_TRUE(Manager().Select(named, false));
    Manager().RemoveCurrent();
    EXPECT_EQ(Manager().GetCurrentIndex(), -1);
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 0);
    EXPECT_TRUE(Manager().GetName(named) == u"Section");
    EXPECT_FALSE(Manager().GetPlane(named, still));
    std::vector<bool> visibility;
    int viewPlanes = 0;
    EXPECT_EQ(Manager().ListPlanes(visibility, viewPlanes).size(), 3u);
    Manager().Remove(-1);  // nothing to remove
    EXPECT_EQ(Manager().GetPlaneCount(), 3);
}

// An independent distance from a ray to the work plane's outline and
// origin: the outline sampled densely, each sample's distance to the ray.
// Overestimates by at most half a sample step.
double BruteRayDistance(const ON_Plane& plane, double h, const ON_3dPoint& p, const ON_3dVector& d, double& t) {
    const int n = 4000;
    const double dd = d * d;
    double best = 1e300;
    auto consider = [&](const ON_3dPoint& q) {
        const double s = std::fmax(0.0, ((q - p) * d) / dd);
        const double dist = q.DistanceTo(p + d * s);
        if (dist < best) {
            best = dist;
            t = s;
        }
    };
    consider(plane.origin);
    const double corners[5][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= n; ++i) {
            const double a = static_cast<double>(i) / n;
            consider(plane.PointAt(corners[k][0] + a * (corners[k + 1][0] - corners[k][0]),
                                   corners[k][1] + a * (corners[k + 1][1] - corners[k][1])));
        }
    }
    return best;
}

TEST_F(CPlanesManagerTest, WorkPlanePickMatchesABruteForceDistance) {
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> coord(-10.0, 10.0);
    int hits = 0, misses = 0;
    for (int i = 0; i < 600; ++i) {
        ON_Plane plane(ON_3dPoint(coord(random), coord(random), coord(random)),
                       ON_3dVector(coord(random), coord(random), coord(random)),
                       ON_3dVector(coord(random), coord(random), coord(random)));
        if (!plane.IsValid()) {
            continue;
        }
        const double px2 = 0.02 + std::fabs(coord(random)) * 0.01;
        const HevKrDisplayRHN_WorkPlane square(plane);
        const double h = px2 * square.GetSize();
        const ON_3dPoint p(coord(random) * 3, coord(random) * 3, coord(random) * 3);
        const ON_3dPoint aim = plane.PointAt(coord(random) * 0.15, coord(random) * 0.15);
        const ON_3dVector d = i % 5 == 0 ? ON_3dVector(coord(random), coord(random), coord(random)) : aim - p;
        double bruteT = 0.0;
        const double brute = BruteRayDistance(plane, h, p, d, bruteT);
        const double step = 2.0 * h / 4000.0;
        double t = -1.0, distance = -1.0;
        const bool hit = square.HitTest(p, d, px2, t, distance);
        if (std::fabs(brute - square.GetSize() * px2) < step) {
            continue;  // on the pick limit within the sampling error
        }
        EXPECT_EQ(hit, brute < square.GetSize() * px2) << i;
        if (hit) {
            EXPECT_LE(distance, brute + 1e-9);
            EXPECT_GE(distance, brute - step);
            ++hits;
        } else {
            ++misses;
        }
    }
    EXPECT_GT(hits, 50);
    EXPECT_GT(misses, 50);

    // Zero directions and values that are not finite miss and leave t.
    const HevKrDisplayRHN_WorkPlane flat(ON_Plane::World_xy);
    double t = 42.0, distance = 0.0;
    EXPECT_FALSE(flat.HitTest(ON_3dPoint(0, 0, 1), ON_3dVector(0, 0, 0), 0.1, t, distance));
    EXPECT_FALSE(
        flat.HitTest(ON_3dPoint(0, 0, std::numeric_limits<double>::quiet_NaN()), ON_3dVector(0, 0, -1), 0.1, t, distance));
    EXPECT_FALSE(
        flat.HitTest(ON_3dPoint(0, 0, 1), ON_3dVector(0, 0, std::numeric_limits<double>::infinity()), 0.1, t, distance));
    EXPECT_FALSE(flat.HitTest(ON_3dPoint(0, 0, 1), ON_3dVector(0, 0, -1), std::numeric_limits<double>::quiet_NaN(), t,
                              distance));
    EXPECT_EQ(t, 42.0);
    // Straight down onto the origin: distance 0 at t = 2.
    EXPECT_TRUE(flat.HitTest(ON_3dPoint(0, 0, 2), ON_3dVector(0, 0, -1), 0.1, t, distance));
    EXPECT_EQ(t, 2.0);
    EXPECT_EQ(distance, 0.0);
}

TEST_F(CPlanesManagerTest, HalfSideIsFortyPixelsInTheActiveView) {
    const HevKrDisplayRHN_WorkPlane square(ON_Plane::World_xy);
    const ON_Viewport& vp = ActiveViewport().VP();
    double pixelsPerUnit = 0.0;
    ASSERT_TRUE(vp.GetWorldToScreenScale(ON_3dPoint(0, 0, 0), &pixelsPerUnit));
    ON_3dPoint corners[4];
    square.GetCorners(TwoPixelLength(vp), corners);
    if (vp.IsParallelProjection()) {
        EXPECT_NEAR(corners[2].x * pixelsPerUnit, 40.0, 1e-9);
    }
    EXPECT_NEAR(TwoPixelLength(vp) * square.GetSize() * 2.0 / TwoPixelLength(vp), 40.0, 1e-12);
}

TEST_F(CPlanesManagerTest, PickPlaneTakesTheNearestThenTheSteadiest) {
    // Two named planes through (0, 0, 5): one facing the ray, one tilted; a
    // third further away; the view planes stay hidden.
    const ON_Plane facing(ON_3dPoint(0, 0, 5), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0));
    const ON_Plane tilted(ON_3dPoint(0, 0, 5), ON_3dVector(1, 0, 0.3), ON_3dVector(0, 1, 0));
    const ON_Plane lower(ON_3dPoint(0, 0, 1), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0));
    const int a = Manager().AddPlane(tilted);
    const int b = Manager().AddPlane(facing);
    const int c = Manager().AddPlane(lower);
    Manager().SetVisibilities({false, false, false});
    const ON_3dPoint eye(0, 0, 20);
    const ON_3dVector down(0, 0, -1);
    // Same ray parameter for a and b: b's normal lies on the ray's line.
    EXPECT_EQ(Manager().PickPlane(eye, down), b);
    Manager().SetVisible(b, false);
    EXPECT_EQ(Manager().PickPlane(eye, down), a);
    // From below, the lower plane comes first.
    EXPECT_EQ(Manager().PickPlane(ON_3dPoint(0, 0, -20), ON_3dVector(0, 0, 1)), c);
    // Far off to the side: nothing.
    EXPECT_EQ(Manager().PickPlane(ON_3dPoint(1e4, 0, 20), down), -1);
    Manager().AssignVisibilities({});
    EXPECT_EQ(Manager().PickPlane(eye, down), -1);
}

TEST_F(CPlanesManagerTest, SetStateChecksWhatItIsGiven) {
    Manager().AddPlane(Tilted(0));
    ASSERT_EQ(Manager().GetPlaneCount(), 4);
    struct Case {
        int current;
        std::vector<bool> flags;
        int expectedCurrent;
        std::vector<bool> expectedFlags;
    };
    const Case cases[] = {{2, {true}, 2, {true, false, false, false}},
                          {3, {true, true, true, true, true, true}, 3, {true, true, true, true}},
                          {4, {}, -1, {false, false, false, false}},
                          {-7, {}, -1, {false, false, false, false}},
                          {std::numeric_limits<int>::max(), {}, -1, {false, false, false, false}},
                          {-1, {false, true}, -1, {false, true, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        Manager().SetState(c.current, c.flags, false);
        EXPECT_EQ(Manager().GetCurrentIndex(), c.expectedCurrent);
        EXPECT_EQ(Manager().GetVisibilities(), c.expectedFlags);
        EXPECT_FALSE(Manager().GetShowPlanes());
        // Resolving the current plane never reaches past the document.
        ON_Plane plane;
        EXPECT_EQ(Manager().GetCurrentPlane(plane), c.expectedCurrent >= 0);
    }
}

TEST_F(CPlanesManagerTest, StoredStateDoesNotDependOnTheNumberOfViews) {
    Manager().AddPlane(Tilted(0));
    Manager().AddPlane(Tilted(1));
    Manager().AssignVisibilities({true, false, false, false, true});
    ASSERT_TRUE(Manager().Select(4, false));
    Manager().SetShowPlanes(false);
    const HevKrCPlanesState state = Manager().GetStoredState();
    EXPECT_EQ(state.viewVisibility, std::vector<bool>({true, false, false}));
    EXPECT_EQ(state.namedVisibility, std::vector<bool>({false, true}));
    EXPECT_EQ(state.currentKind, HevKrCPlanesState::named);
    EXPECT_EQ(state.currentIndex, 1);
    EXPECT_FALSE(state.show);

    // Written by a document with six views (five view planes): the named
    // planes' flags and the current named plane still land on the named
    // planes here.
    HevKrCPlanesState other = state;
    other.viewVisibility = {true, true, true, true, true};
    other.show = true;
    Manager().SetStoredState(other);
    EXPECT_EQ(Manager().GetVisibilities(), std::vector<bool>({true, true, true, false, true}));
    EXPECT_EQ(Manager().GetCurrentIndex(), 4);
    EXPECT_TRUE(Manager().GetShowPlanes());

    // A current plane that no longer exists, fewer flags than planes.
    other.viewVisibility = {false};
    other.namedVisibility = {true};
    other.currentKind = HevKrCPlanesState::named;
    other.currentIndex = 9;
    Manager().SetStoredState(other);
    EXPECT_EQ(Manager().GetVisibilities(), std::vector<bool>({false, false, false, true, false}));
    EXPECT_EQ(Manager().GetCurrentIndex(), -1);
    other.currentKind = HevKrCPlanesState::view;
    other.currentIndex = 2;
    Manager().SetStoredState(other);
    EXPECT_EQ(Manager().GetCurrentIndex(), 2);
    other.currentIndex = 3;
    Manager().SetStoredState(other);
    EXPECT_EQ(Manager().GetCurrentIndex(), -1);

    // Round trip: what is stored comes back unchanged.
    Manager().AssignVisibilities({false, true, false, true, true});
    ASSERT_TRUE(Manager().Select(1, false));
    const HevKrCPlanesState kept = Manager().GetStoredState();
    Manager().SetState(-1, {}, true);
    Manager().SetStoredState(kept);
    EXPECT_EQ(Manager().GetVisibilities(), std::vector<bool>({false, true, false, true, true}));
    EXPECT_EQ(Manager().GetCurrentIndex(), 1);
}

}  // namespace
