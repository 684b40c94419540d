/*
 * Reads the feature manager's single definition after a blend run and adds one line of text to the
 * report for a check that fails, going on to the next check where it can. Status, continuities,
 * tension and inputs come from that one definition and its parameter list; without either, the
 * check ends early with -100. The manager is asked afresh on each call, so no pointer is held
 * between calls.
 */
#include "testing/e2e/checks/E2eBlendChecks.h"

#include <string>

#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdk.h"

namespace orvane_e2e {

namespace {

// The one definition of the feature manager (null unless exactly one).
HevKrFeatureDefinition* E2eBlendOnlyDefinition()
{
    const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
    if (definitions.size() != 1) return nullptr;
    return definitions.begin()->Get();
}

}  // namespace

const CRhinoObject* E2eBlendObject()
{
    HevKrFeatureDefinition* d = E2eBlendOnlyDefinition();
    if (!d || !d->GetResult()) return nullptr;
    return d->GetResult()->GetObject();
}

int E2eCheckBlendDefinition(double tensionA1, E2eReport& report, const std::string& when)
{
    const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
    report.Check(definitions.size() == 1, when + ": " + std::to_string(definitions.size()) + " definitions");
    HevKrFeatureDefinition* d = E2eBlendOnlyDefinition();
    // The wrong count is already in the report, so this return only keeps the code below from
    // using a null definition.
    if (!d) return -100;
    report.Check(d->GetTypeName() == HevKrWString(u"HevKrXBlend"), when + ": not a HevKrXBlend");
    report.Check(d->GetStatus() == 0, when + ": status " + std::to_string(d->GetStatus()));
    report.Check(E2eBlendObject() != nullptr, when + ": the definition has no result object");
    HevKrParList* list = d->GetParameterList();
    report.Check(list != nullptr, when + ": no parameters");
    if (!list) return -100;
    for (const char16_t* name : {u"Edge1Continuity", u"Edge2Continuity"}) {
        const int stored = list->GetInt(HevKrWString(name));
        report.Check(stored == 2, when + ": " + ON_wString(name).ToUtf8() + " " + std::to_string(stored));
    }
    const double tension = list->GetDouble(HevKrWString(u"TensionFactorA1"));
    // The comparison is exact, so the value must survive storing bit for bit. The text shows six
    // decimals: 0.1 and 0.1000000001 differ here but both print as 0.100000.
    report.Check(tension == tensionA1, when + ": TensionFactorA1 " + std::to_string(tension));
    // Each input's effective reference (a reopened component lies in the
    // item's replacement): object name, component type and index. An edge
    // is component type 2, a face type 3; a whole one-face object (no
    // component) names the same face.
    auto named = [&](const char16_t* name) {
        HevKrRefPtr<HevKrParBase> child;
        list->FindChild(HevKrWString(name), child);
        auto* input = dynamic_cast<HevKrFeatureInput*>(child.Get());
        // A missing child, a child of another type, or an input with no or several references
        // becomes "none". That matches no expected text, so the fault below still shows the other
        // inputs beside it.
        if (!input || input->GetBRepAccessCount() != 1) return std::string("none");
        HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(0);
        HevKrFeatureInfo* info = item ? item->GetEffectiveInfo() : nullptr;
        const CRhinoObject* o = info ? info->GetObject() : nullptr;
        if (!o) return std::string("none");
        const ON_COMPONENT_INDEX ci = info->GetComponentIndexValue();
        return o->Attributes().Name().ToUtf8() + " " + std::to_string(static_cast<int>(ci.m_type)) + " " +
               std::to_string(ci.m_index);
    };
    const std::string e1 = named(u"Edge1Input"), s1 = named(u"Support1Input");
    const std::string e2 = named(u"Edge2Input"), s2 = named(u"Support2Input");
    report.Check(e1 == "Plate1 2 1" && (s1 == "Plate1 3 0" || s1 == "Plate1 0 -1") && e2 == "Plate2 2 3" &&
                     (s2 == "Plate2 3 0" || s2 == "Plate2 0 -1"),
                 when + ": inputs [" + e1 + "][" + s1 + "][" + e2 + "][" + s2 + "]");
    // Handed back unchecked: no fault is added for this value, so the caller has to judge it.
    return list->GetInt(HevKrWString(u"ResultTrimDone"));
}

}  // namespace orvane_e2e
