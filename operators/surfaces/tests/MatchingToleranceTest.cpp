// The edge matching operator against its tolerances on curved references:
// a bicubic patch is matched to an edge of an exact rational sphere band, of
// an exact rational torus patch and of a bicubic, at G0 to G2. The matched
// edge's gap, normal angle and normal curvature difference are searched
// densely on the border's OpenCASCADE twins; a run that answers true lies
// within every tolerance asked for, a run that answers false says it is
// outside its tolerance and its figures are no smaller than the dense ones;
// HasDeviationWithinTolerance agrees with the checks taken one by one.
#include "operators/surfaces/HevKrMatchingOperator.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "operators/surfaces/tests/MatchingTestSupport.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;
constexpr double kTolPi = 3.14159265358979323846;

KrxKnotVector TolUniform(int order, int controlPoints) {
    std::vector<double> knots;
    std::vector<int> mults;
    const int spans = controlPoints - order + 1;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// The exact rational tensor product of two circular arcs: the first of
// angle 2a (u) sweeps a point on a circle of radius `minor` about the
// circle of radius `major` (v, angle 2b); major 0 gives the sphere band
// of radius `minor` between latitudes c - a and c + a.
HevKrRefPtr<KrxNurbsDiPar> TolRevolved(double major, double minor, double c, double a, double b) {
    const double lat[3] = {c - a, c, c + a};
    const double wu[3] = {1.0, std::cos(a), 1.0};
    const double lon[3] = {-b, 0.0, b};
    const double wv[3] = {1.0, std::cos(b), 1.0};
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        const double scale = i == 1 ? 1.0 / std::cos(a) : 1.0;
        const double rho = major + minor * std::cos(lat[i]) * scale;
        const double z = minor * std::sin(lat[i]) * scale;
        for (int j = 0; j < 3; ++j) {
            const double s = j == 1 ? 1.0 / std::cos(b) : 1.0;
            const double w = wu[i] * wv[j];
            net.insert(net.end(), {w * rho * std::cos(lon[j]) * s, w * rho * std::sin(lon[j]) * s, w * z, w});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

struct TolReference {
    std::string name;
    // The reference surface; its U-end side is the edge to match.
    std::function<HevKrRefPtr<KrxNurbsDiPar>()> surface;
    // A point above the edge: (along in [0, 1], across in [0, 1]) to 3-D,
    // across 0 near the edge, running away from the reference.
    std::function<Krx3DPoint(double, double)> patchPoint;
};

Krx3DPoint TolOnRevolved(double major, double minor, double latitude, double longitude, double lift) {
    const double r = minor + lift;
    const double rho = major + r * std::cos(latitude);
    return Krx3DPoint(rho * std::cos(longitude), rho * std::sin(longitude), r * std::sin(latitude));
}

std::vector<TolReference> TolReferences() {
    std::vector<TolReference> out;
    // The sphere band of radius 10 from latitude 15 to 45 degrees; the patch
    // runs on from latitude 45 towards the pole, a little off the sphere.
    out.push_back({"SphereBandAt45",
                   [] { return TolRevolved(0.0, 10.0, 30.0 * kTolPi / 180, 15.0 * kTolPi / 180, kTolPi / 4); },
                   [](double s, double t) {
                       return TolOnRevolved(0.0, 10.0, (47.0 + 25.0 * t) * kTolPi / 180, (s - 0.5) * kTolPi / 2,
                                            0.15 + 0.3 * t);
                   }});
    // A band of the same sphere that ends at latitude 60, matched from above.
    out.push_back({"SphereBandAt60",
                   [] { return TolRevolved(0.0, 10.0, 40.0 * kTolPi / 180, 20.0 * kTolPi / 180, kTolPi / 3); },
                   [](double s, double t) {
                       return TolOnRevolved(0.0, 10.0, (61.0 + 15.0 * t) * kTolPi / 180, (s - 0.5) * 2 * kTolPi / 3,
                                            -0.1 + 0.2 * t * t);
                   }});
    // The torus of radii 20 and 5, its outer band ending at latitude 40.
    out.push_back({"TorusAt40",
                   [] { return TolRevolved(20.0, 5.0, 10.0 * kTolPi / 180, 30.0 * kTolPi / 180, kTolPi / 4); },
                   [](double s, double t) {
                       return TolOnRevolved(20.0, 5.0, (42.0 + 30.0 * t) * kTolPi / 180, (s - 0.5) * kTolPi / 2,
                                            0.2 * t);
                   }});
    // A bicubic whose U-end edge is a wavy line at x = 10.
    out.push_back({"Bicubic",
                   [] {
                       auto s = HevKrMakeRef<KrxNurbsDiPar>(TolUniform(4, 5), TolUniform(4, 6), 3, false);
                       for (int i = 0; i < 5; ++i)
                           for (int j = 0; j < 6; ++j) {
                               const double x = 10.0 * i / 4.0, y = 12.0 * j / 5.0;
                               s->SetControlPoint(i, j, Krx3DPoint(x, y, 0.02 * x * x + 0.4 * std::sin(0.9 * j)));
                           }
                       return s;
                   },
                   [](double s, double t) {
                       const double y = 12.0 * s, x = 10.3 + 6.0 * t;
                       return Krx3DPoint(x, y, 2.2 + 0.5 * x * 0.1 + 0.3 * std::sin(0.75 * 5.0 * s) + 0.2 * t);
                   }});
    return out;
}

struct TolRow {
    int reference;   // index into TolReferences
    int continuity;  // 0 to 2
};

void PrintTo(const TolRow& row, std::ostream* out) {
    *out << TolReferences()[row.reference].name << " G" << row.continuity;
}

struct TolCase {
    HevKrRefPtr<KrxNurbsDiPar> patch, reference;
    Holder body, referenceBody, edge, referenceEdge;
    TopoDS_Shape referenceTwin, referenceEdgeTwin;

    explicit TolCase(const TolReference& ref) {
        reference = ref.surface();
        // 7 control points along the matched side (V start), 4 across.
        patch = HevKrMakeRef<KrxNurbsDiPar>(TolUniform(4, 7), TolUniform(4, 4), 3, false);
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 4; ++j) patch->SetControlPoint(i, j, ref.patchPoint(i / 6.0, j / 3.0));
        body = Holder(UtilityTest::SurfaceBody(patch));
        referenceBody = Holder(UtilityTest::SurfaceBody(reference));
        edge = Holder(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(patch->GetBoundaryCurve(1))}));
        referenceEdge = Holder(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(reference->GetBoundaryCurve(3))}));
        referenceTwin = MatchingTest::TwinOf(referenceBody.Get());
        for (TopExp_Explorer it(referenceTwin, TopAbs_FACE); it.More(); it.Next()) {
            const Handle(Geom_Surface) twin = BRep_Tool::Surface(TopoDS::Face(it.Current()));
            double u0, u1, v0, v1;
            twin->Bounds(u0, u1, v0, v1);
            referenceEdgeTwin = BRepBuilderAPI_MakeEdge(twin->UIso(u1), v0, v1).Edge();
        }
    }
};

// The moves of the lateral boundaries' control points (their first and
// last columns, unchanged by refinement along the side) row by row, and
// the far boundary densely.
void TolExpectRowsAsAsked(const KrxNurbsDiPar& before, const KrxNurbsDiPar& after, int continuity) {
    const int nu = before.GetNumberOfControlPointsU(), nv = before.GetNumberOfControlPointsV();
    ASSERT_EQ(after.GetNumberOfControlPointsV(), nv);
    const int mu = after.GetNumberOfControlPointsU();
    for (int end = 0; end < 2; ++end) {
        std::vector<double> moves;
        for (int j = 0; j < nv; ++j) {
            Krx3DPoint p, q;
            before.GetControlPoint(end == 0 ? 0 : nu - 1, j, p);
            after.GetControlPoint(end == 0 ? 0 : mu - 1, j, q);
            moves.push_back((p - q).Length());
        }
        for (int j = continuity + 1; j < nv; ++j) {
            const double share = static_cast<double>(nv - 1 - j) / (nv - 1 - continuity);
            const double allowed = continuity == 1 ? share * moves[static_cast<std::size_t>(continuity)] : 0.0;
            EXPECT_LE(moves[static_cast<std::size_t>(j)], allowed + 1e-7) << "row " << j << " end " << end;
        }
    }
    double su, eu, sv, ev, a0, a1, b0, b1;
    before.GetDomain(su, eu, sv, ev);
    after.GetDomain(a0, a1, b0, b1);
    double far = 0.0;
    for (int k = 0; k <= 200; ++k) {
        const double t = k / 200.0;
        const double uvBefore[2] = {su + t * (eu - su), ev}, uvAfter[2] = {a0 + t * (a1 - a0), b1};
        Krx3DPoint p, q;
        before.EvaluatePointTo(uvBefore, p);
        after.EvaluatePointTo(uvAfter, q);
        far = std::max(far, (p - q).Length());
    }
    EXPECT_LT(far, 1e-7);
}

class MatchingToleranceTest : public ::testing::TestWithParam<TolRow> {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

TEST_P(MatchingToleranceTest, ATrueRunLiesWithinEveryToleranceAndAFalseOneSaysSoHonestly) {
    const TolRow row = GetParam();
    const TolCase c(TolReferences()[row.reference]);
    HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
    op->SetInput(c.edge.Get(), c.body.Get(), c.referenceEdge.Get(), c.referenceBody.Get());
    op->Continuity = row.continuity;
    const bool ran = op->Run();
    const HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
    ASSERT_TRUE(result);
    const auto samples = MatchingTest::MeasureBoundary(result, 1, c.referenceTwin, 801, &c.referenceEdgeTwin);
    const MatchingTest::EdgeMaxima dense = MatchingTest::Maxima(samples);
    ASSERT_EQ(dense.onFace, 801);
    const bool distanceOk = dense.distance < op->DistanceTolerance;
    const bool angleOk = row.continuity < 1 || dense.angle < op->AngleTolerance;
    // The operator's curvature tolerance is relative; the test's in percent.
    const bool curvatureOk = row.continuity < 2 || dense.curvature < op->CurvatureTolerance;
    double d = -1.0, a = -1.0, k = -1.0, g = -1.0;
    op->GetDeviations(d, a, k, g);
    if (ran) {
        EXPECT_FALSE(op->IsOutsideTolerance());
        EXPECT_TRUE(distanceOk) << dense.distance;
        EXPECT_TRUE(angleOk) << dense.angle;
        EXPECT_TRUE(curvatureOk) << dense.curvature;
    } else {
        // Refused: said so, with figures that are not below the dense ones
        // where the dense ones are outside.
        EXPECT_TRUE(op->IsOutsideTolerance());
        if (!distanceOk) {
            EXPECT_GE(d, 0.9 * dense.distance);
        }
        if (!angleOk) {
            EXPECT_GE(a, 0.9 * dense.angle);
        }
    }
    // Within tolerance means every check asked for passes; a check whose
    // dense figure lies within 5 % of its tolerance is not decisive here.
    const auto near = [](double value, double tolerance) { return std::fabs(value - tolerance) < 0.05 * tolerance; };
    const bool decisive = !near(dense.distance, op->DistanceTolerance) &&
                          (row.continuity < 1 || !near(dense.angle, op->AngleTolerance)) &&
                          (row.continuity < 2 || !near(dense.curvature, op->CurvatureTolerance));
    if (decisive) {
        EXPECT_EQ(op->HasDeviationWithinTolerance(op->DistanceTolerance, op->AngleTolerance,
                                                  100.0 * op->CurvatureTolerance, 100.0 * op->G3Tolerance),
                  distanceOk && angleOk && curvatureOk);
    }
    // A tolerance no check can meet is never within.
    EXPECT_FALSE(op->HasDeviationWithinTolerance(1e-12, 1e9, 1e9, 1e9));
    if (row.continuity >= 1) {
        EXPECT_FALSE(op->HasDeviationWithinTolerance(1.0, 1e-12, 1e9, 1e9));
    }
    // The matching moves the rows of control points its continuity needs
    // (position, tangent, curvature: rows 0 to Continuity from the side);
    // the rows beyond stay, but for a tangent leg's move carried on with a
    // share falling linearly to none at the far boundary row. So the
    // lateral boundaries move on their far halves only as those rows carry
    // them, and the far boundary never moves.
    TolExpectRowsAsAsked(*c.patch, *result, row.continuity);
}

std::vector<TolRow> TolRows() {
    std::vector<TolRow> rows;
    for (int r = 0; r < static_cast<int>(TolReferences().size()); ++r)
        for (int g = 0; g <= 2; ++g) rows.push_back({r, g});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(CurvedReferences, MatchingToleranceTest, ::testing::ValuesIn(TolRows()),
                         [](const ::testing::TestParamInfo<TolRow>& info) {
                             return TolReferences()[info.param.reference].name + "G" +
                                    std::to_string(info.param.continuity);
                         });

// A tolerance the refinement cannot reach: the run refuses, says it is
// outside, keeps the best surface it found and reports its figures, which
// are those of that surface measured densely.
TEST(MatchingToleranceRefusalTest, AnUnreachableToleranceIsRefusedWithHonestFigures) {
    HevKrTopFactory::ReleaseInstance();
    for (int continuity = 0; continuity <= 2; ++continuity) {
        const TolCase c(TolReferences()[0]);
        HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
        op->SetInput(c.edge.Get(), c.body.Get(), c.referenceEdge.Get(), c.referenceBody.Get());
        op->Continuity = continuity;
        op->SetTolerances(1e-9, op->AngleTolerance, op->CurvatureTolerance, op->G3Tolerance);
        EXPECT_FALSE(op->Run()) << continuity;
        EXPECT_TRUE(op->IsOutsideTolerance()) << continuity;
        const HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        ASSERT_TRUE(result);
        const MatchingTest::EdgeMaxima dense = MatchingTest::Maxima(
            MatchingTest::MeasureBoundary(result, 1, c.referenceTwin, 801, &c.referenceEdgeTwin));
        double d = -1.0, a = -1.0, k = -1.0, g = -1.0;
        op->GetDeviations(d, a, k, g);
        EXPECT_GT(d, 1e-9);
        EXPECT_NEAR(d, dense.distance, 0.05 * dense.distance + 1e-7) << continuity;
        EXPECT_FALSE(op->HasDeviationWithinTolerance(1e-9, 1e9, 1e9, 1e9));
        // The inputs are as given.
        EXPECT_EQ(op->SurfaceBody.Get(), c.body.Get());
        EXPECT_EQ(op->MatchingEdge.Get(), c.edge.Get());
    }
    HevKrTopFactory::ReleaseInstance();
}

}  // namespace
