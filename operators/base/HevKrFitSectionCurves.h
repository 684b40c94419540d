// Section polylines turned into smooth kernel curves: each polyline is refined against
// the sectioned body until its segment midpoints lie within the tolerance of it (or the
// body cannot be hit), then fitted by a single-span curve of the lowest order from 3
// up that meets the tolerance (the highest order whatever its deviation).
#pragma once

#include "operators/base/HevKrSectionServices.h"

// One body per polyline edge of sectionResult, in edge order; empty without either
// body, for a tolerance that is not positive and finite, or without a bound
// topology factory. Edges that are not polyline curves on
// surfaces, two points 0.001 or less apart, failed fits give nothing.
HevKrTopObjectList FitSectionPolylines(const HevKrTopObject* sectionResult, const HevKrTopObject* sectionedBody,
                                       const KrxMatPlane& plane, double tolerance, int maximumOrder);

// At most this many points are inserted into one polyline by the refinement.
constexpr int kFitSectionMaxInsertions = 2000;
// A higher maximum order is taken as this one; below 3 no curve is fitted.
constexpr int kFitSectionHighestOrder = 16;
