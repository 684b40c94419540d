// The normal curve projection onto closed faces whose seam the curve meets
// anywhere: its start, its end, or somewhere across. On the exact torus R 40,
// r 10 (one face, closed both ways: its seam around the tube lies in the
// half plane y = 0, x > 0, and its seam along the tube on the outer equator)
// and on the closed cylinder of radius 20, wavy curves around the axis are
// projected with the defaults; the same curve turned about the axis so that
// the seam lies elsewhere along it is projected too. Every result lies within
// "ApproxTolerance" of the support and every closed-form foot of the input
// within it of the result, wherever the seam lies: turning the seam away
// changes nothing that can be measured.
#include "features/other/RynProjectionOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/ProjectionFixture.h"

#include "model/document/tests/StandInDocument.h"
#include "testing/OrvaneDenseOracle.h"
#include "topology/HevKrJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace projection_seam_test {

using namespace construction_curves;
namespace oracle = OrvaneDenseOracle;
using projection_test::Polyline;

constexpr double kSeamPi = 3.14159265358979323846;

// A clamped uniform cubic of `count` control points at
// (rho cos phi, rho sin phi, z0 + h sin(k (phi - a))), phi running from a
// to b: the same curve turned about the axis by a.
ON_NurbsCurve WavyArc(double rho, double z0, double h, double k, double a, double b, int count = 40) {
    ON_NurbsCurve c(3, false, 4, count);
    for (int i = 0; i < count; ++i) {
        const double phi = a + (b - a) * i / (count - 1);
        c.SetCV(i, ON_3dPoint(rho * std::cos(phi), rho * std::sin(phi), z0 + h * std::sin(k * (phi - a))));
    }
    for (int i = 0; i < c.KnotCount(); ++i) c.SetKnot(i, std::min(std::max(i - 2, 0), count - 3));
    return c;
}

// A point's distance from the polyline of the result's edges (the chords
// sag far below the tolerances).
double FromPolyline(const std::vector<Krx3DPoint>& line, const Krx3DPoint& p) {
    double best = 1e300;
    std::size_t near = 0;
    for (std::size_t i = 0; i < line.size(); i += 8)
        if (std::isfinite(line[i][0]) && p.DistanceTo(line[i]) < best) {
            best = p.DistanceTo(line[i]);
            near = i;
        }
    const std::size_t from = near > 16 ? near - 16 : 0, to = std::min(line.size() - 1, near + 16);
    for (std::size_t i = from; i < to; ++i) {
        const Krx3DPoint& a = line[i];
        const Krx3DPoint& b = line[i + 1];
        if (!std::isfinite(a[0]) || !std::isfinite(b[0])) continue;
        const Krx3DVector ab = b - a;
        const double l2 = ab.Dot(ab);
        const double t = l2 > 0.0 ? std::min(1.0, std::max(0.0, (p - a).Dot(ab) / l2)) : 0.0;
        best = std::min(best, (p - (a + ab * t)).Length());
    }
    return best;
}

struct Support {
    const char* name;
    ON_NurbsSurface surface;
    oracle::Field distance;
    std::function<Krx3DPoint(const Krx3DPoint&)> foot;
};

Support TorusSupport() {
    const double R = 40.0, r = 10.0;
    auto centre = [R](const Krx3DPoint& p) {
        const double rho = std::hypot(p[0], p[1]);
        return Krx3DPoint(R * p[0] / rho, R * p[1] / rho, 0.0);
    };
    return {"torus", construction_shapes::Torus(R, r),
            [=](const Krx3DPoint& p) { return std::fabs(p.DistanceTo(centre(p)) - r); },
            [=](const Krx3DPoint& p) {
                const Krx3DPoint c = centre(p);
                const Krx3DVector d = p - c;
                return c + d * (r / d.Length());
            }};
}

Support CylinderSupport() {
    const double R = 20.0;
    return {"cylinder", construction_shapes::Cylinder(R, 0.0, 60.0),
            [=](const Krx3DPoint& p) { return std::fabs(std::hypot(p[0], p[1]) - R); },
            [=](const Krx3DPoint& p) {
                const double rho = std::hypot(p[0], p[1]);
                return Krx3DPoint(R * p[0] / rho, R * p[1] / rho, p[2]);
            }};
}

class ProjectionSeamTest : public projection_test::ProjectionFixture {
protected:
    // Projects the curve; the largest distance of the result from the
    // support and of the input's feet from the result (-1, -1 when refused).
    std::pair<double, double> Project(const ON_NurbsCurve& curve, const Support& support) {
        SetInput(u"InputCurve", Doc()->AddCurveObject(curve));
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const int answer = op->Execute(0);
        if (answer != 0) {
            std::string keys;
            for (const auto& k : PostedKeys()) keys += " " + k;
            ADD_FAILURE() << "refused:" << keys;
            EXPECT_FALSE(op->GetResult());
            return {-1.0, -1.0};
        }
        HevKrTopBody* result = AsBody(op->GetResult());
        if (result == nullptr) {
            ADD_FAILURE() << "no body";
            return {-1.0, -1.0};
        }
        const double off = oracle::LargestOverEdges(*result, support.distance, 500);
        const std::vector<Krx3DPoint> line = Polyline(*result, 8000);
        const Handle(Geom_BSplineCurve) input = oracle::Twin(curve);
        const double uncovered = oracle::LargestAlong(
            [&](double t) {
                const gp_Pnt p = input->Value(t);
                return Krx3DPoint(p.X(), p.Y(), p.Z());
            },
            input->FirstParameter(), input->LastParameter(),
            [&](const Krx3DPoint& p) { return FromPolyline(line, support.foot(p)); }, 400);
        // The figures written back are those distances, never below them.
        EXPECT_GE(List().GetDouble(W(u"SurfaceDeviation")), off - 1e-7);
        EXPECT_GE(List().GetDouble(W(u"Deviation")), uncovered * 0.99 - 1e-6);
        return {off, uncovered};
    }
};

struct Placement {
    const char* name;
    double from, to;  // the angle about the axis the curve runs over
};

TEST_F(ProjectionSeamTest, TheSeamAnywhereAlongTheCurveChangesNothing) {
    // The seam around the axis lies at angle 0 (= 2 pi).
    const Placement placements[] = {
        {"starting on the seam", 0.0, kSeamPi},
        {"ending on the seam", -kSeamPi, 0.0},
        {"ending on the seam from below", kSeamPi, 2.0 * kSeamPi},
        {"crossing the seam", -0.5 * kSeamPi, 0.5 * kSeamPi},
        {"crossing it near the start", -0.05 * kSeamPi, 0.95 * kSeamPi},
        {"the seam turned away", 0.25 * kSeamPi, 1.25 * kSeamPi},
    };
    struct Curve {
        Support support;
        double rho, z0, h, k;
        int count;
    };
    const Curve curves[] = {
        // Over the torus's outer equator, its feet crossing the seam along
        // the tube at every wave (where the first count puts a crossing on a
        // knot of the curve, and the second puts the crossing of the seam
        // around the axis on one).
        {TorusSupport(), 52.0, 0.0, 4.0, 6.0, 40},
        {TorusSupport(), 52.0, 0.0, 4.0, 6.0, 41},
        {TorusSupport(), 52.0, 0.0, 4.0, 6.0, 33},
        // Over the torus's top, off the seam along the tube.
        {TorusSupport(), 44.0, 14.0, 2.0, 3.0, 40},
        {CylinderSupport(), 26.0, 30.0, 6.0, 4.0, 40},
        {CylinderSupport(), 26.0, 30.0, 6.0, 4.0, 41},
    };
    for (const Curve& c : curves) {
        SetInput(u"Support", construction_shapes::AddSurface(*Doc(), c.support.surface));
        const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
        for (const Placement& at : placements) {
            SCOPED_TRACE(std::string(c.support.name) + " rho " + std::to_string(c.rho) + ", " +
                         std::to_string(c.count) + " points, " + at.name);
            // The wave's phase follows the curve, so that every placement
            // projects the same curve turned about the axis.
            const ON_NurbsCurve curve = WavyArc(c.rho, c.z0, c.h, c.k, at.from, at.to, c.count);
            const auto [off, uncovered] = Project(curve, c.support);
            std::printf("%s rho %g, %d points, %s: %.3g off, %.3g uncovered\n", c.support.name, c.rho, c.count, at.name,
                        off, uncovered);
            if (off < 0.0) continue;
            EXPECT_LE(off, tolerance);
            EXPECT_LE(uncovered, tolerance);
        }
    }
}

}  // namespace projection_seam_test
