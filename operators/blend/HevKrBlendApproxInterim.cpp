// Interim answers of the result matching: the end row from a lateral
// boundary curve changes nothing, so that an approximation can be made and
// queried before that step is in place.
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"

void HevKrBlendApprox310::SetEndRowFromCurve(const KrxNurbsMonoForm&, KrxNurbsDiPar&, bool) {}
