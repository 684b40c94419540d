// The fillet operator's own gap segment maker: the one the chain clean-up
// uses unless another is installed.
#pragma once

#include "operators/fillet/HevKrFilletChainCleanup.h"

// Makes the gap segment the request describes, configures it and appends it
// to the list. Nothing is appended without the two segments the gap lies
// between.
void MakeFilletGapSegment(const HevKrFilletGapRequest& request,
                          HevKrTopFilletOperator::GapSegmentList& gapSegments);
