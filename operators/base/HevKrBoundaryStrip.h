// A narrow surface strip fitted along a boundary curve that lies on a support
// surface: its first control row follows the support along the curve, its
// second is displaced by the support's first derivative across the curve
// (pointing into the support's domain), so that the strip carries the
// support's position and tangent plane along the boundary. The blend
// approximation builds its boundary conditions from it.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class Krx3DVector;
class KrxKnotVector;
class KrxNurbsDiPar;
class KrxNurbsPCurve;

// `direction` -1 runs the curve backwards, any other value forwards; `rows`
// is the number of cross rows (2); `knots` the knot vector wanted along the
// curve; `crossMode` 0 plain least squares, otherwise the support normals
// become the cross directions of the fit (2 also refits the boundary with
// free parameters when both end directions are usable). `startDirection` and
// `endDirection` (may be null) are cross directions at the ends. The strip
// handed out runs across the boundary in U (`rows` control points) and along
// it in V; `deviation` receives the fit's deviation. Returns `out`, empty when
// the curve holder is empty or the fit fails.
HevKrRefPtr<KrxNurbsDiPar>& FitStripAlongCurveOnSurface(HevKrRefPtr<KrxNurbsDiPar>& out,
                                                        const HevKrRefPtr<KrxNurbsPCurve>& curve, int direction,
                                                        int rows, const KrxKnotVector& knots, int crossMode,
                                                        const Krx3DVector* startDirection,
                                                        const Krx3DVector* endDirection, double& deviation);
