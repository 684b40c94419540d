// The blend operator's state, setters, getters, base hooks and make
// function. The run, the dialog preparation, the base blend and the
// edge-chain functions live in files of their own.
#include "operators/base/HevKrTopBlendOperator.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxToolData.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBlendApprox.h"

namespace {

// Replaces the held object only when it is another one, so that the same
// object again changes no reference count.
template <class T>
void ReplaceIfOther(HevKrRefPtr<T>& held, const HevKrRefPtr<T>& given) {
    if (held.Get() != given.Get()) {
        held = given;
    }
}

// Copies origin and axes of `from` into `to`, only when they make a plane.
void CopyPlane(const KrxMatPlane& from, KrxMatPlane& to) {
    Krx3DVector x;
    Krx3DVector y;
    Krx3DPoint origin;
    from.GetAxes(x, y);
    from.GetOrigin(origin);
    KrxMatPlane copy(to);
    if (copy.SetAxes(x, y)) {
        copy.SetOrigin(origin);
        to = copy;
    }
}

}  // namespace

void HevKrBlendSideData::Clear() {
    wire.Reset();
    spareCount = 0;
    closed = 0;
    vertexCount = 0;
    curves.clear();
    parameters.clear();
    curveSigns.clear();
    supportSurfaces.clear();
    supportCurveIndices.clear();
}

HevKrTopBlendOperator::HevKrTopBlendOperator(const HevKrRefPtr<HevKrConfig>& config)
    : configuration(config), boundary1Plane(std::make_unique<KrxMatPlane>()),
      boundary2Plane(std::make_unique<KrxMatPlane>()) {}

HevKrTopBlendOperator::HevKrTopBlendOperator(const ObjectHolder& chain1, const ObjectHolder& chain2,
                                             const ObjectHolder& supportBody1, const ObjectHolder& supportBody2,
                                             const ObjectHolder& boundaryCurve1, const ObjectHolder& boundaryCurve2,
                                             const HevKrRefPtr<HevKrJournal>& journalIn,
                                             const HevKrRefPtr<HevKrConfig>& config)
    : HevKrTopBlendOperator(config) {
    edgeChain1 = chain1;
    edgeChain2 = chain2;
    support1 = supportBody1;
    support2 = supportBody2;
    boundary1 = boundaryCurve1;
    boundary2 = boundaryCurve2;
    journal = journalIn;
}

HevKrTopBlendOperator::~HevKrTopBlendOperator() {
    // Objects first, the configuration and the journal last.
    edgeChain1.Reset();
    edgeChain2.Reset();
    support1.Reset();
    support2.Reset();
    boundary1.Reset();
    boundary2.Reset();
    result.Reset();
    trimmedSupport1.Reset();
    trimmedSupport2.Reset();
    orientationReference.Reset();
    boundary1Plane.reset();
    boundary2Plane.reset();
    configuration.Reset();
    journal.Reset();
}

void HevKrTopBlendOperator::SetInputs(const ObjectHolder& chain1, const ObjectHolder& chain2,
                                      const ObjectHolder& supportBody1, const ObjectHolder& supportBody2,
                                      const ObjectHolder& boundaryCurve1, const ObjectHolder& boundaryCurve2,
                                      const HevKrRefPtr<HevKrJournal>& journalIn) {
    ReplaceIfOther(edgeChain1, chain1);
    ReplaceIfOther(edgeChain2, chain2);
    ReplaceIfOther(support1, supportBody1);
    ReplaceIfOther(support2, supportBody2);
    ReplaceIfOther(boundary1, boundaryCurve1);
    ReplaceIfOther(boundary2, boundaryCurve2);
    ReplaceIfOther(journal, journalIn);
}

void HevKrTopBlendOperator::SetResultOrientation(int orientation, const ObjectHolder& reference) {
    resultOrientation = orientation;
    ReplaceIfOther(orientationReference, reference);
}

int HevKrTopBlendOperator::GetResultOrientation() const { return resultOrientation; }

void HevKrTopBlendOperator::SetApproximationParameters(
    int order, int orderMode, double tolerance, double smoothing, int parametrisationIn, int knotQualityIn,
    double segmentToleranceIn, double curvatureTolerance, double normalTolerance, int parameterCorrectionIn,
    int optimiseForBoundaries, int segmentationModeIn, int createBezierIn, bool segmentationAllowedIn,
    bool harmonise, bool finalSwitch) {
    approximationOrder = order;
    orderDefinitionMode = orderMode;
    approximationTolerance = tolerance;
    smoothingFactor = smoothing;
    parametrisation = parametrisationIn;
    knotQuality = knotQualityIn;
    segmentTolerance = segmentToleranceIn;
    curvatureToleranceForSegmentation = curvatureTolerance;
    newNormalTolerance = normalTolerance;
    parameterCorrection = parameterCorrectionIn;
    optimiseParametersForBoundaries = optimiseForBoundaries;
    segmentationMode = segmentationModeIn;
    createBezier = createBezierIn;
    segmentationAllowed = segmentationAllowedIn;
    harmoniseTangentLengths = harmonise;
    approximationFinalSwitch = finalSwitch;
}

void HevKrTopBlendOperator::SetEdgeExtension(bool extend1, bool extend2, double length1, double length2) {
    extendEdge1 = extend1;
    extendEdge2 = extend2;
    extensionLength1 = length1;
    extensionLength2 = length2;
}

void HevKrTopBlendOperator::SetBoundaryOffsets(int mode1, double value1, int mode2, double value2,
                                               bool withTolerance) {
    boundary1OffsetMode = mode1;
    boundary1OffsetValue = value1;
    boundary2OffsetMode = mode2;
    boundary2OffsetValue = value2;
    offsetWithTolerance = withTolerance;
}

void HevKrTopBlendOperator::SetCrossAngles(bool apply, double a1, double a2, double e1, double e2) {
    applyCrossAngles = apply;
    crossAngleA1 = a1;
    crossAngleA2 = a2;
    crossAngleE1 = e1;
    crossAngleE2 = e2;
}

void HevKrTopBlendOperator::SetOvercrowning(double length1, double length2, int type) {
    overcrowningLength1 = length1;
    overcrowningLength2 = length2;
    overcrowningType = type;
}

void HevKrTopBlendOperator::SetBlendParameters(
    int continuity1, int continuity2, int b1Edge1, int b1Edge2, int b2Edge1, int b2Edge2, bool planar1,
    bool planar2, const KrxMatPlane& plane1, const KrxMatPlane& plane2, int tension, int mode1, int mode2,
    int alignment, bool chordal, bool noSimplification, int crossCurve1, int crossCurve2, int raw1, int raw2,
    double minimumRadius, double couplingFactor, int coupling, double normalProblem, double initialAngle,
    int clc, int addedOrder, double overcrowningLength) {
    continuityEdge1 = continuity1;
    continuityEdge2 = continuity2;
    boundary1ModeEdge1 = b1Edge1;
    boundary1ModeEdge2 = b1Edge2;
    boundary2ModeEdge1 = b2Edge1;
    boundary2ModeEdge2 = b2Edge2;
    boundary1Planar = planar1;
    boundary2Planar = planar2;
    CopyPlane(plane1, *boundary1Plane);
    CopyPlane(plane2, *boundary2Plane);
    tensionMode = tension;
    blendMode1 = mode1;
    blendMode2 = mode2;
    g2Alignment = alignment;
    chordalAdjustment = chordal;
    withoutSimplification = noSimplification;
    crossCurveForInternalBoundary1 = crossCurve1;
    crossCurveForInternalBoundary2 = crossCurve2;
    rawBoundary1CodeEdge1 = raw1;
    rawBoundary2CodeEdge1 = raw2;
    minimumCrossRadius = minimumRadius;
    couplingToleranceFactor = couplingFactor;
    couplingMode = coupling;
    normalProblemTolerance = normalProblem;
    initialAngleTolerance = initialAngle;
    clcMode = clc;
    addedOrderForBoundary = addedOrder;
    blendOvercrowningLength = overcrowningLength;
}

bool HevKrTopBlendOperator::SetManualCoupling(const std::vector<double>& parameters1,
                                              const std::vector<double>& parameters2) {
    // The lists are read in pairs: one entry of each per coupling row.
    if (parameters1.size() != parameters2.size()) {
        return false;
    }
    automaticCoupling = 0;
    manualCouplingParameters1 = parameters1;
    manualCouplingParameters2 = parameters2;
    return true;
}

void HevKrTopBlendOperator::SetClosing(int mode, double parameter1, double parameter2) {
    closingMode = mode;
    closingParameter1 = parameter1;
    closingParameter2 = parameter2;
}

void HevKrTopBlendOperator::SetTrimSupports(int trim1, int trim2) {
    trimSupport1 = trim1;
    trimSupport2 = trim2;
}

void HevKrTopBlendOperator::SetInversions(int side1, int side2, int edge) {
    inversion1 = side1;
    inversion2 = side2;
    edgeInversion = edge;
}

void HevKrTopBlendOperator::SetTensionFactors(double a1, double e1, double a2, double e2) {
    tensionFactorA1 = a1;
    tensionFactorE1 = e1;
    tensionFactorA2 = a2;
    tensionFactorE2 = e2;
}

void HevKrTopBlendOperator::SetCurvatureFactors(double a1, double e1, double a2, double e2) {
    curvatureFactorA1 = a1;
    curvatureFactorE1 = e1;
    curvatureFactorA2 = a2;
    curvatureFactorE2 = e2;
}

int HevKrTopBlendOperator::GetTrimmedSupportFlags() const { return trimmedSupportFlags; }

void HevKrTopBlendOperator::GetResult(ObjectHolder& out) const { out = result; }

void HevKrTopBlendOperator::GetTrimmedSupports(ObjectHolder& out1, ObjectHolder& out2) const {
    out1 = trimmedSupport1;
    out2 = trimmedSupport2;
}

bool HevKrTopBlendOperator::GetStatusFlag() const { return false; }

void HevKrTopBlendOperator::GetResultQuality(double& deviation, double& angleDeviation, double& internalDeviation,
                                             int& segments, int& faces, int& controlPoints, double& baseDeviation1,
                                             double& baseDeviation2, double& boundaryDev1, double& boundaryDev2,
                                             double& radius) const {
    deviation = maximumDeviation;
    angleDeviation = maximumAngleDeviation;
    internalDeviation = internalNormalDeviation;
    segments = segmentCount;
    faces = faceCount;
    controlPoints = controlPointCount;
    baseDeviation1 = baseNormalDeviation1;
    baseDeviation2 = baseNormalDeviation2;
    boundaryDev1 = boundaryDeviation1;
    boundaryDev2 = boundaryDeviation2;
    radius = minimumRadius;
}

void HevKrTopBlendOperator::ComputeCouplingEntries() {}

void HevKrTopBlendOperator::ComputeClosingCoupling() {}

void HevKrTopBlendOperator::PrepareSide(const ObjectHolder&, const ObjectHolder&, double, HevKrBlendSideData& side) {
    side.Clear();
}

void HevKrTopBlendOperator::GetSideStartGeometry(const ObjectHolder&, const ObjectHolder&,
                                                 HevKrRefPtr<KrxCurve>& startCurve,
                                                 HevKrRefPtr<KrxNurbsDiPar>& startSurface) {
    startCurve.Reset();
    startSurface.Reset();
}

int HevKrTopBlendOperator::ResolveClosedSides(const HevKrRefPtr<KrxWire>&, const HevKrRefPtr<KrxWire>&,
                                              const ObjectHolder&, const ObjectHolder&, double,
                                              CouplingList& list) {
    list.clear();
    return 0;
}

void HevKrTopBlendOperator::ComputeCoupling(const HevKrRefPtr<KrxWire>&, const ObjectHolder&, int,
                                            const HevKrRefPtr<KrxWire>&, const ObjectHolder&, int, double, int,
                                            CouplingList& list, int) {
    list.clear();
}

int HevKrTopBlendOperator::DecideClosing(int, double, double, const HevKrBlendSideData&,
                                         const HevKrBlendSideData&) {
    return 0;
}

void HevKrTopBlendOperator::FinishTrimmedSupports(ObjectHolder&, ObjectHolder&, ObjectHolder&) {}

void HevKrTopBlendOperator::SetApproximationMaker(ApproximationMaker maker) {
    m_approximationMaker = std::move(maker);
}

void HevKrTopBlendOperator::MakeApproximation(HevKrRefPtr<HevKrBlendApprox>& out, const SurfaceList& patches,
                                              const std::vector<int>& patchDirections,
                                              const std::vector<int>& junctionCodes,
                                              const std::vector<int>& patchIsoKinds,
                                              const std::vector<int>& patchSideOrder,
                                              const HevKrBlendSideData& side1, int sense1,
                                              const HevKrBlendSideData& side2, int sense2) const {
    if (m_approximationMaker) {
        m_approximationMaker(out, patches, patchDirections, junctionCodes, patchIsoKinds, patchSideOrder, side1,
                             sense1, side2, sense2, configuration);
        return;
    }
    CreateBlendApprox(out, patches, patchDirections, junctionCodes, patchIsoKinds, patchSideOrder, side1.curves,
                      side1.parameters, side1.curveSigns, side1.supportSurfaces, sense1, side1.supportCurveIndices,
                      side2.curves, side2.parameters, side2.curveSigns, side2.supportSurfaces, sense2,
                      side2.supportCurveIndices, configuration);
}

// CreateTopBlendOperator makes the revision; it is defined beside it.
