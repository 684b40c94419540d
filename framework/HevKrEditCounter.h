// A process-wide count of edits to what the feature tree is derived from:
// the references of feature inputs and results, the items of feature inputs,
// the children of parameter lists, an operator's list and a definition's
// operator and result. Every such write bumps it, so that whoever keeps
// answers derived from them (the feature manager's relations) can tell
// whether anything may have changed since, without walking the tree.
//
// Edits of a reference or an item in place (rather than of the list or
// input holding it) are counted apart as well: a reference may be held by
// more than one holder, so such an edit cannot be put down to the one being
// worked on.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace HevKrEditCounter {

std::uint64_t Count();
void Bump();
// Edits of a reference or an item in place; each also counts in Count.
std::uint64_t ReferenceCount();
void BumpReference();

}  // namespace HevKrEditCounter
