// Over-crowning of a chain of fillet strips: the straight cross-sections of
// each strip (its V direction, from the first contact curve at V start to the
// second at V end) are bent outwards, by a height, a height relative to the
// local chord or as circular arcs of a radius. The crowning varies linearly
// along the chain from a start value to an end value. The strips are changed
// in place.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class KrxNurbsDiPar;

// Crowning types.
enum HevKrOverCrowningType { kOverCrowningHeight = 0, kOverCrowningRelativeHeight = 1, kOverCrowningRadius = 2 };

// `config` and `unused` are not read. `row` selects the control row a height
// moves (1 the middle row, 2 the last row); `type` is one of the crowning
// types; `start` and `end` are the values at the chain's start and end
// (heights, fractions of the chord or signed radii). `closed`: the last strip
// joins the first. `segmentValues` (one per strip) are compared with
// `smoothingLimit` at the junctions, and strips whose corner points lie
// closer than `junctionDistance` touch there. Posts "RadiusOverCrowningFailed"
// (table "ZorFlangeDlgWnd", a warning) once when a circular cross-section
// could not be made; that section is left straight.
void ApplyOverCrowning(HevKrConfig* config, int row, int type, double start, double end, bool closed,
                       const std::vector<double>& segmentValues, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& strips,
                       const std::vector<double>* unused, double junctionDistance, double smoothingLimit);
