// Surface spanning two boundary curve chains. Sections between them come
// from curve supports, from plane sections or iso-curves of surface supports
// (placed by parallel planes or along a guide), or from extra curves (break
// sections, or cross guides when they reach every section). Boundaries and
// sections are refitted onto one knot vector, a surface is fitted through
// their control points patch by patch (one patch per span between break
// sections), and one face per C0 piece is made and joined into one body.
//
// Step events (HevKrStepEvent, steps 0 to 10) go out through Publish while
// it runs.
//
// The run restores Tolerance and CurveTolerance whatever happens. A result
// whose measured deviation stays above Tolerance is handed out all the same,
// with ToleranceMissed() set and the deviation readable, so that a caller can
// never take it for a surface that met its tolerance.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrEventSubscriber.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

class HevKrSrfFromCurvesTopOperator : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrSrfFromCurvesTopOperator, HevKrEventSubscriber)
public:
    explicit HevKrSrfFromCurvesTopOperator(HevKrConfig* config);
    ~HevKrSrfFromCurvesTopOperator() override;

    // The result (a body) or empty on failure.
    virtual HevKrRefPtr<HevKrTopObject>& Run(HevKrRefPtr<HevKrTopObject>& result) = 0;

    void SetInputs(HevKrTopBody* first, HevKrTopBody* second, HevKrTopBody* furtherA, HevKrTopBody* furtherB,
                   const std::vector<HevKrRefPtr<HevKrTopBody>>& supports,
                   const std::vector<HevKrRefPtr<HevKrTopBody>>& extraCurves, HevKrTopBody* guide,
                   HevKrJournal* journal);
    void SetTolerances(double tolerance, double angleTolerance, double curveTolerance);
    void SetModes(bool allowIteration, double smoothing, int sectionCount, int curveOrderMode, int order,
                  int jointMode, int sectionMode, int knotMode, bool improveTangency, bool showDeviation);

    double GetTolerance() const { return m_tolerance; }
    double GetAngleTolerance() const { return m_angleTolerance; }
    double GetCurveTolerance() const { return m_curveTolerance; }
    bool IsClosed() const { return m_closed; }

    // Orients the curve like the reference: reversed (with its order list)
    // when the reverse lies closer sample by sample.
    static void OrientLike(KrxNurbsMonoForm& curve, const KrxNurbsMonoForm& reference, std::vector<int>* orders);

    // Refits a list of curves onto a knot vector as one family (one form
    // per curve); false when no family results.
    virtual bool RefitCurveFamily(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves, const KrxKnotVector& knots,
                                  HevKrRefPtr<KrxNurbsMonoForm>& family);
    // Reparametrises the curve piecewise linearly so that its C0 joints fall
    // on the C0 knots of the knot vector (its whole domain onto the knot
    // vector's when it has none); false when the joints do not match.
    bool AlignToKnotVector(KrxNurbsMonoForm& curve, const KrxKnotVector& knots, const std::vector<int>& orders,
                           const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& crossGuides) const;
    // Whether the joint splits the surface, by JointMode: 0 never, 1 when
    // exactly one of its two edges is straight (order 2), 2 always, 3 when
    // the curvature check marked it, 4 when the curve point at the knot lies
    // within CurveTolerance of a cross guide.
    bool IsBreakJoint(int joint, const std::vector<int>& orders, double knot, const KrxNurbsMonoForm& curve,
                      const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& crossGuides) const;
    // True when the list is not empty and each of its curves lies within
    // Tolerance of the curve.
    bool IsNearAllCurves(const KrxNurbsMonoForm& curve, const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& list) const;
    // Extraction with 0.1 x CurveTolerance, Smoothing, KnotMode and Order.
    bool ExtractCurveFor(HevKrTopBody* object, HevKrRefPtr<KrxNurbsMonoForm>& curve, std::vector<int>& orders) const;
    // Refits the boundaries and sections together as one family and writes
    // the forms back.
    bool RefitAllCurves(HevKrRefPtr<KrxNurbsMonoForm>& first, HevKrRefPtr<KrxNurbsMonoForm>& second,
                        std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& sections, const KrxKnotVector& knots);
    // The curvature ratios at the C0 joints of all curves: joints whose
    // ratio exceeds the limit are marked; false when the curves have
    // different numbers of joints.
    bool CheckJointCurvature(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves);
    // Parameters of the joints the last curvature check marked.
    const std::vector<double>& GetMarkedJoints() const { return m_markedJoints; }

protected:
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopBody> m_firstCurves, m_secondCurves, m_guideCurves;
    std::vector<HevKrRefPtr<HevKrTopBody>> m_supports, m_extraCurves;
    HevKrRefPtr<HevKrJournal> m_journal;
    double m_tolerance = 1.0;
    double m_angleTolerance = 0.00872664626;
    double m_curveTolerance = 0.01;
    bool m_allowIteration = true;
    double m_smoothing = 10.0;
    int m_sectionCount = 60;
    int m_curveOrderMode = 0;
    int m_order = 6;
    int m_jointMode = 0;
    int m_sectionMode = 0;
    int m_knotMode = 0;
    bool m_improveTangency = false;
    double m_curvatureRatioLimit = 4.0;
    bool m_showDeviation = false;
    bool m_closed = false;
    bool m_singleEdge = false;
    std::vector<double> m_markedJoints;
};

class HevKrSrfFromCurvesTopOperator220 : public HevKrSrfFromCurvesTopOperator {
    HEVKR_DECLARE_CLASS(HevKrSrfFromCurvesTopOperator220, HevKrSrfFromCurvesTopOperator)
public:
    using Curves = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;
    using Bodies = std::vector<HevKrRefPtr<HevKrTopBody>>;

    explicit HevKrSrfFromCurvesTopOperator220(HevKrConfig* config) : HevKrSrfFromCurvesTopOperator(config) {}

    HevKrRefPtr<HevKrTopObject>& Run(HevKrRefPtr<HevKrTopObject>& result) override;
    // The largest dimension kind of the supports, 0 without any.
    virtual int GetSupportDimension() const;
    // One face per C0 piece of the patch along the curves, recorded in the
    // journal with id counter x 10 and its edges with counter x 10 + j + 1.
    virtual void CreatePatchFaces(const HevKrRefPtr<KrxNurbsDiPar>& patch, HevKrTopFactory* factory,
                                  std::vector<HevKrRefPtr<HevKrTopObject>>& faces, const std::vector<int>& patchOrders,
                                  int& counter);
    // Largest distance of the curves (curve i near cross parameter p[i])
    // from the patch, measured along the patch normal; 0 without a patch.
    virtual double MeasureDeviation(const std::vector<double>& p, const Curves& curves, const KrxNurbsDiPar* patch);
    // Refits the curves span by span onto the knot vector as one family,
    // from arc-length samples; the parameter list carries the fit
    // parameters from one call to the next within a run.
    virtual void RefitCurvesOnKnotVector(const Curves& curves, HevKrRefPtr<KrxNurbsMonoForm>& family,
                                         const KrxKnotVector& knots, bool iterate, bool useOwnParameters,
                                         std::vector<double>& parameters);
    bool RefitCurveFamily(const Curves& curves, const KrxKnotVector& knots,
                          HevKrRefPtr<KrxNurbsMonoForm>& family) override;
    // Largest normal angle across the C0 knots inside each patch and
    // between consecutive patches (radians).
    static double MaxPatchNormalAngle(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& patches);

    // Sections (candidates as bodies) from the surface supports.
    bool AssembleSectionCurves(const KrxNurbsMonoForm& first, const KrxNurbsMonoForm& second,
                               const KrxNurbsMonoForm* guide, Bodies& candidates);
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
    // Whether two curves come within CurveTolerance of each other.
    bool Touches(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) const;

    // Results of the last run.
    int GetLastSampleCount() const { return m_lastSampleCount; }
    double GetLastDeviation() const { return m_lastDeviation; }
    bool ToleranceMissed() const { return m_toleranceMissed; }
    int GetPassCount() const { return m_passCount; }
    int GetLastRefitSampleCount() const { return m_lastRefitSampleCount; }
    double GetLastNormalAngle() const { return m_lastNormalAngle; }
    const Curves& GetSections() const { return m_sections; }
    const Curves& GetCrossGuides() const { return m_crossGuides; }
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& GetPatches() const { return m_patches; }
    const std::vector<HevKrRefPtr<HevKrTopObject>>& GetFaces() const { return m_faces; }
    const std::vector<std::vector<int>>& GetRecordedIds() const { return m_recordedIds; }

private:
    bool RunSteps(HevKrRefPtr<HevKrTopObject>& result, double tolerance, double curveTolerance);
    void PublishStep(int step);

    int m_lastSampleCount = 0;
    int m_lastRefitSampleCount = 0;
    int m_passCount = 0;
    double m_lastDeviation = -1.0;
    double m_lastNormalAngle = 0.0;
    bool m_toleranceMissed = false;
    std::vector<double> m_parameterList;
    Curves m_sections;
    Curves m_crossGuides;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_patches;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_faces;
    std::vector<std::vector<int>> m_recordedIds;
};

// With the flag set (every caller sets it) revision 220 over the
// configuration; the holder is emptied first.
void CreateSrfFromCurvesTopOperator(HevKrRefPtr<HevKrSrfFromCurvesTopOperator>& out, HevKrConfig* config, bool flag);
