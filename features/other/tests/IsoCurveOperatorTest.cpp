// The iso-curve feature on host objects: on a torus the curve through a
// position is the parallel (along U) or the tube's circle of radius 15
// (along V), on a bicubic patch it is the patch's exact iso-curve; the
// position is snapped onto the surface and kept in "Position".
#include "features/other/RynIsoCurveOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "model/document/tests/StandInDocument.h"

#include "framework/HevKrParList.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace iso_curve_test {

using namespace construction_shapes;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

std::vector<Krx3DPoint> Samples(const HevKrRefPtr<HevKrTopObject>& object, int n = 80) {
    return construction_curves::Samples(object, n);
}

double SegmentDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector ab = b - a, ap = p - a;
    const double len2 = ab.Dot(ab);
    const double t = len2 > 0.0 ? std::clamp(ap.Dot(ab) / len2, 0.0, 1.0) : 0.0;
    return p.DistanceTo(a + ab * t);
}

class IsoCurveTest : public operator_test_support::OperatorTest<RynIsoCurveOperator> {
protected:

    HevKrParList* List() { return op->GetParameterList(); }
    void SetPosition(const Krx3DPoint& origin) {
        HevKrParValueAccess access(List(), W(u"Position"));
        ASSERT_TRUE(access.IsValid());
        const double numbers[9] = {0, 0, 1, 1, 0, 0, origin[0], origin[1], origin[2]};
        access.GetValue()->SetDoubles(9, numbers);
    }
    void Position(Krx3DPoint& origin, Krx3DVector& x) {
        HevKrParValueAccess access(List(), W(u"Position"));
        access.GetOrigin(origin);
        Krx3DPoint ignored;
        access.GetPointAndDirection(ignored, x);
    }
};

TEST_F(IsoCurveTest, TheTemplateAndTheRequiredInput) {
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrIsoCurve"));
    EXPECT_EQ(List()->GetInt(W(u"Direction")), 0);
    EXPECT_FALSE(List()->GetBool(W(u"SwitchUV")));
    EXPECT_FALSE(op->HasRequiredInputs());
    EXPECT_EQ(op->Execute(0), 3);
    SetInput(u"Surface", AddSurface(*Doc(), Torus(40, 15)));
    EXPECT_TRUE(op->HasRequiredInputs());
}

// The tube of radius 15 about the circle of radius 40: at tube angle theta
// and angle phi around, the parallel lies at height 15 sin theta with
// radius 40 + 15 cos theta; the tube's circle in the plane of the axis at
// phi, 15 from the circle's point there.
TEST_F(IsoCurveTest, OnATorusTheCurveIsTheParallelOrTheTubesCircle) {
    const double R = 40.0, r = 15.0, phi = 0.5, theta = 1.1;
    SetInput(u"Surface", AddSurface(*Doc(), Torus(R, r)));
    const Krx3DPoint onSurface((R + r * std::cos(theta)) * std::cos(phi), (R + r * std::cos(theta)) * std::sin(phi),
                               r * std::sin(theta));
    const Krx3DVector normal(std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi), std::sin(theta));
    for (int direction : {1, 0, 5}) {
        SCOPED_TRACE(direction);
        // Off the surface by 0.7: the build snaps it onto the torus.
        SetPosition(onSurface + normal * 0.7);
        List()->SetInt(W(u"Direction"), direction);
        ASSERT_EQ(op->Execute(0), 0);
        Krx3DPoint origin;
        Krx3DVector x;
        Position(origin, x);
        EXPECT_LT(origin.DistanceTo(onSurface), 1e-6);
        const std::vector<Krx3DPoint> points = Samples(op->GetResult());
        ASSERT_GT(points.size(), 40u);
        double longestChord = 0.0;
        for (const Krx3DPoint& p : points) {
            longestChord = std::max(longestChord, p.DistanceTo(onSurface));
            if (direction == 1) {
                EXPECT_NEAR(p[2], r * std::sin(theta), 1e-6);
                EXPECT_NEAR(std::hypot(p[0], p[1]), R + r * std::cos(theta), 1e-6);
            } else {
                EXPECT_NEAR(-std::sin(phi) * p[0] + std::cos(phi) * p[1], 0.0, 1e-6);
                EXPECT_NEAR(p.DistanceTo(Krx3DPoint(R * std::cos(phi), R * std::sin(phi), 0.0)), r, 1e-6);
            }
        }
        // The whole circle: it reaches the far side.
        const double diameter = direction == 1 ? 2.0 * (R + r * std::cos(theta)) : 2.0 * r;
        // (sampled: the far point is missed by at most the chord's sag)
        EXPECT_NEAR(longestChord, diameter, 0.05);
        // The frame's X runs along the curve.
        if (direction == 1) {
            EXPECT_NEAR(std::fabs(x.Dot(normal)), 0.0, 1e-9);
            EXPECT_NEAR(std::fabs(x[2]), 0.0, 1e-9);
        }
    }
}

// On a bicubic patch the curve is the exact iso-curve through the foot:
// every sample lies on the densely sampled iso-curve, and the curve runs
// from one side of the patch to the other.
TEST_F(IsoCurveTest, OnABicubicTheCurveIsTheExactIsoCurve) {
    const CRhinoObject* patch = AddSurface(*Doc(), WavyBicubic());
    SetInput(u"Surface", patch);
    HevKrRefPtr<HevKrTopObject> top;
    ASSERT_TRUE(HevKrFeatureInfo::FromObject(patch)->MakeTopObject(top));
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    dynamic_cast<HevKrTopBody*>(top.Get())->GetSurfaces(surfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    const KrxNurbsDiPar& s = *surfaces.front();
    const double u0 = 0.3, v0 = 0.6;
    const double at[2] = {u0, v0};
    Krx3DPoint foot;
    s.EvaluatePointTo(at, foot);
    for (int direction : {1, 0}) {
        SCOPED_TRACE(direction);
        SetPosition(foot);
        List()->SetInt(W(u"Direction"), direction);
        ASSERT_EQ(op->Execute(0), 0);
        std::vector<Krx3DPoint> exact;
        for (int k = 0; k <= 4000; ++k) {
            const double t = k / 4000.0;
            const double uv[2] = {direction == 1 ? t : u0, direction == 1 ? v0 : t};
            Krx3DPoint p;
            s.EvaluatePointTo(uv, p);
            exact.push_back(p);
        }
        const std::vector<Krx3DPoint> points = Samples(op->GetResult());
        ASSERT_GT(points.size(), 40u);
        for (const Krx3DPoint& p : points) {
            double nearest = 1e300;
            for (std::size_t k = 0; k + 1 < exact.size(); ++k) {
                nearest = std::min(nearest, SegmentDistance(p, exact[k], exact[k + 1]));
            }
            EXPECT_LT(nearest, 1e-5);
        }
        double toStart = 1e300, toEnd = 1e300;
        for (const Krx3DPoint& p : points) {
            toStart = std::min(toStart, p.DistanceTo(exact.front()));
            toEnd = std::min(toEnd, p.DistanceTo(exact.back()));
        }
        EXPECT_LT(toStart, 1e-6);
        EXPECT_LT(toEnd, 1e-6);
    }
}

// A picked point object gives the position (its reference stays); the
// stored position serves later builds.
TEST_F(IsoCurveTest, APickedPointObjectGivesThePosition) {
    SetInput(u"Surface", AddSurface(*Doc(), Parallelogram(ON_3dPoint(0, 0, 0), ON_3dVector(100, 0, 0),
                                                             ON_3dVector(0, 50, 0))));
    SetInput(u"Point", AddPoint(30, 20, 4));
    SetPosition(Krx3DPoint(90, 40, 0));
    List()->SetInt(W(u"Direction"), 1);
    Krx3DPoint picked;
    ASSERT_TRUE(op->GetPickedPoint(picked));
    EXPECT_LT(picked.DistanceTo(Krx3DPoint(30, 20, 4)), 1e-12);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(Input(u"Point")->GetBRepAccessCount(), 1);
    Krx3DPoint origin;
    Krx3DVector x;
    Position(origin, x);
    EXPECT_LT(origin.DistanceTo(Krx3DPoint(30, 20, 0)), 1e-9);
    for (const Krx3DPoint& p : Samples(op->GetResult())) {
        EXPECT_NEAR(p[1], 20.0, 1e-9);
        EXPECT_NEAR(p[2], 0.0, 1e-9);
    }
}

TEST_F(IsoCurveTest, NoSurfaceOrNoFaceGivesNoCurve) {
    const struct Case {
        const char* name;
        bool point;
    } cases[] = {{"no surface", false}, {"a point as surface", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetInput(u"Surface", AddSurface(*Doc(), Torus(40, 15)));
        SetPosition(Krx3DPoint(55, 0, 0));
        ASSERT_EQ(op->Execute(0), 0);
        Input(u"Surface")->RemoveAllBRepAccesses();
        if (c.point) SetInput(u"Surface", AddPoint(55, 0, 0));
        const std::size_t objects = Doc()->ObjectTable().size();
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(Doc()->ObjectTable().size(), objects);
    }
}

}  // namespace iso_curve_test
