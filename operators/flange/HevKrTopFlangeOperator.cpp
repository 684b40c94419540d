/*
 * Holds the setters of the flange operator, its handle comparison, the row copies between curves
 * and surfaces, and the factory. The setters write plain fields that the computation steps read
 * later, so nothing is computed here beyond small adjustments such as the angle unwrapping and the
 * minimum order. Handles go through one helper that leaves an identical object alone. The
 * one-sided flag and the transport frame are derived state: the first is refreshed by its own
 * call, the second is dropped when SetDirection gives a new direction.
 */
#include "operators/flange/HevKrTopFlangeOperator.h"

#include <cmath>

#include "framework/HevKrTimer.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr double kFlangeOperatorPi = 3.14159265358979323846;

// Stores the handle unless it holds the same object already.
template <class T>
void FlangeOperatorStoreHandle(HevKrRefPtr<T>& holder, const HevKrRefPtr<T>& value) {
    // Compares addresses, not topology: a fresh handle object for the same face or body still
    // replaces the held one, although AreDifferent may call the two equal.
    if (holder.Get() != value.Get()) holder = value;
}

// Copies the curve's control points into control row j of the surface when
// the curve has one control point per U column.
void FlangeOperatorCopyCurveToRow(KrxNurbsDiPar& surface, const KrxNurbsMonoForm& curve, int j) {
    const int n = surface.GetNumberOfControlPointsU();
    // A mismatch leaves the surface untouched and reports nothing to the caller. A negative j
    // arises when the last row is asked of a surface with no V rows (0 - 1 = -1). There is no
    // upper check on j, so it must name an existing row.
    if (curve.GetNumberOfControlPoints() != n || surface.GetDimension() != 3 || j < 0) return;
    for (int i = 0; i < n; ++i) {
        Krx3DPoint p;
        curve.GetControlPoint(0, i, p);
        surface.SetControlPoint(i, j, p);
    }
    // The control points have just moved, so a box computed from the old ones would no longer
    // enclose the surface. The early return above skips this because nothing changed there.
    surface.InvalidateBoundingBox();
}

}  // namespace

HevKrTopFlangeOperator::HevKrTopFlangeOperator(const HevKrRefPtr<HevKrConfig>& config) : configuration(config) {}

HevKrTopFlangeOperator::HevKrTopFlangeOperator(const ObjectHolder& curve, const HevKrRefPtr<HevKrJournal>& journalIn,
                                               const HevKrRefPtr<HevKrConfig>& config)
    : configuration(config), flangeCurve(curve), journal(journalIn) {}

// Defined here rather than in the header because the law and timer are held by unique_ptr to
// classes the header only forward declares; deleting them needs the full types included above.
HevKrTopFlangeOperator::~HevKrTopFlangeOperator() = default;

void HevKrTopFlangeOperator::SetInputs(const ObjectHolder& curve, const ObjectHolder& supportIn,
                                       const ObjectHolder& targetIn, const HevKrRefPtr<HevKrJournal>& journalIn) {
    FlangeOperatorStoreHandle(journal, journalIn);
    FlangeOperatorStoreHandle(flangeCurve, curve);
    FlangeOperatorStoreHandle(support, supportIn);
    FlangeOperatorStoreHandle(target, targetIn);
}

void HevKrTopFlangeOperator::SetJournal(const HevKrRefPtr<HevKrJournal>& journalIn) {
    FlangeOperatorStoreHandle(journal, journalIn);
}

void HevKrTopFlangeOperator::SetConfiguration(const HevKrRefPtr<HevKrConfig>& config) {
    FlangeOperatorStoreHandle(configuration, config);
}

void HevKrTopFlangeOperator::SetCircular(bool circularIn, double radius, int mode) {
    circular = circularIn;
    circularRadius = radius;
    circularMode = mode;
}

void HevKrTopFlangeOperator::SetEdgeExtension(bool start, bool end, double startPercent, double endPercent) {
    extendStart = start;
    extendEnd = end;
    startExtension = startPercent;
    endExtension = endPercent;
}

// Tests run from cheap to specific: address, null, the object's own IsSame, then topology. Two
// nulls already leave at the address test, so the null test sees exactly one null. Pairs that no
// test can match count as different.
bool HevKrTopFlangeOperator::AreDifferent(const HevKrBaseUnknown* a, const HevKrBaseUnknown* b) {
    if (a == b) return false;
    if (a == nullptr || b == nullptr) return true;
    if (a->IsSame(b)) return false;
    // Topology handles are made afresh by every query: two handles of the
    // same face or body denote one entity.
    const auto* cellA = dynamic_cast<const HevKrTopCell*>(a);
    const auto* objectB = dynamic_cast<const HevKrTopObject*>(b);
    // Once the first handle is a cell and the second a topology object, this answer is final and
    // the body test below is not reached. The second need not be a cell itself.
    if (cellA != nullptr && objectB != nullptr) return !cellA->HasSameImpl(objectB);
    const auto* bodyA = dynamic_cast<const HevKrTopBody*>(a);
    const auto* bodyB = dynamic_cast<const HevKrTopBody*>(b);
    if (bodyA != nullptr && bodyB != nullptr) return !bodyA->HasSameImpl(bodyB);
    return true;
}

void HevKrTopFlangeOperator::SetApproximation(int order, int orderDefinitionModeIn, double approximationToleranceIn,
                                              double smoothingFactorIn, int parametrisationIn,
                                              double segmentToleranceIn, double normalToleranceIn,
                                              double normalProblemToleranceIn, int parameterCorrectionIn,
                                              int segmentationIn, int createBezierIn, bool segmentationFlagIn) {
    // Orders 1, 0 and negative ones all become 2, while 5 stays 5. The other settings are stored
    // exactly as given.
    approximationOrder = order < 2 ? 2 : order;
    orderDefinitionMode = orderDefinitionModeIn;
    approximationTolerance = approximationToleranceIn;
    smoothingFactor = smoothingFactorIn;
    parametrisation = parametrisationIn;
    segmentTolerance = segmentToleranceIn;
    normalTolerance = normalToleranceIn;
    normalProblemTolerance = normalProblemToleranceIn;
    parameterCorrection = parameterCorrectionIn;
    segmentation = segmentationIn;
    createBezier = createBezierIn;
    segmentationFlag = segmentationFlagIn;
}

void HevKrTopFlangeOperator::SetLaws(const std::vector<double>& positions, const std::vector<double>& lengthsIn,
                                     const std::vector<double>& anglesIn) {
    lawPositions = positions;
    lengths = lengthsIn;
    angles = anglesIn;
    // Neighbouring angles never differ by more than pi, so that blending
    // between them turns the short way round. A NaN never compares greater,
    // so it is left as it is (and bounds the loop).
    const double twoPi = 2.0 * kFlangeOperatorPi;
    // The first angle is the fixed reference, and each later one is compared with its already
    // shifted neighbour, so corrections carry along the list. For 3.0, -3.0, -2.0 the second
    // becomes 3.283 and the third 4.283. With no angle or only one, nothing changes.
    for (std::size_t i = 1; i < angles.size(); ++i) {
        // Each pass shifts by one full turn towards the neighbour. The cap on passes also ends the
        // loop for an infinite angle, which no number of turns brings closer.
        for (int pass = 0; pass < 64 && std::fabs(angles[i] - angles[i - 1]) > kFlangeOperatorPi; ++pass) {
            angles[i] += angles[i - 1] > angles[i] ? twoPi : -twoPi;
        }
    }
}

// Unlike SetDirection, this stores the direction without calling OnDirectionChanged or dropping
// the transport frame. It also sets the shaft mode without refreshing the one-sided flag; that
// takes a call to UpdateOneSidedFlag.
void HevKrTopFlangeOperator::SetFlangeParameters(double assembleToleranceFactorIn, double positionToleranceIn,
                                                 int lawTypeIn, bool lawFlagIn, const Krx3DVector& directionIn,
                                                 const Krx3DPoint& origin, bool normalTypeIn,
                                                 int levelOfDiscretisationIn, int normalModeIn,
                                                 int usePointOnSupportIn, int adaptConnectionIn,
                                                 int specialRotationIn, int tangentModeIn, int joinPiecesIn,
                                                 int continuityIn, bool shaftModeIn, double curvatureJumpLimitIn,
                                                 bool endConditionsIn) {
    assembleToleranceFactor = assembleToleranceFactorIn;
    positionTolerance = positionToleranceIn;
    lawType = lawTypeIn;
    lawFlag = lawFlagIn;
    direction = Krx3DDirection(directionIn);
    directionOrigin = origin;
    normalType = normalTypeIn;
    levelOfDiscretisation = levelOfDiscretisationIn;
    normalMode = normalModeIn;
    usePointOnSupport = usePointOnSupportIn;
    adaptConnection = adaptConnectionIn;
    specialRotation = specialRotationIn;
    tangentMode = tangentModeIn;
    joinPieces = joinPiecesIn;
    continuity = continuityIn;
    shaftMode = shaftModeIn;
    curvatureJumpLimit = curvatureJumpLimitIn;
    endConditions = endConditionsIn;
}

void HevKrTopFlangeOperator::SetBothSides(int mode, int lengthMode, double lengthFactor) {
    bothSidesMode = mode;
    bothSidesLengthMode = lengthMode;
    bothSidesLengthFactor = lengthFactor;
}

void HevKrTopFlangeOperator::SetAssembleWithSupport(int value) { assembleWithSupport = value; }

void HevKrTopFlangeOperator::SetSegmentationMode(int mode) { segmentationMode = mode; }

void HevKrTopFlangeOperator::SetDirection(const Krx3DVector& directionIn, const Krx3DPoint& origin,
                                          bool normalTypeIn) {
    direction = Krx3DDirection(directionIn);
    directionOrigin = origin;
    normalType = normalTypeIn;
    // Called after the new values are stored, so an override sees the new direction, and before
    // the frame is dropped, so it still finds the old tangent and normal.
    OnDirectionChanged();
    // The frame is made on first use and then kept; without this, later normals would still be
    // carried from the frame built before the change.
    DropTransportFrame();
}

void HevKrTopFlangeOperator::SetUseFixSupportNormal(bool value) { useFixSupportNormal = value; }

void HevKrTopFlangeOperator::SetOvercrowning(double length1, double length2, int angleMode, int type) {
    overcrowningLength1 = length1;
    overcrowningLength2 = length2;
    overcrowningAngleMode = angleMode;
    overcrowningType = type;
}

void HevKrTopFlangeOperator::GetFittingDeviation(double& deviation) const { deviation = fittingDeviation; }

void HevKrTopFlangeOperator::ToolHook() {}

void HevKrTopFlangeOperator::OnDirectionChanged() {}

// The angles are examined only in shaft mode. The flag is a snapshot, so call this after the laws
// and the shaft mode have been set, and again when either changes.
void HevKrTopFlangeOperator::UpdateOneSidedFlag() { oneSidedAngleLaw = shaftMode ? IsAngleLawOneSided() : false; }

void HevKrTopFlangeOperator::SetNormalSmoothingFactor(double factor) { normalSmoothingFactor = factor; }

void HevKrTopFlangeOperator::CopyCurveToLastRow(KrxNurbsDiPar& surface, const KrxNurbsMonoForm& curve) {
    // Rows count from 0, so a surface with 4 V rows gets row 3 overwritten.
    FlangeOperatorCopyCurveToRow(surface, curve, surface.GetNumberOfControlPointsV() - 1);
}

void HevKrTopFlangeOperator::CopyCurveToFirstRow(KrxNurbsDiPar& surface, const KrxNurbsMonoForm& curve) {
    FlangeOperatorCopyCurveToRow(surface, curve, 0);
}

// Tangent and normal are dropped together because they form one frame; a half-kept pair would mix
// two directions. Calling it with no frame present does nothing.
void HevKrTopFlangeOperator::DropTransportFrame() {
    initialTangent.reset();
    initialNormal.reset();
}

// The returned reference is the caller's own holder, so it stays valid only as long as that holder
// does.
HevKrRefPtr<HevKrTopFlangeOperator>& CreateTopFlangeOperator(HevKrRefPtr<HevKrTopFlangeOperator>& out,
                                                             const HevKrRefPtr<HevKrConfig>& config) {
    out = HevKrRefPtr<HevKrTopFlangeOperator>::Adopt(new HevKrTopFlangeOperator(config));
    return out;
}
