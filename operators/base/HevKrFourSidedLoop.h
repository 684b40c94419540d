// Arranges the boundary curves of a fill into the four sides of a closed
// loop: one kernel wire per side, each starting where the previous one ends,
// the last ending where the first starts. The chain order comes from the
// boundary-loop ordering (which also closes an open chain of two or three
// curves with straight lines); this adds what a fill needs on top: the four
// sides must really close, no side may be degenerate, and curves that cannot
// be evaluated (not finite) are never placed.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrTopBody;
class HevKrTopObject;
class KrxWire;

// The curve body's edge wire as a fill side needs it: an edge of a face as
// its curve on the face, whatever the form of its trim (a line trim of a
// planar face too), so that the side keeps the neighbour it is tangent to;
// other edges as their curves. `out` is left null without curves.
void GetFillEdgeWire(const HevKrTopBody& body, HevKrRefPtr<KrxWire>& out);

// `wires` receives the four side wires (copies: the curve bodies are not
// changed) and `continuities` is rewritten with one value per side, the
// value of the curve placed there (0 for an added line). When the curves do
// not make four closed sides within `tolerance`, `wires` is left empty and
// `continuities` unchanged. A tolerance that is not a positive finite number
// makes no loop.
void BuildFourSidedLoop(double tolerance, const std::vector<HevKrRefPtr<HevKrTopObject>>& curves,
                        std::vector<HevKrRefPtr<KrxWire>>& wires, std::vector<int>& continuities);
