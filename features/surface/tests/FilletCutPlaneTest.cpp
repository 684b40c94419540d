// The plane that limits a fillet at a boundary object: the side whose contact
// curve the object touches, the plane through the touching point, across the
// fillet, facing away from the fillet's run (or towards it).
#include "features/surface/RynFilletOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class FilletCutPlaneTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = MakeFilletOperator220(0);
        // Floor z = 0 (support 1), wall x = 0 (support 2); the fillet's
        // contact curves run along +y at x = 5 on the floor and at z = 5 on
        // the wall.
        floor = Plane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)));
        wall = Plane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0)));
        contact1 = Line(ON_3dPoint(5, -10, 0), ON_3dPoint(5, 10, 0));
        contact2 = Line(ON_3dPoint(0, -10, 5), ON_3dPoint(0, 10, 5));
    }

    HevKrRefPtr<HevKrTopObject> Plane(const ON_Plane& plane) {
        ON_PlaneSurface surface(plane);
        surface.SetExtents(0, ON_Interval(-20, 20), true);
        surface.SetExtents(1, ON_Interval(-20, 20), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return HevKrFeatureInfo::FromObject(Doc()->AddBrepObject(brep))->GetTopObject();
    }
    HevKrRefPtr<HevKrTopObject> Line(const ON_3dPoint& a, const ON_3dPoint& b) {
        return HevKrFeatureInfo::FromObject(AddLine(a, b))->GetTopObject();
    }
    bool Cut(const HevKrRefPtr<HevKrTopObject>& limit, bool flag, KrxMatPlane& plane) {
        return op->ComputeCutPlane(limit, flag, contact1, contact2, floor, wall, plane);
    }
    static void ExpectPlane(const KrxMatPlane& plane, const Krx3DPoint& origin, const Krx3DVector& normal) {
        Krx3DPoint o;
        Krx3DVector n;
        plane.GetOrigin(o);
        plane.GetNormal(n);
        n.Normalize();
        EXPECT_LT((n - normal).Length(), 1e-6);
        // The given point lies on the plane.
        EXPECT_LT(std::fabs((origin - o).Dot(n)), 1e-6);
    }

    HevKrRefPtr<RynFilletOperator220> op;
    HevKrRefPtr<HevKrTopObject> floor, wall, contact1, contact2;
};

TEST_F(FilletCutPlaneTest, ACurveTouchingTheSecondContactCutsOnTheSecondSide) {
    // 0.01 from contact 1 at its start, 0.0005 from contact 2 at its end.
    HevKrRefPtr<HevKrTopObject> limit = Line(ON_3dPoint(5, 2, 0.01), ON_3dPoint(0, 2, 5.0005));
    KrxMatPlane plane;
    ASSERT_TRUE(Cut(limit, true, plane));
    // Across the contact (normal along -y, against the run), through the
    // point where the limit meets the wall contact.
    ExpectPlane(plane, Krx3DPoint(0, 2, 5), Krx3DVector(0, -1, 0));
    ASSERT_TRUE(Cut(limit, false, plane));
    ExpectPlane(plane, Krx3DPoint(0, 2, 5), Krx3DVector(0, 1, 0));
    // Touching contact 1 instead: side 1, the same orientation rule.
    HevKrRefPtr<HevKrTopObject> other = Line(ON_3dPoint(5, -3, 0.0005), ON_3dPoint(0, -3, 5.01));
    ASSERT_TRUE(Cut(other, true, plane));
    ExpectPlane(plane, Krx3DPoint(5, -3, 0), Krx3DVector(0, -1, 0));
    // Touching neither: no plane.
    EXPECT_FALSE(Cut(Line(ON_3dPoint(5, 2, 1), ON_3dPoint(1, 2, 5)), true, plane));
}

TEST_F(FilletCutPlaneTest, AFaceLimitCutsAtItsEdgeNearestASupport) {
    // A patch in the plane y = 2 whose left edge lies on the wall.
    ON_Brep brep;
    ON_PlaneSurface surface(ON_Plane(ON_3dPoint(0, 2, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 0, 1)));
    surface.SetExtents(0, ON_Interval(0, 3), true);
    surface.SetExtents(1, ON_Interval(3, 6), true);
    brep.NewFace(surface);
    HevKrRefPtr<HevKrTopObject> face = HevKrFeatureInfo::FromObject(Doc()->AddBrepObject(brep))->GetTopObject();
    KrxMatPlane plane;
    ASSERT_TRUE(Cut(face, true, plane));
    ExpectPlane(plane, Krx3DPoint(0, 2, 5), Krx3DVector(0, -1, 0));
    // Missing objects make no plane.
    EXPECT_FALSE(op->ComputeCutPlane(face, true, contact1, HevKrRefPtr<HevKrTopObject>(), floor, wall, plane));
    EXPECT_FALSE(op->ComputeCutPlane(HevKrRefPtr<HevKrTopObject>(), true, contact1, contact2, floor, wall, plane));
}

}  // namespace
