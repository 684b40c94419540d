// Building and reshaping curves for interactive and gap-closing code: a curve
// on a surface bridging two parameter points, the re-spacing of the turning
// angles of a control polygon, and the shaping of a cubic by a control
// polygon with equal turns and legs in a geometric ratio. No state is kept.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"

class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;

// A curve on the surface from parameter point A to parameter point B. A
// direction applies when its flag is above 0 (dA leaves A, dB points from B
// back into the curve). With the 3-D flag above 0 and a surface, a blend
// curve between the surface points (the directions mapped through the
// surface's first derivatives) is sampled at 10 parameters and fitted back
// onto the surface as an order-4 curve on the blend's domain. When that
// yields nothing (no blend, a fit that fails, a control coordinate that is
// not a number), a blend in the parameter plane is used: its (x, y) control
// points on [0, 1]; the plane-blend mode m applies when it is 0 or more. The
// curve shares the surface. The result is out, which is cleared first and
// stays empty without a surface, for a surface of order 1, for input that
// is not finite or a blend that yields no curve.
HevKrRefPtr<KrxNurbsPCurve>& BlendPCurve(HevKrRefPtr<KrxNurbsPCurve>& out, int startFlag, const Krx2DPoint& A,
                                         const Krx2DVector& dA, int endFlag, const Krx2DPoint& B,
                                         const Krx2DVector& dB, KrxNurbsDiPar* surface, int mode, int flag3D);

// Re-spaces the turns of the polygon at its inner vertices: each inner vertex
// slides along its ray from an anchor neighbour until the polygon turns by a
// target angle there. The targets are the mean turn f = T / (n - 2) (T the
// angle between the first and last legs) for modes 0 and 1 and with the
// single flag; other modes ramp from the first end turn to the last (mode 3
// square root, 4 square, 5 cosine, otherwise linear) scaled so that they
// average f. With the single flag only vertex k moves; with the hold flag
// vertex k stays and the others are placed from it outwards (from the last
// point backwards when k <= 1). False, polygon unchanged, for 3 points or
// fewer, a single index outside the inner vertices, or a point that is not
// finite.
bool DistributePolygonAngles(std::vector<Krx3DPoint>& polygon, int k, bool single, int mode, bool hold);

// Shapes the curve (a one-form family whose control-point count equals its
// order) as a cubic whose control polygon keeps its end points and end
// tangent directions and turns by half the total turn at both inner points,
// with legs growing by a common factor. A curve of more than 4 control
// points is brought to order 4 with its end legs and back to its order
// afterwards. False for no curve, 3 control points or fewer, parallel end
// tangents (curve unchanged) or end tangent lines that do not meet within
// 1e-5.
bool ShapeCubicByGeometricPolygon(KrxNurbsMonoForm* curve);
