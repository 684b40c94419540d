// The projection patch over the selected datums and the transfer of its
// deformation onto them.
#include "features/surface/RynModelingCmdOperator.h"

void RynModelingCmdOperator::RunDatumProjection() {}
