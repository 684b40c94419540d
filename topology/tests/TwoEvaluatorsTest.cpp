// Two independent evaluators agree: the host stand-in's de Boor evaluation
// of a converted curve or surface and the kernel's own evaluation of the
// original, for points and first and second derivatives, at random
// parameters and on both sides of every knot.
#include "topology/HevKrONConversions.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "ONConversionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Upper bound on Agreement::Worst, so it limits the error relative to the largest size of each
// quantity, not the absolute difference.
constexpr double kRelative = 1e-12;

// Interior multiplicities 1 .. order (every one once, in random order).
std::vector<int> EveryMultiplicity(std::mt19937& rng, int order) {
    std::vector<int> m;
    for (int k = 1; k <= order; ++k) {
        m.push_back(k);
    }
    // For order 4 this gives 1, 2, 3 and 4 in some order. A knot whose multiplicity equals the
    // order lets the curve itself jump there, which is why samples must carry a side. Shuffling
    // moves that break to different places along the domain.
    std::shuffle(m.begin(), m.end(), rng);
    return m;
}

// Parameters to compare at: random ones inside the spans plus every interior
// knot, each with the side to evaluate from (true: from below).
struct Sample {
    double t;
    // Matters only when t is exactly a knot; strictly inside a span both sides give the same
    // value.
    bool below;
};

// The caller passes the knot vector of the kernel object, and the same parameters then go to both
// evaluators. This relies on the conversion keeping the parametrisation unchanged.
std::vector<Sample> Samples(std::mt19937& rng, const KrxKnotVector& knots, int randomCount) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Sample> out;
    const double a = knots.GetFirstKnot();
    const double b = knots.GetLastKnot();
    for (int i = 0; i < randomCount; ++i) {
        // Braced initialisation evaluates left to right, so the parameter is drawn before the side
        // and a given seed reproduces the same samples.
        out.push_back({a + (b - a) * unit(rng), unit(rng) < 0.5});
    }
    // Starts at 1 and stops before the last index because the two ends have only one valid side.
    // With two knots the loop adds nothing.
    for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
        out.push_back({knots.GetKnot(i), true});
        out.push_back({knots.GetKnot(i), false});
    }
    // The ends are evaluated from inside the domain only: the start from above, the end from
    // below.
    out.push_back({a, false});
    out.push_back({b, true});
    return out;
}

double Norm(const double* v, int n) {
    double s = 0.0;
    for (int k = 0; k < n; ++k) {
        s += v[k] * v[k];
    }
    return std::sqrt(s);
}

// Largest difference of each quantity over the samples, relative to the
// largest size of that quantity over the samples.
struct Agreement {
    std::vector<double> diff;
    std::vector<double> size;
    // size is copied from diff, so diff must stay declared before size; members are initialised in
    // declaration order.
    explicit Agreement(int quantities) : diff(static_cast<std::size_t>(quantities), 0.0), size(diff) {}
    // The difference is the largest single component, while the size is the Euclidean length of
    // the longer vector. For a = (3, 4) and b = (3, 4.5) the difference is 0.5 and the size about
    // 5.41. Both only grow, so one Agreement must not be reused for another curve or surface.
    void Add(int q, const double* a, const double* b, int n) {
        double d = 0.0;
        for (int k = 0; k < n; ++k) {
            d = std::max(d, std::fabs(a[k] - b[k]));
        }
        diff[static_cast<std::size_t>(q)] = std::max(diff[static_cast<std::size_t>(q)], d);
        size[static_cast<std::size_t>(q)] = std::max({size[static_cast<std::size_t>(q)], Norm(a, n), Norm(b, n)});
    }
    double Worst() const {
        double w = 0.0;
        for (std::size_t q = 0; q < diff.size(); ++q) {
            // Each quantity is scaled by its own size, so large second derivatives cannot hide an
            // error in the points. The tiny floor prevents 0/0: a size of zero means every vector
            // added was zero, so the difference is zero and the ratio is 0.
            w = std::max(w, diff[q] / std::max(size[q], 1e-300));
        }
        return w;
    }
};

} // namespace

// Direction kernel to host: a random kernel curve is converted, then both objects are evaluated at
// the same samples. Interior knots go up to full multiplicity, so curves with jumps are included.
TEST(TwoEvaluators, CurvesAgreeOnPointsAndDerivatives) {
    // A fixed seed makes failures repeatable. The generator runs on through all loops, so changing
    // the number of draws in one case changes every later case.
    std::mt19937 rng(51);
    for (int order = 2; order <= 8; ++order) {
        for (bool rational : {false, true}) {
            for (int dim = 2; dim <= 3; ++dim) {
                ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> kernel =
                    ConversionTestSupport::RandomKernelCurve(rng, order, EveryMultiplicity(rng, order), dim, rational);
                std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(kernel.get()));
                ASSERT_NE(host, nullptr);
                Agreement agreement(3);
                for (const Sample& s : Samples(rng, kernel->GetKnotVectorConst(), 60)) {
                    // The host writes point, first and second derivative one after another with
                    // stride dim. For dim 2 they start at h[0], h[2] and h[4] and the last three
                    // doubles stay unused; for dim 3 they start at 0, 3 and 6.
                    double h[3 * 3];
                    // The host takes the side as a sign: negative evaluates from below the
                    // parameter, positive from above. It must match the s.below passed to the
                    // kernel, or the two differ at knots where the curve or a derivative jumps.
                    ASSERT_TRUE(host->Evaluate(s.t, 2, dim, h, s.below ? -1 : 1));
                    double p[3], d1[3], d2[3];
                    kernel->EvaluateFormRaw(s.t, s.below, 0, p, d1, d2);
                    agreement.Add(0, h, p, dim);
                    agreement.Add(1, h + dim, d1, dim);
                    agreement.Add(2, h + 2 * dim, d2, dim);
                }
                // Checked once per curve after all samples, because the scale of each quantity is
                // known only then.
                EXPECT_LE(agreement.Worst(), kRelative)
                    << "order " << order << (rational ? " rational" : "") << " dim " << dim;
            }
        }
    }
}

TEST(TwoEvaluators, ConvertedHostCurvesAgreeToo) {
    // The other direction: a host curve converted into the kernel.
    std::mt19937 rng(52);
    for (int order = 2; order <= 8; ++order) {
        for (bool rational : {false, true}) {
            std::vector<int> interior;
            // Stops at order - 1, unlike the kernel-to-host test, so these curves have no knot of
            // full multiplicity. Order 2 gets the single multiplicity 1.
            for (int k = 1; k < order; ++k) {
                interior.push_back(k);
            }
            std::unique_ptr<ON_NurbsCurve> host = ConversionTestSupport::RandomHostCurve(rng, order, interior, 3, rational, 0.01);
            ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> kernel(ONNurbsCurveToMonoForm(host.get(), false));
            ASSERT_NE(kernel, nullptr);
            Agreement agreement(3);
            // Samples come from the knots of the converted curve, yet the original host curve is
            // evaluated at them too, so a shifted or rescaled domain would show up as a
            // disagreement.
            for (const Sample& s : Samples(rng, kernel->GetKnotVectorConst(), 60)) {
                double h[9];
                ASSERT_TRUE(host->Evaluate(s.t, 2, 3, h, s.below ? -1 : 1));
                double p[3], d1[3], d2[3];
                kernel->EvaluateFormRaw(s.t, s.below, 0, p, d1, d2);
                agreement.Add(0, h, p, 3);
                agreement.Add(1, h + 3, d1, 3);
                agreement.Add(2, h + 6, d2, 3);
            }
            EXPECT_LE(agreement.Worst(), kRelative) << "order " << order << (rational ? " rational" : "");
        }
    }
}

TEST(TwoEvaluators, SurfacesAgreeOnPointsAndDerivatives) {
    std::mt19937 rng(53);
    for (int order = 2; order <= 8; ++order) {
        for (bool rational : {false, true}) {
            // The remainder is 0 to 6, so orderV covers 2 to 8 independently of the u order; a
            // draw of 9 gives 2 + 2 = 4.
            const int orderV = 2 + static_cast<int>(rng() % 7u);
            const std::vector<int> interiorU = EveryMultiplicity(rng, order);
            const std::vector<int> interiorV = EveryMultiplicity(rng, orderV);
            ConversionTestSupport::KernelPtr<KrxNurbsDiPar> kernel = ConversionTestSupport::RandomKernelSurface(rng, order, orderV, interiorU, interiorV, rational);
            GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(kernel.get());
            ASSERT_FALSE(host.IsEmpty());
            const std::vector<Sample> us = Samples(rng, kernel->GetKnotVectorU(), 8);
            const std::vector<Sample> vs = Samples(rng, kernel->GetKnotVectorV(), 8);
            // Six quantities: the point, two first derivatives and three second derivatives.
            Agreement agreement(6);
            for (const Sample& su : us) {
                // Every u sample meets every v sample, so knot crossings are tested from all four
                // quadrants.
                for (const Sample& sv : vs) {
                    // The host numbers the quadrants counterclockwise from 1, where both
                    // parameters are approached from above. u from below with v from above is 2,
                    // both from below is 3, and u from above with v from below is 4.
                    const int side = su.below ? (sv.below ? 3 : 2) : (sv.below ? 4 : 1);
                    double h[6 * 3];
                    ASSERT_TRUE(host->Evaluate(su.t, sv.t, 2, 3, h, side));
                    double k[6][3];
                    const double uv[2] = {su.t, sv.t};
                    // The six outputs must come in the order the host packs them (point, u, v, uu,
                    // uv, vv), since the loop below pairs them by index alone.
                    kernel->EvaluateRaw(uv, su.below, sv.below, k[0], k[1], k[2], k[3], k[4], k[5]);
                    for (int q = 0; q < 6; ++q) {
                        agreement.Add(q, h + 3 * q, k[q], 3);
                    }
                }
            }
            EXPECT_LE(agreement.Worst(), kRelative)
                << "orders " << order << "x" << orderV << (rational ? " rational" : "");
        }
    }
}
