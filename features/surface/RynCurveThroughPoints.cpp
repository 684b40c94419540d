/*
 * Turns an ordered point list into one curve and a body made from it. With a support face the
 * points are first projected onto it; then chord lengths give the parameters, these set the knot
 * range, and a fitting object is solved in space or in the face's parameter plane. Both branches
 * share the solving and iterating templates, which fetch the current curve through a callable. The
 * iteration edits the parameters inside the fitting object, so a changed vector counts only after
 * the next solve.
 */
#include "features/surface/RynCurveThroughPoints.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/fitting/KrxNurbsPCurveFitting.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kMessageTable = "RynCrvCreationDialogWnd";
// Points farther than this from the support face are not projected.
constexpr double kMaxProjectionDistance = 1.0;
constexpr double kMinKnotSpacing = 0.001;

void PostInconsistentInput() { PostErrorMessage("NoResultInconsistentInput", kMessageTable, HevKrMessageError); }

constexpr int kMaxIterations = 30;

// Largest distance of the points from the curve at their own parameters.
double DeviationAtParameters(const KrxCurve& curve, const std::vector<Krx3DPoint>& points,
                             const std::vector<double>& parameters) {
    // Measured at each point's own parameter, not at its closest foot, so the value is never below
    // the true distance to the curve.
    double largest = 0.0;
    for (std::size_t i = 0; i < points.size() && i < parameters.size(); ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        curve.Evaluate(parameters[i], p);
        largest = std::max(largest, points[i].DistanceTo(Krx3DPoint(p[0], p[1], p[2])));
    }
    return largest;
}

// Least squares with the point parameters iterated: every inner point takes
// the parameter of its foot on the last fit (kept between its neighbours),
// and the fit is solved again, until the points lie within the tolerance at
// their parameters or a step gains nothing. The best fit seen is kept.
template <class Take>
bool IterateParameters(KrxMonoFormFitting& fitting, const std::vector<Krx3DPoint>& points, double tolerance,
                       Take take) {
    // A reference into the fitting object, not a copy: writing to it below is what changes the
    // next solve.
    std::vector<double>& parameters = fitting.GetParameterVector();
    HevKrRefPtr<KrxCurve> curve = take();
    if (!curve) return false;
    double deviation = DeviationAtParameters(*curve, points, parameters);
    for (int iteration = 0; iteration < kMaxIterations && deviation > tolerance; ++iteration) {
        // Serves twice: as the upper bounds while the parameters move, and as the state to return
        // to when the step gains nothing.
        const std::vector<double> previous = parameters;
        KrxNormalProjOnCrv projection(curve.Get());
        // The first and last parameters stay put because they are the ends of the knot range.
        for (std::size_t i = 1; i + 1 < parameters.size() && i < points.size(); ++i) {
            projection.SetPointAndStart(points[i], parameters[i]);
            double t = parameters[i];
            // The lower bound is the neighbour's new value, the upper one its old value, which
            // keeps the order intact. With 0, 4, 6, 10 the 4 may move to 5; a foot at 4.5 for the
            // 6 is then refused and 6 stays.
            if (projection.Project(t) && t > parameters[i - 1] && t < previous[i + 1]) parameters[i] = t;
        }
        HevKrRefPtr<KrxCurve> next = fitting.Solve() ? take() : nullptr;
        const double nextDeviation = next ? DeviationAtParameters(*next, points, parameters) : deviation;
        // A step must gain more than a millionth: from 0.5 the next deviation has to be below
        // 0.4999995. The negated comparison also ends the loop on a NaN.
        if (!next || !(nextDeviation < deviation * (1.0 - 1e-6))) {
            // The callers read the final curve from the fitting object, not from the local handle,
            // so the old parameters must be put back and solved again to match the best fit.
            parameters = previous;
            fitting.Solve();
            break;
        }
        curve = next;
        deviation = nextDeviation;
    }
    // True even when the tolerance was not reached; only a missing first curve counts as failure.
    return true;
}

// Plain least squares (tolerance 0), or with the parameters iterated.
template <class Take>
bool SolveFit(KrxMonoFormFitting& fitting, const std::vector<Krx3DPoint>& points, double tolerance,
              double smoothing, Take take) {
    fitting.SetSmoothing(smoothing, 0, 4);
    if (!fitting.Solve()) return false;
    // Only an exact 0 skips the iteration. A negative tolerance can't be met, so it iterates until
    // a step gains nothing or the limit is reached.
    if (tolerance == 0.0) return true;
    return IterateParameters(fitting, points, tolerance, take);
}

void Coordinates(const std::vector<Krx3DPoint>& points, std::vector<double>& out) {
    out.clear();
    out.reserve(points.size() * 3);
    for (const Krx3DPoint& p : points) {
        out.push_back(p.GetX());
        out.push_back(p.GetY());
        out.push_back(p.GetZ());
    }
}

}  // namespace

// The points (0,0,0), (3,4,0), (3,4,12) give 0, 5, 17. A repeated point gets the same parameter as
// the one before it. Since out is not cleared, the caller passes an empty vector.
void ComputePointParameters(const std::vector<double>& coordinates, std::vector<double>& out) {
    const std::size_t n = coordinates.size() / 3;
    if (n <= 1) return;
    double running = 0.0;
    out.push_back(running);
    for (std::size_t i = 1; i < n; ++i) {
        const double dx = coordinates[3 * i] - coordinates[3 * i - 3];
        const double dy = coordinates[3 * i + 1] - coordinates[3 * i - 2];
        const double dz = coordinates[3 * i + 2] - coordinates[3 * i - 1];
        running += std::sqrt(dx * dx + dy * dy + dz * dz);
        out.push_back(running);
    }
}

// The returned reference is the caller's own result argument. Both outputs are emptied first and
// set together only once a body exists, so every early return leaves them null.
HevKrRefPtr<HevKrTopObject>& FitCurveThroughPoints(HevKrRefPtr<HevKrTopObject>& result,
                                                   const std::vector<Krx3DPoint>& points,
                                                   const HevKrRefPtr<HevKrTopFace>& support,
                                                   HevKrRefPtr<KrxCurve>& curve, int order, double tolerance,
                                                   double smoothing, bool showDeviation, bool clearDisplay) {
    result = nullptr;
    curve = nullptr;
    if (clearDisplay) {
        if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) display->Clear(true, false);
    }

    // The points the fit uses: on a face only those that reach it, with
    // their foot parameters.
    std::vector<Krx3DPoint> used;
    std::vector<double> uv;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(support.Get());
    if (support) {
        HevKrRefPtr<HevKrTopCell> cell(support);
        HevKrRefPtr<HevKrTopBody> faceBody = factory ? factory->CreateBodyFromFaceRef(cell, 1) : nullptr;
        // The face's surface, converted once when none is cached yet.
        support->GetSurfaceCached(surface, true);
        if (faceBody && surface && !points.empty()) {
            HevKrTopDistMinOperator distance(points.front(), faceBody, nullptr);
            distance.SetMaxDistance(kMaxProjectionDistance);
            for (const Krx3DPoint& p : points) {
                distance.SetPoint(p);
                // Skipping before any push keeps used and uv in step, with two uv values for each
                // used point.
                if (!distance.Execute()) continue;
                used.push_back(p);
                uv.push_back(distance.GetU());
                uv.push_back(distance.GetV());
            }
        }
    } else {
        used = points;
    }

    const int n = static_cast<int>(used.size());
    // The fit can't have a higher order than it has points: 3 points at order 6 are fitted with
    // order 3, 10 points with order 6.
    const int m = std::min(n, order);
    if (n < 2 || m < 2 || (support && !surface)) {
        PostInconsistentInput();
        return result;
    }
    std::vector<double> coordinates;
    Coordinates(used, coordinates);
    std::vector<double> parameters;
    ComputePointParameters(coordinates, parameters);
    // The last parameter is the total chord length; it exists because n is at least 2 here.
    if (!(parameters.back() > 0.0)) {
        // Every point at one place: no parameter domain to fit on.
        PostInconsistentInput();
        return result;
    }
    const KrxKnotVector knots(m, parameters.front(), parameters.back(), kMinKnotSpacing);
    HevKrRefPtr<HevKrConfig> config = GetCurrentConfig();

    if (support) {
        KrxNurbsPCurveFitting fitting(knots, surface, n, parameters, uv, 1);
        HevKrRefPtr<KrxNurbsPCurve> fitted;
        // Hands the result over as the common curve type, so one template serves both fitting
        // classes.
        auto take = [&fitting]() {
            HevKrRefPtr<KrxNurbsPCurve> c;
            fitting.GetResultPCurve(c);
            return HevKrRefPtr<KrxCurve>(c);
        };
        if (!SolveFit(fitting, used, tolerance, smoothing, take) || !fitting.GetResultPCurve(fitted)) {
            PostInconsistentInput();
            return result;
        }
        // Adds the orders missing from the fit, 3 for 3 points at order 6, without changing the
        // curve's shape. Here it is the curve in the parameter plane that is raised.
        if (n < order && fitted->GetParameterCurvePtr()) fitted->GetParameterCurvePtr()->ElevateOrder(order - m);
        if (showDeviation) ShowFitDeviation(used, fitted.Get());
        HevKrRefPtr<HevKrTopBody> body = factory ? factory->CreateBodyFromPCurve(config.Get(), fitted, true) : nullptr;
        if (body) {
            result = body;
            curve = fitted;
        }
        return result;
    }

    KrxMonoFormFitting fitting(knots, 3, 1, n, parameters, coordinates, 1);
    HevKrRefPtr<KrxNurbsMonoForm> fitted;
    auto take = [&fitting]() {
        HevKrRefPtr<KrxNurbsMonoForm> c;
        fitting.GetResult(c);
        return HevKrRefPtr<KrxCurve>(c);
    };
    // A failed solve leaves fitted null, so the check below covers both failures.
    if (SolveFit(fitting, used, tolerance, smoothing, take)) fitting.GetResult(fitted);
    if (!fitted) {
        PostInconsistentInput();
        return result;
    }
    if (n < order) fitted->ElevateOrder(order - m);
    if (showDeviation) ShowFitDeviation(used, fitted.Get());
    HevKrRefPtr<KrxCurve> asCurve(fitted);
    HevKrRefPtr<HevKrTopBody> body = factory ? factory->CreateBodyFromCurve(config.Get(), asCurve, true) : nullptr;
    if (body) {
        result = body;
        curve = asCurve;
    }
    return result;
}

// Uses the closest foot instead of the fit's parameters, so the number shown can be smaller than
// the deviation the iteration worked with.
double ShowFitDeviation(const std::vector<Krx3DPoint>& points, KrxCurve* curve) {
    if (!curve) return 0.0;
    KrxNormalProjOnCrv projection(curve);
    double largest = 0.0;
    Krx3DPoint at;
    bool any = false;
    for (const Krx3DPoint& p : points) {
        projection.SetPoint(p);
        double t = 0.0;
        if (!projection.Project(t)) continue;
        double foot[3] = {0.0, 0.0, 0.0};
        curve->Evaluate(t, foot);
        const Krx3DPoint footPoint(foot[0], foot[1], foot[2]);
        const double d = footPoint.DistanceTo(p);
        // The first projected point is taken even at distance 0; otherwise an exact fit would show
        // its number at a default position instead of on the curve.
        if (!any || d > largest) {
            at = footPoint;
            largest = std::max(largest, d);
        }
        any = true;
    }
    if (!any) return 0.0;
    at.ShowTmpNumber(largest, 2, 1, 4, nullptr, 5.0);
    if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) display->NotifyModified();
    return largest;
}
