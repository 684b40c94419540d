// The flange feature against closed forms: on the plate's straight edge with
// the plate as support the flange is a plane strip whose width follows the
// length law and whose angle to the plate is the law's angle. The strip is
// sampled on its own surfaces; its angle to the plate is measured from
// normals that OpenCASCADE evaluates on twins of the result surfaces.
#include <algorithm>
#include <cmath>
#include <vector>

#include "features/surface/tests/FlangeFeatureFixture.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/parameters/HevKrParArray.h"
#include "testing/OrvaneOcctTwins.h"

#include <GeomLProp_SLProps.hxx>
#include <gtest/gtest.h>

namespace {

using namespace flange_feature;

struct FlangeSample {
    Krx3DPoint point;
    gp_Dir normal;
    bool normalDefined = false;
};

// About `count` samples spread over the result's surfaces, each with the
// normal OpenCASCADE computes on the surface's twin.
std::vector<FlangeSample> SampleStrip(const HevKrRefPtr<HevKrTopObject>& result, int count) {
    std::vector<FlangeSample> samples;
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    if (body == nullptr) {
        return samples;
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    if (surfaces.empty()) {
        return samples;
    }
    const int n = static_cast<int>(surfaces.size());
    const int perSurface = std::max(1, (count + n - 1) / n);
    const int rows = std::max(2, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(perSurface)))));
    const int columns = std::max(2, (perSurface + rows - 1) / rows);
    for (const auto& s : surfaces) {
        Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*s);
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / (columns - 1),
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / (rows - 1)};
                FlangeSample sample;
                s->EvaluatePointTo(uv, sample.point);
                GeomLProp_SLProps props(twin, uv[0], uv[1], 1, 1e-9);
                sample.normalDefined = props.IsNormalDefined();
                if (sample.normalDefined) {
                    sample.normal = props.Normal();
                }
                samples.push_back(sample);
            }
        }
    }
    return samples;
}

// The edge y = 0 of the plate: the sample's distance from it and its
// coordinate along it.
double DistanceFromEdge(const Krx3DPoint& p) { return std::hypot(p[1], p[2]); }

// The law through (0, 10), (0.5, 20), (1, 30), each interval blended by
// 3 s^2 - 2 s^3.
double CubicLaw(double t) {
    const double stations[3] = {0.0, 0.5, 1.0};
    const double lengths[3] = {10.0, 20.0, 30.0};
    const int k = t < 0.5 ? 0 : 1;
    const double s = std::min(1.0, std::max(0.0, (t - stations[k]) / (stations[k + 1] - stations[k])));
    return lengths[k] + (lengths[k + 1] - lengths[k]) * s * s * (3.0 - 2.0 * s);
}

class FlangeClosedFormTest : public FlangeFeatureTest {};

TEST_F(FlangeClosedFormTest, ARightAngleFlangeIsTheStripPerpendicularToThePlate) {
    auto op = NewFlange();
    OnPlateEdge(*op);
    HevKrParList* list = op->GetParameterList();
    list->SetDouble(HevKrWString(u"Length1"), 20.0);
    list->SetDouble(HevKrWString(u"Length2"), 20.0);
    // The flange angle is measured from the support's normal: 0 stands the
    // strip upright on the plate.
    const double angle = 0.0;
    list->SetDouble(HevKrWString(u"Angle1"), angle);
    list->SetDouble(HevKrWString(u"Angle2"), angle);
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    const double tolerance = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    const double normalTolerance = list->GetDouble(HevKrWString(u"NormalTolerance"));
    const std::vector<FlangeSample> samples = SampleStrip(op->GetResult(), 200);
    ASSERT_GE(samples.size(), 200u);
    double nearest = 1e30;
    double farthest = 0.0;
    for (const FlangeSample& sample : samples) {
        const Krx3DPoint& p = sample.point;
        EXPECT_LE(std::fabs(p[1]), tolerance) << p[0] << ' ' << p[1] << ' ' << p[2];
        EXPECT_GE(p[0], -tolerance);
        EXPECT_LE(p[0], kPlateLength + tolerance);
        const double d = DistanceFromEdge(p);
        EXPECT_LE(d, 20.0 + tolerance);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        ASSERT_TRUE(sample.normalDefined);
        // The plate's normal is z: the strip's normal lies across it.
        EXPECT_LE(std::fabs(sample.normal.Z()), std::sin(normalTolerance));
    }
    EXPECT_LE(nearest, tolerance);
    EXPECT_NEAR(farthest, 20.0, tolerance);
}

TEST_F(FlangeClosedFormTest, AFortyFiveDegreeFlangeFollowsItsLengthLaw) {
    auto op = NewFlange();
    OnPlateEdge(*op);
    HevKrParList* list = op->GetParameterList();
    const double angle = 0.25 * kPi;
    list->SetDouble(HevKrWString(u"Length1"), 10.0);
    list->SetDouble(HevKrWString(u"Length2"), 30.0);
    list->SetDouble(HevKrWString(u"Angle1"), angle);
    list->SetDouble(HevKrWString(u"Angle2"), angle);
    ASSERT_EQ(op->InsertTool(0), 1);
    HevKrRefPtr<HevKrParList> tool;
    ASSERT_TRUE(op->FindToolArray()->GetElement(0, tool));
    EXPECT_DOUBLE_EQ(tool->GetDouble(HevKrWString(u"FlangeToolChordalParameter")), 0.5);
    tool->SetDouble(HevKrWString(u"FlangeToolLength"), 20.0);
    tool->SetDouble(HevKrWString(u"FlangeToolAngle"), angle);
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    const double tolerance = list->GetDouble(HevKrWString(u"ApproxTolerance"));

    // The angle between the strip and the plate from the normals.
    const std::vector<FlangeSample> samples = SampleStrip(op->GetResult(), 200);
    ASSERT_GE(samples.size(), 200u);
    for (const FlangeSample& sample : samples) {
        ASSERT_TRUE(sample.normalDefined);
        const double between = std::acos(std::min(1.0, std::fabs(sample.normal.Z()))) * 180.0 / kPi;
        EXPECT_NEAR(between, 45.0, 0.1) << sample.point[0] << ' ' << sample.point[1] << ' ' << sample.point[2];
    }

    // The width: the free boundary of every face lies at the law's length
    // from the edge. The cubic law (type 4) blends each pair of neighbouring
    // stations with the cubic 3 s^2 - 2 s^3, flat at the stations; the
    // stations (0, 10), (0.5, 20), (1, 30) lie on the edge's relative
    // length.
    auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    int checked = 0;
    for (const auto& s : surfaces) {
        for (int i = 0; i <= 40; ++i) {
            const double u = s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 40.0;
            Krx3DPoint first;
            Krx3DPoint last;
            const double uv0[2] = {u, s->GetStartV()};
            const double uv1[2] = {u, s->GetEndV()};
            s->EvaluatePointTo(uv0, first);
            s->EvaluatePointTo(uv1, last);
            const Krx3DPoint& free = DistanceFromEdge(first) > DistanceFromEdge(last) ? first : last;
            const Krx3DPoint& base = DistanceFromEdge(first) > DistanceFromEdge(last) ? last : first;
            EXPECT_LE(DistanceFromEdge(base), tolerance);
            const double t = std::fabs(free[0] - m_edgeStartX) / kPlateLength;
            EXPECT_NEAR(DistanceFromEdge(free), CubicLaw(t), tolerance) << "at x " << free[0];
            ++checked;
        }
    }
    EXPECT_GT(checked, 40);
}

}  // namespace
