// The curvature quick analysis: curvature combs ("spikes") drawn into the
// temporary display container along iso-curves of faces, along plane
// sections of faces and along the edges of bodies without faces. A spike
// stands at each sample, along the normal turned towards the centre of
// curvature, with the length curvature x scale (the scale is negative, so
// the spikes stand on the convex side). On request a signed curvature
// diagram runs along the chord of each comb, and number labels mark the comb
// ends and the local extremes (or every sample). In derivative mode the
// combs show 20 times the derivative of the curvature. Nothing is kept after
// the run.
#pragma once

#include <vector>

#include "analysis/computations/HevKrTopQuickAnalysis.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrTopFace;
class Krx3DBox;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class HevKrTopCurvatureAnalysis : public HevKrTopQuickAnalysis {
    HEVKR_DECLARE_CLASS(HevKrTopCurvatureAnalysis, HevKrTopQuickAnalysis)

    // Reads the settings from `options` (the root list of the global
    // options); a missing or mistyped key keeps the default. Out-of-range
    // counts are brought into range: at least 2 and at most kMaxSamples
    // samples per comb, at most kMaxCurves iso-curves per direction and
    // section planes.
    HevKrTopCurvatureAnalysis(const HevKrQuickObjects& objects, const HevKrQuickCells& subObjects,
                              const HevKrParList* options, bool useSubObjects);
    ~HevKrTopCurvatureAnalysis() override;

    // Computes and adds the display elements; 1 when at least one comb
    // sample was produced, else 0 (always 0 when not active).
    int Run() override;

    // The comb of one curve. With a surface, the curve is its iso-curve at
    // `iso` (of constant u when `fixedU`, else of constant v) and the values
    // are the surface's normal curvatures along the iso direction; without,
    // the curve's own curvature. A comb with a sample that cannot be
    // evaluated to finite numbers is left out whole. Whether it was added.
    bool Comb(const KrxNurbsMonoForm& curve, bool showBaseLine, const KrxNurbsDiPar* surface, double iso,
              bool fixedU);

    // The section planes of the current settings for faces within `box`
    // (empty without sections or faces).
    std::vector<KrxMatPlane> SectionPlanes(const Krx3DBox& box) const;

    static constexpr int kMaxSamples = 10000;
    static constexpr int kMaxCurves = 100;

    // ---- settings and results as read or computed
    bool IsActive() const { return m_active; }
    bool GetSpikes() const { return m_spikes; }
    bool GetDiagram() const { return m_diagram; }
    bool GetExtremes() const { return m_extremes; }
    bool GetLabelRadius() const { return m_labelRadius; }
    bool GetLabelEverySample() const { return m_labelEverySample; }
    bool GetDerivativeMode() const { return m_derivativeMode; }
    int GetSamples() const { return m_samples; }
    double GetFixedScale() const { return m_fixedScale; }
    double GetCurrentScale() const { return m_currentScale; }
    bool GetAutoScale() const { return m_autoScale; }
    int GetIsolinesType() const { return m_isolinesType; }
    int GetIsolinesCount() const { return m_isolinesCount; }
    int GetSectionsType() const { return m_sectionsType; }
    int GetSectionsCount() const { return m_sectionsCount; }
    const KrxMatPlane& GetLocalPlane() const { return m_localPlane; }
    bool GetUseSubObjects() const { return m_useSubObjects; }
    double GetMaximumValue() const { return m_maximumValue; }
    // Base point, tip, base point, tip, ... of every sample of the last run.
    const std::vector<Krx3DPoint>& GetCombPoints() const { return m_combPoints; }

private:
    void ReadSettings(const HevKrParList* options);
    void CombsOfFace(HevKrTopFace& face, const std::vector<KrxMatPlane>& planes, HevKrTopFactory* factory);
    void AddSpikes();

    HevKrQuickCells m_subObjects;
    bool m_useSubObjects = false;
    bool m_active = false;
    bool m_spikes = true;
    bool m_diagram = false;
    bool m_extremes = false;
    bool m_labelRadius = false;
    bool m_labelEverySample = false;
    bool m_derivativeMode = false;
    int m_samples = 100;
    double m_fixedScale = -10000.0;
    double m_currentScale = -10000.0;
    bool m_autoScale = false;
    int m_isolinesType = 0;
    int m_isolinesCount = 1;
    int m_sectionsType = 0;
    int m_sectionsCount = 1;
    KrxMatPlane m_localPlane;
    double m_maximumValue = 0.0;
    std::vector<Krx3DPoint> m_combPoints;
};
