// The matchings of the control-point modelling: a boundary of one datum
// pulled onto a reference with G0 to G3, and their evaluation.
#include "features/surface/RynModelingCmdOperator.h"

void RynModelingCmdOperator::RunMatching(int /*index*/, bool /*inverse*/) {}

void RynModelingCmdOperator::EvaluateMatchings() {}
