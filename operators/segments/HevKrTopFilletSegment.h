// One strip of a fillet between two support faces: the part of one result
// segment of a kernel fillet that lies inside both faces, with the ranges,
// faces, exit directions and neighbour links the fillet operator needs to
// limit it, chain it and build its surface.
//
// Every evaluation selects the segment's result segment on the kernel fillet
// first, then evaluates at parameters of that result segment.
#pragma once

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
struct HevKrFilletStrip;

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
    virtual bool IsNearSpecialParameter(double /*t*/) const { return false; }
    // Links an existing segment after the end (before the start); code as the
    // link code of that side. Nothing happens for an empty segment or this.
    virtual void LinkAtEnd(HevKrTopFilletSegment* segment, int code, const int* data);
    virtual void LinkAtStart(HevKrTopFilletSegment* segment, int code, const int* data);
    virtual int BuildSectionData() { return 0; }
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
    virtual int InsertRampValues(std::vector<double>& values, int startCount, int endCount) const;
    // The section at the relative chain position x (by arc length of each
    // contact curve). Mode 2: one section from the first contact's segment to
    // the second's; modes 0 and 1: a section on each of the two segments,
    // mode 1 blended point by point, mode 0 the first one's start points up
    // to its start continuity and the second one's rest. 2 when a position
    // has no segment, the half-sections differ in size, or the two contacts
    // need different result segments of one kernel fillet.
    virtual int ComputeJoinSections(double x, int startContinuity, int endContinuity, int circleKind, int arcFlag,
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
    double GetChordAt(double t);
    int GetSurfaceOrder(int which);

    int GetResultSegmentIndex() const { return m_resultSegmentIndex; }
    double GetMinimumLength() const { return m_minimumLength; }
    HevKrTopFilletOperator* GetOperator() const { return m_filletOperator; }
    HevKrConfig* GetConfig() const { return m_config.Get(); }
    int GetRefinementLevel() const { return m_refinementLevel; }
    void SetRefinementLevel(int level) { m_refinementLevel = level; }
    int GetStartLinkCode() const { return m_startLinkCode; }
    int GetEndLinkCode() const { return m_endLinkCode; }
    HevKrTopFilletSegment* GetStartNeighbour() const { return m_startNeighbour.Get(); }
    HevKrTopFilletSegment* GetEndNeighbour() const { return m_endNeighbour.Get(); }
    const Krx3DVector& GetReferenceDirection() const { return m_referenceDirection; }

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

private:
    void CopyValues(const HevKrTopFilletSegment& other);
};

// The revision the operator creates. Its own operations come with the run;
// until then it answers as the segment above.
class HevKrTopFilletSegment310 : public HevKrTopFilletSegment {
    HEVKR_DECLARE_CLASS(HevKrTopFilletSegment310, HevKrTopFilletSegment)

public:
    using HevKrTopFilletSegment::HevKrTopFilletSegment;
    HevKrRefPtr<HevKrTopFilletSegment> Clone(bool withNeighbours) const override;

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
    // support (iso direction 1 only); false when not reached within 0.001.
    bool FindKnotCrossing(double* t, bool firstSide, int isoDirection, bool descending, double knot);
};

// Makes a segment of the revision the operator uses (empty holder when the
// allocation fails).
HevKrRefPtr<HevKrTopFilletSegment> CreateTopFilletSegment(KrxGeoFillet* kernelFillet, int resultSegmentIndex,
                                                          double minimumLength,
                                                          HevKrTopFilletOperator* filletOperator,
                                                          HevKrConfig* config);

// Sets holder to other when it is a fillet segment, else to empty.
void AssignSegment(HevKrRefPtr<HevKrTopFilletSegment>& holder, HevKrBaseUnknown* other);
