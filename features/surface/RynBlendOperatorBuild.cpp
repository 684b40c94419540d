// The build of the blend feature.
#include "features/surface/RynBlendOperator.h"

int RynBlendOperator::Execute(int) { return 3; }
