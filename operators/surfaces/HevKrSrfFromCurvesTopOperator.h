// Surface spanning two boundary curve chains, optionally cut into patches by
// extra section curves: the boundaries and sections are extracted, brought
// onto one knot vector, and a surface is laid through their control points
// patch by patch; one face per patch, joined into one body.
//
// The run restores Tolerance and CurveTolerance whatever happens. A result
// whose measured deviation stays above Tolerance is handed out all the same,
// with ToleranceMissed() set and the deviation readable, so that a caller can
// never take it for a surface that met its tolerance.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

class HevKrSrfFromCurvesTopOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrSrfFromCurvesTopOperator, HevKrBaseUnknown)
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
};

class HevKrSrfFromCurvesTopOperator220 : public HevKrSrfFromCurvesTopOperator {
    HEVKR_DECLARE_CLASS(HevKrSrfFromCurvesTopOperator220, HevKrSrfFromCurvesTopOperator)
public:
    explicit HevKrSrfFromCurvesTopOperator220(HevKrConfig* config) : HevKrSrfFromCurvesTopOperator(config) {}

    HevKrRefPtr<HevKrTopObject>& Run(HevKrRefPtr<HevKrTopObject>& result) override;
    // One face body per patch, recorded in the journal with id counter x 10
    // and its edges with counter x 10 + j + 1.
    virtual void CreatePatchFaces(const HevKrRefPtr<KrxNurbsDiPar>& patch, HevKrTopFactory* factory,
                                  std::vector<HevKrRefPtr<HevKrTopObject>>& faces, int& counter);
    // Largest distance of the curves (row i at cross parameter p[i]) from the
    // patch's iso-curves there; 0 without a patch.
    virtual double MeasureDeviation(const std::vector<double>& p, const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves,
                                    const KrxNurbsDiPar* patch) const;

    // Results of the last run.
    int GetLastSampleCount() const { return m_lastSampleCount; }
    double GetLastDeviation() const { return m_lastDeviation; }
    bool ToleranceMissed() const { return m_toleranceMissed; }
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& GetPatches() const { return m_patches; }
    const std::vector<HevKrRefPtr<HevKrTopObject>>& GetFaces() const { return m_faces; }
    const std::vector<std::vector<int>>& GetRecordedIds() const { return m_recordedIds; }

private:
    bool RunSteps(HevKrRefPtr<HevKrTopObject>& result, double tolerance, double curveTolerance);

    int m_lastSampleCount = 0;
    double m_lastDeviation = -1.0;
    bool m_toleranceMissed = false;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_patches;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_faces;
    std::vector<std::vector<int>> m_recordedIds;
};

// With the flag set (every caller sets it) revision 220 over the
// configuration; the holder is emptied first.
void CreateSrfFromCurvesTopOperator(HevKrRefPtr<HevKrSrfFromCurvesTopOperator>& out, HevKrConfig* config, bool flag);
