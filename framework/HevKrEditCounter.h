// A process-wide count of edits to what the feature tree is derived from:
// the references of feature inputs and results, the items of feature inputs,
// the children of parameter lists, an operator's list and a definition's
// operator and result. Every such write bumps it, so that whoever keeps
// answers derived from them (the feature manager's relations) can tell
// whether anything may have changed since, without walking the tree.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace HevKrEditCounter {

std::uint64_t Count();
void Bump();

}  // namespace HevKrEditCounter
