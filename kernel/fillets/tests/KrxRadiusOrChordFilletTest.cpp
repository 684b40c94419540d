// The radius-or-chord fillet between supports whose fillets are known in
// closed form: two half planes meeting along an edge at 60, 90 and 120
// degrees, and a plane with a quarter cylinder standing on it.
#include "kernel/fillets/KrxRadiusOrChordFillet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"

namespace {

double RadiusOrChordFilletDist(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Sides for the fillet inside the wedge of the two half planes: +1 when the
// surface's own normal points into the wedge.
int SideFor(const KrxNurbsDiPar& s, const double* wanted) {
    return fillet_test::KeepsSide(s, 5.0, 5.0, wanted) ? 1 : -1;
}

struct RadiusOrChordFilletWedge {
    double angle;
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b;
    explicit RadiusOrChordFilletWedge(double degrees) : angle(degrees * M_PI / 180.0), b(fillet_test::SecondHalfPlane(angle, 10.0, 10.0)) {}
    void Configure(KrxRadiusOrChordFillet& f) const {
        const double n1[3] = {0, 0, 1}, n2[3] = {0, std::sin(angle), -std::cos(angle)};
        f.SetFirstSurface(a.Get(), SideFor(*a, n1));
        f.SetSecondSurface(b.Get(), SideFor(*b, n2));
    }
    double FromA(const double* p) const { return p[2]; }
    double FromB(const double* p) const { return std::sin(angle) * p[1] - std::cos(angle) * p[2]; }
    double FromEdge(const double* p) const { return std::hypot(p[1], p[2]); }
};

}  // namespace

TEST(KrxRadiusOrChordFillet, StepAndBudgetFromTheDiagonal) {
    struct Case {
        double diagonal, step;
        int budget;
    } cases[] = {{100.0, 10.0, 11}, {4.0, 2.0, 3}, {400.0, 10.0, 41}, {9.0, 3.0, 4}};
    for (const Case& c : cases) {
        double step;
        int budget;
        KrxRadiusOrChordFillet::ComputeStepAndBudget(c.diagonal, &step, &budget);
        EXPECT_DOUBLE_EQ(step, c.step) << c.diagonal;
        EXPECT_EQ(budget, c.budget) << c.diagonal;
    }
}

TEST(KrxRadiusOrChordFillet, WedgeGivesOneSegmentAlongTheWholeEdge) {
    for (double degrees : {60.0, 90.0, 120.0}) {
        for (bool chord : {false, true}) {
            RadiusOrChordFilletWedge w(degrees);
            auto f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
            w.Configure(*f);
            const double size = 1.5;
            const double r = chord ? size / std::sqrt(2.0 * (1.0 + std::cos(w.angle))) : size;
            if (chord) {
                f->SetChord(size);
            } else {
                f->SetRadius(size);
            }
            f->SetTolerance(1e-5);
            ASSERT_TRUE(f->Compute()) << degrees << " " << chord;
            ASSERT_EQ(f->GetSegmentCount(), 1) << degrees;
            EXPECT_EQ(f->GetCurrentSegment(), 0);
            // Both supports end where the edge ends, so the trace crosses a u
            // boundary of each support at each end of the edge (a corner
            // keeps both codes): as a set, one u-end of each support at 0
            // and the other u-end of each at the edge length.
            ASSERT_EQ(f->GetBoundaryCrossingCount(), 4) << degrees;
            std::vector<int> atStart, atEnd;
            for (int i = 0; i < 4; ++i) {
                int code = -1;
                double t = -1;
                f->GetBoundaryCrossing(i, &code, &t);
                EXPECT_TRUE(code % 4 < 2) << code;
                if (std::fabs(t) < 1e-4) {
                    atStart.push_back(code);
                } else {
                    EXPECT_NEAR(t, 10.0, 1e-4);
                    atEnd.push_back(code);
                }
                if (i == 0) {
                    EXPECT_EQ(t, 0.0);
                }
            }
            ASSERT_EQ(atStart.size(), 2u);
            ASSERT_EQ(atEnd.size(), 2u);
            std::sort(atStart.begin(), atStart.end());
            std::sort(atEnd.begin(), atEnd.end());
            EXPECT_LT(atStart[0], 4);
            EXPECT_GE(atStart[1], 4);
            EXPECT_LT(atEnd[0], 4);
            EXPECT_GE(atEnd[1], 4);
            EXPECT_NE(atStart[0], atEnd[0]);
            EXPECT_NE(atStart[1], atEnd[1]);
            // Every stored row is a section of radius r.
            KrxInterpol* table = f->GetSegmentInterpol(0);
            const double contact = r / std::tan(w.angle / 2);
            for (int i = 0; i < table->GetCount(); ++i) {
                const double* row = table->GetRow(i);
                EXPECT_NEAR(w.FromEdge(row + 4), contact, 1e-5) << i;
                EXPECT_NEAR(w.FromEdge(row + 7), contact, 1e-5) << i;
                EXPECT_NEAR(w.FromA(row + 10), r, 1e-5) << i;
                EXPECT_NEAR(w.FromB(row + 10), r, 1e-5) << i;
                if (chord) {
                    EXPECT_NEAR(row[13], r, 1e-9) << i;
                }
            }
            EXPECT_NEAR(f->GetRadius(3.0), r, 1e-8);
            EXPECT_NEAR(f->GetChord(3.0), chord ? size : 2 * r * std::cos(w.angle / 2), 1e-6);
            // The section arc is the circle of radius r.
            for (double t : {0.5, 5.0, 9.5}) {
                double c[3];
                f->EvaluateCenter(t, c, nullptr);
                for (int k = 0; k <= 20; ++k) {
                    double p[3];
                    f->ComputeSectionArc(-1.0 + 0.1 * k, t, p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
                    EXPECT_NEAR(RadiusOrChordFilletDist(p, c), r, 1e-5);
                }
            }
        }
    }
}

TEST(KrxRadiusOrChordFillet, PlaneAndCylinderAroundTheBase) {
    const double R = 3.0, r = 0.8;
    HevKrRefPtr<KrxNurbsDiPar> cylinder = fillet_test::QuarterCylinder(R, 6.0);
    const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<KrxNurbsDiPar> plane = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    auto f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
    f->SetFirstSurface(plane.Get(), fillet_test::KeepsSide(*plane, 10, 10, up) ? 1 : -1);
    f->SetSecondSurface(cylinder.Get(), fillet_test::KeepsSide(*cylinder, 0.5, 1.0, out) ? 1 : -1);
    f->SetRadius(r);
    f->SetTolerance(1e-5);
    ASSERT_TRUE(f->Compute());
    ASSERT_EQ(f->GetSegmentCount(), 1);
    // The trace runs on into the extended domains; the fillet of the
    // supports lies between the two crossings of the cylinder's arc ends.
    ASSERT_EQ(f->GetBoundaryCrossingCount(), 2);
    int c0, c1;
    double t0 = 0, t1 = 0;
    f->GetBoundaryCrossing(0, &c0, &t0);
    f->GetBoundaryCrossing(1, &c1, &t1);
    EXPECT_EQ(t0, 0.0);
    // u min and u max of the cylinder (the second support).
    EXPECT_EQ(std::min(c0, c1), 4);
    EXPECT_EQ(std::max(c0, c1), 5);
    EXPECT_GT(t1, 0.0);
    for (int k = 0; k <= 20; ++k) {
        const double t = t0 + (t1 - t0) * k / 20.0;
        double c[3], p1[3], p2[3];
        f->EvaluateCenter(t, c, nullptr);
        f->EvaluateFirstRail(t, p1, nullptr, nullptr);
        f->EvaluateSecondRail(t, p2, nullptr, nullptr);
        EXPECT_NEAR(std::hypot(c[0], c[1]), R + r, 1e-4) << t;
        EXPECT_NEAR(c[2], r, 1e-4);
        EXPECT_NEAR(RadiusOrChordFilletDist(c, p1), r, 1e-4);
        EXPECT_NEAR(RadiusOrChordFilletDist(c, p2), r, 1e-4);
        for (double s : {-0.5, 0.0, 0.5}) {
            double p[3];
            f->ComputeSectionArc(s, t, p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr);
            EXPECT_NEAR(RadiusOrChordFilletDist(p, c), r, 1e-4);
        }
    }
}

TEST(KrxRadiusOrChordFillet, LargerDomainExtensionTracesFurther) {
    // The second support runs 5 further than the first at both ends: the
    // trace goes on past the first support's ends while the second contact
    // is inside, as long as the first contact stays in its extended domain.
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    const double o[3] = {-5, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 10.0);
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
    auto f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
    f->SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1) ? 1 : -1);
    f->SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2) ? 1 : -1);
    f->SetRadius(1.0);
    f->SetDomainExtension(0.05);
    ASSERT_TRUE(f->Compute());
    double a0, a1;
    f->GetDomain(&a0, &a1);
    KrxInterpol* before = f->GetSegmentInterpol(0);
    f->SetDomainExtension(2.0);
    ASSERT_TRUE(f->Compute());
    double b0, b1;
    f->GetDomain(&b0, &b1);
    EXPECT_GT(b1 - b0, a1 - a0 + 1.0);
    // The segment slot is reused.
    EXPECT_EQ(f->GetSegmentInterpol(0), before);
}

TEST(KrxRadiusOrChordFillet, BadInputGivesNoFillet) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double size : {0.0, -1.0, nan}) {
        RadiusOrChordFilletWedge w(90.0);
        KrxRadiusOrChordFillet f;
        w.Configure(f);
        f.SetRadius(size);
        EXPECT_FALSE(f.Compute()) << size;
        EXPECT_EQ(f.GetSegmentCount(), 0);
        EXPECT_EQ(f.GetCurrentSegment(), -1);
        EXPECT_EQ(f.GetBoundaryCrossingCount(), 0);
        f.SetChord(size);
        EXPECT_FALSE(f.Compute());
    }
    for (double tol : {0.0, nan}) {
        RadiusOrChordFilletWedge w(90.0);
        KrxRadiusOrChordFillet f;
        w.Configure(f);
        f.SetRadius(1.0);
        f.SetTolerance(tol);
        EXPECT_FALSE(f.Compute());
    }
    {
        // A missing support.
        RadiusOrChordFilletWedge w(90.0);
        KrxRadiusOrChordFillet f;
        f.SetFirstSurface(w.a.Get(), 1);
        f.SetRadius(1.0);
        EXPECT_FALSE(f.Compute());
        EXPECT_EQ(f.GetRadius(0.0), 1.0);
    }
    {
        // Parallel planes facing each other 1 apart: no ball of radius 2
        // touches both.
        const double o1[3] = {0, 0, 0}, o2[3] = {0, 0, 1}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::MakePlane(o1, du, dv, 0, 10, 0, 10);
        HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::MakePlane(o2, du, dv, 0, 10, 0, 10);
        const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
        KrxRadiusOrChordFillet f;
        f.SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, up) ? 1 : -1);
        f.SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, down) ? 1 : -1);
        f.SetRadius(2.0);
        EXPECT_FALSE(f.Compute());
        EXPECT_EQ(f.GetSegmentCount(), 0);
        // Chord mode with the same normals on both: no finite radius.
        KrxRadiusOrChordFillet g;
        g.SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, up) ? 1 : -1);
        g.SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, up) ? 1 : -1);
        g.SetChord(1.0);
        EXPECT_FALSE(g.Compute());
    }
    {
        // Sizes along a law are not computed here.
        RadiusOrChordFilletWedge w(90.0);
        KrxRadiusOrChordFillet f;
        w.Configure(f);
        f.SetVariableRadius(nullptr, 1.0, 2.0);
        EXPECT_FALSE(f.Compute());
        EXPECT_TRUE(f.IsVariable());
    }
}

TEST(KrxRadiusOrChordFillet, ScaledSupportsGiveScaledFillets) {
    for (double scale : {1e-3, 1e3}) {
        HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0 * scale, 10.0 * scale);
        HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0 * scale, 10.0 * scale);
        const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
        KrxRadiusOrChordFillet f;
        f.SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5 * scale, 5 * scale, n1) ? 1 : -1);
        f.SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5 * scale, 5 * scale, n2) ? 1 : -1);
        f.SetRadius(1.5 * scale);
        f.SetTolerance(1e-5 * scale);
        const bool ok = f.Compute();
        // Whatever the absolute thresholds do at these scales, a result is
        // a correct fillet and nothing stored is NaN.
        if (ok) {
            KrxInterpol* table = f.GetSegmentInterpol(0);
            for (int i = 0; i < table->GetCount(); ++i) {
                const double* row = table->GetRow(i);
                for (int k = 0; k < table->GetRowLength(); ++k) {
                    ASSERT_TRUE(std::isfinite(row[k]));
                }
                EXPECT_NEAR(row[12], 1.5 * scale, 1e-4 * scale) << scale;
            }
        }
        RecordProperty(scale < 1 ? "small" : "large", ok ? "fillet" : "none");
    }
}

TEST(KrxRadiusOrChordFillet, DegenerateSupportRaisesWithoutLeavingASegment) {
    // The second support collapsed onto a line: it has no normal anywhere.
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    const double o[3] = {0, 0, 0}, du[3] = {1, 0, 0}, along[3] = {1, 0, 0};
    HevKrRefPtr<KrxNurbsDiPar> line = fillet_test::MakePlane(o, du, along, 0.0, 10.0, 0.0, 10.0);
    const double n1[3] = {0, 0, 1};
    KrxRadiusOrChordFillet f;
    f.SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1) ? 1 : -1);
    f.SetSecondSurface(line.Get(), 1);
    f.SetRadius(1.0);
    bool raised = false;
    bool result = true;
    try {
        result = f.Compute();
    } catch (const HevKrException&) {
        raised = true;
    }
    // Either the kernel exception, or a plain failure: never a segment.
    EXPECT_TRUE(raised || !result);
    EXPECT_EQ(f.GetSegmentCount(), 0);
    EXPECT_EQ(f.GetBoundaryCrossingCount(), 0);
}

TEST(KrxRadiusOrChordFillet, ResultDoesNotDependOnTheSurfacesExtrapolationSwitch) {
    const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    std::vector<std::vector<double>> tables;
    for (bool before : {false, true}) {
        HevKrRefPtr<KrxNurbsDiPar> cylinder = fillet_test::QuarterCylinder(3.0, 6.0);
        HevKrRefPtr<KrxNurbsDiPar> plane = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
        // What another user of the surfaces may have left set.
        cylinder->SetExtrapolation(before);
        plane->SetExtrapolation(before);
        KrxRadiusOrChordFillet f;
        f.SetFirstSurface(plane.Get(), fillet_test::KeepsSide(*plane, 10, 10, up) ? 1 : -1);
        f.SetSecondSurface(cylinder.Get(), fillet_test::KeepsSide(*cylinder, 0.5, 1.0, out) ? 1 : -1);
        f.SetRadius(0.8);
        ASSERT_TRUE(f.Compute());
        KrxInterpol* t = f.GetSegmentInterpol(0);
        std::vector<double> all;
        for (int i = 0; i < t->GetCount(); ++i) {
            all.push_back(t->GetParameter(i));
            all.insert(all.end(), t->GetRow(i), t->GetRow(i) + t->GetRowLength());
        }
        tables.push_back(all);
        // The caller's setting is given back.
        EXPECT_EQ(cylinder->GetExtrapolation(), before);
        EXPECT_EQ(plane->GetExtrapolation(), before);
    }
    EXPECT_EQ(tables[0], tables[1]);
}

TEST(KrxRadiusOrChordFillet, BoundarySolutionRules) {
    // Mid points 0.0009 apart are one solution, 0.0011 apart two, in any
    // direction.
    struct Gap {
        double apart;
        bool same;
    } gaps[] = {{0.0, true}, {0.0009, true}, {0.0011, false}, {0.5, false}};
    const double directions[3][3] = {{1, 0, 0}, {0, 0.6, 0.8}, {-0.48, 0.6, -0.64}};
    for (const Gap& g : gaps) {
        for (const auto& d : directions) {
            const double a[3] = {3.0, -2.0, 7.5};
            const double b[3] = {a[0] + g.apart * d[0], a[1] + g.apart * d[1], a[2] + g.apart * d[2]};
            EXPECT_EQ(KrxRadiusOrChordFillet::IsSameBoundarySolution(a, b), g.same) << g.apart;
            EXPECT_EQ(KrxRadiusOrChordFillet::IsSameBoundarySolution(b, a), g.same) << g.apart;
        }
    }
    // The free edge parameter must lie strictly inside [low - tol, high + tol]:
    // a solution exactly at a bound plus the tolerance is rejected.
    const double low = 2.0, high = 6.0, tol = 0.25;
    struct Edge {
        double parameter;
        bool inside;
    } edges[] = {{4.0, true},           {low, true},        {high, true},         {low - 0.2, true},
                 {high + 0.2, true},    {low - tol, false}, {high + tol, false},  {high + 0.3, false},
                 {low - 0.3, false},    {std::nan(""), false}};
    for (const Edge& e : edges) {
        EXPECT_EQ(KrxRadiusOrChordFillet::IsInsideEdgeRange(e.parameter, low, high, tol), e.inside) << e.parameter;
    }
}

// A projection onto a support switches its extrapolation on and leaves it on;
// the fillet must not depend on whether such a query ran before, nor on the
// flag the caller left.
TEST(KrxRadiusOrChordFillet, ResultDoesNotDependOnEarlierQueriesOnTheSupports) {
    const double R = 3.0, r = 0.8;
    struct Trace {
        std::vector<double> crossings;
        std::vector<double> centres;
    };
    auto run = [&](int history) {
        HevKrRefPtr<KrxNurbsDiPar> cylinder = fillet_test::QuarterCylinder(R, 6.0);
        const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        HevKrRefPtr<KrxNurbsDiPar> plane = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
        if (history == 1) {
            // A projection whose bounds reach beyond the domain, on both.
            for (KrxNurbsDiPar* s : {cylinder.Get(), plane.Get()}) {
                KrxNormalProjOnSurf projector(s);
                projector.SetSearchMargin(0.5);
                double uv[2] = {0.0, 0.0};
                projector.ProjectPoint(Krx3DPoint(40.0, -30.0, 9.0), uv);
            }
        } else if (history == 2 || history == 3) {
            cylinder->SetExtrapolation(history == 2);
            plane->SetExtrapolation(history == 2);
        }
        const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
        auto f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
        f->SetFirstSurface(plane.Get(), fillet_test::KeepsSide(*plane, 10, 10, up) ? 1 : -1);
        f->SetSecondSurface(cylinder.Get(), fillet_test::KeepsSide(*cylinder, 0.5, 1.0, out) ? 1 : -1);
        f->SetRadius(r);
        f->SetTolerance(1e-5);
        Trace trace;
        if (!f->Compute()) {
            return trace;
        }
        for (int i = 0; i < f->GetBoundaryCrossingCount(); ++i) {
            int code = 0;
            double t = 0.0;
            f->GetBoundaryCrossing(i, &code, &t);
            trace.crossings.push_back(code);
            trace.crossings.push_back(t);
        }
        double t0, t1;
        f->GetDomain(&t0, &t1);
        for (int k = 0; k <= 20; ++k) {
            double c[3];
            f->EvaluateCenter(t0 + (t1 - t0) * k / 20.0, c, nullptr);
            trace.centres.insert(trace.centres.end(), c, c + 3);
        }
        return trace;
    };
    const Trace fresh = run(0);
    ASSERT_FALSE(fresh.centres.empty());
    for (int history : {1, 2, 3}) {
        const Trace other = run(history);
        ASSERT_EQ(other.crossings.size(), fresh.crossings.size()) << history;
        ASSERT_EQ(other.centres.size(), fresh.centres.size()) << history;
        for (std::size_t i = 0; i < fresh.crossings.size(); ++i) {
            EXPECT_NEAR(other.crossings[i], fresh.crossings[i], 1e-12) << history;
        }
        for (std::size_t i = 0; i < fresh.centres.size(); ++i) {
            EXPECT_NEAR(other.centres[i], fresh.centres[i], 1e-12) << history;
        }
    }
}

namespace {

// A quarter of the round of radius R along a box edge: the arc from the top
// (z = R, the arc's start) down to the side, about the axis x = 0, z = 0
// along y over [from, to] (alongX false), or about y = 0, z = 0 along x
// (alongX true), the arc then running from the top to the side y = R.
HevKrRefPtr<KrxNurbsDiPar> EdgeRound(double R, bool alongX, double from, double to) {
    const double w = std::sqrt(0.5);
    // (across, z, weight) of the arc's control points.
    const double arc[3][3] = {{0, R, 1}, {R, R, w}, {R, 0, 1}};
    std::vector<double> net;
    for (const auto& p : arc) {
        for (const double along : {from, to}) {
            const double x = alongX ? along : p[0], y = alongX ? p[0] : along;
            net.insert(net.end(), {p[2] * x, p[2] * y, p[2] * p[1], p[2]});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, fillet_test::BezierKnots(3, 0.0, 1.0),
                                                              fillet_test::BezierKnots(2, from, to), 4, true));
}

}  // namespace

// The upright ball of a box corner whose top edges were rounded first at R
// (the rounds about x = 0 and y = 0, the top z = R, the sides x = R and
// y = R): the ball of radius r < R rolls up inside both rounds, its centre
// (s, s, z) at R - r from both axes, until the rounds' contacts with the
// top cross at (0, 0, R), where both of its contacts arrive at once and its
// section shrinks to nothing. There the trace runs on through the point
// (both supports' normals meet, and the tangent a fillet's supports orient
// turns over with them) to the arcs' starts, crossed at one parameter with
// both contacts at the crossing: the fillet ends where the ball leaves
// both rounds, not short of it.
TEST(KrxRadiusOrChordFillet, TheBallLeavingTwoRoundsAtOnceIsTracedToWhereTheirContactsCross) {
    for (const double R : {7.6, 12.4, 3.0}) {
        for (const double share : {0.5, 0.75, 0.9}) {
            const double r = share * R;
            SCOPED_TRACE(testing::Message() << "rounds " << R << ", ball " << r);
            const HevKrRefPtr<KrxNurbsDiPar> a = EdgeRound(R, false, -20.0, R);
            const HevKrRefPtr<KrxNurbsDiPar> b = EdgeRound(R, true, -20.0, R);
            // Each round keeps the side towards its own axis, where the ball is.
            const double towardsA[3] = {-std::sqrt(0.5), 0.0, -std::sqrt(0.5)};
            const double towardsB[3] = {0.0, -std::sqrt(0.5), -std::sqrt(0.5)};
            auto f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
            f->SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 0.5, 0.0, towardsA) ? 1 : -1);
            f->SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 0.5, 0.0, towardsB) ? 1 : -1);
            f->SetRadius(r);
            f->SetTolerance(1e-5);
            ASSERT_TRUE(f->Compute());
            bool reached = false;
            for (int segment = 0; segment < f->GetSegmentCount() && !reached; ++segment) {
                ASSERT_TRUE(f->SetCurrentSegment(segment));
                // Both arcs' starts (the first support's u low, the
                // second's) crossed at one parameter.
                std::vector<double> first, second;
                for (int i = 0; i < f->GetBoundaryCrossingCount(); ++i) {
                    int code = -1;
                    double t = 0.0;
                    f->GetBoundaryCrossing(i, &code, &t);
                    if (code == 0) first.push_back(t);
                    if (code == 4) second.push_back(t);
                }
                for (const double t1 : first) {
                    for (const double t2 : second) {
                        if (std::fabs(t1 - t2) > 1e-4) continue;
                        reached = true;
                        double p1[3], p2[3], c[3];
                        f->EvaluateFirstRail(t1, p1, nullptr, nullptr);
                        f->EvaluateSecondRail(t1, p2, nullptr, nullptr);
                        f->EvaluateCenter(t1, c, nullptr);
                        const double crossing[3] = {0.0, 0.0, R}, centre[3] = {0.0, 0.0, R - r};
                        EXPECT_LT(RadiusOrChordFilletDist(p1, crossing), 1e-4);
                        EXPECT_LT(RadiusOrChordFilletDist(p2, crossing), 1e-4);
                        EXPECT_LT(RadiusOrChordFilletDist(c, centre), 1e-4);
                        // On the way up, the centre in closed form and both
                        // contacts at the radius from it.
                        double d0 = 0.0, d1 = 0.0;
                        f->GetDomain(&d0, &d1);
                        int along = 0;
                        for (int k = 0; k <= 200; ++k) {
                            const double t = d0 + (d1 - d0) * k / 200.0;
                            f->EvaluateCenter(t, c, nullptr);
                            f->EvaluateFirstRail(t, p1, nullptr, nullptr);
                            f->EvaluateSecondRail(t, p2, nullptr, nullptr);
                            if (!(c[0] > 1e-3 && c[2] > 0.0)) continue;
                            ++along;
                            EXPECT_NEAR(c[0], c[1], 1e-4) << t;
                            EXPECT_NEAR(std::hypot(c[0], c[2]), R - r, 1e-4) << t;
                            EXPECT_NEAR(RadiusOrChordFilletDist(c, p1), r, 1e-4) << t;
                            EXPECT_NEAR(RadiusOrChordFilletDist(c, p2), r, 1e-4) << t;
                        }
                        EXPECT_GT(along, 20);
                    }
                }
            }
            EXPECT_TRUE(reached) << "the trace stopped short of where the contacts cross";
        }
    }
}
