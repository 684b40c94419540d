#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrDisplayRHN.h"
#include "model/document/tests/StandInDocument.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Stands in for the display subsystem's conduit: records what it is told.
class RecordingConduit : public HevKrDisplayRHN {
public:
    void Clear() override {
        ++clears;
        enabled = false;
    }
    void SetDrawingMode(int value) override { mode = value; }
    bool IsEnabled() const override { return enabled; }

    int mode = -1;
    int clears = 0;
    bool enabled = false;
};

std::unique_ptr<HevKrDisplayRHN> MakeRecordingConduit() { return std::make_unique<RecordingConduit>(); }

// Registered before any test runs, as the display subsystem would be.
const bool kConduitRegistered = (HevKrDisplayRHN::SetCreator(&MakeRecordingConduit), true);

ON_3dVector Normal(const ON_Plane& plane) { return ON_CrossProduct(plane.xaxis, plane.yaxis); }

class CPlanesTest : public StandInDocumentTest {};

TEST_F(CPlanesTest, InstanceListsTheViewPlanes) {
    ASSERT_TRUE(kConduitRegistered);
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    EXPECT_EQ(&manager, &HevKrCPlanesManagerImpl::Instance());

    auto* conduit = dynamic_cast<RecordingConduit*>(manager.GetDisplay());
    ASSERT_NE(conduit, nullptr);
    EXPECT_EQ(conduit->mode, 0);
    EXPECT_FALSE(conduit->IsEnabled());
    EXPECT_TRUE(manager.GetShowPlanes());

    ASSERT_EQ(manager.GetPlaneCount(), 3);
    EXPECT_EQ(manager.GetCurrentIndex(), 2);
    EXPECT_TRUE(manager.GetName(0) == u"X = 0");
    EXPECT_TRUE(manager.GetName(1) == u"Y = 0");
    EXPECT_TRUE(manager.GetName(2) == u"Z = 0");
    EXPECT_EQ(manager.GetName(3).GetLength(), 0);
    EXPECT_EQ(manager.GetName(-1).GetLength(), 0);

    std::vector<bool> visibility{true, true, true, true, true};
    int viewPlanes = -1;
    const std::vector<HevKrWString>& names = manager.ListPlanes(visibility, viewPlanes);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(viewPlanes, 3);
    EXPECT_EQ(visibility, std::vector<bool>(3, false));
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

}  // namespace
