// The four-sided closing of a fillet gap against an end face cuts both
// fillet surfaces first: each by the plane through its floor rail at the
// trim parameter that holds the end face's edge there, the cut face coming
// back as an untrimmed surface. Two straight quarter-circle strips of radius
// r stand between the floor z = 0 and the wall y = 0: A over x in [-10, 0],
// B over x in [0, 10]; the end face's edges cross their floor rails y = r at
// x = -2 (A) and x = 2 (B) at an angle in the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace gap_end_cut {

using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;

const double kRadius = 1.5;

// The strip along +x from x0: v runs from the floor rail (y = r, z = 0) to
// the wall rail (y = 0, z = r) over the quarter circle about (y, z) = (r, r).
SurfaceRef StripSurface(double x0, double u0, double u1) {
    const double w = std::sqrt(0.5), r = kRadius;
    const double section[3][3] = {{r, 0, 1}, {0, 0, w}, {0, r, 1}};
    std::vector<double> net;
    for (double u : {u0, u1}) {
        for (const auto& q : section) net.insert(net.end(), {q[2] * (x0 + u), q[2] * q[0], q[2] * q[1], q[2]});
    }
    return SurfaceRef::Adopt(new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, u0, u1),
                                               fillet_test::BezierKnots(3, 0.0, 1.0), 4, true));
}

// Distance of a point from the strips' quarter-cylinder (axis y = z = r).
double CylinderDistance(const double* p) {
    return std::fabs(std::hypot(p[1] - kRadius, p[2] - kRadius) - kRadius);
}

// A kernel fillet whose rails are the strip's: the floor rail first.
class StraightStripFillet : public KrxGeoFillet {
public:
    explicit StraightStripFillet(double x0) : m_x0(x0) { AddSegment(); }
    void SetTolerance(double) override {}
    bool Compute() override { return true; }
    void EvaluateFirstContact(double t, double* uv, double* d1, double* d2) override { Contact(t, 0.0, uv, d1, d2); }
    void EvaluateSecondContact(double t, double* uv, double* d1, double* d2) override { Contact(t, 1.0, uv, d1, d2); }
    void EvaluateFirstRail(double t, double* p, double* d1, double* d2) override { Rail(t, kRadius, 0.0, p, d1, d2); }
    void EvaluateSecondRail(double t, double* p, double* d1, double* d2) override { Rail(t, 0.0, kRadius, p, d1, d2); }
    void EvaluateCenter(double t, double* c, double* d1) override {
        c[0] = m_x0 + t, c[1] = kRadius, c[2] = kRadius;
        if (d1) d1[0] = 1.0, d1[1] = d1[2] = 0.0;
    }
    double GetChord(double) override { return kRadius * std::sqrt(2.0); }
    const std::vector<double>& GetResultFlags(bool* startFlag, bool* endFlag) override {
        *startFlag = *endFlag = false;
        return m_flags;
    }

private:
    static void Contact(double t, double v, double* uv, double* d1, double* d2) {
        uv[0] = t, uv[1] = v;
        if (d1) d1[0] = 1.0, d1[1] = 0.0;
        if (d2) d2[0] = d2[1] = 0.0;
    }
    void Rail(double t, double y, double z, double* p, double* d1, double* d2) const {
        p[0] = m_x0 + t, p[1] = y, p[2] = z;
        if (d1) d1[0] = 1.0, d1[1] = d1[2] = 0.0;
        if (d2) d2[0] = d2[1] = d2[2] = 0.0;
    }
    double m_x0;
    std::vector<double> m_flags;
};

// Stops at the four-sided blend and keeps the two fillet boundaries it was
// given (sampled at 21 stations).
class StoppedAtBlend : public HevKrTopFilletGapSegment210 {
public:
    using HevKrTopFilletGapSegment210::HevKrTopFilletGapSegment210;
    std::vector<std::vector<double>> boundaries[2];
    bool reachedBlend = false;

protected:
    int RunFourSidedBlend(Krx4SideBlend& blend, KrxNurbsDiPar&) override {
        reachedBlend = true;
        for (int k = 0; k < 2; ++k) {
            KrxCurve* c = blend.GetCurve(k);
            double t0, t1;
            c->GetDomain(t0, t1);
            for (int i = 0; i <= 20; ++i) {
                std::vector<double> p(3);
                c->Evaluate(t0 + (t1 - t0) * i / 20.0, p.data());
                boundaries[k].push_back(p);
            }
        }
        return -1;
    }
};

// The end face's edge through the floor rail point (x, r, 0) in the floor
// direction d, over [0, 1] from 5 before to 5 after it.
HevKrRefPtr<KrxCurve> EdgeThrough(double x, const double* d) {
    const std::vector<double> points = {x - 5 * d[0], kRadius - 5 * d[1], 0.0, x + 5 * d[0], kRadius + 5 * d[1], 0.0};
    return HevKrRefPtr<KrxCurve>(KrxTestCurves::Polynomial(points, 2).Get());
}

struct EndFaceCorner {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(3, 10);
    HevKrRefPtr<StraightStripFillet> fa = HevKrRefPtr<StraightStripFillet>::Adopt(new StraightStripFillet(-10.0));
    HevKrRefPtr<StraightStripFillet> fb = HevKrRefPtr<StraightStripFillet>::Adopt(new StraightStripFillet(0.0));
    HevKrRefPtr<HevKrTopFilletSegment> sa, sb;
    SurfaceRef A = StripSurface(-10.0, 0.0, 10.0), B = StripSurface(0.0, 0.0, 10.0);
    SurfaceRef floor;
    HevKrRefPtr<HevKrTopBody> endFace;
    HevKrRefPtr<KrxCurve> edgeA, edgeB;
    HevKrRefPtr<StoppedAtBlend> gap;

    // Edge directions in the floor at angles a (at A) and b (at B) to +x;
    // trim parameters tA on A and tB on B.
    EndFaceCorner(double a, double b, double tA, double tB) {
        sa = Segment(fa.Get());
        sb = Segment(fb.Get());
        const double o[3] = {-20, -20, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
        floor = fillet_test::MakePlane(o, x, y, 0, 40, 0, 40);
        const double dA[3] = {std::cos(a), std::sin(a), 0}, dB[3] = {std::cos(b), std::sin(b), 0};
        edgeA = EdgeThrough(-10.0 + tA, dA);
        edgeB = EdgeThrough(tB, dB);
        auto factory = GetBoundTopFactory(nullptr);
        endFace = factory->CreateBodyFromSurface(config.Get(), floor, 1);
        // The wall rails' support: the wall y = 0.
        const double wo[3] = {-20, 0, -20}, wz[3] = {0, 0, 1};
        SurfaceRef wall = fillet_test::MakePlane(wo, x, wz, 0, 40, 0, 40);
        gap = HevKrRefPtr<StoppedAtBlend>::Adopt(new StoppedAtBlend(factory.Get(), sa.Get(), nullptr, sb.Get(),
                                                                    nullptr, wall.Get(), 1, nullptr, config.Get()));
        gap->SetFirstSurface(A.Get(), 1);
        gap->SetSecondSurface(B.Get(), 1);
        gap->SetEndFace(endFace.Get(), 1, edgeA.Get(), 0.5, tA, edgeB.Get(), 0.5, tB);
    }
    HevKrRefPtr<HevKrTopFilletSegment> Segment(KrxGeoFillet* fillet) {
        auto s = CreateTopFilletSegment(fillet, 0, 0.1, nullptr, config.Get());
        s->SetRange(0, 10, true);
        s->SetFirstContactRange(0, 10);
        s->SetSecondContactRange(0, 10);
        s->SetLimits(0, 10);
        return s;
    }
};

void At(const KrxNurbsDiPar& s, double u, double v, double* p) {
    std::vector<double> S;
    const double uv[2] = {u, v};
    s.EvaluatePoint(uv, S);
    std::copy(S.begin(), S.begin() + 3, p);
}

// Signed distance of p from the vertical plane through (x, r, 0) that holds
// the floor direction at angle a, positive towards (sin a, -cos a).
double FromCutPlane(const double* p, double x, double a) {
    return (p[0] - x) * std::sin(a) - (p[1] - kRadius) * std::cos(a);
}

class FilletGapEndFaceCut : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

}  // namespace gap_end_cut

using namespace gap_end_cut;

TEST_F(FilletGapEndFaceCut, BothStripsComeBackUntrimmedUpToTheirCutPlanes) {
    // (angle at A, angle at B) of the end face's edges in the floor.
    const double cases[][2] = {{M_PI / 2, M_PI / 2}, {M_PI / 3, 2 * M_PI / 3}, {2 * M_PI / 3, M_PI / 4}};
    const double tolerance = 0.01;  // the converter's smallest fitting tolerance
    for (const auto& angles : cases) {
        SCOPED_TRACE(testing::Message() << "edges at " << angles[0] << " and " << angles[1]);
        EndFaceCorner c(angles[0], angles[1], 8.0, 2.0);
        EXPECT_FALSE(c.gap->ComputeAgainstEndFace());  // the stopped blend
        ASSERT_TRUE(c.gap->reachedBlend);
        HevKrRefPtr<KrxNurbsDiPar> first, second;
        c.gap->GetModifiedSurfaces(&first, &second);
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
        EXPECT_EQ(first.Get(), c.gap->GetFirstSurface());
        EXPECT_EQ(second.Get(), c.gap->GetSecondSurface());
        EXPECT_NE(first.Get(), c.A.Get());
        EXPECT_NE(second.Get(), c.B.Get());

        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k == 0 ? "A" : "B");
            const KrxNurbsDiPar& s = k == 0 ? *first : *second;
            const double cutX = k == 0 ? -2.0 : 2.0, a = angles[k];
            // The kept side: A before its cut, B after it.
            const double keep = k == 0 ? -1.0 : 1.0;
            double u0, u1, v0, v1;
            s.GetDomain(u0, u1, v0, v1);
            const double rect[4] = {u0, u1, v0, v1};
            // The new surface's domain boundary is the cut face's boundary:
            // the old end section, the two rails and the cut (A's cut at its
            // u end, B's at its u start), all on the old strip.
            const double cutU = k == 0 ? u1 : u0, farU = k == 0 ? u0 : u1;
            for (int i = 0; i <= 20; ++i) {
                const double x = i / 20.0;
                double p[3];
                At(s, cutU, v0 + (v1 - v0) * x, p);
                EXPECT_LT(std::fabs(FromCutPlane(p, cutX, a)), tolerance);
                EXPECT_LT(CylinderDistance(p), tolerance);
                At(s, farU, v0 + (v1 - v0) * x, p);
                EXPECT_NEAR(p[0], k == 0 ? -10.0 : 10.0, tolerance);
                At(s, u0 + (u1 - u0) * x, v0, p);
                EXPECT_NEAR(p[1], kRadius, tolerance);
                EXPECT_NEAR(p[2], 0.0, tolerance);
                At(s, u0 + (u1 - u0) * x, v1, p);
                EXPECT_NEAR(p[1], 0.0, tolerance);
                EXPECT_NEAR(p[2], kRadius, tolerance);
                // Inside: on the strip, on the kept side of the plane.
                At(s, u0 + (u1 - u0) * x, v0 + (v1 - v0) * 0.5, p);
                EXPECT_LT(CylinderDistance(p), tolerance);
                EXPECT_GT(keep * FromCutPlane(p, cutX, a), -tolerance);
            }
            // The cut curve worked out on the strip (plane and quarter
            // circle) lies on the new surface: nearest distance by brute
            // force.
            for (int i = 0; i <= 10; ++i) {
                const double phi = M_PI / 2 * i / 10.0;
                const double y = kRadius - kRadius * std::sin(phi), z = kRadius - kRadius * std::cos(phi);
                const double P[3] = {cutX + (y - kRadius) * std::cos(a) / std::sin(a), y, z};
                EXPECT_LT(KrxSurfaceBruteForce::NearestDistance(s, P, rect), tolerance) << "phi " << phi;
            }
            // The four-sided blend was given the cut as the fillet boundary.
            for (const auto& p : c.gap->boundaries[k]) {
                EXPECT_LT(std::fabs(FromCutPlane(p.data(), cutX, a)), tolerance);
            }
        }
    }
}

TEST_F(FilletGapEndFaceCut, WithoutAPlaneOrACutTheStripsStayAsTheyAre) {
    // An edge along the rail places no plane; a plane beyond the strip's end
    // cuts nothing; without end curves, with edges of no direction (not a
    // number) or segments without a kernel fillet nothing is placed.
    enum Change { kNone, kNoCurves, kNanEdges, kBareSegments };
    struct Case {
        const char* name;
        double a, tA;
        Change change;
    };
    const Case cases[] = {{"edge along the rail", 0.0, 8.0, kNone},
                          {"plane beyond the end", M_PI / 2, 12.0, kNone},
                          {"no end curves", M_PI / 2, 8.0, kNoCurves},
                          {"edges not a number", M_PI / 2, 8.0, kNanEdges},
                          {"segments without a kernel fillet", M_PI / 2, 8.0, kBareSegments}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EndFaceCorner c(k.a, M_PI - k.a, k.tA, 10.0 - k.tA);
        if (k.change == kNoCurves) {
            c.gap->SetEndFace(c.endFace.Get(), 1, nullptr, 0, 8, nullptr, 0, 2);
        } else if (k.change == kNanEdges) {
            const double nan = std::nan("");
            HevKrRefPtr<KrxCurve> bad(KrxTestCurves::Polynomial({nan, nan, nan, nan, nan, nan}, 2).Get());
            c.gap->SetEndFace(c.endFace.Get(), 1, bad.Get(), 0.5, 8, bad.Get(), 0.5, 2);
        } else if (k.change == kBareSegments) {
            auto bare = CreateTopFilletSegment(nullptr, 0, 0.1, nullptr, c.config.Get());
            KrxNurbsDiPar* wall = c.gap->GetSupport();
            c.gap = HevKrRefPtr<StoppedAtBlend>::Adopt(new StoppedAtBlend(GetBoundTopFactory(nullptr).Get(),
                                                                          bare.Get(), nullptr, bare.Get(), nullptr,
                                                                          wall, 1, nullptr, c.config.Get()));
            c.gap->SetFirstSurface(c.A.Get(), 1);
            c.gap->SetSecondSurface(c.B.Get(), 1);
            c.gap->SetEndFace(c.endFace.Get(), 1, c.edgeA.Get(), 0.5, 8, c.edgeB.Get(), 0.5, 2);
        }
        c.gap->ComputeAgainstEndFace();
        HevKrRefPtr<KrxNurbsDiPar> first, second;
        c.gap->GetModifiedSurfaces(&first, &second);
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_EQ(c.gap->GetFirstSurface(), c.A.Get());
        EXPECT_EQ(c.gap->GetSecondSurface(), c.B.Get());
    }
}

TEST_F(FilletGapEndFaceCut, ThePatchClosesTheGapBetweenTheCutStrips) {
    // Edges at 60 and 135 degrees: the four-sided patch against the floor
    // and the wall meets both cut ends without a gap and keeps to the strips'
    // quarter-cylinder.
    EndFaceCorner c(M_PI / 3, 3 * M_PI / 4, 8.0, 2.0);
    auto gap = CreateTopFilletGapSegment(GetBoundTopFactory(nullptr).Get(), c.sa.Get(), nullptr, c.sb.Get(), nullptr,
                                         c.gap->GetSupport(), 1, nullptr, c.config.Get());
    gap->SetFirstSurface(c.A.Get(), 1);
    gap->SetSecondSurface(c.B.Get(), 1);
    gap->SetTolerances(0.01, 0.00872664626, 0.1);
    gap->SetEndFace(c.endFace.Get(), 1, c.edgeA.Get(), 0.5, 8.0, c.edgeB.Get(), 0.5, 2.0);
    ASSERT_TRUE(gap->ComputeAgainstEndFace());
    HevKrRefPtr<KrxNurbsDiPar> patch;
    HevKrRefPtr<HevKrTopBody> trimA, trimB;
    int join = -1, made = 0;
    HevKrRefPtr<HevKrTopBody> body = gap->GetResults(&patch, &trimA, &trimB, &join, &made, nullptr);
    ASSERT_TRUE(patch);
    EXPECT_TRUE(body);
    EXPECT_EQ(made, 1);
    double p0, p1, q0, q1;
    patch->GetDomain(p0, p1, q0, q1);
    const double patchRect[4] = {p0, p1, q0, q1};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "A" : "B");
        const KrxNurbsDiPar& s = *(k == 0 ? gap->GetFirstSurface() : gap->GetSecondSurface());
        double u0, u1, v0, v1;
        s.GetDomain(u0, u1, v0, v1);
        for (int i = 0; i <= 10; ++i) {
            double p[3];
            At(s, k == 0 ? u1 : u0, v0 + (v1 - v0) * i / 10.0, p);
            EXPECT_LT(KrxSurfaceBruteForce::NearestDistance(*patch, p, patchRect), 0.01) << i;
        }
    }
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            double p[3];
            At(*patch, p0 + (p1 - p0) * i / 10.0, q0 + (q1 - q0) * j / 10.0, p);
            EXPECT_LT(CylinderDistance(p), 0.02) << i << " " << j;
        }
    }
}
