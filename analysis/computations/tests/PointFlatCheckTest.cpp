// The point flatness check against closed forms: a plane has no spread, a
// sphere of radius rho sampled over a disc of radius r has the spread of its
// sagitta rho - sqrt(rho^2 - r^2), whose equivalent radius is rho.
#include "analysis/computations/HevKrTopCheckPointFlatOperator.h"
#include "framework/HevKrConfig.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace ocp = OrvaneCurvedPatches;

struct CheckedFace {
    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<HevKrTopFace> face;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopCheckPointFlatOperator> check;

    CheckedFace(const HevKrRefPtr<KrxNurbsDiPar>& surface, double r, double limit) {
        body = ocp::Body({surface});
        const auto faces = ocp::Faces(body.Get());
        if (!faces.empty()) {
            face = faces.front();
        }
        check = HevKrMakeRef<HevKrTopCheckPointFlatOperator>(body.Get(), config.Get());
        check->SetCheckRadius(r);
        check->UpdateThreshold();
        check->SetLimitRadius(limit);
        check->UpdateThreshold();
        check->SetFace(face.Get());
    }
};

HevKrRefPtr<KrxNurbsDiPar> Sphere(double rho) {
    const double origin[3] = {0.0, 0.0, 0.0};
    return ocp::SpherePatch(rho, origin, 100.0 / rho, 100.0 / rho);
}

TEST(PointFlatCheck, PlaneHasNoSpread) {
    CheckedFace c(ocp::Square(50.0, 3.0), 10.0, 10000.0);
    ASSERT_TRUE(c.face);
    for (const auto& uv : {std::pair<double, double>{0.5, 0.5}, {0.2, 0.7}, {0.01, 0.5}}) {
        c.check->SetParameter(uv.first, uv.second);
        bool valid = false;
        bool notFlat = true;
        EXPECT_EQ(c.check->Run(valid, notFlat), 1.0e30);
        EXPECT_TRUE(valid);
        EXPECT_FALSE(notFlat);
        // The fitted plane is the face's.
        EXPECT_NEAR(std::fabs(c.check->GetPlaneNormal()[2]), 1.0, 1e-12);
        EXPECT_NEAR(c.check->GetPlaneOffset() * c.check->GetPlaneNormal()[2], 3.0, 1e-9);
    }
}

TEST(PointFlatCheck, SphereGivesItsRadiusAndIsFlatAboveTheLimit) {
    const double r = 10.0;
    const double limit = 10000.0;
    struct Case {
        double rho;
        bool flat;
    };
    for (const Case& s : {Case{8000.0, false}, Case{12000.0, true}, Case{20000.0, true}, Case{50000.0, true}}) {
        CheckedFace c(Sphere(s.rho), r, limit);
        ASSERT_TRUE(c.face);
        for (const auto& uv : {std::pair<double, double>{0.5, 0.5}, {0.3, 0.6}, {0.65, 0.45}}) {
            c.check->SetParameter(uv.first, uv.second);
            bool valid = false;
            bool notFlat = false;
            const double radius = c.check->Run(valid, notFlat);
            ASSERT_TRUE(valid) << s.rho;
            EXPECT_NEAR(radius, s.rho, 0.02 * s.rho) << s.rho << " at " << uv.first << ", " << uv.second;
            // The spread behind the radius against the sagitta.
            const double h = radius - std::sqrt(radius * radius - r * r);
            const double sagitta = s.rho - std::sqrt(s.rho * s.rho - r * r);
            EXPECT_NEAR(h, sagitta, 0.02 * sagitta) << s.rho;
            EXPECT_EQ(notFlat, !s.flat) << s.rho;
        }
    }
    // Clearly curved: only the coarse pass runs; not flat.
    CheckedFace curved(Sphere(5000.0), r, limit);
    curved.check->SetParameter(0.5, 0.5);
    bool valid = false;
    bool notFlat = false;
    const double radius = curved.check->Run(valid, notFlat);
    EXPECT_TRUE(valid);
    EXPECT_TRUE(notFlat);
    EXPECT_LT(radius, 0.7 * limit);
}

TEST(PointFlatCheck, RefinedPassOnlyAboveSevenTenthsOfTheLimit) {
    CheckedFace c(Sphere(5000.0), 10.0, 10000.0);
    c.check->SetParameter(0.5, 0.5);
    bool valid = false;
    bool notFlat = false;
    const double coarse = c.check->CheckAt(7, false, valid, notFlat);
    ASSERT_TRUE(valid);
    const double fine = c.check->CheckAt(21, true, valid, notFlat);
    ASSERT_TRUE(valid);
    ASSERT_GT(std::fabs(fine - coarse), 1e-3 * coarse);
    // A limit whose 0.7 is exactly the coarse result keeps the coarse one.
    double limit = coarse / 0.7;
    while (0.7 * limit < coarse) limit = std::nextafter(limit, 1e300);
    while (0.7 * limit > coarse) limit = std::nextafter(limit, 0.0);
    ASSERT_EQ(0.7 * limit, coarse);
    c.check->SetLimitRadius(limit);
    c.check->UpdateThreshold();
    EXPECT_EQ(c.check->Run(valid, notFlat), coarse);
    c.check->SetLimitRadius(std::nextafter(limit, 0.0));
    c.check->UpdateThreshold();
    EXPECT_EQ(c.check->Run(valid, notFlat), fine);
}

TEST(PointFlatCheck, LimitBelowTheCheckRadiusReportsNotFlatWithoutNaN) {
    CheckedFace c(Sphere(50000.0), 10.0, 10000.0);
    c.check->SetLimitRadius(5.0);
    EXPECT_EQ(c.check->UpdateThreshold(), 0.0);
    EXPECT_EQ(c.check->GetThreshold(), 0.0);
    c.check->SetParameter(0.5, 0.5);
    bool valid = false;
    bool notFlat = false;
    const double radius = c.check->Run(valid, notFlat);
    EXPECT_TRUE(valid);
    EXPECT_TRUE(notFlat);
    EXPECT_FALSE(std::isnan(radius));
}

TEST(PointFlatCheck, PointsOffTheFaceAndBadRadiiAreRefused) {
    CheckedFace c(Sphere(20000.0), 10.0, 10000.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& uv : {std::pair<double, double>{1.5, 0.5}, {0.5, -0.2}, {nan, 0.5}}) {
        c.check->SetParameter(uv.first, uv.second);
        bool valid = true;
        bool notFlat = true;
        EXPECT_EQ(c.check->Run(valid, notFlat), 1.0e30);
        EXPECT_FALSE(valid);
        EXPECT_FALSE(notFlat);
    }
    for (double bad : {nan, 0.0, -3.0, std::numeric_limits<double>::infinity()}) {
        c.check->SetCheckRadius(bad);
        c.check->SetLimitRadius(bad);
    }
    EXPECT_EQ(c.check->GetCheckRadius(), 10.0);
    EXPECT_EQ(c.check->GetLimitRadius(), 10000.0);
    EXPECT_NEAR(c.check->GetThreshold(), 10000.0 - std::sqrt(10000.0 * 10000.0 - 100.0), 1e-15);

    // No face: nothing to check.
    HevKrTopCheckPointFlatOperator alone(c.config.Get());
    alone.SetParameter(0.5, 0.5);
    bool valid = true;
    bool notFlat = true;
    EXPECT_EQ(alone.Run(valid, notFlat), 1.0e30);
    EXPECT_FALSE(valid);
}

TEST(PointFlatCheck, FitPlaneIsTheLeastSquaresPlane) {
    // Points z = 0.01 x - 0.02 y + 5 with offsets of +1e-3 and -1e-3
    // along the normal at every point: the plane is the one without them.
    const double n[3] = {-0.01, 0.02, 1.0};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    std::vector<double> points;
    for (int i = -3; i <= 3; ++i) {
        for (int j = -3; j <= 3; ++j) {
            const double x = 7.0 * i + 0.3 * j * j;
            const double y = 5.0 * j;
            for (double e : {1e-3, -1e-3}) {
                points.insert(points.end(),
                              {x + e * n[0] / len, y + e * n[1] / len, 0.01 * x - 0.02 * y + 5.0 + e * n[2] / len});
            }
        }
    }
    HevKrTopCheckPointFlatOperator check(nullptr);
    check.FitPlane(points);
    const Krx3DVector& normal = check.GetPlaneNormal();
    const double s = normal[2] > 0 ? 1.0 : -1.0;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s * normal[k], n[k] / len, 1e-9);
    }
    EXPECT_NEAR(s * check.GetPlaneOffset(), 5.0 / len, 1e-9);
    // No points keep the plane.
    check.FitPlane({});
    EXPECT_NEAR(s * check.GetPlaneNormal()[2], n[2] / len, 1e-9);
}

}  // namespace

namespace {

// The paraboloid z = (x^2 + y^2) / (2 R) over [x0, x1] x [-h, h]: curvature
// radius R at its apex, R within (h / R)^2 elsewhere. Cubic in u with the
// simple knots `inner` (x linear in u), quadratic in y; `bend` adds
// bend (x - xb)^3 where x > xb (xb: the x of the last inner knot), a C2
// turn away from the paraboloid.
OrvaneTestBreps::Surface FlatParaboloid(double R, double x0, double x1, double h, std::vector<double> inner = {},
                                        double bend = 0.0) {
    OrvaneTestBreps::Surface s;
    s.degreeU = 3;
    s.degreeV = 2;
    std::vector<double> t = {0, 0, 0, 0};
    t.insert(t.end(), inner.begin(), inner.end());
    t.insert(t.end(), {1, 1, 1, 1});
    s.knotsU = t;
    s.knotsV = {0, 0, 0, 1, 1, 1};
    s.countU = static_cast<int>(t.size()) - 4;
    s.countV = 3;
    auto x = [&](double u) { return x0 + (x1 - x0) * u; };
    const double ub = inner.empty() ? 1.0 : inner.back();
    const double ys[3] = {-h, 0.0, h}, yy[3] = {h * h, -h * h, h * h};
    for (int i = 0; i < s.countU; ++i) {
        const double a = t[i + 1], b = t[i + 2], c = t[i + 3];
        // Blossoms: of x (linear), of x^2 (raised to degree 3) and of the
        // truncated power ((u - ub)_+)^3 on the last span.
        const double xi = (x(a) + x(b) + x(c)) / 3.0;
        const double xx = (x(a) * x(b) + x(b) * x(c) + x(a) * x(c)) / 3.0;
        const double cube = (a - ub) * (b - ub) * (c - ub);
        const double turn = a >= ub ? bend * std::pow(x1 - x0, 3) * cube : 0.0;
        for (int j = 0; j < 3; ++j) {
            s.poles.push_back({xi, ys[j], (xx + yy[j]) / (2.0 * R) + turn});
        }
    }
    return s;
}

TEST(PointFlatCheck, FlatRegionAcrossAnEdgeHasTheSameRadiusNearTheEdgeAsInItsMiddle) {
    const double R = 8000.0, r = 2.0, limit = 5000.0;
    // Two faces meeting along x = 0 on one paraboloid (G2 and more across the
    // edge). The first is trimmed there from a surface that runs on to
    // x = 10 and turns up beyond the edge, as a trimmed face's surface does:
    // near the edge only the neighbour shows what lies across it.
    OrvaneTestBreps::Face first, second;
    first.surface = FlatParaboloid(R, -40.0, 10.0, 30.0, {0.4, 0.8}, 1e-3);
    first.loops = {OrvaneTestBreps::DomainLoop(0.0, 0.0, 0.8, 1.0)};
    second.surface = FlatParaboloid(R, 0.0, 25.0, 30.0);
    second.loops = {OrvaneTestBreps::DomainLoop(0.0, 0.0, 1.0, 1.0)};
    OrvaneTestBreps::Description d;
    d.name = "flat across an edge";
    d.faces = {first, second};
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
    ASSERT_TRUE(body);
    const auto faces = ocp::Faces(body.Get());
    ASSERT_EQ(faces.size(), 2u);
    auto config = HevKrMakeRef<HevKrConfig>();
    // Samples over a disc of radius r of the paraboloid: spread r^2 / (2 R)
    // across the fitted plane, radius (r^2 + h^2) / (2 h).
    const double h = r * r / (2.0 * R);
    const double expected = (r * r + h * h) / (2.0 * h);
    for (int side = 0; side < 2; ++side) {
        auto check = HevKrMakeRef<HevKrTopCheckPointFlatOperator>(body.Get(), config.Get());
        check->SetCheckRadius(r);
        check->SetLimitRadius(limit);
        check->UpdateThreshold();
        check->SetTopologyCheck(true);
        check->SetFace(faces[static_cast<std::size_t>(side)].Get());
        // The middle of the face, then closer and closer to the edge x = 0.
        const double width = side == 0 ? 40.0 : 25.0;
        for (double distance : {0.5 * width, 1.5 * r, 0.7 * r, 0.3 * r, 0.05 * r}) {
            const double x = side == 0 ? -distance : distance;
            const double u = side == 0 ? (x + 40.0) / 50.0 : x / 25.0;
            check->SetParameter(u, 0.5);
            bool valid = false, notFlat = true;
            const double radius = check->Run(valid, notFlat);
            SCOPED_TRACE(testing::Message() << "face " << side << ", " << distance << " from the edge");
            ASSERT_TRUE(valid);
            EXPECT_NEAR(radius, expected, 0.02 * R);
            EXPECT_FALSE(notFlat);
        }
    }
    // The lookup itself: a point beyond the edge of one face is on the other.
    const double z = 0.25 / (2.0 * R);
    EXPECT_EQ(body->FindFaceAtPoint(faces[0].Get(), Krx3DPoint(0.5, 0.0, z), r), 1);
    EXPECT_EQ(body->FindFaceAtPoint(faces[1].Get(), Krx3DPoint(-0.5, 0.0, z), r), 0);
    EXPECT_EQ(body->FindFaceAtPoint(faces[0].Get(), Krx3DPoint(-10.0, 0.0, 100.0 / (2.0 * R)), r), -1);
    EXPECT_EQ(body->FindFaceAtPoint(nullptr, Krx3DPoint(-10.0, 0.0, 100.0 / (2.0 * R)), r), 0);
    EXPECT_EQ(body->FindFaceAtPoint(faces[0].Get(), Krx3DPoint(0.5, 0.0, 5.0), r), -1);
    EXPECT_EQ(body->FindFaceAtPoint(faces[0].Get(), Krx3DPoint(std::nan(""), 0.0, 0.0), r), -1);
    EXPECT_EQ(body->FindOnFace(faces[0].Get(), Krx3DPoint(0.5, 0.0, z), r), 1);
}

}  // namespace
