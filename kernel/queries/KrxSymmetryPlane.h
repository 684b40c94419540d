// Whether a surface's control net is mirror-symmetric: the plane about which
// the mirror image of every control point coincides with a control point
// (distance below 1e-6). The mirror maps the net onto itself, so the plane
// passes through the centroid of the points and bisects the segment between
// some point and its image; the candidates are tried pair by pair.
#pragma once

class KrxMatPlane;
class KrxNurbsDiPar;

// True with the plane (origin on it, normal across it) when the net is
// symmetric; the plane is left as it was otherwise. With planar given, it
// also tells whether all control points lie in one plane (within 0.001). A
// net with fewer than two distinct points has no mirror plane of its own.
bool FindSymmetryPlane(const KrxNurbsDiPar& surface, KrxMatPlane& plane, bool* planar = nullptr);
