// What the base blend between the rails needs beside the blend operator's
// own operations.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrTopObject.h"

// The direction of edge chain 2 relative to the first curve of edge chain 1:
// +1 when chain 2 runs the same way as that curve where it passes it, -1
// when it runs against it. The comparison is made at the middle of chain
// 1's first curve: its tangent there against chain 2's tangent at the foot
// of that point on chain 2 (the chains' oriented edge wires). +1 when either
// chain is empty or has no curve, or when nothing can be compared (a curve
// without tangent there, no foot).
void GetChainRelativeOrientation(const HevKrRefPtr<HevKrTopObject>& edgeChain1,
                                 const HevKrRefPtr<HevKrTopObject>& edgeChain2, int& sign);
