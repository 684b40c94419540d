// The host side of the geometry-feature factory: frames become named
// construction planes of the active document.
#include "model/document/HevKrGeoFeatFactoryImpl.h"

#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/tests/StandInDocument.h"

#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

struct Vec {
    double x, y, z;
};

Vec Of(const Krx3DVector& v) { return {v.GetX(), v.GetY(), v.GetZ()}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Scale(const Vec& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec Minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Unit(const Vec& a) { return Scale(a, 1.0 / std::sqrt(Dot(a, a))); }

void ExpectNear(const Vec& expected, double x, double y, double z, double tolerance) {
    EXPECT_NEAR(x, expected.x, tolerance);
    EXPECT_NEAR(y, expected.y, tolerance);
    EXPECT_NEAR(z, expected.z, tolerance);
}

class GeometryFeatureFactoryTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        factory = HevKrMakeRef<HevKrGeoFeatFactoryImpl>(HevKrMakeRef<HevKrPartDocumentImpl>(Doc()).Get());
        // The manager lists the planes of the new document.
        std::vector<bool> visibility;
        HevKrCPlanesManagerImpl::Instance().ListPlanes(visibility, firstNamed);
    }

    int NamedCount() const { return Doc()->Properties().NamedConstructionPlaneCount(); }

    // The construction plane of a work-plane index, read from the document.
    const ON_3dmConstructionPlane* Named(int workPlaneIndex) const {
        return Doc()->Properties().NamedConstructionPlane(workPlaneIndex - firstNamed);
    }

    // The view planes come before the named planes (none yet): the first
    // named plane's work-plane index.
    int firstNamed = 0;
    HevKrRefPtr<HevKrGeoFeatFactoryImpl> factory;
};

// Each frame lands as one named construction plane: its origin, its X axis
// made unit, its Y axis made unit and perpendicular to X within their plane,
// computed here from the frame alone.
TEST_F(GeometryFeatureFactoryTest, FramesBecomeNamedConstructionPlanes) {
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::vector<Krx3DAxis> frames{
        Krx3DAxis(Krx3DPoint(1, 2, 3), Krx3DVector(1, 1, 0), Krx3DVector(-1, 1, 1), Krx3DVector(1, -1, 2)),
        Krx3DAxis(Krx3DPoint(0, 0, 3), Krx3DVector(1, 0, 0), Krx3DVector(0, -1, 0), Krx3DVector(0, 0, -1)),
        Krx3DAxis(Krx3DPoint(-4, 5, 0)),
    };
    for (int i = 0; i < 5; ++i) {
        const Krx3DVector x(coordinate(random), coordinate(random), coordinate(random));
        const Krx3DVector y(coordinate(random), coordinate(random), coordinate(random));
        frames.emplace_back(Krx3DPoint(coordinate(random), coordinate(random), coordinate(random)), x, y, x.Cross(y));
    }
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const Krx3DAxis& frame = frames[i];
        Krx3DPoint origin;
        Krx3DVector xAxis, yAxis;
        frame.GetOrigin(origin);
        frame.GetXAxis(xAxis);
        frame.GetYAxis(yAxis);
        const Vec x = Unit(Of(xAxis));
        const Vec y = Unit(Minus(Of(yAxis), Scale(x, Dot(Of(yAxis), x))));

        const int before = NamedCount();
        const int index = factory->CreatePlaneFromAxis(frame);
        ASSERT_EQ(NamedCount(), before + 1);
        // The new plane is the last named plane, after the view planes.
        EXPECT_EQ(index, firstNamed + before);
        const ON_3dmConstructionPlane* cplane = Named(index);
        ASSERT_NE(cplane, nullptr);
        EXPECT_FALSE(cplane->m_name.IsEmpty());
        EXPECT_TRUE(manager.GetName(index) == HevKrWString(cplane->m_name.Array()));
        const ON_Plane& plane = cplane->m_plane;
        ExpectNear({origin.GetX(), origin.GetY(), origin.GetZ()}, plane.origin.x, plane.origin.y, plane.origin.z,
                   1e-12);
        ExpectNear(x, plane.xaxis.x, plane.xaxis.y, plane.xaxis.z, 1e-12);
        ExpectNear(y, plane.yaxis.x, plane.yaxis.y, plane.yaxis.z, 1e-12);
        // The manager reads back the same plane under the index.
        ON_Plane read;
        ASSERT_TRUE(manager.GetPlane(index, read));
        EXPECT_LT(read.origin.DistanceTo(plane.origin), 1e-12);
        EXPECT_LT((read.zaxis - plane.zaxis).Length(), 1e-12);
    }
}

// A horizontal frame facing down at height 3 is named after its height.
TEST_F(GeometryFeatureFactoryTest, AHorizontalFrameIsNamedByItsHeight) {
    const int index = factory->CreatePlaneFromAxis(
        Krx3DAxis(Krx3DPoint(7, -2, 3), Krx3DVector(0, 1, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, -1)));
    ASSERT_GE(index, 0);
    const ON_3dmConstructionPlane* cplane = Named(index);
    ASSERT_NE(cplane, nullptr);
    EXPECT_TRUE(cplane->m_name == ON_wString(u"Z = 3"));
    EXPECT_TRUE(HevKrCPlanesManagerImpl::Instance().GetName(index) == u"Z = 3");
}

// The plane goes to the active document, whatever document the factory was
// made for.
TEST_F(GeometryFeatureFactoryTest, ThePlaneGoesToTheActiveDocument) {
    auto detached = HevKrMakeRef<HevKrGeoFeatFactoryImpl>(HevKrMakeRef<HevKrPartDocumentImpl>(nullptr).Get());
    const int before = NamedCount();
    EXPECT_GE(detached->CreatePlaneFromAxis(Krx3DAxis(Krx3DPoint(1, 1, 1))), 0);
    EXPECT_EQ(NamedCount(), before + 1);
}

// Frames that make no plane add nothing and answer -1.
TEST_F(GeometryFeatureFactoryTest, DegenerateFramesAddNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Krx3DAxis frame;
    } cases[] = {
        {"coplanar axes", Krx3DAxis(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(2, 0, 0),
                                    Krx3DVector(0, 1, 0))},
        {"NaN origin", Krx3DAxis(Krx3DPoint(nan, 0, 0))},
        {"infinite origin", Krx3DAxis(Krx3DPoint(0, inf, 0))},
        {"NaN axis", Krx3DAxis(Krx3DPoint(0, 0, 0), Krx3DVector(nan, 1, 0), Krx3DVector(0, 1, 0),
                               Krx3DVector(0, 0, 1))},
        {"infinite axis", Krx3DAxis(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, inf, 0),
                                    Krx3DVector(0, 0, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = NamedCount();
        EXPECT_EQ(factory->CreatePlaneFromAxis(c.frame), -1);
        EXPECT_EQ(NamedCount(), before);
    }
}

}  // namespace
