// Rail lengths of computed fillets against the rails' closed forms: the
// straight rails of a 90 degree wedge and the circular rails of the fillet
// around the base of a cylinder.
#include "kernel/fillets/KrxFilletLength.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"

namespace {

struct Supports {
    HevKrRefPtr<KrxNurbsDiPar> a, b;
    HevKrRefPtr<KrxRadiusOrChordFillet> f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
};

Supports Wedge(double r) {
    Supports s;
    s.a = fillet_test::FirstHalfPlane(10.0, 10.0);
    s.b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
    s.f->SetFirstSurface(s.a.Get(), fillet_test::KeepsSide(*s.a, 5, 5, n1) ? 1 : -1);
    s.f->SetSecondSurface(s.b.Get(), fillet_test::KeepsSide(*s.b, 5, 5, n2) ? 1 : -1);
    s.f->SetRadius(r);
    s.f->SetTolerance(1e-5);
    return s;
}

Supports CylinderBase(double R, double r) {
    Supports s;
    s.b = fillet_test::QuarterCylinder(R, 6.0);
    const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    s.a = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    s.f->SetFirstSurface(s.a.Get(), fillet_test::KeepsSide(*s.a, 10, 10, up) ? 1 : -1);
    s.f->SetSecondSurface(s.b.Get(), fillet_test::KeepsSide(*s.b, 0.5, 1.0, out) ? 1 : -1);
    s.f->SetRadius(r);
    s.f->SetTolerance(1e-5);
    return s;
}

// The first and the last boundary crossing of the current segment.
void Crossings(KrxGeoFillet& f, double* t0, double* t1) {
    int code;
    f.GetBoundaryCrossing(0, &code, t0);
    f.GetBoundaryCrossing(f.GetBoundaryCrossingCount() - 1, &code, t1);
}

}  // namespace

TEST(KrxFilletLength, StraightRailsOfTheWedgeHaveTheEdgeLength) {
    Supports s = Wedge(1.5);
    ASSERT_TRUE(s.f->Compute());
    double t0, t1;
    Crossings(*s.f, &t0, &t1);
    for (int selector : {0, 1, -3, 7}) {
        auto length = HevKrMakeRef<KrxFilletLength>(s.f.Get(), t0, t1, selector, 1e-9);
        // Selector 0 measures the first rail (on z = 0), any other value the
        // second (on y = 0).
        std::vector<double> p, d;
        length->EvaluateFirstDerivative(0.5 * (t0 + t1), p, d);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_NEAR(selector == 0 ? p[2] : p[1], 0.0, 1e-6) << selector;
        EXPECT_NEAR(selector == 0 ? p[1] : p[2], 1.5, 1e-5) << selector;
        // The whole domain: computed once, then read from the cache.
        EXPECT_LT(length->GetCachedTotal(), 0.0);
        EXPECT_NEAR(length->Length(t0, t1), 10.0, 1e-4) << selector;
        const double total = length->GetCachedTotal();
        EXPECT_NEAR(total, 10.0, 1e-4);
        EXPECT_EQ(length->ComputeTotalLength(), total);
        EXPECT_EQ(length->GetTotalLength(), total);
        // The inverse lands where the length says.
        const double at = length->ParameterAtLength(t0, 3.25);
        EXPECT_NEAR(length->Length(t0, at), 3.25, 1e-7);
    }
}

TEST(KrxFilletLength, CircularRailsAroundACylinderBase) {
    const double R = 3.0, r = 0.8;
    Supports s = CylinderBase(R, r);
    ASSERT_TRUE(s.f->Compute());
    double t0, t1;
    Crossings(*s.f, &t0, &t1);
    for (int selector : {0, 1}) {
        KrxFilletLength length(s.f.Get(), t0, t1, selector, 1e-9);
        double p0[3], p1[3];
        if (selector == 0) {
            s.f->EvaluateFirstRail(t0, p0, nullptr, nullptr);
            s.f->EvaluateFirstRail(t1, p1, nullptr, nullptr);
        } else {
            s.f->EvaluateSecondRail(t0, p0, nullptr, nullptr);
            s.f->EvaluateSecondRail(t1, p1, nullptr, nullptr);
        }
        // The rail on the plane is the circle of radius R + r, the one on the
        // cylinder that of radius R; the arc between the ends.
        const double radius = selector == 0 ? R + r : R;
        const double angle = std::fabs(std::atan2(p1[1], p1[0]) - std::atan2(p0[1], p0[0]));
        EXPECT_NEAR(length.Length(t0, t1), radius * angle, 1e-4) << selector;
        EXPECT_NEAR(length.Length(t0, 0.5 * (t0 + t1)) + length.Length(0.5 * (t0 + t1), t1),
                    length.Length(t0, t1), 1e-8);
    }
}

TEST(KrxFilletLength, DomainOfTheCurrentSegmentAndNoSegment) {
    Supports s = Wedge(1.0);
    {
        // Not computed: no segment, an empty domain.
        KrxFilletLength none(s.f.Get(), 0, 1e-8);
        EXPECT_EQ(none.GetStartParameter(), 0.0);
        EXPECT_EQ(none.GetEndParameter(), 0.0);
        EXPECT_EQ(none.GetTotalLength(), 0.0);
    }
    ASSERT_TRUE(s.f->Compute());
    const int before = s.f->GetRefCount();
    {
        KrxFilletLength whole(s.f.Get(), 1, 1e-8);
        EXPECT_EQ(s.f->GetRefCount(), before + 1);
        double a, b;
        s.f->GetDomain(&a, &b);
        EXPECT_EQ(whole.GetStartParameter(), a);
        EXPECT_EQ(whole.GetEndParameter(), b);
        // A straight rail: the length is the distance of its ends.
        double pa[3], pb[3];
        s.f->EvaluateSecondRail(a, pa, nullptr, nullptr);
        s.f->EvaluateSecondRail(b, pb, nullptr, nullptr);
        EXPECT_NEAR(whole.GetTotalLength(), std::hypot(pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]), 1e-6);
        std::vector<double> breaks;
        whole.GetSpanBreaks(a, b, breaks);
        EXPECT_EQ(breaks, (std::vector<double>{a, b}));
    }
    EXPECT_EQ(s.f->GetRefCount(), before);
    KrxFilletLength detached(nullptr, 0, 1e-8);
    EXPECT_EQ(detached.GetTotalLength(), 0.0);
}
