// Re-fits shared by the morphing classes. Moved samples taken at the
// Greville abscissae of a knot vector (as many samples as control points)
// are interpolated on that knot vector; a surface is fitted row by row along
// U, then the rows' control points along V as one curve family, and the
// family surface is turned back so that U runs along the U knot vector.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"

#include <vector>

class KrxKnotVector;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

// Samples: vs.size() rows of us.size() points (x, y, z), row j at vs[j].
// The result holder is emptied first; false (holder empty) when a row fit or
// the family fit gives nothing, or there are no samples.
bool KrxMorphRefitSurface(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, const std::vector<double>& us,
                          const std::vector<double>& vs, const std::vector<double>& samples,
                          const HevKrRefPtr<HevKrConfig>& config, HevKrRefPtr<KrxNurbsDiPar>& result);

// One curve of dimension 3 through ts.size() points (x, y, z) at ts on the
// knot vector. The holder is emptied first; false (holder empty) when the
// fit gives nothing.
bool KrxMorphRefitCurve(const KrxKnotVector& knots, const std::vector<double>& ts, const std::vector<double>& samples,
                        HevKrRefPtr<KrxNurbsMonoForm>& result);

// Greville abscissae of the knot vector, no mid points.
std::vector<double> KrxMorphSampleParameters(const KrxKnotVector& knots);

// The order increment that keeps order + delta within 2 .. 16.
int KrxMorphClampedDelta(int order, int delta);

// True when every stored control value of the surface is finite and its
// domain is finite with positive length in both directions.
bool KrxMorphSurfaceUsable(const KrxNurbsDiPar& surface);
