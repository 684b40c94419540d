// Simulated control net: a single-span (Bezier) net that stands for a NURBS
// surface or curve with many control points, so that a designer can shape
// the whole geometry through a few handles. The simulated net interpolates
// the geometry at evenly spaced parameters of its own domain (the corners
// and ends included), so a geometry that already is one span of at most the
// simulated order is reproduced exactly, and the simulated net always meets
// the geometry at its corners.
//
// The order of the simulated net is min(asked order, own order) in each
// direction; an asked order below 2 is taken as 2.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class KrxSimulatedCPS {
public:
    // The simulated net of the surface over the surface's own domain into
    // out (non-rational, dimension 3); false (out untouched) for an empty
    // surface or one whose domain is degenerate.
    static bool SetupSurface(const KrxNurbsDiPar& surface, int orderU, int orderV, HevKrRefPtr<KrxNurbsDiPar>& out);
    // The same for a curve (its first form).
    static bool SetupCurve(const KrxNurbsMonoForm& curve, int order, HevKrRefPtr<KrxNurbsMonoForm>& out);
};
