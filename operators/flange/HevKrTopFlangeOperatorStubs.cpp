// Operations of the flange operator that are not built yet: each answers the
// neutral value (empty result, false, nothing written). An operation leaves
// this file when it is built in its own file.
#include <algorithm>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopFace.h"

