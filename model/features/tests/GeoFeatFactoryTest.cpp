// The geometry-feature factory: construction planes from kernel planes and
// frames, through the host side when the part document has one.
#include "model/features/HevKrGeoFeatFactory.h"

#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrPartDocument.h"

#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GeoFeatFactoryTest : public StandInDocumentTest {
protected:
    int NamedCount() const { return Doc()->Properties().NamedConstructionPlaneCount(); }
    // The named plane added last.
    const ON_3dmConstructionPlane* Last() const {
        return Doc()->Properties().NamedConstructionPlane(NamedCount() - 1);
    }
};

void ExpectPlaneOf(const KrxMatPlane& expected, const ON_Plane& plane) {
    Krx3DPoint origin;
    Krx3DVector x, y;
    expected.GetOrigin(origin);
    expected.GetXAxis(x);
    expected.GetYAxis(y);
    EXPECT_LT(plane.origin.DistanceTo(ON_3dPoint(origin.GetX(), origin.GetY(), origin.GetZ())), 1e-12);
    EXPECT_LT((plane.xaxis - ON_3dVector(x.GetX(), x.GetY(), x.GetZ())).Length(), 1e-12);
    EXPECT_LT((plane.yaxis - ON_3dVector(y.GetX(), y.GetY(), y.GetZ())).Length(), 1e-12);
    // Points of the kernel plane lie on the host plane.
    for (double s : {-2.5, 0.0, 4.0}) {
        Krx3DPoint p;
        expected.PointAt(s, 1.0 - s, p);
        const ON_3dPoint q(p.GetX(), p.GetY(), p.GetZ());
        EXPECT_NEAR((q - plane.origin) * plane.zaxis, 0.0, 1e-12);
    }
}

TEST_F(GeoFeatFactoryTest, WithoutHostSideNothingIsAdded) {
    const KrxMatPlane plane(Krx3DPoint(1, 2, 3), Krx3DVector(0, 0, 1));
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrPartDocument> document;
    } cases[] = {
        {"no part document", nullptr},
        {"part document without implementation",
         HevKrMakeRef<HevKrPartDocument>(static_cast<HevKrPartDocumentImpl*>(nullptr))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrGeoFeatFactory factory(c.document);
        EXPECT_FALSE(factory.HasHostFactory());
        const int before = NamedCount();
        EXPECT_EQ(factory.CreatePlane(plane), -1);
        EXPECT_EQ(factory.CreatePlaneFromAxis(Krx3DAxis(plane)), -1);
        EXPECT_EQ(NamedCount(), before);
    }
}

// A plane and the frame made from it add equal construction planes, each the
// kernel plane itself.
TEST_F(GeoFeatFactoryTest, APlaneAndItsFrameAddEqualPlanes) {
    HevKrGeoFeatFactory factory(HevKrPartDocument::GetCurrent());
    ASSERT_TRUE(factory.HasHostFactory());
    const KrxMatPlane planes[] = {
        KrxMatPlane(Krx3DPoint(1, 2, 3), Krx3DVector(1, 1, 0), Krx3DVector(-1, 1, 1)),
        KrxMatPlane(Krx3DPoint(0, 0, 3), Krx3DVector(0, 0, -1)),
        KrxMatPlane(Krx3DPoint(-7, 0.5, 2), Krx3DPoint(-6, 1, 2), Krx3DPoint(-7, 3, 9)),
    };
    for (const KrxMatPlane& plane : planes) {
        const int before = NamedCount();
        const int fromPlane = factory.CreatePlane(plane);
        ASSERT_GE(fromPlane, 0);
        ASSERT_EQ(NamedCount(), before + 1);
        const ON_3dmConstructionPlane first = *Last();
        const int fromFrame = factory.CreatePlaneFromAxis(Krx3DAxis(plane));
        ASSERT_EQ(fromFrame, fromPlane + 1);
        ASSERT_EQ(NamedCount(), before + 2);
        const ON_3dmConstructionPlane& second = *Last();
        ExpectPlaneOf(plane, first.m_plane);
        ExpectPlaneOf(plane, second.m_plane);
    }
}

// Frames that make no plane: -1 and nothing added, with a host side too.
TEST_F(GeoFeatFactoryTest, DegenerateFramesAnswerMinusOne) {
    HevKrGeoFeatFactory factory(HevKrPartDocument::GetCurrent());
    ASSERT_TRUE(factory.HasHostFactory());
    const double nan = std::nan("");
    const Krx3DAxis frames[] = {
        Krx3DAxis(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, -3, 0), Krx3DVector(0, 2, 0)),
        Krx3DAxis(Krx3DPoint(0, nan, 0)),
    };
    for (const Krx3DAxis& frame : frames) {
        const int before = NamedCount();
        EXPECT_EQ(factory.CreatePlaneFromAxis(frame), -1);
        EXPECT_EQ(NamedCount(), before);
    }
}

}  // namespace
