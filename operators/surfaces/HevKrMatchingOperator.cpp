#include "operators/surfaces/HevKrMatchingOperator.h"

#include <new>

#include "topology/HevKrTopBody.h"

HevKrMatchingOperator::HevKrMatchingOperator(HevKrConfig* config)
    : m_solver(CreateMatchingImpl(config)), m_config(config) {}

HevKrMatchingOperator::~HevKrMatchingOperator() = default;

bool HevKrMatchingOperator::Run() { return false; }

int HevKrMatchingOperator::FindMatchingBoundary(HevKrTopObject*, HevKrTopObject*, HevKrRefPtr<HevKrTopObject>&,
                                                HevKrRefPtr<HevKrTopObject>& matchingEdge, bool,
                                                const KrxNurbsDiPar*, int& side, int& referenceSide) {
    side = -1;
    referenceSide = -1;
    matchingEdge.Reset();
    return -1;
}

void HevKrMatchingOperator::MeasureDeviations(double& distance, double& angle, double& curvature, double& g3, int,
                                              bool) {
    distance = angle = curvature = g3 = -1.0;
}

void HevKrMatchingOperator::GetDeviations(double& distance, double& angle, double& curvature, double& g3) {
    distance = angle = curvature = g3 = -1.0;
    if (m_solver) {
        m_solver->GetDeviations(ReferenceEdge.Get(), Result.Get(), distance, angle, curvature, g3);
    }
}

bool HevKrMatchingOperator::HasDeviationWithinTolerance(double distanceTol, double angleTol, double curvatureTol,
                                                        double g3Tol) {
    if (!m_solver) {
        return false;
    }
    double distance = -1.0, angle = -1.0, curvature = -1.0, g3 = -1.0;
    GetDeviations(distance, angle, curvature, g3);
    return distance < distanceTol || (Continuity >= 1 && angle < angleTol) ||
           (Continuity >= 2 && 100.0 * curvature < curvatureTol) || (Continuity >= 3 && 100.0 * g3 < g3Tol);
}

HevKrRefPtr<KrxNurbsDiPar> HevKrMatchingOperator::GetResult() const { return Result; }

bool HevKrMatchingOperator::IsReferencePlanar(KrxMatPlane& plane, double tolerance) const {
    return m_solver && m_solver->IsReferencePlanar(plane, tolerance);
}

bool HevKrMatchingOperator::Compute() { return false; }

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

void HevKrMatchingOperator::SetTolerances(double distance, double angle, double curvature, double g3) {
    DistanceTolerance = distance;
    AngleTolerance = angle;
    CurvatureTolerance = curvature;
    G3Tolerance = g3;
}

void HevKrMatchingOperator::SetDynamicBlend(KrxNurbsDiPar* surface, bool dynamicMatching, int dynamicMatchingMode,
                                            double startWeight, double endWeight) {
    DynamicSurface = surface;
    DynamicMatching = dynamicMatching;
    DynamicMatchingMode = dynamicMatchingMode;
    DynamicStartWeight = startWeight;
    DynamicEndWeight = endWeight;
}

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

void HevKrMatchingOperator::GetEdgeOrientation(const HevKrTopObject*, const HevKrTopObject*,
                                               int& orientation) const {
    orientation = 1;
}

HevKrRefPtr<KrxNurbsMonoForm> HevKrMatchingOperator::KeepCurve(double, HevKrBaseUnknown*, HevKrBaseUnknown*,
                                                               HevKrBaseUnknown*, KrxNurbsMonoForm* curve) const {
    return HevKrRefPtr<KrxNurbsMonoForm>(curve);
}

void HevKrMatchingOperator::SetUpSolver(HevKrTopObject*) {}

bool HevKrMatchingOperator120::Run() { return false; }

void HevKrMatchingOperator120::MeasureDeviations(double& distance, double& angle, double& curvature, double& g3,
                                                 int, bool) {
    distance = angle = curvature = g3 = -1.0;
}

bool HevKrMatchingOperator120::Compute() { return false; }

bool HevKrMatchingOperator120::MatchCurvature() { return false; }

HevKrRefPtr<HevKrMatchingOperator> CreateMatchingOperator(HevKrConfig* config) {
    if (config == nullptr) {
        return HevKrRefPtr<HevKrMatchingOperator>();
    }
    auto* op = new (std::nothrow) HevKrMatchingOperator120(config);
    return HevKrRefPtr<HevKrMatchingOperator>::Adopt(op);
}
