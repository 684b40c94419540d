// Flaws of a fitted fillet surface that the designer is told about: cross
// sections that bend both ways (a cross inflection, on the half towards
// support 1 or towards support 2) and cross sections whose smallest radius
// falls below the fillet's radius.
#pragma once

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
