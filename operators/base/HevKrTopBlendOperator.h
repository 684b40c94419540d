// The blend operator: a blend surface between two edge chains (the rails,
// edge 1 and edge 2), each optionally lying on a support body whose faces the
// blend meets with a chosen continuity. The two lateral ends (boundary 1 at
// the start of the rails, boundary 2 at their end) can be free, planar or
// follow user-given boundary curves. The operator holds every input and
// setting, runs the computation, and keeps the result, the supports trimmed
// back to the blend and a set of quality values.
//
// The base class keeps all state, setters and getters and the shared steps
// (the run, the dialog preparation, the base blend between paired rails).
// Its four side hooks (PrepareSide, GetSideStartGeometry, ResolveClosedSides,
// ComputeCoupling) hand back nothing, so the base run on its own stops at its
// first check with "NoResultInconsistentInput"; a revision gives them bodies.
//
// The fields are public: the steps of the blend (run, preparation, base
// blend, rail mode) live in their own files and read and write them as one
// data model. Holders are plain reference holders, so a revision or a caller
// may replace their content through a reference to them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

class HevKrBlendApprox;
class HevKrTimer;
class HevKrTopFace;
class KrxCouplingData;
class KrxCurve;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxToolData;
class KrxWire;

// One coupling object of the base blend: a point on rail 1 and a point on
// rail 2 that the blend joins by one cross section. The curve index and the
// local parameter on each rail place the point along its wire.
class HevKrBlendCoupling : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrBlendCoupling, HevKrBaseUnknown)
public:
    HevKrBlendCoupling() = default;
    HevKrBlendCoupling(const Krx3DPoint& point1, int curve1, double parameter1, const Krx3DPoint& point2, int curve2,
                       double parameter2)
        : point1(point1), point2(point2), curve1(curve1), curve2(curve2), parameter1(parameter1),
          parameter2(parameter2) {}

    Krx3DPoint point1;
    Krx3DPoint point2;
    int curve1 = 0;
    int curve2 = 0;
    double parameter1 = 0.0;
    double parameter2 = 0.0;
};

// What PrepareSide hands back for one side (a rail with its support, or a
// user-given boundary without support). Without wire the side could not be
// prepared.
struct HevKrBlendSideData {
    HevKrRefPtr<KrxWire> wire;
    // Always 0.
    int spareCount = 0;
    // The wire's closed flag.
    int closed = 0;
    // The number of the wire's curves plus 1.
    int vertexCount = 0;
    // The side's curves, in wire order.
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves;
    // Start and end parameter of each curve (two entries per curve).
    std::vector<double> parameters;
    // One entry per curve, 1 initially; the orientation step may flip signs.
    std::vector<int> curveSigns;
    // The support surfaces found along the side.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> supportSurfaces;
    // For each support surface, the index of the curve it belongs to.
    std::vector<int> supportCurveIndices;

    // Empties everything (no wire, counts 0).
    void Clear();
};

class HevKrTopBlendOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopBlendOperator, HevKrBaseUnknown)

public:
    using ObjectHolder = HevKrRefPtr<HevKrTopObject>;
    using CurveList = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;
    using SurfaceList = std::vector<HevKrRefPtr<KrxNurbsDiPar>>;
    using FaceList = std::vector<HevKrRefPtr<HevKrTopFace>>;
    using CouplingList = std::vector<HevKrRefPtr<HevKrBlendCoupling>>;
    // Makes the approximation that the run and the preparation drive (the
    // arguments of CreateBlendApprox, in its order). By default the
    // operator uses CreateBlendApprox itself.
    using ApproximationMaker = std::function<void(
        HevKrRefPtr<HevKrBlendApprox>& out, const SurfaceList& patches, const std::vector<int>& patchDirections,
        const std::vector<int>& junctionCodes, const std::vector<int>& patchIsoKinds,
        const std::vector<int>& patchSideOrder, const HevKrBlendSideData& side1, int sense1,
        const HevKrBlendSideData& side2, int sense2, const HevKrRefPtr<HevKrConfig>& config)>;

    // All inputs empty; every setting at its default.
    explicit HevKrTopBlendOperator(const HevKrRefPtr<HevKrConfig>& config);
    // The inputs filled with added references; every setting at its default.
    HevKrTopBlendOperator(const ObjectHolder& edgeChain1, const ObjectHolder& edgeChain2,
                          const ObjectHolder& support1, const ObjectHolder& support2, const ObjectHolder& boundary1,
                          const ObjectHolder& boundary2, const HevKrRefPtr<HevKrJournal>& journal,
                          const HevKrRefPtr<HevKrConfig>& config);
    ~HevKrTopBlendOperator() override;

    HevKrTopBlendOperator(const HevKrTopBlendOperator&) = delete;
    HevKrTopBlendOperator& operator=(const HevKrTopBlendOperator&) = delete;

    // ---- virtual operations, in slot order ----
    // Replaces each input whose object differs from the held one; the same
    // object again changes no reference count.
    virtual void SetInputs(const ObjectHolder& edgeChain1, const ObjectHolder& edgeChain2, const ObjectHolder& support1,
                           const ObjectHolder& support2, const ObjectHolder& boundary1, const ObjectHolder& boundary2,
                           const HevKrRefPtr<HevKrJournal>& journal);
    virtual void SetResultOrientation(int orientation, const ObjectHolder& reference);
    virtual int GetResultOrientation() const;
    virtual void SetApproximationParameters(int approximationOrder, int orderDefinitionMode,
                                            double approximationTolerance, double smoothingFactor,
                                            int parametrisation, int knotQuality, double segmentTolerance,
                                            double curvatureToleranceForSegmentation, double newNormalTolerance,
                                            int parameterCorrection, int optimiseParametersForBoundaries,
                                            int segmentationMode, int createBezier, bool segmentationAllowed,
                                            bool harmoniseTangentLengths, bool approximationFinalSwitch);
    virtual void SetEdgeExtension(bool extendEdge1, bool extendEdge2, double extensionLength1,
                                  double extensionLength2);
    virtual void SetBoundaryOffsets(int boundary1OffsetMode, double boundary1OffsetValue, int boundary2OffsetMode,
                                    double boundary2OffsetValue, bool offsetWithTolerance);
    virtual void SetCrossAngles(bool applyCrossAngles, double angleA1, double angleA2, double angleE1,
                                double angleE2);
    virtual void SetOvercrowning(double length1, double length2, int type);
    // The planes are copied into the operator's own planes; a plane whose
    // axes are degenerate leaves that owned plane as it was.
    virtual void SetBlendParameters(int continuityEdge1, int continuityEdge2, int boundary1ModeEdge1,
                                    int boundary1ModeEdge2, int boundary2ModeEdge1, int boundary2ModeEdge2,
                                    bool boundary1Planar, bool boundary2Planar, const KrxMatPlane& boundary1Plane,
                                    const KrxMatPlane& boundary2Plane, int tensionMode, int blendMode1,
                                    int blendMode2, int g2Alignment, bool chordalAdjustment,
                                    bool withoutSimplification, int crossCurveForInternalBoundary1,
                                    int crossCurveForInternalBoundary2, int rawBoundary1CodeEdge1,
                                    int rawBoundary2CodeEdge1, double minimumCrossRadius,
                                    double couplingToleranceFactor, int couplingMode,
                                    double normalProblemTolerance, double initialAngleTolerance, int clcMode,
                                    int addedOrderForBoundary, double blendOvercrowningLength);
    // Switches automatic coupling off and keeps copies of both lists. Lists
    // of different lengths are refused: nothing changes, false.
    virtual bool SetManualCoupling(const std::vector<double>& parameters1, const std::vector<double>& parameters2);
    virtual void SetClosing(int closingMode, double closingParameter1, double closingParameter2);
    virtual void SetTrimSupports(int trimSupport1, int trimSupport2);
    virtual void SetInversions(int inversion1, int inversion2, int edgeInversion);
    virtual void SetTensionFactors(double a1, double e1, double a2, double e2);
    virtual void SetCurvatureFactors(double a1, double e1, double a2, double e2);
    // Computes the blend; the output object goes to `out`.
    virtual ObjectHolder& Run(ObjectHolder& out, int executionMode);
    virtual int GetTrimmedSupportFlags() const;
    virtual void GetResult(ObjectHolder& out) const;
    virtual void GetTrimmedSupports(ObjectHolder& out1, ObjectHolder& out2) const;
    // No caller; answers false.
    virtual bool GetStatusFlag() const;
    virtual void GetResultQuality(double& maximumDeviation, double& maximumAngleDeviation,
                                  double& internalNormalDeviation, int& segmentCount, int& faceCount,
                                  int& controlPointCount, double& baseNormalDeviation1, double& baseNormalDeviation2,
                                  double& boundaryDeviation1, double& boundaryDeviation2,
                                  double& minimumRadius) const;
    // The coupling the run makes between the two chains, as entries (the
    // points of each coupling line and their chordal parameters on the
    // chains), with the closing of closed chains in `data`.
    virtual void ComputeCouplingEntries(const ObjectHolder& chain1, const ObjectHolder& chain2,
                                        double couplingToleranceFactor, int couplingMode, KrxCouplingData& data,
                                        std::vector<KrxCouplingData>& entries);
    // The closing of closed chains into `data`: the chordal parameter where
    // each chain starts and a marker per chain (0 opened there, 1 starts
    // where it did, -1 for two open chains).
    virtual void ComputeClosingCoupling(const ObjectHolder& chain1, const ObjectHolder& chain2,
                                        double couplingToleranceFactor, int couplingMode, KrxCouplingData& data);
    // Hook: the side's wire and lists (emptied first). The base version
    // hands back no wire.
    virtual void PrepareSide(const ObjectHolder& edgeChain, const ObjectHolder& support,
                             double approximationTolerance, HevKrBlendSideData& side);
    // Hook: the kernel curve of the first edge of the rail and the surface of
    // the support face at that edge. The base version empties both.
    virtual void GetSideStartGeometry(const ObjectHolder& edgeChain, const ObjectHolder& support,
                                      HevKrRefPtr<KrxCurve>& startCurve, HevKrRefPtr<KrxNurbsDiPar>& startSurface);
    // Hook: which side (1 or 2, in the order of the question) to prepare
    // again for closed rails. The base version empties the list and answers
    // 0 (nothing to redo).
    virtual int ResolveClosedSides(const HevKrRefPtr<KrxWire>& wire1, const HevKrRefPtr<KrxWire>& wire2,
                                   const ObjectHolder& edgeChain1, const ObjectHolder& edgeChain2,
                                   double couplingToleranceFactor, CouplingList& list);
    // Hook: the coupling objects between the rails. The base version empties
    // the list.
    virtual void ComputeCoupling(const HevKrRefPtr<KrxWire>& wire1, const ObjectHolder& edgeChain1, int flag1,
                                 const HevKrRefPtr<KrxWire>& wire2, const ObjectHolder& edgeChain2, int orientation,
                                 double couplingToleranceFactor, int couplingMode, CouplingList& list, int flag2);
    // The rails of the base blend before they are coupled: a closed rail
    // starts at its closing point (by the closing mode, or the automatic
    // closing), and with manual coupling both rails gain a junction at each
    // coupling point.
    virtual void PrepareRails(HevKrRefPtr<KrxWire>& rail1, HevKrRefPtr<KrxWire>& rail2, const ObjectHolder& chain1,
                              const ObjectHolder& chain2);
    // Reshapes the single surface of the list so that its far side follows
    // the near rail; true when it replaced it.
    virtual bool ApplyRailMode(SurfaceList& surfaces);
    // Simple blend faces of the curve pairs, joined into one body.
    virtual void BuildBaseSurface(const CurveList& curves1, const CurveList& curves2, ObjectHolder& out);

    // ---- non-virtual operations ----
    void SetTimeMeasurement(bool on) { timeMeasurement = on; }

    // Analyses the current inputs for the blend dialog, without producing a
    // result: every answer travels through the arguments (see the
    // definition), the operator's normal deviations and side inversions.
    void Prepare(int continuityEdge1, int continuityEdge2, int& tensionMode, int& qualityCode, int& suggestedOrder,
                 int& blendMode1, int& blendMode2, int& inversion1, int& inversion2, bool& rail1Closed,
                 bool& rail2Closed, bool& spareFlag, int& supportSurfaceCount1, int& supportSurfaceCount2,
                 std::vector<KrxToolData>& toolData, double tensionValues[4], KrxCouplingData& couplingData,
                 std::vector<KrxCouplingData>& couplingDataList, int& orientationEdge1, int& orientationEdge2,
                 bool& allSegments, ObjectHolder& usedEdgeChain1, ObjectHolder& usedEdgeChain2);

    // The base blend between the rails: the curve pairs of the two wires as
    // simple blend faces. The wire holders, closed flags and support counts
    // passed in are not used; the spare list is not read.
    ObjectHolder& BuildBaseBlend(ObjectHolder& out, const ObjectHolder& edgeChain1,
                                 const HevKrRefPtr<KrxWire>& wire1, int vertexCount1, int closed1,
                                 int supportCount1, const ObjectHolder& edgeChain2, const HevKrRefPtr<KrxWire>& wire2,
                                 int vertexCount2, int closed2, int supportCount2, CouplingList& coupling,
                                 int& orientationEdge1, int& orientationEdge2, const CouplingList& spare);
    // +1, or -1 after reversing the five strip lists in place when the rail
    // curve runs against the faces.
    int OrientFacesAlongRail(const HevKrRefPtr<KrxCurve>& railCurve, int direction, FaceList& faces,
                             SurfaceList& surfaces, std::vector<int>& senses, std::vector<int>& junctionCodes,
                             std::vector<int>& directionFlags);

    // No closing is decided here: 0.
    int DecideClosing(int closingMode, double closingParameter1, double closingParameter2,
                      const HevKrBlendSideData& side1, const HevKrBlendSideData& side2);
    // Nothing to finish here.
    void FinishTrimmedSupports(ObjectHolder& trimmed1, ObjectHolder& trimmed2, ObjectHolder& result);

    // The approximation the run and the preparation make; an empty maker
    // puts back CreateBlendApprox.
    void SetApproximationMaker(ApproximationMaker maker);
    void MakeApproximation(HevKrRefPtr<HevKrBlendApprox>& out, const SurfaceList& patches,
                           const std::vector<int>& patchDirections, const std::vector<int>& junctionCodes,
                           const std::vector<int>& patchIsoKinds, const std::vector<int>& patchSideOrder,
                           const HevKrBlendSideData& side1, int sense1, const HevKrBlendSideData& side2,
                           int sense2) const;

    // ---- state: inputs and references ----
    HevKrRefPtr<HevKrConfig> configuration;
    ObjectHolder edgeChain1;
    ObjectHolder edgeChain2;
    ObjectHolder support1;
    ObjectHolder support2;
    ObjectHolder boundary1;
    ObjectHolder boundary2;
    ObjectHolder result;
    ObjectHolder trimmedSupport1;
    ObjectHolder trimmedSupport2;
    ObjectHolder orientationReference;
    HevKrRefPtr<HevKrJournal> journal;

    // ---- settings, in declaration order ----
    int couplingMode = 1;
    int automaticCoupling = 1;
    int optimiseParametersForBoundaries = 0;
    double baseNormalDeviation1 = 0.0;
    double baseNormalDeviation2 = 0.0;
    // 0: decide automatically; a run may replace 0 by the value it decided.
    int resultOrientation = 0;
    int continuityEdge1 = 1;
    int continuityEdge2 = 1;
    int boundary1ModeEdge1 = 0;
    int boundary1ModeEdge2 = 0;
    int boundary2ModeEdge1 = 0;
    int boundary2ModeEdge2 = 0;
    int addedOrderForBoundary = 0;
    bool boundary1Planar = false;
    bool boundary2Planar = false;
    std::unique_ptr<KrxMatPlane> boundary1Plane;
    std::unique_ptr<KrxMatPlane> boundary2Plane;
    int tensionMode = 1;
    int parameterCorrection = 1;
    int crossCurveForInternalBoundary1 = 0;
    int crossCurveForInternalBoundary2 = 0;
    int blendMode1 = 1;
    int blendMode2 = 1;
    int g2Alignment = 0;
    int trimSupport1 = 0;
    int trimSupport2 = 0;
    bool chordalAdjustment = false;
    bool withoutSimplification = true;
    double tensionFactorA1 = 1.0;
    double tensionFactorE1 = 1.0;
    double tensionFactorA2 = 1.0;
    double tensionFactorE2 = 1.0;
    double curvatureFactorA1 = 1.0;
    double curvatureFactorE1 = 1.0;
    double curvatureFactorA2 = 1.0;
    double curvatureFactorE2 = 1.0;
    int inversion1 = 1;
    int inversion2 = 1;
    int edgeInversion = 1;
    int rawBoundary1CodeEdge1 = 0;
    int rawBoundary2CodeEdge1 = 0;
    bool timeMeasurement = false;
    int approximationOrder = 4;
    int orderDefinitionMode = 0;
    double approximationTolerance = 0.01;
    double assemblyTolerance = 0.01;
    double newNormalTolerance = 0.008722;
    double normalProblemTolerance = 0.08722;
    double initialAngleTolerance = 0.0001745329252;
    double segmentTolerance = 0.1;
    double curvatureToleranceForSegmentation = 0.6;
    double smoothingFactor = 0.001;
    int parametrisation = 4;
    int segmentationMode = 0;
    int createBezier = 0;
    bool segmentationAllowed = true;
    bool harmoniseTangentLengths = false;
    bool approximationFinalSwitch = true;
    int knotQuality = 0;
    int clcMode = 0;
    double blendOvercrowningLength = 0.0;
    double minimumCrossRadius = 0.0;
    double couplingToleranceFactor = 1.2;
    std::vector<double> manualCouplingParameters1;
    std::vector<double> manualCouplingParameters2;
    int closingMode = -1;
    double closingParameter1 = 0.0;
    double closingParameter2 = 0.0;
    bool extendEdge1 = false;
    bool extendEdge2 = false;
    double extensionLength1 = 0.0;
    double extensionLength2 = 0.0;
    int boundary1OffsetMode = 0;
    double boundary1OffsetValue = 5.0;
    int boundary2OffsetMode = 0;
    double boundary2OffsetValue = 5.0;
    bool offsetWithTolerance = false;
    double crossAngleA1 = 0.0;
    double crossAngleA2 = 0.0;
    double crossAngleE1 = 0.0;
    double crossAngleE2 = 0.0;
    bool applyCrossAngles = false;
    double overcrowningLength1 = 0.0;
    double overcrowningLength2 = 0.0;
    int overcrowningType = 0;

    // ---- result values ----
    double maximumDeviation = -1.0;
    double maximumAngleDeviation = -1.0;
    double internalNormalDeviation = 0.0;
    double boundaryDeviation1 = 0.0;
    double boundaryDeviation2 = 0.0;
    int segmentCount = -1;
    int faceCount = -1;
    int controlPointCount = -1;
    double minimumRadius = -1.0;
    // 1 when trimmed support 1 exists, plus 2 when trimmed support 2 exists;
    // -1 before the first run.
    int trimmedSupportFlags = -1;

protected:
    // What the first steps of a run have made ready for the base blend: both
    // sides, the start geometry of each rail and the lateral boundaries.
    struct RunSides {
        HevKrBlendSideData side1;
        HevKrBlendSideData side2;
        HevKrRefPtr<KrxCurve> startCurve1;
        HevKrRefPtr<KrxCurve> startCurve2;
        HevKrRefPtr<KrxNurbsDiPar> startSurface1;
        HevKrRefPtr<KrxNurbsDiPar> startSurface2;
        CurveList boundaryCurves;
        SurfaceList boundarySurfaces;
    };
    // The start of every run: no result, no trimmed supports, the temporary
    // display emptied; a running timer when time measurement is on.
    std::unique_ptr<HevKrTimer> StartRun();
    // Prepares side 1, then side 2 when side 1 is usable; false (and nothing
    // more done) when either side is not. Otherwise the start geometry of
    // both rails, the lateral boundaries and the closed sides follow, and the
    // first timing line is printed.
    bool PrepareRunSides(const ObjectHolder& chain1, const ObjectHolder& base1, const ObjectHolder& chain2,
                         const ObjectHolder& base2, bool (*sideUsable)(const HevKrBlendSideData&), RunSides& sides,
                         HevKrTimer* timer);
    // The base blend between the prepared sides into `result`, then the
    // second timing line.
    void BuildRunBaseBlend(const ObjectHolder& chain1, const ObjectHolder& chain2, const RunSides& sides,
                           HevKrTimer* timer);
    // One timing line: the format takes the seconds since the timer started
    // and since the previous line. Nothing without a timer.
    static void PrintRunTiming(HevKrTimer* timer, const char* format);

private:
    ApproximationMaker m_approximationMaker;
};

// ---- steps shared by the run, the revision's run and the dialog preparation ----

// The lateral boundary lists from the user-given boundaries (all of boundary
// 1's curves and surfaces, then all of boundary 2's).
void CollectBlendBoundaries(HevKrTopBlendOperator& blend, HevKrTopBlendOperator::CurveList& curves,
                            HevKrTopBlendOperator::SurfaceList& surfaces);
// For closed rails without a closing mode, asks which side to prepare again,
// and does so.
void ResolveBlendClosedSides(HevKrTopBlendOperator& blend, HevKrBlendSideData& side1, HevKrBlendSideData& side2);
// The approximation of the base blend's faces in strip order, turned to
// follow the rail curve (the rails' curve signs turned with them), with the
// senses given; closed when the rails are and the strip closes on itself.
// Empty when none is made.
HevKrRefPtr<HevKrBlendApprox> ApproximateBaseStrip(HevKrTopBlendOperator& blend,
                                                   const HevKrTopBlendOperator::ObjectHolder& base,
                                                   const HevKrRefPtr<KrxCurve>& railCurve, HevKrBlendSideData& side1,
                                                   int sense1, HevKrBlendSideData& side2, int sense2,
                                                   bool railsClosed);
// Cuts the support along the curve body (a boundary wire of the blend),
// keeping the side the point and direction choose; with `preProject` the
// curve is projected onto the support before the cut. Empty when the cut
// fails.
HevKrRefPtr<HevKrTopObject> TrimBlendSupport(const HevKrRefPtr<HevKrTopObject>& support,
                                             const HevKrRefPtr<HevKrTopObject>& curve, const Krx3DPoint& point,
                                             const Krx3DVector& direction, HevKrJournal* journal,
                                             HevKrConfig* config, bool preProject);

// A new operator with the configuration, stored in the holder (what it held
// is released first); the holder is returned. The operator made is the
// revision HevKrTopBlendOperator310.
HevKrRefPtr<HevKrTopBlendOperator>& CreateTopBlendOperator(const HevKrRefPtr<HevKrConfig>& config,
                                                           HevKrRefPtr<HevKrTopBlendOperator>& holder);

// ---- edge-chain functions beside the blend operator ----

// The point's position along the chain as a fraction of the chain's total
// length: 0 when the chain is empty, the point has no foot on the chain or
// the total length is 0.001 or less. The second form answers whether a
// position was found.
void RelativeChainParameter(const HevKrRefPtr<HevKrTopObject>& edgeChain, const Krx3DPoint& point,
                            double& fraction);
bool RelativeChainParameterFound(const HevKrRefPtr<HevKrTopObject>& edgeChain, const Krx3DPoint& point,
                                 double& fraction);
// The chain's point (and, when asked, its first derivative) at the fraction
// of its total length; an empty chain leaves the outputs unchanged.
void PointAtRelativeChainParameter(const HevKrRefPtr<HevKrTopObject>& edgeChain, double fraction, Krx3DPoint& point,
                                   Krx3DVector* tangent = nullptr);
// Where the plane cuts the chain, the cut point nearest to the plane's
// origin. False, point unchanged, when the plane is missing or misses the
// chain. The operator lends its journal.
bool ChainPlaneIntersection(const HevKrTopBlendOperator* blendOperator, const HevKrRefPtr<HevKrTopObject>& edgeChain,
                            const KrxMatPlane* plane, Krx3DPoint& point);
// The chain between the two points: cut at the first point (keeping the
// part after it), then at the second (keeping the part before it). A cut
// that fails leaves the chain as it was; an empty chain gives nothing.
void TrimChainBetweenPoints(HevKrRefPtr<HevKrTopObject>& out, const HevKrRefPtr<HevKrJournal>& journal,
                            const Krx3DPoint& first, const Krx3DPoint& second,
                            const HevKrRefPtr<HevKrTopObject>& edgeChain);
// Nothing is checked here: `flip` keeps the value the caller put there.
void CheckClosingSide(const HevKrRefPtr<HevKrTopObject>& edgeChain, int closingFlag, double closingParameter,
                      bool& flip);
