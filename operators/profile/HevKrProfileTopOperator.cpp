/*
 * Holds the settings half of the profile operator: plain setters copy a run's inputs, planes,
 * tolerances and options into public members, and the virtual operations get bodies that do
 * nothing. CreateProfileTopOperator builds the derived revision, whose spine preparation later
 * reads those members directly. No setter starts a computation, and only SetRotationLaw can refuse
 * its arguments. The setters write separate fields except for the two rotations, which SetPlanes
 * and SetRotationLaw both store, so the later call decides them.
 */
#include "operators/profile/HevKrProfileTopOperator.h"

#include "operators/profile/HevKrProfileTopOperator320.h"

HevKrProfileTopOperator::HevKrProfileTopOperator() = default;

HevKrProfileTopOperator::~HevKrProfileTopOperator() = default;

void HevKrProfileTopOperator::GetPlaneDirections(Krx3DVector&, Krx3DVector&, Krx3DVector&, Krx3DVector&) {}

// The output keeps whatever the caller put in it when no override runs, so callers should
// initialise it first.
void HevKrProfileTopOperator::GetSpineEnds(Krx3DPoint&, Krx3DPoint&) {}

void HevKrProfileTopOperator::UpdateSnapInfo() {}

void HevKrProfileTopOperator::GetProfileSenses(int&, int&) {}

void HevKrProfileTopOperator::GetProfilePointAt(bool, double, Krx3DPoint&) {}

void HevKrProfileTopOperator::ComputeAutoCoupling(double, int, std::vector<KrxCouplingData>&) {}

void HevKrProfileTopOperator::GetProfileChordalParameter(bool, const Krx3DPoint&, double&) {}

// A fixed answer: it does not look at guideSupport, even after SetGuides has stored one.
bool HevKrProfileTopOperator::HasGuideSupport() const { return false; }

bool HevKrProfileTopOperator::HasGuide2Support() const { return false; }

void HevKrProfileTopOperator::SetInputs(HevKrTopObject* spineIn, HevKrTopObject* spineSupportIn,
                                        HevKrTopObject* profileIn, HevKrTopObject* profileEndIn,
                                        HevKrJournal* journalIn) {
    spine = spineIn;
    spineSupport = spineSupportIn;
    profile = profileIn;
    profileEnd = profileEndIn;
    // After this call the journal is never null. A second call with null replaces the current
    // journal with a new one instead of keeping it.
    if (journalIn != nullptr) {
        journal = journalIn;
    } else {
        journal = HevKrMakeRef<HevKrJournal>();
    }
}

void HevKrProfileTopOperator::SetGuides(HevKrTopObject* guideIn, HevKrTopObject* guideSupportIn,
                                        HevKrTopObject* guide2In, HevKrTopObject* guide2SupportIn,
                                        bool trimProfileIn) {
    guide = guideIn;
    guideSupport = guideSupportIn;
    guide2 = guide2In;
    guide2Support = guide2SupportIn;
    trimProfile = trimProfileIn;
}

void HevKrProfileTopOperator::SetProfileSupports(HevKrTopObject* profileSupportIn,
                                                 HevKrTopObject* profileEndSupportIn) {
    profileSupport = profileSupportIn;
    profileEndSupport = profileEndSupportIn;
}

void HevKrProfileTopOperator::SetGuideContinuities(const int& continuity1, const int& continuity2) {
    guideContinuity = continuity1;
    guide2Continuity = continuity2;
}

void HevKrProfileTopOperator::SetEndConditions(int startContinuityIn, int endContinuityIn,
                                               bool startEdgeMatchingIn, bool endEdgeMatchingIn) {
    startContinuity = startContinuityIn;
    endContinuity = endContinuityIn;
    startEdgeMatching = startEdgeMatchingIn;
    endEdgeMatching = endEdgeMatchingIn;
}

void HevKrProfileTopOperator::SetGuideScaling(bool guideScalingIn, int scalingTypeIn) {
    guideScaling = guideScalingIn;
    scalingType = scalingTypeIn;
}

namespace {

// Only the origin and the axes of a plane are taken over.
void ProfileTopCopyPlaneAxes(const KrxMatPlane& from, KrxMatPlane& to) {
    // Both values are read into locals before the target is written, so passing the operator's own
    // plane as the source is harmless.
    Krx3DPoint o;
    Krx3DVector x, y;
    from.GetOrigin(o);
    from.GetAxes(x, y);
    to.SetOrigin(o);
    to.SetAxes(x, y);
}

}  // namespace

void HevKrProfileTopOperator::SetPlanes(int uType, int vType, int wType, int uStrongness, int vStrongness,
                                        int wStrongness, bool positioningIn, const KrxMatPlane& startPlaneIn,
                                        const KrxMatPlane& endPlaneIn, double rotationIn, double rotationEndIn,
                                        int originTypeIn, int originTypeEndIn) {
    // CreateMovingFrame reads types 0, 1 and 2 as the X, Y and Z axes and U type 4 as the spine
    // tangent; strongness 2 marks the strong direction and 1 the weak one. The defaults, U type 4
    // with strongness 2 and W type 2 with strongness 1, give a frame that follows the tangent with
    // Z as its weak direction.
    planeUType = uType;
    planeVType = vType;
    planeWType = wType;
    planeUStrongness = uStrongness;
    planeVStrongness = vStrongness;
    planeWStrongness = wStrongness;
    positioning = positioningIn;
    ProfileTopCopyPlaneAxes(startPlaneIn, startPlane);
    ProfileTopCopyPlaneAxes(endPlaneIn, endPlane);
    // This overwrites the end angles of a rotation law set earlier but leaves the law switched on,
    // so SetRotationLaw belongs after SetPlanes.
    rotation = rotationIn;
    rotationEnd = rotationEndIn;
    originType = originTypeIn;
    originTypeEnd = originTypeEndIn;
}

void HevKrProfileTopOperator::SetRotationLaw(const std::vector<double>& parameters,
                                             const std::vector<double>& angles) {
    // A refused call changes nothing, so a law stored before stays in force.
    if (parameters.size() != angles.size() || parameters.size() < 2) return;
    toolRotationLaw = true;
    if (&parameters != &toolParameters) toolParameters = parameters;
    if (&angles != &toolAngles) toolAngles = angles;
    // The size test above guarantees both ends exist. Angles 0, 0.5 and 1.2 give rotation 0 and
    // rotationEnd 1.2.
    rotation = toolAngles.front();
    rotationEnd = toolAngles.back();
}

void HevKrProfileTopOperator::SetSpineSmoothing(bool smoothing, bool refitC2, double tolerance, bool removeKnots,
                                                bool decreaseOrder, int innerContinuity, int strategy) {
    spineSmoothing = smoothing;
    spineRefitC2 = refitC2;
    // In SmoothSpine this tolerance applies only to the refitted copy; smoothing the spine itself
    // uses approxTolerance.
    smoothTolerance = tolerance;
    smoothRemoveKnots = removeKnots;
    smoothDecreaseOrder = decreaseOrder;
    spineInnerContinuity = innerContinuity;
    spineSmoothStrategy = strategy;
}

void HevKrProfileTopOperator::SetOrders(int profileOrder, int spineOrder, int profileOrderType, int spineOrderType,
                                        bool specialArc, bool secondFlag) {
    orderProfile = profileOrder;
    orderSpine = spineOrder;
    orderTypeProfile = profileOrderType;
    orderTypeSpine = spineOrderType;
    specialArcApprox = specialArc;
    specialArcApproxSecond = secondFlag;
}

void HevKrProfileTopOperator::SetTolerances(double approx, double segment, double normal, double initialAngle,
                                            double smoothing, bool derivatives, bool toTolerance, bool bezier) {
    approxTolerance = approx;
    // RemoveShortSpineSpans compares this with the straight distance between a span's ends: at 0.5
    // a span of 0.3 goes, while one of exactly 0.5 stays.
    segmentTolerance = segment;
    normalTolerance = normal;
    initialAngleTolerance = initialAngle;
    smoothingFactor = smoothing;
    approxDerivatives = derivatives;
    runToTolerance = toTolerance;
    forceBezier = bezier;
}

void HevKrProfileTopOperator::SetParameterCorrection(bool flag) { parameterCorrection = flag ? 1 : 0; }

void HevKrProfileTopOperator::SetTestOutput(bool flag) { testOutput = flag; }

void HevKrProfileTopOperator::SetCouplings(const std::vector<KrxCouplingData>& list) {
    if (&list != &couplings) couplings = list;
}

void CreateProfileTopOperator(HevKrRefPtr<HevKrProfileTopOperator>& result, HevKrConfig* configIn) {
    // The configuration arrives only after construction, so constructors cannot use it.
    result = HevKrRefPtr<HevKrProfileTopOperator>::Adopt(new HevKrProfileTopOperator320());
    result->config = configIn;
}
