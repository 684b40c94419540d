/*
 * Holds the operator's settings and provides the figures by which a finished projection is judged.
 * A caller fills in input, mode and tolerances, the revision overrides the projection steps that
 * fail or do nothing here, and the measuring methods then compare curves with a body or one result
 * with the next. Distances go through one helper that runs a point-to-body search and reports
 * failure instead of a number. The support from SetInput must be in place before the surface
 * deviation is measured, and the joint flags before the tangent deviation. The make function
 * builds the revision, so its callers get the working steps.
 */
#include "operators/base/HevKrProjectionTopOperator.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxSTLModel.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace {

// Search limit handed to each distance run, in model units.
constexpr double kDefaultMaxDistance = 1000.0;
constexpr double kPi = 3.14159265358979323846;

// Distance of a point from the body by a point-mode minimum-distance run;
// false when the run fails.
bool DistanceToBody(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopBody>& body, double& distance) {
    HevKrTopDistMinOperator op(point, body, nullptr);
    op.SetMaxDistance(kDefaultMaxDistance);
    // A failed run leaves the distance as the caller set it, and callers then leave the point out
    // of their maximum.
    if (!op.Execute()) {
        return false;
    }
    distance = op.GetDistance();
    // A distance that is not finite counts as a failure, since an infinite value would otherwise
    // stick as the largest deviation.
    return std::isfinite(distance);
}

// Gives the first edge of a body. A null object, an object that is not a body, a body without
// edges and an empty first entry all answer false and leave the edge as it was.
bool FirstEdge(const HevKrTopObject* object, HevKrRefPtr<HevKrTopEdge>& edge) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    if (body == nullptr) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    if (edges.empty() || !edges.front()) {
        return false;
    }
    edge = edges.front();
    return true;
}

}  // namespace

HevKrProjectionTopOperator::~HevKrProjectionTopOperator() = default;

bool HevKrProjectionTopOperator::Run(HevKrRefPtr<HevKrTopObject>& result) {
    // The result is released even though nothing is computed, so a caller never goes on with an
    // object from an earlier run.
    result.Reset();
    return false;
}
bool HevKrProjectionTopOperator::ProjectEdgeChain() { return false; }
bool HevKrProjectionTopOperator::Approximate() { return false; }
bool HevKrProjectionTopOperator::GetNeighbourTangent() { return false; }
bool HevKrProjectionTopOperator::ConnectPieces() { return false; }
bool HevKrProjectionTopOperator::MergeEndPoint() { return false; }
void HevKrProjectionTopOperator::RecordHistory() {}

void HevKrProjectionTopOperator::SetInput(HevKrTopObject* inputCurve, HevKrTopObject* support, HevKrJournal* journal) {
    m_inputCurve = inputCurve;
    m_support = support;
    m_journal = journal;
}

void HevKrProjectionTopOperator::SetReference(HevKrTopObject* object) { m_reference = object; }

void HevKrProjectionTopOperator::SetConfig(HevKrConfig* config) { m_config = config; }

void HevKrProjectionTopOperator::SetProjectionMode(bool normal, bool normalOrNearest, const Krx3DDirection& direction,
                                                   bool result2D, int orderType, int order, bool combined) {
    m_normal = normal;
    // The two flags exclude each other at this point: a fixed direction is used exactly when
    // normal-or-nearest was not asked for.
    m_useDirection = !normalOrNearest;
    for (int i = 0; i < 3; ++i) {
        m_direction[i] = direction[i];
    }
    m_result2D = result2D;
    m_orderType = orderType;
    m_order = order;
    // Needs both flags. With normalOrNearest true and combined false, neither this member nor
    // m_useDirection is set, and m_normal alone describes the mode.
    m_normalOrNearest = normalOrNearest && combined;
}

void HevKrProjectionTopOperator::SetTolerances(double approximationTolerance, double surfaceDeviationTolerance,
                                               double segmentTolerance, double normalTolerance,
                                               double initialAngleTolerance, double smoothingFactor,
                                               bool adaptTangents, bool useTolerance, bool lastFlag) {
    // The values are stored without a range check. ComputeSurfaceDeviation does not consult the
    // surface tolerance; it measures, and the comparison is left to the caller.
    m_approximationTolerance = approximationTolerance;
    m_surfaceDeviationTolerance = surfaceDeviationTolerance;
    m_segmentTolerance = segmentTolerance;
    m_normalTolerance = normalTolerance;
    m_initialAngleTolerance = initialAngleTolerance;
    m_smoothingFactor = smoothingFactor;
    m_adaptTangents = adaptTangents;
    m_useTolerance = useTolerance;
    m_lastToleranceFlag = lastFlag;
}

void HevKrProjectionTopOperator::SetDisplayTangentDeviation(bool display, bool showIntermediateCurves) {
    m_displayTangentDeviation = display;
    m_showIntermediateCurves = showIntermediateCurves;
}

void HevKrProjectionTopOperator::SetAngleCorrection(bool use, double limit, double parameterLimit) {
    m_useAngleCorrection = use;
    m_angleCorrectionLimit = limit;
    m_angleParameterLimit = parameterLimit;
}

void HevKrProjectionTopOperator::SetExtrapolation(bool use, double relativeLimit) {
    m_useExtrapolation = use;
    m_relativeExtrapolationLimit = relativeLimit;
}

void HevKrProjectionTopOperator::SetFacetParameters(int minPointsPerSegment, int neighbourFacetIterations,
                                                    double excludeDistanceFactor) {
    m_minPointsPerSegment = minPointsPerSegment;
    m_neighbourFacetIterations = neighbourFacetIterations;
    m_excludeDistanceFactor = excludeDistanceFactor;
}

void HevKrProjectionTopOperator::SetMesh(KrxSTLModel* mesh) { m_mesh = mesh; }

KrxSTLModel* HevKrProjectionTopOperator::GetMesh() const { return m_mesh.Get(); }

void HevKrProjectionTopOperator::SetEndTangents(bool useStart, const Krx3DVector& start, bool useEnd,
                                                const Krx3DVector& end) {
    // The vectors are stored whatever the flags say, so a reader has to look at the flag before
    // using a tangent.
    m_useStartTangent = useStart;
    m_startTangent = start;
    m_useEndTangent = useEnd;
    m_endTangent = end;
}

double HevKrProjectionTopOperator::ComputeCurveOnFaceDeviation(const std::vector<double>& parameters,
                                                               const KrxNurbsMonoForm* curve2D, HevKrTopFace* face,
                                                               const HevKrRefPtr<HevKrTopBody>& body) const {
    // Missing input and a curve with fewer than two coordinates also give 0.0, so a zero does not
    // by itself prove that anything was measured.
    if (curve2D == nullptr || face == nullptr || !body || curve2D->GetDimension() < 2) {
        return 0.0;
    }
    double largest = 0.0;
    double uv[4] = {0.0, 0.0, 0.0, 0.0};
    std::vector<double> point;
    for (const double t : parameters) {
        curve2D->Evaluate(t, uv);
        // The curve's value is taken as the face's (u, v). A parameter whose face point cannot be
        // evaluated is skipped and the rest still count.
        if (!face->EvaluatePoint(uv[0], uv[1], point) || point.size() < 3) {
            continue;
        }
        double distance = 0.0;
        if (DistanceToBody(Krx3DPoint(point[0], point[1], point[2]), body, distance)) {
            largest = std::max(largest, distance);
        }
    }
    return largest;
}

double HevKrProjectionTopOperator::ComputeSurfaceDeviation(const KrxNurbsMonoForm* curve) const {
    // The cast gives null for a support that is not a body, and the method then answers 0.0 like
    // any other case it cannot measure.
    const HevKrRefPtr<HevKrTopBody> support(dynamic_cast<HevKrTopBody*>(m_support.Get()));
    if (curve == nullptr || !support || curve->GetDimension() != 3) {
        return 0.0;
    }
    // The cast removes const just to reach the knot vector, which is used here for sample
    // parameters alone.
    auto* knots = const_cast<KrxNurbsMonoForm*>(curve)->GetKnotVector();
    if (knots == nullptr) {
        return 0.0;
    }
    std::vector<double> samples;
    knots->GetSampleParameters(samples, 1, true, 0, 0);
    double largest = 0.0;
    for (const double t : samples) {
        double p[4] = {0.0, 0.0, 0.0, 0.0};
        curve->Evaluate(t, p);
        double distance = 0.0;
        if (DistanceToBody(Krx3DPoint(p[0], p[1], p[2]), support, distance)) {
            largest = std::max(largest, distance);
        }
    }
    return largest;
}

void HevKrProjectionTopOperator::ComputeTangentDeviation(const std::vector<HevKrRefPtr<HevKrTopObject>>& results) {
    // Joint i lies between results i and i + 1. Writing the test as i + 1 < size keeps an empty
    // list from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < results.size(); ++i) {
        // A joint without a flag, because the flag list is shorter than the results, is treated
        // like one flagged 0 and not measured.
        if (i >= m_jointFlags.size() || m_jointFlags[i] == 0) {
            continue;
        }
        HevKrRefPtr<HevKrTopEdge> first;
        HevKrRefPtr<HevKrTopEdge> second;
        if (!FirstEdge(results[i].Get(), first) || !FirstEdge(results[i + 1].Get(), second)) {
            continue;
        }
        double a0 = 0.0;
        double a1 = 0.0;
        double b0 = 0.0;
        double b1 = 0.0;
        first->GetDomain(a0, a1);
        second->GetDomain(b0, b1);
        Krx3DPoint joint;
        Krx3DPoint next;
        Krx3DVector ta;
        Krx3DVector tb;
        // Compares the end of one edge with the start of the next, so consecutive results must run
        // in the same direction. Only the tangents are compared; a gap between the two points does
        // not enter.
        first->Evaluate(a1, joint, &ta);
        second->Evaluate(b0, next, &tb);
        const double angle = ta.AngleTo(tb);
        if (!std::isfinite(angle)) {
            continue;
        }
        // The member is raised and not reset here, so a value from an earlier call stays unless a
        // larger angle turns up.
        tangentDeviation = std::max(tangentDeviation, angle);
        const double degrees = angle * 180.0 / kPi;
        if (m_displayTangentDeviation && degrees >= 0.001) {
            // Small angles are not drawn. An angle of 0.01 is about 0.573 degrees and passes 1 as
            // second argument; 0.005 is about 0.286 degrees and passes 0.
            joint.ShowTmpNumber(degrees, degrees > 0.5 ? 1 : 0, 0, 4, nullptr, 5.0);
        }
    }
}

void HevKrProjectionTopOperator::SetFittingEndTangents(const std::vector<double>& start, const std::vector<double>& end,
                                                       KrxMonoFormFitting& fitting) {
    // The two ends are decided separately, so one end can be constrained while the other gets null
    // and stays free.
    fitting.SetEndCondition1(start.size() == 3 ? start.data() : nullptr, end.size() == 3 ? end.data() : nullptr);
}

void HevKrProjectionTopOperator::ReverseEndTangents(const HevKrCurve* curve, std::vector<double>& start,
                                                    std::vector<double>& end) {
    // Without a curve, or with one that is not reversed, both tangents stay as they are, whatever
    // their length.
    if (curve == nullptr || !curve->IsReversed()) {
        return;
    }
    // Reversal swaps the ends and flips the direction: start (1, 2, 3) and end (4, 5, 6) become
    // start (-4, -5, -6) and end (-1, -2, -3). Both are built in temporaries because each new
    // value needs the other's old one.
    std::vector<double> newStart;
    std::vector<double> newEnd;
    if (end.size() == 3) {
        newStart = {-end[0], -end[1], -end[2]};
    }
    if (start.size() == 3) {
        newEnd = {-start[0], -start[1], -start[2]};
    }
    start = std::move(newStart);
    end = std::move(newEnd);
}

void CreateProjectionTopOperator(HevKrRefPtr<HevKrProjectionTopOperator>& out, HevKrConfig* config) {
    auto created = HevKrRefPtr<HevKrProjectionTopOperator>::Adopt(new HevKrProjectionTopOperator210());
    // The configuration is set before the slot is overwritten, so the slot receives an operator
    // that is ready for its other setters.
    created->SetConfig(config);
    out = std::move(created);
}
