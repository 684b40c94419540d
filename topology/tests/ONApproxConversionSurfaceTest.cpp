// Surface conversions that may approximate: periodic surfaces cut into
// non-periodic pieces, restriction to parameter intervals, result codes, and
// curves on surfaces built from host curves.
#include "topology/HevKrONApproxConversions.h"

#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_offsetsurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Sets the knots of one direction: clamped uniform on [0, 1] with the given
// interior knots, or, for periodic, unclamped uniform with domain [0, cvs - degree].
void SetKnots(ON_NurbsSurface& s, int dir, bool periodic, const std::vector<double>& interior = {}) {
    // The host leaves out the two outermost knots of the textbook form, so a direction holds order
    // + control points - 2 knots. A cubic with 5 points has 7.
    const int order = s.Order(dir);
    const int count = s.KnotCount(dir);
    if (periodic) {
        // Shifting by order - 2 puts parameter 0 at the start of the domain. For order 4 and 7
        // control points the 9 knots run from -2 to 6, and the domain is knots 2 to 6, which is
        // [0, 4].
        for (int i = 0; i < count; ++i) s.SetKnot(dir, i, i - (order - 2.0));
        return;
    }
    // The caller must pass exactly as many interior knots as there are control points beyond the
    // order, or the writes do not match the knot count. For order 4 and 5 points that is 3 zeros,
    // 1 interior knot and 3 ones; with 4 points the default empty list fits.
    int k = 0;
    for (int i = 0; i < order - 1; ++i) s.SetKnot(dir, k++, 0.0);
    for (double x : interior) s.SetKnot(dir, k++, x);
    for (int i = 0; i < order - 1; ++i) s.SetKnot(dir, k++, 1.0);
}

// Bicubic surface on [0, 1] x [0, 1] with an interior knot in each direction.
std::unique_ptr<ON_NurbsSurface> WavySurface(bool rationalEqualWeights = false) {
    auto s = std::make_unique<ON_NurbsSurface>(3, rationalEqualWeights, 4, 4, 5, 5);
    SetKnots(*s, 0, false, {0.5});
    SetKnots(*s, 1, false, {0.5});
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const ON_3dPoint p(i, j, 0.3 * std::sin(1.7 * i + 0.9 * j));
            if (rationalEqualWeights) {
                // The host takes a four-coordinate control point in homogeneous form, so the
                // coordinates are multiplied by the weight. With the same weight 1.5 everywhere
                // the surface has the same points as the non-rational one, which makes the weights
                // removable.
                s->SetCV(i, j, ON_4dPoint(1.5 * p.x, 1.5 * p.y, 1.5 * p.z, 1.5));
            } else {
                s->SetCV(i, j, p);
            }
        }
    return s;
}

// A torus-like bicubic surface: periodic in V (unless only U is asked
// for), and in U too when asked.
std::unique_ptr<ON_NurbsSurface> RingSurface(bool periodicU, bool periodicV = true) {
    // A periodic cubic repeats its first three control points at the end, so 4 distinct points
    // need 7. An open direction has just the 4, a single span without interior knots.
    const int nu = periodicU ? 7 : 4;
    const int nv = periodicV ? 7 : 4;
    auto s = std::make_unique<ON_NurbsSurface>(3, false, 4, 4, nu, nv);
    SetKnots(*s, 0, periodicU);
    SetKnots(*s, 1, periodicV);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            // The remainder makes indices 4, 5 and 6 land on the angles of 0, 1 and 2, which
            // closes the direction smoothly. In an open direction the angles stop at 270 degrees,
            // so the surface does not close there.
            const double theta = (periodicU ? i % 4 : i) * 0.5 * ON_PI;
            const double phi = (periodicV ? j % 4 : j) * 0.5 * ON_PI;
            // The control points lie on a tube of radius 1 around a circle of radius 3: their
            // distance from the axis is 4, 3, 2 and 3 as phi makes its quarter turns.
            const double r = 3.0 + std::cos(phi);
            s->SetCV(i, j, ON_3dPoint(r * std::cos(theta), r * std::sin(theta), std::sin(phi)));
        }
    return s;
}

// Reads three coordinates from the result, so it is meant for surfaces in space. Parameters are
// passed as they are, and the tests rely on the kernel surface keeping the host's parametrisation.
ON_3dPoint KernelSurfacePoint(const KrxNurbsDiPar& s, double u, double v) {
    std::vector<double> p;
    const double uv[2] = {u, v};
    s.EvaluatePoint(uv, p);
    return ON_3dPoint(p[0], p[1], p[2]);
}

}  // namespace

// With both directions periodic, V is still the one that gets cut. Two pieces are expected in
// either case, not four.
TEST(ONApproxConversionSurface, PeriodicSurfaceIsCutInHalvesOfItsPeriodicDirection) {
    for (bool periodicU : {false, true}) {
        SCOPED_TRACE(periodicU ? "periodic both ways" : "periodic in V");
        auto ring = RingSurface(periodicU);
        ASSERT_TRUE(ring->IsPeriodic(1));
        ASSERT_EQ(ring->IsPeriodic(0), periodicU);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> out;
        // Code 1 stands for an exact result here; the point comparison below holds the pieces to
        // that.
        EXPECT_EQ(ONNurbsSurfaceToNonPeriodicDiPars(ring.get(), out, true), 1);
        ASSERT_EQ(out.size(), 2u);
        const ON_Interval du = ring->Domain(0);
        const ON_Interval dv = ring->Domain(1);
        for (int piece = 0; piece < 2; ++piece) {
            const KrxNurbsDiPar& s = *out[static_cast<std::size_t>(piece)];
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            s.GetDomain(u0, u1, v0, v1);
            // Cut in V only: U keeps its domain (clamped at its ends when it
            // was periodic, which the kernel needs).
            EXPECT_NEAR(u0, du[0], 1e-12);
            EXPECT_NEAR(u1, du[1], 1e-12);
            EXPECT_FALSE(s.GetKnotVectorU().IsPeriodic());
            EXPECT_FALSE(s.GetKnotVectorV().IsPeriodic());
            // The V domain is [0, 4], so the pieces cover [0, 2] and [2, 4], in that order.
            // Together they leave neither a gap nor an overlap.
            EXPECT_NEAR(v0, piece == 0 ? dv[0] : dv.Mid(), 1e-12);
            EXPECT_NEAR(v1, piece == 0 ? dv.Mid() : dv[1], 1e-12);
            {
                // Exact: the host's points at the same parameters.
                for (int i = 0; i <= 8; ++i)
                    for (int j = 0; j <= 8; ++j) {
                        // Nine steps from end to end include both borders of the piece, so the cut
                        // at the middle and the seam of the period are compared too.
                        const double u = u0 + (u1 - u0) * i / 8.0;
                        const double v = v0 + (v1 - v0) * j / 8.0;
                        EXPECT_LT(KernelSurfacePoint(s, u, v).DistanceTo(ring->PointAt(u, v)), 1e-12);
                    }
            }
        }
        // Converted as it is, the surface comes back whole and exact.
        HevKrRefPtr<KrxNurbsDiPar> whole;
        // No intervals and no restriction: this path yields one surface over the full period,
        // where the call above yields two halves.
        EXPECT_EQ(ONSurfaceToDiPar(ring.get(), whole, nullptr, nullptr, true, false), 1);
        ASSERT_TRUE(whole);
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j <= 6; ++j) {
                const double u = du.ParameterAt(i / 6.0);
                const double v = dv.ParameterAt(j / 6.0);
                EXPECT_LT(KernelSurfacePoint(*whole, u, v).DistanceTo(ring->PointAt(u, v)), 1e-12);
            }
        // The input is not changed.
        EXPECT_TRUE(ring->IsPeriodic(1));
    }
}

// Calls the fit directly, since the conversion above gives exact pieces for such a ring. Each
// direction in turn is the periodic one, because a fit that swaps U and V for one of them would
// pass a test of the other alone.
TEST(ONApproxConversionSurface, PeriodicSurfaceFitKeepsTheInputsOrientation) {
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(d == 1 ? "periodic in V" : "periodic in U");
        auto ring = RingSurface(d == 0, d == 1);
        ASSERT_TRUE(ring->IsPeriodic(d));
        const ON_Interval domain[2] = {ring->Domain(0), ring->Domain(1)};
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> out;
        // The second argument asks for two halves. With U periodic they cover U [0, 2] and [2, 4],
        // each over V [0, 1].
        hevkr_approx::FitPeriodicSurface(*ring, true, out);
        ASSERT_EQ(out.size(), 2u);
        for (int piece = 0; piece < 2; ++piece) {
            const KrxNurbsDiPar& s = *out[static_cast<std::size_t>(piece)];
            double lo[2], hi[2];
            s.GetDomain(lo[0], hi[0], lo[1], hi[1]);
            // The other direction keeps its domain, the periodic one is halved.
            EXPECT_NEAR(lo[1 - d], domain[1 - d][0], 1e-9);
            EXPECT_NEAR(hi[1 - d], domain[1 - d][1], 1e-9);
            EXPECT_NEAR(lo[d], piece == 0 ? domain[d][0] : domain[d].Mid(), 1e-9);
            EXPECT_NEAR(hi[d], piece == 0 ? domain[d].Mid() : domain[d][1], 1e-9);
            for (int i = 0; i <= 10; ++i)
                for (int j = 0; j <= 10; ++j) {
                    const double u = lo[0] + (hi[0] - lo[0]) * i / 10.0;
                    const double v = lo[1] + (hi[1] - lo[1]) * j / 10.0;
                    const ON_3dPoint p = KernelSurfacePoint(s, u, v);
                    double cu = 0.0, cv = 0.0;
                    // The fit may drift along the surface, so its distance is taken to the nearest
                    // host point and held to 0.001. The point at equal parameters gets the looser
                    // bound of 0.05.
                    ASSERT_TRUE(ring->GetClosestPoint(p, &cu, &cv));
                    EXPECT_LE(p.DistanceTo(ring->PointAt(cu, cv)), 0.001);
                    // Same parameters, nearly the same point: not transposed.
                    EXPECT_LT(p.DistanceTo(ring->PointAt(u, v)), 0.05);
                }
        }
    }
}

TEST(ONApproxConversionSurface, NonPeriodicAndRefusedSurfaces) {
    auto wavy = WavySurface();
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> out;
    EXPECT_EQ(ONNurbsSurfaceToNonPeriodicDiPars(wavy.get(), out, true), 1);
    EXPECT_EQ(out.size(), 1u);
    ON_PlaneSurface plane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)));
    // The list still holds the piece of the call before, so finding it empty shows that a refusal
    // clears earlier results. A plane is no NURBS surface and this function does not convert it,
    // unlike ONSurfaceToDiPar.
    EXPECT_EQ(ONNurbsSurfaceToNonPeriodicDiPars(&plane, out, true), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ONNurbsSurfaceToNonPeriodicDiPars(nullptr, out, true), 0);
    EXPECT_TRUE(out.empty());
    // One bad coordinate in a single control point is enough to refuse the whole surface, though
    // the same surface was accepted above.
    wavy->m_cv[5] = NAN;
    EXPECT_EQ(ONNurbsSurfaceToNonPeriodicDiPars(wavy.get(), out, true), 0);
    EXPECT_TRUE(out.empty());
}

TEST(ONApproxConversionSurface, RestrictionCutsOnlyBeyondTheTolerance) {
    auto wavy = WavySurface();
    struct Case {
        ON_Interval u, v;
        bool restrict;
        double u0, u1, v0, v1;
    };
    // Each row gives the wanted intervals, the switch, then the domain expected back. In the
    // second row 0.9995 lies 0.0005 before the end, so U stays open up to 1.0. The third passes
    // real intervals with the switch off, and they have no effect.
    const Case cases[] = {
        // 0.0005 after the start: within 0.001, no cut at that side.
        {{0.0005, 0.6}, {0.3, 1.0}, true, 0.0, 0.6, 0.3, 1.0},
        {{0.2, 0.9995}, {0.0, 0.7}, true, 0.2, 1.0, 0.0, 0.7},
        {{0.2, 0.6}, {0.3, 0.7}, false, 0.0, 1.0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<KrxNurbsDiPar> out;
        // A cut does not lower the code: the remaining part has the host's points at the same
        // parameters, so it still counts as exact.
        EXPECT_EQ(ONSurfaceToDiPar(wavy.get(), out, &c.u, &c.v, true, c.restrict), 1);
        ASSERT_TRUE(out);
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        out->GetDomain(u0, u1, v0, v1);
        EXPECT_NEAR(u0, c.u0, 1e-12);
        EXPECT_NEAR(u1, c.u1, 1e-12);
        EXPECT_NEAR(v0, c.v0, 1e-12);
        EXPECT_NEAR(v1, c.v1, 1e-12);
        // Still the host's surface where it is kept.
        for (double u : {u0, 0.5 * (u0 + u1), u1})
            for (double v : {v0, 0.5 * (v0 + v1), v1})
                EXPECT_LT(KernelSurfacePoint(*out, u, v).DistanceTo(wavy->PointAt(u, v)), 1e-12);
    }
    // The input keeps its domain.
    EXPECT_EQ(wavy->Domain(0)[0], 0.0);
    EXPECT_EQ(wavy->Domain(1)[1], 1.0);
}

TEST(ONApproxConversionSurface, ResultCodesOfSurfaceKinds) {
    HevKrRefPtr<KrxNurbsDiPar> out;
    // A plane goes through its NURBS form, restricted to the intervals.
    ON_PlaneSurface plane(ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 1)));
    const ON_Interval u(0.25, 0.5);
    const ON_Interval v(0.1, 0.9);
    // Code 0 does not mean failure by itself. Here it comes with a surface, and for refused input
    // below it comes without one, so a caller has to look at the pointer as well.
    EXPECT_EQ(ONSurfaceToDiPar(&plane, out, &u, &v, true, true), 0);
    ASSERT_TRUE(out);
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    out->GetDomain(u0, u1, v0, v1);
    EXPECT_NEAR(u0, 0.25, 1e-12);
    EXPECT_NEAR(v1, 0.9, 1e-12);
    EXPECT_LT(KernelSurfacePoint(*out, 0.3, 0.4).DistanceTo(plane.PointAt(0.3, 0.4)), 1e-12);

    // Equal weights: the host can drop them, so the copy is non-rational (code 0).
    auto rational = WavySurface(true);
    // The fifth argument decides about the weights: false lets them be dropped, true keeps the
    // surface rational and with it code 1. The host surface must stay rational after both calls,
    // so dropping happens on a copy.
    EXPECT_EQ(ONSurfaceToDiPar(rational.get(), out, nullptr, nullptr, false, false), 0);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->IsRational());
    EXPECT_EQ(ONSurfaceToDiPar(rational.get(), out, nullptr, nullptr, true, false), 1);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->IsRational());
    EXPECT_TRUE(rational->IsRational());

    // A surface without a NURBS form.
    ON_OffsetSurface offset(WavySurface().release(), 0.5);
    // The code -1 sets a surface that has no NURBS form apart from refused input, which gives 0.
    // The pointer was filled by the previous call and must come back empty.
    EXPECT_EQ(ONSurfaceToDiPar(&offset, out, nullptr, nullptr, true, false), -1);
    EXPECT_FALSE(out);

    EXPECT_EQ(ONSurfaceToDiPar(nullptr, out, nullptr, nullptr, true, false), 0);
    EXPECT_FALSE(out);
    auto bad = WavySurface();
    bad->m_cv[3] = INFINITY;
    EXPECT_EQ(ONSurfaceToDiPar(bad.get(), out, nullptr, nullptr, true, false), 0);
    EXPECT_FALSE(out);
    // Comparisons with NaN are false, so a plain tolerance test would take this bound for one that
    // needs no cut. The expected answer is a refusal, not the uncut surface.
    const ON_Interval nanInterval(NAN, 0.5);
    EXPECT_EQ(ONSurfaceToDiPar(WavySurface().get(), out, &nanInterval, nullptr, true, true), 0);
    EXPECT_FALSE(out);
}

TEST(ONApproxConversionSurface, CurvesOnSurfacesFromHostCurves) {
    auto wavy = WavySurface();
    // A single quadratic span on [0, 1]. Its control points lie inside the unit square, and so
    // does the whole curve, which keeps every sampled parameter pair within the surface's domain.
    ON_NurbsCurve c2(2, false, 3, 3);
    const double k[] = {0.0, 0.0, 1.0, 1.0};
    for (int i = 0; i < 4; ++i) c2.SetKnot(i, k[i]);
    c2.SetCV(0, ON_3dPoint(0.1, 0.2, 0));
    c2.SetCV(1, ON_3dPoint(0.6, 0.9, 0));
    c2.SetCV(2, ON_3dPoint(0.9, 0.3, 0));

    // The conversion returns a raw pointer whose reference the caller must give back with Release,
    // not delete. The custom deleter does so even when an assertion leaves the test early.
    std::unique_ptr<KrxNurbsPCurve, void (*)(KrxNurbsPCurve*)> pcurve(
        ONCurvesToPCurve(&c2, wavy.get(), nullptr, true, nullptr, nullptr, true),
        [](KrxNurbsPCurve* p) { if (p) p->Release(); });
    ASSERT_TRUE(pcurve);
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        double p[3];
        // The kernel curve evaluates to the point in space, so it is compared with the host
        // surface at the parameters that the 2-D curve gives for the same t.
        pcurve->Evaluate(t, p);
        const ON_3dPoint uv = c2.PointAt(t);
        EXPECT_LT(ON_3dPoint(p[0], p[1], p[2]).DistanceTo(wavy->PointAt(uv.x, uv.y)), 1e-12);
    }

    // Only a 2-D NURBS curve gives a 2-D parameter curve: a 2-D line is
    // fitted in space, and a 3-D curve is no parameter curve.
    ON_LineCurve line2d(ON_3dPoint(0.1, 0.1, 0), ON_3dPoint(0.8, 0.5, 0));
    line2d.ChangeDimension(2);
    EXPECT_EQ(ONCurvesToPCurve(&line2d, wavy.get(), nullptr, true, nullptr, nullptr, true), nullptr);
    ON_LineCurve line3d(ON_3dPoint(0.1, 0.1, 0), ON_3dPoint(0.8, 0.5, 0));
    EXPECT_EQ(ONCurvesToPCurve(&line3d, wavy.get(), nullptr, true, nullptr, nullptr, true), nullptr);
    EXPECT_EQ(ONCurvesToPCurve(&c2, nullptr, nullptr, true, nullptr, nullptr, true), nullptr);
    EXPECT_EQ(ONCurvesToPCurve(nullptr, wavy.get(), nullptr, true, nullptr, nullptr, true), nullptr);

    // One holder serves two curves on one surface: converted once.
    ON_CurveOnSurface first(c2.Duplicate(), nullptr, wavy->Duplicate());
    ON_CurveOnSurface second(c2.Duplicate(), nullptr, wavy->Duplicate());
    second.m_c2->Reverse();
    HevKrRefPtr<KrxNurbsDiPar> holder;
    KrxNurbsPCurve* a = ONCurveOnSurfaceToPCurve(&first, holder, nullptr, true, nullptr, nullptr, true);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(holder);
    // The two host surfaces are separate duplicates, so an unchanged pointer shows that a filled
    // holder is used again without relying on equal host pointers.
    KrxNurbsDiPar* converted = holder.Get();
    KrxNurbsPCurve* b = ONCurveOnSurfaceToPCurve(&second, holder, nullptr, true, nullptr, nullptr, true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(holder.Get(), converted);
    double pa[3], pb[3];
    // Reversing negates the host curve's domain, [0, 1] becoming [-1, 0], so the end parameters
    // are asked for instead of assumed. The start of the first curve must meet the end of the
    // reversed one.
    a->Evaluate(a->GetStartParameter(), pa);
    b->Evaluate(b->GetEndParameter(), pb);
    EXPECT_LT(ON_3dPoint(pa[0], pa[1], pa[2]).DistanceTo(ON_3dPoint(pb[0], pb[1], pb[2])), 1e-12);
    a->Release();
    b->Release();

    // A 2-D curve stored with z = 0 in three coordinates is read as 2-D.
    ON_NurbsCurve stored3d(c2);
    // Raising the dimension from 2 to 3 fills z with 0, so the curve still carries plain u and v
    // values.
    stored3d.ChangeDimension(3);
    ON_CurveOnSurface third(stored3d.Duplicate(), nullptr, wavy->Duplicate());
    HevKrRefPtr<KrxNurbsDiPar> fresh;
    KrxNurbsPCurve* c = ONCurveOnSurfaceToPCurve(&third, fresh, nullptr, true, nullptr, nullptr, true);
    ASSERT_NE(c, nullptr);
    c->Release();

    // Without a usable parameter curve or surface: none.
    ON_CurveOnSurface noSurface(c2.Duplicate(), nullptr, new ON_OffsetSurface(WavySurface().release(), 1.0));
    // A new holder is needed, since a filled one would supply a surface and hide that the offset
    // surface cannot be converted. It is checked right after that call, before a convertible
    // surface is passed with it.
    HevKrRefPtr<KrxNurbsDiPar> empty;
    EXPECT_EQ(ONCurveOnSurfaceToPCurve(&noSurface, empty, nullptr, true, nullptr, nullptr, true), nullptr);
    EXPECT_FALSE(empty);
    // The surface is one that converts, so the missing result is due to the 2-D line, which is not
    // a NURBS curve.
    ON_CurveOnSurface fittedCurve(line2d.Duplicate(), nullptr, wavy->Duplicate());
    EXPECT_EQ(ONCurveOnSurfaceToPCurve(&fittedCurve, empty, nullptr, true, nullptr, nullptr, true), nullptr);
    EXPECT_EQ(ONCurveOnSurfaceToPCurve(nullptr, empty, nullptr, true, nullptr, nullptr, true), nullptr);
}

TEST(ONApproxConversionSurface, TheExactCodeMeansTheSameSurfaceOnTheSameDomain) {
    // An inner U knot 0.0005 after the start is pushed to 0.001 by the
    // kernel: no longer an exact copy, whatever path converts it.
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "close knots" : "spaced knots");
        auto s = std::make_unique<ON_NurbsSurface>(3, false, 4, 4, 5, 5);
        SetKnots(*s, 0, false, {close ? 0.0005 : 0.5});
        SetKnots(*s, 1, false, {0.5});
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) s->SetCV(i, j, ON_3dPoint(i, j, 0.3 * std::sin(1.7 * i + 0.9 * j)));
        // The host accepts the knot at 0.0005, so a difference found below comes from the
        // conversion and not from a broken input.
        ASSERT_TRUE(s->IsValid());
        auto same = [&](const KrxNurbsDiPar& k) {
            for (int i = 0; i <= 20; ++i)
                for (int j = 0; j <= 20; ++j) {
                    const double u = i / 20.0, v = j / 20.0;
                    // Written as a negated "within" so that a NaN distance counts as different; a
                    // plain "greater than" would let it pass as equal.
                    if (!(KernelSurfacePoint(k, u, v).DistanceTo(s->PointAt(u, v)) <= 1e-9)) return false;
                }
            return true;
        };
        HevKrRefPtr<KrxNurbsDiPar> out;
        const int code = ONSurfaceToDiPar(s.get(), out, nullptr, nullptr, true, false);
        ASSERT_TRUE(out);
        // Makes sure the close knot really moves points by more than 1e-9. Without that, expecting
        // code 0 would prove nothing.
        EXPECT_EQ(same(*out), !close);
        EXPECT_EQ(code, close ? 0 : 1);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> pieces;
        const int piecesCode = ONNurbsSurfaceToNonPeriodicDiPars(s.get(), pieces, true);
        ASSERT_EQ(pieces.size(), 1u);
        // Either answer is accepted here, provided that code 1 and equal points go together.
        EXPECT_EQ(piecesCode == 1, same(*pieces[0]));
    }
}

TEST(ONApproxConversionSurface, APeriodicRationalSurfaceIsFittedToItsPoints) {
    // Weights 1 and 1.5 across both directions of a ring periodic in V: the
    // fit of the iso-curves must follow the surface's points, not the
    // homogeneous control values.
    auto ring = RingSurface(false, true);
    auto rational = std::make_unique<ON_NurbsSurface>(3, true, 4, 4, ring->CVCount(0), ring->CVCount(1));
    for (int dir = 0; dir < 2; ++dir)
        for (int i = 0; i < ring->KnotCount(dir); ++i) rational->SetKnot(dir, i, ring->Knot(dir, i));
    for (int i = 0; i < ring->CVCount(0); ++i)
        for (int j = 0; j < ring->CVCount(1); ++j) {
            ON_3dPoint p;
            ring->GetCV(i, j, p);
            // The weights alternate like a chessboard and repeat with the control points, so
            // columns 4 to 6 match 0 to 2 and the surface stays periodic in V. For i = 1, j = 0
            // the point (0, 4, 0) gets weight 1.5 and is stored as (0, 6, 0, 1.5).
            const double w = (i + j % 4) % 2 == 0 ? 1.0 : 1.5;
            rational->SetCV(i, j, ON_4dPoint(w * p.x, w * p.y, w * p.z, w));
        }
    ASSERT_TRUE(rational->IsPeriodic(1));
    for (bool halves : {true, false}) {
        SCOPED_TRACE(halves ? "halves" : "whole");
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> out;
        // Without halving the fit returns one piece over the full period, and both forms must meet
        // the same tolerance.
        hevkr_approx::FitPeriodicSurface(*rational, halves, out);
        ASSERT_EQ(out.size(), halves ? 2u : 1u);
        for (const auto& piece : out) {
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            piece->GetDomain(u0, u1, v0, v1);
            double worst = 0.0;
            for (int i = 0; i <= 12; ++i)
                for (int j = 0; j <= 12; ++j) {
                    const double u = u0 + (u1 - u0) * i / 12.0;
                    const double v = v0 + (v1 - v0) * j / 12.0;
                    const ON_3dPoint p = KernelSurfacePoint(*piece, u, v);
                    double cu = 0.0, cv = 0.0;
                    ASSERT_TRUE(rational->GetClosestPoint(p, &cu, &cv));
                    // Keeping the largest distance gives one assertion for each piece instead of
                    // 169, one for each sample.
                    worst = std::max(worst, p.DistanceTo(rational->PointAt(cu, cv)));
                }
            EXPECT_LE(worst, 0.001);
        }
    }
}

TEST(ONApproxConversionSurface, ARestrictionTheKernelCannotHoldIsRefused) {
    auto wavy = WavySurface();
    ON_PlaneSurface plane(ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 1)));
    struct Case {
        const char* name;
        const ON_Surface* surface;
        ON_Interval u;
        bool applied;
    };
    // The limit applies to what remains inside the domain: [0.9995, 1.5] is wide, but only 0.0005
    // of it overlaps [0, 1]. A width of 0.0015 is just large enough to be kept, for a NURBS
    // surface and for a plane.
    const Case cases[] = {
        {"U narrower than 0.001", wavy.get(), {0.25, 0.2501}, false},
        {"U overlapping the domain by 0.0005", wavy.get(), {0.9995, 1.5}, false},
        {"U beyond the domain", wavy.get(), {1.2, 1.5}, false},
        {"U narrower than 0.001 on a plane", &plane, {0.25, 0.2501}, false},
        {"U of 0.0015", wavy.get(), {0.25, 0.2515}, true},
        {"U of 0.0015 on a plane", &plane, {0.25, 0.2515}, true},
    };
    // V is the same valid interval in each case, so a refusal can be put down to U.
    const ON_Interval v(0.1, 0.9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<KrxNurbsDiPar> out;
        const int code = ONSurfaceToDiPar(c.surface, out, &c.u, &v, true, true);
        // A refused restriction must give no surface at all. Returning the uncut one would leave
        // the caller with a larger domain than it asked for.
        EXPECT_EQ(static_cast<bool>(out), c.applied);
        if (!out) {
            EXPECT_EQ(code, 0);
            continue;
        }
        // Whatever comes back holds the restriction.
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        out->GetDomain(u0, u1, v0, v1);
        // The narrow U range must come back with the asked bounds, 0.25 and 0.2515, not widened to
        // suit the kernel's knot spacing.
        EXPECT_NEAR(u0, c.u[0], 1e-12);
        EXPECT_NEAR(u1, c.u[1], 1e-12);
        EXPECT_NEAR(v0, v[0], 1e-12);
        EXPECT_NEAR(v1, v[1], 1e-12);
        for (double u : {u0, 0.5 * (u0 + u1), u1})
            EXPECT_LT(KernelSurfacePoint(*out, u, 0.5).DistanceTo(c.surface->PointAt(u, 0.5)), 1e-9);
    }
}
