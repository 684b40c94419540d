// Tangent joint of two ruled strips: surfaces with exactly two control rows
// across (linear in V) that follow each other in U, the U end of the first
// meeting the U start of the second. Aligning the joint moves the shared
// corner of row 1 and then one inner control point of row 1 so that the
// strips meet tangentially along their common ruling.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxNurbsDiPar;

// Makes strips A and B meet tangentially along the ruling where A's U end
// meets B's U start; changes them in place. True when a control point was
// moved. False, nothing changed, when a strip is missing or not exactly two
// control rows wide, or when the joint is degenerate (a cross derivative of
// zero length, coincident control points along a row). value is not used;
// mode 3 is the only mode.
bool AlignRuledStripJoint(KrxNurbsDiPar* A, KrxNurbsDiPar* B, double value, int mode);

// s is the signed distance from P along unit(A - P) to a point X with
// |X - A| = x |X - B|: for x = 1 the point equidistant from A and B (s
// stays 0 when that is undefined), otherwise the root of smaller magnitude.
// False when there is no real root (s then 0).
bool PointAtDistanceRatio(const Krx3DPoint& P, const Krx3DPoint& A, const Krx3DPoint& B, double x, double& s);

// Least-squares coefficients with r ~ a p + b q (the 2 x 2 normal
// equations); (0, 0) when p and q are parallel or one of them vanishes.
void DecomposeVector(const Krx3DVector& p, const Krx3DVector& q, const Krx3DVector& r, double& a, double& b);
