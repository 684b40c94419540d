// Interim answers of the result matching: the neighbour matching changes
// nothing, so that an approximation can be made and queried before those
// steps are in place.
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"

double HevKrBlendApprox310::MatchNeighbourRow(int&, KrxNurbsDiPar&, KrxNurbsDiPar&, int) { return 0.0; }

void HevKrBlendApprox310::SetEndRowFromCurve(const KrxNurbsMonoForm&, KrxNurbsDiPar&, bool) {}
