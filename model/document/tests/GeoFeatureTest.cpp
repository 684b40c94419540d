#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrGeoFeature.h"
#include "topology/HevKrTopObject.h"
#include "model/document/tests/StandInDocument.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Ref = HevKrRefPtr<HevKrFeatureInfo>;

double Gap(const Krx3DPoint& a, const ON_3dPoint& b) {
    return std::sqrt((a.GetX() - b.x) * (a.GetX() - b.x) + (a.GetY() - b.y) * (a.GetY() - b.y) +
                     (a.GetZ() - b.z) * (a.GetZ() - b.z));
}

double Gap(const Krx3DVector& a, const ON_3dVector& b) {
    return std::sqrt((a.GetX() - b.x) * (a.GetX() - b.x) + (a.GetY() - b.y) * (a.GetY() - b.y) +
                     (a.GetZ() - b.z) * (a.GetZ() - b.z));
}

class GeoFeatureTest : public StandInDocumentTest {};

TEST_F(GeoFeatureTest, HandleFromAnotherObjectHoldsNothing) {
    HevKrRefPtr<HevKrBaseUnknown> foreign = HevKrMakeRef<HevKrFeatureInfo>();
    HevKrGeoFeature datum(foreign);
    EXPECT_FALSE(datum.HasImpl());
    EXPECT_FALSE(datum.GetFlag());
    datum.SetFlag(true);
    EXPECT_FALSE(datum.GetFlag());
    HevKrRefPtr<HevKrGeoFeatureImpl> impl = HevKrMakeRef<HevKrGeoFeatureImpl>();
    datum.GetGeoImpl(impl);
    EXPECT_EQ(impl, nullptr);

    Ref kept = HevKrFeatureInfo::FromObject(AddPoint(0, 0, 0));
    HevKrFeatureInfo* before = kept.Get();
    datum.GetPlaneReference(kept);
    datum.GetPointReference(kept);
    datum.GetReference(kept);
    EXPECT_EQ(kept.Get(), before);
    HevKrGeoFeature fromNull(static_cast<HevKrBaseUnknown*>(nullptr));
    EXPECT_FALSE(fromNull.HasImpl());
}

TEST_F(GeoFeatureTest, FlagIsSharedThroughTheImplementation) {
    HevKrGeoFeature first;
    ASSERT_TRUE(first.HasImpl());
    EXPECT_FALSE(first.GetFlag());
    HevKrRefPtr<HevKrGeoFeatureImpl> impl;
    first.GetGeoImpl(impl);
    ASSERT_NE(impl, nullptr);
    // A parameter value keeps the datum as a plain root reference.
    HevKrRefPtr<HevKrBaseUnknown> asStored = impl;
    HevKrGeoFeature second(asStored);
    ASSERT_TRUE(second.HasImpl());
    first.SetFlag(true);
    EXPECT_TRUE(second.GetFlag());
    second.SetFlag(false);
    EXPECT_FALSE(first.GetFlag());
}

TEST_F(GeoFeatureTest, TyingNeverHandsOutAReference) {
    CRhinoObject* planeObject = AddPlaneSurface(TiltedPlane());
    CRhinoObject* pointObject = AddPoint(1, 2, 3);
    Ref plane = HevKrFeatureInfo::FromObject(planeObject);
    Ref point = HevKrFeatureInfo::FromObject(pointObject);

    HevKrGeoFeature datum;
    datum.AttachReference(plane.Get(), nullptr);
    datum.AttachReference(point.Get());
    datum.AttachReference(nullptr);
    datum.SetOrigin(nullptr);

    Ref empty;
    datum.GetPlaneReference(empty);
    EXPECT_EQ(empty, nullptr);
    datum.GetPointReference(empty);
    EXPECT_EQ(empty, nullptr);
    datum.GetReference(empty);
    EXPECT_EQ(empty, nullptr);

    Ref kept = point;
    datum.GetPlaneReference(kept);
    datum.GetReference(kept);
    EXPECT_EQ(kept, point);
}

TEST_F(GeoFeatureTest, DatumPlanesAndPointsOfTheDocument) {
    const ON_Plane expected = TiltedPlane();
    CRhinoObject* planeObject = AddPlaneSurface(expected);
    ASSERT_NE(planeObject, nullptr);
    Ref plane = HevKrFeatureInfo::FromObject(planeObject);

    KrxMatPlane read;
    ASSERT_TRUE(HevKrGeoFeature::IsDatumPlane(plane.Get(), &read));
    EXPECT_TRUE(HevKrGeoFeature::IsDatumPlane(plane.Get(), nullptr));
    EXPECT_FALSE(HevKrGeoFeature::IsDatumPoint(plane.Get(), nullptr));
    Krx3DPoint origin;
    Krx3DVector x, y;
    read.GetOrigin(origin);
    read.GetXAxis(x);
    read.GetYAxis(y);
    EXPECT_LT(Gap(origin, expected.origin), 1e-12);
    EXPECT_LT(Gap(x, expected.xaxis), 1e-12);
    EXPECT_LT(Gap(y, expected.yaxis), 1e-12);
    // The plane contains the surface's points.
    const ON_PlaneSurface* surface = ON_PlaneSurface::Cast(planeObject->Geometry());
    const ON_3dPoint corner = surface->PointAt(surface->Domain(0)[0], surface->Domain(1)[1]);
    const ON_3dVector normal = ON_CrossProduct(expected.xaxis, expected.yaxis);
    EXPECT_NEAR(ON_DotProduct(corner - expected.origin, normal), 0.0, 1e-12);

    Ref point = HevKrFeatureInfo::FromObject(AddPoint(1, 2, 3));
    Krx3DPoint at;
    ASSERT_TRUE(HevKrGeoFeature::IsDatumPoint(point.Get(), &at));
    EXPECT_EQ(Gap(at, ON_3dPoint(1, 2, 3)), 0.0);
    EXPECT_FALSE(HevKrGeoFeature::IsDatumPlane(point.Get(), nullptr));

    // Other objects, empty references, and objects outside the document are
    // no datum; the outputs stay as they were.
    Krx3DPoint untouched(7, 7, 7);
    const Ref others[] = {HevKrFeatureInfo::FromObject(AddBox()),
                          HevKrFeatureInfo::FromObject(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))),
                          HevKrMakeRef<HevKrFeatureInfo>()};
    for (const Ref& other : others) {
        EXPECT_FALSE(HevKrGeoFeature::IsDatumPlane(other.Get(), nullptr));
        EXPECT_FALSE(HevKrGeoFeature::IsDatumPoint(other.Get(), &untouched));
    }
    EXPECT_FALSE(HevKrGeoFeature::IsDatumPlane(nullptr, nullptr));
    EXPECT_FALSE(HevKrGeoFeature::IsDatumPoint(nullptr, nullptr));
    ON_Point looseGeometry(5, 5, 5);
    CRhinoObject loose(&looseGeometry);
    EXPECT_FALSE(HevKrGeoFeature::IsDatumPoint(HevKrFeatureInfo::FromObject(&loose).Get(), &untouched));
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(planeObject)));
    EXPECT_FALSE(HevKrGeoFeature::IsDatumPlane(plane.Get(), nullptr));
    EXPECT_EQ(Gap(untouched, ON_3dPoint(7, 7, 7)), 0.0);
}

TEST_F(GeoFeatureTest, ModifiedDatumHoldsItsThreeReferencesAndReleasesThem) {
    auto record = HevKrMakeRef<HevKrModifiedDatum>();
    EXPECT_FALSE(record->m_result);
    EXPECT_FALSE(record->m_topology);
    EXPECT_FALSE(record->m_topologyBefore);
    EXPECT_TRUE(record->IsA(HevKrModifiedDatum::StaticTypeDescriptor()));

    Ref result = HevKrFeatureInfo::FromObject(AddBox());
    HevKrRefPtr<HevKrTopObject> topology = result->GetTopObject();
    ASSERT_TRUE(topology);
    HevKrRefPtr<HevKrBaseUnknown> before = HevKrMakeRef<HevKrFeatureInfo>();
    const int counts[3] = {result->GetRefCount(), topology->GetRefCount(), before->GetRefCount()};
    record->m_result = result;
    record->m_topology = topology;
    record->m_topologyBefore = before;
    EXPECT_EQ(result->GetRefCount(), counts[0] + 1);
    EXPECT_EQ(topology->GetRefCount(), counts[1] + 1);
    EXPECT_EQ(before->GetRefCount(), counts[2] + 1);
    record = nullptr;
    EXPECT_EQ(result->GetRefCount(), counts[0]);
    EXPECT_EQ(topology->GetRefCount(), counts[1]);
    EXPECT_EQ(before->GetRefCount(), counts[2]);
}

}  // namespace
