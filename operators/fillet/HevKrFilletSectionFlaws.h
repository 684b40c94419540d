// Flaws of a fitted fillet surface that the designer is told about: cross
// sections that bend both ways (a cross inflection, on the half towards
// support 1 or towards support 2) and cross sections whose smallest radius
// falls below the fillet's radius.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "operators/segments/HevKrTopFilletSegment.h"

class KrxNurbsDiPar;

struct HevKrFilletSectionFlaws {
    int inflectionsG = 0;
    int inflectionsH = 0;
    int radiusViolations = 0;
};

// Stations at which the cross sections of a fitted surface are examined:
// evenly spaced along U, both ends included.
constexpr int kHevKrFilletFlawStations = 21;
// Samples along each cross section (V), both ends included.
constexpr int kHevKrFilletFlawSamples = 41;

// The sections (V iso-curves) at the stations along U. A section counts
// once on side G when its signed curvature in its own plane changes sign on
// its half from V start to the middle (curvatures below 1 % of its
// strongest taken as flat, the change placed where the curvature crosses
// zero), and once on side H when it does on its other half. It counts as a
// radius violation when its smallest radius of curvature lies below
// `smallestRadius - tolerance`; a `smallestRadius` of 0 or less counts no
// violation. Straight sections count nothing.
HevKrFilletSectionFlaws CountFilletSectionFlaws(const KrxNurbsDiPar& surface, double smallestRadius,
                                                double tolerance);

// Whether the fitted surface folds: two neighbouring cross sections (V
// iso-curves at stations evenly spaced along U) cross, one reaching beyond
// the line where their planes meet by more than the tolerance on both of
// its sides. The sections of a surface that does not fold stand one after
// the other along it, each on one side of its neighbour's plane. Sections
// too flat to have a plane are passed over.
bool FilletSectionsFold(const KrxNurbsDiPar& surface, double tolerance);

// The flaws of a run's fitted surfaces (CountFilletSectionFlaws), counted
// when first asked: a run whose counts nobody reads does not pay for them.
// Each surface is kept as it was when the tally was made (a copy: later
// stages may change the run's own), and counted once.
class HevKrFilletFlawTally : public HevKrSectionFlawCounter {
public:
    // Null surfaces count nothing.
    HevKrFilletFlawTally(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, double smallestRadius,
                         double tolerance);
    ~HevKrFilletFlawTally() override;
    void Count(std::size_t index, int& inflectionsG, int& inflectionsH, int& radiusViolations) const override;
    // The sums over every surface.
    HevKrFilletSectionFlaws Total() const;

private:
    const HevKrFilletSectionFlaws& At(std::size_t index) const;

    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_surfaces;
    double m_smallestRadius = 0.0;
    double m_tolerance = 0.0;
    mutable std::vector<char> m_counted;
    mutable std::vector<HevKrFilletSectionFlaws> m_flaws;
};
