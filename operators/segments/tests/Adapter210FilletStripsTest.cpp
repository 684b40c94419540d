// The adapter between two strips that the fillet operator made on two
// planes at 90 degrees: radius 5 for x in [0, 50] and radius 8 for x in
// [50, 100] (the second fillet made on the same planes and moved by 50
// along their common edge). The adapter cuts both back by 10 and fills the
// hole; the fill meets strips and planes within the adapter's tolerances
// and the body is valid for the open peer.
#include "operators/segments/HevKrTopAdapterElement210.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"

#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/segments/HevKrExtractGeometry.h"
#include "operators/segments/tests/Adapter210TestSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <BRepCheck_Analyzer.hxx>
#include <TopoDS_Shape.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace adapter210_fillet_strips_test {

using namespace adapter210_test;

// The fillet run, keeping the fitted strip surfaces.
class StripRun : public HevKrTopFilletOperator310 {
public:
    StripRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    void TrimSupportsAlongContacts(RunLists& lists) override {
        fitted = lists.surfaces;
        HevKrTopFilletOperator310::TrimSupportsAlongContacts(lists);
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> fitted;
};

// The strip of radius r made by the fillet operator on the planes of size
// 50, moved by dx along x; one body of its fitted surfaces.
BodyRef FilletStrip(double r, double dx) {
    fillet_pairs::Supports pair = fillet_pairs::Planes(50.0);
    HevKrTopFilletOperator::ObjectHolder surface1(UtilityTest::SurfaceBody(pair.s1));
    HevKrTopFilletOperator::ObjectHolder surface2(UtilityTest::SurfaceBody(pair.s2));
    fillet_feature::Settings settings;
    settings.commandKind = 0;
    settings.radius = r;
    settings.radius2 = r;
    settings.lawType = 0;
    settings.lawParameters = {0.0, 1.0};
    settings.lawValues = {r, r};
    settings.continuity = settings.continuity2 = 1;
    settings.orientation1 = pair.sign1;
    settings.orientation2 = pair.sign2;
    settings.boundaryMode = -1;
    settings.boundaryMode2 = 0;
    settings.approxTolerance = 0.001;
    settings.positionTolerance = 0.5;
    fillet_feature::Driver driver(settings);
    driver.withPick = false;
    HevKrRefPtr<StripRun> op = HevKrRefPtr<StripRun>::Adopt(new StripRun());
    driver.SetUp(*op, surface1, surface2, HevKrTopFilletOperator::ObjectHolder(), true);
    int trimmed = -1;
    EXPECT_TRUE(op->Run(trimmed));
    EXPECT_FALSE(op->fitted.empty());
    ObjectList parts;
    for (auto& s : op->fitted) {
        HevKrRefPtr<KrxNurbsDiPar> moved = HevKrMakeRef<KrxNurbsDiPar>(*s);
        moved->Transform(Krx3x3Matrix(), Krx3DVector(dx, 0, 0));
        parts.push_back(ObjectRef(UtilityTest::SurfaceBody(moved).Get()));
    }
    if (parts.size() == 1) return BodyRef(dynamic_cast<HevKrTopBody*>(parts[0].Get()));
    HevKrTopAssembleOperator join(parts, nullptr);
    join.SetTolerances(0.01, 0.001);
    ObjectRef joined;
    if (join.Execute()) join.GetResult(joined);
    return BodyRef(dynamic_cast<HevKrTopBody*>(joined.Get()));
}

// The switch that makes the extraction's sides run along x, whether they
// grow in x, and the side curve's x range.
struct SideFrame {
    bool switchUV = false;
    bool growing = true;
    double x0 = 0.0, x1 = 0.0;
};

SideFrame FrameOf(const BodyRef& strip) {
    SideFrame best;
    double bestSpan = -1.0;
    for (bool flag : {false, true}) {
        HevKrRefPtr<HevKrExtractGeometry> extraction;
        CreateExtractGeometry(extraction, nullptr);
        extraction->SetBody(strip.Get());
        extraction->SetReferenceFace(dynamic_cast<HevKrTopFace*>(FirstFace(strip).Get()), 1, -1);
        extraction->SetReverseSingle(flag);
        if (!extraction->Run()) continue;
        BodyRef s1, s2;
        extraction->GetSideCurves(s1, s2);
        if (!s1) continue;
        Krx3DPoint a, b;
        s1->GetEndPoints(a, b);
        const double span = std::fabs(b[0] - a[0]);
        if (span > bestSpan) {
            bestSpan = span;
            best.switchUV = flag;
            best.growing = b[0] > a[0];
            best.x0 = std::min(a[0], b[0]);
            best.x1 = std::max(a[0], b[0]);
        }
    }
    return best;
}

TEST(Adapter210FilletStripsTest, AdapterBetweenFilletOperatorStrips) {
    const BodyRef small = FilletStrip(5.0, 0.0);
    const BodyRef large = FilletStrip(8.0, 50.0);
    ASSERT_TRUE(small);
    ASSERT_TRUE(large);
    const BodyRef floor = UtilityTest::SurfaceBody(UtilityTest::Bilinear(
        Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0), Krx3DPoint(0, 50, 0), Krx3DPoint(100, 50, 0)));
    const BodyRef wall = UtilityTest::SurfaceBody(UtilityTest::Bilinear(
        Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0), Krx3DPoint(0, 0, 50), Krx3DPoint(100, 0, 50)));

    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrTopAdapterOperator210 op(config.Get());
    HevKrTopAdapterOperator::ElementList elements;
    struct Input {
        BodyRef body;
        double x;
        bool keepLow;
    };
    const Input inputs[2] = {{small, 40.0, true}, {large, 60.0, false}};
    for (const Input& in : inputs) {
        const SideFrame frame = FrameOf(in.body);
        ASSERT_GT(frame.x1 - frame.x0, 40.0);
        HevKrRefPtr<HevKrTopAdapterElement> e;
        CreateTopAdapterElement(e, config.Get());
        e->SetFilletFace(ObjectRef(in.body.Get()), 0);
        e->SetSwitchUV(frame.switchUV);
        e->SetReferenceFace(FirstFace(in.body));
        const double f = (in.x - frame.x0) / (frame.x1 - frame.x0);
        const double t = frame.growing ? f : 1.0 - f;
        e->SetTrimParameters(t, t, 0, 0);
        e->SetOrientation(in.keepLow == frame.growing ? 1 : -1);
        e->SetContinuity(1);
        elements.push_back(e);
    }
    SetUpAdapter(op, {ObjectRef(floor.Get()), ObjectRef(wall.Get())}, elements);
    unsigned char notImplemented = 1;
    ASSERT_TRUE(op.Run(notImplemented));

    // The cuts 10 back from the strips' meeting place.
    const double cutX[2] = {40.0, 60.0};
    for (int k = 0; k < 2; ++k) {
        auto* e = dynamic_cast<HevKrTopAdapterElement210*>(op.GetElements()[k].Get());
        ASSERT_NE(e, nullptr);
        Krx3DPoint c1, c2;
        e->GetCutEndPoints(c1, c2);
        EXPECT_NEAR(c1[0], cutX[k], 0.01) << k;
        EXPECT_NEAR(c2[0], cutX[k], 0.01) << k;
    }
    ObjectList boundaries;
    op.GetBoundaries(boundaries);
    ASSERT_EQ(boundaries.size(), 4u);

    const ObjectRef result = op.GetResult();
    ASSERT_TRUE(result);
    BodyRef body(dynamic_cast<HevKrTopBody*>(result.Get()));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetNumberOfFaces(), 5);
    std::string why;
    EXPECT_TRUE(ValidForPeer(result, why)) << why;

    // Along the fill's four boundaries the faces meeting there lie within
    // ApproxTolerance and agree in their normals within NewNormalTolerance.
    ExpectSmoothAlongBoundaries(body, boundaries, op.GetApproxTolerance(), op.GetNewNormalTolerance());
}

}  // namespace adapter210_fillet_strips_test
