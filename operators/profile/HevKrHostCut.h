// The host cut both trim implementations end in: a trim when a side is
// chosen, a split when both sides are kept, each piece wrapped as a body of
// the given factory.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrTopBodyImpl;
class HevKrTopFactoryImpl;
class ON_Brep;

// Appends the pieces of `brep` cut by `cutter` to `results`; answers whether
// there is at least one result.
bool CutBrepWithHost(HevKrTopFactoryImpl* factory, const ON_Brep& brep, const ON_Brep& cutter, int side,
                     double tolerance, std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& results);
