/*
 * Stores the settings and handles of a matching run and gives neutral answers for the calculation
 * steps. The setters copy their values in without checking them, and
 * HevKrMatchingOperator120::MatchCurvature reads many of them back, so they have to be set before
 * it runs. That pass leaves its surface in Result, which GetResult hands out. CreateMatchingImpl
 * does not create this class itself but a HevKrMatchingOperatorImpl316 behind a pointer to it.
 */
#include "operators/surfaces/HevKrMatchingOperatorImpl.h"
#include "operators/surfaces/HevKrMatchingOperatorImpl316.h"

#include <memory>
#include <new>

HevKrMatchingOperatorImpl::HevKrMatchingOperatorImpl(HevKrConfig* config) : Config(config) {}

HevKrMatchingOperatorImpl::~HevKrMatchingOperatorImpl() = default;

HevKrRefPtr<KrxNurbsDiPar> HevKrMatchingOperatorImpl::GetResult() const { return Result; }

void HevKrMatchingOperatorImpl::MeasureDeviations(HevKrTopObject*, double& distance, double& angle,
                                                  double& curvature, double& g3, int, bool) {
    // The values become -1, a number no measured distance can have. Without a surface body the
    // caller's values stay as they were.
    if (SurfaceBody) {
        distance = angle = curvature = g3 = -1.0;
    }
}

// MatchCurvature raises the order along the boundary to this value in LongOrderMode 2; order 4 is
// cubic.
int HevKrMatchingOperatorImpl::GetDefaultOrder() const { return 4; }

// Leaves the four numbers untouched, so the caller has to initialise them.
void HevKrMatchingOperatorImpl::MeasureResult(HevKrTopObject*, const KrxNurbsDiPar*, double&, double&, double&,
                                              double&) {}

void HevKrMatchingOperatorImpl::FinishHook() {}

bool HevKrMatchingOperatorImpl::RunInside() { return false; }

bool HevKrMatchingOperatorImpl::Solve(HevKrTopObject*) { return false; }

void HevKrMatchingOperatorImpl::ResetOutputs(HevKrRefPtr<HevKrBaseUnknown>& handle, double& first, double& second,
                                             double& third) {
    handle.Reset();
    first = second = third = 0.0;
}

// Returns true although surface is null afterwards, so success alone does not mean a face was
// found. The two vectors and the parameter point are not written.
bool HevKrMatchingOperatorImpl::EvaluateReferenceFace(const Krx3DPoint&, const Krx3DVector*, Krx3DVector&,
                                                      Krx3DVector&, double& curvature, double& derivative1,
                                                      double& derivative2, HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                      Krx2DPoint&) {
    surface.Reset();
    curvature = derivative1 = derivative2 = 0.0;
    return true;
}

void HevKrMatchingOperatorImpl::ReleaseAuxiliary(HevKrRefPtr<HevKrBaseUnknown>& object) { object.Reset(); }

bool HevKrMatchingOperatorImpl::ReleaseAuxiliaryChecked(HevKrRefPtr<HevKrBaseUnknown>& object) {
    object.Reset();
    return true;
}

int HevKrMatchingOperatorImpl::GetCornerType() const { return -1; }

void HevKrMatchingOperatorImpl::SetUp(HevKrRefPtr<HevKrTopObject>& matchingEdge,
                                      HevKrRefPtr<HevKrTopObject>& surfaceBody,
                                      HevKrRefPtr<HevKrTopObject>& referenceEdge,
                                      HevKrRefPtr<HevKrTopObject>& referenceBody, int continuity, int blendOption,
                                      int paramFlag, int inside, int planeMatchingActivated, double planeMatchAngle,
                                      bool keepTangent, bool keepPosition, int twoStageMode, int twoStageOption,
                                      double twoStageValue, bool matchMaxContinuity) {
    // Swapping takes over the caller's handles without touching reference counts. The caller gets
    // back what was held before: on a second call, the four objects of the first.
    std::swap(MatchingEdge, matchingEdge);
    std::swap(SurfaceBody, surfaceBody);
    std::swap(ReferenceEdge, referenceEdge);
    std::swap(ReferenceBody, referenceBody);
    Continuity = continuity;
    BlendOption = blendOption;
    ParamFlag = paramFlag;
    Inside = inside;
    PlaneMatchingActivated = planeMatchingActivated;
    PlaneMatchAngle = planeMatchAngle;
    KeepTangent = keepTangent;
    KeepPosition = keepPosition;
    TwoStageMode = twoStageMode;
    TwoStageOption = twoStageOption;
    TwoStageValue = twoStageValue;
    MatchMaxContinuity = matchMaxContinuity;
}

void HevKrMatchingOperatorImpl::SetInsideData(int insideMode, const Krx3DVector& direction, int insideExtrapolate,
                                              int insideRefine) {
    InsideMode = insideMode;
    // Stored with its length as given. MatchCurvature replaces it by a direction of its own in
    // modes 2 and 3.
    InsideDirection = direction;
    InsideExtrapolate = insideExtrapolate;
    InsideRefine = insideRefine;
}

void HevKrMatchingOperatorImpl::SetTolerances(double distance, double angle, double curvature, double g3) {
    DistanceTolerance = distance;
    AngleTolerance = angle;
    CurvatureTolerance = curvature;
    G3Tolerance = g3;
}

void HevKrMatchingOperatorImpl::SetToleranceMode(int toleranceMode, int addMaxLongOrder) {
    ToleranceMode = toleranceMode;
    // Although set together with the tolerance mode, this value is interpreted by LongOrderMode: a
    // full order in mode 1, an increment in mode 4.
    AddMaxLongOrder = addMaxLongOrder;
}

void HevKrMatchingOperatorImpl::SetLongOrderMode(int mode) { LongOrderMode = mode; }

void HevKrMatchingOperatorImpl::SetCrossOrder(int crossOrderMode, int addCrossOrder) {
    // MatchCurvature reads AddCrossOrder only in mode 1, as the full order wanted and not as an
    // increment. Mode 3 derives the order from Continuity.
    CrossOrderMode = crossOrderMode;
    AddCrossOrder = addCrossOrder;
}

void HevKrMatchingOperatorImpl::SetExactG1(int exactG1, int factorMode) {
    // One value drives both the tangent and the curvature equalising; there is no separate setter
    // here for ExactG2.
    ExactG1 = exactG1;
    ExactG2 = exactG1;
    FactorMode = factorMode;
}

void HevKrMatchingOperatorImpl::SetDeviationPointCount(int count) { DeviationPointCount = count; }

void HevKrMatchingOperatorImpl::SetEdgeConditions(const KrxEdgeConditionData& start,
                                                  const KrxEdgeConditionData& end) {
    // MatchCurvature does not look at these conditions when KeepTangent is set.
    StartCondition = start;
    EndCondition = end;
}

void HevKrMatchingOperatorImpl::SetSurfaceFlag(bool flag) { SurfaceFlag = flag; }

// Clears the caller's handle and reports false in every case, so nothing is kept.
bool HevKrMatchingOperatorImpl::KeepReference(HevKrRefPtr<HevKrBaseUnknown>& handle) {
    handle.Reset();
    return false;
}

HevKrRefPtr<HevKrBaseUnknown> HevKrMatchingOperatorImpl::CopyHandle(const HevKrBaseUnknown* required,
                                                                    HevKrBaseUnknown* handle) const {
    // required is only tested for null. The handle returned refers to the same object as the
    // second argument; no new object is made.
    if (required == nullptr || handle == nullptr) {
        return HevKrRefPtr<HevKrBaseUnknown>();
    }
    return HevKrRefPtr<HevKrBaseUnknown>(handle);
}

HevKrRefPtr<HevKrMatchingOperatorImpl> CreateMatchingImpl(HevKrConfig* config) {
    // A failed allocation gives null instead of an exception, so callers have to test the handle,
    // as MatchCurvature does. Adopt takes over the new object's first reference.
    HevKrMatchingOperatorImpl* impl = new (std::nothrow) HevKrMatchingOperatorImpl316(config);
    return HevKrRefPtr<HevKrMatchingOperatorImpl>::Adopt(impl);
}
