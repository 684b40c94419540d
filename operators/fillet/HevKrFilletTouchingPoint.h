// Two supports touching at a point (their surfaces tangent there, as a
// branch pipe standing on the side of a main pipe): the fillet's ball is
// pinched between them and its section closes to that point. The trace
// reaches it closely (5e-7 on crossing pipes), but the fit of each strip
// ending there lands its closed end only within a share of the fit's
// tolerance of it (0.00025 at 0.01), and the joint of two such strips
// between their ends; a support's edge through the point (a branch ending
// on the main pipe's side) then misses the cut's vertex by that much, and
// the trim along the strip's rail opens there. The point is found exactly,
// as the common point of the two surfaces where their normals are
// parallel, and each strip whose section closes within the tolerance of it
// is made to close on it.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"

class KrxNurbsDiPar;
class HevKrTopFilletSegment310;

namespace fillet_touch {

// Newton's method on the four equations that hold where the two surfaces
// touch: the foot (u2, v2) of S1(u1, v1) on the second surface is its
// nearest point there ((S1 - S2) square to S2u and S2v) and the second
// surface's normal is square to the first's tangents (the normals
// parallel). From the given parameters, written back on success; `gap` is
// |S1 - S2| at the answer, `point` its middle. False (parameters as given)
// where the solve does not settle within `reach` of the start (in space,
// on either surface), or where the equations are singular there (surfaces
// whose normal curvatures agree in every direction do not fix the point).
// A gap that is not small says the surfaces come closest there without
// touching; the caller decides.
bool SolveTouchingPoint(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double* uv1, double* uv2,
                        double reach, Krx3DPoint& point, double& gap);

// The strips (fitted surfaces, u along the fillet, v across from support 1
// to support 2) whose section at an end is narrower than twice the
// tolerance, where a segment's two contacts end within the tolerance of
// that end and its supports touch (the solve above, from the contacts'
// feet, settling to a gap below a hundredth of the tolerance, within the
// tolerance of the strip's end): the end row of control points is moved
// onto the touching point, so that the strip's end section is that point
// exactly. A strip whose end row does not carry its end section alone (not
// clamped there) is left as it was. Returns the number of ends moved; the
// largest move goes to `largestMove` where given.
int CloseStripsOnTouchingPoints(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& strips,
                                const std::vector<HevKrRefPtr<HevKrTopFilletSegment310>>& segments, double tolerance,
                                double* largestMove = nullptr);

}  // namespace fillet_touch
