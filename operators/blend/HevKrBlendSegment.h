// A blend segment: one stretch of the blend between two segment boundaries
// along the coupled rails of the two supports. It holds the blend points of
// that stretch in rail order, the two support surfaces with the sign in
// which their normals are used, the rail curves, the tension laws of both
// sides, the section conditions at its first and last blend point, a few
// summaries over its blend points and the links to its neighbours at
// junctions with a normal kink.
//
// The approximator makes one segment per patch of the base blend, lets the
// discretisation fill it with blend points, reverses, merges and joins the
// segments into one chain and asks them for section nets, parameters along
// the rails and end data. Only the revision HevKrBlendSegment320 is ever
// built; the base class keeps its own versions of the virtual operations.
//
// Segments are shared by reference and never copied. The fields are open to
// the approximator's passes, which read and set them directly.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/KrxToolData.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "topology/HevKrTopObject.h"

class KrxG2G3FilletProfile;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

// The section conditions at one end of a segment. "1" is the start of the
// section (the side-1 contact), "2" its end (the side-2 contact).
class HevKrBlendSegmentBoundary {
public:
    // No condition: tangent and point modes 0, directions (1, 0, 0), points
    // at the origin, tangent lengths -1 (not set), not planar, world XY plane.
    HevKrBlendSegmentBoundary();
    virtual ~HevKrBlendSegmentBoundary();

    int GetTangentMode1() const { return m_TangentMode1; }
    int GetTangentMode2() const { return m_TangentMode2; }
    const Krx3DDirection& GetTangent1() const { return m_Tangent1; }
    const Krx3DDirection& GetTangent2() const { return m_Tangent2; }
    int GetPointMode1() const { return m_PointMode1; }
    int GetPointMode2() const { return m_PointMode2; }
    const Krx3DPoint& GetPoint1() const { return m_Point1; }
    const Krx3DPoint& GetPoint2() const { return m_Point2; }
    double GetTangentLength1() const { return m_TangentLength1; }
    double GetTangentLength2() const { return m_TangentLength2; }
    bool IsPlanar() const { return m_IsPlanar; }
    const KrxMatPlane& GetPlane() const { return m_Plane; }

    // 0 no tangent condition; 1 the direction across the contact that the
    // support gives; 2 direction (and length) as stored here.
    int m_TangentMode1 = 0;
    // 0 no point condition; 1 or 2 a point condition with m_Point1.
    int m_PointMode1 = 0;
    Krx3DDirection m_Tangent1;
    Krx3DPoint m_Point1;
    // Derivative length at the section start; -1 not set.
    double m_TangentLength1 = -1.0;
    int m_TangentMode2 = 0;
    int m_PointMode2 = 0;
    Krx3DDirection m_Tangent2;
    Krx3DPoint m_Point2;
    double m_TangentLength2 = -1.0;
    // The sections at this end lie in m_Plane.
    bool m_IsPlanar = false;
    KrxMatPlane m_Plane;
};

class HevKrBlendSegment : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrBlendSegment, HevKrBaseUnknown)

public:
    using PointList = std::vector<HevKrRefPtr<HevKrBlendPoint>>;

    // Every field at its default; configVersion is the first number of the
    // approximator's configuration pair.
    explicit HevKrBlendSegment(int configVersion);
    ~HevKrBlendSegment() override;

    HevKrBlendSegment(const HevKrBlendSegment&) = delete;
    HevKrBlendSegment& operator=(const HevKrBlendSegment&) = delete;

    // ---- virtual operations, in slot order after the base's ----

    // True when the reference element and both supports each equal the
    // other segment's: the same object, or both set and IsSame holds.
    virtual bool HasSameSupports(const HevKrBlendSegment* other) const;
    // The section net of all blend points: formsCount control points per
    // row, one row per blend point, x y z each; normals (optional) six
    // doubles per row.
    virtual void ComputeSections(int tangentLengthMode, int sideMode1, int sideMode2, double tension1,
                                 double tension2, int continuity1, int continuity2, int& formsCount,
                                 int& sectionCount, std::vector<double>& coordinates, std::vector<double>* normals,
                                 double edgeTolerance, const HevKrRefPtr<HevKrTopObject>& supportShape1,
                                 const HevKrRefPtr<HevKrTopObject>& supportShape2, bool harmoniseTangents,
                                 bool harmoniseCurvatures);
    // The parameters of the blend points along the rails (type 1 by the
    // side-1 length, 2 by the side-2 length, 3 by their mean, other values
    // the points' own parameters) and where the supports' knot lines cross
    // the segment, with the support's continuity there. False, every output
    // empty and the count 0, for a segment without blend points: it has no
    // parameters and cannot be fitted.
    virtual bool ComputeParameters(int type, int& count, std::vector<double>& parameters,
                                   std::vector<double>& knotParameters1, std::vector<int>& knotContinuities1,
                                   std::vector<double>& knotParameters2, std::vector<int>& knotContinuities2,
                                   double& length);
    // Per side +1 when the segment's orientation agrees with the iso
    // orientation of its middle point, -1 when not; values already non-zero
    // are kept.
    virtual void GetOrientationAgreement(int& agreement1, int& agreement2);
    // Classifies how the contacts lie on each support (iso direction, on an
    // iso line, domain end). 0 after classifying, 1 when there was nothing
    // to classify (fewer than two points or no support).
    virtual int ClassifyContactCurves();

    // ---- setters ----
    void AddPoint(const HevKrRefPtr<HevKrBlendPoint>& point);
    void SetInputs(const HevKrRefPtr<HevKrBaseUnknown>& reference, const HevKrRefPtr<KrxNurbsDiPar>& support1,
                   const HevKrRefPtr<KrxNurbsDiPar>& support2, int orientation1, int orientation2);
    void SetBoundaryCurves(const HevKrRefPtr<KrxNurbsMonoForm>& curve1, const HevKrRefPtr<KrxNurbsMonoForm>& curve2);
    void SetKnotVector(const HevKrRefPtr<KrxKnotVector>& knots);
    // +1 when it was -1, otherwise -1.
    void FlipOrientation1();
    void FlipOrientation2();

    // ---- point access ----
    int GetNumberOfPoints() const { return static_cast<int>(m_Points.size()); }
    // Null for an index out of range.
    HevKrBlendPoint* GetPoint(int index) const;
    const PointList& GetPoints() const { return m_Points; }
    // Removes (and releases) the point at the index; the later points move
    // up. Nothing for an index out of range.
    void RemovePoint(int index);

    // ---- queries (first and last: the first and last blend point; end
    // queries write nothing when there are no points) ----
    void GetSupports(HevKrRefPtr<KrxNurbsDiPar>& support1, HevKrRefPtr<KrxNurbsDiPar>& support2,
                     int* orientation1 = nullptr, int* orientation2 = nullptr) const;
    // Last minus first blend-point parameter; 0 with fewer than two points.
    double GetParameterSpan() const;
    void GetMinContactAngles(double& angle1, double& angle2) const;
    void GetInternalBoundaries(std::vector<int>& indices) const;
    // Oriented normals of side 1 and 2 at the first point, then at the last.
    void GetEndNormals(Krx3DVector& firstNormal1, Krx3DVector& firstNormal2, Krx3DVector& lastNormal1,
                       Krx3DVector& lastNormal2) const;
    // Contact tangents of side 1 and 2 at the first point, then at the last.
    void GetEndTangents(Krx3DVector& firstTangent1, Krx3DVector& firstTangent2, Krx3DVector& lastTangent1,
                        Krx3DVector& lastTangent2) const;
    // Rail curvatures of side 1 and 2 at the first point, then at the last.
    void GetEndCurvatures(double& first1, double& first2, double& last1, double& last2) const;
    // Cross derivatives of the supports at the first and at the last point.
    void GetEndCrossDerivatives(Krx3DVector& first1, Krx3DVector& first2, Krx3DVector& last1, Krx3DVector& last2);
    // Per side at the first and at the last point: the support's normal
    // curvature along the contact tangent (with that side's flag), else the
    // point's normal curvature; negated for orientation -1; 0 without
    // support.
    void GetEndNormalCurvatures(bool useSupport1, bool useSupport2, double& first1, double& first2, double& last1,
                                double& last2) const;
    // Per side the control-point check of the rail curve; true without one.
    void CheckBoundaryCurves(bool& valid1, bool& valid2) const;
    // 1 when every blend point's chord crosses properly (also with none), 0
    // at the first that does not.
    int AllChordsCrossProperly() const;
    // Per side 2 when five sampled points agree with each other and with the
    // segment's iso direction, 1 with each other only, 0 not.
    void CheckIsoConsistency(int& grade1, int& grade2);
    // The order a blend surface needs along the segment's boundary: side 1,
    // side 2, or the larger of both for any other side. The flag (when
    // given) is true when the boundaries that decide the order of the asked
    // side(s) are single-span: the support's knot vector along the contact
    // iso line, or the rail curve where there is no support; a side with
    // neither counts as single-span.
    int GetBoundaryOrder(int side, bool* singleSpan = nullptr);
    // Lowers the minimum contact angles to those of the points; returns the
    // largest configuration code (0 without points) and the spread of the
    // chord crossing parameters.
    int UpdateContactAngles(double* spread = nullptr);
    void UpdateApproachStates();

    // The tension of a side (1 or 2) at a parameter from its law: only a set
    // linear law with two values gives one; otherwise fallback.
    double GetTensionAt(int side, double parameter, double fallback) const;

    // ---- section polygons and curves ----
    // Solved section curves, one per blend point; points whose solve fails,
    // or whose curve has another control-point count than the first, are
    // removed from the segment.
    void ComputeSectionCurves(int clcMode, KrxG2G3FilletProfile* profile1, bool& restart1,
                              KrxG2G3FilletProfile* profile2, bool& restart2, int continuity1,
                              int continuity2, HevKrRefPtr<KrxKnotVector>& sectionKnots, int& sectionCount,
                              std::vector<double>& coordinates, bool& firstPointFailed, bool& lastPointFailed,
                              std::vector<double>* normals, int overcrowningType, double overcrowningLength,
                              bool display);
    // Three-point polygons turned at the junctions with a normal kink.
    void ComputeTurnedSectionPolygons(int& status, int& polygonCount, std::vector<double>& coordinates);
    // The largest end curvatures of the section polygons of both sides, the
    // polygons and the normals where they occur.
    void ComputeSectionsWithEndCurvature(int tangentLengthMode, int blendMode1, int blendMode2, int continuity1,
                                         int continuity2, double& maxCurvature1, std::vector<double>& polygon1,
                                         Krx3DVector& normal1, double& maxCurvature2, std::vector<double>& polygon2,
                                         Krx3DVector& normal2, bool angleWeighting);
    // The section nearest the relative position x for the tension tools:
    // two tool records appended and the two handle lengths.
    void GetSectionAtRelativeParameter(double x, int tangentLengthMode, int blendMode1, int blendMode2,
                                       std::vector<KrxToolData>& toolData, double& length1, double& length2);

    // ---- merging, reversal and laws ----
    // Reverses the rail direction: points, parameters (mirrored in the
    // range), internal boundaries and the knot vector.
    void Reverse();
    // 0 when the follower was merged into this segment (the caller drops
    // it), 1 otherwise. The follower's orientations are made to agree with
    // this segment's in either case.
    int MergeWith(const HevKrRefPtr<HevKrBlendSegment>& follower, double curvatureTolerance, bool merge);
    void SetTensionLaws(double start1, double end1, double start2, double end2);
    void SetCurvatureFactorRamp(double start1, double end1, double start2, double end2);

    // ---- data, in declaration order ----
    int m_SectionOption = 0;
    bool m_WithinTolerance1 = true;
    bool m_WithinTolerance2 = true;
    int m_BlendMode1 = 0;
    int m_BlendMode2 = 0;
    int m_G2Alignment = 0;
    int m_ConfigVersion;
    HevKrRefPtr<HevKrBaseUnknown> m_Reference;
    // 0 contacts along constant u, 1 along constant v, -1 not classified.
    int m_IsoDirection1 = -1;
    bool m_OnIsoLine1 = false;
    // The iso line is the start (0) or end (1) of the domain; -1 neither.
    int m_DomainEnd1 = -1;
    HevKrRefPtr<KrxNurbsDiPar> m_Support1;
    int m_Orientation1 = 1;
    HevKrRefPtr<KrxNurbsBlendLaw> m_TensionLaw1;
    std::vector<double> m_TensionValues1;
    HevKrBlendSegmentBoundary m_StartBoundary;
    HevKrRefPtr<KrxNurbsMonoForm> m_BoundaryCurve1;
    int m_IsoDirection2 = -1;
    bool m_OnIsoLine2 = true;
    int m_DomainEnd2 = -1;
    HevKrRefPtr<KrxNurbsDiPar> m_Support2;
    int m_Orientation2 = 1;
    HevKrRefPtr<KrxNurbsBlendLaw> m_TensionLaw2;
    std::vector<double> m_TensionValues2;
    HevKrBlendSegmentBoundary m_EndBoundary;
    HevKrRefPtr<KrxNurbsMonoForm> m_BoundaryCurve2;
    bool m_CheckEndHandles = true;
    double m_MinContactAngle1 = 90.0;
    double m_MinContactAngle2 = 90.0;
    int m_ApproachState1 = -1;
    int m_ApproachState2 = -1;
    // Centre choice of the section legs: 0 standard, 1 toward the
    // tangent-plane centre.
    int m_SectionStatus = 0;
    int m_SectionState1 = 1;
    int m_SectionState2 = 1;
    HevKrRefPtr<KrxKnotVector> m_KnotVector;
    PointList m_Points;
    std::vector<int> m_InternalBoundaries;
    HevKrRefPtr<HevKrBlendPoint> m_PreviousPoint;
    int m_PreviousOrientation1 = 0;
    int m_PreviousOrientation2 = 0;
    HevKrRefPtr<HevKrBlendPoint> m_NextPoint;
    int m_NextOrientation1 = 0;
    int m_NextOrientation2 = 0;
    int m_SectionVariant = 1;

protected:
    // The classification shared by both versions; the revision turns the
    // direction of a side in blend mode 3 whose contacts are off iso lines.
    int ClassifyContacts(bool turnForBlendMode3);
};

class HevKrBlendSegment320 : public HevKrBlendSegment {
    HEVKR_DECLARE_CLASS(HevKrBlendSegment320, HevKrBlendSegment)

public:
    explicit HevKrBlendSegment320(int configVersion);
    ~HevKrBlendSegment320() override;

    void ComputeSections(int tangentLengthMode, int sideMode1, int sideMode2, double tension1, double tension2,
                         int continuity1, int continuity2, int& formsCount, int& sectionCount,
                         std::vector<double>& coordinates, std::vector<double>* normals, double edgeTolerance,
                         const HevKrRefPtr<HevKrTopObject>& supportShape1,
                         const HevKrRefPtr<HevKrTopObject>& supportShape2, bool harmoniseTangents,
                         bool harmoniseCurvatures) override;
    bool ComputeParameters(int type, int& count, std::vector<double>& parameters,
                           std::vector<double>& knotParameters1, std::vector<int>& knotContinuities1,
                           std::vector<double>& knotParameters2, std::vector<int>& knotContinuities2,
                           double& length) override;
    int ClassifyContactCurves() override;

    // ---- end conditions of the section net (steps of ComputeSections) ----
    // The tangent conditions of the start and then the end boundary on the
    // end rows, fading into the inner rows. tangentModes receives the modes
    // that held (start side 1, start side 2, end side 1, end side 2): a mode
    // 1 without a usable cross derivative counts as 0.
    void ApplyBoundaryTangents(int formsCount, std::vector<double>& coordinates, int continuity1, int continuity2,
                               double edgeTolerance, const HevKrRefPtr<HevKrTopObject>& supportShape1,
                               const HevKrRefPtr<HevKrTopObject>& supportShape2, int tangentModes[4]);
    // The curvature (point) conditions of both boundaries; may raise the
    // degree of every row (formsCount grows).
    void ApplyBoundaryCurvatures(int& formsCount, std::vector<double>& coordinates, int continuity1,
                                 int continuity2, double edgeTolerance,
                                 const HevKrRefPtr<HevKrTopObject>& supportShape1,
                                 const HevKrRefPtr<HevKrTopObject>& supportShape2, const int tangentModes[4]);
    // The third-order points of the end rows slid into the end sections'
    // planes.
    void ApplyBoundaryThirdOrder(int formsCount, std::vector<double>& coordinates, int continuity1, int continuity2,
                                 double edgeTolerance, const HevKrRefPtr<HevKrTopObject>& supportShape1,
                                 const HevKrRefPtr<HevKrTopObject>& supportShape2);
};

// Builds a new HevKrBlendSegment320 with the first number of the
// configuration pair (1, the default pair's, without a configuration) into
// the holder, releasing what it held, and returns the holder.
HevKrRefPtr<HevKrBlendSegment>& MakeBlendSegment(HevKrRefPtr<HevKrBlendSegment>& out,
                                                 const HevKrRefPtr<HevKrConfig>& config);

// Tangent condition of a side (1 or 2; other sides: nothing) in the start
// (atStart 1) or end boundary of the segment. A mode 2 without direction
// becomes 0; the length is -1 when not given; a point mode 2 is stored as 0.
void SetBoundaryTangent(HevKrBlendSegment* segment, int side, int atStart, int tangentMode, int pointMode,
                        const Krx3DDirection* direction, const double* length);
// Point condition; a mode 2 without point becomes 0.
void SetBoundaryPoint(HevKrBlendSegment* segment, int side, int atStart, int pointMode, const Krx3DPoint* point);
// The planar flag and the plane (its origin and X and Y axes).
void SetBoundaryPlane(HevKrBlendSegment* segment, int atStart, bool planar, const KrxMatPlane& plane);

// Joins two consecutive segments at their common end: the junction angles of
// both sides (radians), the neighbour links at a normal kink and the shared
// tangent handles and curvature points of both end sections.
void ConnectBlendSegments(const HevKrRefPtr<HevKrBlendSegment>& previous, const HevKrRefPtr<HevKrBlendSegment>& next,
                          int tangentLengthMode, int useCrossCurve1, int useCrossCurve2, int blendMode1,
                          int blendMode2, double& angle1, double& angle2, int edge1Continuity, int edge2Continuity);

// End curvature of a flat polygon array taken as a Bezier curve: from the
// first (atStart) or last three points; 0 with fewer than three points or a
// first leg of 0.001 or less.
double SectionArrayEndCurvature(const std::vector<double>& coordinates, bool atStart);
// Raises each of rowCount rows of pointsPerRow points by elevation degrees
// (Bezier degree elevation); nothing when the array has another length.
void ElevateSectionRows(int rowCount, int& pointsPerRow, int elevation, std::vector<double>& coordinates);
// Distance of r from the plane through q with normal q - p; foot (optional)
// receives r's foot on it.
double DistanceToNormalPlane(const Krx3DPoint& p, const Krx3DPoint& q, const Krx3DPoint& r,
                             Krx3DPoint* foot = nullptr);
