// Over-crowning of a flange's ruled surfaces: the straight cross-sections of
// each surface (its V direction, from the base row on the flange curve at V
// start to the free edge at V end) are bent, by a length along the base
// normal, by a fraction of the section's chord, or into circular arcs of a
// radius. The value runs linearly over the arc length of the chain from a
// start to an end value. After a radius crowning of several surfaces the
// neighbours are matched again so that their common boundaries agree.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class HevKrTopObject;
class KrxNurbsDiPar;

// Crowning types of ApplyOvercrowning.
enum HevKrOvercrowningKind {
    kOvercrowningLength = 0,
    kOvercrowningChordFraction = 1,
    kOvercrowningRadius = 2
};

// Bends the sections of `surfaces` in place (entries may be replaced).
// - `crownMode` 1 crowns the middle control row (every caller passes 1);
// - `type` one of HevKrOvercrowningKind; `startValue`/`endValue` the length,
//   the fraction (already divided by 100) or the signed radius at the
//   chain's start and end;
// - `closed` != 0: the last surface joins the first;
// - `jointAngles[i]` the tangent angle of the flange curve at the joint of
//   surface i and i + 1;
// - `oneSidedSurfaces` the surfaces before a both-sides extension (read
//   with both sides only); `secondSideSurfaces` receives surfaces for the
//   part beyond the flange curve;
// - `positionTolerance`, `angleTolerance` (radians) the flange's tolerances;
// - `bothSidesMode` 0 one side, else the both-sides connection mode + 1,
//   `bothLengthMode` 0 factor / 1 length, `bothValue` that factor or length;
// - `flangeCurve` the flange curve body (may be empty);
// - `sideFactor` +1 or -1, the side of the circular arcs.
// Nothing changes when a surface is not of V order 2. A radius too small
// for the longest half chord is raised to it and reported once with the
// warning "RadiusOverCrowningUpdated" (table "ZorFlangeDlgWnd").
void ApplyOvercrowning(const HevKrRefPtr<HevKrConfig>& config, int crownMode, int type, double startValue,
                       double endValue, int closed, const std::vector<double>& jointAngles,
                       const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& oneSidedSurfaces,
                       std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                       std::vector<HevKrRefPtr<KrxNurbsDiPar>>& secondSideSurfaces, double positionTolerance,
                       double angleTolerance, int bothSidesMode, int bothLengthMode, double bothValue,
                       const HevKrRefPtr<HevKrTopObject>& flangeCurve, double sideFactor);
