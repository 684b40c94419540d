// One strip of a fillet between two support faces: the part of one result
// segment of a kernel fillet that lies inside both faces, with the ranges,
// faces, exit directions and neighbour links the fillet operator needs to
// limit it, chain it and build its surface.
//
// Every evaluation selects the segment's result segment on the kernel fillet
// first, then evaluates at parameters of that result segment.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrConfig;
class HevKrTopFace;
class HevKrTopFilletOperator;
class KrxFilletLength;
class KrxGeoFillet;
class KrxNurbsDiPar;
class KrxNurbsPCurve;
class KrxWire;
struct HevKrFilletSection;
struct HevKrFilletSectionStrip;
struct HevKrFilletStrip;
class KrxG2G3FilletProfile;

// The section flaws of fitted surfaces, counted when first asked: the run
// hands its segments one of these instead of counts that nobody may read.
class HevKrSectionFlawCounter {
public:
    virtual ~HevKrSectionFlawCounter() = default;
    // The counts of surface `index` (0 for every count where it has none).
    virtual void Count(std::size_t index, int& inflectionsG, int& inflectionsH, int& radiusViolations) const = 0;
};

// The joint between the end of one segment and the start of the next; every
// value -1 until set.
class HevKrTopFilletTransition {
public:
    HevKrTopFilletTransition() = default;
    HevKrTopFilletTransition(double firstPoint, double secondPoint, double firstNormal, double secondNormal);
    HevKrTopFilletTransition(double firstPoint, double secondPoint, double firstNormal, double secondNormal,
                             double firstTangent, double secondTangent, double firstCurvature,
                             double secondCurvature);
    virtual ~HevKrTopFilletTransition() = default;
    HevKrTopFilletTransition(const HevKrTopFilletTransition&) = default;
    HevKrTopFilletTransition& operator=(const HevKrTopFilletTransition&) = default;

    // The eight values in the order of the full constructor.
    void SetAll(double firstPoint, double secondPoint, double firstNormal, double secondNormal, double firstTangent,
                double secondTangent, double firstCurvature, double secondCurvature);
    // The four of the short constructor; the others stay.
    void SetBasic(double firstPoint, double secondPoint, double firstNormal, double secondNormal);

    double firstPointDistance = -1.0;
    double secondPointDistance = -1.0;
    double firstTangentAngle = -1.0;
    double secondTangentAngle = -1.0;
    double firstNormalAngle = -1.0;
    double secondNormalAngle = -1.0;
    double firstCurvatureDifference = -1.0;
    double secondCurvatureDifference = -1.0;
};

// What the segment rebuild reports for one fitted segment.
class HevKrTopFilletDiagnosis {
public:
    HevKrTopFilletDiagnosis() = default;
    virtual ~HevKrTopFilletDiagnosis() = default;
    HevKrTopFilletDiagnosis(const HevKrTopFilletDiagnosis&) = default;
    HevKrTopFilletDiagnosis& operator=(const HevKrTopFilletDiagnosis&) = default;

    // Every field but the worst point back to its initial value.
    void Reset();

    int startConflicts = 0;
    int endConflicts = 0;
    int profileSolves = 0;
    double smallestRadius = -1.0;
    double smallestWidth = -1.0;
    double largestWidth = -1.0;
    int spanCount = 0;
    int controlPointCount = 0;
    int checkResult = 1;
    double positionDeviation = -1.0;
    double normalDeviation = -1.0;
    unsigned char reserved[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    Krx3DPoint worstPoint;
};

// The frame of a chain end: centre, and per side the support point, the
// contact tangent (derivative), the support normal and the (u,v) on its
// surface.
struct HevKrFilletFrame {
    double center[3] = {0, 0, 0};
    double firstPoint[3] = {0, 0, 0};
    double firstTangent[3] = {0, 0, 0};
    double firstNormal[3] = {0, 0, 0};
    double secondPoint[3] = {0, 0, 0};
    double secondTangent[3] = {0, 0, 0};
    double secondNormal[3] = {0, 0, 0};
    double firstUV[2] = {0, 0};
    double secondUV[2] = {0, 0};
    KrxNurbsDiPar* firstUVSurface = nullptr;
    KrxNurbsDiPar* secondUVSurface = nullptr;
};

class HevKrTopFilletSegment : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFilletSegment, HevKrBaseUnknown)

public:
    HevKrTopFilletSegment(KrxGeoFillet* kernelFillet, int resultSegmentIndex, double minimumLength,
                          HevKrTopFilletOperator* filletOperator, HevKrConfig* config);
    // Shares every counted object; the exits start at zero; the neighbours are
    // shared only with withNeighbours (the link codes and data are copied
    // either way).
    HevKrTopFilletSegment(const HevKrTopFilletSegment& other, bool withNeighbours);
    ~HevKrTopFilletSegment() override;
    HevKrTopFilletSegment(const HevKrTopFilletSegment&) = delete;
    HevKrTopFilletSegment& operator=(const HevKrTopFilletSegment&) = delete;

    // Copy of everything but the four exits and the refinement level.
    void Assign(const HevKrTopFilletSegment& other);

    // ---- virtual operations, in slot order
    virtual HevKrRefPtr<HevKrTopFilletSegment> Clone(bool withNeighbours) const;
    virtual void GetLimits(double* start, double* end) const;
    virtual double GetContactHull(double* start, double* end) const;
    virtual bool IsDuplicateOf(const HevKrTopFilletSegment* other) const;
    virtual double GetCenterLength(int mode);
    virtual double GetContactLength(int mode);
    virtual double GetFirstContactLength(int mode);
    virtual double GetSecondContactLength(int mode);
    virtual void GetWidthRange(int samples, double* minWidth, double* maxWidth, double* minValue, double* maxValue);
    virtual bool IsTwisted() const { return false; }
    // 0 nothing to do, 1 limited or cut at one place, 2 limited at both ends
    // or the strip gone, 3 (4) contact tangents opposed at the start (end).
    // code: 0, 1 start, 2 end, 3 both. A usable piece cut off the far side
    // of an unusable interval goes to splitOff with the interval's side.
    virtual int CheckLimits(HevKrRefPtr<HevKrTopFilletSegment>* splitOff, int* side, int* code);
    virtual bool IsNearSpecialParameter(double /*t*/) const { return false; }
    // Links an existing segment after the end (before the start); code as the
    // link code of that side. Nothing happens for an empty segment or this.
    virtual void LinkAtEnd(HevKrTopFilletSegment* segment, int code, const int* data);
    virtual void LinkAtStart(HevKrTopFilletSegment* segment, int code, const int* data);
    // Samples of the centre curve for the operator's boundary sections; 0
    // here.
    virtual int BuildSectionData(bool /*first*/, bool /*last*/, std::vector<double>& /*points*/,
                                 std::vector<double>& /*parameters*/, double* /*startTangent*/,
                                 double* /*endTangent*/) {
        return 0;
    }
    virtual int CompareOverlap(const HevKrTopFilletSegment* /*other*/, KrxWire* /*spine*/) { return -1; }
    virtual void SetAuxiliaryFlag(bool flag) { m_auxiliaryFlag = flag; }
    virtual void SetAuxiliaryValue(int value) { m_auxiliaryValue = value; }
    virtual int GetAuxiliaryValue() const { return m_auxiliaryValue; }
    virtual void GetSplitInfo(int* count, bool* flag) const;
    virtual int ComputeExtrapolationLimits(double* /*start*/, double* /*end*/, bool /*check*/) { return 0; }
    // The parameter (and segment, not counted) reached at the relative
    // position plus an arc offset along one contact curve of the chain.
    virtual double LocateOnFirstContact(double relative, double offset, HevKrTopFilletSegment** segment);
    virtual double LocateOnSecondContact(double relative, double offset, HevKrTopFilletSegment** segment);
    virtual int ComputeIsoDirections();
    // The parameter to which the strip is pulled back at its low (atStart)
    // or high parameter end: away from where a face boundary leaves the
    // contact at an obtuse angle, and so far that the blend across the end
    // along the exits stays on the strip. The exits and contact intervals
    // belong to parameter ends, so the orientation does not change which
    // end is asked.
    virtual double ComputeTrimParameter(bool atStart);
    virtual int InsertRampValues(std::vector<double>& values, int startCount, int endCount) const;
    // The section at the relative chain position x (by arc length of each
    // contact curve). Mode 2: one section from the first contact's segment to
    // the second's; modes 0 and 1: a section on each of the two segments,
    // mode 1 blended point by point, mode 0 the first one's start points up
    // to its start continuity and the second one's rest. 2 when a position
    // has no segment, the half-sections differ in size, or the two contacts
    // need different result segments of one kernel fillet.
    // The profile solves sections with two curvature ends and no arc flag;
    // rebuild starts its solve cold.
    virtual int ComputeJoinSections(double x, KrxG2G3FilletProfile* profile, bool rebuild, int startContinuity,
                                    int endContinuity, int circleKind, int arcFlag, HevKrFilletSection& out,
                                    int mode);
    // The strip's sections from start to end (the start chain first when it
    // continues both contact curves): the segment's range, widened to the
    // contact hull at an extended end, sampled at max(30, 2k + 1) sections
    // (k the larger control point count of the supports along the fillet),
    // twice as many with special parameters inside. Returns the section
    // count of the whole strip; 0 and an empty strip when a section cannot
    // be built (no profile, no kernel fillet or supports).
    virtual int BuildSurface(KrxG2G3FilletProfile* profile, bool rebuild, int startContinuity, int endContinuity,
                             int circleKind, int arcFlag, bool extendStart, bool extendEnd,
                             HevKrFilletSectionStrip& strip);

    // The join section with a profile of its own.
    int ComputeJoinSections(double x, int startContinuity, int endContinuity, int circleKind, int arcFlag,
                            HevKrFilletSection& out, int mode);

    // ---- setters of the operator
    void SetRange(double start, double end, bool resetOrientation);
    void SetFirstContactRange(double start, double end);
    void SetSecondContactRange(double start, double end);
    void SetLimits(double start, double end);
    void SetFirstExits(const Krx3DVector& start, const Krx3DVector& end);
    void SetSecondExits(const Krx3DVector& start, const Krx3DVector& end);
    void GetFirstExits(Krx3DVector* start, Krx3DVector* end) const;
    void GetSecondExits(Krx3DVector* start, Krx3DVector* end) const;
    void SetSupports(KrxNurbsDiPar* firstSurface, HevKrTopFace* firstFace, KrxNurbsDiPar* secondSurface,
                     HevKrTopFace* secondFace, const Krx3DVector* referenceDirection);
    void SetLimitFlags(int flags) { m_limitFlags = flags; }
    int GetLimitFlags() const { return m_limitFlags; }
    void SetEmpty(bool empty) { m_isEmpty = empty; }
    void SetIdentity(int first, int second);
    void GetIdentity(int* first, int* second) const;
    void SetDisplayConflicts(int value) { m_displayConflicts = value; }
    void SetSpecialParameters(const std::vector<double>& parameters) { m_specialParameters = parameters; }
    const std::vector<double>& GetSpecialParameters() const { return m_specialParameters; }

    // ---- chains
    // Makes a copy covering the stretch where one contact curve goes on past
    // the range and links it at that side; false when that stretch is longer
    // than maximumLength. An existing neighbour at that side takes the call.
    bool AttachNeighbour(bool atStart, double maximumLength, const int* data);
    // The first segment of the start chain cut loose from its successor
    // (empty without a start neighbour); the tail likewise at the end.
    HevKrRefPtr<HevKrTopFilletSegment> DetachStartHead();
    HevKrRefPtr<HevKrTopFilletSegment> DetachEndTail();
    // LinkAtEnd (atEnd) or LinkAtStart: a neighbour already there passes a
    // plain link on; the segment's own chain on the facing side is put in
    // between.
    void Link(bool atEnd, HevKrTopFilletSegment* segment, int code, const int* data);
    HevKrTopFilletSegment* GetChainFirst();
    HevKrTopFilletSegment* GetChainLast();
    // Arc length of one contact curve over [a, b] cut to the limits.
    double ContactLengthOnFirst(double a, double b);
    double ContactLengthOnSecond(double a, double b);
    // Rebuilds the length operators over [start, end] (the own range when
    // null) and the eight length fields.
    void UpdateLengths(const double* range = nullptr);
    double GetChainFirstLength();
    double GetChainSecondLength();
    // x in [0, 1] over the whole chain by arc length, for each contact curve.
    void LocateOnChain(double x, double* firstParameter, HevKrTopFilletSegment** firstSegment,
                       double* secondParameter, HevKrTopFilletSegment** secondSegment);
    // 1 an extension before the start, 2 after the end, 3 both.
    int GetNeighbourSides();
    void GetConflictCounts(int* start, int* end);
    int GetProfileSolveCount();
    // Where this segment runs past the start of the next one: both are cut
    // inside the overlap when every end point projects strictly inside the
    // other's range within tolerance; false (nothing moved) otherwise.
    bool ResolveOverlapWithNext(HevKrTopFilletSegment* next, double tolerance);
    // At the start: the arc lengths of both contact curves from the smaller
    // contact start to rangeStart and the two contact points at rangeStart;
    // at the end from rangeEnd to the larger contact end.
    void GetEndExtensions(bool atStart, double* firstLength, double* secondLength, double* firstPoint,
                          double* secondPoint);
    // Where the traces of one side (the first when the first faces agree,
    // else the second) of this segment and the next meet: the meeting
    // closest to this end and the next's start. A segment whose end lies on
    // a limit is cut back to it, the next's start likewise.
    bool FindJoinWith(HevKrTopFilletSegment* next, bool* firstSide, double* thisParameter, double* nextParameter,
                      double* point);
    // The joint between this chain's end and the next's start; nothing is
    // written without a next segment. Angles are line angles in radians.
    void CompareWithNext(HevKrTopFilletSegment* next, double* centerDistance, double* firstPointDistance,
                         double* firstTangentAngle, double* firstNormalAngle, double* secondPointDistance,
                         double* secondTangentAngle, double* secondNormalAngle, double* firstVector,
                         double* secondVector, double* firstCurvatureDifference, double* secondCurvatureDifference);
    // The face's boundary edge nearest to the point, at its nearest
    // parameter: point and first and second derivative (each where given);
    // false, nothing written, without the face or an edge.
    bool EvaluateFirstFaceBoundary(const double* point, double* foot, double* d1, double* d2);
    bool EvaluateSecondFaceBoundary(const double* point, double* foot, double* d1, double* d2);
    // That edge's curvature vector there (to vector when given) and its part
    // along the face's normal; 0 without a face.
    double GetFirstBoundaryCurvature(const double* point, double* vector);
    double GetSecondBoundaryCurvature(const double* point, double* vector);
    // Centre, support points, contact tangents and support normals at the
    // start (end) of the plain chain; false without a kernel fillet or
    // supports.
    bool GetChainStartFrame(HevKrFilletFrame& frame);
    bool GetChainEndFrame(HevKrFilletFrame& frame);
    void GetLengths(double* firstOwn, double* firstTotal, double* secondOwn, double* secondTotal) const;

    double MoveEnd(double t, bool keepContacts);
    double MoveStart(double t, bool keepContacts);

    void GetRange(double* start, double* end) const;
    void GetFirstContactRange(double* start, double* end) const;
    void GetSecondContactRange(double* start, double* end) const;
    void GetLimitsPair(double* start, double* end) const;
    void GetContactIntersection(double* start, double* end) const;
    void GetMinValue(double* value, double* parameter, int* index) const;
    void GetMaxValue(double* value, double* parameter, int* index) const;
    void GetWidthExtremes(double* minWidth, double* maxWidth, int* maxIndex) const;

    int GetOrientation() const { return m_orientation; }
    bool IsEmpty() const { return m_isEmpty; }
    bool IsStartOnLimit() const { return m_startOnLimit; }
    bool IsEndOnLimit() const { return m_endOnLimit; }
    bool HasStartOverlap() const { return m_startOverlap; }
    bool HasEndOverlap() const { return m_endOverlap; }
    // The segment's centre stands still and the trace it was cut from left
    // that ball past the segment's piece: its contact ranges were cut back
    // to the ball's sphere there.
    bool TraceLeavesItsBall() const { return m_traceLeavesBall; }
    void SetTraceLeavesItsBall(bool leaves) { m_traceLeavesBall = leaves; }
    // The segment is the fan of sections of a ball standing at the crossing
    // of its centre path's loop: one contact stays at one point throughout.
    bool IsStandingFan() const { return m_standingFan; }
    void SetStandingFan(bool fan) { m_standingFan = fan; }
    void GetIsoDirectionsForced(int* first, int* second) const;
    void GetIsoDirections(int* first, int* second) const;

    // The kernel fillet with a reference added (null without one), its result
    // segment selected; the index goes to resultIndex when given.
    KrxGeoFillet* GetKernelFillet(int* resultIndex);
    // Faces and surfaces with a reference added each (null where unset).
    void GetFaces(HevKrTopFace** first, HevKrTopFace** second) const;
    void GetSurfaces(KrxNurbsDiPar** first, KrxNurbsDiPar** second) const;
    // New copies of the kernel fillet's hold curves (null where it has none).
    void GetHoldCurves(KrxNurbsPCurve** first, KrxNurbsPCurve** second) const;

    int ComputeOrientation();
    double GetMinSpineParameter();
    void GetSpineRange(double* start, double* end);
    void ResetOrientation() { m_orientation = 1; }
    // The chain runs the other way along the parameter from now on.
    void TurnOrientation() { m_orientation = m_orientation == -1 ? 1 : -1; }
    double GetChordAt(double t);
    int GetSurfaceOrder(int which);

    int GetResultSegmentIndex() const { return m_resultSegmentIndex; }
    double GetMinimumLength() const { return m_minimumLength; }
    HevKrTopFilletOperator* GetOperator() const { return m_filletOperator; }
    HevKrConfig* GetConfig() const { return m_config.Get(); }
    int GetRefinementLevel() const { return m_refinementLevel; }
    void SetRefinementLevel(int level) { m_refinementLevel = level; }
    // Kernel-fillet parameters where the strip takes a section beside its
    // even ones (where the contact turns too fast for them); those outside
    // the strip's range are left out.
    const std::vector<double>& GetExtraSections() const { return m_extraSections; }
    void SetExtraSections(std::vector<double> parameters) { m_extraSections = std::move(parameters); }
    int GetStartLinkCode() const { return m_startLinkCode; }
    int GetEndLinkCode() const { return m_endLinkCode; }
    HevKrTopFilletSegment* GetStartNeighbour() const { return m_startNeighbour.Get(); }
    HevKrTopFilletSegment* GetEndNeighbour() const { return m_endNeighbour.Get(); }
    const Krx3DVector& GetReferenceDirection() const { return m_referenceDirection; }

    // Distance from a point to the contact trace on support 1 (first) or 2
    // over the range; -1 when it cannot be measured.
    double DistanceToTrace(bool first, const double* point) const { return DistanceToOwnTrace(first, point); }
    // The point of the first (second) contact curve at t and its unit
    // tangent along the chain (against the parameter for orientation -1),
    // each where given; false, nothing written, without a kernel fillet.
    bool EvaluateContactAt(bool first, double t, double* point, double* tangent);

protected:
    // Selects the result segment on the kernel fillet; false without one. An
    // index out of range leaves the fillet's current segment in force.
    bool SelectResultSegment();
    // The points of both contact curves at t (false without a kernel fillet).
    bool EvaluateContacts(double t, double* first, double* second);
    // Distance from a point to one contact trace over the range (-1 without
    // a kernel fillet or when it cannot be measured).
    double DistanceToOwnTrace(bool first, const double* point) const;
    // Foot of a point on one contact trace over the range, as a relative
    // position in the range; false without a kernel fillet or when the solve
    // fails.
    bool ProjectOnOwnTrace(bool first, const double* point, double* relative, double* distance) const;

    HevKrRefPtr<KrxFilletLength> m_firstContactLength;
    HevKrRefPtr<KrxFilletLength> m_secondContactLength;
    double m_firstStartLength = 0.0;
    double m_firstEndLength = 0.0;
    double m_firstOwnLength = 0.0;
    double m_firstTotalLength = 0.0;
    double m_secondStartLength = 0.0;
    double m_secondEndLength = 0.0;
    double m_secondOwnLength = 0.0;
    double m_secondTotalLength = 0.0;
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrTopFilletOperator* m_filletOperator = nullptr;
    int m_resultSegmentIndex = 0;
    double m_limitStart = 0.0;
    double m_limitEnd = 1.0;
    double m_baseLimitStart = 0.0;
    double m_baseLimitEnd = 1.0;
    double m_rangeStart = 0.0;
    double m_rangeEnd = 1.0;
    double m_initialStart = 0.0;
    double m_initialEnd = 1.0;
    double m_firstContactStart = 0.0;
    double m_firstContactEnd = 1.0;
    double m_secondContactStart = 0.0;
    double m_secondContactEnd = 1.0;
    int m_firstIsoDirection = -1;
    int m_firstIsoDirectionForced = 0;
    int m_secondIsoDirection = -1;
    int m_secondIsoDirectionForced = 0;
    bool m_startOnLimit = false;
    bool m_endOnLimit = false;
    bool m_startOverlap = false;
    bool m_endOverlap = false;
    bool m_traceLeavesBall = false;
    bool m_standingFan = false;
    std::vector<double> m_specialParameters;
    HevKrRefPtr<KrxGeoFillet> m_kernelFillet;
    int m_orientation = 1;
    Krx3DVector m_referenceDirection;
    HevKrRefPtr<KrxNurbsDiPar> m_firstSurface;
    HevKrRefPtr<KrxNurbsDiPar> m_secondSurface;
    HevKrRefPtr<HevKrTopFace> m_firstFace;
    HevKrRefPtr<HevKrTopFace> m_secondFace;
    Krx3DVector m_firstStartExit;
    Krx3DVector m_secondStartExit;
    Krx3DVector m_firstEndExit;
    Krx3DVector m_secondEndExit;
    int m_identity[2] = {-1, -1};
    double m_minimumLength = 0.1;
    double m_parameterMargin = 0.1;
    int m_limitFlags = 0;
    bool m_isEmpty = false;
    int m_refinementLevel = 0;
    std::vector<double> m_extraSections;
    int m_startConflictCount = 0;
    int m_endConflictCount = 0;
    int m_profileSolveCount = 0;
    int m_displayConflicts = 0;
    bool m_auxiliaryFlag = false;
    int m_auxiliaryValue = -1;
    double m_sectionSpacing = 10.0;
    bool m_sectionSpacingOn = false;
    int m_minValueIndex = -1;
    int m_maxValueIndex = -1;
    int m_maxWidthIndex = -1;
    double m_minValueParameter = 0.0;
    double m_maxValueParameter = 0.0;
    double m_minValue = -1.0;
    double m_maxValue = -1.0;
    double m_minWidth = -1.0;
    double m_maxWidth = -1.0;
    HevKrRefPtr<HevKrTopFilletSegment> m_startNeighbour;
    int m_startLinkCode = 0;
    int m_startLinkData[4] = {0, 0, 0, 0};
    HevKrRefPtr<HevKrTopFilletSegment> m_endNeighbour;
    int m_endLinkCode = 0;
    int m_endLinkData[4] = {0, 0, 0, 0};

    // The kernel fillet's lists for the result segment (end marks, listed
    // parameters, interval sides, intervals as pairs lo <= hi); true when it
    // reports no unusable intervals.
    bool ReadResultLists(std::vector<int>& marks, std::vector<double>& parameters, std::vector<int>& sides,
                         std::vector<double>& intervals);
    // The parameters the kernel marked on the result segment.
    std::vector<double> GetMarkedParameters();
    // 3 or 4 when the contact tangents point against each other at the
    // range's start or end, else 0.
    int TwistTest();
    // The limit check; the revision cuts at listed parameters and keeps
    // pieces down to 0.001.
    int CheckLimitsWith(bool revision, HevKrRefPtr<HevKrTopFilletSegment>* splitOff, int* side, int* code);
    bool GetChainFrame(bool atEnd, HevKrFilletFrame& frame, double* parameter);
    bool EvaluateFaceBoundary(bool first, const double* point, double* foot, double* d1, double* d2);
    double BoundaryCurvature(bool first, const double* point, double* vector);
    // The join section; the revision passes its reference direction and
    // section spacing, the base none.
    int JoinSections(double x, KrxG2G3FilletProfile* profile, bool rebuild, int startContinuity, int endContinuity,
                     int circleKind, int arcFlag, HevKrFilletSection& out, int mode, bool ownSettings);
    // Appends this segment's sections (after its start chain's) to strip;
    // false when a section cannot be built (no profile, missing supports).
    bool AppendStripSections(KrxG2G3FilletProfile* profile, bool rebuild, int startContinuity, int endContinuity,
                             int circleKind, int arcFlag, bool extendStart, bool extendEnd,
                             HevKrFilletSectionStrip& strip);

private:
    // The revision reads the fields of the segments it compares itself with.
    friend class HevKrTopFilletSegment310;
    void CopyValues(const HevKrTopFilletSegment& other);
};

// The revision the operator creates: limits at the kernel fillet's listed
// and marked parameters, twist tests on the contact directions, duplicates
// and overlaps decided on the traces, positions walked from the relative
// position, iso directions from how the traces run, and join sections with
// the segment's reference direction and section spacing.
class HevKrTopFilletSegment310 : public HevKrTopFilletSegment {
    HEVKR_DECLARE_CLASS(HevKrTopFilletSegment310, HevKrTopFilletSegment)

public:
    using HevKrTopFilletSegment::HevKrTopFilletSegment;
    HevKrTopFilletSegment310& operator=(const HevKrTopFilletSegment310& other);

    HevKrRefPtr<HevKrTopFilletSegment> Clone(bool withNeighbours) const override;
    // The cross inflections of the segment's fitted surface on the side of
    // support 1 (G) and of support 2 (H), and its sections whose smallest
    // radius falls below the fillet's, as the run counted them after the
    // fitting (0 before).
    void GetInflectionCounts(int* g, int* h) const {
        TakeSectionFlaws();
        if (g != nullptr) *g = m_inflectionsG;
        if (h != nullptr) *h = m_inflectionsH;
    }
    void GetRadiusViolationCount(int* count) const {
        TakeSectionFlaws();
        if (count != nullptr) *count = m_radiusViolations;
    }
    void SetSectionFlaws(int g, int h, int violations) {
        m_flawCounter.reset();
        m_inflectionsG = g;
        m_inflectionsH = h;
        m_radiusViolations = violations;
    }
    // The counts are those of surface `index` of the counter, taken from it
    // when first read.
    void SetSectionFlaws(std::shared_ptr<const HevKrSectionFlawCounter> counter, std::size_t index) {
        m_flawCounter = std::move(counter);
        m_flawIndex = index;
    }
    // The allowed range as the operator first set it.
    void GetLimits(double* start, double* end) const override;
    // The range as last set (after a surface build: its first and last
    // strip parameter).
    double GetContactHull(double* start, double* end) const override;
    // Same strip: the end points (and, for a long other, the middle) lie
    // within 0.01 of the other's traces; or, on one shared first hold
    // curve, the ranges cover each other there.
    bool IsDuplicateOf(const HevKrTopFilletSegment* other) const override;
    // Mode bit 0 starts at the contact hull, mode 2 and up ends there.
    double GetCenterLength(int mode) override;
    // The kernel fillet reports problem intervals, or the contact tangents
    // point against each other at an end of the range.
    bool IsTwisted() const override;
    int CheckLimits(HevKrRefPtr<HevKrTopFilletSegment>* splitOff, int* side, int* code) override;
    // A marked parameter lies closer than the margin.
    bool IsNearSpecialParameter(double t) const override;
    // Centre points with their parameters over the range (extended at a
    // first or last end), the chain's plain neighbours included; the
    // tangents of the centre curve at the list's ends.
    int BuildSectionData(bool first, bool last, std::vector<double>& points, std::vector<double>& parameters,
                         double* startTangent, double* endTangent) override;
    // 1 when this segment lies farther from the spine than the other, 0
    // when nearer, -1 undecided.
    int CompareOverlap(const HevKrTopFilletSegment* other, KrxWire* spine) override;
    double LocateOnFirstContact(double relative, double offset, HevKrTopFilletSegment** segment) override;
    double LocateOnSecondContact(double relative, double offset, HevKrTopFilletSegment** segment) override;
    int ComputeIsoDirections() override;
    // 2 also when a chain segment is not of this revision.
    int ComputeJoinSections(double x, KrxG2G3FilletProfile* profile, bool rebuild, int startContinuity,
                            int endContinuity, int circleKind, int arcFlag, HevKrFilletSection& out,
                            int mode) override;
    using HevKrTopFilletSegment::ComputeJoinSections;

    // Degenerate zones and the strip surface build
    // How alike the two 3-D contact curves run at t: 1 alike, toward 0 where
    // one slows down, negative where one runs backwards. side: 0 undecided
    // (the slower curve is chosen), 1 or 2 kept once chosen.
    double GetContactSpeedRatio(double t, int* side);
    // Finds a degenerate zone among the kernel fillet's marked parameters and
    // shortens the extensions in front of it (with a warning) or cuts it out:
    // 0 nothing, 1 split (the piece after the zone handed out), 2/-2 start
    // moved, 3/-3 end moved (negative with atStart/atEnd).
    using HevKrTopFilletSegment::ComputeExtrapolationLimits;
    int ComputeExtrapolationLimits(bool atStart, bool atEnd, bool checkExtension,
                                   HevKrRefPtr<HevKrTopFilletSegment>* splitOff);
    // Marked parameters inside the strip of a built surface (offsets: the
    // chain position of this segment on that surface) and the smallest
    // contact speed ratio there with the slower contact point.
    using HevKrTopFilletSegment::GetSplitInfo;
    void GetSplitInfo(KrxNurbsDiPar* surface, int* count, double* smallestRatio, double* point, bool* netFlag,
                      int checkLevel, const double* startOffset, const double* endOffset);
    // The sections of one strip (or of the chain of segments linked with code
    // 0 through this one) with everything the surface fit needs.
    int BuildSurface(HevKrBaseUnknown* profileSolver, bool rebuild, int startMode, int endMode, int firstContinuity,
                     int secondContinuity, int circleKind, int arcFlag, HevKrFilletStrip& out);
    // Moves t back to where the trace of one side crosses a knot value of its
    // support (u for iso direction 1, v for 0), searching back to `from`,
    // where the trace had not reached it; false when not reached within 0.001.
    bool FindKnotCrossing(double* t, double from, bool firstSide, int isoDirection, double knot);
    // Where a start (end) limit reaching beyond the extension is trimmed: a
    // stand-in for the segment's own ComputeTrimParameter, which answers
    // while no hook is installed (null uninstalls it).
    using TrimParameterHook = double (*)(HevKrTopFilletSegment310* segment, bool atStart);
    static void SetTrimParameterHook(TrimParameterHook hook);

    // Chain clean-up services: what the operator's clean-up of the ordered
    // chain asks of a segment (ends, junctions, twists, covering, joins).
    // Faces and surfaces of the two sides (empty where unset).
    virtual void GetSupportFaces(HevKrRefPtr<HevKrTopFace>& first, HevKrRefPtr<HevKrTopFace>& second) const;
    virtual void GetSupportSurfaces(HevKrRefPtr<KrxNurbsDiPar>& first, HevKrRefPtr<KrxNurbsDiPar>& second) const;
    // The direction straight across the first (or second) contact curve of
    // the kernel fillet within its support's tangent plane at t; zero when
    // the segment has no kernel fillet or support.
    Krx3DVector AcrossContact(bool first, double t);
    void SetFaceIndices(int first, int second) { SetIdentity(first, second); }
    void GetFaceIndices(int* first, int* second) const { GetIdentity(first, second); }
    // The point (and unit tangent, in chain direction) of one contact curve
    // at the segment's start or end in chain direction, or with atRange at
    // the start or end of that contact curve's range; false without a
    // kernel fillet.
    virtual bool GetContactPoint(bool firstSide, bool atEnd, bool atRange, Krx3DPoint& point, Krx3DVector* tangent);
    // The centre point at the segment's start or end in chain direction.
    virtual bool GetCentrePoint(bool atEnd, Krx3DPoint& point);
    // True when both ends of both contact curves lie on the other's traces
    // (within kCoverDistance): this segment lies on the other.
    virtual bool IsCoveredBy(HevKrTopFilletSegment310* other);
    static constexpr double kCoverDistance = 0.01;
    // 0 no twist, 1 twisted (piece: a split-off second piece, if any), 2 to
    // be removed; side the support of the twist; kind 1 start, 2 end, 3
    // both. Marks the segment twisted at its start or end.
    virtual int FindInnerTwist(HevKrRefPtr<HevKrTopFilletSegment310>& piece, int& side, int& kind);
    // Cuts what would twist at the free ends: negative examine again (-3 at
    // a gap junction), 0 done, 1 or 3 the junction after, 2 the junction
    // before is affected; may split off a piece. Nothing is cut off; an end
    // before a gap that is the corner of a support hands the junction after
    // on once (1), with the side of the support where the corner leaves its
    // gap: one contact ends on a sharp edge between two faces of its
    // support and the other inside its face (the gap opens on the other's
    // side), or on an edge of its face that is no sharp edge (the strips
    // meet on the sharp edge's side).
    virtual int CutOffPotentialTwist(bool gapBefore, bool gapAfter, bool boundary,
                                     HevKrRefPtr<HevKrTopFilletSegment310>& piece, int& side);
    // The junction from this segment's end to the next one's start: centre
    // distance, per side the contact distance, tangent angle and support
    // normal angle; false when either cannot be evaluated.
    virtual bool ComputeJunction(HevKrTopFilletSegment310* next, double& centreDistance, double& distance1,
                                 double& tangentAngle1, double& normalAngle1, double& distance2, double& tangentAngle2,
                                 double& normalAngle2, Krx3DVector* vector1, Krx3DVector* vector2,
                                 double& curvature1, double& curvature2);
    // Where the contact curves of the two segments meet (within 0.001):
    // side 1 when on those of support 2, else 0; the parameters on both.
    virtual bool Intersect(HevKrTopFilletSegment310* other, int& side, double& thisParameter,
                           double& otherParameter, Krx3DPoint& point);
    // The segment ends (begins) at x in chain direction; see the chain
    // clean-up for the extend-only flag.
    virtual void LimitEnd(double x, bool extendOnly);
    virtual void LimitStart(double y, bool extendOnly);
    // The longer of the two contact curve lengths, linked pieces included;
    // end flags 1 (start) and 2 (end) take the chain ends on to the contact
    // ranges.
    virtual double GetLength(int endFlags);
    // The length between start and end parameter, joined pieces included.
    virtual double GetSampledLength(int mode);
    // Appends the following (prepends the preceding) segment of the chain:
    // side 0 the whole segment, 1 or 2 one contact side only.
    virtual void Join(HevKrTopFilletSegment310* next, int side, int ripMode1, int ripMode2);
    virtual void JoinBefore(HevKrTopFilletSegment310* previous, int side, int ripMode1, int ripMode2);
    // Where one contact curve runs on past the other at the chain's start
    // (end, in chain direction): the stretch of the longer contact curve
    // beyond the end of the shorter one, measured by arc length, becomes a
    // boundary piece linked there when it is no longer than maximumLength;
    // the four settings go with its link. An existing piece at that end
    // takes the call. False, and nothing changed, when both contact curves
    // end at the same place (to 0.001), when the stretch is longer, or when
    // the strip does not end where the shorter contact ends.
    bool AddGeometricBoundary(bool atStart, double maximumLength, int kind1, int kind2, int beyond1, int beyond2);
    // Bit 0: a boundary piece lies at the start (chain direction), bit 1 at
    // the end.
    int GetBoundaryPieceFlags() const;
    // The four settings the boundary piece at that end was added with; false
    // (nothing written) without one.
    bool GetBoundarySettings(bool atStart, int* settings) const;
    bool IsTwistedAtStart() const { return m_twistedAtStart; }
    bool IsTwistedAtEnd() const { return m_twistedAtEnd; }
    void SetTwistMarks(bool atStart, bool atEnd) {
        m_twistedAtStart = atStart;
        m_twistedAtEnd = atEnd;
    }

protected:
    bool m_twistedAtStart = false;
    bool m_twistedAtEnd = false;
    // The corner at the end has been handed on to the chain.
    bool m_cornerHandedOn = false;

private:
    double LocateOnContact(bool first, double relative, double offset, HevKrTopFilletSegment** segment);
    void TakeSectionFlaws() const {
        if (!m_flawCounter) return;
        m_flawCounter->Count(m_flawIndex, m_inflectionsG, m_inflectionsH, m_radiusViolations);
        m_flawCounter.reset();
    }

    mutable int m_inflectionsG = 0;
    mutable int m_inflectionsH = 0;
    mutable int m_radiusViolations = 0;
    mutable std::shared_ptr<const HevKrSectionFlawCounter> m_flawCounter;
    std::size_t m_flawIndex = 0;
    // The parameter sides that got a boundary piece: 1 before the start
    // parameter, 2 after the end parameter.
    int m_boundaryPieceSides = 0;
};

// Makes a segment of the revision the operator uses (empty holder when the
// allocation fails).
HevKrRefPtr<HevKrTopFilletSegment> CreateTopFilletSegment(KrxGeoFillet* kernelFillet, int resultSegmentIndex,
                                                          double minimumLength,
                                                          HevKrTopFilletOperator* filletOperator,
                                                          HevKrConfig* config);

// Sets holder to other when it is a fillet segment, else to empty.
void AssignSegment(HevKrRefPtr<HevKrTopFilletSegment>& holder, HevKrBaseUnknown* other);
