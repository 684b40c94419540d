// The deviation operator: minimum and maximum distance of a face body to
// reference faces against a brute force over the same sample parameters and
// against OpenCASCADE's shape distance; the sampling runs and readers.
#include <gtest/gtest.h>

#include "DeviationTestSupport.h"
#include "operators/base/HevKrTopDeviationOperator.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Case {
    const char* name;
    DeviationTest::Spec reference;
};

// The samples of ComputeMinMaxDistance on an untrimmed face: the surface at
// every pair of its U and V sample parameters (the border rows are where the
// edges lie).
std::vector<Krx3DPoint> FaceSamples(const KrxNurbsDiPar& s) {
    std::vector<double> us, vs;
    s.GetKnotVectorU().GetSampleParameters(us, 2, true, 0, 0);
    s.GetKnotVectorV().GetSampleParameters(vs, 2, true, 0, 0);
    std::vector<Krx3DPoint> out;
    for (double u : us) {
        for (double v : vs) {
            const double uv[2] = {u, v};
            Krx3DPoint p;
            s.EvaluatePointTo(uv, p);
            out.push_back(p);
        }
    }
    return out;
}

TEST(HevKrTopDeviationOperator, MinMaxAgainstBruteForceAndPeer) {
    const DeviationTest::Spec measuredSpec = DeviationTest::Bicubic(0.0, 0.0, 1.0);
    HevKrRefPtr<KrxNurbsDiPar> measured = DeviationTest::Kernel(measuredSpec);
    const TraceTestSurfaces::FaceBody body = TraceTestSurfaces::MakeFace(measured);
    ASSERT_TRUE(body.body);
    const std::vector<Krx3DPoint> samples = FaceSamples(*measured);
    ASSERT_GT(samples.size(), 50u);

    const Case cases[] = {
        {"bicubic", DeviationTest::Bicubic(0.5, 3.0, 0.7)},
        {"plane", DeviationTest::Plane(-2, 12, -2, 12, -4.0)},
        {"cylinder", DeviationTest::Cylinder(8.0)},
    };
    for (const Case& k : cases) {
        HevKrRefPtr<KrxNurbsDiPar> refSurface = DeviationTest::Kernel(k.reference);
        const TraceTestSurfaces::FaceBody ref = TraceTestSurfaces::MakeFace(refSurface);
        const TopoDS_Face peer = DeviationTest::Occt(k.reference);
        double lo = 1e300, hi = -1.0;
        for (const Krx3DPoint& p : samples) {
            const double d = DeviationTest::Nearest(*refSurface, p);
            EXPECT_NEAR(DeviationTest::PeerDistance(peer, p), d, 1e-6) << k.name;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        HevKrTopDeviationOperator op;
        double minimum = 0.0, maximum = 0.0;
        ASSERT_TRUE(op.ComputeMinMaxDistance(body.body, ref.body, false, minimum, maximum, nullptr)) << k.name;
        EXPECT_NEAR(minimum, lo, 1e-9) << k.name;
        EXPECT_NEAR(maximum, hi, 1e-9) << k.name;
        EXPECT_LT(minimum, maximum);
    }
}

TEST(HevKrTopDeviationOperator, NormalOnlyCountsSamplesOverThePlate) {
    const TraceTestSurfaces::FaceBody sheet = TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(0, 10, 0, 10, 0)));
    const TraceTestSurfaces::FaceBody plate = TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(3, 6, 3, 6, 2)));
    HevKrTopDeviationOperator op;
    double minimum = 0.0, maximum = 0.0;
    ASSERT_TRUE(op.ComputeMinMaxDistance(sheet.body, plate.body, true, minimum, maximum, nullptr));
    EXPECT_NEAR(minimum, 2.0, 1e-9);
    EXPECT_NEAR(maximum, 2.0, 1e-9);
    // Without the flag the corners count too: (10, 10, 0) lies 6 from (6, 6, 2).
    ASSERT_TRUE(op.ComputeMinMaxDistance(sheet.body, plate.body, false, minimum, maximum, nullptr));
    EXPECT_NEAR(minimum, 2.0, 1e-9);
    EXPECT_NEAR(maximum, 6.0, 1e-9);
    // A plate beside the sheet: no sample has a perpendicular foot.
    const TraceTestSurfaces::FaceBody aside = TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(20, 30, 0, 10, 0)));
    EXPECT_FALSE(op.ComputeMinMaxDistance(sheet.body, aside.body, true, minimum, maximum, nullptr));
    EXPECT_EQ(minimum, 1.0e30);
    EXPECT_EQ(maximum, -1.0);
}

TEST(HevKrTopDeviationOperator, NormalOnlyDoesNotFilterACurveReference) {
    // Against a segment every sample counts, perpendicular foot or not: the
    // sheet's points (x, y, 0) lie sqrt(y^2 + 25) from the segment along x at
    // height 5, plus the run past its ends for points beyond them.
    const TraceTestSurfaces::FaceBody sheet = TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(0, 10, 0, 10, 0)));
    std::vector<GeometryRef<ON_Curve>> curves;
    curves.push_back(GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(2, 0, 5), ON_3dPoint(8, 0, 5))));
    std::vector<HevKrRefPtr<HevKrTopWireImpl>> wires{
        HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), std::vector<int>{1}, 0.001)};
    const auto segment = HevKrMakeRef<HevKrTopBody>(HevKrMakeRef<HevKrTopBodyImpl>(wires).Get());
    ASSERT_EQ(segment->GetDimensionKind(), 1);
    for (bool normalOnly : {false, true}) {
        HevKrTopDeviationOperator op;
        double minimum = 0.0, maximum = 0.0;
        ASSERT_TRUE(op.ComputeMinMaxDistance(sheet.body, segment, normalOnly, minimum, maximum, nullptr));
        EXPECT_NEAR(minimum, 5.0, 1e-9);
        // The farthest corners, (0, 10, 0) and (10, 10, 0), are 2 past the ends.
        EXPECT_NEAR(maximum, std::sqrt(4.0 + 100.0 + 25.0), 1e-9);
    }
}

TEST(HevKrTopDeviationOperator, MinMaxRefusesMissingInput) {
    const TraceTestSurfaces::FaceBody sheet = TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(0, 1, 0, 1, 0)));
    HevKrTopDeviationOperator op;
    double minimum = 0.0, maximum = 0.0;
    EXPECT_FALSE(op.ComputeMinMaxDistance(HevKrRefPtr<HevKrTopBody>(), sheet.body, false, minimum, maximum, nullptr));
    EXPECT_EQ(minimum, 1.0e30);
    EXPECT_EQ(maximum, -1.0);
    EXPECT_FALSE(op.ComputeMinMaxDistance(sheet.body, HevKrRefPtr<HevKrTopBody>(), false, minimum, maximum, nullptr));
    // A reference without implementation: every sample fails, so there is no
    // range to answer (the minimum 1.0e30 and maximum -1 are not distances).
    const auto empty = HevKrMakeRef<HevKrTopBody>();
    EXPECT_FALSE(op.ComputeMinMaxDistance(sheet.body, empty, false, minimum, maximum, nullptr));
    EXPECT_EQ(minimum, 1.0e30);
    EXPECT_EQ(maximum, -1.0);
}

HevKrRefPtr<HevKrTopBody> TwoWireBody() {
    std::vector<HevKrRefPtr<HevKrTopWireImpl>> wires;
    for (int w = 0; w < 2; ++w) {
        std::vector<GeometryRef<ON_Curve>> curves;
        curves.push_back(GeometryRef<ON_Curve>::Owning(
            new ON_LineCurve(ON_3dPoint(0, 3.0 * w, 0), ON_3dPoint(10, 3.0 * w, 1))));
        wires.push_back(HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), std::vector<int>{1}, 0.001));
    }
    auto impl = HevKrMakeRef<HevKrTopBodyImpl>(wires);
    return HevKrMakeRef<HevKrTopBody>(impl.Get());
}

TEST(HevKrTopDeviationOperator, SamplingRunsFindNoFootPoint) {
    const HevKrRefPtr<HevKrTopBody> wires = TwoWireBody();
    ASSERT_EQ(wires->GetNumberOfWires(), 2);
    const TraceTestSurfaces::FaceBody ref = TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(0, 10, 0, 10, 0)));
    HevKrTopDeviationOperator op;
    double value = 0.0;
    EXPECT_FALSE(op.GetMaxDistance(value));
    EXPECT_FALSE(op.GetMeanDistance(value));
    EXPECT_FALSE(op.RunBodies(HevKrRefPtr<HevKrTopObject>(wires), HevKrRefPtr<HevKrTopObject>(ref.body), false, 20,
                              0.001, 0.1));
    ASSERT_EQ(op.GetResults().size(), 2u);
    for (int w = 0; w < 2; ++w) {
        const HevKrDistanceResult& r = *op.GetResults()[w];
        ASSERT_EQ(r.GetSampleCount(), 20);
        EXPECT_EQ(r.GetSegmentCount(), 1);
        Krx3DPoint p, f;
        double d = 0.0;
        // Samples run along the wire at t = k / 19, feet left at the origin.
        ASSERT_TRUE(r.GetSample(19, p, f, d, 0));
        EXPECT_NEAR(p[0], 10.0, 1e-9);
        EXPECT_NEAR(p[1], 3.0 * w, 1e-9);
        EXPECT_EQ(f, Krx3DPoint());
        ASSERT_TRUE(r.GetSample(0, p, f, d, 0));
        EXPECT_NEAR(p[0], 0.0, 1e-9);
        EXPECT_EQ(r.GetDataPointers(0).found->at(5), 0);
    }
    // The readers see unmeasured samples: no mean (nothing was found); the
    // largest value is the distance of a sample to the origin.
    EXPECT_FALSE(op.GetMeanDistance(value));
    double largest = 0.0, low = 0.0, high = 0.0;
    EXPECT_TRUE(op.GetDeviationAround(largest, 0.0, low, high));
    // One sample only: t = 0.
    EXPECT_FALSE(op.RunBodies(HevKrRefPtr<HevKrTopObject>(wires), HevKrRefPtr<HevKrTopObject>(ref.body), false, 1,
                              0.001, 0.1));
    ASSERT_EQ(op.GetResults().size(), 2u);
    EXPECT_EQ(op.GetResults()[0]->GetSampleCount(), 1);
    // Counts of 0 or below, or beyond the bound: refused before any result.
    for (int n : {0, -4, 2000000000}) {
        EXPECT_FALSE(op.RunBodies(HevKrRefPtr<HevKrTopObject>(wires), HevKrRefPtr<HevKrTopObject>(ref.body), false,
                                  n, 0.001, 0.1));
        EXPECT_TRUE(op.GetResults().empty());
    }
    // Missing inputs.
    EXPECT_FALSE(op.RunBodies(HevKrRefPtr<HevKrTopObject>(), HevKrRefPtr<HevKrTopObject>(ref.body), false, 20,
                              0.001, 0.1));
    EXPECT_TRUE(op.GetResults().empty());
    EXPECT_FALSE(op.RunIsoLines({HevKrRefPtr<HevKrTopObject>(ref.body)}, {HevKrRefPtr<HevKrTopObject>(ref.body)},
                                false, 10));
    EXPECT_TRUE(op.GetResults().empty());
    EXPECT_FALSE(op.GetDeviationAround(largest, 0.0, low, high));
}

TEST(HevKrTopDeviationOperator, FaceBodiesHaveNoWireToSample) {
    // A face's body hands out no wire handle with a kernel wire: the wire
    // sampling stops at once, with no result and false.
    const TraceTestSurfaces::FaceBody a = TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(0, 4, 0, 3, 0)));
    const TraceTestSurfaces::FaceBody b = TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(0, 4, 0, 3, 1)));
    ASSERT_TRUE(a.face && b.face);
    HevKrTopDeviationOperator op;
    EXPECT_FALSE(op.RunFaces(a.face, b.face, true, 20, 0.001, 0.1));
    EXPECT_TRUE(op.GetAcceptedOnly());
    EXPECT_TRUE(op.GetResults().empty());
    double value = 0.0;
    EXPECT_FALSE(op.GetMaxDistance(value));
    EXPECT_FALSE(op.RunFaces(HevKrRefPtr<HevKrTopFace>(), b.face, false, 20, 0.001, 0.1));
    EXPECT_FALSE(op.GetAcceptedOnly());
    EXPECT_TRUE(op.GetResults().empty());
}

TEST(HevKrTopDeviationOperator, PointInputsSampleTheirBoxCentre) {
    const TraceTestSurfaces::FaceBody plate = TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(2, 4, 6, 10, 1)));
    HevKrTopDeviationOperator op;
    ASSERT_TRUE(op.RunPoints({HevKrRefPtr<HevKrTopObject>(plate.body)}, {}));
    ASSERT_EQ(op.GetResults().size(), 1u);
    Krx3DPoint p, f;
    double d = 0.0;
    ASSERT_TRUE(op.GetResults()[0]->GetSample(0, p, f, d, 0));
    EXPECT_NEAR(p[0], 3.0, 1e-9);
    EXPECT_NEAR(p[1], 8.0, 1e-9);
    EXPECT_NEAR(p[2], 1.0, 1e-9);
    EXPECT_FALSE(op.RunPoints({HevKrRefPtr<HevKrTopObject>()}, {}));
}

}  // namespace
