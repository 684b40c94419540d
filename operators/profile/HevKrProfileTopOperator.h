// The base of the profile operator: the topology operator that sweeps a
// profile (or blends a start and an end profile) along a spine while the
// profile snaps to one or two guides and their support faces. It owns the
// complete settings record of a profile run and the record of its results,
// and declares the operator's virtual operations with trivial bodies. Only
// the revision HevKrProfileTopOperator320 is ever built, through
// CreateProfileTopOperator.
//
// The profile feature creates a fresh operator before every run, fills the
// settings through the setters below, runs it (twice when the run asks for
// it) and reads the results, flags and codes directly from the public
// members.
//
// The scaling type has no meaningful value before the feature sets it; a
// fresh operator starts it at 0 (no scaling), so that a run made without the
// setting never scales or blends by accident.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/KrxToolData.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

class HevKrProfileTopOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrProfileTopOperator, HevKrBaseUnknown)
public:
    HevKrProfileTopOperator();
    ~HevKrProfileTopOperator() override;
    HevKrProfileTopOperator(const HevKrProfileTopOperator&) = delete;
    HevKrProfileTopOperator& operator=(const HevKrProfileTopOperator&) = delete;

    // ---- virtual operations, in slot order ----
    // The profile run: the created topology object, or null.
    virtual void Run(HevKrRefPtr<HevKrTopObject>& result) = 0;
    // Proposes profile planes and origin types from the profile geometry and,
    // unless keepCurves, the strong and weak directions at both spine ends.
    virtual void ComputeDefaultPlanes(KrxMatPlane& startPlane, KrxMatPlane& endPlane, KrxMatPlane& startFramePlane,
                                      KrxMatPlane& endFramePlane, int& startOriginType, int& endOriginType,
                                      bool keepCurves) = 0;
    // Moves the plane origins onto the points the origin types name; true
    // when an origin moved by more than 1e-8.
    virtual bool UpdatePlaneOrigins(bool endReversed) = 0;
    // The four stored directions (the base leaves the outputs alone).
    virtual void GetPlaneDirections(Krx3DVector& strongStart, Krx3DVector& weakStart, Krx3DVector& strongEnd,
                                    Krx3DVector& weakEnd);
    // 1 when the profile's start point lies at the plane origin, 2 when its
    // end point does; an output is written only in those cases.
    virtual void GetOriginTypes(int& startType, int& endType) = 0;
    // Shows the profiles moved into the frames at the spine ends.
    virtual void ShowPositionedProfiles() = 0;
    // Kernel curves from the topology inputs: the profiles (and then, with
    // guides, the guides), or without profiles the spine (or the guides).
    virtual void ExtractCurves(bool profiles, bool guides) = 0;
    virtual void GetSpineEnds(Krx3DPoint& start, Krx3DPoint& end);
    // Classifies the guide contacts and sets the snap and trim flags.
    virtual void UpdateSnapInfo();
    virtual void GetProfileSenses(int& startSense, int& endSense);
    // The point at the fraction t of the arc length of the start (side true)
    // or end profile curve.
    virtual void GetProfilePointAt(bool side, double t, Krx3DPoint& point);
    // Couples the corners of the two profiles; the first two arguments are
    // not used.
    virtual void ComputeAutoCoupling(double toleranceFactor, int mode, std::vector<KrxCouplingData>& couplings);
    // Arc length up to the foot of the point on that profile curve divided by
    // its length; 0 when there is no curve or it is at most 0.001 long.
    virtual void GetProfileChordalParameter(bool side, const Krx3DPoint& point, double& t);
    virtual bool HasGuideSupport() const;
    virtual bool HasGuide2Support() const;

    // ---- setters (each stores exactly the fields named) ----
    // A null journal gives the operator a fresh journal of its own; passing
    // the same journal again keeps it.
    void SetInputs(HevKrTopObject* spine, HevKrTopObject* spineSupport, HevKrTopObject* profile,
                   HevKrTopObject* profileEnd, HevKrJournal* journal);
    void SetGuides(HevKrTopObject* guide, HevKrTopObject* guideSupport, HevKrTopObject* guide2,
                   HevKrTopObject* guide2Support, bool trimProfile);
    void SetProfileSupports(HevKrTopObject* profileSupport, HevKrTopObject* profileEndSupport);
    void SetGuideContinuities(const int& guideContinuity, const int& guide2Continuity);
    void SetEndConditions(int startContinuity, int endContinuity, bool startEdgeMatching, bool endEdgeMatching);
    void SetGuideScaling(bool guideScaling, int scalingType);
    // Only the axes and the origin of the two planes are copied.
    void SetPlanes(int uType, int vType, int wType, int uStrongness, int vStrongness, int wStrongness,
                   bool positioning, const KrxMatPlane& startPlane, const KrxMatPlane& endPlane, double rotation,
                   double rotationEnd, int originType, int originTypeEnd);
    // Ignored unless both vectors have the same length of at least 2; then
    // the law is on, both vectors are copied and the start and end rotation
    // become the first and the last angle.
    void SetRotationLaw(const std::vector<double>& parameters, const std::vector<double>& angles);
    void SetSpineSmoothing(bool smoothing, bool refitC2, double smoothTolerance, bool removeKnots,
                           bool decreaseOrder, int innerContinuity, int strategy);
    void SetOrders(int profileOrder, int spineOrder, int profileOrderType, int spineOrderType,
                   bool specialArcApprox, bool secondFlag);
    void SetTolerances(double approxTolerance, double segmentTolerance, double normalTolerance,
                       double initialAngleTolerance, double smoothingFactor, bool approxDerivatives,
                       bool runToTolerance, bool forceBezier);
    void SetParameterCorrection(bool flag);
    void SetTestOutput(bool flag);
    // Copies the list unless it is the operator's own.
    void SetCouplings(const std::vector<KrxCouplingData>& list);

    // ---- getters ----
    double GetSpineDeviation1() const { return deviation; }
    double GetSpineDeviation2() const { return deviation2; }
    double GetThirdDeviation() const { return thirdDeviation; }
    double GetSpineNormalDeviation() const { return normalDeviation; }
    bool IsGuide1Trimmed() const { return trimmedGuide; }
    bool IsGuide2Trimmed() const { return trimmedGuide2; }

    // ---- inputs ----
    HevKrRefPtr<HevKrTopObject> spine, spineSupport, profile, profileEnd;
    HevKrRefPtr<HevKrTopObject> profileSupport, profileEndSupport;
    int guideContinuity = 0;
    int guide2Continuity = 0;
    int startContinuity = 0;
    int endContinuity = 0;
    bool startEdgeMatching = false;
    bool endEdgeMatching = false;
    bool guideScaling = false;
    int scalingType = 0;
    HevKrRefPtr<HevKrTopObject> guide, guideSupport, guide2, guide2Support;
    HevKrRefPtr<HevKrJournal> journal;

    // ---- moving frame and profile placement ----
    int planeUType = 4;
    int planeVType = 1;
    int planeWType = 2;
    int planeUStrongness = 2;
    int planeVStrongness = 0;
    int planeWStrongness = 1;
    KrxMatPlane startPlane, endPlane;
    Krx3DVector strongDirStart, strongDirEnd, weakDirStart, weakDirEnd;
    double rotation = 0.0;
    double rotationEnd = 0.0;
    bool toolRotationLaw = false;
    std::vector<double> toolParameters, toolAngles;
    bool positioning = false;
    int originType = 0;
    int originTypeEnd = 0;

    // ---- spine smoothing ----
    bool spineSmoothing = false;
    bool spineRefitC2 = false;
    double smoothTolerance = 0.0;
    bool smoothRemoveKnots = true;
    bool smoothDecreaseOrder = false;
    int spineInnerContinuity = 2;
    int spineSmoothStrategy = 0;

    // ---- approximation ----
    int orderTypeProfile = 0;
    int orderTypeSpine = 0;
    int orderProfile = 6;
    int orderSpine = 6;
    bool specialArcApprox = true;
    bool specialArcApproxSecond = false;  // the feature always sets it false
    int parameterCorrection = 1;          // a bool held as an int
    bool approxDerivatives = true;
    bool runToTolerance = false;
    bool profileExtrapolated = false;
    bool forceBezier = false;
    bool allowRational = false;
    double approxTolerance = 0.005;
    double segmentTolerance = 0.5;
    double normalTolerance = 0.00872664626;          // 0.5 degree
    double initialAngleTolerance = 0.000174532925;   // 0.01 degree
    double smoothingFactor = 0.5;

    // ---- results and flags ----
    double deviation = 0.0;        // largest distance from the guide supports ("SpineDeviation")
    double deviation2 = 0.0;       // the second spine deviation
    double thirdDeviation = 0.0;
    double normalDeviation = 0.0;  // largest angle ("SpineNormalDeviation")
    int resultSegments = 0;
    bool snapSuccess = false;
    bool snapRotate = false;
    bool snapTranslate = false;
    bool snapWithTwoProfiles = false;   // scaling (or the second profile) used by the snap
    bool snapScalingPossible = false;   // from the guide combination
    bool trimProfile = false;
    bool trimPossible = true;
    bool trimmedGuide = false;
    bool trimmedGuide2 = false;
    bool testOutput = false;
    bool segmentTangentCorrect = false;
    bool segmentBoundaryNormalAdjust = false;
    bool snapMerge = true;
    bool rerunRequested = false;
    bool spineEndContact = false;
    bool sTypeLaws = false;
    std::vector<KrxCouplingData> couplings;
    int errorCode = 0;
    int warningCode = 0;
    // With errorCode 12: the spine point where a guide's contact left its
    // support faces with no face going on.
    Krx3DPoint contactLostPoint;
    HevKrRefPtr<HevKrConfig> config;
};

// Creates a HevKrProfileTopOperator320, stores it in the holder (releasing
// what the holder held) and then stores the configuration in it.
void CreateProfileTopOperator(HevKrRefPtr<HevKrProfileTopOperator>& result, HevKrConfig* config);
