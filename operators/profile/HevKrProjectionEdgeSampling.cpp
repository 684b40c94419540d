// Where the projection lines of points of a projected curve meet an edge of
// the support: a sampled guess first, then the minimal distance between each
// line segment and the edge curve.
#include "operators/profile/HevKrProjectionTopOperator210.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxDistanceSolvers.h"
#include "topology/HevKrTopEdge.h"

namespace {

// Sampling of an edge: the first guess, the guess after a rejected point,
// and the fewest samples taken.
constexpr int kEdgeSamplingFirstDensity = 3;
constexpr int kEdgeSamplingRetryDensity = 5;
constexpr int kEdgeSamplingMinSamples = 30;
// A foot is accepted when the line passes the edge closer than this share
// of the projection distance, or closer than the absolute distance.
constexpr double kEdgeSamplingRelativeGap = 0.1;
constexpr double kEdgeSamplingAbsoluteGap = 0.01;
// Edge tolerance of the edge's kernel curve.
constexpr double kEdgeSamplingCurveTolerance = 0.001;

double EdgeSamplingClampFraction(double x) { return std::min(std::max(x, 0.0), 1.0); }

}  // namespace

bool HevKrProjectionTopOperator210::MakeProjectionLine(double /*t*/, const Krx3DPoint& P, double h,
                                                       const HevKrCurve* /*projectedCurve*/, Krx3DLine& line) const {
    // Along the surface normals the line would follow the projected curve's
    // face normal at t, which no curve of this system supplies.
    if (m_normal) return false;
    Krx3DVector direction(m_direction[0], m_direction[1], m_direction[2]);
    const double length = direction.Length();
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    direction = direction * (1.0 / length);
    const double reach = std::max(h, 1.0) * 1.1;
    line = Krx3DLine(P - direction * reach, P + direction * reach);
    return true;
}

double HevKrProjectionTopOperator210::NearestSampleToLine(const Krx3DLine& line, KrxCurve& edgeCurve,
                                                          double& lineFraction, int density, bool /*display*/) {
    std::vector<double> parameters;
    if (KrxKnotVector* knots = edgeCurve.GetKnotVector()) {
        knots->GetSampleParameters(parameters, density, true, 0, kEdgeSamplingMinSamples);
    }
    if (parameters.empty()) return 0.0;
    if (density != m_sampleCacheDensity || m_sampleCache.size() != parameters.size()) {
        m_sampleCacheDensity = density;
        m_sampleCache.assign(parameters.size(), Krx3DPoint());
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            edgeCurve.Evaluate(parameters[i], m_sampleCache[i].GetData());
        }
    }
    std::size_t best = 0;
    double bestDistance = line.DistanceTo(m_sampleCache[0]);
    for (std::size_t i = 1; i < m_sampleCache.size(); ++i) {
        const double d = line.DistanceTo(m_sampleCache[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    line.GetParameter(m_sampleCache[best], lineFraction);
    double s = 0.0;
    double e = 0.0;
    edgeCurve.GetDomain(s, e);
    return e > s ? (parameters[best] - s) / (e - s) : 0.0;
}

int HevKrProjectionTopOperator210::ProjectPointsOntoEdge(const std::vector<double>& curveParameters,
                                                         const std::vector<Krx3DPoint>& points, HevKrTopEdge* edge,
                                                         const HevKrCurve* projectedCurve,
                                                         std::vector<double>& edgeParameters, double h) {
    if (edge == nullptr) return 0;
    HevKrRefPtr<KrxCurve> curve;
    edge->GetKernelCurve(curve, true, false, 0, kEdgeSamplingCurveTolerance);
    if (!curve) return 0;
    m_sampleCache.clear();
    m_sampleCacheDensity = 0;
    if (edgeParameters.size() < points.size()) edgeParameters.resize(points.size(), 0.0);
    auto parameterOf = [&curveParameters](std::size_t j) {
        return j < curveParameters.size() ? curveParameters[j] : 0.0;
    };

    // The starting guess from the first point's line.
    double f = 0.5;
    double g = 0.5;
    Krx3DLine line;
    if (!points.empty() && MakeProjectionLine(parameterOf(0), points[0], h, projectedCurve, line)) {
        g = NearestSampleToLine(line, *curve, f, kEdgeSamplingFirstDensity, false);
    }

    int count = 0;
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (!MakeProjectionLine(parameterOf(j), points[j], h, projectedCurve, line)) continue;
        Krx3DPoint a;
        Krx3DPoint b;
        line.GetPoint(a);
        line.PointAt(1.0, b);
        const std::vector<double> ends = {a[0], a[1], a[2], b[0], b[1], b[2]};
        const KrxNurbsMonoForm segment(ends, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
        KrxMathSpecialSolverCurveDistMin solver(&segment, curve.Get());
        double x[2] = {f, g};
        const bool solved = SolveDistanceFunction(solver, x);
        // The feet stay on the segment and on the edge: a minimum found on
        // the continuation of either is no foot.
        bool accepted = false;
        if (solved && std::isfinite(x[0]) && std::isfinite(x[1])) {
            x[0] = EdgeSamplingClampFraction(x[0]);
            x[1] = EdgeSamplingClampFraction(x[1]);
            const double d = std::sqrt(solver.DistanceAt(x));
            double range1[2];
            double range2[2];
            solver.GetSolution(range1, range2);
            const Krx3DPoint Q = a + (b - a) * x[0];
            const double m = (points[j] - Q).Length();
            if (d < kEdgeSamplingRelativeGap * m || d < kEdgeSamplingAbsoluteGap) {
                edgeParameters[j] = range2[0] + x[1] * (range2[1] - range2[0]);
                f = x[0];
                g = x[1];
                ++count;
                accepted = true;
            }
        }
        if (!accepted) g = NearestSampleToLine(line, *curve, f, kEdgeSamplingRetryDensity, false);
    }
    return count;
}
