// Our surface evaluation against an independent peer (OpenCASCADE's
// Geom_BSplineSurface and GeomLProp_SLProps) on random polynomial and
// rational surfaces of orders 2 to 6 in each direction, with interior knots
// of every multiplicity below the order and weights between 0.25 and 4.
//
// Points and partial derivatives up to third order are compared away from
// knots and exactly at knots, where our side flags pick the span (true: the
// span below the knot, false: the one above) and the peer evaluates the same
// span's polynomial through LocalD3. Unit normals and principal curvatures
// are compared with the peer's local properties.
//
// Tolerance: 1e-10 relative to the larger of the value and the natural size
// of a derivative of that order (net size over the span lengths to the
// power of the order, times the weight spread for a rational net), since a
// derivative that happens to be near zero is still a sum of terms of that
// size.
#include <gtest/gtest.h>

#include "kernel/surfaces/tests/PeerSurfaceSupport.h"

#include <GeomLProp_SLProps.hxx>
#include <gp_Dir.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kRelTol = 1e-10;

struct SurfaceCase {
    int orderU;
    int orderV;
    int innerU;
    int innerV;
    bool rational;
    unsigned seed;
};

std::string Describe(const SurfaceCase& c) {
    char text[128];
    std::snprintf(text, sizeof text, "orders %d x %d, inner knots %d x %d, %s, seed %u", c.orderU, c.orderV, c.innerU,
                  c.innerV, c.rational ? "rational" : "polynomial", c.seed);
    return text;
}

// Readable test parameters in failure messages.
void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << Describe(c); }

// Orders 2 to 6 in both directions, mixed; every case polynomial and
// rational.
std::vector<SurfaceCase> AllCases() {
    const int orders[][2] = {{2, 2}, {2, 5}, {3, 3}, {3, 6}, {4, 4}, {4, 2}, {5, 5}, {5, 3}, {6, 6}, {6, 4}};
    std::vector<SurfaceCase> cases;
    unsigned seed = 9100u;
    for (bool rational : {false, true}) {
        for (const auto& o : orders) {
            for (int rep = 0; rep < 2; ++rep) {
                cases.push_back({o[0], o[1], 2 + rep * 2, 3 - rep, rational, seed++});
            }
        }
    }
    return cases;
}

struct Built {
    PeerSurfaces::SurfaceData data;
    KrxNurbsDiPar ours;
    Handle(Geom_BSplineSurface) peer;
    double netSize = 1.0;
    double minGapU = 1.0;
    double minGapV = 1.0;
    double weightSpread = 1.0;

    explicit Built(const SurfaceCase& c) : data(MakeData(c)), ours(PeerSurfaces::MakeOurs(data)) {
        peer = PeerSurfaces::MakePeer(data, ours);
        netSize = 0.0;
        for (double p : data.poles) {
            netSize = std::max(netSize, std::fabs(p));
        }
        minGapU = MinGap(data.u);
        minGapV = MinGap(data.v);
        const auto [lo, hi] = std::minmax_element(data.weights.begin(), data.weights.end());
        weightSpread = *hi / *lo;
    }

    static PeerSurfaces::SurfaceData MakeData(const SurfaceCase& c) {
        std::mt19937 gen(c.seed);
        PeerSurfaces::RandomSurfaceOptions o;
        o.orderU = c.orderU;
        o.orderV = c.orderV;
        o.innerKnotsU = c.innerU;
        o.innerKnotsV = c.innerV;
        o.rational = c.rational;
        o.minGap = 0.2;
        o.maxGap = 1.2;
        return PeerSurfaces::MakeRandomSurface(gen, o);
    }

    static double MinGap(const PeerSurfaces::KnotData& k) {
        double g = k.knots.back() - k.knots.front();
        for (std::size_t i = 1; i < k.knots.size(); ++i) {
            g = std::min(g, k.knots[i] - k.knots[i - 1]);
        }
        return g;
    }

    // Natural size of a derivative taken a times in u and b times in v.
    double Scale(int a, int b) const {
        return netSize * weightSpread * std::pow(1.0 / minGapU, a) * std::pow(1.0 / minGapV, b);
    }
};

// Our ten arrays S .. Svvv (3 values each), from EvaluateRaw.
struct OurValues {
    double a[10][3];
};

// The peer's in the same order: P, D1U, D1V, D2U, D2UV, D2V, D3U, D3UUV,
// D3UVV, D3V.
struct PeerValues {
    double a[10][3];
};

void EvaluateOurs(const KrxNurbsDiPar& s, double u, double v, bool sideU, bool sideV, OurValues& out) {
    const double uv[2] = {u, v};
    double(*a)[3] = out.a;
    s.EvaluateRaw(uv, sideU, sideV, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
}

void Store(const gp_Pnt& p, double* out) {
    out[0] = p.X();
    out[1] = p.Y();
    out[2] = p.Z();
}

void Store(const gp_Vec& p, double* out) {
    out[0] = p.X();
    out[1] = p.Y();
    out[2] = p.Z();
}

// spanU / spanV: 1-based indices of the first knot of the span to use, or
// 0 to let the peer locate it.
void EvaluatePeer(const Geom_BSplineSurface& s, double u, double v, int spanU, int spanV, PeerValues& out) {
    gp_Pnt P;
    gp_Vec D1U, D1V, D2U, D2V, D2UV, D3U, D3V, D3UUV, D3UVV;
    if (spanU == 0 && spanV == 0) {
        s.D3(u, v, P, D1U, D1V, D2U, D2V, D2UV, D3U, D3V, D3UUV, D3UVV);
    } else {
        s.LocalD3(u, v, spanU, spanU + 1, spanV, spanV + 1, P, D1U, D1V, D2U, D2V, D2UV, D3U, D3V, D3UUV, D3UVV);
    }
    Store(P, out.a[0]);
    Store(D1U, out.a[1]);
    Store(D1V, out.a[2]);
    Store(D2U, out.a[3]);
    Store(D2UV, out.a[4]);
    Store(D2V, out.a[5]);
    Store(D3U, out.a[6]);
    Store(D3UUV, out.a[7]);
    Store(D3UVV, out.a[8]);
    Store(D3V, out.a[9]);
}

// (u order, v order) of the ten arrays.
constexpr int kOrderU[10] = {0, 1, 0, 2, 1, 0, 3, 2, 1, 0};
constexpr int kOrderV[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
const char* const kNames[10] = {"S", "Su", "Sv", "Suu", "Suv", "Svv", "Suuu", "Suuv", "Suvv", "Svvv"};

double Norm(const double* x) { return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]); }

double Distance(const double* x, const double* y) {
    const double d[3] = {x[0] - y[0], x[1] - y[1], x[2] - y[2]};
    return Norm(d);
}

// Compares every array; `where` describes the evaluation for messages.
void ExpectSame(const Built& b, const OurValues& ours, const PeerValues& peer, const std::string& where) {
    for (int k = 0; k < 10; ++k) {
        const double scale = std::max(Norm(peer.a[k]), b.Scale(kOrderU[k], kOrderV[k]));
        const double err = Distance(ours.a[k], peer.a[k]);
        EXPECT_LE(err, kRelTol * scale) << kNames[k] << " at " << where << ": ours (" << ours.a[k][0] << ", "
                                        << ours.a[k][1] << ", " << ours.a[k][2] << "), peer (" << peer.a[k][0] << ", "
                                        << peer.a[k][1] << ", " << peer.a[k][2] << "), relative error " << err / scale;
    }
}

std::string At(double u, double v, const char* extra = "") {
    char text[128];
    std::snprintf(text, sizeof text, "(%.17g, %.17g)%s", u, v, extra);
    return text;
}

// 1-based index of the first knot of the span that contains t strictly
// inside (t not a knot).
int SpanOf(const PeerSurfaces::KnotData& k, double t) {
    for (std::size_t i = 1; i < k.knots.size(); ++i) {
        if (t < k.knots[i]) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(k.knots.size()) - 1;
}

// A parameter uniform inside the domain but at least `margin` times the
// shortest gap away from every knot.
double AwayFromKnots(std::mt19937& gen, const PeerSurfaces::KnotData& k) {
    std::uniform_real_distribution<double> dist(k.knots.front(), k.knots.back());
    for (;;) {
        const double t = dist(gen);
        bool near = false;
        for (double knot : k.knots) {
            near = near || std::fabs(t - knot) < 1e-3;
        }
        if (!near) {
            return t;
        }
    }
}

class PeerSurfaceCheck : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(PeerSurfaceCheck, DerivativesAwayFromKnotsMatchThePeer) {
    const SurfaceCase c = GetParam();
    SCOPED_TRACE(Describe(c));
    Built b(c);
    std::mt19937 gen(c.seed * 7u + 1u);
    for (int n = 0; n < 200; ++n) {
        const double u = AwayFromKnots(gen, b.data.u);
        const double v = AwayFromKnots(gen, b.data.v);
        OurValues ours;
        PeerValues peer;
        EvaluateOurs(b.ours, u, v, true, true, ours);
        EvaluatePeer(*b.peer, u, v, 0, 0, peer);
        ExpectSame(b, ours, peer, At(u, v));
        // Away from knots the side flags do not matter.
        OurValues other;
        EvaluateOurs(b.ours, u, v, false, false, other);
        ExpectSame(b, other, peer, At(u, v, " sides false"));
    }
}

// At every interior knot (and at both ends) in one direction, with the
// other parameter away from knots or at a knot too: the span below the knot
// for the side flag true, above it for false.
TEST_P(PeerSurfaceCheck, DerivativesAtKnotsFollowTheSideFlags) {
    const SurfaceCase c = GetParam();
    SCOPED_TRACE(Describe(c));
    Built b(c);
    const PeerSurfaces::KnotData& ku = b.data.u;
    const PeerSurfaces::KnotData& kv = b.data.v;
    std::mt19937 gen(c.seed * 13u + 5u);
    const int lastU = static_cast<int>(ku.knots.size()) - 1;
    const int lastV = static_cast<int>(kv.knots.size()) - 1;
    // Span (1-based first knot) chosen at knot index i (0-based) by a side.
    auto spanAt = [](int i, int last, bool side) {
        if (i == 0) {
            return 1;
        }
        if (i == last) {
            return last;
        }
        return side ? i : i + 1;
    };
    for (int i = 0; i <= lastU; ++i) {
        for (int j = 0; j <= lastV; ++j) {
            for (int sides = 0; sides < 4; ++sides) {
                const bool sideU = (sides & 1) != 0;
                const bool sideV = (sides & 2) != 0;
                // u at knot i with v off the knots, v at knot j with u off
                // the knots, and both at knots.
                const double uOff = AwayFromKnots(gen, ku);
                const double vOff = AwayFromKnots(gen, kv);
                const double points[3][2] = {{ku.knots[i], vOff}, {uOff, kv.knots[j]}, {ku.knots[i], kv.knots[j]}};
                const int spans[3][2] = {{spanAt(i, lastU, sideU), SpanOf(kv, vOff)},
                                         {SpanOf(ku, uOff), spanAt(j, lastV, sideV)},
                                         {spanAt(i, lastU, sideU), spanAt(j, lastV, sideV)}};
                for (int p = 0; p < 3; ++p) {
                    if (p == 0 && j > 0) {
                        continue;  // u-knot-only points once per i
                    }
                    if (p == 1 && i > 0) {
                        continue;  // v-knot-only points once per j
                    }
                    const double u = points[p][0];
                    const double v = points[p][1];
                    OurValues ours;
                    PeerValues peer;
                    EvaluateOurs(b.ours, u, v, sideU, sideV, ours);
                    EvaluatePeer(*b.peer, u, v, spans[p][0], spans[p][1], peer);
                    char extra[64];
                    std::snprintf(extra, sizeof extra, " sides %d %d, peer spans %d %d", sideU ? 1 : 0, sideV ? 1 : 0,
                                  spans[p][0], spans[p][1]);
                    ExpectSame(b, ours, peer, At(u, v, extra));
                }
            }
        }
    }
}

TEST_P(PeerSurfaceCheck, NormalsAndPrincipalCurvaturesMatchThePeer) {
    const SurfaceCase c = GetParam();
    SCOPED_TRACE(Describe(c));
    Built b(c);
    std::mt19937 gen(c.seed * 31u + 3u);
    GeomLProp_SLProps props(b.peer, 2, 1e-12);
    int compared = 0;
    for (int n = 0; n < 200; ++n) {
        const double u = AwayFromKnots(gen, b.data.u);
        const double v = AwayFromKnots(gen, b.data.v);
        const double uv[2] = {u, v};
        OurValues d;
        EvaluateOurs(b.ours, u, v, true, true, d);
        // Skip points where the tangent plane is ill-conditioned (nearly
        // parallel first derivatives): the normal is then sensitive to
        // rounding on either side.
        double cross[3] = {d.a[1][1] * d.a[2][2] - d.a[1][2] * d.a[2][1], d.a[1][2] * d.a[2][0] - d.a[1][0] * d.a[2][2],
                           d.a[1][0] * d.a[2][1] - d.a[1][1] * d.a[2][0]};
        const double sine = Norm(cross) / (Norm(d.a[1]) * Norm(d.a[2]));
        if (!(sine > 1e-2)) {
            continue;
        }
        props.SetParameters(u, v);
        ASSERT_TRUE(props.IsNormalDefined()) << At(u, v);
        Krx3DPoint point;
        Krx3DVector normal;
        b.ours.EvaluatePointNormalTo(uv, point, normal);
        const gp_Dir& pn = props.Normal();
        const double peerNormal[3] = {pn.X(), pn.Y(), pn.Z()};
        EXPECT_LE(Distance(normal.GetData(), peerNormal), 1e-9 / sine) << "normal at " << At(u, v);
        double peerPoint[3];
        Store(props.Value(), peerPoint);
        EXPECT_LE(Distance(point.GetData(), peerPoint), kRelTol * b.Scale(0, 0)) << "point at " << At(u, v);

        ASSERT_TRUE(props.IsCurvatureDefined()) << At(u, v);
        Krx2DDirection d1;
        Krx2DDirection d2;
        double k1 = 0.0;
        double k2 = 0.0;
        b.ours.PrincipalCurvatures(uv, d1, k1, d2, k2);
        const double kMax = props.MaxCurvature();
        const double kMin = props.MinCurvature();
        // Curvature ~ |second derivatives| / |first derivatives|^2: its
        // rounding scale follows from the derivatives' scales.
        const double e = std::min(Norm(d.a[1]), Norm(d.a[2]));
        const double kScale =
            std::max({std::fabs(kMax), std::fabs(kMin), b.Scale(2, 0) / (e * e), b.Scale(0, 2) / (e * e)});
        const double tol = 1e-9 / (sine * sine) * kScale;
        EXPECT_NEAR(std::max(k1, k2), kMax, tol) << "largest curvature at " << At(u, v);
        EXPECT_NEAR(std::min(k1, k2), kMin, tol) << "smallest curvature at " << At(u, v);
        // The principal directions (parameter space) map to tangents whose
        // normal curvature is the principal curvature.
        for (const auto& [dir, k] : {std::make_pair(d1, k1), std::make_pair(d2, k2)}) {
            const double du = dir.GetX();
            const double dv = dir.GetY();
            const double* n3 = normal.GetData();
            double t[3];
            double sec[3];
            for (int q = 0; q < 3; ++q) {
                t[q] = du * d.a[1][q] + dv * d.a[2][q];
                sec[q] = du * du * d.a[3][q] + 2.0 * du * dv * d.a[4][q] + dv * dv * d.a[5][q];
            }
            const double tt = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
            const double kn = (sec[0] * n3[0] + sec[1] * n3[1] + sec[2] * n3[2]) / tt;
            EXPECT_NEAR(kn, k, tol) << "principal direction at " << At(u, v);
        }
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

// The grid evaluator against the peer point by point.
TEST_P(PeerSurfaceCheck, GridPointsMatchThePeer) {
    const SurfaceCase c = GetParam();
    SCOPED_TRACE(Describe(c));
    Built b(c);
    std::mt19937 gen(c.seed * 17u + 11u);
    std::vector<double> us(23);
    std::vector<double> vs(19);
    for (double& u : us) {
        u = AwayFromKnots(gen, b.data.u);
    }
    for (double& v : vs) {
        v = AwayFromKnots(gen, b.data.v);
    }
    std::sort(us.begin(), us.end());
    std::sort(vs.begin(), vs.end());
    std::vector<double> out;
    b.ours.EvaluateGrid(us, vs, out);
    ASSERT_EQ(out.size(), us.size() * vs.size() * 3);
    for (std::size_t i = 0; i < us.size(); ++i) {
        for (std::size_t j = 0; j < vs.size(); ++j) {
            double peerPoint[3];
            Store(b.peer->Value(us[i], vs[j]), peerPoint);
            EXPECT_LE(Distance(&out[3 * (i * vs.size() + j)], peerPoint), kRelTol * b.Scale(0, 0)) << At(us[i], vs[j]);
        }
    }
}

// The grid evaluator with first derivatives and unit normals.
TEST_P(PeerSurfaceCheck, GridDerivativesAndNormalsMatchThePeer) {
    const SurfaceCase c = GetParam();
    SCOPED_TRACE(Describe(c));
    Built b(c);
    std::mt19937 gen(c.seed * 19u + 7u);
    std::vector<double> us(17);
    std::vector<double> vs(13);
    for (double& u : us) {
        u = AwayFromKnots(gen, b.data.u);
    }
    for (double& v : vs) {
        v = AwayFromKnots(gen, b.data.v);
    }
    std::sort(us.begin(), us.end());
    std::sort(vs.begin(), vs.end());
    Krx3AxesArray points;
    Krx3AxesArray normals;
    Krx3AxesArray su;
    Krx3AxesArray sv;
    b.ours.EvaluateOnGridRaw(us.data(), static_cast<int>(us.size()), vs.data(), static_cast<int>(vs.size()), points,
                             &normals, &su, &sv);
    ASSERT_EQ(points.GetSize1(), static_cast<int>(us.size()));
    ASSERT_EQ(points.GetSize2(), static_cast<int>(vs.size()));
    ASSERT_EQ(points.GetSize3(), 3);
    for (int i = 0; i < static_cast<int>(us.size()); ++i) {
        for (int j = 0; j < static_cast<int>(vs.size()); ++j) {
            gp_Pnt P;
            gp_Vec D1U;
            gp_Vec D1V;
            b.peer->D1(us[i], vs[j], P, D1U, D1V);
            double peer[3][3];
            Store(P, peer[0]);
            Store(D1U, peer[1]);
            Store(D1V, peer[2]);
            double ours[4][3];
            for (int k = 0; k < 3; ++k) {
                ours[0][k] = points.Get(i, j, k);
                ours[1][k] = su.Get(i, j, k);
                ours[2][k] = sv.Get(i, j, k);
                ours[3][k] = normals.Get(i, j, k);
            }
            EXPECT_LE(Distance(ours[0], peer[0]), kRelTol * b.Scale(0, 0)) << "point at " << At(us[i], vs[j]);
            EXPECT_LE(Distance(ours[1], peer[1]), kRelTol * std::max(Norm(peer[1]), b.Scale(1, 0)))
                << "Su at " << At(us[i], vs[j]);
            EXPECT_LE(Distance(ours[2], peer[2]), kRelTol * std::max(Norm(peer[2]), b.Scale(0, 1)))
                << "Sv at " << At(us[i], vs[j]);
            const gp_Vec cross = D1U.Crossed(D1V);
            const double sine = cross.Magnitude() / (D1U.Magnitude() * D1V.Magnitude());
            if (sine > 1e-2) {
                const double n[3] = {cross.X() / cross.Magnitude(), cross.Y() / cross.Magnitude(),
                                     cross.Z() / cross.Magnitude()};
                EXPECT_LE(Distance(ours[3], n), 1e-9 / sine) << "normal at " << At(us[i], vs[j]);
            }
        }
    }
}

// The self-contained evaluator of polynomial nets, up to third order.
class PeerPolynomialSurfaceCheck : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(PeerPolynomialSurfaceCheck, SelfContainedEvaluatorMatchesThePeer) {
    const SurfaceCase c = GetParam();
    SCOPED_TRACE(Describe(c));
    Built b(c);
    std::mt19937 gen(c.seed * 23u + 9u);
    for (int n = 0; n < 100; ++n) {
        const double uv[2] = {AwayFromKnots(gen, b.data.u), AwayFromKnots(gen, b.data.v)};
        OurValues ours;
        double(*a)[3] = ours.a;
        b.ours.EvaluateNonRationalUpToThird(uv, true, true, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
        PeerValues peer;
        EvaluatePeer(*b.peer, uv[0], uv[1], 0, 0, peer);
        ExpectSame(b, ours, peer, At(uv[0], uv[1]));
    }
}

std::string CaseName(const ::testing::TestParamInfo<SurfaceCase>& info) {
    const SurfaceCase& c = info.param;
    char name[64];
    std::snprintf(name, sizeof name, "%s_%dx%d_seed%u", c.rational ? "Rational" : "Polynomial", c.orderU, c.orderV,
                  c.seed);
    return std::string(name);
}

std::vector<SurfaceCase> PolynomialCases() {
    std::vector<SurfaceCase> cases;
    for (const SurfaceCase& c : AllCases()) {
        if (!c.rational) {
            cases.push_back(c);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RandomSurfaces, PeerSurfaceCheck, ::testing::ValuesIn(AllCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(RandomSurfaces, PeerPolynomialSurfaceCheck, ::testing::ValuesIn(PolynomialCases()), CaseName);

}  // namespace
