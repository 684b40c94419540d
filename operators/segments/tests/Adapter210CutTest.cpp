// The built end of the element relimit (cut mode 4): across a quarter
// cylinder of radius 5 along x (the floor line y = 5, z = 0 to the wall
// line y = 0, z = 5) the cut runs from the relimit point on the floor line
// to the one on the wall line and leaves and meets them along the given
// corner directions. The cut is where the ribbon along the connection
// curve crosses the strip: it lies on the cylinder, starts and ends at the
// relimit points, follows the corner directions there, and the strip is
// kept on the side asked for.
#include "operators/segments/HevKrTopAdapterElement210.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace adapter210_cut_test {

using ObjectRef = HevKrTopAdapterElement::ObjectRef;
using ObjectList = HevKrTopAdapterElement::ObjectList;
using BodyRef = HevKrRefPtr<HevKrTopBody>;

constexpr double kRadius = 5.0;

HevKrRefPtr<KrxNurbsDiPar> QuarterCylinder(double x0, double x1) {
    const double w = std::sqrt(0.5);
    const double arc[3][3] = {{kRadius, 0.0, 1.0}, {0.0, 0.0, w}, {0.0, kRadius, 1.0}};
    std::vector<double> values;
    for (double x : {x0, x1}) {
        for (const auto& p : arc) values.insert(values.end(), {p[2] * x, p[2] * p[0], p[2] * p[1], p[2]});
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(2, x0, x1, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

double AxisDistance(const Krx3DPoint& p) { return std::hypot(p[1] - kRadius, p[2] - kRadius); }

Krx3DPoint OnCylinder(double x, double phi) {
    return Krx3DPoint(x, kRadius - kRadius * std::sin(phi), kRadius - kRadius * std::cos(phi));
}

double FaceDistance(const ObjectRef& object, const Krx3DPoint& point) {
    BodyRef body(dynamic_cast<HevKrTopBody*>(object.Get()));
    if (!body) return -1.0;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double best = -1.0;
    for (auto& face : faces) {
        const double d = face->ClosestPoint(point);
        if (d >= 0.0 && (best < 0.0 || d < best)) best = d;
    }
    return best;
}

struct BuiltCase {
    const char* name;
    double lean;     // x component of the corner directions (0: the plain arc)
    bool keepStart;
};

class Adapter210BuiltEndCases : public ::testing::TestWithParam<BuiltCase> {};

TEST_P(Adapter210BuiltEndCases, TheCutIsTheRibbonCrossingOfTheStrip) {
    const BuiltCase c = GetParam();
    const BodyRef strip = UtilityTest::SurfaceBody(QuarterCylinder(0.0, 100.0));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    strip->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    const ObjectList stripFaces{ObjectRef(faces[0].Get())};
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopAdapterElement> made;
    CreateTopAdapterElement(made, config.Get());
    HevKrRefPtr<HevKrTopAdapterElement210> element(dynamic_cast<HevKrTopAdapterElement210*>(made.Get()));
    ASSERT_TRUE(element);
    const std::vector<int> senses(1, 1), directions(1, 1);
    element->SetStrip(ObjectRef(strip.Get()), &stripFaces, &senses, &directions, false, 0);
    element->SetOrientation(c.keepStart ? 1 : -1);
    const double x = 40.0;
    const Krx3DPoint P1 = OnCylinder(x, 0.0), P2 = OnCylinder(x, 0.5 * M_PI);
    element->SetStartCorner(P1, Krx3DVector());
    element->SetEndCorner(P2, Krx3DVector());
    // The corner directions lie in the strip's tangent planes at the two
    // relimit points: along the floor line's cross direction -y and the wall
    // line's +z, the first leaning towards +x.
    const Krx3DVector d1(c.lean, -1.0, 0.0), d2(0.0, 0.0, 1.0);
    element->SetCornerDirections(Krx3DDirection(d1), Krx3DDirection(d2));
    element->SetCuttingPlane(4, 0, KrxMatPlane());

    ObjectRef cut, relimited;
    int order = 6;
    bool flipped = true;
    ASSERT_TRUE(element->Relimit(cut, relimited, order, &flipped)) << c.name;
    EXPECT_TRUE(element->IsBuiltEndCrossed()) << c.name;
    ASSERT_TRUE(cut) << c.name;
    ASSERT_TRUE(relimited) << c.name;

    // Samples of the cut: on the cylinder within the approximation
    // tolerance (the cut given out is the trim edge).
    HevKrRefPtr<KrxWire> wire;
    BodyRef(dynamic_cast<HevKrTopBody*>(cut.Get()))->GetOrientedEdgeWire(wire);
    ASSERT_TRUE(wire) << c.name;
    ASSERT_EQ(wire->GetCurveCount(), 1) << c.name;
    double a = 0.0, b = 0.0;
    wire->GetCurveDomain(0, a, b);
    double xMin = 1e30, xMax = -1e30;
    for (int k = 0; k <= 40; ++k) {
        Krx3DPoint p;
        wire->EvaluateCurveAt(a + (b - a) * k / 40.0, 0, p);
        EXPECT_NEAR(AxisDistance(p), kRadius, 0.01) << c.name << " " << k;
        xMin = std::min(xMin, p[0]);
        xMax = std::max(xMax, p[0]);
    }
    // It runs between the relimit points, leaving and meeting them along
    // the corner directions (up to sense; within some 6 degrees, the trim
    // edge being refitted within the approximation tolerance, where a lean
    // of 0.3 already turns the direction by 17 degrees).
    Krx3DPoint e1, e2;
    element->GetCutEndPoints(e1, e2);
    EXPECT_LT(e1.DistanceTo(P1), 1e-3) << c.name;
    EXPECT_LT(e2.DistanceTo(P2), 1e-3) << c.name;
    auto tangentAt = [&](double t) {
        Krx3DPoint p, q;
        const double h = 1e-5 * (b - a);
        const double t0 = std::max(a, t - h), t1 = std::min(b, t + h);
        wire->EvaluateCurveAt(t0, 0, p);
        wire->EvaluateCurveAt(t1, 0, q);
        return Krx3DVector(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
    };
    auto sine = [](const Krx3DVector& u, const Krx3DVector& v) {
        const double c0 = u[1] * v[2] - u[2] * v[1], c1 = u[2] * v[0] - u[0] * v[2], c2 = u[0] * v[1] - u[1] * v[0];
        return std::sqrt(c0 * c0 + c1 * c1 + c2 * c2) / (u.Length() * v.Length());
    };
    Krx3DPoint w0, w1;
    wire->EvaluateCurveAt(a, 0, w0);
    wire->EvaluateCurveAt(b, 0, w1);
    const bool startsAtP1 = w0.DistanceTo(P1) < w1.DistanceTo(P1);
    const Krx3DVector atP1 = tangentAt(startsAtP1 ? a : b), atP2 = tangentAt(startsAtP1 ? b : a);
    EXPECT_LT(sine(atP1, d1), 0.1) << c.name;
    EXPECT_LT(sine(atP2, d2), 0.1) << c.name;
    // A leaning cut bows along x to the side it leans to, the plain one
    // stays in its plane.
    if (c.lean > 0.0) {
        EXPECT_GT(xMax, x + 0.2) << c.name;
        EXPECT_GT(xMin, x - 1e-3) << c.name;
    } else if (c.lean < 0.0) {
        EXPECT_LT(xMin, x - 0.2) << c.name;
        EXPECT_LT(xMax, x + 1e-3) << c.name;
    } else {
        EXPECT_LT(xMax - xMin, 1e-3) << c.name;
    }

    // The kept part of the strip, up to the cut.
    const double kept = c.keepStart ? 20.0 : 70.0, gone = c.keepStart ? 70.0 : 20.0;
    for (double phi : {0.3, 0.8, 1.3}) {
        EXPECT_LT(FaceDistance(relimited, OnCylinder(kept, phi)), 1e-4) << c.name << " " << phi;
        EXPECT_GT(FaceDistance(relimited, OnCylinder(gone, phi)), 10.0) << c.name << " " << phi;
    }
}

INSTANTIATE_TEST_SUITE_P(Built, Adapter210BuiltEndCases,
                         ::testing::Values(BuiltCase{"plain_keep_start", 0.0, true},
                                           BuiltCase{"leaning_keep_start", 0.5, true},
                                           BuiltCase{"leaning_keep_end", -0.4, false}),
                         [](const ::testing::TestParamInfo<BuiltCase>& info) { return std::string(info.param.name); });

}  // namespace adapter210_cut_test
