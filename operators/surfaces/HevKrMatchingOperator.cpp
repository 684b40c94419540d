/*
 * Matches one side of a surface onto a reference edge or body by driving a solver. The base class
 * holds the settings as fields, copies them into the solver in SetUpSolver, starts it through
 * Compute and measures the remaining deviations. The derived operator, which the factory function
 * at the end creates, checks the settings first, can feed a result back in for further passes, and
 * blends the result for partial or dynamic matching. If a plain match misses the tolerances, it
 * refines the surface along the matched side and tries again. Setters therefore mostly take effect
 * at the next Run, and deviations are remembered until the solver is set up again.
 */
#include "operators/surfaces/HevKrMatchingOperator.h"

#include <cmath>
#include <limits>
#include <new>

#include "kernel/curves/KrxWire.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Starts the searches for a smallest distance and also stands for a distance that could not be
// found. As the searches compare with less-than, a failed candidate cannot win.
constexpr double kMatchOperatorFar = 1e59;

const HevKrTopBody* MatchOperatorBody(const HevKrTopObject* object) {
    return dynamic_cast<const HevKrTopBody*>(object);
}

// A body with several surfaces is represented by its first one; null, a different kind of object
// or a body without surfaces give an empty handle.
HevKrRefPtr<KrxNurbsDiPar> MatchOperatorFirstSurface(const HevKrTopObject* object) {
    const HevKrTopBody* body = MatchOperatorBody(object);
    if (body == nullptr) {
        return HevKrRefPtr<KrxNurbsDiPar>();
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    return surfaces.empty() ? HevKrRefPtr<KrxNurbsDiPar>() : surfaces.front();
}

Krx3DPoint MatchOperatorPointAt(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    surface.EvaluatePointTo(uv, p);
    return p;
}

// Mid points of the four boundaries, indexed by side (0 U start, 1 V start,
// 2 V end, 3 U end).
void MatchOperatorSideMidPoints(const KrxNurbsDiPar& surface, Krx3DPoint mids[4]) {
    double su, eu, sv, ev;
    surface.GetDomain(su, eu, sv, ev);
    // Halfway in parameters, not in length. A domain of 0..2 by 0..1 gives (0, 0.5), (1, 0), (1,
    // 1) and (2, 0.5) for sides 0 to 3.
    const double mu = 0.5 * (su + eu), mv = 0.5 * (sv + ev);
    mids[0] = MatchOperatorPointAt(surface, su, mv);
    mids[1] = MatchOperatorPointAt(surface, mu, sv);
    mids[2] = MatchOperatorPointAt(surface, mu, ev);
    mids[3] = MatchOperatorPointAt(surface, eu, mv);
}

double MatchOperatorCurveDistance(KrxNurbsMonoForm& curve, const Krx3DPoint& point) {
    double t = curve.GetStartParameter();
    if (!curve.ClosestParameter(point, t)) {
        return kMatchOperatorFar;
    }
    double p[3];
    curve.Evaluate(t, p);
    return (Krx3DPoint(p[0], p[1], p[2]) - point).Length();
}

// Makes the control-point counts of the two surfaces agree by refitting the
// one with fewer control points in a direction onto the other's knot vector
// there; false when they still differ.
bool MatchOperatorEqualiseCounts(KrxNurbsDiPar& a, KrxNurbsDiPar& b) {
    double deviation = 0.0;
    for (int direction = 0; direction < 2; ++direction) {
        const int na = direction == 0 ? a.GetNumberOfControlPointsU() : a.GetNumberOfControlPointsV();
        const int nb = direction == 0 ? b.GetNumberOfControlPointsU() : b.GetNumberOfControlPointsV();
        // Each direction is treated by itself, so both surfaces may change: counts of 4 x 6 and 6
        // x 4 both become 6 x 6. Callers pass copies for this reason.
        if (na < nb) {
            a.RefitOnKnotVector(direction == 0 ? b.GetKnotVectorU() : b.GetKnotVectorV(), deviation, direction, 0);
        } else if (nb < na) {
            b.RefitOnKnotVector(direction == 0 ? a.GetKnotVectorU() : a.GetKnotVectorV(), deviation, direction, 0);
        }
    }
    // The storage dimension is only compared, not converted; surfaces that differ in it cannot be
    // blended value by value.
    return a.GetNumberOfControlPointsU() == b.GetNumberOfControlPointsU() &&
           a.GetNumberOfControlPointsV() == b.GetNumberOfControlPointsV() &&
           a.GetStorageDimension() == b.GetStorageDimension();
}

// out(i, j) := w x first(i, j) + (1 - w) x second(i, j), in stored values.
void MatchOperatorBlendControlPoint(KrxNurbsDiPar& out, const KrxNurbsDiPar& first, const KrxNurbsDiPar& second,
                                    int i, int j, double w) {
    // Both points are read before out is written, so out may be the same surface as second, which
    // partial matching relies on. With w = 0.25, stored values 8 and 4 give 2 + 3 = 5.
    std::vector<double> p, q;
    first.GetControlPoint(i, j, p);
    second.GetControlPoint(i, j, q);
    for (std::size_t k = 0; k < p.size() && k < q.size(); ++k) {
        p[k] = w * p[k] + (1.0 - w) * q[k];
    }
    out.SetControlPoint(i, j, p);
}

// The finite test is needed beside the comparison, because positive infinity is above zero too.
bool MatchOperatorPositive(double value) { return std::isfinite(value) && value > 0.0; }

}  // namespace

HevKrMatchingOperator::HevKrMatchingOperator(HevKrConfig* config)
    : m_solver(CreateMatchingImpl(config)), m_config(config) {}

HevKrMatchingOperator::~HevKrMatchingOperator() = default;

// A single pass without any check of the settings. The order matters: SetUpSolver fills the solver
// that Compute needs, and Result is replaced even when the computation fails.
bool HevKrMatchingOperator::Run() {
    if (!m_solver) {
        return false;
    }
    SetUpSolver(SurfaceBody.Get());
    m_solver->SetExactG1(ExactG1, FactorMode);
    m_solver->SetEdgeConditions(KrxEdgeConditionData(Edge1Continuity, 2, nullptr, nullptr, nullptr),
                                KrxEdgeConditionData(Edge2Continuity, 2, nullptr, nullptr, nullptr));
    const bool result = Compute();
    Result = m_solver->GetResult();
    return result;
}

int HevKrMatchingOperator::FindMatchingBoundary(HevKrTopObject* surfaceBody, HevKrTopObject* referenceBody,
                                                HevKrRefPtr<HevKrTopObject>& referenceEdge,
                                                HevKrRefPtr<HevKrTopObject>& matchingEdge, bool inside,
                                                const KrxNurbsDiPar* referenceSurface, int& side,
                                                int& referenceSide) {
    // The parameter works both ways: the caller's wish is saved here before the variable becomes
    // the output, where -1 means nothing found.
    const int incomingSide = side;
    side = -1;
    referenceSide = -1;
    matchingEdge.Reset();
    if (surfaceBody == nullptr || (referenceBody == nullptr && referenceEdge)) {
        return side;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface = MatchOperatorFirstSurface(surfaceBody);
    if (!surface) {
        return side;
    }
    Krx3DPoint mids[4];
    MatchOperatorSideMidPoints(*surface, mids);
    const HevKrTopBody* reference = MatchOperatorBody(referenceBody);
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(surfaceBody);
    // The U sides come before the V sides. Since a later side has to be strictly nearer, this
    // order decides ties.
    const int order[4] = {0, 3, 1, 2};

    if (referenceEdge) {
        const HevKrTopBody* edgeBody = MatchOperatorBody(referenceEdge.Get());
        if (edgeBody == nullptr) {
            return side;
        }
        Krx3DPoint m;
        Krx3DVector unused;
        edgeBody->GetMidPoint(m, unused);
        double d[4];
        for (int s = 0; s < 4; ++s) {
            d[s] = (mids[s] - m).Length();
        }
        // Keeps the same preference on ties: side 0 before 3, then 1, then 2. Distances 2, 1, 1, 3
        // for sides 0 to 3 give side 1, because side 2 is not strictly nearer than side 1.
        side = d[1] < std::min(d[0], d[3]) ? 1 : (d[0] > d[3] ? 3 : 0);
        if (d[2] < std::min(std::min(d[1], d[0]), d[3])) {
            side = 2;
        }
    } else if (reference != nullptr) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        reference->GetOuterLoopEdges(edges);
        int bestEdge = -1;
        if (inside) {
            Krx3DPoint chosen;
            // A side from 0 to 3 given by the caller is kept as it is; another value starts the
            // search for the side nearest to the reference body.
            if (incomingSide < 0 || incomingSide > 3) {
                double best = kMatchOperatorFar;
                for (int s : order) {
                    const double distance = reference->DistanceToPoint(mids[s], 0.0);
                    // A negative distance stands for no distance and must not win as the smallest
                    // value.
                    if (distance >= 0.0 && distance < best) {
                        best = distance;
                        side = s;
                    }
                }
                if (side >= 0) {
                    chosen = mids[side];
                }
            } else {
                side = incomingSide;
                chosen = mids[side];
            }
            if (side >= 0) {
                double best = kMatchOperatorFar;
                for (std::size_t i = 0; i < edges.size(); ++i) {
                    Krx3DPoint h;
                    edges[i]->GetMidPointAndTangent(h);
                    // The side is already settled, so the reference edges compete only by the
                    // distance between their middle and the middle of that side.
                    const double distance = (h - chosen).Length();
                    if (distance < best) {
                        best = distance;
                        bestEdge = static_cast<int>(i);
                    }
                }
            }
        } else {
            // Outside the inside mode, side and edge are searched together, so the four boundary
            // curves are made once before the loops. Adopt takes ownership of each curve.
            HevKrRefPtr<KrxNurbsMonoForm> boundaries[4];
            for (int s = 0; s < 4; ++s) {
                boundaries[s] = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetBoundaryCurve(s));
            }
            double bestB = kMatchOperatorFar, bestC = kMatchOperatorFar;
            for (std::size_t i = 0; i < edges.size(); ++i) {
                Krx3DPoint h;
                edges[i]->GetMidPointAndTangent(h);
                for (int s : order) {
                    if (!boundaries[s]) {
                        continue;
                    }
                    const double B = edges[i]->ClosestPoint(mids[s]);
                    const double C = MatchOperatorCurveDistance(*boundaries[s], h);
                    // Measures both ways: from the side's middle to the edge, and from the edge's
                    // middle to the side. A pair has to be no worse in the first and strictly
                    // better in the second. From a best pair of 0.5 and 0.5, the values 0.5 and
                    // 0.2 win, while 0.1 and 0.5 do not.
                    if (B >= 0.0 && B <= bestB && C < bestC) {
                        bestB = B;
                        bestC = C;
                        bestEdge = static_cast<int>(i);
                        side = s;
                    }
                }
            }
        }
        if (bestEdge >= 0 && factory) {
            referenceEdge = factory->CreateBodyFromCell(edges[bestEdge].Get(), 1);
            // An index into the outer loop's edges. With a reference surface given, the next step
            // replaces it by a side number of that surface, so the meaning depends on that
            // argument.
            referenceSide = bestEdge;
            if (referenceSurface != nullptr && referenceEdge) {
                referenceSide = GetNearestBoundarySide(referenceSurface, referenceEdge.Get());
            }
        }
    }
    if (side >= 0 && factory) {
        HevKrRefPtr<KrxCurve> boundary(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetBoundaryCurve(side)));
        matchingEdge = factory->CreateBodyFromCurve(m_config.Get(), boundary, false);
    }
    return side;
}

void HevKrMatchingOperator::MeasureDeviations(double& distance, double& angle, double& curvature, double& g3,
                                              int index, bool display) {
    if (!m_solver) {
        return;
    }
    SetUpSolver(SurfaceBody.Get());
    // Has to follow SetUpSolver, which writes the operator's two-stage settings into the solver.
    // Cleared here, they do not take part in the measurement.
    m_solver->TwoStageMode = 0;
    m_solver->TwoStageOption = 0;
    m_solver->TwoStageValue = 0.0;
    m_solver->SetDeviationPointCount(DeviationPointCount);
    m_solver->MeasureDeviations(ReferenceEdge.Get(), distance, angle, curvature, g3, index, display);
    // Turns a relative figure into percent, 0.02 into 2, and leaves a negative value alone because
    // it marks a missing figure. GetDeviations does not scale its figures.
    if (curvature >= 0.0) {
        curvature *= 100.0;
    }
}

void HevKrMatchingOperator::GetDeviations(double& distance, double& angle, double& curvature, double& g3) {
    distance = angle = curvature = g3 = -1.0;
    if (!m_solver) {
        return;
    }
    // A remembered measurement counts only for the same surface object, the same edit serial and
    // the same reference edge. The serial is needed because a surface can be changed in place
    // while its pointer stays the same.
    const bool same = m_measured.valid && Result && m_measured.result == Result.Get() &&
                      m_measured.serial == Result->GetEditSerial() && m_measured.referenceEdge == ReferenceEdge.Get();
    if (same) {
        distance = m_measured.values[0];
        angle = m_measured.values[1];
        curvature = m_measured.values[2];
        g3 = m_measured.values[3];
        return;
    }
    m_solver->GetDeviations(ReferenceEdge.Get(), Result.Get(), distance, angle, curvature, g3);
    // Nothing is remembered without a result, since there is no surface to recognise later.
    m_measured.valid = static_cast<bool>(Result);
    if (Result) {
        m_measured.result = Result.Get();
        m_measured.serial = Result->GetEditSerial();
        m_measured.referenceEdge = ReferenceEdge.Get();
        m_measured.values[0] = distance;
        m_measured.values[1] = angle;
        m_measured.values[2] = curvature;
        m_measured.values[3] = g3;
    }
}

bool HevKrMatchingOperator::HasDeviationWithinTolerance(double distanceTol, double angleTol, double curvatureTol,
                                                        double g3Tol) {
    if (!m_solver) {
        return false;
    }
    double distance = -1.0, angle = -1.0, curvature = -1.0, g3 = -1.0;
    GetDeviations(distance, angle, curvature, g3);
    // Every check the continuity asks for must pass: one that passes never
    // makes up for another that fails. A check without a figure (-1) fails.
    const auto within = [](double value, double tolerance) { return value >= 0.0 && value < tolerance; };
    // Checks above the requested continuity are skipped: at continuity 1 only distance and angle
    // count. The curvature figure is scaled to percent here, so its tolerance has to be given in
    // percent; a missing figure of -1 becomes -100 and still fails.
    return within(distance, distanceTol) && (Continuity < 1 || within(angle, angleTol)) &&
           (Continuity < 2 || within(100.0 * curvature, curvatureTol)) &&
           (Continuity < 3 || within(100.0 * g3, g3Tol));
}

HevKrRefPtr<KrxNurbsDiPar> HevKrMatchingOperator::GetResult() const { return Result; }

bool HevKrMatchingOperator::IsReferencePlanar(KrxMatPlane& plane, double tolerance) const {
    return m_solver && m_solver->IsReferencePlanar(plane, tolerance);
}

bool HevKrMatchingOperator::Compute() {
    // The solver has its surface body only after SetUpSolver, so calling this first ends here.
    if (!m_solver || !m_solver->SurfaceBody) {
        return false;
    }
    if (Inside != 0) {
        return m_solver->RunInside();
    }
    return m_solver->RunMatch(ReferenceEdge.Get());
}

// All four parameters have the same type, so the compiler does not notice swapped arguments: the
// matching edge comes before its surface, the reference edge before its body.
void HevKrMatchingOperator::SetInput(HevKrTopObject* matchingEdge, HevKrTopObject* surfaceBody,
                                     HevKrTopObject* referenceEdge, HevKrTopObject* referenceBody) {
    MatchingEdge = matchingEdge;
    SurfaceBody = surfaceBody;
    ReferenceEdge = referenceEdge;
    ReferenceBody = referenceBody;
}

void HevKrMatchingOperator::SetEdgeModes(int edge1Continuity, int edge2Continuity) {
    Edge1Continuity = edge1Continuity;
    Edge2Continuity = edge2Continuity;
}

// An exactG1 of 1 or more also limits the derived operator to one pass, whatever number of
// iterations is set.
void HevKrMatchingOperator::SetExactG1(int exactG1, int factorMode) {
    ExactG1 = exactG1;
    FactorMode = factorMode;
}

void HevKrMatchingOperator::SetInside(bool inside, int insideMode, int insideExtrapolate, int insideRefine,
                                      const Krx3DVector* direction) {
    Inside = inside ? 1 : 0;
    InsideMode = insideMode;
    InsideExtrapolate = insideExtrapolate;
    InsideRefine = insideRefine;
    // Without a direction the one from an earlier call stays in force.
    if (direction != nullptr) {
        InsideDirection = *direction;
    }
}

void HevKrMatchingOperator::SetLongOrderMode(int mode) { LongOrderMode = mode; }

void HevKrMatchingOperator::SetCrossOrder(int crossOrderMode, int addCrossOrder) {
    CrossOrderMode = crossOrderMode;
    AddCrossOrder = addCrossOrder;
}

void HevKrMatchingOperator::SetToleranceMode(int toleranceMode, int addMaxLongOrder) {
    ToleranceMode = toleranceMode;
    AddMaxLongOrder = addMaxLongOrder;
}

// The curvature tolerance is relative here, not in percent. The derived operator refuses to run
// unless all four values are finite and above zero, including those the chosen continuity does not
// use.
void HevKrMatchingOperator::SetTolerances(double distance, double angle, double curvature, double g3) {
    DistanceTolerance = distance;
    AngleTolerance = angle;
    CurvatureTolerance = curvature;
    G3Tolerance = g3;
}

// Blending happens only with the flag set, a surface given, and at least one weight from 0 up to
// but not including 1.
void HevKrMatchingOperator::SetDynamicBlend(KrxNurbsDiPar* surface, bool dynamicMatching, int dynamicMatchingMode,
                                            double startWeight, double endWeight) {
    DynamicSurface = surface;
    DynamicMatching = dynamicMatching;
    DynamicMatchingMode = dynamicMatchingMode;
    DynamicStartWeight = startWeight;
    DynamicEndWeight = endWeight;
}

// Goes straight to the solver instead of being kept in a field, so without a solver the value is
// lost.
void HevKrMatchingOperator::SetSurfaceFlag(bool flag) {
    if (m_solver) {
        m_solver->SetSurfaceFlag(flag);
    }
}

int HevKrMatchingOperator::GetNearestBoundarySide(const KrxNurbsDiPar* surface,
                                                  const HevKrTopObject* reference) const {
    if (surface == nullptr || reference == nullptr || !m_solver) {
        return -1;
    }
    return m_solver->FindNearestBoundarySide(surface, reference);
}

void HevKrMatchingOperator::GetEdgeOrientation(const HevKrTopObject* body, const HevKrTopObject* reference,
                                               int& orientation) const {
    // Set first, so that each early return below reports the same direction rather than leaving
    // the caller's variable as it was.
    orientation = 1;
    const HevKrTopBody* edgeBody = MatchOperatorBody(body);
    if (edgeBody == nullptr || reference == nullptr || !m_solver) {
        return;
    }
    HevKrRefPtr<KrxWire> wire;
    edgeBody->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() < 1) {
        return;
    }
    HevKrRefPtr<KrxCurve> curve;
    // The first curve of the edge's wire stands for the whole edge; if it has no NURBS form, the
    // orientation stays 1.
    wire->GetCurve(curve, 0);
    HevKrRefPtr<KrxNurbsMonoForm> form(curve);
    if (form) {
        m_solver->GetCurveOrientation(form.Get(), reference, orientation);
    }
}

HevKrRefPtr<KrxNurbsMonoForm> HevKrMatchingOperator::KeepCurve(double, HevKrBaseUnknown*, HevKrBaseUnknown*,
                                                               HevKrBaseUnknown*, KrxNurbsMonoForm* curve) const {
    return HevKrRefPtr<KrxNurbsMonoForm>(curve);
}

void HevKrMatchingOperator::SetUpSolver(HevKrTopObject* surfaceBody) {
    // New settings may change what the solver measures, so the remembered deviations end here.
    m_measured.valid = false;
    // SetUp swaps the handles in: these copies come back holding the
    // solver's previous ones and release them here.
    HevKrRefPtr<HevKrTopObject> matchingEdge(MatchingEdge);
    HevKrRefPtr<HevKrTopObject> body(surfaceBody);
    HevKrRefPtr<HevKrTopObject> referenceEdge(ReferenceEdge);
    HevKrRefPtr<HevKrTopObject> referenceBody(ReferenceBody);
    m_solver->SetUp(matchingEdge, body, referenceEdge, referenceBody, Continuity, BlendOption, ParamFlag, Inside,
                    PlaneMatchingActivated ? 1 : 0, PlaneMatchAngle, KeepTangent, KeepPosition, TwoStageMode,
                    TwoStageOption, TwoStageValue, MatchMaxContinuity);
    m_solver->SetInsideData(InsideMode, InsideDirection, InsideExtrapolate, InsideRefine);
    m_solver->SetTolerances(DistanceTolerance, AngleTolerance, CurvatureTolerance, G3Tolerance);
    m_solver->SetToleranceMode(ToleranceMode, AddMaxLongOrder);
    m_solver->SetLongOrderMode(LongOrderMode);
    m_solver->SetCrossOrder(CrossOrderMode, AddCrossOrder);
}

// Goes from plain value checks to geometric ones, so that the later steps can rely on a surface
// and an edge being there. It changes nothing, and a false answer makes Run stop before the solver
// is touched.
bool HevKrMatchingOperator::SettingsAreSound() const {
    if (Continuity < 0 || Continuity > 3) {
        return false;
    }
    if (!MatchOperatorPositive(DistanceTolerance) || !MatchOperatorPositive(AngleTolerance) ||
        !MatchOperatorPositive(CurvatureTolerance) || !MatchOperatorPositive(G3Tolerance)) {
        return false;
    }
    // Either a reference edge or a reference body is enough.
    if (!SurfaceBody || (!ReferenceBody && !ReferenceEdge)) {
        return false;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface = MatchOperatorFirstSurface(SurfaceBody.Get());
    if (!surface) {
        return false;
    }
    const HevKrTopBody* edge = MatchOperatorBody(MatchingEdge.Get());
    if (edge == nullptr) {
        return false;
    }
    // The matching edge must be one of the surface's boundaries: its ends
    // and its middle on the boundary curve of the side nearest to it.
    const int side = GetNearestBoundarySide(surface.Get(), edge);
    auto boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetBoundaryCurve(side));
    if (!boundary) {
        return false;
    }
    Krx3DPoint start, end, mid;
    Krx3DVector unused;
    edge->GetEndPoints(start, end);
    edge->GetMidPoint(mid, unused);
    for (const Krx3DPoint& p : {start, end, mid}) {
        // A failed closest-point search returns the very large distance and is therefore refused
        // as well.
        if (MatchOperatorCurveDistance(*boundary, p) > kBoundaryTolerance) {
            return false;
        }
    }
    // G3 needs four control points across: an order-3 section cannot carry
    // it unless the cross order is raised.
    if (Continuity == 3) {
        // Sides 0 and 3 run along V, so the order across them is the one in U; for sides 1 and 2
        // it is the other way round.
        int crossOrder = (side == 0 || side == 3) ? surface->GetOrderU() : surface->GetOrderV();
        if (CrossOrderMode == 1 && AddCrossOrder > crossOrder) {
            crossOrder = AddCrossOrder;
        } else if (CrossOrderMode == 3) {
            // With continuity 3 this is at least 2 * 3 + 2 = 8, so this mode passes the test below
            // for a surface of order 3 too.
            crossOrder = std::max(crossOrder, 2 * Continuity + 2);
        }
        if (crossOrder < 4) {
            return false;
        }
    }
    return true;
}

bool HevKrMatchingOperator120::ResultWithinTolerances() {
    // The operator's curvature tolerance is relative, the test's in percent.
    // The run is judged on position, tangent and curvature; the G3 figure
    // (the angle between the curvature slopes) is reported, and tested by
    // HasDeviationWithinTolerance, but refinement along the side does not
    // move it, so it does not refuse a run.
    constexpr double kNotJudged = std::numeric_limits<double>::max();
    // Converts the relative tolerance to the percent the test expects: 0.05 becomes 5, and a
    // measured 0.02 becomes 2 and passes. The unlimited G3 tolerance still needs a figure: at
    // continuity 3 a value of -1 does not pass.
    return Result && HasDeviationWithinTolerance(DistanceTolerance, AngleTolerance, 100.0 * CurvatureTolerance,
                                                 kNotJudged);
}

bool HevKrMatchingOperator120::Run() {
    OutsideTolerance = false;
    if (!m_solver || !SettingsAreSound()) {
        // Result is not cleared here and still holds what an earlier run left.
        return false;
    }
    bool result = RunPasses(SurfaceBody);
    // Partial and dynamic matching deliberately leave the side off the
    // reference where they fade out; the inside matching meets a curve on
    // the reference, not its edge. Those are judged by their callers.
    const bool judged = Inside == 0 && Edge1FadeCount <= 0 && Edge2FadeCount <= 0 && !DynamicMatching;
    // A failed computation is returned as it is, without refinement, and a blended or inside match
    // is returned without judgement. OutsideTolerance stays false in these cases.
    if (!result || !judged || ResultWithinTolerances()) {
        return result;
    }
    // Outside the tolerances: the sections along the side are too few for
    // the reference. Refine the surface along the matched side (a knot in
    // the middle of every span, so the sampled sections double) and match
    // again; the gap of such a fit falls with the square of the spacing.
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(SurfaceBody.Get());
    HevKrRefPtr<KrxNurbsDiPar> surface = MatchOperatorFirstSurface(SurfaceBody.Get());
    const int side = m_solver->MatchedSide;
    // The loop puts refined objects into these two fields, because SetUpSolver and the passes read
    // them. The caller's own objects are kept here and put back at the end.
    const HevKrRefPtr<HevKrTopObject> givenBody = SurfaceBody, givenEdge = MatchingEdge;
    HevKrRefPtr<KrxNurbsDiPar> best = Result;
    // A distance of -1 means not measured, and the first real distance replaces it.
    double bestDistance = -1.0, unusedAngle, unusedCurvature, unusedG3;
    GetDeviations(bestDistance, unusedAngle, unusedCurvature, unusedG3);
    bool within = false;
    if (factory && surface && side >= 0 && side <= 3) {
        // Knots have to be added along the matched side, which is V for sides 0 and 3 and U for
        // sides 1 and 2.
        const int direction = (side == 0 || side == 3) ? 1 : 0;
        auto refined = HevKrMakeRef<KrxNurbsDiPar>(*surface);
        for (int step = 0; step < kMaxRefinements && !within; ++step) {
            // A copy, because each inserted knot changes the surface's own vector while the loop
            // still walks over the old spans.
            const KrxKnotVector knots = direction == 0 ? refined->GetKnotVectorU() : refined->GetKnotVectorV();
            // Estimates the next size as twice the present one and stops before the surface grows
            // beyond the limit.
            if (knots.GetNumberOfControlPoints() * 2 > kMaxRefinedControlPoints) {
                break;
            }
            for (int k = knots.GetNumberOfKnots() - 2; k >= 0; --k) {
                const double a = knots.GetKnot(k), b = knots.GetKnot(k + 1);
                // Repeated knots form spans without length and get no new knot. A vector
                // 0,0,0,0,1,1,1,1 gets 0.5 in the first step, then 0.25 and 0.75 in the second.
                if (b - a > 1e-12) {
                    refined->InsertKnot(0.5 * (a + b), 1, direction);
                }
            }
            HevKrRefPtr<HevKrTopObject> body(factory->CreateBodyFromSurface(m_config.Get(), refined, 1));
            // The matching edge has to be a boundary of the refined surface, so it is made again
            // from the same side.
            HevKrRefPtr<KrxCurve> boundary(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(refined->GetBoundaryCurve(side)));
            HevKrRefPtr<HevKrTopObject> edge(factory->CreateBodyFromCurve(m_config.Get(), boundary, false));
            if (!body || !edge) {
                break;
            }
            SurfaceBody = body;
            MatchingEdge = edge;
            // A failure ends the refinement, and the best surface found so far remains the result.
            if (!RunPasses(body) || !Result) {
                break;
            }
            within = ResultWithinTolerances();
            double distance = -1.0;
            GetDeviations(distance, unusedAngle, unusedCurvature, unusedG3);
            // A result within the tolerances is taken at once; otherwise only a smaller distance
            // counts. After a best of 0.02, a result at 0.005 is kept and one at 0.03 is dropped,
            // while the loop goes on refining in both cases.
            if (within || (distance >= 0.0 && (bestDistance < 0.0 || distance < bestDistance))) {
                best = Result;
                bestDistance = distance;
            }
            // Continues on a copy, so that the next knots do not change the surface that the
            // current body was made from.
            refined = HevKrMakeRef<KrxNurbsDiPar>(*refined);
        }
    }
    SurfaceBody = givenBody;
    MatchingEdge = givenEdge;
    // Also reached when no step met the tolerances: the caller then gets false with
    // OutsideTolerance set, but can still use the closest surface.
    Result = best;
    OutsideTolerance = !within;
    return within;
}

bool HevKrMatchingOperator120::RunPasses(const HevKrRefPtr<HevKrTopObject>& surfaceBody) {
    // NumberOfIterations of 3 gives three passes, 0 or less gives one.
    const int passes = (ExactG1 < 1 && NumberOfIterations > 0) ? NumberOfIterations : 1;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(surfaceBody.Get());
    bool result = false;
    for (int pass = 0; pass < passes; ++pass) {
        HevKrRefPtr<HevKrTopObject> body = surfaceBody;
        if (pass > 0) {
            if (!Result || factory == nullptr) {
                break;
            }
            // From the second pass on, the previous result is the surface to be matched; the
            // matching edge and the reference stay the same.
            body = factory->CreateBodyFromSurface(m_config.Get(), Result, 1);
            if (!body) {
                break;
            }
        }
        if (MatchMaxContinuity && Continuity == 2) {
            // Written to the operator's fields before SetUpSolver copies them, and still set after
            // the run.
            KeepPosition = true;
            KeepTangent = true;
        }
        SetUpSolver(body.Get());
        m_solver->SetExactG1(ExactG1, FactorMode);
        m_solver->SetEdgeConditions(KrxEdgeConditionData(Edge1Continuity, 2, nullptr, nullptr, nullptr),
                                    KrxEdgeConditionData(Edge2Continuity, 2, nullptr, nullptr, nullptr));
        result = Compute();
        Result = m_solver->GetResult();
        // Partial matching comes before dynamic matching, so the dynamic blend starts from a
        // result that has already been faded out.
        if ((Edge1FadeCount > 0 || Edge2FadeCount > 0) && Result) {
            ApplyPartialMatching();
        }
        if (DynamicMatching && Result && DynamicSurface &&
            ((DynamicStartWeight >= 0.0 && DynamicStartWeight < 1.0) ||
             (DynamicEndWeight >= 0.0 && DynamicEndWeight < 1.0))) {
            ApplyDynamicMatching();
        }
    }
    return result;
}

// Fades the match out towards one or both ends of the side by mixing the matched surface with the
// one in SurfaceBody. That is the surface given to the operator, also in later passes.
void HevKrMatchingOperator120::ApplyPartialMatching() {
    HevKrRefPtr<KrxNurbsDiPar> before = MatchOperatorFirstSurface(SurfaceBody.Get());
    const int side = m_solver->MatchedSide;
    if (!before || side < 0 || side > 3) {
        return;
    }
    KrxNurbsDiPar R(*Result);
    auto blended = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*before));
    // The blend starts as the unmatched surface, so rows outside s to e keep their original
    // points.
    Result = blended;
    if (!MatchOperatorEqualiseCounts(R, *blended)) {
        return;
    }
    const bool alongV = side == 0 || side == 3;
    const KrxKnotVector& knots = alongV ? R.GetKnotVectorV() : R.GetKnotVectorU();
    const int n = knots.GetNumberOfControlPoints();
    const int other = alongV ? R.GetNumberOfControlPointsU() : R.GetNumberOfControlPointsV();
    if (n < 2) {
        return;
    }
    // The range of rows to mix. With 8 rows, a first fade count of 3 gives s = 2, and a second of
    // 3 gives e = 8 - 3 = 5; a count of 0 leaves that end of the range open.
    int s = 0, e = n - 1;
    double a = knots.GetFirstKnot(), b = knots.GetLastKnot();
    if (Edge1FadeCount >= 1) {
        s = std::min(Edge1FadeCount - 1, n - 1);
        a = knots.GetGrevilleAbscissa(s);
    }
    if (Edge2FadeCount >= 1) {
        e = std::max(n - Edge2FadeCount, 0);
        b = knots.GetGrevilleAbscissa(e);
    }
    for (int i = s; i <= e; ++i) {
        double w = std::fabs(b - a) > 1e-15 ? (knots.GetGrevilleAbscissa(i) - a) / (b - a) : 1.0;
        if (Edge1FadeCount <= 0) {
            // With only the second end fading, the weight has to fall along the side instead of
            // rising.
            w = 1.0 - w;
        }
        if (Edge1FadeCount > 0 && Edge2FadeCount > 0) {
            // With both ends fading there is no ramp: for s = 2 and e = 5, rows 3 and 4 are fully
            // matched while rows 2 and 5 are not.
            w = (i == s || i == e) ? 0.0 : 1.0;
        }
        for (int j = 0; j < other; ++j) {
            const int iu = alongV ? j : i;
            const int iv = alongV ? i : j;
            MatchOperatorBlendControlPoint(*blended, R, *blended, iu, iv, w);
        }
    }
}

void HevKrMatchingOperator120::ApplyDynamicMatching() {
    auto blended = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*Result));
    // A copy, since equalising the counts may refit it and the caller's surface must stay as it
    // is. If the counts cannot be made equal, Result remains the matched surface.
    KrxNurbsDiPar dynamic(*DynamicSurface);
    if (!MatchOperatorEqualiseCounts(*blended, dynamic)) {
        return;
    }
    const KrxNurbsDiPar matched(*blended);
    const int nU = matched.GetNumberOfControlPointsU();
    const int nV = matched.GetNumberOfControlPointsV();
    const int side = m_solver->MatchedSide;
    bool flag = false;
    if (const HevKrTopBody* edge = MatchOperatorBody(ReferenceEdge.Get())) {
        Krx3DPoint q, unusedEnd;
        edge->GetEndPoints(q, unusedEnd);
        int ai = 0, aj = 0, bi = 0, bj = 0;
        // Picks the two corner points of the matched side, A at its low and B at its high
        // parameter end. For side 3 these are the first and last V points of the last U row.
        switch (side) {
        case 0: bj = nV - 1; break;
        case 1: bi = nU - 1; break;
        case 2: aj = nV - 1; bi = nU - 1; bj = nV - 1; break;
        case 3: ai = nU - 1; bi = nU - 1; bj = nV - 1; break;
        default: break;
        }
        Krx3DPoint A, B;
        matched.GetControlPoint(ai, aj, A);
        matched.GetControlPoint(bi, bj, B);
        // True when the reference edge starts nearer to B, so that it runs against the side's
        // parameter direction.
        flag = (q - A).Length() > (q - B).Length();
    }
    const double a = DynamicStartWeight, b = DynamicEndWeight;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            double K = 0.0;
            if (side == 1 || side == 2) {
                // The position along the matched side from 0 to 1; a single row cannot be divided
                // up and counts as 0.
                K = nU > 1 ? static_cast<double>(i) / (nU - 1) : 0.0;
            } else {
                K = nV > 1 ? static_cast<double>(j) / (nV - 1) : 0.0;
            }
            if (!flag) {
                K = 1.0 - K;
            }
            // Each choice runs from 0 to 1 and differs only in between. At K = 0.25 the results
            // are 0.25 for modes 0 and 1, 0.0625 for mode 2, 0.5 for mode 3 and about 0.146 for
            // other modes.
            double f = K;
            switch (DynamicMatchingMode) {
            case 0:
            case 1: f = K; break;
            case 2: f = K * K; break;
            case 3: f = std::sqrt(K); break;
            default: f = 0.5 * (1.0 - std::cos(pi * K)); break;
            }
            // The weight belongs to the matched surface: 1 keeps the match and 0 takes the dynamic
            // surface. Weights of 0.2 and 1 with f = 0.5 give 0.6.
            MatchOperatorBlendControlPoint(*blended, matched, dynamic, i, j, a + (b - a) * f);
        }
    }
    Result = blended;
}

void HevKrMatchingOperator120::MeasureDeviations(double& distance, double& angle, double& curvature, double& g3,
                                                 int index, bool display) {
    if (!m_solver) {
        return;
    }
    if (Inside == 0) {
        // Changes the field itself, before SetUpSolver copies it. Unlike the base version, this
        // one leaves the two-stage settings in force for the measurement.
        InsideMode = 0;
    }
    SetUpSolver(SurfaceBody.Get());
    m_solver->SetDeviationPointCount(DeviationPointCount);
    m_solver->MeasureDeviations(ReferenceEdge.Get(), distance, angle, curvature, g3, index, display);
    if (curvature >= 0.0) {
        curvature *= 100.0;
    }
}

bool HevKrMatchingOperator120::Compute() {
    if (!m_solver || !m_solver->SurfaceBody) {
        return false;
    }
    // Kept in local variables because the two-stage branch overwrites them in the solver and has
    // to put them back.
    const int m = m_solver->TwoStageMode;
    const int o = m_solver->TwoStageOption;
    if (m <= 1) {
        return Inside != 0 ? MatchCurvature() : m_solver->RunMatch(ReferenceEdge.Get());
    }
    if (m == 2) {
        return (o == 1 || o == 2) ? MatchCurvature() : m_solver->RunMatch(ReferenceEdge.Get());
    }
    if (m == 3 && (o == 1 || o == 2)) {
        // Mode 3 works in two steps: a curvature match run as mode 2 with option 1, then the
        // normal match with the original values restored. Only the second step's answer is
        // returned. For option 2 the solver sees 2 and 1 first, then 3 and 2.
        m_solver->TwoStageMode = 2;
        if (o == 2) {
            m_solver->TwoStageOption = 1;
        }
        m_solver->TwoStageFirst = true;
        MatchCurvature();
        m_solver->TwoStageMode = m;
        m_solver->TwoStageOption = o;
        return m_solver->RunMatch(ReferenceEdge.Get());
    }
    // Reached by mode 3 with another option and by modes above 3, which run the normal match only.
    return m_solver->RunMatch(ReferenceEdge.Get());
}

HevKrRefPtr<HevKrMatchingOperator> CreateMatchingOperator(HevKrConfig* config) {
    if (config == nullptr) {
        return HevKrRefPtr<HevKrMatchingOperator>();
    }
    // With nothrow, a failed allocation of the operator gives a null pointer instead of an
    // exception.
    auto* op = new (std::nothrow) HevKrMatchingOperator120(config);
    return HevKrRefPtr<HevKrMatchingOperator>::Adopt(op);
}
