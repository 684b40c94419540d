// The nearest point of a surface without a start: the projector, the
// surface's ClosestPoint and PointSurfaceDistance answer the global minimum
// of the distance, compared with an independent dense-grid reference, on
// random surfaces of every order 2 to 6, rational too, with C0 and C1 knot
// lines and poles, for points near, far, on both sides and beyond the
// boundary; with margins; and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceBruteForce.h"

namespace {

void Domain(const KrxNurbsDiPar& s, double* rect) {
    rect[0] = s.GetStartU();
    rect[1] = s.GetEndU();
    rect[2] = s.GetStartV();
    rect[3] = s.GetEndV();
}

// Points around the surface: offsets along the normal on both sides (none
// too), points far away, and points beyond the boundary.
std::vector<Krx3DPoint> PointsAround(KrxNurbsDiPar& s, std::mt19937& rng, int count) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double rect[4];
    Domain(s, rect);
    std::vector<Krx3DPoint> points;
    for (int k = 0; k < count; ++k) {
        const int kind = k % 4;
        double uv[2] = {rect[0] + (rect[1] - rect[0]) * unit(rng), rect[2] + (rect[3] - rect[2]) * unit(rng)};
        if (kind == 3) {
            // Beyond a boundary: from a boundary point outward in the
            // parameter plane's image and off the surface.
            const int side = static_cast<int>(4 * unit(rng)) % 4;
            uv[side / 2] = side % 2 == 0 ? rect[side / 2 * 2] : rect[side / 2 * 2 + 1];
        }
        double S[3], Su[3], Sv[3];
        s.EvaluateRaw(uv, true, true, S, Su, Sv);
        double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
        const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double& c : n) {
            c = ln > 0.0 ? c / ln : 0.0;
        }
        const double sign = unit(rng) < 0.5 ? -1.0 : 1.0;
        switch (kind) {
            case 0: {  // near, either side (sometimes on the surface)
                const double h = k % 8 == 0 ? 0.0 : sign * std::pow(10.0, -4.0 + 3.5 * unit(rng));
                points.emplace_back(S[0] + h * n[0], S[1] + h * n[1], S[2] + h * n[2]);
                break;
            }
            case 1: {  // moderately off, either side
                const double h = sign * (0.3 + unit(rng));
                points.emplace_back(S[0] + h * n[0], S[1] + h * n[1], S[2] + h * n[2]);
                break;
            }
            case 2:  // far
                points.emplace_back(-4.0 + 10.0 * unit(rng), -4.0 + 10.0 * unit(rng), -4.0 + 8.0 * unit(rng));
                break;
            default: {
                const double t = 0.1 + 0.8 * unit(rng);
                const double c = uv[0] == rect[0] ? -1.0 : (uv[0] == rect[1] ? 1.0 : 0.0);
                const double e = uv[1] == rect[2] ? -1.0 : (uv[1] == rect[3] ? 1.0 : 0.0);
                const double lu = std::sqrt(Su[0] * Su[0] + Su[1] * Su[1] + Su[2] * Su[2]) + 1e-300;
                const double lv = std::sqrt(Sv[0] * Sv[0] + Sv[1] * Sv[1] + Sv[2] * Sv[2]) + 1e-300;
                const double h = sign * 0.3 * unit(rng);
                points.emplace_back(S[0] + t * (c * Su[0] / lu + e * Sv[0] / lv) + h * n[0],
                                    S[1] + t * (c * Su[1] / lu + e * Sv[1] / lv) + h * n[1],
                                    S[2] + t * (c * Su[2] / lu + e * Sv[2] / lv) + h * n[2]);
                break;
            }
        }
    }
    return points;
}

struct Tally {
    int queries = 0;
    int misses = 0;
};

// Every query of one surface against the reference.
void CheckSurface(KrxNurbsDiPar& s, const std::vector<Krx3DPoint>& points, const std::string& label, Tally& tally) {
    double rect[4];
    Domain(s, rect);
    KrxNormalProjOnSurf projector(&s);
    for (const Krx3DPoint& p : points) {
        SCOPED_TRACE(label + " point " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                     std::to_string(p[2]));
        const double reference = KrxSurfaceBruteForce::NearestDistance(s, p.GetData(), rect);
        // The reused projector.
        double uv[2] = {-7.0, -7.0};
        const bool ok = projector.ProjectPoint(p, uv);
        const KrxFootKind kind = projector.GetFootKind();
        ASSERT_TRUE(kind == kFootInside || kind == kFootOnBound) << kind;
        EXPECT_EQ(ok, kind == kFootInside);
        EXPECT_TRUE(uv[0] >= rect[0] && uv[0] <= rect[1] && uv[1] >= rect[2] && uv[1] <= rect[3]);
        const double d = KrxSurfaceBruteForce::PointDistance(s, p.GetData(), uv);
        // The surface's own query and the distance query.
        double uvClosest[2];
        const double dClosest = s.ClosestPoint(p, uvClosest, false);
        double uvQuery[2] = {0.0, 0.0};
        const double dQuery = PointSurfaceDistance(&s, p, uvQuery, false);
        ++tally.queries;
        const bool miss = KrxSurfaceBruteForce::IsMiss(d, reference) || KrxSurfaceBruteForce::IsMiss(dClosest, reference) || KrxSurfaceBruteForce::IsMiss(dQuery, reference);
        if (miss) {
            ++tally.misses;
        }
        EXPECT_FALSE(miss) << "ours " << d << " " << dClosest << " " << dQuery << " reference " << reference;
        // A fresh projector answers the same, bit for bit.
        KrxNormalProjOnSurf fresh(&s);
        double again[2];
        fresh.ProjectPoint(p, again);
        EXPECT_EQ(again[0], uv[0]);
        EXPECT_EQ(again[1], uv[1]);
        // So does the surface's query on a second call.
        double uvClosestAgain[2];
        EXPECT_EQ(s.ClosestPoint(p, uvClosestAgain, false), dClosest);
        EXPECT_EQ(uvClosestAgain[0], uvClosest[0]);
        EXPECT_EQ(uvClosestAgain[1], uvClosest[1]);
    }
}

TEST(SurfaceNearestPoint, RandomSurfacesHaveNoMiss) {
    std::mt19937 rng(20261217);
    Tally tally;
    struct Variant {
        int kink;
        bool rational;
        int poles;
    };
    const Variant variants[] = {{0, false, 0}, {1, true, 0}, {2, false, 0}, {2, true, 1}, {0, true, 2}, {1, false, 1}};
    int index = 0;
    for (int order = 2; order <= 6; ++order) {
        for (const Variant& variant : variants) {
            KrxSurfaceBruteForce::RandomSurfaceSpec spec;
            spec.orderU = order;
            spec.orderV = 2 + (order + index) % 5;
            spec.spansU = 1 + (index % 4);
            spec.spansV = 1 + ((index + 2) % 4);
            spec.kink = variant.kink;
            spec.rational = variant.rational;
            spec.poles = variant.poles;
            if (spec.kink > 0) {
                spec.spansU = std::max(spec.spansU, 2);
                spec.spansV = std::max(spec.spansV, 2);
            }
            KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
            const std::vector<Krx3DPoint> points = PointsAround(s, rng, 8);
            CheckSurface(s, points,
                         "orders " + std::to_string(spec.orderU) + "x" + std::to_string(spec.orderV) + " kink " +
                             std::to_string(spec.kink) + (spec.rational ? " rational" : "") + " poles " +
                             std::to_string(spec.poles),
                         tally);
            ++index;
        }
    }
    EXPECT_EQ(tally.misses, 0) << "of " << tally.queries;
}

// Bumpy surfaces of many spans and points along the normal on either side
// at distances around the radius of curvature: on the concave side the
// distance is nearly flat over wide parts of the surface, so pieces are
// finished only where the distance is shown to be convex over them.
TEST(SurfaceNearestPoint, PointsNearTheCentresOfCurvatureHaveNoMiss) {
    std::mt19937 rng(5150);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Tally tally;
    for (int trial = 0; trial < 6; ++trial) {
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        spec.orderU = 3 + trial % 3;
        spec.orderV = 3 + (trial + 1) % 3;
        spec.spansU = 5;
        spec.spansV = 5;
        spec.rational = trial % 2 == 1;
        KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        double rect[4];
        Domain(s, rect);
        std::vector<Krx3DPoint> points;
        for (int k = 0; k < 10; ++k) {
            const double uv[2] = {rect[0] + (rect[1] - rect[0]) * (0.1 + 0.8 * unit(rng)),
                                  rect[2] + (rect[3] - rect[2]) * (0.1 + 0.8 * unit(rng))};
            double S[3], Su[3], Sv[3];
            s.EvaluateRaw(uv, true, true, S, Su, Sv);
            double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
            const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            const double h = (k % 2 == 0 ? 1.0 : -1.0) * (0.2 + 2.0 * unit(rng)) / ln;
            points.emplace_back(S[0] + h * n[0], S[1] + h * n[1], S[2] + h * n[2]);
        }
        CheckSurface(s, points,
                     "orders " + std::to_string(spec.orderU) + "x" + std::to_string(spec.orderV) +
                         (spec.rational ? " rational" : ""),
                     tally);
    }
    EXPECT_EQ(tally.misses, 0) << "of " << tally.queries;
}

TEST(SurfaceNearestPoint, MarginsSearchTheDomainGloballyAndSayBeyond) {
    std::mt19937 rng(77);
    for (int trial = 0; trial < 6; ++trial) {
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        spec.orderU = 3 + trial % 3;
        spec.orderV = 2 + trial % 4;
        spec.spansU = 2;
        spec.spansV = 3;
        spec.kink = trial % 3;
        spec.rational = trial % 2 == 1;
        KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        double rect[4];
        Domain(s, rect);
        KrxNormalProjOnSurf projector(&s);
        const double margin = 0.2;
        projector.SetSearchMargin(margin);
        for (const Krx3DPoint& p : PointsAround(s, rng, 8)) {
            double uv[2];
            const bool ok = projector.ProjectPoint(p, uv);
            const KrxFootKind kind = projector.GetFootKind();
            const double d = KrxSurfaceBruteForce::PointDistance(s, p.GetData(), uv);
            // Never worse than the domain's nearest point.
            const double reference = KrxSurfaceBruteForce::NearestDistance(s, p.GetData(), rect);
            EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(d, reference)) << d << " against " << reference;
            const bool inDomain = uv[0] >= rect[0] && uv[0] <= rect[1] && uv[1] >= rect[2] && uv[1] <= rect[3];
            EXPECT_GE(uv[0], rect[0] - margin);
            EXPECT_LE(uv[0], rect[1] + margin);
            EXPECT_GE(uv[1], rect[2] - margin);
            EXPECT_LE(uv[1], rect[3] + margin);
            if (kind == kFootOnBound) {
                EXPECT_FALSE(ok);
                EXPECT_TRUE(uv[0] == rect[0] - margin || uv[0] == rect[1] + margin || uv[1] == rect[2] - margin ||
                            uv[1] == rect[3] + margin);
            } else {
                EXPECT_TRUE(ok);
                EXPECT_EQ(kind, inDomain ? kFootInside : kFootBeyond);
            }
        }
    }
}

TEST(SurfaceNearestPoint, BoundsInsideTheDomainAreSearchedGlobally) {
    std::mt19937 rng(5);
    KrxSurfaceBruteForce::RandomSurfaceSpec spec;
    spec.spansU = 3;
    spec.spansV = 3;
    spec.kink = 2;
    KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
    double domain[4];
    Domain(s, domain);
    const double rect[4] = {domain[0] + 0.2 * (domain[1] - domain[0]), domain[0] + 0.7 * (domain[1] - domain[0]),
                            domain[2] + 0.1 * (domain[3] - domain[2]), domain[2] + 0.55 * (domain[3] - domain[2])};
    KrxNormalProjOnSurf projector(&s);
    projector.SetSearchBounds(rect[0], rect[1], rect[2], rect[3]);
    for (const Krx3DPoint& p : PointsAround(s, rng, 16)) {
        double uv[2];
        const bool ok = projector.ProjectPoint(p, uv);
        EXPECT_TRUE(uv[0] >= rect[0] && uv[0] <= rect[1] && uv[1] >= rect[2] && uv[1] <= rect[3]);
        const double reference = KrxSurfaceBruteForce::NearestDistance(s, p.GetData(), rect);
        EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(KrxSurfaceBruteForce::PointDistance(s, p.GetData(), uv), reference));
        EXPECT_EQ(ok, projector.GetFootKind() == kFootInside);
    }
}

// A crease: two flat order-2 spans folded at u = 0.5 (a C0 knot line). Above
// the ridge the crease line itself is nearest; a point in the valley of a
// V-shape has its foot on the crease too.
TEST(SurfaceNearestPoint, FootOnACreaseIsTheMinimum) {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int multiplicities[3] = {2, 1, 2};
    const KrxKnotVector ku(2, 3, knots, multiplicities);
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    for (double ridge : {1.0, -1.0}) {
        const double xs[3] = {-1.0, 0.0, 1.0};
        const double zs[3] = {0.0, ridge, 0.0};
        std::vector<double> net;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 2; ++j) {
                net.insert(net.end(), {xs[i], 2.0 * j, zs[i]});
            }
        }
        KrxNurbsDiPar s(net, ku, kv, 3, false);
        const Krx3DPoint p(0.05, 0.7, ridge + 0.6 * ridge);
        double uv[2];
        const double d = s.ClosestPoint(p, uv, false);
        double rect[4];
        Domain(s, rect);
        EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(d, KrxSurfaceBruteForce::NearestDistance(s, p.GetData(), rect)));
        if (ridge > 0.0) {
            // Above the ridge: the foot is the crease point under it (within
            // the knots' side offset, where the evaluation continues the
            // span below the knot line).
            EXPECT_NEAR(uv[0], 0.5, 2.0 * KrxKnotVector::kSideOffset);
            EXPECT_NEAR(d, std::sqrt(0.05 * 0.05 + 0.6 * 0.6), 1e-7);
        }
    }
}

// A crease of an order-2 direction whose foot lies on the knot line's
// strip, reached from a corner where the coupled Newton step leaves through
// both bounds at once: the descent must slide along the pressed edge rather
// than stop on the corner (the minimised input of a random search).
TEST(SurfaceNearestPoint, DescentSlidesAlongAPressedEdge) {
    const double knotsU[] = {-0.060899761979461897, 0.2334914365105335, 0.26271105265826689, 0.35173279825497922, 0.46036865026373608, 1.0803764142029535};
    const int multiplicitiesU[] = {4, 1, 1, 2, 1, 4};
    const double knotsV[] = {-0.041603876498597869, 0.46927849393400511, 0.49080971918551997, 0.52287092311425731, 0.57263795389594374, 0.67034042693637097, 0.97556128129627384};
    const int multiplicitiesV[] = {2, 1, 1, 1, 1, 1, 2};
    const KrxKnotVector ku(4, 6, knotsU, multiplicitiesU);
    const KrxKnotVector kv(2, 7, knotsV, multiplicitiesV);
    const std::vector<double> net = {
        0, 1, 0.5, 0, 1, 0.5,
        0, 1, 0.5, 0, 1, 0.5,
        0, 1, 0.5, 0, 1, 0.5,
        0, 1, 0.5, 0.18540522527045361, -0.057921328250788717, 0.33456177569478995,
        0.21369171571558015, 0.24394987151808517, 0.12594156945171636, 0.18598736645565628, 0.73617167178170029, -0.46338788160550448,
        0.25815721333089331, 1.091034397358444, -1.0372899090281857, 0.16192183172505656, 1.4297092075679845, -1.3722877159538767,
        0.14734875158835853, 1.7217574523289978, -1.3912800705791868, 0.14541011289232175, 2.0546361294509907, -1.1617046398534496,
        0.54380429225643523, -0.041333148618945617, 0.20614802399234064, 0.40029915306125685, 0.45710475226255121, -0.082066018063126439,
        0.4846350357381326, 0.63548511511500538, -0.38973807281197154, 0.39270325988851834, 0.94510912470334807, -0.96253667297419676,
        0.61907234353302354, 1.3698485849227111, -1.3649883946697619, 0.43044417804947777, 1.5512423882153408, -1.5266029573220057,
        0.58993029463313107, 1.9706254683374234, -1.3370064944752991, 0.67508188075640385, 0.08037466253573225, 0.23774792340839709,
        0.69331176379041026, 0.30225353871041089, 0.023921143529111066, 0.7655606576331706, 0.76096939478342251, -0.65800831277655125,
        0.66262066396034736, 1.0622965410560248, -0.95783199522825146, 0.6717003099015767, 1.2267043962937711, -1.5566136507850403,
        0.74753433037420081, 1.7655143745136042, -1.734977961370604, 0.65518415762567661, 1.8881575838558198, -1.5060961492842357,
        0.88788492442137168, 0.12014160783010741, 0.06134269056637915, 1.0095901212146714, 0.30544863949498868, -0.11496216862170557,
        1.0711122081204654, 0.70327400882993829, -0.61865630405746519, 1.1009712453963476, 0.90376320837148305, -1.138857153632689,
        0.91783546326875642, 1.250549037295321, -1.5736398568100314, 0.87805437199332426, 1.7542438098101172, -1.660944532295453,
        1.0477719098442786, 1.9727413855853597, -1.6352126469845083, 1.2691895432588749, 0.005260692689905283, 0.052476013686762746,
        1.3115294701276006, 0.21975844258446317, -0.039689575712465258, 1.3728182097828632, 0.76592717563943591, -0.34371256134189371,
        1.2488896781470584, 0.92051816828833366, -0.91528290326759421, 1.3693542536824133, 1.3115225239386867, -1.3400154488191718,
        1.323993414080743, 1.7230461852190448, -1.5043813615941406, 1.2993887043601342, 1.9563805527563829, -1.262985085542436,
        1.3989019748631115, -0.10550497237906886, 0.21519733250031664, 1.3928608231877042, 0.24196947405546521, -0.0080681197058241894,
        1.4953654723534886, 0.55263179820742048, -0.11628453933753552, 1.5588768690438022, 0.98753821584368917, -0.68210781042153434,
        1.4416011591623874, 1.3706363265088704, -1.2441492681507791, 1.4129659176393385, 1.6524369016577873, -1.3423472051675411,
        1.576736775097922, 1.9022129047085059, -1.3172360322541319, 1.8039765014197986, 0.049090142023318517, 0.41690671627893605,
        1.647114675244856, 0.39123045527449274, 0.21616091528350395, 1.7377615147350196, 0.68359866558391658, -0.005090404779227703,
        1.8207624212238369, 0.91244253407319387, -0.81817610257957174, 1.7820897627444463, 1.3608443176314324, -1.0107503119636871,
        1.7060732671962575, 1.5641116693402204, -1.2391823604453911, 1.7825114178160211, 2.1106602078266858, -1.1869977337223245,
        2.0698888817366452, -0.073943139001718478, 0.55004550023390553, 2.038446087424536, 0.37826389020309825, 0.49016853699608443,
        1.9924553062993897, 0.61273358091913555, 0.17410998732435609, 1.905851033098072, 0.93152728049454081, -0.44047306318033985,
        1.978292839476907, 1.2090448324807785, -1.01690484780837, 1.8761350806108135, 1.6893302581306011, -1.0375826772859735,
        1.8864242185933622, 2.0368371834095287, -0.99860005192262269,
    };
    KrxNurbsDiPar s(net, ku, kv, 3, false);
    const Krx3DPoint p(1.7855622121253196, 1.9452016937491441, -1.9361921183283093);
    double rect[4];
    Domain(s, rect);
    const double reference = KrxSurfaceBruteForce::NearestDistance(s, p.GetData(), rect);
    double uv[2];
    EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(s.ClosestPoint(p, uv, false), reference));
    KrxNormalProjOnSurf projector(&s);
    projector.ProjectPoint(p, uv);
    EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(KrxSurfaceBruteForce::PointDistance(s, p.GetData(), uv), reference));
}

TEST(SurfaceNearestPoint, BadInputGetsADefinedAnswer) {
    std::mt19937 rng(3);
    KrxSurfaceBruteForce::RandomSurfaceSpec spec;
    spec.rational = true;
    KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Points that are not finite: no foot, uv untouched.
    for (const Krx3DPoint& p : {Krx3DPoint(nan, 0, 0), Krx3DPoint(0, inf, 0), Krx3DPoint(0, 0, -inf)}) {
        double uv[2] = {0.125, 0.25};
        EXPECT_EQ(s.ClosestPoint(p, uv, false), -1.0);
        EXPECT_EQ(uv[0], 0.125);
        EXPECT_EQ(s.ClosestPoint(p, uv, true), -1.0);
        EXPECT_EQ(uv[1], 0.25);
        EXPECT_EQ(PointSurfaceDistance(&s, p, uv, false), -1.0);
        EXPECT_EQ(uv[0], 0.125);
        KrxNormalProjOnSurf projector(&s);
        EXPECT_FALSE(projector.ProjectPoint(p, uv));
        EXPECT_EQ(projector.GetFootKind(), kFootNotFound);
        EXPECT_EQ(uv[0], 0.125);
        EXPECT_FALSE(projector.ProjectPointFrom(p, uv));
        EXPECT_EQ(projector.GetFootKind(), kFootNotFound);
        EXPECT_EQ(uv[1], 0.25);
    }
    // A control point that is not finite: no foot either.
    {
        KrxNurbsDiPar broken = s;
        std::vector<double> values;
        broken.GetControlPoint(1, 1, values);
        values[0] = nan;
        broken.SetControlPoint(1, 1, values);
        double uv[2] = {0.5, 0.5};
        EXPECT_EQ(broken.ClosestPoint(Krx3DPoint(0.3, 0.2, 0.1), uv, false), -1.0);
        EXPECT_EQ(uv[0], 0.5);
    }
    // Weights at the clamp and a span collapsed to a point: an answer that
    // is the nearest of the surface as it evaluates.
    {
        KrxNurbsDiPar light = s;
        std::vector<double> values;
        light.GetControlPoint(2, 1, values);
        for (double& c : values) {
            c *= KrxNurbsDiPar::kMinimalWeight / values[3];
        }
        light.SetControlPoint(2, 1, values);
        KrxNurbsDiPar collapsed = s;
        for (int i = 0; i < collapsed.GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < collapsed.GetNumberOfControlPointsV(); ++j) {
                collapsed.SetControlPoint(i, j, Krx3DPoint(0.5, 0.5, 0.5));
            }
        }
        for (KrxNurbsDiPar* surface : {&light, &collapsed}) {
            double rect[4];
            Domain(*surface, rect);
            for (const Krx3DPoint& p : {Krx3DPoint(0.3, 0.2, 0.1), Krx3DPoint(1.5, 1.0, 2.0)}) {
                double uv[2];
                const double d = surface->ClosestPoint(p, uv, false);
                ASSERT_GE(d, 0.0);
                EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(d, KrxSurfaceBruteForce::NearestDistance(*surface, p.GetData(), rect)));
            }
        }
    }
}

// Search bounds that cut a span at the edges of its halves and quarters (the
// edges the search splits the span's patch at), with points beyond them:
// there the distance falls towards the bound across whole parts of the
// patch, and the bound must still be searched as the rectangle's own edge.
TEST(SurfaceNearestPoint, BoundsOnEdgesOfSplitPiecesAreSearched) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Shape {
        int order, spans, kink;
        bool rational;
    };
    const Shape shapes[] = {{4, 1, 0, false}, {3, 1, 0, true}, {5, 2, 2, false}, {4, 3, 1, true}};
    const double fractions[][4] = {{0.25, 0.75, 0.0, 1.0}, {0.0, 0.5, 0.25, 1.0}, {0.5, 1.0, 0.125, 0.625},
                                   {0.375, 0.625, 0.375, 0.625}};
    for (const Shape& shape : shapes) {
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        spec.orderU = spec.orderV = shape.order;
        spec.spansU = spec.spansV = shape.spans;
        spec.kink = shape.kink;
        spec.rational = shape.rational;
        KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        double domain[4];
        Domain(s, domain);
        for (const auto& f : fractions) {
            const double rect[4] = {domain[0] + f[0] * (domain[1] - domain[0]), domain[0] + f[1] * (domain[1] - domain[0]),
                                    domain[2] + f[2] * (domain[3] - domain[2]), domain[2] + f[3] * (domain[3] - domain[2])};
            KrxNormalProjOnSurf projector(&s);
            projector.SetSearchBounds(rect[0], rect[1], rect[2], rect[3]);
            for (int k = 0; k < 8; ++k) {
                // A surface point outside the rectangle, lifted off the surface.
                double at[2] = {domain[0] + (domain[1] - domain[0]) * unit(rng),
                                domain[2] + (domain[3] - domain[2]) * unit(rng)};
                if (at[0] >= rect[0] && at[0] <= rect[1] && at[1] >= rect[2] && at[1] <= rect[3]) {
                    at[k % 2] = k % 4 < 2 ? domain[2 * (k % 2)] : domain[2 * (k % 2) + 1];
                }
                double S[3], Su[3], Sv[3];
                s.EvaluateRaw(at, true, true, S, Su, Sv);
                const double h = (k % 3 - 1) * 0.2 * unit(rng);
                const Krx3DPoint p(S[0], S[1], S[2] + h);
                SCOPED_TRACE("point " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]));
                double uv[2];
                projector.ProjectPoint(p, uv);
                EXPECT_TRUE(uv[0] >= rect[0] && uv[0] <= rect[1] && uv[1] >= rect[2] && uv[1] <= rect[3]);
                EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(KrxSurfaceBruteForce::PointDistance(s, p.GetData(), uv), KrxSurfaceBruteForce::NearestDistance(s, p.GetData(), rect)));
            }
        }
    }
}

// Search bounds inside the domain on surfaces with a crease (a C0 knot line)
// in each direction: a foot on a bound next to a crease, where the descent
// of the piece below the crease ends at its corner on the crease, must not
// be read with the derivatives of the span beyond the crease (which point
// out of the piece). Surfaces and points from a search that once found
// misses here.
TEST(SurfaceNearestPoint, BoundsBesideCreasesHaveNoMiss) {
    for (const int seed : {701, 916, 2344, 3205, 3406, 3511, 5228}) {
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        spec.orderU = 2 + seed % 4;
        spec.orderV = 2 + (seed / 4) % 4;
        spec.spansU = 2;
        spec.spansV = 2;
        spec.kink = 2;
        std::mt19937 rng(static_cast<unsigned>(seed));
        KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        double domain[4];
        Domain(s, domain);
        for (int k = 0; k < 10; ++k) {
            // Bounds at multiples of an eighth of the domain.
            const double f[4] = {static_cast<int>(4.0 * unit(rng)) / 8.0, 1.0 - static_cast<int>(4.0 * unit(rng)) / 8.0,
                                 static_cast<int>(4.0 * unit(rng)) / 8.0, 1.0 - static_cast<int>(4.0 * unit(rng)) / 8.0};
            const double rect[4] = {domain[0] + f[0] * (domain[1] - domain[0]), domain[0] + f[1] * (domain[1] - domain[0]),
                                    domain[2] + f[2] * (domain[3] - domain[2]), domain[2] + f[3] * (domain[3] - domain[2])};
            const double P[3] = {-0.5 + 3.0 * unit(rng), -0.5 + 3.0 * unit(rng), -1.5 + 3.0 * unit(rng)};
            SCOPED_TRACE("seed " + std::to_string(seed) + " query " + std::to_string(k));
            KrxNormalProjOnSurf projector(&s);
            projector.SetSearchBounds(rect[0], rect[1], rect[2], rect[3]);
            double uv[2];
            projector.ProjectPoint(Krx3DPoint(P[0], P[1], P[2]), uv);
            EXPECT_TRUE(uv[0] >= rect[0] && uv[0] <= rect[1] && uv[1] >= rect[2] && uv[1] <= rect[3]);
            EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(KrxSurfaceBruteForce::PointDistance(s, P, uv), KrxSurfaceBruteForce::NearestDistance(s, P, rect, nullptr, 60)));
        }
    }
}

// The surface keeps its search patches until it is edited.
TEST(SurfaceNearestPoint, EditsAreSeenByTheNextQuery) {
    std::mt19937 rng(11);
    KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, KrxSurfaceBruteForce::RandomSurfaceSpec());
    const Krx3DPoint p(1.0, 1.0, 5.0);
    double uv[2];
    const double before = s.ClosestPoint(p, uv, false);
    // Lift one control point far towards the point.
    Krx3DPoint q;
    s.GetControlPoint(2, 2, q);
    s.SetControlPoint(2, 2, Krx3DPoint(q[0], q[1], 4.0));
    double rect[4];
    Domain(s, rect);
    const double after = s.ClosestPoint(p, uv, false);
    EXPECT_LT(after, before);
    EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(after, KrxSurfaceBruteForce::NearestDistance(s, p.GetData(), rect)));
    // Reversal changes the parametrisation, not the distance.
    s.ReverseU();
    double uvReversed[2];
    EXPECT_NEAR(s.ClosestPoint(p, uvReversed, false), after, 1e-12);
    EXPECT_NEAR(uvReversed[0], rect[0] + rect[1] - uv[0], 1e-9);
}

}  // namespace
