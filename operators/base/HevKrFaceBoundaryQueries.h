// Questions about faces, their boundaries and their parameter domains: the
// boundary of a surface nearest to a point, the side of a face's parameter
// box along which a parameter polyline runs, whether an edge follows an
// iso-line, whether a face still exists unchanged in another body, and which
// edges of a body are inner edges. No state, no messages.
#pragma once

#include <utility>
#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopFace;
class Krx3DPoint;
class KrxNurbsDiPar;

// A curve-on-surface body of the surface's boundary side nearest to the
// point's foot (sides: 0 U start, 1 V start, 2 V end, 3 U end), skipping the
// sides listed in `usedSides`; ties keep the earlier side of the order 0, 3,
// 2, 1, and with every side used side 0 is taken. The side is appended to
// `usedSides` when a body was made. Nothing for an empty surface holder.
void GetNearestBoundaryCurve(HevKrConfig* config, const HevKrRefPtr<KrxNurbsDiPar>& surface, const Krx3DPoint& point,
                             HevKrRefPtr<HevKrTopBody>& out, std::vector<int>* usedSides);
// Along which direction of the face's parameter box the polyline of `count`
// (u, v) pairs runs: 0 along v, 1 along u; `iso` tells whether it has no
// width across that direction and `side` (0 start, 1 end, -1 none) on which
// side of the box it then lies. -1 for fewer than two points or an empty
// face, -2 when a polyline of more than three points turns back on itself.
int ClassifyUVPolyline(int count, const double* uv, const HevKrRefPtr<HevKrTopFace>& face, bool& iso, int& side);
// 1 when the one edge of the body runs along an iso-line (of the nearest face
// of `other` when given, else of its own face), 0 otherwise.
int IsEdgeAlongIsoLine(const HevKrRefPtr<HevKrTopBody>& edgeBody, const HevKrRefPtr<HevKrTopBody>& other);
// False when the body holds a face with the same middle point whose outer
// loop passes through the face's outer loop (within 0.001) and whose area is
// the face's (to a relative 1e-6); true otherwise.
// False for empty holders or a body without faces.
bool IsFaceChanged(const HevKrRefPtr<HevKrTopFace>& face, const HevKrRefPtr<HevKrTopBody>& body);
// Clears `out`; the edges of the body whose middle lies farther than 0.01
// from the body's boundary, in the body's edge order. No edges while the
// boundary cannot be computed.
void GetInnerEdges(const HevKrRefPtr<HevKrTopBody>& body, std::vector<HevKrRefPtr<HevKrTopEdge>>& out);
