// Exact curve and surface conversions between the kernel and the host:
// round trips bit for bit, the special kernel curve kinds, and refused input.
#include "topology/HevKrONConversions.h"

#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "ONConversionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Returns one multiplicity for each interior knot: between 0 and maxCount entries, each from 1 to
// maxMultiplicity. With maxCount 4 the remainder by 5 gives 0 to 4 knots. maxMultiplicity must be
// at least 1 and maxCount at least 0, or the remainder would be taken by zero. Callers pass order
// - 1 as the limit because a knot of full multiplicity does not come back as one knot.
std::vector<int> RandomInterior(std::mt19937& rng, int order, int maxMultiplicity, int maxCount) {
    std::vector<int> interior;
    const int count = static_cast<int>(rng() % static_cast<unsigned>(maxCount + 1));
    for (int i = 0; i < count; ++i) {
        interior.push_back(1 + static_cast<int>(rng() % static_cast<unsigned>(maxMultiplicity)));
    }
    (void)order;
    return interior;
}

// Sizes are compared first because both buffers take their length from a; a larger b would write
// past the end of pb. A failed ASSERT leaves this helper alone, and the calling test carries on.
void ExpectSameControlPoints(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) {
    ASSERT_EQ(a.GetNumberOfControlPoints(), b.GetNumberOfControlPoints());
    ASSERT_EQ(a.GetStorageDimension(), b.GetStorageDimension());
    const int size = a.GetStorageDimension();
    std::vector<double> pa(static_cast<std::size_t>(size)), pb(static_cast<std::size_t>(size));
    for (int i = 0; i < a.GetNumberOfControlPoints(); ++i) {
        a.GetControlPointRaw(0, i, pa.data());
        b.GetControlPointRaw(0, i, pb.data());
        // Vector equality compares the doubles exactly, so a difference in the last bit fails. For
        // rational curves the raw values include the weight.
        EXPECT_EQ(pa, pb) << "control point " << i;
    }
}

} // namespace

TEST(ONConversionGeometry, KernelCurveRoundTripIsExact) {
    std::mt19937 rng(21);
    for (int order = 2; order <= 8; ++order) {
        for (int dim = 2; dim <= 3; ++dim) {
            // Order, dimension and rationality are crossed, giving 7 * 2 * 2 = 28 curves, each
            // with its own random interior knots.
            for (bool rational : {false, true}) {
                const std::vector<int> interior = RandomInterior(rng, order, order - 1, 4);
                ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> kernel = ConversionTestSupport::RandomKernelCurve(rng, order, interior, dim, rational);
                std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(kernel.get()));
                ASSERT_NE(host, nullptr);
                EXPECT_TRUE(host->IsValid());
                EXPECT_EQ(host->Dimension(), dim);
                EXPECT_EQ(host->IsRational(), rational);
                EXPECT_EQ(host->CVCount(), kernel->GetNumberOfControlPoints());
                // The host array holds one copy fewer of each end knot than a clamped kernel
                // vector. At order 4 with one simple interior knot the kernel has 4 + 1 + 4 = 9
                // knots and 5 control points, and the host has 3 + 1 + 3 = 7, which is 5 + 4 - 2.
                EXPECT_EQ(host->KnotCount(), host->CVCount() + order - 2);
                ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> back(ONNurbsCurveToMonoForm(host.get(), false));
                ASSERT_NE(back, nullptr);
                // The kernel keeps distinct values and multiplicities apart, so the way back has
                // to group the host's repeated knots and restore the missing end copies. Comparing
                // both lists exactly catches a wrong grouping as well as a changed value.
                EXPECT_EQ(back->GetKnotVectorConst().GetKnots(), kernel->GetKnotVectorConst().GetKnots());
                EXPECT_EQ(back->GetKnotVectorConst().GetMultiplicities(),
                          kernel->GetKnotVectorConst().GetMultiplicities());
                EXPECT_EQ(back->IsRational(), rational);
                ExpectSameControlPoints(*kernel, *back);
            }
        }
    }
}

TEST(ONConversionGeometry, InteriorKnotOfFullMultiplicityComesBackAsTwoKnots) {
    std::mt19937 rng(22);
    for (int order = 2; order <= 6; ++order) {
        // The distinct knots are start, a simple one, one repeated order times, and end, at
        // indices 0 to 3. At the third the curve may have a jump, since no control point has
        // influence on both of its sides.
        ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> kernel = ConversionTestSupport::RandomKernelCurve(rng, order, {1, order}, 3, true);
        std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(kernel.get()));
        ASSERT_NE(host, nullptr);
        // The writer must keep the order copies of the interior knot; dropping one would leave the
        // host array one entry short of its control points.
        EXPECT_EQ(host->KnotCount(), host->CVCount() + order - 2);
        ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> back(ONNurbsCurveToMonoForm(host.get(), false));
        ASSERT_NE(back, nullptr);
        const KrxKnotVector& a = kernel->GetKnotVectorConst();
        const KrxKnotVector& b = back->GetKnotVectorConst();
        // The full knot is split into order - 1 and 1 copies 0.001 apart
        // (at order 2 that is 1 and 1).
        ASSERT_EQ(b.GetNumberOfKnots(), a.GetNumberOfKnots() + 1) << order;
        // The first part of the split keeps the original value exactly, and just the single extra
        // copy moves. The gap is checked with a tolerance because neither 0.001 nor the shifted
        // knot is exact in binary.
        EXPECT_EQ(b.GetKnot(2), a.GetKnot(2));
        EXPECT_EQ(b.GetMultiplicity(2), order - 1);
        EXPECT_EQ(b.GetMultiplicity(3), 1);
        EXPECT_NEAR(b.GetKnot(3) - b.GetKnot(2), 0.001, 1e-12);
        // Splitting leaves the sum of multiplicities alone, so the control points still fit one to
        // one. At order 4 the sum is 4 + 1 + 4 + 4 = 13 before and 4 + 1 + 3 + 1 + 4 = 13 after,
        // giving 9 points both times.
        ExpectSameControlPoints(*kernel, *back);
    }
}

TEST(ONConversionGeometry, HostCurveRoundTripIsExact) {
    std::mt19937 rng(23);
    for (int order = 2; order <= 8; ++order) {
        for (bool rational : {false, true}) {
            const std::vector<int> interior = RandomInterior(rng, order, order - 1, 5);
            std::unique_ptr<ON_NurbsCurve> host = ConversionTestSupport::RandomHostCurve(rng, order, interior, 3, rational, 0.001);
            ASSERT_TRUE(host->IsValid());
            ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> kernel(ONNurbsCurveToMonoForm(host.get(), false));
            ASSERT_NE(kernel, nullptr);
            // CVSize counts the weight, so this is 3 for polynomial curves and 4 for rational
            // ones; the kernel stores the same layout.
            EXPECT_EQ(kernel->GetStorageDimension(), host->CVSize());
            std::unique_ptr<ON_NurbsCurve> back(KernelCurveToONNurbsCurve(kernel.get()));
            ASSERT_NE(back, nullptr);
            // The counts are asserted before the loops because the loops index both curves with
            // the limits of host.
            ASSERT_EQ(back->KnotCount(), host->KnotCount());
            ASSERT_EQ(back->CVCount(), host->CVCount());
            for (int i = 0; i < host->KnotCount(); ++i) {
                EXPECT_EQ(back->Knot(i), host->Knot(i)) << i;
            }
            for (int i = 0; i < host->CVCount(); ++i) {
                for (int k = 0; k < host->CVSize(); ++k) {
                    EXPECT_EQ(back->CV(i)[k], host->CV(i)[k]) << i << "," << k;
                }
            }
        }
    }
}

TEST(ONConversionGeometry, DropThirdCoordinateOnlyForPolynomialCurves) {
    std::mt19937 rng(24);
    std::unique_ptr<ON_NurbsCurve> planar = ConversionTestSupport::RandomHostCurve(rng, 4, {1}, 3, false, 0.1);
    // Clearing z puts the curve in the XY plane, so leaving out the third coordinate loses
    // nothing.
    for (int i = 0; i < planar->CVCount(); ++i) {
        planar->CV(i)[2] = 0.0;
    }
    // With the flag set, a polynomial curve of three values per point becomes one of two, and x
    // and y must arrive unchanged.
    ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> flat(ONNurbsCurveToMonoForm(planar.get(), true));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetStorageDimension(), 2);
    EXPECT_EQ(flat->GetDimension(), 2);
    std::vector<double> p(2);
    for (int i = 0; i < planar->CVCount(); ++i) {
        flat->GetControlPointRaw(0, i, p.data());
        EXPECT_EQ(p[0], planar->CV(i)[0]);
        EXPECT_EQ(p[1], planar->CV(i)[1]);
    }
    // For a rational curve the same flag has no effect: the kernel curve keeps four stored values
    // (x, y, z and weight) and stays three-dimensional.
    std::unique_ptr<ON_NurbsCurve> rational = ConversionTestSupport::RandomHostCurve(rng, 4, {1}, 3, true, 0.1);
    ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> kept(ONNurbsCurveToMonoForm(rational.get(), true));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetStorageDimension(), 4);
    EXPECT_EQ(kept->GetDimension(), 3);
}

TEST(ONConversionGeometry, KernelSurfaceRoundTripIsExact) {
    std::mt19937 rng(25);
    for (int orderU = 2; orderU <= 6; ++orderU) {
        for (bool rational : {false, true}) {
            // The remainder by 5 gives 0 to 4, so orderV runs from 2 to 6 independently of orderU.
            // This catches code that mixes up the two directions, which equal orders could hide.
            const int orderV = 2 + static_cast<int>(rng() % 5u);
            // Both RandomInterior calls are arguments of one call, so C++ does not fix which draws
            // from rng first. Either way each list respects the limit for its own order.
            ConversionTestSupport::KernelPtr<KrxNurbsDiPar> kernel =
                ConversionTestSupport::RandomKernelSurface(rng, orderU, orderV, RandomInterior(rng, orderU, orderU - 1, 3),
                                    RandomInterior(rng, orderV, orderV - 1, 3), rational);
            GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(kernel.get());
            ASSERT_FALSE(host.IsEmpty());
            EXPECT_TRUE(host->IsValid());
            // A count of one shows that the returned reference is the sole owner and no extra
            // reference was left behind by the conversion.
            EXPECT_EQ(host.UseCount(), 1);
            ConversionTestSupport::KernelPtr<KrxNurbsDiPar> back(ONNurbsSurfaceToDiPar(host.Get()));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->GetKnotVectorU().GetKnots(), kernel->GetKnotVectorU().GetKnots());
            EXPECT_EQ(back->GetKnotVectorU().GetMultiplicities(), kernel->GetKnotVectorU().GetMultiplicities());
            EXPECT_EQ(back->GetKnotVectorV().GetKnots(), kernel->GetKnotVectorV().GetKnots());
            EXPECT_EQ(back->GetKnotVectorV().GetMultiplicities(), kernel->GetKnotVectorV().GetMultiplicities());
            EXPECT_EQ(back->IsRational(), rational);
            ASSERT_EQ(back->GetStorageDimension(), kernel->GetStorageDimension());
            std::vector<double> a, b;
            for (int i = 0; i < kernel->GetNumberOfControlPointsU(); ++i) {
                for (int j = 0; j < kernel->GetNumberOfControlPointsV(); ++j) {
                    kernel->GetControlPoint(i, j, a);
                    back->GetControlPoint(i, j, b);
                    EXPECT_EQ(a, b);
                }
            }
        }
    }
}

TEST(ONConversionGeometry, HostSurfaceRoundTripIsExact) {
    std::mt19937 rng(26);
    // The orders add up to 8, so as u goes from 2 to 6, v goes from 6 to 2. The loop must stop at
    // 6: an order below 2 in v would leave 7 - order at zero, and RandomInterior takes a remainder
    // by that limit.
    for (int order = 2; order <= 6; ++order) {
        for (bool rational : {false, true}) {
            std::unique_ptr<ON_NurbsSurface> host =
                ConversionTestSupport::RandomHostSurface(rng, order, 8 - order, RandomInterior(rng, order, order - 1, 3),
                                  RandomInterior(rng, 8 - order, 7 - order, 3), rational, 0.001);
            ASSERT_TRUE(host->IsValid());
            ConversionTestSupport::KernelPtr<KrxNurbsDiPar> kernel(ONNurbsSurfaceToDiPar(host.get()));
            ASSERT_NE(kernel, nullptr);
            GeometryRef<ON_NurbsSurface> back = DiParToONNurbsSurface(kernel.get());
            ASSERT_FALSE(back.IsEmpty());
            for (int dir = 0; dir < 2; ++dir) {
                ASSERT_EQ(back->KnotCount(dir), host->KnotCount(dir));
                for (int i = 0; i < host->KnotCount(dir); ++i) {
                    EXPECT_EQ(back->Knot(dir, i), host->Knot(dir, i));
                }
            }
            for (int i = 0; i < host->CVCount(0); ++i) {
                for (int j = 0; j < host->CVCount(1); ++j) {
                    for (int k = 0; k < host->CVSize(); ++k) {
                        EXPECT_EQ(back->CV(i, j)[k], host->CV(i, j)[k]);
                    }
                }
            }
        }
    }
}

// A host surface read into the kernel holds the host's own values: every
// distinct knot with its multiplicity as the host array repeats it (the
// clamped ends once more), every control value bit for bit, and its points
// are the host's at the same parameters.
TEST(ONConversionGeometry, ConvertedSurfaceHoldsTheHostValuesBitForBit) {
    std::mt19937 rng(115);
    for (int order = 2; order <= 6; ++order) {
        for (bool rational : {false, true}) {
            // The trace number packs both loop variables: 41 means order 4 and rational, 40 the
            // same order without weights.
            SCOPED_TRACE(order * 10 + (rational ? 1 : 0));
            std::unique_ptr<ON_NurbsSurface> host = ConversionTestSupport::RandomHostSurface(
                rng, order, 8 - order, RandomInterior(rng, order, order - 1, 3),
                RandomInterior(rng, 8 - order, 7 - order, 3), rational, 0.001);
            ASSERT_TRUE(host->IsValid());
            ConversionTestSupport::KernelPtr<KrxNurbsDiPar> kernel(ONNurbsSurfaceToDiPar(host.get()));
            ASSERT_NE(kernel, nullptr);
            for (int dir = 0; dir < 2; ++dir) {
                const KrxKnotVector& knots = dir == 0 ? kernel->GetKnotVectorU() : kernel->GetKnotVectorV();
                // Rebuilds the host's flat knot array from the kernel's distinct knots, so the two
                // can be compared entry by entry without converting back.
                std::vector<double> expanded;
                for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
                    int count = knots.GetMultiplicity(i);
                    // A clamped end has order copies in the kernel and order - 1 in the host, so
                    // one copy is dropped at the first and last knot. At order 3, knots 0, 0.5, 1
                    // with multiplicities 3, 1, 3 expand to 0, 0, 0.5, 1, 1, which is five entries
                    // for four control points: 4 + 3 - 2.
                    if ((i == 0 || i + 1 == knots.GetNumberOfKnots()) && count == host->Order(dir)) {
                        --count;
                    }
                    expanded.insert(expanded.end(), static_cast<std::size_t>(count), knots.GetKnot(i));
                }
                ASSERT_EQ(static_cast<int>(expanded.size()), host->KnotCount(dir));
                for (int i = 0; i < host->KnotCount(dir); ++i) {
                    EXPECT_EQ(expanded[static_cast<std::size_t>(i)], host->Knot(dir, i));
                }
            }
            ASSERT_EQ(kernel->GetNumberOfControlPointsU(), host->CVCount(0));
            ASSERT_EQ(kernel->GetNumberOfControlPointsV(), host->CVCount(1));
            ASSERT_EQ(kernel->GetStorageDimension(), host->CVSize());
            // One buffer sized to the host's values per point serves for the raw reads; the
            // storage dimension was asserted equal just above, so the reads fit.
            std::vector<double> raw(static_cast<std::size_t>(host->CVSize()));
            for (int i = 0; i < host->CVCount(0); ++i) {
                for (int j = 0; j < host->CVCount(1); ++j) {
                    kernel->GetControlPointRaw(i, j, raw.data());
                    for (int k = 0; k < host->CVSize(); ++k) {
                        EXPECT_EQ(raw[static_cast<std::size_t>(k)], host->CV(i, j)[k]);
                    }
                }
            }
            const ON_Interval du = host->Domain(0), dv = host->Domain(1);
            // The values 0 and 1 land on the ends of the domain, where the clamped knots matter,
            // and the others fall inside. Both evaluators get the same parameters, so a shifted or
            // rescaled knot vector would show.
            for (double su : {0.0, 0.37, 1.0}) {
                for (double sv : {0.0, 0.61, 1.0}) {
                    const double uv[2] = {du.ParameterAt(su), dv.ParameterAt(sv)};
                    std::vector<double> p;
                    kernel->EvaluatePoint(uv, p);
                    const ON_3dPoint q = host->PointAt(uv[0], uv[1]);
                    // The tolerance grows with the distance from the origin because rounding does
                    // too, and the added 1 keeps it from vanishing near the origin. A point 9
                    // units away is allowed 1e-11.
                    const double scale = 1.0 + q.DistanceTo(ON_3dPoint(0.0, 0.0, 0.0));
                    EXPECT_NEAR(p[0], q.x, 1e-12 * scale);
                    EXPECT_NEAR(p[1], q.y, 1e-12 * scale);
                    EXPECT_NEAR(p[2], q.z, 1e-12 * scale);
                }
            }
        }
    }
}

// The surface writer keeps an interior knot of full multiplicity in full, as
// the curve writer does, so the knot array has n + k - 2 entries and no knot
// is left unset; the surface then comes back with that knot split in two.
TEST(ONConversionGeometry, SurfaceWithFullInteriorKnotIsWrittenCompletely) {
    std::mt19937 rng(27);
    for (int order = 2; order <= 5; ++order) {
        // The u direction has a single interior knot of multiplicity order, at index 1, while v
        // has order 3 and a simple interior knot. Even orders are rational, so both kinds are
        // covered without another loop.
        ConversionTestSupport::KernelPtr<KrxNurbsDiPar> kernel = ConversionTestSupport::RandomKernelSurface(rng, order, 3, {order}, {1}, order % 2 == 0);
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(kernel.get());
        ASSERT_FALSE(host.IsEmpty()) << order;
        const KrxKnotVector& ku = kernel->GetKnotVectorU();
        // At order 4 the u multiplicities are 4, 4, 4 and give 8 control points, so the host needs
        // 8 + 4 - 2 = 10 knots: 3 + 4 + 3.
        ASSERT_EQ(host->KnotCount(0), ku.GetNumberOfControlPoints() + order - 2);
        ASSERT_EQ(static_cast<int>(host->m_knot[0].size()), host->KnotCount(0));
        int copies = 0;
        for (int i = 0; i < host->KnotCount(0); ++i) {
            EXPECT_TRUE(std::isfinite(host->Knot(0, i)));
            // The comparison is exact, so a copy that was nudged aside by the writer would not be
            // counted.
            copies += host->Knot(0, i) == ku.GetKnot(1) ? 1 : 0;
        }
        EXPECT_EQ(copies, order);

        // Both evaluators agree on both sides of the knot line.
        const double u = ku.GetKnot(1);
        const double v = 0.5 * (kernel->GetStartV() + kernel->GetEndV());
        // At a knot of full multiplicity the surface may jump, so its value at u depends on the
        // side it is approached from. The host chooses the side by quadrant, 1 for above and 3 for
        // below in both directions, and the kernel by one flag for each direction; the two choices
        // have to match in each pass.
        for (int below = 0; below < 2; ++below) {
            double onValue[3];
            ASSERT_TRUE(host->Evaluate(u, v, 0, 3, onValue, below ? 3 : 1));
            double uv[2] = {u, v};
            double kValue[4];
            kernel->EvaluateRaw(uv, below == 1, below == 1, kValue);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(onValue[k], kValue[k], 1e-12 * (1.0 + std::fabs(kValue[k])));
            }
        }

        ConversionTestSupport::KernelPtr<KrxNurbsDiPar> back(ONNurbsSurfaceToDiPar(host.Get()));
        ASSERT_NE(back, nullptr);
        const KrxKnotVector& bu = back->GetKnotVectorU();
        // Reading back inserts one distinct knot, so the end knot moves from index 2 to 3 and the
        // nudged copy takes index 2.
        ASSERT_EQ(bu.GetNumberOfKnots(), ku.GetNumberOfKnots() + 1);
        EXPECT_EQ(bu.GetKnot(1), ku.GetKnot(1));
        EXPECT_EQ(bu.GetMultiplicity(1), order - 1);
        EXPECT_EQ(bu.GetMultiplicity(2), 1);
        EXPECT_NEAR(bu.GetKnot(2) - bu.GetKnot(1), 0.001, 1e-12);
        // The multiplicities still add up to the same total, 4 + 3 + 1 + 4 = 12 at order 4, so the
        // number of control points stays 8.
        EXPECT_EQ(back->GetNumberOfControlPointsU(), kernel->GetNumberOfControlPointsU());
    }
}

TEST(ONConversionGeometry, LineBecomesAnOrderTwoCurveOnTheUnitInterval) {
    ConversionTestSupport::KernelPtr<KrxLine> line(new KrxLine(Krx3DPoint(1, 2, 3), Krx3DPoint(4, 5, 6)));
    std::unique_ptr<ON_Curve> host(KernelCurveToONCurve(line.get()));
    ASSERT_NE(host, nullptr);
    // Cast gives null when the object is of another class, so this also checks the kind of curve
    // returned. The result is a borrowed pointer, and host remains the owner.
    const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(host.get());
    ASSERT_NE(nurbs, nullptr);
    EXPECT_EQ(nurbs->Order(), 2);
    EXPECT_EQ(nurbs->CVCount(), 2);
    EXPECT_FALSE(nurbs->IsRational());
    EXPECT_EQ(nurbs->Domain()[0], 0.0);
    EXPECT_EQ(nurbs->Domain()[1], 1.0);
    // A polynomial curve of order 2 with two control points runs straight from one to the other,
    // and without weights the stored values are the end points themselves.
    const double* a = nurbs->CV(0);
    const double* b = nurbs->CV(1);
    EXPECT_NEAR(a[0], 1.0, 1e-14);
    EXPECT_NEAR(a[1], 2.0, 1e-14);
    EXPECT_NEAR(a[2], 3.0, 1e-14);
    EXPECT_NEAR(b[0], 4.0, 1e-14);
    EXPECT_NEAR(b[1], 5.0, 1e-14);
    EXPECT_NEAR(b[2], 6.0, 1e-14);
}

TEST(ONConversionGeometry, CircleBecomesItsPolynomialForm) {
    const double center[3] = {1.0, -2.0, 0.5};
    // The normal is deliberately not of unit length (about 1.118), so code that takes it as
    // already normalized gives a wrong circle.
    const double normal[3] = {0.3, 0.4, 1.0};
    ConversionTestSupport::KernelPtr<KrxCircle> circle(new KrxCircle(center, 2.5, normal, true));
    std::unique_ptr<ON_Curve> host(KernelCurveToONCurve(circle.get()));
    ASSERT_NE(host, nullptr);
    const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(host.get());
    ASSERT_NE(nurbs, nullptr);
    // Order 8 means degree 7. A polynomial without weights cannot follow a circle exactly, which
    // is why the checks below allow an error in the shape.
    EXPECT_EQ(nurbs->Order(), 8);
    EXPECT_FALSE(nurbs->IsRational());
    // Every point lies on the circle (within the polynomial form's accuracy)
    // and in its plane.
    const double nlen = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    const ON_Interval d = nurbs->Domain();
    double worst = 0.0;
    // The 401 samples include both ends of the domain, and dividing by 400.0 keeps the step from
    // being an integer division.
    for (int i = 0; i <= 400; ++i) {
        ON_3dPoint p;
        ASSERT_TRUE(nurbs->EvPoint(d[0] + (d[1] - d[0]) * i / 400.0, p));
        const double r[3] = {p.x - center[0], p.y - center[1], p.z - center[2]};
        const double dist = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        // The signed distance from the circle's plane. Dividing by nlen is needed because the
        // normal is not of unit length; a point 1 unit off would otherwise count as about 1.118.
        const double off = (r[0] * normal[0] + r[1] * normal[1] + r[2] * normal[2]) / nlen;
        // Keeps the larger of the radial error and the distance from the plane, so a curve of the
        // right radius in a tilted plane fails too.
        worst = std::max({worst, std::fabs(dist - 2.5), std::fabs(off)});
    }
    // The bound is relative to the radius: 2.5e-4 here.
    EXPECT_LT(worst, 1e-4 * 2.5);
    // The start and end coincide for a full circle.
    ON_3dPoint s, e;
    nurbs->EvPoint(d[0], s);
    nurbs->EvPoint(d[1], e);
    // The end points must meet far more closely than the shape is approximated, since a visible
    // gap would make the circle an open curve.
    EXPECT_LT(s.DistanceTo(e), 1e-9);
}

TEST(ONConversionGeometry, CurveOnSurfaceConversions) {
    std::mt19937 rng(28);
    ConversionTestSupport::KernelPtr<KrxNurbsDiPar> surface = ConversionTestSupport::RandomKernelSurface(rng, 4, 3, {1}, {2}, true);
    // A 2-D cubic inside the surface's domain.
    const double u0 = surface->GetStartU(), u1 = surface->GetEndU();
    const double v0 = surface->GetStartV(), v1 = surface->GetEndV();
    std::vector<double> uv;
    for (int i = 0; i < 5; ++i) {
        const double s = i / 4.0;
        // The control points run from 10 to 90 percent of the u range and from 20 to 80 percent of
        // the v range; s = 0.5 gives 50 and 35 percent. A polynomial B-spline stays within the
        // hull of its control points, so the curve cannot leave the surface's domain.
        uv.push_back(u0 + (u1 - u0) * (0.1 + 0.8 * s));
        uv.push_back(v0 + (v1 - v0) * (0.2 + 0.6 * s * s));
    }
    const double kv[] = {0.0, 0.5, 1.0};
    // The multiplicities add up to 9, and 9 - 4 = 5 matches the five points collected above.
    const int km[] = {4, 1, 4};
    const KrxKnotVector knots(4, 3, kv, km);
    ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> pcurve2d(new KrxNurbsMonoForm(uv, knots, 2, 1, false));
    ConversionTestSupport::KernelPtr<KrxNurbsPCurve> onSurface(new KrxNurbsPCurve(*pcurve2d, *surface));

    std::unique_ptr<ON_Curve> host(KernelCurveToONCurve(onSurface.get()));
    ASSERT_NE(host, nullptr);
    const ON_CurveOnSurface* cos = ON_CurveOnSurface::Cast(host.get());
    ASSERT_NE(cos, nullptr);
    ASSERT_NE(cos->Curve2d(), nullptr);
    EXPECT_EQ(cos->Curve2d()->Dimension(), 2);
    // No separate 3-D curve is stored, so the points in space come from evaluating the 2-D curve
    // and then the surface.
    EXPECT_EQ(cos->Curve3d(), nullptr);
    ASSERT_NE(cos->Surface(), nullptr);
    // The host curve on surface traces the kernel's.
    for (int i = 0; i <= 20; ++i) {
        // The knots run from 0 to 1, so t covers the whole curve, including the interior knot at
        // 0.5.
        const double t = i / 20.0;
        double k[3];
        onSurface->Evaluate(t, k);
        ON_3dPoint p;
        ASSERT_TRUE(cos->EvPoint(t, p));
        EXPECT_NEAR(p.x, k[0], 1e-12);
        EXPECT_NEAR(p.y, k[1], 1e-12);
        EXPECT_NEAR(p.z, k[2], 1e-12);
    }

    // The same from a 2-D kernel curve and a host surface.
    GeometryRef<ON_NurbsSurface> hostSurface = DiParToONNurbsSurface(surface.get());
    // ON_CurveOnSurface deletes the surface it holds. hostSurface keeps its own, so passing that
    // same pointer on would free it twice.
    std::unique_ptr<ON_CurveOnSurface> direct(PCurveToONCurveOnSurface(pcurve2d.get(), hostSurface.Get()));
    ASSERT_NE(direct, nullptr);
    EXPECT_NE(direct->Surface(), hostSurface.Get());  // a duplicate
    ON_3dPoint a, b;
    direct->EvPoint(0.3, a);
    cos->EvPoint(0.3, b);
    // Zero is expected exactly: both routes have to give the same 2-D curve and the same surface,
    // so the evaluation repeats the same arithmetic.
    EXPECT_EQ(a.DistanceTo(b), 0.0);

    // A 3-D curve or no surface gives nothing.
    ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> curve3d = ConversionTestSupport::RandomKernelCurve(rng, 3, {1}, 3, false);
    // The curve's two coordinates serve as u and v, so a curve with three is refused, as is a null
    // curve or surface.
    EXPECT_EQ(PCurveToONCurveOnSurface(curve3d.get(), hostSurface.Get()), nullptr);
    EXPECT_EQ(PCurveToONCurveOnSurface(pcurve2d.get(), nullptr), nullptr);
    EXPECT_EQ(PCurveToONCurveOnSurface(nullptr, hostSurface.Get()), nullptr);
}

// ---- refused input

TEST(ONConversionGeometry, BadHostCurvesGiveNoKernelCurve) {
    std::mt19937 rng(29);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Lambdas without captures convert to plain function pointers, so the table needs no
    // std::function; in return, NaN and infinity have to be passed in as arguments.
    struct Case {
        const char* name;
        void (*spoil)(ON_NurbsCurve&, double, double);
    };
    // The indices fit the curve built in the loop: order 4 with two simple interior knots has 6
    // control points and 8 host knots, three start copies, two interior knots and three end
    // copies. Knots 3 and 4 are thus the interior ones, and entry 3 of a control point is its
    // weight.
    const Case cases[] = {
        {"nan control point", [](ON_NurbsCurve& c, double n, double) { c.CV(1)[0] = n; }},
        {"infinite control point", [](ON_NurbsCurve& c, double, double i) { c.CV(2)[2] = i; }},
        {"zero weight", [](ON_NurbsCurve& c, double, double) { c.CV(1)[3] = 0.0; }},
        {"negative weight", [](ON_NurbsCurve& c, double, double) { c.CV(0)[3] = -1.0; }},
        {"nan knot", [](ON_NurbsCurve& c, double n, double) { c.m_knot[3] = n; }},
        {"decreasing knots", [](ON_NurbsCurve& c, double, double) { c.m_knot[4] = c.m_knot[2] - 0.5; }},
        {"knot array too short", [](ON_NurbsCurve& c, double, double) { c.m_knot.pop_back(); }},
        {"knots never set", [](ON_NurbsCurve& c, double n, double) {
             // Comparisons with NaN are false, so a check that just looks for a decreasing pair
             // would accept this array.
             for (double& k : c.m_knot) k = n;
         }},
        {"unclamped knots", [](ON_NurbsCurve& c, double, double) {
             // The knots 0 to 7 increase properly and have the right count, but the ends are not
             // repeated three times as a clamped curve of order 4 needs.
             for (std::size_t i = 0; i < c.m_knot.size(); ++i) c.m_knot[i] = static_cast<double>(i);
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from a new curve, so a refusal can be put down to its own defect.
        std::unique_ptr<ON_NurbsCurve> curve = ConversionTestSupport::RandomHostCurve(rng, 4, {1, 1}, 3, true, 0.05);
        c.spoil(*curve, nan, inf);
        EXPECT_EQ(ONNurbsCurveToMonoForm(curve.get(), false), nullptr) << c.name;
    }
    EXPECT_EQ(ONNurbsCurveToMonoForm(nullptr, false), nullptr);
    ON_NurbsCurve empty;
    EXPECT_EQ(ONNurbsCurveToMonoForm(&empty, false), nullptr);
}

TEST(ONConversionGeometry, BadHostSurfacesGiveNoKernelSurface) {
    std::mt19937 rng(30);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        void (*spoil)(ON_NurbsSurface&, double);
    };
    // These indices rely on the surface made below: order 3 by 4 with 4 by 6 control points. Its u
    // array has 5 knots with the interior one at index 2, and its v array has 8 with the interior
    // ones at 3 and 4. The decreasing case sets v knot 3 below the start value.
    const Case cases[] = {
        {"nan control point", [](ON_NurbsSurface& s, double n) { s.CV(1, 1)[1] = n; }},
        {"zero weight", [](ON_NurbsSurface& s, double) { s.CV(0, 2)[3] = 0.0; }},
        {"negative weight", [](ON_NurbsSurface& s, double) { s.CV(2, 0)[3] = -0.5; }},
        {"decreasing v knots", [](ON_NurbsSurface& s, double) { s.m_knot[1][3] = s.m_knot[1][1] - 1.0; }},
        {"u knots too short", [](ON_NurbsSurface& s, double) { s.m_knot[0].pop_back(); }},
        {"nan u knot", [](ON_NurbsSurface& s, double n) { s.m_knot[0][2] = n; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ON_NurbsSurface> s = ConversionTestSupport::RandomHostSurface(rng, 3, 4, {1}, {2}, true, 0.05);
        c.spoil(*s, nan);
        EXPECT_EQ(ONNurbsSurfaceToDiPar(s.get()), nullptr) << c.name;
    }
    EXPECT_EQ(ONNurbsSurfaceToDiPar(nullptr), nullptr);
    ON_NurbsSurface empty;
    EXPECT_EQ(ONNurbsSurfaceToDiPar(&empty), nullptr);
}

TEST(ONConversionGeometry, BadKernelGeometryGivesNoHostObject) {
    std::mt19937 rng(31);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The curve functions report failure with a null pointer and the surface function with an
    // empty reference, so callers have to test each in its own way.
    EXPECT_EQ(KernelCurveToONNurbsCurve(nullptr), nullptr);
    EXPECT_EQ(KernelCurveToONCurve(nullptr), nullptr);
    EXPECT_TRUE(DiParToONNurbsSurface(nullptr).IsEmpty());

    // The coordinate is an index into the four raw values of a rational point: 0 to 2 are the
    // position and 3 is the weight.
    struct Case {
        const char* name;
        int coordinate;
        double value;
    };
    const Case cases[] = {{"nan", 0, nan}, {"inf", 1, inf}, {"zero weight", 3, 0.0}, {"negative weight", 3, -2.0}};
    for (const Case& c : cases) {
        ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> curve = ConversionTestSupport::RandomKernelCurve(rng, 4, {1}, 3, true);
        std::vector<double> p(4);
        // One valid point is read, a single value changed, and the point written back, so the rest
        // of the curve stays intact.
        curve->GetControlPointRaw(0, 2, p.data());
        p[static_cast<std::size_t>(c.coordinate)] = c.value;
        curve->SetControlPointRaw(0, 2, p.data());
        EXPECT_EQ(KernelCurveToONNurbsCurve(curve.get()), nullptr) << c.name;
        // The general function must refuse the same curve, not wrap it in some other host object.
        EXPECT_EQ(KernelCurveToONCurve(curve.get()), nullptr) << c.name;

        ConversionTestSupport::KernelPtr<KrxNurbsDiPar> surface = ConversionTestSupport::RandomKernelSurface(rng, 3, 3, {1}, {1}, true);
        // The buffer p is filled again from the surface, so the value spoiled in the curve does
        // not carry over.
        surface->GetControlPointRaw(1, 2, p.data());
        p[static_cast<std::size_t>(c.coordinate)] = c.value;
        surface->SetControlPointRaw(1, 2, p.data());
        EXPECT_TRUE(DiParToONNurbsSurface(surface.get()).IsEmpty()) << c.name;
    }

    // A knot vector whose written knots do not fill the host array (ends
    // below the order at order 4: 5 knots for 4 control points, 6 needed)
    // gives no curve rather than one with unset knots.
    const double values[] = {0.0, 1.0, 2.0, 3.0, 4.0};
    const int multiplicities[] = {1, 1, 1, 1, 1};
    ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> shortKnots(
        NewMonoFormOnKnots(KrxKnotVector(4, 5, values, multiplicities), 3, 1, false));
    // The count is asserted because the case depends on it: four control points at order 4 call
    // for 4 + 4 - 2 = 6 host knots, and just five are there to write.
    ASSERT_EQ(shortKnots->GetNumberOfControlPoints(), 4);
    EXPECT_EQ(KernelCurveToONNurbsCurve(shortKnots.get()), nullptr);
}

TEST(ONConversionGeometry, UnclampedArraysWhoseCountsMatchAPeriodicVectorAreRefused) {
    // An open host array whose end knots repeat order - 2 times gives the
    // kernel reading (ends below the order: periodic) exactly the host's
    // control-point count, yet the kernel curve would be another curve on
    // another domain. The exact path refuses it rather than misread it.
    struct Case {
        const char* name;
        int order;
        std::vector<double> knots;
    };
    const Case cases[] = {
        {"order 3, simple end knots", 3, {0, 1, 2, 3, 4, 5}},
        {"order 4, end knots twice", 4, {0, 0, 1, 2, 3, 4, 5, 5}},
        {"order 5, end knots three times", 5, {0, 0, 0, 1, 2, 3, 3, 3}},
    };
    std::mt19937 rng(33);
    for (const Case& c : cases) {
        // The host's rule solved for the control points: 6 knots at order 3 give 6 - 3 + 2 = 5.
        const int n = static_cast<int>(c.knots.size()) - c.order + 2;
        ON_NurbsCurve curve(3, false, c.order, n);
        for (int i = 0; i < static_cast<int>(c.knots.size()); ++i) {
            curve.SetKnot(i, c.knots[static_cast<std::size_t>(i)]);
        }
        const std::vector<double> values = ConversionTestSupport::RandomControlValues(rng, n, 3, false);
        for (int i = 0; i < n; ++i) {
            curve.SetCV(i, ON::not_rational, values.data() + 3 * i);
        }
        // The host accepts the curve, so the refusal below comes from the converter and not from
        // malformed input.
        ASSERT_TRUE(curve.IsValid()) << c.name;
        // The collision itself: the kernel's reading counts n control points.
        ConversionTestSupport::KernelPtr<KrxKnotVector> reading(
            ONKnotsToKnotVector(c.order, curve.KnotCount(), curve.m_knot.data(), 0, false));
        ASSERT_NE(reading, nullptr);
        // With equal counts, a converter that compared nothing but the number of control points
        // would accept the curve. The shape of the ends has to be checked as well.
        ASSERT_EQ(reading->GetNumberOfControlPoints(), n) << c.name;
        EXPECT_EQ(ONNurbsCurveToMonoForm(&curve, false), nullptr) << c.name;

        // The same arrays in either direction of a surface.
        for (int dir = 0; dir < 2; ++dir) {
            // This clamped surface just lends its order, knots and count to the other direction,
            // so the direction under test is the sole reason for a refusal.
            std::unique_ptr<ON_NurbsSurface> s = ConversionTestSupport::RandomHostSurface(rng, 3, 4, {1}, {1}, false, 0.05);
            const int other = 1 - dir;
            ON_NurbsSurface open(3, false, dir == 0 ? c.order : s->Order(0), dir == 1 ? c.order : s->Order(1),
                                 dir == 0 ? n : s->CVCount(0), dir == 1 ? n : s->CVCount(1));
            for (int i = 0; i < static_cast<int>(c.knots.size()); ++i) {
                open.SetKnot(dir, i, c.knots[static_cast<std::size_t>(i)]);
            }
            for (int i = 0; i < s->KnotCount(other); ++i) {
                open.SetKnot(other, i, s->Knot(other, i));
            }
            for (int i = 0; i < open.CVCount(0); ++i) {
                for (int j = 0; j < open.CVCount(1); ++j) {
                    // Any finite control points will do; the sine keeps the surface from being
                    // flat.
                    open.SetCV(i, j, ON_3dPoint(i, j, std::sin(1.0 + i + 2.0 * j)));
                }
            }
            ASSERT_TRUE(open.IsValid()) << c.name << " dir " << dir;
            EXPECT_EQ(ONNurbsSurfaceToDiPar(&open), nullptr) << c.name << " dir " << dir;
        }
    }
}

TEST(ONConversionGeometry, PeriodicKernelVectorsAreNotWrittenAsOpenHostArrays) {
    // Kernel vectors whose end multiplicity is order - 2 (periodic) write
    // exactly the host's knot count for their control points; the host would
    // read an open curve on a shorter domain. The writers refuse them.
    struct Case {
        int order;
        std::vector<double> knots;
        std::vector<int> multiplicities;
    };
    // The end multiplicities are 3 - 2 = 1 and 4 - 2 = 2. At order 3 the six knots belong to 5
    // control points, and 5 + 3 - 2 = 6 fills the host array exactly, so a count check finds
    // nothing. The host would then take its domain from knot 1 to knot 4, that is 1 to 4, where
    // the kernel's knots run from 0 to 5.
    const Case cases[] = {
        {3, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}},
        {4, {0, 1, 2, 3, 4, 5}, {2, 1, 1, 1, 1, 2}},
    };
    std::mt19937 rng(34);
    for (const Case& c : cases) {
        KrxKnotVector periodic(c.order, static_cast<int>(c.knots.size()), c.knots.data(), c.multiplicities.data());
        // Confirms the precondition; with a vector the kernel did not regard as periodic, the
        // refusals below would prove something else.
        ASSERT_TRUE(periodic.IsPeriodic());
        const int n = periodic.GetNumberOfControlPoints();
        ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> curve(
            new KrxNurbsMonoForm(ConversionTestSupport::RandomControlValues(rng, n, 3, false), periodic, 3, 1, false));
        EXPECT_EQ(KernelCurveToONNurbsCurve(curve.get()), nullptr) << c.order;
        EXPECT_EQ(KernelCurveToONCurve(curve.get()), nullptr) << c.order;

        const KrxKnotVector clamped = ConversionTestSupport::RandomKernelKnots(rng, 3, {1}, 0.0, 1.0);
        // The periodic vector is put in u first and then in v, beside a clamped one, so a writer
        // that checked a single direction would fail one of the passes.
        for (int dir = 0; dir < 2; ++dir) {
            const KrxKnotVector& ku = dir == 0 ? periodic : clamped;
            const KrxKnotVector& kv = dir == 1 ? periodic : clamped;
            // The control values form one flat list for the whole grid, so their number is the
            // product of the two counts.
            const int count = ku.GetNumberOfControlPoints() * kv.GetNumberOfControlPoints();
            ConversionTestSupport::KernelPtr<KrxNurbsDiPar> surface(
                new KrxNurbsDiPar(ConversionTestSupport::RandomControlValues(rng, count, 3, false), ku, kv, 3, false));
            EXPECT_TRUE(DiParToONNurbsSurface(surface.get()).IsEmpty()) << c.order << " dir " << dir;
        }
    }
}
