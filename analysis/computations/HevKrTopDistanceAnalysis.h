// The distance quick analysis: how far the faces (or edges) of the analysed
// objects lie from reference faces (or edges). Each measured entity is paired
// with one reference, the deviation operator of its dimension measures the
// pair (and draws its distance segments when the graphic switch is on), and
// the largest distance is labelled at its point on the measured entity.
// Nothing is kept after the run; every element goes to the temporary
// display container.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/computations/HevKrTopQuickAnalysis.h"

class HevKrJournal;
class HevKrTopDeviationBase;

class HevKrTopDistanceAnalysis : public HevKrTopQuickAnalysis {
    HEVKR_DECLARE_CLASS(HevKrTopDistanceAnalysis, HevKrTopQuickAnalysis)

    // Reads the "QuickDistance..." options and "PointTolerance" of `options`
    // (the root list of the global options); a missing or mistyped option
    // keeps the default of the field. "QuickDistanceLocalSwitch" on forces
    // the graphic and the maximum label on. The references and the flags are
    // copied; `journal` may be null.
    HevKrTopDistanceAnalysis(const HevKrQuickObjects& objects, const HevKrParList* options,
                             const HevKrQuickObjects& referenceEdges, const HevKrQuickObjects& referenceFaces,
                             const std::vector<std::uint8_t>& measureFlags, HevKrJournal* journal);
    ~HevKrTopDistanceAnalysis() override;

    // Measures every pair and labels the maximum of each; always 0 (the
    // analysis reports no result of its own). Runs only in mode 0 or with
    // the dynamic switch on.
    int Run() override;

    // ---- settings as read
    int GetSamples() const { return m_samples; }
    bool GetGraphic() const { return m_graphic; }
    bool GetMaximum() const { return m_maximum; }
    bool GetDynamic() const { return m_dynamic; }
    int GetColor() const { return m_color; }
    double GetTolerance() const { return m_tolerance; }

    // The label of the largest distance: digit setting, text kind and size.
    static constexpr int kLabelDigits = 1;
    static constexpr int kLabelKind = 4;
    static constexpr double kLabelSize = 5.0;

private:
    // The reference of the j-th of `count` measured entities (null when
    // there is not exactly one) and whether the pair is measured.
    HevKrRefPtr<HevKrTopObject> ReferenceOf(const HevKrRefPtr<HevKrTopObject>& measured, std::size_t j,
                                            std::size_t count, const HevKrQuickObjects& references, int kind,
                                            bool& measure) const;
    void MeasureFaces();
    void MeasureEdges();
    void ShowMaximum(const HevKrTopDeviationBase& deviation) const;

    int m_samples = 16;
    bool m_graphic = true;
    bool m_maximum = true;
    bool m_dynamic = true;
    int m_color = 0;
    double m_tolerance = 0.01;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrQuickObjects m_referenceEdges;
    HevKrQuickObjects m_referenceFaces;
    std::vector<std::uint8_t> m_measureFlags;
};
