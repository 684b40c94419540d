// The fillet operator: a surface fillet between two supports (bodies or
// faces), along an optional spine, with a constant or variable radius or
// chord, hold curves, boundary conditions at both ends, fitted fillet
// surfaces, trimmed supports and an assembled result.
//
// The feature operator makes it with CreateTopFilletOperator, configures it
// with the setters, runs it and reads results and statistics back. Only the
// revision HevKrTopFilletOperator310 is ever made: the base declares every
// operation the revision supplies and never runs its own form of them.
//
// The fields are public: the steps of the fillet computation (segments,
// fitting, the run) live in their own files and read and write them as
// one data model. Holders are plain reference holders: other operators may
// replace their content through a reference to them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

class HevKrCurve;
class HevKrFilletFlawTally;
class HevKrFilletSegmentRebuilder;
class ON_Brep;
class HevKrTimer;
class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopFace;
class HevKrTopFactory;
class HevKrTopFilletDiagnosis;
class HevKrTopFilletSegment;
class HevKrTopFilletSegment310;
class HevKrTopFilletGapSegment210;
class KrxCurve;
class KrxG2G3FilletProfile;
class Krx4SideBlend;
class KrxGeoFillet;
class KrxNurbsBlendLaw;
class KrxNurbsDiPar;
class KrxNurbsPCurve;
class KrxWire;
struct HevKrFilletStrip;

// What was measured where two consecutive fillet segments meet (defined
// with the segments).
class HevKrTopFilletTransition;

// 0.5 degree in radians: the default of the angle tolerances.
constexpr double kHevKrFilletHalfDegree = 0.00872664626;

// The message file group of the fillet's messages: every part of the run
// that says why it failed posts into it.
inline constexpr const char* kFilletGroup = "ZorFilletDlgWnd";

class HevKrTopFilletOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFilletOperator, HevKrBaseUnknown)

public:
    using ObjectHolder = HevKrRefPtr<HevKrTopObject>;
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;
    using SegmentList = std::vector<HevKrRefPtr<HevKrTopFilletSegment310>>;
    using GapSegmentList = std::vector<HevKrRefPtr<HevKrTopFilletGapSegment210>>;
    using BodyListType = std::vector<HevKrRefPtr<HevKrTopBody>>;

    explicit HevKrTopFilletOperator(const HevKrRefPtr<HevKrConfig>& config);
    ~HevKrTopFilletOperator() override;

    HevKrTopFilletOperator(const HevKrTopFilletOperator&) = delete;
    HevKrTopFilletOperator& operator=(const HevKrTopFilletOperator&) = delete;

    // ---- virtual operations, in slot order ----
    // Spine source: the revision builds the spine wire from it.
    virtual void SetInput(const ObjectHolder& spine);
    // Returns the new assembleTolerance.
    virtual double SetApproxTolerance(double tolerance);
    virtual void SetParameters(int approxOrder, int orderDefMode, double approxTolerance, double smoothingFactor,
                               int parametrisation, double segmentTolerance, double normalTolerance,
                               double initialAngleTolerance, int parameterCorrection, double ripSegmentTolerance,
                               int ripCollisionMode, int discretizationLevel, int segmentation, int createBezier,
                               bool singleSpan, int curvatureFittingMode, int globalFitting);
    // Returns the new curvatureTolerance.
    virtual double SetTolerances(double assembleFactor, double position, double transition, double curvaturePercent);
    // Returns |old - new|.
    virtual double SetSharpEdgeTolerance(double angle);
    virtual void SetDomainOptions(int domainIndicator, unsigned char internalBoundaryConditions);
    virtual void SetOvercrowning(double length1, double length2, int type);
    // trimStatus: bit 0 support 1 trimmed, bit 1 support 2 trimmed.
    virtual bool Run(int& trimStatus);
    // The largest chord of a trial fillet, -1 on failure.
    virtual double ComputeGeoFillet(double* sectionRadius);
    virtual void GetSupports(ObjectHolder& out1, ObjectHolder& out2, bool reorient);
    virtual void GetTrimmedSupports(ObjectHolder& out1, ObjectHolder& out2);
    virtual void CreateImplicitSpine(bool force);
    virtual void FitSegmentSurface(HevKrTopFilletSegment310* segment);
    // Number of domains, -1 without both supports.
    virtual int ShowFilletDomain(int domainIndicator);
    virtual void DisplayEdgeChains();
    virtual bool CreateSegmentsOnFaces(const HevKrRefPtr<KrxGeoFillet>& fillet, int solution, KrxNurbsDiPar* surface1,
                                       KrxNurbsDiPar* surface2, const HevKrRefPtr<HevKrTopFace>& face1,
                                       const HevKrRefPtr<HevKrTopFace>& face2,
                                       const HevKrRefPtr<KrxNurbsPCurve>& holdCurve1,
                                       const HevKrRefPtr<KrxNurbsPCurve>& holdCurve2, const double* lowerBound,
                                       const double* upperBound, SegmentList& segments);
    virtual HevKrRefPtr<HevKrTopBody> CreateEndBoundaryCurve(HevKrRefPtr<HevKrTopBody>& body, HevKrTopFactory* factory,
                                                             HevKrTopFilletSegment310* segment,
                                                             HevKrRefPtr<KrxNurbsDiPar>& fittedSurface, bool atEnd,
                                                             int continuity1, int continuity2, Krx3DPoint& point,
                                                             Krx3DVector& vector);
    virtual void SortSegments();
    virtual void AdjustFilletEnds(ObjectList& list1, ObjectList& list2, double cellLength, SegmentList& segments);
    virtual void ReorientResult(ObjectHolder& trimmed1, ObjectHolder& trimmed2);
    virtual void ScaleObjects(int mode, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces);
    virtual void UnscalePoints(std::vector<Krx3DPoint>* points, std::vector<double>* values);
    virtual bool SegmentsMeetOnSupports(HevKrTopFilletSegment310* first, HevKrTopFilletSegment310* second);
    // Rescales `parameters` to the domain of `reference` and sums the
    // differences reference - parameter: negative ones into `negativeSum`,
    // positive ones into `positiveSum` (zero into both); returns the sum of
    // their absolute values.
    virtual double SumParameterShifts(const std::vector<double>& reference, std::vector<double>& parameters,
                                      double& negativeSum, double& positiveSum);
    // The segment's fillet surface over [t0, t1] of the u of its fitted
    // surface (the kernel fillet's parameters, mirrored for a segment that
    // runs against its kernel fillet), fitted as the fitting fits one
    // segment of its own with free ends; the diagnosis reports the fit.
    // False, and no surface, when none can be made.
    virtual bool RebuildSegment(HevKrTopFilletSegment* segment, double t0, double t1,
                                HevKrRefPtr<KrxNurbsDiPar>& surface, HevKrTopFilletDiagnosis& diagnosis,
                                int filletType);
    // What the gap segments of a run ask for rebuilds: it answers with
    // RebuildSegment and lives as long as the operator.
    HevKrFilletSegmentRebuilder* GetSegmentRebuilder() const { return segmentRebuilder.get(); }

    // ---- non-virtual operations: settings and getters ----
    void SetJournal(const HevKrRefPtr<HevKrJournal>& journal);
    void SetPickPosition(const Krx3DPoint& point);
    bool GetPickPosition(Krx3DPoint& point) const;
    void SetCommandKind(int kind) { commandKind = kind; }
    void SetChordalType(int type) { chordalType = type; }
    void SetDisplayOptions(int normals, int conflicts);
    void SetContinuity(int continuity1, int continuity2, int mode);
    void SetOrientationsAndKind(int orientation1, int orientation2, int kind, int arcOrientation, int orthogonal,
                                int spineConstruction);
    void SetBoundaryConditions(bool startActive, int startMode, bool startFree, bool endActive, int endMode,
                               bool endFree, double extension);
    void SetTrimOptions(int trim1, int trim2, unsigned char disassemble);
    void SetResultOrientation(int orientation, const ObjectHolder& reference);
    void SetRadii(double start, double end, double ratio, int lawType);
    void SetRadiusLaw(const std::vector<double>& parameters, const std::vector<double>& values);
    void SetAdapters(const ObjectList& list);
    // Whether the last call of SetRadii, SetRadiusLaw, SetApproxTolerance
    // (also through SetParameters) or SetTolerances was refused: the fields
    // then still hold the values of an earlier call, which nobody asked to
    // build, so the run makes nothing.
    bool HasRefusedSettings() const;
    void ClearSupportData();
    void ReleaseSupportInputs();
    void ComputeOrientations(int& orientation1, int& orientation2);
    void GetResult(ObjectHolder& out) const { out = filletResult; }
    void GetAssembledResult(ObjectHolder& out) const { out = assembledResult; }
    void GetPreparedSupports(ObjectHolder& out1, ObjectHolder& out2) const;
    void GetSpineWire(HevKrRefPtr<KrxWire>& out) const;
    void GetSecondSpine(ObjectHolder& out) const { out = spineInput2; }
    void GetSpineCheck(int& tangentErrors, double& maxCurvature, Krx3DPoint& point) const;
    int GetResultOrientation() const { return resultOrientation; }
    // The four corners of the fillet result (start and end of its boundary
    // on support 1, then on support 2) with the boundaries' unit tangents;
    // unchanged without a result with faces. The switch is not read.
    void GetResultCorners(bool data, Krx3DPoint points[4], Krx3DVector directions[4]) const;
    void GetResultStatistics(double& deviation, double& angleDeviation, double& curvatureDeviation,
                             double& internalNormalDeviation, double& minimumRadius, double& maximumChord,
                             int& faces, int& segments, int& controlPoints, int& polygonsNotOk,
                             double& base1Normal, double& base2Normal, int& inflectionsG, int& inflectionsH,
                             int& radiusViolations, int& patches, int& twists, int& domains) const;
    // No domain is ever preferred.
    int GetPreferredDomain(int, void*) const { return -1; }

    // ---- supports ----
    // Builds support 1 and 2 from the caller's surfaces; rebuilds only what
    // changed since the last call. An edge-fillet body (or a surface fillet
    // whose second surface was removed) is split along its sharp edges and
    // two of the pieces become the supports. `pickPoint` may be null.
    void SetSupportSurfaces(int mode1, const ObjectHolder& surface1, const ObjectHolder& holdCurve1, int mode2,
                            const ObjectHolder& surface2, const ObjectHolder& holdCurve2, bool derive,
                            const Krx3DPoint* pickPoint);
    // Every face of the support rebuilt on its trimmed surface with
    // chord-length parameters; the three lists stay entry by entry aligned.
    void PrepareSupportFaces(const ObjectHolder& support, std::vector<int>& faceSenses, ObjectList& faces,
                             std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces);
    void ChooseSupportPieces(const BodyListType& pieces, const BodyListType& chains, ObjectHolder& out1,
                             ObjectHolder& out2, const ObjectHolder& holdCurve1, const ObjectHolder& holdCurve2,
                             ObjectList& others, const Krx3DPoint* pickPoint);
    // The chain of boundary edges that the two bodies share; `chain` is only
    // written when one is found.
    void FindCommonEdgeChain(const ObjectHolder& bodyA, const ObjectHolder& bodyB, ObjectHolder& chain,
                             ObjectList& otherChains, const Krx3DPoint* pickPoint);
    // Cuts the body along its sharp-edge chains, recursively: true when it
    // was cut, false when it was kept whole at the front of `pieces`.
    bool SplitSupport(const ObjectHolder& body, BodyListType& pieces, BodyListType& chains);
    // Continues the chain at both ends along the most tangent interior (or
    // inner boundary) edges of the body; outChain is the chain joined with
    // the edges walked and outCount its number of wires. Nothing is written
    // when no edge was walked.
    void ExtendSplitChain(const ObjectHolder& chain, const ObjectHolder& body, ObjectHolder& outChain,
                          int& outCount) const;
    // Stores the hold curves; rebuilds the hold-curve data of each support
    // whose curve changed.
    void SetSupports(const ObjectHolder& holdCurve1, const ObjectHolder& holdCurve2);
    void PrepareHoldCurveData(const ObjectHolder& holdCurve, const ObjectHolder& support,
                              std::vector<HevKrRefPtr<KrxNurbsPCurve>>& pcurves,
                              std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, std::vector<int>& faceSenses,
                              ObjectList& faces, std::vector<int>& faceSigns, ObjectList& edges);
    // The first edge of the body within 0.001 of the edge's middle point;
    // `out` unchanged when there is none.
    void MatchBodyEdge(const HevKrRefPtr<HevKrTopEdge>& edge, const ObjectHolder& body,
                       HevKrRefPtr<HevKrTopEdge>& out) const;
    // Trim tolerance of the split: 0.1 below a smallest radius of 2, else 1.
    double GetSplitTrimTolerance() const;

    // ---- fillet faces of a stored result ----
    // The fillet faces of a body that holds the fillet joined with its
    // supports (option k drops the faces on support k); with both options 0
    // the body itself. The out holder is also returned.
    ObjectHolder& TrimResult(ObjectHolder& out, const ObjectHolder& body, int option1, int option2);

    // ---- support trim wires ----
    // A curve that stands for a surface's contact on support 1 or 2 where
    // the surface's iso-curve does not: a corner patch whose face is
    // trimmed out of a larger surface.
    struct ContactCurve {
        int surface = -1;
        int support = 1;
        HevKrRefPtr<KrxCurve> curve;
    };
    // The contact curves of the fitted surfaces joined into one wire per
    // support, and per support a keep point with its direction.
    void ComputeSupportTrimWires(HevKrRefPtr<HevKrTopFactory>& factory, const SegmentList* segments,
                                 const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                 const std::vector<int>& cornerKinds, ObjectHolder& wire1, ObjectHolder& wire2,
                                 Krx3DPoint& keepPoint1, Krx3DVector& keepDirection1, Krx3DPoint& keepPoint2,
                                 Krx3DVector& keepDirection2, bool closed,
                                 const std::vector<ContactCurve>* contactCurves = nullptr);

    // ---- radius law ----
    // The law of the radius values over [0, length] of the spine.
    void BuildRadiusLaw(HevKrRefPtr<KrxNurbsBlendLaw>& law, double length) const;
    // Spine point, side direction, tangent and radius at x (in the units of
    // radiusLawParameters); false when no radius was produced.
    bool EvaluateRadiusLaw(double x, Krx3DPoint& point, Krx3DVector& direction, Krx3DVector& tangent,
                           double& radius) const;

    // ---- kernel fillet per face pair
    // A new kernel fillet of the kind into `out` (emptied first): hold-curve
    // fillets for kind 4 and above, else a radius or chord fillet with the
    // radius (kinds 0, 2) or the law (kinds 1, 3) set. Radii are scaled by
    // radiusRatio when both supports ask for more than tangent continuity.
    HevKrRefPtr<KrxGeoFillet>& CreateKernelFillet(HevKrRefPtr<KrxGeoFillet>& out, int kind, double radius,
                                                  const HevKrRefPtr<KrxNurbsBlendLaw>& law) const;
    // The radius a kernel fillet of kind 0 is given for the section radius
    // (scaled as above).
    double GetKernelRadius(double radius) const;
    // Largest and smallest of the two radii and the law values.
    double GetMaxRadius() const;
    double GetMinRadius() const;
    // Geometric mean of the control-box diagonals of every support face,
    // cached in modelSize; 10 x the largest radius without faces on both
    // supports, or when the mean comes out as no length (flat boxes).
    double GetModelSize();
    // The kernel fillet of one face pair computed (retried at most once) and
    // turned into segments; the number of kernel solutions, 0 on failure.
    int ComputeOneGeoFillet(const HevKrRefPtr<KrxNurbsBlendLaw>& law, const std::vector<double>& lawParameters,
                            int& faceIndex1, int& faceIndex2, int& filletCount, double& totalTime,
                            double& timeWithoutResult, int& sign1, KrxNurbsDiPar* surface1,
                            const HevKrRefPtr<HevKrTopFace>& face1, const HevKrRefPtr<KrxNurbsPCurve>& holdCurve1,
                            int& sign2, KrxNurbsDiPar* surface2, const HevKrRefPtr<HevKrTopFace>& face2,
                            const HevKrRefPtr<KrxNurbsPCurve>& holdCurve2, SegmentList& segments);
    // Computes the configured kernel fillet: once, and once more with step
    // 2.0 when the first result's stop entries say it stopped short (two
    // entries, one on each support, or three). False when the last
    // computation failed or threw; runCount gets the number made.
    bool ComputeKernelFilletWithRetry(KrxGeoFillet& fillet, int& runCount) const;
    // The segments of `count` solutions appended to `segments`, duplicates
    // removed and, for the law kinds along a spine, the pieces beyond it.
    void CreateSolutions(KrxNurbsDiPar* surface1, KrxNurbsDiPar* surface2, const HevKrRefPtr<HevKrTopFace>& face1,
                         const HevKrRefPtr<HevKrTopFace>& face2, const HevKrRefPtr<KrxNurbsPCurve>& holdCurve1,
                         const HevKrRefPtr<KrxNurbsPCurve>& holdCurve2, int faceIndex1, int faceIndex2,
                         const std::vector<double>& lawParameters, const HevKrRefPtr<KrxGeoFillet>& fillet, int count,
                         SegmentList& segments);
    // The kernel fillets have no step setting of their own: the retry's step
    // goes through this hook when one is installed, else the retry runs with
    // the kernel's own step.
    using KernelFilletStepSetter = void (*)(KrxGeoFillet* fillet, double step);
    static KernelFilletStepSetter kernelFilletStepSetter;
    // Face pairs whose shared ball centres meet in one place at most are
    // passed over before their search; off, every pair is searched (a check
    // that the passing over loses no segment).
    static bool diagonalCulling;

    // ---- helpers of the segments on faces
    // Inserts value (and vector at the same place) in ascending order unless
    // a listed parameter lies within 0.001 of it.
    static void InsertSortedParameter(std::vector<double>& parameters, std::vector<Krx3DVector>& vectors, double value,
                                      const Krx3DVector& vector);
    // Squared distance from a point to an edge curve and the foot parameter;
    // 1 without a curve or when the solves fail.
    static double DistanceToEdgeCurve(HevKrCurve* curve, const double* point, double* foot);
    // Squared distance of the nearest pair of one contact curve of the
    // current solution (within its domain) and an edge curve (within its
    // domain, or the window about s for window modes above 0); t the fillet
    // parameter, s the edge parameter (in: the window centre). Where the
    // sampled polylines lie more than a unit apart, nearest at an end of the
    // contact, the sampled pair is measured as it is. 1 without a fillet or
    // a curve; t and s are then left unwritten.
    static double ContactCurveToEdgeCurveDistance(bool side, KrxGeoFillet* fillet, HevKrCurve* curve, double* t,
                                                  double* s, int windowMode, int startMode);
    // A box holding one contact curve of the current solution over its
    // whole domain (each span of the trace held in the hull of its Bezier
    // points); false when the trace gives none (fewer than two samples,
    // samples not increasing, values not finite).
    static bool ContactCurveBox(bool side, KrxGeoFillet* fillet, double* lo, double* hi);
    // The same per span of the trace: six values a span (low x y z, high
    // x y z), span i from sample i to sample i + 1 of the current solution's
    // table; false (boxes emptied) where ContactCurveBox is false.
    static bool ContactSpanBoxes(bool side, KrxGeoFillet* fillet, std::vector<double>& boxes);
    // A box holding an edge curve over its domain: the control points of a
    // host NURBS curve of positive weights, the ends of a host line; false
    // for other curves, 2-D curves and domains beyond the host curve's.
    static bool EdgeCurveBox(HevKrCurve* curve, double* lo, double* hi);
    // Whether the segments on faces skip the distance solves of the edges
    // whose box lies provably too far from the contact's box for a crossing
    // (on by default; off for the comparison with the full search).
    static bool skipFarEdges;

private:
    std::unique_ptr<HevKrFilletSegmentRebuilder> segmentRebuilder;
    HevKrRefPtr<HevKrTopBody> CreateSupport(const ObjectHolder& input, int mode) const;
    HevKrRefPtr<HevKrTopBody> JoinBodies(const BodyListType& bodies) const;
    // The faces of the body sorted to the two sides of a chain that runs
    // from boundary to boundary.
    void SortFacesAlongChain(const HevKrRefPtr<HevKrTopBody>& body, const HevKrRefPtr<HevKrTopBody>& chain,
                             HevKrRefPtr<HevKrTopBody>& side1, HevKrRefPtr<HevKrTopBody>& side2);

public:
    // ---- data model ----
    HevKrRefPtr<HevKrConfig> config;
    ObjectHolder support1Input;
    ObjectHolder support1;
    int support1Orientation = 1;
    int support1CreationMode = 0;
    ObjectHolder support2Input;
    ObjectHolder support2;
    int support2Orientation = 1;
    int support2CreationMode = 0;
    int resultOrientation = 0;
    ObjectHolder orientationReference;
    Krx3DPoint pickPosition;
    bool pickPositionSet = false;
    ObjectList adapters;
    int commandKind = 0;
    ObjectHolder spineInput;
    ObjectHolder spineInput2;
    HevKrRefPtr<KrxWire> spineWire;
    int spineSource = 0;
    int spineTangentErrors = 0;
    double spineMaxCurvature = 0.0;
    Krx3DPoint spineMaxCurvaturePoint;
    double spineCleanTolerance = 0.1;
    double spineCleanToleranceUsed = 0.0;
    int discretizationLevel = 0;
    ObjectHolder holdCurve1;
    ObjectHolder holdCurve2;
    std::vector<int> support1FaceSenses;
    std::vector<int> support2FaceSenses;
    std::vector<int> support1FaceSigns;
    std::vector<int> support2FaceSigns;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> support1FaceSurfaces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> support2FaceSurfaces;
    ObjectList support1Faces;
    ObjectList support2Faces;
    ObjectList holdCurve1Edges;
    ObjectList holdCurve2Edges;
    std::vector<HevKrRefPtr<KrxNurbsPCurve>> holdCurve1PCurves;
    std::vector<HevKrRefPtr<KrxNurbsPCurve>> holdCurve2PCurves;
    ObjectList otherPieces;
    ObjectList pieceEdges;
    // Faces of a body given as both supports that lie on neither side of
    // its sharp edges: no support, joined back into the result unchanged.
    ObjectList keptAside;
    // That body, while its faces are the supports.
    ObjectHolder bodyGivenTwice;
    ObjectHolder commonEdgeChain;
    int splitStepCount = 0;
    int splitStepLimit = 0;
    ObjectHolder filletResult;
    // Set by a run when no ball of the radius fits between the supports
    // somewhere (a section whose ball reaches into a support, or fitted
    // sections that cross): a run that then gives no fillet could not have
    // made one.
    bool ballNotClear = false;
    // Set by a run where a ball standing at a corner, its circle followed
    // over the other support, passes out of that support by more than a
    // standing ball may (BallStandsAtEnd): the ball is wider than the
    // support's round there.
    mutable bool standingBallWider = false;
    // Whether an end boundary curve has its ends put exactly on the fitted
    // surface's rails (see AddEndBoundaries, which asks for it where the
    // curve as projected does not cut the surface on both supports).
    bool endCurveOnRails = false;
    // Whether an end boundary curve is laid onto the fitted surface (a blend
    // curve's ribbon crossing it) without a plane section tried first: the
    // plane section is refitted within 0.01 and may lie off a strip fitted
    // closer by more than the strip's tolerance (see AddEndBoundaries).
    bool endCurveLaidOnSurface = false;
    // Whether an end boundary curve is made in the fitted surface's own
    // parameters, held inside its domain (see AddEndBoundaries, the last of
    // its tries): a curve in space put through the strip's corner reaches
    // the strip from a hair past its end, and its image there leaves the
    // strip's domain by more than a pull onto it may move it.
    bool endCurveInParameters = false;
    // Whether AddEndBoundaries tries each end curve's cut on its strip
    // alone before it is kept (a whole trim more an end): set by Run for a
    // second run where the first was refused for a free fillet edge ending
    // off the supports ("FilletRunsOffSupport").
    bool tryEndCuts = false;
    // Set by a run refused because its fitted sections cross.
    bool sectionsFolded = false;
    // Whether the kernel fillets leave the loops of their centre paths out
    // (see CutTraceLoops): set by a run for its second try where the
    // strips' fitted sections crossed.
    // 0 no cutting; 1 the strips either side of a cut end beyond the
    // trace's samples beside it by half the width so found (a short hole
    // that the gap patch between them closes); 2 they end where the
    // sections no longer fan; 3 each cut is filled with the sections of
    // the ball standing at the loop's crossing, and one strip runs through.
    int cutTraceLoops = 0;
    // Whether a strip was ended at a cut loop since the try began, and the
    // ends of each strip's end section there (both rails, in pairs).
    bool loopCutSeen = false;
    std::vector<Krx3DPoint> loopCutEnds;
    // Whether a closed chain of curvature-continuous strips is made one
    // strip across its junctions between the same two faces (set by a run
    // for its try after one refused at such a ring's joints), whether that
    // try merged any, and whether a run since Run began met such a ring.
    bool mergeCurvatureRing = false;
    bool curvatureRingMerged = false;
    // Whether a contact's run on past an end cut at the supports' limits
    // parted from its support across a join of its faces (set by the
    // segment search; the run then refuses).
    bool runOnOffSupport = false;
    // Whether the global fit wraps a closed curvature-continuous ring round
    // its closing junction (set off by a run for its last try of such a ring).
    bool wrapClosedRing = true;
    // The joints the improver made tangent between the chain's strips, each
    // as points along the first strip's end section, for the measure of the
    // normals across the result's joints (see ContactSeamsClosed).
    std::vector<std::vector<Krx3DPoint>> improvedJoints;
    bool curvatureRingSeen = false;
    bool resultTrimmed = false;
    int trimmedResultSide = 1;
    ObjectHolder assembledResult;
    ObjectHolder support1TrimWire;
    ObjectHolder support2TrimWire;
    Krx3DPoint support1KeepPoint;
    Krx3DPoint support2KeepPoint;
    Krx3DVector support1KeepDirection;
    Krx3DVector support2KeepDirection;
    ObjectHolder support1Trimmed;
    ObjectHolder support2Trimmed;
    HevKrRefPtr<HevKrJournal> journal;
    HevKrRefPtr<HevKrJournal> journal2;
    int filletKind = 0;
    int chordalType = 0;
    int domainIndicator = 0;
    int internalBoundaryConditions = 1;
    double startRadius = 5.0;
    double endRadius = 5.0;
    double chordalRadius = 0.0;
    std::vector<double> radiusLawParameters;
    std::vector<double> radiusLawValues;
    int radiusLawType = 0;
    int arcOrientationMode = 0;
    int orthogonalMode = 0;
    int spineConstructionMode = 0;
    bool startBoundaryActive = true;
    bool endBoundaryActive = true;
    bool startBoundaryFree = false;
    bool endBoundaryFree = false;
    double boundaryExtension = 1.0;
    int startBoundaryKind = 0;
    int endBoundaryKind = 0;
    int startBoundaryBeyond2 = 0;
    int endBoundaryBeyond2 = 0;
    int support1TrimOption = 0;
    int support2TrimOption = 0;
    bool disassembleResult = false;
    int support1Continuity = 1;
    int support2Continuity = 1;
    int parameterCorrection = 0;
    int globalFitting = 0;
    int arcMode = 1;
    double radiusRatio = 1.5;
    double continuityRadiusRatio = 1.3;
    double modelSize = -1.0;
    // Set by a refused call of the setter named, cleared by an accepted one.
    bool radiiRefused = false;
    bool radiusLawRefused = false;
    bool approxToleranceRefused = false;
    bool tolerancesRefused = false;
    std::unique_ptr<KrxG2G3FilletProfile> fittingState;
    double overcrowningLength1 = 0.0;
    double overcrowningLength2 = 0.0;
    int overcrowningType = 0;
    int approxOrder = 6;
    int orderDefMode = 0;
    int parametrisation = 0;
    int curvatureFittingMode = 0;
    int segmentation = 0;
    double assembleTolerance = 0.01;
    double approxTolerance = 0.01;
    double positionTolerance = 0.5;
    double transitionTolerance = 0.01;
    double sharpEdgeTolerance = kHevKrFilletHalfDegree;
    bool sharpEdgeToleranceChanged = false;
    double curvatureTolerance = 0.0;
    double normalTolerance = kHevKrFilletHalfDegree;
    double segmentTolerance = 0.1;
    double ripSegmentTolerance = 0.1;
    int support1RipMode = 0;
    int support2RipMode = 0;
    double initialAngleTolerance = kHevKrFilletHalfDegree;
    double smoothingFactor = 0.5;
    int createBezier = 0;
    bool singleSpan = false;
    double resultDeviation = -1.0;
    double resultAngleDeviation = -1.0;
    double resultCurvatureDeviation = -1.0;
    // The curvature figure's floor (1/length): across a contact where both
    // curvatures lie below it the figure is the absolute difference
    // (resultCurvatureDifference, 1/length, -1 where there is none) rather
    // than a share of curvatures too small to show on the part.
    double curvatureFloor = -1.0;
    double resultCurvatureDifference = -1.0;
    double resultInternalNormalDeviation = -1.0;
    double resultMinimumRadius = -1.0;
    double resultMinimumChord = -1.0;
    double resultMaximumChord = -1.0;
    double transitionMaximum1 = 0.0;
    double transitionMaximum2 = 0.0;
    double base1NormalDeviation = 0.0;
    double base2NormalDeviation = 0.0;
    int inflectionsG = 0;
    int inflectionsH = 0;
    int minimumRadiusViolations = 0;
    // Where set, the three counts above are this tally's, counted when the
    // statistics are first read.
    std::shared_ptr<const HevKrFilletFlawTally> sectionFlaws;
    int resultFaces = 0;
    int resultSegments = 0;
    int resultDomains = 1;
    int resultControlPoints = 0;
    int controlPolygonsNotOk = 0;
    int fillPatches = 0;
    int potentialTwists = 0;
    int displayNormals = 0;
    int displayConflicts = 0;
    Krx3DPoint scaleOrigin;
    Krx3DVector triTangentDirection;
    // The first hold curve is a full round's contact curve, which ends where
    // the other contact leaves its face: the supports' trim wires may be
    // prolonged to reach their boundaries.
    bool holdCurveEndsOnOtherSupport = false;
    double scaleFactor = 10.0;
    int timeMeasurement = 0;
    std::unique_ptr<HevKrTimer> timer;
    bool firstAttempt = false;
};

class HevKrTopFilletOperator310 : public HevKrTopFilletOperator {
    HEVKR_DECLARE_CLASS(HevKrTopFilletOperator310, HevKrTopFilletOperator)

public:
    explicit HevKrTopFilletOperator310(const HevKrRefPtr<HevKrConfig>& config);
    ~HevKrTopFilletOperator310() override;

    // ---- the revision's forms of the base slots ----
    void SetInput(const ObjectHolder& spine) override;
    bool Run(int& trimStatus) override;
    double ComputeGeoFillet(double* sectionRadius) override;
    void CreateImplicitSpine(bool force) override;
    void FitSegmentSurface(HevKrTopFilletSegment310* segment) override;
    int ShowFilletDomain(int domainIndicator) override;
    bool CreateSegmentsOnFaces(const HevKrRefPtr<KrxGeoFillet>& fillet, int solution, KrxNurbsDiPar* surface1,
                               KrxNurbsDiPar* surface2, const HevKrRefPtr<HevKrTopFace>& face1,
                               const HevKrRefPtr<HevKrTopFace>& face2, const HevKrRefPtr<KrxNurbsPCurve>& holdCurve1,
                               const HevKrRefPtr<KrxNurbsPCurve>& holdCurve2, const double* lowerBound,
                               const double* upperBound, SegmentList& segments) override;
    HevKrRefPtr<HevKrTopBody> CreateEndBoundaryCurve(HevKrRefPtr<HevKrTopBody>& body, HevKrTopFactory* factory,
                                                     HevKrTopFilletSegment310* segment,
                                                     HevKrRefPtr<KrxNurbsDiPar>& fittedSurface, bool atEnd,
                                                     int continuity1, int continuity2, Krx3DPoint& point,
                                                     Krx3DVector& vector) override;
    bool RebuildSegment(HevKrTopFilletSegment* segment, double t0, double t1, HevKrRefPtr<KrxNurbsDiPar>& surface,
                        HevKrTopFilletDiagnosis& diagnosis, int filletType) override;

    // ---- appended slots ----
    virtual void SetSecondSpine(const ObjectHolder& spine);
    virtual void ComputeImplicitSpine(HevKrRefPtr<KrxWire>& spine, bool keepSegments);
    virtual void OrderSegments(SegmentList& segments, int& closed, std::vector<int>& junctionFlags,
                               std::vector<HevKrTopFilletTransition>& transitions, double& transitionMax1,
                               double& base1Normal, double& transitionMax2, double& base2Normal,
                               double& referenceLength, Krx3DVector* directionA, Krx3DVector* directionB,
                               GapSegmentList* gapSegments);

    // Stores a fitted surface in every role of the gap segments that refer
    // to the segment.
    void LinkSurfaceToCorners(GapSegmentList& gapSegments, HevKrTopFilletSegment310* segment,
                              const HevKrRefPtr<KrxNurbsDiPar>& surface,
                              std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces);

    // Chain clean-up: fillet ends, covered segments, inner twists, potential
    // twists and mini segments of the ordered segment chain. Junction j lies
    // between segments j and j + 1 (in a closed chain the last one between
    // the last segment and the first); flags and transitions hold one entry
    // per junction.
    // Re-solves the first (last) segment when its boundary condition is
    // active and a break of its kernel fillet lies between its start (end)
    // and its contact curves' start (end). The two lists passed on to the
    // face-pair computation are its law holder and law parameters.
    virtual void AdjustFilletEnds(const HevKrRefPtr<KrxNurbsBlendLaw>& law, const std::vector<double>& lawParameters,
                                  double cellLength, SegmentList& segments);
    // Whether the two segments lie on the same connected pieces of both
    // supports.
    bool SegmentsMeetOnSupports(HevKrTopFilletSegment310* a, HevKrTopFilletSegment310* b) override;
    void RemoveCoveredSegments(SegmentList& segments);
    // Where three or more segments' ends meet at one ball, drops each whose
    // ball reaches deeper into a support than the clearest of them by more
    // than a tenth of the tolerance; the number dropped.
    int DropBranchesIntoSupports(SegmentList& segments);
    bool NeighboursMeetAcross(int position, const SegmentList& segments, HevKrTopFilletSegment310* piece);
    bool IsForwardGap(HevKrTopFilletSegment310* a, HevKrTopFilletSegment310* b);
    int AnalyzeInnerTwists(HevKrTopFactory* factory, SegmentList& segments, std::vector<int>& junctionFlags,
                           std::vector<HevKrTopFilletTransition>& transitions, int closed, GapSegmentList& gapSegments);
    void CutOffPotentialTwists(HevKrTopFactory* factory, SegmentList& segments, std::vector<int>& junctionFlags,
                               std::vector<HevKrTopFilletTransition>& transitions, int closed,
                               GapSegmentList& gapSegments);
    void RemoveMiniSegments(SegmentList& segments, std::vector<int>& junctionFlags,
                            std::vector<HevKrTopFilletTransition>& transitions, int closed);
    // Segments whose cut-off at one position never settled (the loop there
    // is bounded).
    int unsettledTwistCuts = 0;

    // Four-sided gap patches and the matching of adjacent segment surfaces
    // A patch bounded by four curves on surfaces (the caller's curves and
    // surfaces stay as they are), computed in a frame scaled by 10 about the
    // first curve's surface; a guide surface gives 16 interior points.
    virtual void Create4SidedPatch(const HevKrRefPtr<KrxNurbsPCurve>& a, const HevKrRefPtr<KrxNurbsPCurve>& b,
                                   const HevKrRefPtr<KrxNurbsPCurve>& c, const HevKrRefPtr<KrxNurbsPCurve>& d,
                                   KrxNurbsDiPar* guide, KrxNurbsDiPar& result);
    // Splits one or both fitted surfaces of consecutive segments where they
    // overlap or gape at their junction; the remaining corner gap and normal
    // angle.
    virtual void MatchAdjacentSegmentSurfaces(HevKrRefPtr<KrxNurbsDiPar>& first, HevKrRefPtr<KrxNurbsDiPar>& second,
                                              HevKrTopFilletSegment310* firstSegment,
                                              HevKrTopFilletSegment310* secondSegment, double* largestGap,
                                              double* largestAngle);
    // Runs the blend of a gap patch (its status; the patch as it left it).
    virtual int RunGapPatchBlend(Krx4SideBlend& blend, KrxNurbsDiPar& patch);
    // A boundary curve of a fitted surface laid onto the support by normal
    // projection; the curve itself when the projection does not give one
    // curve on a face. Nothing happens without curve or support.
    virtual void ProjectPCurveOntoSupport(const HevKrRefPtr<KrxNurbsPCurve>& curve, HevKrTopObject* support,
                                          HevKrRefPtr<KrxNurbsPCurve>& result);

    // Fillet segment chain and run
    // The fillet segments between every face pair of the two supports that
    // can carry one, ordered and cleaned into one chain (empty on failure).
    // faces1 and faces2 receive the supports' faces as used.
    virtual void ComputeFilletSegments(SegmentList& segments, std::vector<int>& junctionFlags,
                                       std::vector<HevKrTopFilletTransition>& transitions, int& closedChain,
                                       double& referenceLength, Krx3DVector& directionA, Krx3DVector& directionB,
                                       GapSegmentList& cornerRecords, ObjectList& faces1, ObjectList& faces2);
    // Cuts the chain where an adapter's boundary crosses it, adapter by
    // adapter: the segment before the adapter ends and the one after it
    // begins at the two crossings of one contact curve, the segments between
    // go, and the junction left open there gets flag -2 and a gap segment
    // that closes against the adapter (appended to cornerRecords). Adapters
    // with fewer than two crossings, or crossings on different contact
    // curves, leave the chain as it is.
    virtual void CutSegmentsAtAdapters(SegmentList& segments, std::vector<int>& junctionFlags,
                                       std::vector<HevKrTopFilletTransition>& transitions, int closedChain,
                                       GapSegmentList& cornerRecords);
    // Face pairs whose fillet gave nothing in the first pass (support 1 and
    // support 2 face indices) and the pass count of the last computation.
    std::vector<std::pair<int, int>> failedFacePairs;
    int segmentPassCount = 0;
    // The working lists of one run.
    struct RunLists {
        SegmentList segments;
        std::vector<int> junctionFlags;
        std::vector<HevKrTopFilletTransition> transitions;
        GapSegmentList gapSegments;
        int closed = 0;
        double referenceLength = -1.0;
        Krx3DVector directionA, directionB;
        ObjectList faces1, faces2;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        std::vector<int> faceIndices1, faceIndices2, sideCodes;
        // Filled after the fitting: boundary bodies that close the fillet at
        // its ends (with the side point and direction and the surface
        // index), corner patches and gap trim curves by surface index, and
        // the fillet bodies of the surfaces.
        struct Boundary {
            HevKrRefPtr<HevKrTopBody> body;
            Krx3DPoint point;
            Krx3DVector vector;
            int index = -1;
        };
        std::vector<Boundary> boundaries;
        // Other curves for a boundary's end (keyed by the boundary's own
        // curve), tried in turn where the strip is not cut by the first.
        std::vector<std::pair<HevKrRefPtr<HevKrTopBody>, Boundary>> boundaryBackups;
        // The segment ends whose fitted surface runs past a support and
        // that got no boundary curve to cut it back (segment, at its end).
        std::vector<std::pair<HevKrTopFilletSegment310*, bool>> failedEnds;
        // Of those, the ends whose curve was made but cut no strip onto its
        // supports, each curve tried (in a run made again because the first
        // left a strip running off a support; see AddEndBoundaries).
        int endsNotCut = 0;
        // Where the first of them ends on a support (the curve's end).
        Krx3DPoint notCutAt;
        std::vector<std::pair<HevKrRefPtr<HevKrTopBody>, int>> patches, trimCurves;
        // Strips cut at a corner of crossing contacts: the face body that
        // takes the place of the strip's body, by surface index.
        std::vector<std::pair<HevKrRefPtr<HevKrTopBody>, int>> cutStrips;
        BodyListType bodies;
        // Corners whose gap could not be closed and whose fillet surfaces
        // do not meet there either: the fillet would have a hole.
        int openCorners = 0;
        // The first corner a gap left open for the asked curvature
        // continuity (strips ending apart on a sharp edge), and where.
        bool curvatureCornerOpen = false;
        double curvatureCorner[3] = {0.0, 0.0, 0.0};
        // The largest angle between the normals of a corner patch and of
        // its strips along their shared sides, as the gaps measured it.
        double cornerNormalDeviation = 0.0;
        // The surfaces replaced by the sphere of a standing ball: their
        // sides share no control rows with the neighbours', so the joints
        // beside them are left to themselves and measured by feet. Held by
        // the surfaces themselves: the corner gaps closed after them insert
        // surfaces of their own before them.
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> exactSpheres;
        // Per fitted surface, the largest angle its rails make with the
        // supports as its fit measured it (each piece of a fit split into
        // pieces has the whole fit's); a surface replaced after the fit is
        // measured again, so the run's figure is of what it hands out.
        std::vector<double> fitNormals;
        // Per fitted surface (held, so no later surface takes its address),
        // the largest distance of its fit from the sections it was made
        // through: what a later move of the surface adds to.
        std::vector<std::pair<HevKrRefPtr<KrxNurbsDiPar>, double>> fitPositions;
        // Per surface fitted one segment at a time, the largest distance of
        // its sections from the surface across them, between their ends on
        // the rails (the fit measures those ends only).
        std::vector<std::pair<HevKrRefPtr<KrxNurbsDiPar>, double>> fitAcross;
    };
    // The domains (runs of segments that meet) of the chain: the last
    // segment index of each, and their order (shortest first); the count.
    virtual int SortFilletDomains(const RunLists& lists, std::vector<int>& domainEnds, std::vector<int>& domainOrder);
    // The same with the list of domains to remove (empty) and the domain
    // lengths in sorting order: shortest first, unless the lengths agree
    // within 1 %; then by smallest section radius (chord fillets) or by
    // largest contact distance, widest first.
    int SortFilletDomains(const SegmentList& segments, const std::vector<int>& junctionFlags,
                          std::vector<int>& domainEnds, std::vector<int>& domainOrder, std::vector<int>& removed,
                          std::vector<double>& domainLengths);
    // Keeps one domain as the domain indicator asks (0 keeps all).
    void ChooseDomain(RunLists& lists);
    // The cross inflections and radius violations of the fitted surfaces
    // into the run's statistics and each segment's counts.
    void CountSectionFlaws(RunLists& lists);
    // One fitted surface per segment, singly or in smooth groups; each
    // fills the surfaces and the per-surface index and side code lists.
    virtual void FitSegmentsSingly(RunLists& lists);
    virtual void FitSegmentsGlobally(RunLists& lists);
    // The stages after the fitting (end boundaries, corner gaps, improver,
    // trims, assembly, support trims, join): whether a result came out.
    virtual bool FinishRun(RunLists& lists, int& trimStatus);
    unsigned char recomputeFlag = 0;
    // Stage 2 of the run: where the chain changes support faces (and at the
    // ends of an open chain) a section plane is set across the fillet; the
    // spine is bent through the planes' points, normal to them, extended
    // straight at both ends, and the chain is computed again along it. True
    // when the chain was computed again.
    virtual bool CorrectSpine(RunLists& lists);
    // At an open end of the chain, a ball standing still at a corner (its
    // centre fixed, its contacts turning round it) may be traced twice, once
    // turning on each support: both sweep the same piece of its sphere. The
    // outer one is dropped; the count dropped.
    int DropRepeatedStandingSweeps(RunLists& lists) const;
    // Makes the side of each standing fan's fitted strip at its contact at
    // rest (see IsStandingFan) the one point that contact is.
    void CollapseStandingFanPoles(RunLists& lists) const;
    // A standing ball's sweep at an open end of the chain, kept before the
    // fitting: where the trace found only its last section (the contact
    // jumping to the support's limit), its strip cannot be fitted, or is
    // fitted as a sliver a corner gap is then sought against.
    struct StandingRemnant {
        HevKrRefPtr<HevKrTopFilletSegment310> segment;
        bool atEnd = true;
        int junction = 0;
        // The junction's transition, where the chain had one (none or one).
        std::vector<HevKrTopFilletTransition> transition;
        // Where the trace left the standing ball (its centre creeping off,
        // or a contact off the ball), the sweep follows from the ball alone:
        // the support its contact stays on (1 or 2; 0 where the trace says),
        // the far end of the running contact and the faces either contact
        // lies on.
        int poleSupport = 0;
        Krx3DPoint far, centre;
        int face1 = -1, face2 = -1;
    };
    // The sweeps at the ends; one whose running contact moves less than ten
    // times the tolerance, beside a neighbour whose end section gives the
    // whole sweep up to a support's limit, is taken out of the chain (with
    // its junction and any gap segment against it) for the fitting.
    std::vector<StandingRemnant> TakeStandingSweepsAtEnds(RunLists& lists);
    // Where the chain ends (atEnd, else starts) in a rolling segment whose
    // end ball stands (BallStandsAtEnd) and no sweep of it was traced: a
    // remnant for that sweep, its segment a copy of the end segment over the
    // last unit of its range, to be put back with the ball's sphere after
    // the fitting.
    bool StandingSweepUntraced(RunLists& lists, bool atEnd, std::vector<StandingRemnant>& remnants) const;
    // Puts back each such sweep the fitting dropped, with the exact piece of
    // the ball's sphere between the neighbour's end section and the support's
    // limit as its surface; the count put back.
    int RestoreStandingSweeps(RunLists& lists, const std::vector<StandingRemnant>& remnants);
    // A sweep at an open end that starts at the neighbour's end ball and
    // leaves it (its centre creeping off, or a contact off the ball), or
    // whose two contacts run on from it to close in one point about a
    // centre standing still, where that ball stands (BallStandsAtEnd):
    // taken out as a remnant whose sphere follows from the ball alone. False
    // where it is no such sweep.
    bool TakeSweepOffTheBall(RunLists& lists, size_t at, bool atEnd, std::vector<StandingRemnant>& remnants);
    // Whether the ball at the segment's end (else its start) stands: one
    // contact staying, the other running along the ball's circle over the
    // other support up to its limit; fills the remnant's pole, far end,
    // centre and faces.
    bool BallStandsAtEnd(HevKrTopFilletSegment310* segment, bool atEnd, StandingRemnant& r) const;
    // Puts such a remnant back with the ball's sphere over its running
    // contact, at the pace of the neighbour's end section.
    bool RestoreSweepOffTheBall(RunLists& lists, const StandingRemnant& r, const KrxNurbsDiPar& pace, double uPace,
                                const Krx3DPoint& centre, double radius);
    // A restored sweep into the lists at its end of the chain, in chain order.
    void InsertStandingSweep(RunLists& lists, const StandingRemnant& r, const HevKrRefPtr<KrxNurbsDiPar>& sphere,
                             int f1, int f2);
    // Whether the standing ball's sweep, beside `before` at the chain's end
    // (else its start), runs along an iso-line of a support that, taken
    // whole, reaches that support's limit: the sweep then closes its corner.
    bool StandingSweepClosesCorner(HevKrTopFilletSegment310* sweep, HevKrTopFilletSegment310* before,
                                   bool atEnd) const;
    // The planes of the last spine correction (origin on the spine, unit
    // normal, tag: 0 chain end, 1 first support changes, 2 second one).
    struct SpinePlane {
        Krx3DPoint origin;
        Krx3DVector normal;
        int tag = 0;
    };
    std::vector<SpinePlane> spinePlanes;

    // Fitting of the segment chain
    // The boundary state of the chain's two ends while fitting (start and end
    // settings exchanged when the first segment runs against the spine).
    struct FitBoundary {
        unsigned char startActive = 0, endActive = 0;
        int startKind = 0, endKind = 0, startBeyond2 = 0, endBeyond2 = 0;
    };
    // What an accepted fit measured.
    struct FitOutcome {
        double position = -1.0, normal = -1.0, curvature = -1.0;
        Krx3DPoint positionPoint, normalPoint, curvaturePoint;
        bool netOk = true;
        int curvatureMode = 0;
        // The number of sections the fit was made through.
        int samples = 0;
        // The largest distance of the surface from its sections between
        // their rails, -1 where not measured.
        double across = -1.0;
    };
    // The largest angle between the normal of a fitted surface along its
    // rail on one support (v start on support 1, v end on support 2) and the
    // support's normal at the rail's closest point, sampled at the surface's
    // U knots and between them, as densely as `samples` sections
    // spread over its U domain (at least two samples a span), and refined
    // around the largest sample. With `joints` (1 the start, 2 the end, 3
    // both) only the three spans next to each joint are measured, and the
    // interval next to the joint is refined too. Rail points whose closest
    // point lies on the support's boundary off its normal (past the
    // support's edge) are not measured. Where the rail collapses to a point
    // (a pole of a corner patch) the surface's normal there is the limit of
    // its normals just inside the section. The closest points are sought on the support faces given
    // (the faces the surface's segments lie on), on the whole support when
    // none is given. -1 when nothing was measured; `worst` is the rail point
    // of the largest angle. `farthest`, where given, receives the largest
    // distance of a measured rail point from its foot on the support.
    double MeasureRailNormalDeviation(const KrxNurbsDiPar& surface, bool secondRail, int samples,
                                      const std::vector<HevKrRefPtr<HevKrTopFace>>& faces, Krx3DPoint& worst,
                                      int joints = 0, double* farthest = nullptr, bool leaveOutNarrow = false) const;
    // Statistics reset, section profile made, boundary state read.
    void PrepareFitting(RunLists& lists, FitBoundary& boundary);
    // The geometric boundary pieces at the strip's free ends. The single
    // fitting measures the end widths, hands the boundary's "beyond" setting
    // on and warns where no piece fits; the group fitting does none of that
    // (its pieces carry no "beyond" setting).
    void AddBoundaryPieces(RunLists& lists, FitBoundary& boundary, bool singleFitting);
    // The continuities asked of the strip's start and end (0 where the
    // segment is no chain end or its end treatment cleared the flag).
    int EndContinuities(RunLists& lists, FitBoundary& boundary, int k, int previousJunction, int junction,
                        int& startContinuity, int& endContinuity);
    // The segment's strip of sections at the run's refinement level (or
    // the one given); -1 (-2) when the first (repeated) build is
    // degenerate, else 0. Parameters come out rising.
    int BuildSegmentStrip(HevKrTopFilletSegment310* segment, int startContinuity, int endContinuity,
                          int arcModeArg, HevKrFilletStrip& strip, int refinementLevel = -1);
    // The fitted surface of a strip after the order, tolerance and
    // control-check attempts (empty: none acceptable); rowsA/rowsB are
    // sections the solver treats as rows of their own with their values.
    // A strip that closes on itself (one surface round a closed chain) has
    // no ends, and no corner tangents are held at its seam. `jointAtStart`
    // and `jointAtEnd` tell which of its ends meet a neighbour strip of an
    // open chain (see FitStrip on a strip closing to a point).
    HevKrRefPtr<KrxNurbsDiPar> FitStrip(HevKrTopFilletSegment310* segment, HevKrFilletStrip& strip,
                                        const std::vector<int>* rowsA, const std::vector<int>* rowsB,
                                        bool lowContinuity, bool singleSegment, double maxSection,
                                        FitOutcome& outcome, std::vector<double>* fittedParameters,
                                        bool closesOnItself = false, bool jointAtStart = false,
                                        bool jointAtEnd = false);
    // The statistics of an accepted fit of the surface of the segments.
    // Records a fit's figures in the run's; answers the largest angle of its
    // rails against the supports.
    // Where the rails were measured already (`railAngle` with its point),
    // those figures are taken.
    double RecordFit(const FitOutcome& outcome, const KrxNurbsDiPar& surface, Krx3DPoint& worstPoint,
                     const std::vector<HevKrTopFilletSegment310*>& segments, const double* railAngle = nullptr,
                     const Krx3DPoint* railPoint = nullptr);
    // The largest angle of a surface's rails against the support faces of
    // the given segments (each rail whose side asks for tangency); with
    // `farthest`, the largest distance of those rails from the faces too.
    double RailNormalFigure(const KrxNurbsDiPar& surface, int samples,
                            const std::vector<HevKrTopFilletSegment310*>& segments, Krx3DPoint& worst,
                            double* farthest = nullptr, bool leaveOutNarrow = false) const;
    void RecordSegmentMeasures(HevKrTopFilletSegment310* segment, bool firstOfChain, double& minRadius,
                               Krx3DPoint& minRadiusPoint);
    void MeasureSectionCurvature(const HevKrFilletStrip& strip, int index, double& minRadius, Krx3DPoint& point);
    // The largest principal curvature along V at u of a fitted surface
    // (default sampling) as the narrowest radius, and the run's smallest.
    void MeasureFittedCurvature(const KrxNurbsDiPar& surface, double u, double& minRadius, Krx3DPoint& point);
    // Junction k measured again: flag 0 when both contacts meet within the
    // position tolerance, else -1.
    void RecomputeJunction(RunLists& lists, int k);
    // Removes segment k with its junction (the one before it at the end of
    // an open chain) and steps k back.
    void RemoveFailedSegment(RunLists& lists, int& k, bool degenerateFirstGrid);
    // After the fitting, per segment of the chain: the index of its surface
    // in the run's surface list (-1 without one) and whether its net failed
    // the check; the boundary flags the fitting left; the point of the
    // largest curvature deviation.
    std::vector<int> fittedSurfaceIndices;
    std::vector<unsigned char> fittedNetCheckFailed;
    unsigned char fittedStartActive = 0;
    unsigned char fittedEndActive = 0;
    Krx3DPoint fittedWorstPoint;
    int fittingCount = 0;

    // Chord of a trial fillet
    // The largest contact distance over the sections of an ordered trial
    // chain (sub-chains part at junction flags -1): the largest of the
    // sub-chains' values; the section radius (when asked) from the section
    // with the largest chord of the sub-chain with the smallest one. Segments
    // whose strip turns back are removed. -1 when none is left.
    double MeasureTrialChord(SegmentList& segments, std::vector<int>& junctionFlags,
                             std::vector<HevKrTopFilletTransition>& transitions, int closed, double* sectionRadius);

    // Implicit spine
    // Merges the ordered chain of segmentCount segments at its mergeable
    // junctions (flag 1 or more; never the closing one of a closed chain)
    // into at most four pieces plus one per junction that does not merge:
    // merge(k) joins segment k + 1 into segment k; the junction's flag is
    // erased here.
    static void PlanSpineMerges(std::vector<int>& junctionFlags, int segmentCount, int closed,
                                const std::function<void(int)>& merge);

    // The stages of FinishRun in their order.
    virtual void AddEndBoundaries(RunLists& lists);
    virtual void OvercrownSurfaces(RunLists& lists);
    virtual void CloseCornerGaps(RunLists& lists);
    // Two neighbouring strips left apart with their contacts crossing on
    // one support (no gap closes such a corner): each strip cut from the
    // crossing to its end on the other support and a corner of its own
    // between, taken where it meets both strips and that support within
    // the tolerances. The number of corners closed.
    int CloseCrossingCorners(RunLists& lists);
    // Asked for curvature continuity, the strips at junction j whose
    // contacts on one support meet at their ends without crossing (their
    // end sections parting down to the other support, a hole between):
    // the gap segment's patch over the hole put between them, held to both
    // strips and both supports with their curvature. False, nothing
    // changed, where the contacts do not meet or no such patch is found.
    bool CloseTouchingCorner(RunLists& lists, size_t j);
    // A fitted strip whose ball stands still (one contact collapsed to a
    // point, every section an arc of one sphere: the top of a box corner
    // against an upright fillet of the same radius, the ball on its axis)
    // replaced by a patch on that sphere, where the other contact is an
    // iso-curve of its support at a constant angle from the point: along
    // the iso-curve exactly, across at the pace of the neighbour's end
    // section. The number of strips replaced.
    int MakeStandingBallsExact(RunLists& lists);
    // The largest normal angle (radians) across the joint of surface j's
    // end and surface j + 1's start, each point of the one side's dense
    // samples against its foot on the other surface; -1 where it cannot
    // be measured.
    double JointAngleByFeet(const RunLists& lists, int j, Krx3DPoint* worst) const;
    // The largest difference of the normal curvatures across the joint
    // between surface j and surface j + 1 (in the tangent plane square to
    // the joint, the normals oriented alike), measured as JointAngleByFeet
    // measures the normals; -1 where it cannot be measured. Samples within
    // the fraction margin of the joint's ends are left out.
    double JointCurvatureByFeet(const RunLists& lists, int j, Krx3DPoint* worst, double margin = 1e-3) const;
    // Asked for curvature continuity, every joint between neighbouring
    // fillet surfaces meets with normal curvatures across within a tenth
    // of the larger of both surfaces' largest section curvature and 1 / r
    // for the run's largest radius; else the run is refused naming the
    // joint farthest off, and false.
    bool JointsHoldCurvature(const RunLists& lists);
    // The joined result's faces beside a cut loop (the strips ended there
    // and the patch closing the hole between them) meet every face they
    // share an edge with within the tolerance, the normal tolerance and,
    // at curvature continuity, a share jointCurvatureShare of 1 / r in
    // curvature across, each edge walked densely with its feet found on
    // both faces; else the result is refused naming the point farthest
    // off, and false. With `everyFace`, every face of the result is so
    // measured (a ball narrowed over a cut's hole leaves no cut to find the
    // faces beside it by).
    bool CutPatchesMeet(bool everyFace = false);
    // How far the contacts of a constant-radius result lie off the ball
    // asked, where farthest (and where): at each point of an edge between a
    // fillet face and a support face, the ball of the kernel's radius
    // tangent to that support on the fillet's side, its distance from the
    // other support less that radius; -1 where the result or its supports
    // cannot be read.
    double ContactsOffTheBall(Krx3DPoint& at);
    // That figure taken into the run's, and the result refused
    // ("FilletNotWithinTolerance") where it lies beyond the tolerance asked:
    // a try that rolls a ball other than the one asked (narrowed over a
    // hole) or closes a hole with a patch is measured against its own
    // trace only.
    bool ContactsOnTheBall();
    // The figure ContactsOnTheBall last measured (-1 before any).
    double lastOffTheBall = -1.0;
    // Whether the last run's result is an open chain of strips alone (no
    // corner patch, which need not be the ball's envelope, no standing
    // ball's sphere, and no ring).
    bool resultStripsOnly = false;
    // The share of that scale the curvatures across a joint may lie apart.
    double jointCurvatureShare = 0.1;
    // Whether the run measures the normals across its strips' rails against
    // the supports on every run (ContactSeamsClosed); only a check of why a
    // run was refused turns it off, to measure the result it refused.
    bool measureRailNormals = true;
    // Each joint JointsHoldCurvature measured in the last run: the joint
    // (between surface index and the next), whether a corner patch lies on
    // one side of it, the largest difference found, its bound and where,
    // and whether the strip is trimmed under the patch (meeting it along
    // part of a side of the patch, not along the strip's end section).
    struct JointCurvatureFigure {
        int joint = -1;
        bool patch = false;
        double apart = 0.0, bound = 0.0;
        Krx3DPoint at;
        bool trimmed = false;
    };
    std::vector<JointCurvatureFigure> jointCurvatureFigures;
    // The first joint left apart whose strips' contacts meet on a support
    // (a corner nothing closed), or -1.
    int OpenJointWhereStripsMeet(const RunLists& lists) const;
    // The run at the approximation tolerance set; Run makes it again with
    // fits ten times closer where the first misses the curvature across a
    // joint.
    bool RunOnce(int& trimStatus);
    // While set, a joint beyond the curvature bound refuses the run
    // without its message and sets jointsMissCurvature: the run is to be
    // made again with closer fits, and says why only if that misses too.
    bool holdJointRefusal = false;
    bool jointsMissCurvature = false;
    // Set where the run bent strips to meet across a joint (ImproveJoints):
    // refused after that for another reason, the run is made again with
    // closer fits as a joint's miss would have it made.
    bool jointsBent = false;
    // Set while Run tries the corner again with the ball narrowed over
    // the holes the loop cuts left (the law it sets strays from the radius
    // asked there already).
    bool narrowedBallTry = false;
    // Set where, in such a try, the improver moved a strip off its fit far
    // beyond the tolerance to make it tangent to its neighbour
    // (ImproveJoints), with the point it moved farthest: the try is
    // refused there.
    bool stripsMovedFar = false;
    Krx3DPoint stripsMovedAt;
    // The approximation tolerance the run was asked for (Run sets it; its
    // closer fits lower approxTolerance only), 0 outside a run.
    double askedApproxTolerance = 0.0;
    // While set (a run made again after its normals parted across a
    // contact), a strip whose fit misses the angle tolerance at its
    // sections with its points already within the closest tolerance the
    // fit is otherwise driven to is fitted closer still, below the
    // deviation it reached (no closer than 1e-5), until its normals meet.
    bool fitNormalsCloser = false;
    // The share of the angle tolerance such a closer fit aims at.
    double closerNormalShare = 1.0;
    // While set (the first run of a fillet at tangent continuity), a run
    // whose fitted strips' rails already turn from the supports beyond the
    // angle tolerance is refused for it at once (normalsRefusedAtFit set),
    // before its trims and join; Run then makes the closer fits, and where
    // they are refused too, the run in full.
    bool normalsToldByFit = false;
    bool normalsRefusedAtFit = false;
    // While set (the first run and its closer fits), a result whose own
    // contacts meet the angle tolerance as measured on it, but whose fit's
    // figure (the one the dialog warns by) is beyond it, is refused for its
    // normals at the fit's point (normalsRefusedByFigure set): the closer
    // fits may bring the figure within, and where they do not, the first
    // run is made again and stands as before.
    bool fitFigureRefusesResult = false;
    bool normalsRefusedByFigure = false;
    // Where the fitted strips' normals part from the supports most (RecordFit).
    Krx3DPoint fittedNormalPoint;
    // Set when the run is refused because a contact edge of its result
    // leaves the fillet by more than the tolerance (ContactEdgesApart),
    // not a seam between two faces.
    bool contactEdgeApartSeen = false;
    // While below 1 (a run made again after such a refusal), each strip is
    // built with closer sections until its rails lie within this share of
    // the position tolerance of the supports: the trims' curves and the
    // join add their own error to the rails' distance.
    double closerRailShare = 1.0;
    // While set (a strip whose surface lies off its sections beyond the
    // tolerance though its control points are within it), the fit also
    // measures its surface's points against the sections.
    bool fitSurfacePoints = false;
    // Set by ChooseDomain when it kept one domain of several, and by the
    // support trims when a support to be trimmed could not be: a domain kept
    // alone whose contacts bound no region of a support (one strip of the
    // two either side of a pipe through a plane, whose band lies between
    // both contacts) gives no body, and Run builds the fillet again with
    // every domain.
    bool domainKeptAlone = false;
    bool supportTrimRefused = false;
    // Where the last joint beyond the curvature bound was farthest off.
    Krx3DPoint jointRefusalAt;
    // The message of that refusal: the joint's curvatures apart, or a
    // strip folded where its contact turns back on itself.
    const char* jointRefusalKey = "FilletJointCurvatureApart";
    // Posts the joint refusal at jointRefusalAt.
    void PostJointRefusal();
    // Where strip a's contact on the first (or second) support ends and
    // where the next strip b's starts there; false where either is not at
    // hand.
    static bool ContactEndsOfNeighbours(HevKrTopFilletSegment310& a, HevKrTopFilletSegment310& b, bool first,
                                        Krx3DPoint& end, Krx3DPoint& start);
    // The support (1 or 2) on which strip a's contact ends where the next
    // strip b's starts, within the tolerance or pinched to a point against
    // how far apart they end on the other support; 0 where on neither.
    int SupportWhereContactsMeet(HevKrTopFilletSegment310& a, HevKrTopFilletSegment310& b) const;
    // Every edge a corner patch's face shares with a support face (the
    // run's supports as given, an upright fillet among them) meets it,
    // measured densely along the edge on the support's own faces, with normals
    // within the normal tolerance and, asked for curvature continuity, with
    // normal curvatures across the side within the joints' bound (a tenth
    // of the larger of the patch's strips' largest section curvature and
    // 1 / r); else the run is refused as a joint beyond its bound is (made
    // again with closer fits while held), naming the point farthest off,
    // and false. Points where the support itself has no one tangent plane
    // (within the tolerance of a sharp edge between its faces) or no one
    // curvature (of any edge between faces) are left out of that measure.
    bool PatchesMeetSupports(const RunLists& lists);
    // What the refusal held for closer fits found where a corner patch, not
    // a joint between strips, was beyond its bound: none, the normals apart
    // or the curvatures apart.
    enum class PatchRefusal { None, Normals, Curvature };
    PatchRefusal patchRefusal = PatchRefusal::None;
    // Posts the refusal held for closer fits: the patch's where a patch
    // was refused, else the joint's.
    void PostHeldJointRefusal();
    // Asked for curvature continuity, every strip used whole keeps one
    // side towards each support along its contact there (its normal turns
    // nowhere through more than a right angle between neighbouring points
    // of the rail); else the run is refused naming where the strip folds,
    // and false. The fold is taken as the joints' misses are: the run is
    // made again with closer fits before it is refused.
    bool StripsFoldNowhere(const RunLists& lists);
    virtual void ImproveJoints(RunLists& lists);
    // The curvature figure of the run: the largest difference of the normal
    // curvatures across the contacts of the fitted surfaces and their
    // support faces, on every side of continuity 2 or more, scanned densely
    // along each contact (percent of the larger curvature, taken only where
    // a curvature is above the null value).
    void MeasureContactCurvature(const RunLists& lists);
    virtual void MakeFilletBodies(RunLists& lists);
    virtual void CheckTwists(RunLists& lists);
    virtual void AssembleFilletBodies(RunLists& lists);
    virtual void TrimSupportsAlongContacts(RunLists& lists);
    // The support sides of corner patches that their surfaces' iso-curves
    // do not follow.
    std::vector<ContactCurve> PatchContactCurves(const RunLists& lists) const;
    virtual bool CompleteResult(RunLists& lists, int& trimStatus);
    // The joined result's seams with the supports laid in step and
    // measured; false (the result refused) where they part beyond the
    // tolerance.
    bool ContactSeamsClosed(const ObjectHolder& filletAlone, const std::vector<const ON_Brep*>& cornerPatches = {},
                            const RunLists* lists = nullptr);
    // A run that cannot give the whole result gives none: the result and
    // the trimmed supports are dropped, so that the supports stay as they
    // were, and the message (of the fillet's group) says why.
    void RefuseResult(const char* message);
    // Refuses the result for a corner left open: with the corner and why
    // where a gap said so, else the plain refusal.
    void RefuseOpenCorner(const RunLists& lists);
    // Refuses the run for the corner at the junction after the given
    // segment, left open where both strips stop on a rounded edge with
    // their contacts crossing, and names where it is.
    void RefuseOpenCrossing(const RunLists& lists, size_t junction);
    // Hooks of the run: around a repeated improvement of a small fillet
    // (phase 0 before, 1 after), the worst points it reports, the trimmed
    // supports once the result is joined with them, and the result piece to
    // keep (negative keeps all).
    virtual void ImproverHook(int phase, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces);
    virtual void ImproverResultHook(std::vector<Krx3DPoint>& points);
    virtual void AdjustTrimmedSupports(ObjectHolder& trimmed1, ObjectHolder& trimmed2, double reportedTolerance,
                                       double joinTolerance);
    virtual int SelectResultPiece(const ObjectHolder& result, int pieces);
    // The end curvatures of an end boundary curve (both continuities 2)
    // matched to the supports' boundary edges within their tangent planes.
    void MatchCurvatureEnds(HevKrRefPtr<HevKrTopBody>& body, HevKrTopFactory* factory,
                            HevKrTopFilletSegment310* segment, bool atEnd, int continuityG, int continuityH);
    // An end boundary curve in space, asked for tangency, made to leave each
    // end along the support's limit there (the supports' boundary
    // directions kept with the contact ranges, within the strip's tangent
    // plane), its end put on the strip's rail: the trim cuts the strip along
    // the curve's image, whose ends a curve a hair off the rail bends as the
    // face's loop closes, and the end edge would meet the limit off its
    // direction (0.25 to 0.64 degrees seen). The curve is left as it was
    // where that moves it by more than the tolerance or off the strip, and
    // at an end on the strip's own corner.
    void LayEndCurveAlongLimits(HevKrRefPtr<HevKrTopBody>& body, HevKrTopFactory* factory,
                                HevKrTopFilletSegment310* segment, HevKrRefPtr<KrxNurbsDiPar>& fittedSurface,
                                bool atEnd, int continuity1, int continuity2);
    // A reference point that picks a domain; false without one.
    virtual bool GetDomainPoint(Krx3DPoint& point) const;
    // Relates the faces and edges of a converted result to those of the body
    // before the conversion in the journal.
    void RecordConversionJournal(const HevKrRefPtr<HevKrJournal>& journalHolder, const ObjectHolder& before,
                                 const ObjectHolder& converted);
    // Relative position of the point's foot along the spine (0 start, 1 end);
    // unchanged without a spine.
    void GetRelativeSpinePosition(const Krx3DPoint& point, double& position);
    // The run's statistics and results beyond the base's (the knot count is
    // resultSegments).
    int failedTwistChecks = 0;
    int gapFailures = 0;
    int resultBodies = 0;
    ObjectHolder resultCopy;
    bool modifiedFlag = true;
    int stateValue = 0;
    // Mode 4 lets the largest fitting deviation widen the support trims.
    int deviationMode = 0;
    // Alternative bodies trimmed in place of the supports, when the flag is
    // set; further bodies joined with the result.
    bool useAlternativeSupports = false;
    ObjectHolder support1Alternative, support2Alternative;
    ObjectList furtherObjects;
    bool hasFurtherObjects = false;
};

// Makes the operator; the caller receives its only reference.
HevKrRefPtr<HevKrTopFilletOperator> CreateTopFilletOperator(const HevKrRefPtr<HevKrConfig>& config);
