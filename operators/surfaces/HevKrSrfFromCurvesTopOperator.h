// Surface spanning two guide curves. Sections between them come from the
// section inputs (curves, or plane sections and iso-curves of surfaces,
// placed by parallel planes or along the spine curve) or from cross curves
// (break sections, or cross guides when they reach every section). Guides
// and sections are refitted onto one knot vector, a surface is fitted
// through their control points patch by patch (one patch per span between
// break sections), and one face per C0 piece is made and joined into one
// body.
//
// The plain operator only holds the inputs and settings and offers the
// shared curve-network operations; every caller asks the make function for
// revision 220, whose run builds the surface. Step events (HevKrStepEvent,
// steps 0 to 10) go out through Publish while it runs.
//
// The run restores the tolerance and the fitting tolerance whatever
// happens. A result whose measured deviation stays above the tolerance is
// handed out all the same, with status 3 (deviation control on) and
// ToleranceMissed() set, so that a caller can never take it for a surface
// that met its tolerance. A geometry exception inside the run never reaches
// the caller: the result is empty and the status is kStatusException.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrEventSubscriber.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

class KrxMonoFormFitting;
class KrxNurbsPCurve;

class HevKrSrfFromCurvesTopOperator : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrSrfFromCurvesTopOperator, HevKrEventSubscriber)
public:
    using Curves = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;
    using Bodies = std::vector<HevKrRefPtr<HevKrTopBody>>;

    // Results of a run (GetStatus).
    static constexpr int kStatusSuccess = 0;
    // Collecting the guide breaks failed, or a curve did not align with the
    // common knot vector.
    static constexpr int kStatusBreaks = 1;
    // The second guide does not lie beyond the last section.
    static constexpr int kStatusOrder = 2;
    // The deviation exceeds the tolerance (deviation control on).
    static constexpr int kStatusDeviation = 3;
    // The geometry raised an exception during the run.
    static constexpr int kStatusException = 4;
    // The build from section surfaces failed.
    static constexpr int kStatusSectionSurfaces = 5;

    explicit HevKrSrfFromCurvesTopOperator(HevKrConfig* config);
    ~HevKrSrfFromCurvesTopOperator() override;

    // ---- virtual operations, in slot order
    // The result (a body) or empty. The plain operator builds nothing: the
    // holder is emptied (callers use revision 220).
    virtual HevKrRefPtr<HevKrTopObject>& Run(HevKrRefPtr<HevKrTopObject>& result);
    // Dimension kind of the section inputs: 1 (curves) here.
    virtual int GetSectionDimension() const;
    // Fits all curves together on the knot vector, segment by segment
    // between its breaks, into one family with one form per curve, from
    // arc-length samples. Without iterate a plain least-squares fit; when
    // its deviation exceeds the tolerance with deviation control on, the
    // refit request becomes 1. Nothing happens for an empty list.
    virtual void FitCurveFamily(const Curves& curves, HevKrRefPtr<KrxNurbsMonoForm>& family,
                                const KrxKnotVector& knots, bool iterate);
    // One face per C0 piece of the surface along the guides, recorded in the
    // journal with id counter x 10 and its edges with counter x 10 + j + 1;
    // a straight guide segment stays of order 2 in build mode 1 with break
    // selection mode 1.
    virtual void CreateResultFaces(const HevKrRefPtr<KrxNurbsDiPar>& surface, HevKrTopFactory* factory,
                                   std::vector<HevKrRefPtr<HevKrTopObject>>& faces,
                                   const std::vector<int>& segmentOrders, int& counter);
    // Largest distance of the curves (curve i near cross position p[i]) from
    // the surface, measured along the surface normal; 0 without a surface.
    virtual double MeasureCurveDeviation(const std::vector<double>& positions, const Curves& curves,
                                         const KrxNurbsDiPar* surface);

    // ---- setters
    // Guides, support edges, section inputs, cross curves, spine curve and
    // journal. A list that is the operator's own is left as it is.
    void SetInputs(HevKrTopBody* firstGuide, HevKrTopBody* secondGuide, HevKrTopBody* firstSupportEdge,
                   HevKrTopBody* secondSupportEdge, const Bodies& sectionInputs, const Bodies& crossCurves,
                   HevKrTopBody* spineCurve, HevKrJournal* journal);
    void SetParameters(double tolerance, double fittingTolerance, double angleTolerance, bool deviationControl,
                       double smoothing, bool tangencyImprovement, double curvatureJumpRatio, int sampleCount);
    void SetModes(int buildMode, int order, int breakSelectionMode, int surfaceSectionMode, bool showDeviation,
                  bool showSections);

    // ---- settings and inputs
    double GetTolerance() const { return m_tolerance; }
    double GetAngleTolerance() const { return m_angleTolerance; }
    double GetFittingTolerance() const { return m_fittingTolerance; }
    bool GetDeviationControl() const { return m_deviationControl; }
    double GetSmoothing() const { return m_smoothing; }
    int GetSampleCount() const { return m_sampleCount; }
    int GetBuildMode() const { return m_buildMode; }
    int GetOrder() const { return m_order; }
    int GetBreakSelectionMode() const { return m_breakSelectionMode; }
    int GetSurfaceSectionMode() const { return m_surfaceSectionMode; }
    bool GetTangencyImprovement() const { return m_tangencyImprovement; }
    double GetCurvatureJumpRatio() const { return m_curvatureJumpRatio; }
    int GetExtractionOption() const { return m_extractionOption; }
    bool GetShowDeviation() const { return m_showDeviation; }
    bool GetShowSections() const { return m_showSections; }
    const Bodies& GetSectionInputs() const { return m_sectionInputs; }
    const Bodies& GetCrossCurves() const { return m_crossCurves; }
    HevKrTopBody* GetFirstGuide() const { return m_firstGuide.Get(); }
    HevKrTopBody* GetSecondGuide() const { return m_secondGuide.Get(); }
    HevKrTopBody* GetSpineCurve() const { return m_spineCurve.Get(); }
    // Break indices for break selection mode 3 (FindCurvatureJumpBreaks).
    const std::vector<int>& GetBreakList() const { return m_breakList; }
    void SetBreakList(const std::vector<int>& breaks) { m_breakList = breaks; }

    // ---- results
    int GetStatus() const { return m_status; }
    int GetRefitRequest() const { return m_refitRequest; }
    double GetMaxDeviation() const { return m_maxDeviation; }
    double GetMaxTangentDeviation() const { return m_maxTangentDeviation; }
    int GetSpanCount() const { return m_spanCount; }
    int GetSecondSpanCount() const { return m_secondSpanCount; }
    bool GetExtractionFlag() const { return m_extractionFlag; }
    bool IsSingleEdge() const { return m_singleEdge; }
    bool IsClosed() const { return m_closed; }
    // Samples per curve and segment of the last family fit.
    int GetFamilySampleCount() const { return m_familySampleCount; }
    // The journal ids CreateResultFaces recorded, face by face.
    const std::vector<std::vector<int>>& GetRecordedIds() const { return m_recordedIds; }

    // ---- shared operations of the curve network
    // Sum of the distances of eleven evenly spaced pairs of points of the
    // two curves over their own domains; 0 when either is missing.
    double CurvePairGap(const KrxNurbsMonoForm* a, const KrxNurbsMonoForm* b) const;
    // Reverses the curve (and its index list) when its reverse lies strictly
    // closer to the reference; a tie keeps it.
    void OrientCurveLike(HevKrRefPtr<KrxNurbsMonoForm>& curve, const KrxNurbsMonoForm* reference,
                         std::vector<int>* indices) const;
    // False for an empty list; otherwise whether no entry (missing ones
    // skipped) lies farther than the tolerance from the curve.
    bool IsNearAllCurves(const KrxNurbsMonoForm& curve, const Curves& list) const;
    // Curvature of form 0 at t, from the preceding span (side set) or from
    // the following one.
    double CurvatureAtSide(const KrxNurbsMonoForm& curve, double t, bool side) const;
    // The mean jump ratio of the curvature over all curves at each break of
    // the first curve, shown as a temporary number; the breaks above the
    // curvature jump ratio go to the list. False, the list as it was, when
    // the curves have different numbers of breaks.
    bool FindCurvatureJumpBreaks(const Curves& curves, std::vector<int>& breaks) const;
    // Whether the break (segment index, at the curve's knot with the knot
    // index) splits the surface, by the break selection mode.
    bool IsBreakSelected(int segment, const std::vector<int>& segmentOrders, int knotIndex,
                         const KrxNurbsMonoForm& curve, const Curves& crossCurves) const;
    // Re-parametrises the curve so that its selected breaks land on the
    // breaks of the target (the values between affinely), then gives it the
    // target's order; false, the curve unchanged, when the breaks or the end
    // do not match.
    bool AlignCurveToKnotVector(HevKrRefPtr<KrxNurbsMonoForm>& curve, const KrxKnotVector& target,
                                const std::vector<int>& segmentOrders, const Curves& crossCurves) const;
    // Extraction with 0.1 x the fitting tolerance, the smoothing weight,
    // the extraction option and the order; false without a curve.
    bool ExtractCrossCurve(HevKrTopBody* object, HevKrRefPtr<KrxNurbsMonoForm>& curve,
                           std::vector<int>& segmentOrders) const;
    // The curves of the support edges that are set, with their curves on
    // the support.
    void ExtractSupportCurves(HevKrRefPtr<KrxNurbsMonoForm>& first, HevKrRefPtr<KrxNurbsMonoForm>& second,
                              HevKrRefPtr<KrxNurbsPCurve>& firstOnSurface,
                              HevKrRefPtr<KrxNurbsPCurve>& secondOnSurface) const;
    // Fits the first guide, the sections and the second guide together
    // (iterated) and writes the forms back; false when no complete family
    // results.
    bool RefitCurvesTogether(HevKrRefPtr<KrxNurbsMonoForm>& firstGuide, HevKrRefPtr<KrxNurbsMonoForm>& secondGuide,
                             Curves& sections, const KrxKnotVector& knots);
    // The common direction of each of one or two curves at the junction of
    // its piece and remainder (the sum of both unit tangents when they meet
    // within 0.5 degree) goes to `tangents`, and the previous and these
    // tangents become the start and end conditions of the fitting (when
    // given). A wider angle, a missing piece, or three or more curves: no
    // conditions at this junction (tangents emptied).
    void SetJunctionTangents(const Curves& pieces, const Curves& remainders, const std::vector<double>& previous,
                             std::vector<double>& tangents, KrxMonoFormFitting* fitting) const;
    // Whether the curve turns by more than the angle tolerance at the break
    // with the knot index: such a corner always stays a break of the common
    // knot vector (one span cannot follow it).
    bool IsCornerBreak(const KrxNurbsMonoForm& curve, int knotIndex) const;

protected:
    // The span-by-span family fit behind FitCurveFamily and the revision's
    // refit: with a parameter list of exactly N values those are the fit
    // parameters; in own-parameter mode the first curve's arc-length
    // parameters are kept in the list.
    void FitFamilyBySpans(const Curves& curves, HevKrRefPtr<KrxNurbsMonoForm>& family, const KrxKnotVector& knots,
                          bool iterate, bool ownParameters, std::vector<double>* parameters);
    // The configuration's first number: the mode of every fitting made here.
    int FittingMode() const;

    HevKrRefPtr<HevKrTopBody> m_firstGuide, m_secondGuide;
    HevKrRefPtr<HevKrTopBody> m_firstSupportEdge, m_secondSupportEdge;
    HevKrRefPtr<HevKrTopBody> m_spineCurve;
    Bodies m_sectionInputs, m_crossCurves;
    HevKrRefPtr<HevKrJournal> m_journal;
    int m_extractionOption = 0;
    double m_tolerance = 1.0;
    double m_angleTolerance = 0.00872664626;
    double m_fittingTolerance = 0.01;
    bool m_deviationControl = true;
    double m_smoothing = 10.0;
    int m_sampleCount = 60;
    int m_buildMode = 0;
    int m_order = 6;
    int m_breakSelectionMode = 0;
    int m_surfaceSectionMode = 0;
    std::vector<int> m_breakList;
    double m_maxDeviation = 0.0;
    double m_maxTangentDeviation = 0.0;
    int m_spanCount = 0;
    int m_secondSpanCount = 0;
    int m_status = 0;
    int m_refitRequest = 0;
    bool m_tangencyImprovement = false;
    bool m_extractionFlag = false;
    bool m_singleEdge = false;
    double m_curvatureJumpRatio = 4.0;
    int m_timing = 0;
    bool m_showDeviation = false;
    bool m_showSections = false;
    HevKrRefPtr<HevKrConfig> m_config;

    bool m_closed = false;
    int m_familySampleCount = 0;
    std::vector<std::vector<int>> m_recordedIds;
};

class HevKrSrfFromCurvesTopOperator220 : public HevKrSrfFromCurvesTopOperator {
    HEVKR_DECLARE_CLASS(HevKrSrfFromCurvesTopOperator220, HevKrSrfFromCurvesTopOperator)
public:
    explicit HevKrSrfFromCurvesTopOperator220(HevKrConfig* config) : HevKrSrfFromCurvesTopOperator(config) {}

    HevKrRefPtr<HevKrTopObject>& Run(HevKrRefPtr<HevKrTopObject>& result) override;
    // The largest dimension kind of the section inputs, 0 without any.
    int GetSectionDimension() const override;
    // Samples each curve at no fewer than 100 parameters and measures along
    // the normal through the foot of each sample; shows the result as a
    // temporary number when asked to.
    double MeasureCurveDeviation(const std::vector<double>& positions, const Curves& curves,
                                 const KrxNurbsDiPar* surface) override;
    // The family fit of the run: the parameter list carries the fit
    // parameters from one call to the next within a run.
    virtual void RefitCurvesOnKnotVector(const Curves& curves, HevKrRefPtr<KrxNurbsMonoForm>& family,
                                         const KrxKnotVector& knots, bool iterate, bool useOwnParameters,
                                         std::vector<double>& parameters);
    // Largest normal angle across the C0 knots inside each patch and
    // between consecutive patches (radians).
    static double MaxPatchNormalAngle(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& patches);

    // Sections (candidates as bodies) from the surface section inputs.
    bool AssembleSectionCurves(const KrxNurbsMonoForm& first, const KrxNurbsMonoForm& second,
                               const KrxNurbsMonoForm* spine, Bodies& candidates);
    bool ComputeSectionPlane(const KrxNurbsMonoForm& first, const KrxNurbsMonoForm& second, KrxMatPlane& plane,
                             double& step, bool& side) const;
    bool CreatePlaneSections(const KrxNurbsMonoForm& first, const KrxNurbsMonoForm& second,
                             const HevKrRefPtr<HevKrTopBody>& support, Bodies& out);
    bool CreateIsoSectionsByPlanes(const KrxNurbsMonoForm& first, const KrxNurbsMonoForm& second,
                                   const HevKrRefPtr<HevKrTopBody>& support, Bodies& out);
    bool CreatePlaneSectionsAlongGuide(const KrxNurbsMonoForm& first, const KrxNurbsMonoForm& second,
                                       const HevKrRefPtr<HevKrTopBody>& support, const KrxNurbsMonoForm* guide,
                                       bool parallel, Bodies& out);
    bool CreateIsoSectionsAlongGuide(const HevKrRefPtr<HevKrTopBody>& support, const KrxNurbsMonoForm* guide,
                                     Bodies& out);
    bool AreEndsOnSupport(const HevKrRefPtr<HevKrTopBody>& curve, const HevKrRefPtr<HevKrTopBody>& support) const;
    void TrimSectionsAtBoundaries(const KrxNurbsMonoForm& first, const KrxNurbsMonoForm& second,
                                  Curves& sections) const;
    void RemoveTouchingSections(Curves& sections) const;
    void RemoveLeadingTouching(const KrxNurbsMonoForm& reference, Curves& list) const;
    static double GuideParameterOf(const KrxNurbsMonoForm* guide, const KrxNurbsMonoForm* curve);
    // Whether two curves come within the fitting tolerance of each other.
    bool Touches(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) const;

    // Results of the last run.
    int GetLastSampleCount() const { return m_lastSampleCount; }
    bool ToleranceMissed() const { return m_toleranceMissed; }
    int GetPassCount() const { return m_passCount; }
    const Curves& GetSections() const { return m_sections; }
    const Curves& GetCrossGuides() const { return m_crossGuides; }
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& GetPatches() const { return m_patches; }
    const std::vector<HevKrRefPtr<HevKrTopObject>>& GetFaces() const { return m_faces; }

private:
    bool RunSteps(HevKrRefPtr<HevKrTopObject>& result, double tolerance, double fittingTolerance);
    void PublishStep(int step);

    int m_lastSampleCount = 0;
    int m_passCount = 0;
    bool m_toleranceMissed = false;
    std::vector<double> m_parameterList;
    Curves m_sections;
    Curves m_crossGuides;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_patches;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_faces;
};

// With the flag set (every caller sets it) revision 220, otherwise the plain
// operator, holding the configuration; the holder is emptied first.
void CreateSrfFromCurvesTopOperator(HevKrRefPtr<HevKrSrfFromCurvesTopOperator>& out, HevKrConfig* config, bool flag);
