// The blend probe of zorhost's blend command run: the checks of the blend's
// definition that the headless run makes, built into a module that carries
// none of the plug-in's code and is linked against ZorPlugin.so by its path,
// so that its calls bind to the plug-in zorhost loaded.
#include "framework/HevKrString.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/base/opennurbs_string.h"
#include "testing/e2e/checks/E2eBlendChecks.h"
#include "zorhost/tests/gl/ZorhostBlendProbe.h"

extern "C" __attribute__((visibility("default"))) void ZbpCheckBlend(double tensionA1, const char* when,
                                                                     ZbpBlendCheck& check)
{
    orvane_e2e::E2eReport report;
    check.trimDone = orvane_e2e::E2eCheckBlendDefinition(tensionA1, report, when);
    check.faults = report.text;
    const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
    if (definitions.size() == 1) {
        const HevKrWString name = definitions.begin()->Get()->GetName();
        check.featureName = ON_wString(std::u16string(name.GetData(), name.GetLength()).c_str()).ToUtf8();
    }
    check.managerCode = reinterpret_cast<const void*>(&HevKrFeatureManager::Instance);
}
