// The curve projection against its closed form: helices of several turns and
// radii projected normally onto the exact cylinder of radius 20 (one face of
// four rational quarters, its seam crossed by every whole turn), with
// "UseTolerance" on and off, and a wavy curve over a wavy bicubic checked
// with OpenCASCADE's point projection. Every result lies within
// "ApproxTolerance" of the support, every foot of the input lies within it of
// the result, and the figures written back are those distances measured
// apart (never below them); where that cannot be met the build answers 3
// with its message and leaves no result.
#include "features/other/RynProjectionOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/ProjectionFixture.h"

#include "model/document/tests/StandInDocument.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "testing/OrvaneDenseOracle.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrJournal.h"

#include <Geom_BSplineSurface.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace projection_property_test {

using namespace construction_curves;
namespace oracle = OrvaneDenseOracle;
using projection_test::Polyline;

constexpr double kPropertyPi = 3.14159265358979323846;

// A clamped uniform cubic with `count` control points on the helix of the
// radius about the z axis, `turns` turns from height z0 to z1.
ON_NurbsCurve Helix(double radius, double turns, double z0, double z1, int count = 80) {
    ON_NurbsCurve c(3, false, 4, count);
    for (int i = 0; i < count; ++i) {
        const double s = static_cast<double>(i) / (count - 1);
        const double a = 2.0 * kPropertyPi * turns * s;
        c.SetCV(i, ON_3dPoint(radius * std::cos(a), radius * std::sin(a), z0 + (z1 - z0) * s));
    }
    for (int i = 0; i < c.KnotCount(); ++i) c.SetKnot(i, std::min(std::max(i - 2, 0), count - 3));
    return c;
}

// The distance of a point from the polyline: the nearest of every 16th
// point first, then every chord within 64 points of the three nearest.
double FromPolyline(const std::vector<Krx3DPoint>& line, const Krx3DPoint& p) {
    constexpr std::size_t kStride = 16;
    std::vector<std::pair<double, std::size_t>> coarse;
    for (std::size_t i = 0; i < line.size(); i += kStride) {
        if (std::isfinite(line[i][0])) coarse.emplace_back(p.DistanceTo(line[i]), i);
    }
    std::sort(coarse.begin(), coarse.end());
    double best = 1e300;
    for (std::size_t c = 0; c < std::min<std::size_t>(3, coarse.size()); ++c) {
        const std::size_t from = coarse[c].second > 4 * kStride ? coarse[c].second - 4 * kStride : 0;
        const std::size_t to = std::min(line.size() - 1, coarse[c].second + 4 * kStride);
        for (std::size_t i = from; i < to; ++i) {
            const Krx3DPoint& a = line[i];
            const Krx3DPoint& b = line[i + 1];
            if (!std::isfinite(a[0]) || !std::isfinite(b[0])) continue;
            const Krx3DVector ab = b - a;
            const double l2 = ab.Dot(ab);
            double t = l2 > 0.0 ? (p - a).Dot(ab) / l2 : 0.0;
            t = std::min(1.0, std::max(0.0, t));
            best = std::min(best, (p - (a + ab * t)).Length());
        }
    }
    return best;
}

class ProjectionPropertyTest : public projection_test::ProjectionFixture {
protected:
    // Runs the projection of the curve and checks the property against the
    // support's distance and foot functions (closed form or peer). Answers
    // whether a result was made.
    bool RunAndCheck(const ON_NurbsCurve& curve, const oracle::Field& fromSupport,
                     const std::function<Krx3DPoint(const Krx3DPoint&)>& foot) {
        SetInput(u"InputCurve", Doc()->AddCurveObject(curve));
        List().SetDouble(W(u"Deviation"), -7.0);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const int answer = op->Execute(0);
        const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
        if (answer != 0) {
            EXPECT_EQ(answer, 3);
            EXPECT_FALSE(op->GetResult());
            EXPECT_FALSE(PostedKeys().empty());
            EXPECT_EQ(List().GetDouble(W(u"Deviation")), -7.0);
            return false;
        }
        HevKrTopBody* result = AsBody(op->GetResult());
        EXPECT_NE(result, nullptr);
        if (result == nullptr) return false;
        // On the support.
        const double off = oracle::LargestOverEdges(*result, fromSupport, 500);
        EXPECT_LE(off, tolerance);
        const double surface = List().GetDouble(W(u"SurfaceDeviation"));
        EXPECT_GE(surface, off - 1e-7);
        EXPECT_LE(surface, off * 1.01 + 1e-6);
        // Every foot of the input within the tolerance of the result.
        const std::vector<Krx3DPoint> line = Polyline(*result, 20000);
        const Handle(Geom_BSplineCurve) input = oracle::Twin(curve);
        Krx3DPoint where;
        const double uncovered = oracle::LargestAlong(
            [&](double t) {
                const gp_Pnt p = input->Value(t);
                return Krx3DPoint(p.X(), p.Y(), p.Z());
            },
            input->FirstParameter(), input->LastParameter(),
            [&](const Krx3DPoint& p) { return FromPolyline(line, foot(p)); }, 500, &where);
        EXPECT_LE(uncovered, tolerance) << "foot of " << where[0] << ", " << where[1] << ", " << where[2];
        EXPECT_GE(List().GetDouble(W(u"Deviation")), uncovered * 0.99 - 1e-6);
        return true;
    }
};

struct HelixRow {
    double radius;
    double turns;
};

TEST_F(ProjectionPropertyTest, HelicesOnTheCylinderLieOnItAndCoverEveryFoot) {
    // The cylinder x^2 + y^2 = 20^2 for z in [0, 120].
    std::unique_ptr<ON_NurbsSurface> cylinder(OrvaneTestBreps::ToOnSurface(OrvaneTestBreps::CylinderSurface(20.0, 120.0)));
    ON_Brep brep;
    brep.NewFace(*cylinder);
    SetInput(u"Support", Doc()->AddBrepObject(brep));
    const oracle::Field fromCylinder = [](const Krx3DPoint& p) { return std::fabs(std::hypot(p[0], p[1]) - 20.0); };
    const auto foot = [](const Krx3DPoint& p) {
        const double rho = std::hypot(p[0], p[1]);
        return Krx3DPoint(20.0 * p[0] / rho, 20.0 * p[1] / rho, p[2]);
    };
    const HelixRow rows[] = {{20, 0.3}, {20, 0.8}, {20, 1}, {20, 2}, {25, 0.3}, {25, 1}, {25, 2},
                             {2, 0.8}, {2, 1},  {40, 0.3}, {40, 1}, {40, 2}};
    int made = 0;
    for (const HelixRow& row : rows) {
        for (bool useTolerance : {false, true}) {
            SCOPED_TRACE("radius " + std::to_string(row.radius) + ", " + std::to_string(row.turns) + " turns" +
                         (useTolerance ? ", UseTolerance" : ""));
            List().SetBool(W(u"UseTolerance"), useTolerance);
            const double top = row.turns >= 2.0 ? 100.0 : 70.0;
            if (RunAndCheck(Helix(row.radius, row.turns, 40.0, top), fromCylinder, foot)) ++made;
        }
    }
    // The projection is possible everywhere: a refusal is no way out here.
    EXPECT_EQ(made, 2 * static_cast<int>(sizeof(rows) / sizeof(rows[0])));
}

TEST_F(ProjectionPropertyTest, AWavyCurveOnAWavyBicubicAgainstOpenCascade) {
    ON_NurbsSurface wavy(3, false, 4, 4, 7, 6);
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 6; ++j) {
            wavy.SetCV(i, j, ON_3dPoint(20.0 * i, 20.0 * j, 6.0 * std::sin(1.1 * i + 0.7 * j) + 0.4 * i * j));
        }
    }
    for (int i = 0; i < wavy.KnotCount(0); ++i) wavy.SetKnot(0, i, std::min(std::max(i - 2, 0), 4));
    for (int i = 0; i < wavy.KnotCount(1); ++i) wavy.SetKnot(1, i, std::min(std::max(i - 2, 0), 3));
    ON_Brep brep;
    brep.NewFace(wavy);
    SetInput(u"Support", Doc()->AddBrepObject(brep));
    // The peer surface: the same poles and knots.
    OrvaneTestBreps::Surface twin;
    twin.degreeU = 3;
    twin.degreeV = 3;
    twin.countU = 7;
    twin.countV = 6;
    twin.knotsU = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
    twin.knotsV = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 6; ++j) {
            ON_3dPoint p;
            wavy.GetCV(i, j, p);
            twin.poles.push_back({p.x, p.y, p.z});
            twin.weights.push_back(1.0);
        }
    }
    const Handle(Geom_BSplineSurface) peer = OrvaneTestBreps::ToOcctSurface(twin);
    const oracle::Field fromPeer = [&](const Krx3DPoint& p) { return oracle::FromSurface(peer, p); };
    const auto foot = [&](const Krx3DPoint& p) {
        GeomAPI_ProjectPointOnSurf projection(oracle::Occ(p), peer);
        const gp_Pnt f = projection.NearestPoint();
        return Krx3DPoint(f.X(), f.Y(), f.Z());
    };
    // A wavy curve 5 to 15 above the surface, inside its domain.
    ON_NurbsCurve curve(3, false, 4, 12);
    for (int i = 0; i < 12; ++i) {
        const double x = 10.0 + 100.0 * i / 11.0;
        curve.SetCV(i, ON_3dPoint(x, 50.0 + 30.0 * std::sin(0.8 * i), 12.0 + 8.0 * std::cos(1.3 * i)));
    }
    for (int i = 0; i < curve.KnotCount(); ++i) curve.SetKnot(i, std::min(std::max(i - 2, 0), 9));
    for (bool useTolerance : {false, true}) {
        SCOPED_TRACE(useTolerance ? "UseTolerance" : "default");
        List().SetBool(W(u"UseTolerance"), useTolerance);
        EXPECT_TRUE(RunAndCheck(curve, fromPeer, foot));
    }
}

// Exact circles above a flat plate land on it as circles of the same
// radius: with a tolerance of 0.001 the small ones are made, not refused for
// the polygon a measurement might read in place of the curve.
TEST_F(ProjectionPropertyTest, SmallCirclesOnAPlateAreMadeWithinATightTolerance) {
    ON_NurbsSurface plate(3, false, 2, 2, 2, 2);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) plate.SetCV(i, j, ON_3dPoint(-50.0 + 150.0 * i, -50.0 + 150.0 * j, 0.0));
    }
    for (int d = 0; d < 2; ++d) {
        plate.SetKnot(d, 0, 0.0);
        plate.SetKnot(d, 1, 1.0);
    }
    ON_Brep brep;
    brep.NewFace(plate);
    SetInput(u"Support", Doc()->AddBrepObject(brep));
    const oracle::Field fromPlate = [](const Krx3DPoint& p) { return std::fabs(p[2]); };
    const auto foot = [](const Krx3DPoint& p) { return Krx3DPoint(p[0], p[1], 0.0); };
    List().SetDouble(W(u"ApproxTolerance"), 0.001);
    for (double radius : {3.0, 10.0}) {
        for (bool useTolerance : {false, true}) {
            SCOPED_TRACE("radius " + std::to_string(radius) + (useTolerance ? ", UseTolerance" : ""));
            List().SetBool(W(u"UseTolerance"), useTolerance);
            ON_NurbsCurve circle;
            ON_ArcCurve(ON_Circle(ON_Plane(ON_3dPoint(50, 50, 30), ON_3dVector(0, 0, 1)), radius)).GetNurbForm(circle);
            EXPECT_TRUE(RunAndCheck(circle, fromPlate, foot)) << PostedKeys().size() << " messages";
        }
    }
}

}  // namespace projection_property_test

namespace projection_property_test {

TEST(ProjectionPropertyMessages, TheRefusalsHaveTextsInBothLanguages) {
    ExpectTextsInBothLanguages({{"ZorProjectionDlgWnd", "ProjectionIncomplete"},
                                {"ZorProjectionDlgWnd", "ProjectionOutsideTolerance"}});
}

}  // namespace projection_property_test
