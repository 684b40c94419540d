// Operations of the flange operator that are not built yet: each answers the
// neutral value (empty result, false, nothing written). An operation leaves
// this file when it is built in its own file.
#include <algorithm>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopFace.h"

bool HevKrTopFlangeOperator::RunFitting(HevKrTopFlangeRunState&) { return false; }
void HevKrTopFlangeOperator::RunCorners(HevKrTopFlangeRunState&) {}
void HevKrTopFlangeOperator::RunShaping(HevKrTopFlangeRunState&) {}
void HevKrTopFlangeOperator::RunAssembly(HevKrTopFlangeRunState&, ObjectHolder& result) { result = nullptr; }


void HevKrTopFlangeOperator::TrimCrossingBoundaries(const HevKrRefPtr<KrxWire>&, int, int, double,
                                                    const HevKrRefPtr<KrxWire>&, int, int, double, SurfaceList&) {}
