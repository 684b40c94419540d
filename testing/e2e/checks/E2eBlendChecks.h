// The feature manager's state after the blend run, checked the same way by
// both end-to-end runs of the blend (the headless one and zorhost's, through
// its probe module; see E2eFeatureChecks.h for why nothing here keeps state).
#pragma once

#include <string>

#include "testing/e2e/checks/E2eFeatureChecks.h"  // E2eReport

class CRhinoObject;

namespace orvane_e2e {

// The result object of the one definition (null unless exactly one).
const CRhinoObject* E2eBlendObject();

// The one definition: a "HevKrXBlend" of status 0, its inputs on Plate1's
// near edge (edge 1) and face, and on Plate2's (edge 3) and face, both
// continuities 2 and "TensionFactorA1" as given. Answers "ResultTrimDone"
// (-100 when there is no definition to read it from).
int E2eCheckBlendDefinition(double tensionA1, E2eReport& report, const std::string& when);

}  // namespace orvane_e2e
