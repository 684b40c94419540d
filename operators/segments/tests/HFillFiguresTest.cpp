// The fill operator's figures are measured on its result against its inputs
// as given, here apart from the operator: the border against the curves
// both ways (closed forms for lines), the normal angle and the curvature
// difference across each side from OpenCASCADE's normals and second
// fundamental forms on the supports. The status is 0 exactly when those
// maxima are within the tolerances; every figure is within 1 % of the
// measured one and never below it; the global figures are the side maxima.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <functional>

#include "kernel/blends/Krx4SideBlend.h"
#include "testing/KrxGoldenSection.h"
#include "testing/KrxTestCurves.h"
#include "operators/segments/tests/HFillTestSupport.h"
#include "testing/OrvaneOcctTwins.h"

using namespace HFillTest;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The largest of f over [a, b]: 401 samples, then a golden-section search
// between the neighbours of the largest sample.
double Largest(const std::function<double(double)>& f, double a, double b) {
    return -KrxGoldenSection::ScannedMinimum([&](double t) { return -f(t); }, a, b, 400, 40);
}

double SegmentDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector ab = b - a;
    const double t = std::clamp((p - a).Dot(ab) / ab.Dot(ab), 0.0, 1.0);
    return p.DistanceTo(a + ab * t);
}

gp_Pnt Occ(const Krx3DPoint& p) { return gp_Pnt(p[0], p[1], p[2]); }

// The result's border line k (u = u0, u = u1, v = v0, v = v1) at fraction t.
gp_Pnt BorderAt(const Handle(Geom_BSplineSurface)& s, int line, double t) {
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    return s->Value(line == 0 ? u0 : line == 1 ? u1 : u0 + t * (u1 - u0),
                    line == 2 ? v0 : line == 3 ? v1 : v0 + t * (v1 - v0));
}

// A square 20 x 20 in z = 0 whose corner (20, 20) is open by g (side 1 ends
// at (20, 20 - g)); relimit mode off and on. Joined below the join
// tolerance, closed by the blend: the border lies g/2 off the open side.
TEST(HFillFigures, AnOpenCornerIsMeasuredAgainstTheGivenCurvesInEveryMode) {
    for (bool relimit : {false, true}) {
        for (double g : {0.0, 0.001, 0.0025, 0.1, 0.5}) {
            SCOPED_TRACE(testing::Message() << "gap " << g << (relimit ? ", relimit mode" : ""));
            const Krx3DPoint segments[4][2] = {{{0, 0, 0}, {20, 0, 0}},
                                               {{20, 0, 0}, {20, 20 - g, 0}},
                                               {{20, 20, 0}, {0, 20, 0}},
                                               {{0, 20, 0}, {0, 0, 0}}};
            Handles inputs;
            for (const auto& s : segments) inputs.push_back(LineBody(s[0], s[1]));
            auto fill = MakeFill(inputs, {0, 0, 0, 0});
            fill->SetTolerances(0.001, 0.1 * kDegree, 0.1, 0.1);
            fill->relimitMode = relimit;
            const int status = fill->Run();
            HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
            ASSERT_TRUE(patch);
            Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*patch);
            // Per input: its points against the result surface, and the
            // border lines nearest to it against the nearest input.
            double measured[4] = {0.0, 0.0, 0.0, 0.0};
            for (int i = 0; i < 4; ++i) {
                measured[i] = Largest(
                    [&](double t) {
                        const Krx3DPoint q = segments[i][0] + (segments[i][1] - segments[i][0]) * t;
                        GeomAPI_ProjectPointOnSurf foot(Occ(q), twin);
                        return foot.NbPoints() > 0 ? foot.LowerDistance() : 1e9;
                    },
                    0.0, 1.0);
            }
            for (int line = 0; line < 4; ++line) {
                auto nearest = [&](const gp_Pnt& p, int* owner) {
                    double best = 1e18;
                    for (int i = 0; i < 4; ++i) {
                        const double d =
                            SegmentDistance(Krx3DPoint(p.X(), p.Y(), p.Z()), segments[i][0], segments[i][1]);
                        if (d < best) {
                            best = d;
                            if (owner) *owner = i;
                        }
                    }
                    return best;
                };
                int owner = 0;
                nearest(BorderAt(twin, line, 0.5), &owner);
                measured[owner] = std::max(
                    measured[owner], Largest([&](double t) { return nearest(BorderAt(twin, line, t), nullptr); }, 0, 1));
            }
            const std::vector<double>*position = nullptr, *tangent = nullptr, *curvature = nullptr;
            fill->GetSideDeviations(&position, &tangent, &curvature);
            ASSERT_EQ(position->size(), 4u);
            double largest = 0.0;
            for (int i = 0; i < 4; ++i) {
                EXPECT_GE((*position)[i], measured[i] - 1e-9) << "side " << i;
                EXPECT_LE((*position)[i], 1.01 * measured[i] + 1e-9) << "side " << i;
                largest = std::max(largest, measured[i]);
            }
            double p = 0.0, t = 0.0, c = 0.0;
            fill->GetDeviations(&p, &t, &c, nullptr);
            EXPECT_EQ(p, *std::max_element(position->begin(), position->end()));
            EXPECT_NEAR(largest, 0.5 * g, 1e-3 * g + 1e-9);
            EXPECT_EQ(status, largest < 0.001 ? 0 : 3);
        }
    }
}

// Normal curvature of the surface at (u, v) in the direction of d projected
// onto its tangent plane, with the normal n (oriented as the caller wants).
double NormalCurvature(GeomLProp_SLProps& props, const gp_Vec& n, const gp_Vec& d) {
    const gp_Vec su = props.D1U(), sv = props.D1V();
    const gp_Vec x = d - n * d.Dot(n);
    const double e = su.Dot(su), f = su.Dot(sv), g = sv.Dot(sv);
    const double r1 = x.Dot(su), r2 = x.Dot(sv), det = e * g - f * f;
    const double a = (r1 * g - r2 * f) / det, b = (r2 * e - r1 * f) / det;
    const gp_Vec w = su * a + sv * b;
    return (props.D2U().Dot(n) * a * a + 2.0 * props.DUV().Dot(n) * a * b + props.D2V().Dot(n) * b * b) /
           w.SquareMagnitude();
}

// The middle hole of a 3 x 3 split of a bicubic Bezier patch with its four
// neighbours as supports, continuity 2: the curvature figure is the signed
// difference of the normal curvatures across the side (normals alike), as
// |k1 - k2| / (sqrt(k1^2 + k2^2) s + 1) with s the fourth tolerance, both
// with and without relimit mode.
TEST(HFillFigures, CurvatureAcrossTheSidesOfABezierHoleIsTheMeasuredDifference) {
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.insert(net.end(), {10.0 * i + 0.7 * j, 10.0 * j - 0.4 * i, 4.0 * std::sin(2.5 * i + 1.5 * j) + 4.0 * i * j});
        }
    }
    for (bool relimit : {false, true}) {
        SCOPED_TRACE(relimit ? "relimit mode" : "as given");
        DomeHole hole = MakeDomeHole(net);
        auto fill = MakeFill(hole.boundaries, {2, 2, 2, 2}, hole.supports);
        fill->SetTolerances(0.001, 0.1 * kDegree, 0.1, 0.1);
        fill->relimitMode = relimit;
        const int status = fill->Run();
        HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
        ASSERT_TRUE(patch);
        Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*patch);
        const std::vector<double>*position = nullptr, *tangent = nullptr, *curvature = nullptr;
        fill->GetSideDeviations(&position, &tangent, &curvature);
        ASSERT_EQ(curvature->size(), 4u);
        double largest[3] = {0.0, 0.0, 0.0};
        for (int s = 0; s < 4; ++s) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            dynamic_cast<HevKrTopBody*>(hole.boundaries[s].Get())->GetEdges(edges);
            HevKrRefPtr<KrxCurve> curve;
            edges.at(0)->GetKernelCurve(curve, true);
            Handle(Geom_BSplineSurface) support = OrvaneOcctTwins::SurfaceTwin(hole.neighbours[s]);
            const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
            auto figures = [&](double t, int which) {
                double q[3], d[3];
                curve->Evaluate(t, q, d);
                GeomAPI_ProjectPointOnSurf onFill(gp_Pnt(q[0], q[1], q[2]), twin);
                GeomAPI_ProjectPointOnSurf onSupport(gp_Pnt(q[0], q[1], q[2]), support);
                if (onFill.NbPoints() == 0 || onSupport.NbPoints() == 0) return 1e9;
                double fu, fv, su, sv;
                onFill.LowerDistanceParameters(fu, fv);
                onSupport.LowerDistanceParameters(su, sv);
                GeomLProp_SLProps a(twin, fu, fv, 2, 1e-12), b(support, su, sv, 2, 1e-12);
                gp_Vec na(a.Normal()), nb(b.Normal());
                if (na.Dot(nb) < 0.0) nb.Reverse();
                if (which == 1) return std::atan2(na.Crossed(nb).Magnitude(), na.Dot(nb));
                const gp_Vec across = gp_Vec(d[0], d[1], d[2]).Crossed(nb);
                const double k1 = NormalCurvature(a, na, across), k2 = NormalCurvature(b, nb, across);
                return std::fabs(k1 - k2) / (std::sqrt(k1 * k1 + k2 * k2) * 0.1 + 1.0);
            };
            const double angle = Largest([&](double t) { return figures(t, 1); }, t0, t1);
            const double difference = Largest([&](double t) { return figures(t, 2); }, t0, t1);
            // (Never below, to the feet's precision: the kernel's and
            // OpenCASCADE's feet and the refinement agree to 1e-4 relative.)
            EXPECT_GE((*tangent)[s], angle * (1.0 - 1e-4) - 1e-9) << "side " << s;
            EXPECT_LE((*tangent)[s], 1.01 * angle + 1e-9) << "side " << s;
            EXPECT_GE((*curvature)[s], difference * (1.0 - 1e-4) - 1e-9) << "side " << s;
            EXPECT_LE((*curvature)[s], 1.01 * difference + 1e-9) << "side " << s;
            largest[0] = std::max(largest[0], (*position)[s]);
            largest[1] = std::max(largest[1], angle);
            largest[2] = std::max(largest[2], difference);
        }
        double p = 0.0, t = 0.0, c = 0.0;
        fill->GetDeviations(&p, &t, &c, nullptr);
        EXPECT_EQ(t, *std::max_element(tangent->begin(), tangent->end()));
        EXPECT_EQ(c, *std::max_element(curvature->begin(), curvature->end()));
        const bool met = largest[0] < 0.001 && largest[1] < 0.1 * kDegree && largest[2] < 0.1;
        EXPECT_EQ(status == 0, met) << largest[0] << " " << largest[1] << " " << largest[2];
    }
}

// A run that builds nothing measures nothing: no figure is left from the
// run before it.
TEST(HFillFigures, ARunWithoutResultReportsNoFigures) {
    auto fill = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
    ASSERT_EQ(fill->Run(), 0);
    double p = -2.0, t = -2.0, c = -2.0;
    fill->GetDeviations(&p, &t, &c, nullptr);
    EXPECT_GE(p, 0.0);
    fill->SetControlPointCounts(500, 500);
    EXPECT_EQ(fill->Run(), 9);
    fill->GetDeviations(&p, &t, &c, nullptr);
    EXPECT_EQ(p, -1.0);
    EXPECT_EQ(t, -1.0);
    EXPECT_EQ(c, -1.0);
    const std::vector<double>*position = nullptr, *tangent = nullptr, *curvature = nullptr;
    fill->GetSideDeviations(&position, &tangent, &curvature);
    EXPECT_TRUE(position->empty());
}

// Counts the blend cannot compute are refused at once with their reason;
// none crashes.
TEST(HFillFigures, CountsBeyondReachAreRefusedWithTheirReason) {
    for (int count : {0, -1, 65, 100, 200, 1000000}) {
        SCOPED_TRACE(count);
        auto fill = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
        fill->SetControlPointCounts(6, count);
        EXPECT_EQ(fill->Run(), 9);
        EXPECT_EQ(fill->GetWarning(), HevKrHFillTopOperator::kCountsOutOfReach);
        Obj result;
        fill->GetResult(result);
        EXPECT_FALSE(result);
    }
    // Boundaries kept exactly with more control points than a patch holds:
    // refused the same way, before the net is built.
    const Krx3DPoint corners[4] = {kA, kB, kC, kD};
    Handles inputs;
    const int n = Krx4SideBlend::kMaxControlPoints + 1;
    for (int s = 0; s < 4; ++s) {
        std::vector<double> points;
        for (int k = 0; k < n; ++k) {
            const Krx3DPoint p = corners[s] + (corners[(s + 1) % 4] - corners[s]) * (static_cast<double>(k) / (n - 1));
            points.insert(points.end(), {p[0], p[1], p[2]});
        }
        inputs.push_back(CurveBody(KrxTestCurves::Polynomial(points, 4)));
    }
    auto fill = MakeFill(inputs, {0, 0, 0, 0});
    fill->SetKnotFlags(true, true, true, true, false, false);
    EXPECT_EQ(fill->Run(), 9);
    EXPECT_EQ(fill->GetWarning(), HevKrHFillTopOperator::kCountsOutOfReach);
}

// Long boundaries kept exactly need as many control points as they have,
// more than one span holds: four cubics of n control points each around a
// square, waving up and sideways (a different number of waves per side), are
// filled as they are. Their distance from the patch's border is measured
// apart from the operator (OpenCASCADE's projections onto the border lines,
// 2 n samples per side and a golden-section search at the largest) and the
// reported figure is that one, never below it.
TEST(HFillFigures, LongBoundariesKeptExactlyAreFilledWithTheirControlPoints) {
    constexpr double kPi = 3.14159265358979323846;
    for (int n : {24, 65, 200}) {
        SCOPED_TRACE(n);
        const Krx3DPoint corners[4] = {{0, 0, 0}, {120, 10, 4}, {110, 90, -3}, {-5, 80, 2}};
        Handles inputs;
        std::vector<Handle(Geom_BSplineCurve)> sides;
        for (int s = 0; s < 4; ++s) {
            const Krx3DPoint a = corners[s], b = corners[(s + 1) % 4];
            const Krx3DVector chord = b - a;
            const Krx3DVector across = Krx3DVector(chord[1], -chord[0], 0) * (1.0 / std::hypot(chord[0], chord[1]));
            std::vector<double> points;
            for (int k = 0; k < n; ++k) {
                const double t = static_cast<double>(k) / (n - 1);
                const double waves = n / 5.0 + s;
                const Krx3DPoint p = a + chord * t + across * (3.0 * std::sin(kPi * t) * std::sin(3.0 * kPi * t));
                points.insert(points.end(), {p[0], p[1], p[2] + (2.0 + s) * std::sin(kPi * t) * std::sin(waves * kPi * t)});
            }
            HevKrRefPtr<KrxNurbsMonoForm> curve = KrxTestCurves::Polynomial(points, 4);
            sides.push_back(OrvaneOcctTwins::CurveTwin(*curve));
            inputs.push_back(CurveBody(curve));
        }
        auto fill = MakeFill(inputs, {0, 0, 0, 0});
        fill->SetTolerances(0.001, 0.1 * kDegree, 0.1, 0.1);
        fill->SetKnotFlags(true, true, true, true, false, false);
        ASSERT_EQ(fill->Run(), 0);
        const HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch->GetNumberOfControlPointsU(), n);
        EXPECT_EQ(patch->GetNumberOfControlPointsV(), n);
        const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*patch);
        double u0, u1, v0, v1;
        twin->Bounds(u0, u1, v0, v1);
        const Handle(Geom_Curve) border[4] = {twin->UIso(u0), twin->UIso(u1), twin->VIso(v0), twin->VIso(v1)};
        double measured = 0.0;
        for (const Handle(Geom_BSplineCurve)& side : sides) {
            const double t0 = side->FirstParameter(), t1 = side->LastParameter();
            auto distance = [&](double t) {
                const gp_Pnt p = side->Value(t);
                double nearest = 1e300;
                for (const Handle(Geom_Curve)& line : border) {
                    GeomAPI_ProjectPointOnCurve foot(p, line);
                    nearest = std::min(nearest, foot.NbPoints() > 0 ? foot.LowerDistance() : 1e300);
                }
                return nearest;
            };
            measured = std::max(measured, -KrxGoldenSection::ScannedMinimum([&](double t) { return -distance(t); },
                                                                           t0, t1, 2 * n, 30));
        }
        EXPECT_LT(measured, 0.001);
        double p = 0.0, t = 0.0, c = 0.0;
        fill->GetDeviations(&p, &t, &c, nullptr);
        EXPECT_GE(p, measured - 1e-9);
        EXPECT_LE(p, 1.01 * measured + 1e-9);
    }
}

}  // namespace

namespace {

// A side in pieces: the square 20 x 20 in z = 0 with its sides cut into
// collinear pieces (5, 6 and 8 inputs): the corner split finds the four
// sides and the fill is the plane, whatever "sides by input" says.
TEST(HFillFigures, SidesInPiecesFillTheSquare) {
    const Krx3DPoint corners[4] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    struct Row {
        int pieces[4];
    };
    const Row rows[] = {{{2, 1, 1, 1}}, {{3, 1, 1, 1}}, {{2, 2, 1, 2}}, {{1, 3, 1, 3}}};
    for (const Row& row : rows) {
        for (bool byInput : {true, false}) {
            Handles inputs;
            for (int s = 0; s < 4; ++s) {
                const Krx3DPoint a = corners[s], b = corners[(s + 1) % 4];
                const int n = row.pieces[s];
                for (int k = 0; k < n; ++k) {
                    // Unequal pieces, so that no join falls on a symmetry.
                    const double t0 = k == 0 ? 0.0 : (k + 0.3) / n, t1 = k + 1 == n ? 1.0 : (k + 1.3) / n;
                    inputs.push_back(LineBody(a + (b - a) * t0, a + (b - a) * t1));
                }
            }
            SCOPED_TRACE(testing::Message() << inputs.size() << " inputs" << (byInput ? ", sides by input" : ""));
            auto fill = MakeFill(inputs, std::vector<int>(inputs.size(), 0));
            fill->sidesByInput = byInput;
            ASSERT_EQ(fill->Run(), 0);
            HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
            ASSERT_TRUE(patch);
            for (int i = 0; i < patch->GetNumberOfControlPointsU(); ++i) {
                for (int j = 0; j < patch->GetNumberOfControlPointsV(); ++j) {
                    Krx3DPoint p;
                    patch->GetControlPoint(i, j, p);
                    EXPECT_NEAR(p[2], 0.0, 1e-9);
                }
            }
            double u0, u1, v0, v1;
            patch->GetDomain(u0, u1, v0, v1);
            for (const Krx3DPoint& c : corners) {
                double best = 1e9;
                for (double u : {u0, u1}) {
                    for (double v : {v0, v1}) best = std::min(best, At(*patch, u, v).DistanceTo(c));
                }
                EXPECT_LT(best, 1e-6);
            }
        }
    }
}

}  // namespace

// A side changed between two runs of one operator is read anew: the second
// result passes through the new curve (the test's own closest-point search)
// and its figure is that of a fresh operator on the new sides; turned back,
// the side is flat again.
TEST(HFillFigures, ASideChangedBetweenRunsIsReadAnew) {
    const Krx3DPoint mid = (kC + kD) * 0.5;
    const HevKrRefPtr<KrxNurbsMonoForm> bowedCurve = KrxTestCurves::Polynomial(
        {kC[0], kC[1], kC[2], mid[0], mid[1] + 2.0, 3.0, mid[0], mid[1] + 2.0, 3.0, kD[0], kD[1], kD[2]}, 4);
    const Handles flat = QuadBoundary(kA, kB, kC, kD);
    Handles bowed = flat;
    bowed[2] = CurveBody(bowedCurve);
    auto fill = MakeFill(flat, {0, 0, 0, 0});
    ASSERT_EQ(fill->Run(), 0);
    for (const Handles* sides : std::initializer_list<const Handles*>{&bowed, &flat}) {
        fill->SetInput({0, 0, 0, 0}, *sides, Handles(4), 1);
        ASSERT_EQ(fill->Run(), 0);
        const HevKrRefPtr<KrxNurbsDiPar> surface = ResultSurface(*fill);
        ASSERT_TRUE(surface);
        double largest = 0.0;
        for (int k = 0; k <= 20; ++k) {
            const double t = bowedCurve->GetStartParameter() +
                             (bowedCurve->GetEndParameter() - bowedCurve->GetStartParameter()) * k / 20.0;
            largest = std::max(largest, ClosestPoint(*surface, CurveAt(*bowedCurve, t)));
        }
        if (sides == &bowed) EXPECT_LT(largest, 0.001);
        else EXPECT_GT(largest, 1.0);
        auto fresh = MakeFill(*sides, {0, 0, 0, 0});
        ASSERT_EQ(fresh->Run(), 0);
        double reused = -1.0, anew = -2.0;
        fill->GetDeviations(&reused, nullptr, nullptr, nullptr);
        fresh->GetDeviations(&anew, nullptr, nullptr, nullptr);
        EXPECT_EQ(reused, anew);
    }
}
