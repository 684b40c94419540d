// The gap where two consecutive fillet segments meet at an angle: their
// surfaces overlap on one rail and leave an open corner on the other. A gap
// segment closes that corner with a patch (three-sided against the support,
// four-sided against an end face or over short neighbouring segments) and
// hands out the trim curves of the gap on the two fillet surfaces and the
// fillet surfaces it had to rebuild.
//
// Fillet surfaces run with u along the fillet and v across it; the gap rail
// is v = StartV for side +1 and v = EndV otherwise.
#pragma once

#include <functional>
#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopFactory;
class HevKrTopFilletDiagnosis;
class HevKrTopFilletOperator;
class HevKrTopFilletSegment;
class HevKrTopFilletSegment310;
class Krx4SideBlend;
class KrxCurve;
class KrxMatPlane;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;

// Rebuilds the surface of a fillet segment over a part of its u-range; the
// owner of the segments answers (an empty surface refuses the rebuild).
class HevKrFilletSegmentRebuilder {
public:
    virtual ~HevKrFilletSegmentRebuilder() = default;
    virtual HevKrRefPtr<KrxNurbsDiPar> RebuildSegment(HevKrTopFilletSegment* segment, double uStart, double uEnd,
                                                      HevKrTopFilletDiagnosis& diagnosis, int filletType) = 0;
};

class HevKrTopFilletGapSegment : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFilletGapSegment, HevKrBaseUnknown)

public:
    HevKrTopFilletGapSegment(HevKrTopFactory* factory, HevKrTopFilletSegment* firstSegment,
                             HevKrTopFilletSegment* previousSegment, HevKrTopFilletSegment* secondSegment,
                             HevKrTopFilletSegment* nextSegment, KrxNurbsDiPar* support, int side,
                             HevKrTopFilletOperator* owner, HevKrConfig* config);
    HevKrTopFilletGapSegment(const HevKrTopFilletGapSegment& other);
    HevKrTopFilletGapSegment& operator=(const HevKrTopFilletGapSegment& other);
    ~HevKrTopFilletGapSegment() override;

    // ---- virtual operations, in slot order
    // Three-sided closing against the support.
    virtual bool Compute();
    // Four-sided closing against the end face.
    virtual bool ComputeAgainstEndFace();

    // ---- accessors and setters
    int GetChainIndex() const { return m_chainIndex; }
    void SetChainIndex(int index) { m_chainIndex = index; }
    void GetSupportIndices(int* first, int* second) const;
    void SetSupportIndices(int first, int second);
    int GetSide() const { return m_side; }
    HevKrTopFilletSegment* GetFirstSegment() const { return m_firstSegment.Get(); }
    HevKrTopFilletSegment* GetSecondSegment() const { return m_secondSegment.Get(); }
    HevKrTopFilletSegment* GetPreviousSegment() const { return m_previousSegment.Get(); }
    HevKrTopFilletSegment* GetNextSegment() const { return m_nextSegment.Get(); }
    void SetContinuity(int first, int second);
    void SetTolerances(double tolerance, double angularTolerance, double minimalLength);
    void SetSupports(HevKrTopBody* first, HevKrTopBody* second);
    void SetSupportCandidates(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& candidates);
    void SetFirstSurface(KrxNurbsDiPar* surface, int given);
    void SetSecondSurface(KrxNurbsDiPar* surface, int given);
    void SetPreviousSurface(KrxNurbsDiPar* surface) { m_previousSurface = surface; }
    void SetNextSurface(KrxNurbsDiPar* surface) { m_nextSurface = surface; }
    void SetEndFace(HevKrTopBody* endFace, int endRail, KrxCurve* firstEndCurve, double firstEndParameter,
                    double firstTrimParameter, KrxCurve* secondEndCurve, double secondEndParameter,
                    double secondTrimParameter);
    bool HasEndFace() const { return static_cast<bool>(m_endFace); }
    HevKrTopBody* GetEndFace() const { return m_endFace.Get(); }
    int GetEndRail() const { return m_endRail; }
    // The end face's curve, the parameter on it and the trim parameter of
    // the first (second) end as SetEndFace gave them.
    KrxCurve* GetEndCurve(bool first, double* endParameter, double* trimParameter) const {
        if (endParameter != nullptr) *endParameter = first ? m_firstEndParameter : m_secondEndParameter;
        if (trimParameter != nullptr) *trimParameter = first ? m_firstTrimParameter : m_secondTrimParameter;
        return first ? m_firstEndCurve.Get() : m_secondEndCurve.Get();
    }
    // Clears both, then hands out (a reference added) each surface that the
    // gap rebuilt or trimmed.
    void GetModifiedSurfaces(HevKrRefPtr<KrxNurbsDiPar>* first, HevKrRefPtr<KrxNurbsDiPar>* second) const;
    // The patch surface, the two trim curves, the join mode, the patch-made
    // flag and (when asked) the maximal curvature; returns the patch body.
    HevKrRefPtr<HevKrTopBody> GetResults(HevKrRefPtr<KrxNurbsDiPar>* patch, HevKrRefPtr<HevKrTopBody>* firstTrim,
                                         HevKrRefPtr<HevKrTopBody>* secondTrim, int* joinMode, int* patchMade,
                                         double* maxCurvature) const;
    KrxNurbsDiPar* GetSupport() const { return m_support.Get(); }
    // Whether the last Compute closed the corner with a three-sided patch of
    // a lower continuity than asked (the asked one could not be met).
    bool ClosedAtLowerContinuity() const { return m_lowerContinuity; }
    // The largest angle (radians) between the normals of the patch of the
    // last Compute and of the strips along the sides it shares with them,
    // searched densely up to the strips' ends; 0 where none was so measured
    // (no patch, or one whose blend answers for its own sides).
    double GetPatchNormalAngle() const { return m_patchNormalAngle; }
    // Whether the last Compute left a corner round a sharp edge open
    // because the strips, curvature-continuous, end apart on the edge, where
    // no patch meets both with their curvature without folding; then the
    // point of the edge between the strips' ends (x, y, z).
    bool LeftOpenForCurvature(double* where) const;
    // The support of the inner rail, chosen by the three-sided closing.
    void SetSecondSupport(KrxNurbsDiPar* surface) { m_secondSupport = surface; }
    KrxNurbsDiPar* GetSecondSupport() const { return m_secondSupport.Get(); }
    KrxNurbsDiPar* GetFirstSurface() const { return m_firstSurface.Get(); }
    KrxNurbsDiPar* GetSecondSurface() const { return m_secondSurface.Get(); }
    // Where rebuilds of neighbouring segments go; without one no segment is
    // rebuilt.
    void SetRebuilder(HevKrFilletSegmentRebuilder* rebuilder) { m_rebuilder = rebuilder; }
    HevKrFilletSegmentRebuilder* GetRebuilder() const { return m_rebuilder; }
    // The fillet type passed to rebuilds.
    void SetFilletType(int type) { m_filletType = type; }
    int GetFilletType() const { return m_filletType; }

protected:
    // Runs the four-sided blend into the patch: its status (0 or below no
    // patch, 1 to 3 a patch, above 3 a failure).
    virtual int RunFourSidedBlend(Krx4SideBlend& blend, KrxNurbsDiPar& patch);
    // Raises the maximal curvature by the patch's largest curvature at five
    // u-values.
    void RaiseMaxCurvatureOverPatch(const KrxNurbsDiPar& patch);
    // The plane that cuts the first (second) fillet surface at the end face:
    // through the segment's contact point on the end rail at the trim
    // parameter, its normal the rail tangent made perpendicular to the end
    // curve's tangent and pointing into the gap. False without the segment,
    // the end curve or a direction.
    bool EndFacePlane(bool first, KrxMatPlane* plane) const;
    // Cuts the body of the first (second) fillet surface by that plane; the
    // cut body replaces `body`, and when exactly one face was cut its
    // untrimmed surface becomes the fillet surface (the modified flag set).
    // Nothing changes without a plane or a cut.
    void CutAtEndFace(bool first, HevKrRefPtr<HevKrTopBody>& body);
    // A rebuilt surface of the segment over [uStart, uEnd], or empty.
    HevKrRefPtr<KrxNurbsDiPar> Rebuild(HevKrTopFilletSegment* segment, double uStart, double uEnd, int type);

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrTopFilletOperator* m_owner = nullptr;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    int m_side = 1;
    int m_firstContinuity = 1;
    int m_secondContinuity = 1;
    int m_chainIndex = 0;
    int m_supportIndices[2] = {-1, -1};
    HevKrRefPtr<KrxNurbsDiPar> m_support;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_supportCandidates;
    HevKrRefPtr<KrxNurbsDiPar> m_secondSupport;
    HevKrRefPtr<HevKrTopBody> m_operatorSupports[2];
    HevKrRefPtr<HevKrTopBody> m_endFace;
    int m_endRail = 0;
    HevKrRefPtr<KrxCurve> m_firstEndCurve;
    HevKrRefPtr<KrxCurve> m_secondEndCurve;
    double m_firstEndParameter = 0.0;
    double m_secondEndParameter = 0.0;
    double m_firstTrimParameter = 0.0;
    double m_secondTrimParameter = 0.0;
    double m_tolerance = 0.01;
    double m_minimalLength = 0.1;
    double m_angularTolerance = 0.00872664626;
    double m_maxCurvature = 0.0;
    bool m_lowerContinuity = false;
    double m_patchNormalAngle = 0.0;
    bool m_openForCurvature = false;
    double m_openCorner[3] = {0.0, 0.0, 0.0};
    HevKrRefPtr<HevKrTopFilletSegment> m_firstSegment;
    HevKrRefPtr<KrxNurbsDiPar> m_firstSurface;
    int m_firstSurfaceModified = 0;
    int m_firstSurfaceGiven = 0;
    HevKrRefPtr<HevKrTopFilletSegment> m_previousSegment;
    HevKrRefPtr<KrxNurbsDiPar> m_previousSurface;
    HevKrRefPtr<HevKrTopFilletSegment> m_secondSegment;
    HevKrRefPtr<KrxNurbsDiPar> m_secondSurface;
    int m_secondSurfaceModified = 0;
    int m_secondSurfaceGiven = 0;
    HevKrRefPtr<HevKrTopFilletSegment> m_nextSegment;
    HevKrRefPtr<KrxNurbsDiPar> m_nextSurface;
    int m_joinMode = 0;
    // The closing over neighbours measures a curvature-held patch square to
    // its sides (m_measureSides), and notes one refused for that alone.
    bool m_measureSides = false;
    bool m_sidesMissed = false;
    unsigned char m_patchMade = 0;
    HevKrRefPtr<KrxNurbsDiPar> m_patchSurface;
    HevKrRefPtr<HevKrTopBody> m_patchBody;
    HevKrRefPtr<HevKrTopBody> m_firstTrimCurve;
    HevKrRefPtr<HevKrTopBody> m_secondTrimCurve;
    HevKrFilletSegmentRebuilder* m_rebuilder = nullptr;
    int m_filletType = 0;
};

// Working values the three-sided closing hands to the closing over
// neighbouring segments.
struct HevKrFilletGapMeasures {
    // Gap-rail points of A (start, end) and of B (start, end).
    double aStart[3] = {0, 0, 0}, aEnd[3] = {0, 0, 0}, bStart[3] = {0, 0, 0}, bEnd[3] = {0, 0, 0};
    // Inner-rail end point of A and start point of B.
    double aInnerEnd[3] = {0, 0, 0}, bInnerStart[3] = {0, 0, 0};
    double gapWidth = 0.0;
    double innerEndDistance = 0.0;
    double smallerChordA = 0.0;
    double smallerChordB = 0.0;
    bool rollingA = false;
    bool rollingB = false;
    double overlap[2] = {0.0, 0.0};
    int mode = 0;
    // Support parameters of the two corners and the parameter-plane
    // directions there.
    double supportA[2] = {0, 0}, supportB[2] = {0, 0};
    double directionA[2] = {0, 0}, directionB[2] = {0, 0};
};

// The revision the fillet operator creates.
class HevKrTopFilletGapSegment210 : public HevKrTopFilletGapSegment {
    HEVKR_DECLARE_CLASS(HevKrTopFilletGapSegment210, HevKrTopFilletGapSegment)

public:
    using HevKrTopFilletGapSegment::HevKrTopFilletGapSegment;

    // Closes the gap with a four-sided patch bounded by a cross-section of
    // each fillet surface (or the far end of a short neighbour it absorbs)
    // and a curve on each support. False when the sections come too close or
    // the blend fails.
    bool Compute() override;
    virtual bool ComputeOverNeighbours(const HevKrFilletGapMeasures& measures);
    // The three boundary curves (support from sA to sB, B's section from its
    // corner to its apex, A's from its apex to its corner; (u,v) pairs), the
    // trim curves and the three-sided patch; spherical tells which kind.
    virtual bool ComputeThreeSidedPatch(const double* sA, const double* sB, const double* cornerA,
                                        const double* cornerB, const double* apexA, const double* apexB,
                                        bool* spherical, KrxNurbsDiPar& patch);

protected:
    // The spherical patch's three boundary forms on the patch, as the last
    // spherical closing left them.
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> m_sphericalForms;

private:
    // Without a support: where the gap rails of both segments cross, the
    // candidate nearest to the crossing becomes the support when it holds
    // the crossing within ten times the tolerance, and both fillet surfaces
    // are rebuilt to end (A) and start (B) there. A surface the owner
    // rebuilt replaces its own even when the other rebuild is refused; only
    // both rebuilt take the support, and PA and PB become the crossing
    // points on A's and on B's rail.
    bool SupportWhereRailsCross(double* PA, double* PB);
    // Two strips whose inner rails end on one sharp edge of a support body,
    // apart (each strip's contact reaching the edge at a height of its own)
    // or at one point: a patch of its own from A's end section to B's (join
    // mode 0, no trim curves). Circular strips are closed by the ball
    // rolling on between their end balls, on the support and touching the
    // edge, where its envelope meets them and does not fold; otherwise,
    // and for curvature-continuous strips meeting apart, by the blend of
    // both strips run straight on past their ends, its top along the edge.
    // Curvature-continuous strips whose contacts meet at one point of an
    // edge upright to the support: a sweep round the edge from A's end
    // section to B's, meeting both strips and the support with their
    // normal curvature across, checked densely along its sides.
    // False, nothing stored, when the ends do not lie on one sharp edge or
    // no such patch meets the strips, the support and the edge within the
    // tolerances.
    bool ComputeRoundSharpEdge();
    // The closing over neighbours with the sections where the strips meet
    // the gap or, sent back, where the pieces they took in at the gap begin
    // (short pieces rolled onto the second support, joined to them as mini
    // segments) and halfway along strips that both roll on the support
    // themselves. `movable` tells whether sending them back moves them.
    bool CloseOverNeighbours(const HevKrFilletGapMeasures& measures, bool sectionsBack, bool* movable);
    // The rolling ball's patch round the sharp edge, handed to `store`;
    // false where the end sections are not arcs of one ball, the ball cannot
    // be followed, or its patch misses a strip or folds.
    bool RollRoundEdge(HevKrTopEdge* edge, const std::function<void(const HevKrRefPtr<KrxNurbsDiPar>&)>& store);
    // Curvature-continuous strips ending apart on the edge: each cut back
    // towards the plane through the edge square to it (to the plane at the
    // edge, keeping its end section at the foot), and the corner blended
    // from their straight runs past the cuts, handed to `store`, with the
    // cuts as the strips' trim curves; false where no such patch meets the
    // strips, the support and the edge densely within the tolerances and
    // with the strips' normal curvature across.
    bool CutLeaningCorner(HevKrTopEdge* edge, const std::function<void(const HevKrRefPtr<KrxNurbsDiPar>&)>& store);
    // Whether the segment reports a break next to the end (atEnd) or the
    // start of its range on the gap rail; false without a segment.
    bool BreakNearGap(HevKrTopFilletSegment* segment, bool atEnd) const;
    // The closed boundary of the stored three-sided patch on it (the
    // spherical forms, or the straight base and the two cubic sides up to
    // the apex), the largest curvature along it and the patch's face body.
    void StoreThreeSidedPatch(KrxNurbsDiPar& patch, bool spherical);
    // The cut of a fillet surface at a pinched corner: its section by the
    // plane through the apex (u,v) that holds the line from the corner point
    // and the surface normal there, running towards the corner or away
    // from it; null when there is no section.
    HevKrRefPtr<HevKrTopBody> PinchedTrimCurve(const HevKrRefPtr<KrxNurbsDiPar>& surface, const double* apex,
                                               const double* corner, bool towardsCorner) const;
};

HevKrRefPtr<HevKrTopFilletGapSegment> CreateTopFilletGapSegment(
    HevKrTopFactory* factory, HevKrTopFilletSegment* firstSegment, HevKrTopFilletSegment* previousSegment,
    HevKrTopFilletSegment* secondSegment, HevKrTopFilletSegment* nextSegment, KrxNurbsDiPar* support, int side,
    HevKrTopFilletOperator* owner, HevKrConfig* config);

