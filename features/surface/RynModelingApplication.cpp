// Applying the edited control nets to the face slots, and the datums made
// from picked points.
#include "features/surface/RynModelingCmdOperator.h"

void RynModelingCmdOperator::ApplyControlPointChanges(int /*mode*/) {}

void RynModelingCmdOperator::CreateFourPointPatch() {}

void RynModelingCmdOperator::CreateCurveFromPoints(int /*code*/) {}
