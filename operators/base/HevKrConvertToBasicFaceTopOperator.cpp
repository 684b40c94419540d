/*
 * Replaces a face with a single loop by a new face on a surface fitted through iso curves, which
 * are taken between two opposite iso sides of the trims. The caller sets the input and the
 * options, then calls Execute, which resets the deviation and the corners and runs Convert.
 * Convert is a chain of tests, each of which gives up with false; the corners gathered early on
 * are checked against the new face at the end. The result is stored only in the last step, so the
 * return value of Execute, not GetResult, tells whether a run succeeded.
 */
#include "operators/base/HevKrConvertToBasicFaceTopOperator.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/queries/KrxNurbsDiParChecker.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/segments/HevKrTopExtractLimitedIsoCurveOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

namespace {

// The fit's parameter iteration: position tolerance, angle tolerance and
// curvature tolerance.
constexpr double kIterationTolerance = 0.005;
// Half a degree in radians: 0.5 * pi / 180.
constexpr double kIterationAngle = 0.00872664626;
constexpr double kIterationCurvature = 0.1;
// Smoothing weight per unit of the sampled direction's domain length.
constexpr double kSmoothing = 0.0001;

bool IsFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

HevKrConvertToBasicFaceTopOperator::HevKrConvertToBasicFaceTopOperator(HevKrConfig* config) : m_config(config) {}

HevKrConvertToBasicFaceTopOperator::~HevKrConvertToBasicFaceTopOperator() = default;

void HevKrConvertToBasicFaceTopOperator::SetInput(HevKrTopFace* face) { m_input = face; }

// The first flag demands exactly four corners and four edges. The second selects the iterating fit
// instead of a single solve. The tolerance is a strict upper limit for the deviation of the fit.
void HevKrConvertToBasicFaceTopOperator::SetOptions(bool first, bool second, double tolerance) {
    m_first = first;
    m_second = second;
    m_tolerance = tolerance;
}

bool HevKrConvertToBasicFaceTopOperator::Execute() {
    m_deviation = 0.0;
    m_corners.clear();
    if (!m_input) return false;
    return Convert();
}

bool HevKrConvertToBasicFaceTopOperator::Convert() {
    HevKrTopFace& face = *m_input;
    const HevKrTopFaceImpl* impl = face.GetFaceImpl();
    if (impl == nullptr) return false;
    // The box of the trims: the trimmed surface the face is sampled on spans
    // it, and the iso sides are told against it.
    Krx2DBox box;
    // Emptied first, so that an implementation that adds nothing to the box is caught by the test
    // after the call.
    box.SetEmpty();
    impl->GetParameterBox(box, true);
    if (box.IsEmpty()) return false;
    double uFrom = 0.0, uTo = 0.0, vFrom = 0.0, vTo = 0.0;
    box.Get(uFrom, uTo, vFrom, vTo);
    if (!std::isfinite(uFrom) || !std::isfinite(uTo) || !std::isfinite(vFrom) || !std::isfinite(vTo) ||
        !(uTo > uFrom) || !(vTo > vFrom)) {
        return false;
    }
    // The new face covers its whole surface, so an inner loop would have no counterpart in it.
    if (face.GetLoopCount() != 1) return false;

    // Corners.
    std::vector<HevKrRefPtr<HevKrTopVertex>> vertices;
    face.GetOuterLoopVertices(vertices);
    for (const HevKrRefPtr<HevKrTopVertex>& vertex : vertices) {
        if (!vertex) continue;
        const double angle = face.GetAngleAtVertex(vertex.Get());
        // Written as a negation so that an angle that is not a number is skipped as well.
        if (!(angle > kCornerAngle)) continue;
        if (angle < kSmallKinkAngle) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> atVertex;
            face.GetEdgesAtVertex(vertex.Get(), atVertex);
            if (atVertex.size() == 2 && atVertex[0] && atVertex[1]) {
                const double shorter = std::min(atVertex[0]->GetLength(), atVertex[1]->GetLength());
                // For small angles, angle times length is about how far the shorter edge strays
                // from a straight continuation: 0.02 over a length of 0.1 gives 0.002. A kink that
                // strays this little is not counted as a corner.
                if (shorter * angle < kCornerAngle) continue;
            }
        }
        Krx3DPoint point;
        vertex->GetPoint(point);
        m_corners.push_back(point);
    }
    // Without the first flag any number of corners passes, even none; the corner check at the end
    // then has nothing to test.
    if (m_first && m_corners.size() != 4) return false;

    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    face.GetOuterLoopEdges(edges);
    if (m_first && edges.size() != 4) return false;

    // Iso sides.
    bool onUFrom = false, onUTo = false, onVFrom = false, onVTo = false;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        int direction = -1;
        double value = 0.0;
        if (!edge || !face.GetIsoDirectionOfEdge(edge.Get(), &direction, &value, kIsoEdgeTolerance)) continue;
        // Direction 0 is an edge at constant v, so its value is compared with the v ends of the
        // box; direction 1 is the same for u. The flags accumulate, so several edges may share a
        // side, and one matching edge is enough to mark it.
        if (direction == 0) {
            onVFrom = onVFrom || std::fabs(value - vFrom) <= kIsoSideMatch;
            onVTo = onVTo || std::fabs(value - vTo) <= kIsoSideMatch;
        } else if (direction == 1) {
            onUFrom = onUFrom || std::fabs(value - uFrom) <= kIsoSideMatch;
            onUTo = onUTo || std::fabs(value - uTo) <= kIsoSideMatch;
        }
    }
    // If all four sides are iso, as on a plain rectangle, the v pair wins. The remaining two sides
    // need not be iso; edges that are not iso were simply passed over above.
    const bool alongV = onVFrom && onVTo;
    if (!alongV && !(onUFrom && onUTo)) return false;

    // A tolerance that is not a number accepts nothing.
    if (!std::isfinite(m_tolerance)) return false;
    // An infinite tolerance has been refused above too; it would otherwise accept any deviation.
    const double accepted = std::max(m_tolerance, kMinimumTolerance);
    HevKrRefPtr<KrxNurbsDiPar> trimmed;
    face.GetTrimmedSurface(trimmed, false);
    if (!trimmed) return false;
    HevKrTopExtractLimitedIsoCurveOperator extractor(m_input.Get());
    extractor.SetSurface(trimmed.Get());

    // The curves are taken at parameters of the sampled direction. The other direction keeps its
    // knot vector unchanged in the fit.
    const KrxKnotVector& sampledKnots = alongV ? trimmed->GetKnotVectorV() : trimmed->GetKnotVectorU();
    const KrxKnotVector& curveKnots = alongV ? trimmed->GetKnotVectorU() : trimmed->GetKnotVectorV();
    if (sampledKnots.GetNumberOfControlPoints() >= kMaxControlPoints || sampledKnots.GetOrder() < 2) return false;

    std::vector<double> parameters;
    sampledKnots.GetSampleParameters(parameters, 2, false, 0, 10);
    if (parameters.size() < 2) return false;
    // The fit works on the control points of the curves, not on points of the curves. With 10
    // parameters and 4 control points per curve, the array gets 10 * 4 * 3 = 120 numbers, curve
    // after curve.
    const int forms = curveKnots.GetNumberOfControlPoints();
    std::vector<double> coordinates;
    coordinates.reserve(parameters.size() * static_cast<std::size_t>(forms) * 3);
    for (double t : parameters) {
        HevKrRefPtr<KrxCurve> curve;
        const Krx2DPoint uv(alongV ? uFrom : t, alongV ? t : vFrom);
        extractor.Extract(curve, uv, alongV ? 0 : 1);
        const auto* iso = dynamic_cast<const KrxNurbsMonoForm*>(curve.Get());
        // All curves must have the same number of control points, because the flat array has no
        // markers between curves and one knot vector serves them all. A null curve also ends here,
        // as its cast gives null.
        if (iso == nullptr || iso->GetNumberOfControlPoints() != forms) return false;
        for (int i = 0; i < forms; ++i) {
            Krx3DPoint p;
            iso->GetControlPoint(0, i, p);
            if (!IsFinite(p)) return false;
            coordinates.insert(coordinates.end(), {p[0], p[1], p[2]});
        }
    }

    // Scales with the domain: a length of 50 gives 0.0001 * 50 = 0.005.
    const double smoothing = kSmoothing * std::fabs(sampledKnots.GetLastKnot() - sampledKnots.GetFirstKnot());
    // Up to three attempts, the order raised each time. A fit is good enough
    // once it is within the least tolerance; otherwise the closest of the
    // attempts is taken. Stopping at the first fit within the accepted
    // tolerance would, with the trim's tolerance of 1, keep the ruled surface
    // between the iso sides of a plane face cut along a curve, whose side
    // then misses the cut by a visible amount.
    KrxKnotVector trial(sampledKnots);
    KrxKnotVector bestTrial(sampledKnots);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    double deviation = 0.0;
    for (int attempt = 0; attempt < kFittingAttempts; ++attempt) {
        if (attempt > 0) {
            KrxKnotVector raised(sampledKnots);
            // Each raise starts from the sampled knots, not from the previous trial, so raises do
            // not pile up. Order 2 is tried as 2, 4, 5 and order 4 as 4, 5, 6.
            if (!raised.SetOrder(std::max(4, trial.GetOrder() + 1))) break;
            trial = raised;
        }
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, trial, curveKnots, 3, forms, static_cast<int>(parameters.size()), parameters,
                           coordinates, &m_config);
        if (!fitting) break;
        fitting->SetSmoothing(smoothing, 0, 4);
        bool fitted = false;
        if (m_second) {
            fitted = fitting->FitSurface(kIterationTolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                         0, kIterationAngle, kIterationCurvature, 0.0, 1);
        } else {
            fitted = fitting->Solve();
        }
        // A failed attempt does not end the loop; a higher order may still solve, and the best
        // surface so far is kept.
        if (!fitted) continue;
        HevKrRefPtr<KrxNurbsDiPar> candidate;
        double d = 0.0;
        fitting->GetResultSurface(candidate, &d);
        if (!candidate || !std::isfinite(d)) continue;
        if (!surface || d < deviation) {
            surface = candidate;
            deviation = d;
            // Kept together with the surface, since the size test below must use the knots of the
            // chosen attempt and not of the last one.
            bestTrial = trial;
        }
        // The accepted tolerance is never below the minimum one, so this limit always equals the
        // minimum tolerance.
        if (deviation <= std::min(accepted, kMinimumTolerance)) break;
    }
    // Compares with the caller's own tolerance, not the raised one, and strictly: a tolerance of 0
    // refuses even an exact fit.
    if (!surface || !(m_tolerance > deviation)) return false;
    m_deviation = deviation;
    // Limits how many control points the fit may add. A single span of order 4 has 4 control
    // points, so 12 or more are refused; two spans with 5 control points are refused from 10 on.
    const int growth = bestTrial.GetNumberOfSpans() == 1 ? 3 : 2;
    if (surface->GetNumberOfControlPointsU() >= growth * bestTrial.GetNumberOfControlPoints()) return false;
    KrxNurbsDiParChecker checker(surface.Get());
    if (!checker.CheckNet() || !checker.CheckNetOther()) return false;

    if (alongV) {
        // The fit has the sampled direction in U. When that was the V of the source, the swap
        // restores the directions of the source.
        surface->SwapUV();
    } else if (edges.size() != 4) {
        return false;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(m_input.Get());
    if (!factory) return false;
    HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(m_config.Get(), surface, 1);
    if (!body) return false;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    if (faces.size() != 1 || !faces[0]) return false;
    for (const Krx3DPoint& corner : m_corners) {
        const double d = faces[0]->ClosestPoint(corner);
        // The distance must be a real one: a negative value or one that is not a number is
        // refused, like a corner too far from the new face.
        if (!(d >= 0.0 && d <= kCornerCheck)) return false;
    }
    m_result = faces[0];
    return true;
}

void HevKrConvertToBasicFaceTopOperator::GetResult(HevKrRefPtr<HevKrTopFace>& out) const { out = m_result; }

void CreateConvertToBasicFaceTopOperator(HevKrRefPtr<HevKrConvertToBasicFaceTopOperator>& out, HevKrConfig* config) {
    out = HevKrRefPtr<HevKrConvertToBasicFaceTopOperator>::Adopt(new HevKrConvertToBasicFaceTopOperator(config));
}
