// Orders an unordered set of boundary bodies into a chain of boundary wires
// for a four-sided patch: finds where the chain starts, turns every following
// wire so that it starts where the previous one ended, carries one integer
// per boundary along, and closes a chain of two or three boundaries with
// straight lines so that four boundaries result. No state, no messages.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrTopBody;
class KrxWire;

// `tolerance`: two ends touch when they lie at most this far apart. The wires
// are appended to `wires` (the placed wires are the bodies' own edge wires,
// reversed in place where needed); `values` (one per body, may be shorter or
// empty) is rewritten with one value per output wire: the placed values in
// placing order, then 0 for the added lines and wires without a value.
// Boundaries that never touch the chain are left out; an open chain gives at
// most three wires, a closed loop at most four. With `bodyWires` (one per
// body) those wires stand for the bodies' edge wires.
void OrderBoundaryLoop(double tolerance, const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                       std::vector<HevKrRefPtr<KrxWire>>& wires, std::vector<int>& values,
                       const std::vector<HevKrRefPtr<KrxWire>>* bodyWires = nullptr);
