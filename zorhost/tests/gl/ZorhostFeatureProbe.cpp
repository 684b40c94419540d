// The feature probe of zorhost's fillet run: the feature manager checks that
// the headless run makes, built into a module that carries none of the
// plug-in's code. It is linked against ZorPlugin.so by its path, so once
// zorhost has loaded the plug-in, loading the probe binds each of its calls
// to that plug-in and the checks read the feature manager the run's commands
// filled, not a second one of the test's own. (Loaded before the plug-in, it
// would load the plug-in itself, outside zorhost's load: the run refuses to
// load it then.)
#include "model/document/HevKrFeatureManager.h"
#include "testing/e2e/checks/E2eFeatureChecks.h"
#include "zorhost/tests/gl/ZorhostFeatureProbe.h"

extern "C" __attribute__((visibility("default"))) void ZfpCheckReopened(double radius, ZfpFeatureCheck& check)
{
    orvane_e2e::E2eReport report;
    orvane_e2e::E2eCheckDefinition(radius, report, "after the reopen");
    orvane_e2e::E2eCheckExplorer(report);
    check.faults = report.text;
    check.managerCode = reinterpret_cast<const void*>(&HevKrFeatureManager::Instance);
}
