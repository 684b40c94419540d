// The host side of tool containers: the bounding sphere checked against the
// spheres it was given (it must hold each of them), the frame mappings as
// inverses of each other, the view placement against the camera, and the
// shared compass and axis instances.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "host/services/HevKrUI3DToolContImpl.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

struct Sphere {
    Krx3DPoint c;
    double r;
};

// Whether the container's sphere holds the given sphere (with a rounding margin).
bool Holds(const HevKrUI3DToolContImpl& cont, const Sphere& s) {
    Krx3DPoint centre;
    double radius = 0;
    cont.GetBounds(centre, radius);
    // A sphere lies within another when the distance of the centres plus its own radius does not
    // pass the outer radius: at distance 3 with radius 2, 5 fits into 10. The relative part of the
    // margin covers large radii, the absolute part those near zero.
    return centre.DistanceTo(s.c) + s.r <= radius * (1 + 1e-12) + 1e-12;
}

TEST(ToolContainer, FirstSphereIsTakenWithTenTimesItsRadius) {
    HevKrUI3DToolContImpl cont(false);
    EXPECT_TRUE(cont.IsEmpty());
    cont.ExtendBounds(Krx3DPoint(1, 2, 3), 2.0, 0.5);
    Krx3DPoint centre;
    double radius = 0;
    cont.GetBounds(centre, radius);
    EXPECT_EQ(radius, 20.0);
    EXPECT_EQ(centre, Krx3DPoint(1, 2, 3));
    EXPECT_EQ(cont.GetLargestSize(), 0.5);
    EXPECT_TRUE(cont.IsChanged());
    EXPECT_FALSE(cont.IsEmpty());
}

TEST(ToolContainer, SphereInsideLeavesTheBoundsOnlyTheSizeMayGrow) {
    HevKrUI3DToolContImpl cont(false);
    cont.ExtendBounds(Krx3DPoint(0, 0, 0), 1.0, 0.0);  // radius 10
    // The first sphere raised the changed flag, so it must go down here or the check below would
    // read that earlier change.
    cont.ClearChanged();
    // Its farthest point lies 3 + 2 = 5 from the centre, inside the radius of 10, and its size 0
    // does not exceed the stored one, so nothing changes.
    cont.ExtendBounds(Krx3DPoint(3, 0, 0), 2.0, 0.0);
    Krx3DPoint centre;
    double radius = 0;
    cont.GetBounds(centre, radius);
    EXPECT_EQ(centre, Krx3DPoint(0, 0, 0));
    EXPECT_EQ(radius, 10.0);
    EXPECT_FALSE(cont.IsChanged());
    // The same sphere again, now with a size of 4: the radius stays, yet the larger size by itself
    // counts as a change.
    cont.ExtendBounds(Krx3DPoint(3, 0, 0), 2.0, 4.0);
    cont.GetBounds(centre, radius);
    EXPECT_EQ(radius, 10.0);
    EXPECT_TRUE(cont.IsChanged());
    EXPECT_EQ(cont.GetLargestSize(), 4.0);
}

TEST(ToolContainer, SphereHoldingTheBoundsReplacesThem) {
    HevKrUI3DToolContImpl cont(false);
    cont.ExtendBounds(Krx3DPoint(1, 0, 0), 0.1, 0.0);  // radius 1
    // The old bounds reach 1 + 1 = 2 from this centre, well within 50. As a later sphere it is
    // taken with its plain radius, not ten times it.
    cont.ExtendBounds(Krx3DPoint(0, 0, 0), 50.0, 0.0);
    Krx3DPoint centre;
    double radius = 0;
    cont.GetBounds(centre, radius);
    EXPECT_EQ(centre, Krx3DPoint(0, 0, 0));
    EXPECT_EQ(radius, 50.0);
}

TEST(ToolContainer, GrownSphereHoldsEverySphereGivenAndIsTight) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-100, 100), size(0.01, 20);
    for (int run = 0; run < 20; ++run) {
        HevKrUI3DToolContImpl cont(false);
        std::vector<Sphere> given;
        for (int i = 0; i < 30; ++i) {
            const Sphere s{Krx3DPoint(coordinate(random), coordinate(random), coordinate(random)), size(random)};
            const double before = [&] {
                Krx3DPoint c;
                double r = 0;
                cont.GetBounds(c, r);
                return r;
            }();
            cont.ExtendBounds(s.c, s.r, 0.0);
            // The first sphere goes in with its radius times ten, since that is what the container
            // took; the later ones count as given.
            given.push_back(i == 0 ? Sphere{s.c, 10 * s.r} : s);
            // The spheres so far are checked again after each step, because growing may move the
            // centre and could leave an earlier one sticking out.
            for (const Sphere& g : given) {
                ASSERT_TRUE(Holds(cont, g)) << run << " " << i;
            }
            // Growing only.
            Krx3DPoint c;
            double r = 0;
            cont.GetBounds(c, r);
            // The first step is left out: empty bounds may report a radius of 1, as after a reset,
            // and a first sphere of size 0.05 gives only 0.5.
            if (i > 0) {
                EXPECT_GE(r, before - 1e-12);
            }
        }
    }
}

TEST(ToolContainer, ViewFixedContainerKeepsNoBounds) {
    HevKrUI3DToolContImpl cont(true);
    cont.ExtendBounds(Krx3DPoint(5, 5, 5), 2.0, 1.0);
    cont.SetBounds(Krx3DPoint(5, 5, 5), 2.0, 1.0);
    EXPECT_TRUE(cont.IsEmpty());
    EXPECT_FALSE(cont.IsChanged());
    EXPECT_EQ(cont.GetLargestSize(), 0.0);
}

TEST(ToolContainer, ResetAndSetBounds) {
    HevKrUI3DToolContImpl cont(false, Krx3DPoint(4, 4, 4));
    cont.ExtendBounds(Krx3DPoint(1, 1, 1), 1.0, 3.0);
    cont.ResetBounds();
    Krx3DPoint centre;
    double radius = 0;
    cont.GetBounds(centre, radius);
    EXPECT_EQ(centre, Krx3DPoint(0, 0, 0));
    // Emptied bounds report radius 1 rather than 0, so a caller has to ask IsEmpty and cannot tell
    // from the radius.
    EXPECT_EQ(radius, 1.0);
    EXPECT_TRUE(cont.IsEmpty());
    EXPECT_EQ(cont.GetLargestSize(), 0.0);
    // After a reset the next sphere is a first one again.
    cont.ExtendBounds(Krx3DPoint(2, 0, 0), 0.5, 0.0);
    cont.GetBounds(centre, radius);
    // 0.5 * 10 = 5. Had the emptied unit sphere still counted, the tightest sphere round both
    // would span -1 to 2.5 along X, with radius 1.75.
    EXPECT_EQ(radius, 5.0);
    // SetBounds takes the radius as it stands, without the factor of ten.
    cont.SetBounds(Krx3DPoint(9, 9, 9), 3.0, 2.0);
    cont.GetBounds(centre, radius);
    EXPECT_EQ(centre, Krx3DPoint(9, 9, 9));
    EXPECT_EQ(radius, 3.0);
    EXPECT_EQ(cont.GetLargestSize(), 2.0);
    EXPECT_EQ(cont.GetOrigin(), Krx3DPoint(4, 4, 4));
}

TEST(ToolContainer, ToLocalUndoesToWorld) {
    zh::App::NewDocument();
    HevKrUI3DToolContImpl cont(false);
    // A rotated, shifted frame, and a sheared one (axes not orthonormal).
    const double a = 0.7;
    // The second frame's first two axes have the dot product 1 * 0.2 + 0.3 * 2 = 0.8, so ToLocal
    // needs a true inverse there; transposing the axes would do for the first frame only.
    Krx3DAxis frames[] = {
        Krx3DAxis(Krx3DPoint(10, -3, 2), Krx3DVector(std::cos(a), std::sin(a), 0), Krx3DVector(-std::sin(a), std::cos(a), 0),
                  Krx3DVector(0, 0, 1)),
        Krx3DAxis(Krx3DPoint(-1, 4, 7), Krx3DVector(1, 0.3, 0), Krx3DVector(0.2, 2, 0.1), Krx3DVector(0, 0.5, 1.5))};
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(-1000, 1000);
    for (Krx3DAxis& frame : frames) {
        cont.SetFrame(frame);
        Krx3DPoint origin;
        frame.GetOrigin(origin);
        Krx3DPoint atOrigin;
        cont.ToWorld(Krx3DPoint(0, 0, 0), atOrigin);
        EXPECT_LT(atOrigin.DistanceTo(origin), 1e-12);
        for (int i = 0; i < 50; ++i) {
            const Krx3DPoint p(coordinate(random), coordinate(random), coordinate(random));
            Krx3DPoint world, back;
            cont.ToWorld(p, world);
            cont.ToLocal(world, back);
            // The tolerance grows with the distance from the origin: about 1e-9 for a point 1000
            // away.
            EXPECT_LT(back.DistanceTo(p), 1e-12 * (1 + p.DistanceTo(Krx3DPoint())));
        }
    }
}

TEST(ToolContainer, FrameOfAViewFixedToolSitsOnTheViewsMiddlePlane) {
    zh::App::NewDocument();
    const ON_Viewport& vp = RhinoApp().ActiveView()->ActiveViewport().VP();
    HevKrUI3DToolContImpl cont(true);
    Krx3DAxis frame(Krx3DPoint(5, 6, 7));
    // SetFrame also writes to its argument: the origin (5, 6, 7) is replaced in the caller's
    // frame, which is read again below.
    cont.SetFrame(frame);
    // The display got the frame with its origin at the world origin.
    Krx3DPoint displayed;
    cont.GetDisplay()->GetAxis().GetOrigin(displayed);
    EXPECT_EQ(displayed, Krx3DPoint(0, 0, 0));
    // The frame's origin now lies on the line of sight, half-way between the
    // near and far distances.
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    const ON_3dPoint eye = vp.CameraLocation();
    ON_3dVector dir = vp.CameraDirection();
    // The camera direction need not have length 1, so it is divided by its length before the depth
    // is applied.
    const double len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    const double depth = (vp.FrustumNear() + vp.FrustumFar()) / 2;
    const Krx3DPoint expected(eye.x + dir.x / len * depth, eye.y + dir.y / len * depth, eye.z + dir.z / len * depth);
    EXPECT_LT(origin.DistanceTo(expected), 1e-9 * (1 + depth));
    EXPECT_TRUE(cont.IsViewPlaced());
    EXPECT_EQ(cont.GetLargestSize(), 1.0);
}

TEST(ToolContainer, RedrawAndDisplaySwitchReachTheHost) {
    zh::App::NewDocument();
    // Requests left over from before would otherwise stand in the list compared below.
    zh::App::ClearRedrawRequests();
    HevKrUI3DToolContImpl cont(false);
    cont.Redraw();
    EXPECT_EQ(zh::App::RedrawRequests(), (std::vector<std::string>{"DeferredRedraw"}));
    cont.SetDisplayEnabled(true);
    EXPECT_TRUE(cont.GetDisplay()->IsEnabled());
    cont.SetDisplayEnabled(false);
    EXPECT_FALSE(cont.GetDisplay()->IsEnabled());
}

TEST(ToolContainer, EachCompassAfterTheLastOneWentGetsANewInstance) {
    HevKrCurrentCompassImpl::ReleaseShared();
    HevKrRefPtr<HevKrCurrentCompassImpl> first = HevKrCurrentCompassImpl::Acquire();
    EXPECT_EQ(HevKrCurrentCompassImpl::Acquire(), first);  // shared while it lives
    Krx3DAxis frame(Krx3DPoint(1, 2, 3));
    first->GetFrame(frame);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    EXPECT_EQ(origin, Krx3DPoint(1, 2, 3));  // the frame as given
    HevKrCurrentCompassImpl::ReleaseShared();
    EXPECT_EQ(HevKrCurrentCompassImpl::Peek(), nullptr);
    const HevKrBaseUnknown* old = first.Get();
    HevKrRefPtr<HevKrCurrentCompassImpl> second = HevKrCurrentCompassImpl::Acquire();
    // The old object is still alive through first, so its address cannot be used again and a
    // different pointer proves a new instance.
    EXPECT_NE(second.Get(), old);
    HevKrCurrentCompassImpl::ReleaseShared();

    HevKrCurrentAxisImpl::ReleaseShared();
    HevKrRefPtr<HevKrCurrentAxisImpl> axis = HevKrCurrentAxisImpl::Acquire();
    EXPECT_FALSE(axis->GetAxisObject());
    EXPECT_FALSE(axis->GetOriginObject());
    HevKrCurrentAxisImpl::ReleaseShared();
    EXPECT_EQ(HevKrCurrentAxisImpl::Peek(), nullptr);
}

TEST(ToolContainer, GeometryFactoryCreatesNothing) {
    const auto tool = HevKrMakeRef<HevKrBaseUnknown>();
    HevKrUI3DGeoFactoryImpl factory(nullptr, tool.Get());
    EXPECT_FALSE(factory.Create());
    EXPECT_FALSE(factory.CreatePoint());
    EXPECT_FALSE(factory.CreateLine());
    EXPECT_FALSE(factory.CreatePlane());
    // Counted while the factory still exists: one reference from HevKrMakeRef and one more held by
    // the factory.
    EXPECT_EQ(tool->GetRefCount(), 2);  // its own and the factory's
}

}  // namespace
