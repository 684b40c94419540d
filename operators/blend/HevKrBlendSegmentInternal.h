// Helpers shared by the blend segment's source files.
#pragma once

#include <vector>

class HevKrBaseUnknown;
class KrxNurbsBlendLaw;

// The same object, or both set and the first's IsSame holds for the second.
bool BlendSegmentSameObject(const HevKrBaseUnknown* a, const HevKrBaseUnknown* b);

// The tension that a side's law gives at a parameter: a linear law with two
// values mixes them by its weights; a law over a range without length keeps
// the start value; anything else (no law, another kind, not two values)
// gives the fallback.
double BlendSegmentTensionFromLaw(KrxNurbsBlendLaw* law, const std::vector<double>& values, double parameter,
                                  double fallback);
