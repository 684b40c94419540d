// The flange operator: a surface strip that leaves a curve (the flange curve,
// usually lying on a support body) at every point in a direction given by an
// angle law and a length law over the curve, optionally up to a target
// surface. The run splits the curve into segments, computes flange points
// along each, fits one surface per segment, cuts and joins the segment
// surfaces at their corners, optionally extends, crowns, rounds or mirrors
// the strip, matches it to the support with the continuity asked, smooths
// the transitions and assembles everything into one body.
//
// The operator is made only by CreateTopFlangeOperator and lives in a holder
// of its user, who sets every input again before each run. Settings persist
// between runs; results are reset by every run.
//
// The fields are public: the steps of the computation (laws and flange
// points, curve preparation, edge curves, raw data, fitting, corners,
// assembly) live in files of their own and read and write them as one data
// model. The run's working state is HevKrTopFlangeRunState, defined beside
// the run's phases.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

class HevKrTimer;
class HevKrTopFace;
class Krx3DLine;
class KrxCurve;
class KrxKnotVector;
class KrxLengthOp;
class KrxNurbsBlendLaw;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxWire;

// Working state of one run (pieces, faces, segment data, fitted surfaces,
// bodies); local to the run and defined with its phases.
struct HevKrTopFlangeRunState;

class HevKrTopFlangeOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFlangeOperator, HevKrBaseUnknown)

public:
    using ObjectHolder = HevKrRefPtr<HevKrTopObject>;
    using FaceHolder = HevKrRefPtr<HevKrTopFace>;
    using CurveList = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;
    using SurfaceList = std::vector<HevKrRefPtr<KrxNurbsDiPar>>;

    // Every member at its default; takes a reference on the configuration.
    explicit HevKrTopFlangeOperator(const HevKrRefPtr<HevKrConfig>& config);
    // The same, with the flange curve and the journal set.
    HevKrTopFlangeOperator(const ObjectHolder& flangeCurve, const HevKrRefPtr<HevKrJournal>& journal,
                           const HevKrRefPtr<HevKrConfig>& config);
    ~HevKrTopFlangeOperator() override;

    HevKrTopFlangeOperator(const HevKrTopFlangeOperator&) = delete;
    HevKrTopFlangeOperator& operator=(const HevKrTopFlangeOperator&) = delete;

    // ---- non-virtual setters: each stores its arguments and nothing else ----
    // The journal first, then curve, support and target; a handle equal to
    // the held one is not touched.
    void SetInputs(const ObjectHolder& flangeCurve, const ObjectHolder& support, const ObjectHolder& target,
                   const HevKrRefPtr<HevKrJournal>& journal);
    void SetJournal(const HevKrRefPtr<HevKrJournal>& journal);
    void SetConfiguration(const HevKrRefPtr<HevKrConfig>& config);
    void SetCircular(bool circular, double radius, int mode);
    void SetEdgeExtension(bool extendStart, bool extendEnd, double startPercent, double endPercent);

    // Whether two handles differ: not when both hold the same object or the
    // identity test of the first accepts the second; a null and a non-null
    // handle differ, two nulls do not.
    static bool AreDifferent(const HevKrBaseUnknown* a, const HevKrBaseUnknown* b);

    // ---- virtual operations, in slot order ----
    // 1. The order is raised to 2 when below.
    virtual void SetApproximation(int order, int orderDefinitionMode, double approximationTolerance,
                                  double smoothingFactor, int parametrisation, double segmentTolerance,
                                  double normalTolerance, double normalProblemTolerance, int parameterCorrection,
                                  int segmentation, int createBezier, bool segmentationFlag);
    // 2. Copies the three lists, then unwraps the angles so that neighbours
    // differ by at most pi.
    virtual void SetLaws(const std::vector<double>& positions, const std::vector<double>& lengths,
                         const std::vector<double>& angles);
    // 3. The direction is normalised.
    virtual void SetFlangeParameters(double assembleToleranceFactor, double positionTolerance, int lawType,
                                     bool lawFlag, const Krx3DVector& direction, const Krx3DPoint& origin,
                                     bool normalType, int levelOfDiscretisation, int normalMode,
                                     int usePointOnSupport, int adaptConnection, int specialRotation,
                                     int tangentMode, int joinPieces, int continuity, bool shaftMode,
                                     double curvatureJumpLimit, bool endConditions);
    // 4.
    virtual void SetBothSides(int mode, int lengthMode, double lengthFactor);
    // 5.
    virtual void SetAssembleWithSupport(int value);
    // 6.
    virtual void SetSegmentationMode(int mode);
    // 7. Stores them (direction normalised), calls OnDirectionChanged, then
    // deletes the initial tangent and normal.
    virtual void SetDirection(const Krx3DVector& direction, const Krx3DPoint& origin, bool normalType);
    // 8.
    virtual void SetUseFixSupportNormal(bool value);
    // 9.
    virtual void SetOvercrowning(double length1, double length2, int angleMode, int type);
    // 10. The fitting deviation of the last run.
    virtual void GetFittingDeviation(double& deviation) const;
    // 11. The whole computation; the out handle holds the assembled body, or
    // nothing on failure. Returns the out handle.
    virtual ObjectHolder& Run(ObjectHolder& result);
    // 12. The fourteen result values.
    virtual void GetResultValues(double& fittingDeviation, double& internalDeviation, double& angleDeviation,
                                 double& normalDeviation, int& segmentCount, int& faceCount, int& controlPointCount,
                                 double& baseNormalDeviation, double& baseTangentDeviation,
                                 double& targetDeviation, int& polygonsNotOk, double& junctionDeviation1,
                                 double& flangeAngleDeviation, double& supportPointDeviation) const;
    // 13. Start, end and middle frames for the dialog's 3D tools.
    virtual void ComputeToolFrames(Krx3DPoint& startPoint, Krx3DVector& startNormal, Krx3DVector& startTangent,
                                   Krx3DPoint& endPoint, Krx3DVector& endNormal, Krx3DVector& endTangent,
                                   Krx3DPoint& middlePoint, Krx3DVector& middleDirection, int& order,
                                   int& orientation, bool& isoFlag);
    // 14. Relative parameter (0 ... 1) of the point's foot on the flange
    // curve; the second argument is not read.
    virtual void GetParameterOfPoint(const Krx3DPoint& point, int unused, double& parameter);
    // 15. Empty.
    virtual void ToolHook();
    // 16. Point, normal, unit tangent, law length and law angle at a relative
    // position of the flange curve.
    virtual void EvaluateAtPosition(double position, Krx3DPoint& point, Krx3DVector& normal, Krx3DVector& tangent,
                                    double& length, double& angle, bool prepare);
    // 17. Empty hook.
    virtual void OnDirectionChanged();
    // 18. Relative range of the flange curve that projects onto the support
    // (0 and 1 by default).
    virtual void GetProjectableRange(double& first, double& last);
    // 19. One-sided angle law = IsAngleLawOneSided in shaft mode, else false.
    virtual void UpdateOneSidedFlag();
    // 20. True unless the angles lie both below 89.5 and above 90.5 degrees.
    virtual bool IsAngleLawOneSided() const;
    // 21.
    virtual void SetNormalSmoothingFactor(double factor);
    // 22. The flange curve made non-periodic and cut to the law range.
    virtual void PrepareFlangeCurve(ObjectHolder& prepared);
    // 23. Flange point and direction at parameter t of the current segment
    // curve: 0 on success, 1 on failure. Inputs: referenceVector, t,
    // lawParameter, partialSelector, givenFace, givenSense; every other
    // argument is an output (those passed by reference are required).
    virtual int ComputeFlangePoint(const Krx3DVector* referenceVector, double t, Krx3DPoint* basePoint,
                                   Krx3DPoint& flangePoint, Krx3DVector& normal, Krx3DVector& flangeDirection,
                                   const double* lawParameter, FaceHolder& face, int& sense, int partialSelector,
                                   double& supportDistance, double& reserved, Krx2DPoint& supportUV,
                                   Krx2DPoint* targetUV, HevKrRefPtr<KrxNurbsDiPar>& targetSurface,
                                   const FaceHolder& givenFace, const int* givenSense, Krx3DVector* crossPartial,
                                   double* length, double* angle, Krx3DPoint* basePointCopy,
                                   Krx3DVector* supportNormal, Krx3DVector* edgeDirection,
                                   Krx3DVector* curveTangent);
    // 24. Copies the curve's control points into the last control row across
    // the flange when the counts agree; otherwise nothing changes.
    virtual void CopyCurveToLastRow(KrxNurbsDiPar& surface, const KrxNurbsMonoForm& curve);
    // 25. The same into the first row.
    virtual void CopyCurveToFirstRow(KrxNurbsDiPar& surface, const KrxNurbsMonoForm& curve);
    // 26. A new law over [0, totalLength] from the given positions (the
    // operator's own when null). The caller deletes the previous law.
    virtual void BuildLaw(double totalLength, const std::vector<double>* positions = nullptr);
    // 27. Distinct knots of the law, emptied first.
    virtual void GetLawKnots(std::vector<double>& knots) const;
    // 28. First and last law position (0 and 1 with fewer than two).
    virtual void GetPositionRange(double& first, double& last) const;
    // 29. Signed angle about the start tangent from the best-fitting normal
    // to the fixed direction.
    virtual void ComputeStartAngle(const KrxWire* wire);
    // 30. Support face nearest to the curve's middle point; its distance
    // (-1 when the support has no face, 0 without curve or support).
    virtual double FindSupportFace(const KrxCurve* curve, FaceHolder& face);
    // 31. 1 first, 0 second parameter direction, -1 undetermined, -2 the run
    // reverses in the parameter plane.
    virtual int FindIsoDirection(const CurveList& curves, int first, int last, const FaceHolder& face,
                                 bool* isoFlag = nullptr);
    // 32. Segment edge curves, section parameters and per-segment lists;
    // false when a flange point fails or the only piece turns over.
    virtual bool ComputeFlangeCurves(CurveList& pieces, std::vector<double>& relativePositions,
                                     std::vector<double>& pieceLengths, std::vector<double>& jointAngles,
                                     std::vector<std::vector<double>>& jointPositions, std::vector<int>& groupIndices,
                                     CurveList& flangeCurves, std::vector<std::vector<double>>& sectionParameters,
                                     std::vector<std::vector<double>>& lawPositions,
                                     std::vector<std::vector<int>>& flags1, std::vector<std::vector<int>>& flags2);
    // 33. NURBS pieces of the prepared curve, joint angles, curvature jumps,
    // closed state.
    virtual void SplitFlangeCurve(const ObjectHolder& prepared, HevKrRefPtr<KrxWire>& wire, CurveList& pieces,
                                  int& closedState, std::vector<double>& jointAngles,
                                  std::vector<double>& curvatureJumps);
    // 34. Sample parameters of a piece and their arc lengths; the answer is
    // not read by callers.
    virtual int ComputeSampleParameters(const KrxNurbsMonoForm& piece, const KrxKnotVector& knots,
                                        double startLength, double pieceEndLength, double totalLength,
                                        int& positionIndex, const std::vector<double>& lawPositions, int density,
                                        std::vector<double>& parameters, std::vector<double>& lengths,
                                        std::vector<int>& markedIndices, std::vector<int>& continuityValues);
    // 35. Parameter at a relative position of the length operator's domain
    // and the arc length up to it.
    virtual void LengthAtRelativeParameter(double position, KrxLengthOp& lengthOp, double& parameter,
                                           double& length);
    // 36. Knot vectors of the approximation of a segment.
    virtual void DetermineKnotVector(const KrxNurbsMonoForm* curve, KrxKnotVector& knots, KrxKnotVector& result,
                                     bool singleSpan, int* tooComplex = nullptr);
    // 37. Moves the end of one curve and the start of the next to a common
    // point (state 3 sets the end points only).
    virtual void ConnectCurveEnds(int mode, int state, KrxNurbsMonoForm& first, const Krx3DPoint& endPoint,
                                  KrxNurbsMonoForm& second, const Krx3DPoint& startPoint,
                                  const KrxNurbsMonoForm* neighbourFirst, const KrxNurbsMonoForm* neighbourSecond,
                                  double targetDistance, const Krx3DVector* planeNormalFirst,
                                  const Krx3DVector* planeNormalLast);
    // 38. The same for runs of curves inside two wires; the ranges (first and
    // last curve index) come back as changed.
    virtual void ConnectWireEnds(int mode, int state, int& firstBegin, int& firstEnd, KrxWire& firstWire,
                                 const Krx3DPoint& endPoint, int& secondBegin, int& secondEnd, KrxWire& secondWire,
                                 const Krx3DPoint& startPoint);
    // 39. Joins two curves whose ends lie closer than the tolerance; the
    // joined length goes out (-1 when not joined).
    virtual bool JoinCurves(HevKrRefPtr<KrxNurbsMonoForm>& first, const KrxNurbsMonoForm* second, double parameter,
                            double& joinedLength, double tolerance);
    // 40. Start and end points of the part of a curve that projects onto the
    // support.
    virtual bool ProjectCurveOnSupport(const ObjectHolder& curve, const ObjectHolder& support, double searchDistance,
                                       Krx3DPoint& startPoint, Krx3DPoint& endPoint);

    // ---- evaluation for the dialog ----
    // The flange curve's point at a parameter of the measure
    // GetParameterOfPoint answers (0 at the curve's start, 1 at its end, by
    // length). False, the point untouched, without a flange curve or for a
    // parameter that is no number.
    bool EvaluateCurvePoint(double parameter, Krx3DPoint& point) const;

    // ---- non-virtual operations of the run ----
    // Makes the end of the first free-edge curve and the start of the second
    // meet, finishing with ConnectCurveEnds; both curves may be replaced.
    void ConnectSegmentEnds(int& closedState, double& lengthDifference, HevKrRefPtr<KrxNurbsMonoForm>& firstEdge,
                            HevKrRefPtr<KrxNurbsMonoForm>& secondEdge, bool keepOverlap, const Krx3DLine* guideLine,
                            const KrxNurbsMonoForm* firstBase, const KrxNurbsMonoForm* secondBase,
                            double sectionLength, const Krx3DVector* firstSectionDirection,
                            const Krx3DVector* secondSectionDirection);
    // Cuts two crossing free-edge wires at their crossing and writes the cut
    // free edges back into the fitted surfaces.
    void TrimCrossingBoundaries(const HevKrRefPtr<KrxWire>& firstWire, int firstPiece, int firstOffset,
                                double firstParameter, const HevKrRefPtr<KrxWire>& secondWire, int secondPiece,
                                int secondOffset, double secondParameter, SurfaceList& surfaces);
    // Line angle (0 ... pi/2) between m1 x v and m2 x w, where m1 blends a1
    // towards a2 and m2 blends b1 towards b2 by s (a1, b1 flipped first when
    // they point against a2, b2).
    static double InterpolatedPlaneAngle(double s, const Krx3DVector& a1, const Krx3DVector& a2,
                                         const Krx3DVector& v, const Krx3DVector& b1, const Krx3DVector& b2,
                                         const Krx3DVector& w);

    // The phases of Run, in order; each answers false when the run must end
    // with an empty result.
    // The face's closest point to the base point: followed from the last
    // foot where the point lies on the face's whole surface there, else the
    // face's own search. With `onSurfaceOnly` a followed foot counts only
    // where the point lies on the surface (within rounding): the face's
    // own search would find no other.
    double FootOnFace(HevKrTopFace& face, const Krx3DPoint& point, double& u, double& v, bool onSurfaceOnly = false);
    bool RunStart(HevKrTopFlangeRunState& state);             // start and curve preparation
    void RunMergePieces(HevKrTopFlangeRunState& state);       // curve pieces merged into segments
    bool RunFlangeCurves(HevKrTopFlangeRunState& state);      // edge curves and section lists
    bool RunRawData(HevKrTopFlangeRunState& state);           // flange points per segment
    // Whether the law's sections, as the raw data hold them, meet or cross
    // (the strip would fold through itself); refuses the run with the
    // reason posted and `runStatus` 3 when they do. Runs where the result
    // is measured.
    bool RefuseFoldingSections(const HevKrTopFlangeRunState& state);
    bool RunFitting(HevKrTopFlangeRunState& state);           // one surface per segment
    void RunCorners(HevKrTopFlangeRunState& state);           // corners and trimming
    void RunShaping(HevKrTopFlangeRunState& state);           // extension, circular, sides, support, crowning
    void RunAssembly(HevKrTopFlangeRunState& state, ObjectHolder& result);  // faces into one body
    // Raises the fitting and support point deviations to the base and free
    // edges' measured distances from the law (where the law is one length).
    // A caller that measures the result itself switches it off.
    bool measureEdges = true;
    // Measures the result; where the law's flange is known and the result
    // lies farther from it than the approximation tolerance, refuses it: the
    // result is emptied, the reason posted and `runStatus` set to 3.
    void MeasureEdges(const HevKrTopFlangeRunState& state, ObjectHolder& result);
    // 0 after a run that built its result or failed without a reason of its
    // own, 3 after a result refused for lying outside the tolerance (the
    // message is posted then).
    int runStatus = 0;

    // Deletes the transport frame of normal mode 2 (initial tangent and
    // normal).
    void DropTransportFrame();
    // The normal of normal mode 2 at a curve tangent: the initial normal
    // carried along by the rotation that takes the less aligned of the two
    // reference tangents onto the tangent. Creates the frame on first use.
    Krx3DVector TransportedNormal(const Krx3DVector& tangent);

    // ---- inputs and work lists ----
    HevKrRefPtr<HevKrConfig> configuration;
    // 1 switches on the rules for long segments; every user sets 0.
    int segmentationMode = 0;
    ObjectHolder flangeCurve;
    ObjectHolder support;
    ObjectHolder target;
    // The curve of the segment the run is processing (ComputeFlangePoint
    // evaluates on it).
    HevKrRefPtr<KrxCurve> currentSegmentCurve;
    CurveList curvePieces;
    // 0 open, 1 closed; after the corner step 2 (closed, first and last
    // angle equal within 1e-8) or 3 (closed, angles differ).
    int closedState = 0;
    std::vector<double> pieceLengths;
    CurveList segmentCurves;
    // Per piece, the flange the laws ask for halfway between consecutive
    // sections (base point, flange point, in turn), where the fitted
    // results are judged besides their rows.
    std::vector<std::vector<Krx3DPoint>> sectionMidPoints;
    std::vector<double> segmentLengths;
    HevKrRefPtr<HevKrJournal> journal;
    std::vector<double> lengths;
    // Radians.
    std::vector<double> angles;
    std::vector<double> lawPositions;
    // 2 linear, 3 quadratic, 4 cubic blend law (capped at 4).
    int lawType = 2;
    bool lawFlag = true;
    std::unique_ptr<KrxNurbsBlendLaw> law;
    Krx3DPoint directionOrigin;
    Krx3DDirection direction;
    bool normalType = true;
    int normalMode = 0;
    // Transport frame of normal mode 2, created on first use.
    std::unique_ptr<Krx3DVector> initialTangent;
    std::unique_ptr<Krx3DVector> initialNormal;
    Krx3DDirection referenceDirection;
    Krx3DDirection secondReferenceNormal;
    Krx3DDirection lastTangent;
    Krx3DDirection lastNormal;
    KrxMatPlane bestFittingPlane;
    double startAngle = 0.0;

    // ---- settings ----
    int tangentMode = 0;
    int continuity = 1;
    int bothSidesMode = 0;
    int bothSidesLengthMode = 0;
    double bothSidesLengthFactor = 1.0;
    bool shaftMode = false;
    bool oneSidedAngleLaw = false;
    bool useFixSupportNormal = true;
    int approximationOrder = 4;
    int orderDefinitionMode = 0;
    // Written directly by the user: 1 when the order-definition mode asked
    // was above 1.
    int orderDefinitionOverflow = 0;
    int joinPieces = 1;
    int adaptConnection = 0;
    int specialRotation = 0;
    bool extendStart = false;
    bool extendEnd = false;
    // Percent of the flange length.
    double startExtension = 0.0;
    double endExtension = 0.0;
    double overcrowningLength1 = 0.0;
    double overcrowningLength2 = 0.0;
    // 0 absolute, 1 fraction of the chord, 2 radius.
    int overcrowningType = 0;
    int overcrowningAngleMode = 0;
    double normalSmoothingFactor = 10.0;
    int assembleWithSupport = 0;
    double approximationTolerance = 0.01;
    double positionTolerance = 0.5;
    double normalTolerance = 0.00872664626;
    double transitionAngleTolerance = 0.001745329252;
    double normalProblemTolerance = 0.0;
    double segmentTolerance = 0.1;
    double assembleToleranceFactor = 2.0;
    double curvatureJumpLimit = 0.6;
    double smoothingFactor = 0.001;
    int parametrisation = 0;
    // Written directly by the user: 1 when the parametrisation asked was
    // above 1.
    int parametrisationOverflow = 0;
    int parameterCorrection = 0;
    int levelOfDiscretisation = 1;
    int usePointOnSupport = 0;
    int segmentation = 0;
    int createBezier = 0;
    bool segmentationFlag = true;
    bool endConditions = true;

    // ---- results (reset by every run) ----
    double fittingDeviation = 0.0;
    double angleDeviation = 0.0;
    double normalDeviation = 0.0;
    double internalDeviation = 0.0;
    double targetDeviation = 0.0;
    double baseNormalDeviation = 0.0;
    double baseTangentDeviation = 0.0;
    double flangeAngleDeviation = 0.0;
    double supportPointDeviation = 0.0;
    double junctionDeviation1 = 0.0;
    double junctionDeviation2 = 0.0;
    int segmentCount = 0;
    int faceCount = 0;
    int controlPointCount = 0;
    int polygonsNotOk = 0;

    // ---- circular mode, display and timing ----
    bool circular = false;
    double circularRadius = 0.0;
    int circularMode = 0;
    // Set by the flange-point computation in circular mode: 1 when the law
    // angle's magnitude is below pi/2, else -1.
    double normalSignFactor = 1.0;
    // 0 nothing; 1 segment numbers; 2 also point numbers and segment
    // curves; above 2 a normal line at every base point.
    int displayFlangePoints = 0;
    // The last foot on a whole-surface support face, the next flange
    // point's foot searched from it (see FootOnFace).
    std::shared_ptr<struct HevKrFlangeFootCache> footCache;
    // The curve the last join made and its length (see JoinCurves).
    HevKrRefPtr<KrxNurbsMonoForm> lastJoinedCurve;
    double lastJoinedLength = -1.0;
    // Exists only while a timed run is under way.
    std::unique_ptr<HevKrTimer> timer;
    double flangePointTime = 0.0;
    int pointsWithFace = 0;
    int pointsWithoutFace = 0;
    bool timeMeasurement = false;
};

// Allocates the operator over the configuration into the out holder (passed
// empty); returns the holder.
HevKrRefPtr<HevKrTopFlangeOperator>& CreateTopFlangeOperator(HevKrRefPtr<HevKrTopFlangeOperator>& out,
                                                             const HevKrRefPtr<HevKrConfig>& config);

// Cumulative chord lengths of n points read from a flat array at offset
// first + i * stride (three doubles each): 0, then the running sum of the
// distances between consecutive points.
void ComputeCumulativeChordLengths(int count, const double* values, std::vector<double>& lengths, int stride,
                                   int first);
