// Small services of the fillet run around its segment chain.
#pragma once

#include <vector>

#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletSegment.h"

// Destroys every transition record and empties the list; unless keepStorage
// is set the list gives its storage back as well.
void ClearTransitionList(std::vector<HevKrTopFilletTransition>& list, bool keepStorage);
