// The section services answer nothing for a body that is not a surface or a
// mesh, and forward to an installed double.
#include <gtest/gtest.h>

#include "operators/base/HevKrSectionServices.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

namespace {

HevKrRefPtr<HevKrTopBody> SectionServicesLineBody() {
    return MakeBodyFromObject(
        GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))));
}

TEST(SectionServices, ALineBodyHasNoSectionNoRefitAndNoHit) {
    // Installing an empty set takes out any provider, so the calls below get the services' own
    // answers. The returned set is put back at the end.
    const HevKrSectionServices previous = HevKrInstallSectionServices({});
    const HevKrRefPtr<HevKrTopBody> body = SectionServicesLineBody();
    HevKrTopObjectList pieces = {body};
    ComputePlaneSections(pieces, {body}, KrxMatPlane());
    EXPECT_EQ(pieces.size(), 1u);  // appended to, never cleared
    HevKrTopObjectList curves;
    FitSectionCurves(curves, body.Get(), body.Get(), KrxMatPlane(), 0.01, 6);
    EXPECT_TRUE(curves.empty());
    Krx3DPoint point(4, 5, 6);
    EXPECT_FALSE(IntersectCurveWithBody(body.Get(), body.Get(), point));
    EXPECT_EQ(point.GetX(), 4.0);
    HevKrInstallSectionServices(previous);
}

TEST(SectionServices, InstalledProviderIsCalledAndPointKeptOnFailure) {
    int calls = 0;
    HevKrSectionServices services;
    // The providers capture the local counter by reference, so they must be uninstalled before
    // this test returns.
    services.planeSections = [&](HevKrTopObjectList& out, const HevKrTopObjectList& objects, const KrxMatPlane&) {
        ++calls;
        out.insert(out.end(), objects.begin(), objects.end());
    };
    services.intersectCurveWithBody = [&](const HevKrTopObject*, const HevKrTopObject*, Krx3DPoint& p) {
        p = Krx3DPoint(1, 2, 3);
        // The plane section has already raised the counter to 1, so 1 > 5 is false and the counter
        // ends at 2.
        return calls++ > 5;  // fails: the caller's point must stay
    };
    const HevKrSectionServices previous = HevKrInstallSectionServices(services);
    const HevKrRefPtr<HevKrTopBody> body = SectionServicesLineBody();
    HevKrTopObjectList pieces;
    ComputePlaneSections(pieces, {body, body}, KrxMatPlane());
    EXPECT_EQ(pieces.size(), 2u);
    Krx3DPoint point(4, 5, 6);
    // The provider did write (1, 2, 3) before failing, yet the caller still reads 4, so a
    // provider's point may reach the caller only on success.
    EXPECT_FALSE(IntersectCurveWithBody(body.Get(), body.Get(), point));
    EXPECT_EQ(point.GetX(), 4.0);
    // A null curve is answered with false before the provider is reached.
    EXPECT_FALSE(IntersectCurveWithBody(nullptr, body.Get(), point));
    EXPECT_EQ(calls, 2);  // the null call reached no provider
    HevKrInstallSectionServices(previous);
}

}  // namespace
