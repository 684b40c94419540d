// The fitting half of the single-span converter: one face's surface replaced
// by one least-squares fitted single-span surface (rows along U first, then
// their control points across V), one edge's curve by one fitted single-span
// curve.
#include "operators/base/HevKrConvertBezierTopOperator.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

namespace {

// An inclusive range of orders that FitSurface tries in one direction. After the clamping in its
// orders lambda, start is at least 2 and maximum is never below start, so the range holds at least
// one order.
struct DirectionOrders {
    int start = 0;
    int maximum = 0;
};

// Chord-length parameters of the points along one grid line, mapped
// linearly onto [a, b]; the given parameters stay when the line is a point.
void ChordParameters(const std::vector<double>& grid, int count, int stride, int offset, double a, double b,
                     std::vector<double>& parameters) {
    // Running length up to each point. Points at distances 1 and then 3 give 0, 1, 4, which on [0,
    // 1] become the parameters 0, 0.25 and 1. The first and last points land on a and b.
    std::vector<double> length(static_cast<std::size_t>(count), 0.0);
    for (int i = 1; i < count; ++i) {
        const double* p = &grid[static_cast<std::size_t>((offset + i * stride) * 3)];
        const double* q = &grid[static_cast<std::size_t>((offset + (i - 1) * stride) * 3)];
        const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                   (p[2] - q[2]) * (p[2] - q[2]));
        length[static_cast<std::size_t>(i)] = length[static_cast<std::size_t>(i - 1)] + d;
    }
    const double total = length.back();
    // Written as a negated comparison so that a NaN total also leaves the given parameters alone,
    // besides avoiding the division by zero.
    if (!(total > 0.0)) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        parameters[static_cast<std::size_t>(i)] = a + (b - a) * length[static_cast<std::size_t>(i)] / total;
    }
}

// Without a configuration the fits run with release 1.
int ReleaseOf(const HevKrConfig* configuration) { return configuration != nullptr ? configuration->GetFirst() : 1; }

// Largest distance between the surface at the parameter pairs and the grid
// points (u-major, grid[(i * nv + j) * 3]); the surface's own parameters
// run (v, u) when `exchanged`.
double GridDeviation(const KrxNurbsDiPar& surface, bool exchanged, const std::vector<double>& u,
                     const std::vector<double>& v, const std::vector<double>& grid) {
    std::vector<double> points;
    if (exchanged) {
        surface.EvaluateGrid(v, u, points);
    } else {
        surface.EvaluateGrid(u, v, points);
    }
    const std::size_t nu = u.size();
    const std::size_t nv = v.size();
    double worst = 0.0;
    for (std::size_t i = 0; i < nu; ++i) {
        for (std::size_t j = 0; j < nv; ++j) {
            // EvaluateGrid lets its first parameter vary slowest, so an exchanged surface delivers
            // its points v-major while the grid stays u-major. With nu = 30 and nv = 40, the point
            // i = 2, j = 5 sits at 5 * 30 + 2 = 152 in points but at 2 * 40 + 5 = 85 in grid.
            const std::size_t at = exchanged ? (j * nu + i) * 3 : (i * nv + j) * 3;
            const double* p = &points[at];
            const double* q = &grid[(i * nv + j) * 3];
            const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                       (p[2] - q[2]) * (p[2] - q[2]));
            // std::max would drop a NaN here, because comparing with it is false. Counting a
            // non-finite distance as 1e300 makes a broken surface miss the tolerance instead of
            // looking exact.
            worst = std::max(worst, std::isfinite(d) ? d : 1e300);
        }
    }
    return worst;
}

}  // namespace

// Sample parameters for one direction or curve, denser for higher orders: density 2 up to order 7,
// 3 up to order 12 and 4 above. Callers pass the highest order they may try, because the samples
// are taken once and reused for each order.
void HevKrConvertBezierTopOperator::SampleParameters(const KrxKnotVector& knots, int maximumOrder,
                                                     std::vector<double>& out) {
    const int density = maximumOrder <= 7 ? 2 : (maximumOrder <= 12 ? 3 : 4);
    knots.GetSampleParameters(out, density, true, 0, 30);
    // Too few from the knot spacing: evenly spread ones are added until
    // there are 30, keeping the order.
    if (out.size() < 30) {
        const double a = knots.GetFirstKnot();
        const double b = knots.GetLastKnot();
        std::vector<double> more = out;
        const std::size_t missing = 30 - out.size();
        // One value more than is missing is added, strictly between a and b, so one coincidence
        // with an existing sample still leaves 30. With 10 samples, 20 are missing and 21 are
        // added at a + (b - a) * k / 22.
        for (std::size_t k = 1; k <= missing + 1; ++k) {
            more.push_back(a + (b - a) * static_cast<double>(k) / static_cast<double>(missing + 2));
        }
        std::sort(more.begin(), more.end());
        // Merging near-equal neighbours keeps two samples from sharing practically the same
        // parameter; it needs the sort before it.
        more.erase(std::unique(more.begin(), more.end(),
                               [](double x, double y) { return std::fabs(x - y) <= 1e-12; }),
                   more.end());
        out = std::move(more);
    }
}

// Replaces one face by a new face on a fitted surface. The output vector, the journal and the
// running deviation are touched only after both the fit and the face creation have succeeded, so a
// false return leaves them as they were.
bool HevKrConvertBezierTopOperator::FitFace(const HevKrRefPtr<HevKrTopFace>& face,
                                            const HevKrRefPtr<KrxNurbsDiPar>& sourceSurface,
                                            const HevKrRefPtr<HevKrTopFace>& referenceFace, HevKrJournal* runJournal,
                                            std::vector<HevKrRefPtr<HevKrTopFace>>& out) {
    if (!face || !sourceSurface || !factory) {
        return false;
    }
    HevKrRefPtr<KrxNurbsDiPar> referenceSurface;
    if (useReference && referenceFace) {
        // The surface already cached on the reference face is preferred; it is requested through
        // GetSurface only when there is none.
        if (!referenceFace->GetCachedSurface(referenceSurface) || !referenceSurface) {
            referenceFace->GetSurface(referenceSurface, true);
        }
    }
    HevKrRefPtr<KrxNurbsDiPar> fitted;
    double combined = 0.0;
    if (!FitSurface(*sourceSurface, referenceSurface.Get(), fitted, combined)) {
        return false;
    }
    HevKrRefPtr<HevKrTopFace> made = factory->CreateFaceOnSurface(configuration.Get(), face.Get(), fitted, 0);
    if (!made) {
        return false;
    }
    RecordHistory(runJournal, HevKrRefPtr<HevKrTopCell>(face), HevKrRefPtr<HevKrTopCell>(made));
    out.push_back(made);
    // This member is a running maximum shared with FitEdge, so it reports the worst fit over the
    // faces and edges converted so far.
    deviation = std::max(deviation, combined);
    return true;
}

// Fits in two stages: all sampled rows along U together, then their control points across V. It
// raises the orders until the combined deviation meets the tolerance, and may make one more
// attempt afterwards. A true return means that a surface was found, not that the tolerance was
// met; combinedOut tells that.
bool HevKrConvertBezierTopOperator::FitSurface(const KrxNurbsDiPar& sourceSurface, const KrxNurbsDiPar* reference,
                                               HevKrRefPtr<KrxNurbsDiPar>& fittedOut, double& combinedOut) const {
    fittedOut.Reset();
    // The source and reference are const, so the exchange of directions below is done on new
    // objects.
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(sourceSurface);
    HevKrRefPtr<KrxNurbsDiPar> referenceSurface;
    if (useReference && reference != nullptr) {
        referenceSurface = HevKrMakeRef<KrxNurbsDiPar>(*reference);
    }
    bool exchanged = false;
    // The direction with more distinct knots becomes U, the one fitted first. A surface with 2
    // knots in U and 5 in V is exchanged; the reference has to follow, or its orders and knot
    // counts would be read for the wrong direction.
    if (surface->GetKnotVectorU().GetNumberOfKnots() < surface->GetKnotVectorV().GetNumberOfKnots()) {
        surface->SwapUV();
        if (referenceSurface) {
            referenceSurface->SwapUV();
        }
        exchanged = true;
    }
    const KrxKnotVector knotsU(surface->GetKnotVectorU());
    const KrxKnotVector knotsV(surface->GetKnotVectorV());
    const double ua = knotsU.GetFirstKnot(), ub = knotsU.GetLastKnot();
    const double va = knotsV.GetFirstKnot(), vb = knotsV.GetLastKnot();

    // Orders.
    const bool singleSpan = knotsU.GetNumberOfKnots() == 2 && knotsV.GetNumberOfKnots() == 2 &&
                            (automaticOrder || !fixedOrder);
    // Both counts stay 0 without a reference, which keeps the reference branches after the main
    // loop closed.
    int referenceKnotsU = 0, referenceKnotsV = 0;
    // Picks the order range for one direction, starting from the order of the reference if there
    // is one, else of the source. With automatic orders and maximumOrder 11, a multi-span
    // direction of order 6 tries 6 to 11, a surface that is single-span both ways tries 2 to 11,
    // and order 15 is cut to 11 alone. Without automatic orders the range is a single order.
    const auto orders = [&](int distinct, int order, int fixed, const KrxKnotVector* referenceKnots,
                            int& referenceCount) {
        DirectionOrders o;
        int p = order;
        if (referenceKnots != nullptr) {
            p = referenceKnots->GetOrder();
            referenceCount = referenceKnots->GetNumberOfKnots();
        }
        o.start = o.maximum = p;
        if (automaticOrder) {
            if (distinct > 2 || iterate || singleSpan || p > maximumOrder) {
                o.maximum = maximumOrder;
                o.start = singleSpan ? 2 : std::min(p, maximumOrder);
            }
        } else if (fixedOrder) {
            o.start = o.maximum = fixed;
        }
        o.start = std::max(o.start, 2);
        o.maximum = std::max(o.maximum, o.start);
        return o;
    };
    // orderU and orderV refer to the face's own directions, so they trade places when the working
    // surface was exchanged.
    const DirectionOrders inU =
        orders(knotsU.GetNumberOfKnots(), knotsU.GetOrder(), exchanged ? orderV : orderU,
               referenceSurface ? &referenceSurface->GetKnotVectorU() : nullptr, referenceKnotsU);
    const DirectionOrders inV =
        orders(knotsV.GetNumberOfKnots(), knotsV.GetOrder(), exchanged ? orderU : orderV,
               referenceSurface ? &referenceSurface->GetKnotVectorV() : nullptr, referenceKnotsV);

    std::vector<double> u, v;
    SampleParameters(knotsU, inU.maximum, u);
    SampleParameters(knotsV, inV.maximum, v);
    const int nu = static_cast<int>(u.size());
    const int nv = static_cast<int>(v.size());
    std::vector<double> grid;
    surface->EvaluateGrid(u, v, grid);
    // The row fit and GridDeviation index the grid by nu and nv without further checks, so any
    // other size ends the fit here.
    if (grid.size() != static_cast<std::size_t>(nu * nv * 3)) {
        return false;
    }
    // The surface is sampled at u and v in either case; chordal spacing only changes the
    // parameters assigned to those points in the fit. They are measured along the middle grid line
    // of each direction.
    std::vector<double> fitU = u, fitV = v;
    if (chordal) {
        ChordParameters(grid, nu, nv, nv / 2, ua, ub, fitU);
        ChordParameters(grid, nv, 1, (nu / 2) * nv, va, vb, fitV);
    }

    // End derivatives along U: every V sample at the U start, then every V
    // sample at the U end.
    std::vector<double> ends;
    // Laid out as nv vectors for ua followed by nv vectors for ub, matching the order of
    // endParameters.
    ends.reserve(static_cast<std::size_t>(2 * nv * 3));
    for (double at : {ua, ub}) {
        for (int j = 0; j < nv; ++j) {
            std::vector<double> S, Su, Sv;
            const double uv[2] = {at, v[static_cast<std::size_t>(j)]};
            surface->EvaluateFirst(uv, S, Su, Sv);
            ends.insert(ends.end(), Su.begin(), Su.begin() + 3);
        }
    }
    const double endParameters[2] = {ua, ub};
    const int release = ReleaseOf(configuration.Get());
    const KrxKnotVector firstRows(inU.start, ua, ub, 0.001);
    // One system fits nv rows of nu points each on a common knot vector, so each row gets the same
    // number of control points and these can be fitted across V afterwards. The fit takes raw
    // pointers to fitU, grid and ends, which stay unchanged while rowFit is in use.
    KrxMonoFormFitting rowFit(firstRows, 3, nv, nu, fitU.data(), grid.data(), keepEndTangents ? 2 : 0,
                              keepEndTangents ? endParameters : nullptr, keepEndTangents ? ends.data() : nullptr,
                              release);
    // The first and last sample of each row are the boundary points, held with the separate weight
    // fixedPointWeight.
    const int fixed[2] = {0, nu - 1};
    rowFit.SetFixedIndices(2, fixed);
    rowFit.SetWeight(fixedPointWeight);

    HevKrRefPtr<KrxNurbsDiPar> fitted;  // in the surface's own (possibly exchanged) directions
    // The huge start value lets the order loop begin and stays above the tolerance until some
    // surface has been accepted.
    double combined = 1e300;
    // Remembers the last V order that gave a surface, for the extra attempt after the loop.
    int lastOrderV = inV.start;
    HevKrRefPtr<KrxNurbsMonoForm> rows;
    const HevKrRefPtr<HevKrConfig> configHolder = configuration;

    // Fits the row control points across V at order j on the row knot
    // vector; the result surface runs (v, u).
    const auto fitAcross = [&](const KrxKnotVector& rowKnots, int j, bool smoothByMaximum, double& devV,
                               HevKrRefPtr<KrxNurbsDiPar>& across) {
        const std::vector<double>& solution = rowFit.GetSolution();
        const int nc = rowKnots.GetNumberOfControlPoints();
        // A solution that does not match the knot vector's control point count would be read out
        // of bounds by the copy below.
        if (solution.size() != static_cast<std::size_t>(nc * nv * 3)) {
            return false;
        }
        // Reorders the control points from "all rows of one control point" to "all control points
        // of one row". With nc = 4 and nv = 30, control point 2 of row 5 moves from point index 2
        // * 30 + 5 = 65 to 5 * 4 + 2 = 22.
        std::vector<double> coordinates(solution.size());
        for (int s = 0; s < nv; ++s) {
            for (int c = 0; c < nc; ++c) {
                for (int k = 0; k < 3; ++k) {
                    coordinates[static_cast<std::size_t>((s * nc + c) * 3 + k)] =
                        solution[static_cast<std::size_t>((c * nv + s) * 3 + k)];
                }
            }
        }
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, KrxKnotVector(j, va, vb, 0.001), rowKnots, 3, nc, nv, fitV, coordinates,
                           &configHolder);
        if (!fitting) {
            return false;
        }
        // The smoothing grows with the square of the order: order 6 gives 36 times
        // smoothingFactorV. The extra attempt uses the square of the highest allowed V order
        // instead of the order fitted.
        const double order = smoothByMaximum ? inV.maximum : j;
        fitting->SetSmoothing(order * order * smoothingFactorV, 0, 4);
        if (!fitting->Solve()) {
            return false;
        }
        // A negative value marks a deviation that was not reported; callers clamp it to zero.
        devV = -1.0;
        fitting->GetResultSurface(across, &devV);
        return static_cast<bool>(across);
    };

    // Each accepted surface replaces the one before it together with its deviation, so fitted and
    // combined always describe the same surface.
    const auto accept = [&](HevKrRefPtr<KrxNurbsDiPar>& across, double devU, double devV) {
        // The reported deviation is never below the distance of the fitted
        // surface from the sampled points: row and column deviations alone
        // can add up.
        const double measured = GridDeviation(*across, true, fitU, fitV, grid);
        combined = std::max({devU, devV, measured, 0.0});
        fitted = across;
    };

    // For each U order the V orders start again from the lowest. The inner loop stops on the V
    // deviation alone, the outer one on the combined value: with tolerance 0.01, devU 0.02 and
    // devV 0.005 the V search ends, but the next U order is still tried.
    for (int i = inU.start; i <= inU.maximum && combined > tolerance; ++i) {
        // The same fit object is reused with a new knot vector and smoothing, so both must be set
        // before Solve. An order that cannot be solved is skipped and the next one tried.
        rowFit.SetKnotVector(KrxKnotVector(i, ua, ub, 0.001));
        rowFit.SetSmoothing(i * i * smoothingFactorU, 0, 4);
        if (!rowFit.Solve()) {
            continue;
        }
        double devU = -1.0;
        rowFit.GetResult(rows, &devU);
        if (!rows) {
            continue;
        }
        const KrxKnotVector rowKnots(rowFit.GetKnotVector());
        double devV = 1e300;
        for (int j = inV.start; j <= inV.maximum && devV > tolerance; ++j) {
            HevKrRefPtr<KrxNurbsDiPar> across;
            double dv = -1.0;
            if (fitAcross(rowKnots, j, false, dv, across)) {
                devV = std::max(dv, 0.0);
                lastOrderV = j;
                accept(across, std::max(devU, 0.0), devV);
            }
        }
    }

    // The extra attempt needs a row result from the loop and runs only while the tolerance is
    // missed.
    if (combined > tolerance && rows) {
        const bool referenceMultiSpanU = useReference && referenceSurface && referenceKnotsU > 2;
        const bool referenceSingleSpan = useReference && referenceSurface && referenceKnotsU <= 2 &&
                                         referenceKnotsV <= 2;
        bool again = false;
        // With iteration the rows are refitted with parameter correction switched on and a count
        // of 1 passed on.
        if (automaticOrder && iterate) {
            rowFit.SetParameterCorrectionMode(1);
            again = rowFit.FitToTolerance(tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, angleTolerance, 0.1,
                                          1, false);
        } else if (referenceMultiSpanU) {
            // Here the count passed is the reference's number of spans in U: 5 distinct knots give
            // 4.
            rowFit.SetParameterCorrectionMode(iterate ? 1 : 0);
            again = rowFit.FitToTolerance(tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, angleTolerance, 0.1,
                                          referenceKnotsU - 1, true);
        } else if (useReference && referenceSurface && !referenceSingleSpan) {
            // Reached when the reference has several spans in V only. The rows are kept, and just
            // the fit across V is repeated with the stronger smoothing.
            again = true;  // the last row fit as it is
        }
        if (again) {
            double devU = -1.0;
            HevKrRefPtr<KrxNurbsMonoForm> refitted;
            rowFit.GetResult(refitted, &devU);
            if (refitted) {
                const KrxKnotVector rowKnots(rowFit.GetKnotVector());
                HevKrRefPtr<KrxNurbsDiPar> across;
                double dv = -1.0;
                // If the refit or this fit fails, the surface accepted in the loop remains the
                // result.
                if (fitAcross(rowKnots, lastOrderV, true, dv, across)) {
                    accept(across, std::max(devU, 0.0), std::max(dv, 0.0));
                }
            }
        }
    }

    if (!fitted) {
        return false;
    }
    // Back to the face's own directions: the fit runs (v, u) of the possibly
    // exchanged surface.
    if (!exchanged) {
        // When the directions were exchanged, the working v is the face's U, so a fit running (v,
        // u) already has the face's order and no swap is needed.
        fitted->SwapUV();
    }
    fittedOut = fitted;
    combinedOut = combined;
    return true;
}

// Fits one curve per order and makes a new edge from the last one that succeeded. A curve on a
// surface is fitted in its parameter plane and put back on the same surface, unless fitInSpace
// asks for a curve in space. As in FitFace, nothing is recorded or appended on failure.
bool HevKrConvertBezierTopOperator::FitEdge(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrRefPtr<KrxCurve>& curve,
                                            HevKrJournal* runJournal, std::vector<HevKrRefPtr<HevKrTopEdge>>& out) {
    if (!edge || !curve || !factory) {
        return false;
    }
    KrxNurbsPCurve* onSurface =
        fitInSpace ? nullptr
                   : (curve->IsA(KrxNurbsPCurve::StaticTypeDescriptor()) ? static_cast<KrxNurbsPCurve*>(curve.Get())
                                                                          : nullptr);
    HevKrRefPtr<KrxNurbsMonoForm> planeCurve;
    if (onSurface != nullptr) {
        planeCurve = onSurface->GetParameterCurve();
        // Without both the parameter curve and the surface the edge is fitted as a curve in space
        // instead.
        if (!planeCurve || onSurface->GetSurfacePtr() == nullptr) {
            onSurface = nullptr;
        }
    }
    const KrxKnotVector* sourceKnots =
        onSurface != nullptr ? &planeCurve->GetKnotVectorConst() : curve->GetKnotVector();
    if (sourceKnots == nullptr) {
        return false;
    }
    const KrxKnotVector knots(*sourceKnots);
    const int dimension = onSurface != nullptr ? 2 : 3;
    const double ta = knots.GetFirstKnot(), tb = knots.GetLastKnot();
    const bool singleSpan = knots.GetNumberOfKnots() == 2 && (automaticOrder || !fixedOrder);
    int start = knots.GetOrder(), maximum = knots.GetOrder();
    if (automaticOrder) {
        maximum = maximumOrder;
        start = singleSpan ? 2 : std::min(knots.GetOrder(), maximumOrder);
    } else if (fixedOrder) {
        // An edge has one direction only and takes its fixed order from orderU.
        start = maximum = orderU;
    }
    start = std::max(start, 2);
    maximum = std::max(maximum, start);

    std::vector<double> t;
    SampleParameters(knots, maximum, t);
    const int n = static_cast<int>(t.size());
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(n * dimension));
    std::vector<double> ends;
    for (int i = 0; i < n; ++i) {
        // Both arrays hold three values, of which only the first two are used for a curve in the
        // parameter plane.
        double p[3] = {0.0, 0.0, 0.0};
        double d[3] = {0.0, 0.0, 0.0};
        if (onSurface != nullptr) {
            planeCurve->EvaluateFormRaw(t[static_cast<std::size_t>(i)], true, 0, p, d);
        } else {
            curve->Evaluate(t[static_cast<std::size_t>(i)], p, d);
        }
        samples.insert(samples.end(), p, p + dimension);
        // The derivatives of the first and last sample are paired with ta and tb in endParameters.
        if (i == 0 || i == n - 1) {
            ends.insert(ends.end(), d, d + dimension);
        }
    }
    const double endParameters[2] = {ta, tb};
    const int fixed[2] = {0, n - 1};
    HevKrRefPtr<KrxCurve> best;
    double bestDeviation = -1.0;
    // Without automatic orders start equals maximum and the loop runs once. With them it stops at
    // the first order within the tolerance; if none gets there, the highest order that could be
    // solved is kept with its larger deviation.
    for (int b = start; b <= maximum; ++b) {
        KrxMonoFormFitting fit(KrxKnotVector(b, ta, tb, 0.001), dimension, 1, n, t.data(), samples.data(),
                               keepEndTangents ? 2 : 0, keepEndTangents ? endParameters : nullptr,
                               keepEndTangents ? ends.data() : nullptr, ReleaseOf(configuration.Get()));
        fit.SetFixedIndices(2, fixed);
        fit.SetWeight(fixedPointWeight);
        fit.SetSmoothing(b * b * smoothingFactorU, 0, 4);
        if (!fit.Solve()) {
            continue;
        }
        HevKrRefPtr<KrxNurbsMonoForm> result;
        double dev = -1.0;
        fit.GetResult(result, &dev);
        if (!result) {
            continue;
        }
        HevKrRefPtr<KrxCurve> made;
        if (onSurface != nullptr) {
            made = HevKrMakeRef<KrxNurbsPCurve>(*result, *onSurface->GetSurfacePtr());
            // The deviation of a curve in the parameter plane is measured in
            // space, against the source edge.
            dev = 0.0;
            // Distances in the parameter plane are not lengths, so the value reported by the fit
            // is replaced by the largest distance of the new curve's points from the source edge.
            for (double at : t) {
                double p[3];
                made->Evaluate(at, p);
                const double d = edge->ClosestPoint(Krx3DPoint(p));
                dev = std::max(dev, d < 0.0 ? 0.0 : d);
            }
        } else {
            made = result;
        }
        best = made;
        bestDeviation = std::max(dev, 0.0);
        if (automaticOrder && bestDeviation <= tolerance) {
            break;
        }
    }
    if (!best) {
        return false;
    }
    HevKrRefPtr<HevKrTopEdge> made = factory->CreateEdgeFromCurve(configuration.Get(), edge.Get(), best, false);
    if (!made) {
        return false;
    }
    RecordHistory(runJournal, HevKrRefPtr<HevKrTopCell>(edge), HevKrRefPtr<HevKrTopCell>(made));
    out.push_back(made);
    // Raised only once the new edge exists, so a failed edge does not affect the reported
    // deviation.
    deviation = std::max(deviation, bestDeviation);
    return true;
}
