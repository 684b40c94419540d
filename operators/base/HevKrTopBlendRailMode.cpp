// The rail mode of the blend: reshaping a finished blend surface so that its
// far side follows the near rail. Not in this system yet: no surface is ever
// replaced, so the run that asks for it reports that it failed.
#include "operators/base/HevKrTopBlendOperator.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"

bool HevKrTopBlendOperator::ApplyRailMode(SurfaceList&) { return false; }
