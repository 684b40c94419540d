// How far a fitted fillet surface's rails lie from the contacts its segment
// traced, read between the sections the surface was fitted through (where
// the fit itself does not look). Shared by the fit of single strips and the
// fit of strips joined into one grid.
#pragma once

#include <vector>

#include "kernel/primitives/Krx3DPoint.h"

class KrxNurbsDiPar;
class HevKrTopFilletSegment310;
struct HevKrFilletStrip;

// The largest distance, over each pair of neighbouring sections of `strip`
// that lie on the segment's own trace, between the trace's contacts (at the
// pair's midpoint and at every trace point between the two) and the nearest
// points of the surface's rails; `fitted` holds the surface's parameter of
// each section of `strip`. Where it is largest goes to `where`; the trace
// parameters of the pairs read beyond `target` (and of their neighbours) go
// to `missed` where given. -1 where nothing is measurable.
double RailsOffTheTrace(const KrxNurbsDiPar& surface, HevKrTopFilletSegment310* segment, const HevKrFilletStrip& strip,
                        const std::vector<double>& fitted, Krx3DPoint& where, double target = 0.0,
                        std::vector<double>* missed = nullptr);
