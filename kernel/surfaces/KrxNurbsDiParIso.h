// Shape summaries of a surface that are not members of it.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"

class KrxNurbsDiPar;

// Smallest radius of curvature 1 / max(|k1|, |k2|) over the sample
// parameters of both knot vectors (`sampling` is handed to the sampler as
// its last argument); `point` receives the surface point of the smallest
// radius. 1e30, with the point untouched, for a surface that is not 3-D or
// whose curvatures all stay at or below 1e-8.
double MinimalCurvatureRadius(const KrxNurbsDiPar& surface, Krx3DPoint& point, int sampling);
